/*
 * Plans an edit of fields whose values sit in repeated XML elements, the items, and checks the
 * record once the values are written. Building an ItemEdit must come before the writes: it groups
 * the given rows by field, notes the items and vertex counts the record holds and works out how
 * many items each field is to have. Of hands out that plan for a row. Finish, after the writes,
 * compares the record with those notes, removes emptied or surplus items through the journal and
 * throws EditFailed for what cannot stand. It can throw after items were already removed.
 */
#include "record_layer/xml/editing/xml_item_edit.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/numbers.h"
#include "record_layer/store.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/editing/xml_row_writes.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/schema/element_values.h"
#include "record_layer/xml/schema/required_children.h"
#include "record_layer/xml/schema/schema_facts.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/schema/value_forms.h"

namespace nist::xml_edit {

// Splits the row's resolved path at its repeated item: the way down to the item's parent, the
// item's own step, and the way from the item to the value. A kText row with path "p/i/v" and item
// "i" gives "p", "i" and "v". Any other row must have a path ending at the item, since its inside
// part comes from row.item. A kJoin row gets no place.
std::optional<ItemPlace> ItemPlaceOf(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row) {
  const XmlRepeatedItem* repeated = ItemOfRow(table, row);
  if (!repeated || row.write == XmlWrite::kJoin) return std::nullopt;
  const bool text = row.write == XmlWrite::kText;
  const std::string choices = text ? TextRowChoices(table, record, row, {}) : std::string(row.path);
  const std::string path = ResolveAlternatives(table, record, choices);
  std::string_view to_parent, inside;
  if (!SplitAtItem(path, repeated->item, to_parent, inside) || (!text && !inside.empty())) return std::nullopt;
  return ItemPlace{std::string(to_parent), std::string(ItemStepOf(path, to_parent, inside)), repeated->item,
                   std::string(text ? InsideChoices(choices, path, inside, repeated->item.find('|') != std::string_view::npos)
                                    : row.item)};
}

// The first pair whose count element the polygon holds decides, and only that pair's vertex name
// is counted. A null polygon, or one without a count element, gives nullopt, which callers take as
// nothing to compare.
std::optional<PolygonCount> PolygonCountOf(pugi::xml_node polygon) {
  for (const auto& [count, vertex] : kPolygonCounts)
    if (pugi::xml_node stated = polygon ? dom::FirstOrSubstitute(polygon, count) : pugi::xml_node())
      return PolygonCount{dom::TextContent(stated), ChildrenNamed(polygon, vertex).size()};
  return std::nullopt;
}
// A count its vertices disagree with (a polygon of no vertices yet, as one
// whose vertices no row writes, takes any).
bool StatesOtherCount(const PolygonCount& polygon) {
  // Count text that does not parse disagrees with any vertices, as "4" does over three of them.
  const std::optional<int64_t> stated = ParseInteger(polygon.stated);
  return polygon.vertices > 0 && (!stated || *stated != static_cast<int64_t>(polygon.vertices));
}

// The number of items a row's value gives (an empty value none). A join's
// value of empty parts only, as the field shows when it holds none, counts
// one: its write empties the first item, which then goes as any item left
// holding no value, and those after it go as beyond the count.
size_t ItemCount(std::string_view value) {
  return value.empty() ? 0 : ItemsOfValue(value).size();
}

// The first step of a path, its choices kept.
std::string_view FirstStep(std::string_view path) { return path.substr(0, path.find('/')); }

// Every given row is sorted into its field before the first Plan call, because Plan decides from
// the complete set whether the edit covers the whole field.
ItemEdit::ItemEdit(const XmlSetterTable& table, pugi::xml_node record, std::span<const EditRow> rows,
                   FormRefusals& forms, dom::ReferencedIds& references)
    : table_(table), record_(record), forms_(forms), references_(references) {
  for (const EditRow& given : rows) {
    // A row outside any repeated item takes no part in the item plan, but it may still change a
    // polygon's vertex count or its vertices.
    if (!ItemOfRow(table, *given.row)) {
      NotePolygon(*given.row);
      continue;
    }
    Field& field = FieldOf(given.row->field);
    field.given.push_back(given);
  }
  for (Field& field : fields_) Plan(field);
  // ParentOf and ItemsOf read the field's first row, so a field for which no place was found must
  // not stay in the list.
  std::erase_if(fields_, [](const Field& field) { return field.rows.empty(); });
}

// The pointer leads into fields_, so it holds only as long as this ItemEdit does. A null answer
// means the row's field has no item plan.
const FieldItems* ItemEdit::Of(const XmlSetterRow& row) const {
  for (const Field& field : fields_)
    if (field.items.field == row.field && !field.rows.empty()) return &field.items;
  return nullptr;
}

bool ItemEdit::Finish(EditJournal& journal, const Gone& gone) {
  std::string missing;
  // Checked before any removal: CheckItems matches items to the notes by position, and a removed
  // item would shift those after it.
  for (const Field& field : fields_) CheckItems(field, missing);
  bool removed = false;
  // RemoveEmptied stands on the left of the || so that it runs for each field, even after an
  // earlier one has removed something.
  for (const Field& field : fields_) removed = RemoveEmptied(field, journal, gone) || removed;
  std::string refused;
  // A refusal put off during the writes counts only if its item is still in the record and still
  // holds a value of that field, which is known only after the removals. A refusal text already
  // contained in the message is not repeated.
  for (const auto& [item, number, refusal] : later_.held)
    if (Below(record_, item) && HoldsValueOf(number, item) && refused.find(refusal) == std::string::npos)
      refused += (refused.empty() ? "" : "; ") + refusal;
  if (!refused.empty() || !missing.empty())
    throw EditFailed(refused + (refused.empty() || missing.empty() ? "" : "; ") + missing);
  for (const auto& [row, path, before] : polygons_) {
    // A disagreement that stood before the edit and was left as it was passes; only a count or
    // vertex number that changed is judged.
    const std::optional<PolygonCount> after = PolygonCountOf(FindChoicePath(record_, path));
    if (after && after != before && StatesOtherCount(*after)) RefuseCount(CountNamed(row->field), *after);
  }
  return removed;
}

ItemEdit::Field& ItemEdit::FieldOf(int number) {
  for (Field& field : fields_)
    if (field.items.field == number) return field;
  fields_.emplace_back().items.field = number;
  return fields_.back();
}

// Looked up afresh on each call, as the writes may create the parent after planning. An empty path
// means the items sit directly in the record. The field must have at least one row.
pugi::xml_node ItemEdit::ParentOf(const Field& field) const {
  const std::string& to_parent = field.rows.front().second.to_parent;
  return to_parent.empty() ? record_ : FindChoicePath(record_, to_parent);
}

std::vector<pugi::xml_node> ItemEdit::ItemsOf(const Field& field) const {
  const pugi::xml_node parent = ParentOf(field);
  return parent ? ChildrenNamed(parent, field.rows.front().second.kinds) : std::vector<pugi::xml_node>();
}

// Notes the field's state before the edit and sets its target count. The filled and counts entries
// are matched to items by position later, so they hold only while new items come after the old
// ones.
void ItemEdit::Plan(Field& field) {
  const int number = field.items.field;
  const auto entries = SubfieldEntries(table_.record_type, number);
  bool every_row = true;
  for (const SubfieldEntry& entry : entries) {
    const XmlSetterRow* row = MatchSetterRow(table_, number, entry.mnemonic);
    // The match can answer with a row of another field, which has no place in this plan.
    std::optional<ItemPlace> place = row && row->field == number ? ItemPlaceOf(table_, record_, *row) : std::nullopt;
    if (!place) continue;
    field.rows.emplace_back(row, std::move(*place));
    // Rows are compared by address, so the given rows must point into the same table. A subfield
    // without an item place was skipped above and does not keep the edit from being whole.
    every_row = every_row && std::ranges::any_of(field.given, [row](const EditRow& given) { return given.row == row; });
  }
  // A row of the field as a whole (a join, or a field without subfields)
  // gives every item.
  bool whole = every_row;
  for (const EditRow& given : field.given) {
    whole = whole || std::ranges::none_of(entries, [&](const SubfieldEntry& entry) {
              return Upper(entry.mnemonic) == given.row->mnemonic;
            });
    // With no subfield row to locate the items by, the given row itself supplies the place.
    if (field.rows.empty())
      if (std::optional<ItemPlace> place = ItemPlaceOf(table_, record_, *given.row))
        field.rows.emplace_back(given.row, std::move(*place));
  }
  if (field.rows.empty()) return;
  const std::vector<pugi::xml_node> items = ItemsOf(field);
  field.items.held = items.size();
  field.items.later = &later_;
  for (pugi::xml_node item : items) {
    field.filled.push_back(!HoldsNoValue(item));
    field.counts.push_back(PolygonCountOf(item));
  }
  size_t longest = 0;
  for (const EditRow& given : field.given) longest = std::max(longest, ItemCount(given.value));
  // With five items held and a longest value of three, a whole edit aims at three, leaving items 4
  // and 5 to be removed. An edit of only some subfields aims at five, since the others still have
  // values there.
  field.items.target = whole ? longest : std::max(longest, field.items.held);
  PlanKinds(field);
}

// Where items of one field can be different elements, the code given for each new item picks its
// element: the first kind the parent has a place for and whose code form the value fits. Existing
// items keep their kind, so the loop starts at the held count.
void ItemEdit::PlanKinds(Field& field) {
  const ItemPlace& place = field.rows.front().second;
  if (std::ranges::none_of(kKindsByCode, [&](const auto& kind) { return kind.first == place.item; })) return;
  const pugi::xml_node parent = ParentOf(field);
  for (const EditRow& given : field.given) {
    const auto row = std::ranges::find(field.rows, given.row, [](const auto& entry) { return entry.first; });
    if (row == field.rows.end()) continue;
    const std::vector<std::string_view> choices = SplitAtBars(FirstStep(row->second.inside));
    if (std::ranges::none_of(kKindsByCode, [&](const auto& kind) {
          return std::ranges::find(choices, kind.second) != choices.end();
        }))
      continue;
    const std::vector<std::string_view> codes = ItemsOfValue(given.value);
    for (size_t k = field.items.held; k < codes.size(); ++k) {
      std::string_view kind;
      const XmlElementForm* held_form = nullptr;
      for (const auto& [item, code] : kKindsByCode) {
        if (parent && !dom::HasPlaceFor(parent, item)) continue;
        const XmlElementForm* form = XmlFormOf(code);
        // The first available kind's form is kept for the message, in case no kind takes the code.
        if (!held_form) held_form = form;
        if (!codes[k].empty() && form && XmlValueHasForm(*form, codes[k])) {
          kind = item;
          break;
        }
      }
      // An empty code is not refused here, nor is one under a parent that does not exist yet.
      if (kind.empty() && parent && !codes[k].empty() && held_form)
        forms_.Check([&] {
          throw ValueOutOfForm(ItemNamed(*given.row, k) + " takes " + XmlFormDescription(*held_form) + ", not \"" +
                               std::string(codes[k]) + "\"");
        });
      // Entries count from the first new item: with two items held, the fourth item (k = 3) goes
      // to new_kinds[1]. An empty entry means no kind was found.
      field.items.new_kinds.resize(k - field.items.held + 1);
      field.items.new_kinds[k - field.items.held] = kind;
    }
  }
}

// Remembers the polygon a row touches, with its count before the edit, for Finish to compare. A
// kRepeated row writes the vertices, so its path is the polygon itself; a kText row writes the
// count element, so the last step is cut off: "a/b/count" gives "a/b".
void ItemEdit::NotePolygon(const XmlSetterRow& row) {
  std::string path;
  if (row.write == XmlWrite::kRepeated) {
    const std::string_view element = FirstStep(row.item);
    if (std::ranges::none_of(kPolygonCounts, [&](const auto& pair) { return pair.second == element; })) return;
    path = ResolveAlternatives(table_, record_, row.path);
  } else if (row.write == XmlWrite::kText) {
    path = ResolveAlternatives(table_, record_, TextRowChoices(table_, record_, row, {}));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos ||
        std::ranges::none_of(kPolygonCounts, [&](const auto& pair) { return pair.first == LeafOf(path); }))
      return;
    path.resize(slash);
  } else {
    return;
  }
  const std::optional<PolygonCount> before = PolygonCountOf(FindChoicePath(record_, path));
  polygons_.push_back({&row, std::move(path), before});
}

