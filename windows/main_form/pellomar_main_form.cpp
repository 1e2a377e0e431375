// The main window's construction, start-up, life cycle, settings and layout.
#include "windows/common/named_resources.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/field_dialog/insert_text_into_nist_file_form.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "display/decode_pool.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/catalogues/type1_catalogue.h"
#include "windows/batch_export/nist_batch_extractor_form.h"
#include "windows/common/field_table_model.h"
#include "windows/main_form/main_form_texts.h"
#include "windows/main_form/main_settings.h"
#include "windows/common/handler_guard.h"
#include "windows/common/key_filters.h"
#include "windows/common/ui_services.h"
#include "windows/viewer/lumatrel_main_form.h"

namespace {

// Builds the main window with one page per record type plus an About page, and runs its start-up,
// settings, close and layout. The constructor creates dialogs, actions and pages first, because
// reading settings and resetting touch those widgets. page_control_ owns the pages and their
// visibility, while page_tabs_ is the bar the user clicks; two signal handlers and
// SetPageTabVisible keep them in step. busy_, batch_running_ and the window's modified flag meet
// in updateActions, which must run after a change to one of them. Page changes and resizes end in
// FormResize, which lays out the current page only.
TMainNISTForm* g_instance = nullptr;

// Indexed by the slot from nist::TypeSlot, not by the type number: Type 14 is entry 13 and Type 98
// is entry 22. A new type has to go in at the same position as in the nist tables.
constexpr const char* kTabCaptions[nist::kTypeCount] = {
    "1 Transaction information record",
    "2 User-defined descriptive text record",
    "3 Fingerprint image data (low-resolution grayscale)",
    "4 Fingerprint image data (high-resolution grayscale)",
    "5 Fingerprint image data (low-resolution binary)",
    "6 Fingerprint image data (high-resolution binary)",
    "7 User-defined image record",
    "8 Signature image record",
    "9 Minutiae data record",
    "10 Photographic body part imagery (including face and SMT) record",
    "11 Forensic and investigatory voice record",
    "12 Forensic dental and oral record",
    "13 Friction-ridge latent image record",
    "14 Fingerprint image record",
    "15 Palm print image record",
    "16 User-defined testing image record",
    "17 Iris image record",
    "18 DNA record",
    "19 Plantar image record",
    "20 Source representation record",
    "21 Associated context record",
    "22 Non-photographic imagery data record",
    "98 Information assurance record",
    "99 CBEFF biometric data record",
};

// The About tab is added after the record pages, so its index equals their count. Page indexes
// below it are record slots.
constexpr int kAboutIndex = nist::kTypeCount;
// The list's design width in the right column; FormResize uses it as the upper limit when the
// window is narrower.
constexpr int kListWidth = 375;

// Builds widget object names, so TypeName("Type", 14, "ListBox") gives "Type14ListBox".
QString TypeName(const char* prefix, int type, const char* suffix) {
  return QString::fromLatin1(prefix) + QString::number(type) + QString::fromLatin1(suffix);
}

}  // namespace

TMainNISTForm* TMainNISTForm::Instance() { return g_instance; }

