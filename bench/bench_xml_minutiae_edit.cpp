// One row that changes every X of a Type-9 record of 2,000, 8,000 and 32,000
// INCITS minutiae (a minutiae grid's column retyped), accepted and refused
// after every X was written (a Y row whose last item is no number). The edit's
// cost should follow what it changes: "x_2000" is a case's time over the
// 2,000-minutiae case of the same kind, measured in the same run (goal: at
// most 20 at 32,000, linear growth being 16); "x_accepted" is a refused edit's
// time over the accepted edit of the same record, measured in the same run
// (goal: at most 2; the refusal writes the same and puts it back).
// "us_per_minutia" is the time per item changed. Times are the thread's
// processor time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "record_layer/field_edit_setup.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/bench_support.h"

namespace {

constexpr int kIdc = 1;
constexpr int kMinutiaeField = 137;
constexpr int kSmallest = 2000;
const std::string kRs(1, '\x1E');

std::string Transaction(int minutiae) {
  std::string items;
  for (int i = 1; i <= minutiae; ++i) {
    const std::string n = std::to_string(i);
    items += "<biom:INCITSMinutia><biom:MinutiaIdentification><nc:IdentificationID>" + n +
             "</nc:IdentificationID></biom:MinutiaIdentification><biom:INCITSMinutiaLocation>"
             "<biom:PositionHorizontalCoordinateValue>" +
             std::to_string(i % 5000) +
             "</biom:PositionHorizontalCoordinateValue><biom:PositionVerticalCoordinateValue>" +
             std::to_string(i % 4000) +
             "</biom:PositionVerticalCoordinateValue></biom:INCITSMinutiaLocation></biom:INCITSMinutia>";
  }
  return "<itl:NISTBiometricInformationExchangePackage xmlns:itl=\"http://biometrics.nist.gov/standard/2011\" "
         "xmlns:biom=\"http://niem.gov/niem/biometrics/1.0\" xmlns:nc=\"http://niem.gov/niem/niem-core/2.0\">"
         "<itl:PackageInformationRecord><biom:RecordCategoryCode>1</biom:RecordCategoryCode><biom:Transaction>"
         "<biom:TransactionContentSummary><biom:ContentRecordQuantity>1</biom:ContentRecordQuantity>"
         "<biom:ContentRecordSummary><biom:ImageReferenceIdentification><nc:IdentificationID>1"
         "</nc:IdentificationID></biom:ImageReferenceIdentification><biom:RecordCategoryCode>9"
         "</biom:RecordCategoryCode></biom:ContentRecordSummary></biom:TransactionContentSummary>"
         "</biom:Transaction></itl:PackageInformationRecord>"
         "<itl:PackageMinutiaeRecord><biom:RecordCategoryCode>9</biom:RecordCategoryCode>"
         "<biom:ImageReferenceIdentification><nc:IdentificationID>1</nc:IdentificationID>"
         "</biom:ImageReferenceIdentification><biom:INCITSMinutiae>" +
         items + "</biom:INCITSMinutiae></itl:PackageMinutiaeRecord></itl:NISTBiometricInformationExchangePackage>";
}

// One store per size, read once as an open does.
nist::TransactionStore& OpenTransaction(int minutiae) {
  static std::map<int, nist::TransactionStore*> stores;
  nist::TransactionStore*& store = stores[minutiae];
  if (!store) {
    fixture::UseScratchHome();
    store = new nist::TransactionStore;
    nist::StoreScope scope(*store);
    nist::InitLibraryState();
    store->show_error_messages = false;
    const std::string text = Transaction(minutiae);
    nist::SetTransactionBytes(std::vector<uint8_t>(1, 0));
    nist::ReadAsXmlTransaction(
        nist::LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  }
  return *store;
}

// Every X differs from what the record holds, whatever the edits before
// (the two alternate); a refused edit's Y row keeps every Y but the last,
// which is no number, so it is refused after every X was written.
std::vector<nist::ChangedSubfield> Rows(int minutiae, size_t n, bool refused) {
  std::string xs;
  std::string ys;
  for (int i = 1; i <= minutiae; ++i) {
    if (i > 1) xs += kRs;
    xs += std::to_string(5000 + i % 5000 + static_cast<int>(n % 2));
    if (!refused) continue;
    if (i > 1) ys += kRs;
    ys += i == minutiae ? "x" : std::to_string(i % 4000);
  }
  std::vector<nist::ChangedSubfield> rows{{"FMD_MXC", xs}};
  if (refused) rows.push_back({"FMD_MYC", ys});
  return rows;
}

// Seconds per edit, over about 200,000 minutiae changed, in this run.
double EditSeconds(int minutiae, bool refused) {
  nist::StoreScope scope(OpenTransaction(minutiae));
  const size_t edits = std::max<size_t>(4, 200000 / static_cast<size_t>(minutiae)) + 1;
  double seconds = 0;
  for (size_t n = 0; n < edits; ++n) {
    const std::vector<nist::ChangedSubfield> rows = Rows(minutiae, n, refused);
    const double start = fixture::ThreadSeconds();
    nist::SetRecordSubfields(9, kIdc, kMinutiaeField, rows);
    if (n > 0) seconds += fixture::ThreadSeconds() - start;  // the first warms up
  }
  return seconds / static_cast<double>(edits - 1);
}

void EveryX(benchmark::State& state, bool refused) {
  const int minutiae = static_cast<int>(state.range(0));
  const double smallest = EditSeconds(kSmallest, refused);
  const double accepted = EditSeconds(minutiae, false);
  nist::StoreScope scope(OpenTransaction(minutiae));
  double seconds = 0;
  size_t n = 0;
  for (auto _ : state) {
    const std::vector<nist::ChangedSubfield> rows = Rows(minutiae, n++, refused);
    const double start = fixture::ThreadSeconds();
    const bool ok = nist::SetRecordSubfields(9, kIdc, kMinutiaeField, rows).ok();
    seconds += fixture::ThreadSeconds() - start;
    if (ok == refused) state.SkipWithError(refused ? "the edit was accepted" : nist::Store().last_error.c_str());
  }
  const double iterations = static_cast<double>(state.iterations());
  if (iterations == 0) return;
  const double each = seconds / iterations;
  state.counters["x_2000"] = each / smallest;
  state.counters["x_accepted"] = each / accepted;
  state.counters["us_per_minutia"] = each * 1e6 / minutiae;
}

void BM_EveryXAccepted(benchmark::State& state) { EveryX(state, false); }
BENCHMARK(BM_EveryXAccepted)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_EveryXRefusedAfterTheWrites(benchmark::State& state) { EveryX(state, true); }
BENCHMARK(BM_EveryXRefusedAfterTheWrites)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
