/*
 * Finds the pixel size, resolution and depth of WSQ, JPEG, PNG and JPEG 2000 data from their
 * headers, without decoding pixels. Each public function checks the format's opening bytes or
 * header, walks its segments, chunks or boxes with a ByteReader, and passes what it finds through
 * Sized and SetDepth. A missing or unusable size gives nullopt, while a missing resolution stays
 * -1 and a missing depth is simply not set. Callers can therefore rely on the size of a returned
 * measure but must check the other values.
 */
#include "image_codecs/image_measure.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "image_codecs/byte_reader.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/nistcom.h"

namespace codec {

namespace {

// Takes 64-bit values so that 32-bit header fields are compared before they are narrowed: a width
// of 2147483648 is refused instead of turning negative.
std::optional<ImageMeasure> Sized(uint64_t width, uint64_t height, int ppi = -1) {
  if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return std::nullopt;
  return ImageMeasure{static_cast<int>(width), static_cast<int>(height), ppi};
}

// The depth of components components of bits each; nothing stated for none.
void SetDepth(std::optional<ImageMeasure>& m, int components, int bits_per_pixel) {
  // An empty measure passes through, so callers need not test the result of Sized first.
  if (!m || components <= 0 || bits_per_pixel <= 0) return;
  m->components = components;
  m->bits_per_pixel = bits_per_pixel;
}

// Pixels per inch of a density in pixels per metre; -1 when not positive.
int PpiOfPerMetre(double per_metre) {
  // An inch is 0.0254 m: 11811 per metre gives 299.9994, rounded to 300. The range is tested
  // before the cast because converting a double that does not fit an int is undefined.
  const double ppi = std::round(per_metre * 0.0254);
  return ppi >= 1 && ppi <= INT_MAX ? static_cast<int>(ppi) : -1;
}

bool IsJpegFrameMarker(uint8_t m) {
  // SOF0 .. SOF15 without DHT (C4), JPG (C8) and DAC (CC).
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// JFIF density: units 1 per inch, 2 per centimetre.
int JfifPpi(std::span<const uint8_t> app0) {
  // Byte 7 holds the units and bytes 8 and 9 the horizontal density. Units of 0 give only an
  // aspect ratio and so no resolution; 118 per centimetre gives 299.72, rounded to 300.
  if (app0.size() < 12 || std::memcmp(app0.data(), "JFIF\0", 5) != 0) return -1;
  const int units = app0[7];
  const int x_density = (app0[8] << 8) | app0[9];
  if (x_density <= 0) return -1;
  if (units == 1) return x_density;
  if (units == 2) return static_cast<int>(std::lround(x_density * 2.54));
  return -1;
}

}  // namespace

// Size comes from the WSQ header, resolution only from the PPI entry of a NIST_COM comment, and
// the depth is fixed at one component of 8 bits.
std::optional<ImageMeasure> measure_wsq(std::span<const uint8_t> data) {
  int width = 0, height = 0, ppi = -1;
  std::optional<std::string> comment;
  if (wsq_read_header(data, width, height, ppi, comment) != 0 || width <= 0 || height <= 0) return std::nullopt;
  // Drops the value wsq_read_header delivered, so that only a PPI entry found below counts.
  ppi = -1;
  if (comment && comment->starts_with("NIST_COM")) {
    std::optional<FeatureList> list;
    std::optional<std::string> value;
    if (string2fet(list, *comment) == 0 && list && lookupfet(value, "PPI", *list) == 1 && value) {
      // std::stol throws on text without a leading number and on overflow. Catching it here keeps
      // the size and lets control reach free_feature_list.
      try {
        const long v = std::stol(*value);
        if (v > 0 && v <= INT_MAX) ppi = static_cast<int>(v);
      } catch (const std::exception&) {
        // A comment that is not a number states no resolution.
      }
    }
    free_feature_list(list);
  }
  std::optional<ImageMeasure> m = Sized(static_cast<uint64_t>(width), static_cast<uint64_t>(height), ppi);
  SetDepth(m, 1, 8);
  return m;
}

// Walks the marker segments up to the first frame header, which holds the size. A density is found
// only if its APP0 segment comes before that header.
std::optional<ImageMeasure> measure_jpeg(std::span<const uint8_t> data) {
  ByteReader in(data);
  uint16_t soi = 0;
  if (!in.read_u16be(soi) || soi != 0xFFD8) return std::nullopt;
  int ppi = -1;
  for (;;) {
    uint8_t byte = 0;
    if (!in.read_u8(byte) || byte != 0xFF) return std::nullopt;
    uint8_t marker = 0xFF;
    while (marker == 0xFF)  // fill bytes
      if (!in.read_u8(marker)) return std::nullopt;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no segment
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;            // no frame before the scan
    uint16_t length = 0;
    std::span<const uint8_t> segment;
    // The length counts its own two bytes, so 16 means 14 bytes of content; a value below 2 would
    // wrap around in the subtraction.
    if (!in.read_u16be(length) || length < 2 || !in.read_span(length - 2u, segment)) return std::nullopt;
    // Retried while no density is known, so an APP0 segment without a usable one does not hide a
    // later one.
    if (marker == 0xE0 && ppi < 0) ppi = JfifPpi(segment);
    if (IsJpegFrameMarker(marker)) {
      ByteReader frame(segment);
      uint8_t precision = 0, components = 0;
      uint16_t height = 0, width = 0;
      // The frame header stores height before width, the reverse of the order Sized takes.
      if (!frame.read_u8(precision) || !frame.read_u16be(height) || !frame.read_u16be(width)) return std::nullopt;
      std::optional<ImageMeasure> m = Sized(width, height, ppi);  // a height left to a later DNL segment is not measured
      if (frame.read_u8(components)) SetDepth(m, components, precision * components);
      return m;
    }
  }
}

// IHDR must be the first chunk and gives the size and depth; the loop then looks for pHYs until
// the image data begin. Checksums are skipped, not verified.
std::optional<ImageMeasure> measure_png(std::span<const uint8_t> data) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  ByteReader in(data);
  std::span<const uint8_t> signature;
  if (!in.read_span(8, signature) || std::memcmp(signature.data(), kSignature, 8) != 0) return std::nullopt;
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colour_type = 0;
  int ppi = -1;
  bool first = true;
  for (;;) {
    uint32_t length = 0, type = 0;
    std::span<const uint8_t> body;
    // Damage after IHDR only ends the search, and the size already read is still returned.
    if (!in.read_u32be(length) || !in.read_u32be(type) || !in.read_span(length, body) || !in.skip(4)) break;
    ByteReader chunk(body);
    if (first) {
      if (type != 0x49484452u /* IHDR */ || !chunk.read_u32be(width) || !chunk.read_u32be(height)) return std::nullopt;
      if (!chunk.read_u8(depth) || !chunk.read_u8(colour_type)) depth = 0;
      first = false;
    } else if (type == 0x70485973u /* pHYs */) {
      uint32_t x_per_unit = 0, y_per_unit = 0;
      uint8_t unit = 0;
      // Unit 1 is the metre; with another unit the numbers give only the pixel shape. The
      // horizontal value alone is used.
      if (chunk.read_u32be(x_per_unit) && chunk.read_u32be(y_per_unit) && chunk.read_u8(unit) && unit == 1)
        ppi = PpiOfPerMetre(x_per_unit);
    } else if (type == 0x49444154u /* IDAT */ || type == 0x49454E44u /* IEND */) {
      break;
    }
  }
  if (first) return std::nullopt;
  std::optional<ImageMeasure> m = Sized(width, height, ppi);
  switch (colour_type) {
    case 0: SetDepth(m, 1, depth); break;      // grey
    case 2: SetDepth(m, 3, depth * 3); break;  // RGB
    // Palette entries are 8-bit RGB, so the depth is 24 whatever the width of the index.
    case 3: if (depth != 0) SetDepth(m, 3, 24); break;  // palette
    case 4: SetDepth(m, 2, depth * 2); break;  // grey and alpha
    case 6: SetDepth(m, 4, depth * 4); break;  // RGB and alpha
    default: break;
  }
  return m;
}

namespace {

struct Box {
  uint32_t type = 0;
  std::span<const uint8_t> contents;
};

// The next box of a box sequence; false at the end or on a damaged header.
bool NextBox(ByteReader& in, Box& box) {
  // Reads the header and leaves the reader behind the box. The length includes the header: 22
  // means 14 bytes of contents. A length of 1 announces a 64-bit length and a 16-byte header, 0
  // means up to the end of the enclosing data, and 2 to 7 are refused because they cannot hold the
  // header.
  uint32_t length = 0;
  if (!in.read_u32be(length) || !in.read_u32be(box.type)) return false;
  uint64_t body = 0;
  if (length == 1) {
    uint32_t high = 0, low = 0;
    if (!in.read_u32be(high) || !in.read_u32be(low)) return false;
    const uint64_t total = (uint64_t{high} << 32) | low;
    if (total < 16) return false;
    body = total - 16;
  } else if (length == 0) {
    body = in.remaining();
  } else {
    if (length < 8) return false;
    body = length - 8u;
  }
  return in.read_span(body, box.contents);
}

// Packs the name in the byte order read_u32be gives, so "jp2h" is 0x6A703268. The casts to uint8_t
// prevent sign extension.
constexpr uint32_t BoxType(const char (&name)[5]) {
  return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) | (uint32_t(uint8_t(name[2])) << 8) |
         uint32_t(uint8_t(name[3]));
}

// Horizontal resolution of a "resc" or "resd" box, grid points per metre.
int ResolutionBoxPpi(std::span<const uint8_t> contents) {
  if (contents.size() < 10) return -1;
  // Numerator, denominator and a signed power of ten: 11811 / 100 with exponent 2 is 11811 per
  // metre, or 300 per inch.
  const int hr_n = (contents[4] << 8) | contents[5];
  const int hr_d = (contents[6] << 8) | contents[7];
  const int hr_e = static_cast<int8_t>(contents[9]);
  if (hr_d == 0) return -1;
  return PpiOfPerMetre(static_cast<double>(hr_n) / hr_d * std::pow(10.0, hr_e));
}

std::optional<ImageMeasure> MeasureCodeStream(std::span<const uint8_t> data) {
  ByteReader in(data);
  uint16_t soc = 0, siz = 0, length = 0, capabilities = 0;
  uint32_t x_size = 0, y_size = 0, x_offset = 0, y_offset = 0;
  if (!in.read_u16be(soc) || soc != 0xFF4F || !in.read_u16be(siz) || siz != 0xFF51 || !in.read_u16be(length) ||
      !in.read_u16be(capabilities) || !in.read_u32be(x_size) || !in.read_u32be(y_size) || !in.read_u32be(x_offset) ||
      !in.read_u32be(y_offset))
    return std::nullopt;
  // The image area is the grid size less its offset; this test keeps the unsigned subtraction from
  // wrapping.
  if (x_offset >= x_size || y_offset >= y_size) return std::nullopt;
  std::optional<ImageMeasure> m = Sized(x_size - x_offset, y_size - y_offset);
  uint16_t components = 0;
  // Skips the tile size and tile offset, four 32-bit fields. From here on, data that end early
  // cost only the depth.
  if (!in.skip(16) || !in.read_u16be(components)) return m;
  int bits = 0;
  for (int c = 0; c < components; ++c) {
    uint8_t depth = 0;
    if (!in.read_u8(depth) || !in.skip(2)) return m;
    // The low 7 bits hold the depth less one and the top bit marks signed samples, so 0x07 and
    // 0x87 both count as 8.
    bits += (depth & 0x7F) + 1;
  }
  SetDepth(m, components, bits);
  return m;
}

}  // namespace

