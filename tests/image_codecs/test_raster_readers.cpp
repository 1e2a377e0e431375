// Format readers and writers: TGA, SGI RGB, PCX, PSD, CEL/FLI, IFF ILBM.
#include <gtest/gtest.h>

#include "image_codecs/raster_files.h"
#include "test_raster_bytes.h"

namespace codec {
namespace {

using test::Bytes;

// ---------------------------------------------------------------------------
// TGA

Bytes tga_header(int map_type, int type, int map_len, int map_bits, int w, int h, int depth, int desc) {
  Bytes b;
  // Fields in file order, 18 bytes in all. The zeros are the length of the id text, the first map
  // entry and the x and y origin; numbers of two bytes are little-endian.
  b.u8(0).u8(map_type).u8(type).le16(0).le16(map_len).u8(map_bits).le16(0).le16(0).le16(w).le16(h).u8(depth).u8(desc);
  return b;
}

ImageRecord read_tga(const Bytes& b, int expect = 0) {
  ImageRecord r;
  // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
  // The record comes back after a failure too, so callers can check that it was emptied.
  EXPECT_EQ(read_tga_memory(b.v, &r), expect);
  return r;
}

TEST(RasterTga, DescriptorOrientation) {
  // 2 x 2, 24-bit, file pixels numbered 1..4 in their blue byte.
  auto file = [](int desc) {
    Bytes b = tga_header(0, 2, 0, 0, 2, 2, 24, desc);
    for (int p = 1; p <= 4; ++p) b.u8s({p, 0, 0});
    return b;
  };
  // Descriptor 0 puts the first file pixel at the bottom left. Records keep the bottom line in row
  // 0, so it lands in row(0). Bit 0x20 moves the start to the top, which is row(1) here.
  ImageRecord up = read_tga(file(0x00));
  EXPECT_EQ(up.row(0)[0], 1);
  ImageRecord down = read_tga(file(0x20));
  EXPECT_EQ(down.row(1)[0], 1);
  for (int pad : {0, 1}) {
    ImageRecord r;
    r.pad_rows = pad;
    // 0x30 adds right-to-left order: file pixel 1 belongs at the top right, and pixel 4 at the
    // bottom left. The result must be the same with and without padded rows.
    ASSERT_EQ(read_tga_memory(file(0x30).v, &r), 0);
    EXPECT_EQ(r.row(1)[3], 1) << pad;  // top-right
    EXPECT_EQ(r.row(0)[0], 4) << pad;
  }
}

TEST(RasterTga, AlphaKeptOnlyWithAttributeBits) {
  auto raw = [](int desc) {
    // The low four bits of the descriptor count the attribute bits per pixel. With 8 the fourth
    // byte is kept as alpha; with 0 it is dropped and the record becomes 24-bit.
    Bytes b = tga_header(0, 2, 0, 0, 1, 1, 32, desc);
    return b.u8s({1, 2, 3, 4});
  };
  auto rle = [](int desc) {
    Bytes b = tga_header(0, 10, 0, 0, 2, 1, 32, desc);
    // The high bit of 0x81 marks a run and the low seven bits hold its length less one, so both
    // pixels are 1, 2, 3, 4.
    return b.u8s({0x81, 1, 2, 3, 4});
  };
  EXPECT_EQ(read_tga(raw(0x08)).bits_per_pixel, 32);
  EXPECT_EQ(read_tga(raw(0x00)).bits_per_pixel, 24);
  EXPECT_EQ(read_tga(rle(0x08)).bits_per_pixel, 32);
  ImageRecord r = read_tga(rle(0x00));
  EXPECT_EQ(r.bits_per_pixel, 24);
  EXPECT_EQ(r.row(0)[3], 1);  // second pixel, alpha dropped
  // A depth of 15 also takes two bytes a pixel and is reported as 16.
  EXPECT_EQ(read_tga(tga_header(0, 2, 0, 0, 1, 1, 15, 0).u8s({0, 0})).bits_per_pixel, 16);
}

TEST(RasterTga, RefusedVariants) {
  struct Case { Bytes file; int code; };
  // Besides the cases noted beside them: 300 map entries are more than an 8-bit index can reach,
  // types 0 and 32 aren't read, and the last file ends before the 18-byte header does.
  const Case cases[] = {
      {tga_header(1, 1, 300, 24, 1, 1, 8, 0), kImageUnsupported},
      {tga_header(0, 0, 0, 0, 1, 1, 8, 0), kImageUnsupported},
      {tga_header(0, 32, 0, 0, 1, 1, 8, 0), kImageUnsupported},
      {tga_header(0, 3, 0, 0, 1, 1, 16, 0).u8s({0, 0}), kImageUnsupported},  // grey deeper than 8 bits
      {tga_header(1, 9, 2, 24, 1, 1, 24, 0), kImageUnsupported},             // colour-mapped 24-bit
      {tga_header(0, 2, 0, 0, 2, 2, 24, 0).u8s({1, 2, 3}), kImageReadError},  // short pixel data
      {Bytes().u8s({0, 0, 2}), kImageReadError},
  };
  for (const Case& c : cases) {
    ImageRecord r = read_tga(c.file, c.code);
    EXPECT_TRUE(r.pixels.empty());
    EXPECT_EQ(get_last_image_error(), c.code);
  }
}

TEST(RasterTga, RunLengthPackets) {
  Bytes b = tga_header(0, 11, 0, 0, 7, 1, 8, 0);
  b.u8s({0x85, 9, 0x01, 1, 2});  // six 9s, then two literals of which one fits
  ImageRecord r = read_tga(b);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(r.row(0)[x], 9);
  // The seventh pixel fills the row. The second literal has no place left, and the packet running
  // over the end isn't an error.
  EXPECT_EQ(r.row(0)[6], 1);
  EXPECT_EQ(r.palette[3 * 9], 9);  // grey ramp without colour map
}

TEST(RasterTga, ColourMapRoundTrip) {
  Bytes b = tga_header(1, 1, 2, 24, 1, 1, 8, 0);
  // Map entries are stored blue, green, red: entry 0 is black, entry 1 is 0x10, 0x20, 0x30, and
  // the single pixel uses entry 1.
  b.u8s({0, 0, 0, 0x10, 0x20, 0x30, 1});
  ImageRecord r = read_tga(b);
  // The record keeps the same blue, green, red order, so entry 1 starts at byte 3 with its blue
  // value.
  EXPECT_EQ(r.palette[3], 0x10);
  EXPECT_EQ(r.palette[5], 0x30);
  std::vector<uint8_t> out;
  ASSERT_EQ(write_tga_memory(&r, out), 0);
  // Only the two entries that were read are written back: an 18-byte header, 2 * 3 map bytes and
  // one pixel. Entry 1 then starts at 18 + 3 = 21.
  ASSERT_EQ(out.size(), 18u + 6 + 1);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[21], 0x10);
  EXPECT_EQ(out[23], 0x30);
}

TEST(RasterTga, WriterHeaders) {
  ImageRecord grey;
  grey.width = 2, grey.height = 1, grey.bits_per_pixel = 8;
  ASSERT_EQ(alloc_image_record(&grey), 0);
  // A palette in which each entry i is grey level i makes the indices grey values, so the writer
  // leaves the map out and uses type 3.
  for (int i = 0; i < 256; ++i) grey.palette[3 * i] = grey.palette[3 * i + 1] = grey.palette[3 * i + 2] = uint8_t(i);
  std::vector<uint8_t> out;
  ASSERT_EQ(write_tga_memory(&grey, out), 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 3);
  EXPECT_EQ(out.size(), 18u + 2);

  ImageRecord bw;
  bw.width = 3, bw.height = 1, bw.bits_per_pixel = 1;
  ASSERT_EQ(alloc_image_record(&bw), 0);
  // The leftmost pixel is the highest bit, so 0x40 sets only pixel 1. The writer widens the bits
  // to 8-bit indices behind a map of two entries: 6 map bytes, then the pixels 0, 1, 0 from offset
  // 24.
  bw.pixels[0] = 0x40;
  ASSERT_EQ(write_tga_memory(&bw, out), 0);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[5], 2);
  EXPECT_EQ(out[16], 8);
  ASSERT_EQ(out.size(), 18u + 6 + 3);
  EXPECT_EQ(out[24 + 1], 1);

