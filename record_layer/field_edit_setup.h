// How the field editing dialog edits the field it is given, worked out as
// plain data the dialog renders: the subfield grid (XML encoding, listed
// fields), the date or GMT date-time picker, or the plain edit with the
// value's repeated pieces listed; the key-filter limits and the read-only
// fields. Also the stored subfield texts the grid shows and its write-back
// replaces, and the rows that write-back sends.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/store.h"

namespace nist {

enum class FieldEditMode {
  kGrid,   // one row per named subfield; the user edits the Value column
  kDate,   // the picker, date only
  kGmt,    // the picker, date and time of day (UTC)
  kPlain,  // the one-line edit, the RS pieces listed
};

// Key-filter kinds (ValueKind).
inline constexpr int kAnyText = 1;        // no filtering
inline constexpr int kDigitsOnly = 2;     // digits only
inline constexpr int kDecimalNumber = 3;  // digits and at most one decimal point

// The subfield grid: row 0 holds the headings.
inline constexpr int kSubfieldGridColumns = 3;
inline constexpr std::array<std::string_view, kSubfieldGridColumns> kSubfieldGridHeadings = {"Code", "Value",
                                                                                          "Description"};
inline constexpr std::array<int, kSubfieldGridColumns> kSubfieldGridColumnWidths = {70, 100, 300};

struct SubfieldGridRow {
  std::string code;         // the mnemonic
  std::string value;        // its stored text, empty when none is stored
  std::string description;
};

// A date and a time of day as the picker takes them.
struct PickerDate {
  int year, month, day;
  bool operator==(const PickerDate&) const = default;
};
struct PickerTime {
  int hour, minute, second;
  bool operator==(const PickerTime&) const = default;
};

// What a picker shows for a field value.
struct PickerValue {
  bool empty = false;              // no value: today's local date (date mode) or the
                                   // current UTC time of day on the picker's date (GMT mode)
  std::optional<PickerDate> date;  // nullopt: no valid date, the picker keeps its date
  std::optional<PickerTime> time;  // GMT mode with a valid date: nullopt keeps the picker's time
};

struct FieldEditSetup {
  FieldEditMode mode = FieldEditMode::kPlain;
  int max_value_length = 3;  // while value_kind is not kAnyText, typing stops past this length
  int value_kind = kAnyText;
  // The picker flags the write-back reads; nullopt in grid mode, which
  // leaves the dialog's former values as they are.
  std::optional<int> date_field_mode;
  std::optional<int> gmt_field_mode;

  // Grid mode: rows 1 .. n below the headings.
  std::vector<SubfieldGridRow> grid_rows;

  // Date and GMT modes.
  PickerValue picker;

  // Plain mode. pieces and list_items run in step; edit_text is emptied
  // when the value was cut into pieces.
  std::vector<std::string> pieces;
  std::vector<std::string> list_items;  // "Subfield #1: " + piece, ...
  std::string edit_text;
  bool list_visible = false;        // the numbered list (traditional encoding, two or more items)
  bool add_button_visible = false;  // adding pieces (traditional encoding)
  bool read_only = false;           // edit and buttons but Close disabled
};

// What the set-up is given: the encoding, the record type, the field number,
// the field's current value and the stored text of a subfield mnemonic.
struct FieldEditRequest {
  Encoding encoding = Encoding::kTraditional;
  int record_type = 0;
  int field = 0;
  std::string_view value;
  std::function<std::string(std::string_view mnemonic)> stored_text;
};

FieldEditSetup PlanFieldEdit(const FieldEditRequest& request);

// A date or GMT value read from its fixed character positions
// ("YYYYMMDDhhmmss" traditional, "YYYY-MM-DDThh:mm:ss" XML; anything behind
// is ignored); parts missing or not decimal take 2000, 1, 1, 0, 0, 0.
PickerValue ParsePickerValue(std::string_view text, Encoding encoding, bool with_time);

// The fields no one edits: LEN and CNT of Type-1, LEN and IDC of the others.
bool IsReadOnlyField(int record_type, int field);

// The stored text of a subfield mnemonic of the record at record_index of
// its type's list (Type-1: the transaction's Type-1 texts, record_index
// unused); nullopt when there is no such record or text.
std::optional<std::string> StoredSubfieldText(int record_type, int record_index, std::string_view mnemonic);
// Replaces that text; false when there is no such record or text.
bool StoreSubfieldText(int record_type, int record_index, std::string_view mnemonic, std::string text);

// One row the grid's write-back sends: its mnemonic and new text.
struct ChangedSubfield {
  std::string mnemonic;
  std::string text;
  bool operator==(const ChangedSubfield&) const = default;
};
// The rows whose Value cell (cells[i] for entries[i]; a missing cell counts
// as empty) differs from the stored text, in row order.
std::vector<ChangedSubfield> ChangedSubfieldRows(std::span<const SubfieldEntry> entries,
                                                 std::span<const std::string> cells,
                                                 const std::function<std::string(std::string_view)>& stored_text);

}  // namespace nist