TMainNISTForm::TMainNISTForm(const QString& command_line_file, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainNISTForm"));
  g_instance = this;
  windows::InstallErrorSink();

  // Created hidden at start; the Tools menu shows it.
  batch_form_ = new TNISTbatchExtractorForm(this);
  // batch_running_ is stored before updateActions reads it. When a run ends, either the postponed
  // close goes on, or a batch window that outlived this one is closed; both are queued so that the
  // signal's sender is not closed inside its own call.
  connect(batch_form_, &TNISTbatchExtractorForm::RunningChanged, this, [this](bool running) {
    batch_running_ = running;
    updateActions();
    if (running) return;
    // A close that waited for the run goes on once its handlers have returned.
    if (close_after_batch_run_)
      QMetaObject::invokeMethod(this, [this] {
        // The flag must be cleared before close(), since closeEvent ignores each request while it
        // is set. The window is enabled again because closeEvent disabled it, and the question
        // about unsaved changes may still come.
        close_after_batch_run_ = false;
        setEnabled(true);
        close();
      }, Qt::QueuedConnection);
    else if (batch_form_->parent() != this && isHidden())
      QMetaObject::invokeMethod(batch_form_, [this] { batch_form_->close(); }, Qt::QueuedConnection);
  });
  CreateRecordDialogs();
  CreateActions();
  CreatePages();
  ConnectPageImageClicks();
  // The menu bar's height is added so that it does not eat into the design height. showEvent
  // corrects what the platform's frame still takes.
  resize(792, 686 + menuBar()->sizeHint().height());

  // Scroll bar width plus 5 pixels, so a 16-pixel bar gives 21. The field dialog and LayoutPage
  // share the value.
  grid_right_margin_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 5;
  field_dialog_ = new TInsertTextIntoINistForm(this);
  field_dialog_->SetGridRightMargin(grid_right_margin_);
  // The dialog reaches the record data through these three callbacks: set a field, read a field,
  // and set changed subfields. The setters go through the main window, so its pages can follow an
  // edit.
  field_dialog_->SetServices({[this](int type, int idc, int field, const std::string& mnemonic,
                                     const std::string& value) {
                                return SetRecordFieldAndRefresh(type, idc, field, mnemonic, value);
                              },
                              [this](int type, int idc, int field) {
                                // CurrentFieldText takes no arguments, so the wanted field has to
                                // be loaded first.
                                LoadCurrentFieldText(type, idc, field, "");
                                return CurrentFieldText();
                              },
                              [this](int type, int idc, int field, std::span<const nist::ChangedSubfield> subfields) {
                                return SetRecordSubfieldsAndRefresh(type, idc, field, subfields);
                              }});
  windows::RegisterNamedResources();
  page_layout_.image_box_width = 258;
  page_layout_.image_box_height = 258;

  // Comes before ReadSettings and ResetMainWindow, which both work on the shared store. The
  // destructor pairs it with FreeLibraryState.
  nist::InitLibraryState();
  help_sources.product_version = QStringLiteral(PELLOMAR_VERSION);
  help_sources.version_fetcher = windows::NetworkVersionFetcher();
  FillAboutMemo();

  base_caption_ = windows::kViewerTitle;
  UpdateWindowCaption();

  ReadSettings();
  // The stored modes are read and checked but never take effect.
  for (Page& p : pages_) p.hands_view_mode = 2;

  // Hiding the pages here also makes SetPageTabVisible fill page_tabs_, to which CreatePages adds
  // no tabs itself. Page 0 is not touched by the reset, so it is shown and selected separately.
  ResetMainWindow();
  SetPageTabVisible(0, true);
  page_control_->setCurrentIndex(0);

  open_timer_ = new QTimer(this);
  open_timer_->setObjectName(QStringLiteral("DelayedOpenFileTimer"));
  open_timer_->setSingleShot(true);
  connect(open_timer_, &QTimer::timeout, this, [this] { Guarded([this] { DelayedOpenFileTimerTimer(); }); });

  if (!command_line_file.isEmpty()) {
    open_dialog_file_name_ = command_line_file;
    // The file is opened one second later from the event loop, so the constructor has returned and
    // the window can appear before the work starts.
    open_timer_->start(1000);
  } else {
    nist::StartNewTransaction(nist::Encoding::kTraditional);
    ShowTransactionPages();
  }
  updateActions();
  // The viewer comes right after the main window, hidden until a hand-over.
  viewer_ = std::make_unique<TLumatrelMainForm>(command_line_file);
  // The image decoding threads start with the window, not in the first open.
  display::DecodePool::Shared();
}

// While batch_form_ is still a child, Qt deletes it together with this window. It is deleted by
// hand only once it has another parent or none; doing both would free it twice.
TMainNISTForm::~TMainNISTForm() {
  if (batch_form_ && batch_form_->parent() != this) delete batch_form_;  // it stood alone
  // Reset by hand because a member is otherwise destroyed after this body, when the library state
  // has already been freed.
  viewer_.reset();
  nist::FreeLibraryState();
  windows::RemoveErrorSink();
  // Cleared only if it still points here, so the end of an older window does not wipe a newer
  // one's pointer.
  if (g_instance == this) g_instance = nullptr;
}

