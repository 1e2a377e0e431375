// Lossless-JPEG test encoder: fixed Huffman tables, predictors 1 to 7,
// point transform, restart intervals, interleaved or one scan per component.
#include "support/lossless_jpeg_encoder.h"

#include <cstdlib>

namespace testsupport {
namespace {

// byte and u16 append straight to out and ignore bits still waiting in acc, so flush must run
// between entropy-coded data and the next marker.
struct Writer {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  void byte(int b) { out.push_back(static_cast<uint8_t>(b)); }
  void u16(int v) {
    byte((v >> 8) & 0xFF);
    byte(v & 0xFF);
  }
  // Sends the low length bits of code, highest first. A finished 0xFF byte is followed by a zero
  // byte, so that a decoder does not take it for a marker.
  void put(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) {
      acc = (acc << 1) | ((code >> i) & 1);
      if (++bits == 8) {
        byte(static_cast<int>(acc));
        if (acc == 0xFF) byte(0);
        acc = 0;
        bits = 0;
      }
    }
  }
  // Pads the last byte with 1 bits, as the standard asks.
  void flush() {
    while (bits != 0) put(1, 1);
  }
};

// code and length are indexed by symbol, which here is a difference category from 0 to 16.
struct Table {
  int counts[17] = {};  // counts[L] codes of length L
  uint32_t code[17] = {};
  int length[17] = {};
};

// Assigns canonical codes: count upwards within a length, then double for the next. The short
// table gives symbols 0 to 4 the codes 000 to 100, symbols 5 to 15 the codes 10100 to 11110, and
// symbol 16 the code 111110. In the long table symbol 16 gets 16 bits. Neither uses a code of all
// 1 bits, which JPEG forbids.
Table make_table(bool long_codes) {
  Table t;
  if (!long_codes) {
    t.counts[3] = 5;
    t.counts[5] = 11;
    t.counts[6] = 1;
  } else {
    t.counts[2] = 3;
    for (int l = 3; l <= 16; ++l) t.counts[l] = 1;
  }
  uint32_t next = 0;
  int symbol = 0;
  for (int l = 1; l <= 16; ++l) {
    for (int i = 0; i < t.counts[l]; ++i) {
      t.code[symbol] = next++;
      t.length[symbol] = l;
      ++symbol;
    }
    next <<= 1;
  }
  return t;
}

// ra is the sample to the left, rb the one above, rc the one above left. Predictor 7 falls to the
// default case.
int predict(int predictor, int ra, int rb, int rc) {
  switch (predictor) {
    case 1: return ra;
    case 2: return rb;
    case 3: return rc;
    case 4: return ra + rb - rc;
    case 5: return ra + ((rb - rc) >> 1);
    case 6: return rb + ((ra - rc) >> 1);
    default: return (ra + rb) / 2;
  }
}

// Differences are taken modulo 65536 and brought into -32767 to 32768, so 65535 is coded as -1.
// The value 32768 is category 16, which has no extra bits.
void put_difference(Writer& w, const Table& t, int difference) {
  int d = difference & 0xFFFF;
  if (d > 32768) d -= 65536;
  if (d == 32768) {
    w.put(t.code[16], t.length[16]);
    return;
  }
  const int magnitude = std::abs(d);
  int category = 0;
  while ((1 << category) <= magnitude) ++category;
  w.put(t.code[category], t.length[category]);
  if (category > 0) {
    // A negative value is stored as d + 2^category - 1: 5 is category 3 with bits 101, and -5 is
    // category 3 with -5 + 7 = 2, bits 010.
    const int extra = d > 0 ? d : d + (1 << category) - 1;
    w.put(static_cast<uint32_t>(extra) & ((1u << category) - 1), category);
  }
}

}  // namespace

// Every plane must hold width * height samples that fit in precision bits, and point_transform
// must be below precision, or the shift for the initial prediction goes negative.
std::vector<uint8_t> encode_lossless_jpeg(const std::vector<std::vector<uint16_t>>& components,
                                          int width, int height, const LosslessJpegOptions& o) {
  Writer w;
  const int nc = static_cast<int>(components.size());
  const Table table = make_table(o.long_codes);
  w.u16(0xFFD8);
  if (o.jfif) {
    w.u16(0xFFE0);
    w.u16(16);
    for (char c : {'J', 'F', 'I', 'F', '\0'}) w.byte(c);
    w.u16(0x0102);
    w.byte(1);
    w.u16(500);
    w.u16(500);
    w.byte(0);
    w.byte(0);
  }
  w.u16(0xFFC3);
  w.u16(8 + 3 * nc);
  w.byte(o.precision);
  w.u16(height);
  w.u16(width);
  w.byte(nc);
  for (int c = 0; c < nc; ++c) {
    w.byte(c + 1);
    w.byte(0x11);
    w.byte(0);
  }
  // One table, shared by every component.
  w.u16(0xFFC4);
  w.u16(2 + 1 + 16 + 17);
  // The high four bits are the table class and the low four its number. Both forms are number 0,
  // which the scan headers select.
  w.byte(o.table_ids_16 ? 0x10 : 0x00);
  for (int l = 1; l <= 16; ++l) w.byte(table.counts[l]);
  for (int s = 0; s <= 16; ++s) w.byte(s);
  if (o.restart_rows > 0) {
    w.u16(0xFFDD);
    w.u16(4);
    // The interval is counted in MCUs; with 1x1 sampling a row is width of them in either scan
    // layout. The field has 16 bits, so the product must not exceed 65535.
    w.u16(o.restart_rows * width);
  }

  const int scans = o.interleaved ? 1 : nc;
  for (int s = 0; s < scans; ++s) {
    const int first = o.interleaved ? 0 : s;
    const int count = o.interleaved ? nc : 1;
    w.u16(0xFFDA);
    w.u16(6 + 2 * count);
    w.byte(count);
    for (int c = first; c < first + count; ++c) {
      w.byte(c + 1);
      w.byte(0x00);
    }
    w.byte(o.predictor);
    w.byte(0);
    w.byte(o.point_transform);

    // Half the range of the shifted samples: precision 8 gives 128, or 32 with a point transform
    // of 2.
    const int initial = 1 << (o.precision - o.point_transform - 1);
    int restart_number = 0;
    for (int y = 0; y < height; ++y) {
      const bool restart_here = o.restart_rows > 0 && y > 0 && y % o.restart_rows == 0;
      if (restart_here) {
        // The marker must start on a byte boundary. Its number cycles through 0 to 7 and starts
        // again at 0 in each scan.
        w.flush();
        w.u16(0xFFD0 + (restart_number++ & 7));
      }
      // A restart resets prediction, so its first row is coded like the image's first: from the
      // left neighbour only, and from initial at x = 0.
      const bool first_line = y == 0 || (o.restart_rows > 0 && y % o.restart_rows == 0);
      for (int x = 0; x < width; ++x) {
        for (int c = first; c < first + count; ++c) {
          const auto sample = [&](int xx, int yy) {
            return components[c][static_cast<size_t>(yy) * width + xx] >> o.point_transform;
          };
          int prediction;
          if (first_line) {
            prediction = x == 0 ? initial : sample(x - 1, y);
          } else if (x == 0) {
            prediction = sample(0, y - 1);
          } else {
            prediction = predict(o.predictor, sample(x - 1, y), sample(x, y - 1), sample(x - 1, y - 1));
          }
          put_difference(w, table, sample(x, y) - prediction);
        }
      }
    }
    w.flush();
  }
  w.u16(0xFFD9);
  return w.out;
}

}  // namespace testsupport
