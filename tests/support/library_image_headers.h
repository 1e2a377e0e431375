// PNG and JPEG images written with a stated density, and what libpng and
// libjpeg themselves read from an image's headers: the expected values of
// tests of what a record takes from its image, apart from our own probes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fixture {

struct LibraryHeader {
  int width = 0, height = 0;
  int bits_per_pixel = 0;  // all components
  int components = 0;
  int ppi = -1;       // -1: no density stated
  std::string color;  // the stored samples: "GRAY", "RGB" or "YCC" (YCbCr)
};

// Nullopt-free: a header the library refuses fails the test and answers {}.
LibraryHeader PngHeaderByLibpng(std::span<const uint8_t> png);
LibraryHeader JpegHeaderByLibjpeg(std::span<const uint8_t> jpeg);

// Pixels of 1 or 3 channels written by libpng (a pHYs chunk in metres) and
// libjpeg (a JFIF density in inches, quality 90).
std::vector<uint8_t> PngWithDensity(const std::vector<uint8_t>& pixels, int width, int height, int channels, int ppi);
std::vector<uint8_t> JpegWithDensity(const std::vector<uint8_t>& pixels, int width, int height, int channels, int ppi);

}  // namespace fixture
