// What an XML record still needs: every element the published schemas
// require that the record lacks (a required child of any element it holds,
// the record element included; a required choice as its alternatives),
// answered from the generated schema facts for the whole record. The rows
// that give each need are in editing/need_rows.h.
#pragma once

#include <pugixml.hpp>

#include <vector>

#include "record_layer/xml/schema/required_children.h"

namespace nist::xml_edit {

// A required child that `parent` holds fewer of than the schemas require.
struct RecordNeed {
  pugi::xml_node parent;
  dom::RequiredChild child;
};

// Every need of the record's elements, the record element included, in
// document order; none for a record element the schemas do not describe.
// One walk of the record.
std::vector<RecordNeed> RecordNeeds(pugi::xml_node record);

}  // namespace nist::xml_edit
