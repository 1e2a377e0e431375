/*
 * Sorts the rows that can fill a missing required child by whether their field is already in the
 * edit, and words the refusal of an edit that leaves such children out. NeedOf settles one need at
 * a time. RefuseShort takes a list of the results and throws them as one EditFailed message.
 */
#include "record_layer/xml/editing/own_row_needs.h"

#include <algorithm>
#include <string>

#include "record_layer/xml/editing/edit_journal.h"
#include "record_layer/xml/editing/need_rows.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/editing/xml_row_writes.h"

namespace nist::xml_edit {

Need NeedOf(const XmlSetterTable& table, pugi::xml_node record, const RecordNeed& missing,
            std::span<const EditRow> rows, const XmlSetterRow* made_by) {
  Need need{missing, GivenBy::kNoRow, {}, made_by};
  const size_t held = ChildrenNamed(missing.parent, missing.child.choices).size();
  // With 3 required and 1 held, 2 are wanted; the test keeps the unsigned difference from
  // wrapping.
  const size_t wanted = missing.child.count > held ? missing.child.count - held : 0;
  std::vector<const XmlSetterRow*> own, other;
  size_t own_gives = 0, other_gives = 0;
  for (const NeedWriter& writer : RowsGiving(table, record, missing)) {
    // Matched by field number, so a row the edit does not give still counts as own when another
    // row of its field is given.
    const bool is_own =
        std::ranges::any_of(rows, [&](const EditRow& given) { return given.row->field == writer.row->field; });
    (is_own ? own : other).push_back(writer.row);
    (is_own ? own_gives : other_gives) = AddCapped(is_own ? own_gives : other_gives, writer.gives);
  }
  // Other fields take it when they can give all that is wanted (a delta's
  // second and third angles); the edit's own rows when only with them.
  if (!other.empty() && other_gives >= wanted) {
    need.by = GivenBy::kOtherFields;
    need.rows = std::move(other);
  } else if (!own.empty() && AddCapped(own_gives, other_gives) >= wanted) {
    need.by = GivenBy::kOwnRows;
    need.rows = std::move(own);
  }
  return need;
}

// Needs of one parent must stand next to each other to share a clause, and each made_by must be
// non-null.
void RefuseShort(const XmlSetterTable& table, std::span<const Need> needs) {
  std::string why;
  bool own = false;
  for (size_t i = 0; i < needs.size(); ++i) {
    const Need& need = needs[i];
    const pugi::xml_node element = need.need.parent;
    // Three children of one parent read "a, b and c".
    if (i > 0 && needs[i - 1].need.parent == element)
      why += i + 1 < needs.size() && needs[i + 1].need.parent == element ? ", " : " and ";
    else
      why += (i > 0 ? "; " : "") + FieldNamed(*need.made_by) + " makes " + element.name() +
             ", in which the XML schemas require ";
    why += need.need.child.Named();
    if (need.by == GivenBy::kOwnRows) why += " (" + RowsNamed(table, need.rows) + ")";
    own = own || need.by == GivenBy::kOwnRows;
  }
  throw EditFailed(why + (own ? ": give " + std::string(needs.size() > 1 ? "them" : "it") + " in the same edit" : ""));
}

}  // namespace nist::xml_edit
