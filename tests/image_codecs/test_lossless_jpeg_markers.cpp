// Lossless-JPEG marker, header, Huffman table and comment readers and writers.
#include <gtest/gtest.h>

#include "image_codecs/lossless_jpeg.h"
#include "support/lossless_jpeg_encoder.h"

namespace codec {
namespace {

// Drives the lossless-JPEG segment readers and writers over small byte vectors and pins their
// return codes, mostly down to the exact negative number. The writers put out the two marker bytes
// as well, while the segment readers start at the length field, so a round trip skips two bytes
// before reading back. Markers are read on their own first, then the JFIF, frame, scan and Huffman
// segments, and last come whole streams into which comments are inserted.
ByteReader reader(const std::vector<uint8_t>& bytes) { return ByteReader(bytes.data(), bytes.size()); }

TEST(JpeglMarkers, ExpectedSets) {
  // A set names the markers allowed at one point of the stream, and the refusal code depends on
  // the set: FF C3 gives -2 where SOI is due but -5 where tables or SOS are. The any-marker set
  // takes FF 12 but not 12 FF. An unknown set such as 7 refuses even a good marker, with -6.
  struct Case {
    std::vector<uint8_t> bytes;
    int set;
    int result;
  };
  const Case cases[] = {
      {{0xFF, 0xD8}, kJpeglSoi, 0},           {{0xFF, 0xC3}, kJpeglSoi, -2},
      {{0xFF, 0xE0}, kJpeglApp0, 0},          {{0xFF, 0xE1}, kJpeglApp0, -3},
      {{0xFF, 0xC4}, kJpeglTablesSof, 0},     {{0xFF, 0xFE}, kJpeglTablesSof, 0},
      {{0xFF, 0xC3}, kJpeglTablesSof, 0},     {{0xFF, 0xDA}, kJpeglTablesSof, -4},
      {{0xFF, 0xDA}, kJpeglTablesSos, 0},     {{0xFF, 0xC3}, kJpeglTablesSos, -5},
      {{0xFF, 0x12}, kJpeglAnyMarker, 0},     {{0x12, 0xFF}, kJpeglAnyMarker, -6},
      {{0xFF, 0xD8}, 7, -6},
  };
  for (const Case& c : cases) {
    ByteReader r = reader(c.bytes);
    uint16_t marker = 0;
    EXPECT_EQ(getc_marker_jpegl(marker, c.set, r), c.result) << std::hex << c.bytes[1];
    EXPECT_EQ(r.position(), 2u);  // consumed in every case
  }
  ByteReader empty;
  uint16_t marker = 0;
  EXPECT_LT(getc_marker_jpegl(marker, kJpeglAnyMarker, empty), 0);
}

TEST(JpeglJfif, WriteAndReadBack) {
  JfifHeader h;
  ASSERT_EQ(setup_jfif_header(h, 1, 500, 500), 0);
  std::vector<uint8_t> out;
  ASSERT_EQ(putc_jfif_header(h, out), 0);
  ASSERT_EQ(out.size(), 18u);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xE0);
  // Low byte of the length, which counts itself but not the marker: 18 - 2 = 16.
  EXPECT_EQ(out[3], 16);
  ByteReader r(out.data() + 2, out.size() - 2);
  JfifHeader back;
  ASSERT_EQ(getc_jfif_header(back, r), 0);
  EXPECT_EQ(back.version, 0x0102);
  EXPECT_EQ(back.units, 1);
  EXPECT_EQ(back.dx, 500);
  EXPECT_EQ(back.dy, 500);

  // A density of -1 on one axis discards both: the usable 300 is dropped too and units falls to 0.
  ASSERT_EQ(setup_jfif_header(h, 1, -1, 300), 0);
  EXPECT_EQ(h.units, 0);
  EXPECT_EQ(h.dx, 0);
  EXPECT_EQ(h.dy, 0);

