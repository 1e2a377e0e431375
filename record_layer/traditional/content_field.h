// The Type-1 content field (CNT) lists every other record, in file order, as
// record type and IDC. Editors that add a record ask two pure questions
// first (is this type and IDC listed? which IDC does a new record get?) and
// then hand the new record's bytes to one commit, which builds Type-1 with
// the new CNT entry and the new record into one buffer and swaps it in once:
// CNT never announces a record that the bytes do not hold, and a failure at
// any step leaves the transaction as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/edit_result.h"
#include "record_layer/record.h"

namespace nist {

// One CNT entry as written. The first entry is Type-1's, whose second item
// is the number of entries that follow.
struct ContentEntry {
  std::string type_text;  // digits of the record type, as written
  std::string idc_text;   // digits of the IDC (or count), as written
  int64_t record_type = 0;
  int64_t idc = 0;
};

// The entries of a CNT value: entries end at RS or at the value's end, type
// and IDC are split by US, characters other than digits are passed over.
std::vector<ContentEntry> ReadContentEntries(std::string_view cnt);

// Whether CNT lists a record of the type with the IDC (compared as numbers,
// so "01" is 1). Pure: reads type1_cnt as last read.
bool IsListedInContentField(int record_type, int idc);

// Whether an edit of the type and IDC changes an existing record: CNT lists
// the pair, or a record of the type has the IDC in its own IDC field (read as
// the record lookup reads it). Files whose CNT and IDC fields disagree are
// edited in the record the caller names, never given a second one. False
// for a negative IDC. Pure.
bool NamesExistingRecord(int record_type, int idc);

// Just past the last record CNT lists, when the last read read every one of
// them; otherwise the end of the buffer. Bytes behind it (a stray separator
// some files end with) belong to no record: a new record goes in front of
// them, and they stay at the end. Pure.
int64_t EndOfListedRecords();

// Whether the record's LEN gives its real extent as far as the read can
// tell: its end is LEN bytes from its start, and another record was read
// beginning there, or it is the last of the records CNT lists; or it ends at
// the end of the buffer (cut short there or not), so that no other record
// lies behind it. Pure.
bool RecordEndIsConfirmed(const NistRecord& record);

// Whether the last read found CNT twice in Type-1 (a damaged file): readers
// differ in the copy they take, so no edit adds or takes out a record. Pure.
bool ContentFieldHeldTwice();

// The highest IDC CNT lists besides the Type-1 entry, plus 1 (0 when CNT
// lists nothing but Type-1). Pure.
int64_t NextIdcFromContentField();

// The IDC a new record of the type gets: the next IDC, except a minutiae
// record (Type-9) asked for with an IDC, which takes the IDC of the image
// record of Type 4, 13, 14, 15 or 19 it belongs to (or the next IDC when a
// Type-9 record has it already). Refused (reported, nothing changed): a
// Type-9 IDC that links to no record (kNotFound), an IDC above 255
// (kTooLarge). Callers ask NamesExistingRecord first: an existing record is
// changed, never given a second one.
EditResult NextRecordIdc(int record_type, int idc);

// The CNT value with an entry for (record_type, idc) added at its end and
// the count raised by one. Entries keep their text; with the two-digit IDC
// setting IDCs below 10 are written "0N". Pure.
std::string ContentFieldWithEntry(std::string_view cnt, int record_type, int idc);

// Commits a new record: Type-1 with CNT rebuilt by ContentFieldWithEntry
// (its LEN by the LEN rule, the byte that ended CNT kept), the rest of the
// transaction unchanged, and record_bytes put at EndOfListedRecords, in one
// buffer, swapped in once and re-read with the type's objects built anew.
// Sets highest_idc to idc. Answers the edit's status (kTooLarge for a Type-1
// record beyond the largest LEN, kRefused when the re-read cannot read the
// new record or when a listed record's LEN leaves unknown where the listed
// records end); on failure nothing has changed.
EditStatus CommitNewRecord(int record_type, int idc, std::string_view record_bytes);
// The same with the record given in pieces, put one after the other: a large
// data field goes into the new transaction straight from the caller's bytes.
EditStatus CommitNewRecord(int record_type, int idc, std::span<const std::string_view> record_pieces);

}  // namespace nist
