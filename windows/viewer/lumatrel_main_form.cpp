// The viewer window's construction, pages, menus, settings, hand-over and
// life cycle; its events reach the handlers of the other viewer files.
#include "windows/viewer/lumatrel_main_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

#include "platform/ini_file.h"
#include "platform/settings_folder.h"
#include "windows/common/fit_text.h"
#include "windows/common/handler_guard.h"
#include "windows/common/key_filters.h"
#include "windows/common/named_resources.h"
#include "windows/viewer/scaled_image_view.h"
#include "windows/viewer/viewer_texts.h"
#include "windows/viewer/wsq_properties_form.h"

using namespace viewer;

namespace {

// The window's size at start, and the size by which CentreOnScreen first places it.
constexpr int kDesignWidth = 644;
constexpr int kDesignHeight = 629;
// Heights of the zoom panel without and with the zoom settings. In the short form the More button
// takes the rows from 88 to 118, where the label and slider begin in the long form. In the long
// form it moves down beside the zoom edit at 136.
constexpr int kShortPanelHeight = 120;
constexpr int kLongPanelHeight = 168;

// A 16 x 16 glyph for a zoom tool bar button, drawn in code.
QIcon Glyph(char kind) {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  switch (kind) {
    case 'f':  // fit: a frame with corners pointing out
      p.drawRect(3, 3, 10, 10);
      p.drawLine(0, 0, 3, 3);
      p.drawLine(15, 15, 12, 12);
      break;
    case '1':  // original size
      p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("1:1"));
      break;
    // Plus and minus share this drawing: the lens, the handle and the level stroke of a minus. For
    // '+' an upright stroke crosses it at (6, 6), the middle of the lens. A character without a
    // case of its own also ends up as the minus glyph.
    default:  // zoom in / out: a magnifier with + or -
      p.drawEllipse(1, 1, 10, 10);
      p.drawLine(10, 10, 15, 15);
      p.drawLine(4, 6, 8, 6);
      if (kind == '+') p.drawLine(6, 4, 6, 8);
      break;
  }
  return QIcon(QPixmap::fromImage(image));
}

// The parent owns the button; the object name makes it possible to find it with findChild.
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

