// The main window: start-up, the record pages, the File menu and the
// selection it hands to the dialogs.
#pragma once

#include <QCursor>
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <string>

#include "display/record_pages.h"
#include "windows/common/page_layout.h"
#include "windows/common/update_check.h"

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabBar;
class QTabWidget;
class QTableView;
class QTimer;

namespace windows {
class FieldTableModel;
class TextGridModel;
}  // namespace windows

// Indices into FingerprintEditValues.
enum FingerprintValue { kFpIMP, kFpFGP1, kFpFGP2, kFpFGP3, kFpFGP4, kFpFGP5, kFpFGP6, kFpISR, kFpHLL, kFpVLL, kFpGCA,
                        kFpRecordType, kFingerprintValueCount };

class TMainNISTForm : public QMainWindow, public display::RecordPagesView {
  Q_OBJECT

 public:
  // command_line_file: the program's first argument (empty when none); it is
  // opened 1000 ms after start.
  explicit TMainNISTForm(const QString& command_line_file = QString(), QWidget* parent = nullptr);
  ~TMainNISTForm() override;

  // The one main window while it exists (the dialogs reach the selection
  // through it), else nullptr.
  static TMainNISTForm* Instance();

  // --- Selection handed to the dialogs, and what they report back.
  QString BaseCaption;
  QString ViewerTitle;
  int DisplayUpdatesEnabled = 1;
  int LastInsertWasNew = 0;
  int PreviewTarget = 1;
  std::string CurrentFieldText;  // bytes as the record holds them
  int CurrentRecordType = 1;
  int CurrentRecordIDC = 0;
  std::array<int, kFingerprintValueCount> FingerprintEditValues{29, 0, 255, 255, 255, 255, 255, 0, 0, 0, 0, 4};
  int CurrentRecordIsBinary = 0;
  int CurrentFieldNumber = 0;
  int GridRightMargin = 0;
  int LastInsertedIDC = 0;
  // The field list of the field editing dialog, kept here until it shows:
  // the items and the one to select.
  QStringList TextFieldComboItems;
  int TextFieldComboIndex = -1;

  // --- The window's state.
  QString current_file_name;
  int transaction_modified = 0;
  int field_list_record_type = -1;
  display::PageState pages;
  windows::PageLayout page_layout;
  QImage preview_bitmap;
  std::array<QImage, 4> placeholder_bitmaps;  // Types 3, 4, 5, 6
  int selected_finger_record = -1;
  // Screen cursors 1 to 4: the hand, the fist and the two zoom cursors.
  std::array<QCursor, 4> screen_cursors;
  // Per hands page (Types 3 .. 6): the record each finger slot 1 .. 14
  // shows (-1 empty), and the slot last pressed. Each page keeps its own map,
  // so a press on one page never reaches another type's records.
  std::array<std::array<int, 15>, 4> finger_slot_records = [] {
    std::array<std::array<int, 15>, 4> a{};
    for (auto& page : a) page.fill(-1);
    return a;
  }();
  std::array<int, 4> last_finger_slot{};
  // The comment of the record the fingerprint dialog edits (its preview is
  // preview_bitmap).
  std::string FingerprintPreviewComment;

  // --- Help menu sources, replaceable by tests.
  QString ProductVersion;
  windows::VersionFetcher version_fetcher;
  std::string os_release_path = "/etc/os-release";
  std::string meminfo_path = "/proc/meminfo";

  // --- Operations of the window.
  void ResetMainWindow();
  void ResetRecordViewFlags(int value);
  void LoadType1GridFromTemplate();
  void EnableMainControls(bool enabled);
  void UpdateWindowCaption();
  void ShowTransactionPages();
  void FormResize();
  void FitImageToBox(QLabel* image);
  void PageControl1Change(int index);

  // --- File commands. The *Click and *Execute ones ask as the menu does;
  // the *Accept ones act on a chosen name. Results: true when done.
  void MenuNewTraditionalEncodingClick();
  void MenuNewXMLencodingClick();
  void FileOpen1Execute();
  void FileOpen1Accept(const QString& file_name);
  void DelayedOpenFileTimerTimer();
  bool MenuSaveNISTClick();
  bool FileSaveAs1Execute();
  bool FileSaveAs1Accept(const QString& file_name, int filter_index);
  // The unsaved-changes question: true when the caller may go on (saved, or
  // the changes discarded), false when it must keep everything as it is.
  bool MaybeSave();

  // --- Record page handlers (record_type 1 .. 22, 98, 99).
  void ListBoxClick(int record_type);
  // field_number is the clicked grid row.
  void StringGridClick(int record_type, int field_number);
  void Type2ComboBoxChange(int index);

