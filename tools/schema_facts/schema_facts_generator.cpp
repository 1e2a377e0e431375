#include "tools/schema_facts/schema_facts_generator.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>

#include <pugixml.hpp>

namespace schema_facts {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kXsdNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr std::string_view kRoot = "itl:NISTBiometricInformationExchangePackage";
constexpr int kUnbounded = -1;

// The prefixes the editor's tables write, by namespace; other namespaces keep
// the prefix their own schema gives them.
const std::map<std::string, std::string, std::less<>> kPrefixes = {
    {"http://biometrics.nist.gov/standard/2011", "itl"},
    {"http://niem.gov/niem/biometrics/1.0", "biom"},
    {"http://niem.gov/niem/niem-core/2.0", "nc"},
    {"http://interpol.gov/int-i/1.0", "int-i"},
    {"http://niem.gov/niem/iso_3166/2.0", "iso_3166"},  // int-i.xsd binds it to iso3166
    {std::string(kXsdNamespace), "xsd"},
};

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// A particle of a content model: an element reference, a sequence, a choice
// or a wildcard, with its occurrence bounds.
struct Particle {
  enum class Kind { kElement, kSequence, kChoice, kAny };
  Kind kind = Kind::kSequence;
  std::string name;  // kElement
  int min = 1;
  int max = 1;  // kUnbounded
  std::vector<Particle> items;
};

struct Type {
  bool value = false;      // a simple type, or a complex type of simple content
  bool extension = false;  // complex content extending `base` (its content first)
  std::string base;
  Particle content;  // a sequence of the type's own particles
  // A value type: the type it derives from, and the inclusive bounds its
  // own facets give ("" none).
  std::string value_base;
  std::string least, most;
};

// The inclusive bounds of an integer value.
struct Bounds {
  std::string least, most;
};

// The built-in types of integer values.
const std::set<std::string, std::less<>> kIntegerTypes = {
    "xsd:integer", "xsd:nonNegativeInteger", "xsd:positiveInteger", "xsd:nonPositiveInteger",
    "xsd:negativeInteger", "xsd:long", "xsd:int", "xsd:short", "xsd:byte", "xsd:unsignedLong",
    "xsd:unsignedInt", "xsd:unsignedShort", "xsd:unsignedByte"};

struct Element {
  std::string type;
  std::string head;
  bool abstract = false;
};

std::string_view LocalName(std::string_view tag) {
  const size_t colon = tag.find(':');
  return colon == std::string_view::npos ? tag : tag.substr(colon + 1);
}

int Bound(pugi::xml_node node, const char* attribute) {
  const std::string_view text = node.attribute(attribute).as_string("1");
  if (text == "unbounded") return kUnbounded;
  return node.attribute(attribute).as_int(1);
}

class Schemas {
 public:
  void Load(const fs::path& file) {
    const fs::path canonical = fs::weakly_canonical(file);
    if (!loaded_.insert(canonical.string()).second) return;
    const SchemaDocument read(canonical);
    const pugi::xml_node schema = read.schema;
    const SchemaNames& names = read.names;
    const auto xsd_tag = [&](pugi::xml_node node) { return read.XsdTag(node); };
    const auto qname = [&](std::string_view value) { return names.Qualified(value); };
    const auto own = [&](std::string_view local) { return names.Own(local); };
    const auto where = [&](pugi::xml_node node) { return read.Where(node); };

    // The particles below a sequence or choice (or a type's model).
    std::function<void(pugi::xml_node, Particle&)> particles = [&](pugi::xml_node model, Particle& into) {
      for (const pugi::xml_node child : model.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view kind = xsd_tag(child);
        if (kind == "annotation" || kind == "attribute" || kind == "attributeGroup" || kind == "anyAttribute") continue;
        Particle p;
        p.min = Bound(child, "minOccurs");
        p.max = Bound(child, "maxOccurs");
        if (kind == "element") {
          if (!child.attribute("ref")) Fail(where(child) + ": a local element declaration");
          p.kind = Particle::Kind::kElement;
          p.name = qname(child.attribute("ref").value());
        } else if (kind == "sequence" || kind == "choice") {
          p.kind = kind == "sequence" ? Particle::Kind::kSequence : Particle::Kind::kChoice;
          particles(child, p);
        } else if (kind == "any") {
          p.kind = Particle::Kind::kAny;
        } else {
          Fail(where(model) + ": unknown particle " + std::string(kind));
        }
        into.items.push_back(std::move(p));
      }
    };
    // A value type: its base and bounds from the derivation below `node`
    // (a simple type's restriction, simple content's extension or restriction).
    const auto value_type = [&](pugi::xml_node node, Type& t) {
      t.value = true;
      for (const pugi::xml_node derivation : node.children()) {
        const std::string_view how = xsd_tag(derivation);
        if ((how != "restriction" && how != "extension") || !derivation.attribute("base")) continue;
        t.value_base = qname(derivation.attribute("base").value());
        for (const pugi::xml_node facet : derivation.children()) {
          if (xsd_tag(facet) == "minInclusive") t.least = facet.attribute("value").value();
          if (xsd_tag(facet) == "maxInclusive") t.most = facet.attribute("value").value();
        }
      }
    };
    // A complex type's definition (named, or anonymous in an element).
    const auto complex_type = [&](pugi::xml_node node, Type& t) {
      pugi::xml_node model = node;
      for (const pugi::xml_node child : node.children()) {
        const std::string_view kind = xsd_tag(child);
        if (kind == "simpleContent") {
          value_type(child, t);
          return;
        }
        if (kind != "complexContent") continue;
        for (const pugi::xml_node derivation : child.children()) {
          const std::string_view how = xsd_tag(derivation);
          if (how != "extension" && how != "restriction") continue;
          t.extension = how == "extension";
          t.base = qname(derivation.attribute("base").value());
          model = derivation;
        }
        if (model == node) Fail(where(node) + ": complex content without a derivation");
      }
      if (node.attribute("mixed").as_bool()) Fail(where(node) + ": mixed content");
      particles(model, t.content);
    };

    for (const pugi::xml_node child : schema.children()) {
      const std::string_view kind = xsd_tag(child);
      if (kind == "import" || kind == "include") {
        if (child.attribute("schemaLocation")) Load(canonical.parent_path() / child.attribute("schemaLocation").value());
      } else if (kind == "element") {
        const std::string name = own(child.attribute("name").value());
        Element& e = elements_[name];
        if (child.attribute("type")) e.type = qname(child.attribute("type").value());
        if (const pugi::xml_node inline_type = child.find_child([&](pugi::xml_node n) {
              return xsd_tag(n) == "complexType" || xsd_tag(n) == "simpleType";
            })) {
          e.type = name + "#type";
          Type& t = types_[e.type];
          if (xsd_tag(inline_type) == "simpleType") {
            value_type(inline_type, t);
          } else {
            complex_type(inline_type, t);
          }
        }
        if (child.attribute("substitutionGroup")) {
          e.head = qname(child.attribute("substitutionGroup").value());
          members_[e.head].push_back(name);
        }
        e.abstract = child.attribute("abstract").as_bool();
      } else if (kind == "simpleType") {
        value_type(child, types_[own(child.attribute("name").value())]);
      } else if (kind == "complexType") {
        complex_type(child, types_[own(child.attribute("name").value())]);
      } else if (kind == "group") {
        Fail(where(child) + ": model groups are not read");
      }
    }
  }

