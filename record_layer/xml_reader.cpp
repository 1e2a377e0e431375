// The walk over the record elements of an XML transaction, the record
// element names, and the Type-1 reader (the store's Type-1 table and texts,
// the content summary and the CNT row).
#include "record_layer/numbers.h"
#include "record_layer/xml_reader.h"
#include "record_layer/xml_reader_types16_99.h"
#include "record_layer/xml_shared_pieces.h"

#include <algorithm>
#include <string>

#include "record_layer/store.h"
#include "record_layer/catalogues/type1_catalogue.h"
#include "record_layer/xml_dom.h"
#include "record_layer/xml_paths.h"
#include "record_layer/xml_reader_specs.h"

namespace nist {

namespace {

using XmlRecordReader = void (*)(pugi::xml_node);

// One row ties an element name to its record type and reader. FindRecordElement,
// XmlRecordElementName and XmlRecordTypeOf all search the same table, so a record type added there
// is known to the walk and to both name lookups at once.
struct RecordElement {
  // Carries the namespace prefix as part of the text; the view points at a string literal, so it
  // can be handed out without copying.
  std::string_view name;
  // Not usable as an index: the table jumps from 22 to 98, so ParseXmlTransaction turns it into a
  // slot with TypeSlot.
  int record_type;
  // Must not be null, since ParseXmlTransaction calls it unchecked.
  XmlRecordReader reader;
};

// clang-format off
// Tested in this order; the first exact match wins.
constexpr RecordElement kRecordElements[] = {
  {"itl:PackageInformationRecord",                 1,  ParseXmlType1Record},
  {"itl:PackageDescriptiveTextRecord",             2,  ParseXmlType2Record},
  {"itl:PackageLowResolutionGrayscaleImageRecord", 3,  ParseXmlType3Record},
  {"itl:PackageHighResolutionGrayscaleImageRecord",4,  ParseXmlType4Record},
  {"itl:PackageLowResolutionBinaryImageRecord",    5,  ParseXmlType5Record},
  {"itl:PackageHighResolutionBinaryImageRecord",   6,  ParseXmlType6Record},
  {"itl:PackageUserDefinedImageRecord",            7,  ParseXmlType7Record},
  {"itl:PackageSignatureImageRecord",              8,  ParseXmlType8Record},
  {"itl:PackageMinutiaeRecord",                    9,  ParseXmlType9Record},
  {"itl:PackageFacialAndSMTImageRecord",           10, ParseXmlType10Record},
  {"itl:PackageVoiceDataRecord",                   11, ParseXmlType11Record},
  {"itl:PackageForensicDentalDataRecord",          12, ParseXmlType12Record},
  {"itl:PackageLatentImageRecord",                 13, ParseXmlType13Record},
  {"itl:PackageFingerprintImageRecord",            14, ParseXmlType14Record},
  {"itl:PackagePalmprintImageRecord",              15, ParseXmlType15Record},
  {"itl:PackageUserDefinedTestingImageRecord",     16, ParseXmlType16Record},
  {"itl:PackageIrisImageRecord",                   17, ParseXmlType17Record},
  {"itl:PackageDNARecord",                         18, ParseXmlType18Record},
  {"itl:PackagePlantarImageRecord",                19, ParseXmlType19Record},
  {"itl:PackageSourceRepresentationRecord",        20, ParseXmlType20Record},
  {"itl:PackageAssociatedContextRecord",           21, ParseXmlType21Record},
  {"itl:PackageNonPhotographicImageryRecord",      22, ParseXmlType22Record},
  {"itl:PackageInformationAssuranceRecord",        98, ParseXmlType98Record},
  {"itl:PackageCBEFFBiometricDataRecord",          99, ParseXmlType99Record},
};
// clang-format on

const RecordElement* FindRecordElement(pugi::xml_node node) {
  if (node.type() != pugi::node_element) return nullptr;  // comments, text, instructions
  for (const RecordElement& element : kRecordElements)
    if (dom::HasName(node, element.name)) return &element;
  // An element under the root that is not in the table gives null too, and the walk passes over it
  // without reporting anything.
  return nullptr;
}

// ---------------------------------------------------------------------------
// Type-1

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

constexpr std::string_view kContentSummary = "biom:Transaction/biom:TransactionContentSummary";

// The declared count and the summary entries; highest_idc from their IDCs.
void ReadContentSummary(XmlReadContext& context) {
  // The path starts at the Type-1 record element. Without a summary the function leaves here,
  // before the arrays or highest_idc are reset and before the count check, so no mismatch is
  // reported.
  pugi::xml_node summary = dom::FindPath(context.record_element, kContentSummary);
  if (!summary) return;
  TransactionStore& s = Store();
  std::string value;
  if (context.Lookup(summary, "biom:ContentRecordQuantity", value)) s.xml_content_count = XmlInteger(value);
  // The loop below writes a cell only when its lookup succeeds. Clearing first makes a missing
  // category or IDC read 0 instead of a value from an earlier read.
  s.xml_content_rcc.fill(0);
  s.xml_content_idc.fill(0);
  // Starting value for the maximum: entries with IDCs 0, 2 and 1 leave 2, and a summary whose
  // entries name no IDC leaves -1.
  s.highest_idc = -1;
  int found = 0;
  for (pugi::xml_node node = dom::FirstChild(summary, "biom:ContentRecordSummary"); node; node = node.next_sibling()) {
    // next_sibling() returns whatever node follows, the quantity element or a comment included, so
    // the name is tested again for each node.
    if (!dom::HasName(node, "biom:ContentRecordSummary")) continue;
    // Entries beyond the table are counted for the check but not kept.
    if (found < kXmlContentEntries) {
      if (context.Lookup(node, "biom:RecordCategoryCode", value)) s.xml_content_rcc[found] = XmlInteger(value);
      if (context.Lookup(node, "biom:ImageReferenceIdentification/nc:IdentificationID", value)) {
        const int idc = XmlInteger(value);
        // Category and IDC of one entry share the index, which is how WriteContentRow pairs them
        // again.
        s.xml_content_idc[found] = idc;
        s.highest_idc = std::max(s.highest_idc, idc);
      }
    }
    // Stands outside the table check so that entries that were not stored still count towards the
    // comparison with the declared quantity.
    ++found;
  }
  // A mismatch is reported but changes nothing: the declared count stays in the store and is what
  // the CNT row shows. With 3 declared and 2 entries present the message ends in "3 vs. 2", and
  // the row gets a third pair of 0 and 0.
  if (s.xml_content_count != found)
    ReportError(std::string(kContentCountMismatch) + std::to_string(s.xml_content_count) + " vs. " +
                std::to_string(found));
}

// Row 3: first category, count, then one category/IDC pair per declared
// entry (0, 0 for entries the summary lacks), never past the table.
void WriteContentRow(XmlReadContext& context) {
  TransactionStore& s = Store();
  // Needs the FRC text and the summary values already in place, so in kType1Steps this step stands
  // after both the FRC text and ReadContentSummary.
  std::string cnt = context.TextOf("FRC");
  cnt += context.separator;
  cnt += std::to_string(s.xml_content_count);
  // Limits only the pairs; the count written above stays as declared. A negative count gives no
  // pairs, and one larger than the table stops at kXmlContentEntries, which keeps the indexing
  // below in bounds.
  const int shown = std::clamp(s.xml_content_count, 0, kXmlContentEntries);
  // With FRC 1, a count of 2 and the entries 2/0 and 14/1, the row holds 1, 2, 2, 0, 14, 1, with
  // the separator between the values.
  for (int i = 0; i < shown; ++i) {
    cnt += context.separator;
    cnt += std::to_string(s.xml_content_rcc[i]);
    cnt += context.separator;
    cnt += std::to_string(s.xml_content_idc[i]);
  }
  context.table.SetValue(3, std::move(cnt));
}

// Writes the catalogue's code and description for each named row first, then overwrites the rows
// in kType1OwnCaptions. Swapping the two loops would bring the catalogue's captions back in rows
// 1, 3 and 15.
void WriteType1Captions(XmlReadContext& context) {
  const FieldCatalogue& catalogue = Type1Catalogue();
  for (int row = 1; row <= kType1NamedRows; ++row) {
    context.table.SetCell(kCodeColumn, row, std::string(catalogue.Code(row)));
    context.table.SetCell(kDescriptionColumn, row, std::string(catalogue.Description(row)));
  }
  for (const XmlRowCaption& caption : kType1OwnCaptions) {
    context.table.SetCell(kCodeColumn, caption.row, std::string(caption.code));
    context.table.SetCell(kDescriptionColumn, caption.row, std::string(caption.description));
  }
}

// Joined to the path literals by the compiler, so the slash belongs to the prefix. The table lists
// the texts first and the rows afterwards, because Copy and Join name texts that the earlier steps
// look up; a new row belongs after its texts.
#define T "biom:Transaction/"
// clang-format off
constexpr XmlStep kType1Steps[] = {
  Custom(WriteType1Captions),
  Text(0, "RCC",     "biom:RecordCategoryCode"),
  Text(0, "VER_MAJ", T "biom:TransactionMajorVersionValue"),
  Text(0, "VER_MIN", T "biom:TransactionMinorVersionValue"),
  Text(0, "FRC",     T "biom:TransactionContentSummary/biom:ContentFirstRecordCategoryCode"),
  Custom(ReadContentSummary),
  Text(0, "TOT",     T "biom:TransactionCategoryCode"),
  Text(0, "DAT",     T "biom:TransactionDate/nc:Date"),
  Text(0, "PRY",     T "biom:TransactionPriorityValue"),
  Text(0, "DAI",     T "biom:TransactionDestinationOrganization/nc:OrganizationIdentification/nc:IdentificationID"),
  Text(0, "ORI",     T "biom:TransactionOriginatingOrganization/nc:OrganizationIdentification/nc:IdentificationID"),
  Text(0, "TCN",     T "biom:TransactionControlIdentification/nc:IdentificationID"),
  Text(0, "TCR",     T "biom:TransactionControlReferenceIdentification/nc:IdentificationID"),
  Text(0, "NSR",     T "biom:TransactionImageResolutionDetails/biom:NativeScanningResolutionValue"),
  Text(0, "NTR",     T "biom:TransactionImageResolutionDetails/biom:NominalTransmittingResolutionValue"),
  Text(0, "DOM_DNM", T "biom:TransactionDomain/biom:TransactionDomainName"),
  Text(0, "DOM_DVN", T "biom:TransactionDomain/biom:DomainVersionNumberIdentification/nc:IdentificationID"),
  Text(0, "GMT",     T "biom:TransactionUTCDate/nc:DateTime"),
  Text(0, "DCS_CSI", T "biom:TransactionCharacterSetDirectory/biom:CharacterSetIndexCode"),
  Text(0, "DCS_CSN", T "biom:TransactionCharacterSetDirectory/biom:CharacterSetCommonNameCode"),
  Text(0, "DCS_CSV", T "biom:TransactionCharacterSetDirectory/biom:CharacterSetVersionIdentification/nc:IdentificationID"),
  Text(0, "APS_APO", T "biom:TransactionApplicationProfile/biom:ApplicationProfileOrganizationName"),
  Text(0, "APS_APN", T "biom:TransactionApplicationProfile/biom:ApplicationProfileName"),
  Text(0, "APS_APV", T "biom:TransactionApplicationProfile/biom:ApplicationProfileVersionIdentification/nc:IdentificationID"),
  Text(0, "ANM_DAN", T "biom:TransactionDestinationOrganization/nc:OrganizationName"),
  Text(0, "ANM_OAN", T "biom:TransactionOriginatingOrganization/nc:OrganizationName"),
  Text(0, "GNS",     T "biom:TransactionGeographicNameSetCode"),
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
#undef T

}  // namespace

// The spec is built on the first call and then shared, so the reference stays valid for the rest
// of the program. Reading and XmlTextSlot both use it, which keeps their text names in agreement.
const XmlRecordSpec& Type1XmlSpec() {
  static const XmlRecordSpec spec = [] {
    XmlRecordSpec s;
    s.record_type = 1;
    s.row_count = 19;
    s.steps = kType1Steps;
    s.resolve = &SlotInNames<kType1Texts, 0>;
    return s;
  }();
  return spec;
}

// Type-1 fills the store's own grid and texts instead of a record object, which is why
// ParseXmlTransaction looks for no object after it.
void ParseXmlType1Record(pugi::xml_node record_element) {
  TransactionStore& s = Store();
  RunXmlSteps(Type1XmlSpec(), record_element, s.type1_grid, s.type1_subfield_values);
}

// Picks the spec of the record type and lets its resolver find the name. Numbers outside the
// tested ranges, 0 for instance, go to TaggedXmlSpec16To99; a null spec, a spec without a resolver
// and a negative slot all come back as -1.
int XmlTextSlot(int record_type, std::string_view name) {
  const XmlRecordSpec* spec = nullptr;
  if (record_type == 1) spec = &Type1XmlSpec();
  else if (record_type == 2) spec = &Type2XmlSpec();
  else if (record_type == 9) spec = &Type9XmlSpec();
  else if (record_type >= 3 && record_type <= 8) spec = FixedLayoutXmlSpec(record_type);
  else if (record_type >= 10 && record_type <= 15) spec = TaggedXmlSpec10To15(record_type);
  else spec = TaggedXmlSpec16To99(record_type);
  if (!spec || !spec->resolve) return -1;
  const int slot = spec->resolve(name);
  return slot >= 0 ? slot : -1;
}

// ---------------------------------------------------------------------------

std::unique_ptr<pugi::xml_document> LoadXmlDocument(std::span<const uint8_t> bytes) {
  // The caller owns the result. ParseXmlTransaction reads the document held in the store, so a
  // loaded one has to be placed there first.
  return dom::LoadDocument(bytes);
}

std::string_view XmlRecordElementName(int record_type) {
  for (const RecordElement& element : kRecordElements)
    if (element.record_type == record_type) return element.name;
  // An empty view tells the caller that the number has no element.
  return {};
}

// Compares the whole text, prefix included: "itl:PackageIrisImageRecord" gives 17, the same name
// without "itl:" gives 0. No record type is 0, so OtherRecordBeside can drop unknown elements and
// Type-1 with one test for greater than 1.
int XmlRecordTypeOf(std::string_view element_name) {
  for (const RecordElement& element : kRecordElements)
    if (element.name == element_name) return element.record_type;
  return 0;
}

void ParseXmlTransaction() {
  TransactionStore& s = Store();
  // XmlDeleteRecord changes the document and then calls this function, so a text kept from before
  // would no longer match it.
  s.xml_text.clear();
  s.xml_text_valid = false;
  // A fresh read (open, new) makes every object anew; its IDC counter
  // starts over instead of keeping the previous transaction's.
  const bool fresh = std::all_of(s.create_record_objects.begin(), s.create_record_objects.end(),
                                 [](int flag) { return flag == 1; });
  ClearTransactionState();
  s.type1_subfield_values[type1_text::kRecordCategory].clear();
  InitLibraryOnceIfNeeded();
  if (fresh) s.highest_idc = -1;

  // Kept apart from the store's value during the walk, because ReadContentSummary restarts that
  // one at -1 and would lose the IDC of a record element standing before Type-1.
  int highest_record_idc = -1;
  // Without a document the root is a null node; pugixml gives a null first child for it, so the
  // loop does not run and the closing steps still do.
  pugi::xml_node root = s.xml_document ? s.xml_document->document_element() : pugi::xml_node();
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    const RecordElement* element = FindRecordElement(node);
    if (!element) continue;
    const int slot = TypeSlot(element->record_type);
    // Cleared before the reader runs, so that the check below cannot take the IDC of an earlier
    // record of the same type for this one's.
    s.current_record_object[slot] = nullptr;
    element->reader(node);
    s.record_present[slot] = 1;
    // Type-1 has no IDC of its own; those listed in its summary were already taken by its reader.
    if (element->record_type == 1) continue;
    // An empty IDC, or one that is not a number, is left out of the maximum.
    if (const NistRecord* record = s.current_record_object[slot]; record && !record->IDC.empty())
      if (auto idc = ParseInteger(record->IDC)) highest_record_idc = std::max(highest_record_idc, static_cast<int>(*idc));
  }
  DropObjectsBeyondRecordIndex();
  // Covers both the IDCs the summary lists and those the records carry: 2 from the summary and 4
  // from a record give 4.
  s.highest_idc = std::max(s.highest_idc, highest_record_idc);
  // Has to come last. A later call counts as fresh only if each flag was set to 1 again in
  // between, so the single flag set by XmlDeleteRecord does not restart the counter.
  SetAllRecordTypeFlags(0);
}

}  // namespace nist
