// The field editing dialog's set-up as plain data, and the stored subfield
// texts behind its grid.
#include "record_layer/field_edit_setup.h"

#include "record_layer/numbers.h"
#include "record_layer/record.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

// Fields edited with the picker: the dates, and the two GMT fields.
bool IsDateField(int record_type, int field) {
  switch (record_type) {
    case 1: case 10: case 13: case 14: case 15: case 16: case 17: case 19: case 20: case 21: case 99:
      return field == 5;
    case 22:
      return field == 3;
    default:
      return false;
  }
}
bool IsGmtField(int record_type, int field) {
  return (record_type == 1 && field == 14) || (record_type == 98 && field == 6);
}

// Start and length of each part in the two layouts, and its default.
struct PartPosition {
  // Offsets differ because the XML layout has separators: the month of "20240517" starts at 4,
  // that of "2024-05-17" at 5, and the hour follows at 8 or, behind the 'T', at 11.
  size_t traditional_start, xml_start, length;
  int fallback;
};
constexpr PartPosition kYear{0, 0, 4, 2000};
constexpr PartPosition kMonth{4, 5, 2, 1};
constexpr PartPosition kDay{6, 8, 2, 1};
constexpr PartPosition kHour{8, 11, 2, 0};
constexpr PartPosition kMinute{10, 14, 2, 0};
constexpr PartPosition kSecond{12, 17, 2, 0};

// Reads one part by position alone; the separators are not checked. Text that ends before the part
// gives the default: in the traditional "202405" the day would start at 6, the text's size, so it
// becomes 1. The size test also keeps substr from throwing.
int PartOf(std::string_view text, Encoding encoding, const PartPosition& part) {
  const size_t start = encoding == Encoding::kXml ? part.xml_start : part.traditional_start;
  if (start >= text.size()) return part.fallback;
  const auto number = ParseInteger(text.substr(start, part.length));
  return number ? static_cast<int>(*number) : part.fallback;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsValidDate(const PickerDate& date) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to pass its range check before it indexes kDays.
  if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1) return false;
  const int days = kDays[date.month - 1] + (date.month == 2 && IsLeapYear(date.year) ? 1 : 0);
  return date.day <= days;
}

bool IsValidTime(const PickerTime& time) {
  return time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60 && time.second >= 0 &&
         time.second < 60;
}

// Fills only the plain-mode members of setup. The caller sets the mode, and the limits on length
// and characters are already in place.
void PlanPlainEdit(const FieldEditRequest& request, FieldEditSetup& setup) {
  const bool traditional = request.encoding == Encoding::kTraditional;
  // XML fields hold no repeated pieces: an RS there is part of the text.
  if (traditional) setup.pieces = SplitRepeatedSubfields(request.value);
  for (size_t i = 0; i < setup.pieces.size(); ++i)
    setup.list_items.push_back("Subfield #" + std::to_string(i + 1) + ": " + setup.pieces[i]);
  // With no pieces, which is always so in XML, the whole value goes into the edit line; otherwise
  // the pieces carry it and the line starts blank.
  setup.edit_text = setup.pieces.empty() ? std::string(request.value) : std::string();
  setup.list_visible = traditional && setup.list_items.size() >= 2;
  setup.add_button_visible = traditional;
  setup.read_only = IsReadOnlyField(request.record_type, request.field);
}

}  // namespace

bool IsReadOnlyField(int record_type, int field) {
  if (field == 1) return true;
  return record_type == 1 ? field == 3 : field == 2;
}

PickerValue ParsePickerValue(std::string_view text, Encoding encoding, bool with_time) {
  PickerValue picker;
  // An empty value is kept apart from an unreadable one: only here is the empty flag set, while a
  // bad date leaves it false with no date.
  if (text.empty()) {
    picker.empty = true;
    return picker;
  }
  const PickerDate date{PartOf(text, encoding, kYear), PartOf(text, encoding, kMonth), PartOf(text, encoding, kDay)};
  // Parts in range can still make no date: "20230229" gives day 29 in a February of 28 days. The
  // time is then not read either, so a picker never gets a time without a date.
  if (!IsValidDate(date)) return picker;
  picker.date = date;
  if (!with_time) return picker;
  const PickerTime time{PartOf(text, encoding, kHour), PartOf(text, encoding, kMinute),
                        PartOf(text, encoding, kSecond)};
  // A bad time does not discard the date already set; only the time stays nullopt.
  if (IsValidTime(time)) picker.time = time;
  return picker;
}

