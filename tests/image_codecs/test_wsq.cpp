// WSQ encode and decode: round trips of synthetic ridge images, the block coder's symbols,
// decoder errors, the in-memory interface with its settings, and the public sample files.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "image_codecs/codec_state.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/wsq.h"
#include "image_codecs/wsq_huffman.h"
#include "image_codecs/wsq_stream.h"
#include "image_codecs/wsq_transform.h"
#include "support/synthetic_images.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator interface (its header does not ship with every compiler).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

using namespace codec;

namespace {
using Bytes = std::vector<uint8_t>;



double psnr(const Bytes& a, const Bytes& b) {
  double se = 0.0;
  for (size_t i = 0; i < a.size(); ++i) se += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  const double mse = se / static_cast<double>(a.size());
  return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

Bytes encode(const Bytes& px, int w, int h, float rate = 0.75f, int ppi = 500, std::string_view comment = "") {
  Bytes s;
  EXPECT_EQ(wsq_encode_1(s, rate, px, w, h, 8, ppi, comment), 0);
  return s;
}

// Offset of the first segment with this marker before the first block, or npos.
size_t find_segment(const Bytes& s, uint16_t marker) {
  size_t pos = 2;
  while (pos + 4 <= s.size()) {
    const uint16_t m = static_cast<uint16_t>((s[pos] << 8) | s[pos + 1]);
    if (m == marker) return pos;
    if (m == SOB_WSQ) break;
    pos += 2 + ((s[pos + 2] << 8) | s[pos + 3]);
  }
  return std::string::npos;
}

Bytes without_segment(Bytes s, uint16_t marker) {
  const size_t at = find_segment(s, marker);
  if (at != std::string::npos) s.erase(s.begin() + at, s.begin() + at + 2 + ((s[at + 2] << 8) | s[at + 3]));
  return s;
}

// Comment texts of all COM segments before the first block.
std::vector<std::string> comments_of(const Bytes& s) {
  std::vector<std::string> out;
  size_t pos = 2;
  while (pos + 4 <= s.size()) {
    const uint16_t m = static_cast<uint16_t>((s[pos] << 8) | s[pos + 1]);
    if (m == SOB_WSQ) break;
    const size_t len = (s[pos + 2] << 8) | s[pos + 3];
    if (m == COM_WSQ) out.emplace_back(s.begin() + pos + 4, s.begin() + pos + 2 + len);
    pos += 2 + len;
  }
  return out;
}
}  // namespace

// ---- Round trips ---------------------------------------------------------------------------

TEST(WsqRoundTrip, RidgeImagesKeepSizeResolutionAndQuality) {
  struct Row {
    int w, h;
    float rate;
    double psnr_floor;
  };
  // Floors 0.1 dB under what the encoder gave with the filter sums (31.17, 36.43, 29.32, 36.47,
  // 30.67, 35.17, 31.09 dB): its lifting steps and vector quantisation must not cost more.
  // clang-format off
  const Row rows[] = {
    {600, 480, 0.75f, 31.07}, {600, 480, 2.25f, 36.32},
    {64,  64,  0.75f, 29.22}, {65,  97,  2.25f, 36.37},
    {101, 130, 0.75f, 30.57}, {127, 75,  2.25f, 35.07},
    {130, 129, 0.75f, 30.98},
  };
  // clang-format on
  for (const auto& r : rows) {
    const Bytes px = fixture::RidgeImage(r.w, r.h);
    const Bytes s = encode(px, r.w, r.h, r.rate, 500);
    wsq_image img;
    ASSERT_EQ(wsq_decode_mem(img, s), 0) << r.w << "x" << r.h;
    EXPECT_EQ(img.width, r.w);
    EXPECT_EQ(img.height, r.h);
    EXPECT_EQ(img.depth, 8);
    EXPECT_EQ(img.ppi, 500);
    EXPECT_EQ(img.lossy, 1);
    EXPECT_EQ(img.wsq_encoder, 2);
    EXPECT_EQ(img.software, WSQ_SOFTWARE_NUMBER);
    const double got = psnr(px, img.pixels);
    std::printf("%dx%d at %.2f bit/pixel: PSNR %.2f dB (floor %.2f)\n", r.w, r.h, r.rate, got, r.psnr_floor);
    EXPECT_GE(got, r.psnr_floor) << r.w << "x" << r.h << " at " << r.rate;
  }
}

// The encoder's vector loops (analysis steps, quantisation) on each processor build the machine
// has: the same stream from every build.
TEST(WsqRoundTrip, EveryProcessorBuildEncodesTheSameStream) {
  struct Row {
    int w, h;
    float rate;
  };
  for (const Row& r : {Row{600, 480, 0.75f}, Row{600, 480, 2.25f}, Row{127, 75, 2.25f}}) {
    const Bytes px = fixture::RidgeImage(r.w, r.h);
    const Bytes best = encode(px, r.w, r.h, r.rate);
    for (int b = 0; b < static_cast<int>(wsq_best_build()); ++b) {
      CodecState capped = CurrentCodecState().SettingsOnly();
      capped.wsq.most_build = static_cast<wsq_build>(b);
      const CodecStateScope scope(capped);
      EXPECT_EQ(encode(px, r.w, r.h, r.rate), best) << r.w << "x" << r.h << " at " << r.rate << ", build " << b;
    }
  }
}

// The cap on the processor build belongs to the calling thread's codec state: another thread
// keeps the best build, and work handed over with the settings keeps the cap.
TEST(WsqRoundTrip, BuildCapIsPerStateAndTravelsWithTheSettings) {
  CodecState capped = CurrentCodecState().SettingsOnly();
  capped.wsq.most_build = wsq_build::base;
  const CodecStateScope scope(capped);
  EXPECT_EQ(wsq_current_build(), wsq_build::base);
  const CodecState settings = CurrentCodecState().SettingsOnly();
  wsq_build elsewhere = wsq_build::base, handed_over = wsq_build::avx512;
  std::thread([&] {
    elsewhere = wsq_current_build();
    CodecState mine = settings.SettingsOnly();
    const CodecStateScope worker(mine);
    handed_over = wsq_current_build();
  }).join();
  EXPECT_EQ(elsewhere, wsq_best_build());
  EXPECT_EQ(handed_over, wsq_build::base);
}

TEST(WsqRoundTrip, StreamSizeFollowsTheBitRate) {
  const Bytes px = fixture::RidgeImage(600, 480);
  for (float rate : {0.75f, 2.25f}) {
    const double target = rate * 600 * 480 / 8.0;
    const double size = static_cast<double>(encode(px, 600, 480, rate).size());
    std::printf("600x480 at %.2f bit/pixel: %.0f bytes, %.3f of the target\n", rate, size, size / target);
    EXPECT_NEAR(size / target, 1.0, 0.3) << rate;
  }
}

TEST(WsqRoundTrip, UniformImageDecodesToItsValue) {
  for (uint8_t value : {0, 77, 255}) {
    const Bytes px(96 * 70, value);
    const Bytes s = encode(px, 96, 70);
    wsq_image img;
    ASSERT_EQ(wsq_decode_mem(img, s), 0);
    EXPECT_TRUE(std::all_of(img.pixels.begin(), img.pixels.end(), [&](uint8_t p) { return p == value; }));
    // r_scale 1.0 is stored as scale 4, value 10000.
    const size_t sof = find_segment(s, SOF_WSQ);
    ASSERT_NE(sof, std::string::npos);
    EXPECT_EQ(s[sof + 13], 4);
    EXPECT_EQ((s[sof + 14] << 8) | s[sof + 15], 10000);
  }
}

// Small images: every size the subband tree holds encodes and decodes at its size. At 0.75
// bit/pixel the bit allocation gives a subband of some checkerboards (18 x 27, 22 x 47) a bin
// width beyond what the quantisation table holds: that subband goes uncoded, the image is written.
// Floors 0.1 dB under what the encoder gives; below 49 pixels a side the low subbands hold too
// few coefficients for a variance, go uncoded, and the floors are low.
TEST(WsqRoundTrip, SmallImagesEncodeAtEverySize) {
  const auto checkerboard = [](int w, int h) {
    Bytes px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = ((x / 4 + y / 4) & 1) ? 30 : 220;
    return px;
  };
  struct Row {
    bool checkers;
    float rate;
    double floor_small, floor_49;  // sides below 49, both sides 49 or more
  };
  // clang-format off
  const Row rows[] = {
    {false, 0.75f, 12.60, 28.24}, {false, 2.25f, 12.65, 34.98},
    {true,  0.75f, 10.13, 17.57}, {true,  2.25f, 11.67, 23.40},
  };
  // clang-format on
  const int sides[] = {16, 17, 18, 19, 22, 24, 25, 27, 28, 31, 32, 33, 37, 40, 43, 47, 49, 52, 55, 58, 61, 63, 64};
  for (const Row& r : rows) {
    double worst_small = 99.0, worst_49 = 99.0;
    for (int w : sides)
      for (int h : sides) {
        const Bytes px = r.checkers ? checkerboard(w, h) : fixture::RidgeImage(w, h);
        const char* what = r.checkers ? "checkerboard " : "ridges ";
        Bytes s;
        int rc = 0;
        fixture::StderrOf([&] { rc = wsq_encode_1(s, r.rate, px, w, h, 8, 500, ""); });
        if (w == 16 || h == 16) {  // too small for the subband tree
          EXPECT_EQ(rc, -16) << what << w << "x" << h;
          continue;
        }
        ASSERT_EQ(rc, 0) << what << w << "x" << h << " at " << r.rate;
        wsq_image img;
        ASSERT_EQ(wsq_decode_mem(img, s), 0) << what << w << "x" << h << " at " << r.rate;
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, h);
        const double got = psnr(px, img.pixels);
        const bool large = w >= 49 && h >= 49;
        double& worst = large ? worst_49 : worst_small;
        worst = std::min(worst, got);
        EXPECT_GE(got, large ? r.floor_49 : r.floor_small) << what << w << "x" << h << " at " << r.rate;
      }
    std::printf("%s at %.2f bit/pixel: worst PSNR %.2f dB below 49 pixels a side, %.2f dB from 49\n",
                r.checkers ? "checkerboards" : "ridges", r.rate, worst_small, worst_49);
  }
}

