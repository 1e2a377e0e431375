// WSQ stream primitives: bounded byte and segment readers, segment writers, scaled numbers, the bit reader and writer, and whole-stream utilities.
#include "image_codecs/wsq_stream.h"

#include <cmath>

#include "image_codecs/wsq_messages.h"

namespace codec {

// ---- Byte reading ---------------------------------------------------------------------------

int getc_byte(uint8_t& value, ByteReader& cursor) {
  if (!cursor.read_u8(value)) {
    codec_diag("%s", wsq_msg::getc_byte_end);
    return -39;
  }
  return 0;
}

int getc_bytes(uint8_t* dest, size_t count, ByteReader& cursor) {
  std::span<const uint8_t> bytes;
  if (!cursor.read_span(count, bytes)) {
    codec_diag("%s", wsq_msg::getc_bytes_end);
    return -40;
  }
  // An empty read is valid, for instance for a Huffman table whose sixteen counts are all zero; it
  // skips the copy and leaves dest alone.
  if (count) std::copy(bytes.begin(), bytes.end(), dest);
  return 0;
}

// Numbers in the stream are big-endian: the bytes 0x01 0x85 give 0x0185, which is 389. The value
// is assigned after both bytes have been read, so a failed read leaves it as it was.
int getc_u16(uint16_t& value, ByteReader& cursor) {
  uint8_t b[2];
  if (int rc = getc_bytes(b, 2, cursor)) return rc;
  value = static_cast<uint16_t>((b[0] << 8) | b[1]);
  return 0;
}

int getc_u32(uint32_t& value, ByteReader& cursor) {
  uint8_t b[4];
  if (int rc = getc_bytes(b, 4, cursor)) return rc;
  // The top bytes are widened to uint32_t before shifting: as a plain int, a first byte of 0x80 or
  // more would be shifted into the sign bit.
  value = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  return 0;
}

// ---- Byte writing ---------------------------------------------------------------------------

void putc_byte(uint8_t value, std::vector<uint8_t>& out) { out.push_back(value); }
// src must not point into out, because the insert may reallocate the vector while it is still
// copying from src.
void putc_bytes(const uint8_t* src, size_t count, std::vector<uint8_t>& out) {
  out.insert(out.end(), src, src + count);
}
void putc_u16(uint16_t value, std::vector<uint8_t>& out) {
  const uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  putc_bytes(b, 2, out);
}
void putc_u32(uint32_t value, std::vector<uint8_t>& out) {
  const uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  putc_bytes(b, 4, out);
}

// ---- Scaled numbers -------------------------------------------------------------------------

float scaled_value(uint32_t value, uint8_t scale) {
  // The result is value / 10^scale, divided one step at a time and rounded to float after each
  // step; a single division by a power of ten could differ in the last bit. For example, value 44
  // with scale 2 goes 44, 4.4, 0.44.
  float f = static_cast<float>(value);
  for (int i = 0; i < scale; ++i) f = static_cast<float>(f / 10.0);
  return f;
}

void scale_float_u16(float v, uint8_t& scale, uint16_t& value) {
  scale = 0;
  value = 0;
  // Written as a negation so that NaN takes this exit together with zero and negative numbers;
  // they are stored as 0 with scale 0.
  if (!(v > 0.0f)) return;
  float t = v;
  int k = 0;
  while (t < 65535.0f) {
    t = t * 10.0f;
    ++k;
  }
  if (k == 0) {  // callers refuse such values before writing; never wrap
    value = 65535;
    return;
  }
  scale = static_cast<uint8_t>(k - 1);
  // t is at least 65535 and below about ten times that here, so a tenth of it, rounded to nearest,
  // lies between 6554 and 65535 and fits.
  value = static_cast<uint16_t>(static_cast<double>(t) / 10.0 + 0.5);
}

// The 32-bit counterpart of scale_float_u16. For v = 0.85 ten steps give about 8.5e9, so scale is
// 9 and value about 850000000.
void scale_float_u32(float v, uint8_t& scale, uint32_t& value) {
  scale = 0;
  value = 0;
  if (!(v > 0.0f)) return;
  float t = v;
  int k = 0;
  // Compared in double because 4294967295 has no exact float: it would round up to 4294967296.
  while (static_cast<double>(t) < 4294967295.0) {
    t = static_cast<float>(static_cast<double>(t) * 10.0);
    ++k;
  }
  if (k == 0) {
    value = 0xFFFFFFFFu;
    return;
  }
  scale = static_cast<uint8_t>(k - 1);
  value = static_cast<uint32_t>(static_cast<double>(t) / 10.0 + 0.5);
}

// ---- Markers ----------------------------------------------------------------------------------

namespace {
bool in_tables_sof(uint16_t m) {
  return m == DTT_WSQ || m == DQT_WSQ || m == DHT_WSQ || m == SOF_WSQ || m == COM_WSQ;
}
// Differs from in_tables_sof in the one marker that ends the run of tables: start of block here,
// start of frame there.
bool in_tables_sob(uint16_t m) {
  return m == DTT_WSQ || m == DQT_WSQ || m == DHT_WSQ || m == SOB_WSQ || m == COM_WSQ;
}
}  // namespace

// Reads two bytes as a marker and checks them against the set the caller expects at this point of
// the stream. The marker is stored before the check, so a caller can still see the rejected value
// after an error from -88 to -93; if the read itself fails, it is left as it was.
int getc_marker_wsq(uint16_t& marker, int expected_set, ByteReader& cursor) {
  uint16_t m = 0;
  if (int rc = getc_u16(m, cursor)) return rc;
  marker = m;
  switch (expected_set) {
    case marker_set_soi:
      if (m != SOI_WSQ) {
        codec_diag(wsq_msg::no_soi, m);
        return -88;
      }
      return 0;
    case marker_set_tables_sof:
      if (!in_tables_sof(m)) {
        codec_diag("%s", wsq_msg::no_sof_table);
        return -89;
      }
      return 0;
    case marker_set_tables_sob:
      if (!in_tables_sob(m)) {
        codec_diag(wsq_msg::no_sob_table, m);
        return -90;
      }
      return 0;
    case marker_set_any:
      if ((m & 0xFF00) != 0xFF00) {
        codec_diag(wsq_msg::no_marker, m);
        return -91;
      }
      // The first test makes sure of the 0xFF lead byte, this one narrows the value to the range
      // of WSQ markers, from SOI_WSQ to COM_WSQ.
      if (m < SOI_WSQ || m > COM_WSQ) {
        codec_diag(wsq_msg::not_valid_marker, m);
        return -92;
      }
      return 0;
    default:
      codec_diag(wsq_msg::invalid_marker_set, m);
      return -93;
  }
}

// Unlike getc_marker_wsq, this variant stores the marker after the check, so a rejected one leaves
// the argument as it was, and rejections print no message. An unknown set returns -92 here, not
// -93.
int getc_marker_wsq_hdr(uint16_t& marker, int expected_set, ByteReader& cursor) {
  uint16_t m = 0;
  if (int rc = getc_u16(m, cursor)) return rc;
  switch (expected_set) {
    case marker_set_soi: break;
    case marker_set_tables_sof:
      if (!in_tables_sof(m)) return -89;
      break;
    case marker_set_tables_sob:
      if (!in_tables_sob(m)) return -90;
      break;
    case marker_set_any:
      if ((m & 0xFF00) != 0xFF00) return -91;
      break;
    default: return -92;
  }
  marker = m;
  return 0;
}

// ---- Segment readers --------------------------------------------------------------------------

int getc_transform_table(wsq_transform_table& dtt, ByteReader& cursor) {
  uint16_t length = 0;
  uint8_t hisize = 0, losize = 0;
  // The length is read to move the cursor on; the two filter sizes decide how many entries follow.
  if (int rc = getc_u16(length, cursor)) return rc;
  // putc_transform_table writes its losize first and its hisize second. The first size belongs to
  // the analysis low-pass filter, which becomes the synthesis high-pass one, so it is taken as
  // hisize here. Swapping the two reads would pair the coefficients with the wrong lengths.
  if (int rc = getc_byte(hisize, cursor)) return rc;
  if (int rc = getc_byte(losize, cursor)) return rc;
  dtt.hisize = hisize;
  dtt.losize = losize;
  dtt.lofilt.assign(losize, 0.0f);
  dtt.hifilt.assign(hisize, 0.0f);

  // Reads one group of half-filter entries (sign, scale, magnitude).
  auto read_group = [&](int size, std::vector<float>& half) -> int {
    // The stream holds the filter from its centre outwards, the rest follows by mirroring: 5
    // entries for size 9, 4 for size 7, and 4 for size 8, which has no centre tap.
    half.assign(static_cast<size_t>((size + 1) / 2), 0.0f);
    for (auto& a : half) {
      uint8_t sign = 0, scale = 0;
      uint32_t magnitude = 0;
      if (int rc = getc_byte(sign, cursor)) return rc;
      if (int rc = getc_byte(scale, cursor)) return rc;
      if (int rc = getc_u32(magnitude, cursor)) return rc;
      a = scaled_value(magnitude, scale);
      if (sign) a = -a;
    }
    return 0;
  };
  const auto alternating_sign = [](int i) { return (i % 2) ? -1.0f : 1.0f; };

  // Both halves are read in stream order before a filter is filled, and a failure in either one
  // empties both filters, so no half-filled pair remains.
  std::vector<float> a, b;
  int rc = read_group(hisize, a);
  if (rc == 0) rc = read_group(losize, b);
  if (rc) {
    dtt.lofilt.clear();
    dtt.hifilt.clear();
    return rc;
  }
  // The analysis low-pass half becomes the synthesis high-pass filter and the analysis
  // high-pass half the synthesis low-pass filter, with alternating signs.
  const int na = static_cast<int>(a.size());
  // For size 9, na is 5 and ca is 4, so ca + i and ca - i cover indices 0 to 8 with the centre at
  // 4. For size 8, na is 4 and ca is 3: ca + 1 + i covers 4 to 7 and ca - i covers 3 down to 0.
  const int ca = na - 1;
  for (int i = 0; i < na; ++i) {
    if (hisize % 2) {
      dtt.hifilt[ca + i] = dtt.hifilt[ca - i] = alternating_sign(i) * a[i];
    } else {
      dtt.hifilt[ca + 1 + i] = alternating_sign(i) * a[i];
      // An even-length high-pass filter is antisymmetric: the left half is the negated mirror of
      // the right.
      dtt.hifilt[ca - i] = -dtt.hifilt[ca + 1 + i];
    }
  }
  const int nb = static_cast<int>(b.size());
  const int cb = nb - 1;
  for (int i = 0; i < nb; ++i) {
    if (losize % 2) {
      dtt.lofilt[cb + i] = dtt.lofilt[cb - i] = alternating_sign(i) * b[i];
    } else {
      // For an even length the sign starts at minus one (i + 1), and the mirror image keeps its
      // sign, unlike in the high-pass case above.
      dtt.lofilt[cb + 1 + i] = alternating_sign(i + 1) * b[i];
      dtt.lofilt[cb - i] = dtt.lofilt[cb + 1 + i];
    }
  }
  // The flags are set last, once both filters are complete.
  dtt.lo_defined = 1;
  dtt.hi_defined = 1;
  return 0;
}

int getc_quantization_table(wsq_quant_table& dqt, ByteReader& cursor) {
  uint16_t length = 0, value = 0;
  uint8_t scale = 0;
  if (int rc = getc_u16(length, cursor)) return rc;
  if (int rc = getc_byte(scale, cursor)) return rc;
  if (int rc = getc_u16(value, cursor)) return rc;
  // Stored like the bin widths, as a 16-bit value with a decimal scale; the encoder's 44 with
  // scale 2 comes out as 0.44.
  dqt.centre = scaled_value(value, scale);
  for (int s = 0; s < MAX_SUBBANDS; ++s) {
    if (int rc = getc_byte(scale, cursor)) return rc;
    if (int rc = getc_u16(value, cursor)) return rc;
    // A stored 0 stays exactly 0.0f whatever its scale. That matters because subband_writer
    // compares q with 0 to tell subbands without coefficients from coded ones.
    dqt.q[s] = scaled_value(value, scale);
    if (int rc = getc_byte(scale, cursor)) return rc;
    if (int rc = getc_u16(value, cursor)) return rc;
    dqt.z[s] = scaled_value(value, scale);
  }
  dqt.defined = 1;
  return 0;
}

// Reads one table of a DHT segment, which may hold several. With read_length the segment length is
// read first and bytes_left set from it; for later tables the caller passes bytes_left back in
// unchanged. The id, counts and values are handed out together at the end, so a failed read leaves
// those three as they were.
int getc_huffman_table(uint8_t& table_id, std::array<uint8_t, 16>& bits,
                       std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1>& values, int max_huffcounts,
                       ByteReader& cursor, bool read_length, int& bytes_left) {
  if (read_length) {
    uint16_t length = 0;
    if (int rc = getc_u16(length, cursor)) return rc;
    bytes_left = static_cast<int>(length) - 2;
  }
  // Catches a length of 2 or less and also a negative count, left when the previous table took
  // more bytes than the segment declared.
  if (bytes_left <= 0) {
    codec_diag("%s", wsq_msg::huff_no_bytes);
    return -2;
  }
  uint8_t id = 0;
  if (int rc = getc_byte(id, cursor)) return rc;
  bytes_left -= 1;
  // Callers index their slots with this id, so it has to be checked before it leaves the function.
  if (id >= MAX_DHT_TABLES) {
    codec_diag(wsq_msg::huff_bad_id, id);
    return -6;
  }
  std::array<uint8_t, 16> counts{};
  if (int rc = getc_bytes(counts.data(), 16, cursor)) return rc;
  bytes_left -= 16;
  int total = 0;
  // After each length the running code is doubled, as canonical codes grow by one bit. One code of
  // length 1 and two of length 2 give 1, then 2 + 2 = 4, which just fills the four 2-bit codes;
  // one more of length 3 gives 8 + 1 = 9, above 8, and is rejected.
  int64_t next_code = 0;  // canonical code space: codes of each length must fit its bits
  for (int len = 1; len <= 16; ++len) {
    total += counts[len - 1];
    next_code += counts[len - 1];
    if (next_code > (int64_t{1} << len)) {
      codec_diag("%s", wsq_msg::huff_overfull);
      return -7;
    }
    next_code <<= 1;
  }
  // Has to come before the values are read: sixteen counts can add up to 4080, far more than vals
  // holds. max_huffcounts itself must not exceed the size of vals.
  if (total > max_huffcounts) {
    codec_diag(wsq_msg::huff_too_many, total, max_huffcounts);
    return -4;
  }
  std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1> vals{};
  if (int rc = getc_bytes(vals.data(), static_cast<size_t>(total), cursor)) return rc;
  bytes_left -= total;
  table_id = id;
  bits = counts;
  values = vals;
  return 0;
}

int getc_dht_tables(std::array<wsq_huffman_slot, MAX_DHT_TABLES>& slots, ByteReader& cursor) {
  uint8_t id = 0;
  std::array<uint8_t, 16> bits{};
  std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1> values{};
  int bytes_left = 0;
  if (int rc = getc_huffman_table(id, bits, values, MAX_HUFFCOUNTS_WSQ, cursor, true, bytes_left)) return rc;
  slots[id] = {1, bits, values};
  // The segment ends when bytes_left is exactly 0. A table with 12 values in a segment of length
  // 31 leaves 31 - 2 - 1 - 16 - 12 = 0. With a length of 30 it would leave -1, and the next call
  // returns -2. Slots filled before an error keep their new tables.
  while (bytes_left != 0) {
    if (int rc = getc_huffman_table(id, bits, values, MAX_HUFFCOUNTS_WSQ, cursor, false, bytes_left)) return rc;
    if (slots[id].defined) return -2;  // only a segment's first table may redefine a slot
    slots[id] = {1, bits, values};
  }
  return 0;
}

int getc_comment(std::string& text, ByteReader& cursor) {
  uint16_t length = 0;
  if (int rc = getc_u16(length, cursor)) return rc;
  // The length counts its own two bytes, so 2 is the smallest valid one and means an empty text.
  // Refusing 0 and 1 here keeps length - 2u below from wrapping.
  if (length == 0) {
    codec_diag("%s", wsq_msg::comment_alloc);
    return -2;
  }
  if (length == 1) {
    codec_diag(wsq_msg::comment_short, length);
    return -3;
  }
  std::span<const uint8_t> bytes;
  if (!cursor.read_span(length - 2u, bytes)) {
    codec_diag("%s", wsq_msg::getc_bytes_end);
    return -40;
  }
  text.assign(bytes.begin(), bytes.end());
  return 0;
}

int getc_skip_marker_segment(uint16_t marker, ByteReader& cursor) {
  uint16_t length = 0;
  if (int rc = getc_u16(length, cursor)) return rc;
  const uint16_t skip = static_cast<uint16_t>(length - 2);
  // The segment must end strictly before the end of the data: a marker has to follow it.
  if (skip >= cursor.remaining()) {
    codec_diag(wsq_msg::skip_end, marker, static_cast<int>(skip));
    return -2;
  }
  static_cast<void>(cursor.skip(skip));  // fits: checked above
  return 0;
}

// The fields are first read into locals, in stream order with height before width, so a truncated
// header leaves frame untouched. No ranges are checked: a width or height of 0 is handed on as
// read.
int getc_frame_header_wsq(wsq_frame_header& frame, ByteReader& cursor) {
  uint16_t length = 0, height = 0, width = 0, shift_v = 0, scale_v = 0, software = 0;
  uint8_t black = 0, white = 0, shift_s = 0, scale_s = 0, encoder = 0;
  if (int rc = getc_u16(length, cursor)) return rc;
  if (int rc = getc_byte(black, cursor)) return rc;
  if (int rc = getc_byte(white, cursor)) return rc;
  if (int rc = getc_u16(height, cursor)) return rc;
  if (int rc = getc_u16(width, cursor)) return rc;
  if (int rc = getc_byte(shift_s, cursor)) return rc;
  if (int rc = getc_u16(shift_v, cursor)) return rc;
  if (int rc = getc_byte(scale_s, cursor)) return rc;
  if (int rc = getc_u16(scale_v, cursor)) return rc;
  if (int rc = getc_byte(encoder, cursor)) return rc;
  if (int rc = getc_u16(software, cursor)) return rc;
  frame.black = black;
  frame.white = white;
  frame.height = height;
  frame.width = width;
  frame.m_shift = scaled_value(shift_v, shift_s);
  frame.r_scale = scaled_value(scale_v, scale_s);
  frame.WSQ_encoder = encoder;
  frame.Software = software;
  return 0;
}

int getc_sob_header(int& table_id, ByteReader& cursor) {
  uint16_t length = 0;
  uint8_t id = 0;
  if (int rc = getc_u16(length, cursor)) return rc;
  if (int rc = getc_byte(id, cursor)) return rc;
  // The id is passed on as read, from 0 to 255, without a comparison with MAX_DHT_TABLES.
  table_id = id;
  return 0;
}

// Reads the segment behind a marker that the caller has already consumed. Frame and block headers
// are not tables and end in the default case with -93.
int getc_table_wsq(uint16_t marker, wsq_tables& tables, ByteReader& cursor) {
  switch (marker) {
    case DTT_WSQ: return getc_transform_table(tables.dtt, cursor);
    case DQT_WSQ: return getc_quantization_table(tables.dqt, cursor);
    case DHT_WSQ: return getc_dht_tables(tables.dht, cursor);
    case COM_WSQ: {
      // The text is dropped; reading it moves the cursor to the next marker.
      std::string text;
      return getc_comment(text, cursor);
    }
    default:
      codec_diag(wsq_msg::invalid_table, static_cast<unsigned>(marker));
      return -93;
  }
}

namespace {
int skip_bytes(uint64_t n, ByteReader& cursor) {
  if (!cursor.skip(n)) {
    codec_diag("%s", wsq_msg::getc_bytes_end);
    return -40;
  }
  return 0;
}
}  // namespace

// Takes the same segments as getc_table_wsq but keeps just what a look at the headers needs:
// filter sizes without coefficients, and the fact that a quantisation table exists without its
// values. Huffman tables are still parsed in full. Tables filled this way cannot be used for
// decoding.
int getc_table_wsq_hdr(uint16_t marker, wsq_tables& tables, ByteReader& cursor) {
  uint16_t length = 0;
  switch (marker) {
    case DTT_WSQ: {
      uint8_t hisize = 0, losize = 0;
      if (int rc = getc_u16(length, cursor)) return rc;
      if (int rc = getc_byte(hisize, cursor)) return rc;
      if (int rc = getc_byte(losize, cursor)) return rc;
      tables.dtt.hisize = hisize;
      tables.dtt.losize = losize;
      // An entry takes 6 bytes: sign, scale and a 4-byte magnitude. Sizes 9 and 7 give 6 * (5 + 4)
      // = 54 bytes to skip.
      return skip_bytes(6ull * ((hisize + 1) / 2 + (losize + 1) / 2), cursor);
    }
    case DQT_WSQ:
      // Two bytes of length, three for the centre and six per subband (scale and value of q and of
      // z): 389 with 64 subbands, the length putc_quantization_table writes.
      if (int rc = skip_bytes(2 + 3 + 6 * MAX_SUBBANDS, cursor)) return rc;
      tables.dqt.defined = 1;
      return 0;
    case DHT_WSQ: return getc_dht_tables(tables.dht, cursor);
    case COM_WSQ:
      if (int rc = getc_u16(length, cursor)) return rc;
      // Lengths 0 and 1 both give -3 here, whereas getc_comment returns -2 for 0.
      if (length < 2) {
        codec_diag(wsq_msg::comment_short, length);
        return -3;
      }
      return skip_bytes(length - 2u, cursor);
    default:
      codec_diag(wsq_msg::invalid_table, static_cast<unsigned>(marker));
      return -93;
  }
}

// ---- Segment writers --------------------------------------------------------------------------

int putc_transform_table(const float* lofilt, int losize, const float* hifilt, int hisize,
                         std::vector<uint8_t>& out) {
  putc_u16(DTT_WSQ, out);
  // size - size / 2 is half the size rounded up, the number of entries put_half writes: 5 for size
  // 9 and 4 for size 7. The 4 in the length below covers the length field and the two size bytes.
  const int entries = (losize - losize / 2) + (hisize - hisize / 2);
  putc_u16(static_cast<uint16_t>(4 + 6 * entries), out);  // 58 for the 9/7 pair
  putc_byte(static_cast<uint8_t>(losize), out);
  putc_byte(static_cast<uint8_t>(hisize), out);
  auto put_half = [&](const float* f, int size, int code, const char* msg) -> int {
    // Writes from the centre to the right end, indices 4 to 8 for size 9. The left half is lost,
    // so the filter must be symmetric, or antisymmetric for an even length, for the reader to
    // rebuild it.
    for (int i = size / 2; i < size; ++i) {
      const float magnitude = std::fabs(f[i]);
      // The negated comparison refuses NaN as well as magnitudes that scale_float_u32 could only
      // saturate. After an error out still holds the part of the segment written so far.
      if (!(static_cast<double>(magnitude) < 4294967295.0)) {
        codec_diag(msg, i, static_cast<double>(f[i]));
        return code;
      }
      uint8_t scale = 0;
      uint32_t value = 0;
      scale_float_u32(magnitude, scale, value);
      putc_byte(f[i] >= 0.0f ? 0 : 1, out);
      putc_byte(scale, out);
      putc_u32(value, out);
    }
    return 0;
  };
  if (int rc = put_half(lofilt, losize, -82, wsq_msg::lofilt_high)) return rc;
  return put_half(hifilt, hisize, -83, wsq_msg::hifilt_high);
}

int putc_quantization_table(const std::array<float, MAX_SUBBANDS>& q,
                            const std::array<float, MAX_SUBBANDS>& z, std::vector<uint8_t>& out) {
  putc_u16(DQT_WSQ, out);
  putc_u16(389, out);
  // Scale 2 and value 44 are the bin centre 0.44.
  putc_byte(2, out);
  putc_u16(44, out);
  for (int s = 0; s < MAX_SUBBANDS; ++s) {
    // The table has a fixed size, so subbands without a bin width and those from NUM_SUBBANDS on
    // are written too, as six zero bytes. A q of 0 tells the decoder that the subband has no
    // coefficients.
    if (s < NUM_SUBBANDS && q[s] != 0.0f) {
      // Negated so that a NaN width is refused too; the same holds for z below.
      if (!(q[s] < DQT_WIDTH_LIMIT)) {
        codec_diag(wsq_msg::q_high, s, static_cast<double>(q[s]));
        return -86;
      }
      if (!(z[s] < DQT_WIDTH_LIMIT)) {
        codec_diag(wsq_msg::z_high, s, static_cast<double>(z[s]));
        return -87;
      }
      uint8_t qs = 0, zs = 0;
      uint16_t qv = 0, zv = 0;
      scale_float_u16(q[s], qs, qv);
      scale_float_u16(z[s], zs, zv);
      putc_byte(qs, out);
      putc_u16(qv, out);
      putc_byte(zs, out);
      putc_u16(zv, out);
    } else {
      putc_byte(0, out);
      putc_u16(0, out);
      putc_byte(0, out);
      putc_u16(0, out);
    }
  }
  return 0;
}

void putc_frame_header_wsq(int width, int height, float m_shift, float r_scale, std::vector<uint8_t>& out) {
  putc_u16(SOF_WSQ, out);
  // Length 2, black and white 2, height and width 4, shift and scale 3 each, encoder 1, software
  // 2: 17 bytes.
  putc_u16(17, out);
  putc_byte(0, out);
  putc_byte(255, out);
  // The casts keep the low 16 bits, so both dimensions must be at most 65535 on entry.
  putc_u16(static_cast<uint16_t>(height), out);
  putc_u16(static_cast<uint16_t>(width), out);
  uint8_t scale = 0;
  uint16_t value = 0;
  // A shift of 127.5 becomes 12750 with scale 2. The shift goes before the scale, the order
  // getc_frame_header_wsq reads them in.
  scale_float_u16(m_shift, scale, value);
  putc_byte(scale, out);
  putc_u16(value, out);
  scale_float_u16(r_scale, scale, value);
  putc_byte(scale, out);
  putc_u16(value, out);
  putc_byte(2, out);
  putc_u16(WSQ_SOFTWARE_NUMBER, out);
}

// Writes a segment with a single table. values must hold at least as many bytes as the sixteen
// counts add up to; the 19 covers the length field, the id and the counts.
void putc_dht_segment(uint16_t marker, int table_id, const uint8_t* bits16, const uint8_t* values,
                      std::vector<uint8_t>& out) {
  int total = 0;
  for (int i = 0; i < 16; ++i) total += bits16[i];
  putc_u16(marker, out);
  putc_u16(static_cast<uint16_t>(19 + total), out);
  putc_byte(static_cast<uint8_t>(table_id), out);
  putc_bytes(bits16, 16, out);
  putc_bytes(values, static_cast<size_t>(total), out);
}

void putc_sob_header(int table_id, std::vector<uint8_t>& out) {
  putc_u16(SOB_WSQ, out);
  putc_u16(3, out);
  putc_byte(static_cast<uint8_t>(table_id), out);
}

int putc_comment(uint16_t marker, std::string_view text, std::vector<uint8_t>& out) {
  // The 16-bit length includes its own two bytes, so 65533 characters is the limit. Checked before
  // the first write, so out is unchanged on failure.
  if (text.size() > 65535 - 2) {
    codec_diag(wsq_msg::comment_too_long, text.size());
    return -34;
  }
  putc_u16(marker, out);
  putc_u16(static_cast<uint16_t>(text.size() + 2), out);
  putc_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out);
  return 0;
}

