// Messages the record queries share.
#pragma once

#include <cstdint>
#include <string>

namespace nist {

inline std::string TypeMissingMessage(int32_t record_type) {
  return "Error: Record Type-" + std::to_string(record_type) + " was not found in NIST file.\nUnable to Read Record";
}

// Starts with a space and names no subject, since it is appended directly to the number that was
// not found.
inline std::string UnableLine(int32_t record_type) {
  return " was not found in NIST file.\nUnable to Read Type-" + std::to_string(record_type) + " Record";
}

// For type 14 and IDC 3, the second line reads "Unable to Read Type-14 Record".
inline std::string IdcMissingMessage(int32_t record_type, int32_t idc) {
  return "Error: Type-" + std::to_string(record_type) +
         " record with supplied IDC (Image Designation Character) = " + std::to_string(idc) + UnableLine(record_type);
}

}  // namespace nist
