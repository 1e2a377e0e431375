// Whole image files: dispatch by suffix, save names, and the round trips
// of every save format through load_image_file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "image_codecs/codec_state.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/codec_image_files.h"
#include "image_codecs/raster_files.h"

namespace codec {
namespace {

namespace fs = std::filesystem;

// Saves small pictures in each format, loads them back through the suffix dispatch and checks
// pixels, return codes and the settings the codecs share. Pixels travel as three full planes, one
// after another, in both directions. A save or load gives 1 on success and a negative number on
// failure, but a load also gives 1 with a 0 x 0 size when the data cannot be decoded, so the size
// has to be checked before the pixels are read. Each fixture test has its own codec state and a
// temporary folder that is removed afterwards.
class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("image_files_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
  // Declared before scope_, which refers to it and must go first.
  CodecState state_;
  CodecStateScope scope_{state_};
};

// Three planes of w * h bytes. Steps of 11 modulo 256 repeat only after 256 bytes, so in these
// small pictures a swapped plane, row or pixel shows up.
std::vector<uint8_t> planes(int w, int h) {
  std::vector<uint8_t> p(size_t(w) * h * 3);
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i * 11);
  return p;
}

// The suffix is added unless the path already ends in one the format accepts, whatever its case:
// "a.TIFF" stays, but "a.jpeg" becomes "a.jpeg.jpg". An unknown format gives an empty name.
TEST(ImageFileNames, SaveNameRules) {
  struct Case { const char* path; int format; const char* name; };
  const Case cases[] = {{"out", 8, "out.jp2"},          {"out.JP2", 8, "out.JP2"}, {"out.jp2", 9, "out.jp2.jpc"},
                        {"a.jpeg", 5, "a.jpeg.jpg"},    {"a.TIFF", 3, "a.TIFF"},   {"x.wsq", 1, "x.wsq"},
                        {"dir.rgb/file", 6, "dir.rgb/file"}, {"p", 12, "p.ppm"},  {"p", 13, ""}};
  for (const Case& c : cases) EXPECT_EQ(image_save_name(c.path, c.format), c.name) << c.path;
}

TEST_F(ImageFiles, UnknownFormatWritesNothing) {
  const auto p = planes(2, 2);
  EXPECT_EQ(save_image_file(path("x"), 13, 2, 2, p.data()), 0);
  EXPECT_EQ(save_image_file(path("x"), 0, 2, 2, p.data()), 0);
  EXPECT_TRUE(fs::is_empty(dir_));
}

// Without a dot no reader is chosen: the result is 8 and the caller's width and height stay as
// they were.
TEST_F(ImageFiles, PathWithoutDotKeepsOutputs) {
  int w = 7, h = 9;
  const uint8_t* out = nullptr;
  EXPECT_EQ(load_image_file("nodot", &w, &h, &out), 8);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 9);
}

TEST_F(ImageFiles, LosslessFormatsRoundTrip) {
  // An odd width matters for BMP, whose rows are padded to four bytes: 15 bytes of pixels become
  // 16.
  const int w = 5, h = 3;
  const auto p = planes(w, h);
  for (int format : {kFormatBmp, kFormatTif, kFormatPng, kFormatSgi, kFormatTga, kFormatPpm}) {
    const std::string base = path("img" + std::to_string(format));
    ASSERT_EQ(save_image_file(base, format, w, h, p.data()), 1) << format;
    int lw = 0, lh = 0;
    const uint8_t* out = nullptr;
    ASSERT_EQ(load_image_file(image_save_name(base, format), &lw, &lh, &out), 1) << format;
    ASSERT_EQ(lw, w) << format;
    ASSERT_EQ(lh, h) << format;
    EXPECT_EQ(std::vector<uint8_t>(out, out + p.size()), p) << format;
  }
}

