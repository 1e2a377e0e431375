// WSQ stream primitives: scaled numbers, marker sets, byte stuffing and padding, the bit reader
// at markers, segment readers at their limits, Huffman table errors and the subband layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image_codecs/codec_state.h"
#include "image_codecs/wsq.h"
#include "image_codecs/wsq_huffman.h"
#include "image_codecs/wsq_quant.h"
#include "image_codecs/wsq_stream.h"
#include "image_codecs/wsq_transform.h"
#include "support/synthetic_images.h"

using namespace codec;

namespace {
using Bytes = std::vector<uint8_t>;


// A DHT segment body (after the marker) from id, counts and values, with the given length field.
Bytes dht_segment(int length, int id, const std::vector<int>& counts, int nvalues) {
  Bytes b = {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), static_cast<uint8_t>(id)};
  for (int i = 0; i < 16; ++i) b.push_back(i < static_cast<int>(counts.size()) ? static_cast<uint8_t>(counts[i]) : 0);
  for (int i = 0; i < nvalues; ++i) b.push_back(static_cast<uint8_t>(i + 1));
  return b;
}
}  // namespace

TEST(WsqScaledNumbers, WriterChoosesScaleAndValue) {
  struct Row {
    float v;
    uint8_t scale;
    uint16_t value;
  };
  // clang-format off
  const Row rows[] = {
    {1.0f,     4, 10000},  // r_scale of a uniform image
    {0.0f,     0, 0},      // m_shift of an all-black image
    {-3.0f,    0, 0},
    {128.5f,   2, 12850},
    {0.44f,    5, 44000},
    {65534.0f, 0, 65534},
  };
  // clang-format on
  for (const auto& r : rows) {
    uint8_t s = 0;
    uint16_t v = 0;
    scale_float_u16(r.v, s, v);
    EXPECT_EQ(s, r.scale) << r.v;
    EXPECT_EQ(v, r.value) << r.v;
  }
  EXPECT_FLOAT_EQ(scaled_value(44, 2), 0.44f);  // the bin centre the encoder writes
  EXPECT_FLOAT_EQ(scaled_value(10000, 4), 1.0f);
}

TEST(WsqMarkers, SetsAcceptAndRefuse) {
  struct Row {
    Bytes bytes;
    int set;
    int rc;
  };
  // clang-format off
  const std::vector<Row> rows = {
    {{0xFF, 0xA0}, marker_set_soi,        0},
    {{0xFF, 0xA1}, marker_set_soi,        -88},
    {{0xFF, 0xA2}, marker_set_tables_sof, 0},
    {{0xFF, 0xA3}, marker_set_tables_sof, -89},
    {{0xFF, 0xA3}, marker_set_tables_sob, 0},
    {{0xFF, 0xA2}, marker_set_tables_sob, -90},
    {{0xFF, 0xA7}, marker_set_any,        0},
    {{0xFE, 0xA0}, marker_set_any,        -91},
    {{0xFF, 0xA9}, marker_set_any,        -92},
    {{0xFF, 0xA0}, 77,                    -93},
    {{0xFF},       marker_set_any,        -40},
  };
  // clang-format on
  for (const auto& r : rows) {
    ByteReader cur(r.bytes);
    uint16_t m = 0;
    int rc = 0;
    fixture::StderrOf([&] { rc = getc_marker_wsq(m, r.set, cur); });
    EXPECT_EQ(rc, r.rc);
    // A marker read that fails on its value still consumes its two bytes.
    if (r.bytes.size() == 2) {
      EXPECT_EQ(cur.position(), 2u);
    }
  }
  // 0xFFA7 passes the marker read but has no segment reader.
  wsq_tables t;
  ByteReader cur(Bytes{0x00, 0x02});
  std::string err = fixture::StderrOf([&] { EXPECT_EQ(getc_table_wsq(0xFFA7, t, cur), -93); });
  EXPECT_NE(err.find("Invalid table defined -> {65447}"), std::string::npos);
}

TEST(WsqBitWriter, StuffsAndPads) {
  struct Row {
    std::vector<std::pair<uint32_t, int>> codes;
    Bytes out;
  };
  // clang-format off
  const std::vector<Row> rows = {
    {{{0xFF, 8}},                 {0xFF, 0x00}},        // a data 0xFF is followed by 0x00
    {{{0x5, 3}},                  {0xBF}},              // 101 padded with 1 bits
    {{{0x7F, 7}},                 {0xFF, 0x00}},        // padding that makes 0xFF is stuffed too
    {{{0x1, 1}, {0x0, 8}},        {0x80, 0x7F}},
    {{{0x12FF3456, 32}},          {0x12, 0xFF, 0x00, 0x34, 0x56}},           // four bytes at once, one stuffed
    {{{0x5, 3}, {0xABCDEF01, 32}, {0x7FF, 11}},
                                  {0xB5, 0x79, 0xBD, 0xE0, 0x3F, 0xFF, 0x00}},  // across the word boundary
    {{},                          {}},                  // nothing to flush
  };
  // clang-format on
  for (const auto& r : rows) {
    Bytes out;
    wsq_bit_writer w(out);
    for (auto [code, size] : r.codes) w.write_code_bits(code, size);
    w.flush_code_bits();
    EXPECT_EQ(out, r.out);
    EXPECT_EQ(w.byte_count(), r.out.size());
  }
}

