// A small lossless-JPEG (SOF3) encoder, written apart from the library's
// decoder so the decoder's tests compare against an independent writer.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

struct LosslessJpegOptions {
  int precision = 8;           // 2 .. 16
  int predictor = 1;           // 1 .. 7
  int point_transform = 0;     // samples are shifted right by it before coding
  int restart_rows = 0;        // restart interval in rows, 0 for none
  bool interleaved = true;     // one scan for all components, or one scan each
  bool table_ids_16 = false;   // DHT ids 0x10.. (class 1) as some writers use
  bool long_codes = false;     // the second built-in Huffman table (codes up to 16 bits)
  bool jfif = false;           // write an APP0 JFIF header
};

// Samples are planar: components[c][y * width + x]. Returns the whole stream.
std::vector<uint8_t> encode_lossless_jpeg(const std::vector<std::vector<uint16_t>>& components,
                                          int width, int height, const LosslessJpegOptions& options);

}  // namespace testsupport
