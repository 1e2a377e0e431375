// The tagged records of Types 10 to 22, 98 and 99: one procedure, the field
// values kept as their places in the transaction bytes and the data of field
// 999 as a view into them.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/numbers.h"
#include "record_layer/traditional/traditional_reader.h"

namespace nist {

// The image header slots are within every tagged image type's value texts,
// so the reader sets them without asking the type's count.
static_assert([] {
  const int highest = std::max({kSlotCGA, kSlotTVPS, kSlotTHPS, kSlotSLC, kSlotVLL, kSlotHLL});
  for (const RecordTypeInfo& info : kRecordTypeTable)
    if (info.layout == RecordLayout::kTagged && info.has_image && info.value_slots < highest) return false;
  return true;
}());

ParseStatus ParseTaggedRecord(ParseCursor& cursor, int N) {
  TransactionStore& s = cursor.store;
  auto type_name = [N] { return "Type-" + std::to_string(N); };  // for messages only
  const auto info = RecordTypeOf(N);
  if (!info || info->layout != RecordLayout::kTagged) return ParseStatus::kAtEnd;
  const int slot = info->slot;
  cursor.max_field_length = kDefaultMaxFieldLength;
  const int64_t record_start = cursor.position;
  if (cursor.position >= s.buffer_length) {
    ReportError("Error reading " + type_name() + " record: position_in_buffer >= buffer_length");
    return ParseStatus::kAtEnd;
  }
  ParseStatus status = ParseStatus::kRead;
  bool ended = false;
  bool completed = false;
  std::unique_ptr<NistRecord> fresh;  // create mode: appended when complete
  NistRecord* record = nullptr;
  std::string_view value;
  auto keep_value = [&](int row) {
    record->field_table.SetValueInBlock(row, &s.transaction_buffer, cursor.word_start,
                                        static_cast<int64_t>(value.size()));
  };
  // IDC and the image header fields as this read gave them, for the record's
  // texts: the table answers the same, but each answer is a search.
  constexpr int kHeaderFields = 12;
  std::array<std::string_view, kHeaderFields> header_value;
  unsigned header_read = 0;  // bit n: field n was read

  // Completes the record: the cursor jumps to the end LEN gives, bounded by
  // the buffer (a LEN past the end or before the record cannot move it out).
  auto complete = [&](bool with_data) {
    int64_t end = record_start + int64_t{record->LEN};
    record->missing_bytes = std::max<int64_t>(end - s.buffer_length, 0);
    end = std::clamp<int64_t>(end, record_start, s.buffer_length);
    record->record_end = end;
    cursor.position = end;
    record->data_value_start = cursor.word_start;
    record->data_value_end = end;
    if (with_data) {
      const int64_t start = std::min(cursor.word_start, s.buffer_length);
      record->image_data = s.transaction_buffer.data() + start;
      record->image_length = std::max<int64_t>(end - start - 1, 0);
    } else {
      record->image_data = nullptr;
      record->image_length = 0;
    }
    CompleteRecordObject(N, fresh);
    completed = true;
    ended = true;
  };

  while (!ended) {
    cursor.ReadTag();
    if (cursor.tag.record_type != N) {
      status = ParseStatus::kForeignTag;
      ended = true;
      ReportError("Error: " + type_name() + " invalid message type = " + std::to_string(cursor.tag.record_type));
      break;
    }
    if (cursor.tag.tag_tf == 999 && record) {
      // The data is skipped by LEN, never scanned or copied: the record ends here.
      cursor.word_start = cursor.position;
      complete(true);
      continue;
    }
    const bool last_field = cursor.ReadFieldView(value);
    const int n = cursor.tag.tag_tf;
    if (n == 1 && record) {
      // The first LEN holds: a second one would start the record over and
      // move its length away from the LEN that edits rewrite.
      ReportError(RepeatedLenMessage(N, value));
      if (last_field) complete(false);
      continue;
    }
    if (n == 1) {
      bool is_new = false;
      record = BeginRecordObject(N, is_new);
      if (is_new) {
        fresh = cursor.NewRecord(N, TaggedFieldCatalogue(N), kTaggedRowCount);
        record = fresh.get();
      } else {
        // Values kept as places of the bytes read before would answer
        // whatever now lies there: those the record still holds are set again.
        record->field_table.ClearBlockValues();
      }
      s.current_record_object[slot] = record;
      record->record_start = record_start;
      record->positions.clear();
      record->missing_bytes = 0;
      record->LEN = static_cast<int32_t>(IntegerOr(value, 0));
      // The next record's fields lie where this one ends, a data block away:
      // asked for now, they have come in when the walk gets there.
      if (const int64_t next = record_start + int64_t{record->LEN}; next > record_start && next < s.buffer_length) {
        const uint8_t* at = s.transaction_buffer.data() + next;
        __builtin_prefetch(at);
        if (s.buffer_length - next > 64) __builtin_prefetch(at + 64);
        if (s.buffer_length - next > 128) __builtin_prefetch(at + 128);
      }
      cursor.max_field_length = record->LEN;
      record->len_value_start = cursor.word_start;
      record->len_value_end = cursor.position;
      SetFieldPosition(*record, 1, cursor.word_start, cursor.position);
      keep_value(1);
      if (last_field) complete(false);
      continue;
    }
    if (!record) {
      // Fields before LEN have no object to go into.
      if (n <= 1 || n > 999) {
        status = ParseStatus::kBadField;
        ReportError("Error: " + type_name() + " record invalid tag_tf = " + std::to_string(n));
      }
      if (last_field) ended = true;
      continue;
    }
    if (n > 1 && n < 999) {
      keep_value(n);
      SetFieldPosition(*record, n, cursor.word_start, cursor.position);
      if (n < kHeaderFields) {
        header_value[static_cast<size_t>(n)] = value;
        header_read |= 1u << n;
      }
    } else {
      status = ParseStatus::kBadField;
      ReportError("Error: " + type_name() + " record invalid tag_tf = " + std::to_string(n));
    }
    if (last_field) complete(false);
  }

  if (!record) {
    cursor.last_idc.clear();
    return status;
  }
  if (!completed) record->record_end = cursor.position;
  // A field this read did not give answers what the table holds (a refilled
  // record keeps the texts of its own).
  auto value_of = [&](int field) {
    return (header_read >> field & 1u) != 0 ? header_value[static_cast<size_t>(field)]
                                             : record->field_table.Value(field);
  };
  record->IDC.assign(value_of(2));
  cursor.last_idc = record->IDC;
  if (record->missing_bytes > 0) ReportError(CutRecordMessage(N, record->IDC, record->missing_bytes));
  if (info->has_image) {
    // Highest slot first: the slot texts are sized once. An empty value
    // needs no slot made for it (an absent slot reads empty).
    const std::pair<int, int> slot_of_field[] = {{kSlotCGA, 11}, {kSlotTVPS, 10}, {kSlotTHPS, 9},
                                                 {kSlotSLC, 8},  {kSlotVLL, 7},   {kSlotHLL, 6}};
    std::vector<std::string>& texts = record->subfield_values;
    for (const auto& [slot, field] : slot_of_field) {
      const std::string_view value = value_of(field);
      const auto at = static_cast<size_t>(slot);
      if (at >= texts.size()) {
        if (value.empty()) continue;
        texts.resize(at + 1);
      }
      texts[at].assign(value);
    }
  }
  // A record that ended at a foreign tag before completion is not kept.
  if (fresh && !completed) s.current_record_object[slot] = nullptr;
  return status;
}

}  // namespace nist
