// CCITT group-4 (ITU-T T.6) coding of 1-bit images, the compression of
// binary fingerprint and signature records.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace codec {

// Results of grp4_decode_image.
inline constexpr int kGrp4Ok = 0;             // EOFB reached or every row decoded
inline constexpr int kGrp4DataEnded = -1;     // the bytes ran out before the last row
inline constexpr int kGrp4CorruptData = -2;   // an impossible code or changing element
inline constexpr int kGrp4BadArguments = -3;  // missing buffers, bad size or beyond the limits

// Codes h rows of ceil(w / 8) bytes each (set bit = black, leftmost pixel in
// the most significant bit; padding bits are not coded). Missing input bytes
// count as white. `output` is replaced by the code stream, ended by EOFB and
// padded to whole bytes; its size is the stream length.
void grp4_encode_image(std::span<const uint8_t> bitmap, int width, int height,
                       std::vector<uint8_t>& output);

// Decodes a code stream into one continuous bit stream of h rows of w bits
// (row y starts at bit y * w, 1 = black). `output` is replaced by a
// zero-filled buffer of ceil(w * h / 8) bytes before decoding, so rows the
// stream does not reach stay white. Decoding stops at EOFB, after h rows or
// at the end of the data; what was decoded before an error stays.
[[nodiscard]] int grp4_decode_image(std::span<const uint8_t> data, int width, int height,
                                    std::vector<uint8_t>& output);

}  // namespace codec
