// The main window: start-up, the record pages, the File menu and the
// selection it hands to the dialogs.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "display/hands_view.h"
#include "display/record_decoding.h"
#include "display/record_pages.h"
#include "record_layer/edit_result.h"
#include "record_layer/field_edit_setup.h"
#include "record_layer/store.h"
#include "record_layer/store_edits.h"
#include "windows/common/dialog_values.h"
#include "windows/common/handler_guard.h"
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
class TInsertTextIntoINistForm;
class TNISTbatchExtractorForm;
class TInsertRecordIntoNistForm;
class TType4RecordForm;
class TLumatrelMainForm;

namespace windows {
struct HandOverImage;
}  // namespace windows

namespace windows {
class FieldTableModel;
class TextGridModel;
}  // namespace windows

class TMainNISTForm : public QMainWindow {
  Q_OBJECT

 public:
  // command_line_file: the program's first argument (empty when none); it is
  // opened 1000 ms after start.
  explicit TMainNISTForm(const QString& command_line_file = QString(), QWidget* parent = nullptr);
  ~TMainNISTForm() override;

  // The one main window while it exists (the dialogs reach the selection
  // through it), else nullptr.
  static TMainNISTForm* Instance();

  // --- What the last field click or finger command handed to the dialogs.
  const windows::SelectedField& SelectedField() const { return selected_field_; }
  const windows::FingerprintRequest& FingerprintRequest() const { return fingerprint_request_; }

  // --- The window's state. Unsaved changes are the window's modified mark.
  const QString& CurrentFileName() const { return current_file_name_; }
  // View mode of a hands page (0 hands, 1 hands with information, 2 IDC
  // view); -1 for a type without one.
  int HandsViewMode(int record_type) const;
  // Hands pages: the record list position a finger slot shows (-1 empty or
  // no hands page), the slot last pressed, and the record of the last press.
  int FingerSlotRecord(int record_type, int slot) const;
  int LastFingerSlot(int record_type) const;
  int SelectedFingerRecord() const { return selected_finger_record_; }
  // The page activated after a fill when its tab is shown (1 .. 22, 98, 99).
  int RememberedPage() const { return remembered_page_; }

  // --- Where the Help menu reads from, replaceable by tests.
  struct HelpSources {
    QString product_version;  // this build's
    windows::VersionFetcher version_fetcher;  // the network
    std::string os_release_path = "/etc/os-release";
    std::string meminfo_path = "/proc/meminfo";
  };
  HelpSources help_sources;

  // --- Operations of the window.
  void ResetMainWindow();
  void ShowTransactionPages();
  void FormResize();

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

  // --- Editing operations the field editing and record insertion dialogs
  // call. Each runs with the pages and menus off and the wait cursor, behind
  // the guard (an exception is reported, the controls come back); after an
  // edit the pages are refilled, the record is selected on its page and the
  // caption shows the change. A refused edit changes nothing, so nothing is
  // refilled or marked. A field is named by number (mnemonic "") or by
  // mnemonic (number -1); IDC -1 asks for a new record.
  nist::EditResult SetRecordFieldAndRefresh(int record_type, int idc, int field_number, const std::string& mnemonic,
                                            const std::string& value);
  // The changed subfields of one field, written all or nothing: a refusal
  // leaves the transaction and the pages as they were.
  nist::EditResult SetRecordSubfieldsAndRefresh(int record_type, int idc, int field_number,
                                                std::span<const nist::ChangedSubfield> subfields);
  // Puts the field's value into CurrentFieldText ("" when the record lacks
  // it); changes nothing else. Always 1.
  int LoadCurrentFieldText(int record_type, int idc, int field_number, const std::string& mnemonic);
  const std::string& CurrentFieldText() const { return current_field_text_; }
  // The eleven header fields of a Type-3 to Type-6 record, in order, each
  // set even when an earlier one is refused; the result of the last. gca is
  // the binary compression (BCA) for Types 5 and 6.
  nist::EditResult SetFingerprintRecordFields(int record_type, int idc, int imp, int fgp1, int fgp2, int fgp3,
                                              int fgp4, int fgp5, int fgp6, int isr, int hll, int vll, int gca);
  // Inserts or replaces a record of the type from an image file, or creates
  // an empty one (Types 2, 9, 18, 98; or an empty file name). Types 5, 6 and
  // 8 take the file as raw image data with the given binary compression
  // (0 uncompressed, 1 group 4) and line lengths. On success the value is
  // the record's IDC, kept as LastInsertedIDC (0 after a failure).
  nist::EditResult InsertRecordFromFile(int record_type, int idc, const QString& file_name, int compression, int width,
                                        int height);
  int LastInsertedIDC() const { return last_inserted_idc_; }
  // Shows the type's page and selects its first record whose IDC, read as a
  // number (1 when it is not one), equals idc, showing its fields and image.
  void SelectRecordInTab(int record_type, int idc);
  // Deletes the record (DeleteRecord's result) and brings the pages up to
  // date: the type's page refilled, or hidden when its last record went.
  int DeleteRecordAndRefresh(int record_type, int idc);

