/*
 * Decides whether a text value fits the form of an XML element, and puts that form into words for
 * messages. A value is first blank-normalized as its built-in type reads it, split into items when
 * the type is a list, then parsed by libxml2 and tested against the enumeration, patterns, bounds
 * and length in turn. A form with several types accepts a value that fits one of them. Compiled
 * patterns and finished descriptions are kept per thread and so need no lock, while libxml2's type
 * tables are set up once for the process.
 */
#include "record_layer/xml/schema/value_forms.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <libxml/parser.h>
#include <libxml/xmlregexp.h>
#include <libxml/xmlschemastypes.h>

namespace nist {

namespace {

// The two numbers are the least and most vertices, 3 to 99; the code here hands them out without
// applying them.
constexpr XmlVertexList kVertexLists[] = {
    {"biom:ImageSegmentPolygon", "biom:ImageSegmentVertex", "biom:ImageLocationHorizontalCoordinateMeasure",
     "biom:ImageLocationVerticalCoordinateMeasure", 3, 99},
};

// The most codes a message lists.
constexpr size_t kCodesNamed = 60;

constexpr const char* kXsdNamespace = "http://www.w3.org/2001/XMLSchema";

// The pointer borrows the string's buffer, so the string must outlive its use and stay unchanged
// meanwhile.
const xmlChar* Chars(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// libxml2's tables of built-in types are made once, before any thread uses them.
xmlSchemaTypePtr BuiltinType(std::string_view builtin) {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSchemaInitTypes();
  });
  // The name on the stack: a check allocates nothing of its own for it.
  std::array<char, 32> name{};
  // A name may have 31 characters at most: the zero-filled array then still ends in the terminator
  // libxml2 reads up to. A longer name gives nullptr, which TypedValue::Read takes as no match.
  if (builtin.size() >= name.size()) return nullptr;
  std::ranges::copy(builtin, name.begin());
  return xmlSchemaGetPredefinedType(reinterpret_cast<const xmlChar*>(name.data()),
                                    reinterpret_cast<const xmlChar*>(kXsdNamespace));
}

// A value of a built-in type, freed with it.
class TypedValue {
 public:
  TypedValue() = default;
  // The object owns the libxml2 value; a copy would free it a second time.
  TypedValue(const TypedValue&) = delete;
  TypedValue& operator=(const TypedValue&) = delete;
  ~TypedValue() {
    if (value_) xmlSchemaFreeValue(value_);
  }
  // True when `text` is of the type (its lexical rules and value space).
  bool Read(xmlSchemaTypePtr type, const std::string& text) {
    // An object may be read into more than once, so the earlier value is freed before its pointer
    // is overwritten.
    if (value_) xmlSchemaFreeValue(value_);
    value_ = nullptr;
    // Only 0 means valid; libxml2 reports a mismatch as a positive number and an internal error as
    // a negative one, and both refuse the text. A null type refuses every text.
    return type && xmlSchemaValPredefTypeNode(type, Chars(text), &value_, nullptr) == 0;
  }
  xmlSchemaValPtr get() const { return value_; }

 private:
  xmlSchemaValPtr value_ = nullptr;
};

// The regular expressions of the patterns, compiled once per thread.
class CompiledPatterns {
 public:
  CompiledPatterns() = default;
  CompiledPatterns(const CompiledPatterns&) = delete;
  CompiledPatterns& operator=(const CompiledPatterns&) = delete;
  ~CompiledPatterns() {
    for (const auto& [pattern, compiled] : compiled_)
      if (compiled) xmlRegFreeRegexp(compiled);
  }
  // A pattern libxml2 cannot compile matches nothing.
  bool Matches(std::string_view pattern, const std::string& text) {
    // The key is the address of the pattern's text, not its characters, which makes the lookup a
    // pointer hash. Patterns must therefore stay at their address, unchanged, for as long as the
    // thread runs.
    auto it = compiled_.find(pattern.data());
    // A failed compile is stored as nullptr too, so it is not tried again on the next value.
    if (it == compiled_.end()) it = compiled_.emplace(pattern.data(), xmlRegexpCompile(Chars(std::string(pattern)))).first;
    // The expression has to match the whole text, and only 1 is a match: 0 is a mismatch and a
    // negative result an error.
    return it->second && xmlRegexpExec(it->second, Chars(text)) == 1;
  }