// ---- Comments ------------------------------------------------------------------------------

TEST(WsqComments, NistcomAndPlainComments) {
  const Bytes px = fixture::RidgeImage(80, 80);
  {  // a plain comment gets a second COM segment with exactly its text
    const auto c = comments_of(encode(px, 80, 80, 2.25f, 1000, "scanned by desk 4"));
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0],
              "NIST_COM 9\nPIX_WIDTH 80\nPIX_HEIGHT 80\nPIX_DEPTH 8\nPPI 1000\nLOSSY 1\n"
              "COLORSPACE GRAY\nCOMPRESSION WSQ\nWSQ_BITRATE 2.250000");
    EXPECT_EQ(c[1], "scanned by desk 4");
  }
  {  // a NISTCOM comment is merged: its own features stay, the encode's values replace the rest
    const auto c = comments_of(encode(px, 80, 80, 0.75f, 500, "NIST_COM 3\nSD_ID 4\nPPI 19"));
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0],
              "NIST_COM 10\nSD_ID 4\nPPI 500\nPIX_WIDTH 80\nPIX_HEIGHT 80\nPIX_DEPTH 8\nLOSSY 1\n"
              "COLORSPACE GRAY\nCOMPRESSION WSQ\nWSQ_BITRATE 0.750000");
  }
  {  // a comment too long for one segment is refused
    Bytes s;
    const std::string huge(70000, 'x');
    fixture::StderrOf([&] { EXPECT_EQ(wsq_encode_1(s, 0.75f, px, 80, 80, 8, 500, huge), -34); });
    EXPECT_TRUE(s.empty());
  }
}

