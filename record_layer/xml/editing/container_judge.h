// The removals of an XML edit judged per container, once every row is
// written (ContainerJudge), and what it asks of the nodes it judges.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "record_layer/xml/editing/edit_journal.h"
#include "record_layer/xml/editing/edit_rows.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/schema/element_values.h"
#include "record_layer/xml/schema/record_needs.h"

namespace nist::xml_edit {

// A parent and a child's name, as a key of the checks made once for each.
struct ParentAndName {
  pugi::xml_node_struct* parent;
  std::string_view name;
  bool operator==(const ParentAndName&) const = default;
};
struct ParentAndNameHash {
  size_t operator()(const ParentAndName& key) const {
    return std::hash<const void*>()(key.parent) * 31 + std::hash<std::string_view>()(key.name);
  }
};

// The element as a refusal of an edit of `record` names it: "this record"
// for the record itself, else its name.
std::string ElementNamed(pugi::xml_node element, pugi::xml_node record);

// "<referrer> refers to <named> by its s:id "<id>"<separator>take that
// reference out": the references that keep `named` (dom::ReferredId), as a
// refusal of an edit of `record` names them: every element outside `named`
// that names the id, in document order, each with the record it is in
// (XmlElementWhere), so that one refusal names all the user must take out
// ("A and B refer to ...<separator>take those references out").
std::string RefersTo(pugi::xml_node record, pugi::xml_node named, pugi::xml_attribute id,
                     dom::ReferencedIds& references, std::string_view separator);

// True for an element that requires nothing itself.
bool OfOptionalContent(pugi::xml_node node);
// True for an element its parent requires that requires nothing itself,
// not as an alternative of a choice: one made with its parent, which stays,
// empty, while its parent stays.
bool StaysWithParent(pugi::xml_node node);

// Removals judged per container, once every row is written. A container
// the edit leaves holding no value (dom::HoldsNoValue) goes whole, and its
// parent is judged the same way, unless it cannot go (a required element
// of optional content only stays while its parent stays): the record element,
// or one the schemas require all the way up to it (a container being filled
// in, short before the edit, may go, and may lose any child; so may one that
// held it, whichever of its fields goes last). A container
// left short of a required child may stay so when it may go itself, or was
// being filled in; the answer names what it needs. Any other container left
// short refuses the edit, naming what it lacks (or the reference that alone
// keeps it, when one does); so does one only the edit's own fields write (a
// vertex, a ridge: what they require is given with them, or the element goes
// whole).
class ContainerJudge {
 public:
  ContainerJudge(const XmlSetterTable& table, pugi::xml_node record, std::span<const EditRow> rows,
                 std::span<const RecordNeed> before, EditJournal& journal, dom::ReferencedIds& references);

  // `gone` was taken out of `parent` (null: the children of `parent` were
  // replaced) by the row's write.
  void Removed(const XmlSetterRow& row, bool emptied, pugi::xml_node gone, pugi::xml_node parent) {
    removals_.push_back({gone, parent, &row, emptied});
  }

  // Takes out what holds no value, then judges what is left short. True
  // when a container went.
  bool Judge();

 private:
  struct Removal {
    pugi::xml_node gone, parent;
    const XmlSetterRow* row;
    bool emptied;
  };

  bool Filling(pugi::xml_node node) const { return filling_.contains(node.internal_object()); }
  // True for one being filled in or holding one, below the record.
  bool HoldingFilling(pugi::xml_node node) const { return holding_filling_.contains(node.internal_object()); }

  // True when the element may be taken out: on the way up to the record,
  // an element its parent may do without, or one being filled in or in
  // one being filled in.
  bool MayGo(pugi::xml_node node) const;
  bool MayStayShort(pugi::xml_node node) const { return Filling(node) || (node != record_ && MayGo(node)); }
  bool HoldsNoValue(pugi::xml_node node) const { return dom::HoldsNoValue(node, &references_); }

  // True when every row that writes in the container is of a field the
  // edit writes.
  bool OwnFieldsOnly(pugi::xml_node container) const;

  [[noreturn]] void Refuse(const Removal& removal) const;

  const XmlSetterTable& table_;
  pugi::xml_node record_;
  std::span<const EditRow> rows_;
  EditJournal& journal_;
  dom::ReferencedIds& references_;
  std::vector<Removal> removals_;
  std::unordered_set<pugi::xml_node_struct*> filling_;  // short before the edit
  std::unordered_set<pugi::xml_node_struct*> holding_filling_;  // and those above them
};

}  // namespace nist::xml_edit
