// Where a new element goes among its siblings: the order of the children of
// each element as the published schemas' sequences give it, and the elements
// the editor writes in place of an abstract one.
#pragma once

#include <string_view>

namespace nist::dom {

// The position of `child` in the sequence of `parent`'s children, counting
// from 0; members of one choice or one substitution group share a position.
// -1 when the parent or the child has no place in the table.
int ChildRank(std::string_view parent, std::string_view child);

// The concrete element the editor creates where a path names an abstract
// one (which no valid document holds); `name` itself otherwise.
std::string_view ConcreteElementOf(std::string_view name);

// The abstract element that `name` stands in for when the editor creates
// it (the inverse of ConcreteElementOf); "" when none.
std::string_view AbstractElementOf(std::string_view name);

}  // namespace nist::dom
