// WSQ wavelet transform: the subband trees and the analysis and synthesis passes over a float image.
#include "image_codecs/wsq_transform.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image_codecs/wsq_messages.h"

namespace codec {

// clang-format off
const float wsq_analysis_lofilt[WSQ_LOFILT_LEN] = {
  0.037828455506995f, -0.023849465019380f, -0.110624404418423f, 0.377402855612654f, 0.852698679009403f,
  0.377402855612654f, -0.110624404418423f, -0.023849465019380f, 0.037828455506995f};
const float wsq_analysis_hifilt[WSQ_HIFILT_LEN] = {
  0.064538882628938f, -0.040689417609558f, -0.418092273222212f, 0.788485616405664f,
  -0.418092273222212f, -0.040689417609558f, 0.064538882628938f};
// clang-format on

// ---- Subband trees --------------------------------------------------------------------------

namespace {
// Splits a length: the larger part first, or the smaller when the region stores its high-pass
// half first in that direction.
void split_length(int a, bool smaller_first, int& a1, int& a2) {
  if (a % 2 == 0) {
    a1 = a2 = a / 2;
  } else if (smaller_first) {
    a1 = (a - 1) / 2;
    a2 = a1 + 1;
  } else {
    a1 = (a + 1) / 2;
    a2 = a1 - 1;
  }
}

void split_wavelet_quad(wavelet_tree& t, int parent, int c, bool four) {
  const wavelet_node& p = t[parent];
  int a1, a2, b1, b2;
  split_length(p.dx, parent == 4, a1, a2);
  split_length(p.dy, parent == 5, b1, b2);
  const int x = p.x, y = p.y;
  auto set = [&](int i, int nx, int ny, int w, int h) {
    t[i].x = nx;
    t[i].y = ny;
    t[i].dx = w;
    t[i].dy = h;
  };
  set(c, x, y, a1, b1);
  set(c + 1, x + a1, y, a2, b1);
  set(c + 2, x, y + b1, a1, b2);
  if (four) set(c + 3, x + a1, y + b1, a2, b2);
}

void split_quant_quad(quant_tree& q, int start, int x, int y, int a, int b, bool cols_small_first,
                      bool rows_small_first) {
  int a1, a2, b1, b2;
  split_length(a, cols_small_first, a1, a2);
  split_length(b, rows_small_first, b1, b2);
  q[start] = {x, y, a1, b1};
  q[start + 1] = {x + a1, y, a2, b1};
  q[start + 2] = {x, y + b1, a1, b2};
  q[start + 3] = {x + a1, y + b1, a2, b2};
}

// Sixteen subbands: the region's four quarters, each cut into four, in the standard's order.
void split_quant_sixteen(quant_tree& q, int start, const wavelet_node& n, bool cols_small_first,
                         bool rows_small_first) {
  int a1, a2, b1, b2;
  split_length(n.dx, cols_small_first, a1, a2);
  split_length(n.dy, rows_small_first, b1, b2);
  split_quant_quad(q, start, n.x, n.y, a1, b1, false, false);
  split_quant_quad(q, start + 4, n.x + a1, n.y, a2, b1, false, false);
  split_quant_quad(q, start + 8, n.x, n.y + b1, a1, b2, false, false);
  split_quant_quad(q, start + 12, n.x + a1, n.y + b1, a2, b2, false, false);
}
}  // namespace

void build_wavelet_tree(wavelet_tree& t, int width, int height) {
  t = wavelet_tree{};
  for (int i : {2, 4, 7, 9, 11, 13, 16, 18}) t[i].ir = 1;
  for (int i : {3, 5, 8, 9, 12, 13, 17, 18}) t[i].ic = 1;
  t[0].x = t[0].y = 0;
  t[0].dx = width;
  t[0].dy = height;
  split_wavelet_quad(t, 0, 1, false);
  const int a = t[1].dx, b = t[1].dy;
  const int a1 = (a + 1) / 2, a2 = a - a1;
  const int b1 = (b + 1) / 2, b2 = b - b1;
  t[4].x = a1;
  t[4].y = 0;
  t[4].dx = a2;
  t[4].dy = b1;
  split_wavelet_quad(t, 4, 6, true);
  t[5].x = 0;
  t[5].y = b1;
  t[5].dx = a1;
  t[5].dy = b2;
  split_wavelet_quad(t, 5, 10, true);
  t[14].x = 0;
  t[14].y = 0;
  t[14].dx = a1;
  t[14].dy = b1;
  split_wavelet_quad(t, 14, 15, true);
  t[19].x = 0;
  t[19].y = 0;
  t[19].dx = (t[15].dx + 1) / 2;
  t[19].dy = (t[15].dy + 1) / 2;
}

void build_quant_tree(quant_tree& q, const wavelet_tree& w) {
  q = quant_tree{};
  // Later cuts replace entries of earlier ones, as the standard's numbering requires.
  split_quant_sixteen(q, 3, w[14], false, false);
  split_quant_sixteen(q, 19, w[4], true, false);
  split_quant_sixteen(q, 48, w[0], false, false);
  split_quant_sixteen(q, 35, w[5], false, true);
  split_quant_quad(q, 0, w[19].x, w[19].y, w[19].dx, w[19].dy, false, false);
}

void build_wsq_trees(wavelet_tree& w_tree, quant_tree& q_tree, int width, int height) {
  build_wavelet_tree(w_tree, width, height);
  build_quant_tree(q_tree, w_tree);
}

bool wsq_trees_usable(const wavelet_tree& w_tree, const quant_tree& q_tree) {
  for (const auto& n : w_tree)
    if (n.dx < 1 || n.dy < 1) return false;
  for (int s = 0; s < NUM_SUBBANDS; ++s)
    if (q_tree[s].lx < 1 || q_tree[s].ly < 1) return false;
  return true;
}

// ---- Passes -------------------------------------------------------------------------------

namespace {

struct tap {
  int d;
  float c;
};

// a[i] += c * x[i], four lanes at a time (the compiler does not vectorise this at -O2).
typedef float v4sf __attribute__((vector_size(16)));
inline void axpy(float* a, const float* x, float c, int n) {
  const v4sf cv = {c, c, c, c};
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    v4sf a0, a1, x0, x1;
    std::memcpy(&a0, a + i, 16);
    std::memcpy(&a1, a + i + 4, 16);
    std::memcpy(&x0, x + i, 16);
    std::memcpy(&x1, x + i + 4, 16);
    a0 += cv * x0;
    a1 += cv * x1;
    std::memcpy(a + i, &a0, 16);
    std::memcpy(a + i + 4, &a1, 16);
  }
  for (; i < n; ++i) a[i] += c * x[i];
}
// a[i] = c * x[i]
inline void scale(float* a, const float* x, float c, int n) {
  const v4sf cv = {c, c, c, c};
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    v4sf x0;
    std::memcpy(&x0, x + i, 16);
    x0 *= cv;
    std::memcpy(a + i, &x0, 16);
  }
  for (; i < n; ++i) a[i] = c * x[i];
}

