#include "record_layer/xml/value_forms.h"

#include <algorithm>

namespace nist {

namespace {

// The transaction category codes of the 2011 list and of the INT-I list:
// they pick the element of a new TOT, and a code in neither is written.
constexpr std::string_view kStandardTransactionCodes =
    "AMN CAR CFS CNA CPD CPR DEK DEU ELR FANC FAUF FIS IRQ LFFS LFIS LFS LPNQ LSRQ MAP MCS MPR NFUF TPFS TPIS "
    "ULAC ULD";
constexpr std::string_view kIntiTransactionCodes = "CPS NPS MPS SRE ATP ERR";

// clang-format off
constexpr XmlElementForm kForms[] = {
  {"nc:Date",     XmlValueForm::kDate},
  {"nc:DateTime", XmlValueForm::kDateTime},
  {"biom:TransactionCategoryCode",  XmlValueForm::kCode, kStandardTransactionCodes, false},
  {"int-i:TransactionCategoryCode", XmlValueForm::kCode, kIntiTransactionCodes, false},
};
// clang-format on

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `count` digits at `at` (at least `count` when `more`), read as a number.
bool TakeDigits(std::string_view text, size_t& at, size_t count, bool more, int* number = nullptr) {
  size_t end = at;
  while (end < text.size() && IsDigit(text[end]) && (more || end - at < count)) ++end;
  if (end - at < count) return false;
  if (number) {
    *number = 0;
    for (size_t i = at; i < end; ++i) *number = *number * 10 + (text[i] - '0');
  }
  at = end;
  return true;
}

bool TakeChar(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// Z, or +hh:mm / -hh:mm, or nothing, to the end.
bool ZoneToEnd(std::string_view text, size_t at) {
  if (at == text.size()) return true;
  if (text[at] == 'Z') return at + 1 == text.size();
  if (text[at] != '+' && text[at] != '-') return false;
  ++at;
  int hours = 0, minutes = 0;
  return TakeDigits(text, at, 2, false, &hours) && TakeChar(text, at, ':') &&
         TakeDigits(text, at, 2, false, &minutes) && hours <= 14 && minutes <= 59 && at == text.size();
}

bool TakeDate(std::string_view text, size_t& at) {
  int month = 0, day = 0;
  return TakeDigits(text, at, 4, true) && TakeChar(text, at, '-') && TakeDigits(text, at, 2, false, &month) &&
         TakeChar(text, at, '-') && TakeDigits(text, at, 2, false, &day) && month >= 1 && month <= 12 &&
         day >= 1 && day <= 31;
}

bool IsDateTime(std::string_view text) {
  size_t at = 0;
  int hours = 0, minutes = 0, seconds = 0;
  if (!TakeDate(text, at) || !TakeChar(text, at, 'T') || !TakeDigits(text, at, 2, false, &hours) ||
      !TakeChar(text, at, ':') || !TakeDigits(text, at, 2, false, &minutes) || !TakeChar(text, at, ':') ||
      !TakeDigits(text, at, 2, false, &seconds) || hours > 23 || minutes > 59 || seconds > 59)
    return false;
  if (TakeChar(text, at, '.') && !TakeDigits(text, at, 1, true)) return false;
  return ZoneToEnd(text, at);
}

bool IsInteger(std::string_view text, bool sign) {
  if (sign && !text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

bool IsDecimal(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view part) { return std::all_of(part.begin(), part.end(), IsDigit); };
  return !(whole.empty() && fraction.empty()) && digits(whole) && digits(fraction);
}

bool InCodes(std::string_view codes, std::string_view value) {
  while (!codes.empty()) {
    const size_t blank = codes.find(' ');
    if (codes.substr(0, blank) == value) return true;
    if (blank == std::string_view::npos) break;
    codes.remove_prefix(blank + 1);
  }
  return false;
}

}  // namespace

std::span<const XmlElementForm> XmlElementForms() { return kForms; }

const XmlElementForm* XmlFormOf(std::string_view element) {
  for (const XmlElementForm& entry : kForms)
    if (entry.element == element) return &entry;
  return nullptr;
}

bool XmlValueHasForm(const XmlElementForm& entry, std::string_view value) {
  switch (entry.form) {
    case XmlValueForm::kText:
      return true;
    case XmlValueForm::kBoolean:
      return value == "true" || value == "false" || value == "1" || value == "0";
    case XmlValueForm::kInteger:
      return IsInteger(value, true);
    case XmlValueForm::kNonNegativeInteger:
      return IsInteger(value, false) || (value.size() > 1 && value[0] == '+' && IsInteger(value.substr(1), false));
    case XmlValueForm::kPositiveInteger:
      return IsInteger(value, true) && value[0] != '-' &&
             value.find_first_of("123456789") != std::string_view::npos;
    case XmlValueForm::kDecimal:
      return IsDecimal(value);
    case XmlValueForm::kDate: {
      size_t at = 0;
      return TakeDate(value, at) && ZoneToEnd(value, at);
    }
    case XmlValueForm::kDateTime:
      return IsDateTime(value);
    case XmlValueForm::kCode:
      return InCodes(entry.codes, value);
  }
  return false;
}

std::string XmlFormDescription(const XmlElementForm& entry) {
  switch (entry.form) {
    case XmlValueForm::kText:
      return "text";
    case XmlValueForm::kBoolean:
      return "a boolean (true, false, 1 or 0)";
    case XmlValueForm::kInteger:
      return "an integer";
    case XmlValueForm::kNonNegativeInteger:
      return "a whole number of 0 or more";
    case XmlValueForm::kPositiveInteger:
      return "a whole number of 1 or more";
    case XmlValueForm::kDecimal:
      return "a decimal number";
    case XmlValueForm::kDate:
      return "a date (YYYY-MM-DD, optionally with a zone)";
    case XmlValueForm::kDateTime:
      return "a date and time (YYYY-MM-DDThh:mm:ss, optionally with fractions and a zone)";
    case XmlValueForm::kCode:
      return "one of the codes " + std::string(entry.codes);
  }
  return {};
}

}  // namespace nist
