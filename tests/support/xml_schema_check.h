// Validation of XML transaction texts against the published schemas of the
// encoding (the INT-I profile, which imports the 2011 schema) with libxml2's
// schema validator, the library behind xmllint, in process: the schemas are
// parsed once, each text validated on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

// True when the schemas folder is there and its schemas parse.
bool SchemasAvailable();

// What a schema test needs and does not find, the schemas or xmllint, named
// ("" when nothing is missing).
std::string SchemaToolsMissing();

// xmllint named, as a test that needs it says it is missing ("" when it is there).
std::string XmllintMissing();

// A test expectation that xmllint reads the file without a complaint
// (namespace-aware, no schema): without xmllint it fails naming it, unless
// the build lets schema tests skip, when nothing is checked.
void ExpectXmllintReads(const std::string& file);

// The validator's complaints about the text, one "line N: message" a line
// ("" when it validates), and each structures reference (s:ref, s:metadata,
// s:linkMetadata) naming no element's s:id; nullopt when the schemas are not available, which
// fails the test unless the build lets schema tests skip.
std::optional<std::string> SchemaErrors(std::string_view xml_text);

// What libxml2 reads of the bytes, in whatever encoding they declare: one
// line for each element holding no element ("path = text", its character
// data with entities and references expanded) and each attribute ("path @name
// = value"), in document order; nullopt when libxml2 refuses the bytes.
std::optional<std::vector<std::string>> Libxml2Values(std::string_view bytes);

// A test expectation that the text validates (see SchemaErrors).
void ExpectSchemaValid(std::string_view xml_text);

// At the start of a test, or its SetUp, that needs the schemas and xmllint:
// without them it fails naming what is missing, or skips when the build was
// configured with PELLOMAR_SKIP_SCHEMA_TESTS.
#define PELLOMAR_REQUIRE_XML_SCHEMAS()                                             \
  do {                                                                             \
    const std::string schema_tools_missing = ::fixture::SchemaToolsMissing();      \
    if (!schema_tools_missing.empty()) {                                           \
      if (PELLOMAR_SKIP_SCHEMA_TESTS) GTEST_SKIP() << schema_tools_missing;        \
      FAIL() << schema_tools_missing;                                              \
    }                                                                              \
  } while (false)

}  // namespace fixture
