// The Type-9 record: minutiae and other friction ridge features. Besides the
// field table it keeps copies of the header fields 1 to 12, shows the vendor
// of the feature-set fields in place of FMT, and splits a field 12 of format
// "S" into the minutiae table.
#include <algorithm>
#include <array>
#include <vector>

#include "record_layer/catalogues/fixed_layout_catalogues.h"
#include "record_layer/numbers.h"
#include "record_layer/record_slots.h"
#include "record_layer/traditional/traditional_reader.h"

namespace nist {

namespace {

using MinutiaRow = std::array<std::string, kMinutiaeColumns>;

// Puts a closed item into its column: items 1 to 4 have columns of their own
// (item 2 split into X, Y and theta, each cut to what the item holds), items
// from 5 on are the ridge count data and are joined by a blank.
void StoreItem(MinutiaRow& row, int item, const std::string& text) {
  auto part = [&](size_t from, size_t count) { return from < text.size() ? text.substr(from, count) : std::string(); };
  switch (item) {
    case 1: row[0] = text; break;
    case 2:
      row[1] = part(0, 4);
      row[2] = part(4, 4);
      row[3] = part(8, 3);
      break;
    case 3: row[4] = text; break;
    case 4: row[5] = text; break;
    default:
      if (!row[6].empty()) row[6] += ' ';
      row[6] += text;
      break;
  }
}

// The minutiae of field 12: one subfield per minutia (RS between them), its
// items separated by US. A subfield that holds nothing but separators is no
// minutia and gets no row, so a field of separators builds no table.
template <typename OnMinutia>
void ForEachMinutia(std::string_view value, OnMinutia&& on_minutia) {
  size_t begin = 0;
  while (begin < value.size()) {
    size_t end = value.find(static_cast<char>(RS), begin);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view subfield = value.substr(begin, end - begin);
    if (subfield.find_first_not_of(static_cast<char>(US)) != std::string_view::npos) on_minutia(subfield);
    begin = end + 1;
  }
}

// One minutia's items into its row: items 1 to 4 have columns of their own,
// the rest is the ridge count data.
void FillMinutiaRow(TextGrid& table, int row, std::string_view subfield) {
  MinutiaRow cells;
  int item = 1;
  size_t begin = 0;
  for (;;) {
    size_t end = subfield.find(static_cast<char>(US), begin);
    const bool last = end == std::string_view::npos;
    if (last) end = subfield.size();
    StoreItem(cells, item, std::string(subfield.substr(begin, end - begin)));
    if (last) break;
    ++item;
    begin = end + 1;
  }
  for (int c = 0; c < kMinutiaeColumns; ++c) table.SetCell(c, row, std::move(cells[static_cast<size_t>(c)]));
}

// The table is rebuilt at every read, so a refill cannot leave rows of an
// earlier version or write past its end. Only the standard format "S" has
// minutiae the table can show: any other format gets the heading row's place
// and nothing else. Rows follow the minutiae the field holds (whatever MIN
// announces); the field is walked twice, so the cost follows its size.
void FillMinutiaeTable(NistRecord& record, std::string_view value) {
  if (!record.minutiae_table) record.minutiae_table = std::make_unique<TextGrid>();
  TextGrid& table = *record.minutiae_table;
  if (record.Slot(slot::t9::kFMT) != "S") {
    table = TextGrid(1, kMinutiaeColumns);
    return;
  }
  int count = 0;
  ForEachMinutia(value, [&](std::string_view) { ++count; });
  table = TextGrid(count + 1, kMinutiaeColumns);  // a value is shorter than 2^31 bytes
  for (int c = 0; c < kMinutiaeColumns; ++c) table.SetCell(c, 0, std::string(kMinutiaeHeadings[static_cast<size_t>(c)]));
  int row = 0;
  ForEachMinutia(value, [&](std::string_view subfield) { FillMinutiaRow(table, ++row, subfield); });
}

}  // namespace

ParseStatus ParseType9Record(ParseCursor& cursor) {
  TransactionStore& s = cursor.store;
  const int slot = RecordTypeOf(9)->slot;
  cursor.max_field_length = kDefaultMaxFieldLength;
  const int64_t record_start = cursor.position;
  if (record_start >= s.buffer_length) {
    ReportError("Error: nil pointer to Type-9 record");
    return ParseStatus::kAtEnd;
  }

  ParseStatus status = ParseStatus::kRead;
  bool ended = false;
  std::unique_ptr<NistRecord> fresh;
  NistRecord* record = nullptr;
  std::string value;
  std::string idc_without_record;  // field 2 of a record that has no field 1
  std::string format;              // FMT as this read found it
  std::string_view vendor_label;   // of the last field 13 or higher
  while (!ended) {
    status = ParseStatus::kRead;
    const int64_t tag_start = cursor.position;
    cursor.ReadTag();
    if (cursor.tag.record_type != 9) {
      cursor.position = tag_start;  // the next record: no message
      break;
    }
    ended = cursor.ReadFieldValue(value);
    const int n = cursor.tag.tag_tf;

    if (n == 1 && record) {
      // The first LEN holds, as in the other tagged records: a second one
      // would start the record over, and a re-read of the same bytes into
      // the objects held would not.
      ReportError(RepeatedLenMessage(9, value));
      continue;
    }
    if (n == 1) {
      const auto len = ParseInteger(value);
      if (!len) {
        // LEN decides where the next record starts: without it the walk ends here.
        ReportError("\"" + value + "\" is an invalid integer");
        s.current_record_object[slot] = nullptr;
        return ParseStatus::kForeignTag;
      }
      bool is_new = false;
      record = BeginRecordObject(9, is_new);
      if (is_new) {
        fresh = cursor.NewRecord(9, Type9Catalogue(), kTaggedRowCount);
        record = fresh.get();
      }
      s.current_record_object[slot] = record;
      record->record_start = record_start;
      record->positions.clear();
      record->LEN = static_cast<int32_t>(*len);
      cursor.max_field_length = record->LEN;
    }

    if (record) {
      if (n == 2) {
        record->IDC = value;
        cursor.last_idc = value;
      } else if (n >= 3 && n <= 12) {
        record->Slot(slot::t9::kSlotOfField[static_cast<size_t>(n)]) = value;
      }
      if (n >= 1 && n <= 12) {
        record->header_value_start[static_cast<size_t>(n)] = cursor.word_start;
        record->header_value_end[static_cast<size_t>(n)] = cursor.position;
        record->header_present[static_cast<size_t>(n)] = 1;
      }
      if (n == 12) {
        FillMinutiaeTable(*record, value);
        s.minutiae_table_present = true;
      }
    }
    if (!record && n == 2) idc_without_record = value;
    if (n > 0 && n < 999) {
      if (record) {
        record->field_table.SetValue(n, value);
        SetFieldPosition(*record, n, cursor.word_start, cursor.position);
      }
    } else {
      status = ParseStatus::kBadField;
    }
    if (record && n >= 13) vendor_label = Type9VendorLabel(n);
    if (n == 4) format = value;
    if (status == ParseStatus::kBadField) ReportError("Type-9 record Error detected on tag_tf " + std::to_string(n));
  }

  if (!record) {
    // No field 1: no object can hold the record, but its fields have been
    // read to their end (or to the next record's tag), so the walk goes on
    // from there.
    ReportError("Error: Type-9 record without field 1 (LEN) skipped");
    cursor.last_idc = idc_without_record;
    return ParseStatus::kRead;
  }
  // The vendor's feature set is what a user-defined format (FMT "U") holds;
  // any other format shows its own value.
  if (!vendor_label.empty() && format == "U") record->field_table.SetValue(4, std::string(vendor_label));
  const int64_t end = std::clamp<int64_t>(record_start + int64_t{record->LEN}, record_start, s.buffer_length);
  record->record_end = end;
  cursor.position = end;
  CompleteRecordObject(9, fresh);
  return status;
}

}  // namespace nist
