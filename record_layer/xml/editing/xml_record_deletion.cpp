// Record deletion in the XML encoding: the record element leaves the
// document with its content-summary entry, the references that name their
// elements and what only its own references kept, and the document is read
// again. Every change is journaled: a deletion that cannot complete (no
// memory) leaves the document as it was.
#include <algorithm>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "record_layer/deletion_messages.h"
#include "record_layer/numbers.h"
#include "record_layer/record_deletion.h"
#include "record_layer/record_types.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/xml/editing/container_judge.h"
#include "record_layer/xml/editing/edit_journal.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/transaction_needs.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/editing/xml_record_creation.h"
#include "record_layer/xml/schema/element_values.h"
#include "record_layer/xml/schema/record_needs.h"
#include "record_layer/xml/schema/required_children.h"
#include "record_layer/xml/schema/schema_facts.h"

namespace nist {

namespace {

using xml_edit::kContentSummary;
using xml_edit::kRecordCategory;
using xml_edit::kRecordQuantity;
using xml_edit::kRecordSummary;

// Record types read as numbers; a text that is none reads -1.
int64_t NumberOf(pugi::xml_node element) { return IntegerOr(dom::TextContent(element), -1); }

// The Type-1 record's transaction element; null when it has none.
pugi::xml_node TransactionOf(pugi::xml_node root) {
  return dom::FindPath(root, "itl:PackageInformationRecord/biom:Transaction");
}

// The record's entry in the content summary; null when it has none.
pugi::xml_node SummaryEntryOf(pugi::xml_node root, int record_type, int idc) {
  const pugi::xml_node transaction = TransactionOf(root);
  const pugi::xml_node summary = transaction ? dom::FirstChild(transaction, kContentSummary) : pugi::xml_node();
  for (pugi::xml_node entry = dom::FirstChild(summary, kRecordSummary); entry; entry = entry.next_sibling())
    if (dom::HasName(entry, kRecordSummary) && XmlRecordIdc(entry) == idc &&
        NumberOf(dom::FirstChild(entry, kRecordCategory)) == record_type)
      return entry;
  return {};
}

// Takes the record's entry (SummaryEntryOf) out of the content summary; the
// quantity drops only when an entry went, so it keeps counting the entries
// that remain.
void RemoveSummaryEntry(pugi::xml_node root, pugi::xml_node entry, EditJournal& journal) {
  pugi::xml_node transaction = TransactionOf(root);
  if (!transaction) return;
  pugi::xml_node summary = dom::FirstChild(transaction, kContentSummary);
  if (!summary) summary = xml_edit::AppendNamed(transaction, kContentSummary, journal);
  if (!entry) return;
  journal.Remove(entry);
  if (pugi::xml_node quantity = dom::FirstChild(summary, kRecordQuantity)) {
    const int64_t count = IntegerOr(dom::TextContent(quantity), 0);
    xml_edit::ReplaceText(quantity, std::to_string(count - 1), journal);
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

// The s:ids of elements of what the deletion takes out (the record, its
// summary entry) that no element outside it holds too: a reference naming
// one names nothing once they are gone.
std::unordered_set<std::string> IdsOnlyIn(pugi::xml_node root, std::span<const pugi::xml_node> going) {
  std::unordered_set<std::string> inside, outside;
  dom::ForEachInSubtree(root, [&](pugi::xml_node node) {
    if (node.type() != pugi::node_element) return true;
    const bool in = std::ranges::any_of(going, [&](pugi::xml_node top) { return top && xml_edit::Below(top, node); });
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
      if (dom::StructuresName(node, attribute) == "id") (in ? inside : outside).insert(attribute.value());
    return true;
  });
  std::erase_if(inside, [&](const std::string& id) { return outside.contains(id); });
  return inside;
}

// The ids the structures references in what the deletion takes out name:
// an element outside that they alone kept holds no value once they are gone.
std::unordered_set<std::string> IdsNamedFrom(std::span<const pugi::xml_node> going) {
  std::unordered_set<std::string> ids;
  for (const pugi::xml_node top : going)
    if (top)
      dom::ForEachReferenceAttributeIn(top, [&](pugi::xml_node, pugi::xml_attribute attribute) {
        dom::ForEachIdOf(attribute.value(), [&](std::string_view id) { ids.emplace(id); });
      });
  return ids;
}

// A reference that named an element of the deleted record. The attribute
// itself goes once nothing can fail (a removal allocates nothing, where a
// shorter value may not); the ids it keeps are by then in one made right
// after it, which a rollback takes out again. The reader reads neither.
struct NamingReference {
  pugi::xml_node element;
  pugi::xml_attribute attribute;
  std::string kept;
};

// The references in the document (what the deletion takes out gone)
// naming an id of `ids`, each with the ids it keeps made after it.
std::vector<NamingReference> ShortenReferencesNaming(pugi::xml_node root, const std::unordered_set<std::string>& ids,
                                                     EditJournal& journal) {
  std::vector<NamingReference> naming;
  dom::ForEachReferenceAttributeIn(root, [&](pugi::xml_node element, pugi::xml_attribute attribute) {
    std::string kept;
    bool names = false;
    dom::ForEachIdOf(attribute.value(), [&](std::string_view id) {
      if (ids.contains(std::string(id))) {
        names = true;
      } else {
        if (!kept.empty()) kept += ' ';
        kept.append(id);
      }
    });
    if (names) naming.push_back({element, attribute, std::move(kept)});
  });
  for (const NamingReference& reference : naming) {
    if (reference.kept.empty()) continue;
    pugi::xml_node element = reference.element;
    pugi::xml_attribute made = element.insert_attribute_after(reference.attribute.name(), reference.attribute);
    if (!made) throw std::bad_alloc();
    journal.AttributeAdded(element, made);
    // (The library answers the attribute also when its name could not be set.)
    if (std::string_view(made.name()) != reference.attribute.name() || !made.set_value(reference.kept.c_str()))
      throw std::bad_alloc();
  }
  return naming;
}

// An element the schemas let go, as the take-out of an edit judges one
// emptied: one of optional content only, or one that may leave its parent,
// or that a container on the way up to the record may leave.
bool MayGo(pugi::xml_node record, pugi::xml_node node) {
  if (xml_edit::OfOptionalContent(node)) return true;
  for (; node && node != record; node = node.parent())
    if (dom::MayLeave(node.parent(), node)) return true;
  return false;
}

// Takes out each element outside that only the references in what the
// deletion took out named (`freed`, their ids), that holds no value and
// that an edit emptied (the store keeps the ids that alone kept such an
// element), each with its parent judged the same way, as an edit takes out
// what it empties; one holding a reference that stays stays. An element the
// file held empty stays, as at every edit, and so does one a reference that
// goes leaves holding nothing: an edit that emptied it took it out with its
// reference. So a deletion changes no value another record shows.
// Answers the records the references were in and those such an element
// went from, in document order, and what each record judged then needs: one
// holding such an element that stays holding no value is judged too.
std::string TakeOutWhatTheyHeld(pugi::xml_node root, const std::vector<NamingReference>& naming,
                                const std::unordered_set<std::string>& freed, EditJournal& journal) {
  std::unordered_set<pugi::xml_attribute_struct*> going;
  std::unordered_set<pugi::xml_node_struct*> referring, went_from, judged;
  for (const NamingReference& reference : naming) {
    going.insert(reference.attribute.internal_object());
    referring.insert(XmlRecordHolding(reference.element).internal_object());
  }
  const auto holds_kept_reference = [&](pugi::xml_node node) {
    bool held = false;
    dom::ForEachReferenceAttributeIn(node, [&](pugi::xml_node, pugi::xml_attribute attribute) {
      held = held || !going.contains(attribute.internal_object());
    });
    return held;
  };
  {
    dom::ReferencedIds referenced(root);  // an s:id another names holds a value
    // True when an element of the record went.
    const auto take_out = [&](pugi::xml_node record, pugi::xml_node node) {
      bool went = false;
      for (; node != record && xml_edit::Below(record, node) && dom::HoldsNoValue(node, &referenced) &&
             !holds_kept_reference(node);) {
        const pugi::xml_node up = node.parent();
        if (!MayGo(record, node)) break;
        if (!xml_edit::StaysWithParent(node)) {
          journal.Remove(node);
          went = true;
        }
        node = up;
      }
      return went;
    };
    // (Records of a kind the schemas do not describe are not judged.)
    const auto judged_kind = [&](pugi::xml_node record) { return record != root && dom::SchemaFactsOf(record.name()); };
    const std::unordered_set<std::string>& emptied = Store().xml_ids_keeping_emptied;
    for (const std::string& id : freed) {
      const pugi::xml_node element = referenced.ElementOf(id);
      const pugi::xml_node record = element ? XmlRecordHolding(element) : pugi::xml_node();
      if (!element || !judged_kind(record) || !dom::HoldsNoValue(element, &referenced)) continue;
      // One that stays (the file held it empty) is judged with its record all the same.
      judged.insert(record.internal_object());
      if (emptied.contains(id) && take_out(record, element)) went_from.insert(record.internal_object());
    }
  }
  // Built by appends: GCC's -Wrestrict misreads a literal + string in an optimised build.
  std::string referred, emptied, needs;
  for (pugi::xml_node record = root; record; record = record == root ? root.first_child() : record.next_sibling()) {
    const bool refers = referring.contains(record.internal_object());
    if (!refers && !judged.contains(record.internal_object())) continue;
    const std::string named = XmlRecordName(record);
    if (refers) referred.append(referred.empty() ? "" : "; ").append(named);
    if (went_from.contains(record.internal_object())) emptied.append(emptied.empty() ? "" : "; ").append(named);
    const std::string fields = XmlRecordStillNeeds(record);
    if (!fields.empty())
      needs.append(needs.empty() ? "" : "\n").append("The XML schemas still need in the ").append(named).append(": ")
          .append(fields).append(".");
  }
  std::string answer;
  const auto line = [&](std::string_view opening, const std::string& records) {
    if (records.empty()) return;
    if (!answer.empty()) answer += '\n';
    answer.append(opening).append(records).append(".");
  };
  line("References to the deleted record went from: ", referred);
  line("What only the deleted record referred to went from: ", emptied);
  // (A record an element could not go from is named by what it needs alone.)
  if (!needs.empty()) answer.append(answer.empty() ? "" : "\n").append(needs);
  return answer;
}

// The deletion; `note` receives its answer when the record went.
int DeleteRecordElement(int record_type, int idc, std::string& note) {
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
  std::vector<NamingReference> naming;
  std::string answer;
  try {
    const pugi::xml_node entry = SummaryEntryOf(root, record_type, idc);
    const pugi::xml_node going[] = {record, entry};
    const std::unordered_set<std::string> ids = IdsOnlyIn(root, going);
    const std::unordered_set<std::string> freed = IdsNamedFrom(going);
    journal.Remove(record);
    RemoveSummaryEntry(root, entry, journal);
    if (!ids.empty()) naming = ShortenReferencesNaming(root, ids, journal);
    if (!naming.empty() || !freed.empty()) answer = TakeOutWhatTheyHeld(root, naming, freed, journal);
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
  for (NamingReference& reference : naming) reference.element.remove_attribute(reference.attribute);
  xml_edit::DropUnusedEditDeclarations(journal);
  note = std::move(answer);
  return kRecordDeleted;
}

}  // namespace

int XmlDeleteRecord(int record_type, int idc) {
  std::string note;
  return DeleteRecordElement(record_type, idc, note);
}

XmlDeletionOutcome XmlDeleteRecordOutcome(int record_type, int idc) {
  XmlDeletionOutcome outcome;
  outcome.result = DeleteRecordElement(record_type, idc, outcome.note);
  return outcome;
}

}  // namespace nist
