// Helpers shared by the raster file readers and writers: whole-file reads
// bounded by the decode limits, failure exits, palette lookups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image_codecs/raster_files.h"

namespace codec::raster_detail {

// 0, kImageOpenFailed, or kImageReadError (also for a file larger than the
// decode limits allow).
[[nodiscard]] image_error_code read_whole_file(const std::string& path, std::vector<uint8_t>& out);
// 0, kImageOpenFailed (cannot create) or kImageWriteError.
[[nodiscard]] image_error_code write_whole_file(const std::string& path, std::span<const uint8_t> bytes);

// Row y of three planes (R, G, B, `plane` bytes each, rows `width` apart)
// as BGR pixels, the order BMP and TGA files hold.
inline void planes_row_to_bgr(const uint8_t* planar, size_t plane, size_t width, size_t y, uint8_t* bgr) {
  const uint8_t* r = planar + y * width;
  const uint8_t* g = r + plane;
  const uint8_t* b = g + plane;
  for (size_t x = 0; x < width; ++x) {
    bgr[3 * x] = b[x];
    bgr[3 * x + 1] = g[x];
    bgr[3 * x + 2] = r[x];
  }
}

// Empties the record, remembers the code and returns it.
inline image_error_code fail(ImageRecord* record, image_error_code code) {
  if (record) free_image_record(record);
  set_last_image_error(code);
  return code;
}

// The *_file readers: the whole file, then the reader of its bytes.
inline image_error_code read_file_with(const std::string& path, ImageRecord* record,
                                       image_error_code (*reader)(std::span<const uint8_t>, ImageRecord*)) {
  set_last_image_error(0);
  if (!record) return fail(nullptr, kImageNoRecord);
  std::vector<uint8_t> bytes;
  if (image_error_code code = read_whole_file(path, bytes)) return fail(record, code);
  return reader(bytes, record);
}

// Empties the record for a new image; the caller's row padding choice stays.
inline void empty_keeping_padding(ImageRecord* record) {
  const int pad = record->pad_rows;
  init_image_record(record);
  record->pad_rows = pad;
}

// Palette entry of an index; indices beyond the palette read as index 0,
// and a record without palette bytes yields black.
inline const uint8_t* palette_entry(const ImageRecord& r, uint32_t index) {
  static const uint8_t black[4] = {0, 0, 0, 0};
  if (index >= r.palette_size) index = 0;
  const uint64_t at = uint64_t(index) * r.palette_entry_bytes;
  if (r.palette_entry_bytes < 3 || at + 3 > r.palette.size()) return black;
  return r.palette.data() + at;
}

// Fewest bytes a run-length coding needs for `units` units when one packet of
// `packet_bytes` bytes yields at most `max_run` of them: a header whose image
// the rest of the file cannot hold is refused before anything is allocated.
inline uint64_t min_packed_bytes(uint64_t units, uint64_t max_run, uint64_t packet_bytes) {
  return (units + max_run - 1) / max_run * packet_bytes;
}

// Index of pixel x in a row of a 1-, 4- or 8-bit record.
inline uint32_t index_at(const uint8_t* row, uint32_t x, uint32_t bits) {
  if (bits == 8) return row[x];
  if (bits == 4) return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

}  // namespace codec::raster_detail
