// Lossless JPEG (T.81 process 14: SOF3, Huffman-coded prediction): marker and
// header readers and writers, NISTCOM comments, and the decoder.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image_codecs/byte_reader.h"
#include "image_codecs/nistcom.h"
#include "image_codecs/wsq_huffman.h"

namespace codec {

// ---- Markers ---------------------------------------------------------------------------------
inline constexpr uint16_t kJpeglSoi = 0xFFD8;
inline constexpr uint16_t kJpeglEoi = 0xFFD9;
inline constexpr uint16_t kJpeglApp0 = 0xFFE0;
inline constexpr uint16_t kJpeglSof3 = 0xFFC3;
inline constexpr uint16_t kJpeglDht = 0xFFC4;
inline constexpr uint16_t kJpeglSos = 0xFFDA;
inline constexpr uint16_t kJpeglCom = 0xFFFE;
inline constexpr uint16_t kJpeglDri = 0xFFDD;
inline constexpr uint16_t kJpeglRst0 = 0xFFD0;

// Expected sets of getc_marker_jpegl; kJpeglSoi and kJpeglApp0 accept only themselves.
inline constexpr int kJpeglTablesSof = 2;    // DHT, COM or SOF3
inline constexpr int kJpeglTablesSos = 3;    // DHT, COM or SOS
inline constexpr int kJpeglAnyMarker = 0xFFFF;

inline constexpr int kJpeglMaxComponents = 4;
inline constexpr int kJpeglMaxHuffmanTables = 4;
inline constexpr int kJpeglMaxHuffmanCounts = 16;  // a table holds at most 17 values (0 .. 16)

// Reads one marker (its two bytes are consumed in every case) and checks it
// against the expected set. 0 or a negative code with a message.
[[nodiscard]] int getc_marker_jpegl(uint16_t& marker, int expected_set, ByteReader& cursor);

// ---- JFIF header (APP0, length 16) -----------------------------------------------------------
struct JfifHeader {
  std::array<char, 5> Ident{};  // "JFIF" and a terminating 0
  uint16_t version = 0;         // high byte major, low byte minor
  uint8_t units = 0;            // density units
  uint16_t dx = 0;              // horizontal density
  uint16_t dy = 0;              // vertical density
  uint8_t tx = 0;               // thumbnail width, must be 0
  uint8_t ty = 0;               // thumbnail height, must be 0
};

// Version 1.02, no thumbnail; dx or dy of -1 gives units and densities 0.
[[nodiscard]] int setup_jfif_header(JfifHeader& header, int units, int dx, int dy);
// Reads the segment after the APP0 marker.
[[nodiscard]] int getc_jfif_header(JfifHeader& header, ByteReader& cursor);
// Writes the APP0 marker and segment (18 bytes).
[[nodiscard]] int putc_jfif_header(const JfifHeader& header, std::vector<uint8_t>& out);

// ---- Image description, frame and scan headers ------------------------------------------------
// What the header builders take from an image to be coded.
struct LosslessImageInfo {
  int width = 0;
  int height = 0;
  int interleave = 0;   // 1: one scan for all components
  int components = 1;   // 1 .. 4
  int precision = 8;    // sample precision in bits
  std::array<int, kJpeglMaxComponents> h_factor{1, 1, 1, 1};
  std::array<int, kJpeglMaxComponents> v_factor{1, 1, 1, 1};
  std::array<uint8_t, kJpeglMaxComponents> point_transform{};
  std::array<uint8_t, kJpeglMaxComponents> predictor{1, 1, 1, 1};
};

// SOF3 segment.
struct JpeglFrameHeader {
  uint16_t Lf = 0;  // 8 + 3 * Nf
  uint8_t P = 0;    // sample precision
  uint16_t Y = 0;   // lines
  uint16_t X = 0;   // samples per line
  uint8_t Nf = 0;   // components, 1 .. 4
  std::array<uint8_t, kJpeglMaxComponents> C{};   // component ids
  std::array<uint8_t, kJpeglMaxComponents> HV{};  // H * 16 + V
  std::array<uint8_t, kJpeglMaxComponents> Tq{};  // 0
};

// SOS segment.
struct JpeglScanHeader {
  uint16_t Ls = 0;  // 6 + 2 * Ns
  uint8_t Ns = 0;   // components in the scan, 1 .. 4
  std::array<uint8_t, kJpeglMaxComponents> Cs{};   // component ids
  std::array<uint8_t, kJpeglMaxComponents> Tda{};  // table selector (read: shifted right by 4)
  uint8_t Ss = 0;   // predictor
  uint8_t Se = 0;   // 0
  uint8_t Ahl = 0;  // point transform
};

[[nodiscard]] int setup_frame_header_jpegl(JpeglFrameHeader& frame, const LosslessImageInfo& image);
// Reads the segment after the SOF3 marker; more than 4 components are refused.
[[nodiscard]] int getc_frame_header_jpegl(JpeglFrameHeader& frame, ByteReader& cursor);
[[nodiscard]] int putc_frame_header_jpegl(const JpeglFrameHeader& frame, std::vector<uint8_t>& out);

[[nodiscard]] int setup_scan_header(JpeglScanHeader& scan, const LosslessImageInfo& image, int component);
// Reads the segment after the SOS marker; more than 4 components are refused.
[[nodiscard]] int getc_scan_header(JpeglScanHeader& scan, ByteReader& cursor);
[[nodiscard]] int putc_scan_header(const JpeglScanHeader& scan, std::vector<uint8_t>& out);

// ---- Huffman tables ------------------------------------------------------------------------------
struct jpegl_huffman_table {
  uint8_t table_id = 0;                  // 16 .. 19
  bool defined = false;
  std::array<uint8_t, 16> bits{};        // codes of each length 1 .. 16
  std::vector<uint8_t> values;           // symbols in code order
  int last_size = 0;                     // number of codes
  std::vector<int> codesize;             // code length per symbol (encoder)
  std::vector<int64_t> freq;             // symbol counts (encoder), 17 symbols
  std::array<int, 17> maxcode{};         // decode tables by code length
  std::array<int, 17> mincode{};
  std::array<int, 17> valptr{};
  std::vector<huffcode> huffcode_table;  // code per symbol (encoder)
};
using JpeglHuffmanTables = std::array<std::unique_ptr<jpegl_huffman_table>, kJpeglMaxHuffmanTables>;

// Reads the segment of a DHT (one table) or COM marker (text dropped).
[[nodiscard]] int getc_table_jpegl(uint16_t marker, JpeglHuffmanTables& tables, ByteReader& cursor);
// One DHT segment into its slot with the decode tables built. Ids 0 to 3
// are taken as 16 to 19 with a warning; values above 16, empty tables and
// code lengths that over-fill the code space are refused.
[[nodiscard]] int getc_huffman_table_jpegl(JpeglHuffmanTables& tables, ByteReader& cursor);
// The decoder's DHT reader for streams of any writer: every table of the
// segment, up to 256 values each (symbols above 16 fail when decoded), ids
// 0 to 3 and 16 to 19 both naming slots 0 to 3, a table replaced by a later one.
[[nodiscard]] int getc_dht_segment_jpegl(JpeglHuffmanTables& tables, ByteReader& cursor);
// Code tables from each table's `freq` (17 symbols); ids become 16 + i.
[[nodiscard]] int build_jpegl_huffman_tables(std::span<jpegl_huffman_table* const> tables);
// Releases every table; returns how many slots there were.
int free_jpegl_huffman_tables(JpeglHuffmanTables& tables);

// ---- Comments ------------------------------------------------------------------------------------
// A new stream with one more COM segment after SOI, APP0 and the COM segments that follow them.
[[nodiscard]] int add_comment_jpegl(std::vector<uint8_t>& out, std::span<const uint8_t> data, std::string_view comment);
// The NISTCOM comment before the first SOS, parsed; the list stays empty when there is none.
[[nodiscard]] int find_nistcom_jpegl(std::optional<FeatureList>& list, std::span<const uint8_t> data);
// The lossless-JPEG features on top of combine_nistcom.
[[nodiscard]] int combine_jpegl_nistcom(std::optional<FeatureList>& list, int width, int height, int depth, int ppi, int lossy,
                                        int components, std::span<const int> h_factors, std::span<const int> v_factors,
                                        int interleave, int predictor);
// Writes the NISTCOM COM segment (interleave 0), then a given comment that is
// not NISTCOM as a plain COM segment.
[[nodiscard]] int putc_nistcom_jpegl(std::optional<std::string_view> comment, int width, int height, int depth, int ppi, int lossy,
                                     int components, std::span<const int> h_factors, std::span<const int> v_factors,
                                     int predictor, std::vector<uint8_t>& out);

// ---- Decoder ---------------------------------------------------------------------------------------
// Full-precision samples of a decoded stream, one plane per component.
struct LosslessJpegSamples {
  int width = 0;
  int height = 0;
  int precision = 0;
  int ppi = -1;  // from NISTCOM "PPI" or the JFIF density, -1 when unknown
  std::vector<std::vector<uint16_t>> planes;
};

// Decodes a whole SOF3 stream (any number of scans, restart intervals,
// predictors 1 to 7, point transform, precision 2 to 16, 1 to 4 components
// of sampling 1 x 1). 0 or a negative code with a message; `out` is left
// as it was on failure.
[[nodiscard]] int jpegl_decode_samples(std::span<const uint8_t> data, LosslessJpegSamples& out);

// The same scaled to 8 bits (precision above 8 shifted down, below 8
// stretched to 0 .. 255) with the components of a pixel side by side: grey
// for one component, RGB for three. depth := 8 * components.
[[nodiscard]] int jpegl_decode_mem(std::span<const uint8_t> data, std::vector<uint8_t>& pixels, int& width, int& height,
                                   int& depth, int& ppi);

// True when the stream's first frame header after SOI is SOF3.
bool is_lossless_jpeg(std::span<const uint8_t> data);

}  // namespace codec
