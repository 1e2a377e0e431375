// Lossless JPEG (SOF3) streams through the decoder and the NISTCOM search.
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz_support.h"
#include "image_codecs/lossless_jpeg.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::cheap_limits(uint64_t{1} << 16);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> stream(data, size);
  std::vector<uint8_t> pixels;
  int width = 0, height = 0, depth = 0, ppi = 0;
  // The answer gates nothing: streams this check turns down still go to the decoder and the search
  // below.
  codec::is_lossless_jpeg(stream);
  static_cast<void>(codec::jpegl_decode_mem(stream, pixels, width, height, depth, ppi));
  std::optional<codec::FeatureList> list;
  // Runs even when the decode failed, since it takes the raw stream and none of the decoder's
  // results.
  static_cast<void>(codec::find_nistcom_jpegl(list, stream));
  return 0;
}
