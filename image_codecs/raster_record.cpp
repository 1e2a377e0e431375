// The image record: its life cycle, the result-code table, depth and palette
// conversions, and the small helpers of the raster file core.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "image_codecs/codec_state.h"
#include "image_codecs/raster_files.h"
#include "image_codecs/raster_internal.h"

namespace codec {

using raster_detail::index_at;
using raster_detail::palette_entry;

// clang-format off
const char* const image_error_messages[kImageErrorCount] = {
  "No Error",
  "Corrupted file or invalid file format",
  "Invalid bits per pixel for this file format",
  "Memory allocation error",
  "Invalid requested image size",
  "Invalid bitmap handle",
  "Windows API Error",
  "Unable to open file",
  "Unsupported file format option",
  "Invalid pointer to a BMG image",
  "Unsupported file extension",
  "Error reading file",
  "Error writing to the output file",
  "Invalid pointer to a GeoTIFF structure",
  "The background image is undefined",
  "The background image is too small",
  "Corrupt File",
};
// clang-format on

namespace {

RasterState& raster() { return CurrentCodecState().raster; }

// Stores only non-zero codes, so a successful step leaves an earlier error in place. Functions
// that want a fresh result set last_error to 0 on entry.
image_error_code remember(image_error_code code) {
  if (code != 0) raster().last_error = code;
  return code;
}

}  // namespace

void set_last_image_error(image_error_code code) { raster().last_error = code; }
image_error_code get_last_image_error() { return raster().last_error; }
// The code is range-checked before it indexes the table, because set_last_image_error stores
// whatever number it is given.
const char* get_last_image_error_message() {
  const image_error_code code = raster().last_error;
  if (code < 0 || code >= kImageErrorCount) return "Unknown error";
  return image_error_messages[code];
}

// ---------------------------------------------------------------------------
// Life cycle

void init_image_record(ImageRecord* record) {
  // Swapping with an empty temporary gives the memory back, which clear() alone would not do.
  if (!record) return;
  // Buffers not owned yet: drop the handles without touching them.
  std::vector<uint8_t>().swap(record->pixels);
  std::vector<uint8_t>().swap(record->palette);
  record->width = record->height = 0;
  record->bits_per_pixel = 0;
  record->palette_size = 0;
  record->palette_entry_bytes = 0;
  record->bytes_per_row = 0;
  record->pad_rows = 0;
  // Minus one means that no palette index is transparent. The conversions test for >= 0, so 0 here
  // would make the first palette entry transparent.
  record->transparency_index = -1;
}

void free_image_record(ImageRecord* record) { init_image_record(record); }

// Rounds the bits up to whole bytes and, with pad, the bytes up to a multiple of four. Ten pixels
// of 1 bit take (10 + 7) / 8 = 2 bytes, padded to 4; five pixels of 24 bits take 15, padded to 16.
// The 64-bit arithmetic keeps a large width from wrapping.
uint64_t image_row_bytes(uint32_t width, uint32_t bits_per_pixel, bool pad) {
  uint64_t bytes = (uint64_t(bits_per_pixel) * width + 7) / 8;
  if (pad) bytes = (bytes + 3) & ~uint64_t{3};
  return bytes;
}

// The caller sets width, height, bits_per_pixel and pad_rows first, and may preset palette_size;
// this derives the row stride and the palette entry width from them and gives zero-filled buffers.
// Earlier pixels and palette are discarded once size and depth have passed.
image_error_code alloc_image_record(ImageRecord* record) {
  raster().last_error = 0;
  if (!record) return remember(kImageNoRecord);
  if (uint64_t(record->width) * record->height == 0) return remember(kImageInvalidSize);
  const uint8_t bits = record->bits_per_pixel;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return remember(kImageInvalidBits);
  record->pixels.clear();
  record->palette.clear();

  // Headers of untrusted files may claim any size: refuse before allocating.
  const DecodeLimits& limits = default_decode_limits();
  const uint64_t row = image_row_bytes(record->width, bits, record->pad_rows != 0);
  const uint64_t pixel_count = uint64_t(record->width) * record->height;
  // The order of the tests matters: once row is known to fit 32 bits, row * height cannot overflow
  // 64 bits. The row limit also makes the later narrowing to bytes_per_row lossless.
  if (pixel_count > limits.max_pixels || row > std::numeric_limits<uint32_t>::max() ||
      row * record->height > limits.max_bytes)
    return remember(kImageInvalidSize);

  try {
    if (bits <= 8) {
      // Padded records get four-byte palette entries. Others get three, unless the caller had
      // already asked for more than three.
      record->palette_entry_bytes = (record->pad_rows > 0 || record->palette_entry_bytes > 3) ? 4 : 3;
      // A palette size set by the caller is kept; zero means a full palette, so 4 bits give 16
      // entries and 8 bits give 256.
      if (record->palette_size == 0) record->palette_size = uint16_t(1u << bits);
      record->palette.assign(size_t(record->palette_size) * record->palette_entry_bytes, 0);
    } else {
      // Depths above 8 must carry no palette size, since image_record_to_rgba takes a non-zero one
      // to mean indexed pixels.
      record->palette_size = 0;
      record->palette_entry_bytes = 0;
    }
    record->bytes_per_row = uint32_t(row);
    if (row * record->height == 0) return remember(kImageInvalidSize);
    record->pixels.assign(size_t(row * record->height), 0);
  } catch (const std::bad_alloc&) {
    // Both buffers are released if either allocation fails, so no palette is left behind without
    // its pixels. The header fields keep their values.
    std::vector<uint8_t>().swap(record->palette);
    std::vector<uint8_t>().swap(record->pixels);
    return remember(kImageNoMemory);
  }
  return 0;
}

// Makes a deep copy by taking over the header fields and letting alloc_image_record size the
// buffers. Copying a record onto itself returns early, because the free below would otherwise
// destroy the source.
image_error_code copy_image_record(ImageRecord* destination, const ImageRecord* source) {
  if (!destination || !source) return remember(kImageNoRecord);
  if (destination == source) return 0;
  free_image_record(destination);
  destination->width = source->width;
  destination->height = source->height;
  destination->bits_per_pixel = source->bits_per_pixel;
  destination->palette_size = source->palette_size;
  destination->pad_rows = source->pad_rows;
  destination->transparency_index = source->transparency_index;
  // A source without area is not an error here: its header fields are copied and the buffers stay
  // empty.
  if (source->width == 0 || source->height == 0) return 0;
  if (image_error_code code = alloc_image_record(destination)) {
    free_image_record(destination);
    return code;
  }
  // The smaller size bounds the copy, so a source buffer shorter than its header implies leaves
  // the remaining destination bytes zero.
  const size_t n = std::min(destination->pixels.size(), source->pixels.size());
  std::memcpy(destination->pixels.data(), source->pixels.data(), n);
  // Entries are copied one by one at the width allocation gave them.
  const uint32_t to_bytes = destination->palette_entry_bytes;
  // Entry widths can differ, since the free reset the destination's width and allocation chose it
  // anew. An unpadded source with four-byte entries is copied into three-byte ones, so entry 2
  // moves from offset 8 to offset 6. A source entry width of zero skips the loop.
  for (uint32_t i = 0; i < destination->palette_size && source->palette_entry_bytes; ++i) {
    const uint64_t from = uint64_t(i) * source->palette_entry_bytes;
    const uint64_t to = uint64_t(i) * to_bytes;
    const uint32_t n_bytes = std::min<uint32_t>(to_bytes, source->palette_entry_bytes);
    if (from + n_bytes > source->palette.size() || to + n_bytes > destination->palette.size()) break;
    std::memcpy(destination->palette.data() + to, source->palette.data() + from, n_bytes);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Conversions

void unpack_1bit_rows(std::vector<uint8_t>& destination, const ImageRecord* record) {
  // The output holds one byte per pixel and no row padding, so row y starts at y * width whatever
  // stride the record uses.
  destination.assign(size_t(record->width) * record->height, 0);
  for (uint32_t y = 0; y < record->height; ++y) {
    const uint8_t* row = record->row(y);
    uint8_t* out = destination.data() + size_t(y) * record->width;
    for (uint32_t x = 0; x < record->width; ++x) out[x] = uint8_t(index_at(row, x, 1));
  }
}

void unpack_4bit_rows(std::vector<uint8_t>& destination, const ImageRecord* record) {
  destination.assign(size_t(record->width) * record->height, 0);
  for (uint32_t y = 0; y < record->height; ++y) {
    const uint8_t* row = record->row(y);
    uint8_t* out = destination.data() + size_t(y) * record->width;
    for (uint32_t x = 0; x < record->width; ++x) out[x] = uint8_t(index_at(row, x, 4));
  }
}

namespace {

// Whether the record's pixel buffer really holds height rows.
bool pixels_complete(const ImageRecord& r) {
  // The stride is compared with the unpadded row size, so padded and unpadded records both pass.
  // For 24 bits, width 5 and height 2, a stride of 16 needs 32 bytes in the buffer.
  return r.width && r.height && r.bytes_per_row >= image_row_bytes(r.width, r.bits_per_pixel, false) &&
         uint64_t(r.bytes_per_row) * r.height <= r.pixels.size();
}

}  // namespace

// Returns its error without recording it; the callers pass it to remember(). The new rows are
// built in a separate buffer, so a failure leaves the record as it was.
image_error_code convert_16_to_24(ImageRecord* record) {
  if (!record || record->bits_per_pixel != 16 || !pixels_complete(*record)) return kImageInvalidBits;
  const uint64_t stride = image_row_bytes(record->width, 24, record->pad_rows != 0);
  std::vector<uint8_t> out;
  try {
    out.assign(size_t(stride * record->height), 0);
  } catch (const std::bad_alloc&) {
    return kImageNoMemory;
  }
  for (uint32_t y = 0; y < record->height; ++y) {
    const uint8_t* in = record->row(y);
    uint8_t* o = out.data() + size_t(y) * stride;
    for (uint32_t x = 0; x < record->width; ++x) {
      // Each pixel is a little-endian word with five bits per channel, blue lowest, and the top
      // bit is ignored. Multiplying by 8 maps 0..31 to 0..248, so 0x7FFF becomes 248, 248, 248
      // rather than full white.
      const unsigned v = in[2 * x] | (in[2 * x + 1] << 8);
      o[3 * x] = uint8_t((v & 0x1F) * 8);
      o[3 * x + 1] = uint8_t(((v >> 5) & 0x1F) * 8);
      o[3 * x + 2] = uint8_t(((v >> 10) & 0x1F) * 8);
    }
  }
  // Pixels, stride and depth change together, because row access and pixels_complete depend on all
  // three agreeing.
  record->pixels.swap(out);
  record->bytes_per_row = uint32_t(stride);
  record->bits_per_pixel = 24;
  return 0;
}

// Source depths above 8 are copied, with 16 bits then widened to 24 and 32 left alone. Indexed
// sources are expanded through their palette to 24 bits, or to 32 when they have a transparent
// index. After a failure past the alias check the destination is empty.
image_error_code convert_to_true_colour(ImageRecord* destination, const ImageRecord* source) {
  raster().last_error = 0;
  if (!destination || !source) return remember(kImageNoRecord);
  if (source->width == 0 || source->height == 0) {
    free_image_record(destination);
    return remember(kImageInvalidSize);
  }
  // This test has to come before the free, which would wipe the source if both pointers were the
  // same.
  if (destination == source) return remember(kImageNoRecord);
  free_image_record(destination);
  if (!pixels_complete(*source)) return remember(kImageNoRecord);

  if (source->bits_per_pixel > 8) {
    if (image_error_code code = copy_image_record(destination, source)) return remember(code);
    if (destination->bits_per_pixel == 16) {
      if (image_error_code code = convert_16_to_24(destination)) {
        free_image_record(destination);
        return remember(code);
      }
    }
    return 0;
  }

  const bool with_alpha = source->transparency_index >= 0;
  destination->width = source->width;
  destination->height = source->height;
  destination->pad_rows = source->pad_rows;
  // The fourth byte is added only when there is transparency to express; allocation then derives
  // the stride from this depth.
  destination->bits_per_pixel = with_alpha ? 32 : 24;
  destination->transparency_index = source->transparency_index;
  if (image_error_code code = alloc_image_record(destination)) {
    free_image_record(destination);
    return remember(code);
  }
  const uint32_t step = with_alpha ? 4 : 3;
  const uint32_t bits = source->bits_per_pixel;
  for (uint32_t y = 0; y < source->height; ++y) {
    const uint8_t* in = source->row(y);
    uint8_t* out = destination->row(y);
    for (uint32_t x = 0; x < source->width; ++x) {
      const uint32_t index = index_at(in, x, bits);
      const uint8_t* entry = palette_entry(*source, index);
      uint8_t* o = out + size_t(x) * step;
      o[0] = entry[0];
      o[1] = entry[1];
      o[2] = entry[2];
      // Transparency is all or nothing: with a transparency index of 5, pixels of index 5 get
      // alpha 0 and the others 255. The colour bytes are still written for transparent pixels.
      if (with_alpha) o[3] = int32_t(index) == source->transparency_index ? 0 : 255;
    }
  }
  return 0;
}

// Narrows 8-bit indices to 4 bits or 1 bit when the palette is small enough. A record of another
// depth, without a palette or with more than 16 entries is left unchanged and counts as success.
// The palette itself is not touched.
image_error_code pack_indexed_pixels(ImageRecord* record) {
  raster().last_error = 0;
  if (!record) return remember(kImageNoRecord);
  if (record->palette_size == 0 || record->palette_size > 16 || record->bits_per_pixel != 8) return 0;
  if (!pixels_complete(*record)) return remember(kImageNoRecord);
  // Two entries or fewer fit one bit and 3 to 16 entries take four; there is no 2-bit form.
  const uint32_t bits = record->palette_size > 2 ? 4 : 1;
  const uint64_t stride = image_row_bytes(record->width, bits, record->pad_rows > 0);
  std::vector<uint8_t> out;
  try {
    out.assign(size_t(stride * record->height), 0);
  } catch (const std::bad_alloc&) {
    return remember(kImageNoMemory);
  }
  for (uint32_t y = 0; y < record->height; ++y) {
    const uint8_t* in = record->row(y);
    uint8_t* o = out.data() + size_t(y) * stride;
    for (uint32_t x = 0; x < record->width; ++x) {
      // An index beyond the palette would spill into its neighbour's bits.
      const uint32_t index = in[x] < record->palette_size ? in[x] : 0;
      // The leftmost pixel goes into the highest bits, so indices 5 and 3 pack to 0x53, and in
      // 1-bit rows pixel 3 is shifted left by 4. The OR relies on the buffer having been
      // zero-filled.
      if (bits == 4)
        o[x >> 1] |= uint8_t((x & 1) ? index : index << 4);
      else
        o[x >> 3] |= uint8_t(index << (7 - (x & 7)));
    }
  }
  record->pixels.swap(out);
  record->bytes_per_row = uint32_t(stride);
  record->bits_per_pixel = uint8_t(bits);
  return 0;
}

// Expects blue, green, red byte order. The weights add up to 1 and the 0.5 rounds to nearest: pure
// red gives 76.245 + 0.5, cut to 76, and white stays 255.
uint8_t grey_of_bgr(const uint8_t* pixel) {
  const float grey = 0.299f * pixel[2] + 0.587f * pixel[1] + 0.114f * pixel[0] + 0.5f;
  return uint8_t(int(grey) & 0xFF);
}

// The method depends on the depth. 16 and 24 bits become 8-bit indices with a grey palette, 32
// bits are greyed in place with alpha kept, and indexed records have only their palette greyed
// while the indices stay.
image_error_code convert_to_grey(ImageRecord* record) {
  raster().last_error = 0;
  if (!record) return remember(kImageNoRecord);
  if (record->bits_per_pixel == 16) {
    if (image_error_code code = convert_16_to_24(record)) return remember(code);
  }
  if (record->bits_per_pixel == 24) {
    if (!pixels_complete(*record)) return remember(kImageNoRecord);
    const uint64_t stride = image_row_bytes(record->width, 8, record->pad_rows != 0);
    const uint8_t entry_bytes = record->pad_rows == 1 ? 4 : 3;
    std::vector<uint8_t> out, palette;
    try {
      out.assign(size_t(stride * record->height), 0);
      palette.assign(256u * entry_bytes, 0);
    } catch (const std::bad_alloc&) {
      record->palette_size = 0;
      record->palette_entry_bytes = 0;
      return remember(kImageNoMemory);
    }
    // The palette is an identity ramp, entry i being i, i, i, so a computed grey level can be
    // stored directly as the pixel's index.
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k) palette[size_t(i) * entry_bytes + k] = uint8_t(i);
    for (uint32_t y = 0; y < record->height; ++y) {
      const uint8_t* in = record->row(y);
      uint8_t* o = out.data() + size_t(y) * stride;
      for (uint32_t x = 0; x < record->width; ++x) o[x] = grey_of_bgr(in + 3 * size_t(x));
    }
    record->pixels.swap(out);
    record->palette.swap(palette);
    record->palette_size = 256;
    record->palette_entry_bytes = entry_bytes;
    record->bytes_per_row = uint32_t(stride);
    record->bits_per_pixel = 8;
    return 0;
  }
  if (record->bits_per_pixel == 32) {
    if (!pixels_complete(*record)) return remember(kImageNoRecord);
    for (uint32_t y = 0; y < record->height; ++y) {
      uint8_t* p = record->row(y);
      for (uint32_t x = 0; x < record->width; ++x, p += 4) p[0] = p[1] = p[2] = grey_of_bgr(p);
    }
    return 0;
  }
  const size_t entry = record->palette_entry_bytes;
  // Only entries lying wholly inside the palette buffer are changed, even if palette_size claims
  // more, and entries narrower than three bytes are skipped.
  for (size_t i = 0; entry >= 3 && (i + 1) * entry <= record->palette.size() && i < record->palette_size; ++i) {
    uint8_t* p = record->palette.data() + i * entry;
    p[0] = p[1] = p[2] = grey_of_bgr(p);
  }
  return 0;
}

// Unlike convert_to_grey, this keeps the depth and any fourth byte, and it accepts only depths
// above 16.
image_error_code grey_true_colour_pixels(ImageRecord* record) {
  raster().last_error = 0;
  if (!record) return remember(kImageNoRecord);
  if (record->bits_per_pixel <= 16) return remember(kImageInvalidBits);
  if (!pixels_complete(*record)) return remember(kImageNoRecord);
  const uint32_t step = record->bits_per_pixel / 8;
  for (uint32_t y = 0; y < record->height; ++y) {
    uint8_t* p = record->row(y);
    for (uint32_t x = 0; x < record->width; ++x, p += step) {
      const uint8_t hi = std::max({p[0], p[1], p[2]});
      const uint8_t lo = std::min({p[0], p[1], p[2]});
      // Pixels whose channels differ by at most 2 already count as grey and keep their exact
      // values. Blue, green, red of 100, 101, 102 stays; 100, 101, 103 becomes 101 in all three.
      if (hi - lo > 2) p[0] = p[1] = p[2] = grey_of_bgr(p);
    }
  }
  return 0;
}

image_error_code image_record_to_rgba(uint32_t* width, uint32_t* height, std::vector<uint8_t>* buffer,
                                      int keep_bgr, const ImageRecord* record) {
  // The buffer is emptied before the record is checked, so a rejected record cannot leave old
  // pixels behind. Width and height are written only on success, and either pointer may be null.
  if (!buffer) return remember(kImageNoRecord);
  buffer->clear();
  if (!record || record->pixels.empty() || !pixels_complete(*record)) return remember(kImageNoRecord);
  const uint32_t bits = record->bits_per_pixel;
  // The palette size, not the depth, decides how pixels are read, and the depth must then suit
  // that choice: an 8-bit record without a palette is refused.
  const bool indexed = record->palette_size > 0;
  if (indexed ? (bits != 1 && bits != 4 && bits != 8) : (bits != 16 && bits != 24 && bits != 32))
    return remember(kImageInvalidBits);
  try {
    buffer->assign(size_t(record->width) * record->height * 4, 0);
  } catch (const std::bad_alloc&) {
    return remember(kImageNoMemory);
  }
  // Only red and blue trade places between the two output orders; green stays at offset 1 and
  // alpha at 3.
  const int r_at = keep_bgr ? 2 : 0, b_at = keep_bgr ? 0 : 2;
  uint8_t* o = buffer->data();
  for (uint32_t y = 0; y < record->height; ++y) {
    const uint8_t* in = record->row(y);
    for (uint32_t x = 0; x < record->width; ++x, o += 4) {
      uint8_t b, g, r, a = 255;
      if (indexed) {
        const uint32_t index = index_at(in, x, bits);
        const uint8_t* e = palette_entry(*record, index);
        b = e[0], g = e[1], r = e[2];
        if (record->transparency_index >= 0 && int32_t(index) == record->transparency_index) a = 0;
      } else if (bits == 16) {
        const unsigned v = in[2 * x] | (in[2 * x + 1] << 8);
        b = uint8_t((v & 0x1F) * 8), g = uint8_t(((v >> 5) & 0x1F) * 8), r = uint8_t(((v >> 10) & 0x1F) * 8);
      } else {
        const uint8_t* p = in + size_t(x) * (bits / 8);
        b = p[0], g = p[1], r = p[2];
        // 32-bit pixels pass their own alpha through; 16 and 24 bits keep the opaque default of
        // 255.
        if (bits == 32) a = p[3];
      }
      o[b_at] = b;
      o[1] = g;
      o[r_at] = r;
      o[3] = a;
    }
  }
  if (width) *width = record->width;
  if (height) *height = record->height;
  return 0;
}

// ---------------------------------------------------------------------------
// Small operations

int16_t swap_int16(int16_t v) { return int16_t(swap_uint16(uint16_t(v))); }
uint16_t swap_uint16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
// The swap is done on the unsigned type so that the right shifts bring in zeros instead of copies
// of the sign bit.
int32_t swap_int32(int32_t v) { return int32_t(swap_uint32(uint32_t(v))); }
// Reverses all four bytes: 0x11223344 becomes 0x44332211.
uint32_t swap_uint32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

namespace {
// Writes the low n bytes of v, lowest first, whatever the byte order of the host: 0x0102 with n =
// 2 is stored as 02 01.
void put_le(uint8_t* at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) at[i] = uint8_t(v >> (8 * i));
}
}  // namespace

// Builds the 40-byte Windows bitmap header field by field at fixed offsets. Fields not written,
// such as the resolution at 24 and 28, stay zero from the initialiser.
bitmap_info make_bitmap_info(int32_t width, int32_t height, uint16_t bit_count, uint32_t compression) {
  bitmap_info info{};
  uint32_t bits = bit_count;
  // The depth is rounded up to the next one supported, so 5 becomes 8 and 0 becomes 1, while a
  // value above 32 falls back to 8.
  if (bits > 32) bits = 8;
  else if (bits <= 1) bits = 1;
  else if (bits <= 4) bits = 4;
  else if (bits <= 8) bits = 8;
  else if (bits <= 16) bits = 16;
  else if (bits <= 24) bits = 24;
  else bits = 32;
  // Rows are rounded up to whole 32-bit words: 24 bits by 5 pixels is 120 bits, (120 + 31) / 32 =
  // 4 words, so 16 bytes.
  const int64_t row = ((int64_t(bits) * width + 31) / 32) * 4;
  const uint32_t image_size = uint32_t(row * height);
  const uint32_t colours = bits <= 8 ? (1u << bits) : 0;
  put_le(&info[0], 40, 4);
  put_le(&info[4], uint32_t(width), 4);
  put_le(&info[8], uint32_t(height), 4);
  put_le(&info[12], 1, 2);
  put_le(&info[14], bits, 2);
  put_le(&info[16], compression, 4);
  put_le(&info[20], image_size, 4);
  // Colours used and colours important both get the full palette size, such as 256 for 8 bits, and
  // zero for depths without a palette.
  put_le(&info[32], colours, 4);
  put_le(&info[36], colours, 4);
  return info;
}

uint8_t* init_bitmap_info(uint8_t* destination, int32_t width, int32_t height, uint16_t bit_count,
                          uint32_t compression) {
  // A null destination is handed back as null; otherwise the caller must provide room for the
  // whole header.
  if (!destination) return nullptr;
  const bitmap_info info = make_bitmap_info(width, height, bit_count, compression);
  std::memcpy(destination, info.data(), info.size());
  return destination;
}

uint8_t blend_channel(uint8_t foreground, uint8_t alpha, uint8_t background) {
  if (alpha == 0) return background;
  if (alpha == 255) return foreground;
  // Adding 128 and then t / 256 divides by 255 with rounding, without a real division. Foreground
  // 200 at alpha 128 over 100 gives t = 38428, then (38428 + 150) / 256 = 150.
  const unsigned t = unsigned(foreground) * alpha + unsigned(background) * (255u - alpha) + 128u;
  return uint8_t((t + t / 256) / 256);
}

// Recovers the foreground that blend_channel mixed in. At alpha 0 nothing of it is left, so the
// background is returned.
uint8_t unblend_channel(uint8_t blended, uint8_t alpha, uint8_t background) {
  if (alpha == 0) return background;
  if (alpha == 255) return blended;
  // The division truncates, so a round trip can lose a step: 150 at alpha 128 over 100 gives 25550
  // / 128 = 199, where 200 went in. Inputs that no blend could produce may fall outside the byte
  // range, hence the clamp.
  const int v = (int(blended) * 255 - int(background) * (255 - alpha)) / int(alpha);
  return uint8_t(std::clamp(v, 0, 255));
}

void set_background_colour(const uint8_t colour[4]) { std::memcpy(raster().background_colour, colour, 4); }
// The pointer refers to the stored state itself, so a later set_background_colour changes the
// bytes it shows.
const uint8_t* get_background_colour() { return raster().background_colour; }
// The old background goes first, so a failed conversion leaves none. The stored image is 24 or 32
// bits, whatever depth the record had.
image_error_code set_background_image(const ImageRecord* record) {
  free_image_record(&raster().background_image);
  return convert_to_true_colour(&raster().background_image, record);
}
const ImageRecord* get_background_image() { return &raster().background_image; }
void init_background() {
  const uint8_t white[4] = {255, 255, 255, 0};
  set_background_colour(white);
  free_image_record(&raster().background_image);
}
void free_if_set(std::vector<uint8_t>& buffer) { std::vector<uint8_t>().swap(buffer); }

// ---------------------------------------------------------------------------
// UTF-8 / UTF-16

uint32_t next_utf16_code_point(const uint16_t* units, size_t count, size_t* position) {
  // On return the position rests on the last unit consumed, not after it, because the converting
  // loop adds one itself.
  const size_t at = *position;
  if (!units || at >= count) return 0xFFFD;
  const uint32_t u = units[at];
  if (u < 0xD800 || u > 0xDFFF) return u;
  if (u <= 0xDBFF && at + 1 < count && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF) {
    *position = at + 1;
    // Each surrogate carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0x3D * 1024 + 0x200
    // = 0x1F600.
    return 0x10000 + (u - 0xD800) * 1024 + (units[at + 1] - 0xDC00);
  }
  // A lone surrogate becomes the replacement character and uses up one unit, so the unit after it
  // is still read on its own.
  return 0xFFFD;
}

int utf8_length_of(uint32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp <= 0xFFFF ? 3 : 4; }

size_t put_utf8(uint32_t cp, uint8_t* buffer, size_t buffer_size, size_t position) {
  const int n = utf8_length_of(cp);
  // A sequence is written whole or not at all, and 0 reports that it did not fit. Testing the
  // position first keeps the unsigned subtraction from wrapping.
  if (!buffer || position > buffer_size || buffer_size - position < size_t(n)) return 0;
  uint8_t* o = buffer + position;
  switch (n) {
    case 1: o[0] = uint8_t(cp); break;
    case 2: o[0] = uint8_t(0xC0 | (cp >> 6)); o[1] = uint8_t(0x80 | (cp & 0x3F)); break;
    case 3:
      // Six bits go into each trailing byte and the rest into the lead byte: 0x20AC becomes E2 82
      // AC.
      o[0] = uint8_t(0xE0 | (cp >> 12)); o[1] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
      o[2] = uint8_t(0x80 | (cp & 0x3F));
      break;
    default:
      o[0] = uint8_t(0xF0 | ((cp >> 18) & 0x07)); o[1] = uint8_t(0x80 | ((cp >> 12) & 0x3F));
      o[2] = uint8_t(0x80 | ((cp >> 6) & 0x3F)); o[3] = uint8_t(0x80 | (cp & 0x3F));
  }
  return size_t(n);
}

// With a null buffer this only counts the bytes needed, so a caller can measure first and convert
// afterwards. With a buffer it stops before the first character that does not fit. No terminator
// is added.
size_t utf16_to_utf8(const uint16_t* units, size_t count, uint8_t* buffer, size_t buffer_size) {
  size_t written = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t cp = next_utf16_code_point(units, count, &i);
    if (!buffer) {
      written += size_t(utf8_length_of(cp));
    } else {
      const size_t n = put_utf8(cp, buffer, buffer_size, written);
      if (n == 0) break;
      written += n;
    }
  }
  return written;
}