void TMainNISTForm::CreateActions() {
  // The menu and its entry in the menu bar get separate object names: "MenuFileNIST" for the menu
  // and "MenuFileNISTItem" for its action.
  auto add_menu = [this](const char* name, const QString& title) {
    QMenu* menu = menuBar()->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
    return menu;
  };
  auto add_action = [this](QMenu* menu, const char* name, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };

  QMenu* file = add_menu("MenuFileNIST", tr("&File"));
  QAction* new_traditional = add_action(file, "MenuNewTraditionalEncoding", QStringLiteral("New traditional format file"));
  new_traditional->setShortcut(QKeySequence::New);
  connect(new_traditional, &QAction::triggered, this, [this] { Guarded([this] { MenuNewTraditionalEncodingClick(); }); });
  connect(add_action(file, "MenuNewXMLencoding", QStringLiteral("New NIEM-conformant XML file")), &QAction::triggered,
          this, [this] { Guarded([this] { MenuNewXMLencodingClick(); }); });
  // Kept as a member because updateActions turns Open off during a batch run.
  QAction* open = open_action_ = add_action(file, "FileOpen1", QStringLiteral("&Open ..."));
  open->setShortcut(QKeySequence::Open);
  open->setStatusTip(QStringLiteral("Opens an existing file"));
  connect(open, &QAction::triggered, this, [this] { Guarded([this] { FileOpen1Execute(); }); });
  save_action_ = add_action(file, "MenuSaveNIST", QStringLiteral("&Save"));
  save_action_->setShortcut(QKeySequence::Save);
  connect(save_action_, &QAction::triggered, this, [this] { Guarded([this] { MenuSaveNISTClick(); }); });
  QAction* save_as = save_as_action_ = add_action(file, "FileSaveAs1", QStringLiteral("Save &As ..."));
  // Some desktops bind no key to Save As; Ctrl+Shift+S is then the usual one.
  const QList<QKeySequence> save_as_keys = QKeySequence::keyBindings(QKeySequence::SaveAs);
  save_as->setShortcuts(save_as_keys.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}
                                               : save_as_keys);
  save_as->setStatusTip(QStringLiteral("Saves the active file with a new name"));
  connect(save_as, &QAction::triggered, this, [this] { Guarded([this] { FileSaveAs1Execute(); }); });
  QAction* quit = add_action(file, "FileExit1", QStringLiteral("Quit"));
  quit->setShortcut(QKeySequence::Quit);
  quit->setStatusTip(QStringLiteral("Quits the application"));
  // Quit only asks the window to close, so it takes the same path through closeEvent as the title
  // bar button, with its questions and the writing of settings.
  connect(quit, &QAction::triggered, this, &QWidget::close);

  // Commands of windows that are not part of this build stay disabled.
  QMenu* insert = add_menu("MenuInsertNIST", tr("&Insert"));
  connect(add_action(insert, "MenuInsertRecord", QStringLiteral("Insert new &record")), &QAction::triggered, this,
          [this] { Guarded([this] { MenuInsertRecordClick(); }); });
  QMenu* view = add_menu("NameViewNIST", QStringLiteral("View"));
  add_action(view, "ShowZoomToolbar", QStringLiteral("Show zoom toolbar"));
  view->menuAction()->setVisible(false);
  QMenu* tools = add_menu("MenuToolsNIST", tr("&Tools"));
  connect(add_action(tools, "MenuFileConverterNIST", QStringLiteral("NIST file batch extractor")), &QAction::triggered,
          this, [this] { Guarded([this] { MenuFileConverterNISTClick(); }); });
  QMenu* help = add_menu("MenuHelpNIST", tr("&Help"));
  connect(add_action(help, "MenuCheckForNISTUpdates", QStringLiteral("Check for updates")), &QAction::triggered, this,
          [this] { Guarded([this] { MenuCheckForNISTUpdatesClick(); }); });
  connect(add_action(help, "MenuAboutNIST", QStringLiteral("&About")), &QAction::triggered, this,
          [this] { Guarded([this] { MenuAboutNISTClick(); }); });
  // updateActions disables exactly the menus in this list during long work. A new top-level menu
  // left out of it would stay usable then.
  top_menus_ = {file, insert, view, tools, help};

  // Page keys as a tab widget has them; the pages' own tab bar is hidden.
  auto add_page_keys = [this](int step, const QList<QKeySequence>& keys) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // Qt honours an action's shortcut only once the action belongs to a widget. These actions are
    // in no menu, so the window itself takes them.
    addAction(action);
    connect(action, &QAction::triggered, this, [this, step] {
      const int count = page_tabs_->count();
      // These actions are not reached by the menu switch in updateActions, so they check busy_
      // themselves. The count test also keeps the modulo below from dividing by zero on an empty
      // bar.
      if (busy_ || count < 2) return;
      // Adding count keeps the left side from going negative: with three tabs, a step of -1 from
      // tab 0 gives (0 - 1 + 3) % 3 = 2, the last one.
      page_tabs_->setCurrentIndex((page_tabs_->currentIndex() + step + count) % count);
    });
  };
  add_page_keys(1, {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
  // Shift+Tab is reported as Backtab on some platforms and as Tab with Shift on others, so both
  // are bound.
  add_page_keys(-1, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                     QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
}

void TMainNISTForm::CreatePages() {
  // The page control's own tab bar scrolls wrongly and lets the wheel select
  // hidden pages once most of its tabs are hidden; the user sees a tab bar
  // that holds the shown pages only.
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  page_tabs_ = new QTabBar(central);
  page_tabs_->setObjectName(QStringLiteral("PageTabs"));
  page_tabs_->setUsesScrollButtons(true);
  page_tabs_->setExpanding(false);
  page_tabs_->setElideMode(Qt::ElideNone);
  page_control_ = new QTabWidget(central);
  page_control_->setObjectName(QStringLiteral("PageControl1"));
  page_control_->tabBar()->hide();
  column->addWidget(page_tabs_);
  column->addWidget(page_control_);
  setCentralWidget(central);
  // The bar holds shown pages only, so a tab's position is not its page index; the index travels
  // in the tab data. An emptied bar reports -1, which is ignored.
  connect(page_tabs_, &QTabBar::currentChanged, this, [this](int tab) {
    if (tab >= 0) page_control_->setCurrentIndex(page_tabs_->tabData(tab).toInt());
  });

  // The order of nist::kRecordTypes must equal the slot order. A tab's index comes from the order
  // of insertion here, ActivatePage uses the slot as that index, and ActivePageType uses the index
  // to look up the type.
  for (int type : nist::kRecordTypes) {
    Page& p = pages_[nist::TypeSlot(type)];
    p.tab = new QWidget;
    p.tab->setObjectName(TypeName("TabSheet", type, ""));
    // The filter on the page itself catches its resize and runs FormResize; the one on the grid
    // below catches keys.
    p.tab->installEventFilter(this);
    page_control_->addTab(p.tab, QString::fromLatin1(kTabCaptions[nist::TypeSlot(type)]));

    p.grid = new QTableView(p.tab);
    p.grid->setObjectName(TypeName("Type", type, "StringGrid"));
    p.model = new windows::FieldTableModel(p.grid);
    p.grid->setModel(p.model);
    p.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    p.grid->verticalHeader()->setVisible(false);
    p.grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    p.grid->verticalHeader()->setDefaultSectionSize(p.grid->fontMetrics().height() + 6);
    p.grid->horizontalHeader()->setStretchLastSection(false);
    p.grid->setWordWrap(false);
    p.grid->installEventFilter(this);
    connect(p.grid, &QTableView::clicked, this, [this, type](const QModelIndex& index) {
      Guarded([&] { StringGridClick(type, windows::FieldTableModel::FieldNumberOfRow(index.row())); });
    });
    connect(p.grid, &QTableView::doubleClicked, this, [this, type](const QModelIndex& index) {
      Guarded([&] { StringGridClick(type, windows::FieldTableModel::FieldNumberOfRow(index.row())); });
    });
    p.grid->setGeometry(0, 0, windows::kGridWidth, 658);
    p.grid->setColumnWidth(0, windows::kCodeColumnWidth);
    p.grid->setColumnWidth(1, windows::kValueColumnWidth);
    p.grid->setColumnWidth(2, windows::kDescriptionColumnWidth);
    // Type 1 has a grid and nothing else. Code that uses the label, list, combo or image of a page
    // has to leave it out, as FormResize does.
    if (type == 1) continue;

    p.idc_label = new QLabel(QStringLiteral("Image designation character"), p.tab);
    p.idc_label->setObjectName(TypeName("Type", type, "IDCLabel"));
    p.idc_label->setGeometry(windows::kDesignRightColumnLeft, 0, kListWidth, windows::kListTop);
    p.list = new QListWidget(p.tab);
    p.list->setObjectName(TypeName("Type", type, "ListBox"));
    // Types 2 to 6 have a combo box under the list, so the list ends 6 pixels above it. The other
    // pages have the image there and leave 8.
    const int list_bottom = type <= 6 ? windows::kComboTop - 6 : windows::kImageTop - 8;
    p.list->setGeometry(windows::kDesignRightColumnLeft, windows::kListTop, kListWidth, list_bottom - windows::kListTop);
    // This signal also comes when code fills or clears the list, not just on a click. Such code
    // needs a signal blocker if ListBoxClick must not run.
    connect(p.list, &QListWidget::currentRowChanged, this, [this, type](int) { Guarded([&] { ListBoxClick(type); }); });
    if (type <= 6) {
      p.combo = new QComboBox(p.tab);
      p.combo->setObjectName(TypeName("Type", type, "ComboBox"));
      p.combo->setGeometry(windows::kDesignRightColumnLeft, windows::kComboTop, kListWidth, 24);
      if (type == 2) {
        p.combo->addItems({QStringLiteral("Numbers"), QStringLiteral("Interpol version of Type-2 fields names"),
                           QStringLiteral("FBI version of Type-2 fields names")});
        // Set before the connection, so building the page does not run Type2ComboBoxChange.
        // ReadSettings later puts in the stored choice under a blocker for the same reason.
        p.combo->setCurrentIndex(0);
        connect(p.combo, &QComboBox::currentIndexChanged, this,
                [this](int index) { Guarded([&] { Type2ComboBoxChange(index); }); });
      } else {
        p.combo->addItems({QStringLiteral("Hands view"), QStringLiteral("Hands view with fingerprint information"),
                           QStringLiteral("IDC (Image Designation Character) view")});
        p.combo->setCurrentIndex(1);
      }
    }
    // Type 2 gets no picture, so image labels exist for every type but 1 and 2.
    if (type != 2) {
      p.image = new QLabel(p.tab);
      p.image->setObjectName(TypeName("Type", type, "Image"));
      p.image->setScaledContents(true);  // the picture is stretched to the control
      p.image->setGeometry(windows::kDesignRightColumnLeft, windows::kImageTop, 258, 258);
    }
    // The result of RecordTypeOf is used without a check because type comes from
    // nist::kRecordTypes.
    if (nist::RecordTypeOf(type)->hands_view) {
      p.placeholder = display::MakePlaceholderBitmap(type);
      CreateHandsPage(type);
    }
  }

  minutiae_grid_ = new QTableView(PageOf(9)->tab);
  minutiae_grid_->setObjectName(QStringLiteral("Type9MinutiaStringGrid"));
  minutiae_model_ = new windows::TextGridModel(minutiae_grid_);
  minutiae_grid_->setModel(minutiae_model_);
  minutiae_grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  minutiae_grid_->verticalHeader()->setVisible(false);
  minutiae_grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  minutiae_grid_->verticalHeader()->setDefaultSectionSize(minutiae_grid_->fontMetrics().height() + 6);
  // Needed for Copy only. A typed character finds no match among the record grids in eventFilter
  // and goes on to the default handling.
  minutiae_grid_->installEventFilter(this);
  // Hidden state matters to the layout: while this grid is not hidden, FormResize gives it the
  // lower half of the Type-9 page.
  minutiae_grid_->hide();

  about_tab_ = new QWidget;
  about_tab_->setObjectName(QStringLiteral("TabSheetNISTAbout"));
  page_control_->addTab(about_tab_, QStringLiteral("About"));
  CreateAboutPage();
  CreateFingerPopup();
  // Connected after the last tab is added, since QTabWidget already reports a current page when it
  // gets its first one. The tab bar is updated before the guarded handler, so it marks the right
  // page even if that handler fails.
  connect(page_control_, &QTabWidget::currentChanged, this, [this](int index) {
    SelectPageTab();
    Guarded([&] { PageControl1Change(index); });
  });
}

// Visibility has to be changed through here. A direct call of setTabVisible would leave page_tabs_
// with the old set of tabs. The early return avoids a rebuild when nothing changes.
void TMainNISTForm::SetPageTabVisible(int index, bool visible) {
  if (page_control_->isTabVisible(index) == visible) return;
  page_control_->setTabVisible(index, visible);
  RefillPageTabs();
}

// Rebuilds the bar from the visible pages. With pages 0, 1 and 13 shown, the third tab carries 13
// as its data.
void TMainNISTForm::RefillPageTabs() {
  // Removing and adding tabs moves the bar's current tab; unblocked, each move would switch the
  // page. The blocker inside SelectPageTab restores the state it found, so the signals stay off
  // until this function ends.
  const QSignalBlocker block(page_tabs_);
  while (page_tabs_->count() > 0) page_tabs_->removeTab(page_tabs_->count() - 1);
  for (int i = 0; i < page_control_->count(); ++i) {
    if (!page_control_->isTabVisible(i)) continue;
    page_tabs_->setTabData(page_tabs_->addTab(page_control_->tabText(i)), i);
  }
  SelectPageTab();
}

// Marks the tab whose data is the current page index. Blocking the signal stops the change from
// being sent back to page_control_. If the page has no tab, the bar keeps its selection.
void TMainNISTForm::SelectPageTab() {
  const QSignalBlocker block(page_tabs_);
  for (int tab = 0; tab < page_tabs_->count(); ++tab) {
    if (page_tabs_->tabData(tab).toInt() != page_control_->currentIndex()) continue;
    page_tabs_->setCurrentIndex(tab);
    return;
  }
}

template <class F>
void TMainNISTForm::Guarded(F&& handler) {
  windows::RunGuarded(this, std::forward<F>(handler));
}

// Null for a type that has no slot. The accessors below pass that null on, while calls with a
// fixed type such as PageOf(14) rely on the type being known.
const TMainNISTForm::Page* TMainNISTForm::PageOf(int record_type) const {
  const int slot = nist::TypeSlot(record_type);
  return slot < 0 ? nullptr : &pages_[slot];
}
TMainNISTForm::Page* TMainNISTForm::PageOf(int record_type) {
  const int slot = nist::TypeSlot(record_type);
  return slot < 0 ? nullptr : &pages_[slot];
}
QTableView* TMainNISTForm::Grid(int record_type) const {
  const Page* p = PageOf(record_type);
  return p ? p->grid : nullptr;
}
windows::FieldTableModel* TMainNISTForm::GridModel(int record_type) const {
  const Page* p = PageOf(record_type);
  return p ? p->model : nullptr;
}
QListWidget* TMainNISTForm::ListBox(int record_type) const {
  const Page* p = PageOf(record_type);
  return p ? p->list : nullptr;
}
QLabel* TMainNISTForm::PageImageLabel(int record_type) const {
  const Page* p = PageOf(record_type);
  return p ? p->image : nullptr;
}
// Also null on pages that have no combo box; only Types 2 to 6 get one.
QComboBox* TMainNISTForm::ComboBox(int record_type) const {
  const Page* p = PageOf(record_type);
  return p ? p->combo : nullptr;
}

void TMainNISTForm::ActivatePage(int record_type) {
  const int slot = nist::TypeSlot(record_type);
  if (slot >= 0) page_control_->setCurrentIndex(slot);
}

// Gives -1 where there is no such mode. Type 2 has a combo box, but it chooses field names, hence
// the extra test of hands_view. The null test comes first, so RecordTypeOf is asked only about
// known types.
int TMainNISTForm::HandsViewMode(int record_type) const {
  const Page* p = PageOf(record_type);
  return p && p->combo && nist::RecordTypeOf(record_type)->hands_view ? p->hands_view_mode : -1;
}

// Returns 0 on the About page or when there is no current page, so callers must test for 0 before
// they use the result as a type. Index 22 gives Type 98, not 23.
int TMainNISTForm::ActivePageType() const {
  const int index = page_control_->currentIndex();
  if (index < 0 || index >= nist::kTypeCount) return 0;
  return nist::kRecordTypes[index];
}

void TMainNISTForm::CentreOnScreen() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  // The screen's own origin is added for desktops with several screens: on one that starts at x =
  // 1920 and is 1920 wide, a window 792 wide goes to 1920 + 564 = 2484.
  move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void TMainNISTForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!design_size_set_) {
    // The pages are laid out for a tab client of 784 x 658; the frame around
    // it differs between platforms, so the window is sized to give exactly that.
    design_size_set_ = true;
    // The page has its real size only after the base class has handled the show. The window then
    // changes by the difference: a page of 780 x 640 makes it 4 wider and 18 higher. This happens
    // once, so a size chosen by the user survives hiding and showing.
    const QSize page = page_control_->currentWidget()->size();
    if (page.width() > 0 && page.height() > 0)
      resize(size() + QSize(windows::kDesignWidth - page.width(), 658 - page.height()));
  }
  CentreOnScreen();
}

