// Every element path of the XML reader and setter tables, the child order
// and the value-form table, checked against the published schemas,
// which are parsed here (nothing of them is kept in the project's sources).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/record_types.h"
#include "record_layer/xml/schema/child_order.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/schema/schema_facts.h"
#include "record_layer/xml/schema/value_forms.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/xml_schema_check.h"
#include "tools/schema_facts/schema_facts_generator.h"

using namespace nist;
namespace fs = std::filesystem;

namespace {

// The forms of value this test tells apart.
enum class Form { kText, kBoolean, kInteger, kNonNegativeInteger, kPositiveInteger, kDecimal, kDate, kDateTime, kCode, kBase64Binary };

const fs::path kEntry = fs::path(PELLOMAR_XML_SCHEMAS_DIR) / "XMLschemas/int-i/1.0/int-i.xsd";

// What the check needs of the schemas: global elements (every element of
// these schemas is global; content models name them by ref) and types.
class Schemas {
 public:
  struct Element {
    std::string type;
    std::string head;
    bool abstract = false;
  };
  struct Type {
    bool simple = false;          // a simple type
    bool simple_content = false;  // a complex type of simple content
    bool extension = false;
    std::string base;
    std::vector<std::vector<std::string>> sequence;  // positions; a choice is one position
    std::vector<std::string> enumerations;
    std::vector<std::string> members;  // a union's member types
    std::map<std::string, std::pair<int, int>> occurs;  // of the elements its content names
  };

  void Load(const fs::path& file) {
    const fs::path canonical = fs::weakly_canonical(file);
    if (!loaded_.insert(canonical.string()).second) return;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(canonical.c_str())) << canonical;
    const pugi::xml_node schema = document.document_element();
    const schema_facts::SchemaNames names(schema);
    auto qname = [&](std::string_view value) { return names.Qualified(value); };
    auto own = [&](std::string_view local) { return names.Own(local); };

    for (const pugi::xml_node child : schema.children()) {
      const std::string_view kind = child.name();
      if (kind == "xsd:import") {
        Load(canonical.parent_path() / child.attribute("schemaLocation").value());
      } else if (kind == "xsd:element") {
        Element& e = elements_[own(child.attribute("name").value())];
        if (child.attribute("type")) e.type = qname(child.attribute("type").value());
        if (child.attribute("substitutionGroup")) e.head = qname(child.attribute("substitutionGroup").value());
        e.abstract = std::string_view(child.attribute("abstract").value()) == "true";
        if (!e.head.empty()) members_[e.head].push_back(own(child.attribute("name").value()));
      } else if (kind == "xsd:simpleType") {
        Type& t = types_[own(child.attribute("name").value())];
        t.simple = true;
        const std::string name = own(child.attribute("name").value());
        auto restriction = [&](Type& type, pugi::xml_node r) {
          type.base = qname(r.attribute("base").value());
          for (const pugi::xml_node e : r.children("xsd:enumeration"))
            type.enumerations.push_back(e.attribute("value").value());
        };
        if (const pugi::xml_node r = child.child("xsd:restriction")) restriction(t, r);
        if (const pugi::xml_node u = child.child("xsd:union")) {
          for (std::string_view list = u.attribute("memberTypes").value(); !list.empty();) {
            const size_t cut = list.find(' ');
            if (cut != 0) t.members.push_back(qname(list.substr(0, cut)));
            list = cut == std::string_view::npos ? std::string_view() : list.substr(cut + 1);
          }
          // Members declared in place get names of their own.
          for (const pugi::xml_node member : u.children("xsd:simpleType")) {
            const std::string member_name = name + "#" + std::to_string(t.members.size());
            Type& m = types_[member_name];
            m.simple = true;
            if (const pugi::xml_node r = member.child("xsd:restriction")) restriction(m, r);
            t.members.push_back(member_name);
          }
        }
      } else if (kind == "xsd:complexType") {
        Type& t = types_[own(child.attribute("name").value())];
        pugi::xml_node model = child;
        if (const pugi::xml_node content = child.child("xsd:simpleContent")) {
          t.simple_content = true;
          model = content.first_child();
        } else if (const pugi::xml_node complex = child.child("xsd:complexContent")) {
          model = complex.first_child();
        } else {
          model = pugi::xml_node();
        }
        if (model) {
          t.extension = std::string_view(model.name()) == "xsd:extension";
          t.base = qname(model.attribute("base").value());
          for (const pugi::xml_node e : model.children("xsd:enumeration")) t.enumerations.push_back(e.attribute("value").value());
        }
        const pugi::xml_node particles = model ? model : child;
        for (const pugi::xml_node p : particles.children()) AddParticle(t.sequence, p, qname);
        for (const pugi::xpath_node ref : particles.select_nodes(".//xsd:element[@ref]")) {
          const pugi::xml_node e = ref.node();
          const std::string_view most = e.attribute("maxOccurs").as_string("1");
          t.occurs[qname(e.attribute("ref").value())] = {e.attribute("minOccurs").as_int(1),
                                                         most == "unbounded" ? 1 << 30 : e.attribute("maxOccurs").as_int(1)};
        }
      }
    }
  }

