// The insertion dialogs' preview of an image file: each extension's decoder,
// raw one-bit rows by size, and the messages for files it cannot show.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/preview_loader.h"
#include "image_codecs/binary_image.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/jpeg2000.h"
#include "record_layer/report_error.h"
#include "support/synthetic_images.h"

namespace {

namespace fs = std::filesystem;
using display::PreviewStatus;
using display::RawPreviewKind;

constexpr int kW = 48, kH = 36;

// Each test gets its own scratch directory, an error sink that collects messages in messages_, and
// a preview_ that starts as a copy of the 2 x 2 picture in held_. A test can therefore tell a
// preview that was replaced from one that was left alone.
class PreviewLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's files. Tests
    // within one process share the name, so TearDown has to empty it for the next one.
    dir_ = fs::temp_directory_path() / ("preview_loader_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    previous_sink_ = nist::SetErrorSink([this](const std::string& m) { messages_.push_back(m); });
    // A picture held from an earlier preview.
    held_.format = nist::RecordImage::Format::Grey8;
    held_.width = held_.height = 2;
    held_.pixels = {1, 2, 3, 4};
    preview_ = held_;
  }
  void TearDown() override {
    // The sink installed in SetUp captures this, so the previous one must be back before the
    // fixture is destroyed.
    nist::SetErrorSink(previous_sink_);
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // whole file is on disk before the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // The zero defaults suit formats that carry their own size; raw rows need both numbers.
  PreviewStatus Load(const std::string& path, int w = 0, int h = 0, RawPreviewKind kind = RawPreviewKind::kBySize) {
    return display::LoadPreviewImageFile(path, w, h, kind, preview_);
  }
  void ExpectHeld() {
    EXPECT_EQ(preview_.width, held_.width);
    EXPECT_EQ(preview_.pixels, held_.pixels);
  }

  fs::path dir_;
  nist::ErrorSink previous_sink_;
  std::vector<std::string> messages_;
  nist::RecordImage held_, preview_;
};

std::vector<uint8_t> QtEncoded(const char* format) {
  const std::vector<uint8_t> grey = fixture::RidgeImage(kW, kH);
  // QImage only wraps the memory of grey here, so grey must outlive it. The explicit row length of
  // kW bytes replaces Qt's default of rows padded to a multiple of four.
  const QImage image(grey.data(), kW, kH, kW, QImage::Format_Grayscale8);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return {bytes.begin(), bytes.end()};
}

TEST_F(PreviewLoader, EachFormattedExtensionDecodesToTheImageSize) {
  const std::vector<uint8_t> grey = fixture::RidgeImage(kW, kH);
  std::vector<uint8_t> wsq, jp2, planar;
  // The two encoders report success differently: 1 for WSQ, 0 for JPEG 2000.
  ASSERT_EQ(codec::wsq_encode_buffer(grey, kW, kH, 0.75, 500, "", wsq), 1);
  // The JPEG 2000 encoder is given whole planes one after another, not interleaved pixels: 3 x 48
  // x 36 = 5184 bytes.
  for (int plane = 0; plane < 3; ++plane) planar.insert(planar.end(), grey.begin(), grey.end());
  ASSERT_EQ(codec::jp2_encode_buffer(planar, kW, kH, jp2, "jp2"), 0);
  // The upper-case name checks that the extension is matched whatever its case.
  const std::pair<std::string, std::vector<uint8_t>> files[] = {
      {"a.wsq", wsq}, {"Scan.WSQ", wsq}, {"a.jpg", QtEncoded("JPG")}, {"a.jpeg", QtEncoded("JPG")},
      {"a.jp2", jp2}, {"a.png", QtEncoded("PNG")},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    // Going back to the 2 x 2 picture keeps the size left by one file from passing for the next
    // one's.
    preview_ = held_;
    ASSERT_EQ(Load(Write(name, bytes)), PreviewStatus::kShown);
    EXPECT_EQ(preview_.width, kW);
    EXPECT_EQ(preview_.height, kH);
  }
  EXPECT_TRUE(messages_.empty());
  // PNG is lossless: the pixels are Qt's own.
  ASSERT_EQ(preview_.format, nist::RecordImage::Format::Grey8);
  // This relies on the PNG being last in the table, since preview_ holds whatever was loaded last.
  EXPECT_EQ(preview_.pixels, grey);
}

// 10 x 2 pixels: rows of 2 bytes, 4 bytes in all.
TEST_F(PreviewLoader, RawRowsBySizeAgainstTheUncompressedLength) {
  // Ten pixels take the eight bits of 0xFF and the top two of 0xC0; the other six bits are padding
  // and must not show up as pixels.
  const std::vector<uint8_t> rows = {0xFF, 0xC0, 0x00, 0x00};
  // None of these names selects a decoder, not even .bmp, .jpc or .j2k: the bytes are read as raw
  // rows.
  for (const char* name : {"a.bin", "a.jpc", "a.j2k", "a.bmp", "noext"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Load(Write(name, rows), 10, 2), PreviewStatus::kShown);
    ASSERT_EQ(preview_.width, 10);
    ASSERT_EQ(preview_.height, 2);
    // The first row is all one colour, the second the other.
    EXPECT_EQ(std::count(preview_.pixels.begin(), preview_.pixels.begin() + 10, preview_.pixels[0]), 10);
    // Only the difference is checked, so the test does not fix which colour a set bit gets.
    EXPECT_NE(preview_.pixels[0], preview_.pixels[10]);
  }
  EXPECT_TRUE(messages_.empty());

  // Two bytes too many: the message, then the first four bytes.
  const nist::RecordImage exact = preview_;
  ASSERT_EQ(Load(Write("long.bin", {0xFF, 0xC0, 0x00, 0x00, 0xFF, 0xFF}), 10, 2), PreviewStatus::kShown);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0],
            "Error: byte array size larger than expected.\nMost probably image width or height should be bigger than "
            "currently set.");
  EXPECT_EQ(preview_.pixels, exact.pixels);
}

