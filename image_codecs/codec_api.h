// The image codec library's entry points for the rest of the system: WSQ in memory, the process-wide WSQ settings and small accessors.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image_codecs/nistcom.h"
#include "image_codecs/wsq.h"

namespace codec {

// ---- WSQ in memory ----------------------------------------------------------------------------
// Encodes grey pixels (depth 8); an empty comment means none. 1 on success with the new stream
// in out; otherwise the encoder's code and out untouched.
[[nodiscard]] int wsq_encode_buffer(std::span<const uint8_t> pixels, int width, int height, double bit_rate, int ppi,
                                    std::string_view comment, std::vector<uint8_t>& out);
// Decodes a stream. 1 on success: pixels (width x height, rows top-down), size, ppi (-1 unknown)
// and the text of the last COM segment before the first block (std::nullopt without one).
// On failure a negative code, no pixels, size 0 x 0 and ppi -1.
[[nodiscard]] int wsq_decode_buffer(std::span<const uint8_t> stream, std::vector<uint8_t>& pixels, int& width,
                                    int& height, int& ppi, std::optional<std::string>& comment);
// Size and comment without decoding the image; ppi is always -1. 0 on success, else the code
// of the first read that failed (outputs written before it stay written).
[[nodiscard]] int wsq_read_header(std::span<const uint8_t> stream, int& width, int& height, int& ppi,
                                  std::optional<std::string>& comment);

// ---- Process-wide WSQ settings, read by every WSQ file save -----------------------------------
void set_wsq_bitrate(double bit_rate);  // default 0.75
double get_wsq_bitrate();
void set_wsq_ppi(int ppi);              // default 500
int get_wsq_ppi();
int get_wsq_depth();                    // always 8
void set_wsq_comment(std::string_view text);            // replaces the comment
const std::optional<std::string>& get_wsq_comment();    // std::nullopt when none is set
void free_wsq_comment();
// Software number of the last stream decoded through wsq_decode_buffer or a WSQ file load
// (0 at start and while a decode runs).
int get_wsq_software();
void set_wsq_software(int software);    // for the file loader

// ---- Small accessors ----------------------------------------------------------------------
int image_library_ready();  // 1
void codec_no_op();
int get_tiff_compression();
void set_tiff_compression(int compression);
int get_tiff_compression_kind();       // 2 for compression 9, 1 for 13, else 0
void set_tiff_compression_kind(int kind);
uint16_t get_tiff_predictor();
int get_tiff_predictor_value();
void set_tiff_predictor(uint16_t predictor);
void set_tiff_predictor_int(int predictor);  // low 16 bits kept
void set_tiff_option(int option);

}  // namespace codec

#include "image_codecs/binary_image.h"
#include "image_codecs/fax_g4.h"
#include "image_codecs/jpeg2000.h"
#include "image_codecs/lossless_jpeg.h"