  ImageRecord rgb;
  rgb.width = 5, rgb.height = 2, rgb.bits_per_pixel = 24, rgb.pad_rows = 1;
  ASSERT_EQ(alloc_image_record(&rgb), 0);
  // Row 1 is the top line of the record. The writer sets descriptor 0x20 and stores that line
  // first, so the 7 follows the header directly.
  rgb.row(1)[0] = 7;
  ASSERT_EQ(write_tga_memory(&rgb, out), 0);
  // Two lines of 5 * 3 bytes: the padding of the record's rows isn't written.
  EXPECT_EQ(out.size(), 18u + 30);
  EXPECT_EQ(out[17], 0x20);
  EXPECT_EQ(out[18], 7);  // top row first
}

// ---------------------------------------------------------------------------
// SGI

Bytes sgi_header(int magic, int storage, int bpc, int dim, int x, int y, int z, int cmap = 0) {
  Bytes b;
  b.be16(magic).u8(storage).u8(bpc).be16(dim).be16(x).be16(y).be16(z);
  // The named fields take 12 bytes. Zeros up to offset 104, the four-byte colour map kind and 404
  // more zeros complete the 512-byte header, so pixel data or the row tables begin at 512.
  b.fill(104 - b.size(), 0).be32(cmap).fill(404, 0);
  return b;
}

