// Autodesk Animator CEL images, the first frame of FLI/FLC animations, and
// IFF ILBM images (chunky 8-bit bodies).
#include <algorithm>
#include <cstring>

#include "image_codecs/raster_files.h"
#include "image_codecs/raster_internal.h"

namespace codec {

using raster_detail::fail;

namespace {

// An 8-bit record of 256 palette entries.
image_error_code size_8bit(ImageRecord* record, uint32_t width, uint32_t height) {
  // Shared by the CEL and FLI readers. The size, depth and palette fields have to be set before
  // alloc_image_record, and a failure code is returned bare for the caller to pass through fail.
  raster_detail::empty_keeping_padding(record);
  record->width = width;
  record->height = height;
  record->bits_per_pixel = 8;
  record->palette_size = 256;
  return alloc_image_record(record);
}

// Compares exactly four bytes without looking at the span's length, so callers must pass one that
// holds at least four.
bool bytes_equal(std::span<const uint8_t> a, const char* text) { return std::memcmp(a.data(), text, 4) == 0; }

}  // namespace

// ---------------------------------------------------------------------------
// CEL and FLI

image_error_code read_cel_or_fli_memory(std::span<const uint8_t> data, ImageRecord* record) {
  // Tells the formats apart by their magic numbers: CEL has its own at offset 0, FLI and FLC
  // theirs at offset 4, after a 32-bit file size. The chosen reader gets the whole data and parses
  // the header again from the start.
  set_last_image_error(0);
  if (!record) return fail(nullptr, kImageNoRecord);
  ByteReader in(data);
  uint16_t magic;
  if (!in.read_u16le(magic)) return fail(record, kImageReadError);
  if (magic == 0x9119) return read_cel_memory(data, record);
  if (!in.seek(4) || !in.read_u16le(magic)) return fail(record, kImageReadError);
  if (magic == 0xAF11 || magic == 0xAF12) return read_fli_memory(data, record);
  return fail(record, kImageUnsupported);
}

image_error_code read_cel_memory(std::span<const uint8_t> data, ImageRecord* record) {
  set_last_image_error(0);
  if (!record) return fail(nullptr, kImageNoRecord);
  ByteReader in(data);
  uint16_t magic, width, height;
  uint8_t depth, compression;
  // The fields and the skipped bytes add up to a 32-byte header, which leaves the reader at the
  // palette.
  if (!in.read_u16le(magic) || !in.read_u16le(width) || !in.read_u16le(height) || !in.skip(4) ||
      !in.read_u8(depth) || !in.read_u8(compression) || !in.skip(20))
    return fail(record, kImageReadError);
  if (magic != 0x9119 || depth != 8 || compression != 0) return fail(record, kImageUnsupported);
  // Stored uncompressed: the palette and every pixel must be there.
  if (in.remaining() < 768 + uint64_t(width) * height) return fail(record, kImageReadError);
  // Allocation waits until the data is known to be long enough, so a short file with large
  // dimensions is refused first. A 320 x 200 image needs 768 + 64000 = 64768 bytes after the
  // header.
  if (image_error_code code = size_8bit(record, width, height)) return fail(record, code);
  std::span<const uint8_t> map;
  if (!in.read_span(768, map)) return fail(record, kImageReadError);
  for (uint32_t i = 0; i < 256; ++i) {
    // Entries are stepped by palette_entry_bytes, which need not be 3. The file stores red, green,
    // blue and the record blue, green, red; times 4, the top level 63 becomes 252.
    uint8_t* e = record->palette.data() + size_t(i) * record->palette_entry_bytes;
    // Animator palettes hold 6-bit values.
    e[0] = uint8_t(map[3 * i + 2] * 4), e[1] = uint8_t(map[3 * i + 1] * 4), e[2] = uint8_t(map[3 * i] * 4);
  }
  for (uint32_t j = 0; j < height; ++j) {
    std::span<const uint8_t> row;
    if (!in.read_span(width, row)) return fail(record, kImageReadError);
    // The file's first row goes to the record's last, so the picture is flipped vertically while
    // it is copied.
    std::memcpy(record->row(height - 1 - j), row.data(), width);
  }
  return 0;
}

// Handles both palette chunks: levels_64 marks 6-bit levels, which are multiplied by 4, while
// 8-bit levels are taken as they are. Errors are returned as bare codes, which read_fli_memory
// passes to fail.
image_error_code read_fli_colour_chunk(ImageRecord* record, ByteReader& file, uint64_t data_size, bool levels_64) {
  uint16_t packets;
  if (!file.read_u16le(packets)) return kImageReadError;
  uint64_t used = 2;
  uint32_t index = 0;
  for (uint32_t p = 0; p < packets; ++p) {
    uint8_t skip, count_byte;
    if (!file.read_u8(skip) || !file.read_u8(count_byte)) return kImageReadError;
    used += 2;
    // The skip is relative to the end of the previous packet. Packets of skip 10, count 5 and skip
    // 2, count 1 set entries 10 to 14 and then 17.
    index += skip;
    // A count byte cannot express 256, so 0 stands for it.
    const uint32_t count = count_byte == 0 ? 256 : count_byte;
    std::span<const uint8_t> entries;
    if (!file.read_span(uint64_t(count) * 3, entries)) return kImageReadError;
    used += entries.size();
    for (uint32_t k = 0; k < count; ++k, ++index) {
      if (index >= record->palette_size) continue;  // beyond the 256 entries
      uint8_t* e = record->palette.data() + size_t(index) * record->palette_entry_bytes;
      const int scale = levels_64 ? 4 : 1;
      e[0] = uint8_t(entries[3 * k + 2] * scale);
      e[1] = uint8_t(entries[3 * k + 1] * scale);
      e[2] = uint8_t(entries[3 * k] * scale);
    }
  }
  // The packets must fill the chunk exactly. A full palette in one packet takes 2 + 2 + 768 = 772
  // bytes.
  return used == data_size ? 0 : kImageCorruptFile;
}

// Decodes the run-length coded full image, line by line from the top. Packets do not continue from
// one line into the next.
image_error_code read_fli_brun_chunk(ImageRecord* record, ByteReader& file, uint64_t data_size) {
  const size_t start = file.position();
  for (uint32_t j = 0; j < record->height; ++j) {
    uint8_t* row = record->row(record->height - 1 - j);
    uint8_t ignored;
    // The byte that opens each line is read to keep the position right but not used: the line ends
    // when width pixels are filled.
    if (!file.read_u8(ignored)) return kImageReadError;
    uint32_t x = 0;
    while (x < record->width) {
      uint8_t t_byte;
      if (!file.read_u8(t_byte)) return kImageReadError;
      // The sign picks the packet kind. 0x05 repeats the next byte five times, while 0xFD is -3
      // and is followed by three literal bytes.
      const int t = int8_t(t_byte);
      if (t > 0) {
        uint8_t v;
        if (!file.read_u8(v)) return kImageReadError;
        for (int k = 0; k < t && x < record->width; ++k) row[x++] = v;
      } else {
        std::span<const uint8_t> literal;
        // The whole literal is consumed even if it overruns the row. Surplus pixels are dropped,
        // and the next packet is still read from the right place.
        if (!file.read_span(uint64_t(-t), literal)) return kImageReadError;
        for (uint8_t v : literal)
          if (x < record->width) row[x++] = v;
        if (t == 0) break;  // an empty packet cannot fill the row
      }
    }
  }
  const uint64_t used = file.position() - start;
  // The chunk may be one byte longer than the decoded data, which allows for a padding byte.
  return used == data_size || used + 1 == data_size ? 0 : kImageCorruptFile;
}

// Walks the sub-chunks of one frame and stops early once both the image and the palette are set.
// The flags are also how read_fli_memory learns whether the frame contributed anything.
image_error_code read_fli_frame_chunks(uint32_t sub_chunk_count, ByteReader& file, ImageRecord* record,
                                       bool* image_set, bool* palette_set) {
  for (uint32_t n = 0; n < sub_chunk_count && !(*image_set && *palette_set); ++n) {
    uint32_t size;
    uint16_t type;
    if (!file.read_u32le(size) || !file.read_u16le(type)) return kImageReadError;
    // The stored size includes the 6-byte sub-chunk header. A smaller value counts as no data,
    // which keeps the subtraction from wrapping around.
    const uint64_t data_size = size >= 6 ? size - 6u : 0;
    image_error_code code = 0;
    switch (type) {
      case 4:
      case 11:
        code = read_fli_colour_chunk(record, file, data_size, type == 11);
        *palette_set = true;
        break;
      case 7:
      case 12:
      case 18:
        // These hold changes to an earlier frame or a thumbnail, not a full first picture, so they
        // are stepped over without setting a flag.
        if (!file.skip(data_size)) return kImageReadError;
        break;
      case 13:
        // This sub-chunk clears the picture: it has no data of its own, and all pixels become
        // palette index 0.
        std::fill(record->pixels.begin(), record->pixels.end(), 0);
        *image_set = true;
        break;
      case 15:
        code = read_fli_brun_chunk(record, file, data_size);
        *image_set = true;
        break;
      case 16: {
        // Uncompressed pixels must match the frame size exactly. The product is formed in 64 bits.
        if (data_size != uint64_t(record->width) * record->height) return kImageCorruptFile;
        for (uint32_t j = 0; j < record->height; ++j) {
          std::span<const uint8_t> row;
          if (!file.read_span(record->width, row)) return kImageReadError;
          std::memcpy(record->row(record->height - 1 - j), row.data(), row.size());
        }
        *image_set = true;
        break;
      }
      default:
        return kImageUnsupported;
    }
    if (code) return code;
  }
  return 0;
}

image_error_code read_fli_memory(std::span<const uint8_t> data, ImageRecord* record) {
  set_last_image_error(0);
  if (!record) return fail(nullptr, kImageNoRecord);
  ByteReader in(data);
  uint32_t file_size;
  uint16_t magic, frames, width, height, depth;
  // file_size and frames are read to move past them and are not used. The seek goes to the end of
  // the 128-byte file header, where the first chunk starts.
  if (!in.read_u32le(file_size) || !in.read_u16le(magic) || !in.read_u16le(frames) || !in.read_u16le(width) ||
      !in.read_u16le(height) || !in.read_u16le(depth) || !in.seek(128))
    return fail(record, kImageReadError);
  if ((magic != 0xAF11 && magic != 0xAF12) || depth != 8) return fail(record, kImageUnsupported);
  if (image_error_code code = size_8bit(record, width, height)) return fail(record, code);
  bool image_set = false, palette_set = false;
  // Stops after the first frame that sets an image or a palette. Each pass moves forward by at
  // least the 16-byte chunk header, so data without such a frame ends in a read error, not an
  // endless loop.
  while (!image_set && !palette_set) {
    // Chunk sizes count from the first byte of the chunk header, so skipping a chunk means
    // returning here and then moving on by size.
    const size_t chunk_start = in.position();
    uint32_t size;
    uint16_t type, sub_chunks;
    if (!in.read_u32le(size) || !in.read_u16le(type) || !in.read_u16le(sub_chunks) || !in.skip(8))
      return fail(record, kImageReadError);
    if (type == 0xF100) {
      // A size below 16 would not even cover the header just read. With 0, the seek would return
      // to the same chunk for ever.
      if (size < 16 || !in.seek(chunk_start) || !in.skip(size)) return fail(record, kImageReadError);
    } else if (type == 0xF1FA) {
      if (image_error_code code = read_fli_frame_chunks(sub_chunks, in, record, &image_set, &palette_set))
        return fail(record, code);
      // A frame that sets nothing moves on to the next chunk.
      if (!image_set && !palette_set && (size < 16 || !in.seek(chunk_start) || !in.skip(size)))
        return fail(record, kImageReadError);
    }
  }
  return 0;
}

image_error_code read_cel_or_fli_file(const std::string& path, ImageRecord* record) {
  return raster_detail::read_file_with(path, record, read_cel_or_fli_memory);
}
image_error_code read_cel_file(const std::string& path, ImageRecord* record) {
  return raster_detail::read_file_with(path, record, read_cel_memory);
}
image_error_code read_fli_file(const std::string& path, ImageRecord* record) {
  return raster_detail::read_file_with(path, record, read_fli_memory);
}

// ---------------------------------------------------------------------------
// IFF ILBM

image_error_code read_iff_raw_body(ImageRecord*, ByteReader&, uint64_t) { return kImageUnsupported; }

image_error_code read_iff_byterun1_body(ImageRecord* record, ByteReader& file, uint64_t body_length) {
  // Pixels that are not reached before an error stay at index 0.
  std::fill(record->pixels.begin(), record->pixels.end(), 0);
  const size_t start = file.position();
  for (uint32_t j = 0; j < record->height; ++j) {
    uint8_t* row = record->row(record->height - 1 - j);
    uint32_t x = 0;
    while (x < record->width) {
      uint8_t n_byte;
      if (!file.read_u8(n_byte)) return kImageReadError;
      // From 0 up, n + 1 literal bytes follow; below 0, the next byte is repeated 1 - n times.
      // 0x02 copies three bytes and 0xFE, which is -2, repeats one three times. 0x80 is no special
      // case here and means 129 repeats.
      const int n = int8_t(n_byte);
      if (n >= 0) {
        // A literal that crosses the row's end is treated as corrupt, whereas a run is cut off at
        // the edge. The check must come before the memcpy, which would otherwise write past the
        // row.
        if (x + uint32_t(n) + 1 > record->width) return kImageCorruptFile;
        std::span<const uint8_t> literal;
        if (!file.read_span(uint64_t(n) + 1, literal)) return kImageReadError;
        std::memcpy(row + x, literal.data(), literal.size());
        x += uint32_t(literal.size());
      } else {
        uint8_t v;
        if (!file.read_u8(v)) return kImageReadError;
        for (int k = 0; k < 1 - n && x < record->width; ++k) row[x++] = v;
      }
    }
  }
  // The packets must use up the chunk's length exactly, with no allowance for a spare byte.
  return file.position() - start == body_length ? 0 : kImageCorruptFile;
}

image_error_code read_iff_memory(std::span<const uint8_t> data, ImageRecord* record) {
  set_last_image_error(0);
  if (!record) return fail(nullptr, kImageNoRecord);
  ByteReader in(data);
  std::span<const uint8_t> id;
  uint32_t form_length;
  if (!in.read_span(4, id)) return fail(record, kImageReadError);
  if (!bytes_equal(id, "FORM")) return fail(record, kImageCorruptFile);
  if (!in.read_u32be(form_length) || !in.read_span(4, id)) return fail(record, kImageReadError);
  if (!bytes_equal(id, "ILBM")) return fail(record, kImageCorruptFile);

  // The BODY branch takes empty pixels to mean that no CMAP has come yet, so the record has to
  // start out without pixels from earlier use.
  raster_detail::empty_keeping_padding(record);
  bool have_header = false, have_body = false;
  uint8_t masking = 0, compression = 0;
  uint16_t transparent = 0;
  uint64_t counter = 8;
  // The loop is bounded by the length in the FORM header. If the data runs out before that, the
  // next chunk header fails as a read error.
  while (counter < form_length) {
    uint32_t length;
    if (!in.read_span(4, id) || !in.read_u32be(length)) return fail(record, kImageReadError);
    counter += 8;
    if (bytes_equal(id, "BMHD")) {
      // The record is sized once: a second header would not match the
      // pixels the first one allocated.
      if (have_header) return fail(record, kImageCorruptFile);
      std::span<const uint8_t> b;
      // A longer header is accepted and its extra bytes skipped. Testing for length < 20 first
      // keeps length - 20u from wrapping around.
      if (length < 20 || !in.read_span(20, b) || !in.skip(length - 20u)) return fail(record, kImageReadError);
      const uint8_t planes = b[8];
      masking = b[9];
      compression = b[10];
      transparent = uint16_t(b[12] << 8 | b[13]);
      // Compression 0 is refused at once. Values other than 1 get as far as BODY, where
      // read_iff_raw_body refuses them.
      if (planes != 8 || compression == 0) return fail(record, kImageUnsupported);
      record->width = uint32_t(b[0] << 8 | b[1]);
      record->height = uint32_t(b[2] << 8 | b[3]);
      record->bits_per_pixel = 8;
      have_header = true;
      counter += length;
    } else if (bytes_equal(id, "CMAP")) {
      // The record is sized by the bitmap header, which must come first.
      if (!have_header) return fail(record, kImageCorruptFile);
      // This must come before the size check below, where in.remaining() - length would wrap
      // around for a longer chunk.
      if (length > in.remaining()) return fail(record, kImageReadError);
      // Every row of a ByteRun1 body takes at least one two-byte packet per
      // 129 pixels: refuse a size the rest of the file cannot hold.
      if (in.remaining() - length <
          uint64_t(record->height) * raster_detail::min_packed_bytes(record->width, 129, 2))
        return fail(record, kImageReadError);
      // Three bytes make an entry, so a 48-byte map gives 16 entries. Longer maps are cut to 256.
      record->palette_size = uint16_t(std::min<uint32_t>(length / 3, 256));
      if (masking == 2) record->transparency_index = int16_t(transparent);
      // Put aside and written back after the allocation, so the record keeps this index whatever
      // alloc_image_record does with the field.
      const int16_t transparency = record->transparency_index;
      if (image_error_code code = alloc_image_record(record)) return fail(record, code);
      record->transparency_index = transparency;
      for (uint32_t i = 0; i < length / 3; ++i) {
        std::span<const uint8_t> rgb;
        if (!in.read_span(3, rgb)) return fail(record, kImageReadError);
        // Surplus entries are still read, to keep the reader in step, but not stored.
        if (i >= record->palette_size) continue;
        uint8_t* e = record->palette.data() + size_t(i) * record->palette_entry_bytes;
        e[0] = rgb[2], e[1] = rgb[1], e[2] = rgb[0];
      }
      counter += 3 * uint64_t(length / 3);
    } else if (bytes_equal(id, "CRNG") || bytes_equal(id, "CAMG")) {
      // Colour cycling and display mode settings do not affect the decoded pixels, so both chunks
      // are skipped.
      if (!in.skip(length)) return fail(record, kImageReadError);
      counter += length;
    } else if (bytes_equal(id, "BODY")) {
      // Pixels exist only once the colour map has sized the record.
      if (record->pixels.empty()) return fail(record, kImageCorruptFile);
      const image_error_code code = compression == 1 ? read_iff_byterun1_body(record, in, length)
                                                     : read_iff_raw_body(record, in, length);
      if (code) return fail(record, code);
      have_body = true;
      counter += length;
    } else {
      // Chunk types not handled above are refused, not skipped, so a file with an additional kind
      // of chunk fails as corrupt.
      return fail(record, kImageCorruptFile);
    }
  }
  // A header without a body holds no picture.
  if (!have_body) return fail(record, kImageCorruptFile);
  return 0;
}

image_error_code read_iff_file(const std::string& path, ImageRecord* record) {
  return raster_detail::read_file_with(path, record, read_iff_memory);
}

}  // namespace codec