TEST(WsqBitReader, StuffedBytesMarkersAndEnd) {
  uint32_t v = 0;
  uint16_t m = 0;
  {  // 0xFF 0x00 is one data byte
    Bytes d = {0xFF, 0x00, 0x12};
    ByteReader cur(d);
    wsq_bit_reader br(cur);
    ASSERT_EQ(br.nextbits(v, m, 8), 0);
    EXPECT_EQ(v, 0xFFu);
    ASSERT_EQ(br.nextbits(v, m, 4), 0);
    EXPECT_EQ(v, 0x1u);
  }
  {  // at a byte boundary a one-bit read reports the marker and moves past it
    Bytes d = {0xA5, 0xFF, 0xA1, 0x77};
    ByteReader cur(d);
    wsq_bit_reader br(cur);
    ASSERT_EQ(br.nextbits(v, m, 8), 0);
    m = 0;
    ASSERT_EQ(br.nextbits(v, m, 1), 0);
    EXPECT_EQ(m, EOI_WSQ);
    EXPECT_EQ(cur.position(), 3u);
  }
  {  // inside raw bits a marker is an error
    Bytes d = {0xA5, 0xFF, 0xA1};
    ByteReader cur(d);
    wsq_bit_reader br(cur);
    ASSERT_EQ(br.nextbits(v, m, 4), 0);
    std::string err = fixture::StderrOf([&] { EXPECT_EQ(br.nextbits(v, m, 8), -41); });
    EXPECT_NE(err.find("No stuffed zeros"), std::string::npos);
  }
  {  // the end of the data
    Bytes d = {0xA5};
    ByteReader cur(d);
    wsq_bit_reader br(cur);
    fixture::StderrOf([&] { EXPECT_EQ(br.nextbits(v, m, 16), -39); });
  }
}

TEST(WsqSegments, CommentAndSkipLimits) {
  struct Row {
    Bytes bytes;
    int rc;
    std::string text;
  };
  // clang-format off
  const std::vector<Row> rows = {
    {{0x00, 0x02},             0,   ""},     // empty comment
    {{0x00, 0x04, 'h', 'i'},   0,   "hi"},
    {{0x00, 0x00},             -2,  ""},     // shorter than its length field
    {{0x00, 0x01},             -3,  ""},
    {{0x00, 0x05, 'h', 'i'},   -40, ""},     // runs past the data
    {{0x00},                   -40, ""},
  };
  // clang-format on
  for (const auto& r : rows) {
    ByteReader cur(r.bytes);
    std::string text;
    int rc = 0;
    fixture::StderrOf([&] { rc = getc_comment(text, cur); });
    EXPECT_EQ(rc, r.rc);
    if (rc == 0) {
      EXPECT_EQ(text, r.text);
    }
  }
  // A skipped segment must end before the data does, so that a marker can follow it.
  struct Skip {
    Bytes bytes;
    int rc;
  };
  const std::vector<Skip> skips = {
      {{0x00, 0x03, 0x01, 0xFF}, 0},
      {{0x00, 0x04, 0x01, 0x02}, -2},  // ends exactly at the end
      {{0x00, 0x00, 0x01, 0x02}, -2},  // length 0 asks for 65534 bytes
      {{0x00, 0x01, 0x01, 0x02}, -2},
  };
  for (const auto& s : skips) {
    ByteReader cur(s.bytes);
    int rc = 0;
    fixture::StderrOf([&] { rc = getc_skip_marker_segment(COM_WSQ, cur); });
    EXPECT_EQ(rc, s.rc);
  }
}

TEST(WsqSegments, HuffmanTableErrors) {
  struct Row {
    const char* what;
    Bytes bytes;
    int rc;
  };
  const std::vector<int> one_code = {1};
  std::vector<Row> rows = {
      {"valid", dht_segment(19 + 1, 0, one_code, 1), 0},
      {"id outside the slots", dht_segment(19 + 1, 8, one_code, 1), -6},
      {"257 codes", dht_segment(19 + 257, 0, {0, 0, 0, 0, 0, 0, 0, 0, 255, 2}, 257), -4},
      {"over-full", dht_segment(19 + 3, 0, {3}, 3), -7},
      {"over-full at length 2", dht_segment(19 + 5, 0, {0, 5}, 5), -7},
      {"exactly full", dht_segment(19 + 6, 0, {1, 1, 1, 1, 2}, 6), 0},
      {"length below 2", dht_segment(1, 0, one_code, 1), -2},
      {"values past the data", dht_segment(19 + 3, 0, {0, 3}, 2), -40},
  };
  // Two tables of one segment with the same id: -2 without a message.
  Bytes twice = dht_segment(2 + 18 + 18, 3, one_code, 1);
  const Bytes second = dht_segment(0, 3, one_code, 1);
  twice.insert(twice.end(), second.begin() + 2, second.end());
  rows.push_back({"same id twice", twice, -2});
  // A length that leaves no room for the second table's bytes.
  Bytes shortlen = twice;
  shortlen[1] = 2 + 18 + 5;
  rows.push_back({"declared too short", shortlen, -2});

  for (const auto& r : rows) {
    std::array<wsq_huffman_slot, MAX_DHT_TABLES> slots{};
    ByteReader cur(r.bytes);
    int rc = 0;
    const std::string err = fixture::StderrOf([&] { rc = getc_dht_tables(slots, cur); });
    EXPECT_EQ(rc, r.rc) << r.what;
    if (std::string(r.what) == "same id twice") {
      EXPECT_EQ(err, "");
    }
    if (std::string(r.what) == "257 codes") {
      EXPECT_NE(err.find("num_hufvals (257) is largerthan MAX_HUFFCOUNTS (256)"), std::string::npos);
    }
  }
  // A second DHT segment may redefine a slot.
  std::array<wsq_huffman_slot, MAX_DHT_TABLES> slots{};
  const Bytes seg = dht_segment(20, 2, one_code, 1);
  ByteReader c1(seg), c2(seg);
  EXPECT_EQ(getc_dht_tables(slots, c1), 0);
  EXPECT_EQ(getc_dht_tables(slots, c2), 0);
}

