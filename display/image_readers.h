// JPEG (baseline and lossless) and PNG record data into bitmaps.
#pragma once

#include <cstdint>
#include <span>

#include "record_layer/record_image.h"

namespace display {

// True and the picture in out when the data decodes; false leaves out as it was.
bool DecodeJpegImage(std::span<const uint8_t> data, nist::RecordImage& out);
bool DecodePngImage(std::span<const uint8_t> data, nist::RecordImage& out);

}  // namespace display
