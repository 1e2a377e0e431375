// Raw Netpbm files (P4, P5, P6) held in memory, to and from planar RGB.
#include <cstring>
#include <new>
#include <string>

#include "image_codecs/raster_files.h"

namespace codec {

namespace {

struct NetpbmHeader {
  uint64_t width = 0;
  uint64_t height = 0;
  size_t data_start = 0;
};

// Value of a token's leading digits, saturated so a long digit run cannot
// wrap into a small size.
uint64_t leading_value(const uint8_t* bytes, size_t begin, size_t end) {
  uint64_t v = 0;
  for (size_t i = begin; i < end && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
    v = v * 10 + (bytes[i] - '0');
    if (v > (uint64_t{1} << 40)) return uint64_t{1} << 40;
  }
  return v;
}

// Position of the next blank or line feed, at most 127 bytes on; tokens
// end only there, so a tab or carriage return stays inside a token.
size_t token_end(const uint8_t* bytes, size_t length, size_t at) {
  size_t i = at;
  while (i < length && i - at < 127 && bytes[i] != ' ' && bytes[i] != '\n') ++i;
  return i;
}

bool parse_header(const uint8_t* bytes, size_t length, char digit, bool has_maxval, NetpbmHeader& h) {
  if (!bytes || length < 3 || bytes[0] != 'P' || bytes[1] != digit) return false;
  size_t i = 2;
  // Comments are recognised only before the width.
  while (i < length && !(bytes[i] >= '0' && bytes[i] <= '9')) {
    if (bytes[i] == '#') {
      while (i < length && bytes[i] != '\n') ++i;
    }
    ++i;
  }
  size_t end = token_end(bytes, length, i);
  h.width = i < length ? leading_value(bytes, i, end) : 0;
  i = end + 1;
  end = token_end(bytes, length, std::min(i, length));
  h.height = i < length ? leading_value(bytes, i, end) : 0;
  i = end + 1;
  if (has_maxval) {
    end = token_end(bytes, length, std::min(i, length));
    i = end + 1;
  }
  h.data_start = std::min(i, length);
  return true;
}

// Shared tail of the readers: checks the size against the limits (a side of
// 0 is refused like one too large) and allocates the planes.
bool make_planes(const NetpbmHeader& h, std::vector<uint8_t>& planes) {
  if (!default_decode_limits().allows(h.width, h.height, 3)) return false;
  try {
    planes.resize(size_t(h.width * h.height * 3));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int read_netpbm(const uint8_t* bytes, size_t length, char digit, std::vector<uint8_t>& planar, int& width,
                int& height) {
  NetpbmHeader h;
  if (!parse_header(bytes, length, digit, digit != '4', h)) return -1;
  if (h.width > uint64_t(INT32_MAX) || h.height > uint64_t(INT32_MAX)) return -1;
  // The samples are stored raw: a file that lacks them is refused before
  // the planes are allocated.
  const uint64_t data_bytes = digit == '4' ? (h.width + 7) / 8 * h.height : h.width * h.height * (digit == '5' ? 1 : 3);
  if (length - h.data_start < data_bytes) return -1;
  std::vector<uint8_t> planes;
  if (!make_planes(h, planes)) return -1;
  const size_t plane = size_t(h.width * h.height);
  const uint8_t* data = bytes + h.data_start;
  if (digit == '4') {
    const size_t row_bytes = size_t((h.width + 7) / 8);
    for (size_t y = 0; y < h.height; ++y) {
      for (size_t x = 0; x < h.width; ++x) {
        const uint8_t v = ((data[y * row_bytes + x / 8] >> (7 - x % 8)) & 1) ? 0 : 255;
        const size_t p = y * h.width + x;
        planes[p] = planes[plane + p] = planes[2 * plane + p] = v;
      }
    }
  } else if (digit == '5') {
    for (size_t p = 0; p < plane; ++p) planes[p] = planes[plane + p] = planes[2 * plane + p] = data[p];
  } else {
    for (size_t p = 0; p < plane; ++p) {
      planes[p] = data[3 * p];
      planes[plane + p] = data[3 * p + 1];
      planes[2 * plane + p] = data[3 * p + 2];
    }
  }
  planar.swap(planes);
  width = int(h.width);
  height = int(h.height);
  return 0;
}

void write_netpbm(const uint8_t* planar, int width, int height, char digit, std::vector<uint8_t>& out) {
  const size_t w = width > 0 ? size_t(width) : 0, h = height > 0 ? size_t(height) : 0;
  std::string header = std::string("P") + digit + "\n# Created by Halvory Corvessa\n" + std::to_string(w) + " " +
                       std::to_string(h) + "\n";
  if (digit != '4') header += "255\n";
  const size_t plane = w * h;
  size_t data_length = digit == '4' ? ((w + 7) / 8) * h : digit == '5' ? plane : 3 * plane;
  out.assign(header.begin(), header.end());
  out.resize(header.size() + data_length, 0);
  if (!planar || plane == 0) return;
  uint8_t* o = out.data() + header.size();
  auto grey = [&](size_t p) { return (planar[p] + planar[plane + p] + planar[2 * plane + p]) / 3; };
  if (digit == '4') {
    const size_t row_bytes = (w + 7) / 8;
    for (size_t y = 0; y < h; ++y)
      for (size_t x = 0; x < w; ++x)
        if (grey(y * w + x) < 128) o[y * row_bytes + x / 8] |= uint8_t(0x80 >> (x % 8));
  } else if (digit == '5') {
    for (size_t p = 0; p < plane; ++p) o[p] = uint8_t(grey(p));
  } else {
    for (size_t p = 0; p < plane; ++p) {
      o[3 * p] = planar[p];
      o[3 * p + 1] = planar[plane + p];
      o[3 * p + 2] = planar[2 * plane + p];
    }
  }
}

}  // namespace

int read_pbm_buffer(const uint8_t* bytes, size_t length, std::vector<uint8_t>& planar, int& width, int& height) {
  return read_netpbm(bytes, length, '4', planar, width, height);
}
int read_pgm_buffer(const uint8_t* bytes, size_t length, std::vector<uint8_t>& planar, int& width, int& height) {
  return read_netpbm(bytes, length, '5', planar, width, height);
}
int read_ppm_buffer(const uint8_t* bytes, size_t length, std::vector<uint8_t>& planar, int& width, int& height) {
  return read_netpbm(bytes, length, '6', planar, width, height);
}

void write_pbm_buffer(const uint8_t* planar, int width, int height, std::vector<uint8_t>& out) {
  write_netpbm(planar, width, height, '4', out);
}
void write_pgm_buffer(const uint8_t* planar, int width, int height, std::vector<uint8_t>& out) {
  write_netpbm(planar, width, height, '5', out);
}
void write_ppm_buffer(const uint8_t* planar, int width, int height, std::vector<uint8_t>& out) {
  write_netpbm(planar, width, height, '6', out);
}

}  // namespace codec
