// A quantisation table that arrives after the first block (allowed by the
// stream syntax) decodes to the same pixels as the usual order.
#include <gtest/gtest.h>

#include <cmath>

#include "image_codecs/codec_api.h"
#include "support/synthetic_images.h"

namespace {

// Position of the n-th marker 0xFF, code (entropy data stuffs every 0xFF
// with 0x00, so a marker cannot hide there).
size_t FindMarker(const std::vector<uint8_t>& s, uint8_t code, int n) {
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == 0xFF && s[i + 1] == code && n-- == 0) return i;
  return std::string::npos;
}

TEST(WsqTableOrder, QuantisationTableAfterTheFirstBlock) {
  const int w = 120, h = 100;
  std::vector<uint8_t> stream;
  ASSERT_EQ(codec::wsq_encode_buffer(fixture::RidgeImage(w, h), w, h, 1.5, 500, "", stream), 1);
  std::vector<uint8_t> expected;
  int ew = 0, eh = 0, ppi = 0;
  std::optional<std::string> comment;
  ASSERT_EQ(codec::wsq_decode_buffer(stream, expected, ew, eh, ppi, comment), 1);

  const size_t dqt = FindMarker(stream, 0xA5, 0);
  ASSERT_NE(dqt, std::string::npos);
  const size_t dqt_len = 2 + ((size_t{stream[dqt + 2]} << 8) | stream[dqt + 3]);
  std::vector<uint8_t> table(stream.begin() + static_cast<ptrdiff_t>(dqt),
                             stream.begin() + static_cast<ptrdiff_t>(dqt + dqt_len));
  std::vector<uint8_t> moved(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(dqt));
  moved.insert(moved.end(), stream.begin() + static_cast<ptrdiff_t>(dqt + dqt_len), stream.end());
  const size_t second_block = FindMarker(moved, 0xA3, 1);
  ASSERT_NE(second_block, std::string::npos);
  moved.insert(moved.begin() + static_cast<ptrdiff_t>(second_block), table.begin(), table.end());

  std::vector<uint8_t> pixels;
  int mw = 0, mh = 0;
  ASSERT_EQ(codec::wsq_decode_buffer(moved, pixels, mw, mh, ppi, comment), 1);
  EXPECT_EQ(mw, w);
  EXPECT_EQ(mh, h);
  EXPECT_EQ(pixels, expected);
}

}  // namespace
