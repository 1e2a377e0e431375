// The cursor of one parse of the traditional encoding: where the walk stands
// in the store's bytes, the tag and the value last read, and the IDC of the
// record last read. It lives for the length of a parse and is handed to the
// record parsers; the store keeps none of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "record_layer/record.h"

namespace nist {

struct TransactionStore;

struct TagInfo {
  int record_type = -1;
  int tag_tf = -1;
};

// Longest field value read before a record's LEN is known.
inline constexpr int64_t kDefaultMaxFieldLength = 16384;

// Delimiter text of the field readers: GS, ",", FS.
inline constexpr char kFieldDelimiters[] = {static_cast<char>(GS), ',', static_cast<char>(FS), 0};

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
  // Reads up to max_count bytes that differ from the first and the last
  // character of delimiter, from the cursor on: a view into the buffer,
  // valid until the buffer changes.
  std::string_view NextWordView(std::string_view delimiter, int64_t max_count);
  // Reads "type.field:" into tag; -1 where a number is missing, both -1 at
  // the end of the buffer.
  void ReadTag();
  // Reads a field's value up to its separator and steps over the separator;
  // true when it was the record's last field (FS).
  bool ReadFieldValue(std::string& value);
  // The same as a view into the buffer (at word_start), valid until the buffer changes.
  bool ReadFieldView(std::string_view& value);

 private:
  // The number of a tag from the cursor on, up to the delimiter or max_count
  // bytes, where it lies; -1 when the text is no number.
  int NextTagNumber(char delimiter, int64_t max_count);
};

std::string HexToDecimalText(std::string_view digits);
std::string KeepDigits(std::string_view text);

}  // namespace nist
