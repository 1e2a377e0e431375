// CNT upkeep: pure questions about the content field, and the one commit
// that adds a record together with its CNT entry.
#include "record_layer/traditional/content_field.h"

#include <algorithm>
#include <vector>

#include "record_layer/numbers.h"
#include "record_layer/record.h"
#include "record_layer/record_types.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/traditional/edit_messages.h"
#include "record_layer/traditional/edit_protocol.h"

namespace nist {

namespace {

// A long run of digits reads as a number too large for any IDC, never as a
// wrapped one.
int64_t DigitsValue(const std::string& digits) {
  int64_t value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > 1000000000) return 1000000000;
  }
  return value;
}

// Where CNT's entries split in the value text: the text of entry i runs
// from starts[i] to the RS before starts[i + 1] (or the end).
struct EntryText {
  size_t start;
  size_t end;  // the RS that ends it, or the value's end
};

std::vector<EntryText> SplitEntries(std::string_view cnt) {
  std::vector<EntryText> entries;
  size_t start = 0;
  for (size_t i = 0; i < cnt.size(); ++i) {
    if (static_cast<uint8_t>(cnt[i]) == RS) {
      entries.push_back({start, i});
      start = i + 1;
    }
  }
  if (start < cnt.size()) entries.push_back({start, cnt.size()});
  return entries;
}

ContentEntry ReadEntry(std::string_view text) {
  ContentEntry entry;
  std::string* digits = &entry.type_text;
  bool split = false;
  for (char c : text) {
    if (static_cast<uint8_t>(c) == US && !split) {
      split = true;
      digits = &entry.idc_text;
    } else if (c >= '0' && c <= '9') {
      digits->push_back(c);
    }
  }
  entry.record_type = DigitsValue(entry.type_text);
  entry.idc = DigitsValue(entry.idc_text);
  return entry;
}

// The IDC text of a record object as a number, -1 when it is not one.
int64_t ObjectIdc(const NistRecord& record) { return IntegerOr(record.IDC, -1); }

bool AnyRecordWithIdc(int record_type, int idc) {
  const TransactionStore& s = Store();
  if (!s.Present(record_type)) return false;
  for (const auto& record : s.List(record_type))
    if (ObjectIdc(*record) == idc) return true;
  return false;
}

}  // namespace

std::vector<ContentEntry> ReadContentEntries(std::string_view cnt) {
  std::vector<ContentEntry> entries;
  for (const EntryText& text : SplitEntries(cnt)) entries.push_back(ReadEntry(cnt.substr(text.start, text.end - text.start)));
  return entries;
}

bool IsListedInContentField(int record_type, int idc) {
  const std::vector<ContentEntry> entries = ReadContentEntries(Store().type1_cnt);
  for (size_t i = 1; i < entries.size(); ++i)
    if (entries[i].record_type == record_type && entries[i].idc == idc) return true;
  return false;
}

bool NamesExistingRecord(int record_type, int idc) {
  if (idc < 0) return false;
  if (IsListedInContentField(record_type, idc)) return true;
  // The lookup the edits make: an IDC text that is no number reads as 1.
  for (const auto& record : Store().List(record_type))
    if (IntegerOr(record->IDC, 1) == idc) return true;
  return false;
}

int64_t EndOfListedRecords() {
  const TransactionStore& s = Store();
  return s.read_every_listed_record && s.read_records_end <= s.buffer_length ? s.read_records_end : s.buffer_length;
}

bool RecordEndIsConfirmed(const NistRecord& record) {
  const TransactionStore& s = Store();
  const int64_t end = record.record_end;
  if (record.record_start < 0 || end <= record.record_start || end > s.buffer_length) return false;
  // A record cut short by the end of the buffer holds nothing of another.
  if (end == s.buffer_length) return true;
  if (end != record.record_start + int64_t{record.LEN}) return false;
  // The read went on from its end through the next record, or it is the last listed.
  return end < s.read_records_end || (end == s.read_records_end && s.read_every_listed_record);
}

int64_t NextIdcFromContentField() {
  const std::vector<ContentEntry> entries = ReadContentEntries(Store().type1_cnt);
  int64_t highest = -1;
  // Entries of unknown types stay listed, so their IDCs count too.
  for (size_t i = 1; i < entries.size(); ++i)
    if (entries[i].idc > highest) highest = entries[i].idc;
  return highest + 1;
}

EditResult NextRecordIdc(int record_type, int idc) {
  int64_t next = NextIdcFromContentField();
  if (record_type == 9 && idc != -1) {
    // A minutiae record shares the IDC of the image record it describes,
    // unless a minutiae record has that IDC already.
    if (AnyRecordWithIdc(9, idc)) {
      // keeps the next IDC
    } else if (AnyRecordWithIdc(4, idc) || AnyRecordWithIdc(13, idc) || AnyRecordWithIdc(14, idc) ||
               AnyRecordWithIdc(15, idc) || AnyRecordWithIdc(19, idc)) {
      next = idc;
    } else {
      ReportError(edit_messages::Type9LinkNotFound(idc));
      return EditResult::Failed(EditStatus::kNotFound);
    }
  }
  if (next > kMaxIdc) {
    ReportError(edit_messages::IdcAboveLimit(record_type, next));
    return EditResult::Failed(EditStatus::kTooLarge);
  }
  return EditResult::Done(static_cast<int>(next));
}

