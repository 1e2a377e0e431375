// The children the published schemas require in each element (a minutia, a
// quality, a polygon vertex, a transaction's character set): an item's value
// there can be changed, never emptied. Answered from the generated schema
// facts (schema_facts.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace nist::dom {

// True when the schemas require `child` (its name, or the one it stands in
// for) in `parent` (by the parent's own name).
bool IsRequiredChild(pugi::xml_node parent, pugi::xml_node child);
// The same for a child of the name (or one of "a|b"), held or not; with
// `nth`, true when the schemas require at least that many of it.
bool IsRequiredChildName(pugi::xml_node parent, std::string_view child, size_t nth = 1);

// True when `child` (its name, or one it stands in for) may be absent from
// `parent`: not required there, or `parent` holds more of its kind than the
// schemas require.
bool MayLeave(pugi::xml_node parent, pugi::xml_node child);
// Each parent's count of each of its required children, counted once: for
// the checks of many removals against a document that no longer changes
// while they run.
class RequiredCounts {
 public:
  size_t In(pugi::xml_node parent, std::string_view choices);

 private:
  struct Hash {
    size_t operator()(const std::pair<pugi::xml_node_struct*, std::string_view>& key) const {
      return std::hash<pugi::xml_node_struct*>()(key.first) ^ std::hash<std::string_view>()(key.second);
    }
  };
  // Keyed by the parent and the choices' text in the schema facts.
  std::unordered_map<std::pair<pugi::xml_node_struct*, std::string_view>, size_t, Hash> counts_;
};

// True when `gone`, taken out of `parent`, leaves it holding fewer of a
// required child (what `gone` is or stands in for) than the schemas require.
// With `counts`, what the parent holds is counted once for every call.
bool LeftShort(pugi::xml_node parent, pugi::xml_node gone, RequiredCounts* counts = nullptr);
// A required child ("a|b" a choice) and the least number of it.
struct RequiredChild {
  std::string_view choices;
  size_t count = 0;
  // As messages name it: "a|b", "3 of a".
  std::string Named() const;
};
// The entry of `parent`'s required children ("a|b" a choice) that `child`
// is, or stands in for one of; empty choices for none.
RequiredChild RequiredEntryOf(pugi::xml_node parent, pugi::xml_node child);
// The first required child that `element` holds fewer of than the schemas
// require, counting what stands in for it; empty choices when it holds them
// all or the table has no row for it.
RequiredChild MissingRequiredChild(pugi::xml_node element);
// Every required child `element` holds fewer of than the schemas require, in
// the order of its row.
std::vector<RequiredChild> MissingRequiredChildren(pugi::xml_node element);
// Every required child of an element of the name, in the order of its row;
// none for a name the table has no row for.
std::vector<RequiredChild> RequiredChildrenOf(std::string_view element);
// True when no element of the subtree holds fewer of a child than the
// schemas require.
bool HoldsEveryRequiredChild(pugi::xml_node subtree);
// Another alternative of a choice of `parent` (required or not) that
// `child` is one of ("a|b"), held by the parent; a null node when it holds
// none. (No choice of the schemas repeats: the parent holds one of them.)
pugi::xml_node OtherAlternativeHeld(pugi::xml_node parent, pugi::xml_node child);
// The children of `child`'s kind (its name, or the one it stands in for)
// that `parent` holds, and the most the schemas let it hold.
struct ChildCount {
  std::string_view kind;
  size_t most = 0;  // SIZE_MAX any number
  size_t held = 0;
};
// The kind and its most, by the elements' names (nothing held); an empty
// kind when the table has no place for the child in the parent.
ChildCount MostOf(std::string_view parent, std::string_view child);
// Their count when `parent` holds more of them than the schemas allow;
// nullopt otherwise, and for a parent or child the table has no place for.
// Walks the parent's children once.
std::optional<ChildCount> HoldsTooMany(pugi::xml_node parent, pugi::xml_node child);
// True when `a` and `b`, two names, are alternatives for one place of
// `parent` that holds one element: the alternatives of one choice, or
// elements that stand in for the one element of a place.
bool AreAlternatives(std::string_view parent, std::string_view a, std::string_view b);
// True when the schemas give `parent` a place for a child of the name (or for
// an element it stands in for); true too for a parent the table has no row
// for, which is not ours to judge.
bool HasPlaceFor(pugi::xml_node parent, std::string_view child);

}  // namespace nist::dom