  // A header that announces a thumbnail is refused. tx goes back to 0 before the identifier is
  // spoiled, so each code has a single possible cause.
  h.tx = 4;
  EXPECT_EQ(putc_jfif_header(h, out), -3);
  h.tx = 0;
  h.Ident[0] = 'X';
  EXPECT_EQ(putc_jfif_header(h, out), -2);
}

TEST(JpeglJfif, ReadFailures) {
  std::vector<uint8_t> good = {0, 16, 'J', 'F', 'I', 'F', 0, 1, 2, 1, 0, 72, 0, 72, 0, 0};
  JfifHeader h;
  // Cut after each field: length, identifier, version, units, dx, dy, tx, ty.
  const std::pair<size_t, int> cuts[] = {{1, -3}, {5, -4}, {8, -6}, {9, -7}, {11, -8}, {13, -9}, {14, -10}, {15, -11}};
  // Each cut leaves a field half present or absent: 11 bytes end inside dx (bytes 10 and 11), 14
  // end just before tx. Code -5 is not in the table because it stands for a complete but wrong
  // identifier, tested below.
  for (auto [n, code] : cuts) {
    ByteReader r(good.data(), n);
    EXPECT_EQ(getc_jfif_header(h, r), code) << n;
  }
  std::vector<uint8_t> bad = good;
  bad[3] = 'X';
  ByteReader r1 = reader(bad);
  EXPECT_EQ(getc_jfif_header(h, r1), -5);
  bad = good;
  // Byte 15 is ty, so the header claims a thumbnail two rows high and zero wide, which is refused
  // although no field is missing.
  bad[15] = 2;
  ByteReader r2 = reader(bad);
  EXPECT_EQ(getc_jfif_header(h, r2), -12);
}

TEST(JpeglHeaders, FrameAndScanRoundTrip) {
  LosslessImageInfo image;
  image.width = 640;
  image.height = 480;
  image.components = 3;
  image.precision = 12;
  image.interleave = 1;
  image.predictor = {4, 4, 4, 4};
  image.point_transform = {1, 0, 0, 0};
  JpeglFrameHeader frame;
  ASSERT_EQ(setup_frame_header_jpegl(frame, image), 0);
  // Eight fixed bytes plus three for each component: 8 + 3 * 3 = 17.
  EXPECT_EQ(frame.Lf, 17);
  EXPECT_EQ(frame.C[2], 2);
  EXPECT_EQ(frame.HV[1], 0x11);
  std::vector<uint8_t> out;
  ASSERT_EQ(putc_frame_header_jpegl(frame, out), 0);
  ByteReader r(out.data() + 2, out.size() - 2);
  JpeglFrameHeader back;
  ASSERT_EQ(getc_frame_header_jpegl(back, r), 0);
  EXPECT_EQ(back.P, 12);
  EXPECT_EQ(back.X, 640);
  EXPECT_EQ(back.Y, 480);
  EXPECT_EQ(back.Nf, 3);

  JpeglScanHeader scan;
  ASSERT_EQ(setup_scan_header(scan, image, 0), 0);
  EXPECT_EQ(scan.Ns, 3);
  // The table number sits in the high nibble: component 2 uses table 2, hence 2 << 4 = 0x20.
  EXPECT_EQ(scan.Tda[2], 0x20);
  EXPECT_EQ(scan.Ss, 4);
  EXPECT_EQ(scan.Ahl, 1);
  // Emptied so that the scan segment starts at byte 0 and the two-byte skip below lands on its
  // length field.
  out.clear();
  ASSERT_EQ(putc_scan_header(scan, out), 0);
  ByteReader rs(out.data() + 2, out.size() - 2);
  JpeglScanHeader sback;
  ASSERT_EQ(getc_scan_header(sback, rs), 0);
  EXPECT_EQ(sback.Tda[2], 2);  // stored shifted right
  EXPECT_EQ(sback.Ls, 12);

  // Without interleaving a scan holds just the component asked for, with its own predictor:
  // component 2 gets 7 while the others keep 4.
  image.interleave = 0;
  image.predictor[2] = 7;
  ASSERT_EQ(setup_scan_header(scan, image, 2), 0);
  EXPECT_EQ(scan.Ns, 1);
  EXPECT_EQ(scan.Cs[0], 2);
  EXPECT_EQ(scan.Tda[0], 0x20);
  EXPECT_EQ(scan.Ss, 7);
}

TEST(JpeglHeaders, MoreThanFourComponentsAreRefused) {
  // The length 8 + 3 * 5 = 23 agrees with the 15 bytes added next, so the component count of 5 is
  // what gets refused. The scan below is built the same way, with 6 + 2 * 5 = 16.
  std::vector<uint8_t> frame = {0, 23, 8, 0, 4, 0, 4, 5};
  frame.resize(frame.size() + 15, 0x11);
  ByteReader r = reader(frame);
  JpeglFrameHeader f;
  EXPECT_LT(getc_frame_header_jpegl(f, r), 0);
  std::vector<uint8_t> scan = {0, 16, 5, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 1, 0, 0};
  ByteReader rs = reader(scan);
  JpeglScanHeader s;
  EXPECT_LT(getc_scan_header(s, rs), 0);
  LosslessImageInfo image;
  image.components = 5;
  EXPECT_LT(setup_frame_header_jpegl(f, image), 0);
}

// A DHT segment body (after the marker) with one table of the given id.
std::vector<uint8_t> dht(uint8_t id) {
  // One code of 1 bit and two of 2 bits, for the values 0, 1 and 2. Assigned in order they are 0,
  // 10 and 11, which gives the mincode of 2 and maxcode of 3 checked for length 2. The resize
  // fills the rest of the 16 length counts with zeros.
  std::vector<uint8_t> s = {0, 2 + 1 + 16 + 3, id, 1, 2};
  s.resize(3 + 16, 0);
  s.insert(s.end(), {0, 1, 2});
  return s;
}

TEST(JpeglHuffman, TableIdsAndRedefinition) {
  JpeglHuffmanTables tables;
  std::vector<uint8_t> seg = dht(2);
  ByteReader r = reader(seg);
  ASSERT_EQ(getc_huffman_table_jpegl(tables, r), 0);  // with the warning
  ASSERT_TRUE(tables[2]);
  // Id 2 is taken as 16 + 2 and kept in slot 2, which is why id 18 further down counts as a second
  // definition.
  EXPECT_EQ(tables[2]->table_id, 18);
  EXPECT_EQ(tables[2]->maxcode[1], 0);
  EXPECT_EQ(tables[2]->mincode[2], 2);
  EXPECT_EQ(tables[2]->maxcode[2], 3);
  seg = dht(18);
  ByteReader again = reader(seg);
  EXPECT_EQ(getc_huffman_table_jpegl(tables, again), -5);
  seg = dht(5);
  ByteReader five = reader(seg);
  EXPECT_EQ(getc_huffman_table_jpegl(tables, five), -4);
  seg = dht(17);
  seg.push_back(0);
  // The length covers the added byte, so one byte is left over once the table has been read.
  seg[1] += 1;
  ByteReader extra = reader(seg);
  EXPECT_EQ(getc_huffman_table_jpegl(tables, extra), -3);
  seg = dht(16);
  seg[1] -= 1;  // segment shorter than its table
  ByteReader shorter = reader(seg);
  EXPECT_LT(getc_huffman_table_jpegl(tables, shorter), 0);
  seg = dht(19);
  // Difference categories run from 0 to 16, so 17 is the first value out of range.
  seg.back() = 17;  // not a difference category
  ByteReader value = reader(seg);
  EXPECT_EQ(getc_huffman_table_jpegl(tables, value), -9);
  EXPECT_EQ(free_jpegl_huffman_tables(tables), 4);
  EXPECT_FALSE(tables[2]);

  const std::vector<uint8_t> com = {0, 4, 'h', 'i'};
  ByteReader rc = reader(com);
  EXPECT_EQ(getc_table_jpegl(kJpeglCom, tables, rc), 0);
  ByteReader rx = reader(com);
  EXPECT_EQ(getc_table_jpegl(kJpeglSos, tables, rx), -2);
}

TEST(JpeglHuffman, DecoderReadsSegmentsOfOtherWriters) {
  // Two tables in one segment, ids 0 and 17, one with symbols above 16.
  std::vector<uint8_t> seg = dht(0);
  std::vector<uint8_t> second = dht(17);
  // Drops the second length field, since one length covers both tables: 22 + 20 = 42 bytes.
  seg.insert(seg.end(), second.begin() + 2, second.end());
  // This is the last value of the second table. It is kept as it stands here, where the strict
  // reader refuses a value above 16 with -9.
  seg.back() = 0xF1;
  seg[1] = static_cast<uint8_t>(seg.size());
  JpeglHuffmanTables tables;
  ByteReader r = reader(seg);
  ASSERT_EQ(getc_dht_segment_jpegl(tables, r), 0);
  EXPECT_TRUE(r.at_end());
  ASSERT_TRUE(tables[0] && tables[1]);
  EXPECT_EQ(tables[1]->values.back(), 0xF1);
  // A later table replaces the slot.
  ByteReader again = reader(seg);
  EXPECT_EQ(getc_dht_segment_jpegl(tables, again), 0);
  // The strict reader takes one table per segment.
  JpeglHuffmanTables strict;
  ByteReader rs = reader(seg);
  EXPECT_EQ(getc_huffman_table_jpegl(strict, rs), -3);
}

TEST(JpeglHuffman, BuildFromFrequencies) {
  jpegl_huffman_table a, b;
  a.freq = {1000, 500, 250, 120, 60, 30, 15, 8, 4, 2, 1, 1, 1, 1, 1, 1, 1};
  b.freq.assign(17, 0);
  b.freq[0] = 5;
  jpegl_huffman_table* list[] = {&a, &b};
  ASSERT_EQ(build_jpegl_huffman_tables(list), 0);
  // Ids follow the position in the list, 16 + index. last_size matches the number of symbols with
  // a frequency above zero, 17 for a and 1 for b.
  EXPECT_EQ(a.table_id, 16);
  EXPECT_EQ(b.table_id, 17);
  EXPECT_EQ(a.last_size, 17);
  EXPECT_EQ(b.last_size, 1);
  for (int s = 0; s < 17; ++s) {
    const huffcode c = a.huffcode_table[static_cast<size_t>(s)];
    ASSERT_GT(c.size, 0) << s;
    ASSERT_LE(c.size, 16) << s;
    // JPEG leaves the all-ones code of each length unused, so a 3-bit code, for instance, may not
    // be 7.
    EXPECT_NE(c.code, (1u << c.size) - 1) << "all-ones code for " << s;
  }
  EXPECT_LE(a.huffcode_table[0].size, a.huffcode_table[16].size);
}

TEST(JpeglComments, AddFindAndCombine) {
  std::vector<std::vector<uint16_t>> planes(1, std::vector<uint16_t>(16, 7));
  testsupport::LosslessJpegOptions o;
  o.jfif = true;
  const std::vector<uint8_t> stream = testsupport::encode_lossless_jpeg(planes, 4, 4, o);

  std::optional<FeatureList> list;
  // A stream without a NISTCOM is not an error: the call returns 0 and the list stays empty, so a
  // caller has to test the list as well.
  ASSERT_EQ(find_nistcom_jpegl(list, stream), 0);
  EXPECT_FALSE(list);

  std::vector<uint8_t> first, second;
  ASSERT_EQ(add_comment_jpegl(first, stream, "user words"), 0);
  // Two marker bytes, two length bytes and ten characters of text.
  EXPECT_EQ(first.size(), stream.size() + 4 + 10);
  std::vector<uint8_t> nistcom;
  const int hv[] = {1, 1, 1};
  ASSERT_EQ(putc_nistcom_jpegl(std::nullopt, 4, 4, 8, 500, 0, 1, hv, hv, 1, nistcom), 0);
  const std::string text(nistcom.begin() + 4, nistcom.end());
  EXPECT_EQ(text,
            "NIST_COM 9\nPIX_WIDTH 4\nPIX_HEIGHT 4\nPIX_DEPTH 8\nPPI 500\nLOSSY 0\nCOLORSPACE GRAY\n"
            "COMPRESSION JPEGL\nJPEGL_PREDICT 1");
  ASSERT_EQ(add_comment_jpegl(second, first, text), 0);
  // The new comment comes after the APP0 segment and the comment already there.
  EXPECT_EQ(second[20], 0xFF);
  EXPECT_EQ(second[21], 0xFE);
  EXPECT_EQ(std::string(second.begin() + 24, second.begin() + 34), "user words");
  // The search has to pass over the plain comment, which comes first in the stream.
  ASSERT_EQ(find_nistcom_jpegl(list, second), 0);
  ASSERT_TRUE(list);
  std::optional<std::string> ppi;
  EXPECT_EQ(lookupfet(ppi, "PPI", *list), 1);
  EXPECT_EQ(ppi, "500");
  EXPECT_EQ(add_comment_jpegl(second, first, ""), -2);

  std::optional<FeatureList> rgb;
  const int h3[] = {1, 2, 1}, v3[] = {1, 2, 1};
  ASSERT_EQ(combine_jpegl_nistcom(rgb, 10, 20, 24, -1, 0, 3, h3, v3, 1, 6), 0);
  std::string rgb_text;
  ASSERT_EQ(fet2string(rgb_text, *rgb), 0);
  // Three components bring NUM_COMPONENTS, HV_FACTORS and INTERLEAVE in place of COLORSPACE.
  // NIST_COM counts itself, so 9 - 1 + 3 = 11.
  EXPECT_EQ(rgb_text,
            "NIST_COM 11\nPIX_WIDTH 10\nPIX_HEIGHT 20\nPIX_DEPTH 24\nPPI -1\nLOSSY 0\nNUM_COMPONENTS 3\n"
            "HV_FACTORS 1,1:2,2:1,1\nINTERLEAVE 1\nCOMPRESSION JPEGL\nJPEGL_PREDICT 6");

  // A caller's plain comment follows the NISTCOM segment.
  std::vector<uint8_t> two;
  ASSERT_EQ(putc_nistcom_jpegl(std::string_view("scanned"), 4, 4, 8, 500, 0, 1, hv, hv, 1, two), 0);
  EXPECT_EQ(std::string(two.end() - 7, two.end()), "scanned");
}

}  // namespace
}  // namespace codec
