// A Type-2 field edit end to end (set, rebuild, swap, re-read in refill
// mode), and edits of several rows at once, on transactions of 10 to 100 MB
// of real-size print records behind the edited record, beside a memcpy of
// the same bytes into a block already touched, in turn within every
// iteration. ratio_to_copy is edit over copy (an edit should stay near one
// copy and follow the size linearly); peak_ratio the most the heap held over
// the transaction's size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "record_layer/set_field.h"
#include "bench/support/bench_prints.h"

namespace {

// Type-1, one Type-2 record (IDC 0), then sample prints up to the size.
std::vector<uint8_t> Transaction(int megabytes) {
  fixture::TransactionBuilder b;
  b.Tagged(2, 0, {{3, "FIRST"}, {4, "SECOND"}});
  return fixture::PrintTransaction(b, 1, megabytes);
}

void BM_Type2FieldEdit(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Transaction(static_cast<int>(state.range(0)));
  const std::string values[] = {"EDITED", "EDITED LONGER VALUE"};
  fixture::RunEditBesideMemcpy(state, bytes, [&](int i) { return nist::SetRecordField(2, 0, 3, "", values[i % 2]).ok(); });
}
BENCHMARK(BM_Type2FieldEdit)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// Two rows naming the date-of-birth range by its field number, as a caller
// of SetRecordSubfields sends a field's subfields. In the traditional
// encoding a row with a field number sets the whole field, so this is the
// one-field write: the first row checked, the last written. It should cost
// what the single field edit costs, accepted or refused (refused: the
// second holds a group separator). The field dialog's grid of subfields
// exists for XML transactions; bench_xml_subfield_edit measures its
// two-subfield edit beside the single field edit.
void BM_Type2OneFieldByNumberTwoRows(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Transaction(static_cast<int>(state.range(0)));
  const bool refused = state.range(1) == 1;
  const std::vector<nist::ChangedSubfield> rows[] = {
      {{"DBR_SDA", "19480101"}, {"DBR_EDA", refused ? "1960\x1D" "1231" : "19601231"}},
      {{"DBR_SDA", "19470101"}, {"DBR_EDA", refused ? "1961\x1D" "1231" : "19611231\x1E" "19620101"}},
  };
  fixture::RunEditBesideMemcpy(state, bytes, [&](int i) {
    return nist::SetRecordSubfields(2, 0, 36, rows[i % 2]).ok() != refused;
  });
}
BENCHMARK(BM_Type2OneFieldByNumberTwoRows)
    ->ArgsProduct({{10, 100}, {0, 1}})
    ->ArgNames({"MB", "refused"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Rows naming 2 or 6 different fields of the Type-2 record by mnemonic
// (present ones and, at the first edit, absent ones), values of other
// lengths in turn so that every edit writes: checked, then written in one
// rebuild, so each should cost what the single field edit costs. Refused:
// the last row holds a group separator, and nothing is written.
void BM_Type2FieldsByMnemonic(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Transaction(static_cast<int>(state.range(0)));
  const auto count = static_cast<size_t>(state.range(1));
  const bool refused = state.range(2) == 1;
  const char* const fields[] = {"SYS", "DAR", "DLU", "SCT", "CNO", "SQN"};
  std::vector<nist::ChangedSubfield> rows[2];
  for (int turn = 0; turn < 2; ++turn) {
    for (size_t f = 0; f < count; ++f) rows[turn].push_back({fields[f], turn == 0 ? "EDITED" : "EDITED LONGER"});
    if (refused) rows[turn].back().text += "\x1D";
  }
  fixture::RunEditBesideMemcpy(state, bytes, [&](int i) {
    return nist::SetRecordSubfields(2, 0, -1, rows[i % 2]).ok() != refused;
  });
}
BENCHMARK(BM_Type2FieldsByMnemonic)
    ->ArgsProduct({{10, 100}, {2, 6}, {0, 1}})
    ->ArgNames({"MB", "rows", "refused"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
