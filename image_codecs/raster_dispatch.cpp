// Choice of a raster file reader or writer by the file's suffix.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "image_codecs/raster_files.h"
#include "image_codecs/raster_internal.h"

namespace codec {

// Lets both dispatchers compare against fixed upper-case strings. Cutting at three characters
// makes "scan.tiff" give "TIF", and a path ending in a dot gives an empty string, since substr may
// start at the end.
std::string image_file_suffix(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return {};
  std::string suffix = path.substr(dot + 1, 3);
  // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast.
  for (char& c : suffix) c = char(std::toupper(static_cast<unsigned char>(c)));
  return suffix;
}

image_error_code load_image_by_extension(const std::string& path, ImageRecord* record) {
  set_last_image_error(0);
  if (path.find_last_of('.') == std::string::npos) return kImageUnsupported;  // no suffix at all; last error stays 0
  const std::string s = image_file_suffix(path);
  if (s == "TIF" || s == "JP2" || s == "JPC" || s == "PNG" || s == "JPG" || s == "BMP") return 0;
  if (s == "TGA") return read_tga_file(path, record);
  if (s == "CEL") return read_cel_or_fli_file(path, record);
  if (s == "RGB") return read_sgi_file(path, record);
  if (s == "GIF") return read_gif_file(path, record);
  if (s == "PSD") return read_psd_file(path, record);
  if (s == "IFF") return read_iff_file(path, record);
  if (s == "PCX") return read_pcx_file(path, record);
  // The readers above remember their own failure codes, so this branch has to store its code
  // itself.
  set_last_image_error(kImageUnsupportedExtension);
  return kImageUnsupportedExtension;
}

image_error_code save_image_by_extension(const std::string& path, int bytes_per_pixel, uint32_t width,
                                         uint32_t height, const uint8_t* data, int keep_order) {
  set_last_image_error(0);
  ImageRecord record;
  record.width = width;
  record.height = height;
  // The clamp keeps the product within uint8_t: 8 * 31 = 248 fits, while 8 * 32 = 256 would wrap
  // to 0.
  record.bits_per_pixel = uint8_t(8 * std::max(0, std::min(bytes_per_pixel, 31)));
  // Unpadded rows match the caller's layout: 5 pixels of 3 bytes take 15 bytes, not 16.
  record.pad_rows = 0;
  if (bytes_per_pixel != 3 && bytes_per_pixel != 4) record.bits_per_pixel = 0;
  // Allocation comes first, so its error wins over a missing suffix or null data.
  if (image_error_code code = alloc_image_record(&record)) return code;
  if (path.find_last_of('.') == std::string::npos) {
    set_last_image_error(kImageUnsupportedExtension);
    return kImageUnsupportedExtension;
  }
  if (!data) {
    set_last_image_error(kImageNoRecord);
    return kImageNoRecord;
  }
  const size_t row_bytes = size_t(width) * bytes_per_pixel;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* in = data + y * row_bytes;
    // Row y maps to row y without a flip, because caller and record both run bottom-up.
    uint8_t* out = record.row(y);
    if (keep_order == 1) {
      std::memcpy(out, in, row_bytes);
    } else {
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = in + size_t(x) * bytes_per_pixel;
        uint8_t* o = out + size_t(x) * bytes_per_pixel;
        // Red, green, blue 10, 20, 30 is stored as 30, 20, 10.
        o[0] = p[2], o[1] = p[1], o[2] = p[0];
        if (bytes_per_pixel == 4) o[3] = p[3];
      }
    }
  }
  const std::string s = image_file_suffix(path);
  if (s == "TIF" || s == "PNG" || s == "JPG" || s == "BMP") return 0;
  if (s == "RGB") return write_sgi_file(path, &record);
  if (s == "TGA") return write_tga_file(path, &record);
  set_last_image_error(kImageUnsupportedExtension);
  return kImageUnsupportedExtension;
}

// Chains loading and conversion through a temporary record and returns the first failing code;
// conversion is skipped when loading fails, leaving the outputs untouched.
image_error_code load_image_rgba(const std::string& path, uint32_t* width, uint32_t* height,
                                 std::vector<uint8_t>* buffer, int keep_bgr) {
  ImageRecord record;
  image_error_code code = load_image_by_extension(path, &record);
  if (code == 0) code = image_record_to_rgba(width, height, buffer, keep_bgr, &record);
  free_image_record(&record);
  return code;
}

}  // namespace codec
