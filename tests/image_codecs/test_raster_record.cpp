// The image record: allocation rules, conversions, small helpers, messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image_codecs/codec_state.h"
#include "image_codecs/raster_files.h"

namespace codec {
namespace {

// Checks the image record by building small images in memory and comparing sizes, pixel bytes and
// result codes with hand-worked values. Most tests start from one helper, which sets size, depth,
// row padding and palette size before allocating, because the row length and the buffers follow
// from those fields. A test then writes pixels and palette entries straight into the buffers, runs
// one conversion and reads single bytes back. Palette entries and true-colour pixels are stored
// blue, green, red. The last tests cover channel blending, bitmap headers, UTF-8 and UTF-16
// decoding and error messages.
ImageRecord make(uint32_t w, uint32_t h, uint8_t bits, int pad = 0, uint16_t palette = 0) {
  ImageRecord r;
  r.width = w;
  r.height = h;
  r.bits_per_pixel = bits;
  r.pad_rows = pad;
  r.palette_size = palette;
  EXPECT_EQ(alloc_image_record(&r), 0);
  return r;
}

TEST(RasterRecord, AllocationRefusesEmptySizesAndOddDepths) {
  struct Case { uint32_t w, h; uint8_t bits; int code; };
  const Case cases[] = {{0, 5, 8, kImageInvalidSize}, {5, 0, 8, kImageInvalidSize}, {5, 5, 2, kImageInvalidBits},
                        {5, 5, 12, kImageInvalidBits}, {5, 5, 24, 0}};
  for (const Case& c : cases) {
    ImageRecord r;
    r.width = c.w, r.height = c.h, r.bits_per_pixel = c.bits;
    EXPECT_EQ(alloc_image_record(&r), c.code) << c.w << "x" << c.h << "@" << int(c.bits);
    // The accepted 24-bit case skips this check, so nothing here fixes what a successful
    // allocation leaves as the last error.
    if (c.code) {
      EXPECT_EQ(get_last_image_error(), c.code);
    }
  }
}

TEST(RasterRecord, AllocationRefusesSizesBeyondTheLimits) {
  ImageRecord r;
  // One row alone needs about 17 GB and the whole image about 2^66 bytes, more than 64 bits can
  // hold. The sizes must therefore be refused before a wrapped product could pass for a small one,
  // and no buffer may be left behind.
  r.width = 0xFFFFFFFFu, r.height = 0xFFFFFFFFu, r.bits_per_pixel = 32;
  EXPECT_EQ(alloc_image_record(&r), kImageInvalidSize);
  EXPECT_TRUE(r.pixels.empty());
}

TEST(RasterRecord, RowLengthFollowsDepthAndPadding) {
  struct Case { uint32_t w; uint8_t bits; int pad; uint32_t row; };
  // A row is the bits rounded up to whole bytes, then to a multiple of 4 if padded. Width 5 at 24
  // bits is 15 bytes, or 16 padded; width 9 at 4 bits is 36 bits, so 5 bytes.
  const Case cases[] = {{3, 1, 1, 4}, {3, 1, 0, 1}, {5, 24, 1, 16}, {5, 24, 0, 15}, {9, 4, 0, 5}, {5, 16, 0, 10}};
  for (const Case& c : cases) EXPECT_EQ(make(c.w, 2, c.bits, c.pad).bytes_per_row, c.row) << c.w << " " << int(c.bits);
}

TEST(RasterRecord, PaletteEntryWidthAndDefaultSize) {
  // A palette size of 0 asks for the full palette of the depth, here 2^4 = 16 entries. Entries
  // take 3 bytes without row padding and 4 with it, so the 5 entries below fill 20 bytes.
  ImageRecord a = make(2, 2, 4, 0);
  EXPECT_EQ(a.palette_size, 16);
  EXPECT_EQ(a.palette_entry_bytes, 3);
  ImageRecord b = make(2, 2, 8, 1, 5);
  EXPECT_EQ(b.palette_size, 5);
  EXPECT_EQ(b.palette_entry_bytes, 4);
  EXPECT_EQ(b.palette.size(), 20u);
  ImageRecord c = make(2, 2, 24);
  EXPECT_EQ(c.palette_size, 0);
  EXPECT_EQ(c.palette_entry_bytes, 0);
}

TEST(RasterRecord, CopyIsIndependent) {
  ImageRecord src = make(3, 2, 8, 0, 4);
  src.pixels[1] = 3;
  src.palette[3 * 3] = 77;
  ImageRecord dst;
  ASSERT_EQ(copy_image_record(&dst, &src), 0);
  // Changing the source after the copy shows that the two records do not share a pixel buffer.
  src.pixels[1] = 0;
  EXPECT_EQ(dst.pixels[1], 3);
  EXPECT_EQ(dst.palette[9], 77);
}

TEST(RasterRecord, TrueColourWithTransparencyGivesAlphaZeroOnlyThere) {
  ImageRecord src = make(3, 1, 8, 0, 8);
  src.transparency_index = 5;
  src.pixels = {5, 1, 5};
  for (int i = 0; i < 8; ++i) src.palette[3 * i] = uint8_t(10 * i);
  ImageRecord dst;
  ASSERT_EQ(convert_to_true_colour(&dst, &src), 0);
  ASSERT_EQ(dst.bits_per_pixel, 32);
  // Four bytes per pixel put the alphas at 3, 7 and 11. Byte 4 is the blue of the middle pixel,
  // index 1, whose palette blue is 10.
  EXPECT_EQ(dst.pixels[3], 0);
  EXPECT_EQ(dst.pixels[7], 255);
  EXPECT_EQ(dst.pixels[11], 0);
  EXPECT_EQ(dst.pixels[4], 10);
}

// The conversion table: each depth becomes 24 bits with the source's colours.
TEST(RasterRecord, TrueColourConversionTable) {
  // 1 bit: palette 0 black, 1 red; pixels 1 0 1.
  ImageRecord one = make(3, 1, 1, 0, 2);
  // The leftmost pixel is the top bit: 0xA0 is 1010 0000.
  one.pixels[0] = 0xA0;
  one.palette[3 + 2] = 255;
  // 4 bit: index 2 -> green.
  ImageRecord four = make(3, 1, 4, 0, 16);
  // The high nibble is the left pixel, so these two bytes hold the indices 2, 0, 2.
  four.pixels = {0x20, 0x20};
  four.palette[2 * 3 + 1] = 200;
  // 16 bit: red 31 -> 248, no low-bit replication.
  ImageRecord sixteen = make(3, 1, 16);
  // Pixels are little-endian, so 0x7C in the second byte makes 0x7C00: all five red bits set, and
  // 31 << 3 = 248.
  for (int x = 0; x < 3; ++x) sixteen.pixels[2 * x + 1] = 0x7C;
  struct Case { ImageRecord* src; uint8_t b, g, r; };
  Case cases[] = {{&one, 0, 0, 255}, {&four, 0, 200, 0}, {&sixteen, 0, 0, 248}};
  for (Case& c : cases) {
    ImageRecord dst;
    ASSERT_EQ(convert_to_true_colour(&dst, c.src), 0);
    EXPECT_EQ(dst.bits_per_pixel, 24);
    EXPECT_EQ(dst.pixels[0], c.b);
    EXPECT_EQ(dst.pixels[1], c.g);
    EXPECT_EQ(dst.pixels[2], c.r);
  }
}

TEST(RasterRecord, IndicesBeyondThePaletteReadAsIndexZero) {
  // Only entries 0 and 1 exist, so index 250 must not read past the palette's 6 bytes.
  ImageRecord src = make(2, 1, 8, 0, 2);
  src.pixels = {1, 250};
  src.palette = {9, 8, 7, 1, 2, 3};
  ImageRecord dst;
  ASSERT_EQ(convert_to_true_colour(&dst, &src), 0);
  EXPECT_EQ(dst.pixels[3], 9);
  EXPECT_EQ(dst.pixels[5], 7);
  std::vector<uint8_t> rgba;
  uint32_t w = 0, h = 0;
  ASSERT_EQ(image_record_to_rgba(&w, &h, &rgba, 0, &src), 0);
  EXPECT_EQ(rgba[4], 7);  // red of entry 0
}

TEST(RasterRecord, PackingByPaletteSize) {
  struct Case { uint16_t entries; uint8_t bits; };
  // The cases sit on the borders: up to 2 entries fit 1 bit, up to 16 fit 4 bits, and 17 stay at
  // 8.
  for (Case c : {Case{2, 1}, Case{3, 4}, Case{16, 4}, Case{17, 8}}) {
    ImageRecord r = make(9, 2, 8, 0, c.entries);
    r.pixels[0] = 1;
    // The ninth pixel starts a new byte at either packed depth: byte 1 at 1 bit, byte 4 at 4 bits.
    r.pixels[8] = 1;
    ASSERT_EQ(pack_indexed_pixels(&r), 0);
    EXPECT_EQ(r.bits_per_pixel, c.bits) << c.entries;
    if (c.bits == 1) {
      EXPECT_EQ(r.bytes_per_row, 2u);
      EXPECT_EQ(r.pixels[0], 0x80);
      EXPECT_EQ(r.pixels[1], 0x80);  // odd last pixel from the top bit
    }
    if (c.bits == 4) {
      EXPECT_EQ(r.pixels[0], 0x10);
      EXPECT_EQ(r.pixels[4], 0x10);
    }
  }
}

TEST(RasterRecord, GreyValues) {
  const uint8_t red[3] = {0, 0, 255}, white[3] = {255, 255, 255};
  // Red weighs about 0.299, and 255 x 0.299 = 76.2.
  EXPECT_EQ(grey_of_bgr(red), 76);
  EXPECT_EQ(grey_of_bgr(white), 255);
  ImageRecord r = make(2, 1, 24, 1);
  r.pixels[2] = 255;
  ASSERT_EQ(convert_to_grey(&r), 0);
  EXPECT_EQ(r.bits_per_pixel, 8);
  EXPECT_EQ(r.palette_entry_bytes, 4);
  EXPECT_EQ(r.pixels[0], 76);
  ImageRecord t = make(2, 1, 24);
  t.pixels = {10, 11, 12, 0, 0, 200};
  ASSERT_EQ(grey_true_colour_pixels(&t), 0);
  EXPECT_EQ(t.pixels[0], 10);  // nearly grey: kept
  // The expected value is taken from the converted bytes: equal channels have themselves as grey.
  // An untouched 0, 0, 200 would fail, with 0 against a grey near 60.
  EXPECT_EQ(t.pixels[3], grey_of_bgr(t.pixels.data() + 3));
  ImageRecord eight = make(2, 1, 8);
  EXPECT_EQ(grey_true_colour_pixels(&eight), kImageInvalidBits);
}

TEST(RasterRecord, Widening16To24) {
  ImageRecord r = make(5, 1, 16, 0);
  // The low five bits are blue: 31 << 3 = 248.
  r.pixels[0] = 0x1F;
  ASSERT_EQ(convert_16_to_24(&r), 0);
  EXPECT_EQ(r.bytes_per_row, 15u);
  EXPECT_EQ(r.pixels[0], 248);
  ImageRecord e = make(2, 1, 8);
  EXPECT_EQ(convert_16_to_24(&e), kImageInvalidBits);
}

TEST(RasterRecord, RgbaOrderAndMissingPixels) {
  ImageRecord r = make(1, 1, 32);
  r.pixels = {1, 2, 3, 4};
  std::vector<uint8_t> out;
  uint32_t w = 0, h = 0;
  ASSERT_EQ(image_record_to_rgba(&w, &h, &out, 0, &r), 0);
  EXPECT_EQ(out, (std::vector<uint8_t>{3, 2, 1, 4}));
  ASSERT_EQ(image_record_to_rgba(&w, &h, &out, 1, &r), 0);
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4}));
  ImageRecord empty;
  // The output still holds four bytes from the call before, and a failure has to clear them.
  EXPECT_EQ(image_record_to_rgba(&w, &h, &out, 0, &empty), kImageNoRecord);
  EXPECT_TRUE(out.empty());
}

