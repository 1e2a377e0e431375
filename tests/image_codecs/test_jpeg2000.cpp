// JPEG 2000 bridge: rate formula, lossless and lossy round trips, the kinds
// of image it refuses (made directly with OpenJPEG), damaged streams.
#include "image_codecs/jpeg2000.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>
#include <openjpeg.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace codec {
namespace {

// Returns the red, green and blue planes one after another, w * h bytes each. The max(1, ...)
// divisors keep images one pixel wide or high from dividing by zero, and the third plane stays
// between 28 and 228, so no value wraps.
std::vector<uint8_t> gradient_rgb(int w, int h) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x, n = static_cast<size_t>(w) * h;
      p[i] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
      p[n + i] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
      p[2 * n + i] = static_cast<uint8_t>(128 + 100 * std::sin(x * 0.1) * std::cos(y * 0.13));
    }
  }
  return p;
}

// Takes the mean squared error over the samples of all planes against a peak of 255. Equal inputs
// return 99, as the formula would divide by zero. The loop runs over a's size, so b must be at
// least as long; the caller asserts that first.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double se = 0;
  for (size_t i = 0; i < a.size(); ++i) se += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  if (se == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 / (se / a.size()));
}

// Matches OpenJPEG's message callback type, so the library's info and warning texts are dropped.
void quiet(const char*, void*) {}

// A stream written by OpenJPEG itself, for kinds our encoder never makes.
struct Component {
  // w and h count the component's own samples, and dx and dy are its spacing on the image grid: an
  // 8 x 8 component with spacing 2 covers 16 x 16 pixels.
  int w, h, dx, dy, prec, sgnd;
};

// Fills an image with a known pattern, lets OpenJPEG write it to a temporary file and returns the
// file's bytes. `kind` chooses between a JP2 file with boxes and a bare code stream.
std::vector<uint8_t> openjpeg_stream(const std::vector<Component>& comps, OPJ_COLOR_SPACE space,
                                     OPJ_CODEC_FORMAT kind, int image_w, int image_h) {
  std::vector<opj_image_cmptparm_t> parts(comps.size());
  for (size_t c = 0; c < comps.size(); ++c) {
    // Clears the fields that are not set below, such as the component's origin.
    std::memset(&parts[c], 0, sizeof parts[c]);
    parts[c].w = comps[c].w;
    parts[c].h = comps[c].h;
    parts[c].dx = comps[c].dx;
    parts[c].dy = comps[c].dy;
    parts[c].prec = comps[c].prec;
    parts[c].sgnd = comps[c].sgnd;
  }
  opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(comps.size()), parts.data(), space);
  // opj_image_create takes sizes per component only; the extent of the whole image has to be set
  // by hand before encoding.
  image->x1 = image_w;
  image->y1 = image_h;
  for (size_t c = 0; c < comps.size(); ++c) {
    for (int i = 0; i < comps[c].w * comps[c].h; ++i) {
      const int top = (1 << comps[c].prec) - 1;
      // Tests work out expected samples from this formula, so a change here must be made there
      // too. With 8 bits, sample 7 of component 0 is 259 % 256 = 3.
      int v = (i * 37 + static_cast<int>(c) * 11) % (top + 1);
      // Moves the range to be centred on zero: 0 to 255 becomes -128 to 127 for 8 bits.
      if (comps[c].sgnd) v -= (top + 1) / 2;
      image->comps[c].data[i] = v;
    }
  }
  opj_cparameters_t p;
  opj_set_default_encoder_parameters(&p);
  p.tcp_numlayers = 1;
  p.cp_disto_alloc = 1;
  // Rate 0 in a single layer means lossless, which is what lets the tests compare decoded samples
  // exactly.
  p.tcp_rates[0] = 0;
  p.numresolution = 3;
  // One file per process and call: ctest runs the tests of this program side by side.
  static int serial = 0;
  const std::string path = ::testing::TempDir() + "jp2_fixture_" + std::to_string(::getpid()) + "_" +
                           std::to_string(++serial) + ".bin";
  opj_codec_t* codec = opj_create_compress(kind);
  opj_set_info_handler(codec, quiet, nullptr);
  opj_set_warning_handler(codec, quiet, nullptr);
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
  // The chain stops at the first step that fails. The result is checked only after the three
  // handles are released, so a failure leaks none of them.
  const bool ok = opj_setup_encoder(codec, &p, image) && opj_start_compress(codec, image, stream) &&
                  opj_encode(codec, stream) && opj_end_compress(codec, stream);
  // Destroying the stream closes the file, so this must come before the file is read back.
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  EXPECT_TRUE(ok);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return bytes;
}

