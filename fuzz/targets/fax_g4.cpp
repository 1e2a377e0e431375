// Group-4 code streams of a size taken from the first four bytes.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "image_codecs/fax_g4.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::cheap_limits();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Params params(data, size);
  const int width = params.u16() % 512;
  const int height = params.u16() % 512;
  std::vector<uint8_t> out;
  static_cast<void>(codec::grp4_decode_image(params.rest(), width, height, out));
  return 0;
}