  const Element* ElementOf(const std::string& name) const {
    const auto it = elements_.find(name);
    return it == elements_.end() ? nullptr : &it->second;
  }

  // Nullopt for a type of simple content (or a built-in type), else the
  // particles of its content, its base's first when it extends one.
  std::optional<Particle> ContentOf(const std::string& type_name) const {
    if (type_name.starts_with("xsd:")) return std::nullopt;
    const auto it = types_.find(type_name);
    if (it == types_.end()) Fail("no type " + type_name);
    const Type& t = it->second;
    if (t.value) return std::nullopt;
    Particle content;
    if (t.extension) {
      const std::optional<Particle> base = ContentOf(t.base);
      if (!base) Fail("complex content extends the simple " + t.base);
      content = *base;
    }
    for (const Particle& p : t.content.items) content.items.push_back(p);
    return content;
  }

  // The bounds of a value type of integers, each from the most derived type
  // that gives it; nullopt for one of other values or of no bounds.
  std::optional<Bounds> IntegerBounds(std::string type_name) const {
    Bounds bounds;
    for (size_t depth = 0; depth <= types_.size(); ++depth) {
      if (kIntegerTypes.contains(type_name))
        return bounds.least.empty() && bounds.most.empty() ? std::nullopt : std::optional(bounds);
      const auto it = types_.find(type_name);
      if (it == types_.end() || !it->second.value || it->second.value_base.empty()) return std::nullopt;
      if (bounds.least.empty()) bounds.least = it->second.least;
      if (bounds.most.empty()) bounds.most = it->second.most;
      type_name = it->second.value_base;
    }
    Fail("simple types deriving from each other at " + type_name);
  }

