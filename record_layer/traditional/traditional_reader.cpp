#include "record_layer/traditional/traditional_reader.h"

#include <algorithm>
#include <filesystem>
#include <pugixml.hpp>

#include "platform/settings_folder.h"
#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/transaction_api.h"
#include "record_layer/catalogues/type1_catalogue.h"
#include "record_layer/xml_dom.h"
#include "record_layer/xml_reader.h"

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
// its encoding and its document as they were.
int ReadXmlText(std::span<const uint8_t> bytes) {
  TransactionStore& s = Store();
  auto document = LoadXmlDocument(bytes);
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
    const int mode = s.current_encoding;
    s.current_encoding = 0;
    const int made = NewTraditionalTransaction();
    s.current_encoding = mode;
    if (made != 1) return 0;
  }
  s.current_encoding = 1;
  s.xml_document = std::move(document);
  SetAllRecordTypeFlags(1);
  ParseXmlTransaction();
  return 1;
}

using Parser = int (*)();

Parser ParserOf(int record_type) {
  switch (record_type) {
    case 2: return ParseType2Record;
    case 3: return ParseType3Record;
    case 4: return ParseType4Record;
    case 5: return ParseType5Record;
    case 6: return ParseType6Record;
    case 7: return ParseType7Record;
    case 8: return ParseType8Record;
    case 9: return ParseType9Record;
    case 10: return ParseType10Record;
    case 11: return ParseType11Record;
    case 12: return ParseType12Record;
    case 13: return ParseType13Record;
    case 14: return ParseType14Record;
    case 15: return ParseType15Record;
    case 16: return ParseType16Record;
    case 17: return ParseType17Record;
    case 18: return ParseType18Record;
    case 19: return ParseType19Record;
    case 20: return ParseType20Record;
    case 21: return ParseType21Record;
    case 22: return ParseType22Record;
    case 98: return ParseType98Record;
    case 99: return ParseType99Record;
    default: return nullptr;
  }
}

// One CNT entry: dispatch, IDC cross-check and the decision to go on.
bool ProcessCntEntry(const std::string& type_text, const std::string& idc_text) {
  TransactionStore& s = Store();
  auto type_number = ParseInteger(type_text);
  if (!type_number) {
    // A type without digits cannot be dispatched: the walk ends here.
    ReportError("\"" + type_text + "\" is an invalid integer");
    return false;
  }
  const int type = static_cast<int>(*type_number);
  int result = 0;
  if (type == 1) {
    s.record_present[TypeSlot(1)] = 1;
    return true;
  }
  if (Parser parser = IsRecordType(type) ? ParserOf(type) : nullptr) {
    s.record_present[TypeSlot(type)] = 1;
    result = parser();
  } else {
    ReportError("Error: Unknown Record Type (" + type_text + ") found in NIST file.");
  }
  const int64_t entry_idc = IntegerOr(idc_text, 0);
  const int64_t record_idc = IntegerOr(s.last_idc, 1);
  if (entry_idc != record_idc) {
    ReportError("Error: Record Type-" + type_text + " Image designation character (IDC) = " + s.last_idc + "\n" +
                "does not match IDC specified in" + "\n" +
                "Type-1 record File content (CNT) field where IDC = " + idc_text);
  }
  // A Type-2 field number outside the table has been reported and skipped,
  // and the record was read to its end: the walk goes on.
  if (type == 2 && result == 4) result = 0;
  if (result != 0) {
    ReportError("Error: unable to decode Record Type = " + type_text + ", IDC = " + idc_text + "\n" + "Exiting...");
    return false;
  }
  return true;
}

}  // namespace

uint8_t ByteAt(int64_t position) {
  const TransactionStore& s = Store();
  if (position < 0 || position >= s.buffer_length) return 0;
  return s.transaction_buffer[static_cast<size_t>(position)];
}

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
  if (LowerExtension(path) == ".xml") return ReadXmlText(bytes);
  // Nothing of the open transaction changes, its encoding included, until
  // the new bytes are known to be a transaction.
  if (bytes.size() < 3 || !(bytes[0] == '1' && bytes[1] == '.' && bytes[2] == '0')) {
    // The same test as for a memory block: no Type-1 tag, no transaction.
    return ReadTransactionBuffer(bytes);
  }
  // The file's bytes become the transaction as they are: no second copy.
  Store().current_encoding = 0;
  SetAllRecordTypeFlags(1);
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
    return ReadXmlText(bytes);
  if (!(bytes[0] == '1' && bytes[1] == '.' && bytes[2] == '0')) {
    ReportError(std::string(kNotNistData));
    return 0;
  }
  if (bytes.size() >= (size_t{1} << 31)) {
    ReportError(std::string(kNotNistData));
    return 0;
  }
  Store().current_encoding = 0;
  SetAllRecordTypeFlags(1);
  CopyTransactionBytes(bytes);
  ParseTraditionalTransaction();
  return 1;
}

