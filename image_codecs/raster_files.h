// Raster image files: the in-memory image record, its conversions, the
// readers and writers of TGA, SGI RGB, PCX, PSD, CEL/FLI, IFF ILBM, GIF and
// raw Netpbm files, and the choice of reader or writer by file suffix.
//
// Results are image error codes (0 = no error); the last one is kept in a
// process-wide slot with a 17-entry message table. Not re-entrant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image_codecs/byte_reader.h"

namespace codec {

// ---------------------------------------------------------------------------
// Result codes

using image_error_code = int;

inline constexpr image_error_code kImageNoError = 0;
inline constexpr image_error_code kImageCorrupted = 1;           // giflib refused the data
inline constexpr image_error_code kImageInvalidBits = 2;
inline constexpr image_error_code kImageNoMemory = 3;
inline constexpr image_error_code kImageInvalidSize = 4;         // also: beyond the decode limits
inline constexpr image_error_code kImageInvalidBitmapHandle = 5; // never produced
inline constexpr image_error_code kImageWindowsApi = 6;          // never produced
inline constexpr image_error_code kImageOpenFailed = 7;
inline constexpr image_error_code kImageUnsupported = 8;
inline constexpr image_error_code kImageNoRecord = 9;
inline constexpr image_error_code kImageUnsupportedExtension = 10;
inline constexpr image_error_code kImageReadError = 11;
inline constexpr image_error_code kImageWriteError = 12;
inline constexpr image_error_code kImageInvalidGeoTiff = 13;     // never produced
inline constexpr image_error_code kImageNoBackground = 14;       // never produced
inline constexpr image_error_code kImageBackgroundTooSmall = 15; // never produced
inline constexpr image_error_code kImageCorruptFile = 16;

inline constexpr int kImageErrorCount = 17;
// Message of every code, indexed by the code.
extern const char* const image_error_messages[kImageErrorCount];

void set_last_image_error(image_error_code code);
image_error_code get_last_image_error();
// Message of the last code; "Unknown error" for a code outside 0..16.
const char* get_last_image_error_message();

// ---------------------------------------------------------------------------
// The image record
//
// Rows run bottom-up (row 0 is the bottom of the picture). 24-bit pixels are
// blue, green, red; 32-bit blue, green, red, alpha; 16-bit a little-endian
// 5-5-5 word with blue in the low bits; 1- and 4-bit pixels are packed with
// the leftmost pixel in the high bits. Depths up to 8 are palette indices;
// palette entries are blue, green, red (, fourth byte).
struct ImageRecord {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t bits_per_pixel = 0;         // 1, 4, 8, 16, 24 or 32
  std::vector<uint8_t> pixels;        // height rows of bytes_per_row bytes
  uint16_t palette_size = 0;          // entries; 0 without palette
  uint8_t palette_entry_bytes = 0;    // 3 or 4; 0 without palette
  std::vector<uint8_t> palette;       // palette_size entries
  uint32_t bytes_per_row = 0;
  int pad_rows = 0;                   // non-zero: rows padded to 4 bytes
  int16_t transparency_index = -1;    // -1: none

