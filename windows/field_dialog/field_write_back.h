// What the field editing dialog decides without a window: its key filter,
// the column widths of its subfield grid, the value a plain, date or GMT
// edit writes, and which subfields a grid write-back sends.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/edit_result.h"
#include "record_layer/field_edit_setup.h"
#include "record_layer/set_field.h"

namespace windows {

// The key codes the filter knows (platform virtual key numbers).
namespace key_code {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kReturn = 13;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kRight = 39;
inline constexpr int kDelete = 46;
inline constexpr int kDigit0 = 48;
inline constexpr int kDigit9 = 57;
inline constexpr int kPad0 = 96;
inline constexpr int kPad9 = 105;
inline constexpr int kPadDecimal = 110;
inline constexpr int kComma = 188;
inline constexpr int kPeriod = 190;
}  // namespace key_code

// True when the key reaches the edit holding `text`: any key for free text,
// editing keys always, else nothing once the text is longer than
// max_value_length (unless some text is selected), a single decimal point
// for decimal numbers, and digits.
bool KeyPasses(int key, int value_kind, int max_value_length, std::string_view text, bool has_selection);

// Widths of the grid's Code, Value and Description columns for a window of
// the given width.
std::array<int, 3> SubfieldGridColumnWidths(int window_width, int grid_right_margin);

// "yyyymmdd" / "yyyy-mm-dd", and the GMT forms "yyyymmddhhmmssZ" /
// "yyyy-mm-ddThh:mm:ssZ".
std::string DateValueText(const nist::PickerDate& date, nist::Encoding encoding);
std::string GmtValueText(const nist::PickerDate& date, const nist::PickerTime& time, nist::Encoding encoding);

// The zone of a stored XML date or date-time ("Z", "+hh:mm" or "-hh:mm"
// behind the date, the seconds or their fraction); empty when it has none or
// in the traditional encoding. A rewritten value keeps it, so the instant it
// names stays the one the picker shows.
std::string ZoneOfValue(std::string_view text, nist::Encoding encoding, bool with_time);

// The one value a plain, date or GMT write-back sends: the listed pieces
// when there are any (several joined with RS), else the picker's date or
// date and time (nothing when a date picker holds no date), else the edit's
// text.
struct PlainWriteBack {
  nist::Encoding encoding = nist::Encoding::kTraditional;
  bool date_mode = false;
  bool gmt_mode = false;
  nist::PickerDate date{2024, 2, 20};
  nist::PickerTime time{0, 0, 0};
  std::vector<std::string> pieces;
  std::string edit_text;
  std::string zone;  // XML only: replaces the GMT "Z", follows a date
  bool no_date = false;  // date mode: the picker holds no date, the field is emptied
};
std::string PlainWriteBackValue(const PlainWriteBack& edit);

// The call a plain write-back makes: (record type, IDC, field, mnemonic or
// "", value); its answer says whether the value was written.
using SetFieldCall = std::function<nist::EditResult(int record_type, int idc, int field, const std::string& mnemonic,
                                                    const std::string& value)>;
// The call a grid write-back makes: every changed subfield of the field at
// once, written all or nothing.
using SetSubfieldsCall = std::function<nist::EditResult(int record_type, int idc, int field,
                                                        std::span<const nist::ChangedSubfield> subfields)>;

// True when the XML setter of the record type writes the subfield; the grid
// shows the other rows read-only and never sends them.
bool SubfieldWritable(int record_type, int field, std::string_view mnemonic);

using nist::RecordIndexOfIdc;

// The grid write-back of one field: cells[i] is the Value cell of the
// field's i-th subfield. Every writable row whose cell differs from its
// stored text is sent, in row order, in one call that writes them all or
// none. Done when nothing changed; when the record is not there nothing is
// sent and the error is reported.
nist::EditResult WriteBackSubfields(int record_type, int idc, int field, std::span<const std::string> cells,
                                    const SetSubfieldsCall& set_subfields);

}  // namespace windows
