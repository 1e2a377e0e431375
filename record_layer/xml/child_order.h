// Where a new element goes among its siblings: the order of the children of
// each element as the published schemas' sequences give it, and the elements
// the editor writes in place of an abstract one.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace nist::dom {

// One row of the child-order table: a parent element and its children in
// order ("a|b" one position; "=image" the image sequence).
struct ChildOrder {
  std::string_view parent;
  std::string_view children;
};
// The rows and the image sequence "=image" stands for (for the schema check).
std::span<const ChildOrder> ChildOrderRows();
std::string_view ImageSequence();

// The position of `child` in the sequence of `parent`'s children, counting
// from 0, for its occurrence-th element of that name (a name the sequence
// holds twice has two positions; later ones take the last); members of one
// choice or one substitution group share a position. -1 when the parent or
// the child has no place in the table.
int ChildRank(std::string_view parent, std::string_view child, size_t occurrence = 0);
// True when the table orders the children of `element` (an element of
// element content, which holds no value of its own).
bool HasChildOrder(std::string_view element);
// True when the sequence of `parent` names `child` more than once.
bool RepeatsInSequence(std::string_view parent, std::string_view child);

// The concrete element the editor creates where a path names an abstract
// one (which no valid document holds); `name` itself otherwise.
std::string_view ConcreteElementOf(std::string_view name);

}  // namespace nist::dom
