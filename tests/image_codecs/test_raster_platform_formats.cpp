// JPEG, PNG, BMP and TIFF stand-ins: round trips, damaged data, files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "image_codecs/raster_platform_formats.h"

namespace codec {
namespace {

namespace fs = std::filesystem;

// Tightly packed test samples: byte i is i * 37 / 3 modulo 256, so the series begins 0, 12, 24, 37
// and wraps at i = 21, where 259 becomes 3.
std::vector<uint8_t> gradient(int w, int h, int channels) {
  std::vector<uint8_t> px(size_t(w) * h * channels);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 37) / 3);
  return px;
}

TEST(PlatformImages, PngRoundTripIsExact) {
  // One channel is grey and three are colour. The decoder must report the channel count that was
  // encoded, not widen grey to colour.
  for (int channels : {1, 3}) {
    const auto px = gradient(7, 5, channels);
    std::vector<uint8_t> png;
    ASSERT_TRUE(encode_png_memory(px.data(), 7, 5, channels, png));
    DecodedImage img;
    ASSERT_TRUE(decode_png_memory(png, img));
    EXPECT_EQ(img.width, 7);
    EXPECT_EQ(img.height, 5);
    EXPECT_EQ(img.channels, channels);
    EXPECT_EQ(img.pixels, px);
  }
}

TEST(PlatformImages, JpegRoundTripIsClose) {
  std::vector<uint8_t> flat(16 * 8 * 3);
  // A single colour leaves little for the lossy coding to change, so a tolerance of 4 is enough.
  // The three values lie far apart, so swapped channels would still fail.
  for (size_t i = 0; i < flat.size(); i += 3) flat[i] = 200, flat[i + 1] = 100, flat[i + 2] = 50;
  std::vector<uint8_t> jpg;
  ASSERT_TRUE(encode_jpeg_memory(flat.data(), 16, 8, 3, 95, jpg));
  DecodedImage img;
  ASSERT_TRUE(decode_jpeg_memory(jpg, img));
  ASSERT_EQ(img.channels, 3);
  EXPECT_NEAR(img.pixels[0], 200, 4);
  EXPECT_NEAR(img.pixels[1], 100, 4);
  EXPECT_NEAR(img.pixels[2], 50, 4);
  std::vector<uint8_t> grey(9 * 9, 77), gjpg;
  ASSERT_TRUE(encode_jpeg_memory(grey.data(), 9, 9, 1, 90, gjpg));
  ASSERT_TRUE(decode_jpeg_memory(gjpg, img));
  EXPECT_EQ(img.channels, 1);
  // Sample 40 is the centre of the 9 x 9 image: 4 * 9 + 4.
  EXPECT_NEAR(img.pixels[40], 77, 2);
}

TEST(PlatformImages, BmpRoundTripAndOrientation) {
  const auto px = gradient(5, 3, 3);
  std::vector<uint8_t> bmp;
  ASSERT_TRUE(encode_bmp_memory(px.data(), 5, 3, 3, bmp));
  // Five pixels take 15 bytes, and BMP rows are padded to a multiple of four, so each of the three
  // rows takes 16 after the 54 header bytes.
  EXPECT_EQ(bmp.size(), 54u + 16 * 3);
  DecodedImage img;
  ASSERT_TRUE(decode_bmp_memory(bmp, img));
  EXPECT_EQ(img.pixels, px);
  // The same file stored top-down (negative height) reads the same.
  std::vector<uint8_t> top_down = bmp;
  const int32_t minus3 = -3;
  // The height is the 32-bit field at offset 22, and a negative value means that the top row is
  // stored first.
  std::memcpy(&top_down[22], &minus3, 4);
  // Whole padded rows are swapped: stored row 0 becomes row 2 of the original file, row 1 stays,
  // and row 2 becomes row 0.
  for (int r = 0; r < 3; ++r)
    std::copy(bmp.begin() + 54 + (2 - r) * 16, bmp.begin() + 54 + (3 - r) * 16, top_down.begin() + 54 + r * 16);
  ASSERT_TRUE(decode_bmp_memory(top_down, img));
  EXPECT_EQ(img.pixels, px);
}

