/*
 * Turns a file on disk into a preview bitmap in one pass: cheap checks on the path and size, a
 * single read, one decoder picked by extension, then a shared test of the result. Each decoder
 * fills the same local image, and the caller's preview is assigned only after that test passes.
 * Raw data goes through DecodeRaw, which reports size mismatches itself and leaves other decoding
 * failures to the shared test.
 */
#include "display/preview_loader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "display/image_readers.h"
#include "display/record_decoding.h"
#include "image_codecs/binary_image.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/jpeg2000.h"
#include "platform/settings_folder.h"
#include "record_layer/report_error.h"

namespace display {

namespace {

std::string LowerExtension(const std::string& file_name) {
  std::string ext = std::filesystem::path(file_name).extension().string();
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// kBadSize (reported) for data shorter than the uncompressed rows it should hold.
PreviewStatus DecodeRaw(std::span<const uint8_t> data, int width, int height, RawPreviewKind kind,
                        nist::RecordImage& out) {
  // Rows start on byte boundaries; 64 bits so no size wraps.
  const int64_t padded_width = (int64_t{width} + 7) / 8 * 8;
  // For example, 12 x 10 pixels pad to 16 bits a row, so 16 * 10 / 8 = 20 bytes are expected.
  const int64_t expected = padded_width * height / 8;
  const int64_t size = static_cast<int64_t>(data.size());
  // By size, only data shorter than the uncompressed rows counts as group 4: with 20 bytes
  // expected, 19 are decompressed and 20 are unpacked. The too-small error below can therefore
  // arise only for kUncompressed.
  const bool group4 = kind == RawPreviewKind::kGroup4 || (kind == RawPreviewKind::kBySize && size < expected);
  const uint8_t* grey = nullptr;
  if (group4) {
    grey = codec::decode_type8_image(data, width, height);
  } else {
    if (size < expected) {
      nist::ReportError(
          "Error: byte array size smaller than expected.\nMost probably image width or height should be smaller "
          "than currently set.");
      return PreviewStatus::kBadSize;
    }
    // Surplus data is reported but still shown; the unpacker gets just the first expected bytes.
    if (size > expected)
      nist::ReportError(
          "Error: byte array size larger than expected.\nMost probably image width or height should be bigger than "
          "currently set.");
    grey = codec::unpack_type8_image(data.first(static_cast<size_t>(expected)), width, height);
  }
  // Not reported here, because the caller gives the message for this status.
  if (!grey) return PreviewStatus::kNotDecoded;
  nist::RecordImage image;
  // A size beyond the decode limits leaves the image empty although kShown is returned; the
  // caller's empty() test catches that.
  FillBitmapFromGrey(image, std::span<const uint8_t>(grey, static_cast<size_t>(int64_t{width} * height)), width,
                     height, width);
  out = std::move(image);
  return PreviewStatus::kShown;
}

}  // namespace

bool IsFormattedImageFile(const std::string& file_name) {
  const std::string ext = LowerExtension(file_name);
  return ext == ".wsq" || ext == ".jpg" || ext == ".jpeg" || ext == ".jp2" || ext == ".png";
}

PreviewStatus LoadPreviewImageFile(const std::string& file_name, int width, int height, RawPreviewKind kind,
                                   nist::RecordImage& preview) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file_name, ec)) {
    nist::ReportError("Error: file not found. Unable to read file:\n" + file_name);
    return PreviewStatus::kNotFound;
  }
  const std::string ext = LowerExtension(file_name);
  // Width and height matter only for raw data; the other formats supply their own, so zeros are
  // accepted for them.
  const bool raw = !IsFormattedImageFile(file_name);
  if (raw && (width <= 0 || height <= 0)) {
    nist::ReportError("Error: image width and height must be greater than 0.");
    return PreviewStatus::kBadSize;
  }
  std::vector<uint8_t> buffer;
  if (platform::ReadWholeFile(file_name, buffer) != platform::ReadStatus::Ok) {
    nist::ReportError("Error: file not accessible. Unable to read file:\n" + file_name);
    return PreviewStatus::kNotReadable;
  }
  const std::span<const uint8_t> data(buffer);
  nist::RecordImage image;
  bool decoded = false;
  if (ext == ".wsq") {
    std::vector<uint8_t> grey;
    int w = 0, h = 0, ppi = 0;
    std::optional<std::string> comment;
    // Success is 1 here but 0 for the JPEG 2000 decoder below.
    if (codec::wsq_decode_buffer(data, grey, w, h, ppi, comment) == 1) {
      FillBitmapFromGrey(image, grey, w, h, w);
      decoded = true;
    }
  } else if (ext == ".jpg" || ext == ".jpeg") {
    decoded = DecodeJpegImage(data, image);
  } else if (ext == ".jp2") {
    std::vector<uint8_t> planar;
    int w = 0, h = 0;
    if (codec::jp2_decode_buffer(data, planar, w, h, "jp2") == 0) {
      FillBitmapFromPlanarRgb(image, planar, w, h);
      decoded = true;
    }
  } else if (ext == ".png") {
    decoded = DecodePngImage(data, image);
  } else {
    const PreviewStatus status = DecodeRaw(data, width, height, kind, image);
    // Returned at once, as DecodeRaw has already reported it and a second message would follow
    // otherwise.
    if (status == PreviewStatus::kBadSize) return status;
    decoded = status == PreviewStatus::kShown;
  }
  if (!decoded || image.empty()) {
    nist::ReportError("Error: image data could not be decoded. Unable to show file:\n" + file_name);
    return PreviewStatus::kNotDecoded;
  }
  preview = std::move(image);
  return PreviewStatus::kShown;
}

}  // namespace display
