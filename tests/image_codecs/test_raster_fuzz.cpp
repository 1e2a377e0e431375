// Seeded truncation and byte-flip loop over every raster reader: damaged
// files give an error code or a consistent record, never a crash (run under
// the sanitizers).
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "image_codecs/codec_state.h"
#include "image_codecs/raster_files.h"
#include "test_raster_bytes.h"

namespace codec {
namespace {

using test::Bytes;
using Reader = std::function<int(std::span<const uint8_t>, ImageRecord*)>;

// Builds one or two small valid files per raster format in memory, covering raw and packed
// storage, and feeds them to the matching readers. The seeds are first read intact, then hundreds
// of damaged copies of each are tried. A reader must either return an error and leave no pixels,
// or return a record that passes check_record, which also runs the conversions on it.
int gif_write(GifFileType* gif, const GifByteType* data, int length) {
  // EGifOpen stored its first argument as UserData, so this is the vector owned by gif_seed, which
  // must outlive the GIF handle.
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

std::vector<uint8_t> gif_seed(bool interlace) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, gif_write, &error);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // Selects the 89a version, which the graphics control extension below requires.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 6, 5, 8, 0, map);
  // The flag bit turns transparency on, the two middle bytes are a delay of 0, and index 2 is the
  // transparent colour.
  const uint8_t control[4] = {1, 0, 0, 2};
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
  // A 4 by 4 image at offset 1, 1 on a 6 by 5 screen, so part of the screen is not covered by it.
  EGifPutImageDesc(gif, 1, 1, 4, 4, interlace, nullptr);
  GifPixelType line[4];
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) line[x] = GifPixelType((x + y) % 4);
    EGifPutLine(gif, line, 4);
  }
  // Closing writes the trailer into out, so it has to happen before out is returned.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

struct Seed {
  const char* name;
  std::vector<uint8_t> bytes;
  Reader reader;
};

