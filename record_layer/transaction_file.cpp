#include "record_layer/transaction_file.h"

#include <cctype>
#include <filesystem>
#include <new>
#include <string_view>
#include <utility>
#include <pugixml.hpp>

#include "platform/settings_folder.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/dom/usual_prefixes.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

constexpr std::string_view kNotNistData = "Error: file does not contain valid NIST data.";

enum class BlockKind { kRefused, kTraditional, kXml };

// What the first bytes of an XML text may look like, whatever the file's name.
bool StartsLikeXml(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 &&
         (bytes[0] == '<' || bytes[1] == '?' || bytes[2] == 'x' || bytes[2] == 'm' || bytes[2] == 'l');
}

// The checks both forms of ReadTransactionBuffer make before a block is read
// (a refusal is reported).
BlockKind ClassifyBlock(std::span<const uint8_t> bytes) {
  if (bytes.size() < 3) {
    ReportError(std::string(kNotNistData));
    return BlockKind::kRefused;
  }
  if (StartsLikeXml(bytes)) return BlockKind::kXml;
  if (!(bytes[0] == '1' && bytes[1] == '.' && bytes[2] == '0')) {
    ReportError(std::string(kNotNistData));
    return BlockKind::kRefused;
  }
  if (bytes.size() >= (size_t{1} << 31)) {
    ReportError(std::string(kNotNistData));
    return BlockKind::kRefused;
  }
  return BlockKind::kTraditional;
}

void BeginTraditionalRead() {
  Store().current_encoding = Encoding::kTraditional;
  SetAllRecordTypeFlags(true);
}

std::string LowerExtension(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// An XML text parsed into a new document and checked, the store untouched:
// empty (reported) when it cannot be read. The document is parsed in the
// bytes handed over and keeps them.
OwnedXmlDocument CheckedXmlDocument(platform::ByteBuffer&& bytes) {
  const TransactionStore& s = Store();
  std::string refusal;
  auto document = LoadXmlDocument(std::move(bytes), &refusal);
  if (!document) {
    ReportError(refusal.empty() ? std::string(kNotNistData)
                                : "Error: the XML document " + refusal + ". Unable to read it.");
    return {};
  }
  // One walk over every element serves the depth check and the rewrite below.
  const dom::ElementSurvey survey = dom::SurveyElements(*document, s.xml_max_nesting_depth);
  if (survey.deeper_than_limit) {
    ReportError("Error: XML document nested deeper than " + std::to_string(s.xml_max_nesting_depth) +
                " elements. Unable to read it.");
    return {};
  }
  // Another schema's elements would all read as absent: refused before the
  // transaction held so far is touched.
  if (const std::string refusal = XmlForeignSchemaMessage(*document); !refusal.empty()) {
    ReportError(refusal);
    return {};
  }
  // The readers and editors compare names with the usual prefixes.
  if (const std::string refusal = UseUsualPrefixes(*document, s.xml_int_i_namespace, survey.declarations_below_root);
      !refusal.empty()) {
    ReportError(refusal);
    return {};
  }
  return document;
}

// Makes a checked document the transaction.
int TakeXmlDocument(OwnedXmlDocument&& document) {
  TransactionStore& s = Store();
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
  // A read that cannot complete leaves the records as they were, and with
  // them the transaction they belong to.
  ReadAsXmlTransaction(std::move(document));
  return 1;
}

// Hands an XML text to the XML reader. A text that cannot be read leaves the
// open transaction, its encoding and its document as they were.
int ReadXmlText(platform::ByteBuffer&& bytes) {
  auto document = CheckedXmlDocument(std::move(bytes));
  return document ? TakeXmlDocument(std::move(document)) : 0;
}

// Reads the file into the block (its memory reused) or, for XML, into the
// pending document; 1 when it holds a transaction, 0 (reported) otherwise.
int ReadAndCheckFile(const std::string& path, TransactionBytes& block, OwnedXmlDocument& document) {
  InitLibraryOnceIfNeeded();
  document.reset();
  block.clear();  // a block that has to grow moves nothing stale
  const auto status = platform::ReadWholeFile(path, block, TransactionRoom);
  if (status == platform::ReadStatus::NotFound) {
    ReportError("Error: file not found. Unable to read file:\n" + path);
    return 0;
  }
  if (status != platform::ReadStatus::Ok) {
    ReportError("Error: file not accessible. Unable to read file:\n" + path);
    return 0;
  }
  // The file's block is ours to hand over, XML included: parsed where it lies.
  if (LowerExtension(path) == ".xml" || StartsLikeXml(block)) {
    document = CheckedXmlDocument(std::move(block));
    block = TransactionBytes();
    return document ? 1 : 0;
  }
  return ClassifyBlock(block) == BlockKind::kTraditional ? 1 : 0;
}

// Makes what ReadAndCheckFile read the transaction, leaving in `block` the
// store's former block, emptied.
int TakeReadFile(TransactionBytes& block, OwnedXmlDocument& document) {
  if (document) return TakeXmlDocument(std::move(document));
  // The file's bytes become the transaction as they are: no second copy.
  ReadAsTraditionalTransaction(std::move(block));
  return 1;
}

// Runs an open, answering a shortage of memory as a failure to read the
// file (`path`, "" for one read before), as every other entry point answers
// one: an open changes the store only once nothing more can fail, or puts
// it back.
template <typename Read>
int AnsweringShortage(std::string_view path, Read&& read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    try {
      ReportError(path.empty() ? std::string("Error: not enough memory to read the transaction.")
                               : "Error: not enough memory to read the file:\n" + std::string(path));
    } catch (const std::bad_alloc&) {
      ReportNoMemory();
    }
    return 0;
  }
}

}  // namespace

