/*
 * Builds the export window and drives a batch run from the GUI thread. StartConversionButtonClick
 * checks the folders and calls RunExport, which hands callbacks to nist::RunBatchExport; after a
 * file is done, the callback updates the progress and pumps Qt events, so clicks, closes and shows
 * arrive in the middle of a run. Those handlers do not end the run themselves: they set
 * stop_conversion_, stopped_by_close_ or close_after_run_, which the run and its caller read
 * later. Scope guards put back the error sink, running_ and the buttons on every way out. The
 * settings are read when the window is shown and written when a close is accepted.
 */
#include "windows/batch_export/nist_batch_extractor_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <utility>

#include "platform/ini_file.h"
#include "record_layer/batch_export_messages.h"
#include "record_layer/report_error.h"
#include "record_layer/transaction_file.h"
#include "windows/common/batch_failures.h"
#include "windows/common/record_type_items.h"
#include "windows/common/ui_services.h"

namespace {

// Must stay the list's first row: ExportCheckListBoxClick knows it by its index 0, not by this
// text.
constexpr const char* kAllTypesRow = "All Types (1-99)";

constexpr const char* kSection = "Directories";

const QString kBoxCaption = QStringLiteral("NIST batch extractor");
const QString kStopAndCloseQuestion =
    QStringLiteral("The export is still running.\nDo you want to stop the conversion and close this window?");

// Milliseconds between two paints in a run, so at most about 50 paints a second.
constexpr qint64 kProgressPaintMs = 20;

// UTF-8, the encoding QString::fromStdString expects when ReadSettings turns the stored text back.
std::string PathBytes(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

// Qt::Window makes this a top-level window even with a parent. The record type flags start as all
// true to match the rows, which CreateControls adds checked; no click has happened yet to copy
// them over.
TNISTbatchExtractorForm::TNISTbatchExtractorForm(QWidget* parent)
    : QWidget(parent, Qt::Window), run_store_(std::make_unique<nist::TransactionStore>()) {
  setObjectName(QStringLiteral("NISTbatchExtractorForm"));
  setWindowTitle(QStringLiteral("NIST batch extractor"));
  setFixedSize(425, 439);
  CreateControls();
  extract_record_type_.fill(true);
  // The run's store reports through the same sink as every other store.
  run_store_->show_error_messages = nist::Store().show_error_messages;
}

TNISTbatchExtractorForm::~TNISTbatchExtractorForm() = default;

void TNISTbatchExtractorForm::ReportText(std::string_view message) {
  const nist::StoreScope scope(*run_store_);  // the main window's last error stays its own
  nist::ReportError(std::string(message));
}

// Places everything at fixed pixels for the 425 x 439 window, so a moved or added control needs
// the size in the constructor checked too. Slots go through windows::RunGuarded rather than
// calling the handlers directly.
void TNISTbatchExtractorForm::CreateControls() {
  auto label = [this](const QString& text, int left, int top) {
    auto* l = new QLabel(text, this);
    l->move(left, top);
    l->adjustSize();
    return l;
  };
  auto edit = [this](const char* name, int left, int top, int width, int height) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(left, top, width, height);
    return e;
  };
  auto button = [this](const char* name, const QString& text, int left, int top, int width, int height) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, top, width, height);
    return b;
  };

  label(QStringLiteral("NIST file extension \n'nist' is default, use '*' for any extensions, ';' is delimiter symbol"),
        16, 8);
  extension_edit_ = edit("nist_file_extensionEdit", 16, 40, 394, 23);
  // Set before the connect, so filling in the default does not run the change handler; later
  // changes, those of ReadSettings included, do.
  extension_edit_->setText(nist_file_extensions_);
  connect(extension_edit_, &QLineEdit::textChanged, this,
          [this] { windows::RunGuarded(this, [this] { nist_file_extensionEditChange(); }); });

  label(QStringLiteral("Input directory"), 16, 70);
  input_edit_ = edit("InputDirectoryEdit", 16, 88, 361, 23);
  auto* select_input = button("SelectInputDirectoryButton", QString(), 384, 80, 32, 32);
  select_input->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  select_input->setIconSize(QSize(24, 24));
  connect(select_input, &QPushButton::clicked, this,
          [this] { windows::RunGuarded(this, [this] { SelectInputDirectoryButtonClick(); }); });

  subdirectories_check_ = new QCheckBox(QStringLiteral("Include subdirectories"), this);
  subdirectories_check_->setObjectName(QStringLiteral("IncludeSubdirectoriesCheckBox"));
  subdirectories_check_->setGeometry(16, 112, std::max(136, subdirectories_check_->sizeHint().width()), 19);

  label(QStringLiteral("Output directory"), 16, 142);
  output_edit_ = edit("OutputDirectoryEdit", 16, 160, 361, 23);
  auto* select_output = button("SelectOutputDirectoryButton", QString(), 384, 152, 32, 32);
  select_output->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  select_output->setIconSize(QSize(24, 24));
  connect(select_output, &QPushButton::clicked, this,
          [this] { windows::RunGuarded(this, [this] { SelectOutputDirectoryButtonClick(); }); });

  label(QStringLiteral("Select which records to export"), 16, 192)->setObjectName(QStringLiteral("ExportLabel"));
  export_list_ = new QListWidget(this);
  export_list_->setObjectName(QStringLiteral("ExportCheckListBox"));
  export_list_->setGeometry(16, 208, 393, 121);
  export_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows are appended in call order, and ExportCheckListBoxClick turns a row's index into a flag's
  // slot, so the order of these calls matters.
  auto add_row = [this](const char* text) {
    auto* item = new QListWidgetItem(QString::fromLatin1(text), export_list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  };
  add_row(kAllTypesRow);
  for (const char* text : windows::kRecordTypeItems) add_row(text);
  // The handler goes by currentRow(), so the clicked item is made current first. Check states set
  // from code do not emit itemClicked, so the handler cannot set itself off.
  connect(export_list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    export_list_->setCurrentItem(item);
    windows::RunGuarded(this, [this] { ExportCheckListBoxClick(); });
  });

  progress_label_ = label(QStringLiteral("0 %"), 376, 336);
  progress_label_->setObjectName(QStringLiteral("ProgressLabel"));
  progress_label_->setMinimumWidth(40);
  progress_bar_ = new QProgressBar(this);
  progress_bar_->setObjectName(QStringLiteral("ProgressBar"));
  progress_bar_->setGeometry(16, 353, 393, 25);
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);

  start_button_ = button("StartConversionButton", QStringLiteral("Start conversion"), 16, 393, 113, 33);
  stop_button_ = button("StopConversionButton", QStringLiteral("Stop conversion"), 160, 393, 121, 33);
  close_button_ = button("CloseButton", QStringLiteral("Close"), 312, 393, 97, 33);
  connect(start_button_, &QPushButton::clicked, this,
          [this] { windows::RunGuarded(this, [this] { StartConversionButtonClick(); }); });
  connect(stop_button_, &QPushButton::clicked, this,
          [this] { windows::RunGuarded(this, [this] { StopConversionButtonClick(); }); });
  connect(close_button_, &QPushButton::clicked, this, [this] { windows::RunGuarded(this, [this] { CloseButtonClick(); }); });
  stop_button_->setEnabled(false);
}

