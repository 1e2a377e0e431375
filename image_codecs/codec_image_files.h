// Whole image files to and from planar RGB (three planes R, G, B of
// width x height bytes, rows top-down): the codec is chosen by the file's
// suffix when loading and by a format code when saving. The results live in
// the current codec state (codec_state.h), so one state is not re-entrant.
#pragma once

#include <cstdint>
#include <string>

namespace codec {

// Save format codes.
enum ImageFileFormat : int {
  kFormatWsq = 1,
  kFormatBmp = 2,
  kFormatTif = 3,
  kFormatPng = 4,
  kFormatJpg = 5,
  kFormatSgi = 6,
  kFormatTga = 7,
  kFormatJp2 = 8,
  kFormatJpc = 9,
  kFormatPbm = 10,
  kFormatPgm = 11,
  kFormatPpm = 12,
};

// Loads the file; *planar points to a library-owned buffer that stays valid
// until the next load of the same kind. 1 loaded (0 x 0 when the data do
// not decode); 8 when the path has no '.' (outputs unchanged); the negative
// code of a failed file read or WSQ decode (outputs 0 and null); -1 for a
// ".bin" file whose kind is neither 0 nor 1.
[[nodiscard]] int load_image_file(const std::string& path, int* width, int* height, const uint8_t** planar);

// Saves under the path, adding the format's extension unless the path's
// suffix already is the format's key. 1 written; 0 unknown format code;
// -2 the file cannot be created (or the name is too long); -3 short write;
// another negative code when the encoder fails.
[[nodiscard]] int save_image_file(const std::string& path, int format, int width, int height, const uint8_t* planar);

// The name save_image_file writes for a path and format; empty for an
// unknown format code.
std::string image_save_name(const std::string& path, int format);

// Size and kind (0 raw Type-8 bits, 1 group-4 data) of the next ".bin" load.
void set_raw_fax_params(int width, int height, int kind);

// UTF-8 text (with its terminating zero) as UTF-16 in a library-owned
// buffer that the next call replaces; null when it cannot be allocated.
const uint16_t* to_utf16_text(const char* text);

}  // namespace codec
