// WSQ Huffman coding: code tables from DHT counts for decoding, and table construction, symbol counting and block coding for encoding.
#include "image_codecs/wsq_huffman.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image_codecs/wsq_messages.h"

namespace codec {

// ---- Code tables ------------------------------------------------------------------------------

int build_huffsizes(std::vector<huffcode>& table, int& ncodes, const uint8_t* bits16, int max_huffcounts) {
  int total = 0;
  for (int i = 0; i < 16; ++i) total += bits16[i];
  if (total > max_huffcounts) {
    codec_diag("%s", wsq_msg::huffsizes_alloc);
    return -2;
  }
  table.assign(static_cast<size_t>(total) + 1, huffcode{});
  int k = 0;
  for (int len = 1; len <= 16; ++len)
    for (int i = 0; i < bits16[len - 1]; ++i) table[static_cast<size_t>(k++)].size = static_cast<uint16_t>(len);
  ncodes = total;
  return 0;
}

void assign_huffcodes(std::vector<huffcode>& table) {
  if (table.empty() || table[0].size == 0) return;
  size_t k = 0;
  uint32_t code = 0;
  uint16_t size = table[0].size;
  for (;;) {
    do {
      table[k].code = code++;
      ++k;
    } while (table[k].size == size);
    if (table[k].size == 0) break;
    do {
      code <<= 1;
      ++size;
    } while (table[k].size != size);
  }
}

int find_all_ones_code(const std::vector<huffcode>& table, int ncodes) {
  for (int k = 0; k < ncodes; ++k) {
    const auto& c = table[static_cast<size_t>(k)];
    if (c.size > 0 && c.code == (1u << c.size) - 1u) return -1;
  }
  return 0;
}

void build_decode_tables(const std::vector<huffcode>& table, int* maxcode, int* mincode, int* valptr,
                         const uint8_t* bits16) {
  for (int i = 0; i <= 16; ++i) maxcode[i] = mincode[i] = valptr[i] = 0;
  int p = 0;
  for (int len = 1; len <= 16; ++len) {
    if (bits16[len - 1]) {
      valptr[len] = p;
      mincode[len] = static_cast<int>(table[static_cast<size_t>(p)].code);
      p += bits16[len - 1];
      maxcode[len] = static_cast<int>(table[static_cast<size_t>(p - 1)].code);
    } else {
      maxcode[len] = -1;
    }
  }
}

namespace {
// Coefficients a symbol stands for in decode_common_rows' pairs: 1 for a coefficient with a
// symbol of its own, the length of a run of 1 to 100 zeros, 0 for every other symbol.
struct symbol_advances {
  uint8_t of[256];
  constexpr symbol_advances() : of{} {
    for (int s = 1; s <= 100; ++s) of[s] = static_cast<uint8_t>(s);
    for (int s = 107; s <= 254; ++s) of[s] = 1;
  }
};
constexpr symbol_advances kAdvances;
}  // namespace

int make_decode_tables(wsq_decode_tables& t, const wsq_huffman_slot& slot) {
  // Blocks often share a table: built once for them.
  if (t.built && t.bits == slot.bits && t.values == slot.values) return 0;
  t.built = false;
  std::vector<huffcode> codes;
  int ncodes = 0;
  if (int rc = build_huffsizes(codes, ncodes, slot.bits.data(), MAX_HUFFCOUNTS_WSQ)) return rc;
  assign_huffcodes(codes);
  build_decode_tables(codes, t.maxcode, t.mincode, t.valptr, slot.bits.data());
  t.ncodes = ncodes;
  t.values = slot.values;
  t.bits = slot.bits;
  t.lookup.fill(0);
  constexpr int lb = wsq_decode_tables::lookup_bits;
  for (int k = 0; k < ncodes; ++k) {
    const huffcode& c = codes[static_cast<size_t>(k)];
    if (c.size > lb) break;  // codes are listed by increasing length
    const uint32_t first = c.code << (lb - c.size);
    const uint32_t span = 1u << (lb - c.size);
    const uint16_t entry = static_cast<uint16_t>((c.size << 8) | slot.values[static_cast<size_t>(k)]);
    for (uint32_t i = 0; i < span; ++i) t.lookup[first + i] = entry;
  }
  // Each look-up's codes for decode_common_rows, by first code: the bits after it pick the second.
  constexpr int kShort = wsq_decode_tables::code_pair::kShortSpan;
  const auto span = [](int adv) { return adv <= kShort ? kShort : (adv + 7) & ~7; };
  t.pairs.fill({});
  for (int k = 0; k < ncodes; ++k) {
    const huffcode& c = codes[static_cast<size_t>(k)];
    if (c.size > lb) break;
    const int sym1 = slot.values[static_cast<size_t>(k)], adv1 = kAdvances.of[sym1];
    if (adv1 == 0) continue;
    const int len1 = c.size, free = lb - len1;
    const uint32_t first = c.code << free;
    for (uint32_t rest = 0; rest < (1u << free); ++rest) {
      const uint16_t next = t.lookup[rest << len1];
      const int len2 = next >> 8;
      const int adv2 = next != 0 && len2 <= free ? kAdvances.of[next & 0xFF] : 0;
      t.pairs[first + rest] = wsq_decode_tables::code_pair::make(
          sym1, adv2 ? next & 0xFF : 1, adv1, adv1 + adv2, adv1 + span(adv2), len1 + (adv2 ? len2 : 0),
          adv1 > kShort || adv2 > kShort);
    }
  }
  t.built = true;
  return 0;
}

// ---- Encoder: symbols --------------------------------------------------------------------------

namespace {
constexpr int kMaxCoeff = 74;   // largest value with a direct symbol
constexpr int kMaxZeroRun = 100;  // longest run with a direct symbol

// The symbol and raw bits of a non-zero coefficient, by its value clamped to -256 .. 256.
struct coeff_symbol {
  uint8_t sym;
  uint8_t raw_bits;  // the magnitude follows in 8 or 16 bits, or nothing
};
struct coeff_symbols {
  coeff_symbol at[513];
  constexpr coeff_symbols() : at{} {
    for (int c = -256; c <= 256; ++c) {
      coeff_symbol& e = at[c + 256];
      if (c > 255) e = {103, 16};
      else if (c > kMaxCoeff) e = {101, 8};
      else if (c < -255) e = {104, 16};
      else if (c < -(kMaxCoeff - 1)) e = {102, 8};
      else e = {static_cast<uint8_t>(c + 180), 0};
    }
  }
};
constexpr coeff_symbols kCoeffSymbols;

// Bit i set where v[i] is not zero, for i < count (at most 64).
inline uint64_t nonzero_mask(const int16_t* v, size_t count) {
  uint64_t mask = 0;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i)), zero);
    const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i + 8)), zero);
    const uint64_t zeros = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
    mask |= (~zeros & 0xFFFFu) << i;
  }
