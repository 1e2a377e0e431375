#include "record_layer/xml/editing/xml_image_writer.h"

#include <deque>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "image_codecs/image_measure.h"
#include "record_layer/catalogues/measured_fields.h"
#include "platform/settings_folder.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/record_query.h"
#include "record_layer/record_types.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/xml/dom/base64.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

// What a writer puts below its record's identity.
enum class Shape {
  kFingerprint,  // Types 3 to 6: data, impression, first position, resolution, HLL, VLL, code
  kUserDefined,  // Type-7: data, HLL, VLL, code
  kSignature,    // Type-8: data or an empty vector text by the code, HLL, VLL, code
  kNoImage,      // Type-9: nothing
  kFull,         // data, HLL, VLL, label
  kDataOnly,     // the data alone; no image element without data
  kInRecord,     // Types 11, 12 and 22: the data directly in the record element
};

struct WriterRow {
  int record_type;
  Shape shape;
};
// clang-format off
constexpr WriterRow kWriters[] = {
  {3,  Shape::kFingerprint}, {4,  Shape::kFingerprint}, {5,  Shape::kFingerprint}, {6, Shape::kFingerprint},
  {7,  Shape::kUserDefined}, {8,  Shape::kSignature},   {9,  Shape::kNoImage},
  {10, Shape::kFull},        {11, Shape::kInRecord},    {12, Shape::kInRecord},    {13, Shape::kFull},
  {14, Shape::kFull},        {15, Shape::kFull},        {16, Shape::kFull},        {17, Shape::kFull},
  {19, Shape::kFull},        {20, Shape::kFull},
  {21, Shape::kDataOnly},    {22, Shape::kInRecord},    {99, Shape::kDataOnly},
};
// clang-format on

std::optional<Shape> ShapeOf(int record_type) {
  for (const WriterRow& row : kWriters)
    if (row.record_type == record_type) return row.shape;
  return std::nullopt;
}

constexpr std::string_view kBase64 = "nc:BinaryBase64Object";
constexpr std::string_view kHll = "biom:ImageHorizontalLineLengthPixelQuantity";
constexpr std::string_view kVll = "biom:ImageVerticalLineLengthPixelQuantity";
constexpr std::string_view kImageReference = "biom:SourceExternalFileReferenceText";

std::string TypeName(int record_type) { return "Type-" + std::to_string(record_type); }
std::string InsertLine(int record_type) { return "\nUnable to Insert " + TypeName(record_type) + " Record"; }

EditResult Refuse(EditStatus status, const std::string& message) {
  ReportError(message);
  return EditResult::Failed(status);
}

