// WSQ stream primitives: bounded byte and segment readers, segment writers, scaled numbers and the bit reader and writer of entropy-coded data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image_codecs/byte_reader.h"
#include "image_codecs/wsq.h"

namespace codec {

// ---- Byte reading (every read bounded by the cursor's end) ----------------------------------
[[nodiscard]] int getc_byte(uint8_t& value, ByteReader& cursor);
[[nodiscard]] int getc_bytes(uint8_t* dest, size_t count, ByteReader& cursor);
[[nodiscard]] int getc_u16(uint16_t& value, ByteReader& cursor);
[[nodiscard]] int getc_u32(uint32_t& value, ByteReader& cursor);

// ---- Byte writing: the output grows as needed ------------------------------------------------
void putc_byte(uint8_t value, std::vector<uint8_t>& out);
void putc_bytes(const uint8_t* src, size_t count, std::vector<uint8_t>& out);
void putc_u16(uint16_t value, std::vector<uint8_t>& out);
void putc_u32(uint32_t value, std::vector<uint8_t>& out);

// ---- Scaled real numbers: value V / 10^S --------------------------------------------------------
float scaled_value(uint32_t value, uint8_t scale);
// Scale and value for v under bound B, computed as the frame header and DQT writers do.
void scale_float_u16(float v, uint8_t& scale, uint16_t& value);
// The same for DTT entries, whose bound is 2^32 - 1.
void scale_float_u32(float v, uint8_t& scale, uint32_t& value);

// ---- Markers and segments, reading ----------------------------------------------------------
[[nodiscard]] int getc_marker_wsq(uint16_t& marker, int expected_set, ByteReader& cursor);
[[nodiscard]] int getc_table_wsq(uint16_t marker, wsq_tables& tables, ByteReader& cursor);
[[nodiscard]] int getc_transform_table(wsq_transform_table& dtt, ByteReader& cursor);
[[nodiscard]] int getc_quantization_table(wsq_quant_table& dqt, ByteReader& cursor);
[[nodiscard]] int getc_dht_tables(std::array<wsq_huffman_slot, MAX_DHT_TABLES>& slots, ByteReader& cursor);
// One table of a DHT segment. With read_length the segment length is read first and
// bytes_left set to length - 2. Counts over max_huffcounts, ids of 8 or more and code lengths
// that over-fill the code space are refused.
[[nodiscard]] int getc_huffman_table(uint8_t& table_id, std::array<uint8_t, 16>& bits,
                                     std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1>& values, int max_huffcounts,
                                     ByteReader& cursor, bool read_length, int& bytes_left);
[[nodiscard]] int getc_comment(std::string& text, ByteReader& cursor);
[[nodiscard]] int getc_skip_marker_segment(uint16_t marker, ByteReader& cursor);
[[nodiscard]] int getc_frame_header_wsq(wsq_frame_header& frame, ByteReader& cursor);
[[nodiscard]] int getc_sob_header(int& table_id, ByteReader& cursor);

// Header-only readers: reach the frame header without building filters or keeping values.
[[nodiscard]] int getc_marker_wsq_hdr(uint16_t& marker, int expected_set, ByteReader& cursor);
[[nodiscard]] int getc_table_wsq_hdr(uint16_t marker, wsq_tables& tables, ByteReader& cursor);

// ---- Markers and segments, writing ----------------------------------------------------------
[[nodiscard]] int putc_transform_table(const float* lofilt, int losize, const float* hifilt, int hisize,
                                       std::vector<uint8_t>& out);
// Bin widths (Q and Z) the quantisation table can hold are below this.
inline constexpr float DQT_WIDTH_LIMIT = 65535.0f;
[[nodiscard]] int putc_quantization_table(const std::array<float, MAX_SUBBANDS>& q,
                                          const std::array<float, MAX_SUBBANDS>& z, std::vector<uint8_t>& out);
void putc_frame_header_wsq(int width, int height, float m_shift, float r_scale, std::vector<uint8_t>& out);
void putc_dht_segment(uint16_t marker, int table_id, const uint8_t* bits16, const uint8_t* values,
                      std::vector<uint8_t>& out);
void putc_sob_header(int table_id, std::vector<uint8_t>& out);
// -34 when the text does not fit one segment.
[[nodiscard]] int putc_comment(uint16_t marker, std::string_view text, std::vector<uint8_t>& out);

// ---- Bit reader of entropy-coded data --------------------------------------------------------
// Huffman decoding tables of one block (T.81 F.2.2.3), with a lookup of the first bits.
struct wsq_decode_tables {
  static constexpr int lookup_bits = 11;
  int maxcode[17]{};
  int mincode[17]{};
  int valptr[17]{};
  int ncodes = 0;
  std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1> values{};
  std::array<uint16_t, 1 << lookup_bits> lookup{};  // (length << 8) | symbol; 0: longer code
  // The code after the first one in the same bits, where it ends within them; else 0.
  std::array<uint16_t, 1 << lookup_bits> second{};
};

// Reads bits most significant first, dropping stuffed zero bytes. A marker (0xFF, non-zero) ends
// the data: met where one bit is wanted at a byte boundary it is reported, inside raw bits it is
// an error. The cursor stands after the marker once it has been reported.
class wsq_bit_reader {
 public:
  explicit wsq_bit_reader(ByteReader& cursor) : in_(cursor) {}
  // getc_nextbits_wsq: nbits (1 to 16) into value, or marker when one ends the data.
  int nextbits(uint32_t& value, uint16_t& marker, int nbits);
  // decode_symbol_wsq: the symbol, or -1 with marker set when a marker ended the data. Codes of
  // up to lookup_bits bits (nearly all) take one table look-up here, inline.
  int decode_symbol(int& symbol, uint16_t& marker, const wsq_decode_tables& t) {
    constexpr int lb = wsq_decode_tables::lookup_bits;
    if (nbits_ < 16) fill();
    if (nbits_ >= lb) {
      const uint16_t e = t.lookup[static_cast<uint32_t>(acc_ >> (nbits_ - lb)) & ((1u << lb) - 1u)];
      if (e) {
        nbits_ -= e >> 8;
        symbol = e & 0xFF;
        return 0;
      }
    }
    return decode_long_symbol(symbol, marker, t);
  }
  // As decode_common, writing dequantised values straight into the rows of a subband_writer.
  // The inner loop makes no calls, so the reader's state and the row cursor stay in registers;
  // it leaves for a row change, data it cannot take eight bytes at a time (stuffing, a marker,
  // the end) and every symbol it does not handle itself. Inside, the bits are kept left-aligned:
  // the next code is always the top bits, so finding it waits on no bit count.
  template <typename Rows>
  __attribute__((noinline)) int64_t decode_common_rows(const wsq_decode_tables& t, int64_t budget, Rows& rows) {
    constexpr int lb = wsq_decode_tables::lookup_bits;
    enum { kNeedBits, kNextRowValue, kNextRowRun, kStop };
    const uint8_t* const data = in_.data();
    const size_t size = in_.size();
    size_t pos = in_.position();
    int nbits = nbits_;
    // Bits below the nbits valid ones are either zero or the very bytes that come next, so a
    // later refill may OR the same bytes in again.
    uint64_t bits = nbits == 0 ? 0 : acc_ << (64 - nbits);
    int64_t left = budget;  // coefficients the image still takes
    // Eight bytes can be taken at once while pos < fast_end; fill() alone changes what follows.
    const auto fast_end_now = [&] { return marker_ahead_ || end_ahead_ || size < 8 ? size_t{0} : size - 7; };
    size_t fast_end = fast_end_now();
    auto c = rows.at();
    const float* const values = rows.direct_values();
    const auto* const actions = rows.actions();
    for (;;) {
      int why = kNeedBits;
      uint16_t e = 0;
      int symbol = 0;
      for (;;) {
        if (nbits < lb) {
          if (pos >= fast_end) break;
          uint64_t w = 0;
          for (int i = 0; i < 8; ++i) w = (w << 8) | data[pos + static_cast<size_t>(i)];
          constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
          if ((((~w) - ones) & w & highs) != 0) break;  // a 0xFF among them: the careful way
          const int k = (64 - nbits) / 8;
          bits |= w >> nbits;
          nbits += 8 * k;
          pos += static_cast<size_t>(k);
        }
        const size_t first_bits = static_cast<size_t>(bits >> (64 - lb));
        e = t.lookup[first_bits];
        symbol = e & 0xFF;
        // Coefficients and runs alike, without a branch on which: the value (0 for a run) and
        // zeros after it up to a multiple of eight, which later symbols of the row overwrite and
        // which are right where the data ends early. Near a row's end, the careful way below.
        // True when the code `entry` stands for was taken that way.
        const auto simple = [&](uint16_t entry) {
          const auto a = actions[entry & 0xFF];
          const int span = (a.advance + 7) & ~7;
          if (entry == 0 || a.advance == 0 || span > c.left || a.advance > left) return false;
          Rows::value_and_zeros(c.p, a.value, span);
          c.p += a.advance;
          c.left -= a.advance;
          left -= a.advance;
          const int len = entry >> 8;
          bits <<= len;
          nbits -= len;
          return true;
        };
        if (simple(e)) {
          // A second code within the bits looked up goes the same way without a look-up of its
          // own, when it is as simple; otherwise the next round takes it.
          simple(t.second[first_bits]);
          continue;
        }
        if (symbol >= 107 && symbol <= 254 && e != 0) {
          if (left <= 0) {
            why = kStop;
            break;
          }
          if (c.left == 0) {
            why = kNextRowValue;
            break;
          }
          *c.p++ = values[symbol - 107];
          --c.left;
          --left;
        } else if (symbol >= 1 && symbol <= 100) {
          if (left < symbol) {
            why = kStop;
            break;
          }
          if (symbol > c.left) {
            why = kNextRowRun;
            break;
          }
          Rows::zero_run(c.p, symbol);
          c.p += symbol;
          c.left -= symbol;
          left -= symbol;
        } else {
          why = kStop;
          break;
        }
        const int len = e >> 8;
        bits <<= len;
        nbits -= len;
      }
      if (why == kStop) break;
      if (why == kNeedBits) {
        // The reader's own refill, from its right-aligned state.
        acc_ = nbits == 0 ? 0 : bits >> (64 - nbits);
        nbits_ = nbits;
        static_cast<void>(in_.seek(pos));
        fill();
        pos = in_.position();
        fast_end = fast_end_now();
        nbits = nbits_;
        bits = nbits == 0 ? 0 : acc_ << (64 - nbits);
        if (nbits < lb) break;
        continue;
      }
      rows.move_to(c);
      if (why == kNextRowValue) {
        rows.put(symbol - 180);
        --left;
      } else {
        rows.zeros(symbol);
        left -= symbol;
      }
      c = rows.at();
      const int len = e >> 8;
      bits <<= len;
      nbits -= len;
    }
    rows.move_to(c);
    acc_ = nbits == 0 ? 0 : bits >> (64 - nbits);
    nbits_ = nbits;
    static_cast<void>(in_.seek(pos));
    return budget - left;
  }