  // The element and every element of its substitution group, transitively.
  std::vector<std::string> WithMembers(const std::string& name) const {
    std::vector<std::string> all{name};
    for (size_t i = 0; i < all.size(); ++i)
      if (const auto it = members_.find(all[i]); it != members_.end())
        for (const std::string& m : it->second)
          if (std::ranges::find(all, m) == all.end()) all.push_back(m);
    return all;
  }

  std::vector<std::pair<std::string, std::string>> Substitutions() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [head, members] : members_)
      for (const std::string& m : members) pairs.emplace_back(head, m);
    std::ranges::sort(pairs);
    return pairs;
  }

 private:
  std::set<std::string> loaded_;
  std::map<std::string, Element> elements_;
  std::map<std::string, Type> types_;
  std::map<std::string, std::vector<std::string>> members_;
};

// The children a content model requires, each with its least count: an
// element, or a choice that every alternative of is one required element
// ("a|b"). A choice with an optional alternative requires nothing.
void Required(const Particle& p, int times, std::vector<std::pair<std::string, int>>& out) {
  if (p.min == 0) return;
  switch (p.kind) {
    case Particle::Kind::kElement:
      out.emplace_back(p.name, p.min * times);
      return;
    case Particle::Kind::kSequence:
      for (const Particle& item : p.items) Required(item, p.min * times, out);
      return;
    case Particle::Kind::kChoice: {
      std::string names;
      int least = 0;
      for (const Particle& item : p.items) {
        if (item.kind != Particle::Kind::kElement || item.min == 0) return;
        names += (names.empty() ? "" : "|") + item.name;
        least = least == 0 ? item.min : std::min(least, item.min);
      }
      if (!names.empty()) out.emplace_back(names, least * p.min * times);
      return;
    }
    case Particle::Kind::kAny:
      Fail("a required wildcard");
  }
}

// The required children of `Required`, a name (or choice) the sequence
// requires at several positions once, with the sum of their counts.
std::vector<std::pair<std::string, int>> RequiredOnce(const Particle& content) {
  std::vector<std::pair<std::string, int>> each, once;
  Required(content, 1, each);
  for (const auto& [name, least] : each) {
    const auto held = std::ranges::find(once, name, &std::pair<std::string, int>::first);
    if (held == once.end()) once.emplace_back(name, least);
    else held->second += least;
  }
  return once;
}

// The most of each element a content model holds (kUnbounded any number),
// summed over the positions that name it, each bound multiplied by those
// of the sequences and choices around it.
void Most(const Particle& p, int times, std::map<std::string, int>& most) {
  // Counts of kUnbounded stay so; the table's are ints.
  const auto count = [](int a, int b, bool product) {
    if (a == kUnbounded || b == kUnbounded) return kUnbounded;
    const long long n = product ? 1LL * a * b : 1LL * a + b;
    if (n > std::numeric_limits<int>::max()) Fail("a count of more than the table holds");
    return static_cast<int>(n);
  };
  if (p.max == 0 || p.kind == Particle::Kind::kAny) return;
  const int here = count(times, p.max, true);
  if (p.kind == Particle::Kind::kElement) {
    const auto [it, fresh] = most.emplace(p.name, here);
    if (!fresh) it->second = count(it->second, here, false);
    return;
  }
  // The editor reads an "a|b" position as one of them only.
  if (p.kind == Particle::Kind::kChoice &&
      (p.max != 1 || std::ranges::any_of(p.items, [](const Particle& item) { return item.kind != Particle::Kind::kElement; })))
    Fail("a choice that repeats or holds more than elements");
  for (const Particle& item : p.items) Most(item, here, most);
}