TEST(RasterSgi, VerbatimChannelOrder) {
  Bytes b = sgi_header(474, 0, 1, 3, 2, 1, 3);
  // SGI stores whole channels one after the other: red 10 20, green 30 40, blue 50 60. The record
  // wants blue, green, red for each pixel, so the first pixel is 50, 30, 10.
  b.u8s({10, 20, 30, 40, 50, 60});
  ImageRecord r;
  ASSERT_EQ(read_sgi_memory(b.v, &r), 0);
  ASSERT_EQ(r.bits_per_pixel, 24);
  EXPECT_EQ(std::vector<uint8_t>(r.pixels.begin(), r.pixels.begin() + 6), (std::vector<uint8_t>{50, 30, 10, 60, 40, 20}));
}

TEST(RasterSgi, RefusedAndSpecialHeaders) {
  // The three refusals are a colour map kind other than 0, two bytes per channel, and a wrong
  // magic number. A pixel byte is appended to each, so the refusal doesn't come from missing data.
  for (Bytes b : {sgi_header(474, 0, 1, 2, 1, 1, 1, 1), sgi_header(474, 0, 2, 2, 1, 1, 1), sgi_header(473, 0, 1, 2, 1, 1, 1)}) {
    ImageRecord r;
    EXPECT_EQ(read_sgi_memory(b.u8(0).v, &r), kImageUnsupported);
  }
  // With one dimension the stated height of 5 doesn't count: the file is a single row, and its two
  // bytes are enough.
  Bytes one_row = sgi_header(474, 0, 1, 1, 2, 5, 1);
  one_row.u8s({3, 4});
  ImageRecord r;
  ASSERT_EQ(read_sgi_memory(one_row.v, &r), 0);
  EXPECT_EQ(r.height, 1u);
  EXPECT_EQ(r.bits_per_pixel, 8);
  EXPECT_EQ(r.palette[3 * 200 + 1], 200);
}

TEST(RasterSgi, RunLengthRows) {
  auto file = [](int last) {
    Bytes b = sgi_header(474, 1, 1, 2, 3, 1, 1);
    // The tables of row offsets and row lengths hold one four-byte entry each here, so the packed
    // row begins at 520.
    b.be32(512 + 8).be32(4);
    // The low seven bits of a packet byte are its count. With the high bit clear the next byte is
    // repeated, so 0x02 gives 7, 7; with it set, as in 0x81, the values follow one by one.
    b.u8s({0x02, 7, 0x81, 9}).at(b.size() - 1, 9);
    b.u8(last);
    return b;
  };
  // Run: two 7s, one literal 9, terminator (length 5 including it).
  Bytes good = file(0);
  // Byte 7 after the header is the low end of the big-endian length entry. It goes from 4 to 5 so
  // that the closing zero packet is part of the row.
  good.v[512 + 7] = 5;
  ImageRecord r;
  ASSERT_EQ(read_sgi_memory(good.v, &r), 0);
  EXPECT_EQ(r.row(0)[0], 7);
  EXPECT_EQ(r.row(0)[2], 9);
  // The row is full after three pixels, but a 3 stands where the closing zero belongs, and the
  // reader refuses the file.
  Bytes bad = file(3);
  bad.v[512 + 7] = 5;
  EXPECT_EQ(read_sgi_memory(bad.v, &r), kImageUnsupported);
  Bytes beyond = good;
  // The low byte of the offset changes from 8 to 200, which turns 520 into 712 in a file of 525
  // bytes.
  beyond.v[512 + 3] = 200;  // offset past the end
  EXPECT_EQ(read_sgi_memory(beyond.v, &r), kImageReadError);
}

