/*
 * Hands out record objects for a parse and reads the tags that the header's inline scan does not
 * take. ReadTag falls back to ReadTagTheGeneralWay, which asks NextTagNumber for the type and then
 * for the field; each call leaves position where it stopped, so the caller steps over the
 * delimiter in between. The two free functions turn text into text and share no state with the
 * cursor.
 */
#include "record_layer/traditional/parse_cursor.h"

#include <algorithm>
#include <cctype>

#include "record_layer/numbers.h"
#include "record_layer/store.h"

namespace nist {

std::unique_ptr<NistRecord> ParseCursor::NewRecord(int type, const FieldCatalogue* catalogue, int row_count) {
  std::unique_ptr<NistRecord> record;
  if (spare_records.empty()) {
    record = std::make_unique<NistRecord>(type);
  } else {
    record = std::move(spare_records.back());
    spare_records.pop_back();
    record->Recycle(type);
  }
  // Runs for new and spare objects alike, so both leave with a table set to this catalogue and row
  // count.
  record->field_table.Reset(catalogue, row_count);
  return record;
}

void ParseCursor::ReadTagTheGeneralWay() {
  tag.record_type = NextTagNumber('.', 2);
  if (tag.record_type == -1) return;
  ++position;
  tag.tag_tf = NextTagNumber(':', 10);
  ++position;
}

int ParseCursor::NextTagNumber(char delimiter, int64_t max_count) {
  // Plain digits (every well-formed tag) are summed in the one scan; a sign,
  // another byte or a number past nine digits goes to the general parser.
  word_start = position;
  const int64_t start = std::max<int64_t>(position, 0);
  const int64_t limit = std::min<int64_t>(store.buffer_length, start + max_count);
  const uint8_t* bytes = store.transaction_buffer.data();
  const auto stop = static_cast<uint8_t>(delimiter);
  int64_t end = start;
  int64_t number = 0;
  bool digits_only = true;
  for (; end < limit && bytes[end] != stop; ++end) {
    const unsigned digit = bytes[end] - unsigned{'0'};
    if (digit > 9)
      digits_only = false;
    else
      number = number * 10 + digit;
  }
  if (position < end) position = end;
  // Nine digits give 999999999 at most, which fits an int; an empty word fails end > start and
  // goes to the general parser.
  if (digits_only && end > start && end - start <= 9) return static_cast<int>(number);
  const std::string_view word(reinterpret_cast<const char*>(bytes + start), static_cast<size_t>(end - start));
  return static_cast<int>(IntegerOr(word, -1));
}

bool ParseCursor::ReadFieldValue(std::string& value) {
  std::string_view view;
  const bool last_field = ReadFieldView(view);
  value.assign(view);
  return last_field;
}

std::string HexToDecimalText(std::string_view digits) {
  // The number wraps at 32 bits, so only the last eight digits count.
  uint32_t number = 0;
  uint32_t multiplier = 1;
  for (size_t i = digits.size(); i-- > 0;) {
    const auto c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(digits[i])));
    // 'a' is 97, so taking away 87 gives 10: "1F" is 15 + 1 * 16 = 31, and "FFFFFFFF" comes out as
    // -1.
    const uint32_t digit = c <= '9' ? static_cast<uint32_t>(c) - 48u : static_cast<uint32_t>(c) - 87u;
    number += digit * multiplier;
    multiplier *= 16u;
  }
  return std::to_string(static_cast<int32_t>(number));
}

std::string KeepDigits(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

}  // namespace nist
