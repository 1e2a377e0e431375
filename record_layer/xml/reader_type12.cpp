// The Type-12 forensic dental and oral data record of the XML encoding:
// everything but the record's own fields sits below
// biom:ForensicDentalOralDetail; the data has no image container.
#include "record_layer/store.h"
#include "record_layer/xml/xml_dom.h"
#include "record_layer/xml/xml_reader.h"
#include "record_layer/xml/shared_pieces.h"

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
  NIST_XML_ANN_NAMES, NIST_XML_ASC_NAMES, NIST_XML_GEO_NAMES,
};
// clang-format on

constexpr std::string_view kBase64Element = "nc:BinaryBase64Object";

// Rows 990 and 991: the cross-reference runs, each item the whole element,
// taken when it holds an identification.
void ReadCrossReferences(XmlReadContext& context) {
  // These are references into the context's own text slots, so what is appended below is what the
  // steps Copy(990, "T10C") and Copy(991, "T22C") find afterwards. This step must therefore stay
  // ahead of those two.
  std::string& type10 = context.TextOf("T10C");
  std::string& type22 = context.TextOf("T22C");
  // The runs are appended to the slots, so text left in one would end up in front of the new run.
  // Clearing also leaves the slot empty when the record has no such reference.
  type10.clear();
  type22.clear();
  // The items are looked for directly below the record element, not below the dental detail. The
  // child name passed here is a condition for taking an item, not the source of its text.
  AppendRunWithChild(context, context.record_element, "biom:Type10CrossReferenceIdentification",
                     "nc:IdentificationID", type10);
  // Type-22 references get a slot of their own, so the two kinds stay apart in rows 990 and 991
  // even if their elements are interleaved in the record.
  AppendRunWithChild(context, context.record_element, "biom:Type22CrossReferenceIdentification",
                     "nc:IdentificationID", type22);
}

// The data: a Base64 element directly below the record element, else the
// one inside biom:FaceImage, where the XML editor writes it, so that an
// edited record keeps its data.
void DecodeDentalData(XmlReadContext& context) {
  // Looks at direct children only, so data nested in biom:FaceImage is not found here and needs
  // the second lookup.
  pugi::xml_node element = dom::FirstChild(context.record_element, kBase64Element);
  // Tried only when the first handle is null, so the direct element wins if both exist. An empty
  // direct element still gives a valid handle and rules out this fallback.
  if (!element) element = dom::FindPath(context.record_element, "biom:FaceImage/nc:BinaryBase64Object");
  // The handle is still null here if neither place has the element; it is passed on in that case
  // too.
  DecodeRecordImageElement(context, element);
}

