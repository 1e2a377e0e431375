// Lossless-JPEG decoder against the independent test encoder: every
// predictor at 8, 12 and 16 bits, restarts, point transform, several scans,
// 8-bit output, and damaged streams.
#include <gtest/gtest.h>

#include <random>

#include "image_codecs/lossless_jpeg.h"
#include "support/lossless_jpeg_encoder.h"

namespace codec {
namespace {

using testsupport::encode_lossless_jpeg;
using testsupport::LosslessJpegOptions;
using Planes = std::vector<std::vector<uint16_t>>;

// Smooth ramps with noise, so every predictor sees small and large differences.
Planes test_planes(int w, int h, int components, int precision, uint32_t seed, int zero_low_bits = 0) {
  // A fixed seed makes the picture repeatable, so a failing case can be run again with the same
  // samples.
  std::mt19937 rng(seed);
  // The largest sample value, 4095 for 12 bits. Values are reduced modulo top + 1 below, so they
  // fit the precision.
  const int top = (1 << precision) - 1;
  Planes planes(components, std::vector<uint16_t>(static_cast<size_t>(w) * h));
  for (int c = 0; c < components; ++c) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The x term climbs to top across a row, the y term adds less than half of top by the last
        // row, and c * 977 shifts the planes apart so that mixed-up components show. The max calls
        // guard images one pixel wide.
        int v = (x * top / std::max(1, w - 1) + y * top / std::max(1, 2 * h) + c * 977) % (top + 1);
        if (rng() % 5 == 0) v = static_cast<int>(rng() % (top + 1));  // jumps of any size
        // Clears the bits that a point transform drops, so the comparison can stay exact: with 3
        // bits, 4095 becomes 4088.
        v = (v >> zero_low_bits) << zero_low_bits;
        planes[c][static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(v);
      }
    }
  }
  // Extremes, so 16-bit differences of 32768 occur.
  planes[0][0] = static_cast<uint16_t>((top >> zero_low_bits) << zero_low_bits);
  // A 1 x 1 image, which the fuzz test can ask for, has no second sample.
  if (planes[0].size() > 1) planes[0][1] = 0;
  return planes;
}

TEST(LosslessJpegDecode, EveryPredictorAndPrecisionIsExact) {
  const int w = 23, h = 17;
  for (int precision : {8, 12, 16}) {
    for (int predictor = 1; predictor <= 7; ++predictor) {
      for (int components : {1, 3}) {
        // The seed differs for each pair of predictor and precision, so a failure named in the
        // message can be reproduced alone.
        const Planes planes = test_planes(w, h, components, precision, predictor * 31 + precision);
        LosslessJpegOptions o;
        o.precision = precision;
        o.predictor = predictor;
        const std::vector<uint8_t> stream = encode_lossless_jpeg(planes, w, h, o);
        LosslessJpegSamples out;
        ASSERT_EQ(jpegl_decode_samples(stream, out), 0) << precision << " bits, predictor " << predictor;
        EXPECT_EQ(out.width, w);
        EXPECT_EQ(out.height, h);
        EXPECT_EQ(out.precision, precision);
        // Compares the samples at their full precision, before any reduction to 8 bits.
        EXPECT_EQ(out.planes, planes) << precision << " bits, predictor " << predictor << ", " << components;
      }
    }
  }
}