// Tries the modes in a fixed order: grid, then GMT picker, then date picker, then plain edit. A
// field with subfield entries in XML therefore gets the grid even if it would also qualify for a
// picker.
FieldEditSetup PlanFieldEdit(const FieldEditRequest& request) {
  FieldEditSetup setup;
  const int type = request.record_type;
  const int field = request.field;

  // Grid mode exists only in the XML encoding, where the readers keep the
  // subfield texts.
  if (request.encoding == Encoding::kXml) {
    const auto entries = SubfieldEntries(type, field);
    if (!entries.empty()) {
      // Two digits for each part of the version.
      if (type == 1 && field == 2) {
        setup.max_value_length = 1;
        setup.value_kind = kDigitsOnly;
      }
      setup.mode = FieldEditMode::kGrid;
      // Rows follow the order of the entries, the order ChangedSubfieldRows expects its cells in.
      // The callback is tested before use because calling an empty std::function throws.
      for (const SubfieldEntry& entry : entries) {
        setup.grid_rows.push_back({std::string(entry.mnemonic),
                                   request.stored_text ? request.stored_text(entry.mnemonic) : std::string(),
                                   std::string(entry.description)});
      }
      // Returning here leaves both picker flags nullopt, which tells grid mode apart from a flag
      // set to 0.
      return setup;
    }
  }

  if (type == 1 && field == 2) {
    setup.max_value_length = 3;
    setup.value_kind = kDigitsOnly;
  } else if (type == 1 && (field == 11 || field == 12)) {
    setup.max_value_length = 20;
    setup.value_kind = kDecimalNumber;
  }
  setup.date_field_mode = IsDateField(type, field) ? 1 : 0;
  setup.gmt_field_mode = IsGmtField(type, field) ? 1 : 0;
  // Both flags were set just above, so dereferencing them is valid. No field is in both groups,
  // and none of the picker fields is read-only, so read_only matters only to the plain edit.
  if (*setup.gmt_field_mode == 1) {
    setup.mode = FieldEditMode::kGmt;
    setup.picker = ParsePickerValue(request.value, request.encoding, true);
  } else if (*setup.date_field_mode == 1) {
    setup.mode = FieldEditMode::kDate;
    setup.picker = ParsePickerValue(request.value, request.encoding, false);
  } else {
    setup.mode = FieldEditMode::kPlain;
    PlanPlainEdit(request, setup);
  }
  return setup;
}

// Returns a copy, so the result stays valid when the store changes later.
std::optional<std::string> StoredSubfieldText(int record_type, int record_index, std::string_view mnemonic) {
  const int slot = XmlTextSlot(record_type, mnemonic);
  if (slot < 0) return std::nullopt;
  const TransactionStore& s = Store();
  // Type-1 texts sit in one array of the store and use slots from 0; the other types keep theirs
  // in the record, where slots below 1 are refused.
  if (record_type == 1) {
    if (slot >= kType1ValueTexts) return std::nullopt;
    return s.type1_subfield_values[static_cast<size_t>(slot)];
  }
  const RecordList& list = s.List(record_type);
  if (record_index < 0 || record_index >= static_cast<int>(list.size()) || slot < 1) return std::nullopt;
  // The cast to const picks the reading form of Slot; StoreSubfieldText uses the other form, which
  // can be assigned to.
  return std::string(static_cast<const NistRecord&>(*list[static_cast<size_t>(record_index)]).Slot(slot));
}

// Mirrors StoredSubfieldText, with the same mnemonic-to-slot mapping. Every check comes before the
// assignment, so a false result means nothing was changed.
bool StoreSubfieldText(int record_type, int record_index, std::string_view mnemonic, std::string text) {
  const int slot = XmlTextSlot(record_type, mnemonic);
  if (slot < 0) return false;
  TransactionStore& s = Store();
  if (record_type == 1) {
    if (slot >= kType1ValueTexts) return false;
    s.type1_subfield_values[static_cast<size_t>(slot)] = std::move(text);
    return true;
  }
  RecordList& list = s.List(record_type);
  // Both the record index and the slot are checked here because the next step writes straight
  // through them.
  if (record_index < 0 || record_index >= static_cast<int>(list.size()) || slot < 1 ||
      slot > SubfieldSlotCount(record_type))
    return false;
  list[static_cast<size_t>(record_index)]->Slot(slot) = std::move(text);
  return true;
}

std::vector<ChangedSubfield> ChangedSubfieldRows(std::span<const SubfieldEntry> entries,
                                                 std::span<const std::string> cells,
                                                 const std::function<std::string(std::string_view)>& stored_text) {
  std::vector<ChangedSubfield> changed;
  // Walks the entries, not the cells, so surplus cells are ignored. If "A" is stored and the cell
  // is blank or missing, the row is sent with an empty text, which is how a subfield gets cleared.
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string cell = i < cells.size() ? cells[i] : std::string();
    const std::string stored = stored_text ? stored_text(entries[i].mnemonic) : std::string();
    if (cell != stored) changed.push_back({std::string(entries[i].mnemonic), cell});
  }
  return changed;
}

}  // namespace nist
