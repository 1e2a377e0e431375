#include "record_layer/xml/editing/xml_row_writes.h"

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
#include "record_layer/xml/schema/element_values.h"
#include "record_layer/xml/schema/required_children.h"
#include "record_layer/xml/schema/schema_facts.h"
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/usual_prefixes.h"
#include "record_layer/xml/schema/value_forms.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/editing/xml_record_creation.h"

namespace nist::xml_edit {

namespace {

// The code of a position not known, which a missing position reads as.
constexpr std::string_view kUnknown = "255";

}  // namespace

bool FormRefusals::Run(const std::function<bool()>& run) {
  try {
    return run();
  } catch (const ValueOutOfForm& refused) {
    refused_ += (refused_.empty() ? "" : "; ") + std::string(refused.what());
  } catch (const EditFailed&) {
    if (refused_.empty()) throw;
  }
  return false;
}

void FormRefusals::Refuse() const {
  if (!refused_.empty()) throw ValueOutOfForm(refused_);
}

std::string FieldNamed(const XmlSetterRow& row) {
  const std::string mnemonic(row.mnemonic);
  return row.field == 0 ? mnemonic : "field " + std::to_string(row.field) + " (" + mnemonic + ")";
}

namespace {

// A value of another form than the schemas give the element it goes into is
// refused; an empty one is not judged here (emptying has rules of its own).
void CheckValueForm(std::string_view element, std::string_view value, const std::function<std::string()>& what) {
  const XmlElementForm* form = XmlFormOf(element);
  if (!form || value.empty() || XmlValueHasForm(*form, value)) return;
  throw ValueOutOfForm(what() + " takes " + XmlFormDescription(*form) + ", not \"" + std::string(value) + "\"");
}

// The same for a value written into `element`, unless it holds it already.
void CheckWrite(pugi::xml_node element, std::string_view value, const std::function<std::string()>& what) {
  if (!ShowsAlready(element, value)) CheckValueForm(element.name(), value, what);
}

}  // namespace

// A new item of alternating coordinates (x, y, x, y) after the item before it
// and the partner element right after that, so each point keeps its pair.
pugi::xml_node PlaceAfterPrevious(pugi::xml_node element, pugi::xml_node previous, std::string_view partner,
                                  EditJournal& journal) {
  pugi::xml_node after = previous;
  if (pugi::xml_node next = previous.next_sibling(); next && next != element && dom::IsOrSubstitutes(next, partner))
    after = next;
  return after.next_sibling() == element ? element : journal.MoveAfter(element, after);
}

// The index-th item element below `parent`, padded with empty ones (with
// unknown ones, "255", in a list of positions).
void WriteItemIn(pugi::xml_node parent, const XmlSetterRow& row, std::string_view value, EditJournal& journal) {
  const size_t index = static_cast<size_t>(row.index);
  std::vector<pugi::xml_node> items = ChildrenNamed(parent, row.item);
  while (items.size() < index) {
    pugi::xml_node element = AppendNamed(parent, row.item, journal);
    if (!row.partner.empty() && !items.empty())
      element = PlaceAfterPrevious(element, items.back(), row.partner, journal);
    if ((row.flags & kUnknownPosition) != 0 && items.size() + 1 < index) WriteLeaf(element, kUnknown, journal);
    items.push_back(element);
  }
  CheckWrite(items[index - 1], value, [&row] { return FieldNamed(row); });
  WriteLeaf(items[index - 1], value, journal);
}

// Removes the element at `path` below `item`; true when `item` is then left
// holding no value. (The containers it leaves holding none are judged with
// the edit's other removals.)
bool RemoveLeaf(pugi::xml_node item, std::string_view path, const EditContext& edit) {
  if (const pugi::xml_node node = FindChoicePath(item, path); node && node != item) edit.journal.Remove(node);
  return dom::HoldsNoValue(item, &edit.references);
}

namespace {

// An emptied value at `path` goes, and only it: the containers it leaves
// holding no value are judged with the edit's other removals
// (ContainerJudge), which takes out what may go and keeps what must stay
// with its parent. A value the document does not hold writes nothing.
// Nullopt for an element the schemas do not describe (a record type they do
// not have), which is emptied in place.
std::optional<bool> RemoveEmptiedValue(pugi::xml_node record, std::string_view path,
                                       EditJournal& journal) {
  const pugi::xml_node node = FindChoicePath(record, path);
  if (node && !dom::SchemaFactsOf(node.parent().name())) return std::nullopt;
  if (!node || ShownValue(node).empty()) return false;
  journal.Remove(node);
  return true;
}

}  // namespace

// One item element below `parent` per item of the value, reusing the run
// that is there and keeping it together; "a/b" items hold their value in
// the leaf b.
bool WriteRepeatedIn(pugi::xml_node parent, const XmlSetterRow& row, std::string_view value, const EditContext& edit) {
  EditJournal& journal = edit.journal;
  const size_t slash = row.item.find('/');
  const std::string_view item = row.item.substr(0, slash);
  const std::string_view leaf = slash == std::string_view::npos ? std::string_view() : row.item.substr(slash + 1);
  std::vector<pugi::xml_node> run = ChildrenNamed(parent, item);
  const std::vector<std::string_view> values = SplitItems(value);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i == run.size()) run.push_back(AppendNamed(parent, item, journal, run.empty() ? pugi::xml_node() : run.back()));
    if (leaf.empty()) {
      CheckWrite(run[i], values[i], [&row] { return FieldNamed(row); });
      ReplaceText(run[i], values[i], journal);
    } else {
      const pugi::xml_node held = FindChoicePath(run[i], leaf);
      const bool same = held && ShowsAlready(held, values[i]);
      WriteAtPath(run[i], values[i], leaf, journal);
      if (const pugi::xml_node written = FindChoicePath(run[i], leaf); written && !same)
        CheckValueForm(written.name(), values[i], [&row] { return FieldNamed(row); });
    }
  }
  // Surplus items of a leaf row lose only that leaf (a vertex keeps its other
  // coordinate) and go only when nothing else is left in them.
  for (size_t i = values.size(); i < run.size(); ++i) {
    if (!leaf.empty() && !RemoveLeaf(run[i], leaf, edit)) continue;
    journal.Remove(run[i]);
  }
  return true;
}

