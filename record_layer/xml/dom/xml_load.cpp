// The load: bytes into a document, refused where a save could not give its
// values back.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "record_layer/xml/dom/element_content.h"
#include "record_layer/xml/dom/xml_dom.h"

namespace nist::dom {

namespace {

// The references XML itself defines, after their "&".
constexpr std::string_view kXmlsOwnEntities[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};

// What the load must know of the bytes before it parses them.
struct ByteScan {
  // Markup that can stand in a value (a comment, an instruction, a CDATA
  // section; a document type) follows the declaration, or a NUL after a
  // '<' says the text is in another encoding.
  bool markup = false;
  // Some "&" begins neither a character reference nor one of XML's own (in
  // another encoding than an 8-bit one, any "&").
  bool other_references = false;
  // The bytes begin with UTF-8's byte-order mark.
  bool utf8_byte_order_mark = false;
};

// One pass over the bytes, 64 at a time, each '<' and '&' found from a mask
// without a branch per byte: a Base64 image, most of a large file, holds
// neither, and an indented file of small elements holds a '<' in every few
// bytes.
ByteScan ScanBytes(std::span<const uint8_t> bytes) {
  ByteScan found;
  if (bytes.empty()) return {true, false, false};
  const char* at = reinterpret_cast<const char*>(bytes.data());
  const char* const end = at + bytes.size();
  found.utf8_byte_order_mark = end - at >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0;
  if (found.utf8_byte_order_mark) at += 3;
  if (end - at >= 5 && std::memcmp(at, "<?xml", 5) == 0) at += 5;  // the declaration
  const auto look = [&](const char* c) {
    if (*c == '<') {
      found.markup |= c + 1 < end && (c[1] == '!' || c[1] == '?' || c[1] == '\0');
    } else if (!found.other_references) {
      const std::string_view rest(c + 1, static_cast<size_t>(end - c - 1));
      found.other_references = !rest.starts_with('#') && std::ranges::none_of(kXmlsOwnEntities, [&](auto own) {
        return rest.starts_with(own);
      });
    }
  };
  using Chunk = unsigned char __attribute__((vector_size(16)));
  const auto hits_in = [](const Chunk& chunk) { return (chunk == '<') | (chunk == '&'); };
  // Eight bytes of hits (0xFF each) as one bit a byte, the first byte lowest.
  const auto bits_of = [](const void* eight) {
    uint64_t bits;
    std::memcpy(&bits, eight, sizeof bits);
    if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
    return bits & 0x8080808080808080u;
  };
  for (; end - at >= 64 && !(found.markup && found.other_references); at += 64) {
    Chunk chunks[4];
    std::memcpy(chunks, at, sizeof chunks);
    const auto any = hits_in(chunks[0]) | hits_in(chunks[1]) | hits_in(chunks[2]) | hits_in(chunks[3]);
    const auto* any_bytes = reinterpret_cast<const unsigned char*>(&any);
    if ((bits_of(any_bytes) | bits_of(any_bytes + 8)) == 0) continue;
    for (int part = 0; part < 4; ++part) {
      const auto hits = hits_in(chunks[part]);
      const auto* hit_bytes = reinterpret_cast<const unsigned char*>(&hits);
      for (int half = 0; half < 2; ++half)
        for (uint64_t bits = bits_of(hit_bytes + 8 * half); bits; bits &= bits - 1)
          look(at + 16 * part + 8 * half + std::countr_zero(bits) / 8);
    }
  }
  for (; at < end; ++at)
    if (*at == '<' || *at == '&') look(at);
  return found;
}

unsigned OptionsFor(const ByteScan& scan) {
  return scan.markup ? kLoadOptions : (kLoadOptions & ~pugi::parse_ws_pcdata) | pugi::parse_ws_pcdata_single;
}

}  // namespace

unsigned LoadOptionsFor(std::span<const uint8_t> bytes) { return OptionsFor(ScanBytes(bytes)); }

namespace {

// The first reference to an entity other than XML's own in the text, as
// written ("&tcn;"); "" for none.
std::string OtherEntityIn(std::string_view text) {
  for (size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 1)) {
    size_t end = amp + 1;
    // (XML's names may begin with a colon, as "&:x;" does.)
    const auto in_name = [&](bool first) {
      const auto c = static_cast<unsigned char>(text[end]);
      return c == ':' || (first ? IsNameStart(c) : IsNameChar(c));
    };
    if (end == text.size() || !in_name(true)) continue;
    while (end < text.size() && in_name(false)) ++end;
    if (end == text.size() || text[end] != ';') continue;
    const std::string_view name = text.substr(amp + 1, end - amp);
    if (std::ranges::find(kXmlsOwnEntities, name) == std::ranges::end(kXmlsOwnEntities))
      return std::string(text.substr(amp, end + 1 - amp));
  }
  return {};
}

// The first reference to an entity other than XML's own in the character
// data or an attribute value of the bytes' document; "" for none. pugixml
// leaves such a reference as its text and turns "&amp;tcn;" into the same
// text, so the bytes are parsed once more without expanding references.
std::string OtherEntityUsed(std::span<const uint8_t> bytes, pugi::xml_encoding encoding) {
  pugi::xml_document raw;
  const pugi::xml_parse_result parsed =
      raw.load_buffer(bytes.data(), bytes.size(), kLoadOptions & ~pugi::parse_escapes, encoding);
  if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
  if (!parsed) return {};
  std::string found;
  ForEachInSubtree(raw, [&](pugi::xml_node node) {
    if (node.type() == pugi::node_pcdata) found = OtherEntityIn(node.value());
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute && found.empty();
         attribute = attribute.next_attribute())
      found = OtherEntityIn(attribute.value());
    return found.empty();
  });
  return found;
}

