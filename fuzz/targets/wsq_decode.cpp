// WSQ streams through the in-memory decoder.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "image_codecs/codec_api.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A full transform per input: only images of up to 128 x 128 pixels.
  fuzz::cheap_limits(uint64_t{1} << 14);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0, ppi = 0;
  std::optional<std::string> comment;
  static_cast<void>(codec::wsq_decode_buffer({data, size}, pixels, width, height, ppi, comment));
  return 0;
}
