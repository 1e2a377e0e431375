// The Type-9 record: minutiae and other friction ridge features. Besides the
// field table it keeps copies of the header fields 1 to 12, shows the vendor
// of the feature-set fields in place of FMT, and splits a field 12 of format
// "S" into the minutiae table.
#include <algorithm>
#include <array>
#include <vector>

#include "record_layer/fixed_layout_catalogues.h"
#include "record_layer/record_slots.h"
#include "record_layer/traditional_reader.h"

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
// items separated by US. A trailing RS opens no further minutia.
std::vector<MinutiaRow> SplitMinutiae(std::string_view value) {
  std::vector<MinutiaRow> rows;
  if (value.empty()) return rows;
  MinutiaRow row;
  std::string item_text;
  int item = 1;
  for (size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<uint8_t>(value[i]);
    if (c == US) {
      StoreItem(row, item, item_text);
      item_text.clear();
      ++item;
    } else if (c == RS) {
      StoreItem(row, item, item_text);
      rows.push_back(std::move(row));
      row = MinutiaRow();
      item_text.clear();
      item = 1;
    } else {
      item_text.push_back(static_cast<char>(c));
    }
  }
  if (static_cast<uint8_t>(value.back()) != RS) {
    StoreItem(row, item, item_text);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The table has a row for every minutia the field holds (whatever MIN
// announces) and is rebuilt at every read, so a refill cannot leave rows of
// an earlier version or write past its end.
void FillMinutiaeTable(NistRecord& record, std::string_view value) {
  const std::vector<MinutiaRow> minutiae = SplitMinutiae(value);
  const int rows = static_cast<int>(minutiae.size()) + 1;  // a value is shorter than 2^31 bytes
  if (!record.minutiae_table) record.minutiae_table = std::make_unique<TextGrid>();
  TextGrid& table = *record.minutiae_table;
  table = TextGrid(rows, kMinutiaeColumns);
  if (record.Slot(slot::t9::kFMT) != "S") return;
  for (int c = 0; c < kMinutiaeColumns; ++c) table.SetCell(c, 0, std::string(kMinutiaeHeadings[static_cast<size_t>(c)]));
  for (int r = 1; r < rows; ++r)
    for (int c = 0; c < kMinutiaeColumns; ++c)
      table.SetCell(c, r, minutiae[static_cast<size_t>(r - 1)][static_cast<size_t>(c)]);
}

}  // namespace

int ParseType9Record() {
  TransactionStore& s = Store();
  const int slot = TypeSlot(9);
  s.max_field_length = 16384;
  const int64_t record_start = s.position_in_buffer;
  if (record_start >= s.buffer_length) {
    ReportError("Error: nil pointer to Type-9 record");
    return 2;
  }

  int status = 0;
  bool ended = false;
  std::unique_ptr<NistRecord> fresh;
  NistRecord* record = nullptr;
  std::string value;
  while (!ended) {
    status = 0;
    getTagInfo(s.tag_info);
    if (s.tag_info.record_type != 9) break;  // the next record: no message
    nextWord(value, kFieldDelimiters, s.max_field_length - 1);
    ended = s.position_in_buffer < s.buffer_length && ByteAt(s.position_in_buffer) == FS;
    ++s.position_in_buffer;
    const int n = s.tag_info.tag_tf;

    if (n == 1) {
      const auto len = ParseInteger(value);
      if (!len) {
        // LEN decides where the next record starts: without it the walk ends here.
        ReportError("\"" + value + "\" is an invalid integer");
        s.current_record_object[slot] = nullptr;
        return 1;
      }
      bool is_new = false;
      record = BeginRecordObject(9, is_new);
      if (is_new) {
        fresh = std::make_unique<NistRecord>(9);
        fresh->field_table = FieldTable(Type9Catalogue(), kTaggedRowCount);
        record = fresh.get();
      }
      s.current_record_object[slot] = record;
      record->record_start = record_start;
      record->field_start.assign(kFieldPositionCount, 0);
      record->field_end.assign(kFieldPositionCount, 0);
      record->LEN = static_cast<int32_t>(*len);
      s.max_field_length = record->LEN;
    }

    if (record) {
      if (n == 2) {
        record->IDC = value;
        s.last_idc = value;
      } else if (n >= 3 && n <= 12) {
        record->Slot(slot::t9::kSlotOfField[static_cast<size_t>(n)]) = value;
      }
      if (n >= 1 && n <= 12) {
        record->header_value_start[static_cast<size_t>(n)] = s.word_start;
        record->header_value_end[static_cast<size_t>(n)] = s.position_in_buffer;
        record->header_present[static_cast<size_t>(n)] = 1;
      }
      if (n == 12) {
        FillMinutiaeTable(*record, value);
        s.minutiae_table_present = 1;
      }
    }
    if (n > 0 && n < 999) {
      if (record) {
        record->field_table.SetValue(n, value);
        record->field_start[static_cast<size_t>(n)] = s.word_start;
        record->field_end[static_cast<size_t>(n)] = s.position_in_buffer;
      }
    } else {
      status = 4;
    }
    if (record && n >= 13) record->field_table.SetValue(4, std::string(Type9VendorLabel(n)));
    if (status == 4) ReportError("Type-9 record Error detected on tag_tf " + std::to_string(n));
  }

  if (!record) {
    // No field 1: there is no length to move on by, so the walk cannot go on.
    s.last_idc.clear();
    return 1;
  }
  const int64_t end = std::clamp<int64_t>(record_start + int64_t{record->LEN}, record_start, s.buffer_length);
  record->record_end = end;
  s.position_in_buffer = end;
  for (int f = 1; f < kFieldPositionCount - 1; ++f) {
    if (record->field_start[static_cast<size_t>(f)] == 0) {
      record->field_start[static_cast<size_t>(f)] = record->field_end[static_cast<size_t>(f - 1)];
      record->field_end[static_cast<size_t>(f)] = record->field_end[static_cast<size_t>(f - 1)];
    }
  }
  CompleteRecordObject(9, fresh);
  return status;
}

}  // namespace nist