TEST(WsqHuffman, CodeThatNeverResolvesIsAnError) {
  wsq_huffman_slot slot;
  slot.defined = 1;
  slot.bits[0] = 1;  // the single code "0"
  slot.values[0] = 7;
  wsq_decode_tables t;
  ASSERT_EQ(make_decode_tables(t, slot), 0);
  Bytes ones = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
  ByteReader cur(ones);
  wsq_bit_reader br(cur);
  int sym = 0;
  uint16_t m = 0;
  fixture::StderrOf([&] { EXPECT_EQ(br.decode_symbol(sym, m, t), -53); });

  Bytes zero = {0x7F};  // "0" then padding
  ByteReader cur2(zero);
  wsq_bit_reader br2(cur2);
  ASSERT_EQ(br2.decode_symbol(sym, m, t), 0);
  EXPECT_EQ(sym, 7);
}

// The row decoder takes eight bytes at a time between stuffed bytes and two codes per look-up,
// through a scratch row near each row's end. With unary codes (length L: L - 1 one bits, then a
// zero) runs of ones make stuffed 0xFF bytes at every offset between common codes; the longer
// codes and those with raw bits go the careful way. The floats are those of the coefficients
// the data was written from, bit for bit, over subband rows long and short.
TEST(WsqBitReader, RowDecoderTakesStuffedBytesAtEveryOffset) {
  // clang-format off
  const std::array<int, 16> symbol_of_length = {
      181, 3, 179, 1, 190, 12, 107, 100, 254, 9, 170,  // up to 11 bits: values and runs
      101, 105, 102, 40, 185};                        // longer
  // clang-format on
  wsq_huffman_slot slot;
  slot.defined = 1;
  for (int i = 0; i < 16; ++i) {
    slot.bits[static_cast<size_t>(i)] = 1;
    slot.values[static_cast<size_t>(i)] = static_cast<uint8_t>(symbol_of_length[static_cast<size_t>(i)]);
  }
  const int w = 600, h = 400;
  wavelet_tree w_tree;
  quant_tree q_tree;
  build_wsq_trees(w_tree, q_tree, w, h);
  wsq_quant_table dqt;
  dqt.defined = 1;
  dqt.centre = 0.44f;
  int64_t total = 0;
  for (int s = 0; s < NUM_SUBBANDS; ++s) {
    dqt.q[static_cast<size_t>(s)] = 1.0f + 0.1f * static_cast<float>(s);
    dqt.z[static_cast<size_t>(s)] = 1.2f * dqt.q[static_cast<size_t>(s)];
    total += int64_t{q_tree[static_cast<size_t>(s)].lx} * q_tree[static_cast<size_t>(s)].ly;
  }

  // Codes drawn mostly from lengths 7 to 11 until every coefficient is coded.
  std::mt19937 rng(53);
  std::vector<int16_t> coeffs;
  Bytes data;
  wsq_bit_writer writer(data);
  while (static_cast<int64_t>(coeffs.size()) < total) {
    const uint32_t pick = rng() % 100;
    int len = pick < 20 ? 1 + static_cast<int>(rng() % 6)
                        : (pick < 96 ? 7 + static_cast<int>(rng() % 5) : 12 + static_cast<int>(rng() % 5));
    int sym = symbol_of_length[static_cast<size_t>(len - 1)];
    const int64_t room = total - static_cast<int64_t>(coeffs.size());
    uint32_t raw = 0;
    int raw_bits = 0;
    if (sym == 101 || sym == 102) {
      raw = 75 + rng() % 181;
      raw_bits = 8;
    } else if (sym == 105) {
      raw = 101 + rng() % 155;
      raw_bits = 8;
    }
    const int64_t advance = sym <= 100 ? sym : (sym == 105 ? static_cast<int64_t>(raw) : 1);
    if (advance > room) {
      len = 1;
      sym = symbol_of_length[0];
      raw_bits = 0;
    }
    writer.write_code_bits((1u << len) - 2u, len);
    if (raw_bits) writer.write_code_bits(raw, raw_bits);
    if (sym <= 100) coeffs.insert(coeffs.end(), static_cast<size_t>(sym), 0);
    else if (sym == 105 && raw_bits) coeffs.insert(coeffs.end(), raw, 0);
    else if (sym == 101 && raw_bits) coeffs.push_back(static_cast<int16_t>(raw));
    else if (sym == 102 && raw_bits) coeffs.push_back(static_cast<int16_t>(-static_cast<int>(raw)));
    else coeffs.push_back(static_cast<int16_t>(sym - 180));
  }
  writer.flush_code_bits();
  data.push_back(0xFF);
  data.push_back(0xA1);
  // The fixture does what it is for: stuffed bytes at every position modulo eight.
  std::array<int, 8> stuffed_at{};
  for (size_t i = 0; i + 1 < data.size(); ++i)
    if (data[i] == 0xFF && data[i + 1] == 0x00) ++stuffed_at[i % 8];
  for (int n : stuffed_at) EXPECT_GE(n, 10);

  std::vector<float> expected(static_cast<size_t>(w) * h), image(expected.size());
  ASSERT_EQ(unquantize(expected, dqt, q_tree, coeffs, w), 0);
  wsq_decode_tables dt;
  ASSERT_EQ(make_decode_tables(dt, slot), 0);
  subband_writer out(image, w, dqt, q_tree);
  ByteReader cur(data);
  wsq_bit_reader br(cur);
  int64_t stored = 0;
  for (;;) {
    stored += br.decode_common_rows(dt, total - stored, out);
    int sym = 0;
    uint16_t marker = 0;
    ASSERT_EQ(br.decode_symbol(sym, marker, dt), 0);
    if (sym < 0) {
      EXPECT_EQ(marker, EOI_WSQ);
      break;
    }
    uint32_t raw = 0;
    if (sym >= 101 && sym <= 106) {
      ASSERT_EQ(br.nextbits(raw, marker, 8), 0);
    }
    if (sym == 105) {
      out.zeros(raw);
      stored += raw;
    } else if (sym <= 100) {
      out.zeros(sym);
      stored += sym;
    } else {
      out.put(sym == 101 ? static_cast<int>(raw) : (sym == 102 ? -static_cast<int>(raw) : sym - 180));
      ++stored;
    }
  }
  out.finish();
  EXPECT_EQ(stored, total);
  EXPECT_EQ(cur.position(), data.size());
  EXPECT_EQ(std::memcmp(image.data(), expected.data(), image.size() * sizeof(float)), 0);
}