  // --- Hands pages (record_type 3 .. 6, slot 1 .. 14).
  void HandsComboBoxChange(int record_type, int index);
  void FingerImageMouseDown(int record_type, int slot);
  void FingerImageClick(int record_type, int slot);
  void PopupMenu4FingerprintPopup();
  void MenuEditType4Click();
  void MenuCopyType4Click();
  void MenuSaveAsWSQType4Click();
  void MenuSaveAsBMPType4Click();

  // --- Help menu.
  void MenuCheckForNISTUpdatesClick();
  void MenuAboutNISTClick();
  void NISTAboutOkButtonClick();

  // --- Page widgets, for the dialogs and tests.
  QTabWidget* PageControl() const { return page_control_; }
  // The tabs the user sees: one per shown page of PageControl(), in its order.
  QTabBar* PageTabs() const { return page_tabs_; }
  // Shows or hides one page's tab.
  void SetPageTabVisible(int index, bool visible);
  QTableView* Grid(int record_type) const;
  windows::FieldTableModel* GridModel(int record_type) const;
  QListWidget* ListBox(int record_type) const;
  QLabel* PageImageLabel(int record_type) const;
  QComboBox* ComboBox(int record_type) const;
  QTimer* OpenTimer() const { return open_timer_; }
  QString OpenDialogFileName() const { return open_dialog_file_name_; }
  // The record type of the active tab, 0 for the About tab.
  int ActivePageType() const;
  QLabel* FingerImage(int record_type, int slot) const;
  QLabel* FingerLabel(int record_type, int slot) const;
  QMenu* FingerPopup() const { return finger_popup_; }
  QWidget* AboutTab() const { return about_tab_; }

  // --- display::RecordPagesView
  void LoadType1Grid() override;
  void SyncHandsViewMode(int record_type, int mode) override;
  void SetRecordList(int record_type, const QStringList& idcs) override;
  void ShowRecordFields(int record_type, int index) override;
  void SetPageImage(int record_type, const QImage& image) override;
  void LayoutHandsPage(int record_type) override;
  void SelectListItem(int record_type, int index) override;
  void ShowTab(int record_type) override;
  bool TabVisible(int record_type) const override;
  void ActivatePage(int record_type) override;
  QString Caption() const override;
  void SetCaption(const QString& caption) override;
  void PumpEvents() override;
  void Relayout() override;

 signals:
  // A field of a record page was clicked: the field editing dialog shows
  // CurrentRecordType / CurrentRecordIDC / CurrentFieldNumber.
  void FieldDialogRequested();
  // A field of a Type-3 to Type-6 page was clicked: the fingerprint record
  // dialog shows FingerprintEditValues.
  void FingerprintDialogRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Page {
    QWidget* tab = nullptr;
    QTableView* grid = nullptr;
    windows::FieldTableModel* model = nullptr;
    QListWidget* list = nullptr;
    QLabel* idc_label = nullptr;
    QLabel* image = nullptr;
    QComboBox* combo = nullptr;
    // Hands view of Types 3 to 6; index 0 unused.
    QLabel* left_hand = nullptr;
    QLabel* right_hand = nullptr;
    std::array<QLabel*, 15> finger_images{};
    std::array<QLabel*, 15> finger_labels{};
  };
  class WaitState;

  void CreateMenus();
  void CreatePages();
  void CreateHandsPage(int record_type);
  void CreateFingerPopup();
  void ResetHandsPages();
  void RefillPageTabs();
  // The view-mode combo sits under the record list in the IDC view and
  // below the hands in the hands views.
  void PlaceHandsCombo(int record_type);
  void SelectPageTab();
  void CreateAboutPage();
  void FillAboutMemo();
  void ReadSettings();
  void WriteSettings();
  void CentreOnScreen();
  void NewTransaction(int encoding);
  bool WriteTransaction(const QString& file_name);
  bool SaveFromClosePrompt();
  void AfterWrite(const QString& file_name);
  void FingerprintGridClick(int record_type, int field_number);
  void RefillFieldCombo(int record_type, int first_row, int end_row);
  const Page* PageOf(int record_type) const;
  Page* PageOf(int record_type);
  template <class F>
  void Guarded(F&& handler);

  std::array<Page, nist::kTypeCount> pages_{};
  QTabWidget* page_control_ = nullptr;
  QTabBar* page_tabs_ = nullptr;
  QWidget* about_tab_ = nullptr;
  QLabel* about_label_ = nullptr;
  QPlainTextEdit* about_memo_ = nullptr;
  QPlainTextEdit* sys_info_memo_ = nullptr;
  QMenu* finger_popup_ = nullptr;
  QTableView* minutiae_grid_ = nullptr;
  windows::TextGridModel* minutiae_model_ = nullptr;
  QTimer* open_timer_ = nullptr;
  QString open_dialog_file_name_;
  bool design_size_set_ = false;
  int save_as_encoding_ = 0;  // which Save As filter is set
  std::array<QMenu*, 5> top_menus_{};  // File, Insert, View, Tools, Help
  QAction* save_action_ = nullptr;
};