// Memory that runs out before the document changes (the XML editor answers
// for the change itself): nothing changed, and the answer says so.
template <typename Write>
EditResult UnlessMemoryRunsOut(int record_type, Write&& write) {
  try {
    return write();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  try {
    ReportError("Error: not enough memory to write the " + TypeName(record_type) + " image." + InsertLine(record_type));
  } catch (const std::bad_alloc&) {
    ReportNoMemory();
  } catch (...) {
  }
  return EditResult::Failed(EditStatus::kNoMemory);
}

// Where the image element holds what an image's headers state.
std::string_view HeaderElementOf(std::string_view code) {
  if (code == "SLC") return "biom:ImageScaleUnitsCode";
  if (code == "THPS") return "biom:ImageHorizontalPixelDensityValue";
  if (code == "TVPS") return "biom:ImageVerticalPixelDensityValue";
  if (code == "BPX") return "biom:ImageBitsPerPixelQuantity";
  if (code == "CSP") return "biom:ImageColorSpaceCode";
  return {};
}

// The writer procedure shared by every type: the record rebuilt with its
// identity, the image element and what the shape puts into it. A replaced
// image also sets what its headers state, where the type holds it.
EditResult WriteImage(int record_type, int idc, const uint8_t* data, int64_t count, int code, std::string_view label,
                      int hll, int vll, const ImageHeaderValues& stated) {
  const std::optional<Shape> shape = ShapeOf(record_type);
  if (!shape) return Refuse(EditStatus::kNotFound, "Error: " + TypeName(record_type) + " record is not supported");
  const bool has_data = data != nullptr && count > 0;
  if (has_data && count > kMaxXmlImageBytes)
    return Refuse(EditStatus::kTooLarge, "Error: " + TypeName(record_type) + " image data of " + std::to_string(count) +
                                             " bytes would make the XML transaction larger than 2147483647 bytes." +
                                             InsertLine(record_type));
  const std::string base64 =
      has_data ? EncodeBytesBase64(std::span<const uint8_t>(data, static_cast<size_t>(count))) : std::string();
  const std::string hll_text = std::to_string(hll), vll_text = std::to_string(vll), code_text = std::to_string(code);

  const XmlRecordSpec* spec = XmlRecordSpecOf(record_type);
  std::string_view containers = spec && !spec->image_without_container ? spec->image_container : std::string_view();
  using enum XmlImageUse;
  // Without data an existing record loses the data it held.
  auto data_element = [&](bool write) {
    return write ? XmlNewElement{kBase64, base64, kValue} : XmlNewElement{kBase64, "", kRemove};
  };
  std::vector<XmlNewElement> elements;
  std::string old_in_container;  // kept for the elements' view of it
  switch (*shape) {
    case Shape::kFingerprint:
      // Impression, first position and resolution are a new record's
      // defaults; an existing record keeps its own.
      elements = {data_element(has_data),
                  {"biom:FingerprintImageImpressionCaptureCategoryCode", "0", kDefault},
                  {"biom:FingerprintImagePosition/biom:FingerPositionCode", "0", kDefault},
                  {"biom:ImageCaptureDetail/biom:CaptureResolutionCode", "0", kDefault},
                  {kHll, hll_text},
                  {kVll, vll_text},
                  {"biom:ImageCompressionAlgorithmCode", code_text}};
      break;
    case Shape::kUserDefined:
      elements = {data_element(has_data), {kHll, hll_text}, {kVll, vll_text},
                  {"biom:ImageCompressionAlgorithmCode", code_text}};
      break;
    case Shape::kSignature:
      // The representation type decides: image data for 0 and 1, an empty
      // vector list for 2 (an existing record keeps the vectors it holds),
      // neither for any other.
      elements = {data_element(has_data && (code == 0 || code == 1))};
      if (code == 2) elements.push_back({"biom:SignatureImageVectorRepresentation", "", kPresent});
      elements.insert(elements.end(),
                      {{kHll, hll_text}, {kVll, vll_text}, {"biom:SignatureRepresentationCode", code_text}});
      break;
    case Shape::kNoImage:
      containers = {};
      break;
    case Shape::kFull:
      elements = {data_element(has_data), {kHll, hll_text}, {kVll, vll_text},
                  {"biom:ImageCompressionAlgorithmText", label}};
      break;
    case Shape::kDataOnly:
      elements = {data_element(has_data)};
      break;
    case Shape::kInRecord:
      // Records an earlier editor wrote hold the data elsewhere, where the
      // reader finds it too (Type-12 in biom:FaceImage, Types 11 and 22 in
      // their container): it is edited there.
      if (record_type == 12) {
        old_in_container = "biom:FaceImage/nc:BinaryBase64Object";
      } else if (spec && spec->image_also_in_record && !containers.empty()) {
        old_in_container = std::string(containers.substr(0, containers.find('|'))) + "/" + std::string(kBase64);
      }
      containers = {};
      elements = {data_element(has_data)};
      elements.front().also_at = old_in_container;
      break;
  }
  // What the headers state, in a new record as in a replaced one, where the
  // type holds it; a replaced one must not keep the old image's depth or
  // density beside the new data, nor a reference to a file in its place.
  std::vector<StatedField> header_fields;  // kept for the elements' view of them
  std::deque<std::string> paths;           // likewise: a deque never moves them
  bool reference_dropped = false;
  if (has_data) {
    const NistRecord* held = idc == -1 ? nullptr : FindRecordByIdc(record_type, idc);
    header_fields = StatedFieldsOf(record_type, {.label = label, .header = stated, .data = true,
                                                 .held = held ? &held->field_table : nullptr});
    for (const StatedField& field : header_fields) {
      if (!field.first_item.empty()) {
        paths.push_back(XmlElementPathOf(record_type, field.field, field.first_item));
        if (!paths.back().empty()) elements.push_back({paths.back(), field.value, kValue, {}, true});
      } else if (const std::string_view path = HeaderElementOf(field.code); !path.empty() && *shape == Shape::kFull) {
        elements.push_back({path, field.value});
      }
    }
    if (const int reference = ExternalFileReferenceFieldOf(record_type); reference && idc != -1) {
      reference_dropped = held && !held->field_table.Value(reference).empty();
      for (std::string& path : XmlElementPathAlternativesOf(record_type, reference, "EFR"))
        if (!path.empty()) elements.push_back({paths.emplace_back(std::move(path)), "", kRemove, {}, true});
      // The image element's own, where the reader also finds it.
      if (!containers.empty()) elements.push_back({kImageReference, "", kRemove});
    }
  }
  EditResult result = EditResultOf(XmlPutImageRecord(record_type, idc, containers, elements));
  // The record is written: a note that cannot be made for want of memory
  // does not turn that into a failure. The references that went with what
  // the new image took out are told with it, once.
  const std::string went = std::exchange(result.note, {});
  try {
    if (result.ok()) {
      std::string words = ReplacedImageMessage(record_type, idc, {}, reference_dropped);
      if (!went.empty()) words.append(words.empty() ? "" : "\n").append(went);
      if (!words.empty()) ReportError(words);
    }
  } catch (const std::bad_alloc&) {
  }
  return result;
}

EditResult WriteImageRecord(int record_type, int idc, const uint8_t* data, int64_t count, int code,
                            std::string_view label, int hll, int vll, const ImageHeaderValues& stated = {}) {
  return UnlessMemoryRunsOut(record_type,
                             [&] { return WriteImage(record_type, idc, data, count, code, label, hll, vll, stated); });
}

// Width and height from the data's headers by the compression key; nullopt
// when the headers cannot be read.
std::optional<codec::ImageMeasure> Measure(int key_code, std::span<const uint8_t> data) {
  switch (key_code) {
    case 1: return codec::measure_wsq(data);
    case 2:
    case 3: return codec::measure_jpeg(data);
    case 4:
    case 5: return codec::measure_jpeg2000(data);
    case 6: return codec::measure_png(data);
    default: return std::nullopt;
  }
}

constexpr std::string_view kKindNames[] = {"uncompressed", "WSQ", "JPEG", "JPEG", "JPEG 2000", "JPEG 2000", "PNG"};

bool IsBinaryImageType(int record_type) { return record_type == 5 || record_type == 6 || record_type == 8; }

// A record type that takes no image is refused with its own message before
// the data is read or measured, so no size or format message comes first.
std::optional<EditResult> RefuseRecordType(int record_type) {
  switch (record_type) {
    case 1:
    case 2:
    case 18:
    case 98:
      return Refuse(EditStatus::kRefused, "Error: " + TypeName(record_type) + " cannot contain binary data field");
    default:
      break;
  }
  if (!ShapeOf(record_type))
    return Refuse(EditStatus::kNotFound, "Error: " + TypeName(record_type) + " record is not supported");
  return std::nullopt;
}

}  // namespace