  // --- Record page handlers (record_type 1 .. 22, 98, 99).
  void ListBoxClick(int record_type);
  // field_number is the clicked grid row.
  void StringGridClick(int record_type, int field_number);
  void Type2ComboBoxChange(int index);

  // --- Hands pages (slot 1 .. 14).
  void HandsComboBoxChange(int record_type, int index);
  void FingerImageMouseDown(int record_type, int slot);
  void FingerImageClick(int record_type, int slot);
  void PopupMenu4FingerprintPopup();
  void MenuEditType4Click();
  void MenuDeleteType4Click();
  void MenuCopyType4Click();
  void MenuSaveAsWSQType4Click();
  void MenuSaveAsBMPType4Click();
  // Lays out the fingers of a hands page from its records.
  void LayoutHandsPage(int record_type);

  // --- Insert menu: the insert-record dialog, modal; after it closes a new
  // record's field 3 is opened as if clicked.
  void MenuInsertRecordClick();
  TInsertRecordIntoNistForm* InsertRecordForm() const { return insert_form_; }
  // The fingerprint record dialog, modal, for a field click on a Type-3 to
  // Type-6 page or a finger's Insert or Edit.
  void ShowFingerprintDialog(const windows::FingerprintRequest& request);
  TType4RecordForm* Type4RecordForm() const { return type4_form_; }

  // --- Tools menu: shows the batch export window, not modally.
  void MenuFileConverterNISTClick();
  TNISTbatchExtractorForm* BatchExtractorForm() const { return batch_form_; }
  // --- The single-image viewer, created hidden with the window. A click on
  // a page image or a finger hands the record's picture over to it.
  TLumatrelMainForm* Viewer() const { return viewer_.get(); }
  void TypeNImageClick(int record_type);
  void ShowImageInViewer(const nist::RecordImage& bitmap, const windows::HandOverImage& description);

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
  void ActivatePage(int record_type);
  QLabel* FingerImage(int record_type, int slot) const;
  QLabel* FingerLabel(int record_type, int slot) const;
  QMenu* FingerPopup() const { return finger_popup_; }
  QWidget* AboutTab() const { return about_tab_; }
  // The field editing dialog, created hidden at start; a field click opens it.
  TInsertTextIntoINistForm* FieldDialog() const { return field_dialog_; }

 signals:
  // A field of a record page was clicked: the field editing dialog shows it.
  void FieldDialogRequested(const windows::SelectedField& field);
  // A field of a fingerprint page was clicked, or a finger's Edit or Insert
  // chosen: the fingerprint record dialog shows the request.
  void FingerprintDialogRequested(const windows::FingerprintRequest& request);

 protected:
  void changeEvent(QEvent* event) override;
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