TEST(PlatformImages, DamagedDataIsRefusedNotFatal) {
  const auto px = gradient(32, 32, 3);
  std::vector<uint8_t> jpg, png, bmp;
  ASSERT_TRUE(encode_jpeg_memory(px.data(), 32, 32, 3, 80, jpg));
  ASSERT_TRUE(encode_png_memory(px.data(), 32, 32, 3, png));
  ASSERT_TRUE(encode_bmp_memory(px.data(), 32, 32, 3, bmp));
  // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
  std::mt19937 rng(1234);
  for (int round = 0; round < 300; ++round) {
    for (auto* stream : {&jpg, &png, &bmp}) {
      std::vector<uint8_t> bad = *stream;
      // The cut may leave anything from no bytes to the whole stream. Up to four bytes are then
      // XORed with 1 to 255, never 0, so each step changes a byte.
      bad.resize(std::uniform_int_distribution<size_t>(0, bad.size())(rng));
      for (int k = 0; k < 4 && !bad.empty(); ++k)
        bad[std::uniform_int_distribution<size_t>(0, bad.size() - 1)(rng)] ^= uint8_t(1 + rng() % 255);
      DecodedImage img;
      // Every damaged stream goes to all three decoders, so each also meets the other formats.
      // Results are ignored because light damage may still decode; the loop asks only that the
      // calls return.
      static_cast<void>(decode_jpeg_memory(bad, img));
      static_cast<void>(decode_png_memory(bad, img));
      static_cast<void>(decode_bmp_memory(bad, img));
    }
  }
  DecodedImage img;
  EXPECT_FALSE(decode_jpeg_memory({}, img));
  EXPECT_FALSE(decode_png_memory(std::vector<uint8_t>{0x89, 'P', 'N', 'G'}, img));
  // A header claiming a huge image is refused before allocating.
  std::vector<uint8_t> huge = bmp;
  const int32_t big = 1 << 30;
  // Offset 18 holds the width. With 2^30 pixels of three bytes in 32 rows, the header claims about
  // 103 GB.
  std::memcpy(&huge[18], &big, 4);
  EXPECT_FALSE(decode_bmp_memory(huge, img));
}

TEST(PlatformImages, LosslessJpegGoesToItsDecoder) {
  // SOI, then a SOF3 frame header of a 1 x 1 grey image with no scan:
  // recognised as lossless and refused by that decoder, not by libjpeg.
  const std::vector<uint8_t> sof3 = {0xFF, 0xD8, 0xFF, 0xC3, 0, 11, 8, 0, 1, 0, 1, 1, 1, 0x11, 0, 0xFF, 0xD9};
  DecodedImage img;
  EXPECT_FALSE(decode_jpeg_memory(sof3, img));
}

TEST(PlatformImages, FilesOfEveryKind) {
  // The process id keeps test programs that run at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("platform_images_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const int w = 6, h = 4;
  std::vector<uint8_t> planar(size_t(w) * h * 3);
  for (size_t i = 0; i < planar.size(); ++i) planar[i] = uint8_t(i * 5);
  // JPEG loses detail, so for it only the size is compared; the other three kinds must give back
  // the same bytes.
  struct Case { const char* key; const char* name; bool exact; };
  for (const Case c : {Case{"PNG", "a.png", true}, Case{"BMP", "a.bmp", true}, Case{"TIF", "a.tif", true},
                       Case{"JPG", "a.jpg", false}}) {
    const std::string path = (dir / c.name).string();
    ASSERT_EQ(save_platform_image_file(path, c.key, planar.data(), w, h), 1) << c.key;
    std::vector<uint8_t> back;
    int bw = 0, bh = 0;
    ASSERT_EQ(load_platform_image_file(path, c.key, back, bw, bh), 1) << c.key;
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);
    if (c.exact) {
      EXPECT_EQ(back, planar) << c.key;
    }
  }
  std::vector<uint8_t> back;
  int bw = 0, bh = 0;
  // A file that can't be opened gives -2 in both directions, while success is 1. TIFF is asked
  // separately from PNG.
  EXPECT_EQ(load_platform_image_file((dir / "none.png").string(), "PNG", back, bw, bh), -2);
  EXPECT_EQ(load_platform_image_file((dir / "none.tif").string(), "TIF", back, bw, bh), -2);
  EXPECT_EQ(save_platform_image_file((dir / "no/such/dir.png").string(), "PNG", planar.data(), w, h), -2);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace codec
