// The Type-2 record: user-defined descriptive text, fields 1 to 16383. Its
// table answers every row through the constant catalogue of the profile it
// was read with; the record holds only the values it has, so a read costs
// what its fields cost.
#include <algorithm>

#include "record_layer/catalogues/type1_catalogue.h"
#include "record_layer/numbers.h"
#include "record_layer/traditional/traditional_reader.h"

namespace nist {

ParseStatus ParseType2Record(ParseCursor& cursor) {
  TransactionStore& s = cursor.store;
  const int slot = RecordTypeOf(2)->slot;
  cursor.max_field_length = kDefaultMaxFieldLength;
  s.type2_field_names = 1;
  FillType2FieldTemplate(1);

  const int64_t record_start = cursor.position;
  if (record_start >= s.buffer_length) {
    ReportError("Error reading Type-2 record: position_in_buffer >= buffer_length");
    return ParseStatus::kAtEnd;
  }

  bool is_new = false;
  std::unique_ptr<NistRecord> fresh;
  NistRecord* record = BeginRecordObject(2, is_new);
  if (is_new) {
    // The record keeps the names of the profile it is read with.
    fresh = cursor.NewRecord(2, &CurrentType2Catalogue(), kType2RowCount);
    record = fresh.get();
  }
  s.current_record_object[slot] = record;
  record->record_start = record_start;

  ParseStatus status = ParseStatus::kRead;
  bool ended = false;
  bool len_read = false;
  std::string value;
  while (!ended) {
    cursor.ReadTag();
    if (cursor.tag.record_type != 2) {
      status = ParseStatus::kForeignTag;
      ReportError("Error: Type-2 invalid message type = " + std::to_string(cursor.tag.record_type));
      break;
    }
    ended = cursor.ReadFieldValue(value);
    const int n = cursor.tag.tag_tf;
    if (n == 1 && len_read) {
      // The first LEN holds, as in Type-1: edits rewrite that one.
      ReportError(RepeatedLenMessage(2, value));
      continue;
    }
    if (n == 1) {
      // LEN starts the record: no value or position of an earlier read survives.
      len_read = true;
      record->positions.clear();
      record->field_table.ClearValues();
      record->LEN = static_cast<int32_t>(IntegerOr(value, 0));
      cursor.max_field_length = record->LEN;
      record->len_value_start = cursor.word_start;
      record->len_value_end = cursor.position;
    }
    if (n >= 1 && n < kType2RowCount) {
      record->field_table.SetValue(n, value);
      SetFieldPosition(*record, n, cursor.word_start, cursor.position);
    } else {
      status = ParseStatus::kBadField;
      ReportError("Error: Type-2 record invalid tag_tf = " + std::to_string(n));
    }
  }

  // The cursor goes where LEN says, kept inside the buffer: a LEN past the
  // end, negative or 0 cannot move it outside or behind the record.
  const int64_t end = std::clamp<int64_t>(record_start + int64_t{record->LEN}, record_start, s.buffer_length);
  cursor.position = end;
  record->record_end = end;
  record->IDC = std::string(record->field_table.Value(2));
  cursor.last_idc = record->IDC;
  record->missing_bytes = len_read ? std::max<int64_t>(record_start + int64_t{record->LEN} - s.buffer_length, 0) : 0;
  if (record->missing_bytes > 0) ReportError(CutRecordMessage(2, record->IDC, record->missing_bytes));

  // Absent fields are not stored: FieldStart / FieldEnd give them the end
  // of the field before them.

  if (fresh) s.record_lists[slot].push_back(std::move(fresh));  // Type-2 has no image: no bitmap
  ++s.record_index[slot];
  return status;
}

}  // namespace nist
