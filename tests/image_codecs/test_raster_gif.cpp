// GIF reader: palettes and depths, transparency, placement, interlacing.
// Fixtures are written with giflib's own line encoder.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <functional>

#include "image_codecs/raster_files.h"

namespace codec {
namespace {

// Output callback for giflib. UserData is the pointer given to EGifOpen, here the vector that
// collects the file. giflib takes a count other than the one asked for as a write failure, so the
// full length is returned.
int write_memory(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// Position and size are in screen pixels. The pixel function gets image coordinates, with y = 0 at
// the top, and returns a palette index. It must be set before make_gif runs, since calling an
// empty std::function throws.
struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlace = false;
  std::function<uint8_t(int x, int y)> pixel;
};

// A GIF of one or more frames; the control block, when given, precedes the
// first frame. Interlaced frames are handed to the encoder in pass order.
std::vector<uint8_t> make_gif(int screen_w, int screen_h, int colours, int background, std::vector<Frame> frames,
                              std::vector<uint8_t> control = {}) {
  std::vector<uint8_t> out;
  int error = 0;
  // The encoder keeps the address of out, so the vector must stay in place until EGifCloseFile has
  // written the last bytes.
  GifFileType* gif = EGifOpen(&out, write_memory, &error);
  EXPECT_NE(gif, nullptr);
  std::vector<GifColorType> map(static_cast<size_t>(colours));
  // Red, green and blue differ within an entry, so swapped channels show up: entry 1 is (1, 254,
  // 0). giflib makes maps only for powers of two, so colours must be one.
  for (int i = 0; i < colours; ++i) map[i] = {GifByteType(i), GifByteType(255 - i), GifByteType(i / 2)};
  ColorMapObject* cmap = GifMakeMapObject(colours, map.data());
  // This selects the 89a signature, which graphics control blocks belong to. It must come before
  // the screen descriptor, because that call writes the signature.
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, screen_w, screen_h, 8, background, cmap), GIF_OK);
  if (!control.empty()) {
    // The bytes go out with whatever length the caller gave, so a block that is too short can be
    // written on purpose.
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(control.size()), control.data()), GIF_OK);
  }
  for (const Frame& f : frames) {
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, nullptr), GIF_OK);
    std::vector<int> order;
    if (f.interlace) {
      // Start and distance of the four interlace passes. For 13 rows the order is 0 8, 4 12, 2 6
      // 10, then 1 3 5 7 9 11.
      const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int y = start[p]; y < f.height; y += step[p]) order.push_back(y);
    } else {
      for (int y = 0; y < f.height; ++y) order.push_back(y);
    }
    std::vector<GifPixelType> line(size_t(f.width));
    for (int y : order) {
      for (int x = 0; x < f.width; ++x) line[x] = f.pixel(x, y);
      EXPECT_EQ(EGifPutLine(gif, line.data(), f.width), GIF_OK);
    }
  }
  // Closing writes the trailer and frees gif. The encoder made its own copy of the colour map, so
  // cmap is still ours to free.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(cmap);
  return out;
}

Frame full(int w, int h, std::function<uint8_t(int, int)> pixel) {
  Frame f;
  f.width = w, f.height = h, f.pixel = std::move(pixel);
  return f;
}

TEST(RasterGif, DepthFollowsPaletteSize) {
  struct Case { int colours; uint8_t bits; };
  for (Case c : {Case{2, 1}, Case{16, 4}, Case{256, 8}}) {
    const auto bytes = make_gif(9, 2, c.colours, 0, {full(9, 2, [&](int x, int) { return uint8_t(x % c.colours); })});
    ImageRecord r;
    ASSERT_EQ(read_gif_memory(bytes, &r), 0) << c.colours;
    EXPECT_EQ(r.bits_per_pixel, c.bits);
    EXPECT_EQ(r.palette_size, c.colours);
    ImageRecord rgb;
    // The conversion gives three bytes a pixel in the order blue, green, red. Row 1 is the top
    // line of this two-line image, because row 0 is the bottom one.
    ASSERT_EQ(convert_to_true_colour(&rgb, &r), 0);
    // Pixel x = 1 of the top row has index 1: red 1, green 254.
    EXPECT_EQ(rgb.row(1)[3 + 2], 1);
    EXPECT_EQ(rgb.row(1)[3 + 1], 254);
  }
}

