// Group-4 codec: the T.6 vectors, exact round trips, libtiff as an
// independent codec in both directions, and damaged streams.
#include "image_codecs/fax_g4.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <tiffio.h>

#include <cstdio>
#include <random>
#include <string>

#include "image_codecs/byte_reader.h"

namespace codec {
namespace {

const std::string kEofb = "000000000001000000000001";

// "0101..." to bytes, the last byte padded with 0 bits.
std::vector<uint8_t> bits_to_bytes(const std::string& bits) {
  std::vector<uint8_t> out((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i) {
    if (bits[i] == '1') out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return out;
}

size_t row_bytes(int w) { return (static_cast<size_t>(w) + 7) / 8; }

// Padded rows (ceil(w / 8) bytes) to the decoder's continuous bit stream.
std::vector<uint8_t> to_stream(const std::vector<uint8_t>& rows, int w, int h) {
  std::vector<uint8_t> out((static_cast<size_t>(w) * h + 7) / 8, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if ((rows[y * row_bytes(w) + x / 8] >> (7 - x % 8)) & 1) {
        const size_t bit = static_cast<size_t>(y) * w + x;
        out[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
      }
    }
  }
  return out;
}

std::vector<uint8_t> random_bitmap(std::mt19937& rng, int w, int h) {
  std::vector<uint8_t> rows(row_bytes(w) * h, 0);
  // Runs of random length give every mode; density changes per image.
  std::uniform_int_distribution<int> run(1, std::uniform_int_distribution<int>(1, 12)(rng));
  for (int y = 0; y < h; ++y) {
    bool black = rng() & 1;
    int x = 0;
    while (x < w) {
      const int n = run(rng);
      for (int i = 0; i < n && x < w; ++i, ++x) {
        if (black) rows[y * row_bytes(w) + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      black = !black;
    }
  }
  return rows;
}

// A page that looks scanned: text-like blobs and long white runs.
std::vector<uint8_t> page_bitmap(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> rows(row_bytes(w) * h, 0);
  for (int blob = 0; blob < w * h / 400; ++blob) {
    const int cx = rng() % w, cy = rng() % h, rx = 1 + rng() % 6, ry = 1 + rng() % 8;
    for (int y = std::max(0, cy - ry); y < std::min(h, cy + ry); ++y) {
      for (int x = std::max(0, cx - rx); x < std::min(w, cx + rx); ++x) {
        rows[y * row_bytes(w) + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return rows;
}

TEST(Grp4Encode, AllWhiteRowsAreOneVerticalCodeEach) {
  std::vector<uint8_t> out;
  grp4_encode_image(std::vector<uint8_t>(2 * 3, 0), 16, 3, out);
  EXPECT_EQ(out, bits_to_bytes("111" + kEofb));
}

// Runs coded in horizontal mode against an all-white reference line: a row
// white up to `black_from`, black to the end.
struct RunCase {
  int width;
  int black_from;
  std::string codes;  // after the horizontal mode code "001"
};

TEST(Grp4Encode, RunLengthCodes) {
  const RunCase cases[] = {
      {8, 0, "00110101" "000101"},                                          // white 0, black 8
      {100, 64, "11011" "00110101" "000011010100"},                         // 64 = make-up 64 + 0; black 36
      {2600, 2560, "000000011111" "00110101" "000001101100"},               // 2560 + 0; black 40
      {2600, 2561, "000000011111" "000111" "000011010111"},                 // 2560 + 1; black 39
      {5300, 5200, "000000011111" "000000011111" "11011" "101010" "0000001111" "000011010100"},
  };
  for (const RunCase& c : cases) {
    std::vector<uint8_t> row(row_bytes(c.width), 0);
    for (int x = c.black_from; x < c.width; ++x) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    std::vector<uint8_t> out;
    grp4_encode_image(row, c.width, 1, out);
    EXPECT_EQ(out, bits_to_bytes("001" + c.codes + kEofb)) << "width " << c.width << " black from " << c.black_from;
    std::vector<uint8_t> decoded;
    EXPECT_EQ(grp4_decode_image(out, c.width, 1, decoded), kGrp4Ok);
    EXPECT_EQ(decoded, to_stream(row, c.width, 1));
  }
}

TEST(Grp4Encode, ShortBitmapCodesMissingBytesAsWhite) {
  std::vector<uint8_t> out;
  grp4_encode_image(std::vector<uint8_t>(1, 0), 16, 3, out);
  EXPECT_EQ(out, bits_to_bytes("111" + kEofb));
}

TEST(Grp4Decode, StreamEnds) {
  std::vector<uint8_t> out;
  // Four rows of V0 with no EOFB: stops after the rows.
  EXPECT_EQ(grp4_decode_image(std::vector<uint8_t>{0xF0}, 8, 4, out), kGrp4Ok);
  EXPECT_EQ(out, std::vector<uint8_t>(4, 0));
  // EOFB first: no row, all white.
  EXPECT_EQ(grp4_decode_image(bits_to_bytes(kEofb), 8, 4, out), kGrp4Ok);
  EXPECT_EQ(out, std::vector<uint8_t>(4, 0));
  // Two rows present of four.
  EXPECT_EQ(grp4_decode_image(bits_to_bytes("11"), 8, 4, out), kGrp4Ok);
  // A 13-pixel black row then a white one: rows of 13 bits, no padding.
  std::vector<uint8_t> rows = {0xFF, 0xF8, 0x00, 0x00};
  std::vector<uint8_t> code;
  grp4_encode_image(rows, 13, 2, code);
  ASSERT_EQ(grp4_decode_image(code, 13, 2, out), kGrp4Ok);
  EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0xF8, 0x00, 0x00}));
}

TEST(Grp4Decode, TinyImageHasAByte) {
  std::vector<uint8_t> rows = {0x80}, code, out;
  grp4_encode_image(rows, 1, 1, code);
  ASSERT_EQ(grp4_decode_image(code, 1, 1, out), kGrp4Ok);
  EXPECT_EQ(out, std::vector<uint8_t>{0x80});
}

TEST(Grp4Decode, DamagedStreamsEndWithAnError) {
  std::vector<uint8_t> out;
  // Row 0: white 2, black 2, V0; row 1: VL3 would put a1 left of the row start.
  EXPECT_EQ(grp4_decode_image(bits_to_bytes("001" "0111" "11" "1" "0000010"), 8, 2, out), kGrp4CorruptData);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x30, 0x00}));
  // VR1 against an all-white reference would end the row past its width.
  EXPECT_EQ(grp4_decode_image(bits_to_bytes("011"), 8, 1, out), kGrp4CorruptData);
  // Horizontal runs longer than the row are clamped to it.
  std::vector<uint8_t> code = bits_to_bytes("001" "00110101" "0000001111" "000011010100" + kEofb);  // black 100
  EXPECT_EQ(grp4_decode_image(code, 10, 1, out), kGrp4Ok);
  EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0xC0}));
  // A run code cut off by the end of the data.
  EXPECT_EQ(grp4_decode_image(bits_to_bytes("001" "0000"), 100, 1, out), kGrp4DataEnded);
  // Horizontal steps of two empty runs never move on; the element list fills.
  std::string empty_runs;
  for (int i = 0; i < 20; ++i) empty_runs += "001" "00110101" "0000110111";
  EXPECT_EQ(grp4_decode_image(bits_to_bytes(empty_runs), 4, 1, out), kGrp4CorruptData);
  EXPECT_EQ(grp4_decode_image({}, 8, 1, out), kGrp4BadArguments);
  EXPECT_EQ(grp4_decode_image(std::vector<uint8_t>{0}, 0, 1, out), kGrp4BadArguments);
  EXPECT_EQ(grp4_decode_image(std::vector<uint8_t>{0}, 1 << 20, 1 << 20, out), kGrp4BadArguments);
}

TEST(Grp4RoundTrip, RandomBitmapsSmallSizes) {
  std::mt19937 rng(7);
  for (int w = 1; w <= 70; ++w) {
    for (int h = 1; h <= 10; ++h) {
      const std::vector<uint8_t> rows = random_bitmap(rng, w, h);
      std::vector<uint8_t> code, out;
      grp4_encode_image(rows, w, h, code);
      ASSERT_EQ(grp4_decode_image(code, w, h, out), kGrp4Ok) << w << "x" << h;
      ASSERT_EQ(out, to_stream(rows, w, h)) << w << "x" << h;
    }
  }
}

TEST(Grp4RoundTrip, CheckerboardAndSolid) {
  for (int w : {1, 7, 8, 9, 64, 1731, 2561}) {
    const int h = 6;
    std::vector<uint8_t> checker(row_bytes(w) * h, 0), black(row_bytes(w) * h, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
        if ((x + y) % 2) checker[y * row_bytes(w) + x / 8] |= bit;
        black[y * row_bytes(w) + x / 8] |= bit;
      }
    }
    for (const auto* rows : {&checker, &black}) {
      std::vector<uint8_t> code, out;
      grp4_encode_image(*rows, w, h, code);
      ASSERT_EQ(grp4_decode_image(code, w, h, out), kGrp4Ok) << w;
      EXPECT_EQ(out, to_stream(*rows, w, h)) << w;
    }
  }
}

