// Type-19 (plantar image) records of the XML encoding. The segment square and
// the subject condition stand directly under the record element; the rest
// of the image fields below biom:PlantarImage.
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

// clang-format off
// Slots 4 to 9 are the header slots HLL .. CGA of store.h.
constexpr std::string_view kType19Texts[] = {
  "IMP", "SRC", "PCD", "HLL", "VLL", "SLC", "THPS", "TVPS", "CGA",
  "BPX", "FGP", "SHPS", "SVPS", "AMP_FRAP", "AMP_ABC",
  "FSP_FRSP", "FSP_NOP", "FSP_HPO", "FSP_VPO", "COM",
  "SEG_FRSP", "SEG_LHC", "SEG_RHC", "SEG_TVC", "SEG_BVC",
  "FQM_FRMP", "FQM_QVU", "FQM_QAV", "FQM_QAP", "DMM", "TAP", kSubParts, "CON", "FCT",
  "DUI", kMmsParts, "SAN", "EFR", "HAS",
  kAnnParts, kAscParts, kSorParts, kGeoParts,
};

// The segment square below the record element; the other groups below the
// image container (biom:PlantarImage).
constexpr XmlPlace kSegmentSquare{XmlBase::kRecord, "biom:FrictionRidgeImageSegmentPositionSquare"};
constexpr XmlPlace kMissingArea{XmlBase::kContainer, "biom:PlantarImageMissingArea"};
constexpr XmlPlace kSegmentPolygon{XmlBase::kContainer, "biom:PlantarImageSegmentPositionPolygon"};
constexpr XmlPlace kPlantarQuality{XmlBase::kContainer, "biom:PlantarImageQuality"};
constexpr XmlVertexWalk kPolygonVertices = {19, "biom:PlantarImageSegmentPositionPolygon", "FSP_HPO", "FSP_VPO"};

// The image container is biom:PlantarImage.
constexpr XmlStep kType19Steps[] = {
  Steps(kImageRecordOpeningSteps),
  At(kSegmentSquare, JoinFirst(21, "SEG_FRSP", kJoinScratch, "biom:PlantarPositionCode")),
  At(kSegmentSquare, JoinNext(21, "SEG_LHC", kJoinScratch, "biom:SegmentLeftHorizontalCoordinateValue")),
  At(kSegmentSquare, JoinNext(21, "SEG_RHC", kJoinScratch, "biom:SegmentRightHorizontalCoordinateValue")),
  At(kSegmentSquare, JoinNext(21, "SEG_TVC", kJoinScratch, "biom:SegmentTopVerticalCoordinateValue")),
  At(kSegmentSquare, JoinNext(21, "SEG_BVC", kJoinScratch, "biom:SegmentBottomVerticalCoordinateValue")),
  Fields(kSubFields),
  Join(46, "", kSubParts),

  At(kInContainer, Text(901, "FCT",  "biom:FrictionRidgeCaptureTechnology")),
  At(kInContainer, Text(3,   "IMP",  "biom:FrictionRidgeImageImpressionCaptureCategoryCode")),
  At(kInContainer, Fields(kImageHeaderFields)),
  At(kInContainer, Text(13,  "FGP",  "biom:PlantarPositionCode")),
  At(kMissingArea, JoinFirst(18, "AMP_FRAP", kJoinScratch, "biom:PlantarPositionCode")),
  At(kMissingArea, JoinNext(18, "AMP_ABC", kJoinScratch, "biom:PlantarMissingAreaReasonCode")),
  At(kSegmentPolygon, JoinFirst(19, "FSP_FRSP", kJoinScratch, "biom:PlantarPositionCode")),
  At(kSegmentPolygon, JoinNext(19, "FSP_NOP", kJoinScratch, "biom:PositionPolygonVertexQuantity")),
  At(kInContainer, Custom(WalkPolygonVertices<kPolygonVertices>)),
  At(kInContainer, Text(20,  "COM",  "biom:ImageCommentText")),
  At(kPlantarQuality, JoinFirst(24, "FQM_FRMP", kJoinScratch, "biom:PlantarPositionCode")),
  At(kPlantarQuality, JoinNext(24, "FQM_QVU", kJoinScratch, "biom:QualityValue")),
  At(kPlantarQuality, JoinNext(24, "FQM_QAV", kJoinScratch, "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kPlantarQuality, JoinNext(24, "FQM_QAP", kJoinScratch, "biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),

  At(kImageCaptureDetail, Fields(kCaptureOrganizationFields)),
  At(kImageCaptureDetail, Text(5, "PCD", "biom:CaptureDate/nc:Date")),
  At(kImageCaptureDetail, Text(30,  "DMM",  "biom:CaptureDeviceMonitoringModeCode")),
  Steps(kCaptureDeviceSteps),
  At(kImageCaptureDetail, Fields(kGeoFields)),
  At(kInContainer, Text(31,  "TAP",  "biom:FingerprintImageAcquisitionProfileCode")),
  At(kInContainer, Join(998, "", kGeoParts)),
};
// clang-format on

// The fields a record holds many of, each item one element.
constexpr XmlRepeatedItem kType19RepeatedItems[] = {
  {18, "biom:PlantarImageMissingArea"},
  {19, "biom:PlantarImageSegmentPositionPolygon"},
  {21, "biom:FrictionRidgeImageSegmentPositionSquare"},
  {24, "biom:PlantarImageQuality"},
};

}  // namespace

const XmlRecordSpec& Type19XmlSpec() {
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<19>("biom:PlantarImage", kType19Steps, &SlotInNames<kType19Texts>, kType19RepeatedItems);
  return spec;
}

// An absent element reads nothing and makes no record.
void ParseXmlType19Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type19XmlSpec(), element);
}

}  // namespace nist