std::string_view XmlImageElementOf(int record_type) {
  const XmlRecordSpec* spec = XmlRecordSpecOf(record_type);
  if (!spec || spec->image_without_container) return {};
  const std::string_view containers = spec->image_container;
  return containers.substr(0, containers.find('|'));
}

namespace {

EditResult PutImageData(int record_type, int idc, const uint8_t* data, int64_t count, std::string_view label, int code,
                        int hll, int vll) {
  TransactionStore& s = Store();
  // The document is the transaction: a new XML one has no traditional bytes behind it.
  if (!s.xml_document) return Refuse(EditStatus::kNotLoaded, std::string(kNotLoadedMessage));
  s.last_error = std::string(kOkNoError);
  if (const std::optional<EditResult> refused = RefuseRecordType(record_type)) return *refused;

  const std::string key = code != -1 ? std::to_string(code) : std::string(label);
  ImageHeaderValues stated;
  if (data == nullptr || count <= 0) {
    data = nullptr;
    count = 0;
    code = hll = vll = 0;
  } else if (IsBinaryImageType(record_type)) {
    // Binary images keep what the caller gives.
  } else if (s.measure_image_dimensions != 1) {
    hll = vll = 0;
  } else if (const std::optional<int> key_code = CompressionCodeOfDesignation(key); !key_code) {
    // Replacing a record with one without data would lose everything it
    // holds: only a new record goes on without the data.
    if (idc != -1)
      return Refuse(EditStatus::kRefused,
                    "Error: grayscale compression algorithm is unknown" + InsertLine(record_type));
    ReportError("Error: grayscale compression algorithm is unknown");
    data = nullptr;
    count = 0;
  } else if (*key_code != 0) {
    const auto measured = Measure(*key_code, std::span<const uint8_t>(data, static_cast<size_t>(count)));
    if (!measured)
      return Refuse(EditStatus::kRefused, "Error: grayscale compression algorithm is unknown\nThe image data is not " +
                                              std::string(kKindNames[*key_code]) + " data whose size can be read." +
                                              InsertLine(record_type));
    // The line lengths of Types 3 to 7 become two-byte header values in the
    // traditional encoding; the tagged types hold five digits.
    const int most = record_type <= 7 ? 65535 : 99999;
    for (const auto& [name, value] : {std::pair{"HLL", measured->width}, std::pair{"VLL", measured->height}})
      if (value > most)
        return Refuse(EditStatus::kRefused, "Error: " + TypeName(record_type) + " record " + name + " = " +
                                                std::to_string(value) + " does not fit its field (1 to " +
                                                std::to_string(most) + ")" + InsertLine(record_type));
    hll = measured->width;
    vll = measured->height;
    stated = {measured->ppi, measured->bits_per_pixel, measured->components};
  }

  // The record editor marks the type's objects for rebuilding when it
  // commits: a refused write leaves the next edit's re-read as it was.
  return WriteImageRecord(record_type, idc, data, count, code, label, hll, vll, stated);
}

EditResult ReadAndPutImageFile(int record_type, int idc, std::string_view file_name) {
  TransactionStore& s = Store();
  // The document is the transaction: a new XML one has no traditional bytes behind it.
  if (!s.xml_document) return Refuse(EditStatus::kNotLoaded, std::string(kNotLoadedMessage));
  s.last_error = std::string(kOkNoError);
  if (const std::optional<EditResult> refused = RefuseRecordType(record_type)) return *refused;

  EditResult result;
  if (record_type >= 7 && file_name.empty()) {
    result = XmlPutBinaryData(record_type, idc, nullptr, 0, {}, 0, 0, 0);
  } else {
    const std::string name(file_name);
    const std::string not_accessible = "Error: file not accessible. Unable to read file:\n" + name;
    std::error_code error;
    if (name.empty() || !std::filesystem::exists(name, error))
      return Refuse(EditStatus::kNotFound, "Error: file not found. Unable to read file:\n" + name);
    // Sized before it is read, so a file no transaction can hold is never loaded.
    const auto size = std::filesystem::file_size(name, error);
    if (!error && size > static_cast<uintmax_t>(kMaxXmlImageBytes))
      return Refuse(EditStatus::kTooLarge, not_accessible + "\nThe file is larger than an XML transaction can hold.");
    std::vector<uint8_t> file_buffer;
    switch (platform::ReadWholeFile(name, file_buffer)) {
      case platform::ReadStatus::Ok: break;
      case platform::ReadStatus::NotFound:
        return Refuse(EditStatus::kNotFound, "Error: file not found. Unable to read file:\n" + name);
      case platform::ReadStatus::TooLarge:
        return Refuse(EditStatus::kTooLarge, not_accessible + "\nThe file is larger than an XML transaction can hold.");
      case platform::ReadStatus::NotAccessible:
        return Refuse(EditStatus::kRefused, not_accessible);
    }
    if (file_buffer.empty()) return Refuse(EditStatus::kRefused, not_accessible + "\nThe file is empty.");
    if (static_cast<int64_t>(file_buffer.size()) > kMaxXmlImageBytes)
      return Refuse(EditStatus::kTooLarge, not_accessible + "\nThe file is larger than an XML transaction can hold.");
    const FileCompression compression = CompressionOfFileName(name);
    result = XmlPutBinaryData(record_type, idc, file_buffer.data(), static_cast<int64_t>(file_buffer.size()),
                              compression.label, compression.code, 0, 0);
  }
  if (result.ok()) s.last_inserted_idc = result.value;
  return result;
}

}  // namespace

