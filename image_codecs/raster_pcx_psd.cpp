// ZSoft PCX files and the merged image of Photoshop PSD files.
#include <algorithm>
#include <cstring>
#include <new>

#include "image_codecs/raster_files.h"
#include "image_codecs/raster_internal.h"

namespace codec {

using raster_detail::fail;


// ---------------------------------------------------------------------------
// PCX

image_error_code read_pcx_memory(std::span<const uint8_t> data, ImageRecord* record) {
  set_last_image_error(0);
  if (!record) return fail(nullptr, kImageNoRecord);
  if (data.size() < 128) return fail(record, kImageReadError);
  ByteReader in(data);
  const uint8_t* h = data.data();
  if (h[0] != 10) return fail(record, kImageUnsupported);
  const uint8_t version = h[1], encoding = h[2], plane_bits = h[3];
  const auto le16 = [&](size_t at) { return uint32_t(h[at] | (h[at + 1] << 8)); };
  const int64_t xmin = le16(4), ymin = le16(6), xmax = le16(8), ymax = le16(10);
  const uint32_t planes = h[65], bytes_per_line = le16(66), palette_info = le16(68);
  // A window whose maximum lies before its minimum has no size at all.
  if (xmax < xmin || ymax < ymin) return fail(record, kImageInvalidSize);
  // Several planes are read only as the common red, green, blue layout of
  // 8-bit planes; other plane layouts are refused.
  if (planes == 0 || (planes > 1 && !(planes == 3 && plane_bits == 8))) return fail(record, kImageUnsupported);
  // Depths the record cannot hold are refused as the allocation would.
  if (planes == 1 && plane_bits != 1 && plane_bits != 4 && plane_bits != 8) return fail(record, kImageInvalidBits);
  // A scan line without bytes holds no pixel.
  if (bytes_per_line == 0) return fail(record, kImageCorruptFile);
  // The image is as wide as the header's window, but only a line's bytes are
  // read: a line too short for the width would leave the rest of every row
  // unfilled, so a header claiming a wide image over short lines is refused.
  if (uint64_t(bytes_per_line) * 8 < uint64_t(xmax - xmin + 1) * plane_bits) return fail(record, kImageCorruptFile);
  // Every line must be in the file before the image is allocated: raw lines
  // in full, encoded ones at least one two-byte run per 63 bytes.
  const uint64_t line_bytes = uint64_t(bytes_per_line) * planes;
  const uint64_t least_line = encoding == 1 ? raster_detail::min_packed_bytes(line_bytes, 63, 2) : line_bytes;
  if (data.size() - 128 < least_line * uint64_t(ymax - ymin + 1)) return fail(record, kImageReadError);

  raster_detail::empty_keeping_padding(record);
  record->width = uint32_t(xmax - xmin + 1);
  record->height = uint32_t(ymax - ymin + 1);
  record->bits_per_pixel = planes == 3 ? 24 : plane_bits;
  if (image_error_code code = alloc_image_record(record)) return fail(record, code);

  const uint32_t entry_bytes = record->palette_entry_bytes;
  if (planes == 1 && plane_bits == 8 && version == 5) {
    if (data.size() < 769) return fail(record, kImageReadError);
    const uint8_t* tail = data.data() + data.size() - 769;
    if (tail[0] != 12) return fail(record, kImageUnsupported);
    for (uint32_t i = 0; i < 256 && i < record->palette_size; ++i) {
      uint8_t* e = record->palette.data() + size_t(i) * entry_bytes;
      e[0] = tail[1 + 3 * i + 2], e[1] = tail[1 + 3 * i + 1], e[2] = tail[1 + 3 * i];
    }
  } else if (planes == 1 && (plane_bits == 4 || (plane_bits == 1 && palette_info != 0))) {
    const uint32_t n = plane_bits == 4 ? 16 : 2;
    for (uint32_t i = 0; i < n && i < record->palette_size; ++i) {
      uint8_t* e = record->palette.data() + size_t(i) * entry_bytes;
      e[0] = h[16 + 3 * i + 2], e[1] = h[16 + 3 * i + 1], e[2] = h[16 + 3 * i];
    }
  } else if (planes == 1 && plane_bits == 1) {
    std::memset(record->palette.data() + entry_bytes, 255, 3);
  }

  // One scan line holds every plane's bytes one after the other.
  std::vector<uint8_t> line;
  try {
    line.resize(size_t(line_bytes));
  } catch (const std::bad_alloc&) {
    return fail(record, kImageNoMemory);
  }
  if (!in.seek(128)) return fail(record, kImageReadError);
  const uint64_t row_bytes = image_row_bytes(record->width, record->bits_per_pixel, false);
  for (uint32_t j = 0; j < record->height; ++j) {
    if (encoding == 1) {
      uint64_t n = 0;
      while (n < line_bytes) {
        uint8_t b;
        if (!in.read_u8(b)) return fail(record, kImageReadError);
        if ((b & 0xC0) == 0xC0) {
          uint8_t v;
          if (!in.read_u8(v)) return fail(record, kImageReadError);
          // A run may end past the line; its rest is dropped.
          for (uint32_t k = 0; k < (b & 0x3Fu) && n < line_bytes; ++k) line[n++] = v;
        } else {
          line[n++] = b;
        }
      }
    } else {
      std::span<const uint8_t> raw;
      if (!in.read_span(line_bytes, raw)) return fail(record, kImageReadError);
      std::copy(raw.begin(), raw.end(), line.begin());
    }
    uint8_t* row = record->row(record->height - 1 - j);
    if (planes == 1) {
      std::memcpy(row, line.data(), size_t(std::min<uint64_t>(row_bytes, line_bytes)));
    } else {
      for (uint32_t p = 0; p < planes; ++p)
        for (uint32_t x = 0; x < record->width && x < bytes_per_line; ++x)
          row[size_t(x) * planes + (planes - 1 - p)] = line[size_t(p) * bytes_per_line + x];
    }
  }
  return 0;
}

image_error_code read_pcx_file(const std::string& path, ImageRecord* record) {
  return raster_detail::read_file_with(path, record, read_pcx_memory);
}

// ---------------------------------------------------------------------------
// PSD

image_error_code read_psd_raw_channel(ImageRecord* record, int byte_in_pixel, int pixel_step, ByteReader& file) {
  for (uint32_t l = 0; l < record->height; ++l) {
    std::span<const uint8_t> row_bytes;
    if (!file.read_span(record->width, row_bytes)) return kImageReadError;
    if (byte_in_pixel < 0) continue;  // a channel the colour mode does not use
    uint8_t* row = record->row(record->height - 1 - l);
    for (uint32_t x = 0; x < record->width; ++x) row[size_t(x) * pixel_step + byte_in_pixel] = row_bytes[x];
  }
  return 0;
}

image_error_code read_psd_rle_row(ImageRecord* record, int byte_in_pixel, int pixel_step, ByteReader& file,
                                  uint32_t row_length, uint32_t file_row) {
  if (record->bits_per_pixel < 2) return kImageUnsupported;
  if (file_row >= record->height) return kImageCorruptFile;
  std::vector<uint8_t> decoded;
  try {
    decoded.assign(record->width, 0);
  } catch (const std::bad_alloc&) {
    return kImageNoMemory;
  }
  uint64_t used = 0;
  uint32_t x = 0;
  while (x < record->width) {
    uint8_t header;
    if (!file.read_u8(header)) return kImageReadError;
    ++used;
    const int n = int8_t(header);
    if (n >= 0) {
      std::span<const uint8_t> literal;
      if (!file.read_span(uint64_t(n) + 1, literal)) return kImageReadError;
      used += literal.size();
      for (uint8_t v : literal)
        if (x < record->width) decoded[x++] = v;
    } else {
      uint8_t v;
      if (!file.read_u8(v)) return kImageReadError;
      ++used;
      for (int k = 0; k < 1 - n && x < record->width; ++k) decoded[x++] = v;
    }
    if (used > row_length) return kImageCorruptFile;
  }
  if (used != row_length) return kImageCorruptFile;
  if (byte_in_pixel < 0) return 0;
  uint8_t* row = record->row(record->height - 1 - file_row);
  for (uint32_t i = 0; i < record->width; ++i) row[size_t(i) * pixel_step + byte_in_pixel] = decoded[i];
  return 0;
}

image_error_code read_psd_memory(std::span<const uint8_t> data, ImageRecord* record) {
  set_last_image_error(0);
  if (!record) return fail(nullptr, kImageNoRecord);
  ByteReader in(data);
  std::span<const uint8_t> signature;
  uint16_t version, channels, depth, mode;
  uint32_t height, width;
  if (!in.read_span(4, signature) || !in.read_u16be(version) || !in.skip(6) || !in.read_u16be(channels) ||
      !in.read_u32be(height) || !in.read_u32be(width) || !in.read_u16be(depth) || !in.read_u16be(mode))
    return fail(record, kImageReadError);
  if (std::memcmp(signature.data(), "8BPS", 4) != 0 || version != 1) return fail(record, kImageCorruptFile);
  constexpr uint16_t kGrey = 1, kIndexed = 2, kRgb = 3, kDuotone = 8;
  if (channels > 4 || depth == 16 || (mode != kGrey && mode != kIndexed && mode != kRgb && mode != kDuotone))
    return fail(record, kImageUnsupported);
  // Only 8-bit channels are read; RGB needs its three colour channels.
  if (depth != 8 || channels == 0 || (mode == kRgb && channels < 3)) return fail(record, kImageUnsupported);

  // The merged image follows the header: refuse a size the rest of the file
  // cannot hold (raw rows in full; PackBits rows take their 2-byte length
  // and at least one 2-byte packet per 128 pixels) before allocating.
  const uint64_t rows = uint64_t(height) * channels;
  const uint64_t raw_rows = uint64_t(height) * (mode == kRgb ? std::min<uint32_t>(channels, 4) : 1);
  if (in.remaining() < std::min(raw_rows * width, rows * (2 + raster_detail::min_packed_bytes(width, 128, 2))))
    return fail(record, kImageReadError);

  raster_detail::empty_keeping_padding(record);
  record->width = width;
  record->height = height;
  record->bits_per_pixel = uint8_t(mode == kRgb ? channels * depth : depth);
  record->palette_size = mode == kRgb ? 0 : 256;
  if (image_error_code code = alloc_image_record(record)) return fail(record, code);

  uint32_t section;
  if (!in.read_u32be(section)) return fail(record, kImageReadError);
  if (section != 0) {
    if (mode == kDuotone) {
      if (!in.skip(section)) return fail(record, kImageReadError);
    } else if (mode == kIndexed) {
      std::span<const uint8_t> table;
      if (section < 768 || !in.read_span(768, table) || !in.skip(section - 768)) return fail(record, kImageReadError);
      for (uint32_t i = 0; i < 256; ++i) {
        uint8_t* e = record->palette.data() + size_t(i) * record->palette_entry_bytes;
        e[0] = table[512 + i], e[1] = table[256 + i], e[2] = table[i];
      }
    } else {
      return fail(record, kImageUnsupported);
    }
  }
  if (mode == kGrey || mode == kDuotone) {
    for (uint32_t i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k) record->palette[size_t(i) * record->palette_entry_bytes + k] = uint8_t(i);
  }
  for (int s = 0; s < 2; ++s) {
    if (!in.read_u32be(section) || !in.skip(section)) return fail(record, kImageReadError);
  }
  uint16_t compression;
  if (!in.read_u16be(compression)) return fail(record, kImageReadError);

  const int step = record->bits_per_pixel / 8;
  const uint32_t own_channels = mode == kRgb ? 4 : 1;
  auto byte_of = [&](uint32_t k) -> int {
    if (k >= own_channels) return -1;
    static const int rgb[4] = {2, 1, 0, 3};
    return mode == kRgb ? rgb[k] : 0;
  };
  if (compression != 0) {
    std::span<const uint8_t> table;
    if (!in.read_span(rows * 2, table)) return fail(record, kImageReadError);
    for (uint32_t k = 0; k < channels; ++k) {
      for (uint32_t l = 0; l < height; ++l) {
        const uint64_t t = (uint64_t(k) * height + l) * 2;
        const uint32_t length = uint32_t(table[t] << 8 | table[t + 1]);
        if (image_error_code code = read_psd_rle_row(record, byte_of(k), step, in, length, l))
          return fail(record, code);
      }
    }
  } else {
    const uint32_t read_channels = mode == kRgb ? std::min<uint32_t>(channels, 4) : 1;
    for (uint32_t k = 0; k < read_channels; ++k)
      if (image_error_code code = read_psd_raw_channel(record, byte_of(k), step, in)) return fail(record, code);
  }
  return 0;
}

image_error_code read_psd_file(const std::string& path, ImageRecord* record) {
  return raster_detail::read_file_with(path, record, read_psd_memory);
}

}  // namespace codec
