// The setter rows that give what an XML record still needs
// (schema/record_needs.h), and the needs as the answers of edits, the
// removal checks of an edit and the save name them.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/schema/record_needs.h"

namespace nist::xml_edit {

// a + b, or SIZE_MAX where the sum would pass it (SIZE_MAX: any number).
size_t AddCapped(size_t a, size_t b);

// A row that gives a needed child, and how many of it one edit of the row
// can give (SIZE_MAX any number).
struct NeedWriter {
  const XmlSetterRow* row;
  size_t gives;
};
// The rows of the table that give the need where the record lacks it: those
// that write exactly that child into that parent (the path from the record
// down to it as the document holds it, where a write in this record places
// it); for a child of element content, the rows of its required children,
// down to their values (one that requires nothing by the rows that write
// below it). A row whose value the parent holds already is not among them.
// In table order.
std::vector<NeedWriter> RowsGiving(const XmlSetterTable& table, pugi::xml_node record, const RecordNeed& need);

// The rows of the table that write into `element` or below it, by the path
// from the record down to it as the document holds it. In table order.
std::vector<const XmlSetterRow*> RowsWritingIn(const XmlSetterTable& table, pugi::xml_node record,
                                               pugi::xml_node element);

// The needs as the answers name them: "field 126 (CBI_CFO, CBI_CFT), field
// 133 (FVW)"; a required choice (or an element others stand in for) once, as
// "one of" its alternatives, each by what begins it ("field 133 (FVW); one of
// field 10 (MIN), field 126 (CBI_CFO, CBI_CFT, CBI_CPI)", the terms then
// apart by semicolons); an element of optional content only by what begins
// it; an element no row gives as "a in b". No row whose value the record
// holds, nor one that writes where this record has no place for it, is
// named. "" for no need.
std::string NeedsNamed(const XmlSetterTable& table, pugi::xml_node record, std::span<const RecordNeed> needs);
// The answer naming them: "The XML schemas still need in this record: ...".
std::string NeedsNote(const XmlSetterTable& table, pugi::xml_node record, std::span<const RecordNeed> needs);

// Rows as messages name them, in table order, those of one field together:
// "field 126 (CBI_CFO, CBI_CFT)".
std::string RowsNamed(const XmlSetterTable& table, std::span<const XmlSetterRow* const> rows);

}  // namespace nist::xml_edit