TEST(RasterSgi, WriterHeaderAndRoundTrip) {
  ImageRecord rgb;
  rgb.width = 2, rgb.height = 2, rgb.bits_per_pixel = 24, rgb.pad_rows = 1;
  ASSERT_EQ(alloc_image_record(&rgb), 0);
  // This fills the padding bytes as well. They aren't stored in the file, so the comparison below
  // takes only the six pixel bytes of each row.
  for (size_t i = 0; i < rgb.pixels.size(); ++i) rgb.pixels[i] = uint8_t(i * 7);
  std::vector<uint8_t> out;
  ASSERT_EQ(write_sgi_memory(&rgb, "scan.rgb", out), 0);
  // Offsets 5 and 11 are the low bytes of the big-endian dimension and channel counts. Colour
  // gives 3 and 3, the 32-bit record below has 4 channels, and grey is written as 2 and 1.
  EXPECT_EQ(out[5], 3);
  EXPECT_EQ(out[11], 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(&out[24]), "scan.rgb");
  ImageRecord back;
  back.pad_rows = 1;
  ASSERT_EQ(read_sgi_memory(out, &back), 0);
  for (uint32_t y = 0; y < 2; ++y)
    for (int k = 0; k < 6; ++k) EXPECT_EQ(back.row(y)[k], rgb.row(y)[k]);

  ImageRecord rgba;
  rgba.width = 1, rgba.height = 1, rgba.bits_per_pixel = 32;
  ASSERT_EQ(alloc_image_record(&rgba), 0);
  ASSERT_EQ(write_sgi_memory(&rgba, "", out), 0);
  EXPECT_EQ(out[11], 4);

  ImageRecord grey;
  grey.width = 1, grey.height = 1, grey.bits_per_pixel = 8;
  ASSERT_EQ(alloc_image_record(&grey), 0);
  ASSERT_EQ(write_sgi_memory(&grey, "", out), 0);
  EXPECT_EQ(out[5], 2);
  EXPECT_EQ(out[11], 1);
}

// ---------------------------------------------------------------------------
// PCX

Bytes pcx_header(int version, int encoding, int bits, int xmin, int ymin, int xmax, int ymax, int planes,
                 int bytes_per_line, int palette_info) {
  Bytes b;
  b.u8(10).u8(version).u8(encoding).u8(bits).le16(xmin).le16(ymin).le16(xmax).le16(ymax).le16(0).le16(0);
  for (int i = 0; i < 16; ++i) b.u8s({i * 16, 1, 2});  // palette entry i: red 16 i
  // The fields before the fill take 70 bytes, so the header ends at 128, where the image data
  // begin. Corners are inclusive: xmin 0 and xmax 1 make an image two pixels wide.
  b.u8(0).u8(planes).le16(bytes_per_line).le16(palette_info).fill(128 - 70, 0);
  return b;
}

TEST(RasterPcx, EightBitPaletteMarker) {
  auto file = [](int marker) {
    Bytes b = pcx_header(5, 1, 8, 0, 0, 1, 1, 1, 2, 1);
    // A byte with both top bits set is a run whose length is in the low six bits, so 0xC2 repeats
    // the next byte twice. Lower values such as 1 and 2 stand for themselves.
    b.u8s({0xC2, 0x05, 1, 2});  // top line: run of two 5s; bottom: 1 2
    // The 256-colour palette takes the last 768 bytes of the file, and the byte before it must be
    // 12. With 11 the reader refuses the file.
    b.u8(marker);
    for (int i = 0; i < 256; ++i) b.u8s({i, 0, 255 - i});
    return b;
  };
  ImageRecord r;
  // The file stores its lines from the top, so the run of 5s arrives in row 1 and the literals 1,
  // 2 in row 0.
  ASSERT_EQ(read_pcx_memory(file(12).v, &r), 0);
  EXPECT_EQ(r.row(1)[0], 5);
  EXPECT_EQ(r.row(1)[1], 5);
  EXPECT_EQ(r.row(0)[1], 2);
  EXPECT_EQ(r.palette[3 * 1 + 2], 1);    // red
  EXPECT_EQ(r.palette[3 * 1 + 0], 254);  // blue
  EXPECT_EQ(read_pcx_memory(file(11).v, &r), kImageUnsupported);
}

TEST(RasterPcx, OneBitPalettes) {
  ImageRecord r;
  // With palette info 0 the header's palette is passed over for black and white: entry 1 is 255,
  // though the header gives it red 16.
  Bytes bw = pcx_header(3, 0, 1, 0, 0, 7, 0, 1, 1, 0).u8(0xAA);
  ASSERT_EQ(read_pcx_memory(bw.v, &r), 0);
  EXPECT_EQ(r.palette[3], 255);
  EXPECT_EQ(r.pixels[0], 0xAA);
  // The same pixels with palette info 1 use the header's palette. Entry 1 has red 16, found at 3 +
  // 2 because red is the last byte of an entry.
  Bytes own = pcx_header(3, 0, 1, 0, 0, 7, 0, 1, 1, 1).u8(0xAA);
  ASSERT_EQ(read_pcx_memory(own.v, &r), 0);
  EXPECT_EQ(r.palette[3 + 2], 16);
}

