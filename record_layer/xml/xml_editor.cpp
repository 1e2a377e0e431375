// The setter engine of the XML encoding: row matching, the writes of each
// kind, the record frame and the dispatch. Every change is journaled, so a
// call that fails half-way (an element pugixml cannot make, a prefix that no
// namespace is known for) leaves the document as it was.
#include "record_layer/xml/xml_editor.h"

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
#include "record_layer/xml/child_order.h"
#include "record_layer/xml/edit_journal.h"
#include "record_layer/xml/reader_specs.h"
#include "record_layer/xml/required_children.h"
#include "record_layer/xml/step_interpreter.h"
#include "record_layer/xml/substitution_groups.h"
#include "record_layer/xml/usual_prefixes.h"
#include "record_layer/xml/value_forms.h"
#include "record_layer/xml/xml_dom.h"
#include "record_layer/xml/xml_reader.h"

namespace nist {

namespace {

// The registry of setter tables, one line per type. A type without a table
// (nullptr) still finds and creates records and writes nothing.
struct SetterEntry {
  int record_type;
  const XmlSetterTable& (*table)();
};
// clang-format off
constexpr SetterEntry kSetterTables[] = {
  {1,  Type1XmlSetter},
  {2,  Type2XmlSetter},
  {3,  Type3XmlSetter},
  {4,  Type4XmlSetter},
  {5,  Type5XmlSetter},
  {6,  Type6XmlSetter},
  {7,  Type7XmlSetter},
  {8,  Type8XmlSetter},
  // Types 9 to 13.
  {9,  Type9XmlSetter},
  {10, Type10XmlSetter},
  {11, Type11XmlSetter},
  {12, Type12XmlSetter},
  {13, Type13XmlSetter},

  // Types 14 to 99.
  {14, Type14XmlSetter},
  {15, Type15XmlSetter},
  {16, Type16XmlSetter},
  {17, Type17XmlSetter},
  {18, Type18XmlSetter},
  {19, Type19XmlSetter},
  {20, Type20XmlSetter},
  {21, Type21XmlSetter},
  {22, Type22XmlSetter},
  {98, Type98XmlSetter},
  {99, Type99XmlSetter},

};
// clang-format on

constexpr std::string_view kPackageInformation = "itl:PackageInformationRecord";
constexpr std::string_view kRecordCategory = "biom:RecordCategoryCode";
constexpr std::string_view kTransaction = "biom:Transaction";
constexpr std::string_view kContentSummary = "biom:TransactionContentSummary";
constexpr std::string_view kRecordQuantity = "biom:ContentRecordQuantity";
constexpr std::string_view kRecordSummary = "biom:ContentRecordSummary";
constexpr std::string_view kIdentity = "biom:ImageReferenceIdentification";
constexpr std::string_view kIdentification = "nc:IdentificationID";

pugi::xml_node Root() {
  TransactionStore& s = Store();
  return s.xml_document ? s.xml_document->document_element() : pugi::xml_node();
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// A new child element at its place among its siblings, its prefix declared
// on the root when nothing binds it.
pugi::xml_node AppendNamed(pugi::xml_node parent, std::string_view name, EditJournal& journal) {
  name = dom::ConcreteElementOf(name);
  if (!dom::IsValidElementName(name)) throw EditFailed("\"" + std::string(name) + "\" is not a valid XML name");
  const std::string_view prefix = dom::PrefixOf(name);
  if (!dom::PrefixDeclared(parent, prefix)) {
    const std::string uri = XmlNamespaceOf(prefix);
    pugi::xml_node root = Root();
    if (uri.empty() || !root) throw EditFailed("no namespace is known for the prefix \"" + std::string(prefix) + "\"");
    std::string attribute = "xmlns:" + std::string(prefix);
    pugi::xml_attribute declared = root.append_attribute(attribute.c_str());
    if (!declared) throw EditFailed("a namespace cannot be declared");
    journal.AttributeAdded(root, declared);
    if (!declared.set_value(uri.c_str())) throw EditFailed("a namespace cannot be declared");
  }
  pugi::xml_node child = dom::InsertElement(parent, name);
  if (!child) throw EditFailed("element \"" + std::string(name) + "\" cannot be made");
  journal.Added(child);
  return child;
}

pugi::xml_node AppendTextNode(pugi::xml_node parent, std::string_view value, EditJournal& journal) {
  pugi::xml_node text = parent.append_child(pugi::node_pcdata);
  if (!text) throw EditFailed("a text cannot be written");
  journal.Added(text);
  if (!text.set_value(value.data(), value.size())) throw EditFailed("a text cannot be written");
  return text;
}

pugi::xml_node AppendWithText(pugi::xml_node parent, std::string_view name, std::string_view value,
                              EditJournal& journal) {
  pugi::xml_node element = AppendNamed(parent, name, journal);
  AppendTextNode(element, value, journal);
  return element;
}

std::string ShownValue(pugi::xml_node element);  // below

// A write of the value an element already shows leaves it as it is: the
// comments, blanks and nested elements it holds stay, and a value written
// back unchanged changes no byte.
bool ShowsAlready(pugi::xml_node element, std::string_view value) { return ShownValue(element) == value; }

void ReplaceText(pugi::xml_node element, std::string_view value, EditJournal& journal) {
  if (ShowsAlready(element, value)) return;
  journal.DetachChildren(element);
  if (!dom::SetText(element, value)) throw EditFailed("a text cannot be written");
}

// The leaf rule: a leaf holding text gets its content replaced by the value;
// any other leaf gets a text node appended, keeping what it holds.
void WriteLeaf(pugi::xml_node leaf, std::string_view value, EditJournal& journal) {
  if (ShowsAlready(leaf, value)) return;
  if (dom::HasTextChild(leaf)) {
    ReplaceText(leaf, value, journal);
  } else {
    AppendTextNode(leaf, value, journal);
  }
}

template <typename Fn>
void ForEachName(std::string_view path, Fn&& fn) {
  while (!path.empty()) {
    const size_t slash = path.find('/');
    fn(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
}

// A name of a written path may offer the reader's choices, "a|b": the child
// is the first of them that the element holds, as the reader takes it, each
// also found as any element the schemas let stand in for it, so an edit goes
// into the element the document holds; when it holds none, the first choice
// is created.
std::string_view FirstChoice(std::string_view choices) { return choices.substr(0, choices.find('|')); }

pugi::xml_node ChoiceChild(pugi::xml_node parent, std::string_view choices) {
  for (;;) {
    const size_t bar = choices.find('|');
    if (pugi::xml_node child = dom::FirstOrSubstitute(parent, choices.substr(0, bar))) return child;
    if (bar == std::string_view::npos) return {};
    choices.remove_prefix(bar + 1);
  }
}

std::vector<std::string_view> SplitChoices(std::string_view choices) {
  std::vector<std::string_view> names;
  for (;;) {
    const size_t bar = choices.find('|');
    names.push_back(choices.substr(0, bar));
    if (bar == std::string_view::npos) return names;
    choices.remove_prefix(bar + 1);
  }
}

pugi::xml_node FindChoicePath(pugi::xml_node base, std::string_view path) {
  return dom::WalkPath(base, path, ChoiceChild);
}

// The element at `path` below `base`, each missing one created.
pugi::xml_node FindOrCreate(pugi::xml_node base, std::string_view path, EditJournal& journal) {
  pugi::xml_node node = base;
  ForEachName(path, [&](std::string_view name) {
    pugi::xml_node next = ChoiceChild(node, name);
    node = next ? next : AppendNamed(node, FirstChoice(name), journal);
  });
  return node;
}

// Text that is not only blanks and line breaks (an empty container written
// over several lines holds those), and no child element.
bool HoldsTextOnly(pugi::xml_node element) {
  bool text = false;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) return false;
    if (child.type() == pugi::node_pcdata)
      text = text || std::string_view(child.value()).find_first_not_of(" \t\r\n") != std::string_view::npos;
  }
  return text;
}

std::vector<std::string_view> SplitItems(std::string_view value);  // below

// A vertex list's value (x, y of each vertex, list-separated) as its vertex
// elements, in place of whatever it held (an earlier editor's text too).
void WriteVertices(pugi::xml_node element, const XmlVertexList& list, std::string_view value,
                   EditJournal& journal) {
  if (ShowsAlready(element, value)) return;
  journal.DetachChildren(element);
  if (!dom::SetText(element, {})) throw EditFailed("a text cannot be written");
  const std::vector<std::string_view> coordinates = SplitItems(value);
  for (size_t i = 0; i + 1 < coordinates.size(); i += 2) {
    pugi::xml_node vertex = AppendNamed(element, list.vertex, journal);
    AppendWithText(vertex, list.x, coordinates[i], journal);
    AppendWithText(vertex, list.y, coordinates[i + 1], journal);
  }
}

// Walks the names, creating what is missing, and writes the leaf. A leaf
// created here holds the value as a text node, an empty one included; a
// vertex list holds its vertices.
void WritePath(pugi::xml_node parent, std::string_view value, std::span<const std::string_view> names,
               EditJournal& journal) {
  pugi::xml_node current = parent;
  for (size_t k = 0; k < names.size(); ++k) {
    const bool leaf = k + 1 == names.size();
    pugi::xml_node found = ChoiceChild(current, names[k]);
    const XmlVertexList* list = leaf ? XmlVertexListOf(FirstChoice(names[k])) : nullptr;
    if (list) {
      WriteVertices(found ? found : AppendNamed(current, FirstChoice(names[k]), journal), *list, value, journal);
      return;
    }
    if (!found) {
      found = AppendNamed(current, FirstChoice(names[k]), journal);
      if (leaf) {
        AppendTextNode(found, value, journal);
        return;
      }
    } else if (leaf || HoldsTextOnly(found)) {
      // An element that holds the value as its own text (a date written
      // without its nc:Date) keeps it there: one value, edited in place.
      WriteLeaf(found, value, journal);
      return;
    }
    current = found;
  }
}

std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> names;
  ForEachName(path, [&](std::string_view name) { names.push_back(name); });
  return names;
}

void WriteAtPath(pugi::xml_node record, std::string_view value, std::string_view path, EditJournal& journal) {
  const std::vector<std::string_view> names = SplitPath(path);
  if (names.empty()) throw EditFailed("the field has no element path");
  WritePath(record, value, names, journal);
}

// The items of a list value, split at the list separator.
std::vector<std::string_view> SplitItems(std::string_view value) {
  std::vector<std::string_view> items;
  if (value.empty()) return items;
  const std::string& separator = Store().list_separator;
  if (separator.empty()) return {value};
  size_t start = 0;
  for (;;) {
    const size_t at = value.find(separator, start);
    items.push_back(value.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + separator.size();
  }
  return items;
}

// The choices of a step written "a|b".
std::vector<std::string_view> SplitAtBars(std::string_view names) {
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    const size_t bar = names.find('|', start);
    pieces.push_back(names.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) return pieces;
    start = bar + 1;
  }
}

// The children of the name, or of any of the kinds "a|b", in document order.
std::vector<pugi::xml_node> ChildrenNamed(pugi::xml_node parent, std::string_view name) {
  std::vector<pugi::xml_node> children;
  std::vector<dom::NameOrSubstitutes> kinds;
  for (std::string_view kind : SplitAtBars(name)) kinds.emplace_back(kind);
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    if (std::ranges::any_of(kinds, [child](const dom::NameOrSubstitutes& kind) { return kind.Matches(child); }))
      children.push_back(child);
  return children;
}

std::vector<std::string_view> SplitBlanks(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (size_t start = 0; start < text.size();) {
    const size_t blank = text.find(' ', start);
    const size_t end = blank == std::string_view::npos ? text.size() : blank;
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// A path whose names may offer alternatives ("a|b") as one path: at each
// step the alternative the record holds (the first present, as the reader
// takes it), else the table's choice for new elements, else the first; a
// choice the parent's schema sequence has no place for yields to one it has.
// The first of the names whose form holds the value, when the first name's
// form does not (a code of the INT-I list goes to the INT-I element); the
// first name otherwise.
std::string_view ChoiceForValue(const std::vector<std::string_view>& names, std::string_view value) {
  auto holds = [value](std::string_view name) {
    const XmlElementForm* form = XmlFormOf(name);
    return !form || XmlValueHasForm(*form, value);
  };
  if (value.empty() || holds(names.front())) return names.front();
  for (std::string_view name : names)
    if (holds(name)) return name;
  return names.front();
}

std::string ResolveAlternatives(const XmlSetterTable& table, pugi::xml_node record, std::string_view path,
                                std::string_view value = {}) {
  std::string resolved;
  pugi::xml_node node = record;
  std::string_view parent_name = record.name();
  const size_t last_slash = path.rfind('/');
  const std::string_view leaf_names = last_slash == std::string_view::npos ? path : path.substr(last_slash + 1);
  ForEachName(path, [&](std::string_view names) {
    std::string_view chosen;
    if (names.find('|') != std::string_view::npos) {
      const std::vector<std::string_view> alternatives = SplitAtBars(names);
      for (std::string_view name : alternatives)
        if (node && dom::FirstOrSubstitute(node, name)) {
          chosen = name;
          break;
        }
      if (chosen.empty()) {
        chosen = names.data() == leaf_names.data() ? ChoiceForValue(alternatives, value) : alternatives.front();
        const std::vector<std::string_view> preferred = SplitBlanks(table.new_elements);
        for (std::string_view name : alternatives)
          if (std::ranges::find(preferred, name) != preferred.end()) {
            chosen = name;
            break;
          }
        if (dom::ChildRank(parent_name, chosen) < 0)
          for (std::string_view name : alternatives)
            if (dom::ChildRank(parent_name, name) >= 0) {
              chosen = name;
              break;
            }
      }
    } else {
      chosen = names;
    }
    parent_name = chosen;
    node = node ? dom::FirstOrSubstitute(node, chosen) : pugi::xml_node();
    if (!resolved.empty()) resolved += '/';
    resolved += chosen;
  });
  return resolved;
}

// A new item of alternating coordinates (x, y, x, y) after the item before it
// and the partner element right after that, so each point keeps its pair.
pugi::xml_node PlaceAfterPrevious(pugi::xml_node element, pugi::xml_node previous, std::string_view partner,
                                  EditJournal& journal) {
  pugi::xml_node after = previous;
  if (pugi::xml_node next = previous.next_sibling(); next && next != element && dom::IsOrSubstitutes(next, partner))
    after = next;
  return after.next_sibling() == element ? element : journal.MoveAfter(element, after);
}

// The index-th item element below `parent`, padded with empty ones.
void WriteItemIn(pugi::xml_node parent, const XmlSetterRow& row, std::string_view value, EditJournal& journal) {
  const size_t index = static_cast<size_t>(row.index);
  std::vector<pugi::xml_node> items = ChildrenNamed(parent, row.item);
  while (items.size() < index) {
    pugi::xml_node element = AppendNamed(parent, row.item, journal);
    if (!row.partner.empty() && !items.empty())
      element = PlaceAfterPrevious(element, items.back(), row.partner, journal);
    items.push_back(element);
  }
  WriteLeaf(items[index - 1], value, journal);
}

// The index-th item element below the row's parent, padded with empty ones.
bool WriteItem(pugi::xml_node record, const XmlSetterRow& row, std::string_view parent_path, std::string_view value,
               EditJournal& journal) {
  const std::vector<std::string_view> names = SplitPath(parent_path);
  if ((row.flags & kInExistingImage) != 0 && (names.empty() || !ChoiceChild(record, names.front())))
    return false;
  const size_t index = static_cast<size_t>(row.index);
  // An unknown later position that is not there reads as unknown already.
  if ((row.flags & kUnknownPosition) != 0 && index > 1 && value == "255" &&
      ChildrenNamed(FindChoicePath(record, parent_path), row.item).size() < index)
    return false;
  WriteItemIn(FindOrCreate(record, parent_path, journal), row, value, journal);
  return true;
}

// Removes the element at `path` below `item` and the elements it leaves
// empty on the way up; true when `item` itself is left empty.
bool RemoveLeaf(pugi::xml_node item, std::string_view path, EditJournal& journal) {
  pugi::xml_node node = FindChoicePath(item, path);
  while (node && node != item) {
    pugi::xml_node parent = node.parent();
    journal.Remove(node);
    if (parent.first_child()) break;
    node = parent;
  }
  return !item.first_child();
}

// One item element below `parent` per item of the value, reusing the run
// that is there and keeping it together; "a/b" items hold their value in
// the leaf b.
bool WriteRepeatedIn(pugi::xml_node parent, const XmlSetterRow& row, std::string_view value, EditJournal& journal) {
  const size_t slash = row.item.find('/');
  const std::string_view item = row.item.substr(0, slash);
  const std::string_view leaf = slash == std::string_view::npos ? std::string_view() : row.item.substr(slash + 1);
  std::vector<pugi::xml_node> run = ChildrenNamed(parent, item);
  const std::vector<std::string_view> values = SplitItems(value);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i == run.size()) {
      pugi::xml_node element = AppendNamed(parent, item, journal);
      if (!run.empty() && run.back().next_sibling() != element) element = journal.MoveAfter(element, run.back());
      run.push_back(element);
    }
    if (leaf.empty()) {
      ReplaceText(run[i], values[i], journal);
    } else {
      WriteAtPath(run[i], values[i], leaf, journal);
    }
  }
  // Surplus items of a leaf row lose only that leaf (a vertex keeps its other
  // coordinate) and go only when nothing else is left in them.
  for (size_t i = values.size(); i < run.size(); ++i) {
    if (!leaf.empty() && !RemoveLeaf(run[i], leaf, journal)) continue;
    journal.Remove(run[i]);
  }
  return true;
}

// The same below the element at `parent_path`, made when absent.
bool WriteRepeated(pugi::xml_node record, const XmlSetterRow& row, std::string_view parent_path,
                   std::string_view value, EditJournal& journal) {
  return WriteRepeatedIn(FindOrCreate(record, parent_path, journal), row, value, journal);
}

// The name a path ends in (its first choice).
std::string_view LeafOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return FirstChoice(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A path the schemas have a place for, as far as the child-order table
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

// The writable paths among the reader's whole-path alternatives; all of
// them when none is known to the schemas.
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

// Of a field's whole-path alternatives, the one the record holds; when it
// holds none, of those that reach deepest into what it holds (a part goes
// into the group the record has), the first whose leaf's form holds the
// value (a date without time goes to nc:Date, not nc:DateTime).
std::string ChooseWholePath(pugi::xml_node record, const std::vector<std::string>& paths, std::string_view value) {
  if (paths.size() == 1) return paths.front();
  for (const std::string& path : paths)
    if (FindChoicePath(record, path)) return path;
  size_t deepest = 0;
  for (const std::string& path : paths) deepest = std::max(deepest, HeldDepth(record, path));
  for (const std::string& path : paths) {
    if (HeldDepth(record, path) != deepest) continue;
    const XmlElementForm* form = XmlFormOf(LeafOf(path));
    if (!form || value.empty() || XmlValueHasForm(*form, value)) return path;
  }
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
  throw EditFailed("field " + std::to_string(row.field) + " (" + std::string(row.mnemonic) + ") takes " +
                   std::to_string(list.least) + " to " + std::to_string(list.most) +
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
    throw EditFailed("field " + std::to_string(row.field) + " (" + std::string(row.mnemonic) +
                     ") has no element in the XML schemas where this record keeps it");
  if (const XmlVertexList* list = XmlVertexListOf(LeafOf(path))) {
    CheckVertices(row, *list, value);
    return;
  }
  const XmlElementForm* form = XmlFormOf(LeafOf(path));
  if (!form || !form->refuse || value.empty() || XmlValueHasForm(*form, value)) return;
  throw EditFailed("field " + std::to_string(row.field) + " (" + std::string(row.mnemonic) + ") takes " +
                   XmlFormDescription(*form) + ", not \"" + std::string(value) + "\"");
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
  throw EditFailed("field " + std::to_string(row.field) + " (" + std::string(row.mnemonic) + ") takes its " +
                   std::to_string(parts.size()) + " parts separated by \"" + Store().list_separator + "\" (" +
                   names + "), not \"" + std::string(value) + "\"");
}

// A field read item by item that an edit writes, one rule for its items
// whatever the order of the rows: after the edit it holds as many items as
// the longest of its rows as they then stand (a row the edit leaves as it is
// holds the items the field holds); a row of fewer items leaves its pieces
// of the others empty.
struct FieldItems {
  int field = 0;
  size_t target = 0;  // items after the edit
  size_t held = 0;    // items before it
  // Of each item beyond those held, the kind its code decides ("" the kind
  // the row's path names).
  std::vector<std::string_view> new_kinds;
  std::string_view KindOfNew(size_t k, std::string_view kind) const {
    return k >= held && k - held < new_kinds.size() && !new_kinds[k - held].empty() ? new_kinds[k - held] : kind;
  }
};

// Item k of a row's field, as messages name it.
std::string ItemNamed(const XmlSetterRow& row, size_t k) {
  return "field " + std::to_string(row.field) + " (" + std::string(row.mnemonic) + ") item " + std::to_string(k + 1);
}

const XmlRepeatedItem* ItemOfRow(const XmlSetterTable& table, const XmlSetterRow& row);  // below
bool WriteItemPiece(pugi::xml_node item, std::string_view inside, std::string_view piece, EditJournal& journal,
                    const std::function<std::string()>& what);  // below
std::string_view ItemStepOf(std::string_view path, std::string_view to_parent, std::string_view inside);  // below
template <typename WritePiece>
bool WriteEachItem(pugi::xml_node base, std::string_view to_parent, std::string_view item, std::string_view kinds,
                   std::vector<std::string_view>& pieces, EditJournal& journal, WritePiece&& write,
                   const FieldItems* field = nullptr);  // below

// The value's items into the elements of the parts, in order; a missing
// item clears its element, or creates nothing when there is none. A field
// read item by item takes a value of several items (RS between them) item
// by item, each piece's parts into the elements of its own item.
bool WriteJoin(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row, std::string_view value,
               EditJournal& journal, const FieldItems* field) {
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
    for (std::string_view piece : pieces) {
      CheckNamedParts(table, row, parts, piece);
      const std::vector<std::string_view> items = SplitItems(piece);
      for (size_t i = 0; i < parts.size(); ++i) CheckForm(record, row, paths[i], i < items.size() ? items[i] : "");
    }
    bool wrote = false;
    for (const std::string& path : paths) wrote = ClearWholeText(record, path, journal) || wrote;
    return WriteEachItem(record, to_parent, item, item, pieces, journal,
                         [&](pugi::xml_node element, size_t k) {
                           const std::vector<std::string_view> items = SplitItems(pieces[k]);
                           const auto what = [&row, k] { return ItemNamed(row, k); };
                           bool changed = false;
                           for (size_t i = 0; i < parts.size(); ++i)
                             changed = WriteItemPiece(element, insides[i], i < items.size() ? items[i] : "", journal,
                                                      what) ||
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
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view item = i < items.size() ? items[i] : std::string_view();
    paths[i] = TextPathFor(table, record, row.field, parts[i], item);
    CheckForm(record, row, paths[i], item);
  }
  bool wrote = false;
  for (const std::string& path : paths) wrote = ClearWholeText(record, path, journal) || wrote;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view item = i < items.size() ? items[i] : std::string_view();
    if (item.empty() && !FindChoicePath(record, paths[i])) continue;
    WriteAtPath(record, item, paths[i], journal);
    wrote = true;
  }
  return wrote;
}

// The repeated-item entry of a text, list, join or each-item row that writes a field read
// item by item (the reader's table names it), nullptr for any other row.
const XmlRepeatedItem* ItemOfRow(const XmlSetterTable& table, const XmlSetterRow& row) {
  const bool each_item = row.write == XmlWrite::kItem && (row.flags & kInEachItem) != 0;
  if ((row.write != XmlWrite::kText && row.write != XmlWrite::kRepeated && row.write != XmlWrite::kJoin &&
       !each_item) ||
      (row.flags & kBelowImage) != 0)
    return nullptr;
  const XmlRecordSpec* spec = XmlRecordSpecOf(table.record_type);
  return spec ? XmlRepeatedItemEntry(*spec, row.field) : nullptr;
}

// An element's value as the reader shows it.
std::string ShownValue(pugi::xml_node element) {
  std::string value;
  AppendXmlValue(element, Store().list_separator, value);
  return value;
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
  if (field) pieces.resize(field->target);
  size_t needed = pieces.size();
  while (needed > 0 && pieces[needed - 1].empty()) --needed;
  pugi::xml_node parent = to_parent.empty() ? base : FindChoicePath(base, to_parent);
  std::vector<pugi::xml_node> items = parent ? ChildrenNamed(parent, kinds) : std::vector<pugi::xml_node>();
  bool wrote = false;
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (k >= items.size()) {
      if (k >= needed) break;
      if (!parent) parent = FindOrCreate(base, to_parent, journal);
      pugi::xml_node element = AppendNamed(parent, field ? field->KindOfNew(k, item) : item, journal);
      wrote = true;
      if (!items.empty() && items.back().next_sibling() != element)
        element = journal.MoveAfter(element, items.back());
      items.push_back(element);
    }
    wrote = write(items[k], k) || wrote;
  }
  for (size_t k = pieces.size(); k < items.size(); ++k) {
    journal.Remove(items[k]);
    wrote = true;
  }
  return wrote;
}

// A piece into the element at `inside` of one item ("" the item itself);
// a piece equal to what it holds, or empty where it holds nothing, leaves
// it alone. An empty piece removes an element the item may go without (and
// the elements that leaves empty); one the schemas require in the item is
// refused, never left empty. `what` names the item for the message.
bool WriteItemPiece(pugi::xml_node item, std::string_view inside, std::string_view piece, EditJournal& journal,
                    const std::function<std::string()>& what) {
  const pugi::xml_node held = inside.empty() ? item : FindChoicePath(item, inside);
  if (held ? ShownValue(held) == piece : piece.empty()) return false;
  if (piece.empty() && !XmlVertexListOf(LeafOf(inside))) {
    const pugi::xml_node top = inside.empty() ? pugi::xml_node() : ChoiceChild(item, inside.substr(0, inside.find('/')));
    if (!top || dom::IsRequiredChild(item, top))
      throw EditFailed(what() + " cannot be empty: the XML schemas require " +
                       (top ? std::string(top.name()) + " in each " : std::string("a value in each ")) + item.name() +
                       " (an item goes when every subfield of the field leaves it out)");
    RemoveLeaf(item, inside, journal);
    return true;
  }
  if (inside.empty()) {
    WriteLeaf(item, piece, journal);
  } else {
    WriteAtPath(item, piece, inside, journal);
  }
  return true;
}

// The item's own step of a path split around it (the kind the path names,
// for an item of several kinds).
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

// The path inside an item, with the choices of its steps kept for an item of
// several kinds (`choices` is the path before they were resolved).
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
                EditJournal& journal, const FieldItems* field) {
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
      if (!kinds) return WriteItemPiece(element, inside, pieces[k], journal, what(k));
      const std::string own = ResolveAlternatives(table, element, inside_choices, pieces[k]);
      CheckForm(element, row, own, pieces[k]);
      return WriteItemPiece(element, own, pieces[k], journal, what(k));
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
                           return WriteItemPiece(nested_element, in_nested, values[j], journal, what(k));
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
  for (std::string_view piece : pieces) CheckForm(record, row, leaf_path, piece);
  const std::string_view item_step = ItemStepOf(parent_path, to_parent, inside);
  return WriteEachItem(record, to_parent, item_step, item_step, pieces, journal,
                       [&](pugi::xml_node item, size_t k) {
                         const std::string_view piece = pieces[k];
                         const std::vector<pugi::xml_node> held = ChildrenNamed(item, row.item);
                         const size_t index = static_cast<size_t>(row.index);
                         if (index <= held.size() ? ShownValue(held[index - 1]) == piece : piece.empty()) return false;
                         WriteItemIn(item, row, piece, journal);
                         return true;
                       }, field);
}

// `path` below the type's image element, its alternatives kept ("a|b/c").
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

// The path a text row writes at, its choices kept.
std::string TextRowChoices(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row,
                           std::string_view value) {
  if ((row.flags & kBelowImage) != 0) return ImagePathOf(table.record_type, row.path);
  if (!row.path.empty()) return std::string(row.path);
  return TextChoicesFor(table, record, row.field, row.reads.empty() ? row.mnemonic : row.reads, value);
}

// Writes the row's value; true when the document changed.
bool WriteRow(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row, std::string_view value,
              EditJournal& journal, const FieldItems* field = nullptr) {
  switch (row.write) {
    case XmlWrite::kNothing:
      return false;
    case XmlWrite::kText: {
      const std::string choices = TextRowChoices(table, record, row, value);
      const std::string path = ResolveAlternatives(table, record, choices, value);
      if (const XmlRepeatedItem* repeated = ItemOfRow(table, row)) {
        // An item of several kinds is checked at its own kind's element.
        const bool kinds = repeated->item.find('|') != std::string_view::npos;
        for (std::string_view piece : ItemsOfValue(value)) {
          if (kinds) break;
          if (repeated->nested.empty()) {
            CheckForm(record, row, path, piece);
          } else {
            for (std::string_view one : SplitItems(piece)) CheckForm(record, row, path, one);
          }
        }
        const bool cleared = PartOfWholeText(table, row) && ClearWholeText(record, path, journal);
        return WriteItems(table, record, row, path, choices, *repeated, value, journal, field) || cleared;
      }
      CheckForm(record, row, path, value);
      if (PartOfWholeText(table, row)) ClearWholeText(record, path, journal);
      WriteAtPath(record, value, path, journal);
      return true;
    }
    case XmlWrite::kNoPlace:
      throw EditFailed("field " + std::to_string(row.field) + " (" + std::string(row.mnemonic) +
                       ") has no element in the XML schemas where this record keeps it");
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
        return WriteRepeated(record, row, parent_path, value, journal);
      }
      // Each piece is the list of the item it stands for; an item the
      // schemas require the list's element in keeps it.
      std::vector<std::string_view> pieces = ItemsOfValue(value);
      const std::string_view element = row.item.substr(0, row.item.find('/'));
      return WriteEachItem(
          record, to_parent, ItemStepOf(parent_path, to_parent, inside), repeated->item, pieces, journal,
          [&](pugi::xml_node item, size_t k) {
            const bool held = dom::FirstOrSubstitute(item, element);
            const bool changed = WriteRepeatedIn(item, row, pieces[k], journal);
            if (held && !dom::FirstOrSubstitute(item, element) && dom::IsRequiredChildName(item, element))
              throw EditFailed(ItemNamed(row, k) + " cannot be empty: the XML schemas require " + std::string(element) +
                               " in each " + item.name());
            return changed;
          },
          field);
    }
    case XmlWrite::kJoin:
      return WriteJoin(table, record, row, value, journal, field);
  }
  return false;
}

