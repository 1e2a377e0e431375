// The processor builds of the WSQ hot loops: each loop is written once as a template over a build
// and compiled for every build, which names its vector widths and the few steps that need the
// processor's own instructions. Every build gives the same bits.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define WSQ_HAVE_VECTOR_BUILDS 1
#endif

#include "image_codecs/codec_state.h"

namespace codec::wsq_builds {

// Eight and sixteen floats at any float address (the compiler's own unaligned vector types,
// which may alias float).
typedef float v8sf __attribute__((vector_size(32), aligned(4), may_alias));
typedef float v16sf __attribute__((vector_size(64), aligned(4), may_alias));

#define WSQ_INLINE inline __attribute__((always_inline))

// No sum below may become a fused multiply-add, in any build: every build gives the same bits.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

// Outside the zero bin, the bin's index counted from 1 and signed: the quotient truncated and one
// step further from zero, within the 16-bit store (huge values from tiny bins are clamped, not
// wrapped; NaN gives 0). The vector steps of the builds take the same steps.
WSQ_INLINE int16_t quantize_one(float x, float bin, float half_zero) {
  const bool up = x > half_zero, down = x < -half_zero;
  float q = (x - (up ? half_zero : -half_zero)) / bin;
  q = up || down ? q : 0.0f;
  q = q > 32766.0f ? 32766.0f : (q < -32767.0f ? -32767.0f : q);
  return static_cast<int16_t>(static_cast<int>(q) + (up ? 1 : 0) - (down ? 1 : 0));
}

// A pixel as a byte, as float_to_byte gives it. The half is added in single precision: a double
// sum rounded to float is the float sum, since a double holds more than twice a float's digits.
WSQ_INLINE uint8_t float_pixel(float v, float m_shift, float r_scale) {
  float t = v * r_scale + m_shift;
  t += 0.5f;
  t = t >= 0.0f ? t : 0.0f;  // NaN too
  t = t > 255.0f ? 255.0f : t;
  return static_cast<uint8_t>(static_cast<int>(t));
}

// A build: run<Loop>(args...) is Loop::run<Build>(args...) compiled for the build's processor
// (as a function pointer: Build::run<Loop> with the arguments deduced from the pointer's type).
// Loops read from the build:
//   V            the vector type of the lifting steps and of the synthesis pairs' sums
//   fir_blocks   eight-lane blocks fir keeps in registers; pair_blocks the same for the pairs
//   eight_lane   the build that compiles this one's eight-lane loops (filter sums)
//   quantize     step(out, p, bin, half_zero) quantises `lanes` coefficients
//   bytes        step(out, v, m_shift, r_scale) turns `lanes` pixels into bytes
// (0 lanes: none); rows take them through by_steps.
struct base_build {
  using V = v8sf;
  static constexpr int fir_blocks = 4;  // 16 128-bit registers: four 8-wide sums fill half
  static constexpr int pair_blocks = 2;
  using eight_lane = base_build;
  template <class Loop, class... A>
  [[gnu::flatten]] static auto run(A... a) {
    return Loop::template run<base_build>(a...);
  }

#if defined(__SSE2__)
  struct quantize {
    static constexpr int lanes = 8;
    static WSQ_INLINE __m128i four(const float* p, __m128 bin, __m128 hz, __m128 nhz) {
      const __m128 x = _mm_loadu_ps(p);
      const __m128 up = _mm_cmpgt_ps(x, hz), down = _mm_cmplt_ps(x, nhz);
      const __m128 shift = _mm_or_ps(_mm_and_ps(up, hz), _mm_andnot_ps(up, nhz));
      __m128 q = _mm_and_ps(_mm_div_ps(_mm_sub_ps(x, shift), bin), _mm_or_ps(up, down));
      q = _mm_max_ps(_mm_min_ps(q, _mm_set1_ps(32766.0f)), _mm_set1_ps(-32767.0f));
      // The masks are -1 where true.
      return _mm_add_epi32(_mm_sub_epi32(_mm_cvttps_epi32(q), _mm_castps_si128(up)), _mm_castps_si128(down));
    }
    static WSQ_INLINE void step(int16_t* out, const float* p, float bin_f, float half_zero) {
      const __m128 bin = _mm_set1_ps(bin_f), hz = _mm_set1_ps(half_zero), nhz = _mm_set1_ps(-half_zero);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                       _mm_packs_epi32(four(p, bin, hz, nhz), four(p + 4, bin, hz, nhz)));
    }
  };
  // max(t, 0) gives 0 for NaN as the scalar form does (the second operand wins when either is
  // NaN), and -0 and +0 both truncate to 0.
  struct bytes {
    static constexpr int lanes = 16;
    static WSQ_INLINE void step(uint8_t* o, const float* v, float m_shift, float r_scale) {
      const __m128 scale = _mm_set1_ps(r_scale), shift = _mm_set1_ps(m_shift), half = _mm_set1_ps(0.5f);
      const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
      const auto four = [&](const float* p) {
        __m128 t = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(p), scale), shift), half);
        t = _mm_min_ps(_mm_max_ps(t, zero), top);
        return _mm_cvttps_epi32(t);
      };
      const __m128i lo = _mm_packs_epi32(four(v), four(v + 4));
      const __m128i hi = _mm_packs_epi32(four(v + 8), four(v + 12));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(lo, hi));
    }
  };
