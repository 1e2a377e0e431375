// The field splice of the tagged records and the field insert and setters
// built on it.
#include "record_layer/traditional/tagged_editor.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/catalogues/fixed_layout_catalogues.h"
#include "record_layer/numbers.h"
#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/traditional/tagged_edit_shared.h"
#include "record_layer/traditional/traditional_reader.h"

namespace nist {

namespace tagged_edit {

std::string Tag(int record_type, int field) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%03d:", record_type, field);
  return text;
}

std::string IdcText(int32_t idc) {
  const std::string digits = std::to_string(idc);
  return Store().type1_record_1_01_IDC_double_digit == 1 && idc >= 0 && idc < 10 ? "0" + digits : digits;
}

const FieldCatalogue* EditCatalogue(int record_type) {
  return record_type == 9 ? Type9Catalogue() : TaggedFieldCatalogue(record_type);
}

int Digits(int64_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

std::string ValueRefusal(int record_type, int64_t field, std::string_view value) {
  // GS would end the field and FS the record early; RS and US are the
  // value's own subfield and item separators.
  if (value.find_first_of("\x1C\x1D") != std::string_view::npos) return SeparatorInValue(record_type, field);
  return {};
}

std::string RowRefusal(int record_type, int row, int32_t field_number_argument) {
  if (row < 2) return InvalidFieldNumber(record_type, field_number_argument);
  if (row == 2) return IdcNotEditable(record_type);
  return {};
}

int64_t LenCountingItself(int64_t rest) {
  const int64_t len = rest + Digits(rest);
  return Digits(len) == Digits(rest) ? len : rest + Digits(len);
}

}  // namespace tagged_edit

using namespace tagged_edit;

namespace {

bool IsEditedType(int record_type) {
  const auto info = RecordTypeOf(record_type);
  return info && info->layout == RecordLayout::kTagged;
}

// Puts the next transaction in place and reads it again; the record objects
// are refilled by the type flags as the last read left them.
void CommitNextTransaction(std::vector<uint8_t> next) {
  SetTransactionBytes(std::move(next));
  ParseTraditionalTransaction();
}

// Where a splice writes, worked out and checked before anything changes.
struct SplicePlan {
  int64_t len_value_start = 0;  // first digit of LEN
  int64_t len_end = 0;          // just past LEN's separator
  int64_t span_start = 0;       // the replaced bytes: [span_start, span_end)
  int64_t span_end = 0;
  std::string text;  // what takes their place, before the terminator
  uint8_t terminator = GS;
  int64_t new_len = 0;
};

// The end of the last field the reader met (just past its separator).
int64_t LastFieldEnd(const NistRecord& record) {
  return record.field_end.empty() ? 0 : *std::max_element(record.field_end.begin(), record.field_end.end());
}

// A record the splice can rebuild: LEN is where the record begins and counts
// exactly the bytes up to the FS that ends it, inside the buffer.
std::string FramingRefusal(int record_type, const NistRecord& record) {
  const TransactionStore& s = Store();
  const int64_t start = record.record_start;
  const int64_t end = start + int64_t{record.LEN};
  // Only LEN's tag may stand before LEN's value: a field read before it
  // has no position, and a splice could not write in front of LEN.
  const int64_t len_start = record.FieldStart(1);
  if (len_start < start || len_start > s.buffer_length) return LenMismatch(record_type, record.IDC, record.LEN);
  const uint8_t* bytes = s.Bytes();
  if (std::any_of(bytes + start, bytes + len_start, [](uint8_t b) { return b == GS || b == FS; }))
    return FieldBeforeLen(record_type, record.IDC);
  const bool inside = record.LEN > 0 && end <= s.buffer_length && record.record_end == end;
  if (!inside || bytes[end - 1] != FS) return LenMismatch(record_type, record.IDC, record.LEN);
  const int64_t fields_end = LastFieldEnd(record);
  if (record.image_data) {
    // The reader steps over the data by LEN; the data must begin past the fields.
    const int64_t data_start = record.image_data - bytes;
    if (data_start < fields_end || data_start > end) return LenMismatch(record_type, record.IDC, record.LEN);
  } else if (fields_end != end) {
    return LenMismatch(record_type, record.IDC, record.LEN);
  }
  return {};
}

// Works out the splice of `value` into `row` of the record, or the refusal.
std::string PlanSplice(int record_type, const NistRecord& record, int row, std::string_view value,
                       int32_t field_number_argument, SplicePlan& plan) {
  if (std::string refusal = RowRefusal(record_type, row, field_number_argument); !refusal.empty()) return refusal;
  if (std::string refusal = ValueRefusal(record_type, row, value); !refusal.empty()) return refusal;
  if (std::string refusal = FramingRefusal(record_type, record); !refusal.empty()) return refusal;

  plan.len_value_start = record.FieldStart(1);
  plan.len_end = record.FieldEnd(1);
  const int64_t len_digits = plan.len_end - 1 - plan.len_value_start;
  const int64_t start = record.FieldStart(row);
  const int64_t end = record.FieldEnd(row);
  if (start != end) {
    // Present: the value and its separator; the tag stays.
    plan.span_start = start;
    plan.text = std::string(value);
  } else {
    // Absent: it follows the nearest present field below it, in the place
    // of that field's separator.
    plan.span_start = end - 1;
    plan.text = static_cast<char>(GS) + Tag(record_type, row) + std::string(value);
  }
  plan.span_end = end;
  if (plan.span_start < plan.len_end - 1) return FieldBeforeLen(record_type, record.IDC);
  // FS only where the record ended before and no data follows the field.
  plan.terminator = plan.span_end == record.record_end && !record.image_data ? FS : GS;

  const int64_t rest = int64_t{record.LEN} - len_digits - (plan.span_end - plan.span_start) +
                       static_cast<int64_t>(plan.text.size()) + 1;
  plan.new_len = LenCountingItself(rest);
  if (plan.new_len > std::numeric_limits<int32_t>::max()) return RecordTooLong(record_type);
  return {};
}

// The transaction with the plan carried out: the bytes before LEN's value,
// the new LEN, the record up to the span, the text and its terminator, and
// everything after the span. The buffer grows with what is appended.
std::vector<uint8_t> SplicedTransaction(const SplicePlan& plan) {
  const TransactionStore& s = Store();
  const uint8_t* bytes = s.Bytes();
  const std::string len_text = std::to_string(plan.new_len);
  std::vector<uint8_t> next;
  next.reserve(static_cast<size_t>(s.buffer_length) + plan.text.size() + len_text.size() + 2);
  next.insert(next.end(), bytes, bytes + plan.len_value_start);
  next.insert(next.end(), len_text.begin(), len_text.end());
  next.insert(next.end(), bytes + plan.len_end - 1, bytes + plan.span_start);
  next.insert(next.end(), plan.text.begin(), plan.text.end());
  next.push_back(plan.terminator);
  next.insert(next.end(), bytes + plan.span_end, bytes + s.buffer_length);
  return next;
}

// The record of the type under the IDC, or nullptr after the message.
const NistRecord* RecordOrReport(int record_type, int32_t idc) {
  const RecordList& list = Store().List(record_type);
  const int index = FindRecordByIdc(list, idc);
  if (index < 0) {
    ReportError(NotFoundIdc(record_type, idc));
    return nullptr;
  }
  return list[static_cast<size_t>(index)].get();
}

std::string_view TextOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Whether the type's tables name rows 9 and 10 "THPS" and "TVPS", so that
// "HPS" and "VPS" are further names for them.
bool HasPixelScaleAliases(int record_type) {
  const FieldCatalogue* catalogue = EditCatalogue(record_type);
  return catalogue && catalogue->Code(9) == "THPS" && catalogue->Code(10) == "TVPS";
}

}  // namespace

int FindRecordByIdc(const RecordList& list, int32_t idc) {
  RecordSearchState& state = SearchState();
  state.record_found = false;
  state.search_idc = idc;
  state.search_idc_text = std::to_string(idc);
  for (size_t p = 0; p < list.size(); ++p) {
    state.candidate_idc_text = list[p]->IDC;
    if (IntegerOr(list[p]->IDC, 1) == idc) {
      state.record_found = true;
      return static_cast<int>(p);
    }
  }
  return -1;
}

int FindFieldRow(const FieldTable& table, std::string_view mnemonic) {
  const int row = table.FindCode(mnemonic);
  return row >= 0 && row < std::min(table.RowCount(), kTaggedRowCount) ? row : -1;
}

int SpliceTaggedRecordField(int record_type, const NistRecord& record, int row, std::string_view value,
                            int32_t field_number_argument) {
  SplicePlan plan;
  if (std::string refusal = PlanSplice(record_type, record, row, value, field_number_argument, plan);
      !refusal.empty()) {
    ReportError(refusal);
    return 0;
  }
  CommitNextTransaction(SplicedTransaction(plan));
  return 1;
}

int SpliceTaggedRecordField(int record_type, int32_t idc, int32_t field_number, std::string_view mnemonic,
                            std::string_view value) {
  if (!IsEditedType(record_type)) return 0;
  const NistRecord* record = RecordOrReport(record_type, idc);
  if (!record) return 0;
  int row = field_number;
  if (field_number == -1) {
    row = FindFieldRow(record->field_table, mnemonic);
    if (row < 0) {
      ReportError(NotFoundName(record_type, mnemonic));
      return 0;
    }
  }
  if (row < 0 || row >= record->field_table.RowCount()) {
    ReportError(InvalidFieldNumber(record_type, field_number));
    return 0;
  }
  return SpliceTaggedRecordField(record_type, *record, row, value, field_number) ? idc : 0;
}

int InsertTaggedRecordField(int record_type, int32_t idc, int32_t field_number, std::string_view mnemonic,
                            std::string_view value) {
  if (!IsEditedType(record_type) || !RequireTransaction()) return 0;
  // TODO(new record): the content field's "listed?" query and one commit.
  return SpliceTaggedRecordField(record_type, idc, field_number, mnemonic, value);
}

int SetTaggedRecordField(int record_type, int32_t idc, int32_t field_number, std::string_view mnemonic,
                         std::string_view value) {
  if (!IsEditedType(record_type) || !RequireTransaction()) return 0;
  if (idc == -1) return InsertTaggedRecordField(record_type, idc, field_number, mnemonic, value);
  const NistRecord* record = RecordOrReport(record_type, idc);
  if (!record) return 0;
  int row = field_number;
  if (field_number == -1) {
    row = FindFieldRow(record->field_table, mnemonic);
    if (row < 0 && HasPixelScaleAliases(record_type)) {
      if (mnemonic == "HPS") row = 9;
      else if (mnemonic == "VPS") row = 10;
    }
    if (row < 0) {
      ReportError(NotFoundName(record_type, mnemonic));
      return 0;
    }
  }
  if (row < 0 || row >= record->field_table.RowCount()) {
    ReportError(InvalidFieldNumber(record_type, field_number));
    return 0;
  }
  // Records without data take the insert's road, which knows no aliases.
  if (!record->image_data) return InsertTaggedRecordField(record_type, idc, field_number, mnemonic, value);
  return SpliceTaggedRecordField(record_type, *record, row, value, field_number);
}

// clang-format off
int InsertType9RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(9, i, f, TextOf(m), TextOf(v)); }
int InsertType10RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(10, i, f, TextOf(m), TextOf(v)); }
int InsertType11RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(11, i, f, TextOf(m), TextOf(v)); }
int InsertType12RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(12, i, f, TextOf(m), TextOf(v)); }
int InsertType13RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(13, i, f, TextOf(m), TextOf(v)); }
int InsertType14RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(14, i, f, TextOf(m), TextOf(v)); }
int InsertType15RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(15, i, f, TextOf(m), TextOf(v)); }
int InsertType16RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(16, i, f, TextOf(m), TextOf(v)); }
int InsertType17RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(17, i, f, TextOf(m), TextOf(v)); }
int InsertType18RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(18, i, f, TextOf(m), TextOf(v)); }
int InsertType19RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(19, i, f, TextOf(m), TextOf(v)); }
int InsertType20RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(20, i, f, TextOf(m), TextOf(v)); }
int InsertType21RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(21, i, f, TextOf(m), TextOf(v)); }
int InsertType22RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(22, i, f, TextOf(m), TextOf(v)); }
int InsertType98RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(98, i, f, TextOf(m), TextOf(v)); }
int InsertType99RecordField(int32_t i, int32_t f, const char* m, const char* v) { return InsertTaggedRecordField(99, i, f, TextOf(m), TextOf(v)); }

