#include "support/xml_value_samples.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace fixture {

namespace {

using nist::dom::SchemaSimpleType;

bool IsIntegerType(std::string_view builtin) {
  return builtin == "integer" || builtin.ends_with("Integer") || builtin == "long" || builtin == "int" ||
         builtin == "short" || builtin == "byte" || builtin.starts_with("unsigned");
}

// The least integer the type takes.
long long Least(const SchemaSimpleType& t) {
  if (!t.min_inclusive.empty()) return std::stoll(std::string(t.min_inclusive));
  if (!t.min_exclusive.empty()) return std::stoll(std::string(t.min_exclusive)) + 1;
  return t.builtin == "positiveInteger" ? 1 : 0;
}

// How many integers from Least on the type takes (0: no end).
long long Span(const SchemaSimpleType& t) {
  long long most = 0;
  if (!t.max_inclusive.empty()) {
    most = std::stoll(std::string(t.max_inclusive));
  } else if (!t.max_exclusive.empty()) {
    most = std::stoll(std::string(t.max_exclusive)) - 1;
  } else {
    return 0;
  }
  return most - Least(t) + 1;
}

// Values of the patterns the schemas use, by pattern.
const std::map<std::string_view, std::string_view> kPatternValues = {
    {"([0-9a-fA-F]){64}", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"},
    {"\\S.*", "A1"},
    {"<>", "<>"},
};

// A value the type's first pattern matches.
std::string PatternValue(const SchemaSimpleType& t) {
  const auto known = kPatternValues.find(t.patterns.front());
  return known == kPatternValues.end() ? "A1" : std::string(known->second);
}

std::string ValueOfType(const SchemaSimpleType& t, size_t i) {
  for (const std::string_view code : t.enumeration)
    if (!code.empty()) return std::string(code);
  if (!t.patterns.empty()) return PatternValue(t);
  const std::string_view b = t.builtin;
  const std::string year = std::to_string(2000 + i % 100);
  if (IsIntegerType(b) || b == "decimal" || b == "float" || b == "double") {
    // One past the least, where the bounds leave room.
    const long long span = Span(t);
    const long long offset = static_cast<long long>(i) + 1;
    return std::to_string(Least(t) + (span > 0 ? offset % span : offset));
  }
  if (b == "boolean") return i % 2 ? "true" : "false";
  if (b == "date") return year + "-01-02";
  if (b == "dateTime") return year + "-01-02T10:11:12Z";
  if (b == "time") return "10:11:12";
  if (b == "gYear") return year;
  if (b == "gYearMonth") return year + "-01";
  if (b == "duration") return std::string("P").append(std::to_string(i + 1)).append("D");
  if (b == "hexBinary") return "0A1B";
  if (b == "base64Binary") return "QUJD";
  if (b == "anyURI") return "http://example.org/a";
  return "A1";
}

// A code of another list: the first code in the table that no type of the
// form lists.
std::string OtherCode(const nist::XmlElementForm& form) {
  const auto listed = [&](std::string_view code) {
    return std::ranges::any_of(form.types, [&](const SchemaSimpleType& t) {
      return std::ranges::find(t.enumeration, code) != t.enumeration.end();
    });
  };
  for (const nist::dom::SchemaValueForm& row : nist::dom::SchemaValueFormRows())
    for (const SchemaSimpleType& t : row.types)
      for (const std::string_view code : t.enumeration)
        if (!code.empty() && !listed(code)) return std::string(code);
  return "ZZZZ9";
}

void AddRefused(const nist::XmlElementForm& form, const SchemaSimpleType& t, std::vector<std::string>& out) {
  const std::string_view b = t.builtin;
  if (!t.enumeration.empty()) {
    const std::string code(t.enumeration.front().empty() && t.enumeration.size() > 1 ? t.enumeration[1]
                                                                                      : t.enumeration.front());
    out.push_back(OtherCode(form));
    out.push_back("+" + code);
    out.push_back("0" + code);
    if (!code.empty() && std::ranges::all_of(code, [](char c) { return c >= '0' && c <= '9'; }))
      out.push_back(std::to_string(std::stoll(code)));
    return;
  }
  out.push_back("x");
  // A value whose start matches and that goes on past the match: on the same
  // line, which only a pattern matched whole refuses, and after a line break
  // (which ends what "." takes, blanks collapsed or not).
  if (!t.patterns.empty()) out.insert(out.end(), {"1", PatternValue(t) + "0", PatternValue(t) + "\n!"});
  if (t.max_length >= 0) out.push_back(std::string(static_cast<size_t>(t.max_length) + 1, 'a'));
  if (b == "date") out.insert(out.end(), {"2021-02-29", "2020-04-31", "2020-02-30", "2020-13-01"});
  if (b == "dateTime") out.insert(out.end(), {"2020-02-30T10:11:12Z", "2021-02-29T10:11:12", "2020-01-02T10:60:00"});
  if (b == "gYear") out.insert(out.end(), {"20", "2020-01"});
  if (b == "duration") out.insert(out.end(), {"P", "1D", "PT"});
  if (b == "hexBinary") out.insert(out.end(), {"ABC", "0G"});
  if (b == "base64Binary") out.insert(out.end(), {"QUJ", "*"});
  if (b == "boolean") out.push_back("yes");
  const bool integer = IsIntegerType(b);
  if (!integer && b != "decimal") return;
  if (integer) out.push_back("1.5");
  if (b == "nonNegativeInteger" || b.starts_with("unsigned")) out.push_back("-1");
  if (b == "positiveInteger") out.push_back("0");
  // Past each bound: a step beyond an inclusive one, the exclusive one itself.
  const auto beyond = [](std::string_view bound, int step) {
    return std::to_string(std::stoll(std::string(bound)) + step);
  };
  if (!t.max_inclusive.empty()) out.push_back(beyond(t.max_inclusive, 1));
  if (!t.min_inclusive.empty()) out.push_back(beyond(t.min_inclusive, -1));
  if (!t.max_exclusive.empty()) out.push_back(std::string(t.max_exclusive));
  if (!t.min_exclusive.empty()) out.push_back(std::string(t.min_exclusive));
}

}  // namespace

std::string ValueOfForm(const nist::XmlElementForm& form, size_t i) { return ValueOfType(form.types.front(), i); }

std::vector<std::string> ValuesRefusedBy(const nist::XmlElementForm& form) {
  std::vector<std::string> refused;
  for (const SchemaSimpleType& t : form.types) AddRefused(form, t, refused);
  std::vector<std::string> once;
  for (std::string& value : refused)
    if (std::ranges::find(once, value) == once.end()) once.push_back(std::move(value));
  return once;
}

}  // namespace fixture
