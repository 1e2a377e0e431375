#include "support/xml_schema_check.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/store_fixture.h"

namespace fixture {

namespace {

std::filesystem::path EntrySchema() {
  return std::filesystem::path(PELLOMAR_XML_SCHEMAS_DIR) / "XMLschemas" / "int-i" / "1.0" / "int-i.xsd";
}

}  // namespace

bool SchemasAvailable() {
  static const bool available = std::filesystem::exists(EntrySchema()) &&
                                std::system("command -v xmllint > /dev/null 2>&1") == 0;
  return available;
}

std::optional<std::string> SchemaErrors(std::string_view xml_text) {
  if (!SchemasAvailable()) return std::nullopt;
  TempDir dir;
  const std::string file = dir.File("transaction.xml");
  const std::string log = dir.File("xmllint.log");
  WriteFile(file, std::string(xml_text));
  const std::string command =
      "xmllint --noout --schema '" + EntrySchema().string() + "' '" + file + "' 2> '" + log + "'";
  if (std::system(command.c_str()) == 0) return std::string();
  std::string errors = ReadFile(log);
  return errors.empty() ? std::string("xmllint failed without a message") : errors;
}

void ExpectSchemaValid(std::string_view xml_text) {
  if (const std::optional<std::string> errors = SchemaErrors(xml_text)) {
    EXPECT_EQ(*errors, "");
  }
}

}  // namespace fixture
