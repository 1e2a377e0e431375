// The viewer's Help menu (key help, update check, About page) and the debug
// page's diagnostics: the WSQ codec in memory and repeated opens and saves.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

#include "image_codecs/codec_api.h"
#include "platform/settings_folder.h"
#include "windows/common/handler_guard.h"
#include "windows/common/ui_services.h"
#include "windows/viewer/lumatrel_main_form.h"
#include "windows/viewer/scaled_image_view.h"
#include "windows/viewer/viewer_help.h"
#include "windows/viewer/viewer_texts.h"

using namespace viewer;

namespace {

// Title of the message boxes for key help, the update check and the two repeated open/save tests.
// The two steps of the in-memory codec test use the other caption.
const QString kHelpCaption = QStringLiteral("Lumatrel");
const QString kStreamCaption = QStringLiteral("Corvessa");

// Paints a stand-alone label picture in code: a transparent image, a filled rounded box, then
// centred white text. The box is inset by one pixel on each side so its smoothed edge is not cut
// off. The text height follows the picture height by whole-number division: 86 gives 28 pixels,
// 100 gives 33.
QPixmap Drawn(int width, int height, const QColor& colour, const QString& text) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 10, 10);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(height / 3);
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignCenter, text);
  // The painter has to let go of the image before the image is turned into a pixmap.
  painter.end();
  return QPixmap::fromImage(image);
}

// The page becomes the button's parent and so deletes it. The object name is more than a label,
// since controls of this window are also looked up by name with findChild.
QPushButton* DebugButton(QWidget* page, const char* name, const char* text, QRect geometry) {
  auto* b = new QPushButton(QString::fromLatin1(text), page);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(geometry);
  return b;
}

}  // namespace

// Builds the page and adds its tab, but leaves both memos empty. FillAboutMemo fills the upper one
// once the settings path is known, and AboutButtonClick refills the lower one at each opening. The
// constructor hides the tab afterwards, so the page appears when About is chosen and goes away
// with its Ok button.
void TLumatrelMainForm::CreateAboutPage() {
  about_page_ = new QWidget;
  QWidget* page = about_page_;
  page->setObjectName(QStringLiteral("TabSheetAbout"));
  auto* ok = new QPushButton(QStringLiteral("Ok"), page);
  ok->setObjectName(QStringLiteral("AboutOkButton"));
  ok->setGeometry(8, 8, 75, 33);
  connect(ok, &QPushButton::clicked, this, [this] { windows::RunGuarded(this, [this] { AboutOkButtonClick(); }); });
  auto* caption = new QLabel(QString::fromLatin1(kAboutCaption), page);
  caption->setObjectName(QStringLiteral("LumatrelAboutLabel"));
  QFont bold = caption->font();
  bold.setBold(true);
  bold.setPixelSize(27);
  caption->setFont(bold);
  caption->setStyleSheet(QStringLiteral("color: black"));
  caption->setGeometry(8, 48, 228, 37);
  auto* logo = new QLabel(page);
  logo->setObjectName(QStringLiteral("HalvoryLogoImage"));
  logo->setPixmap(Drawn(227, 86, QColor(28, 72, 120), QStringLiteral("Halvory")));
  logo->setGeometry(280, 8, 227, 86);
  auto* icon = new QLabel(page);
  icon->setObjectName(QStringLiteral("WSQiconImage"));
  icon->setPixmap(Drawn(100, 100, QColor(90, 90, 90), QStringLiteral("WSQ")));
  icon->setGeometry(512, 0, 112, 100);
  about_memo_ = new QPlainTextEdit(page);
  about_memo_->setObjectName(QStringLiteral("AboutMemo"));
  about_memo_->setReadOnly(true);
  about_memo_->setGeometry(17, 104, 611, 376);
  sys_info_memo_ = new QPlainTextEdit(page);
  sys_info_memo_->setObjectName(QStringLiteral("SysInfoMemo"));
  sys_info_memo_->setReadOnly(true);
  sys_info_memo_->setGeometry(17, 488, 607, 88);
  page_control_->addTab(page, QStringLiteral("About"));
}

// Once, when the settings are known: the maker's address is one of them.
void TLumatrelMainForm::FillAboutMemo() {
  // Needs both the memo from CreateAboutPage and viewer_ini_path_, so the constructor calls it
  // after the pages are built and the settings folder has been looked up.
  about_memo_->setPlainText(
      AboutMemoLines(QString::fromStdString(windows::UpdateServerAddress(viewer_ini_path_.toStdString())))
          .join(QLatin1Char('\n')));
}

