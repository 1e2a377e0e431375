// The converter page: choosing folders and formats, and the batch run with
// its progress, Stop and messages; the WSQ settings shown before WSQ output.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRect>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "display/batch_conversion.h"
#include "image_codecs/codec_state.h"
#include "windows/common/batch_failures.h"
#include "windows/common/fit_text.h"
#include "windows/common/handler_guard.h"
#include "windows/common/ui_services.h"
#include "windows/viewer/lumatrel_main_form.h"
#include "windows/viewer/viewer_texts.h"
#include "windows/viewer/wsq_properties_form.h"

using namespace viewer;

namespace {

QString WithTrailingSlash(QString path) {
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

QIcon FolderIcon() { return QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon); }

// The converter page is designed at 644 x 579; a larger page widens the
// edits, lists and bars and gives its extra height to the formats list,
// moving what lies below the list down with it.
constexpr QSize kConverterDesign(644, 579);

class ConverterPageStretch : public QObject {
 public:
  enum Anchor { kFixed = 0, kWiden = 1, kMoveDown = 2, kGrowDown = 4 };
  explicit ConverterPageStretch(QWidget* page) : QObject(page), page_(page) { page->installEventFilter(this); }
  void Add(QWidget* widget, int anchors) { parts_.push_back({widget, widget->geometry(), anchors}); }
  void Apply() {
    const int dx = std::max(0, page_->width() - kConverterDesign.width());
    const int dy = std::max(0, page_->height() - kConverterDesign.height());
    for (const Part& part : parts_) {
      QRect r = part.design;
      if (part.anchors & kWiden) r.setWidth(r.width() + dx);
      if (part.anchors & kMoveDown) r.translate(0, dy);
      if (part.anchors & kGrowDown) r.setHeight(r.height() + dy);
      part.widget->setGeometry(r);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == page_ && event->type() == QEvent::Resize) Apply();
    return false;
  }

 private:
  struct Part {
    QWidget* widget;
    QRect design;
    int anchors;
  };
  QWidget* page_;
  std::vector<Part> parts_;
};

// A file's open and save may write the WSQ resolution, comment, bit rate
// and implementation number (an opened WSQ file, WSQ output). Its conversion
// starts with them unset, so that what it wrote, even a value equal to the
// one before, is taken back in file order as a run on one thread leaves it.
// Nothing reads them before they are written: only the WSQ writer reads
// them, after the values chosen at Start are applied.
constexpr int kUnsetWsqValue = std::numeric_limits<int>::min();

// In place: a copy of the optional comment through a temporary is what
// GCC's optimiser takes for a read of uninitialised memory.
void UnsetWsqValues(codec::WsqSettings& settings) {
  settings.ppi = settings.software = kUnsetWsqValue;
  settings.bit_rate = std::numeric_limits<double>::quiet_NaN();
  settings.comment.reset();
}

void TakeWrittenWsqValues(const codec::WsqSettings& written, codec::WsqSettings& into) {
  if (written.ppi != kUnsetWsqValue) into.ppi = written.ppi;
  if (written.software != kUnsetWsqValue) into.software = written.software;
  if (!std::isnan(written.bit_rate)) into.bit_rate = written.bit_rate;
  if (written.comment) into.comment = written.comment;
}

}  // namespace