// --- Reset, caption, controls ------------------------------------------------

// Long work: hour-glass cursor and the page control and menus off; all put
// back, the caption included, however the work ends. A network wait runs a
// local event loop, so it too keeps every other command off meanwhile.
TMainNISTForm::WaitState::WaitState(TMainNISTForm& form) : form_(form) { form_.EnableMainControls(false); }
// Enabling and the caption are done in the destructor so that an exception or an early return
// cannot leave the window locked.
TMainNISTForm::WaitState::~WaitState() {
  form_.EnableMainControls(true);
  form_.UpdateWindowCaption();
}

void TMainNISTForm::SetAllStale(bool stale) {
  for (Page& p : pages_) p.fields_stale = p.images_stale = stale;
}

void TMainNISTForm::LoadType1Grid() { pages_[0].model->SetTable(nist::Store().type1_grid); }

void TMainNISTForm::ResetMainWindow() {
  SetAllStale(true);
  // The values go before the grid is loaded from the store, or the old ones would be shown again.
  nist::ClearType1GridValues();
  LoadType1Grid();
  ResetHandsPages();
  // Runs up to and including kAboutIndex, so the About page is hidden too. Page 0 stays, which
  // leaves the window a page to show.
  for (int i = 1; i <= kAboutIndex; ++i) SetPageTabVisible(i, false);
  Page* p14 = PageOf(14);
  {
    // Clearing the list changes its current row, which would run ListBoxClick for a record that is
    // going away.
    const QSignalBlocker block(p14->list);
    p14->list->clear();
  }
  p14->image->clear();
  // With no size the label takes no room; FormResize gives it a geometry again when the page is
  // laid out with an image.
  p14->image->resize(0, 0);
  update();
}