TEST(Jp2Rate, OptionTexts) {
  EXPECT_EQ(jp2_encode_options(50, 50), "rate=1");
  // 4/9 + 834/22950 = 0.480784, where 22950 is 9 x 51 x 50. The 500 x 500 value fits the same
  // pattern: 4/9 + 834/2250000 = 0.444815. A 50 x 50 image gets rate 1 instead, so one more column
  // is enough to switch to the formula.
  EXPECT_EQ(jp2_encode_options(51, 50), "rate=0.480784");
  EXPECT_EQ(jp2_encode_options(500, 500), "rate=0.444815");
  EXPECT_DOUBLE_EQ(jp2_encode_rate(51, 50), 4.0 / 9.0 + 834.0 / 22950.0);
}

TEST(Jp2RoundTrip, LosslessGreyAndRgbInBothFormats) {
  for (const char* format : {"jp2", "jpc"}) {
    for (bool grey : {false, true}) {
      // 50 x 37 is smaller than the 50 x 50 image that gets rate 1 above, so exact equality can be
      // expected. A larger size could turn this into a lossy test.
      const int w = 50, h = 37;
      std::vector<uint8_t> planes = gradient_rgb(w, h);
      if (grey) {
        // Copies the first plane over the other two: a grey picture in the three-plane layout,
        // which must come back as three equal planes.
        std::copy(planes.begin(), planes.begin() + w * h, planes.begin() + w * h);
        std::copy(planes.begin(), planes.begin() + w * h, planes.begin() + 2 * w * h);
      }
      std::vector<uint8_t> code, back;
      ASSERT_EQ(jp2_encode_buffer(planes, w, h, code, format), 0) << format;
      int bw = 0, bh = 0;
      ASSERT_EQ(jp2_decode_buffer(code, back, bw, bh, format), 0) << format;
      EXPECT_EQ(bw, w);
      EXPECT_EQ(bh, h);
      EXPECT_EQ(back, planes) << format << (grey ? " grey" : " rgb");
    }
  }
}

TEST(Jp2RoundTrip, LossyAboveThePsnrFloor) {
  const int w = 160, h = 120;
  const std::vector<uint8_t> planes = gradient_rgb(w, h);
  std::vector<uint8_t> code, back;
  ASSERT_EQ(jp2_encode_buffer(planes, w, h, code, "jp2"), 0);
  // The formula gives a rate of about 0.449 for 160 x 120, so 0.6 of the raw size leaves room to
  // spare.
  EXPECT_LT(code.size(), planes.size() * 0.6);
  int bw = 0, bh = 0;
  ASSERT_EQ(jp2_decode_buffer(code, back, bw, bh, "jp2"), 0);
  // Stops the test on a size mismatch, because psnr indexes both buffers up to the size of the
  // first.
  ASSERT_EQ(back.size(), planes.size());
  // 35 dB is a mean squared error of about 20.6, or roughly 4.5 grey levels.
  EXPECT_GT(psnr(planes, back), 35.0);
}

TEST(Jp2Decode, GreyAndDeepImages) {
  const std::vector<uint8_t> grey = openjpeg_stream({{20, 10, 1, 1, 8, 0}}, OPJ_CLRSPC_GRAY, OPJ_CODEC_JP2, 20, 10);
  std::vector<uint8_t> planes;
  int w = 0, h = 0;
  ASSERT_EQ(jp2_decode_buffer(grey, planes, w, h, "jp2"), 0);
  // 20 x 10 = 200 samples, repeated into three planes: a grey stream is returned in the same
  // layout as a colour one.
  ASSERT_EQ(planes.size(), 600u);
  EXPECT_EQ(planes[7], 7 * 37 % 256);
  EXPECT_TRUE(std::equal(planes.begin(), planes.begin() + 200, planes.begin() + 200));
  EXPECT_TRUE(std::equal(planes.begin(), planes.begin() + 200, planes.begin() + 400));
  // 12-bit samples are shifted down by 4.
  const std::vector<uint8_t> deep = openjpeg_stream({{20, 10, 1, 1, 12, 0}}, OPJ_CLRSPC_GRAY, OPJ_CODEC_J2K, 20, 10);
  ASSERT_EQ(jp2_decode_buffer(deep, planes, w, h, "jpc"), 0);
  // 3700 is below 4096, so the stored sample is 3700, and 3700 >> 4 = 231.
  EXPECT_EQ(planes[100], (100 * 37 % 4096) >> 4);
  // A bare code stream handed over as "jp2".
  ASSERT_EQ(jp2_decode_buffer(deep, planes, w, h, "jp2"), 0);
  EXPECT_EQ(w, 20);
}

