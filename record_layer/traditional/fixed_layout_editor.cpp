/*
 * Writes the binary records of Types 3 to 8, whose fields stand at fixed byte offsets instead of
 * behind tags. Image data takes one path: the values are checked, laid out as a header plus image,
 * and handed as whole bytes to the edit protocol or the new-record commit. A single header field
 * takes another: a table row gives its place, the text is converted to bytes, and these are
 * written over the old ones in the store's buffer. Such a write changes no length, so the record
 * object's texts are updated beside it instead of by a re-read. Both paths begin with
 * BeginTraditionalEdit, which drops the previous edit's undo, and finish their own checks before
 * bytes change.
 */
#include "record_layer/traditional/fixed_layout_editor.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "record_layer/catalogues/fixed_layout_catalogues.h"
#include "record_layer/numbers.h"
#include "record_layer/record_query.h"
#include "record_layer/record_slots.h"
#include "record_layer/record_types.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/traditional/content_field.h"
#include "record_layer/traditional/edit_messages.h"
#include "record_layer/traditional/edit_protocol.h"
#include "record_layer/traditional/tagged_edit_shared.h"

namespace nist {

namespace {

using edit_messages::TypeName;

// A type number the catalogue does not know answers false here, so callers need no range check of
// their own.
bool IsFixedLayoutType(int record_type) {
  const auto info = RecordTypeOf(record_type);
  return info && info->layout == RecordLayout::kFixedBinary;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

// ---- Messages ----

std::string InsertLine(int record_type) { return "\nUnable to Insert " + TypeName(record_type) + " Record"; }
// Starts with a line break because it is appended to a finished message as its closing line;
// Convert adds it once for whichever check failed.
std::string SetLine(int record_type) { return "\nUnable to Set " + TypeName(record_type) + " Record Field"; }

std::string IdcNotFound(int record_type, int idc) {
  return "Error: " + TypeName(record_type) + " record with supplied IDC (Image Designation Character) = " +
         std::to_string(idc) + " was not found in NIST file.\nUnable to Read " + TypeName(record_type) + " Record";
}
std::string FieldInvalid(int record_type) {
  return "Error: " + TypeName(record_type) + " record supplied record_field_name or record_field_number is invalid";
}
// Takes the value as 64 bits so that the message shows the number as supplied, before any
// narrowing to the field's width.
std::string DoesNotFit(int record_type, std::string_view name, int64_t value, int64_t max) {
  return "Error: " + TypeName(record_type) + " record " + std::string(name) + " = " + std::to_string(value) +
         " does not fit its field (0 to " + std::to_string(max) + ")";
}
std::string NotANumber(int record_type, std::string_view name, std::string_view value) {
  return "Error: " + TypeName(record_type) + " record " + std::string(name) + " value " + Quoted(value) +
         " is not a number";
}

// ---- The header of a new record ----

void PutBigEndian(uint8_t* at, uint64_t value, int width) {
  // Fills from the last byte backwards, taking the low eight bits each time: 300 with width 2
  // gives 0x01 0x2C. Bits above the width are dropped without notice, so the range has to be
  // checked before the call.
  for (int i = width - 1; i >= 0; --i, value >>= 8) at[i] = static_cast<uint8_t>(value & 0xFF);
}

// Where HLL, VLL and the compression byte stand in each header (-1: none).
struct ImageFieldOffsets {
  // Offsets count from the record's first byte. HLL and VLL exist in each layout; -1 occurs for
  // compression alone, in Type-8, and must be tested before it is used as an index.
  int hll, vll, compression;
};
// These offsets repeat those in the settable-field tables below: the builder uses this function,
// the setters use the tables, and the two must agree. The default case serves Types 3 to 6, so the
// type has to be checked beforehand.
ImageFieldOffsets ImageFieldsOf(int record_type) {
  switch (record_type) {
    case 7: return {28, 30, 32};
    case 8: return {8, 10, -1};
    default: return {13, 15, 17};
  }
}

// ---- The fields the setters change ----

inline constexpr int kNoNumber = std::numeric_limits<int>::min();

// One row ties together the three places a field lives: its bytes in the buffer, its value text in
// the record object and its row in the field table. A write has to change all three, or the object
// would no longer match the bytes.
struct SettableField {
  std::string_view mnemonic;
  int number;  // kNoNumber: named by mnemonic only
  int offset;  // from the record's first byte
  int width;   // bytes
  enum Kind {
    kInteger,         // decimal, big-endian
    kCompression,     // as kInteger; "-1" (unset) is stored as 255
    kDigits,          // one digit value per byte, missing digits 0
    kFingerPosition,  // one of the six positions
    kFingerList,      // the six positions at once
  } kind;
  int slot;  // value text of the record object
  // The rows FGP and FGP1 to FGP6 share field-table row 4, which shows the six positions as one
  // joined text.
  int row;   // field-table row
};

using K = SettableField::Kind;
namespace t36 = slot::t3to6;

// clang-format off
constexpr std::array<SettableField, 12> FingerprintTable(std::string_view byte17) {
  // Types 3 to 6 share one layout and differ here only in the name given to byte 17. The rows hold
  // string views, so the name passed in must outlive the table, as a literal does. FGP covers
  // bytes 6 to 11 and FGP1 to FGP6 one byte each of the same range.
  return {{
      {"IMP",  3,         5,  1, K::kInteger,        t36::kIMP,      3},
      {"FGP",  4,         6,  6, K::kFingerList,     t36::kFGP,      4},
      {"FGP1", kNoNumber, 6,  1, K::kFingerPosition, t36::kFGP1,     4},
      {"FGP2", kNoNumber, 7,  1, K::kFingerPosition, t36::kFGP1 + 1, 4},
      {"FGP3", kNoNumber, 8,  1, K::kFingerPosition, t36::kFGP1 + 2, 4},
      {"FGP4", kNoNumber, 9,  1, K::kFingerPosition, t36::kFGP1 + 3, 4},
      {"FGP5", kNoNumber, 10, 1, K::kFingerPosition, t36::kFGP1 + 4, 4},
      {"FGP6", kNoNumber, 11, 1, K::kFingerPosition, t36::kFGP1 + 5, 4},
      {"ISR",  5,         12, 1, K::kInteger,        t36::kISR,      5},
      {"HLL",  6,         13, 2, K::kInteger,        t36::kHLL,      6},
      {"VLL",  7,         15, 2, K::kInteger,        t36::kVLL,      7},
      {byte17, 8,         17, 1, K::kCompression,    t36::kGCA,      8},
  }};
}
constexpr auto kGreyFingerprintFields = FingerprintTable("GCA");
constexpr auto kBinaryFingerprintFields = FingerprintTable("BCA");

// IMR, with 11 bytes, is the widest field in these tables and sets the size of Converted::bytes. A
// wider row would need that array enlarged too.
constexpr SettableField kType7Fields[] = {
    {"IMT", 3, 5,  1,  K::kInteger,     slot::t7::kIMT, 3},
    {"IMD", 4, 6,  1,  K::kInteger,     slot::t7::kIMD, 4},
    {"PCN", 5, 7,  10, K::kDigits,      slot::t7::kPCN, 5},
    {"IMR", 6, 17, 11, K::kDigits,      slot::t7::kIMR, 6},
    {"HLL", 7, 28, 2,  K::kInteger,     slot::t7::kHLL, 7},
    {"VLL", 8, 30, 2,  K::kInteger,     slot::t7::kVLL, 8},
    {"GCA", 9, 32, 1,  K::kCompression, slot::t7::kGCA, 9},
};

// No compression row, in line with the -1 that ImageFieldsOf gives for Type-8.
constexpr SettableField kType8Fields[] = {
    {"SIG", 3, 5,  1, K::kInteger, slot::t8::kSIG, 3},
    {"SRT", 4, 6,  1, K::kInteger, slot::t8::kSRT, 4},
    {"ISR", 5, 7,  1, K::kInteger, slot::t8::kISR, 5},
    {"HLL", 6, 8,  2, K::kInteger, slot::t8::kHLL, 6},
    {"VLL", 7, 10, 2, K::kInteger, slot::t8::kVLL, 7},
};
// clang-format on

std::span<const SettableField> SettableFieldsOf(int record_type) {
  // An empty span for other types makes ChooseField answer nullptr, which the callers report as an
  // invalid field.
  switch (record_type) {
    case 3:
    case 4: return kGreyFingerprintFields;
    case 5:
    case 6: return kBinaryFingerprintFields;
    case 7: return kType7Fields;
    case 8: return kType8Fields;
    default: return {};
  }
}

// The first field whose mnemonic (exactly) or number matches.
const SettableField* ChooseField(int record_type, int field_number, std::string_view mnemonic) {
  // Either key is enough and the table order decides when they disagree: for Type-4, mnemonic
  // "FGP1" with number 4 stops at the FGP row, because its number matches first. To reach a single
  // position, the number passed with the mnemonic must not match an earlier row.
  for (const SettableField& field : SettableFieldsOf(record_type))
    if (field.mnemonic == mnemonic || field.number == field_number) return &field;
  return nullptr;
}

// The bytes a value gives, or the message that refuses it.
struct Converted {
  // Only the first `width` bytes of the chosen field are copied to the record; the rest has no
  // meaning.
  std::array<uint8_t, 11> bytes{};
  std::array<std::string, 6> fingers;  // kFingerList: the six positions as texts
  // Empty when the value was accepted. Otherwise it is the complete message, and the bytes may be
  // half filled and must not be used.
  std::string problem;
};

// Strips spaces alone, so tabs and other white space stay in the text. A text of nothing but
// spaces becomes empty.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Turns a text into the field's bytes without touching the store or reporting anything. The setter
// and FixedLayoutFieldValueProblem both go through it, so a value checked ahead gets the same
// verdict when it is set.
Converted Convert(int record_type, const SettableField& field, std::string_view value) {
  Converted out;
  const std::string name(field.mnemonic);
  switch (field.kind) {
    case K::kInteger:
    case K::kCompression:
    case K::kFingerPosition: {
      const auto number = ParseInteger(value);
      if (!number) {
        out.problem = NotANumber(record_type, name, value);
        break;
      }
      // The numeric rows are one or two bytes wide, so these two limits cover them. A numeric row
      // of another width would need its own limit here.
      const int64_t max = field.width == 2 ? 65535 : 255;
      int64_t stored = *number;
      // Only compression has an unset form: "-1" is stored as 255, while for HLL it stays negative
      // and is refused by the next test.
      if (field.kind == K::kCompression && stored == -1) stored = 255;  // unset
      if (stored < 0 || stored > max) {
        // Names the number as the caller gave it, not `stored`, which may have been mapped.
        out.problem = DoesNotFit(record_type, name, *number, max);
        break;
      }
      PutBigEndian(out.bytes.data(), static_cast<uint64_t>(stored), field.width);
      break;
    }
    // Each byte holds the digit's value, not its character. "123" for PCN gives 1, 2, 3 and then
    // seven zero bytes, and an empty value gives ten zero bytes.
    case K::kDigits: {
      if (value.size() > static_cast<size_t>(field.width)) {
        out.problem = "Error: " + TypeName(record_type) + " record " + name + " value " + Quoted(value) +
                      " is longer than " + std::to_string(field.width) + " digits";
        break;
      }
      for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') {
          out.problem = "Error: " + TypeName(record_type) + " record " + name + " value " + Quoted(value) +
                        " holds characters other than digits";
          // Leaves only the loop over the characters; the message already set is what refuses the
          // value.
          break;
        }
        out.bytes[i] = static_cast<uint8_t>(value[i] - '0');
      }
      break;
    }
    case K::kFingerList: {
      // Positions the list does not name stay 255: "1,2" is stored as 1, 2, 255, 255, 255, 255.
      out.bytes.fill(255);
      int count = 0;
      bool bad = value.empty();
      // Start may equal the size, so a comma at the end yields one more, empty item instead of
      // being ignored. After the last item start is size + 1, which ends the loop.
      for (size_t start = 0; !bad && start <= value.size(); ++count) {
        // Without a further comma find gives npos, which min turns into the end of the text.
        const size_t comma = std::min(value.find(',', start), value.size());
        const auto number = ParseInteger(TrimBlanks(value.substr(start, comma - start)));
        // The count test comes first and guards the array write below: a seventh item is refused
        // before it could be stored as a position.
        if (count == 6 || !number || *number < 0 || *number > 255) {
          bad = true;
          break;
        }
        out.bytes[static_cast<size_t>(count)] = static_cast<uint8_t>(*number);
        start = comma + 1;
      }
      if (bad) {
        out.problem = "Error: " + TypeName(record_type) + " record FGP value " + Quoted(value) +
                      " is not a list of one to six finger positions (0 to 255) separated by \",\"";
        break;
      }
      // Made from the stored bytes, so all six texts are filled, "255" for positions not named,
      // and blanks around the items are gone.
      for (size_t i = 0; i < 6; ++i) out.fingers[i] = std::to_string(out.bytes[i]);
      break;
    }
  }
  if (!out.problem.empty()) out.problem += SetLine(record_type);
  return out;
}

// Six texts give five commas, as in "1,2,255,255,255,255", a form that Convert accepts again as an
// FGP value.
std::string JoinedFingerPositions(const std::array<std::string, 6>& fingers) {
  std::string text;
  for (size_t i = 0; i < fingers.size(); ++i) {
    if (i) text += ',';
    text += fingers[i];
  }
  return text;
}

// What the record's texts are once the field holds the value: its value
// slots and its field table, made beside the record's own.
struct RecordTexts {
  // Pairs of slot number and new text; a finger position yields two of them, its own and the
  // joined FGP text.
  std::vector<std::pair<int, std::string>> slots;
  FieldTable table;
};

// Does the copying and joining that needs memory while the record is still untouched, so the
// caller can install the result by swap and move. Apart from the finger list, a field's slot gets
// the caller's text as given, not one rebuilt from the bytes: compression set to "-1" shows "-1"
// although the byte is 255.
RecordTexts TextsAfterWrite(const NistRecord& record, const SettableField& field, const Converted& converted,
                            std::string_view value) {
  RecordTexts texts;
  std::string shown(value);
  switch (field.kind) {
    case K::kFingerList:
    case K::kFingerPosition: {
      // One position changes its own slot; the list all six.
      const bool one = field.kind == K::kFingerPosition;
      // Filled by Convert for the whole list only. For a single position these are six empty
      // texts, which the loop replaces with the record's current ones and the new value in its
      // place.
      std::array<std::string, 6> fingers = converted.fingers;
      for (size_t i = 0; i < fingers.size(); ++i) {
        const int slot = t36::kFGP1 + static_cast<int>(i);
        if (one) fingers[i] = slot == field.slot ? shown : std::string(record.Slot(slot));
      }
      // Joined before the next loop moves the texts out. Setting FGP2 to "7" where the record
      // shows 1 and 2, then four times 255, gives "1,7,255,255,255,255".
      shown = JoinedFingerPositions(fingers);
      for (size_t i = 0; i < fingers.size(); ++i) {
        const int slot = t36::kFGP1 + static_cast<int>(i);
        if (!one || slot == field.slot) texts.slots.emplace_back(slot, std::move(fingers[i]));
      }
      // Copied rather than moved, since the field table takes the same text below.
      texts.slots.emplace_back(t36::kFGP, shown);
      break;
    }
    default:
      texts.slots.emplace_back(field.slot, shown);
      break;
  }
  texts.table = record.field_table;
  texts.table.SetValue(field.row, std::move(shown));
  return texts;
}

// Memory ran out before anything was written.
EditResult NoMemoryToSet(int record_type, const SettableField& field) noexcept {
  // Building this message needs memory itself. When that fails too, the exception has to be caught
  // here, because leaving a noexcept function with one would end the program.
  try {
    ReportError("Error: " + TypeName(record_type) + " record " + std::string(field.mnemonic) +
                " could not be set: not enough memory" + SetLine(record_type));
  } catch (...) {
    ReportNoMemory();
  }
  return EditResult::Failed(EditStatus::kNoMemory);
}

EditResult Refuse(EditStatus status, const std::string& message) {
  ReportError(message);
  return EditResult::Failed(status);
}

// Another record read from some of the bytes [start, end): a tagged record
// whose LEN ends inside its own fields, where the walk found the next
// record. nullptr when there is none.
const NistRecord* OtherRecordReadFrom(const NistRecord& record, int64_t start, int64_t end) {
  // Both ranges are half-open, so records that merely touch do not count as overlapping.
  for (const RecordList& list : Store().record_lists)
    for (const auto& other : list) {
      // The larger of two ends is used because a LEN that is too small puts record_end before
      // fields that were still read. With a record at 100 whose LEN ends at 150 but whose last
      // field ends at 180, a write to byte 155 of the record found at 150 is caught.
      const int64_t read_end = std::max(other->record_end, tagged_edit::LastFieldEnd(*other));
      if (other.get() != &record && other->record_start < end && start < read_end) return other.get();
    }
  return nullptr;
}

}  // namespace

