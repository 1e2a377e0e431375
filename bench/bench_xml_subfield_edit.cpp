// Setting two subfields of one field of an XML transaction whose record holds
// a 64 MiB Base64 image, accepted and refused (the second value is no code
// its element takes), beside the single-field edit of the same record. "x_single_edit"
// is the edit's time over the single-field edit's, measured in the same run;
// the goal is about 1 (one pass over the rows, one re-read, no copy of the
// document). "kept_MiB" is what the edit leaves held beyond what it found
// (the document's growth by the values written, nothing for a refusal), and
// "peak_MiB" the most it held above that while it ran.
#include <benchmark/benchmark.h>

#include <chrono>
#include <span>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "bench/support/heap_counter.h"
#include "record_layer/field_edit_setup.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/xml/dom/base64.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/bench_support.h"

namespace {

constexpr size_t kImageBytes = size_t{48} << 20;  // 64 MiB of Base64
constexpr int kIdc = 1;
constexpr int kSubject = 46;  // the subject's status and condition

using Clock = std::chrono::steady_clock;

// The document's own allocations are counted too.
void* CountedPugiAllocation(size_t size) { return ::operator new(size); }
void CountedPugiRelease(void* block) { ::operator delete(block); }

std::string Transaction() {
  const std::string base64 = nist::EncodeBytesBase64(fixture::RandomBytes(kImageBytes));
  return "<itl:NISTBiometricInformationExchangePackage xmlns:itl=\"http://biometrics.nist.gov/standard/2011\" "
         "xmlns:biom=\"http://niem.gov/niem/biometrics/1.0\" xmlns:nc=\"http://niem.gov/niem/niem-core/2.0\">"
         "<itl:PackageInformationRecord><biom:RecordCategoryCode>1</biom:RecordCategoryCode><biom:Transaction>"
         "<biom:TransactionContentSummary><biom:ContentRecordQuantity>1</biom:ContentRecordQuantity>"
         "<biom:ContentRecordSummary><biom:ImageReferenceIdentification><nc:IdentificationID>1"
         "</nc:IdentificationID></biom:ImageReferenceIdentification><biom:RecordCategoryCode>14"
         "</biom:RecordCategoryCode></biom:ContentRecordSummary></biom:TransactionContentSummary>"
         "</biom:Transaction></itl:PackageInformationRecord>"
         "<itl:PackageFingerprintImageRecord><biom:RecordCategoryCode>14</biom:RecordCategoryCode>"
         "<biom:ImageReferenceIdentification><nc:IdentificationID>1</nc:IdentificationID>"
         "</biom:ImageReferenceIdentification><biom:FingerImpressionImage><nc:BinaryBase64Object>" +
         base64 +
         "</nc:BinaryBase64Object><biom:ImageHorizontalLineLengthPixelQuantity>8192"
         "</biom:ImageHorizontalLineLengthPixelQuantity><biom:ImageVerticalLineLengthPixelQuantity>6144"
         "</biom:ImageVerticalLineLengthPixelQuantity><biom:ImageCompressionAlgorithmText>NONE"
         "</biom:ImageCompressionAlgorithmText><biom:FingerPositionCode>1</biom:FingerPositionCode>"
         "</biom:FingerImpressionImage></itl:PackageFingerprintImageRecord>"
         "</itl:NISTBiometricInformationExchangePackage>";
}

// One store holding the transaction, read once as an open does, for every
// benchmark of the program.
nist::TransactionStore& OpenTransaction() {
  static nist::TransactionStore* store = [] {
    fixture::UseScratchHome();
    pugi::set_memory_management_functions(CountedPugiAllocation, CountedPugiRelease);
    auto* s = new nist::TransactionStore;
    nist::StoreScope scope(*s);
    nist::InitLibraryState();
    s->show_error_messages = false;
    const std::string text = Transaction();
    nist::SetTransactionBytes(std::vector<uint8_t>(1, 0));
    nist::ReadAsXmlTransaction(
        nist::LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    return s;
  }();
  return *store;
}

// Codes alternating so that every edit writes; a refused edit's second
// value is no code of its element.
std::string Status(size_t n) { return n % 2 ? "A" : "X"; }
std::vector<nist::ChangedSubfield> Rows(size_t n, bool refused) {
  return {{"SUB_SSC", Status(n)}, {"SUB_SBSC", refused ? "x" : n % 2 ? "1" : "2"}};
}

bool SetOne(size_t n) { return nist::SetRecordField(14, kIdc, kSubject, "SUB_SSC", Status(n)).ok(); }

// Seconds per single-field edit, over a few of them.
double SingleEditSeconds() {
  constexpr int kEdits = 8;
  const Clock::time_point start = Clock::now();
  for (int n = 0; n < kEdits; ++n) SetOne(static_cast<size_t>(n));
  return std::chrono::duration<double>(Clock::now() - start).count() / kEdits;
}

constexpr double kMiB = 1024.0 * 1024.0;

void Report(benchmark::State& state, double seconds, double single, size_t held_before, size_t peak) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters["x_single_edit"] = iterations > 0 ? seconds / iterations / single : 0;
  state.counters["kept_MiB"] =
      (static_cast<double>(fixture::HeapLive()) - static_cast<double>(held_before)) / kMiB;
  state.counters["peak_MiB"] = (static_cast<double>(peak) - static_cast<double>(held_before)) / kMiB;
}

void BM_SingleFieldEdit(benchmark::State& state) {
  nist::StoreScope scope(OpenTransaction());
  const size_t held = fixture::HeapLive();
  fixture::ResetHeapPeak();
  size_t n = 0;
  for (auto _ : state)
    if (!SetOne(n++)) state.SkipWithError(nist::Store().last_error.c_str());
  state.counters["kept_MiB"] = (static_cast<double>(fixture::HeapLive()) - static_cast<double>(held)) / kMiB;
  state.counters["peak_MiB"] = (static_cast<double>(fixture::HeapPeak()) - static_cast<double>(held)) / kMiB;
}
BENCHMARK(BM_SingleFieldEdit)->Unit(benchmark::kMillisecond);

void TwoSubfields(benchmark::State& state, bool refused) {
  nist::StoreScope scope(OpenTransaction());
  const double single = SingleEditSeconds();
  const size_t held = fixture::HeapLive();
  fixture::ResetHeapPeak();
  double seconds = 0;
  size_t n = 0;
  for (auto _ : state) {
    const std::vector<nist::ChangedSubfield> rows = Rows(n++, refused);
    const Clock::time_point start = Clock::now();
    const bool ok = nist::SetRecordSubfields(14, kIdc, kSubject, rows).ok();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (ok == refused) state.SkipWithError(refused ? "the edit was accepted" : "the edit was refused");
  }
  Report(state, seconds, single, held, fixture::HeapPeak());
}

void BM_TwoSubfieldEdit(benchmark::State& state) { TwoSubfields(state, false); }
BENCHMARK(BM_TwoSubfieldEdit)->Unit(benchmark::kMillisecond);

void BM_TwoSubfieldEditRefused(benchmark::State& state) { TwoSubfields(state, true); }
BENCHMARK(BM_TwoSubfieldEditRefused)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
