// What the tagged-record editor's files share: its message texts, the
// tag and IDC texts it writes, and the checks every edit makes before it
// changes anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "record_layer/field_table.h"

namespace nist {

namespace tagged_edit {

// clang-format off
// "Type-10" where a record is read, "Type10" where it is inserted.
inline std::string NotFoundIdc(int type, int64_t idc) {
  return "Error: Type-" + std::to_string(type) + " record with supplied IDC (Image Designation Character) = " +
         std::to_string(idc) + " was not found in NIST file.\nUnable to Read Type-" + std::to_string(type) + " Record";
}
inline std::string InsertLine(int type) { return "\nUnable to Insert Type" + std::to_string(type) + " Record"; }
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
inline std::string SeparatorInValue(int type, int64_t field) {
  return "Error: Type-" + std::to_string(type) + " record field " + std::to_string(field) +
         ": the value holds a field or record separator (0x1C or 0x1D)." + InsertLine(type);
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
inline std::string RecordTooLong(int type) {
  return "Error: Type-" + std::to_string(type) + " record would be longer than its LEN can count." +
         InsertLine(type);
}
inline std::string NegativeCount(int type, int64_t count) {
  return "Error: Type-" + std::to_string(type) + " binary data with a negative byte count (" +
         std::to_string(count) + ")." + InsertLine(type);
}
inline std::string CannotHoldData(int type) {
  return "Error: Type-" + std::to_string(type) +
         " binary data cannot be written: the record type only gets empty records, made with IDC -1 and no data." +
         InsertLine(type);
}
// clang-format on

// "10.003:": the type, a point, the field in three digits, a colon.
std::string Tag(int record_type, int field);
// The IDC as field 2 holds it: "0" before a one-digit IDC when the
// two-digit setting is exactly 1.
std::string IdcText(int32_t idc);
// The catalogue of the type's field tables; nullptr for a type the editor
// does not edit (anything but 9 to 22, 98 and 99).
const FieldCatalogue* EditCatalogue(int record_type);
// Decimal digits of a positive number.
int Digits(int64_t value);
// The refusal of a value the encoding cannot hold in a field, or "".
std::string ValueRefusal(int record_type, int64_t field, std::string_view value);
// The refusal of a row that no edit may write (0, 1: message of the bad
// field number with the number as given; 2: the IDC), or "".
std::string RowRefusal(int record_type, int row, int32_t field_number_argument);
// LEN of a record whose bytes, LEN's digits aside, number `rest`: the
// digits count themselves, also where they carry into one more digit.
int64_t LenCountingItself(int64_t rest);

}  // namespace tagged_edit

}  // namespace nist
