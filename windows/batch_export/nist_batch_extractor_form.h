// The batch export window: picks an input tree, extensions, an output folder
// and record types, and exports every transaction file found into a mirrored
// tree of folders. Not modal; the main window stays usable beside it.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/batch_export.h"
#include "record_layer/store.h"
#include "windows/common/handler_guard.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class TNISTbatchExtractorForm : public QWidget {
  Q_OBJECT

 public:
  explicit TNISTbatchExtractorForm(QWidget* parent = nullptr);
  ~TNISTbatchExtractorForm() override;

  // --- Handlers (the buttons and the list call them; tests may too).
  void StartConversionButtonClick();
  void StopConversionButtonClick();
  // Stop asked by the main window's close: as Stop, without the message
  // that the run was stopped (the windows close when it has ended).
  void StopBeforeClosing();
  void CloseButtonClick();
  void ExportCheckListBoxClick();
  void SelectInputDirectoryButtonClick();
  void SelectOutputDirectoryButtonClick();
  void nist_file_extensionEditChange();
  // The main window closes during a run: the window becomes one of its own,
  // visible where it was, with its run's display, until it is closed.
  void StandAlone();

  // --- State.
  bool Running() const { return running_; }
  const QString& FileExtensions() const { return nist_file_extensions_; }
  // The chosen record types, as the list's rows set them.
  const nist::RecordTypeChoice& RecordTypeFlags() const { return extract_record_type_; }
  // What the last run found and did.
  const nist::BatchExportSummary& LastSummary() const { return last_summary_; }
  // The store the runs read into (never the main window's).
  const nist::TransactionStore& RunStore() const { return *run_store_; }
  // Replaces the reader of transaction files (tests slow it down); a run
  // with a reader of its own reads on this thread only.
  void SetTransactionReader(std::function<int(const std::string&)> reader) { reader_ = std::move(reader); }
  // The workers of a run without a reader of its own (0: one per core);
  // benchmarks compare counts.
  void SetWorkerCount(unsigned threads) { threads_ = threads; }

 signals:
  // A run started (true) or ended (false).
  void RunningChanged(bool running);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  void ReadSettings();
  void WriteSettings();
  void SetIdleButtons();
  void ShowProgress(int position);
  void ChooseDirectory(QLineEdit* edit);
  void RunExport(const QString& input, const QString& output);
  void ReportText(std::string_view message);
  void ShowRunEnd(const std::vector<std::string>& failures);

  QLineEdit* extension_edit_ = nullptr;
  QLineEdit* input_edit_ = nullptr;
  QLineEdit* output_edit_ = nullptr;
  QCheckBox* subdirectories_check_ = nullptr;
  QListWidget* export_list_ = nullptr;
  QLabel* progress_label_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QPushButton* start_button_ = nullptr;
  QPushButton* stop_button_ = nullptr;
  QPushButton* close_button_ = nullptr;

  QString nist_file_extensions_ = QStringLiteral("nist");
  nist::RecordTypeChoice extract_record_type_{};
  bool stop_conversion_ = false;
  bool stopped_by_close_ = false;
  bool close_after_run_ = false;  // the window was closed during the run
  bool running_ = false;
  std::optional<windows::WaitCursor> wait_cursor_;
  nist::BatchExportSummary last_summary_;
  std::unique_ptr<nist::TransactionStore> run_store_;
  nist::BatchWorkers run_workers_;  // the other workers' stores and every worker's block, kept as run_store_ is
  std::function<int(const std::string&)> reader_;
  unsigned threads_ = 0;
  bool keep_display_on_show_ = false;
  QElapsedTimer progress_painted_;  // since the progress was last painted
};
