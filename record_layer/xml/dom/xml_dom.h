// The few document-model operations the XML readers and editors need, over
// pugixml. Names are compared exactly as written, prefix included ("biom:",
// "nc:"): an open first gives a document the usual prefixes (usual_prefixes.h).
// No DTD or external entity is ever read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <vector>

#include <pugixml.hpp>

#include "record_layer/xml/dom/owned_document.h"

namespace nist::dom {

// True when the node is an element named exactly `name`.
bool HasName(pugi::xml_node node, std::string_view name);

// First direct child element named exactly `name`; an empty handle otherwise.
pugi::xml_node FirstChild(pugi::xml_node parent, std::string_view name);

// Follows a path of steps separated by "/" from `base`, each step the child
// that child_of(node, name) answers. An empty path answers `base` itself; an
// absent step answers an empty handle.
template <typename ChildOf>
pugi::xml_node WalkPath(pugi::xml_node base, std::string_view path, ChildOf&& child_of) {
  pugi::xml_node node = base;
  while (node && !path.empty()) {
    const size_t slash = path.find('/');
    node = child_of(node, path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node;
}

// WalkPath with each step the first direct child of that exact name.
pugi::xml_node FindPath(pugi::xml_node base, std::string_view path);

// Text content: every text and CDATA piece inside the node, descendants
// included, in document order, unchanged.
std::string TextContent(pugi::xml_node node);
void AppendTextContent(pugi::xml_node node, std::string& out);
// The text content without a copy when it is one piece (the common case of a
// leaf element); otherwise joins into `scratch` and answers a view of it.
std::string_view TextContentView(pugi::xml_node node, std::string& scratch);

// Replaces the children of an element by one text node holding `text`
// (no node at all when the text is empty). False for an empty handle.
bool SetText(pugi::xml_node element, std::string_view text);

// True for character data, plain text or a CDATA section alike.
bool IsTextNode(pugi::xml_node node);

// True when a direct child is character data, plain or a CDATA section (a
// comment or an element is no text child).
bool HasTextChild(pugi::xml_node element);

// True when `text` is valid UTF-8 holding only characters an XML 1.0
// document can carry (tab, line feed, carriage return, U+0020 .. U+D7FF,
// U+E000 .. U+FFFD, U+10000 .. U+10FFFF). The separators 0x1C .. 0x1F and
// other control bytes fail: a parser would refuse them even as references.
bool IsXmlText(std::string_view text);

// The prefix of a qualified name ("biom" of "biom:Image"), "" without one.
std::string_view PrefixOf(std::string_view name);
// True when `prefix` is bound by an xmlns: attribute of the node or one of
// its ancestors ("" and "xml" always are).
bool PrefixDeclared(pugi::xml_node node, std::string_view prefix);
// The prefix an attribute named xmlns or xmlns:* declares ("" for the default
// namespace); false for an attribute that is no declaration.
bool DeclaredPrefix(std::string_view attribute, std::string_view& prefix);
// The element's own declaration of the prefix; an empty handle for none.
// Allocates nothing.
pugi::xml_attribute OwnPrefixDeclaration(pugi::xml_node element, std::string_view prefix);
// The declaration of the prefix the element sees: its own, or the nearest
// on an element above it, below `up_to` when given; an empty handle for
// none (an element taken out has left those above it behind).
pugi::xml_attribute PrefixDeclaration(pugi::xml_node element, std::string_view prefix,
                                      pugi::xml_node up_to = pugi::xml_node());

// True when `name` is a well-formed qualified element name (an optional
// prefix, one colon at most, letters, digits, "-", "_", "." after the first).
bool IsValidElementName(std::string_view name);

// A new attribute of that name, last on the element; an empty handle, the
// element as it was, when memory runs out for it or for its name.
pugi::xml_attribute AppendAttribute(pugi::xml_node element, const char* name);

// How LoadDocument parses: comments, the declaration, the document type
// (kept as text, never read) and processing instructions kept, and blank
// text too (DropLayoutText then takes out what is layout).
inline constexpr unsigned kLoadOptions = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration |
                                         pugi::parse_comments | pugi::parse_doctype | pugi::parse_pi;

// Takes out the blank text of every element of element content (one holding
// an element and no other character data) in the subtree. Blank text in an
// element holding character data, or holding no element, is part of its
// value and stays.
void DropLayoutText(pugi::xml_node subtree);

// The options LoadDocument parses the bytes with. Blank text beside other
// character data of a value needs kLoadOptions only where a comment, a
// processing instruction or a CDATA section can stand in a value: bytes
// with none of those after the declaration (nor a document type, nor
// another encoding than UTF-8, which are not looked into) are parsed
// keeping blank text only where it is an element's only child, the same
// document but for mixed content, at far less cost for an indented file,
// and leaving DropLayoutText nothing to do.
unsigned LoadOptionsFor(std::span<const uint8_t> bytes);

// Parses a document from bytes (LoadOptionsFor, then DropLayoutText), in
// UTF-8 (US-ASCII as UTF-8), ISO-8859-1, UTF-16 or UTF-32, declared under
// the names the IANA registry gives them or the spellings libxml2 and
// Python also write, with case ignored and "_" read as "-". Empty when it
// is not well-formed or has no root element, and when it holds what a save
// could not give back: a reference to an entity other than XML's five
// (declared or not), or a declared encoding no conversion reads
// (windows-1252); `refusal`, when given, then says which
// ("uses the entity &tcn;, which this program does not read"). Throws
// std::bad_alloc when memory runs out. The bytes handed over are parsed
// where they are and kept by the document; the span form parses a copy.
OwnedXmlDocument LoadDocument(platform::ByteBuffer&& bytes, std::string* refusal = nullptr);
OwnedXmlDocument LoadDocument(std::span<const uint8_t> bytes, std::string* refusal = nullptr);
// What one walk over every element of a loaded document finds, without
// recursion.
struct ElementSurvey {
  // Some element lies more than the limit deep (the root element at depth
  // 1). The walk stops at the first such element: the rest is then unknown.
  bool deeper_than_limit = false;
  // Some element below the root declares a namespace.
  bool declarations_below_root = false;
};
ElementSurvey SurveyElements(const pugi::xml_document& document, int depth_limit);

// The document as UTF-8 text, comments, declaration, document type and
// processing instructions kept; a declaration naming another encoding (the
// file's own, which the load converted) names UTF-8 instead. The elements
// of element content are laid out on lines indented by two blanks a level,
// as pugixml's default format does; an element holding character data, or
// no element, is written with its children exactly as it holds them.
std::string SaveDocument(const pugi::xml_document& document);
// The same for a loaded document, whose declaration, when the file was
// UTF-8 under one of UTF-8's names or none, is written as the file wrote
// it.
std::string SaveDocument(const OwnedXmlDocument& document);

// Calls fn(node) for the subtree's root and every node below it, depth
// first in document order, while it answers true; false when one answered
// false.
template <typename Fn>
bool ForEachInSubtree(pugi::xml_node subtree, Fn&& fn) {
  for (pugi::xml_node node = subtree; node;) {
    if (!fn(node)) return false;
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      continue;
    }
    while (node != subtree && !node.next_sibling()) node = node.parent();
    node = node == subtree ? pugi::xml_node() : node.next_sibling();
  }
  return true;
}

}  // namespace nist::dom