std::vector<Seed> seeds() {
  std::vector<Seed> s;
  {
    Bytes b;  // TGA, colour-mapped RLE
    b.u8(2).u8(1).u8(9).le16(0).le16(2).u8(24).le16(0).le16(0).le16(3).le16(2).u8(8).u8(0x20).u8s({7, 7});
    // A two-entry palette, then the packets: 0x82 repeats index 1 three times and 0x02 introduces
    // three literal indexes, 3 + 3 = 6 pixels for 3 by 2.
    b.u8s({1, 2, 3, 4, 5, 6}).u8s({0x82, 1, 0x02, 0, 1, 0});
    s.push_back({"tga-rle", b.v, read_tga_memory});
    Bytes r;  // TGA, true colour with alpha, right-to-left
    r.u8(0).u8(0).u8(2).fill(9, 0).le16(2).le16(2).u8(32).u8(0x38);
    for (int i = 0; i < 16; ++i) r.u8(i);
    s.push_back({"tga-raw", r.v, read_tga_memory});
  }
  {
    auto header = [](int storage, int z) {
      Bytes b;
      // The fields come to 12 bytes, and the fills bring the header to the fixed 512.
      b.be16(474).u8(storage).u8(1).be16(3).be16(2).be16(2).be16(z).fill(104 - 12, 0).be32(0).fill(404, 0);
      return b;
    };
    Bytes v = header(0, 3);
    for (int i = 0; i < 12; ++i) v.u8(i * 9);
    s.push_back({"sgi-verbatim", v.v, read_sgi_memory});
    Bytes r = header(1, 1);
    // Row data starts after the header and two tables of two 4-byte entries, 512 + 16 = 528. The
    // first row takes 3 bytes, so the second begins at base + 3.
    const uint32_t base = 512 + 16;
    r.be32(base).be32(base + 3).be32(3).be32(4).u8s({0x02, 5, 0}).u8s({0x82, 1, 2, 0});
    s.push_back({"sgi-rle", r.v, read_sgi_memory});
  }
  {
    Bytes b;  // PCX, 8-bit version 5 with its palette
    b.u8(10).u8(5).u8(1).u8(8).le16(0).le16(0).le16(2).le16(1).le16(0).le16(0).fill(48, 3).u8(0).u8(1).le16(4).le16(1);
    // A row is 4 bytes for 3 pixels, the last being padding. 0xC3 9 is three nines, so the first
    // row unpacks to 9 9 9 1 and the second to 4 4 5 6.
    b.fill(128 - b.size(), 0).u8s({0xC3, 9, 1, 0xC2, 4, 0xC1, 5, 6, 7});
    b.u8(12);
    for (int i = 0; i < 768; ++i) b.u8(i);
    s.push_back({"pcx", b.v, read_pcx_memory});
    Bytes t;  // PCX, three 8-bit planes
    t.u8(10).u8(5).u8(0).u8(8).le16(0).le16(0).le16(1).le16(1).le16(0).le16(0).fill(48, 0).u8(0).u8(3).le16(2).le16(1);
    t.fill(128 - t.size(), 0);
    for (int i = 0; i < 12; ++i) t.u8(i * 20);
    s.push_back({"pcx-planes", t.v, read_pcx_memory});
  }
  {
    Bytes b;  // PSD, RGB PackBits
    b.str("8BPS").be16(1).fill(6, 0).be16(3).be32(2).be32(3).be16(8).be16(3).be32(0).be32(4).be32(0).be32(0).be16(1);
    for (int i = 0; i < 6; ++i) b.be16(2);
    // In PackBits 0xFE means 257 - 254 = 3 copies, exactly one row of width 3. Three channels of
    // two rows make six such rows.
    for (int i = 0; i < 6; ++i) b.u8s({0xFE, i * 30});
    s.push_back({"psd-rle", b.v, read_psd_memory});
    Bytes r;  // PSD, indexed raw
    r.str("8BPS").be16(1).fill(6, 0).be16(1).be32(2).be32(2).be16(8).be16(2).be32(768);
    for (int i = 0; i < 768; ++i) r.u8(i * 7);
    r.be32(0).be32(0).be16(0).u8s({1, 2, 3, 4});
    s.push_back({"psd-raw", r.v, read_psd_memory});
  }
  {
    Bytes c;  // CEL
    c.le16(0x9119).le16(2).le16(2).le16(0).le16(0).u8(8).u8(0).le32(4).fill(16, 0);
    for (int i = 0; i < 768; ++i) c.u8(i % 64);
    c.u8s({1, 2, 3, 4});
    s.push_back({"cel", c.v, read_cel_or_fli_memory});
    Bytes f;  // FLC: prefix, then a frame with colour and byte run
    f.le32(0).le16(0xAF12).le16(1).le16(3).le16(2).le16(8).fill(128 - 14, 0);
    f.le32(16).le16(0xF100).le16(0).fill(8, 0);
    Bytes frame;
    frame.le32(6 + 2 + 2 + 6).le16(4).le16(1).u8s({0, 2, 1, 2, 3, 4, 5, 6});
    // Each row starts with its packet count. The first is three fives; the second is one literal 1
    // (0xFF is -1) and two nines. The final 0 is padding.
    frame.le32(6 + 9).le16(15).u8s({1, 3, 5, 2, 0xFF, 1, 2, 9, 0});
    // The chunks are built separately because the frame header must give their total size.
    f.le32(16 + uint32_t(frame.size())).le16(0xF1FA).le16(2).fill(8, 0);
    f.v.insert(f.v.end(), frame.v.begin(), frame.v.end());
    s.push_back({"flc", f.v, read_cel_or_fli_memory});
  }
  {
    Bytes i;  // IFF ILBM, chunky ByteRun1
    Bytes chunks;
    chunks.str("BMHD").be32(20).be16(3).be16(2).be16(0).be16(0).u8(8).u8(2).u8(1).u8(0).be16(1).u8(1).u8(1).be16(3).be16(2);
    chunks.str("CAMG").be32(4).be32(0);
    chunks.str("CMAP").be32(9).u8s({1, 2, 3, 4, 5, 6, 7, 8, 9});
    chunks.str("BODY").be32(6).u8s({0x02, 0, 1, 2, 0xFE, 1});
    i.str("FORM").be32(4 + uint32_t(chunks.size())).str("ILBM");
    i.v.insert(i.v.end(), chunks.v.begin(), chunks.v.end());
    s.push_back({"iff", i.v, read_iff_memory});
  }
  s.push_back({"gif", gif_seed(false), read_gif_memory});
  s.push_back({"gif-interlaced", gif_seed(true), read_gif_memory});
  // Adapts the plane readers to the common signature. The record is left untouched, so the plane
  // size is checked here and the callers, seeing no pixels, skip check_record.
  auto netpbm = [](auto reader) {
    return [reader](std::span<const uint8_t> d, ImageRecord*) {
      std::vector<uint8_t> planes;
      int w = 0, h = 0;
      const int r = reader(d.data(), d.size(), planes, w, h);
      if (r == 0) {
        EXPECT_EQ(planes.size(), size_t(w) * size_t(h) * 3);
      }
      return r;
    };
  };
  const std::string ppm = "P6\n# c\n2 2\n255\n0123456789ab";
  s.push_back({"ppm", std::vector<uint8_t>(ppm.begin(), ppm.end()), netpbm(read_ppm_buffer)});
  // The explicit length of 11 keeps the final zero byte, which a plain C string would lose.
  const std::string pbm("P4 9 2\n\xF0\x80\x0F\x00", 11);
  s.push_back({"pbm", std::vector<uint8_t>(pbm.begin(), pbm.end()), netpbm(read_pbm_buffer)});
  return s;
}

