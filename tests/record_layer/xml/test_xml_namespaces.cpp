// XML transactions read by namespace, whatever prefixes bind the standard's
// namespaces: the same document with other prefixes, or with the 2011
// namespace as the default one, shows the same fields; elements of another
// namespace under a usual prefix are neither read nor written; an unchanged
// save keeps the namespace of every element and attribute; an edit writes its
// new elements in the right namespaces, so the saved file validates and reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/record_deletion.h"
#include "record_layer/record_query.h"
#include "record_layer/record_types.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/dom/usual_prefixes.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_image_writer.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"
#include "support/synthetic_images.h"
#include "support/xml_schema_check.h"

using namespace nist;

namespace {

enum class Binding {
  kOtherPrefixes,
  kOnRecords,  // other prefixes, those but the root's declared on each record element
  kDefaultNamespace,
  kDefaultOnRecords,  // the root as it was, the 2011 namespace the default one of each record
  kNcForSchemaInstance,  // NIEM core under n, nc bound to the XMLSchema-instance namespace
  kForeignUnderNc,  // an element of another namespace under nc before the ORI's
  kSiblingRecords,  // x bound to biom on a record, b on the next, where x is another namespace
};

struct BindingRow {
  Binding binding;
  const char* name;
  const char* shows;  // a text the rebound document holds
};
// clang-format off
constexpr BindingRow kBindings[] = {
  {Binding::kOtherPrefixes,     "other prefixes",                          "<ansi:"},
  {Binding::kOnRecords,         "other prefixes declared on the records",  "<ansi:"},
  {Binding::kDefaultNamespace,  "default namespace",                       "<PackageInformationRecord"},
  {Binding::kDefaultOnRecords,  "default namespace declared on the records", "<PackageInformationRecord"},
  {Binding::kNcForSchemaInstance, "nc bound to the XMLSchema-instance namespace",
   "xmlns:nc=\"http://www.w3.org/2001/XMLSchema-instance\""},
  {Binding::kForeignUnderNc,    "an element of another namespace under nc", "xmlns:nc=\"urn:example:other\""},
  {Binding::kSiblingRecords,    "x bound to biom on a record, b on the next, where x is another namespace",
   "xmlns:x=\"http://niem.gov/niem/biometrics/1.0\""},
};
// clang-format on

// The text of the elements of another namespace the rebindings add.
constexpr std::string_view kForeign = "FOREIGN";
constexpr const char* kOtherNamespace = "urn:example:other";

constexpr unsigned kParse = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;

// The document with the standard's prefixes renamed (itl as ansi, biom as bm,
// nc as core, int-i as ii), or with the 2011 namespace as the default
// namespace and its elements unprefixed, or nc given to the
// XMLSchema-instance namespace (and NIEM core to n). Its declarations are on
// the root, but for the bindings declared on the records. The rows of
// another namespace under a usual prefix add elements of that namespace,
// each holding kForeign, beside ours of the same name.
std::string Rebound(const std::string& text, Binding binding) {
  static const std::map<std::string, std::string, std::less<>> kOther = {
      {"itl", "ansi"}, {"biom", "bm"}, {"nc", "core"}, {"int-i", "ii"}};
  static const std::map<std::string, std::string, std::less<>> kNcTaken = {{"nc", "n"}, {"xsi", "nc"}};
  auto new_prefix = [&](std::string_view prefix) {
    if (binding == Binding::kDefaultNamespace || binding == Binding::kDefaultOnRecords)
      return prefix == "itl" ? std::string() : std::string(prefix);
    if (binding == Binding::kForeignUnderNc || binding == Binding::kSiblingRecords) return std::string(prefix);
    const auto& renames = binding == Binding::kNcForSchemaInstance ? kNcTaken : kOther;
    const auto other = renames.find(prefix);
    return other == renames.end() ? std::string(prefix) : other->second;
  };
  auto renamed = [&](std::string_view name) {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) return std::string(name);
    const std::string prefix = new_prefix(name.substr(0, colon));
    return (prefix.empty() ? prefix : prefix + ":") + std::string(name.substr(colon + 1));
  };
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(text.c_str(), kParse));
  EXPECT_FALSE(document.document_element().attribute("xmlns")) << "the document has a default namespace already";
  for (const pugi::xpath_node& found : document.select_nodes("//*")) {
    pugi::xml_node element = found.node();
    if (binding == Binding::kDefaultOnRecords && element == document.document_element()) continue;
    element.set_name(renamed(element.name()).c_str());
    for (pugi::xml_attribute attribute : element.attributes()) {
      const std::string name = attribute.name();
      if (name.starts_with("xmlns:")) {
        const std::string prefix = new_prefix(name.substr(6));
        attribute.set_name(prefix.empty() ? "xmlns" : ("xmlns:" + prefix).c_str());
      } else {
        attribute.set_name(renamed(name).c_str());
      }
      if (name.ends_with(":type")) attribute.set_value(renamed(attribute.value()).c_str());
    }
  }
  if (binding == Binding::kOnRecords) {
    pugi::xml_node root = document.document_element();
    for (const char* declaration : {"xmlns:bm", "xmlns:core", "xmlns:ii"}) {
      const std::string uri = root.attribute(declaration).value();
      if (uri.empty()) continue;
      root.remove_attribute(declaration);
      for (pugi::xml_node record : root.children())
        if (record.type() == pugi::node_element) record.append_attribute(declaration).set_value(uri.c_str());
    }
  }
  if (binding == Binding::kDefaultOnRecords)
    for (pugi::xml_node record : document.document_element().children())
      if (record.type() == pugi::node_element)
        record.prepend_attribute("xmlns").set_value(std::string(kItl2011Namespace).c_str());
  pugi::xml_node root = document.document_element();
  if (binding == Binding::kNcForSchemaInstance && !root.attribute("xmlns:nc"))
    root.append_attribute("xmlns:nc").set_value("http://www.w3.org/2001/XMLSchema-instance");
  auto add_foreign = [](pugi::xml_node before, const std::string& name) {
    pugi::xml_node foreign = before.parent().insert_child_before(name.c_str(), before);
    foreign.text().set(std::string(kForeign).c_str());
    return foreign;
  };
  if (binding == Binding::kForeignUnderNc) {
    const pugi::xml_node ori =
        document
            .select_node("//biom:TransactionOriginatingOrganization/nc:OrganizationIdentification/nc:IdentificationID")
            .node();
    EXPECT_TRUE(ori) << "the document has an ORI";
    if (ori) add_foreign(ori, "nc:IdentificationID").append_attribute("xmlns:nc").set_value(kOtherNamespace);
  }
  if (binding == Binding::kSiblingRecords) {
    // Records after the first name biom x and b in turn; x is the other
    // namespace around them, where a b record holds x twins of biom's leaves.
    root.append_attribute("xmlns:x").set_value(kOtherNamespace);
    size_t index = 0;
    for (pugi::xml_node record : root.children()) {
      if (record.type() != pugi::node_element || index++ == 0) continue;
      const std::string prefix = index % 2 == 0 ? "x" : "b";
      record.append_attribute(("xmlns:" + prefix).c_str()).set_value("http://niem.gov/niem/biometrics/1.0");
      for (const pugi::xpath_node& found : record.select_nodes("descendant-or-self::*")) {
        pugi::xml_node element = found.node();
        const std::string name = element.name();
        if (!name.starts_with("biom:")) continue;
        element.set_name((prefix + name.substr(4)).c_str());
        if (prefix == "b" && element.first_child().type() == pugi::node_pcdata)
          add_foreign(element, "x" + name.substr(4));
      }
    }
  }
  std::ostringstream out;
  document.save(out, "", pugi::format_raw);
  return out.str();
}

