// A field edit end to end (set one Type-2 field, rebuild, swap, re-read in
// refill mode) on transactions of 1, 10 and 100 MB whose image records lie
// behind the edited one, side by side with a plain copy of the same buffer.
// ratio_to_copy is the edit's time over the copy's, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_file.h"
#include "support/bench_support.h"
#include "support/transaction_builder.h"

namespace {

using fixture::BenchStore;
using fixture::Data;

// Type-1, one Type-2 record, then Type-14 records of 1 MB up to the size.
std::vector<uint8_t> Transaction(int megabytes) {
  fixture::TransactionBuilder b;
  b.Tagged(2, 0, {{3, "FIRST"}, {4, "SECOND"}});
  const std::string print = Data(1'000'000);
  for (int i = 0; i < megabytes; ++i) b.Tagged(14, i + 1, {{3, "1"}, {11, "WSQ20"}}, print);
  return b.Build();
}

std::vector<uint8_t> PlainCopy(const std::vector<uint8_t>& bytes) { return std::vector<uint8_t>(bytes); }

double CopySeconds(const std::vector<uint8_t>& bytes) {
  constexpr int kRounds = 20;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(PlainCopy(bytes));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_FieldEdit(benchmark::State& state) {
  BenchStore store;
  const std::vector<uint8_t> bytes = Transaction(static_cast<int>(state.range(0)));
  nist::ReadTransactionBuffer(bytes);
  const double copy = CopySeconds(bytes);
  const std::string values[] = {"EDITED", "EDITED LONGER VALUE"};
  int i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const nist::EditResult r = nist::SetRecordField(2, 0, 3, "", values[i++ % 2]);
    if (!r.ok()) state.SkipWithError("edit refused");
  }
  const double edit = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  state.counters["ratio_to_copy"] = edit / copy;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FieldEdit)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Transaction(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PlainCopy(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PlainCopy)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