  bool HasElement(const std::string& name) const { return elements_.count(name) != 0; }
  const Element* ElementOf(const std::string& name) const {
    const auto it = elements_.find(name);
    return it == elements_.end() ? nullptr : &it->second;
  }
  const Type* TypeOf(const std::string& name) const {
    const auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
  }

  // The element and every element of its substitution group, transitively.
  std::vector<std::string> WithMembers(const std::string& name) const {
    std::vector<std::string> all{name};
    for (size_t i = 0; i < all.size(); ++i)
      if (const auto it = members_.find(all[i]); it != members_.end())
        for (const std::string& m : it->second) all.push_back(m);
    return all;
  }

  // The positions of a type's content, its base's first (extensions).
  std::vector<std::vector<std::string>> Sequence(const std::string& type_name) const {
    const Type* t = TypeOf(type_name);
    if (!t) return {};
    std::vector<std::vector<std::string>> positions;
    if (t->extension && !t->base.empty()) positions = Sequence(t->base);
    positions.insert(positions.end(), t->sequence.begin(), t->sequence.end());
    return positions;
  }

  // The children an element may hold: every element of its type's content
  // and of the types of its substitutes, each with its own substitutes.
  std::set<std::string> ChildrenOf(const std::string& element) const {
    std::set<std::string> children;
    for (const std::string& holder : WithMembers(element)) {
      const Element* e = ElementOf(holder);
      if (!e) continue;
      for (const auto& position : Sequence(e->type))
        for (const std::string& name : position)
          for (const std::string& m : WithMembers(name)) children.insert(m);
    }
    return children;
  }

  bool TypeIsSimple(const std::string& type_name) const {
    if (type_name.rfind("xsd:", 0) == 0) return true;
    const Type* t = TypeOf(type_name);
    return t && (t->simple || t->simple_content);
  }
  // An element that holds a value: of simple content, or an abstract head
  // whose substitutes are.
  bool HoldsValue(const std::string& element) const {
    const Element* e = ElementOf(element);
    if (!e) return false;
    if (TypeIsSimple(e->type)) return true;
    if (!e->abstract) return false;
    for (const std::string& m : WithMembers(element))
      if (m != element && HoldsValue(m)) return true;
    return false;
  }

  // The value form an element's type gives, as the forms table names it,
  // and the code list it enumerates (first restriction that has one).
  Form FormOf(const std::string& element, std::vector<std::string>& codes) const {
    const Element* e = ElementOf(element);
    return FormOfType(e ? e->type : std::string(), codes);
  }
  // A union of code lists is a code list of all their codes; a union with a
  // member of another form is text.
  Form FormOfType(std::string type, std::vector<std::string>& codes) const {
    for (int depth = 0; depth < 20 && !type.empty(); ++depth) {
      if (type.rfind("xsd:", 0) == 0) {
        if (!codes.empty()) return Form::kCode;
        return BuiltinForm(type.substr(4));
      }
      const Type* t = TypeOf(type);
      if (!t) break;
      if (codes.empty() && !t->members.empty()) {
        for (const std::string& member : t->members) {
          std::vector<std::string> of_member;
          if (FormOfType(member, of_member) != Form::kCode) return Form::kText;
          for (std::string& code : of_member)
            if (std::ranges::find(codes, code) == codes.end()) codes.push_back(std::move(code));
        }
        return Form::kCode;
      }
      if (codes.empty()) codes = t->enumerations;
      type = t->base;
    }
    return codes.empty() ? Form::kText : Form::kCode;
  }

