// A 4000 x 5000 grey PNG of ridges, in memory and as a file in a scratch
// folder that also holds the settings (HOME points there, never at the
// user's): the input of the image insert benchmarks.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image_codecs/raster_platform_formats.h"
#include "support/synthetic_images.h"

namespace fixture {

inline constexpr int kBenchPngWidth = 4000, kBenchPngHeight = 5000;

inline const std::string& BenchScratchFolder() {
  static const std::string folder = [] {
    char path[] = "/tmp/pellomar-bench-XXXXXX";
    std::string made = mkdtemp(path) ? path : "/tmp";
    setenv("HOME", made.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    return made;
  }();
  return folder;
}

// Empty when the encoder fails.
inline const std::vector<uint8_t>& BenchPng() {
  static const std::vector<uint8_t> png = [] {
    std::vector<uint8_t> out;
    const std::vector<uint8_t> grey = RidgeImage(kBenchPngWidth, kBenchPngHeight, 3);
    if (!codec::encode_png_memory(grey.data(), kBenchPngWidth, kBenchPngHeight, 1, out)) out.clear();
    return out;
  }();
  return png;
}

inline const std::string& BenchPngFile() {
  static const std::string file = [] {
    const std::string path = BenchScratchFolder() + "/print.png";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(BenchPng().data(), 1, BenchPng().size(), f);
      std::fclose(f);
    }
    return path;
  }();
  return file;
}

}  // namespace fixture