// The same below the element at `parent_path`, made when absent. An emptied
// list that leaves its element holding nothing where the schemas require
// something in it takes it along, as an emptied value does.
bool WriteRepeated(pugi::xml_node record, const XmlSetterRow& row, std::string_view parent_path,
                   std::string_view value, const EditContext& edit) {
  if (value.empty()) {
    const pugi::xml_node parent = FindChoicePath(record, parent_path);
    if (!parent || ChildrenNamed(parent, row.item.substr(0, row.item.find('/'))).empty()) return false;
    WriteRepeatedIn(parent, row, value, edit);
    return true;
  }
  return WriteRepeatedIn(FindOrCreate(record, parent_path, edit.journal), row, value, edit);
}

std::string_view LeafOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return FirstChoice(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A path the schemas have a place for, as far as the schemas' child order
// knows the parents, ending in an element that holds a value: an earlier
// place the reader still reads is not written.
bool SchemaPlace(std::string_view record_name, std::string_view path, bool value_leaf = true) {
  std::string_view parent = record_name;
  bool placed = true;
  ForEachName(path, [&](std::string_view names) {
    const std::string_view name = FirstChoice(names);
    if (placed && dom::HasChildOrder(parent) && dom::ChildRank(parent, name) < 0 &&
        dom::ChildRank(parent, dom::ConcreteElementOf(name)) < 0)
      placed = false;
    parent = name;
  });
  return placed && (!value_leaf || !dom::HasChildOrder(parent));
}

std::vector<std::string> WritablePaths(int record_type, std::vector<std::string> paths) {
  if (paths.size() < 2) return paths;
  const std::string_view record_name = XmlRecordElementName(record_type);
  std::vector<std::string> placed;
  for (const std::string& path : paths)
    if (SchemaPlace(record_name, path)) placed.push_back(path);
  return placed.empty() ? paths : placed;
}

// How many steps of `path` the record holds, from the top.
size_t HeldDepth(pugi::xml_node record, std::string_view path) {
  size_t depth = 0;
  pugi::xml_node node = record;
  ForEachName(path, [&](std::string_view name) {
    node = node ? ChoiceChild(node, name) : pugi::xml_node();
    if (node) ++depth;
  });
  return depth;
}

// True when the form of the path's leaf holds the value (any value where it
// has none, and the empty one).
bool LeafTakes(std::string_view path, std::string_view value) {
  const XmlElementForm* form = XmlFormOf(LeafOf(path));
  return !form || value.empty() || XmlValueHasForm(*form, value);
}

std::string_view ParentPathOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// The element the record holds at another of a field's whole-path
// alternatives than `path` that a write at `path` replaces: one in the same
// parent that the schemas give one place with `path`'s leaf (a date or a
// date and time); a null node when there is none, or `path` is held.
pugi::xml_node ReplacedAlternative(pugi::xml_node record, const std::vector<std::string>& paths,
                                   std::string_view path) {
  if (paths.size() < 2 || FindChoicePath(record, path)) return {};
  for (const std::string& other : paths) {
    const pugi::xml_node held = other == path ? pugi::xml_node() : FindChoicePath(record, other);
    if (held && held.parent() == FindChoicePath(record, ParentPathOf(path)) &&
        dom::AreAlternatives(held.parent().name(), held.name(), LeafOf(path)))
      return held;
  }
  return {};
}

// Of a field's whole-path alternatives, the one the record holds, unless its
// leaf's form refuses the value and an alternative it replaces takes it; when
// it holds none, of those that reach deepest into what it holds (a part goes
// into the group the record has), the first whose leaf's form holds the
// value (a date without time goes to nc:Date, not nc:DateTime).
std::string ChooseWholePath(pugi::xml_node record, const std::vector<std::string>& paths, std::string_view value) {
  if (paths.size() == 1) return paths.front();
  for (const std::string& path : paths) {
    if (!FindChoicePath(record, path)) continue;
    if (!LeafTakes(path, value))
      for (const std::string& other : paths)
        if (ReplacedAlternative(record, paths, other) && LeafTakes(other, value)) return other;
    return path;
  }
  size_t deepest = 0;
  for (const std::string& path : paths) deepest = std::max(deepest, HeldDepth(record, path));
  for (const std::string& path : paths)
    if (HeldDepth(record, path) == deepest && LeafTakes(path, value)) return path;
  for (const std::string& path : paths)
    if (HeldDepth(record, path) == deepest) return path;
  return paths.front();
}

// A vertex list's value: pairs of coordinates of their elements' form, as
// many vertices as the schemas allow; empty clears it.
void CheckVertices(const XmlSetterRow& row, const XmlVertexList& list, std::string_view value) {
  if (value.empty()) return;
  const std::vector<std::string_view> coordinates = SplitItems(value);
  const size_t vertices = coordinates.size() / 2;
  bool fits = coordinates.size() % 2 == 0 && vertices >= static_cast<size_t>(list.least) &&
              vertices <= static_cast<size_t>(list.most);
  for (size_t i = 0; fits && i < coordinates.size(); ++i) {
    const XmlElementForm* form = XmlFormOf(i % 2 ? list.y : list.x);
    fits = !coordinates[i].empty() && (!form || XmlValueHasForm(*form, coordinates[i]));
  }
  if (fits) return;
  const std::string& separator = Store().list_separator;
  throw ValueOutOfForm(FieldNamed(row) + " takes " + std::to_string(list.least) + " to " + std::to_string(list.most) +
                   " vertices, each its x and y as integers, all separated by \"" + separator + "\", not \"" +
                   std::string(value) + "\"");
}

// A path the record cannot hold (an element the schemas do not have there)
// and a value the leaf's type cannot hold are refused before anything is
// written. (An element the record holds already, and a leaf of element
// content written as text, as earlier editors did, stay editable in place.)
void CheckForm(pugi::xml_node record, const XmlSetterRow& row, std::string_view path, std::string_view value) {
  // Only the elements the write would create need a place: the deepest one
  // the record holds is where they start.
  pugi::xml_node held = record;
  std::string_view held_name = record.name();
  std::string_view rest = path;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    pugi::xml_node child = ChoiceChild(held, rest.substr(0, slash));
    if (!child) break;
    held = child;
    held_name = FirstChoice(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  if (!rest.empty() && !SchemaPlace(held_name, rest, false))
    throw EditFailed(FieldNamed(row) + " has no element in the XML schemas where this record keeps it");
  if (const XmlVertexList* list = XmlVertexListOf(LeafOf(path))) {
    CheckVertices(row, *list, value);
    return;
  }
  // A value written back as the document holds it writes nothing, whatever
  // its form.
  if (rest.empty() && dom::TextContent(held) == value) return;
  CheckValueForm(LeafOf(path), value, [&row] { return FieldNamed(row); });
}

// The path a text of the reader is written at: the whole path the record
// holds or the value's form suits, its single-name choices resolved.
std::string TextChoicesFor(const XmlSetterTable& table, pugi::xml_node record, int field, std::string_view text,
                           std::string_view value) {
  const std::vector<std::string> paths =
      WritablePaths(table.record_type, XmlElementPathAlternativesOf(table.record_type, field, text));
  return ChooseWholePath(record, paths, value);
}
std::string TextPathFor(const XmlSetterTable& table, pugi::xml_node record, int field, std::string_view text,
                        std::string_view value) {
  return ResolveAlternatives(table, record, TextChoicesFor(table, record, field, text, value), value);
}

// An element on the way to a part that holds the whole field as its text
// (an earlier editor's form) gives the text up for the parts; true when
// there was one.
bool ClearWholeText(pugi::xml_node record, std::string_view path, EditJournal& journal) {
  const std::vector<std::string_view> names = SplitPath(path);
  pugi::xml_node node = record;
  for (size_t k = 0; k + 1 < names.size() && node; ++k) {
    node = ChoiceChild(node, names[k]);
    if (node && HoldsTextOnly(node)) {
      ReplaceText(node, {}, journal);
      return true;
    }
  }
  return false;
}

// A join whose parts are the field's named subfields takes every part, or
// none: a value of fewer or more parts would land in the wrong ones.
void CheckNamedParts(const XmlSetterTable& table, const XmlSetterRow& row, std::span<const std::string_view> parts,
                     std::string_view value) {
  const auto entries = SubfieldEntries(table.record_type, row.field);
  if (value.empty() || entries.size() != parts.size() || SplitItems(value).size() == parts.size()) return;
  std::string names;
  for (const SubfieldEntry& entry : entries) {
    if (!names.empty()) names += ", ";
    names += entry.description;
  }
  throw EditFailed(FieldNamed(row) + " takes its " + std::to_string(parts.size()) + " parts separated by \"" +
                   Store().list_separator + "\" (" + names + "), not \"" + std::string(value) + "\"");
}

std::string ItemNamed(const XmlSetterRow& row, size_t k) {
  return FieldNamed(row) + " item " + std::to_string(k + 1);
}

bool WriteItemPiece(pugi::xml_node item, std::string_view inside, std::string_view piece, const EditContext& edit,
                    const std::function<std::string()>& what, const FieldItems* field);  // below
template <typename WritePiece>
bool WriteEachItem(pugi::xml_node base, std::string_view to_parent, std::string_view item, std::string_view kinds,
                   std::vector<std::string_view>& pieces, EditJournal& journal, WritePiece&& write,
                   const FieldItems* field = nullptr);  // below

// The value's items into the elements of the parts, in order; a missing
// item clears its element, or creates nothing when there is none. A field
// read item by item takes a value of several items (RS between them) item
// by item, each piece's parts into the elements of its own item.
bool WriteJoin(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row, std::string_view value,
               const EditContext& edit, const FieldItems* field) {
  EditJournal& journal = edit.journal;
  const std::vector<std::string_view> parts = SplitBlanks(row.parts);
  const XmlRepeatedItem* repeated = ItemOfRow(table, row);
  if (repeated && value.find(static_cast<char>(RS)) != std::string_view::npos) {
    std::vector<std::string_view> pieces = ItemsOfValue(value);
    std::vector<std::string> paths(parts.size());
    std::vector<std::string_view> insides(parts.size());
    std::string_view to_parent, item;
    for (size_t i = 0; i < parts.size(); ++i) {
      paths[i] = TextPathFor(table, record, row.field, parts[i], {});
      std::string_view parent_i;
      if (!SplitAtItem(paths[i], repeated->item, parent_i, insides[i]) || (i > 0 && parent_i != to_parent))
        throw EditFailed("the field's items have no element of their own");
      to_parent = parent_i;
      item = ItemStepOf(paths[i], to_parent, insides[i]);
    }
    FormRefusals forms;
    for (std::string_view piece : pieces) {
      CheckNamedParts(table, row, parts, piece);
      const std::vector<std::string_view> items = SplitItems(piece);
      for (size_t i = 0; i < parts.size(); ++i)
        forms.Check([&] { CheckForm(record, row, paths[i], i < items.size() ? items[i] : ""); });
    }
    forms.Refuse();
    bool wrote = false;
    for (const std::string& path : paths) wrote = ClearWholeText(record, path, journal) || wrote;
    return WriteEachItem(record, to_parent, item, item, pieces, journal,
                         [&](pugi::xml_node element, size_t k) {
                           const std::vector<std::string_view> items = SplitItems(pieces[k]);
                           const auto what = [&row, k] { return ItemNamed(row, k); };
                           bool changed = false;
                           for (size_t i = 0; i < parts.size(); ++i)
                             changed = WriteItemPiece(element, insides[i], i < items.size() ? items[i] : "", edit,
                                                      what, field) ||
                                       changed;
                           return changed;
                         }, field) ||
           wrote;
  }
  CheckNamedParts(table, row, parts, value);
  std::vector<std::string_view> items = SplitItems(value);
  // More items than parts: the last part keeps the rest whole.
  if (items.size() > parts.size() && !parts.empty()) {
    const size_t last_start = static_cast<size_t>(items[parts.size() - 1].data() - value.data());
    items.resize(parts.size());
    items.back() = value.substr(last_start);
  }
  std::vector<std::string> paths(parts.size());
  FormRefusals forms;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view item = i < items.size() ? items[i] : std::string_view();
    paths[i] = TextPathFor(table, record, row.field, parts[i], item);
    forms.Check([&] { CheckForm(record, row, paths[i], item); });
  }
  forms.Refuse();
  bool wrote = false;
  for (const std::string& path : paths) wrote = ClearWholeText(record, path, journal) || wrote;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view item = i < items.size() ? items[i] : std::string_view();
    if (item.empty()) {
      if (const std::optional<bool> removed = RemoveEmptiedValue(record, paths[i], journal)) {
        wrote = *removed || wrote;
        continue;
      }
    }
    WriteAtPath(record, item, paths[i], journal);
    wrote = true;
  }
  return wrote;
}

