// The record types as the dialogs list them, one line each, Type-1 first.
#pragma once

#include <array>

#include "record_layer/record_types.h"

namespace windows {

// The array length is nist::kTypeCount: more strings than that do not compile, while fewer leave
// null pointers at the end, so both change together. The position gives the type number only up to
// the 22nd line. Index 0 is Type 1 and index 21 is Type 22, but index 22 is Type 98 and index 23
// is Type 99, so a chosen row cannot be turned into a type by adding one.
inline constexpr std::array<const char*, nist::kTypeCount> kRecordTypeItems{
    "Type 1 - Transaction information record",
    "Type 2 - User-defined descriptive text record",
    "Type 3 - Fingerprint image data (low-resolution grayscale)",
    "Type 4 - Fingerprint image data (high-resolution grayscale)",
    "Type 5 - Fingerprint image data (low-resolution binary)",
    "Type 6 - Fingerprint image data (high-resolution binary)",
    "Type 7 - User-defined image record",
    "Type 8 - Signature image record",
    "Type 9 - Minutiae data record",
    "Type 10 - Photographic body part imagery (including face and SMT) record",
    "Type 11 - Forensic and investigatory voice record",
    "Type 12 - Forensic dental and oral record",
    "Type 13 - Friction-ridge latent image record",
    "Type 14 - Fingerprint image record",
    "Type 15 - Palm print image record",
    "Type 16 - User-defined testing image record",
    "Type 17 - Iris image record",
    "Type 18 - DNA record",
    "Type 19 - Plantar image record",
    "Type 20 - Source representation record",
    "Type 21 - Associated context record",
    "Type 22 - Non-photographic imagery data record",
    "Type 98 - Information assurance record",
    "Type 99 - CBEFF biometric data record",
};

}  // namespace windows