// Whole-sample symmetric extension of index p for a line of n values; for n = 1 the odd
// positions are outside the line (no high-pass value exists) and give -1.
inline int reflect(int p, int n, bool odd_outside_single) {
  if (n == 1) return (odd_outside_single && (p & 1)) ? -1 : 0;
  const int period = 2 * (n - 1);
  int q = p % period;
  if (q < 0) q += period;
  return q >= n ? period - q : q;
}

// Taps of a centred symmetric filter f of odd length, or of two filters picked by the parity of
// the offset (synthesis), without zero taps.
std::vector<tap> taps_of(const float* f, int size) {
  std::vector<tap> t;
  const int c = size / 2;
  for (int i = 0; i < size; ++i)
    if (f[i] != 0.0f) t.push_back({i - c, f[i]});
  return t;
}
std::vector<tap> taps_by_parity(const float* same, int same_size, const float* other, int other_size,
                                int parity) {
  std::vector<tap> t;
  const int cs = same_size / 2, co = other_size / 2;
  const int m = std::max(cs, co);
  for (int d = -m; d <= m; ++d) {
    const bool use_same = ((d & 1) == parity);
    const float* f = use_same ? same : other;
    const int c = use_same ? cs : co;
    if (d < -c || d > c) continue;
    const float v = f[c + d];
    if (v != 0.0f) t.push_back({d, v});
  }
  return t;
}

int reach_of(const std::vector<tap>& a, const std::vector<tap>& b) {
  int m = 0;
  for (const auto& t : a) m = std::max(m, std::abs(t.d));
  for (const auto& t : b) m = std::max(m, std::abs(t.d));
  return m;
}