TEST(RasterGif, TransparencyFromControlBlock) {
  auto pixels = [](int, int) { return uint8_t(0); };
  ImageRecord r;
  // Bit 0 of the first control byte switches transparency on, the next two bytes are the delay,
  // and the last is the index. No pixel uses 200, so the value can come only from the block.
  ASSERT_EQ(read_gif_memory(make_gif(2, 2, 256, 0, {full(2, 2, pixels)}, {1, 0, 0, 200}), &r), 0);
  EXPECT_EQ(r.transparency_index, 200);
  ASSERT_EQ(read_gif_memory(make_gif(2, 2, 256, 0, {full(2, 2, pixels)}, {0, 0, 0, 200}), &r), 0);
  EXPECT_EQ(r.transparency_index, -1);
  // A two-byte block ends before the index. The record still held the pixels of the read before,
  // so the next check also shows that a failed read empties it.
  EXPECT_EQ(read_gif_memory(make_gif(2, 2, 256, 0, {full(2, 2, pixels)}, {1, 0}), &r), kImageCorrupted);
  EXPECT_TRUE(r.pixels.empty());
}

TEST(RasterGif, ImagePlacedOnScreenWithBackground) {
  Frame f = full(10, 10, [](int x, int y) { return uint8_t(x == 0 && y == 0 ? 9 : 7); });
  f.left = 5, f.top = 3;
  ImageRecord r;
  ASSERT_EQ(read_gif_memory(make_gif(20, 20, 256, 4, {f}), &r), 0);
  for (uint32_t row = 0; row < 20; ++row)
    for (uint32_t x = 0; x < 20; ++x) {
      const uint32_t y = 19 - row;
      const bool inside = x >= 5 && x < 15 && y >= 3 && y < 13;
      if (!inside) {
        ASSERT_EQ(r.row(row)[x], 4) << x << "," << y;
      }
    }
  EXPECT_EQ(r.row(16)[5], 9);
  EXPECT_EQ(r.row(16)[6], 7);
}

TEST(RasterGif, ImageBeyondTheScreenIsClipped) {
  Frame f = full(8, 8, [](int x, int y) { return uint8_t(x + y); });
  f.left = 4, f.top = 5;
  ImageRecord r;
  ASSERT_EQ(read_gif_memory(make_gif(6, 6, 256, 0, {f}), &r), 0);
  EXPECT_EQ(r.row(0)[5], 1);  // screen (5, 5) = image (1, 0)
  EXPECT_EQ(r.row(0)[4], 0);
}

TEST(RasterGif, InterlacedEqualsSequential) {
  // Each line starts 7 above the one before and is only 5 wide, so no two lines are equal and a
  // misplaced pass changes the pixels. The last line, y = 12, starts with 84.
  auto pixel = [](int x, int y) { return uint8_t((y * 7 + x) % 256); };
  Frame seq = full(5, 13, pixel);
  Frame inter = seq;
  inter.interlace = true;
  ImageRecord a, b;
  ASSERT_EQ(read_gif_memory(make_gif(5, 13, 256, 0, {seq}), &a), 0);
  ASSERT_EQ(read_gif_memory(make_gif(5, 13, 256, 0, {inter}), &b), 0);
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_EQ(a.row(12)[1], 1);
  EXPECT_EQ(a.row(0)[0], 84);
}

TEST(RasterGif, OnlyTheFirstFrameCounts) {
  const auto bytes = make_gif(3, 3, 256, 0, {full(3, 3, [](int, int) { return uint8_t(1); }),
                                             full(3, 3, [](int, int) { return uint8_t(2); })});
  ImageRecord r;
  ASSERT_EQ(read_gif_memory(bytes, &r), 0);
  EXPECT_EQ(r.row(1)[1], 1);
}

TEST(RasterGif, OpenAndDecodeFailures) {
  ImageRecord r;
  EXPECT_EQ(read_gif_file("/nonexistent/x.gif", &r), kImageOpenFailed);
  // Fourteen bytes are enough for a signature and screen descriptor, so the wrong signature is
  // what differs here, not the length.
  const std::vector<uint8_t> not_gif = {'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(read_gif_memory(not_gif, &r), kImageOpenFailed);
  // An empty file has no buffer address to copy from.
  EXPECT_EQ(read_gif_memory({}, &r), kImageOpenFailed);
  EXPECT_EQ(read_gif_memory(std::vector<uint8_t>{'G', 'I', 'F'}, &r), kImageOpenFailed);
  auto bytes = make_gif(4, 4, 256, 0, {full(4, 4, [](int x, int) { return uint8_t(x); })});
  bytes.erase(bytes.end() - 6, bytes.end());  // cut inside the image data
  EXPECT_EQ(read_gif_memory(bytes, &r), kImageCorrupted);
  EXPECT_EQ(get_last_image_error(), kImageCorrupted);
}

}  // namespace
}  // namespace codec