// The names of a particle, once each, into `names` ("*" for a wildcard).
void Names(const Particle& p, std::vector<std::string>& names) {
  if (p.max == 0) return;
  if (p.kind == Particle::Kind::kElement || p.kind == Particle::Kind::kAny) {
    const std::string name = p.kind == Particle::Kind::kAny ? "*" : p.name;
    if (std::ranges::find(names, name) == names.end()) names.push_back(name);
    return;
  }
  for (const Particle& item : p.items) Names(item, names);
}

// The positions of a content model in its order: each element of a
// sequence one, a whole choice one ("a|b"); a name the sequence names twice
// has a position each time.
void Positions(const Particle& p, std::vector<std::string>& out) {
  if (p.max == 0) return;
  if (p.kind == Particle::Kind::kSequence) {
    for (const Particle& item : p.items) Positions(item, out);
    return;
  }
  std::vector<std::string> names;
  Names(p, names);
  std::string position;
  for (const std::string& name : names) position += (position.empty() ? "" : "|") + name;
  if (!position.empty()) out.push_back(position);
}

// A string literal of `text`, cut at blanks into pieces of at most about
// `width` characters, the pieces after the first on lines of their own.
std::string Literal(const std::string& text, size_t width, const std::string& indent) {
  if (text.empty()) return "\"\"";
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.size();
    if (end - start > width) {
      end = text.rfind(' ', start + width);
      if (end == std::string::npos || end <= start) end = text.find(' ', start + width);
      if (end == std::string::npos) end = text.size();
      else ++end;  // the blank ends the piece
    }
    if (!out.empty()) out += "\n" + indent;
    out += "\"" + text.substr(start, end - start) + "\"";
    start = end;
  }
  return out;
}

}  // namespace

std::string GenerateSource(const fs::path& entry) {
  Schemas xsd;
  xsd.Load(entry);
  if (!xsd.ElementOf(std::string(kRoot))) Fail("no " + std::string(kRoot) + " below " + entry.string());

  // Every element a transaction may hold, from the root through the content
  // models and the substitution groups; those of element content are rows.
  struct Row {
    std::string required, children, most;
  };
  std::map<std::string, Row> rows;
  std::map<std::string, Bounds> bounds;
  std::set<std::string> seen{std::string(kRoot)};
  std::deque<std::string> queue{std::string(kRoot)};
  while (!queue.empty()) {
    const std::string name = queue.front();
    queue.pop_front();
    const Element* e = xsd.ElementOf(name);
    if (!e) Fail("no element " + name);
    const auto reach = [&](const std::string& child) {
      for (const std::string& m : xsd.WithMembers(child))
        if (seen.insert(m).second) queue.push_back(m);
    };
    if (e->type.empty()) {
      // An element of no type (an abstract head of values) holds anything:
      // only what stands in for it is written.
      for (const std::string& m : xsd.WithMembers(name)) reach(m);
      continue;
    }
    const std::optional<Particle> content = xsd.ContentOf(e->type);
    if (!content) {
      if (const std::optional<Bounds> b = xsd.IntegerBounds(e->type)) bounds[name] = *b;
      continue;
    }
    std::vector<std::string> positions;
    Positions(*content, positions);
    std::vector<std::string> children;
    Names(*content, children);
    std::map<std::string, int> most;
    Most(*content, 1, most);
    Row& row = rows[name];
    for (const auto& [child, least] : RequiredOnce(*content))
      row.required += (row.required.empty() ? "" : " ") + child + (least > 1 ? ":" + std::to_string(least) : "");
    for (const std::string& position : positions) row.children += (row.children.empty() ? "" : " ") + position;
    for (const std::string& child : children) {
      if (child == "*") continue;
      reach(child);
      if (const int n = most.at(child); n != 1)
        row.most += (row.most.empty() ? "" : " ") + child + ":" + (n == kUnbounded ? "*" : std::to_string(n));
    }
  }

  std::string out =
      "// Generated by tools/schema_facts from the published XML schemas (the INT-I\n"
      "// entry point and what it imports); do not edit. Regenerate with\n"
      "//   cmake --build <build> --target update_schema_facts\n"
      "// One row per element of element content a transaction may hold: the\n"
      "// children its content requires (\"a|b\" a required choice, \":n\" at least\n"
      "// n of them, a name required at several positions once with their sum),\n"
      "// then every child its content names, one position of its sequence\n"
      "// after the other (\"a|b\" the alternatives of one choice, of which it\n"
      "// holds one only, a name the sequence names twice written twice, \"*\"\n"
      "// any element), then the children it may hold more than one of (\":n\"\n"
      "// at most n, \":*\" any number; every other child at most one).\n"
      "// Elements that stand in for a child are not listed: see\n"
      "// substitution_groups.h.\n"
      "#include \"record_layer/xml/schema/schema_facts.h\"\n"
      "\n"
      "namespace nist::dom {\n"
      "\n"
      "namespace {\n"
      "\n"
      "// clang-format off\n"
      "constexpr SchemaElementFacts kSchemaFacts[] = {\n";
  for (const auto& [name, row] : rows) {
    out += "  {\"" + name + "\",\n";
    out += "   " + Literal(row.required, 96, "   ") + ",\n";
    out += "   " + Literal(row.children, 96, "   ");
    if (!row.most.empty()) out += ",\n   " + Literal(row.most, 96, "   ");
    out += "},\n";
  }
  out +=
      "};\n"
      "\n"
      "// The inclusive bounds the schemas give the integer values of elements\n"
      "// ({} none), sorted by element name.\n"
      "constexpr SchemaValueBounds kValueBounds[] = {\n";
  const auto bound = [](const std::string& value) {
    if (value.empty()) return std::string("{}");
    size_t end = 0;
    const long long number = std::stoll(value, &end);
    if (end != value.size()) Fail("an integer bound " + value);
    return std::to_string(number);
  };
  for (const auto& [name, b] : bounds) out += "  {\"" + name + "\", " + bound(b.least) + ", " + bound(b.most) + "},\n";
  out +=
      "};\n"
      "// clang-format on\n"
      "\n"
      "}  // namespace\n"
      "\n"
      "std::span<const SchemaElementFacts> SchemaFactsRows() { return kSchemaFacts; }\n"
      "std::span<const SchemaValueBounds> SchemaValueBoundsRows() { return kValueBounds; }\n"
      "\n"
      "}  // namespace nist::dom\n";
  return out;
}