// Columns of `lines` values side by side; item k of every column is row k (rows `stride` apart).
template <typename InPos, typename OutPos>
void column_kernel(float* dst, ptrdiff_t dst_stride, const float* src, ptrdiff_t src_stride, int lines, int len,
                   const std::vector<tap>& even, const std::vector<tap>& odd, InPos inpos, OutPos outpos) {
  const int m = reach_of(even, odd);
  const int padded = len + 2 * m;
  std::vector<float> zero(static_cast<size_t>(lines), 0.0f);
  std::vector<const float*> rows(static_cast<size_t>(padded));
  for (int p = 0; p < padded; ++p) {
    const int k = inpos(p - m);
    rows[static_cast<size_t>(p)] = k < 0 ? zero.data() : src + k * src_stride;
  }
  const float* const* r = rows.data() + m;
  for (int j = 0; j < len; ++j) {
    const auto& taps = (j & 1) ? odd : even;
    float* o = dst + outpos(j) * dst_stride;
    if (taps.empty()) {
      std::fill(o, o + lines, 0.0f);
      continue;
    }
    scale(o, r[j + taps[0].d], taps[0].c, lines);
    for (size_t t = 1; t < taps.size(); ++t) axpy(o, r[j + taps[t].d], taps[t].c, lines);
  }
}

// The common kernel: out[outpos(j)] = sum over taps of parity(j) of c * in[inpos(j + d)].
// inpos gives the item index of the input (or -1 for a zero), outpos the output item index.
template <typename InPos, typename OutPos>
void filter_lines(float* dst, const float* src, int lines, int len, int line_step, int item_step,
                  const std::vector<tap>& even, const std::vector<tap>& odd, InPos inpos, OutPos outpos) {
  const int m = reach_of(even, odd);
  if (item_step == 1) {
    // Rows, polyphase: split the padded line into its even and odd positions; every tap then
    // adds a shifted copy of one of those contiguous arrays to the even or odd outputs.
    struct phase_tap {
      int odd_source;  // 0: even positions, 1: odd positions
      int offset;      // index shift within that array
      float c;
    };
    std::vector<phase_tap> phase[2];
    for (int parity = 0; parity < 2; ++parity)
      for (const auto& t : parity ? odd : even) {
        const int pos = parity + t.d;  // relative to output pair 2i
        const int odd_pos = pos & 1;
        phase[parity].push_back({odd_pos, (pos - odd_pos) / 2, t.c});
      }
    const int half_pad = m / 2 + 1;
    const int half_len = (len + 1) / 2 + 2 * half_pad;
    std::vector<float> split(2 * static_cast<size_t>(half_len));
    float* part[2] = {split.data() + half_pad, split.data() + half_len + half_pad};
    std::vector<int> map(2 * static_cast<size_t>(half_len));
    for (int q = -half_pad; q < half_len - half_pad; ++q) {
      map[static_cast<size_t>(q + half_pad)] = inpos(2 * q);
      map[static_cast<size_t>(half_len + q + half_pad)] = inpos(2 * q + 1);
    }
    const int count[2] = {(len + 1) / 2, len / 2};
    std::vector<float> acc(2 * static_cast<size_t>(half_len));
    float* out[2] = {acc.data(), acc.data() + half_len};
    for (int l = 0; l < lines; ++l) {
      const float* s = src + static_cast<ptrdiff_t>(l) * line_step;
      float* o = dst + static_cast<ptrdiff_t>(l) * line_step;
      for (size_t k = 0; k < map.size(); ++k) split[k] = map[k] < 0 ? 0.0f : s[map[k]];
      for (int parity = 0; parity < 2; ++parity) {
        float* a = out[parity];
        const int n = count[parity];
        const auto& taps = phase[parity];
        if (taps.empty()) {
          std::fill(a, a + n, 0.0f);
          continue;
        }
        scale(a, part[taps[0].odd_source] + taps[0].offset, taps[0].c, n);
        for (size_t t = 1; t < taps.size(); ++t) axpy(a, part[taps[t].odd_source] + taps[t].offset, taps[t].c, n);
      }
      for (int i = 0; i < count[0]; ++i) o[outpos(2 * i)] = out[0][i];
      for (int i = 0; i < count[1]; ++i) o[outpos(2 * i + 1)] = out[1][i];
    }
    return;
  }
  // Columns: whole rows at a time, so the inner loop walks contiguous memory. In place (the
  // transform's usual case) the columns pass through a strip buffer a few dozen columns wide.
  if (dst != src) {
    column_kernel(dst, item_step, src, item_step, lines, len, even, odd, inpos, outpos);
    return;
  }
  constexpr int strip = 64;
  std::vector<float> buf(static_cast<size_t>(len) * strip);
  for (int l0 = 0; l0 < lines; l0 += strip) {
    const int n = std::min(strip, lines - l0);
    for (int k = 0; k < len; ++k)
      std::memcpy(buf.data() + static_cast<size_t>(k) * strip, src + static_cast<ptrdiff_t>(k) * item_step + l0,
                  sizeof(float) * static_cast<size_t>(n));
    column_kernel(dst + l0, item_step, buf.data(), strip, n, len, even, odd, inpos, outpos);
  }
}

}  // namespace

