// BMP files through our headless reader.
#include <cstdint>

#include "image_codecs/raster_platform_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  codec::DecodedImage image;
  static_cast<void>(codec::decode_bmp_memory({data, size}, image));
  return 0;
}
