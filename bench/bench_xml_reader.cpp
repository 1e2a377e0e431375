// Reading XML transactions: Base64 decoding speed, a create-mode read of 100
// image records of 256 KB Base64 each (time and peak memory), and the refill
// re-read after a field edit, which must decode no image.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/xml/base64.h"
#include "record_layer/store.h"
#include "record_layer/xml/xml_reader.h"
#include "support/bench_support.h"

namespace {

constexpr size_t kRecords = 100;
constexpr size_t kBase64Bytes = 256 * 1024;  // Base64 text per record
constexpr size_t kImageBytes = kBase64Bytes / 4 * 3;

using fixture::RandomBytes;
using fixture::UseScratchHome;

std::string Transaction(bool minutiae_too) {
  const std::string base64 = nist::EncodeBytesBase64(RandomBytes(kImageBytes));
  std::string text = "<itl:NISTBiometricInformationExchangePackage>";
  for (size_t i = 0; i < kRecords; ++i) {
    const std::string idc = std::to_string(i + 1);
    text += "<itl:PackageHighResolutionGrayscaleImageRecord><biom:RecordCategoryCode>04</biom:RecordCategoryCode>"
            "<biom:ImageReferenceIdentification><nc:IdentificationID>" + idc +
            "</nc:IdentificationID></biom:ImageReferenceIdentification><biom:FingerprintImage><nc:BinaryBase64Object>" +
            base64 +
            "</nc:BinaryBase64Object><biom:ImageHorizontalLineLengthPixelQuantity>512"
            "</biom:ImageHorizontalLineLengthPixelQuantity></biom:FingerprintImage>"
            "</itl:PackageHighResolutionGrayscaleImageRecord>";
    if (minutiae_too)
      text += "<itl:PackageMinutiaeRecord><biom:ImageReferenceIdentification><nc:IdentificationID>" + idc +
              "</nc:IdentificationID></biom:ImageReferenceIdentification></itl:PackageMinutiaeRecord>";
  }
  return text + "</itl:NISTBiometricInformationExchangePackage>";
}

void LoadIntoStore(const std::string& text) {
  nist::TransactionStore& s = nist::Store();
  s.xml_document = nist::LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  s.current_encoding = nist::Encoding::kXml;
  nist::SetTransactionBytes(std::vector<uint8_t>(1, 0));
}

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_Base64Decode(benchmark::State& state) {
  const std::string text = nist::EncodeBytesBase64(RandomBytes(16 << 20));
  std::vector<uint8_t> out;
  out.reserve(16 << 20);
  for (auto _ : state) {
    out.clear();
    nist::Base64DecodeToStream(out, text, false);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);

void BM_Base64DecodeWrapped(benchmark::State& state) {
  const std::string plain = nist::EncodeBytesBase64(RandomBytes(16 << 20));
  std::string text;
  for (size_t i = 0; i < plain.size(); i += 76) text += plain.substr(i, 76) + "\r\n";
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out.clear();
    nist::Base64DecodeToStream(out, text, false);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64DecodeWrapped)->Unit(benchmark::kMillisecond);

// Create mode: every object made anew and every image decoded.
void BM_XmlCreateRead(benchmark::State& state) {
  UseScratchHome();
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  nist::InitLibraryState();
  LoadIntoStore(Transaction(state.range(0) != 0));
  for (auto _ : state) {
    nist::SetAllRecordTypeFlags(1);
    nist::ParseXmlTransaction();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRecords * kBase64Bytes));
  state.counters["records"] = static_cast<double>(store.List(4).size());
  state.counters["peak_rss_MB"] = static_cast<double>(PeakResidentKilobytes()) / 1024.0;
}
BENCHMARK(BM_XmlCreateRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Refill mode: the re-read after a field edit; "images_decoded" must be 0.
void BM_XmlRefillRead(benchmark::State& state) {
  UseScratchHome();
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  nist::InitLibraryState();
  LoadIntoStore(Transaction(state.range(0) != 0));
  nist::SetAllRecordTypeFlags(1);
  nist::ParseXmlTransaction();
  std::vector<const uint8_t*> before;
  for (const auto& record : store.List(4)) before.push_back(record->image_data);
  for (auto _ : state) nist::ParseXmlTransaction();
  int changed = 0;
  for (size_t i = 0; i < before.size(); ++i) changed += store.List(4)[i]->image_data != before[i];
  state.counters["images_decoded"] = changed;
  state.counters["peak_rss_MB"] = static_cast<double>(PeakResidentKilobytes()) / 1024.0;
}
BENCHMARK(BM_XmlRefillRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
