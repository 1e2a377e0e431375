// The rows of an XML edit, as a caller gives them and as the setter tables
// match them.
#pragma once

#include <string_view>

namespace nist {
struct XmlSetterRow;
}

namespace nist::xml_edit {

// A row as a caller gives it.
struct XmlFieldText {
  std::string_view mnemonic;
  std::string_view text;
};

// One row of an edit: the setter row it matched and its value.
struct EditRow {
  const XmlSetterRow* row;
  std::string_view value;
};

}  // namespace nist::xml_edit