TEST(WsqSegments, FrameHeaderAndTransformTableRoundTrip) {
  Bytes out;
  putc_frame_header_wsq(804, 752, 0.0f, 1.0f, out);
  ASSERT_EQ(out.size(), 2u + 17u);
  ByteReader cur(out);
  ASSERT_TRUE(cur.skip(2));
  wsq_frame_header f;
  ASSERT_EQ(getc_frame_header_wsq(f, cur), 0);
  EXPECT_EQ(f.width, 804);
  EXPECT_EQ(f.height, 752);
  EXPECT_EQ(f.white, 255);
  EXPECT_FLOAT_EQ(f.m_shift, 0.0f);
  EXPECT_FLOAT_EQ(f.r_scale, 1.0f);
  EXPECT_EQ(f.WSQ_encoder, 2);
  EXPECT_EQ(f.Software, WSQ_SOFTWARE_NUMBER);

  out.clear();
  ASSERT_EQ(putc_transform_table(wsq_analysis_lofilt, 9, wsq_analysis_hifilt, 7, out), 0);
  EXPECT_EQ(out.size(), 2u + 58u);
  ByteReader c2(out);
  ASSERT_TRUE(c2.skip(2));
  wsq_transform_table dtt;
  ASSERT_EQ(getc_transform_table(dtt, c2), 0);
  // The analysis low-pass becomes a 9-tap synthesis high-pass with alternating signs.
  ASSERT_EQ(dtt.hisize, 9);
  ASSERT_EQ(dtt.losize, 7);
  for (int i = 0; i <= 4; ++i) {
    const float sign = (i % 2) ? -1.0f : 1.0f;
    EXPECT_NEAR(dtt.hifilt[4 + i], sign * wsq_analysis_lofilt[4 + i], 1e-6);
    EXPECT_NEAR(dtt.hifilt[4 - i], dtt.hifilt[4 + i], 0.0);
  }
  for (int i = 0; i <= 3; ++i) {
    const float sign = (i % 2) ? -1.0f : 1.0f;
    EXPECT_NEAR(dtt.lofilt[3 + i], sign * wsq_analysis_hifilt[3 + i], 1e-6);
  }
}

namespace {
// The transform table a stream carries for this analysis low-pass filter and the standard's
// high-pass one, as the decoder reads it (empty when either step fails).
wsq_transform_table transform_table_of(const float* lofilt) {
  Bytes bytes;
  wsq_transform_table dtt;
  if (putc_transform_table(lofilt, WSQ_LOFILT_LEN, wsq_analysis_hifilt, WSQ_HIFILT_LEN, bytes) != 0) return dtt;
  ByteReader cur(bytes);
  if (!cur.skip(2) || getc_transform_table(dtt, cur) != 0) return wsq_transform_table{};
  return dtt;
}
}  // namespace

TEST(WsqTransform, SubbandsTileTheImageAndTransformInverts) {
  std::mt19937 rng(3);
  for (auto [w, h] : std::vector<std::pair<int, int>>{{64, 64}, {65, 97}, {101, 130}, {127, 75}, {804, 752}}) {
    wavelet_tree wt;
    quant_tree qt;
    build_wsq_trees(wt, qt, w, h);
    ASSERT_TRUE(wsq_trees_usable(wt, qt));
    std::vector<int> cover(static_cast<size_t>(w) * h, 0);
    for (const auto& q : qt)
      for (int y = q.y; y < q.y + q.ly; ++y)
        for (int x = q.x; x < q.x + q.lx; ++x) ++cover[static_cast<size_t>(y) * w + x];
    for (int c : cover) ASSERT_EQ(c, 1) << w << "x" << h;

    const wsq_transform_table dtt = transform_table_of(wsq_analysis_lofilt);
    ASSERT_TRUE(dtt.lo_defined && dtt.hi_defined);
    std::vector<float> img(static_cast<size_t>(w) * h), orig;
    std::uniform_real_distribution<float> u(-100.0f, 100.0f);
    for (auto& v : img) v = u(rng);
    orig = img;
    ASSERT_EQ(wsq_decompose(img, w, h, wt, wsq_analysis_hifilt, 7, wsq_analysis_lofilt, 9), 0);
    ASSERT_EQ(wsq_reconstruct(img, w, h, wt, dtt), 0);
    float worst = 0.0f;
    for (size_t i = 0; i < img.size(); ++i) worst = std::max(worst, std::fabs(img[i] - orig[i]));
    EXPECT_LT(worst, 0.01f) << w << "x" << h;
  }
  // Too small for the layout: some subband is empty.
  wavelet_tree wt;
  quant_tree qt;
  build_wsq_trees(wt, qt, 16, 16);
  EXPECT_FALSE(wsq_trees_usable(wt, qt));
}

