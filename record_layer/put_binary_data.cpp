/*
 * Routes image data to the writer that fits the store's encoding and the record type.
 * InsertImageFile reads a file, takes the compression from its extension and goes on through
 * PutBinaryData, the entry for bytes already in memory. XML transactions leave for the XML editor
 * at either entry; the others run inside RunTraditionalEdit, where PutTraditionalBinaryData checks
 * the type, measures the data and calls the fixed-layout or tagged writer. The steps share the
 * transaction store, which supplies the encoding and the measuring switch and keeps the last
 * inserted IDC.
 */
#include "record_layer/put_binary_data.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <vector>

#include "image_codecs/image_measure.h"
#include "platform/settings_folder.h"
#include "record_layer/record_types.h"
#include "record_layer/report_error.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/traditional/edit_messages.h"
#include "record_layer/traditional/edit_protocol.h"
#include "record_layer/traditional/fixed_layout_editor.h"
#include "record_layer/traditional/tagged_editor.h"
#include "record_layer/xml/editing/xml_image_writer.h"

namespace nist {

namespace {

using XmlImageFileInserter = EditResult (*)(int record_type, int idc, std::string_view file_name);
using XmlBinaryDataPutter = EditResult (*)(int record_type, int idc, const uint8_t* data, int64_t count,
                                           std::string_view label, int code, int hll, int vll);

// The XML editor's twins.
constexpr XmlImageFileInserter kXmlInsertImageFile = XmlInsertImageFile;
constexpr XmlBinaryDataPutter kXmlPutBinaryData = XmlPutBinaryData;

// Bakes the record type into a plain function, because the TaggedBinaryWriter signature has no
// parameter for it.
template <int RecordType>
EditResult TaggedWriter(int idc, const uint8_t* data, int64_t count, std::string_view label, int hll, int vll,
                        const ImageHeaderValues& stated) {
  return PutTaggedBinaryData(RecordType, idc, data, count, label, hll, vll, stated);
}

struct TaggedWriterRow {
  int record_type;
  TaggedBinaryWriter writer;
};

// The writers of the tagged types that hold binary data.
// clang-format off
constexpr TaggedWriterRow kTaggedWriters[] = {
    {9,  TaggedWriter<9>},
    {10, TaggedWriter<10>},
    {11, TaggedWriter<11>},
    {12, TaggedWriter<12>},
    {13, TaggedWriter<13>},
    {14, TaggedWriter<14>},
    {15, TaggedWriter<15>},
    {16, TaggedWriter<16>},
    {17, TaggedWriter<17>},
    {19, TaggedWriter<19>},
    {20, TaggedWriter<20>},
    {21, TaggedWriter<21>},
    {22, TaggedWriter<22>},
    {99, TaggedWriter<99>},
};
// clang-format on

TaggedBinaryWriter TaggedWriterOf(int record_type) {
  // A null answer means the type has no tagged writer; PutTraditionalBinaryData refuses such a
  // type unless its layout is fixed.
  for (const TaggedWriterRow& row : kTaggedWriters)
    if (row.record_type == record_type) return row.writer;
  return nullptr;
}

// The position is the compression code, so the order is fixed, and kProbeOfCode must follow it
// entry by entry.
constexpr std::array<std::string_view, 7> kLabels = {"NONE", "WSQ20", "JPEGB", "JPEGL", "JP2", "JP2L", "PNG"};

// Which header reader measures the data. Codes 2 and 3 share the JPEG one, codes 4 and 5 the JPEG
// 2000 one.
enum class Probe { kNone, kWsq, kJpeg, kJpeg2000, kPng };
constexpr std::array<Probe, 7> kProbeOfCode = {Probe::kNone, Probe::kWsq,      Probe::kJpeg, Probe::kJpeg,
                                               Probe::kJpeg2000, Probe::kJpeg2000, Probe::kPng};

EditResult Refuse(EditStatus status, const std::string& message) {
  ReportError(message);
  return EditResult::Failed(status);
}

}  // namespace

// Both "JP2" and "4" give 4. The digit must be written exactly as to_string writes it, so "04"
// names nothing. "WSQ" is tested apart because the table holds only "WSQ20" for code 1.
std::optional<int> CompressionCodeOfDesignation(std::string_view designation) {
  for (int code = 0; code < static_cast<int>(kLabels.size()); ++code)
    if (designation == kLabels[static_cast<size_t>(code)] || designation == std::to_string(code)) return code;
  if (designation == "WSQ") return 1;
  return std::nullopt;
}

FileCompression CompressionOfFileName(std::string_view file_name) {
  // Only the last path component is searched, so a dot in a folder name is not taken for an
  // extension. A file called just ".png" still counts as PNG, since the dot may be the first
  // character.
  std::string name = std::filesystem::path(file_name).filename().string();
  const size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  // The cast to unsigned char is needed: tolower is undefined for negative values other than EOF,
  // which a non-ASCII byte can be where char is signed.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".wsq") return {"WSQ20", 1};
  if (extension == ".jpg" || extension == ".jpeg") return {"JPEGB", 2};
  if (extension == ".jp2") return {"JP2", 4};
  if (extension == ".png") return {"PNG", 6};
  return {"NONE", 0};
}

std::optional<LineLengths> MeasureImageData(std::string_view designation, std::span<const uint8_t> data,
                                            LineLengths given) {
  const std::optional<int> code = CompressionCodeOfDesignation(designation);
  if (!code) return std::nullopt;
  std::optional<codec::ImageMeasure> measured;
  switch (kProbeOfCode[static_cast<size_t>(*code)]) {
    case Probe::kNone: return given;
    case Probe::kWsq: measured = codec::measure_wsq(data); break;
    case Probe::kJpeg: measured = codec::measure_jpeg(data); break;
    case Probe::kPng: measured = codec::measure_png(data); break;
    case Probe::kJpeg2000:
      measured = codec::measure_jpeg2000(data);
      // Returns here because the shared fallback after the switch would keep the given sizes.
      if (!measured) return LineLengths{0, 0, {}};
      break;
  }
  if (!measured) return given;
  return LineLengths{measured->width, measured->height, {measured->ppi, measured->bits_per_pixel, measured->components}};
}

namespace {

EditResult PutTraditionalBinaryData(int record_type, int idc, const uint8_t* data, int64_t count,
                                    std::string_view label, int code, int hll, int vll) {
  TransactionStore& s = Store();
  if (!BeginTraditionalEdit()) return EditResult::Failed(EditStatus::kNotLoaded);

  // Types that cannot hold the data are refused before anything is looked at.
  const std::string type_name = edit_messages::TypeName(record_type);
  const auto info = RecordTypeOf(record_type);
  if (!info) return Refuse(EditStatus::kNotFound, "Error: " + type_name + " record is not supported");
  const bool fixed_layout = info->layout == RecordLayout::kFixedBinary;
  const TaggedBinaryWriter tagged_writer = TaggedWriterOf(record_type);
  if (!fixed_layout && !tagged_writer)
    return Refuse(EditStatus::kRefused, "Error: " + type_name + " cannot contain binary data field");

  // An explicit code wins over the label: code 4 becomes "4", which MeasureImageData resolves to
  // the JPEG 2000 reader. Only -1 lets the label decide.
  const std::string designation = code != -1 ? std::to_string(code) : std::string(label);
  ImageHeaderValues stated;
  // Without data there is nothing to measure: code, sizes and count are all zeroed, whatever the
  // caller passed, and the writer is still called. Types with a binary compression code skip the
  // measuring branch below and keep the caller's sizes.
  if (!data) {
    code = hll = vll = 0;
    count = 0;
  } else if (info->compression != CompressionField::kBinaryCode) {
    // Data the designation names nothing for would be written as an image
    // no reader can show: refused instead of dropped.
    const auto measured = MeasureImageData(
        designation, std::span<const uint8_t>(data, static_cast<size_t>(std::max<int64_t>(count, 0))), {hll, vll, {}});
    if (!measured)
      return Refuse(EditStatus::kRefused,
                    "Error: grayscale compression algorithm is unknown\nUnable to Insert " + type_name + " Record");
    // Measuring runs even when the switch is not 1, since it is also what detects an unknown
    // compression. The sizes then become 0, the caller's own included, and no header values are
    // passed on.
    hll = s.measure_image_dimensions == 1 ? measured->hll : 0;
    vll = s.measure_image_dimensions == 1 ? measured->vll : 0;
    if (s.measure_image_dimensions == 1) stated = measured->header;
  }

  // The writers mark the type's objects for rebuilding when they commit: a
  // refused write leaves the next edit's re-read as it was.
  if (fixed_layout) {
    // A compression named by its label is written as its code.
    if (code == -1) code = CompressionCodeOfDesignation(label).value_or(-1);
    return PutFixedLayoutBinaryData(record_type, idc, data, count, code, hll, vll);
  }
  // The tagged writers take no code: the label goes to them as the caller gave it.
  return tagged_writer(idc, data, count, label, hll, vll, stated);
}

EditResult InsertTraditionalImageFile(int record_type, int idc, std::string_view file_name) {
  if (!BeginTraditionalEdit()) return EditResult::Failed(EditStatus::kNotLoaded);

  EditResult result;
  // An empty name means "no data" only from Type-7 on; for lower types it goes to the file read
  // like any other name.
  if (record_type >= 7 && file_name.empty()) {
    result = PutBinaryData(record_type, idc, nullptr, 0, {}, 0, 0, 0);
  } else {
    const std::string name(file_name);
    platform::ByteBuffer file_buffer;  // filled by the read: never zeroed first
    switch (platform::ReadWholeFile(name, file_buffer)) {
      case platform::ReadStatus::Ok: break;
      case platform::ReadStatus::NotFound:
        return Refuse(EditStatus::kNotFound, "Error: file not found. Unable to read file:\n" + name);
      case platform::ReadStatus::TooLarge:
        return Refuse(EditStatus::kTooLarge, edit_messages::RecordTooLong(record_type));
      case platform::ReadStatus::NotAccessible:
        return Refuse(EditStatus::kRefused, "Error: file not accessible. Unable to read file:\n" + name);
    }
    const FileCompression compression = CompressionOfFileName(name);
    // The sizes start at 0 x 0 because a file name states none. A file such as "scan.raw" is
    // labelled NONE with code 0, which has no header to measure, so its sizes stay 0.
    result = PutBinaryData(record_type, idc, file_buffer.data(), static_cast<int64_t>(file_buffer.size()),
                           compression.label, compression.code, 0, 0);
  }
  return result;
}

}  // namespace

// Also called by InsertTraditionalImageFile from inside an edit that is already running, so
// RunTraditionalEdit and BeginTraditionalEdit are entered a second time for an inserted file and
// must allow that.
EditResult PutBinaryData(int record_type, int idc, const uint8_t* data, int64_t count, std::string_view label,
                         int code, int hll, int vll) {
  if (Store().current_encoding == Encoding::kXml)
    return kXmlPutBinaryData(record_type, idc, data, count, label, code, hll, vll);
  return RunTraditionalEdit(record_type, -1, [&] {
    return PutTraditionalBinaryData(record_type, idc, data, count, label, code, hll, vll);
  });
}

EditResult InsertImageFile(int record_type, int idc, std::string_view file_name) {
  TransactionStore& s = Store();
  if (s.current_encoding == Encoding::kXml) return kXmlInsertImageFile(record_type, idc, file_name);
  const EditResult result =
      RunTraditionalEdit(record_type, -1, [&] { return InsertTraditionalImageFile(record_type, idc, file_name); });
  // A failed insert sets 0, so the IDC of an earlier insert does not linger. The XML branch has
  // returned by now and does not pass here.
  s.last_inserted_idc = result.ok() ? result.value : 0;
  return result;
}

}  // namespace nist
