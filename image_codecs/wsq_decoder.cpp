// WSQ decoder: tables up to the frame header, the NISTCOM resolution, entropy decoding of the blocks, dequantisation, inverse transform and bytes.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "image_codecs/wsq.h"
#include "image_codecs/wsq_huffman.h"
#include "image_codecs/wsq_messages.h"
#include "image_codecs/wsq_quant.h"
#include "image_codecs/wsq_stream.h"
#include "image_codecs/wsq_transform.h"

namespace codec {

int find_nistcom_wsq(std::optional<FeatureList>& list, std::span<const uint8_t> stream) {
  list.reset();
  ByteReader cursor(stream);
  uint16_t marker = 0;
  if (int rc = getc_marker_wsq(marker, marker_set_soi, cursor)) return rc;
  for (;;) {
    if (int rc = getc_marker_wsq(marker, marker_set_any, cursor)) return rc;
    if (marker == SOB_WSQ) return 0;  // comments after the first block are not looked at
    const auto rest = cursor.rest();
    if (marker == COM_WSQ && rest.size() >= 10 && std::memcmp(rest.data() + 2, "NIST_COM", 8) == 0) {
      std::string text;
      if (int rc = getc_comment(text, cursor)) return rc;
      return string2fet(list, text);
    }
    if (int rc = getc_skip_marker_segment(marker, cursor)) return rc;
  }
}

int getc_ppi_wsq(int& ppi, std::span<const uint8_t> stream) {
  std::optional<FeatureList> list;
  if (int rc = find_nistcom_wsq(list, stream)) return rc;
  ppi = -1;
  if (!list) return 0;
  // A NISTCOM comment without PPI says nothing about the resolution: unknown, not an error.
  std::optional<std::string> value;
  if (lookupfet(value, "PPI", *list) != 1 || !value) return 0;
  const long v = std::strtol(value->c_str(), nullptr, 10);
  ppi = static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
  return 0;
}

namespace {

// Returned by the direct decode when the quantisation table is missing at the first block or
// changes between blocks: the coefficients then have to be kept until the last block.
constexpr int kKeepCoefficients = 1;

// No code is shorter than 1 bit, so the densest data is a 16-bit run of 65535 zeros behind a
// 1-bit code: at most 3855 coefficients a bit. Data that cannot hold the coefficients a frame
// still needs is refused before memory for the frame is taken.
constexpr int64_t kMostCoefficientsPerByte = 8 * (65535 / 17);
bool data_can_hold(int64_t coefficients, size_t bytes) {
  return coefficients <= 0 || static_cast<uint64_t>((coefficients - 1) / kMostCoefficientsPerByte) < bytes;
}

// Where decoded coefficients go: a zeroed array of 16-bit values given by the caller (runs of
// zeros are skipped) ...
struct coefficient_sink {
  std::span<int16_t> coeffs;
  int64_t at = 0;
  int begin_block(const wsq_tables&) { return 0; }
  void put(int v) { coeffs[static_cast<size_t>(at++)] = static_cast<int16_t>(v); }
  void zeros(int64_t n) { at += n; }
};

// ... an array that grows with what the data really codes ...
struct growing_sink {
  std::vector<int16_t> coeffs;
  int begin_block(const wsq_tables&) { return 0; }
  void put(int v) { coeffs.push_back(static_cast<int16_t>(v)); }
  void zeros(int64_t n) { coeffs.resize(coeffs.size() + static_cast<size_t>(n), 0); }
};

// ... or, dequantised, their places in the float image, which is taken at the first block.
struct image_sink {
  size_t pixels;
  int width;
  const quant_tree& q_tree;
  unwritten_zero_rows& unwritten;
  work_image image;
  std::optional<subband_writer> out;
  int begin_block(const wsq_tables& tables) {
    if (!out) {
      if (!tables.dqt.defined) return kKeepCoefficients;
      image = take_work_image(pixels);
      if (!image) {
        codec_diag("%s", wsq_msg::fip_alloc);
        return -91;
      }
      out.emplace(std::span<float>(image.get(), pixels), width, tables.dqt, q_tree, &unwritten);
      return 0;
    }
    const wsq_quant_table& t = out->table();
    return tables.dqt.centre == t.centre && tables.dqt.q == t.q && tables.dqt.z == t.z ? 0 : kKeepCoefficients;
  }
  void put(int v) { out->put(v); }
  void zeros(int64_t n) { out->zeros(n); }
  subband_writer& rows() { return *out; }
};

// Entropy-decodes the blocks from just after the frame header up to EOI into sink.
template <typename Sink>
int decode_blocks(Sink& sink, int64_t capacity, wsq_tables& tables, const quant_tree& q_tree, ByteReader& cursor) {
  uint16_t marker = 0;
  if (int rc = getc_marker_wsq(marker, marker_set_tables_sob, cursor)) return rc;
  int blocks_seen = 0;
  int64_t expected = capacity;
  int64_t stored = 0;
  bool adjusted = false;
  wsq_decode_tables dt;
  std::optional<wsq_bit_reader> bits;

  auto room_for = [&](int64_t n, const char* msg) {
    if (stored + n > expected) {
      codec_diag("%s", msg);
      return false;
    }
    return true;
  };

  while (marker != EOI_WSQ) {
    if (marker != 0) {
      ++blocks_seen;
      while (marker != SOB_WSQ) {
        if (int rc = getc_table_wsq(marker, tables, cursor)) return rc;
        if (int rc = getc_marker_wsq(marker, marker_set_tables_sob, cursor)) return rc;
      }
      int table_id = 0;
      if (int rc = getc_sob_header(table_id, cursor)) return rc;
      if (table_id >= MAX_DHT_TABLES || !tables.dht[table_id].defined) {
        codec_diag(wsq_msg::huff_undefined, table_id);
        return -51;
      }
      if (!adjusted && tables.dqt.defined) {
        // Subbands without a bin width carry no coefficients.
        for (int s = 0; s < MAX_SUBBANDS; ++s)
          if (tables.dqt.q[s] == 0.0f) expected -= int64_t{q_tree[s].lx} * q_tree[s].ly;
        adjusted = true;
        if (!data_can_hold(expected - stored, cursor.remaining())) {
          codec_diag(wsq_msg::data_too_short, static_cast<long long>(expected - stored), cursor.remaining());
          return -54;
        }
      }
      if (int rc = sink.begin_block(tables)) return rc;
      if (int rc = make_decode_tables(dt, tables.dht[table_id])) return rc;
      bits.emplace(cursor);
      marker = 0;
    }

    if constexpr (requires { sink.rows(); }) {
      stored += bits->decode_common_rows(dt, expected - stored, sink.rows());
    } else {
      stored += bits->decode_common(
          dt, expected - stored, [&](int v) { sink.put(v); }, [&](int n) { sink.zeros(n); });
    }
    int symbol = 0;
    uint16_t found = 0;
    if (int rc = bits->decode_symbol(symbol, found, dt)) return rc;
    if (symbol == -1) {
      marker = found;
      // Comments after the last block are read and ignored.
      while (marker == COM_WSQ && blocks_seen == 3) {
        if (int rc = getc_table_wsq(marker, tables, cursor)) return rc;
        if (int rc = getc_marker_wsq(marker, marker_set_any, cursor)) return rc;
      }
      continue;
    }

    uint32_t raw = 0;
    uint16_t unused = 0;
    if (symbol >= 107 && symbol <= 254) {  // the common case first
      if (!room_for(1, wsq_msg::past_image_1)) return -51;
      sink.put(symbol - 180);
      ++stored;
    } else if (symbol >= 1 && symbol <= 100) {
      if (!room_for(symbol, wsq_msg::past_image_2)) return -51;
      sink.zeros(symbol);
      stored += symbol;
    } else if (symbol >= 101 && symbol <= 104) {
      if (int rc = bits->nextbits(raw, unused, symbol <= 102 ? 8 : 16)) return rc;
      if (!room_for(1, wsq_msg::past_image_1)) return -51;
      // 16-bit magnitudes above the coefficient store are clamped, never wrapped.
      const bool negative = (symbol == 102 || symbol == 104);
      const int32_t magnitude = static_cast<int32_t>(std::min<uint32_t>(raw, negative ? 32768 : 32767));
      sink.put(negative ? -magnitude : magnitude);
      ++stored;
    } else if (symbol == 105 || symbol == 106) {
      if (int rc = bits->nextbits(raw, unused, symbol == 105 ? 8 : 16)) return rc;
      if (!room_for(raw, symbol == 105 ? wsq_msg::past_image_3 : wsq_msg::past_image_4)) return -51;
      sink.zeros(raw);
      stored += raw;
    } else {
      codec_diag(wsq_msg::invalid_code, symbol, symbol);
      return -52;
    }
  }
  return 0;
}

// The slower way for streams whose quantisation table is not settled at the first block: all
// coefficients first, then dequantised with the last table read into a float image taken only
// once the data has been decoded.
int decode_keeping_coefficients(work_image& image, size_t pixels, wsq_tables& tables, const quant_tree& q_tree,
                                ByteReader& cursor, int width) {
  growing_sink sink;
  try {
    if (int rc = decode_blocks(sink, static_cast<int64_t>(pixels), tables, q_tree, cursor)) return rc;
  } catch (const std::bad_alloc&) {
    codec_diag("%s", wsq_msg::qdata_alloc);
    return -20;
  }
  if (!tables.dqt.defined) return unquantize({}, tables.dqt, q_tree, sink.coeffs, width);
  image = take_work_image(pixels);
  if (!image) {
    codec_diag("%s", wsq_msg::fip_alloc);
    return -91;
  }
  return unquantize(std::span<float>(image.get(), pixels), tables.dqt, q_tree, sink.coeffs, width);
}

}  // namespace

int huffman_decode_data_mem(std::span<int16_t> coeffs, wsq_tables& tables, const quant_tree& q_tree,
                            ByteReader& cursor) {
  coefficient_sink sink{coeffs};
  return decode_blocks(sink, static_cast<int64_t>(coeffs.size()), tables, q_tree, cursor);
}

int wsq_decode_mem(wsq_image& out, std::span<const uint8_t> stream) {
  wsq_tables tables;
  ByteReader cursor(stream);
  uint16_t marker = 0;
  if (int rc = getc_marker_wsq(marker, marker_set_soi, cursor)) return rc;
  for (;;) {
    if (int rc = getc_marker_wsq(marker, marker_set_tables_sof, cursor)) return rc;
    if (marker == SOF_WSQ) break;
    if (int rc = getc_table_wsq(marker, tables, cursor)) return rc;
  }
  if (int rc = getc_frame_header_wsq(tables.frame, cursor)) return rc;
  int ppi = -1;
  if (int rc = getc_ppi_wsq(ppi, stream)) return rc;

  const int width = tables.frame.width, height = tables.frame.height;
  const uint64_t pixels = uint64_t{tables.frame.width} * tables.frame.height;
  const uint64_t limit = default_decode_limits().max_pixels;
  if (pixels > limit) {
    codec_diag(wsq_msg::frame_too_large, width, height, static_cast<unsigned long long>(limit));
    return -22;
  }
  wavelet_tree w_tree;
  quant_tree q_tree;
  build_wsq_trees(w_tree, q_tree, width, height);
  if (pixels == 0 || !wsq_trees_usable(w_tree, q_tree)) {
    codec_diag(wsq_msg::frame_degenerate, width, height);
    return -23;
  }

  // One float image, written once by the entropy decoder and transformed in place; it is taken
  // only once the stream has shown its first block and enough data for the frame.
  const size_t n = static_cast<size_t>(pixels);
  work_image image;
  // Whole rows of zeros the entropy decoder marks instead of writing.
  unwritten_zero_rows unwritten;
  {
    const ByteReader start = cursor;
    const wsq_tables before = tables;
    image_sink sink{n, width, q_tree, unwritten, {}, std::nullopt};
    int rc = decode_blocks(sink, static_cast<int64_t>(n), tables, q_tree, cursor);
    if (rc == 0 && !sink.out) rc = kKeepCoefficients;  // no block read: leave it to the slow way
    if (rc == 0) {
      sink.out->finish();
      image = std::move(sink.image);
    } else if (rc == kKeepCoefficients) {
      sink.out.reset();
      sink.image = work_image{};
      unwritten = unwritten_zero_rows{};
      cursor = start;
      tables = before;
      rc = decode_keeping_coefficients(image, n, tables, q_tree, cursor, width);
    }
    if (rc) return rc;
  }
  const std::span<float> fimage(image.get(), n);
  std::vector<uint8_t> bytes;
  try {
    // Room only: the last pass appends every row, so nothing is zero-filled first.
    bytes.reserve(n);
    advise_huge_pages(bytes.data(), n);
  } catch (const std::bad_alloc&) {
    codec_diag("%s", wsq_msg::cdata_alloc);
    return -21;
  }
  // Subbands without a bin width were written as zeros.
  uint64_t zero_subbands = 0;
  for (int s = 0; s < Q_TREELEN; ++s)
    if (s >= NUM_SUBBANDS || tables.dqt.q[static_cast<size_t>(s)] == 0.0f) zero_subbands |= uint64_t{1} << s;
  if (int rc = wsq_reconstruct_to_bytes(bytes, fimage, width, height, w_tree, tables.dtt, tables.frame.m_shift,
                                        tables.frame.r_scale, zero_subbands, &unwritten))
    return rc;

  out.pixels = std::move(bytes);
  out.width = width;
  out.height = height;
  out.depth = 8;
  out.ppi = ppi;
  out.lossy = 1;
  out.wsq_encoder = tables.frame.WSQ_encoder;
  out.software = tables.frame.Software;
  return 0;
}

}  // namespace codec
