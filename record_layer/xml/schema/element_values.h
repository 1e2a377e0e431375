// What counts as a value of an element: the one answer every rule that
// takes out what holds no value asks.
#pragma once

#include <pugixml.hpp>

#include <string_view>

namespace nist::dom {

// The namespace of the structures attributes (s:id, s:metadata, s:ref ...).
inline constexpr std::string_view kStructuresNamespace = "http://niem.gov/niem/structures/2.0";

// True when the element and what it holds carry no value. Comments,
// processing instructions, namespace declarations, the structures
// attributes and blank text in an element of element content (one the
// schemas describe, or one holding elements) are none; any text in an
// element of a value, blanks too, is its value, and so is any other
// attribute.
bool HoldsNoValue(pugi::xml_node element);

}  // namespace nist::dom