void analyse_lines(float* dst, const float* src, int lines, int len, int line_step, int item_step,
                   const float* hifilt, int hisize, const float* lofilt, int losize, bool inverted) {
  if (lines <= 0 || len <= 0) return;
  const auto even = taps_of(lofilt, losize);  // low-pass values sit at even positions
  const auto odd = taps_of(hifilt, hisize);   // high-pass values at odd positions
  const int nl = (len + 1) / 2, nh = len / 2;
  const int low0 = inverted ? nh : 0, high0 = inverted ? 0 : nl;
  filter_lines(
      dst, src, lines, len, line_step, item_step, even, odd, [len](int p) { return reflect(p, len, false); },
      [=](int j) { return (j & 1) ? high0 + j / 2 : low0 + j / 2; });
}

void synthesise_lines(float* dst, const float* src, int lines, int len, int line_step, int item_step,
                      const float* hifilt, int hisize, const float* lofilt, int losize, bool inverted) {
  if (lines <= 0 || len <= 0) return;
  // Output j sums the upsampled low-pass values (even positions) filtered by lofilt and the
  // high-pass values (odd positions) filtered by hifilt: the tap at offset d reads position
  // j + d, so its filter follows the parity of j + d.
  const auto even = taps_by_parity(lofilt, losize, hifilt, hisize, 0);
  const auto odd = taps_by_parity(lofilt, losize, hifilt, hisize, 1);
  const int nl = (len + 1) / 2, nh = len / 2;
  const int low0 = inverted ? nh : 0, high0 = inverted ? 0 : nl;
  filter_lines(
      dst, src, lines, len, line_step, item_step, even, odd,
      [=](int p) {
        const int q = reflect(p, len, true);
        if (q < 0) return -1;
        return (q & 1) ? high0 + q / 2 : low0 + q / 2;
      },
      [](int j) { return j; });
}

int wsq_decompose(std::span<float> image, int width, int /*height*/, const wavelet_tree& w_tree,
                  const float* hifilt, int hisize, const float* lofilt, int losize) {
  float* img = image.data();
  for (int n = 0; n < W_TREELEN; ++n) {
    const wavelet_node& node = w_tree[n];
    const ptrdiff_t base = static_cast<ptrdiff_t>(node.y) * width + node.x;
    analyse_lines(img + base, img + base, node.dy, node.dx, width, 1, hifilt, hisize, lofilt, losize,
                  node.ir != 0);
    analyse_lines(img + base, img + base, node.dx, node.dy, 1, width, hifilt, hisize, lofilt, losize,
                  node.ic != 0);
  }
  return 0;
}

int wsq_reconstruct(std::span<float> image, int width, int /*height*/, const wavelet_tree& w_tree,
                    const wsq_transform_table& dtt) {
  if (!dtt.lo_defined) {
    wsq_diag("%s", wsq_msg::no_lopass);
    return -95;
  }
  if (!dtt.hi_defined) {
    wsq_diag("%s", wsq_msg::no_hipass);
    return -96;
  }
  const auto usable = [](int size) { return size % 2 == 1 && size <= WSQ_MAX_FILTER_LEN; };
  if (!usable(dtt.losize) || !usable(dtt.hisize) ||
      dtt.lofilt.size() != dtt.losize || dtt.hifilt.size() != dtt.hisize) {
    wsq_diag(wsq_msg::filter_unsupported, dtt.losize, dtt.hisize);
    return -98;
  }
  float* img = image.data();
  for (int n = W_TREELEN - 1; n >= 0; --n) {
    const wavelet_node& node = w_tree[n];
    const ptrdiff_t base = static_cast<ptrdiff_t>(node.y) * width + node.x;
    synthesise_lines(img + base, img + base, node.dx, node.dy, 1, width, dtt.hifilt.data(), dtt.hisize,
                     dtt.lofilt.data(), dtt.losize, node.ic != 0);
    synthesise_lines(img + base, img + base, node.dy, node.dx, width, 1, dtt.hifilt.data(), dtt.hisize,
                     dtt.lofilt.data(), dtt.losize, node.ir != 0);
  }
  return 0;
}

}  // namespace codec