std::vector<std::pair<std::string, std::string>> SubstitutionPairs(const fs::path& entry) {
  Schemas xsd;
  xsd.Load(entry);
  return xsd.Substitutions();
}

SchemaNames::SchemaNames(pugi::xml_node schema) {
  for (const pugi::xml_attribute a : schema.attributes()) {
    const std::string_view name = a.name();
    if (name.starts_with("xmlns:")) uris_[std::string(name.substr(6))] = a.value();
    if (name == "xmlns") uris_[""] = a.value();
  }
  const std::string target = schema.attribute("targetNamespace").value();
  for (const auto& [prefix, uri] : uris_)
    if (uri == target && !prefix.empty()) target_prefix_ = prefix;
  if (const auto known = kPrefixes.find(target); known != kPrefixes.end()) target_prefix_ = known->second;
}

std::string_view SchemaNames::NamespaceOf(std::string_view tag) const {
  const size_t colon = tag.find(':');
  const auto uri = uris_.find(colon == std::string_view::npos ? std::string_view() : tag.substr(0, colon));
  return uri == uris_.end() ? std::string_view() : std::string_view(uri->second);
}

std::string SchemaNames::Qualified(std::string_view value) const {
  const size_t colon = value.find(':');
  const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : value.substr(0, colon);
  const auto uri = uris_.find(prefix);
  if (uri == uris_.end()) Fail("unbound prefix in " + std::string(value));
  const auto known = kPrefixes.find(uri->second);
  return (known != kPrefixes.end() ? known->second : std::string(prefix)) + ":" + std::string(LocalName(value));
}

SchemaDocument::SchemaDocument(fs::path path)
    : canonical(std::move(path)),
      schema(document.load_file(canonical.c_str()) ? document.document_element() : pugi::xml_node()),
      names(schema) {
  if (!schema) Fail("cannot read " + canonical.string());
  if (XsdTag(schema) != "schema") Fail(canonical.string() + " is no schema");
}

std::string_view SchemaDocument::XsdTag(pugi::xml_node node) const {
  if (node.type() != pugi::node_element || names.NamespaceOf(node.name()) != kXsdNamespace) return {};
  return LocalName(node.name());
}

std::string SchemaDocument::Where(pugi::xml_node node) const {
  return canonical.filename().string() + " " + node.name() + " " + node.attribute("name").value();
}

}  // namespace schema_facts

