// Inserting a Type-4 record (an 800 x 750 WSQ print) into a fourteen-print
// card, once and fifty times in a row, beside a plain copy of the same
// transaction buffer. Counter "x_copy" is the insert's time over the copy's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "image_codecs/codec_api.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/store.h"
#include "record_layer/transaction_file.h"
#include "support/synthetic_images.h"
#include "support/transaction_builder.h"

namespace {

const std::vector<uint8_t>& Print() {
  static const std::vector<uint8_t> wsq = [] {
    std::vector<uint8_t> out;
    if (codec::wsq_encode_buffer(fixture::RidgeImage(800, 750), 800, 750, 0.75, 500, "", out) != 1) std::abort();
    return out;
  }();
  return wsq;
}

// Type-1, a Type-2 and fourteen Type-4 prints.
const std::string& Card() {
  static const std::string card = [] {
    fixture::TransactionBuilder builder;
    builder.Tagged(2, 0, {{3, "BENCH"}});
    const std::string image(Print().begin(), Print().end());
    for (int finger = 1; finger <= 14; ++finger)
      builder.Raw(4, finger, fixture::FixedRecord(fixture::FingerprintHeader(finger, 0, {finger}, 1, 800, 750, 1), image));
    return builder.BuildString();
  }();
  return card;
}

void Open() {
  const std::string& card = Card();
  if (nist::ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(card.data()), card.size()}) != 1) std::abort();
}

double SecondsToCopy(const nist::TransactionStore& store) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<uint8_t> copy(store.transaction_buffer.begin(), store.transaction_buffer.end());
  benchmark::DoNotOptimize(copy.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Insert() {
  const std::vector<uint8_t>& print = Print();
  if (!nist::PutBinaryData(4, -1, print.data(), static_cast<int64_t>(print.size()), "WSQ20", 1, 0, 0).ok()) std::abort();
}

void BM_AppendType4ToCard(benchmark::State& state) {
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  store.show_error_messages = false;
  double insert_seconds = 0, copy_seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Open();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    Insert();
    insert_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    copy_seconds += SecondsToCopy(store);
    state.ResumeTiming();
  }
  state.counters["x_copy"] = insert_seconds / copy_seconds;
  state.counters["bytes"] = static_cast<double>(store.buffer_length);
}
BENCHMARK(BM_AppendType4ToCard)->Unit(benchmark::kMicrosecond);

void BM_FiftyInsertsInARow(benchmark::State& state) {
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  store.show_error_messages = false;
  double insert_seconds = 0, copy_seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Open();
    state.ResumeTiming();
    for (int i = 0; i < 50; ++i) {
      const auto start = std::chrono::steady_clock::now();
      Insert();
      insert_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.PauseTiming();
      copy_seconds += SecondsToCopy(store);
      state.ResumeTiming();
    }
  }
  state.counters["x_copy"] = insert_seconds / copy_seconds;
  state.counters["bytes"] = static_cast<double>(store.buffer_length);
}
BENCHMARK(BM_FiftyInsertsInARow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