const XmlRepeatedItem* ItemOfRow(const XmlSetterTable& table, const XmlSetterRow& row) {
  const bool each_item = row.write == XmlWrite::kItem && (row.flags & kInEachItem) != 0;
  if ((row.write != XmlWrite::kText && row.write != XmlWrite::kRepeated && row.write != XmlWrite::kJoin &&
       !each_item) ||
      (row.flags & kBelowImage) != 0)
    return nullptr;
  const XmlRecordSpec* spec = XmlRecordSpecOf(table.record_type);
  return spec ? XmlRepeatedItemEntry(*spec, row.field) : nullptr;
}

// Piece k of `pieces` into the k-th item element below `to_parent` of `base`
// (an element of any of the kinds "a|b" of `kinds`, in document order),
// through write(item element, k), which answers whether it changed
// anything. An item beyond the last is made as `item` after it (trailing
// empty pieces make none); items beyond the pieces are removed. The pieces
// of a field an edit writes are first fitted to the items the field holds
// after the edit (`field`); others (the lists inside an item) hold exactly
// the items of the value.
template <typename WritePiece>
bool WriteEachItem(pugi::xml_node base, std::string_view to_parent, std::string_view item, std::string_view kinds,
                   std::vector<std::string_view>& pieces, EditJournal& journal, WritePiece&& write,
                   const FieldItems* field) {
  pugi::xml_node parent = to_parent.empty() ? base : FindChoicePath(base, to_parent);
  std::vector<pugi::xml_node> items = parent ? ChildrenNamed(parent, kinds) : std::vector<pugi::xml_node>();
  // Items beyond the field's count lose its pieces only: what they hold of
  // other fields stays, and the item rule takes out those left holding none.
  if (field) pieces.resize(std::max(field->target, items.size()));
  size_t needed = pieces.size();
  while (needed > 0 && pieces[needed - 1].empty()) --needed;
  bool wrote = false;
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (k >= items.size()) {
      if (k >= needed) break;
      if (!parent) parent = FindOrCreate(base, to_parent, journal);
      // Right after the item before it: the run stays together.
      items.push_back(AppendNamed(parent, field ? field->KindOfNew(k, item) : item, journal,
                                  items.empty() ? pugi::xml_node() : items.back()));
      wrote = true;
    }
    wrote = write(items[k], k) || wrote;
  }
  for (size_t k = pieces.size(); k < items.size(); ++k) {
    journal.Remove(items[k]);
    wrote = true;
  }
  return wrote;
}

