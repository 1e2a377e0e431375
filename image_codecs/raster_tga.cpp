// Truevision TGA files: reader of colour-mapped, true-colour and grey
// images (raw and run-length encoded) and writer of uncompressed files.
#include <algorithm>
#include <cstring>
#include <new>

#include "image_codecs/raster_files.h"
#include "image_codecs/raster_internal.h"
#include "platform/byte_buffer.h"

namespace codec {

using raster_detail::fail;

namespace {

// Fields stand in the order the file stores them, but the compiler may pad between them, so
// read_header fills them one at a time instead of copying the block whole.
struct TgaHeader {
  uint8_t id_length, map_type, image_type;
  uint16_t map_first, map_length;
  uint8_t map_entry_bits;
  uint16_t x_origin, y_origin, width, height;
  uint8_t depth, descriptor;
};

// The && chain fixes the read order and stops at the first short read. A full pass consumes the 18
// header bytes and leaves the cursor on the id field.
bool read_header(ByteReader& in, TgaHeader& h) {
  return in.read_u8(h.id_length) && in.read_u8(h.map_type) && in.read_u8(h.image_type) &&
         in.read_u16le(h.map_first) && in.read_u16le(h.map_length) && in.read_u8(h.map_entry_bits) &&
         in.read_u16le(h.x_origin) && in.read_u16le(h.y_origin) && in.read_u16le(h.width) &&
         in.read_u16le(h.height) && in.read_u8(h.depth) && in.read_u8(h.descriptor);
}

}  // namespace

// Works in a strict order, since each step leaves the cursor where the next begins: header, id
// field, colour map, pixels. Pixels first go to a tight buffer in file order, then are copied row
// by row into the record, which takes care of row padding and of the four possible scan directions
// in one place.
image_error_code read_tga_memory(std::span<const uint8_t> data, ImageRecord* record) {
  set_last_image_error(0);
  if (!record) return fail(nullptr, kImageNoRecord);
  ByteReader in(data);
  TgaHeader h{};
  if (!read_header(in, h)) return fail(record, kImageReadError);
  const uint8_t type = h.image_type;
  if (type == 0) return fail(record, kImageUnsupported);
  if (h.depth != 8 && h.depth != 15 && h.depth != 16 && h.depth != 24 && h.depth != 32)
    return fail(record, kImageUnsupported);
  if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
    return fail(record, kImageUnsupported);
  // Also bounds the palette loop below, which writes map_length entries.
  if (h.map_length > 256) return fail(record, kImageUnsupported);
  const bool indexed = type == 1 || type == 3 || type == 9 || type == 11;
  // Palette and grey images index a palette of at most 256 entries; deeper
  // pixels there would have no palette to build a ramp into.
  if (indexed && h.depth != 8) return fail(record, kImageUnsupported);

  // The descriptor's low four bits give the alpha bits per pixel. With 0x28 the nibble is 8 and
  // the record stays 32-bit; with 0x20 it is 0, so the fourth byte is discarded and the record
  // becomes 24-bit.
  const bool keep_alpha = h.depth == 32 && (h.descriptor & 0x0F) >= 8;
  const bool drop_alpha = h.depth == 32 && !keep_alpha;
  if (!in.skip(h.id_length)) return fail(record, kImageReadError);
  // The colour map and the pixels must be in the file before the image is
  // allocated: raw pixels in full, encoded ones at least one packet (a head
  // byte and a pixel) per 128 pixels.
  {
    const uint64_t map_bytes = h.map_type == 1 ? uint64_t(h.map_length) * ((h.map_entry_bits + 7u) / 8u) : 0;
    // Needs 64 bits: 65535 x 65535 pixels of 4 bytes is 17179344900. For an encoded 24-bit image
    // of 256 pixels the least is two packets of 1 + 3 bytes, so 8.
    const uint64_t pixels = uint64_t(h.width) * h.height, file_pixel = (h.depth + 7u) / 8u;
    const uint64_t least = type >= 9 ? raster_detail::min_packed_bytes(pixels, 128, 1 + file_pixel) : pixels * file_pixel;
    if (in.remaining() < map_bytes + least) return fail(record, kImageReadError);
  }

  raster_detail::empty_keeping_padding(record);
  record->width = h.width;
  record->height = h.height;
  // 15-bit pixels occupy two bytes in the file as well, so they are kept as 16-bit ones.
  record->bits_per_pixel = h.depth == 15 ? 16 : drop_alpha ? 24 : h.depth;
  if (h.map_type == 1 && indexed) record->palette_size = h.map_length;
  if (image_error_code code = alloc_image_record(record)) return fail(record, code);

  if (indexed && h.map_type == 1) {
    const uint32_t entry_bytes = record->palette_entry_bytes;
    for (uint32_t i = 0; i < h.map_length; ++i) {
      uint8_t* e = record->palette.data() + size_t(i) * entry_bytes;
      if (h.map_entry_bits == 16 || h.map_entry_bits == 15) {
        uint16_t v;
        if (!in.read_u16le(v)) return fail(record, kImageReadError);
        // Five-bit channels, lowest bits first, scaled by 8: 0x7FFF gives 248, 248, 248, so full
        // intensity stays below 255. Bit 15 is ignored.
        e[0] = uint8_t((v & 0x1F) * 8);
        e[1] = uint8_t(((v >> 5) & 0x1F) * 8);
        e[2] = uint8_t(((v >> 10) & 0x1F) * 8);
      } else if (h.map_entry_bits == 24 || h.map_entry_bits == 32) {
        std::span<const uint8_t> bytes;
        if (!in.read_span(h.map_entry_bits / 8, bytes)) return fail(record, kImageReadError);
        // The smaller size wins: a 3-byte map entry leaves a fourth palette byte untouched, and a
        // 4-byte one can't spill into the next entry.
        std::memcpy(e, bytes.data(), std::min<size_t>(bytes.size(), entry_bytes));
      } else {
        return fail(record, kImageUnsupported);
      }
    }
  } else if (indexed) {
    // Without a colour map the pixel is itself a grey level, so the palette becomes a ramp. With
    // 256 entries the step is 1 and entry i is grey i; 16 entries would give 0, 16, up to 240.
    const uint32_t step = record->palette_size >= 256 ? 1 : 256 / record->palette_size;
    for (uint32_t i = 0; i < record->palette_size; ++i)
      for (int k = 0; k < 3; ++k) record->palette[size_t(i) * record->palette_entry_bytes + k] = uint8_t(i * step);
  } else if (h.map_type == 1) {
    // True-colour pixels don't use the map, but it still lies ahead of them and has to be stepped
    // over.
    if (!in.skip(uint64_t(h.map_length) * ((h.map_entry_bits + 7u) / 8u))) return fail(record, kImageReadError);
  }

  // The file's pixel data, unpadded rows in file order.
  const uint32_t pixel_bytes = record->bits_per_pixel / 8;
  // Differs from pixel_bytes just when alpha is dropped: 4 bytes are consumed and the first 3
  // stored.
  const uint32_t file_pixel_bytes = drop_alpha ? 4 : pixel_bytes;
  const uint64_t pixel_count = uint64_t(h.width) * h.height;
  std::vector<uint8_t> buffer;
  try {
    buffer.assign(size_t(pixel_count * pixel_bytes), 0);
  } catch (const std::bad_alloc&) {
    return fail(record, kImageNoMemory);
  }
  if (type >= 9) {
    // Counts pixels over the whole image, not per row, so a packet may run across a row end.
    uint64_t done = 0;
    while (done < pixel_count) {
      uint8_t head;
      if (!in.read_u8(head)) return fail(record, kImageReadError);
      // The low seven bits hold the count less one: 0x82 repeats the next pixel 3 times, 0x02 is
      // followed by 3 separate pixels.
      const uint32_t count = (head & 0x7F) + 1u;
      if (head & 0x80) {
        std::span<const uint8_t> px;
        if (!in.read_span(file_pixel_bytes, px)) return fail(record, kImageReadError);
        for (uint32_t k = 0; k < count && done < pixel_count; ++k, ++done)
          std::memcpy(buffer.data() + done * pixel_bytes, px.data(), pixel_bytes);
      } else {
        // Pixels past the end of the image are still read, though not stored, so a last packet cut
        // short by the end of the file fails even when the image is already full.
        for (uint32_t k = 0; k < count; ++k) {
          std::span<const uint8_t> px;
          if (!in.read_span(file_pixel_bytes, px)) return fail(record, kImageReadError);
          if (done < pixel_count) std::memcpy(buffer.data() + done++ * pixel_bytes, px.data(), pixel_bytes);
        }
      }
    }
  } else if (drop_alpha) {
    for (uint64_t p = 0; p < pixel_count; ++p) {
      std::span<const uint8_t> px;
      if (!in.read_span(4, px)) return fail(record, kImageReadError);
      std::memcpy(buffer.data() + p * 3, px.data(), 3);
    }
  } else {
    std::span<const uint8_t> all;
    // One block read is enough here because file and record pixels have the same size.
    if (!in.read_span(buffer.size(), all)) return fail(record, kImageReadError);
    std::memcpy(buffer.data(), all.data(), all.size());
  }

  const bool top_down = h.descriptor & 0x20;
  const bool right_to_left = h.descriptor & 0x10;
  const size_t file_row = size_t(h.width) * pixel_bytes;
  for (uint32_t n = 0; n < h.height; ++n) {
    const uint8_t* src = buffer.data() + n * file_row;
    // Record row 0 is the bottom row. In a top-down file of height 4, file row 0 therefore lands
    // in record row 3.
    uint8_t* dst = record->row(top_down ? h.height - 1 - n : n);
    if (!right_to_left) {
      std::memcpy(dst, src, file_row);
    } else {
      // Mirrors whole pixels, so the byte order within each one is kept.
      for (uint32_t i = 0; i < h.width; ++i)
        std::memcpy(dst + size_t(h.width - 1 - i) * pixel_bytes, src + size_t(i) * pixel_bytes, pixel_bytes);
    }
  }
  return 0;
}

image_error_code read_tga_file(const std::string& path, ImageRecord* record) {
  return raster_detail::read_file_with(path, record, read_tga_memory);
}

namespace {

// The size, depth and row order fields of a header (rows top-down).
void put_tga_size(uint8_t* header, uint32_t width, uint32_t height, uint32_t bits) {
  // Low byte first: a width of 300 is stored as 0x2C, 0x01. Callers have already limited both
  // sizes to 65535.
  header[12] = uint8_t(width);
  header[13] = uint8_t(width >> 8);
  header[14] = uint8_t(height);
  header[15] = uint8_t(height >> 8);
  // 1-bit and 4-bit images are written with one byte per index, hence depth 8.
  header[16] = uint8_t(bits < 8 ? 8 : bits);
  // 0x20 marks rows as top-down. The added 8 declares eight alpha bits, without which
  // read_tga_memory would drop the fourth byte.
  header[17] = bits == 32 ? 0x28 : 0x20;
}

}  // namespace

// Leaves out empty on every error return. The last-error value is set by write_tga_file, not here.
image_error_code write_tga_memory(const ImageRecord* record, std::vector<uint8_t>& out) {
  out.clear();
  if (!record) return kImageNoRecord;
  const uint32_t bits = record->bits_per_pixel;
  // Sizes must fit the 16-bit header fields, and the stored rows must lie within pixels and be
  // long enough for the width, since the row copies below don't check again.
  if (record->width == 0 || record->height == 0 || record->width > 0xFFFF || record->height > 0xFFFF ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
      uint64_t(record->bytes_per_row) * record->height > record->pixels.size() ||
      record->bytes_per_row < image_row_bytes(record->width, bits, false))
    return kImageInvalidSize;
  const bool has_palette = bits <= 8 && record->palette_size > 0 && record->palette_entry_bytes >= 3 &&
                           uint64_t(record->palette_size) * record->palette_entry_bytes <= record->palette.size();
  if (bits <= 8 && !has_palette) return kImageInvalidBits;
  bool grey = false;
  // Palettes of up to 16 entries are written as a colour map even when grey; larger ones go
  // without a map if each entry has three equal channels.
  if (has_palette && record->palette_size > 16) {
    grey = true;
    for (uint32_t i = 0; i < record->palette_size && grey; ++i) {
      const uint8_t* e = record->palette.data() + size_t(i) * record->palette_entry_bytes;
      grey = e[0] == e[1] && e[1] == e[2];
    }
  }
  uint8_t header[18] = {};
  if (has_palette && !grey) {
    header[1] = 1;
    header[2] = 1;
    header[5] = uint8_t(record->palette_size);
    header[6] = uint8_t(record->palette_size >> 8);
    header[7] = uint8_t(8 * record->palette_entry_bytes);
  } else {
    header[2] = has_palette ? 3 : 2;
  }
  put_tga_size(header, record->width, record->height, bits);
  try {
    // The whole file in one block: rows appended to it never move it.
    const size_t palette_bytes =
        has_palette && !grey ? size_t(record->palette_size) * record->palette_entry_bytes : 0;
    // Row size without padding. A 100 x 50 image of 24 bits reserves 18 + 300 x 50 = 15018 bytes.
    const size_t row_bytes = bits < 8 ? size_t(record->width) : size_t(bits / 8) * record->width;
    out.reserve(18 + palette_bytes + row_bytes * record->height);
    out.assign(header, header + 18);
    if (has_palette && !grey)
      out.insert(out.end(), record->palette.begin(),
                 record->palette.begin() + size_t(record->palette_size) * record->palette_entry_bytes);
    std::vector<uint8_t> expanded;
    if (bits == 1) unpack_1bit_rows(expanded, record);
    if (bits == 4) unpack_4bit_rows(expanded, record);
    // Starts at the last record row, the top of the picture, to match the top-down flag in the
    // header. Testing before the decrement lets the unsigned y reach 0 and stop.
    for (uint32_t y = record->height; y-- > 0;) {
      if (bits < 8) {
        const uint8_t* row = expanded.data() + size_t(y) * record->width;
        out.insert(out.end(), row, row + record->width);
      } else {
        const uint8_t* row = record->row(y);
        // Padding at the end of a stored row is left out: 3 pixels of 24 bits append 9 bytes,
        // whatever bytes_per_row is.
        out.insert(out.end(), row, row + size_t(bits / 8) * record->width);
      }
    }
  } catch (const std::bad_alloc&) {
    out.clear();
    return kImageNoMemory;
  }
  return 0;
}

// Takes three planes of width x height bytes one after another, so planar must hold 3 x width x
// height bytes; its length can't be checked here. Plane row 0 becomes the top row of the picture.
image_error_code write_tga_planes_file(const std::string& path, const uint8_t* planar, uint32_t width,
                                       uint32_t height) {
  set_last_image_error(0);
  image_error_code code = 0;
  if (!planar || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) code = kImageInvalidSize;
  std::vector<uint8_t> bytes;
  if (code == 0) {
    try {
      uint8_t header[18] = {};
      header[2] = 2;
      put_tga_size(header, width, height, 24);
      const size_t w = width, plane = w * height;
      bytes.reserve(18 + 3 * plane);
      bytes.assign(header, header + 18);
      // Each row made in a scratch row and appended: no byte written twice.
      platform::ByteBuffer row(3 * w);
      for (size_t y = 0; y < height; ++y) {
        raster_detail::planes_row_to_bgr(planar, plane, w, y, row.data());
        bytes.insert(bytes.end(), row.begin(), row.end());
      }
    } catch (const std::bad_alloc&) {
      code = kImageNoMemory;
    }
  }
  if (code == 0) code = raster_detail::write_whole_file(path, bytes);
  set_last_image_error(code);
  return code;
}

// The file is built in memory first, so a record that can't be encoded never reaches
// write_whole_file and the path is left alone.
image_error_code write_tga_file(const std::string& path, const ImageRecord* record) {
  set_last_image_error(0);
  std::vector<uint8_t> bytes;
  image_error_code code = write_tga_memory(record, bytes);
  if (code == 0) code = raster_detail::write_whole_file(path, bytes);
  set_last_image_error(code);
  return code;
}

}  // namespace codec