// The encoder's forward transform reads the pixels through their value table in its first pass:
// the same floats, bit for bit, as the transform of the whole converted image, with the lifting
// steps and with filters that take the plain sums, at sizes with odd rows and columns.
TEST(WsqTransform, TransformFromPixelsEqualsTransformOfTheConvertedImage) {
  float other_lo[WSQ_LOFILT_LEN];
  std::copy(wsq_analysis_lofilt, wsq_analysis_lofilt + WSQ_LOFILT_LEN, other_lo);
  other_lo[0] = other_lo[WSQ_LOFILT_LEN - 1] = wsq_analysis_lofilt[0] * 1.01f;
  for (auto [w, h] : std::vector<std::pair<int, int>>{{64, 64}, {97, 83}, {804, 752}})
    for (const float* lofilt : {wsq_analysis_lofilt, static_cast<const float*>(other_lo)}) {
      wavelet_tree wt;
      quant_tree qt;
      build_wsq_trees(wt, qt, w, h);
      const Bytes px = fixture::RidgeImage(w, h);
      std::vector<float> whole(px.size());
      float m_shift = 0.0f, r_scale = 0.0f;
      ASSERT_EQ(conv_img_2_flt(whole, m_shift, r_scale, px), 0);
      ASSERT_EQ(wsq_decompose(whole, w, h, wt, wsq_analysis_hifilt, WSQ_HIFILT_LEN, lofilt, WSQ_LOFILT_LEN), 0);
      std::array<float, 256> of_value;
      float shift2 = 0.0f, scale2 = 0.0f;
      pixel_scaling(shift2, scale2, of_value, px);
      EXPECT_EQ(shift2, m_shift);
      EXPECT_EQ(scale2, r_scale);
      std::vector<float> from_pixels(px.size(), std::nanf(""));  // nothing of it is read first
      const pixel_rows rows{px, of_value.data()};
      ASSERT_EQ(wsq_decompose(from_pixels, w, h, wt, wsq_analysis_hifilt, WSQ_HIFILT_LEN, lofilt, WSQ_LOFILT_LEN,
                              &rows),
                0);
      EXPECT_EQ(std::memcmp(from_pixels.data(), whole.data(), sizeof(float) * whole.size()), 0)
          << w << "x" << h << (lofilt == other_lo ? ", plain sums" : ", lifting");
    }
}

// With scratch, every node's rows and columns run in one sweep (the node its own input, or the
// pixels for the first): the same floats, bit for bit, as the two passes, at sizes whose halves
// and ring of rows end unevenly, with scratch holding anything, with the lifting steps and with
// filters that take the plain sums (which keep the two passes).
TEST(WsqTransform, OneSweepPerNodeGivesTheFloatsOfTwoPasses) {
  float other_lo[WSQ_LOFILT_LEN];
  std::copy(wsq_analysis_lofilt, wsq_analysis_lofilt + WSQ_LOFILT_LEN, other_lo);
  other_lo[0] = other_lo[WSQ_LOFILT_LEN - 1] = wsq_analysis_lofilt[0] * 1.01f;
  for (auto [w, h] : std::vector<std::pair<int, int>>{{64, 64}, {65, 97}, {97, 83}, {127, 75}, {40, 301}, {301, 40}})
    for (const float* lofilt : {wsq_analysis_lofilt, static_cast<const float*>(other_lo)}) {
      const std::string where = std::to_string(w) + "x" + std::to_string(h) + (lofilt == other_lo ? ", sums" : "");
      wavelet_tree wt;
      quant_tree qt;
      build_wsq_trees(wt, qt, w, h);
      ASSERT_TRUE(wsq_trees_usable(wt, qt)) << where;
      const Bytes px = fixture::RidgeImage(w, h, 11);
      std::vector<float> two_passes(px.size());
      float m_shift = 0.0f, r_scale = 0.0f;
      ASSERT_EQ(conv_img_2_flt(two_passes, m_shift, r_scale, px), 0);
      std::vector<float> in_place = two_passes;
      ASSERT_EQ(wsq_decompose(two_passes, w, h, wt, wsq_analysis_hifilt, WSQ_HIFILT_LEN, lofilt, WSQ_LOFILT_LEN), 0);
      // Room for the first node's half: every node sweeps once.
      std::vector<float> scratch(static_cast<size_t>(w) * static_cast<size_t>((h + 1) / 2), std::nanf(""));
      ASSERT_EQ(wsq_decompose(in_place, w, h, wt, wsq_analysis_hifilt, WSQ_HIFILT_LEN, lofilt, WSQ_LOFILT_LEN,
                              nullptr, scratch),
                0);
      EXPECT_EQ(std::memcmp(in_place.data(), two_passes.data(), sizeof(float) * px.size()), 0) << where;
      // As the encoder calls it: the pixels, and room for half the image's floats.
      std::array<float, 256> of_value;
      pixel_scaling(m_shift, r_scale, of_value, px);
      const pixel_rows rows{px, of_value.data()};
      std::vector<float> from_pixels(px.size(), std::nanf(""));
      std::fill(scratch.begin(), scratch.end(), -1e30f);
      ASSERT_EQ(wsq_decompose(from_pixels, w, h, wt, wsq_analysis_hifilt, WSQ_HIFILT_LEN, lofilt, WSQ_LOFILT_LEN,
                              &rows, std::span<float>(scratch).first((px.size() + 1) / 2)),
                0);
      EXPECT_EQ(std::memcmp(from_pixels.data(), two_passes.data(), sizeof(float) * px.size()), 0) << where;
    }
}