// Follows the same position rule as next_utf16_code_point: it ends on the last byte consumed.
// Malformed input yields 0xFFFD rather than an error.
uint32_t next_utf8_code_point(const uint8_t* bytes, size_t count, size_t* position) {
  const size_t at = *position;
  if (!bytes || at >= count) return 0xFFFD;
  const uint8_t lead = bytes[at];
  int n;
  uint32_t cp;
  if ((lead & 0x80) == 0x00) return lead;
  if ((lead & 0xE0) == 0xC0) n = 2, cp = lead & 0x1F;
  else if ((lead & 0xF0) == 0xE0) n = 3, cp = lead & 0x0F;
  else if ((lead & 0xF8) == 0xF0) n = 4, cp = lead & 0x07;
  else return 0xFFFD;
  for (int k = 1; k < n; ++k) {
    // A missing or foreign continuation byte is left for the next call.
    if (at + k >= count || (bytes[at + k] & 0xC0) != 0x80) return 0xFFFD;
    // The position advances only over continuation bytes that were accepted. For E2 82 41 it stops
    // on 82, one replacement is returned, and 41 is read next as a letter.
    cp = (cp << 6) | (bytes[at + k] & 0x3F);
    *position = at + k;
  }
  // Comparing lengths rejects overlong forms: C0 80 decodes to 0, which needs one byte, not two.
  // Surrogates and values past 0x10FFFF are refused too, each whole sequence giving one
  // replacement.
  if (utf8_length_of(cp) != n || (cp >= 0xD800 && cp <= 0xDFFF) || cp >= 0x110000) return 0xFFFD;
  return cp;
}

