// Reads the published XML schemas of the encoding (the INT-I entry point and
// every schema it imports) and writes the table of schema facts the editor
// keeps in record_layer/xml/schema/schema_facts.cpp.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace schema_facts {

// The source of record_layer/xml/schema/schema_facts.cpp as the schemas below
// `entry` give it. Throws std::runtime_error on a schema it cannot read or a
// construct it does not know (so the table is never silently short).
std::string GenerateSource(const std::filesystem::path& entry);

// Every substitutionGroup of those schemas as (head, member), sorted.
std::vector<std::pair<std::string, std::string>> SubstitutionPairs(const std::filesystem::path& entry);

// The names of one schema document: the namespaces its prefixes bind, and
// its qualified names written with the prefixes the editor's tables use
// (itl, biom, nc, int-i, xsd; other namespaces keep the schema's prefix).
class SchemaNames {
 public:
  explicit SchemaNames(pugi::xml_node schema);
  // The namespace the prefix of a tag binds ("" when none).
  std::string_view NamespaceOf(std::string_view tag) const;
  // A qualified name written in the schema; throws std::runtime_error when
  // its prefix is bound to nothing.
  std::string Qualified(std::string_view value) const;
  // A name the schema declares, in its target namespace.
  std::string Own(std::string_view local) const { return target_prefix_ + ":" + std::string(local); }

 private:
  std::map<std::string, std::string, std::less<>> uris_;
  std::string target_prefix_;
};

// One schema document as the generators read it: the document, its
// canonical path and its names. Throws std::runtime_error when it cannot be
// read or is no schema.
class SchemaDocument {
 public:
  explicit SchemaDocument(std::filesystem::path canonical);
  // The XML Schema tag of a node ("element"), "" for anything else.
  std::string_view XsdTag(pugi::xml_node node) const;
  // A node as messages name it: "file tag name".
  std::string Where(pugi::xml_node node) const;

  std::filesystem::path canonical;
  pugi::xml_document document;
  pugi::xml_node schema;
  SchemaNames names;
};

}  // namespace schema_facts
