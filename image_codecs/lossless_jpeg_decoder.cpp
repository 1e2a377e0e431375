// Lossless-JPEG decoder: marker walk, Huffman-coded differences, the seven
// predictors, restart intervals and the point transform.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image_codecs/lossless_jpeg.h"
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

void report(const char* what) { std::fprintf(stderr, "ERROR : jpegl_decode_mem : %s\n", what); }

// Decode tables of one Huffman table: a lookup of the first 9 bits, then the
// code-length walk of T.81 F.2.2.3 for longer codes.
struct DecodeTable {
  static constexpr int kLookupBits = 9;
  std::array<uint16_t, 1 << kLookupBits> lookup{};  // (length << 8) | symbol; 0 for longer codes
  std::array<int, 17> maxcode{};
  std::array<int, 17> mincode{};
  std::array<int, 17> valptr{};
  std::vector<uint8_t> values;
};

DecodeTable make_decode_table(const jpegl_huffman_table& t) {
  DecodeTable d;
  d.maxcode = t.maxcode;
  d.mincode = t.mincode;
  d.valptr = t.valptr;
  d.values = t.values;
  int k = 0;
  for (int len = 1; len <= 16; ++len) {
    for (int i = 0; i < t.bits[static_cast<size_t>(len - 1)]; ++i, ++k) {
      if (len > DecodeTable::kLookupBits) continue;
      const int code = t.mincode[static_cast<size_t>(len)] + i;
      const int shift = DecodeTable::kLookupBits - len;
      for (int j = 0; j < (1 << shift); ++j) {
        d.lookup[static_cast<size_t>((code << shift) | j)] = static_cast<uint16_t>((len << 8) | t.values[static_cast<size_t>(k)]);
      }
    }
  }
  return d;
}

// Entropy-coded bytes: stuffed zero bytes dropped, a marker ends the data.
// Past the end it feeds 0 bits and counts them, so reading one of them is an error.
class EntropyReader {
 public:
  EntropyReader(std::span<const uint8_t> data, size_t start) : data_(data), pos_(start) {}

  bool failed() const { return failed_; }

  uint32_t peek(int n) {
    if (bits_ < n) fill();
    return static_cast<uint32_t>((acc_ >> (bits_ - n)) & ((1ull << n) - 1));
  }
  void consume(int n) {
    bits_ -= n;
    if (bits_ < padding_) failed_ = true;
  }
  uint32_t get(int n) {
    const uint32_t v = peek(n);
    consume(n);
    return v;
  }