TEST_F(PreviewLoader, ShortRawDataIsGroup4) {
  constexpr int w = 64, h = 64;
  std::vector<uint8_t> grey(w * h, 255);
  for (int y = 10; y < 30; ++y)
    for (int x = 5; x < 40; ++x) grey[y * w + x] = 0;
  std::vector<uint8_t> g4;
  ASSERT_EQ(codec::encode_type8_image(grey, w, h, g4), 1);
  // Uncompressed rows would take 64 / 8 x 64 = 512 bytes. Loading by size turns to Group 4 only
  // below that length, so a longer encoding would make the test pointless.
  ASSERT_LT(g4.size(), size_t{w / 8 * h});
  const std::string path = Write("sig.raw", g4);
  // Guessing from the length and naming the format outright must lead to the same picture.
  for (RawPreviewKind kind : {RawPreviewKind::kBySize, RawPreviewKind::kGroup4}) {
    preview_ = held_;
    ASSERT_EQ(Load(path, w, h, kind), PreviewStatus::kShown);
    ASSERT_EQ(preview_.width, w);
    // Two colours, at the places drawn.
    EXPECT_NE(preview_.pixels[0], preview_.pixels[20 * w + 20]);
    // The first and last pixels lie outside the drawn rectangle (columns 5 to 39, rows 10 to 29),
    // while column 20, row 20 lies inside it.
    EXPECT_EQ(preview_.pixels[0], preview_.pixels[h * w - 1]);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PreviewLoader, FilesItCannotShowKeepThePreviousPicture) {
  const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  struct Case {
    std::string path;
    int w, h;
    RawPreviewKind kind;
    PreviewStatus status;
    std::string message;
  };
  const std::string missing = (dir_ / "missing.wsq").string();
  // The two cases with too little data ask for kUncompressed, because by size alone they would be
  // tried as Group 4 and not reported as a wrong size.
  std::vector<Case> cases = {
      {missing, 0, 0, RawPreviewKind::kBySize, PreviewStatus::kNotFound,
       "Error: file not found. Unable to read file:\n" + missing},
      {Write("zero.bin", junk), 0, 8, RawPreviewKind::kBySize, PreviewStatus::kBadSize,
       "Error: image width and height must be greater than 0."},
      {Write("zero2.bin", junk), 8, 0, RawPreviewKind::kBySize, PreviewStatus::kBadSize,
       "Error: image width and height must be greater than 0."},
      // Rows of 50000 x 50000 pixels pass 2^31 bytes: still "more than the file holds".
      {Write("huge.bin", junk), 50000, 50000, RawPreviewKind::kUncompressed, PreviewStatus::kBadSize,
       "Error: byte array size smaller than expected.\nMost probably image width or height should be smaller than "
       "currently set."},
      {Write("short.bin", {0xFF, 0xC0, 0x00}), 10, 2, RawPreviewKind::kUncompressed, PreviewStatus::kBadSize,
       "Error: byte array size smaller than expected.\nMost probably image width or height should be smaller than "
       "currently set."},
  };
  for (const char* name : {"bad.wsq", "bad.jpg", "bad.jp2", "bad.png"}) {
    const std::string path = Write(name, junk);
    cases.push_back({path, 0, 0, RawPreviewKind::kBySize, PreviewStatus::kNotDecoded,
                     "Error: image data could not be decoded. Unable to show file:\n" + path});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    messages_.clear();
    EXPECT_EQ(Load(c.path, c.w, c.h, c.kind), c.status);
    // Comparing the whole list also proves that one failure gives exactly one message.
    EXPECT_EQ(messages_, std::vector<std::string>{c.message});
    // preview_ is not reset between cases, so a change made by any of them shows at once.
    ExpectHeld();
  }
}

}  // namespace
