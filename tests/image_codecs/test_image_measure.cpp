// Header probes: sizes of streams written by libjpeg, libpng, OpenJPEG and
// our WSQ encoder, stated resolutions, and every cut-off prefix of them
// (each copied into a buffer of its own size, so a read past it is caught).
#include "image_codecs/image_measure.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image_codecs/codec_api.h"
#include "image_codecs/jpeg2000.h"
#include "image_codecs/raster_platform_formats.h"
#include "support/synthetic_images.h"

namespace codec {
namespace {

using Probe = std::function<std::optional<ImageMeasure>(std::span<const uint8_t>)>;

// Width and height differ, so a probe that swapped them would fail. Neither is a multiple of 8, so
// a JPEG size rounded up to whole 8 x 8 blocks would fail too.
constexpr int kW = 37, kH = 23;

std::vector<uint8_t> Grey() { return fixture::RidgeImage(kW, kH); }

// Interleaved R, G, B per pixel, the order the JPEG and PNG encoders are given here. Jp2 below
// needs whole planes instead.
std::vector<uint8_t> Colour() {
  std::vector<uint8_t> rgb;
  for (uint8_t v : Grey()) rgb.insert(rgb.end(), {v, static_cast<uint8_t>(255 - v), 40});
  return rgb;
}
std::vector<uint8_t> JpegOf(const std::vector<uint8_t>& pixels, int components) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(encode_jpeg_memory(pixels.data(), kW, kH, components, 90, out));
  return out;
}
std::vector<uint8_t> PngOf(const std::vector<uint8_t>& pixels, int components) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(encode_png_memory(pixels.data(), kW, kH, components, out));
  return out;
}
std::vector<uint8_t> Jpeg() { return JpegOf(Grey(), 1); }
std::vector<uint8_t> Png() { return PngOf(Grey(), 1); }
std::vector<uint8_t> ColourJpeg() { return JpegOf(Colour(), 3); }
std::vector<uint8_t> ColourPng() { return PngOf(Colour(), 3); }
// The JPEG 2000 encoder takes three planes one after another, so the grey image is appended three
// times. That is why its cases expect 24 bits and 3 components for a grey picture.
std::vector<uint8_t> Jp2(std::string_view format) {
  const std::vector<uint8_t> grey = Grey();
  std::vector<uint8_t> planar;
  for (int i = 0; i < 3; ++i) planar.insert(planar.end(), grey.begin(), grey.end());
  std::vector<uint8_t> out;
  EXPECT_EQ(jp2_encode_buffer(planar, kW, kH, out, format), 0);
  return out;
}
// Has its own size, 256 x 200, so its case can't use kW and kH. Success is 1 here, while
// jp2_encode_buffer returns 0.
std::vector<uint8_t> Wsq() {
  const std::vector<uint8_t> grey = fixture::RidgeImage(256, 200);
  std::vector<uint8_t> out;
  EXPECT_EQ(wsq_encode_buffer(grey, 256, 200, 2.0, 500, "", out), 1);
  return out;
}

// `make` is a plain function pointer, so the table can hold functions and lambdas without
// captures, and a stream is built when a test asks for it.
struct Case {
  const char* name;
  std::vector<uint8_t> (*make)();
  Probe probe;
  int width, height;
  int bits_per_pixel, components;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"jpeg", Jpeg, measure_jpeg, kW, kH, 8, 1},
      {"colour jpeg", ColourJpeg, measure_jpeg, kW, kH, 24, 3},
      {"png", Png, measure_png, kW, kH, 8, 1},
      {"colour png", ColourPng, measure_png, kW, kH, 24, 3},
      {"jp2", [] { return Jp2("jp2"); }, measure_jpeg2000, kW, kH, 24, 3},
      {"jpc", [] { return Jp2("jpc"); }, measure_jpeg2000, kW, kH, 24, 3},
      {"wsq", Wsq, measure_wsq, 256, 200, 8, 1},
  };
  return cases;
}

TEST(ImageMeasure, SizesOfStreamsFromTheLibraries) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The temporary stream lives until the end of this statement, so the span handed to the probe
    // stays valid during the call.
    const auto m = c.probe(c.make());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->width, c.width);
    EXPECT_EQ(m->height, c.height);
    EXPECT_EQ(m->bits_per_pixel, c.bits_per_pixel);
    EXPECT_EQ(m->components, c.components);
  }
}

