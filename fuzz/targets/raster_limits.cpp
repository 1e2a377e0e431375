// The raster readers at the decode limits they ship with (the other raster
// targets lower them): the largest single allocation of a read may be no
// more than what run-length data of the input's size can expand to, plus a
// constant, so a header claiming a large image over little data is refused
// before the image is allocated. The first byte picks the reader.
#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>
#include <vector>

#include "image_codecs/raster_files.h"
#include "image_codecs/raster_platform_formats.h"

namespace {

bool watching = false;
size_t largest = 0;

void on_malloc(const volatile void*, size_t size) {
  if (watching && size > largest) largest = size;
}
void on_free(const volatile void*) {}

using RecordReader = codec::image_error_code (*)(std::span<const uint8_t>, codec::ImageRecord*);
using PlanarReader = int (*)(const uint8_t*, size_t, std::vector<uint8_t>&, int&, int&);

// GIF screens and FLI frames are left out: a small file of either may
// rightly describe a large image (a screen of background, a frame cleared
// by one chunk).
constexpr RecordReader kRecordReaders[] = {codec::read_tga_memory, codec::read_sgi_memory, codec::read_pcx_memory,
                                           codec::read_psd_memory, codec::read_cel_memory, codec::read_iff_memory};
constexpr PlanarReader kPlanarReaders[] = {codec::read_pbm_buffer, codec::read_pgm_buffer, codec::read_ppm_buffer};
constexpr size_t kReaders = std::size(kRecordReaders) + std::size(kPlanarReaders) + 1;

// Run-length packets expand at most some hundred times (a two-byte packet of
// 128 pixels in rows padded to four bytes; one bit a pixel as three bytes);
// the constant covers headers, tables and palettes.
constexpr size_t kExpansion = 512;
constexpr size_t kConstant = size_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return -1;
  const size_t which = data[0] % kReaders;
  const std::span<const uint8_t> file(data + 1, size - 1);
  codec::ImageRecord record;
  record.pad_rows = 1;
  std::vector<uint8_t> planar;
  codec::DecodedImage image;
  int width = 0, height = 0;
  largest = 0;
  watching = true;
  if (which < std::size(kRecordReaders)) {
    static_cast<void>(kRecordReaders[which](file, &record));
  } else if (which < std::size(kRecordReaders) + std::size(kPlanarReaders)) {
    static_cast<void>(kPlanarReaders[which - std::size(kRecordReaders)](file.data(), file.size(), planar, width, height));
  } else {
    static_cast<void>(codec::decode_bmp_memory(file, image));
  }
  watching = false;
  codec::free_image_record(&record);
  if (largest > kExpansion * size + kConstant) {
    std::fprintf(stderr, "reader %zu allocated %zu bytes at once for a %zu-byte input\n", which, largest, size);
    std::abort();
  }
  return 0;
}