#endif
  for (; i < count; ++i) mask |= static_cast<uint64_t>(v[i] != 0) << i;
  return mask;
}

// The symbol of a run of zeros (1 to 0xFFFF), its raw bits following it.
inline coeff_symbol run_symbol(uint32_t run) {
  if (run <= static_cast<uint32_t>(kMaxZeroRun)) return {static_cast<uint8_t>(run), 0};
  return run <= 0xFF ? coeff_symbol{105, 8} : coeff_symbol{106, 16};
}

// Walks a block's symbols in the coder's order: zeros(run) for the zeros before each non-zero
// coefficient and before the end (run 1 to 0xFFFF; a longer run as several), coefficient(c)
// for each non-zero one. The coefficients are looked at 64 at a time, by where the non-zero
// ones are. Before every coefficient comes zeros(0) where no zeros do (it must count or code
// nothing), which spares a branch that the data would make unpredictable.
template <typename Zeros, typename Coefficient>
void walk_symbols(std::span<const int16_t> block, Zeros&& zeros, Coefficient&& coefficient) {
  // A run longer than a 16-bit count goes out as full runs of 0xFFFF and a last one of 1 to 0xFFFF.
  auto emit_zeros = [&](size_t run) {
    for (; run > 0xFFFF; run -= 0xFFFF) zeros(0xFFFFu);
    if (run) zeros(static_cast<uint32_t>(run));
  };
  const int16_t* const data = block.data();
  const size_t n = block.size();
  size_t run = 0;  // zeros not yet coded
  for (size_t base = 0; base < n; base += 64) {
    const size_t count = std::min<size_t>(64, n - base);
    uint64_t nonzero = nonzero_mask(data + base, count);
    size_t next = 0;  // the first position of the group not walked
    while (nonzero) {
      const size_t at = static_cast<size_t>(__builtin_ctzll(nonzero));
      nonzero &= nonzero - 1;
      run += at - next;
      if (run <= 0xFFFF) zeros(static_cast<uint32_t>(run));
      else emit_zeros(run);
      run = 0;
      next = at + 1;
      coefficient(static_cast<int>(data[base + at]));
    }
    run += count - next;
  }
  emit_zeros(run);
}
inline coeff_symbol coefficient_symbol(int c) { return kCoeffSymbols.at[std::clamp(c, -256, 256) + 256]; }

