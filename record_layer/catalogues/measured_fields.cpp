#include "record_layer/catalogues/measured_fields.h"

namespace nist {

namespace {

// Only values taken from the data itself; the subject's and the capture's
// description (impression, position, pose, dates, agency, device, comments,
// user fields) stays with a new image of the same capture.
// clang-format off
constexpr MeasuredField kType10[] = {
  {12, "CSP"}, {14, "FIP"}, {15, "FPFI"}, {16, "SHPS"}, {17, "SVPS"}, {24, "SQS"}, {29, "FFP"}, {32, "3DF"},
  {33, "FEC"}, {996, "HAS"},
};
constexpr MeasuredField kType11[] = {{33, "SQV"}, {996, "HAS"}};
constexpr MeasuredField kType12[] = {{996, "HAS"}};
constexpr MeasuredField kType13[] = {
  {12, "BPX"}, {15, "PPC"}, {16, "SHPS"}, {17, "SVPS"}, {24, "LQM"}, {996, "HAS"},
};
constexpr MeasuredField kType14[] = {
  {12, "BPX"}, {15, "PPC"}, {16, "SHPS"}, {17, "SVPS"}, {21, "SEG"}, {22, "NQM"}, {23, "SQM"}, {24, "FQM"},
  {25, "ASEG"}, {996, "HAS"},
};
constexpr MeasuredField kType15[] = {
  {12, "BPX"}, {16, "SHPS"}, {17, "SVPS"}, {21, "SEG"}, {24, "PQM"}, {996, "HAS"},
};
constexpr MeasuredField kType16[] = {
  {12, "BPX"}, {13, "CSP"}, {16, "SHPS"}, {17, "SVPS"}, {24, "UQS"}, {996, "HAS"},
};
constexpr MeasuredField kType17[] = {
  {12, "BPX"}, {13, "CSP"}, {22, "SHPS"}, {23, "SVPS"}, {24, "IQS"}, {26, "IRD"}, {33, "IPB"}, {34, "ISB"},
  {35, "UEB"}, {36, "LEB"}, {37, "NEO"}, {996, "HAS"},
};
constexpr MeasuredField kType19[] = {
  {12, "BPX"}, {16, "SHPS"}, {17, "SVPS"}, {19, "FSP"}, {21, "SEG"}, {24, "FQM"}, {996, "HAS"},
};
constexpr MeasuredField kType20[] = {
  {12, "BPX"}, {13, "CSP"}, {16, "SEG"}, {17, "SHPS"}, {18, "SVPS"}, {996, "HAS"},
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

}  // namespace nist
