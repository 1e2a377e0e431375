#include "record_layer/xml/schema/element_values.h"

#include <string>

#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/schema/schema_facts.h"

namespace nist::dom {

namespace {

bool IsText(pugi::xml_node node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// True for a namespace declaration, or an attribute of the structures
// namespace by the prefix the element sees bound to it.
bool CarriesNoValue(pugi::xml_node element, pugi::xml_attribute attribute) {
  std::string_view prefix;
  if (DeclaredPrefix(attribute.name(), prefix)) return true;
  const std::string_view name = attribute.name();
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string declaration = "xmlns:" + std::string(name.substr(0, colon));
  for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = node.parent())
    if (const pugi::xml_attribute bound = node.attribute(declaration.c_str()))
      return bound.value() == kStructuresNamespace;
  return false;
}

}  // namespace

bool HoldsNoValue(pugi::xml_node element) {
  return ForEachInSubtree(element, [](pugi::xml_node node) {
    if (node.type() == pugi::node_element) {
      for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        if (!CarriesNoValue(node, attribute)) return false;
      return true;
    }
    if (!IsText(node)) return true;
    const pugi::xml_node parent = node.parent();
    const bool element_content =
        SchemaFactsOf(parent.name()) ||
        parent.find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; });
    return element_content ? IsBlank(node.value()) : !*node.value();
  });
}

}  // namespace nist::dom
