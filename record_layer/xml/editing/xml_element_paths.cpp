/*
 * Turns a slash-separated element path and a value into edits of the document held by the store. A
 * path is split into names, each step takes the child that is there or makes one through
 * AppendNamed, and the last step writes text or vertex elements. Changes are entered in the
 * caller's EditJournal as they are made, and failures are thrown as EditFailed, so a half-done
 * edit can be undone from the journal. The store supplies three shared things: the document, the
 * list separator and the list of prefixes that edits declared on the root.
 * DropUnusedEditDeclarations prunes that list and must run last, after the edit is kept.
 */
#include "record_layer/xml/editing/xml_element_paths.h"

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
#include "record_layer/xml/schema/schema_facts.h"
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/usual_prefixes.h"
#include "record_layer/xml/schema/value_forms.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/editing/xml_record_creation.h"
#include "record_layer/xml/editing/xml_row_writes.h"

namespace nist::xml_edit {

// Gives a null node when no document is held, which callers test before they use it.
pugi::xml_node Root() {
  TransactionStore& s = Store();
  return s.xml_document ? s.xml_document->document_element() : pugi::xml_node();
}

// Changes only a to z, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through untouched.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

pugi::xml_node AppendNamed(pugi::xml_node parent, std::string_view name, EditJournal& journal,
                           pugi::xml_node after) {
  // The name is mapped first, so the validity test, the prefix lookup and the insertion below all
  // work on the name that is really written.
  name = dom::ConcreteElementOf(name);
  if (!dom::IsValidElementName(name)) throw EditFailed("\"" + std::string(name) + "\" is not a valid XML name");
  const std::string_view prefix = dom::PrefixOf(name);
  // Declaring on the root rather than on the parent lets later elements with the same prefix find
  // the binding, so it is declared once.
  if (!dom::PrefixDeclared(parent, prefix)) {
    const std::string uri = XmlNamespaceOf(prefix);
    pugi::xml_node root = Root();
    if (uri.empty() || !root) throw EditFailed("no namespace is known for the prefix \"" + std::string(prefix) + "\"");
    std::string attribute = "xmlns:" + std::string(prefix);
    pugi::xml_attribute declared = dom::AppendAttribute(root, attribute.c_str());
    if (!declared) throw EditFailed("a namespace cannot be declared");
    // Journaled before its value is set: if set_value fails, the throw leaves an attribute that
    // the journal already knows how to take back.
    journal.AttributeAdded(root, declared);
    if (!declared.set_value(uri.c_str())) throw EditFailed("a namespace cannot be declared");
    // The list remembers which root declarations came from edits; DropUnusedEditDeclarations
    // considers only these and leaves the document's own alone.
    std::vector<std::string>& declarations = Store().xml_edit_declarations;
    declarations.emplace_back(prefix);
    try {
      // The undo step removes the last entry, whichever it is, so it is right only while steps are
      // undone in reverse order. If registering it throws, no undo step exists and the catch block
      // removes the entry itself.
      journal.Also([&declarations] { declarations.pop_back(); });
    } catch (...) {
      declarations.pop_back();
      throw;
    }
  }
  pugi::xml_node child = dom::InsertElement(parent, name, after);
  if (!child) throw EditFailed("element \"" + std::string(name) + "\" cannot be made");
  // Journaled as soon as it exists, so that a failure while its content is written still takes the
  // element out again.
  journal.Added(child);
  return child;
}

namespace {

// True when a name in `top` or below it (an element's, an attribute's, or a
// qualified name in an attribute's value such as xsi:type) has the prefix
// as `declarer` binds it: an element below that declares it again binds it,
// in itself and all it holds, to another declaration. Allocates nothing.
bool PrefixUsed(pugi::xml_node top, std::string_view prefix, pugi::xml_node declarer) {
  const auto prefixed = [prefix](std::string_view name) {
    // The length test guards the index that follows, and the colon test keeps longer prefixes
    // apart: for "nc", "nc:Date" matches and "ncx:Date" does not.
    return name.size() > prefix.size() && name.starts_with(prefix) && name[prefix.size()] == ':';
  };
  // A depth-first walk over parent and sibling links instead of recursion, so it needs no stack of
  // its own and deep nesting costs nothing.
  for (pugi::xml_node node = top; node;) {
    bool inside = true;
    if (node.type() == pugi::node_element) {
      // The declarer carries the declaration itself, so it is exempt from the test that shuts out
      // elements declaring the prefix again.
      inside = node == declarer || !dom::OwnPrefixDeclaration(node, prefix);
      if (inside && prefixed(node.name())) return true;
      // Attribute values are tested as well as names, so plain text that happens to begin with the
      // prefix and a colon counts as a use and keeps the declaration. xmlns attributes are left
      // out because their values are URIs: "urn:x" would otherwise look like a use of the prefix
      // "urn".
      for (pugi::xml_attribute attribute = node.first_attribute(); inside && attribute;
           attribute = attribute.next_attribute())
        if ((prefixed(attribute.name()) || prefixed(attribute.value())) &&
            !std::string_view(attribute.name()).starts_with("xmlns"))
          return true;
    }
    // An element that rebinds the prefix is passed over with its whole subtree, since names in
    // there belong to the other declaration.
    if (pugi::xml_node child = inside ? node.first_child() : pugi::xml_node()) {
      node = child;
      continue;
    }
    while (node != top && !node.next_sibling()) node = node.parent();
    // Ends once the climb is back at `top`; its siblings are outside the question and are not
    // visited.
    node = node == top ? pugi::xml_node() : node.next_sibling();
  }
  return false;
}

}  // namespace

// The record itself counts as below itself. A null node gives false, and so does a null record,
// because the climb stops before it compares null with null.
bool Below(pugi::xml_node record, pugi::xml_node node) {
  for (; node; node = node.parent())
    if (node == record) return true;
  return false;
}

void AppendContentFreeChildren(pugi::xml_node element, EditJournal& journal) {
  for (const dom::RequiredChild& missing : dom::MissingRequiredChildren(element)) {
    const dom::SchemaElementFacts* facts = dom::SchemaFactsOf(missing.choices);
    // A child that has required children of its own would be incomplete when empty, and one
    // without schema facts cannot be judged, so both are left out.
    if (!facts || !facts->required.empty()) continue;
    // Makes only the shortfall: with a count of 2 and one already held, one is added.
    for (size_t held = ChildrenNamed(element, missing.choices).size(); held < missing.count; ++held)
      AppendNamed(element, missing.choices, journal);
  }
}

void DropUnusedEditDeclarations(const EditJournal& journal) {
  OwnedXmlDocument& held = Store().xml_document;
  std::vector<std::string>& declarations = Store().xml_edit_declarations;
  if (declarations.empty() || !held) return;
  pugi::xml_node root = held->document_element();
  // Returning true drops the prefix from the list, false keeps it for a later edit to decide.
  // Neither this nor the attribute's removal is journaled, and AppendNamed's undo steps pop the
  // same list, so the journal must not be undone afterwards.
  std::erase_if(declarations, [&](const std::string& prefix) {
    const pugi::xml_attribute declared = dom::OwnPrefixDeclaration(root, prefix);
    // The declaration is already gone from the root, so only the list entry is left to forget.
    if (!declared) return true;
    // Only what the edit took out can have used the prefix last: the
    // document is searched only then. (One taken out below an element that
    // declares the prefix again did not use the root's.)
    bool took_out = false;
    journal.ForEachRemoval(0, journal.Size(), [&](pugi::xml_node gone, pugi::xml_node parent) {
      took_out = took_out || (gone && gone.type() == pugi::node_element &&
                              !dom::PrefixDeclaration(parent, prefix, root) && PrefixUsed(gone, prefix, root));
    });
    // The cheap test comes first: when no removal used the prefix, the whole-document search is
    // skipped and the declaration stays.
    if (!took_out || PrefixUsed(root, prefix, root)) return false;
    root.remove_attribute(declared);
    return true;
  });
}

pugi::xml_node AppendTextNode(pugi::xml_node parent, std::string_view value, EditJournal& journal) {
  // The written form depends on the element's name, so the parent must already have its final name
  // here.
  value = XmlWrittenValue(parent.name(), value);
  pugi::xml_node text = parent.append_child(pugi::node_pcdata);
  if (!text) throw EditFailed("a text cannot be written");
  journal.Added(text);
  // The length is passed because a view need not end in a null character.
  if (!text.set_value(value.data(), value.size())) throw EditFailed("a text cannot be written");
  return text;
}

pugi::xml_node AppendWithText(pugi::xml_node parent, std::string_view name, std::string_view value,
                              EditJournal& journal) {
  pugi::xml_node element = AppendNamed(parent, name, journal);
  AppendTextNode(element, value, journal);
  return element;
}

// A write of the value an element already shows leaves it as it is: the
// comments, blanks and nested elements it holds stay, and a value written
// back unchanged changes no byte.
bool ShowsAlready(pugi::xml_node element, std::string_view value) {
  // Compares with the form that would be written, not the raw value, so a value that is only
  // spelled differently before conversion still counts as unchanged.
  return ShownValue(element) == XmlWrittenValue(element.name(), value);
}

void ReplaceText(pugi::xml_node element, std::string_view value, EditJournal& journal) {
  if (ShowsAlready(element, value)) return;
  // Converted only after the test above, which takes the raw value and converts it itself.
  value = XmlWrittenValue(element.name(), value);
  journal.DetachChildren(element);
  if (!dom::SetText(element, value)) throw EditFailed("a text cannot be written");
}

void WriteLeaf(pugi::xml_node leaf, std::string_view value, EditJournal& journal) {
  // ReplaceText makes this test too, but the append branch does not: without it, writing back a
  // shown value could add a second copy as text.
  if (ShowsAlready(leaf, value)) return;
  if (dom::HasTextChild(leaf)) {
    ReplaceText(leaf, value, journal);
  } else {
    AppendTextNode(leaf, value, journal);
  }
}

// Without a bar, find gives npos and substr returns the whole name.
std::string_view FirstChoice(std::string_view choices) { return choices.substr(0, choices.find('|')); }

// The order of the choices decides, not document order: for "a|b" and a parent holding b before a,
// the result is a. Null when none is held.
pugi::xml_node ChoiceChild(pugi::xml_node parent, std::string_view choices) {
  for (;;) {
    const size_t bar = choices.find('|');
    if (pugi::xml_node child = dom::FirstOrSubstitute(parent, choices.substr(0, bar))) return child;
    if (bar == std::string_view::npos) return {};
    choices.remove_prefix(bar + 1);
  }
}

// Empty pieces are kept, so an empty string gives one empty name. The pieces are views into the
// argument and must not outlive it.
std::vector<std::string_view> SplitChoices(std::string_view choices) {
  std::vector<std::string_view> names;
  for (;;) {
    const size_t bar = choices.find('|');
    names.push_back(choices.substr(0, bar));
    if (bar == std::string_view::npos) return names;
    choices.remove_prefix(bar + 1);
  }
}

// Looks up only and creates nothing, unlike FindOrCreate.
pugi::xml_node FindChoicePath(pugi::xml_node base, std::string_view path) {
  return dom::WalkPath(base, path, ChoiceChild);
}

pugi::xml_node FindOrCreate(pugi::xml_node base, std::string_view path, EditJournal& journal) {
  pugi::xml_node node = base;
  // Once a step has been created, the new element is empty, so the remaining steps are created as
  // well. An empty path returns `base` itself.
  ForEachName(path, [&](std::string_view name) {
    pugi::xml_node next = ChoiceChild(node, name);
    node = next ? next : AppendNamed(node, FirstChoice(name), journal);
  });
  return node;
}

bool HoldsTextOnly(pugi::xml_node element) {
  bool text = false;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    // One child element settles the answer, even after text was found; comments and processing
    // instructions do not affect it.
    if (child.type() == pugi::node_element) return false;
    if (dom::IsTextNode(child))
      text = text || std::string_view(child.value()).find_first_not_of(" \t\r\n") != std::string_view::npos;
  }
  return text;
}

