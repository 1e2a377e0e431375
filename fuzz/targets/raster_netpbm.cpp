// Raw Netpbm files (P4, P5, P6) through the three buffer readers.
#include <cstdint>
#include <vector>

#include "image_codecs/raster_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> planar;
  int width = 0, height = 0;
  static_cast<void>(codec::read_pbm_buffer(data, size, planar, width, height));
  static_cast<void>(codec::read_pgm_buffer(data, size, planar, width, height));
  static_cast<void>(codec::read_ppm_buffer(data, size, planar, width, height));
  return 0;
}
