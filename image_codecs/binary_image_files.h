// Raw Type-8 signature data kept outside a transaction: the ".bin" data file
// (uncompressed rows or group-4 data, no header) and its ".txt" side file of
// three lines (compression, width, height). The data carry no size, so the
// user states it; the helpers here check it, guess the compression from the
// file's length and turn the data into grey pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace codec {

// Width and height of a raw Type-8 image lie in 1 to this limit.
inline constexpr int kType8MaxSide = 4000;

struct Type8Params {
  int compression = 0;  // 0 uncompressed rows, 1 group-4 (facsimile) data
  int width = 0;
  int height = 0;
};

// Width and height within 1 to kType8MaxSide and compression 0 or 1.
bool type8_params_valid(const Type8Params& params);

// The width raised to a whole byte, and the size in bytes of the
// uncompressed form of width x height (0 for a non-positive size).
int type8_padded_width(int width);
int64_t type8_expected_size(int width, int height);

// The side file: three integers, each the start of its line (blanks and line
// ends before a number are skipped, the rest of its line ignored). A Type-8
// record's text as the batch export writes it beside the record's ".bin"
// file ("code,value" lines) serves too: SRT, HLL and VLL give the values.
enum class SideFileStatus {
  Ok,
  Missing,     // no such file
  Unreadable,  // cannot be read, or a line does not begin with an integer
};
SideFileStatus read_type8_side_file(const std::string& path, Type8Params& out);
// "compression\nwidth\nheight\n".
std::string type8_side_file_text(const Type8Params& params);

// Opening raw data with a stated size.
struct Type8Opened {
  enum class Status {
    Ok,
    BadSize,         // width or height outside 1 to kType8MaxSide
    BadCompression,  // compression neither 0 nor 1
    ShortData,       // uncompressed and shorter than the stated size needs
  };
  Status status = Status::BadSize;
  int compression = 0;                // as used, after detection
  bool larger_than_expected = false;  // more bytes than the uncompressed size; the rest is ignored
  std::vector<uint8_t> grey;          // width * height bytes, 0 black, 255 white
};
// With auto_detect the compression is 1 when the data are shorter than the
// uncompressed size, else 0. With invert, 0 becomes 255 and anything else 0.
Type8Opened open_type8_data(std::span<const uint8_t> data, const Type8Params& params, bool auto_detect, bool invert);

}  // namespace codec
