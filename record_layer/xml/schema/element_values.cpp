#include "record_layer/xml/schema/element_values.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/schema/schema_facts.h"

namespace nist::dom {

namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// True when `node` is `within` or below it.
bool Within(pugi::xml_node node, pugi::xml_node within) {
  for (; node; node = node.parent())
    if (node == within) return true;
  return false;
}

bool IsReference(std::string_view local) { return local == "ref" || local == "metadata" || local == "linkMetadata"; }

// Calls fn(id) for each id of a reference's value (a list of them).
template <typename Fn>
void ForEachId(std::string_view ids, Fn&& fn) {
  for (size_t at = ids.find_first_not_of(" \t\r\n"); at != std::string_view::npos;) {
    const size_t end = std::min(ids.find_first_of(" \t\r\n", at), ids.size());
    fn(ids.substr(at, end - at));
    at = ids.find_first_not_of(" \t\r\n", end);
  }
}

// True for a namespace declaration, or an attribute of the structures
// namespace (`id` set true for an s:id).
bool CarriesNoValue(pugi::xml_node element, pugi::xml_attribute attribute, bool& id) {
  std::string_view prefix;
  if (DeclaredPrefix(attribute.name(), prefix)) return true;
  const std::string_view local = StructuresName(element, attribute);
  id = id || local == "id";
  return !local.empty();
}

// True when the element and what it holds carry no value but s:ids (HoldsNoValue
// before the references are asked); `ids` set true when there is one.
bool HoldsNoValueButIds(pugi::xml_node element, bool& ids);

// The declaration the element sees for the prefix of a prefixed attribute.
pugi::xml_attribute PrefixBinding(pugi::xml_node element, std::string_view name) {
  return PrefixDeclaration(element, PrefixOf(name));
}

// StructuresName, the declarations looked for on the element and on each
// parent `up` answers above it.
template <typename Up>
std::string_view StructuresNameBy(pugi::xml_node element, pugi::xml_attribute attribute, Up&& up) {
  const std::string_view name = attribute.name();
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) return {};
  for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = up(node))
    if (const pugi::xml_attribute bound = OwnPrefixDeclaration(node, name.substr(0, colon)))
      return bound.value() == kStructuresNamespace ? name.substr(colon + 1) : std::string_view();
  return {};
}

}  // namespace

std::string_view StructuresName(pugi::xml_node element, pugi::xml_attribute attribute) {
  return StructuresNameBy(element, attribute, [](pugi::xml_node node) { return node.parent(); });
}

ReferencedIds::ReferencedIds(pugi::xml_node in_document) {
  // (The first element of the document; those an edit takes out are kept after it.)
  for (pugi::xml_node node = in_document.root().first_child(); node && !root_; node = node.next_sibling())
    if (node.type() == pugi::node_element) root_ = node;
}

void ReferencedIds::Collect() {
  if (collected_) return;
  collected_ = true;
  ForEachInSubtree(root_, [&](pugi::xml_node node) {
    if (node.type() != pugi::node_element) return true;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
      const std::string_view local = StructuresName(node, attribute);
      if (local == "id") elements_.emplace(attribute.value(), node);
      if (IsReference(local))
        ForEachId(attribute.value(), [&](std::string_view id) {
          // (An element that names the id twice is one referrer.)
          std::vector<pugi::xml_node>& naming = referrers_[std::string(id)];
          if (naming.empty() || naming.back() != node) naming.push_back(node);
        });
    }
    return true;
  });
}

const std::vector<pugi::xml_node>* ReferencedIds::Naming(std::string_view id) {
  Collect();
  const auto it = referrers_.find(std::string(id));
  return it != referrers_.end() ? &it->second : nullptr;
}

bool ReferencedIds::Counts(pugi::xml_node referrer, pugi::xml_node within) const {
  // (One an edit took out is no longer below the root.)
  return Within(referrer, root_) && !Within(referrer, within);
}

pugi::xml_node ReferencedIds::Referrer(std::string_view id, pugi::xml_node within) {
  const std::vector<pugi::xml_node>* naming = Naming(id);
  if (!naming) return {};
  const auto found = std::ranges::find_if(*naming, [&](pugi::xml_node referrer) { return Counts(referrer, within); });
  return found != naming->end() ? *found : pugi::xml_node();
}

