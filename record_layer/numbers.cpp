/*
 * Turns field texts into numbers with std::from_chars, which ignores the locale and tells where it
 * stopped, so a text with anything left over is refused; also rounds halves to even without
 * relying on the floating-point rounding mode.
 */
#include "record_layer/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace nist {

std::optional<int64_t> ParseInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  // Tested before the sign is applied, so "-2147483648" is refused just like "2147483648".
  if (value > INT32_MAX) return std::nullopt;  // the record layer's integers are 32-bit
  return negative ? -value : value;
}

double FloatOr(std::string_view text, double fallback) {
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", which isfinite turns into the fallback.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return fallback;
  return value;
}

int RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  const double clamped =
      std::clamp(value, double{std::numeric_limits<int>::min()}, double{std::numeric_limits<int>::max()});
  const double lower = std::floor(clamped);
  const double fraction = clamped - lower;
  double result = lower;
  // 2.5 stays 2 and 3.5 becomes 4; -2.5 has floor -3, whose fmod is -1, so it becomes -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) result = lower + 1.0;
  return static_cast<int>(std::min(result, double{std::numeric_limits<int>::max()}));
}

int64_t IntegerOr(std::string_view text, int64_t fallback) {
  auto v = ParseInteger(text);
  return v ? *v : fallback;
}

}  // namespace nist
