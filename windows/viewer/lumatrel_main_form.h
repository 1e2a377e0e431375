// The single-image viewer: one image handed over by the main window or
// opened from a file, shown fitted, 1:1 or zoomed, panned, browsed through
// its folder, copied and pasted, and saved in many formats.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "windows/common/update_check.h"
#include "windows/viewer/viewer_help.h"
#include "windows/viewer/viewer_image_files.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class TWSQpropertiesForm;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace viewer {
class ScaledImageView;
// The colour depth text of a picture's pixel format; `previous` for a
// picture without one.
QString DepthTextOf(const QImage& image, const QString& previous);
}  // namespace viewer

class TLumatrelMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // command_line_file: the program's first argument; an image named there is
  // opened while the window is still hidden.
  explicit TLumatrelMainForm(const QString& command_line_file = QString(), QWidget* parent = nullptr);
  ~TLumatrelMainForm() override;

  // --- Hand-over from the main window: the picture is copied, the status
  // line set, the image fitted into the view and the window shown.
  void ShowHandedOverImage(const QImage& bitmap, const QString& status_text);

  // --- Opening and saving. OpenFile: true when the file's image is now the
  // viewer's; a failure leaves the previous image, sizes and caption. SaveFile:
  // true only once the file is complete under its name.
  bool OpenFile(const QString& path);
  bool SaveFile(const QString& path, int save_code);
  void OpenButtonClick();
  void SaveButtonClick();

  // --- Zoom, pan, browsing, clipboard.
  void FitViewSpeedButtonClick();
  void OriginalSizeSpeedButtonClick();
  void ZoomInSpeedButtonClick();
  void ZoomOutSpeedButtonClick();
  void ZoomImage();
  void RestoreOriginalSize();
  void GetListOfImagesInCurrentDirectory();
  void NextImageButtonClick();
  void PreviousImageButtonClick();
  void CopyButtonClick();
  void PasteButtonClick();
  // Runs the window's key handler for a key code; true when it acted.
  bool FormKeyDown(int key);

  // --- Converter page and the WSQ settings shown before WSQ output.
  void MenuFileConverterClick();
  void ConverterButtonClick();
  void CloseCoverterButtonClick();
  void OpenInputDirectorySpeedButtonClick();
  void OpenOutputDirectorySpeedButtonClick();
  void InputFileFormatsCheckListBoxClickCheck(int row);
  void StartBatchConversionButtonClick();
  void StopBatchConversionButtonClick();
  void ShowWSQpropertiesForm();
  int ConvertedFileCount() const { return converted_file_count_; }
  bool BatchConversionMode() const { return batch_conversion_mode_; }
  TWSQpropertiesForm* WSQpropertiesForm() const { return wsq_properties_form_; }

  // --- Type-8 page.
  void MenuNISTType8DataConverterClick();
  void Type8SignatureButtonClick();
  void NISTType8CloseButtonClick();
  void TabSheetNISTType8DataShow();
  void NISTType8OpenButtonClick();
  void NISTType8SaveButtonClick();

  // --- Help menu, About page and the debug page's diagnostics.
  void MenuItemHelpContentsClick();
  void MenuCheckForWSQUpdatesClick();
  void MenuAboutLumatrelClick();
  void AboutButtonClick();
  void AboutOkButtonClick();
  void TabSheetMenuShow();
  void WSQtoStreamButtonClick();
  void StreamToWSQButtonClick();
  void TestMemoryLeakOpenButtonClick();
  void TestMemoryLeakSaveButtonClick();
  // Where the update check and the About page get their facts; tests point
  // them elsewhere.
  struct HelpSources {
    QString product_version = QString::fromLatin1(viewer::kViewerVersion);
    windows::VersionFetcher version_fetcher = windows::NetworkVersionFetcher();
    viewer::SystemInfoSources system;
  };
  HelpSources help_sources;

  // --- Menus and panel.
  void MenuFileClick();
  void MenuEditClick();
  void MenuZoomToolbarClick();
  void MoreLessCornerButtonClick();

  // --- State, for the main window and tests.
  const QImage& SourceBitmap() const { return source_bitmap_; }
  int ImageWidth() const { return image_width_; }
  int ImageHeight() const { return image_height_; }
  double AspectRatio() const { return aspect_ratio_; }
  int DisplayWidth() const { return display_width_; }
  int DisplayHeight() const { return display_height_; }
  double ZoomFactor() const { return zoom_factor_; }
  const QString& CurrentFileName() const { return current_file_name_; }
  const QString& ChosenFileName() const { return chosen_file_name_; }
  const QStringList& BrowseList() const { return browse_list_; }
  int BrowseIndex() const { return browse_index_; }
  const QString& DepthText() const { return depth_text_; }
  bool DebugMode() const { return debug_mode_; }
  const QString& ViewerIniPath() const { return viewer_ini_path_; }
  QString StatusText() const;
  // Position of the image control relative to the visible area's top-left corner.
  QPoint ImagePosition() const;
  QScrollArea* ScrollBox() const { return scroll_box_; }
  viewer::ScaledImageView* OutputImage() const { return output_image_; }
  QTabWidget* PageControl() const { return page_control_; }

  // Save codes, equal to the Save filter's index.
  static constexpr int kSaveType8Raw = viewer::kSaveType8Raw;
  static constexpr int kSaveType8Fax = viewer::kSaveType8Fax;
  // Workers of a batch conversion (0: one per core); tests choose.
  void SetConverterThreads(unsigned threads) { converter_threads_ = threads; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void CreatePages();
  void CreateImagePage();
  void CreateZoomPanel(QWidget* page);
  void CreateDebugPage();
  void CreateConverterPage();
  void CreateType8Page();
  void CreateAboutPage();
  void FillAboutMemo();
  void CreateDiagnosticControls(QWidget* page);
  void SetConverterControlsEnabled(bool enabled);
  bool Type8EditKeyAccepted(QObject* watched, QEvent* event) const;
  int LeakTestCycles() const;
  void ReadSettings();
  void WriteSettings();
  void CentreOnScreen();
  void LayoutImagePage();
  void SetStatusText(const QString& text);
  bool ShowsImage() const;

  // Opening and saving: what a file gave becomes the window's.
  void ShowFileMessage(const viewer::FileMessage& message);
  void TakeType8Values(const std::optional<viewer::Type8Values>& values);
  // The opened image becomes the viewer's unless the open failed (false).
  bool TakeOpenedImage(const QString& path, viewer::OpenedImage& opened);
  QString SizeText() const;
  // A batch open's status line: size and depth, for the platform's formats.
  void ShowBatchOpenStatus(const QString& path);
  void ReportSaveFailure(const QString& path);

  // Draws the source at W x H into the image control placed at left, top
  // (relative to the visible area), then scrolls so the rest is reachable.
  void DrawAt(int width, int height, int left, int top);
  void PlaceImage(int left, int top);
  // Shows source_bitmap_ at 1:1 on the image page and enables saving.
  void ShowLoadedImage();
  void SetZoomFactorText(double value);
  bool ZoomEditChange();
  bool ZoomEditKeyAccepted(int key, const QString& text) const;
  void BrowseStep(int key);

  // Key preview: the window's key handler sees keys before the focused control.
  bool key_preview_ = true;

  // The image.
  QImage source_bitmap_;
  int image_width_ = 0;
  int image_height_ = 0;
  double aspect_ratio_ = 1.0;
  QString current_file_name_;
  QString depth_text_;
  QElapsedTimer load_stopwatch_;

  // Display.
  double zoom_factor_ = 1.3;
  double zoom_edit_value_ = 1.3;
  int display_width_ = 0;
  int display_height_ = 0;
  int zoom_offset_x_ = 0;
  int zoom_offset_y_ = 0;
  QSize pending_zoom_;  // the size a zoom step asks for
  QPoint image_pos_;  // relative to the visible area
  bool image_drag_ = false;
  QPoint image_drag_offset_;
  bool panel_drag_ = false;
  QPoint panel_drag_start_;
  bool panel_long_form_ = false;

  // Browsing.
  QString chosen_file_name_;
  QString browse_folder_;
  QString previous_browse_folder_;
  QStringList browse_list_;
  bool browse_list_valid_ = false;
  int browse_index_ = 0;
  int browse_shown_index_ = -1;

  // Converter and Type-8 values shared with opening and saving.
  bool batch_conversion_mode_ = false;
  int type8_compression_ = 0;
  int type8_width_ = 0;
  int type8_height_ = 0;
  QStringList input_extensions_;
  QStringList output_extensions_;

  // Settings.
  bool debug_mode_ = false;
  QString application_folder_;
  QString viewer_settings_folder_;
  QString viewer_ini_path_;

  // Dialog filter indexes kept between uses.
  int open_filter_index_ = 1;
  int save_filter_index_ = 1;

  // Widgets.
  QTabWidget* page_control_ = nullptr;
  QWidget* image_page_ = nullptr;
  QScrollArea* scroll_box_ = nullptr;
  QWidget* canvas_ = nullptr;
  viewer::ScaledImageView* output_image_ = nullptr;
  QStatusBar* status_bar_ = nullptr;
  QFrame* zoom_panel_ = nullptr;
  QLabel* zoom_label_ = nullptr;
  QSlider* zoom_track_bar_ = nullptr;
  QLineEdit* zoom_edit_ = nullptr;
  QPushButton* more_less_button_ = nullptr;
  QPushButton* save_button_ = nullptr;
  QPushButton* paste_button_ = nullptr;
  QAction* menu_save_image_ = nullptr;
  QAction* menu_copy_ = nullptr;
  QAction* menu_paste_ = nullptr;
  QAction* menu_zoom_toolbar_ = nullptr;
  QCheckBox* include_subdirectories_ = nullptr;
  QLineEdit* input_directory_edit_ = nullptr;
  QLineEdit* output_directory_edit_ = nullptr;
  // Converter page and run.
  bool batch_running_ = false;
  bool batch_stop_requested_ = false;
  int converted_file_count_ = 0;
  unsigned converter_threads_ = 0;
  QString last_input_directory_;
  QString last_output_directory_;
  TWSQpropertiesForm* wsq_properties_form_ = nullptr;
  QWidget* converter_page_ = nullptr;
  QPushButton* close_converter_button_ = nullptr;
  QPushButton* start_button_ = nullptr;
  QPushButton* stop_button_ = nullptr;
  QToolButton* input_folder_button_ = nullptr;
  QToolButton* output_folder_button_ = nullptr;
  QListWidget* input_formats_ = nullptr;
  QComboBox* output_type_ = nullptr;
  QLabel* progress_label_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QStatusBar* converter_status_ = nullptr;

  // Type-8 page.
  QWidget* type8_page_ = nullptr;
  QPushButton* type8_close_button_ = nullptr;
  QPushButton* type8_open_button_ = nullptr;
  QPushButton* type8_save_button_ = nullptr;
  QCheckBox* type8_invert_opened_ = nullptr;
  QCheckBox* type8_detect_ = nullptr;
  QStatusBar* type8_status_ = nullptr;

  // About and debug pages.
  QWidget* about_page_ = nullptr;
  QWidget* debug_page_ = nullptr;
  QPlainTextEdit* about_memo_ = nullptr;
  QPlainTextEdit* sys_info_memo_ = nullptr;
  QPushButton* stream_to_wsq_button_ = nullptr;
  QPushButton* leak_open_button_ = nullptr;
  QPushButton* leak_save_button_ = nullptr;
  QLineEdit* leak_cycles_edit_ = nullptr;
  std::vector<uint8_t> stream_pixels_;  // kept between the two WSQ stream tests
  int stream_width_ = 0;
  int stream_height_ = 0;

  QComboBox* type8_combo_ = nullptr;
  QCheckBox* type8_invert_saved_ = nullptr;
  QLineEdit* type8_width_edit_ = nullptr;
  QLineEdit* type8_height_edit_ = nullptr;
};