void TMainNISTForm::EnableMainControls(bool enabled) {
  // A flag and not a count: one call with true ends the busy state, however many calls with false
  // came before.
  busy_ = !enabled;
  updateActions();
}

void TMainNISTForm::updateActions() {
  // Long work turns off the pages and every menu; Save has something to
  // do only while the transaction holds unsaved changes.
  page_control_->setEnabled(!busy_);
  // Open and Save As below look only at the batch run, because long work already turns off the
  // whole File menu here.
  for (QMenu* menu : top_menus_) menu->menuAction()->setEnabled(!busy_);
  save_action_->setEnabled(!busy_ && !batch_running_ && isWindowModified());
  open_action_->setEnabled(!batch_running_);
  save_as_action_->setEnabled(!batch_running_);
}

void TMainNISTForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // setWindowModified sends this event when the flag changes, so Save follows the modified state
  // without a call of updateActions at each edit.
  if (event->type() == QEvent::ModifiedChange) updateActions();
}

void TMainNISTForm::MenuFileConverterNISTClick() {
  batch_form_->show();
  batch_form_->raise();
  batch_form_->activateWindow();
}

// The caption is the file's; Qt puts the "*" for unsaved changes at the mark.
void TMainNISTForm::UpdateWindowCaption() { setWindowTitle(base_caption_ + QStringLiteral("[*]")); }


