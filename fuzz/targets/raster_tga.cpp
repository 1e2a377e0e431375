// TGA files through the memory reader.
#include "raster_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::run_raster_reader(codec::read_tga_memory, data, size);
}
