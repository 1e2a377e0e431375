// Opening image files into the viewer and saving its image: the files
// themselves are read and written without the window (viewer_image_files).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <cmath>

#include "image_codecs/codec_api.h"
#include "windows/common/ui_services.h"
#include "windows/viewer/lumatrel_main_form.h"
#include "windows/viewer/scaled_image_view.h"
#include "windows/viewer/viewer_texts.h"

using namespace viewer;

// Formats are grouped by nominal depth rather than by how the samples are stored: RGB555 reports
// 15 bits although each pixel takes 16, and RGB32 reports 32 although one byte carries no colour.
// A null image has Format_Invalid and so keeps the caller's earlier text.
QString viewer::DepthTextOf(const QImage& image, const QString& previous) {
  switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return QStringLiteral("1 bit");
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8: return QStringLiteral("8 bits");
    case QImage::Format_RGB555: return QStringLiteral("15 bits");
    case QImage::Format_RGB16:
    case QImage::Format_Grayscale16: return QStringLiteral("16 bits");
    case QImage::Format_RGB888:
    case QImage::Format_BGR888: return QStringLiteral("24 bits");
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied: return QStringLiteral("32 bits");
    case QImage::Format_Invalid: return previous;
    default: return QStringLiteral("Unknown");
  }
}

// Expects source_bitmap_ to hold the new picture already. The source size becomes the display size
// as well, so any earlier zoom is dropped before the view is resized and placed.
void TLumatrelMainForm::ShowLoadedImage() {
  save_button_->setEnabled(true);
  page_control_->setCurrentWidget(image_page_);
  image_width_ = display_width_ = source_bitmap_.width();
  image_height_ = display_height_ = source_bitmap_.height();
  // The cast keeps the fraction: 640 x 480 gives about 1.333, where integer division would give 1.
  // A height of zero falls back to 1.0 instead of dividing by zero.
  aspect_ratio_ = image_height_ != 0 ? double(image_width_) / image_height_ : 1.0;
  output_image_->resize(image_width_, image_height_);
  output_image_->SetPicture(source_bitmap_);
  PlaceImage(0, 0);
  OriginalSizeSpeedButtonClick();
}

void TLumatrelMainForm::ShowFileMessage(const viewer::FileMessage& message) {
  windows::Ui().ShowMessage(this, message.caption, message.text, message.kind, windows::Buttons::Ok);
}

// An empty optional leaves the earlier compression and size in place. Both opening and saving pass
// their results through here.
void TLumatrelMainForm::TakeType8Values(const std::optional<viewer::Type8Values>& values) {
  if (!values) return;
  type8_compression_ = values->compression;
  type8_width_ = values->width;
  type8_height_ = values->height;
}

// Type-8 values are taken even when the open failed; path, image and depth change only on success.
// The image is moved out, so the caller must not use opened.image afterwards.
bool TLumatrelMainForm::TakeOpenedImage(const QString& path, viewer::OpenedImage& opened) {
  TakeType8Values(opened.type8);
  if (opened.failure) return false;
  current_file_name_ = path;
  source_bitmap_ = std::move(opened.image);
  depth_text_ = DepthTextOf(source_bitmap_, depth_text_);
  return true;
}

QString TLumatrelMainForm::SizeText() const {
  return QStringLiteral("Image info: width = ") + QString::number(source_bitmap_.width()) +
         QStringLiteral(", height = ") + QString::number(source_bitmap_.height());
}

void TLumatrelMainForm::ShowBatchOpenStatus(const QString& path) {
  // For other extensions the status line stays as it was.
  if (IsPlatformExtension(ExtensionOf(path))) SetStatusText(SizeText() + QStringLiteral(", depth = ") + depth_text_);
}