TEST(LosslessJpegDecode, StreamVariants) {
  struct Case {
    const char* what;
    int components;
    LosslessJpegOptions options;
    // Must equal the options' point_transform; otherwise the encoder would drop bits that the
    // comparison expects back.
    int zero_low_bits;
  };
  // Starts from default options and lets the lambda change a few, so a row shows only what sets it
  // apart.
  auto opts = [](auto&& set) {
    LosslessJpegOptions o;
    set(o);
    return o;
  };
  const Case cases[] = {
      {"restart every 3 rows", 3, opts([](auto& o) { o.restart_rows = 3; o.predictor = 4; }), 0},
      {"restart every row", 1, opts([](auto& o) { o.restart_rows = 1; o.predictor = 7; }), 0},
      {"one scan per component", 3, opts([](auto& o) { o.interleaved = false; o.predictor = 6; }), 0},
      {"point transform", 1, opts([](auto& o) { o.precision = 12; o.point_transform = 3; o.predictor = 5; }), 3},
      {"table ids from 16", 2, opts([](auto& o) { o.table_ids_16 = true; }), 0},
      {"codes up to 16 bits", 4, opts([](auto& o) { o.long_codes = true; o.precision = 16; o.predictor = 2; }), 0},
      {"two-bit samples", 1, opts([](auto& o) { o.precision = 2; o.predictor = 3; }), 0},
      {"JFIF header", 1, opts([](auto& o) { o.jfif = true; }), 0},
  };
  for (const Case& c : cases) {
    const int w = 19, h = 11;
    // The precision comes from the case's own options, so samples fit whatever the row asks for,
    // down to two bits.
    const Planes planes = test_planes(w, h, c.components, c.options.precision, 5, c.zero_low_bits);
    LosslessJpegSamples out;
    ASSERT_EQ(jpegl_decode_samples(encode_lossless_jpeg(planes, w, h, c.options), out), 0) << c.what;
    EXPECT_EQ(out.planes, planes) << c.what;
  }
}

TEST(LosslessJpegDecode, EightBitOutput) {
  const int w = 5, h = 2;
  Planes grey12(1, std::vector<uint16_t>(10));
  // The largest value is 3600, which fits in 12 bits and comes out as 3600 >> 4 = 225.
  for (int i = 0; i < 10; ++i) grey12[0][i] = static_cast<uint16_t>(i * 400);
  LosslessJpegOptions o;
  o.precision = 12;
  o.jfif = true;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0, depth = 0, ppi = 0;
  ASSERT_EQ(jpegl_decode_mem(encode_lossless_jpeg(grey12, w, h, o), pixels, width, height, depth, ppi), 0);
  EXPECT_EQ(depth, 8);
  // The resolution comes with the JFIF option. The colour stream below is made without it and
  // reports -1.
  EXPECT_EQ(ppi, 500);
  ASSERT_EQ(pixels.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pixels[i], (i * 400) >> 4);

  Planes rgb(3, std::vector<uint16_t>(10));
  for (int i = 0; i < 10; ++i) {
    rgb[0][i] = static_cast<uint16_t>(i);
    rgb[1][i] = static_cast<uint16_t>(100 + i);
    rgb[2][i] = static_cast<uint16_t>(200 + i);
  }
  ASSERT_EQ(jpegl_decode_mem(encode_lossless_jpeg(rgb, w, h, {}), pixels, width, height, depth, ppi), 0);
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(ppi, -1);
  // Separate planes go in and interleaved pixels come out: the first pixel takes sample 0 of each
  // plane, the second takes sample 1.
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 6), (std::vector<uint8_t>{0, 100, 200, 1, 101, 201}));

  // Samples of fewer than 8 bits are stretched to the full range.
  Planes two_bit(1, {0, 1, 2, 3});
  // Resets the options so that the 12 bits and the JFIF header of the first part don't carry over.
  o = {};
  o.precision = 2;
  ASSERT_EQ(jpegl_decode_mem(encode_lossless_jpeg(two_bit, 4, 1, o), pixels, width, height, depth, ppi), 0);
  // Scaled by 255 / 3 = 85 per step, so the top value 3 reaches full white. A plain shift left by
  // 6 would stop at 192.
  EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 85, 170, 255}));
}

TEST(LosslessJpegDecode, PpiFromNistcomComment) {
  const Planes planes = test_planes(8, 8, 1, 8, 1);
  const std::vector<uint8_t> stream = encode_lossless_jpeg(planes, 8, 8, {});
  std::vector<uint8_t> with_comment;
  // Default options gave -1 in the test above, so the 1000 read below has to come from this
  // comment's PPI line.
  ASSERT_EQ(add_comment_jpegl(with_comment, stream, "NIST_COM 2\nPPI 1000"), 0);
  std::vector<uint8_t> pixels;
  int w, h, d, ppi = 0;
  ASSERT_EQ(jpegl_decode_mem(with_comment, pixels, w, h, d, ppi), 0);
  EXPECT_EQ(ppi, 1000);
  // Inserting a comment segment must not stop the stream from being recognised as lossless JPEG.
  EXPECT_TRUE(is_lossless_jpeg(with_comment));
}