void TLumatrelMainForm::CreateConverterPage() {
  converter_page_ = new QWidget;
  QWidget* page = converter_page_;
  page->setObjectName(QStringLiteral("TabSheetConverter"));
  const auto button = [&](const char* name, const char* text, int top, void (TLumatrelMainForm::*handler)()) {
    auto* b = new QPushButton(QString::fromLatin1(text), page);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(8, top, 91, 33);
    connect(b, &QPushButton::clicked, this, [this, handler] { windows::RunGuarded(this, [&] { (this->*handler)(); }); });
    return b;
  };
  const auto label = [&](const char* name, const char* text, int left, int top) {
    auto* l = new QLabel(QString::fromLatin1(text), page);
    l->setObjectName(QString::fromLatin1(name));
    l->move(left, top);
    l->adjustSize();
    return l;
  };
  const auto folder_button = [&](const char* name, int top, void (TLumatrelMainForm::*handler)()) {
    auto* b = new QToolButton(page);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(FolderIcon());
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    b->setGeometry(8, top, 48, 48);
    connect(b, &QToolButton::clicked, this, [this, handler] { windows::RunGuarded(this, [&] { (this->*handler)(); }); });
    return b;
  };

  // The folder's path, right of its folder button.
  const auto directory_edit = [&](const char* name, int top) {
    auto* e = new QLineEdit(page);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(64, top, 556, 23);
    return e;
  };

  close_converter_button_ = button("CloseCoverterButton", "Close", 32, &TLumatrelMainForm::CloseCoverterButtonClick);
  start_button_ = button("StartBatchConversionButton", "Start", 88, &TLumatrelMainForm::StartBatchConversionButtonClick);
  stop_button_ = button("StopBatchConversionButton", "Stop", 144, &TLumatrelMainForm::StopBatchConversionButtonClick);
  label("InputFileFormatsLabel", "Input file formats", 112, 16);
  input_formats_ = new QListWidget(page);
  input_formats_->setObjectName(QStringLiteral("InputFileFormatsCheckListBox"));
  input_formats_->setGeometry(112, 33, 505, 251);
  for (const FormatRow& row : kInputFormats) {
    auto* item = new QListWidgetItem(QString::fromLatin1(row.text), input_formats_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  connect(input_formats_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    windows::RunGuarded(this, [&] { InputFileFormatsCheckListBoxClickCheck(input_formats_->row(item)); });
  });
  label("InputDirectoryLabel", "Input directory", 8, 264);
  input_folder_button_ =
      folder_button("OpenInputDirectorySpeedButton", 288, &TLumatrelMainForm::OpenInputDirectorySpeedButtonClick);
  input_directory_edit_ = directory_edit("InputDirectoryNameEdit", 304);
  include_subdirectories_ = new QCheckBox(QStringLiteral("Include subdirectories"), page);
  include_subdirectories_->setObjectName(QStringLiteral("IncludeSubdirectoriesCheckBox"));
  include_subdirectories_->move(8, 344);
  include_subdirectories_->adjustSize();
  label("OutputDirectoryLabel", "Output directory", 16, 368);
  output_folder_button_ =
      folder_button("OpenOutputDirectorySpeedButton", 392, &TLumatrelMainForm::OpenOutputDirectorySpeedButtonClick);
  output_directory_edit_ = directory_edit("OutputDirectoryNameEdit", 400);
  label("OutputFileFormatLabel", "Output file format", 8, 448);
  output_type_ = new QComboBox(page);
  output_type_->setObjectName(QStringLiteral("OutputFileTypeComboBox"));
  output_type_->setGeometry(8, 472, 612, 23);
  for (const FormatRow& row : kOutputFormats) output_type_->addItem(QString::fromLatin1(row.text));
  output_type_->setCurrentIndex(0);
  progress_label_ = label("ConvertProgressLabel", "0 %", 12, 504);
  progress_label_->resize(608, progress_label_->height());  // the texts while converting are longer
  progress_bar_ = new QProgressBar(page);
  progress_bar_->setObjectName(QStringLiteral("ConvertProgressBar"));
  progress_bar_->setGeometry(8, 520, 612, 26);
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);
  converter_status_ = new QStatusBar(page);
  converter_status_->setObjectName(QStringLiteral("ConverterStatusBar"));
  converter_status_->setSizeGripEnabled(false);
  const int status_height = windows::StatusLineHeight(*converter_status_);
  converter_status_->setGeometry(0, kConverterDesign.height() - status_height, kConverterDesign.width(), status_height);
  stop_button_->setEnabled(false);

  auto* stretch = new ConverterPageStretch(page);
  stretch->Add(input_formats_, ConverterPageStretch::kWiden | ConverterPageStretch::kGrowDown);
  for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == input_formats_ || w == converter_status_ || w->y() < 264) continue;
    // What reaches the design's right side widens with the page.
    const bool wide = w->geometry().right() >= 600;
    stretch->Add(w, ConverterPageStretch::kMoveDown | (wide ? ConverterPageStretch::kWiden : 0));
  }
  stretch->Add(converter_status_, ConverterPageStretch::kMoveDown | ConverterPageStretch::kWiden);

  // Tab order as designed: Start, Stop, output list, Close, output edit,
  // input edit, check box, progress bar, formats list.
  QWidget::setTabOrder(start_button_, stop_button_);
  QWidget::setTabOrder(stop_button_, output_type_);
  QWidget::setTabOrder(output_type_, close_converter_button_);
  QWidget::setTabOrder(close_converter_button_, output_directory_edit_);
  QWidget::setTabOrder(output_directory_edit_, input_directory_edit_);
  QWidget::setTabOrder(input_directory_edit_, include_subdirectories_);
  QWidget::setTabOrder(include_subdirectories_, input_formats_);
  page_control_->addTab(page, QStringLiteral("Converter"));
}

