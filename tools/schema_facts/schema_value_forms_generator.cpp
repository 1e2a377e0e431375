#include "tools/schema_facts/schema_value_forms_generator.h"

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "tools/schema_facts/schema_facts_generator.h"

namespace schema_facts {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kXsdNamespace = "http://www.w3.org/2001/XMLSchema";

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// The facets of one derivation step.
struct Facets {
  std::vector<std::string> enumeration;
  std::vector<std::string> patterns;  // alternatives of the step
  std::string min_inclusive, min_exclusive, max_inclusive, max_exclusive;
  long long length = -1, min_length = -1, max_length = -1;
  bool any = false;
};

// A simple type, or a complex type of simple content: one derivation step.
struct SimpleDef {
  enum class Kind { kRestriction, kExtension, kUnion, kList };
  Kind kind = Kind::kRestriction;
  std::string base;                  // restriction, extension: the base; list: the item type
  std::vector<std::string> members;  // union
  Facets facets;                     // restriction
};

// A type resolved to a built-in type and the facets of all its steps; a
// union resolves to one of these per member.
struct Resolved {
  std::string builtin;  // the built-in type's local name
  bool list = false;
  std::vector<std::string> enumeration;  // the most derived step's
  std::vector<std::string> patterns;     // one per step, each must match
  std::string min_inclusive, min_exclusive, max_inclusive, max_exclusive;
  long long min_length = -1, max_length = -1;
  auto operator<=>(const Resolved&) const = default;
};

// The built-in types whose values keep their blanks (string) or turn each
// into a space (normalizedString); all others collapse them.
std::string WhiteSpaceNormalized(const std::string& builtin, const std::string& text) {
  if (builtin == "string") return text;
  std::string out;
  for (const char c : text) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  if (builtin == "normalizedString") return out;
  std::string collapsed;
  for (const char c : out) {
    if (c != ' ') {
      collapsed += c;
    } else if (!collapsed.empty() && collapsed.back() != ' ') {
      collapsed += ' ';
    }
  }
  if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  return collapsed;
}

class SimpleTypes {
 public:
  void Load(const fs::path& file) {
    const fs::path canonical = fs::weakly_canonical(file);
    if (!loaded_.insert(canonical.string()).second) return;
    const SchemaDocument read(canonical);
    const pugi::xml_node schema = read.schema;
    const SchemaNames& names = read.names;
    const auto xsd_tag = [&](pugi::xml_node node) { return read.XsdTag(node); };
    const auto where = [&](pugi::xml_node node) { return read.Where(node); };
    int anonymous = 0;
    // Types are named by their namespace, whatever prefix a document binds
    // to it ("{uri}local"); the built-in ones "xsd:local".
    const std::string target = schema.attribute("targetNamespace").value();
    const auto local = [](std::string_view qualified) {
      return std::string(qualified.substr(qualified.find(':') == std::string_view::npos ? 0 : qualified.find(':') + 1));
    };
    const auto type_name = [&](std::string_view qualified) {
      const std::string_view uri = names.NamespaceOf(qualified);
      if (uri.empty() && qualified.find(':') != std::string_view::npos) Fail("unbound prefix in " + std::string(qualified));
      return uri == kXsdNamespace ? "xsd:" + local(qualified) : "{" + std::string(uri) + "}" + local(qualified);
    };
    const auto own_type = [&](std::string_view name) { return "{" + target + "}" + std::string(name); };

    // The definition of a simple type below `node` (a simpleType, or the
    // simpleContent of a complex type), stored as `name`.
    std::function<void(pugi::xml_node, const std::string&)> define = [&](pugi::xml_node node, const std::string& name) {
      // An anonymous simple type inside `owner`, defined and named.
      const auto inline_type = [&](pugi::xml_node owner) {
        std::string inner = name + "#" + std::to_string(++anonymous);
        define(owner, inner);
        return inner;
      };
      for (const pugi::xml_node step : node.children()) {
        const std::string_view how = xsd_tag(step);
        if (how.empty() || how == "annotation") continue;
        SimpleDef d;
        if (how == "restriction" || how == "extension") {
          d.kind = how == "restriction" ? SimpleDef::Kind::kRestriction : SimpleDef::Kind::kExtension;
          if (step.attribute("base")) d.base = type_name(step.attribute("base").value());
          for (const pugi::xml_node facet : step.children()) {
            const std::string_view kind = xsd_tag(facet);
            const std::string value = facet.attribute("value").value();
            if (kind.empty() || kind == "annotation" || kind == "attribute" || kind == "attributeGroup" ||
                kind == "anyAttribute")
              continue;
            if (kind == "simpleType") {
              if (!d.base.empty()) Fail(where(node) + ": a base named and given");
              d.base = "#";
              continue;
            }
            d.facets.any = true;
            if (kind == "enumeration") {
              d.facets.enumeration.push_back(value);
            } else if (kind == "pattern") {
              d.facets.patterns.push_back(value);
            } else if (kind == "minInclusive") {
              d.facets.min_inclusive = value;
            } else if (kind == "minExclusive") {
              d.facets.min_exclusive = value;
            } else if (kind == "maxInclusive") {
              d.facets.max_inclusive = value;
            } else if (kind == "maxExclusive") {
              d.facets.max_exclusive = value;
            } else if (kind == "length" || kind == "minLength" || kind == "maxLength") {
              size_t end = 0;
              const long long n = std::stoll(value, &end);
              if (end != value.size() || n < 0) Fail(where(node) + ": a length " + value);
              (kind == "length" ? d.facets.length : kind == "minLength" ? d.facets.min_length : d.facets.max_length) = n;
            } else {
              Fail(where(node) + ": the facet " + std::string(kind) + " is not read");
            }
          }
          if (d.base == "#") d.base = inline_type(step.find_child([&](pugi::xml_node n) { return xsd_tag(n) == "simpleType"; }));
          if (d.base.empty()) Fail(where(node) + ": a derivation without a base");
        } else if (how == "union") {
          d.kind = SimpleDef::Kind::kUnion;
          for (std::string_view rest = step.attribute("memberTypes").value(); !rest.empty();) {
            const size_t blank = rest.find_first_of(" \t\r\n");
            if (blank != 0) d.members.push_back(type_name(rest.substr(0, blank)));
            rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
          }
          for (const pugi::xml_node member : step.children())
            if (xsd_tag(member) == "simpleType") d.members.push_back(inline_type(member));
        } else if (how == "list") {
          d.kind = SimpleDef::Kind::kList;
          if (step.attribute("itemType")) {
            d.base = type_name(step.attribute("itemType").value());
          } else if (const pugi::xml_node item =
                         step.find_child([&](pugi::xml_node n) { return xsd_tag(n) == "simpleType"; })) {
            d.base = inline_type(item);
          } else {
            Fail(where(node) + ": a list without its item type");
          }
        } else {
          Fail(where(node) + ": unknown derivation " + std::string(how));
        }
        types_[name] = std::move(d);
        return;
      }
      Fail(where(node) + ": a simple type without a derivation");
    };

    for (const pugi::xml_node child : schema.children()) {
      const std::string_view kind = xsd_tag(child);
      if (kind == "import" || kind == "include") {
        if (child.attribute("schemaLocation")) Load(canonical.parent_path() / child.attribute("schemaLocation").value());
      } else if (kind == "simpleType") {
        define(child, own_type(child.attribute("name").value()));
      } else if (kind == "complexType") {
        if (const pugi::xml_node content = child.find_child([&](pugi::xml_node n) { return xsd_tag(n) == "simpleContent"; }))
          define(content, own_type(child.attribute("name").value()));
      } else if (kind == "element") {
        const std::string name = names.Own(child.attribute("name").value());
        std::string type;
        if (child.attribute("type")) type = type_name(child.attribute("type").value());
        for (const pugi::xml_node inner : child.children()) {
          if (xsd_tag(inner) == "simpleType") {
            type = name + "#type";
            define(inner, type);
          } else if (xsd_tag(inner) == "complexType") {
            if (const pugi::xml_node content =
                    inner.find_child([&](pugi::xml_node n) { return xsd_tag(n) == "simpleContent"; })) {
              type = name + "#type";
              define(content, type);
            }
          }
        }
        if (!type.empty()) elements_[name] = type;
      }
    }
  }