  // The common symbols in a row, with the reader's state in registers: coefficients with a
  // symbol of their own (107 to 254) go to put(value), runs of 1 to 100 zeros to zeros(count),
  // at most `budget` coefficients in all. Stops, consuming nothing more, before any other
  // symbol, a code longer than the look-up, or where fewer bits are at hand than the look-up
  // needs, and returns the coefficients handed over; decode_symbol takes it from there.
  template <typename Put, typename Zeros>
  int64_t decode_common(const wsq_decode_tables& t, int64_t budget, Put&& put, Zeros&& zeros) {
    constexpr int lb = wsq_decode_tables::lookup_bits;
    uint64_t acc = acc_;
    int nbits = nbits_;
    int64_t done = 0;
    for (;;) {
      if (nbits < lb) {
        nbits_ = nbits;
        fill();
        acc = acc_;
        nbits = nbits_;
        if (nbits < lb) break;
      }
      const uint16_t e = t.lookup[static_cast<uint32_t>(acc >> (nbits - lb)) & ((1u << lb) - 1u)];
      const int symbol = e & 0xFF;
      if (symbol >= 107 && symbol <= 254 && e != 0) {
        if (done >= budget) break;
        put(symbol - 180);
        ++done;
      } else if (symbol >= 1 && symbol <= 100) {
        if (budget - done < symbol) break;
        zeros(symbol);
        done += symbol;
      } else {
        break;
      }
      nbits -= e >> 8;
    }
    nbits_ = nbits;
    return done;
  }