std::string ContentFieldWithEntry(std::string_view cnt, int record_type, int idc) {
  const bool two_digits = Store().type1_record_1_01_IDC_double_digit == 1;
  std::string out;
  out.reserve(cnt.size() + 16);
  const std::vector<EntryText> entries = SplitEntries(cnt);
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string_view text = cnt.substr(entries[i].start, entries[i].end - entries[i].start);
    const ContentEntry entry = ReadEntry(text);
    if (i == 0) {
      out += entry.type_text;
      out.push_back(static_cast<char>(US));
      out += std::to_string(entry.idc + 1);
    } else if (two_digits && entry.idc < 10 && entry.idc_text.size() == 1) {
      out += entry.type_text;
      out.push_back(static_cast<char>(US));
      out += '0';
      out += entry.idc_text;
    } else {
      // Kept as written, unknown record types included.
      out.append(text);
    }
    out.push_back(static_cast<char>(RS));
  }
  if (entries.empty()) {
    out += '1';
    out.push_back(static_cast<char>(US));
    out += '1';
    out.push_back(static_cast<char>(RS));
  }
  out += std::to_string(record_type);
  out.push_back(static_cast<char>(US));
  out += IdcText(idc);
  return out;
}

bool ContentFieldHeldTwice() { return std::ranges::find(Store().type1_fields_twice, 3) != Store().type1_fields_twice.end(); }

EditStatus CommitNewRecord(int record_type, int idc, std::string_view record_bytes) {
  return CommitNewRecord(record_type, idc, std::span<const std::string_view>(&record_bytes, 1));
}

EditStatus CommitNewRecord(int record_type, int idc, std::span<const std::string_view> record_pieces) {
  TransactionStore& s = Store();
  size_t record_size = 0;
  for (std::string_view piece : record_pieces) record_size += piece.size();
  if (static_cast<int64_t>(record_size) > kMaxRecordLength) {
    ReportError(edit_messages::RecordTooLong(record_type));
    return EditStatus::kTooLarge;
  }
  if (ContentFieldHeldTwice()) {
    ReportError(edit_messages::ContentFieldTwice(record_type, "Insert"));
    return EditStatus::kRefused;
  }
  const int64_t m0 = s.type1_marks[0], m1 = s.type1_marks[1], m2 = s.type1_marks[2], m3 = s.type1_marks[3];
  // CNT must have been read: its value and its separator inside the Type-1 record.
  if (!(m0 < m1 && m1 <= m2 && m2 < m3 && m3 <= s.buffer_length)) {
    ReportError(edit_messages::RecordNotReadable(1));
    return EditStatus::kRefused;
  }
  // In front of the end the walk reached would be in front of (or inside) a listed record.
  if (s.read_every_listed_record && !s.listed_records_end_confirmed) {
    ReportError(edit_messages::ListedRecordsEndUnknown(record_type));
    return EditStatus::kRefused;
  }
  const std::string cnt = ContentFieldWithEntry(s.type1_cnt, record_type, idc);
  std::string cnt_text = cnt;
  // The byte that ended CNT stays: GS, or FS when CNT was Type-1's last field.
  cnt_text.push_back(static_cast<char>(s.transaction_buffer[static_cast<size_t>(m3 - 1)]));
  const int64_t len_digits = m1 - 1 - m0;  // as written, leading zeros too
  const int64_t new_len =
      LenOfChangedRecord(int64_t{s.type1_len} - len_digits + static_cast<int64_t>(cnt_text.size()) - (m3 - m2),
                         len_digits);
  if (new_len > kMaxRecordLength) {
    ReportError(edit_messages::RecordTooLong(1));
    return EditStatus::kTooLarge;
  }
  const std::string len_text = std::to_string(new_len);
  const int64_t at = EndOfListedRecords();
  std::vector<ByteSplice> splices = {
      {m0, m1 - 1, len_text},
      {m2, m3, cnt_text},
  };
  for (std::string_view piece : record_pieces) splices.push_back({at, at, piece});
  // Type-1 grows by the new LEN digits and CNT entry: the record lands that much further on.
  const int64_t start = at + static_cast<int64_t>(len_text.size()) - (m1 - 1 - m0) +
                        static_cast<int64_t>(cnt_text.size()) - (m3 - m2);
  const WrittenRecord written{record_type, start, start + static_cast<int64_t>(record_size)};
  const EditStatus status = RebuildTransaction(splices, record_type, written);
  if (status == EditStatus::kDone) s.highest_idc = idc;
  return status;
}

}  // namespace nist