// ---------------------------------------------------------------------------
// The items of the fields an edit writes.

// Where a row writes the pieces of a field read item by item: the path to
// the items' parent, the kind a new item is made as (the kind the row's path
// names), the kinds the field's items are ("a|b"), and the path inside an
// item of what the row writes, its choices kept ("" the item itself).
struct ItemPlace {
  std::string to_parent;
  std::string item;
  std::string_view kinds;
  std::string inside;
};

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

// An element that holds nothing: no child but blanks between elements.
bool HoldsNothing(pugi::xml_node element) {
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    if (child.type() != pugi::node_pcdata || std::string_view(child.value()).find_first_not_of(" \t\r\n") !=
                                                 std::string_view::npos)
      return false;
  return true;
}

// A polygon's stated vertex count and the vertices it holds; nullopt for an
// element that states no count.
struct PolygonCount {
  std::string stated;
  size_t vertices = 0;
  bool operator==(const PolygonCount&) const = default;
};
// clang-format off
constexpr std::pair<std::string_view, std::string_view> kPolygonCounts[] = {
  // count element                          vertex element
  {"biom:PositionPolygonVertexQuantity",    "biom:PositionPolygonVertex"},
  {"biom:ImageFeatureVertexQuantity",       "biom:ImageFeatureVertex"},
};
// clang-format on
std::optional<PolygonCount> PolygonCountOf(pugi::xml_node polygon) {
  for (const auto& [count, vertex] : kPolygonCounts)
    if (pugi::xml_node stated = polygon ? dom::FirstOrSubstitute(polygon, count) : pugi::xml_node())
      return PolygonCount{dom::TextContent(stated), ChildrenNamed(polygon, vertex).size()};
  return std::nullopt;
}
// A count its vertices disagree with (a polygon of no vertices yet, as one
// whose vertices no row writes, takes any).
bool StatesOtherCount(const PolygonCount& polygon) {
  const std::optional<int64_t> stated = ParseInteger(polygon.stated);
  return polygon.vertices > 0 && (!stated || *stated != static_cast<int64_t>(polygon.vertices));
}

