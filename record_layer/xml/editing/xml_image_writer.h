// Putting an image into a record of an XML transaction: the image-file
// insertion, the image data intake that measures the data and picks the
// writer of the record type, and one writer per image record type, which
// writes the data as Base64 text into the element the type's reader decodes,
// with the line lengths and compression beside it.
#pragma once

#include <cstdint>
#include <string_view>

#include "record_layer/edit_result.h"

namespace nist {

// The most image bytes a record can take: their Base64 text stays below
// 2 GiB, the largest transaction file that can be read again.
inline constexpr int64_t kMaxXmlImageBytes = 1610612733;

// Reads the file whole and puts it into a record of the type (IDC -1: a new
// record) with the compression its extension gives; from Type-7 on an empty
// name asks for a record without data. A type that takes no image (as
// XmlPutBinaryData refuses it) is refused before the file is looked at.
// Empty files, files too large for a transaction, and files that are missing
// or unreadable are refused before anything changes. On success the IDC of the record written, also kept as
// last_inserted_idc.
EditResult XmlInsertImageFile(int record_type, int idc, std::string_view file_name);

// Puts image bytes into a record of the type (IDC -1: a new record). The
// compression key is the code, or the label when the code is -1. Unless the
// type is 5, 6 or 8, the line lengths are measured from the data's headers
// (when the store's measure_image_dimensions is 1; else written as 0). An
// unknown key drops the data from a new record and refuses an existing one;
// data whose size cannot be read, or does not fit the record, is refused.
// Types 1, 2, 18, 98 and numbers that are no type are refused first, before
// anything is measured. On success the IDC of the record written.
EditResult XmlPutBinaryData(int record_type, int idc, const uint8_t* data, int64_t count, std::string_view label,
                            int code, int hll, int vll);

// The writers, as the intake calls them: Types 3 to 8 take the compression
// code, the other types the compression label. IDC -1 makes a new record;
// an existing record gets the new data, line lengths and compression and
// keeps every other field. Each answers the record's IDC; kNotFound
// (reported) when no record of the type has it.
EditResult XmlPutType3BinaryData(int idc, const uint8_t* data, int64_t count, int code, int hll, int vll);
EditResult XmlPutType4BinaryData(int idc, const uint8_t* data, int64_t count, int code, int hll, int vll);
EditResult XmlPutType5BinaryData(int idc, const uint8_t* data, int64_t count, int code, int hll, int vll);
EditResult XmlPutType6BinaryData(int idc, const uint8_t* data, int64_t count, int code, int hll, int vll);
EditResult XmlPutType7BinaryData(int idc, const uint8_t* data, int64_t count, int code, int hll, int vll);
EditResult XmlPutType8BinaryData(int idc, const uint8_t* data, int64_t count, int code, int hll, int vll);
EditResult XmlPutType9BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType10BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType11BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType12BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType13BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType14BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType15BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType16BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType17BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType19BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType20BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType21BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType22BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);
EditResult XmlPutType99BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll);

// The reader's image container of a type (the first it looks for), where the
// image's header elements go; "" for a type that has none. The data of Types
// 11, 12 and 22 sits in the record element itself, as the schemas put it.
std::string_view XmlImageElementOf(int record_type);

}  // namespace nist
