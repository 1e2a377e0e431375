// The transaction store: the one open transaction (its bytes or its XML
// document), the record objects parsed from it, the per-type flags that steer
// reading and display, and the state of the queries made on it.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/byte_buffer.h"
#include "record_layer/record.h"
#include "record_layer/record_types.h"
#include "record_layer/report_error.h"
#include "record_layer/xml/dom/owned_document.h"

namespace nist {

// The block a traditional transaction is held in: sized without zero-filling,
// since it is always filled right after (a file read, a copy, an edit splice).
using TransactionBytes = platform::ByteBuffer;

// The encodings a transaction is held in.
enum class Encoding { kTraditional, kXml };

// What the last search of a record by IDC looked for and found. The record
// pages also set selected_record_index when the user picks a record.
struct RecordSearchState {
  int32_t selected_record_index = 0;  // list position of the found record; 0 when none was found
  bool record_found = false;          // the last search found a record
  int32_t search_idc = 0;             // the IDC searched for
  std::string search_idc_text;        // search_idc in decimal
  std::string candidate_idc_text;     // IDC text of the last record compared
};

// Cache of the whole-record text query.
struct RecordTextCache {
  std::string text;
  int record_type = -1;
  int idc = -1;
};

// Cache of the record binary-data query (a view, never a copy).
struct BinaryDataCache {
  const uint8_t* data = nullptr;
  int64_t count = 0;
  int record_type = -1;
  int idc = -1;
};

// What the last rebuild of a traditional transaction replaced: for every
// span it wrote, where the new bytes stand and the bytes they replaced. The
// same spans spliced back give the previous transaction byte for byte.
struct RebuildUndo {
  struct Span {
    int64_t start = 0;     // in the new bytes
    int64_t size = 0;      // of the new bytes
    int64_t old_size = 0;  // of the replaced bytes, held in old_bytes in span order
  };
  std::vector<Span> spans;
  std::string old_bytes;
  bool valid = false;
};

inline constexpr int kXmlContentEntries = 1001;
inline constexpr int kDefaultXmlNestingDepth = 256;
inline constexpr int kMaxXmlNestingDepth = 4096;
inline constexpr int kType1ValueTexts = 30;
inline constexpr std::string_view kDefaultIntINamespace = "http://interpol.gov/int-i/1.0";

// What a read of the transaction fills: the Type-1 table, the record objects
// and their per-type flags, the query caches and the XML reader's content
// table. A re-read of an XML document builds a new one beside the held one
// and exchanges the two whole, so a read that does not complete puts every
// member back.
struct TransactionReadState {
  // Type-1.
  FieldTable type1_grid;
  int32_t type1_len = 0;
  std::string type1_cnt;
  std::array<int64_t, 4> type1_marks{};
  std::vector<int64_t> type1_field_start = std::vector<int64_t>(kFieldPositionCount, 0);
  std::vector<int64_t> type1_field_end = std::vector<int64_t>(kFieldPositionCount, 0);
  // The fields Type-1 holds more than once (a damaged file), each once, in
  // the order found: a reader may take either copy.
  std::vector<int> type1_fields_twice;

  // The Type-2 name style the template is filled for.
  int type2_field_names = 1;

  // Record lists and per-type flags, all indexed by TypeSlot (24 wide; the
  // Type-1 entry of the record lists stays empty).
  std::array<RecordList, kTypeCount> record_lists;
  std::array<bool, kTypeCount> record_present{};
  std::array<bool, kTypeCount> create_record_objects{};
  std::array<bool, kTypeCount> record_edited{};
  std::array<int, kTypeCount> record_index{};
  std::array<NistRecord*, kTypeCount> current_record_object{};
  std::array<bool, kTypeCount> images_created{};
  bool minutiae_table_present = false;
  int measure_image_dimensions = 1;
  int highest_idc = 0;
  // What the last traditional read got through: the end of the last record
  // it read whole, and whether that was every record CNT lists.
  int64_t read_records_end = 0;
  bool read_every_listed_record = false;
  // Whether each record the walk read moved it on and ended no earlier
  // than its fields: then read_records_end is where the listed records end.
  bool listed_records_end_confirmed = false;

  // Caches of the query interface.
  RecordTextCache record_text_cache;
  BinaryDataCache binary_data_cache;

  // The XML reader's Type-1 content table and value texts.
  int xml_content_count = 0;
  std::array<int32_t, kXmlContentEntries> xml_content_rcc{};
  std::array<int32_t, kXmlContentEntries> xml_content_idc{};
  std::array<std::string, kType1ValueTexts> type1_subfield_values;
};

struct TransactionStore : TransactionReadState {
  TransactionStore();
  ~TransactionStore();
  TransactionStore(const TransactionStore&) = delete;
  TransactionStore& operator=(const TransactionStore&) = delete;

  bool library_initialised = false;

  // The transaction. transaction_buffer always holds buffer_length + 1 bytes;
  // the spare last byte is 0 and never written.
  TransactionBytes transaction_buffer;
  int64_t buffer_length = 0;
  Encoding current_encoding = Encoding::kTraditional;
  OwnedXmlDocument xml_document;
  // The prefixes edits declared on xml_document's root: such a declaration
  // goes again with the last name that uses it, so what an edit gives it
  // takes back. A document read or made has none; they go with the document.
  std::vector<std::string> xml_edit_declarations;
  // The s:ids that alone keep an element edits left holding no value (a
  // container emptied field by field that a reference names): a record
  // deletion that takes the last such reference out takes such an element
  // out too, where one the file held empty stays. A document read or made
  // has none; they go with the document.
  std::unordered_set<std::string> xml_ids_keeping_emptied;
  std::string xml_text;  // serialised xml_document, made on demand
  bool xml_text_valid = false;
  RebuildUndo rebuild_undo;
  // The copies of the record objects an edit's re-read kept aside, for the
  // next edit's copies: their blocks are reused rather than given back.
  RecordList spare_record_objects;
  // Set while an edit only checks what it would write (RebuildChecksOnly).
  bool rebuild_checks_only = false;
  std::string list_separator = ", ";

