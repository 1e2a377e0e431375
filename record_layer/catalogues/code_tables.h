// Names of the codes of the fingerprint records (Types 3 to 6): compression,
// finger position and impression type, as the record pages and the
// fingerprint record dialog show them.
#pragma once

#include <string>
#include <string_view>

namespace nist {

// Grey-scale compression code 0 .. 6; "Unknown" for any other.
std::string CompressionAlgorithmName(int code);
// Binary compression code 0 or 1; "Unknown" for any other.
std::string BinaryCompressionName(int code);
// Finger position code as the records hold it ("1", "255"); compared as an
// exact text, so "01" names nothing. Empty for a code without a name.
std::string FingerPositionName(std::string_view code);
// Impression type code as the records hold it ("0" .. "29"); empty for a code
// without a name.
std::string ImpressionTypeName(std::string_view code);

}  // namespace nist
