// The transaction store: the one open transaction (its bytes or its XML
// document), the record objects parsed from it, the per-type flags that steer
// reading and display, and the error reporter every record-layer call uses.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/field_table.h"
#include "record_layer/record_image.h"
#include "record_layer/text_grid.h"

namespace pugi {
class xml_document;
}

namespace nist {

// Separators of the traditional encoding.
inline constexpr uint8_t US = 0x1F;  // between items, and type/IDC in CNT
inline constexpr uint8_t RS = 0x1E;  // between repeated subfields
inline constexpr uint8_t GS = 0x1D;  // between fields of a tagged record
inline constexpr uint8_t FS = 0x1C;  // after the last field of a tagged record

inline constexpr std::string_view kOkNoError = "OK. No error";
inline constexpr std::string_view kNotLoadedMessage =
    "Error: NIST file is not yet created or read.\nPlease create or read NIST file at first.";

// Record types in slot order: 1 .. 22, 98, 99.
inline constexpr int kTypeCount = 24;
inline constexpr std::array<int, kTypeCount> kRecordTypes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                             13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 98, 99};
// Slot of a record type in 24-wide arrays, or -1 for a number that is no type.
constexpr int TypeSlot(int record_type) {
  if (record_type >= 1 && record_type <= 22) return record_type - 1;
  if (record_type == 98) return 22;
  if (record_type == 99) return 23;
  return -1;
}
constexpr bool IsRecordType(int record_type) { return TypeSlot(record_type) >= 0; }

// Rows of the tagged tables and the field position arrays.
inline constexpr int kTaggedRowCount = 999;
inline constexpr int kType2RowCount = 16384;
inline constexpr int kFieldPositionCount = 1025;         // entries 0 .. 1024
inline constexpr int kType2FieldPositionCount = 16385;  // entries 0 .. 16384

// Slots of the header texts that the traditional reader keeps for
// Types 10, 13 to 17, 19 and 20 (field 6 .. 11).
inline constexpr int kSlotHLL = 4;
inline constexpr int kSlotVLL = 5;
inline constexpr int kSlotSLC = 6;
inline constexpr int kSlotTHPS = 7;
inline constexpr int kSlotTVPS = 8;
inline constexpr int kSlotCGA = 9;

// Number of value-text slots of a record class (slot 0 is unused: slots count from 1).
int SubfieldSlotCount(int record_type);

// One parsed record of any type 2 to 99 (the record classes T_T2 .. T_T99 are
// this one data holder; what a type does not use stays empty).
struct NistRecord {
  explicit NistRecord(int type);

  int record_type = 0;
  int32_t LEN = 0;
  std::string RCC;
  std::string IDC;
  // Index = slot, 1-based; grows to the highest slot written (read through Slot).
  std::vector<std::string> subfield_values;

  // Record data (field 999 or the fixed-layout image): a view into
  // transaction_buffer for traditional reads, or into own_data for XML reads.
  const uint8_t* image_data = nullptr;
  int64_t image_length = 0;
  std::vector<uint8_t> own_data;

  int64_t len_value_start = 0, len_value_end = 0;
  int64_t data_value_start = 0, data_value_end = 0;

  // Decoded image and what the decoder found.
  int image_ppi = 0;
  int image_bits = 0;
  std::string image_comment;
  RecordImage bitmap;
  bool has_bitmap = false;

  FieldTable field_table;

  int64_t record_start = 0, record_end = 0;
  // Tagged types only, indexed by field number up to the highest field the
  // record holds (a record costs what its fields cost); an absent field has
  // the end of the field before it as its start and end. Type-2 leaves them empty and
  // keeps only the fields it holds in type2_positions (a record may name any
  // of 16383 fields but holds few): read positions through FieldStart /
  // FieldEnd, which answer for every type.
  std::vector<int64_t> field_start, field_end;
  std::map<int, std::pair<int64_t, int64_t>> type2_positions;  // field -> (start, end)

