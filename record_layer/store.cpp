#include "record_layer/store.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <pugixml.hpp>

#include "platform/ini_file.h"
#include "platform/settings_folder.h"
#include "record_layer/catalogues/type1_catalogue.h"

namespace nist {

namespace {

TransactionStore& DefaultStore() {
  static TransactionStore store;
  return store;
}
TransactionStore* g_current = nullptr;
ErrorSink g_sink;
Clock g_clock;

// Value-text slots per record type (2 .. 22, 98, 99).
int SlotCountOf(int type) {
  switch (type) {
    case 2: return 155;
    case 3: case 4: case 5: case 6: return 12;
    case 7: return 7;
    case 8: return 5;
    case 9: return 288;
    case 10: return 165;
    case 11: return 181;
    case 12: return 84;
    case 13: return 84;
    case 14: return 96;
    case 15: return 71;
    case 16: return 54;
    case 17: return 98;
    case 18: return 112;
    case 19: return 76;
    case 20: return 65;
    case 21: case 22: return 53;
    case 98: return 12;
    case 99: return 44;
    default: return 0;
  }
}

// Row count of type1_grid: the catalogue rows must exist, and the position
// arrays hold 1025 entries.
int ClampType1Rows(int rows) { return rows < 2 ? 2 : (rows > 1025 ? 1025 : rows); }

}  // namespace

int SubfieldSlotCount(int record_type) { return SlotCountOf(record_type); }

// The value texts grow to the highest slot written: the traditional readers
// write a few of a type's slots, so a record costs what it holds.
NistRecord::NistRecord(int type) : record_type(type) {}

std::string& NistRecord::Slot(int slot) {
  if (slot < 0 || slot > SlotCountOf(record_type)) {
    static thread_local std::string sink;
    sink.clear();
    return sink;  // out-of-range slots are never stored
  }
  if (slot >= static_cast<int>(subfield_values.size())) subfield_values.resize(static_cast<size_t>(slot) + 1);
  return subfield_values[slot];
}

std::string_view NistRecord::Slot(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(subfield_values.size())) return {};
  return subfield_values[slot];
}

TransactionStore::TransactionStore() {
  transaction_buffer.assign(1, 0);
  create_record_objects.fill(1);
  record_edited.fill(1);
  extract_record_type.fill(true);
}

TransactionStore::~TransactionStore() = default;

TransactionStore& Store() { return g_current ? *g_current : DefaultStore(); }

StoreScope::StoreScope(TransactionStore& store) : previous_(g_current) { g_current = &store; }
StoreScope::~StoreScope() { g_current = previous_; }

void InitLibraryState() {
  TransactionStore& s = Store();
  s.current_encoding = 0;
  s.list_separator = ", ";

  s.settings_folder = platform::SettingsFolderFor("Pellomar");
  if (platform::EnsureFolder(s.settings_folder)) {
    s.library_ini_path = s.settings_folder + "Quendral.ini";
    s.window_ini_path = s.settings_folder + "Pellomar.ini";
  }
  s.type1_record_number_of_fields = 19;
  s.type1_record_1_01 = 0;
  s.type1_record_1_01_IDC_double_digit = 0;
  s.xml_max_nesting_depth = kDefaultXmlNestingDepth;
  if (!s.library_ini_path.empty()) {
    platform::IniFile ini(s.library_ini_path);
    s.type1_record_number_of_fields =
        ClampType1Rows(ini.ReadInteger("Quendral", "type1_record_number_of_fields", 19));
    s.type1_record_1_01 = ini.ReadInteger("Quendral", "type1_record_1_01", 0);
    s.type1_record_1_01_IDC_double_digit = ini.ReadInteger("Quendral", "type1_record_1_01_IDC_double_digit", 0);
    // A depth of 0 or less cannot be meant; a huge one would bring back the
    // cost the limit is there to avoid.
    const int depth = ini.ReadInteger("Quendral", "xml_max_nesting_depth", kDefaultXmlNestingDepth);
    s.xml_max_nesting_depth = depth < 1 ? kDefaultXmlNestingDepth : std::min(depth, kMaxXmlNestingDepth);
  }

  s.show_error_messages = 1;
  s.last_error = std::string(kOkNoError);
  s.transaction_buffer.assign(1, 0);
  s.buffer_length = 0;
  s.edit_buffer.clear();
  s.xml_text.clear();
  s.xml_text_valid = false;

  s.type1_grid = FieldTable(&Type1Catalogue(), s.type1_record_number_of_fields);
  for (auto& list : s.record_lists) list.clear();
  s.current_record_object.fill(nullptr);
  s.extract_record_type.fill(true);

  s.type2_field_names = 1;
  FillType2FieldTemplate(1);

  s.create_record_objects.fill(1);
  s.record_edited.fill(1);
  s.library_initialised = true;
}

void InitLibraryOnceIfNeeded() {
  if (!Store().library_initialised) InitLibraryState();
}

