#include "record_layer/xml/editing/write_rows.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/container_judge.h"
#include "record_layer/xml/editing/edit_journal.h"
#include "record_layer/xml/editing/need_rows.h"
#include "record_layer/xml/editing/own_row_needs.h"
#include "record_layer/xml/editing/transaction_needs.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/editing/xml_item_edit.h"
#include "record_layer/xml/editing/xml_row_writes.h"
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/schema/element_values.h"
#include "record_layer/xml/schema/record_needs.h"
#include "record_layer/xml/schema/required_children.h"
#include "record_layer/xml/schema/schema_facts.h"

namespace nist::xml_edit {

namespace {

// The number of nodes from `node` up to the document node, both counted.
size_t Depth(pugi::xml_node node) {
  size_t depth = 0;
  for (; node; node = node.parent()) ++depth;
  return depth;
}

// True when `a` comes before `b` in document order (an element before what
// it holds), both of one document; the scan goes over the siblings between.
bool Precedes(pugi::xml_node a, pugi::xml_node b) {
  if (a == b) return false;
  size_t depth_a = Depth(a), depth_b = Depth(b);
  for (; depth_b > depth_a; --depth_b) b = b.parent();
  if (a == b) return true;
  for (; depth_a > depth_b; --depth_a) a = a.parent();
  if (a == b) return false;
  while (a.parent() != b.parent()) a = a.parent(), b = b.parent();
  for (pugi::xml_node next = a.next_sibling(); next; next = next.next_sibling())
    if (next == b) return true;
  return false;
}

// The elements added among the journal's steps from `from` on that are
// below `record` (not taken out again), in document order. They are most
// often made in that order, which a scan over them confirms; otherwise a
// walk down through their ancestors puts them in it.
std::vector<pugi::xml_node> AddedElements(pugi::xml_node record, const EditJournal& journal, size_t from) {
  std::vector<pugi::xml_node> added;
  journal.ForEachAdded(from, journal.Size(), [&](pugi::xml_node node) {
    if (node.type() != pugi::node_element) return;
    for (pugi::xml_node up = node.parent(); up; up = up.parent())
      if (up == record) {
        added.push_back(node);
        return;
      }
  });
  bool ordered = true;
  for (size_t i = 1; i < added.size() && ordered; ++i) ordered = Precedes(added[i - 1], added[i]);
  if (ordered) return added;
  const std::unordered_set<pugi::xml_node_struct*> listed = [&] {
    std::unordered_set<pugi::xml_node_struct*> nodes;
    for (const pugi::xml_node node : added) nodes.insert(node.internal_object());
    return nodes;
  }();
  // Each added element and its ancestors up to the record.
  std::unordered_set<pugi::xml_node_struct*> on_way{record.internal_object()};
  for (const pugi::xml_node node : added)
    for (pugi::xml_node up = node; on_way.insert(up.internal_object()).second;) up = up.parent();
  std::vector<pugi::xml_node> found;
  std::vector<pugi::xml_node> stack{record};
  while (!stack.empty()) {
    const pugi::xml_node node = stack.back();
    stack.pop_back();
    if (listed.contains(node.internal_object())) found.push_back(node);
    for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
      if (on_way.contains(child.internal_object())) stack.push_back(child);
  }
  return found;
}


// Calls fn(given, gone, parent) for each removal of the edit (EditJournal::
// ForEachRemoval), `given` the row whose write made it; the steps after the
// last row's are its too.
template <typename Fn>
void ForEachRowRemoval(std::span<const std::pair<size_t, const EditRow*>> starts, const EditJournal& journal,
                       Fn&& fn) {
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t to = i + 1 < starts.size() ? starts[i + 1].first : journal.Size();
    journal.ForEachRemoval(starts[i].first, to,
                           [&](pugi::xml_node gone, pugi::xml_node parent) { fn(*starts[i].second, gone, parent); });
  }
}

// True for an element of the edit that holds a value (no element content in
// the schemas) and holds none.
bool EmptyValue(pugi::xml_node record, pugi::xml_node node, dom::ReferencedIds& references) {
  // Cheapest first: most elements an edit touches hold a value.
  return node && !dom::SchemaFactsOf(node.name()) && dom::HoldsNoValue(node, &references) && Below(record, node);
}

// The row of another field than `except` that writes the nth element of the
// node's name where it stands (an item row its index, a text row the first);
// nullptr when there is none.
const XmlSetterRow* PositionWriter(const XmlSetterTable& table, pugi::xml_node record, pugi::xml_node node,
                                   size_t nth, int except) {
  for (const XmlSetterRow* row : RowsWritingIn(table, record, node))
    if (row->field > 0 && row->field != except &&
        (row->write == XmlWrite::kItem ? static_cast<size_t>(row->index) == nth
                                       : row->write == XmlWrite::kRepeated || nth == 1))
      return row;
  return nullptr;
}

// "item 2 of " where the row's field is read item by item and holds several,
// `node` in its second; else "".
std::string ItemWords(const XmlSetterTable& table, const XmlSetterRow& row, pugi::xml_node node, bool* last) {
  const XmlRepeatedItem* repeated = ItemOfRow(table, row);
  for (pugi::xml_node up = node.parent(); repeated && up && up.parent(); up = up.parent()) {
    const std::vector<pugi::xml_node> items = ChildrenNamed(up.parent(), repeated->item);
    const auto at = std::ranges::find(items, up);
    if (at == items.end()) continue;
    if (items.size() < 2) return "";
    *last = at + 1 == items.end();
    return "item " + std::to_string(at - items.begin() + 1) + " of ";
  }
  return "";
}

// The step that lets `node` be left empty, "; ... first", or "": for a value
// the edit made empty before the one it gives, the value another field
// gives there ("give field 140 first"); for one it emptied, the later value
// another field holds, which keeps it (a delta's further angles: "empty
// field 141 first", or the one item of several: "cut item 2 of field 141
// first", as emptying the whole field would take the other items' too).
std::string StepFirstNamed(const XmlSetterTable& table, pugi::xml_node record, pugi::xml_node node,
                           const XmlSetterRow& emptied, bool made, dom::ReferencedIds& references) {
  size_t nth = 1;
  for (pugi::xml_node before = node.previous_sibling(node.name()); before; before = before.previous_sibling(node.name()))
    ++nth;
  pugi::xml_node at = made ? node : pugi::xml_node();
  for (pugi::xml_node next = node.next_sibling(node.name()); !made && next; next = next.next_sibling(node.name())) {
    ++nth;
    if (!dom::HoldsNoValue(next, &references)) {
      at = next;
      break;
    }
  }
  const XmlSetterRow* row = at ? PositionWriter(table, record, at, nth, emptied.field) : nullptr;
  if (!row) return "";
  bool last = false;
  const std::string item = ItemWords(table, *row, at, &last);
  const char* step = made ? "give " : !item.empty() && last ? "cut " : "empty ";
  const std::string named_step = std::string(step) + item + "field " + std::to_string(row->field) + " first";
  // A later value a reference keeps refuses that step too: the reference is
  // named, and taken out before it.
  for (pugi::xml_node later = made ? pugi::xml_node() : at; later; later = later.next_sibling(node.name()))
    if (const pugi::xml_attribute id = dom::ReferredId(later, references))
      return "; " + RefersTo(record, later, id, references, ": ") + ", then " + named_step;
  return "; " + named_step;
}

// The element of another alternative than `gone` of the choice its parent
// holds that the edit wrote in its place (a date given where a date-time
// stood); null when there is none.
pugi::xml_node WrittenInPlaceOf(const EditJournal& journal, size_t from, pugi::xml_node gone, pugi::xml_node parent) {
  pugi::xml_node written;
  journal.ForEachAdded(from, journal.Size(), [&](pugi::xml_node node) {
    if (!written && node.type() == pugi::node_element && node.parent() == parent &&
        dom::AreAlternatives(parent.name(), gone.name(), node.name()))
      written = node;
  });
  return written;
}

// The row whose write made the journal's step: the steps after the last
// row's are its too.
const EditRow& RowOfStep(std::span<const std::pair<size_t, const EditRow*>> starts, size_t step) {
  const auto after = std::ranges::upper_bound(starts, step, {}, &std::pair<size_t, const EditRow*>::first);
  return *(after == starts.begin() ? after : std::prev(after))->second;
}

// RefuseTakingOutWhatAReferenceNames over the steps [from, to) of the rows'
// edit, each refusal naming what its row did: emptied or cut, wrote another
// alternative in place of the element, or replaced it (a vertex list given
// anew).
void RefuseRowsTakingOutWhatAReferenceNames(pugi::xml_node record,
                                            std::span<const std::pair<size_t, const EditRow*>> starts,
                                            const EditJournal& journal, size_t from, size_t to,
                                            dom::ReferencedIds& references) {
  if (starts.empty()) return;
  RefuseTakingOutWhatAReferenceNames(record, journal, from, to, references, [&](const EditJournal::TakenOut& taken) {
    const EditRow& given = RowOfStep(starts, taken.step);
    const bool element = taken.node.type() == pugi::node_element;
    if (const pugi::xml_node written =
            element ? WrittenInPlaceOf(journal, starts.front().first, taken.node, taken.parent) : pugi::xml_node())
      return FieldNamed(*given.row) + " cannot write " + written.name() + " in place of " + taken.node.name();
    if (element && taken.replaced && !given.value.empty())
      return FieldNamed(*given.row) + " cannot replace " + taken.node.name();
    return FieldNamed(*given.row) + " cannot be emptied or cut";
  });
}

// Values the rows left empty, which their types refuse (an emptied item of
// a list, one made before the item given): the last of their name go, from
// the end, whatever the order of the rows, gone(row, node, parent) told of
// each; one before a value refuses the edit, as the next would take its
// place, naming the step that lets it be (StepFirstNamed). True when one
// went.
template <typename Gone>
bool RemoveEmptyValues(const XmlSetterTable& table, pugi::xml_node record,
                       std::span<const std::pair<pugi::xml_node, const XmlSetterRow*>> made,
                       std::span<const std::pair<size_t, const EditRow*>> starts, EditJournal& journal,
                       dom::ReferencedIds& references, Gone&& gone) {
  std::vector<std::pair<pugi::xml_node, const XmlSetterRow*>> empty;
  std::unordered_set<pugi::xml_node_struct*> listed;
  const auto list = [&](pugi::xml_node node, const XmlSetterRow* row) {
    if (EmptyValue(record, node, references) && listed.insert(node.internal_object()).second)
      empty.emplace_back(node, row);
  };
  for (const auto& [node, row] : made) list(node, row);
  const size_t made_empty = empty.size();
  ForEachRowRemoval(starts, journal, [&](const EditRow& given, pugi::xml_node removed, pugi::xml_node element) {
    if (!removed) list(element, given.row);
  });
  // Last first: in a run of values emptied together, each then finds the
  // ones after it gone already, and no scan goes over them again.
  std::ranges::reverse(empty);
  bool any = false;
  for (bool again = true; again;) {
    again = false;
    for (auto& [node, row] : empty) {
      if (!EmptyValue(record, node, references) || LaterOfNameHoldsValue(node, &references)) continue;
      const pugi::xml_node parent = node.parent();
      journal.Remove(node);
      gone(*row, node, parent);
      node = pugi::xml_node();
      any = again = true;
    }
  }
  for (size_t k = 0; k < empty.size(); ++k)
    if (const auto& [node, row] = empty[k]; EmptyValue(record, node, references))
      throw EditFailed(FieldNamed(*row) + " leaves " + node.name() + " without a value before a later one: the " +
                       "XML element lists its values in order, and the next would take its place" +
                       StepFirstNamed(table, record, node, *row, k >= empty.size() - made_empty, references));
  return any;
}

// Each parent the rows added children to holds no more of their kind than
// the schemas allow (items past a field's most): one count per parent and
// name, once every row is written and what they emptied is gone.
void RefuseTooMany(pugi::xml_node record, std::span<const std::pair<pugi::xml_node, const XmlSetterRow*>> made) {
  std::unordered_set<ParentAndName, ParentAndNameHash> counted;
  for (const auto& [node, row] : made) {
    if (!Below(record, node) || !counted.insert({node.parent().internal_object(), node.name()}).second) continue;
    if (const std::optional<dom::ChildCount> count = dom::HoldsTooMany(node.parent(), node))
      throw EditFailed(FieldNamed(*row) + " gives " + ElementNamed(node.parent(), record) + " " +
                       std::to_string(count->held) + " of " + std::string(count->kind) +
                       ", where the XML schemas allow at most " + std::to_string(count->most));
  }
}

// Required children that need no content of their own (every child
// optional, such as biom:MinutiaeFormatContactOrganization) are made with
// the element the rows made, as the containers on a row's path are: no row
// gives them a value.
void MakeContentFreeChildren(pugi::xml_node record,
                             std::span<const std::pair<pugi::xml_node, const XmlSetterRow*>> made,
                             EditJournal& journal) {
  for (const auto& [node, row] : made)
    if (dom::SchemaFactsOf(node.name()) && Below(record, node)) AppendContentFreeChildren(node, journal);
}

// True when the edit changed which elements the record holds (an element
// made or taken out, or the children of one of element content replaced).
bool ElementsChanged(pugi::xml_node record, const EditJournal& journal, size_t from) {
  bool changed = false;
  journal.ForEachAdded(from, journal.Size(), [&](pugi::xml_node node) {
    changed = changed || node.type() == pugi::node_element;
  });
  journal.ForEachRemoval(from, journal.Size(), [&](pugi::xml_node gone, pugi::xml_node parent) {
    changed = changed || (gone ? gone.type() == pugi::node_element : dom::SchemaFactsOf(parent.name()) != nullptr);
  });
  return changed || !record;
}

// Keeps in the store the s:ids that alone keep an element the edit left
// holding no value (a container emptied field by field that a reference
// names): a record deletion that takes that reference out lets such an
// element go as an emptied one does, where one the file held empty stays.
// Each goes again with the edit's undo.
void KeepIdsKeepingWhatWasEmptied(pugi::xml_node record, EditJournal& journal, size_t from,
                                  dom::ReferencedIds& references) {
  std::vector<pugi::xml_node> tops;
  std::unordered_set<pugi::xml_node_struct*> climbed;
  journal.ForEachRemoval(from, journal.Size(), [&](pugi::xml_node, pugi::xml_node parent) {
    pugi::xml_node top;
    for (pugi::xml_node node = parent; node != record && Below(record, node) && dom::HoldsNoValue(node, nullptr);
         node = node.parent()) {
      if (!climbed.insert(node.internal_object()).second) return;
      top = node;
    }
    if (top) tops.push_back(top);
  });
  std::unordered_set<std::string>& kept = Store().xml_ids_keeping_emptied;
  for (const pugi::xml_node top : tops)
    dom::ForEachInSubtree(top, [&](pugi::xml_node element) {
      if (element.type() != pugi::node_element) return true;
      const pugi::xml_attribute id = dom::ReferredId(element, references);
      if (id && !kept.contains(id.value())) {
        std::string value = id.value();
        journal.Also([value] { Store().xml_ids_keeping_emptied.erase(value); });
        kept.insert(std::move(value));
      }
      return true;
    });
}

}  // namespace