// A record a reader hands back must be whole, and usable by the conversions.
void check_record(const ImageRecord& r) {
  ASSERT_GT(r.width, 0u);
  ASSERT_GT(r.height, 0u);
  ASSERT_GE(r.pixels.size(), size_t(r.bytes_per_row) * r.height);
  ASSERT_GE(r.palette.size(), size_t(r.palette_size) * r.palette_entry_bytes);
  ImageRecord rgb;
  // The conversions read the whole record, so a size that disagrees with the data shows up here
  // under the sanitizers.
  ASSERT_EQ(convert_to_true_colour(&rgb, &r), 0);
  std::vector<uint8_t> rgba;
  uint32_t w = 0, h = 0;
  ASSERT_EQ(image_record_to_rgba(&w, &h, &rgba, 0, &r), 0);
}

TEST(RasterFuzz, SeedsAreReadable) {
  for (const Seed& seed : seeds()) {
    ImageRecord r;
    // A seed refused while intact would leave the damage loop exercising little more than an early
    // error path.
    ASSERT_EQ(seed.reader(seed.bytes, &r), 0) << seed.name;
    if (!r.pixels.empty()) check_record(r);
  }
}

TEST(RasterFuzz, TruncatedAndFlippedFilesNeverCrash) {
  // The fixed seed makes a run repeatable. All seeds draw from one generator, so adding or
  // reordering them changes the damage done to those after.
  std::mt19937 rng(20240611);
  CodecState state;
  state.limits.max_pixels = 1 << 20;  // keep hostile sizes cheap
  state.limits.max_bytes = 1 << 24;
  CodecStateScope scope(state);
  for (const Seed& seed : seeds()) {
    for (int round = 0; round < 300; ++round) {
      std::vector<uint8_t> data = seed.bytes;
      // Rounds go in threes: 0 only truncates, 1 only changes bytes, 2 does both. The cut may also
      // keep the full length or nothing, hence the empty check before size() - 1 is used.
      if (round % 3 != 1) data.resize(std::uniform_int_distribution<size_t>(0, data.size())(rng));
      if (round % 3 != 0 && !data.empty()) {
        const int flips = 1 + int(rng() % 4);
        for (int k = 0; k < flips; ++k)
          data[std::uniform_int_distribution<size_t>(0, data.size() - 1)(rng)] = uint8_t(rng());
      }
      // Each damaged file is read with and without row padding, since that changes the row size.
      for (int pad : {0, 1}) {
        ImageRecord r;
        r.pad_rows = pad;
        const int code = seed.reader(data, &r);
        if (code != 0) {
          EXPECT_TRUE(r.pixels.empty()) << seed.name << " round " << round;
          EXPECT_GE(code, -1);  // -1: a Netpbm buffer refused
          EXPECT_LT(code, kImageErrorCount);
        } else if (!r.pixels.empty()) {
          check_record(r);
        }
      }
    }
  }
}

}  // namespace
}  // namespace codec
