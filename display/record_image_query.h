// A record's decoded image by record type and IDC, decoding its type first
// when the type's images are not decoded yet.
#pragma once

#include <cstdint>
#include <vector>

#include "record_layer/record_image.h"

namespace display {

// The record's bitmap (there is no native handle: the record image itself),
// or nullptr for a type without images and on error (reported).
const nist::RecordImage* GetRecordBitmapHandle(int32_t record_type, int32_t idc);

// The record's picture as one unwritten byte followed by the red, green and
// blue planes (3 * w * h + 1 bytes; the caller owns the buffer). 1 when the
// outputs were written, 0 otherwise (the outputs are then untouched).
int32_t GetRecordImageRGB(int32_t record_type, int32_t idc, int32_t& width, int32_t& height,
                          std::vector<uint8_t>& buffer);

}  // namespace display