// A TGA save is the file a 24-bit record of the picture gives (rows
// top-down, BGR); a width no TGA header holds is refused without a file.
TEST_F(ImageFiles, TgaIsTheFileOfItsRecord) {
  // Builds the same picture by hand as a record and expects the saved file to match its encoding
  // byte for byte.
  const int w = 5, h = 3;
  const auto p = planes(w, h);
  ASSERT_EQ(save_image_file(path("r.tga"), kFormatTga, w, h, p.data()), 1);
  EXPECT_EQ(get_last_image_error(), 0);
  ImageRecord record;
  record.width = w;
  record.height = h;
  record.bits_per_pixel = 24;
  record.pad_rows = 1;
  ASSERT_EQ(alloc_image_record(&record), 0);
  const size_t plane = size_t(w) * h;
  // Record rows run bottom-up and hold BGR: with h = 3, picture row 0 goes to record row 2, and
  // its first byte (c = 0) comes from plane 2, blue.
  for (size_t y = 0; y < size_t(h); ++y)
    for (size_t x = 0; x < size_t(w); ++x)
      for (size_t c = 0; c < 3; ++c) record.row(uint32_t(h - 1 - y))[3 * x + c] = p[(2 - c) * plane + y * w + x];
  std::vector<uint8_t> expected;
  ASSERT_EQ(write_tga_memory(&record, expected), 0);
  std::ifstream in(path("r.tga"), std::ios::binary);
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, expected);

  // 65536 is one more than the 16-bit width field can hold; the buffer still has its full size.
  const std::vector<uint8_t> wide(size_t(0x10000) * 3, 7);
  EXPECT_EQ(save_image_file(path("wide.tga"), kFormatTga, 0x10000, 1, wide.data()), -1);
  EXPECT_EQ(get_last_image_error(), kImageInvalidSize);
  EXPECT_FALSE(fs::exists(path("wide.tga")));
}

TEST_F(ImageFiles, GreyFormatsAndJpeg) {
  const int w = 8, h = 2;
  std::vector<uint8_t> p(size_t(w) * h * 3, 0);
  // Equal planes make the grey conversion exact: the first row is black, the second white.
  for (int i = 0; i < w * h; ++i) p[i] = p[w * h + i] = p[2 * w * h + i] = uint8_t(i < 8 ? 0 : 255);
  for (int format : {kFormatPgm, kFormatPbm, kFormatJpg}) {
    const std::string base = path("g" + std::to_string(format));
    ASSERT_EQ(save_image_file(base, format, w, h, p.data()), 1);
    int lw = 0, lh = 0;
    const uint8_t* out = nullptr;
    ASSERT_EQ(load_image_file(image_save_name(base, format), &lw, &lh, &out), 1);
    ASSERT_EQ(lw, w);
    // The tolerance of 8 is there for JPEG, which is lossy.
    EXPECT_NEAR(out[0], 0, 8) << format;
    EXPECT_NEAR(out[w * h - 1], 255, 8) << format;
  }
}

TEST_F(ImageFiles, SuffixesAreCaseBlind) {
  const auto p = planes(2, 2);
  ASSERT_EQ(save_image_file(path("c.TGA"), kFormatTga, 2, 2, p.data()), 1);
  ASSERT_TRUE(fs::exists(path("c.TGA")));
  int w = 0, h = 0;
  const uint8_t* out = nullptr;
  ASSERT_EQ(load_image_file(path("c.TGA"), &w, &h, &out), 1);
  EXPECT_EQ(w, 2);
  fs::copy_file(path("c.TGA"), path("c.tga"));
  ASSERT_EQ(load_image_file(path("c.tga"), &w, &h, &out), 1);
  EXPECT_EQ(w, 2);
}

TEST_F(ImageFiles, FailedReadsAndUndecodableData) {
  int w = 4, h = 4;
  // A non-null start value, never dereferenced, shows that a failed load clears the pointer.
  const uint8_t* out = reinterpret_cast<const uint8_t*>(1);
  EXPECT_EQ(load_image_file(path("missing.pgm"), &w, &h, &out), -2);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(out, nullptr);
  std::ofstream(path("junk.jp2")) << "not a code stream";
  std::ofstream(path("junk.gif")) << "GIF89a";
  std::ofstream(path("junk.ppm")) << "P3 1 1 255 0 0 0";
  for (const char* name : {"junk.jp2", "junk.gif", "junk.ppm"}) {
    // Reset each time, so the zeros checked below come from this load.
    w = h = 4;
    EXPECT_EQ(load_image_file(path(name), &w, &h, &out), 1) << name;
    EXPECT_EQ(w, 0) << name;
    EXPECT_EQ(h, 0) << name;
  }
}

