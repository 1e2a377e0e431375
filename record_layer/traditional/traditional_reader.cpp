#include "record_layer/traditional/traditional_reader.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include "record_layer/numbers.h"

namespace nist {

namespace {

// One CNT entry: dispatch, IDC cross-check and the decision to go on.
// skipped: the entry named a type without a parser, whose record the cursor
// did not pass; parsed: a record parser read the entry's record.
bool ProcessCntEntry(ParseCursor& cursor, const std::string& type_text, const std::string& idc_text, bool& skipped,
                     bool& parsed) {
  parsed = false;
  TransactionStore& s = cursor.store;
  auto type_number = ParseInteger(type_text);
  if (!type_number) {
    // A type without digits cannot be dispatched: the walk ends here.
    ReportError("\"" + type_text + "\" is an invalid integer");
    return false;
  }
  const int type = static_cast<int>(*type_number);
  ParseStatus result = ParseStatus::kRead;
  const auto info = RecordTypeOf(type);
  if (info && info->layout == RecordLayout::kType1) {
    s.record_present[info->slot] = true;
    return true;
  }
  if (info) {
    s.record_present[info->slot] = true;
    result = ParseRecord(cursor, type);
    parsed = true;
  } else {
    ReportError("Error: Unknown Record Type (" + type_text + ") found in NIST file.");
    skipped = true;
  }
  const int64_t entry_idc = IntegerOr(idc_text, 0);
  const int64_t record_idc = IntegerOr(cursor.last_idc, 1);
  if (entry_idc != record_idc) {
    ReportError("Error: Record Type-" + type_text + " Image designation character (IDC) = " + cursor.last_idc + "\n" +
                "does not match IDC specified in" + "\n" +
                "Type-1 record File content (CNT) field where IDC = " + idc_text);
  }
  // A Type-2 field number outside the table has been reported and skipped,
  // and the record was read to its end: the walk goes on.
  if (type == 2 && result == ParseStatus::kBadField) result = ParseStatus::kRead;
  if (result != ParseStatus::kRead) {
    ReportError("Error: unable to decode Record Type = " + type_text + ", IDC = " + idc_text + "\n" + "Exiting...");
    return false;
  }
  return true;
}

}  // namespace

void ParseTraditionalTransaction(RecordList* dropped) {
  TransactionStore& s = Store();
  ParseCursor cursor(s);
  // Room first, so that no object leaves its list unless all of them can.
  size_t spare = 0;
  for (const RecordTypeInfo& info : kRecordTypeTable)
    if (info.layout != RecordLayout::kType1 && s.create_record_objects[info.slot])
      spare += s.record_lists[info.slot].size();
  cursor.spare_records.reserve(spare);
  for (const RecordTypeInfo& info : kRecordTypeTable) {
    if (info.layout == RecordLayout::kType1 || !s.create_record_objects[info.slot]) continue;
    for (auto& record : s.record_lists[info.slot]) cursor.spare_records.push_back(std::move(record));
  }
  ClearTransactionState();
  if (ParseType1Record(cursor) != ParseStatus::kRead) {
    SetAllRecordTypeFlags(false);
    DropObjectsBeyondRecordIndex(dropped);
    return;
  }
  s.record_present[TypeSlot(1)] = true;
  s.read_records_end = cursor.position;
  bool skipped = false;
  const std::string cnt = s.type1_cnt;
  if (cnt.empty()) {
    SetAllRecordTypeFlags(false);
    DropObjectsBeyondRecordIndex(dropped);
    return;
  }
  std::string type_text, idc_text, accumulator;
  bool ends_confirmed = true;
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
    if (!complete) continue;
    const int64_t record_start = cursor.position;
    cursor.fields_end = record_start;
    bool parsed = false;
    if (!ProcessCntEntry(cursor, type_text, idc_text, skipped, parsed)) {
      DropObjectsBeyondRecordIndex(dropped);
      return;
    }
    if (skipped) continue;
    // A LEN of 0 or one that ends inside the record's own fields leaves the
    // walk short of where the record really ends.
    if (parsed && (cursor.position <= record_start || cursor.fields_end > cursor.position)) ends_confirmed = false;
    s.read_records_end = cursor.position;
  }
  s.read_every_listed_record = !skipped;
  s.listed_records_end_confirmed = !skipped && ends_confirmed;
  SetAllRecordTypeFlags(false);
  DropObjectsBeyondRecordIndex(dropped);
}

