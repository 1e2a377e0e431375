// Transactions of real-size print records for the benchmarks: the Type-14
// prints of the public tenprint card (14 records of 22 to 113 KB, each with
// its own fields and WSQ image) repeated under new IDCs up to a size, and
// the loop that sets an edit beside a memcpy of the transaction.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "record_layer/transaction_file.h"
#include "support/bench_support.h"
#include "bench/support/heap_counter.h"
#include "support/transaction_builder.h"

namespace fixture {

struct SamplePrint {
  std::vector<Field> fields;  // every field but LEN, IDC and the image
  std::string image;
};

// The card's prints; empty when the samples folder is absent.
const std::vector<SamplePrint>& SamplePrints();

// The records already in the builder, then sample prints in turn under the
// next IDCs until the transaction holds megabytes MB. Empty without samples.
std::vector<uint8_t> PrintTransaction(TransactionBuilder builder, int next_idc, int megabytes);

using BenchClock = std::chrono::steady_clock;
inline double SecondsSince(BenchClock::time_point from) {
  return std::chrono::duration<double>(BenchClock::now() - from).count();
}

// A memcpy of the bytes into a block already touched: the least work that
// moves the same bytes, the peer of every read and edit.
struct MemcpyPeer {
  explicit MemcpyPeer(const std::vector<uint8_t>& bytes) : bytes(bytes), copy(bytes.size() + 1, 1) {}
  double Run() {
    const auto t = BenchClock::now();
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
    return SecondsSince(t);
  }
  const std::vector<uint8_t>& bytes;
  std::vector<uint8_t> copy;
};

// One edit of the transaction (edit(i) answers whether it went as meant) beside
// the memcpy peer in every iteration. ratio_to_copy is the edit's time over
// the peer's; peak_ratio the most the heap held during the edits, the open
// transaction included, over the transaction's size (needs heap_counter.cpp).
template <typename Edit>
void RunEditBesideMemcpy(benchmark::State& state, const std::vector<uint8_t>& bytes, Edit edit) {
  if (bytes.empty()) {
    state.SkipWithError("no samples folder");
    return;
  }
  MemcpyPeer peer(bytes);
  BenchStore store;
  const size_t base = HeapLive();
  if (nist::ReadTransactionBuffer(bytes) != 1) state.SkipWithError("read failed");
  ResetHeapPeak();
  double edits = 0, copies = 0;
  int i = 0;
  for (auto _ : state) {
    const auto t = BenchClock::now();
    if (!edit(i++)) state.SkipWithError("edit not as meant");
    const double s = SecondsSince(t);
    state.SetIterationTime(s);
    edits += s;
    copies += peer.Run();
  }
  state.counters["ratio_to_copy"] = edits / copies;
  state.counters["peak_ratio"] = static_cast<double>(HeapPeak() - base) / static_cast<double>(bytes.size());
  state.counters["MB"] = static_cast<double>(bytes.size()) / (1 << 20);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

}  // namespace fixture
