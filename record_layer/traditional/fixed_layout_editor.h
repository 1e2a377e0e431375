// Writing and changing the fixed-layout records, Types 3 to 8, of a
// traditional transaction: a whole record built from image bytes (appended
// under a new IDC or replacing the record with the given one), and single
// header fields patched in place.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/edit_result.h"

namespace nist {

// What a new fixed-layout record's header holds besides its fixed defaults.
struct FixedLayoutImage {
  int idc = 0;
  std::span<const uint8_t> image;
  int compression = 0;  // byte 17 of Types 3 to 6, byte 32 of Type-7; Type-8 keeps none
  int hll = 0;
  int vll = 0;
};

// The message that refuses values a record's header cannot hold (IDC,
// HLL, VLL, compression, the whole length, no image bytes at all); nullopt
// when they fit.
std::optional<std::string> FixedLayoutRecordProblem(int record_type, const FixedLayoutImage& values);

// The bytes of a new record: header with the type's defaults, then the
// image. The values must have passed FixedLayoutRecordProblem.
std::vector<uint8_t> BuildFixedLayoutRecord(int record_type, const FixedLayoutImage& values);

// The image writers: IDC -1 (or one CNT does not list for the type) appends
// a new record under the next IDC, a listed IDC replaces that record in its
// place. On success the IDC of the record written; when refused (reported)
// nothing has changed.
EditResult PutType3BinaryData(int idc, const uint8_t* data, int64_t count, int compression, int hll, int vll);
EditResult PutType4BinaryData(int idc, const uint8_t* data, int64_t count, int compression, int hll, int vll);
EditResult PutType5BinaryData(int idc, const uint8_t* data, int64_t count, int compression, int hll, int vll);
EditResult PutType6BinaryData(int idc, const uint8_t* data, int64_t count, int compression, int hll, int vll);
EditResult PutType7BinaryData(int idc, const uint8_t* data, int64_t count, int compression, int hll, int vll);
EditResult PutType8BinaryData(int idc, const uint8_t* data, int64_t count, int compression, int hll, int vll);
// The writer of a fixed-layout type by number (refused for other numbers).
EditResult PutFixedLayoutBinaryData(int record_type, int idc, const uint8_t* data, int64_t count, int compression, int hll,
                             int vll);

// The refusal the header setter gives the field and value for what they
// are (a field it does not know, a value the field cannot hold), or nullopt
// when the setter would take them: a caller checks a follow-up setting
// before it writes anything.
std::optional<std::string> FixedLayoutFieldValueProblem(int record_type, int field_number, std::string_view mnemonic,
                                                        std::string_view value);

// The header setters: the field named by number (empty mnemonic) or by
// mnemonic (number -1) is patched in the transaction bytes, the record's
// text copy and its table row; nothing moves and nothing is re-read. Value 1
// when set; when refused (reported) the bytes are unchanged.
EditResult SetType3RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value);
EditResult SetType4RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value);
EditResult SetType5RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value);
EditResult SetType6RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value);
EditResult SetType7RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value);
EditResult SetType8RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value);
EditResult SetFixedLayoutRecordField(int record_type, int idc, int field_number, std::string_view mnemonic,
                              std::string_view value);

}  // namespace nist
