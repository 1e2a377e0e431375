// Opening image files into the viewer and saving its image, through the
// codec library's headless readers and writers; the raw Type-8 pair.
#include <unistd.h>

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
#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <system_error>
#include <vector>

#include "image_codecs/binary_image.h"
#include "image_codecs/binary_image_files.h"
#include "image_codecs/byte_reader.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/codec_image_files.h"
#include "image_codecs/raster_files.h"
#include "image_codecs/raster_platform_formats.h"
#include "platform/settings_folder.h"
#include "windows/common/ui_services.h"
#include "windows/viewer/lumatrel_main_form.h"
#include "windows/viewer/scaled_image_view.h"
#include "windows/viewer/viewer_texts.h"

using namespace viewer;
namespace fs = std::filesystem;

struct TLumatrelMainForm::LoadedImage {
  QImage image;
};

namespace {

// Extensions the design gives to the platform's picture classes, compared
// as written (".PNG" goes to the library, which reads it as well).
bool IsPlatformExtension(const QString& extension) {
  static const QStringList kPlatform = {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                        QStringLiteral(".pnm"), QStringLiteral(".bmp"), QStringLiteral(".ico"),
                                        QStringLiteral(".tif"), QStringLiteral(".tiff")};
  return kPlatform.contains(extension);
}

// The name's part from its last "." on, as written; empty without one.
QString ExtensionOf(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

QString ReplaceExtension(const QString& path, const QString& extension) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return path + extension;
  return path.left(path.size() - (name.size() - dot)) + extension;
}

// Three planes to a picture: grey when the planes are equal, else 24-bit colour.
QImage ImageFromPlanes(const uint8_t* planar, int width, int height) {
  const size_t plane = size_t(width) * size_t(height);
  const bool grey = std::memcmp(planar, planar + plane, plane) == 0 && std::memcmp(planar, planar + 2 * plane, plane) == 0;
  QImage image(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  if (image.isNull()) return image;
  for (int y = 0; y < height; ++y) {
    uchar* row = image.scanLine(y);
    const size_t p = size_t(y) * size_t(width);
    if (grey) {
      std::memcpy(row, planar + p, size_t(width));
      continue;
    }
    for (int x = 0; x < width; ++x) {
      row[3 * x] = planar[p + x];
      row[3 * x + 1] = planar[plane + p + x];
      row[3 * x + 2] = planar[2 * plane + p + x];
    }
  }
  return image;
}

// A picture as three planes R, G, B.
std::vector<uint8_t> PlanesOf(const QImage& source) {
  const QImage image = source.format() == QImage::Format_Grayscale8 ? source : source.convertToFormat(QImage::Format_RGB888);
  const int w = image.width(), h = image.height();
  const size_t plane = size_t(w) * size_t(h);
  std::vector<uint8_t> planar(plane * 3);
  for (int y = 0; y < h; ++y) {
    const uchar* row = image.constScanLine(y);
    const size_t p = size_t(y) * size_t(w);
    if (image.format() == QImage::Format_Grayscale8) {
      for (int k = 0; k < 3; ++k) std::memcpy(planar.data() + k * plane + p, row, size_t(w));
      continue;
    }
    for (int x = 0; x < w; ++x) {
      planar[p + x] = row[3 * x];
      planar[plane + p + x] = row[3 * x + 1];
      planar[2 * plane + p + x] = row[3 * x + 2];
    }
  }
  return planar;
}

// Writes through a new file beside the target that keeps the target's
// extension (the writers choose the format by it), then renames it over the
// target: an existing file stays whole when anything fails.
bool WriteThroughTemporary(const std::string& target, const std::function<bool(const std::string&)>& write) {
  const fs::path path(target);
  std::string temporary;
  const int fd = platform::CreateFileBeside(target, path.extension().string(), temporary);
  if (fd < 0) return false;
  ::close(fd);
  std::error_code ec;
  bool ok = write(temporary) && fs::exists(temporary, ec);
  if (ok) {
    fs::rename(temporary, path, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(temporary, ec);
  return ok;
}

// The side file of a raw Type-8 file: compression, width and height (or an
// exported record's text giving them). False when it gives no such values.
bool ReadSideFile(const std::string& path, int& compression, int& width, int& height) {
  codec::Type8Params params;
  if (codec::read_type8_side_file(path, params) != codec::SideFileStatus::Ok) return false;
  if (params.compression != 0 && params.compression != 1) return false;
  if (params.width < 0 || params.height < 0 || params.width > 1 << 30 || params.height > 1 << 30) return false;
  compression = params.compression;
  width = params.width;
  height = params.height;
  return true;
}

}  // namespace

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

void TLumatrelMainForm::ShowLoadedImage() {
  save_button_->setEnabled(true);
  page_control_->setCurrentWidget(image_page_);
  image_width_ = display_width_ = source_bitmap_.width();
  image_height_ = display_height_ = source_bitmap_.height();
  aspect_ratio_ = image_height_ != 0 ? double(image_width_) / image_height_ : 1.0;
  output_image_->resize(image_width_, image_height_);
  output_image_->SetPicture(source_bitmap_);
  PlaceImage(0, 0);
  OriginalSizeSpeedButtonClick();
}

bool TLumatrelMainForm::LoadImage(const QString& path, LoadedImage& out) {
  const std::string name = path.toStdString();
  const QString extension = ExtensionOf(path);
  if (extension == QLatin1String(".bin")) {
    const QString side = ReplaceExtension(path, QStringLiteral(".txt"));
    type8_compression_ = type8_width_ = type8_height_ = 0;
    if (!QFileInfo::exists(side)) {
      windows::Ui().ShowMessage(this, QString::fromLatin1(kCaption),
                                QString::fromLatin1(kMsgSideFileMissing1) + side + QString::fromLatin1(kMsgSideFileMissing2),
                                windows::DialogKind::Information, windows::Buttons::Ok);
      return false;
    }
    if (!ReadSideFile(side.toStdString(), type8_compression_, type8_width_, type8_height_)) {
      type8_compression_ = type8_width_ = type8_height_ = 0;
      windows::Ui().ShowMessage(this, QString::fromLatin1(kCaption),
                                QString::fromLatin1(kMsgSideFileBad) + side + QString::fromLatin1(kMsgSideFileBad2),
                                windows::DialogKind::Information, windows::Buttons::Ok);
      return false;
    }
    codec::set_raw_fax_params(type8_width_, type8_height_, type8_compression_);
  }

  int width = 0, height = 0, result = 1;
  const uint8_t* planar = nullptr;
  std::vector<uint8_t> own;
  if (extension == QLatin1String(".pnm")) {
    // Any of the Netpbm kinds, told by its magic number.
    std::vector<uint8_t> bytes;
    if (platform::ReadWholeFile(name, bytes) != platform::ReadStatus::Ok) {
      result = -2;
    } else {
      const char kind = bytes.size() >= 2 && bytes[0] == 'P' ? char(bytes[1]) : '\0';
      const auto reader = kind == '1' || kind == '4'   ? codec::read_pbm_buffer
                          : kind == '2' || kind == '5' ? codec::read_pgm_buffer
                                                       : codec::read_ppm_buffer;
      if (reader(bytes.data(), bytes.size(), own, width, height) != 0) width = height = 0;
      planar = own.data();
    }
  } else {
    result = codec::load_image_file(name, &width, &height, &planar);
  }
  if (result < 0) {
    windows::Ui().ShowMessage(this, QString::fromLatin1(kCaption), QString::fromLatin1(kMsgOpenFailed),
                              windows::DialogKind::Information, windows::Buttons::Ok);
    return false;
  }
  if (result == 1 && width > 0 && height > 0 && planar) out.image = ImageFromPlanes(planar, width, height);
  if (out.image.isNull()) {
    windows::Ui().ShowMessage(this, QString::fromLatin1(kMsgLibraryErrorCaption), QString::fromLatin1(kMsgUnableToLoad),
                              windows::DialogKind::Error, windows::Buttons::Ok);
    return false;
  }
  return true;
}

bool TLumatrelMainForm::OpenFile(const QString& path) {
  load_stopwatch_.start();
  const QString previous_status = StatusText();
  if (!batch_conversion_mode_) {
    SetStatusText(QStringLiteral("Opening file ") + path);
    QCoreApplication::processEvents();
  }
  // A file beyond what any decoder accepts is refused before it is read.
  std::error_code ec;
  const auto size = fs::file_size(path.toStdString(), ec);
  if (!ec && size > codec::default_decode_limits().max_bytes) {
    SetStatusText(previous_status);
    windows::Ui().ShowMessage(this, QString::fromLatin1(kCaption),
                              QString::fromLatin1(kMsgTooLarge1) + path + QString::fromLatin1(kMsgTooLarge2),
                              windows::DialogKind::Information, windows::Buttons::Ok);
    return false;
  }
  LoadedImage loaded;
  if (!LoadImage(path, loaded)) {
    // The image shown before stays, with its status line.
    SetStatusText(previous_status);
    return false;
  }
  current_file_name_ = path;
  source_bitmap_ = loaded.image;
  const QString extension = ExtensionOf(path);
  const QString size_text = QStringLiteral("Image info: width = ") + QString::number(source_bitmap_.width()) +
                            QStringLiteral(", height = ") + QString::number(source_bitmap_.height());
  depth_text_ = DepthTextOf(source_bitmap_, depth_text_);
  if (batch_conversion_mode_) {
    if (IsPlatformExtension(extension)) SetStatusText(size_text + QStringLiteral(", depth = ") + depth_text_);
    return true;
  }

  ShowLoadedImage();
  type8_width_edit_->setText(QString::number(image_width_));
  type8_height_edit_->setText(QString::number(image_height_));

  QString status = size_text;
  if (extension == QLatin1String(".wsq")) {
    const auto& comment = codec::get_wsq_comment();
    status += QStringLiteral(", depth = 8 bits, ppi = ") + QString::number(codec::get_wsq_ppi()) +
              QStringLiteral(", comments = ") + (comment ? QString::fromUtf8(*comment) : QString()) +
              QStringLiteral(", implementation number = ") + QString::number(codec::get_wsq_software());
  } else if (extension == QLatin1String(".bin")) {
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

void TLumatrelMainForm::ReportSaveFailure(const QString& path) {
  windows::Ui().ShowMessage(this, QString::fromLatin1(kCaption),
                            QString::fromLatin1(kMsgSaveFailed1) + path + QString::fromLatin1(kMsgSaveFailed2),
                            windows::DialogKind::Error, windows::Buttons::Ok);
}

bool TLumatrelMainForm::SaveFile(const QString& path, int save_code) {
  const QString extension = ExtensionOf(path);
  const bool platform_writer = IsPlatformExtension(extension);
  if (!platform_writer && (save_code < 1 || save_code > kSaveType8Fax)) return false;
  // Nothing is written for an image without pixels, whatever the format.
  if (source_bitmap_.isNull() || source_bitmap_.width() == 0 || source_bitmap_.height() == 0) {
    windows::Ui().ShowMessage(this, QString::fromLatin1(kCaption),
                              QString::fromLatin1(kMsgInvalidImage1) + QFileInfo(current_file_name_).fileName() +
                                  QString::fromLatin1(kMsgInvalidImage2),
                              windows::DialogKind::Information, windows::Buttons::Ok);
    return false;
  }
  const int w = source_bitmap_.width(), h = source_bitmap_.height();
  const std::string target = path.toStdString();

  if (platform_writer) {
    // The extension chooses the format; the save code plays no part.
    const std::vector<uint8_t> planar = PlanesOf(source_bitmap_);
    const QString lower = extension.mid(1);
    bool ok = false;
    if (lower == QLatin1String("pnm")) {
      std::vector<uint8_t> bytes;
      codec::write_ppm_buffer(planar.data(), w, h, bytes);
      ok = platform::WriteFileAtomically(target, bytes.data(), bytes.size());
    } else if (lower != QLatin1String("ico")) {
      const std::string key = lower == QLatin1String("jpeg") ? "JPG" : lower.left(3).toUpper().toStdString();
      ok = WriteThroughTemporary(target, [&](const std::string& temporary) {
        return codec::save_platform_image_file(temporary, key, planar.data(), w, h) == 1;
      });
    }
    if (!ok) ReportSaveFailure(path);
    return ok;
  }

  if (save_code < kSaveType8Raw) {
    const std::vector<uint8_t> planar = PlanesOf(source_bitmap_);
    const std::string name = codec::image_save_name(target, save_code);
    const bool ok = WriteThroughTemporary(name, [&](const std::string& temporary) {
      return codec::save_image_file(temporary, save_code, w, h, planar.data()) == 1;
    });
    if (!ok) ReportSaveFailure(QString::fromStdString(name));
    return ok;
  }

  // Raw Type-8 data and its side file.
  const QImage rgb = source_bitmap_.convertToFormat(QImage::Format_RGB888);
  std::vector<uint8_t> grey(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const uchar* row = rgb.constScanLine(y);
    for (int x = 0; x < w; ++x)
      grey[size_t(y) * size_t(w) + size_t(x)] = uint8_t((row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3);
  }
  if (type8_invert_saved_->isChecked())
    for (uint8_t& g : grey) g = g == 0 ? 255 : 0;
  type8_width_ = w;
  type8_height_ = h;
  type8_compression_ = save_code == kSaveType8Raw ? 0 : 1;
  std::vector<uint8_t> bytes;
  const int coded = save_code == kSaveType8Raw ? codec::pack_type8_image(grey, w, h, bytes)
                                               : codec::encode_type8_image(grey, w, h, bytes);
  const std::string side = ReplaceExtension(path, QStringLiteral(".txt")).toStdString();
  const std::string side_text =
      std::to_string(type8_compression_) + "\n" + std::to_string(w) + "\n" + std::to_string(h) + "\n";
  const bool ok = coded == 1 && platform::WriteFileAtomically(target, bytes.data(), bytes.size()) &&
                  platform::WriteFileAtomically(side, side_text.data(), side_text.size());
  if (!ok) ReportSaveFailure(path);
  return ok;
}

void TLumatrelMainForm::OpenButtonClick() {
  key_preview_ = false;
  const auto choice = windows::Ui().ChooseOpenFile(this, QStringLiteral("Open Image"), QString::fromLatin1(kOpenFilter),
                                                   open_filter_index_);
  if (choice) {
    open_filter_index_ = choice->filter_index;
    batch_conversion_mode_ = false;
    browse_folder_ = QFileInfo(choice->path).absolutePath() + QLatin1Char('/');
    if (browse_folder_ != previous_browse_folder_) browse_list_valid_ = false;
    previous_browse_folder_ = browse_folder_;
    chosen_file_name_ = choice->path;
    OpenFile(choice->path);
  }
  key_preview_ = true;
}

void TLumatrelMainForm::SaveButtonClick() {
  key_preview_ = false;
  static const char* kExtensions[] = {".wsq", ".bmp", ".tif", ".png", ".jpg", ".rgb", ".tga",
                                      ".jp2", ".jpc", ".pbm", ".pgm", ".ppm", ".bin", ".bin"};
  QString proposed;
  if (save_filter_index_ >= 1 && save_filter_index_ <= 14)
    proposed = ReplaceExtension(chosen_file_name_, QString::fromLatin1(kExtensions[save_filter_index_ - 1]));
  const auto choice = windows::Ui().ChooseSaveFile(this, QStringLiteral("Save Image"), QString::fromLatin1(kSaveFilter),
                                                   save_filter_index_, proposed);
  if (choice) {
    save_filter_index_ = choice->filter_index;
    batch_conversion_mode_ = false;
    // WSQ output: the settings first; the save goes on however the dialog closes.
    if (choice->filter_index == 1) ShowWSQpropertiesForm();
    SaveFile(choice->path, choice->filter_index);
  }
  key_preview_ = true;
}