// ---- Building records ----

std::optional<std::string> FixedLayoutRecordProblem(int record_type, const FixedLayoutImage& v) {
  // Gives the message for the first check that fails and reports nothing itself, so the caller
  // picks the status. The type comes first because the header size and the offsets below depend on
  // it.
  if (!IsFixedLayoutType(record_type))
    return "Error: " + TypeName(record_type) + " record is not a fixed-layout record";
  const int64_t header = FixedLayoutHeaderSize(record_type);
  if (v.image.empty())
    return "Error: " + TypeName(record_type) + " record without image data would hold only its " +
           std::to_string(header) + "-byte header" + InsertLine(record_type);
  if (v.idc < 0 || v.idc > kMaxIdc)
    return edit_messages::IdcAboveLimit(record_type, v.idc);
  if (v.hll < 0 || v.hll > 65535) return DoesNotFit(record_type, "HLL", v.hll, 65535) + InsertLine(record_type);
  if (v.vll < 0 || v.vll > 65535) return DoesNotFit(record_type, "VLL", v.vll, 65535) + InsertLine(record_type);
  // Type-8 has no compression byte, so its compression argument is neither checked nor stored. For
  // the other types -1 is refused here; the mapping of "-1" to 255 belongs to the field setter.
  if (ImageFieldsOf(record_type).compression >= 0 && (v.compression < 0 || v.compression > 255))
    return DoesNotFit(record_type, record_type == 5 || record_type == 6 ? "BCA" : "GCA", v.compression, 255) +
           InsertLine(record_type);
  // Compares against the room left after the header, so that header plus image fits the record's
  // four-byte LEN and the 32 bits record objects keep it in.
  if (static_cast<int64_t>(v.image.size()) > kMaxRecordLength - header)
    return edit_messages::RecordTooLong(record_type);
  return std::nullopt;
}

