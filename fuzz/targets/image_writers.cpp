// Every image writer on what any reader made of the input: the input is
// loaded as an image file of the suffix its first byte picks (as the viewer
// opens one), saved in every format, and each saved file loaded again. It
// must come back at the same size (with the same pixels from the lossless
// formats), unless the writer refused in a way it documents.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "image_codecs/codec_image_files.h"

namespace {

constexpr const char* kSuffixes[] = {"wsq", "jp2", "jpc", "pbm", "pgm", "ppm", "tif", "png", "jpg",
                                     "bmp", "tga", "rgb", "pcx", "psd", "cel", "iff", "gif"};
constexpr int kSuffixCount = int(sizeof kSuffixes / sizeof kSuffixes[0]);

bool lossless(int format) {
  using namespace codec;
  return format == kFormatSgi || format == kFormatTga || format == kFormatPpm || format == kFormatPng ||
         format == kFormatBmp || format == kFormatTif;
}

// The refusals the writers document for an image the readers can make: the
// WSQ encoder's for images too small for its wavelet tree.
bool documented_refusal(int format, int result) { return format == codec::kFormatWsq && result == -16; }

[[noreturn]] void broke(int format, int width, int height, const char* what, int result) {
  std::fprintf(stderr, "format %d, %d x %d: %s (%d)\n", format, width, height, what, result);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A WSQ and a JPEG 2000 encode per format and input: small images only.
  fuzz::cheap_limits(uint64_t{1} << 14);
  fuzz::private_home();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return -1;
  static const std::string home = fuzz::private_home();
  const std::string input = home + "/input." + kSuffixes[data[0] % kSuffixCount];
  std::FILE* f = std::fopen(input.c_str(), "wb");
  if (!f) return 0;
  const bool written = std::fwrite(data + 1, 1, size - 1, f) == size - 1;
  std::fclose(f);
  int width = 0, height = 0;
  const uint8_t* loaded = nullptr;
  if (!written || codec::load_image_file(input, &width, &height, &loaded) != 1 || !loaded || width <= 0 || height <= 0)
    return 0;
  // The loader's buffer is replaced by the next load of its kind.
  const std::vector<uint8_t> planar(loaded, loaded + size_t(width) * size_t(height) * 3);

  const std::string base = home + "/output";
  for (int format = codec::kFormatWsq; format <= codec::kFormatPpm; ++format) {
    const int saved = codec::save_image_file(base, format, width, height, planar.data());
    if (saved != 1) {
      if (documented_refusal(format, saved)) continue;
      broke(format, width, height, "the writer refused", saved);
    }
    int w = 0, h = 0;
    const uint8_t* back = nullptr;
    const int read = codec::load_image_file(codec::image_save_name(base, format), &w, &h, &back);
    if (read != 1 || w != width || h != height) broke(format, width, height, "the saved file reads at another size", read);
    if (lossless(format) && !std::equal(planar.begin(), planar.end(), back))
      broke(format, width, height, "a lossless format changed the pixels", read);
  }
  return 0;
}
