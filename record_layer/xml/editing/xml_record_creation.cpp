/*
 * Adds record elements to the XML document and finds them by type and IDC. Creation picks an IDC
 * above those in use, appends the record with its category and identity, lists it in the content
 * summary when the package record has a transaction, then raises the store's counter. CreateRecord
 * throws on refusal and leaves the undoing to the owner of the journal; XmlCreateRecordElement is
 * such an owner and turns a throw into a rollback, a report and an empty node. Lookups compare
 * IDCs as numbers through LookupIdc, for document elements and store records alike.
 */
#include "record_layer/xml/editing/xml_record_creation.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <span>
#include <tuple>
#include <vector>

#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/numbers.h"
#include "record_layer/query_messages.h"
#include "record_layer/record.h"
#include "record_layer/record_types.h"
#include "record_layer/store.h"
#include "record_layer/xml/schema/child_order.h"
#include "record_layer/xml/editing/edit_journal.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/schema/required_children.h"
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/usual_prefixes.h"
#include "record_layer/xml/schema/value_forms.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/editing/xml_row_writes.h"

namespace nist::xml_edit {

// An IDC as the lookup reads it: blanks skipped, an optional sign, digits to
// the end; anything else is -1.
int64_t LookupIdc(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // "+07" gives 7 and "-2" gives -2, while "7 " gives -1, since blanks are skipped only in front.
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return -1;
  int64_t number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    number = number * 10 + (text[i] - '0');
    // Tested after each digit, so the 64-bit number cannot overflow however long the text is.
    if (number > INT_MAX) return -1;
  }
  return negative ? -number : number;
}

// Serves record elements and content-summary entries alike, since both keep their IDC under the
// same identity child.
std::string IdcTextOf(pugi::xml_node record) {
  return dom::TextContent(dom::FirstChild(dom::FirstChild(record, kIdentity), kIdentification));
}

void ReportNotFound(int record_type, int idc) { ReportError(IdcMissingMessage(record_type, idc)); }

// One above highest_idc and every IDC the document holds.
int NextIdc() {
  TransactionStore& s = Store();
  int64_t highest = s.highest_idc;
  pugi::xml_node root = Root();
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    const int type = node.type() == pugi::node_element ? XmlRecordTypeOf(node.name()) : 0;
    // Other nodes get type 0 and fall out here together with the Type-1 record.
    if (type > 1) highest = std::max<int64_t>(highest, XmlInteger(IdcTextOf(node)));
  }
  // Summary entries count too, so an IDC that is listed but has no record element is not handed
  // out again.
  pugi::xml_node summary =
      dom::FindPath(root, "itl:PackageInformationRecord/biom:Transaction/biom:TransactionContentSummary");
  for (pugi::xml_node entry = dom::FirstChild(summary, kRecordSummary); entry; entry = entry.next_sibling())
    if (dom::HasName(entry, kRecordSummary)) highest = std::max<int64_t>(highest, XmlInteger(IdcTextOf(entry)));
  if (highest >= INT_MAX) throw EditFailed("no IDC is left for a new record");
  // The floor of -1 makes the first IDC 0 when nothing higher is held; a highest of 7 gives 8.
  return static_cast<int>(std::max<int64_t>(highest, -1) + 1);
}

// The low-resolution and binary fingerprint records have no element in the
// XML schemas: documents that hold them are read and edited, never given one.
bool CreatableInXml(int record_type) { return record_type != 3 && record_type != 5 && record_type != 6; }

pugi::xml_node CreateRecord(int record_type, int& new_idc, EditJournal& journal, int linked_idc) {
  TransactionStore& s = Store();
  pugi::xml_node root = Root();
  if (!root) throw EditFailed("there is no XML document");
  if (!CreatableInXml(record_type))
    throw EditFailed("a Type-" + std::to_string(record_type) + " record does not exist in the XML encoding");
  // Worked out even for a linked record, because the counter takes it below. It can throw, and
  // here nothing has been changed yet.
  const int next = NextIdc();
  const int idc = linked_idc >= 0 ? linked_idc : next;
  const std::string idc_text = std::to_string(idc);
  const std::string type_text = std::to_string(record_type);

  pugi::xml_node record = AppendNamed(root, XmlRecordElementName(record_type), journal);
  AppendWithText(record, kRecordCategory, type_text, journal);
  AppendWithText(AppendNamed(record, kIdentity, journal), kIdentification, idc_text, journal);
  AppendContentFreeChildren(record, journal);

  pugi::xml_node transaction = dom::FirstChild(dom::FirstChild(root, kPackageInformation), kTransaction);
  if (transaction) {
    pugi::xml_node summary = dom::FirstChild(transaction, kContentSummary);
    const bool new_summary = !summary;
    if (new_summary) summary = AppendNamed(transaction, kContentSummary, journal);
    // A stated quantity of 4 becomes 5. A summary that already existed without a quantity is left
    // without one.
    if (pugi::xml_node quantity = dom::FirstChild(summary, kRecordQuantity)) {
      ReplaceText(quantity, std::to_string(XmlInteger(dom::TextContent(quantity)) + 1), journal);
    } else if (new_summary) {
      // The reader checks the count against the entries; a summary made here
      // says how many it lists.
      AppendWithText(summary, kRecordQuantity, "1", journal);
    }
    pugi::xml_node entry = AppendNamed(summary, kRecordSummary, journal);
    AppendWithText(AppendNamed(entry, kIdentity, journal), kIdentification, idc_text, journal);
    AppendWithText(entry, kRecordCategory, type_text, journal);
  }

  const int previous_highest = s.highest_idc;
  // The undo step is registered before the counter changes and holds the old value by copy, so a
  // rollback restores it along with the document.
  journal.Also([previous_highest] { Store().highest_idc = previous_highest; });
  // With linked IDC 2 and a next of 6, the record takes 2 and the counter still moves to 6.
  s.highest_idc = next;
  s.create_record_objects[static_cast<size_t>(TypeSlot(record_type))] = true;
  new_idc = idc;
  return record;
}