int ReadTransactionFile(const std::string& path) {
  TransactionBytes block;
  return ReadTransactionFile(path, block);
}

int ReadTransactionFile(const std::string& path, TransactionBytes& block) {
  return AnsweringShortage(path, [&] { return ReadTransactionFileLettingShortageOut(path, block); });
}

int ReadTransactionFileLettingShortageOut(const std::string& path, TransactionBytes& block) {
  // Nothing of the open transaction changes, its encoding included, until
  // the new file is known to be a transaction.
  OwnedXmlDocument document;
  if (ReadAndCheckFile(path, block, document) != 1) return 0;
  return TakeReadFile(block, document);
}

int PrepareTransactionFile(const std::string& path, PendingTransaction& pending) {
  return AnsweringShortage(path, [&] {
    if (ReadAndCheckFile(path, pending.bytes, pending.document) != 1) return 0;
    if (pending.document) return 1;
    // Taking a file always succeeds: one whose Type-1 cannot be read would
    // replace the held transaction with nothing but a few Type-1 fields.
    if (const std::string problem = Type1ReadProblem(pending.bytes); !problem.empty()) {
      ReportError("Error: Type-1 record cannot be read: " + problem + ". Unable to read file:\n" + path);
      return 0;
    }
    return 1;
  });
}

int TakePendingTransaction(PendingTransaction& pending) {
  const int taken = AnsweringShortage("", [&] { return TakeReadFile(pending.bytes, pending.document); });
  pending.bytes = TransactionBytes();  // the former transaction's block is not kept
  return taken;
}

int ReadTransactionBuffer(std::span<const uint8_t> bytes) {
  InitLibraryOnceIfNeeded();
  const BlockKind kind = ClassifyBlock(bytes);
  if (kind == BlockKind::kXml) return ReadXmlText(platform::ByteBuffer(bytes.begin(), bytes.end()));
  if (kind != BlockKind::kTraditional) return 0;
  BeginTraditionalRead();
  CopyTransactionBytes(bytes);
  ParseTraditionalTransaction();
  return 1;
}

int ReadTransactionBuffer(TransactionBytes&& bytes) {
  InitLibraryOnceIfNeeded();
  const BlockKind kind = ClassifyBlock(bytes);
  if (kind == BlockKind::kXml) return ReadXmlText(platform::ByteBuffer(bytes.begin(), bytes.end()));
  if (kind != BlockKind::kTraditional) return 0;
  BeginTraditionalRead();
  TakeTransactionBytes(std::move(bytes));
  ParseTraditionalTransaction();
  return 1;
}

}  // namespace nist
