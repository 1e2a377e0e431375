// Lossless-JPEG decoder: marker walk, Huffman-coded differences, the seven
// predictors, restart intervals and the point transform.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image_codecs/lossless_jpeg.h"
#include "image_codecs/lossless_jpeg_messages.h"
#include "image_codecs/wsq_stream.h"

namespace codec {
namespace {

// Decoder failures of its own (reader failures pass their codes through).
constexpr int kNoFrame = -20;
constexpr int kUnsupportedFrame = -21;
constexpr int kTooLarge = -22;
constexpr int kBadScan = -23;
constexpr int kUndefinedTable = -24;
constexpr int kDataEnded = -26;
constexpr int kBadRestart = -27;
constexpr int kNotLossless = -28;
constexpr int kMissingComponents = -29;

void report(const char* what) { codec_diag(ljpeg_msg::decode_failed, what); }

// Decode tables of one Huffman table. The first kLookupBits bits of the
// stream index `lookup`; when the code and its extra bits both fit there the
// entry holds the finished difference, so most samples cost one lookup.
// Longer codes take the code-length walk of T.81 F.2.2.3.
constexpr int32_t kEntryLengthMask = 0x1F;  // bits to consume
constexpr int32_t kEntryKindMask = 0x60;
constexpr int32_t kEntryLongCode = 0x00;    // code longer than the lookup: walk
constexpr int32_t kEntrySymbol = 0x20;      // payload: the category, extra bits still to read
constexpr int32_t kEntryDifference = 0x40;  // payload: the signed difference

struct DecodeTable {
  static constexpr int kLookupBits = 11;
  std::array<int32_t, 1 << kLookupBits> lookup{};  // payload * 256 | kind | length
  std::array<int, 17> maxcode{};
  std::array<int, 17> mincode{};
  std::array<int, 17> valptr{};
  std::vector<uint8_t> values;
};

// The difference coded by `category` extra bits of value `bits` (categories 1 .. 15).
int extend(int bits, int category) { return bits < (1 << (category - 1)) ? bits - (1 << category) + 1 : bits; }

int32_t make_entry(int32_t payload, int32_t kind, int length) { return payload * 256 | kind | length; }

void make_decode_table(DecodeTable& d, const jpegl_huffman_table& t) {
  constexpr int lb = DecodeTable::kLookupBits;
  d.maxcode = t.maxcode;
  d.mincode = t.mincode;
  d.valptr = t.valptr;
  d.values = t.values;
  d.lookup.fill(make_entry(0, kEntryLongCode, 0));
  size_t k = 0;
  for (int len = 1; len <= lb; ++len) {
    for (int i = 0; i < t.bits[static_cast<size_t>(len - 1)] && k < t.values.size(); ++i, ++k) {
      const int code = t.mincode[static_cast<size_t>(len)] + i;
      const int shift = lb - len;
      if (code < 0 || code >= (1 << len)) continue;  // the table reader refuses these; stay in bounds anyway
      const int category = t.values[k];
      for (int j = 0; j < (1 << shift); ++j) {
        int32_t entry;
        if (category == 0) {
          entry = make_entry(0, kEntryDifference, len);
        } else if (category == 16) {
          entry = make_entry(32768, kEntryDifference, len);
        } else if (category < 16 && len + category <= lb) {
          const int extra = j >> (shift - category);
          entry = make_entry(extend(extra, category), kEntryDifference, len + category);
        } else {
          entry = make_entry(category, kEntrySymbol, len);
        }
        d.lookup[static_cast<size_t>((code << shift) | j)] = entry;
      }
    }
  }
}

// Entropy-coded bytes: stuffed zero bytes dropped, a marker ends the data.
// Past the end it feeds 0 bits and counts them, so reading one of them is an
// error: failed() tells, checked once per line.
class EntropyReader {
 public:
  EntropyReader(std::span<const uint8_t> data, size_t start) : data_(data), pos_(start) {}

