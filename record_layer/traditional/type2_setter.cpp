// The Type-2 field setter: a field of a listed Type-2 record replaced or
// inserted, or a new Type-2 record made from one field.
#include "record_layer/query_messages.h"
#include "record_layer/record_query.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/traditional/content_field.h"
#include "record_layer/traditional/edit_messages.h"
#include "record_layer/traditional/edit_protocol.h"
#include "record_layer/traditional/field_setters.h"

namespace nist {

namespace {

// Finds the record by IDC and the field by number, or by mnemonic when field_number is -1, then
// splices the value into the record's bytes. Each refusal returns before the splice, so a rejected
// value never reaches the buffer.
EditResult SetExistingType2Field(int idc, int field_number, std::string_view mnemonic, std::string_view value) {
  const NistRecord* record = FindRecordByIdc(2, idc);
  if (!record) {
    ReportError(IdcMissingMessage(2, idc));
    return EditResult::Failed(EditStatus::kNotFound);
  }
  int field = field_number;
  if (field_number == -1) {
    // The name is looked up in the record's own table, which keeps the names of the profile it was
    // read with; AddType2Record has no record yet and asks the store's template instead.
    field = record->field_table.FindCode(mnemonic);
    if (field < 0) {
      ReportError(edit_messages::Type2NameNotFound(mnemonic));
      return EditResult::Failed(EditStatus::kNotFound);
    }
  }
  // This also stops a mnemonic that resolves to row 0, not only a number out of range.
  if (field < 1 || field >= record->field_table.RowCount()) {
    ReportError(edit_messages::Type2FieldInvalid(field_number));
    return EditResult::Failed(EditStatus::kRefused);
  }
  // LEN is computed by every edit: a written-back LEN changes nothing.
  if (field == 1) return EditResult::Done(idc);
  if (field == 2) {
    // CNT lists the record under its IDC; only the current value is accepted.
    if (value == record->IDC) return EditResult::Done(idc);
    ReportError(edit_messages::Type2IdcChange(record->IDC, value));
    return EditResult::Failed(EditStatus::kRefused);
  }
  if (!CheckFieldValue(2, field, value)) return EditResult::Failed(EditStatus::kRefused);
  const EditStatus status =
      SpliceTaggedField(RecordPlace(*record), field, RecordFieldPlace(*record, field), FieldTag(2, field), value);
  if (status != EditStatus::kDone) return EditResult::Failed(status);
  return EditResult::Done(idc);
}

EditResult AddType2Record(int field_number, std::string_view mnemonic, std::string_view value) {
  const FieldCatalogue& names = Store().type2_template_grid;
  int field = field_number;
  if (field_number == -1) {
    field = names.FindCode(mnemonic);
    if (field < 0) {
      ReportError(edit_messages::Type2NameNotFound(mnemonic));
      return EditResult::Failed(EditStatus::kNotFound);
    }
  }
  // Fields 1 and 2 are written by the record itself.
  if (field <= 2 || field >= names.RowCount()) {
    ReportError(edit_messages::Type2FieldInvalid(field_number));
    return EditResult::Failed(EditStatus::kRefused);
  }
  if (!CheckFieldValue(2, field, value)) return EditResult::Failed(EditStatus::kRefused);
  // The result serves twice: a failure is handed back unchanged, and a success carries the IDC
  // that the new record is built with and that the caller gets back.
  const EditResult idc = NextRecordIdc(2, -1);
  if (!idc.ok()) return idc;
  const TaggedField fields[] = {{field, value}};
  // The whole record is built in memory first, so the commit receives finished bytes.
  const std::string record = BuildTaggedRecord(2, idc.value, fields);
  const EditStatus status = CommitNewRecord(2, idc.value, record);
  if (status != EditStatus::kDone) return EditResult::Failed(status);
  return idc;
}

}  // namespace

// BeginTraditionalEdit has to succeed before any record is looked up. When idc names no existing
// record, its value is dropped and the new record gets the next IDC, so callers must take the
// number from the result.
EditResult SetType2RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value) {
  if (!BeginTraditionalEdit()) return EditResult::Failed(EditStatus::kNotLoaded);
  if (NamesExistingRecord(2, idc)) return SetExistingType2Field(idc, field_number, mnemonic, value);
  return AddType2Record(field_number, mnemonic, value);
}

}  // namespace nist
