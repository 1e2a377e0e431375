// A field edit of a tagged record in front of the image records: one field
// of a Type-10 face record set before 10 to 100 MB of real-size print
// records (rebuild, swap, re-read), beside a memcpy of the same bytes into a
// block already touched, in turn within every iteration. ratio_to_copy is
// edit over copy; peak_ratio the most the heap held over the transaction's size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "record_layer/set_field.h"
#include "bench/support/bench_prints.h"

namespace {

// Type-1, a face record (IDC 1), then sample prints up to the size.
std::vector<uint8_t> Transaction(int megabytes) {
  fixture::TransactionBuilder b;
  b.Tagged(10, 1, {{3, "FACE"}, {6, "480"}, {7, "600"}, {11, "JPEGB"}}, fixture::Data(40'000));
  return fixture::PrintTransaction(b, 2, megabytes);
}

void BM_Type10FieldEdit(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Transaction(static_cast<int>(state.range(0)));
  const std::string values[2] = {"Subject acquired in studio", "Mugshot"};
  fixture::RunEditBesideMemcpy(state, bytes,
                               [&](int i) { return nist::SetRecordField(10, 1, 5, "", values[i % 2]).ok(); });
}
BENCHMARK(BM_Type10FieldEdit)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
