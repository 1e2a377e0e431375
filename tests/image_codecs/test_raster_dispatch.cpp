// Netpbm buffers and the choice of reader or writer by suffix.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "image_codecs/codec_state.h"
#include "image_codecs/raster_files.h"
#include "test_raster_bytes.h"

namespace codec {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Tests the Netpbm buffer functions in memory, then the loaders and savers that pick a format from
// the path's suffix, using small files in a directory made and removed around each test. The
// Netpbm side works on three separate colour planes, while the file side fills an ImageRecord with
// interleaved pixels, blue first for the 24-bit TGA used here. write() turns a byte builder into a
// file and returns its path for the loader.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("raster_dispatch_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const Bytes& b) {
    const fs::path p = dir_ / name;
    // Lets a test pass a name with a directory in it, such as dir.d/noext.
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a reader opens it.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.v.data()), std::streamsize(b.size()));
    return p.string();
  }
  fs::path dir_;
};

Bytes tga_1x1() {
  Bytes b;
  // An 18-byte header for an uncompressed 24-bit image, then one pixel stored as blue 1, green 2,
  // red 3.
  b.u8(0).u8(0).u8(2).fill(9, 0).le16(1).le16(1).u8(24).u8(0).u8s({1, 2, 3});
  return b;
}

// ---------------------------------------------------------------------------
// Netpbm

int read_with(char digit, const std::string& text, std::vector<uint8_t>& planes, int& w, int& h) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  if (digit == '4') return read_pbm_buffer(p, text.size(), planes, w, h);
  if (digit == '5') return read_pgm_buffer(p, text.size(), planes, w, h);
  return read_ppm_buffer(p, text.size(), planes, w, h);
}

TEST(RasterNetpbm, HeaderTokens) {
  std::vector<uint8_t> planes;
  // Neither value can come from a header, so -5 afterwards shows that a refused file left the
  // outputs untouched.
  int w = -5, h = -5;
  std::string ppm = "P6\n# comment\n3 2\n255\n";
  for (int i = 1; i <= 18; ++i) ppm += char(i);
  ASSERT_EQ(read_with('6', ppm, planes, w, h), 0);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(planes[0], 1);
  // Each plane holds 3 * 2 = 6 samples, so index 12 is the first blue one, the third byte of the
  // first pixel.
  EXPECT_EQ(planes[12], 3);

  struct Case { char digit; std::string text; int result, w, h; };
  const Case cases[] = {
      {'6', "P3\n1 1\n255\n000", -1, -5, -5}, {'5', "P6\n1 1\n255\n0", -1, -5, -5}, {'5', "P5", -1, -5, -5},
      {'5', "P5 9 1\n255\n123456789", 0, 9, 1},  {'5', "P5 900 1\n255\n" + std::string(900, 'x'), 0, 900, 1},
      {'5', "P5\n2 1\n65535\nab", 0, 2, 1},
      {'5', "P5 99999999 99999999\n255\n", -1, -5, -5}};
  for (const Case& c : cases) {
    w = h = -5;
    EXPECT_EQ(read_with(c.digit, c.text, planes, w, h), c.result) << c.text;
    EXPECT_EQ(w, c.w) << c.text;
    EXPECT_EQ(h, c.h) << c.text;
  }
}

TEST(RasterNetpbm, PbmBitsAndShortFiles) {
  std::vector<uint8_t> planes;
  int w = 0, h = 0;
  // Ten pixels take two bytes, highest bit first, and a set bit is black. 0x80 makes pixel 0 black
  // and pixel 1 white.
  ASSERT_EQ(read_with('4', std::string("P4\n10 1\n") + char(0x80) + char(0x7F), planes, w, h), 0);
  EXPECT_EQ(planes[0], 0);
  EXPECT_EQ(planes[1], 255);
  EXPECT_EQ(planes[9], 0);  // second byte's top bits: 0 1 -> pixel 9 black
  EXPECT_EQ(planes[8], 255);
}