#else
  struct quantize {
    static constexpr int lanes = 0;
    static void step(int16_t*, const float*, float, float) {}
  };
  struct bytes {
    static constexpr int lanes = 0;
    static void step(uint8_t*, const float*, float, float) {}
  };
#endif
};

#if defined(WSQ_HAVE_VECTOR_BUILDS)
// 256-bit registers. No fused multiply-add in any build: the same bits everywhere.
struct avx2_build {
  using V = v8sf;
  static constexpr int fir_blocks = 8;
  static constexpr int pair_blocks = 4;
  using eight_lane = avx2_build;
  template <class Loop, class... A>
  [[gnu::target("avx2"), gnu::flatten]] static auto run(A... a) {
    return Loop::template run<avx2_build>(a...);
  }

  struct quantize {
    static constexpr int lanes = 8;
    [[gnu::target("avx2")]] static inline void step(int16_t* out, const float* p, float bin_f, float half_zero) {
      const __m256 bin = _mm256_set1_ps(bin_f), hz = _mm256_set1_ps(half_zero), nhz = _mm256_set1_ps(-half_zero);
      const __m256 x = _mm256_loadu_ps(p);
      const __m256 up = _mm256_cmp_ps(x, hz, _CMP_GT_OQ), down = _mm256_cmp_ps(x, nhz, _CMP_LT_OQ);
      __m256 q =
          _mm256_and_ps(_mm256_div_ps(_mm256_sub_ps(x, _mm256_blendv_ps(nhz, hz, up)), bin), _mm256_or_ps(up, down));
      q = _mm256_max_ps(_mm256_min_ps(q, _mm256_set1_ps(32766.0f)), _mm256_set1_ps(-32767.0f));
      const __m256i i = _mm256_add_epi32(_mm256_sub_epi32(_mm256_cvttps_epi32(q), _mm256_castps_si256(up)),
                                         _mm256_castps_si256(down));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                       _mm_packs_epi32(_mm256_castsi256_si128(i), _mm256_extracti128_si256(i, 1)));
    }
  };
  // The packs work within 128-bit halves, so the last step puts the groups of four back in order.
  struct bytes {
    static constexpr int lanes = 32;
    [[gnu::target("avx2")]] static inline __m256i eight_pixels(const float* p, __m256 scale, __m256 shift) {
      __m256 t = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(p), scale), shift), _mm256_set1_ps(0.5f));
      t = _mm256_min_ps(_mm256_max_ps(t, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
      return _mm256_cvttps_epi32(t);
    }
    [[gnu::target("avx2")]] static inline void step(uint8_t* o, const float* v, float m_shift, float r_scale) {
      const __m256 scale = _mm256_set1_ps(r_scale), shift = _mm256_set1_ps(m_shift);
      const __m256i ab = _mm256_packs_epi32(eight_pixels(v, scale, shift), eight_pixels(v + 8, scale, shift));
      const __m256i cd = _mm256_packs_epi32(eight_pixels(v + 16, scale, shift), eight_pixels(v + 24, scale, shift));
      const __m256i bytes =
          _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), bytes);
    }
  };
};

