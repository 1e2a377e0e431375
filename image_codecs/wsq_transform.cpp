// WSQ wavelet transform: the subband trees and the analysis and synthesis passes over a float image.
#include "image_codecs/wsq_transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#include "image_codecs/wsq_builds.h"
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

// ---- Float image storage ----------------------------------------------------------------------

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
// Below this a few hundred small faults are cheaper than zeroing a whole 2 MiB page.
constexpr size_t kHugeFrom = size_t{1} << 20;
}  // namespace

void float_image_free::operator()(float* p) const noexcept { std::free(p); }

float_image alloc_float_image(size_t count) {
  if (count > SIZE_MAX / sizeof(float)) return nullptr;
  return float_image(static_cast<float*>(alloc_image_bytes(count * sizeof(float))));
}

void* alloc_image_bytes(size_t bytes) {
#if defined(__linux__)
  if (bytes >= kHugeFrom && bytes <= SIZE_MAX - kHugePage) {
    // Whole 2 MiB pages, so the last one is huge too; under the address sanitizer the exact
    // size keeps reads past the end visible.
#if defined(__SANITIZE_ADDRESS__)
    const size_t size = bytes;
#else
    const size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
#endif
    void* p = nullptr;
    if (posix_memalign(&p, kHugePage, size) != 0) return nullptr;
    advise_huge_pages(p, size);
    return p;
  }
#endif
  return std::malloc(std::max<size_t>(bytes, 1));
}

