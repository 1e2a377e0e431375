// The Type-15 palm print image record of the XML encoding: image header,
// missing areas and quality below biom:PalmprintImage, the segment position
// and subject condition below the record element.
#include "record_layer/store.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/reading/shared_pieces.h"

namespace nist {

namespace {

// clang-format off
// Value slots; HLL .. CGA sit at the header slots the image decoders read.
constexpr std::string_view kType15Texts[] = {
  "IMP", "SRC", "PCD", "HLL", "VLL", "SLC", "THPS", "TVPS", "CGA", "BPX", "PLP", "SHPS", "SVPS",
  "COM", "DMM", "PAP", "CON", "FCT", "DUI", "SAN", "EFR", "HAS",
  "AMP_FRAP", "AMP_ABC",
  "SEG_FRSP", "SEG_LHC", "SEG_RHC", "SEG_TVC", "SEG_BVC",
  "PQM_FRMP", "PQM_QVU", "PQM_QAV", "PQM_QAP",
  kSubParts, kAnnParts, kMmsParts, kAscParts, kSorParts,
  kGeoParts,
  // Values of the append-join rows while they are built.
  "AMP", "SEG", "PQM",
};

// The groups below the image container, and the segment position below the record element.
constexpr XmlPlace kSegmentSquare{XmlBase::kRecord, "biom:FrictionRidgeImageSegmentPositionSquare"};
constexpr XmlPlace kMissingArea{XmlBase::kContainer, "biom:PalmprintImageMissingArea"};
constexpr XmlPlace kPalmQuality{XmlBase::kContainer, "biom:PalmprintImageQuality"};
constexpr XmlStep kType15Steps[] = {
  Steps(kImageRecordOpeningSteps),

  // Below the image container.
  Steps(kFrictionRidgeCaptureSteps),
  At(kImageCaptureDetail, Text(5, "PCD", "biom:CaptureDate/nc:Date")),
  At(kImageCaptureDetail, Text(30,  "DMM",  "biom:CaptureDeviceMonitoringModeCode")),
  At(kInContainer, Text(13, "PLP",  "biom:PalmPositionCode")),
  At(kInContainer, Text(20, "COM",  "biom:ImageCommentText")),
  At(kMissingArea, JoinFirst(18, "AMP_FRAP", "AMP", "biom:PalmPositionCode")),
  At(kMissingArea, JoinNext(18, "AMP_ABC", "AMP", "biom:PalmMissingAreaReasonCode")),
  At(kPalmQuality, JoinFirst(24, "PQM_FRMP", "PQM", "biom:PalmPositionCode")),
  At(kPalmQuality, JoinNext(24, "PQM_QVU", "PQM", "biom:QualityValue")),
  At(kPalmQuality, JoinNext(24, "PQM_QAV", "PQM", "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kPalmQuality, JoinNext(24, "PQM_QAP", "PQM", "biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),
  At(kInContainer, Text(31, "PAP", "biom:FingerprintImageAcquisitionProfileCode")),

  // Below the record element, with or without the container. The segment
  // position is a child of the record element, not of the palm print image.
  At(kSegmentSquare, JoinFirst(21, "SEG_FRSP", "SEG", "biom:PalmPositionCode")),
  At(kSegmentSquare, JoinNext(21, "SEG_LHC", "SEG", "biom:SegmentLeftHorizontalCoordinateValue")),
  At(kSegmentSquare, JoinNext(21, "SEG_RHC", "SEG", "biom:SegmentRightHorizontalCoordinateValue")),
  At(kSegmentSquare, JoinNext(21, "SEG_TVC", "SEG", "biom:SegmentTopVerticalCoordinateValue")),
  At(kSegmentSquare, JoinNext(21, "SEG_BVC", "SEG", "biom:SegmentBottomVerticalCoordinateValue")),
  Fields(kSubFields),
  Join(46, "", kSubParts),
  // The append-join rows start empty at every read.
  Copy(18, "AMP"),
  Copy(21, "SEG"),
  Copy(24, "PQM"),
};
// clang-format on

// The fields a record holds many of, each item one element.
constexpr XmlRepeatedItem kType15RepeatedItems[] = {
  {18, "biom:PalmprintImageMissingArea"},
  {21, "biom:FrictionRidgeImageSegmentPositionSquare"},
  {24, "biom:PalmprintImageQuality"},
};

}  // namespace

const XmlRecordSpec& Type15XmlSpec() {
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<15>("biom:PalmprintImage", kType15Steps, &SlotInNames<kType15Texts>, kType15RepeatedItems);
  return spec;
}

void ParseXmlType15Record(pugi::xml_node record_element) {
  if (!record_element) return;
  ReadXmlRecord(Type15XmlSpec(), record_element);
}

}  // namespace nist
