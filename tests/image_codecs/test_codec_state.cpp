// The codec state scope and the diagnostic sink.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image_codecs/binary_image.h"
#include "image_codecs/codec_diagnostics.h"
#include "image_codecs/codec_state.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/lossless_jpeg.h"
#include "image_codecs/raster_files.h"

namespace codec {
namespace {

const std::vector<uint8_t> kNotAnImage = {0x12, 0x34, 0x56, 0x78, 0x9A};

int decode_wsq_garbage() {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0, ppi = 0;
  std::optional<std::string> comment;
  return wsq_decode_buffer(kNotAnImage, pixels, w, h, ppi, comment);
}

TEST(CodecStateScope, StateOfItsOwnStartsFreshAndTheOuterOneComesBack) {
  CodecState outer;
  CodecStateScope outer_scope(outer);
  set_wsq_ppi(700);
  set_tiff_compression(13);
  set_last_image_error(kImageCorruptFile);
  default_decode_limits().max_pixels = 1234;
  {
    CodecState batch;
    CodecStateScope scope(batch);
    EXPECT_EQ(get_wsq_ppi(), 500);
    EXPECT_EQ(get_tiff_compression(), 0);
    EXPECT_EQ(get_last_image_error(), 0);
    EXPECT_EQ(default_decode_limits().max_pixels, 64ull * 1024 * 1024);
    set_wsq_ppi(900);
    set_last_image_error(kImageNoRecord);
    EXPECT_EQ(batch.wsq.ppi, 900);
  }
  EXPECT_EQ(get_wsq_ppi(), 700);
  EXPECT_EQ(get_tiff_compression(), 13);
  EXPECT_EQ(get_last_image_error(), kImageCorruptFile);
  EXPECT_EQ(default_decode_limits().max_pixels, 1234u);
}

TEST(CodecStateScope, ResultBuffersBelongToTheirState) {
  const std::vector<uint8_t> row = {0x0F};
  CodecState a;
  CodecStateScope scope_a(a);
  const uint8_t* first = unpack_type8_image(row, 8, 1);
  ASSERT_NE(first, nullptr);
  {
    CodecState b;
    CodecStateScope scope_b(b);
    ASSERT_NE(unpack_type8_image(std::vector<uint8_t>{0x0F}, 8, 1), nullptr);
  }
  // The other state's call neither replaced nor changed this one's result.
  EXPECT_EQ(first, a.fax.type8_grey.data());
  EXPECT_EQ(first[0], 255);
  EXPECT_EQ(first[7], 0);
}

TEST(DiagnosticSink, ReceivesEachCodecsText) {
  struct Case {
    const char* codec;
    std::function<void()> fail;
    const char* expected;
  };
  const Case cases[] = {
      {"wsq", [] { EXPECT_LT(decode_wsq_garbage(), 0); }, "No SOI marker"},
      {"lossless jpeg",
       [] {
         std::vector<uint8_t> pixels;
         int w = 0, h = 0, depth = 0, ppi = 0;
         EXPECT_NE(jpegl_decode_mem(kNotAnImage, pixels, w, h, depth, ppi), 0);
       },
       "getc_marker_jpegl : No SOI marker"},
      {"binary image", [] { EXPECT_EQ(decode_type6_image(kNotAnImage, 0, 4), nullptr); },
       "decode_type6_image: Type-6"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    {
      DiagnosticSinkScope sink([&lines](std::string_view line) { lines.emplace_back(line); });
      testing::internal::CaptureStderr();
      c.fail();
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.codec;
    }
    ASSERT_FALSE(lines.empty()) << c.codec;
    EXPECT_NE(lines.front().find(c.expected), std::string::npos) << c.codec << ": " << lines.front();
    EXPECT_EQ(lines.front().find('\n'), std::string::npos) << c.codec;
  }
}

TEST(DiagnosticSink, EmptySinkSilencesAndTheDefaultWritesStderr) {
  {
    DiagnosticSinkScope quiet(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_LT(decode_wsq_garbage(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  testing::internal::CaptureStderr();
  EXPECT_LT(decode_wsq_garbage(), 0);
  const std::string text = testing::internal::GetCapturedStderr();
  EXPECT_NE(text.find("ERROR : getc_marker_wsq : No SOI marker."), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace codec
