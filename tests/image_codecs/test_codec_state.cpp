// The codec state scope and the diagnostic sink.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "image_codecs/binary_image.h"
#include "image_codecs/codec_diagnostics.h"
#include "image_codecs/codec_state.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/lossless_jpeg.h"
#include "image_codecs/raster_files.h"

namespace codec {
namespace {

// Checks that codec settings, errors and result buffers stay with the state they belong to, and
// that diagnostic lines reach the sink installed at that moment. A CodecStateScope makes a state
// current for its thread until the scope ends, and some calls take the state directly instead. The
// sink, by contrast, is shared by all threads, so one test replaces it while others write. These
// five bytes hold no start marker, which makes decoders fail early and report a line.
const std::vector<uint8_t> kNotAnImage = {0x12, 0x34, 0x56, 0x78, 0x9A};

// Gives back the decoder's negative result; the sink tests use it as a quick source of diagnostic
// lines.
int decode_wsq_garbage() {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0, ppi = 0;
  std::optional<std::string> comment;
  return wsq_decode_buffer(kNotAnImage, pixels, w, h, ppi, comment);
}

TEST(CodecStateScope, StateOfItsOwnStartsFreshAndTheOuterOneComesBack) {
  CodecState outer;
  CodecStateScope outer_scope(outer);
  // Four values unlike the defaults, so that both a leak into the inner state and a failed restore
  // would show.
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
    // The setter wrote into the state object itself, not into a copy held by the scope.
    EXPECT_EQ(batch.wsq.ppi, 900);
  }
  EXPECT_EQ(get_wsq_ppi(), 700);
  EXPECT_EQ(get_tiff_compression(), 13);
  EXPECT_EQ(get_last_image_error(), kImageCorruptFile);
  EXPECT_EQ(default_decode_limits().max_pixels, 1234u);
}

TEST(CodecStateScope, ResultBuffersBelongToTheirState) {
  // Four clear bits, then four set: with the initial polarity that is four white pixels and four
  // black.
  const std::vector<uint8_t> row = {0x0F};
  CodecState a;
  CodecStateScope scope_a(a);
  // The pointer leads into a's own buffer, so it stays usable only while a lives and is not
  // decoded into again.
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

// Threads decoding at once, each on a state of its own with its own
// polarity and limits, never see each other's settings or results.
TEST(CodecStatePerCall, ConcurrentDecodesKeepTheirOwnSettings) {
  // 64 pixels take 8 bytes per row, so 64 rows need 512 bytes.
  const std::vector<uint8_t> rows(64 * 8, 0xF0);  // 64 x 64 pixels, left halves of bytes set
  constexpr int kThreads = 8;
  // One int per thread: each thread writes only its own element, so no lock is needed, and the
  // counts are read after the joins.
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      CodecState state;
      const int polarity = t & 1;
      state.fax.polarities.t8_raw_read_polarity = polarity;
      // The image has 4096 pixels, far above 16, so this thread must get nullptr in each round.
      if (t == 2) state.limits.max_pixels = 16;  // refuses every image
      for (int round = 0; round < 200; ++round) {
        // The state is passed in, so the thread needs no scope.
        const uint8_t* grey = unpack_type8_image(state, rows, 64, 64);
        if (t == 2) {
          wrong[t] += grey != nullptr;
          continue;
        }
        const uint8_t set = polarity == 0 ? 255 : 0;
        // In 0xF0 pixels 0 to 3 are set and 4 to 7 clear; the last pixel of the image is a clear
        // one. The null test comes first and guards the reads after it.
        wrong[t] += grey == nullptr || grey[0] != set || grey[4] != 255 - set || grey[64 * 64 - 1] != 255 - set;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

// A thread's own state is not the one another thread changed.
TEST(CodecStatePerCall, EachThreadStartsFromItsOwnState) {
  CodecState outer;
  CodecStateScope scope(outer);
  const int fresh_polarity = fax_polarities().t8_raw_read_polarity;
  set_wsq_ppi(700);
  fax_polarities().t8_raw_read_polarity = 1 - fresh_polarity;
  // Neither start value can pass the checks below, so the thread must really have filled them in.
  int seen_ppi = 0, seen_polarity = -1;
  // This thread opens no scope and therefore sees the defaults, not the values set in outer.
  std::thread([&] {
    seen_ppi = get_wsq_ppi();
    seen_polarity = fax_polarities().t8_raw_read_polarity;
  }).join();
  EXPECT_EQ(seen_ppi, 500);
  EXPECT_EQ(seen_polarity, fresh_polarity);
  EXPECT_EQ(get_wsq_ppi(), 700);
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
      // Installed before the failure, so the text goes to lines and the captured stderr must stay
      // empty.
      DiagnosticSinkScope sink([&lines](std::string_view line) { lines.emplace_back(line); });
      testing::internal::CaptureStderr();
      c.fail();
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.codec;
    }
    ASSERT_FALSE(lines.empty()) << c.codec;
    EXPECT_NE(lines.front().find(c.expected), std::string::npos) << c.codec << ": " << lines.front();
    // A sink gets its line without the newline; the default sink adds one when it writes to
    // stderr.
    EXPECT_EQ(lines.front().find('\n'), std::string::npos) << c.codec;
  }
}

TEST(DiagnosticSink, EmptySinkSilencesAndTheDefaultWritesStderr) {
  {
    // An empty sink discards the lines; the default one is back once this block ends.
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

// Sinks installed one after another while decodes on other threads write:
// every line reaches exactly one of them, and a sink being called is never
// freed under it (each holds a name on the heap, so the sanitizers see one).
TEST(DiagnosticSink, ReplacedWhileOtherThreadsWrite) {
  // Counts the lines of one failed decode, so the total expected below does not depend on how many
  // the decoder writes.
  const int lines_per_decode = [] {
    int lines = 0;
    DiagnosticSinkScope count([&lines](std::string_view) { ++lines; });
    decode_wsq_garbage();
    return lines;
  }();
  ASSERT_GT(lines_per_decode, 0);
  constexpr int kThreads = 4, kDecodes = 300, kSinks = 200;
  std::atomic<int> received{0};
  auto make_sink = [&received](int k) {
    // The text is too long for the usual in-place string storage, so it lives on the heap, and
    // reading it in the call touches memory that goes away with the sink.
    return DiagnosticSink([&received, name = "diagnostic sink number " + std::to_string(k)](std::string_view) {
      if (!name.empty()) received.fetch_add(1);
    });
  };
  {
    // Installed before the threads start and removed after they are joined, so no line can reach
    // the default sink.
    DiagnosticSinkScope scope(make_sink(0));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([] {
        for (int i = 0; i < kDecodes; ++i) decode_wsq_garbage();
      });
    for (int k = 1; k < kSinks; ++k) {
      SetDiagnosticSink(make_sink(k));
      std::this_thread::yield();
    }
    for (std::thread& thread : threads) thread.join();
  }
  // 4 threads x 300 decodes make 1200 times the lines of one decode; a line lost or delivered
  // twice would change the sum.
  EXPECT_EQ(received.load(), kThreads * kDecodes * lines_per_decode);
}

}  // namespace
}  // namespace codec
