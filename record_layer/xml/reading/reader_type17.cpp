// Type-17 (iris image) records of the XML encoding. They keep their line
// lengths, scale and compression in the header slots that the image
// decoders read.
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

// clang-format off
constexpr std::string_view kType17Texts[] = {
  "ELR", "SRC", "ICD", "HLL", "VLL", "SLC", "THPS", "TVPS", "CGA",
  "BPX", "CSP", "RAE", "RAU", "IPC_IHO", "IPC_IVO", "IPC_IST", "DUI", kMmsParts,
  "ECL", "COM", "SHPS", "SVPS", "IQS_QVU", "IQS_QAV", "IQS_QAP", "EAS", "IRD", "SSV_LOW", "SSV_HIG",
  "DME", "DMM", "IAP", "ISF",
  "IPB_BYC", "IPB_NOP", "IPB_HPO", "IPB_VPO",
  "ISB_BYC", "ISB_NOP", "ISB_HPO", "ISB_VPO",
  "UEB_BYC", "UEB_NOP", "UEB_HPO", "UEB_VPO",
  "LEB_BYC", "LEB_NOP", "LEB_HPO", "LEB_VPO",
  "NEO_OCY", "NEO_OCT", "NEO_NOP", "NEO_HPO", "NEO_VPO",
  "RAN", "GAZ", "SAN", "EFR", "HAS",
  kAnnParts, kAscParts, kSorParts, kGeoParts,
};

// The two coordinate lists of a boundary or occlusion, appended to its row
// behind the leading items whenever the element exists, empty or not.
constexpr XmlJoinTail kPupilTail     = {33, "IPB_HPO IPB_VPO"};
// The 34 has to equal the field number in the sclera's JoinFirst and JoinNext steps, and both
// names have to be the slots its two RunAppend steps fill. For the vertices (10, 20) and (30, 40),
// ISB_HPO gathers 10 and 30 and ISB_VPO gathers 20 and 40. The horizontal list is named first and
// so comes first in the row.
constexpr XmlJoinTail kScleraTail    = {34, "ISB_HPO ISB_VPO"};
// Row 35 gets these lists behind UEB_BYC and UEB_NOP. The step that uses this tail has to stay the
// last of its group: placed before the two runs, it would append lists that are not gathered yet.
constexpr XmlJoinTail kUpperLidTail  = {35, "UEB_HPO UEB_VPO"};
// Differs from the upper lid's tail only in the field number and the slot prefix. A UEB name here
// would put the upper lid's coordinates into row 36.
constexpr XmlJoinTail kLowerLidTail  = {36, "LEB_HPO LEB_VPO"};
// The occlusion row opens with three items, NEO_OCY, NEO_OCT and NEO_NOP, where the boundary rows
// open with two, so the lists follow the third item here.
constexpr XmlJoinTail kOcclusionTail = {37, "NEO_HPO NEO_VPO"};

// The groups below the image container (biom:IrisImage).
constexpr XmlPlace kIrisCapture{XmlBase::kContainer, "biom:IrisImageCapture"};
// Feeds two fields: the spectrum code is the plain text of field 25, while the lower and upper
// measures are joined into field 27.
constexpr XmlPlace kLightingSpectrum{XmlBase::kContainer, "biom:IrisImageAcquisitionLightingSpectrum"};
// The four boundary elements have children of the same names: a shape code, a vertex quantity and
// the vertices. Only the place tells them apart, so a step moved to another place would still find
// its element, but read the wrong boundary.
constexpr XmlPlace kPupilBoundary{XmlBase::kContainer, "biom:IrisImageIrisPupilBoundary"};
// Belongs to row 34 and the ISB slots. As with the other boundaries, five steps use it: two joins
// for the leading items, two runs for the coordinates and the tail that brings both together.
constexpr XmlPlace kScleraBoundary{XmlBase::kContainer, "biom:IrisImageIrisScleraBoundary"};
// Belongs to row 35 and the UEB slots; place, number and slot prefix have to change together.
constexpr XmlPlace kUpperLidBoundary{XmlBase::kContainer, "biom:IrisImageIrisUpperEyelidBoundary"};
// Belongs to row 36 and the LEB slots.
constexpr XmlPlace kLowerLidBoundary{XmlBase::kContainer, "biom:IrisImageIrisLowerEyelidBoundary"};
// The element name also stands in kType17RepeatedItems under field 37. The two spellings have to
// agree, or the repeated items would name another element than the one the steps read.
constexpr XmlPlace kOcclusion{XmlBase::kContainer, "biom:IrisImageOcclusion"};