// ---- Bit reader -------------------------------------------------------------------------------

void wsq_bit_reader::fill() {
  // Moves bytes from in_ into the low end of acc_; the oldest unread bit is bit nbits_ - 1, and
  // whatever lies above it has been used already. Stops early at a marker or the end of the data
  // and records which, so the callers can tell the two apart.
  const uint8_t* data = in_.data();
  size_t pos = in_.position();
  const size_t size = in_.size();
  // At most 63 bits, so that a refill may shift new bytes in past the held ones.
  while (nbits_ <= 55 && !marker_ahead_ && !end_ahead_) {
    // Eight bytes without 0xFF (no stuffing, no marker) go in as a whole, as many as fit.
    if (size - pos >= 8) {
      const uint64_t w = load_be64(data + pos);
      constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
      if ((((~w) - ones) & w & highs) == 0) {  // no byte of ~w is zero
        // With nbits_ from 0 to 55, k is 7 down to 1, so neither shift reaches 64. With 7 bits
        // held, k is 7 and nbits_ becomes 63. The result is always above 55, which ends the loop.
        const int k = (63 - nbits_) / 8;
        acc_ = (acc_ << (8 * k)) | (w >> (64 - 8 * k));
        nbits_ += 8 * k;
        pos += static_cast<size_t>(k);
        continue;
      }
    }
    if (pos >= size) {
      end_ahead_ = true;
      break;
    }
    const uint8_t b = data[pos];
    if (b == 0xFF) {
      if (pos + 1 >= size) {  // the byte after 0xFF is needed to tell data from a marker
        end_ahead_ = true;
        break;
      }
      // 0xFF 0x00 stands for the data byte 0xFF, and both bytes are consumed. With another second
      // byte it is a marker; pos then stays on the 0xFF so that take_marker can read the pair.
      if (data[pos + 1] != 0x00) {
        marker_ahead_ = true;
        break;
      }
      pos += 2;
    } else {
      pos += 1;
    }
    acc_ = (acc_ << 8) | b;
    nbits_ += 8;
  }
  static_cast<void>(in_.seek(pos));  // pos stays within what fill() read
}

