// Reads the published XML schemas of the encoding (the INT-I entry point and
// every schema it imports) and writes the table of schema facts the editor
// keeps in record_layer/xml/schema_facts.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace schema_facts {

// The source of record_layer/xml/schema_facts.cpp as the schemas below
// `entry` give it. Throws std::runtime_error on a schema it cannot read or a
// construct it does not know (so the table is never silently short).
std::string GenerateSource(const std::filesystem::path& entry);

// Every substitutionGroup of those schemas as (head, member), sorted.
std::vector<std::pair<std::string, std::string>> SubstitutionPairs(const std::filesystem::path& entry);

}  // namespace schema_facts
