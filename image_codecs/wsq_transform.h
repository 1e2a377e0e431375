// WSQ wavelet transform: the subband trees and the analysis and synthesis passes over a float image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <span>
#include <vector>

#include "image_codecs/codec_state.h"
#include "image_codecs/wsq.h"

namespace codec {

// The standard's analysis filters: 9-tap low-pass and 7-tap high-pass (biorthogonal 9/7 pair).
inline constexpr int WSQ_LOFILT_LEN = 9;
inline constexpr int WSQ_HIFILT_LEN = 7;
extern const float wsq_analysis_lofilt[WSQ_LOFILT_LEN];
extern const float wsq_analysis_hifilt[WSQ_HIFILT_LEN];

// Longest filter the passes accept (odd lengths only).
inline constexpr int WSQ_MAX_FILTER_LEN = 31;

// ---- Float image storage ----------------------------------------------------------------------
// Large images sit on 2 MiB pages where the system offers them: every fresh 4 KiB page costs a
// fault on first touch, and for a big image those faults cost more than the whole transform.
struct float_image_free {
  void operator()(float* p) const noexcept;
};
using float_image = std::unique_ptr<float[], float_image_free>;
// Uninitialised storage for count floats; null when memory is short.
float_image alloc_float_image(size_t count);
// Asks for 2 MiB pages over the whole 2 MiB extents inside [p, p + bytes) not yet touched.
void advise_huge_pages(void* p, size_t bytes);
// Uninitialised storage as alloc_float_image gives it; release with free.
void* alloc_image_bytes(size_t bytes);

// Uninitialised floats that go back to the thread for its next call when released, so
// consecutive decodes and encodes reuse pages already mapped; a thread keeps at most
// WSQ_KEPT_IMAGE_BYTES of them, anything more goes back to the system.
class work_image {
 public:
  work_image() = default;
  work_image(work_image&&) = default;
  work_image& operator=(work_image&& other) noexcept {
    if (this != &other) {
      work_image gone(std::move(*this));
      data_ = std::move(other.data_);
      capacity_ = other.capacity_;
      fresh_ = other.fresh_;
      other_values_ = other.other_values_;
    }
    return *this;
  }
  ~work_image();
  float* get() const { return data_.get(); }
  explicit operator bool() const { return data_ != nullptr; }
  // True when the storage is not known to hold finite floats: new, or last used for other values.
  // Storage kept from an earlier call otherwise holds the floats that call left (finite unless a
  // stream made them otherwise).
  bool fresh() const { return fresh_; }
  // The storage as count 16-bit values (count at most twice the floats taken); the next call
  // that takes it back sees it as fresh.
  int16_t* as_int16(size_t count) {
    other_values_ = true;
    return ::new (static_cast<void*>(data_.get())) int16_t[count];
  }

