// WSQ grey-scale fingerprint codec: the stream's records and tables, and the in-memory encode and decode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image_codecs/byte_reader.h"
#include "image_codecs/nistcom.h"

namespace codec {

// ---- Markers and marker sets -------------------------------------------------------------
inline constexpr uint16_t SOI_WSQ = 0xFFA0;  // start of image
inline constexpr uint16_t EOI_WSQ = 0xFFA1;  // end of image
inline constexpr uint16_t SOF_WSQ = 0xFFA2;  // frame header
inline constexpr uint16_t SOB_WSQ = 0xFFA3;  // block header + entropy-coded data
inline constexpr uint16_t DTT_WSQ = 0xFFA4;  // transform table
inline constexpr uint16_t DQT_WSQ = 0xFFA5;  // quantisation table
inline constexpr uint16_t DHT_WSQ = 0xFFA6;  // Huffman tables
inline constexpr uint16_t COM_WSQ = 0xFFA8;  // comment

inline constexpr int marker_set_soi = 0xFFA0;        // SOI only
inline constexpr int marker_set_tables_sof = 2;      // DTT, DQT, DHT, SOF, COM
inline constexpr int marker_set_tables_sob = 4;      // DTT, DQT, DHT, SOB, COM
inline constexpr int marker_set_any = 0xFFFF;        // 0xFFA0 .. 0xFFA8

inline constexpr int MAX_HUFFCOUNTS_WSQ = 256;  // symbols a table may hold
inline constexpr int MAX_DHT_TABLES = 8;        // Huffman slots, ids 0 to 7
inline constexpr int MAX_SUBBANDS = 64;         // subbands of the layout
inline constexpr int NUM_SUBBANDS = 60;         // subbands that are ever coded
inline constexpr int W_TREELEN = 20;            // nodes of the wavelet tree
inline constexpr int Q_TREELEN = 64;            // entries of the subband table

// Implementation number written into every frame header we encode.
inline constexpr uint16_t WSQ_SOFTWARE_NUMBER = 0x5043;

// ---- Records and tables ------------------------------------------------------------------
struct wsq_frame_header {
  uint8_t black = 0;         // black level
  uint8_t white = 0;         // white level
  uint16_t width = 0;        // columns
  uint16_t height = 0;       // rows
  float m_shift = 1.0f;      // pixel shift, already divided by its scale
  float r_scale = 1.0f;      // pixel scale, already divided by its scale
  uint8_t WSQ_encoder = 0;   // encoder algorithm number
  uint16_t Software = 0;     // implementation number of the writer
};

// Synthesis filters derived from a DTT segment.
struct wsq_transform_table {
  std::vector<float> lofilt;  // losize taps
  std::vector<float> hifilt;  // hisize taps
  uint8_t losize = 0;
  uint8_t hisize = 0;
  uint8_t lo_defined = 0;
  uint8_t hi_defined = 0;
};

struct wsq_quant_table {
  float centre = 0.0f;                 // bin centre C
  std::array<float, MAX_SUBBANDS> q{};  // bin width per subband (0: not coded)
  std::array<float, MAX_SUBBANDS> z{};  // zero-bin width per subband
  uint8_t defined = 0;
};

struct wsq_huffman_slot {
  uint8_t defined = 0;
  std::array<uint8_t, 16> bits{};                             // codes of length 1 .. 16
  std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1> values{};      // symbols in code order
};

// Everything a decode reads from table segments; one per decode, never shared between streams.
struct wsq_tables {
  wsq_transform_table dtt;
  wsq_quant_table dqt;
  std::array<wsq_huffman_slot, MAX_DHT_TABLES> dht;
  wsq_frame_header frame;
};

// One node of the wavelet tree: a region transformed in both directions.
struct wavelet_node {
  int x = 0, y = 0;    // top-left corner in the image
  int dx = 0, dy = 0;  // width and height of the region
  int ir = 0;          // 1: the row pass stores the high-pass half first
  int ic = 0;          // 1: the column pass stores the high-pass half first
};
// Position and size of one subband in the transformed image.
struct quant_node {
  int x = 0, y = 0;
  int lx = 0, ly = 0;
};
using wavelet_tree = std::array<wavelet_node, W_TREELEN>;
using quant_tree = std::array<quant_node, Q_TREELEN>;

// Result of a decode.
struct wsq_image {
  std::vector<uint8_t> pixels;  // width x height bytes, rows top to bottom
  int width = 0;
  int height = 0;
  int depth = 8;
  int ppi = -1;                 // from the NISTCOM comment, -1 when the stream gives none
  int lossy = 1;
  int wsq_encoder = 0;          // frame header's encoder number
  int software = 0;             // frame header's implementation number
};

// ---- Decoder --------------------------------------------------------------------------------
// Decodes a whole stream. 0 on success, else a negative code (nothing written to out).
[[nodiscard]] int wsq_decode_mem(wsq_image& out, std::span<const uint8_t> stream);
// Resolution from the stream's NISTCOM comment; -1 without one (or without PPI in it).
[[nodiscard]] int getc_ppi_wsq(int& ppi, std::span<const uint8_t> stream);
// The NISTCOM comment before the first block, parsed; std::nullopt when there is none.
[[nodiscard]] int find_nistcom_wsq(std::optional<FeatureList>& list, std::span<const uint8_t> stream);
// Entropy-decodes the blocks from just after the frame header up to EOI into coeffs, which
// holds one value per pixel and starts zeroed.
[[nodiscard]] int huffman_decode_data_mem(std::span<int16_t> coeffs, wsq_tables& tables, const quant_tree& q_tree,
                                          ByteReader& cursor);

// ---- Encoder --------------------------------------------------------------------------------
// Encodes width x height grey pixels at bit_rate bits per pixel. An empty comment means none;
// one that begins with "NIST_COM" is merged into the stream's NISTCOM comment.
[[nodiscard]] int wsq_encode_1(std::vector<uint8_t>& stream, float bit_rate, std::span<const uint8_t> pixels,
                               int width, int height, int depth, int ppi, std::string_view comment);
// The NISTCOM COM segment (and a second COM with a plain comment) of an encode.
[[nodiscard]] int putc_nistcom_wsq(std::string_view comment, int width, int height, int depth, int ppi, int lossy,
                                   float bit_rate, std::vector<uint8_t>& out);
// The common NISTCOM features plus COLORSPACE, COMPRESSION, WSQ_BITRATE and the count.
[[nodiscard]] int combine_wsq_nistcom(std::optional<FeatureList>& list, int width, int height, int depth, int ppi,
                                      int lossy, float bit_rate);

// ---- Whole-stream utilities -------------------------------------------------------------------
// A copy with one more COM segment after those that directly follow SOI.
[[nodiscard]] int add_comment_wsq(std::vector<uint8_t>& out, std::span<const uint8_t> stream, std::string_view text);
// A copy without COM segments.
[[nodiscard]] int delete_comments_wsq(std::vector<uint8_t>& out, std::span<const uint8_t> stream);
// Frame size and pixel scaling, reached by skipping the segments before SOF.
[[nodiscard]] int read_wsq_frame_info(std::span<const uint8_t> stream, int& width, int& height, double& r_scale,
                                      double& m_shift);
// Bytes of all fixed segments plus the two Huffman tables' values, added to byte_count.
int wsq_table_bytes_total(int byte_count, const std::array<uint16_t, 16>& counts1,
                          const std::array<uint16_t, 16>& counts2);

}  // namespace codec
