/*
 * Walks a whole transaction byte by byte and reports the first place where its lengths, separators
 * and record list disagree. The Type-1 record is read first, since its CNT field gives the type
 * and IDC of the records that follow and the order they must come in. Each later record is
 * measured by its own LEN, which moves the offset to the next one, and the last must end exactly
 * where the buffer does. The helpers return a gtest AssertionResult, so a failure carries its
 * reason up to the calling test. The store overload checks the buffer's size, then passes its
 * bytes to the same walk.
 */
#include "support/framing_oracle.h"

#include <algorithm>
#include <optional>

#include "record_layer/store.h"

namespace fixture {

namespace {

constexpr char kFS = '\x1C', kRS = '\x1E', kUS = '\x1F';

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// Takes plain digits only: an empty text, a sign or a space gives nullopt. The limit of 12 digits
// keeps the value far inside int64_t, so the multiplication below cannot overflow.
std::optional<int64_t> Number(std::string_view digits) {
  if (digits.empty() || digits.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "T.NNN:" at the start of text: the record type and field number.
bool ReadTag(std::string_view text, size_t& at, int64_t& type, int64_t& field) {
  const size_t dot = text.find('.', at);
  if (dot == std::string_view::npos) return false;
  const size_t colon = text.find(':', dot);
  if (colon == std::string_view::npos) return false;
  auto t = Number(text.substr(at, dot - at));
  auto f = Number(text.substr(dot + 1, colon - dot - 1));
  if (!t || !f) return false;
  type = *t;
  field = *f;
  at = colon + 1;
  return true;
}

// Keeps the fields in record order, repeats included. The values are views into the checked bytes
// and are valid only as long as those are.
struct TaggedFields {
  std::vector<std::pair<int64_t, std::string_view>> fields;  // field number, value
};

// Splits a tagged record's text (ending in FS) into its fields.
AssertionResult SplitTagged(std::string_view record, int64_t expected_type, TaggedFields& out) {
  size_t at = 0;
  while (at < record.size()) {
    int64_t type = 0, field = 0;
    if (!ReadTag(record, at, type, field)) return AssertionFailure() << "unreadable tag at record offset " << at;
    if (type != expected_type)
      return AssertionFailure() << "tag of type " << type << " inside a Type-" << expected_type << " record";
    // Field 999 holds binary data up to the record's end.
    size_t end = field == 999 ? record.size() - 1 : record.find_first_of(std::string_view("\x1C\x1D", 2), at);
    if (end == std::string_view::npos) return AssertionFailure() << "field " << field << " has no separator";
    out.fields.emplace_back(field, record.substr(at, end - at));
    const char separator = record[end];
    at = end + 1;
    // FS is accepted only as the record's last byte. After a GS the loop goes on to the next tag,
    // so a record that ends in GS falls out of the loop and fails.
    if (separator == kFS) {
      if (at != record.size())
        return AssertionFailure() << "Type-" << expected_type << " record: FS after field " << field << " but "
                                  << record.size() - at << " bytes remain before LEN's end";
      return AssertionSuccess();
    }
  }
  return AssertionFailure() << "Type-" << expected_type << " record does not end in FS";
}

// LEN of a tagged record starting at text: "T.NNN:digits" then GS.
AssertionResult TaggedLength(std::string_view text, int64_t type, int64_t& len) {
  size_t at = 0;
  int64_t t = 0, field = 0;
  if (!ReadTag(text, at, t, field) || t != type || field != 1)
    return AssertionFailure() << "Type-" << type << " record does not begin with its LEN tag";
  const size_t gs = text.find_first_of(std::string_view("\x1C\x1D", 2), at);
  auto value = gs == std::string_view::npos ? std::nullopt : Number(text.substr(at, gs - at));
  if (!value) return AssertionFailure() << "Type-" << type << " LEN is not a number";
  len = *value;
  // Callers cut the record with this length and step over it, so it must be positive and fit in
  // what is left.
  if (len <= 0 || static_cast<size_t>(len) > text.size())
    return AssertionFailure() << "Type-" << type << " LEN " << len << " runs past the buffer (" << text.size()
                              << " bytes left)";
  return AssertionSuccess();
}

// Returns the first match; a missing field and one that is not a number both give nullopt.
std::optional<int64_t> FieldValue(const TaggedFields& f, int64_t number) {
  for (const auto& [n, v] : f.fields)
    if (n == number) return Number(v);
  return std::nullopt;
}

}  // namespace

AssertionResult FramingIsSound(std::string_view bytes, bool idcs_match_cnt) {
  int64_t len = 0;
  if (auto r = TaggedLength(bytes, 1, len); !r) return r;
  TaggedFields type1;
  if (auto r = SplitTagged(bytes.substr(0, static_cast<size_t>(len)), 1, type1); !r) return r;
  std::string_view cnt;
  bool found = false;
  // CNT given twice: the first, as a reader that stops at it takes it (the
  // program's reader takes the last), so an edit that rewrote one copy only
  // frames differently here.
  for (const auto& [n, v] : type1.fields)
    if (n == 3 && !found) {
      cnt = v;
      found = true;
    }
  if (!found) return AssertionFailure() << "Type-1 has no CNT";
  // Entries: type US idc, split by RS.
  std::vector<std::pair<int64_t, int64_t>> entries;
  size_t start = 0;
  // `<=` lets an empty CNT or one with a trailing RS yield an empty entry, which then fails for
  // want of a US.
  while (start <= cnt.size()) {
    size_t end = cnt.find(kRS, start);
    if (end == std::string_view::npos) end = cnt.size();
    const std::string_view entry = cnt.substr(start, end - start);
    const size_t us = entry.find(kUS);
    auto t = us == std::string_view::npos ? std::nullopt : Number(entry.substr(0, us));
    auto i = us == std::string_view::npos ? std::nullopt : Number(entry.substr(us + 1));
    if (!t || !i) return AssertionFailure() << "CNT entry " << entries.size() << " is not type US IDC";
    entries.emplace_back(*t, *i);
    start = end + 1;
  }
  if (entries.empty() || entries[0].first != 1) return AssertionFailure() << "CNT does not begin with Type-1";
  // The first entry's second number counts the other records, not an IDC: with entries 1/2, 2/0
  // and 14/1 it must be 2, that is 3 - 1.
  if (entries[0].second != static_cast<int64_t>(entries.size()) - 1)
    return AssertionFailure() << "CNT count " << entries[0].second << " but " << entries.size() - 1 << " entries";

  size_t at = static_cast<size_t>(len);
  for (size_t e = 1; e < entries.size(); ++e) {
    const auto [type, idc] = entries[e];
    const std::string_view rest = bytes.substr(at);
    int64_t record_len = 0;
    int64_t record_idc = -1;
    // These types have no tags: four bytes of length, highest first, then one byte of IDC. Bytes
    // 00 00 01 02 give 258. The cast to uint8_t keeps bytes from 0x80 up from counting as negative
    // where char is signed.
    if (type >= 3 && type <= 8) {
      if (rest.size() < 5) return AssertionFailure() << "Type-" << type << " record cut short at " << at;
      record_len = 0;
      for (int k = 0; k < 4; ++k) record_len = record_len * 256 + static_cast<uint8_t>(rest[static_cast<size_t>(k)]);
      if (record_len < 5 || static_cast<size_t>(record_len) > rest.size())
        return AssertionFailure() << "Type-" << type << " LEN " << record_len << " does not fit at " << at;
      record_idc = static_cast<uint8_t>(rest[4]);
    } else {
      if (auto r = TaggedLength(rest, type, record_len); !r) return r << " (CNT entry " << e << ", offset " << at << ")";
      TaggedFields fields;
      if (auto r = SplitTagged(rest.substr(0, static_cast<size_t>(record_len)), type, fields); !r)
        return r << " (CNT entry " << e << ", offset " << at << ")";
      // Given twice, the IDC a reader takes is its own choice: no framing to check against.
      if (std::ranges::count(fields.fields, int64_t{2}, [](const auto& f) { return f.first; }) > 1)
        return AssertionFailure() << "Type-" << type << " record at " << at << " gives its IDC twice";
      auto value = FieldValue(fields, 2);
      if (!value) return AssertionFailure() << "Type-" << type << " record at " << at << " has no numeric IDC";
      record_idc = *value;
    }
    // Without `idcs_match_cnt` the two may differ, but a tagged record must still have one numeric
    // IDC.
    if (idcs_match_cnt && record_idc != idc)
      return AssertionFailure() << "Type-" << type << " record at " << at << " has IDC " << record_idc
                                << ", CNT says " << idc;
    // Each length was checked against `rest`, so `at` never passes the end and the next substr
    // stays in range.
    at += static_cast<size_t>(record_len);
  }
  if (at != bytes.size()) return AssertionFailure() << (bytes.size() - at) << " bytes follow the last record";
  return AssertionSuccess();
}

AssertionResult FramingIsSound(std::span<const uint8_t> bytes, bool idcs_match_cnt) {
  return FramingIsSound(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), idcs_match_cnt);
}

AssertionResult StoreFramingIsSound(bool idcs_match_cnt) {
  const nist::TransactionStore& s = nist::Store();
  // The store's buffer is expected to hold one byte more than `buffer_length`. That byte is left
  // out of the span below, or it would be reported as following the last record.
  if (static_cast<int64_t>(s.transaction_buffer.size()) != s.buffer_length + 1)
    return AssertionFailure() << "buffer holds " << s.transaction_buffer.size() << " bytes for length "
                              << s.buffer_length;
  return FramingIsSound(std::span<const uint8_t>(s.transaction_buffer.data(), static_cast<size_t>(s.buffer_length)),
                        idcs_match_cnt);
}

}  // namespace fixture
