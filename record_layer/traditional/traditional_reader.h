// Reading a transaction: the encoding choice, the walk of the traditional
// encoding along the Type-1 CNT field, the tag reader and the record parsers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "record_layer/store.h"

namespace nist {

// 1 when the file was read and handed to a reader, 0 otherwise (reported).
int ReadTransactionFile(const std::string& path);
// 1 when the block was recognised and handed to a reader, 0 otherwise.
int ReadTransactionBuffer(std::span<const uint8_t> bytes);
// Parses transaction_buffer into the Type-1 table and the record objects.
void ParseTraditionalTransaction();

// Tag reader primitives over transaction_buffer at position_in_buffer.
// Reads up to max_count bytes that differ from the first and the last
// character of delimiter.
void nextWord(std::string& value, std::string_view delimiter, int64_t max_count);
bool getTagInfo(TagInfo& tag);
std::string HexToDecimalText(std::string_view digits);
std::string KeepDigits(std::string_view text);

// Record parsers: 0 read, 1 a tag of another type ended the record, 2 the
// cursor was at or past the end, 4 a field number outside the table.
int ParseType1Record();
int ParseType2Record();
int ParseType3Record();
int ParseType4Record();
int ParseType5Record();
int ParseType6Record();
int ParseType7Record();
int ParseType8Record();
int ParseType9Record();
// Types 10 to 22, 98 and 99 share one procedure.
int ParseTaggedRecord(int record_type);
int ParseType10Record();
int ParseType11Record();
int ParseType12Record();
int ParseType13Record();
int ParseType14Record();
int ParseType15Record();
int ParseType16Record();
int ParseType17Record();
int ParseType18Record();
int ParseType19Record();
int ParseType20Record();
int ParseType21Record();
int ParseType22Record();
int ParseType98Record();
int ParseType99Record();

// The record object a parser fills: the next one in refill mode (a new one
// when the list has run out), else a new one appended at completion.
NistRecord* BeginRecordObject(int record_type, bool& is_new);
// Appends a new object (create mode) and counts the record as read.
void CompleteRecordObject(int record_type, std::unique_ptr<NistRecord>& fresh);

// Field positions of a tagged record (Types 9 to 99): the arrays grow to the
// highest field read, so a record costs what its fields cost. After the read
// an absent field takes the end of the field before it as start and end.
void SetFieldPosition(NistRecord& record, int field, int64_t start, int64_t end);
void FillAbsentFieldPositions(NistRecord& record);

// Byte at a position, 0 outside the buffer (the spare byte is 0 too).
uint8_t ByteAt(int64_t position);

// Delimiter text of the field readers: GS, ",", FS.
inline constexpr char kFieldDelimiters[] = {static_cast<char>(GS), ',', static_cast<char>(FS), 0};

}  // namespace nist