// --- Settings ------------------------------------------------------------------

void TMainNISTForm::ReadSettings() {
  nist::TransactionStore& s = nist::Store();
  const windows::MainSettings settings = windows::LoadMainSettings(s.window_ini_path);
  // Takes the number as it stands in the file, while the next line takes the corrected one: a
  // stored 7 arrives here as 7 and there as 0.
  nist::FillType2FieldTemplate(settings.type2_names_as_read);
  nist::SetType2FieldNames(settings.type2_field_names);
  {
    // Without the blocker, setting the stored choice would run Type2ComboBoxChange as if the user
    // had picked it.
    const QSignalBlocker block(PageOf(2)->combo);
    PageOf(2)->combo->setCurrentIndex(settings.type2_field_names);
  }
  // Counts only the types with a hands view, so the first of them in the table takes
  // view_modes[0], the second [1] and so on. WriteSettings walks the table in the same way; both
  // must keep that order or the modes change types between runs.
  size_t hands = 0;
  for (const nist::RecordTypeInfo& info : nist::kRecordTypeTable)
    if (info.hands_view && hands < settings.view_modes.size()) pages_[info.slot].hands_view_mode = settings.view_modes[hands++];
  // Kept for WriteSettings; it does not switch the page here.
  remembered_page_ = settings.active_page;
}

