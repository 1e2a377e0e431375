// pugixml behind the readers' and editors' document operations.
#include "record_layer/xml/dom/xml_dom.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "record_layer/xml/dom/element_content.h"

namespace nist::dom {

// Plain character data and CDATA sections both count as text, while comments and processing
// instructions do not. The text readers below all decide by this test.
bool IsTextNode(pugi::xml_node node) {
  const pugi::xml_node_type type = node.type();
  return type == pugi::node_pcdata || type == pugi::node_cdata;
}

// The name is compared as written, prefix included, so "biom:Image" does not match "Image".
// Comparing lengths first means `name` needs no terminating zero.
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

pugi::xml_node FindPath(pugi::xml_node base, std::string_view path) { return WalkPath(base, path, FirstChild); }

void AppendTextContent(pugi::xml_node node, std::string& out) {
  if (!node) return;
  if (IsTextNode(node)) {
    out += node.value();
    return;
  }
  // Iterative walk: documents are untrusted and may nest deeply.
  pugi::xml_node current = node.first_child();
  // Depth first, in document order: down to a first child where there is one, otherwise on to the
  // next sibling of the nearest ancestor that has one. For <a>x<b>y</b>z</a> it appends x, goes
  // into b for y, climbs back to b and steps to z, giving "xyz".
  while (current) {
    if (IsTextNode(current)) out += current.value();
    if (current.first_child()) {
      current = current.first_child();
      continue;
    }
    while (current && current != node && !current.next_sibling()) current = current.parent();
    // The climb stops at `node` itself, so text that follows it among its own siblings is not
    // taken in.
    if (!current || current == node) break;
    current = current.next_sibling();
  }
}

std::string TextContent(pugi::xml_node node) {
  std::string text;
  AppendTextContent(node, text);
  return text;
}

// The view points either into the document or into `scratch`, so it holds only while both stay
// unchanged. A single text child is answered without a copy; then, and for a childless node,
// `scratch` keeps its old content.
std::string_view TextContentView(pugi::xml_node node, std::string& scratch) {
  pugi::xml_node only = node.first_child();
  if (only && !only.next_sibling() && IsTextNode(only)) return only.value();
  if (!only) return {};
  scratch.clear();
  AppendTextContent(node, scratch);
  return scratch;
}

// Child elements go as well as the old text. They go before `text` is read, so `text` must not be
// a view of the element's present content. When memory runs out the answer is false and the old
// children are already lost.
bool SetText(pugi::xml_node element, std::string_view text) {
  if (!element || element.type() != pugi::node_element) return false;
  while (element.first_child()) element.remove_child(element.first_child());
  if (text.empty()) return true;
  pugi::xml_node node = element.append_child(pugi::node_pcdata);
  return node && node.set_value(text.data(), text.size());
}

// Looks at direct children only, and blank layout text counts too.
bool HasTextChild(pugi::xml_node element) {
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    if (IsTextNode(child)) return true;
  return false;
}

bool IsXmlText(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      // Tab, line feed and carriage return are the only control characters below 0x20 that XML 1.0
      // allows; a zero byte inside the view is refused here as well.
      if (lead < 0x20 && lead != 0x09 && lead != 0x0A && lead != 0x0D) return false;
      ++p;
      continue;
    }
    // `extra` counts the continuation bytes and `code` gathers the code point. E2 82 AC starts
    // with extra 2 and code 0x2, becomes 0x82 after the second byte and 0x20AC after the third.
    int extra = 0;
    uint32_t code = 0;
    // C0 and C1 could only spell characters below 0x80, so starting at C2 rules out overlong
    // two-byte forms, and the later range check covers just the longer ones.
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      code = lead & 0x07u;
    } else {
      return false;  // a continuation byte, an overlong lead or past U+10FFFF
    }
    // Must come before the continuation bytes are read: a sequence cut off by the end of the text
    // is refused, not read past.
    if (end - p <= extra) return false;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3Fu);
    }
    // Overlong forms, surrogates, U+FFFE / U+FFFF and anything past U+10FFFF.
    if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF))) return false;
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) return false;
    p += extra + 1;
  }
  return true;
}

