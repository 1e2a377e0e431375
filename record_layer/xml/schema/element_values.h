// What counts as a value of an element: the one answer every rule that
// takes out what holds no value asks.
#pragma once

#include <pugixml.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nist::dom {

class ReferencedIds;

// The namespace of the structures attributes (s:id, s:metadata, s:ref ...).
inline constexpr std::string_view kStructuresNamespace = "http://niem.gov/niem/structures/2.0";

// True when the element and what it holds carry no value. Comments,
// processing instructions, namespace declarations, the structures
// attributes and blank text in an element of element content (one the
// schemas describe, or one holding elements) are none; any text in an
// element of a value, blanks too, is its value, and so is any other
// attribute. Given the references of the edit, an s:id that an element
// outside `element` names (ReferencedIds::Named) is a value too; null asks
// none.
bool HoldsNoValue(pugi::xml_node element, ReferencedIds* references);

// The local name of a structures attribute ("id", "ref", "metadata" ...) by
// the prefix the element sees bound to that namespace; empty for another.
std::string_view StructuresName(pugi::xml_node element, pugi::xml_attribute attribute);

// The structures references (s:ref, s:metadata, s:linkMetadata) of the
// document one edit changes, held by the edit and handed to the rules that
// ask them: the element an s:id of which one names may not go. They are
// found at the first question, once: an edit that judges no element holding
// an s:id and nothing else scans nothing.
class ReferencedIds {
 public:
  explicit ReferencedIds(pugi::xml_node in_document);
  ReferencedIds(const ReferencedIds&) = delete;
  ReferencedIds& operator=(const ReferencedIds&) = delete;

  // True when an element still in the document, outside `within`, names
  // the id.
  bool Named(std::string_view id, pugi::xml_node within) { return static_cast<bool>(Referrer(id, within)); }
  // The first such element; null for none.
  pugi::xml_node Referrer(std::string_view id, pugi::xml_node within);
  // Every such element, each once, in document order.
  std::vector<pugi::xml_node> Referrers(std::string_view id, pugi::xml_node within);
  // The element in the document whose s:id is `id`; null for none.
  pugi::xml_node ElementOf(std::string_view id);

 private:
  void Collect();
  // The elements that name the id, each once, in document order (those an
  // edit took out among them); null for none.
  const std::vector<pugi::xml_node>* Naming(std::string_view id);
  // True for a referrer still in the document, outside `within`.
  bool Counts(pugi::xml_node referrer, pugi::xml_node within) const;

  pugi::xml_node root_;
  bool collected_ = false;
  std::unordered_map<std::string, std::vector<pugi::xml_node>> referrers_;
  std::unordered_map<std::string, pugi::xml_node> elements_;
};

// The element's s:id that an element in the document outside this one names
// (of one taken out too); an empty handle for none.
pugi::xml_attribute ReferredId(pugi::xml_node element, ReferencedIds& references);

// The first s:id in the subtree of `node` (elements taken out included) that
// ReferredId answers, `named` set to the element it is on; an empty handle
// for none.
pugi::xml_attribute ReferredIdIn(pugi::xml_node node, ReferencedIds& references, pugi::xml_node& named);

// The s:id, on the element or below it, that alone keeps it holding a value
// (ReferredId), `named` set to the element it is on; an empty handle when
// the element holds another value, or none.
pugi::xml_attribute ReferredIdAloneKeeping(pugi::xml_node element, ReferencedIds& references,
                                           pugi::xml_node& named);

// Calls fn(id) for each id a structures reference names, in what the
// subtree of `node` holds (elements taken out included, whatever prefix they
// kept).
void ForEachReferenceIn(pugi::xml_node node, const std::function<void(std::string_view)>& fn);

// The parent an element had where it stood (an edit may have taken it, or
// what held it, out of the document since).
using ParentWhereItStood = std::function<pugi::xml_node(pugi::xml_node)>;

// Calls fn(element, attribute) for each structures reference (s:ref,
// s:metadata, s:linkMetadata, by the prefix the element sees bound to the
// structures namespace) on the elements of the subtree of `node`. For a
// subtree taken out of the document, `stood` answers the parent each
// element had there: a prefix is known by the declarations the element saw
// where it stood, wherever they were.
void ForEachReferenceAttributeIn(pugi::xml_node node,
                                 const std::function<void(pugi::xml_node, pugi::xml_attribute)>& fn,
                                 const ParentWhereItStood& stood = nullptr);

// Calls fn(id) for each id of a reference's value (a list of ids apart by blanks).
void ForEachIdOf(std::string_view ids, const std::function<void(std::string_view)>& fn);

}  // namespace nist::dom
