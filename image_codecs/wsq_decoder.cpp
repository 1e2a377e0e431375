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

int huffman_decode_data_mem(std::span<int16_t> coeffs, wsq_tables& tables, const quant_tree& q_tree,
                            ByteReader& cursor) {
  uint16_t marker = 0;
  if (int rc = getc_marker_wsq(marker, marker_set_tables_sob, cursor)) return rc;
  int blocks_seen = 0;
  int64_t expected = static_cast<int64_t>(coeffs.size());
  int64_t stored = 0;
  bool adjusted = false;
  wsq_decode_tables dt;
  std::optional<wsq_bit_reader> bits;

  auto room_for = [&](int64_t n, const char* msg) {
    if (stored + n > expected) {
      wsq_diag("%s", msg);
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
      if (!adjusted && tables.dqt.defined) {
        // Subbands without a bin width carry no coefficients.
        for (int s = 0; s < MAX_SUBBANDS; ++s)
          if (tables.dqt.q[s] == 0.0f) expected -= int64_t{q_tree[s].lx} * q_tree[s].ly;
        adjusted = true;
      }
      int table_id = 0;
      if (int rc = getc_sob_header(table_id, cursor)) return rc;
      if (table_id >= MAX_DHT_TABLES || !tables.dht[table_id].defined) {
        wsq_diag(wsq_msg::huff_undefined, table_id);
        return -51;
      }
      if (int rc = make_decode_tables(dt, tables.dht[table_id])) return rc;
      bits.emplace(cursor);
      marker = 0;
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
    if (symbol >= 1 && symbol <= 100) {
      if (!room_for(symbol, wsq_msg::past_image_2)) return -51;
      stored += symbol;
    } else if (symbol >= 107 && symbol <= 254) {
      if (!room_for(1, wsq_msg::past_image_1)) return -51;
      coeffs[static_cast<size_t>(stored++)] = static_cast<int16_t>(symbol - 180);
    } else if (symbol >= 101 && symbol <= 104) {
      if (int rc = bits->nextbits(raw, unused, symbol <= 102 ? 8 : 16)) return rc;
      if (!room_for(1, wsq_msg::past_image_1)) return -51;
      // 16-bit magnitudes above the coefficient store are clamped, never wrapped.
      const bool negative = (symbol == 102 || symbol == 104);
      const int32_t magnitude = static_cast<int32_t>(std::min<uint32_t>(raw, negative ? 32768 : 32767));
      coeffs[static_cast<size_t>(stored++)] = static_cast<int16_t>(negative ? -magnitude : magnitude);
    } else if (symbol == 105 || symbol == 106) {
      if (int rc = bits->nextbits(raw, unused, symbol == 105 ? 8 : 16)) return rc;
      if (!room_for(raw, symbol == 105 ? wsq_msg::past_image_3 : wsq_msg::past_image_4)) return -51;
      stored += raw;
    } else {
      wsq_diag(wsq_msg::invalid_code, symbol, symbol);
      return -52;
    }
  }
  return 0;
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
    wsq_diag(wsq_msg::frame_too_large, width, height, static_cast<unsigned long long>(limit));
    return -22;
  }
  wavelet_tree w_tree;
  quant_tree q_tree;
  build_wsq_trees(w_tree, q_tree, width, height);
  if (pixels == 0 || !wsq_trees_usable(w_tree, q_tree)) {
    wsq_diag(wsq_msg::frame_degenerate, width, height);
    return -23;
  }

  std::unique_ptr<float[]> image;
  const size_t n = static_cast<size_t>(pixels);
  {
    // calloc: zeroed pages without a separate fill pass (runs of zeros are never written).
    std::unique_ptr<int16_t, void (*)(void*)> coeffs(static_cast<int16_t*>(std::calloc(n, sizeof(int16_t))), std::free);
    if (!coeffs) {
      wsq_diag("%s", wsq_msg::qdata_alloc);
      return -20;
    }
    const std::span<int16_t> all(coeffs.get(), n);
    if (int rc = huffman_decode_data_mem(all, tables, q_tree, cursor)) return rc;
    if (int rc = unquantize(image, tables.dqt, q_tree, all, width, height)) return rc;
  }
  const std::span<float> fimage(image.get(), n);
  if (int rc = wsq_reconstruct(fimage, width, height, w_tree, tables.dtt)) return rc;

  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<size_t>(pixels));
  } catch (const std::bad_alloc&) {
    wsq_diag("%s", wsq_msg::cdata_alloc);
    return -21;
  }
  float_image_to_bytes(bytes, fimage, tables.frame.m_shift, tables.frame.r_scale);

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
