// JPEG 2000 files and code streams through the OpenJPEG bridge.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "image_codecs/jpeg2000.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::cheap_limits();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> planar;
  int width = 0, height = 0;
  static_cast<void>(codec::jp2_decode_buffer({data, size}, planar, width, height, "jp2"));
  return 0;
}