// Expects values that FixedLayoutRecordProblem has accepted: the narrowing casts below check
// nothing, and an IDC of 256 would be stored as 0.
std::vector<uint8_t> BuildFixedLayoutRecord(int record_type, const FixedLayoutImage& v) {
  const size_t header = static_cast<size_t>(FixedLayoutHeaderSize(record_type));
  // The zero fill matters, since header bytes not written below keep it.
  std::vector<uint8_t> record(header + v.image.size(), 0);
  // LEN counts the header and the image together, its own four bytes included.
  PutBigEndian(record.data(), record.size(), 4);
  record[4] = static_cast<uint8_t>(v.idc);
  if (HasHandsView(record_type)) {
    record[5] = 29;  // unknown impression
    record[6] = 0;   // unknown finger, then five empty positions
    for (int i = 7; i < 12; ++i) record[static_cast<size_t>(i)] = 255;
    record[12] = 1;  // native scanning resolution
  }
  // Type-7 and Type-8 headers are zero apart from their sizes.
  const ImageFieldOffsets at = ImageFieldsOf(record_type);
  PutBigEndian(record.data() + at.hll, static_cast<uint64_t>(v.hll), 2);
  PutBigEndian(record.data() + at.vll, static_cast<uint64_t>(v.vll), 2);
  if (at.compression >= 0) record[static_cast<size_t>(at.compression)] = static_cast<uint8_t>(v.compression);
  std::copy(v.image.begin(), v.image.end(), record.begin() + static_cast<ptrdiff_t>(header));
  return record;
}