// Every element and attribute of the document by namespace and local name,
// with its text or value, in document order (xsi:type values resolved too):
// what a prefix change must keep.
std::string ExpandedNames(const std::string& text) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(text.c_str(), kParse));
  std::vector<std::pair<std::string, std::string>> scope;  // prefix, namespace
  std::string out;
  auto expand = [&](std::string_view name, bool by_default) {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos && !by_default) return "{}" + std::string(name);
    const std::string prefix(colon == std::string_view::npos ? std::string_view() : name.substr(0, colon));
    const auto bound =
        std::find_if(scope.rbegin(), scope.rend(), [&](const auto& binding) { return binding.first == prefix; });
    const std::string uri = bound == scope.rend() ? (prefix.empty() ? "" : "unbound " + prefix) : bound->second;
    return "{" + uri + "}" + std::string(name.substr(colon == std::string_view::npos ? 0 : colon + 1));
  };
  std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node element) {
    const size_t mark = scope.size();
    for (pugi::xml_attribute attribute : element.attributes()) {
      const std::string_view name = attribute.name();
      if (name == "xmlns") scope.emplace_back("", attribute.value());
      if (name.starts_with("xmlns:")) scope.emplace_back(std::string(name.substr(6)), attribute.value());
    }
    out += "<" + expand(element.name(), true) + "\n";
    for (pugi::xml_attribute attribute : element.attributes()) {
      const std::string_view name = attribute.name();
      if (name == "xmlns" || name.starts_with("xmlns:")) continue;
      const std::string expanded = expand(name, false);
      const bool type = expanded == "{http://www.w3.org/2001/XMLSchema-instance}type";
      out += "@" + expanded + "=" + (type ? expand(attribute.value(), true) : attribute.value()) + "\n";
    }
    for (pugi::xml_node child : element.children()) {
      if (child.type() == pugi::node_element) walk(child);
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += "#" + std::string(child.value()) + "\n";
    }
    out += ">\n";
    scope.resize(mark);
  };
  walk(document.document_element());
  return out;
}

