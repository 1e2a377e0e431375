// Conversion between the 1-bit images of Type-6 and Type-8 records (raw or
// group 4) and 8-bit grey images (0 black, 255 white).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace codec {

// Which grey a set bit gives, or which pixels become set bits: 0 means a set
// bit is white (grey > 128 packs to a set bit), 1 means a set bit is black
// (grey <= 128 packs to a set bit). Binary record images, raw or group 4,
// hold 1 for black: a signature reads dark on white like the prints.
struct FaxPolarities {
  int t6_raw_polarity = 1;        // unpack_type6_image
  int t6_group4_polarity = 1;     // decode_type6_image
  int t8_raw_read_polarity = 1;   // unpack_type8_image
  int t8_raw_write_polarity = 1;  // pack_type8_image
  int t8_group4_polarity = 1;     // decode_type8_image, encode_type8_image
  int kept = 0;                   // stored by set_fax_polarities, used by nothing
};

// The polarities of the current codec state (initial values after init_fax_state).
FaxPolarities& fax_polarities();

// Polarities to their initial values, every result buffer empty.
void init_fax_state();
void set_fax_polarities(int raw_read, int raw_write, int kept, int group4);

// The grey results below live in library-owned buffers that stay valid until
// the next call of the same kind (either Type-6 converter; either Type-8
// reader). A width or height of 0 or below, or an image beyond the decode
// limits, gives null.

// Rows of 8 * ceil(w / 8) grey bytes: pixels, then the padding bits unpacked.
// Bytes beyond h * ceil(w / 8) are not used; missing ones leave pixels 0.
const uint8_t* unpack_type6_image(std::span<const uint8_t> data, int width, int height);
// Group-4 data to w * h grey bytes; rows the stream does not reach are 0 bits.
const uint8_t* decode_type6_image(std::span<const uint8_t> data, int width, int height);
// Raw rows of ceil(w / 8) bytes to w * h grey bytes.
const uint8_t* unpack_type8_image(std::span<const uint8_t> data, int width, int height);
const uint8_t* decode_type8_image(std::span<const uint8_t> data, int width, int height);

// w * h grey bytes (w a row) to raw rows of ceil(w / 8) bytes in `out`.
// 1 on success; 0 when the grey image is smaller than w * h or a size is bad.
[[nodiscard]] int pack_type8_image(std::span<const uint8_t> grey, int width, int height, std::vector<uint8_t>& out);
// The same bits (by t8_group4_polarity) coded as group 4 into `out`.
[[nodiscard]] int encode_type8_image(std::span<const uint8_t> grey, int width, int height, std::vector<uint8_t>& out);

// Width, height and output size of the last pack_type8_image or encode_type8_image.
int get_last_pack_width();
int get_last_pack_height();
int get_last_pack_size();
// Always 0: nothing sets the value it reads.
int get_fax_reserved_value();

}  // namespace codec
