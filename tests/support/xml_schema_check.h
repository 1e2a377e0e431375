// Validation of XML transaction texts against the published schemas of the
// encoding (the INT-I profile, which imports the 2011 schema) with libxml2's
// schema validator, the library behind xmllint, in process: the schemas are
// parsed once, each text validated on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fixture {

// True when the schemas folder is there and its schemas parse.
bool SchemasAvailable();

// The validator's complaints about the text, one "line N: message" a line
// ("" when it validates); nullopt when the schemas are not available.
std::optional<std::string> SchemaErrors(std::string_view xml_text);

// A test expectation that the text validates; checks nothing when the
// schemas are not available.
void ExpectSchemaValid(std::string_view xml_text);

}  // namespace fixture