// The document without the elements of another namespace the rebindings
// add: what the schemas are to accept.
std::string WithoutForeign(const std::string& text) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(text.c_str(), kParse));
  for (const pugi::xpath_node& found : document.select_nodes("//*")) {
    pugi::xml_node element = found.node();
    if (element.child_value() == kForeign && !element.first_element_by_path("*")) element.parent().remove_child(element);
  }
  std::ostringstream out;
  document.save(out, "", pugi::format_raw);
  return out.str();
}

size_t Count(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The first declaration that binds a usual prefix to another namespace; ""
// when none does.
std::string UsualPrefixBoundElsewhere(const std::string& text) {
  const std::map<std::string, std::string, std::less<>> usual = {{"xmlns:itl", std::string(kItl2011Namespace)},
                                                                 {"xmlns:biom", "http://niem.gov/niem/biometrics/1.0"},
                                                                 {"xmlns:nc", "http://niem.gov/niem/niem-core/2.0"},
                                                                 {"xmlns:int-i", std::string(kDefaultIntINamespace)}};
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(text.c_str(), kParse));
  for (const pugi::xpath_node& found : document.select_nodes("//*"))
    for (pugi::xml_attribute attribute : found.node().attributes())
      if (const auto known = usual.find(attribute.name()); known != usual.end() && known->second != attribute.value())
        return std::string(attribute.name()) + "=\"" + attribute.value() + "\"";
  return {};
}

// The first line where two texts differ, with its number; "" when they are equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream in_a(a), in_b(b);
  std::string line_a, line_b;
  for (int number = 1;; ++number) {
    const bool more_a = static_cast<bool>(std::getline(in_a, line_a));
    const bool more_b = static_cast<bool>(std::getline(in_b, line_b));
    if (!more_a && !more_b) return {};
    if (more_a != more_b || line_a != line_b)
      return "line " + std::to_string(number) + ": " + (more_a ? line_a : "<end>") + " | " + (more_b ? line_b : "<end>");
  }
}

// The "code,value" lines of a record text that hold a value.
std::string WithValues(const std::string& text) {
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (!line.ends_with(",")) kept += line + "\n";
  return kept;
}

class XmlNamespacesTest : public fixture::XmlStoreTest {
 protected:
  void SetUp() override {
    Init();
    PELLOMAR_REQUIRE_XML_SCHEMAS();
  }