// Items of several kinds whose kind their position code decides: a new item
// is made as the first kind whose code element takes its code.
// clang-format off
constexpr std::pair<std::string_view, std::string_view> kKindsByCode[] = {
  // item kind                        its code element
  {"biom:PalmprintImageQuality",      "biom:PalmPositionCode"},
  {"biom:FingerprintImageQuality",    "biom:FingerPositionCode"},
};
// clang-format on

// A row as a caller gives it.
struct XmlFieldText {
  std::string_view mnemonic;
  std::string_view text;
};

// One row of an edit: the setter row it matched and its value.
struct EditRow {
  const XmlSetterRow* row;
  std::string_view value;
};

// The number of items a row's value gives (an empty value none).
size_t ItemCount(std::string_view value) { return value.empty() ? 0 : ItemsOfValue(value).size(); }

// The first step of a path, its choices kept.
std::string_view FirstStep(std::string_view path) { return path.substr(0, path.find('/')); }

// What an edit does to the items of the fields read item by item that its
// rows write (FieldItems), and to the polygons they state the vertex count
// of: planned before the first row is written, checked and tidied after the
// last.
class ItemEdit {
 public:
  ItemEdit(const XmlSetterTable& table, pugi::xml_node record, std::span<const EditRow> rows)
      : table_(table), record_(record) {
    for (const EditRow& given : rows) {
      if (!ItemOfRow(table, *given.row)) {
        NotePolygon(*given.row);
        continue;
      }
      Field& field = FieldOf(given.row->field);
      field.given.push_back(given);
    }
    for (Field& field : fields_) Plan(field);
    std::erase_if(fields_, [](const Field& field) { return field.rows.empty(); });
  }

