// The 1-bit record image converters (raw and group 4, Types 6 and 8) on a
// size taken from the first four bytes, and the way back for Type 8.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "image_codecs/binary_image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::cheap_limits();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Params params(data, size);
  const int width = params.u16() % 128;
  const int height = params.u16() % 128;
  const uint8_t kind = params.byte() % 4;
  const auto rest = params.rest();
  const uint8_t* grey = nullptr;
  switch (kind) {
    case 0: grey = codec::unpack_type6_image(rest, width, height); break;
    case 1: grey = codec::decode_type6_image(rest, width, height); break;
    case 2: grey = codec::unpack_type8_image(rest, width, height); break;
    default: grey = codec::decode_type8_image(rest, width, height); break;
  }
  if (grey && kind >= 2) {
    const std::span<const uint8_t> image(grey, size_t(width) * size_t(height));
    std::vector<uint8_t> out;
    static_cast<void>(codec::pack_type8_image(image, width, height, out));
    static_cast<void>(codec::encode_type8_image(image, width, height, out));
  }
  return 0;
}
