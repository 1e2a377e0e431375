// Edits of an XML transaction through the same dispatch as the traditional
// ones: the input's document (a new one when it holds none that reads),
// then the edits the rest of the input chooses. A refused edit leaves the
// saved document as it was; an accepted one leaves a document that a fresh
// store reads, and a content summary that still lists exactly the records
// (with its count) when it did before.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include <pugixml.hpp>

#include "edit_steps.h"
#include "fuzz_support.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace {

std::string saved_document() {
  const nist::TransactionStore& store = nist::Store();
  return store.xml_document ? nist::dom::SaveDocument(*store.xml_document) : std::string();
}

// A number's digits without leading zeros; any other text as it is.
std::string normalised(std::string text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return text;
  return std::to_string(std::stol(text));
}

// True when the summary's entries are the records (type and IDC, as many of
// each) and its count, where it has one, is theirs.
bool summary_lists_the_records() {
  using nist::dom::FindPath;
  using nist::dom::TextContent;
  const nist::TransactionStore& store = nist::Store();
  if (!store.xml_document) return false;
  const pugi::xml_node root = store.xml_document->document_element();
  constexpr const char* kIdc = "biom:ImageReferenceIdentification/nc:IdentificationID";
  std::map<std::pair<std::string, std::string>, int> count;  // records +1, entries -1
  int records = 0;
  for (pugi::xml_node record = root.first_child(); record; record = record.next_sibling()) {
    const int type = nist::XmlRecordTypeOf(record.name());
    if (type <= 1) continue;
    ++count[{std::to_string(type), normalised(TextContent(FindPath(record, kIdc)))}];
    ++records;
  }
  const pugi::xml_node summary =
      FindPath(root, "itl:PackageInformationRecord/biom:Transaction/biom:TransactionContentSummary");
  if (!summary) return false;
  int entries = 0;
  for (pugi::xml_node entry = summary.first_child(); entry; entry = entry.next_sibling()) {
    if (!nist::dom::HasName(entry, "biom:ContentRecordSummary")) continue;
    --count[{normalised(TextContent(nist::dom::FirstChild(entry, "biom:RecordCategoryCode"))),
             normalised(TextContent(FindPath(entry, kIdc)))}];
    ++entries;
  }
  for (const auto& [key, n] : count)
    if (n != 0) return false;
  const pugi::xml_node quantity = nist::dom::FirstChild(summary, "biom:ContentRecordQuantity");
  return entries == records && (!quantity || normalised(TextContent(quantity)) == std::to_string(entries));
}

// The summary is the open document's; the saved text stands for it.
std::string summary_fault(const std::string&) {
  return summary_lists_the_records() ? std::string() : "the content summary does not list the records";
}

bool reads(const std::string& text) {
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return nist::ReadTransactionBuffer(bytes) && nist::Store().xml_document;
}

// The input's document, or a new one when it holds none that reads;
// traditional transactions are the other editor target's.
bool open(std::span<const uint8_t> document) {
  if (!document.empty() && document[0] != '<') return false;
  if (document.empty() || !nist::ReadTransactionBuffer(document) || !nist::Store().xml_document)
    nist::NewXmlTransaction();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::run_editor_input<std::string>(data, size, open, {saved_document, summary_fault, reads, nullptr});
}