// Returns an exclusive limit for positions from which eight bytes can be loaded without meeting a
// 0xFF or the end of the data, or 0 if pos itself does not qualify. With the next 0xFF at 100 the
// limit is 93: a load at 92 covers 92 to 99.
size_t wsq_bit_reader::fast_end_from(size_t pos) {
  const size_t size = in_.size();
  if (marker_ahead_ || end_ahead_ || pos > size || size - pos < 8) return 0;
  // The position found is kept and searched for again only once pos has moved past it, so repeated
  // calls do not rescan the same bytes.
  if (!ff_found_ || next_ff_ < pos) {
    const uint8_t* const data = in_.data();
    const void* ff = std::memchr(data + pos, 0xFF, size - pos);
    next_ff_ = ff ? static_cast<size_t>(static_cast<const uint8_t*>(ff) - data) : size;
    ff_found_ = true;
  }
  return next_ff_ - pos >= 8 ? next_ff_ - 7 : 0;
}

int wsq_bit_reader::take_marker(uint16_t& marker) {
  uint16_t m = 0;
  static_cast<void>(in_.read_u16be(m));  // fill() saw both bytes
  marker = m;
  // Cleared so that fill() can go on with the bytes behind the marker.
  marker_ahead_ = false;
  return 0;
}

int wsq_bit_reader::at_end_error(int nbits) {
  if (marker_ahead_) {
    codec_diag("%s", wsq_msg::no_stuffed_zeros);
    return -41;
  }
  (void)nbits;
  codec_diag("%s", wsq_msg::getc_byte_end);
  return -39;
}

