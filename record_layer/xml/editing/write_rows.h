// The driver of an XML edit: its rows written into the record, the items by
// one rule (ItemEdit), what they take out judged per container
// (ContainerJudge), and the answer naming what the record still needs.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "record_layer/xml/editing/edit_journal.h"
#include "record_layer/xml/editing/edit_rows.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/schema/element_values.h"

namespace nist::xml_edit {

// Writes an edit's rows into the record, its items by one rule (ItemEdit);
// true when the document changed. `note`, when given, receives what the
// whole record still needs (XmlSetOutcome::note), else "".
bool WriteRows(const XmlSetterTable& table, pugi::xml_node record, std::span<const EditRow> rows,
               EditJournal& journal, std::string* note = nullptr);

// What an edit did that took out a node (EditJournal::TakenOut), as its
// refusal names it: "field 141 (ADA_ANG2) cannot be emptied or cut".
using TakeOutWords = std::function<std::string(const EditJournal::TakenOut&)>;

// An element a structures reference names is kept by every edit, at any
// depth: where the journal's steps [from, to) took out of `record` an
// element whose s:id an element still in the document names (itself, or
// anything it held, one held empty too), or left a value so named without
// its text, the edit is refused (EditFailed): words(taken), then the
// references (RefersTo) and "take that reference out first".
void RefuseTakingOutWhatAReferenceNames(pugi::xml_node record, const EditJournal& journal, size_t from, size_t to,
                                        dom::ReferencedIds& references, const TakeOutWords& words);

// The structures references on the elements an edit of `record` took out
// (each of the journal's steps from `from` on, at any depth of what went,
// a vertex list's old vertices too), known by the prefix each saw where it
// stood, as its answer names them, one a line in the order the document held
// them: "The reference s:linkMetadata "ang2" of int-i:RecordOffence in the
// Type-2 record, IDC 0 went with it." No window writes an attribute: a
// reference goes only with an element an edit takes out, and the user is
// told.
std::string ReferencesTakenOut(pugi::xml_node record, const EditJournal& journal, size_t from);

}  // namespace nist::xml_edit