TEST(RasterPcx, RunsLiteralsAndRefusals) {
  ImageRecord r;
  // Six pixels of 4 bits fill three bytes, which a single run of 0x7F supplies.
  Bytes run = pcx_header(5, 1, 4, 0, 0, 5, 0, 1, 3, 0).u8s({0xC3, 0x7F});
  ASSERT_EQ(read_pcx_memory(run.v, &r), 0);
  EXPECT_EQ(r.pixels[0], 0x7F);
  EXPECT_EQ(r.pixels[2], 0x7F);
  // In order: 2 bits a pixel, a left edge at 9 beyond the right edge at 3, four planes of one bit,
  // and a run byte with no value after it. Each has its own error code except the planes, which
  // share the general unsupported one.
  EXPECT_EQ(read_pcx_memory(pcx_header(5, 1, 2, 0, 0, 3, 0, 1, 1, 0).u8(0).v, &r), kImageInvalidBits);
  EXPECT_EQ(read_pcx_memory(pcx_header(5, 1, 8, 9, 0, 3, 0, 1, 1, 0).u8(0).v, &r), kImageInvalidSize);
  EXPECT_EQ(read_pcx_memory(pcx_header(5, 1, 1, 0, 0, 7, 0, 4, 1, 0).u8(0).v, &r), kImageUnsupported);
  EXPECT_EQ(read_pcx_memory(pcx_header(5, 1, 4, 0, 0, 5, 3, 1, 3, 0).u8s({0xC3}).v, &r), kImageReadError);
  // Lines of no bytes used to hand a null line to the row copy.
  for (int encoding : {0, 1}) {
    EXPECT_EQ(read_pcx_memory(pcx_header(5, encoding, 8, 0, 0, 3, 1, 1, 0, 0).u8s({1, 2, 3, 4}).v, &r),
              kImageCorruptFile);
    EXPECT_TRUE(r.pixels.empty());
  }
}

TEST(RasterPcx, ThreePlanesGiveTrueColour) {
  Bytes b = pcx_header(5, 0, 8, 0, 0, 1, 0, 3, 2, 1);
  // Each line holds its planes one after the other, two bytes per plane. The reader interleaves
  // them and turns the order round, so pixel 0 becomes 30, 20, 10.
  b.u8s({10, 11, 20, 21, 30, 31});  // red plane, green plane, blue plane
  ImageRecord r;
  ASSERT_EQ(read_pcx_memory(b.v, &r), 0);
  ASSERT_EQ(r.bits_per_pixel, 24);
  EXPECT_EQ(std::vector<uint8_t>(r.pixels.begin(), r.pixels.begin() + 6), (std::vector<uint8_t>{30, 20, 10, 31, 21, 11}));
}

// ---------------------------------------------------------------------------
// PSD

Bytes psd_header(int channels, int h, int w, int depth, int mode, const char* sig = "8BPS") {
  Bytes b;
  // The header takes 26 big-endian bytes, with the height before the width. Callers must append
  // the three length-prefixed sections and the compression code before any pixels.
  b.str(sig).be16(1).fill(6, 0).be16(channels).be32(h).be32(w).be16(depth).be16(mode);
  return b;
}

TEST(RasterPsd, RefusedVariants) {
  struct Case { Bytes b; int code; };
  // In order: colour mode 4, samples of 16 bits, a wrong signature, and RGB with two and with five
  // channels. Only the signature counts as a corrupt file; the others are unsupported.
  const Case cases[] = {{psd_header(4, 1, 1, 8, 4), kImageUnsupported}, {psd_header(3, 1, 1, 16, 3), kImageUnsupported},
                        {psd_header(3, 1, 1, 8, 3, "8BPX"), kImageCorruptFile},
                        {psd_header(2, 1, 1, 8, 3), kImageUnsupported}, {psd_header(5, 1, 1, 8, 3), kImageUnsupported}};
  for (const Case& c : cases) {
    ImageRecord r;
    Bytes b = c.b;
    // Three empty sections, compression 0 and eight pixel bytes, which is enough data for each
    // case, so the refusal comes from the header.
    b.be32(0).be32(0).be32(0).be16(0).fill(8, 0);
    EXPECT_EQ(read_psd_memory(b.v, &r), c.code);
  }
  // Two RGB channels are refused with compressed data too.
  Bytes packed = psd_header(2, 1, 1, 8, 3);
  // Compression 1 is followed by one packed length per row and channel. Both rows are well formed,
  // a count of 0 meaning one literal byte, so only the channel count is left to object to.
  packed.be32(0).be32(0).be32(0).be16(1).be16(2).be16(2).u8s({0, 1, 0, 2});
  ImageRecord r;
  EXPECT_EQ(read_psd_memory(packed.v, &r), kImageUnsupported);
}