TEST_F(ImageFiles, FailedSavesAreReported) {
  const auto p = planes(2, 2);
  for (int format : {kFormatSgi, kFormatTga, kFormatPng, kFormatPgm})
    EXPECT_EQ(save_image_file(path("no/such/dir/x"), format, 2, 2, p.data()), -2) << format;
  // The name is longer than common file systems allow, so the file cannot be opened.
  EXPECT_EQ(save_image_file(std::string(5000, 'a'), kFormatPgm, 2, 2, p.data()), -2);
}

TEST_F(ImageFiles, SgiStoresTheBaseName) {
  const auto p = planes(2, 2);
  ASSERT_EQ(save_image_file(path("named"), kFormatSgi, 2, 2, p.data()), 1);
  std::ifstream in(path("named.rgb"), std::ios::binary);
  std::vector<char> header(512);
  in.read(header.data(), 512);
  // The SGI header keeps the image name at byte 24; it holds the file name with its suffix but
  // without the folder.
  EXPECT_STREQ(&header[24], "named.rgb");
}

TEST_F(ImageFiles, RawBinaryKinds) {
  std::ofstream(path("f.bin"), std::ios::binary) << std::string("\xF0\x0F", 2);
  int w = 0, h = 0;
  const uint8_t* out = nullptr;
  // A raw file carries no size, so width, height and compression must be set before the load.
  set_raw_fax_params(8, 2, 0);
  ASSERT_EQ(load_image_file(path("f.bin"), &w, &h, &out), 1);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 2);
  ASSERT_NE(out, nullptr);
  EXPECT_NE(out[0], out[4]);  // the two halves of the first row differ
  // Compression 2 is refused, even though the file and size are the same as before.
  set_raw_fax_params(8, 2, 2);
  EXPECT_EQ(load_image_file(path("f.bin"), &w, &h, &out), -1);
  EXPECT_EQ(out, nullptr);
}

TEST_F(ImageFiles, WsqSaveUsesTheSettingsAndLoadSetsThem) {
  const int w = 64, h = 64;
  std::vector<uint8_t> p(size_t(w) * h * 3, 0);
  // Grey is the mean of the planes here: (255 + 0 + 0) / 3 = 85.
  for (int i = 0; i < w * h; ++i) p[i] = 255;  // pure red: grey 85
  // With no comment set, the save leaves an empty one behind, as checked below.
  free_wsq_comment();
  set_wsq_ppi(500);
  ASSERT_EQ(save_image_file(path("r"), kFormatWsq, w, h, p.data()), 1);
  ASSERT_TRUE(get_wsq_comment().has_value());
  EXPECT_EQ(*get_wsq_comment(), "");
  int lw = 0, lh = 0;
  const uint8_t* out = nullptr;
  // A different value in between proves that the 500 read later comes from the file.
  set_wsq_ppi(123);
  ASSERT_EQ(load_image_file(path("r.wsq"), &lw, &lh, &out), 1);
  ASSERT_EQ(lw, w);
  EXPECT_NEAR(out[w * h / 2 + 5], 85, 3);
  // The grey result is repeated in the second plane.
  EXPECT_EQ(out[10], out[w * h + 10]);
  EXPECT_EQ(get_wsq_ppi(), 500);
  std::ofstream(path("bad.wsq")) << "no wsq here";
  EXPECT_LT(load_image_file(path("bad.wsq"), &lw, &lh, &out), 0);
  EXPECT_EQ(lw, 0);
}

TEST(ImageFileText, Utf16Copy) {
  // The bytes C3 A9 are UTF-8 for U+00E9, so two characters and a closing zero are expected.
  const uint16_t* text = to_utf16_text("a\xC3\xA9");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text[0], u'a');
  EXPECT_EQ(text[1], 0xE9);
  EXPECT_EQ(text[2], 0);
}

}  // namespace
}  // namespace codec
