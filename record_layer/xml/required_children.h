// The children the published schemas require in each element a field holds
// many of (a minutia, a quality, a polygon vertex): an item's value there can
// be changed, never emptied.
#pragma once

#include <span>
#include <string_view>

#include <pugixml.hpp>

namespace nist::dom {

// One row: an item element and the children its sequence requires
// ("a|b" a required choice), separated by blanks.
struct RequiredChildren {
  std::string_view parent;
  std::string_view children;
};
std::span<const RequiredChildren> RequiredChildrenRows();

// True when the schemas require `child` (its name, or the one it stands in
// for) in `parent` (an element of a row, or one that stands in for it).
bool IsRequiredChild(pugi::xml_node parent, pugi::xml_node child);
// The same for a child of the name (or one of "a|b"), held or not.
bool IsRequiredChildName(pugi::xml_node parent, std::string_view child);

}  // namespace nist::dom
