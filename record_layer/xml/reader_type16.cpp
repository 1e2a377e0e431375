// Type-16 (user-defined testing image) and Type-17 (iris image) records of the
// XML encoding. Both keep their line lengths, scale and compression in the
// header slots that the image decoders read.
#include "record_layer/xml/reader_types16_99.h"

namespace nist {

namespace {

// clang-format off
// Slots 4 to 9 are the header slots HLL .. CGA of store.h.
constexpr std::string_view kType16Texts[] = {
  "UDI", "SRC", "UTD", "HLL", "VLL", "SLC", "THPS", "TVPS", "CGA",
  "BPX", "CSP", "SHPS", "SVPS", "COM", "UQS_QVU", "UQS_QAV", "UQS_QAP", "DMM", "DUI",
  NIST_XML_MMS_NAMES, "SAN", "EFR", "HAS",
  NIST_XML_ANN_NAMES, NIST_XML_ASC_NAMES, NIST_XML_SOR_NAMES, NIST_XML_GEO_NAMES,
};

// Path prefix for the capture details, shared by both step tables below and therefore undefined
// only after the second. It is joined to the literals that follow it, so it has to expand to a
// string literal itself.
#define CD NIST_XML_CAPTURE_
// Relative to the container, so the same text reaches the quality element of the test image in one
// table and of the iris image in the other. It feeds row 24 in both.
#define QUALITY "biom:ImageQuality/"

// Paths of InContainer steps start at biom:TestImage.
constexpr XmlStep kType16Steps[] = {
  NIST_XML_IMAGE_RECORD_OPENING,
  InContainer(Text(3,  "UDI",  "nc:BinaryDescriptionText")),
  NIST_XML_IMAGE_HEADER_TEXTS(InContainer),
  InContainer(Text(13, "CSP",  "biom:ImageColorSpaceCode")),
  InContainer(Text(20, "COM",  "biom:ImageCommentText")),
  XML_IN_JOIN_FIRST(24, "UQS_QVU", QUALITY "biom:QualityValue"),
  XML_IN_JOIN_MORE(24,  "UQS_QAV", QUALITY "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID"),
  XML_IN_JOIN_MORE(24,  "UQS_QAP", QUALITY "biom:QualityAlgorithmProductIdentification/nc:IdentificationID"),
  InContainer(Text(4,   "SRC",  CD "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  InContainer(Text(993, "SAN",  CD "biom:CaptureOrganization/nc:OrganizationName")),
  InContainer(Text(5,   "UTD",  CD "biom:CaptureDate/nc:Date")),
  InContainer(Text(16,  "SHPS", CD "biom:CaptureHorizontalPixelDensityValue")),
  InContainer(Text(17,  "SVPS", CD "biom:CaptureVerticalPixelDensityValue")),
  InContainer(Text(30,  "DMM",  CD "biom:CaptureDeviceMonitoringModeCode")),
  NIST_XML_CAPTURE_DEVICE_TEXTS(InContainer),
  NIST_XML_GEO_TEXTS(InContainer, CD),
  InContainer(Join(998, "", kGeoParts)),
};

// The first nine names must keep their places: three names come before HLL, which puts HLL to CGA
// in slots 4 to 9 as in the Type-16 list. The steps refer to slots by these names, so a renamed
// entry must be renamed in kType17Steps too.
constexpr std::string_view kType17Texts[] = {
  "ELR", "SRC", "ICD", "HLL", "VLL", "SLC", "THPS", "TVPS", "CGA",
  "BPX", "CSP", "RAE", "RAU", "IPC_IHO", "IPC_IVO", "IPC_IST", "DUI", NIST_XML_MMS_NAMES,
  "ECL", "COM", "SHPS", "SVPS", "IQS_QVU", "IQS_QAV", "IQS_QAP", "EAS", "IRD", "SSV_LOW", "SSV_HIG",
  "DME", "DMM", "IAP", "ISF",
  "IPB_BYC", "IPB_NOP", "IPB_HPO", "IPB_VPO",
  "ISB_BYC", "ISB_NOP", "ISB_HPO", "ISB_VPO",
  "UEB_BYC", "UEB_NOP", "UEB_HPO", "UEB_VPO",
  "LEB_BYC", "LEB_NOP", "LEB_HPO", "LEB_VPO",
  "NEO_OCY", "NEO_OCT", "NEO_NOP", "NEO_HPO", "NEO_VPO",
  "RAN", "GAZ", "SAN", "EFR", "HAS",
  NIST_XML_ANN_NAMES, NIST_XML_ASC_NAMES, NIST_XML_SOR_NAMES, NIST_XML_GEO_NAMES,
};

// The two coordinate lists of a boundary or occlusion, appended to its row
// behind the leading items whenever the element exists, empty or not.
constexpr XmlJoinTail kPupilTail     = {33, "IPB_HPO IPB_VPO"};
// The row number and the two slot names must match the BOUNDARY and VERTEX_LISTS steps that use
// this tail. A wrong number would put the sclera coordinates into another row.
constexpr XmlJoinTail kScleraTail    = {34, "ISB_HPO ISB_VPO"};
constexpr XmlJoinTail kUpperLidTail  = {35, "UEB_HPO UEB_VPO"};
constexpr XmlJoinTail kLowerLidTail  = {36, "LEB_HPO LEB_VPO"};
// Row 37 has three leading items, opacity, category and count, where the boundary rows have two.
// Its tail still has the same form, because the coordinates follow whatever the row already holds.
constexpr XmlJoinTail kOcclusionTail = {37, "NEO_HPO NEO_VPO"};

// Expands to three steps whose order matters: the horizontal list, the vertical list, then the
// tail that appends both to the row. Vertices (10,5), (30,5), (20,40) put 10, 30, 20 into h and 5,
// 5, 40 into v. Use it after the steps for the leading items of the same row, or the coordinates
// would come before the shape code and count. The tail is a template argument, so it must be a
// compile-time constant. The last step has no trailing comma; the table supplies it.
#define VERTEX_LISTS(element, h, v, tail)                                                          \
  InContainer(RunAppend(0, h, element, "biom:ImageFeatureVertex", 0,                              \
                        "biom:PositionHorizontalCoordinateValue")),                               \
  InContainer(RunAppend(0, v, element, "biom:ImageFeatureVertex", 0,                              \
                        "biom:PositionVerticalCoordinateValue")),                                 \
  When(element, InContainer(Custom(AppendJoinTail<tail>)))
// Builds the slot names by joining literals: x given as "IPB" yields "IPB_BYC" and "IPB_NOP",
// which must exist in kType17Texts. The element is passed without a slash because VERTEX_LISTS
// takes the same name as a whole element; the slash is added here.
#define BOUNDARY(row, element, x)                                                                  \
  XML_IN_JOIN_FIRST(row, x "_BYC", element "/biom:IrisBoundaryShapeCode"),                        \
  XML_IN_JOIN_MORE(row,  x "_NOP", element "/biom:ImageFeatureVertexQuantity")
// One lighting element feeds two rows: its spectrum code goes to row 25, its lower and upper
// measures are joined in row 27.
#define SPECTRUM "biom:IrisImageAcquisitionLightingSpectrum/"
// Has no trailing slash, unlike SPECTRUM, because VERTEX_LISTS needs the bare element name. The
// three paths for the leading items begin with the slash instead.
#define OCCLUSION "biom:IrisImageOcclusion"

// Paths of InContainer steps start at biom:IrisImage.
constexpr XmlStep kType17Steps[] = {
  NIST_XML_IMAGE_RECORD_OPENING,
  InContainer(Text(3,  "ELR",  "biom:IrisEyePositionCode")),
  NIST_XML_IMAGE_HEADER_TEXTS(InContainer),
  InContainer(Text(13, "CSP",  "biom:ImageColorSpaceCode")),
  InContainer(Text(14, "RAE",  "biom:IrisEyeRotationAngleText")),
  InContainer(Text(15, "RAU",  "biom:IrisEyeRotationUncertaintyValueText")),
  XML_IN_JOIN_FIRST(16, "IPC_IHO", "biom:IrisImageCapture/biom:IrisImageHorizontalOrientationCode"),
  XML_IN_JOIN_MORE(16,  "IPC_IVO", "biom:IrisImageCapture/biom:IrisImageVerticalOrientationCode"),
  XML_IN_JOIN_MORE(16,  "IPC_IST", "biom:IrisImageCapture/biom:IrisImageScanCategoryCode"),
  InContainer(Text(20, "ECL",  "biom:IrisEyeColorAttributeCode")),
  InContainer(Text(21, "COM",  "biom:ImageCommentText")),
  XML_IN_JOIN_FIRST(24, "IQS_QVU", QUALITY "biom:QualityValue"),
  XML_IN_JOIN_MORE(24,  "IQS_QAV", QUALITY "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID"),
  XML_IN_JOIN_MORE(24,  "IQS_QAP", QUALITY "biom:QualityAlgorithmProductIdentification/nc:IdentificationID"),
  InContainer(Text(25, "EAS",  SPECTRUM "biom:AcquisitionLightingSpectrumCode")),
  XML_IN_JOIN_FIRST(27, "SSV_LOW", SPECTRUM "biom:AcquisitionLightingSpectrumLowerMeasure"),
  XML_IN_JOIN_MORE(27,  "SSV_HIG", SPECTRUM "biom:AcquisitionLightingSpectrumUpperMeasure"),
  InContainer(Text(26, "IRD",  "biom:IrisDiameterPixelQuantity")),
  InContainer(Text(28, "DME",  "biom:IrisImageMissingReasonCode")),
  InContainer(Text(31, "IAP",  "biom:IrisImageAcquisitionProfileCode")),
  InContainer(Text(32, "ISF",  "biom:IrisImageStorageFormatCode")),
  BOUNDARY(33, "biom:IrisImageIrisPupilBoundary", "IPB"),
  VERTEX_LISTS("biom:IrisImageIrisPupilBoundary", "IPB_HPO", "IPB_VPO", kPupilTail),
  BOUNDARY(34, "biom:IrisImageIrisScleraBoundary", "ISB"),
  VERTEX_LISTS("biom:IrisImageIrisScleraBoundary", "ISB_HPO", "ISB_VPO", kScleraTail),
  BOUNDARY(35, "biom:IrisImageIrisUpperEyelidBoundary", "UEB"),
  VERTEX_LISTS("biom:IrisImageIrisUpperEyelidBoundary", "UEB_HPO", "UEB_VPO", kUpperLidTail),
  BOUNDARY(36, "biom:IrisImageIrisLowerEyelidBoundary", "LEB"),
  VERTEX_LISTS("biom:IrisImageIrisLowerEyelidBoundary", "LEB_HPO", "LEB_VPO", kLowerLidTail),
  XML_IN_JOIN_FIRST(37, "NEO_OCY", OCCLUSION "/biom:IrisImageOcclusionOpacityCode"),
  XML_IN_JOIN_MORE(37,  "NEO_OCT", OCCLUSION "/biom:IrisImageOcclusionCategoryCode"),
  XML_IN_JOIN_MORE(37,  "NEO_NOP", OCCLUSION "/biom:ImageFeatureVertexQuantity"),
  VERTEX_LISTS(OCCLUSION, "NEO_HPO", "NEO_VPO", kOcclusionTail),
  InContainer(Text(40, "RAN",  "biom:IrisImageRangeMeasure")),
  InContainer(Text(41, "GAZ",  "biom:IrisImageGazeAngleMeasure")),
  InContainer(Text(4,   "SRC",  CD "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  InContainer(Text(993, "SAN",  CD "biom:CaptureOrganization/nc:OrganizationName")),
  InContainer(Text(5,   "ICD",  CD "biom:CaptureDate/nc:Date")),
  InContainer(Text(17,  "DUI",  CD "biom:CaptureDeviceIdentification/nc:IdentificationID")),
  XML_IN_JOIN_FIRST(19, "MMS_MAK", CD "biom:CaptureDeviceMakeText"),
  XML_IN_JOIN_MORE(19,  "MMS_MOD", CD "biom:CaptureDeviceModelText"),
  XML_IN_JOIN_MORE(19,  "MMS_SER", CD "biom:CaptureDeviceSerialNumberText"),
  InContainer(Text(22,  "SHPS", CD "biom:CaptureHorizontalPixelDensityValue")),
  InContainer(Text(23,  "SVPS", CD "biom:CaptureVerticalPixelDensityValue")),
  InContainer(Text(30,  "DMM",  CD "biom:CaptureDeviceMonitoringModeCode")),
  NIST_XML_GEO_TEXTS(InContainer, CD),
  InContainer(Join(998, "", kGeoParts)),
};
#undef VERTEX_LISTS
#undef BOUNDARY
#undef SPECTRUM
#undef OCCLUSION
#undef QUALITY
#undef CD
// clang-format on

}  // namespace

// Step table and slot names must belong to the same record type: SlotInNames is instantiated on
// the name list, so a Type-16 step is resolved against kType16Texts and not against the iris
// names.
const XmlRecordSpec& Type16XmlSpec() {
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<16>("biom:TestImage", kType16Steps, &SlotInNames<kType16Texts>);
  return spec;
}

// Has its own static spec, separate from the Type-16 one, although both tables share macros. It is
// initialised once, on first use, and the language makes that initialisation safe under concurrent
// first calls.
const XmlRecordSpec& Type17XmlSpec() {
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<17>("biom:IrisImage", kType17Steps, &SlotInNames<kType17Texts>);
  return spec;
}

}  // namespace nist
