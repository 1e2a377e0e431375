// The item rule of an XML edit: what an edit of several rows does to the
// items of the fields read item by item, planned before the first row is
// written, checked and tidied after the last (ItemEdit).
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/xml/editing/edit_journal.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/editing/xml_row_writes.h"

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

// Writes an edit's rows into the record, its items by one rule (ItemEdit);
// true when the document changed. `note`, when given, receives what the
// whole record still needs (XmlSetOutcome::note), else "".
bool WriteRows(const XmlSetterTable& table, pugi::xml_node record, std::span<const EditRow> rows,
               EditJournal& journal, std::string* note = nullptr);

}  // namespace nist::xml_edit