  uint8_t* row(uint32_t r) { return pixels.data() + size_t(r) * bytes_per_row; }
  const uint8_t* row(uint32_t r) const { return pixels.data() + size_t(r) * bytes_per_row; }
};

// Makes the record empty without releasing anything it may point to.
void init_image_record(ImageRecord* record);
// Releases pixels and palette and makes the record empty.
void free_image_record(ImageRecord* record);
// Sizes and zero-fills pixels and palette from width, height,
// bits_per_pixel, palette_size and pad_rows; refuses sizes beyond
// default_decode_limits() with code 4.
[[nodiscard]] image_error_code alloc_image_record(ImageRecord* record);
// The destination becomes an independent copy of the source.
[[nodiscard]] image_error_code copy_image_record(ImageRecord* destination, const ImageRecord* source);

// Row length for a depth and width: (bits * width + 7) / 8, raised to a
// multiple of 4 when pad is set. 64-bit so a hostile width cannot wrap.
uint64_t image_row_bytes(uint32_t width, uint32_t bits_per_pixel, bool pad);

// ---------------------------------------------------------------------------
// Conversions

// 24-bit copy (32-bit when the source has a transparency index); 16-bit
// sources are widened. Palette indices beyond the palette read as index 0.
[[nodiscard]] image_error_code convert_to_true_colour(ImageRecord* destination, const ImageRecord* source);
[[nodiscard]] image_error_code convert_16_to_24(ImageRecord* record);
// 8-bit records with at most 16 entries become 4-bit (3..16) or 1-bit (1..2).
[[nodiscard]] image_error_code pack_indexed_pixels(ImageRecord* record);
[[nodiscard]] image_error_code convert_to_grey(ImageRecord* record);
[[nodiscard]] image_error_code grey_true_colour_pixels(ImageRecord* record);
uint8_t grey_of_bgr(const uint8_t* pixel);
// width x height 4-byte pixels, no padding, rows in the record's order.
[[nodiscard]] image_error_code image_record_to_rgba(uint32_t* width, uint32_t* height, std::vector<uint8_t>* buffer,
                                                    int keep_bgr, const ImageRecord* record);
// One palette index a byte, rows width bytes apart, in the record's order.
void unpack_1bit_rows(std::vector<uint8_t>& destination, const ImageRecord* record);
void unpack_4bit_rows(std::vector<uint8_t>& destination, const ImageRecord* record);

// ---------------------------------------------------------------------------
// Small operations

int16_t swap_int16(int16_t v);
uint16_t swap_uint16(uint16_t v);
int32_t swap_int32(int32_t v);
uint32_t swap_uint32(uint32_t v);

// 40-byte BITMAPINFOHEADER plus one unset 4-byte colour entry, little-endian.
using bitmap_info = std::array<uint8_t, 44>;
bitmap_info make_bitmap_info(int32_t width, int32_t height, uint16_t bit_count, uint32_t compression);
uint8_t* init_bitmap_info(uint8_t* destination, int32_t width, int32_t height, uint16_t bit_count,
                          uint32_t compression);

uint8_t blend_channel(uint8_t foreground, uint8_t alpha, uint8_t background);
uint8_t unblend_channel(uint8_t blended, uint8_t alpha, uint8_t background);

void set_background_colour(const uint8_t colour[4]);
const uint8_t* get_background_colour();
[[nodiscard]] image_error_code set_background_image(const ImageRecord* record);
const ImageRecord* get_background_image();
void init_background();
void free_if_set(std::vector<uint8_t>& buffer);

// UTF-8 / UTF-16. Positions are left on the last unit consumed; callers
// step past it themselves.
uint32_t next_utf16_code_point(const uint16_t* units, size_t count, size_t* position);
int utf8_length_of(uint32_t code_point);
size_t put_utf8(uint32_t code_point, uint8_t* buffer, size_t buffer_size, size_t position);
size_t utf16_to_utf8(const uint16_t* units, size_t count, uint8_t* buffer, size_t buffer_size);
uint32_t next_utf8_code_point(const uint8_t* bytes, size_t count, size_t* position);
int utf16_length_of(uint32_t code_point);
size_t put_utf16(uint32_t code_point, uint16_t* buffer, size_t capacity, size_t position);
size_t utf8_to_utf16(const uint8_t* bytes, size_t count, uint16_t* buffer, size_t capacity);

// ---------------------------------------------------------------------------
// Format readers and writers. Each file reader reads the whole file and
// hands it to the *_memory form, which reads only within the given bytes.
// Readers expect an empty record whose pad_rows the caller has set; on
// failure they empty it and return (and remember) the code.

[[nodiscard]] image_error_code read_tga_file(const std::string& path, ImageRecord* record);
[[nodiscard]] image_error_code read_tga_memory(std::span<const uint8_t> data, ImageRecord* record);
[[nodiscard]] image_error_code write_tga_file(const std::string& path, const ImageRecord* record);
[[nodiscard]] image_error_code write_tga_memory(const ImageRecord* record, std::vector<uint8_t>& out);
// The file write_tga_file makes of a 24-bit record of the picture, straight
// from three planes (R, G, B, rows top-down) with no record between.
[[nodiscard]] image_error_code write_tga_planes_file(const std::string& path, const uint8_t* planar, uint32_t width,
                                                     uint32_t height);

[[nodiscard]] image_error_code read_sgi_file(const std::string& path, ImageRecord* record);
[[nodiscard]] image_error_code read_sgi_memory(std::span<const uint8_t> data, ImageRecord* record);
// The image name field holds the file's base name.
[[nodiscard]] image_error_code write_sgi_file(const std::string& path, const ImageRecord* record);
[[nodiscard]] image_error_code write_sgi_memory(const ImageRecord* record, const std::string& image_name,
                                                std::vector<uint8_t>& out);

[[nodiscard]] image_error_code read_pcx_file(const std::string& path, ImageRecord* record);
[[nodiscard]] image_error_code read_pcx_memory(std::span<const uint8_t> data, ImageRecord* record);
[[nodiscard]] image_error_code read_psd_file(const std::string& path, ImageRecord* record);
[[nodiscard]] image_error_code read_psd_memory(std::span<const uint8_t> data, ImageRecord* record);
[[nodiscard]] image_error_code read_psd_raw_channel(ImageRecord* record, int byte_in_pixel, int pixel_step, ByteReader& file);
[[nodiscard]] image_error_code read_psd_rle_row(ImageRecord* record, int byte_in_pixel, int pixel_step, ByteReader& file,
                                                uint32_t row_length, uint32_t file_row);

[[nodiscard]] image_error_code read_cel_or_fli_file(const std::string& path, ImageRecord* record);
[[nodiscard]] image_error_code read_cel_or_fli_memory(std::span<const uint8_t> data, ImageRecord* record);
[[nodiscard]] image_error_code read_cel_file(const std::string& path, ImageRecord* record);
[[nodiscard]] image_error_code read_cel_memory(std::span<const uint8_t> data, ImageRecord* record);
[[nodiscard]] image_error_code read_fli_file(const std::string& path, ImageRecord* record);
[[nodiscard]] image_error_code read_fli_memory(std::span<const uint8_t> data, ImageRecord* record);
[[nodiscard]] image_error_code read_fli_frame_chunks(uint32_t sub_chunk_count, ByteReader& file, ImageRecord* record,
                                                     bool* image_set, bool* palette_set);
[[nodiscard]] image_error_code read_fli_colour_chunk(ImageRecord* record, ByteReader& file, uint64_t data_size,
                                                     bool levels_64);
[[nodiscard]] image_error_code read_fli_brun_chunk(ImageRecord* record, ByteReader& file, uint64_t data_size);
[[nodiscard]] image_error_code read_iff_file(const std::string& path, ImageRecord* record);
[[nodiscard]] image_error_code read_iff_memory(std::span<const uint8_t> data, ImageRecord* record);
[[nodiscard]] image_error_code read_iff_byterun1_body(ImageRecord* record, ByteReader& file, uint64_t body_length);
[[nodiscard]] image_error_code read_iff_raw_body(ImageRecord* record, ByteReader& file, uint64_t body_length);

[[nodiscard]] image_error_code read_gif_file(const std::string& path, ImageRecord* record);
[[nodiscard]] image_error_code read_gif_memory(std::span<const uint8_t> data, ImageRecord* record);

// ---------------------------------------------------------------------------
// Dispatch by suffix: the first three characters after the last '.',
// upper-cased.

[[nodiscard]] image_error_code load_image_by_extension(const std::string& path, ImageRecord* record);
// Caller rows bottom-up, width * bytes_per_pixel bytes each; keep_order 1:
// blue, green, red(, alpha), otherwise red, green, blue(, alpha).
[[nodiscard]] image_error_code save_image_by_extension(const std::string& path, int bytes_per_pixel, uint32_t width,
                                                       uint32_t height, const uint8_t* data, int keep_order);
[[nodiscard]] image_error_code load_image_rgba(const std::string& path, uint32_t* width, uint32_t* height,
                                               std::vector<uint8_t>* buffer, int keep_bgr);
// Upper-cased first three characters after the last '.'; empty without one.
std::string image_file_suffix(const std::string& path);

// ---------------------------------------------------------------------------
// Raw Netpbm (P4, P5, P6) in memory, to and from planar RGB (three planes
// R, G, B of width x height bytes, rows top-down).
//
// Readers: -1 refused (outputs unchanged), 0 done; the planar vector is
// replaced. Sizes beyond default_decode_limits(), a side of 0 and a file
// shorter than its samples are refused.
[[nodiscard]] int read_pbm_buffer(const uint8_t* bytes, size_t length, std::vector<uint8_t>& planar, int& width, int& height);
[[nodiscard]] int read_pgm_buffer(const uint8_t* bytes, size_t length, std::vector<uint8_t>& planar, int& width, int& height);
[[nodiscard]] int read_ppm_buffer(const uint8_t* bytes, size_t length, std::vector<uint8_t>& planar, int& width, int& height);
// Writers: the whole file.
void write_pbm_buffer(const uint8_t* planar, int width, int height, std::vector<uint8_t>& out);
void write_pgm_buffer(const uint8_t* planar, int width, int height, std::vector<uint8_t>& out);
void write_ppm_buffer(const uint8_t* planar, int width, int height, std::vector<uint8_t>& out);

}  // namespace codec