void TMainNISTForm::WriteSettings() {
  const nist::TransactionStore& s = nist::Store();
  windows::CloseState state;
  state.type2_present = s.record_present[nist::TypeSlot(2)] == 1;
  size_t hands = 0;
  for (const nist::RecordTypeInfo& info : nist::kRecordTypeTable) {
    if (!info.hands_view || hands >= state.hands_present.size()) continue;
    state.hands_present[hands] = s.record_present[info.slot] == 1;
    // The index moves on in this line, after both arrays have used it. Swapping it with the line
    // above would store the presence under the next type.
    state.hands_view_mode[hands++] = pages_[info.slot].hands_view_mode;
  }
  state.type2_field_names = s.type2_field_names;
  const int active = ActivePageType();
  if (active != 0) remembered_page_ = active;  // the About tab keeps the stored page
  state.active_page_setting = remembered_page_;
  windows::StoreMainSettings(s.window_ini_path, state);
}

// --- Close -----------------------------------------------------------------------

void TMainNISTForm::closeEvent(QCloseEvent* event) {
  if (close_after_batch_run_) {  // asked already; the run is stopping
    event->ignore();
    return;
  }
  // A batch export in hand: stop it and close when it has ended, or leave
  // its window on its own until then.
  if (batch_running_) {
    const windows::Answer answer =
        windows::Ui().ShowMessage(this, windows::kCloseQuestionTitle, windows::kBatchRunningQuestion,
                                  windows::DialogKind::Confirmation, windows::Buttons::YesNoCancel);
    if (answer == windows::Answer::Cancel) {
      event->ignore();
      return;
    }
    // The question runs its own event loop, so the run may have ended before the answer. In that
    // case there is nothing to stop and the close simply goes on. With No it goes on as well, and
    // the batch window is set apart further down.
    if (answer == windows::Answer::Yes && batch_running_) {
      // Set before the stop is asked for, so a RunningChanged that arrives during that call
      // already finds it and queues the close.
      close_after_batch_run_ = true;
      setEnabled(false);  // nothing changes while the files in hand finish
      batch_form_->StopBeforeClosing();
      event->ignore();
      return;
    }
  }
  bool close = true;
  windows::RunGuarded(this, [&] {
    close = MaybeSave();
  });
  // Runs before the result is tested, so the settings are written even when the user cancels the
  // close.
  windows::RunGuarded(this, [&] { WriteSettings(); });
  if (!close) {
    event->ignore();
    return;
  }
  // The other windows hold nothing unsaved: they go with this one, so the
  // program ends; a batch run in hand keeps its window, on its own.
  if (viewer_ && viewer_->isVisible()) viewer_->close();
  // batch_running_ is read afresh, because the run may have ended during the save question. Once a
  // window on its own finishes its run, the RunningChanged handler closes it, since this one is
  // hidden by then.
  if (batch_form_ && batch_running_) batch_form_->StandAlone();
  else if (batch_form_ && batch_form_->isVisible()) batch_form_->close();
  event->accept();
}

// --- Layout ----------------------------------------------------------------------

void TMainNISTForm::FormResize() {
  const int type = ActivePageType();
  if (type == 0) return;  // the About page has no layout of its own
  Page& p = *PageOf(type);
  const int width = p.tab->width();
  const int height = p.tab->height();
  const windows::PageGeometry g =
      windows::LayoutPage(type, width, height, CodeColumnWidth(p, type), grid_right_margin_, page_layout_);
  // isHidden tells whether the grid itself was hidden. isVisible would also be false while the
  // page or window is not on screen, and the split would be lost.
  const bool minutiae = type == 9 && !minutiae_grid_->isHidden();
  const int grid_height = minutiae ? height / 2 : height;
  p.grid->setGeometry(0, 0, type == 1 ? width : g.grid_width, grid_height);
  p.grid->setColumnWidth(0, g.code_column);
  p.grid->setColumnWidth(1, g.value_column);
  p.grid->setColumnWidth(2, g.description_column);
  // Takes what the halving left over: a height of 659 gives 329 to the upper grid and 330 to this
  // one.
  if (minutiae) minutiae_grid_->setGeometry(0, grid_height, g.grid_width, height - grid_height);
  if (type == 1) return;
  // The column never exceeds kListWidth and never goes negative. With the column at 500, a page
  // 784 wide leaves 284, and one 480 wide gives 0.
  const int column_width = std::max(0, std::min(kListWidth, width - g.right_column_left));
  p.idc_label->move(g.right_column_left, 0);
  p.idc_label->resize(column_width, windows::kListTop);
  p.list->move(g.right_column_left, windows::kListTop);
  p.list->resize(column_width, p.list->height());
  if (p.combo) {
    p.combo->move(g.right_column_left, windows::kComboTop);
    p.combo->resize(column_width, p.combo->height());
    PlaceHandsCombo(type);
  }
  if (!g.has_image || !p.image) return;
  p.image->setGeometry(g.image_left, windows::kImageTop, g.image_width, g.image_height);
  // Shrinks the label to the picture's proportions. Only the size changes, so the top left corner
  // set in the line above stays.
  FitImageToBox(p.image, p.aspect_ratio);
}