// Two encoding names alike but for case, and "_" read as "-", as other
// readers compare them.
bool SameEncodingName(std::string_view a, std::string_view b) {
  const auto folded = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c == '_' ? '-' : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return folded(x) == folded(y); });
}

struct EncodingName {
  std::string_view name;
  NamedEncoding encoding;
};
// Every registered name of these, and the other spellings libxml2 and
// Python write and libxml2 reads as the same encoding.
constexpr EncodingName kEncodingNames[] = {
    {"UTF-8", NamedEncoding::kUtf8},
    {"UTF8", NamedEncoding::kUtf8},
    {"csUTF8", NamedEncoding::kUtf8Renamed},
    {"x-utf-8", NamedEncoding::kUtf8},
    {"unicode-1-1-utf-8", NamedEncoding::kUtf8},
    {"US-ASCII", NamedEncoding::kUsAscii},
    {"ASCII", NamedEncoding::kUsAscii},
    {"ANSI_X3.4-1968", NamedEncoding::kUsAscii},
    {"ANSI_X3.4-1986", NamedEncoding::kUsAscii},
    {"ISO_646.irv:1991", NamedEncoding::kUsAscii},
    {"iso_646.irv_1991", NamedEncoding::kUsAscii},
    {"ISO646-US", NamedEncoding::kUsAscii},
    {"iso-ir-6", NamedEncoding::kUsAscii},
    {"us", NamedEncoding::kUsAscii},
    {"IBM367", NamedEncoding::kUsAscii},
    {"cp367", NamedEncoding::kUsAscii},
    {"csASCII", NamedEncoding::kUsAscii},
    {"ANSI_X3.4", NamedEncoding::kUsAscii},
    {"ansi_x3_4_1968", NamedEncoding::kUsAscii},
    {"ISO-8859-1", NamedEncoding::kLatin1},
    {"ISO_8859-1", NamedEncoding::kLatin1},
    {"ISO8859-1", NamedEncoding::kLatin1},
    {"ISO_8859-1:1987", NamedEncoding::kLatin1},
    {"iso_8859_1_1987", NamedEncoding::kLatin1},
    {"latin1", NamedEncoding::kLatin1},
    {"latin-1", NamedEncoding::kLatin1},
    {"l1", NamedEncoding::kLatin1},
    {"iso-ir-100", NamedEncoding::kLatin1},
    {"CP819", NamedEncoding::kLatin1},
    {"IBM819", NamedEncoding::kLatin1},
    {"csISOLatin1", NamedEncoding::kLatin1},
    {"ISO-LATIN-1", NamedEncoding::kLatin1},
    {"ISO88591", NamedEncoding::kLatin1},
    {"x-iso-8859-1", NamedEncoding::kLatin1},
    {"UTF-16", NamedEncoding::kUtf16},
    {"UTF-16LE", NamedEncoding::kUtf16},
    {"UTF-16BE", NamedEncoding::kUtf16},
    {"UTF-32", NamedEncoding::kUtf32},
    {"UTF-32LE", NamedEncoding::kUtf32},
    {"UTF-32BE", NamedEncoding::kUtf32},
};