 private:
  std::unordered_map<const char*, xmlRegexpPtr> compiled_;  // by the table's text of the pattern
};

CompiledPatterns& Patterns() {
  // One cache per thread spares the map a lock; its expressions are freed when the thread ends.
  thread_local CompiledPatterns patterns;
  return patterns;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value as its type reads it: string keeps its blanks, normalizedString
// turns each into a space, every other type collapses them.
std::string Normalized(std::string_view builtin, std::string_view value) {
  if (builtin == "string") return std::string(value);
  std::string out;
  for (const char c : value) {
    const char d = IsBlank(c) ? ' ' : c;
    // Drops a blank at the start or after another blank. For an integer list, a tab, a space,
    // "12", two spaces, "3" and a space become "12 3 " here, and the step after the loop takes off
    // the last blank.
    if (builtin != "normalizedString" && d == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += d;
  }
  if (builtin != "normalizedString" && !out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The built-in types whose enumerations and bounds compare values, not text.
bool ComparesValues(std::string_view builtin) {
  // Types not listed, such as string or hexBinary, have their enumerations compared as text,
  // letter case included.
  static const std::set<std::string_view> kOrdered = {
      "decimal", "integer", "nonNegativeInteger", "positiveInteger", "nonPositiveInteger", "negativeInteger",
      "long", "int", "short", "byte", "unsignedLong", "unsignedInt", "unsignedShort", "unsignedByte", "float",
      "double", "boolean", "date", "dateTime", "time", "gYear", "gYearMonth", "gMonth", "gMonthDay", "gDay",
      "duration"};
  return kOrdered.contains(builtin);
}

// The length the length facets count: characters of text, octets of
// binary values.
int64_t LengthOf(std::string_view builtin, const std::string& text) {
  if (builtin == "hexBinary") return static_cast<int64_t>(text.size() / 2);
  if (builtin == "base64Binary") {
    // Each Base64 digit carries 6 bits and the division drops the spare ones: "TWE=" has 3 digits,
    // 18 bits, so 2 octets.
    const int64_t digits = std::ranges::count_if(text, [](char c) { return !IsBlank(c) && c != '='; });
    return digits * 6 / 8;
  }
  // Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so a letter encoded as C3
  // A9 counts once.
  return std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// -1, 0, 1 as the value is below, equal to, above the bound; 2 when they
// do not compare (a date with a zone and one without).
int Compare(xmlSchemaTypePtr type, const TypedValue& value, std::string_view bound) {
  TypedValue limit;
  // A bound that does not parse as the type also gives 2, as does a value libxml2 stored nothing
  // for.
  if (!value.get() || !limit.Read(type, std::string(bound))) return 2;
  const int order = xmlSchemaCompareValues(value.get(), limit.get());
  // Folds libxml2's error result, -2, into 2, so callers have a single "no order" answer to
  // handle.
  return order >= -1 && order <= 1 ? order : 2;
}

// One value (not a list) against one type.
bool HasAtomicType(const dom::SchemaSimpleType& t, const std::string& text) {
  // libxml2 reads up to the first zero byte; without this test "12", a zero byte and any tail
  // would pass as 12.
  if (text.find('\0') != std::string::npos) return false;
  const xmlSchemaTypePtr type = BuiltinType(t.builtin);
  TypedValue value;
  if (!value.Read(type, text)) return false;
  const bool values = ComparesValues(t.builtin);
  // For types compared by value, a listed code 1 accepts 01 as well; for the others the characters
  // must be the same.
  if (!t.enumeration.empty() && std::ranges::none_of(t.enumeration, [&](std::string_view code) {
        if (!values) return code == text;
        TypedValue listed;
        return value.get() && listed.Read(type, std::string(code)) &&
               xmlSchemaCompareValues(value.get(), listed.get()) == 0;
      }))
    return false;
  for (const std::string_view pattern : t.patterns)
    if (!Patterns().Matches(pattern, text)) return false;
  // Each bound names the results it accepts, so a 2 from Compare fails it: a value that cannot be
  // ordered against its bound is refused.
  if (!t.min_inclusive.empty() && Compare(type, value, t.min_inclusive) != 0 &&
      Compare(type, value, t.min_inclusive) != 1)
    return false;
  if (!t.min_exclusive.empty() && Compare(type, value, t.min_exclusive) != 1) return false;
  if (!t.max_inclusive.empty() && Compare(type, value, t.max_inclusive) != 0 &&
      Compare(type, value, t.max_inclusive) != -1)
    return false;
  if (!t.max_exclusive.empty() && Compare(type, value, t.max_exclusive) != -1) return false;
  // The length facets of a list count its items, not the characters of one; XmlValueHasType checks
  // them after the last item.
  if (t.list) return true;
  const int64_t length = LengthOf(t.builtin, text);
  // A negative length means the type sets no such facet.
  return (t.min_length < 0 || length >= t.min_length) && (t.max_length < 0 || length <= t.max_length);
}

// A type without a phrase of its own falls through to "text".
std::string BuiltinWords(std::string_view builtin) {
  if (builtin == "boolean") return "a boolean (true, false, 1 or 0)";
  if (builtin == "integer" || builtin == "long" || builtin == "int" || builtin == "short" || builtin == "byte")
    return "an integer";
  if (builtin == "nonNegativeInteger" || builtin.starts_with("unsigned")) return "a whole number of 0 or more";
  if (builtin == "positiveInteger") return "a whole number of 1 or more";
  if (builtin == "nonPositiveInteger") return "a whole number of 0 or less";
  if (builtin == "negativeInteger") return "a whole number below 0";
  if (builtin == "decimal") return "a decimal number";
  if (builtin == "float" || builtin == "double") return "a number";
  if (builtin == "date") return "a date (YYYY-MM-DD, optionally with a zone)";
  if (builtin == "dateTime") return "a date and time (YYYY-MM-DDThh:mm:ss, optionally with fractions and a zone)";
  if (builtin == "time") return "a time (hh:mm:ss)";
  if (builtin == "gYear") return "a year (YYYY)";
  if (builtin == "gYearMonth") return "a year and month (YYYY-MM)";
  if (builtin == "duration") return "a duration (PnYnMnDTnHnMnS, such as P1D or PT2H30M)";
  if (builtin == "hexBinary") return "hexadecimal binary (pairs of 0-9 and A-F)";
  if (builtin == "base64Binary")
    return "Base64 text (groups of four of A-Z, a-z, 0-9, + and /, \"=\" padding the last)";
  if (builtin == "anyURI") return "a URI";
  return "text";
}

// The bounds in words (", from 2 to 99", ", from 0, below 60"), "" for none.
std::string BoundsWords(const dom::SchemaSimpleType& t) {
  // An exclusive bound replaces an inclusive one on the same side. The first word of `low` then
  // steers the joining: above 0 with an inclusive 99 gives ", above 0, at most 99", and a lone
  // inclusive 1 gives ", at least 1".
  std::string low, high;
  if (!t.min_inclusive.empty()) low = "from " + std::string(t.min_inclusive);
  if (!t.min_exclusive.empty()) low = "above " + std::string(t.min_exclusive);
  if (!t.max_inclusive.empty()) high = (low.starts_with("from") ? "to " : "at most ") + std::string(t.max_inclusive);
  if (!t.max_exclusive.empty()) high = "below " + std::string(t.max_exclusive);
  if (low.starts_with("from") && high.empty()) low = "at least " + std::string(t.min_inclusive);
  if (low.empty() && high.empty()) return {};
  if (low.empty() || high.empty()) return ", " + low + high;
  return ", " + low + (high.starts_with("to") ? " " : ", ") + high;
}

// Empty codes are left out of the words, and the sample of a long list passes over an empty first
// code. Codes "LEFT HAND", "" and "B" give "one of the codes LEFT HAND|B".
std::string CodesWords(const std::vector<std::string_view>& codes) {
  // A list of hundreds (countries, languages) is named by its size.
  if (codes.size() > kCodesNamed)
    return "one of the codes of its list (" + std::to_string(codes.size()) + " codes, such as " +
           std::string(codes.front().empty() && codes.size() > 1 ? codes[1] : codes.front()) + ")";
  // Codes that hold blanks are told apart by bars.
  const bool blanks = std::ranges::any_of(codes, [](std::string_view code) { return code.find(' ') != code.npos; });
  std::string words = "one of the codes";
  bool first = true;
  for (const std::string_view code : codes) {
    if (code.empty()) continue;
    words += first ? " " : blanks ? "|" : " ";
    words += code;
    first = false;
  }
  return words;
}

// A union of code lists is one list of all their codes, each once, in
// their first order; a set of those seen keeps it linear in the codes.
std::vector<std::string_view> DistinctCodes(const XmlElementForm& entry) {
  std::vector<std::string_view> codes;
  std::unordered_set<std::string_view> seen;
  for (const dom::SchemaSimpleType& t : entry.types)
    for (const std::string_view code : t.enumeration)
      if (seen.insert(code).second) codes.push_back(code);
  return codes;
}

std::string TypeWords(const dom::SchemaSimpleType& t) {
  std::string words;
  if (!t.enumeration.empty()) {
    // Where codes are listed they stand for the whole type: its patterns, bounds and lengths are
    // not put into words.
    words = CodesWords({t.enumeration.begin(), t.enumeration.end()});
  } else {
    words = BuiltinWords(t.builtin) + BoundsWords(t);
    for (const std::string_view pattern : t.patterns) words += ", matching the pattern " + std::string(pattern);
    // The test for 0 or more keeps two unset lengths, equal as negative numbers, from reading as
    // an exact length.
    if (t.min_length >= 0 && t.min_length == t.max_length) {
      words += ", of " + std::to_string(t.min_length) + " characters";
    } else if (t.max_length >= 0) {
      words += ", of at most " + std::to_string(t.max_length) + " characters";
    } else if (t.min_length >= 0) {
      words += ", of at least " + std::to_string(t.min_length) + " characters";
    }
  }
  return t.list ? "blank-separated items, each " + words : words;
}

}  // namespace

const XmlElementForm* XmlFormOf(std::string_view element) {
  const std::span<const dom::SchemaValueForm> rows = dom::SchemaValueFormRows();
  // The binary search needs the rows sorted by element name in string_view order. It stops at the
  // first name not below the one sought, hence the equality test after it.
  const auto it = std::ranges::lower_bound(rows, element, {}, &dom::SchemaValueForm::element);
  return it != rows.end() && it->element == element ? &*it : nullptr;
}

// In a list each item must pass on its own. An empty list has 0 items and passes only when no
// least length above 0 is set.
bool XmlValueHasType(const dom::SchemaSimpleType& type, std::string_view value) {
  const std::string text = Normalized(type.builtin, value);
  if (!type.list) return HasAtomicType(type, text);
  int64_t items = 0;
  for (size_t start = 0; start < text.size(); ++items) {
    // For "10 20" the blank is found at 2, then not at all, which min turns into the end, 5; start
    // goes 0, 3, 6 and two items are counted.
    const size_t blank = std::min(text.find(' ', start), text.size());
    if (!HasAtomicType(type, text.substr(start, blank - start))) return false;
    start = blank + 1;
  }
  return (type.min_length < 0 || items >= type.min_length) && (type.max_length < 0 || items <= type.max_length);
}

// The value is normalized anew for each type, as the members of a union may treat blanks
// differently.
bool XmlValueHasForm(const XmlElementForm& entry, std::string_view value) {
  return std::ranges::any_of(entry.types, [value](const dom::SchemaSimpleType& t) { return XmlValueHasType(t, value); });
}

std::string_view XmlWrittenValue(std::string_view element, std::string_view value) {
  // A value without blanks at its ends is returned before the table is searched.
  if (value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back()))) return value;
  const XmlElementForm* form = XmlFormOf(element);
  // A single member of another type, or a list, keeps the blanks, since they may belong to the
  // value there.
  if (!form || !std::ranges::all_of(form->types, [](const dom::SchemaSimpleType& t) {
        return !t.list && (t.builtin == "date" || t.builtin == "dateTime" || t.builtin == "duration");
      }))
    return value;
  const size_t first = value.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  // The result is a view into the caller's text, not a copy. For " P1D" with a line feed after it,
  // first is 1 and last is 3, so 3 characters are taken.
  return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
}

std::string XmlFormDescription(const XmlElementForm& entry) {
  if (std::ranges::all_of(entry.types, [](const dom::SchemaSimpleType& t) { return !t.enumeration.empty() && !t.list; })) {
    // The table's own rows are described once per thread: a list of
    // thousands (languages) takes longer to go through than a whole edit.
    if (XmlFormOf(entry.element) != &entry) return CodesWords(DistinctCodes(entry));
    thread_local std::vector<std::string> described(dom::SchemaValueFormRows().size());
    // The pointer difference is the row's index, valid only because the test above has shown the
    // entry to be the table's own row and not a copy of it.
    std::string& words = described[static_cast<size_t>(&entry - dom::SchemaValueFormRows().data())];
    // An empty string marks a row not yet described; CodesWords does not return one, so a row is
    // worked out once per thread.
    if (words.empty()) words = CodesWords(DistinctCodes(entry));
    return words;
  }
  std::string words;
  for (const dom::SchemaSimpleType& t : entry.types) words += (words.empty() ? "" : " or ") + TypeWords(t);
  return words;
}

std::span<const XmlVertexList> XmlVertexLists() { return kVertexLists; }

const XmlVertexList* XmlVertexListOf(std::string_view element) {
  for (const XmlVertexList& entry : kVertexLists)
    if (entry.element == element) return &entry;
  return nullptr;
}

}  // namespace nist