// Can return 0 in two ways: with value set, or with marker set and value untouched. Callers have
// to clear marker beforehand and test it afterwards. nbits must stay below 32 for the mask.
int wsq_bit_reader::nextbits(uint32_t& value, uint16_t& marker, int nbits) {
  if (nbits_ < nbits) fill();
  if (nbits_ < nbits) {
    // A marker is accepted only when a single bit is asked for and no bits are left over. Running
    // short in the middle of a wider read is an error.
    if (nbits_ == 0 && nbits == 1 && marker_ahead_) {
      take_marker(marker);
      return 0;
    }
    return at_end_error(nbits);
  }
  nbits_ -= nbits;
  value = static_cast<uint32_t>(acc_ >> nbits_) & ((1u << nbits) - 1u);
  return 0;
}

// Longer codes, and the last few bits before a marker or the end: bit by bit from the table's
// first look-up on.
int wsq_bit_reader::decode_long_symbol(int& symbol, uint16_t& marker, const wsq_decode_tables& t) {
  constexpr int lb = wsq_decode_tables::lookup_bits;
  int code = 0;
  int len = 0;
  if (nbits_ >= lb) {
    const uint32_t peek = static_cast<uint32_t>(acc_ >> (nbits_ - lb)) & ((1u << lb) - 1u);
    // An entry holds the code length in its high byte and the symbol in its low byte; 0 means no
    // code this short matches. 0x0541 would use up 5 bits and give symbol 0x41.
    const uint16_t e = t.lookup[peek];
    if (e) {
      nbits_ -= e >> 8;
      symbol = e & 0xFF;
      return 0;
    }
    // No code of up to lb bits: go on from there one bit at a time.
    code = static_cast<int>(peek);
    len = lb;
    nbits_ -= lb;
  }
  for (;;) {
    // In a canonical code, a prefix not above the largest code of its length is a complete code;
    // otherwise another bit is needed. This requires lengths without codes to have a maxcode below
    // 0.
    if (len > 0 && code <= t.maxcode[len]) break;
    if (len >= 16) {
      codec_diag("%s", wsq_msg::code_unresolved);
      return -53;
    }
    if (nbits_ == 0) fill();
    if (nbits_ == 0) {
      if (marker_ahead_) {
        take_marker(marker);
        // Bits gathered for an unfinished code are dropped, so padding in front of a marker is no
        // error. The caller sees return code 0, symbol -1 and the marker.
        symbol = -1;
        return 0;
      }
      return at_end_error(1);
    }
    --nbits_;
    code = (code << 1) | static_cast<int>((acc_ >> nbits_) & 1u);
    ++len;
  }
  // Codes of one length are consecutive, so the distance from the smallest gives the place in
  // values: with valptr 2 and mincode 4, code 5 is at index 3. The check keeps a bad table from
  // reading outside the values.
  const int index = t.valptr[len] + code - t.mincode[len];
  if (index < 0 || index >= t.ncodes) {
    codec_diag("%s", wsq_msg::code_unresolved);
    return -53;
  }
  symbol = t.values[static_cast<size_t>(index)];
  return 0;
}