// Names the subfield whose path ends in a vertex count element, so the message points at the count
// even when the vertices were edited. Without such a subfield the field number stands alone.
std::string ItemEdit::CountNamed(int field) const {
  for (const SubfieldEntry& entry : SubfieldEntries(table_.record_type, field))
    if (const XmlSetterRow* row = MatchSetterRow(table_, field, entry.mnemonic);
        row && std::ranges::any_of(kPolygonCounts, [&](const auto& pair) {
          return LeafOf(SetterRowPath(table_, *row)) == pair.first;
        }))
      return "field " + std::to_string(field) + " (" + std::string(entry.mnemonic) + ")";
  return "field " + std::to_string(field);
}

void ItemEdit::RefuseCount(const std::string& what, const PolygonCount& polygon) {
  throw EditFailed(what + " states " + (polygon.stated.empty() ? std::string("no number of") : polygon.stated) +
                   " vertices where its polygon holds " + std::to_string(polygon.vertices) +
                   ": the vertex count is the number of vertices given");
}

// Gathers missing values into one message, while a wrong vertex count throws at once. If items 2
// to 4 are new and only item 3 has a value, last is 3: item 2 is reported, and the trailing item 4
// is left for RemoveEmptied.
void ItemEdit::CheckItems(const Field& field, std::string& missing) const {
  const std::vector<pugi::xml_node> items = ItemsOf(field);
  size_t last = items.size();  // after the last item holding a value
  while (last > 0 && HoldsNoValue(items[last - 1])) --last;
  for (size_t k = 0; k < items.size(); ++k) {
    const bool added = k >= field.items.held;
    if (added && HoldsNoValue(items[k])) {
      // It goes, unless a later item would then take its place.
      if (k + 1 < last)
        missing += (missing.empty() ? "" : "; ") + std::string("field ") + std::to_string(field.items.field) +
                   " item " + std::to_string(k + 1) + " cannot be empty while a later item is given: the XML " +
                   "record lists the field's items in order, and the next would take its place";
      continue;
    }
    for (const auto& [row, place] : field.rows) {
      const std::string_view top = FirstStep(place.inside);
      // An item row writes the index-th element of its name (a line's
      // second point): the ones before it, padded empty, are other rows'.
      const size_t nth = row->write == XmlWrite::kItem ? static_cast<size_t>(row->index) : 1;
      if (!added || top.empty() || Holds(items[k], top, nth) || !dom::IsRequiredChildName(items[k], top, nth))
        continue;
      missing += (missing.empty() ? "" : "; ") + ItemNamed(*row, k) + " must be given: the XML schemas require " +
                 (nth > 1 ? std::to_string(nth) + " of " : std::string()) + std::string(FirstChoice(top)) +
                 " in each " + items[k].name() + " (a new item takes a value in every subfield its kind requires)";
    }
    const std::optional<PolygonCount> count = PolygonCountOf(items[k]);
    // An old item is judged only if its count or vertices changed. Testing added first also keeps
    // counts[k] within the items noted at planning.
    if (count && (added || count != field.counts[k]) && StatesOtherCount(*count))
      RefuseCount(CountNamed(field.items.field) + " item " + std::to_string(k + 1), *count);
  }
}

