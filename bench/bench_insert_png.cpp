// Inserting a 4000 x 5000 grey PNG file as a Type-14 record into the sample
// tenprint card's traditional transaction, beside the least work for the
// same result: decoding that PNG plus a memcpy of the transaction the insert
// leaves. Each iteration runs the insert and then its peer on the same
// thread; x_peer is the insert's time over the peer's (the goal: 2 or less).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_png_file.h"
#include "image_codecs/raster_platform_formats.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/store.h"
#include "record_layer/transaction_file.h"

namespace {

namespace fs = std::filesystem;
const fs::path kCard = fs::path(PELLOMAR_SAMPLES_DIR) / "type-4-tpcard.an2";

using fixture::BenchPngFile;
const std::vector<uint8_t>& Png() { return fixture::BenchPng(); }

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_InsertPngIntoCard(benchmark::State& state) {
  const std::string& file = BenchPngFile();
  if (Png().empty() || !fs::exists(kCard)) return state.SkipWithError("no sample card or PNG");
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  nist::InitLibraryState();
  store.show_error_messages = false;
  // The peer's block: as large as the transaction after the insert, touched once.
  std::vector<uint8_t> copy;
  double inserts = 0, peers = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (nist::ReadTransactionFile(kCard.string()) != 1) {
      state.SkipWithError("the card does not read");
      break;
    }
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    if (!nist::InsertImageFile(14, -1, file).ok()) {
      state.SkipWithError(store.last_error.c_str());
      break;
    }
    inserts += SecondsSince(start);
    state.PauseTiming();
    const size_t size = static_cast<size_t>(store.buffer_length);
    if (copy.size() < size) copy.assign(size, 1);
    const Clock::time_point peer = Clock::now();
    codec::DecodedImage image;
    if (!codec::decode_png_memory(Png(), image)) state.SkipWithError("the PNG does not decode");
    std::memcpy(copy.data(), store.Bytes(), size);
    benchmark::DoNotOptimize(image.pixels.data());
    benchmark::ClobberMemory();
    peers += SecondsSince(peer);
    state.ResumeTiming();
  }
  if (peers > 0) state.counters["x_peer"] = inserts / peers;
  state.counters["peer_ms"] = benchmark::Counter(peers * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(store.buffer_length);
}
BENCHMARK(BM_InsertPngIntoCard)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer alone: the PNG decoded.
void BM_DecodePng(benchmark::State& state) {
  if (Png().empty()) return state.SkipWithError("no PNG");
  for (auto _ : state) {
    codec::DecodedImage image;
    if (!codec::decode_png_memory(Png(), image)) state.SkipWithError("the PNG does not decode");
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.counters["png_bytes"] = static_cast<double>(Png().size());
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
