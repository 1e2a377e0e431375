// The field splice of the tagged records and the field insert and setters
// built on it.
#include "record_layer/traditional/tagged_editor.h"

#include <algorithm>
#include <string>

#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/catalogues/fixed_layout_catalogues.h"
#include "record_layer/numbers.h"
#include "record_layer/record_query.h"
#include "record_layer/record_slots.h"
#include "record_layer/store.h"
#include "record_layer/traditional/content_field.h"
#include "record_layer/traditional/edit_messages.h"
#include "record_layer/traditional/edit_protocol.h"
#include "record_layer/traditional/tagged_edit_shared.h"

namespace nist {

namespace tagged_edit {

// Type-9 has a catalogue function of its own; other types are looked up among the tagged
// catalogues.
const FieldCatalogue* EditCatalogue(int record_type) {
  return record_type == 9 ? Type9Catalogue() : TaggedFieldCatalogue(record_type);
}

// The row decides and the argument only fills the message: when a mnemonic led to row 1, the text
// shows the -1 the caller passed. InsertNewRecord does not come through here and tests its row
// itself.
std::string RowRefusal(int record_type, int row, int32_t field_number_argument) {
  if (row < 2) return InvalidFieldNumber(record_type, field_number_argument);
  if (row == 2) return IdcNotEditable(record_type);
  return {};
}

// The end of the last field the reader met (just past its separator).
int64_t LastFieldEnd(const NistRecord& record) {
  // Taking the maximum makes the order of the positions irrelevant. A record with no positions
  // gives 0, which FramingRefusal cannot match to the end of a record without data, since that end
  // is above 0.
  int64_t last = 0;
  for (const NistRecord::FieldPosition& p : record.positions) last = std::max(last, p.end);
  return last;
}

// Every splice relies on this: the new LEN is worked out from the old one, so an old LEN that is
// off would carry its error into the rewritten record. A record at 200 with LEN 150 has to end at
// 350, with FS at byte 349.
std::string FramingRefusal(int record_type, const NistRecord& record) {
  const TransactionStore& s = Store();
  const uint8_t* bytes = s.Bytes();
  const int64_t start = record.record_start;
  const int64_t end = start + int64_t{record.LEN};
  const int64_t len_start = record.FieldStart(1);
  // These bounds come before any look at the bytes: the FS test reads end - 1 and the scan for
  // separators runs from start to len_start, and both stay inside the buffer only when this holds.
  const bool inside = record.LEN > 0 && start >= 0 && len_start > start && len_start < end &&
                      end <= s.buffer_length && record.record_end == end;
  if (!inside || bytes[end - 1] != FS) return LenMismatch(record_type, record.IDC, record.LEN);
  // A field read before LEN has no position, and nothing can be written in front of LEN.
  if (std::any_of(bytes + start, bytes + len_start, [](uint8_t b) { return b == GS || b == FS; }))
    return FieldBeforeLen(record_type, record.IDC);
  const int64_t fields_end = LastFieldEnd(record);
  if (record.image_data) {
    // The reader steps over the data by LEN: it must begin past the fields.
    const int64_t data_start = record.image_data - bytes;
    // With fields ending at 320 and the record at 900, data may begin anywhere from 320 to 899. An
    // earlier start would mean that a field's span reaches into the data, and a splice of that
    // field would cut image bytes.
    if (data_start < fields_end || data_start >= end) return LenMismatch(record_type, record.IDC, record.LEN);
  } else if (fields_end != end) {
    // Without data the last field's separator has to be the record's last byte. If LEN counts 150
    // bytes and the fields stop after 140, the ten bytes between belong to no field.
    return LenMismatch(record_type, record.IDC, record.LEN);
  }
  return {};
}

}  // namespace tagged_edit

using namespace tagged_edit;

namespace {

// The public entries ask this first and answer kNotFound without a message, before the store is
// touched. An unknown type has no info and is turned away too.
bool IsEditedType(int record_type) {
  const auto info = RecordTypeOf(record_type);
  return info && info->layout == RecordLayout::kTagged;
}

// Leaves the message and builds the failed result in one step, so a caller can return it directly.
EditResult Refuse(const std::string& message, EditStatus status = EditStatus::kRefused) {
  ReportError(message);
  return EditResult::Failed(status);
}

// The value counts only on kDone; any other status is passed on as it is, with no message added
// here.
EditResult FromStatus(EditStatus status, int value) {
  return status == EditStatus::kDone ? EditResult::Done(value) : EditResult::Failed(status);
}

// Where a splice writes, worked out and checked before anything changes.
struct SplicePlan {
  int64_t len_value_start = 0;  // first digit of LEN
  int64_t len_end = 0;          // just past LEN's separator
  // To replace the value "AB" that starts at 40, the span is [40, 43): two bytes of value and the
  // separator. Taking the separator along lets the plan choose again between GS and FS.
  int64_t span_start = 0;       // the replaced bytes: [span_start, span_end)
  int64_t span_end = 0;
  std::string text;  // what takes their place, terminator included
  int64_t new_len = 0;
};

// Works out the splice of `value` into `row` of the record, or the refusal.
std::string PlanSplice(int record_type, const NistRecord& record, int row, std::string_view value,
                       int32_t field_number_argument, SplicePlan& plan) {
  // The first refusal decides the message: the row is judged before the value, and the value
  // before the record's framing. Nothing is written in this function, so each refusal leaves the
  // transaction as it was.
  if (std::string refusal = RowRefusal(record_type, row, field_number_argument); !refusal.empty()) return refusal;
  // A GS inside the value would end the field early and an FS would end the record. The RS and US
  // that divide a field's content are let through.
  if (value.find_first_of(std::string_view("\x1C\x1D", 2)) != std::string_view::npos)
    return edit_messages::SeparatorInValue(record_type, row);
  if (std::string refusal = FramingRefusal(record_type, record); !refusal.empty()) return refusal;

  // For a field the record lacks, the place returned is that of the nearest present field below
  // it, so field.end is usable in both branches.
  const FieldPlace len = RecordFieldPlace(record, 1);
  const FieldPlace field = RecordFieldPlace(record, row);
  plan.len_value_start = len.start;
  plan.len_end = len.end;
  if (field.present()) {
    // The value and its separator; the tag stays.
    plan.span_start = field.start;
  } else {
    // Behind the nearest present field below it, in the place of that
    // field's separator.
    plan.span_start = field.end - 1;
    // The old separator gives way to GS, tag, value and a new terminator. With a separator at 59,
    // a tag of seven bytes and the value "AB", the span [59, 60) is replaced by 1 + 7 + 2 + 1 = 11
    // bytes, and the record grows by 10.
    plan.text = static_cast<char>(GS) + FieldTag(record_type, row);
  }
  plan.span_end = field.end;
  plan.text.append(value);
  // A field inserted right behind LEN starts at len_end - 1, on LEN's separator, which is where
  // the splice of LEN's digits stops: the two touch without overlapping. Anything lower would
  // overlap LEN or lie in front of it.
  if (plan.span_start < plan.len_end - 1) return FieldBeforeLen(record_type, record.IDC);
  // FS only where the record ended before and no data follows the field.
  plan.text.push_back(static_cast<char>(plan.span_end == record.record_end && !record.image_data ? FS : GS));

  // LEN's digits as written (leading zeros too) go; the new ones count themselves.
  const int64_t len_digits = len.end - 1 - len.start;
  // Everything in the changed record except LEN's digits. LEN 98 with a three-byte span replaced
  // by six gives 98 - 2 - 3 + 6 = 99; two digits would make 101, which needs three, so the new LEN
  // is 102.
  const int64_t rest =
      int64_t{record.LEN} - len_digits - (plan.span_end - plan.span_start) + static_cast<int64_t>(plan.text.size());
  plan.new_len = LenOfChangedRecord(rest, len_digits);
  if (plan.new_len > kMaxRecordLength) return edit_messages::RecordTooLong(record_type);
  return {};
}

// A Type-9 FMT "U" shows its vendor's label ("U (IAFIS)"): that text
// written back as shown is the "U" the record holds, not a new value.
std::string_view ValueAsHeld(int record_type, const NistRecord& record, int row, std::string_view value) {
  // The slot holds the text as read while the table holds the text as shown, so both are compared.
  // Only an exact match with the shown label is turned back; another value, a different label
  // included, goes on as a new one.
  if (record_type == 9 && row == 4 && record.Slot(slot::t9::kFMT) == "U" && value != "U" &&
      value == record.field_table.Value(4))
    return "U";
  return value;
}

// The record of the type under the IDC, or nullptr after the message.
const NistRecord* RecordOrReport(int record_type, int32_t idc) {
  // The pointer belongs to the store's list and is good only until a rebuild, whose re-read frees
  // the record objects. Callers take what they need from it before that.
  const RecordList& list = Store().List(record_type);
  const int index = FindRecordByIdc(list, idc);
  if (index < 0) {
    ReportError(NotFoundIdc(record_type, idc));
    return nullptr;
  }
  return list[static_cast<size_t>(index)].get();
}

// The row a field number or (for -1) a mnemonic names in the record's
// table, with the image types' further names for rows 9 and 10; -1 after
// the message when the mnemonic names none, or when the row is outside it.
int RowOrReport(int record_type, const FieldTable& table, int32_t field_number, std::string_view mnemonic,
                bool with_aliases) {
  // Any number but -1 is taken as the row and the mnemonic is then ignored.
  int row = field_number;
  if (field_number == -1) {
    row = FindFieldRow(table, mnemonic);
    // The further names are tried only after the table has found no match, so a code in the table
    // wins over them.
    if (row < 0 && with_aliases) {
      // Only where the tables name rows 9 and 10 "THPS" and "TVPS".
      const FieldCatalogue* catalogue = EditCatalogue(record_type);
      // The image types that name these rows otherwise get no alias, so "HPS" cannot land on an
      // unrelated field there.
      if (catalogue && catalogue->Code(9) == "THPS" && catalogue->Code(10) == "TVPS") {
        if (mnemonic == "HPS") row = 9;
        if (mnemonic == "VPS") row = 10;
      }
    }
    if (row < 0) {
      ReportError(NotFoundName(record_type, mnemonic));
      return -1;
    }
  }
  // Catches numbers such as -2 or one past the table, and an alias row the table is too short for.
  // Rows 0 to 2 pass here and are refused later by RowRefusal.
  if (row < 0 || row >= std::min(table.RowCount(), kTaggedRowCount)) {
    ReportError(InvalidFieldNumber(record_type, field_number));
    return -1;
  }
  return row;
}

// A new record holding LEN, its IDC and one field, checked whole first and
// then committed with its CNT entry in one step.
EditResult InsertNewRecord(int record_type, int32_t idc, int32_t field_number, std::string_view mnemonic,
                           std::string_view value) {
  // Used below without a null check: the callers have already let through only types that pass
  // IsEditedType.
  const FieldCatalogue* catalogue = EditCatalogue(record_type);
  int row = field_number;
  if (field_number == -1) {
    // There is no record yet, hence no field table, so the mnemonic is looked up in the catalogue
    // and the row limit is tested here.
    row = catalogue->FindCode(mnemonic);
    if (row < 0 || row >= kTaggedRowCount) return Refuse(NotFoundName(record_type, mnemonic), EditStatus::kNotFound);
  }
  // LEN and IDC are the new record's own; field 999 is the image writers'.
  if (row < 3 || row >= kTaggedRowCount) return Refuse(InvalidFieldNumber(record_type, field_number));
  // The value is checked before an IDC is asked for, so a refused value ends here with no record
  // begun.
  if (!CheckFieldValue(record_type, row, value)) return EditResult::Failed(EditStatus::kRefused);
  const EditResult new_idc = NextRecordIdc(record_type, idc);
  if (!new_idc.ok()) return new_idc;
  const TaggedField field{row, value};
  const std::string record = BuildTaggedRecord(record_type, new_idc.value, std::span<const TaggedField>(&field, 1));
  // The answer is the IDC the record was given. The caller needs it after passing -1, for instance
  // to write further fields into the same record.
  return FromStatus(CommitNewRecord(record_type, new_idc.value, record), new_idc.value);
}

}  // namespace

// Gives the index of the first record with the IDC, so later ones under the same number are not
// reached. It also records the search in the shared SearchState, which each call overwrites.
int FindRecordByIdc(const RecordList& list, int32_t idc) {
  RecordSearchState& state = SearchState();
  state.record_found = false;
  state.search_idc = idc;
  state.search_idc_text = std::to_string(idc);
  for (size_t p = 0; p < list.size(); ++p) {
    state.candidate_idc_text = list[p]->IDC;
    // The comparison is by number, so "01" matches 1. An IDC text that is no number counts as 1:
    // searching 1 in a list of "0", "x", "1" gives index 1.
    if (IntegerOr(list[p]->IDC, 1) == idc) {
      state.record_found = true;
      return static_cast<int>(p);
    }
  }
  // After a miss the state keeps the IDC of the last record tried, with record_found false; an
  // empty list leaves the candidate text of an earlier search.
  return -1;
}

// A code found past the table's rows or past kTaggedRowCount counts as not found, so a result of 0
// or more can be used as a row without another test.
int FindFieldRow(const FieldTable& table, std::string_view mnemonic) {
  const int row = table.FindCode(mnemonic);
  return row >= 0 && row < std::min(table.RowCount(), kTaggedRowCount) ? row : -1;
}

// The step the field edits of existing records end in: plan, then one rebuild that changes LEN and
// the field together, so no state exists in which LEN disagrees with the bytes. Answers 1 on
// success.
EditResult SpliceTaggedRecordField(int record_type, const NistRecord& record, int row, std::string_view value,
                                   int32_t field_number_argument) {
  SplicePlan plan;
  if (std::string refusal = PlanSplice(record_type, record, row, ValueAsHeld(record_type, record, row, value),
                                       field_number_argument, plan);
      !refusal.empty()) {
    return Refuse(refusal);
  }
  // LEN's separator is left out of its splice, since the field's splice may begin on exactly that
  // byte. The splices are listed in file order.
  const std::string len_text = std::to_string(plan.new_len);
  const ByteSplice splices[] = {
      {plan.len_value_start, plan.len_end - 1, len_text},
      {plan.span_start, plan.span_end, plan.text},
  };
  // Both splices lie behind the record's first byte, so its start does not move and its end
  // follows from the new LEN: a start of 200 and a LEN of 102 give 302.
  const WrittenRecord written{record_type, record.record_start, record.record_start + plan.new_len, row};
  return FromStatus(RebuildTransaction(splices, 0, written), 1);
}

// Finds record and row, then hands over to the overload above. It does not begin the edit itself;
// InsertTaggedRecordField has done that before it calls here.
EditResult SpliceTaggedRecordField(int record_type, int32_t idc, int32_t field_number, std::string_view mnemonic,
                                   std::string_view value) {
  if (!IsEditedType(record_type)) return EditResult::Failed(EditStatus::kNotFound);
  const NistRecord* record = RecordOrReport(record_type, idc);
  if (!record) return EditResult::Failed(EditStatus::kNotFound);
  const int row = RowOrReport(record_type, record->field_table, field_number, mnemonic, false);
  if (row < 0) return EditResult::Failed(EditStatus::kRefused);
  const EditResult result = SpliceTaggedRecordField(record_type, *record, row, value, field_number);
  // The inner splice answers 1; callers that came by IDC get the IDC back, the same kind of answer
  // a new record gives.
  return result.ok() ? EditResult::Done(idc) : result;
}

// Despite the name this also overwrites: an IDC that names an existing record has its field
// replaced or added there, and only otherwise is a new record made.
EditResult InsertTaggedRecordField(int record_type, int32_t idc, int32_t field_number, std::string_view mnemonic,
                                   std::string_view value) {
  if (!IsEditedType(record_type)) return EditResult::Failed(EditStatus::kNotFound);
  // Comes before the first look at the records, so that a transaction that cannot be edited is
  // answered with kNotLoaded.
  if (!BeginTraditionalEdit()) return EditResult::Failed(EditStatus::kNotLoaded);
  if (NamesExistingRecord(record_type, idc))
    return SpliceTaggedRecordField(record_type, idc, field_number, mnemonic, value);
  return InsertNewRecord(record_type, idc, field_number, mnemonic, value);
}

// Differs from the insert in that an IDC naming no record is refused with a message; only -1 makes
// a new record.
EditResult SetTaggedRecordField(int record_type, int32_t idc, int32_t field_number, std::string_view mnemonic,
                                std::string_view value) {
  if (!IsEditedType(record_type)) return EditResult::Failed(EditStatus::kNotFound);
  if (!BeginTraditionalEdit()) return EditResult::Failed(EditStatus::kNotLoaded);
  if (idc == -1) return InsertTaggedRecordField(record_type, idc, field_number, mnemonic, value);
  const NistRecord* record = RecordOrReport(record_type, idc);
  if (!record) return EditResult::Failed(EditStatus::kNotFound);
  // For a record without data this row serves only as a check: the names are passed on as given
  // and looked up again on the insert's road.
  const int row = RowOrReport(record_type, record->field_table, field_number, mnemonic, true);
  if (row < 0) return EditResult::Failed(EditStatus::kRefused);
  // Records without data take the insert's road, which knows no aliases.
  if (!record->image_data) return InsertTaggedRecordField(record_type, idc, field_number, mnemonic, value);
  // Takes the row already found, so an alias works here. This road answers 1, while the insert's
  // road answers the record's IDC.
  return SpliceTaggedRecordField(record_type, *record, row, value, field_number);
}

// clang-format off
int InsertType9RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(9, i, f, TextOf(m), TextOf(v))); }
// Each of these fixes the record type and passes IDC, field number, mnemonic and value on in that
// order. A field number of -1 lets the mnemonic choose the field.
int InsertType10RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(10, i, f, TextOf(m), TextOf(v))); }
int InsertType11RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(11, i, f, TextOf(m), TextOf(v))); }
int InsertType12RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(12, i, f, TextOf(m), TextOf(v))); }
int InsertType13RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(13, i, f, TextOf(m), TextOf(v))); }
int InsertType14RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(14, i, f, TextOf(m), TextOf(v))); }
int InsertType15RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(15, i, f, TextOf(m), TextOf(v))); }
int InsertType16RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(16, i, f, TextOf(m), TextOf(v))); }
int InsertType17RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(17, i, f, TextOf(m), TextOf(v))); }
int InsertType18RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(18, i, f, TextOf(m), TextOf(v))); }
int InsertType19RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(19, i, f, TextOf(m), TextOf(v))); }
int InsertType20RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(20, i, f, TextOf(m), TextOf(v))); }
int InsertType21RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(21, i, f, TextOf(m), TextOf(v))); }
int InsertType22RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(22, i, f, TextOf(m), TextOf(v))); }
int InsertType98RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(98, i, f, TextOf(m), TextOf(v))); }
int InsertType99RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(InsertTaggedRecordField(99, i, f, TextOf(m), TextOf(v))); }

