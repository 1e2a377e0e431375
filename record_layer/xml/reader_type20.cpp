// Type-20 (source representation) and Type-21 (associated context) records of
// the XML encoding. Both take their media from the first of three container
// names that exists and their capture detail from the first of two, so a
// later alternative is read only when no earlier one exists at all.
#include "record_layer/xml/reader_types16_99.h"

namespace nist {

namespace {

// clang-format off
// Slots 4 to 9 are the header slots HLL .. CGA of store.h.
constexpr std::string_view kType20Texts[] = {
  "CAR", "SRC", "SRD", "HLL", "VLL", "SLC", "THPS", "TVPS", "CGA", "BPX", "CSP",
  "AQS_AQT", "AQS_A2D", "AQS_FDN", "AQS_AQSC", "SFT_FTY", "SFT_DEI",
  "SEG_RSP", "SEG_IPT", "SEG_NOP", "SEG_HPO", "SEG_VPO", "TIX_TIS", "TIX_TIE",
  "COM", "SRN", "ICDR", "DUI", NIST_XML_MMS_NAMES, "SAN", "EFR", "HAS",
  NIST_XML_ANN_NAMES, NIST_XML_ASC_NAMES, NIST_XML_GEO_NAMES,
};

// The position in this list decides the slot, counted from 1: SRC is 1, ACD is 2. Inserting a name
// in the middle moves the slots of the names after it. The steps of the capture block resolve
// their names here too, because a block takes over the resolver of its record.
constexpr std::string_view kType21Texts[] = {
  "SRC", "ACD", "MDI_TYP", "MDI_MFG", "MDI_MAK", "MDI_MOD", "MDI_SER", "MDI_COM",
  "AFT_FTY", "AFT_DEI", "SEG_ASP", "SEG_IPT", "SEG_NOP", "SEG_HPO", "SEG_VPO", "TIX_TIS", "TIX_TIE",
  "COM", "ACN", "ICDR", NIST_XML_SUB_NAMES, "CON", "SAN", "EFR", "HAS",
  NIST_XML_ANN_NAMES, NIST_XML_GEO_NAMES,
};

// Tried from left to right. When a container has both elements, only the first is read, even for
// fields that just the second one holds.
constexpr std::string_view kCaptureDetail = "biom:BiometricCaptureDetail|biom:ImageCaptureDetail";
// Relative to the capture detail node, so it fits only the two capture step tables and not the
// record tables.
#define ORG "biom:CaptureOrganization/"
// Ends in a slash for the leaf names of the join steps; the vertex walks spell the same element
// without it, since they need the element itself.
#define SEGMENT "biom:ImageSegment/"
#define TIME "biom:TimeSegment/"

// Below the capture detail.
constexpr XmlStep kType20CaptureSteps[] = {
  Text(4,   "SRC",  ORG "nc:OrganizationIdentification/nc:IdentificationID"),
  Text(993, "SAN",  ORG "nc:OrganizationName"),
  Text(5,   "SRD",  "biom:CaptureDate/nc:Date"),
  Text(17,  "",     "biom:CaptureHorizontalPixelDensityValue"),
  Text(18,  "",     "biom:CaptureVerticalPixelDensityValue"),
  Text(22,  "ICDR", "biom:ImageCaptureDateEstimateRange"),
  Text(903, "DUI",  "biom:CaptureDeviceIdentification/nc:IdentificationID"),
  NIST_XML_MMS_TEXTS(AtRecord, ""),
  Join(904, "", kMmsParts),
  NIST_XML_GEO_TEXTS(AtRecord, ""),
};
// The capture detail is looked for below the media container, so without a container none of these
// steps run, the join of row 904 included. The node found takes the place of the record element
// for the steps, which is why they use plain Text and AtRecord instead of InContainer.
constexpr XmlBlock kType20Capture = {kCaptureDetail, XmlBase::kContainer, kType20CaptureSteps};
// Row 16 must be the row of the SEG_RSP join, because the walk writes the whole of "$0" there and
// not just the vertices.
constexpr XmlVertexWalk kType20Vertices = {16, "biom:ImageSegment", "SEG_HPO", "SEG_VPO"};

// Paths of InContainer steps start at the media container.
constexpr XmlStep kType20Steps[] = {
  Default("HLL", "0"),
  Default("VLL", "0"),
  Text(1, "RCC", "biom:RecordCategoryCode"),
  Text(2, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  Text(3, "CAR", "biom:SourceRecordCardinalityCode"),
  XML_JOIN_FIRST(14, "AQS_AQT",  "biom:SourceAcquisition/biom:AcquisitionSourceCode"),
  XML_JOIN_MORE(14,  "AQS_A2D",  "biom:SourceAcquisition/biom:AcquisitionDigitalConversionDescriptionText"),
  XML_JOIN_MORE(14,  "AQS_FDN",  "biom:SourceAcquisition/biom:AcquisitionFormatDescriptionText"),
  XML_JOIN_MORE(14,  "AQS_AQSC", "biom:SourceAcquisition/biom:AcquisitionSpecialCharacteristicsText"),
  XML_JOIN_FIRST(15, "SFT_FTY",  "biom:SourceFileFormat/biom:SourceFileCategoryText"),
  XML_JOIN_MORE(15,  "SFT_DEI",  "biom:SourceFileFormat/biom:SourceFileDecodingInstructionsText"),
  Text(20, "COM", "biom:SourceCommentText"),
  Text(21, "SRN", "biom:SourceIdentification/nc:IdentificationID"),
  Custom(UserDefinedRowsFrom100),
  NIST_XML_ANN_TEXTS(AtRecord),
  Join(902, "", kAnnParts),
  NIST_XML_ASC_TEXTS(AtRecord),
  Join(995, "", kAscParts),
  Text(994, "EFR", "biom:SourceExternalFileReferenceText"),
  Text(996, "HAS", "biom:ImageHashValue"),

  NIST_XML_IMAGE_HEADER_TEXTS(InContainer),
  InContainer(Text(13, "CSP",  "biom:ImageColorSpaceCode")),
  XML_IN_JOIN_FIRST(16, "SEG_RSP", SEGMENT "biom:ImageSegmentIdentification/nc:IdentificationID"),
  XML_IN_JOIN_MORE(16,  "SEG_IPT", SEGMENT "biom:ImageSegmentInternalIdentification/nc:IdentificationID"),
  XML_IN_JOIN_MORE(16,  "SEG_NOP", SEGMENT "biom:PositionPolygonVertexQuantity"),
  InContainer(Custom(WalkPolygonVertices<kType20Vertices>)),
  XML_IN_JOIN_FIRST(19, "TIX_TIS", TIME "biom:TimeSegmentStartTimeValue"),
  XML_IN_JOIN_MORE(19,  "TIX_TIE", TIME "biom:TimeSegmentEndTimeValue"),
  InContainer(Custom(ReadXmlBlock<kType20Capture>)),
  InContainer(Join(998, "", kGeoParts)),
};

// The geographic texts are only filled here; row 998 is joined from them in the record table,
// after the block has run. That works because a block writes to the same texts as its record. The
// steps need not follow row order: 47 and 993 come before 5.
constexpr XmlStep kType21CaptureSteps[] = {
  Text(4,   "SRC",  ORG "nc:OrganizationIdentification/nc:IdentificationID"),
  Text(47,  "CON",  ORG "nc:OrganizationUnitName"),
  Text(993, "SAN",  ORG "nc:OrganizationName"),
  Text(5,   "ACD",  "biom:CaptureDate/nc:Date"),
  Text(22,  "ICDR", "biom:ImageCaptureDateEstimateRange"),
  NIST_XML_GEO_TEXTS(AtRecord, ""),
};
// A named constant at namespace scope because ReadXmlBlock takes it as a template argument by
// reference.
constexpr XmlBlock kType21Capture = {kCaptureDetail, XmlBase::kContainer, kType21CaptureSteps};
// The text names equal those of Type-20 but resolve through the Type-21 list, so they reach other
// slots: SEG_HPO is the 14th name here and the 21st there.
constexpr XmlVertexWalk kType21Vertices = {16, "biom:ImageSegment", "SEG_HPO", "SEG_VPO"};

// Prefix of the six items of row 6. Absent items leave no gap in the row: with only a type and a
// model present, the model is the second item there, though its text is still MDI_MOD. Code that
// needs to know which item is which should read the texts, not count positions in the row.
#define DEVICE "biom:MedicalDeviceInformation/"
// All append joins share the scratch text "$0", so the steps of one join must stand together. The
// vertex walk has to come after SEG_NOP and before TIX_TIS, which empties "$0" for row 19. The
// capture block likewise comes before the join of row 998, which uses the texts it fills.
constexpr XmlStep kType21Steps[] = {
  Text(1, "RCC", "biom:RecordCategoryCode"),
  Text(2, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  XML_JOIN_FIRST(6, "MDI_TYP", DEVICE "biom:DeviceTypeText"),
  XML_JOIN_MORE(6,  "MDI_MFG", DEVICE "biom:DeviceManufacturerText"),
  XML_JOIN_MORE(6,  "MDI_MAK", DEVICE "biom:CaptureDeviceMakeText"),
  XML_JOIN_MORE(6,  "MDI_MOD", DEVICE "biom:CaptureDeviceModelText"),
  XML_JOIN_MORE(6,  "MDI_SER", DEVICE "biom:CaptureDeviceSerialNumberText"),
  XML_JOIN_MORE(6,  "MDI_COM", DEVICE "nc:CommentText"),
  XML_JOIN_FIRST(15, "AFT_FTY", "biom:ContextFileFormat/biom:ContextFileCategoryText"),
  XML_JOIN_MORE(15,  "AFT_DEI", "biom:ContextFileFormat/biom:ContextFileDecodingInstructionsText"),
  Text(20, "COM", "biom:ContextCommentText"),
  Text(21, "ACN", "biom:ContextIdentification/nc:IdentificationID"),
  Custom(UserDefinedRowsFrom100),
  NIST_XML_SUB_TEXTS(AtRecord),
  Join(46, "", kSubParts),
  NIST_XML_ANN_TEXTS(AtRecord),
  Join(902, "", kAnnParts),
  Text(994, "EFR", "biom:ContextExternalFileReferenceText"),
  Text(996, "HAS", "biom:ImageHashValue"),

  XML_IN_JOIN_FIRST(16, "SEG_ASP", SEGMENT "biom:ImageSegmentIdentification/nc:IdentificationID"),
  XML_IN_JOIN_MORE(16,  "SEG_IPT", SEGMENT "biom:ImageSegmentInternalIdentification/nc:IdentificationID"),
  XML_IN_JOIN_MORE(16,  "SEG_NOP", SEGMENT "biom:PositionPolygonVertexQuantity"),
  InContainer(Custom(WalkPolygonVertices<kType21Vertices>)),
  XML_IN_JOIN_FIRST(19, "TIX_TIS", TIME "biom:TimeSegmentStartTimeValue"),
  XML_IN_JOIN_MORE(19,  "TIX_TIE", TIME "biom:TimeSegmentEndTimeValue"),
  InContainer(Custom(ReadXmlBlock<kType21Capture>)),
  InContainer(Join(998, "", kGeoParts)),
};
#undef DEVICE
#undef ORG
#undef SEGMENT
#undef TIME
// clang-format on

}  // namespace

// Built once, on the first call. The spec refers to the step array, which has static storage and
// so outlives it.
const XmlRecordSpec& Type20XmlSpec() {
  // The alternatives are in order of preference: image, then audio, then video. InContainer paths
  // are the same for all three, so a step whose element the chosen medium lacks finds nothing.
  static const XmlRecordSpec spec = MakeTaggedXmlSpec<20>("biom:SourceImage|biom:SourceAudio|biom:SourceVideo",
                                                          kType20Steps, &SlotInNames<kType20Texts>);
  return spec;
}

// Same pattern as Type-20, with its own name list. Steps and list must be passed as a pair, since
// the steps name texts that only their own list is sure to hold.
const XmlRecordSpec& Type21XmlSpec() {
  static const XmlRecordSpec spec = MakeTaggedXmlSpec<21>("biom:ContextImage|biom:ContextAudio|biom:ContextVideo",
                                                          kType21Steps, &SlotInNames<kType21Texts>);
  return spec;
}

}  // namespace nist