// A vertex list's value (x, y of each vertex, list-separated) as its vertex
// elements, in place of whatever it held (an earlier editor's text too).
void WriteVertices(pugi::xml_node element, const XmlVertexList& list, std::string_view value,
                   EditJournal& journal) {
  if (ShowsAlready(element, value)) return;
  journal.DetachChildren(element);
  if (!dom::SetText(element, {})) throw EditFailed("a text cannot be written");
  const std::vector<std::string_view> coordinates = SplitItems(value);
  // Takes items in pairs: four items make two vertices, and an empty value makes none. The bound
  // keeps `i + 1` inside the vector, so an item without a partner makes no vertex.
  for (size_t i = 0; i + 1 < coordinates.size(); i += 2) {
    pugi::xml_node vertex = AppendNamed(element, list.vertex, journal);
    AppendWithText(vertex, list.x, coordinates[i], journal);
    AppendWithText(vertex, list.y, coordinates[i + 1], journal);
  }
}

void WritePath(pugi::xml_node parent, std::string_view value, std::span<const std::string_view> names,
               EditJournal& journal) {
  pugi::xml_node current = parent;
  for (size_t k = 0; k < names.size(); ++k) {
    const bool leaf = k + 1 == names.size();
    pugi::xml_node found = ChoiceChild(current, names[k]);
    // Only the last name can be a vertex list; earlier names are plain containers on the way to
    // it.
    const XmlVertexList* list = leaf ? XmlVertexListOf(FirstChoice(names[k])) : nullptr;
    if (list) {
      WriteVertices(found ? found : AppendNamed(current, FirstChoice(names[k]), journal), *list, value, journal);
      return;
    }
    if (!found) {
      found = AppendNamed(current, FirstChoice(names[k]), journal);
      if (leaf) {
        // Written directly rather than through WriteLeaf, which would find that a new element
        // already shows an empty value and add no text node.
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
  // WritePath does nothing for an empty list of names, so without this the value would be lost
  // silently.
  if (names.empty()) throw EditFailed("the field has no element path");
  WritePath(record, value, names, journal);
}

std::vector<std::string_view> SplitItems(std::string_view value) {
  std::vector<std::string_view> items;
  // An empty value is a list of no items, not of one empty item.
  if (value.empty()) return items;
  const std::string& separator = Store().list_separator;
  // An empty separator would be found at `start` each time without moving it on, and the loop
  // below would never end.
  if (separator.empty()) return {value};
  size_t start = 0;
  for (;;) {
    const size_t at = value.find(separator, start);
    items.push_back(value.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    // Steps over the whole separator, which may be several characters. Neighbouring separators
    // give an empty item: with ",", "a,,b" gives "a", "" and "b".
    start = at + separator.size();
  }
  return items;
}

std::vector<std::string_view> SplitAtBars(std::string_view names) {
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    const size_t bar = names.find('|', start);
    pieces.push_back(names.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) return pieces;
    start = bar + 1;
  }
}

std::vector<pugi::xml_node> ChildrenNamed(pugi::xml_node parent, std::string_view name) {
  std::vector<pugi::xml_node> children;
  std::vector<dom::NameOrSubstitutes> kinds;
  // The kinds are built once before the walk, not again for each child; a child that matches two
  // of them is still listed once.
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
    // Runs of spaces and spaces at the ends give no empty pieces. Only the space character
    // separates, not tabs or line breaks.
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
  // A name with no known form accepts any value, so it wins as soon as it is reached.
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
                                std::string_view value) {
  std::string resolved;
  // `node` turns null at the first step the record lacks and stays null, while `parent_name` goes
  // on, so the schema order can still be asked about parents that do not exist yet.
  pugi::xml_node node = record;
  std::string_view parent_name = record.name();
  const size_t last_slash = path.rfind('/');
  // Kept as a view into `path`, because its address is what marks the last step further down.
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
      // Nothing is held, so three rules apply in turn, each overriding the one before: the value's
      // form (last step only), the table's preference, then the parent's schema order.
      if (chosen.empty()) {
        // Compares addresses, not text: in "a|b/c/a|b" the first and last steps read the same, but
        // only the last one receives the value.
        chosen = names.data() == leaf_names.data() ? ChoiceForValue(alternatives, value) : alternatives.front();
        const std::vector<std::string_view> preferred = SplitBlanks(table.new_elements);
        for (std::string_view name : alternatives)
          if (std::ranges::find(preferred, name) != preferred.end()) {
            chosen = name;
            break;
          }
        // A negative rank means no place under this parent. If none of the alternatives has one,
        // the choice made so far stands.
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
    // Adds the name as the path lists it, even when a substitute was found for it: "a|b/c" on a
    // record holding b gives "b/c".
    resolved += chosen;
  });
  return resolved;
}

std::string ShownValue(pugi::xml_node element) {
  std::string value;
  // Uses the same separator as SplitItems, so a shown list value can be split back into its items.
  AppendXmlValue(element, Store().list_separator, value);
  return value;
}

}  // namespace nist::xml_edit
