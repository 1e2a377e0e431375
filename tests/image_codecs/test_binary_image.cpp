// Type-6 and Type-8 binary converters: unpacking, packing, group-4 round
// trips and the polarity settings.
#include "image_codecs/binary_image.h"
#include "image_codecs/codec_state.h"

#include <gtest/gtest.h>

#include <random>

namespace codec {
namespace {

// Drives the one-bit converters against small hand-made bitmaps, both as raw packed rows and as
// group-4 data, and compares the grey bytes that come back (0 black, 255 white). Each test runs
// with a fresh codec state made current, so a polarity changed through fax_polarities() lasts for
// that test alone. Decoders return a pointer to grey pixels or nullptr, while the packing and
// encoding calls return 1 and fill the caller's vector.
class BinaryImage : public ::testing::Test {
 protected:
  // Must stay above scope_, which is built from it and has to be destroyed first.
  CodecState state_;
  CodecStateScope scope_{state_};
};

// Expands (count, value) runs into pixels: {{4, 0}, {4, 255}} gives four black pixels, then four
// white.
std::vector<uint8_t> row_of(std::initializer_list<std::pair<int, uint8_t>> runs) {
  std::vector<uint8_t> out;
  for (auto [n, v] : runs) out.insert(out.end(), n, v);
  return out;
}

TEST_F(BinaryImage, UnpackType8Rows) {
  // A set bit is black, as in the other binary images.
  const std::vector<uint8_t> data = {0x00, 0xFF, 0xF0, 0x0F};
  const uint8_t* grey = unpack_type8_image(data, 16, 2);
  ASSERT_NE(grey, nullptr);
  const std::vector<uint8_t> got(grey, grey + 32);
  std::vector<uint8_t> want = row_of({{8, 255}, {8, 0}});
  const std::vector<uint8_t> row1 = row_of({{4, 0}, {8, 255}, {4, 0}});
  want.insert(want.end(), row1.begin(), row1.end());
  EXPECT_EQ(got, want);
}

TEST_F(BinaryImage, PackAndUnpackTenPixelRows) {
  std::vector<uint8_t> grey(20);
  // Every third pixel, from index 0, is black, so the pattern does not line up with the byte
  // boundaries.
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = (i * 7) % 3 ? 255 : 0;
  std::vector<uint8_t> packed;
  ASSERT_EQ(pack_type8_image(grey, 10, 2, packed), 1);
  ASSERT_EQ(packed.size(), 4u);
  // Ten pixels take one byte and the top two bits of the next; the other six bits (0x3F) are
  // padding and must be zero.
  EXPECT_EQ(packed[1] & 0x3F, 0);
  EXPECT_EQ(packed[3] & 0x3F, 0);
  EXPECT_EQ(get_last_pack_width(), 10);
  EXPECT_EQ(get_last_pack_height(), 2);
  EXPECT_EQ(get_last_pack_size(), 4);
  const uint8_t* back = unpack_type8_image(packed, 10, 2);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 20), grey);
}

TEST_F(BinaryImage, PackThresholdIsAbove128) {
  std::vector<uint8_t> packed;
  ASSERT_EQ(pack_type8_image(std::vector<uint8_t>{128, 129}, 2, 1, packed), 1);
  // Grey 128 still counts as black and sets the high bit, while 129 is white and leaves its bit
  // clear.
  EXPECT_EQ(packed, std::vector<uint8_t>{0x80});
  // With write polarity 0 a set bit means white, so the same two pixels now give 0x40.
  fax_polarities().t8_raw_write_polarity = 0;
  ASSERT_EQ(pack_type8_image(std::vector<uint8_t>{128, 129}, 2, 1, packed), 1);
  EXPECT_EQ(packed, std::vector<uint8_t>{0x40});
  // Too few grey bytes for the size: refused.
  EXPECT_EQ(pack_type8_image(std::vector<uint8_t>{1}, 2, 1, packed), 0);
}

