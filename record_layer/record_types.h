// What the system knows about each record type, in one table: its slot in the
// 24-wide per-type arrays, how its records are laid out, whether it carries an
// image and where its header values sit, how its compression is written, its
// XML element and how many value texts its record objects hold. Code asks the
// table instead of listing type numbers.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "record_layer/record_slots.h"

namespace nist {

enum class RecordLayout {
  kType1,        // tagged ASCII, read first, drives the walk through CNT
  kType2,        // tagged ASCII whose names follow the chosen profile
  kFixedBinary,  // Types 3 to 8: big-endian header, then the image
  kTagged,       // Types 9 to 99: tagged fields, binary data in field 999
};

// How an image record names its compression.
enum class CompressionField {
  kNone,        // no image, or nothing to choose (Type-9)
  kDigit,       // Types 3 and 4: GCA as a digit 0 .. 6
  kBinaryCode,  // Types 5, 6, 8: 0 raw 1-bit rows, 1 group 4, 2 vectored
  kLabel,       // Types 7 and 10 to 20: "NONE", "WSQ20", "JPEGB", ...
};

struct RecordTypeInfo {
  int number;                 // 1 .. 22, 98, 99
  int slot;                   // index into the 24-wide per-type arrays
  RecordLayout layout;
  bool has_image;             // image bytes decoded into the record's bitmap
  bool page_image;            // its page shows an image (adds Type-9 overlays and Type-99)
  bool hands_view;            // its page has the fourteen-slot hands view
  bool image_query;           // the image queries decode it (Types 19 and 20 answer nothing)
  bool accepts_plain_wsq;     // "WSQ" read as "WSQ20" as well
  CompressionField compression;
  slot::ImageHeaderSlots header_slots;  // HLL, VLL and compression value slots; zeros without image
  int value_slots;            // value texts a record object holds (slots count from 1)
  std::string_view xml_element;
};

namespace record_types_detail {
inline constexpr slot::ImageHeaderSlots kNoHeader{0, 0, 0};
inline constexpr slot::ImageHeaderSlots kT3T4{slot::t3to6::kHLL, slot::t3to6::kVLL, slot::t3to6::kGCA};
inline constexpr slot::ImageHeaderSlots kT5T6{slot::t3to6::kHLL, slot::t3to6::kVLL, slot::t3to6::kBCA};
inline constexpr slot::ImageHeaderSlots kT7{slot::t7::kHLL, slot::t7::kVLL, slot::t7::kGCA};
inline constexpr slot::ImageHeaderSlots kT8{slot::t8::kHLL, slot::t8::kVLL, slot::t8::kSRT};
inline constexpr slot::ImageHeaderSlots kTagged{kSlotHLL, kSlotVLL, kSlotCGA};
using L = RecordLayout;
using C = CompressionField;
}  // namespace record_types_detail

// clang-format off
inline constexpr std::array<RecordTypeInfo, 24> kRecordTypeTable = [] {
  using namespace record_types_detail;
  return std::array<RecordTypeInfo, 24>{{
  // type slot layout          image  page   hands  query  WSQ    compression       header     slots  XML element
    {1,   0,  L::kType1,       false, false, false, false, false, C::kNone,       kNoHeader, 0,   "itl:PackageInformationRecord"},
    {2,   1,  L::kType2,       false, false, false, false, false, C::kNone,       kNoHeader, 155, "itl:PackageDescriptiveTextRecord"},
    {3,   2,  L::kFixedBinary, true,  true,  true,  true,  false, C::kDigit,      kT3T4,     12,  "itl:PackageLowResolutionGrayscaleImageRecord"},
    {4,   3,  L::kFixedBinary, true,  true,  true,  true,  false, C::kDigit,      kT3T4,     12,  "itl:PackageHighResolutionGrayscaleImageRecord"},
    {5,   4,  L::kFixedBinary, true,  true,  true,  true,  false, C::kBinaryCode, kT5T6,     12,  "itl:PackageLowResolutionBinaryImageRecord"},
    {6,   5,  L::kFixedBinary, true,  true,  true,  true,  false, C::kBinaryCode, kT5T6,     12,  "itl:PackageHighResolutionBinaryImageRecord"},
    {7,   6,  L::kFixedBinary, true,  true,  false, true,  false, C::kLabel,      kT7,       7,   "itl:PackageUserDefinedImageRecord"},
    {8,   7,  L::kFixedBinary, true,  true,  false, true,  false, C::kBinaryCode, kT8,       5,   "itl:PackageSignatureImageRecord"},
    {9,   8,  L::kTagged,      false, true,  false, true,  false, C::kNone,       kNoHeader, 288, "itl:PackageMinutiaeRecord"},
    {10,  9,  L::kTagged,      true,  true,  false, true,  false, C::kLabel,      kTagged,   165, "itl:PackageFacialAndSMTImageRecord"},
    {11, 10,  L::kTagged,      false, false, false, false, false, C::kNone,       kNoHeader, 181, "itl:PackageVoiceDataRecord"},
    {12, 11,  L::kTagged,      false, false, false, false, false, C::kNone,       kNoHeader, 84,  "itl:PackageForensicDentalDataRecord"},
    {13, 12,  L::kTagged,      true,  true,  false, true,  false, C::kLabel,      kTagged,   84,  "itl:PackageLatentImageRecord"},
    {14, 13,  L::kTagged,      true,  true,  false, true,  false, C::kLabel,      kTagged,   96,  "itl:PackageFingerprintImageRecord"},
    {15, 14,  L::kTagged,      true,  true,  false, true,  true,  C::kLabel,      kTagged,   71,  "itl:PackagePalmprintImageRecord"},
    {16, 15,  L::kTagged,      true,  true,  false, true,  true,  C::kLabel,      kTagged,   54,  "itl:PackageUserDefinedTestingImageRecord"},
    {17, 16,  L::kTagged,      true,  true,  false, true,  true,  C::kLabel,      kTagged,   98,  "itl:PackageIrisImageRecord"},
    {18, 17,  L::kTagged,      false, false, false, false, false, C::kNone,       kNoHeader, 112, "itl:PackageDNARecord"},
    {19, 18,  L::kTagged,      true,  true,  false, false, true,  C::kLabel,      kTagged,   76,  "itl:PackagePlantarImageRecord"},
    {20, 19,  L::kTagged,      true,  true,  false, false, true,  C::kLabel,      kTagged,   65,  "itl:PackageSourceRepresentationRecord"},
    {21, 20,  L::kTagged,      false, false, false, false, false, C::kNone,       kNoHeader, 53,  "itl:PackageAssociatedContextRecord"},
    {22, 21,  L::kTagged,      false, false, false, false, false, C::kNone,       kNoHeader, 53,  "itl:PackageNonPhotographicImageryRecord"},
    {98, 22,  L::kTagged,      false, false, false, false, false, C::kNone,       kNoHeader, 12,  "itl:PackageInformationAssuranceRecord"},
    {99, 23,  L::kTagged,      false, true,  false, true,  false, C::kNone,       kNoHeader, 44,  "itl:PackageCBEFFBiometricDataRecord"},
  }};
}();
// clang-format on

namespace record_types_detail {
// The slot of every number up to the highest type, -1 for one that is no
// type: the readers ask for a row at every record and value.
inline constexpr int kHighestType = 99;
inline constexpr std::array<signed char, kHighestType + 1> kSlotOfNumber = [] {
  std::array<signed char, kHighestType + 1> slot_of{};
  slot_of.fill(-1);
  for (const RecordTypeInfo& info : kRecordTypeTable)
    slot_of[static_cast<size_t>(info.number)] = static_cast<signed char>(info.slot);
  return slot_of;
}();
}  // namespace record_types_detail

// The row of a record type; nullopt for a number that is no type.
constexpr std::optional<RecordTypeInfo> RecordTypeOf(int record_type) {
  if (record_type < 0 || record_type > record_types_detail::kHighestType) return std::nullopt;
  const int slot = record_types_detail::kSlotOfNumber[static_cast<size_t>(record_type)];
  if (slot < 0) return std::nullopt;
  return kRecordTypeTable[static_cast<size_t>(slot)];
}

// The row of an XML record element name; nullopt for an element that is no record.
constexpr std::optional<RecordTypeInfo> RecordTypeOfXmlElement(std::string_view element_name) {
  for (const RecordTypeInfo& info : kRecordTypeTable)
    if (info.xml_element == element_name) return info;
  return std::nullopt;
}

// Number of record types, and the types in slot order.
inline constexpr int kTypeCount = static_cast<int>(kRecordTypeTable.size());
inline constexpr std::array<int, kTypeCount> kRecordTypes = [] {
  std::array<int, kTypeCount> types{};
  for (size_t i = 0; i < types.size(); ++i) types[i] = kRecordTypeTable[i].number;
  return types;
}();

// Slot of a record type in the per-type arrays, or -1 for a number that is no type.
constexpr int TypeSlot(int record_type) {
  const auto info = RecordTypeOf(record_type);
  return info ? info->slot : -1;
}
constexpr bool IsRecordType(int record_type) { return RecordTypeOf(record_type).has_value(); }
// The fingerprint types of the hands view, whose records hold six finger positions.
constexpr bool HasHandsView(int record_type) {
  const auto info = RecordTypeOf(record_type);
  return info && info->hands_view;
}

// Where an image record keeps its line lengths and compression text; the
// tagged header slots for a type without image and a number that is no type.
namespace slot {
constexpr ImageHeaderSlots ImageHeaderSlotsOf(int record_type) {
  const auto info = RecordTypeOf(record_type);
  return info && info->has_image ? info->header_slots : record_types_detail::kTagged;
}
}  // namespace slot

// Value texts a record object of the type holds (slots count from 1); 0 for
// Type-1 and for a number that is no type.
constexpr int SubfieldSlotCount(int record_type) {
  const auto info = RecordTypeOf(record_type);
  return info ? info->value_slots : 0;
}

// The table is in slot order, and slots are 0 .. 23.
static_assert([] {
  for (size_t i = 0; i < kRecordTypeTable.size(); ++i)
    if (kRecordTypeTable[i].slot != static_cast<int>(i)) return false;
  return true;
}());

}  // namespace nist
