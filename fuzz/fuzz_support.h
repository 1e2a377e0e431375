// Small helpers shared by the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "image_codecs/byte_reader.h"

#include <unistd.h>

namespace fuzz {

// Takes leading bytes of the input as parameters (sizes, choices) and hands
// out the rest as the data.
class Params {
 public:
  Params(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() {
    if (pos_ >= size_) return 0;
    return data_[pos_++];
  }
  uint16_t u16() {
    const uint16_t high = byte();
    return static_cast<uint16_t>(high << 8 | byte());
  }
  // The next n bytes, fewer at the end of the input.
  std::span<const uint8_t> take(size_t n) {
    const size_t left = pos_ >= size_ ? 0 : size_ - pos_;
    if (n > left) n = left;
    const std::span<const uint8_t> part(data_ + pos_, n);
    pos_ += n;
    return part;
  }
  bool done() const { return pos_ >= size_; }
  std::span<const uint8_t> rest() const {
    return pos_ >= size_ ? std::span<const uint8_t>() : std::span<const uint8_t>(data_ + pos_, size_ - pos_);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Settings and temporary files of a run live in a folder of its own, never
// in the user's home.
inline std::string private_home() {
  static const std::string home = [] {
    char pattern[] = "/tmp/pellomar-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    std::string path = made ? made : "/tmp";
    setenv("HOME", path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/.config").c_str(), 1);
    static std::string removed;
    removed = made ? path : "";
    std::atexit([] {
      std::error_code ignored;
      if (!removed.empty()) std::filesystem::remove_all(removed, ignored);
    });
    return path;
  }();
  return home;
}

// Decode limits for a run: small images keep every input cheap, so the
// fuzzer spends its time on the parsers rather than on filling and
// transforming images at the full limits (which the unit tests cover).
inline void cheap_limits(uint64_t max_pixels = uint64_t{1} << 18) {
  codec::default_decode_limits().max_pixels = max_pixels;
  codec::default_decode_limits().max_bytes = max_pixels * 16;
}

}  // namespace fuzz
