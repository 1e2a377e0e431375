/*
 * Shows the header of one fingerprint record for editing and, on OK, passes a newly chosen image
 * to insert_ and changed header values to set_fields_. SetRequest must come before the dialog is
 * shown, since showEvent fills the controls from the stored request. Received codes that a list
 * does not offer are remembered and returned unchanged unless the user picks another item. The
 * image goes first on OK, because inserting it gives a new record the IDC its header values are
 * written to.
 */
#include "windows/record_dialogs/insert_type_4_record_form.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "display/preview_loader.h"
#include "display/qt_image.h"
#include "windows/common/handler_guard.h"
#include "windows/common/ui_services.h"
#include "windows/common/fit_text.h"
#include "windows/record_dialogs/record_dialog_support.h"

namespace {

// Side of the square that pictures are fitted into, equal to the preview label's initial width.
constexpr int kPreviewBox = 310;

// Lower case lets "A.JPG" and "a.jpg" take the same path when the compression is chosen.
QString LowerSuffix(const QString& name) { return QFileInfo(name).suffix().toLower(); }

}  // namespace

TType4RecordForm::TType4RecordForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Type4RecordForm"));
  setWindowTitle(QStringLiteral("Type-4 high-resolution grayscale fingerprint"));
  resize(601, 560);
  auto label = [this](const QString& text, QRect rect) {
    auto* l = new QLabel(text, this);
    l->setGeometry(rect);
    return l;
  };
  auto combo = [this](const char* name, QRect rect) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(rect);
    return c;
  };
  auto edit = [this](const char* name, QRect rect) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(rect);
    return e;
  };
  label(QStringLiteral("Filename"), {8, 8, 60, 15});
  file_name_ = edit("FileNameEdit", {8, 24, 521, 23});
  open_button_ = new QPushButton(this);
  open_button_->setObjectName(QStringLiteral("OpenFileButton"));
  open_button_->setGeometry(535, 8, 41, 41);
  open_button_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  label(QStringLiteral("Image designation character (IDC)"), {8, 56, 180, 15});
  idc_edit_ = edit("IDC_Edit", {8, 72, 265, 23});
  // Shown for information only; the IDC passed on comes from the request, not from this edit.
  idc_edit_->setEnabled(false);
  label(QStringLiteral("Impression type (IMP)"), {8, 105, 116, 15});
  imp_ = combo("IMPComboBox", {8, 120, 265, 23});
  const struct {
    const char* label;
    int label_top, top;
  } fgp[] = {{"Known or most probable Finger position (FGP)", 150, 165}, {"Second possible Finger position (FGP2)", 198, 213},
             {"Third possible Finger position (FGP3)", 238, 253},        {"Fourth possible Finger position (FGP4)", 286, 301},
             {"Fifth possible Finger position (FGP5)", 334, 349},        {"Sixth possible Finger position (FGP6)", 377, 392}};
  // The table above needs a row for each combo in fgp_. The index is zero-based and the names are
  // not: fgp_[0] is FGP1ComboBox.
  for (size_t i = 0; i < fgp_.size(); ++i) {
    label(QString::fromLatin1(fgp[i].label), {8, fgp[i].label_top, 265, 15});
    const std::string name = "FGP" + std::to_string(i + 1) + "ComboBox";
    fgp_[i] = combo(name.c_str(), {8, fgp[i].top, 265, 23});
  }
  label(QStringLiteral("Image scanning resolution (ISR)"), {8, 419, 167, 15});
  isr_ = combo("ISRComboBox", {8, 434, 265, 23});
  gca_label_ = label(QStringLiteral("Grayscale compression algorithm (GCA)"), {8, 461, 211, 15});
  gca_ = combo("GCAComboBox", {8, 475, 265, 23});
  label(QStringLiteral("Image width"), {8, 503, 121, 15});
  width_ = edit("ImageWidthEdit", {8, 519, 121, 23});
  label(QStringLiteral("Image height"), {152, 503, 121, 15});
  height_ = edit("ImageHeightEdit", {152, 519, 121, 23});
  windows::JudgeSizeEditText(width_);
  windows::JudgeSizeEditText(height_);
  preview_image_ = new QLabel(this);
  preview_image_->setObjectName(QStringLiteral("PreviewImage"));
  preview_image_->setGeometry(280, 72, 310, 318);
  preview_image_->setScaledContents(true);
  preview_button_ = new QPushButton(QStringLiteral("Preview image"), this);
  preview_button_->setObjectName(QStringLiteral("PreviewButton"));
  preview_button_->setGeometry(279, 519, 97, 33);
  preview_button_->hide();
  cancel_button_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_button_->setObjectName(QStringLiteral("CancelButton"));
  cancel_button_->setGeometry(390, 519, 97, 33);
  ok_button_ = new QPushButton(QStringLiteral("OK"), this);
  ok_button_->setObjectName(QStringLiteral("OKButton"));
  ok_button_->setGeometry(504, 519, 89, 33);
  setTabOrder(open_button_, file_name_);
  setTabOrder(file_name_, imp_);
  setTabOrder(imp_, fgp_[0]);
  setTabOrder(fgp_[0], cancel_button_);
  setTabOrder(cancel_button_, ok_button_);
  setTabOrder(ok_button_, isr_);
  setTabOrder(isr_, fgp_[1]);
  // Links FGP2 through FGP6; together with the calls around it this keeps one unbroken tab chain.
  for (size_t i = 1; i + 1 < fgp_.size(); ++i) setTabOrder(fgp_[i], fgp_[i + 1]);
  setTabOrder(fgp_[5], gca_);
  setTabOrder(gca_, width_);
  setTabOrder(width_, height_);
  setTabOrder(height_, idc_edit_);
  setTabOrder(idc_edit_, preview_button_);
  width_->installEventFilter(this);
  height_->installEventFilter(this);

  // The code lists, once.
  imp_codes_ = windows::ImpressionTypeList();
  // The first position has no "Empty" item, so it needs a list of its own; the other five share
  // one.
  fgp1_codes_ = windows::FingerPositionList(false);
  fgp_codes_ = windows::FingerPositionList(true);
  isr_codes_ = windows::ScanningResolutionList();
  // Must follow the four assignments above, as Fill copies their texts. The compression combo is
  // filled in showEvent instead, because its list depends on the request.
  for (int i = 0; i < kCombos; ++i) Fill(Combo(i), List(i));

  connect(open_button_, &QPushButton::clicked, this, [this] { OpenFileButtonClick(); });
  connect(preview_button_, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
  connect(ok_button_, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  connect(cancel_button_, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  // The sixth position has none after it to enable or disable, so it gets no handler. The number
  // is captured by value and counts from 1.
  for (int n = 1; n <= 5; ++n)
    connect(fgp_[static_cast<size_t>(n - 1)], &QComboBox::activated, this, [this, n] { FGPComboBoxChange(n); });
  connect(gca_, &QComboBox::activated, this, [this] { GCAComboBoxChange(); });
}

// Fixes the numbering that List, ReceivedValue and the first eight entries of values share: 0 is
// the impression type, 1 to 6 the finger positions, 7 the scanning resolution. A change here must
// be made in all of them.
QComboBox* TType4RecordForm::Combo(int i) const {
  if (i == 0) return imp_;
  if (i == 7) return isr_;
  return fgp_[static_cast<size_t>(i - 1)];
}

const windows::CodeList& TType4RecordForm::List(int i) const {
  if (i == 0) return imp_codes_;
  if (i == 1) return fgp1_codes_;
  if (i == 7) return isr_codes_;
  return fgp_codes_;
}

// The value from the request under the same numbering, whether or not the list offers it.
int TType4RecordForm::ReceivedValue(int i) const {
  const windows::FingerprintHeader& h = request_.header;
  if (i == 0) return h.imp;
  if (i == 7) return h.isr;
  return h.fgp[static_cast<size_t>(i - 1)];
}

// Returns the code to store for combo i. If the impression type arrives as 9, which its list
// skips, the combo can only show some other item; as long as that item stays selected, 9 is
// returned and not the code of the item. Another selection returns its own code.
int TType4RecordForm::ComboValue(int i) const {
  const QComboBox* c = Combo(i);
  if (!matched_[static_cast<size_t>(i)] && c->currentIndex() == shown_index_[static_cast<size_t>(i)])
    return ReceivedValue(i);
  const int index = c->currentIndex();
  // No selection gives index -1, which must not be used on the codes, so the received value is
  // returned.
  return index >= 0 ? List(i).codes[static_cast<size_t>(index)] : ReceivedValue(i);
}

void TType4RecordForm::Fill(QComboBox* combo, const windows::CodeList& list) {
  combo->clear();
  for (const std::string& text : list.texts) combo->addItem(QString::fromStdString(text));
  combo->setCurrentIndex(0);
}

// Only stores the request and its picture; the controls change at the next showEvent.
void TType4RecordForm::SetRequest(const windows::FingerprintRequest& request) {
  request_ = request;
  picture_ = request.preview;
}

// Fills the dialog from the request: picture, compression list, coded fields and size, then the
// enabled state of dependent controls, the layout of the preview and the focus. Traces of an
// earlier showing, such as the chosen file, are cleared first.
void TType4RecordForm::showEvent(QShowEvent* event) {
  if (const QScreen* screen = QApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    move((s.width() - width()) / 2, (s.height() - height()) / 2);
  }
  new_image_chosen_ = 0;
  fields_changed_ = 0;
  file_name_->clear();
  chosen_file_.clear();
  preview_button_->hide();
  const windows::FingerprintHeader& h = request_.header;
  switch (h.record_type) {
    case 3: setWindowTitle(QStringLiteral("Type-3 low-resolution grayscale fingerprint image")); break;
    case 4: setWindowTitle(QStringLiteral("Type-4 high-resolution grayscale fingerprint image")); break;
    case 5: setWindowTitle(QStringLiteral("Type-5 low-resolution binary fingerprint image")); break;
    case 6: setWindowTitle(QStringLiteral("Type-6 high-resolution binary fingerprint image")); break;
    default: break;
  }
  preview_image_->setPixmap(QPixmap::fromImage(picture_));
  FitPreviewImage();
  // Has to come before the lookup of the received compression code below, because binary and grey
  // records offer different lists.
  gca_codes_ = windows::CompressionList(request_.binary);
  Fill(gca_, gca_codes_);
  idc_edit_->setText(QString::number(request_.idc));
  for (int i = 0; i < kCombos; ++i) {
    const int item = windows::ItemOfCode(List(i), ReceivedValue(i));
    // Records whether the list has the received code and which item is on screen; ComboValue needs
    // both to tell an untouched field from an edited one.
    matched_[static_cast<size_t>(i)] = item >= 0;
    if (item >= 0) Combo(i)->setCurrentIndex(item);
    shown_index_[static_cast<size_t>(i)] = Combo(i)->currentIndex();
  }
  width_->setText(QString::number(h.hll));
  height_->setText(QString::number(h.vll));
  const int gca_item = windows::ItemOfCode(gca_codes_, h.gca);
  // The same bookkeeping as for the combos above, kept apart because the compression list is built
  // anew for each showing.
  gca_matched_ = gca_item >= 0;
  gca_->setCurrentIndex(gca_item >= 0 ? gca_item : 0);
  gca_shown_index_ = gca_->currentIndex();
  // For grey images the size can be typed only at item 0; for binary ones always.
  const bool size_editable = request_.binary || gca_->currentIndex() == 0;
  width_->setEnabled(size_editable);
  height_->setEnabled(size_editable);
  // Finds the first of FGP2 to FGP5 that shows "Empty", the last item, and disables the positions
  // after it: with FGP3 empty, FGP4 to FGP6 are disabled.
  for (int n = 2; n <= 5; ++n) {
    QComboBox* c = fgp_[static_cast<size_t>(n - 1)];
    if (c->currentIndex() != c->count() - 1) continue;
    for (int later = n + 1; later <= 6; ++later) fgp_[static_cast<size_t>(later - 1)]->setEnabled(false);
    break;
  }
  windows::FitLabelsToText(this);
  // A caption of the left column widened to its text pushes the preview
  // right, so the preview never covers it; the preview keeps its right edge.
  constexpr int kPreviewLeft = 280, kPreviewRight = 590;
  int captions_right = 0;
  // Only captions that start left of the preview and overlap it in height count; those above or
  // below it cannot run into it.
  for (const QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label != preview_image_ && label->x() < kPreviewLeft && label->y() <= preview_image_->geometry().bottom() &&
        label->geometry().bottom() >= preview_image_->y())
      captions_right = std::max(captions_right, label->geometry().right() + 1);
  // Leaves a gap of 6 after the widest caption. One ending at 300 moves the left edge to 306 and
  // makes the preview 590 - 306 = 284 wide; one ending at 265 keeps it at 280.
  const int preview_left = std::max(kPreviewLeft, captions_right + 6);
  preview_image_->setGeometry(preview_left, preview_image_->y(), std::max(0, kPreviewRight - preview_left),
                              preview_image_->height());
  QDialog::showEvent(event);
  QWidget* focus = nullptr;
  // Puts the cursor in the control of the header field the request names. Width and height are
  // skipped while disabled, since a disabled widget cannot take the focus.
  switch (request_.field_number) {
    case 3: focus = imp_; break;
    case 4: focus = fgp_[0]; break;
    case 5: focus = isr_; break;
    case 6: focus = width_->isEnabled() ? width_ : nullptr; break;
    case 7: focus = height_->isEnabled() ? height_ : nullptr; break;
    case 8: focus = gca_; break;
    default: break;
  }
  if (focus) focus->setFocus();
}

void TType4RecordForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FitPreviewImage();
}

// Sizes the label to the picture's proportions; its contents are scaled, so the label's shape
// decides how the picture looks. Without a picture the size is left alone.
void TType4RecordForm::FitPreviewImage() {
  preview_image_->hide();
  if (picture_.width() != 0) preview_image_->resize(windows::FitToBox(picture_.width(), picture_.height(), kPreviewBox));
  preview_image_->show();
}

// Keeps the positions filled from the front. Choosing "Empty" in FGP3 sets FGP4 to FGP6 to "Empty"
// and disables them, while a real position there enables FGP4 only. FGP1 cannot be empty, so any
// choice in it enables FGP2.
void TType4RecordForm::FGPComboBoxChange(int n) {
  if (n == 1) {
    fgp_[1]->setEnabled(true);
    return;
  }
  QComboBox* c = fgp_[static_cast<size_t>(n - 1)];
  if (c->currentIndex() == c->count() - 1) {
    for (int later = n + 1; later <= 6; ++later) {
      QComboBox* l = fgp_[static_cast<size_t>(later - 1)];
      // "Empty" is found as the last item, so nothing may be added after it in the list.
      l->setCurrentIndex(l->count() - 1);
      l->setEnabled(false);
    }
  } else {
    // n counts from 1 and the array from 0, so this is the position after n.
    fgp_[static_cast<size_t>(n)]->setEnabled(true);
  }
}

// Applies the same rule as showEvent after the user picks another compression.
void TType4RecordForm::GCAComboBoxChange() {
  const bool editable = request_.binary || gca_->currentIndex() == 0;
  width_->setEnabled(editable);
  height_->setEnabled(editable);
}

void TType4RecordForm::OpenFileButtonClick() {
  if (const auto choice = windows::Ui().ChooseOpenFile(this, QString(), windows::kImageFileFilter, 1)) {
    file_name_->setText(choice->path);
    new_image_chosen_ = 1;
    // Kept beside the flag so that OKButtonClick can notice when the path in the edit is changed
    // afterwards.
    chosen_file_ = choice->path;
  }
  PreviewButtonClick();
}

// Loads the named file into the preview and derives compression and size from it. OKButtonClick
// calls it as well for a typed path, so what it writes into the edits becomes part of the values
// to store.
void TType4RecordForm::PreviewButtonClick() {
  windows::WaitCursor wait;
  const QString name = file_name_->text();
  if (name.isEmpty()) return;
  if (!QFileInfo(name).isFile()) {
    windows::Ui().ShowMessage(this, QStringLiteral("Error"), QStringLiteral("File for preview was not found. Bad filename."),
                              windows::DialogKind::Error, windows::Buttons::Ok);
    return;
  }
  preview_button_->setEnabled(false);
  cancel_button_->setEnabled(false);
  // Read before the edits are overwritten below, since raw data can only be laid out with the size
  // entered.
  const int w = windows::EditNumber(width_);
  const int h = windows::EditNumber(height_);
  preview_image_->hide();
  // Raw binary data is read as the compression entry says.
  const display::RawPreviewKind kind = !request_.binary    ? display::RawPreviewKind::kBySize
                                       : gca_->currentIndex() ? display::RawPreviewKind::kGroup4
                                                              : display::RawPreviewKind::kUncompressed;
  // A file that cannot be shown leaves the picture as it was.
  if (display::LoadPreviewImageFile(name.toStdString(), w, h, kind, preview_bitmap_) == display::PreviewStatus::kShown)
    picture_ = display::ToQImageCopy(preview_bitmap_);
  preview_image_->setPixmap(QPixmap::fromImage(picture_));
  width_->setText(QString::number(picture_.width()));
  height_->setText(QString::number(picture_.height()));
  const QString ext = LowerSuffix(name);
  // The extension picks the item for grey images. Compression codes run from 0 without a gap, so
  // the item index equals the code. Other extensions, and all files of binary records, stay at
  // item 0.
  int item = 0;
  if (!request_.binary) {
    if (ext == QLatin1String("wsq")) item = 1;
    else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) item = 2;
    else if (ext == QLatin1String("jp2")) item = 4;
    else if (ext == QLatin1String("png")) item = 6;
  }
  gca_->setCurrentIndex(item);
  // The size of the picture is not kept for item 0: both edits go to 0 and are open for typing,
  // and the preview button appears so the file can be loaded again with the size entered.
  if (item == 0) {
    width_->setText(QStringLiteral("0"));
    height_->setText(QStringLiteral("0"));
    preview_button_->setVisible(true);
  }
  width_->setEnabled(item == 0);
  height_->setEnabled(item == 0);
  FitPreviewImage();
  preview_button_->setEnabled(true);
  cancel_button_->setEnabled(true);
}