// --- Show and close ------------------------------------------------------------

void TNISTbatchExtractorForm::StandAlone() {
  if (!parent()) return;
  // Read before setParent, which hides the window and may lose its place; hence the move and show
  // afterwards.
  const QPoint at = pos();
  // Must be set before show(): otherwise showEvent would put the progress back to 0, centre the
  // window and overwrite the edits with the stored settings.
  keep_display_on_show_ = true;
  setParent(nullptr, windowFlags());  // no parent to hide it or to outlive
  move(at);
  show();
}

void TNISTbatchExtractorForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Taken and cleared in one step, so just the one show made by StandAlone skips the reset below.
  if (std::exchange(keep_display_on_show_, false)) return;
  ShowProgress(0);
  SetIdleButtons();
  // SetIdleButtons has just turned Close on whether or not a run is going. Stop comes back only
  // while no stop has been asked for yet.
  if (running_) {  // shown again during a run: the run keeps its buttons
    close_button_->setEnabled(false);
    start_button_->setEnabled(false);
    stop_button_->setEnabled(!stop_conversion_);
  }
  // On a 1920 x 1080 screen the window goes to x = (1920 - 425) / 2 = 747 and y = (1080 - 439) / 2
  // = 320, rounded down.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move((area.width() - width()) / 2, (area.height() - height()) / 2);
  }
  ReadSettings();
}