int getc_nextbits_wsq(uint32_t& value, uint16_t& marker, wsq_bit_reader& reader, int nbits) {
  return reader.nextbits(value, marker, nbits);
}

// ---- Bit writer -------------------------------------------------------------------------------

uint8_t* wsq_bit_writer::drain(uint8_t* end) {
  // Appends the filled part of the buffer to out_ and returns the start of the buffer, where the
  // caller must go on writing. drained_ keeps the count of bytes that have left the buffer.
  out_.insert(out_.end(), buf_, end);
  drained_ += static_cast<size_t>(end - buf_);
  return buf_;
}

// ---- Whole-stream utilities -------------------------------------------------------------------

int add_comment_wsq(std::vector<uint8_t>& out, std::span<const uint8_t> stream, std::string_view text) {
  if (text.empty()) {
    codec_diag("%s", wsq_msg::add_comment_empty);
    return -2;
  }
  ByteReader cursor(stream);
  // Built separately and moved into out at the very end, so out keeps its contents on an error and
  // stream may be a view of out.
  std::vector<uint8_t> result;
  result.reserve(stream.size() + 4 + text.size());
  uint16_t marker = 0;
  if (int rc = getc_marker_wsq(marker, marker_set_soi, cursor)) return rc;
  putc_u16(SOI_WSQ, result);
  for (;;) {
    // Remembered so that the first marker that is no comment can be read again as part of the
    // rest, which is copied byte for byte without parsing.
    const size_t at = cursor.position();
    if (int rc = getc_marker_wsq(marker, marker_set_any, cursor)) return rc;
    if (marker != COM_WSQ) {
      static_cast<void>(cursor.seek(at));  // back to bytes already read
      break;
    }
    std::string existing;
    if (int rc = getc_comment(existing, cursor)) return rc;
    if (int rc = putc_comment(COM_WSQ, existing, result)) return rc;
  }
  // The new comment goes behind the ones that directly follow SOI, so existing comments keep their
  // order and stay in front.
  if (int rc = putc_comment(COM_WSQ, text, result)) return rc;
  const auto rest = cursor.rest();
  putc_bytes(rest.data(), rest.size(), result);
  out = std::move(result);
  return 0;
}

