// Body of the raster reader targets: one reader over the bytes, then the
// conversion every load makes of what it produced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "image_codecs/raster_files.h"

namespace fuzz {

inline int run_raster_reader(codec::image_error_code (*reader)(std::span<const uint8_t>, codec::ImageRecord*),
                             const uint8_t* data, size_t size) {
  codec::ImageRecord record;
  // Both row layouts: the parity of the length picks one.
  record.pad_rows = int(size & 1);
  if (reader({data, size}, &record) == 0) {
    codec::ImageRecord colour;
    colour.pad_rows = record.pad_rows;
    static_cast<void>(codec::convert_to_true_colour(&colour, &record));
    codec::free_image_record(&colour);
  }
  codec::free_image_record(&record);
  return 0;
}

}  // namespace fuzz