TEST(WsqComments, ResolutionFromNistcom) {
  const Bytes px = fixture::RidgeImage(80, 80);
  Bytes bare;
  ASSERT_EQ(delete_comments_wsq(bare, encode(px, 80, 80)), 0);
  EXPECT_TRUE(comments_of(bare).empty());
  struct Row {
    const char* comment;
    int ppi;
  };
  // clang-format off
  const Row rows[] = {
    {nullptr,                         -1},  // no comment at all
    {"NIST_COM 2\nPIX_WIDTH 80",      -1},  // NISTCOM without PPI: unknown, not an error
    {"NIST_COM 2\nPPI",               -1},  // PPI without value
    {"NIST_COM 2\nPPI 1000",        1000},
    {"just words",                    -1},
  };
  // clang-format on
  for (const auto& r : rows) {
    Bytes s = bare;
    if (r.comment) {
      Bytes with;
      ASSERT_EQ(add_comment_wsq(with, s, r.comment), 0);
      EXPECT_EQ(with.size(), s.size() + 4 + std::string(r.comment).size());
      s = with;
    }
    wsq_image img;
    ASSERT_EQ(wsq_decode_mem(img, s), 0) << (r.comment ? r.comment : "none");
    EXPECT_EQ(img.ppi, r.ppi) << (r.comment ? r.comment : "none");
  }
}