// True when bytes parsed as UTF-8 may be declared in the encoding: UTF-8,
// US-ASCII (a subset of it), and UTF-16 and UTF-32, which an older save
// wrote over UTF-8 bytes (the bytes say what they are).
bool ReadsAsUtf8(std::string_view encoding) {
  const NamedEncoding named = EncodingNamed(encoding);
  return encoding.empty() || (named != NamedEncoding::kOther && named != NamedEncoding::kLatin1);
}

// The declaration at the start of 8-bit bytes (after UTF-8's byte-order
// mark, if any) as written, from "<?xml" to the first "?>"; "" for none.
std::string_view DeclarationTextIn(std::span<const uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (!text.starts_with("<?xml") || text.size() < 6 || !IsBlankChar(text[5])) return {};
  const size_t end = text.find("?>");
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 2);
}

// Calls fn(name, value) for each attribute of a declaration's text as
// written ("<?xml" to "?>"), in order, each value as written, while fn
// answers true. True when it went through the whole text, a well-formed
// list of attributes.
template <typename Fn>
bool ForEachWrittenAttribute(std::string_view written, Fn&& fn) {
  const size_t end = written.size() - 2;  // before "?>"
  size_t i = 5;                           // after "<?xml"
  const auto blanks = [&] {
    while (i < end && IsBlankChar(written[i])) ++i;
  };
  for (;;) {
    blanks();
    if (i == end) return true;
    const size_t name = i;
    while (i < end && !IsBlankChar(written[i]) && written[i] != '=') ++i;
    const std::string_view named = written.substr(name, i - name);
    blanks();
    if (i == end || written[i] != '=') return false;
    ++i;
    blanks();
    if (i == end || (written[i] != '"' && written[i] != '\'')) return false;
    const size_t close = written.find(written[i], i + 1);
    if (close >= end || !fn(named, written.substr(i + 1, close - i - 1))) return false;
    i = close + 1;
  }
}

// The encoding a declaration's text names; "" for none. pugixml converts
// only two of ISO-8859-1's names by itself: the load hands it the others.
std::string_view DeclaredEncodingIn(std::string_view declaration) {
  std::string_view encoding;
  if (!declaration.empty())
    ForEachWrittenAttribute(declaration, [&](std::string_view name, std::string_view value) {
      if (name == "encoding") encoding = value;
      return name != "encoding";
    });
  return encoding;
}

// True when the declaration's text as written holds the parsed
// declaration's attributes, in order, each value written as it was read:
// no reference, no line end a parser converts. Asks no memory.
bool WrittenAsParsed(std::string_view written, pugi::xml_node parsed) {
  pugi::xml_attribute attribute = parsed.first_attribute();
  const bool whole = ForEachWrittenAttribute(written, [&](std::string_view name, std::string_view value) {
    const bool same = attribute && name == attribute.name() && value == attribute.value();
    if (same) attribute = attribute.next_attribute();
    return same;
  });
  return whole && !attribute;
}

// The declaration's text as written, for a save to write back, where that
// says what the document's declaration says: the text is UTF-8 under one of
// UTF-8's names or none (a save rewrites another), and it holds what the
// declaration parsed holds (WrittenAsParsed). "" otherwise.
std::string KeptDeclaration(std::string written, pugi::xml_node parsed) {
  if (written.empty() || !parsed) return {};
  if (const pugi::xml_attribute encoding = parsed.attribute("encoding");
      encoding && EncodingNamed(encoding.value()) != NamedEncoding::kUtf8)
    return {};
  return WrittenAsParsed(written, parsed) ? std::move(written) : std::string();
}

}  // namespace

NamedEncoding EncodingNamed(std::string_view name) {
  for (const EncodingName& known : kEncodingNames)
    if (SameEncodingName(name, known.name)) return known.encoding;
  return NamedEncoding::kOther;
}