TEST(RasterRecord, SmallHelpers) {
  CodecState state;
  CodecStateScope scope(state);
  EXPECT_EQ(blend_channel(255, 128, 0), 128);
  EXPECT_EQ(blend_channel(9, 0, 4), 4);
  // Undoing a half-covered blend over 255 that gave 0 needs a negative channel, which is clamped
  // to 0.
  EXPECT_EQ(unblend_channel(0, 128, 255), 0);
  EXPECT_EQ(swap_uint16(0x1234), 0x3412);
  EXPECT_EQ(swap_uint32(0x12345678u), 0x78563412u);
  const bitmap_info info = make_bitmap_info(3, 2, 3, 0);
  EXPECT_EQ(info[0], 40);
  EXPECT_EQ(info[14], 4);   // 3 bits raised to 4
  EXPECT_EQ(info[20], 8);   // row 4 bytes x 2
  // High byte of the little-endian colour count whose low byte is checked next.
  EXPECT_EQ(info[33], 0);
  EXPECT_EQ(info[32], 16);  // colours used
  EXPECT_EQ(make_bitmap_info(1, 1, 40, 0)[14], 8);
  init_background();
  EXPECT_EQ(get_background_colour()[0], 255);
  EXPECT_EQ(get_background_colour()[3], 0);
}

