// Headless stand-ins for the platform image classes: JPEG (libjpeg-turbo),
// PNG (libpng), TIFF (libtiff) and BMP (our own), in memory and as files.
// Decoders never exit the process and read only the bytes they are given;
// sizes beyond default_decode_limits() are refused.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace codec {

// 8-bit samples, interleaved, rows top-down without padding.
struct DecodedImage {
  int width = 0;
  int height = 0;
  int channels = 0;              // 1 grey, 3 red-green-blue
  std::vector<uint8_t> pixels;   // width * height * channels bytes
};

// Memory decoders: false when the data do not decode. A lossless JPEG
// (SOF3) stream is handed to the lossless JPEG decoder.
[[nodiscard]] bool decode_jpeg_memory(std::span<const uint8_t> data, DecodedImage& out);
[[nodiscard]] bool decode_png_memory(std::span<const uint8_t> data, DecodedImage& out);
[[nodiscard]] bool decode_bmp_memory(std::span<const uint8_t> data, DecodedImage& out);

// Memory encoders of interleaved 1- or 3-channel pixels, rows top-down.
[[nodiscard]] bool encode_jpeg_memory(const uint8_t* pixels, int width, int height, int channels, int quality,
                                      std::vector<uint8_t>& out);
[[nodiscard]] bool encode_png_memory(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out);
[[nodiscard]] bool encode_bmp_memory(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out);

// Planar RGB (three planes R, G, B, rows top-down) to and from the
// interleaved form; a grey image gives three equal planes.
void decoded_to_planar(const DecodedImage& image, std::vector<uint8_t>& planar);
std::vector<uint8_t> planar_to_rgb(const uint8_t* planar, int width, int height);

// Image files by their upper-cased three-letter suffix: "PNG", "JPG" or
// "JPE", "BMP", "TIF". Result 1 loaded; -2 the file cannot be opened; -4 it
// cannot be read; -1 its data do not decode or the suffix is not one of these.
[[nodiscard]] int load_platform_image_file(const std::string& path, const std::string& suffix, std::vector<uint8_t>& planar,
                                           int& width, int& height);
// Saves planar RGB under the path as key "BMP", "TIF", "PNG" or "JPG".
// Result 1 written; -1 cannot encode; -2 cannot be created; -3 short write.
[[nodiscard]] int save_platform_image_file(const std::string& path, const std::string& key, const uint8_t* planar, int width,
                                           int height);

}  // namespace codec
