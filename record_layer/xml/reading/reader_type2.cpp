// Type-2 of the XML encoding: the INTERPOL INT-I fields under the record's
// domain-defined descriptive detail, one text per element, rows as fixed joins.
#include "record_layer/store.h"
#include "record_layer/catalogues/type1_catalogue.h"
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/record_types.h"

namespace nist {

namespace {

// clang-format off
// The Type-2 texts in slot order: per field its code, or for a field of
// several elements an unnamed whole-field slot followed by its subfields.
constexpr std::string_view kType2Texts[] = {
  "DAR", "DLU",
  "", "CNO_CN1", "CNO_CN2",
  "SQN", "MID",
  "", "CRN_CR1", "CRN_CR2",
  "", "ORN_OR1", "ORN_OR2",
  "", "MN1_MN1T", "MN1_MN1V",
  "", "MN2_MN2T", "MN2_MN2V",
  "", "MN3_MN3T", "MN3_MN3V",
  "", "MN4_MN4T", "MN4_MN4V",
  "", "MN5_MN5T", "MN5_MN5V",
  "DPR", "RFP",
  "", "POA_X1", "POA_X2", "POA_PA1", "POA_PA2", "POA_PA3", "POA_PA4", "POA_PA5", "POA_PA6", "POA_PA7",
  "", "OBU_OB1", "OBU_OB2", "OBU_OB3", "OBU_OB4", "OBU_OB5", "OBU_OB6", "OBU_OB7", "OBU_OB8", "OBU_OB9",
      "OBU_OB10", "OBU_OB11",
  "", "NAM_NM1", "NAM_NM2", "NAM_NM3", "NAM_NM4", "NAM_NM5", "NAM_NM6", "NAM_NM7",
  "AKA", "DOB",
  "", "DBR_SDA", "DBR_EDA",
  "", "POB_X1", "POB_X2", "POB_PB1", "POB_PB2", "POB_PB3", "POB_PB4", "POB_PB5", "POB_PB6", "POB_PB7",
  "NAT", "SEX", "OTY", "DOO",
  "", "DOR_SDA", "DOR_EDA",
  "", "INF_TEL", "INF_ONM", "INF_PFN", "INF_ACI",
  "", "RLS_CSI", "RLS_MVI", "RLS_CTQ", "RLS_CAC", "RLS_SRC",
  "", "ERM_ECO", "ERM_EFM", "ERM_EMT",
  "FFN", "MMN",
  "", "LMP_LMS", "LMP_LMC",
  "IRN", "NPI", "EXP", "LID", "RDM", "CRF", "COT",
  // The parts of the names and the identifier that are elements with
  // children; the field's own text above is their join.
  "FFN_NM1", "FFN_NM2", "FFN_NM3", "FFN_NM4", "FFN_NM5", "FFN_NM6", "FFN_NM7",
  "MMN_NM1", "MMN_NM2", "MMN_NM3", "MMN_NM4", "MMN_NM5", "MMN_NM6", "MMN_NM7",
  "AKA_NM1", "AKA_NM2", "AKA_NM3", "AKA_NM4", "AKA_NM5", "AKA_NM6", "AKA_NM7",
  "NPI_CC", "NPI_ID",
};
// A name's position in kType2Texts is its slot, so the unnamed whole-field entries count as well:
// DAR is slot 0, DLU slot 1, the unnamed entry for the CNO field slot 2 and CNO_CN1 slot 3. The
// table has 132 entries, the last being NPI_ID at slot 131. Inserting a name in the middle shifts
// the slots after it, and a table that outgrows the slots set aside for Type-2 stops the build
// here instead of failing during a read.
static_assert(static_cast<int>(std::size(kType2Texts)) <= SubfieldSlotCount(2));

// Row 1 is the one row that gets its code and caption from this spec. RCC has no entry in
// kType2Texts, so its name can't be found there.
constexpr XmlRowCaption kType2Captions[] = {
  {1, "RCC", "Record header"},
};

// The INT-I groups below the domain-defined descriptive detail. Dates are
// held in nc:DateTime or, failing that, in nc:Date.
constexpr XmlPlace kDescriptiveDetail{XmlBase::kRecord, "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail"};
// Each place spells out its whole path from the record element, since places do not build on one
// another; a renamed parent has to be changed in all of them. SQN, MID and LID are read from here
// and not from kMiscellaneousIds because their steps try the element below
// int-i:MiscellaneousIdentification first and then the same element directly below the metadata.
constexpr XmlPlace kRecordMetadata{XmlBase::kRecord, "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/int-i:RecordMetadata"};
// One level below kRecordMetadata. Most identifiers here are pairs, a country code or type
// followed by the identification itself, and both halves name the same row. The NPI element is
// also reached through kWholeTexts, so its path is kept in two places.
constexpr XmlPlace kMiscellaneousIds{XmlBase::kRecord, "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/int-i:RecordMetadata/int-i:MiscellaneousIdentification"};
// The aliases, father and mother below this element are read twice, by the part steps and by
// ReadWholeTexts, which holds its own paths to them. A change to one set of paths needs the same
// change in the other.
constexpr XmlPlace kSubject{XmlBase::kRecord, "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/int-i:RecordSubject"};
// The steps that use this place are not adjacent: the step table largely follows row numbers, so
// rows 21 and 22 come early and rows 54 to 56 come after the subject's fields.
constexpr XmlPlace kOffence{XmlBase::kRecord, "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/int-i:RecordOffence"};
// DPR lies below int-i:RecordActivity too, but beside this element and not inside it. Its step
// therefore starts from kDescriptiveDetail and names the activity in its own path.
constexpr XmlPlace kCaptureOrganization{XmlBase::kRecord, "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/int-i:RecordActivity/int-i:CaptureOrganization"};
// Serves rows 64, 74 and 77, the result, error and latent matching fields of a response.
constexpr XmlPlace kResponse{XmlBase::kRecord, "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/int-i:TransactionResponseData"};

// An earlier editor wrote these fields as one text into the element that
// holds their parts; such a text is read as the whole field.
struct WholeText {
  // Relative to the domain-defined descriptive detail, not to the record element as in the
  // XmlPlace constants, because ReadWholeTexts finds the detail once and searches below it.
  std::string_view path;
  // Code of the whole field, not of one of its parts. It has to be a name in kType2Texts, such as
  // FFN and not FFN_NM1.
  std::string_view text;
  // Table row of the same field. It must equal the row of the Join that builds this text in
  // kType2Steps, or the stored text and the displayed row would drift apart.
  int row;
};
// Each entry has a matching Join in kType2Steps with the same text and row: AKA in 34, FFN in 75,
// MMN in 76 and NPI in 91. A new entry needs such a partner, and its Join must stand before the
// ReadWholeTexts step.
constexpr WholeText kWholeTexts[] = {
  {"int-i:RecordSubject/int-i:PersonAliases", "AKA", 34},
  {"int-i:RecordSubject/int-i:PersonFather", "FFN", 75},
  {"int-i:RecordSubject/int-i:PersonMother", "MMN", 76},
  {"int-i:RecordMetadata/int-i:MiscellaneousIdentification/int-i:NationalPersonInquiryIdentifier", "NPI", 91},
};

// Custom step that replaces the joined value of a field when its element holds plain text and no
// child elements. For example, an int-i:PersonFather element containing just "SMITH JOHN" offers
// nothing to the FFN_NM1 to FFN_NM7 steps, so that text becomes FFN and row 75. With an
// nc:PersonSurName child the element is skipped and the join stands. The step is placed after the
// last of the four joins so that its value is the one that remains.
void ReadWholeTexts(XmlReadContext& c) {
  const pugi::xml_node detail = dom::FindPathOrSubstitute(c.record_element, "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail");
  // Without the detail element the texts and rows stay as the earlier steps left them.
  if (!detail) return;
  for (const WholeText& whole : kWholeTexts) {
    // A single element is looked up per entry, so where the path occurs more than once one
    // occurrence decides.
    const pugi::xml_node element = dom::FindPathOrSubstitute(detail, whole.path);
    // Only element children count as parts; plain text or an XML comment inside the element does
    // not stop it from being read as a whole. The child test matters because the assignments below
    // are unconditional: without it, an element with proper parts would have its joined value
    // overwritten by its raw text. A failed test moves on to the next entry, as the four fields
    // are independent.
    if (!element || element.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })) continue;
    std::string value = dom::TextContent(element);
    // Copied here and moved on the next line. The order matters, since a moved-from string could
    // no longer supply the text.
    c.TextOf(whole.text) = value;
    // The row receives the same value as the text, so both views of the field agree.
    c.table.SetValue(whole.row, std::move(value));
  }
}

