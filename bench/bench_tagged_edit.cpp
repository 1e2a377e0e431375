// A field edit of a tagged record in a large transaction: one field of a
// Type-10 record set in front of 50 MB of image records (the whole next
// transaction built, swapped in and re-read), beside a plain copy of the
// same bytes. x_copy is the edit's time over the copy's.
#include <benchmark/benchmark.h>

#include <algorithm>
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

// Type-1, a face record (IDC 1) and 25 print records of 2 MB: 50 MB.
const std::vector<uint8_t>& LargeTransaction() {
  static const std::vector<uint8_t> bytes = [] {
    fixture::TransactionBuilder builder;
    builder.Tagged(10, 1, {{3, "FACE"}, {6, "480"}, {7, "600"}, {11, "JPEGB"}}, Data(40'000));
    const std::string print = Data(2'000'000);
    for (int i = 0; i < 25; ++i) builder.Tagged(14, i + 2, {{3, "1"}, {11, "WSQ20"}}, print);
    return builder.Build();
  }();
  return bytes;
}

// Seconds of one copy of the bytes into a new buffer (best of a few).
double CopySeconds(const std::vector<uint8_t>& bytes) {
  double best = 1e9;
  for (int i = 0; i < 8; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    benchmark::DoNotOptimize(copy.data());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

void BM_SetType10FieldBefore50MB(benchmark::State& state) {
  BenchStore store;
  const auto& bytes = LargeTransaction();
  if (nist::ReadTransactionBuffer(bytes) != 1) state.SkipWithError("read failed");
  const double copy = CopySeconds(bytes);
  const std::string values[2] = {"Subject acquired in studio", "Mugshot"};
  int i = 0;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!nist::SetRecordField(10, 1, 5, "", values[i++ & 1]).ok()) state.SkipWithError("edit failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["x_copy"] = total / static_cast<double>(state.iterations()) / copy;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SetType10FieldBefore50MB)->Unit(benchmark::kMillisecond);

// The plain copy: the bytes into a new buffer.
void BM_Copy50MB(benchmark::State& state) {
  const auto& bytes = LargeTransaction();
  for (auto _ : state) {
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Copy50MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