  // Once a padding bit is consumed this stays true until the next restart:
  // every later refill is padding too.
  bool failed() const { return failed_ || bits_ < padding_; }
  bool bad_category() const { return bad_category_; }

  // The next difference of a sample: at most 16 code bits and 15 extra bits,
  // so one refill to 32 bits or more covers it.
  int difference(const DecodeTable& t) {
    if (bits_ < 32) fill();
    const int32_t entry = t.lookup[peek(DecodeTable::kLookupBits)];
    if ((entry & kEntryKindMask) == kEntryDifference) {
      bits_ -= entry & kEntryLengthMask;
      return entry >> 8;
    }
    return slow_difference(t, entry);
  }

  // At a restart: the rest of the byte is padding; the marker must follow.
  bool restart(uint16_t expected) {
    bits_ -= bits_ % 8;
    if (!marker_seen_) {
      // Real bytes before the marker are left over; skip to it.
      while (pos_ + 1 < data_.size() && !(data_[pos_] == 0xFF && data_[pos_ + 1] != 0 && data_[pos_ + 1] != 0xFF)) ++pos_;
      if (pos_ + 1 >= data_.size()) return false;
      marker_pos_ = pos_;
    }
    if (marker_pos_ + 1 >= data_.size()) return false;
    if (((data_[marker_pos_] << 8) | data_[marker_pos_ + 1]) != expected) return false;
    pos_ = marker_pos_ + 2;
    acc_ = 0;
    bits_ = 0;
    padding_ = 0;
    marker_seen_ = false;
    return true;
  }

  // Where the segment after the scan starts; the end of the data when no
  // marker follows (however far ahead the bit buffer had read).
  size_t next_marker_position() const {
    for (size_t p = marker_seen_ ? marker_pos_ : pos_; p + 1 < data_.size(); ++p) {
      if (data_[p] == 0xFF && data_[p + 1] != 0 && data_[p + 1] != 0xFF) return p;
    }
    return data_.size();
  }

 private:
  // Needs bits_ >= n (n <= 16).
  uint32_t peek(int n) const { return static_cast<uint32_t>((acc_ >> (bits_ - n)) & ((1ull << n) - 1)); }

  int slow_difference(const DecodeTable& t, int32_t entry) {
    int category;
    if ((entry & kEntryKindMask) == kEntrySymbol) {
      bits_ -= entry & kEntryLengthMask;
      category = entry >> 8;
    } else {
      const int code16 = static_cast<int>(peek(16));
      int len = 1;
      while (len <= 16 && (code16 >> (16 - len)) > t.maxcode[static_cast<size_t>(len)]) ++len;
      if (len > 16) {
        failed_ = true;
        return 0;
      }
      const int code = code16 >> (16 - len);
      const int index = t.valptr[static_cast<size_t>(len)] + code - t.mincode[static_cast<size_t>(len)];
      if (index < 0 || index >= static_cast<int>(t.values.size())) {
        failed_ = true;
        return 0;
      }
      bits_ -= len;
      category = t.values[static_cast<size_t>(index)];
    }
    if (category > 16) {
      bad_category_ = true;
      failed_ = true;
      return 0;
    }
    if (category == 16) return 32768;
    if (category == 0) return 0;
    const int bits = static_cast<int>(peek(category));
    bits_ -= category;
    return extend(bits, category);
  }