int TMainNISTForm::CodeColumnWidth(Page& p, int record_type) {
  const nist::FieldTable& table = p.model->Table();
  // Codes are the type's catalogue's (or the Type-2 style's): measured again
  // only when those change, not at every record shown.
  const bool type2 = record_type == 2;
  // The pointers are compared as addresses, not by content. For Type 2 the naming style is part of
  // the key because the codes can change while the same grid stays in place.
  const std::tuple<const void*, const void*, int, int> source{table.Catalogue(),
                                                               type2 ? &nist::Store().type2_template_grid : nullptr,
                                                               table.RowCount(), type2 ? nist::Store().type2_field_names : 0};
  if (p.code_column_width > 0 && source == p.code_column_source) return p.code_column_width;
  const QFontMetrics metrics = p.grid->fontMetrics();
  int widest = 0;
  int widest_row = -1;
  // Table rows are field numbers and start at 1 here. Only the text is measured in this loop,
  // which is cheap; the costlier size hint is then asked once, for the widest row.
  for (int row = 1; row < table.RowCount(); ++row) {
    const int w = metrics.horizontalAdvance(p.model->CellText(nist::kCodeColumn, row));
    if (w <= widest) continue;
    widest = w;
    widest_row = row;
  }
  // The design width is the minimum and also the result when all codes are empty, since widest_row
  // then stays -1.
  int needed = windows::kCodeColumnWidth;
  if (widest_row > 0) {
    const QModelIndex cell = p.model->index(windows::FieldTableModel::RowOfFieldNumber(widest_row), nist::kCodeColumn);
    // The size hint includes the cell's margins, which the text width lacks. The extra pixel is
    // for the grid line, so that the widest code is not cut off.
    needed = std::max(needed, p.grid->sizeHintForIndex(cell).width() + (p.grid->showGrid() ? 1 : 0));
  }
  p.code_column_width = needed;
  p.code_column_source = source;
  return needed;
}

void TMainNISTForm::FitImageToBox(QLabel* image, double aspect_ratio) {
  const windows::Size size =
      windows::FitImageToBox(aspect_ratio, page_layout_.image_box_width, page_layout_.image_box_height);
  image->resize(size.width, size.height);
}

void TMainNISTForm::PageControl1Change(int index) {
  // Field 3 of the Type-1 grid is read from the store again whenever its page is selected, so a
  // value that changed while another page was open is shown.
  if (index == 0) pages_[0].model->RefreshValue(3, std::string(nist::Store().type1_grid.Value(3)));
  // A page is not laid out while it is in the background, so it catches up with the window size
  // when it becomes current.
  FormResize();
}

bool TMainNISTForm::eventFilter(QObject* watched, QEvent* event) {
  // Only the current page is laid out. The pointer is tested because events may come before the
  // pages exist; false lets the page handle its own resize as well.
  if (event->type() == QEvent::Resize && page_control_ && watched == page_control_->currentWidget()) {
    Guarded([this] { FormResize(); });
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A copied cell is the stored text, not the marks the grid shows for separators.
    if (key->matches(QKeySequence::Copy)) {
      if (auto* grid = qobject_cast<QTableView*>(watched)) {
        const QModelIndex current = grid->currentIndex();
        if (current.isValid()) QGuiApplication::clipboard()->setText(current.data(Qt::EditRole).toString());
        // Returned even without a current cell, so the view's own copy handling does not run after
        // this.
        return true;
      }
    }
    // A typed character opens the field's dialog; the grid never takes text.
    // Escape, Tab and shortcuts (Ctrl, Alt, Meta) are no characters.
    if (windows::TypesACharacter(*key)) {
      for (int type : nist::kRecordTypes) {
        Page& p = *PageOf(type);
        if (watched != p.grid) continue;
        const QModelIndex current = p.grid->currentIndex();
        if (current.isValid())
          Guarded([&] { StringGridClick(type, windows::FieldTableModel::FieldNumberOfRow(current.row())); });
        // The key is used up even when no cell is current; otherwise the view would start its
        // keyboard search and move the selection.
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
