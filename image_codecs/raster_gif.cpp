// GIF reader over giflib: the first image of a file, placed on its logical
// screen, as an 8-bit record repacked to 4 or 1 bits for small palettes.
//
// The image rows are fetched line by line and placed by this reader, so
// interlaced images come out right whether or not the giflib version at hand
// de-interlaces inside DGifSlurp (older 5.x releases do not).
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "image_codecs/raster_files.h"
#include "image_codecs/raster_internal.h"

namespace codec {

using raster_detail::fail;

namespace {

struct MemorySource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

int read_memory(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<MemorySource*>(gif->UserData);
  if (length <= 0) return 0;
  const size_t n = std::min(size_t(length), source->size - source->position);
  // An empty buffer may have no address at all.
  if (n == 0) return 0;
  std::memcpy(out, source->data + source->position, n);
  source->position += n;
  return int(n);
}

// Closes the giflib handle once, whatever path leaves the reader.
struct GifHandle {
  GifFileType* gif = nullptr;
  bool close() {
    if (!gif) return true;
    int error = 0;
    const bool ok = DGifCloseFile(gif, &error) == GIF_OK;
    gif = nullptr;
    return ok;
  }
  ~GifHandle() { close(); }
};

// Skips an extension's remaining sub-blocks.
bool skip_extension(GifFileType* gif, GifByteType* block) {
  while (block) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  }
  return true;
}

// Passes over the compressed data of an image that is not placed.
bool skip_image_data(GifFileType* gif) {
  int code_size = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &code_size, &block) != GIF_OK) return false;
  while (block)
    if (DGifGetCodeNext(gif, &block) != GIF_OK) return false;
  return true;
}

}  // namespace

image_error_code read_gif_memory(std::span<const uint8_t> data, ImageRecord* record) {
  set_last_image_error(0);
  if (!record) return fail(nullptr, kImageNoRecord);
  MemorySource source{data.data(), data.size(), 0};
  GifHandle handle;
  int error = 0;
  handle.gif = DGifOpen(&source, read_memory, &error);
  if (!handle.gif) return fail(record, kImageOpenFailed);
  GifFileType* gif = handle.gif;

  const uint32_t screen_w = uint32_t(std::max(gif->SWidth, 0));
  const uint32_t screen_h = uint32_t(std::max(gif->SHeight, 0));
  raster_detail::empty_keeping_padding(record);
  record->width = screen_w;
  record->height = screen_h;
  record->bits_per_pixel = 8;

  bool have_image = false;
  bool have_control = false;
  int transparency = -1;
  std::vector<uint8_t> canvas;
  std::vector<GifColorType> colours;
  if (gif->SColorMap && gif->SColorMap->Colors && gif->SColorMap->ColorCount > 0)
    colours.assign(gif->SColorMap->Colors, gif->SColorMap->Colors + std::min(gif->SColorMap->ColorCount, 256));

  // Every record of the file is read, as a whole-file read would; only the
  // first image and the extensions before it are kept.
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return fail(record, kImageCorrupted);
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int function = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &function, &block) != GIF_OK) return fail(record, kImageCorrupted);
      if (!have_image && !have_control && function == GRAPHICS_EXT_FUNC_CODE && block) {
        // The block holds flags, delay (2 bytes) and the transparent index.
        if (block[0] < 4) return fail(record, kImageCorrupted);
        have_control = true;
        if (block[1] & 1) transparency = block[4];
      }
      if (!skip_extension(gif, block)) return fail(record, kImageCorrupted);
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) != GIF_OK) return fail(record, kImageCorrupted);
    if (have_image) {
      if (!skip_image_data(gif)) return fail(record, kImageCorrupted);
      continue;
    }
    have_image = true;
    const GifImageDesc& desc = gif->Image;
    if (colours.empty() && desc.ColorMap && desc.ColorMap->Colors && desc.ColorMap->ColorCount > 0)
      colours.assign(desc.ColorMap->Colors, desc.ColorMap->Colors + std::min(desc.ColorMap->ColorCount, 256));

    record->palette_size = uint16_t(std::max<size_t>(colours.size(), 1));
    if (image_error_code code = alloc_image_record(record)) return fail(record, code);
    const uint64_t image_w = uint64_t(std::max(desc.Width, 0)), image_h = uint64_t(std::max(desc.Height, 0));
    if (image_w && image_h && !default_decode_limits().allows(image_w, image_h))
      return fail(record, kImageInvalidSize);
    std::vector<GifPixelType> line;
    try {
      canvas.assign(size_t(screen_w) * screen_h, GifPixelType(gif->SBackGroundColor));
      line.resize(size_t(image_w) + 1);
    } catch (const std::bad_alloc&) {
      return fail(record, kImageNoMemory);
    }
    // Stream order of the rows: four passes for interlaced images.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = image_w == 0 || image_h == 0 ? 0 : desc.Interlace ? 4 : 1;
    if (passes == 0 && !skip_image_data(gif)) return fail(record, kImageCorrupted);
    for (int pass = 0; pass < passes; ++pass) {
      const uint64_t start = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
      for (uint64_t r = start; r < image_h; r += step) {
        if (DGifGetLine(gif, line.data(), int(image_w)) != GIF_OK) return fail(record, kImageCorrupted);
        // Images reaching beyond the logical screen are clipped to it.
        const int64_t y = int64_t(desc.Top) + int64_t(r);
        if (y < 0 || y >= int64_t(screen_h)) continue;
        for (uint64_t x = 0; x < image_w; ++x) {
          const int64_t cx = int64_t(desc.Left) + int64_t(x);
          if (cx >= 0 && cx < int64_t(screen_w)) canvas[size_t(y) * screen_w + size_t(cx)] = line[x];
        }
      }
    }
  }
  if (!have_image || colours.empty()) return fail(record, kImageCorrupted);

  record->transparency_index = int16_t(transparency);
  for (size_t i = 0; i < colours.size() && i < record->palette_size; ++i) {
    uint8_t* e = record->palette.data() + i * record->palette_entry_bytes;
    e[0] = colours[i].Blue, e[1] = colours[i].Green, e[2] = colours[i].Red;
  }
  for (uint32_t y = 0; y < screen_h; ++y)
    std::memcpy(record->row(screen_h - 1 - y), canvas.data() + size_t(y) * screen_w, screen_w);
  if (!handle.close()) return fail(record, kImageCorrupted);
  if (image_error_code code = pack_indexed_pixels(record)) return fail(record, code);
  return 0;
}

image_error_code read_gif_file(const std::string& path, ImageRecord* record) {
  return raster_detail::read_file_with(path, record, read_gif_memory);
}

}  // namespace codec