void TLumatrelMainForm::MenuFileConverterClick() {
  const int index = page_control_->indexOf(converter_page_);
  page_control_->setTabVisible(index, true);
  page_control_->setCurrentIndex(index);
}

void TLumatrelMainForm::ConverterButtonClick() { MenuFileConverterClick(); }

void TLumatrelMainForm::CloseCoverterButtonClick() {
  page_control_->setTabVisible(page_control_->indexOf(converter_page_), false);
}

void TLumatrelMainForm::OpenInputDirectorySpeedButtonClick() {
  const QString start = last_input_directory_.isEmpty() ? application_folder_ : last_input_directory_;
  const auto chosen = windows::Ui().ChooseDirectory(this, QStringLiteral("Select input directory"), start);
  if (!chosen || chosen->isEmpty()) return;
  const QString input = WithTrailingSlash(*chosen);
  const QString output = WithTrailingSlash(*chosen + QStringLiteral("_out"));
  input_directory_edit_->setText(input);
  last_input_directory_ = input;
  output_directory_edit_->setText(output);
  last_output_directory_ = output;
}

void TLumatrelMainForm::OpenOutputDirectorySpeedButtonClick() {
  const QString start = last_output_directory_.isEmpty() ? application_folder_ : last_output_directory_;
  const auto chosen = windows::Ui().ChooseDirectory(this, QStringLiteral("Select output directory"), start);
  if (!chosen || chosen->isEmpty()) return;
  const QString output = WithTrailingSlash(*chosen);
  output_directory_edit_->setText(output);
  last_output_directory_ = output;
}

void TLumatrelMainForm::InputFileFormatsCheckListBoxClickCheck(int row) {
  // "All" sets every row but the last, on its first tick whichever row is
  // selected; Type-8 files are chosen on their own.
  if (row != 0) return;
  const QSignalBlocker block(input_formats_);
  const Qt::CheckState state = input_formats_->item(0)->checkState();
  const int last = input_formats_->count() - 1;
  for (int i = 1; i < last; ++i) input_formats_->item(i)->setCheckState(state);
  input_formats_->item(last)->setCheckState(Qt::Unchecked);
}

void TLumatrelMainForm::SetConverterControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{close_converter_button_, start_button_, input_folder_button_,
                                                    output_folder_button_, include_subdirectories_, input_formats_,
                                                    output_type_, input_directory_edit_, output_directory_edit_})
    w->setEnabled(enabled);
}

void TLumatrelMainForm::ShowWSQpropertiesForm() {
  // Key preview as it was before: a batch run keeps it off to its end.
  const bool key_preview = key_preview_;
  key_preview_ = false;
  viewer::ShowWsqPropertiesDialog(*wsq_properties_form_, this);
  key_preview_ = key_preview;
}