  void fill() {
    // Fast path: eight real bytes ahead and no 0xFF among them, so no
    // stuffing or marker to look at; take as many whole bytes as fit.
    if (!marker_seen_ && data_.size() - pos_ >= 8) {
      uint64_t word = 0;
      for (int i = 0; i < 8; ++i) word = (word << 8) | data_[pos_ + static_cast<size_t>(i)];
      const uint64_t inverted = ~word;  // a 0xFF byte becomes a zero byte
      constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
      if (((inverted - kOnes) & ~inverted & kHighs) == 0) {
        const int bytes = (63 - bits_) >> 3;  // 4 .. 7 since bits_ < 32
        acc_ = (acc_ << (8 * bytes)) | (word >> (64 - 8 * bytes));
        bits_ += 8 * bytes;
        pos_ += static_cast<size_t>(bytes);
        return;
      }
    }
    while (bits_ <= 56) {
      uint8_t byte = 0;
      if (marker_seen_ || pos_ >= data_.size()) {
        padding_ += 8;
      } else if (data_[pos_] == 0xFF) {
        size_t next = pos_ + 1;
        while (next < data_.size() && data_[next] == 0xFF) ++next;  // fill bytes before a marker
        if (next < data_.size() && data_[next] == 0x00 && next == pos_ + 1) {
          byte = 0xFF;
          pos_ += 2;
        } else {
          marker_seen_ = true;
          marker_pos_ = next - 1;
          if (next >= data_.size()) marker_pos_ = data_.size() - 1;
          padding_ += 8;
        }
      } else {
        byte = data_[pos_++];
      }
      acc_ = (acc_ << 8) | byte;
      bits_ += 8;
    }
  }