// Order matters in this table. The parts of AKA, FFN, MMN and NPI come before the Join that
// combines them, and ReadWholeTexts follows all four joins. Parts of FFN, MMN and NPI carry row 0
// and leave the row number to their Join, whereas the AKA parts name row 34, the row listed in
// kType2RepeatedItems. Paths separated by a bar are alternatives in order of preference: an
// offence date given only as nc:Date is found by the second path of DOO. DBR prefers nc:Date to
// nc:DateTime and finally takes the date element itself.
constexpr XmlStep kType2Steps[] = {
  Default("", "", 1),
  Part(1,  "RCC",      "biom:RecordCategoryCode"),
  Part(2,  "IDC",      "biom:ImageReferenceIdentification/nc:IdentificationID"),
  At(kRecordMetadata, Part(4,  "DAR",      "int-i:RecordCreationDate/nc:DateTime|int-i:RecordCreationDate/nc:Date")),
  At(kRecordMetadata, Part(5,  "DLU",      "int-i:RecordLastUpdateDate/nc:DateTime|int-i:RecordLastUpdateDate/nc:Date")),
  At(kMiscellaneousIds, Part(7,  "CNO_CN1",  "int-i:NationalCaseIdentifier/int-i:LocationCountryISO3166Alpha3Code")),
  At(kMiscellaneousIds, Part(7,  "CNO_CN2",  "int-i:NationalCaseIdentifier/nc:IdentificationID")),
  At(kRecordMetadata, Part(8, "SQN", "int-i:MiscellaneousIdentification/int-i:LatentCaseEvidenceIdentifier|int-i:LatentCaseEvidenceIdentifier")),
  At(kRecordMetadata, Part(9, "MID", "int-i:MiscellaneousIdentification/int-i:LatentIdentifier|int-i:LatentIdentifier")),
  At(kMiscellaneousIds, Part(10, "CRN_CR1",  "int-i:NationalPersonIdentifier/int-i:LocationCountryISO3166Alpha3Code")),
  At(kMiscellaneousIds, Part(10, "CRN_CR2",  "int-i:NationalPersonIdentifier/nc:IdentificationID")),
  At(kMiscellaneousIds, Part(11, "ORN_OR1",  "int-i:NationalBusinessReference/int-i:LocationCountryISO3166Alpha3Code")),
  At(kMiscellaneousIds, Part(11, "ORN_OR2",  "int-i:NationalBusinessReference/nc:IdentificationID")),
  At(kMiscellaneousIds, Part(12, "MN1_MN1T", "int-i:MiscellaneousIdentificationID1/int-i:MiscIDType")),
  At(kMiscellaneousIds, Part(12, "MN1_MN1V", "int-i:MiscellaneousIdentificationID1/nc:IdentificationID")),
  At(kMiscellaneousIds, Part(13, "MN2_MN2T", "int-i:MiscellaneousIdentificationID2/int-i:MiscIDType")),
  At(kMiscellaneousIds, Part(13, "MN2_MN2V", "int-i:MiscellaneousIdentificationID2/nc:IdentificationID")),
  At(kMiscellaneousIds, Part(14, "MN3_MN3T", "int-i:MiscellaneousIdentificationID3/int-i:MiscIDType")),
  At(kMiscellaneousIds, Part(14, "MN3_MN3V", "int-i:MiscellaneousIdentificationID3/nc:IdentificationID")),
  At(kMiscellaneousIds, Part(15, "MN4_MN4T", "int-i:MiscellaneousIdentificationID4/int-i:MiscIDType")),
  At(kMiscellaneousIds, Part(15, "MN4_MN4V", "int-i:MiscellaneousIdentificationID4/nc:IdentificationID")),
  At(kMiscellaneousIds, Part(16, "MN5_MN5T", "int-i:MiscellaneousIdentificationID5/int-i:MiscIDType")),
  At(kMiscellaneousIds, Part(16, "MN5_MN5V", "int-i:MiscellaneousIdentificationID5/nc:IdentificationID")),
  At(kDescriptiveDetail, Part(19, "DPR",      "int-i:RecordActivity/biom:RecordCreationDate/nc:DateTime|int-i:RecordActivity/biom:RecordCreationDate/nc:Date")),
  At(kOffence, Part(21, "RFP",      "int-i:OffenceDescriptionCode")),
  At(kOffence, Part(22, "POA_X1",   "int-i:ArrestLocation/nc:LocationAddress/nc:AddressFullText")),
  At(kOffence, Part(22, "POA_PA1", "int-i:ArrestLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationStreet/nc:StreetNumberText")),
  At(kOffence, Part(22, "POA_PA2", "int-i:ArrestLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationStreet/nc:StreetName")),
  At(kOffence, Part(22, "POA_PA3", "int-i:ArrestLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationCityName")),
  At(kOffence, Part(22, "POA_PA4", "int-i:ArrestLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationCountyName")),
  At(kOffence, Part(22, "POA_PA5", "int-i:ArrestLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationStateName")),
  At(kOffence, Part(22, "POA_PA6", "int-i:ArrestLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationCountryISO3166Alpha3Code")),
  At(kOffence, Part(22, "POA_PA7", "int-i:ArrestLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationPostalCode")),
  At(kCaptureOrganization, Part(23, "OBU_OB1",  "nc:OrganizationIdentification/nc:IdentificationID")),
  At(kCaptureOrganization, Part(23, "OBU_OB2",  "nc:OrganizationName")),
  At(kCaptureOrganization, Part(23, "OBU_OB3",  "nc:LocationAddress/nc:AddressFullText")),
  At(kCaptureOrganization, Part(23, "OBU_OB5", "nc:LocationAddress/nc:StructuredAddress/nc:LocationStreet/nc:StreetNumberText")),
  At(kCaptureOrganization, Part(23, "OBU_OB6", "nc:LocationAddress/nc:StructuredAddress/nc:LocationStreet/nc:StreetName")),
  At(kCaptureOrganization, Part(23, "OBU_OB7", "nc:LocationAddress/nc:StructuredAddress/nc:LocationCityName")),
  At(kCaptureOrganization, Part(23, "OBU_OB8", "nc:LocationAddress/nc:StructuredAddress/nc:LocationCountyName")),
  At(kCaptureOrganization, Part(23, "OBU_OB9", "nc:LocationAddress/nc:StructuredAddress/nc:LocationStateName")),
  At(kCaptureOrganization, Part(23, "OBU_OB10", "nc:LocationAddress/nc:StructuredAddress/nc:LocationCountryISO3166Alpha3Code")),
  At(kCaptureOrganization, Part(23, "OBU_OB11", "nc:LocationAddress/nc:StructuredAddress/nc:LocationPostalCode")),
  At(kSubject, Part(30, "NAM_NM1",  "int-i:PersonName/nc:PersonNamePrefixText")),
  At(kSubject, Part(30, "NAM_NM2",  "int-i:PersonName/nc:PersonGivenName")),
  At(kSubject, Part(30, "NAM_NM3",  "int-i:PersonName/nc:PersonMiddleName")),
  At(kSubject, Part(30, "NAM_NM4",  "int-i:PersonName/nc:PersonSurName")),
  At(kSubject, Part(30, "NAM_NM5",  "int-i:PersonName/nc:PersonNameSuffixText")),
  At(kSubject, Part(30, "NAM_NM6",  "int-i:PersonName/nc:PersonMaidenName")),
  At(kSubject, Part(30, "NAM_NM7",  "int-i:PersonName/int-i:PersonExtendedName")),
  At(kSubject, Text(34, "AKA_NM1", "int-i:PersonAliases/int-i:PersonName/nc:PersonNamePrefixText")),
  At(kSubject, Text(34, "AKA_NM2", "int-i:PersonAliases/int-i:PersonName/nc:PersonGivenName")),
  At(kSubject, Text(34, "AKA_NM3", "int-i:PersonAliases/int-i:PersonName/nc:PersonMiddleName")),
  At(kSubject, Text(34, "AKA_NM4", "int-i:PersonAliases/int-i:PersonName/nc:PersonSurName")),
  At(kSubject, Text(34, "AKA_NM5", "int-i:PersonAliases/int-i:PersonName/nc:PersonNameSuffixText")),
  At(kSubject, Text(34, "AKA_NM6", "int-i:PersonAliases/int-i:PersonName/nc:PersonMaidenName")),
  At(kSubject, Text(34, "AKA_NM7", "int-i:PersonAliases/int-i:PersonName/int-i:PersonExtendedName")),
  Join(34, "AKA", "AKA_NM1 AKA_NM2 AKA_NM3 AKA_NM4 AKA_NM5 AKA_NM6 AKA_NM7"),
  At(kSubject, Part(35, "DOB",      "nc:PersonBirthDate/nc:Date")),
  At(kSubject, Part(36, "DBR_SDA",  "int-i:PersonBirthDateRange/nc:StartDate/nc:Date|int-i:PersonBirthDateRange/nc:StartDate/nc:DateTime|int-i:PersonBirthDateRange/nc:StartDate")),
  At(kSubject, Part(36, "DBR_EDA",  "int-i:PersonBirthDateRange/nc:EndDate/nc:Date|int-i:PersonBirthDateRange/nc:EndDate/nc:DateTime|int-i:PersonBirthDateRange/nc:EndDate")),
  At(kSubject, Part(37, "POB_X1",   "nc:PersonBirthLocation/nc:LocationAddress/nc:AddressFullText")),
  At(kSubject, Part(37, "POB_PB1", "nc:PersonBirthLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationStreet/nc:StreetNumberText")),
  At(kSubject, Part(37, "POB_PB2", "nc:PersonBirthLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationStreet/nc:StreetName")),
  At(kSubject, Part(37, "POB_PB3", "nc:PersonBirthLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationCityName")),
  At(kSubject, Part(37, "POB_PB4", "nc:PersonBirthLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationCountyName")),
  At(kSubject, Part(37, "POB_PB5", "nc:PersonBirthLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationStateName")),
  At(kSubject, Part(37, "POB_PB6", "nc:PersonBirthLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationCountryISO3166Alpha3Code")),
  At(kSubject, Part(37, "POB_PB7", "nc:PersonBirthLocation/nc:LocationAddress/nc:StructuredAddress/nc:LocationPostalCode")),
  At(kSubject, Part(38, "NAT",      "nc:PersonCitizenshipISO3166Alpha3Code")),
  At(kSubject, Part(39, "SEX",      "int-i:PersonSexCode")),
  At(kOffence, Part(54, "OTY",      "int-i:OffenceDescriptionText")),
  At(kOffence, Part(55, "DOO",      "int-i:OffenceDateTime/nc:DateTime|int-i:OffenceDateTime/nc:Date")),
  At(kOffence, Part(56, "DOR_SDA",  "int-i:OffenceDateTimeRange/nc:StartDate/nc:DateTime|int-i:OffenceDateTimeRange/nc:StartDate/nc:Date")),
  At(kOffence, Part(56, "DOR_EDA",  "int-i:OffenceDateTimeRange/nc:EndDate/nc:DateTime|int-i:OffenceDateTimeRange/nc:EndDate/nc:Date")),
  At(kRecordMetadata, Part(63, "INF_TEL",  "int-i:ContactInformation/nc:ContactTelephoneNumber/nc:FullTelephoneNumber/nc:TelephoneNumberFullID")),
  At(kRecordMetadata, Part(63, "INF_ONM",  "int-i:ContactInformation/nc:OrganizationName")),
  At(kRecordMetadata, Part(63, "INF_PFN",  "int-i:ContactInformation/nc:PersonFullName")),
  At(kRecordMetadata, Part(63, "INF_ACI",  "int-i:ContactInformation/int-i:AdditionalContactInformationText")),
  At(kResponse, Part(64, "RLS_CSI",  "int-i:RespondentsList/int-i:TransactionCandidate/int-i:CandidateSequenceID/nc:IdentificationID")),
  At(kResponse, Part(64, "RLS_MVI",  "int-i:RespondentsList/int-i:TransactionCandidate/int-i:TransactionCandidateManualVerificationIndicator")),
  At(kResponse, Part(64, "RLS_CTQ",  "int-i:RespondentsList/int-i:TransactionCandidatesTotalQuantity")),
  At(kResponse, Part(64, "RLS_CAC",  "int-i:RespondentsList/int-i:TransactionCategoryCode")),
  At(kResponse, Part(64, "RLS_SRC",  "int-i:RespondentsList/int-i:TransactionSearchResultsCode")),
  At(kResponse, Part(74, "ERM_ECO",  "int-i:ErrorMessage/int-i:ErrorCode")),
  At(kResponse, Part(74, "ERM_EFM",  "int-i:ErrorMessage/int-i:ErrorFieldMnemonicCode")),
  At(kResponse, Part(74, "ERM_EMT",  "int-i:ErrorMessage/int-i:ErrorMessageText")),
  At(kSubject, Text(0,  "FFN_NM1", "int-i:PersonFather/nc:PersonNamePrefixText")),
  At(kSubject, Text(0,  "FFN_NM2", "int-i:PersonFather/nc:PersonGivenName")),
  At(kSubject, Text(0,  "FFN_NM3", "int-i:PersonFather/nc:PersonMiddleName")),
  At(kSubject, Text(0,  "FFN_NM4", "int-i:PersonFather/nc:PersonSurName")),
  At(kSubject, Text(0,  "FFN_NM5", "int-i:PersonFather/nc:PersonNameSuffixText")),
  At(kSubject, Text(0,  "FFN_NM6", "int-i:PersonFather/nc:PersonMaidenName")),
  At(kSubject, Text(0,  "FFN_NM7", "int-i:PersonFather/int-i:PersonExtendedName")),
  Join(75, "FFN", "FFN_NM1 FFN_NM2 FFN_NM3 FFN_NM4 FFN_NM5 FFN_NM6 FFN_NM7"),
  At(kSubject, Text(0,  "MMN_NM1", "int-i:PersonMother/nc:PersonNamePrefixText")),
  At(kSubject, Text(0,  "MMN_NM2", "int-i:PersonMother/nc:PersonGivenName")),
  At(kSubject, Text(0,  "MMN_NM3", "int-i:PersonMother/nc:PersonMiddleName")),
  At(kSubject, Text(0,  "MMN_NM4", "int-i:PersonMother/nc:PersonSurName")),
  At(kSubject, Text(0,  "MMN_NM5", "int-i:PersonMother/nc:PersonNameSuffixText")),
  At(kSubject, Text(0,  "MMN_NM6", "int-i:PersonMother/nc:PersonMaidenName")),
  At(kSubject, Text(0,  "MMN_NM7", "int-i:PersonMother/int-i:PersonExtendedName")),
  Join(76, "MMN", "MMN_NM1 MMN_NM2 MMN_NM3 MMN_NM4 MMN_NM5 MMN_NM6 MMN_NM7"),
  At(kResponse, Part(77, "LMP_LMS",  "int-i:LatentMatchingPosition/int-i:LatentMatchingPositionSearch")),
  At(kResponse, Part(77, "LMP_LMC",  "int-i:LatentMatchingPosition/int-i:LatentMatchingPositionCandidate")),
  At(kMiscellaneousIds, Part(90, "IRN",      "int-i:InterpolReferenceNumber")),
  At(kMiscellaneousIds, Text(0,  "NPI_CC",   "int-i:NationalPersonInquiryIdentifier/int-i:LocationCountryISO3166Alpha3Code")),
  At(kMiscellaneousIds, Text(0,  "NPI_ID",   "int-i:NationalPersonInquiryIdentifier/nc:IdentificationID")),
  Join(91, "NPI", "NPI_CC NPI_ID"),
  Custom(ReadWholeTexts),
  At(kRecordMetadata, Part(92, "EXP",      "nc:ExpirationDate/nc:Date")),
  At(kRecordMetadata, Part(93, "LID", "int-i:MiscellaneousIdentification/int-i:LatentUniqueIdentifier|int-i:LatentUniqueIdentifier")),
  At(kDescriptiveDetail, Part(94, "RDM",      "int-i:TransactionMetadata/int-i:ResultDeterminationMode")),
  At(kDescriptiveDetail, Part(95, "CRF",      "int-i:RecordCivil/int-i:CivilDescriptionCode")),
  At(kDescriptiveDetail, Part(96, "COT",      "int-i:RecordCivil/int-i:CivilDescriptionText")),
};