  // The plan of the row's field; nullptr for a row that writes no items.
  const FieldItems* Of(const XmlSetterRow& row) const {
    for (const Field& field : fields_)
      if (field.items.field == row.field && !field.rows.empty()) return &field.items;
    return nullptr;
  }

  // After the last row: every element its kind requires in each new item
  // (refused when one is missing, the rows given or not), and in every
  // polygon the edit changed a vertex count its vertices agree with; an
  // item beyond the field's count, or one the edit left holding nothing,
  // goes, with the containers it leaves empty. True when it removed
  // something.
  bool Finish(EditJournal& journal) {
    for (const Field& field : fields_) CheckItems(field);
    for (const auto& [row, path, before] : polygons_) {
      const std::optional<PolygonCount> after = PolygonCountOf(FindChoicePath(record_, path));
      if (after && after != before && StatesOtherCount(*after)) RefuseCount(CountNamed(row->field), *after);
    }
    bool removed = false;
    for (const Field& field : fields_) removed = RemoveEmptied(field, journal) || removed;
    return removed;
  }

 private:
  struct Field {
    FieldItems items;
    std::vector<EditRow> given;
    std::vector<std::pair<const XmlSetterRow*, ItemPlace>> rows;  // every row of the field that writes items
    std::vector<bool> filled;                                     // of each item held: it held something
    std::vector<std::optional<PolygonCount>> counts;              // of each item held
  };