// Settles which file is meant, collects the eleven header values, checks what a new image needs,
// then runs the operations and closes. A failed check returns with the dialog still open and
// neither operation called.
void TType4RecordForm::OKButtonClick() {
  // A path typed into the file name is the chosen file, as one the folder
  // button gives: checked first, then previewed, so compression and size
  // come from it.
  const QString typed = file_name_->text();
  // True for a path typed without using the open button, or edited after a file was chosen. An
  // unchanged path is not previewed again, which would overwrite size and compression edits made
  // since.
  if (!typed.isEmpty() && (!new_image_chosen_ || typed != chosen_file_)) {
    const QFileInfo file(typed);
    if (!file.isFile() || !file.isReadable()) {
      windows::Ui().ShowMessage(this, QStringLiteral("Error"),
                                (file.isFile() ? QStringLiteral("File for insertion cannot be read:\n")
                                               : QStringLiteral("File for insertion was not found. Bad file name.\n")) +
                                    typed,
                                windows::DialogKind::Error, windows::Buttons::Ok);
      return;
    }
    new_image_chosen_ = 1;
    chosen_file_ = typed;
    PreviewButtonClick();
  }
  // Entries 0 to 7 follow the combo numbering, 8 is the width, 9 the height and 10 the
  // compression. The array received below must use the same order, because the two are compared as
  // a whole.
  std::array<int, 11> values{};
  for (int i = 0; i < kCombos; ++i) values[static_cast<size_t>(i)] = ComboValue(i);
  values[8] = windows::EditNumber(width_);
  values[9] = windows::EditNumber(height_);
  // Same rule as in ComboValue: a received code missing from the list is kept while the combo
  // stays on the item first shown. The max keeps an index of -1 from reaching the codes.
  values[10] = (!gca_matched_ && gca_->currentIndex() == gca_shown_index_)
                   ? request_.header.gca
                   : gca_codes_.codes[static_cast<size_t>(std::max(0, gca_->currentIndex()))];
  const int type = request_.header.record_type;
  if (new_image_chosen_ && request_.binary && (values[8] <= 0 || values[9] <= 0)) {
    // Raw rows without a header need their size.
    windows::Ui().ShowMessage(this, QStringLiteral("Error"),
                              QStringLiteral("Error: image width and height must be greater than 0."),
                              windows::DialogKind::Error, windows::Buttons::Ok);
    return;
  }
  // Only grey images are test-decoded; binary ones were held to a usable size above.
  if (new_image_chosen_ && !request_.binary && !windows::NamedPictureDecodes(file_name_->text())) return;
  setEnabled(false);
  {
    windows::WaitCursor wait;
    // A copy, because a new record starts at -1 and takes the IDC returned by the insert, while
    // the request stays as received.
    int idc = request_.idc;
    if (new_image_chosen_ && insert_) {
      windows::RunGuarded(this, [&] {
        const nist::EditResult r = insert_(type, idc, file_name_->text(), gca_->currentIndex() != 0 ? 1 : 0,
                                           values[8], values[9]);
        if (r.ok() && idc == -1) idc = r.value;  // the new record takes its header values
      });
    }
    const windows::FingerprintHeader& h = request_.header;
    const std::array<int, 11> received = {h.imp,    h.fgp[0], h.fgp[1], h.fgp[2], h.fgp[3], h.fgp[4],
                                          h.fgp[5], h.isr,    h.hll,    h.vll,    h.gca};
    // Compared with the request, so values the preview took from a new file count as changes too.
    fields_changed_ = values != received ? 1 : 0;
    // A new record that got no image has nothing to write its values into.
    if (fields_changed_ && set_fields_ && idc != -1) windows::RunGuarded(this, [&] { set_fields_(type, idc, values); });
  }
  // Needed because the form can be shown again; it closes through accept even if an operation
  // reported a failure.
  setEnabled(true);
  accept();
}

void TType4RecordForm::CancelButtonClick() { reject(); }

// Passes each key typed into the size edits to SizeEditKeyPasses along with the current text;
// returning true stops a rejected key before the edit receives it.
bool TType4RecordForm::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == width_ || watched == height_) && event->type() == QEvent::KeyPress &&
      !windows::SizeEditKeyPasses(*static_cast<QKeyEvent*>(event), static_cast<QLineEdit*>(watched)->text()))
    return true;
  return QDialog::eventFilter(watched, event);
}