std::vector<pugi::xml_node> ReferencedIds::Referrers(std::string_view id, pugi::xml_node within) {
  std::vector<pugi::xml_node> counted;
  if (const std::vector<pugi::xml_node>* naming = Naming(id))
    std::ranges::copy_if(*naming, std::back_inserter(counted),
                         [&](pugi::xml_node referrer) { return Counts(referrer, within); });
  return counted;
}

pugi::xml_node ReferencedIds::ElementOf(std::string_view id) {
  Collect();
  const auto it = elements_.find(std::string(id));
  return it != elements_.end() && Within(it->second, root_) ? it->second : pugi::xml_node();
}

pugi::xml_attribute ReferredId(pugi::xml_node element, ReferencedIds& references) {
  for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
    const std::string_view name = attribute.name();
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos || name.substr(colon + 1) != "id") continue;
    // Taken out, an element is known by the local name (see ForEachReferenceIn).
    const pugi::xml_attribute bound = PrefixBinding(element, name);
    if ((!bound || bound.value() == kStructuresNamespace) && references.Named(attribute.value(), element))
      return attribute;
  }
  return {};
}

pugi::xml_attribute ReferredIdIn(pugi::xml_node node, ReferencedIds& references, pugi::xml_node& named) {
  pugi::xml_attribute id;
  ForEachInSubtree(node, [&](pugi::xml_node element) {
    if (element.type() == pugi::node_element && (id = ReferredId(element, references))) named = element;
    return !id;
  });
  return id;
}

pugi::xml_attribute ReferredIdAloneKeeping(pugi::xml_node element, ReferencedIds& references,
                                           pugi::xml_node& named) {
  bool ids = false;
  if (!HoldsNoValueButIds(element, ids) || !ids) return {};
  return ReferredIdIn(element, references, named);
}

void ForEachReferenceIn(pugi::xml_node node, const std::function<void(std::string_view)>& fn) {
  ForEachInSubtree(node, [&](pugi::xml_node element) {
    if (element.type() != pugi::node_element) return true;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
      // Taken out, an element may have left the declaration of its prefix
      // behind: a reference is known by its local name there.
      const std::string_view name = attribute.name();
      const size_t colon = name.find(':');
      if (colon != std::string_view::npos && IsReference(name.substr(colon + 1))) ForEachId(attribute.value(), fn);
    }
    return true;
  });
}

void ForEachReferenceAttributeIn(pugi::xml_node node,
                                 const std::function<void(pugi::xml_node, pugi::xml_attribute)>& fn,
                                 const ParentWhereItStood& stood) {
  ForEachInSubtree(node, [&](pugi::xml_node element) {
    if (element.type() != pugi::node_element) return true;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
      if (IsReference(stood ? StructuresNameBy(element, attribute, stood) : StructuresName(element, attribute)))
        fn(element, attribute);
    return true;
  });
}

void ForEachIdOf(std::string_view ids, const std::function<void(std::string_view)>& fn) { ForEachId(ids, fn); }

bool HoldsNoValue(pugi::xml_node element, ReferencedIds* references) {
  bool ids = false;
  if (!HoldsNoValueButIds(element, ids)) return false;
  // Asked last, of what holds nothing else: the references of the document
  // are found at the first question.
  return !ids || !references || ForEachInSubtree(element, [&](pugi::xml_node node) {
    if (node.type() != pugi::node_element) return true;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
      if (StructuresName(node, attribute) == "id" && references->Named(attribute.value(), element)) return false;
    return true;
  });
}

namespace {

bool HoldsNoValueButIds(pugi::xml_node element, bool& ids) {
  return ForEachInSubtree(element, [&ids](pugi::xml_node node) {
        if (node.type() == pugi::node_element) {
          for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
            if (!CarriesNoValue(node, attribute, ids)) return false;
          return true;
        }
        if (!IsTextNode(node)) return true;
        const pugi::xml_node parent = node.parent();
        const bool element_content =
            SchemaFactsOf(parent.name()) ||
            parent.find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; });
        return element_content ? IsBlank(node.value()) : !*node.value();
      });
}

}  // namespace

}  // namespace nist::dom