 private:
  void fill();
  int decode_long_symbol(int& symbol, uint16_t& marker, const wsq_decode_tables& t);
  int take_marker(uint16_t& marker);
  int at_end_error(int nbits);
  ByteReader& in_;
  uint64_t acc_ = 0;
  int nbits_ = 0;
  bool marker_ahead_ = false;
  bool end_ahead_ = false;
};

[[nodiscard]] int getc_nextbits_wsq(uint32_t& value, uint16_t& marker, wsq_bit_reader& reader, int nbits);

// ---- Bit writer of entropy-coded data --------------------------------------------------------
class wsq_bit_writer {
 public:
  explicit wsq_bit_writer(std::vector<uint8_t>& out) : out_(out) {}

  // The accumulator while code(body) runs: a local the compiler keeps in registers, where the
  // writer's own members would go through memory on every code.
  class bits {
   public:
    // Appends the low `size` (at most 32) bits of code, most significant first; a stored 0xFF is
    // followed by 0x00.
    void put(uint32_t code, int size) {
      pending_ = (pending_ << size) | (code & ((uint64_t{1} << size) - 1u));
      held_ += size;
      if (held_ >= 32) [[unlikely]] word();
    }
    // The held bits as whole bytes, a last partial one padded with 1 bits.
    void pad() {
      if (held_ % 8) put((1u << (8 - held_ % 8)) - 1u, 8 - held_ % 8);
      while (held_ >= 8) {
        held_ -= 8;
        byte(static_cast<uint8_t>(pending_ >> held_));
      }
    }

