// What the tagged-record editor's files share: its message texts and the
// checks every edit makes before it changes anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "record_layer/edit_result.h"
#include "record_layer/field_table.h"
#include "record_layer/record.h"

namespace nist::tagged_edit {

// clang-format off
// "Type-10" where a record is read, "Type10" where it is inserted.
inline std::string InsertLine(int type) { return "\nUnable to Insert Type" + std::to_string(type) + " Record"; }
inline std::string NotFoundIdc(int type, int64_t idc) {
  return "Error: Type-" + std::to_string(type) + " record with supplied IDC (Image Designation Character) = " +
         std::to_string(idc) + " was not found in NIST file.\nUnable to Read Type-" + std::to_string(type) + " Record";
}
inline std::string NotFoundName(int type, std::string_view mnemonic) {
  return "Error: Type-" + std::to_string(type) + " record with name " + std::string(mnemonic) +
         " was not found in NIST file." + InsertLine(type);
}
inline std::string InvalidFieldNumber(int type, int64_t field_number) {
  return "Error: Type-" + std::to_string(type) + " record with supplied record_field_number " +
         std::to_string(field_number) + " number is invalid." + InsertLine(type);
}
inline std::string IdcNotEditable(int type) {
  return "Error: Type-" + std::to_string(type) +
         " record field 2 (IDC) cannot be changed: the Type-1 content field (CNT) lists the record by it." +
         InsertLine(type);
}
inline std::string LenMismatch(int type, std::string_view idc_text, int64_t len) {
  return "Error: Type-" + std::to_string(type) + " record with IDC " + std::string(idc_text) + ": its LEN (" +
         std::to_string(len) + ") is not the record's length in the NIST file, so it cannot be edited." +
         InsertLine(type);
}
inline std::string FieldBeforeLen(int type, std::string_view idc_text) {
  return "Error: Type-" + std::to_string(type) + " record with IDC " + std::string(idc_text) +
         " holds a field before its LEN field, so it cannot be edited." + InsertLine(type);
}
inline std::string NegativeCount(int type, int64_t count) {
  return "Error: Type-" + std::to_string(type) + " binary data with a negative byte count (" +
         std::to_string(count) + ")." + InsertLine(type);
}
inline std::string CannotHoldData(int type) {
  return "Error: Type-" + std::to_string(type) +
         " records cannot be given binary data or an IDC here: only an empty record is made (IDC -1, no data)." +
         InsertLine(type);
}
// clang-format on

// The catalogue of the type's field tables; nullptr for a type the editor
// does not edit (anything but 9 to 22, 98 and 99).
const FieldCatalogue* EditCatalogue(int record_type);
// The refusal of a row that no edit may write, or "": rows 0 (headings) and
// 1 (LEN, which the editor writes itself) with the field number as given,
// row 2 because CNT lists the record by its IDC.
std::string RowRefusal(int record_type, int row, int32_t field_number_argument);

// The end of the last field the reader met (just past its separator).
int64_t LastFieldEnd(const NistRecord& record);
// The refusal of a record no edit can rebuild, or "": only LEN's tag stands
// before LEN's value, and LEN counts exactly the bytes up to the FS that
// ends the record, inside the buffer (data, when present, past the fields).
std::string FramingRefusal(int record_type, const NistRecord& record);

// The named members' texts (nullptr reads as empty) and answers (0 when refused).
inline std::string_view TextOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }
inline int IntResult(const EditResult& result) { return result.ok() ? result.value : 0; }

}  // namespace nist::tagged_edit
