/*
 * Feeds byte strings to the traditional readers and turns what they leave in the shared store into
 * text. The bytes go either through a whole-transaction read or through a bare load, which makes
 * the cursor that a single record parser then works on. The summaries walk the store in a fixed
 * order, so two reads can be compared as strings. A damage helper makes broken inputs that repeat
 * for the same generator state.
 */
#include "support/record_helpers.h"

#include <cstdint>
#include <utility>

#include "record_layer/store.h"
#include "record_layer/transaction_file.h"
#include "support/transaction_builder.h"

namespace fixture {

int TraditionalReadTest::Read(const std::string& bytes) {
  return nist::ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

void TraditionalReadTest::Load(const std::string& bytes) {
  nist::SetTransactionBytes(Bytes(bytes));
  // The cursor is built once the bytes are in place. Cursor() dereferences it unchecked, so a Load
  // must come first.
  cursor_.emplace(S());
}

nist::ParseStatus TraditionalReadTest::ParseAloneWith(const std::string& bytes,
                                                      nist::ParseStatus (*parse)(nist::ParseCursor&)) {
  nist::ClearTransactionState();
  Load(bytes);
  return parse(Cursor());
}

std::string TraditionalEditTest::Bytes() const {
  const nist::TransactionStore& s = nist::Store();
  return std::string(reinterpret_cast<const char*>(s.transaction_buffer.data()), static_cast<size_t>(s.buffer_length));
}

std::string ReadSummary() {
  const nist::TransactionStore& s = nist::Store();
  std::string out = "length " + std::to_string(s.buffer_length) + " encoding " +
                    std::to_string(static_cast<int>(s.current_encoding)) + " error " + s.last_error + "\n";
  out += "cnt " + s.type1_cnt + "\n";
  for (const auto& [row, value] : s.type1_grid.Values()) out += "1." + std::to_string(row) + "=" + value + "\n";
  for (int type : nist::kRecordTypes) {
    // A type marked present but without objects still gets a line, so a flag that disagrees with
    // its list shows up.
    if (!s.Present(type) && s.List(type).empty()) continue;
    out += "type " + std::to_string(type) + " present " + std::to_string(s.Present(type)) + " objects " +
           std::to_string(s.List(type).size()) + "\n";
    for (const auto& r : s.List(type)) {
      out += " record " + std::to_string(r->record_start) + ".." + std::to_string(r->record_end) + " LEN " +
             std::to_string(r->LEN) + " IDC " + r->IDC + " RCC " + r->RCC + " data ";
      // An XML record's data lies in a block of its own.
      if (!r->image_data)
        out += "none";
      else if (r->image_data == r->own_data.data())
        out += "own";
      else
        out += std::to_string(r->image_data - s.Bytes());
      out += "+" + std::to_string(r->image_length) + "\n";
      for (const auto& [row, value] : r->field_table.Values())
        out += "  " + std::to_string(row) + "=" + value + " at " + std::to_string(r->FieldStart(row)) + ".." +
               std::to_string(r->FieldEnd(row)) + "\n";
      for (size_t i = 0; i < r->subfield_values.size(); ++i)
        if (!r->subfield_values[i].empty()) out += "  slot " + std::to_string(i) + "=" + r->subfield_values[i] + "\n";
      if (r->minutiae_table) out += "  minutiae rows " + std::to_string(r->minutiae_table->RowCount()) + "\n";
    }
  }
  return out;
}

std::string ObjectsSummary() {
  std::string& last_error = nist::Store().last_error;
  // The message is emptied while ReadSummary runs, which leaves its error part blank, and is put
  // back afterwards.
  const std::string message = std::exchange(last_error, "");
  const std::string summary = ReadSummary();
  last_error = message;
  return summary;
}

std::string Damaged(const std::string& base, int i, std::mt19937& rng,
                    const std::function<void(std::string&)>& other) {
  std::string m = base;
  switch (i % 3) {
    case 0:
      // The + 1 lets the full length come up too: 10 bytes are cut to a length from 0 to 10.
      m.resize(rng() % (m.size() + 1));
      break;
    case 1:
      // Needs a non-empty base, as the position is taken modulo the size. Positions may repeat and
      // a new byte may equal the old one, so fewer than three bytes can change.
      for (int k = 0; k < 3; ++k) m[rng() % m.size()] = static_cast<char>(rng() & 0xFF);
      break;
    default:
      other(m);
  }
  return m;
}

}  // namespace fixture
