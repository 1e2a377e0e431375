// Type-2 of the XML encoding: the INTERPOL INT-I fields under the record's
// domain-defined descriptive detail, one text per element, rows as fixed joins.
#include "record_layer/store.h"
#include "record_layer/catalogues/type1_catalogue.h"
#include "record_layer/xml_paths.h"
#include "record_layer/xml_reader.h"
#include "record_layer/xml_reader_specs.h"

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
};

// Only the header row is captioned here; for the field names the spec also carries a catalogue,
// through Type2Template.
constexpr XmlRowCaption kType2Captions[] = {
  {1, "RCC", "Record header"},
};

// Paths are relative to the Type-2 record element. RCC and IDC sit directly under it and go
// without this prefix. The prefixes are macros because adjacent string literals can be joined at
// compile time, which a named constant would not allow.
#define D "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/"
// Built on D, as the prefixes below are, directly or through this one. MD "int-i:LatentIdentifier"
// becomes
// "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/int-i:RecordMetadata/int-i:LatentIdentifier".
#define MD D "int-i:RecordMetadata/"
// Expands through MD and D at the place of use, so all three must stay defined until the step
// table ends. Serves rows 7, 10, 11, 90 and 91 and, through MISC_ID, rows 12 to 16.
#define MISC MD "int-i:MiscellaneousIdentification/"
// Serves rows 30 to 39 and, for the parents' names, rows 75 and 76.
#define SUBJ D "int-i:RecordSubject/"
// Serves rows 21 and 22 and rows 54 to 56; the arrest location of row 22 is found here too, not
// under the record activity.
#define OFF D "int-i:RecordOffence/"
// Goes one level below int-i:RecordActivity and serves row 23 alone. The DPR date of row 19 is a
// sibling of the capture organization, so its path starts from D.
#define ORG D "int-i:RecordActivity/int-i:CaptureOrganization/"
// Serves rows 64, 74 and 77. Row 94 looks related but lies under int-i:TransactionMetadata, so it
// starts from D as well.
#define RESP D "int-i:TransactionResponseData/"
// An element holding nc:DateTime or, failing that, nc:Date.
#define DATE_OR_TIME(p) p "/nc:DateTime|" p "/nc:Date"
// The seven parts of a structured address, below nc:StructuredAddress.
#define ADDRESS(row, n1, n2, n3, n4, n5, n6, n7, a)                     \
  Part(row, n1, a "nc:LocationStreet/nc:StreetNumberText"),             \
  Part(row, n2, a "nc:LocationStreet/nc:StreetName"),                   \
  Part(row, n3, a "nc:LocationCityName"),                               \
  Part(row, n4, a "nc:LocationCountyName"),                             \
  Part(row, n5, a "nc:LocationStateName"),                              \
  Part(row, n6, a "nc:LocationCountryISO3166Alpha3Code"),               \
  Part(row, n7, a "nc:LocationPostalCode")
// Yields the two steps of one numbered identifier, type before value, in the same row. The number
// n is pasted into the element name and must therefore be a quoted literal: "2" with row 13 reads
// int-i:MiscellaneousIdentificationID2. Numbers 1 to 5 belong to rows 12 to 16.
#define MISC_ID(row, type_text, value_text, n)                          \
  Part(row, type_text,  MISC "int-i:MiscellaneousIdentificationID" n "/int-i:MiscIDType"), \
  Part(row, value_text, MISC "int-i:MiscellaneousIdentificationID" n "/nc:IdentificationID")

