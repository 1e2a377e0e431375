// Damaged WSQ streams: seeded truncations and byte changes of valid streams never crash the
// decoder or make it read outside the data (run under the sanitizers).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "image_codecs/codec_diagnostics.h"
#include "image_codecs/codec_state.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/wsq.h"

using namespace codec;

namespace {
using Bytes = std::vector<uint8_t>;

Bytes ridge_stream(int w, int h, float rate, std::string_view comment) {
  Bytes px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y) * w + x] =
          static_cast<uint8_t>(128 + 100 * std::sin(std::hypot(x - w / 2.0, y - h / 2.0) * 0.7));
  Bytes s;
  EXPECT_EQ(wsq_encode_1(s, rate, px, w, h, 8, 500, comment), 0);
  return s;
}

// Every entry point that reads a stream, each on its own exact-size copy.
void decode_all_ways(const Bytes& stream) {
  const Bytes copy = stream;  // exact size: any read past the end is caught
  Bytes pixels;
  int w = 0, h = 0, ppi = 0;
  std::optional<std::string> comment;
  if (wsq_decode_buffer(copy, pixels, w, h, ppi, comment) == 1) {  // runs wsq_decode_mem
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h);
  }
  static_cast<void>(wsq_read_header(copy, w, h, ppi, comment));
  std::optional<FeatureList> list;
  static_cast<void>(find_nistcom_wsq(list, copy));
  Bytes out;
  static_cast<void>(delete_comments_wsq(out, copy));
  double r = 0, m = 0;
  static_cast<void>(read_wsq_frame_info(copy, w, h, r, m));
}
}  // namespace

TEST(WsqMutations, TruncationsAndByteChangesAreRefusedSafely) {
  // Keep mutated frame sizes cheap: a changed width or height must not allocate much.
  CodecState state;
  state.limits.max_pixels = 256 * 256;
  CodecStateScope scope(state);

  const std::vector<Bytes> seeds = {ridge_stream(72, 64, 0.75f, "plain words"),
                                    ridge_stream(97, 66, 2.25f, "NIST_COM 2\nSD_ID 4")};
  std::mt19937 rng(20240611);
  DiagnosticSinkScope quiet(nullptr);  // thousands of diagnostics are expected
  int cases = 0;
  for (const Bytes& seed : seeds) {
    // Truncations: every length of the header part, a spread over the data part.
    for (size_t n = 0; n < seed.size(); n += (n < 1200 ? 1 : 7)) {
      decode_all_ways(Bytes(seed.begin(), seed.begin() + static_cast<ptrdiff_t>(n)));
      ++cases;
    }
    // One to three changed bytes: random values, 0xFF (new markers) and bit flips.
    for (int i = 0; i < 1500; ++i) {
      Bytes s = seed;
      const int changes = 1 + static_cast<int>(rng() % 3);
      for (int c = 0; c < changes; ++c) {
        const size_t at = rng() % s.size();
        switch (rng() % 3) {
          case 0: s[at] = static_cast<uint8_t>(rng()); break;
          case 1: s[at] = 0xFF; break;
          default: s[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
        }
      }
      decode_all_ways(s);
      ++cases;
    }
  }
  EXPECT_GT(cases, 3000);
}
