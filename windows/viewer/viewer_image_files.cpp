/*
 * Turns picture files into QImages and QImages into files, handing every failure back as message
 * data instead of showing it. The codec side works on three packed planes (all R, then all G, then
 * all B), and two helpers convert between that layout and QImage's padded rows. Opening checks the
 * file size, takes the size and compression of a ".bin" file from its ".txt" neighbour, and then
 * decodes. Saving takes one of three routes: by extension for the platform formats, by save code
 * for the codec's own formats, or as Type-8 data followed by its side file. Output replaces an
 * existing target only once the new file has been written in full.
 */
#include "windows/viewer/viewer_image_files.h"

#include <unistd.h>

#include <QFileInfo>
#include <QStringList>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "image_codecs/binary_image.h"
#include "image_codecs/binary_image_files.h"
#include "image_codecs/byte_reader.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/codec_image_files.h"
#include "image_codecs/raster_files.h"
#include "image_codecs/raster_platform_formats.h"
#include "platform/byte_buffer.h"
#include "platform/settings_folder.h"
#include "windows/viewer/viewer_texts.h"

namespace fs = std::filesystem;

namespace viewer {

namespace {

// Three planes to a picture: grey when the planes are equal, else 24-bit colour.
QImage ImageFromPlanes(const uint8_t* planar, int width, int height) {
  // Multiplied as size_t because the product can pass the range of int: 50000 x 50000 is
  // 2500000000.
  const size_t plane = size_t(width) * size_t(height);
  // A colour file whose pixels all have R = G = B therefore also becomes an 8-bit grey picture.
  const bool grey = std::memcmp(planar, planar + plane, plane) == 0 && std::memcmp(planar, planar + 2 * plane, plane) == 0;
  QImage image(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  // QImage is null when its pixels cannot be allocated; OpenImageFile turns that into the "unable
  // to load" message.
  if (image.isNull()) return image;
  for (int y = 0; y < height; ++y) {
    // Rows are addressed through scanLine because QImage pads each to a multiple of 4 bytes: a 5
    // pixel RGB888 row holds 15 bytes but takes 16. The planes have no padding, hence the separate
    // offset p.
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

// A picture as three planes R, G, B (every byte written below: no fill first).
platform::ByteBuffer PlanesOf(const QImage& source) {
  // Grey pictures skip the conversion; anything else becomes RGB888, which has no alpha channel,
  // so transparency is not carried into the file.
  const QImage image = source.format() == QImage::Format_Grayscale8 ? source : source.convertToFormat(QImage::Format_RGB888);
  const int w = image.width(), h = image.height();
  const size_t plane = size_t(w) * size_t(h);
  platform::ByteBuffer planar(plane * 3);
  for (int y = 0; y < h; ++y) {
    const uchar* row = image.constScanLine(y);
    const size_t p = size_t(y) * size_t(w);
    if (image.format() == QImage::Format_Grayscale8) {
      // The same grey row goes into all three planes, which is the pattern ImageFromPlanes
      // recognises as grey.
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
  // The file is created first to claim its name, and its descriptor is closed at once because the
  // writers open the file by name.
  const int fd = platform::CreateFileBeside(target, path.extension().string(), temporary);
  if (fd < 0) return false;
  ::close(fd);
  std::error_code ec;
  // A writer's own success is not enough: the file must also still exist under the temporary name
  // before it may replace the target.
  bool ok = write(temporary) && fs::exists(temporary, ec);
  if (ok) {
    fs::rename(temporary, path, ec);
    ok = !ec;
  }
  // The outcome is already settled here, so an error while removing the leftover file is ignored.
  if (!ok) fs::remove(temporary, ec);
  return ok;
}

// The side file of a raw Type-8 file: compression, width and height (or an
// exported record's text giving them). False when it gives no such values.
bool ReadSideFile(const std::string& path, Type8Values& values) {
  codec::Type8Params params;
  if (codec::read_type8_side_file(path, params) != codec::SideFileStatus::Ok) return false;
  if (params.compression != 0 && params.compression != 1) return false;
  // The shift binds tighter than the comparison, so the upper limit is 1073741824. Zero passes,
  // and `values` stays untouched on each false return.
  if (params.width < 0 || params.height < 0 || params.width > 1 << 30 || params.height > 1 << 30) return false;
  values = {params.compression, params.width, params.height};
  return true;
}

FileMessage Information(QString text) {
  return {QString::fromLatin1(kCaption), std::move(text), windows::DialogKind::Information};
}

// `ok` keeps its default of false, so callers can return this directly.
SavedImage SaveFailure(const QString& path) {
  SavedImage saved;
  saved.failure = SaveFailureMessage(path);
  return saved;
}

}  // namespace

FileMessage SaveFailureMessage(const QString& path) {
  return {QString::fromLatin1(kCaption), QString::fromLatin1(kMsgSaveFailed1) + path + QString::fromLatin1(kMsgSaveFailed2),
          windows::DialogKind::Error};
}

// Extensions the design gives to the platform's picture classes, compared
// as written (".PNG" goes to the library, which reads it as well).
bool IsPlatformExtension(const QString& extension) {
  // Built once on the first call; C++ makes that initialisation thread-safe, so parallel callers
  // can share the list.
  static const QStringList kPlatform = {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                        QStringLiteral(".pnm"), QStringLiteral(".bmp"), QStringLiteral(".ico"),
                                        QStringLiteral(".tif"), QStringLiteral(".tiff")};
  return kPlatform.contains(extension);
}

// Only the file name is searched, so a dot in a folder name does not count: "/a.b/scan" has no
// extension.
QString ExtensionOf(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

QString ReplaceExtension(const QString& path, const QString& extension) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return path + extension;
  // Cuts by the length of the extension: for "/x/scan.bin" the path has 11 characters and the
  // extension 4, so the first 7, "/x/scan", are kept and ".txt" gives "/x/scan.txt".
  return path.left(path.size() - (name.size() - dot)) + extension;
}

// On return either `image` holds a picture or `failure` is set, not both. For a ".bin" file
// `type8` is filled as well, even when its side file cannot be used.
OpenedImage OpenImageFile(const QString& path) {
  OpenedImage opened;
  const std::string name = path.toStdString();
  // A file beyond what any decoder accepts is refused before it is read.
  std::error_code ec;
  // When the size cannot be read, the limit is skipped and the read further down reports the
  // problem.
  const auto size = fs::file_size(name, ec);
  if (!ec && size > codec::default_decode_limits().max_bytes) {
    opened.failure = Information(QString::fromLatin1(kMsgTooLarge1) + path + QString::fromLatin1(kMsgTooLarge2));
    return opened;
  }
  const QString extension = ExtensionOf(path);
  if (extension == QLatin1String(".bin")) {
    const QString side = ReplaceExtension(path, QStringLiteral(".txt"));
    // Zeros stand in until the side file has been read, so both early returns below still mark the
    // file as Type-8.
    opened.type8 = Type8Values{};
    if (!QFileInfo::exists(side)) {
      opened.failure =
          Information(QString::fromLatin1(kMsgSideFileMissing1) + side + QString::fromLatin1(kMsgSideFileMissing2));
      return opened;
    }
    Type8Values values;
    if (!ReadSideFile(side.toStdString(), values)) {
      opened.failure = Information(QString::fromLatin1(kMsgSideFileBad) + side + QString::fromLatin1(kMsgSideFileBad2));
      return opened;
    }
    opened.type8 = values;
    // Must come before load_image_file, whose arguments have no place for the expected size or
    // compression.
    codec::set_raw_fax_params(values.width, values.height, values.compression);
  }

  // `result` starts as success because the ".pnm" branch never calls load_image_file; that branch
  // changes it only when the file cannot be read.
  int width = 0, height = 0, result = 1;
  const uint8_t* planar = nullptr;
  // Declared out here because `planar` may point into it until ImageFromPlanes has copied the
  // pixels.
  std::vector<uint8_t> own;
  if (extension == QLatin1String(".pnm")) {
    // Any of the Netpbm kinds, told by its magic number.
    std::vector<uint8_t> bytes;
    if (platform::ReadWholeFile(name, bytes) != platform::ReadStatus::Ok) {
      result = -2;
    } else {
      // A file shorter than two bytes or without the leading 'P' gets kind '\0' and falls to the
      // PPM reader, whose result then decides.
      const char kind = bytes.size() >= 2 && bytes[0] == 'P' ? char(bytes[1]) : '\0';
      const auto reader = kind == '1' || kind == '4'   ? codec::read_pbm_buffer
                          : kind == '2' || kind == '5' ? codec::read_pgm_buffer
                                                       : codec::read_ppm_buffer;
      // A decoding error only zeroes the size and leaves `result` at 1, so the user sees "Unable
      // to load file" and not the message for a failed open.
      if (reader(bytes.data(), bytes.size(), own, width, height) != 0) width = height = 0;
      planar = own.data();
    }
  } else {
    result = codec::load_image_file(name, &width, &height, &planar);
  }
  if (result < 0) {
    opened.failure = Information(QString::fromLatin1(kMsgOpenFailed));
    return opened;
  }
  if (result == 1 && width > 0 && height > 0 && planar) opened.image = ImageFromPlanes(planar, width, height);
  // Catches what is left: a result other than 1, an empty size, no pixel data, or an image that
  // could not be allocated.
  if (opened.image.isNull())
    opened.failure = FileMessage{QString::fromLatin1(kMsgLibraryErrorCaption), QString::fromLatin1(kMsgUnableToLoad),
                                 windows::DialogKind::Error};
  return opened;
}

// The extension is looked at first: a platform extension overrides the save code. Otherwise codes
// 1 to 12 go to the codec writers, and 13 and 14 produce Type-8 data with a side file.
SavedImage SaveImageFile(const QImage& image, const QString& path, int save_code, bool invert_type8,
                         const QString& source_file) {
  SavedImage saved;
  const QString extension = ExtensionOf(path);
  const bool platform_writer = IsPlatformExtension(extension);
  // An unknown code comes back with `ok` false and no message, so callers must test `ok` and not
  // only `failure`.
  if (!platform_writer && (save_code < 1 || save_code > kSaveType8Fax)) return saved;
  // Nothing is written for an image without pixels, whatever the format.
  if (image.isNull() || image.width() == 0 || image.height() == 0) {
    saved.failure = Information(QString::fromLatin1(kMsgInvalidImage1) + QFileInfo(source_file).fileName() +
                                QString::fromLatin1(kMsgInvalidImage2));
    return saved;
  }
  const int w = image.width(), h = image.height();
  const std::string target = path.toStdString();

  if (platform_writer) {
    // The extension chooses the format; the save code plays no part.
    const platform::ByteBuffer planar = PlanesOf(image);
    const QString lower = extension.mid(1);
    // An "ico" target meets neither branch below, so this stays false and the save ends in the
    // failure message.
    bool ok = false;
    if (lower == QLatin1String("pnm")) {
      std::vector<uint8_t> bytes;
      codec::write_ppm_buffer(planar.data(), w, h, bytes);
      ok = platform::WriteFileAtomically(target, bytes.data(), bytes.size());
    } else if (lower != QLatin1String("ico")) {
      // "jpeg" needs its own case because its first three letters would give "JPE"; "tiff"
      // shortens correctly to "TIF".
      const std::string key = lower == QLatin1String("jpeg") ? "JPG" : lower.left(3).toUpper().toStdString();
      ok = WriteThroughTemporary(target, [&](const std::string& temporary) {
        return codec::save_platform_image_file(temporary, key, planar.data(), w, h) == 1;
      });
    }
    if (!ok) return SaveFailure(path);
    saved.ok = true;
    return saved;
  }

  if (save_code < kSaveType8Raw) {
    const platform::ByteBuffer planar = PlanesOf(image);
    // The name can depend on the save code, so writing and the failure message both use this name,
    // not the one passed in.
    const std::string name = codec::image_save_name(target, save_code);
    const bool ok = WriteThroughTemporary(name, [&](const std::string& temporary) {
      return codec::save_image_file(temporary, save_code, w, h, planar.data()) == 1;
    });
    if (!ok) return SaveFailure(QString::fromStdString(name));
    saved.ok = true;
    return saved;
  }

  // Raw Type-8 data and its side file.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  // Packed row by row without padding, each pixel being the whole-number mean of its channels: 10,
  // 20 and 31 give 61 / 3 = 20.
  std::vector<uint8_t> grey(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const uchar* row = rgb.constScanLine(y);
    for (int x = 0; x < w; ++x)
      grey[size_t(y) * size_t(w) + size_t(x)] = uint8_t((row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3);
  }
  // The result has two levels only: 0 becomes 255, and any other value, such as 128, becomes 0.
  if (invert_type8)
    for (uint8_t& g : grey) g = g == 0 ? 255 : 0;
  const Type8Values values{save_code == kSaveType8Raw ? 0 : 1, w, h};
  std::vector<uint8_t> bytes;
  const int coded = save_code == kSaveType8Raw ? codec::pack_type8_image(grey, w, h, bytes)
                                               : codec::encode_type8_image(grey, w, h, bytes);
  const std::string side = ReplaceExtension(path, QStringLiteral(".txt")).toStdString();
  const std::string side_text =
      std::to_string(values.compression) + "\n" + std::to_string(w) + "\n" + std::to_string(h) + "\n";
  // The chain stops at the first failure: nothing is written when coding fails, and the side file
  // follows only after the data file is in place.
  const bool ok = coded == 1 && platform::WriteFileAtomically(target, bytes.data(), bytes.size()) &&
                  platform::WriteFileAtomically(side, side_text.data(), side_text.size());
  // SaveFailure replaces the whole result, so `ok` and `type8` have to be set after it; `type8` is
  // filled even when the save failed.
  if (!ok) saved = SaveFailure(path);
  saved.ok = ok;
  saved.type8 = values;
  return saved;
}

}  // namespace viewer
