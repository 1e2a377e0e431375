/*
 * Creates, saves and answers questions about the transaction held in Store(), in the traditional
 * or the XML encoding. A new transaction is first built complete in memory, as record bytes or as
 * a DOM document, and then passes through the reader of its encoding, which fills the store. The
 * store's current_encoding decides which form is created, saved or handed out as a buffer.
 * Failures are reported as text and come back as 0, -1 or an empty span, depending on the
 * function.
 */
#include "record_layer/transaction_api.h"

#include <ctime>
#include <filesystem>
#include <new>
#include <pugixml.hpp>

#include "platform/settings_folder.h"
#include "record_layer/numbers.h"
#include "record_layer/query_messages.h"
#include "record_layer/store.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/schema/child_order.h"

namespace nist {

namespace {

std::tm UtcNow() {
  const std::time_t t = std::chrono::system_clock::to_time_t(Now());
  std::tm tm{};
  // gmtime_r fills the caller's struct, so no static buffer is shared between threads.
  gmtime_r(&t, &tm);
  return tm;
}

std::string Format(const std::tm& tm, const char* format) {
  char text[64];
  // strftime returns 0 when the text and its terminator do not fit, which would give an empty
  // string; the longest format used here yields 20 characters.
  const size_t n = std::strftime(text, sizeof text, format, &tm);
  return std::string(text, n);
}

// A refusal whose report is cut to a few words when there is no memory for it.
int Unable(const char* what, const std::exception& error) {
  try {
    ReportError("Error: unable to " + std::string(what) + ": " + error.what() + ".");
  } catch (const std::bad_alloc&) {
    ReportNoMemory();
  }
  return 0;
}

bool RecordTypeMissing(int record_type) {
  // IsRecordTypePresent also gives 0 when no transaction is held, so callers run
  // RequireTransaction first; otherwise that case would be reported as a missing type.
  if (IsRecordTypePresent(record_type) != 0) return false;
  ReportError(TypeMissingMessage(record_type));
  return true;
}

// Namespace names of the schemas the NIEM encoding declares.
struct NamespaceDeclaration {
  const char* attribute;
  const char* value;
};
// clang-format off
constexpr NamespaceDeclaration kNamespaces[] = {
  {"xmlns:s",            "http://niem.gov/niem/structures/2.0"},
  {"xmlns:i",            "http://niem.gov/niem/appinfo/2.0"},
  {"xmlns:itl",          "http://biometrics.nist.gov/standard/2011"},
  {"xmlns:biom",         "http://niem.gov/niem/biometrics/1.0"},
  {"xmlns:nc",           "http://niem.gov/niem/niem-core/2.0"},
  {"xmlns:niem-xsd",     "http://niem.gov/niem/proxy/xsd/2.0"},
  {"xmlns:iso_3166",     "http://niem.gov/niem/iso_3166/2.0"},
  {"xmlns:iso_639-3",    "http://niem.gov/niem/iso_639-3/2.0"},
  {"xmlns:genc",         "http://release.niem.gov/niem/codes/genc/3.0/"},
  {"xmlns:fbi",          "http://niem.gov/niem/fbi/2.0"},
  {"xmlns:xsi",          "http://www.w3.org/2001/XMLSchema-instance"},
  {"xsi:schemaLocation", "http://biometrics.nist.gov/standard/2011 ..\\XMLschemas\\exchange\\itl.xsd"},
};
// clang-format on

// A new element at its schema place below `parent`.
pugi::xml_node Child(pugi::xml_node parent, const char* name) {
  pugi::xml_node child = dom::InsertElement(parent, name);
  // A null node becomes an exception carrying the element's name, so the building code needs no
  // checks of its own; NewXmlTransaction catches it and puts the name in its report.
  if (!child) throw std::runtime_error(name);
  return child;
}

void AppendText(pugi::xml_node parent, const char* name, const std::string& text) {
  if (!Child(parent, name).text().set(text.c_str())) throw std::runtime_error(name);
}

// Both encodings' last step: the folder made when missing, then a write
// through a temporary file, so a failure leaves an existing file whole.
int WriteTransactionFile(const std::string& file_name, const void* data, size_t size, bool bare_name_allowed) {
  const size_t slash = file_name.rfind('/');
  const bool bare = slash == std::string::npos;
  // The order matters: EnsureFolder runs only for a name with a slash, and gets the part up to and
  // including it. "out/a.xml" asks for "out/", while "a.xml" has no folder and passes only if bare
  // names are allowed.
  if (file_name.empty() || (bare && !bare_name_allowed) ||
      (!bare && !platform::EnsureFolder(file_name.substr(0, slash + 1)))) {
    ReportError("Error: invalid filename for file saving.");
    return 0;
  }
  if (!platform::WriteFileAtomically(file_name, data, size)) {
    ReportError("Error: unable to write file:\n" + file_name);
    return 0;
  }
  return 1;
}

}  // namespace

std::string DefaultType1Record(bool two_digit_tags, const std::string& date) {
  const char gs = static_cast<char>(GS), us = static_cast<char>(US), fs = static_cast<char>(FS);
  // The tags differ by one zero: field 1 is "1.01" with two digits and "1.001" with three, field
  // 11 is "1.11" or "1.011".
  const std::string p = two_digit_tags ? "1.0" : "1.00";
  const std::string p1 = two_digit_tags ? "1." : "1.0";
  // LEN is a constant that counts every byte, separators included, and holds only for an
  // eight-character date. The two-digit form adds up to 87; the ten tags are each one byte longer
  // in the other form, giving 97. Changing a field below means changing both numbers.
  const std::string len = two_digit_tags ? "87" : "97";
  return p + "1:" + len + gs + p + "2:0300" + gs + p + "3:1" + us + "0" + gs + p + "4:" + gs + p + "5:" + date + gs +
         p + "7:" + gs + p + "8:" + gs + p + "9:" + gs + p1 + "11:19.69" + gs + p1 + "12:19.69" + fs;
}

namespace {

int MakeTraditionalTransaction() {
  TransactionStore& s = Store();
  if (s.library_initialised && s.current_encoding == Encoding::kXml) return NewXmlTransaction();
  // Remembered before initialisation, because SetStandardVersion can select XML without
  // initialising the library, and the test above lets that case through.
  const Encoding remembered_encoding = s.current_encoding;
  InitLibraryOnceIfNeeded();
  // Either flag is enough for two-digit tags. SetStandardVersion sets the first one: 1997 gives 1,
  // 2011 gives 0.
  const bool two_digits = s.type1_record_1_01_IDC_double_digit == 1 || s.type1_record_1_01 == 1;
  // The record carries today's UTC date from the start: the same bytes as
  // writing the placeholder and then setting DAT, without a second parse.
  const std::string record = DefaultType1Record(two_digits, Format(UtcNow(), "%Y%m%d"));
  // Taken only once read whole: until then the held transaction stays.
  ReadAsTraditionalTransaction({reinterpret_cast<const uint8_t*>(record.data()), record.size()});
  // XML was chosen before the library was initialised: the choice is put back and an XML
  // transaction is made in place of the traditional one just read.
  if (remembered_encoding == Encoding::kXml) {
    s.current_encoding = Encoding::kXml;
    return NewXmlTransaction();
  }
  s.current_encoding = Encoding::kTraditional;
  return 1;
}

}  // namespace

int NewTraditionalTransaction() {
  try {
    return MakeTraditionalTransaction();
  } catch (const std::bad_alloc& error) {
    return Unable("create a new transaction", error);
  }
}

int NewXmlTransaction() {
  try {
    InitLibraryOnceIfNeeded();
    // The document stays owned by this pointer until it is handed to the reader, so an exception
    // halfway frees the partly built tree.
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("itl:NISTBiometricInformationExchangePackage");
    if (!root) throw std::runtime_error("root");
    for (const auto& ns : kNamespaces)
      if (!root.append_attribute(ns.attribute).set_value(ns.value)) throw std::runtime_error(ns.attribute);
    // One clock reading serves both date elements, so they cannot fall on different days around
    // midnight.
    const std::tm now = UtcNow();
    pugi::xml_node record = Child(root, "itl:PackageInformationRecord");
    AppendText(record, "biom:RecordCategoryCode", "1");
    pugi::xml_node transaction = Child(record, "biom:Transaction");
    AppendText(transaction, "biom:TransactionMajorVersionValue", "05");
    AppendText(transaction, "biom:TransactionMinorVersionValue", "00");
    pugi::xml_node summary = Child(transaction, "biom:TransactionContentSummary");
    // The same content as CNT in DefaultType1Record: first record of type 1, no further records.
    AppendText(summary, "biom:ContentFirstRecordCategoryCode", "1");
    AppendText(summary, "biom:ContentRecordQuantity", "0");
    AppendText(Child(transaction, "biom:TransactionDate"), "nc:Date", Format(now, "%Y-%m-%d"));
    AppendText(Child(transaction, "biom:TransactionUTCDate"), "nc:DateTime", Format(now, "%Y-%m-%dT%H:%M:%SZ"));
    pugi::xml_node resolution = Child(transaction, "biom:TransactionImageResolutionDetails");
    AppendText(resolution, "biom:NativeScanningResolutionValue", "19.69");
    AppendText(resolution, "biom:NominalTransmittingResolutionValue", "19.69");

    // Taken only once read whole: until then the held transaction stays.
    ReadAsXmlTransaction(OwnedXmlDocument(std::move(document)));
    return 1;
  } catch (const std::exception& error) {
    return Unable("create a new XML transaction", error);
  }
}

int SaveTransactionToFile(const std::string& file_name) {
  TransactionStore& s = Store();
  if (s.current_encoding == Encoding::kXml) return SaveXmlTransactionToFile(file_name);
  try {
    if (!RequireTransaction()) return 0;
    // The length comes from buffer_length and not from the vector's size, since the block ends
    // with a spare byte that is no part of the transaction. A name without a folder is refused for
    // this encoding.
    return WriteTransactionFile(file_name, s.transaction_buffer.data(), static_cast<size_t>(s.buffer_length), false);
  } catch (const std::bad_alloc& error) {
    return Unable("save the transaction", error);
  }
}

int SaveXmlTransactionToFile(const std::string& file_name) {
  TransactionStore& s = Store();
  try {
    if (!s.xml_document) {
      ReportError(std::string(kNotLoadedMessage));
      return 0;
    }
    // The text is made anew from the DOM at each save; the copy cached for GetTransactionBuffer is
    // neither used nor refreshed.
    const std::string text = dom::SaveDocument(s.xml_document);
    // An XML transaction saved under a bare name goes to the current folder.
    return WriteTransactionFile(file_name, text.data(), text.size(), true);
  } catch (const std::bad_alloc& error) {
    return Unable("save the transaction", error);
  }
}

int IsRecordTypePresent(int record_type) {
  if (!RequireTransaction()) return 0;
  return Store().Present(record_type) ? 1 : 0;
}

int GetRecordCount(int record_type) {
  if (!RequireTransaction() || RecordTypeMissing(record_type)) return 0;
  // Type-1 is a single record kept in the store's own grid, so its count does not come from a
  // record list.
  if (record_type == 1) return 1;
  return static_cast<int>(Store().List(record_type).size());
}

int GetRecordIDC(int record_type, int n) {
  if (!RequireTransaction() || RecordTypeMissing(record_type)) return -1;
  if (record_type == 1) return -1;
  const auto& list = Store().List(record_type);
  // n counts from 1: with three records, 1 reads list[0] and both 0 and 4 give -1. The same -1
  // stands for no transaction, an absent type, Type-1 and an IDC that is not an integer.
  if (n < 1 || n > static_cast<int>(list.size())) return -1;
  return static_cast<int>(IntegerOr(list[static_cast<size_t>(n - 1)]->IDC, -1));
}

int SetStandardVersion(int year, int encoding) {
  TransactionStore& s = Store();
  // Only 1 selects XML; any other value means traditional. The held transaction is not converted,
  // but saving and buffer access follow the new setting at once.
  s.current_encoding = encoding == 1 ? Encoding::kXml : Encoding::kTraditional;
  s.type1_record_1_01_IDC_double_digit = (year == 1986 || year == 1993 || year == 1997) ? 1 : 0;
  return 1;
}

int SetShowErrorMessages(int flag) {
  InitLibraryOnceIfNeeded();
  Store().show_error_messages = flag == 1;
  return 1;
}

// The pointer refers to the store's own string, so a caller that keeps the text must copy it
// before the next report changes it.
const char* GetLastErrorText() { return Store().last_error.c_str(); }

void InitLibraryOnce() { InitLibraryOnceIfNeeded(); }

// Returns a view into the store, not a copy; it must not be used after the transaction or its
// cached text changes.
std::span<const uint8_t> GetTransactionBuffer() {
  TransactionStore& s = Store();
  if (s.current_encoding == Encoding::kXml) {
    if (!RequireTransaction()) return {};
    // The XML text is made on first demand and reused while the flag holds. Code that changes the
    // DOM has to clear the flag, or the old text is handed out.
    if (!s.xml_text_valid) {
      s.xml_text = dom::SaveDocument(s.xml_document);
      s.xml_text_valid = true;
    }
    return {reinterpret_cast<const uint8_t*>(s.xml_text.data()), s.xml_text.size()};
  }
  if (!RequireTransaction()) return {};
  return {s.transaction_buffer.data(), static_cast<size_t>(s.buffer_length)};
}

// For XML this may serialise the whole document to learn its size; a following
// GetTransactionBuffer then reuses that text.
int64_t GetTransactionBufferLength() { return static_cast<int64_t>(GetTransactionBuffer().size()); }

int SetLibraryOption(int value) {
  InitLibraryOnceIfNeeded();
  Store().measure_image_dimensions = value;
  return 1;
}

}  // namespace nist
