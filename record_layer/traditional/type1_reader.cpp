// The Type-1 record: read first, its CNT field drives the walk.
#include <algorithm>

#include "record_layer/catalogues/type1_catalogue.h"
#include "record_layer/numbers.h"
#include "record_layer/traditional/traditional_reader.h"

namespace nist {

ParseStatus ParseType1Record(ParseCursor& cursor) {
  TransactionStore& s = cursor.store;
  cursor.max_field_length = kDefaultMaxFieldLength;
  // Catalogue and headings come from Type1Catalogue; the XML reader's own
  // codes for a few rows are overrides that a traditional parse drops.
  s.type1_grid.ClearOverrides();
  if (cursor.position >= s.buffer_length) {
    ReportError("Error reading Type-1 record: position_in_buffer >= buffer_length\nposition_in_buffer = " +
                std::to_string(cursor.position) + ", buffer_length = " + std::to_string(s.buffer_length));
    return ParseStatus::kAtEnd;
  }
  const int64_t record_start = cursor.position;
  const int rows = s.type1_grid.RowCount();
  ParseStatus status = ParseStatus::kRead;
  bool ended = false;
  std::string value;
  bool len_read = false;
  const auto held_twice = [&s](int field) {
    if (std::ranges::find(s.type1_fields_twice, field) == s.type1_fields_twice.end())
      s.type1_fields_twice.push_back(field);
  };
  while (!ended) {
    status = ParseStatus::kRead;
    const int64_t remembered = cursor.position;
    cursor.ReadTag();
    if (cursor.tag.record_type != 1) {
      cursor.position = remembered;
      status = ParseStatus::kForeignTag;
      ended = true;
    } else {
      if (cursor.ReadFieldValue(value)) ended = true;
      const int tf = cursor.tag.tag_tf;
      // Only the first LEN is the record's: a repeated LEN tag would move the
      // length that edits rewrite away from the record's own.
      if (tf == 1 && len_read) {
        held_twice(1);
        ReportError(RepeatedLenMessage(1, value));
        continue;
      }
      if (tf == 1) {
        len_read = true;
        std::fill(s.type1_field_start.begin(), s.type1_field_start.begin() + rows, 0);
        std::fill(s.type1_field_end.begin(), s.type1_field_end.begin() + rows, 0);
        s.type1_len = static_cast<int32_t>(IntegerOr(value, 0));
        cursor.max_field_length = s.type1_len;
        s.type1_marks[0] = cursor.word_start;
        s.type1_marks[1] = cursor.position;
      }
      if (tf >= 1 && tf < rows) {
        // LEN stands first, at position 0 of the bytes; any other field read
        // before has a position.
        if (tf > 1 && s.type1_field_start[tf] != 0) held_twice(tf);
        s.type1_grid.SetValue(tf, value);
        s.type1_field_start[tf] = cursor.word_start;
        s.type1_field_end[tf] = cursor.position;
      } else {
        status = ParseStatus::kBadField;
      }
    }
    if (status == ParseStatus::kBadField) ReportError("Error: Type-1 record invalid tag_tf = " + std::to_string(cursor.tag.tag_tf));
    if (status == ParseStatus::kForeignTag) ReportError("Error: Type-1 invalid message type = " + std::to_string(cursor.tag.record_type));
  }
  s.type1_marks[2] = s.type1_field_start[3];
  s.type1_marks[3] = s.type1_field_end[3];
  s.type1_cnt = std::string(s.type1_grid.Value(3));
  for (int n = 1; n < rows; ++n) {
    if (s.type1_field_start[n] == 0) {
      s.type1_field_start[n] = s.type1_field_end[n - 1];
      s.type1_field_end[n] = s.type1_field_end[n - 1];
    }
  }
  cursor.last_idc.clear();
  if (len_read && record_start + int64_t{s.type1_len} > s.buffer_length)
    ReportError(CutType1Message(record_start + int64_t{s.type1_len} - s.buffer_length));
  return status;
}

std::string Type1ReadProblem(TransactionBytes& bytes) {
  TransactionStore own;
  own.show_error_messages = false;  // the caller reports the one message
  own.type1_grid = FieldTable(&Type1Catalogue(), Store().type1_record_number_of_fields);
  const auto length = static_cast<int64_t>(bytes.size());
  bytes.push_back(0);  // the spare byte a store's block ends with
  own.transaction_buffer.swap(bytes);
  own.buffer_length = length;
  struct Lent {
    TransactionStore& store;
    TransactionBytes& bytes;
    ~Lent() {
      store.transaction_buffer.swap(bytes);
      bytes.pop_back();
    }
  } lent{own, bytes};
  const StoreScope scope(own);
  ParseCursor cursor(own);
  // Only FS ends a Type-1 with another status than a foreign tag (the end
  // of the bytes reads as one).
  const bool ended_by_fs = ParseType1Record(cursor) != ParseStatus::kForeignTag;
  if (!ended_by_fs && int64_t{own.type1_len} > length)
    return "the file ends inside it, " + std::to_string(int64_t{own.type1_len} - length) +
           " bytes before the end its LEN gives";
  if (own.type1_marks[1] == 0) return "it has no LEN field";  // set where LEN is read
  // Readers differ in the copy they take: this one the last (the first LEN).
  if (!own.type1_fields_twice.empty())
    return "it holds field " + std::to_string(own.type1_fields_twice.front()) + " twice";
  if (own.type1_cnt.empty()) return "its CNT field is missing or empty";
  return {};
}

}  // namespace nist