  int decode(const DecodeTable& t) {
    const uint32_t first = peek(DecodeTable::kLookupBits);
    const uint16_t entry = t.lookup[first];
    if (entry != 0) {
      consume(entry >> 8);
      return entry & 0xFF;
    }
    int code = static_cast<int>(get(1));
    int len = 1;
    while (len <= 16 && code > t.maxcode[static_cast<size_t>(len)]) {
      code = (code << 1) | static_cast<int>(get(1));
      ++len;
    }
    if (len > 16) {
      failed_ = true;
      return 0;
    }
    const int index = t.valptr[static_cast<size_t>(len)] + code - t.mincode[static_cast<size_t>(len)];
    if (index < 0 || index >= static_cast<int>(t.values.size())) {
      failed_ = true;
      return 0;
    }
    return t.values[static_cast<size_t>(index)];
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

  // Where the segment after the scan starts.
  size_t next_marker_position() {
    size_t p = marker_seen_ ? marker_pos_ : pos_;
    while (p + 1 < data_.size() && !(data_[p] == 0xFF && data_[p + 1] != 0 && data_[p + 1] != 0xFF)) ++p;
    return std::min(p, data_.size());
  }

 private:
  void fill() {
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
  int bits_ = 0;
  int padding_ = 0;  // 0 bits fed after the data ended, at the bottom of acc_
  bool marker_seen_ = false;
  size_t marker_pos_ = 0;
  bool failed_ = false;
};

int predict(int predictor, int ra, int rb, int rc) {
  switch (predictor) {
    case 1: return ra;
    case 2: return rb;
    case 3: return rc;
    case 4: return ra + rb - rc;
    case 5: return ra + ((rb - rc) >> 1);
    case 6: return rb + ((ra - rc) >> 1);
    default: return (ra + rb) >> 1;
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
    report("more than one frame");
    return kUnsupportedFrame;
  }
  if (int rc = getc_frame_header_jpegl(st.frame, cursor)) return rc;
  const JpeglFrameHeader& f = st.frame;
  if (f.P < 2 || f.P > 16) {
    report("sample precision not in range 2 - 16");
    return kUnsupportedFrame;
  }
  if (f.X == 0 || f.Y == 0) {
    report("image of no lines or no samples");
    return kUnsupportedFrame;
  }
  for (int i = 0; i < f.Nf; ++i) {
    if (f.Nf > 1 && f.HV[i] != 0x11) {
      report("subsampled components are not supported");
      return kUnsupportedFrame;
    }
    for (int j = 0; j < i; ++j) {
      if (f.C[i] == f.C[j]) {
        report("component id used twice");
        return kUnsupportedFrame;
      }
    }
  }
  if (!default_decode_limits().allows(f.X, f.Y, 2ull * f.Nf)) {
    report("image too large");
    return kTooLarge;
  }
  st.planes.assign(f.Nf, std::vector<uint16_t>(static_cast<size_t>(f.X) * f.Y, 0));
  st.have_frame = true;
  return 0;
}

int decode_scan(DecoderState& st, std::span<const uint8_t> data, ByteReader& cursor) {
  if (!st.have_frame) {
    report("scan before the frame header");
    return kNoFrame;
  }
  JpeglScanHeader scan;
  if (int rc = getc_scan_header(scan, cursor)) return rc;
  const JpeglFrameHeader& f = st.frame;
  const int precision = f.P;
  if (scan.Ss < 1 || scan.Ss > 7 || scan.Ahl >= precision) {
    report("predictor or point transform out of range");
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
      report("scan component not in the frame");
      return kBadScan;
    }
    for (int j = 0; j < i; ++j) {
      if (comp[j] == comp[i]) {
        report("scan component listed twice");
        return kBadScan;
      }
    }
    const int slot = scan.Tda[i];
    if (slot >= kJpeglMaxHuffmanTables || !st.tables[slot] || !st.tables[slot]->defined) {
      std::fprintf(stderr, "ERROR : jpegl_decode_mem : huffman table {%d} undefined.\n", slot);
      return kUndefinedTable;
    }
    dtables[i] = make_decode_table(*st.tables[slot]);
  }
  const int width = f.X, height = f.Y;
  const int restart_rows = st.restart_interval / width;
  if (st.restart_interval % width != 0) {
    report("restart interval is not a whole number of lines");
    return kBadRestart;
  }
  const int pt = scan.Ahl;
  const int initial = 1 << (precision - pt - 1);
  const int mask = (1 << (precision - pt)) - 1;
  const int predictor = scan.Ss;

  EntropyReader in(data, cursor.position());
  int restart_count = 0;
  for (int y = 0; y < height; ++y) {
    bool first_line = y == 0;
    if (restart_rows > 0 && y > 0 && y % restart_rows == 0) {
      if (!in.restart(static_cast<uint16_t>(kJpeglRst0 + (restart_count++ & 7)))) {
        report("restart marker missing");
        return kBadRestart;
      }
      first_line = true;
    }
    for (int x = 0; x < width; ++x) {
      for (int i = 0; i < scan.Ns; ++i) {
        uint16_t* plane = st.planes[static_cast<size_t>(comp[i])].data();
        uint16_t* row = plane + static_cast<size_t>(y) * width;
        int prediction;
        if (first_line) {
          prediction = x == 0 ? initial : row[x - 1];
        } else if (x == 0) {
          prediction = row[x - static_cast<ptrdiff_t>(width)];
        } else {
          const uint16_t* above = row - width;
          prediction = predict(predictor, row[x - 1], above[x], above[x - 1]);
        }
        const int category = in.decode(dtables[i]);
        if (category > 16) {
          report("difference category above 16");
          return kDataEnded;
        }
        int difference = 0;
        if (category == 16) {
          difference = 32768;
        } else if (category > 0) {
          const int bits = static_cast<int>(in.get(category));
          difference = bits < (1 << (category - 1)) ? bits - (1 << category) + 1 : bits;
        }
        row[x] = static_cast<uint16_t>((prediction + difference) & 0xFFFF & mask);
      }
      if (in.failed()) {
        report("data ends early");
        return kDataEnded;
      }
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
          report("restart interval segment of wrong length");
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
        cursor.seek(at);
        if (int rc = getc_skip_marker_segment(marker, cursor)) return rc;
        break;
      }
      default:
        // Other frame types (baseline, progressive, arithmetic) are not ours.
        if (marker >= 0xFFC0 && marker <= 0xFFCF && marker != 0xFFC4 && marker != 0xFFC8 && marker != 0xFFCC) {
          report("not a lossless (SOF3) stream");
          return kNotLossless;
        }
        if (int rc = getc_skip_marker_segment(marker, cursor)) return rc;
        break;
    }
  }
  if (!st.have_frame) {
    report("no frame header");
    return kNoFrame;
  }
  for (int c = 0; c < st.frame.Nf; ++c) {
    if (!st.decoded[static_cast<size_t>(c)]) {
      report("data ends before every component is decoded");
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
  std::vector<uint8_t> result(count * n);
  for (size_t c = 0; c < n; ++c) {
    const uint16_t* src = samples.planes[c].data();
    for (size_t i = 0; i < count; ++i) {
      const uint32_t v = src[i];
      uint8_t b;
      if (p > 8) {
        b = static_cast<uint8_t>(v >> (p - 8));
      } else if (p < 8) {
        const uint32_t top = (1u << p) - 1;
        b = static_cast<uint8_t>((std::min(v, top) * 255 + top / 2) / top);
      } else {
        b = static_cast<uint8_t>(v);
      }
      result[i * n + c] = b;
    }
  }
  pixels = std::move(result);
  width = samples.width;
  height = samples.height;
  depth = static_cast<int>(8 * n);
  ppi = samples.ppi;
  return 0;
}

bool is_lossless_jpeg(std::span<const uint8_t> data) {
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  ByteReader cursor(data);
  cursor.skip(2);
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