TEST(RasterRecord, Utf8Decoding) {
  struct Case { std::vector<uint8_t> bytes; uint32_t cp; size_t end; };
  // The position ends on the last byte consumed, not after it, so a caller steps on by one. In E2
  // 41 it stays at 0, which leaves the 0x41 to be decoded as its own character. An overlong form
  // or an encoded surrogate is consumed whole and gives one 0xFFFD.
  const Case cases[] = {
      {{0xC0, 0x80}, 0xFFFD, 1}, {{0x80}, 0xFFFD, 0}, {{0xED, 0xA0, 0x80}, 0xFFFD, 2},
      {{0xE2, 0x82, 0xAC}, 0x20AC, 2}, {{0xF0, 0x9F, 0x98, 0x80}, 0x1F600, 3}, {{0xE2, 0x41}, 0xFFFD, 0},
      {{0xE2, 0x82}, 0xFFFD, 1}};
  for (const Case& c : cases) {
    size_t pos = 0;
    EXPECT_EQ(next_utf8_code_point(c.bytes.data(), c.bytes.size(), &pos), c.cp);
    EXPECT_EQ(pos, c.end);
  }
}

TEST(RasterRecord, Utf16RoundTrip) {
  const std::string text = "a\xE2\x82\xAC\xF0\x9F\x98\x80";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // Without a destination the call only counts: 1 unit for the letter, 1 for U+20AC and 2 for
  // U+1F600.
  const size_t units = utf8_to_utf16(bytes, text.size(), nullptr, 0);
  ASSERT_EQ(units, 4u);
  std::vector<uint16_t> u16(units);
  ASSERT_EQ(utf8_to_utf16(bytes, text.size(), u16.data(), u16.size()), units);
  // High surrogate of U+1F600: 0xF600 >> 10 = 0x3D, added to 0xD800.
  EXPECT_EQ(u16[2], 0xD83D);
  std::vector<uint8_t> back(utf16_to_utf8(u16.data(), units, nullptr, 0));
  ASSERT_EQ(utf16_to_utf8(u16.data(), units, back.data(), back.size()), text.size());
  EXPECT_EQ(std::memcmp(back.data(), text.data(), text.size()), 0);
  const uint16_t lone[2] = {0xDC00, 0x41};
  size_t pos = 0;
  EXPECT_EQ(next_utf16_code_point(lone, 2, &pos), 0xFFFDu);
  EXPECT_EQ(pos, 0u);
  uint8_t small[2];
  // U+20AC needs 3 bytes and only 2 are there, so 0 is returned.
  EXPECT_EQ(put_utf8(0x20AC, small, 2, 0), 0u);
}

TEST(RasterRecord, MessageTable) {
  CodecState state;
  CodecStateScope scope(state);
  set_last_image_error(16);
  EXPECT_STREQ(get_last_image_error_message(), "Corrupt File");
  set_last_image_error(0);
  EXPECT_STREQ(get_last_image_error_message(), "No Error");
  EXPECT_STREQ(image_error_messages[10], "Unsupported file extension");
  // A code with no message of its own gets the general text.
  set_last_image_error(40);
  EXPECT_STREQ(get_last_image_error_message(), "Unknown error");
}

}  // namespace
}  // namespace codec