namespace {

// Reads the block (the bytes and the zero spare byte after them) as the
// transaction, the held one aside until the read completes, and leaves the
// held block in `block`; a read that does not complete puts everything back
// and throws.
void ReadBlockAsTraditionalTransaction(TransactionBytes& block, int64_t length) {
  TransactionStore& s = Store();
  // Made first: the state the read fills.
  TransactionReadState aside = StartOfRead(s);
  // The held transaction goes aside whole; nothing allocates until the read.
  const Encoding encoding = s.current_encoding;
  const int64_t held_length = s.buffer_length;
  RebuildUndo undo = std::exchange(s.rebuild_undo, RebuildUndo{});
  auto exchange = [&]() noexcept {
    ExchangeReadState(s, aside);
    s.transaction_buffer.swap(block);
  };
  exchange();
  s.buffer_length = length;
  s.current_encoding = Encoding::kTraditional;
  SetAllRecordTypeFlags(true);
  try {
    ParseTraditionalTransaction();
  } catch (...) {
    exchange();
    s.buffer_length = held_length;
    s.current_encoding = encoding;
    s.rebuild_undo = std::move(undo);
    throw;
  }
}

}  // namespace

void ReadAsTraditionalTransaction(std::span<const uint8_t> bytes) {
  TransactionBytes block = TransactionBlockOf(bytes);
  ReadBlockAsTraditionalTransaction(block, static_cast<int64_t>(bytes.size()));
}

void ReadAsTraditionalTransaction(TransactionBytes&& block) {
  const auto length = static_cast<int64_t>(block.size());
  // Exactly one byte more, never the doubling growth of a full vector.
  if (block.capacity() == block.size()) block.reserve(block.size() + 1);
  block.push_back(0);  // the spare byte after the data
  try {
    ReadBlockAsTraditionalTransaction(block, length);
  } catch (...) {
    block.pop_back();
    throw;
  }
  block.clear();
}

namespace {
// The re-read under way on this thread, if any.
thread_local RereadWholeOrNothing* t_reread = nullptr;
}  // namespace

RereadWholeOrNothing::RereadWholeOrNothing(int recreate_type) : s_(Store()), other_(StartOfRead(s_)) {
  other_.type1_subfield_values[0] = s_.type1_subfield_values[0];  // a read keeps the category code
  if (const int slot = TypeSlot(recreate_type); slot > 0) other_.create_record_objects[static_cast<size_t>(slot)] = true;
  size_t count = 0;
  for (const RecordTypeInfo& info : kRecordTypeTable) {
    if (info.layout == RecordLayout::kType1 || other_.create_record_objects[info.slot]) continue;
    refilled_[info.slot] = true;
    held_count_[info.slot] = s_.record_lists[info.slot].size();
    count += held_count_[info.slot];
  }
  saved_.reserve(count);
  dropped_.reserve(count);
  // The copies go back to the spare ones when this ends, for the next edit.
  RecordList& spare = s_.spare_record_objects;
  spare.reserve(std::max(spare.size(), count));
}

RereadWholeOrNothing::~RereadWholeOrNothing() {
  PutBack();
  dropped_.clear();
  RecordList& spare = s_.spare_record_objects;
  for (Saved& saved : saved_) {
    saved.copy->minutiae_table.reset();
    if (spare.size() < spare.capacity()) spare.push_back(std::move(saved.copy));
  }
}

void RereadWholeOrNothing::BeforeRefill(size_t slot, size_t index, NistRecord& record) {
  // Each held object is reached once, in list order.
  if (slot >= refilled_.size() || !refilled_[slot] || index != saved_count_[slot] || index >= held_count_[slot])
    return;
  std::unique_ptr<NistRecord> copy;
  RecordList& spare = s_.spare_record_objects;
  if (spare.empty()) {
    copy = std::make_unique<NistRecord>(record.record_type);
  } else {
    copy = std::move(spare.back());
    spare.pop_back();
  }
  copy->AssignReadValues(record);
  // A table the read replaces is then still held.
  copy->minutiae_table = std::move(record.minutiae_table);
  saved_.push_back({&record, std::move(copy)});
  ++saved_count_[slot];
}

