// Where a new element goes among its siblings: the order of the children of
// each element as the published schemas' sequences give it (read off the
// generated schema facts), and the elements the editor writes in place of an
// abstract one.
#pragma once

#include <cstddef>
#include <string_view>

#include <pugixml.hpp>

namespace nist::dom {

// The position of `child` in the sequence of `parent`'s children, counting
// from 0, for its occurrence-th element of that name (a name the sequence
// holds twice has two positions; later ones take the last); the alternatives
// of one choice, and the elements standing in for a child, share its
// position. -1 when the parent or the child has no place in the schemas.
int ChildRank(std::string_view parent, std::string_view child, size_t occurrence = 0);
// True when the schemas order the children of `element` (an element of
// element content, which holds no value of its own).
bool HasChildOrder(std::string_view element);
// True when the sequence of `parent` names `child` more than once.
bool RepeatsInSequence(std::string_view parent, std::string_view child);

// The concrete element the editor creates where a path names an abstract
// one (which no valid document holds); `name` itself otherwise.
std::string_view ConcreteElementOf(std::string_view name);

// A new child element, placed where the parent's schema sequence puts it:
// before the first sibling of a later position, else last (also when the
// parent or the name has no known order); right after `after` instead when
// given (a child of `parent`: the item before it in a run of items, whose
// place is known without a walk over the siblings). An abstract name is
// created as its concrete element. An empty handle when the name is not
// valid.
pugi::xml_node InsertElement(pugi::xml_node parent, std::string_view name, pugi::xml_node after = {});

}  // namespace nist::dom