// Same arguments as the inserts above, but a missing record is refused unless the IDC is -1, and
// the further names for rows 9 and 10 are known for records that hold data.
int SetType10RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(10, i, f, TextOf(m), TextOf(v))); }
int SetType11RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(11, i, f, TextOf(m), TextOf(v))); }
int SetType12RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(12, i, f, TextOf(m), TextOf(v))); }
int SetType13RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(13, i, f, TextOf(m), TextOf(v))); }
int SetType14RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(14, i, f, TextOf(m), TextOf(v))); }
int SetType15RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(15, i, f, TextOf(m), TextOf(v))); }
int SetType16RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(16, i, f, TextOf(m), TextOf(v))); }
int SetType17RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(17, i, f, TextOf(m), TextOf(v))); }
int SetType18RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(18, i, f, TextOf(m), TextOf(v))); }
int SetType19RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(19, i, f, TextOf(m), TextOf(v))); }
int SetType20RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(20, i, f, TextOf(m), TextOf(v))); }
int SetType21RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(21, i, f, TextOf(m), TextOf(v))); }
int SetType22RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(22, i, f, TextOf(m), TextOf(v))); }
int SetType98RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(98, i, f, TextOf(m), TextOf(v))); }
int SetType99RecordField(int32_t i, int32_t f, const char* m, const char* v) { return IntResult(SetTaggedRecordField(99, i, f, TextOf(m), TextOf(v))); }
// clang-format on

}  // namespace nist
