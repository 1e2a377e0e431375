// WSQ quantisation: pixel normalisation, subband variances, bin widths for a bit rate, quantising and dequantising coefficients, and the conversion back to bytes.
#include "image_codecs/wsq_quant.h"

#include <algorithm>
#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "image_codecs/wsq_builds.h"
#include "image_codecs/wsq_messages.h"
#include "image_codecs/wsq_stream.h"
#include "image_codecs/wsq_transform.h"

namespace codec {

void pixel_scaling(float& m_shift, float& r_scale, std::array<float, 256>& of_value, std::span<const uint8_t> pixels) {
  // An integer sum is the exact sum the double would hold, and takes sixteen pixels at a time.
  uint64_t sum = 0;
  uint8_t lo = 255, hi = 0;
  const size_t n = pixels.size();
  size_t i = 0;
#if defined(__SSE2__)
  __m128i sums = _mm_setzero_si128(), los = _mm_set1_epi8(static_cast<char>(0xFF)), his = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels.data() + i));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(v, _mm_setzero_si128()));
    los = _mm_min_epu8(los, v);
    his = _mm_max_epu8(his, v);
  }
  uint64_t halves[2];
  uint8_t lows[16], highs[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), sums);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lows), los);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(highs), his);
  sum = halves[0] + halves[1];
  if (i > 0) {
    lo = *std::min_element(lows, lows + 16);
    hi = *std::max_element(highs, highs + 16);
  }
#endif
  for (; i < n; ++i) {
    const uint8_t p = pixels[i];
    sum += p;
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  m_shift = n ? static_cast<float>(static_cast<double>(sum) / static_cast<double>(n)) : 0.0f;
  const float below = m_shift - static_cast<float>(lo);
  const float above = static_cast<float>(hi) - m_shift;
  r_scale = static_cast<float>(std::max<double>(below, above) / 128.0);
  if (r_scale == 0.0f) r_scale = 1.0f;  // a uniform image
  // Every pixel value's float once, then looked up.
  for (int v = 0; v < 256; ++v) of_value[static_cast<size_t>(v)] = (static_cast<float>(v) - m_shift) / r_scale;
}

int conv_img_2_flt(std::span<float> image, float& m_shift, float& r_scale, std::span<const uint8_t> pixels) {
  std::array<float, 256> of_value;
  pixel_scaling(m_shift, r_scale, of_value, pixels);
  for (size_t k = 0; k < pixels.size(); ++k) image[k] = of_value[pixels[k]];
  return 0;
}

namespace {
using wsq_builds::base_build;

// A row of coefficients at the build's width, then eight at a time, then one at a time.
struct quantize_loop {
  template <class B>
  static WSQ_INLINE void run(int16_t* out, const float* p, int n, float bin, float half_zero) {
    wsq_builds::by_steps<typename B::quantize, base_build::quantize>(out, p, n, wsq_builds::quantize_one, bin,
                                                                     half_zero);
  }
};
using quantize_row_fn = void (*)(int16_t*, const float*, int, float, float);

// A region of the image: its top-left corner and size.
struct image_region {
  int x, y, cols, rows;
};

// Sample variances of regions (0 for regions with fewer than 2 values). Each region's sums run
// over its values row by row, left to right, as a lone loop would add them, but six regions
// are summed side by side, so no sum waits on its own last addition. Scalar: vectors across the
// regions would cost more in shuffles than they save.
#if defined(__clang__)
#define WSQ_SCALAR
#else
#define WSQ_SCALAR gnu::optimize("no-tree-vectorize")
#endif
[[WSQ_SCALAR]] void region_variances(std::span<const float> image, int width, std::span<const image_region> regions,
                      std::span<float> out) {
  constexpr int K = 6;  // twelve sums and a value fill the 16 vector registers of every x86-64
  struct slot {
    int region = -1;  // -1: idle, summing zeros
    int row = 0;
    int left = 0;  // values left in the row
    const float* p = nullptr;
  };
  // Idle slots read zeros from here: never more than a row at once.
  const std::vector<float> zeros(static_cast<size_t>(width), 0.0f);
  const auto start_row = [&](slot& s) {
    const image_region& r = regions[static_cast<size_t>(s.region)];
    s.p = image.data() + static_cast<ptrdiff_t>(r.y + s.row) * width + r.x;
    s.left = r.cols;
  };
  slot slots[K];
  float sum[K] = {}, squares[K] = {};
  size_t next = 0;  // the next region to start
  const auto refill = [&](int k) {
    slots[k] = slot{};
    sum[k] = squares[k] = 0.0f;
    for (; next < regions.size(); ++next) {
      const image_region& r = regions[next];
      if (r.cols <= 0 || r.rows <= 0 || static_cast<int64_t>(r.cols) * r.rows < 2) {
        out[next] = 0.0f;
        continue;
      }
      slots[k].region = static_cast<int>(next++);
      start_row(slots[k]);
      return;
    }
    slots[k].p = zeros.data();
  };
  for (int k = 0; k < K; ++k) refill(k);
  for (;;) {
    int m = width;
    bool busy = false;
    for (const slot& s : slots)
      if (s.region >= 0) {
        m = std::min(m, s.left);
        busy = true;
      }
    if (!busy) break;
    const float* p[K];
    for (int k = 0; k < K; ++k) p[k] = slots[k].p;
    float a[K], q[K];
    for (int k = 0; k < K; ++k) {
      a[k] = sum[k];
      q[k] = squares[k];
    }
    for (int c = 0; c < m; ++c)
#pragma GCC unroll 6
      for (int k = 0; k < K; ++k) {
        const float v = p[k][c];
        a[k] += v;
        q[k] += v * v;
      }
    for (int k = 0; k < K; ++k) {
      sum[k] = a[k];
      squares[k] = q[k];
      slot& s = slots[k];
      if (s.region < 0) continue;
      s.p += m;
      s.left -= m;
      if (s.left > 0) continue;
      const image_region& r = regions[static_cast<size_t>(s.region)];
      if (++s.row < r.rows) {
        start_row(s);
        continue;
      }
      const int64_t n = static_cast<int64_t>(r.cols) * r.rows;
      const float numerator = squares[k] - sum[k] * sum[k] / static_cast<float>(n);
      out[static_cast<size_t>(s.region)] = static_cast<float>(numerator / (static_cast<double>(n) - 1.0));
      refill(k);
    }
  }
}

image_region central_region(const quant_node& s) {
  return {s.x + s.lx / 8, s.y + 9 * s.ly / 32, s.lx * 3 / 4, 7 * s.ly / 16};
}
}  // namespace

