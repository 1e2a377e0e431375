// The value forms the published schemas give elements: each element whose
// value a simple type constrains, with that type resolved to its built-in
// type and the facets of every derivation step. The table
// (schema_value_forms.cpp) is generated from the schemas by
// tools/schema_facts; a test regenerates it and fails when it differs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace nist::dom {

// One simple type, or one member of a union.
struct SchemaSimpleType {
  std::string_view builtin;  // the XML Schema built-in type's local name ("date", "token")
  bool list = false;         // a blank-separated list of such values
  // The values it takes, after its blanks are normalized (all when empty);
  // compared as its built-in type compares (numbers as numbers).
  std::span<const std::string_view> enumeration;
  // XML Schema regular expressions, one per derivation step: each must
  // match the whole value.
  std::span<const std::string_view> patterns;
  // Bounds as written ("" none).
  std::string_view min_inclusive, min_exclusive, max_inclusive, max_exclusive;
  // Lengths (characters; items of a list), -1 none.
  int64_t min_length = -1, max_length = -1;
};

struct SchemaValueForm {
  std::string_view element;
  std::span<const SchemaSimpleType> types;  // more than one: the members of a union
};

// The rows, sorted by element name.
std::span<const SchemaValueForm> SchemaValueFormRows();

}  // namespace nist::dom