// The order of the steps matters. Named resources come first because the pages fetch cursors and
// bitmaps by name. Menus and pages come next, since the event filter and ReadSettings use their
// controls without null tests. The tabs are set after the settings because one of them depends on
// debug_mode_, and a file is opened last, into a finished window.
TLumatrelMainForm::TLumatrelMainForm(const QString& command_line_file, QWidget* parent) : QMainWindow(parent) {
  windows::RegisterNamedResources();
  setObjectName(QStringLiteral("LumatrelMainForm"));
  setWindowTitle(QString::fromLatin1(kCaption));
  resize(kDesignWidth, kDesignHeight);
  CreateMenus();
  CreatePages();
  debug_mode_ = false;
  CentreOnScreen();
  // One filter sees the window's events: key preview, resizes, the wheel and
  // the mouse on the image and the zoom tool bar.
  qApp->installEventFilter(this);

  // Zoom value.
  zoom_factor_ = 1.3;
  {
    // Edit and slider each react to a change by updating zoom state, and the slider rewrites the
    // edit. Both are silenced here so that the start value is set once, by hand, in all three
    // places.
    const QSignalBlocker block_edit(zoom_edit_);
    const QSignalBlocker block_track(zoom_track_bar_);
    zoom_edit_->setText(QLocale().toString(1.3));
    // The slider counts tenths above 1, so a factor of 1.3 is position 3. The tiny addition keeps
    // a product that lands just under a whole number from being rounded down to the position
    // below.
    zoom_track_bar_->setValue(int(std::floor((1.3 - 1) * 10 + 1e-9)));
  }

  application_folder_ = QCoreApplication::applicationDirPath() + QLatin1Char('/');
  // If the folder is unknown or cannot be made, viewer_ini_path_ stays empty, and WriteSettings
  // then does nothing.
  viewer_settings_folder_ = QString::fromStdString(platform::SettingsFolderFor(kSettingsProgram));
  if (!viewer_settings_folder_.isEmpty() && platform::EnsureFolder(viewer_settings_folder_.toStdString()))
    viewer_ini_path_ = viewer_settings_folder_ + QString::fromLatin1(kSettingsFile);
  ReadSettings();
  FillAboutMemo();
  wsq_properties_form_ = new TWSQpropertiesForm(this);

  // Starts at 1, so row 0 of the input table is left out and entry k of the list comes from row k
  // + 1. The output list below takes its table from row 0, so there list and table positions
  // agree.
  for (size_t i = 1; i < kInputFormats.size(); ++i) input_extensions_ << QString::fromLatin1(kInputFormats[i].extension);
  for (const FormatRow& row : kOutputFormats) output_extensions_ << QString::fromLatin1(row.extension);

  // Only the image page's tab shows; the debug page's in debug mode.
  for (int i = 0; i < page_control_->count(); ++i) page_control_->setTabVisible(i, false);
  page_control_->setTabVisible(page_control_->indexOf(image_page_), true);
  // Index 0 is the debug page because CreatePages adds it first.
  page_control_->setTabVisible(0, debug_mode_);
  page_control_->setCurrentWidget(image_page_);

  // A program started on an image opens it now, while the window is hidden;
  // a transaction file is the main window's alone.
  if (!command_line_file.isEmpty()) {
    // The suffix is compared in lower case, so "scan.TIF" is looked up as "tif". An entry of the
    // list may hold several extensions separated by semicolons and is split for that reason; a
    // plain substring search would also accept parts of an extension. A file with another suffix
    // is passed over without a message.
    const QString suffix = QFileInfo(command_line_file).suffix().toLower();
    bool image = false;
    for (const QString& extensions : input_extensions_)
      if (extensions.split(QLatin1Char(';')).contains(suffix)) image = true;
    if (image) windows::RunGuarded(this, [&] { OpenFile(command_line_file); });
  }
}

// The filter goes first, while the controls still exist. The base class deletes them later, and
// events sent during that would otherwise reach eventFilter, which follows pointers such as
// scroll_box_ for nearly every event in the program.
TLumatrelMainForm::~TLumatrelMainForm() { qApp->removeEventFilter(this); }