void subband_variances(wsq_quant_values& qv, const quant_tree& q_tree, std::span<const float> image, int width) {
  std::array<image_region, NUM_SUBBANDS> regions;
  for (int s = 0; s < NUM_SUBBANDS; ++s) regions[s] = central_region(q_tree[s]);
  const std::span<float> variance(qv.variance.data(), NUM_SUBBANDS);
  region_variances(image, width, std::span(regions).first(4), variance.first(4));
  float low_sum = 0.0f;
  for (int s = 0; s < 4; ++s) low_sum += qv.variance[s];
  // Nearly flat low bands: the central regions say too little, measure whole subbands.
  if (low_sum < 20000.0f) {
    for (int s = 0; s < NUM_SUBBANDS; ++s) {
      const quant_node& q = q_tree[s];
      regions[s] = {q.x, q.y, q.lx, q.ly};
    }
    region_variances(image, width, regions, variance);
  } else {
    region_variances(image, width, std::span(regions).subspan(4), variance.subspan(4));
  }
}

int quantize_wsq(std::span<int16_t> coeffs, int& count, wsq_quant_values& qv, const quant_tree& q_tree,
                 std::span<const float> image, int width, int height) {
  static constexpr float high_band_weights[8] = {1.32f, 1.08f, 1.42f, 1.08f, 1.32f, 1.42f, 1.08f, 1.08f};
  std::array<float, MAX_SUBBANDS> start_q{};
  qv.Q.fill(0.0f);
  qv.Z.fill(0.0f);
  for (int s = 0; s < NUM_SUBBANDS; ++s) {
    const float weight = s < 52 ? 1.0f : high_band_weights[s - 52];
    if (qv.variance[s] < 1.01f) start_q[s] = 0.0f;
    else if (s < 4) start_q[s] = 1.0f;
    else start_q[s] = 10.0f / (weight * std::log(qv.variance[s]));
  }
  if (coeffs.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return -90;
  std::array<float, MAX_SUBBANDS> size_share{};
  std::array<double, MAX_SUBBANDS> sigma{};
  std::vector<int> initial, active;
  for (int s = 0; s < NUM_SUBBANDS; ++s) {
    size_share[s] = s < 4 ? 1.0f / 1024.0f : (s < 51 ? 1.0f / 256.0f : 1.0f / 16.0f);
    if (qv.variance[s] >= 1.01f) {
      initial.push_back(s);
      sigma[s] = std::sqrt(static_cast<double>(qv.variance[s]));
    }
  }
  active = initial;
  float q = 1.0f;
  for (;;) {
    float share = 0.0f;
    float product = 1.0f;
    for (int s : active) {
      share += size_share[s];
      product *= static_cast<float>(std::pow(sigma[s] / start_q[s], static_cast<double>(size_share[s])));
    }
    if (share < 0.004f) {
      q = 1.0f;
    } else {
      const float exponent = qv.bitrate / share;
      q = static_cast<float>((std::pow(2.0, exponent - 1.0) / 2.5) / std::pow(product, 1.0 / share));
    }
    // Subbands whose bins would exceed five deviations carry nothing: drop them and solve again.
    std::vector<int> kept;
    for (int s : active)
      if (!(start_q[s] / q >= 5.0 * sigma[s])) kept.push_back(s);
    if (kept.size() == active.size()) break;
    active.swap(kept);
  }
  for (int s : initial) {
    qv.Q[s] = start_q[s] / q;
    qv.Z[s] = 1.2f * qv.Q[s];
    // A width the table cannot hold (small images, where few coefficients share the bit rate)
    // leaves this subband uncoded instead of refusing the image.
    if (!(qv.Q[s] < DQT_WIDTH_LIMIT) || !(qv.Z[s] < DQT_WIDTH_LIMIT)) qv.Q[s] = qv.Z[s] = 0.0f;
  }
  const quantize_row_fn quantize_row = wsq_builds::with_build(
      wsq_current_build(), [](auto build) -> quantize_row_fn { return decltype(build)::template run<quantize_loop>; });
  size_t k = 0;
  for (int s = 0; s < NUM_SUBBANDS; ++s) {
    if (qv.Q[s] == 0.0f) continue;
    const quant_node& n = q_tree[s];
    const float bin = qv.Q[s];
    const float half_zero = qv.Z[s] / 2.0f;
    for (int r = 0; r < n.ly; ++r) {
      quantize_row(coeffs.data() + k, image.data() + static_cast<ptrdiff_t>(n.y + r) * width + n.x, n.lx, bin,
                   half_zero);
      k += static_cast<size_t>(n.lx);
    }
  }
  count = static_cast<int>(k);
  return 0;
}

void block_sizes_from_quant(int& size1, int& size2, int& size3, const wsq_quant_values& qv,
                            const wavelet_tree& w, const quant_tree& q_tree) {
  size1 = w[14].dx * w[14].dy;
  size2 = w[5].dy * w[1].dx + w[4].dx * w[4].dy;
  size3 = w[2].dx * w[2].dy + w[3].dx * w[3].dy;
  for (int s = 0; s < NUM_SUBBANDS; ++s) {
    if (qv.Q[s] != 0.0f) continue;
    const int area = q_tree[s].lx * q_tree[s].ly;
    if (s < 19) size1 -= area;
    else if (s < 52) size2 -= area;
    else size3 -= area;
  }
}

int unquantize(std::span<float> image, const wsq_quant_table& dqt, const quant_tree& q_tree,
               std::span<const int16_t> coeffs, int width) {
  if (!dqt.defined) {
    codec_diag("%s", wsq_msg::no_quant_table);
    return -92;
  }
  subband_writer out(image, width, dqt, q_tree);
  for (const int16_t v : coeffs) out.put(v);
  out.finish();
  return 0;
}

subband_writer::subband_writer(std::span<float> image, int width, const wsq_quant_table& dqt,
                               const quant_tree& q_tree, unwritten_zero_rows* unwritten)
    : image_(image), width_(width), dqt_(dqt), q_tree_(q_tree), unwritten_(unwritten) {
  for (unsigned i = 0; i < kDirectCount; ++i) actions_[i + kDirectSymbol].advance = 1;
  for (int sym = 1; sym <= 100; ++sym) actions_[static_cast<size_t>(sym)].advance = sym;
}

bool subband_writer::next_row() {
  while (s_ < NUM_SUBBANDS) {
    if (s_ >= 0 && ++row_ < q_tree_[static_cast<size_t>(s_)].ly) {
      p_ = row_start(s_, row_);
      left_ = q_tree_[static_cast<size_t>(s_)].lx;
      return true;
    }
    do ++s_;
    while (s_ < NUM_SUBBANDS && !coded(s_));
    if (s_ < NUM_SUBBANDS) {
      bin_ = dqt_.q[static_cast<size_t>(s_)];
      half_zero_ = dqt_.z[static_cast<size_t>(s_)] / 2.0;
      for (unsigned i = 0; i < kDirectCount; ++i)
        actions_[i + kDirectSymbol].value = dequantise(static_cast<int>(i) + kDirectLow);
      row_ = -1;
    }
  }
  left_ = 0;
  return false;
}

void subband_writer::zeros(int64_t n) {
  while (n > 0) {
    if (left_ == 0 && !next_row()) return;
    const int k = static_cast<int>(std::min<int64_t>(n, left_));
    if (unwritten_ && k == q_tree_[static_cast<size_t>(s_)].lx) unwritten_->mark(q_tree_, s_, row_);
    else std::fill(p_, p_ + k, 0.0f);
    p_ += k;
    left_ -= k;
    n -= k;
  }
}

void subband_writer::finish() {
  if (left_ > 0) std::fill(p_, p_ + left_, 0.0f);
  left_ = 0;
  for (int s = 0; s < MAX_SUBBANDS; ++s) {
    int first = 0;
    if (coded(s)) {
      if (s < s_) continue;  // filled by coefficients
      if (s == s_) first = row_ + 1;
    }
    const quant_node& n = q_tree_[static_cast<size_t>(s)];
    for (int r = first; r < n.ly; ++r) {
      if (unwritten_) unwritten_->mark(q_tree_, s, r);
      else std::fill(row_start(s, r), row_start(s, r) + n.lx, 0.0f);
    }
  }
  s_ = NUM_SUBBANDS;
}

void float_image_to_bytes(std::span<uint8_t> pixels, std::span<const float> image, float m_shift, float r_scale) {
  const size_t n = std::min(pixels.size(), image.size());
  for (size_t i = 0; i < n; ++i) pixels[i] = float_to_byte(image[i], m_shift, r_scale);
}

}  // namespace codec
