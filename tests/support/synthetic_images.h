// Images made in code for codec tests and benchmarks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image_codecs/raster_platform_formats.h"

namespace fixture {

// Concentric sinusoid ridges (about 9 pixels apart, as at 500 ppi) with
// light noise: a stand-in for a fingerprint that any codec can round-trip.
inline std::vector<uint8_t> RidgeImage(int width, int height, uint32_t seed = 7) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height);
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, 6.0);
  const double cx = width * 0.45, cy = height * 0.55;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double r = std::hypot(x - cx, (y - cy) * 1.2);
      const double v = 128.0 + 90.0 * std::sin(2.0 * std::numbers::pi * r / 9.0) + noise(rng);
      px[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    }
  return px;
}

// Runs f with the standard error stream captured; returns what was printed.
template <typename F>
std::string StderrOf(F&& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// RidgeImage as a grey PNG file's bytes.
inline std::vector<uint8_t> RidgePng(int width, int height) {
  std::vector<uint8_t> png;
  EXPECT_TRUE(codec::encode_png_memory(RidgeImage(width, height).data(), width, height, 1, png));
  return png;
}

}  // namespace fixture
