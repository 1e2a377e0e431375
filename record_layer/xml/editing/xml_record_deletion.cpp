// Record deletion in the XML encoding: the record element leaves the
// document with its content-summary entry, and the document is read again.
// Every change is journaled: a deletion that cannot complete (no memory)
// leaves the document as it was.
#include <new>
#include <string>

#include "record_layer/deletion_messages.h"
#include "record_layer/numbers.h"
#include "record_layer/record_deletion.h"
#include "record_layer/record_types.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/xml/editing/edit_journal.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/editing/xml_record_creation.h"

namespace nist {

namespace {

using xml_edit::kContentSummary;
using xml_edit::kRecordCategory;
using xml_edit::kRecordQuantity;
using xml_edit::kRecordSummary;

// Record types read as numbers; a text that is none reads -1.
int64_t NumberOf(pugi::xml_node element) { return IntegerOr(dom::TextContent(element), -1); }

// Takes the record's entry out of the content summary; the quantity drops
// only when an entry went, so it keeps counting the entries that remain.
void RemoveSummaryEntry(pugi::xml_node root, int record_type, int idc, EditJournal& journal) {
  pugi::xml_node transaction = dom::FindPath(root, "itl:PackageInformationRecord/biom:Transaction");
  if (!transaction) return;
  pugi::xml_node summary = dom::FirstChild(transaction, kContentSummary);
  if (!summary) summary = xml_edit::AppendNamed(transaction, kContentSummary, journal);
  for (pugi::xml_node entry = dom::FirstChild(summary, kRecordSummary); entry; entry = entry.next_sibling()) {
    if (!dom::HasName(entry, kRecordSummary) || XmlRecordIdc(entry) != idc ||
        NumberOf(dom::FirstChild(entry, kRecordCategory)) != record_type)
      continue;
    journal.Remove(entry);
    if (pugi::xml_node quantity = dom::FirstChild(summary, kRecordQuantity)) {
      const int64_t count = IntegerOr(dom::TextContent(quantity), 0);
      xml_edit::ReplaceText(quantity, std::to_string(count - 1), journal);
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

// The refusal of a deletion that could not complete: the journal puts the
// document back, and the store is read from it again when the re-read had
// begun. A report that cannot be made for want of memory is cut to a few
// words.
int RefuseDeletion(EditJournal& journal, bool reading, int record_type, const char* why) {
  const bool put_back = journal.Rollback();
  bool read_again = true;
  if (reading || !put_back) {
    try {
      SetAllRecordTypeFlags(true);
      ParseXmlTransaction();
    } catch (const std::bad_alloc&) {
      read_again = false;
    }
  }
  try {
    if (!put_back)
      ReportError(deletion_messages::XmlNotPutBack(record_type, why));
    else if (!read_again)
      ReportError(deletion_messages::XmlNotReadAgain(record_type, why));
    else
      ReportError(deletion_messages::XmlDeletionFailed(record_type, why));
  } catch (const std::bad_alloc&) {
    ReportNoMemory();
  }
  return kNothingDeleted;
}

}  // namespace

int XmlDeleteRecord(int record_type, int idc) {
  TransactionStore& s = Store();
  const auto info = RecordTypeOf(record_type);
  // Type-1 is the transaction's own header; a number that is no type names nothing.
  if (!info || record_type == 1) return kNothingDeleted;
  pugi::xml_node root = s.xml_document ? s.xml_document->document_element() : pugi::xml_node();
  const auto flags = s.create_record_objects;
  EditJournal journal;
  bool reading = false;
  pugi::xml_node record;
  // The refusals' reports allocate too: a shortage there is answered as one
  // in the deletion (what the error sink throws reaches the caller).
  try {
    // The setters' lookup, so a record they find can be deleted (it reports a missing one).
    record = XmlFindRecordElement(record_type, idc);
    if (!record) return kRecordNotFound;
    if (!OtherRecordBeside(root, record)) {
      ReportError(deletion_messages::LastXmlRecord(record_type));
      return kNothingDeleted;
    }
  } catch (const std::bad_alloc&) {
    return RefuseDeletion(journal, reading, record_type, "no memory is left");
  }
  try {
    journal.Remove(record);
    RemoveSummaryEntry(root, record_type, idc, journal);
    s.create_record_objects[static_cast<size_t>(info->slot)] = true;
    reading = true;
    ParseXmlTransaction();
  } catch (const std::bad_alloc&) {
    s.create_record_objects = flags;
    return RefuseDeletion(journal, reading, record_type, "no memory is left");
  } catch (const std::exception& error) {
    s.create_record_objects = flags;
    return RefuseDeletion(journal, reading, record_type, error.what());
  }
  // Once nothing can fail: a refused deletion then has none to put back.
  xml_edit::DropUnusedEditDeclarations(journal);
  return kRecordDeleted;
}

}  // namespace nist
