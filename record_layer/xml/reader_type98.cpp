// Type-98 (information assurance) and Type-99 (CBEFF biometric data) records
// of the XML encoding. Type-98 carries no data; the Type-99 data block is
// decoded like an image and kept uninterpreted.
#include "record_layer/xml/reader_types16_99.h"

namespace nist {

namespace {

// clang-format off
constexpr std::string_view kType98Texts[] = {
  "DFO", "SRC", "DFT", "DCD", "ALF_EVT", "ALF_EVR", "ALF_IID", "ALF_AGT", "ALF_OLD", "ARN", "SAN",
};

// The same macro name stands for another element in the Type-20 and Type-21 tables, so it is
// undefined again after the last step that uses it.
#define ORG "biom:AssuranceOrganization/"
// Prefix of the five items of row 900. Their order in the steps is their order in the row.
#define LOG "biom:AssuranceLogEntry/"

// The user-defined rows come after row 6; of the log only the first entry counts.
constexpr XmlStep kType98Steps[] = {
  Text(1,   "RCC", "biom:RecordCategoryCode"),
  Text(2,   "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  Text(3,   "DFO", "biom:AssuranceFormatOwnerIdentification/nc:IdentificationID"),
  Text(4,   "SRC", ORG "nc:OrganizationIdentification/nc:IdentificationID"),
  Text(993, "SAN", ORG "nc:OrganizationName"),
  Text(5,   "DFT", "biom:AssuranceFormatIdentification/nc:IdentificationID"),
  Text(6,   "DCD", "biom:AssuranceDateTime/nc:DateTime"),
  Custom(UserDefinedRowsFrom200),
  XML_JOIN_FIRST(900, "ALF_EVT", LOG "biom:AssuranceLogEventCode"),
  XML_JOIN_MORE(900,  "ALF_EVR", LOG "biom:AssuranceLogEventReasonText"),
  XML_JOIN_MORE(900,  "ALF_IID", LOG "biom:AssuranceLogEventLocationText"),
  XML_JOIN_MORE(900,  "ALF_AGT", LOG "biom:AssuranceLogAgentText"),
  XML_JOIN_MORE(900,  "ALF_OLD", LOG "biom:AssuranceLogEventOriginalValueText"),
  Text(901, "ARN", "biom:AssuranceAuditRevisionIdentification/nc:IdentificationID"),
};
#undef ORG
#undef LOG

// Text slots and row numbers are independent of each other: SRC is first in this list but belongs
// to row 4, and HDV is third but belongs to row 100. Reordering the steps leaves the slots alone;
// reordering this list does not.
constexpr std::string_view kType99Texts[] = {
  "SRC", "BCD", "HDV", "BTY", "BDQ_QVU", "BDQ_QAV", "BDQ_QAP", "BFO", "BFT", "DUI", NIST_XML_MMS_NAMES, "SAN", "HAS",
  NIST_XML_ANN_NAMES, NIST_XML_ASC_NAMES, NIST_XML_SOR_NAMES, NIST_XML_GEO_NAMES,
};

// Starts at biom:CBEFFImage, because the three items of row 102 are read with the container form
// of the join macros.
#define QUALITY "biom:ImageQuality/"
// Also handed to the geographic steps as their prefix, so the trailing slash has to stay. The
// Type-20 capture steps pass an empty prefix there because they already start at the capture
// detail.
#define CD "biom:ImageCaptureDetail/"

// Paths of InContainer steps start at biom:CBEFFImage.
constexpr XmlStep kType99Steps[] = {
  NIST_XML_RECORD_OPENING,
  NIST_XML_ASC_TEXTS(AtRecord),
  Join(995, "", kAscParts),
  Text(996, "HAS", "biom:ImageHashValue"),
  NIST_XML_SOR_TEXTS(AtRecord),
  Join(997, "", kSorParts),

  InContainer(Text(100, "HDV", "biom:CBEFFVersionIdentification/nc:IdentificationID")),
  InContainer(Text(101, "BTY", "biom:CBEFFCategoryCode")),
  XML_IN_JOIN_FIRST(102, "BDQ_QVU", QUALITY "biom:QualityValue"),
  XML_IN_JOIN_MORE(102,  "BDQ_QAV", QUALITY "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID"),
  XML_IN_JOIN_MORE(102,  "BDQ_QAP", QUALITY "biom:QualityAlgorithmProductIdentification/nc:IdentificationID"),
  InContainer(Text(103, "BFO", "biom:CBEFFFormatOwnerIdentification/nc:IdentificationID")),
  InContainer(Text(104, "BFT", "biom:CBEFFFormatCategoryIdentification/nc:IdentificationID")),

  InContainer(Text(5,   "BCD", CD "biom:CaptureDate/nc:Date")),
  NIST_XML_CAPTURE_DEVICE_TEXTS(InContainer),
  InContainer(Text(4,   "SRC", CD "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  InContainer(Text(993, "SAN", CD "biom:CaptureOrganization/nc:OrganizationName")),
  NIST_XML_GEO_TEXTS(InContainer, CD),
  InContainer(Join(998, "", kGeoParts)),
};
#undef QUALITY
#undef CD
// clang-format on

}  // namespace

// None of the steps is wrapped in InContainer, so the element paths in this table start at the
// record element.
const XmlRecordSpec& Type98XmlSpec() {
  static const XmlRecordSpec spec = MakeTaggedXmlSpec<98>("", kType98Steps, &SlotInNames<kType98Texts>);
  return spec;
}

// The spec is created on the first request and shared by later ones, so it is returned as const
// and must not be changed per record.
const XmlRecordSpec& Type99XmlSpec() {
  // The name has to agree with the element that the InContainer steps of kType99Steps take as
  // their start.
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<99>("biom:CBEFFImage", kType99Steps, &SlotInNames<kType99Texts>);
  return spec;
}

}  // namespace nist
