// Validation of XML transaction texts against the published schemas of the
// encoding (the INT-I profile, which imports the 2011 schema) by xmllint, an
// independent validator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fixture {

// True when the schemas folder and xmllint are both there.
bool SchemasAvailable();

// xmllint's complaints about the text ("" when it validates); nullopt when
// the schemas or xmllint are not available.
std::optional<std::string> SchemaErrors(std::string_view xml_text);

// A test expectation that the text validates; checks nothing when the
// schemas or xmllint are not available.
void ExpectSchemaValid(std::string_view xml_text);

}  // namespace fixture
