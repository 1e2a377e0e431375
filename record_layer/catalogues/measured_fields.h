// The fields of each tagged image record type whose values are measured
// from the record's data: bits per pixel, colour space, segment and feature
// positions, quality scores, the scanned pixel scales, the data's hash. A
// new image makes them wrong, so a record whose data is replaced drops them
// and keeps what describes the subject and the capture.
#pragma once

#include <span>
#include <string_view>

namespace nist {

struct MeasuredField {
  int field;              // field number
  std::string_view code;  // its mnemonic in the type's field catalogue
};

// The type's measured fields in increasing number; empty for a type that has
// none listed.
std::span<const MeasuredField> MeasuredFieldsOf(int record_type);

}  // namespace nist