// A code with its raw bits, ready for the writer.
struct full_code {
  uint32_t bits = 0;
  uint32_t size = 0;
};
inline full_code with_raw(const huffcode& c, coeff_symbol e, uint32_t raw) {
  return {(c.code << e.raw_bits) | (raw & ((1u << e.raw_bits) - 1u)), static_cast<uint32_t>(c.size + e.raw_bits)};
}
// The full codes of every coefficient within -255 .. 255 and every run up to 255 (run 0: no bits).
struct full_codes {
  full_code coefficient[511];
  full_code run[256];
  explicit full_codes(const code_table& table) {
    for (int c = -255; c <= 255; ++c)
      if (c != 0) {
        const coeff_symbol e = coefficient_symbol(c);
        coefficient[c + 255] = with_raw(table[e.sym], e, static_cast<uint32_t>(c < 0 ? -c : c));
      }
    for (uint32_t r = 1; r < 256; ++r) run[r] = with_raw(table[run_symbol(r).sym], run_symbol(r), r);
  }
};
}  // namespace

void count_block(symbol_counts& counts, std::span<const int16_t> block) {
  // Counts in turn into four tables: a symbol that comes again (run 0 before most coefficients,
  // the commonest values) then waits on no increment still in flight. Run 0 counts nowhere.
  symbol_counts part{};
  walk_symbols(
      block, [&](uint32_t run) { ++part[run_symbol(run).sym]; },
      [&](int c) { ++part[coefficient_symbol(c).sym]; });
  for (size_t s = 1; s < counts.size(); ++s) counts[s] += part[s];
}

void compress_block(wsq_bit_writer& writer, std::span<const int16_t> block, const code_table& table) {
  // Each run and coefficient in one write from a table; values and runs past the tables (rare)
  // are worked out.
  const full_codes codes(table);
  writer.code([&](wsq_bit_writer::bits& bits) {
    walk_symbols(
        block,
        [&](uint32_t run) {
          const full_code f = run < 256 ? codes.run[run] : with_raw(table[run_symbol(run).sym], run_symbol(run), run);
          bits.put(f.bits, static_cast<int>(f.size));
        },
        [&](int c) {
          const unsigned at = static_cast<unsigned>(c + 255);
          const full_code f = at < 511 ? codes.coefficient[at]
                                       : with_raw(table[coefficient_symbol(c).sym], coefficient_symbol(c),
                                                  static_cast<uint32_t>(c < 0 ? -c : c));
          bits.put(f.bits, static_cast<int>(f.size));
        });
  });
  writer.flush_code_bits();
}

// ---- Encoder: code lengths (T.81 K.2, K.3) -----------------------------------------------------

void find_huff_sizes(code_sizes& sizes, const symbol_counts& counts) {
  constexpr int n = MAX_HUFFCOUNTS_WSQ + 1;
  symbol_counts freq = counts;
  std::array<int, n> others;
  others.fill(-1);
  sizes.fill(0);
  for (;;) {
    // The two least non-zero counts; among equal counts the larger symbol comes first.
    int v1 = -1, v2 = -1;
    int64_t m1 = 0, m2 = 0;
    for (int i = 0; i < n; ++i) {
      const int64_t f = freq[static_cast<size_t>(i)];
      if (f <= 0) continue;
      if (v1 < 0 || f <= m1) {
        v2 = v1;
        m2 = m1;
        v1 = i;
        m1 = f;
      } else if (v2 < 0 || f <= m2) {
        v2 = i;
        m2 = f;
      }
    }
    if (v2 < 0) break;
    freq[static_cast<size_t>(v1)] += freq[static_cast<size_t>(v2)];
    freq[static_cast<size_t>(v2)] = 0;
    ++sizes[static_cast<size_t>(v1)];
    while (others[static_cast<size_t>(v1)] != -1) {
      v1 = others[static_cast<size_t>(v1)];
      ++sizes[static_cast<size_t>(v1)];
    }
    others[static_cast<size_t>(v1)] = v2;
    ++sizes[static_cast<size_t>(v2)];
    while (others[static_cast<size_t>(v2)] != -1) {
      v2 = others[static_cast<size_t>(v2)];
      ++sizes[static_cast<size_t>(v2)];
    }
  }
}

