// XML transactions read by namespace, whatever prefixes bind the standard's
// namespaces: the same document with other prefixes, or with the 2011
// namespace as the default one, shows the same fields; an unchanged save
// keeps the namespace of every element and attribute; an edit writes its new
// elements in the right namespaces, so the saved file validates and reads.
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

#include "record_layer/record_query.h"
#include "record_layer/record_types.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/xml_editor.h"
#include "record_layer/xml/xml_image_writer.h"
#include "record_layer/xml/xml_reader.h"
#include "support/store_fixture.h"
#include "support/synthetic_images.h"
#include "support/xml_schema_check.h"

using namespace nist;

namespace {

enum class Binding {
  kOtherPrefixes,
  kOnRecords,  // other prefixes, those but the root's declared on each record element
  kDefaultNamespace,
  kDefaultOnRecords,  // the root as it was, the 2011 namespace the default one of each record
};

const char* NameOf(Binding binding) {
  switch (binding) {
    case Binding::kOtherPrefixes: return "other prefixes";
    case Binding::kOnRecords: return "other prefixes declared on the records";
    case Binding::kDefaultNamespace: return "default namespace";
    case Binding::kDefaultOnRecords: return "default namespace declared on the records";
  }
  return "";
}

constexpr unsigned kParse = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;

// The document with the standard's prefixes renamed (itl as ansi, biom as bm,
// nc as core, int-i as ii), or with the 2011 namespace as the default
// namespace and its elements unprefixed. Its declarations are on the root,
// but for the bindings declared on the records.
std::string Rebound(const std::string& text, Binding binding) {
  static const std::map<std::string, std::string, std::less<>> kOther = {
      {"itl", "ansi"}, {"biom", "bm"}, {"nc", "core"}, {"int-i", "ii"}};
  auto new_prefix = [&](std::string_view prefix) {
    if (binding == Binding::kDefaultNamespace || binding == Binding::kDefaultOnRecords)
      return prefix == "itl" ? std::string() : std::string(prefix);
    const auto other = kOther.find(prefix);
    return other == kOther.end() ? std::string(prefix) : other->second;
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
    if (!fixture::SchemasAvailable()) GTEST_SKIP() << "the XML schemas or xmllint are not available";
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
  // content summary of Type-1 updated.
  void Edit() {
    const int idc = XmlSetRecordField(2, -1, 4, "", "2020-01-02T10:11:12Z");
    EXPECT_GE(idc, 0) << S().last_error;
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

    for (Binding binding :
         {Binding::kOtherPrefixes, Binding::kOnRecords, Binding::kDefaultNamespace, Binding::kDefaultOnRecords}) {
      SCOPED_TRACE(NameOf(binding));
      const std::string rebound = Rebound(usual, binding);
      const bool by_default = binding == Binding::kDefaultNamespace || binding == Binding::kDefaultOnRecords;
      ASSERT_NE(rebound.find(by_default ? "<PackageInformationRecord" : "<ansi:"), std::string::npos);
      // The schemas take it as the same document: the rebinding is sound.
      ASSERT_EQ(fixture::SchemaErrors(rebound), "");
      ASSERT_EQ(Read(rebound), 1);
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_EQ(FieldsShown(), fields);
      // An unchanged save keeps every name's namespace.
      EXPECT_EQ(FirstDifference(ExpandedNames(Saved()), ExpandedNames(rebound)), "");

      Edit();
      EXPECT_EQ(FieldsShown(), edited_fields);
      const std::string saved = Saved();
      EXPECT_EQ(fixture::SchemaErrors(saved), "");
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

}  // namespace
