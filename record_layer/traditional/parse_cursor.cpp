#include "record_layer/traditional/parse_cursor.h"

#include <algorithm>
#include <cctype>

#include "record_layer/numbers.h"
#include "record_layer/store.h"

namespace nist {

uint8_t ParseCursor::ByteAt(int64_t at) const {
  if (at < 0 || at >= store.buffer_length) return 0;
  return store.transaction_buffer[static_cast<size_t>(at)];
}

std::string_view ParseCursor::NextWordView(std::string_view delimiter, int64_t max_count) {
  word_start = position;
  if (delimiter.empty() || max_count <= 0) return {};
  const auto first = static_cast<uint8_t>(delimiter.front());
  const auto last = static_cast<uint8_t>(delimiter.back());
  const int64_t start = std::max<int64_t>(position, 0);
  int64_t end = start;
  const int64_t limit = std::min<int64_t>(store.buffer_length, start + max_count);
  const uint8_t* bytes = store.transaction_buffer.data();
  while (end < limit && bytes[end] != first && bytes[end] != last) ++end;
  if (position < end) position = end;
  if (end <= start) return {};
  return {reinterpret_cast<const char*>(bytes + start), static_cast<size_t>(end - start)};
}

std::unique_ptr<NistRecord> ParseCursor::NewRecord(int type, const FieldCatalogue* catalogue, int row_count) {
  std::unique_ptr<NistRecord> record;
  if (spare_records.empty()) {
    record = std::make_unique<NistRecord>(type);
  } else {
    record = std::move(spare_records.back());
    spare_records.pop_back();
    record->Recycle(type);
  }
  record->field_table.Reset(catalogue, row_count);
  return record;
}

void ParseCursor::ReadTag() {
  if (position + 2 >= store.buffer_length) {
    tag = TagInfo{};
    return;
  }
  // The numbers are read where they lie: a tag costs no copy. A well-formed
  // tag (one or two digits, '.', up to nine digits, ':') in one scan; any
  // other goes the general way, which answers it alike.
  const uint8_t* bytes = store.transaction_buffer.data();
  if (position >= 0) {
    const uint8_t* at = bytes + position;
    const uint8_t* end = bytes + store.buffer_length;
    unsigned digit = at[0] - unsigned{'0'};  // at[0..2] lie inside (checked above)
    if (digit <= 9) {
      int type = static_cast<int>(digit);
      const uint8_t* dot = at + 1;
      if ((digit = *dot - unsigned{'0'}) <= 9) {
        type = type * 10 + static_cast<int>(digit);
        ++dot;
      }
      if (*dot == '.') {
        const uint8_t* first = dot + 1;
        const uint8_t* colon = first;
        int field = 0;
        while (colon < end && colon - first < 9 && (digit = *colon - unsigned{'0'}) <= 9) {
          field = field * 10 + static_cast<int>(digit);
          ++colon;
        }
        if (colon > first && colon < end && *colon == ':') {
          tag.record_type = type;
          tag.tag_tf = field;
          word_start = first - bytes;
          position = colon - bytes + 1;
          return;
        }
      }
    }
  }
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

bool ParseCursor::ReadFieldView(std::string_view& value) {
  value = NextWordView(kFieldDelimiters, max_field_length - 1);
  const bool last_field = position < store.buffer_length && ByteAt(position) == FS;
  ++position;
  fields_end = std::max(fields_end, std::min(position, store.buffer_length));
  return last_field;
}

std::string HexToDecimalText(std::string_view digits) {
  // The number wraps at 32 bits, so only the last eight digits count.
  uint32_t number = 0;
  uint32_t multiplier = 1;
  for (size_t i = digits.size(); i-- > 0;) {
    const auto c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(digits[i])));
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
