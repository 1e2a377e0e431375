// Group-4 encoder and decoder: T.6 two-dimensional modes over T.4 run-length codes.
#include "image_codecs/fax_g4.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "image_codecs/byte_reader.h"
#include "image_codecs/codec_diagnostics.h"

namespace codec {
namespace {

// Passed to codec_diag as the argument of a "%s" format, so the text itself is not parsed for
// conversions.
constexpr const char* msg_vertical_mode = "ERROR in grp4comp_vertical_mode_c()";
constexpr const char* msg_no_input = "No memory allocated for input data!";

// One code word, kept in the low `length` bits of `code` and sent highest bit first. put_run finds
// terminating codes by the run itself and make-up codes by run / 64 - 1, so the entries of each
// table must stay in run order.
struct RunCode {
  uint16_t run;
  uint8_t length;  // bits
  uint16_t code;
};

// clang-format off
// T.4 terminating codes, runs 0 to 63.
constexpr RunCode kWhiteTerminating[64] = {
  {0, 8, 0x35}, {1, 6, 0x07}, {2, 4, 0x07}, {3, 4, 0x08}, {4, 4, 0x0B}, {5, 4, 0x0C}, {6, 4, 0x0E}, {7, 4, 0x0F},
  {8, 5, 0x13}, {9, 5, 0x14}, {10, 5, 0x07}, {11, 5, 0x08}, {12, 6, 0x08}, {13, 6, 0x03}, {14, 6, 0x34}, {15, 6, 0x35},
  {16, 6, 0x2A}, {17, 6, 0x2B}, {18, 7, 0x27}, {19, 7, 0x0C}, {20, 7, 0x08}, {21, 7, 0x17}, {22, 7, 0x03}, {23, 7, 0x04},
  {24, 7, 0x28}, {25, 7, 0x2B}, {26, 7, 0x13}, {27, 7, 0x24}, {28, 7, 0x18}, {29, 8, 0x02}, {30, 8, 0x03}, {31, 8, 0x1A},
  {32, 8, 0x1B}, {33, 8, 0x12}, {34, 8, 0x13}, {35, 8, 0x14}, {36, 8, 0x15}, {37, 8, 0x16}, {38, 8, 0x17}, {39, 8, 0x28},
  {40, 8, 0x29}, {41, 8, 0x2A}, {42, 8, 0x2B}, {43, 8, 0x2C}, {44, 8, 0x2D}, {45, 8, 0x04}, {46, 8, 0x05}, {47, 8, 0x0A},
  {48, 8, 0x0B}, {49, 8, 0x52}, {50, 8, 0x53}, {51, 8, 0x54}, {52, 8, 0x55}, {53, 8, 0x24}, {54, 8, 0x25}, {55, 8, 0x58},
  {56, 8, 0x59}, {57, 8, 0x5A}, {58, 8, 0x5B}, {59, 8, 0x4A}, {60, 8, 0x4B}, {61, 8, 0x32}, {62, 8, 0x33}, {63, 8, 0x34},
};
constexpr RunCode kBlackTerminating[64] = {
  {0, 10, 0x37}, {1, 3, 0x02}, {2, 2, 0x03}, {3, 2, 0x02}, {4, 3, 0x03}, {5, 4, 0x03}, {6, 4, 0x02}, {7, 5, 0x03},
  {8, 6, 0x05}, {9, 6, 0x04}, {10, 7, 0x04}, {11, 7, 0x05}, {12, 7, 0x07}, {13, 8, 0x04}, {14, 8, 0x07}, {15, 9, 0x18},
  {16, 10, 0x17}, {17, 10, 0x18}, {18, 10, 0x08}, {19, 11, 0x67}, {20, 11, 0x68}, {21, 11, 0x6C}, {22, 11, 0x37}, {23, 11, 0x28},
  {24, 11, 0x17}, {25, 11, 0x18}, {26, 12, 0xCA}, {27, 12, 0xCB}, {28, 12, 0xCC}, {29, 12, 0xCD}, {30, 12, 0x68}, {31, 12, 0x69},
  {32, 12, 0x6A}, {33, 12, 0x6B}, {34, 12, 0xD2}, {35, 12, 0xD3}, {36, 12, 0xD4}, {37, 12, 0xD5}, {38, 12, 0xD6}, {39, 12, 0xD7},
  {40, 12, 0x6C}, {41, 12, 0x6D}, {42, 12, 0xDA}, {43, 12, 0xDB}, {44, 12, 0x54}, {45, 12, 0x55}, {46, 12, 0x56}, {47, 12, 0x57},
  {48, 12, 0x64}, {49, 12, 0x65}, {50, 12, 0x52}, {51, 12, 0x53}, {52, 12, 0x24}, {53, 12, 0x37}, {54, 12, 0x38}, {55, 12, 0x27},
  {56, 12, 0x28}, {57, 12, 0x58}, {58, 12, 0x59}, {59, 12, 0x2B}, {60, 12, 0x2C}, {61, 12, 0x5A}, {62, 12, 0x66}, {63, 12, 0x67},
};
// Make-up codes for 64 to 1728, one per multiple of 64.
constexpr RunCode kWhiteMakeup[27] = {
  {64, 5, 0x1B}, {128, 5, 0x12}, {192, 6, 0x17}, {256, 7, 0x37}, {320, 8, 0x36}, {384, 8, 0x37}, {448, 8, 0x64},
  {512, 8, 0x65}, {576, 8, 0x68}, {640, 8, 0x67}, {704, 9, 0xCC}, {768, 9, 0xCD}, {832, 9, 0xD2}, {896, 9, 0xD3},
  {960, 9, 0xD4}, {1024, 9, 0xD5}, {1088, 9, 0xD6}, {1152, 9, 0xD7}, {1216, 9, 0xD8}, {1280, 9, 0xD9}, {1344, 9, 0xDA},
  {1408, 9, 0xDB}, {1472, 9, 0x98}, {1536, 9, 0x99}, {1600, 9, 0x9A}, {1664, 6, 0x18}, {1728, 9, 0x9B},
};
constexpr RunCode kBlackMakeup[27] = {
  {64, 10, 0x0F}, {128, 12, 0xC8}, {192, 12, 0xC9}, {256, 12, 0x5B}, {320, 12, 0x33}, {384, 12, 0x34}, {448, 12, 0x35},
  {512, 13, 0x6C}, {576, 13, 0x6D}, {640, 13, 0x4A}, {704, 13, 0x4B}, {768, 13, 0x4C}, {832, 13, 0x4D}, {896, 13, 0x72},
  {960, 13, 0x73}, {1024, 13, 0x74}, {1088, 13, 0x75}, {1152, 13, 0x76}, {1216, 13, 0x77}, {1280, 13, 0x52}, {1344, 13, 0x53},
  {1408, 13, 0x54}, {1472, 13, 0x55}, {1536, 13, 0x5A}, {1600, 13, 0x5B}, {1664, 13, 0x64}, {1728, 13, 0x65},
};
// Extended make-up codes for 1792 to 2560, shared by both colours.
constexpr RunCode kExtendedMakeup[13] = {
  {1792, 11, 0x08}, {1856, 11, 0x0C}, {1920, 11, 0x0D}, {1984, 12, 0x12}, {2048, 12, 0x13}, {2112, 12, 0x14},
  {2176, 12, 0x15}, {2240, 12, 0x16}, {2304, 12, 0x17}, {2368, 12, 0x1C}, {2432, 12, 0x1D}, {2496, 12, 0x1E},
  {2560, 12, 0x1F},
};
// clang-format on

constexpr int kMaxRunCodeBits = 13;

// Decoding table of one colour: indexed by the next 13 bits, it gives the run
// (or -1 for a bit pattern that is no code) and the code's length.
struct RunTable {
  // Where a pattern starts no code the run is -1 and the length stays 0; read_run returns before
  // it would use that length.
  std::array<int16_t, 1 << kMaxRunCodeBits> run{};
  std::array<uint8_t, 1 << kMaxRunCodeBits> length{};
};

// Enters each code under every 13-bit pattern that begins with it, so one lookup finds the code
// whatever bits follow. White run 2 is 0111 in 4 bits: shift is 9, first is 0x0E00, and the 512
// entries from 3584 to 4095 all give run 2, length 4. No code is a prefix of another, so the
// ranges do not overlap.
void add_codes(RunTable& table, std::span<const RunCode> codes) {
  for (const RunCode& c : codes) {
    const int shift = kMaxRunCodeBits - c.length;
    const int first = c.code << shift;
    for (int i = 0; i < (1 << shift); ++i) {
      table.run[first + i] = static_cast<int16_t>(c.run);
      table.length[first + i] = c.length;
    }
  }
}

RunTable build_run_table(bool black) {
  RunTable t;
  // Has to come before the codes are added: the arrays start at 0, and 0 is a real run length, not
  // a mark for a missing code.
  t.run.fill(-1);
  add_codes(t, black ? std::span<const RunCode>(kBlackTerminating) : std::span<const RunCode>(kWhiteTerminating));
  add_codes(t, black ? std::span<const RunCode>(kBlackMakeup) : std::span<const RunCode>(kWhiteMakeup));
  add_codes(t, kExtendedMakeup);
  return t;
}

// Both tables are built on first use and then shared read-only. C++ runs the initialisation of a
// local static once, even when several threads arrive together.
const RunTable& run_table(bool black) {
  static const RunTable white = build_run_table(false);
  static const RunTable blk = build_run_table(true);
  return black ? blk : white;
}

// ---------------------------------------------------------------- encoder

class BitWriter {
 public:
  // Appends to the caller's vector, which must outlive the writer. There is no destructor that
  // flushes, so up to 7 bits are lost unless flush() is called at the end.
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void put(uint32_t code, int length) {
    // At most 7 bits wait here between calls, so with the longest code of 13 bits the accumulator
    // holds no more than 20. Whole bytes leave from the top, and the mask after the loop drops
    // what has been written.
    acc_ = (acc_ << length) | (code & ((1u << length) - 1));
    bits_ += length;
    while (bits_ >= 8) {
      bits_ -= 8;
      out_.push_back(static_cast<uint8_t>(acc_ >> bits_));
    }
    acc_ &= (1u << bits_) - 1;
  }
  // Fills the rest of the last byte with 0 bits.
  void flush() {
    // The waiting bits move to the top of the byte: 101 with bits_ = 3 is written as 0xA0.
    if (bits_ > 0) out_.push_back(static_cast<uint8_t>(acc_ << (8 - bits_)));
    bits_ = 0;
    acc_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint32_t acc_ = 0;
  int bits_ = 0;
};

void put_code(BitWriter& w, const RunCode& c) { w.put(c.code, c.length); }

// A run as: 2560 codes, one make-up code for the multiple of 64, a terminating code.
void put_run(BitWriter& w, int run, bool black) {
  // Repeats the longest make-up code until less than 2560 is left, which the single make-up code
  // below can cover.
  while (run >= 2560) {
    put_code(w, kExtendedMakeup[12]);
    run -= 2560;
  }
  if (run >= 64) {
    // A run of 200 gives index 2, the code for 192, and leaves 8 for the terminating code. Since
    // run is at most 2559 here, the largest index is 38, which is entry 11 of the extended table
    // (2496).
    const int index = run / 64 - 1;  // 0 .. 39
    if (index < 27) {
      put_code(w, black ? kBlackMakeup[index] : kWhiteMakeup[index]);
    } else {
      put_code(w, kExtendedMakeup[index - 27]);
    }
  }
  // Written even when nothing is left over, because the decoder reads make-up codes until it meets
  // a run below 64. A run of 64 is therefore the code for 64 followed by the code for 0.
  put_code(w, black ? kBlackTerminating[run % 64] : kWhiteTerminating[run % 64]);
}

// Writes the code for a1 - b1, positive when the change lies to the right of b1. The bit patterns
// must match those tested in read_mode. The encoder calls this only for differences of -3 to 3, so
// it ignores the result.
bool grp4comp_vertical_mode_c(BitWriter& w, int difference) {
  switch (difference) {
    case 0: w.put(0x1, 1); return true;
    case 1: w.put(0x3, 3); return true;
    case 2: w.put(0x3, 6); return true;
    case 3: w.put(0x3, 7); return true;
    case -1: w.put(0x2, 3); return true;
    case -2: w.put(0x2, 6); return true;
    case -3: w.put(0x2, 7); return true;
    default:
      codec_diag("%s", msg_vertical_mode);
      return false;
  }
}

bool pixel(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// Changing elements of one row: the positions where the colour differs from
// the pixel before (white before the first), then w three times.
void row_changes(const uint8_t* row, int width, std::vector<int>& changes) {
  changes.clear();
  bool colour = false;
  int x = 0;
  while (x < width) {
    // Skips a whole byte of the current colour. The test x + 8 <= width leaves a partly used last
    // byte to the pixel loop, so padding bits never produce a change.
    if ((x & 7) == 0 && x + 8 <= width && row[x >> 3] == (colour ? 0xFF : 0x00)) {
      x += 8;
      continue;
    }
    if (pixel(row, x) != colour) {
      changes.push_back(x);
      colour = !colour;
    }
    ++x;
  }
  // Changes alternate, so even indexes turn black and odd ones white; a row of 0x0F with width 8
  // gives 4, 8, 8, 8. Three closing entries are needed because find_b1 can stop on the first, step
  // to the second to match the colour, and b2 is then read from the third.
  changes.insert(changes.end(), 3, width);
}

// Index of b1: the first element right of a0 whose colour (the colour it
// changes to) is opposite to a0's; `from` only moves forward along the row.
size_t find_b1(const std::vector<int>& ref, size_t& from, int a0, bool colour) {
  while (from + 1 < ref.size() && ref[from] <= a0) ++from;
  // Works on a copy, because the next search may use the other colour and need the element that is
  // stepped over here.
  size_t j = from;
  // Element j changes to black when j is even.
  const bool to_black = (j % 2) == 0;
  // In a white run (colour false) b1 must turn black, so an even j is kept and an odd one moves on
  // by one; in a black run it is the reverse.
  if (to_black == colour && j + 1 < ref.size()) ++j;
  return j;
}

}  // namespace

// Codes each row by its changing elements against those of the row above. The loop picks pass,
// vertical or horizontal mode for the next change and moves a0 to the right until it reaches the
// width; the row's list then becomes the reference for the next one.
void grp4_encode_image(std::span<const uint8_t> bitmap, int width, int height,
                       std::vector<uint8_t>& output) {
  output.clear();
  if (bitmap.data() == nullptr) {
    codec_diag("%s", msg_no_input);
    return;
  }
  // Returns before the end code is written, so an empty image gives an empty stream.
  if (width <= 0 || height <= 0) return;
  const size_t row_bytes = (static_cast<size_t>(width) + 7) / 8;
  BitWriter writer(output);
  std::vector<uint8_t> padded_row(row_bytes);
  // The row above the first one counts as all white, so its list holds only the closing entries.
  std::vector<int> reference = {width, width, width};
  std::vector<int> coding;
  reference.reserve(static_cast<size_t>(width) + 25);
  coding.reserve(static_cast<size_t>(width) + 25);

  for (int y = 0; y < height; ++y) {
    const size_t offset = static_cast<size_t>(y) * row_bytes;
    const uint8_t* row;
    // Compared before the row is used, so a bitmap that ends in the middle of a row keeps the
    // bytes it has and is filled up with white.
    if (offset + row_bytes <= bitmap.size()) {
      row = bitmap.data() + offset;
    } else {
      // Short bitmaps: missing bytes are white.
      std::fill(padded_row.begin(), padded_row.end(), 0);
      if (offset < bitmap.size()) std::memcpy(padded_row.data(), bitmap.data() + offset, bitmap.size() - offset);
      row = padded_row.data();
    }
    row_changes(row, width, coding);

    // One position left of the first pixel. The searches look for elements greater than a0, so
    // starting at 0 would miss a change at pixel 0.
    int a0 = -1;
    bool colour = false;  // white
    size_t ref_from = 0;
    size_t cod_from = 0;
    while (a0 < width) {
      while (cod_from + 1 < coding.size() && coding[cod_from] <= a0) ++cod_from;
      // The next change in this row, or the width if there is none. An all-white row under an
      // all-white row has a1 = b1 = width and costs a single bit.
      const int a1 = coding[cod_from];
      const size_t jb1 = find_b1(reference, ref_from, a0, colour);
      const int b1 = reference[jb1];
      const int b2 = reference[std::min(jb1 + 1, reference.size() - 1)];
      // The run above starts and ends before this row changes. It is skipped without ending the
      // current run, so a0 moves to b2 and the colour stays.
      if (b2 < a1) {
        writer.put(0x1, 4);  // pass
        a0 = b2;
      } else if (std::abs(a1 - b1) <= 3) {
        grp4comp_vertical_mode_c(writer, a1 - b1);
        a0 = a1;
        colour = !colour;
      } else {
        // Used when the change is more than 3 pixels from b1. With width 16 and black pixels 4 to
        // 7 under a white row, a1 is 4 and b1 is 16, so a white run of 4 and a black run of 4 are
        // written and a0 becomes 8. After two runs the colour is the same again.
        const int a2 = coding[std::min(cod_from + 1, coding.size() - 1)];
        writer.put(0x1, 3);  // horizontal
        // At the start of a row a0 is -1, but the first run is counted from pixel 0. It may be 0
        // long when the row begins with black.
        put_run(writer, a1 - std::max(a0, 0), colour);
        put_run(writer, a2 - a1, !colour);
        a0 = a2;
      }
    }
    // The old reference list becomes scratch space; row_changes clears it before the next row.
    std::swap(reference, coding);
  }
  // EOFB: two T.6 end-of-line codes.
  writer.put(0x001, 12);
  writer.put(0x001, 12);
  writer.flush();
}

// ---------------------------------------------------------------- decoder

namespace {

// Reads bits from the top of each byte. peek() must come before consume(), which takes its bits
// from those already loaded and does not check their number.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> data) : data_(data) {}
  // The next n (<= 24) bits, zero past the end of the data.
  uint32_t peek(int n) {
    // pos_ also counts the zero bytes supplied past the end. The difference between pos_ * 8 and
    // bits_ is thus the number of bits consumed, real or not, and the end tests below rely on it.
    while (bits_ < n) {
      acc_ = (acc_ << 8) | (pos_ < data_.size() ? data_[pos_] : 0u);
      ++pos_;
      bits_ += 8;
    }
    return static_cast<uint32_t>((acc_ >> (bits_ - n)) & ((1ull << n) - 1));
  }
  void consume(int n) { bits_ -= n; }
  // True once a consumed bit lay beyond the data.
  bool overrun() const { return (pos_ * 8) - static_cast<uint64_t>(bits_) > data_.size() * 8; }
  bool exhausted() const { return (pos_ * 8) - static_cast<uint64_t>(bits_) >= data_.size() * 8; }
  uint64_t bits_left() const {
    const uint64_t consumed = (pos_ * 8) - static_cast<uint64_t>(bits_);
    return consumed >= data_.size() * 8 ? 0 : data_.size() * 8 - consumed;
  }

