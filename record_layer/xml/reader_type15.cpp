// The Type-15 palm print image record of the XML encoding: image header,
// missing areas and quality below biom:PalmprintImage, the segment position
// and subject condition below the record element.
#include "record_layer/store.h"
#include "record_layer/xml/xml_reader.h"
#include "record_layer/xml/shared_pieces.h"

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
  NIST_XML_SUB_NAMES, NIST_XML_ANN_NAMES, NIST_XML_MMS_NAMES, NIST_XML_ASC_NAMES, NIST_XML_SOR_NAMES,
  NIST_XML_GEO_NAMES,
  // Values of the append-join rows while they are built.
  "AMP", "SEG", "PQM",
};

#define C ::nist::InContainer
#define AMP "biom:PalmprintImageMissingArea/"
#define PQM "biom:PalmprintImageQuality/"
#define SEG "biom:FrictionRidgeImageSegmentPositionSquare/"
constexpr XmlStep kType15Steps[] = {
  NIST_XML_IMAGE_RECORD_OPENING,

  // Below the image container.
  C(Text(901, "FCT",  "biom:FrictionRidgeCaptureTechnology")),
  NIST_XML_CAPTURE_ORG_TEXTS(C, "PCD"),
  C(Text(30,  "DMM",  NIST_XML_CAPTURE_ "biom:CaptureDeviceMonitoringModeCode")),
  NIST_XML_CAPTURE_DEVICE_TEXTS(C),
  NIST_XML_GEO_TEXTS(C, NIST_XML_CAPTURE_),
  C(Join(998, "", kGeoParts)),
  C(Text(3,  "IMP",  "biom:FingerprintImageImpressionCaptureCategoryCode")),
  NIST_XML_IMAGE_HEADER_TEXTS(C),
  C(Text(13, "PLP",  "biom:PalmPositionCode")),
  C(Text(20, "COM",  "biom:ImageCommentText")),
  NIST_XML_APPEND_FIRST(C, "AMP_FRAP", "AMP", AMP "biom:PalmPositionCode"),
  NIST_XML_APPEND_MORE(C,  "AMP_ABC",  "AMP", AMP "biom:PalmMissingAreaReasonCode"),
  NIST_XML_APPEND_FIRST(C, "PQM_FRMP", "PQM", PQM "biom:PalmPositionCode"),
  NIST_XML_APPEND_MORE(C,  "PQM_QVU",  "PQM", PQM "biom:QualityValue"),
  NIST_XML_APPEND_MORE(C,  "PQM_QAV",  "PQM", PQM "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID"),
  NIST_XML_APPEND_MORE(C,  "PQM_QAP",  "PQM", PQM "biom:QualityAlgorithmProductIdentification/nc:IdentificationID"),
  C(Text(31, "PAP", "biom:FingerprintImageAcquisitionProfileCode")),

  // Below the record element, with or without the container. The segment
  // position is a child of the record element, not of the palm print image.
  NIST_XML_APPEND_FIRST(AtRecord, "SEG_FRSP", "SEG", SEG "biom:PalmPositionCode"),
  NIST_XML_APPEND_MORE(AtRecord,  "SEG_LHC",  "SEG", SEG "biom:SegmentLeftHorizontalCoordinateValue"),
  NIST_XML_APPEND_MORE(AtRecord,  "SEG_RHC",  "SEG", SEG "biom:SegmentRightHorizontalCoordinateValue"),
  NIST_XML_APPEND_MORE(AtRecord,  "SEG_TVC",  "SEG", SEG "biom:SegmentTopVerticalCoordinateValue"),
  NIST_XML_APPEND_MORE(AtRecord,  "SEG_BVC",  "SEG", SEG "biom:SegmentBottomVerticalCoordinateValue"),
  NIST_XML_SUB_TEXTS(AtRecord),
  Join(46, "", kSubParts),
  // The append-join rows start empty at every read.
  Copy(18, "AMP"),
  Copy(21, "SEG"),
  Copy(24, "PQM"),
};
#undef C
#undef AMP
#undef PQM
#undef SEG
// clang-format on

}  // namespace

const XmlRecordSpec& Type15XmlSpec() {
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<15>("biom:PalmprintImage", kType15Steps, &SlotInNames<kType15Texts>);
  return spec;
}

void ParseXmlType15Record(pugi::xml_node record_element) {
  if (!record_element) return;
  ReadXmlRecord(Type15XmlSpec(), record_element);
}

}  // namespace nist
