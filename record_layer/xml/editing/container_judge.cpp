#include "record_layer/xml/editing/container_judge.h"

#include <algorithm>
#include <string>

#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/need_rows.h"
#include "record_layer/xml/editing/xml_row_writes.h"
#include "record_layer/xml/schema/required_children.h"

namespace nist::xml_edit {

bool Below(pugi::xml_node record, pugi::xml_node node) {
  for (; node; node = node.parent())
    if (node == record) return true;
  return false;
}

bool HoldsNoValue(pugi::xml_node element) {
  const auto text = [](pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
  };
  return dom::ForEachInSubtree(element, [&](pugi::xml_node node) {
    if (node.type() == pugi::node_element) {
      for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        if (!std::string_view(attribute.name()).starts_with("xmlns")) return false;
      return node.find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; }) ||
             !node.find_child([&](pugi::xml_node child) { return text(child) && *child.value(); });
    }
    return !text(node) || std::string_view(node.value()).find_first_not_of(" \t\r\n") == std::string_view::npos;
  });
}

ContainerJudge::ContainerJudge(const XmlSetterTable& table, pugi::xml_node record, std::span<const EditRow> rows,
                               std::span<const RecordNeed> before, EditJournal& journal)
    : table_(table), record_(record), rows_(rows), journal_(journal) {
  for (const RecordNeed& need : before) filling_.insert(need.parent.internal_object());
}

bool ContainerJudge::Judge() {
  bool removed = false;
  std::unordered_set<pugi::xml_node_struct*> climbed;
  for (size_t i = 0; i < removals_.size(); ++i) {
    const Removal removal = removals_[i];  // (the list grows)
    const pugi::xml_node node = removal.parent;
    // (Most removals are of a value's text, whose element holds the new one.)
    if (node == record_ || !HoldsNoValue(node) || !climbed.insert(node.internal_object()).second ||
        !Below(record_, node) || !MayGo(node))
      continue;
    const pugi::xml_node up = node.parent();
    journal_.Remove(node);
    removed = true;
    removals_.push_back({node, up, removal.row, removal.emptied});
  }
  // The parents' children are counted once, now that nothing goes.
  dom::RequiredCounts counts;
  std::unordered_set<ParentAndName, ParentAndNameHash> judged;
  for (const Removal& removal : removals_) {
    const pugi::xml_node parent = removal.parent;
    // A text taken out leaves no element short.
    if ((removal.gone && removal.gone.type() != pugi::node_element) || !Below(record_, parent) ||
        !judged.insert({parent.internal_object(), removal.gone ? removal.gone.name() : ""}).second)
      continue;
    if (removal.gone ? !dom::LeftShort(parent, removal.gone, &counts)
                     : dom::MissingRequiredChild(parent).choices.empty())
      continue;
    // Taking back a container being filled in leaves its parent as it was.
    if (!(removal.gone && Filling(removal.gone)) && !MayStayShort(parent)) Refuse(removal);
    if (parent != record_ && OwnFieldsOnly(parent)) Refuse(removal);
  }
  return removed;
}

bool ContainerJudge::MayGo(pugi::xml_node node) const {
  for (; node && node != record_; node = node.parent())
    if (Filling(node) || Filling(node.parent()) || dom::MayLeave(node.parent(), node)) return true;
  return false;
}

bool ContainerJudge::OwnFieldsOnly(pugi::xml_node container) const {
  return std::ranges::all_of(RowsWritingIn(table_, record_, container), [&](const XmlSetterRow* row) {
    return std::ranges::any_of(rows_, [&](const EditRow& given) { return given.row->field == row->field; });
  });
}

void ContainerJudge::Refuse(const Removal& removal) const {
  // What went: the removed element, or the first child its element now
  // lacks when all its children were replaced.
  const std::string what = removal.gone ? std::string(removal.gone.name())
                                        : std::string(dom::MissingRequiredChild(removal.parent).choices);
  if (removal.emptied)
    throw EditFailed(FieldNamed(*removal.row) + " cannot be empty: the XML schemas require " + what + " in " +
                     removal.parent.name());
  throw EditFailed(FieldNamed(*removal.row) + " takes " + what + " out of " + removal.parent.name() +
                   ", which the XML schemas require there");
}

}  // namespace nist::xml_edit