// Each Part gives a row, a text name and a path. Steps with the same row number supply the parts
// of one row in the order listed: row 7 takes the country from CNO_CN1 and then the identifier
// from CNO_CN2, so reordering them would swap the parts. Row numbers are written out and have
// gaps, such as 5 to 7 and 39 to 54, so a new step needs its field's own number, whatever its
// place in the list. Except for RCC and IDC, the names are those of kType2Texts and have to be
// spelled alike in both tables.
constexpr XmlStep kType2Steps[] = {
  Default("", "", 1),
  Part(1,  "RCC",      "biom:RecordCategoryCode"),
  Part(2,  "IDC",      "biom:ImageReferenceIdentification/nc:IdentificationID"),
  Part(4,  "DAR",      DATE_OR_TIME(MD "int-i:RecordCreationDate")),
  Part(5,  "DLU",      DATE_OR_TIME(MD "int-i:RecordLastUpdateDate")),
  Part(7,  "CNO_CN1",  MISC "int-i:NationalCaseIdentifier/int-i:LocationCountryISO3166Alpha3Code"),
  Part(7,  "CNO_CN2",  MISC "int-i:NationalCaseIdentifier/nc:IdentificationID"),
  Part(8,  "SQN",      MD "int-i:LatentCaseEvidenceIdentifier"),
  Part(9,  "MID",      MD "int-i:LatentIdentifier"),
  Part(10, "CRN_CR1",  MISC "int-i:NationalPersonIdentifier/int-i:LocationCountryISO3166Alpha3Code"),
  Part(10, "CRN_CR2",  MISC "int-i:NationalPersonIdentifier/nc:IdentificationID"),
  Part(11, "ORN_OR1",  MISC "int-i:NationalBusinessReference/int-i:LocationCountryISO3166Alpha3Code"),
  Part(11, "ORN_OR2",  MISC "int-i:NationalBusinessReference/nc:IdentificationID"),
  MISC_ID(12, "MN1_MN1T", "MN1_MN1V", "1"),
  MISC_ID(13, "MN2_MN2T", "MN2_MN2V", "2"),
  MISC_ID(14, "MN3_MN3T", "MN3_MN3V", "3"),
  MISC_ID(15, "MN4_MN4T", "MN4_MN4V", "4"),
  MISC_ID(16, "MN5_MN5T", "MN5_MN5V", "5"),
  Part(19, "DPR",      DATE_OR_TIME(D "int-i:RecordActivity/biom:RecordCreationDate")),
  Part(21, "RFP",      OFF "int-i:OffenceDescriptionCode"),
  Part(22, "POA_X1",   OFF "int-i:ArrestLocation/nc:LocationAddress/nc:AddressFullText"),
  ADDRESS(22, "POA_PA1", "POA_PA2", "POA_PA3", "POA_PA4", "POA_PA5", "POA_PA6", "POA_PA7",
          OFF "int-i:ArrestLocation/nc:LocationAddress/nc:StructuredAddress/"),
  Part(23, "OBU_OB1",  ORG "nc:OrganizationIdentification/nc:IdentificationID"),
  Part(23, "OBU_OB2",  ORG "nc:OrganizationName"),
  Part(23, "OBU_OB3",  ORG "nc:LocationAddress/nc:AddressFullText"),
  ADDRESS(23, "OBU_OB5", "OBU_OB6", "OBU_OB7", "OBU_OB8", "OBU_OB9", "OBU_OB10", "OBU_OB11",
          ORG "nc:LocationAddress/nc:StructuredAddress/"),
  Part(30, "NAM_NM1",  SUBJ "int-i:PersonName/nc:PersonNamePrefixText"),
  Part(30, "NAM_NM2",  SUBJ "int-i:PersonName/nc:PersonGivenName"),
  Part(30, "NAM_NM3",  SUBJ "int-i:PersonName/nc:PersonMiddleName"),
  Part(30, "NAM_NM4",  SUBJ "int-i:PersonName/nc:PersonSurName"),
  Part(30, "NAM_NM5",  SUBJ "int-i:PersonName/nc:PersonNameSuffixText"),
  Part(30, "NAM_NM6",  SUBJ "int-i:PersonName/nc:PersonMaidenName"),
  Part(30, "NAM_NM7",  SUBJ "int-i:PersonName/int-i:PersonExtendedName"),
  Part(34, "AKA",      SUBJ "int-i:PersonAliases"),
  Part(35, "DOB",      SUBJ "nc:PersonBirthDate/nc:Date"),
  Part(36, "DBR_SDA",  SUBJ "int-i:PersonBirthDateRange/nc:StartDate"),
  Part(36, "DBR_EDA",  SUBJ "int-i:PersonBirthDateRange/nc:EndDate"),
  Part(37, "POB_X1",   SUBJ "nc:PersonBirthLocation/nc:LocationAddress/nc:AddressFullText"),
  ADDRESS(37, "POB_PB1", "POB_PB2", "POB_PB3", "POB_PB4", "POB_PB5", "POB_PB6", "POB_PB7",
          SUBJ "nc:PersonBirthLocation/nc:LocationAddress/nc:StructuredAddress/"),
  Part(38, "NAT",      SUBJ "nc:PersonCitizenshipISO3166Alpha3Code"),
  Part(39, "SEX",      SUBJ "int-i:PersonSexCode"),
  Part(54, "OTY",      OFF "int-i:OffenceDescriptionText"),
  Part(55, "DOO",      DATE_OR_TIME(OFF "int-i:OffenceDateTime")),
  Part(56, "DOR_SDA",  DATE_OR_TIME(OFF "int-i:OffenceDateTimeRange/nc:StartDate")),
  Part(56, "DOR_EDA",  DATE_OR_TIME(OFF "int-i:OffenceDateTimeRange/nc:EndDate")),
  Part(63, "INF_TEL",  MD "int-i:ContactInformation/nc:ContactTelephoneNumber/nc:FullTelephoneNumber/nc:TelephoneNumberFullID"),
  Part(63, "INF_ONM",  MD "int-i:ContactInformation/nc:OrganizationName"),
  Part(63, "INF_PFN",  MD "int-i:ContactInformation/nc:PersonFullName"),
  Part(63, "INF_ACI",  MD "int-i:ContactInformation/int-i:AdditionalContactInformationText"),
  Part(64, "RLS_CSI",  RESP "int-i:RespondentsList/int-i:TransactionCandidate/int-i:CandidateSequenceID/nc:IdentificationID"),
  Part(64, "RLS_MVI",  RESP "int-i:RespondentsList/int-i:TransactionCandidate/int-i:TransactionCandidateManualVerificationIndicator"),
  Part(64, "RLS_CTQ",  RESP "int-i:RespondentsList/int-i:TransactionCandidatesTotalQuantity"),
  Part(64, "RLS_CAC",  RESP "int-i:RespondentsList/int-i:TransactionCategoryCode"),
  Part(64, "RLS_SRC",  RESP "int-i:RespondentsList/int-i:TransactionSearchResultsCode"),
  Part(74, "ERM_ECO",  RESP "int-i:ErrorMessage/int-i:ErrorCode"),
  Part(74, "ERM_EFM",  RESP "int-i:ErrorMessage/int-i:ErrorFieldMnemonicCode"),
  Part(74, "ERM_EMT",  RESP "int-i:ErrorMessage/int-i:ErrorMessageText"),
  Part(75, "FFN",      SUBJ "int-i:PersonFather"),
  Part(76, "MMN",      SUBJ "int-i:PersonMother"),
  Part(77, "LMP_LMS",  RESP "int-i:LatentMatchingPosition/int-i:LatentMatchingPositionSearch"),
  Part(77, "LMP_LMC",  RESP "int-i:LatentMatchingPosition/int-i:LatentMatchingPositionCandidate"),
  Part(90, "IRN",      MISC "int-i:InterpolReferenceNumber"),
  Part(91, "NPI",      MISC "int-i:NationalPersonInquiryIdentifier"),
  Part(92, "EXP",      MD "nc:ExpirationDate/nc:Date"),
  Part(93, "LID",      MD "int-i:LatentUniqueIdentifier"),
  Part(94, "RDM",      D "int-i:TransactionMetadata/int-i:ResultDeterminationMode"),
  Part(95, "CRF",      D "int-i:RecordCivil/int-i:CivilDescriptionCode"),
  Part(96, "COT",      D "int-i:RecordCivil/int-i:CivilDescriptionText"),
};
// clang-format on
#undef D
#undef MD
#undef MISC
#undef SUBJ
#undef OFF
#undef ORG
#undef RESP
#undef DATE_OR_TIME
#undef ADDRESS
#undef MISC_ID

