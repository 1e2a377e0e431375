// JPEG, PNG, TIFF and BMP images for the headless build: memory decoders and
// encoders over libjpeg-turbo, libpng and our own BMP code, and whole files
// (TIFF through libtiff) to and from planar RGB.
#include "image_codecs/raster_platform_formats.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "image_codecs/byte_reader.h"
#include "image_codecs/codec_diagnostics.h"
#include "image_codecs/lossless_jpeg.h"
#include "image_codecs/raster_internal.h"
#include "platform/byte_buffer.h"

namespace codec {

namespace {

// Takes 64-bit sizes so that a caller can pass header values before narrowing them to int. Callers
// give the channel count their buffer will need, which may differ from what the file stores.
bool within_limits(uint64_t width, uint64_t height, uint64_t channels) {
  return default_decode_limits().allows(width, height, channels);
}

// ---------------------------------------------------------------------------
// libjpeg glue: errors jump back instead of exiting; warnings stay quiet.

struct JpegError {
  // Must stay the first member: libjpeg hands back only a pointer to the manager, and
  // jpeg_error_exit casts that pointer to the whole JpegError to find the jump buffer.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that an error_exit handler does not return. The jump lands in the setjmp of
// run_jpeg_decode or run_jpeg_encode, so one of those calls must still be on the stack when
// libjpeg reports an error.
[[noreturn]] void jpeg_error_exit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void jpeg_quiet(j_common_ptr) {}

// Progressive streams can repeat scans without end; stop well past any
// real encoder's count.
constexpr int kMaxJpegScans = 1000;
void jpeg_scan_guard(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > kMaxJpegScans) jpeg_error_exit(info);
}

// The decoder proper; setjmp lives here so every object touched after it is
// reached through a reference into the caller's frame.
bool run_jpeg_decode(jpeg_decompress_struct& info, JpegError& error, std::span<const uint8_t> data,
                     DecodedImage& result) {
  // setjmp yields 0 when first called and 1 when jpeg_error_exit jumps back, so a libjpeg error
  // below ends here as false. It must come before the first libjpeg call. Cleanup of info is left
  // to the caller on each way out.
  if (setjmp(error.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  // Must be set between reading the header and starting the decompression. One-component files
  // stay grey and others are asked for as RGB; a colour space that libjpeg cannot convert to RGB
  // raises an error and so returns false.
  info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // Checked on the header's size, before jpeg_start_decompress allocates its working memory. Three
  // channels are assumed even for grey, since the planar form made later has three planes.
  if (!within_limits(info.image_width, info.image_height, 3)) return false;
  jpeg_start_decompress(&info);
  result.width = int(info.output_width);
  result.height = int(info.output_height);
  result.channels = info.output_components;
  if (result.channels != 1 && result.channels != 3) return false;
  const size_t row = size_t(result.width) * result.channels;
  try {
    result.pixels.assign(row * result.height, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW line = result.pixels.data() + row * info.output_scanline;
    if (jpeg_read_scanlines(&info, &line, 1) != 1) return false;
  }
  jpeg_finish_decompress(&info);
  return true;
}

// Same error scheme as run_jpeg_decode: false after a jump, with info destroyed by the caller. The
// pixels are interleaved rows without padding, and buffer and size are filled in through the
// caller's variables.
bool run_jpeg_encode(jpeg_compress_struct& info, JpegError& error, const uint8_t* pixels, int width, int height,
                     int channels, int quality, unsigned char** buffer, unsigned long* size) {
  if (setjmp(error.jump)) return false;
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = channels;
  info.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. They also install a standard
  // quality, so jpeg_set_quality has to follow or its tables would be overwritten.
  jpeg_set_defaults(&info);
  // TRUE limits the quantisation values to the 8-bit range of baseline JPEG, which matters at very
  // low qualities.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t row = size_t(width) * channels;
  while (info.next_scanline < info.image_height) {
    // The cast exists because libjpeg's row type is not const; the compressor reads the row
    // without changing it.
    JSAMPROW line = const_cast<JSAMPROW>(pixels + row * info.next_scanline);
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

// Decodes into a local image and moves it to out at the end, so a failure leaves out as it was.
bool decode_lossless(std::span<const uint8_t> data, DecodedImage& out) {
  DecodedImage result;
  int depth = 0, ppi = -1;
  if (jpegl_decode_mem(data, result.pixels, result.width, result.height, depth, ppi) < 0) return false;
  // The depth is taken as bits per whole pixel: 8 gives one channel and 24 gives three. The pixel
  // count is then compared with the stated size, because later code indexes the buffer by width,
  // height and channels.
  result.channels = depth / 8;
  if ((result.channels != 1 && result.channels != 3) ||
      result.pixels.size() != size_t(result.width) * result.height * result.channels)
    return false;
  out = std::move(result);
  return true;
}

// ---------------------------------------------------------------------------
// BMP

void put_le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// ---------------------------------------------------------------------------
// Files

int read_file(const std::string& path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -2;
  int result = 1;
  long size = -1;
  // The order matters: the size is the position at the end of the file, the stream must then go
  // back to the start for the read, and the limit is tested only once size is known to be
  // non-negative.
  if (std::fseek(f, 0, SEEK_END) != 0 || (size = std::ftell(f)) < 0 || std::fseek(f, 0, SEEK_SET) != 0 ||
      uint64_t(size) > default_decode_limits().max_bytes) {
    result = -4;
  } else {
    try {
      out.resize(size_t(size));
      if (size > 0 && std::fread(out.data(), 1, out.size(), f) != out.size()) result = -4;
    } catch (const std::bad_alloc&) {
      result = -4;
    }
  }
  std::fclose(f);
  return result;
}

// Returns 1 on success, -2 if the file cannot be opened and -3 if writing fails. An existing file
// is emptied as soon as it is opened, so callers finish encoding first.
int write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return -2;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only at the close, so a full disk can show up here after a
  // successful fwrite. The close is done in its own statement so that it also happens when the
  // write failed.
  const bool closed = std::fclose(f) == 0;
  return ok && closed ? 1 : -3;
}

// libtiff's errors take the codecs' diagnostic way instead of its own print to stderr.
void tiff_error(const char*, const char* format, va_list args) { codec_vdiag(format, args); }

void quiet_tiff_warnings() {
  // The handlers are global to libtiff, so they are installed once. Initialisation of a local
  // static runs a single time even when several threads arrive together.
  static const bool once = [] {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(tiff_error);
    return true;
  }();
  (void)once;
}

// Returns 1 on success, -2 if the file cannot be opened and -1 if it is not a readable TIFF or
// exceeds the limits. out is filled in place and may be partly set on failure, so it is to be used
// only after a 1.
int load_tiff(const std::string& path, DecodedImage& out) {
  quiet_tiff_warnings();
  // TIFFOpen gives null both for a missing file and for one that is not a TIFF. Opening the file
  // first tells the two apart, as -2 and -1.
  if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    return -2;
  }
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return -1;
  uint32_t width = 0, height = 0;
  int result = -1;
  // A missing tag leaves its variable at 0, which the limits refuse along with oversized images.
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  // Four channels are counted because libtiff's RGBA raster takes one 32-bit word per pixel.
  if (within_limits(width, height, 4)) {
    std::vector<uint32_t> raster;
    try {
      raster.resize(size_t(width) * height);
      // libtiff's plain RGBA reader puts the bottom row first; asking for top-left orientation
      // makes raster[0] the upper left pixel, the row order DecodedImage uses. The final 0 tells
      // libtiff not to stop at the first read error.
      if (TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        out.width = int(width);
        out.height = int(height);
        out.channels = 3;
        out.pixels.resize(raster.size() * 3);
        // Each word packs four samples, which the TIFFGet macros extract independently of byte
        // order. The alpha sample is dropped, so three bytes are kept per pixel.
        for (size_t i = 0; i < raster.size(); ++i) {
          out.pixels[3 * i] = uint8_t(TIFFGetR(raster[i]));
          out.pixels[3 * i + 1] = uint8_t(TIFFGetG(raster[i]));
          out.pixels[3 * i + 2] = uint8_t(TIFFGetB(raster[i]));
        }
        result = 1;
      }
    } catch (const std::bad_alloc&) {
      result = -1;
    }
  }
  TIFFClose(tif);
  return result;
}

// Writes interleaved RGB rows, top row first; rgb must hold width * height * 3 bytes. Returns 1 on
// success, -2 if the file cannot be created and -3 if a row cannot be written.
int save_tiff(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
  quiet_tiff_warnings();
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return -2;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  // Comes after the size, sample and compression tags because libtiff works out the default strip
  // height from the scan line size those tags imply.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  int result = 1;
  const size_t row = size_t(width) * 3;
  for (int y = 0; y < height && result == 1; ++y)
    if (TIFFWriteScanline(tif, const_cast<uint8_t*>(rgb.data() + row * y), uint32_t(y), 0) < 0) result = -3;
  TIFFClose(tif);
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// JPEG

bool decode_jpeg_memory(std::span<const uint8_t> data, DecodedImage& out) {
  if (data.size() < 4 || data.size() > default_decode_limits().max_bytes) return false;
  if (is_lossless_jpeg(data)) return decode_lossless(data, out);
  jpeg_decompress_struct info{};
  JpegError error{};
  DecodedImage result;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpeg_error_exit;
  error.manager.output_message = jpeg_quiet;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = jpeg_scan_guard;
  info.progress = &progress;
  const bool ok = run_jpeg_decode(info, error, data, result);
  // Reached after success, an early refusal or an error jump alike. Starting from a zeroed struct
  // lets libjpeg destroy it even if creation itself failed.
  jpeg_destroy_decompress(&info);
  if (!ok) return false;
  out = std::move(result);
  return true;
}

// Takes interleaved grey or RGB rows without padding. out is cleared first, so a refused or failed
// encode leaves it empty.
bool encode_jpeg_memory(const uint8_t* pixels, int width, int height, int channels, int quality,
                        std::vector<uint8_t>& out) {
  out.clear();
  // 65500 is libjpeg's own limit for a side, a little below the 65535 that the format's 16-bit
  // fields could hold.
  if (!pixels || width <= 0 || height <= 0 || width > 65500 || height > 65500 || (channels != 1 && channels != 3))
    return false;
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpeg_error_exit;
  error.manager.output_message = jpeg_quiet;
  // A null buffer with size 0 makes jpeg_mem_dest allocate the output with malloc and enlarge it
  // as needed. That is why it is released with std::free once its bytes have been copied to out.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = run_jpeg_encode(info, error, pixels, width, height, channels, quality, &buffer, &size);
  jpeg_destroy_compress(&info);
  if (ok && buffer) out.assign(buffer, buffer + size);
  std::free(buffer);
  return ok && !out.empty();
}

// ---------------------------------------------------------------------------
// PNG (libpng's simplified interface, which reports errors as results)

namespace {

// libpng allocates (and clears) a chunk's stated length before it finds the
// file too short, so a few bytes could ask for a gigabyte. Every chunk up to
// the first image data must be read to decode at all; one that runs past the
// end refuses the file here.
bool png_chunks_fit(std::span<const uint8_t> data) {
  size_t at = 8;  // signature
  while (at + 8 <= data.size()) {
    // Chunk lengths are stored big-endian. The sum is built in 64 bits so that adding the 12 bytes
    // of framing cannot wrap.
    const uint64_t length = (uint64_t{data[at]} << 24) | (uint64_t{data[at + 1]} << 16) |
                            (uint64_t{data[at + 2]} << 8) | data[at + 3];
    // Tested before the length check, so image data that is cut short still goes to libpng, which
    // decides what to do with it.
    if (std::memcmp(&data[at + 4], "IDAT", 4) == 0) return true;
    // The loop condition keeps `at` within the data, so the subtraction cannot wrap. For the usual
    // first chunk, at is 8 and the length 13: 25 bytes must remain, and the next chunk starts at
    // 33.
    if (length + 12 > data.size() - at) return false;  // length, type, data, CRC
    at += static_cast<size_t>(length) + 12;
  }
  return true;  // libpng reports what is missing
}

}  // namespace

bool decode_png_memory(std::span<const uint8_t> data, DecodedImage& out) {
  if (!png_chunks_fit(data)) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return false;
  // After the header is read, format describes the file. Palette images count as colour, so they
  // come out as RGB; writing format back asks libpng to convert to plain 8-bit samples without
  // alpha.
  const bool colour = image.format & PNG_FORMAT_FLAG_COLOR;
  image.format = colour ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  if (!within_limits(image.width, image.height, 3)) {
    // Once begin_read has succeeded, libpng holds memory for the image. A successful finish_read
    // releases it, so the exits taken before that free it explicitly.
    png_image_free(&image);
    return false;
  }
  DecodedImage result;
  result.width = int(image.width);
  result.height = int(image.height);
  result.channels = colour ? 3 : 1;
  try {
    // PNG_IMAGE_SIZE is derived from image.format, so it has to be evaluated after the output
    // format is chosen.
    result.pixels.resize(PNG_IMAGE_SIZE(image));
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    return false;
  }
  // Transparent pixels are shown over white.
  png_color white{255, 255, 255};
  // A row stride of 0 means rows packed without padding, which matches the size allocated above.
  if (!png_image_finish_read(&image, &white, result.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out = std::move(result);
  return true;
}

// Takes tightly packed 8-bit grey or RGB rows. On failure out is empty; on success it is cut to
// the length actually written.
bool encode_png_memory(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out) {
  out.clear();
  if (!pixels || width <= 0 || height <= 0 || (channels != 1 && channels != 3)) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  // Room for the worst case, so the image is compressed once rather than
  // once to learn the size and again to write it.
  // (The bound wraps for images of gigabytes: a write that reports needing
  // more than it had is given that once.)
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      out.resize(size);
    } catch (const std::bad_alloc&) {
      out.clear();
      return false;
    }
    // On entry size is the room available, and on return it is the number of bytes the image
    // needs. If the buffer was too small the call fails with size above out.size(), and the second
    // pass resizes to that figure.
    if (png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr) && size != 0) {
      out.resize(size);
      return true;
    }
    // A failure that does not ask for more room would only repeat itself, so the loop ends.
    if (size <= out.size()) break;
    // The same png_image is used again, so the status left by the first attempt is cleared.
    image.warning_or_error = 0;
  }
  out.clear();
  return false;
}

// ---------------------------------------------------------------------------
// BMP: uncompressed 1-, 4-, 8-, 24- and 32-bit files.

bool decode_bmp_memory(std::span<const uint8_t> data, DecodedImage& out) {
  ByteReader in(data);
  uint8_t b, m;
  uint32_t file_size, reserved, offset, header_size;
  if (!in.read_u8(b) || !in.read_u8(m) || b != 'B' || m != 'M' || !in.read_u32le(file_size) ||
      !in.read_u32le(reserved) || !in.read_u32le(offset) || !in.read_u32le(header_size))
    return false;
  int64_t width = 0, height = 0;
  uint16_t planes = 0, bits = 0;
  uint32_t compression = 0, colours_used = 0;
  // The 12-byte header has unsigned 16-bit sides and no compression or colour count fields. Those
  // keep their zero values, meaning uncompressed with a full palette.
  if (header_size == 12) {
    uint16_t w, h;
    if (!in.read_u16le(w) || !in.read_u16le(h) || !in.read_u16le(planes) || !in.read_u16le(bits)) return false;
    width = w, height = h;
  } else if (header_size >= 40) {
    // The three values read into skip are the image size and the two resolutions. They are passed
    // over to reach the colour count, and the row size is computed from width and depth instead.
    uint32_t w, h, skip;
    if (!in.read_u32le(w) || !in.read_u32le(h) || !in.read_u16le(planes) || !in.read_u16le(bits) ||
        !in.read_u32le(compression) || !in.read_u32le(skip) || !in.read_u32le(skip) || !in.read_u32le(skip) ||
        !in.read_u32le(colours_used))
      return false;
    // The sides are signed here, and a negative height marks rows stored top to bottom. Holding
    // them in 64 bits lets even the lowest 32-bit height be negated without overflow.
    width = int32_t(w), height = int32_t(h);
  } else {
    return false;
  }
  const bool top_down = height < 0;
  if (top_down) height = -height;
  // Uncompressed only; 32-bit files may name their standard masks.
  if (width <= 0 || height <= 0 || !(compression == 0 || (compression == 3 && bits == 32))) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  if (!within_limits(uint64_t(width), uint64_t(height), 3)) return false;

  // Palette right after the header.
  const uint32_t entry = header_size == 12 ? 3 : 4;
  // Filled with black so that an index beyond the stored entries still finds a colour. 256 entries
  // cover every index of up to 8 bits.
  std::vector<uint8_t> palette(256 * 3, 0);
  if (bits <= 8) {
    // A colour count of 0 means the full palette for the depth, for instance 16 entries at 4 bits.
    // Larger counts are cut to 256, the capacity of the table.
    uint32_t count = colours_used ? colours_used : (1u << bits);
    count = std::min<uint32_t>(count, 256);
    // The position is absolute: 14 bytes of file header plus the stated header size. This also
    // passes over the extra fields of headers longer than 40 bytes.
    if (!in.seek(14 + size_t(header_size))) return false;
    for (uint32_t i = 0; i < count; ++i) {
      std::span<const uint8_t> e;
      if (!in.read_span(entry, e)) break;
      // Entries are stored blue, green, red, with an unused fourth byte in the longer headers, and
      // are turned to RGB here.
      palette[3 * i] = e[2], palette[3 * i + 1] = e[1], palette[3 * i + 2] = e[0];
    }
  }
  // Rows are padded to 4 bytes. Five pixels at 24 bits are 120 bits: (120 + 31) / 32 = 4 words, so
  // 16 bytes, of which 15 carry pixels.
  const uint64_t stride = ((uint64_t(bits) * uint64_t(width) + 31) / 32) * 4;
  // The pixels are stored raw: every row must be in the file (the last one
  // without its padding) before the image is allocated.
  const uint64_t pixel_bytes = stride * uint64_t(height - 1) + (uint64_t(bits) * uint64_t(width) + 7) / 8;
  // The offset is tested first because the unsigned subtraction would wrap if it lay past the end.
  // Two rows of the 5-pixel example need 16 + 15 = 31 bytes after it.
  if (offset > data.size() || data.size() - offset < pixel_bytes) return false;
  DecodedImage result;
  result.width = int(width);
  result.height = int(height);
  result.channels = 3;
  try {
    result.pixels.assign(size_t(width) * size_t(height) * 3, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int64_t file_row = 0; file_row < height; ++file_row) {
    const uint64_t at = uint64_t(offset) + uint64_t(file_row) * stride;
    const uint8_t* row = data.data() + at;
    // The last row may lack its padding, so the bytes that can be read may be fewer than the
    // stride.
    const uint64_t available = std::min<uint64_t>(stride, data.size() - at);
    // Rows are normally stored bottom-up: with height 3, file row 0 becomes picture row 2.
    const int64_t y = top_down ? file_row : height - 1 - file_row;
    uint8_t* o = result.pixels.data() + size_t(y) * size_t(width) * 3;
    for (int64_t x = 0; x < width; ++x) {
      const uint64_t bit = uint64_t(x) * bits;
      if ((bit + bits + 7) / 8 > available) break;
      if (bits <= 8) {
        const uint8_t byte = row[bit / 8];
        // Pixels fill a byte from its high bits down. At 4 bits, x = 3 starts at bit 12: byte 1,
        // shift 8 - 4 - 4 = 0, hence the low half. At 1 bit, x = 9 uses byte 1 with shift 6.
        const uint32_t index = bits == 8 ? byte : (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        std::memcpy(o + 3 * x, &palette[3 * index], 3);
      } else {
        // Samples are stored blue, green, red; the fourth byte of a 32-bit pixel is ignored.
        const uint8_t* p = row + bit / 8;
        o[3 * x] = p[2], o[3 * x + 1] = p[1], o[3 * x + 2] = p[0];
      }
    }
  }
  out = std::move(result);
  return true;
}

namespace {

// A 24-bit BMP of `width` x `height`, its rows bottom-up, each put by
// put_row(y, dst) as BGR for picture row y (counted from the top) and padded
// with zeros. Each row is made in a scratch row and appended, so no byte of
// the file is written twice.
template <typename PutRow>
bool encode_bmp_rows(int width, int height, std::vector<uint8_t>& out, PutRow put_row) {
  out.clear();
  // Rounds the row up to a multiple of 4: a width of 5 gives (15 + 3) & ~3 = 16.
  const uint64_t stride = (uint64_t(width) * 3 + 3) & ~uint64_t{3};
  const uint64_t image = stride * uint64_t(height);
  // The file and image sizes go into 32-bit header fields, so a larger total could not be
  // recorded.
  if (54 + image > 0xFFFFFFFFull) return false;
  out.reserve(size_t(54 + image));
  out.push_back('B');
  out.push_back('M');
  put_le(out, uint32_t(54 + image), 4);
  put_le(out, 0, 4);
  // The pixels start right after the 14-byte file header and the 40-byte information header, as a
  // 24-bit image needs no palette.
  put_le(out, 54, 4);
  put_le(out, 40, 4);
  put_le(out, uint32_t(width), 4);
  // A positive height declares bottom-up rows, so it must agree with the loop below, which runs
  // from the last picture row to the first.
  put_le(out, uint32_t(height), 4);
  put_le(out, 1, 2);
  put_le(out, 24, 2);
  put_le(out, 0, 4);
  put_le(out, uint32_t(image), 4);
  put_le(out, 2835, 4);  // 72 dpi
  put_le(out, 2835, 4);
  put_le(out, 0, 4);
  put_le(out, 0, 4);
  const size_t w = size_t(width);
  platform::ByteBuffer row(static_cast<size_t>(stride));
  // The padding is cleared once; put_row leaves these bytes alone, so they stay zero for each row
  // appended.
  std::fill(row.begin() + std::ptrdiff_t(3 * w), row.end(), uint8_t{0});
  for (int y = height - 1; y >= 0; --y) {
    put_row(size_t(y), row.data());
    out.insert(out.end(), row.begin(), row.end());
  }
  return true;
}

}  // namespace

// Accepts tightly packed grey or RGB rows, top row first. Grey is written as 24-bit too, with its
// value repeated in each sample, so no palette is needed.
bool encode_bmp_memory(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out) {
  out.clear();
  if (!pixels || width <= 0 || height <= 0 || (channels != 1 && channels != 3)) return false;
  const size_t w = size_t(width);
  return encode_bmp_rows(width, height, out, [&](size_t y, uint8_t* dst) {
    const uint8_t* row = pixels + y * w * size_t(channels);
    if (channels == 1) {
      for (size_t x = 0; x < w; ++x) dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = row[x];
    } else {
      for (size_t x = 0; x < w; ++x) {
        dst[3 * x] = row[3 * x + 2];
        dst[3 * x + 1] = row[3 * x + 1];
        dst[3 * x + 2] = row[3 * x];
      }
    }
  });
}

// ---------------------------------------------------------------------------
// Planar RGB

namespace {

// One channel of interleaved pixels, read as a sequence: appended to the
// planes without filling them first.
class ChannelIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = uint8_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const uint8_t*;
  using reference = const uint8_t&;
  // p is the channel's first sample and step the distance to its next one. The pixels are borrowed
  // and must outlive the iterator.
  ChannelIterator(const uint8_t* p, size_t step) : p_(p), step_(step) {}
  reference operator*() const { return *p_; }
  ChannelIterator& operator++() {
    p_ += step_;
    return *this;
  }
  ChannelIterator operator++(int) {
    ChannelIterator was = *this;
    p_ += step_;
    return was;
  }
  ChannelIterator& operator--() {
    p_ -= step_;
    return *this;
  }
  ChannelIterator& operator+=(difference_type n) {
    p_ += n * difference_type(step_);
    return *this;
  }
  // Counts samples, not bytes: an RGB range 12 bytes long holds 4 samples. Vector insertion uses
  // this distance to make room for the range up front.
  difference_type operator-(const ChannelIterator& o) const { return (p_ - o.p_) / difference_type(step_); }
  bool operator==(const ChannelIterator& o) const { return p_ == o.p_; }

 private:
  const uint8_t* p_;
  size_t step_;
};

}  // namespace

// Lays out all red samples, then green, then blue: r0 g0 b0 r1 g1 b1 becomes r0 r1 g0 g1 b0 b1.
// planar must not be the image's own pixel vector, since it is cleared before the pixels are read.
void decoded_to_planar(const DecodedImage& image, std::vector<uint8_t>& planar) {
  const size_t plane = size_t(image.width) * image.height;
  // An image whose buffer is shorter than its stated size, or whose channel count is neither 1 nor
  // 3, becomes black planes of that size, so its pixels are not read out of range.
  if (image.pixels.size() < plane * image.channels || (image.channels != 1 && image.channels != 3)) {
    planar.assign(plane * 3, 0);
    return;
  }
  // Every byte of the planes comes from the pixels: appended, never zeroed first.
  planar.clear();
  planar.reserve(plane * 3);
  const uint8_t* pixels = image.pixels.data();
  if (image.channels == 1) {
    // Grey has a single channel, so the same samples serve as the red, green and blue planes.
    for (int c = 0; c < 3; ++c) planar.insert(planar.end(), pixels, pixels + plane);
    return;
  }
  for (size_t c = 0; c < 3; ++c)
    planar.insert(planar.end(), ChannelIterator(pixels + c, 3), ChannelIterator(pixels + c + 3 * plane, 3));
}

namespace {

// Reverses the three-channel case of decoded_to_planar. Both buffers must hold 3 * plane bytes and
// must not overlap.
void interleave_planes(const uint8_t* planar, size_t plane, uint8_t* rgb) {
  for (size_t p = 0; p < plane; ++p) {
    rgb[3 * p] = planar[p];
    rgb[3 * p + 1] = planar[plane + p];
    rgb[3 * p + 2] = planar[2 * plane + p];
  }
}

}  // namespace

// A side of zero or less gives an empty vector. A null planar gives a black image of the requested
// size, because the vector starts zeroed.
std::vector<uint8_t> planar_to_rgb(const uint8_t* planar, int width, int height) {
  const size_t plane = width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
  std::vector<uint8_t> rgb(plane * 3, 0);
  if (planar) interleave_planes(planar, plane, rgb.data());
  return rgb;
}

// suffix is matched exactly, in capitals and without a dot. Returns 1 on success, -1 if the
// content cannot be decoded or the suffix is unknown, and otherwise the code of load_tiff or
// read_file. planar, width and height change only on success.
int load_platform_image_file(const std::string& path, const std::string& suffix, std::vector<uint8_t>& planar,
                             int& width, int& height) {
  DecodedImage image;
  if (suffix == "TIF") {
    const int result = load_tiff(path, image);
    if (result != 1) return result;
  } else {
    std::vector<uint8_t> bytes;
    const int read = read_file(path, bytes);
    if (read != 1) return read;
    bool ok = false;
    if (suffix == "PNG") ok = decode_png_memory(bytes, image);
    else if (suffix == "JPG" || suffix == "JPE") ok = decode_jpeg_memory(bytes, image);
    else if (suffix == "BMP") ok = decode_bmp_memory(bytes, image);
    if (!ok) return -1;
  }
  decoded_to_planar(image, planar);
  width = image.width;
  height = image.height;
  return 1;
}

// Accepts the keys TIF, BMP, PNG and JPG, and gives -1 for others or for an empty image. Except
// for TIFF, the file is encoded in memory first, so a failed encode does not touch an existing
// file at path.
int save_platform_image_file(const std::string& path, const std::string& key, const uint8_t* planar, int width,
                             int height) {
  if (!planar || width <= 0 || height <= 0) return -1;
  if (key == "TIF") return save_tiff(path, planar_to_rgb(planar, width, height), width, height);
  const size_t plane = size_t(width) * size_t(height);
  std::vector<uint8_t> bytes;
  if (key == "BMP") {
    // Straight from the planes: no interleaved copy between.
    const size_t w = size_t(width);
    if (!encode_bmp_rows(width, height, bytes, [&](size_t y, uint8_t* dst) {
          raster_detail::planes_row_to_bgr(planar, plane, w, y, dst);
        }))
      return -1;
    return write_file(path, bytes);
  }
  // Every byte is written by the interleave: no fill before it.
  platform::ByteBuffer rgb(plane * 3);
  interleave_planes(planar, plane, rgb.data());
  bool ok = false;
  if (key == "PNG") ok = encode_png_memory(rgb.data(), width, height, 3, bytes);
  else if (key == "JPG") ok = encode_jpeg_memory(rgb.data(), width, height, 3, 90, bytes);
  if (!ok) return -1;
  return write_file(path, bytes);
}

}  // namespace codec
