// Type-21 (associated context) records of the XML encoding. The media come
// from the first of three container names that exists and the capture detail
// from the first of two.
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

// clang-format off
constexpr std::string_view kType21Texts[] = {
  "SRC", "ACD", "MDI_TYP", "MDI_MFG", "MDI_MAK", "MDI_MOD", "MDI_SER", "MDI_COM",
  "AFT_FTY", "AFT_DEI", "SEG_ASP", "SEG_IPT", "SEG_NOP", "SEG_HPO", "SEG_VPO", "TIX_TIS", "TIX_TIE",
  "COM", "ACN", "ICDR", kSubParts, "CON", "SAN", "EFR", "HAS",
  kAnnParts, kGeoParts,
};

// The capture detail: the first of two names that exists, so the second is
// read only when the first is absent.
constexpr XmlPlace kCaptureDetail{XmlBase::kContainer, "biom:BiometricCaptureDetail|biom:ImageCaptureDetail"};
constexpr XmlPlace kImageSegment{XmlBase::kContainer, "biom:ImageSegment"};
constexpr XmlPlace kTimeSegment{XmlBase::kContainer, "biom:TimeSegment"};
constexpr XmlPlace kMedicalDevice{XmlBase::kRecord, "biom:MedicalDeviceInformation"};
constexpr XmlPlace kContextFileFormat{XmlBase::kRecord, "biom:ContextFileFormat"};
constexpr XmlVertexWalk kType21Vertices = {16, "biom:ImageSegment", "SEG_HPO", "SEG_VPO"};

// The image container is the media element.
constexpr XmlStep kType21Steps[] = {
  Text(1, "RCC", "biom:RecordCategoryCode"),
  Text(2, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  At(kMedicalDevice, JoinFirst(6, "MDI_TYP", kJoinScratch, "biom:DeviceTypeText")),
  At(kMedicalDevice, JoinNext(6, "MDI_MFG", kJoinScratch, "biom:DeviceManufacturerText")),
  At(kMedicalDevice, JoinNext(6, "MDI_MAK", kJoinScratch, "biom:CaptureDeviceMakeText")),
  At(kMedicalDevice, JoinNext(6, "MDI_MOD", kJoinScratch, "biom:CaptureDeviceModelText")),
  At(kMedicalDevice, JoinNext(6, "MDI_SER", kJoinScratch, "biom:CaptureDeviceSerialNumberText")),
  At(kMedicalDevice, JoinNext(6, "MDI_COM", kJoinScratch, "nc:CommentText")),
  At(kContextFileFormat, JoinFirst(15, "AFT_FTY", kJoinScratch, "biom:ContextFileCategoryText")),
  At(kContextFileFormat, JoinNext(15, "AFT_DEI", kJoinScratch, "biom:ContextFileDecodingInstructionsText")),
  Text(20, "COM", "biom:ContextCommentText"),
  Text(21, "ACN", "biom:ContextIdentification/nc:IdentificationID"),
  Custom(UserDefinedRowsFrom100),
  Fields(kSubFields),
  Join(46, "", kSubParts),
  Fields(kAnnFields),
  Join(902, "", kAnnParts),
  Text(994, "EFR", "biom:ContextExternalFileReferenceText"),
  Text(996, "HAS", "biom:ImageHashValue"),

  At(kImageSegment, JoinFirst(16, "SEG_ASP", kJoinScratch, "biom:ImageSegmentIdentification/nc:IdentificationID")),
  At(kImageSegment, JoinNext(16, "SEG_IPT", kJoinScratch, "biom:ImageSegmentInternalIdentification/nc:IdentificationID")),
  At(kImageSegment, JoinNext(16, "SEG_NOP", kJoinScratch, "biom:PositionPolygonVertexQuantity")),
  At(kInContainer, Custom(WalkPolygonVertices<kType21Vertices>)),
  At(kTimeSegment, JoinFirst(19, "TIX_TIS", kJoinScratch, "biom:TimeSegmentStartTimeValue")),
  At(kTimeSegment, JoinNext(19, "TIX_TIE", kJoinScratch, "biom:TimeSegmentEndTimeValue")),
  At(kCaptureDetail, Text(4,   "SRC",  "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  At(kCaptureDetail, Text(47,  "CON",  "biom:CaptureOrganization/nc:OrganizationUnitName")),
  At(kCaptureDetail, Text(993, "SAN",  "biom:CaptureOrganization/nc:OrganizationName")),
  At(kCaptureDetail, Text(5,   "ACD",  "biom:CaptureDate/nc:Date")),
  At(kCaptureDetail, Text(22,  "ICDR", "biom:ImageCaptureDateEstimateRange")),
  At(kCaptureDetail, Fields(kGeoFields)),
  At(kInContainer, Join(998, "", kGeoParts)),
};
// clang-format on

// The fields a record holds many of, each item one element.
constexpr XmlRepeatedItem kType21RepeatedItems[] = {
  {16, "biom:ImageSegment"},
  {19, "biom:TimeSegment"},
};

}  // namespace

const XmlRecordSpec& Type21XmlSpec() {
  static const XmlRecordSpec spec = MakeTaggedXmlSpec<21>("biom:ContextImage|biom:ContextAudio|biom:ContextVideo",
                                                          kType21Steps, &SlotInNames<kType21Texts>, kType21RepeatedItems);
  return spec;
}

// An absent element reads nothing and makes no record.
void ParseXmlType21Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type21XmlSpec(), element);
}

}  // namespace nist
