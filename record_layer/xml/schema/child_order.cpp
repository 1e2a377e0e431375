// The child order of the schema facts as lookups: each position of a
// parent's sequence has a rank, which the alternatives of a choice and the
// elements of a child's substitution group share.
#include "record_layer/xml/schema/child_order.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/schema/schema_facts.h"
#include "record_layer/xml/schema/substitution_groups.h"

namespace nist::dom {

namespace {

// Abstract elements the editor's paths name, and what it writes in their
// place: the INT-I descriptive detail, and for the user-defined image the one
// image element whose type is the plain image type. The schemas offer every
// member of the group; which one the editor creates is its own choice.
constexpr std::pair<std::string_view, std::string_view> kConcrete[] = {
  {"itl:DomainDefinedDescriptiveDetail", "int-i:DomainDefinedDescriptiveDetail"},
  {"biom:BiometricImage", "biom:TestImage"},
};

// A name the sequence holds more than once (the two points of a line) has
// one position per occurrence.
using Ranks = std::unordered_map<std::string_view, std::vector<int>>;

// Calls fn with each non-empty piece of `text` cut at `separator`.
template <typename Fn>
void ForEachPiece(std::string_view text, char separator, Fn&& fn) {
  while (!text.empty()) {
    const size_t cut = text.find(separator);
    if (cut != 0) fn(text.substr(0, cut));
    if (cut == std::string_view::npos) return;
    text.remove_prefix(cut + 1);
  }
}

void Place(Ranks& ranks, std::string_view name, int rank) {
  std::vector<int>& at = ranks[name];
  if (at.empty() || at.back() != rank) at.push_back(rank);
}

// Built once at first use; every key views the generated table's text or
// the substitution table's.
const std::unordered_map<std::string_view, Ranks>& Index() {
  static const auto index = [] {
    std::unordered_map<std::string_view, Ranks> built;
    for (const SchemaElementFacts& row : SchemaFactsRows()) {
      Ranks& ranks = built[row.element];
      int rank = 0;
      ForEachPiece(row.children, ' ', [&](std::string_view position) {
        ForEachPiece(position, '|', [&](std::string_view name) {
          if (name == "*") return;
          Place(ranks, name, rank);
          for (const std::string_view member : SubstitutesOf(name)) Place(ranks, member, rank);
        });
        ++rank;
      });
    }
    return built;
  }();
  return index;
}

const std::vector<int>* RanksOf(std::string_view parent, std::string_view child) {
  const auto& index = Index();
  const auto row = index.find(parent);
  if (row == index.end()) return nullptr;
  const auto found = row->second.find(child);
  return found == row->second.end() ? nullptr : &found->second;
}

}  // namespace

int ChildRank(std::string_view parent, std::string_view child, size_t occurrence) {
  const std::vector<int>* ranks = RanksOf(parent, child);
  return ranks ? (*ranks)[std::min(occurrence, ranks->size() - 1)] : -1;
}

bool HasChildOrder(std::string_view element) { return Index().contains(element); }

bool RepeatsInSequence(std::string_view parent, std::string_view child) {
  const std::vector<int>* ranks = RanksOf(parent, child);
  return ranks && ranks->size() > 1;
}

std::string_view ConcreteElementOf(std::string_view name) {
  for (const auto& [abstract, concrete] : kConcrete)
    if (abstract == name) return concrete;
  return name;
}

namespace {

// Before the first element of a later position among the parent's
// children; siblings the order does not know are passed over. A null node
// for the last place.
pugi::xml_node PlaceBySequence(pugi::xml_node parent, std::string_view name) {
  pugi::xml_node before;
  const std::string_view parent_name = parent.type() == pugi::node_element ? parent.name() : "";
  // A name the sequence holds more than once takes the position of its next
  // occurrence; siblings of such names are counted as the walk meets them.
  std::vector<std::pair<std::string_view, size_t>> seen;
  auto occurrence = [&](std::string_view sibling_name) -> size_t {
    if (!RepeatsInSequence(parent_name, sibling_name)) return 0;
    for (auto& [known, n] : seen)
      if (known == sibling_name) return n++;
    seen.emplace_back(sibling_name, 1);
    return 0;
  };
  size_t own = 0;
  if (RepeatsInSequence(parent_name, name))
    for (pugi::xml_node sibling = parent.first_child(); sibling; sibling = sibling.next_sibling())
      if (HasName(sibling, name)) ++own;
  if (const int rank = ChildRank(parent_name, name, own); rank >= 0) {
    for (pugi::xml_node sibling = parent.first_child(); sibling && !before; sibling = sibling.next_sibling())
      if (sibling.type() == pugi::node_element &&
          ChildRank(parent_name, sibling.name(), occurrence(sibling.name())) > rank)
        before = sibling;
  }
  return before;
}

}  // namespace

pugi::xml_node InsertElement(pugi::xml_node parent, std::string_view name, pugi::xml_node after) {
  name = ConcreteElementOf(name);
  if (!parent || !IsValidElementName(name) || (after && after.parent() != parent)) return {};
  const pugi::xml_node before = after ? pugi::xml_node() : PlaceBySequence(parent, name);
  // The name is copied before the element is placed, and a name that cannot
  // be set takes the element out again: a failure leaves the parent as it was.
  const std::string owned(name);
  pugi::xml_node child = after    ? parent.insert_child_after(pugi::node_element, after)
                         : before ? parent.insert_child_before(pugi::node_element, before)
                                  : parent.append_child(pugi::node_element);
  if (!child) return {};
  if (!child.set_name(owned.c_str())) {
    parent.remove_child(child);
    return {};
  }
  return child;
}

}  // namespace nist::dom