// A side of 0, or samples the file does not hold, are refused before the
// planes are allocated: a few header bytes cannot claim a large image, and
// a zero width cannot keep the reader looping over empty rows.
TEST(RasterNetpbm, EmptySidesAndMissingSamplesAreRefused) {
  struct Case { char digit; std::string text; };
  const Case cases[] = {
      {'5', "P5 4  2\n255\n"},                // empty height token
      {'5', "P5 0 2\n255\nab"},
      {'4', "P4 0 1000000\n"},                 // zero width, huge height
      {'6', "P6 3 0\n255\n"},
      {'5', "P5 3 1\n255\n\x09"},             // one sample of three
      {'6', "P6 2 1\n255\n12345"},            // five bytes of six
      {'4', "P4 9 2\n\xF0\x80\x0F"},          // three row bytes of four
      {'6', "P6 8000 8000\n255\n"},           // 192 MB claimed by 19 bytes
  };
  for (const Case& c : cases) {
    // The lone 7 must survive, which shows that a refusal comes before the caller's planes are
    // changed.
    std::vector<uint8_t> planes = {7};
    int w = -5, h = -5;
    EXPECT_EQ(read_with(c.digit, c.text, planes, w, h), -1) << c.text;
    EXPECT_EQ(planes, std::vector<uint8_t>{7}) << c.text;
    EXPECT_EQ(w, -5) << c.text;
    EXPECT_EQ(h, -5) << c.text;
  }
  // Exactly the samples needed is enough.
  std::vector<uint8_t> planes;
  int w = 0, h = 0;
  ASSERT_EQ(read_with('6', "P6 2 1\n255\n123456", planes, w, h), 0);
  // Interleaved input is split by colour: 123456 gives red 1 4, green 2 5 and blue 3 6.
  EXPECT_EQ(planes, (std::vector<uint8_t>{'1', '4', '2', '5', '3', '6'}));
}

TEST(RasterNetpbm, Writers) {
  const std::string header = "P4\n# Created by Halvory Corvessa\n10 1\n";
  std::vector<uint8_t> planes(30, 255);
  // Pixel 0 is gray 127 and pixel 1 gray 128, one on each side of the black limit, so the first
  // output byte is 1000 0000. Indexes 10 and 20 are the same pixel in the green and blue planes.
  planes[0] = planes[10] = planes[20] = 127;
  planes[1] = planes[11] = planes[21] = 128;
  std::vector<uint8_t> out;
  write_pbm_buffer(planes.data(), 10, 1, out);
  ASSERT_EQ(out.size(), header.size() + 2);
  EXPECT_EQ(std::string(out.begin(), out.begin() + long(header.size())), header);
  EXPECT_EQ(out[header.size()], 0x80);
  const std::vector<uint8_t> red = {255, 0, 0};
  write_pgm_buffer(red.data(), 1, 1, out);
  // Gray is the plain mean of the three planes, 255 / 3 = 85, with no weighting by colour.
  EXPECT_EQ(out.back(), 85);
  // With no pixels the null pointer is acceptable and the result is the header alone. It also
  // replaces what the earlier writers left in out.
  write_ppm_buffer(nullptr, 0, 0, out);
  EXPECT_EQ(std::string(out.begin(), out.end()), "P6\n# Created by Halvory Corvessa\n0 0\n255\n");
}

// ---------------------------------------------------------------------------
// Dispatch