void TNISTbatchExtractorForm::closeEvent(QCloseEvent* event) {
  // A run goes on only in sight: closing asks to stop it, and the window
  // goes when the run has ended.
  if (running_) {
    // Refused first, whatever the answer will be. This handler then runs inside the event pump of
    // RunExport, so the run cannot end while the question is open.
    event->ignore();
    if (!stop_conversion_) {
      const windows::Answer answer =
          windows::Ui().ShowMessage(this, kBoxCaption, kStopAndCloseQuestion, windows::DialogKind::Confirmation,
                                    windows::Buttons::YesNo);
      if (answer != windows::Answer::Yes) return;
      StopConversionButtonClick();
    }
    // Reached without a question when a stop is already under way. StartConversionButtonClick
    // reads the flag once RunExport has returned and calls close() again, which then finds
    // running_ false.
    close_after_run_ = true;
    return;
  }
  WriteSettings();
  event->accept();  // hides: the window lives until the program ends
}

void TNISTbatchExtractorForm::keyPressEvent(QKeyEvent* event) {
  // Escape closes the window as it closes the dialogs, while Close may.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && close_button_->isEnabled()) {
    CloseButtonClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Goes through closeEvent, so the button, Escape and the title bar share the same question and the
// same saving of settings.
void TNISTbatchExtractorForm::CloseButtonClick() { close(); }

void TNISTbatchExtractorForm::ReadSettings() {
  const std::string& path = nist::Store().window_ini_path;
  if (path.empty()) return;
  const platform::IniFile ini(path);
  input_edit_->setText(QString::fromStdString(ini.ReadString(kSection, "input_directory", "")));
  output_edit_->setText(QString::fromStdString(ini.ReadString(kSection, "output_directory", "")));
  extension_edit_->setText(QString::fromStdString(ini.ReadString(kSection, "nist_file_extensions_string", "nist")));
  // setText emits no signal when the text stays the same, so the copy is also taken here directly.
  nist_file_extensions_ = extension_edit_->text();
}

void TNISTbatchExtractorForm::WriteSettings() {
  const std::string& path = nist::Store().window_ini_path;
  if (path.empty()) return;
  platform::IniFile ini(path);
  ini.WriteString(kSection, "input_directory", PathBytes(input_edit_->text()));
  ini.WriteString(kSection, "output_directory", PathBytes(output_edit_->text()));
  ini.WriteString(kSection, "nist_file_extensions_string", PathBytes(extension_edit_->text()));
  ini.Save();
}

// --- Edits, list and directory choice ----------------------------------------------

void TNISTbatchExtractorForm::nist_file_extensionEditChange() { nist_file_extensions_ = extension_edit_->text(); }

// Row 0 passes its state to all the other rows; a click on another row clears row 0, even if that
// click checked the last missing type. All flags are then rebuilt from the rows. For example,
// unchecking row 23 clears row 0 and sets slot 22, type 98, to false.
void TNISTbatchExtractorForm::ExportCheckListBoxClick() {
  const int last = export_list_->count() - 1;
  QListWidgetItem* all = export_list_->item(0);
  if (export_list_->currentRow() == 0) {
    for (int row = 1; row <= last; ++row) export_list_->item(row)->setCheckState(all->checkState());
  } else {
    all->setCheckState(Qt::Unchecked);
  }
  // Rows 1 .. 24 are the types in slot order (1 to 22, 98, 99).
  for (int row = 1; row <= last; ++row)
    extract_record_type_[static_cast<size_t>(row - 1)] = export_list_->item(row)->checkState() == Qt::Checked;
}

// Opens at the folder in the edit if it exists, else with an empty start path. If nothing is
// chosen the edit keeps its text.
void TNISTbatchExtractorForm::ChooseDirectory(QLineEdit* edit) {
  QString start;
  if (!edit->text().isEmpty() && QFileInfo(edit->text()).isDir()) {
    edit->selectAll();
    start = edit->text();
  }
  if (const auto chosen = windows::Ui().ChooseDirectory(this, QStringLiteral("Select a folder:"), start))
    edit->setText(*chosen);
}

void TNISTbatchExtractorForm::SelectInputDirectoryButtonClick() { ChooseDirectory(input_edit_); }
void TNISTbatchExtractorForm::SelectOutputDirectoryButtonClick() { ChooseDirectory(output_edit_); }

// --- The run -----------------------------------------------------------------------

void TNISTbatchExtractorForm::SetIdleButtons() {
  // Stop also calls this while the run is still ending: Close comes on, and closing then waits for
  // the end without asking, while running_ keeps Start off.
  close_button_->setEnabled(true);
  start_button_->setEnabled(!running_);
  stop_button_->setEnabled(false);
}

void TNISTbatchExtractorForm::ShowProgress(int position) {
  // In a run the bar and its label take every position, but are painted at
  // most about as often as a screen shows a change: a paint costs more than
  // the export of a file. The run's end paints what the last one left.
  const bool paint = !running_ || position >= 100 || !progress_painted_.isValid() ||
                     progress_painted_.hasExpired(kProgressPaintMs);
  // Switched before the value and text change, since those changes are what would cause a paint.
  progress_bar_->setUpdatesEnabled(paint);
  progress_label_->setUpdatesEnabled(paint);
  // Restarted only by a paint, so the time counts from the last one shown. With files done 5, 12
  // and 25 ms after a paint, the first two are skipped and the third is painted.
  if (paint) progress_painted_.start();
  progress_bar_->setValue(position);
  progress_label_->setText(QString::number(position) + QStringLiteral(" %"));
  progress_label_->adjustSize();
}

// Only raises the flag; the run sees it when it next calls stop_requested. The wait cursor goes at
// once, and the later reset by the Idle guard then does nothing.
void TNISTbatchExtractorForm::StopConversionButtonClick() {
  wait_cursor_.reset();
  stop_conversion_ = true;
  // Start stays off until the run in hand has ended.
  SetIdleButtons();
}

void TNISTbatchExtractorForm::StopBeforeClosing() {
  StopConversionButtonClick();
  // Read by ShowRunEnd to leave out the stopped message. The next start clears it.
  stopped_by_close_ = true;
}

void TNISTbatchExtractorForm::StartConversionButtonClick() {
  if (running_) return;  // runs never nest
  wait_cursor_.emplace();
  close_button_->setEnabled(false);
  start_button_->setEnabled(false);
  stop_button_->setEnabled(true);
  stop_conversion_ = false;
  stopped_by_close_ = false;
  close_after_run_ = false;
  // Covers every return below, the failed checks included. After a run, RunExport has already
  // cleared running_ when this is destroyed, so SetIdleButtons turns Start on again.
  struct Idle {
    TNISTbatchExtractorForm& form;
    ~Idle() {
      form.SetIdleButtons();
      form.wait_cursor_.reset();
    }
  } idle{*this};

  const QString input = input_edit_->text();
  const QString output = output_edit_->text();
  if (input.isEmpty() || !QFileInfo(input).isDir()) {
    ReportText(nist::kInputDirectoryMissing);
    return;
  }
  if (output.isEmpty()) {
    windows::Ui().ShowMessage(this, QStringLiteral("Error reading directory"),
                              QStringLiteral("Please enter output directory."), windows::DialogKind::Error,
                              windows::Buttons::Ok);
    return;
  }
  if (!QFileInfo(output).isDir()) {
    const windows::Answer answer = windows::Ui().ShowMessage(
        this, QStringLiteral("Create directory"),
        QStringLiteral("Selected output directory does not exist.\nDo you want to create this directory?"),
        windows::DialogKind::Confirmation, windows::Buttons::OkCancel);
    if (answer != windows::Answer::Ok) return;
    // mkdir makes one level only: for a/b/c with a/b missing it fails, and the message below is
    // reported.
    if (!QDir().mkdir(output)) {
      ReportText(nist::kOutputDirectoryNotCreated);
      return;
    }
  }
  RunExport(input, output);
  // running_ is false by now, so closeEvent saves the settings and accepts instead of asking
  // again.
  if (std::exchange(close_after_run_, false)) close();  // asked during the run
}

void TNISTbatchExtractorForm::RunExport(const QString& input, const QString& output) {
  // Running from the first pump on: a close or a show there sees the run.
  struct RunningFlag {
    TNISTbatchExtractorForm& form;
    explicit RunningFlag(TNISTbatchExtractorForm& f) : form(f) {
      // Set before the signal, so a slot that calls Running() gets the new state; the destructor
      // keeps the same order.
      form.running_ = true;
      emit form.RunningChanged(true);
    }
    // Runs after ShowRunEnd's box has been answered, so a close or start that arrives while the
    // box is open still counts as during the run.
    ~RunningFlag() {
      form.running_ = false;
      form.progress_bar_->setUpdatesEnabled(true);  // paints the last position
      form.progress_label_->setUpdatesEnabled(true);
      emit form.RunningChanged(false);
    }
  } running{*this};

  ShowProgress(0);
  // Lets the changed buttons and the 0 % be drawn, and may already deliver a click on Stop or a
  // close, hence the test that follows.
  QCoreApplication::processEvents();
  if (stop_conversion_) {  // before the first file: a run that found nothing
    last_summary_ = nist::BatchExportSummary{};
    last_summary_.stopped = true;
    ShowRunEnd({});
    return;
  }

  // The run's messages wait for its end, each naming its file, so a folder
  // of bad files does not stop the run at every one of them.
  std::vector<std::string> failures;
  std::string current_file;
  // Puts the former sink back once, either by the explicit Restore or, if the export throws, by
  // the destructor. It must be declared after failures and current_file: destroyed before them, it
  // never leaves a sink installed that refers to dead locals.
  struct SinkScope {
    nist::ErrorSink previous;
    bool installed = true;
    void Restore() {
      if (installed) nist::SetErrorSink(previous);
      installed = false;
    }
    ~SinkScope() { Restore(); }
  } sink{};
  sink.previous = nist::SetErrorSink([&, this](const std::string& message) {
    // The current store tells whose message it is. Events pumped during the run can make the main
    // window report something, and that goes on to the former sink at once instead of into the
    // run's list.
    if (&nist::Store() != run_store_.get()) {  // the main window's own report
      if (sink.previous) sink.previous(message);
      return;
    }
    failures.push_back(windows::NamedByFile(current_file, message));
  });

  nist::BatchExportCallbacks callbacks;
  callbacks.read_file = reader_;  // none: the library's own read, into each worker's kept block
  // Files are read on every core; an installed reader may touch the window,
  // so it keeps the run on this thread.
  callbacks.threads = reader_ ? 1 : threads_;
  // A member rather than a local, so the workers' stores and blocks are reused by the next run.
  callbacks.workers = &run_workers_;
  callbacks.file_reporting = [&](const std::string& path) { current_file = path; };
  // Reads the flag live; it changes during the run because file_done pumps the events that carry
  // the click on Stop.
  callbacks.stop_requested = [this] { return stop_conversion_; };
  callbacks.include_subdirectories = [this] { return subdirectories_check_->isChecked(); };
  callbacks.record_types = [this] { return extract_record_type_; };
  callbacks.file_done = [&, this](int k, int n) {
    // Cleared before the pump, so a message raised while events are handled is not put down to the
    // file just finished.
    current_file.clear();
    ShowProgress(nist::ProgressPercent(k, n));
    QCoreApplication::processEvents();  // Stop, and any other control, is handled here
  };
  // The folders and extensions are converted to strings here, so edits made during the run count
  // only for the next one.
  last_summary_ = nist::RunBatchExport(*run_store_, PathBytes(input), PathBytes(output),
                                       PathBytes(nist_file_extensions_), callbacks);
  // A stopped run leaves the bar where it got to.
  if (!last_summary_.stopped && !stop_conversion_) ShowProgress(100);
  // Before the box opens, so that messages raised while it is up reach the former sink and not a
  // list already being shown.
  sink.Restore();
  ShowRunEnd(failures);
}

// One box at most: that the run was stopped, and its files' messages.
void TNISTbatchExtractorForm::ShowRunEnd(const std::vector<std::string>& failures) {
  // Empty for a run that was not stopped, and for one stopped by StopBeforeClosing. A stop agreed
  // to in closeEvent goes through the Stop handler alone, so it is still announced.
  const std::string stopped = stop_conversion_ && !stopped_by_close_
                                  ? nist::ConversionStoppedMessage(last_summary_.files_exported)
                                  : std::string();
  // A full run without failures opens no box; the bar at 100 % is the only sign of its end.
  if (failures.empty()) {
    if (!stopped.empty())
      windows::Ui().ShowMessage(this, kBoxCaption, QString::fromStdString(stopped), windows::DialogKind::Information,
                                windows::Buttons::Ok);
    return;
  }
  const windows::BatchFailures summary =
      windows::BatchFailuresText(last_summary_.files_failed, last_summary_.files_found, failures);
  // A stopped run with failures gets both texts in one box, the stop first, and the box is then of
  // the Error kind.
  const std::string text = stopped.empty() ? summary.text : stopped + "\n\n" + summary.text;
  windows::Ui().ShowMessage(this, kBoxCaption, QString::fromStdString(text), windows::DialogKind::Error,
                            windows::Buttons::Ok, QString::fromStdString(summary.details));
}
