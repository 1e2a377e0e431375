// What the published schemas say of each element of element content a
// transaction may hold: the children it requires and the children it may
// hold; and the bounds they give integer values. The tables
// (schema_facts.cpp) are generated from the schemas by tools/schema_facts; a
// test regenerates them and fails when they differ.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace nist::dom {

struct SchemaElementFacts {
  std::string_view element;
  // Blank-separated: "a" required, "a|b" a required choice, ":n" after
  // either at least n of them.
  std::string_view required;
  // Every child its content names, blank-separated, one position of its
  // sequence after the other: "a|b" the alternatives of one choice, a name
  // the sequence names twice written twice, "*" any element. The elements
  // that stand in for one are not listed.
  std::string_view children;
};

// The rows, sorted by element name.
std::span<const SchemaElementFacts> SchemaFactsRows();

// The row of an element; nullptr for an element the table has none of (one
// that holds a value, or that no transaction holds).
const SchemaElementFacts* SchemaFactsOf(std::string_view element);

// The inclusive bounds the schemas give an element's integer value.
struct SchemaValueBounds {
  std::string_view element;
  std::optional<int64_t> least;
  std::optional<int64_t> most;
};

// The rows, sorted by element name.
std::span<const SchemaValueBounds> SchemaValueBoundsRows();

// The bounds of an element; nullptr for one of no bounds.
const SchemaValueBounds* SchemaValueBoundsOf(std::string_view element);

}  // namespace nist::dom
