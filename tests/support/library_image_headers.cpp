/*
 * Feeds in-memory image bytes to libpng or libjpeg and copies out header fields, or goes the other
 * way, from raw 8-bit pixel rows to an encoded stream. Both libraries report a fatal error by
 * jumping, not by returning, so each public function calls setjmp before its reading or writing
 * calls. When the jump lands, it destroys the library's objects, records a non-fatal gtest failure
 * and returns an empty result, and the calling test runs on. The small callbacks and structs carry
 * the bytes, the read position and the jump target through the libraries' C interfaces.
 */
#include "support/library_image_headers.h"

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

namespace fixture {

namespace {

// PNG densities are per metre: 300 ppi is written as round(300 / 0.0254) = 11811, and read back as
// round(11811 * 0.0254) = 300.
constexpr double kMetresPerInch = 0.0254;

struct PngReadSource {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

// libpng calls this for each run of bytes it wants, and expects exactly count of them. png_error
// does not return, so a short source never reaches the memcpy.
void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<PngReadSource*>(png_get_io_ptr(png));
  if (source->at + count > source->bytes.size()) png_error(png, "read past the end");
  std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
}

void WritePngBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// The manager must stay the first member: libjpeg hands back only a pointer to it, and JpegFails
// casts that pointer to the whole struct to find the jump target.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which ends the process. It must not return, because
// libjpeg does not expect to carry on after it.
void JpegFails(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

}  // namespace

LibraryHeader PngHeaderByLibpng(std::span<const uint8_t> bytes) {
  LibraryHeader header;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  PngReadSource source{bytes};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    ADD_FAILURE() << "libpng refused the header";
    return {};
  }
  png_set_read_fn(png, &source, ReadPngBytes);
  // Reads the chunks up to the first image data and decodes no pixels.
  png_read_info(png, info);
  header.width = static_cast<int>(png_get_image_width(png, info));
  header.height = static_cast<int>(png_get_image_height(png, info));
  header.components = png_get_channels(png, info);
  // Bit depth is per channel: 8-bit RGB gives 8 * 3 = 24. An alpha channel counts as a component
  // too.
  header.bits_per_pixel = png_get_bit_depth(png, info) * header.components;
  // Only the colour bit is tested, so grey with alpha is "GRAY", and a palette image is "RGB"
  // although it has one component.
  header.color = (png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) ? "RGB" : "GRAY";
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  // A pHYs chunk of unknown unit gives only the pixel's aspect ratio, so ppi then stays -1.
  if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER)
    header.ppi = static_cast<int>(std::lround(x * kMetresPerInch));
  png_destroy_read_struct(&png, &info, nullptr);
  return header;
}

LibraryHeader JpegHeaderByLibjpeg(std::span<const uint8_t> bytes) {
  LibraryHeader header;
  jpeg_decompress_struct info{};
  JpegError error{};
  // The error manager has to be in place before jpeg_create_decompress, which can already fail;
  // the zeroed info lets the destroy call run even then.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFails;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    ADD_FAILURE() << "libjpeg refused the header";
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  header.width = static_cast<int>(info.image_width);
  header.height = static_cast<int>(info.image_height);
  header.components = info.num_components;
  header.bits_per_pixel = info.data_precision * info.num_components;
  header.color = info.jpeg_color_space == JCS_GRAYSCALE ? "GRAY" : info.jpeg_color_space == JCS_YCbCr ? "YCC" : "RGB";
  if (info.saw_JFIF_marker && info.density_unit == 1) header.ppi = info.X_density;
  // Unit 2 is dots per centimetre: 118 becomes round(118 * 2.54) = 300. Unit 0 states no density
  // and leaves ppi at -1.
  if (info.saw_JFIF_marker && info.density_unit == 2) header.ppi = static_cast<int>(std::lround(info.X_density * 2.54));
  jpeg_destroy_decompress(&info);
  return header;
}

std::vector<uint8_t> PngWithDensity(const std::vector<uint8_t>& pixels, int width, int height, int channels, int ppi) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the image";
    return {};
  }
  png_set_write_fn(png, &out, WritePngBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const auto per_metre = static_cast<png_uint_32>(std::lround(ppi / kMetresPerInch));
  // Has to come before png_write_info, which writes the chunks that precede the image data.
  png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row)
    png_write_row(png, pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width * channels));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> JpegWithDensity(const std::vector<uint8_t>& pixels, int width, int height, int channels, int ppi) {
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFails;
  // Null with size 0 makes jpeg_mem_dest allocate the output itself. That memory belongs to this
  // function, and jpeg_destroy_compress does not free it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    ADD_FAILURE() << "libjpeg could not write the image";
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = channels;
  info.in_color_space = channels == 3 ? JCS_RGB : JCS_GRAYSCALE;
  // Takes its settings from in_color_space, so that is set first. It also resets the density
  // fields, so those are set after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  info.density_unit = 1;
  info.X_density = info.Y_density = static_cast<UINT16>(ppi);
  jpeg_start_compress(&info, TRUE);
  for (int row = 0; row < height; ++row) {
    JSAMPROW line = const_cast<JSAMPROW>(pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width * channels));
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  // Buffer and size are final only after jpeg_finish_compress, and the copy must be made before
  // the free.
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace fixture
