#include "record_layer/catalogues/measured_fields.h"

#include <algorithm>

#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/field_table.h"

namespace nist {

namespace {

// Only values taken from the data itself that a new image does not state
// (depth and colour space it does: they are set, not dropped); the subject's
// and the capture's description (impression, position, pose, dates, agency,
// device, comments, user fields) stays with a new image of the same capture.
// clang-format off
constexpr MeasuredField kType10[] = {
  {14, "FIP"}, {15, "FPFI"}, {16, "SHPS"}, {17, "SVPS"}, {24, "SQS"}, {29, "FFP"}, {32, "3DF"},
  {33, "FEC"}, {996, "HAS"},
};
constexpr MeasuredField kType11[] = {{33, "SQV"}, {996, "HAS"}};
constexpr MeasuredField kType12[] = {{996, "HAS"}};
constexpr MeasuredField kType13[] = {
  {15, "PPC"}, {16, "SHPS"}, {17, "SVPS"}, {24, "LQM"}, {996, "HAS"},
};
constexpr MeasuredField kType14[] = {
  {15, "PPC"}, {16, "SHPS"}, {17, "SVPS"}, {21, "SEG"}, {22, "NQM"}, {23, "SQM"}, {24, "FQM"},
  {25, "ASEG"}, {996, "HAS"},
};
constexpr MeasuredField kType15[] = {
  {16, "SHPS"}, {17, "SVPS"}, {21, "SEG"}, {24, "PQM"}, {996, "HAS"},
};
constexpr MeasuredField kType16[] = {
  {16, "SHPS"}, {17, "SVPS"}, {24, "UQS"}, {996, "HAS"},
};
constexpr MeasuredField kType17[] = {
  {22, "SHPS"}, {23, "SVPS"}, {24, "IQS"}, {26, "IRD"}, {33, "IPB"}, {34, "ISB"},
  {35, "UEB"}, {36, "LEB"}, {37, "NEO"}, {996, "HAS"},
};
constexpr MeasuredField kType19[] = {
  {16, "SHPS"}, {17, "SVPS"}, {19, "FSP"}, {21, "SEG"}, {24, "FQM"}, {996, "HAS"},
};
constexpr MeasuredField kType20[] = {
  {16, "SEG"}, {17, "SHPS"}, {18, "SVPS"}, {996, "HAS"},
};
constexpr MeasuredField kType21[] = {{16, "SEG"}, {996, "HAS"}};
constexpr MeasuredField kType22[] = {{996, "HAS"}};
constexpr MeasuredField kType99[] = {{102, "BDQ"}, {996, "HAS"}};
// clang-format on

struct TypeFields {
  int record_type;
  std::span<const MeasuredField> fields;
};

constexpr TypeFields kTypes[] = {
    {10, kType10}, {11, kType11}, {12, kType12}, {13, kType13}, {14, kType14}, {15, kType15}, {16, kType16},
    {17, kType17}, {19, kType19}, {20, kType20}, {21, kType21}, {22, kType22}, {99, kType99},
};

}  // namespace

std::span<const MeasuredField> MeasuredFieldsOf(int record_type) {
  for (const TypeFields& type : kTypes)
    if (type.record_type == record_type) return type.fields;
  return {};
}

namespace {

// The file type a compression label gives, as the file's suffix; "" for raw
// data and unknown labels, which state none.
std::string_view FileTypeOfLabel(std::string_view label) {
  if (label == "WSQ20" || label == "WSQ") return "WSQ";
  if (label == "JPEGB" || label == "JPEGL") return "JPG";
  if (label == "JP2" || label == "JP2L") return "JP2";
  if (label == "PNG") return "PNG";
  return {};
}

// The file format fields whose first item is the file type.
struct FileFormatField {
  std::string_view code;
  std::string_view file_type;
};
constexpr FileFormatField kFileFormatFields[] = {{"SFT", "SFT_FTY"}, {"AFT", "AFT_FTY"}};
constexpr int kFileFormatField = 15;

// Colour spaces of one kind: a header tells grey from colour, not which
// colour space the samples mean, so a record's own of the kind stays.
bool IsColourSpace(std::string_view space) {
  return space == "RGB" || space == "SRGB" || space == "YCC" || space == "SYCC";
}

}  // namespace

std::vector<StatedField> StatedFieldsOf(int record_type, const StatedImageValues& image) {
  std::vector<StatedField> fields;
  const FieldCatalogue* catalogue = TaggedFieldCatalogue(record_type);
  if (!catalogue) return fields;
  auto field_of = [&](std::string_view code) {
    for (int field = 6; field <= 13; ++field)
      if (catalogue->Code(field) == code) return field;
    return 0;
  };
  auto add = [&](std::string_view code, std::string value) {
    if (const int field = field_of(code)) fields.push_back({field, code, std::move(value)});
  };
  // Line lengths and label only where the type's fields 6, 7 and 11 mean them.
  if (image.line_lengths) {
    add("HLL", std::to_string(image.hll));
    add("VLL", std::to_string(image.vll));
    add("CGA", std::string(image.label));
  }
  // A density the pixel scales can hold (at most five digits); beyond that
  // the record's own scales stay.
  if (image.header.ppi > 0 && image.header.ppi <= 99999 && catalogue->Code(8) == "SLC" && catalogue->Code(9) == "THPS" &&
      catalogue->Code(10) == "TVPS") {
    add("SLC", "1");  // pixels per inch
    add("THPS", std::to_string(image.header.ppi));
    add("TVPS", std::to_string(image.header.ppi));
  }
  if (image.header.bits_per_pixel > 0 && image.header.bits_per_pixel <= 99) add("BPX", std::to_string(image.header.bits_per_pixel));
  if (image.header.components == 1 || image.header.components == 2) {
    add("CSP", "GRAY");
  } else if (image.header.components >= 3) {
    const int field = field_of("CSP");
    const std::string_view held = image.held && field ? image.held->Value(field) : std::string_view();
    // Baseline JPEG keeps colour as YCbCr; the other codecs hand back RGB.
    add("CSP", std::string(IsColourSpace(held) ? held : image.label == "JPEGB" ? "YCC" : "RGB"));
  }
  if (const std::string_view type = FileTypeOfLabel(image.label); image.data && !type.empty())
    for (const FileFormatField& format : kFileFormatFields)
      if (catalogue->Code(kFileFormatField) == format.code)
        fields.push_back({kFileFormatField, format.code, std::string(type), format.file_type});
  std::sort(fields.begin(), fields.end(), [](const StatedField& a, const StatedField& b) { return a.field < b.field; });
  return fields;
}

int ExternalFileReferenceFieldOf(int record_type) {
  constexpr int kField = 994;
  const FieldCatalogue* catalogue = TaggedFieldCatalogue(record_type);
  return catalogue && catalogue->Code(kField) == "EFR" ? kField : 0;
}

std::string ReplacedImageMessage(int record_type, int idc, std::span<const MeasuredField> dropped,
                                 bool reference_dropped) {
  const int reference = reference_dropped ? ExternalFileReferenceFieldOf(record_type) : 0;
  if (dropped.empty() && !reference) return {};
  auto name = [&](int field, std::string_view code) {
    std::string digits = std::to_string(field);
    digits.insert(0, 3 - std::min<size_t>(3, digits.size()), '0');
    return std::to_string(record_type) + "." + digits + " (" + std::string(code) + ")";
  };
  std::string text = "Type-" + std::to_string(record_type) + " record with IDC = " + std::to_string(idc) + ":";
  if (!dropped.empty()) {
    text += " the new image leaves out the fields measured from the old one:";
    // Appended piece by piece: GCC 12 sees a false overlap in " " + name(...).
    for (const MeasuredField& field : dropped) {
      text += ' ';
      text += name(field.field, field.code);
    }
  }
  if (reference) {
    if (!dropped.empty()) text += ";";
    text += " the data it now holds replace the external file reference ";
    text += name(reference, "EFR");
  }
  return text + ".";
}

}  // namespace nist