  // Errors.
  bool show_error_messages = true;
  std::string last_error = std::string(kOkNoError);

  // Settings of "Quendral.ini".
  int type1_record_number_of_fields = 19;
  int type1_record_1_01 = 0;
  int type1_record_1_01_IDC_double_digit = 0;
  // XML documents nested deeper than this many elements are refused at load
  // (the standard's documents are a few dozen levels deep).
  int xml_max_nesting_depth = kDefaultXmlNestingDepth;
  // The namespace name the XML editor declares for the int-i prefix of the
  // Type-2 elements when a document does not bind it.
  std::string xml_int_i_namespace = std::string(kDefaultIntINamespace);
  std::string settings_folder;
  std::string library_ini_path;
  std::string window_ini_path;

  // Type-2 name template (shared by every Type-2 record's table).
  FieldCatalogue type2_template_grid{kType2RowCount};
  // Profile and encoding the template was last filled for (-1: not yet), so
  // a fill with the same pair costs nothing.
  int type2_template_profile = -1;
  int type2_template_encoding = -1;

  // Which record types a batch export writes, indexed by TypeSlot.
  std::array<bool, kTypeCount> extract_record_type{};

  // State of the query interface: the last search by IDC and the text the
  // last field query answered (valid until the next one); the caches are
  // part of the read state.
  RecordSearchState search;
  std::string field_query_text;

  // IDC of the record the last image-file insertion wrote (0 when it was refused).
  int last_inserted_idc = 0;

  // A number that is no record type answers an empty list (Type-1's slot,
  // which never holds objects), never memory outside the array.
  RecordList& List(int record_type) { return record_lists[SlotOrType1(record_type)]; }
  const RecordList& List(int record_type) const { return record_lists[SlotOrType1(record_type)]; }
  // Whether the open transaction holds the type; false for a number that is no type.
  bool Present(int record_type) const {
    const auto info = RecordTypeOf(record_type);
    return info && record_present[static_cast<size_t>(info->slot)];
  }
  const uint8_t* Bytes() const { return transaction_buffer.data(); }

 private:
  static size_t SlotOrType1(int record_type) {
    const auto info = RecordTypeOf(record_type);
    return info ? static_cast<size_t>(info->slot) : 0;
  }
};

// The store every entry point works on. A batch job or a test may install a
// store of its own for a while with StoreScope.
TransactionStore& Store();
class StoreScope {
 public:
  explicit StoreScope(TransactionStore& store);
  ~StoreScope();
  StoreScope(const StoreScope&) = delete;
  StoreScope& operator=(const StoreScope&) = delete;

 private:
  TransactionStore* previous_;
};

// Life cycle.
void InitLibraryState();
void InitLibraryOnceIfNeeded();
void ClearTransactionState();
void FreeLibraryState();
void SetAllRecordTypeFlags(bool value);
// Room a transaction's block keeps past its bytes and the spare byte, so
// that edits which grow it a little (a value, a record) move it in place.
size_t TransactionRoom(size_t length);
// Replaces the transaction bytes with a copy (adds the zero spare byte).
void SetTransactionBytes(const std::vector<uint8_t>& bytes);
// A block holding a copy of the bytes and the zero spare byte, as
// transaction_buffer holds them.
TransactionBytes TransactionBlockOf(std::span<const uint8_t> bytes);
// What a read of new content starts from, made beside the held read state:
// the held flags that steer it, its IDC counter, its Type-2 name style and
// its Type-1 table (whose values the read empties); the rest as a new store
// has it, as the read clears it.
TransactionReadState StartOfRead(const TransactionReadState& held);
// The store's read state and another change places, allocating nothing:
// a read made beside the held state is taken, or the held one put back.
void ExchangeReadState(TransactionStore& s, TransactionReadState& other) noexcept;
// Takes the block over as the transaction bytes (adds the zero spare byte);
// a block with room for one more byte is kept where it is, never copied.
void TakeTransactionBytes(TransactionBytes bytes);
// The same, giving the store's former block back in `bytes` (emptied, its
// memory kept) so that a caller reading many files reuses one block.
void ExchangeTransactionBytes(TransactionBytes& bytes);
// The same from a copy of the caller's bytes, reusing the buffer's memory
// when it is large enough (a re-read of a big file allocates nothing), else
// into a new block with TransactionRoom.
void CopyTransactionBytes(std::span<const uint8_t> bytes);
// Before the bytes from..to of the transaction change (a new block: all of
// them): the records there that the next read refills rather than makes anew
// (skip_type's are made anew too) hold their values as texts of their own,
// so that a field the new bytes lack keeps its value, as a refill keeps it.
void KeepValuesOfChangedRecords(int64_t from, int64_t to, int skip_type = 0);
// Releases the objects of one type and forgets every pointer to them.
void ReleaseRecordObjects(int record_type);
// After a parse pass: objects beyond the records the pass read (record_index)
// belong to records the transaction no longer holds, and are released; or,
// given kept (its room reserved), moved there in list order.
void DropObjectsBeyondRecordIndex(RecordList* kept = nullptr);

// Clock used for the dates of new transactions (tests install a fixed one).
using Clock = std::function<std::chrono::system_clock::time_point()>;
// Installs a clock (nullptr: the system clock); answers the one it replaces.
Clock SetClock(Clock clock);
std::chrono::system_clock::time_point Now();

}  // namespace nist