// A new record keeps the names of the profile the template holds at its read.
const FieldCatalogue* Type2Template() { return &CurrentType2Catalogue(); }

}  // namespace

// Built once and shared between ParseXmlType2Record and XmlTextSlot. Nothing that varies from one
// read to the next may be stored in it by value, since the initializer does not run again.
const XmlRecordSpec& Type2XmlSpec() {
  static const XmlRecordSpec spec = [] {
    XmlRecordSpec s;
    s.record_type = 2;
    // Has to reach at least 96, the highest row that a step writes.
    s.row_count = kType2RowCount;
    // A function and not the catalogue itself: the spec is built only once, while the current
    // catalogue can differ between reads. Calling the function gives the one in force at that
    // moment.
    s.catalogue = Type2Template;
    s.captions = kType2Captions;
    s.steps = kType2Steps;
    // Serves XmlTextSlot for record type 2. Unnamed whole-field slots take up places in
    // kType2Texts as well: DAR is at 0, DLU at 1, the unnamed CNO slot at 2 and CNO_CN1 at 3. A
    // name inserted in the middle moves the ones after it.
    s.resolve = &SlotInNames<kType2Texts>;
    s.bitmap = false;
    return s;
  }();
  return spec;
}

// Reached through kRecordElements, once for each Type-2 element in the document. Unlike the Type-1
// reader it hands the store no table of its own but goes through ReadXmlRecord, and
// ParseXmlTransaction afterwards takes the IDC from the slot's current record object.
void ParseXmlType2Record(pugi::xml_node record_element) {
  // The XML encoding carries Type-2 in the INT-I form.
  TransactionStore& s = Store();
  // Must name the same form as the argument passed to FillType2FieldTemplate below. The setting is
  // not put back after the read, so it stays in the store once a Type-2 element has been read.
  s.type2_field_names = 1;
  // Has to precede ReadXmlRecord, because the spec asks for the current catalogue through
  // Type2Template; filled later, the template would leave this record with the names of whichever
  // form was in force before.
  FillType2FieldTemplate(1);
  ReadXmlRecord(Type2XmlSpec(), record_element);
}

}  // namespace nist