int utf16_length_of(uint32_t cp) { return cp > 0xFFFF ? 2 : 1; }

// Capacity and position count 16-bit units, not bytes. As in put_utf8, 0 means the character did
// not fit and nothing was written.
size_t put_utf16(uint32_t cp, uint16_t* buffer, size_t capacity, size_t position) {
  const int n = utf16_length_of(cp);
  if (!buffer || position > capacity || capacity - position < size_t(n)) return 0;
  if (n == 1) {
    buffer[position] = uint16_t(cp);
  } else {
    // After the subtraction twenty bits remain, ten for each half: 0x1F600 leaves 0xF600, which
    // splits into D83D and DE00.
    cp -= 0x10000;
    buffer[position] = uint16_t(0xD800 + (cp >> 10));
    buffer[position + 1] = uint16_t(0xDC00 + (cp & 0x3FF));
  }
  return size_t(n);
}

// Mirrors utf16_to_utf8: a null buffer measures in units, and a full one ends the conversion
// without splitting a surrogate pair.
size_t utf8_to_utf16(const uint8_t* bytes, size_t count, uint16_t* buffer, size_t capacity) {
  size_t written = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t cp = next_utf8_code_point(bytes, count, &i);
    if (!buffer) {
      written += size_t(utf16_length_of(cp));
    } else {
      const size_t n = put_utf16(cp, buffer, capacity, written);
      if (n == 0) break;
      written += n;
    }
  }
  return written;
}

