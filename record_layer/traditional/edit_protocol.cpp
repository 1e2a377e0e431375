// The traditional edit protocol: splices into a new buffer, the swap, the
// re-read, and the small pieces every editor builds its edit from.
#include "record_layer/traditional/edit_protocol.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

#include "record_layer/numbers.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/traditional/edit_messages.h"
#include "record_layer/traditional/traditional_reader.h"

namespace nist {

bool BeginTraditionalEdit() {
  TransactionStore& s = Store();
  if (s.buffer_length < 1) {
    ReportError(std::string(kNotLoadedMessage));
    return false;
  }
  s.last_error = std::string(kOkNoError);
  // An undo answers only for the edit that made it, and holds no memory after.
  s.rebuild_undo = RebuildUndo{};
  return true;
}

namespace {

// Applies count splices (at(k) gives splice k, in increasing order) to the
// block in place; its capacity holds new_length and the spare byte. The
// unchanged runs between the splices move to their new places, those moving
// down front to back and those moving up back to front, so that no run is
// overwritten before it has moved; then the new bytes are written. Allocates
// nothing, so it cannot fail.
template <typename SpliceAt>
void SpliceInPlace(TransactionBytes& block, int64_t length, size_t count, SpliceAt at, int64_t new_length) {
  if (new_length > length) block.resize(static_cast<size_t>(new_length) + 1);  // within capacity, not filled
  uint8_t* bytes = block.data();
  auto delta = [&](size_t k) {
    const ByteSplice splice = at(k);
    return static_cast<int64_t>(splice.bytes.size()) - (splice.end - splice.start);
  };
  // Run k lies between splice k - 1 and splice k; it moves by the deltas before it.
  auto move_run = [&](size_t k, int64_t shift) {
    const int64_t from = k == 0 ? 0 : at(k - 1).end;
    const int64_t to = k == count ? length : at(k).start;
    if (to > from) std::memmove(bytes + from + shift, bytes + from, static_cast<size_t>(to - from));
  };
  int64_t shift = 0;
  for (size_t k = 0; k <= count; ++k) {
    if (shift < 0) move_run(k, shift);
    if (k < count) shift += delta(k);
  }
  for (size_t k = count + 1; k-- > 0;) {
    if (shift > 0) move_run(k, shift);
    if (k > 0) shift -= delta(k - 1);
  }
  for (size_t k = 0; k < count; ++k) {
    const ByteSplice splice = at(k);
    if (!splice.bytes.empty()) std::memcpy(bytes + splice.start + shift, splice.bytes.data(), splice.bytes.size());
    shift += delta(k);
  }
  if (new_length < length) block.resize(static_cast<size_t>(new_length) + 1);
  bytes[new_length] = 0;  // the spare byte after the data
}

// Whether a splice's bytes lie in the block: they would move under it.
bool ViewsInto(const TransactionBytes& block, std::span<const ByteSplice> splices) {
  const auto* first = reinterpret_cast<const char*>(block.data());
  const char* last = first + block.capacity();
  for (const ByteSplice& splice : splices)
    if (!splice.bytes.empty() && splice.bytes.data() < last && first < splice.bytes.data() + splice.bytes.size())
      return true;
  return false;
}

// The bytes each splice replaces, kept with the place of its new bytes.
void RecordUndo(const TransactionBytes& block, std::span<const ByteSplice> splices, RebuildUndo& undo) {
  undo.valid = false;
  undo.spans.clear();
  undo.old_bytes.clear();
  int64_t removed = 0;
  for (const ByteSplice& splice : splices) removed += splice.end - splice.start;
  undo.spans.reserve(splices.size());
  undo.old_bytes.reserve(static_cast<size_t>(removed));
  int64_t shift = 0;
  for (const ByteSplice& splice : splices) {
    const auto size = static_cast<int64_t>(splice.bytes.size());
    undo.spans.push_back({splice.start + shift, size, splice.end - splice.start});
    undo.old_bytes.append(reinterpret_cast<const char*>(block.data()) + splice.start,
                          static_cast<size_t>(splice.end - splice.start));
    shift += size - (splice.end - splice.start);
  }
}

// The next transaction built whole in a new block with room to grow, each
// byte copied once; the old block is handed back, to be put back if the
// edit fails. The block also holds the previous transaction, so that an undo
// puts it back in place: an undo must not need memory.
TransactionBytes SpliceIntoNewBlock(TransactionStore& s, std::span<const ByteSplice> splices, int64_t new_length) {
  const uint8_t* old_bytes = s.transaction_buffer.data();
  // Sized without a fill, then each byte copied once by memcpy.
  TransactionBytes next;
  next.reserve(static_cast<size_t>(std::max(new_length, s.buffer_length)) + 1 +
               TransactionRoom(static_cast<size_t>(new_length)));
  next.resize(static_cast<size_t>(new_length) + 1);
  uint8_t* out = next.data();
  auto put = [&](const void* from, size_t count) {
    if (count > 0) std::memcpy(out, from, count);
    out += count;
  };
  int64_t at = 0;
  for (const ByteSplice& splice : splices) {
    put(old_bytes + at, static_cast<size_t>(splice.start - at));
    put(splice.bytes.data(), splice.bytes.size());
    at = splice.end;
  }
  put(old_bytes + at, static_cast<size_t>(s.buffer_length - at));
  *out = 0;  // the spare byte after the data
  s.transaction_buffer.swap(next);
  return next;
}

// Where the rebuilds checked under a RebuildChecksOnly that asked for them go.
thread_local std::vector<PlannedRebuild>* planned_rebuilds = nullptr;

}  // namespace

namespace {

// The length of the transaction before the rebuild the undo belongs to.
int64_t LengthBefore(const RebuildUndo& undo, int64_t length) {
  for (const RebuildUndo::Span& span : undo.spans) length += span.old_size - span.size;
  return length;
}

// The inverse splices of one rebuild, in place: each span of new bytes
// replaced by what it replaced. The block's capacity must hold the result.
void PutBackInPlace(TransactionStore& s, const RebuildUndo& undo) {
  const int64_t old_length = LengthBefore(undo, s.buffer_length);
  auto inverse = [&](size_t k) {
    size_t offset = 0;  // the old bytes are held in span order; the spans are few
    for (size_t j = 0; j < k; ++j) offset += static_cast<size_t>(undo.spans[j].old_size);
    const RebuildUndo::Span& span = undo.spans[k];
    return ByteSplice{span.start, span.start + span.size,
                      std::string_view(undo.old_bytes).substr(offset, static_cast<size_t>(span.old_size))};
  };
  SpliceInPlace(s.transaction_buffer, s.buffer_length, undo.spans.size(), inverse, old_length);
  s.buffer_length = old_length;
}

// A refill keeps what the bytes no longer hold (a field the edit added):
// the objects are emptied first, so they read as a fresh read would, each
// keeping its decoded image.
void RereadEmptied(TransactionStore& s) {
  for (RecordList& list : s.record_lists)
    for (auto& record : list) ClearReadValues(*record);
  ParseTraditionalTransaction();
}

}  // namespace

bool RevertLastRebuild() {
  TransactionStore& s = Store();
  RebuildUndo& undo = s.rebuild_undo;
  if (!undo.valid) return false;
  undo.valid = false;
  // No more room is needed than the previous transaction had in this block.
  PutBackInPlace(s, undo);
  RereadEmptied(s);
  return true;
}

void RevertRebuilds(std::span<const RebuildUndo> undos) {
  TransactionStore& s = Store();
  s.rebuild_undo.valid = false;
  if (undos.empty()) return;
  // A rebuild that moved to a new block sized it for the transaction before
  // it; only splices viewing the block's own bytes could leave less.
  int64_t length = s.buffer_length;
  int64_t longest = length;
  for (auto undo = undos.rbegin(); undo != undos.rend(); ++undo) {
    length = LengthBefore(*undo, length);
    longest = std::max(longest, length);
  }
  if (static_cast<int64_t>(s.transaction_buffer.capacity()) <= longest)
    s.transaction_buffer.reserve(static_cast<size_t>(longest) + 1);
  for (auto undo = undos.rbegin(); undo != undos.rend(); ++undo) PutBackInPlace(s, *undo);
  RereadEmptied(s);
}

void KeepUndoOfInPlaceWrite(int64_t start, int64_t size) {
  TransactionStore& s = Store();
  RebuildUndo& undo = s.rebuild_undo;
  undo.valid = false;
  undo.spans.assign(1, {start, size, size});
  undo.old_bytes.assign(reinterpret_cast<const char*>(s.transaction_buffer.data()) + start, static_cast<size_t>(size));
  undo.valid = true;
}

RebuildChecksOnly::RebuildChecksOnly(std::vector<PlannedRebuild>* planned)
    : previous_(Store().rebuild_checks_only), previous_planned_(planned_rebuilds) {
  Store().rebuild_checks_only = true;
  planned_rebuilds = planned;
}
RebuildChecksOnly::~RebuildChecksOnly() {
  Store().rebuild_checks_only = previous_;
  planned_rebuilds = previous_planned_;
}

namespace {

// Whether the last read read the record where the edit wrote it.
bool WasReadAt(const WrittenRecord& written) {
  const TransactionStore& s = Store();
  // Type-1 counts as read when its LEN was: a field outside its table is reported, not fatal.
  if (written.record_type == 1) return written.start == 0 && s.type1_len == written.end;
  for (const auto& record : s.List(written.record_type))
    if (record->record_start == written.start && record->record_end == written.end) return true;
  return false;
}

// The rebuild; written: the record the re-read must find there, if any.
EditStatus Rebuild(std::span<const ByteSplice> splices, int recreate_type, const WrittenRecord* written) {
  TransactionStore& s = Store();
  const int64_t length = s.buffer_length;
  int64_t new_length = length;
  int64_t at = 0;
  for (const ByteSplice& splice : splices) {
    if (splice.start < at || splice.end < splice.start || splice.end > length) {
      ReportError(edit_messages::RecordNotReadable(recreate_type));
      return EditStatus::kRefused;
    }
    new_length += static_cast<int64_t>(splice.bytes.size()) - (splice.end - splice.start);
    at = splice.end;
  }
  if (s.rebuild_checks_only) {
    if (planned_rebuilds) {
      PlannedRebuild& planned = planned_rebuilds->emplace_back();
      planned.recreate_type = recreate_type;
      for (const ByteSplice& splice : splices)
        planned.splices.push_back({splice.start, splice.end, std::string(splice.bytes)});
      if (written) planned.written = *written;
    }
    return EditStatus::kDone;
  }
  // All that a failed re-read puts back is made before the bytes change.
  std::optional<RereadWholeOrNothing> reread;
  // The block the held objects view, when the edit moves to a new one.
  TransactionBytes block_before;
  bool moved = false;
  try {
    reread.emplace(recreate_type);
    for (const ByteSplice& splice : splices) KeepValuesOfChangedRecords(splice.start, splice.end, recreate_type);
    RecordUndo(s.transaction_buffer, splices, s.rebuild_undo);
    // The block is kept and only what lies behind the first splice moves,
    // unless it has no room or the new bytes are its own.
    if (static_cast<int64_t>(s.transaction_buffer.capacity()) > new_length && !ViewsInto(s.transaction_buffer, splices)) {
      SpliceInPlace(s.transaction_buffer, length, splices.size(), [&](size_t k) { return splices[k]; }, new_length);
    } else {
      block_before = SpliceIntoNewBlock(s, splices, new_length);
      moved = true;
    }
  } catch (const std::bad_alloc&) {
    ReportError(std::string(edit_messages::kAllocationFailed));
    return EditStatus::kNoMemory;
  } catch (const std::length_error&) {
    ReportError(std::string(edit_messages::kAllocationFailed));
    return EditStatus::kNoMemory;
  }
  s.buffer_length = new_length;
  s.rebuild_undo.valid = true;
  // The previous bytes and everything read from them back, with no memory.
  auto put_back = [&]() noexcept {
    if (moved) {
      s.transaction_buffer.swap(block_before);
      s.buffer_length = length;
    } else {
      PutBackInPlace(s, s.rebuild_undo);
    }
    s.rebuild_undo.valid = false;
    reread->PutBack();
  };
  try {
    reread->Read();
  } catch (const std::bad_alloc&) {
    put_back();
    ReportError(std::string(edit_messages::kAllocationFailed));
    return EditStatus::kNoMemory;
  } catch (...) {
    put_back();
    throw;
  }
  if (written && !WasReadAt(*written)) {
    put_back();
    // Last, so that it is what last_error holds after the reader's own reports.
    ReportError(edit_messages::RecordNotReadBack(written->record_type));
    return EditStatus::kRefused;
  }
  reread->Keep();
  return EditStatus::kDone;
}

}  // namespace

EditStatus RebuildTransaction(std::span<const ByteSplice> splices, int recreate_type) {
  return Rebuild(splices, recreate_type, nullptr);
}

EditStatus RebuildTransaction(std::span<const ByteSplice> splices, int recreate_type, const WrittenRecord& written) {
  return Rebuild(splices, recreate_type, &written);
}

int DecimalDigits(int64_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

namespace {
// Steps from a first guess until the digit count holds. A guess corrected
// only once can miss where the count changes (9996 bytes need LEN 10001).
int64_t SettledLen(int64_t b, int64_t guess) {
  int64_t n = guess;
  while (n != b + DecimalDigits(n)) n = b + DecimalDigits(n);
  return n;
}
}  // namespace

int64_t LenOfNewRecord(int64_t b) { return SettledLen(b, b + DecimalDigits(b)); }

int64_t LenOfChangedRecord(int64_t b, int64_t digits_before) { return SettledLen(b, b + digits_before); }

namespace {
std::string PaddedNumber(int value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}
}  // namespace

std::string FieldTag(int record_type, int field) {
  return std::to_string(record_type) + "." + PaddedNumber(field, 3) + ":";
}

std::string Type1FieldTag(int field) {
  const TransactionStore& s = Store();
  const bool two_digits = s.type1_record_1_01_IDC_double_digit == 1 || s.type1_record_1_01 == 1;
  // Built by appends: GCC's -Wrestrict misreads literal + string.
  std::string tag = "1.";
  tag += PaddedNumber(field, two_digits ? 2 : 3);
  tag += ':';
  return tag;
}

std::string IdcText(int idc) {
  if (Store().type1_record_1_01_IDC_double_digit == 1 && idc >= 0 && idc < 10) return std::string(1, '0') += std::to_string(idc);
  return std::to_string(idc);
}

TaggedRecordPlace Type1Place() {
  const TransactionStore& s = Store();
  return {1, 0, s.type1_len, s.type1_marks[0], s.type1_marks[1]};
}

FieldPlace Type1FieldPlace(int field) {
  const TransactionStore& s = Store();
  if (field < 0 || field >= kFieldPositionCount) return {};
  const auto n = static_cast<size_t>(field);
  return {s.type1_field_start[n], s.type1_field_end[n]};
}

TaggedRecordPlace RecordPlace(const NistRecord& record) {
  return {record.record_type, record.record_start, record.LEN, record.FieldStart(1), record.FieldEnd(1)};
}

FieldPlace RecordFieldPlace(const NistRecord& record, int field) {
  return {record.FieldStart(field), record.FieldEnd(field)};
}

EditStatus SpliceTaggedField(const TaggedRecordPlace& record, int field, const FieldPlace& place,
                             std::string_view tag, std::string_view value) {
  TransactionStore& s = Store();
  // Positions come from the last read; they must name LEN's digits and a
  // span behind them inside the buffer.
  if (record.len_start < 0 || record.len_end <= record.len_start || place.end < record.len_end ||
      place.end > s.buffer_length || field < 2) {
    ReportError(edit_messages::RecordNotReadable(record.record_type));
    return EditStatus::kRefused;
  }
  // A LEN ending before the field would be recounted into a wrong, even a
  // negative, length.
  if (place.end > record.record_start + record.len) {
    ReportError(edit_messages::RecordNotReadable(record.record_type));
    return EditStatus::kRefused;
  }
  const uint8_t* bytes = s.transaction_buffer.data();
  int64_t start = place.start;
  const int64_t end = place.end;
  std::string text;
  if (!place.present()) {
    // Behind the nearest lower field: its separator becomes the GS before the new tag.
    start = end - 1;
    text.reserve(1 + tag.size() + value.size() + 1);
    text.push_back(static_cast<char>(GS));
    text.append(tag);
  } else {
    text.reserve(value.size() + 1);
  }
  text.append(value);
  // The byte that closed the old span: FS for the record's last field, GS
  // otherwise, whatever fields lie beyond the ones the tables know.
  text.push_back(static_cast<char>(bytes[end - 1]));

  // LEN's digits as written (leading zeros too) go; the new ones count themselves.
  const int64_t len_digits = record.len_end - 1 - record.len_start;
  const int64_t new_len =
      LenOfChangedRecord(record.len - len_digits + static_cast<int64_t>(text.size()) - (end - start), len_digits);
  if (new_len > kMaxRecordLength) {
    ReportError(edit_messages::RecordTooLong(record.record_type));
    return EditStatus::kTooLarge;
  }
  const std::string len_text = std::to_string(new_len);
  const int64_t len_separator = record.len_end - 1;
  const ByteSplice splices[] = {
      {record.len_start, len_separator, len_text},
      {start, end, text},
  };
  return RebuildTransaction(splices, 0, {record.record_type, record.record_start, record.record_start + new_len, field});
}

bool CheckFieldValue(int record_type, int field, std::string_view value) {
  if (value.find_first_of(std::string_view("\x1C\x1D", 2)) == std::string_view::npos) return true;
  ReportError(edit_messages::SeparatorInValue(record_type, field));
  return false;
}

std::string BuildTaggedRecord(int record_type, int idc, std::span<const TaggedField> fields) {
  return BuildTaggedRecord(record_type, IdcText(idc), fields);
}

namespace {

// The record but the last field's value and FS; reserve: room for those too.
std::string TaggedRecordHead(int record_type, std::string_view idc_text, std::span<const TaggedField> fields,
                             bool reserve_whole) {
  const std::string first_tag = FieldTag(record_type, 1);
  const std::string idc_field = FieldTag(record_type, 2) + std::string(idc_text);
  // Sized first, so that a large data field is copied once.
  int64_t b = static_cast<int64_t>(first_tag.size() + 1 + idc_field.size() + 1);
  std::vector<std::string> tags;
  tags.reserve(fields.size());
  for (const TaggedField& field : fields) {
    tags.push_back(FieldTag(record_type, field.number));
    b += static_cast<int64_t>(1 + tags.back().size() + field.value.size());
  }
  const std::string len_text = std::to_string(LenOfNewRecord(b));
  const size_t last = fields.empty() ? 0 : fields.back().value.size();
  std::string record;
  record.reserve(static_cast<size_t>(b) + len_text.size() - (reserve_whole ? 0 : last + 1));
  record += first_tag;
  record += len_text;
  record.push_back(static_cast<char>(GS));
  record += idc_field;
  for (size_t i = 0; i < fields.size(); ++i) {
    record.push_back(static_cast<char>(GS));
    record += tags[i];
    if (i + 1 < fields.size()) record.append(fields[i].value);
  }
  return record;
}

}  // namespace

std::string BuildTaggedRecord(int record_type, std::string_view idc_text, std::span<const TaggedField> fields) {
  std::string record = TaggedRecordHead(record_type, idc_text, fields, true);
  if (!fields.empty()) record.append(fields.back().value);
  record.push_back(static_cast<char>(FS));
  return record;
}

TaggedRecordPieces BuildTaggedRecordPieces(int record_type, int idc, std::span<const TaggedField> fields) {
  TaggedRecordPieces pieces;
  pieces.head = TaggedRecordHead(record_type, IdcText(idc), fields, false);
  if (!fields.empty()) pieces.last_value = fields.back().value;
  return pieces;
}

EditStatus ReplaceRecordBytes(const NistRecord& record, std::string_view bytes) {
  const TransactionStore& s = Store();
  if (record.record_start < 0 || record.record_end < record.record_start || record.record_end > s.buffer_length) {
    ReportError(edit_messages::RecordNotReadable(record.record_type));
    return EditStatus::kRefused;
  }
  const ByteSplice splice{record.record_start, record.record_end, bytes};
  const WrittenRecord written{record.record_type, record.record_start,
                              record.record_start + static_cast<int64_t>(bytes.size())};
  return RebuildTransaction(std::span<const ByteSplice>(&splice, 1), record.record_type, written);
}

}  // namespace nist
