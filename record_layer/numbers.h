// Number helpers of the record layer: field texts read as integers or
// decimals, and the rounding the image sizes use.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace nist {

// Decimal integer of a text (leading zeros and sign allowed, nothing else);
// nullopt when it is not one.
std::optional<int64_t> ParseInteger(std::string_view text);
// Integer value or a default.
int64_t IntegerOr(std::string_view text, int64_t fallback);
// Finite decimal number of a whole text, or a default.
double FloatOr(std::string_view text, double fallback);
// The nearest integer, halves to the even neighbour; held inside int, 0 for
// a value that is not finite.
int RoundHalfEven(double value);

}  // namespace nist
