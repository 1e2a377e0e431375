// A Type-2 field edit end to end (set, rebuild, swap, re-read in refill mode)
// on transactions of 10 to 100 MB of real-size print records behind the
// edited record, beside a memcpy of the same bytes into a block already
// touched, in turn within every iteration. ratio_to_copy is edit over copy
// (an edit should stay near one copy and follow the size linearly);
// peak_ratio the most the heap held over the transaction's size.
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

}  // namespace

BENCHMARK_MAIN();