void find_num_huff_sizes(length_counts& bits, bool& adjust, const code_sizes& sizes) {
  bits.fill(0);
  adjust = false;
  for (int s = 0; s < MAX_HUFFCOUNTS_WSQ; ++s) {
    const int len = sizes[static_cast<size_t>(s)];
    if (len <= 0) continue;
    ++bits[static_cast<size_t>(len - 1)];
    if (len > 16) adjust = true;
  }
}

int sort_huffbits(length_counts& bits) {
  for (int i = MAX_CODE_LENGTHS - 1; i > 15; --i) {
    while (bits[static_cast<size_t>(i)] > 0) {
      int j = i - 2;
      while (j >= 0 && bits[static_cast<size_t>(j)] == 0) --j;
      if (j < 0) break;
      bits[static_cast<size_t>(i)] -= 2;
      bits[static_cast<size_t>(i - 1)] += 1;
      bits[static_cast<size_t>(j + 1)] += 2;
      bits[static_cast<size_t>(j)] -= 1;
    }
    bits[static_cast<size_t>(i)] = 0;
  }
  int i = 15;
  while (i >= 0 && bits[static_cast<size_t>(i)] == 0) --i;
  if (i >= 0) bits[static_cast<size_t>(i)] -= 1;
  for (int k = 16; k < MAX_CODE_LENGTHS; ++k) {
    if (bits[static_cast<size_t>(k)] > 0) {
      codec_diag(wsq_msg::code_too_long, k + 1);
      return -3;
    }
  }
  return 0;
}

void sort_code_sizes(std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1>& values, const code_sizes& sizes) {
  values.fill(0);
  size_t k = 0;
  for (int len = 1; len < MAX_CODE_LENGTHS; ++len)
    for (int s = 0; s < MAX_HUFFCOUNTS_WSQ; ++s)
      if (sizes[static_cast<size_t>(s)] == len) values[k++] = static_cast<uint8_t>(s);
}

void build_huffcode_table(code_table& table, const std::vector<huffcode>& codes, int ncodes,
                          const std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1>& values) {
  table.fill(huffcode{});
  for (int i = 0; i < ncodes; ++i) table[values[static_cast<size_t>(i)]] = codes[static_cast<size_t>(i)];
}

int make_block_huffman_table(code_table& table, std::array<uint8_t, 16>& bits16,
                             std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1>& values,
                             std::span<const std::span<const int16_t>> blocks) {
  symbol_counts counts{};
  counts[MAX_HUFFCOUNTS_WSQ] = 1;  // reserved symbol: keeps the all-ones code unused
  for (const auto& block : blocks) count_block(counts, block);
  code_sizes sizes{};
  find_huff_sizes(sizes, counts);
  length_counts bits{};
  bool adjust = false;
  find_num_huff_sizes(bits, adjust, sizes);
  if (adjust)
    if (int rc = sort_huffbits(bits)) return rc;
  sort_code_sizes(values, sizes);
  for (int i = 0; i < 16; ++i) bits16[static_cast<size_t>(i)] = static_cast<uint8_t>(bits[static_cast<size_t>(i)]);
  std::vector<huffcode> codes;
  int ncodes = 0;
  if (int rc = build_huffsizes(codes, ncodes, bits16.data(), MAX_HUFFCOUNTS_WSQ)) return rc;
  assign_huffcodes(codes);
  if (find_all_ones_code(codes, ncodes)) {
    codec_diag("%s", wsq_msg::all_ones_code);
    return -1;
  }
  build_huffcode_table(table, codes, ncodes, values);
  return 0;
}

}  // namespace codec