TEST_F(TempDir, ReaderBySuffix) {
  CodecState state;
  CodecStateScope scope(state);
  ImageRecord r;
  EXPECT_EQ(load_image_by_extension(write("a.tga", tga_1x1()), &r), 0);
  EXPECT_EQ(r.pixels[0], 1);
  free_image_record(&r);
  EXPECT_EQ(load_image_by_extension(write("b.TGA", tga_1x1()), &r), 0);
  free_image_record(&r);
  EXPECT_EQ(load_image_by_extension(write("c.tgax", tga_1x1()), &r), 0);
  free_image_record(&r);
  // The dot is looked for in the whole path, not just the file name. Here the directory supplies
  // an unknown suffix, and dir.tga below even selects the TGA reader.
  EXPECT_EQ(load_image_by_extension(write("dir.d/noext", tga_1x1()), &r), kImageUnsupportedExtension);
  EXPECT_EQ(get_last_image_error(), kImageUnsupportedExtension);
  EXPECT_EQ(load_image_by_extension(write("dir.tga/noext", tga_1x1()), &r), 0);
  free_image_record(&r);
  // Set to a value other than 0 first, to show that a path without a dot resets the last error
  // while the call itself still returns kImageUnsupported.
  set_last_image_error(3);
  EXPECT_EQ(load_image_by_extension("noextension", &r), kImageUnsupported);
  EXPECT_EQ(get_last_image_error(), 0);
  EXPECT_EQ(load_image_by_extension(write("x.png", tga_1x1()), &r), 0);
  // A PNG path returns 0 without loading anything, so a caller must also check that there are
  // pixels.
  EXPECT_TRUE(r.pixels.empty());
}

TEST_F(TempDir, AnimationOnlyUnderCel) {
  Bytes fli;
  fli.le32(0).le16(0xAF11).le16(1).le16(1).le16(1).le16(8).fill(128 - 14, 0);
  // The frame is a 16-byte header plus one 7-byte chunk: 4 for the size, 2 for the type and a
  // single raw pixel, 42.
  fli.le32(16 + 7).le16(0xF1FA).le16(1).fill(8, 0).le32(7).le16(16).u8(42);
  ImageRecord r;
  EXPECT_EQ(load_image_by_extension(write("anim.fli", fli), &r), kImageUnsupportedExtension);
  ASSERT_EQ(load_image_by_extension(write("anim.cel", fli), &r), 0);
  EXPECT_EQ(r.pixels[0], 42);
}

TEST_F(TempDir, WriterBySuffix) {
  const std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60};  // two pixels, red first
  const std::string tga = (dir_ / "o.tga").string();
  ASSERT_EQ(save_image_by_extension(tga, 3, 2, 1, rgb.data(), 0), 0);
  ImageRecord r;
  ASSERT_EQ(read_tga_file(tga, &r), 0);
  // The input is red first and the record blue first, so 30 comes out in front and 10 last.
  EXPECT_EQ(r.pixels[0], 30);
  EXPECT_EQ(r.pixels[2], 10);
  const std::string png = (dir_ / "o.png").string();
  // As with loading, a PNG path reports success but no file appears.
  EXPECT_EQ(save_image_by_extension(png, 3, 2, 1, rgb.data(), 1), 0);
  EXPECT_FALSE(fs::exists(png));
  EXPECT_EQ(save_image_by_extension((dir_ / "o").string(), 3, 2, 1, rgb.data(), 1), kImageUnsupportedExtension);
  EXPECT_EQ(save_image_by_extension((dir_ / "o.xyz").string(), 3, 2, 1, rgb.data(), 1), kImageUnsupportedExtension);
  const std::string sgi = (dir_ / "o.rgb").string();
  // Four bytes per pixel, so two pixels need eight bytes. The unnamed vector lives until the call
  // has returned.
  ASSERT_EQ(save_image_by_extension(sgi, 4, 2, 1, std::vector<uint8_t>(8, 7).data(), 1), 0);
  ASSERT_EQ(read_sgi_file(sgi, &r), 0);
  EXPECT_EQ(r.bits_per_pixel, 32);
  EXPECT_EQ(save_image_by_extension(sgi, 3, 0, 1, rgb.data(), 1), kImageInvalidSize);
}

TEST_F(TempDir, RgbaOfALoadedFile) {
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> out;
  ASSERT_EQ(load_image_rgba(write("p.tga", tga_1x1()), &w, &h, &out, 0), 0);
  // The stored blue, green, red bytes 1, 2, 3 are reversed, and alpha is filled in as 255 because
  // the file has none.
  EXPECT_EQ(out, (std::vector<uint8_t>{3, 2, 1, 255}));
  EXPECT_EQ(load_image_rgba((dir_ / "missing.tga").string(), &w, &h, &out, 0), kImageOpenFailed);
}

}  // namespace
}  // namespace codec