void RereadWholeOrNothing::Read() {
  // The objects refilled go to the state the read fills; those of a type
  // made anew stay with the held state.
  for (size_t slot = 0; slot < refilled_.size(); ++slot)
    if (refilled_[slot]) s_.record_lists[slot].swap(other_.record_lists[slot]);
  ExchangeReadState(s_, other_);
  stage_ = Stage::kRead;
  t_reread = this;
  try {
    ParseTraditionalTransaction(&dropped_);
  } catch (...) {
    t_reread = nullptr;
    PutBack();
    throw;
  }
  t_reread = nullptr;
}

void RereadWholeOrNothing::PutBack() noexcept {
  if (stage_ == Stage::kRead) {
    // Each list goes back to the objects it held: those the read made go,
    // those it released come back behind the ones it refilled, within the
    // room the list had.
    for (size_t slot = 0; slot < refilled_.size(); ++slot) {
      RecordList& list = s_.record_lists[slot];
      if (refilled_[slot] && list.size() > held_count_[slot])
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(held_count_[slot]), list.end());
    }
    for (auto& record : dropped_) s_.List(record->record_type).push_back(std::move(record));
    dropped_.clear();
    for (Saved& saved : saved_) {
      saved.record->SwapReadValues(*saved.copy);
      saved.record->minutiae_table.swap(saved.copy->minutiae_table);
    }
    for (size_t slot = 0; slot < refilled_.size(); ++slot)
      if (refilled_[slot]) s_.record_lists[slot].swap(other_.record_lists[slot]);
    ExchangeReadState(s_, other_);
  }
  stage_ = Stage::kSettled;
}

void RereadWholeOrNothing::Keep() noexcept {
  if (stage_ != Stage::kRead) return;
  // A refill that found no minutiae keeps the table it held.
  for (Saved& saved : saved_)
    if (!saved.record->minutiae_table) saved.record->minutiae_table = std::move(saved.copy->minutiae_table);
  stage_ = Stage::kSettled;
}

ParseStatus ParseRecord(ParseCursor& cursor, int record_type) {
  const auto info = RecordTypeOf(record_type);
  if (!info) return ParseStatus::kAtEnd;
  switch (info->layout) {
    case RecordLayout::kType1: return ParseStatus::kAtEnd;  // read first, never dispatched
    case RecordLayout::kType2: return ParseType2Record(cursor);
    case RecordLayout::kFixedBinary: return ParseFixedLayoutRecord(cursor, record_type);
    case RecordLayout::kTagged:
      return record_type == 9 ? ParseType9Record(cursor) : ParseTaggedRecord(cursor, record_type);
  }
  return ParseStatus::kAtEnd;
}

void ClearReadValues(NistRecord& record) {
  record.field_table.ClearValues();
  record.positions.clear();
  record.subfield_values.clear();
  record.header_present.fill(0);
  record.header_value_start.fill(0);
  record.header_value_end.fill(0);
  record.minutiae_table.reset();
}

NistRecord* BeginRecordObject(int record_type, bool& is_new) {
  TransactionStore& s = Store();
  const int slot = RecordTypeOf(record_type)->slot;
  auto& list = s.record_lists[slot];
  const int index = s.record_index[slot];
  is_new = s.create_record_objects[slot] || index < 0 || index >= static_cast<int>(list.size());
  if (!is_new) {
    NistRecord* record = list[static_cast<size_t>(index)].get();
    if (t_reread) t_reread->BeforeRefill(static_cast<size_t>(slot), static_cast<size_t>(index), *record);
    s.current_record_object[slot] = record;
    return record;
  }
  return nullptr;
}

void CompleteRecordObject(int record_type, std::unique_ptr<NistRecord>& fresh) {
  TransactionStore& s = Store();
  const int slot = RecordTypeOf(record_type)->slot;
  if (fresh) {
    fresh->has_bitmap = true;
    s.current_record_object[slot] = fresh.get();
    s.record_lists[slot].push_back(std::move(fresh));
  }
  ++s.record_index[slot];
}

}  // namespace nist
