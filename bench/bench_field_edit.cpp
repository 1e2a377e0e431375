// A Type-2 field edit end to end (set, rebuild, swap, re-read in refill
// mode), and edits of two subfields at once, on transactions of 10 to 100 MB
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

// Two subfields of the date-of-birth range set as one edit, as the field
// dialog's grid sends them: it should cost what the single field edit
// costs, accepted or refused (refused: the second holds a group separator).
void BM_Type2TwoSubfieldEdit(benchmark::State& state) {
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
BENCHMARK(BM_Type2TwoSubfieldEdit)
    ->ArgsProduct({{10, 100}, {0, 1}})
    ->ArgNames({"MB", "refused"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Rows naming two fields: the first is written, the second refused, and the
// first put back from its undo (two rebuilds and their re-reads).
void BM_Type2TwoFieldsRefusedAfterAWrite(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Transaction(static_cast<int>(state.range(0)));
  const std::vector<nist::ChangedSubfield> rows = {{"SYS", "EDITED"}, {"DAR", "2024\x1D"}};
  fixture::RunEditBesideMemcpy(state, bytes, [&](int) { return !nist::SetRecordSubfields(2, 0, -1, rows).ok(); });
}
BENCHMARK(BM_Type2TwoFieldsRefusedAfterAWrite)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