// Subband variances are summed several regions side by side, yet each region's sums are its own,
// in its own order: exactly the floats of a lone loop over the region, row by row, for the
// central regions (lively low bands) and for whole subbands (nearly flat low bands).
TEST(WsqQuantiser, SubbandVariancesAreEachRegionsOwnSums) {
  const auto lone = [](const std::vector<float>& img, int width, int x0, int y0, int cols, int rows) {
    const int64_t n = static_cast<int64_t>(cols) * rows;
    if (cols <= 0 || rows <= 0 || n < 2) return 0.0f;
    float sum = 0.0f, squares = 0.0f;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const float v = img[static_cast<size_t>(y0 + r) * width + x0 + c];
        sum += v;
        squares += v * v;
      }
    return static_cast<float>((squares - sum * sum / static_cast<float>(n)) / (static_cast<double>(n) - 1.0));
  };
  std::mt19937 rng(5);
  for (auto [width, h] : std::vector<std::pair<int, int>>{{97, 83}, {804, 752}})
    for (const float spread : {1000.0f, 1.0f}) {  // lively low bands, then nearly flat ones
      const int w = width;  // a plain variable the lambdas below can name
      wavelet_tree wt;
      quant_tree qt;
      build_wsq_trees(wt, qt, w, h);
      std::vector<float> img(static_cast<size_t>(w) * h);
      std::uniform_real_distribution<float> u(-spread, spread);
      for (auto& v : img) v = u(rng);
      wsq_quant_values qv;
      subband_variances(qv, qt, img, w);
      const auto central = [&](const quant_node& q) {
        return lone(img, w, q.x + q.lx / 8, q.y + 9 * q.ly / 32, q.lx * 3 / 4, 7 * q.ly / 16);
      };
      float low = 0.0f;
      for (int s = 0; s < 4; ++s) low += central(qt[s]);
      const bool whole = low < 20000.0f;
      ASSERT_EQ(whole, spread < 10.0f);
      for (int s = 0; s < NUM_SUBBANDS; ++s) {
        const quant_node& q = qt[s];
        EXPECT_EQ(qv.variance[s], whole ? lone(img, w, q.x, q.y, q.lx, q.ly) : central(q))
            << w << "x" << h << " subband " << s << (whole ? " whole" : " central");
      }
    }
}

// The forward transform takes the lifting steps only while its filters are the standard's, also
// when other filters came in between on the same thread: other filters give the plain sums of
// analyse_lines bit for bit, and the standard's give the same floats again afterwards.
TEST(WsqTransform, ForwardTransformFollowsItsFiltersFromCallToCall) {
  const int w = 97, h = 83;
  wavelet_tree wt;
  quant_tree qt;
  build_wsq_trees(wt, qt, w, h);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-100.0f, 100.0f);
  std::vector<float> img(static_cast<size_t>(w) * h);
  for (auto& v : img) v = u(rng);
  float other_lo[WSQ_LOFILT_LEN];
  std::copy(wsq_analysis_lofilt, wsq_analysis_lofilt + WSQ_LOFILT_LEN, other_lo);
  other_lo[0] = other_lo[WSQ_LOFILT_LEN - 1] = wsq_analysis_lofilt[0] * 1.01f;
  const auto decompose = [&](const float* lofilt) {
    std::vector<float> out = img;
    EXPECT_EQ(wsq_decompose(out, w, h, wt, wsq_analysis_hifilt, WSQ_HIFILT_LEN, lofilt, WSQ_LOFILT_LEN), 0);
    return out;
  };
  std::vector<float> sums = img;
  for (const wavelet_node& node : wt) {
    float* base = sums.data() + static_cast<size_t>(node.y) * w + node.x;
    analyse_lines(base, base, node.dy, node.dx, w, 1, wsq_analysis_hifilt, WSQ_HIFILT_LEN, other_lo,
                  WSQ_LOFILT_LEN, node.ir != 0);
    analyse_lines(base, base, node.dx, node.dy, 1, w, wsq_analysis_hifilt, WSQ_HIFILT_LEN, other_lo,
                  WSQ_LOFILT_LEN, node.ic != 0);
  }
  const std::vector<float> standard = decompose(wsq_analysis_lofilt);
  const std::vector<float> other = decompose(other_lo);
  EXPECT_EQ(std::memcmp(other.data(), sums.data(), sums.size() * sizeof(float)), 0);
  EXPECT_NE(std::memcmp(standard.data(), other.data(), sums.size() * sizeof(float)), 0);
  const std::vector<float> again = decompose(wsq_analysis_lofilt);
  EXPECT_EQ(std::memcmp(again.data(), standard.data(), sums.size() * sizeof(float)), 0);
}

namespace {
// One synthesis line the plain way: output j sums, by increasing offset d, the taps of the low
// filter where j + d is even and of the high filter where it is odd, over the whole-sample
// symmetric extension of the line stored as its low half and high half (high first if inverted).
std::vector<float> plain_synthesis(const std::vector<float>& in, bool inverted, const wsq_transform_table& dtt) {
  const int n = static_cast<int>(in.size());
  const int nl = (n + 1) / 2, nh = n / 2;
  const int low0 = inverted ? nh : 0, high0 = inverted ? 0 : nl;
  const int cl = dtt.losize / 2, ch = dtt.hisize / 2, m = std::max(cl, ch);
  std::vector<float> out(in.size());
  for (int j = 0; j < n; ++j) {
    float a = 0.0f;
    bool first = true;
    for (int d = -m; d <= m; ++d) {
      const bool low = ((j + d) & 1) == 0;
      const int c = low ? cl : ch;
      if (d < -c || d > c) continue;
      const float f = (low ? dtt.lofilt : dtt.hifilt)[static_cast<size_t>(c + d)];
      if (f == 0.0f) continue;
      float v = 0.0f;
      if (n > 1) {
        const int period = 2 * (n - 1);
        int r = (j + d) % period;
        if (r < 0) r += period;
        if (r >= n) r = period - r;
        v = in[static_cast<size_t>((r & 1) ? high0 + r / 2 : low0 + r / 2)];
      } else if (low) {
        v = in[0];
      }
      a = first ? f * v : a + f * v;
      first = false;
    }
    out[static_cast<size_t>(j)] = a;
  }
  return out;
}
}  // namespace

