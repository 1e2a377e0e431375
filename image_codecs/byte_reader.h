// Bounded reading of untrusted byte streams, and the size limits every decoder honours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace codec {

// Largest image a decoder accepts before allocating: generous enough for a
// 4000 x 5000 palm print at 1000 ppi twice over, small enough to refuse a
// header that claims gigapixels.
struct DecodeLimits {
  uint64_t max_pixels = 64ull * 1024 * 1024;   // width x height
  uint64_t max_bytes = 512ull * 1024 * 1024;   // one output buffer
  bool allows(uint64_t width, uint64_t height, uint64_t bytes_per_pixel = 1) const {
    if (width == 0 || height == 0) return false;
    if (width > max_pixels || height > max_pixels) return false;
    const uint64_t pixels = width * height;  // both below 2^26 here: no wrap
    return pixels <= max_pixels && pixels * bytes_per_pixel <= max_bytes;
  }
};

// The limits of the current codec state; callers may lower or raise them.
DecodeLimits& default_decode_limits();

// Every read checks the remaining length first and fails instead of reading
// past the end; the position never moves on a failed read.
class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
  explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

  size_t position() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return size_ - pos_; }
  bool at_end() const { return pos_ >= size_; }
  const uint8_t* data() const { return data_; }

  [[nodiscard]] bool seek(size_t pos) {
    if (pos > size_) return false;
    pos_ = pos;
    return true;
  }
  [[nodiscard]] bool skip(uint64_t n) {
    if (n > remaining()) return false;
    pos_ += static_cast<size_t>(n);
    return true;
  }
  [[nodiscard]] bool peek_u8(uint8_t& v) const {
    if (remaining() < 1) return false;
    v = data_[pos_];
    return true;
  }
  [[nodiscard]] bool read_u8(uint8_t& v) {
    if (!peek_u8(v)) return false;
    ++pos_;
    return true;
  }
  [[nodiscard]] bool read_u16be(uint16_t& v) {
    if (remaining() < 2) return false;
    v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return true;
  }
  [[nodiscard]] bool read_u16le(uint16_t& v) {
    if (remaining() < 2) return false;
    v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  [[nodiscard]] bool read_u32be(uint32_t& v) {
    if (remaining() < 4) return false;
    v = (uint32_t{data_[pos_]} << 24) | (uint32_t{data_[pos_ + 1]} << 16) |
        (uint32_t{data_[pos_ + 2]} << 8) | uint32_t{data_[pos_ + 3]};
    pos_ += 4;
    return true;
  }
  [[nodiscard]] bool read_u32le(uint32_t& v) {
    if (remaining() < 4) return false;
    v = uint32_t{data_[pos_]} | (uint32_t{data_[pos_ + 1]} << 8) |
        (uint32_t{data_[pos_ + 2]} << 16) | (uint32_t{data_[pos_ + 3]} << 24);
    pos_ += 4;
    return true;
  }
  // Hands out a view of the next n bytes and moves past them.
  [[nodiscard]] bool read_span(uint64_t n, std::span<const uint8_t>& out) {
    if (n > remaining()) return false;
    out = std::span<const uint8_t>(data_ + pos_, static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return true;
  }
  std::span<const uint8_t> rest() const { return {data_ + pos_, remaining()}; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
};

}  // namespace codec