// ---- Block coder ---------------------------------------------------------------------------

TEST(WsqBlockCoder, SymbolCasesDecodeBack) {
  std::vector<int16_t> block(70000, 0);  // one run of 65535 and one of 4465
  for (int v : {74, -73, 75, -74, 256, -256}) block.push_back(static_cast<int16_t>(v));
  block.insert(block.end(), 101, 0);
  block.push_back(5);
  block.insert(block.end(), 100, 0);
  for (int v : {32767, -32768, 255, -255}) block.push_back(static_cast<int16_t>(v));
  block.push_back(0);

  code_table table{};
  std::array<uint8_t, 16> bits16{};
  std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1> values{};
  const std::span<const int16_t> blocks[] = {block};
  ASSERT_EQ(make_block_huffman_table(table, bits16, values, blocks), 0);
  Bytes data;
  wsq_bit_writer writer(data);
  compress_block(writer, block, table);
  data.push_back(0xFF);
  data.push_back(0xA1);

  wsq_huffman_slot slot;
  slot.defined = 1;
  slot.bits = bits16;
  slot.values = values;
  wsq_decode_tables dt;
  ASSERT_EQ(make_decode_tables(dt, slot), 0);
  ByteReader cur(data);
  wsq_bit_reader br(cur);
  std::vector<std::pair<int, uint32_t>> symbols;  // symbol and its raw bits
  std::vector<int16_t> decoded;
  for (;;) {
    int sym = 0;
    uint16_t marker = 0;
    ASSERT_EQ(br.decode_symbol(sym, marker, dt), 0);
    if (sym < 0) {
      EXPECT_EQ(marker, EOI_WSQ);  // the padding never completes a code
      break;
    }
    uint32_t raw = 0;
    if (sym >= 101 && sym <= 106) {
      ASSERT_EQ(br.nextbits(raw, marker, (sym == 101 || sym == 102 || sym == 105) ? 8 : 16), 0);
    }
    symbols.emplace_back(sym, raw);
    if (sym <= 100) decoded.insert(decoded.end(), sym, 0);
    else if (sym >= 107) decoded.push_back(static_cast<int16_t>(sym - 180));
    else if (sym == 105 || sym == 106) decoded.insert(decoded.end(), raw, 0);
    else decoded.push_back(static_cast<int16_t>((sym == 102 || sym == 104) ? -int32_t(raw) : int32_t(raw)));
  }
  EXPECT_EQ(decoded, block);
  const std::vector<std::pair<int, uint32_t>> expected = {
      {106, 65535}, {106, 4465}, {254, 0}, {107, 0}, {101, 75}, {102, 74}, {103, 256}, {104, 256},
      {105, 101},   {185, 0},    {100, 0}, {103, 32767}, {104, 32768}, {101, 255}, {102, 255}, {1, 0}};
  EXPECT_EQ(symbols, expected);
}

// ---- Decoder errors ------------------------------------------------------------------------

