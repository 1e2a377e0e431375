// The writes of each kind of setter row (text, item, repeated items, join,
// vertex list): a row's value into the record element, every change journaled.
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
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/schema/element_values.h"

namespace nist::xml_edit {

// What a row's write is handed besides its row and value: the edit's
// journal, which keeps every change, and the structures references of the
// document, which the rule of what holds a value asks (dom::HoldsNoValue).
struct EditContext {
  EditJournal& journal;
  dom::ReferencedIds& references;
};

// A refusal of a value of another form than its element takes.
class ValueOutOfForm : public EditFailed {
 public:
  using EditFailed::EditFailed;
};

// The values of one edit out of their forms, refused together so that one
// try names them all: Run keeps such a refusal and goes on; another refusal
// after one is left for them (a later row may stand on the value refused).
class FormRefusals {
 public:
  // What `run` answers; false when it was refused and the refusal kept.
  bool Run(const std::function<bool()>& run);
  void Check(const std::function<void()>& check) {
    Run([&check] {
      check();
      return true;
    });
  }
  // Throws every refusal kept, in order, as one.
  void Refuse() const;

 private:
  std::string refused_;
};

// The name a path ends in (its first choice).
std::string_view LeafOf(std::string_view path);

// The writable paths among the reader's whole-path alternatives; all of
// them when none is known to the schemas.
std::vector<std::string> WritablePaths(int record_type, std::vector<std::string> paths);

// Pieces an edit empties that the schemas require in each item: refused
// once every row is written, for the items that still hold a value of the
// field (an item every value of which the edit leaves empty goes whole; one
// left holding other fields' values only is judged as any container).
struct ItemRefusals {
  struct Held {
    pugi::xml_node item;
    int field;
    std::string refusal;
  };
  std::vector<Held> held;
};

// A field read item by item that an edit writes, one rule for its items
// whatever the order of the rows: after the edit it holds as many items as
// the longest of its rows as they then stand (a row the edit leaves as it is
// holds the items the field holds); a row of fewer items leaves its pieces
// of the others empty.
struct FieldItems {
  int field = 0;
  size_t target = 0;  // items after the edit
  size_t held = 0;    // items before it
  // Of each item beyond those held, the kind its code decides ("" the kind
  // the row's path names).
  std::vector<std::string_view> new_kinds;
  // Where emptied required pieces wait for the rest of the edit (none:
  // refused at once).
  ItemRefusals* later = nullptr;
  std::string_view KindOfNew(size_t k, std::string_view kind) const {
    return k >= held && k - held < new_kinds.size() && !new_kinds[k - held].empty() ? new_kinds[k - held] : kind;
  }
};

// A row's field ("field 4 (TOT)"; a row of no field number by its mnemonic),
// and item k of it, as messages name them.
std::string FieldNamed(const XmlSetterRow& row);
std::string ItemNamed(const XmlSetterRow& row, size_t k);

// True when a later sibling of the element's name holds a value (the
// values of a name are listed in order: an emptied one before it cannot go),
// the edit's references asked (dom::HoldsNoValue).
bool LaterOfNameHoldsValue(pugi::xml_node node, dom::ReferencedIds* references);

// The value's items into the elements of the parts, in order; a missing
// item clears its element, or creates nothing when there is none. A field
// read item by item takes a value of several items (RS between them) item
// by item, each piece's parts into the elements of its own item.
bool WriteJoin(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row, std::string_view value,
               const EditContext& edit, const FieldItems* field);

// The repeated-item entry of a text, list, join or each-item row that writes a field read
// item by item (the reader's table names it), nullptr for any other row.
const XmlRepeatedItem* ItemOfRow(const XmlSetterTable& table, const XmlSetterRow& row);

// The item's own step of a path split around it (the kind the path names,
// for an item of several kinds).
std::string_view ItemStepOf(std::string_view path, std::string_view to_parent, std::string_view inside);

// The path inside an item, with the choices of its steps kept for an item of
// several kinds (`choices` is the path before they were resolved).
std::string_view InsideChoices(std::string_view choices, std::string_view path, std::string_view inside,
                               bool kinds);

// `path` below the type's image element, its alternatives kept ("a|b/c").
std::string ImagePathOf(int record_type, std::string_view path);

// The path a text row writes at, its choices kept.
std::string TextRowChoices(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row,
                           std::string_view value);

// Writes the row's value; true when the document changed.
bool WriteRow(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row, std::string_view value,
              const EditContext& edit, const FieldItems* field = nullptr);

}  // namespace nist::xml_edit
