// The Type-8 page: raw signature data opened with a stated or detected size
// and compression, and the viewer's image saved back into that form.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <vector>

#include "image_codecs/binary_image_files.h"
#include "platform/settings_folder.h"
#include "windows/common/fit_text.h"
#include "windows/common/handler_guard.h"
#include "windows/common/key_filters.h"
#include "windows/common/ui_services.h"
#include "windows/viewer/lumatrel_main_form.h"
#include "windows/viewer/scaled_image_view.h"
#include "windows/viewer/viewer_texts.h"
#include "windows/viewer/wsq_properties_form.h"

using namespace viewer;

namespace {

// The dot is looked for in the file name alone, so a dot in a folder name is left as it is:
// "/a.b/sig" becomes "/a.b/sig.txt". For "/a.b/sig.bin" the name has 7 characters with its last
// dot at 3, so the last 4 characters of the path are cut before the extension is added.
QString WithExtension(const QString& path, const QString& extension) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return path + extension;
  return path.left(path.size() - (name.size() - dot)) + extension;
}

}  // namespace

// Builds the page with fixed coordinates and adds it to page_control_, which must exist by then.
// The open, save and show handlers use the members set here, so this has to run before them.
void TLumatrelMainForm::CreateType8Page() {
  type8_page_ = new QWidget;
  QWidget* page = type8_page_;
  page->setObjectName(QStringLiteral("TabSheetNISTType8Data"));
  const auto label = [&](const char* name, const char* text, int left, int top) {
    auto* l = new QLabel(QString::fromLatin1(text), page);
    l->setObjectName(QString::fromLatin1(name));
    l->move(left, top);
    l->adjustSize();
  };
  const auto button = [&](const char* name, const char* text, QRect geometry, void (TLumatrelMainForm::*handler)()) {
    auto* b = new QPushButton(QString::fromLatin1(text), page);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    // The handler pointer is captured by value because a click comes after this function and its
    // lambdas are gone. With the form as context, the connection ends when the form is destroyed.
    connect(b, &QPushButton::clicked, this, [this, handler] { windows::RunGuarded(this, [&] { (this->*handler)(); }); });
    return b;
  };
  const auto check = [&](const char* name, const char* text, int top, bool checked) {
    auto* c = new QCheckBox(QString::fromLatin1(text), page);
    c->setObjectName(QString::fromLatin1(name));
    c->move(16, top);
    c->adjustSize();
    c->setChecked(checked);
    return c;
  };

  label("NISTType8WidthLabel", "Width", 19, 14);
  type8_width_edit_ = new QLineEdit(QStringLiteral("0"), page);
  type8_width_edit_->setObjectName(QStringLiteral("NISTType8WidthEdit"));
  type8_width_edit_->setGeometry(16, 32, 100, 23);
  label("NISTType8HeightLabel", "Height", 128, 11);
  type8_height_edit_ = new QLineEdit(QStringLiteral("0"), page);
  type8_height_edit_->setObjectName(QStringLiteral("NISTType8HeightEdit"));
  type8_height_edit_->setGeometry(128, 32, 100, 23);
  // Pasted texts are judged as typed ones.
  for (QLineEdit* edit : {type8_width_edit_, type8_height_edit_})
    windows::JudgeTextAsTyped(edit, [](int key, const QString& before) {
      // The last two arguments are the same as in Type8EditKeyAccepted; change both places
      // together, or typed and pasted text will follow different rules.
      return viewer::NumericEditKeyAccepted(key, before, false, 4, false);
    });
  type8_close_button_ =
      button("NISTType8CloseButton", "Close", QRect(240, 24, 104, 33), &TLumatrelMainForm::NISTType8CloseButtonClick);
  type8_combo_ = new QComboBox(page);
  type8_combo_->setObjectName(QStringLiteral("NISTType8ComboBox"));
  type8_combo_->setGeometry(16, 81, 328, 23);
  // The order of the items matters: the index is passed to the codec as the compression code, set
  // from the codec's answer, and used to preselect the save filter.
  for (const char* item : kType8Compressions) type8_combo_->addItem(QString::fromLatin1(item));
  type8_combo_->setCurrentIndex(0);
  type8_open_button_ = button("NISTType8OpenButton", "Open NIST Type-8 signature image", QRect(17, 128, 327, 33),
                              &TLumatrelMainForm::NISTType8OpenButtonClick);
  type8_save_button_ = button("NISTType8SaveButton", "Save to NIST Type-8 signature image", QRect(16, 184, 328, 33),
                              &TLumatrelMainForm::NISTType8SaveButtonClick);
  type8_save_button_->setEnabled(false);
  type8_invert_opened_ = check("InputInvertType8ImageCheckBox", "Invert colors of opened image", 248, false);
  type8_invert_saved_ = check("OutputInvertType8ImageCheckBox", "Invert colors of saved image", 280, false);
  type8_detect_ = check("DetectCompressionCheckBox", "Auto detect compression using file size", 312, true);
  auto* info = new QPlainTextEdit(page);
  info->setObjectName(QStringLiteral("NISTType8InfoMemo"));
  info->setGeometry(16, 344, 608, 206);
  info->setReadOnly(true);
  info->setEnabled(false);
  info->setPlainText(QStringList{
      QStringLiteral("ANSI/NIST-ITL 1-2000 Type-8 signature image files do not contain width and height information "
                     "inside the file, however without knowing width and height, the image cannot be neither decoded "
                     "nor encoded."),
      QStringLiteral("Please enter manually width and height of the image."),
      QStringLiteral("ANSI/NIST-ITL 1-2000 Type-8 signature image can be stored can be in two formats:"),
      QStringLiteral("1) Uncompressed scanned binary image data;"),
      QStringLiteral("2) ANSI/EIA-538-1988 facsimile compression."),
  }.join(QLatin1Char('\n')));
  type8_status_ = new QStatusBar(page);
  type8_status_->setObjectName(QStringLiteral("NIST8StatusBar"));
  type8_status_->setSizeGripEnabled(false);
  // The bottom edge is held at 579: a height of 22 puts the top at 557, just below the memo, which
  // ends at 344 + 206 = 550.
  const int status_height = windows::StatusLineHeight(*type8_status_);
  type8_status_->setGeometry(0, 579 - status_height, 644, status_height);

  QWidget::setTabOrder(type8_width_edit_, type8_height_edit_);
  QWidget::setTabOrder(type8_height_edit_, type8_combo_);
  QWidget::setTabOrder(type8_combo_, type8_open_button_);
  QWidget::setTabOrder(type8_open_button_, type8_save_button_);
  QWidget::setTabOrder(type8_save_button_, type8_close_button_);
  type8_width_edit_->installEventFilter(this);
  type8_height_edit_->installEventFilter(this);
  page->installEventFilter(this);
  // The tab widget becomes the page's parent and so its owner. The index is not kept; later calls
  // look it up with indexOf.
  page_control_->addTab(page, QStringLiteral("NIST Type-8 image"));
}

