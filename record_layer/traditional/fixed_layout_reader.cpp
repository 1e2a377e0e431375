// The fixed-layout records, Types 3 to 8: a binary header of fixed-width,
// big-endian fields followed directly by the image bytes (not copied).
#include <algorithm>

#include "record_layer/catalogues/fixed_layout_catalogues.h"
#include "record_layer/numbers.h"
#include "record_layer/record_slots.h"
#include "record_layer/traditional/traditional_reader.h"

namespace nist {

namespace {

// One header field: its byte span and where its text goes.
struct HeaderField {
  int offset;  // first byte, counted from the record start
  int width;   // bytes
  enum Kind {
    kByte,        // one unsigned byte, decimal
    kBigEndian,   // most significant byte first
    kDigits,      // one decimal text per byte, joined without separator
    kFingerList,  // the six finger positions, joined by ","
  } kind;
  int row;              // field-table row
  int slot;             // value-text slot, 0 for IDC
  const char* fallback;  // text after a header-size error
};

using namespace slot;

// clang-format off
constexpr HeaderField kFingerprintHeader[] = {
    {4,  1, HeaderField::kByte,       2, 0,            "-1"},
    {5,  1, HeaderField::kByte,       3, t3to6::kIMP,  "0"},
    {6,  6, HeaderField::kFingerList, 4, t3to6::kFGP,  "0"},
    {12, 1, HeaderField::kByte,       5, t3to6::kISR,  "0"},
    {13, 2, HeaderField::kBigEndian,  6, t3to6::kHLL,  "0"},
    {15, 2, HeaderField::kBigEndian,  7, t3to6::kVLL,  "0"},
    {17, 1, HeaderField::kByte,       8, t3to6::kGCA,  "-1"},
};

constexpr HeaderField kType7Header[] = {
    {4,  1,  HeaderField::kByte,      2, 0,        "-1"},
    {5,  1,  HeaderField::kByte,      3, t7::kIMT, "0"},
    {6,  1,  HeaderField::kByte,      4, t7::kIMD, "0"},
    {7,  10, HeaderField::kDigits,    5, t7::kPCN, "0"},
    {17, 11, HeaderField::kDigits,    6, t7::kIMR, "0"},
    {28, 2,  HeaderField::kBigEndian, 7, t7::kHLL, "0"},
    {30, 2,  HeaderField::kBigEndian, 8, t7::kVLL, "0"},
    {32, 1,  HeaderField::kByte,      9, t7::kGCA, "-1"},
};

constexpr HeaderField kType8Header[] = {
    {4,  1, HeaderField::kByte,      2, 0,        "-1"},
    {5,  1, HeaderField::kByte,      3, t8::kSIG, "0"},
    {6,  1, HeaderField::kByte,      4, t8::kSRT, "-1"},
    {7,  1, HeaderField::kByte,      5, t8::kISR, "0"},
    {8,  2, HeaderField::kBigEndian, 6, t8::kHLL, "0"},
    {10, 2, HeaderField::kBigEndian, 7, t8::kVLL, "0"},
};
// clang-format on

std::span<const HeaderField> HeaderOf(int record_type) {
  switch (record_type) {
    case 7: return kType7Header;
    case 8: return kType8Header;
    default: return kFingerprintHeader;
  }
}

// Caller has checked that the bytes lie inside the buffer. Read as
// HexToDecimalText reads the bytes' hexadecimal text (4 bytes at most here):
// a signed 32-bit number.
std::string BigEndianText(const uint8_t* bytes, int width) {
  uint32_t number = 0;
  for (int i = 0; i < width; ++i) number = (number << 8) | bytes[i];
  return std::to_string(static_cast<int32_t>(number));
}

std::string FieldText(const HeaderField& field, const uint8_t* record) {
  const uint8_t* bytes = record + field.offset;
  switch (field.kind) {
    case HeaderField::kByte: return std::to_string(bytes[0]);
    case HeaderField::kBigEndian: return BigEndianText(bytes, field.width);
    case HeaderField::kDigits: {
      std::string text;
      for (int i = 0; i < field.width; ++i) text += std::to_string(bytes[i]);
      return text;
    }
    case HeaderField::kFingerList: {
      std::string text;
      for (int i = 0; i < field.width; ++i) {
        if (i) text += ',';
        text += std::to_string(bytes[i]);
      }
      return text;
    }
  }
  return {};
}

void SetHeaderValue(ParseCursor& cursor, NistRecord& record, const HeaderField& field, std::string text) {
  if (field.slot == 0) {
    record.IDC = text;
    cursor.last_idc = text;
  } else {
    record.Slot(field.slot) = text;
  }
  record.field_table.SetValue(field.row, std::move(text));
}

// The finger positions one by one (the fingerprint records of the hands view).
void SetFingerPositions(NistRecord& record, const uint8_t* record_bytes) {
  for (int i = 0; i < 6; ++i)
    record.Slot(t3to6::kFGP1 + i) = record_bytes ? std::to_string(record_bytes[6 + i]) : std::string("0");
}

}  // namespace

ParseStatus ParseFixedLayoutRecord(ParseCursor& cursor, int N) {
  TransactionStore& s = cursor.store;
  const auto info = RecordTypeOf(N);
  if (!info || info->layout != RecordLayout::kFixedBinary) return ParseStatus::kAtEnd;
  const int slot = info->slot;
  const int header_size = FixedLayoutHeaderSize(N);
  cursor.max_field_length = kDefaultMaxFieldLength;
  const int64_t start = cursor.position;
  if (start >= s.buffer_length) {
    ReportError("Error reading Type-" + std::to_string(N) + " record: position_in_buffer >= buffer_length");
    return ParseStatus::kAtEnd;
  }

  bool is_new = false;
  std::unique_ptr<NistRecord> fresh;
  NistRecord* record = BeginRecordObject(N, is_new);
  if (is_new) {
    fresh = cursor.NewRecord(N, FixedLayoutCatalogue(N), FixedLayoutRowCount(N));
    record = fresh.get();
  }
  s.current_record_object[slot] = record;
  record->record_start = start;

  const int64_t available = s.buffer_length - std::max<int64_t>(start, 0);
  const uint8_t* bytes = s.transaction_buffer.data() + start;
  // LEN, or what is left of the buffer when LEN itself is cut off.
  const bool len_complete = available >= 4;
  const std::string len_text = len_complete ? BigEndianText(bytes, 4) : std::to_string(available);
  record->LEN = static_cast<int32_t>(IntegerOr(len_text, 0));
  record->field_table.SetValue(1, len_text);

  // A header cut off by the end of the buffer is read as a header-size error;
  // LEN still moves the cursor on, so short records near the end of a file do
  // not hide the ones after them. Only a LEN that is cut off itself or cannot
  // move the cursor forward ends the walk at the end of the buffer.
  const bool header_complete = available >= header_size;
  const bool to_end = !len_complete || record->LEN <= 0;
  if (record->LEN > header_size && header_complete) {
    for (const HeaderField& field : HeaderOf(N)) SetHeaderValue(cursor, *record, field, FieldText(field, bytes));
    if (info->hands_view) SetFingerPositions(*record, bytes);
    record->image_data = bytes + header_size;
    record->image_length = std::min<int64_t>(record->LEN, available) - header_size;
    record->missing_bytes = std::max<int64_t>(int64_t{record->LEN} - available, 0);
    if (record->missing_bytes > 0) ReportError(CutRecordMessage(N, record->IDC, record->missing_bytes));
  } else {
    // A cut header is reported as such.
    record->missing_bytes = 0;
    ReportError("Error: Type-" + std::to_string(N) + " record header size <= " + std::to_string(header_size) +
                " bytes");
    for (const HeaderField& field : HeaderOf(N)) SetHeaderValue(cursor, *record, field, field.fallback);
    if (info->hands_view) SetFingerPositions(*record, nullptr);
    record->image_data = nullptr;
    record->image_length = 0;
  }

  // A LEN past the end leaves the cursor at the end, so the next record of
  // the walk meets the end of the buffer.
  const int64_t end = to_end ? s.buffer_length : std::min<int64_t>(start + record->LEN, s.buffer_length);
  cursor.position = end;
  record->record_end = end;
  CompleteRecordObject(N, fresh);
  return ParseStatus::kRead;
}

}  // namespace nist