TEST(Jp2Decode, RefusalsLeaveTheOutputsAlone) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    const char* format;
  };
  const Case cases[] = {
      {"YCbCr", openjpeg_stream({{16, 16, 1, 1, 8, 0}, {16, 16, 1, 1, 8, 0}, {16, 16, 1, 1, 8, 0}}, OPJ_CLRSPC_SYCC, OPJ_CODEC_JP2, 16, 16), "jp2"},
      {"subsampled", openjpeg_stream({{16, 16, 1, 1, 8, 0}, {8, 8, 2, 2, 8, 0}, {8, 8, 2, 2, 8, 0}}, OPJ_CLRSPC_UNSPECIFIED, OPJ_CODEC_J2K, 16, 16), "jpc"},
      {"signed", openjpeg_stream({{16, 16, 1, 1, 8, 1}}, OPJ_CLRSPC_GRAY, OPJ_CODEC_JP2, 16, 16), "jp2"},
      {"unknown format", openjpeg_stream({{16, 16, 1, 1, 8, 0}}, OPJ_CLRSPC_GRAY, OPJ_CODEC_JP2, 16, 16), "png"},
      {"empty", {}, "jp2"},
      {"not JPEG 2000", std::vector<uint8_t>(100, 0x42), "jp2"},
  };
  // A first decode that succeeds, then refusals through the same variables.
  std::vector<uint8_t> code, planes;
  // Fills planes, w and h with known values, so that the loop below can tell an untouched output
  // from one that was cleared or partly written.
  ASSERT_EQ(jp2_encode_buffer(gradient_rgb(9, 7), 9, 7, code, "jpc"), 0);
  int w = 0, h = 0;
  ASSERT_EQ(jp2_decode_buffer(code, planes, w, h, "jpc"), 0);
  const std::vector<uint8_t> first = planes;
  for (const Case& c : cases) {
    EXPECT_EQ(jp2_decode_buffer(c.stream, planes, w, h, c.format), -1) << c.what;
    EXPECT_EQ(planes, first) << c.what;
    EXPECT_EQ(w, 9) << c.what;
    EXPECT_EQ(h, 7) << c.what;
  }
}

TEST(Jp2Encode, Failures) {
  std::vector<uint8_t> out = {1, 2, 3};
  // An unknown format has its own code, -2, and the old contents of `out` are cleared.
  EXPECT_EQ(jp2_encode_buffer(gradient_rgb(8, 8), 8, 8, out, "tif"), -2);
  EXPECT_TRUE(out.empty());
  // 10 bytes are far fewer than the 8 x 8 x 3 = 192 the size calls for.
  EXPECT_EQ(jp2_encode_buffer(std::vector<uint8_t>(10), 8, 8, out, "jp2"), -1);
  EXPECT_EQ(jp2_encode_buffer(gradient_rgb(8, 8), 0, 8, out, "jp2"), -1);
}

TEST(Jp2Fuzz, TruncatedAndFlippedStreams) {
  std::mt19937 rng(99);
  for (const char* format : {"jp2", "jpc"}) {
    std::vector<uint8_t> code;
    ASSERT_EQ(jp2_encode_buffer(gradient_rgb(16, 12), 16, 12, code, format), 0);
    for (int i = 0; i < 250; ++i) {
      std::vector<uint8_t> bad = code;
      if (i % 2) {
        // The remainder is below the full size, so at least one byte is cut off and the result may
        // be empty.
        bad.resize(rng() % bad.size());
      } else {
        // The bound is drawn again on each pass. The first pass always runs, and a fourth never
        // does, so one to three bits are flipped.
        for (int f = 0; f < 1 + static_cast<int>(rng() % 3); ++f) bad[rng() % bad.size()] ^= static_cast<uint8_t>(1 << (rng() % 8));
      }
      std::vector<uint8_t> planes;
      int w = -5, h = -5;
      const int result = jp2_decode_buffer(bad, planes, w, h, format);
      // A damaged stream may still decode, even to another size, so only the agreement between the
      // reported size and the buffer is checked.
      if (result == 0) {
        EXPECT_EQ(planes.size(), static_cast<size_t>(w) * h * 3);
      } else {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(w, -5);
        EXPECT_TRUE(planes.empty());
      }
    }
  }
}

