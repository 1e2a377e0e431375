// Record deletion in the XML encoding: the record element leaves the
// document with its content-summary entry, and the document is read again.
#include <string>

#include "record_layer/deletion_messages.h"
#include "record_layer/numbers.h"
#include "record_layer/record_deletion.h"
#include "record_layer/record_types.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/xml/xml_dom.h"
#include "record_layer/xml/xml_editor.h"
#include "record_layer/xml/xml_reader.h"

namespace nist {

namespace {

constexpr std::string_view kContentEntry = "biom:ContentRecordSummary";

// Record types read as numbers; a text that is none reads -1.
int64_t NumberOf(pugi::xml_node element) { return IntegerOr(dom::TextContent(element), -1); }

// Takes the record's entry out of the content summary; the quantity drops
// only when an entry went, so it keeps counting the entries that remain.
void RemoveSummaryEntry(pugi::xml_node root, int record_type, int idc) {
  pugi::xml_node transaction = dom::FindPath(root, "itl:PackageInformationRecord/biom:Transaction");
  if (!transaction) return;
  pugi::xml_node summary = dom::FirstChild(transaction, "biom:TransactionContentSummary");
  if (!summary) summary = dom::InsertElement(transaction, "biom:TransactionContentSummary");
  if (!summary) return;
  for (pugi::xml_node entry = dom::FirstChild(summary, kContentEntry); entry; entry = entry.next_sibling()) {
    if (!dom::HasName(entry, kContentEntry) || XmlRecordIdc(entry) != idc ||
        NumberOf(dom::FirstChild(entry, "biom:RecordCategoryCode")) != record_type)
      continue;
    summary.remove_child(entry);
    if (pugi::xml_node quantity = dom::FirstChild(summary, "biom:ContentRecordQuantity")) {
      const int64_t count = IntegerOr(dom::TextContent(quantity), 0);
      dom::SetText(quantity, std::to_string(count - 1));
    }
    return;
  }
}

// True when the root holds a record element besides Type-1 and `record`.
bool OtherRecordBeside(pugi::xml_node root, pugi::xml_node record) {
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling())
    if (node != record && node.type() == pugi::node_element && XmlRecordTypeOf(node.name()) > 1) return true;
  return false;
}

}  // namespace

int XmlDeleteRecord(int record_type, int idc) {
  TransactionStore& s = Store();
  const auto info = RecordTypeOf(record_type);
  // Type-1 is the transaction's own header; a number that is no type names nothing.
  if (!info || record_type == 1) return kNothingDeleted;
  pugi::xml_node root = s.xml_document ? s.xml_document->document_element() : pugi::xml_node();
  // The setters' lookup, so a record they find can be deleted (it reports a missing one).
  pugi::xml_node record = XmlFindRecordElement(record_type, idc);
  if (!record) return kRecordNotFound;
  if (!OtherRecordBeside(root, record)) {
    ReportError(deletion_messages::LastXmlRecord(record_type));
    return kNothingDeleted;
  }
  root.remove_child(record);
  RemoveSummaryEntry(root, record_type, idc);
  s.create_record_objects[static_cast<size_t>(info->slot)] = true;
  ParseXmlTransaction();
  return kRecordDeleted;
}

}  // namespace nist