void ReleaseRecordObjects(int record_type) {
  TransactionStore& s = Store();
  const int slot = TypeSlot(record_type);
  if (slot < 0) return;
  s.record_lists[slot].clear();
  s.current_record_object[slot] = nullptr;
  s.images_created[slot] = 0;
}

void DropObjectsBeyondRecordIndex() {
  TransactionStore& s = Store();
  for (int type : kRecordTypes) {
    if (type == 1) continue;
    const int slot = TypeSlot(type);
    RecordList& list = s.record_lists[slot];
    const size_t used = static_cast<size_t>(std::max(s.record_index[slot], 0));
    if (list.size() <= used) continue;
    for (size_t i = used; i < list.size(); ++i)
      if (list[i].get() == s.current_record_object[slot]) s.current_record_object[slot] = nullptr;
    list.resize(used);
  }
}

void ClearTransactionState() {
  TransactionStore& s = Store();
  s.last_idc.clear();
  s.minutiae_table_present = 0;
  s.measure_image_dimensions = 1;
  s.position_in_buffer = 0;

  s.record_present[TypeSlot(1)] = 0;
  s.type1_marks.fill(0);
  s.type1_len = 0;
  s.type1_cnt.clear();
  s.type1_grid.ClearValues();
  std::fill(s.type1_field_start.begin(), s.type1_field_start.end(), 0);
  std::fill(s.type1_field_end.begin(), s.type1_field_end.end(), 0);

  s.xml_content_count = 0;
  s.xml_content_rcc.fill(0);
  s.xml_content_idc.fill(0);
  for (int i = 1; i < kType1ValueTexts; ++i) s.type1_subfield_values[i].clear();  // slot 0: the category code

  for (int type : kRecordTypes) {
    if (type == 1) continue;
    const int slot = TypeSlot(type);
    s.record_present[slot] = 0;
    s.record_index[slot] = 0;
    if (s.create_record_objects[slot] == 1) ReleaseRecordObjects(type);
  }

  s.record_text_cache = RecordTextCache{};
  s.binary_data_cache = BinaryDataCache{};
}

void FreeLibraryState() {
  TransactionStore& s = Store();
  for (auto& list : s.record_lists) list.clear();
  s.current_record_object.fill(nullptr);
  s.xml_document.reset();
}

void SetAllRecordTypeFlags(int value) {
  TransactionStore& s = Store();
  s.create_record_objects.fill(value);
  s.record_edited.fill(value);
}

void SetTransactionBytes(std::vector<uint8_t> bytes) {
  TransactionStore& s = Store();
  s.buffer_length = static_cast<int64_t>(bytes.size());
  bytes.push_back(0);  // the spare byte after the data
  s.transaction_buffer = std::move(bytes);
}

void CopyTransactionBytes(std::span<const uint8_t> bytes) {
  TransactionStore& s = Store();
  const uint8_t* own = s.transaction_buffer.data();
  if (!bytes.empty() && bytes.data() < own + s.transaction_buffer.size() && own < bytes.data() + bytes.size()) {
    SetTransactionBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));  // the caller's bytes are ours
    return;
  }
  s.transaction_buffer.clear();
  s.transaction_buffer.reserve(bytes.size() + 1);
  s.transaction_buffer.insert(s.transaction_buffer.end(), bytes.begin(), bytes.end());
  s.transaction_buffer.push_back(0);  // the spare byte after the data
  s.buffer_length = static_cast<int64_t>(bytes.size());
}

void SetErrorSink(ErrorSink sink) { g_sink = std::move(sink); }

void ReportError(const std::string& message) {
  TransactionStore& s = Store();
  if (s.show_error_messages == 1 && g_sink) g_sink(message);
  s.last_error = message;
}

bool TransactionLoaded() {
  const TransactionStore& s = Store();
  return s.current_encoding == 1 ? s.xml_document != nullptr : s.buffer_length > 0;
}

bool RequireTransaction() {
  TransactionStore& s = Store();
  if (!TransactionLoaded()) {
    ReportError(std::string(kNotLoadedMessage));
    return false;
  }
  s.last_error = std::string(kOkNoError);
  return true;
}

void SetClock(Clock clock) { g_clock = std::move(clock); }

std::chrono::system_clock::time_point Now() { return g_clock ? g_clock() : std::chrono::system_clock::now(); }

std::optional<int64_t> ParseInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  if (value > INT32_MAX) return std::nullopt;  // the record layer's integers are 32-bit
  return negative ? -value : value;
}

double FloatOr(std::string_view text, double fallback) {
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return fallback;
  return value;
}

int RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  const double clamped =
      std::clamp(value, double{std::numeric_limits<int>::min()}, double{std::numeric_limits<int>::max()});
  const double lower = std::floor(clamped);
  const double fraction = clamped - lower;
  double result = lower;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) result = lower + 1.0;
  return static_cast<int>(std::min(result, double{std::numeric_limits<int>::max()}));
}

int64_t IntegerOr(std::string_view text, int64_t fallback) {
  auto v = ParseInteger(text);
  return v ? *v : fallback;
}

}  // namespace nist
