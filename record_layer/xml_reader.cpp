#include "record_layer/xml_reader.h"

#include <pugixml.hpp>

#include "record_layer/store.h"

namespace nist {

std::unique_ptr<pugi::xml_document> LoadXmlDocument(std::span<const uint8_t> bytes) {
  auto document = std::make_unique<pugi::xml_document>();
  const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
  pugi::xml_parse_result result = document->load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
  if (!result || !document->document_element()) return nullptr;
  return document;
}

void ParseXmlTransaction() {
  TransactionStore& s = Store();
  s.xml_text_valid = false;
  ClearTransactionState();
  InitLibraryOnceIfNeeded();
  SetAllRecordTypeFlags(0);
}

}  // namespace nist