bool TLumatrelMainForm::OpenFile(const QString& path) {
  load_stopwatch_.start();
  // Kept because the progress text below overwrites the line, and a failed open has to put it
  // back.
  const QString previous_status = StatusText();
  if (!batch_conversion_mode_) {
    SetStatusText(QStringLiteral("Opening file ") + path);
    // Lets the "Opening file" text paint before the open occupies this thread.
    QCoreApplication::processEvents();
  }
  viewer::OpenedImage opened = viewer::OpenImageFile(path);
  if (!TakeOpenedImage(path, opened)) {
    // The image shown before stays, with its status line.
    SetStatusText(previous_status);
    // The dereference is valid because TakeOpenedImage returns false only when failure is set.
    ShowFileMessage(*opened.failure);
    return false;
  }
  // In batch mode the image and its depth are taken over, but page, zoom, Type-8 size fields and
  // caption stay untouched.
  if (batch_conversion_mode_) {
    ShowBatchOpenStatus(path);
    return true;
  }

  ShowLoadedImage();
  type8_width_edit_->setText(QString::number(image_width_));
  type8_height_edit_->setText(QString::number(image_height_));

  const QString extension = ExtensionOf(path);
  QString status = SizeText();
  if (extension == QLatin1String(".wsq")) {
    // These getters take no path: they report what the codec currently holds, so they must be read
    // before another WSQ operation replaces it.
    const auto& comment = codec::get_wsq_comment();
    status += QStringLiteral(", depth = 8 bits, ppi = ") + QString::number(codec::get_wsq_ppi()) +
              QStringLiteral(", comments = ") + (comment ? QString::fromUtf8(*comment) : QString()) +
              QStringLiteral(", implementation number = ") + QString::number(codec::get_wsq_software());
  } else if (extension == QLatin1String(".bin")) {
    // The compression value doubles as the combo box row, and TakeOpenedImage has already
    // refreshed it if the file supplied one.
    status += QStringLiteral(", compression = ") + type8_combo_->itemText(type8_compression_) +
              QStringLiteral(", depth = 1 bit");
  } else {
    status += QStringLiteral(", depth = ") + depth_text_;
  }
  // Milliseconds to 3 decimals, halves to the even neighbour.
  const double ms = std::nearbyint(double(load_stopwatch_.nsecsElapsed()) / 1e3) / 1e3;
  status += QStringLiteral(", loading time = ") + QLocale().toString(ms, 'g', QLocale::FloatingPointShortest) +
            QStringLiteral(" ms");
  SetStatusText(status);
  setWindowTitle(QFileInfo(path).fileName() + QString::fromLatin1(kCaptionSuffix));
  load_stopwatch_.invalidate();
  return true;
}

void TLumatrelMainForm::ReportSaveFailure(const QString& path) { ShowFileMessage(viewer::SaveFailureMessage(path)); }

bool TLumatrelMainForm::SaveFile(const QString& path, int save_code) {
  const viewer::SavedImage saved =
      viewer::SaveImageFile(source_bitmap_, path, save_code, type8_invert_saved_->isChecked(), current_file_name_);
  // Taken before the result is checked, so values returned with a failed save are kept too.
  TakeType8Values(saved.type8);
  if (saved.failure) ShowFileMessage(*saved.failure);
  return saved.ok;
}

void TLumatrelMainForm::OpenButtonClick() {
  // Stays off through the dialog, the open and its messages; an early return added here would have
  // to switch it back on.
  key_preview_ = false;
  const auto choice = windows::Ui().ChooseOpenFile(this, QStringLiteral("Open Image"), QString::fromLatin1(kOpenFilter),
                                                   open_filter_index_);
  if (choice) {
    open_filter_index_ = choice->filter_index;
    batch_conversion_mode_ = false;
    browse_folder_ = QFileInfo(choice->path).absolutePath() + QLatin1Char('/');
    // The browse list survives another pick from the same folder; only a change of folder marks it
    // stale.
    if (browse_folder_ != previous_browse_folder_) browse_list_valid_ = false;
    previous_browse_folder_ = browse_folder_;
    // Set before the open and not undone on failure, so the next save proposes a name based on
    // this choice.
    chosen_file_name_ = choice->path;
    OpenFile(choice->path);
  }
  key_preview_ = true;
}

void TLumatrelMainForm::SaveButtonClick() {
  key_preview_ = false;
  // Order matters: entry i belongs to filter index i + 1, so index 3 gives ".tif". Both Type-8
  // variants, 13 and 14, share ".bin".
  static const char* kExtensions[] = {".wsq", ".bmp", ".tif", ".png", ".jpg", ".rgb", ".tga",
                                      ".jp2", ".jpc", ".pbm", ".pgm", ".ppm", ".bin", ".bin"};
  QString proposed;
  // The proposal uses the filter of the previous save, since the new one is known only after the
  // dialog closes. An index outside 1 to 14 proposes no name.
  if (save_filter_index_ >= 1 && save_filter_index_ <= 14)
    proposed = ReplaceExtension(chosen_file_name_, QString::fromLatin1(kExtensions[save_filter_index_ - 1]));
  const auto choice = windows::Ui().ChooseSaveFile(this, QStringLiteral("Save Image"), QString::fromLatin1(kSaveFilter),
                                                   save_filter_index_, proposed);
  if (choice) {
    save_filter_index_ = choice->filter_index;
    batch_conversion_mode_ = false;
    // WSQ output: the settings first; the save goes on however the dialog closes.
    if (choice->filter_index == 1) ShowWSQpropertiesForm();
    // The filter index is passed on as the save code, so the chosen filter selects the format, not
    // the extension typed.
    SaveFile(choice->path, choice->filter_index);
  }
  key_preview_ = true;
}
