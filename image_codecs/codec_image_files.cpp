// Loading and saving whole image files: the choice of codec by suffix or
// format code, and the library-owned planar results of each kind.
#include "image_codecs/codec_image_files.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <new>
#include <span>
#include <vector>

#include "image_codecs/binary_image.h"
#include "image_codecs/codec_diagnostics.h"
#include "image_codecs/codec_state.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/jpeg2000.h"
#include "image_codecs/nistcom.h"
#include "image_codecs/raster_platform_formats.h"
#include "image_codecs/raster_files.h"

namespace codec {

namespace {

constexpr size_t kSavePathBytes = 4096;  // output name with its terminating zero

constexpr const char* msg_bad_depth = "ERROR: image depth = %d not 8 or 24";
constexpr const char* msg_save_open = "ERROR: write_raw_from_memsize : fopen : %s";

// The load results live in the codec state, not with the caller. A planar pointer handed out by a
// load points into one of these buffers and holds until the next load that fills the same one.
FileLoadState& results() { return CurrentCodecState().files; }

// One row per save format, indexed by the format code. Row 0 holds null pointers, so a code must
// be range-checked before its key is compared or its extension appended.
struct SaveKind {
  const char* key;
  const char* extension;
};
// clang-format off
constexpr SaveKind kSaveKinds[13] = {
  {nullptr, nullptr},
  {"WSQ", ".wsq"}, {"BMP", ".bmp"}, {"TIF", ".tif"}, {"PNG", ".png"}, {"JPG", ".jpg"}, {"RGB", ".rgb"},
  {"TGA", ".tga"}, {"JP2", ".jp2"}, {"JPC", ".jpc"}, {"PBM", ".pbm"}, {"PGM", ".pgm"}, {"PPM", ".ppm"},
};
// clang-format on

void grey_to_planes(const uint8_t* grey, int width, int height, std::vector<uint8_t>& planar) {
  // Widened before the multiplication, so the product is not formed in int. The resize may throw
  // std::bad_alloc, which both callers catch.
  const size_t plane = size_t(width) * size_t(height);
  planar.resize(plane * 3);
  for (int k = 0; k < 3; ++k) std::copy(grey, grey + plane, planar.begin() + ptrdiff_t(k * plane));
}

// Planes from a converted raster record: rows bottom-up, blue, green, red,
// three bytes a pixel (four with transparency).
void record_to_planes(const ImageRecord& record, std::vector<uint8_t>& planar, int& width, int& height) {
  width = height = 0;
  planar.clear();
  if (record.bits_per_pixel != 8 && record.bits_per_pixel != 24)
    codec_diag(msg_bad_depth, int(record.bits_per_pixel));
  const uint32_t step = record.bits_per_pixel == 32 ? 4 : 3;
  const uint64_t w = record.width, h = record.height;
  // A row may be longer than its pixels but not shorter: 5 pixels at 24 bits need 15 bytes, so a
  // padded row of 16 passes and one of 14 does not. The last part makes sure that all rows lie
  // within the pixel buffer before row pointers are used.
  if (w == 0 || h == 0 || record.bits_per_pixel < 24 || record.bytes_per_row < w * step ||
      uint64_t(record.bytes_per_row) * h > record.pixels.size())
    return;
  try {
    planar.resize(size_t(w * h * 3));
  } catch (const std::bad_alloc&) {
    planar.clear();
    return;
  }
  const size_t plane = size_t(w * h);
  for (uint64_t y = 0; y < h; ++y) {
    // The top row is the last in the record: with h = 3, y = 0 reads record row 2, which makes the
    // planes top-down.
    const uint8_t* row = record.row(uint32_t(h - 1 - y));
    for (uint64_t x = 0; x < w; ++x) {
      const size_t p = size_t(y * w + x);
      // With 4 x 3 pixels a plane is 12 bytes; x = 1, y = 2 gives p = 9, so red goes to 9, green
      // to 21 and blue to 33.
      planar[p] = row[step * x + 2];
      planar[plane + p] = row[step * x + 1];
      planar[2 * plane + p] = row[step * x];
    }
  }
  width = int(w);
  height = int(h);
}

// The pointer is null unless both sides are positive, so bytes left in the buffer by an earlier
// load are not handed out. The result may still be 1: callers must test the pointer or the size to
// learn whether there is a picture.
int finish(int result, int* width, int* height, const uint8_t** planar, const std::vector<uint8_t>& buffer, int w,
           int h) {
  *width = w;
  *height = h;
  *planar = w > 0 && h > 0 ? buffer.data() : nullptr;
  return result;
}

int fail_read(int code, int* width, int* height, const uint8_t** planar) {
  *width = 0;
  *height = 0;
  *planar = nullptr;
  return code;
}

// A WSQ stream into three equal planes. The stream's ppi becomes the ppi
// setting and its last comment, when it has one, the comment setting.
int load_wsq_stream(std::span<const uint8_t> bytes, std::vector<uint8_t>& planar, int& width, int& height) {
  std::vector<uint8_t> grey;
  std::optional<std::string> comment;
  int ppi = -1;
  const int code = wsq_decode_buffer(bytes, grey, width, height, ppi, comment);
  // A comment scan that stops early still leaves a decoded image.
  if (code < 0 && (grey.empty() || width <= 0 || height <= 0)) return code;
  // An unknown ppi arrives as -1 and replaces the setting as well, whereas a stream without a
  // comment leaves the earlier comment setting standing.
  set_wsq_ppi(ppi);
  if (comment) set_wsq_comment(*comment);
  try {
    grey_to_planes(grey.data(), width, height, planar);
  } catch (const std::bad_alloc&) {
    // Running out of memory still returns 1; the zero size makes finish hand out no planes.
    width = height = 0;
  }
  return 1;
}

// Planes to grey (the mean of the three, truncated), encoded with the WSQ
// settings; a save without comment leaves the comment setting empty text.
int save_wsq_stream(std::span<const uint8_t> planes, int width, int height, std::vector<uint8_t>& stream) {
  const size_t plane = size_t(width) * size_t(height);
  std::vector<uint8_t> grey(plane);
  // The sum is formed in int, so 255 + 255 + 255 does not wrap; 10, 10 and 12 give 32 / 3 = 10.
  for (size_t p = 0; p < plane; ++p) grey[p] = uint8_t((planes[p] + planes[plane + p] + planes[2 * plane + p]) / 3);
  if (!get_wsq_comment()) set_wsq_comment("");
  const int code = wsq_encode_1(stream, static_cast<float>(get_wsq_bitrate()), grey, width, height, get_wsq_depth(),
                                get_wsq_ppi(), *get_wsq_comment());
  return code < 0 ? code : 1;
}

}  // namespace

int load_image_file(const std::string& path, int* width, int* height, const uint8_t** planar) {
  int ignored_w = 0, ignored_h = 0;
  const uint8_t* ignored_p = nullptr;
  if (!width) width = &ignored_w;
  if (!height) height = &ignored_h;
  if (!planar) planar = &ignored_p;
  // Any dot in the path passes, even one in a directory name. Code 8 comes back before the outputs
  // are written, so the caller's variables keep their old values.
  if (path.find_last_of('.') == std::string::npos) return 8;
  const std::string suffix = image_file_suffix(path);
  FileLoadState& r = results();

  const bool netpbm = suffix == "PBM" || suffix == "PGM" || suffix == "PPM";
  if (suffix == "WSQ" || suffix == "JP2" || suffix == "JPC" || suffix == "BIN" || netpbm) {
    std::vector<uint8_t> file_buffer;
    int size = 0;
    const int read = read_raw_from_filesize(path, file_buffer, size);
    if (read < 0) return fail_read(read, width, height, planar);
    const std::span<const uint8_t> bytes(file_buffer.data(), file_buffer.size());
    int w = 0, h = 0;

    if (suffix == "WSQ") {
      const int code = load_wsq_stream(bytes, r.wsq, w, h);
      if (code < 0) return fail_read(code, width, height, planar);
      return finish(1, width, height, planar, r.wsq, w, h);
    }
    if (suffix == "JP2" || suffix == "JPC") {
      std::vector<uint8_t>& out = suffix == "JP2" ? r.jp2 : r.jpc;
      // A failed decode gives no error code here: it returns 1 with size 0 x 0 and no planes,
      // unlike a WSQ failure, which returns its negative code.
      if (jp2_decode_buffer(bytes, out, w, h, suffix == "JP2" ? "jp2" : "jpc") != 0) w = h = 0;
      return finish(1, width, height, planar, out, w, h);
    }
    if (netpbm) {
      std::vector<uint8_t>& out = suffix == "PBM" ? r.pbm : suffix == "PGM" ? r.pgm : r.ppm;
      const auto reader = suffix == "PBM" ? read_pbm_buffer : suffix == "PGM" ? read_pgm_buffer : read_ppm_buffer;
      if (reader(bytes.data(), bytes.size(), out, w, h) != 0) w = h = 0;
      return finish(1, width, height, planar, out, w, h);
    }
    // ".bin": raw Type-8 bits or group-4 data of the size set beforehand.
    const RawFaxParams p = r.raw_fax;
    if (p.kind != 0 && p.kind != 1) return fail_read(-1, width, height, planar);
    const uint8_t* grey =
        p.kind == 0 ? unpack_type8_image(bytes, p.width, p.height) : decode_type8_image(bytes, p.width, p.height);
    if (!grey) return finish(1, width, height, planar, r.bin, 0, 0);
    try {
      grey_to_planes(grey, p.width, p.height, r.bin);
    } catch (const std::bad_alloc&) {
      return finish(1, width, height, planar, r.bin, 0, 0);
    }
    return finish(1, width, height, planar, r.bin, p.width, p.height);
  }

  int w = 0, h = 0;
  if (suffix == "TIF" || suffix == "PNG" || suffix == "JPG" || suffix == "JPE" || suffix == "BMP") {
    const int code = load_platform_image_file(path, suffix, r.raster, w, h);
    // Only these two codes reach the caller; other failures become result 1 without a picture.
    if (code == -2 || code == -4) return fail_read(code, width, height, planar);
    if (code != 1) w = h = 0;
    return finish(1, width, height, planar, r.raster, w, h);
  }

  ImageRecord loaded, converted;
  // What does not convert gives no planes below.
  if (load_image_by_extension(path, &loaded) == 0) static_cast<void>(convert_to_true_colour(&converted, &loaded));
  record_to_planes(converted, r.raster, w, h);
  free_image_record(&loaded);
  free_image_record(&converted);
  return finish(1, width, height, planar, r.raster, w, h);
}

std::string image_save_name(const std::string& path, int format) {
  if (format < kFormatWsq || format > kFormatPpm) return {};
  const SaveKind& kind = kSaveKinds[format];
  // A different suffix is kept and the new one appended: "scan.tif" saved as PNG becomes
  // "scan.tif.png".
  return image_file_suffix(path) == kind.key ? path : path + kind.extension;
}

int save_image_file(const std::string& path, int format, int width, int height, const uint8_t* planar) {
  if (format < kFormatWsq || format > kFormatPpm) return 0;
  const std::string name = image_save_name(path, format);
  // The name is checked before the pixels, so an overlong one gives -2 even when planar is null.
  // 4095 characters pass, 4096 do not.
  if (name.size() + 1 > kSavePathBytes) {
    codec_diag(msg_save_open, name.c_str());
    return -2;
  }
  if (!planar || width <= 0 || height <= 0) return -1;
  const size_t plane = size_t(width) * size_t(height);
  const std::span<const uint8_t> planes(planar, plane * 3);

  switch (format) {
    case kFormatBmp:
    case kFormatTif:
    case kFormatPng:
    case kFormatJpg:
      return save_platform_image_file(name, kSaveKinds[format].key, planar, width, height);
    case kFormatSgi:
    case kFormatTga: {
      // What a record of the picture would hold goes straight to the file;
      // a picture no record may hold takes the record's way to its refusal.
      const DecodeLimits& limits = default_decode_limits();
      image_error_code code = 0;
      // The sides are limited to 65535 because a TGA header stores each in 16 bits. SGI pictures
      // take the record's way whatever their size.
      if (format == kFormatTga && width <= 0xFFFF && height <= 0xFFFF && plane <= limits.max_pixels &&
          image_row_bytes(uint32_t(width), 24, true) * uint64_t(height) <= limits.max_bytes) {
        code = write_tga_planes_file(name, planar, uint32_t(width), uint32_t(height));
      } else {
        ImageRecord record;
        record.width = uint32_t(width);
        record.height = uint32_t(height);
        record.bits_per_pixel = 24;
        record.pad_rows = 1;
        if (alloc_image_record(&record) != 0) return -1;
        for (size_t y = 0; y < size_t(height); ++y) {
          uint8_t* row = record.row(uint32_t(height - 1 - y));
          for (size_t x = 0; x < size_t(width); ++x) {
            const size_t p = y * width + x;
            row[3 * x] = planar[2 * plane + p];
            row[3 * x + 1] = planar[plane + p];
            row[3 * x + 2] = planar[p];
          }
        }
        code = format == kFormatSgi ? write_sgi_file(name, &record) : write_tga_file(name, &record);
        set_last_image_error(code);
      }
      // A writer that could not create or fill the file is a failed save.
      if (code == kImageOpenFailed) return -2;
      if (code == kImageWriteError) return -3;
      return code == 0 ? 1 : -1;
    }
    default:
      break;
  }

  // The remaining formats are built whole in memory first, so a failed encode returns before the
  // output file is touched.
  std::vector<uint8_t> stream;
  if (format == kFormatWsq) {
    const int code = save_wsq_stream(planes, width, height, stream);
    if (code < 0) return code;
  } else if (format == kFormatJp2 || format == kFormatJpc) {
    const int code = jp2_encode_buffer(planes, width, height, stream, format == kFormatJp2 ? "jp2" : "jpc");
    // A positive code is turned into -1, since a positive result would read as a successful save.
    if (code != 0) return code < 0 ? code : -1;
  } else if (format == kFormatPbm) {
    write_pbm_buffer(planar, width, height, stream);
  } else if (format == kFormatPgm) {
    write_pgm_buffer(planar, width, height, stream);
  } else {
    write_ppm_buffer(planar, width, height, stream);
  }
  const int written = write_raw_from_memsize(name, stream);
  return written < 0 ? written : 1;
}

// Nothing is checked here; load_image_file refuses a kind other than 0 or 1 when it meets a ".bin"
// file. The values stay in force for later loads too.
void set_raw_fax_params(int width, int height, int kind) { results().raw_fax = {width, height, kind}; }

const uint16_t* to_utf16_text(const char* text) {
  if (!text) return nullptr;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  // The count takes in the terminating zero, so the converted text is terminated as well.
  const size_t count = std::char_traits<char>::length(text) + 1;
  try {
    // The first call, without an output buffer, gives the number of units needed; the second fills
    // them.
    std::vector<uint16_t> units(utf8_to_utf16(bytes, count, nullptr, 0));
    utf8_to_utf16(bytes, count, units.data(), units.size());
    // Swapped in only once complete, so running out of memory keeps the earlier text. After a
    // success, pointers from an earlier call no longer hold.
    results().utf16_text.swap(units);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return results().utf16_text.data();
}

}  // namespace codec