void TLumatrelMainForm::CreateMenus() {
#ifdef Q_OS_MACOS
  menuBar()->addMenu(QString(QChar(0xF8FF)));
#endif
  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("MenuFile"));
  QAction* open = file->addAction(QStringLiteral("Open Image"), this, [this] { OpenButtonClick(); });
  open->setObjectName(QStringLiteral("MenuOpenImage"));
  open->setShortcut(QKeySequence::Open);
  // The shortcut reaches Save also while no image is shown: nothing to save then.
  menu_save_image_ = file->addAction(QStringLiteral("Save Image"), this, [this] {
    if (ShowsImage()) SaveButtonClick();
  });
  menu_save_image_->setObjectName(QStringLiteral("MenuSaveImage"));
  menu_save_image_->setShortcut(QKeySequence::Save);
  QAction* quit = file->addAction(QStringLiteral("Quit"), this, [this] { close(); });
  quit->setObjectName(QStringLiteral("MenuExit"));
  quit->setShortcut(QKeySequence::Quit);
  // Save, like Copy and Paste in the Edit menu, gets its enabled state just before the menu opens.
  connect(file, &QMenu::aboutToShow, this, [this] { MenuFileClick(); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
  edit->setObjectName(QStringLiteral("MenuEdit"));
  menu_copy_ = edit->addAction(QStringLiteral("Copy"), this, [this] { CopyButtonClick(); });
  menu_copy_->setObjectName(QStringLiteral("MenuCopy"));
  menu_copy_->setShortcut(QKeySequence::Copy);
  menu_paste_ = edit->addAction(QStringLiteral("Paste"), this, [this] { PasteButtonClick(); });
  menu_paste_->setObjectName(QStringLiteral("MenuPaste"));
  menu_paste_->setShortcut(QKeySequence::Paste);
  connect(edit, &QMenu::aboutToShow, this, [this] { MenuEditClick(); });

  QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
  view->setObjectName(QStringLiteral("MenuView"));
  menu_zoom_toolbar_ = view->addAction(QStringLiteral("Show zoom toolbar"));
  menu_zoom_toolbar_->setObjectName(QStringLiteral("MenuZoomToolbar"));
  menu_zoom_toolbar_->setCheckable(true);
  // Bound to triggered, which fires when the user picks the item but not when code calls
  // setChecked. ReadSettings therefore has to set the panel's visibility itself.
  connect(menu_zoom_toolbar_, &QAction::triggered, this, [this] { MenuZoomToolbarClick(); });
  QAction* zoom_in = view->addAction(QStringLiteral("Zoom in"), this, [this] { ZoomInSpeedButtonClick(); });
  zoom_in->setObjectName(QStringLiteral("MenuZoomIn"));
  zoom_in->setShortcut(QKeySequence::ZoomIn);
  QAction* zoom_out = view->addAction(QStringLiteral("Zoom out"), this, [this] { ZoomOutSpeedButtonClick(); });
  zoom_out->setObjectName(QStringLiteral("MenuZoomOut"));
  zoom_out->setShortcut(QKeySequence::ZoomOut);

  QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
  tools->setObjectName(QStringLiteral("MenuTools"));
  // Makes a slot that calls a member function through RunGuarded. The returned lambda holds its
  // own copy of the handler pointer, because it lives on in the menu action after this function
  // has ended.
  const auto guarded = [this](void (TLumatrelMainForm::*handler)()) {
    return [this, handler] { windows::RunGuarded(this, [&] { (this->*handler)(); }); };
  };
  tools->addAction(QStringLiteral("File format converter"), this, guarded(&TLumatrelMainForm::MenuFileConverterClick))
      ->setObjectName(QStringLiteral("MenuFileConverter"));
  tools->addAction(QStringLiteral("NIST Type-8 signature image converter"), this,
                   guarded(&TLumatrelMainForm::MenuNISTType8DataConverterClick))
      ->setObjectName(QStringLiteral("MenuNISTType8DataConverter"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("MenuHelp"));
  help->addAction(QStringLiteral("Help contents"), this, guarded(&TLumatrelMainForm::MenuItemHelpContentsClick))
      ->setObjectName(QStringLiteral("MenuItemHelpContents"));
  help->addAction(QStringLiteral("Check for updates"), this, guarded(&TLumatrelMainForm::MenuCheckForWSQUpdatesClick))
      ->setObjectName(QStringLiteral("MenuCheckForWSQUpdates"));
  help->addAction(QStringLiteral("About Lumatrel"), this, guarded(&TLumatrelMainForm::MenuAboutLumatrelClick))
      ->setObjectName(QStringLiteral("MenuAboutLumatrel"));
}

void TLumatrelMainForm::CreatePages() {
  // The order of the calls below is the order of the tabs. The debug page must stay first, as the
  // constructor addresses it as tab 0; the image and About pages are found through their pointers.
  // Each page is made without a parent and is owned by the tab widget once it is added.
  page_control_ = new QTabWidget(this);
  page_control_->setObjectName(QStringLiteral("LumatrelPageControl"));
  setCentralWidget(page_control_);
  CreateDebugPage();
  auto* wsq = new QWidget;
  wsq->setObjectName(QStringLiteral("TabSheetWSQproperties"));
  page_control_->addTab(wsq, QStringLiteral("WSQ properties"));
  CreateImagePage();
  CreateConverterPage();
  auto* browser = new QWidget;
  browser->setObjectName(QStringLiteral("TabSheetFileBrowser"));
  page_control_->addTab(browser, QStringLiteral("File Browser"));
  CreateType8Page();
  CreateAboutPage();
}

void TLumatrelMainForm::CreateDebugPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetMenu"));
  auto* url = new QLineEdit(page);
  url->setObjectName(QStringLiteral("DownloadURLEdit"));
  url->setGeometry(8, 8, 600, 23);
  QPushButton* open = Button(page, "OpenButton", QStringLiteral("Open"));
  open->setGeometry(8, 48, 120, 33);
  connect(open, &QPushButton::clicked, this, [this] { OpenButtonClick(); });
  save_button_ = Button(page, "SaveButton", QStringLiteral("Save"));
  save_button_->setGeometry(136, 48, 120, 33);
  // No picture has been loaded yet; loading one turns the button on.
  save_button_->setEnabled(false);
  connect(save_button_, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  QPushButton* copy = Button(page, "CopyButton", QStringLiteral("Copy image to clipboard"));
  copy->setGeometry(8, 96, 248, 33);
  connect(copy, &QPushButton::clicked, this, [this] { CopyButtonClick(); });
  paste_button_ = Button(page, "PasteButton", QStringLiteral("Paste image from clipboard"));
  paste_button_->setGeometry(264, 96, 248, 33);
  connect(paste_button_, &QPushButton::clicked, this, [this] { PasteButtonClick(); });
  // Called before the tab is added, so the page-change handler it connects already sees this page
  // being added.
  CreateDiagnosticControls(page);
  page_control_->addTab(page, QStringLiteral("Menu"));
}

void TLumatrelMainForm::CreateImagePage() {
  image_page_ = new QWidget;
  image_page_->setObjectName(QStringLiteral("TabSheetImage"));

  scroll_box_ = new QScrollArea(image_page_);
  scroll_box_->setObjectName(QStringLiteral("ProcessedImageScrollBox"));
  // The scroll area leaves the canvas at the size the code gives it and does not stretch it to the
  // view.
  scroll_box_->setWidgetResizable(false);
  canvas_ = new QWidget;
  canvas_->setObjectName(QStringLiteral("ProcessedImageCanvas"));
  scroll_box_->setWidget(canvas_);
  output_image_ = new ScaledImageView(canvas_);
  output_image_->setObjectName(QStringLiteral("OutputImage"));
  output_image_->resize(0, 0);
  output_image_->setCursor(windows::NamedCursor(QStringLiteral("HAND_GRABBER")));

  status_bar_ = new QStatusBar(image_page_);
  status_bar_->setObjectName(QStringLiteral("BottomStatusBar"));
  status_bar_->setSizeGripEnabled(false);

  CreateZoomPanel(image_page_);
  page_control_->addTab(image_page_, QStringLiteral("Image"));
  // Called directly because the event filter, which does this at each later resize of the page, is
  // not installed until all pages exist.
  LayoutImagePage();
}

void TLumatrelMainForm::CreateZoomPanel(QWidget* page) {
  zoom_panel_ = new QFrame(page);
  zoom_panel_->setObjectName(QStringLiteral("ZoomPanel"));
  zoom_panel_->setGeometry(368, 264, 160, kShortPanelHeight);
  zoom_panel_->setAutoFillBackground(false);
  zoom_panel_->setCursor(windows::NamedCursor(QStringLiteral("HAND_GRABBER")));

  QPushButton* previous = Button(zoom_panel_, "PreviousImageButton", QStringLiteral("<<"));
  previous->setGeometry(0, 0, 65, 33);
  previous->setToolTip(QStringLiteral("Previous image"));
  connect(previous, &QPushButton::clicked, this, [this] { PreviousImageButtonClick(); });
  QPushButton* next = Button(zoom_panel_, "NextImageButton", QStringLiteral(">>"));
  next->setGeometry(80, 0, 65, 33);
  next->setToolTip(QStringLiteral("Next image"));
  connect(next, &QPushButton::clicked, this, [this] { NextImageButtonClick(); });

  // One row for each tool button: object name, hint, glyph code for Glyph, left edge in the panel,
  // and the member function to call.
  struct Speed {
    const char* name;
    const char* hint;
    char glyph;
    int left;
    void (TLumatrelMainForm::*handler)();
  };
  const Speed speeds[] = {
      {"FitViewSpeedButton", "Fit view", 'f', 0, &TLumatrelMainForm::FitViewSpeedButtonClick},
      {"ZoomInSpeedButton", "Zoom in", '+', 42, &TLumatrelMainForm::ZoomInSpeedButtonClick},
      {"ZoomOutSpeedButton", "Zoom out", '-', 80, &TLumatrelMainForm::ZoomOutSpeedButtonClick},
      {"OriginalSizeSpeedButton", "Original size", '1', 120, &TLumatrelMainForm::OriginalSizeSpeedButtonClick},
  };
  for (const Speed& s : speeds) {
    auto* b = new QToolButton(zoom_panel_);
    b->setObjectName(QString::fromLatin1(s.name));
    b->setToolTip(QString::fromLatin1(s.hint));
    b->setIcon(Glyph(s.glyph));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setGeometry(s.left, 48, 32, 32);
    // Copied out of the loop's row, because the table is gone when the button is clicked.
    const auto handler = s.handler;
    connect(b, &QToolButton::clicked, this, [this, handler] { windows::RunGuarded(this, [&] { (this->*handler)(); }); });
  }

  zoom_label_ = new QLabel(QStringLiteral("Zoom scale"), zoom_panel_);
  zoom_label_->setObjectName(QStringLiteral("ZoomLabel"));
  zoom_label_->move(2, 88);
  zoom_track_bar_ = new QSlider(Qt::Horizontal, zoom_panel_);
  zoom_track_bar_->setObjectName(QStringLiteral("ZoomTrackBar"));
  // Ten positions stand for the factors 1.1 to 2.0. Range and value are set before the signal is
  // connected, since its handler writes to zoom_edit_, which is created further down.
  zoom_track_bar_->setRange(1, 10);
  zoom_track_bar_->setValue(1);
  zoom_track_bar_->setGeometry(8, 104, 137, 34);
  connect(zoom_track_bar_, &QSlider::valueChanged, this, [this](int position) {
    // Position p gives the factor 1 + p / 10.
    const QSignalBlocker block(zoom_edit_);
    // Blocked so that the new text does not run ZoomEditChange, as if the user had typed it.
    // Position 3 shows 1.3 with the decimal sign of the user's locale.
    zoom_edit_->setText(QLocale().toString(position / 10.0 + 1, 'g', QLocale::FloatingPointShortest));
    // Read back from the text, so the factor in force is the one the edit shows.
    zoom_factor_ = QLocale().toDouble(zoom_edit_->text());
  });
  zoom_edit_ = new QLineEdit(zoom_panel_);
  zoom_edit_->setObjectName(QStringLiteral("ZoomEdit"));
  zoom_edit_->setGeometry(8, 136, 56, 23);
  connect(zoom_edit_, &QLineEdit::textChanged, this, [this] { windows::RunGuarded(this, [&] { ZoomEditChange(); }); });
  more_less_button_ = Button(zoom_panel_, "MoreLessCornerButton", QStringLiteral("More"));
  connect(more_less_button_, &QPushButton::clicked, this, [this] { MoreLessCornerButtonClick(); });

  // Short form at start.
  panel_long_form_ = true;
  MoreLessCornerButtonClick();
}

void TLumatrelMainForm::LayoutImagePage() {
  const int w = image_page_->width();
  const int h = image_page_->height();
  const int status_height = windows::StatusLineHeight(*status_bar_);
  // The picture area takes what the status line leaves. While the page is lower than the status
  // line the difference is negative, and the lower bound of 0 keeps height and position valid.
  scroll_box_->setGeometry(0, 0, w, std::max(0, h - status_height));
  status_bar_->setGeometry(0, std::max(0, h - status_height), w, status_height);
  // The zoom panel is a sibling of the scroll area and lies over it, so it has to stay on top to
  // be seen and clicked.
  zoom_panel_->raise();
}

// --- Settings --------------------------------------------------------------------------

void TLumatrelMainForm::ReadSettings() {
  platform::IniFile ini(viewer_ini_path_.toStdString());
  // Each value has a default that applies when the file has no such key: false for the switches,
  // empty for the directories. The defaults must match those in WriteSettings, which compares
  // against them.
  menu_zoom_toolbar_->setChecked(ini.ReadBool("Show", "show_zoom_toolbar", false));
  zoom_panel_->setVisible(menu_zoom_toolbar_->isChecked());
  include_subdirectories_->setChecked(ini.ReadBool("Converter", "include_subdirectories", false));
  input_directory_edit_->setText(QString::fromStdString(ini.ReadString("Converter", "input_directory", "")));
  output_directory_edit_->setText(QString::fromStdString(ini.ReadString("Converter", "output_directory", "")));
  // Read here but not written by WriteSettings, so debug mode is switched on by editing the
  // settings file.
  debug_mode_ = ini.ReadBool("Converter", "debug_Lumatrel", false);
}

void TLumatrelMainForm::WriteSettings() {
  if (viewer_ini_path_.isEmpty()) return;
  platform::IniFile ini(viewer_ini_path_.toStdString());
  // Only values that differ from what the file says (or its defaults) are written.
  const auto write_bool = [&](const char* section, const char* key, bool value) {
    // An unticked box whose key is missing equals the default false and adds no line to the file.
    // A stored true that has been unticked differs, and false is written.
    if (ini.ReadBool(section, key, false) != value) ini.WriteBool(section, key, value);
  };
  const auto write_text = [&](const char* section, const char* key, const QString& value) {
    const std::string text = value.toStdString();
    if (ini.ReadString(section, key, "") != text) ini.WriteString(section, key, text);
  };
  write_bool("Show", "show_zoom_toolbar", menu_zoom_toolbar_->isChecked());
  write_bool("Converter", "include_subdirectories", include_subdirectories_->isChecked());
  write_text("Converter", "input_directory", input_directory_edit_->text());
  write_text("Converter", "output_directory", output_directory_edit_->text());
  // The result is dropped on purpose: a failed save is not reported while the window closes.
  static_cast<void>(ini.Save());
}

// --- Life cycle ------------------------------------------------------------------------

void TLumatrelMainForm::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  // Half of the space left over on each side. On a 1920 x 1080 screen the starting size of 644 x
  // 629 goes to (638, 225).
  move((area.width() - width()) / 2, (area.height() - height()) / 2);
}

void TLumatrelMainForm::showEvent(QShowEvent* event) {
  // Runs at each showing, so a window that was moved and closed comes back in the middle of the
  // screen.
  CentreOnScreen();
  QMainWindow::showEvent(event);
}

void TLumatrelMainForm::closeEvent(QCloseEvent* event) {
  // Closing only hides the window; the changed settings are written each time.
  windows::RunGuarded(this, [&] { WriteSettings(); });
  event->accept();
}

void TLumatrelMainForm::ShowHandedOverImage(const QImage& bitmap, const QString& status_text) {
  // The old picture is taken away first, so it is not painted at the new one's size between the
  // resize and the second SetPicture.
  output_image_->SetPicture(QImage());
  // A copy in effect: the viewer never draws into its image, and QImage
  // copies on the first write.
  source_bitmap_ = bitmap;
  image_width_ = source_bitmap_.width();
  image_height_ = source_bitmap_.height();
  // Width over height, so 800 x 600 gives about 1.33. An empty image has height 0 and gets 1.0 in
  // place of a division by zero.
  aspect_ratio_ = image_height_ != 0 ? double(image_width_) / image_height_ : 1.0;
  output_image_->resize(image_width_, image_height_);
  output_image_->SetPicture(source_bitmap_);
  SetStatusText(status_text);
  // Shown first, so the fit measures the view as laid out on the screen.
  show();
  FitViewSpeedButtonClick();
  raise();
}

QString TLumatrelMainForm::StatusText() const { return status_bar_->currentMessage(); }

void TLumatrelMainForm::SetStatusText(const QString& text) {
  status_bar_->showMessage(text);
  // One line shows what the width allows (a WSQ file's comment runs long);
  // the whole text is there on hovering.
  status_bar_->setToolTip(text);
}

// The view itself is asked, so menus, the save shortcut and the debug page share one answer to
// whether there is a picture.
bool TLumatrelMainForm::ShowsImage() const { return output_image_->HasPicture(); }

void TLumatrelMainForm::MenuFileClick() { menu_save_image_->setEnabled(ShowsImage()); }

void TLumatrelMainForm::MenuEditClick() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  menu_paste_->setEnabled(data && data->hasImage());
  menu_copy_->setEnabled(ShowsImage());
}