// The image size is taken from the SIZ segment before OpenJPEG reads the
// header: a stream declaring 1476395016 x 8 pixels used to keep it busy for
// minutes. Files whose SIZ cannot be found are refused as well.
TEST(Jp2Decode, DeclaredSizeBeyondTheLimitsIsRefusedFirst) {
  // Writes a 32-bit value high byte first, as JPEG 2000 headers store it: 1048593 becomes 00 10 00
  // 11.
  const auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
  };
  for (const char* format : {"jpc", "jp2"}) {
    std::vector<uint8_t> code;
    ASSERT_EQ(jp2_encode_buffer(gradient_rgb(9, 7), 9, 7, code, format), 0);
    // SOC, SIZ, Lsiz, Rsiz, then Xsiz and Ysiz.
    const std::vector<uint8_t> soc_siz = {0xFF, 0x4F, 0xFF, 0x51};
    // Searched for rather than assumed, since a JP2 file has boxes before its code stream and a
    // bare stream does not.
    const auto at = std::search(code.begin(), code.end(), soc_siz.begin(), soc_siz.end());
    ASSERT_NE(at, code.end()) << format;
    const size_t siz = static_cast<size_t>(at - code.begin());
    struct Case { uint32_t width, height; };
    // Too wide, too high, an area of 4.9 billion pixels that no longer fits in 32 bits, and a
    // height of zero.
    for (const Case c : {Case{1476395016u, 8u}, Case{8u, 1476395016u}, Case{70000u, 70000u}, Case{9u, 0u}}) {
      std::vector<uint8_t> huge = code;
      put32(huge, siz + 8, c.width);
      put32(huge, siz + 12, c.height);
      std::vector<uint8_t> planes;
      int w = -5, h = -5;
      EXPECT_EQ(jp2_decode_buffer(huge, planes, w, h, format), -1) << format << " " << c.width << " x " << c.height;
      EXPECT_EQ(w, -5);
      EXPECT_TRUE(planes.empty());
    }
    // Tiles of 1 x 1 pixel over a wide image: tens of thousands of tiles,
    // which OpenJPEG spent most of a minute setting up.
    std::vector<uint8_t> tiled = code;
    put32(tiled, siz + 8, 1048593);
    put32(tiled, siz + 12, 9);
    // Offsets 24 and 28 hold the tile width and height. These values give tiles of 17 x 9 pixels,
    // about 61,700 across the image, although its area is only about 9.4 million pixels.
    put32(tiled, siz + 24, 17);
    put32(tiled, siz + 28, 9);
    std::vector<uint8_t> tiled_planes;
    int tw = -5, th = -5;
    EXPECT_EQ(jp2_decode_buffer(tiled, tiled_planes, tw, th, format), -1) << format;
    // A coding style of 65361 quality layers (seconds inside OpenJPEG for a
    // 9 x 7 image).
    const std::vector<uint8_t> cod_marker = {0xFF, 0x52};
    // Starts at the code stream, so box bytes before it can't be taken for the marker.
    const auto cod = std::search(code.begin() + static_cast<long>(siz), code.end(), cod_marker.begin(), cod_marker.end());
    ASSERT_NE(cod, code.end()) << format;
    std::vector<uint8_t> layered = code;
    // The COD marker, its length, the style byte and the progression order take 2 + 2 + 1 + 1
    // bytes, so the layer count is at 6. 0xFF51 is 65361.
    const size_t layers_at = static_cast<size_t>(cod - code.begin()) + 6;
    layered[layers_at] = 0xFF;
    layered[layers_at + 1] = 0x51;
    std::vector<uint8_t> layered_planes;
    EXPECT_EQ(jp2_decode_buffer(layered, layered_planes, tw, th, format), -1) << format;
    if (std::string_view(format) == "jp2") {
      // A JP2 file whose code stream box is missing.
      std::vector<uint8_t> no_stream(code.begin(), code.begin() + static_cast<long>(siz) - 8);
      std::vector<uint8_t> planes;
      int w = -5, h = -5;
      // The cut ends 8 bytes before SOC, which also removes the length and type of the box that
      // holds the code stream.
      EXPECT_EQ(jp2_decode_buffer(no_stream, planes, w, h, format), -1);
    }
    // The unedited stream must still decode, which shows that the refusals above come from the
    // edited fields.
    std::vector<uint8_t> planes;
    int w = 0, h = 0;
    ASSERT_EQ(jp2_decode_buffer(code, planes, w, h, format), 0) << format;
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 7);
  }
}

}  // namespace
}  // namespace codec