  // Type-9 only.
  std::array<int64_t, 13> header_value_start{}, header_value_end{};
  std::array<int32_t, 13> header_present{};
  std::unique_ptr<TextGrid> minutiae_table;

  std::string& Slot(int slot);
  std::string_view Slot(int slot) const;
  int64_t FieldStart(int field) const { return PositionOf(field_start, field, true); }
  int64_t FieldEnd(int field) const { return PositionOf(field_end, field, false); }
  std::span<const uint8_t> Data() const {
    return image_data ? std::span<const uint8_t>(image_data, static_cast<size_t>(image_length))
                      : std::span<const uint8_t>();
  }

 private:
  int64_t PositionOf(const std::vector<int64_t>& positions, int field, bool start) const {
    if (field < 0) return 0;
    if (record_type == 2) {
      auto it = type2_positions.upper_bound(field);
      if (it == type2_positions.begin()) return 0;
      --it;
      return it->first == field && start ? it->second.first : it->second.second;
    }
    if (static_cast<size_t>(field) < positions.size()) return positions[static_cast<size_t>(field)];
    return field_end.empty() ? 0 : field_end.back();
  }
};

using T_T2 = NistRecord;
using T_T3 = NistRecord;
using T_T4 = NistRecord;
using T_T5 = NistRecord;
using T_T6 = NistRecord;
using T_T7 = NistRecord;
using T_T8 = NistRecord;
using T_T9 = NistRecord;
using T_T10 = NistRecord;
using T_T11 = NistRecord;
using T_T12 = NistRecord;
using T_T13 = NistRecord;
using T_T14 = NistRecord;
using T_T15 = NistRecord;
using T_T16 = NistRecord;
using T_T17 = NistRecord;
using T_T18 = NistRecord;
using T_T19 = NistRecord;
using T_T20 = NistRecord;
using T_T21 = NistRecord;
using T_T22 = NistRecord;
using T_T98 = NistRecord;
using T_T99 = NistRecord;

using RecordList = std::vector<std::unique_ptr<NistRecord>>;

struct TagInfo {
  int record_type = -1;
  int tag_tf = -1;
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

inline constexpr int kXmlContentEntries = 1001;
inline constexpr int kDefaultXmlNestingDepth = 256;
inline constexpr int kMaxXmlNestingDepth = 4096;
inline constexpr int kType1ValueTexts = 30;

struct TransactionStore {
  TransactionStore();
  ~TransactionStore();
  TransactionStore(const TransactionStore&) = delete;
  TransactionStore& operator=(const TransactionStore&) = delete;

  bool library_initialised = false;

  // The transaction. transaction_buffer always holds buffer_length + 1 bytes;
  // the spare last byte is 0 and never written.
  std::vector<uint8_t> transaction_buffer;
  int64_t buffer_length = 0;
  int64_t position_in_buffer = 0;
  int current_encoding = 0;  // 0 traditional, 1 NIEM XML
  std::unique_ptr<pugi::xml_document> xml_document;
  std::string xml_text;  // serialised xml_document, made on demand
  bool xml_text_valid = false;
  std::vector<uint8_t> edit_buffer;
  std::string list_separator = ", ";

  // Reader working state.
  std::string last_idc;
  int64_t word_start = 0;
  int64_t max_field_length = 16384;
  TagInfo tag_info;

  // Errors.
  int show_error_messages = 1;
  std::string last_error = std::string(kOkNoError);

  // Type-1.
  FieldTable type1_grid;
  int32_t type1_len = 0;
  std::string type1_cnt;
  std::array<int64_t, 4> type1_marks{};
  std::vector<int64_t> type1_field_start = std::vector<int64_t>(kFieldPositionCount, 0);
  std::vector<int64_t> type1_field_end = std::vector<int64_t>(kFieldPositionCount, 0);

  // Settings of "Quendral.ini".
  int type1_record_number_of_fields = 19;
  int type1_record_1_01 = 0;
  int type1_record_1_01_IDC_double_digit = 0;
  // XML documents nested deeper than this many elements are refused at load
  // (the standard's documents are a few dozen levels deep).
  int xml_max_nesting_depth = kDefaultXmlNestingDepth;
  std::string settings_folder;
  std::string library_ini_path;
  std::string window_ini_path;