TEST(WsqDecodeErrors, MissingTablesBadFramesAndTruncation) {
  const Bytes good = encode(fixture::RidgeImage(96, 80), 96, 80);
  auto with_frame = [&](int w, int h) {
    Bytes s = good;
    const size_t sof = find_segment(s, SOF_WSQ);
    s[sof + 6] = static_cast<uint8_t>(h >> 8);
    s[sof + 7] = static_cast<uint8_t>(h);
    s[sof + 8] = static_cast<uint8_t>(w >> 8);
    s[sof + 9] = static_cast<uint8_t>(w);
    return s;
  };
  Bytes undefined_table = good;
  {
    const size_t dht = find_segment(undefined_table, DHT_WSQ);
    const size_t sob = dht + 2 + ((undefined_table[dht + 2] << 8) | undefined_table[dht + 3]);
    undefined_table[sob + 4] = 5;  // SOB names slot 5
  }
  Bytes bad_slot = undefined_table;
  bad_slot[find_segment(bad_slot, DHT_WSQ) + 2 + 20 + 4 + 1] = 0;
  struct Row {
    const char* what;
    Bytes stream;
    int rc;
    const char* message;
  };
  const std::vector<Row> rows = {
      {"no DTT", without_segment(good, DTT_WSQ), -95, "Lopass filter coefficients not defined"},
      {"no DQT", without_segment(good, DQT_WSQ), -92, "quantization table parameters not defined!"},
      {"undefined slot", undefined_table, -51, "huffman table {5} undefined."},
      {"zero width", with_frame(0, 80), -23, "too small"},
      {"too small for the subbands", with_frame(16, 16), -23, "too small"},
      {"over the pixel limit", with_frame(65535, 65535), -22, "exceeds the limit"},
      {"more coefficients than pixels", with_frame(64, 64), -51, "Decoded data extends past image buffer."},
      {"truncated", Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2)), -39, "premature End Of Buffer"},
      {"no EOI", Bytes(good.begin(), good.end() - 2), -39, "premature End Of Buffer"},
      {"empty", Bytes{}, -40, "premature End Of Buffer"},
  };
  for (const auto& r : rows) {
    wsq_image img;
    int rc = 0;
    const std::string err = fixture::StderrOf([&] { rc = wsq_decode_mem(img, r.stream); });
    EXPECT_EQ(rc, r.rc) << r.what;
    EXPECT_NE(err.find(r.message), std::string::npos) << r.what << ": " << err;
    EXPECT_TRUE(img.pixels.empty()) << r.what;
  }
  // A stream with tables decoded earlier leaves nothing behind for the next one.
  wsq_image img;
  ASSERT_EQ(wsq_decode_mem(img, good), 0);
  fixture::StderrOf([&] { EXPECT_EQ(wsq_decode_mem(img, without_segment(good, DTT_WSQ)), -95); });
}

// Heap bytes held at the peak of a call, above what was held before it; -1 where the address
// sanitizer's allocation hooks are not there to tell.
namespace {
std::atomic<bool> recording{false};
std::atomic<int64_t> live{0}, peak{0};
#if defined(__SANITIZE_ADDRESS__)
void on_malloc(const volatile void*, size_t size) {
  if (!recording) return;
  const int64_t now = live += static_cast<int64_t>(size);
  int64_t p = peak;
  while (now > p && !peak.compare_exchange_weak(p, now)) {
  }
}
void on_free(const volatile void* ptr) {
  if (recording && ptr) live -= static_cast<int64_t>(__sanitizer_get_allocated_size(ptr));
}
#endif
template <typename F>
int64_t peak_heap_of(F&& f) {
#if defined(__SANITIZE_ADDRESS__)
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
  if (hooked) {
    live = peak = 0;
    recording = true;
    f();
    recording = false;
    return peak;
  }
#endif
  f();
  return -1;
}
}  // namespace

