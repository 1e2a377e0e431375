// The Type-1 and Type-2 field setters of the traditional encoding: a field is
// replaced or inserted with the field splice, a new Type-2 record is made
// from one field, and the transaction is re-read.
#pragma once

#include <string_view>

#include "record_layer/edit_result.h"

namespace nist {

// Sets field 2 or 4 .. RowCount-1 of the Type-1 record (LEN and CNT are kept
// by the editors themselves). The IDC is ignored. Value 1 on success.
EditResult SetType1RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value);

// Sets a field of the Type-2 record CNT lists under idc, or, for -1 or an
// IDC CNT does not list, makes a new Type-2 record holding the field under
// the next IDC. Value: the IDC of the record changed or created. Field 1 is
// left alone; field 2 only accepts its current value.
EditResult SetType2RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value);

}  // namespace nist