void ParseTraditionalTransaction() {
  TransactionStore& s = Store();
  ClearTransactionState();
  if (ParseType1Record() != 0) {
    SetAllRecordTypeFlags(0);
    DropObjectsBeyondRecordIndex();
    return;
  }
  s.record_present[TypeSlot(1)] = 1;
  const std::string cnt = s.type1_cnt;
  if (cnt.empty()) {
    SetAllRecordTypeFlags(0);
    DropObjectsBeyondRecordIndex();
    return;
  }
  std::string type_text, idc_text, accumulator;
  for (size_t i = 0; i < cnt.size(); ++i) {
    const auto c = static_cast<uint8_t>(cnt[i]);
    bool complete = false;
    if (c == US) {
      type_text = std::move(accumulator);
      accumulator.clear();
    } else if (c == RS) {
      idc_text = std::move(accumulator);
      accumulator.clear();
      complete = true;
    } else {
      if (c >= '0' && c <= '9') accumulator.push_back(static_cast<char>(c));
      if (i == cnt.size() - 1) {
        idc_text = std::move(accumulator);
        accumulator.clear();
        complete = true;
      }
    }
    if (complete && !ProcessCntEntry(type_text, idc_text)) {
      DropObjectsBeyondRecordIndex();
      return;
    }
  }
  SetAllRecordTypeFlags(0);
  DropObjectsBeyondRecordIndex();
}

void nextWord(std::string& value, std::string_view delimiter, int64_t max_count) {
  TransactionStore& s = Store();
  s.word_start = s.position_in_buffer;
  value.clear();
  if (delimiter.empty() || max_count <= 0) return;
  const auto first = static_cast<uint8_t>(delimiter.front());
  const auto last = static_cast<uint8_t>(delimiter.back());
  const int64_t start = std::max<int64_t>(s.position_in_buffer, 0);
  int64_t end = start;
  const int64_t limit = std::min<int64_t>(s.buffer_length, start + max_count);
  const uint8_t* bytes = s.transaction_buffer.data();
  while (end < limit && bytes[end] != first && bytes[end] != last) ++end;
  if (end > start) value.assign(reinterpret_cast<const char*>(bytes + start), static_cast<size_t>(end - start));
  if (s.position_in_buffer < end) s.position_in_buffer = end;
}

bool getTagInfo(TagInfo& tag) {
  TransactionStore& s = Store();
  if (s.position_in_buffer + 2 >= s.buffer_length) {
    tag.record_type = -1;
    tag.tag_tf = -1;
    return true;
  }
  std::string text;
  nextWord(text, ".", 2);
  tag.record_type = static_cast<int>(IntegerOr(text, -1));
  if (tag.record_type == -1) return false;
  ++s.position_in_buffer;
  nextWord(text, ":", 10);
  tag.tag_tf = static_cast<int>(IntegerOr(text, -1));
  ++s.position_in_buffer;
  return tag.tag_tf != -1;
}

std::string HexToDecimalText(std::string_view digits) {
  // The number wraps at 32 bits, so only the last eight digits count.
  uint32_t number = 0;
  uint32_t multiplier = 1;
  for (size_t i = digits.size(); i-- > 0;) {
    const auto c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(digits[i])));
    const uint32_t digit = c <= '9' ? static_cast<uint32_t>(c) - 48u : static_cast<uint32_t>(c) - 87u;
    number += digit * multiplier;
    multiplier *= 16u;
  }
  return std::to_string(static_cast<int32_t>(number));
}

