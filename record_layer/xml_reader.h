// Reading a NIEM XML transaction document into the store.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace pugi {
class xml_document;
}

namespace nist {

// Parses an XML text (comments and declaration kept; no DTD or external
// entity is ever resolved). nullptr when the text is not well-formed.
std::unique_ptr<pugi::xml_document> LoadXmlDocument(std::span<const uint8_t> bytes);

// Reads Store().xml_document into the store: Type-1 table, record objects,
// presence flags; every create flag is 0 afterwards.
void ParseXmlTransaction();

}  // namespace nist