// Answers true for everything except a character typed into the width or height edit, so other
// keys, events and widgets pass unjudged. The first test also makes the cast to QLineEdit valid. A
// selection is reported because a typed character replaces it.
bool TLumatrelMainForm::Type8EditKeyAccepted(QObject* watched, QEvent* event) const {
  if (event->type() != QEvent::KeyPress || (watched != type8_width_edit_ && watched != type8_height_edit_)) return true;
  const auto* edit = static_cast<QLineEdit*>(watched);
  if (!windows::TypesACharacter(*static_cast<QKeyEvent*>(event))) return true;
  return NumericEditKeyAccepted(static_cast<QKeyEvent*>(event)->key(), edit->text(), edit->hasSelectedText(), 4, false);
}

// Close merely hides the tab, so it is made visible before being selected. The show handler is
// called directly because selecting a tab that is already current signals nothing, and the Save
// button would keep an old state.
void TLumatrelMainForm::MenuNISTType8DataConverterClick() {
  const int index = page_control_->indexOf(type8_page_);
  page_control_->setTabVisible(index, true);
  page_control_->setCurrentIndex(index);
  TabSheetNISTType8DataShow();
}

void TLumatrelMainForm::Type8SignatureButtonClick() { MenuNISTType8DataConverterClick(); }

