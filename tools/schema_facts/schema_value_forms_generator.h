// Reads the simple types of the published XML schemas (the INT-I entry point
// and every schema it imports) and writes the table of value forms the
// editor keeps in record_layer/xml/schema/schema_value_forms.cpp.
#pragma once

#include <filesystem>
#include <string>

namespace schema_facts {

// The source of record_layer/xml/schema/schema_value_forms.cpp as the schemas below
// `entry` give it: every element they declare whose value a simple type
// constrains, its type resolved through restrictions, unions and lists to
// the built-in types and the facets of every step. Throws
// std::runtime_error on a schema it cannot read or a construct it does not
// know (so the table is never silently short).
std::string GenerateValueFormsSource(const std::filesystem::path& entry);

}  // namespace schema_facts
