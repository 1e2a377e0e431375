// What the published schemas say of each element of element content a
// transaction may hold: the children it requires, the children it may
// hold and how many of each; and the bounds they give integer values. The tables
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
  // either at least n of them (a name required at several positions of
  // its sequence once, with their sum).
  std::string_view required;
  // Every child its content names, blank-separated, one position of its
  // sequence after the other: "a|b" the alternatives of one choice (the
  // element holds one of them only), a name the sequence names twice
  // written twice, "*" any element. The elements that stand in for one are
  // not listed.
  std::string_view children;
  // The children it may hold more than one of, blank-separated: "a:n" at
  // most n, "a:*" any number. Every other child of `children` at most one.
  std::string_view most = {};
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