  int Read(const std::string& text) {
    return ReadTransactionBuffer(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }

  // What the queries show of every record, record by record: the field
  // table of each and a digest of its data.
  std::string FieldsShown() {
    std::string shown;
    for (const RecordTypeInfo& info : kRecordTypeTable) {
      if (!S().Present(info.number)) continue;
      if (info.number == 1) {
        const char* text = GetRecordText(1, 0);
        shown += "Type-1\n" + WithValues(text ? text : "<none>");
        continue;
      }
      for (const auto& record : S().List(info.number)) {
        const std::string_view data(reinterpret_cast<const char*>(record->image_data),
                                    static_cast<size_t>(record->image_length));
        shown += "Type-" + std::to_string(info.number) + " IDC " + record->IDC + " data " +
                 std::to_string(data.size()) + " bytes, digest " +
                 std::to_string(std::hash<std::string_view>{}(data)) + "\n" + WithValues(FieldTableText(record->field_table));
      }
    }
    return shown;
  }

  // A new INT-I Type-2 record: new elements of all four namespaces, and the
  // content summary of Type-1 updated; and the ORI changed.
  void Edit() {
    const int idc = XmlSetRecordField(2, -1, 4, "", "2020-01-02T10:11:12Z");
    EXPECT_GE(idc, 0) << S().last_error;
    EXPECT_EQ(XmlSetRecordField(1, 0, 8, "", "ORI2"), 0) << S().last_error;
  }

  // The document with the usual prefixes against itself rebound each way.
  void ExpectReadByNamespace(const std::string& usual) {
    ASSERT_EQ(fixture::SchemaErrors(usual), "") << "the usual-prefix document validates";
    ASSERT_EQ(Read(usual), 1);
    const std::string fields = FieldsShown();
    Edit();
    const std::string edited_fields = FieldsShown();
    ASSERT_EQ(fixture::SchemaErrors(Saved()), "") << "the edit validates in the usual-prefix document";
    ASSERT_TRUE(messages.empty()) << messages.front();

    for (const BindingRow& row : kBindings) {
      SCOPED_TRACE(row.name);
      const std::string rebound = Rebound(usual, row.binding);
      ASSERT_NE(rebound.find(row.shows), std::string::npos);
      // The schemas take it as the same document: the rebinding is sound.
      ASSERT_EQ(fixture::SchemaErrors(WithoutForeign(rebound)), "");
      ASSERT_EQ(Read(rebound), 1);
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_EQ(FieldsShown(), fields);
      // An unchanged save keeps every name's namespace, and the usual
      // prefixes their own.
      EXPECT_EQ(FirstDifference(ExpandedNames(Saved()), ExpandedNames(rebound)), "");
      EXPECT_EQ(UsualPrefixBoundElsewhere(Saved()), "");

      // The edit leaves the elements of another namespace as they were.
      Edit();
      EXPECT_EQ(FieldsShown(), edited_fields);
      const std::string saved = Saved();
      EXPECT_EQ(Count(saved, ">" + std::string(kForeign) + "<"), Count(rebound, ">" + std::string(kForeign) + "<"));
      EXPECT_EQ(fixture::SchemaErrors(WithoutForeign(saved)), "");
      ASSERT_EQ(Read(saved), 1);
      EXPECT_EQ(FieldsShown(), edited_fields);
      EXPECT_TRUE(messages.empty()) << messages.front();
    }
  }

  fixture::TempDir dir_;
};

// The XML transactions among the samples (none there: skipped).
std::vector<std::filesystem::path> XmlSamples() {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(PELLOMAR_SAMPLES_DIR, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string extension = it->path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (extension == ".xml") found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST_F(XmlNamespacesTest, SamplesReboundReadTheSameFieldsAndAnEditSavedValidates) {
  const std::vector<std::filesystem::path> samples = XmlSamples();
  if (samples.empty()) GTEST_SKIP() << "no XML transaction among the samples";
  for (const std::filesystem::path& sample : samples) {
    SCOPED_TRACE(sample.filename().string());
    ExpectReadByNamespace(fixture::ReadFile(sample.string()));
  }
}

// A transaction of Types 1, 9 and 14 made by the editor, INT-I elements
// included (the TOT), and an xsi:type.
TEST_F(XmlNamespacesTest, BuiltTransactionReboundReadsTheSameFieldsAndAnEditSavedValidates) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CPS"}})
    ASSERT_EQ(XmlSetRecordField(1, 0, field, "", value), 0);
  const std::vector<uint8_t> png = fixture::RidgePng(32, 24);
  const std::string image = dir_.File("f.png");
  fixture::WriteFile(image, std::string(png.begin(), png.end()));
  const EditResult inserted = XmlInsertImageFile(14, -1, image);
  ASSERT_TRUE(inserted.ok()) << S().last_error;
  const int idc = inserted.value;
  for (auto [field, value] : {std::pair{3, "0"}, {13, "1"}}) ASSERT_EQ(XmlSetRecordField(14, idc, field, "", value), idc);
  for (auto [field, value] : {std::pair{4, "true"}, {6, "1"}, {3, "0"}})
    ASSERT_EQ(XmlSetRecordField(9, idc, field, "", value), idc) << field;
  // A new minutia is given whole: its subfields in one edit.
  const std::vector<ChangedSubfield> minutia = {
      {"MRC_002T", "90"}, {"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}};
  const EditResult set = SetRecordSubfields(9, idc, 12, minutia);
  ASSERT_TRUE(set.ok()) << S().last_error;
  for (auto [field, value] : {std::pair{11, "false"}, {10, "1"}})
    ASSERT_EQ(XmlSetRecordField(9, idc, field, "", value), idc) << field;
  // A type named by its qualified name, as a document may (the element's own).
  std::string usual = Saved();
  const std::string record = "<itl:PackageMinutiaeRecord";
  ASSERT_NE(usual.find(record), std::string::npos);
  usual.insert(usual.find(record) + record.size(), " xsi:type=\"itl:PackageMinutiaeRecordType\"");
  ASSERT_NE(usual.find("<int-i:"), std::string::npos);
  ExpectReadByNamespace(usual);
}

// A declaration an edit made on the root goes with the last name that uses
// it, whether a field edit or a record deletion took that name out, and not
// before: every step leaves every name bound, and the steps end in the
// document their deletions (and reads) alone give. A record of the file that
// declares the prefix itself binds its names to its own declaration, not the
// edit's; a file read declares what it declares, whatever edits declared before.
TEST_F(XmlNamespacesTest, ADeclarationAnEditMadeGoesWithItsLastUser) {
  // A new transaction of two Type-2 records made without an INT-I element.
  ASSERT_EQ(NewXmlTransaction(), 1);
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
    ASSERT_EQ(XmlSetRecordField(1, 0, field, "", value), 0) << S().last_error;
  int idc[2] = {};
  for (int& made : idc) {
    made = XmlSetRecordField(2, -1, 3, "", "");
    ASSERT_GE(made, 0) << S().last_error;
  }
  const std::string bare = Saved();
  ASSERT_EQ(bare.find("xmlns:int-i"), std::string::npos) << "a new transaction declares int-i";
  const std::vector<ChangedSubfield> given = {{"DOR_SDA", "2020-01-02"}, {"DOR_EDA", "2020-01-03"}};
  const std::vector<ChangedSubfield> emptied = {{"DOR_SDA", ""}, {"DOR_EDA", ""}};
  // The first record holding an INT-I value under a declaration of its own.
  ASSERT_EQ(XmlSetRecordFieldsOutcome(2, idc[0], 56, given).status, XmlSetStatus::kDone) << S().last_error;
  pugi::xml_document moved;
  ASSERT_TRUE(moved.load_string(Saved().c_str(), kParse));
  pugi::xml_node root = moved.document_element();
  const std::string uri = root.attribute("xmlns:int-i").value();
  ASSERT_NE(uri, "");
  root.remove_attribute("xmlns:int-i");
  root.child("itl:PackageDescriptiveTextRecord").append_attribute("xmlns:int-i").set_value(uri.c_str());
  std::ostringstream declared_below;
  moved.save(declared_below, "", pugi::format_raw);

  // The transaction as a file that declares int-i on its root itself.
  pugi::xml_document own;
  ASSERT_TRUE(own.load_string(bare.c_str(), kParse));
  own.document_element().append_attribute("xmlns:int-i").set_value(uri.c_str());
  std::ostringstream declared_by_file;
  own.save(declared_by_file, "", pugi::format_raw);

  // A step: the record's 2.056 given or emptied, the record deleted, or the
  // case's file read.
  enum class Do { kGive, kEmpty, kDelete, kRead };
  struct Step {
    Do what;
    int record;  // 0 or 1
  };
  struct Case {
    const char* what;
    std::string start;
    std::vector<Step> steps;
    std::string file = {};
  };
  const Case cases[] = {
      {"given and emptied", bare, {{Do::kGive, 1}, {Do::kEmpty, 1}}},
      {"emptied while another record still uses it", bare,
       {{Do::kGive, 0}, {Do::kGive, 1}, {Do::kEmpty, 0}, {Do::kEmpty, 1}}},
      {"its record deleted", bare, {{Do::kGive, 1}, {Do::kDelete, 1}}},
      {"given and emptied beside a record declaring it", declared_below.str(), {{Do::kGive, 1}, {Do::kEmpty, 1}}},
      {"its record deleted beside a record declaring it", declared_below.str(), {{Do::kGive, 1}, {Do::kDelete, 1}}},
      {"the record declaring it deleted while the edit's is used", declared_below.str(),
       {{Do::kGive, 1}, {Do::kDelete, 0}, {Do::kEmpty, 1}}},
      {"a file read after an edit declared it, declaring it itself", bare,
       {{Do::kGive, 1}, {Do::kRead, 0}, {Do::kGive, 1}, {Do::kEmpty, 1}}, declared_by_file.str()},
  };
  const auto read = [&](const Case& c) {
    ASSERT_EQ(Read(c.file), 1) << S().last_error;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fixture::OpenXml(c.start));
    for (const Step& step : c.steps) {
      if (step.what == Do::kDelete) {
        ASSERT_EQ(XmlDeleteRecord(2, idc[step.record]), kRecordDeleted) << S().last_error;
      } else if (step.what == Do::kRead) {
        read(c);
      }
    }
    const std::string end = Saved();
    ASSERT_TRUE(fixture::OpenXml(c.start));
    for (const Step& step : c.steps) {
      if (step.what == Do::kDelete) {
        ASSERT_EQ(XmlDeleteRecord(2, idc[step.record]), kRecordDeleted) << S().last_error;
      } else if (step.what == Do::kRead) {
        read(c);
      } else {
        const XmlSetOutcome outcome =
            XmlSetRecordFieldsOutcome(2, idc[step.record], 56, step.what == Do::kGive ? given : emptied);
        ASSERT_EQ(outcome.status, XmlSetStatus::kDone) << S().last_error;
      }
      ASSERT_EQ(ExpandedNames(Saved()).find("{unbound "), std::string::npos) << Saved();
    }
    EXPECT_EQ(FirstDifference(Saved(), end), "");
  }
}

// A usual prefix bound to another namespace takes, in that binding's scope
// only, one prefix the document uses nowhere: its declaration, names and
// xsi:type values. The root alone decides when nothing below it declares.
TEST(XmlUsualPrefixesTest, AUsualPrefixBoundToAnotherNamespaceTakesAFreeOneInItsScope) {
  const std::string open = R"(<itl:NISTBiometricInformationExchangePackage xmlns:itl=")" +
                           std::string(kItl2011Namespace) + R"(" )";
  const std::string close = "</itl:NISTBiometricInformationExchangePackage>";
  const std::string core = R"(xmlns:nc="http://niem.gov/niem/niem-core/2.0")";
  const std::string xsi = R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")";
  struct Case {
    const char* what;
    std::string text;
    std::string rewritten;
  };
  const Case cases[] = {
      {"declared on the root alone",
       open + R"(xmlns:nc="urn:o"><nc:A nc:b="1">t</nc:A>)" + close,
       open + R"(xmlns:nc1="urn:o"><nc1:A nc1:b="1">t</nc1:A>)" + close},
      {"the free prefix is one the document uses nowhere, bound or not",
       open + R"(xmlns:nc="urn:o" xmlns:nc1="urn:p"><nc:A/><nc1:B/><nc2:C/>)" + close,
       open + R"(xmlns:nc3="urn:o" xmlns:nc1="urn:p"><nc3:A/><nc1:B/><nc2:C/>)" + close},
      {"a binding on a record, and one to its own namespace inside it",
       open + core + " " + xsi + R"(><itl:R xmlns:nc="urn:o"><nc:A xsi:type="nc:T"><nc:B )" + core +
           R"(><nc:C/></nc:B><nc:D/></nc:A></itl:R><itl:R><nc:A/></itl:R>)" + close,
       open + core + " " + xsi + R"(><itl:R xmlns:nc1="urn:o"><nc1:A xsi:type="nc1:T"><nc:B )" + core +
           R"(><nc:C/></nc:B><nc1:D/></nc1:A></itl:R><itl:R><nc:A/></itl:R>)" + close},
      {"an INT-I prefix bound to another version of it",
       open + R"(xmlns:int-i="http://interpol.gov/int-i/9.9"><int-i:A/>)" + close,
       open + R"(xmlns:int-i1="http://interpol.gov/int-i/9.9"><int-i1:A/>)" + close},
      {"nc taken by the XMLSchema-instance namespace, NIEM core under n on a record",
       open + R"(xmlns:nc="http://www.w3.org/2001/XMLSchema-instance"><itl:R nc:type="itl:T">)"
              R"(<n:A xmlns:n="http://niem.gov/niem/niem-core/2.0" nc:type="n:U"/></itl:R>)" + close,
       open + R"(xmlns:nc1="http://www.w3.org/2001/XMLSchema-instance" )" + core +
           R"(><itl:R nc1:type="itl:T"><nc:A nc1:type="nc:U"/></itl:R>)" + close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(c.text.c_str()));
    const bool below_root = dom::SurveyElements(document, kDefaultXmlNestingDepth).declarations_below_root;
    ASSERT_EQ(UseUsualPrefixes(document, kDefaultIntINamespace, below_root), "");
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    EXPECT_EQ(out.str(), c.rewritten);
  }
}

}  // namespace