  Field& FieldOf(int number) {
    for (Field& field : fields_)
      if (field.items.field == number) return field;
    fields_.emplace_back().items.field = number;
    return fields_.back();
  }

  pugi::xml_node ParentOf(const Field& field) const {
    const std::string& to_parent = field.rows.front().second.to_parent;
    return to_parent.empty() ? record_ : FindChoicePath(record_, to_parent);
  }
  std::vector<pugi::xml_node> ItemsOf(const Field& field) const {
    const pugi::xml_node parent = ParentOf(field);
    return parent ? ChildrenNamed(parent, field.rows.front().second.kinds) : std::vector<pugi::xml_node>();
  }

  void Plan(Field& field) {
    const int number = field.items.field;
    const auto entries = SubfieldEntries(table_.record_type, number);
    bool every_row = true;
    for (const SubfieldEntry& entry : entries) {
      const XmlSetterRow* row = MatchSetterRow(table_, number, entry.mnemonic);
      std::optional<ItemPlace> place = row && row->field == number ? ItemPlaceOf(table_, record_, *row) : std::nullopt;
      if (!place) continue;
      field.rows.emplace_back(row, std::move(*place));
      every_row = every_row && std::ranges::any_of(field.given, [row](const EditRow& given) { return given.row == row; });
    }
    // A row of the field as a whole (a join, or a field without subfields)
    // gives every item.
    bool whole = every_row;
    for (const EditRow& given : field.given) {
      whole = whole || std::ranges::none_of(entries, [&](const SubfieldEntry& entry) {
                return Upper(entry.mnemonic) == given.row->mnemonic;
              });
      if (field.rows.empty())
        if (std::optional<ItemPlace> place = ItemPlaceOf(table_, record_, *given.row))
          field.rows.emplace_back(given.row, std::move(*place));
    }
    if (field.rows.empty()) return;
    const std::vector<pugi::xml_node> items = ItemsOf(field);
    field.items.held = items.size();
    for (pugi::xml_node item : items) {
      field.filled.push_back(!HoldsNothing(item));
      field.counts.push_back(PolygonCountOf(item));
    }
    size_t longest = 0;
    for (const EditRow& given : field.given) longest = std::max(longest, ItemCount(given.value));
    field.items.target = whole ? longest : std::max(longest, field.items.held);
    PlanKinds(field);
  }

  // A new item of several kinds takes the kind its code decides.
  void PlanKinds(Field& field) {
    const ItemPlace& place = field.rows.front().second;
    if (std::ranges::none_of(kKindsByCode, [&](const auto& kind) { return kind.first == place.item; })) return;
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
        for (const auto& [item, code] : kKindsByCode) {
          const XmlElementForm* form = XmlFormOf(code);
          if (!codes[k].empty() && form && XmlValueHasForm(*form, codes[k])) {
            kind = item;
            break;
          }
        }
        field.items.new_kinds.resize(k - field.items.held + 1);
        field.items.new_kinds[k - field.items.held] = kind;
      }
    }
  }

  // A row outside any item that writes a polygon's count or vertices: the
  // polygon's count as it stands before the edit.
  void NotePolygon(const XmlSetterRow& row) {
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

  // The field's vertex count, as messages name it.
  std::string CountNamed(int field) const {
    for (const SubfieldEntry& entry : SubfieldEntries(table_.record_type, field))
      if (const XmlSetterRow* row = MatchSetterRow(table_, field, entry.mnemonic);
          row && std::ranges::any_of(kPolygonCounts, [&](const auto& pair) {
            return LeafOf(SetterRowPath(table_, *row)) == pair.first;
          }))
        return "field " + std::to_string(field) + " (" + std::string(entry.mnemonic) + ")";
    return "field " + std::to_string(field);
  }
  [[noreturn]] static void RefuseCount(const std::string& what, const PolygonCount& polygon) {
    throw EditFailed(what + " states " + (polygon.stated.empty() ? std::string("no number of") : polygon.stated) +
                     " vertices where its polygon holds " + std::to_string(polygon.vertices) +
                     ": the vertex count is the number of vertices given");
  }

  void CheckItems(const Field& field) const {
    const std::vector<pugi::xml_node> items = ItemsOf(field);
    for (size_t k = 0; k < items.size(); ++k) {
      const bool added = k >= field.items.held;
      for (const auto& [row, place] : field.rows) {
        const std::string_view top = FirstStep(place.inside);
        if (!added || top.empty() || ChoiceChild(items[k], top) || !dom::IsRequiredChildName(items[k], top)) continue;
        throw EditFailed(ItemNamed(*row, k) + " must be given: the XML schemas require " +
                         std::string(FirstChoice(top)) + " in each " + items[k].name() +
                         " (a new item takes a value in every subfield its kind requires)");
      }
      const std::optional<PolygonCount> count = PolygonCountOf(items[k]);
      if (count && (added || count != field.counts[k]) && StatesOtherCount(*count))
        RefuseCount(CountNamed(field.items.field) + " item " + std::to_string(k + 1), *count);
    }
  }

  bool RemoveEmptied(const Field& field, EditJournal& journal) const {
    const pugi::xml_node parent = ParentOf(field);
    if (!parent) return false;
    const std::vector<pugi::xml_node> items = ItemsOf(field);
    bool removed = false;
    for (size_t k = items.size(); k-- > 0;) {
      // Items beyond the edit's count go too: a whole value of fewer items
      // is written into the first ones only.
      if (k < field.items.target && (!HoldsNothing(items[k]) || (k < field.items.held && !field.filled[k])))
        continue;
      journal.Remove(items[k]);
      removed = true;
    }
    if (!removed && (field.items.held == 0 || !ItemsOf(field).empty())) return false;
    // The containers the items leave holding nothing go too, up to the record
    // and its image element, unless the schemas require them.
    const XmlRecordSpec* spec = XmlRecordSpecOf(table_.record_type);
    for (pugi::xml_node node = parent; node != record_ && HoldsNothing(node);) {
      pugi::xml_node up = node.parent();
      if (dom::IsRequiredChild(up, node) ||
          (up == record_ && spec && std::ranges::any_of(SplitAtBars(spec->image_container), [&](std::string_view name) {
             return !name.empty() && dom::IsOrSubstitutes(node, name);
           })))
        break;
      journal.Remove(node);
      node = up;
      removed = true;
    }
    return removed;
  }

  const XmlSetterTable& table_;
  pugi::xml_node record_;
  std::vector<Field> fields_;
  std::vector<std::tuple<const XmlSetterRow*, std::string, std::optional<PolygonCount>>> polygons_;
};

