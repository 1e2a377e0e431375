// The save: the document as UTF-8 text, layout only between the elements of
// element content.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "record_layer/xml/dom/element_content.h"
#include "record_layer/xml/dom/xml_dom.h"

namespace nist::dom {

namespace {

// A parser turns a carriage return of the text into a line feed; only a
// character reference keeps it. pugixml writes one in attribute values but
// not in element text: those of the element text it printed from `from` on
// become "&#13;", while its comments, CDATA and processing instructions keep
// theirs, where a reference would be read as plain text.
void KeepCarriageReturns(std::string& out, size_t from) {
  if (out.find('\r', from) == std::string::npos) return;
  const std::string text = out.substr(from);
  out.resize(from);
  bool in_text = false;  // after the element's start tag, outside markup
  size_t i = 0;
  auto copy_through = [&](std::string_view end) {
    const size_t stop = text.find(end, i);
    const size_t next = stop == std::string::npos ? text.size() : stop + end.size();
    out.append(text, i, next - i);
    i = next;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '<') {
      const std::string_view rest = std::string_view(text).substr(i);
      if (rest.starts_with("<!--")) {
        copy_through("-->");
      } else if (rest.starts_with("<![CDATA[")) {
        copy_through("]]>");
      } else if (rest.starts_with("<?")) {
        copy_through("?>");
      } else {
        copy_through(">");
        in_text = true;
      }
      continue;
    }
    if (c == '\r' && in_text) {
      out += "&#13;";
    } else {
      out += c;
    }
    ++i;
  }
}

// Appends what pugixml writes of a node.
class AppendingWriter final : public pugi::xml_writer {
 public:
  explicit AppendingWriter(std::string& out) : out_(out) {}
  void write(const void* data, size_t size) override { out_.append(static_cast<const char*>(data), size); }

 private:
  std::string& out_;
};

// A name as pugixml writes it (one it could not store as ":anonymous").
void AppendName(std::string& out, const char* name) { out += *name ? name : ":anonymous"; }

// A character escaped as pugixml escapes it: one of XML's own entities, or
// a control character as a decimal reference ("&#9;").
void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '"':
      out += "&quot;";
      return;
    default: {
      const char reference[] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';'};
      out.append(reference, sizeof reference);
    }
  }
}

// An attribute value escaped as pugixml escapes it: "&", "<", '"' and a
// control character (a tab, a line break, a carriage return among them),
// so that it survives a re-read.
void AppendAttributeValue(std::string& out, const char* value) {
  for (; *value; ++value) {
    const auto c = static_cast<unsigned char>(*value);
    if (c == '&' || c == '<' || c == '"' || c < 0x20) {
      AppendEscaped(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
}

// Element text escaped as pugixml escapes it: "&", "<", ">" and the control
// characters but tab and line feed as references; a carriage return too,
// which pugixml writes as it is (KeepCarriageReturns).
constexpr auto kEscapedInText = [] {
  std::array<bool, 256> escaped{};
  for (int c = 0; c < 0x20; ++c) escaped[c] = c != '\t' && c != '\n';
  escaped['&'] = escaped['<'] = escaped['>'] = true;
  return escaped;
}();

void AppendText(std::string& out, const char* text) {
  for (const char* run = text;; ++text) {
    // Four at a time: a Base64 image is megabytes of text to pass over.
    while (!kEscapedInText[static_cast<unsigned char>(text[0])] && !kEscapedInText[static_cast<unsigned char>(text[1])] &&
           !kEscapedInText[static_cast<unsigned char>(text[2])] && !kEscapedInText[static_cast<unsigned char>(text[3])])
      text += 4;
    while (!kEscapedInText[static_cast<unsigned char>(*text)]) ++text;
    const auto c = static_cast<unsigned char>(*text);
    out.append(run, text);
    if (c == 0) return;
    AppendEscaped(out, c);
    run = text + 1;
  }
}

// ' name="value"', as pugixml writes an attribute.
void AppendAttribute(std::string& out, const char* name, const char* value) {
  out += ' ';
  AppendName(out, name);
  out += "=\"";
  AppendAttributeValue(out, value);
  out += '"';
}

// "<name" and the attributes, as pugixml writes them.
void AppendStartTag(std::string& out, pugi::xml_node element) {
  out += '<';
  AppendName(out, element.name());
  for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
    AppendAttribute(out, attribute.name(), attribute.value());
}

// The declaration as pugixml writes it, but for the encoding: the text is
// UTF-8 whatever encoding the file was read from, and says so.
void AppendDeclaration(std::string& out, pugi::xml_node declaration) {
  out += "<?";
  AppendName(out, declaration.name());
  for (pugi::xml_attribute attribute = declaration.first_attribute(); attribute;
       attribute = attribute.next_attribute()) {
    const bool other_encoding =
        std::string_view(attribute.name()) == "encoding" && EncodingNamed(attribute.value()) != NamedEncoding::kUtf8;
    AppendAttribute(out, attribute.name(), other_encoding ? "UTF-8" : attribute.value());
  }
  out += "?>";
}

// The document as text, its declaration written as `kept_declaration` when
// that is given.
std::string Save(const pugi::xml_document& document, std::string_view kept_declaration) {
  std::string out;
  AppendingWriter writer(out);
  const pugi::xml_node declaration = DeclarationOf(document);
  // pugixml's save writes this where the document has none.
  if (!declaration) out += "<?xml version=\"1.0\"?>\n";
  // pugixml's layout with an indentation of two blanks, only between the
  // elements of element content: an element holding character data, or
  // holding no element, is written with its children as they are, so that a
  // re-read finds the same value.
  size_t depth = 0;
  for (pugi::xml_node node = document.first_child(); node;) {
    const bool element = node.type() == pugi::node_element;
    if (node.type() != pugi::node_pcdata || !IsBlank(node.value())) {
      out.append(2 * depth, ' ');
      const pugi::xml_node first = node.first_child();
      if (element && !first) {
        AppendStartTag(out, node);
        out += " />\n";
      } else if (element && first.type() == pugi::node_pcdata && !first.next_sibling()) {
        // The common value, written here: a call of pugixml's writer costs more.
        AppendStartTag(out, node);
        out += '>';
        AppendText(out, first.value());
        out += "</";
        AppendName(out, node.name());
        out += ">\n";
      } else if (element && OfElementContent(node)) {
        AppendStartTag(out, node);
        out += ">\n";
        ++depth;
        node = node.first_child();
        continue;
      } else if (node.type() == pugi::node_declaration) {
        if (node == declaration && !kept_declaration.empty()) {
          out += kept_declaration;
        } else {
          AppendDeclaration(out, node);
        }
        out += '\n';
      } else {
        const size_t printed = out.size();
        node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        if (element) KeepCarriageReturns(out, printed);
        out += '\n';
      }
    }
    while (!node.next_sibling() && node.parent() != document) {
      node = node.parent();
      --depth;
      out.append(2 * depth, ' ');
      out += "</";
      AppendName(out, node.name());
      out += ">\n";
    }
    node = node.next_sibling();
  }
  return out;
}

}  // namespace

std::string SaveDocument(const pugi::xml_document& document) { return Save(document, {}); }

std::string SaveDocument(const OwnedXmlDocument& document) { return Save(*document, document.KeptDeclaration()); }

}  // namespace nist::dom