// An element without a value still counts as held when SchemaFactsOf has an entry for its name.
bool ItemEdit::Holds(pugi::xml_node item, std::string_view name, size_t nth) const {
  const std::vector<pugi::xml_node> held = ChildrenNamed(item, name);
  return held.size() >= nth && (dom::SchemaFactsOf(held[nth - 1].name()) || !HoldsNoValue(held[nth - 1]));
}

// The elements of one item that belong to this field, by node address. An empty inside path makes
// the item itself the field's. A kItem row owns just the element at its 1-based index, so an index
// below 1 or past the run adds nothing.
std::unordered_set<pugi::xml_node_struct*> ItemEdit::OwnElements(const Field& field, pugi::xml_node item) {
  std::unordered_set<pugi::xml_node_struct*> own;
  for (const auto& [row, place] : field.rows) {
    if (place.inside.empty()) {
      own.insert(item.internal_object());
    } else if (row->write == XmlWrite::kItem) {
      const std::vector<pugi::xml_node> run = ChildrenNamed(item, place.inside);
      const size_t nth = static_cast<size_t>(row->index);
      if (nth >= 1 && run.size() >= nth) own.insert(run[nth - 1].internal_object());
    } else if (const pugi::xml_node held = FindChoicePath(item, place.inside)) {
      own.insert(held.internal_object());
    }
  }
  return own;
}