std::string_view PrefixOf(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

// An empty prefix needs no declaration, and "xml" is bound by the namespaces standard itself.
bool PrefixDeclared(pugi::xml_node node, std::string_view prefix) {
  return prefix.empty() || prefix == "xml" || PrefixDeclaration(node, prefix);
}

pugi::xml_attribute OwnPrefixDeclaration(pugi::xml_node element, std::string_view prefix) {
  for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
    if (std::string_view found; DeclaredPrefix(attribute.name(), found) && found == prefix) return attribute;
  return {};
}

// Searches outward, so the nearest declaration wins. `up_to` itself is not searched; with an empty
// handle there the walk ends at the document node, which is no element.
pugi::xml_attribute PrefixDeclaration(pugi::xml_node element, std::string_view prefix, pugi::xml_node up_to) {
  for (; element && element != up_to && element.type() == pugi::node_element; element = element.parent())
    if (const pugi::xml_attribute declared = OwnPrefixDeclaration(element, prefix)) return declared;
  return {};
}

// "xmlns" gives the empty prefix, "xmlns:biom" gives "biom", and "xmlnsx" is no declaration.
// `prefix` is a view into `attribute` and stays untouched when the answer is false.
bool DeclaredPrefix(std::string_view attribute, std::string_view& prefix) {
  constexpr std::string_view kDeclaration = "xmlns";
  if (!attribute.starts_with(kDeclaration)) return false;
  if (attribute.size() == kDeclaration.size()) {
    prefix = {};
    return true;
  }
  if (attribute[kDeclaration.size()] != ':') return false;
  prefix = attribute.substr(kDeclaration.size() + 1);
  return true;
}

bool IsValidElementName(std::string_view name) {
  if (name.empty()) return false;
  int colons = 0;
  bool at_start = true;
  for (unsigned char c : name) {
    if (c == ':') {
      if (++colons > 1 || at_start) return false;
      // The part after the colon must begin like a name again, so "a:1" is refused.
      at_start = true;
      continue;
    }
    if (at_start ? !IsNameStart(c) : !IsNameChar(c)) return false;
    at_start = false;
  }
  // Still at a start here means the name ended in its colon, as "a:" does.
  return !at_start;
}

pugi::xml_attribute AppendAttribute(pugi::xml_node element, const char* name) {
  pugi::xml_attribute attribute = element.append_attribute(name);
  // The library answers the attribute also when its name could not be set.
  if (attribute && std::strcmp(attribute.name(), name) != 0) {
    element.remove_attribute(attribute);
    return {};
  }
  return attribute;
}

namespace {

// pugixml's own walk: every node below the document in order, with its depth
// (the root element's 0). No call into pugixml is inlined: a node costs two,
// its depth and its first attribute (only elements have any).
class Survey : public pugi::xml_tree_walker {
 public:
  explicit Survey(int depth_limit) : depth_limit_(depth_limit) {}
  // Answering false ends the whole walk, so once `deeper_than_limit` is set,
  // `declarations_below_root` covers only the nodes met before that element. With a limit of 1, an
  // element directly under the root is already too deep.
  bool for_each(pugi::xml_node& node) override {
    const int depth = xml_tree_walker::depth();
    // Any node deeper lies inside such an element, met before it.
    if (depth >= depth_limit_ && node.type() == pugi::node_element) {
      found.deeper_than_limit = true;
      return false;
    }
    if (!found.declarations_below_root && depth > 0)
      for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        if (std::string_view prefix; DeclaredPrefix(attribute.name(), prefix)) {
          found.declarations_below_root = true;
          break;
        }
    return true;
  }
  ElementSurvey found;

 private:
  int depth_limit_;
};

}  // namespace

ElementSurvey SurveyElements(const pugi::xml_document& document, int depth_limit) {
  Survey survey(depth_limit);
  pugi::xml_node walked = document;  // a handle: traverse is not const
  walked.traverse(survey);
  return survey.found;
}


}  // namespace nist::dom

namespace nist {

OwnedXmlDocument::OwnedXmlDocument() noexcept = default;
OwnedXmlDocument::OwnedXmlDocument(std::nullptr_t) noexcept {}
OwnedXmlDocument::OwnedXmlDocument(std::unique_ptr<pugi::xml_document> document) noexcept
    : document_(std::move(document)) {}
OwnedXmlDocument::OwnedXmlDocument(std::unique_ptr<pugi::xml_document> document, platform::ByteBuffer source,
                                   std::string declaration) noexcept
    : source_(std::move(source)), document_(std::move(document)), declaration_(std::move(declaration)) {}
OwnedXmlDocument::OwnedXmlDocument(OwnedXmlDocument&& other) noexcept
    : source_(std::move(other.source_)),
      document_(std::move(other.document_)),
      declaration_(std::move(other.declaration_)) {
  // A moved-from string may keep some content; clearing leaves `other` with neither document,
  // bytes nor declaration.
  other.source_.clear();
  other.declaration_.clear();
}
OwnedXmlDocument& OwnedXmlDocument::operator=(OwnedXmlDocument&& other) noexcept {
  // Without this, assigning an object to itself would clear its own bytes below.
  if (this == &other) return *this;
  // The old document goes while its bytes are still there.
  document_ = std::move(other.document_);
  source_ = std::move(other.source_);
  other.source_.clear();
  declaration_ = std::move(other.declaration_);
  other.declaration_.clear();
  return *this;
}
// Defaulted here, where pugi::xml_document is complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
OwnedXmlDocument::~OwnedXmlDocument() = default;

void OwnedXmlDocument::reset() noexcept {
  document_.reset();
  source_ = platform::ByteBuffer();
  declaration_.clear();
}

}  // namespace nist
