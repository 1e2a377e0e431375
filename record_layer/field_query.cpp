// The field queries: one cell of a record's field table (value, code or
// description, or its byte length) by record type, IDC and field number or
// mnemonic, and the search of a record by IDC that they share.
#include <optional>
#include <string>
#include <string_view>

#include "record_layer/numbers.h"
#include "record_layer/query_messages.h"
#include "record_layer/record_query.h"

namespace nist {

namespace {

// ---- Messages ----

std::string MnemonicMissingMessage(int32_t record_type, std::string_view mnemonic) {
  return "Error: Type-" + std::to_string(record_type) + " record with name " + std::string(mnemonic) +
         UnableLine(record_type);
}

std::string InvalidFieldMessage(int32_t record_type, int32_t field_number) {
  return "Error: Type-" + std::to_string(record_type) + " record field number " + std::to_string(field_number) +
         " is invalid.\nUnable to Read Type-" + std::to_string(record_type) + " Record";
}

// ---- Lookup ----

// What one of the six queries reads and which extra mnemonics it knows.
struct QueryKind {
  int column;              // kCodeColumn, kValueColumn or kDescriptionColumn
  bool takes_mnemonic;     // false: -1 is just an invalid field number
  bool finger_positions;   // "FGP1" .. "FGP6" on Types 3 to 6
};

constexpr QueryKind kValueQuery{kValueColumn, true, true};
constexpr QueryKind kValueLengthQuery{kValueColumn, true, false};
constexpr QueryKind kCodeQuery{kCodeColumn, false, false};
constexpr QueryKind kCodeLengthQuery{kCodeColumn, true, false};
constexpr QueryKind kDescriptionQuery{kDescriptionColumn, true, false};

// The tagged image types, whose rows 9 and 10 ("THPS", "TVPS") also answer
// "HPS" and "VPS".
bool KnowsPixelScaleNames(int32_t record_type) {
  const auto info = RecordTypeOf(record_type);
  return info && info->layout == RecordLayout::kTagged && info->has_image;
}

// Slot of the first finger position text in a Type-3 to Type-6 record:
// IMP, FGP, then FGP1 .. FGP6.
constexpr int kFirstFingerSlot = 3;

// Finger position n (1 .. 6) for "FGP1" .. "FGP6", or 0.
int FingerPositionNumber(std::string_view mnemonic) {
  if (mnemonic.size() == 4 && mnemonic.substr(0, 3) == "FGP" && mnemonic[3] >= '1' && mnemonic[3] <= '6')
    return mnemonic[3] - '0';
  return 0;
}

// Row of a table whose code cell equals the mnemonic exactly, or -1.
int FindRowByCode(const FieldTable& table, std::string_view mnemonic) {
  if (!mnemonic.empty()) return table.FindCode(mnemonic);
  // Only rows past a catalogue's end (or a table without one) have an empty
  // code; no index holds them, so walk.
  for (int row = 0; row < table.RowCount(); ++row)
    if (table.Code(row).empty()) return row;
  return -1;
}

// The common lookup of the six queries: the cell's text, or nullopt after a
// report.
std::optional<std::string_view> LookupCell(int32_t record_type, int32_t idc, int32_t field_number,
                                           const char* mnemonic_text, const QueryKind& kind) {
  if (!RequireTransaction()) return std::nullopt;
  TransactionStore& s = Store();
  if (!s.Present(record_type)) {
    ReportError(TypeMissingMessage(record_type));
    return std::nullopt;
  }

  const FieldTable* table = nullptr;
  const NistRecord* record = nullptr;
  if (record_type == 1) {
    table = &s.type1_grid;  // one Type-1 record: the IDC names nothing
  } else {
    record = FindRecordByIdc(record_type, idc);
    if (!record) {
      ReportError(IdcMissingMessage(record_type, idc));
      return std::nullopt;
    }
    table = &record->field_table;
  }

  int row = -1;
  if (field_number == -1 && kind.takes_mnemonic) {
    const std::string_view mnemonic = mnemonic_text ? std::string_view(mnemonic_text) : std::string_view();
    row = FindRowByCode(*table, mnemonic);
    if (row < 0) {
      const int finger = kind.finger_positions && HasHandsView(record_type) && record
                             ? FingerPositionNumber(mnemonic)
                             : 0;
      if (finger > 0) return record->Slot(kFirstFingerSlot + finger - 1);
      if (KnowsPixelScaleNames(record_type)) {
        if (mnemonic == "HPS") row = 9;
        if (mnemonic == "VPS") row = 10;
      }
    }
    if (row < 0) {
      ReportError(MnemonicMissingMessage(record_type, mnemonic));
      return std::nullopt;
    }
  } else {
    if (field_number < 1 || field_number >= table->RowCount()) {
      ReportError(InvalidFieldMessage(record_type, field_number));
      return std::nullopt;
    }
    row = field_number;
  }
  return table->Cell(kind.column, row);
}

// The text handed to the caller is the store's; replaced by the next field query.
const char* AnswerText(const std::optional<std::string_view>& cell) {
  if (!cell) return nullptr;
  std::string& text = Store().field_query_text;
  text.assign(cell->data(), cell->size());
  return text.c_str();
}

int32_t AnswerLength(const std::optional<std::string_view>& cell) {
  return cell ? static_cast<int32_t>(cell->size()) : 0;
}

}  // namespace

RecordSearchState& SearchState() { return Store().search; }

NistRecord* FindRecordByIdc(int record_type, int idc) {
  RecordSearchState& state = SearchState();
  state.selected_record_index = 0;
  state.record_found = false;
  state.search_idc = idc;
  state.search_idc_text = std::to_string(idc);
  if (!IsRecordType(record_type)) return nullptr;
  const RecordList& list = Store().List(record_type);
  const NistRecord* last_compared = nullptr;
  NistRecord* found = nullptr;
  for (size_t p = 0; p < list.size(); ++p) {
    last_compared = list[p].get();
    // Records written without a readable IDC answer as the first image.
    if (IntegerOr(last_compared->IDC, 1) == idc) {
      state.selected_record_index = static_cast<int32_t>(p);
      state.record_found = true;
      found = list[p].get();
      break;
    }
  }
  // Set once at the end: the text of the last record compared is all that shows.
  if (last_compared) state.candidate_idc_text = last_compared->IDC;
  return found;
}

const char* GetFieldValue(int32_t record_type, int32_t idc, int32_t field_number, const char* mnemonic) {
  return AnswerText(LookupCell(record_type, idc, field_number, mnemonic, kValueQuery));
}

int32_t GetFieldValueLength(int32_t record_type, int32_t idc, int32_t field_number, const char* mnemonic) {
  return AnswerLength(LookupCell(record_type, idc, field_number, mnemonic, kValueLengthQuery));
}

const char* GetFieldCode(int32_t record_type, int32_t idc, int32_t field_number) {
  return AnswerText(LookupCell(record_type, idc, field_number, nullptr, kCodeQuery));
}

int32_t GetFieldCodeLength(int32_t record_type, int32_t idc, int32_t field_number, const char* mnemonic) {
  return AnswerLength(LookupCell(record_type, idc, field_number, mnemonic, kCodeLengthQuery));
}

const char* GetFieldDescription(int32_t record_type, int32_t idc, int32_t field_number, const char* mnemonic) {
  return AnswerText(LookupCell(record_type, idc, field_number, mnemonic, kDescriptionQuery));
}

int32_t GetFieldDescriptionLength(int32_t record_type, int32_t idc, int32_t field_number, const char* mnemonic) {
  return AnswerLength(LookupCell(record_type, idc, field_number, mnemonic, kDescriptionQuery));
}

}  // namespace nist
