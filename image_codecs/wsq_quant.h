// WSQ quantisation: pixel normalisation, subband variances, bin widths for a bit rate, quantising and dequantising coefficients, and the conversion back to bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "image_codecs/wsq.h"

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
int conv_img_2_flt(std::span<float> image, float& m_shift, float& r_scale, std::span<const uint8_t> pixels);
void subband_variances(wsq_quant_values& qv, const quant_tree& q_tree, std::span<const float> image, int width);
// Chooses the bin widths for qv.bitrate and quantises subbands 0 to 59 into coeffs (count stored).
int quantize_wsq(std::vector<int16_t>& coeffs, int& count, wsq_quant_values& qv, const quant_tree& q_tree,
                 std::span<const float> image, int width, int height);
// Coefficients of the three blocks, less the subbands without a bin width.
void block_sizes_from_quant(int& size1, int& size2, int& size3, const wsq_quant_values& qv,
                            const wavelet_tree& w_tree, const quant_tree& q_tree);

// ---- Decoder ----------------------------------------------------------------------------------
// Places the dequantised coefficients into a new float image (width x height); every subband
// is written, those without coefficients as zeros.
int unquantize(std::unique_ptr<float[]>& image, const wsq_quant_table& dqt, const quant_tree& q_tree,
               std::span<const int16_t> coeffs, int width, int height);
void float_image_to_bytes(std::span<uint8_t> pixels, std::span<const float> image, float m_shift, float r_scale);

}  // namespace codec