// ---------------------------------------------------------------------------
// Whole-file helpers of the readers and writers

namespace raster_detail {

// The error is returned, not recorded as the last image error. On failure the output is empty, so
// a partial read is never passed on.
image_error_code read_whole_file(const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return kImageOpenFailed;
  image_error_code code = 0;
  long size = -1;
  // The size is found by seeking to the end, and the file must be rewound before reading. The size
  // limit is tested here, ahead of the resize, so an oversized file costs no memory.
  if (std::fseek(f, 0, SEEK_END) != 0 || (size = std::ftell(f)) < 0 || std::fseek(f, 0, SEEK_SET) != 0 ||
      uint64_t(size) > default_decode_limits().max_bytes) {
    code = kImageReadError;
  } else {
    try {
      out.resize(size_t(size));
      // An empty file is a success with empty output; the read is skipped for it.
      if (size > 0 && std::fread(out.data(), 1, out.size(), f) != out.size()) code = kImageReadError;
    } catch (const std::bad_alloc&) {
      code = kImageNoMemory;
    }
  }
  std::fclose(f);
  if (code) out.clear();
  return code;
}

image_error_code write_whole_file(const std::string& path, std::span<const uint8_t> bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return kImageOpenFailed;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close is checked as well because buffered bytes may reach the disk only then, so a full
  // disk can show up here after fwrite succeeded. It runs after a short write too, so the handle
  // is released.
  const bool closed = std::fclose(f) == 0;
  return ok && closed ? 0 : kImageWriteError;
}

}  // namespace raster_detail

}  // namespace codec
