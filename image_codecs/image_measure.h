// Size and resolution of an image held in memory, read from its headers only:
// the pixels are never decoded. Every probe reads only inside the bytes it is
// given and answers nothing for data it cannot measure.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace codec {

struct ImageMeasure {
  int width = 0;   // pixels, > 0
  int height = 0;  // pixels, > 0
  int ppi = -1;    // pixels per inch as the header states it; -1 when it states none
  int bits_per_pixel = -1;  // of the decoded pixels, all components; -1 when not stated
  int components = 0;       // colour components (with alpha); 0 when not stated
};

// WSQ: the frame header (ppi from a NISTCOM "PPI" entry before it); always 8-bit grey.
[[nodiscard]] std::optional<ImageMeasure> measure_wsq(std::span<const uint8_t> data);
// JPEG, baseline to lossless: the first frame header (ppi from a JFIF density);
// depth is the sample precision times the components.
[[nodiscard]] std::optional<ImageMeasure> measure_jpeg(std::span<const uint8_t> data);
// PNG: the IHDR chunk (ppi from a pHYs chunk in metres); a palette image
// counts as the 8-bit RGB it decodes to.
[[nodiscard]] std::optional<ImageMeasure> measure_png(std::span<const uint8_t> data);
// JPEG 2000: a JP2 file's image header box (ppi from its capture, else display,
// resolution box), or a bare code stream's SIZ segment; depth from the image
// header (or its per-component box), or the SIZ components.
[[nodiscard]] std::optional<ImageMeasure> measure_jpeg2000(std::span<const uint8_t> data);

}  // namespace codec
