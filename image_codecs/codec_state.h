// The codec library's process-wide state in one struct: the WSQ and TIFF
// settings, the library-owned result buffers, the file readers' last error
// code and background, and the decode limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image_codecs/binary_image.h"
#include "image_codecs/byte_reader.h"
#include "image_codecs/raster_files.h"

namespace codec {

// Processor builds of the WSQ transform's hot loops, least first; every build gives the same bits.
enum class wsq_build { base, avx2, avx512 };

struct WsqSettings {
  double bit_rate = 0.75;
  int ppi = 500;
  int depth = 8;
  std::optional<std::string> comment;
  int software = 0;  // of the last stream decoded through the API or a file load
  // The most the hot loops may use; they take the processor's best up to it. Tests lower it
  // to compare the builds on one machine.
  wsq_build most_build = wsq_build::avx512;
};

struct TiffSettings {
  int compression = 0;
  uint16_t predictor = 2;
  int option = 0;
};

// Results of the Type-6 and Type-8 converters and their polarities.
struct FaxState {
  FaxPolarities polarities;
  std::vector<uint8_t> type6_padded;   // unpack_type6_image
  std::vector<uint8_t> type6_grey;     // decode_type6_image
  std::vector<uint8_t> type8_grey;     // unpack_type8_image, decode_type8_image
  std::vector<uint8_t> type6_stream;   // decoded bits of decode_type6_image
  std::vector<uint8_t> type8_stream;   // decoded bits of decode_type8_image
  std::vector<uint8_t> encode_work;    // group-4 stream of encode_type8_image
  int last_pack_width = 0;
  int last_pack_height = 0;
  int last_pack_size = 0;
};

// Size and kind (0 raw Type-8 bits, 1 group-4 data) of the next ".bin" load.
struct RawFaxParams {
  int width = 0;
  int height = 0;
  int kind = 0;
};

// Whole-file loads: each kind keeps its result until the next load of that kind.
struct FileLoadState {
  std::vector<uint8_t> wsq, jp2, jpc, pbm, pgm, ppm, bin, raster;
  RawFaxParams raw_fax;
  std::vector<uint16_t> utf16_text;
};

struct RasterState {
  image_error_code last_error = 0;
  uint8_t background_colour[4] = {0, 0, 0, 0};
  ImageRecord background_image;
};

struct CodecState {
  WsqSettings wsq;
  TiffSettings tiff;
  FaxState fax;
  FileLoadState files;
  RasterState raster;
  DecodeLimits limits;

  // A fresh state with this one's settings (WSQ, TIFF, polarities, limits),
  // for work handed to another thread; no result buffer is copied.
  CodecState SettingsOnly() const {
    CodecState copy;
    copy.wsq = wsq;
    copy.tiff = tiff;
    copy.fax.polarities = fax.polarities;
    copy.limits = limits;
    return copy;
  }
};

// The state every entry point works on. A batch job or a test may install a
// state of its own for a while with CodecStateScope.
CodecState& CurrentCodecState();
class CodecStateScope {
 public:
  explicit CodecStateScope(CodecState& state);
  ~CodecStateScope();
  CodecStateScope(const CodecStateScope&) = delete;
  CodecStateScope& operator=(const CodecStateScope&) = delete;

 private:
  CodecState* previous_;
};

}  // namespace codec