// Order matters in this table. The joins share the one kJoinScratch slot, so the steps of one join
// have to stay together, with JoinFirst at their head; another join started in between would mix
// two rows. The runs may stand between a join and its tail because they gather into slots of their
// own. Fields(kGeoFields) likewise comes before the Join of kGeoParts that uses its values. SHPS
// and SVPS are fields 22 and 23 here, not 16 and 17 as in Type-16, because those numbers hold the
// IPC join and DUI.
constexpr XmlStep kType17Steps[] = {
  Steps(kImageRecordOpeningSteps),
  At(kInContainer, Text(3,  "ELR",  "biom:IrisEyePositionCode")),
  At(kInContainer, Fields(kImageHeaderFields)),
  At(kInContainer, Text(13, "CSP",  "biom:ImageColorSpaceCode")),
  At(kInContainer, Text(14, "RAE",  "biom:IrisEyeRotationAngleText")),
  At(kInContainer, Text(15, "RAU",  "biom:IrisEyeRotationUncertaintyValueText")),
  At(kIrisCapture, JoinFirst(16, "IPC_IHO", kJoinScratch, "biom:IrisImageHorizontalOrientationCode")),
  At(kIrisCapture, JoinNext(16, "IPC_IVO", kJoinScratch, "biom:IrisImageVerticalOrientationCode")),
  At(kIrisCapture, JoinNext(16, "IPC_IST", kJoinScratch, "biom:IrisImageScanCategoryCode")),
  At(kInContainer, Text(20, "ECL",  "biom:IrisEyeColorAttributeCode")),
  At(kInContainer, Text(21, "COM",  "biom:ImageCommentText")),
  At(kImageQuality, JoinFirst(24, "IQS_QVU", kJoinScratch, "biom:QualityValue")),
  At(kImageQuality, JoinNext(24, "IQS_QAV", kJoinScratch, "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kImageQuality, JoinNext(24, "IQS_QAP", kJoinScratch, "biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),
  At(kLightingSpectrum, Text(25, "EAS",  "biom:AcquisitionLightingSpectrumCode")),
  At(kLightingSpectrum, JoinFirst(27, "SSV_LOW", kJoinScratch, "biom:AcquisitionLightingSpectrumLowerMeasure")),
  At(kLightingSpectrum, JoinNext(27, "SSV_HIG", kJoinScratch, "biom:AcquisitionLightingSpectrumUpperMeasure")),
  At(kInContainer, Text(26, "IRD",  "biom:IrisDiameterPixelQuantity")),
  At(kInContainer, Text(28, "DME",  "biom:IrisImageMissingReasonCode")),
  At(kInContainer, Text(31, "IAP",  "biom:IrisImageAcquisitionProfileCode")),
  At(kInContainer, Text(32, "ISF",  "biom:IrisImageStorageFormatCode")),
  At(kPupilBoundary, JoinFirst(33, "IPB_BYC", kJoinScratch, "biom:IrisBoundaryShapeCode")),
  At(kPupilBoundary, JoinNext(33,  "IPB_NOP", kJoinScratch, "biom:ImageFeatureVertexQuantity")),
  At(kPupilBoundary, RunAppend(0, "IPB_HPO", "", "biom:ImageFeatureVertex", 0, "biom:PositionHorizontalCoordinateValue")),
  At(kPupilBoundary, RunAppend(0, "IPB_VPO", "", "biom:ImageFeatureVertex", 0, "biom:PositionVerticalCoordinateValue")),
  At(kPupilBoundary, Custom(AppendJoinTail<kPupilTail>)),
  At(kScleraBoundary, JoinFirst(34, "ISB_BYC", kJoinScratch, "biom:IrisBoundaryShapeCode")),
  At(kScleraBoundary, JoinNext(34,  "ISB_NOP", kJoinScratch, "biom:ImageFeatureVertexQuantity")),
  At(kScleraBoundary, RunAppend(0, "ISB_HPO", "", "biom:ImageFeatureVertex", 0, "biom:PositionHorizontalCoordinateValue")),
  At(kScleraBoundary, RunAppend(0, "ISB_VPO", "", "biom:ImageFeatureVertex", 0, "biom:PositionVerticalCoordinateValue")),
  At(kScleraBoundary, Custom(AppendJoinTail<kScleraTail>)),
  At(kUpperLidBoundary, JoinFirst(35, "UEB_BYC", kJoinScratch, "biom:IrisBoundaryShapeCode")),
  At(kUpperLidBoundary, JoinNext(35,  "UEB_NOP", kJoinScratch, "biom:ImageFeatureVertexQuantity")),
  At(kUpperLidBoundary, RunAppend(0, "UEB_HPO", "", "biom:ImageFeatureVertex", 0, "biom:PositionHorizontalCoordinateValue")),
  At(kUpperLidBoundary, RunAppend(0, "UEB_VPO", "", "biom:ImageFeatureVertex", 0, "biom:PositionVerticalCoordinateValue")),
  At(kUpperLidBoundary, Custom(AppendJoinTail<kUpperLidTail>)),
  At(kLowerLidBoundary, JoinFirst(36, "LEB_BYC", kJoinScratch, "biom:IrisBoundaryShapeCode")),
  At(kLowerLidBoundary, JoinNext(36,  "LEB_NOP", kJoinScratch, "biom:ImageFeatureVertexQuantity")),
  At(kLowerLidBoundary, RunAppend(0, "LEB_HPO", "", "biom:ImageFeatureVertex", 0, "biom:PositionHorizontalCoordinateValue")),
  At(kLowerLidBoundary, RunAppend(0, "LEB_VPO", "", "biom:ImageFeatureVertex", 0, "biom:PositionVerticalCoordinateValue")),
  At(kLowerLidBoundary, Custom(AppendJoinTail<kLowerLidTail>)),
  At(kOcclusion, JoinFirst(37, "NEO_OCY", kJoinScratch, "biom:IrisImageOcclusionOpacityCode")),
  At(kOcclusion, JoinNext(37,  "NEO_OCT", kJoinScratch, "biom:IrisImageOcclusionCategoryCode")),
  At(kOcclusion, JoinNext(37,  "NEO_NOP", kJoinScratch, "biom:ImageFeatureVertexQuantity")),
  At(kOcclusion, RunAppend(37, "NEO_HPO", "", "biom:ImageFeatureVertex", 0, "biom:PositionHorizontalCoordinateValue")),
  At(kOcclusion, RunAppend(37, "NEO_VPO", "", "biom:ImageFeatureVertex", 0, "biom:PositionVerticalCoordinateValue")),
  At(kOcclusion, Custom(AppendJoinTail<kOcclusionTail>)),
  At(kInContainer, Text(40, "RAN",  "biom:IrisImageRangeMeasure")),
  At(kInContainer, Text(41, "GAZ",  "biom:IrisImageGazeAngleMeasure")),
  At(kImageCaptureDetail, Text(4,   "SRC",  "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  At(kImageCaptureDetail, Text(993, "SAN",  "biom:CaptureOrganization/nc:OrganizationName")),
  At(kImageCaptureDetail, Text(5,   "ICD",  "biom:CaptureDate/nc:Date")),
  At(kImageCaptureDetail, Text(17,  "DUI",  "biom:CaptureDeviceIdentification/nc:IdentificationID")),
  At(kImageCaptureDetail, JoinFirst(19, "MMS_MAK", kJoinScratch, "biom:CaptureDeviceMakeText")),
  At(kImageCaptureDetail, JoinNext(19, "MMS_MOD", kJoinScratch, "biom:CaptureDeviceModelText")),
  At(kImageCaptureDetail, JoinNext(19, "MMS_SER", kJoinScratch, "biom:CaptureDeviceSerialNumberText")),
  At(kImageCaptureDetail, Text(22,  "SHPS", "biom:CaptureHorizontalPixelDensityValue")),
  At(kImageCaptureDetail, Text(23,  "SVPS", "biom:CaptureVerticalPixelDensityValue")),
  At(kImageCaptureDetail, Text(30,  "DMM",  "biom:CaptureDeviceMonitoringModeCode")),
  At(kImageCaptureDetail, Fields(kGeoFields)),
  At(kInContainer, Join(998, "", kGeoParts)),
};
// clang-format on

// The fields a record holds many of, each item one element.
constexpr XmlRepeatedItem kType17RepeatedItems[] = {
  {24, "biom:ImageQuality"},
  {37, "biom:IrisImageOcclusion"},
};

}  // namespace

// Ties the container name, the steps, the slot names and the repeated items together under record
// type 17. A slot named in a step needs its entry in kType17Texts, which SlotInNames searches.
const XmlRecordSpec& Type17XmlSpec() {
  // Built on the first call and kept until the program ends; the language makes this
  // initialization happen once even when several threads call at the same time.
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<17>("biom:IrisImage", kType17Steps, &SlotInNames<kType17Texts>, kType17RepeatedItems);
  // The reference stays valid after the return because the spec is a static, so callers can hold
  // on to it.
  return spec;
}

// An absent element reads nothing and makes no record.
void ParseXmlType17Record(pugi::xml_node element) {
  // A pugi::xml_node is a small handle that tests false when it refers to no node, so passing it
  // by value does not copy the XML tree. The spec is asked for only behind this test.
  if (element) ReadXmlRecord(Type17XmlSpec(), element);
}

}  // namespace nist
