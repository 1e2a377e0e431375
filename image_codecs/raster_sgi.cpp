// SGI image ("RGB") files: reader of verbatim and run-length encoded files
// of 1, 3 or 4 byte channels, and writer of verbatim files.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "image_codecs/raster_files.h"
#include "image_codecs/raster_internal.h"

namespace codec {

using raster_detail::fail;

namespace {

constexpr uint16_t kSgiMagic = 474;
constexpr size_t kSgiHeaderBytes = 512;
// Largest image an encoded file may give: this many times its size, plus a
// constant for small files. Rows sharing one run make any ratio valid, so
// the bound is set where the raster readers' memory bound is.
constexpr uint64_t kMostExpansion = 512;
constexpr uint64_t kExpansionConstant = uint64_t{1} << 20;

// Byte of a record pixel that channel j fills.
uint32_t channel_byte(uint32_t channel, uint32_t channels) {
  if (channels >= 3) return channel < 3 ? 2 - channel : channel;
  return channels - 1 - channel;
}

}  // namespace

image_error_code read_sgi_memory(std::span<const uint8_t> data, ImageRecord* record) {
  set_last_image_error(0);
  if (!record) return fail(nullptr, kImageNoRecord);
  if (data.size() < kSgiHeaderBytes) return fail(record, kImageReadError);
  ByteReader in(data);
  uint16_t magic, dimension, xsize, ysize, zsize;
  uint8_t storage, bpc;
  uint32_t colour_map;
  if (!in.read_u16be(magic) || !in.read_u8(storage) || !in.read_u8(bpc) || !in.read_u16be(dimension) ||
      !in.read_u16be(xsize) || !in.read_u16be(ysize) || !in.read_u16be(zsize) || !in.seek(104) ||
      !in.read_u32be(colour_map))
    return fail(record, kImageReadError);
  if (magic != kSgiMagic || colour_map > 0 || bpc == 2) return fail(record, kImageUnsupported);

  const uint32_t channels = zsize;
  const uint32_t height = dimension == 1 ? 1 : ysize;
  // The pixel data, or for encoded files the two row tables, must be in the
  // file before the image is allocated. Encoded rows may all point at the
  // same bytes, so an image larger than run-length data of the file's size
  // can expand to is refused as well.
  {
    const uint64_t least = storage != 0 ? uint64_t(ysize) * zsize * 8 : uint64_t(height) * zsize * xsize;
    if (data.size() - kSgiHeaderBytes < least) return fail(record, kImageReadError);
    const uint64_t image = image_row_bytes(xsize, 8u * channels, record->pad_rows != 0) * height;
    if (storage != 0 && image > kMostExpansion * data.size() + kExpansionConstant) return fail(record, kImageReadError);
  }

  // Run-length files: the row tables, offsets and lengths of every channel
  // row indexed row + channel * ysize, are read before the image is allocated.
  const uint64_t entries = uint64_t(ysize) * channels;
  std::vector<uint32_t> offsets, lengths;
  if (storage != 0) {
    try {
      offsets.resize(size_t(entries));
      lengths.resize(size_t(entries));
    } catch (const std::bad_alloc&) {
      return fail(record, kImageNoMemory);
    }
    if (!in.seek(kSgiHeaderBytes)) return fail(record, kImageReadError);
    for (auto& v : offsets)
      if (!in.read_u32be(v)) return fail(record, kImageReadError);
    for (auto& v : lengths)
      if (!in.read_u32be(v)) return fail(record, kImageReadError);
    for (uint32_t i = 0; i < height; ++i)
      for (uint32_t j = 0; j < channels; ++j) {
        const uint64_t e = uint64_t(i) + uint64_t(j) * ysize;
        if (e >= entries) return fail(record, kImageReadError);
        const uint64_t offset = offsets[e], length = lengths[e];
        if (offset > data.size() || length > data.size() - offset) return fail(record, kImageReadError);
      }
  }

  raster_detail::empty_keeping_padding(record);
  record->width = xsize;
  record->height = height;
  // z sizes 1, 3, 4 give 8, 24, 32 bits; 2 gives 16 and anything above 4
  // is refused by the allocation.
  record->bits_per_pixel = uint8_t(std::min<uint32_t>(8u * zsize, 255u));
  if (image_error_code code = alloc_image_record(record)) return fail(record, code);

  const uint32_t pixel_step = record->bits_per_pixel / 8;
  const uint32_t width = record->width;

  if (storage != 0) {
    for (uint32_t i = 0; i < height; ++i) {
      for (uint32_t j = 0; j < channels; ++j) {
        // Entries and their spans were checked before the allocation.
        const uint64_t e = uint64_t(i) + uint64_t(j) * ysize;
        const uint64_t length = lengths[e];
        const uint8_t* run = data.data() + offsets[e];
        uint8_t* row = record->row(i);
        const uint32_t byte = channel_byte(j, channels);
        uint32_t x = 0;
        uint64_t k = 0;
        // Decode until the last byte of the run; the stopping byte must be
        // the terminating 0.
        while (k + 1 < length) {
          const uint8_t c = run[k++];
          const uint32_t count = c & 0x7F;
          if (count == 0) {
            --k;
            break;
          }
          if (c & 0x80) {
            for (uint32_t n = 0; n < count && k < length; ++n, ++k)
              if (x < width) row[size_t(x++) * pixel_step + byte] = run[k];
          } else {
            if (k >= length) break;
            const uint8_t v = run[k++];
            for (uint32_t n = 0; n < count; ++n)
              if (x < width) row[size_t(x++) * pixel_step + byte] = v;
          }
        }
        if (length == 0 || k >= length || run[k] != 0) return fail(record, kImageUnsupported);
      }
    }
  } else {
    const uint64_t plane = uint64_t(width) * height;
    std::span<const uint8_t> all;
    if (!in.seek(kSgiHeaderBytes) || !in.read_span(plane * channels, all)) return fail(record, kImageReadError);
    for (uint32_t i = 0; i < height; ++i) {
      uint8_t* row = record->row(i);
      for (uint32_t x = 0; x < width; ++x)
        for (uint32_t j = 0; j < channels; ++j)
          row[size_t(x) * pixel_step + channel_byte(j, channels)] = all[j * plane + uint64_t(i) * width + x];
    }
  }
  if (record->bits_per_pixel == 8) {
    for (uint32_t i = 0; i < record->palette_size; ++i)
      for (int k = 0; k < 3; ++k) record->palette[size_t(i) * record->palette_entry_bytes + k] = uint8_t(i);
  }
  return 0;
}

image_error_code read_sgi_file(const std::string& path, ImageRecord* record) {
  return raster_detail::read_file_with(path, record, read_sgi_memory);
}

image_error_code write_sgi_memory(const ImageRecord* record, const std::string& image_name,
                                  std::vector<uint8_t>& out) {
  out.clear();
  if (!record) return kImageNoRecord;
  const uint32_t bits = record->bits_per_pixel;
  const uint32_t width = record->width, height = record->height;
  if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) ||
      uint64_t(record->bytes_per_row) * height > record->pixels.size() ||
      record->bytes_per_row < image_row_bytes(width, bits, false))
    return kImageInvalidSize;
  const bool has_palette = bits <= 8;
  if (has_palette && (record->palette_entry_bytes < 3 || record->palette_size == 0)) return kImageInvalidBits;
  bool grey = has_palette;
  for (uint32_t i = 0; grey && i < record->palette_size; ++i) {
    const uint8_t* e = raster_detail::palette_entry(*record, i);
    grey = e[0] == e[1] && e[1] == e[2];
  }
  const uint32_t channels = grey ? 1 : has_palette ? 3 : bits == 32 ? 4 : 3;
  const uint64_t plane = uint64_t(width) * height;
  try {
    out.assign(kSgiHeaderBytes + plane * channels, 0);
  } catch (const std::bad_alloc&) {
    return kImageNoMemory;
  }
  uint8_t* h = out.data();
  auto put16 = [&](size_t at, uint32_t v) { h[at] = uint8_t(v >> 8), h[at + 1] = uint8_t(v); };
  put16(0, kSgiMagic);
  h[3] = 1;
  put16(4, grey ? 2 : 3);
  put16(6, width);
  put16(8, height);
  put16(10, channels);
  h[19] = 255;  // largest value
  std::memcpy(h + 24, image_name.data(), std::min<size_t>(image_name.size(), 79));

  uint8_t* o = out.data() + kSgiHeaderBytes;
  std::vector<uint8_t> indices;
  if (bits == 1) unpack_1bit_rows(indices, record);
  if (bits == 4) unpack_4bit_rows(indices, record);
  for (uint32_t i = 0; i < height; ++i) {
    const uint8_t* row = record->row(i);
    for (uint32_t x = 0; x < width; ++x) {
      const uint64_t p = uint64_t(i) * width + x;
      if (has_palette) {
        const uint32_t index = bits == 8 ? row[x] : indices[p];
        const uint8_t* e = raster_detail::palette_entry(*record, index);
        for (uint32_t j = 0; j < channels; ++j) o[j * plane + p] = e[2 - j];
      } else {
        const uint8_t* px = row + size_t(x) * (bits / 8);
        for (uint32_t j = 0; j < channels; ++j) o[j * plane + p] = px[channel_byte(j, channels)];
      }
    }
  }
  return 0;
}

image_error_code write_sgi_file(const std::string& path, const ImageRecord* record) {
  set_last_image_error(0);
  // The name field carries the file's own name, not where it was stored.
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::vector<uint8_t> bytes;
  image_error_code code = write_sgi_memory(record, name, bytes);
  if (code == 0) code = raster_detail::write_whole_file(path, bytes);
  set_last_image_error(code);
  return code;
}

}  // namespace codec
