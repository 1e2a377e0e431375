// Type-99 (CBEFF biometric data) records of the XML encoding: the data block
// is decoded like an image and kept uninterpreted.
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

// clang-format off
constexpr std::string_view kType99Texts[] = {
  "SRC", "BCD", "HDV", "BTY", "BDQ_QVU", "BDQ_QAV", "BDQ_QAP", "BFO", "BFT", "DUI", kMmsParts, "SAN", "HAS",
  kAnnParts, kAscParts, kSorParts, kGeoParts,
};

// The image container is biom:CBEFFImage.
constexpr XmlStep kType99Steps[] = {
  Steps(kRecordOpeningSteps),
  Fields(kAscFields),
  Join(995, "", kAscParts),
  Text(996, "HAS", "biom:ImageHashValue"),
  Fields(kSorFields),
  Join(997, "", kSorParts),

  At(kInContainer, Text(100, "HDV", "biom:CBEFFVersionIdentification/nc:IdentificationID")),
  At(kInContainer, Text(101, "BTY", "biom:CBEFFCategoryCode")),
  At(kImageQuality, JoinFirst(102, "BDQ_QVU", kJoinScratch, "biom:QualityValue")),
  At(kImageQuality, JoinNext(102, "BDQ_QAV", kJoinScratch, "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kImageQuality, JoinNext(102, "BDQ_QAP", kJoinScratch, "biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),
  At(kInContainer, Text(103, "BFO", "biom:CBEFFFormatOwnerIdentification/nc:IdentificationID")),
  At(kInContainer, Text(104, "BFT", "biom:CBEFFFormatCategoryIdentification/nc:IdentificationID")),

  At(kImageCaptureDetail, Text(5,   "BCD", "biom:CaptureDate/nc:Date")),
  Steps(kCaptureDeviceSteps),
  At(kImageCaptureDetail, Text(4,   "SRC", "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  At(kImageCaptureDetail, Text(993, "SAN", "biom:CaptureOrganization/nc:OrganizationName")),
  At(kImageCaptureDetail, Fields(kGeoFields)),
  At(kInContainer, Join(998, "", kGeoParts)),
};
// clang-format on

// The fields a record holds many of, each item one element.
constexpr XmlRepeatedItem kType99RepeatedItems[] = {
  {102, "biom:ImageQuality"},
};

}  // namespace

const XmlRecordSpec& Type99XmlSpec() {
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<99>("biom:CBEFFImage", kType99Steps, &SlotInNames<kType99Texts>, kType99RepeatedItems);
  return spec;
}

// An absent element reads nothing and makes no record.
void ParseXmlType99Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type99XmlSpec(), element);
}

}  // namespace nist