// Streams that must be refused: one damage per row.
TEST(LosslessJpegDecode, RefusedStreams) {
  const Planes planes = test_planes(9, 6, 1, 8, 3);
  const std::vector<uint8_t> good = encode_lossless_jpeg(planes, 9, 6, {});
  // Offsets in the test encoder's layout: SOI 0, SOF3 2, DHT 15 (id 19, counts 20, values 36), SOS 53.
  auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    // Overwrites bytes in a fresh copy and never lengthens it, so `at` plus the number of bytes
    // must stay within the stream.
    std::vector<uint8_t> s = good;
    std::copy(bytes.begin(), bytes.end(), s.begin() + static_cast<std::ptrdiff_t>(at));
    return s;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
  };
  // Inside SOF3, which starts at 2, the precision is at 6, the line count at 7 and the component
  // count at 11. In the over-filled table, three codes of length 1 are claimed where one bit
  // allows two. The stream without a scan ends at 53, just before SOS.
  const Case cases[] = {
      {"no SOI", with(0, {0x00, 0x00})},
      {"baseline frame", with(2, {0xFF, 0xC0})},
      {"five components", with(11, {5})},
      {"precision 17", with(6, {17})},
      {"precision 1", with(6, {1})},
      {"no lines", with(7, {0, 0})},
      {"table over-fills the code space", with(20, {3, 0, 2})},  // counts of lengths 1 to 3
      {"symbols above 16", with(36, {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200})},
      {"table id 5", with(19, {5})},
      {"no scan at all", std::vector<uint8_t>(good.begin(), good.begin() + 53)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    LosslessJpegSamples out;
    // Errors are negative, and a refused stream must leave no planes behind for a caller to use by
    // mistake.
    EXPECT_LT(jpegl_decode_samples(c.stream, out), 0) << c.what;
    EXPECT_TRUE(out.planes.empty()) << c.what;
  }
}

TEST(LosslessJpegDecode, EveryTruncationIsRefused) {
  LosslessJpegOptions o;
  // Seven rows with a restart every two make four intervals, so some prefixes end right at an
  // interval boundary, where the data so far looks complete.
  o.restart_rows = 2;
  o.precision = 12;
  const std::vector<uint8_t> good = encode_lossless_jpeg(test_planes(13, 7, 3, 12, 8), 13, 7, o);
  // Everything but the EOI marker carries needed data.
  for (size_t n = 0; n + 2 < good.size(); ++n) {
    LosslessJpegSamples out;
    // The span covers the first n bytes of the full stream, so no copy is made for each length.
    EXPECT_LT(jpegl_decode_samples(std::span<const uint8_t>(good.data(), n), out), 0) << n;
  }
}

TEST(LosslessJpegFuzz, FlippedBytes) {
  std::mt19937 rng(77);
  for (int i = 0; i < 3000; ++i) {
    LosslessJpegOptions o;
    // Ranges from 2 to 16, the precisions lossless JPEG allows. The predictor below covers 1 to 7.
    o.precision = 2 + static_cast<int>(rng() % 15);
    o.predictor = 1 + static_cast<int>(rng() % 7);
    o.restart_rows = static_cast<int>(rng() % 3);
    o.interleaved = rng() & 1;
    const int comps = 1 + static_cast<int>(rng() % 4);
    const int w = 1 + static_cast<int>(rng() % 12), h = 1 + static_cast<int>(rng() % 9);
    std::vector<uint8_t> s = encode_lossless_jpeg(test_planes(w, h, comps, o.precision, i), w, h, o);
    // The mask is 1 to 255, never 0, so each hit really changes its byte. One to four hits are
    // made, as the bound is drawn again on each pass.
    for (int f = 0; f < 1 + static_cast<int>(rng() % 4); ++f) s[rng() % s.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    // About a third of the streams are cut short as well, so damage and truncation also occur
    // together.
    if (rng() % 3 == 0) s.resize(rng() % s.size());
    LosslessJpegSamples out;
    if (jpegl_decode_samples(s, out) == 0) {
      ASSERT_FALSE(out.planes.empty());
      // A changed header may declare another size and still decode, so planes are checked against
      // the size the decoder reports and not against w and h.
      for (const auto& p : out.planes) ASSERT_EQ(p.size(), static_cast<size_t>(out.width) * out.height);
    }
  }
}

}  // namespace
}  // namespace codec