TEST_F(BinaryImage, UnpackType6KeepsPaddingPixels) {
  // Width 10 is stored as 16 bits. 0xC1 is 11000001, so row one has 8 + 2 black pixels, 5 white
  // and 1 black; the result keeps all 16 per row, unlike Type-8, which drops the padding.
  const std::vector<uint8_t> data = {0xFF, 0xC1, 0x00, 0x3F};
  const uint8_t* grey = unpack_type6_image(data, 10, 2);
  ASSERT_NE(grey, nullptr);
  // Initial Type-6 polarity: a set bit is black (0).
  EXPECT_EQ(std::vector<uint8_t>(grey, grey + 16), row_of({{10, 0}, {5, 255}, {1, 0}}));
  EXPECT_EQ(std::vector<uint8_t>(grey + 16, grey + 32), row_of({{10, 255}, {6, 0}}));
}

TEST_F(BinaryImage, TooLittleOrTooMuchData) {
  // 3 of 4 bytes: the last row's second byte stays 0 (black for Type-8 too).
  const uint8_t* grey = unpack_type8_image(std::vector<uint8_t>{0x00, 0x00, 0x00}, 16, 2);
  EXPECT_EQ(std::vector<uint8_t>(grey + 16, grey + 32), row_of({{8, 255}, {8, 0}}));
  // Bytes beyond the four that 16 x 2 needs are ignored.
  grey = unpack_type8_image(std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF}, 16, 2);
  EXPECT_EQ(std::vector<uint8_t>(grey, grey + 32), row_of({{32, 255}}));
  EXPECT_EQ(unpack_type8_image(std::vector<uint8_t>{0xFF}, 0, 2), nullptr);
  EXPECT_EQ(unpack_type6_image(std::vector<uint8_t>{0xFF}, 8, -1), nullptr);
}

TEST_F(BinaryImage, Group4RoundTripsWhiteBlackAndNoise) {
  // 37 is no multiple of 8, so each row ends inside a byte.
  const int w = 37, h = 9;
  std::mt19937 rng(5);
  std::vector<uint8_t> noise(w * h);
  for (auto& v : noise) v = (rng() & 1) ? 255 : 0;
  for (const auto& grey : {std::vector<uint8_t>(w * h, 255), std::vector<uint8_t>(w * h, 0), noise}) {
    std::vector<uint8_t> code;
    ASSERT_EQ(encode_type8_image(grey, w, h, code), 1);
    EXPECT_EQ(get_last_pack_size(), static_cast<int>(code.size()));
    const uint8_t* back = decode_type8_image(code, w, h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(back, back + w * h), grey);
    // Type-6 reads group 4 with the same polarity.
    const uint8_t* back6 = decode_type6_image(code, w, h);
    EXPECT_EQ(std::vector<uint8_t>(back6, back6 + w * h), grey);
  }
}

TEST_F(BinaryImage, Group4PolarityFlipsTheImage) {
  std::vector<uint8_t> code;
  ASSERT_EQ(encode_type8_image(std::vector<uint8_t>(64, 0), 8, 8, code), 1);  // all black
  // Changed after encoding, so only the decoder sees it and black comes back white.
  fax_polarities().t8_group4_polarity = 0;
  const uint8_t* back = decode_type8_image(code, 8, 8);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 64), std::vector<uint8_t>(64, 255));
  // The single 0 lands in neither of the two fields checked below.
  set_fax_polarities(1, 1, 0, 1);
  EXPECT_EQ(fax_polarities().t8_raw_read_polarity, 1);
  EXPECT_EQ(fax_polarities().t8_group4_polarity, 1);
  const uint8_t* raw = unpack_type8_image(std::vector<uint8_t>{0xF0}, 8, 1);
  EXPECT_EQ(std::vector<uint8_t>(raw, raw + 8), row_of({{4, 0}, {4, 255}}));
  EXPECT_EQ(get_fax_reserved_value(), 0);
}

TEST_F(BinaryImage, DamagedGroup4DataGivesAnImage) {
  // Rows the stream does not reach are white with the initial polarity.
  const uint8_t* grey = decode_type8_image(std::vector<uint8_t>{0xFF, 0x12, 0x00}, 20, 30);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey[20 * 30 - 1], 255);
  EXPECT_EQ(decode_type8_image(std::vector<uint8_t>{0xFF}, 0, 30), nullptr);
}

}  // namespace
}  // namespace codec