// Adds the test controls to the debug page that CreateDebugPage is still building. The page is
// handed in because it is not yet a tab and debug_page_ is not yet set.
void TLumatrelMainForm::CreateDiagnosticControls(QWidget* page) {
  auto* open_group = new QGroupBox(QStringLiteral("Open"), page);
  open_group->setObjectName(QStringLiteral("OpenRadioGroup"));
  open_group->setGeometry(520, 40, 100, 72);
  auto* group_layout = new QVBoxLayout(open_group);
  // Both radio buttons have the group box as parent, which is what makes Qt treat them as one
  // exclusive choice.
  auto* from_file = new QRadioButton(QStringLiteral("File"), open_group);
  from_file->setChecked(true);
  group_layout->addWidget(from_file);
  group_layout->addWidget(new QRadioButton(QStringLiteral("URL"), open_group));

  // Wires a button to a member function through RunGuarded. The outer lambda copies the handler
  // pointer because a click comes long after this function has returned. The inner one may use
  // references, as it runs while the click is being handled.
  const auto connect_button = [this](QPushButton* b, void (TLumatrelMainForm::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { windows::RunGuarded(this, [&] { (this->*handler)(); }); });
  };
  connect_button(DebugButton(page, "WSQtoStreamButton", "WSQ -> Stream", QRect(8, 144, 120, 33)),
                 &TLumatrelMainForm::WSQtoStreamButtonClick);
  stream_to_wsq_button_ = DebugButton(page, "StreamToWSQButton", "Stream -> WSQ", QRect(136, 144, 120, 33));
  // There is nothing to compress until WSQtoStreamButtonClick has filled stream_pixels_, and that
  // handler is what enables this button.
  stream_to_wsq_button_->setEnabled(false);
  connect_button(stream_to_wsq_button_, &TLumatrelMainForm::StreamToWSQButtonClick);
  connect_button(DebugButton(page, "Type8SignatureButton", "NIST Type-8 signature image", QRect(8, 192, 248, 33)),
                 &TLumatrelMainForm::Type8SignatureButtonClick);
  connect_button(DebugButton(page, "ConverterButton", "Converter", QRect(264, 192, 120, 33)),
                 &TLumatrelMainForm::ConverterButtonClick);
  connect_button(DebugButton(page, "AboutButton", "About", QRect(392, 192, 120, 33)),
                 &TLumatrelMainForm::AboutButtonClick);
  leak_open_button_ = DebugButton(page, "TestMemoryLeakOpenButton", "Test memory leak (open)", QRect(8, 240, 248, 33));
  connect_button(leak_open_button_, &TLumatrelMainForm::TestMemoryLeakOpenButtonClick);
  leak_save_button_ = DebugButton(page, "TestMemoryLeakSaveButton", "Test memory leak (save)", QRect(264, 240, 248, 33));
  connect_button(leak_save_button_, &TLumatrelMainForm::TestMemoryLeakSaveButtonClick);
  leak_cycles_edit_ = new QLineEdit(QStringLiteral("10"), page);
  leak_cycles_edit_->setObjectName(QStringLiteral("TestMemoryLeakEdit"));
  leak_cycles_edit_->setGeometry(8, 288, 80, 23);
  auto* cycles = new QLabel(QStringLiteral("Number of cycles (of image loading/saving)"), page);
  cycles->setObjectName(QStringLiteral("TestMemoryLeakLabel"));
  cycles->move(96, 292);
  auto* zoom = new QCheckBox(QStringLiteral("Show zoom toolbar"), page);
  zoom->setObjectName(QStringLiteral("ZoomToolBarCheckBox"));
  zoom->move(8, 328);
  auto* native = new QCheckBox(QStringLiteral("Use native FileOpen dialog"), page);
  native->setObjectName(QStringLiteral("NativeFileOpenDialogCheckBox"));
  native->move(8, 352);
  native->hide();
  // Set before the tab is added, because the handler below compares the current page with it.
  debug_page_ = page;
  // This connection exists before the page is added. Adding the first page to an empty tab widget
  // makes it current and fires the signal at once, when the image view has not been created; hence
  // the test of output_image_ in the handler.
  connect(page_control_, &QTabWidget::currentChanged, this, [this](int index) {
    // Pages are still being added while the window is built.
    if (output_image_ && page_control_->widget(index) == debug_page_)
      windows::RunGuarded(this, [this] { TabSheetMenuShow(); });
  });
}

void TLumatrelMainForm::TabSheetMenuShow() {
  // Runs when the debug page becomes the current one and sets the two clipboard buttons by the
  // state at that moment. The clipboard may have no data object, so the pointer is tested before
  // it is asked for an image.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  paste_button_->setEnabled(data && data->hasImage());
  // The button is found by its object name and used without a null test, so the name given in
  // CreateDebugPage must stay the same.
  findChild<QPushButton*>(QStringLiteral("CopyButton"))->setEnabled(ShowsImage());
}