TEST(RasterPsd, IndexedColourTable) {
  Bytes b = psd_header(1, 1, 1, 8, 2);
  b.be32(768);
  Bytes table;
  // The table holds 256 reds, then 256 greens, then 256 blues. Byte 0 is therefore the red of
  // entry 0, which the record keeps in palette[2].
  table.fill(768, 0).at(0, 255);
  b.v.insert(b.v.end(), table.v.begin(), table.v.end());
  b.be32(0).be32(0).be16(0).u8(0);
  ImageRecord r;
  ASSERT_EQ(read_psd_memory(b.v, &r), 0);
  EXPECT_EQ(r.palette[0], 0);
  EXPECT_EQ(r.palette[2], 255);
}

TEST(RasterPsd, PackBitsRows) {
  auto file = [](int row_length) {
    Bytes b = psd_header(1, 2, 3, 8, 1);
    b.be32(0).be32(0).be32(0).be16(1).be16(row_length).be16(4);
    // 0xFE is -2 as a signed byte and repeats the next byte 1 + 2 = 3 times. 0x02 announces three
    // literals. The rows take 2 and 4 packed bytes.
    b.u8s({0xFE, 0x41}).u8s({0x02, 1, 2, 3});
    return b;
  };
  ImageRecord r;
  ASSERT_EQ(read_psd_memory(file(2).v, &r), 0);
  EXPECT_EQ(r.row(1)[0], 0x41);  // top line
  EXPECT_EQ(r.row(1)[2], 0x41);
  EXPECT_EQ(r.row(0)[2], 3);
  EXPECT_EQ(r.palette[3 * 9], 9);
  // A stated length of 1 cuts the first row off before the value of its run, and 3 leaves a byte
  // over once its three pixels are filled. The stated length must match exactly.
  EXPECT_EQ(read_psd_memory(file(1).v, &r), kImageCorruptFile);
  EXPECT_EQ(read_psd_memory(file(3).v, &r), kImageCorruptFile);
}

TEST(RasterPsd, RawRgbWithAlpha) {
  Bytes b = psd_header(4, 1, 2, 8, 3);
  // The four channels follow each other as 1 2, 3 4, 5 6 and 7 8. Pixel 0 takes the first of each,
  // in the order blue, green, red, alpha: 5, 3, 1, 7.
  b.be32(0).be32(0).be32(0).be16(0).u8s({1, 2, 3, 4, 5, 6, 7, 8});
  ImageRecord r;
  ASSERT_EQ(read_psd_memory(b.v, &r), 0);
  ASSERT_EQ(r.bits_per_pixel, 32);
  EXPECT_EQ(std::vector<uint8_t>(r.pixels.begin(), r.pixels.begin() + 8), (std::vector<uint8_t>{5, 3, 1, 7, 6, 4, 2, 8}));
}

// ---------------------------------------------------------------------------
// CEL, FLI, IFF

Bytes cel_file(int w, int h) {
  Bytes b;
  // The header is 32 bytes, with the pixel count at offset 12. A palette of 768 bytes and then the
  // pixels, top line first, follow it.
  b.le16(0x9119).le16(w).le16(h).le16(0).le16(0).u8(8).u8(0).le32(w * h).fill(16, 0);
  b.u8s({63, 0, 0}).fill(765, 0);
  for (int i = 0; i < w * h; ++i) b.u8(i + 1);
  return b;
}

TEST(RasterCel, PaletteScalingAndTopRow) {
  ImageRecord r;
  ASSERT_EQ(read_cel_or_fli_memory(cel_file(3, 2).v, &r), 0);
  EXPECT_EQ(r.palette[0], 0);
  // Palette values go from 0 to 63 in the file and are multiplied by four, so the full red of
  // entry 0 becomes 63 * 4 = 252.
  EXPECT_EQ(r.palette[2], 252);
  EXPECT_EQ(r.row(1)[0], 1);
  EXPECT_EQ(r.row(0)[2], 6);
  Bytes neither = cel_file(1, 1);
  // This turns the magic number 0x9119 into 0x9100, which is neither of the kinds that the
  // combined reader tells apart.
  neither.v[0] = 0;
  EXPECT_EQ(read_cel_or_fli_memory(neither.v, &r), kImageUnsupported);
}

Bytes fli_file(int magic, Bytes frame_data, int sub_chunks) {
  Bytes b;
  // The fields take 14 bytes and zeros fill the header up to 128, where the first frame begins.
  // The image is 3 x 2.
  b.le32(0).le16(magic).le16(1).le16(3).le16(2).le16(8).fill(128 - 14, 0);
  // The frame's size counts its own 16-byte header. Callers must pass the number of chunks that
  // are really in frame_data.
  b.le32(16 + uint32_t(frame_data.size())).le16(0xF1FA).le16(sub_chunks).fill(8, 0);
  b.v.insert(b.v.end(), frame_data.v.begin(), frame_data.v.end());
  return b;
}

