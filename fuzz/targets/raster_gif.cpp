// GIF files (over giflib) through the memory reader.
#include "fuzz_support.h"
#include "raster_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::cheap_limits();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::run_raster_reader(codec::read_gif_memory, data, size);
}
