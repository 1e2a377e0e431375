// The Type-12 forensic dental and oral data record of the XML encoding:
// everything but the record's own fields sits below
// biom:ForensicDentalOralDetail; the data has no image container.
#include "record_layer/store.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/reading/shared_pieces.h"

namespace nist {

namespace {

// clang-format off
constexpr std::string_view kType12Texts[] = {
  "SRC", "COM", "CON", "T10C", "T22C", "T2C", "SAN", "HAS",
  "FDS_FACC", "FDS_FOPC", "FDS_FSCC",
  "DSI_DSC", "DSI_DLCD", "DSI_DRLC", "DSI_DPBD", "DSI_DRBD", "DSI_DPET", "DSI_DRAC", "DSI_DCLD",
  "DSI_DEDD", "DSI_DRDE", "DSI_DTER", "DSI_DEAT",
  "ODES_OSNC", "ODES_OSVT", "ODES_OTPC", "ODES_ORDG", "ODES_OMPN",
  "TDES_TSNC", "TDES_TSVT", "TDES_TTPC", "TDES_TRDG", "TDES_TMPN",
  "HDD_HARC", "HDD_HADT",
  "TDD_TDR", "TDD_TDRR", "TDD_TID", "TDD_TOET", "TDD_TARC", "TDD_TTET", "TDD_TICC", "TDD_TADT",
  "MDD_MDR", "MDD_MDRR", "MDD_MARC", "MDD_MADT",
  "DSTI_SDR", "DSTI_SDRR", "DSTI_SRC", "DSTI_SADT",
  kAnnParts, kAscParts, kGeoParts,
  // Added after the dialog's texts, so their slots stay where they were.
  "EFR",
};
// clang-format on

constexpr std::string_view kBase64Element = "nc:BinaryBase64Object";

// Rows 990 and 991: the cross-reference runs, each item the whole element,
// taken when it holds an identification.
void ReadCrossReferences(XmlReadContext& context) {
  // Both slots are named in kType12Texts, and the Copy rows 990 and 991 that follow this step in
  // kType12Steps take their values from them. The step therefore has to stay ahead of those two
  // rows, or they would copy text that has not been gathered yet.
  std::string& type10 = context.TextOf("T10C");
  std::string& type22 = context.TextOf("T22C");
  // The runs below append to whatever the slots hold. Emptying both first keeps text left by an
  // earlier read out of this record, and a record without cross-references ends with two empty
  // slots.
  type10.clear();
  type22.clear();
  // The search starts at the record element, not at the forensic detail, because the
  // cross-references are siblings of the detail.
  AppendRunWithChild(context, context.record_element, "biom:Type10CrossReferenceIdentification",
                     "nc:IdentificationID", type10);
  // Both runs look for the same child, nc:IdentificationID, so only the outer element name decides
  // whether an item lands in field 990 or 991.
  AppendRunWithChild(context, context.record_element, "biom:Type22CrossReferenceIdentification",
                     "nc:IdentificationID", type22);
}

// The data: a Base64 element directly below the record element, else the
// one inside biom:FaceImage, where the XML editor writes it, so that an
// edited record keeps its data.
void DecodeDentalData(XmlReadContext& context) {
  // The direct child is tried first and wins when both places hold data; the copy inside
  // biom:FaceImage is then not looked at.
  pugi::xml_node element = dom::FirstOrSubstitute(context.record_element, kBase64Element);
  if (!element) element = dom::FindPathOrSubstitute(context.record_element, "biom:FaceImage/nc:BinaryBase64Object");
  // When neither place has the element, this passes an empty node on instead of returning early,
  // so the no-data case is left to the callee.
  DecodeRecordImageElement(context, element);
}

// The groups below the forensic dental and oral detail.
constexpr XmlPlace kDentalDetail{XmlBase::kRecord, "biom:ForensicDentalOralDetail"};
// Source of the three FDS parts that are joined into field 3. Six rows write FDS_FSCC, and the
// order of the rows decides, not the order of the elements in the XML: with an ISO alpha-2 code US
// and a GENC numeric code 840 both present, the slot ends as 840. Reordering those rows changes
// which code is kept.
constexpr XmlPlace kDentalSetting{XmlBase::kRecord, "biom:ForensicDentalOralDetail/biom:ForensicDentalSetting"};
// Source of the twelve DSI parts of field 6. The join lists them in its own fixed order, so a new
// part needs a slot name, a row here and a place in the text of Join 6.
constexpr XmlPlace kDentalSubject{XmlBase::kRecord, "biom:ForensicDentalOralDetail/biom:DentalSubjectInformation"};
// The original and the transmittal encoding use identical child element names, such as
// biom:SystemNameCode. Only the place tells them apart: rows below this one fill the ODES slots of
// field 7.
constexpr XmlPlace kOriginalEncoding{XmlBase::kRecord, "biom:ForensicDentalOralDetail/biom:OriginalDentalEncodingSystemInformation"};
// Counterpart of kOriginalEncoding for the TDES slots of field 8. A row given the wrong one of the
// two places would still find an element, but would put the other system's value into the field.
constexpr XmlPlace kTransmittalEncoding{XmlBase::kRecord, "biom:ForensicDentalOralDetail/biom:TransmittalDentalEncodingSystemInformation"};
// Source of the two HDD parts, joined into field 9.
constexpr XmlPlace kDentalHistory{XmlBase::kRecord, "biom:ForensicDentalOralDetail/biom:DentalHistoryDataDetail"};
// Source of the eight TDD parts of field 10. The reference code sits one level deeper, inside a
// code list element, as it does for the mouth data.
constexpr XmlPlace kToothData{XmlBase::kRecord, "biom:ForensicDentalOralDetail/biom:ToothDataDetail"};
// Source of the four MDD parts of field 11, with its own recording date apart from the one of the
// tooth data.
constexpr XmlPlace kMouthData{XmlBase::kRecord, "biom:ForensicDentalOralDetail/biom:MouthDataDetail"};
// Source of the four DSTI parts of field 12. DSTI_SRC is the study's reference code and has a slot
// of its own; the plain SRC slot belongs to field 4 and is filled from kDentalCapture.
constexpr XmlPlace kStudyImprint{XmlBase::kRecord, "biom:ForensicDentalOralDetail/biom:DentalStudyToothImprintDetail"};
// Source of fields 4, 47 and 993 and of the geographic parts. The row that joins those parts into
// field 998 hangs on kDentalDetail instead, and must come after the parts have been read.
constexpr XmlPlace kDentalCapture{XmlBase::kRecord, "biom:ForensicDentalOralDetail/biom:DentalCaptureDetail"};
// clang-format off
constexpr XmlStep kType12Steps[] = {
  Steps(kRecordOpeningSteps),
  Custom(ReadCrossReferences),
  Copy(990, "T10C"),
  Copy(991, "T22C"),
  Text(992, "T2C", "biom:Type2CrossReferenceIdentification/nc:IdentificationID"),
  Fields(kAscFields),
  Join(995, "", kAscParts),
  Text(996, "HAS", "biom:ImageHashValue"),
  Custom(DecodeDentalData),

  // Below biom:ForensicDentalOralDetail.
  At(kDentalSetting, Text(0, "FDS_FACC", "biom:ForensicAnalystCategoryCode")),
  At(kDentalSetting, Text(0, "FDS_FOPC", "nc:OrganizationPrimaryContactInformation/nc:ContactInformationDescriptionText")),
  // Each country code present replaces the text: the last one wins.
  At(kDentalSetting, Text(0, "FDS_FSCC", "biom:ForensicSourceCountryISO3166Alpha2Code")),
  At(kDentalSetting, Text(0, "FDS_FSCC", "biom:ForensicSourceCountryISO3166Alpha3Code")),
  At(kDentalSetting, Text(0, "FDS_FSCC", "biom:ForensicSourceCountryISO3166NumericCode")),
  At(kDentalSetting, Text(0, "FDS_FSCC", "biom:ForensicSourceCountryGENCAlpha2Code")),
  At(kDentalSetting, Text(0, "FDS_FSCC", "biom:ForensicSourceCountryGENCAlpha3Code")),
  At(kDentalSetting, Text(0, "FDS_FSCC", "biom:ForensicSourceCountryGENCNumericCode")),
  At(kDentalSubject, Text(0, "DSI_DSC",  "biom:SubjectStatusCode")),
  At(kDentalSubject, Text(0, "DSI_DLCD", "biom:SubjectLastContactDate/nc:Date")),
  At(kDentalSubject, Text(0, "DSI_DRLC", "biom:SubjectLastContactDateEstimateRange")),
  At(kDentalSubject, Text(0, "DSI_DPBD", "nc:PersonBirthDate/nc:Date")),
  At(kDentalSubject, Text(0, "DSI_DRBD", "biom:SubjectBirthDateEstimateRange")),
  At(kDentalSubject, Text(0, "DSI_DPET", "nc:PersonEthnicityText")),
  At(kDentalSubject, Text(0, "DSI_DRAC", "biom:SubjectDNARecordsAvailableCode")),
  At(kDentalSubject, Text(0, "DSI_DCLD", "biom:SubjectCollectionLocationDescriptionText")),
  At(kDentalSubject, Text(0, "DSI_DEDD", "biom:SubjectEstimatedDeathDate")),
  At(kDentalSubject, Text(0, "DSI_DRDE", "biom:SubjectDeathDateRange")),
  At(kDentalSubject, Text(0, "DSI_DTER", "biom:SubjectDeathTimeEstimateRationaleText")),
  At(kDentalSubject, Text(0, "DSI_DEAT", "biom:SubjectDeathAgeEstimateText")),
  At(kOriginalEncoding, Text(0, "ODES_OSNC", "biom:SystemNameCode")),
  At(kOriginalEncoding, Text(0, "ODES_OSVT", "biom:SystemVersionText")),
  At(kOriginalEncoding, Text(0, "ODES_OTPC", "biom:ToothPermanenceCategoryCode")),
  At(kOriginalEncoding, Text(0, "ODES_ORDG", "biom:RestorationDataGranularityCode")),
  At(kOriginalEncoding, Text(0, "ODES_OMPN", "biom:MorphologyPositionalNumberingCode")),
  At(kTransmittalEncoding, Text(0, "TDES_TSNC", "biom:SystemNameCode")),
  At(kTransmittalEncoding, Text(0, "TDES_TSVT", "biom:SystemVersionText")),
  At(kTransmittalEncoding, Text(0, "TDES_TTPC", "biom:ToothPermanenceCategoryCode")),
  At(kTransmittalEncoding, Text(0, "TDES_TRDG", "biom:RestorationDataGranularityCode")),
  At(kTransmittalEncoding, Text(0, "TDES_TMPN", "biom:MorphologyPositionalNumberingCode")),
  At(kDentalHistory, Text(0, "HDD_HARC", "biom:DentalHistoryADAReferenceCode")),
  At(kDentalHistory, Text(0, "HDD_HADT", "biom:DentalHistoryAdditionalDescriptiveText")),
  At(kToothData, Text(0, "TDD_TDR",  "biom:ToothDataRecordingDate/nc:Date")),
  At(kToothData, Text(0, "TDD_TDRR", "biom:ToothDataRecordingDateEstimateRange")),
  At(kToothData, Text(0, "TDD_TID",  "biom:ToothID")),
  At(kToothData, Text(0, "TDD_TOET", "biom:OriginalSystemEncodingText")),
  At(kToothData, Text(0, "TDD_TARC", "biom:ToothDataADAReferenceCodeList/biom:ADAReferenceCodeText")),
  At(kToothData, Text(0, "TDD_TTET", "biom:TransmittedToothEncodingText")),
  At(kToothData, Text(0, "TDD_TICC", "biom:ToothIDCertaintyCode")),
  At(kToothData, Text(0, "TDD_TADT", "biom:ToothDataAdditionalDescriptiveText")),
  At(kMouthData, Text(0, "MDD_MDR",  "biom:MouthDataRecordingDate/nc:Date")),
  At(kMouthData, Text(0, "MDD_MDRR", "biom:MouthDataRecordingDateEstimateRange")),
  At(kMouthData, Text(0, "MDD_MARC", "biom:MouthDataADAReferenceCodeList/biom:ADAReferenceCodeText")),
  At(kMouthData, Text(0, "MDD_MADT", "biom:MouthDataAdditionalDescriptiveText")),
  At(kStudyImprint, Text(0, "DSTI_SDR",  "biom:DentalStudyRecordingDate/nc:Date")),
  At(kStudyImprint, Text(0, "DSTI_SDRR", "biom:DentalStudyRecordingDateEstimateRange")),
  At(kStudyImprint, Text(0, "DSTI_SRC",  "biom:DentalStudyReferenceCode")),
  At(kStudyImprint, Text(0, "DSTI_SADT", "biom:DentalStudyAdditionalDescriptiveText")),
  At(kDentalDetail, Text(20,  "COM", "biom:ForensicDentalCommentText")),
  At(kDentalDetail, Text(994, "EFR", "biom:SourceExternalDigitalImageReferenceText")),
  At(kDentalCapture, Text(4,   "SRC", "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  At(kDentalCapture, Text(47,  "CON", "biom:CaptureOrganization/nc:OrganizationUnitName")),
  At(kDentalCapture, Text(993, "SAN", "biom:CaptureOrganization/nc:OrganizationName")),
  At(kDentalCapture, Fields(kGeoFields)),
  At(kDentalDetail, Join(998, "", kGeoParts)),

  // The fixed joins, with or without the detail element.
  Join(3,  "", "FDS_FACC FDS_FOPC FDS_FSCC"),
  Join(6,  "", "DSI_DSC DSI_DLCD DSI_DRLC DSI_DPBD DSI_DRBD DSI_DPET DSI_DRAC DSI_DCLD DSI_DEDD DSI_DRDE DSI_DTER DSI_DEAT"),
  Join(7,  "", "ODES_OSNC ODES_OSVT ODES_OTPC ODES_ORDG ODES_OMPN"),
  Join(8,  "", "TDES_TSNC TDES_TSVT TDES_TTPC TDES_TRDG TDES_TMPN"),
  Join(9,  "", "HDD_HARC HDD_HADT"),
  Join(10, "", "TDD_TDR TDD_TDRR TDD_TID TDD_TOET TDD_TARC TDD_TTET TDD_TICC TDD_TADT"),
  Join(11, "", "MDD_MDR MDD_MDRR MDD_MARC MDD_MADT"),
  Join(12, "", "DSTI_SDR DSTI_SDRR DSTI_SRC DSTI_SADT"),
};
// clang-format on

}  // namespace

// Ties the step table to the slot names: each name used in a step is looked up through SlotInNames
// in kType12Texts, so a new step with a new name needs an entry there too. The spec is built on
// the first call and shared by later ones; C++ makes that initialisation happen once even with
// several threads.
const XmlRecordSpec& Type12XmlSpec() {
  // No container: the data is decoded by DecodeDentalData.
  static const XmlRecordSpec spec = MakeTaggedXmlSpec<12>("", kType12Steps, &SlotInNames<kType12Texts>);
  // The reference stays valid until the program's static objects are destroyed, so callers need no
  // copy and must not free it.
  return spec;
}

// Entry point for one record element; the spec describes what to read and ReadXmlRecord carries it
// out.
void ParseXmlType12Record(pugi::xml_node record_element) {
  // An empty node, which pugixml returns for a failed lookup, ends the call before anything is
  // read.
  if (!record_element) return;
  ReadXmlRecord(Type12XmlSpec(), record_element);
}

}  // namespace nist