// Writes an edit's rows into the record, its items by one rule (ItemEdit);
// true when the document changed.
bool WriteRows(const XmlSetterTable& table, pugi::xml_node record, std::span<const EditRow> rows,
               EditJournal& journal) {
  ItemEdit items(table, record, rows);
  bool changed = false;
  for (const EditRow& given : rows)
    changed = WriteRow(table, record, *given.row, given.value, journal, items.Of(*given.row)) || changed;
  return items.Finish(journal) || changed;
}

// An IDC as the lookup reads it: blanks skipped, an optional sign, digits to
// the end; anything else is -1.
int64_t LookupIdc(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return -1;
  int64_t number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    number = number * 10 + (text[i] - '0');
    if (number > INT_MAX) return -1;
  }
  return negative ? -number : number;
}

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
    if (type > 1) highest = std::max<int64_t>(highest, XmlInteger(IdcTextOf(node)));
  }
  pugi::xml_node summary =
      dom::FindPath(root, "itl:PackageInformationRecord/biom:Transaction/biom:TransactionContentSummary");
  for (pugi::xml_node entry = dom::FirstChild(summary, kRecordSummary); entry; entry = entry.next_sibling())
    if (dom::HasName(entry, kRecordSummary)) highest = std::max<int64_t>(highest, XmlInteger(IdcTextOf(entry)));
  if (highest >= INT_MAX) throw EditFailed("no IDC is left for a new record");
  return static_cast<int>(std::max<int64_t>(highest, -1) + 1);
}

// The low-resolution and binary fingerprint records have no element in the
// XML schemas: documents that hold them are read and edited, never given one.
bool CreatableInXml(int record_type) { return record_type != 3 && record_type != 5 && record_type != 6; }