  // Type-2 name template (shared by every Type-2 record's table).
  FieldCatalogue type2_template_grid{kType2RowCount};
  int type2_field_names = 1;
  // Profile and encoding the template was last filled for (-1: not yet), so
  // a fill with the same pair costs nothing.
  int type2_template_profile = -1;
  int type2_template_encoding = -1;

  // Record lists and per-type flags, all indexed by TypeSlot (24 wide; the
  // Type-1 entry of the record lists stays empty).
  std::array<RecordList, kTypeCount> record_lists;
  std::array<int, kTypeCount> record_present{};
  std::array<int, kTypeCount> create_record_objects{};
  std::array<int, kTypeCount> record_edited{};
  std::array<int, kTypeCount> record_index{};
  std::array<NistRecord*, kTypeCount> current_record_object{};
  std::array<int, kTypeCount> images_created{};
  std::array<bool, kTypeCount> extract_record_type{};
  int minutiae_table_present = 0;
  int measure_image_dimensions = 1;
  int highest_idc = 0;

  // Caches of the query interface.
  RecordTextCache record_text_cache;
  BinaryDataCache binary_data_cache;

  // The XML reader's Type-1 content table and value texts.
  int xml_content_count = 0;
  std::array<int32_t, kXmlContentEntries> xml_content_rcc{};
  std::array<int32_t, kXmlContentEntries> xml_content_idc{};
  std::array<std::string, kType1ValueTexts> type1_subfield_values;

  // A number that is no record type answers an empty list (Type-1's slot,
  // which never holds objects), never memory outside the array.
  RecordList& List(int record_type) { return record_lists[std::max(TypeSlot(record_type), 0)]; }
  const RecordList& List(int record_type) const { return record_lists[std::max(TypeSlot(record_type), 0)]; }
  const uint8_t* Bytes() const { return transaction_buffer.data(); }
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
void SetAllRecordTypeFlags(int value);
// Replaces the transaction bytes (adds the zero spare byte).
void SetTransactionBytes(std::vector<uint8_t> bytes);
// The same from a copy of the caller's bytes, reusing the buffer's memory
// when it is large enough (a re-read of a big file allocates nothing).
void CopyTransactionBytes(std::span<const uint8_t> bytes);
// Releases the objects of one type and forgets every pointer to them.
void ReleaseRecordObjects(int record_type);
// After a parse pass: objects beyond the records the pass read (record_index)
// belong to records the transaction no longer holds, and are released.
void DropObjectsBeyondRecordIndex();

// Errors: records last_error and, when show_error_messages is 1, hands the
// text to the installed sink (the windows show a message box).
using ErrorSink = std::function<void(const std::string&)>;
void SetErrorSink(ErrorSink sink);
void ReportError(const std::string& message);
// Whether a transaction is loaded in the current encoding: the XML document
// in XML mode, the traditional bytes otherwise. Every "is anything open?"
// test asks this, never a buffer length.
bool TransactionLoaded();
// The common head of queries and edits: reports and answers false when no
// transaction is loaded, else sets last_error to "OK. No error".
bool RequireTransaction();

// Clock used for the dates of new transactions (tests install a fixed one).
using Clock = std::function<std::chrono::system_clock::time_point()>;
void SetClock(Clock clock);
std::chrono::system_clock::time_point Now();

// Decimal integer of a text (leading zeros and sign allowed, nothing else);
// nullopt when it is not one.
std::optional<int64_t> ParseInteger(std::string_view text);
// Integer value or a default.
int64_t IntegerOr(std::string_view text, int64_t fallback);
// Finite decimal number of a whole text, or a default.
double FloatOr(std::string_view text, double fallback);
// The nearest integer, halves to the even neighbour; held inside int, 0 for
// a value that is not finite.
int RoundHalfEven(double value);

}  // namespace nist
