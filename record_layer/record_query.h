// The record query interface: what callers outside the windows may ask of the
// open transaction by record type, IDC and field. Queries read the record
// objects and their field tables, never the transaction bytes, and report
// every failure through ReportError.
#pragma once

#include <cstdint>
#include <string>

#include "record_layer/store.h"

namespace nist {

// ---------------------------------------------------------------------------
// Search by IDC
// ---------------------------------------------------------------------------

// The current store's search state (what the last search by IDC found).
RecordSearchState& SearchState();

// The first record of the type, in list order, whose IDC text reads as idc
// (an empty or non-numeric IDC text reads as 1). Sets the search state;
// reports nothing. nullptr when none matches or the type has no list.
NistRecord* FindRecordByIdc(int record_type, int idc);

// ---------------------------------------------------------------------------
// Field queries
// ---------------------------------------------------------------------------
// The record is named by type and, for every type but 1, IDC; the field by
// its number, or by its mnemonic when the number is -1 (a null mnemonic is the
// empty text). Text queries answer a copy that stays valid until the next
// field query, or nullptr on failure; length queries answer the byte length of
// the same text, or 0 on failure. After a success last_error is "OK. No error".

// Column 1 ("Value"). By mnemonic, Types 3 to 6 also know "FGP1" .. "FGP6"
// (the six finger positions) and Types 10, 13 to 17, 19, 20 "HPS" and "VPS"
// (rows 9 and 10).
const char* GetFieldValue(int32_t record_type, int32_t idc, int32_t field_number, const char* mnemonic);
// As GetFieldValue, without "FGP1" .. "FGP6".
int32_t GetFieldValueLength(int32_t record_type, int32_t idc, int32_t field_number, const char* mnemonic);
// Column 0 ("Code"), by field number only (-1 is an invalid number here).
const char* GetFieldCode(int32_t record_type, int32_t idc, int32_t field_number);
int32_t GetFieldCodeLength(int32_t record_type, int32_t idc, int32_t field_number, const char* mnemonic);
// Column 2 ("Description").
const char* GetFieldDescription(int32_t record_type, int32_t idc, int32_t field_number, const char* mnemonic);
int32_t GetFieldDescriptionLength(int32_t record_type, int32_t idc, int32_t field_number, const char* mnemonic);

// ---------------------------------------------------------------------------
// Whole-record queries
// ---------------------------------------------------------------------------
// Ask for the length first, then for the data of the same type and IDC.

// One line "code,value\n" per row 1 .. RowCount - 1 of the record's table
// (Type-1: its table, whatever the IDC; Type-9 only when an image record of
// Type 4, 13 or 14 has its IDC). Valid until the next text query or clear;
// nullptr on failure.
const char* GetRecordText(int32_t record_type, int32_t idc);
int32_t GetRecordTextLength(int32_t record_type, int32_t idc);
// The record's data bytes (a view into the record, never a copy); for Type-9
// those of the linked image record; nothing for Types 1 and 2.
const uint8_t* GetRecordBinaryData(int32_t record_type, int32_t idc);
int32_t GetRecordBinaryDataLength(int32_t record_type, int32_t idc);
// Whole table as text, as the record text query builds it.
std::string FieldTableText(const FieldTable& table);
// The image record (Type 4, 13 or 14, in that order) a Type-9 record refers
// to; reports the link message and answers nullptr when there is none.
const NistRecord* LinkedImageRecord(const NistRecord& minutiae_record, int32_t idc);
// The common head of the whole-record queries: a transaction is loaded and
// holds the type (reported otherwise).
[[nodiscard]] bool RecordQueryHead(int32_t record_type);

}  // namespace nist
