// The cursor of one parse of the traditional encoding: where the walk stands
// in the store's bytes, the tag and the value last read, and the IDC of the
// record last read. It lives for the length of a parse and is handed to the
// record parsers; the store keeps none of it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "record_layer/record.h"
#include "record_layer/store.h"

namespace nist {

struct TagInfo {
  int record_type = -1;
  int tag_tf = -1;
};

// Longest field value read before a record's LEN is known.
inline constexpr int64_t kDefaultMaxFieldLength = 16384;

struct ParseCursor {
  explicit ParseCursor(TransactionStore& store, int64_t position = 0) : store(store), position(position) {}

  TransactionStore& store;
  int64_t position = 0;
  int64_t word_start = 0;  // where the value last read starts
  int64_t max_field_length = kDefaultMaxFieldLength;
  TagInfo tag;
  std::string last_idc;
  // The furthest a field value was read to (just past its separator, at
  // most the end of the bytes): a record whose LEN ends before it holds
  // fields beyond its end.
  int64_t fields_end = 0;

  // The objects of the transaction read before, refilled by this parse
  // rather than freed and made anew: the heap they held would be given back
  // to the system and faulted in again. Those left over go with the cursor.
  RecordList spare_records;

  // A record object of the type with an empty table of the catalogue, a
  // spare one when there is one.
  std::unique_ptr<NistRecord> NewRecord(int type, const FieldCatalogue* catalogue, int row_count);

  // Byte at a position, 0 outside the buffer (the spare byte is 0 too).
  uint8_t ByteAt(int64_t at) const;
  // Reads "type.field:" into tag; -1 where a number is missing, both -1 at
  // the end of the buffer.
  void ReadTag();
  // Reads a field's value up to its separator and steps over the separator;
  // true when it was the record's last field (FS).
  bool ReadFieldValue(std::string& value);
  // The same as a view into the buffer (at word_start), valid until the buffer changes.
  bool ReadFieldView(std::string_view& value);

 private:
  // ReadTag for any tag the one scan does not take.
  void ReadTagTheGeneralWay();
  // The number of a tag from the cursor on, up to the delimiter or max_count
  // bytes, where it lies; -1 when the text is no number.
  int NextTagNumber(char delimiter, int64_t max_count);
};

// The readers of bytes are inline: they run for every field read.

inline uint8_t ParseCursor::ByteAt(int64_t at) const {
  if (at < 0 || at >= store.buffer_length) return 0;
  return store.transaction_buffer[static_cast<size_t>(at)];
}

inline void ParseCursor::ReadTag() {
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
        if (end - first > 3 && first[0] - unsigned{'0'} <= 9 && first[1] - unsigned{'0'} <= 9 &&
            first[2] - unsigned{'0'} <= 9 && first[3] == ':') {
          // Three digits, as nearly every tag has.
          field = (first[0] - '0') * 100 + (first[1] - '0') * 10 + (first[2] - '0');
          colon = first + 3;
        } else {
          const uint8_t* digits_end = end - first > 9 ? first + 9 : end;
          while (colon < digits_end && (digit = *colon - unsigned{'0'}) <= 9) {
            field = field * 10 + static_cast<int>(digit);
            ++colon;
          }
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
  ReadTagTheGeneralWay();
}

inline bool ParseCursor::ReadFieldView(std::string_view& value) {
  // The value ends at GS or FS (which differ in the lowest bit alone, so
  // one test finds both) or after max_field_length - 1 bytes.
  static_assert((FS | 1) == GS && (GS | 1) == GS);
  word_start = position;
  value = {};
  if (max_field_length > 1) {
    const int64_t start = std::max<int64_t>(position, 0);
    int64_t limit = std::min<int64_t>(store.buffer_length, start + (max_field_length - 1));
    const uint8_t* bytes = store.transaction_buffer.data();
    int64_t end = start;
    if constexpr (std::endian::native == std::endian::little) {
      // Eight bytes at a time: a GS or FS byte turns 0 once its lowest bit
      // is set and GS taken away, and the lowest byte is the first.
      constexpr uint64_t kOnes = 0x0101010101010101u;
      while (limit - end >= 8) {
        uint64_t word;
        std::memcpy(&word, bytes + end, sizeof word);
        const uint64_t x = (word | kOnes) ^ (kOnes * GS);
        const uint64_t stops = (x - kOnes) & ~x & (kOnes << 7);
        if (stops != 0) {
          end += std::countr_zero(stops) / 8;
          limit = end;
          break;
        }
        end += 8;
      }
    }
    while (end < limit && (bytes[end] | 1) != GS) ++end;
    if (position < end) position = end;
    if (end > start) value = {reinterpret_cast<const char*>(bytes + start), static_cast<size_t>(end - start)};
  }
  const bool last_field = position < store.buffer_length && ByteAt(position) == FS;
  ++position;
  fields_end = std::max(fields_end, std::min(position, store.buffer_length));
  return last_field;
}

std::string HexToDecimalText(std::string_view digits);
std::string KeepDigits(std::string_view text);

}  // namespace nist
