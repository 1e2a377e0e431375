/*
 * Gathers what an insert or a replacement needs and passes it to the operation given through
 * SetInsertOperation. The index in the type list decides a group (no file, binary or image), and
 * the group decides which controls show, how a file is previewed and what is checked before
 * inserting. Opening a file fills in compression and, for binary types, the size from a side file;
 * preview repeats that detection, while insert reads the controls as they stand. After the dialog
 * closes, LastInsertWasNew tells the caller how it ended.
 */
#include "windows/record_dialogs/insert_record_into_nist_file_form.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextStream>
#include <QVBoxLayout>
#include <cmath>
#include <initializer_list>

#include "display/preview_loader.h"
#include "display/qt_image.h"
#include "record_layer/numbers.h"
#include "record_layer/replace_candidates.h"
#include "record_layer/store.h"
#include "windows/common/handler_guard.h"
#include "windows/common/record_type_items.h"
#include "windows/common/ui_services.h"
#include "windows/common/fit_text.h"
#include "windows/record_dialogs/record_dialog_support.h"

namespace {

// Side of the square that pictures are fitted into; it is also the initial width of the preview
// label.
constexpr int kPreviewBox = 337;

}  // namespace

TInsertRecordIntoNistForm::TInsertRecordIntoNistForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("InsertRecordIntoNistForm"));
  setWindowTitle(QStringLiteral("Insert new record into nist file"));
  setFixedSize(792, 490);
  // Widgets made here have the dialog as parent, so Qt deletes them with it and the raw pointers
  // kept in members need no cleanup.
  auto label = [this](const char* name, const QString& text, QRect rect) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(rect);
    return l;
  };
  auto button = [this](const char* name, const QString& text, QRect rect) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(rect);
    return b;
  };
  label("RecordTypeLabel", QStringLiteral("Record type"), {8, 8, 63, 15});
  record_type_ = new QComboBox(this);
  record_type_->setObjectName(QStringLiteral("RecordTypeComboBox"));
  record_type_->setGeometry(8, 31, 776, 23);
  filename_label_ = label("FilenameLabel", QStringLiteral("Filename"), {8, 64, 48, 15});
  file_name_ = new QLineEdit(this);
  file_name_->setObjectName(QStringLiteral("FileNameEdit"));
  file_name_->setGeometry(8, 80, 689, 23);
  open_button_ = button("OpenFileButton", QStringLiteral("Open"), {709, 73, 75, 30});
  open_button_->setToolTip(QStringLiteral("Open file"));
  compression_label_ = label("CompressionLabel", QStringLiteral("Image compression"), {352, 120, 104, 15});
  compression_ = new QComboBox(this);
  compression_->setObjectName(QStringLiteral("CompressionComboBox"));
  compression_->setGeometry(352, 137, 432, 23);
  width_label_ = label("WidthLabel", QStringLiteral("Width"), {352, 166, 65, 15});
  width_ = new QLineEdit(this);
  width_->setObjectName(QStringLiteral("WidthEdit"));
  width_->setGeometry(352, 184, 65, 23);
  height_label_ = label("HeightLabel", QStringLiteral("Height"), {441, 166, 65, 15});
  height_ = new QLineEdit(this);
  height_->setObjectName(QStringLiteral("HeightEdit"));
  height_->setGeometry(441, 184, 65, 23);
  windows::JudgeSizeEditText(width_);
  windows::JudgeSizeEditText(height_);
  preview_button_ = button("PreviewButton", QStringLiteral("Preview image"), {536, 176, 105, 41});
  insert_button_ = button("InsertRecordButton", QStringLiteral("Insert record"), {679, 176, 105, 41});
  close_button_ = button("CloseButton", QStringLiteral("Close"), {680, 240, 105, 41});
  radio_group_ = new QGroupBox(QStringLiteral("Select action"), this);
  radio_group_->setObjectName(QStringLiteral("RadioGroup1"));
  radio_group_->setGeometry(352, 224, 320, 65);
  // Both radio buttons share the group box as parent, which makes them exclusive. The rest of the
  // code therefore tests only insert_new_: unchecked means replace.
  insert_new_ = new QRadioButton(QStringLiteral("Insert new record"), radio_group_);
  insert_new_->setObjectName(QStringLiteral("InsertNewRecordRadioButton"));
  replace_ = new QRadioButton(QStringLiteral("Replace record"), radio_group_);
  replace_->setObjectName(QStringLiteral("ReplaceRecordRadioButton"));
  auto* group_layout = new QVBoxLayout(radio_group_);
  group_layout->setContentsMargins(8, 2, 8, 2);
  group_layout->addWidget(insert_new_);
  group_layout->addWidget(replace_);
  insert_new_->setChecked(true);
  replace_->hide();
  replace_label_ = label("ReplaceRecordLabel", QStringLiteral("Replace record which has IDC number"), {352, 309, 420, 15});
  replace_list_ = new QListWidget(this);
  replace_list_->setObjectName(QStringLiteral("SelectRecordForReplacingListBox"));
  replace_list_->setGeometry(352, 328, 154, 145);
  record_image_ = new QLabel(this);
  record_image_->setObjectName(QStringLiteral("RecordImage"));
  record_image_->setGeometry(8, 137, kPreviewBox, 345);
  // The pixmap is stretched to the label's size, so the proportions on screen come from the resize
  // in PreviewButtonClick.
  record_image_->setScaledContents(true);
  // These start hidden; the handlers for type, compression, action and preview show them when they
  // apply.
  for (QWidget* w : std::initializer_list<QWidget*>{(compression_label_), static_cast<QWidget*>(compression_), width_label_,
                     width_, height_label_, height_, replace_label_, replace_list_, record_image_})
    w->hide();
  // Each call places its second widget after its first, so the calls form a chain and their order
  // matters.
  setTabOrder(open_button_, preview_button_);
  setTabOrder(preview_button_, insert_button_);
  setTabOrder(insert_button_, record_type_);
  setTabOrder(record_type_, file_name_);
  setTabOrder(file_name_, close_button_);
  setTabOrder(close_button_, replace_list_);
  setTabOrder(replace_list_, insert_new_);
  setTabOrder(insert_new_, compression_);
  setTabOrder(compression_, width_);
  setTabOrder(width_, height_);
  // Routes the keys of both size edits through eventFilter before the edits see them.
  width_->installEventFilter(this);
  height_->installEventFilter(this);

  // Creation: the edits empty, the type list filled with Type 2 selected.
  width_->clear();
  height_->clear();
  // Every type but Type-1, which a transaction has once.
  for (size_t i = 1; i < windows::kRecordTypeItems.size(); ++i)
    record_type_->addItem(QString::fromLatin1(windows::kRecordTypeItems[i]));
  // Type 1 is left out of the list, so index 0 is Type 2.
  record_type_->setCurrentIndex(0);

  // activated, clicked and itemClicked report only what the user does, not setCurrentIndex,
  // setChecked or setCurrentRow. Code that changes a control itself must therefore call the
  // handler or repeat its effect.
  connect(record_type_, &QComboBox::activated, this, [this] { RecordTypeComboBoxChange(); });
  connect(compression_, &QComboBox::activated, this, [this] { CompressionComboBoxChange(); });
  connect(insert_new_, &QRadioButton::clicked, this, [this] { InsertNewRecordRadioButtonClick(); });
  connect(replace_, &QRadioButton::clicked, this, [this] { ReplaceRecordRadioButtonClick(); });
  connect(replace_list_, &QListWidget::itemClicked, this, [this] { SelectRecordForReplacingListBoxClick(); });
  connect(open_button_, &QPushButton::clicked, this, [this] { OpenFileButtonClick(); });
  connect(preview_button_, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
  connect(insert_button_, &QPushButton::clicked, this, [this] { InsertRecordButtonClick(); });
  connect(close_button_, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
}

// Types run on from 2 without a gap up to the last two items, so index 0 gives 2 and index 7 gives
// 9. The last two are counted from the end, which keeps them right if types are added before them.
int TInsertRecordIntoNistForm::RecordTypeOfIndex(int index) const {
  const int count = record_type_->count();
  if (index == count - 1) return 99;
  if (index == count - 2) return 98;
  return index + 2;
}

// Types 5, 6 and 8 hold one-bit images, and types 2, 9, 18 and 98 take no file here. Every other
// type falls into the image group, so a new type without a file must be added to the first case.
TInsertRecordIntoNistForm::Group TInsertRecordIntoNistForm::GroupOf(int index) const {
  switch (RecordTypeOfIndex(index)) {
    case 2: case 9: case 18: case 98: return Group::kNoFile;
    case 5: case 6: case 8: return Group::kBinary;
    default: return Group::kImage;
  }
}

// Centres the dialog on the primary screen and resets what belongs to a single showing, so that
// LastInsertWasNew cannot report an insert from an earlier one.
void TInsertRecordIntoNistForm::showEvent(QShowEvent* event) {
  if (const QScreen* screen = QApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    move((s.width() - width()) / 2, (s.height() - height()) / 2);
  }
  last_insert_was_new_ = 0;
  file_name_->clear();
  windows::FitLabelsToText(this);
  QDialog::showEvent(event);
}

// The caption also picks the kind of message: exactly "Warning" gives a warning, any other text an
// error.
void TInsertRecordIntoNistForm::ShowError(const QString& text, const QString& caption) {
  windows::Ui().ShowMessage(this, caption, text,
                            caption == QStringLiteral("Warning") ? windows::DialogKind::Warning
                                                                 : windows::DialogKind::Error,
                            windows::Buttons::Ok);
}

// Covers preview, insert and close together. A handler that disables them has to enable them again
// on each path that returns.
void TInsertRecordIntoNistForm::SetButtonsEnabled(bool enabled) {
  preview_button_->setEnabled(enabled);
  insert_button_->setEnabled(enabled);
  close_button_->setEnabled(enabled);
}

// Drops the picture data along with the pixmap, so PreviewPicture stays in step with what the
// label shows.
void TInsertRecordIntoNistForm::ClearPreview() {
  preview_bitmap_.clear();
  record_image_->clear();
}

// Fits the controls to the newly selected type: file controls for types that take a file, size
// edits for binary ones, and compression entries by group. It ends by rebuilding the replace list,
// which also sets the final label text and the visibility of the list.
void TInsertRecordIntoNistForm::RecordTypeComboBoxChange() {
  insert_button_->setVisible(true);
  replace_label_->setText(QStringLiteral("Replace record which has IDC number"));
  const Group group = GroupOf(record_type_->currentIndex());
  const bool file = group != Group::kNoFile;
  for (QWidget* w : std::initializer_list<QWidget*>{(filename_label_), static_cast<QWidget*>(file_name_), open_button_,
                     compression_label_, compression_, preview_button_})
    w->setVisible(file);
  // The order of the entries matters, because other methods work with the index and not the text:
  // index 1 is Group 4 data for binary types and headerless grey rows for image types.
  if (group == Group::kBinary) {
    compression_->clear();
    compression_->addItems({QStringLiteral("Binary uncompressed"),
                            QStringLiteral("Facsimile ANSI/EIA 538-1988 (TIFF CCITT Group 4)")});
  } else if (group == Group::kImage) {
    compression_->clear();
    compression_->addItems({QStringLiteral("Auto detect"), QStringLiteral("Grayscale uncompressed")});
  }
  // Selecting by code does not run CompressionComboBoxChange, so the size edits are shown or
  // hidden right below. For image types entry 0 is "Auto detect", which needs no size.
  compression_->setCurrentIndex(0);
  const bool size = group == Group::kBinary;
  for (QWidget* w : std::initializer_list<QWidget*>{(width_label_), static_cast<QWidget*>(width_), height_label_, height_})
    w->setVisible(size);
  PrepareReplaceRecordList(record_type_->currentIndex());
}

// Rebuilds the replace controls from the candidates the record layer finds. The argument is an
// index in the type list, not a record type. InsertRecordButtonClick calls it after an insert too,
// since the records to choose from may have changed.
void TInsertRecordIntoNistForm::PrepareReplaceRecordList(int index) {
  const nist::ReplaceCandidates c = nist::PrepareReplaceCandidates(index);
  replace_list_->clear();
  for (const std::string& idc : c.idcs) replace_list_->addItem(QString::fromStdString(idc));
  // A negative selected means no preselection; the row is then left alone.
  if (c.selected >= 0) replace_list_->setCurrentRow(c.selected);
  replace_label_->setText(QString::fromStdString(c.label_caption));
  replace_->setText(QString::fromStdString(c.replace_caption));
  replace_->setVisible(c.show_replace_choice);
  // setChecked does not emit clicked, so the button text that InsertNewRecordRadioButtonClick
  // would set is set here.
  if (c.insert_new_checked) {
    insert_new_->setChecked(true);
    insert_button_->setText(QStringLiteral("Insert record"));
  }
  // The list and its label show unless insert-new is checked.
  const bool list = !insert_new_->isChecked();
  replace_label_->setVisible(list);
  replace_list_->setVisible(list);
  record_image_->hide();
}

// Binary types always show the size. Image types show it only for "Grayscale uncompressed", where
// the file has no header to give width and height.
void TInsertRecordIntoNistForm::CompressionComboBoxChange() {
  const bool shown = GroupOf(record_type_->currentIndex()) == Group::kBinary || compression_->currentIndex() != 0;
  for (QWidget* w : std::initializer_list<QWidget*>{(width_label_), static_cast<QWidget*>(width_), height_label_, height_})
    w->setVisible(shown);
  preview_button_->setVisible(true);
}

void TInsertRecordIntoNistForm::InsertNewRecordRadioButtonClick() {
  replace_label_->hide();
  replace_list_->hide();
  insert_button_->setText(QStringLiteral("Insert record"));
}

// The last call can change the button text again: for Type 9 it depends on the selected IDC.
void TInsertRecordIntoNistForm::ReplaceRecordRadioButtonClick() {
  replace_label_->show();
  replace_list_->show();
  insert_button_->setText(QStringLiteral("Replace record"));
  SelectRecordForReplacingListBoxClick();
}

// Matters only for index 7, which is Type 9. If a Type 9 record already has the selected IDC, the
// action replaces it; otherwise the new record is linked to the record with that IDC, and the
// button says so.
void TInsertRecordIntoNistForm::SelectRecordForReplacingListBoxClick() {
  if (record_type_->currentIndex() != 7) return;
  const QListWidgetItem* item = replace_list_->currentItem();
  const int64_t idc = item ? nist::IntegerOr(item->text().toStdString(), -1) : -1;
  bool found = false;
  for (const auto& record : nist::Store().List(9))
    if (nist::IntegerOr(record->IDC, -1) == idc) found = true;
  insert_button_->setText(found ? QStringLiteral("Replace record") : QStringLiteral("Link to record"));
}

// Takes over the chosen file and derives the compression entry from it. Cancelling the file dialog
// leaves everything as it was.
void TInsertRecordIntoNistForm::OpenFileButtonClick() {
  const auto choice = windows::Ui().ChooseOpenFile(this, QString(), windows::kImageFileFilter, 1);
  if (!choice) return;
  windows::WaitCursor wait;
  ClearPreview();
  file_name_->setText(choice->path);
  file_name_->selectAll();
  // A recognised image format selects entry 0, anything else entry 1, the raw one for image types.
  // For binary types this is only a first guess, which the detection below may replace, so it has
  // to come first.
  compression_->setCurrentIndex(display::IsFormattedImageFile(choice->path.toStdString()) ? 0 : 1);
  // Called by hand because setCurrentIndex does not emit activated; the size edits would otherwise
  // keep their old visibility.
  CompressionComboBoxChange();
  if (GroupOf(record_type_->currentIndex()) == Group::kBinary) DetectRawImageParameters();
}

// Works out size and compression for headerless one-bit data. A side file, if it can be opened,
// fills the edits; a value still missing is asked for and the method stops; then the length of the
// data decides the compression. Files in a recognised format are left alone, as they describe
// themselves.
void TInsertRecordIntoNistForm::DetectRawImageParameters() {
  const QString name = file_name_->text();
  if (display::IsFormattedImageFile(name.toStdString())) return;
  const qint64 length = QFileInfo(name).size();
  const QFileInfo info(name);
  // The side file has the same name with the extension txt: "scan.raw", "scan." and "scan" all
  // lead to "scan.txt". Only the last form needs the dot added, hence the test for a trailing one.
  const QString side = info.suffix().isEmpty() && !info.fileName().endsWith(QLatin1Char('.'))
                           ? name + QStringLiteral(".txt")
                           : name.left(name.size() - info.suffix().size()) + QStringLiteral("txt");
  if (QFile file(side); file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    // Compression code, width and height, each at the start of its line.
    int values[3] = {0, 0, 0};
    bool ok = true;
    QTextStream in(&file);
    for (int& v : values) {
      const QString line = in.readLine().trimmed();
      // Measures an optional sign and the digits after it, so "512 pixels" gives 512. A line
      // without digits, or one past the end of the file, makes toInt fail and ends the loop.
      qsizetype end = 0;
      if (end < line.size() && (line[0] == QLatin1Char('-') || line[0] == QLatin1Char('+'))) ++end;
      while (end < line.size() && line[end].isDigit()) ++end;
      v = line.left(end).toInt(&ok);
      if (!ok) break;
    }
    // Nothing has been copied from the side file yet, so a bad one leaves the edits and the raw
    // size untouched.
    if (!ok) {
      ShowError(QStringLiteral("Error: the side file does not give compression, width and height:\n") + side);
      return;
    }
    raw_width_ = values[1];
    raw_height_ = values[2];
    width_->setText(QString::number(values[1]));
    height_->setText(QString::number(values[2]));
    if (values[0] >= 0 && values[0] < compression_->count()) compression_->setCurrentIndex(values[0]);
  }
  QWidget* owner = parentWidget() ? parentWidget() : this;
  // Asks for one value at a time and returns with the focus on the empty edit, so the user can
  // type it and try again.
  if (width_->text().isEmpty()) {
    width_->setFocus();
    windows::Ui().ShowMessage(owner, QStringLiteral("Information"), QStringLiteral("Please enter width of image."),
                              windows::DialogKind::Information, windows::Buttons::Ok);
    return;
  }
  if (height_->text().isEmpty()) {
    height_->setFocus();
    windows::Ui().ShowMessage(owner, QStringLiteral("Information"), QStringLiteral("Please enter height of image."),
                              windows::DialogKind::Information, windows::Buttons::Ok);
    return;
  }
  // Read back from the edits, because without a side file the values are those the user typed.
  raw_width_ = windows::EditNumber(width_);
  raw_height_ = windows::EditNumber(height_);
  const int64_t expected = windows::UncompressedBinaryLength(raw_width_, raw_height_);
  // Data shorter than its uncompressed length must be packed, so it is taken as Group 4. This
  // choice comes last and replaces an entry set from the side file.
  compression_->setCurrentIndex(length < expected ? 1 : 0);
}

// Loads the named file into preview_bitmap_ and shows it scaled to the preview box. The file is
// only displayed; nothing reaches the insert operation from here.
void TInsertRecordIntoNistForm::PreviewButtonClick() {
  const QString name = file_name_->text();
  if (name.isEmpty()) return ShowError(QStringLiteral("Please select a file for preview"));
  if (!QFileInfo(name).isFile()) return ShowError(QStringLiteral("File for preview was not found. Bad file name."));
  windows::WaitCursor wait;
  SetButtonsEnabled(false);
  // Taken from the edits first; for headerless binary files the detection below may set them
  // again.
  raw_width_ = windows::EditNumber(width_);
  raw_height_ = windows::EditNumber(height_);
  record_image_->hide();
  record_image_->clear();
  const Group group = GroupOf(record_type_->currentIndex());
  if (group == Group::kBinary) {
    DetectRawImageParameters();
    // A zero width or height ends the preview with the image still hidden. The buttons are enabled
    // here because this return skips the call at the end.
    if (raw_width_ == 0 || raw_height_ == 0) {
      SetButtonsEnabled(true);
      return;
    }
  }
  // Raw binary data is read as the compression entry says.
  const display::RawPreviewKind kind =
      group != Group::kBinary        ? display::RawPreviewKind::kBySize
      : compression_->currentIndex() ? display::RawPreviewKind::kGroup4
                                     : display::RawPreviewKind::kUncompressed;
  display::LoadPreviewImageFile(name.toStdString(), raw_width_, raw_height_, kind, preview_bitmap_);
  record_image_->setPixmap(QPixmap::fromImage(display::ToQImageCopy(preview_bitmap_)));
  record_image_->show();
  // An empty picture has no proportions to fit, so the label keeps its size.
  if (preview_bitmap_.width != 0) {
    const QSize fitted = windows::FitToBox(preview_bitmap_.width, preview_bitmap_.height, kPreviewBox);
    record_image_->resize(fitted);
  }
  SetButtonsEnabled(true);
}

// Reads the controls, checks them for the chosen type and calls the insert operation. Refused
// input ends in restore, which keeps the dialog open; once the operation has been called, the
// dialog closes through accept whether or not it succeeded. The whole dialog is disabled
// meanwhile, so a second click cannot start another insert.
void TInsertRecordIntoNistForm::InsertRecordButtonClick() {
  setEnabled(false);
  const int index = record_type_->currentIndex();
  // Only a new record that was made leads to its field 3: after a refusal
  // the page shown is not the new record's.
  const auto finish = [&](int idc, bool done) {
    // By now the insert has run, because its result is an argument of finish. The list is
    // therefore rebuilt from the records as they are afterwards.
    PrepareReplaceRecordList(index);
    // An IDC of -1 asked for a new record; a replacement passes the IDC it replaces and leaves
    // this at 0.
    last_insert_was_new_ = idc == -1 && done ? 1 : 0;
    width_->clear();
    height_->clear();
    file_name_->clear();
    ClearPreview();
    // The form can be shown again, so it must not stay disabled after closing.
    setEnabled(true);
    SetButtonsEnabled(true);
    accept();
  };
  auto insert = [&](int type, int idc, const QString& file, int compression, int w, int h) {
    // Stays false unless the operation is set and returns an ok result.
    bool done = false;
    if (insert_) windows::RunGuarded(this, [&] { done = insert_(type, idc, file, compression, w, h).ok(); });
    return done;
  };
  // Type 2 needs no file, size or IDC, so it goes straight to the operation as a new record. The
  // inner block ends the wait cursor before the dialog closes.
  if (index == 0) {
    {
      windows::WaitCursor wait;
      SetButtonsEnabled(false);
      insert(2, -1, QString(), 0, 0, 0);
      PrepareReplaceRecordList(0);
      setEnabled(true);
      SetButtonsEnabled(true);
    }
    accept();
    return;
  }
  windows::WaitCursor wait;
  SetButtonsEnabled(false);
  const int w = windows::EditNumber(width_);
  const int h = windows::EditNumber(height_);
  const int type = RecordTypeOfIndex(index);
  // -1 tells the operation to make a new record.
  int idc = -1;
  if (!insert_new_->isChecked()) {
    const QListWidgetItem* item = replace_list_->currentItem();
    idc = item ? static_cast<int>(nist::IntegerOr(item->text().toStdString(), -1)) : -1;
  }
  const Group group = GroupOf(index);
  // Only entry 1 is passed on as 1, and its meaning depends on the type: Group 4 for binary types,
  // raw grey rows for image types.
  const int compression = group == Group::kNoFile ? 0 : (compression_->currentIndex() == 1 ? 1 : 0);
  // The other types without a file; what is left in the file and size controls is not passed on.
  if (type == 9 || type == 18 || type == 98) {
    return finish(idc, insert(type, idc, QString(), 0, 0, 0));
  }
  const QString name = file_name_->text();
  const auto restore = [&] {
    setEnabled(true);
    SetButtonsEnabled(true);
  };
  if (name.isEmpty()) {
    // Types 3 to 8 are not inserted without an image, so the entries are cleared and the dialog
    // stays open. Types from 10 up may go without one, and the message below only announces that.
    if (type <= 8) {
      ShowError(QStringLiteral("Please select a file for insertion"));
      width_->clear();
      height_->clear();
      file_name_->clear();
      ClearPreview();
      return restore();
    }
    ShowError(QStringLiteral("No file was selected.\nRecord without binary data will be inserted."),
              QStringLiteral("Warning"));
    return finish(idc, insert(type, idc, QString(), compression, w, h));
  }
  // Unlike the case above, the entries are kept, so a mistyped path can be corrected.
  if (!QFileInfo(name).isFile()) {
    ShowError(QStringLiteral("File for insertion was not found. Bad file name."));
    return restore();
  }
  // Raw rows without a header need their size.
  if (group == Group::kBinary && !display::IsFormattedImageFile(name.toStdString()) && (w <= 0 || h <= 0)) {
    ShowError(QStringLiteral("Error: image width and height must be greater than 0."));
    return restore();
  }
  // Under "Auto detect" the picture must decode before it is inserted. With "Grayscale
  // uncompressed" the file is plain rows, and there is nothing to decode.
  if (group == Group::kImage && compression == 0 && !windows::NamedPictureDecodes(name)) return restore();
  finish(idc, insert(type, idc, name, compression, w, h));
}

void TInsertRecordIntoNistForm::CloseButtonClick() { reject(); }

// Limits typing in the size edits to keys that SizeEditKeyPasses accepts for the current text.
// Returning true swallows the key. Ctrl+V and Ctrl+C are let through first, so copy and paste keep
// working.
bool TInsertRecordIntoNistForm::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == width_ || watched == height_) && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool paste_or_copy =
        key->modifiers().testFlag(Qt::ControlModifier) && (key->key() == Qt::Key_V || key->key() == Qt::Key_C);
    if (!paste_or_copy && !windows::SizeEditKeyPasses(*key, static_cast<QLineEdit*>(watched)->text())) return true;
  }
  return QDialog::eventFilter(watched, event);
}
