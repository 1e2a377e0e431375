// Raw Type-8 data files: side-file reading, size checks, compression guess
// and the conversion to grey pixels through the Type-8 converters.
#include "image_codecs/binary_image_files.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "image_codecs/binary_image.h"

namespace codec {

namespace {

// A side file is three short lines; anything much longer is no side file.
constexpr std::uintmax_t kSideFileMaxBytes = 64 * 1024;

// Line ends count as blanks, which lets ReadThreeLines step over empty lines and ReadRecordText
// drop the \r of a CRLF ending.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

bool type8_params_valid(const Type8Params& params) {
  return params.width >= 1 && params.width <= kType8MaxSide && params.height >= 1 && params.height <= kType8MaxSide &&
         (params.compression == 0 || params.compression == 1);
}

// Rounds up to whole bytes: 10 gives 17 / 8 * 8 = 16, and 16 stays 16.
int type8_padded_width(int width) { return width <= 0 ? 0 : (width + 7) / 8 * 8; }

// Computed in 64 bits. The division is exact because the padded width is a multiple of 8: 10 x 3
// gives 16 * 3 / 8 = 6 bytes.
int64_t type8_expected_size(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return int64_t(type8_padded_width(width)) * int64_t(height) / 8;
}

namespace {

// The first non-blank character selects the parser. Blank text gives false and ends as Unreadable
// in ReadRecordText, which finds no rows in it.
bool StartsNumber(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n\f\v");
  return first != std::string_view::npos &&
         (text[first] == '-' || text[first] == '+' || (text[first] >= '0' && text[first] <= '9'));
}

// Three integers, each the start of its line.
SideFileStatus ReadThreeLines(std::string_view text, Type8Params& out) {
  int values[3] = {0, 0, 0};
  size_t pos = 0;
  for (int& value : values) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    // from_chars skips no leading blanks itself, hence the loop above. At the end of the text it
    // gets an empty range and fails, so fewer than three numbers are Unreadable.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc()) return SideFileStatus::Unreadable;
    pos = static_cast<size_t>(end - text.data());
    const size_t line_end = text.find('\n', pos);
    // Anything after the number on its line is ignored: "0\n512 x\n256" reads as 0, 512, 256, with
    // no final newline needed.
    pos = line_end == std::string_view::npos ? text.size() : line_end + 1;
  }
  // Filled by position, so the member order of Type8Params decides which line goes where. Ranges
  // are not checked here.
  out = {values[0], values[1], values[2]};
  return SideFileStatus::Ok;
}

// An exported record's text ("code,value" lines): the batch export writes
// it under the very name of the side file, so its SRT, HLL and VLL rows
// give compression, width and height. Each must be there, a whole integer.
SideFileStatus ReadRecordText(std::string_view text, Type8Params& out) {
  struct Row {
    std::string_view code;
    int* value;
    bool seen = false;
  };
  // The rows point into this local copy, so a failure part way leaves the caller's `out`
  // unchanged.
  Type8Params params;
  Row rows[] = {{"SRT", &params.compression}, {"HLL", &params.width}, {"VLL", &params.height}};
  size_t pos = 0;
  while (pos < text.size()) {
    // Without a final newline find gives npos, and min turns that into the end of the text.
    const size_t line_end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, line_end - pos);
    pos = line_end + 1;
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos) continue;
    for (Row& row : rows) {
      // The first row with a code counts; later duplicates are skipped without being parsed.
      if (row.seen || line.substr(0, comma) != row.code) continue;
      std::string_view value = line.substr(comma + 1);
      while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), *row.value);
      // The whole value must be used up: "512x" is refused, and so is " 512", as only trailing
      // blanks are trimmed.
      if (error != std::errc() || end != value.data() + value.size()) return SideFileStatus::Unreadable;
      row.seen = true;
    }
  }
  for (const Row& row : rows)
    if (!row.seen) return SideFileStatus::Unreadable;
  out = params;
  return SideFileStatus::Ok;
}

}  // namespace

SideFileStatus read_type8_side_file(const std::string& path, Type8Params& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return SideFileStatus::Missing;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // Checked before the buffer is allocated, so a huge file costs no memory.
  if (ec || size > kSideFileMaxBytes) return SideFileStatus::Unreadable;
  // Binary mode keeps the byte count equal to file_size; newline translation could make the read
  // fall short and fail.
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) return SideFileStatus::Unreadable;
  return StartsNumber(text) ? ReadThreeLines(text, out) : ReadRecordText(text, out);
}

// Writes the order ReadThreeLines expects, so the text reads back to the same values.
std::string type8_side_file_text(const Type8Params& params) {
  return std::to_string(params.compression) + "\n" + std::to_string(params.width) + "\n" +
         std::to_string(params.height) + "\n";
}

Type8Opened open_type8_data(std::span<const uint8_t> data, const Type8Params& params, bool auto_detect, bool invert) {
  Type8Opened result;
  if (params.width < 1 || params.width > kType8MaxSide || params.height < 1 || params.height > kType8MaxSide) {
    result.status = Type8Opened::Status::BadSize;
    return result;
  }
  const int64_t expected = type8_expected_size(params.width, params.height);
  const int64_t length = static_cast<int64_t>(data.size());
  // The guess rests on length alone. For 10 x 3 the raw size is 6, so 5 bytes are taken as group 4
  // and 6 or more as raw; params.compression is then ignored, and ShortData cannot occur.
  result.compression = auto_detect ? (length < expected ? 1 : 0) : params.compression;
  result.larger_than_expected = length > expected;
  if (result.compression != 0 && result.compression != 1) {
    result.status = Type8Opened::Status::BadCompression;
    return result;
  }
  if (result.compression == 0 && length < expected) {
    // Rows the data do not reach would be made up; refuse instead.
    result.status = Type8Opened::Status::ShortData;
    return result;
  }

  // The check above guarantees that first() has enough bytes; surplus raw data is cut off here,
  // while group-4 data is passed whole.
  const uint8_t* grey = result.compression == 0
                            ? unpack_type8_image(data.first(static_cast<size_t>(expected)), params.width, params.height)
                            : decode_type8_image(data, params.width, params.height);
  // Sides within kType8MaxSide can still exceed the codec's decode limits, which also ends as
  // BadSize.
  if (!grey) {
    result.status = Type8Opened::Status::BadSize;
    return result;
  }
  // Copied because the next Type-8 read reuses the converter's buffer.
  result.grey.assign(grey, grey + size_t(params.width) * size_t(params.height));
  if (invert)
    for (uint8_t& g : result.grey) g = g == 0 ? 255 : 0;
  result.status = Type8Opened::Status::Ok;
  return result;
}

}  // namespace codec