TEST(WsqDecodeErrors, HugeFrameTakesNoMemoryBeforeTheDataCanFillIt) {
  const Bytes good = encode(fixture::RidgeImage(64, 64), 64, 64);
  auto huge = [](Bytes s) {  // 8000 x 8000 pixels: 64 M, just under the pixel limit
    const size_t sof = find_segment(s, SOF_WSQ);
    s[sof + 6] = s[sof + 8] = 8000 >> 8;
    s[sof + 7] = s[sof + 9] = 8000 & 0xFF;
    return s;
  };
  const Bytes tiny = huge(good);
  const size_t sof = find_segment(tiny, SOF_WSQ);
  const size_t dht = find_segment(tiny, DHT_WSQ);
  const size_t after_dht = dht + 2 + ((tiny[dht + 2] << 8) | tiny[dht + 3]);
  struct Row {
    const char* what;
    Bytes stream;
    int rc;
    const char* message;
  };
  const std::vector<Row> rows = {
      {"header alone", Bytes(tiny.begin(), tiny.begin() + static_cast<ptrdiff_t>(sof + 19)), -40,
       "premature End Of Buffer"},
      {"header and tables, no block", Bytes(tiny.begin(), tiny.begin() + static_cast<ptrdiff_t>(after_dht)), -40,
       "premature End Of Buffer"},
      {"a 64 x 64 print's data", tiny, -54, "cannot be coded in the"},
      {"no quantisation table", without_segment(tiny, DQT_WSQ), -92, "quantization table parameters not defined!"},
  };
  for (const auto& r : rows) {
    wsq_image img;
    int rc = 0;
    std::string err;
    const int64_t held = peak_heap_of([&] { err = fixture::StderrOf([&] { rc = wsq_decode_mem(img, r.stream); }); });
    std::printf("%s (%zu bytes): peak heap %lld bytes\n", r.what, r.stream.size(), static_cast<long long>(held));
    EXPECT_EQ(rc, r.rc) << r.what;
    EXPECT_NE(err.find(r.message), std::string::npos) << r.what << ": " << err;
    EXPECT_TRUE(img.pixels.empty()) << r.what;
    // A few times the stream and the decoder's tables, nothing of the frame's 64 M pixels.
    EXPECT_LT(held, 256 * 1024) << r.what;
  }
  // The measure itself: a real decode holds at least the pixels it hands out (its float image
  // may be one kept from an earlier decode).
  wsq_image img;
  const int64_t held = peak_heap_of([&] { ASSERT_EQ(wsq_decode_mem(img, good), 0); });
  if (held >= 0) {
    EXPECT_GE(held, 64 * 64);
  }
}

// ---- Memory kept between images ----------------------------------------------------------------

// A thread (decoding threads live as long as the process) keeps no more than its bounds between
// images, whatever their size; a print that fits leaves its storage for the next one.
TEST(WsqKeptMemory, ThreadKeepsAtMostItsBoundsAndSmallPrintsTheirStorage) {
  const auto kept_after = [](const std::function<void()>& job) {  // on a thread of its own
    wsq_kept_bytes kept;
    std::thread([&] {
      job();
      kept = wsq_kept();
    }).join();
    return kept;
  };
  const auto encode_and_decode = [](int w, int h) {
    wsq_image img;
    ASSERT_EQ(wsq_decode_mem(img, encode(fixture::RidgeImage(w, h), w, h)), 0);
  };
  // A print larger than the bound (its float image alone is 23 MB).
  const wsq_kept_bytes big = kept_after([&] { encode_and_decode(2400, 2400); });
  EXPECT_LE(big.images, WSQ_KEPT_IMAGE_BYTES);
  EXPECT_LE(big.plans, WSQ_KEPT_PLAN_BYTES);
  // A rolled print: the float image and the encoder's coefficients stay.
  EXPECT_GE(kept_after([&] { encode_and_decode(800, 750); }).images, size_t{800 * 750} * sizeof(float) * 3 / 2);
}

// ---- In-memory interface and settings ----------------------------------------------------------

