// Decoding every record image of a transaction: 14 Type-4 WSQ fingerprints
// of 800 x 750, and 10 Type-14 JPEG 2000 images, beside the bare codecs; and
// the records of a type decoded on the pool beside one after another.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "display/record_decoding.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/jpeg2000.h"
#include "record_layer/transaction_file.h"
#include "record_layer/record_slots.h"
#include "record_layer/store.h"
#include "record_layer/traditional/traditional_reader.h"
#include "support/synthetic_images.h"

namespace {

// Times image decoding over transactions built in memory, or read from the sample card, instead of
// a user's file. Fixture fills a store with copies of one encoded image and makes that store
// current through its scope, because the display functions take only a record type and find the
// records themselves. The scope is declared after the store, so it ends first. Each record points
// its image at its own copy of the bytes, and the heap-held record keeps that pointer valid when
// the list grows.
struct Fixture {
  nist::TransactionStore store;
  nist::StoreScope scope{store};
  Fixture(int type, int count, const std::vector<uint8_t>& data, const char* code) {
    for (int i = 0; i < count; ++i) {
      auto r = std::make_unique<nist::NistRecord>(type);
      r->IDC = std::to_string(i + 1);
      r->own_data = data;
      r->image_data = r->own_data.data();
      r->image_length = static_cast<int64_t>(data.size());
      r->Slot(type == 4 ? nist::slot::t3to6::kGCA : nist::kSlotCGA) = std::string(code);
      r->has_bitmap = true;
      store.List(type).push_back(std::move(r));
    }
  }
};

void BM_DecodeType4Wsq(benchmark::State& state) {
  std::vector<uint8_t> wsq;
  static_cast<void>(codec::wsq_encode_buffer(fixture::RidgeImage(800, 750), 800, 750, 0.75, 500, "", wsq));
  Fixture f(4, 14, wsq, "1");
  for (auto _ : state) display::DecodeTypeImages(4);
  // One iteration decodes 14 images of 0.6 megapixels, 8.4 in all; multiplying by the iterations
  // gives the run's total, which the rate flag divides by its time.
  state.counters["Mpixel/s"] = benchmark::Counter(14.0 * 800 * 750 / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeType4Wsq)->Unit(benchmark::kMillisecond);

void BM_BareWsqDecode14(benchmark::State& state) {
  std::vector<uint8_t> wsq;
  static_cast<void>(codec::wsq_encode_buffer(fixture::RidgeImage(800, 750), 800, 750, 0.75, 500, "", wsq));
  for (auto _ : state)
    for (int i = 0; i < 14; ++i) {
      // Declared inside the loop, so each decode starts from an empty buffer and its allocation is
      // part of the time.
      std::vector<uint8_t> px;
      int w, h, ppi;
      std::optional<std::string> c;
      static_cast<void>(codec::wsq_decode_buffer(wsq, px, w, h, ppi, c));
      benchmark::DoNotOptimize(px.data());
    }
}
BENCHMARK(BM_BareWsqDecode14)->Unit(benchmark::kMillisecond);

void BM_DecodeType14Jpeg2000(benchmark::State& state) {
  const std::vector<uint8_t> grey = fixture::RidgeImage(800, 750);
  std::vector<uint8_t> planar, jp2;
  // Planar layout: the grey plane three times in a row, 3 x 600,000 = 1,800,000 bytes, so the
  // encoder gets three equal channels.
  for (int k = 0; k < 3; ++k) planar.insert(planar.end(), grey.begin(), grey.end());
  static_cast<void>(codec::jp2_encode_buffer(planar, 800, 750, jp2, "jp2"));
  Fixture f(14, 10, jp2, "JP2");
  for (auto _ : state) display::DecodeTypeImages(14);
}
BENCHMARK(BM_DecodeType14Jpeg2000)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The Type-4 records of the current store decoded on the pool (as the pages
// do) and one after another on this thread, in turn within each iteration.
// ratio is pool / one thread; the time shown is the pool's.
void DecodePoolBesideOneThread(benchmark::State& state) {
  // Taken from the current store, so the caller's scope must still be alive here.
  nist::RecordList& list = nist::Store().List(4);
  double pool = 0, one = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    display::DecodeTypeImages(4);
    const double t = Seconds(start);
    pool += t;
    start = Clock::now();
    for (auto& r : list)
      display::DecodeRecordImage(*r, 4, display::MatchCompressionCode(4, r->Slot(nist::slot::t3to6::kGCA)));
    one += Seconds(start);
    // Hands over the pool's time alone; the one-thread pass just measured stays out of the
    // reported time.
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pool_ms"] = pool / n * 1e3;
  state.counters["one_thread_ms"] = one / n * 1e3;
  // Below 1 the pool is faster: 30 ms against 120 ms gives 0.25. Without a measured one-thread
  // time it stays 0 rather than dividing by zero.
  state.counters["ratio"] = one > 0 ? pool / one : 0;
}

void BM_Type4WsqPoolBesideOneThread(benchmark::State& state) {
  std::vector<uint8_t> wsq;
  if (codec::wsq_encode_buffer(fixture::RidgeImage(800, 750), 800, 750, 0.75, 500, "", wsq) != 1) {
    state.SkipWithError("the print did not encode");
    return;
  }
  Fixture f(4, 14, wsq, "1");
  DecodePoolBesideOneThread(state);
}
// Manual time is what makes SetIterationTime count; otherwise both passes would be timed together.
BENCHMARK(BM_Type4WsqPoolBesideOneThread)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same on the public tenprint card's 14 prints.
void BM_CardPoolBesideOneThread(benchmark::State& state) {
  const std::string card = std::string(PELLOMAR_SAMPLES_DIR) + "/type-4-tpcard.an2";
  if (!std::filesystem::exists(card)) {
    state.SkipWithError("no samples folder");
    return;
  }
  nist::TransactionStore store;
  // Must be in place before the read, which takes only a path and fills the current store.
  nist::StoreScope scope(store);
  nist::InitLibraryState();
  if (nist::ReadTransactionFile(card) != 1 || store.List(4).size() != 14) {
    state.SkipWithError("the card did not read");
    return;
  }
  DecodePoolBesideOneThread(state);
}
BENCHMARK(BM_CardPoolBesideOneThread)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