  // The types a value of `type` may be of (one per member of a union), each
  // resolved to its built-in type; nullopt for a type of element content.
  std::optional<std::vector<Resolved>> Resolve(const std::string& type, int depth = 0) const {
    if (depth > 64) Fail("simple types deriving from each other at " + type);
    if (type.starts_with("xsd:")) {
      const std::string builtin = type.substr(4);
      if (builtin == "anyType") return std::nullopt;
      Resolved r;
      r.builtin = builtin;
      return std::vector<Resolved>{r};
    }
    const auto it = types_.find(type);
    if (it == types_.end()) return std::nullopt;
    const SimpleDef& d = it->second;
    if (d.kind == SimpleDef::Kind::kUnion) {
      std::vector<Resolved> all;
      for (const std::string& member : d.members) {
        const std::optional<std::vector<Resolved>> of = Resolve(member, depth + 1);
        if (!of) Fail(type + ": a union member of element content");
        all.insert(all.end(), of->begin(), of->end());
      }
      return all;
    }
    std::optional<std::vector<Resolved>> base = Resolve(d.base, depth + 1);
    if (!base) {
      if (d.kind == SimpleDef::Kind::kExtension) return std::nullopt;
      Fail(type + ": a restriction of " + d.base + ", which is no simple type");
    }
    if (d.kind == SimpleDef::Kind::kList) {
      if (base->size() != 1 || base->front().list) Fail(type + ": a list of a union or of lists");
      base->front().list = true;
      return base;
    }
    if (d.kind == SimpleDef::Kind::kExtension || !d.facets.any) return base;
    if (base->size() != 1 || base->front().list) Fail(type + ": facets on a union or a list");
    Resolved& r = base->front();
    const Facets& f = d.facets;
    if (!f.enumeration.empty()) {
      r.enumeration.clear();
      for (const std::string& code : f.enumeration) r.enumeration.push_back(WhiteSpaceNormalized(r.builtin, code));
    }
    if (!f.patterns.empty()) {
      std::string pattern;
      for (const std::string& p : f.patterns) pattern += (pattern.empty() ? "(" : "|(") + p + ")";
      r.patterns.push_back(f.patterns.size() == 1 ? f.patterns.front() : pattern);
    }
    for (auto [bound, own] : {std::pair{&r.min_inclusive, &f.min_inclusive}, {&r.min_exclusive, &f.min_exclusive},
                              {&r.max_inclusive, &f.max_inclusive}, {&r.max_exclusive, &f.max_exclusive}})
      if (!own->empty()) *bound = WhiteSpaceNormalized("decimal", *own);
    if (f.length >= 0) r.min_length = r.max_length = f.length;
    if (f.min_length >= 0) r.min_length = f.min_length;
    if (f.max_length >= 0) r.max_length = f.max_length;
    return base;
  }

