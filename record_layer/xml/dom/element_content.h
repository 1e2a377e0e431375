// What the load, the save and the document operations share: which blank
// text is layout, the declaration, the encoding a declared name names, the
// characters of a name. Used only inside dom/.
#pragma once

#include <string_view>

#include <pugixml.hpp>

namespace nist::dom {

inline bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool IsBlank(const char* text) {
  while (IsBlankChar(*text)) ++text;
  return *text == '\0';
}

// True when the element holds an element and no character data but blank
// text: that text is layout, no value.
inline bool OfElementContent(pugi::xml_node element) {
  bool elements = false;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    const pugi::xml_node_type type = child.type();
    if (type == pugi::node_element) {
      elements = true;
    } else if (type == pugi::node_cdata || (type == pugi::node_pcdata && !IsBlank(child.value()))) {
      return false;
    }
  }
  return elements;
}

// The declaration before the document's element; an empty handle for none.
inline pugi::xml_node DeclarationOf(const pugi::xml_document& document) {
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_declaration) return node;
    if (node.type() == pugi::node_element) break;
  }
  return {};
}

// ASCII letters and digits as every locale has them, without a call per
// character: each element an edit makes is checked.
inline bool IsNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }
inline bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The encodings the load reads, by the names it reads them under
// (LoadDocument); kOther for another name. kUtf8Renamed: UTF-8 under a
// registered name libxml2 refuses (csUTF8), which a save writes as UTF-8.
enum class NamedEncoding { kUtf8, kUtf8Renamed, kUsAscii, kLatin1, kUtf16, kUtf32, kOther };
NamedEncoding EncodingNamed(std::string_view name);

}  // namespace nist::dom