EditResult XmlPutBinaryData(int record_type, int idc, const uint8_t* data, int64_t count, std::string_view label,
                            int code, int hll, int vll) {
  return UnlessMemoryRunsOut(record_type,
                             [&] { return PutImageData(record_type, idc, data, count, label, code, hll, vll); });
}

EditResult XmlInsertImageFile(int record_type, int idc, std::string_view file_name) {
  return UnlessMemoryRunsOut(record_type, [&] { return ReadAndPutImageFile(record_type, idc, file_name); });
}

// The writers by type.
#define PELLOMAR_XML_CODE_WRITER(N)                                                                        \
  EditResult XmlPutType##N##BinaryData(int idc, const uint8_t* data, int64_t count, int code, int hll, int vll) { \
    return WriteImageRecord(N, idc, data, count, code, {}, hll, vll);                                      \
  }
#define PELLOMAR_XML_LABEL_WRITER(N)                                                                     \
  EditResult XmlPutType##N##BinaryData(int idc, const uint8_t* data, int64_t count, std::string_view label, \
                                       int hll, int vll) {                                               \
    return WriteImageRecord(N, idc, data, count, 0, label, hll, vll);                                    \
  }
PELLOMAR_XML_CODE_WRITER(3)
PELLOMAR_XML_CODE_WRITER(4)
PELLOMAR_XML_CODE_WRITER(5)
PELLOMAR_XML_CODE_WRITER(6)
PELLOMAR_XML_CODE_WRITER(7)
PELLOMAR_XML_CODE_WRITER(8)
PELLOMAR_XML_LABEL_WRITER(9)
PELLOMAR_XML_LABEL_WRITER(10)
PELLOMAR_XML_LABEL_WRITER(11)
PELLOMAR_XML_LABEL_WRITER(12)
PELLOMAR_XML_LABEL_WRITER(13)
PELLOMAR_XML_LABEL_WRITER(14)
PELLOMAR_XML_LABEL_WRITER(15)
PELLOMAR_XML_LABEL_WRITER(16)
PELLOMAR_XML_LABEL_WRITER(17)
PELLOMAR_XML_LABEL_WRITER(19)
PELLOMAR_XML_LABEL_WRITER(20)
PELLOMAR_XML_LABEL_WRITER(21)
PELLOMAR_XML_LABEL_WRITER(22)
PELLOMAR_XML_LABEL_WRITER(99)
#undef PELLOMAR_XML_CODE_WRITER
#undef PELLOMAR_XML_LABEL_WRITER

}  // namespace nist