TEST(ImageMeasure, EveryCutOffPrefixIsRefusedOrMeasuredRight) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> whole = c.make();
    // The cap bounds the work, since prefix n costs a copy of n bytes. A format that needs more
    // than 1500 bytes of header would fail the check after the loop.
    const size_t limit = std::min<size_t>(whole.size(), 1500);
    // Starting at the full size makes a probe that refuses each prefix fail the last check instead
    // of passing unnoticed.
    size_t first_measured = whole.size();
    for (size_t n = 0; n < limit; ++n) {
      const std::vector<uint8_t> prefix(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
      std::optional<ImageMeasure> m;
      (void)fixture::StderrOf([&] { m = c.probe(prefix); });
      if (m) {
        first_measured = std::min(first_measured, n);
        EXPECT_EQ(m->width, c.width) << n;
        EXPECT_EQ(m->height, c.height) << n;
      }
    }
    // The headers alone are enough: no pixel data is read.
    EXPECT_LT(first_measured, whole.size() / 2);
  }
}

TEST(ImageMeasure, ProbesRefuseOtherFormats) {
  const std::vector<uint8_t> png = Png(), jpeg = Jpeg(), jp2 = Jp2("jp2");
  const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_FALSE(measure_jpeg(png));
  EXPECT_FALSE(measure_png(jpeg));
  EXPECT_FALSE(measure_jpeg2000(jpeg));
  EXPECT_FALSE(measure_jpeg(jp2));
  (void)fixture::StderrOf([&] { EXPECT_FALSE(measure_wsq(text)); });
  EXPECT_FALSE(measure_jpeg({}));
}

TEST(ImageMeasure, StatedResolutions) {
  // libjpeg writes a JFIF segment right after SOI: units at 13, X density at 14.
  std::vector<uint8_t> jpeg = Jpeg();
  // Guards the fixed offsets used below: SOI, the APP0 marker and the segment length take 2 bytes
  // each, so the identifier starts at 6.
  ASSERT_EQ(std::string(jpeg.begin() + 6, jpeg.begin() + 10), "JFIF");
  EXPECT_EQ(measure_jpeg(jpeg)->ppi, -1);  // aspect ratio only
  // 0x01F4 is 500, high byte first.
  jpeg[13] = 1, jpeg[14] = 0x01, jpeg[15] = 0xF4;  // 500 per inch
  EXPECT_EQ(measure_jpeg(jpeg)->ppi, 500);
  // 197 x 2.54 = 500.38, so the result has to be rounded to the nearest whole number.
  jpeg[13] = 2, jpeg[14] = 0, jpeg[15] = 197;  // 197 per centimetre
  EXPECT_EQ(measure_jpeg(jpeg)->ppi, 500);

  // A pHYs chunk of 19685 per metre placed after IHDR (8 + 25 bytes).
  std::vector<uint8_t> png = Png();
  EXPECT_EQ(measure_png(png)->ppi, -1);
  // Length 9, type, X and Y density, unit 1 for metres, then four bytes in the CRC field. 0x4CE5
  // is 19685, and 19685 x 0.0254 is 499.999, which must come out as 500 and not be cut to 499.
  const std::vector<uint8_t> phys = {0, 0, 0, 9, 'p', 'H', 'Y', 's', 0, 0, 0x4C, 0xE5, 0, 0, 0x4C, 0xE5, 1, 0, 0, 0, 0};
  png.insert(png.begin() + 33, phys.begin(), phys.end());
  EXPECT_EQ(measure_png(png)->ppi, 500);

  std::vector<uint8_t> wsq;
  ASSERT_EQ(wsq_encode_buffer(fixture::RidgeImage(64, 48), 64, 48, 0.75, 500, "", wsq), 1);
  EXPECT_EQ(measure_wsq(wsq)->ppi, 500);  // the encoder's NISTCOM comment names it
}

TEST(ImageMeasure, DamagedHeadersAreRefused) {
  std::vector<uint8_t> png = Png();
  // The IHDR width follows the 8-byte signature, the chunk length and the chunk type, so it sits
  // at 16 to 19.
  png[16] = png[17] = png[18] = png[19] = 0;  // width 0
  EXPECT_FALSE(measure_png(png));
  std::vector<uint8_t> jpc = Jp2("jpc");
  // In a bare code stream SOC, SIZ, Lsiz and Rsiz take 2 bytes each, which puts Xsiz at 8.
  jpc[8] = jpc[9] = jpc[10] = jpc[11] = 0xFF;  // Xsiz huge, beyond int
  EXPECT_FALSE(measure_jpeg2000(jpc));
  std::vector<uint8_t> jp2 = Jp2("jp2");
  // The signature box takes 12 bytes, so the next box's length is at 12 to 15. Setting byte 13
  // raises it to more than 16 million.
  jp2[13] = 0xFF;  // second box's length runs past the end
  EXPECT_FALSE(measure_jpeg2000(jp2));
}

}  // namespace
}  // namespace codec
