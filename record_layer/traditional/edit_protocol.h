// The one way a traditional-encoding transaction changes: some spans of the
// current bytes replaced (in place where the block has room), and the whole
// transaction re-read so that every record object, field table and position
// matches the new bytes. Record objects are never changed
// directly. The pieces here (splices, the LEN rule, tags, lookups and value
// checks) are what every traditional editor builds its edit from.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/edit_result.h"
#include "record_layer/record.h"
#include "record_layer/store.h"

namespace nist {

// Largest LEN a record may have: record objects keep it in 32 bits.
inline constexpr int64_t kMaxRecordLength = 2147483647;
// IDCs are one byte in the binary records and at most three digits in tags.
inline constexpr int kMaxIdc = 255;

// ---- The loaded test and the reset of last_error ----

// Reports the not-loaded message and answers false when no traditional
// transaction is open; otherwise sets last_error to "OK. No error".
[[nodiscard]] bool BeginTraditionalEdit();

// ---- Building, swapping and re-reading ----

// One span [start, end) of the current transaction replaced by bytes: start
// == end inserts there, start == end == buffer_length appends. The bytes are
// only viewed; they must live until the call returns.
struct ByteSplice {
  int64_t start = 0;
  int64_t end = 0;
  std::string_view bytes;
};

// Makes the next transaction: the current bytes with the splices applied.
// The block is kept and only the bytes behind the first splice move (with
// memmove, in place) when its capacity holds the new length; otherwise the
// next transaction is built in a new block with room to grow, each byte
// copied once, and the old block released. Then it is re-read. Splices must
// lie inside the buffer and be given in increasing order without
// overlapping (adjacent is fine); their bytes are only viewed and must live
// until the call returns. recreate_type (0: none) names a type whose objects
// the re-read builds anew (a record of it was added, or its image replaced);
// the other types are refilled in place. The bytes each splice replaced are
// kept (rebuild_undo) until the next edit, so RevertLastRebuild can put the
// previous transaction back. kRefused for splices out of order, kNoMemory
// when the room or the re-read cannot be had (reported); in every failure
// the bytes, the read state and the record objects are as they were, put
// back without memory.
EditStatus RebuildTransaction(std::span<const ByteSplice> splices, int recreate_type = 0);
// Puts back the transaction as it was before the last rebuild of this edit,
// byte for byte, and re-reads it: for an edit that finds the new bytes
// unusable after the re-read. Allocates nothing for the bytes. False when
// there is nothing to put back.
bool RevertLastRebuild();
// Puts back the transaction as it was before several rebuilds of one edit,
// given their undos in the order the rebuilds were made: the bytes each
// replaced go back, the last first, and the transaction is re-read once
// with every record object emptied first, so the objects are what a fresh
// read of the bytes gives. Allocates nothing for the bytes while the block
// holds every transaction put back (the rebuilds keep that room); throws
// what the re-read throws, after the bytes are back.
void RevertRebuilds(std::span<const RebuildUndo> undos);
// Keeps the undo of a change written in place by an editor that does not
// rebuild (the fixed-layout headers): size bytes at start, before they are
// overwritten by as many. Throws std::bad_alloc before anything changes.
void KeepUndoOfInPlaceWrite(int64_t start, int64_t size);

// The record an edit writes, where it stands in the next transaction
// ([start, end), Type-1 included), and the field it sets (0: the record).
struct WrittenRecord {
  int record_type = 0;
  int64_t start = 0;
  int64_t end = 0;
  int field = 0;
};

// A rebuild an editor would have made, its splices' bytes held.
struct PlannedRebuild {
  struct Splice {
    int64_t start = 0;
    int64_t end = 0;
    std::string bytes;
  };
  std::vector<Splice> splices;
  int recreate_type = 0;
  WrittenRecord written;  // record_type 0 when it named none
};

// While one lives, RebuildTransaction checks its splices and answers kDone
// without changing anything: an editor called under it makes every check it
// makes before it writes, and writes nothing. For a value checked as its
// setter would check it before another is written. Given planned, each
// rebuild checked is also added to it, for a caller that joins several
// edits' rebuilds into one.
class RebuildChecksOnly {
 public:
  explicit RebuildChecksOnly(std::vector<PlannedRebuild>* planned = nullptr);
  ~RebuildChecksOnly();
  RebuildChecksOnly(const RebuildChecksOnly&) = delete;
  RebuildChecksOnly& operator=(const RebuildChecksOnly&) = delete;