// The base of the nine prefixes below, and used by itself for row 20 and row 994, whose elements
// lie directly under the detail.
#define DD "biom:ForensicDentalOralDetail/"
// Six steps write the one slot FDS_FSCC. With an Alpha2 code "US" and a numeric code "840" both
// present, the numeric step runs later and row 3 gets "840". Reordering those steps changes which
// code is kept.
#define S DD "biom:ForensicDentalSetting/"
// The dates differ in depth: last contact and birth are read from an nc:Date child, the estimated
// death date from its element itself. All twelve parts go to row 6.
#define DSI DD "biom:DentalSubjectInformation/"
// The original and the transmittal system have the same five element names, so this prefix and the
// next decide whether a value lands in row 7 or in row 8.
#define ODES DD "biom:OriginalDentalEncodingSystemInformation/"
#define TDES DD "biom:TransmittalDentalEncodingSystemInformation/"
// Only two parts, the reference code and the descriptive text, make up row 9.
#define HDD DD "biom:DentalHistoryDataDetail/"
// The ADA reference code has the same element name here and in the mouth data; the list element
// above it differs, as does the key, TDD_TARC against MDD_MARC.
#define TDD DD "biom:ToothDataDetail/"
#define MDD DD "biom:MouthDataDetail/"
// DSTI_SRC is the study reference code in row 12. It is a different slot from the plain SRC, the
// capturing organization's identification in row 4.
#define DSTI DD "biom:DentalStudyToothImprintDetail/"
// Also handed to the shared geographic steps as their base path, so those texts are read below the
// capture detail. Their Join(998) is tied to the presence of the dental detail, unlike the fixed
// joins at the end of the table.
#define CD DD "biom:DentalCaptureDetail/"
// clang-format off
constexpr XmlStep kType12Steps[] = {
  NIST_XML_RECORD_OPENING,
  Custom(ReadCrossReferences),
  Copy(990, "T10C"),
  Copy(991, "T22C"),
  Text(992, "T2C", "biom:Type2CrossReferenceIdentification/nc:IdentificationID"),
  NIST_XML_ASC_TEXTS(AtRecord),
  Join(995, "", kAscParts),
  Text(996, "HAS", "biom:ImageHashValue"),
  Custom(DecodeDentalData),

  // Below biom:ForensicDentalOralDetail.
  Text(0, "FDS_FACC", S "biom:ForensicAnalystCategoryCode"),
  Text(0, "FDS_FOPC", S "nc:OrganizationPrimaryContactInformation/nc:ContactInformationDescriptionText"),
  // Each country code present replaces the text: the last one wins.
  Text(0, "FDS_FSCC", S "biom:ForensicSourceCountryISO3166Alpha2Code"),
  Text(0, "FDS_FSCC", S "biom:ForensicSourceCountryISO3166Alpha3Code"),
  Text(0, "FDS_FSCC", S "biom:ForensicSourceCountryISO3166NumericCode"),
  Text(0, "FDS_FSCC", S "biom:ForensicSourceCountryGENCAlpha2Code"),
  Text(0, "FDS_FSCC", S "biom:ForensicSourceCountryGENCAlpha3Code"),
  Text(0, "FDS_FSCC", S "biom:ForensicSourceCountryGENCNumericCode"),
  Text(0, "DSI_DSC",  DSI "biom:SubjectStatusCode"),
  Text(0, "DSI_DLCD", DSI "biom:SubjectLastContactDate/nc:Date"),
  Text(0, "DSI_DRLC", DSI "biom:SubjectLastContactDateEstimateRange"),
  Text(0, "DSI_DPBD", DSI "nc:PersonBirthDate/nc:Date"),
  Text(0, "DSI_DRBD", DSI "biom:SubjectBirthDateEstimateRange"),
  Text(0, "DSI_DPET", DSI "nc:PersonEthnicityText"),
  Text(0, "DSI_DRAC", DSI "biom:SubjectDNARecordsAvailableCode"),
  Text(0, "DSI_DCLD", DSI "biom:SubjectCollectionLocationDescriptionText"),
  Text(0, "DSI_DEDD", DSI "biom:SubjectEstimatedDeathDate"),
  Text(0, "DSI_DRDE", DSI "biom:SubjectDeathDateRange"),
  Text(0, "DSI_DTER", DSI "biom:SubjectDeathTimeEstimateRationaleText"),
  Text(0, "DSI_DEAT", DSI "biom:SubjectDeathAgeEstimateText"),
  Text(0, "ODES_OSNC", ODES "biom:SystemNameCode"),
  Text(0, "ODES_OSVT", ODES "biom:SystemVersionText"),
  Text(0, "ODES_OTPC", ODES "biom:ToothPermanenceCategoryCode"),
  Text(0, "ODES_ORDG", ODES "biom:RestorationDataGranularityCode"),
  Text(0, "ODES_OMPN", ODES "biom:MorphologyPositionalNumberingCode"),
  Text(0, "TDES_TSNC", TDES "biom:SystemNameCode"),
  Text(0, "TDES_TSVT", TDES "biom:SystemVersionText"),
  Text(0, "TDES_TTPC", TDES "biom:ToothPermanenceCategoryCode"),
  Text(0, "TDES_TRDG", TDES "biom:RestorationDataGranularityCode"),
  Text(0, "TDES_TMPN", TDES "biom:MorphologyPositionalNumberingCode"),
  Text(0, "HDD_HARC", HDD "biom:DentalHistoryADAReferenceCode"),
  Text(0, "HDD_HADT", HDD "biom:DentalHistoryAdditionalDescriptiveText"),
  Text(0, "TDD_TDR",  TDD "biom:ToothDataRecordingDate/nc:Date"),
  Text(0, "TDD_TDRR", TDD "biom:ToothDataRecordingDateEstimateRange"),
  Text(0, "TDD_TID",  TDD "biom:ToothID"),
  Text(0, "TDD_TOET", TDD "biom:OriginalSystemEncodingText"),
  Text(0, "TDD_TARC", TDD "biom:ToothDataADAReferenceCodeList/biom:ADAReferenceCodeText"),
  Text(0, "TDD_TTET", TDD "biom:TransmittedToothEncodingText"),
  Text(0, "TDD_TICC", TDD "biom:ToothIDCertaintyCode"),
  Text(0, "TDD_TADT", TDD "biom:ToothDataAdditionalDescriptiveText"),
  Text(0, "MDD_MDR",  MDD "biom:MouthDataRecordingDate/nc:Date"),
  Text(0, "MDD_MDRR", MDD "biom:MouthDataRecordingDateEstimateRange"),
  Text(0, "MDD_MARC", MDD "biom:MouthDataADAReferenceCodeList/biom:ADAReferenceCodeText"),
  Text(0, "MDD_MADT", MDD "biom:MouthDataAdditionalDescriptiveText"),
  Text(0, "DSTI_SDR",  DSTI "biom:DentalStudyRecordingDate/nc:Date"),
  Text(0, "DSTI_SDRR", DSTI "biom:DentalStudyRecordingDateEstimateRange"),
  Text(0, "DSTI_SRC",  DSTI "biom:DentalStudyReferenceCode"),
  Text(0, "DSTI_SADT", DSTI "biom:DentalStudyAdditionalDescriptiveText"),
  Text(20,  "COM", DD "biom:ForensicDentalCommentText"),
  Text(994, "",    DD "biom:SourceExternalDigitalImageReferenceText"),
  Text(4,   "SRC", CD "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID"),
  Text(47,  "CON", CD "biom:CaptureOrganization/nc:OrganizationUnitName"),
  Text(993, "SAN", CD "biom:CaptureOrganization/nc:OrganizationName"),
  NIST_XML_GEO_TEXTS(AtRecord, CD),
  When("biom:ForensicDentalOralDetail", Join(998, "", kGeoParts)),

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
#undef DD
#undef S
#undef DSI
#undef ODES
#undef TDES
#undef HDD
#undef TDD
#undef MDD
#undef DSTI
#undef CD

}  // namespace

// Builds the Type-12 description on the first call and returns the same object from then on. The
// texts are looked up by name in kType12Texts, so a key used by a step or by TextOf belongs in
// that array.
const XmlRecordSpec& Type12XmlSpec() {
  // No container: the data is decoded by DecodeDentalData.
  static const XmlRecordSpec spec = MakeTaggedXmlSpec<12>("", kType12Steps, &SlotInNames<kType12Texts>);
  return spec;
}

// Runs the Type-12 steps over one record element. The node is only a handle, so its document has
// to outlive the call, and no result or status comes back.
void ParseXmlType12Record(pugi::xml_node record_element) {
  // An absent element arrives as a null handle and is skipped before the generic reader starts.
  if (!record_element) return;
  // ReadCrossReferences and DecodeDentalData run from inside this call as Custom steps, at their
  // places in the table, and need no call of their own.
  ReadXmlRecord(Type12XmlSpec(), record_element);
}

}  // namespace nist