// The header bytes that describe the subject and the capture, which a
// replaced record keeps: impression and finger positions (Types 3 to 6),
// image type, description and pattern classes (Type 7), signature type
// (Type 8). The scanning resolution, sizes and compression are the new
// image's.
struct KeptHeaderBytes {
  int offset, width;
};
// The widths follow from the field tables. Type-7 keeps bytes 5 to 16, which are IMT, IMD and the
// ten PCN bytes, and stops before IMR. Type-8 keeps SIG alone. Types 3 to 6 keep IMP and the six
// finger positions, bytes 5 to 11, and stop before ISR.
KeptHeaderBytes KeptOnReplace(int record_type) {
  switch (record_type) {
    case 7: return {5, 12};
    case 8: return {5, 1};
    default: return {5, 7};
  }
}

// Overwrites the defaults BuildFixedLayoutRecord put in the new header, so it runs after the build
// and before the replacement, while the buffer still holds the old bytes. If the old header is
// incomplete, the defaults stay.
void KeepDescriptiveHeader(int record_type, const NistRecord& old_record, std::vector<uint8_t>& record) {
  const KeptHeaderBytes kept = KeptOnReplace(record_type);
  const TransactionStore& s = Store();
  // Only from a header the old record holds whole.
  if (old_record.record_start < 0 || old_record.record_end > s.buffer_length ||
      old_record.record_end - old_record.record_start < FixedLayoutHeaderSize(record_type))
    return;
  const uint8_t* from = s.Bytes() + old_record.record_start + kept.offset;
  std::copy(from, from + kept.width, record.begin() + kept.offset);
}