std::string KeepDigits(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

int ParseType1Record() {
  TransactionStore& s = Store();
  s.max_field_length = 16384;
  // Catalogue and headings come from Type1Catalogue; the XML reader's own
  // codes for a few rows are overrides that a traditional parse drops.
  s.type1_grid.ClearOverrides();
  if (s.position_in_buffer >= s.buffer_length) {
    ReportError("Error reading Type-1 record: position_in_buffer >= buffer_length\nposition_in_buffer = " +
                std::to_string(s.position_in_buffer) + ", buffer_length = " + std::to_string(s.buffer_length));
    return 2;
  }
  const int rows = s.type1_grid.RowCount();
  int status = 0;
  bool ended = false;
  std::string value;
  while (!ended) {
    status = 0;
    const int64_t remembered = s.position_in_buffer;
    getTagInfo(s.tag_info);
    if (s.tag_info.record_type != 1) {
      s.position_in_buffer = remembered;
      status = 1;
      ended = true;
    } else {
      nextWord(value, kFieldDelimiters, s.max_field_length - 1);
      if (ByteAt(s.position_in_buffer) == FS && s.position_in_buffer < s.buffer_length) ended = true;
      ++s.position_in_buffer;
      const int tf = s.tag_info.tag_tf;
      if (tf == 1) {
        std::fill(s.type1_field_start.begin(), s.type1_field_start.begin() + rows, 0);
        std::fill(s.type1_field_end.begin(), s.type1_field_end.begin() + rows, 0);
        s.type1_len = static_cast<int32_t>(IntegerOr(value, 0));
        s.max_field_length = s.type1_len;
        s.type1_marks[0] = s.word_start;
        s.type1_marks[1] = s.position_in_buffer;
      }
      if (tf >= 1 && tf < rows) {
        s.type1_grid.SetValue(tf, value);
        s.type1_field_start[tf] = s.word_start;
        s.type1_field_end[tf] = s.position_in_buffer;
      } else {
        status = 4;
      }
    }
    if (status == 4) ReportError("Error: Type-1 record invalid tag_tf = " + std::to_string(s.tag_info.tag_tf));
    if (status == 1) ReportError("Error: Type-1 invalid message type = " + std::to_string(s.tag_info.record_type));
  }
  s.type1_marks[2] = s.type1_field_start[3];
  s.type1_marks[3] = s.type1_field_end[3];
  s.type1_cnt = std::string(s.type1_grid.Value(3));
  for (int n = 1; n < rows; ++n) {
    if (s.type1_field_start[n] == 0) {
      s.type1_field_start[n] = s.type1_field_end[n - 1];
      s.type1_field_end[n] = s.type1_field_end[n - 1];
    }
  }
  s.last_idc.clear();
  return status;
}

void SetFieldPosition(NistRecord& record, int field, int64_t start, int64_t end) {
  if (field < 0 || field >= kFieldPositionCount) return;
  const auto index = static_cast<size_t>(field);
  if (record.field_start.size() <= index) {
    record.field_start.resize(index + 1, 0);
    record.field_end.resize(index + 1, 0);
  }
  record.field_start[index] = start;
  record.field_end[index] = end;
}

void FillAbsentFieldPositions(NistRecord& record) {
  for (size_t f = 1; f < record.field_start.size(); ++f) {
    if (record.field_start[f] == 0) {
      record.field_start[f] = record.field_end[f - 1];
      record.field_end[f] = record.field_end[f - 1];
    }
  }
}

NistRecord* BeginRecordObject(int record_type, bool& is_new) {
  TransactionStore& s = Store();
  const int slot = TypeSlot(record_type);
  auto& list = s.record_lists[slot];
  const int index = s.record_index[slot];
  is_new = s.create_record_objects[slot] == 1 || index < 0 || index >= static_cast<int>(list.size());
  if (!is_new) {
    s.current_record_object[slot] = list[static_cast<size_t>(index)].get();
    return s.current_record_object[slot];
  }
  return nullptr;
}

void CompleteRecordObject(int record_type, std::unique_ptr<NistRecord>& fresh) {
  TransactionStore& s = Store();
  const int slot = TypeSlot(record_type);
  if (fresh) {
    fresh->has_bitmap = true;
    s.current_record_object[slot] = fresh.get();
    s.record_lists[slot].push_back(std::move(fresh));
  }
  ++s.record_index[slot];
}

int ParseTaggedRecord(int N) {
  TransactionStore& s = Store();
  const std::string type_name = "Type-" + std::to_string(N);
  const int slot = TypeSlot(N);
  s.max_field_length = 16384;
  const int64_t record_start = s.position_in_buffer;
  if (s.position_in_buffer >= s.buffer_length) {
    ReportError("Error reading " + type_name + " record: position_in_buffer >= buffer_length");
    return 2;
  }
  int status = 0;
  bool ended = false;
  bool completed = false;
  std::unique_ptr<NistRecord> fresh;  // create mode: appended when complete
  NistRecord* record = nullptr;
  std::string value;

  // Completes the record: the cursor jumps to the end LEN gives, bounded by
  // the buffer (a LEN past the end or before the record cannot move it out).
  auto complete = [&](bool with_data) {
    int64_t end = record_start + int64_t{record->LEN};
    end = std::clamp<int64_t>(end, record_start, s.buffer_length);
    record->record_end = end;
    s.position_in_buffer = end;
    record->data_value_start = s.word_start;
    record->data_value_end = end;
    if (with_data) {
      const int64_t start = std::min(s.word_start, s.buffer_length);
      record->image_data = s.transaction_buffer.data() + start;
      record->image_length = std::max<int64_t>(end - start - 1, 0);
    } else {
      record->image_data = nullptr;
      record->image_length = 0;
    }
    CompleteRecordObject(N, fresh);
    completed = true;
    ended = true;
  };

  while (!ended) {
    getTagInfo(s.tag_info);
    if (s.tag_info.record_type != N) {
      status = 1;
      ended = true;
      ReportError("Error: " + type_name + " invalid message type = " + std::to_string(s.tag_info.record_type));
      break;
    }
    if (s.tag_info.tag_tf == 999 && record) {
      // The data is skipped by LEN, never scanned or copied: the record ends here.
      s.word_start = s.position_in_buffer;
      complete(true);
      continue;
    }
    nextWord(value, kFieldDelimiters, s.max_field_length - 1);
    const bool last_field = s.position_in_buffer < s.buffer_length && ByteAt(s.position_in_buffer) == FS;
    ++s.position_in_buffer;
    const int n = s.tag_info.tag_tf;
    if (n == 1) {
      bool is_new = false;
      record = BeginRecordObject(N, is_new);
      if (is_new) {
        fresh = std::make_unique<NistRecord>(N);
        fresh->field_table = FieldTable(TaggedFieldCatalogue(N), kTaggedRowCount);
        record = fresh.get();
      }
      s.current_record_object[slot] = record;
      record->record_start = record_start;
      record->field_start.clear();
      record->field_end.clear();
      record->LEN = static_cast<int32_t>(IntegerOr(value, 0));
      s.max_field_length = record->LEN;
      record->len_value_start = s.word_start;
      record->len_value_end = s.position_in_buffer;
      SetFieldPosition(*record, 1, s.word_start, s.position_in_buffer);
      record->field_table.SetValue(1, value);
      if (last_field) complete(false);
      continue;
    }
    if (!record) {
      // Fields before LEN have no object to go into.
      if (n <= 1 || n > 999) {
        status = 4;
        ReportError("Error: " + type_name + " record invalid tag_tf = " + std::to_string(n));
      }
      if (last_field) ended = true;
      continue;
    }
    if (n > 1 && n < 999) {
      record->field_table.SetValue(n, value);
      SetFieldPosition(*record, n, s.word_start, s.position_in_buffer);
    } else {
      status = 4;
      ReportError("Error: " + type_name + " record invalid tag_tf = " + std::to_string(n));
    }
    if (last_field) complete(false);
  }

  if (!record) {
    s.last_idc.clear();
    return status;
  }
  if (!completed) record->record_end = s.position_in_buffer;
  record->IDC = std::string(record->field_table.Value(2));
  s.last_idc = record->IDC;
  if (N == 10 || N == 13 || N == 14 || N == 15 || N == 16 || N == 17 || N == 19 || N == 20) {
    record->Slot(kSlotHLL) = record->field_table.Value(6);
    record->Slot(kSlotVLL) = record->field_table.Value(7);
    record->Slot(kSlotSLC) = record->field_table.Value(8);
    record->Slot(kSlotTHPS) = record->field_table.Value(9);
    record->Slot(kSlotTVPS) = record->field_table.Value(10);
    record->Slot(kSlotCGA) = record->field_table.Value(11);
  }
  FillAbsentFieldPositions(*record);
  // A record that ended at a foreign tag before completion is not kept.
  if (fresh && !completed) s.current_record_object[slot] = nullptr;
  return status;
}

int ParseType10Record() { return ParseTaggedRecord(10); }
int ParseType11Record() { return ParseTaggedRecord(11); }
int ParseType12Record() { return ParseTaggedRecord(12); }
int ParseType13Record() { return ParseTaggedRecord(13); }
int ParseType14Record() { return ParseTaggedRecord(14); }
int ParseType15Record() { return ParseTaggedRecord(15); }
int ParseType16Record() { return ParseTaggedRecord(16); }
int ParseType17Record() { return ParseTaggedRecord(17); }
int ParseType18Record() { return ParseTaggedRecord(18); }
int ParseType19Record() { return ParseTaggedRecord(19); }
int ParseType20Record() { return ParseTaggedRecord(20); }
int ParseType21Record() { return ParseTaggedRecord(21); }
int ParseType22Record() { return ParseTaggedRecord(22); }
int ParseType98Record() { return ParseTaggedRecord(98); }
int ParseType99Record() { return ParseTaggedRecord(99); }

}  // namespace nist