void RefuseTakingOutWhatAReferenceNames(pugi::xml_node record, const EditJournal& journal, size_t from, size_t to,
                                        dom::ReferencedIds& references, const TakeOutWords& words) {
  journal.ForEachTakenOut(from, to, [&](const EditJournal::TakenOut& taken) {
    pugi::xml_node named;
    pugi::xml_attribute id;
    if (taken.node.type() == pugi::node_element) {
      if (!Below(record, taken.node)) id = dom::ReferredIdIn(taken.node, references, named);
    } else if (!dom::SchemaFactsOf(taken.parent.name()) && !dom::HasTextChild(taken.parent) &&
               Below(record, taken.parent)) {
      // A value's text: the element stays, holding none.
      if ((id = dom::ReferredId(taken.parent, references))) named = taken.parent;
    }
    if (named) throw EditFailed(words(taken) + ": " + RefersTo(record, named, id, references, "; ") + " first");
  });
}

std::string ReferencesTakenOut(pugi::xml_node record, const EditJournal& journal, size_t from) {
  // The parent each node taken out had, mapped at the first prefix that what
  // went does not bind itself.
  std::unordered_map<pugi::xml_node_struct*, pugi::xml_node> parents;
  bool mapped = false;
  const dom::ParentWhereItStood stood = [&](pugi::xml_node node) {
    if (!mapped) {
      mapped = true;
      journal.ForEachTakenOut(from, journal.Size(), [&](const EditJournal::TakenOut& taken) {
        parents.emplace(taken.node.internal_object(), taken.parent);
      });
    }
    const auto found = parents.find(node.internal_object());
    return found != parents.end() ? found->second : node.parent();
  };
  // Each reference in what went, with the element holding it.
  std::vector<pugi::xml_node> holding;
  std::vector<std::string> lines;
  journal.ForEachTakenOut(from, journal.Size(), [&](const EditJournal::TakenOut& taken) {
    if (taken.node.type() != pugi::node_element) return;
    dom::ForEachReferenceAttributeIn(
        taken.node,
        [&](pugi::xml_node element, pugi::xml_attribute attribute) {
          holding.push_back(element);
          lines.push_back(std::string("The reference ")
                              .append(attribute.name())
                              .append(" \"")
                              .append(attribute.value())
                              .append("\" of ")
                              .append(element.name())
                              .append(" in the ")
                              .append(XmlRecordName(record))
                              .append(" went with it."));
        },
        stood);
  });
  if (lines.empty()) return {};
  // In the order the document held them, whatever the order they went in.
  std::string words;
  for (const size_t i : journal.DocumentOrderBefore(from, holding))
    words.append(words.empty() ? "" : "\n").append(lines[i]);
  return words;
}

