// The forms of value the elements the XML setters write can hold, as their
// schema types give them (checked with libxml2's XML Schema types and
// regular expressions): a value of another form is refused before the
// document is touched.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/xml/schema/schema_value_forms.h"

namespace nist {

// An element's form is the one the schemas give its type
// (schema_value_forms.h): an element of any text has none.
using XmlElementForm = dom::SchemaValueForm;

// The entry of an element (its qualified name), nullptr when it holds any text.
const XmlElementForm* XmlFormOf(std::string_view element);

// True when the value has the form: of its built-in type (dates and times by
// the calendar), within its facets, of any member of a union. Enumerations
// compare as the type compares: strings as written after the type's blank
// rule, numbers and dates as values.
bool XmlValueHasForm(const XmlElementForm& entry, std::string_view value);
bool XmlValueHasType(const dom::SchemaSimpleType& type, std::string_view value);

// The value as it is written into the element: a date, date-time or
// duration without the blanks around it, which the schemas' validator does
// not take there though the type collapses them; any other value as given.
std::string_view XmlWrittenValue(std::string_view element, std::string_view value);

// The form in words for a message ("a date (YYYY-MM-DD)", "one of the codes A B C").
std::string XmlFormDescription(const XmlElementForm& entry);

// An element whose value is a list of vertices (a polygon): one `vertex`
// element per point, holding its `x` and `y` elements. Its value is the
// coordinates x, y of every vertex in order, separated as the grid
// separates items (list_separator), as the traditional form lists them.
struct XmlVertexList {
  std::string_view element;
  std::string_view vertex, x, y;
  int least = 0;  // vertices
  int most = 0;
};

// The table, for the schema check.
std::span<const XmlVertexList> XmlVertexLists();

// The entry of an element, nullptr when its value is no vertex list.
const XmlVertexList* XmlVertexListOf(std::string_view element);

}  // namespace nist