  // The form of a built-in type.
  static Form BuiltinForm(const std::string& builtin) {
    if (builtin == "boolean") return Form::kBoolean;
    if (builtin == "nonNegativeInteger" || builtin.rfind("unsigned", 0) == 0) return Form::kNonNegativeInteger;
    if (builtin == "positiveInteger") return Form::kPositiveInteger;
    if (builtin == "integer" || builtin == "int" || builtin == "long" || builtin == "short" || builtin == "byte")
      return Form::kInteger;
    if (builtin == "decimal" || builtin == "double" || builtin == "float") return Form::kDecimal;
    if (builtin == "date") return Form::kDate;
    if (builtin == "dateTime") return Form::kDateTime;
    if (builtin == "base64Binary") return Form::kBase64Binary;
    return Form::kText;
  }

 private:
  template <typename QName>
  void AddParticle(std::vector<std::vector<std::string>>& positions, pugi::xml_node p, QName& qname) {
    const std::string_view kind = p.name();
    if (kind == "xsd:element") {
      positions.push_back({qname(p.attribute("ref").value())});
    } else if (kind == "xsd:sequence") {
      for (const pugi::xml_node c : p.children()) AddParticle(positions, c, qname);
    } else if (kind == "xsd:choice") {
      std::vector<std::vector<std::string>> inner;
      for (const pugi::xml_node c : p.children()) AddParticle(inner, c, qname);
      std::vector<std::string> merged;
      for (const auto& position : inner) merged.insert(merged.end(), position.begin(), position.end());
      positions.push_back(merged);
    } else if (kind == "xsd:any") {
      positions.push_back({"*"});
    }
  }

  std::set<std::string> loaded_;
  std::map<std::string, Element> elements_;
  std::map<std::string, Type> types_;
  std::map<std::string, std::vector<std::string>> members_;
};

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (;;) {
    const size_t cut = text.find(separator);
    if (!text.substr(0, cut).empty()) pieces.emplace_back(text.substr(0, cut));
    if (cut == std::string_view::npos) return pieces;
    text.remove_prefix(cut + 1);
  }
}

std::string Join(const std::vector<std::string>& names, std::string_view separator) {
  std::string joined;
  for (const std::string& n : names) joined += (joined.empty() ? "" : std::string(separator)) + n;
  return joined;
}

// Whole-path alternatives of the reader ("a/b|c"): every combination.
std::vector<std::string> Alternatives(const std::vector<std::string_view>& pieces) {
  std::vector<std::string> paths{""};
  for (std::string_view piece : pieces) {
    if (piece.empty()) continue;
    std::vector<std::string> next;
    for (const std::string& head : paths)
      for (const std::string& alt : Split(piece, '|')) next.push_back(head.empty() ? alt : head + "/" + alt);
    paths = next;
  }
  return paths;
}

class PathCheck {
 public:
  explicit PathCheck(const Schemas& xsd) : xsd_(xsd) {}

  // A path of element names below `start`; a leaf must hold a value.
  // Setter paths name single-step choices ("a|b/c").
  void Walk(const std::string& where, const std::string& start, const std::string& path, bool leaf) {
    std::vector<std::string> parents{start};
    for (const std::string& step : Split(path, '/')) {
      std::vector<std::string> found;
      for (const std::string& name : Split(step, '|')) {
        bool allowed = false;
        for (const std::string& parent : parents) allowed = allowed || xsd_.ChildrenOf(parent).count(name) != 0;
        if (!allowed) {
          problems_.insert(where + ": " + name + " is no child of " + Join(parents, "|"));
          return;
        }
        found.push_back(name);
      }
      parents = found;
    }
    if (!leaf) return;
    leaves_.insert(parents.begin(), parents.end());
    for (const std::string& name : parents)
      if (!xsd_.HoldsValue(name) && !XmlVertexListOf(name)) problems_.insert(where + ": " + name + " holds no value");
  }

  std::set<std::string> problems_;
  std::set<std::string> leaves_;

 private:
  const Schemas& xsd_;
};

constexpr int kTypes[] = {1, 2, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 98, 99};

