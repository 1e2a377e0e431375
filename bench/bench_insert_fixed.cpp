// Inserting a Type-4 record (an 800 x 750 WSQ print) into a fourteen-print
// card, once and fifty times in a row, each beside plain copies of the
// transaction into new blocks of the sizes the inserts make.
#include <benchmark/benchmark.h>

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

void Insert() {
  const std::vector<uint8_t>& print = Print();
  if (!nist::PutBinaryData(4, -1, print.data(), static_cast<int64_t>(print.size()), "WSQ20", 1, 0, 0).ok()) std::abort();
}

// Size of the card with n more prints, as the inserts leave it.
size_t SizeAfterInserts(int n) {
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  store.show_error_messages = false;
  Open();
  for (int i = 0; i < n; ++i) Insert();
  return static_cast<size_t>(store.buffer_length);
}

// A plain copy of the transaction into a new block of the next size, made
// while the old block is alive, which then replaces it: what every insert
// has to do at least.
void CopyIntoNext(std::vector<uint8_t>& current, size_t size) {
  std::vector<uint8_t> next;
  next.reserve(size);
  next.insert(next.end(), current.begin(), current.end());
  next.resize(size, 0x5A);
  current.swap(next);
}

void BM_CopyCardWithOneMore(benchmark::State& state) {
  const size_t size = SizeAfterInserts(1) + 1;
  const std::vector<uint8_t> card(Card().begin(), Card().end());
  std::vector<uint8_t> current;
  for (auto _ : state) {
    state.PauseTiming();
    current = card;
    state.ResumeTiming();
    CopyIntoNext(current, size);
    benchmark::DoNotOptimize(current.data());
  }
  state.counters["bytes"] = static_cast<double>(size - 1);
}
BENCHMARK(BM_CopyCardWithOneMore)->Unit(benchmark::kMicrosecond);

// The card opened afresh (untimed), then `inserts` records added to it.
void InsertsIntoFreshCard(benchmark::State& state, int inserts) {
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  store.show_error_messages = false;
  for (auto _ : state) {
    state.PauseTiming();
    Open();
    state.ResumeTiming();
    for (int i = 0; i < inserts; ++i) Insert();
  }
  state.counters["bytes"] = static_cast<double>(store.buffer_length);
}

void BM_AppendType4ToCard(benchmark::State& state) { InsertsIntoFreshCard(state, 1); }
BENCHMARK(BM_AppendType4ToCard)->Unit(benchmark::kMicrosecond);

void BM_FiftyCopiesInARow(benchmark::State& state) {
  std::vector<size_t> sizes;
  for (int n = 1; n <= 50; ++n) sizes.push_back(SizeAfterInserts(n) + 1);
  const std::vector<uint8_t> card(Card().begin(), Card().end());
  for (auto _ : state) {
    std::vector<uint8_t> current = card;
    for (size_t size : sizes) CopyIntoNext(current, size);
    benchmark::DoNotOptimize(current.data());
  }
  state.counters["bytes"] = static_cast<double>(sizes.back() - 1);
}
BENCHMARK(BM_FiftyCopiesInARow)->Unit(benchmark::kMillisecond);

void BM_FiftyInsertsInARow(benchmark::State& state) { InsertsIntoFreshCard(state, 50); }
BENCHMARK(BM_FiftyInsertsInARow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