TEST(RasterFli, FirstFrameColourAndByteRun) {
  Bytes frame;
  // A chunk's size includes its 6-byte header. The data are one packet that skips one entry and
  // sets one, so the colour lands in entry 1.
  frame.le32(6 + 2 + 2 + 3).le16(11).le16(1).u8s({1, 1, 10, 20, 30});  // entry 1 = (10, 20, 30) * 4
  frame.le32(6 + 10).le16(15);
  // Each line starts with a packet count, then signed counts: a positive one repeats a byte, a
  // negative one such as 0xFE, -2, copies that many. The bottom line states one packet but needs
  // two, so the reader must go on until the width is filled.
  frame.u8s({1, 3, 5}).u8s({1, 0xFE, 8, 9, 1, 7});  // top: 5 5 5; bottom: 8 9, then one 7; size has a pad byte
  ImageRecord r;
  Bytes file = fli_file(0xAF12, frame, 2);
  ASSERT_EQ(read_cel_or_fli_memory(file.v, &r), 0);
  EXPECT_EQ(r.palette[3 + 2], 40);
  // Palette order is blue, green, red, so the blue 30 * 4 = 120 comes first.
  EXPECT_EQ(r.palette[3 + 0], 120);
  EXPECT_EQ(r.row(1)[0], 5);
  EXPECT_EQ(r.row(1)[2], 5);
  EXPECT_EQ(r.row(0)[0], 8);
  EXPECT_EQ(r.row(0)[1], 9);
  EXPECT_EQ(r.row(0)[2], 7);
}

TEST(RasterFli, CopyChunkSizeMustMatch) {
  Bytes frame;
  // Chunk type 16 holds plain pixels and must have exactly 3 * 2 = 6 of them. Five make the file
  // corrupt, although the chunk's own size is right.
  frame.le32(6 + 5).le16(16).u8s({1, 2, 3, 4, 5});
  ImageRecord r;
  EXPECT_EQ(read_fli_memory(fli_file(0xAF11, frame, 1).v, &r), kImageCorruptFile);
  Bytes good;
  good.le32(6 + 6).le16(16).u8s({1, 2, 3, 4, 5, 6});
  ASSERT_EQ(read_fli_memory(fli_file(0xAF11, good, 1).v, &r), 0);
  EXPECT_EQ(r.row(1)[0], 1);
}

Bytes iff_file(int planes, int masking, int compression, int transparent, bool cmap_first = true,
               const char* extra = nullptr) {
  Bytes bmhd;
  // The header chunk has 20 data bytes for a 2 x 2 image. Its transparent index counts only when
  // masking is 2.
  bmhd.str("BMHD").be32(20).be16(2).be16(2).be16(0).be16(0).u8(planes).u8(masking).u8(compression).u8(0)
      .be16(transparent).u8(1).u8(1).be16(2).be16(2);
  Bytes cmap;
  cmap.str("CMAP").be32(6).u8s({1, 2, 3, 4, 5, 6});
  Bytes body;
  body.str("BODY").be32(5).u8s({1, 1, 2, 0xFF, 3});  // top: literal 1 2; bottom: 3 repeated twice
  Bytes chunks;
  auto add = [&](const Bytes& c) { chunks.v.insert(chunks.v.end(), c.v.begin(), c.v.end()); };
  add(bmhd);
  // An empty chunk between the header and the colour map, used to test that the reader insists on
  // their order.
  if (extra) add(Bytes().str(extra).be32(0));
  if (cmap_first) add(cmap);
  add(body);
  if (!cmap_first) add(cmap);
  Bytes b;
  // The size of the form covers the four type letters as well as the chunks, but not the eight
  // bytes before them.
  b.str("FORM").be32(4 + uint32_t(chunks.size())).str("ILBM");
  b.v.insert(b.v.end(), chunks.v.begin(), chunks.v.end());
  return b;
}

TEST(RasterIff, ChunkyByteRunBody) {
  ImageRecord r;
  ASSERT_EQ(read_iff_memory(iff_file(8, 2, 1, 7).v, &r), 0);
  EXPECT_EQ(r.transparency_index, 7);
  EXPECT_EQ(r.row(1)[0], 1);
  EXPECT_EQ(r.row(1)[1], 2);
  EXPECT_EQ(r.row(0)[1], 3);
  EXPECT_EQ(r.palette[2], 1);
  // The index 7 is still in the file, but masking 0 means that it isn't in use, so the record
  // reports -1.
  ASSERT_EQ(read_iff_memory(iff_file(8, 0, 1, 7).v, &r), 0);
  EXPECT_EQ(r.transparency_index, -1);
}

