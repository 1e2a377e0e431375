/*
 * Checks XML text three ways for the tests. SchemaErrors parses it in process, validates the tree
 * against one shared schema object and then searches the same tree for dangling references,
 * holding that object's mutex from parse to return. ExpectXmllintReads instead runs the
 * command-line tool on a file and judges its exit code and stderr. Libxml2Values uses neither
 * schemas nor mutex and flattens a document into comparable lines. Absent schemas or tools become
 * a test failure or, where the build allows skipping, a silent pass.
 */
#include "support/xml_schema_check.h"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "support/store_fixture.h"

namespace fixture {

namespace {

std::filesystem::path EntrySchema() {
  return std::filesystem::path(PELLOMAR_XML_SCHEMAS_DIR) / "XMLschemas" / "int-i" / "1.0" / "int-i.xsd";
}

// Collects the structured errors of one parse or validation.
void Collect(void* context, xmlErrorPtr error) {
  // libxml2 messages usually end in a newline already, so one is added only where it is lacking;
  // the "line N: " prefix means out is not empty when back() is called.
  if (!error || !error->message) return;
  std::string& out = *static_cast<std::string*>(context);
  out += "line " + std::to_string(error->line) + ": " + error->message;
  if (out.back() != '\n') out += '\n';
}

// The schemas, parsed at the first use; null when they are not there or
// do not parse.
class Schemas {
 public:
  // Built once, even when threads race here. A failed load is kept too: schema() stays null for
  // the rest of the process, with no second attempt.
  static Schemas& Get() {
    static Schemas schemas;
    return schemas;
  }
  xmlSchemaPtr schema() const { return schema_; }
  std::mutex& mutex() { return mutex_; }

 private:
  Schemas() {
    xmlInitParser();
    // An absent schema file is left for the callers to report or skip, whereas one that does not
    // parse fails whichever test got here first.
    if (!std::filesystem::exists(EntrySchema())) return;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(EntrySchema().c_str());
    if (!parser) return;
    std::string errors;
    xmlSchemaSetParserStructuredErrors(parser, Collect, &errors);
    schema_ = xmlSchemaParse(parser);
    // The parser context holds a pointer to the local errors, so it must go before the constructor
    // returns; the parsed schema lives on without it.
    xmlSchemaFreeParserCtxt(parser);
    if (!schema_) ADD_FAILURE() << "the XML schemas do not parse:\n" << errors;
  }
  ~Schemas() {
    if (schema_) xmlSchemaFree(schema_);
  }
  xmlSchemaPtr schema_ = nullptr;
  std::mutex mutex_;
};

// The structures references (s:ref, s:metadata, s:linkMetadata) that name
// no element's s:id, one "line N: ..." a line: the schemas type them as ID
// references, which the validator does not check.
std::string DanglingReferences(xmlDocPtr document) {
  static constexpr const char* kStructures = "http://niem.gov/niem/structures/2.0";
  const auto structures = [](xmlAttrPtr attribute, const char* name) {
    return attribute->ns && xmlStrEqual(attribute->ns->href, BAD_CAST kStructures) &&
           xmlStrEqual(attribute->name, BAD_CAST name);
  };
  // Walks with an explicit stack, so deep nesting costs no call depth. The last child is popped
  // first: of two siblings with bad references, the later one is reported first.
  const auto each_element = [&](auto&& fn) {
    std::vector<xmlNodePtr> stack{xmlDocGetRootElement(document)};
    while (!stack.empty()) {
      const xmlNodePtr node = stack.back();
      stack.pop_back();
      if (!node || node->type != XML_ELEMENT_NODE) continue;
      fn(node);
      for (xmlNodePtr child = node->children; child; child = child->next) stack.push_back(child);
    }
  };
  const auto value = [](xmlNodePtr node, xmlAttrPtr attribute) {
    // The string returned is allocated by libxml2 and ours to free; it is null for an empty
    // attribute, which becomes "".
    xmlChar* text = xmlNodeListGetString(node->doc, attribute->children, 1);
    std::string held = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return held;
  };
  // All ids are gathered before any reference is looked up, since a reference may come before the
  // element it names.
  std::set<std::string> ids;
  each_element([&](xmlNodePtr node) {
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
      if (structures(attribute, "id")) ids.insert(value(node, attribute));
  });
  std::string errors;
  each_element([&](xmlNodePtr node) {
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
      if (!structures(attribute, "ref") && !structures(attribute, "metadata") &&
          !structures(attribute, "linkMetadata"))
        continue;
      // One attribute may hold several names parted by blanks: with only M1 defined, "M1 M2" gives
      // one error, for M2.
      std::istringstream named(value(node, attribute));
      for (std::string id; named >> id;)
        if (!ids.contains(id))
          errors += "line " + std::to_string(xmlGetLineNo(node)) + ": " +
                    reinterpret_cast<const char*>(attribute->name) + " \"" + id + "\" names no element's s:id\n";
    }
  });
  return errors;
}

}  // namespace