int delete_comments_wsq(std::vector<uint8_t>& out, std::span<const uint8_t> stream) {
  ByteReader cursor(stream);
  std::vector<uint8_t> result;
  result.reserve(stream.size());
  uint16_t marker = 0;
  if (int rc = getc_marker_wsq(marker, marker_set_soi, cursor)) return rc;
  putc_u16(SOI_WSQ, result);
  for (;;) {
    // The walk has to reach EOI: a stream that ends earlier fails here and leaves out unchanged.
    // Bytes after EOI are not copied.
    if (int rc = getc_marker_wsq(marker, marker_set_any, cursor)) return rc;
    if (marker == EOI_WSQ) {
      putc_u16(marker, result);
      break;
    }
    uint16_t length = 0;
    if (int rc = getc_u16(length, cursor)) return rc;
    if (length < 2) {
      codec_diag(wsq_msg::comment_short, length);
      return -3;
    }
    std::span<const uint8_t> body;
    if (!cursor.read_span(length - 2u, body)) {
      codec_diag("%s", wsq_msg::getc_bytes_end);
      return -40;
    }
    // The body has already been read, so the cursor is at the next marker and leaving out the copy
    // is enough.
    if (marker == COM_WSQ) continue;
    putc_u16(marker, result);
    putc_u16(length, result);
    putc_bytes(body.data(), body.size(), result);
    if (marker == SOB_WSQ) {
      // Entropy-coded bytes run to the next marker; stuffed 0xFF 0x00 pairs are data.
      const uint8_t* d = stream.data();
      size_t pos = cursor.position();
      // For 12 FF 00 34 FF A1 (hex) the scan steps over 12, the stuffed pair and 34, then stops at
      // index 4, where the outer loop reads the marker. A lone 0xFF at the very end counts as
      // data.
      while (pos < stream.size() && !(d[pos] == 0xFF && pos + 1 < stream.size() && d[pos + 1] != 0x00)) {
        pos += (d[pos] == 0xFF && pos + 1 < stream.size()) ? 2 : 1;
      }
      putc_bytes(d + cursor.position(), pos - cursor.position(), result);
      static_cast<void>(cursor.seek(pos));  // pos never passes the end
    }
  }
  out = std::move(result);
  return 0;
}

