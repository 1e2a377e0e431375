// WSQ stream primitives: bounded byte and segment readers, segment writers, scaled numbers and the bit reader and writer of entropy-coded data.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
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
  bool built = false;  // from bits and values
  std::array<uint8_t, 16> bits{};
  std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1> values{};
  std::array<uint16_t, 1 << lookup_bits> lookup{};  // (length << 8) | symbol; 0: longer code
  // What the first bits hold for decode_common_rows: a coefficient with a symbol of its own (107
  // to 254) or a run of 1 to 100 zeros, and the next code too where it ends within the bits and
  // is one of those as well. Written as value_and_zeros of each code's value (a run's is 0) at
  // the code's first place, over kShortSpan floats or the run rounded up to eight: `reach`
  // floats from the first place in all. Where the first code is another, or longer, reach is
  // kNoPair and fit 255. One word, so that a look-up is one load and its fields take no
  // registers of their own.
  struct code_pair {
    static constexpr uint64_t kNoPair = 0xFFFF;
    // Sixteen rather than eight: fewer runs take the branch for a longer write.
    static constexpr int kShortSpan = 16;
    uint64_t word = kNoPair << 32 | uint64_t{0xFF} << 56;
    // sym2 is 1 (a run, value 0) where the bits hold no second code to take along; long_run
    // marks a run of more than kShortSpan zeros.
    static constexpr code_pair make(int sym1, int sym2, int adv1, int adv12, int reach, int len12, bool long_run) {
      return {static_cast<uint64_t>(sym1) | static_cast<uint64_t>(sym2) << 8 | static_cast<uint64_t>(adv1) << 16 |
              static_cast<uint64_t>(long_run) << 23 | static_cast<uint64_t>(adv12) << 24 |
              static_cast<uint64_t>(reach) << 32 | static_cast<uint64_t>(len12) << 48 |
              static_cast<uint64_t>(adv12) << 56};
    }
    int sym1() const { return static_cast<uint8_t>(word); }
    int sym2() const { return static_cast<uint8_t>(word >> 8); }
    int adv1() const { return static_cast<int>(word >> 16) & 0x7F; }  // coefficients of the first code
    bool long_run() const { return (word >> 23) & 1; }
    int adv12() const { return static_cast<uint8_t>(word >> 24); }  // of both
    int reach() const { return static_cast<uint16_t>(word >> 32); }
    int len12() const { return static_cast<uint8_t>(word >> 48); }  // bits of both
    int fit() const { return static_cast<int>(word >> 56); }        // adv12, or 255
  };
  std::array<code_pair, 1 << lookup_bits> pairs{};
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
  // The inner loops make no calls, so the reader's state and the row cursor stay in registers;
  // they leave for a row change, data they cannot take eight bytes at a time (stuffing, a marker,
  // the end) and every symbol it does not handle itself. Inside, the bits are kept left-aligned
  // and refilled after every look-up while no 0xFF lies in the next eight bytes, so the look-up
  // waits on no bit count; one look-up takes up to two codes, where their writes stay within
  // the row and the image.
  template <typename Rows>
  __attribute__((noinline)) int64_t decode_common_rows(const wsq_decode_tables& t, int64_t budget, Rows& rows) {
    constexpr int lb = wsq_decode_tables::lookup_bits;
    constexpr int kTail = 64;
    const uint8_t* const data = in_.data();
    const uint8_t* in = data + in_.position();
    int nbits = nbits_;
    // Bits below the nbits valid ones are either zero or the very bytes that come next, so a
    // later refill may OR the same bytes in again.
    uint64_t bits = nbits == 0 ? 0 : acc_ << (64 - nbits);
    int64_t left = budget;  // coefficients the image still takes
    // Eight bytes can be taken at once while in < fast_end; fill() alone changes what follows.
    const uint8_t* fast_end = data + fast_end_from(in_.position());
    auto c = rows.at();
    const auto* const actions = rows.actions();
    const wsq_decode_tables::code_pair* const pairs = t.pairs.data();
    // Takes pairs while their writes fit the room from p on (tail: while their coefficients do)
    // and returns where the next coefficient goes.
    const auto take_pairs = [&](float* p, int room, auto tail) {
      while (nbits >= lb) {  // below only where no refill could be made
        const wsq_decode_tables::code_pair g = pairs[bits >> (64 - lb)];
        if (in < fast_end) {
          // nbits is at most 63 here: it leaves 56 to 63 bits, of which a pair takes 11 at most.
          bits |= load_be64(in) >> nbits;
          in += (63 - nbits) >> 3;
          nbits |= 56;
        }
        if ((decltype(tail)::value ? g.fit() : g.reach()) > room) break;
        const float v1 = actions[g.sym1()].value, v2 = actions[g.sym2()].value;
        constexpr int kShort = wsq_decode_tables::code_pair::kShortSpan;
        if (!g.long_run()) {
          Rows::value_and_zeros(p, v1, kShort);
          Rows::value_and_zeros(p + g.adv1(), v2, kShort);
        } else {
          const int adv2 = g.adv12() - g.adv1();
          Rows::value_and_zeros(p, v1, std::max(kShort, (g.adv1() + 7) & ~7));
          Rows::value_and_zeros(p + g.adv1(), v2, std::max(kShort, (adv2 + 7) & ~7));
        }
        p += g.adv12();
        room -= g.adv12();
        bits <<= g.len12();
        nbits -= g.len12();
      }
      return p;
    };
    for (;;) {
      {
        float* p = c.p;
        // Floats the pairs may still write: up to the row's end and within the image's budget.
        int room = static_cast<int>(std::min<int64_t>({c.left, left, int64_t{0xFFFE}}));
        if (room >= kTail) {
          float* const q = take_pairs(p, room, std::false_type{});
          room -= static_cast<int>(q - p);
          p = q;
        }
        if (room > 0 && room < kTail) {
          // The row's last floats: the pairs' writes reach past their coefficients, so they go
          // to a scratch row first and only the coefficients to the row.
          alignas(16) float scratch[kTail + wsq_decode_tables::code_pair::kShortSpan];
          const size_t n = static_cast<size_t>(take_pairs(scratch, room, std::true_type{}) - scratch);
          std::memcpy(p, scratch, n * sizeof(float));
          p += n;
        }
        const int done = static_cast<int>(p - c.p);
        c.p = p;
        c.left -= done;
        left -= done;
      }
      if (nbits < lb) {
        // The reader's own refill, from its right-aligned state.
        acc_ = nbits == 0 ? 0 : bits >> (64 - nbits);
        nbits_ = nbits;
        static_cast<void>(in_.seek(static_cast<size_t>(in - data)));
        fill();
        in = data + in_.position();
        fast_end = data + fast_end_from(in_.position());
        nbits = nbits_;
        bits = nbits == 0 ? 0 : acc_ << (64 - nbits);
        if (nbits < lb) break;
        continue;
      }
      // One code the careful way: the exact number of floats, the row's end and the image's.
      const uint16_t e = t.lookup[bits >> (64 - lb)];
      const int symbol = e & 0xFF;
      if (symbol >= 107 && symbol <= 254 && e != 0) {
        if (left <= 0) break;
        if (c.left == 0) {
          rows.move_to(c);
          rows.put(symbol - 180);
          c = rows.at();
        } else {
          *c.p++ = actions[symbol].value;
          --c.left;
        }
        --left;
      } else if (symbol >= 1 && symbol <= 100) {
        if (left < symbol) break;
        if (symbol > c.left) {
          rows.move_to(c);
          rows.zeros(symbol);
          c = rows.at();
        } else {
          Rows::zero_run(c.p, symbol);
          c.p += symbol;
          c.left -= symbol;
        }
        left -= symbol;
      } else {
        break;
      }
      const int len = e >> 8;
      bits <<= len;
      nbits -= len;
    }
    rows.move_to(c);
    acc_ = nbits == 0 ? 0 : bits >> (64 - nbits);
    nbits_ = nbits;
    static_cast<void>(in_.seek(static_cast<size_t>(in - data)));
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
  // Eight bytes from any position before the one returned are data as they are: no 0xFF among
  // them and all within the stream (0 once fill() has met a marker or the end).
  size_t fast_end_from(size_t pos);
  static uint64_t load_be64(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    return w;
  }
  int decode_long_symbol(int& symbol, uint16_t& marker, const wsq_decode_tables& t);
  int take_marker(uint16_t& marker);
  int at_end_error(int nbits);
  ByteReader& in_;
  uint64_t acc_ = 0;
  int nbits_ = 0;
  bool marker_ahead_ = false;
  bool end_ahead_ = false;
  size_t next_ff_ = 0;  // the first 0xFF from where fast_end_from last looked on
  bool ff_found_ = false;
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