void TLumatrelMainForm::StartBatchConversionButtonClick() {
  // One run at a time: Start stays disabled until the run has ended, and a
  // click that arrives through the event pump meanwhile does nothing.
  if (batch_running_) return;
  batch_running_ = true;
  key_preview_ = false;
  batch_conversion_mode_ = true;
  batch_stop_requested_ = false;
  windows::WaitCursor wait;
  struct Ending {
    TLumatrelMainForm& f;
    ~Ending() {
      f.stop_button_->setEnabled(false);
      f.SetConverterControlsEnabled(true);
      f.key_preview_ = true;
      f.batch_conversion_mode_ = false;
      f.batch_running_ = false;
    }
  } ending{*this};
  SetConverterControlsEnabled(false);
  stop_button_->setEnabled(true);
  converted_file_count_ = 0;
  converter_status_->clearMessage();
  progress_label_->setText(QStringLiteral("0 %"));
  progress_bar_->setValue(0);

  QStringList ticked;
  for (int row = 1; row < input_formats_->count(); ++row)
    if (input_formats_->item(row)->checkState() == Qt::Checked) ticked << input_extensions_.value(row - 1);
  std::vector<std::string> rows;
  for (const QString& text : ticked) rows.push_back(text.toStdString());
  const int output_index = output_type_->currentIndex();
  const bool wsq_output = output_index == 0;
  const display::BatchRequest request{input_directory_edit_->text().toStdString(),
                                      output_directory_edit_->text().toStdString(), display::SplitExtensions(rows),
                                      include_subdirectories_->isChecked(),
                                      output_extensions_.value(output_index).toStdString()};

  viewer::WsqValues wsq_values;
  // From the first file on, messages are kept for one box at the run's end;
  // each file's messages name the file.
  bool keeping = false;
  std::vector<std::string> kept;
  display::BatchHooks hooks;
  hooks.report = [&](const std::string& message) {
    if (keeping) {
      kept.push_back(message);
      return;
    }
    windows::Ui().ShowMessage(this, QString::fromLatin1(kCaption), QString::fromStdString(message),
                              windows::DialogKind::Information, windows::Buttons::Ok);
  };
  // Files convert on several threads at once, each on a codec state of its
  // own that starts from this thread's settings. The WSQ settings a file
  // wrote are taken here in file order, so they end as a run on one thread
  // leaves them. The shown image, its status line, Copy and Save stay with
  // the image shown before the run.
  std::mutex kept_mutex;
  std::map<std::string, codec::WsqSettings> kept_files;  // what each file wrote; the rest unset
  codec::CodecState start_settings;
  const bool invert_type8 = type8_invert_saved_->isChecked();
  hooks.before_first_file = [&] {
    if (wsq_output) {
      ShowWSQpropertiesForm();
      wsq_values = viewer::WsqValuesFromTexts(wsq_properties_form_->BitrateEdit()->text(),
                                              wsq_properties_form_->PpiEdit()->text(),
                                              wsq_properties_form_->CommentEdit()->text());
      wsq_values.refusals.clear();
    }
    start_settings = codec::CurrentCodecState().SettingsOnly();
    keeping = true;  // the settings' own messages were shown at once
  };
  hooks.convert = [&](const std::string& input, const std::string& output, std::vector<std::string>& file_messages) {
    codec::CodecState state = start_settings.SettingsOnly();
    UnsetWsqValues(state.wsq);
    const codec::CodecStateScope scope(state);
    const QString path = QString::fromStdString(input);
    const auto keep = [&](const std::optional<viewer::FileMessage>& failure) {
      if (failure) file_messages.push_back(windows::NamedByFile(input, failure->text.toStdString()));
    };
    viewer::OpenedImage opened = viewer::OpenImageFile(path);
    keep(opened.failure);
    bool saved = false;
    if (!opened.failure) {
      // An opened WSQ file puts its own resolution and comment into the
      // library; the values chosen at Start hold for every file.
      if (wsq_output) viewer::ApplyWsqValues(wsq_values);
      const viewer::SavedImage written =
          viewer::SaveImageFile(opened.image, QString::fromStdString(output), output_index + 1, invert_type8, path);
      keep(written.failure);
      saved = written.ok;
    }
    const std::lock_guard lock(kept_mutex);
    kept_files.insert_or_assign(input, state.wsq);
    return saved;
  };
  hooks.file_done = [&](const std::string& input) {
    std::unique_lock lock(kept_mutex);
    auto node = kept_files.extract(input);
    lock.unlock();
    if (!node.empty()) TakeWrittenWsqValues(node.mapped(), codec::CurrentCodecState().wsq);
  };
  hooks.threads = converter_threads_;
  hooks.progress = [this](int percent, const std::string& extension) {
    progress_bar_->setValue(percent);
    progress_label_->setText(QString::fromStdString(display::ProgressText(percent, extension)));
  };
  hooks.pump = [] { QCoreApplication::processEvents(); };
  hooks.stop_requested = [this] { return batch_stop_requested_; };

  const display::BatchResult result = display::RunBatchConversion(request, hooks);
  converted_file_count_ = result.converted;
  if (result.completed) converter_status_->showMessage(QString::fromStdString(display::CompletionText(result)));
  if (!kept.empty()) {
    const windows::BatchFailures summary = windows::BatchFailuresText(
        result.failed + result.skipped, result.converted + result.failed + result.skipped, kept);
    windows::Ui().ShowMessage(this, QString::fromLatin1(kCaption), QString::fromStdString(summary.text),
                              windows::DialogKind::Error, windows::Buttons::Ok, QString::fromStdString(summary.details));
  }
}

void TLumatrelMainForm::StopBatchConversionButtonClick() {
  batch_stop_requested_ = true;
  stop_button_->setEnabled(false);
  // A running batch gives the controls back when it has ended.
  if (!batch_running_) SetConverterControlsEnabled(true);
}