    // Brought up to date by the next fill.
    bool fields_stale = true;
    bool images_stale = true;
    double aspect_ratio = 1.0;  // of the image shown
    // The code column's width for the codes shown, and what they came from
    // (table catalogue, names, row count, Type-2 names style).
    int code_column_width = 0;
    std::tuple<const void*, const void*, int, int> code_column_source{};
    // Hands pages: the view mode, the record each finger slot shows (-1
    // empty) and the slot last pressed. Each page keeps its own map, so a
    // press on one page never reaches another type's records.
    int hands_view_mode = 2;
    std::array<int, 15> finger_slot_records = [] {
      std::array<int, 15> a{};
      a.fill(-1);
      return a;
    }();
    int last_finger_slot = 0;
    QImage placeholder;
  };
  class WaitState {
   public:
    explicit WaitState(TMainNISTForm& form);
    ~WaitState();
    WaitState(const WaitState&) = delete;
    WaitState& operator=(const WaitState&) = delete;

   private:
    windows::WaitCursor cursor_;
    TMainNISTForm& form_;
  };
  class WaitCaption;

  void CreateRecordDialogs();
  void CreateActions();
  // Enables what the state allows.
  void updateActions();
  void SetAllStale(bool stale);
  // With a decode of the type's images already started ahead, that one is finished.
  void FillPage(int record_type, display::DecodeAhead* ahead = nullptr);
  void ShowTab(int record_type);
  void LoadType1Grid();
  void SetRecordList(int record_type, const QStringList& idcs);
  void SelectListItem(int record_type, int index);
  // Shows the fields of record `index` of the type in the page grid (Type-9
  // also its minutiae table, or hides it when the record has none).
  void ShowRecordFields(int record_type, int index);
  // Shows the image on its page and keeps the image's aspect ratio.
  void ShowPageImage(int record_type, const display::PageImage& image);
  void SyncHandsViewMode(int record_type, int mode);
  void ApplyHandsLayout(int record_type, const display::HandsLayout& layout);
  void PumpEvents();
  void EnableMainControls(bool enabled);
  void UpdateWindowCaption();
  void FitImageToBox(QLabel* image, double aspect_ratio);
  // Wide enough for the longest code of the page's grid.
  int CodeColumnWidth(Page& p, int record_type);
  void PageControl1Change(int index);
  void CreatePages();
  void CreateHandsPage(int record_type);
  void CreateFingerPopup();
  void ConnectPageImageClicks();
  void HandFingerToViewer(int record_type, int record_index);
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
  void NewTransaction(nist::Encoding encoding);
  bool WriteTransaction(const QString& file_name);
  // After an XML transaction is written: what its records still need, if anything.
  void TellWhatIsStillNeeded();
  bool SaveFromClosePrompt();
  void AfterWrite(const QString& file_name);
  void FingerprintGridClick(int record_type, int field_number);
  void RefillFieldCombo(int record_type, int first_row, int end_row);
  const Page* PageOf(int record_type) const;
  Page* PageOf(int record_type);
  template <class F>
  void Guarded(F&& handler);
  // The page of the type is filled again after a field edit. Its images are
  // decoded again unless every one still holds (`before`: taken before the
  // edit); a hands view is laid out again either way, and the minutiae page
  // drawn again when its pictures depend on the type.
  void MarkEdited(int record_type, const display::DecodeInputs& before);
  // The minutiae page is drawn again when its pictures depend on the type.
  void MarkMinutiaeStale(int record_type);
  // The end of every edit that changed the transaction: marked as changed
  // first, then `refresh` under a guard of its own, whose failure is
  // reported as a refresh failure and leaves the edit's answer as it is.
  void RefreshAfterChange(const std::function<void()>& refresh);
  // The usual refresh: flagged pages refilled, the record selected.
  void RefreshAfterEdit(int record_type, int idc);

  std::array<Page, nist::kTypeCount> pages_{};
  windows::SelectedField selected_field_;
  TInsertTextIntoINistForm* field_dialog_ = nullptr;
  windows::FingerprintRequest fingerprint_request_;
  // The record type whose fields selected_field_.field_list lists, -1 none.
  int field_list_record_type_ = -1;
  int field_list_type2_names_ = -1;  // the Type-2 naming profile the list was filled with
  QString current_file_name_;
  // The file the last open read: the save dialogs offer its name and folder
  // until a save names a file.
  QString opened_file_name_;
  std::string current_field_text_;
  int last_inserted_idc_ = 0;
  QString base_caption_;
  windows::PageLayout page_layout_;
  int grid_right_margin_ = 0;
  int remembered_page_ = 1;
  int selected_finger_record_ = -1;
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
  bool busy_ = false;  // long work runs: the pages and menus are off
  nist::Encoding save_as_encoding_ = nist::Encoding::kTraditional;  // which Save As filter is set
  std::array<QMenu*, 5> top_menus_{};  // File, Insert, View, Tools, Help
  QAction* save_action_ = nullptr;
  QAction* open_action_ = nullptr;
  QAction* save_as_action_ = nullptr;
  TNISTbatchExtractorForm* batch_form_ = nullptr;
  TInsertRecordIntoNistForm* insert_form_ = nullptr;
  TType4RecordForm* type4_form_ = nullptr;
  // A batch export runs: nothing may open, save or paste over the open transaction meanwhile.
  bool batch_running_ = false;
  // Closing waits for a stopped batch run to end.
  bool close_after_batch_run_ = false;
  std::unique_ptr<TLumatrelMainForm> viewer_;
};
