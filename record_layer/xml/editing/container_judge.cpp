#include "record_layer/xml/editing/container_judge.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/need_rows.h"
#include "record_layer/xml/editing/transaction_needs.h"
#include "record_layer/xml/editing/xml_row_writes.h"
#include "record_layer/xml/schema/element_values.h"
#include "record_layer/xml/schema/required_children.h"
#include "record_layer/xml/schema/schema_facts.h"
#include "record_layer/xml/schema/substitution_groups.h"

namespace nist::xml_edit {

namespace {

// The one field whose rows write every value the element holds; 0 when
// several do, or a value no row writes (an image's data).
int OnlyFieldIn(const XmlSetterTable& table, pugi::xml_node record, pugi::xml_node element,
                dom::ReferencedIds& references) {
  int only = 0;
  const bool one = dom::ForEachInSubtree(element, [&](pugi::xml_node node) {
    if (node.type() != pugi::node_element || dom::SchemaFactsOf(node.name()) || dom::HoldsNoValue(node, &references))
      return true;
    bool written = false;
    for (const XmlSetterRow* row : RowsWritingIn(table, record, node)) {
      if (row->field <= 0) continue;
      if (only != 0 && only != row->field) return false;
      only = row->field;
      written = true;
    }
    return written;
  });
  return one ? only : 0;
}

}  // namespace

ContainerJudge::ContainerJudge(const XmlSetterTable& table, pugi::xml_node record, std::span<const EditRow> rows,
                               std::span<const RecordNeed> before, EditJournal& journal,
                               dom::ReferencedIds& references)
    : table_(table), record_(record), rows_(rows), journal_(journal), references_(references) {
  for (const RecordNeed& need : before) {
    filling_.insert(need.parent.internal_object());
    for (pugi::xml_node up = need.parent; up && up != record && holding_filling_.insert(up.internal_object()).second;)
      up = up.parent();
  }
}

std::string ElementNamed(pugi::xml_node element, pugi::xml_node record) {
  return element == record ? std::string("this record") : std::string(element.name());
}

std::string RefersTo(pugi::xml_node record, pugi::xml_node named, pugi::xml_attribute id,
                     dom::ReferencedIds& references, std::string_view separator) {
  const std::vector<pugi::xml_node> referrers = references.Referrers(id.value(), named);
  std::string words = referrers.empty() ? std::string("another element of the file") : std::string();
  for (size_t k = 0; k < referrers.size(); ++k)
    words.append(k == 0 ? "" : k + 1 == referrers.size() ? " and " : ", ")
        .append(XmlElementWhere(referrers[k], record));
  const bool several = referrers.size() > 1;
  return words.append(several ? " refer to " : " refers to ")
      .append(named.name())
      .append(" by its s:id \"")
      .append(id.value())
      .append("\"")
      .append(separator)
      .append(several ? "take those references out" : "take that reference out");
}

bool ContainerJudge::Judge() {
  bool removed = false;
  std::unordered_set<pugi::xml_node_struct*> climbed;
  // The containers the removals leave, each with the removal that reached
  // it; those that go add their parents.
  std::vector<std::pair<pugi::xml_node, size_t>> left;
  // An element the edit takes out with a structures reference in it lets
  // the element it named go, judged as the containers left.
  const auto named_by = [&](size_t by) {
    const pugi::xml_node gone = removals_[by].gone;
    if (!gone || gone.type() != pugi::node_element) return;
    dom::ForEachReferenceIn(gone, [&](std::string_view id) {
      if (const pugi::xml_node element = references_.ElementOf(id); element && Below(record_, element))
        left.emplace_back(element, by);
    });
  };
  for (size_t i = 0; i < removals_.size(); ++i) {
    left.emplace_back(removals_[i].parent, i);
    named_by(i);
  }
  for (size_t i = 0; i < left.size(); ++i) {
    const auto [node, by] = left[i];  // (the list grows)
    // (Most removals are of a value's text, whose element holds the new one.)
    // One that held a container being filled in goes as that would: the
    // end is the same whichever of its fields was emptied last.
    if (node == record_ || !HoldsNoValue(node) || !climbed.insert(node.internal_object()).second ||
        !Below(record_, node) || !(MayGo(node) || OfOptionalContent(node) || HoldingFilling(node)))
      continue;
    const pugi::xml_node up = node.parent();
    // A required element of optional content only, made with its parent,
    // stays as long as its parent does.
    if (StaysWithParent(node)) {
      left.emplace_back(up, by);
      continue;
    }
    journal_.Remove(node);
    removed = true;
    removals_.push_back({node, up, removals_[by].row, removals_[by].emptied});
    left.emplace_back(up, removals_.size() - 1);
    named_by(removals_.size() - 1);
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
    // Taking back a container being filled in (or one that held one) may
    // leave its parent short; so may one of optional content only that held
    // no value (the alternative of a choice a value made): nothing is lost,
    // and the answer names what the parent needs.
    if (!(removal.gone && (HoldingFilling(removal.gone) || OfOptionalContent(removal.gone))) && !MayStayShort(parent))
      Refuse(removal);
    if (parent != record_ && OwnFieldsOnly(parent)) Refuse(removal);
  }
  return removed;
}

bool OfOptionalContent(pugi::xml_node node) {
  const dom::SchemaElementFacts* facts = dom::SchemaFactsOf(node.name());
  return facts && facts->required.empty();
}

bool StaysWithParent(pugi::xml_node node) {
  // Those made with their parent (AppendContentFreeChildren), by the entry
  // they fill: an alternative of a choice ("a|b", which has no row) is the
  // edit's that gives it to choose.
  const dom::RequiredChild entry = dom::RequiredEntryOf(node.parent(), node);
  const dom::SchemaElementFacts* facts = entry.choices.empty() ? nullptr : dom::SchemaFactsOf(entry.choices);
  return facts && facts->required.empty() && !dom::MayLeave(node.parent(), node);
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
  const pugi::xml_node kept = removal.parent;
  // One a reference alone keeps would have gone: the reference is the cause.
  pugi::xml_node named;
  if (const pugi::xml_attribute id = dom::ReferredIdAloneKeeping(kept, references_, named))
    throw EditFailed(FieldNamed(*removal.row) + " cannot be emptied or cut: " +
                     RefersTo(record_, named, id, references_, "; ") + " first");
  // A container left holding no value that cannot go as the record must keep
  // one of several (its last minutiae block): every value it now lacks is
  // named, and that rule.
  if (kept != record_ && HoldsNoValue(kept)) {
    // The rule is that of the highest container left with no value.
    pugi::xml_node top = kept, up = kept.parent();
    while (up != record_ && HoldsNoValue(up)) top = up, up = up.parent();
    const dom::RequiredChild entry = dom::RequiredEntryOf(up, top);
    const std::string rule = entry.choices.find('|') != std::string_view::npos || !SubstitutesOf(entry.choices).empty()
                                 ? NeedsNamed(table_, record_, std::vector<RecordNeed>{{up, entry}})
                                 : std::string();
    if (rule.starts_with("one of ")) {
      std::vector<RecordNeed> lacking;
      for (const dom::RequiredChild& child : dom::MissingRequiredChildren(kept)) lacking.push_back({kept, child});
      std::string named = NeedsNamed(table_, record_, lacking);
      if (named.empty()) named = FieldNamed(*removal.row);
      throw EditFailed(named + " cannot be empty: the XML schemas require " + rule + " in " +
                       ElementNamed(up, record_));
    }
  }
  // What went: the removed element, or the first child its element now
  // lacks when all its children were replaced.
  const std::string what = removal.gone ? std::string(removal.gone.name())
                                        : std::string(dom::MissingRequiredChild(removal.parent).choices);
  if (removal.emptied) {
    // Every value the container now lacks is named, and what the user can
    // do: empty first the field whose values alone hold an alternative of a
    // choice a container on the way up requires (that container, then being
    // filled in, may lose the value), else change the value.
    std::vector<RecordNeed> lacking;
    std::string whats;
    for (const dom::RequiredChild& child : dom::MissingRequiredChildren(removal.parent)) {
      lacking.push_back({removal.parent, child});
      whats += (whats.empty() ? "" : ", ") + child.Named();
    }
    std::string named = lacking.size() > 1 ? NeedsNamed(table_, record_, lacking) : std::string();
    if (named.empty()) named = FieldNamed(*removal.row);
    const auto step = [&]() -> std::string {
      for (pugi::xml_node on = removal.parent; Below(record_, on); on = on.parent()) {
        for (pugi::xml_node child = on.first_child(); child; child = child.next_sibling()) {
          if (child.type() != pugi::node_element || Below(child, removal.parent) || !OfOptionalContent(child) ||
              StaysWithParent(child) || dom::MayLeave(on, child) || HoldsNoValue(child))
            continue;
          const int field = OnlyFieldIn(table_, record_, child, references_);
          if (field > 0 && std::ranges::none_of(rows_, [&](const EditRow& given) { return given.row->field == field; }))
            return "empty field " + std::to_string(field) + " first";
        }
        if (on == record_) break;
      }
      return "change the value instead";
    };
    throw EditFailed(named + " cannot be empty: the XML schemas require " + (lacking.size() > 1 ? whats : what) +
                     " in " + ElementNamed(removal.parent, record_) + "; " + step());
  }
  throw EditFailed(FieldNamed(*removal.row) + " takes " + what + " out of " + ElementNamed(removal.parent, record_) +
                   ", which the XML schemas require there");
}

}  // namespace nist::xml_edit