void advise_huge_pages(void* p, size_t bytes) {
#if defined(__linux__)
  if (bytes < kHugeFrom) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(uintptr_t{kHugePage} - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // advice only
#else
  (void)p;
  (void)bytes;
#endif
}

// ---- Work images kept for the thread's next call ------------------------------------------------

namespace {
// Up to two images stay with the thread: prints come one after another at similar sizes, and
// fresh storage costs a page fault and a cleared page every 4 KiB (or 2 MiB) on first touch.
// Threads that decode live as long as the process, so what they keep is bounded: 16 MiB in
// all, enough to decode and to encode a 500 ppi slap of four fingers. Anything more goes back
// to the system once its image is done.
constexpr size_t kKeptFloats = WSQ_KEPT_IMAGE_BYTES / sizeof(float);
struct kept_images {
  float_image image[2];
  size_t capacity[2] = {0, 0};
  bool floats[2] = {false, false};  // holds finite floats an earlier call left
};
thread_local kept_images kept;
}  // namespace

work_image take_work_image(size_t count) {
  int best = -1;
  for (int k = 0; k < 2; ++k)
    if (kept.image[k] && kept.capacity[k] >= count && (best < 0 || kept.capacity[k] < kept.capacity[best])) best = k;
  work_image w;
  if (best >= 0) {
    w.data_ = std::move(kept.image[best]);
    w.capacity_ = kept.capacity[best];
    w.fresh_ = !kept.floats[best];
    kept.capacity[best] = 0;
  } else {
    w.data_ = alloc_float_image(count);
    w.capacity_ = w.data_ ? count : 0;
    w.fresh_ = true;
  }
  return w;
}

work_image::~work_image() {
  if (!data_) return;
  // Of this image and the two kept, the largest that fit the bound together stay.
  struct held {
    float_image data;
    size_t capacity;
    bool floats;
  };
  held all[3] = {{std::move(data_), capacity_, !other_values_},
                 {std::move(kept.image[0]), kept.capacity[0], kept.floats[0]},
                 {std::move(kept.image[1]), kept.capacity[1], kept.floats[1]}};
  std::sort(std::begin(all), std::end(all), [](const held& a, const held& b) { return a.capacity > b.capacity; });
  size_t total = 0;
  int k = 0;
  for (held& h : all) {
    if (!h.data || k == 2 || total + h.capacity > kKeptFloats) continue;  // freed as `all` goes
    total += h.capacity;
    kept.image[k] = std::move(h.data);
    kept.capacity[k] = h.capacity;
    kept.floats[k] = h.floats;
    ++k;
  }
  for (; k < 2; ++k) kept.capacity[k] = 0;
}

// ---- Subband trees --------------------------------------------------------------------------

namespace {
// Every node's transform leaves four quadrants: top-left, top-right, bottom-left, bottom-right.
// Along each direction the low-pass half has ceil(n / 2) values and the high-pass half
// floor(n / 2); a node whose pass in that direction is inverted stores its high-pass half first.
struct region {
  int x, y, dx, dy;
};
region quadrant(const region& r, bool rows_inverted, bool cols_inverted, int q) {
  const int first_w = rows_inverted ? r.dx / 2 : (r.dx + 1) / 2;
  const int first_h = cols_inverted ? r.dy / 2 : (r.dy + 1) / 2;
  const bool right = (q & 1) != 0, bottom = (q & 2) != 0;
  return {r.x + (right ? first_w : 0), r.y + (bottom ? first_h : 0), right ? r.dx - first_w : first_w,
          bottom ? r.dy - first_h : first_h};
}

// A node in a quadrant's place inverts the passes of the directions in which that quadrant
// lies second (right: rows, bottom: columns): a decimated high-pass half is mirrored in
// frequency, so its own high-pass half holds the frequencies next to its parent's low-pass half
// and is stored on that side.
constexpr bool rows_inverted_at(int q) { return (q & 1) != 0; }
constexpr bool cols_inverted_at(int q) { return (q & 2) != 0; }

// clang-format off
// Wavelet nodes 1 to 19 (node 0 is the whole image): the parent and the quadrant of the
// parent's transform that the node transforms again.
struct node_place {
  int8_t parent;    // an earlier node
  int8_t quadrant;  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
};
constexpr node_place kNodePlaces[W_TREELEN] = {
  {-1, 0},                             // 0: the image
  {0, 0}, {0, 1}, {0, 2},              // 1 to 3
  {1, 1}, {1, 2},                      // 4, 5
  {4, 0}, {4, 1}, {4, 2}, {4, 3},      // 6 to 9
  {5, 0}, {5, 1}, {5, 2}, {5, 3},      // 10 to 13
  {1, 0},                              // 14
  {14, 0}, {14, 1}, {14, 2}, {14, 3},  // 15 to 18
  {15, 0},                             // 19
};

// Subbands 0 to 63 in the standard's numbering: the quadrant of a node's transform that is
// kept as it is. Subbands 60 to 63 (never coded) are the four quadrants of the image's
// bottom-right quadrant, as if a node stood there.
struct subband_place {
  int8_t node;
  int8_t quadrant;
  int8_t sub;  // -1, or the quadrant of `quadrant` cut once more (subbands 60 to 63)
};
constexpr subband_place kSubbandPlaces[Q_TREELEN] = {
  {19, 0, -1}, {19, 1, -1}, {19, 2, -1}, {19, 3, -1},  // 0 to 3
  {15, 1, -1}, {15, 2, -1}, {15, 3, -1},               // 4 to 6
  {16, 0, -1}, {16, 1, -1}, {16, 2, -1}, {16, 3, -1},  // 7 to 10
  {17, 0, -1}, {17, 1, -1}, {17, 2, -1}, {17, 3, -1},  // 11 to 14
  {18, 0, -1}, {18, 1, -1}, {18, 2, -1}, {18, 3, -1},  // 15 to 18
  {6, 0, -1},  {6, 1, -1},  {6, 2, -1},  {6, 3, -1},   // 19 to 22
  {7, 0, -1},  {7, 1, -1},  {7, 2, -1},  {7, 3, -1},   // 23 to 26
  {8, 0, -1},  {8, 1, -1},  {8, 2, -1},  {8, 3, -1},   // 27 to 30
  {9, 0, -1},  {9, 1, -1},  {9, 2, -1},  {9, 3, -1},   // 31 to 34
  {10, 0, -1}, {10, 1, -1}, {10, 2, -1}, {10, 3, -1},  // 35 to 38
  {11, 0, -1}, {11, 1, -1}, {11, 2, -1}, {11, 3, -1},  // 39 to 42
  {12, 0, -1}, {12, 1, -1}, {12, 2, -1}, {12, 3, -1},  // 43 to 46
  {13, 0, -1}, {13, 1, -1}, {13, 2, -1}, {13, 3, -1},  // 47 to 50
  {1, 3, -1},                                          // 51
  {2, 0, -1},  {2, 1, -1},  {2, 2, -1},  {2, 3, -1},   // 52 to 55
  {3, 0, -1},  {3, 1, -1},  {3, 2, -1},  {3, 3, -1},   // 56 to 59
  {0, 3, 0},   {0, 3, 1},   {0, 3, 2},   {0, 3, 3},    // 60 to 63
};
// clang-format on

region region_of(const wavelet_node& n) { return {n.x, n.y, n.dx, n.dy}; }
}  // namespace

void build_wavelet_tree(wavelet_tree& t, int width, int height) {
  t = wavelet_tree{};
  t[0].dx = width;
  t[0].dy = height;
  for (int i = 1; i < W_TREELEN; ++i) {
    const node_place& p = kNodePlaces[i];
    const wavelet_node& parent = t[static_cast<size_t>(p.parent)];
    const region r = quadrant(region_of(parent), parent.ir != 0, parent.ic != 0, p.quadrant);
    t[static_cast<size_t>(i)] = {r.x, r.y, r.dx, r.dy, rows_inverted_at(p.quadrant), cols_inverted_at(p.quadrant)};
  }
}

void build_quant_tree(quant_tree& q, const wavelet_tree& w) {
  for (int s = 0; s < Q_TREELEN; ++s) {
    const subband_place& p = kSubbandPlaces[s];
    const wavelet_node& n = w[static_cast<size_t>(p.node)];
    region r = quadrant(region_of(n), n.ir != 0, n.ic != 0, p.quadrant);
    if (p.sub >= 0) r = quadrant(r, rows_inverted_at(p.quadrant), cols_inverted_at(p.quadrant), p.sub);
    q[static_cast<size_t>(s)] = {r.x, r.y, r.dx, r.dy};
  }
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

wsq_build wsq_best_build() {
#if defined(__x86_64__) && defined(__GNUC__)
  static const wsq_build best = __builtin_cpu_supports("avx512f")
                                    ? wsq_build::avx512
                                    : (__builtin_cpu_supports("avx2") ? wsq_build::avx2 : wsq_build::base);
  return best;
#else
  return wsq_build::base;
#endif
}

namespace {
using namespace wsq_builds;

struct tap {
  int d;
  float c;
};
using tap_list = std::vector<tap>;
constexpr int kMaxTaps = 2 * WSQ_MAX_FILTER_LEN;

// Eight floats loaded and stored at any float address.
#define WSQ_V8(p) (*reinterpret_cast<const v8sf*>(p))
#define WSQ_V8_STORE(p, v) (*reinterpret_cast<v8sf*>(p) = (v))
// The vector types at any float address, by width: a vector type passed as a template
// argument loses its alignment attribute.
template <int Width>
struct any_address;
template <>
struct any_address<8> {
  typedef v8sf type;
};
template <>
struct any_address<16> {
  typedef v16sf type;
};
typedef float v4sf __attribute__((vector_size(16), aligned(4), may_alias));
template <>
struct any_address<4> {
  typedef v4sf type;
};
#define WSQ_LOAD(V, p) (*reinterpret_cast<const typename any_address<sizeof(V) / sizeof(float)>::type*>(p))

// The sums below must stay separate multiplies and adds in every build (the same bits on every
// processor): no contraction into fused multiply-adds where a build target has them.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

// o[i] = c[0] * x[0][i] + c[1] * x[1][i] + ... for i < n. The sum runs in tap order, as a scalar
// loop would, but Blocks * 8 outputs at a time stay in registers over all taps, so every output
// is stored once; with enough independent sums the adders never wait on their own last result.
template <int Blocks>
inline __attribute__((always_inline)) void fir_body(float* o, const float* const* x, const float* c, int taps,
                                                    int n) {
  int i = 0;
  for (; i + 8 * Blocks <= n; i += 8 * Blocks) {
    v8sf a[Blocks];
    const float* x0 = x[0] + i;
#pragma GCC unroll 16
    for (int b = 0; b < Blocks; ++b) a[b] = c[0] * WSQ_V8(x0 + 8 * b);
    for (int t = 1; t < taps; ++t) {
      const float* xt = x[t] + i;
      const float ct = c[t];
#pragma GCC unroll 16
      for (int b = 0; b < Blocks; ++b) a[b] += ct * WSQ_V8(xt + 8 * b);
    }
#pragma GCC unroll 16
    for (int b = 0; b < Blocks; ++b) WSQ_V8_STORE(o + i + 8 * b, a[b]);
  }
  for (; i + 8 <= n; i += 8) {
    v8sf a0 = c[0] * WSQ_V8(x[0] + i);
    for (int t = 1; t < taps; ++t) a0 += c[t] * WSQ_V8(x[t] + i);
    WSQ_V8_STORE(o + i, a0);
  }
  for (; i < n; ++i) {
    float a = c[0] * x[0][i];
    for (int t = 1; t < taps; ++t) a += c[t] * x[t][i];
    o[i] = a;
  }
}

// Synthesis outputs come in pairs, an even one and the odd one after it, which read mostly the
// same inputs: both are summed in one sweep over the inputs they read, in order of position, so
// each input is loaded once for both. Each sum still adds its own taps in tap order (ascending
// offset), exactly as fir does, so the results are the same bits.
constexpr int kMaxPairInputs = 2 * WSQ_MAX_FILTER_LEN + 2;
struct pair_taps {
  int n = 0;                           // inputs read by a pair
  int first = 0;                       // position of the first, relative to the pair's even output
  float ce[kMaxPairInputs] = {};       // coefficient in the even output's sum
  float co[kMaxPairInputs] = {};       // ... in the odd output's sum
  uint8_t use[kMaxPairInputs] = {};    // kEven / kOdd: added to that sum; kEvenFirst / kOddFirst: starts it
  bool standard_97 = false;            // the pattern of the standard's filters (see pair_body_97)
  static constexpr uint8_t kEven = 1, kOdd = 2, kEvenFirst = 4, kOddFirst = 8;
};

// Sums pairs from..n (lanes of the inputs x[k] + lane), B * 8 lanes at a time and then one lane
// at a time; returns where it stopped (n).
template <int B, typename Out>
inline __attribute__((always_inline)) int pair_body(const float* const* x, const pair_taps& p, int from, int n,
                                                    Out& out) {
  int i = from;
  for (; i + 8 * B <= n; i += 8 * B) {
    v8sf e[B] = {}, o[B] = {};
    for (int k = 0; k < p.n; ++k) {
      const float* xk = x[k] + i;
      const uint8_t u = p.use[k];
      const float ce = p.ce[k], co = p.co[k];
      v8sf v[B];
#pragma GCC unroll 16
      for (int b = 0; b < B; ++b) v[b] = WSQ_V8(xk + 8 * b);
      if (u & pair_taps::kEvenFirst) {
#pragma GCC unroll 16
        for (int b = 0; b < B; ++b) e[b] = ce * v[b];
      } else if (u & pair_taps::kEven) {
#pragma GCC unroll 16
        for (int b = 0; b < B; ++b) e[b] += ce * v[b];
      }
      if (u & pair_taps::kOddFirst) {
#pragma GCC unroll 16
        for (int b = 0; b < B; ++b) o[b] = co * v[b];
      } else if (u & pair_taps::kOdd) {
#pragma GCC unroll 16
        for (int b = 0; b < B; ++b) o[b] += co * v[b];
      }
    }
#pragma GCC unroll 16
    for (int b = 0; b < B; ++b) out.store(i + 8 * b, e[b], o[b]);
  }
  return i;
}
// The same for the pattern of the standard's 9/7 pair: nine inputs, both sums start at the
// first, the even one takes seven and the odd one all nine. Known at compile time, the sweep
// needs no tests per input.
template <typename V, int B, typename Out>
inline __attribute__((always_inline)) int pair_body_97(const float* const* x, const pair_taps& p, int from, int n,
                                                       Out& out) {
  constexpr int W = static_cast<int>(sizeof(V) / sizeof(float));
  int i = from;
  for (; i + W * B <= n; i += W * B) {
    V e[B], o[B];
    {
      const float* x0 = x[0] + i;
      const float ce = p.ce[0], co = p.co[0];
#pragma GCC unroll 16
      for (int b = 0; b < B; ++b) {
        const V v = WSQ_LOAD(V, x0 + W * b);
        e[b] = ce * v;
        o[b] = co * v;
      }
    }
    // Rolled loops keep the compiler from hoisting every load ahead of the sums.
#pragma GCC unroll 1
    for (int k = 1; k < 7; ++k) {
      const float* xk = x[k] + i;
      const float ce = p.ce[k], co = p.co[k];
#pragma GCC unroll 16
      for (int b = 0; b < B; ++b) {
        const V v = WSQ_LOAD(V, xk + W * b);
        e[b] += ce * v;
        o[b] += co * v;
      }
    }
#pragma GCC unroll 1
    for (int k = 7; k < 9; ++k) {
      const float* xk = x[k] + i;
      const float co = p.co[k];
#pragma GCC unroll 16
      for (int b = 0; b < B; ++b) o[b] += co * WSQ_LOAD(V, xk + W * b);
    }
#pragma GCC unroll 16
    for (int b = 0; b < B; ++b) out.store(i + W * b, e[b], o[b]);
  }
  return i;
}
constexpr bool is_97_pattern(const pair_taps& p) {
  if (p.n != 9) return false;
  for (int k = 0; k < 9; ++k) {
    const uint8_t want = static_cast<uint8_t>(
        k == 0 ? pair_taps::kEvenFirst | pair_taps::kOddFirst
               : (k < 7 ? pair_taps::kEven | pair_taps::kOdd : pair_taps::kOdd));
    if (p.use[k] != want) return false;
  }
  return true;
}

template <typename Out>
inline __attribute__((always_inline)) void pair_tail(const float* const* x, const pair_taps& p, int from, int n,
                                                     Out& out) {
  for (int i = from; i < n; ++i) {
    float e = 0.0f, o = 0.0f;
    for (int k = 0; k < p.n; ++k) {
      const float v = x[k][i];
      const uint8_t u = p.use[k];
      if (u & pair_taps::kEvenFirst) e = p.ce[k] * v;
      else if (u & pair_taps::kEven) e += p.ce[k] * v;
      if (u & pair_taps::kOddFirst) o = p.co[k] * v;
      else if (u & pair_taps::kOdd) o += p.co[k] * v;
    }
    out.store1(i, e, o);
  }
}

// Even outputs to one line and odd ones to another (columns: the lanes are columns).
struct split_out {
  float* even;
  float* odd;
  inline __attribute__((always_inline)) void store(int i, const v8sf& e, const v8sf& o) {
    WSQ_V8_STORE(even + i, e);
    WSQ_V8_STORE(odd + i, o);
  }
  inline __attribute__((always_inline)) void store(int i, const v16sf& e, const v16sf& o) {
    *reinterpret_cast<v16sf*>(even + i) = e;
    *reinterpret_cast<v16sf*>(odd + i) = o;
  }
  inline __attribute__((always_inline)) void store1(int i, float e, float o) {
    even[i] = e;
    odd[i] = o;
  }
};
// Even and odd outputs interleaved into one line (rows: the lanes are pairs).
struct interleaved_out {
  float* line;
  inline __attribute__((always_inline)) void store(int i, const v8sf& e, const v8sf& o) {
    WSQ_V8_STORE(line + 2 * i, __builtin_shufflevector(e, o, 0, 8, 1, 9, 2, 10, 3, 11));
    WSQ_V8_STORE(line + 2 * i + 8, __builtin_shufflevector(e, o, 4, 12, 5, 13, 6, 14, 7, 15));
  }
  inline __attribute__((always_inline)) void store(int i, const v16sf& e, const v16sf& o) {
    *reinterpret_cast<v16sf*>(line + 2 * i) =
        __builtin_shufflevector(e, o, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    *reinterpret_cast<v16sf*>(line + 2 * i + 16) =
        __builtin_shufflevector(e, o, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  }
  inline __attribute__((always_inline)) void store1(int i, float e, float o) {
    line[2 * i] = e;
    line[2 * i + 1] = o;
  }
};

template <int B, typename Out, typename V = v8sf>
inline __attribute__((always_inline)) void pair_run(const float* const* x, const pair_taps& p, int n, Out out) {
  int i = 0;
  if (p.standard_97) {
    i = pair_body_97<V, B>(x, p, 0, n, out);
    if (B > 1 || sizeof(V) > sizeof(v8sf)) i = pair_body_97<v8sf, 1>(x, p, i, n, out);
  } else {
    i = pair_body<B>(x, p, 0, n, out);
    if (B > 1) i = pair_body<1>(x, p, i, n, out);
  }
  pair_tail(x, p, i, n, out);
}

// ---- Lifting form of the standard's 9/7 synthesis ---------------------------------------------
// The 9/7 pair factors into a scaling of both halves and four steps, each adding a multiple of
// the sum of an item's two neighbours of the other half: about half the arithmetic of the
// filter sums. It rounds differently from them, so it is used only where the stream's filters
// are the standard's (checked by filtering impulses both ways).
struct lifting_97 {
  float lo_scale = 1.0f, hi_scale = 1.0f;
  float step[4] = {0.4435068522f, 0.8829110762f, -0.05298011854f, -1.586134342f};
};

// Every step is the same separate multiplies and adds in every build and lane.
// D0A and D0B are the two high items already scaled (hi_scale * H), which the next pair shares.
#define WSQ_LIFT_STEPS(S1O, D1O, S2O, L2, D0A, D0B, S1N, D1N, S2N, D2) \
  const auto S1N = k.lo_scale * (L2) - k.step[0] * ((D0A) + (D0B));   \
  const auto D1N = (D0A) - k.step[1] * ((S1O) + S1N);                 \
  const auto S2N = (S1O) - k.step[2] * ((D1O) + D1N);                 \
  const auto D2 = (D1O) - k.step[3] * ((S2O) + S2N);
// The same where the high items are all zero: the steps that add zeros are left out, which
// changes no value but the sign of a zero (and no pixel).
#define WSQ_LIFT_STEPS_ZERO_H(S1O, D1O, S2O, L2, S1N, D1N, S2N, D2) \
  const auto S1N = k.lo_scale * (L2);                               \
  const auto D1N = -(k.step[1] * ((S1O) + S1N));                    \
  const auto S2N = (S1O) - k.step[2] * ((D1O) + D1N);               \
  const auto D2 = (D1O) - k.step[3] * ((S2O) + S2N);

// Output pairs of rows of every column, up to kLiftPairs at a time: pair k (outputs 2(i + k)
// and 2(i + k) + 1, i.e. S2[i + k] and D2[i + k]) from the rows l[k] = L[i + k + 2] of low items
// and h[k] = H[i + k + 1] of high items (h[pairs] too), with the carried rows s1 = S1[i + 1],
// d1 = D1[i], s2 = S2[i] (the items after the first, second and third step) moved on by the
// pairs done. Several pairs per sweep keep the carried values in registers in between.
constexpr int kLiftPairs = 4;
struct lift_rows {
  int pairs = 1;
  bool zero_high = false;  // every h row is zero (then h is not read)
  const float* l[kLiftPairs] = {};
  const float* h[kLiftPairs + 1] = {};
  float* even[kLiftPairs] = {};
  float* odd[kLiftPairs] = {};
};
// Columns x on while W of them are left; returns where it stopped. The row pointers are copied
// first: the stores may alias anything, so pointers read from r would be read again after each.
template <typename V, int P, bool ZeroHigh>
inline __attribute__((always_inline)) int lift_pairs_lanes(const lift_rows& r, float* __restrict s1,
                                                           float* __restrict d1, float* __restrict s2,
                                                           const lifting_97& k, int x, int n) {
  constexpr int W = static_cast<int>(sizeof(V) / sizeof(float));
  typedef typename any_address<W>::type VA;
  const float* l[P];
  const float* h[P + 1];
  float* even[P];
  float* odd[P];
  for (int q = 0; q < P; ++q) {
    l[q] = r.l[q];
    h[q] = r.h[q];
    even[q] = r.even[q];
    odd[q] = r.odd[q];
  }
  h[P] = r.h[P];
  for (; x + W <= n; x += W) {
    V s1o = WSQ_LOAD(V, s1 + x), d1o = WSQ_LOAD(V, d1 + x), s2o = WSQ_LOAD(V, s2 + x);
    // The scaled high row the pair before took as its second (the stores in between may alias
    // it, so it would be loaded and scaled again).
    V d0n{};
    if constexpr (!ZeroHigh) d0n = k.hi_scale * WSQ_LOAD(V, h[0] + x);
#pragma GCC unroll 4
    for (int q = 0; q < P; ++q) {
      if constexpr (ZeroHigh) {
        WSQ_LIFT_STEPS_ZERO_H(s1o, d1o, s2o, WSQ_LOAD(V, l[q] + x), s1n, d1n, s2n, d2)
        *reinterpret_cast<VA*>(even[q] + x) = s2o;
        *reinterpret_cast<VA*>(odd[q] + x) = d2;
        s1o = s1n;
        d1o = d1n;
        s2o = s2n;
      } else {
        const V d0a = d0n;
        d0n = k.hi_scale * WSQ_LOAD(V, h[q + 1] + x);
        WSQ_LIFT_STEPS(s1o, d1o, s2o, WSQ_LOAD(V, l[q] + x), d0a, d0n, s1n, d1n, s2n, d2)
        *reinterpret_cast<VA*>(even[q] + x) = s2o;
        *reinterpret_cast<VA*>(odd[q] + x) = d2;
        s1o = s1n;
        d1o = d1n;
        s2o = s2n;
      }
    }
    *reinterpret_cast<VA*>(s1 + x) = s1o;
    *reinterpret_cast<VA*>(d1 + x) = d1o;
    *reinterpret_cast<VA*>(s2 + x) = s2o;
  }
  return x;
}
// The build's width, then eight and four lanes (short rows of the deep nodes end in many
// columns), then one at a time: the same steps in every lane.
template <typename V, int P, bool ZeroHigh>
inline __attribute__((always_inline)) void lift_pairs_body(const lift_rows& r, float* __restrict s1,
                                                           float* __restrict d1, float* __restrict s2,
                                                           const lifting_97& k, int n) {
  int x = lift_pairs_lanes<V, P, ZeroHigh>(r, s1, d1, s2, k, 0, n);
  if constexpr (sizeof(V) > sizeof(v8sf)) x = lift_pairs_lanes<v8sf, P, ZeroHigh>(r, s1, d1, s2, k, x, n);
  x = lift_pairs_lanes<v4sf, P, ZeroHigh>(r, s1, d1, s2, k, x, n);
  for (; x < n; ++x) {
    float s1o = s1[x], d1o = d1[x], s2o = s2[x];
    for (int q = 0; q < P; ++q) {
      if constexpr (ZeroHigh) {
        WSQ_LIFT_STEPS_ZERO_H(s1o, d1o, s2o, r.l[q][x], s1n, d1n, s2n, d2)
        r.even[q][x] = s2o;
        r.odd[q][x] = d2;
        s1o = s1n;
        d1o = d1n;
        s2o = s2n;
      } else {
        WSQ_LIFT_STEPS(s1o, d1o, s2o, r.l[q][x], k.hi_scale * r.h[q][x], k.hi_scale * r.h[q + 1][x], s1n, d1n, s2n,
                       d2)
        r.even[q][x] = s2o;
        r.odd[q][x] = d2;
        s1o = s1n;
        d1o = d1n;
        s2o = s2n;
      }
    }
    s1[x] = s1o;
    d1[x] = d1o;
    s2[x] = s2o;
  }
}
template <typename V>
inline __attribute__((always_inline)) void lift_pair_body(const lift_rows& r, float* s1, float* d1, float* s2,
                                                          const lifting_97& k, int n) {
  if (r.zero_high) {
    if (r.pairs == kLiftPairs) lift_pairs_body<V, kLiftPairs, true>(r, s1, d1, s2, k, n);
    else lift_pairs_body<V, 1, true>(r, s1, d1, s2, k, n);
  } else if (r.pairs == kLiftPairs) {
    lift_pairs_body<V, kLiftPairs, false>(r, s1, d1, s2, k, n);
  } else {
    lift_pairs_body<V, 1, false>(r, s1, d1, s2, k, n);
  }
}

// The lanes of two neighbouring blocks a, b of a line shifted by one: the items one after those
// of a (NEXT), and the items one before those of b (PREV).
#define WSQ_NEXT8(a, b) __builtin_shufflevector(a, b, 1, 2, 3, 4, 5, 6, 7, 8)
#define WSQ_PREV8(a, b) __builtin_shufflevector(a, b, 7, 8, 9, 10, 11, 12, 13, 14)
#define WSQ_NEXT16(a, b) __builtin_shufflevector(a, b, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)
#define WSQ_PREV16(a, b) \
  __builtin_shufflevector(a, b, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30)
constexpr int kMostLanes = 16;
// Readable items a line's halves need around them for lift_line.
constexpr int kLiftLinePad = 3 * kMostLanes + 2;

// Where lift_line_body puts the outputs of pair block u (items 2u on, in order).
struct float_line_out {
  float* o;
  template <typename V>
  WSQ_INLINE void store(int u, const V& e, const V& d) {
    interleaved_out{o}.store(u, e, d);
  }
  WSQ_INLINE void store_last(int u, const float* t, int n) {
    std::memcpy(o + 2 * u, t, sizeof(float) * static_cast<size_t>(n));
  }
};

// One line from its halves L and H (readable kLiftLinePad items before and after them; only
// the three nearest need be the symmetric extension), outputs in order into o; tail has room
// for 2 kMostLanes floats. Blocks of W items go through the four steps one block apart, the
// neighbours taken from the block before or after in registers: the block of the first step
// runs two blocks ahead of the outputs.
template <typename V, typename Out>
inline __attribute__((always_inline)) void lift_line_body(Out o, const float* lo, const float* hi, int nl, int nh,
                                                          float* __restrict tail, const lifting_97& k) {
  constexpr int W = static_cast<int>(sizeof(V) / sizeof(float));
  const int len = nl + nh;
  V s1p{}, d1p{}, s2p{};  // S1 of the block before, D1 and S2 of the block two before
  V hp = k.hi_scale * WSQ_LOAD(V, hi - 2 * W);  // the scaled high items of the block before
  for (int t = -W; t - 2 * W < nl; t += W) {
    const V hc = k.hi_scale * WSQ_LOAD(V, hi + t);  // at t; those at t - 1 are shifted in from hp
    V hm;
    if constexpr (W == 8) hm = WSQ_PREV8(hp, hc);
    else hm = WSQ_PREV16(hp, hc);
    const V s1n = k.lo_scale * WSQ_LOAD(V, lo + t) - k.step[0] * (hm + hc);  // S1 at t
    V d1c, s2c, d2;
    if constexpr (W == 8) {
      d1c = hp - k.step[1] * (s1p + WSQ_NEXT8(s1p, s1n));   // D1 at t - W
      s2c = s1p - k.step[2] * (WSQ_PREV8(d1p, d1c) + d1c);  // S2 at t - W
      d2 = d1p - k.step[3] * (s2p + WSQ_NEXT8(s2p, s2c));   // D2 at t - 2W
    } else {
      d1c = hp - k.step[1] * (s1p + WSQ_NEXT16(s1p, s1n));
      s2c = s1p - k.step[2] * (WSQ_PREV16(d1p, d1c) + d1c);
      d2 = d1p - k.step[3] * (s2p + WSQ_NEXT16(s2p, s2c));
    }
    const int u = t - 2 * W;
    if (u >= 0) {
      if (2 * (u + W) <= len) {
        o.store(u, s2p, d2);
      } else {
        interleaved_out{tail}.store(0, s2p, d2);
        o.store_last(u, tail, len - 2 * u);
      }
    }
    s1p = s1n;
    d1p = d1c;
    s2p = s2c;
    hp = hc;
  }
}

// The analysis, the same steps undone in reverse order: given the rows of even items s0 =
// S0[i + 2] and odd items d0 = D0[i + 1], and the carried rows d1 = D1[i], s1 = S1[i],
// d2 = D2[i - 1], writes the low-pass row lo_scale S2[i] and the high-pass row hi_scale D2[i].
#define WSQ_UNLIFT_STEPS(D1O, S1O, D2O, S0A, S0B, D0A, D1N, S1N, D2N, LOW, HIGH) \
  const auto D1N = (D0A) + k.step[3] * ((S0A) + (S0B));                        \
  const auto S1N = (S0A) + k.step[2] * ((D1O) + D1N);                          \
  const auto D2N = (D1O) + k.step[1] * ((S1O) + S1N);                          \
  const auto LOW = k.lo_scale * ((S1O) + k.step[0] * ((D2O) + D2N));           \
  const auto HIGH = k.hi_scale * D2N;
template <typename V>
inline __attribute__((always_inline)) void unlift_pair_body(float* __restrict low, float* __restrict high,
                                                            const float* s0a, const float* s0b, const float* d0a,
                                                            float* __restrict d1, float* __restrict s1,
                                                            float* __restrict d2, const lifting_97& k, int n) {
  constexpr int W = static_cast<int>(sizeof(V) / sizeof(float));
  typedef typename any_address<W>::type VA;
  int x = 0;
  for (; x + W <= n; x += W) {
    const V d1o = WSQ_LOAD(V, d1 + x), s1o = WSQ_LOAD(V, s1 + x), d2o = WSQ_LOAD(V, d2 + x);
    WSQ_UNLIFT_STEPS(d1o, s1o, d2o, WSQ_LOAD(V, s0a + x), WSQ_LOAD(V, s0b + x), WSQ_LOAD(V, d0a + x), d1n, s1n, d2n,
                     lo, hi)
    *reinterpret_cast<VA*>(low + x) = lo;
    *reinterpret_cast<VA*>(high + x) = hi;
    *reinterpret_cast<VA*>(d1 + x) = d1n;
    *reinterpret_cast<VA*>(s1 + x) = s1n;
    *reinterpret_cast<VA*>(d2 + x) = d2n;
  }
  for (; x < n; ++x) {
    const float d1o = d1[x], s1o = s1[x], d2o = d2[x];
    WSQ_UNLIFT_STEPS(d1o, s1o, d2o, s0a[x], s0b[x], d0a[x], d1n, s1n, d2n, lo, hi)
    low[x] = lo;
    high[x] = hi;
    d1[x] = d1n;
    s1[x] = s1n;
    d2[x] = d2n;
  }
}
// One line from its even items s0 and odd items d0 (readable at indices -2 .. count + 1):
// low-pass values to low, high-pass ones to high; t has room for 3 (nl + 4) floats.
inline __attribute__((always_inline)) void unlift_line_body(float* __restrict low, float* __restrict high,
                                                            const float* s0, const float* d0, int nl, int nh,
                                                            float* __restrict t, const lifting_97& k) {
  const int m = nl + 4;
  float* const d1 = t + 2;          // D1[-2 .. nl]
  float* const s1 = t + m + 2;      // S1[-1 .. nl]
  float* const d2 = t + 2 * m + 2;  // D2[-1 .. nl - 1]
  for (int i = -2; i <= nl; ++i) d1[i] = d0[i] + k.step[3] * (s0[i] + s0[i + 1]);
  for (int i = -1; i <= nl; ++i) s1[i] = s0[i] + k.step[2] * (d1[i - 1] + d1[i]);
  for (int i = -1; i < nl; ++i) d2[i] = d1[i] + k.step[1] * (s1[i] + s1[i + 1]);
  for (int i = 0; i < nl; ++i) low[i] = k.lo_scale * (s1[i] + k.step[0] * (d2[i - 1] + d2[i]));
  for (int i = 0; i < nh; ++i) high[i] = k.hi_scale * d2[i];
}

// ---- The hot loops of a build ------------------------------------------------------------------
// Each loop once, over the build (see wsq_builds.h); kernels_for gives one build's table, read
// once per transform call.
struct fir_loop {
  template <class B>
  static WSQ_INLINE void run(float* o, const float* const* x, const float* c, int taps, int n) {
    fir_body<B::fir_blocks>(o, x, c, taps, n);
  }
};
// Pairs 0 .. n - 1: even output i to even[i], odd output i to odd[i].
struct pair_split_loop {
  template <class B>
  static WSQ_INLINE void run(float* even, float* odd, const float* const* x, const pair_taps& p, int n) {
    pair_run<B::pair_blocks, split_out, typename B::V>(x, p, n, split_out{even, odd});
  }
};
// Pairs 0 .. n - 1 into line[0 .. 2n).
struct pair_interleaved_loop {
  template <class B>
  static WSQ_INLINE void run(float* line, const float* const* x, const pair_taps& p, int n) {
    pair_run<B::pair_blocks, interleaved_out, typename B::V>(x, p, n, interleaved_out{line});
  }
};
struct lift_pair_loop {
  template <class B>
  static WSQ_INLINE void run(const lift_rows& r, float* s1, float* d1, float* s2, const lifting_97& k, int n) {
    lift_pair_body<typename B::V>(r, s1, d1, s2, k, n);
  }
};
struct lift_line_loop {
  template <class B>
  static WSQ_INLINE void run(float* o, const float* lo, const float* hi, int nl, int nh, float* t,
                             const lifting_97& k) {
    lift_line_body<typename B::V>(float_line_out{o}, lo, hi, nl, nh, t, k);
  }
};
// The same with the outputs stored as pixel bytes (as float_to_byte gives them), by way of
// floats in `line` while they are in the first-level cache.
struct lift_line_bytes_loop {
  template <class B>
  static WSQ_INLINE void run(uint8_t* o, float* line, const float* lo, const float* hi, int nl, int nh, float* t,
                             const lifting_97& k, float m_shift, float r_scale) {
    lift_line_body<typename B::V>(float_line_out{line}, lo, hi, nl, nh, t, k);
    by_steps<typename B::bytes, base_build::bytes>(o, line, nl + nh, float_pixel, m_shift, r_scale);
  }
};
struct unlift_pair_loop {
  template <class B>
  static WSQ_INLINE void run(float* low, float* high, const float* s0a, const float* s0b, const float* d0a,
                             float* d1, float* s1, float* d2, const lifting_97& k, int n) {
    unlift_pair_body<typename B::V>(low, high, s0a, s0b, d0a, d1, s1, d2, k, n);
  }
};
struct unlift_line_loop {
  template <class B>
  static WSQ_INLINE void run(float* low, float* high, const float* s0, const float* d0, int nl, int nh, float* t,
                             const lifting_97& k) {
    unlift_line_body(low, high, s0, d0, nl, nh, t, k);
  }
};
// Pixels as bytes, as float_to_byte gives them.
struct bytes_loop {
  template <class B>
  static WSQ_INLINE void run(uint8_t* o, const float* v, int n, float m_shift, float r_scale) {
    by_steps<typename B::bytes, base_build::bytes>(o, v, n, float_pixel, m_shift, r_scale);
  }
};

struct kernels {
  void (*fir)(float*, const float* const*, const float*, int, int);
  void (*pair_split)(float*, float*, const float* const*, const pair_taps&, int);
  void (*pair_interleaved)(float*, const float* const*, const pair_taps&, int);
  void (*lift_pair)(const lift_rows&, float*, float*, float*, const lifting_97&, int);
  void (*lift_line)(float*, const float*, const float*, int, int, float*, const lifting_97&);
  void (*lift_line_bytes)(uint8_t*, float*, const float*, const float*, int, int, float*, const lifting_97&, float,
                          float);
  void (*unlift_pair)(float*, float*, const float*, const float*, const float*, float*, float*, float*,
                      const lifting_97&, int);
  void (*unlift_line)(float*, float*, const float*, const float*, int, int, float*, const lifting_97&);
  void (*floats_to_bytes)(uint8_t*, const float*, int, float, float);
};
template <class B>
constexpr kernels kernels_of{
    B::eight_lane::template run<fir_loop>,
    B::template run<pair_split_loop>,
    B::template run<pair_interleaved_loop>,
    B::template run<lift_pair_loop>,
    B::template run<lift_line_loop>,
    B::template run<lift_line_bytes_loop>,
    B::template run<unlift_pair_loop>,
    B::template run<unlift_line_loop>,
    B::template run<bytes_loop>,
};
const kernels& kernels_for(wsq_build b) {
  return with_build(b, [](auto build) -> const kernels& { return kernels_of<decltype(build)>; });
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
tap_list taps_of(const float* f, int size) {
  tap_list t;
  const int c = size / 2;
  for (int i = 0; i < size; ++i)
    if (f[i] != 0.0f) t.push_back({i - c, f[i]});
  return t;
}
tap_list taps_by_parity(const float* same, int same_size, const float* other, int other_size, int parity) {
  tap_list t;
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

// One direction of one transform over lines of len values: the taps of even and odd outputs
// (output j sums c * in[inpos(j + d)], inpos -1 meaning zero), where the even and odd input
// positions sit in a line, and where outputs go.
struct line_plan {
  int len = 0;
  tap_list taps[2];
  int reach = 0;
  std::vector<int> inpos;  // for p = -reach .. len + reach - 1
  // Input positions 2q + k for q in 0 .. count[k) are item first[k] + q * step[k] of the line.
  int first[2] = {0, 0}, step[2] = {1, 1}, count[2] = {0, 0};
  // Outputs: even j to out_first[0] + j / 2, odd to out_first[1] + j / 2; or item j in place.
  bool interleaved_out = false;
  int out_first[2] = {0, 0};

  int in(int p) const { return inpos[static_cast<size_t>(p + reach)]; }
  int out(int j) const { return interleaved_out ? j : out_first[j & 1] + j / 2; }
};

line_plan analysis_plan(int len, const float* hifilt, int hisize, const float* lofilt, int losize, bool inverted) {
  line_plan p;
  p.len = len;
  p.taps[0] = taps_of(lofilt, losize);  // low-pass values from even positions
  p.taps[1] = taps_of(hifilt, hisize);  // high-pass values from odd positions
  const int nl = (len + 1) / 2, nh = len / 2;
  p.first[1] = 1;
  p.step[0] = p.step[1] = 2;
  p.count[0] = nl;
  p.count[1] = nh;
  p.out_first[0] = inverted ? nh : 0;
  p.out_first[1] = inverted ? 0 : nl;
  for (const auto& t : p.taps) for (const auto& k : t) p.reach = std::max(p.reach, std::abs(k.d));
  for (int q = -p.reach; q < len + p.reach; ++q) p.inpos.push_back(reflect(q, len, false));
  return p;
}

line_plan synthesis_plan(int len, const float* hifilt, int hisize, const float* lofilt, int losize, bool inverted) {
  line_plan p;
  p.len = len;
  // Output j sums the upsampled low-pass values (even positions) filtered by lofilt and the
  // high-pass values (odd positions) filtered by hifilt: the tap at offset d reads position
  // j + d, so its filter follows the parity of j + d.
  p.taps[0] = taps_by_parity(lofilt, losize, hifilt, hisize, 0);
  p.taps[1] = taps_by_parity(lofilt, losize, hifilt, hisize, 1);
  const int nl = (len + 1) / 2, nh = len / 2;
  const int low0 = inverted ? nh : 0, high0 = inverted ? 0 : nl;
  p.first[0] = low0;
  p.first[1] = high0;
  p.count[0] = nl;
  p.count[1] = nh;
  p.interleaved_out = true;
  for (const auto& t : p.taps) for (const auto& k : t) p.reach = std::max(p.reach, std::abs(k.d));
  for (int q = -p.reach; q < len + p.reach; ++q) {
    const int r = reflect(q, len, true);
    p.inpos.push_back(r < 0 ? -1 : ((r & 1) ? high0 + r / 2 : low0 + r / 2));
  }
  return p;
}

// The inputs of a synthesis pair (outputs 2i and 2i + 1) by position relative to 2i.
pair_taps pair_taps_of(const line_plan& p) {
  pair_taps t;
  int lo = 0, hi = -1;
  for (int k = 0; k < 2; ++k)
    for (const auto& tap : p.taps[k]) {
      const int q = tap.d + k;
      if (hi < lo) lo = hi = q;
      lo = std::min(lo, q);
      hi = std::max(hi, q);
    }
  if (hi < lo) return t;
  t.first = lo;
  t.n = hi - lo + 1;
  for (int k = 0; k < 2; ++k) {
    bool first = true;  // taps come by increasing offset, the order of the sum
    for (const auto& tap : p.taps[k]) {
      const int at = tap.d + k - lo;
      (k == 0 ? t.ce : t.co)[at] = tap.c;
      t.use[at] |= k == 0 ? (first ? pair_taps::kEvenFirst : pair_taps::kEven)
                          : (first ? pair_taps::kOddFirst : pair_taps::kOdd);
      first = false;
    }
  }
  t.standard_97 = is_97_pattern(t);
  return t;
}

// Rows, polyphase: the padded line is split into its even and odd positions; every tap then
// reads a shifted copy of one of those contiguous arrays, for the even or the odd outputs.
class row_filter {
 public:
  // With lift, lines of two or more values take the lifting steps instead of the sums.
  row_filter(const line_plan& p, const kernels& kern, const lifting_97* lift = nullptr) : p_(p), kern_(kern) {
    if (p.interleaved_out) pairs_ = pair_taps_of(p);
    const int m = p.reach;
    pad_ = m / 2 + 1;
    if (lift && p.len >= 2 && pad_ >= 3) {
      lift_ = lift;
      pad_ = kLiftLinePad;
      lift_area_.assign(std::max<size_t>(3 * static_cast<size_t>(p.count[0] + 4), 2 * kMostLanes), 0.0f);
    }
    span_ = (p.len + 1) / 2 + 2 * pad_;
    split_.assign(2 * static_cast<size_t>(span_), 0.0f);
    acc_.assign(2 * static_cast<size_t>(span_), 0.0f);
    for (int k = 0; k < 2; ++k) {
      part_[k] = split_.data() + static_cast<size_t>(k) * span_ + pad_;
      out_[k] = acc_.data() + static_cast<size_t>(k) * span_;
      // Beyond the line the positions the filters reach come from the symmetric extension (or
      // are zero); the lifting steps' wider pad stays zero.
      const int reach = m / 2 + 1;
      const int upto = lift_ ? p.count[k] + reach : span_ - pad_;
      for (int q = -std::min(reach, pad_); q < upto; ++q) {
        if (q >= 0 && q < p.count[k]) continue;
        const int pos = 2 * q + k;
        border_[k].push_back({q, pos >= -m && pos < p.len + m ? p.in(pos) : -1});
      }
      for (const auto& t : p.taps[k]) {
        const int pos = k + t.d;  // relative to the output pair 2i
        const int odd = pos & 1;
        src_[k][taps_[k]] = odd;
        off_[k][taps_[k]] = (pos - odd) / 2;
        c_[k][taps_[k]] = t.c;
        ++taps_[k];
      }
    }
  }
  // Filters the line at s; its even outputs are left in out(0), the odd ones in out(1).
  void run(const float* s) {
    split(s);
    if (lift_) {
      kern_.unlift_line(out_[0], out_[1], part_[0], part_[1], p_.count[0], p_.count[1], lift_area_.data(), *lift_);
      return;
    }
    for (int k = 0; k < 2; ++k) {
      const int n = p_.count[k];
      if (taps_[k] == 0) {
        std::fill(out_[k], out_[k] + n, 0.0f);
        continue;
      }
      const float* x[kMaxTaps];
      for (int t = 0; t < taps_[k]; ++t) x[t] = part_[src_[k][t]] + off_[k][t];
      kern_.fir(out_[k], x, c_[k], taps_[k], n);
    }
  }
  const float* out(int k) const { return out_[k]; }

  // Synthesis only: filters the line at s into o, outputs in order (o may be s).
  void run_interleaved(const float* s, float* o) {
    split(s);
    if (lift_) {
      kern_.lift_line(o, part_[0], part_[1], p_.count[0], p_.count[1], lift_area_.data(), *lift_);
      return;
    }
    const float* x[kMaxPairInputs];
    for (int k = 0; k < pairs_.n; ++k) {
      const int q = pairs_.first + k;
      const int odd = q & 1;
      x[k] = part_[odd] + (q - odd) / 2;
    }
    const int n0 = p_.count[0], n1 = p_.count[1];
    kern_.pair_interleaved(o, x, pairs_, n1);
    if (n0 > n1) {  // a last even output without its odd one
      float a = 0.0f;
      for (int t = 0; t < taps_[0]; ++t) {
        const float v = c_[0][t] * part_[src_[0][t]][off_[0][t] + n1];
        a = t == 0 ? v : a + v;
      }
      o[2 * n1] = a;
    }
  }

 private:
  void split(const float* s) {
    int q = 0;
    if (p_.step[0] == 2 && p_.step[1] == 2 && p_.first[0] == 0 && p_.first[1] == 1) {
      // Even and odd positions of an interleaved line, eight of each at a time.
      for (; q + 8 <= p_.count[1]; q += 8) {
        const v8sf a = WSQ_V8(s + 2 * q), b = WSQ_V8(s + 2 * q + 8);
        WSQ_V8_STORE(part_[0] + q, __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14));
        WSQ_V8_STORE(part_[1] + q, __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15));
      }
    }
    for (int k = 0; k < 2; ++k) {
      float* part = part_[k];
      const float* from = s + p_.first[k];
      if (p_.step[k] == 1) {
        std::memcpy(part, from, sizeof(float) * static_cast<size_t>(p_.count[k]));
      } else {
        for (int i = q; i < p_.count[k]; ++i) part[i] = from[2 * i];
      }
      for (const auto& b : border_[k]) part[b.q] = b.item < 0 ? 0.0f : s[b.item];
    }
  }

  struct border_item {
    int q;
    int item;
  };
  const line_plan& p_;
  const kernels& kern_;
  const lifting_97* lift_ = nullptr;
  std::vector<float> lift_area_;
  int pad_ = 0, span_ = 0;
  std::vector<float> split_, acc_;
  float* part_[2] = {nullptr, nullptr};
  float* out_[2] = {nullptr, nullptr};
  std::vector<border_item> border_[2];
  int taps_[2] = {0, 0};
  int src_[2][kMaxTaps] = {};
  int off_[2][kMaxTaps] = {};
  float c_[2][kMaxTaps] = {};
  pair_taps pairs_;
};

// Columns: output item j of every column at once, as one row of n values, from the input rows
// row(k) (k an item index; item -1 gives zeros).
template <typename Row>
void column_output(const kernels& kern, float* o, const line_plan& p, int j, int n, Row row) {
  const tap_list& taps = p.taps[j & 1];
  if (taps.empty()) {
    std::fill(o, o + n, 0.0f);
    return;
  }
  const float* x[kMaxTaps];
  float c[kMaxTaps];
  int k = 0;
  for (const auto& t : taps) {
    x[k] = row(p.in(j + t.d));
    c[k++] = t.c;
  }
  kern.fir(o, x, c, k, n);
}

// Synthesis columns: every output row j < len of n values into out_row(j), from the input rows
// row(k) as column_output reads them, two rows at a time.
template <typename Row, typename OutRow>
void synthesis_columns(const kernels& kern, const line_plan& p, const pair_taps& pairs, int n, Row row,
                       OutRow out_row) {
  const int len = p.len;
  const float* x[kMaxPairInputs];
  for (int i = 0; 2 * i + 1 < len; ++i) {
    for (int k = 0; k < pairs.n; ++k) x[k] = row(p.in(2 * i + pairs.first + k));
    kern.pair_split(out_row(2 * i), out_row(2 * i + 1), x, pairs, n);
  }
  if (len & 1) column_output(kern, out_row(len - 1), p, len - 1, n, row);
}

// A run of columns of a lifting column pass: input columns in_x .. in_x + n - 1 give output
// columns out_x on. Where all of its input is zero the outputs are zeros, without the steps;
// where only its high rows are, the steps that add them are left out.
struct column_run {
  int in_x = 0, out_x = 0, n = 0;
  bool all_zero = false, high_zero = false;
};

// Synthesis columns in lifting form: output rows 2i and 2i + 1 of the runs' columns into
// out_row(2i) and out_row(2i + 1), then done(2i, 2), kLiftPairs pairs at a time where they are
// there (out_row must give distinct rows for those); a last even row alone is followed by
// done(len - 1, 1). The steps start three pairs early, on the symmetric extension, and those
// outputs are dropped. n is the width of the input rows, out_n that of the output rows.
template <typename Row, typename OutRow, typename Done>
void lifting_columns(const kernels& kern, const line_plan& p, const lifting_97& k, int n, int out_n,
                     std::span<const column_run> runs, Row row, OutRow out_row, Done done) {
  const int nh = p.count[1];
  std::vector<float> state(3 * static_cast<size_t>(n) + 2 * static_cast<size_t>(out_n), 0.0f);
  float* const s1 = state.data();
  float* const d1 = s1 + n;
  float* const s2 = d1 + n;
  float* const drop = s2 + n;
  const auto zeros = [](float* o, int count) { std::fill(o, o + count, 0.0f); };
  for (int i = -3; i < nh;) {
    lift_rows r;
    r.pairs = i >= 0 && i + kLiftPairs <= nh ? kLiftPairs : 1;
    for (const column_run& c : runs) {
      for (int q = 0; q < r.pairs; ++q) {
        r.l[q] = row(p.in(2 * (i + q) + 4)) + c.in_x;
        r.h[q] = row(p.in(2 * (i + q) + 3)) + c.in_x;
        r.even[q] = (i < 0 ? drop : out_row(2 * (i + q))) + c.out_x;
        r.odd[q] = (i < 0 ? drop + out_n : out_row(2 * (i + q) + 1)) + c.out_x;
        if (c.all_zero && i >= 0) {
          zeros(r.even[q], c.n);
          zeros(r.odd[q], c.n);
        }
      }
      r.h[r.pairs] = row(p.in(2 * (i + r.pairs) + 3)) + c.in_x;
      r.zero_high = c.high_zero;
      if (!c.all_zero) kern.lift_pair(r, s1 + c.in_x, d1 + c.in_x, s2 + c.in_x, k, c.n);
    }
    for (int q = 0; q < r.pairs && i >= 0; ++q) done(2 * (i + q), 2);
    i += r.pairs;
  }
  if (p.count[0] > nh) {
    for (const column_run& c : runs) {
      float* o = out_row(2 * nh) + c.out_x;
      if (c.all_zero) zeros(o, c.n);
      else std::memcpy(o, s2 + c.in_x, sizeof(float) * static_cast<size_t>(c.n));
    }
    done(2 * nh, 1);
  }
}

// Marks the runs of a lifting column pass over a node whose input is all zero or whose high
// rows are: those that meet no subband but the ones `zero` marks (bit s: subband s is all zero).
void mark_zero_runs(std::span<column_run> runs, const wavelet_node& node, const line_plan& cols,
                    const quant_tree& q_tree, uint64_t zero) {
  const auto zero_region = [&](int x, int y, int w, int h) {
    for (int s = 0; s < Q_TREELEN; ++s) {
      if ((zero >> s) & 1) continue;
      const quant_node& q = q_tree[static_cast<size_t>(s)];
      if (q.x < x + w && x < q.x + q.lx && q.y < y + h && y < q.y + q.ly) return false;
    }
    return true;
  };
  for (column_run& c : runs) {
    c.high_zero = zero != 0 && zero_region(node.x + c.in_x, node.y + cols.first[1], c.n, cols.count[1]);
    c.all_zero = c.high_zero && zero_region(node.x + c.in_x, node.y + cols.first[0], c.n, cols.count[0]);
  }
}

// The items of a line that the symmetric extension puts at places q of half k (0 low, 1 high)
// within reach of either end of the half: fn(k, q, item), item -1 where it lies beyond the
// plan's reach (read as zero).
template <typename Fn>
void for_each_extension_item(const line_plan& p, int reach, Fn fn) {
  for (int k = 0; k < 2; ++k)
    for (int q = -reach; q < p.count[k] + reach; ++q) {
      if (q >= 0 && q < p.count[k]) continue;
      const int pos = 2 * q + k;
      fn(k, q, pos >= -p.reach && pos < p.len + p.reach ? p.in(pos) : -1);
    }
}

// The lifting row pass read where the column pass left its rows, without copying them: each
// row holds the low half at lo_at and the high half at hi_at, with kLiftLinePad readable items
// around each half: the three nearest are the symmetric extension, written for each row; the
// others are read only for outputs that are dropped, so they need no more than readable values
// (finite ones keep the arithmetic off its slow paths).
class lifted_rows {
 public:
  explicit lifted_rows(const line_plan& p) : nl_(p.count[0]), nh_(p.count[1]) {
    lo_at_ = kLiftLinePad;
    hi_at_ = lo_at_ + nl_ + kLiftLinePad;
    stride_ = (hi_at_ + nh_ + kLiftLinePad + 15) / 16 * 16;
    const int low0 = p.first[0], high0 = p.first[1];
    const auto place = [&](int item) {
      if (item < 0) return -1;
      return item >= low0 && item < low0 + nl_ ? lo_at_ + item - low0 : hi_at_ + item - high0;
    };
    int borders = 0;
    for_each_extension_item(p, 3, [&](int k, int q, int item) {
      borders_[static_cast<size_t>(borders++)] = {(k == 0 ? lo_at_ : hi_at_) + q, place(item)};
    });
    runs_[0] = {low0, lo_at_, nl_};
    runs_[1] = {high0, hi_at_, nh_};
  }
  // Width of a row with its room around the halves.
  static size_t stride_for(int len) {
    return static_cast<size_t>((len + 3 * kLiftLinePad + 15) / 16 * 16);
  }
  int stride() const { return stride_; }
  // The column runs that put an input row's halves in their places.
  column_run* runs() { return runs_; }
  // Readies a row the column pass has filled.
  void prepare(float* row) const {
    // Every row of every pass: a fixed count, unrolled.
#pragma GCC unroll 12
    for (const auto& b : borders_) row[b.at] = b.from < 0 ? 0.0f : row[b.from];
  }
  const float* lo(const float* row) const { return row + lo_at_; }
  const float* hi(const float* row) const { return row + hi_at_; }
  int nl() const { return nl_; }
  int nh() const { return nh_; }
  float* tail() { return tail_; }

 private:
  struct border {
    int at, from;
  };
  int nl_, nh_, lo_at_ = 0, hi_at_ = 0, stride_ = 0;
  std::array<border, 4 * 3> borders_;  // reach items before and after each half
  column_run runs_[2];
  alignas(64) float tail_[2 * kMostLanes] = {};
};

// The lifting form when it gives the stream's synthesis filters (to float precision): the
// scalings are fitted on an impulse in each half, then every output of both is compared.
std::optional<lifting_97> synthesis_lifting_of(const kernels& kern, const float* hifilt, int hisize,
                                               const float* lofilt, int losize) {
  constexpr int len = 32;
  const line_plan plan = synthesis_plan(len, hifilt, hisize, lofilt, losize, false);
  if (plan.reach != 4) return std::nullopt;
  lifting_97 k;
  row_filter sums(plan, kern), steps(plan, kern, &k);
  float* const scale[2] = {&k.lo_scale, &k.hi_scale};
  for (int half = 0; half < 2; ++half) {
    std::vector<float> line(len, 0.0f), want(len), got(len);
    line[static_cast<size_t>(half * len / 2 + 8)] = 1.0f;  // item 8 of the half: position 16 + half
    sums.run_interleaved(line.data(), want.data());
    steps.run_interleaved(line.data(), got.data());
    const float centre = got[static_cast<size_t>(16 + half)];
    if (!(std::fabs(centre) > 1e-3f)) return std::nullopt;
    *scale[half] = want[static_cast<size_t>(16 + half)] / centre;
    float most = 0.0f, worst = 0.0f;
    for (int j = 0; j < len; ++j) {
      most = std::max(most, std::fabs(want[static_cast<size_t>(j)]));
      worst = std::max(worst, std::fabs(want[static_cast<size_t>(j)] - *scale[half] * got[static_cast<size_t>(j)]));
    }
    if (!(worst <= 1e-5f * most)) return std::nullopt;
  }
  return k;
}

// The same for the analysis: the lifting steps where they give the filters' outputs, with the
// scalings fitted on an impulse at an even and at an odd position.
std::optional<lifting_97> analysis_lifting_of(const kernels& kern, const float* hifilt, int hisize,
                                              const float* lofilt, int losize) {
  constexpr int len = 32;
  const line_plan plan = analysis_plan(len, hifilt, hisize, lofilt, losize, false);
  if (plan.reach != 4) return std::nullopt;
  lifting_97 k;
  row_filter sums(plan, kern), steps(plan, kern, &k);
  std::vector<float> want[2][2], got[2][2];  // [impulse at 16 + odd][low, high]
  for (int odd = 0; odd < 2; ++odd) {
    std::vector<float> line(len, 0.0f);
    line[static_cast<size_t>(16 + odd)] = 1.0f;
    sums.run(line.data());
    for (int h = 0; h < 2; ++h) want[odd][h].assign(sums.out(h), sums.out(h) + len / 2);
    steps.run(line.data());
    for (int h = 0; h < 2; ++h) got[odd][h].assign(steps.out(h), steps.out(h) + len / 2);
  }
  // Both impulses stand at item 8 of their own half.
  for (int h = 0; h < 2; ++h) {
    const float centre = got[h][h][8];
    if (!(std::fabs(centre) > 1e-3f)) return std::nullopt;
    (h == 0 ? k.lo_scale : k.hi_scale) = want[h][h][8] / centre;
  }
  for (int odd = 0; odd < 2; ++odd)
    for (int h = 0; h < 2; ++h) {
      const float scale = h == 0 ? k.lo_scale : k.hi_scale;
      float most = 0.0f, worst = 0.0f;
      for (size_t j = 0; j < len / 2; ++j) {
        most = std::max(most, std::fabs(want[odd][h][j]));
        worst = std::max(worst, std::fabs(want[odd][h][j] - scale * got[odd][h][j]));
      }
      if (!(worst <= 1e-5f * most)) return std::nullopt;
    }
  return k;
}

// The lifting check of the last filters a thread used, analysis and synthesis apart: streams
// nearly always carry the standard's filters, so the check runs once, not on every call.
class lifting_memo {
 public:
  template <class Check>
  std::optional<lifting_97> get(const float* hifilt, int hisize, const float* lofilt, int losize, Check check) {
    if (!fits(hisize) || !fits(losize)) return check();
    const size_t hi_bytes = sizeof(float) * static_cast<size_t>(hisize);
    const size_t lo_bytes = sizeof(float) * static_cast<size_t>(losize);
    // Bit for bit: the check's answer depends on nothing else.
    if (known_ && hisize == hisize_ && losize == losize_ && std::memcmp(hi_, hifilt, hi_bytes) == 0 &&
        std::memcmp(lo_, lofilt, lo_bytes) == 0)
      return lift_;
    lift_ = check();
    known_ = true;
    hisize_ = hisize;
    losize_ = losize;
    std::memcpy(hi_, hifilt, hi_bytes);
    std::memcpy(lo_, lofilt, lo_bytes);
    return lift_;
  }

 private:
  static bool fits(int size) { return size >= 0 && size <= WSQ_MAX_FILTER_LEN; }
  bool known_ = false;
  int hisize_ = 0, losize_ = 0;
  float hi_[WSQ_MAX_FILTER_LEN] = {}, lo_[WSQ_MAX_FILTER_LEN] = {};
  std::optional<lifting_97> lift_;
};
thread_local lifting_memo t_analysis_lifting, t_synthesis_lifting;

std::optional<lifting_97> lifting_of(const kernels& kern, const wsq_transform_table& dtt) {
  const float* hi = dtt.hifilt.data();
  const float* lo = dtt.lofilt.data();
  return t_synthesis_lifting.get(hi, dtt.hisize, lo, dtt.losize,
                                 [&] { return synthesis_lifting_of(kern, hi, dtt.hisize, lo, dtt.losize); });
}

// Rows of `lines` lines, line l read from src + l * src_step and written to dst + l * dst_step
// (the same place works: the filter keeps its own copy of the line).
// The same with line l read from source(l).
template <typename Source>
void rows_from(const kernels& kern, float* dst, ptrdiff_t dst_step, Source source, int lines, const line_plan& p,
               const lifting_97* lift) {
  row_filter f(p, kern, lift);
  const int n0 = p.count[0], n1 = p.count[1];
  for (int l = 0; l < lines; ++l) {
    float* o = dst + l * dst_step;
    if (p.interleaved_out) {
      f.run_interleaved(source(l), o);
      continue;
    }
    f.run(source(l));
    const float *e = f.out(0), *d = f.out(1);
    if (p.interleaved_out) {
      for (int i = 0; i < n1; ++i) {
        o[2 * i] = e[i];
        o[2 * i + 1] = d[i];
      }
      if (n0 > n1) o[2 * n1] = e[n1];
    } else {
      std::memcpy(o + p.out_first[0], e, sizeof(float) * static_cast<size_t>(n0));
      std::memcpy(o + p.out_first[1], d, sizeof(float) * static_cast<size_t>(n1));
    }
  }
}
void rows_between(const kernels& kern, float* dst, ptrdiff_t dst_step, const float* src, ptrdiff_t src_step,
                  int lines, const line_plan& p, const lifting_97* lift = nullptr) {
  rows_from(kern, dst, dst_step, [&](int l) { return src + l * src_step; }, lines, p, lift);
}

void rows_in_place(const kernels& kern, float* image, int lines, ptrdiff_t line_step, const line_plan& p,
                   const lifting_97* lift = nullptr) {
  rows_between(kern, image, line_step, image, line_step, lines, p, lift);
}

// Columns of `lines` columns side by side (rows item_step apart), in place: the columns pass
// through a strip buffer 128 columns wide so that the inner loop walks whole rows.
// With lift (analysis only), columns of two or more values take the lifting steps, which start
// three pairs early on the symmetric extension; those outputs are dropped.
void columns_in_place(const kernels& kern, float* image, int lines, ptrdiff_t item_step, const line_plan& p,
                      const lifting_97* lift = nullptr) {
  constexpr int strip = 128;
  const int len = p.len;
  std::vector<float> buf(static_cast<size_t>(len) * strip);
  const std::vector<float> zero(strip, 0.0f);
  std::vector<float> state(5 * strip);
  for (int l0 = 0; l0 < lines; l0 += strip) {
    const int n = std::min(strip, lines - l0);
    for (int k = 0; k < len; ++k)
      std::memcpy(buf.data() + static_cast<size_t>(k) * strip, image + k * item_step + l0,
                  sizeof(float) * static_cast<size_t>(n));
    const auto row = [&](int k) { return k < 0 ? zero.data() : buf.data() + static_cast<size_t>(k) * strip; };
    if (!lift || len < 2) {
      for (int j = 0; j < len; ++j) column_output(kern, image + p.out(j) * item_step + l0, p, j, n, row);
      continue;
    }
    std::fill(state.begin(), state.end(), 0.0f);
    float* const d1 = state.data();
    float* const s1 = d1 + strip;
    float* const d2 = s1 + strip;
    float* const drop = d2 + strip;
    for (int i = -3; i < p.count[0]; ++i) {
      float* const lo = i < 0 ? drop : image + (p.out_first[0] + i) * item_step + l0;
      float* const hi = i < 0 || i >= p.count[1] ? drop + strip : image + (p.out_first[1] + i) * item_step + l0;
      kern.unlift_pair(lo, hi, row(p.in(2 * i + 2)), row(p.in(2 * i + 4)), row(p.in(2 * i + 3)), d1, s1, d2, *lift, n);
    }
  }
}

// The analysis row pass in lifting form, as row_filter takes it for lines of two or more values:
// the line's even and odd items with the symmetric extension around them, from floats or from
// pixels through their value table, then the lifting steps straight into the row's place.
class lifted_analysis_row {
 public:
  lifted_analysis_row(const line_plan& p, const kernels& kern, const lifting_97& lift)
      : p_(p), kern_(kern), lift_(lift) {
    for (int k = 0; k < 2; ++k) part_[k].assign(static_cast<size_t>(p.count[k] + 2 * kPad), 0.0f);
    for_each_extension_item(p, kReach, [&](int k, int q, int item) { border_[k].push_back({q, item}); });
    area_.assign(3 * static_cast<size_t>(p.count[0] + 4), 0.0f);
  }
  // The row of floats s into out, laid out as the plan stores it.
  void run(const float* s, float* out) {
    float* const e = part(0);
    float* const o = part(1);
    const int nh = p_.count[1];
    int q = 0;
#if defined(__SSE2__)
    for (; q + 4 <= nh; q += 4) {
      const __m128 a = _mm_loadu_ps(s + 2 * q), b = _mm_loadu_ps(s + 2 * q + 4);
      _mm_storeu_ps(e + q, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
      _mm_storeu_ps(o + q, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
#endif
    for (; q < nh; ++q) {
      e[q] = s[2 * q];
      o[q] = s[2 * q + 1];
    }
    if (p_.count[0] > nh) e[nh] = s[2 * nh];
    finish([&](int item) { return s[item]; }, out);
  }
  // The same for a row of pixels, byte b standing for of_value[b].
  void run(const uint8_t* px, const float* of_value, float* out) {
    float* const e = part(0);
    float* const o = part(1);
    const int nh = p_.count[1];
    for (int q = 0; q < nh; ++q) {
      e[q] = of_value[px[2 * q]];
      o[q] = of_value[px[2 * q + 1]];
    }
    if (p_.count[0] > nh) e[nh] = of_value[px[2 * nh]];
    finish([&](int item) { return of_value[px[item]]; }, out);
  }

 private:
  static constexpr int kReach = 3;  // the steps read three items around each half at most
  static constexpr int kPad = 4;
  float* part(int k) { return part_[k].data() + kPad; }
  template <class Item>
  void finish(Item item, float* out) {
    for (int k = 0; k < 2; ++k)
      for (const auto& b : border_[k]) part(k)[b.q] = b.item < 0 ? 0.0f : item(b.item);
    kern_.unlift_line(out + p_.out_first[0], out + p_.out_first[1], part(0), part(1), p_.count[0], p_.count[1],
                      area_.data(), lift_);
  }
  struct border_item {
    int q;
    int item;
  };
  const line_plan& p_;
  const kernels& kern_;
  const lifting_97& lift_;
  std::vector<float> part_[2], area_;
  std::vector<border_item> border_[2];
};

// Rows then lifting columns of a node of two or more rows and columns in one sweep down the
// rows, the same values as rows_from and columns_in_place give: each row is filtered into a
// ring of rows (filter_row(l, row)) just before the column steps first read it, so the rows
// between the passes stay in cache and the node is read once and written once. Output row r
// goes to out + r * step. Where out is the node itself (rows read later would be overwritten),
// far has room for the half stored below the other, which goes there and into place at the end.
template <typename FilterRow>
void rows_then_columns(const kernels& kern, float* out, ptrdiff_t step, int n, FilterRow filter_row,
                       const line_plan& cp, const lifting_97& lift, float* far = nullptr) {
  constexpr int kRing = 8;  // the column steps read three rows at most four back
  std::vector<float> ring(static_cast<size_t>(kRing) * static_cast<size_t>(n));
  std::vector<float> state(5 * static_cast<size_t>(n), 0.0f);
  float* const d1 = state.data();
  float* const s1 = d1 + n;
  float* const d2 = s1 + n;
  float* const drop = d2 + n;
  const auto row = [&](int k) { return ring.data() + static_cast<ptrdiff_t>(k % kRing) * n; };
  int filtered = 0;  // rows in the ring so far
  const int far_half = cp.out_first[1] > 0 ? 1 : 0;
  const auto place = [&](int half, int i) {
    return far && half == far_half ? far + static_cast<ptrdiff_t>(i) * n : out + (cp.out_first[half] + i) * step;
  };
  for (int i = -3; i < cp.count[0]; ++i) {
    const int a = cp.in(2 * i + 2), b = cp.in(2 * i + 4), c = cp.in(2 * i + 3);
    for (const int last = std::max({a, b, c}); filtered <= last; ++filtered) filter_row(filtered, row(filtered));
    float* const lo = i < 0 ? drop : place(0, i);
    float* const hi = i < 0 || i >= cp.count[1] ? drop + n : place(1, i);
    kern.unlift_pair(lo, hi, row(a), row(b), row(c), d1, s1, d2, lift, n);
  }
  if (far)
    for (int i = 0; i < cp.count[far_half]; ++i)
      std::memcpy(out + (cp.out_first[far_half] + i) * step, far + static_cast<ptrdiff_t>(i) * n,
                  sizeof(float) * static_cast<size_t>(n));
}

int check_filters(const wsq_transform_table& dtt) {
  if (!dtt.lo_defined) {
    codec_diag("%s", wsq_msg::no_lopass);
    return -95;
  }
  if (!dtt.hi_defined) {
    codec_diag("%s", wsq_msg::no_hipass);
    return -96;
  }
  const auto usable = [](int size) { return size % 2 == 1 && size <= WSQ_MAX_FILTER_LEN; };
  if (!usable(dtt.losize) || !usable(dtt.hisize) || dtt.lofilt.size() != dtt.losize ||
      dtt.hifilt.size() != dtt.hisize) {
    codec_diag(wsq_msg::filter_unsupported, dtt.losize, dtt.hisize);
    return -98;
  }
  return 0;
}

// Inverse transform of nodes 19 down to `last`, in place: each node's column pass goes from
// the image into a work area, its row pass from there back into the image, so no column is
// copied out and back.
int synthesise_nodes(const kernels& kern, float* img, int width, const wavelet_tree& w_tree,
                     const wsq_transform_table& dtt, int last, const lifting_97* lift, uint64_t zero_subbands) {
  quant_tree q_tree;
  build_quant_tree(q_tree, w_tree);
  size_t most = 0, widest = 0;
  for (int n = last; n < W_TREELEN; ++n) {
    const size_t dx = static_cast<size_t>(w_tree[n].dx), dy = static_cast<size_t>(w_tree[n].dy);
    most = std::max(most, dy * (lift ? lifted_rows::stride_for(w_tree[n].dx) : dx));
    widest = std::max(widest, dx);
  }
  work_image work = take_work_image(most);
  if (!work) {
    codec_diag("%s", wsq_msg::work_area_alloc);
    return -97;
  }
  // Rows laid out for the lifted row pass read the room around their halves, where any finite
  // values do (see lifted_rows): new storage is zeroed once, kept storage holds earlier floats.
  if (lift && work.fresh()) std::fill(work.get(), work.get() + most, 0.0f);
  const std::vector<float> zero(widest, 0.0f);
  for (int n = W_TREELEN - 1; n >= last; --n) {
    const wavelet_node& node = w_tree[n];
    float* base = img + static_cast<ptrdiff_t>(node.y) * width + node.x;
    float* area = work.get();
    const line_plan cols =
        synthesis_plan(node.dy, dtt.hifilt.data(), dtt.hisize, dtt.lofilt.data(), dtt.losize, node.ic != 0);
    const line_plan rows =
        synthesis_plan(node.dx, dtt.hifilt.data(), dtt.hisize, dtt.lofilt.data(), dtt.losize, node.ir != 0);
    const auto row = [&](int k) { return k < 0 ? zero.data() : base + static_cast<ptrdiff_t>(k) * width; };
    if (lift && node.dy >= 2 && node.dx >= 2) {
      // Columns into rows laid out for the row pass, which reads them where they are.
      lifted_rows out(rows);
      const std::span<column_run> runs(out.runs(), 2);
      mark_zero_runs(runs, node, cols, q_tree, zero_subbands);
      if (runs[0].all_zero && runs[1].all_zero) {
        continue;  // zeros give zeros, in place
      }
      const ptrdiff_t stride = out.stride();
      const auto out_row = [&](int j) { return area + static_cast<ptrdiff_t>(j) * stride; };
      lifting_columns(kern, cols, *lift, node.dx, out.stride(), runs, row, out_row, [](int, int) {});
      for (int j = 0; j < node.dy; ++j) {
        float* line = out_row(j);
        out.prepare(line);
        kern.lift_line(base + static_cast<ptrdiff_t>(j) * width, out.lo(line), out.hi(line), out.nl(), out.nh(),
                       out.tail(), *lift);
      }
      continue;
    }
    const auto out_row = [&](int j) { return area + static_cast<ptrdiff_t>(j) * node.dx; };
    if (lift && node.dy >= 2) {
      const column_run all[] = {{0, 0, node.dx}};
      lifting_columns(kern, cols, *lift, node.dx, node.dx, all, row, out_row, [](int, int) {});
    } else {
      synthesis_columns(kern, cols, pair_taps_of(cols), node.dx, row, out_row);
    }
    rows_between(kern, base, width, area, node.dx, node.dy, rows, lift);
  }
  return 0;
}

void filter_lines(const kernels& kern, float* dst, const float* src, int lines, int len, int line_step, int item_step,
                  const line_plan& p) {
  if (dst != src) {
    // Out of place: copy, then filter in place (the passes keep their own copies of what they read).
    for (int l = 0; l < lines; ++l)
      for (int k = 0; k < len; ++k) {
        const ptrdiff_t at = static_cast<ptrdiff_t>(l) * line_step + static_cast<ptrdiff_t>(k) * item_step;
        dst[at] = src[at];
      }
  }
  if (item_step == 1) rows_in_place(kern, dst, lines, line_step, p);
  else columns_in_place(kern, dst, lines, item_step, p);
}

}  // namespace

void analyse_lines(float* dst, const float* src, int lines, int len, int line_step, int item_step,
                   const float* hifilt, int hisize, const float* lofilt, int losize, bool inverted) {
  if (lines <= 0 || len <= 0) return;
  filter_lines(kernels_for(wsq_current_build()), dst, src, lines, len, line_step, item_step,
               analysis_plan(len, hifilt, hisize, lofilt, losize, inverted));
}

void synthesise_lines(float* dst, const float* src, int lines, int len, int line_step, int item_step,
                      const float* hifilt, int hisize, const float* lofilt, int losize, bool inverted) {
  if (lines <= 0 || len <= 0) return;
  filter_lines(kernels_for(wsq_current_build()), dst, src, lines, len, line_step, item_step,
               synthesis_plan(len, hifilt, hisize, lofilt, losize, inverted));
}

int wsq_decompose(std::span<float> image, int width, int /*height*/, const wavelet_tree& w_tree,
                  const float* hifilt, int hisize, const float* lofilt, int losize, const pixel_rows* from,
                  std::span<float> scratch) {
  float* img = image.data();
  const kernels& kern = kernels_for(wsq_current_build());
  const std::optional<lifting_97> lifting = t_analysis_lifting.get(
      hifilt, hisize, lofilt, losize, [&] { return analysis_lifting_of(kern, hifilt, hisize, lofilt, losize); });
  const lifting_97* lift = lifting ? &*lifting : nullptr;
  for (int n = 0; n < W_TREELEN; ++n) {
    const wavelet_node& node = w_tree[n];
    float* base = img + static_cast<ptrdiff_t>(node.y) * width + node.x;
    const line_plan rows = analysis_plan(node.dx, hifilt, hisize, lofilt, losize, node.ir != 0);
    const line_plan cols = analysis_plan(node.dy, hifilt, hisize, lofilt, losize, node.ic != 0);
    const bool fused = lift && node.dx >= 2 && node.dy >= 2;
    if (n == 0 && from) {
      if (fused) {
        lifted_analysis_row f(rows, kern, *lift);
        const auto filter_row = [&](int l, float* o) {
          f.run(from->pixels.data() + static_cast<ptrdiff_t>(l) * width, from->of_value, o);
        };
        rows_then_columns(kern, base, width, node.dx, filter_row, cols, *lift);
        continue;
      }
      // Each row as floats while it is in the first-level cache, not a whole float image first.
      std::vector<float> line(static_cast<size_t>(width));
      const auto source = [&](int l) {
        const uint8_t* px = from->pixels.data() + static_cast<ptrdiff_t>(l) * width;
        for (int i = 0; i < width; ++i) line[static_cast<size_t>(i)] = from->of_value[px[i]];
        return line.data();
      };
      rows_from(kern, base, width, source, node.dy, rows, lift);
    } else {
      const size_t far_size = static_cast<size_t>(node.dx) * static_cast<size_t>((node.dy + 1) / 2);
      if (fused && scratch.size() >= far_size) {
        lifted_analysis_row f(rows, kern, *lift);
        const auto filter_row = [&](int l, float* o) { f.run(base + static_cast<ptrdiff_t>(l) * width, o); };
        rows_then_columns(kern, base, width, node.dx, filter_row, cols, *lift, scratch.data());
        continue;
      }
      rows_in_place(kern, base, node.dy, width, rows, lift);
    }
    columns_in_place(kern, base, node.dx, width, cols, lift);
  }
  return 0;
}

void write_zero_rows(std::span<float> image, int width, const quant_tree& q_tree, unwritten_zero_rows& unwritten) {
  for (int s = 0; s < Q_TREELEN; ++s) {
    std::vector<uint8_t>& rows = unwritten.rows[static_cast<size_t>(s)];
    const quant_node& q = q_tree[static_cast<size_t>(s)];
    for (size_t r = 0; r < rows.size(); ++r)
      if (rows[r])
        std::fill_n(image.data() + (static_cast<ptrdiff_t>(q.y) + static_cast<ptrdiff_t>(r)) * width + q.x, q.lx,
                    0.0f);
    rows.clear();
  }
  unwritten.any = false;
}

int wsq_reconstruct(std::span<float> image, int width, int /*height*/, const wavelet_tree& w_tree,
                    const wsq_transform_table& dtt, uint64_t zero_subbands) {
  if (int rc = check_filters(dtt)) return rc;
  const kernels& kern = kernels_for(wsq_current_build());
  const std::optional<lifting_97> lift = lifting_of(kern, dtt);
  return synthesise_nodes(kern, image.data(), width, w_tree, dtt, 0, lift ? &*lift : nullptr, zero_subbands);
}

namespace {
// A synthesis pass's plan for lines of one length and orientation, laid out for the row pass
// too. The thread keeps those it made for the next images: prints come one after another at a
// few sizes, and making a plan costs allocations. What it keeps is bounded as its images are:
// past WSQ_KEPT_PLAN_BYTES after an image, they all go.
struct line_shape {
  line_plan plan;
  std::optional<lifted_rows> out;
  size_t bytes() const {
    return sizeof(line_shape) + plan.inpos.capacity() * sizeof(int) +
           (plan.taps[0].capacity() + plan.taps[1].capacity()) * sizeof(tap);
  }
};
struct kept_shapes {
  std::vector<float> hifilt, lofilt;
  std::map<std::pair<int, bool>, line_shape> shapes;
  size_t bytes = 0;  // of the shapes
  void clear() {
    shapes.clear();
    bytes = 0;
  }
};
thread_local kept_shapes t_kept_shapes;
// The thread's shapes for the stream's filters; taken once per image, before any shape is
// used, since it may drop them all.
kept_shapes& kept_shapes_for(const wsq_transform_table& dtt) {
  kept_shapes& kept = t_kept_shapes;
  const auto same = [](const std::vector<float>& a, const auto& b, int size) {
    return a.size() == static_cast<size_t>(size) && std::equal(a.begin(), a.end(), b.data());
  };
  if (!same(kept.hifilt, dtt.hifilt, dtt.hisize) || !same(kept.lofilt, dtt.lofilt, dtt.losize)) {
    kept.clear();
    kept.hifilt.assign(dtt.hifilt.data(), dtt.hifilt.data() + dtt.hisize);
    kept.lofilt.assign(dtt.lofilt.data(), dtt.lofilt.data() + dtt.losize);
  }
  return kept;
}
// Once an image no longer uses them.
void bound_kept_shapes(kept_shapes& kept) {
  if (kept.bytes > WSQ_KEPT_PLAN_BYTES) kept.clear();
}
line_shape& shape_for(kept_shapes& kept, int len, bool inverted, const wsq_transform_table& dtt) {
  auto [it, fresh] = kept.shapes.try_emplace({len, inverted});
  if (fresh) {
    try {
      it->second.plan = synthesis_plan(len, dtt.hifilt.data(), dtt.hisize, dtt.lofilt.data(), dtt.losize, inverted);
      it->second.out.emplace(it->second.plan);
    } catch (...) {
      kept.shapes.erase(it);  // no half-made shape for the next image
      throw;
    }
    kept.bytes += it->second.bytes();
  }
  return it->second;
}

// The whole synthesis row by row: each node makes its output rows only as its parent's column
// pass asks for them, a sweep of the lifting steps at a time, and keeps the last few in a ring.
// The coefficients are read once where the entropy decoder put them and every level's rows stay
// in the second-level cache; the image's own rows go straight out as bytes. The steps and their
// order per value are those of synthesise_nodes, so the pixels are the same.
class line_synthesis {
 public:
  line_synthesis(const kernels& kern, const lifting_97& lift, const float* img, int width,
                 const wavelet_tree& w_tree, const wsq_transform_table& dtt, uint64_t zero_subbands,
                 const unwritten_zero_rows* marks)
      : kern_(kern), lift_(lift), img_(img), width_(width), w_tree_(w_tree), marks_(marks) {
    build_quant_tree(q_tree_, w_tree);
    kept_shapes& shapes = kept_shapes_for(dtt);
    size_t floats = 0;
    // Where each node's quadrants come from, from the deepest node up, so that a node whose
    // inputs are all zero gives zeros without being run.
    for (int n = W_TREELEN - 1; n >= 0; --n) {
      node& d = nodes_[static_cast<size_t>(n)];
      for (int q = 0; q < 4; ++q) d.from[q] = {source::zero, -1};
      for (int c = 1; c < W_TREELEN; ++c)
        if (kNodePlaces[c].parent == n && !nodes_[static_cast<size_t>(c)].zero)
          d.from[kNodePlaces[c].quadrant] = {source::node, c};
      for (int s = 0; s < NUM_SUBBANDS; ++s)
        if (kSubbandPlaces[s].node == n && kSubbandPlaces[s].sub < 0 && !((zero_subbands >> s) & 1))
          d.from[kSubbandPlaces[s].quadrant] = {source::subband, s};
      d.zero = true;
      for (const auto& f : d.from) d.zero = d.zero && f.kind == source::zero;
      if (d.zero && n > 0) continue;
      const wavelet_node& w = w_tree[static_cast<size_t>(n)];
      d.cols = &shape_for(shapes, w.dy, w.ic != 0, dtt).plan;
      line_shape& rows = shape_for(shapes, w.dx, w.ir != 0, dtt);
      d.rows = &rows.plan;
      d.out = &*rows.out;
      std::copy_n(d.out->runs(), 2, d.runs);
      d.top = w.ic ? w.dy / 2 : (w.dy + 1) / 2;
      for (int ci = 0; ci < 2; ++ci) {
        column_run& c = d.runs[ci];
        const bool right = d.right[ci] = c.in_x != 0;
        const bool top_zero = d.from[right ? 1 : 0].kind == source::zero;
        const bool bottom_zero = d.from[right ? 3 : 2].kind == source::zero;
        // The high items lie in the bottom quadrant unless the columns are inverted.
        c.high_zero = w.ic ? top_zero : bottom_zero;
        c.all_zero = top_zero && bottom_zero;
      }
      const size_t dx = static_cast<size_t>(w.dx), stride = static_cast<size_t>(d.out->stride());
      d.at = floats;
      floats += 3 * dx + 2 * stride + 2 * kLiftPairs * stride + (n > 0 ? kRing * dx : 0);
      widest_ = std::max(widest_, w.dx);
    }
    // One block for all nodes, kept by the thread between calls. The column pass's state and
    // the runs that are all zero are zeroed; the room around the halves of the output rows is
    // read for dropped outputs only (see lifted_rows), so any finite values do.
    const size_t all = floats + static_cast<size_t>(widest_);
    work_ = take_work_image(all);
    if (!work_) return;
    if (work_.fresh()) std::fill(work_.get(), work_.get() + all, 0.0f);
    zero_ = work_.get() + floats;
    std::fill(zero_, zero_ + widest_, 0.0f);
    for (node& d : nodes_) {
      if (!d.out) continue;
      d.state = work_.get() + d.at;
      std::fill(d.state, d.state + 3 * static_cast<size_t>(d.rows->len), 0.0f);
      for (int k = 0; k < 2 * kLiftPairs; ++k)
        for (const column_run& c : d.runs)
          if (c.all_zero) std::fill_n(column_row(d, k) + c.out_x, c.n, 0.0f);
      d.ring = d.state + 3 * static_cast<size_t>(d.rows->len) + (2 + 2 * kLiftPairs) * static_cast<size_t>(d.out->stride());
    }
  }
  // False when memory is short.
  explicit operator bool() const { return static_cast<bool>(work_); }

  // The image's rows as bytes, appended to out in order: each row is written there once, from
  // a row that is still in the first-level cache.
  bool run(std::vector<uint8_t>& out, float m_shift, float r_scale) {
    const int width = w_tree_[0].dx;
    std::vector<float> floats(static_cast<size_t>(width));
    std::vector<uint8_t> bytes(static_cast<size_t>(width));
    node& d = nodes_[0];
    const int len = d.cols->len;
    while (d.made < len && ok_) {
      const int from = d.made;
      const int upto = sweep(0);
      for (int j = from; j < upto; ++j) {
        float* line = column_row(d, j - from);
        kern_.lift_line_bytes(bytes.data(), floats.data(), d.out->lo(line), d.out->hi(line), d.out->nl(),
                              d.out->nh(), d.out->tail(), lift_, m_shift, r_scale);
        out.insert(out.end(), bytes.begin(), bytes.end());
      }
      d.made = upto;
    }
    return ok_;
  }

 private:
  // Rows a node keeps: a parent's sweep reads at most a dozen rows of a child back from the
  // newest, and a sweep of the child makes at most 2 kLiftPairs.
  static constexpr int kRing = 32;
  struct source {
    enum kind_t : uint8_t { zero, subband, node } kind;
    int index;
  };
  struct node {
    source from[4];  // quadrants: top-left, top-right, bottom-left, bottom-right
    bool zero = false;
    const line_plan* cols = nullptr;
    const line_plan* rows = nullptr;
    lifted_rows* out = nullptr;  // shared by the nodes of the same width and orientation
    column_run runs[2];
    int top = 0;   // rows of the top quadrants
    bool right[2] = {false, false};  // column run ci is the right quadrants' columns
    int step = -3;  // the column pass's next sweep (output pairs from 2 * step)
    int made = 0;   // output rows made so far
    size_t at = 0;  // where its floats start in the block
    float* state = nullptr;  // s1, d1, s2, two dropped rows, then a sweep's output rows
    float* ring = nullptr;   // the last kRing output rows
    lift_rows lift;          // the rows of the sweep under way
  };

  float* column_row(node& d, int k) {
    const size_t dx = static_cast<size_t>(d.rows->len), stride = static_cast<size_t>(d.out->stride());
    return d.state + 3 * dx + 2 * stride + static_cast<size_t>(k) * stride;
  }

  // Output row r of node n (made on demand).
  const float* row_of(int n, int r) {
    node& d = nodes_[static_cast<size_t>(n)];
    while (d.made <= r && r < d.cols->len && ok_) {
      const int from = d.made;
      const int upto = sweep(n);
      for (int j = from; j < upto; ++j) {
        float* line = column_row(d, j - from);
        kern_.lift_line(d.ring + static_cast<size_t>(j % kRing) * static_cast<size_t>(d.rows->len),
                        d.out->lo(line), d.out->hi(line), d.out->nl(), d.out->nh(), d.out->tail(), lift_);
      }
      d.made = upto;
    }
    if (r < 0 || r >= d.made || d.made - r > kRing) {
      ok_ = false;  // not reached: the ring is deep enough for every read pattern
      return zero_;
    }
    return d.ring + static_cast<size_t>(r % kRing) * static_cast<size_t>(d.rows->len);
  }

  // The input of node n's column run ci at item k (the run's columns of that row).
  const float* input(const node& d, int ci, int k, bool& zero) {
    zero = true;
    if (k < 0) return zero_;
    const bool bottom = k >= d.top;
    const int r = bottom ? k - d.top : k;
    const source& f = d.from[(d.right[ci] ? 1 : 0) + (bottom ? 2 : 0)];
    if (f.kind == source::zero) return zero_;
    if (f.kind == source::node) {
      zero = false;
      return row_of(f.index, r);
    }
    if (marks_ && marks_->marked(f.index, r)) return zero_;
    zero = false;
    const quant_node& q = q_tree_[static_cast<size_t>(f.index)];
    return img_ + static_cast<ptrdiff_t>(q.y + r) * width_ + q.x;
  }

  // One sweep of node n's column pass into its output rows (laid out for the row pass) from
  // column_row(d, 0) on; returns the number of the node's output rows made once they are done.
  int sweep(int n) {
    node& d = nodes_[static_cast<size_t>(n)];
    const line_plan& p = *d.cols;
    const int nh = p.count[1];
    const size_t dx = static_cast<size_t>(d.rows->len), stride = static_cast<size_t>(d.out->stride());
    float* const s1 = d.state;
    float* const d1 = s1 + dx;
    float* const s2 = d1 + dx;
    float* const drop = s2 + dx;
    for (;;) {
      const int i = d.step;
      if (i >= nh) {
        // A last even row alone: the third step's values as they stand.
        for (const column_run& c : d.runs)
          if (!c.all_zero) std::memcpy(column_row(d, 0) + c.out_x, s2 + c.in_x, sizeof(float) * static_cast<size_t>(c.n));
        d.out->prepare(column_row(d, 0));
        return p.len;
      }
      // The node's own, kept: zeroing a new one costs more than a sweep's other bookkeeping, and
      // the lifting reads only the rows of its pairs, all set below.
      lift_rows& r = d.lift;
      r.pairs = i >= 0 && i + kLiftPairs <= nh ? kLiftPairs : 1;
      for (int ci = 0; ci < 2; ++ci) {
        const column_run& c = d.runs[ci];
        if (c.all_zero) continue;
        bool high_zero = true, zero = false;
        for (int q = 0; q < r.pairs; ++q) {
          r.l[q] = input(d, ci, p.in(2 * (i + q) + 4), zero);
          r.h[q] = input(d, ci, p.in(2 * (i + q) + 3), zero);
          high_zero = high_zero && zero;
          r.even[q] = (i < 0 ? drop : column_row(d, 2 * q)) + c.out_x;
          r.odd[q] = (i < 0 ? drop + stride : column_row(d, 2 * q + 1)) + c.out_x;
        }
        r.h[r.pairs] = input(d, ci, p.in(2 * (i + r.pairs) + 3), zero);
        r.zero_high = c.high_zero || (high_zero && zero);
        kern_.lift_pair(r, s1 + c.in_x, d1 + c.in_x, s2 + c.in_x, lift_, c.n);
      }
      d.step += r.pairs;
      if (i < 0) continue;
      for (int k = 0; k < 2 * r.pairs; ++k) d.out->prepare(column_row(d, k));
      return 2 * (i + r.pairs);
    }
  }

  // First made, last gone: the shapes are bounded once the image is done, however it ends.
  struct shapes_bound {
    ~shapes_bound() { bound_kept_shapes(t_kept_shapes); }
  } bound_;
  const kernels& kern_;
  const lifting_97& lift_;
  const float* img_;
  int width_;
  const wavelet_tree& w_tree_;
  const unwritten_zero_rows* marks_;
  quant_tree q_tree_;
  std::array<node, W_TREELEN> nodes_;
  work_image work_;
  float* zero_ = nullptr;
  int widest_ = 1;
  bool ok_ = true;
};
}  // namespace

int wsq_reconstruct_to_bytes(std::vector<uint8_t>& pixels, std::span<float> image, int width, int height,
                             const wavelet_tree& w_tree, const wsq_transform_table& dtt, float m_shift,
                             float r_scale, uint64_t zero_subbands, unwritten_zero_rows* unwritten) {
  if (int rc = check_filters(dtt)) return rc;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  pixels.clear();
  if (width <= 0 || height <= 0 || image.size() < n || pixels.capacity() < n) return -23;
  float* img = image.data();
  const kernels& kern = kernels_for(wsq_current_build());
  const std::optional<lifting_97> lift = lifting_of(kern, dtt);
  quant_tree q_tree;
  build_quant_tree(q_tree, w_tree);
  // Where every node takes the lifting steps, all levels row by row, reading unwritten rows as
  // zeros; otherwise level by level over the whole image, with those rows written first.
  bool all_lifted = lift && width >= 2 && height >= 2;
  for (int n = 1; n < W_TREELEN; ++n) all_lifted = all_lifted && w_tree[n].dx >= 2 && w_tree[n].dy >= 2;
  if (all_lifted) {
    line_synthesis lines(kern, *lift, img, width, w_tree, dtt, zero_subbands,
                         unwritten && unwritten->any ? unwritten : nullptr);
    if (!lines || !lines.run(pixels, m_shift, r_scale)) {
      pixels.clear();
      codec_diag("%s", wsq_msg::work_area_alloc);
      return -97;
    }
    return 0;
  }
  if (unwritten) write_zero_rows(image, width, q_tree, *unwritten);
  if (int rc = synthesise_nodes(kern, img, width, w_tree, dtt, 1, lift ? &*lift : nullptr, zero_subbands))
    return rc;
  // The whole image (node 0) in one sweep down the rows: each output row of the column pass is
  // filtered along the row at once and stored as bytes, so the image is read once and the
  // floats are never written back.
  const line_plan cols = synthesis_plan(height, dtt.hifilt.data(), dtt.hisize, dtt.lofilt.data(), dtt.losize,
                                        w_tree[0].ic != 0);
  const line_plan rows = synthesis_plan(width, dtt.hifilt.data(), dtt.hisize, dtt.lofilt.data(), dtt.losize,
                                        w_tree[0].ir != 0);
  row_filter f(rows, kern, lift ? &*lift : nullptr);
  const pair_taps col_pairs = pair_taps_of(cols);
  // Room for the rows of the lifting steps' pairs done at once.
  std::vector<float> lines(2 * kLiftPairs * static_cast<size_t>(width));
  float* const even = lines.data();
  float* const odd = even + width;
  const std::vector<float> zero(static_cast<size_t>(width), 0.0f);
  // Each row goes out through a small buffer and is appended, so the output is written once.
  std::vector<uint8_t> row_bytes(static_cast<size_t>(width));
  const auto row = [&](int k) { return k < 0 ? zero.data() : img + static_cast<ptrdiff_t>(k) * width; };
  const auto store = [&](float* line) {
    f.run_interleaved(line, line);
    kern.floats_to_bytes(row_bytes.data(), line, width, m_shift, r_scale);
    pixels.insert(pixels.end(), row_bytes.begin(), row_bytes.end());
  };
  if (lift && height >= 2 && width >= 2) {
    // The rows of the column pass laid out for the row pass, which reads them where they are
    // and stores bytes.
    lifted_rows out(rows);
    const std::span<column_run> runs(out.runs(), 2);
    mark_zero_runs(runs, w_tree[0], cols, q_tree, zero_subbands);
    const ptrdiff_t stride = out.stride();
    std::vector<float> ring(2 * kLiftPairs * static_cast<size_t>(stride)), floats(static_cast<size_t>(width));
    const auto line = [&](int j) { return ring.data() + static_cast<ptrdiff_t>(j % (2 * kLiftPairs)) * stride; };
    const auto emit = [&](float* l) {
      out.prepare(l);
      kern.lift_line_bytes(row_bytes.data(), floats.data(), out.lo(l), out.hi(l), out.nl(), out.nh(), out.tail(),
                           *lift, m_shift, r_scale);
      pixels.insert(pixels.end(), row_bytes.begin(), row_bytes.end());
    };
    lifting_columns(kern, cols, *lift, width, out.stride(), runs, row, line, [&](int j, int count) {
      emit(line(j));
      if (count == 2) emit(line(j + 1));
    });
    return 0;
  }
  if (lift && height >= 2) {
    const auto line = [&](int j) { return even + static_cast<ptrdiff_t>(j % (2 * kLiftPairs)) * width; };
    const column_run all[] = {{0, 0, width}};
    lifting_columns(kern, cols, *lift, width, width, all, row, line, [&](int j, int count) {
      store(line(j));
      if (count == 2) store(line(j + 1));
    });
    return 0;
  }
  const float* x[kMaxPairInputs];
  int j = 0;
  for (; j + 1 < height; j += 2) {
    for (int k = 0; k < col_pairs.n; ++k) x[k] = row(cols.in(j + col_pairs.first + k));
    kern.pair_split(even, odd, x, col_pairs, width);
    store(even);
    store(odd);
  }
  if (j < height) {
    column_output(kern, even, cols, j, width, row);
    store(even);
  }
  return 0;
}

wsq_build wsq_current_build() { return std::min(wsq_best_build(), CurrentCodecState().wsq.most_build); }

wsq_kept_bytes wsq_kept() { return {(kept.capacity[0] + kept.capacity[1]) * sizeof(float), t_kept_shapes.bytes}; }

}  // namespace codec
