// The field editing dialog's decisions, free of any window.
#include "windows/field_dialog/field_write_back.h"

#include <cmath>
#include <cstdio>

#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/numbers.h"
#include "record_layer/record.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/xml/editing/xml_editor.h"

namespace windows {

namespace {

// Grid width at which the Code and Description columns have just the base widths below. With the
// 16 that SubfieldGridColumnWidths takes off, it belongs to a window 792 wide.
constexpr int kGridDesignWidth = 776;
constexpr int kCodeColumnWidth = 70;
constexpr int kDescriptionColumnWidth = 300;

bool IsEditingKey(int key) {
  using namespace key_code;
  return key == kHome || key == kEnd || key == kTab || key == kDelete || key == kBackspace || key == kLeft ||
         key == kRight;
}

bool IsDigitKey(int key) {
  using namespace key_code;
  return (key >= kDigit0 && key <= kDigit9) || (key >= kPad0 && key <= kPad9);
}

}  // namespace

bool KeyPasses(int key, int value_kind, int max_value_length, std::string_view text, bool has_selection) {
  if (value_kind == nist::kAnyText) return true;
  if (IsEditingKey(key)) return true;
  // A selection lifts the limit, since the typed character replaces it. The cast keeps the
  // comparison signed, so a negative limit is not turned into a huge unsigned number.
  if (static_cast<int64_t>(text.size()) > max_value_length && !has_selection) return false;
  if (value_kind == nist::kDecimalNumber) {
    if (key == key_code::kComma) return false;
    // Either period key passes while the text has no period: "12" takes one, "1.2" does not.
    if (key == key_code::kPeriod || key == key_code::kPadDecimal) return text.find('.') == std::string_view::npos;
  }
  return IsDigitKey(key);
}

std::array<int, 3> SubfieldGridColumnWidths(int window_width, int grid_right_margin) {
  // For a window 992 wide and no right margin, e is 100 and d is 10, which gives Code 80,
  // Description 310 and Value 586.
  const int e = (window_width - 16 - kGridDesignWidth) / 2;  // truncates towards zero
  // A window 842 wide gives e = 25, and 2.5 rounds to 2; e = 35 gives 3.5, which rounds to 4.
  const int d = static_cast<int>(std::nearbyint(e * 0.1));   // default rounding: halves to even
  const int code = kCodeColumnWidth + d;
  const int description = kDescriptionColumnWidth + d;
  // Value takes what the other two leave, so rounding never changes the sum of the three widths.
  return {code, window_width - 16 - code - description - grid_right_margin, description};
}

std::string DateValueText(const nist::PickerDate& date, nist::Encoding encoding) {
  char text[32];
  const char* format = encoding == nist::Encoding::kXml ? "%.4d-%.2d-%.2d" : "%.4d%.2d%.2d";
  std::snprintf(text, sizeof text, format, date.year, date.month, date.day);
  return text;
}

// 9:05:00 on 20 February 2024 gives "2024-02-20T09:05:00Z" in XML and "20240220090500Z" otherwise.
// PlainWriteBackValue relies on the "Z" being the last character in order to put a stored zone in
// its place.
std::string GmtValueText(const nist::PickerDate& date, const nist::PickerTime& time, nist::Encoding encoding) {
  char text[32];
  const char* format = encoding == nist::Encoding::kXml ? "T%.2d:%.2d:%.2dZ" : "%.2d%.2d%.2dZ";
  std::snprintf(text, sizeof text, format, time.hour, time.minute, time.second);
  return DateValueText(date, encoding) + text;
}

std::string ZoneOfValue(std::string_view text, nist::Encoding encoding, bool with_time) {
  if (encoding != nist::Encoding::kXml) return {};
  size_t at = with_time ? 19 : 10;  // behind "yyyy-mm-ddThh:mm:ss" or "yyyy-mm-dd"
  if (text.size() < at) return {};
  if (with_time && at < text.size() && text[at] == '.') {
    // In "2024-02-20T09:05:00.25+01:00" this moves from 19 to 22, where the zone "+01:00" begins.
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  }
  const std::string_view zone = text.substr(at);
  if (zone == "Z") return "Z";
  const auto digit = [&](size_t i) { return zone[i] >= '0' && zone[i] <= '9'; };
  // The length is tested first so that the indexes exist. Only the shape is checked, not whether
  // the hours and minutes are in range.
  if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && digit(1) && digit(2) && zone[3] == ':' && digit(4) &&
      digit(5))
    return std::string(zone);
  return {};
}

std::string PlainWriteBackValue(const PlainWriteBack& edit) {
  // Pieces win over the date modes, so a caller editing a date must pass none.
  if (!edit.pieces.empty()) return nist::JoinRepeatedSubfields(edit.pieces, "");
  const bool xml_zone = edit.encoding == nist::Encoding::kXml && !edit.zone.empty();
  if (edit.gmt_mode) {
    std::string text = GmtValueText(edit.date, edit.time, edit.encoding);
    // Only the zone is exchanged; the hours stay as picked: "09:05:00Z" with zone "+01:00" becomes
    // "09:05:00+01:00".
    if (xml_zone) text.replace(text.size() - 1, 1, edit.zone);
    return text;
  }
  if (edit.date_mode && edit.no_date) return {};
  if (edit.date_mode) return DateValueText(edit.date, edit.encoding) + (xml_zone ? edit.zone : std::string());
  return edit.edit_text;
}

bool SubfieldWritable(int record_type, int field, std::string_view mnemonic) {
  const nist::XmlSetterTable* table = nist::XmlSetterTableOf(record_type);
  if (!table) return false;
  const nist::XmlSetterRow* row = nist::MatchSetterRow(*table, field, mnemonic);
  // A matching row is not enough: the table may list a subfield with kNothing as its way of
  // writing.
  return row && row->write != nist::XmlWrite::kNothing;
}

nist::EditResult WriteBackSubfields(int record_type, int idc, int field, std::span<const std::string> cells,
                                    const SetSubfieldsCall& set_subfields) {
  const int index = RecordIndexOfIdc(record_type, idc);
  if (index < 0) {
    nist::ReportError("Error: Record Type-" + std::to_string(record_type) + " with IDC " + std::to_string(idc) +
                      " was not found in NIST file.");
    return nist::EditResult::Failed(nist::EditStatus::kNotFound);
  }
  std::vector<nist::ChangedSubfield> changed;
  const auto entries = nist::SubfieldEntries(record_type, field);
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string_view mnemonic = entries[i].mnemonic;
    // Skipped even when the cell differs, so one read-only row cannot spoil the joint write of the
    // others.
    if (!SubfieldWritable(record_type, field, mnemonic)) continue;
    const std::string cell = i < cells.size() ? cells[i] : std::string();
    // A subfield that is not stored compares as empty, so an empty cell does not create it, while
    // emptying a stored one is sent as a change.
    if (cell != nist::StoredSubfieldText(record_type, index, mnemonic).value_or(""))
      changed.push_back({std::string(mnemonic), cell});
  }
  if (changed.empty() || !set_subfields) return nist::EditResult::Done(1);
  return set_subfields(record_type, idc, field, changed);
}

}  // namespace windows