// The synthesis on every processor build the machine has: the same floats and bytes bit for bit
// from each build. The standard's filters take the lifting steps, which stay within float
// rounding of the plain sums; other filters take the sums themselves, bit for bit. Sizes reach
// every remainder of the vector widths.
TEST(WsqTransform, SynthesisMatchesThePlainSumsOnEveryBuild) {
  struct Filters {
    const char* name;
    float lo_first;  // the analysis low-pass filter's outer taps
    bool lifting;
  };
  const Filters filters[] = {{"standard", wsq_analysis_lofilt[0], true},
                             {"outer low taps changed", wsq_analysis_lofilt[0] * 1.01f, false}};
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-100.0f, 100.0f);
  for (const auto& f : filters) {
    float lofilt[WSQ_LOFILT_LEN];
    std::copy(wsq_analysis_lofilt, wsq_analysis_lofilt + WSQ_LOFILT_LEN, lofilt);
    lofilt[0] = lofilt[WSQ_LOFILT_LEN - 1] = f.lo_first;
    const wsq_transform_table dtt = transform_table_of(lofilt);
    ASSERT_TRUE(dtt.lo_defined && dtt.hi_defined);
    for (auto [w, h] : std::vector<std::pair<int, int>>{{64, 64}, {97, 61}, {333, 517}, {804, 752}}) {
      wavelet_tree wt;
      quant_tree qt;
      build_wsq_trees(wt, qt, w, h);
      std::vector<float> img(static_cast<size_t>(w) * h);
      for (auto& v : img) v = rng() % 4 == 0 ? 0.0f : u(rng);
      std::vector<float> plain = img;
      for (int n = W_TREELEN - 1; n >= 0; --n) {
        const wavelet_node& node = wt[static_cast<size_t>(n)];
        std::vector<float> line;
        for (int x = node.x; x < node.x + node.dx; ++x) {
          line.clear();
          for (int y = node.y; y < node.y + node.dy; ++y) line.push_back(plain[static_cast<size_t>(y) * w + x]);
          line = plain_synthesis(line, node.ic != 0, dtt);
          for (int y = node.y; y < node.y + node.dy; ++y)
            plain[static_cast<size_t>(y) * w + x] = line[static_cast<size_t>(y - node.y)];
        }
        for (int y = node.y; y < node.y + node.dy; ++y) {
          float* row = plain.data() + static_cast<size_t>(y) * w + node.x;
          line.assign(row, row + node.dx);
          line = plain_synthesis(line, node.ir != 0, dtt);
          std::copy(line.begin(), line.end(), row);
        }
      }
      float most = 0.0f;
      for (float v : plain) most = std::max(most, std::fabs(v));
      std::vector<float> first_floats;
      Bytes first_bytes;
      for (int b = 0; b <= static_cast<int>(wsq_best_build()); ++b) {
        CodecState capped = CurrentCodecState().SettingsOnly();
        capped.wsq.most_build = static_cast<wsq_build>(b);
        const CodecStateScope scope(capped);
        std::vector<float> ours = img;
        ASSERT_EQ(wsq_reconstruct(ours, w, h, wt, dtt), 0);
        std::vector<uint8_t> got;
        got.reserve(img.size());
        std::vector<float> scratch = img;
        ASSERT_EQ(wsq_reconstruct_to_bytes(got, scratch, w, h, wt, dtt, 110.0f, 0.75f), 0);
        if (b == 0) {
          first_floats = ours;
          first_bytes = got;
          size_t differ = 0;
          float worst = 0.0f;
          for (size_t i = 0; i < ours.size(); ++i) {
            differ += std::memcmp(&ours[i], &plain[i], sizeof(float)) != 0;
            worst = std::max(worst, std::fabs(ours[i] - plain[i]));
          }
          if (f.lifting) {
            EXPECT_GT(differ, 0u) << f.name << " " << w << "x" << h << ": the sums, not the lifting steps";
            EXPECT_LE(worst, 2e-6f * most) << f.name << " " << w << "x" << h;
          } else {
            EXPECT_EQ(differ, 0u) << f.name << " " << w << "x" << h;
            Bytes want(img.size());
            float_image_to_bytes(want, plain, 110.0f, 0.75f);
            EXPECT_EQ(got, want) << f.name << " " << w << "x" << h;
          }
        } else {
          EXPECT_EQ(std::memcmp(ours.data(), first_floats.data(), ours.size() * sizeof(float)), 0)
              << f.name << " " << w << "x" << h << " build " << b;
          EXPECT_EQ(got, first_bytes) << f.name << " " << w << "x" << h << " build " << b;
        }
      }
    }
  }
}

namespace {
// The pixels wsq_reconstruct_to_bytes gives for a copy of image (shift 110, scale 0.75).
std::vector<uint8_t> pixels_of(std::vector<float> image, int w, int h, const wavelet_tree& wt,
                               const wsq_transform_table& dtt, uint64_t zero = 0,
                               unwritten_zero_rows* unwritten = nullptr) {
  std::vector<uint8_t> out;
  out.reserve(image.size());
  EXPECT_EQ(wsq_reconstruct_to_bytes(out, image, w, h, wt, dtt, 110.0f, 0.75f, zero, unwritten), 0);
  return out;
}
}  // namespace