// The image records a Type-9 record may belong to, searched after Type-4
// and Type-9 themselves.
constexpr int kMinutiaeImageTypes[] = {13, 14, 15, 19};

// Compares numbers, not text, so a stored "02" matches 2; empty slots in the list are skipped.
bool StoreHoldsIdc(int record_type, int idc) {
  const TransactionStore& s = Store();
  if (!s.Present(record_type)) return false;
  for (const auto& record : s.List(record_type))
    if (record && LookupIdc(record->IDC) == idc) return true;
  return false;
}

pugi::xml_node FindOrLinkMinutiae(int idc, bool& created, EditJournal& journal) {
  const bool minutiae = StoreHoldsIdc(9, idc);
  bool image = StoreHoldsIdc(4, idc);
  // The other image types are searched only when neither Type-4 nor Type-9 holds the IDC.
  if (!image && !minutiae)
    image = std::ranges::any_of(kMinutiaeImageTypes, [idc](int type) { return StoreHoldsIdc(type, idc); });
  // An existing Type-9 record wins over linking, and `created` is left as the caller set it.
  if (minutiae) return XmlFindRecordElement(9, idc);
  if (!image) {
    ReportError("Error: Type-4 or Type-9 or Type-13 or Type-14 or Type-15 or Type-19\nrecord with supplied IDC "
                "(Image Designation Character) = " +
                std::to_string(idc) + " was not found in NIST file.\nUnable to Read Type-9 Record");
    return {};
  }
  // CreateRecord needs a variable to answer in; the linked IDC comes back unchanged, so it is
  // dropped.
  int new_idc = idc;
  created = true;
  return CreateRecord(9, new_idc, journal, idc);
}

}  // namespace nist::xml_edit

namespace nist {

using namespace xml_edit;

// Answers the first match in document order. A type without an element name, a missing document
// and an unmatched IDC all end in the same report and an empty node.
pugi::xml_node XmlFindRecordElement(int record_type, int idc) {
  const std::string_view name = XmlRecordElementName(record_type);
  pugi::xml_node root = Root();
  if (!name.empty() && root) {
    // The walk steps through all later siblings, whatever their kind, so the name is tested again
    // on each.
    for (pugi::xml_node node = dom::FirstChild(root, name); node; node = node.next_sibling())
      if (dom::HasName(node, name) && XmlRecordIdc(node) == idc) return node;
  }
  ReportNotFound(record_type, idc);
  return {};
}

int64_t XmlRecordIdc(pugi::xml_node element) { return LookupIdc(IdcTextOf(element)); }

pugi::xml_node XmlCreateRecordElement(int record_type, int& new_idc) {
  // Declared outside the try so that the handler can still roll it back.
  EditJournal journal;
  try {
    if (XmlRecordElementName(record_type).empty() || record_type == 1) throw EditFailed("no such record type");
    return CreateRecord(record_type, new_idc, journal);
  } catch (const std::exception& error) {
    // The rollback comes before the messages are built, since building them allocates and may
    // itself fail.
    const bool put_back = journal.Rollback();
    // A report that cannot be made for want of memory is cut to a few words.
    try {
      if (!put_back)
        ReportError("Error: the XML document could not be put back as it was after a refused new Type-" +
                    std::to_string(record_type) + " record: " + error.what() + ".");
      else
        ReportError("Error: unable to add a Type-" + std::to_string(record_type) + " record to the XML document: " +
                    error.what() + ".\nUnable to Insert Record");
    } catch (const std::bad_alloc&) {
      ReportNoMemory();
    }
    return {};
  }
}

int XmlNextIdc() {
  try {
    return NextIdc();
  } catch (const std::exception&) {
    // NextIdc answers 0 or more, so -1 can only mean failure.
    return -1;
  }
}

}  // namespace nist