// --- Help menu ---------------------------------------------------------------------------

void TLumatrelMainForm::MenuItemHelpContentsClick() {
  windows::Ui().ShowMessage(this, kHelpCaption, KeyHelpText(), windows::DialogKind::Information, windows::Buttons::Ok);
}

void TLumatrelMainForm::MenuCheckForWSQUpdatesClick() {
  // Declared outside the inner block because the block exists to end the wait cursor: its
  // destructor runs before a message box opens, while the result is still needed below.
  windows::UpdateCheckResult result;
  {
    windows::WaitCursor wait;
    result = CheckViewerUpdates(windows::UpdateServerAddress(viewer_ini_path_.toStdString()),
                                help_sources.product_version.toStdString(), help_sources.version_fetcher);
  }
  if (result.kind == windows::UpdateCheckResult::Kind::Cancelled) return;  // the user knows
  const QString message = QString::fromStdString(result.message);
  // Every other outcome that is left has a message but nothing to download, so it gets a plain Ok
  // box. A newer version goes on to the question below, and the download page opens on Ok alone.
  if (result.kind != windows::UpdateCheckResult::Kind::Newer) {
    windows::Ui().ShowMessage(this, kHelpCaption, message, windows::DialogKind::Information, windows::Buttons::Ok);
    return;
  }
  if (windows::Ui().ShowMessage(this, kHelpCaption, message, windows::DialogKind::Information,
                                windows::Buttons::OkCancel) == windows::Answer::Ok)
    windows::Ui().OpenUrl(QString::fromStdString(result.download_url));
}

void TLumatrelMainForm::MenuAboutLumatrelClick() { AboutButtonClick(); }

void TLumatrelMainForm::AboutButtonClick() {
  // The system lines are collected anew at each opening. Clearing first means that old lines do
  // not stay on show if collecting the new ones fails.
  sys_info_memo_->clear();
  sys_info_memo_->setPlainText(SystemInfoLines(viewer_ini_path_, help_sources.system).join(QLatin1Char('\n')));
  const int index = page_control_->indexOf(about_page_);
  // The tab is normally hidden, so it is made visible before it is made current. The index is
  // looked up from the page, which keeps this right if the order of the tabs changes.
  page_control_->setTabVisible(index, true);
  page_control_->setCurrentIndex(index);
}

void TLumatrelMainForm::AboutOkButtonClick() {
  // When the current tab is hidden, the tab widget moves to another visible one by itself, so no
  // page is chosen here.
  page_control_->setTabVisible(page_control_->indexOf(about_page_), false);
}

// --- Diagnostics ---------------------------------------------------------------------------

void TLumatrelMainForm::WSQtoStreamButtonClick() {
  const auto choice = windows::Ui().ChooseOpenFile(this, QStringLiteral("Open"),
                                                   QStringLiteral("FBI Wavelet Scalar Quantization (*.wsq)|*.wsq"), 1);
  // Cancelling leaves the stream from an earlier run, its size and the picture on show as they
  // were.
  if (!choice) return;
  std::vector<uint8_t> bytes;
  // The old stream is dropped before the file is read. A file that cannot be read or decoded
  // therefore leaves no pixels and a size of 0 x 0, and the test of the size further down stands
  // for success.
  stream_pixels_.clear();
  stream_width_ = stream_height_ = 0;
  if (platform::ReadWholeFile(choice->path.toStdString(), bytes) == platform::ReadStatus::Ok) {
    // The decoder hands back resolution and comment through these two; this test has no use for
    // them.
    int ppi = -1;
    std::optional<std::string> comment;
    if (codec::wsq_decode_buffer(bytes, stream_pixels_, stream_width_, stream_height_, ppi, comment) != 1) {
      stream_pixels_.clear();
      stream_width_ = stream_height_ = 0;
    }
  }
  if (stream_width_ > 0 && stream_height_ > 0) {
    QImage image(stream_width_, stream_height_, QImage::Format_Grayscale8);
    // Copied row by row because the stream is packed while QImage pads each row to a multiple of
    // four bytes. At a width of 510, row 2 starts at byte 1020 of the stream but at byte 1024 of
    // the image. The offset is computed in size_t so that a large picture does not overflow int.
    for (int y = 0; y < stream_height_; ++y)
      std::copy_n(stream_pixels_.data() + size_t(y) * size_t(stream_width_), stream_width_, image.scanLine(y));
    // The picture shown is also the one a save writes.
    source_bitmap_ = image;
    save_button_->setEnabled(true);
    output_image_->resize(stream_width_, stream_height_);
    output_image_->SetPicture(source_bitmap_);
    update();
  } else {
    windows::Ui().ShowMessage(this, QString::fromLatin1(kMsgLibraryErrorCaption), QString::fromLatin1(kMsgUnableToLoad),
                              windows::DialogKind::Error, windows::Buttons::Ok);
  }
  windows::Ui().ShowMessage(
      this, kStreamCaption,
      QStringLiteral("WSQ file was loaded into memory stream and decompressed into another memory stream.\nNow please "
                     "press button \"stream -> WSQ\" to compress memory stream and save it to file.\nWSQ compressed byte "
                     "array was converted to HBITMAP for showing on screen."),
      windows::DialogKind::Information, windows::Buttons::Ok);
  stream_to_wsq_button_->setEnabled(true);
}