 private:
  bool previous_;
  std::vector<PlannedRebuild>* previous_planned_;
};

// RebuildTransaction, then the re-read must have read the written record
// where it stands; when it has not, the replaced bytes and the objects as
// they were (their decoded images with them) are put back and the edit is
// kRefused (reported): no edit answers success for bytes it cannot read back.
EditStatus RebuildTransaction(std::span<const ByteSplice> splices, int recreate_type, const WrittenRecord& written);

// ---- The LEN rule: LEN counts every byte of its record, its own digits too ----

// Decimal digits of a non-negative number (1 for 0).
int DecimalDigits(int64_t value);
// LEN of a new record whose bytes without the LEN digits number b: n with
// n == b + digits(n).
int64_t LenOfNewRecord(int64_t b);
// LEN of a changed record: b as above, and the LEN digits as written before
// (leading zeros too). Where two LENs fit (97 bytes: 99 or 100), the one with
// as many digits as before is kept, so an unchanged record keeps its LEN.
int64_t LenOfChangedRecord(int64_t b, int64_t digits_before);

// ---- Tags and IDC texts ----

// "T.NNN:" with at least three digits of field number ("2.003:", "2.1000:").
std::string FieldTag(int record_type, int field);
// The Type-1 tag of an inserted field: two digits at least ("1.05:") when
// either Type-1 setting asks for two-digit tags, else three ("1.005:").
std::string Type1FieldTag(int field);
// An IDC as new records and CNT entries write it: "07" for 7 when the
// two-digit IDC setting is on, else plain decimal.
std::string IdcText(int idc);

// ---- Where a tagged record and its fields stand, as the reader left them ----

struct TaggedRecordPlace {
  int record_type = 0;
  int64_t record_start = 0;
  int64_t len = 0;        // the LEN as read
  int64_t len_start = 0;  // first digit of LEN's value
  int64_t len_end = 0;    // just past LEN's separator
};
// field_start / field_end of one field: start is the first byte of the value,
// end just past its separator; an absent field has start == end == the end
// of the nearest lower field present.
struct FieldPlace {
  int64_t start = 0;
  int64_t end = 0;
  bool present() const { return start != end; }
};
TaggedRecordPlace Type1Place();
FieldPlace Type1FieldPlace(int field);
// Any tagged record object (Types 2 and 9 to 99).
TaggedRecordPlace RecordPlace(const NistRecord& record);
FieldPlace RecordFieldPlace(const NistRecord& record, int field);

// ---- The field splice ----

// Sets field `field` of a tagged record to value and rebuilds: a present
// field keeps its place and tag and gets the new value, an absent one is put
// with `tag` behind the nearest lower field. The separator closing the value
// is the byte that closed the old span, so a record's last field keeps its
// FS. The record's LEN follows the LEN rule. kTooLarge (reported) when the
// record would pass kMaxRecordLength. Checks of the value are the caller's
// (CheckFieldValue).
EditStatus SpliceTaggedField(const TaggedRecordPlace& record, int field, const FieldPlace& place,
                             std::string_view tag, std::string_view value);

// ---- Checks every editor makes before its first change ----

// A value holding FS or GS would split the record at the next read: refused,
// with a message naming type and field. RS and US stay allowed (subfields
// and items). Binary field-999 data is not passed through this check.
[[nodiscard]] bool CheckFieldValue(int record_type, int field, std::string_view value);
// The record lookup by IDC is the query's FindRecordByIdc (record_query.h):
// the first record whose IDC text, read as a decimal number (1 when it is
// not one), equals the IDC.

// ---- Whole records ----

// A new tagged record: field 1 (LEN, computed), field 2 (the IDC as IdcText
// writes it) and the given fields in the given order (the caller gives them
// in increasing number, 3 and up), FS last. A field's value may hold binary
// data (field 999). Tags as FieldTag.
struct TaggedField {
  int number = 0;
  std::string_view value;
};
std::string BuildTaggedRecord(int record_type, int idc, std::span<const TaggedField> fields);
// The same with field 2 holding the IDC text as given.
std::string BuildTaggedRecord(int record_type, std::string_view idc_text, std::span<const TaggedField> fields);
// The same record in the pieces that make it, the last field's value (a large
// data field) left where it lies instead of copied: head + last_value + FS.
struct TaggedRecordPieces {
  std::string head;             // LEN to the last field's tag
  std::string_view last_value;  // the caller's bytes
  static constexpr char kTail[1] = {static_cast<char>(FS)};
  std::string_view Tail() const { return {kTail, 1}; }
  size_t Size() const { return head.size() + last_value.size() + 1; }
};
TaggedRecordPieces BuildTaggedRecordPieces(int record_type, int idc, std::span<const TaggedField> fields);
// Replaces the bytes of one record (record_start .. record_end) and rebuilds;
// CNT is unchanged, so the new bytes must carry the same IDC. The type's
// objects are built anew, so a replaced image is decoded again.
EditStatus ReplaceRecordBytes(const NistRecord& record, std::string_view bytes);

}  // namespace nist
