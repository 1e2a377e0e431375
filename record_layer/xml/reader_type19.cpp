// Type-19 (plantar image) records of the XML encoding. The segment square and
// the subject condition stand directly under the record element; the rest
// of the image fields below biom:PlantarImage.
#include "record_layer/xml/reader_types16_99.h"

namespace nist {

namespace {

// clang-format off
// Slots 4 to 9 are the header slots HLL .. CGA of store.h.
constexpr std::string_view kType19Texts[] = {
  "IMP", "SRC", "PCD", "HLL", "VLL", "SLC", "THPS", "TVPS", "CGA",
  "BPX", "FGP", "SHPS", "SVPS", "AMP_FRAP", "AMP_ABC",
  "FSP_FRSP", "FSP_NOP", "FSP_HPO", "FSP_VPO", "COM",
  "SEG_FRSP", "SEG_LHC", "SEG_RHC", "SEG_TVC", "SEG_BVC",
  "FQM_FRMP", "FQM_QVU", "FQM_QAV", "FQM_QAP", "DMM", "TAP", NIST_XML_SUB_NAMES, "CON", "FCT",
  "DUI", NIST_XML_MMS_NAMES, "SAN", "EFR", "HAS",
  NIST_XML_ANN_NAMES, NIST_XML_ASC_NAMES, NIST_XML_SOR_NAMES, NIST_XML_GEO_NAMES,
};

// Has no trailing slash, unlike the three prefixes below, because the vertex walk needs the path
// of the polygon itself as its parent. The join steps therefore add the slash themselves.
#define POLYGON "biom:PlantarImageSegmentPositionPolygon"
// The walk continues the row 19 join that FSP_FRSP and FSP_NOP begin in "$0", so its step must
// stay right after theirs and before the next join, whose first step empties "$0". With the items
// 60 and 3 and the vertices (10,20), (30,40), (50,60), row 19 holds 60, 3, 10, 20, 30, 40, 50, 60,
// while FSP_HPO and FSP_VPO end as 50 and 60.
constexpr XmlVertexWalk kPolygonVertices = {19, POLYGON, "FSP_HPO", "FSP_VPO"};

// Used only in steps outside InContainer, so the path starts at the record element. The order of
// the five steps is the order of the items in row 21.
#define SQUARE "biom:FrictionRidgeImageSegmentPositionSquare/"
#define MISSING "biom:PlantarImageMissingArea/"
#define QUALITY "biom:PlantarImageQuality/"

// Paths of InContainer steps start at biom:PlantarImage.
constexpr XmlStep kType19Steps[] = {
  NIST_XML_IMAGE_RECORD_OPENING,
  XML_JOIN_FIRST(21, "SEG_FRSP", SQUARE "biom:PlantarPositionCode"),
  XML_JOIN_MORE(21,  "SEG_LHC",  SQUARE "biom:SegmentLeftHorizontalCoordinateValue"),
  XML_JOIN_MORE(21,  "SEG_RHC",  SQUARE "biom:SegmentRightHorizontalCoordinateValue"),
  XML_JOIN_MORE(21,  "SEG_TVC",  SQUARE "biom:SegmentTopVerticalCoordinateValue"),
  XML_JOIN_MORE(21,  "SEG_BVC",  SQUARE "biom:SegmentBottomVerticalCoordinateValue"),
  NIST_XML_SUB_TEXTS(AtRecord),
  Join(46, "", kSubParts),

  InContainer(Text(901, "FCT",  "biom:FrictionRidgeCaptureTechnology")),
  InContainer(Text(3,   "IMP",  "biom:FrictionRidgeImageImpressionCaptureCategoryCode")),
  NIST_XML_IMAGE_HEADER_TEXTS(InContainer),
  InContainer(Text(13,  "FGP",  "biom:PlantarPositionCode")),
  XML_IN_JOIN_FIRST(18, "AMP_FRAP", MISSING "biom:PlantarPositionCode"),
  XML_IN_JOIN_MORE(18,  "AMP_ABC",  MISSING "biom:PlantarMissingAreaReasonCode"),
  XML_IN_JOIN_FIRST(19, "FSP_FRSP", POLYGON "/biom:PlantarPositionCode"),
  XML_IN_JOIN_MORE(19,  "FSP_NOP",  POLYGON "/biom:PositionPolygonVertexQuantity"),
  InContainer(Custom(WalkPolygonVertices<kPolygonVertices>)),
  InContainer(Text(20,  "COM",  "biom:ImageCommentText")),
  XML_IN_JOIN_FIRST(24, "FQM_FRMP", QUALITY "biom:PlantarPositionCode"),
  XML_IN_JOIN_MORE(24,  "FQM_QVU",  QUALITY "biom:QualityValue"),
  XML_IN_JOIN_MORE(24,  "FQM_QAV",  QUALITY "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID"),
  XML_IN_JOIN_MORE(24,  "FQM_QAP",  QUALITY "biom:QualityAlgorithmProductIdentification/nc:IdentificationID"),

  NIST_XML_CAPTURE_ORG_TEXTS(InContainer, "PCD"),
  InContainer(Text(30,  "DMM",  NIST_XML_CAPTURE_ "biom:CaptureDeviceMonitoringModeCode")),
  NIST_XML_CAPTURE_DEVICE_TEXTS(InContainer),
  NIST_XML_GEO_TEXTS(InContainer, NIST_XML_CAPTURE_),
  InContainer(Text(31,  "TAP",  "biom:FingerprintImageAcquisitionProfileCode")),
  InContainer(Join(998, "", kGeoParts)),
};
#undef POLYGON
#undef SQUARE
#undef MISSING
#undef QUALITY
// clang-format on

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference or its address.
const XmlRecordSpec& Type19XmlSpec() {
  // The container named here is what the InContainer paths are relative to; renaming one means
  // changing the other.
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<19>("biom:PlantarImage", kType19Steps, &SlotInNames<kType19Texts>);
  return spec;
}

}  // namespace nist
