// Record deletion in the traditional encoding: the record's bytes cut out,
// CNT and Type-1's LEN rewritten, in one rebuild of the transaction.
#include "record_layer/record_deletion.h"

#include <algorithm>
#include <new>

#include "record_layer/deletion_messages.h"
#include "record_layer/numbers.h"
#include "record_layer/query_messages.h"
#include "record_layer/record.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/traditional/content_field.h"
#include "record_layer/traditional/edit_messages.h"
#include "record_layer/traditional/edit_protocol.h"

namespace nist {

ContentRemoval ContentFieldWithout(std::string_view cnt, int record_type, int idc) {
  const std::vector<ContentEntry> entries = ReadContentEntries(cnt);
  ContentRemoval removal;
  for (const ContentEntry& entry : entries) {
    if (entry.type_text.empty() || entry.idc_text.empty()) {
      removal.outcome = ContentRemoval::Outcome::kUnreadable;
      return removal;
    }
  }
  std::string& out = removal.value;
  bool removed = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const ContentEntry& entry = entries[i];
    if (i == 0) {
      out += entry.type_text;
      out.push_back(static_cast<char>(US));
      out += std::to_string(std::max<int64_t>(0, entry.idc - 1));
      continue;
    }
    // Only the first match goes: a pair listed twice names two records, and
    // only one record's bytes are removed. Entries of unknown types stay, as
    // their records' bytes do.
    if (!removed && entry.record_type == record_type && entry.idc == idc) {
      removed = true;
      continue;
    }
    out.push_back(static_cast<char>(RS));
    out += entry.type_text;
    out.push_back(static_cast<char>(US));
    out += entry.idc_text;
  }
  removal.outcome = removed ? ContentRemoval::Outcome::kRemoved : ContentRemoval::Outcome::kNotListed;
  if (!removed) out.clear();
  return removal;
}

namespace {

int DeleteTraditionalRecord(int record_type, int idc) {
  TransactionStore& s = Store();
  if (!BeginTraditionalEdit()) return kNothingDeleted;
  if (!s.Present(record_type)) {
    ReportError(TypeMissingMessage(record_type));
    return kNothingDeleted;
  }
  if (record_type == 1) return kNothingDeleted;  // the transaction's own header stays
  if (ContentFieldHeldTwice()) {
    ReportError(edit_messages::ContentFieldTwice(record_type, "Delete"));
    return kNothingDeleted;
  }

  const ContentRemoval cnt = ContentFieldWithout(s.type1_cnt, record_type, idc);
  if (cnt.outcome == ContentRemoval::Outcome::kUnreadable) {
    ReportError(deletion_messages::ContentEntryUnreadable(record_type));
    return kNothingDeleted;
  }
  if (cnt.outcome == ContentRemoval::Outcome::kNotListed) return kNothingDeleted;

  // The first record of the type with the IDC, as CNT lists them in file
  // order. Its positions are copied: the re-read frees the object.
  int64_t record_start = -1, record_end = -1;
  for (const auto& record : s.List(record_type)) {
    if (IntegerOr(record->IDC, 1) != idc) continue;
    record_start = record->record_start;
    record_end = record->record_end;
    break;
  }
  if (record_start < 0) {
    ReportError(IdcMissingMessage(record_type, idc));
    return kRecordNotFound;
  }

  const int64_t m0 = s.type1_marks[0], m1 = s.type1_marks[1], m2 = s.type1_marks[2], m3 = s.type1_marks[3];
  // LEN and CNT must have been read, and the record must lie behind them
  // inside the buffer (a record cut short in the file does not).
  if (!(m0 < m1 && m1 <= m2 && m2 < m3 && m3 <= record_start && record_start <= record_end &&
        record_end <= s.buffer_length)) {
    ReportError(edit_messages::RecordNotReadable(record_type));
    return kNothingDeleted;
  }
  // The byte that ended CNT stays (GS, or FS when CNT is Type-1's last field).
  const int64_t cnt_end = m3 - 1;
  // LEN counts its own digits: the bytes besides them, and their width as written.
  const int64_t len_digits = m1 - 1 - m0;
  const int64_t b = int64_t{s.type1_len} - len_digits + static_cast<int64_t>(cnt.value.size()) - (cnt_end - m2);
  const std::string len_text = std::to_string(LenOfChangedRecord(b, len_digits));
  const ByteSplice splices[] = {
      {m0, m1 - 1, len_text},
      {m2, cnt_end, cnt.value},
      {record_start, record_end, {}},
  };
  if (RebuildTransaction(splices, record_type) != EditStatus::kDone) return kNothingDeleted;
  s.last_inserted_idc = 0;
  return kRecordDeleted;
}

}  // namespace

int DeleteRecord(int record_type, int idc) {
  if (Store().current_encoding == Encoding::kXml) return XmlDeleteRecord(record_type, idc);
  // What is read before the rebuild allocates; the rebuild answers its own failures.
  try {
    return DeleteTraditionalRecord(record_type, idc);
  } catch (const std::bad_alloc&) {
    try {
      ReportError(std::string(edit_messages::kAllocationFailed));
    } catch (const std::bad_alloc&) {
      ReportNoMemory();
    }
    return kNothingDeleted;
  }
}

}  // namespace nist