// Looks for a value in the item outside the field's own elements. If the field owns a/b/c, then a
// and b are only walked through, c is skipped, and a sibling such as a/b/d is judged as a whole.
bool ItemEdit::HoldsOtherValue(const Field& field, pugi::xml_node item) const {
  const std::unordered_set<pugi::xml_node_struct*> own = OwnElements(field, item);
  if (own.contains(item.internal_object())) return false;
  std::unordered_set<pugi::xml_node_struct*> above;  // below the item, above an element of the field
  // Climbing stops at an ancestor already noted, because everything above it was noted then too.
  for (pugi::xml_node_struct* node : own)
    for (pugi::xml_node up = pugi::xml_node(node).parent(); up && up != item; up = up.parent())
      if (!above.insert(up.internal_object()).second) break;
  const std::function<bool(pugi::xml_node)> other = [&](pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (own.contains(child.internal_object())) continue;
      if (above.contains(child.internal_object()) ? other(child) : !HoldsNoValue(child)) return true;
    }
    return false;
  };
  return other(item);
}

bool ItemEdit::HoldsValueOf(int number, pugi::xml_node item) const {
  const auto field = std::ranges::find(fields_, number, [](const Field& f) { return f.items.field; });
  // For a field this edit has no plan for, any value in the item counts.
  if (field == fields_.end()) return !HoldsNoValue(item);
  return std::ranges::any_of(OwnElements(*field, item),
                             [this](pugi::xml_node_struct* node) { return !HoldsNoValue(pugi::xml_node(node)); });
}

// Below the target, an item goes only if it is empty now and was not already empty before the
// edit; a new one has no earlier state and goes when empty. From the target on, it goes unless
// another field has a value in it or something refers to it.
bool ItemEdit::RemoveEmptied(const Field& field, EditJournal& journal, const Gone& gone) const {
  const pugi::xml_node parent = ParentOf(field);
  if (!parent) return false;
  const std::vector<pugi::xml_node> items = ItemsOf(field);
  bool removed = false;
  for (size_t k = items.size(); k-- > 0;) {
    // An item the edit left holding no value goes, and one beyond the
    // edit's count that holds no other field's value (a whole value of
    // fewer items is written into the first ones only). What that leaves
    // holding no value is judged with the edit's other removals (an item
    // another element refers to by its s:id stays).
    if (k < field.items.target ? !HoldsNoValue(items[k]) || (k < field.items.held && !field.filled[k])
                               : HoldsOtherValue(field, items[k]) || dom::ReferredId(items[k], references_))
      continue;
    journal.Remove(items[k]);
    // The parent found before the removal is passed along with the item. The field's first given
    // row speaks for the whole field.
    gone(*field.given.front().row, items[k], parent);
    removed = true;
  }
  return removed;
}

}  // namespace nist::xml_edit