// The reader steps of a record table, each path checked from the record
// element (or its image container) through the step's place.
void CheckReader(PathCheck& check, const XmlRecordSpec& spec, std::set<std::string>& custom) {
  const std::string record = std::string(XmlRecordElementName(spec.record_type));
  const std::string type = "Type-" + std::to_string(spec.record_type);
  std::vector<std::string> containers;
  for (const std::string& c : Split(spec.image_container, '|')) {
    check.Walk(type + " container", record, c, false);
    containers.push_back(c);
  }
  std::function<void(const XmlStep&)> walk = [&](const XmlStep& step) {
    const std::string where = type + " row " + std::to_string(step.row) + " " + std::string(step.text);
    std::vector<std::pair<std::string, std::string>> bases;  // start element, path to the place
    if (step.place.base == XmlBase::kContainer) {
      for (const std::string& c : containers) bases.emplace_back(record, c);
    } else {
      bases.emplace_back(record, "");
    }
    // The reader's rows gather the value elements the tables name (for the
    // forms check); a row may also read an earlier place, which has none in
    // the schemas: the setters, checked below, write the schemas' place.
    auto one_of = [&](const std::string& at, std::string_view under, std::string_view path, bool leaf) {
      for (const auto& [start, container] : bases)
        for (const std::string& full : Alternatives({container, under, path})) {
          PathCheck single = check;
          single.problems_.clear();
          single.Walk(at, start, full, leaf);
          if (single.problems_.empty()) {
            check.leaves_ = single.leaves_;
            return;
          }
        }
    };
    auto check_from_place = [&](std::string_view path, bool leaf) { one_of(where, step.place.under, path, leaf); };
    check_from_place("", false);
    if (!step.when.empty()) check_from_place(step.when, false);
    switch (step.op) {
      case XmlOp::kText:
      case XmlOp::kPart:
      case XmlOp::kJoinFirst:
      case XmlOp::kJoinNext:
        if (!step.path.empty()) check_from_place(step.path, true);
        break;
      case XmlOp::kFields:
        for (const XmlField& f : step.fields)
          one_of(type + " row " + std::to_string(f.row) + " " + std::string(f.text), step.place.under, f.path, true);
        break;
      case XmlOp::kRun:
      case XmlOp::kRunAppend:
      case XmlOp::kRunRows:
      case XmlOp::kCount: {
        const bool counted = step.op == XmlOp::kCount;
        for (const std::string& parent : Alternatives({step.path}))
          check_from_place(parent + (parent.empty() ? "" : "/") + std::string(step.item) +
                               (step.leaf.empty() ? "" : "/" + std::string(step.leaf)),
                           !counted);
        break;
      }
      case XmlOp::kSteps:
        for (const XmlStep& inner : step.group) walk(inner);
        break;
      case XmlOp::kCustom:
        custom.insert(type);
        break;
      case XmlOp::kDefault:
      case XmlOp::kCopy:
      case XmlOp::kJoin:
      case XmlOp::kJoinMore:
        break;
    }
  };
  for (const XmlStep& step : spec.steps) walk(step);
}

void CheckSetter(PathCheck& check, const XmlSetterTable& table) {
  const std::string record = std::string(XmlRecordElementName(table.record_type));
  const std::string type = "Type-" + std::to_string(table.record_type) + " setter ";
  for (const XmlSetterRow& row : table.rows) {
    const std::string where = type + std::to_string(row.field) + " " + std::string(row.mnemonic);
    // Every path the row may write (choices among single names are taken
    // by what the record holds, so each needs a place under one parent).
    for (const std::string& path : SetterRowPaths(table, row)) check.Walk(where, record, path, true);
  }
}

// The order the editor places children in, which it reads off the generated
// facts, against the sequences of the parents' types as read here: every
// name of a position, and every element standing in for it, has that
// position's rank (a name the sequence holds twice one per occurrence).
void CheckChildOrder(const Schemas& xsd, std::set<std::string>& problems) {
  for (const dom::SchemaElementFacts& row : dom::SchemaFactsRows()) {
    const std::string parent(row.element);
    const Schemas::Element* e = xsd.ElementOf(parent);
    if (!e) {
      problems.insert("order " + parent + ": no such element");
      continue;
    }
    if (!dom::HasChildOrder(parent)) problems.insert("order " + parent + ": no order");
    const auto sequence = xsd.Sequence(e->type);
    if (sequence.empty()) problems.insert("order " + parent + ": no sequence read");
    std::map<std::string, size_t> occurrences;
    for (size_t k = 0; k < sequence.size(); ++k) {
      std::set<std::string> here;
      for (const std::string& name : sequence[k])
        for (const std::string& m : xsd.WithMembers(name))
          if (m != "*") here.insert(m);
      for (const std::string& name : here)
        if (dom::ChildRank(parent, name, occurrences[name]++) != static_cast<int>(k))
          problems.insert("order " + parent + ": " + name + " not at position " + std::to_string(k));
    }
    for (const auto& [name, count] : occurrences)
      if (dom::RepeatsInSequence(parent, name) != (count > 1))
        problems.insert("order " + parent + ": " + name + (count > 1 ? " repeats" : " does not repeat"));
  }
}

