#include "record_layer/transaction_file.h"

#include <cctype>
#include <filesystem>
#include <pugixml.hpp>

#include "platform/settings_folder.h"
#include "record_layer/store.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/xml_dom.h"
#include "record_layer/xml/xml_reader.h"

namespace nist {

namespace {

constexpr std::string_view kNotNistData = "Error: file does not contain valid NIST data.";

std::string LowerExtension(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Hands an XML text to the XML reader. The text is parsed into a new
// document first, so a text that does not parse leaves the open transaction,
// its encoding and its document as they were. The document is parsed in the
// bytes handed over and keeps them.
int ReadXmlText(std::vector<uint8_t>&& bytes) {
  TransactionStore& s = Store();
  auto document = LoadXmlDocument(std::move(bytes));
  if (!document) {
    ReportError(std::string(kNotNistData));
    return 0;
  }
  if (dom::NestedDeeperThan(*document, s.xml_max_nesting_depth)) {
    ReportError("Error: XML document nested deeper than " + std::to_string(s.xml_max_nesting_depth) +
                " elements. Unable to read it.");
    return 0;
  }
  // A default traditional transaction stands beside the document when there
  // is none yet, whatever the mode before: made in the traditional mode, as
  // in XML mode a new transaction would be an XML one.
  if (s.buffer_length < 1) {
    const Encoding mode = s.current_encoding;
    s.current_encoding = Encoding::kTraditional;
    const int made = NewTraditionalTransaction();
    s.current_encoding = mode;
    if (made != 1) return 0;
  }
  s.current_encoding = Encoding::kXml;
  s.xml_document = std::move(document);
  SetAllRecordTypeFlags(true);
  ParseXmlTransaction();
  return 1;
}

}  // namespace

int ReadTransactionFile(const std::string& path) {
  InitLibraryOnceIfNeeded();
  std::vector<uint8_t> bytes;
  const auto status = platform::ReadWholeFile(path, bytes);
  if (status == platform::ReadStatus::NotFound) {
    ReportError("Error: file not found. Unable to read file:\n" + path);
    return 0;
  }
  if (status != platform::ReadStatus::Ok) {
    ReportError("Error: file not accessible. Unable to read file:\n" + path);
    return 0;
  }
  if (LowerExtension(path) == ".xml") return ReadXmlText(std::move(bytes));
  // Nothing of the open transaction changes, its encoding included, until
  // the new bytes are known to be a transaction.
  if (bytes.size() < 3 || !(bytes[0] == '1' && bytes[1] == '.' && bytes[2] == '0')) {
    // The same test as for a memory block: no Type-1 tag, no transaction.
    return ReadTransactionBuffer(bytes);
  }
  // The file's bytes become the transaction as they are: no second copy.
  Store().current_encoding = Encoding::kTraditional;
  SetAllRecordTypeFlags(true);
  SetTransactionBytes(std::move(bytes));
  ParseTraditionalTransaction();
  return 1;
}
int ReadTransactionBuffer(std::span<const uint8_t> bytes) {
  InitLibraryOnceIfNeeded();
  if (bytes.size() < 3) {
    ReportError(std::string(kNotNistData));
    return 0;
  }
  if (bytes[0] == '<' || bytes[1] == '?' || bytes[2] == 'x' || bytes[2] == 'm' || bytes[2] == 'l')
    return ReadXmlText(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (!(bytes[0] == '1' && bytes[1] == '.' && bytes[2] == '0')) {
    ReportError(std::string(kNotNistData));
    return 0;
  }
  if (bytes.size() >= (size_t{1} << 31)) {
    ReportError(std::string(kNotNistData));
    return 0;
  }
  Store().current_encoding = Encoding::kTraditional;
  SetAllRecordTypeFlags(true);
  CopyTransactionBytes(bytes);
  ParseTraditionalTransaction();
  return 1;
}

}  // namespace nist