OwnedXmlDocument LoadDocument(platform::ByteBuffer&& bytes, std::string* refusal) {
  platform::ByteBuffer source = std::move(bytes);
  const auto refuse = [&](std::string why) {
    if (refusal) *refusal = std::move(why);
    return OwnedXmlDocument();
  };
  const ByteScan scan = ScanBytes(source);
  const std::string_view written_declaration = DeclarationTextIn(source);
  // Behind UTF-8's byte-order mark the label is judged after the parse.
  const pugi::xml_encoding encoding =
      !scan.utf8_byte_order_mark && EncodingNamed(DeclaredEncodingIn(written_declaration)) == NamedEncoding::kLatin1
          ? pugi::encoding_latin1
          : pugi::encoding_auto;
  // A value written with an entity the program does not read would be
  // shown, and saved, as the reference's own text.
  if (scan.other_references)
    if (std::string entity = OtherEntityUsed(source, encoding); !entity.empty())
      return refuse("uses the entity " + entity + ", which this program does not read");
  // The parse writes into the bytes: the declaration is copied first.
  std::string declaration(written_declaration);
  auto document = std::make_unique<pugi::xml_document>();
  // A DOCTYPE is kept as text so that a save writes it back; pugixml never
  // reads its subset or expands an entity it declares.
  // In place: no copy of a file that may be hundreds of megabytes. A text in
  // another encoding is converted into a block the document owns.
  const unsigned options = OptionsFor(scan);
  const pugi::xml_parse_result result =
      document->load_buffer_inplace(source.data(), source.size(), options, encoding);
  if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();
  if (!result || !document->document_element()) return nullptr;
  // pugixml converts ISO-8859-1 (handed over), UTF-16 and UTF-32 and reads
  // any other declared encoding as UTF-8: its other characters would come out wrong.
  // Behind UTF-8's byte-order mark it reads UTF-8 whatever the label, where
  // other readers follow the label: the file means two things.
  if (const std::string_view declared = DeclarationOf(*document).attribute("encoding").value();
      result.encoding == pugi::encoding_utf8 && !ReadsAsUtf8(declared))
    return refuse(scan.utf8_byte_order_mark
                      ? "begins with UTF-8's byte-order mark but is declared in the encoding " + std::string(declared)
                      : "is declared in the encoding " + std::string(declared) + ", which this program does not read");
  if (options == kLoadOptions) DropLayoutText(*document);
  if (result.encoding == pugi::encoding_utf8)
    declaration = KeptDeclaration(std::move(declaration), DeclarationOf(*document));
  else
    declaration.clear();
  return OwnedXmlDocument(std::move(document), std::move(source), std::move(declaration));
}

namespace {

// Takes out blank text in element content during pugixml's own walk: a
// node costs one call besides the walk's, its value (an element has none);
// only blank text is asked more. The children of an element are judged
// once, at its first blank text: in element content the blank text after
// it goes at once, and the first one after the walk (the walk goes on from
// it).
class LayoutTextDropper : public pugi::xml_tree_walker {
 public:
  bool for_each(pugi::xml_node& node) override {
    const char* value = node.value();
    if (!IsBlankChar(*value) || node.type() != pugi::node_pcdata || !IsBlank(value)) return true;
    pugi::xml_node parent = node.parent();
    if (parent == kept_ || kept_elsewhere_.contains(parent.internal_object())) return true;
    if (!OfElementContent(parent)) {
      // (Met again only past the blanks of its children: mixed content.)
      if (kept_) kept_elsewhere_.insert(kept_.internal_object());
      kept_ = parent;
      return true;
    }
    for (pugi::xml_node next = node.next_sibling(), after; next; next = after) {
      after = next.next_sibling();
      if (next.type() == pugi::node_pcdata) parent.remove_child(next);
    }
    first_blanks_.push_back(node);
    return true;
  }
  void DropFirstBlanks() {
    for (pugi::xml_node text : first_blanks_) text.parent().remove_child(text);
  }

 private:
  pugi::xml_node kept_;
  std::unordered_set<const void*> kept_elsewhere_;
  std::vector<pugi::xml_node> first_blanks_;
};

}  // namespace

void DropLayoutText(pugi::xml_node subtree) {
  LayoutTextDropper dropper;
  subtree.traverse(dropper);
  dropper.DropFirstBlanks();
}

OwnedXmlDocument LoadDocument(std::span<const uint8_t> bytes, std::string* refusal) {
  return LoadDocument(platform::ByteBuffer(bytes.begin(), bytes.end()), refusal);
}

}  // namespace nist::dom