 private:
  friend work_image take_work_image(size_t count);
  float_image data_;
  size_t capacity_ = 0;
  bool fresh_ = false;
  bool other_values_ = false;
};
// Room for count floats, kept from an earlier call when one fits; empty when memory is short.
work_image take_work_image(size_t count);

// What a thread keeps for its next call at most: work images, and the line plans of the
// synthesis; and the bytes of each that the calling thread keeps now.
inline constexpr size_t WSQ_KEPT_IMAGE_BYTES = size_t{16} << 20;
inline constexpr size_t WSQ_KEPT_PLAN_BYTES = size_t{1} << 20;
struct wsq_kept_bytes {
  size_t images = 0, plans = 0;
};
wsq_kept_bytes wsq_kept();

// ---- Subband trees --------------------------------------------------------------------------
// Both come from one table of where each node and each subband lies among the quadrants of the
// transform, for the encoder and the decoder alike.
void build_wsq_trees(wavelet_tree& w_tree, quant_tree& q_tree, int width, int height);
void build_wavelet_tree(wavelet_tree& w_tree, int width, int height);
void build_quant_tree(quant_tree& q_tree, const wavelet_tree& w_tree);
// False when a coded subband or a transformed region would be empty: the image is too small.
bool wsq_trees_usable(const wavelet_tree& w_tree, const quant_tree& q_tree);

// Subband rows that hold only zeros and were left unwritten in the float image: rows[s][r] != 0
// for row r of subband s (an empty list: none of s). The synthesis that runs all levels row by
// row reads zeros in their place; before the level-by-level passes read them they are written
// (write_zero_rows).
struct unwritten_zero_rows {
  std::array<std::vector<uint8_t>, Q_TREELEN> rows;
  bool any = false;
  void mark(const quant_tree& q_tree, int s, int r) {
    std::vector<uint8_t>& v = rows[static_cast<size_t>(s)];
    if (v.empty()) v.assign(static_cast<size_t>(q_tree[static_cast<size_t>(s)].ly), 0);
    v[static_cast<size_t>(r)] = 1;
    any = true;
  }
  bool marked(int s, int r) const {
    const std::vector<uint8_t>& v = rows[static_cast<size_t>(s)];
    return !v.empty() && v[static_cast<size_t>(r)] != 0;
  }
};
// Writes the zeros of the marked rows into image and clears the marks.
void write_zero_rows(std::span<float> image, int width, const quant_tree& q_tree, unwritten_zero_rows& unwritten);

// ---- Passes -------------------------------------------------------------------------------
// The hot loops are built for several processor generations and picked once per call; every
// build gives the same bits. Tests cap the choice (WsqSettings::most_build) to compare the builds.
wsq_build wsq_best_build();
// The build the calling thread's codec state lets the hot loops take.
wsq_build wsq_current_build();

// Pixels as the transform reads them: byte b stands for of_value[b].
struct pixel_rows {
  std::span<const uint8_t> pixels;  // width x height
  const float* of_value;            // 256 floats
};
// Forward transform of the image in place (rows then columns of nodes 0 to 19).
// With from, the first pass reads the pixels instead and the image's floats need not be set.
// Scratch (any values) lets each node whose half fits in it (at most width * ceil(height / 2)
// floats; for nodes 1 on, a quarter of that) run its two passes in one sweep; the values are
// the same without it.
[[nodiscard]] int wsq_decompose(std::span<float> image, int width, int height, const wavelet_tree& w_tree,
                                const float* hifilt, int hisize, const float* lofilt, int losize,
                                const pixel_rows* from = nullptr, std::span<float> scratch = {});
// Inverse transform in place (columns then rows of nodes 19 down to 0) with the stream's filters.
// Bit s of zero_subbands tells that subband s holds only zeros (as uncoded subbands do): the
// passes then leave out work on zeros (the values are the same, but for the sign of a zero).
[[nodiscard]] int wsq_reconstruct(std::span<float> image, int width, int height, const wavelet_tree& w_tree,
                                  const wsq_transform_table& dtt, uint64_t zero_subbands = 0);
// The same, with the last pass storing pixels as bytes (as float_image_to_bytes would) instead
// of floats into pixels, which must have room for width * height bytes reserved (it is cleared
// first and never grows past that room); image may be left part-way transformed. Where every
// node takes the lifting steps, all levels run row by row, each node's rows made as the level
// above needs them, so the work stays in the cache and the image is only read.
// With unwritten, the rows it marks hold anything: they are read as zeros.
[[nodiscard]] int wsq_reconstruct_to_bytes(std::vector<uint8_t>& pixels, std::span<float> image, int width, int height,
                                           const wavelet_tree& w_tree, const wsq_transform_table& dtt, float m_shift,
                                           float r_scale, uint64_t zero_subbands = 0,
                                           unwritten_zero_rows* unwritten = nullptr);

// One analysis pass over `lines` lines of `len` values: line l starts at src + l * line_step and
// its values are item_step apart; low-pass values come first unless inverted.
void analyse_lines(float* dst, const float* src, int lines, int len, int line_step, int item_step,
                   const float* hifilt, int hisize, const float* lofilt, int losize, bool inverted);
// One synthesis pass, the inverse of analyse_lines with the derived synthesis filters.
void synthesise_lines(float* dst, const float* src, int lines, int len, int line_step, int item_step,
                      const float* hifilt, int hisize, const float* lofilt, int losize, bool inverted);

}  // namespace codec