// The page is hidden and not removed, so its widgets, the entered size and its place in
// page_control_ remain for the next time.
void TLumatrelMainForm::NISTType8CloseButtonClick() {
  page_control_->setTabVisible(page_control_->indexOf(type8_page_), false);
}

void TLumatrelMainForm::TabSheetNISTType8DataShow() { type8_save_button_->setEnabled(ShowsImage()); }

// Takes size and compression from the page, lets a side file next to the image replace them,
// checks the size, then decodes and shows the image. Each early return comes before source_bitmap_
// is assigned, so the image shown earlier is kept.
void TLumatrelMainForm::NISTType8OpenButtonClick() {
  key_preview_ = false;
  // Sets the flag back on at every way out, a cancelled dialog included. It writes true and does
  // not restore an earlier value.
  struct KeyPreviewOn {
    bool& flag;
    ~KeyPreviewOn() { flag = true; }
  } key_preview_on{key_preview_};
  const auto choice = windows::Ui().ChooseOpenFile(
      this, QStringLiteral("Open"), QStringLiteral("Type-8 signature images (*.bin)|*.bin|Any extension (*.*)|*.*|"), 1);
  if (!choice) return;
  const QString path = choice->path;

  batch_conversion_mode_ = false;
  // processEvents below can deliver clicks, so the buttons are locked before it runs; otherwise a
  // second open could start inside this one.
  const std::vector<QWidget*> locked = {type8_combo_, type8_close_button_, type8_open_button_,
                                                  type8_save_button_, type8_page_};
  for (QWidget* w : locked) w->setEnabled(false);
  struct Unlock {
    TLumatrelMainForm& f;
    std::vector<QWidget*> widgets;
    ~Unlock() {
      for (QWidget* w : widgets) w->setEnabled(true);
      f.type8_status_->clearMessage();
    }
  } unlock{*this, locked};
  type8_status_->showMessage(QStringLiteral("Opening file ") + path);
  // Lets the status text and the disabled controls be painted before reading and decoding block
  // the thread.
  QCoreApplication::processEvents();

  const auto message = [this](const QString& text) {
    windows::Ui().ShowMessage(this, QString::fromLatin1(kCaption), text, windows::DialogKind::Information,
                              windows::Buttons::Ok);
  };
  codec::Type8Params params{type8_combo_->currentIndex(), type8_width_edit_->text().toInt(),
                            type8_height_edit_->text().toInt()};
  const bool detect = type8_detect_->isChecked();
  const QString side = WithExtension(path, QStringLiteral(".txt"));
  codec::Type8Params from_side;
  // A missing side file is normal and keeps the values from the page. One that is read replaces
  // all three values; one that cannot be used ends the opening.
  switch (codec::read_type8_side_file(side.toStdString(), from_side)) {
    case codec::SideFileStatus::Missing:
      break;
    case codec::SideFileStatus::Unreadable:
      message(QString::fromLatin1(kMsgSideFileBad) + side + QString::fromLatin1(kMsgSideFileBad2));
      return;
    case codec::SideFileStatus::Ok:
      // The side file's values are checked before anything uses them.
      if (from_side.compression != 0 && from_side.compression != 1) {
        message(QString::fromLatin1(kMsgSideFileBad) + side + QString::fromLatin1(kMsgSideFileBad2));
        return;
      }
      params = from_side;
      type8_width_edit_->setText(QString::number(params.width));
      type8_height_edit_->setText(QString::number(params.height));
      type8_combo_->setCurrentIndex(params.compression);
      break;
  }
  // The values in params are judged, not the texts, and the first side out of range ends the
  // opening: with width 0 the warning appears once and the height is not looked at.
  for (QLineEdit* edit : {type8_width_edit_, type8_height_edit_}) {
    const int value = edit == type8_width_edit_ ? params.width : params.height;
    if (value >= 1 && value <= codec::kType8MaxSide) continue;
    edit->setText(QStringLiteral("0"));
    message(QStringLiteral("Warning: width and height must be from 1 to 4000"));
    edit->setFocus();
    return;
  }
  // Stored before the file is read, so they describe the latest accepted settings even when the
  // load then fails.
  type8_width_ = params.width;
  type8_height_ = params.height;
  type8_compression_ = params.compression;

  std::vector<uint8_t> bytes;
  const bool read = platform::ReadWholeFile(path.toStdString(), bytes) == platform::ReadStatus::Ok;
  const codec::Type8Opened opened = codec::open_type8_data(bytes, params, detect, type8_invert_opened_->isChecked());
  if (detect) type8_combo_->setCurrentIndex(opened.compression);
  if (read && opened.larger_than_expected)
    message(QStringLiteral(
        "Warning: file size larger than expected.\nMost probably image width or height should be bigger than currently set."));
  if (!read || opened.status != codec::Type8Opened::Status::Ok) {
    // The image shown before stays.
    windows::Ui().ShowMessage(this, QString::fromLatin1(kMsgLibraryErrorCaption), QString::fromLatin1(kMsgUnableToLoad),
                              windows::DialogKind::Error, windows::Buttons::Ok);
    return;
  }

  QImage image(params.width, params.height, QImage::Format_RGB888);
  for (int y = 0; y < params.height; ++y) {
    // Rows are fetched one by one because QImage pads each to a multiple of 4 bytes, while the
    // grey data is packed. At width 5 a row holds 15 bytes but takes 16, so row 2 starts at byte
    // 32 in the image and at 10 in the grey data.
    uchar* row = image.scanLine(y);
    const uint8_t* grey = opened.grey.data() + size_t(y) * size_t(params.width);
    for (int x = 0; x < params.width; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = grey[x];
  }
  source_bitmap_ = image;
  current_file_name_ = path;
  ShowLoadedImage();
  SetStatusText(QStringLiteral("Image info: width = ") + QString::number(image_width_) + QStringLiteral(", height = ") +
                QString::number(image_height_) + QStringLiteral(", compression = ") + type8_combo_->currentText() +
                QStringLiteral(", depth = 1 bit"));
  setWindowTitle(QFileInfo(path).fileName() + QString::fromLatin1(kCaptionSuffix));
}

void TLumatrelMainForm::NISTType8SaveButtonClick() {
  key_preview_ = false;
  const QString filter = QStringLiteral(
      "ANSI/NIST-ITL 1-2000 Type-8 signature (Uncompressed scanned binary image data) (*.bin)|*.bin|"
      "ANSI/NIST-ITL 1-2000 Type-8 signature (ANSI/EIA-538-1988 facsimile compression) (*.bin)|*.bin");
  // The filters are counted from 1 and the combo's items from 0, so combo index 1 preselects the
  // second filter. The proposed name is the chosen file's with .bin as its extension.
  const auto choice = windows::Ui().ChooseSaveFile(this, QStringLiteral("Save"), filter, type8_combo_->currentIndex() + 1,
                                                   WithExtension(chosen_file_name_, QStringLiteral(".bin")));
  if (choice) {
    batch_conversion_mode_ = false;
    // Counted from 1 as in the call above, the uncompressed filter gives 13 and the facsimile
    // filter 14.
    SaveFile(choice->path, choice->filter_index + 12);
  }
  key_preview_ = true;
}
