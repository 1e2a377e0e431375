// Base64 of image data in the XML encoding: the lenient decoder every XML
// reader uses and the encoder of the XML editors (RFC 4648 alphabet, "="
// padding, no line breaks).
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nist {

// Strict decoding found a character outside the alphabet, a "=" before the
// end, or text that ends inside a group.
class Base64Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appends the bytes of `text` to `target`. Lenient (strict false, what the
// readers use): characters outside the alphabet are skipped, the rest is taken
// in groups of four; a "=" in the third or fourth place ends decoding after
// that group, in the first or second place ends it at once; missing padding
// is made up from the number of alphabet characters. Never fails.
// Strict: throws Base64Error on anything but clean, padded Base64.
// An empty text appends nothing.
void Base64DecodeToStream(std::vector<uint8_t>& target, std::string_view text, bool strict = false);

// The decoded bytes of `text`, lenient.
std::vector<uint8_t> Base64Decode(std::string_view text);

// The Base64 text of the bytes: four characters per started group of three,
// "=" padding, no line breaks. No bytes give the empty text.
std::string EncodeBytesBase64(std::span<const uint8_t> bytes);
// The same into `out`, which holds Base64Length(bytes.size()) characters.
void EncodeBytesBase64To(std::span<const uint8_t> bytes, char* out);
constexpr size_t Base64Length(size_t byte_count) { return (byte_count + 2) / 3 * 4; }

}  // namespace nist
