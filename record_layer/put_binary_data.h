// Putting image data into a record, whatever the record type and the
// encoding: an image file read whole and labelled by its extension, or bytes
// given with their compression, measured from their headers and handed to
// the writer of the record type.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "record_layer/catalogues/measured_fields.h"
#include "record_layer/edit_result.h"

namespace nist {

// A compression by its CompressionCode label ("NONE", "WSQ20" or "WSQ",
// "JPEGB", "JPEGL", "JP2", "JP2L", "PNG"; exact case), or by the code's
// digit; nullopt for any other text.
std::optional<int> CompressionCodeOfDesignation(std::string_view designation);

// The label and code a file's extension gives (".wsq", ".jpg"/".jpeg",
// ".jp2", ".png"; any other "NONE" and 0), the extension lower-cased.
struct FileCompression {
  std::string_view label;
  int code = 0;
};
FileCompression CompressionOfFileName(std::string_view file_name);

// Width and height of image data from its headers, by its compression
// designation (a code's digit or a label). Raw data ("0", "NONE") and data
// whose header cannot be read keep the given sizes, except JPEG 2000, which
// then gives 0 x 0. nullopt for a designation that names no compression.
struct LineLengths {
  int hll = 0;
  int vll = 0;
  ImageHeaderValues header;  // density, depth and components the headers state
};
std::optional<LineLengths> MeasureImageData(std::string_view designation, std::span<const uint8_t> data,
                                            LineLengths given);

// Reads the file whole and puts it into a record of the type (IDC -1: a new
// record) with the compression its extension gives. From Type-7 on, an empty
// name asks for a record without data. On success the IDC of the record
// written, also kept as last_inserted_idc.
EditResult InsertImageFile(int record_type, int idc, std::string_view file_name);

// Puts data into a record of the type (IDC -1: a new record). The
// compression is the code, or the label when the code is -1. Types 3, 4, 7
// and the tagged image types are measured from the data (when the store's
// measure_image_dimensions is 1); Types 5, 6 and 8 take hll and vll as
// given. Refused: types that hold no binary data, a compression that names
// nothing known. On success the IDC of the record written. Neither this nor
// InsertImageFile lets an exception out: memory that runs out is answered as
// a failed edit, reported when there is room for it.
EditResult PutBinaryData(int record_type, int idc, const uint8_t* data, int64_t count, std::string_view label,
                         int code, int hll, int vll);

// The writers of the tagged image types (9 to 17, 19 to 22, 99) as the
// binary-data dispatch calls them.
using TaggedBinaryWriter = EditResult (*)(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll,
                                          int vll, const ImageHeaderValues& stated);

}  // namespace nist