// `linked_idc` >= 0: the record takes that IDC (a Type-9 record joining its
// image record); highest_idc is raised all the same.
pugi::xml_node CreateRecord(int record_type, int& new_idc, EditJournal& journal, int linked_idc = -1) {
  TransactionStore& s = Store();
  pugi::xml_node root = Root();
  if (!root) throw EditFailed("there is no XML document");
  if (!CreatableInXml(record_type))
    throw EditFailed("a Type-" + std::to_string(record_type) + " record does not exist in the XML encoding");
  const int next = NextIdc();
  const int idc = linked_idc >= 0 ? linked_idc : next;
  const std::string idc_text = std::to_string(idc);
  const std::string type_text = std::to_string(record_type);

  pugi::xml_node record = AppendNamed(root, XmlRecordElementName(record_type), journal);
  AppendWithText(record, kRecordCategory, type_text, journal);
  AppendWithText(AppendNamed(record, kIdentity, journal), kIdentification, idc_text, journal);

  pugi::xml_node transaction = dom::FirstChild(dom::FirstChild(root, kPackageInformation), kTransaction);
  if (transaction) {
    pugi::xml_node summary = dom::FirstChild(transaction, kContentSummary);
    const bool new_summary = !summary;
    if (new_summary) summary = AppendNamed(transaction, kContentSummary, journal);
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
  journal.Also([previous_highest] { Store().highest_idc = previous_highest; });
  s.highest_idc = next;
  s.create_record_objects[static_cast<size_t>(TypeSlot(record_type))] = true;
  new_idc = idc;
  return record;
}

// The image records a Type-9 record may belong to, searched after Type-4
// and Type-9 themselves.
constexpr int kMinutiaeImageTypes[] = {13, 14, 15, 19};

bool StoreHoldsIdc(int record_type, int idc) {
  const TransactionStore& s = Store();
  if (!s.Present(record_type)) return false;
  for (const auto& record : s.List(record_type))
    if (record && LookupIdc(record->IDC) == idc) return true;
  return false;
}

// A Type-9 record is found through the store: a Type-9 record of the IDC is
// looked up in the document; an IDC only an image record holds gets a new
// Type-9 record with that IDC. Empty, with the message reported, otherwise.
pugi::xml_node FindOrLinkMinutiae(int idc, bool& created, EditJournal& journal) {
  const bool minutiae = StoreHoldsIdc(9, idc);
  bool image = StoreHoldsIdc(4, idc);
  if (!image && !minutiae)
    image = std::ranges::any_of(kMinutiaeImageTypes, [idc](int type) { return StoreHoldsIdc(type, idc); });
  if (minutiae) return XmlFindRecordElement(9, idc);
  if (!image) {
    ReportError("Error: Type-4 or Type-9 or Type-13 or Type-14 or Type-15 or Type-19\nrecord with supplied IDC "
                "(Image Designation Character) = " +
                std::to_string(idc) + " was not found in NIST file.\nUnable to Read Type-9 Record");
    return {};
  }
  int new_idc = idc;
  created = true;
  return CreateRecord(9, new_idc, journal, idc);
}

// Re-reads the document after a change; a re-read that fails undoes the
// change and reads the document as it was.
void Reread(EditJournal& journal) {
  try {
    ParseXmlTransaction();
  } catch (...) {
    journal.Rollback();
    SetAllRecordTypeFlags(true);
    ParseXmlTransaction();
    throw;
  }
}

// The registered table of a type, or one without rows.
XmlSetterTable TableOf(int record_type) {
  const XmlSetterTable* table = XmlSetterTableOf(record_type);
  return table ? *table : XmlSetterTable{record_type, {}};
}

// Types 2 to 99: lookup or creation once, every row into that record, one
// re-read; the record's object is then what a fresh read gives.
XmlSetOutcome SetRecordFields(const XmlSetterTable& table, int idc, std::span<const EditRow> rows,
                              EditJournal& journal) {
  const int record_type = table.record_type;
  if (idc < -1) return {XmlSetStatus::kRefused, 0};
  pugi::xml_node record;
  int result = idc;
  bool changed = false;
  if (idc == -1) {
    record = CreateRecord(record_type, result, journal);
    changed = true;
  } else if (record_type == 9) {
    record = FindOrLinkMinutiae(idc, changed, journal);
    if (!record) return {XmlSetStatus::kNotFound, -1};
  } else {
    record = XmlFindRecordElement(record_type, idc);
    if (!record) return {XmlSetStatus::kNotFound, -1};
  }
  changed = WriteRows(table, record, rows, journal) || changed;
  if (changed) {
    // Values the document no longer feeds (an element removed) go.
    ForgetXmlRecordValues(record);
    Reread(journal);
  }
  return {XmlSetStatus::kDone, result};
}

// Type-1: every Type-1 element, no IDC, never created; a document without
// one refuses the edit.
XmlSetOutcome SetType1Fields(const XmlSetterTable& table, std::span<const EditRow> rows, EditJournal& journal) {
  bool wrote = false;
  bool found = false;
  for (pugi::xml_node node = Root().first_child(); node; node = node.next_sibling()) {
    if (!dom::HasName(node, kPackageInformation)) continue;
    found = true;
    // A Type-1 element without its category code gets it, and a
    // biom:Transaction unless it has one (the reader reads the first only).
    if (!dom::FirstChild(node, kRecordCategory)) {
      AppendWithText(node, kRecordCategory, "1", journal);
      if (!dom::FirstChild(node, kTransaction)) AppendNamed(node, kTransaction, journal);
    }
    wrote = WriteRows(table, node, rows, journal) || wrote;
  }
  if (!found) {
    ReportError(TypeMissingMessage(1));
    return {XmlSetStatus::kNotFound, -1};
  }
  if (wrote) Reread(journal);
  return {XmlSetStatus::kDone, 0};
}

// A value XML can carry; a field of repeated items also takes RS between
// its items, which never reaches the document.
bool ValueFitsXml(const XmlSetterTable& table, const XmlSetterRow& row, std::string_view value) {
  if (dom::IsXmlText(value)) return true;
  if (!ItemOfRow(table, row)) return false;
  return std::ranges::all_of(ItemsOfValue(value), [](std::string_view piece) { return dom::IsXmlText(piece); });
}

// The refusal of a change: the journal puts it back, or the answer says it
// could not. A report that cannot be made (no memory) leaves the answer to
// say it.
XmlSetOutcome Refuse(EditJournal& journal, int record_type, const char* why) noexcept {
  const bool put_back = journal.Rollback();
  try {
    if (put_back) {
      ReportError("Error: unable to change the Type-" + std::to_string(record_type) + " record of the XML document: " +
                  why + ".\nUnable to Insert Record");
    } else {
      ReportError("Error: the Type-" + std::to_string(record_type) +
                  " record could not be put back as it was after a refused change: " + why +
                  ".\nThe transaction may hold part of the change: check the record before saving.");
    }
  } catch (...) {
  }
  return {put_back ? XmlSetStatus::kRefused : XmlSetStatus::kNotPutBack, 0};
}

// Every setter's head: each row one the table has, of a value XML can carry;
// then the change, undone whole when any row fails. `texts` are rows as a
// caller gives them (XmlFieldText, ChangedSubfield).
template <typename Text>
XmlSetOutcome GuardedSet(const XmlSetterTable& table, int idc, int field, std::span<const Text> texts) {
  const int record_type = table.record_type;
  TransactionStore& s = Store();
  const auto flags = s.create_record_objects;
  EditJournal journal;
  try {
    if (!s.xml_document || !Root()) {
      ReportError(std::string(kNotLoadedMessage));
      return {XmlSetStatus::kNotLoaded, 0};
    }
    std::vector<EditRow> rows;
    for (const Text& text : texts) {
      const std::string_view mnemonic = text.mnemonic;
      const std::string named = mnemonic.empty() ? std::string() : " (" + std::string(mnemonic) + ")";
      const XmlSetterRow* row = MatchSetterRow(table, field, mnemonic);
      // A row that does not exist is named as such, whatever the value holds.
      if (!row) {
        ReportError("Error: Type-" + std::to_string(record_type) + " record has no field " + std::to_string(field) +
                    named + " that can be set.\nUnable to Insert Type-" + std::to_string(record_type) + " Record");
        return {XmlSetStatus::kRefused, 0};
      }
      if (!ValueFitsXml(table, *row, text.text)) {
        ReportError("Error: the value for field " + std::to_string(field) + named + " of Type-" +
                    std::to_string(record_type) +
                    " holds a character that an XML document cannot carry (a control character such as a separator, "
                    "or bytes that are not UTF-8).\nUnable to Insert Record");
        return {XmlSetStatus::kRefused, 0};
      }
      rows.push_back({row, text.text});
    }
    if (record_type == 1) return SetType1Fields(table, rows, journal);
    return SetRecordFields(table, idc, rows, journal);
  } catch (const std::exception& error) {
    s.create_record_objects = flags;
    return Refuse(journal, record_type, error.what());
  }
}

XmlSetOutcome GuardedSet(const XmlSetterTable& table, int idc, int field, std::string_view mnemonic,
                         std::string_view value) {
  const XmlFieldText text{mnemonic, value};
  return GuardedSet(table, idc, field, std::span(&text, 1));
}

bool Matches(const XmlSetterRow& row, int field, std::string_view given, std::string_view upper) {
  switch (row.match) {
    case XmlMatch::kPlain:
      return field == row.field || upper == row.mnemonic || (!row.alternative.empty() && upper == row.alternative);
    case XmlMatch::kSubfield:
      return field == row.field && upper == row.mnemonic;
    case XmlMatch::kExact:
      return given == row.mnemonic;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables

const XmlSetterTable* XmlSetterTableOf(int record_type) {
  for (const SetterEntry& entry : kSetterTables)
    if (entry.record_type == record_type) return &entry.table();
  return nullptr;
}

const XmlSetterRow* MatchSetterRow(const XmlSetterTable& table, int field, std::string_view mnemonic) {
  const std::string upper = Upper(mnemonic);
  for (const XmlSetterRow& row : table.rows)
    if (Matches(row, field, mnemonic, upper)) return &row;
  return nullptr;
}

std::string SetterRowPath(const XmlSetterTable& table, const XmlSetterRow& row) {
  switch (row.write) {
    case XmlWrite::kText:
      if ((row.flags & kBelowImage) != 0) return ImagePathOf(table.record_type, row.path);
      if (!row.path.empty()) return std::string(row.path);
      return XmlElementPathOf(table.record_type, row.field, row.reads.empty() ? row.mnemonic : row.reads);
    case XmlWrite::kItem:
    case XmlWrite::kRepeated:
      return std::string(row.path) + (row.path.empty() ? "" : "/") + std::string(row.item);
    case XmlWrite::kNothing:
    case XmlWrite::kJoin:
    case XmlWrite::kNoPlace:
      break;
  }
  return {};
}

std::vector<std::string> SetterRowPaths(const XmlSetterTable& table, const XmlSetterRow& row) {
  auto of_text = [&](std::string_view text) {
    return WritablePaths(table.record_type, XmlElementPathAlternativesOf(table.record_type, row.field, text));
  };
  std::vector<std::string> paths;
  if (row.write == XmlWrite::kJoin) {
    for (std::string_view part : SplitBlanks(row.parts))
      for (std::string& path : of_text(part)) paths.push_back(std::move(path));
  } else if (row.write == XmlWrite::kText && row.path.empty() && (row.flags & kBelowImage) == 0) {
    paths = of_text(row.reads.empty() ? row.mnemonic : row.reads);
  } else if (row.write != XmlWrite::kNothing && row.write != XmlWrite::kNoPlace) {
    paths.push_back(SetterRowPath(table, row));
  }
  return paths;
}

std::string CheckXmlSetterTable(const XmlSetterTable& table) {
  std::string problems;
  auto check_path = [&](const XmlSetterRow& row, const std::string& path) {
    if (path.empty()) problems += std::string(row.mnemonic) + ": no element path\n";
    ForEachName(path, [&](std::string_view choices) {
      for (std::string_view name : SplitChoices(choices)) {
        if (!dom::IsValidElementName(name)) problems += std::string(row.mnemonic) + ": bad name " + std::string(name) + "\n";
        if (!dom::PrefixOf(name).empty() && XmlNamespaceOf(dom::PrefixOf(name)).empty())
          problems += std::string(row.mnemonic) + ": unknown prefix of " + std::string(name) + "\n";
      }
    });
  };
  for (const XmlSetterRow& row : table.rows) {
    if (row.match != XmlMatch::kExact && Upper(row.mnemonic) != row.mnemonic)
      problems += std::string(row.mnemonic) + ": mnemonic not upper case\n";
    switch (row.write) {
      case XmlWrite::kNothing:
      case XmlWrite::kNoPlace:
        break;
      case XmlWrite::kText:
      case XmlWrite::kRepeated:
        check_path(row, SetterRowPath(table, row));
        break;
      case XmlWrite::kItem:
        check_path(row, SetterRowPath(table, row));
        if (row.index < 1 || row.index > 99) problems += std::string(row.mnemonic) + ": item index out of range\n";
        break;
      case XmlWrite::kJoin:
        if (row.parts.empty()) problems += std::string(row.mnemonic) + ": no parts\n";
        for (std::string_view part : SplitBlanks(row.parts))
          check_path(row, XmlElementPathOf(table.record_type, row.field, part));
        break;
    }
  }
  return problems;
}

std::string XmlNamespaceOf(std::string_view prefix) {
  if (prefix == kIntIPrefix) return Store().xml_int_i_namespace;
  for (const UsualPrefix& known : kFixedUsualPrefixes)
    if (known.prefix == prefix) return std::string(known.uri);
  return {};
}

// ---------------------------------------------------------------------------
// Operations

XmlSetOutcome XmlSetRecordFieldOutcome(int record_type, int idc, int field, std::string_view mnemonic,
                                       std::string_view value) {
  if (!IsRecordType(record_type)) {
    ReportError("Error: record_type_number " + std::to_string(record_type) + " is invalid.\nUnable to Insert Record");
    return {XmlSetStatus::kRefused, 0};
  }
  return GuardedSet(TableOf(record_type), idc, field, mnemonic, value);
}

XmlSetOutcome XmlSetRecordFieldsOutcome(int record_type, int idc, int field, std::span<const ChangedSubfield> rows) {
  if (!IsRecordType(record_type)) {
    ReportError("Error: record_type_number " + std::to_string(record_type) + " is invalid.\nUnable to Insert Record");
    return {XmlSetStatus::kRefused, 0};
  }
  return GuardedSet(TableOf(record_type), idc, field, rows);
}

EditResult EditResultOf(XmlSetOutcome outcome) {
  switch (outcome.status) {
    case XmlSetStatus::kDone:
      return EditResult::Done(outcome.value);
    case XmlSetStatus::kNotFound:
      return EditResult::Failed(EditStatus::kNotFound);
    case XmlSetStatus::kNotLoaded:
      return EditResult::Failed(EditStatus::kNotLoaded);
    case XmlSetStatus::kNotPutBack:
      return EditResult::Failed(EditStatus::kNotPutBack);
    case XmlSetStatus::kRefused:
      break;
  }
  return EditResult::Failed(EditStatus::kRefused);
}

EditResult XmlSetRecordFieldEdit(int record_type, int idc, int field, std::string_view mnemonic,
                                 std::string_view value) {
  return EditResultOf(XmlSetRecordFieldOutcome(record_type, idc, field, mnemonic, value));
}

int XmlSetRecordField(int record_type, int idc, int field, const std::string& mnemonic, const std::string& value) {
  return XmlSetRecordFieldOutcome(record_type, idc, field, mnemonic, value).value;
}

int XmlSetFieldWithTable(const XmlSetterTable& table, int idc, int field, const std::string& mnemonic,
                         const std::string& value) {
  if (!IsRecordType(table.record_type)) {
    ReportError("Error: record_type_number " + std::to_string(table.record_type) +
                " is invalid.\nUnable to Insert Record");
    return 0;
  }
  return GuardedSet(table, idc, field, mnemonic, value).value;
}

int XmlSetType1RecordField(int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(1), 0, field, mnemonic, value).value;
}
int XmlSetType2RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(2), idc, field, mnemonic, value).value;
}
int XmlSetType3RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(3), idc, field, mnemonic, value).value;
}
int XmlSetType4RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(4), idc, field, mnemonic, value).value;
}
int XmlSetType5RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(5), idc, field, mnemonic, value).value;
}
int XmlSetType6RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(6), idc, field, mnemonic, value).value;
}
int XmlSetType7RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(7), idc, field, mnemonic, value).value;
}
int XmlSetType8RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(8), idc, field, mnemonic, value).value;
}