   private:
    friend class wsq_bit_writer;
    bits(wsq_bit_writer& w, uint64_t pending, int held, uint8_t* p)
        : pending_(pending), held_(held), p_(p), limit_(w.buf_ + kBuffered - 8), owner_(&w) {}
    // Four whole bytes leave the accumulator at once.
    void word() {
      held_ -= 32;
      const uint32_t w = static_cast<uint32_t>(pending_ >> held_);
      const uint32_t inverted = ~w;
      if (((inverted - 0x01010101u) & ~inverted & 0x80808080u) != 0) [[unlikely]] {  // a 0xFF to stuff
        for (int shift = 24; shift >= 0; shift -= 8) byte(static_cast<uint8_t>(w >> shift));
        return;
      }
      p_[0] = static_cast<uint8_t>(w >> 24);
      p_[1] = static_cast<uint8_t>(w >> 16);
      p_[2] = static_cast<uint8_t>(w >> 8);
      p_[3] = static_cast<uint8_t>(w);
      p_ += 4;
      if (p_ > limit_) [[unlikely]] p_ = owner_->drain(p_);
    }
    void byte(uint8_t b) {
      *p_++ = b;
      if (b == 0xFF) *p_++ = 0x00;  // stuffed so that data never looks like a marker
      if (p_ > limit_) [[unlikely]] p_ = owner_->drain(p_);
    }
    uint64_t pending_;  // the low held_ bits are not stored yet
    int held_;
    uint8_t* p_;  // the next byte of the writer's buffer
    uint8_t* limit_;
    wsq_bit_writer* owner_;
  };
  // Runs body(bits&), which puts codes; the bytes reach the output in batches.
  template <class Body>
  void code(Body&& body) {
    bits b(*this, pending_, held_, buf_ + used_);
    body(b);
    pending_ = b.pending_;
    held_ = b.held_;
    used_ = static_cast<int>(b.p_ - buf_);
  }
  void write_code_bits(uint32_t code_bits, int size) {
    code([&](bits& b) { b.put(code_bits, size); });
  }
  // Pads a partial byte with 1 bits and stores everything held.
  void flush_code_bits() {
    code([](bits& b) { b.pad(); });
    drain(buf_ + used_);
    used_ = 0;
  }
  size_t byte_count() const { return drained_ + static_cast<size_t>(used_); }

 private:
  // Moves the buffer up to end to the output; where the next byte goes.
  uint8_t* drain(uint8_t* end);
  static constexpr int kBuffered = 1024;
  uint8_t buf_[kBuffered];
  int used_ = 0;
  std::vector<uint8_t>& out_;
  uint64_t pending_ = 0;
  int held_ = 0;
  size_t drained_ = 0;
};

}  // namespace codec
