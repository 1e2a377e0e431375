// Type-6 and Type-8 binary image converters over the group-4 codec.
#include "image_codecs/binary_image.h"

#include <algorithm>

#include "image_codecs/byte_reader.h"
#include "image_codecs/codec_diagnostics.h"
#include "image_codecs/codec_state.h"
#include "image_codecs/fax_g4.h"

namespace codec {
namespace {

// clang-format off
constexpr const char* msg_type6_failed = "%s: Type-6 ANSI/EIA-536-1966 facsimile compression algorithm (FAX Group 4 standard) output_buffer failed.";
// Shared by the Type-8 decoder and encoder; %s takes the name of the function that reports the
// failure.
constexpr const char* msg_type8_failed = "%s: Type-8 ANSI/EIA-538-1988 facsimile compression algorithm (FAX Group 4 standard) output_buffer failed.";
// clang-format on

FaxState& state() { return CurrentCodecState().fax; }

// Widens before adding, so a width near INT_MAX cannot overflow. Width 10 gives (10 + 7) / 8 = 2
// bytes.
uint64_t row_bytes(int width) { return (static_cast<uint64_t>(width) + 7) / 8; }

// Rejects sizes of 0 or below first, because the casts to unsigned would turn a negative one into
// a huge number. The limit is asked about the padded width, so a 10-pixel row counts as 16, the
// row length unpack_padded allocates.
bool sizes_ok(const DecodeLimits& limits, int width, int height, uint64_t bytes_per_pixel = 1) {
  if (width <= 0 || height <= 0) return false;
  return limits.allows(row_bytes(width) * 8, static_cast<uint64_t>(height), bytes_per_pixel);
}

// With polarity 1 a set bit gives 0 and a clear bit 255; with polarity 0 it is the reverse. Any
// non-zero polarity acts as 1.
uint8_t grey_of(bool bit, int polarity) { return (bit != (polarity != 0)) ? 255 : 0; }

// The inverse of grey_of, with a threshold for greys in between: 128 itself packs to a clear bit
// under polarity 0 and to a set bit otherwise.
bool bit_of(uint8_t grey, int polarity) { return polarity == 0 ? grey > 128 : grey <= 128; }

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity of a
// large image.
void release(std::vector<uint8_t>& v) { std::vector<uint8_t>().swap(v); }

// Unpacks the first min(n, h * ceil(w / 8)) bytes into consecutive pixels of
// a zero-filled padded image (rows of 8 * ceil(w / 8)).
void unpack_padded(std::span<const uint8_t> data, int width, int height, int polarity,
                   std::vector<uint8_t>& out) {
  const uint64_t bytes = row_bytes(width) * static_cast<uint64_t>(height);
  out.assign(static_cast<size_t>(bytes * 8), 0);
  // Surplus input is ignored. Pixels beyond short input keep the 0 from assign, which is black
  // under either polarity, since they never pass through grey_of.
  const size_t used = static_cast<size_t>(std::min<uint64_t>(data.size(), bytes));
  for (size_t i = 0; i < used; ++i) {
    // The highest bit is the leftmost pixel.
    for (int b = 0; b < 8; ++b) out[i * 8 + b] = grey_of((data[i] >> (7 - b)) & 1, polarity);
  }
}

// Expects sizes that sizes_ok has accepted. The result points into `grey`, so it lasts until that
// vector is next released or resized.
const uint8_t* decode_group4(std::span<const uint8_t> data, int width, int height, int polarity,
                             std::vector<uint8_t>& stream, std::vector<uint8_t>& grey) {
  release(grey);
  release(stream);
  grey.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // A damaged stream decodes to the rows it reaches; the rest stays white.
  static_cast<void>(grp4_decode_image(data, width, height, stream));
  // The loop below reads a bit for every pixel, so an empty result is replaced by enough zero
  // bytes. These still go through grey_of: white under polarity 1, black under 0.
  if (stream.empty()) {
    stream.assign((static_cast<size_t>(width) * static_cast<size_t>(height) + 7) / 8, 0);
  }
  const size_t pixels = grey.size();
  // Bits are read as one run with no padding between rows, unlike in unpack_padded. At width 10
  // the first pixel of the second row is i = 10: byte 1, shift 7 - 2 = 5.
  for (size_t i = 0; i < pixels; ++i) grey[i] = grey_of((stream[i >> 3] >> (7 - (i & 7))) & 1, polarity);
  return grey.data();
}

// Each row starts on a byte boundary and its unused low bits stay 0 under either polarity. At
// width 10 the stride is 2; pixel 9 sets 0x80 >> 1 = 0x40 in the second byte, and the last 6 bits
// are padding.
void pack_bits(std::span<const uint8_t> grey, int width, int height, int polarity, std::vector<uint8_t>& bits) {
  const size_t stride = static_cast<size_t>(row_bytes(width));
  bits.assign(stride * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = grey.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    uint8_t* dst = bits.data() + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      if (bit_of(row[x], polarity)) dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
}

// Uses the default limits, not those of the current codec state that the readers apply. A larger
// grey buffer is accepted and its tail ignored.
bool grey_input_ok(std::span<const uint8_t> grey, int width, int height) {
  if (!sizes_ok(default_decode_limits(), width, height)) return false;
  return grey.size() >= static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}

}  // namespace

// A live reference: a change made through it applies to the next conversion on the same state.
FaxPolarities& fax_polarities() { return state().polarities; }

// Frees the buffers, so pointers returned earlier by the converters are invalid afterwards. The
// last_pack values are not reset.
void init_fax_state() {
  FaxState& s = state();
  s.polarities = FaxPolarities{};
  release(s.type6_padded);
  release(s.type6_grey);
  release(s.type8_grey);
  release(s.type6_stream);
  release(s.type8_stream);
  release(s.encode_work);
}

// Leaves both Type-6 polarities as they are; those change only through fax_polarities or
// init_fax_state.
void set_fax_polarities(int raw_read, int raw_write, int kept, int group4) {
  FaxPolarities& p = state().polarities;
  p.t8_raw_read_polarity = raw_read;
  p.t8_raw_write_polarity = raw_write;
  p.kept = kept;
  p.t8_group4_polarity = group4;
}

// Both Type-6 results are dropped before the size check, so even a refused call ends the life of
// the previous image. A refusal is silent here, while decode_type6_image also writes a diagnostic.
const uint8_t* unpack_type6_image(CodecState& codec, std::span<const uint8_t> data, int width, int height) {
  FaxState& s = codec.fax;
  release(s.type6_padded);
  release(s.type6_grey);
  if (!sizes_ok(codec.limits, width, height)) return nullptr;
  unpack_padded(data, width, height, s.polarities.t6_raw_polarity, s.type6_padded);
  return s.type6_padded.data();
}

const uint8_t* decode_type6_image(CodecState& codec, std::span<const uint8_t> data, int width, int height) {
  FaxState& s = codec.fax;
  release(s.type6_padded);
  if (!sizes_ok(codec.limits, width, height)) {
    // On the accepted path decode_group4 releases this buffer itself.
    release(s.type6_grey);
    codec_diag(msg_type6_failed, "decode_type6_image");
    return nullptr;
  }
  return decode_group4(data, width, height, s.polarities.t6_group4_polarity, s.type6_stream, s.type6_grey);
}

const uint8_t* unpack_type8_image(CodecState& codec, std::span<const uint8_t> data, int width, int height) {
  FaxState& s = codec.fax;
  release(s.type8_grey);
  if (!sizes_ok(codec.limits, width, height)) return nullptr;
  // Only the compact image is kept in the state; the padded one is needed just for the row copy.
  std::vector<uint8_t> work;
  unpack_padded(data, width, height, s.polarities.t8_raw_read_polarity, work);
  const size_t w = static_cast<size_t>(width);
  const size_t padded = static_cast<size_t>(row_bytes(width)) * 8;
  s.type8_grey.resize(w * static_cast<size_t>(height));
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    // Drops the padding at the end of each row: at width 10, 10 of every 16 unpacked pixels are
    // copied.
    std::copy_n(work.begin() + static_cast<std::ptrdiff_t>(y * padded), w,
                s.type8_grey.begin() + static_cast<std::ptrdiff_t>(y * w));
  }
  return s.type8_grey.data();
}

// Shares type8_grey with unpack_type8_image, so each of the two invalidates the other's result.
const uint8_t* decode_type8_image(CodecState& codec, std::span<const uint8_t> data, int width, int height) {
  FaxState& s = codec.fax;
  if (!sizes_ok(codec.limits, width, height)) {
    release(s.type8_grey);
    codec_diag(msg_type8_failed, "decode_type8_image");
    return nullptr;
  }
  return decode_group4(data, width, height, s.polarities.t8_group4_polarity, s.type8_stream, s.type8_grey);
}

int pack_type8_image(std::span<const uint8_t> grey, int width, int height, std::vector<uint8_t>& out) {
  FaxState& s = state();
  // Recorded before the check, so after a refusal the getters return the rejected width and height
  // with size 0.
  s.last_pack_width = width;
  s.last_pack_height = height;
  if (!grey_input_ok(grey, width, height)) {
    s.last_pack_size = 0;
    return 0;
  }
  std::vector<uint8_t> bits;
  pack_bits(grey, width, height, s.polarities.t8_raw_write_polarity, bits);
  // `out` is replaced only after packing has finished, and a refused call leaves it untouched.
  out = std::move(bits);
  s.last_pack_size = static_cast<int>(out.size());
  return 1;
}

int encode_type8_image(std::span<const uint8_t> grey, int width, int height, std::vector<uint8_t>& out) {
  FaxState& s = state();
  s.last_pack_width = width;
  s.last_pack_height = height;
  if (!grey_input_ok(grey, width, height)) {
    codec_diag(msg_type8_failed, "encode_type8_image");
    s.last_pack_size = 0;
    return 0;
  }
  std::vector<uint8_t> bits;
  // Uses the group-4 polarity, the one decode_type8_image applies, and not the raw write polarity.
  pack_bits(grey, width, height, s.polarities.t8_group4_polarity, bits);
  // The work area grows with the stream, so no image is too busy to code.
  grp4_encode_image(bits, width, height, s.encode_work);
  // A copy, so encode_work keeps its memory for the next encode.
  out = s.encode_work;
  s.last_pack_size = static_cast<int>(out.size());
  return 1;
}

// The overloads without a state argument work on the current codec state, its limits and its
// buffers.
const uint8_t* unpack_type6_image(std::span<const uint8_t> data, int width, int height) {
  return unpack_type6_image(CurrentCodecState(), data, width, height);
}
const uint8_t* decode_type6_image(std::span<const uint8_t> data, int width, int height) {
  return decode_type6_image(CurrentCodecState(), data, width, height);
}
const uint8_t* unpack_type8_image(std::span<const uint8_t> data, int width, int height) {
  return unpack_type8_image(CurrentCodecState(), data, width, height);
}
const uint8_t* decode_type8_image(std::span<const uint8_t> data, int width, int height) {
  return decode_type8_image(CurrentCodecState(), data, width, height);
}

// These describe the last attempt, refused ones included; a size of 0 marks a refusal.
int get_last_pack_width() { return state().last_pack_width; }
int get_last_pack_height() { return state().last_pack_height; }
int get_last_pack_size() { return state().last_pack_size; }
int get_fax_reserved_value() { return 0; }

}  // namespace codec
