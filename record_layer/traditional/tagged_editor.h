// The editor of the tagged records (Types 9 to 22, 98 and 99) of the
// traditional encoding: one field splice into an existing record, the field
// insert that also creates a record holding one field, the field setters,
// and the writers of image records. Every change builds the next
// transaction whole, swaps it in once and has it read again; a refused call
// leaves the transaction's bytes as they were.
//
// Besides what the fields of a record can hold, every edit refuses: rows 0
// (headings) and 1 (LEN, which the editor writes itself), row 2 (the IDC the
// content field lists the record by), a value holding a field or record
// separator, and a record whose LEN is not its real length or which holds a
// field before its LEN.
#pragma once

#include <cstdint>
#include <string_view>

#include "record_layer/catalogues/measured_fields.h"
#include "record_layer/edit_result.h"
#include "record_layer/record.h"

namespace nist {

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

// List position of the first record whose IDC text reads as idc (a text that
// is no number reads as 1), or -1. Sets the search state, but not the
// selected record.
int FindRecordByIdc(const RecordList& list, int32_t idc);
// First row 0 .. 998 of the table whose code equals the mnemonic
// (case-sensitive; row 0 reads "Code"), or -1.
int FindFieldRow(const FieldTable& table, std::string_view mnemonic);

// ---------------------------------------------------------------------------
// The field splice
// ---------------------------------------------------------------------------

// Insert form: finds the record of the type by IDC and the field by number
// (or by mnemonic when field_number is -1) and sets the field, adding it in
// field-number order when the record lacks it. On success the IDC given.
EditResult SpliceTaggedRecordField(int record_type, int32_t idc, int32_t field_number, std::string_view mnemonic,
                                   std::string_view value);
// In-place form, for a record found by the caller; on success 1.
// field_number_argument is what the caller was given, shown in the message
// that refuses the row.
EditResult SpliceTaggedRecordField(int record_type, const NistRecord& record, int row, std::string_view value,
                                   int32_t field_number_argument);

// ---------------------------------------------------------------------------
// Field insert, field setter and image-record writer of a type
// ---------------------------------------------------------------------------

// Sets the field of the record CNT lists under the IDC, or creates a record
// holding LEN, IDC and the field (IDC -1, or an IDC CNT does not list), which
// is checked whole before CNT and the record are committed together. On
// success the IDC of the record that now holds the field.
EditResult InsertTaggedRecordField(int record_type, int32_t idc, int32_t field_number, std::string_view mnemonic,
                                   std::string_view value);
// Types 10 to 22, 98 and 99: rewrites a field of a record holding data in
// field 999 in place (1) and hands every other call to the field insert. In
// the image types "HPS" and "VPS" also name rows 9 and 10.
EditResult SetTaggedRecordField(int record_type, int32_t idc, int32_t field_number, std::string_view mnemonic,
                                std::string_view value);
// Appends a record with the image skeleton (HLL, VLL, compression label) and
// the data in field 999, or replaces the record the IDC names (see
// NamesExistingRecord): that one keeps its other fields and takes the data
// (or loses field 999 without data), and, where the skeleton writes them,
// HLL, VLL and the label where its type has them; what the image's headers
// state (density, bits per pixel, colour components) becomes its scale
// units, pixel scales, BPX and CSP where its type has them, and the fields
// measured from the old data that the image does not give are dropped and
// named in one message. A record whose LEN
// is not its real extent is refused. IDC -1 without data creates an empty
// record through the field insert. Types 9, 18 and 98 only create empty
// records and refuse anything else. On success the IDC written. Without data
// (nullptr) no bytes are written whatever the count; a negative count is
// refused.
EditResult PutTaggedBinaryData(int record_type, int32_t idc, const uint8_t* data, int64_t count,
                               std::string_view label, int32_t hll, int32_t vll,
                               const ImageHeaderValues& stated = {});

// The setters of the set-field dispatch: Type-9 goes to its field insert,
// the others to their setter.
template <int RecordType>
EditResult TaggedRecordFieldSetter(int idc, int field_number, std::string_view mnemonic, std::string_view value) {
  if constexpr (RecordType == 9) return InsertTaggedRecordField(9, idc, field_number, mnemonic, value);
  return SetTaggedRecordField(RecordType, idc, field_number, mnemonic, value);
}

// The members by type: the functions above for one record type, with the
// mnemonic, value and label as zero-terminated texts (nullptr reads as
// empty), answering the IDC (or 1) on success and 0 when refused.
// clang-format off
int InsertType9RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType10RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType11RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType12RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType13RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType14RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType15RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType16RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType17RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType18RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType19RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType20RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType21RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType22RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType98RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int InsertType99RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);

int SetType10RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType11RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType12RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType13RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType14RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType15RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType16RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType17RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType18RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType19RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType20RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType21RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType22RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType98RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);
int SetType99RecordField(int32_t idc, int32_t field_number, const char* mnemonic, const char* value);

int PutType9BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType10BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType11BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType12BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType13BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType14BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType15BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType16BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType17BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType18BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType19BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType20BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType21BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType22BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType98BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
int PutType99BinaryData(int32_t idc, const uint8_t* data, int64_t count, const char* label, int32_t hll, int32_t vll);
// clang-format on

}  // namespace nist
