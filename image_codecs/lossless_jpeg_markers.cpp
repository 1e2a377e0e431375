// Lossless-JPEG markers, JFIF, frame and scan headers, Huffman tables and NISTCOM comments.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "image_codecs/lossless_jpeg.h"
#include "image_codecs/lossless_jpeg_messages.h"
#include "image_codecs/wsq_stream.h"

namespace codec {

// Reads, builds and writes the marker segments of a lossless JPEG stream: JFIF, frame and scan
// headers, Huffman tables and comments. Readers advance a shared ByteReader, and writers append to
// a byte vector. A marker is read first, through the function below, and then the segment reader
// for it takes over at the length field. The header readers fill a local record and assign it to
// the caller's only after the last check, so a failed read leaves the old one intact. Zero means
// success and negative codes mean failure, except that the table release returns a slot count.
int getc_marker_jpegl(uint16_t& marker, int expected_set, ByteReader& cursor) {
  uint16_t m = 0;
  if (int rc = getc_u16(m, cursor)) return rc;
  // Stored before the check, so a caller sees the marker found even when it is not in the expected
  // set. A failed read leaves the argument untouched.
  marker = m;
  // The selector is either a real marker value, which must match exactly, or a pseudo value naming
  // a group, such as the tables and comments that may come before a scan.
  switch (expected_set) {
    case kJpeglSoi:
      if (m == kJpeglSoi) return 0;
      codec_diag(ljpeg_msg::no_soi, m);
      return -2;
    case kJpeglApp0:
      if (m == kJpeglApp0) return 0;
      codec_diag(ljpeg_msg::no_app0, m);
      return -3;
    case kJpeglTablesSof:
      if (m == kJpeglDht || m == kJpeglCom || m == kJpeglSof3) return 0;
      codec_diag("%s", ljpeg_msg::no_sof3_table);
      return -4;
    case kJpeglTablesSos:
      if (m == kJpeglDht || m == kJpeglCom || m == kJpeglSos) return 0;
      codec_diag("%s", ljpeg_msg::no_sos_table);
      return -5;
    case kJpeglAnyMarker:
      // Only the high byte is tested: 0xFFC4 passes and 0x12C4 fails.
      if ((m >> 8) == 0xFF) return 0;
      codec_diag(ljpeg_msg::no_marker, m);
      return -6;
    default:
      codec_diag(ljpeg_msg::invalid_marker_set, m);
      return -6;
  }
}

// ---- JFIF ------------------------------------------------------------------------------------------

int setup_jfif_header(JfifHeader& header, int units, int dx, int dy) {
  header = JfifHeader{};
  // Five bytes, so the terminating zero goes in too; the reader and writer compare it as part of
  // the identifier.
  std::memcpy(header.Ident.data(), "JFIF", 5);
  header.version = 0x0102;
  // A density of -1 in either direction counts as unknown, and then units and both densities
  // become zero, even if the other one was given.
  if (dx == -1 || dy == -1) {
    header.units = 0;
    header.dx = 0;
    header.dy = 0;
  } else {
    header.units = static_cast<uint8_t>(units);
    header.dx = static_cast<uint16_t>(dx);
    header.dy = static_cast<uint16_t>(dy);
  }
  return 0;
}

int getc_jfif_header(JfifHeader& header, ByteReader& cursor) {
  JfifHeader h;
  uint16_t length = 0;
  // Each failing read here gets its own code instead of the reader's, so the return value tells
  // which field was cut short.
  if (getc_u16(length, cursor)) return -3;
  if (getc_bytes(reinterpret_cast<uint8_t*>(h.Ident.data()), 5, cursor)) return -4;
  if (std::memcmp(h.Ident.data(), "JFIF", 5) != 0) {
    codec_diag("%s", ljpeg_msg::not_jfif);
    return -5;
  }
  if (getc_u16(h.version, cursor)) return -6;
  if (getc_byte(h.units, cursor)) return -7;
  if (getc_u16(h.dx, cursor)) return -8;
  if (getc_u16(h.dy, cursor)) return -9;
  if (getc_byte(h.tx, cursor)) return -10;
  if (getc_byte(h.ty, cursor)) return -11;
  // Thumbnail pixels would follow these two bytes. Since they are not read, a nonzero size is
  // refused; otherwise the cursor would stop in the middle of the segment.
  if (h.tx != 0 || h.ty != 0) {
    codec_diag("%s", ljpeg_msg::thumbnails);
    return -12;
  }
  header = h;
  return 0;
}

int putc_jfif_header(const JfifHeader& header, std::vector<uint8_t>& out) {
  // Both checks come before the first write, so a refused header adds nothing to the output.
  if (std::memcmp(header.Ident.data(), "JFIF", 5) != 0) {
    codec_diag("%s", ljpeg_msg::put_not_jfif);
    return -2;
  }
  if (header.tx != 0 || header.ty != 0) {
    codec_diag("%s", ljpeg_msg::put_thumbnails);
    return -3;
  }
  putc_u16(kJpeglApp0, out);
  // The length counts itself but not the marker: 2 + 5 identifier + 2 version + 1 units + 4
  // densities + 2 thumbnail sizes = 16.
  putc_u16(16, out);
  putc_bytes(reinterpret_cast<const uint8_t*>(header.Ident.data()), 5, out);
  putc_u16(header.version, out);
  putc_byte(header.units, out);
  putc_u16(header.dx, out);
  putc_u16(header.dy, out);
  putc_byte(header.tx, out);
  putc_byte(header.ty, out);
  return 0;
}

// ---- Frame and scan headers ------------------------------------------------------------------------

int setup_frame_header_jpegl(JpeglFrameHeader& frame, const LosslessImageInfo& image) {
  // The component count also bounds the loop over the fixed arrays below, so it has to be checked
  // first.
  if (image.components < 1 || image.components > kJpeglMaxComponents) {
    codec_diag(ljpeg_msg::setup_frame_components, image.components, kJpeglMaxComponents);
    return -3;
  }
  JpeglFrameHeader f;
  f.Nf = static_cast<uint8_t>(image.components);
  // Eight fixed bytes plus three for each component: three components give 17. The reader insists
  // on the same sum.
  f.Lf = static_cast<uint16_t>(8 + 3 * f.Nf);
  f.P = static_cast<uint8_t>(image.precision);
  // Height and width are 16-bit fields, so the image may not exceed 65535 either way; the casts
  // keep only the low 16 bits.
  f.Y = static_cast<uint16_t>(image.height);
  f.X = static_cast<uint16_t>(image.width);
  for (int i = 0; i < f.Nf; ++i) {
    f.C[i] = static_cast<uint8_t>(i);
    // Horizontal factor in the high four bits, vertical in the low four: 2 and 1 pack to 0x21.
    f.HV[i] = static_cast<uint8_t>((image.h_factor[i] << 4) | (image.v_factor[i] & 0xF));
    f.Tq[i] = 0;
  }
  frame = f;
  return 0;
}

int getc_frame_header_jpegl(JpeglFrameHeader& frame, ByteReader& cursor) {
  JpeglFrameHeader f;
  if (int rc = getc_u16(f.Lf, cursor)) return rc;
  if (int rc = getc_byte(f.P, cursor)) return rc;
  if (int rc = getc_u16(f.Y, cursor)) return rc;
  if (int rc = getc_u16(f.X, cursor)) return rc;
  if (int rc = getc_byte(f.Nf, cursor)) return rc;
  // The record holds four components; a larger count would write past it.
  if (f.Nf < 1 || f.Nf > kJpeglMaxComponents) {
    codec_diag(ljpeg_msg::frame_components, f.Nf, kJpeglMaxComponents);
    return -3;
  }
  // With the length tied to the count, the loop below ends exactly at the end of the segment,
  // where the next marker is expected.
  if (f.Lf != 8 + 3 * f.Nf) {
    codec_diag(ljpeg_msg::frame_length, f.Lf, f.Nf);
    return -4;
  }
  for (int i = 0; i < f.Nf; ++i) {
    if (int rc = getc_byte(f.C[i], cursor)) return rc;
    if (int rc = getc_byte(f.HV[i], cursor)) return rc;
    if (int rc = getc_byte(f.Tq[i], cursor)) return rc;
  }
  frame = f;
  return 0;
}

int putc_frame_header_jpegl(const JpeglFrameHeader& frame, std::vector<uint8_t>& out) {
  // Keeps the loop inside the arrays. Nf and Lf are written as stored, so they must already agree
  // with each other and with the entries.
  const int n = std::min<int>(frame.Nf, kJpeglMaxComponents);
  putc_u16(kJpeglSof3, out);
  putc_u16(frame.Lf, out);
  putc_byte(frame.P, out);
  putc_u16(frame.Y, out);
  putc_u16(frame.X, out);
  putc_byte(frame.Nf, out);
  for (int i = 0; i < n; ++i) {
    putc_byte(frame.C[i], out);
    putc_byte(frame.HV[i], out);
    putc_byte(frame.Tq[i], out);
  }
  return 0;
}

int setup_scan_header(JpeglScanHeader& scan, const LosslessImageInfo& image, int component) {
  // The component index is checked even for an interleaved scan, which does not otherwise use it.
  if (image.components < 1 || image.components > kJpeglMaxComponents || component < 0 ||
      component >= image.components) {
    codec_diag(ljpeg_msg::scan_component_missing, component);
    return -3;
  }
  JpeglScanHeader s;
  // An interleaved scan carries all components and takes the predictor and point transform of
  // component 0 for all of them. Otherwise the caller builds one scan for each component, with
  // that component's own settings.
  if (image.interleave) {
    s.Ns = static_cast<uint8_t>(image.components);
    for (int i = 0; i < s.Ns; ++i) {
      s.Cs[i] = static_cast<uint8_t>(i);
      // The table index sits in the high four bits, as in the stream: component 2 gives 0x20. Each
      // component uses the table with its own index.
      s.Tda[i] = static_cast<uint8_t>(i << 4);
    }
    s.Ss = image.predictor[0];
    s.Ahl = image.point_transform[0];
  } else {
    s.Ns = 1;
    s.Cs[0] = static_cast<uint8_t>(component);
    s.Tda[0] = static_cast<uint8_t>(component << 4);
    s.Ss = image.predictor[component];
    s.Ahl = image.point_transform[component];
  }
  s.Se = 0;
  // Six fixed bytes plus two for each component: 8 for a single component, 12 for three.
  s.Ls = static_cast<uint16_t>(6 + 2 * s.Ns);
  scan = s;
  return 0;
}

int getc_scan_header(JpeglScanHeader& scan, ByteReader& cursor) {
  JpeglScanHeader s;
  if (int rc = getc_u16(s.Ls, cursor)) return rc;
  if (int rc = getc_byte(s.Ns, cursor)) return rc;
  if (s.Ns < 1 || s.Ns > kJpeglMaxComponents) {
    codec_diag(ljpeg_msg::scan_components, s.Ns, kJpeglMaxComponents);
    return -3;
  }
  if (s.Ls != 6 + 2 * s.Ns) {
    codec_diag(ljpeg_msg::scan_length, s.Ls, s.Ns);
    return -4;
  }
  for (int i = 0; i < s.Ns; ++i) {
    if (int rc = getc_byte(s.Cs[i], cursor)) return rc;
    if (int rc = getc_byte(s.Tda[i], cursor)) return rc;
    // Keeps just the table index, so 0x20 becomes 2. A parsed header therefore holds the plain
    // index, while setup_scan_header stores the shifted stream form that putc_scan_header writes
    // unchanged.
    s.Tda[i] >>= 4;
  }
  if (int rc = getc_byte(s.Ss, cursor)) return rc;
  if (int rc = getc_byte(s.Se, cursor)) return rc;
  if (int rc = getc_byte(s.Ahl, cursor)) return rc;
  scan = s;
  return 0;
}

int putc_scan_header(const JpeglScanHeader& scan, std::vector<uint8_t>& out) {
  const int n = std::min<int>(scan.Ns, kJpeglMaxComponents);
  putc_u16(kJpeglSos, out);
  putc_u16(scan.Ls, out);
  putc_byte(scan.Ns, out);
  for (int i = 0; i < n; ++i) {
    putc_byte(scan.Cs[i], out);
    putc_byte(scan.Tda[i], out);
  }
  putc_byte(scan.Ss, out);
  putc_byte(scan.Se, out);
  putc_byte(scan.Ahl, out);
  return 0;
}

// ---- Huffman tables ----------------------------------------------------------------------------------

int getc_table_jpegl(uint16_t marker, JpeglHuffmanTables& tables, ByteReader& cursor) {
  switch (marker) {
    case kJpeglDht:
      return getc_huffman_table_jpegl(tables, cursor);
    case kJpeglCom: {
      // The text is dropped; reading it moves the cursor past the segment to the next marker.
      std::string text;
      return getc_comment(text, cursor);
    }
    default:
      codec_diag(ljpeg_msg::invalid_table, marker);
      return -2;
  }
}

namespace {

// One table of a DHT segment. The strict form is the library's own: one
// table of at most 17 values, no redefinition. The lenient form reads what
// other encoders write: several tables a segment, up to 256 values (only 0 to
// 16 can be decoded), a table replaced between scans.
int read_huffman_table(JpeglHuffmanTables& tables, ByteReader& cursor, int& bytes_left, bool strict) {
  // Built aside and moved into its slot only at the end, so a table that fails a check leaves the
  // previous one in place.
  auto table = std::make_unique<jpegl_huffman_table>();
  const int max_values = strict ? kJpeglMaxHuffmanCounts + 1 : 256;
  // One identifier byte and 16 length counts. A segment length below 2 makes the remainder
  // negative and is caught here as well.
  if (bytes_left < 17) {
    codec_diag("%s", ljpeg_msg::huff_no_bytes);
    return -2;
  }
  uint8_t id = 0;
  if (int rc = getc_byte(id, cursor)) return rc;
  if (int rc = getc_bytes(table->bits.data(), 16, cursor)) return rc;
  bytes_left -= 17;
  int count = 0;
  // The 16 counts say how many codes there are of each length, so their sum is the number of value
  // bytes that follow.
  for (uint8_t b : table->bits) count += b;
  if (count > max_values) {
    codec_diag(ljpeg_msg::huff_too_many, count, max_values);
    return -4;
  }
  // Checked before the values are read, so a table cannot run on into the next segment.
  if (count > bytes_left) {
    codec_diag("%s", ljpeg_msg::huff_no_bytes);
    return -2;
  }
  table->values.resize(static_cast<size_t>(count));
  if (int rc = getc_bytes(table->values.data(), static_cast<size_t>(count), cursor)) return rc;
  bytes_left -= count;
  if (strict && bytes_left != 0) {
    codec_diag(ljpeg_msg::huff_extra_bytes, id);
    return -3;
  }
  // Small identifiers are moved up into the 16 to 19 range, so 2 and 18 both end in slot 2. The
  // strict form reports the assumption; the lenient one accepts it silently.
  if (id < kJpeglMaxHuffmanTables) {
    if (strict) {
      codec_diag(ljpeg_msg::huff_index_assumed, id, 16, 19);
    }
    id = static_cast<uint8_t>(id + 16);
  } else if (id < 16 || id > 19) {
    codec_diag(ljpeg_msg::huff_bad_index, id, 16, 19);
    return -4;
  }
  const int slot = id - 16;
  if (strict && tables[slot] && tables[slot]->defined) {
    codec_diag(ljpeg_msg::huff_redefined, slot);
    return -5;
  }
  // A lossless difference category is 0 .. 16; anything else cannot be decoded.
  for (uint8_t v : table->values) {
    if (strict && v > kJpeglMaxHuffmanCounts) {
      codec_diag(ljpeg_msg::huff_bad_value, v);
      return -9;
    }
  }
  std::vector<huffcode> codes;
  int ncodes = 0;
  if (int rc = build_huffsizes(codes, ncodes, table->bits.data(), max_values)) return rc;
  assign_huffcodes(codes);
  bool fits = ncodes > 0;
  for (int k = 0; k < ncodes; ++k) {
    // A code must fit in its own length. Three codes of length 1 would be 0, 1 and 2, and 2 needs
    // two bits, so such counts are refused. A table with no codes fails too.
    if (codes[static_cast<size_t>(k)].code >= (1u << codes[static_cast<size_t>(k)].size)) fits = false;
  }
  if (!fits) {
    codec_diag(ljpeg_msg::huff_overfull, slot);
    return -10;
  }
  build_decode_tables(codes, table->maxcode.data(), table->mincode.data(), table->valptr.data(), table->bits.data());
  table->table_id = id;
  table->last_size = ncodes;
  table->defined = true;
  tables[slot] = std::move(table);
  return 0;
}

}  // namespace

int getc_huffman_table_jpegl(JpeglHuffmanTables& tables, ByteReader& cursor) {
  uint16_t length = 0;
  if (int rc = getc_u16(length, cursor)) return rc;
  // The length field counts its own two bytes, which have already been read.
  int bytes_left = static_cast<int>(length) - 2;
  return read_huffman_table(tables, cursor, bytes_left, true);
}

int getc_dht_segment_jpegl(JpeglHuffmanTables& tables, ByteReader& cursor) {
  uint16_t length = 0;
  if (int rc = getc_u16(length, cursor)) return rc;
  int bytes_left = static_cast<int>(length) - 2;
  // The body runs at least once, so an empty segment is an error. Leftover bytes too few for
  // another table also fail, but tables stored earlier in the segment stay replaced.
  do {
    if (int rc = read_huffman_table(tables, cursor, bytes_left, false)) return rc;
  } while (bytes_left > 0);
  return 0;
}

// Turns the symbol frequencies in each table into code lengths, codes and decode tables. The
// pointers must not be null, and a table's position in the span fixes its identifier, the first
// being 16. On failure, tables before the failing one are already complete.
int build_jpegl_huffman_tables(std::span<jpegl_huffman_table* const> tables) {
  for (size_t i = 0; i < tables.size(); ++i) {
    jpegl_huffman_table& t = *tables[i];
    t.table_id = static_cast<uint8_t>(16 + i);
    symbol_counts counts{};
    // Only categories 0 to 16 are counted; frequencies beyond them are ignored, and a shorter list
    // leaves the rest at zero.
    for (size_t s = 0; s < t.freq.size() && s <= kJpeglMaxHuffmanCounts; ++s) counts[s] = t.freq[s];
    counts[MAX_HUFFCOUNTS_WSQ] = 1;  // reserved symbol: keeps the all-ones code unused
    code_sizes sizes{};
    find_huff_sizes(sizes, counts);
    length_counts bits{};
    bool adjust = false;
    find_num_huff_sizes(bits, adjust, sizes);
    // Needed when the frequencies produce code lengths that have to be rearranged before the 16
    // counts are stored.
    if (adjust) {
      if (int rc = sort_huffbits(bits)) return rc;
    }
    std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1> values{};
    sort_code_sizes(values, sizes);
    for (int l = 0; l < 16; ++l) t.bits[static_cast<size_t>(l)] = static_cast<uint8_t>(bits[static_cast<size_t>(l)]);
    std::vector<huffcode> codes;
    int ncodes = 0;
    if (int rc = build_huffsizes(codes, ncodes, t.bits.data(), kJpeglMaxHuffmanCounts + 1)) return rc;
    assign_huffcodes(codes);
    code_table by_symbol{};
    build_huffcode_table(by_symbol, codes, ncodes, values);
    t.last_size = ncodes;
    t.values.assign(values.begin(), values.begin() + ncodes);
    t.codesize.assign(sizes.begin(), sizes.begin() + kJpeglMaxHuffmanCounts + 1);
    // Indexed by symbol for encoding, whereas the values above are in code order for decoding.
    t.huffcode_table.assign(by_symbol.begin(), by_symbol.begin() + kJpeglMaxHuffmanCounts + 1);
    build_decode_tables(codes, t.maxcode.data(), t.mincode.data(), t.valptr.data(), t.bits.data());
    t.defined = true;
  }
  return 0;
}

int free_jpegl_huffman_tables(JpeglHuffmanTables& tables) {
  for (auto& t : tables) t.reset();
  // The number of slots, whether or not they held a table.
  return static_cast<int>(tables.size());
}

// ---- Comments ----------------------------------------------------------------------------------------

int add_comment_jpegl(std::vector<uint8_t>& out, std::span<const uint8_t> data, std::string_view comment) {
  // Inserts a comment after the SOI marker, the JFIF header if there is one, and any comments
  // directly following. The result is built separately and moved out last, so a failure leaves the
  // output unchanged and the input may be a view of the output vector itself.
  if (comment.empty()) {
    codec_diag("%s", ljpeg_msg::add_comment_empty);
    return -2;
  }
  ByteReader cursor(data);
  std::vector<uint8_t> result;
  result.reserve(data.size() + 4 + comment.size());
  uint16_t marker = 0;
  if (int rc = getc_marker_jpegl(marker, kJpeglSoi, cursor)) return rc;
  putc_u16(kJpeglSoi, result);
  // Marks the end of what has been rewritten, taken before the next marker is read. If DHT follows
  // SOI, this is 2 while the cursor moves on to 4, so the final copy from 2 still includes the DHT
  // marker.
  size_t copied_to = cursor.position();
  if (int rc = getc_marker_jpegl(marker, kJpeglAnyMarker, cursor)) return rc;
  if (marker == kJpeglApp0) {
    JfifHeader jfif;
    if (int rc = getc_jfif_header(jfif, cursor)) return rc;
    // The header is written anew from its fields, so one that the JFIF reader refuses, such as one
    // with a thumbnail, stops the insertion.
    if (int rc = putc_jfif_header(jfif, result)) return rc;
    copied_to = cursor.position();
    if (int rc = getc_marker_jpegl(marker, kJpeglAnyMarker, cursor)) return rc;
  }
  while (marker == kJpeglCom) {
    std::string text;
    if (int rc = getc_comment(text, cursor)) return rc;
    if (int rc = putc_comment(kJpeglCom, text, result)) return rc;
    copied_to = cursor.position();
    if (int rc = getc_marker_jpegl(marker, kJpeglAnyMarker, cursor)) return rc;
  }
  if (int rc = putc_comment(kJpeglCom, comment, result)) return rc;
  result.insert(result.end(), data.begin() + static_cast<std::ptrdiff_t>(copied_to), data.end());
  out = std::move(result);
  return 0;
}

int find_nistcom_jpegl(std::optional<FeatureList>& list, std::span<const uint8_t> data) {
  list.reset();
  ByteReader cursor(data);
  uint16_t marker = 0;
  if (int rc = getc_marker_jpegl(marker, kJpeglSoi, cursor)) return rc;
  for (;;) {
    if (int rc = getc_marker_jpegl(marker, kJpeglAnyMarker, cursor)) return rc;
    // Reaching the scan without a match is a success with an empty list, so callers must test the
    // list as well as the return code.
    if (marker == kJpeglSos) return 0;
    if (marker == kJpeglCom) {
      const std::span<const uint8_t> rest = cursor.rest();
      // Looks ahead without consuming: two length bytes, then the eight characters of the tag,
      // hence at least 10 bytes. Other comments are skipped like any segment.
      if (rest.size() >= 10 && std::memcmp(rest.data() + 2, "NIST_COM", 8) == 0) {
        std::string text;
        if (int rc = getc_comment(text, cursor)) return rc;
        return string2fet(list, text);
      }
    }
    if (int rc = getc_skip_marker_segment(marker, cursor)) return rc;
  }
}

int combine_jpegl_nistcom(std::optional<FeatureList>& list, int width, int height, int depth, int ppi, int lossy,
                          int components, std::span<const int> h_factors, std::span<const int> v_factors,
                          int interleave, int predictor) {
  // Remembers whether the list was absent on entry. On failure a list made here is removed, while
  // a caller's own list is kept and may already hold some of the updates.
  const bool created = !list;
  auto fail = [&](int rc) {
    if (created) list.reset();
    return rc;
  };
  if (int rc = combine_nistcom(list, width, height, depth, ppi, lossy)) return fail(rc);
  FeatureList& l = *list;
  char text[64];
  if (components == 1) {
    if (int rc = updatefet_ret("COLORSPACE", "GRAY", l)) return fail(rc);
  } else {
    std::snprintf(text, sizeof text, "%d", components);
    if (int rc = updatefet_ret("NUM_COMPONENTS", text, l)) return fail(rc);
    // Limits the loop to the shortest of the inputs, so short factor spans yield fewer pairs
    // instead of reading past their end.
    const int n = std::min<int>({components, kJpeglMaxComponents, static_cast<int>(h_factors.size()),
                                 static_cast<int>(v_factors.size())});
    std::string factors;
    for (int i = 0; i < n; ++i) {
      // Pairs are joined by colons: factors 2,1,1 both ways give "2,2:1,1:1,1".
      std::snprintf(text, sizeof text, i == 0 ? "%d,%d" : ":%d,%d", h_factors[i], v_factors[i]);
      factors += text;
    }
    if (int rc = updatefet_ret("HV_FACTORS", factors, l)) return fail(rc);
    std::snprintf(text, sizeof text, "%d", interleave);
    if (int rc = updatefet_ret("INTERLEAVE", text, l)) return fail(rc);
  }
  if (int rc = updatefet_ret("COMPRESSION", "JPEGL", l)) return fail(rc);
  std::snprintf(text, sizeof text, "%d", predictor);
  if (int rc = updatefet_ret("JPEGL_PREDICT", text, l)) return fail(rc);
  // Counted last, so that entries added by the updates above are included.
  std::snprintf(text, sizeof text, "%d", l.count());
  if (int rc = updatefet_ret("NIST_COM", text, l)) return fail(rc);
  return 0;
}

int putc_nistcom_jpegl(std::optional<std::string_view> comment, int width, int height, int depth, int ppi, int lossy,
                       int components, std::span<const int> h_factors, std::span<const int> v_factors,
                       int predictor, std::vector<uint8_t>& out) {
  std::optional<FeatureList> list;
  std::optional<std::string_view> plain;
  if (comment) {
    // A comment with this tag is parsed and merged into the generated list. Any other text is kept
    // as it is and written as a second comment after the list.
    if (comment->starts_with("NIST_COM")) {
      if (int rc = string2fet(list, *comment)) return rc;
    } else {
      plain = comment;
    }
  }
  // The interleave argument is fixed at 0, so with several components the list describes
  // non-interleaved scans.
  if (int rc = combine_jpegl_nistcom(list, width, height, depth, ppi, lossy, components, h_factors, v_factors, 0,
                                     predictor)) {
    return rc;
  }
  std::string text;
  if (int rc = fet2string(text, *list)) return rc;
  if (int rc = putc_comment(kJpeglCom, text, out)) return rc;
  if (plain) {
    if (int rc = putc_comment(kJpeglCom, *plain, out)) return rc;
  }
  return 0;
}

}  // namespace codec