// Accepts a bare code stream or a JP2 file. In a file the signature is itself a box, so the walk
// starts at byte 0 and passes over it; the first jp2h box decides the result.
std::optional<ImageMeasure> measure_jpeg2000(std::span<const uint8_t> data) {
  if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0x4F) return MeasureCodeStream(data);
  static constexpr uint8_t kSignature[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  if (data.size() < 12 || std::memcmp(data.data(), kSignature, 12) != 0) return std::nullopt;
  ByteReader in(data);
  Box box;
  while (NextBox(in, box)) {
    if (box.type != BoxType("jp2h")) continue;
    std::optional<ImageMeasure> size;
    int capture_ppi = -1, display_ppi = -1;
    uint16_t components = 0;
    uint8_t depth = 0;
    int bits = 0;  // from the per-component box, when the header says they differ
    ByteReader header(box.contents);
    Box inner;
    while (NextBox(header, inner)) {
      if (inner.type == BoxType("ihdr")) {
        ByteReader ihdr(inner.contents);
        uint32_t height = 0, width = 0;
        if (!ihdr.read_u32be(height) || !ihdr.read_u32be(width)) return std::nullopt;
        size = Sized(width, height);
        if (!size) return std::nullopt;
        if (!ihdr.read_u16be(components) || !ihdr.read_u8(depth)) components = 0;
      } else if (inner.type == BoxType("bpcc")) {
        for (uint8_t each : inner.contents) bits += (each & 0x7F) + 1;
      } else if (inner.type == BoxType("res ")) {
        ByteReader res(inner.contents);
        Box resolution;
        while (NextBox(res, resolution)) {
          if (resolution.type == BoxType("resc")) capture_ppi = ResolutionBoxPpi(resolution.contents);
          if (resolution.type == BoxType("resd")) display_ppi = ResolutionBoxPpi(resolution.contents);
        }
      }
    }
    // Capture resolution is preferred to display resolution; with neither, the value stays -1.
    if (size) size->ppi = capture_ppi > 0 ? capture_ppi : display_ppi;
    // Worked out after the loop, so the order of ihdr and bpcc does not matter. A depth byte of
    // 0xFF means the components differ and the bpcc sum is used; otherwise 3 components with a
    // byte of 7 give 24.
    SetDepth(size, components, depth == 0xFF ? bits : components * ((depth & 0x7F) + 1));
    return size;
  }
  return std::nullopt;
}

}  // namespace codec
