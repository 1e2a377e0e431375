// Type-1 of the XML encoding: the store's Type-1 table and texts, the
// content summary and the CNT row.
#include <algorithm>
#include <string>

#include "record_layer/store.h"
#include "record_layer/catalogues/type1_catalogue.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

// clang-format off
// The Type-1 texts in store order (index 0 the record category).
constexpr std::string_view kType1Texts[] = {
  "RCC", "VER_MAJ", "VER_MIN", "FRC",
  "TOT", "DAT", "PRY", "DAI", "ORI", "TCN", "TCR", "NSR", "NTR",
  "DOM_DNM", "DOM_DVN", "GMT", "DCS_CSI", "DCS_CSN", "DCS_CSV",
  "APS_APO", "APS_APN", "APS_APV", "ANM_DAN", "ANM_OAN", "GNS",
};

// Rows 1, 3 and 15 differ from the traditional catalogue; the other named
// rows read as it has them.
constexpr XmlRowCaption kType1OwnCaptions[] = {
  {1,  "RCC", "Record header"},
  {3,  "CNT", "Transaction content"},
  {15, "DCS", "Character encoding"},
};
// clang-format on

// Most Type-1 elements lie below biom:Transaction.
constexpr XmlPlace kTransaction{XmlBase::kRecord, "biom:Transaction"};
// Spells out biom:Transaction because it is passed straight to dom::FindPath and so does not get
// the prefix that At(kTransaction, ...) gives the steps.
constexpr std::string_view kContentSummary = "biom:Transaction/biom:TransactionContentSummary";

// The declared count and the summary entries; highest_idc from their IDCs.
void ReadContentSummary(XmlReadContext& context) {
  pugi::xml_node summary = dom::FindPath(context.record_element, kContentSummary);
  if (!summary) return;
  TransactionStore& s = Store();
  std::string value;
  // The declared count is stored as it stands in the file. It is compared with the number of
  // entries really found only after the loop.
  if (context.Lookup(summary, "biom:ContentRecordQuantity", value)) s.xml_content_count = XmlInteger(value);
  // Clearing both arrays first makes an entry without a category or IDC read as 0, and keeps
  // values of an earlier transaction out of row 3.
  s.xml_content_rcc.fill(0);
  s.xml_content_idc.fill(0);
  // Starts below 0 so that an IDC of 0 counts as a real value: the IDCs 0, 2, 1 take it from -1 to
  // 0, then 2, where it stays. If no IDC is read it remains -1.
  s.highest_idc = -1;
  int found = 0;
  for (pugi::xml_node node = dom::FirstChild(summary, "biom:ContentRecordSummary"); node; node = node.next_sibling()) {
    // The loop moves through siblings of every name, so elements other than summaries are passed
    // over without being counted.
    if (!dom::HasName(node, "biom:ContentRecordSummary")) continue;
    // Entries beyond the table are counted for the check but not kept.
    if (found < kXmlContentEntries) {
      // Category and IDC of an entry share one index, which keeps the pairs of row 3 together even
      // when one of the two is missing.
      if (context.Lookup(node, "biom:RecordCategoryCode", value)) s.xml_content_rcc[found] = XmlInteger(value);
      if (context.Lookup(node, "biom:ImageReferenceIdentification/nc:IdentificationID", value)) {
        const int idc = XmlInteger(value);
        s.xml_content_idc[found] = idc;
        s.highest_idc = std::max(s.highest_idc, idc);
      }
    }
    // Also counts entries that were not stored, so it can exceed kXmlContentEntries and must not
    // be used as an array bound.
    ++found;
  }
  // A mismatch is reported but does not stop the reading. With 3 declared and 2 found, the message
  // ends in "3 vs. 2", and row 3 still shows three pairs, the last one 0, 0.
  if (s.xml_content_count != found)
    ReportError(std::string(kContentCountMismatch) + std::to_string(s.xml_content_count) + " vs. " +
                std::to_string(found));
}

// Row 3: first category, count, then one category/IDC pair per declared
// entry (0, 0 for entries the summary lacks), never past the table.
void WriteContentRow(XmlReadContext& context) {
  // Relies on earlier steps: FRC must have been read and ReadContentSummary must have filled the
  // store before this one runs.
  TransactionStore& s = Store();
  // A copy, so that appending the pairs does not change the FRC text itself.
  std::string cnt = context.TextOf("FRC");
  cnt += context.separator;
  cnt += std::to_string(s.xml_content_count);
  // Limits only the number of pairs, not the count written above. A negative count gives no pairs,
  // and one larger than the table gives kXmlContentEntries pairs, so the loop stays inside the
  // arrays.
  const int shown = std::clamp(s.xml_content_count, 0, kXmlContentEntries);
  // With FRC 1, a count of 2 and the entries (2, 0) and (14, 1), the row becomes 1, 2, 2, 0, 14,
  // 1.
  for (int i = 0; i < shown; ++i) {
    cnt += context.separator;
    cnt += std::to_string(s.xml_content_rcc[i]);
    cnt += context.separator;
    cnt += std::to_string(s.xml_content_idc[i]);
  }
  context.table.SetValue(3, std::move(cnt));
}

// Fills the code and description columns in two passes. The catalogue has to come first, because
// the second pass replaces its captions for the rows that differ in XML.
void WriteType1Captions(XmlReadContext& context) {
  const FieldCatalogue& catalogue = Type1Catalogue();
  // Rows are counted from 1 and the last named row is included; row 0 is not touched.
  for (int row = 1; row <= kType1NamedRows; ++row) {
    context.table.SetCell(kCodeColumn, row, std::string(catalogue.Code(row)));
    context.table.SetCell(kDescriptionColumn, row, std::string(catalogue.Description(row)));
  }
  // Each entry names its own row, so the order of kType1OwnCaptions does not matter, but a row
  // listed twice would keep the later caption.
  for (const XmlRowCaption& caption : kType1OwnCaptions) {
    context.table.SetCell(kCodeColumn, caption.row, std::string(caption.code));
    context.table.SetCell(kDescriptionColumn, caption.row, std::string(caption.description));
  }
}