// ---- libtiff as the independent codec

// One name per process: ctest runs the tests of this program side by side.
std::string temp_tiff(const char* name) {
  return ::testing::TempDir() + "g4_" + name + "_" + std::to_string(::getpid()) + ".tif";
}

TIFF* open_g4(const std::string& path, int w, int h) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return nullptr;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);  // 1 = black
  TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  return t;
}

// libtiff codes the bitmap; our decoder reads libtiff's raw strip.
std::vector<uint8_t> libtiff_encode(const std::vector<uint8_t>& rows, int w, int h) {
  const std::string path = temp_tiff("enc");
  TIFF* t = open_g4(path, w, h);
  EXPECT_NE(t, nullptr);
  if (!t) return {};
  std::vector<uint8_t> copy = rows;
  EXPECT_GE(TIFFWriteEncodedStrip(t, 0, copy.data(), static_cast<tmsize_t>(copy.size())), 0);
  TIFFClose(t);
  t = TIFFOpen(path.c_str(), "r");
  std::vector<uint8_t> raw(static_cast<size_t>(TIFFRawStripSize(t, 0)));
  TIFFReadRawStrip(t, 0, raw.data(), static_cast<tmsize_t>(raw.size()));
  TIFFClose(t);
  std::remove(path.c_str());
  return raw;
}