// A checkable action has already changed its tick when it reports being triggered, so the tick is
// the wanted state.
void TLumatrelMainForm::MenuZoomToolbarClick() { zoom_panel_->setVisible(menu_zoom_toolbar_->isChecked()); }

void TLumatrelMainForm::MoreLessCornerButtonClick() {
  // Turns the form over and then sets everything from the new value. CreateZoomPanel uses this
  // too: it sets the flag to true and calls here, which yields the short form.
  panel_long_form_ = !panel_long_form_;
  zoom_label_->setVisible(panel_long_form_);
  zoom_edit_->setVisible(panel_long_form_);
  zoom_track_bar_->setVisible(panel_long_form_);
  more_less_button_->setText(panel_long_form_ ? QStringLiteral("Less") : QStringLiteral("More"));
  more_less_button_->setToolTip(panel_long_form_ ? QStringLiteral("Close zoom settings")
                                                 : QStringLiteral("Open zoom settings"));
  more_less_button_->setIcon(QIcon(QPixmap::fromImage(windows::NamedBitmap(
      panel_long_form_ ? QStringLiteral("MORE_SETTINGS_ARROW_UP") : QStringLiteral("MORE_SETTINGS_ARROW_DOWN")))));
  // Must come before the button is placed, because its position is worked out from the new height:
  // 120 - 32 puts it at 88, 168 - 32 at 136. With a width of 160 its left edge is at 80 in both
  // forms.
  zoom_panel_->resize(zoom_panel_->width(), panel_long_form_ ? kLongPanelHeight : kShortPanelHeight);
  // Anchored to the panel's right and bottom edges.
  more_less_button_->setGeometry(zoom_panel_->width() - 80, zoom_panel_->height() - 32, 75, 30);
  // The panel takes the focus, so it stays neither on the button just pressed nor on a zoom edit
  // that is now hidden.
  zoom_panel_->setFocus();
}