bool XmlSetElementPath(pugi::xml_node parent, std::string_view value, std::span<const std::string_view> names) {
  EditJournal journal;
  try {
    if (!parent || names.empty() || names.size() > 9 || !dom::IsXmlText(value))
      throw EditFailed("nothing can be written there");
    WritePath(parent, value, names, journal);
    Reread(journal);
    return true;
  } catch (const std::exception& error) {
    ReportError(std::string(journal.Rollback() ? "Error: unable to change the XML document: "
                                               : "Error: the XML document could not be put back as it was: ") +
                error.what() + ".");
    return false;
  }
}

pugi::xml_node XmlFindRecordElement(int record_type, int idc) {
  const std::string_view name = XmlRecordElementName(record_type);
  pugi::xml_node root = Root();
  if (!name.empty() && root) {
    for (pugi::xml_node node = dom::FirstChild(root, name); node; node = node.next_sibling())
      if (dom::HasName(node, name) && XmlRecordIdc(node) == idc) return node;
  }
  ReportNotFound(record_type, idc);
  return {};
}

int64_t XmlRecordIdc(pugi::xml_node element) { return LookupIdc(IdcTextOf(element)); }

pugi::xml_node XmlCreateRecordElement(int record_type, int& new_idc) {
  EditJournal journal;
  try {
    if (XmlRecordElementName(record_type).empty() || record_type == 1) throw EditFailed("no such record type");
    return CreateRecord(record_type, new_idc, journal);
  } catch (const std::exception& error) {
    if (!journal.Rollback()) {
      ReportError("Error: the XML document could not be put back as it was after a refused new Type-" +
                  std::to_string(record_type) + " record: " + error.what() + ".");
      return {};
    }
    ReportError("Error: unable to add a Type-" + std::to_string(record_type) + " record to the XML document: " +
                error.what() + ".\nUnable to Insert Record");
    return {};
  }
}

XmlSetOutcome XmlPutImageRecord(int record_type, int idc, std::string_view containers,
                                std::span<const XmlNewElement> elements) {
  TransactionStore& s = Store();
  if (!s.xml_document || !Root()) {
    ReportError(std::string(kNotLoadedMessage));
    return {XmlSetStatus::kNotLoaded, 0};
  }
  if (idc < -1) {
    ReportNotFound(record_type, idc);
    return {XmlSetStatus::kNotFound, -1};
  }
  EditJournal journal;
  try {
    if (XmlRecordElementName(record_type).empty() || record_type == 1) throw EditFailed("no such record type");
    const std::string_view first_container = containers.substr(0, containers.find('|'));
    auto create = [&](pugi::xml_node parent, const XmlNewElement& element) {
      pugi::xml_node node = parent;
      ForEachName(element.path, [&](std::string_view name) { node = AppendNamed(node, name, journal); });
      AppendTextNode(node, element.text, journal);
    };
    int result = idc;
    pugi::xml_node record;
    pugi::xml_node holder;
    if (idc == -1) {
      record = CreateRecord(record_type, result, journal);
      for (const XmlNewElement& element : elements) {
        if (element.use == XmlImageUse::kRemove) continue;
        if (element.below_record) {
          create(record, element);
          continue;
        }
        if (!holder) holder = first_container.empty() ? record : AppendNamed(record, first_container, journal);
        create(holder, element);
      }
    } else {
      record = XmlFindRecordElement(record_type, idc);
      if (!record) return {XmlSetStatus::kNotFound, -1};
      // Its identity in plain decimal ("05" reads 5 and is written 5).
      for (auto [path, text] : {std::pair{kRecordCategory, std::to_string(record_type)},
                                std::pair{std::string_view("biom:ImageReferenceIdentification/nc:IdentificationID"),
                                          std::to_string(idc)}})
        if (pugi::xml_node node = dom::FindPath(record, path); node && dom::TextContent(node) != text)
          ReplaceText(node, text, journal);
      // The image element the record holds, whichever member of its
      // substitution group it is: a replaced image never stands beside the old.
      holder = first_container.empty() ? record : ChoiceChild(record, containers);
      for (const XmlNewElement& element : elements) {
        if (element.use == XmlImageUse::kDefault) continue;
        auto find = [&] {
          if (element.below_record) return FindChoicePath(record, element.path);
          pugi::xml_node found = holder ? FindChoicePath(holder, element.path) : pugi::xml_node();
          if (!found && !element.also_at.empty()) found = FindChoicePath(record, element.also_at);
          return found;
        };
        pugi::xml_node old = find();
        if (element.use == XmlImageUse::kRemove) {
          for (; old; old = find()) {
            journal.Remove(old);
          }
          continue;
        }
        if (old) {
          if (element.use != XmlImageUse::kPresent) ReplaceText(old, element.text, journal);
          continue;
        }
        if (!element.below_record && !holder) holder = AppendNamed(record, first_container, journal);
        pugi::xml_node base = element.below_record ? record : holder;
        const size_t slash = element.path.rfind('/');
        pugi::xml_node parent =
            slash == std::string_view::npos ? base : FindOrCreate(base, element.path.substr(0, slash), journal);
        const std::string_view leaf_name = slash == std::string_view::npos ? element.path : element.path.substr(slash + 1);
        create(parent, {leaf_name, element.text, element.use});
      }
    }
    s.create_record_objects[static_cast<size_t>(TypeSlot(record_type))] = true;
    Reread(journal);
    return {XmlSetStatus::kDone, result};
  } catch (const std::exception& error) {
    return Refuse(journal, record_type, error.what());
  }
}

int XmlNextIdc() {
  try {
    return NextIdc();
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace nist