// Our encoder's stream as a raw strip; libtiff decodes it.
std::vector<uint8_t> libtiff_decode(const std::vector<uint8_t>& code, int w, int h) {
  const std::string path = temp_tiff("dec");
  TIFF* t = open_g4(path, w, h);
  EXPECT_NE(t, nullptr);
  if (!t) return {};
  std::vector<uint8_t> copy = code;
  TIFFWriteRawStrip(t, 0, copy.data(), static_cast<tmsize_t>(copy.size()));
  TIFFClose(t);
  t = TIFFOpen(path.c_str(), "r");
  std::vector<uint8_t> rows(row_bytes(w) * h, 0);
  EXPECT_GE(TIFFReadEncodedStrip(t, 0, rows.data(), static_cast<tmsize_t>(rows.size())), 0);
  TIFFClose(t);
  std::remove(path.c_str());
  // Padding bits are not coded; clear whatever libtiff left there.
  for (int y = 0; y < h; ++y) {
    if (w % 8) rows[y * row_bytes(w) + w / 8] &= static_cast<uint8_t>(0xFF << (8 - w % 8));
  }
  return rows;
}

TEST(Grp4Libtiff, BothDirectionsAgree) {
  TIFFSetWarningHandler(nullptr);
  std::mt19937 rng(11);
  struct Size { int w, h; };
  for (Size s : {Size{1, 1}, Size{13, 5}, Size{70, 10}, Size{257, 31}, Size{3000, 4}}) {
    for (int pass = 0; pass < 2; ++pass) {
      const std::vector<uint8_t> rows = pass ? page_bitmap(s.w, s.h, 3) : random_bitmap(rng, s.w, s.h);
      const std::vector<uint8_t> theirs = libtiff_encode(rows, s.w, s.h);
      std::vector<uint8_t> out;
      EXPECT_EQ(grp4_decode_image(theirs, s.w, s.h, out), kGrp4Ok) << s.w << "x" << s.h;
      EXPECT_EQ(out, to_stream(rows, s.w, s.h)) << s.w << "x" << s.h;

      std::vector<uint8_t> ours;
      grp4_encode_image(rows, s.w, s.h, ours);
      EXPECT_EQ(libtiff_decode(ours, s.w, s.h), rows) << s.w << "x" << s.h;
    }
  }
}

TEST(Grp4Fuzz, TruncatedAndFlippedStreams) {
  std::mt19937 rng(2024);
  for (int i = 0; i < 3000; ++i) {
    const int w = 1 + rng() % 90, h = 1 + rng() % 12;
    const std::vector<uint8_t> rows = random_bitmap(rng, w, h);
    std::vector<uint8_t> code, out;
    grp4_encode_image(rows, w, h, code);
    if (i % 2) {
      code.resize(rng() % (code.size() + 1));
    } else {
      for (int f = 0; f < 1 + static_cast<int>(rng() % 4); ++f) code[rng() % code.size()] ^= static_cast<uint8_t>(1 << (rng() % 8));
    }
    const int result = grp4_decode_image(code, w, h, out);
    EXPECT_TRUE(result == kGrp4Ok || result == kGrp4DataEnded || result == kGrp4CorruptData);
    EXPECT_EQ(out.size(), (static_cast<size_t>(w) * h + 7) / 8);
  }
}

}  // namespace
}  // namespace codec
