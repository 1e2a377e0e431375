// The forms of value the elements the XML setters write can hold, as their
// schema types give them: a value of another form is refused before the
// document is touched.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nist {

enum class XmlValueForm : uint8_t {
  kText,                // any text
  kBoolean,             // true, false, 1, 0
  kInteger,             // an optional sign and digits
  kNonNegativeInteger,  // digits
  kPositiveInteger,     // digits, not all zeros
  kDecimal,             // an optional sign, digits with at most one point
  kDate,                // YYYY-MM-DD, an optional zone
  kDateTime,            // YYYY-MM-DDThh:mm:ss, optional fraction and zone
  kCode,                // one of a list of codes
  kBase64Binary,        // Base64 text, padded
};

// One element of a form other than text; `codes` (kCode) blank-separated,
// or "|"-separated where codes hold blanks.
struct XmlElementForm {
  std::string_view element;
  XmlValueForm form;
  std::string_view codes = {};
};

// The table, for the schema check.
std::span<const XmlElementForm> XmlElementForms();

// The entry of an element (its qualified name), nullptr when it holds any text.
const XmlElementForm* XmlFormOf(std::string_view element);

// The codes of a kCode entry, in table order.
std::vector<std::string_view> XmlCodesOf(const XmlElementForm& entry);

// True when the value has the form (kCode: is one of the entry's codes).
bool XmlValueHasForm(const XmlElementForm& entry, std::string_view value);

// The form in words for a message ("a date (YYYY-MM-DD)", "one of: A B C").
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
