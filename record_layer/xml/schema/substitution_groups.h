// Substitution groups of the 2011 XML encoding and its INT-I profile: an
// element that the schemas let stand in for another (itl:FingerprintImage
// for biom:FingerImpressionImage, int-i:DomainDefinedDescriptiveDetail for
// the abstract itl:DomainDefinedDescriptiveDetail) is found wherever a path
// names the element it stands in for. Names are qualified as the readers
// write them ("biom:", "itl:", "nc:", "int-i:"), compared as written.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include <pugixml.hpp>

#include "record_layer/xml/dom/xml_dom.h"

namespace nist {

// One substitutionGroup attribute of the schemas: `member` may stand
// wherever `head` may.
struct SubstitutionRow {
  std::string_view head;
  std::string_view member;
};

// Every row the schemas declare, in our own table.
std::span<const SubstitutionRow> SubstitutionRows();

namespace substitution_detail {
// A 4096-bit filter with the bit of every head of the table set: most names
// head no group, and it answers nearly all of them in a few instructions,
// as the readers look up thousands of names per record.
inline constexpr size_t FilterKey(std::string_view name) {
  const auto byte = [&](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(name[at])); };
  return (name.size() * 131 + byte(name.size() - 1) * 31 + byte(name.size() / 2)) % 4096;
}
extern const std::array<uint64_t, 64> kHeadFilter;
inline bool MayHeadGroup(std::string_view name) {
  if (name.empty()) return false;
  const size_t key = FilterKey(name);
  return ((kHeadFilter[key / 64] >> (key % 64)) & 1) != 0;
}
std::span<const std::string_view> GroupOf(std::string_view name);
}  // namespace substitution_detail

// Every element that may stand in for `name`, members of members included;
// empty for a name that heads no group (most names).
inline std::span<const std::string_view> SubstitutesOf(std::string_view name) {
  return substitution_detail::MayHeadGroup(name) ? substitution_detail::GroupOf(name)
                                                 : std::span<const std::string_view>();
}

namespace dom {

// A name with its substitutes looked up once, for walks over many siblings.
class NameOrSubstitutes {
 public:
  explicit NameOrSubstitutes(std::string_view name) : name_(name), substitutes_(SubstitutesOf(name)) {}
  // True when the node is an element of the name or of one of its substitutes.
  bool Matches(pugi::xml_node node) const;
  // The first such child of `parent`, the next such sibling after `node`.
  pugi::xml_node FirstIn(pugi::xml_node parent) const;
  pugi::xml_node NextAfter(pugi::xml_node node) const;

 private:
  std::string_view name_;
  std::span<const std::string_view> substitutes_;
};

// True when the node is an element named `name` or one of its substitutes.
inline bool IsOrSubstitutes(pugi::xml_node node, std::string_view name) {
  return substitution_detail::MayHeadGroup(name) ? NameOrSubstitutes(name).Matches(node) : HasName(node, name);
}

// First direct child, in document order, named `name` or one of its
// substitutes; an empty handle otherwise.
inline pugi::xml_node FirstOrSubstitute(pugi::xml_node parent, std::string_view name) {
  return substitution_detail::MayHeadGroup(name) ? NameOrSubstitutes(name).FirstIn(parent) : FirstChild(parent, name);
}

// FindPath with every step taken by FirstOrSubstitute: "a/b" finds the b (or
// a substitute) inside the first a (or a substitute).
pugi::xml_node FindPathOrSubstitute(pugi::xml_node base, std::string_view path);

}  // namespace dom

}  // namespace nist