int SetType10RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(10, i, f, TextOf(m), TextOf(v)); }
int SetType11RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(11, i, f, TextOf(m), TextOf(v)); }
int SetType12RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(12, i, f, TextOf(m), TextOf(v)); }
int SetType13RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(13, i, f, TextOf(m), TextOf(v)); }
int SetType14RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(14, i, f, TextOf(m), TextOf(v)); }
int SetType15RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(15, i, f, TextOf(m), TextOf(v)); }
int SetType16RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(16, i, f, TextOf(m), TextOf(v)); }
int SetType17RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(17, i, f, TextOf(m), TextOf(v)); }
int SetType18RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(18, i, f, TextOf(m), TextOf(v)); }
int SetType19RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(19, i, f, TextOf(m), TextOf(v)); }
int SetType20RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(20, i, f, TextOf(m), TextOf(v)); }
int SetType21RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(21, i, f, TextOf(m), TextOf(v)); }
int SetType22RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(22, i, f, TextOf(m), TextOf(v)); }
int SetType98RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(98, i, f, TextOf(m), TextOf(v)); }
int SetType99RecordField(int32_t i, int32_t f, const char* m, const char* v) { return SetTaggedRecordField(99, i, f, TextOf(m), TextOf(v)); }
// clang-format on

}  // namespace nist