// Skips tables and comments by their lengths until the frame header. The outputs are set on
// success only. r_scale comes before m_shift here, the reverse of putc_frame_header_wsq, and the
// compiler would not notice a swap.
int read_wsq_frame_info(std::span<const uint8_t> stream, int& width, int& height, double& r_scale,
                        double& m_shift) {
  ByteReader cursor(stream);
  uint16_t marker = 0;
  if (int rc = getc_marker_wsq(marker, marker_set_soi, cursor)) return rc;
  for (;;) {
    if (int rc = getc_marker_wsq(marker, marker_set_tables_sof, cursor)) return rc;
    if (marker == SOF_WSQ) break;
    uint16_t length = 0;
    if (int rc = getc_u16(length, cursor)) return rc;
    if (length < 2) {
      codec_diag(wsq_msg::comment_short, length);
      return -3;
    }
    if (int rc = skip_bytes(length - 2u, cursor)) return rc;
  }
  wsq_frame_header frame;
  if (int rc = getc_frame_header_wsq(frame, cursor)) return rc;
  width = frame.width;
  height = frame.height;
  r_scale = frame.r_scale;
  m_shift = frame.m_shift;
  return 0;
}

int wsq_table_bytes_total(int byte_count, const std::array<uint16_t, 16>& counts1,
                          const std::array<uint16_t, 16>& counts2) {
  int total = byte_count + 531;
  // The sum starts at index 1, so entry 0 of both count arrays is left out.
  for (int i = 1; i < 16; ++i) total += counts1[static_cast<size_t>(i)] + counts2[static_cast<size_t>(i)];
  return total;
}

}  // namespace codec
