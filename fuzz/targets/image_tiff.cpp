// TIFF files through the headless file loader (libtiff reads only files).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "image_codecs/raster_platform_formats.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::cheap_limits(uint64_t{1} << 16);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The path is built on the first input only and reused; "wb" truncates, so a short input keeps
  // no tail of a longer earlier one.
  static const std::string path = fuzz::private_home() + "/input.tif";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  // An empty input counts as written (0 == 0), so the loader also meets a zero-length file.
  const bool written = std::fwrite(data, 1, size, f) == size;
  std::fclose(f);
  std::vector<uint8_t> planar;
  int width = 0, height = 0;
  if (written) static_cast<void>(codec::load_platform_image_file(path, "TIF", planar, width, height));
  return 0;
}
