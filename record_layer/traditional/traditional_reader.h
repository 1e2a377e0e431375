// The traditional encoding: the walk along the Type-1 CNT field and the
// record parsers it dispatches to by the record's layout.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/traditional/parse_cursor.h"

namespace nist {

// Parses transaction_buffer into the Type-1 table and the record objects.
// Given dropped (its room reserved), the objects of records the bytes no
// longer hold go there rather than being released.
void ParseTraditionalTransaction(RecordList* dropped = nullptr);

// Makes a copy of the bytes the transaction (traditional encoding) and reads
// it as a fresh open does, every object made anew, beside the held
// transaction: a read that does not complete puts the held bytes, encoding
// and everything read from them back, and throws.
void ReadAsTraditionalTransaction(std::span<const uint8_t> bytes);
// The same, taking the block of bytes over instead of a copy: done, the block
// holds the store's former one, emptied (its memory kept); not done, its
// bytes as they were.
void ReadAsTraditionalTransaction(TransactionBytes&& block);

// A read of the transaction's bytes again after an edit changed them, that
// completes or changes nothing. Made before the bytes change, it holds the
// room for what a failed read puts back: the held read state, and, taken as
// the read reaches each held object, a copy of what was read into it.
// Putting back needs no memory.
class RereadWholeOrNothing {
 public:
  // recreate_type (0: none) names a type whose objects the read makes anew
  // (the held ones wait aside). Throws std::bad_alloc with nothing changed.
  explicit RereadWholeOrNothing(int recreate_type);
  ~RereadWholeOrNothing();  // puts back a read neither kept nor put back
  RereadWholeOrNothing(const RereadWholeOrNothing&) = delete;
  RereadWholeOrNothing& operator=(const RereadWholeOrNothing&) = delete;

  // Reads the bytes; what it throws leaves after the objects are put back.
  void Read();
  // The read state and the objects as they were before Read; the bytes
  // they were read from are the caller's to put back.
  void PutBack() noexcept;
  // The read stays.
  void Keep() noexcept;

  // The reader, about to refill the held object at index of its type's list.
  void BeforeRefill(size_t slot, size_t index, NistRecord& record);

 private:
  enum class Stage { kMade, kRead, kSettled };
  struct Saved {
    NistRecord* record;
    std::unique_ptr<NistRecord> copy;  // what the read found in it
  };
  TransactionStore& s_;
  // The state the read fills; once it is read, the held one.
  TransactionReadState other_;
  std::array<bool, kTypeCount> refilled_{};
  std::array<size_t, kTypeCount> held_count_{};
  std::array<size_t, kTypeCount> saved_count_{};
  std::vector<Saved> saved_;
  RecordList dropped_;
  Stage stage_ = Stage::kMade;
};

// What a record parser found.
enum class ParseStatus {
  kRead,        // the record was read
  kForeignTag,  // a tag of another type ended the record
  kAtEnd,       // the cursor was at or past the end of the bytes
  kBadField,    // a field number outside the record's table
};

// A record holds one LEN; a second one is reported and passed over.
inline std::string RepeatedLenMessage(int record_type, std::string_view value) {
  return "Error: Type-" + std::to_string(record_type) + " record holds a second LEN field (\"" + std::string(value) +
         "\"); the first LEN gives the record's length.";
}

// A record whose LEN runs past the end of the bytes.
inline std::string CutRecordMessage(int record_type, std::string_view idc, int64_t missing) {
  return "Error: Type-" + std::to_string(record_type) + " record with IDC = " + std::string(idc) +
         " is cut short: its LEN runs " + std::to_string(missing) +
         " bytes past the end of the file, so its data is incomplete and is not shown.";
}

// Type-1 has no IDC, and the fields read before the end stay shown.
inline std::string CutType1Message(int64_t missing) {
  return "Error: Type-1 record is cut short: its LEN runs " + std::to_string(missing) +
         " bytes past the end of the file; the fields read before the end are shown.";
}

// The record parsers, from the cursor on.
[[nodiscard]] ParseStatus ParseType1Record(ParseCursor& cursor);
// Why the Type-1 record at the start of a traditional transaction's bytes
// cannot be read; empty when its LEN and CNT are read and the bytes do not
// end inside it (short of its FS and of the end its LEN gives). Read as a
// parse reads it, in a store of its own and silently: `bytes` is lent to
// that store and handed back as it was.
std::string Type1ReadProblem(TransactionBytes& bytes);
[[nodiscard]] ParseStatus ParseType2Record(ParseCursor& cursor);
// Types 3 to 8.
[[nodiscard]] ParseStatus ParseFixedLayoutRecord(ParseCursor& cursor, int record_type);
[[nodiscard]] ParseStatus ParseType9Record(ParseCursor& cursor);
// Types 10 to 22, 98 and 99.
[[nodiscard]] ParseStatus ParseTaggedRecord(ParseCursor& cursor, int record_type);
// The parser of the type's layout; Type-1 and numbers that are no type have none.
[[nodiscard]] ParseStatus ParseRecord(ParseCursor& cursor, int record_type);

// The record object a parser fills: the next one in refill mode (a new one
// when the list has run out), else a new one appended at completion.
NistRecord* BeginRecordObject(int record_type, bool& is_new);
// Appends a new object (create mode) and counts the record as read.
void CompleteRecordObject(int record_type, std::unique_ptr<NistRecord>& fresh);

// Forgets what a read put into a record object (values, positions, Type-9
// header copies), keeping the object and its decoded image: a refill after
// it gives what a fresh read of the bytes gives.
void ClearReadValues(NistRecord& record);

// The position of a field of a tagged record: fields read in increasing
// order are appended; a field read again replaces its position. Inline: it
// runs for every field read.
inline void SetFieldPosition(NistRecord& record, int field, int64_t start, int64_t end) {
  if (field < 0 || field >= kType2FieldPositionCount) return;
  auto& positions = record.positions;
  if (positions.empty() || positions.back().field < field) {
    positions.push_back({field, start, end});
    return;
  }
  auto it = std::lower_bound(positions.begin(), positions.end(), field,
                             [](const NistRecord::FieldPosition& p, int f) { return p.field < f; });
  if (it != positions.end() && it->field == field)
    *it = {field, start, end};
  else
    positions.insert(it, {field, start, end});
}

}  // namespace nist