namespace {

// The refusal of an emptied piece of an item whose element (`required`: ""
// its own value) the schemas require in each item: kept for the end of the
// edit where the field's items wait for it (the item may go whole), else
// at once.
void RefuseInItem(pugi::xml_node item, std::string refusal, const FieldItems* field) {
  if (!field || !field->later) throw EditFailed(refusal);
  field->later->held.push_back({item, field->field, std::move(refusal)});
}
void RefuseEmptyPiece(const std::string& what, std::string_view required, pugi::xml_node item,
                      const FieldItems* field) {
  RefuseInItem(item,
               what + " cannot be empty: the XML schemas require " +
                   (required.empty() ? std::string("a value") : std::string(required)) + " in each " + item.name() +
                   " (an item goes when every subfield of the field leaves it out)",
               field);
}

}  // namespace

bool LaterOfNameHoldsValue(pugi::xml_node node, dom::ReferencedIds* references) {
  for (pugi::xml_node next = node.next_sibling(node.name()); next; next = next.next_sibling(node.name()))
    if (!dom::HoldsNoValue(next, references)) return true;
  return false;
}

// A piece into the element at `inside` of one item ("" the item itself);
// a piece equal to what it holds, or empty where it holds nothing, leaves
// it alone. An empty piece removes an element the item may go without (and
// the elements that leaves empty); one the schemas require in the item is
// refused unless the edit leaves the item holding nothing (RefuseEmptyPiece).
// `what` names the item for the message.
bool WriteItemPiece(pugi::xml_node item, std::string_view inside, std::string_view piece, const EditContext& edit,
                    const std::function<std::string()>& what, const FieldItems* field) {
  EditJournal& journal = edit.journal;
  const pugi::xml_node held = inside.empty() ? item : FindChoicePath(item, inside);
  if (held ? ShownValue(held) == piece : piece.empty()) return false;
  if (piece.empty() && !XmlVertexListOf(LeafOf(inside))) {
    const pugi::xml_node top = inside.empty() ? pugi::xml_node() : ChoiceChild(item, inside.substr(0, inside.find('/')));
    if (!top || dom::IsRequiredChild(item, top)) RefuseEmptyPiece(what(), top ? top.name() : "", item, field);
    // The first of several of its name (a delta's first angle) is emptied in
    // place: taking it out would give its place to the next. The edit's end
    // takes it out once none after it holds a value.
    if (top && held == top && LaterOfNameHoldsValue(held, &edit.references)) ReplaceText(held, {}, journal);
    else if (top) RemoveLeaf(item, inside, edit);
    else ReplaceText(item, {}, journal);
    return true;
  }
  if (inside.empty()) {
    CheckValueForm(item.name(), piece, what);
    WriteLeaf(item, piece, journal);
  } else {
    WriteAtPath(item, piece, inside, journal);
    if (const pugi::xml_node written = FindChoicePath(item, inside)) CheckValueForm(written.name(), piece, what);
  }
  return true;
}

