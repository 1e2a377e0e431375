// The required children of the generated schema facts, looked up by the
// parent's name.
#include "record_layer/xml/schema/required_children.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "record_layer/xml/schema/schema_facts.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/xml_dom.h"

namespace nist::dom {

const SchemaElementFacts* SchemaFactsOf(std::string_view element) {
  // Hashed once: a walk over a record asks this of every element it holds.
  static const auto index = [] {
    std::unordered_map<std::string_view, const SchemaElementFacts*> built;
    for (const SchemaElementFacts& row : SchemaFactsRows()) built.emplace(row.element, &row);
    return built;
  }();
  const auto it = index.find(element);
  return it == index.end() ? nullptr : it->second;
}

const SchemaValueBounds* SchemaValueBoundsOf(std::string_view element) {
  const std::span<const SchemaValueBounds> rows = SchemaValueBoundsRows();
  const auto it = std::ranges::lower_bound(rows, element, {}, &SchemaValueBounds::element);
  return it != rows.end() && it->element == element ? &*it : nullptr;
}

namespace {

// "a|b:2" without its count.
std::string_view WithoutCount(std::string_view required) {
  const size_t colon = required.rfind(':');
  const bool count = colon != std::string_view::npos && colon + 1 < required.size() &&
                     std::ranges::all_of(required.substr(colon + 1), [](char c) { return c >= '0' && c <= '9'; });
  return count ? required.substr(0, colon) : required;
}

// The least count of "a|b:2" (1 without one).
size_t CountOf(std::string_view required) {
  const std::string_view name = WithoutCount(required);
  if (name.size() == required.size()) return 1;
  size_t count = 0;
  for (const char c : required.substr(name.size() + 1)) count = count * 10 + static_cast<size_t>(c - '0');
  return count;
}

// True when `is` accepts one of the names of `text` cut at `separator`.
template <typename Is>
bool AnyName(std::string_view text, char separator, Is&& is) {
  for (;;) {
    const size_t cut = text.find(separator);
    if (is(text.substr(0, cut))) return true;
    if (cut == std::string_view::npos) return false;
    text.remove_prefix(cut + 1);
  }
}

const SchemaElementFacts* FactsOf(pugi::xml_node element) {
  return element.type() == pugi::node_element ? SchemaFactsOf(element.name()) : nullptr;
}

// The required entries of each row, read once: a walk over a record asks
// for them at every element.
struct RequiredEntry {
  std::string_view choices;
  size_t count;
};
const std::vector<RequiredEntry>& RequiredEntriesOf(const SchemaElementFacts& facts) {
  static const auto entries = [] {
    std::vector<std::vector<RequiredEntry>> built;
    for (const SchemaElementFacts& row : SchemaFactsRows()) {
      std::vector<RequiredEntry>& own = built.emplace_back();
      if (!row.required.empty())
        AnyName(row.required, ' ', [&](std::string_view entry) {
          own.push_back({WithoutCount(entry), CountOf(entry)});
          return false;
        });
    }
    return built;
  }();
  return entries[static_cast<size_t>(&facts - SchemaFactsRows().data())];
}

// Calls fn(choices, count) for each required entry of the element's row
// until it answers true; true when one did.
template <typename Fn>
bool ForEachRequired(pugi::xml_node element, Fn&& fn) {
  const SchemaElementFacts* facts = FactsOf(element);
  return facts && std::ranges::any_of(RequiredEntriesOf(*facts),
                                      [&](const RequiredEntry& entry) { return fn(entry.choices, entry.count); });
}

// True when the node is one of the choices ("a|b") or stands in for one.
bool IsOneOf(pugi::xml_node node, std::string_view choices) {
  return AnyName(choices, '|', [node](std::string_view name) { return IsOrSubstitutes(node, name); });
}

// The number of the parent's children that are one of the choices, counted
// up to `limit` at most.
size_t CountIn(pugi::xml_node parent, std::string_view choices, size_t limit = SIZE_MAX) {
  size_t count = 0;
  for (pugi::xml_node child = parent.first_child(); child && count < limit; child = child.next_sibling())
    if (child.type() == pugi::node_element && IsOneOf(child, choices)) ++count;
  return count;
}

// True when the name is `name`'s, or one that stands in for it.
bool StandsFor(std::string_view one, std::string_view name) {
  return one == name || std::ranges::find(SubstitutesOf(name), one) != SubstitutesOf(name).end();
}

// True when a required child of the parent's row is, or is stood in for by,
// what `is` accepts.
template <typename Is>
bool AnyRequired(pugi::xml_node parent, Is&& is) {
  return ForEachRequired(parent, [&](std::string_view choices, size_t) { return AnyName(choices, '|', is); });
}

}  // namespace

bool IsRequiredChild(pugi::xml_node parent, pugi::xml_node child) {
  return AnyRequired(parent, [child](std::string_view required) { return IsOrSubstitutes(child, required); });
}

bool IsRequiredChildName(pugi::xml_node parent, std::string_view child, size_t nth) {
  return ForEachRequired(parent, [&](std::string_view choices, size_t count) {
    return count >= nth && AnyName(choices, '|', [child](std::string_view required) {
             return AnyName(child, '|', [required](std::string_view one) { return StandsFor(one, required); });
           });
  });
}

bool MayLeave(pugi::xml_node parent, pugi::xml_node child) {
  return !ForEachRequired(parent, [&](std::string_view choices, size_t count) {
    return IsOneOf(child, choices) && CountIn(parent, choices) <= count;
  });
}

size_t RequiredCounts::In(pugi::xml_node parent, std::string_view choices) {
  const auto [it, inserted] = counts_.try_emplace({parent.internal_object(), choices}, 0);
  if (inserted) it->second = CountIn(parent, choices);
  return it->second;
}

bool LeftShort(pugi::xml_node parent, pugi::xml_node gone, RequiredCounts* counts) {
  return ForEachRequired(parent, [&](std::string_view choices, size_t count) {
    return IsOneOf(gone, choices) && (counts ? counts->In(parent, choices) : CountIn(parent, choices)) < count;
  });
}

std::string RequiredChild::Named() const {
  return count > 1 ? std::to_string(count) + " of " + std::string(choices) : std::string(choices);
}

namespace {

// Calls fn(missing) for each required child the element holds fewer of than
// the schemas require, until it answers true.
template <typename Fn>
void ForEachMissing(pugi::xml_node element, Fn&& fn) {
  ForEachRequired(element, [&](std::string_view choices, size_t count) {
    return CountIn(element, choices, count) < count && fn(RequiredChild{choices, count});
  });
}

}  // namespace

RequiredChild RequiredEntryOf(pugi::xml_node parent, pugi::xml_node child) {
  RequiredChild entry;
  ForEachRequired(parent, [&](std::string_view choices, size_t count) {
    if (!IsOneOf(child, choices)) return false;
    entry = {choices, count};
    return true;
  });
  return entry;
}

RequiredChild MissingRequiredChild(pugi::xml_node element) {
  RequiredChild missing;
  ForEachMissing(element, [&](const RequiredChild& child) {
    missing = child;
    return true;
  });
  return missing;
}

std::vector<RequiredChild> MissingRequiredChildren(pugi::xml_node element) {
  std::vector<RequiredChild> missing;
  ForEachMissing(element, [&](const RequiredChild& child) {
    missing.push_back(child);
    return false;
  });
  return missing;
}

std::vector<RequiredChild> RequiredChildrenOf(std::string_view element) {
  std::vector<RequiredChild> required;
  if (const SchemaElementFacts* facts = SchemaFactsOf(element))
    for (const RequiredEntry& entry : RequiredEntriesOf(*facts)) required.push_back({entry.choices, entry.count});
  return required;
}

bool HoldsEveryRequiredChild(pugi::xml_node subtree) {
  return ForEachInSubtree(subtree, [](pugi::xml_node node) {
    return node.type() != pugi::node_element || MissingRequiredChild(node).choices.empty();
  });
}

pugi::xml_node OtherAlternativeHeld(pugi::xml_node parent, pugi::xml_node child) {
  // The alternative of `choices` a node is (or stands in for).
  const auto alternative = [](pugi::xml_node node, std::string_view choices) {
    std::string_view found;
    AnyName(choices, '|', [&](std::string_view name) {
      found = name;
      return IsOrSubstitutes(node, name);
    });
    return found;
  };
  const SchemaElementFacts* facts = FactsOf(parent);
  pugi::xml_node other;
  if (!facts) return other;
  // Every choice of the schemas, required or not, holds one alternative.
  AnyName(facts->children, ' ', [&](std::string_view choices) {
    if (choices.find('|') == std::string_view::npos || !IsOneOf(child, choices)) return false;
    for (pugi::xml_node held = parent.first_child(); held && !other; held = held.next_sibling())
      if (held != child && held.type() == pugi::node_element && IsOneOf(held, choices) &&
          alternative(held, choices) != alternative(child, choices))
        other = held;
    return static_cast<bool>(other);
  });
  return other;
}

ChildCount MostOf(std::string_view parent, std::string_view child) {
  const SchemaElementFacts* facts = SchemaFactsOf(parent);
  ChildCount count;
  if (!facts || !AnyName(facts->children, ' ', [&](std::string_view position) {
        return AnyName(position, '|', [&](std::string_view name) {
          count.kind = name;
          return name != "*" && StandsFor(child, name);
        });
      })) {
    count.kind = {};
    return count;
  }
  count.most = 1;
  AnyName(facts->most, ' ', [&](std::string_view entry) {
    const size_t colon = entry.rfind(':');
    if (entry.substr(0, colon) != count.kind) return false;
    count.most = entry.substr(colon + 1) == "*" ? SIZE_MAX : CountOf(entry);
    return true;
  });
  return count;
}

std::optional<ChildCount> HoldsTooMany(pugi::xml_node parent, pugi::xml_node child) {
  ChildCount count = MostOf(parent.name(), child.name());
  if (count.kind.empty() || count.most == SIZE_MAX) return std::nullopt;
  count.held = CountIn(parent, count.kind);
  return count.held > count.most ? std::optional(count) : std::nullopt;
}

bool AreAlternatives(std::string_view parent, std::string_view a, std::string_view b) {
  const SchemaElementFacts* facts = SchemaFactsOf(parent);
  if (a == b || !facts) return false;
  return AnyName(facts->children, ' ', [&](std::string_view position) {
    const auto fills = [position](std::string_view child) {
      return AnyName(position, '|', [child](std::string_view name) { return name != "*" && StandsFor(child, name); });
    };
    return fills(a) && fills(b) && (position.find('|') != std::string_view::npos || MostOf(parent, a).most == 1);
  });
}

bool HasPlaceFor(pugi::xml_node parent, std::string_view child) {
  const SchemaElementFacts* facts = FactsOf(parent);
  return !facts || AnyName(facts->children, ' ', [child](std::string_view position) {
    return AnyName(position, '|', [child](std::string_view name) { return name == "*" || StandsFor(child, name); });
  });
}

}  // namespace nist::dom
