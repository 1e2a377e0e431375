/*
 * Holds the state behind the one open transaction and hands each thread the store it works on: the
 * one a StoreScope installed there, else a default shared by the process. The other functions
 * reach that store through Store(), set it up from defaults and the ini file, and clear or release
 * what a read filled. New bytes come in through ExchangeTransactionBytes or CopyTransactionBytes;
 * both first let records that will be refilled take their values out of the old block, then add
 * the spare zero byte and drop the undo of the last rebuild.
 */
#include "record_layer/store.h"

#include <pugixml.hpp>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/ini_file.h"
#include "platform/installed_hook.h"
#include "platform/settings_folder.h"
#include "record_layer/catalogues/type1_catalogue.h"

namespace nist {

namespace {

TransactionStore& DefaultStore() {
  static TransactionStore store;
  return store;
}
// Per thread: a batch worker's scope never shows through to another thread.
thread_local TransactionStore* t_current = nullptr;
// Tests fix it; the program keeps the system clock.
constinit platform::InstalledHook<Clock> g_clock;

// Row count of type1_grid: the catalogue rows must exist, and the position
// arrays hold 1025 entries.
int ClampType1Rows(int rows) { return rows < 2 ? 2 : (rows > 1025 ? 1025 : rows); }

// The bytes into the block (sized without a fill) by one memcpy: the
// vector's own range insert goes byte by byte through the allocator.
void AssignBytes(TransactionBytes& block, std::span<const uint8_t> bytes) {
  // An empty span may carry a null pointer, which memcpy must not be given even for length 0,
  // hence the test after the resize.
  block.resize(bytes.size());
  if (!bytes.empty()) std::memcpy(block.data(), bytes.data(), bytes.size());
}

// A copy with room for the spare byte, so adding it moves nothing.
TransactionBytes CopyWithSpareRoom(std::span<const uint8_t> bytes) {
  TransactionBytes copy;
  copy.reserve(bytes.size() + 1);
  AssignBytes(copy, bytes);
  return copy;
}

}  // namespace


TransactionStore::TransactionStore() {
  // Even a store with no transaction holds the spare byte: buffer_length is 0 and the block has
  // one byte of 0.
  transaction_buffer.assign(1, 0);
  create_record_objects.fill(true);
  record_edited.fill(true);
  extract_record_type.fill(true);
}

TransactionStore::~TransactionStore() = default;

TransactionStore& Store() { return t_current ? *t_current : DefaultStore(); }

// Scopes nest: each remembers the store it displaced, so they must end in reverse order on the
// thread that made them, and the store must outlive its scope.
StoreScope::StoreScope(TransactionStore& store) : previous_(t_current) { t_current = &store; }
StoreScope::~StoreScope() { t_current = previous_; }

void InitLibraryState() {
  TransactionStore& s = Store();
  s.current_encoding = Encoding::kTraditional;
  s.list_separator = ", ";

  s.settings_folder = platform::SettingsFolderFor("Pellomar");
  // Without the folder a new store keeps empty paths, the ini file is not read, and the defaults
  // set below stand.
  if (platform::EnsureFolder(s.settings_folder)) {
    s.library_ini_path = s.settings_folder + "Quendral.ini";
    s.window_ini_path = s.settings_folder + "Pellomar.ini";
  }
  s.type1_record_number_of_fields = 19;
  s.type1_record_1_01 = 0;
  s.type1_record_1_01_IDC_double_digit = 0;
  s.xml_max_nesting_depth = kDefaultXmlNestingDepth;
  s.xml_int_i_namespace = std::string(kDefaultIntINamespace);
  if (!s.library_ini_path.empty()) {
    platform::IniFile ini(s.library_ini_path);
    // The row count is held to 2 .. 1025: an entry of 0 gives 2, one of 5000 gives 1025.
    s.type1_record_number_of_fields =
        ClampType1Rows(ini.ReadInteger("Quendral", "type1_record_number_of_fields", 19));
    s.type1_record_1_01 = ini.ReadInteger("Quendral", "type1_record_1_01", 0);
    s.type1_record_1_01_IDC_double_digit = ini.ReadInteger("Quendral", "type1_record_1_01_IDC_double_digit", 0);
    // A depth of 0 or less cannot be meant; a huge one would bring back the
    // cost the limit is there to avoid.
    const int depth = ini.ReadInteger("Quendral", "xml_max_nesting_depth", kDefaultXmlNestingDepth);
    // An entry of 0 gives the default 256, 300 stays 300, and 10000 is cut to 4096.
    s.xml_max_nesting_depth = depth < 1 ? kDefaultXmlNestingDepth : std::min(depth, kMaxXmlNestingDepth);
    s.xml_int_i_namespace = ini.ReadString("Quendral", "xml_int_i_namespace", s.xml_int_i_namespace);
  }

  s.show_error_messages = true;
  s.last_error = std::string(kOkNoError);
  s.transaction_buffer.assign(1, 0);
  s.buffer_length = 0;
  s.rebuild_undo = RebuildUndo{};
  s.xml_text.clear();
  s.xml_text_valid = false;

  // Built only now because its number of rows comes from the settings read above.
  s.type1_grid = FieldTable(&Type1Catalogue(), s.type1_record_number_of_fields);
  for (auto& list : s.record_lists) list.clear();
  s.current_record_object.fill(nullptr);
  s.extract_record_type.fill(true);

  s.type2_field_names = 1;
  FillType2FieldTemplate(1);

  s.create_record_objects.fill(true);
  s.record_edited.fill(true);
  // Set last, so that a first set-up stopped by an exception is tried again by
  // InitLibraryOnceIfNeeded. The flag belongs to the store, so a store installed by a scope needs
  // its own set-up.
  s.library_initialised = true;
}

void InitLibraryOnceIfNeeded() {
  if (!Store().library_initialised) InitLibraryState();
}

void ReleaseRecordObjects(int record_type) {
  TransactionStore& s = Store();
  const int slot = TypeSlot(record_type);
  // A number that is no record type has no slot and must not index the arrays.
  if (slot < 0) return;
  s.record_lists[slot].clear();
  s.current_record_object[slot] = nullptr;
  s.images_created[slot] = false;
}

void DropObjectsBeyondRecordIndex(RecordList* kept) {
  TransactionStore& s = Store();
  for (const RecordTypeInfo& info : kRecordTypeTable) {
    if (info.layout == RecordLayout::kType1) continue;
    const int slot = info.slot;
    RecordList& list = s.record_lists[slot];
    // record_index counts the records the pass read: with 5 objects and an index of 3, entries 3
    // and 4 go. A negative index counts as 0.
    const size_t used = static_cast<size_t>(std::max(s.record_index[slot], 0));
    if (list.size() <= used) continue;
    for (size_t i = used; i < list.size(); ++i) {
      // Compared before the move below, which takes the pointer out of the list entry. An object
      // moved to kept is no longer the current one either.
      if (list[i].get() == s.current_record_object[slot]) s.current_record_object[slot] = nullptr;
      if (kept) kept->push_back(std::move(list[i]));
    }
    list.resize(used);
  }
}

void ClearTransactionState() {
  TransactionStore& s = Store();
  s.minutiae_table_present = false;
  s.read_records_end = 0;
  s.read_every_listed_record = false;
  s.listed_records_end_confirmed = false;
  s.measure_image_dimensions = 1;

  s.record_present[TypeSlot(1)] = false;
  s.type1_marks.fill(0);
  s.type1_len = 0;
  s.type1_cnt.clear();
  s.type1_fields_twice.clear();
  s.type1_grid.ClearValues();
  std::fill(s.type1_field_start.begin(), s.type1_field_start.end(), 0);
  std::fill(s.type1_field_end.begin(), s.type1_field_end.end(), 0);

  s.xml_content_count = 0;
  s.xml_content_rcc.fill(0);
  s.xml_content_idc.fill(0);
  for (int i = 1; i < kType1ValueTexts; ++i) s.type1_subfield_values[i].clear();  // slot 0: the category code

  for (const RecordTypeInfo& info : kRecordTypeTable) {
    if (info.layout == RecordLayout::kType1) continue;
    const int slot = info.slot;
    s.record_present[slot] = false;
    s.record_index[slot] = 0;
    // With the create flag off the objects stay in the list for the next read to refill; only the
    // index goes back to 0.
    if (s.create_record_objects[slot]) ReleaseRecordObjects(info.number);
  }

  // The caches are labelled by record type and IDC alone, which the next transaction may use
  // again, so they go with the old one.
  s.record_text_cache = RecordTextCache{};
  s.binary_data_cache = BinaryDataCache{};
}

void FreeLibraryState() {
  TransactionStore& s = Store();
  for (auto& list : s.record_lists) list.clear();
  s.current_record_object.fill(nullptr);
  s.spare_record_objects = RecordList();
  s.xml_document.reset();
  s.xml_edit_declarations.clear();
  s.xml_ids_keeping_emptied.clear();
}

void SetAllRecordTypeFlags(bool value) {
  TransactionStore& s = Store();
  s.create_record_objects.fill(value);
  s.record_edited.fill(value);
}

// A sixteenth of the length, at most 1 MiB, plus 4096: 160000 bytes get 14096 of room, and from 16
// MiB on it stays at 1052672.
size_t TransactionRoom(size_t length) { return std::min<size_t>(length / 16, size_t{1} << 20) + 4096; }

void SetTransactionBytes(const std::vector<uint8_t>& bytes) { TakeTransactionBytes(CopyWithSpareRoom(bytes)); }

// After the exchange the parameter holds the store's former block, which is freed on return.
void TakeTransactionBytes(TransactionBytes bytes) { ExchangeTransactionBytes(bytes); }

// The block's size counts the spare byte, so 3 bytes give a block of 4. TakeTransactionBytes adds
// that byte itself and would take this one for data.
TransactionBytes TransactionBlockOf(std::span<const uint8_t> bytes) {
  TransactionBytes block = CopyWithSpareRoom(bytes);
  block.push_back(0);  // within the room reserved
  return block;
}

TransactionReadState StartOfRead(const TransactionReadState& held) {
  TransactionReadState start;
  start.type1_grid = held.type1_grid;
  start.create_record_objects = held.create_record_objects;
  start.record_edited = held.record_edited;
  start.record_index = held.record_index;
  // These pointers still aim at objects the held state owns, since the new state's lists start
  // empty.
  start.current_record_object = held.current_record_object;
  start.images_created = held.images_created;
  start.highest_idc = held.highest_idc;
  start.type2_field_names = held.type2_field_names;
  return start;
}

void ExchangeReadState(TransactionStore& s, TransactionReadState& other) noexcept {
  // An exception leaving a noexcept function ends the program, so a member whose swap could throw
  // is stopped at compile time. Only the read state changes places; bytes, document and settings
  // stay in the store.
  static_assert(std::is_nothrow_swappable_v<TransactionReadState>);
  std::swap(static_cast<TransactionReadState&>(s), other);
}

void KeepValuesOfChangedRecords(int64_t from, int64_t to, int skip_type) {
  TransactionStore& s = Store();
  const int skip_slot = TypeSlot(skip_type);
  for (const RecordTypeInfo& info : kRecordTypeTable) {
    if (info.layout == RecordLayout::kType1 || s.create_record_objects[info.slot] || info.slot == skip_slot) continue;
    // Both ranges exclude their end. An insertion at 100 is tested as 100 .. 101: a record at 100
    // .. 150 is touched, one at 50 .. 100 is not.
    for (auto& record : s.record_lists[info.slot])
      // A change of no bytes (an insertion) counts as one at its place.
      if (from < record->record_end && record->record_start < std::max(to, from + 1))
        record->field_table.OwnBlockValues();
  }
}

void ExchangeTransactionBytes(TransactionBytes& bytes) {
  TransactionStore& s = Store();
  // Must come before the swap, while the old block is still there to copy the values from.
  KeepValuesOfChangedRecords(0, INT64_MAX);
  // Taken before the spare byte is added, so buffer_length counts data only.
  const auto length = static_cast<int64_t>(bytes.size());
  // Exactly one byte more, never the doubling growth of a full vector.
  if (bytes.capacity() == bytes.size()) bytes.reserve(bytes.size() + 1);
  bytes.push_back(0);  // the spare byte after the data
  s.transaction_buffer.swap(bytes);
  bytes.clear();
  s.buffer_length = length;
  s.rebuild_undo = RebuildUndo{};
}

void CopyTransactionBytes(std::span<const uint8_t> bytes) {
  TransactionStore& s = Store();
  const uint8_t* own = s.transaction_buffer.data();
  // Tests whether the two ranges overlap. Clearing and refilling the buffer would destroy a source
  // that lies inside it, so such bytes are copied out first.
  if (!bytes.empty() && bytes.data() < own + s.transaction_buffer.size() && own < bytes.data() + bytes.size()) {
    TakeTransactionBytes(CopyWithSpareRoom(bytes));  // the caller's bytes are ours
    return;
  }
  KeepValuesOfChangedRecords(0, INT64_MAX);
  s.transaction_buffer.clear();
  // Clearing kept the capacity, so a block that is large enough is reused. Otherwise it is freed
  // before the new one is reserved, so that two big blocks are not held at once.
  if (s.transaction_buffer.capacity() < bytes.size() + 1) {
    s.transaction_buffer = TransactionBytes();  // the old block goes first
    s.transaction_buffer.reserve(bytes.size() + 1 + TransactionRoom(bytes.size()));
  }
  AssignBytes(s.transaction_buffer, bytes);
  s.transaction_buffer.push_back(0);  // the spare byte after the data
  s.buffer_length = static_cast<int64_t>(bytes.size());
  // The undo's spans are positions in the bytes just replaced and mean nothing in the new ones.
  s.rebuild_undo = RebuildUndo{};
}

Clock SetClock(Clock clock) { return g_clock.Install(std::move(clock)); }

std::chrono::system_clock::time_point Now() {
  // Looked up on each call, so a newly installed clock counts from the next call on.
  const auto clock = g_clock.Get();
  return clock ? (*clock)() : std::chrono::system_clock::now();
}


}  // namespace nist
