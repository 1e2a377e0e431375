// Edits of several subfields of one field at once (the field dialog's grid
// write-back), over both encodings: the input's transaction or document (a
// new one when it holds none that reads), then edits whose rows are drawn
// from the record's stored texts, changed texts, bad values and texts with
// other item counts. A refused edit leaves the bytes (the saved document)
// and every field value as they were; after an accepted one, a fresh read of
// the bytes or the saved document gives every field value the records
// answer.
//
// Input: transaction length (2 bytes), the transaction, then per edit:
// record type, IDC, field, row count, and per row a mnemonic choice, a text
// kind and what that kind takes. SUBFIELD_EDIT_ENCODING=traditional (or
// xml) keeps a campaign to inputs of that encoding (an XML input begins
// with "<").
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "edit_steps.h"
#include "fuzz_support.h"
#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/field_edit_setup.h"
#include "record_layer/record_query.h"
#include "record_layer/record_types.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/store_edits.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/dom/xml_dom.h"

namespace {

using nist::Encoding;

constexpr int kMostEdits = 8;
constexpr int kMostRows = 4;

std::string transaction_text() {
  const nist::TransactionStore& s = nist::Store();
  if (s.current_encoding == Encoding::kXml)
    return s.xml_document ? nist::dom::SaveDocument(*s.xml_document) : std::string();
  return std::string(reinterpret_cast<const char*>(s.Bytes()), static_cast<size_t>(s.buffer_length));
}

// Every value the records answer: the Type-1 table and each record's table,
// with its stored texts where they must stay (refusals; the XML reader
// leaves some stored texts unset, so an accepted edit keeps texts a fresh
// read does not have). The traditional fixed-layout headers are left to the
// bytes: their setters show a value as typed ("04") until the next read
// shows the number the bytes hold.
std::string values(bool with_stored_texts) {
  const nist::TransactionStore& s = nist::Store();
  std::string out;
  for (const auto& [row, value] : s.type1_grid.Values()) out += "1." + std::to_string(row) + "=" + value + "\n";
  if (with_stored_texts)
    for (const std::string& text : s.type1_subfield_values) out += "1 text " + text + "\n";
  for (const nist::RecordTypeInfo& info : nist::kRecordTypeTable) {
    if (info.layout == nist::RecordLayout::kType1) continue;
    if (info.layout == nist::RecordLayout::kFixedBinary && s.current_encoding == Encoding::kTraditional) continue;
    for (const auto& record : s.List(info.number)) {
      out += "type " + std::to_string(info.number) + " IDC " + record->IDC + "\n";
      for (const auto& [row, value] : record->field_table.Values())
        out += " " + std::to_string(row) + "=" + value + "\n";
      if (with_stored_texts || s.current_encoding == Encoding::kTraditional)
        for (size_t i = 0; i < record->subfield_values.size(); ++i)
          if (!record->subfield_values[i].empty()) out += " text " + std::to_string(i) + "=" + record->subfield_values[i] + "\n";
    }
  }
  return out;
}

// The fields of a type that have listed subfields (the XML grid's fields).
const std::vector<int>& grid_fields(int type) {
  static std::map<int, std::vector<int>> fields;
  auto [at, added] = fields.try_emplace(type);
  if (added)
    for (int field = 1; field < 1000; ++field)
      if (!nist::SubfieldEntries(type, field).empty()) at->second.push_back(field);
  return at->second;
}

// The field an edit names: mostly a field the record holds or lists
// subfields for, sometimes -1 (rows by mnemonic) or any number.
int pick_field(fuzz::Params& p, int type, const nist::NistRecord* record) {
  const uint8_t b = p.byte();
  std::vector<int> known = grid_fields(type);
  if (record)
    for (const auto& [row, value] : record->field_table.Values()) known.push_back(row);
  if (b < 0xB0 && !known.empty()) return known[b % known.size()];
  if (b < 0xE0) return -1;
  return int(int16_t(p.u16()));
}

// A row's mnemonic: one of the field's subfields, a field code of the
// record (for rows by mnemonic), or any short text.
std::string pick_mnemonic(fuzz::Params& p, int type, int field, const nist::NistRecord* record) {
  const uint8_t b = p.byte();
  const auto entries = field >= 0 ? nist::SubfieldEntries(type, field) : std::span<const nist::SubfieldEntry>();
  if (b < 0xC0 && !entries.empty()) return std::string(entries[b % entries.size()].mnemonic);
  if (b < 0xF0 && record && field == -1) {
    const auto rows = record->field_table.Values();
    if (!rows.empty()) return std::string(record->field_table.Code(rows[b % rows.size()].first));
  }
  return std::string(fuzz::text_of(p.take(b & 7)));
}

// What a row's text starts from: the stored text of its subfield, else the
// value of its field.
std::string stored_text(int type, int idc, int field, const std::string& mnemonic) {
  const int index = nist::RecordIndexOfIdc(type, idc);
  if (index >= 0 || type == 1)
    if (auto text = nist::StoredSubfieldText(type, index, mnemonic); text && !text->empty()) return *text;
  const char* value = nist::GetFieldValue(type, idc, field, field == -1 ? mnemonic.c_str() : "");
  if (!value) return {};
  return {value, static_cast<size_t>(nist::GetFieldValueLength(type, idc, field, field == -1 ? mnemonic.c_str() : ""))};
}

// The text of a row from its stored text: as it is, changed, bad, with an
// item more or less, or any bytes of the input.
std::string row_text(fuzz::Params& p, std::string text) {
  static constexpr std::array<std::string_view, 8> kBad = {"\x1D", "\x1C", "x", "1948-13-45", "-1", "", " ", "999999999999"};
  const uint8_t kind = p.byte();
  const uint8_t b = p.byte();
  switch (kind % 5) {
    case 0: return text;
    case 1:  // changed: one character replaced, or the text cut or grown
      if (!text.empty() && b < 0x80) text[b % text.size()] = "0123456789AZ-:"[b % 14];
      else if (!text.empty() && b < 0xC0) text.resize(b % text.size());
      else text += static_cast<char>('0' + b % 10);
      return text;
    case 2: {  // bad
      const std::string_view bad = kBad[b % kBad.size()];
      if (b & 0x80) return std::string(bad);
      text.insert(text.empty() ? 0 : b % text.size(), bad);
      return text;
    }
    case 3: {  // another item count: one more (a copy of the last), or the last dropped
      const char separator = b & 1 ? '\x1F' : '\x1E';
      const size_t last = text.rfind(separator);
      if (b & 2) return last == std::string::npos ? std::string() : text.substr(0, last);
      const std::string item = last == std::string::npos ? text : text.substr(last + 1);
      return text + separator + (b & 4 ? item : std::string(1, '1'));
    }
    default: return std::string(fuzz::text_of(p.take(b % 32)));
  }
}

[[noreturn]] void broke(int type, int idc, int field, const std::vector<nist::ChangedSubfield>& rows,
                        const char* outcome, const std::string& what) {
  std::fprintf(stderr, "subfield edit of Type-%d IDC %d field %d (%s), rows:\n", type, idc, field, outcome);
  for (const auto& row : rows) std::fprintf(stderr, "  %s = \"%s\"\n", row.mnemonic.c_str(), row.text.c_str());
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// The lines of two value lists where they part.
std::string first_difference(const std::string& now, const std::string& expected, const char* expected_name) {
  size_t at = 0;
  while (at < now.size() && at < expected.size() && now[at] == expected[at]) ++at;
  const size_t from = at == 0 ? 0 : now.rfind('\n', at - 1) + 1;  // npos + 1 is 0
  const auto line = [&](const std::string& text) { return text.substr(from, text.find('\n', from) - from); };
  return std::string("the records answer: ") + line(now) + "\n" + expected_name + ": " + line(expected);
}

// The encoding a campaign keeps to, when one is named.
const char* kept_encoding() {
  static const char* name = std::getenv("SUBFIELD_EDIT_ENCODING");
  return name;
}

bool open(std::span<const uint8_t> transaction) {
  const bool xml = !transaction.empty() && transaction[0] == '<';
  if (kept_encoding() && std::string_view(kept_encoding()) != (xml ? "xml" : "traditional")) return false;
  if (!transaction.empty() && nist::ReadTransactionBuffer(transaction) &&
      (nist::CurrentEncoding() == Encoding::kTraditional || nist::Store().xml_document))
    return true;
  if (xml) return nist::NewXmlTransaction() == 1;
  nist::SetCurrentEncoding(Encoding::kTraditional);
  return nist::NewTraditionalTransaction() == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::editor_stores();
  fuzz::Params p(data, size);
  if (!open(p.take(p.u16()))) return -1;
  for (int n = 0; n < kMostEdits && !p.done(); ++n) {
    const int type = fuzz::pick_type(p);
    const int idc = fuzz::pick_idc(p, type);
    const int index = type >= 1 && type <= 99 ? nist::RecordIndexOfIdc(type, idc) : -1;
    const nist::NistRecord* record =
        type > 1 && index >= 0 ? nist::Store().List(type)[static_cast<size_t>(index)].get() : nullptr;
    const int field = pick_field(p, type, record);
    std::vector<nist::ChangedSubfield> rows(1 + p.byte() % kMostRows);
    for (nist::ChangedSubfield& row : rows) {
      row.mnemonic = pick_mnemonic(p, type, field, record);
      row.text = row_text(p, stored_text(type, idc, field, row.mnemonic));
    }

    const std::string bytes_before = transaction_text();
    const std::string values_before = values(true);
    const nist::EditResult result = nist::SetRecordSubfields(type, idc, field, rows);
    if (result.status == nist::EditStatus::kNotPutBack)
      broke(type, idc, field, rows, "not put back", nist::Store().last_error);
    if (!result.ok()) {
      if (transaction_text() != bytes_before) broke(type, idc, field, rows, "refused", "the transaction changed");
      if (const std::string now = values(true); now != values_before)
        broke(type, idc, field, rows, "refused",
              "a value changed\n" + first_difference(now, values_before, "before the edit"));
      continue;
    }
    const std::string text = transaction_text();
    const std::string answered = values(false);
    std::string fresh;
    {
      nist::StoreScope scope(fuzz::editor_stores());
      const bool reads =
          nist::ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(text.data()), text.size()}) != 0;
      if (!reads) broke(type, idc, field, rows, "accepted", "the transaction does not read again");
      fresh = values(false);
    }
    if (answered != fresh)
      broke(type, idc, field, rows, "accepted",
            "a fresh read differs\n" + first_difference(answered, fresh, "a fresh read"));
  }
  return 0;
}