// Subbands marked as holding only zeros (as uncoded ones do) let the synthesis leave out work
// on them: the same pixels as without the mark, and the same floats but for the sign of a zero,
// on every build. The sets reach a whole node, the high rows of column runs and the image's
// never-coded quarter.
TEST(WsqTransform, SynthesisSkippingZeroSubbandsGivesTheSamePixels) {
  const auto bits = [](std::initializer_list<std::pair<int, int>> ranges) {
    uint64_t m = 0;
    for (auto [first, last] : ranges)
      for (int s = first; s <= last; ++s) m |= uint64_t{1} << s;
    return m;
  };
  struct Case {
    const char* name;
    uint64_t zero;
  };
  const Case cases[] = {{"never-coded quarter", bits({{60, 63}})},
                        {"two top-level nodes", bits({{52, 63}})},
                        {"node 6 whole, two high quadrants", bits({{19, 22}, {55, 55}, {59, 63}})},
                        {"all but the lowest subband", bits({{1, 63}})}};
  const wsq_transform_table dtt = transform_table_of(wsq_analysis_lofilt);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-100.0f, 100.0f);
  for (const Case& c : cases)
    for (auto [w, h] : std::vector<std::pair<int, int>>{{97, 61}, {333, 517}, {804, 752}, {64, 1500}, {1500, 64}}) {
      wavelet_tree wt;
      quant_tree qt;
      build_wsq_trees(wt, qt, w, h);
      std::vector<float> img(static_cast<size_t>(w) * h);
      for (auto& v : img) v = u(rng);
      for (int s = 0; s < Q_TREELEN; ++s)
        if ((c.zero >> s) & 1)
          for (int y = qt[s].y; y < qt[s].y + qt[s].ly; ++y)
            std::fill_n(img.begin() + static_cast<ptrdiff_t>(y) * w + qt[s].x, qt[s].lx, 0.0f);
      for (int b = 0; b <= static_cast<int>(wsq_best_build()); ++b) {
        CodecState capped = CurrentCodecState().SettingsOnly();
        capped.wsq.most_build = static_cast<wsq_build>(b);
        const CodecStateScope scope(capped);
        std::vector<float> plain = img, skipped = img;
        ASSERT_EQ(wsq_reconstruct(plain, w, h, wt, dtt), 0);
        ASSERT_EQ(wsq_reconstruct(skipped, w, h, wt, dtt, c.zero), 0);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), skipped.begin())) << c.name << " " << w << "x" << h;
        EXPECT_EQ(pixels_of(img, w, h, wt, dtt, c.zero), pixels_of(img, w, h, wt, dtt))
            << c.name << " " << w << "x" << h << " build " << b;
        // The pixels, made row by row through all levels at once, against the whole image's
        // passes level by level.
        Bytes whole(img.size());
        float_image_to_bytes(whole, plain, 110.0f, 0.75f);
        EXPECT_EQ(pixels_of(img, w, h, wt, dtt, c.zero), whole) << c.name << " " << w << "x" << h << " build " << b;
      }
    }
}

// Rows of zeros the entropy decoder marks instead of writing hold anything at all: the lifting
// column passes read zeros in their place, and with filters that take the plain sums the rows
// are written first. The same pixels as the image with the zeros written, on every build.
TEST(WsqTransform, UnwrittenZeroRowsGiveThePixelsOfWrittenZeros) {
  float other_lo[WSQ_LOFILT_LEN];
  std::copy(wsq_analysis_lofilt, wsq_analysis_lofilt + WSQ_LOFILT_LEN, other_lo);
  other_lo[0] = other_lo[WSQ_LOFILT_LEN - 1] = wsq_analysis_lofilt[0] * 1.01f;
  // Whole subbands (the never-coded quarter, a high quadrant, a deep node's subband) and every
  // other or every third row of others, so that marked and written rows meet in one sweep.
  struct Marks {
    int first, last, every;
  };
  const Marks marks[] = {{60, 60, 1}, {61, 61, 2}, {62, 63, 1}, {55, 55, 1}, {53, 53, 2}, {58, 59, 3}, {10, 10, 1}, {4, 4, 2}};
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> u(-100.0f, 100.0f);
  for (auto [w, h] : std::vector<std::pair<int, int>>{{97, 61}, {333, 517}, {804, 752}})
    for (const float* lofilt : {wsq_analysis_lofilt, static_cast<const float*>(other_lo)}) {
      const wsq_transform_table dtt = transform_table_of(lofilt);
      wavelet_tree wt;
      quant_tree qt;
      build_wsq_trees(wt, qt, w, h);
      std::vector<float> written(static_cast<size_t>(w) * h);
      for (auto& v : written) v = u(rng);
      std::vector<float> garbage = written;
      unwritten_zero_rows unwritten;
      for (const Marks& m : marks)
        for (int s = m.first; s <= m.last; ++s)
          for (int r = 0; r < qt[s].ly; r += m.every) {
            unwritten.mark(qt, s, r);
            const size_t at = static_cast<size_t>(qt[s].y + r) * w + qt[s].x;
            std::fill_n(written.begin() + static_cast<ptrdiff_t>(at), qt[s].lx, 0.0f);
            std::fill_n(garbage.begin() + static_cast<ptrdiff_t>(at), qt[s].lx, std::nanf(""));
          }
      for (int b = 0; b <= static_cast<int>(wsq_best_build()); ++b) {
        CodecState capped = CurrentCodecState().SettingsOnly();
        capped.wsq.most_build = static_cast<wsq_build>(b);
        const CodecStateScope scope(capped);
        unwritten_zero_rows marked = unwritten;
        EXPECT_EQ(pixels_of(garbage, w, h, wt, dtt, 0, &marked), pixels_of(written, w, h, wt, dtt)) << w << "x" << h << (lofilt == other_lo ? ", plain sums" : ", lifting") << ", build "
                             << b;
      }
    }
}

TEST(WsqStreamUtilities, TableBytesTotal) {
  std::array<uint16_t, 16> a{}, b{};
  a[0] = 9;  // entry 0 is not counted
  a[3] = 5;
  b[15] = 2;
  EXPECT_EQ(wsq_table_bytes_total(100, a, b), 100 + 531 + 5 + 2);
}