// Each alias is a name of its own, as the traditional encoding holds one
// subfield per alias.
constexpr XmlRepeatedItem kType2RepeatedItems[] = {
  {34, "int-i:PersonName"},
};
// clang-format on

// A new record keeps the names of the profile the template holds at its read.
const FieldCatalogue* Type2Template() { return &CurrentType2Catalogue(); }

}  // namespace

// Built by the lambda on the first call and shared by all later ones; C++ guarantees that a local
// static is initialised once even with concurrent callers. The reference stays valid until program
// exit. The fields are set one by one here, while the other record types in this group go through
// MakeTaggedXmlSpec.
const XmlRecordSpec& Type2XmlSpec() {
  static const XmlRecordSpec spec = [] {
    XmlRecordSpec s;
    // Must stay the same type number as in the SubfieldSlotCount check on kType2Texts.
    s.record_type = 2;
    s.row_count = kType2RowCount;
    // The function is stored, not its result. The spec is built once, but the catalogue can change
    // between reads, so a pointer fetched here would pin the first one.
    s.catalogue = Type2Template;
    s.captions = kType2Captions;
    s.steps = kType2Steps;
    // Binds the text codes in the steps to slots of kType2Texts. Steps and names have to come from
    // the same record type, since a slot number means nothing outside its own table.
    s.resolve = &SlotInNames<kType2Texts>;
    // Every Type-2 place starts from the record element, and no step uses an image container.
    s.bitmap = false;
    // Two int-i:PersonName elements below the aliases thus count as two items of row 34.
    s.repeated_items = kType2RepeatedItems;
    return s;
  }();
  return spec;
}

// Selects the field names, refreshes the shared template and then reads the record, in that order.
// The element is passed on without a test, unlike in the Type-19, 20 and 21 readers, so the names
// and the template are set whatever the element holds.
void ParseXmlType2Record(pugi::xml_node record_element) {
  // The XML encoding carries Type-2 in the INT-I form.
  TransactionStore& s = Store();
  // Written to the shared store and not restored afterwards, so the choice outlasts this record.
  // The number must match the one passed to FillType2FieldTemplate below.
  s.type2_field_names = 1;
  // Has to come before the read: the spec asks for the current Type-2 catalogue through
  // Type2Template while the record is read, and filling the template later would leave the new
  // record with the names of the previous profile.
  FillType2FieldTemplate(1);
  ReadXmlRecord(Type2XmlSpec(), record_element);
}

}  // namespace nist