std::string_view ItemStepOf(std::string_view path, std::string_view to_parent, std::string_view inside) {
  const size_t start = to_parent.empty() ? 0 : to_parent.size() + 1;
  const size_t end = inside.empty() ? path.size() : path.size() - inside.size() - 1;
  return path.substr(start, end - start);
}

// The steps of `path` after its first `skip`.
std::string_view StepsAfter(std::string_view path, size_t skip) {
  for (; skip > 0 && !path.empty(); --skip) {
    const size_t slash = path.find('/');
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return path;
}

size_t StepCount(std::string_view path) {
  return path.empty() ? 0 : static_cast<size_t>(std::ranges::count(path, '/')) + 1;
}

std::string_view InsideChoices(std::string_view choices, std::string_view path, std::string_view inside,
                               bool kinds) {
  return kinds && StepCount(choices) == StepCount(path) ? StepsAfter(choices, StepCount(path) - StepCount(inside))
                                                        : inside;
}

// A value of items (RS between them, as the reader shows them): piece k
// goes to the element at the path inside the k-th item, and the field
// holds as many items as the value. A path through the item's nested
// element takes each piece as a list (split at the list separator), its
// j-th value into the j-th nested element, as many nested elements as
// values. An item of several kinds ("a|b") takes its piece at its own
// kind's element: `choices` is the path with the choices of its steps
// (the path resolved for the first kind).
bool WriteItems(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row, std::string_view path,
                std::string_view choices, const XmlRepeatedItem& repeated, std::string_view value,
                const EditContext& edit, const FieldItems* field) {
  EditJournal& journal = edit.journal;
  std::string_view to_parent, inside, to_nested, in_nested;
  if (!SplitAtItem(path, repeated.item, to_parent, inside)) {
    if (value.find(static_cast<char>(RS)) != std::string_view::npos)
      throw EditFailed("the field's items have no element of their own");
    WriteAtPath(record, value, path, journal);
    return true;
  }
  const std::string_view item = ItemStepOf(path, to_parent, inside);
  const bool nested = SplitAtItem(inside, repeated.nested, to_nested, in_nested);
  const bool kinds = repeated.item.find('|') != std::string_view::npos;
  const std::string_view inside_choices = InsideChoices(choices, path, inside, kinds);
  std::vector<std::string_view> pieces = ItemsOfValue(value);
  auto what = [&row](size_t k) {
    return [&row, k] { return ItemNamed(row, k); };
  };
  return WriteEachItem(record, to_parent, item, repeated.item, pieces, journal, [&](pugi::xml_node element, size_t k) {
    if (!nested) {
      if (!kinds) return WriteItemPiece(element, inside, pieces[k], edit, what(k), field);
      const std::string own = ResolveAlternatives(table, element, inside_choices, pieces[k]);
      CheckForm(element, row, own, pieces[k]);
      return WriteItemPiece(element, own, pieces[k], edit, what(k), field);
    }
    if (pieces[k].empty()) {
      // An empty piece where no nested element holds the value shows what
      // the item holds: nothing to write.
      const pugi::xml_node parent = to_nested.empty() ? element : FindChoicePath(element, to_nested);
      const std::vector<pugi::xml_node> held =
          parent ? ChildrenNamed(parent, repeated.nested) : std::vector<pugi::xml_node>();
      if (std::ranges::none_of(held, [&](pugi::xml_node n) { return in_nested.empty() || FindChoicePath(n, in_nested); }))
        return false;
    }
    std::vector<std::string_view> values = SplitItems(pieces[k]);
    return WriteEachItem(element, to_nested, repeated.nested, repeated.nested, values, journal,
                         [&](pugi::xml_node nested_element, size_t j) {
                           return WriteItemPiece(nested_element, in_nested, values[j], edit, what(k), field);
                         });
  }, field);
}

// An item row whose parent is the item element of a field read item by
// item: piece k of the value into the k-th item, each checked first; a
// piece equal to what its item holds leaves it alone.
bool WriteInEachItem(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row,
                     std::string_view parent_path, std::string_view value, EditJournal& journal,
                     const FieldItems* field) {
  const XmlRecordSpec* spec = XmlRecordSpecOf(table.record_type);
  const XmlRepeatedItem* repeated = spec ? XmlRepeatedItemEntry(*spec, row.field) : nullptr;
  std::string_view to_parent, inside;
  if (!repeated || !SplitAtItem(parent_path, repeated->item, to_parent, inside) || !inside.empty())
    throw EditFailed("the field's items have no element of their own");
  const std::string leaf_path = std::string(parent_path) + "/" + std::string(row.item);
  std::vector<std::string_view> pieces = ItemsOfValue(value);
  FormRefusals forms;
  for (std::string_view piece : pieces) forms.Check([&] { CheckForm(record, row, leaf_path, piece); });
  forms.Refuse();
  const std::string_view item_step = ItemStepOf(parent_path, to_parent, inside);
  return WriteEachItem(record, to_parent, item_step, item_step, pieces, journal,
                       [&](pugi::xml_node item, size_t k) {
                         const std::string_view piece = pieces[k];
                         const std::vector<pugi::xml_node> held = ChildrenNamed(item, row.item);
                         const size_t index = static_cast<size_t>(row.index);
                         if (index <= held.size() ? ShownValue(held[index - 1]) == piece : piece.empty()) return false;
                         // The index-th of the element (a line's second point) where the
                         // schemas require as many.
                         if (piece.empty() && dom::IsRequiredChildName(item, row.item, index))
                           RefuseEmptyPiece(ItemNamed(row, k),
                                            (index > 1 ? std::to_string(index) + " of " : "") + std::string(row.item),
                                            item, field);
                         WriteItemIn(item, row, piece, journal);
                         return true;
                       }, field);
}

std::string ImagePathOf(int record_type, std::string_view path) {
  const XmlRecordSpec* spec = XmlRecordSpecOf(record_type);
  if (!spec || spec->image_container.empty() || spec->image_without_container) return std::string(path);
  return std::string(spec->image_container) + "/" + std::string(path);
}

// A named part of a field that is also written whole (a join), which an
// earlier editor may have written whole into the element of its parts: that
// text gives way to the parts, as a whole write does.
bool PartOfWholeText(const XmlSetterTable& table, const XmlSetterRow& row) {
  if (row.match != XmlMatch::kSubfield) return false;
  const XmlSetterRow* whole = MatchSetterRow(table, row.field, "");
  return whole && whole->write == XmlWrite::kJoin;
}

std::string TextRowChoices(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row,
                           std::string_view value) {
  if ((row.flags & kBelowImage) != 0) return ImagePathOf(table.record_type, row.path);
  if (!row.path.empty()) return std::string(row.path);
  return TextChoicesFor(table, record, row.field, row.reads.empty() ? row.mnemonic : row.reads, value);
}

// The whole-path alternatives of a text row of the reader's paths; none for
// a row of a path of its own.
std::vector<std::string> TextRowPaths(const XmlSetterTable& table, const XmlSetterRow& row) {
  if ((row.flags & kBelowImage) != 0 || !row.path.empty()) return {};
  return WritablePaths(table.record_type, XmlElementPathAlternativesOf(table.record_type, row.field,
                                                                       row.reads.empty() ? row.mnemonic : row.reads));
}

// The index-th item element below the row's parent, padded with empty ones.
// In a list of positions the n-th code is position n and a missing one
// reads as unknown: the padding is unknown positions, an unknown or emptied
// position beyond those held writes nothing, and only the last position
// can go (a later one would take its place).
bool WriteItem(pugi::xml_node record, const XmlSetterRow& row, std::string_view parent_path, std::string_view value,
               EditJournal& journal) {
  const std::vector<std::string_view> names = SplitPath(parent_path);
  if ((row.flags & kInExistingImage) != 0 && (names.empty() || !ChoiceChild(record, names.front())))
    return false;
  if ((row.flags & kUnknownPosition) != 0) {
    const size_t index = static_cast<size_t>(row.index);
    const pugi::xml_node parent = FindChoicePath(record, parent_path);
    const std::vector<pugi::xml_node> held = parent ? ChildrenNamed(parent, row.item) : std::vector<pugi::xml_node>();
    if (held.size() < index && (value.empty() || (index > 1 && value == kUnknown))) return false;
    if (value.empty()) {
      if (held.size() > index)
        throw EditFailed(FieldNamed(row) + " cannot be emptied while a later position is given: the XML record " +
                         "lists its positions in order, and the next would take its place (" + std::string(kUnknown) +
                         " marks a position not known)");
      journal.Remove(held.back());
      return true;
    }
    CheckForm(record, row, std::string(parent_path) + "/" + std::string(row.item), value);
  }
  WriteItemIn(FindOrCreate(record, parent_path, journal), row, value, journal);
  return true;
}

bool WriteRow(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row, std::string_view value,
              const EditContext& edit, const FieldItems* field) {
  EditJournal& journal = edit.journal;
  switch (row.write) {
    case XmlWrite::kNothing:
      return false;
    case XmlWrite::kText: {
      const std::string choices = TextRowChoices(table, record, row, value);
      const std::string path = ResolveAlternatives(table, record, choices, value);
      if (const XmlRepeatedItem* repeated = ItemOfRow(table, row)) {
        // An item of several kinds is checked at its own kind's element.
        const bool kinds = repeated->item.find('|') != std::string_view::npos;
        FormRefusals forms;
        for (std::string_view piece : ItemsOfValue(value)) {
          if (kinds) break;
          if (repeated->nested.empty()) {
            forms.Check([&] { CheckForm(record, row, path, piece); });
          } else {
            for (std::string_view one : SplitItems(piece)) forms.Check([&] { CheckForm(record, row, path, one); });
          }
        }
        forms.Refuse();
        const bool cleared = PartOfWholeText(table, row) && ClearWholeText(record, path, journal);
        return WriteItems(table, record, row, path, choices, *repeated, value, edit, field) || cleared;
      }
      CheckForm(record, row, path, value);
      if (PartOfWholeText(table, row)) ClearWholeText(record, path, journal);
      if (const pugi::xml_node replaced = ReplacedAlternative(record, TextRowPaths(table, row), path))
        journal.Remove(replaced);
      if (value.empty())
        if (const std::optional<bool> removed = RemoveEmptiedValue(record, path, journal)) return *removed;
      WriteAtPath(record, value, path, journal);
      return true;
    }
    case XmlWrite::kNoPlace:
      throw EditFailed(FieldNamed(row) + " has no element in the XML schemas where this record keeps it");
    case XmlWrite::kItem: {
      const std::string parent_path = ResolveAlternatives(table, record, row.path);
      if ((row.flags & kInEachItem) == 0) return WriteItem(record, row, parent_path, value, journal);
      return WriteInEachItem(table, record, row, parent_path, value, journal, field);
    }
    case XmlWrite::kRepeated: {
      const std::string parent_path = ResolveAlternatives(table, record, row.path);
      const XmlRepeatedItem* repeated = ItemOfRow(table, row);
      std::string_view to_parent, inside;
      if (!repeated || !SplitAtItem(parent_path, repeated->item, to_parent, inside) || !inside.empty()) {
        if (repeated && value.find(static_cast<char>(RS)) != std::string_view::npos)
          throw EditFailed("the field's items have no element of their own");
        return WriteRepeated(record, row, parent_path, value, edit);
      }
      // Each piece is the list of the item it stands for; an item the
      // schemas require the list's element in keeps it.
      std::vector<std::string_view> pieces = ItemsOfValue(value);
      const std::string_view element = row.item.substr(0, row.item.find('/'));
      return WriteEachItem(
          record, to_parent, ItemStepOf(parent_path, to_parent, inside), repeated->item, pieces, journal,
          [&](pugi::xml_node item, size_t k) {
            const bool held = dom::FirstOrSubstitute(item, element);
            const bool changed = WriteRepeatedIn(item, row, pieces[k], edit);
            if (held && !dom::FirstOrSubstitute(item, element) && dom::IsRequiredChildName(item, element))
              RefuseInItem(item,
                           ItemNamed(row, k) + " cannot be empty: the XML schemas require " + std::string(element) +
                               " in each " + item.name(),
                           field);
            return changed;
          },
          field);
    }
    case XmlWrite::kJoin:
      return WriteJoin(table, record, row, value, edit, field);
  }
  return false;
}

}  // namespace nist::xml_edit
