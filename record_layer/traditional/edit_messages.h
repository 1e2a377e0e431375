// Every message of the traditional editors in one place, so the exact texts
// can be checked and found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nist::edit_messages {

inline std::string TypeName(int record_type) { return "Type-" + std::to_string(record_type); }

inline constexpr std::string_view kAllocationFailed = "Error: malloc for buffer_new failed";

// Type-1 setter.
inline std::string Type1FieldInvalid(int field) {
  return "Error: Type-1 record with record_field_number := " + std::to_string(field) +
         " is invalid.\nUnable to Insert Type-1 Record";
}
inline std::string Type1NameNotFound(std::string_view mnemonic) {
  return "Error: Type-1 record with name " + std::string(mnemonic) +
         " was not found in NIST file.\nUnable to Insert Type1 Record";
}
inline std::string Type1NamedFieldInvalid(int field) {
  return "Error: Type-1 record with supplied record_field_number " + std::to_string(field) +
         " number is invalid.\nUnable to Insert Type1 Record";
}

// A Type-1 value the field cannot hold in this encoding.
inline std::string Type1ValueForm(int field, std::string_view name, std::string_view value, std::string_view form) {
  return "Error: Type-1 record field " + std::to_string(field) + " (" + std::string(name) + ") value \"" +
         std::string(value) + "\" is not " + std::string(form) + ".\nUnable to Insert Type1 Record";
}

// Type-2 setter.
inline std::string Type2NameNotFound(std::string_view mnemonic) {
  return "Error: Type-2 record with name " + std::string(mnemonic) +
         " was not found in NIST file.\nUnable to Insert Type2 Record";
}
inline std::string Type2FieldInvalid(int field) {
  return "Error: Type-2 record with supplied record_field_number " + std::to_string(field) +
         " number is invalid.\nUnable to Insert Type2 Record";
}
// CNT lists the record under its IDC: a new IDC would leave it listed under neither.
inline std::string Type2IdcChange(std::string_view old_idc, std::string_view new_idc) {
  return "Error: Type-2 record field 2 (IDC) cannot be changed from " + std::string(old_idc) + " to " +
         std::string(new_idc) + ".\nUnable to Insert Type2 Record";
}

// Values the encoding cannot hold.
inline std::string SeparatorInValue(int record_type, int field) {
  return "Error: " + TypeName(record_type) + " record field " + std::to_string(field) +
         ": the value contains a field or group separator (0x1C, 0x1D), which would split the record.\n"
         "Unable to Set " + TypeName(record_type) + " Record Field";
}
inline std::string RecordTooLong(int record_type) {
  return "Error: " + TypeName(record_type) +
         " record would exceed the largest record length (2147483647 bytes).\nUnable to Insert " +
         TypeName(record_type) + " Record";
}
inline std::string IdcAboveLimit(int record_type, int64_t idc) {
  return "Error: " + TypeName(record_type) + " record IDC (Image Designation Character) = " + std::to_string(idc) +
         " is above 255.\nUnable to Insert " + TypeName(record_type) + " Record";
}

// The positions the last read left do not describe the record (a damaged
// file the reader stopped in).
inline std::string RecordNotReadable(int record_type) {
  return "Error: " + TypeName(record_type) + " record was not read completely, so it cannot be edited.\nUnable to Set " +
         TypeName(record_type) + " Record Field";
}

// Type-1 holds CNT twice (a damaged file): readers differ in the copy they
// take, so no record is added or taken out. `action` is "Insert" or "Delete".
inline std::string ContentFieldTwice(int record_type, std::string_view action) {
  return "Error: Type-1 record holds field 3 (CNT) twice, so the records it lists cannot be changed.\nUnable to " +
         std::string(action) + " " + TypeName(record_type) + " Record";
}

// The re-read after an edit did not find the record the edit wrote (the
// edit is undone).
inline std::string RecordNotReadBack(int record_type) {
  return "Error: the " + TypeName(record_type) +
         " record written could not be read back from the NIST file, so the edit was undone.\nUnable to Insert " +
         TypeName(record_type) + " Record";
}

// A listed record whose LEN is 0 or ends inside its own fields: where the
// listed records end is not known, so a new record has no place behind them.
inline std::string ListedRecordsEndUnknown(int record_type) {
  return "Error: a record the Type-1 content field (CNT) lists has a LEN that does not reach its end, so it is "
         "not known where the listed records end.\nUnable to Insert " +
         TypeName(record_type) + " Record";
}

// New IDC of a minutiae record: the image record it links to.
inline std::string Type9LinkNotFound(int idc) {
  return "Error: Type-4 or Type-9 or Type-13 or Type-14 or Type-15 or Type-19\n"
         "record with supplied IDC (Image Designation Character) = " +
         std::to_string(idc) + " was not found in NIST file.\nUnable to Read Type-9 Record";
}

}  // namespace nist::edit_messages