  std::span<const uint8_t> data_;
  size_t pos_;
  uint64_t acc_ = 0;
  int bits_ = 0;     // unread bits at the bottom of acc_
  int padding_ = 0;  // 0 bits fed after the data ended, at the bottom of acc_
  bool marker_seen_ = false;
  size_t marker_pos_ = 0;
  bool failed_ = false;
  bool bad_category_ = false;
};

// One line of a scan: where each component's samples go and come from.
struct ScanLine {
  int components = 0;
  std::array<uint16_t*, kJpeglMaxComponents> row{};
  std::array<const uint16_t*, kJpeglMaxComponents> above{};  // unused on a first line
  std::array<const DecodeTable*, kJpeglMaxComponents> table{};
};

template <int P>
int predict(int ra, int rb, int rc) {
  if constexpr (P == 1) return ra;
  if constexpr (P == 2) return rb;
  if constexpr (P == 3) return rc;
  if constexpr (P == 4) return ra + rb - rc;
  if constexpr (P == 5) return ra + ((rb - rc) >> 1);
  if constexpr (P == 6) return rb + ((ra - rc) >> 1);
  if constexpr (P == 7) return (ra + rb) >> 1;
}

// Samples 1 .. width - 1 of a line with predictor P (1 on a first line).
// Components is 1 when known, 0 for any number.
template <int P, int Components>
void decode_line(EntropyReader& in, const ScanLine& line, int width, int mask) {
  if constexpr (Components == 1) {
    uint16_t* row = line.row[0];
    const uint16_t* above = line.above[0];
    const DecodeTable& table = *line.table[0];
    int ra = row[0];
    for (int x = 1; x < width; ++x) {
      const int prediction = P == 1 ? ra : predict<P>(ra, above[x], above[x - 1]);
      ra = (prediction + in.difference(table)) & mask;
      row[x] = static_cast<uint16_t>(ra);
    }
  } else {
    for (int x = 1; x < width; ++x) {
      for (int i = 0; i < line.components; ++i) {
        uint16_t* row = line.row[static_cast<size_t>(i)];
        const uint16_t* above = line.above[static_cast<size_t>(i)];
        const int prediction = P == 1 ? row[x - 1] : predict<P>(row[x - 1], above[x], above[x - 1]);
        row[x] = static_cast<uint16_t>((prediction + in.difference(*line.table[static_cast<size_t>(i)])) & mask);
      }
    }
  }
}

using LineDecoder = void (*)(EntropyReader&, const ScanLine&, int, int);

template <int P>
LineDecoder line_decoder_for(int components) {
  return components == 1 ? decode_line<P, 1> : decode_line<P, 0>;
}

LineDecoder line_decoder(int predictor, int components) {
  switch (predictor) {
    case 1: return line_decoder_for<1>(components);
    case 2: return line_decoder_for<2>(components);
    case 3: return line_decoder_for<3>(components);
    case 4: return line_decoder_for<4>(components);
    case 5: return line_decoder_for<5>(components);
    case 6: return line_decoder_for<6>(components);
    default: return line_decoder_for<7>(components);
  }
}

struct DecoderState {
  JpeglFrameHeader frame;
  bool have_frame = false;
  JpeglHuffmanTables tables;
  int restart_interval = 0;  // in samples of a line (MCUs)
  std::vector<std::vector<uint16_t>> planes;
  std::array<bool, kJpeglMaxComponents> decoded{};
  int ppi = -1;
};

int start_frame(DecoderState& st, ByteReader& cursor) {
  if (st.have_frame) {
    report(ljpeg_msg::two_frames);
    return kUnsupportedFrame;
  }
  if (int rc = getc_frame_header_jpegl(st.frame, cursor)) return rc;
  const JpeglFrameHeader& f = st.frame;
  if (f.P < 2 || f.P > 16) {
    report(ljpeg_msg::bad_precision);
    return kUnsupportedFrame;
  }
  if (f.X == 0 || f.Y == 0) {
    report(ljpeg_msg::empty_image);
    return kUnsupportedFrame;
  }
  for (int i = 0; i < f.Nf; ++i) {
    if (f.Nf > 1 && f.HV[i] != 0x11) {
      report(ljpeg_msg::subsampled);
      return kUnsupportedFrame;
    }
    for (int j = 0; j < i; ++j) {
      if (f.C[i] == f.C[j]) {
        report(ljpeg_msg::component_twice);
        return kUnsupportedFrame;
      }
    }
  }
  if (!default_decode_limits().allows(f.X, f.Y, 2ull * f.Nf)) {
    report(ljpeg_msg::too_large);
    return kTooLarge;
  }
  // Each plane allocated once (assign(n, prototype) would build and copy a prototype plane).
  st.planes.resize(f.Nf);
  for (std::vector<uint16_t>& plane : st.planes) plane.assign(static_cast<size_t>(f.X) * f.Y, 0);
  st.have_frame = true;
  return 0;
}

int decode_scan(DecoderState& st, std::span<const uint8_t> data, ByteReader& cursor) {
  if (!st.have_frame) {
    report(ljpeg_msg::scan_before_frame);
    return kNoFrame;
  }
  JpeglScanHeader scan;
  if (int rc = getc_scan_header(scan, cursor)) return rc;
  const JpeglFrameHeader& f = st.frame;
  const int precision = f.P;
  if (scan.Ss < 1 || scan.Ss > 7 || scan.Ahl >= precision) {
    report(ljpeg_msg::bad_predictor);
    return kBadScan;
  }
  std::array<int, kJpeglMaxComponents> comp{};
  std::array<DecodeTable, kJpeglMaxComponents> dtables;
  for (int i = 0; i < scan.Ns; ++i) {
    comp[i] = -1;
    for (int c = 0; c < f.Nf; ++c) {
      if (f.C[c] == scan.Cs[i]) comp[i] = c;
    }
    if (comp[i] < 0) {
      report(ljpeg_msg::scan_component_unknown);
      return kBadScan;
    }
    for (int j = 0; j < i; ++j) {
      if (comp[j] == comp[i]) {
        report(ljpeg_msg::scan_component_twice);
        return kBadScan;
      }
    }
    const int slot = scan.Tda[i];
    if (slot >= kJpeglMaxHuffmanTables || !st.tables[slot] || !st.tables[slot]->defined) {
      codec_diag(ljpeg_msg::huff_undefined, slot);
      return kUndefinedTable;
    }
    make_decode_table(dtables[i], *st.tables[slot]);
  }
  const int width = f.X, height = f.Y;
  const int restart_rows = st.restart_interval / width;
  if (st.restart_interval % width != 0) {
    report(ljpeg_msg::restart_interval);
    return kBadRestart;
  }
  const int pt = scan.Ahl;
  const int initial = 1 << (precision - pt - 1);
  const int mask = (1 << (precision - pt)) - 1;
  const LineDecoder first_line_decoder = line_decoder(1, scan.Ns);
  const LineDecoder other_line_decoder = line_decoder(scan.Ss, scan.Ns);

  EntropyReader in(data, cursor.position());
  ScanLine line;
  line.components = scan.Ns;
  for (int i = 0; i < scan.Ns; ++i) line.table[static_cast<size_t>(i)] = &dtables[static_cast<size_t>(i)];
  int restart_count = 0;
  for (int y = 0; y < height; ++y) {
    bool first_line = y == 0;
    if (restart_rows > 0 && y > 0 && y % restart_rows == 0) {
      if (!in.restart(static_cast<uint16_t>(kJpeglRst0 + (restart_count++ & 7)))) {
        report(ljpeg_msg::restart_missing);
        return kBadRestart;
      }
      first_line = true;
    }
    for (int i = 0; i < scan.Ns; ++i) {
      uint16_t* row = st.planes[static_cast<size_t>(comp[i])].data() + static_cast<size_t>(y) * width;
      line.row[static_cast<size_t>(i)] = row;
      line.above[static_cast<size_t>(i)] = first_line ? nullptr : row - width;
      // The first sample of a line is predicted from above (or the initial value).
      const int prediction = first_line ? initial : row[-static_cast<ptrdiff_t>(width)];
      row[0] = static_cast<uint16_t>((prediction + in.difference(dtables[static_cast<size_t>(i)])) & mask);
    }
    (first_line ? first_line_decoder : other_line_decoder)(in, line, width, mask);
    if (in.bad_category()) {
      report(ljpeg_msg::category_above_16);
      return kDataEnded;
    }
    if (in.failed()) {
      report(ljpeg_msg::data_ends);
      return kDataEnded;
    }
  }
  // Samples were coded without the point transform's low bits.
  for (int i = 0; i < scan.Ns; ++i) {
    if (pt > 0) {
      for (uint16_t& v : st.planes[static_cast<size_t>(comp[i])]) v = static_cast<uint16_t>(v << pt);
    }
    st.decoded[static_cast<size_t>(comp[i])] = true;
  }
  if (!cursor.seek(in.next_marker_position())) return kDataEnded;
  return 0;
}

void take_ppi_from_comment(DecoderState& st, const std::string& text) {
  if (!text.starts_with("NIST_COM")) return;
  std::optional<FeatureList> list;
  if (string2fet(list, text) != 0 || !list) return;
  std::optional<std::string> value;
  if (lookupfet(value, "PPI", *list) == 1 && value) st.ppi = std::atoi(value->c_str());
}

int decode_stream(std::span<const uint8_t> data, DecoderState& st) {
  ByteReader cursor(data);
  uint16_t marker = 0;
  if (int rc = getc_marker_jpegl(marker, kJpeglSoi, cursor)) return rc;
  for (;;) {
    if (cursor.at_end()) break;  // no EOI: the scans decoded so far decide
    if (int rc = getc_marker_jpegl(marker, kJpeglAnyMarker, cursor)) return rc;
    if (marker == kJpeglEoi) break;
    switch (marker) {
      case kJpeglSof3:
        if (int rc = start_frame(st, cursor)) return rc;
        break;
      case kJpeglDht:
        if (int rc = getc_dht_segment_jpegl(st.tables, cursor)) return rc;
        break;
      case kJpeglSos:
        if (int rc = decode_scan(st, data, cursor)) return rc;
        break;
      case kJpeglDri: {
        uint16_t length = 0, interval = 0;
        if (int rc = getc_u16(length, cursor)) return rc;
        if (length != 4) {
          report(ljpeg_msg::restart_segment_length);
          return kBadRestart;
        }
        if (int rc = getc_u16(interval, cursor)) return rc;
        st.restart_interval = interval;
        break;
      }
      case kJpeglCom: {
        std::string text;
        if (int rc = getc_comment(text, cursor)) return rc;
        take_ppi_from_comment(st, text);
        break;
      }
      case kJpeglApp0: {
        const size_t at = cursor.position();
        JfifHeader jfif;
        if (getc_jfif_header(jfif, cursor) == 0) {
          if (st.ppi < 0 && jfif.units == 1) st.ppi = jfif.dx;
          if (st.ppi < 0 && jfif.units == 2) st.ppi = static_cast<int>(jfif.dx * 2.54 + 0.5);
        }
        static_cast<void>(cursor.seek(at));  // back to bytes already read
        if (int rc = getc_skip_marker_segment(marker, cursor)) return rc;
        break;
      }
      default:
        // Other frame types (baseline, progressive, arithmetic) are not ours.
        if (marker >= 0xFFC0 && marker <= 0xFFCF && marker != 0xFFC4 && marker != 0xFFC8 && marker != 0xFFCC) {
          report(ljpeg_msg::not_lossless);
          return kNotLossless;
        }
        if (int rc = getc_skip_marker_segment(marker, cursor)) return rc;
        break;
    }
  }
  if (!st.have_frame) {
    report(ljpeg_msg::no_frame);
    return kNoFrame;
  }
  for (int c = 0; c < st.frame.Nf; ++c) {
    if (!st.decoded[static_cast<size_t>(c)]) {
      report(ljpeg_msg::components_missing);
      return kMissingComponents;
    }
  }
  return 0;
}

}  // namespace

int jpegl_decode_samples(std::span<const uint8_t> data, LosslessJpegSamples& out) {
  DecoderState st;
  if (int rc = decode_stream(data, st)) return rc;
  out.width = st.frame.X;
  out.height = st.frame.Y;
  out.precision = st.frame.P;
  out.ppi = st.ppi;
  out.planes = std::move(st.planes);
  return 0;
}

int jpegl_decode_mem(std::span<const uint8_t> data, std::vector<uint8_t>& pixels, int& width, int& height,
                     int& depth, int& ppi) {
  LosslessJpegSamples samples;
  if (int rc = jpegl_decode_samples(data, samples)) return rc;
  const size_t n = samples.planes.size();
  const size_t count = static_cast<size_t>(samples.width) * samples.height;
  const int p = samples.precision;
  // Written in place, so a caller decoding image after image keeps reusing one buffer.
  pixels.resize(count * n);
  // One pass per component with the scaling chosen once.
  const auto convert = [&](auto to_byte) {
    for (size_t c = 0; c < n; ++c) {
      const uint16_t* src = samples.planes[c].data();
      uint8_t* dst = pixels.data() + c;
      for (size_t i = 0; i < count; ++i) dst[i * n] = to_byte(src[i]);
    }
  };
  if (p > 8) {
    convert([p](uint32_t v) { return static_cast<uint8_t>(v >> (p - 8)); });
  } else if (p < 8) {
    const uint32_t top = (1u << p) - 1;
    convert([top](uint32_t v) { return static_cast<uint8_t>((std::min(v, top) * 255 + top / 2) / top); });
  } else if (n == 1) {
    std::copy(samples.planes[0].begin(), samples.planes[0].end(), pixels.begin());  // 8 bits, each below 256
  } else {
    convert([](uint32_t v) { return static_cast<uint8_t>(v); });
  }
  width = samples.width;
  height = samples.height;
  depth = static_cast<int>(8 * n);
  ppi = samples.ppi;
  return 0;
}

bool is_lossless_jpeg(std::span<const uint8_t> data) {
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  ByteReader cursor(data);
  if (!cursor.skip(2)) return false;
  for (;;) {
    uint16_t marker = 0, length = 0;
    if (!cursor.read_u16be(marker) || (marker >> 8) != 0xFF) return false;
    if (marker >= 0xFFC0 && marker <= 0xFFCF && marker != 0xFFC4 && marker != 0xFFC8 && marker != 0xFFCC) {
      return marker == kJpeglSof3;
    }
    if (marker == kJpeglSos || marker == kJpeglEoi) return false;
    if (!cursor.read_u16be(length) || length < 2 || !cursor.skip(length - 2u)) return false;
  }
}

}  // namespace codec