void TLumatrelMainForm::StreamToWSQButtonClick() {
  const auto choice =
      windows::Ui().ChooseSaveFile(this, QStringLiteral("Save"), QStringLiteral("WSQ Files (*.wsq)|*.wsq"), 1, QString());
  if (!choice) return;
  QString path = choice->path;
  // A name typed without an extension gets one: "print" becomes "print.wsq", while "print.v2"
  // already has a suffix and is kept.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".wsq");
  // Works on a turned copy and leaves stream_pixels_ alone, so saving twice gives the same result
  // and not a picture turned back. An empty copy counts as a failed save.
  const std::vector<uint8_t> turned = HalfTurn(stream_pixels_, stream_width_, stream_height_);
  std::vector<uint8_t> stream;
  // Fixed values, not the WSQ settings: the test is the same every time.
  const bool written = !turned.empty() &&
                       codec::wsq_encode_buffer(turned, stream_width_, stream_height_, 0.75, 500, "Halvory", stream) == 1 &&
                       platform::WriteFileAtomically(path.toStdString(), stream.data(), stream.size());
  // Turning, encoding and writing are joined by &&, so a failed step keeps the later ones from
  // running. All three end in the same report, and the closing message is skipped.
  if (!written) {
    ReportSaveFailure(path);
    return;
  }
  windows::Ui().ShowMessage(
      this, kStreamCaption,
      QStringLiteral("Memory stream was compressed into another memory stream and saved to WSQ file.\nNow please press "
                     "button \"Open\", select the saved file, open it and have a look at the\nresults of memory stream "
                     "processing. The processed image is mirrored/flipped\n(UP<->DOWN and LEFT<->RIGHT)."),
      windows::DialogKind::Information, windows::Buttons::Ok);
}

int TLumatrelMainForm::LeakTestCycles() const {
  bool ok = false;
  // Text that is not a whole number, an empty edit included, makes toInt report failure and the
  // count becomes 1; "10" gives 10.
  const int n = leak_cycles_edit_->text().toInt(&ok);
  return ok ? n : 1;
}

void TLumatrelMainForm::TestMemoryLeakOpenButtonClick() {
  // Both test buttons stay disabled through the dialog and the loop, so neither test can be
  // started from inside the other. They are enabled again after a cancelled dialog too.
  leak_open_button_->setEnabled(false);
  leak_save_button_->setEnabled(false);
  const int n = LeakTestCycles();
  const auto choice =
      windows::Ui().ChooseOpenFile(this, QStringLiteral("Open Image"), QString::fromLatin1(kOpenFilter), open_filter_index_);
  if (choice)
    for (int i = 0; i <= n; ++i) OpenFile(choice->path);
  leak_open_button_->setEnabled(true);
  leak_save_button_->setEnabled(true);
  windows::Ui().ShowMessage(this, kHelpCaption, QStringLiteral("Memory leak test (opening) finished."),
                            windows::DialogKind::Information, windows::Buttons::Ok);
}

void TLumatrelMainForm::TestMemoryLeakSaveButtonClick() {
  leak_open_button_->setEnabled(false);
  leak_save_button_->setEnabled(false);
  const int n = LeakTestCycles();
  // The Save filter's first twelve types.
  const QString filter = QString::fromLatin1(kSaveFilter).section(QLatin1Char('|'), 0, 23);
  const auto choice = windows::Ui().ChooseSaveFile(this, QStringLiteral("Save Image"), filter, 1, QString());
  if (choice)
    for (int i = 0; i <= n; ++i) SaveFile(choice->path, choice->filter_index);
  leak_open_button_->setEnabled(true);
  leak_save_button_->setEnabled(true);
  windows::Ui().ShowMessage(this, kHelpCaption, QStringLiteral("Memory leak test (saving) finished."),
                            windows::DialogKind::Information, windows::Buttons::Ok);
}