// clang-format off
constexpr XmlStep kType1Steps[] = {
  Custom(WriteType1Captions),
  Text(0, "RCC",     "biom:RecordCategoryCode"),
  At(kTransaction, Text(0, "VER_MAJ", "biom:TransactionMajorVersionValue")),
  At(kTransaction, Text(0, "VER_MIN", "biom:TransactionMinorVersionValue")),
  At(kTransaction, Text(0, "FRC",     "biom:TransactionContentSummary/biom:ContentFirstRecordCategoryCode")),
  Custom(ReadContentSummary),
  // INT-I puts its own code list in place of the 2011 element (both stand in
  // for the abstract biom:TransactionCategory).
  At(kTransaction, Text(0, "TOT",     "biom:TransactionCategoryCode|int-i:TransactionCategoryCode")),
  At(kTransaction, Text(0, "DAT",     "biom:TransactionDate/nc:Date")),
  At(kTransaction, Text(0, "PRY",     "biom:TransactionPriorityValue")),
  At(kTransaction, Text(0, "DAI",     "biom:TransactionDestinationOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  At(kTransaction, Text(0, "ORI",     "biom:TransactionOriginatingOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  At(kTransaction, Text(0, "TCN",     "biom:TransactionControlIdentification/nc:IdentificationID")),
  At(kTransaction, Text(0, "TCR",     "biom:TransactionControlReferenceIdentification/nc:IdentificationID")),
  At(kTransaction, Text(0, "NSR",     "biom:TransactionImageResolutionDetails/biom:NativeScanningResolutionValue")),
  At(kTransaction, Text(0, "NTR",     "biom:TransactionImageResolutionDetails/biom:NominalTransmittingResolutionValue")),
  At(kTransaction, Text(0, "DOM_DNM", "biom:TransactionDomain/biom:TransactionDomainName")),
  At(kTransaction, Text(0, "DOM_DVN", "biom:TransactionDomain/biom:DomainVersionNumberIdentification/nc:IdentificationID")),
  At(kTransaction, Text(0, "GMT",     "biom:TransactionUTCDate/nc:DateTime")),
  At(kTransaction, Text(0, "DCS_CSI", "biom:TransactionCharacterSetDirectory/biom:CharacterSetIndexCode")),
  At(kTransaction, Text(0, "DCS_CSN", "biom:TransactionCharacterSetDirectory/biom:CharacterSetCommonNameCode")),
  At(kTransaction, Text(0, "DCS_CSV", "biom:TransactionCharacterSetDirectory/biom:CharacterSetVersionIdentification/nc:IdentificationID")),
  At(kTransaction, Text(0, "APS_APO", "biom:TransactionApplicationProfile/biom:ApplicationProfileOrganizationName")),
  At(kTransaction, Text(0, "APS_APN", "biom:TransactionApplicationProfile/biom:ApplicationProfileName")),
  At(kTransaction, Text(0, "APS_APV", "biom:TransactionApplicationProfile/biom:ApplicationProfileVersionIdentification/nc:IdentificationID")),
  At(kTransaction, Text(0, "ANM_DAN", "biom:TransactionDestinationOrganization/nc:OrganizationName")),
  At(kTransaction, Text(0, "ANM_OAN", "biom:TransactionOriginatingOrganization/nc:OrganizationName")),
  At(kTransaction, Text(0, "GNS",     "biom:TransactionGeographicNameSetCode")),
  Copy(1,  "RCC"),
  Join(2,  "", "VER_MAJ VER_MIN"),
  Custom(WriteContentRow),
  Copy(4,  "TOT"),
  Copy(5,  "DAT"),
  Copy(6,  "PRY"),
  Copy(7,  "DAI"),
  Copy(8,  "ORI"),
  Copy(9,  "TCN"),
  Copy(10, "TCR"),
  Copy(11, "NSR"),
  Copy(12, "NTR"),
  Join(13, "", "DOM_DNM DOM_DVN"),
  Copy(14, "GMT"),
  Join(15, "", "DCS_CSI DCS_CSN DCS_CSV"),
  Join(16, "", "APS_APO APS_APN APS_APV"),
  Join(17, "", "ANM_DAN ANM_OAN"),
  Copy(18, "GNS"),
};
// clang-format on

}  // namespace

// Filled field by field instead of through MakeTaggedXmlSpec. The lambda runs once, on the first
// call, and later calls return the same object.
const XmlRecordSpec& Type1XmlSpec() {
  static const XmlRecordSpec spec = [] {
    XmlRecordSpec s;
    s.record_type = 1;
    // One more than 18, the highest row the steps write.
    s.row_count = 19;
    s.steps = kType1Steps;
    // The 0 makes the slots start at 0, so RCC is slot 0 and VER_MAJ slot 1. The tagged record
    // types leave this argument out and count from 1, as their fourth name HLL in slot 4 shows.
    s.resolve = &SlotInNames<kType1Texts, 0>;
    return s;
  }();
  return spec;
}

// Runs the steps directly on the Type-1 table and texts of the store. ReadContentSummary and
// WriteContentRow also reach the store through Store(), so running these steps on another table
// would still change the shared content summary and highest_idc.
void ParseXmlType1Record(pugi::xml_node record_element) {
  TransactionStore& s = Store();
  RunXmlSteps(Type1XmlSpec(), record_element, s.type1_grid, s.type1_subfield_values);
}

}  // namespace nist
