// JPEG streams through the headless decoder (libjpeg-turbo; SOF3 streams go to the lossless decoder).
#include <cstdint>

#include "fuzz_support.h"
#include "image_codecs/raster_platform_formats.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::cheap_limits(uint64_t{1} << 16);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  codec::DecodedImage image;
  static_cast<void>(codec::decode_jpeg_memory({data, size}, image));
  return 0;
}
