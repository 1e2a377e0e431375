#include "record_layer/catalogues/measured_fields.h"

#include <algorithm>

#include "record_layer/catalogues/field_catalogues.h"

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

std::vector<StatedField> StatedFieldsOf(int record_type, const StatedImageValues& image) {
  std::vector<StatedField> fields;
  const FieldCatalogue* catalogue = TaggedFieldCatalogue(record_type);
  if (!catalogue) return fields;
  auto add = [&](std::string_view code, std::string value) {
    for (int field = 6; field <= 13; ++field)
      if (catalogue->Code(field) == code) fields.push_back({field, code, std::move(value)});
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
    // Baseline JPEG keeps colour as YCbCr; the other codecs hand back RGB.
    add("CSP", image.label == "JPEGB" ? "YCC" : "RGB");
  }
  std::sort(fields.begin(), fields.end(), [](const StatedField& a, const StatedField& b) { return a.field < b.field; });
  return fields;
}

}  // namespace nist
