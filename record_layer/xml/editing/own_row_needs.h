// What an element an XML edit made lacks, and who gives it: the edit's own
// rows (then given in the same edit, every one missing named at once),
// other fields (in edits of their own, the answer naming them), or no row.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <span>
#include <vector>

#include "record_layer/xml/editing/edit_rows.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/schema/record_needs.h"

namespace nist::xml_edit {

// A required child that an element the edit wrote lacks, and who gives it:
// the fields of the edit's own rows (in the same edit), other fields (in
// edits of their own), or no row.
enum class GivenBy : uint8_t { kOwnRows, kOtherFields, kNoRow };
struct Need {
  RecordNeed need;
  GivenBy by = GivenBy::kNoRow;
  std::vector<const XmlSetterRow*> rows;
  const XmlSetterRow* made_by = nullptr;
};

// Who gives the missing child of an element `made_by` made (the rows of
// the edit being `rows`).
Need NeedOf(const XmlSetterTable& table, pugi::xml_node record, const RecordNeed& missing,
            std::span<const EditRow> rows, const XmlSetterRow* made_by);

// The refusal of an edit that made elements without children its own rows
// (or no row) give, naming every one.
[[noreturn]] void RefuseShort(const XmlSetterTable& table, std::span<const Need> needs);

}  // namespace nist::xml_edit