// --- Events ----------------------------------------------------------------------------

bool TLumatrelMainForm::eventFilter(QObject* watched, QEvent* event) {
  // Installed on the application, so it sees events for every object in it and each branch first
  // checks which object is meant. Returning true swallows the event; returning false lets the
  // control handle it as well, which is how most branches here watch without taking over.
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress) {
    // Keys reach the window's handler at the control that has the focus,
    // before that control sees them, and at the window itself when no
    // control took them (a key the handler acted on goes no further).
    auto* widget = qobject_cast<QWidget*>(watched);
    // An unhandled key travels up through the parents, and the filter is asked at each of them.
    // This test leaves out the ones in between, so the window's handler does not act on one key
    // press at every level.
    const bool here = watched == this || watched == QApplication::focusWidget();
    // A focused edit takes its own keys before the window's browsing.
    const bool edit_key = qobject_cast<QLineEdit*>(watched) && windows::LineEditKey(*static_cast<QKeyEvent*>(event));
    if (key_preview_ && widget && widget->window() == this && here && !edit_key) {
      auto* key = static_cast<QKeyEvent*>(event);
      bool handled = false;
      windows::RunGuarded(this, [&] { handled = FormKeyDown(key->key()); });
      if (handled) return true;
    }
    // The zoom edit's own key filter.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == zoom_edit_ && windows::TypesACharacter(*static_cast<QKeyEvent*>(event)) &&
        !ZoomEditKeyAccepted(key, zoom_edit_->text()))
      return true;
    // Enter confirms the zoom value, which is in force as typed; it goes no further.
    if (watched == zoom_edit_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) return true;
    // The same kind of test for the edits of the Type-8 page; a refused key is swallowed.
    if (!Type8EditKeyAccepted(watched, event)) return true;
    return QMainWindow::eventFilter(watched, event);
  }
  if (watched == zoom_edit_ && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
    // Entering remembers the value; leaving an empty edit brings it back.
    bool ok = false;
    if (type == QEvent::FocusIn && !zoom_edit_->text().isEmpty()) {
      // Text that does not parse leaves the remembered value unchanged. For example, entering at
      // 1.5, clearing the edit and leaving it puts 1.5 back; that setText is not blocked, so
      // ZoomEditChange runs for it.
      const double value = QLocale().toDouble(zoom_edit_->text(), &ok);
      if (ok) zoom_edit_value_ = value;
    } else if (type == QEvent::FocusOut && zoom_edit_->text().isEmpty()) {
      zoom_edit_->setText(QLocale().toString(zoom_edit_value_, 'g', QLocale::FloatingPointShortest));
    }
    return false;
  }
  if (watched == image_page_ && type == QEvent::Resize) {
    // By the time a resize event arrives the page already has its new size, so the layout can read
    // it. The scroll area and status line are fitted first, so the step after it works with the
    // new view area.
    LayoutImagePage();
    windows::RunGuarded(this, [&] { RestoreOriginalSize(); });
    return false;
  }
  if (watched == scroll_box_->viewport() && type == QEvent::Wheel) {
    if (page_control_->currentWidget() != image_page_) return false;
    const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
    // A turn towards the user gives a negative value, for example -120, and steps as the Right key
    // does; the other way steps as Left.
    if (dy != 0) windows::RunGuarded(this, [&] { BrowseStep(dy < 0 ? Qt::Key_Right : Qt::Key_Left); });
    // Swallowed even with no vertical movement, so the wheel browses pictures and does not scroll
    // the view.
    return true;
  }
  const bool mouse_event =
      type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
  if (watched == output_image_ && mouse_event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
      // Keeps the distance from the image's position to the pointer. Pressed at (500, 400) with
      // the image at (-20, 10), it is (520, 390); moving to (530, 410) then places the image at
      // (10, 20). Screen coordinates are used because the image moves under the pointer, which
      // would shift its own coordinates during the drag.
      image_drag_offset_ = mouse->globalPosition().toPoint() - image_pos_;
      output_image_->setCursor(windows::NamedCursor(QStringLiteral("HAND_GRABBER_FIST")));
    } else if (type == QEvent::MouseMove) {
      // Compared for equality, so a second button or a modifier key held down stops the drag from
      // moving the image.
      image_drag_ = mouse->buttons() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier;
      if (image_drag_) PlaceImage(mouse->globalPosition().toPoint().x() - image_drag_offset_.x(),
                                  mouse->globalPosition().toPoint().y() - image_drag_offset_.y());
    } else if (type == QEvent::MouseButtonRelease) {
      output_image_->setCursor(windows::NamedCursor(QStringLiteral("HAND_GRABBER")));
    }
    return false;
  }
  if ((watched == zoom_panel_ || watched == zoom_label_) && mouse_event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress && watched == zoom_panel_) {
      zoom_panel_->setCursor(windows::NamedCursor(QStringLiteral("HAND_GRABBER_FIST")));
      // Kept in the panel's own coordinates. Each move shifts the panel by the pointer's distance
      // from this point, which brings the point back under the pointer, so it needs no update on
      // the way. From (368, 264), a press at (10, 10) and a move to (15, 12) give (373, 266).
      panel_drag_start_ = mouse->position().toPoint();
      panel_drag_ = true;
    } else if (type == QEvent::MouseMove && panel_drag_) {
      auto* control = static_cast<QWidget*>(watched);
      const QPoint p = mouse->position().toPoint();
      control->move(p.x() - panel_drag_start_.x() + control->x(), p.y() - panel_drag_start_.y() + control->y());
    } else if (type == QEvent::MouseButtonRelease && panel_drag_) {
      zoom_panel_->setCursor(windows::NamedCursor(QStringLiteral("HAND_GRABBER")));
      // Ends the drag. Without it, later mouse moves delivered to the panel would go on shifting
      // it.
      panel_drag_ = false;
    }
    return false;
  }
  return QMainWindow::eventFilter(watched, event);
}
