// Inserting a 4000 x 5000 grey PNG file as a Type-14 record into an XML
// transaction, beside decoding that PNG plus Base64-encoding its bytes: the
// insert must cost at most three times that. The Base64 encoder alone must
// run at 1 GB/s or more.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/bench_png_file.h"
#include "image_codecs/raster_platform_formats.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/dom/base64.h"
#include "record_layer/xml/editing/xml_image_writer.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace {


using fixture::BenchPngFile;
const std::vector<uint8_t>& Png() { return fixture::BenchPng(); }

void BM_DecodePngAndEncodeBase64(benchmark::State& state) {
  const std::vector<uint8_t>& png = Png();
  for (auto _ : state) {
    codec::DecodedImage image;
    if (!codec::decode_png_memory(png, image)) {
      state.SkipWithError("the PNG does not decode");
      break;
    }
    std::string text = nist::EncodeBytesBase64(png);
    benchmark::DoNotOptimize(text.data());
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_DecodePngAndEncodeBase64)->Unit(benchmark::kMillisecond);

void BM_InsertPngAsType14(benchmark::State& state) {
  const std::string& file = BenchPngFile();
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  nist::InitLibraryState();
  store.show_error_messages = false;
  for (auto _ : state) {
    state.PauseTiming();
    nist::NewXmlTransaction();
    state.ResumeTiming();
    if (!nist::XmlInsertImageFile(14, -1, file).ok()) {
      state.SkipWithError(store.last_error.c_str());
      break;
    }
  }
  // What the record read back holds: the whole file and the measured width.
  if (!store.List(14).empty()) {
    state.counters["image_bytes"] = static_cast<double>(store.List(14).back()->image_length);
    state.counters["hll"] = std::stod(std::string(store.List(14).back()->Slot(nist::XmlTextSlot(14, "HLL"))));
  }
}
BENCHMARK(BM_InsertPngAsType14)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> RandomBytes() {
  std::vector<uint8_t> bytes(64 << 20);
  uint32_t x = 1;
  for (auto& b : bytes) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
  return bytes;
}

// The encoder alone, into memory already in use.
void BM_EncodeBase64(benchmark::State& state) {
  const std::vector<uint8_t> bytes = RandomBytes();
  std::string text(nist::Base64Length(bytes.size()), ' ');
  for (auto _ : state) {
    nist::EncodeBytesBase64To(bytes, text.data());
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_EncodeBase64)->Unit(benchmark::kMillisecond);

// The same into a new text each time, as a writer does: the first touch of
// fresh memory is part of the cost.
void BM_EncodeBase64NewText(benchmark::State& state) {
  const std::vector<uint8_t> bytes = RandomBytes();
  for (auto _ : state) {
    std::string text = nist::EncodeBytesBase64(bytes);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_EncodeBase64NewText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