bool SchemasAvailable() { return Schemas::Get().schema() != nullptr; }

std::string XmllintMissing() {
  return std::system("command -v xmllint > /dev/null 2>&1") == 0 ? "" : "xmllint (Debian package libxml2-utils)";
}

std::string SchemaToolsMissing() {
  std::string missing;
  if (!SchemasAvailable()) missing = "the published XML schemas (" + EntrySchema().string() + ")";
  // With both absent the result reads "missing: the published XML schemas (...) and xmllint
  // (...)".
  if (const std::string xmllint = XmllintMissing(); !xmllint.empty())
    missing += std::string(missing.empty() ? "" : " and ") + xmllint;
  return missing.empty() ? missing : "missing: " + missing;
}

void ExpectXmllintReads(const std::string& file) {
  if (const std::string xmllint = XmllintMissing(); !xmllint.empty()) {
    // Once a test: every file after the first would say the same.
    static const testing::TestInfo* told = nullptr;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!PELLOMAR_SKIP_SCHEMA_TESTS && told != test) ADD_FAILURE() << "missing: " << xmllint;
    told = test;
    return;
  }
  const std::string log = file + ".log";
  const std::string command = "xmllint --noout '" + file + "' 2> '" + log + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(log);
  // xmllint can exit with 0 and still print a warning, so its stderr must be empty as well.
  EXPECT_EQ(ReadFile(log), "");
}

std::optional<std::string> SchemaErrors(std::string_view xml_text) {
  Schemas& schemas = Schemas::Get();
  if (!schemas.schema()) {
    if (!PELLOMAR_SKIP_SCHEMA_TESTS) ADD_FAILURE() << SchemaToolsMissing();
    return std::nullopt;
  }
  if (xml_text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return std::string("text too long\n");
  const std::lock_guard lock(schemas.mutex());
  std::string errors;
  xmlParserCtxtPtr parser = xmlNewParserCtxt();
  if (!parser) return std::string("no parser\n");
  xmlSetStructuredErrorFunc(&errors, Collect);
  const xmlDocPtr document = xmlCtxtReadMemory(parser, xml_text.data(), static_cast<int>(xml_text.size()),
                                               "transaction.xml", nullptr, XML_PARSE_NONET);
  // The handler outlives this call unless cleared, and would then write into a destroyed errors
  // string.
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  xmlFreeParserCtxt(parser);
  if (!document) return errors.empty() ? std::string("the text does not parse\n") : errors;
  xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schemas.schema());
  // Stays -1 if no validator could be made, so that case ends as "validation failed with status
  // -1" and not as valid.
  int status = -1;
  if (validator) {
    xmlSchemaSetValidStructuredErrors(validator, Collect, &errors);
    status = xmlSchemaValidateDoc(validator, document);
    xmlSchemaFreeValidCtxt(validator);
  }
  // Reads the tree, so it must run before xmlFreeDoc; a schema-valid text can still be reported
  // through it.
  const std::string dangling = DanglingReferences(document);
  xmlFreeDoc(document);
  if (status == 0) return dangling;
  return (errors.empty() ? "validation failed with status " + std::to_string(status) + "\n" : errors) + dangling;
}

std::optional<std::vector<std::string>> Libxml2Values(std::string_view bytes) {
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  const xmlDocPtr document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "transaction.xml", nullptr,
                                           XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!document) return std::nullopt;
  std::vector<std::string> values;
  const auto text = [](xmlChar* held) {
    std::string out = held ? reinterpret_cast<const char*>(held) : "";
    xmlFree(held);
    return out;
  };
  // The lambda receives itself as self in order to recurse. For <a x="1"><b>t</b></a> it gives "/a
  // @x = 1", then "/a/b = t". Names carry no namespace prefix, and text standing beside child
  // elements is not recorded.
  const auto walk = [&](const auto& self, xmlNodePtr element, const std::string& above) -> void {
    const std::string path = above + "/" + reinterpret_cast<const char*>(element->name);
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next)
      values.push_back(path + " @" + reinterpret_cast<const char*>(attribute->name) + " = " +
                       text(xmlNodeListGetString(document, attribute->children, 1)));
    bool elements = false;
    for (xmlNodePtr child = element->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE) {
        elements = true;
        self(self, child, path);
      }
    if (!elements) values.push_back(path + " = " + text(xmlNodeGetContent(element)));
  };
  walk(walk, xmlDocGetRootElement(document), "");
  xmlFreeDoc(document);
  return values;
}

void ExpectSchemaValid(std::string_view xml_text) {
  // With nullopt there is nothing to compare: SchemaErrors has already failed the test, or the
  // build permits skipping.
  if (const std::optional<std::string> errors = SchemaErrors(xml_text)) {
    EXPECT_EQ(*errors, "");
  }
}

}  // namespace fixture