 private:
  std::span<const uint8_t> data_;
  uint64_t acc_ = 0;
  uint64_t pos_ = 0;
  int bits_ = 0;
};

enum class Mode { kVertical, kPass, kHorizontal, kEnd, kInvalid };

// Tests the codes from shortest to longest on a 7-bit look-ahead, which covers the longest one.
// `offset` is set for vertical modes only.
Mode read_mode(BitReader& in, int& offset) {
  const uint32_t bits = in.peek(7);
  if (bits & 0x40) { in.consume(1); offset = 0; return Mode::kVertical; }
  if ((bits >> 4) == 0x3) { in.consume(3); offset = 1; return Mode::kVertical; }
  if ((bits >> 4) == 0x2) { in.consume(3); offset = -1; return Mode::kVertical; }
  if ((bits >> 4) == 0x1) { in.consume(3); return Mode::kHorizontal; }
  if ((bits >> 3) == 0x1) { in.consume(4); return Mode::kPass; }
  if ((bits >> 1) == 0x3) { in.consume(6); offset = 2; return Mode::kVertical; }
  if ((bits >> 1) == 0x2) { in.consume(6); offset = -2; return Mode::kVertical; }
  if (bits == 0x3) { in.consume(7); offset = 3; return Mode::kVertical; }
  if (bits == 0x2) { in.consume(7); offset = -3; return Mode::kVertical; }
  // Six 0 bits: EOFB (anything else after them is taken as EOFB too).
  in.consume(6);
  return Mode::kEnd;
}

// One run of the colour: make-up codes until a terminating code. The sum is
// clamped to `limit`; -1 for a bit pattern that is no code, -2 when the data
// ends inside a code.
int read_run(BitReader& in, bool black, int limit) {
  const RunTable& table = run_table(black);
  int64_t total = 0;
  for (;;) {
    const uint32_t bits = in.peek(kMaxRunCodeBits);
    const int run = table.run[bits];
    // With fewer than 13 real bits left the look-ahead was filled up with zeros, so an unknown
    // pattern is put down to the end of the data rather than to damage.
    if (run < 0) return in.bits_left() < kMaxRunCodeBits ? -2 : -1;
    in.consume(table.length[bits]);
    if (in.overrun()) return -2;
    // Make-up codes can repeat without limit, so the sum is held at limit + 1 to keep it from
    // growing. A run too long for the row is cut, not refused: with 6 pixels left, a run of 20
    // returns 6.
    total = std::min<int64_t>(total + run, int64_t{limit} + 1);
    if (run < 64) break;
  }
  return static_cast<int>(std::min<int64_t>(total, limit));
}

// Sets the bits [from, to) of the output bit stream.
void set_black(uint8_t* out, uint64_t from, uint64_t to) {
  // Needs from <= to, since the differences below are unsigned. For bits 5 to 21 it sets 5 to 7
  // one by one, byte 1 with memset, and 16 to 21 one by one.
  while (from < to && (from & 7) != 0) {
    out[from >> 3] |= static_cast<uint8_t>(0x80 >> (from & 7));
    ++from;
  }
  if (to - from >= 8) {
    const uint64_t bytes = (to - from) / 8;
    std::memset(out + (from >> 3), 0xFF, static_cast<size_t>(bytes));
    from += bytes * 8;
  }
  while (from < to) {
    out[from >> 3] |= static_cast<uint8_t>(0x80 >> (from & 7));
    ++from;
  }
}

}  // namespace

// Mirrors the encoder: each mode code gives the next changing elements, found relative to the
// previous row's list, and black runs are painted as they become known. The list is rebuilt as
// rows are decoded because the next row needs it.
int grp4_decode_image(std::span<const uint8_t> data, int width, int height,
                      std::vector<uint8_t>& output) {
  output.clear();
  if (data.data() == nullptr) {
    codec_diag("%s", msg_no_input);
    return kGrp4BadArguments;
  }
  if (width <= 0 || height <= 0 || !default_decode_limits().allows(static_cast<uint64_t>(width),
                                                                    static_cast<uint64_t>(height))) {
    return kGrp4BadArguments;
  }
  const uint64_t total_bits = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  output.assign(static_cast<size_t>((total_bits + 7) / 8), 0);

  BitReader in(data);
  // Lists of changing elements; a row never has more than w of them, the
  // rest of the w + 25 entries leave room for the closing w values.
  const size_t list_limit = static_cast<size_t>(width) + 25;
  std::vector<int> reference = {width, width, width};
  std::vector<int> coding;
  coding.reserve(list_limit);

  for (int y = 0; y < height; ++y) {
    // Rows follow each other without padding, unlike the encoder's input. With width 10, row 3
    // starts at bit 30, inside byte 3.
    const uint64_t row_start = static_cast<uint64_t>(y) * static_cast<uint64_t>(width);
    coding.clear();
    int a0 = -1;
    bool colour = false;
    size_t ref_from = 0;
    int result = kGrp4Ok;
    auto fill = [&](int from, int to, bool black) {
      if (black && to > from) set_black(output.data(), row_start + from, row_start + to);
    };
    auto append = [&](int position) {
      // Runs of length 0 add elements without moving a0, so a damaged stream could otherwise grow
      // the list without end. The margin of 3 is for the closing entries.
      if (coding.size() + 3 >= list_limit) return false;
      coding.push_back(position);
      return true;
    };
    while (a0 < width) {
      if (in.exhausted()) return kGrp4DataEnded;
      int offset = 0;
      const Mode mode = read_mode(in, offset);
      // Tested before overrun(), so a few zero padding bits at the start of a row count as the end
      // of the image and not as missing data.
      if (mode == Mode::kEnd) {
        // The rest of EOFB is not checked. An end inside a row is damage.
        return a0 < 0 ? kGrp4Ok : kGrp4CorruptData;
      }
      if (in.overrun()) return kGrp4DataEnded;
      const int start = std::max(a0, 0);
      const size_t jb1 = find_b1(reference, ref_from, a0, colour);
      const int b1 = reference[jb1];
      if (mode == Mode::kPass) {
        const int b2 = reference[std::min(jb1 + 1, reference.size() - 1)];
        // The run goes on past b2, so its pixels are painted but no changing element is recorded.
        fill(start, b2, colour);
        a0 = b2;
      } else if (mode == Mode::kVertical) {
        const int a1 = b1 + offset;
        // Keeps a0 from moving left or past the row, which find_b1 and the painting depend on.
        // With b1 at the width, an offset of 1 is refused. a1 equal to start is allowed and is how
        // a row begins with black at pixel 0.
        if (a1 < start || a1 > width) { result = kGrp4CorruptData; break; }
        fill(start, a1, colour);
        if (!append(a1)) { result = kGrp4CorruptData; break; }
        a0 = a1;
        colour = !colour;
      } else {
        // Each run is limited to the pixels left in the row, so a1 and a2 cannot pass the width.
        const int run1 = read_run(in, colour, width - start);
        if (run1 < 0) { result = run1 == -2 ? kGrp4DataEnded : kGrp4CorruptData; break; }
        const int a1 = start + run1;
        const int run2 = read_run(in, !colour, width - a1);
        if (run2 < 0) { result = run2 == -2 ? kGrp4DataEnded : kGrp4CorruptData; break; }
        const int a2 = a1 + run2;
        fill(start, a1, colour);
        fill(a1, a2, !colour);
        if (!append(a1) || !append(a2)) { result = kGrp4CorruptData; break; }
        a0 = a2;
      }
    }
    if (result != kGrp4Ok) return result;
    coding.insert(coding.end(), 3, width);
    std::swap(reference, coding);
  }
  return kGrp4Ok;
}

}  // namespace codec