  const std::map<std::string, std::string>& Elements() const { return elements_; }

 private:
  std::set<std::string> loaded_;
  std::map<std::string, SimpleDef> types_;
  std::map<std::string, std::string> elements_;  // element: its type
};

// A value of any text: a string type without a facet.
bool AnyText(const Resolved& r) {
  return !r.list && r.enumeration.empty() && r.patterns.empty() && r.min_length < 0 && r.max_length < 0 &&
         (r.builtin == "string" || r.builtin == "normalizedString" || r.builtin == "token" ||
          r.builtin == "anySimpleType");
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Quoted texts separated by commas, on lines of about `width` characters
// after the first.
std::string QuotedList(const std::vector<std::string>& texts, size_t width, const std::string& indent) {
  std::string out, line;
  for (const std::string& text : texts) {
    const std::string item = Quoted(text) + ",";
    if (!line.empty() && line.size() + 1 + item.size() > width) {
      out += (out.empty() ? "" : "\n" + indent) + line;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + item;
  }
  if (!line.empty()) out += (out.empty() ? "" : "\n" + indent) + line;
  return out;
}

std::string Length(long long n) { return n < 0 ? "-1" : std::to_string(n); }

}  // namespace

std::string GenerateValueFormsSource(const fs::path& entry) {
  SimpleTypes xsd;
  xsd.Load(entry);

  // Each element's form: its resolved types, the same form written once.
  std::map<std::string, std::vector<Resolved>> forms;
  for (const auto& [element, type] : xsd.Elements()) {
    const std::optional<std::vector<Resolved>> resolved = xsd.Resolve(type);
    if (!resolved || resolved->empty()) continue;
    bool any_text = false;
    for (const Resolved& r : *resolved) any_text = any_text || AnyText(r);
    if (!any_text) forms[element] = *resolved;
  }
  std::map<std::vector<std::string>, std::string> code_lists, pattern_lists;
  std::map<std::vector<Resolved>, size_t> runs;
  std::vector<const std::vector<Resolved>*> run_order;
  size_t types = 0;
  for (const auto& [element, form] : forms) {
    if (runs.emplace(form, types).second) {
      run_order.push_back(&runs.find(form)->first);
      types += form.size();
    }
    for (const Resolved& r : form) {
      if (!r.enumeration.empty()) code_lists.emplace(r.enumeration, "");
      if (!r.patterns.empty()) pattern_lists.emplace(r.patterns, "");
    }
  }

  std::string out =
      "// Generated by tools/schema_facts from the published XML schemas (the INT-I\n"
      "// entry point and what it imports); do not edit. Regenerate with\n"
      "//   cmake --build <build> --target update_schema_facts\n"
      "// The value form of every element they declare whose value a simple type\n"
      "// constrains (an element of any text has none): its type resolved to\n"
      "// the built-in type and the facets of every derivation step, one entry\n"
      "// per member of a union. See schema_value_forms.h.\n"
      "#include \"record_layer/xml/schema/schema_value_forms.h\"\n"
      "\n"
      "namespace nist::dom {\n"
      "\n"
      "namespace {\n"
      "\n"
      "// clang-format off\n";
  size_t n = 0;
  for (auto& [codes, name] : code_lists) {
    name = "kCodes" + std::to_string(n++);
    out += "constexpr std::string_view " + name + "[] = {\n    " + QuotedList(codes, 110, "    ") + "};\n";
  }
  n = 0;
  for (auto& [patterns, name] : pattern_lists) {
    name = "kPatterns" + std::to_string(n++);
    out += "constexpr std::string_view " + name + "[] = {" + QuotedList(patterns, 1000, "") + "};\n";
  }
  out +=
      "\n"
      "// {built-in type, list, enumeration, patterns, minInclusive, minExclusive,\n"
      "//  maxInclusive, maxExclusive, least length, most length}\n"
      "constexpr SchemaSimpleType kTypes[] = {\n";
  for (const std::vector<Resolved>* form : run_order) {
    for (const Resolved& r : *form) {
      out += "  {" + Quoted(r.builtin) + ", " + (r.list ? "true" : "false") + ", " +
             (r.enumeration.empty() ? "{}" : code_lists.at(r.enumeration)) + ", " +
             (r.patterns.empty() ? "{}" : pattern_lists.at(r.patterns)) + ", " + Quoted(r.min_inclusive) + ", " +
             Quoted(r.min_exclusive) + ", " + Quoted(r.max_inclusive) + ", " + Quoted(r.max_exclusive) + ", " +
             Length(r.min_length) + ", " + Length(r.max_length) + "},\n";
    }
  }
  out +=
      "};\n"
      "\n"
      "constexpr SchemaValueForm kForms[] = {\n";
  for (const auto& [element, form] : forms)
    out += "  {" + Quoted(element) + ", {kTypes + " + std::to_string(runs.at(form)) + ", " +
           std::to_string(form.size()) + "}},\n";
  out +=
      "};\n"
      "// clang-format on\n"
      "\n"
      "}  // namespace\n"
      "\n"
      "std::span<const SchemaValueForm> SchemaValueFormRows() { return kForms; }\n"
      "\n"
      "}  // namespace nist::dom\n";
  return out;
}

}  // namespace schema_facts