// 512-bit registers for the lifting steps, the pairs, the quantiser and the bytes; its
// eight-lane loops are the 256-bit build's. The processor has fused multiply-adds here: contraction stays off.
#if defined(__clang__)
#define WSQ_AVX512_TARGET gnu::target("avx512f")
#else
#define WSQ_AVX512_TARGET gnu::target("avx512f"), gnu::optimize("fp-contract=off")
#endif
struct avx512_build {
  using V = v16sf;
  static constexpr int pair_blocks = 2;
  using eight_lane = avx2_build;
  template <class Loop, class... A>
  [[WSQ_AVX512_TARGET, gnu::flatten]] static auto run(A... a) {
    return Loop::template run<avx512_build>(a...);
  }

// GCC 12 takes the intrinsics' deliberately undefined pass-through operands for uninitialised use.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  struct quantize {
    static constexpr int lanes = 16;
    [[WSQ_AVX512_TARGET]] static inline void step(int16_t* out, const float* p, float bin_f, float half_zero) {
      const __m512 bin = _mm512_set1_ps(bin_f), hz = _mm512_set1_ps(half_zero), nhz = _mm512_set1_ps(-half_zero);
      const __m512i one = _mm512_set1_epi32(1);
      const __m512 x = _mm512_loadu_ps(p);
      const __mmask16 up = _mm512_cmp_ps_mask(x, hz, _CMP_GT_OQ), down = _mm512_cmp_ps_mask(x, nhz, _CMP_LT_OQ);
      __m512 q =
          _mm512_maskz_mov_ps(up | down, _mm512_div_ps(_mm512_sub_ps(x, _mm512_mask_blend_ps(up, nhz, hz)), bin));
      q = _mm512_max_ps(_mm512_min_ps(q, _mm512_set1_ps(32766.0f)), _mm512_set1_ps(-32767.0f));
      const __m512i i = _mm512_cvttps_epi32(q);
      const __m512i away = _mm512_mask_add_epi32(i, up, i, one);
      const __m512i v = _mm512_mask_sub_epi32(away, down, away, one);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_cvtsepi32_epi16(v));
    }
  };
  struct bytes {
    static constexpr int lanes = 64;
    [[WSQ_AVX512_TARGET]] static inline void step(uint8_t* o, const float* v, float m_shift, float r_scale) {
      const __m512 scale = _mm512_set1_ps(r_scale), shift = _mm512_set1_ps(m_shift), half = _mm512_set1_ps(0.5f);
      const __m512 zero = _mm512_setzero_ps(), top = _mm512_set1_ps(255.0f);
      for (int q = 0; q < 4; ++q) {
        __m512 t = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(_mm512_loadu_ps(v + 16 * q), scale), shift), half);
        t = _mm512_min_ps(_mm512_max_ps(t, zero), top);  // NaN gives 0, as in the other builds
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16 * q), _mm512_cvtepi32_epi8(_mm512_cvttps_epi32(t)));
      }
    }
  };
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
};
#endif

// A row of n items from v into o: Step's lanes at a time while they fit, then Base's (the
// baseline's step of the same kind), then one at a time through one(item, args...).
template <class Step, class Base, class Out, class One, class... A>
WSQ_INLINE void by_steps(Out* o, const float* v, int n, One one, A... args) {
  int i = 0;
  if constexpr (Step::lanes > 0)
    for (; i + Step::lanes <= n; i += Step::lanes) Step::step(o + i, v + i, args...);
  if constexpr (Base::lanes > 0)
    for (; i + Base::lanes <= n; i += Base::lanes) Base::step(o + i, v + i, args...);
  for (; i < n; ++i) o[i] = one(v[i], args...);
}

// f(build{}) for the build b names (the baseline where the compiler has no other).
template <class F>
decltype(auto) with_build(wsq_build b, F&& f) {
#if defined(WSQ_HAVE_VECTOR_BUILDS)
  if (b == wsq_build::avx512) return f(avx512_build{});
  if (b == wsq_build::avx2) return f(avx2_build{});
#else
  (void)b;
#endif
  return f(base_build{});
}

}  // namespace codec::wsq_builds
