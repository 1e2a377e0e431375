/*
 * Gathers the shortfalls of a record by asking MissingRequiredChildren of each element in its
 * subtree.
 */
#include "record_layer/xml/schema/record_needs.h"

#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/schema/schema_facts.h"

namespace nist::xml_edit {

std::vector<RecordNeed> RecordNeeds(pugi::xml_node record) {
  std::vector<RecordNeed> needs;
  if (!record || !dom::SchemaFactsOf(record.name())) return needs;
  dom::ForEachInSubtree(record, [&](pugi::xml_node node) {
    // With one "a" held, an entry "a|b:2" gives one need whose count is 2, the required number,
    // not the one lacking.
    if (node.type() == pugi::node_element)
      for (const dom::RequiredChild& missing : dom::MissingRequiredChildren(node)) needs.push_back({node, missing});
    return true;
  });
  return needs;
}

}  // namespace nist::xml_edit
