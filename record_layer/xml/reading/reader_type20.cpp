// Type-20 (source representation) records of the XML encoding. The media
// come from the first of three container names that exists and the capture
// detail from the first of two.
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

// clang-format off
// Slots 4 to 9 are the header slots HLL .. CGA of store.h.
constexpr std::string_view kType20Texts[] = {
  "CAR", "SRC", "SRD", "HLL", "VLL", "SLC", "THPS", "TVPS", "CGA", "BPX", "CSP",
  "AQS_AQT", "AQS_A2D", "AQS_FDN", "AQS_AQSC", "SFT_FTY", "SFT_DEI",
  "SEG_RSP", "SEG_IPT", "SEG_NOP", "SEG_HPO", "SEG_VPO", "TIX_TIS", "TIX_TIE",
  "COM", "SRN", "ICDR", "DUI", kMmsParts, "SAN", "EFR", "HAS",
  kAnnParts, kAscParts, kGeoParts, "SHPS", "SVPS",
};

// The capture detail: the first of two names that exists, so the second is
// read only when the first is absent.
constexpr XmlPlace kCaptureDetail{XmlBase::kContainer, "biom:BiometricCaptureDetail|biom:ImageCaptureDetail"};
constexpr XmlPlace kImageSegment{XmlBase::kContainer, "biom:ImageSegment"};
constexpr XmlPlace kTimeSegment{XmlBase::kContainer, "biom:TimeSegment"};
constexpr XmlPlace kSourceAcquisition{XmlBase::kRecord, "biom:SourceAcquisition"};
constexpr XmlPlace kSourceFileFormat{XmlBase::kRecord, "biom:SourceFileFormat"};
constexpr XmlVertexWalk kType20Vertices = {16, "biom:ImageSegment", "SEG_HPO", "SEG_VPO"};

// The image container is the media element.
constexpr XmlStep kType20Steps[] = {
  Default("HLL", "0"),
  Default("VLL", "0"),
  Text(1, "RCC", "biom:RecordCategoryCode"),
  Text(2, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  Text(3, "CAR", "biom:SourceRecordCardinalityCode"),
  At(kSourceAcquisition, JoinFirst(14, "AQS_AQT", kJoinScratch, "biom:AcquisitionSourceCode")),
  At(kSourceAcquisition, JoinNext(14, "AQS_A2D", kJoinScratch, "biom:AcquisitionDigitalConversionDescriptionText")),
  At(kSourceAcquisition, JoinNext(14, "AQS_FDN", kJoinScratch, "biom:AcquisitionFormatDescriptionText")),
  At(kSourceAcquisition, JoinNext(14, "AQS_AQSC", kJoinScratch, "biom:AcquisitionSpecialCharacteristicsText")),
  At(kSourceFileFormat, JoinFirst(15, "SFT_FTY", kJoinScratch, "biom:SourceFileCategoryText")),
  At(kSourceFileFormat, JoinNext(15, "SFT_DEI", kJoinScratch, "biom:SourceFileDecodingInstructionsText")),
  Text(20, "COM", "biom:SourceCommentText"),
  Text(21, "SRN", "biom:SourceIdentification/nc:IdentificationID"),
  Custom(UserDefinedRowsFrom100),
  Fields(kAnnFields),
  Join(902, "", kAnnParts),
  Fields(kAscFields),
  Join(995, "", kAscParts),
  Text(994, "EFR", "biom:SourceExternalFileReferenceText"),
  Text(996, "HAS", "biom:ImageHashValue"),

  At(kInContainer, Fields(kImageHeaderFields)),
  At(kInContainer, Text(13, "CSP",  "biom:ImageColorSpaceCode")),
  At(kImageSegment, JoinFirst(16, "SEG_RSP", kJoinScratch, "biom:ImageSegmentIdentification/nc:IdentificationID")),
  At(kImageSegment, JoinNext(16, "SEG_IPT", kJoinScratch, "biom:ImageSegmentInternalIdentification/nc:IdentificationID")),
  At(kImageSegment, JoinNext(16, "SEG_NOP", kJoinScratch, "biom:PositionPolygonVertexQuantity")),
  At(kInContainer, Custom(WalkPolygonVertices<kType20Vertices>)),
  At(kTimeSegment, JoinFirst(19, "TIX_TIS", kJoinScratch, "biom:TimeSegmentStartTimeValue")),
  At(kTimeSegment, JoinNext(19, "TIX_TIE", kJoinScratch, "biom:TimeSegmentEndTimeValue")),
  At(kCaptureDetail, Text(4,   "SRC",  "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  At(kCaptureDetail, Text(993, "SAN",  "biom:CaptureOrganization/nc:OrganizationName")),
  At(kCaptureDetail, Text(5,   "SRD",  "biom:CaptureDate/nc:Date")),
  At(kCaptureDetail, Text(17,  "SHPS", "biom:CaptureHorizontalPixelDensityValue")),
  At(kCaptureDetail, Text(18,  "SVPS", "biom:CaptureVerticalPixelDensityValue")),
  At(kCaptureDetail, Text(22,  "ICDR", "biom:ImageCaptureDateEstimateRange")),
  At(kCaptureDetail, Text(903, "DUI",  "biom:CaptureDeviceIdentification/nc:IdentificationID")),
  At(kCaptureDetail, Fields(kMmsFields)),
  At(kCaptureDetail, Join(904, "", kMmsParts)),
  At(kCaptureDetail, Fields(kGeoFields)),
  At(kInContainer, Join(998, "", kGeoParts)),
};
// clang-format on

// The fields a record holds many of, each item one element.
constexpr XmlRepeatedItem kType20RepeatedItems[] = {
  {16, "biom:ImageSegment"},
  {19, "biom:TimeSegment"},
};

}  // namespace

const XmlRecordSpec& Type20XmlSpec() {
  static const XmlRecordSpec spec = MakeTaggedXmlSpec<20>("biom:SourceImage|biom:SourceAudio|biom:SourceVideo",
                                                          kType20Steps, &SlotInNames<kType20Texts>, kType20RepeatedItems);
  return spec;
}

// An absent element reads nothing and makes no record.
void ParseXmlType20Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type20XmlSpec(), element);
}

}  // namespace nist
