// Element paths of an XML edit: finding the child a path names (its choices
// and substitutes), making what is missing, and writing a leaf, every change
// journaled.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/xml/editing/edit_journal.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/schema/value_forms.h"

namespace nist::xml_edit {

pugi::xml_node Root();

std::string Upper(std::string_view text);

// A new child element at its place among its siblings (right after `after`
// when given: the item before it in its run), its prefix declared on the
// root when nothing binds it.
pugi::xml_node AppendNamed(pugi::xml_node parent, std::string_view name, EditJournal& journal,
                           pugi::xml_node after = {});

// True when `node` is still below `record` (not taken out by the edit).
bool Below(pugi::xml_node record, pugi::xml_node node);

// The required children of `element` that need no content of their own
// (every child of theirs optional) and that it lacks, made empty: such
// children are made with their parent, no row giving them a value.
void AppendContentFreeChildren(pugi::xml_node element, EditJournal& journal);

// Takes out each declaration an edit made on the root (AppendNamed) that no
// name of the document uses any more (a name under a declaration of the same
// prefix lower down uses that one), once the edit `journal` holds (its
// removals, a deleted record's too) is kept: a prefix an edit declared goes
// again with the last element that used it. It allocates nothing and cannot
// fail, so it comes after the edit's last step that can.
void DropUnusedEditDeclarations(const EditJournal& journal);

pugi::xml_node AppendTextNode(pugi::xml_node parent, std::string_view value, EditJournal& journal);

pugi::xml_node AppendWithText(pugi::xml_node parent, std::string_view name, std::string_view value,
                              EditJournal& journal);

// An element's value as the reader shows it.
std::string ShownValue(pugi::xml_node element);

// A write of the value an element already shows leaves it as it is: the
// comments, blanks and nested elements it holds stay, and a value written
// back unchanged changes no byte.
bool ShowsAlready(pugi::xml_node element, std::string_view value);

void ReplaceText(pugi::xml_node element, std::string_view value, EditJournal& journal);

// The leaf rule: a leaf holding text gets its content replaced by the value;
// any other leaf gets a text node appended, keeping what it holds.
void WriteLeaf(pugi::xml_node leaf, std::string_view value, EditJournal& journal);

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
std::string_view FirstChoice(std::string_view choices);

pugi::xml_node ChoiceChild(pugi::xml_node parent, std::string_view choices);

std::vector<std::string_view> SplitChoices(std::string_view choices);

pugi::xml_node FindChoicePath(pugi::xml_node base, std::string_view path);

// The element at `path` below `base`, each missing one created.
pugi::xml_node FindOrCreate(pugi::xml_node base, std::string_view path, EditJournal& journal);

// Text, plain or CDATA, that is not only blanks and line breaks (an empty
// container written over several lines holds those), and no child element.
bool HoldsTextOnly(pugi::xml_node element);

// A vertex list's value (x, y of each vertex, list-separated) as its vertex
// elements, in place of whatever it held (an earlier editor's text too).
void WriteVertices(pugi::xml_node element, const XmlVertexList& list, std::string_view value,
                   EditJournal& journal);

// Walks the names, creating what is missing, and writes the leaf. A leaf
// created here holds the value as a text node, an empty one included; a
// vertex list holds its vertices.
void WritePath(pugi::xml_node parent, std::string_view value, std::span<const std::string_view> names,
               EditJournal& journal);

std::vector<std::string_view> SplitPath(std::string_view path);

void WriteAtPath(pugi::xml_node record, std::string_view value, std::string_view path, EditJournal& journal);

// The items of a list value, split at the list separator.
std::vector<std::string_view> SplitItems(std::string_view value);

// The choices of a step written "a|b".
std::vector<std::string_view> SplitAtBars(std::string_view names);

// The children of the name, or of any of the kinds "a|b", in document order.
std::vector<pugi::xml_node> ChildrenNamed(pugi::xml_node parent, std::string_view name);

std::vector<std::string_view> SplitBlanks(std::string_view text);

std::string ResolveAlternatives(const XmlSetterTable& table, pugi::xml_node record, std::string_view path,
                                std::string_view value = {});

}  // namespace nist::xml_edit