TEST(WsqInterface, DecodeBufferHandsOutPixelsAndComments) {
  const Bytes px = fixture::RidgeImage(96, 80);
  Bytes s;
  ASSERT_EQ(wsq_encode_buffer(px, 96, 80, 0.75, 600, "user words", s), 1);
  Bytes pixels;
  int w = 0, h = 0, ppi = 0;
  std::optional<std::string> comment;
  ASSERT_EQ(wsq_decode_buffer(s, pixels, w, h, ppi, comment), 1);
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 80);
  EXPECT_EQ(ppi, 600);
  EXPECT_EQ(pixels.size(), 96u * 80u);
  EXPECT_EQ(comment, "user words");  // the last COM before the first block
  EXPECT_EQ(get_wsq_software(), WSQ_SOFTWARE_NUMBER);

  Bytes only_nistcom;
  ASSERT_EQ(wsq_encode_buffer(px, 96, 80, 0.75, 500, "", only_nistcom), 1);
  ASSERT_EQ(wsq_decode_buffer(only_nistcom, pixels, w, h, ppi, comment), 1);
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->rfind("NIST_COM ", 0), 0u);

  // Without COM segments the comment of the earlier decode does not carry over.
  Bytes bare;
  ASSERT_EQ(delete_comments_wsq(bare, s), 0);
  ASSERT_EQ(wsq_decode_buffer(bare, pixels, w, h, ppi, comment), 1);
  EXPECT_FALSE(comment);
  EXPECT_EQ(ppi, -1);

  // A failed decode: no pixels, 0 x 0, ppi -1, software 0.
  const Bytes broken(s.begin(), s.begin() + 300);
  fixture::StderrOf([&] { EXPECT_LT(wsq_decode_buffer(broken, pixels, w, h, ppi, comment), 0); });
  EXPECT_TRUE(pixels.empty());
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(ppi, -1);
  EXPECT_EQ(get_wsq_software(), 0);

  // The encoder's failure comes back unchanged and hands nothing over.
  Bytes untouched = {1, 2, 3};
  fixture::StderrOf([&] { EXPECT_EQ(wsq_encode_buffer(px, 8, 8, 0.75, 500, "", untouched), -16); });
  EXPECT_EQ(untouched, (Bytes{1, 2, 3}));
}

TEST(WsqInterface, ReadHeaderAndFrameInfo) {
  const Bytes s = encode(fixture::RidgeImage(96, 80), 96, 80, 0.75f, 500, "hello");
  int w = 0, h = 0, ppi = 0;
  std::optional<std::string> comment = "stale";
  EXPECT_EQ(wsq_read_header(s, w, h, ppi, comment), 0);
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 80);
  EXPECT_EQ(ppi, -1);
  EXPECT_EQ(comment, "hello");
  const Bytes before_sof(s.begin(), s.begin() + static_cast<ptrdiff_t>(find_segment(s, SOF_WSQ)));
  fixture::StderrOf([&] { EXPECT_LT(wsq_read_header(before_sof, w, h, ppi, comment), 0); });

  double r_scale = 0, m_shift = 0;
  ASSERT_EQ(read_wsq_frame_info(s, w, h, r_scale, m_shift), 0);
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 80);
  EXPECT_GT(r_scale, 0.0);
  EXPECT_GT(m_shift, 0.0);
}

TEST(WsqInterface, ProcessWideSettings) {
  CodecState state;
  CodecStateScope scope(state);
  EXPECT_DOUBLE_EQ(get_wsq_bitrate(), 0.75);
  EXPECT_EQ(get_wsq_ppi(), 500);
  EXPECT_EQ(get_wsq_depth(), 8);
  EXPECT_FALSE(get_wsq_comment());
  set_wsq_bitrate(2.25);
  set_wsq_ppi(1000);
  set_wsq_comment("first");
  set_wsq_comment("second");
  EXPECT_DOUBLE_EQ(get_wsq_bitrate(), 2.25);
  EXPECT_EQ(get_wsq_ppi(), 1000);
  EXPECT_EQ(get_wsq_comment(), "second");
  free_wsq_comment();
  EXPECT_FALSE(get_wsq_comment());

  EXPECT_EQ(image_library_ready(), 1);
  set_tiff_compression_kind(1);
  EXPECT_EQ(get_tiff_compression(), 13);
  EXPECT_EQ(get_tiff_compression_kind(), 1);
  set_tiff_compression_kind(2);
  EXPECT_EQ(get_tiff_compression_kind(), 2);
  set_tiff_compression_kind(7);
  EXPECT_EQ(get_tiff_compression(), 0);
  set_tiff_predictor_int(0x12345);
  EXPECT_EQ(get_tiff_predictor(), 0x2345);
  EXPECT_EQ(get_tiff_predictor_value(), 0x2345);
}

