// WSQ quantisation: pixel normalisation, subband variances, bin widths for a bit rate, quantising and dequantising coefficients, and the conversion back to bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "image_codecs/wsq.h"
#include "image_codecs/wsq_transform.h"

namespace codec {

// Encoder quantiser values of one encode.
struct wsq_quant_values {
  float bitrate = 0.0f;
  std::array<float, MAX_SUBBANDS> Q{};         // bin widths (first the relative step sizes)
  std::array<float, MAX_SUBBANDS> Z{};         // zero-bin widths
  std::array<float, MAX_SUBBANDS> variance{};  // per subband (60 used)
};

// ---- Encoder ----------------------------------------------------------------------------------
// Pixels to floats centred on their mean and scaled into about -128 .. 128.
[[nodiscard]] int conv_img_2_flt(std::span<float> image, float& m_shift, float& r_scale, std::span<const uint8_t> pixels);
// The same shift and scale, and the float each pixel value becomes, without the image.
void pixel_scaling(float& m_shift, float& r_scale, std::array<float, 256>& of_value, std::span<const uint8_t> pixels);
void subband_variances(wsq_quant_values& qv, const quant_tree& q_tree, std::span<const float> image, int width);
// Chooses the bin widths for qv.bitrate and quantises subbands 0 to 59 into coeffs, which has
// room for width * height values (count stored).
[[nodiscard]] int quantize_wsq(std::span<int16_t> coeffs, int& count, wsq_quant_values& qv, const quant_tree& q_tree,
                               std::span<const float> image, int width, int height);
// Coefficients of the three blocks, less the subbands without a bin width.
void block_sizes_from_quant(int& size1, int& size2, int& size3, const wsq_quant_values& qv,
                            const wavelet_tree& w_tree, const quant_tree& q_tree);

// ---- Decoder ----------------------------------------------------------------------------------
// Places the dequantised coefficients into the float image (width x height); every subband is
// written, those without coefficients as zeros.
[[nodiscard]] int unquantize(std::span<float> image, const wsq_quant_table& dqt, const quant_tree& q_tree,
                             std::span<const int16_t> coeffs, int width);

// Dequantises coefficients as the entropy decoder produces them, straight into their places in
// the float image (coded subbands in order, row by row), so no coefficient array is kept. The
// result equals unquantize over the same coefficients and table.
class subband_writer {
 public:
  // With unwritten, whole rows of zeros (runs over a whole row, rows no coefficient reached)
  // are marked there instead of written.
  subband_writer(std::span<float> image, int width, const wsq_quant_table& dqt, const quant_tree& q_tree,
                 unwritten_zero_rows* unwritten = nullptr);
  const wsq_quant_table& table() const { return dqt_; }
  void put(int v) {
    if (left_ == 0 && !next_row()) return;  // past the coded subbands: dropped, as unquantize does
    const unsigned at = static_cast<unsigned>(v - kDirectLow);
    *p_++ = at < kDirectCount ? actions_[at + kDirectSymbol].value : dequantise(v);
    --left_;
  }
  void zeros(int64_t n);
  // Zeros what no coefficient reached: the rest of the coded subbands and the uncoded ones.
  void finish();

  // For an entropy decoder that writes a row's values itself: where the next value goes and how
  // many more the row takes (0: call put or zeros, which move to the next row).
  struct cursor {
    float* p;
    int left;
  };
  cursor at() const { return {p_, left_}; }
  void move_to(cursor c) {
    p_ = c.p;
    left_ = c.left;
  }
  // What each Huffman symbol of the current subband writes: one value, or `advance` zeros for
  // a run (value 0); advance 0 for every other symbol.
  struct symbol_action {
    float value;
    int advance;
  };
  const symbol_action* actions() const { return actions_.data(); }
  // v and then zeros at p, span floats in all (a multiple of eight, at least eight).
  static void value_and_zeros(float* p, float v, int span) {
    typedef float v4sf __attribute__((vector_size(16), aligned(4), may_alias));
    const v4sf z = {0.0f, 0.0f, 0.0f, 0.0f};
    *reinterpret_cast<v4sf*>(p) = v4sf{v, 0.0f, 0.0f, 0.0f};
    *reinterpret_cast<v4sf*>(p + 4) = z;
    for (int k = 8; k < span; k += 8) {
      *reinterpret_cast<v4sf*>(p + k) = z;
      *reinterpret_cast<v4sf*>(p + k + 4) = z;
    }
  }
  // n zeros at p, inline: runs are short and a library call costs more than the stores.
  static void zero_run(float* p, int n) {
    typedef float v4sf __attribute__((vector_size(16), aligned(4), may_alias));
    const v4sf z = {0.0f, 0.0f, 0.0f, 0.0f};
    int k = 0;
    for (; k + 8 <= n; k += 8) {
      *reinterpret_cast<v4sf*>(p + k) = z;
      *reinterpret_cast<v4sf*>(p + k + 4) = z;
    }
    if (k + 4 <= n) {
      *reinterpret_cast<v4sf*>(p + k) = z;
      k += 4;
    }
    switch (n - k) {
      case 3: p[k + 2] = 0.0f; [[fallthrough]];
      case 2: p[k + 1] = 0.0f; [[fallthrough]];
      case 1: p[k] = 0.0f; break;
      default: break;
    }
  }

 private:
  bool coded(int s) const { return s < NUM_SUBBANDS && dqt_.q[static_cast<size_t>(s)] != 0.0f; }
  bool next_row();
  // bin * (v - C) + Z/2 above zero, bin * (v + C) - Z/2 below, 0 for 0: written with the sign
  // as a factor (the same bits), since a branch on the sign of noisy values mostly mispredicts.
  float dequantise(int v) const {
    const int sign = (v > 0) - (v < 0);
    return static_cast<float>(
        static_cast<double>(bin_ * (static_cast<float>(v) - static_cast<float>(sign) * dqt_.centre)) +
        sign * half_zero_);
  }
  float* row_start(int s, int r) const {
    const quant_node& n = q_tree_[static_cast<size_t>(s)];
    return image_.data() + static_cast<ptrdiff_t>(n.y + r) * width_ + n.x;
  }

  // The coefficients that have a Huffman symbol of their own (-73 to 74, symbols 107 to 254):
  // most coefficients are among them, so their values are worked out once per subband, in
  // actions_ (whose other entries stay as the constructor sets them).
  static constexpr int kDirectLow = -73;
  static constexpr unsigned kDirectCount = 148;
  static constexpr int kDirectSymbol = 107;
  std::array<symbol_action, 256> actions_{};

  std::span<float> image_;
  int width_;
  wsq_quant_table dqt_;
  const quant_tree& q_tree_;
  unwritten_zero_rows* unwritten_;
  int s_ = -1;  // current subband, NUM_SUBBANDS once all are full
  int row_ = 0;
  float* p_ = nullptr;
  int left_ = 0;  // values left in the current row
  float bin_ = 0.0f;
  double half_zero_ = 0.0;
};

void float_image_to_bytes(std::span<uint8_t> pixels, std::span<const float> image, float m_shift, float r_scale);
// One pixel of the reconstructed image as a byte: scaled back, rounded, clamped (NaN gives 0).
inline uint8_t float_to_byte(float v, float m_shift, float r_scale) {
  float t = v * r_scale + m_shift;
  t = static_cast<float>(static_cast<double>(t) + 0.5);
  return !(t >= 0.0f) ? 0 : (t > 255.0f ? 255 : static_cast<uint8_t>(t));
}

}  // namespace codec
