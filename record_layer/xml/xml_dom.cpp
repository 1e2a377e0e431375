// pugixml behind the readers' and editors' document operations.
#include "record_layer/xml/xml_dom.h"

#include <cctype>
#include <cstring>
#include <sstream>

namespace nist::dom {

namespace {

bool IsTextNode(pugi::xml_node node) {
  const pugi::xml_node_type type = node.type();
  return type == pugi::node_pcdata || type == pugi::node_cdata;
}

// Any byte from 0x80 up passes, so a multi-byte UTF-8 character is accepted without being decoded.
// A colon does not pass: IsValidElementName handles the prefix separator itself.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

}  // namespace

// The name is compared as written, prefix included, with no namespace lookup. Lengths are compared
// first because a string_view need not end in a null.
bool HasName(pugi::xml_node node, std::string_view name) {
  if (node.type() != pugi::node_element) return false;
  const char* own = node.name();
  const size_t length = std::strlen(own);
  return length == name.size() && std::memcmp(own, name.data(), length) == 0;
}

pugi::xml_node FirstChild(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    if (HasName(child, name)) return child;
  return {};
}

// Takes the first child of each name and never backtracks: for "a/b", when the first a has no b,
// the result is empty even if a second a has one. An empty path gives the base itself.
pugi::xml_node FindPath(pugi::xml_node base, std::string_view path) {
  pugi::xml_node node = base;
  while (node && !path.empty()) {
    const size_t slash = path.find('/');
    node = FirstChild(node, path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node;
}

void AppendTextContent(pugi::xml_node node, std::string& out) {
  if (!node) return;
  if (IsTextNode(node)) {
    out += node.value();
    return;
  }
  // Iterative walk: documents are untrusted and may nest deeply.
  pugi::xml_node current = node.first_child();
  while (current) {
    if (IsTextNode(current)) out += current.value();
    if (current.first_child()) {
      current = current.first_child();
      continue;
    }
    while (current && current != node && !current.next_sibling()) current = current.parent();
    // Climbing back to the starting node ends the walk, so text in that node's own siblings is
    // never collected.
    if (!current || current == node) break;
    current = current.next_sibling();
  }
}

std::string TextContent(pugi::xml_node node) {
  std::string text;
  AppendTextContent(node, text);
  return text;
}

// The view points into the document or into scratch, so it holds only until either changes. A lone
// text child is returned without a copy and leaves scratch untouched.
std::string_view TextContentView(pugi::xml_node node, std::string& scratch) {
  pugi::xml_node only = node.first_child();
  if (only && !only.next_sibling() && IsTextNode(only)) return only.value();
  if (!only) return {};
  scratch.clear();
  AppendTextContent(node, scratch);
  return scratch;
}

// Drops every child, comments and nested elements included, before writing, so a caller that may
// need to undo must detach the children first, as ReplaceText does. Empty text leaves the element
// with no child at all.
bool SetText(pugi::xml_node element, std::string_view text) {
  if (!element || element.type() != pugi::node_element) return false;
  while (element.first_child()) element.remove_child(element.first_child());
  if (text.empty()) return true;
  pugi::xml_node node = element.append_child(pugi::node_pcdata);
  return node && node.set_value(text.data(), text.size());
}

// at_start is true at the beginning and again after the colon, so both halves need a proper first
// character: "nc:Date" passes, while ":a", "a:" and "a:b:c" fail.
bool IsValidElementName(std::string_view name) {
  if (name.empty()) return false;
  int colons = 0;
  bool at_start = true;
  for (unsigned char c : name) {
    if (c == ':') {
      if (++colons > 1 || at_start) return false;
      at_start = true;
      continue;
    }
    if (at_start ? !IsNameStart(c) : !IsNameChar(c)) return false;
    at_start = false;
  }
  return !at_start;
}

pugi::xml_node AppendElement(pugi::xml_node parent, std::string_view name) {
  if (!parent || !IsValidElementName(name)) return {};
  pugi::xml_node child = parent.append_child(pugi::node_element);
  if (!child) return {};
  // pugixml needs a null-terminated name, which the view does not guarantee.
  child.set_name(std::string(name).c_str());
  return child;
}

std::unique_ptr<pugi::xml_document> LoadDocument(std::span<const uint8_t> bytes) {
  auto document = std::make_unique<pugi::xml_document>();
  // parse_default leaves out parse_doctype and parse_ws_pcdata: a DOCTYPE is
  // skipped unread and whitespace-only text is not kept.
  const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
  const pugi::xml_parse_result result =
      document->load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
  if (!result || !document->document_element()) return nullptr;
  return document;
}

// An element with children adds to depth while it is open; a childless one counts as depth + 1.
// With limit 2, a/b passes (1 + 1 = 2), and a/b/c returns true at c.
bool NestedDeeperThan(const pugi::xml_document& document, int limit) {
  int depth = 0;
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.type() == pugi::node_element && node.first_child()) {
      if (++depth > limit) return true;
      node = node.first_child();
      continue;
    }
    if (node.type() == pugi::node_element && depth + 1 > limit) return true;
    // Next sibling, or the next sibling of the nearest ancestor that has one.
    while (node && !node.next_sibling()) {
      node = node.parent();
      // Leaving a parent takes back the level added on entering it; the document node was never
      // counted.
      if (node && node.type() == pugi::node_element) --depth;
      if (node == document) return false;
    }
    if (node) node = node.next_sibling();
  }
  return false;
}

std::string SaveDocument(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace nist::dom