TEST(WsqInterface, EncoderRefusesWhatItCannotCode) {
  const Bytes px = fixture::RidgeImage(96, 80);
  Bytes s;
  struct Row {
    int w, h;
    float rate;
    size_t bytes;
    int rc;
  };
  // clang-format off
  const Row rows[] = {
    {0,  80, 0.75f, px.size(), -15},
    {96, 80, 0.75f, 100,       -15},  // fewer pixels than the size says
    {96, 80, 0.0f,  px.size(), -14},
    {96, 80, NAN,   px.size(), -14},
    {12, 12, 0.75f, px.size(), -16},  // too small for the subbands
  };
  // clang-format on
  for (const auto& r : rows) {
    int rc = 0;
    fixture::StderrOf([&] { rc = wsq_encode_1(s, r.rate, std::span(px).first(r.bytes), r.w, r.h, 8, 500, ""); });
    EXPECT_EQ(rc, r.rc) << r.w << "x" << r.h;
  }
}

// ---- Public sample transactions ---------------------------------------------------------------

TEST(WsqSamples, TenPrintCardImagesDecodeToTheirRecordSizes) {
  const std::filesystem::path file = std::filesystem::path(PELLOMAR_SAMPLES_DIR) / "type-4-tpcard.an2";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "sample folder absent";
  std::ifstream in(file, std::ios::binary);
  const Bytes d((std::istreambuf_iterator<char>(in)), {});
  int found = 0;
  for (size_t i = 18; i + 4 <= d.size(); ++i) {
    if (!(d[i] == 0xFF && d[i + 1] == 0xA0 && d[i + 2] == 0xFF && d[i + 3] >= 0xA4 && d[i + 3] <= 0xA8)) continue;
    // Type-4 binary header in front: HLL and VLL at bytes 13..16, compression (1 = WSQ) last.
    const uint8_t* hdr = d.data() + i - 18;
    const int hll = (hdr[13] << 8) | hdr[14];
    const int vll = (hdr[15] << 8) | hdr[16];
    EXPECT_EQ(hdr[17], 1);
    wsq_image img;
    ASSERT_EQ(wsq_decode_mem(img, std::span(d).subspan(i)), 0) << "at " << i;
    EXPECT_EQ(img.width, hll);
    EXPECT_EQ(img.height, vll);
    EXPECT_TRUE(img.ppi == 500 || img.ppi == 255) << img.ppi;
    EXPECT_EQ(img.pixels.size(), static_cast<size_t>(hll) * vll);
    // A real fingerprint uses the grey range, not one value.
    const auto [lo, hi] = std::minmax_element(img.pixels.begin(), img.pixels.end());
    EXPECT_GT(*hi - *lo, 100);
    ++found;
  }
  EXPECT_EQ(found, 14);
}

TEST(WsqSamples, EveryWsqStreamOfTheSamplesDecodes) {
  const std::filesystem::path dir(PELLOMAR_SAMPLES_DIR);
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "sample folder absent";
  int decoded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".an2") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes d((std::istreambuf_iterator<char>(in)), {});
    for (size_t i = 0; i + 4 <= d.size(); ++i) {
      if (!(d[i] == 0xFF && d[i + 1] == 0xA0 && d[i + 2] == 0xFF && d[i + 3] >= 0xA4 && d[i + 3] <= 0xA8)) continue;
      int w = 0, h = 0, ppi = 0;
      std::optional<std::string> comment;
      ASSERT_EQ(wsq_read_header(std::span(d).subspan(i), w, h, ppi, comment), 0) << entry.path() << " at " << i;
      wsq_image img;
      ASSERT_EQ(wsq_decode_mem(img, std::span(d).subspan(i)), 0) << entry.path() << " at " << i;
      EXPECT_EQ(img.width, w);
      EXPECT_EQ(img.height, h);
      ++decoded;
    }
  }
  EXPECT_GT(decoded, 14);
}