TEST(RasterIff, RefusedVariants) {
  struct Case { Bytes b; int code; };
  // In order: five planes, no compression, a chunk between header and map, the map after the body,
  // a wrong container name and a wrong form type. The first two are unsupported, the rest corrupt.
  const Case cases[] = {{iff_file(5, 0, 1, 0), kImageUnsupported},
                        {iff_file(8, 0, 0, 0), kImageUnsupported},
                        {iff_file(8, 0, 1, 0, true, "ANNO"), kImageCorruptFile},
                        {iff_file(8, 0, 1, 0, false), kImageCorruptFile},
                        {Bytes().str("FORX").be32(4).str("ILBM"), kImageCorruptFile},
                        {Bytes().str("FORM").be32(4).str("PBM "), kImageCorruptFile}};
  for (const Case& c : cases) {
    ImageRecord r;
    EXPECT_EQ(read_iff_memory(c.b.v, &r), c.code);
    EXPECT_TRUE(r.pixels.empty());
  }
}

// A second bitmap header used to resize the record after the colour map had
// allocated it, so the body wrote past the pixels; a header without a body
// used to read as success with no pixels.
TEST(RasterIff, SecondHeaderAndMissingBodyAreRefused) {
  const auto bmhd = [](int w, int h) {
    return Bytes().str("BMHD").be32(20).be16(w).be16(h).be16(0).be16(0).u8(8).u8(0).u8(1).u8(0).be16(0).u8(1).u8(1)
        .be16(w).be16(h);
  };
  const Bytes cmap = Bytes().str("CMAP").be32(6).u8s({1, 2, 3, 4, 5, 6});
  Bytes big_body;  // 200 rows of two runs, 128 + 72 pixels
  // Both counts are negative: 0x81 is -127 and gives 128 copies, 0xB9 is -71 and gives 72,
  // together a row of 200 pixels in four bytes.
  for (int row = 0; row < 200; ++row) big_body.u8s({0x81, 1, 0xB9, 2});
  const auto form = [](std::initializer_list<Bytes> chunks) {
    Bytes body;
    for (const Bytes& c : chunks) body.v.insert(body.v.end(), c.v.begin(), c.v.end());
    Bytes b;
    b.str("FORM").be32(4 + uint32_t(body.size())).str("ILBM");
    b.v.insert(b.v.end(), body.v.begin(), body.v.end());
    return b;
  };
  // The 200 rows pack into 800 bytes, which would fit the second header's size but not the 2 x 2
  // image of the first.
  Bytes body_chunk = Bytes().str("BODY").be32(uint32_t(big_body.size()));
  body_chunk.v.insert(body_chunk.v.end(), big_body.v.begin(), big_body.v.end());

  struct Case { const char* what; Bytes b; int code; };
  // A chunk of the wrong kind makes the file corrupt, while one that ends too early is a read
  // error. A header and map followed by CAMG therefore differ in code from the same two followed
  // by nothing.
  const Case cases[] = {
      {"second header after the map", form({bmhd(2, 2), cmap, bmhd(200, 200), body_chunk}), kImageCorruptFile},
      {"second header before the map", form({bmhd(2, 2), bmhd(200, 200), cmap, body_chunk}), kImageCorruptFile},
      {"header only", form({bmhd(2, 2)}), kImageCorruptFile},
      {"header and map, no body", form({bmhd(2, 2), cmap, Bytes().str("CAMG").be32(4).be32(0)}), kImageCorruptFile},
      {"header and map, nothing after", form({bmhd(2, 2), cmap}), kImageReadError},
      {"map longer than the file", form({bmhd(2, 2), Bytes().str("CMAP").be32(600).u8s({1, 2, 3})}), kImageReadError},
  };
  for (const Case& c : cases) {
    ImageRecord r;
    EXPECT_EQ(read_iff_memory(c.b.v, &r), c.code) << c.what;
    EXPECT_EQ(get_last_image_error(), c.code) << c.what;
    EXPECT_TRUE(r.pixels.empty()) << c.what;
  }
  // The same chunks with one header read.
  ImageRecord r;
  ASSERT_EQ(read_iff_memory(form({bmhd(200, 200), cmap, body_chunk}).v, &r), 0);
  EXPECT_EQ(r.width, 200u);
  // Pixels 127 and 128 are the last of the first run and the first of the second, so a run length
  // that is off by one shows here.
  EXPECT_EQ(r.row(0)[127], 1);
  EXPECT_EQ(r.row(0)[128], 2);
}

}  // namespace
}  // namespace codec