// ---- The writers ----

EditResult PutFixedLayoutBinaryData(int record_type, int idc, const uint8_t* data, int64_t count, int compression,
                                    int hll, int vll) {
  // Replaces the record the IDC names or adds a new one, and answers with the IDC of the record
  // written. The type is tested before the edit begins, so an unsupported type leaves the previous
  // undo in place.
  if (!IsFixedLayoutType(record_type))
    return Refuse(EditStatus::kNotFound, "Error: Type-" + std::to_string(record_type) + " record is not supported");
  if (!BeginTraditionalEdit()) return EditResult::Failed(EditStatus::kNotLoaded);
  FixedLayoutImage values{idc, {}, compression, hll, vll};
  // A null pointer or a count of zero or less leaves the image empty, which the checks below
  // refuse as a record without image data. Otherwise the caller's bytes are only viewed until the
  // record is built.
  if (data && count > 0) values.image = std::span<const uint8_t>(data, static_cast<size_t>(count));

  const bool replace = NamesExistingRecord(record_type, idc);
  if (replace) {
    // The supplied IDC is checked together with the image here, before the record is looked up.
    if (auto problem = FixedLayoutRecordProblem(record_type, values)) return Refuse(EditStatus::kRefused, *problem);
    const NistRecord* record = FindRecordByIdc(record_type, idc);
    if (!record) return Refuse(EditStatus::kNotFound, IdcNotFound(record_type, idc));
    // Bytes past a LEN that overstates the record belong to the next one.
    if (!RecordEndIsConfirmed(*record))
      return Refuse(EditStatus::kRefused, "Error: " + TypeName(record_type) + " record with IDC " + record->IDC +
                                              ": its LEN (" + std::to_string(record->LEN) +
                                              ") is not the record's length in the NIST file, so it cannot be "
                                              "replaced." +
                                              InsertLine(record_type));
    std::vector<uint8_t> bytes = BuildFixedLayoutRecord(record_type, values);
    KeepDescriptiveHeader(record_type, *record, bytes);
    const EditStatus status =
        ReplaceRecordBytes(*record, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Answers from idc, not from the record: the replacement builds this type's objects anew, so
    // the pointer must not be used after it.
    return status == EditStatus::kDone ? EditResult::Done(idc) : EditResult::Failed(status);
  }

  // Checked with a stand-in IDC first, so a refused image asks for no IDC.
  values.idc = 0;
  if (auto problem = FixedLayoutRecordProblem(record_type, values)) return Refuse(EditStatus::kRefused, *problem);
  const EditResult next = NextRecordIdc(record_type, idc);
  if (!next.ok()) return next;
  values.idc = next.value;
  // Of the values checked above only the IDC has changed, so a failure now means that the next IDC
  // is out of range, hence kTooLarge instead of kRefused.
  if (auto problem = FixedLayoutRecordProblem(record_type, values)) return Refuse(EditStatus::kTooLarge, *problem);
  const std::vector<uint8_t> bytes = BuildFixedLayoutRecord(record_type, values);
  const EditStatus status = CommitNewRecord(
      record_type, values.idc, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return status == EditStatus::kDone ? EditResult::Done(values.idc) : EditResult::Failed(status);
}

// This and the five functions after it fix the record type and add no checks of their own.
EditResult PutType3BinaryData(int idc, const uint8_t* data, int64_t count, int compression, int hll, int vll) {
  return PutFixedLayoutBinaryData(3, idc, data, count, compression, hll, vll);
}
EditResult PutType4BinaryData(int idc, const uint8_t* data, int64_t count, int compression, int hll, int vll) {
  return PutFixedLayoutBinaryData(4, idc, data, count, compression, hll, vll);
}
EditResult PutType5BinaryData(int idc, const uint8_t* data, int64_t count, int compression, int hll, int vll) {
  return PutFixedLayoutBinaryData(5, idc, data, count, compression, hll, vll);
}
EditResult PutType6BinaryData(int idc, const uint8_t* data, int64_t count, int compression, int hll, int vll) {
  return PutFixedLayoutBinaryData(6, idc, data, count, compression, hll, vll);
}
EditResult PutType7BinaryData(int idc, const uint8_t* data, int64_t count, int compression, int hll, int vll) {
  return PutFixedLayoutBinaryData(7, idc, data, count, compression, hll, vll);
}
EditResult PutType8BinaryData(int idc, const uint8_t* data, int64_t count, int compression, int hll, int vll) {
  return PutFixedLayoutBinaryData(8, idc, data, count, compression, hll, vll);
}

// ---- The setters ----

std::optional<std::string> FixedLayoutFieldValueProblem(int record_type, int field_number, std::string_view mnemonic,
                                                        std::string_view value) {
  // Needs neither a loaded transaction nor a record: it answers whether the field exists and the
  // value converts, and leaves last_error alone. The setter can still refuse an accepted value
  // because of the record itself.
  const SettableField* field = ChooseField(record_type, field_number, mnemonic);
  if (!field) return FieldInvalid(record_type);
  Converted converted = Convert(record_type, *field, value);
  if (!converted.problem.empty()) return std::move(converted.problem);
  return std::nullopt;
}

EditResult SetFixedLayoutRecordField(int record_type, int idc, int field_number, std::string_view mnemonic,
                                     std::string_view value) {
  // Writes one field over its old bytes. For a Type-4 record starting at 200, HLL set to "500"
  // goes to 200 + 13 = 213, as 0x01 at 213 and 0xF4 at 214. LEN, the record's bounds and all that
  // follows it keep their places, which is why no re-read is needed.
  if (!IsFixedLayoutType(record_type))
    return Refuse(EditStatus::kNotFound, "Error: Type-" + std::to_string(record_type) + " record is not supported");
  if (!BeginTraditionalEdit()) return EditResult::Failed(EditStatus::kNotLoaded);
  TransactionStore& s = Store();
  NistRecord* record = FindRecordByIdc(record_type, idc);
  if (!record) return Refuse(EditStatus::kNotFound, IdcNotFound(record_type, idc));
  const SettableField* field = ChooseField(record_type, field_number, mnemonic);
  if (!field) return Refuse(EditStatus::kNotFound, FieldInvalid(record_type));

  // A record cut shorter than its header (the reader shows it with IDC -1)
  // has no bytes at the header's offsets.
  const int64_t header = FixedLayoutHeaderSize(record_type);
  // The smaller of the two ends counts, as record_end may lie beyond the bytes actually loaded.
  const int64_t end = std::min(record->record_end, s.buffer_length);
  if (record->record_start < 0 || end - record->record_start < header)
    return Refuse(EditStatus::kRefused, "Error: " + TypeName(record_type) + " record with IDC = " + record->IDC +
                                            " is shorter than its " + std::to_string(header) + "-byte header" +
                                            SetLine(record_type));

  // Written in place, such bytes would change the other record unseen.
  const int64_t at = record->record_start + field->offset;
  // Asked for the field's own bytes, not the whole record, so an overlap elsewhere in the record
  // does not block this field.
  if (const NistRecord* other = OtherRecordReadFrom(*record, at, at + field->width))
    return Refuse(EditStatus::kRefused, "Error: " + TypeName(record_type) + " record with IDC = " + record->IDC +
                                            " lies inside the fields of the " + TypeName(other->record_type) +
                                            " record before it, whose LEN ends short of them" + SetLine(record_type));

  const Converted converted = Convert(record_type, *field, value);
  if (!converted.problem.empty()) return Refuse(EditStatus::kRefused, converted.problem);

  // Checked only, as a rebuild under the same scope would be.
  if (s.rebuild_checks_only) return EditResult::Done(1);
  try {
    // The order in this block is what makes a failure harmless: new texts, then missing slots,
    // then the undo, each of which may need memory, and the bytes last. The undo must also come
    // before the copy, since it saves the bytes about to be overwritten.
    RecordTexts texts = TextsAfterWrite(*record, *field, converted, value);
    // A record read short of some slots gets them now, empty, as they read.
    for (const auto& [slot, text] : texts.slots) record->Slot(slot);
    // Kept as a rebuild's undo is, so that an edit of several values can put it back.
    KeepUndoOfInPlaceWrite(at, field->width);
    // Nothing below needs memory: the bytes and the record change together.
    std::copy_n(converted.bytes.begin(), field->width, s.transaction_buffer.data() + at);
    // Swapping hands the old texts to `texts`, which releases them on leaving the block.
    for (auto& [slot, text] : texts.slots) record->Slot(slot).swap(text);
    record->field_table = std::move(texts.table);
  } catch (const std::bad_alloc&) {
    // Reached only from the steps before the copy, so the bytes and the shown values are still the
    // old ones.
    return NoMemoryToSet(record_type, *field);
  }
  // The value 1 just marks success, unlike the image writers, which answer with an IDC.
  return EditResult::Done(1);
}

// As with the image writers, these six fix the record type and leave each check to the shared
// setter.
EditResult SetType3RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value) {
  return SetFixedLayoutRecordField(3, idc, field_number, mnemonic, value);
}
EditResult SetType4RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value) {
  return SetFixedLayoutRecordField(4, idc, field_number, mnemonic, value);
}
EditResult SetType5RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value) {
  return SetFixedLayoutRecordField(5, idc, field_number, mnemonic, value);
}
EditResult SetType6RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value) {
  return SetFixedLayoutRecordField(6, idc, field_number, mnemonic, value);
}
EditResult SetType7RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value) {
  return SetFixedLayoutRecordField(7, idc, field_number, mnemonic, value);
}
EditResult SetType8RecordField(int idc, int field_number, std::string_view mnemonic, std::string_view value) {
  return SetFixedLayoutRecordField(8, idc, field_number, mnemonic, value);
}

}  // namespace nist