// The generated forms table against the element types: each entry's form
// and codes as its type says, and every leaf the tables name whose type is
// not plain text has an entry.
Form FormOfEntry(const XmlElementForm& entry) {
  if (std::ranges::all_of(entry.types, [](const dom::SchemaSimpleType& t) { return !t.enumeration.empty(); }))
    return Form::kCode;
  return entry.types.size() == 1 ? Schemas::BuiltinForm(std::string(entry.types.front().builtin)) : Form::kText;
}
void CheckForms(const Schemas& xsd, const std::set<std::string>& leaves, std::set<std::string>& problems) {
  for (const XmlElementForm& entry : dom::SchemaValueFormRows()) {
    std::vector<std::string> codes;
    const Form form = xsd.FormOf(std::string(entry.element), codes);
    if (form != FormOfEntry(entry)) problems.insert("form " + std::string(entry.element) + ": the schema gives another form");
    if (form != Form::kCode) continue;
    std::set<std::string> listed;
    for (const dom::SchemaSimpleType& t : entry.types) listed.insert(t.enumeration.begin(), t.enumeration.end());
    if (listed != std::set<std::string>(codes.begin(), codes.end()))
      problems.insert("form " + std::string(entry.element) + ": codes " + Join(codes, " "));
  }
  for (const std::string& leaf : leaves) {
    std::vector<std::string> codes;
    const Form form = xsd.FormOf(leaf, codes);
    if (form != Form::kText && !XmlFormOf(leaf))
      problems.insert("form " + leaf + ": " + std::to_string(static_cast<int>(form)) + " " + Join(codes, " "));
  }
}

// The vertex lists: the list holds only its vertices, as many as the entry
// says, and each vertex its x and then its y, once each.
void CheckVertexLists(const Schemas& xsd, std::set<std::string>& problems) {
  for (const XmlVertexList& list : XmlVertexLists()) {
    const std::string name(list.element);
    auto content = [&](const std::string& element) -> const Schemas::Type* {
      const Schemas::Element* e = xsd.ElementOf(element);
      return e ? xsd.TypeOf(e->type) : nullptr;
    };
    const Schemas::Type* polygon = content(name);
    const Schemas::Type* vertex = content(std::string(list.vertex));
    using Positions = std::vector<std::vector<std::string>>;
    if (!polygon || !vertex || polygon->sequence != Positions{{std::string(list.vertex)}} ||
        polygon->occurs.at(std::string(list.vertex)) != std::pair{list.least, list.most} ||
        vertex->sequence != Positions{{std::string(list.x)}, {std::string(list.y)}} ||
        vertex->occurs.at(std::string(list.x)) != std::pair{1, 1} || vertex->occurs.at(std::string(list.y)) != std::pair{1, 1})
      problems.insert("vertex list " + name + ": not as its schema type has it");
  }
}

TEST(XmlSchemaPaths, EveryTableRowHasItsPlaceInTheSchemas) {
  PELLOMAR_REQUIRE_XML_SCHEMAS();
  Schemas xsd;
  xsd.Load(kEntry);
  ASSERT_TRUE(xsd.HasElement("itl:NISTBiometricInformationExchangePackage"));
  ASSERT_TRUE(xsd.HasElement("int-i:RecordMetadata"));

  PathCheck check(xsd);
  std::set<std::string> custom;
  for (int type : kTypes) {
    const std::string record(XmlRecordElementName(type));
    EXPECT_TRUE(xsd.ChildrenOf("itl:NISTBiometricInformationExchangePackage").count(record)) << type;
    CheckReader(check, *XmlRecordSpecOf(type), custom);
    if (const XmlSetterTable* table = XmlSetterTableOf(type)) CheckSetter(check, *table);
  }
  CheckChildOrder(xsd, check.problems_);
  CheckForms(xsd, check.leaves_, check.problems_);
  CheckVertexLists(xsd, check.problems_);
  std::string listed;
  for (const std::string& p : check.problems_) listed += p + "\n";
  EXPECT_EQ(listed, "");
  // Steps written in code rather than in the table: their places are
  // checked above, their own paths by the round-trip tests.
  EXPECT_EQ(Join(std::vector<std::string>(custom.begin(), custom.end()), " "),
            "Type-1 Type-10 Type-11 Type-12 Type-13 Type-14 Type-15 Type-16 Type-17 Type-18 Type-19 Type-2 "
            "Type-20 Type-21 Type-22 Type-9 Type-98 Type-99");
}

}  // namespace
