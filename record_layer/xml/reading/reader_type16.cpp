// Type-16 (user-defined testing image) records of the XML encoding. They
// keep their line lengths, scale and compression in the header slots that
// the image decoders read.
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

// clang-format off
// Slots 4 to 9 are the header slots HLL .. CGA of store.h.
constexpr std::string_view kType16Texts[] = {
  "UDI", "SRC", "UTD", "HLL", "VLL", "SLC", "THPS", "TVPS", "CGA",
  "BPX", "CSP", "SHPS", "SVPS", "COM", "UQS_QVU", "UQS_QAV", "UQS_QAP", "DMM", "DUI",
  kMmsParts, "SAN", "EFR", "HAS",
  kAnnParts, kAscParts, kSorParts, kGeoParts,
};

// The image container is biom:TestImage.
constexpr XmlStep kType16Steps[] = {
  Steps(kImageRecordOpeningSteps),
  At(kInContainer, Text(3,  "UDI",  "nc:BinaryDescriptionText")),
  At(kInContainer, Fields(kImageHeaderFields)),
  At(kInContainer, Text(13, "CSP",  "biom:ImageColorSpaceCode")),
  At(kInContainer, Text(20, "COM",  "biom:ImageCommentText")),
  At(kImageQuality, JoinFirst(24, "UQS_QVU", kJoinScratch, "biom:QualityValue")),
  At(kImageQuality, JoinNext(24, "UQS_QAV", kJoinScratch, "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kImageQuality, JoinNext(24, "UQS_QAP", kJoinScratch, "biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),
  At(kImageCaptureDetail, Text(4,   "SRC",  "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  At(kImageCaptureDetail, Text(993, "SAN",  "biom:CaptureOrganization/nc:OrganizationName")),
  At(kImageCaptureDetail, Text(5,   "UTD",  "biom:CaptureDate/nc:Date")),
  At(kImageCaptureDetail, Text(16,  "SHPS", "biom:CaptureHorizontalPixelDensityValue")),
  At(kImageCaptureDetail, Text(17,  "SVPS", "biom:CaptureVerticalPixelDensityValue")),
  At(kImageCaptureDetail, Text(30,  "DMM",  "biom:CaptureDeviceMonitoringModeCode")),
  Steps(kCaptureDeviceSteps),
  At(kImageCaptureDetail, Fields(kGeoFields)),
  At(kInContainer, Join(998, "", kGeoParts)),
};

// clang-format on

// The fields a record holds many of, each item one element.
constexpr XmlRepeatedItem kType16RepeatedItems[] = {
  {24, "biom:ImageQuality"},
};

}  // namespace

const XmlRecordSpec& Type16XmlSpec() {
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<16>("biom:TestImage", kType16Steps, &SlotInNames<kType16Texts>, kType16RepeatedItems);
  return spec;
}

// An absent element reads nothing and makes no record.
void ParseXmlType16Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type16XmlSpec(), element);
}

}  // namespace nist
