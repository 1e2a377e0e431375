/*
 * Decodes JPEG and PNG bytes into a local picture, then passes it through one shared check that
 * hands the pixels over only on success.
 */
#include "display/image_readers.h"

#include "image_codecs/raster_platform_formats.h"

namespace display {

namespace {

// Every check precedes the first write to out, so a failed decode, an empty size or two channels
// leave it unchanged.
bool ToRecordImage(bool decoded, codec::DecodedImage& image, nist::RecordImage& out) {
  if (!decoded || image.width <= 0 || image.height <= 0) return false;
  if (image.channels != 1 && image.channels != 3) return false;
  out.format = image.channels == 3 ? nist::RecordImage::Format::Rgb24 : nist::RecordImage::Format::Grey8;
  out.width = image.width;
  out.height = image.height;
  out.pixels = std::move(image.pixels);
  return true;
}

}  // namespace

bool DecodeJpegImage(std::span<const uint8_t> data, nist::RecordImage& out) {
  codec::DecodedImage image;
  return ToRecordImage(codec::decode_jpeg_memory(data, image), image, out);
}

bool DecodePngImage(std::span<const uint8_t> data, nist::RecordImage& out) {
  codec::DecodedImage image;
  return ToRecordImage(codec::decode_png_memory(data, image), image, out);
}

}  // namespace display
