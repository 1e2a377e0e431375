// A record's decoded image, independent of any window toolkit.
#pragma once

#include <cstdint>
#include <vector>

namespace nist {

// Pixels are stored row by row, top row first, without padding:
// Grey8 one byte per pixel, Rgb24 three bytes (R, G, B) per pixel.
struct RecordImage {
  enum class Format { Empty, Grey8, Rgb24 };
  Format format = Format::Empty;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  bool empty() const { return format == Format::Empty || width <= 0 || height <= 0; }
  int bytes_per_pixel() const { return format == Format::Rgb24 ? 3 : 1; }
  int64_t stride() const { return int64_t{width} * bytes_per_pixel(); }
  void clear() {
    format = Format::Empty;
    width = height = 0;
    pixels.clear();
    pixels.shrink_to_fit();
  }
};

}  // namespace nist
