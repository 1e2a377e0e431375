// JPEG 2000 (JP2 files and JPC code streams) to and from planar RGB in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace codec {

// Decodes a "jp2" or "jpc" stream into `planar` (three planes R, G, B of
// w * h bytes, rows top-down; a grey image gives three equal planes).
// 0 on success; -1 on any failure, leaving planar, width and height as they
// were. Images other than grey or RGB, with subsampled, offset or signed
// components, are refused. Samples above 8 bits are shifted down to 8.
// Data handed over as "jp2" that is a bare code stream is decoded as "jpc".
[[nodiscard]] int jp2_decode_buffer(std::span<const uint8_t> data, std::vector<uint8_t>& planar, int& width, int& height,
                                    std::string_view format);

// Encodes planar RGB (3 * w * h bytes) as "jp2" or "jpc" into `out`, which
// is replaced by the stream. 0 on success; -1 when the image cannot be built
// (bad size or too few bytes); -2 when the encoder fails (an unknown format
// name among others), `out` then holding whatever the stream got.
[[nodiscard]] int jp2_encode_buffer(std::span<const uint8_t> planar, int width, int height, std::vector<uint8_t>& out,
                                    std::string_view format);

// The encoder's rate, a fraction of the raw size: 1.0 (lossless) up to 2500
// pixels, else (S * 4/9 + 834) / S with S = 9 * w * h.
double jp2_encode_rate(int width, int height);
// The rate as the encoder's option text, "rate=%g".
std::string jp2_encode_options(int width, int height);

}  // namespace codec
