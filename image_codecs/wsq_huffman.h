// WSQ Huffman coding: code tables from DHT counts for decoding, and table construction, symbol counting and block coding for encoding.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "image_codecs/wsq.h"
#include "image_codecs/wsq_stream.h"

namespace codec {

// One code: its length in bits (0 ends a list, or marks a symbol without code) and its bits.
struct huffcode {
  uint16_t size = 0;
  uint32_t code = 0;
};

// ---- Code tables shared by decoder and encoder (T.81 Annex C) --------------------------------
// Lists the code length of every code of the 16 counts, ended by size 0. -2 over max_huffcounts.
[[nodiscard]] int build_huffsizes(std::vector<huffcode>& table, int& ncodes, const uint8_t* bits16, int max_huffcounts);
void assign_huffcodes(std::vector<huffcode>& table);
// -1 when some code consists only of 1 bits.
int find_all_ones_code(const std::vector<huffcode>& table, int ncodes);
void build_decode_tables(const std::vector<huffcode>& table, int* maxcode, int* mincode, int* valptr,
                         const uint8_t* bits16);
// All decoding tables of one slot, the first-bits lookup included.
[[nodiscard]] int make_decode_tables(wsq_decode_tables& tables, const wsq_huffman_slot& slot);

// ---- Encoder tables (T.81 Annex K) ---------------------------------------------------------
inline constexpr int MAX_CODE_LENGTHS = 257;  // a length above 32 can occur only with pathological counts
using symbol_counts = std::array<int64_t, MAX_HUFFCOUNTS_WSQ + 1>;
using code_sizes = std::array<int, MAX_HUFFCOUNTS_WSQ + 1>;
using length_counts = std::array<int, MAX_CODE_LENGTHS>;
using code_table = std::array<huffcode, MAX_HUFFCOUNTS_WSQ + 1>;

// Adds the symbols of one block to counts (run and value limits 74 and 100 of the standard).
void count_block(symbol_counts& counts, std::span<const int16_t> block);
void find_huff_sizes(code_sizes& sizes, const symbol_counts& counts);
void find_num_huff_sizes(length_counts& bits, bool& adjust, const code_sizes& sizes);
[[nodiscard]] int sort_huffbits(length_counts& bits);
void sort_code_sizes(std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1>& values, const code_sizes& sizes);
void build_huffcode_table(code_table& table, const std::vector<huffcode>& codes, int ncodes,
                          const std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1>& values);
// One table for the given blocks together: per-symbol codes, the 16 counts and the values.
[[nodiscard]] int make_block_huffman_table(code_table& table, std::array<uint8_t, 16>& bits16,
                                           std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1>& values,
                                           std::span<const std::span<const int16_t>> blocks);
// Codes one block, flushing the last byte with 1 bits.
void compress_block(wsq_bit_writer& writer, std::span<const int16_t> block, const code_table& table);

}  // namespace codec