// Each element the rows create has a place in its parent in the schemas,
// whatever the order of the rows. What the rows make holds the required
// children the edit's own rows give (every one missing named at once),
// whatever else the record lacks; a container whose required children other
// fields give may be begun in any record. What the rows take out is judged
// per container (ContainerJudge). The answer names what the whole record
// still needs (need_rows.h), so a block of several fields is entered, or
// taken out, field by field.
bool WriteRows(const XmlSetterTable& table, pugi::xml_node record, std::span<const EditRow> rows,
               EditJournal& journal, std::string* note) {
  // (Records of a kind the schemas do not describe are not judged.)
  const bool judged = dom::SchemaFactsOf(record.name()) != nullptr;
  // An element whose s:id another names holds a value: the edit's rules
  // and the rows' writes are handed the references.
  dom::ReferencedIds referenced(record);
  const EditContext edit{journal, referenced};
  const std::vector<RecordNeed> before = judged ? RecordNeeds(record) : std::vector<RecordNeed>();
  const size_t first_step = journal.Size();
  // Every value out of its form is named at once.
  FormRefusals forms;
  ItemEdit items(table, record, rows, forms, referenced);
  bool changed = false;
  std::vector<std::pair<pugi::xml_node, const XmlSetterRow*>> made;
  std::vector<std::pair<size_t, const EditRow*>> starts;
  // The journal's steps before this are listed (a row that changed nothing
  // leaves its steps to the next that does).
  size_t listed = journal.Size();
  for (const EditRow& given : rows) {
    starts.emplace_back(journal.Size(), &given);
    if (!forms.Run([&] { return WriteRow(table, record, *given.row, given.value, edit, items.Of(*given.row)); }))
      continue;
    changed = true;
    const std::vector<pugi::xml_node> added = AddedElements(record, journal, listed);
    listed = journal.Size();
    for (const pugi::xml_node node : added) {
      if (!dom::HasPlaceFor(node.parent(), node.name()))
        throw EditFailed(FieldNamed(*given.row) + " has no element in the XML schemas where this record keeps it (" +
                         node.name() + " in " + ElementNamed(node.parent(), record) + ")");
      made.emplace_back(node, given.row);
      if (const pugi::xml_node other = dom::OtherAlternativeHeld(node.parent(), node))
        throw EditFailed(FieldNamed(*given.row) + " has no place in this record: the XML schemas let " +
                         ElementNamed(node.parent(), record) + " hold " + other.name() + " or " + node.name() +
                         ", not both, and it holds " + other.name());
    }
  }
  forms.Refuse();
  ContainerJudge judge(table, record, rows, before, journal, referenced);
  const auto emptied = [&](std::string_view value, pugi::xml_node gone) {
    return value.empty() || (gone && !dom::SchemaFactsOf(gone.name()) && dom::HoldsNoValue(gone, &referenced));
  };
  // What the rows took out (before the steps of what goes after them are
  // taken), then what goes after them.
  ForEachRowRemoval(starts, journal, [&](const EditRow& given, pugi::xml_node gone, pugi::xml_node parent) {
    if (Below(record, parent)) judge.Removed(*given.row, emptied(given.value, gone), gone, parent);
  });
  const auto gone = [&](const XmlSetterRow& row, pugi::xml_node node, pugi::xml_node parent) {
    judge.Removed(row, true, node, parent);
  };
  // What the rows took out is judged first, so that a refusal names the
  // reference before any step the rest would name.
  const size_t rows_end = journal.Size();
  RefuseRowsTakingOutWhatAReferenceNames(record, starts, journal, first_step, rows_end, referenced);
  bool removed = items.Finish(journal, gone);
  removed = RemoveEmptyValues(table, record, made, starts, journal, referenced, gone) || removed;
  RefuseTooMany(record, made);
  MakeContentFreeChildren(record, made, journal);
  if (judged) removed = judge.Judge() || removed;
  // What went after the rows (an item cut holding a value held empty that a
  // reference names) keeps the same promise.
  RefuseRowsTakingOutWhatAReferenceNames(record, starts, journal, rows_end, journal.Size(), referenced);
  const std::vector<RecordNeed> needs =
      !judged ? std::vector<RecordNeed>() : ElementsChanged(record, journal, first_step) ? RecordNeeds(record) : before;
  if (!made.empty()) {
    // What the rows made lacks what they could give, or what nothing gives.
    std::vector<std::pair<pugi::xml_node_struct*, const XmlSetterRow*>> made_by;
    made_by.reserve(made.size());
    for (const auto& [node, row] : made) made_by.emplace_back(node.internal_object(), row);
    std::ranges::sort(made_by);
    std::vector<Need> short_of;
    for (const RecordNeed& need : needs) {
      const auto it = std::ranges::lower_bound(made_by, need.parent.internal_object(), {},
                                               &std::pair<pugi::xml_node_struct*, const XmlSetterRow*>::first);
      if (it == made_by.end() || it->first != need.parent.internal_object()) continue;
      Need given = NeedOf(table, record, need, rows, it->second);
      if (given.by != GivenBy::kOtherFields) short_of.push_back(std::move(given));
    }
    if (!short_of.empty()) RefuseShort(table, short_of);
  }
  if (judged) KeepIdsKeepingWhatWasEmptied(record, journal, first_step, referenced);
  if (note) {
    *note = ReferencesTakenOut(record, journal, first_step);
    const std::string needed = NeedsNote(table, record, needs);
    if (!needed.empty()) note->append(note->empty() ? "" : "\n").append(needed);
  }
  return removed || changed;
}

}  // namespace nist::xml_edit
