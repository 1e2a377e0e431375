// An XML document together with the bytes it was parsed from, and the text
// of its declaration as written. The parser works inside those bytes (names
// and texts point into them), so they live exactly as long as the document
// and move with it. Moving keeps every node handle valid: the bytes stay in
// the same block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_buffer.h"

namespace pugi {
class xml_document;
}

namespace nist {

class OwnedXmlDocument {
 public:
  OwnedXmlDocument() noexcept;
  OwnedXmlDocument(std::nullptr_t) noexcept;
  // A document that refers to no outside bytes (built in code).
  OwnedXmlDocument(std::unique_ptr<pugi::xml_document> document) noexcept;
  // A document parsed inside `source`, which it keeps, with the text of its
  // declaration as the bytes held it before the parse wrote into them, when
  // a save may write it back as it was ("" otherwise).
  OwnedXmlDocument(std::unique_ptr<pugi::xml_document> document, platform::ByteBuffer source,
                   std::string declaration = {}) noexcept;
  OwnedXmlDocument(OwnedXmlDocument&& other) noexcept;
  OwnedXmlDocument& operator=(OwnedXmlDocument&& other) noexcept;
  OwnedXmlDocument(const OwnedXmlDocument&) = delete;
  OwnedXmlDocument& operator=(const OwnedXmlDocument&) = delete;
  ~OwnedXmlDocument();

  pugi::xml_document* get() const noexcept { return document_.get(); }
  pugi::xml_document* operator->() const noexcept { return document_.get(); }
  pugi::xml_document& operator*() const noexcept { return *document_; }
  explicit operator bool() const noexcept { return document_ != nullptr; }
  friend bool operator==(const OwnedXmlDocument& held, std::nullptr_t) noexcept { return !held.document_; }
  // Drops the document, then its bytes.
  void reset() noexcept;
  // The bytes the document was parsed in (empty for one built in code).
  std::span<const uint8_t> Source() const noexcept { return source_; }
  // The declaration as the file wrote it, for a save to keep; "" for none.
  std::string_view KeptDeclaration() const noexcept { return declaration_; }

 private:
  // Declared before the document, so the document goes first.
  platform::ByteBuffer source_;
  std::unique_ptr<pugi::xml_document> document_;
  std::string declaration_;
};

}  // namespace nist
