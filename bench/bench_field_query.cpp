// Field values by mnemonic: 10,000 GetFieldValue calls on a Type-2 record
// (16384 rows, the name far down the table) and on the last of 1,000 Type-10
// records (the search by IDC walks the list every call).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/record_query.h"

namespace {

constexpr int kCallsPerIteration = 10000;

// A loaded store without settings: nothing here reads the home folder.
struct BenchStore {
  BenchStore() : scope(store) {
    store.show_error_messages = false;
    nist::SetTransactionBytes({'x'});
  }
  nist::NistRecord& Add(int type, int idc, const nist::FieldCatalogue* catalogue, int rows) {
    auto record = std::make_unique<nist::NistRecord>(type);
    record->IDC = std::to_string(idc);
    record->field_table = nist::FieldTable(catalogue, rows);
    record->field_table.SetValue(2, record->IDC);
    store.List(type).push_back(std::move(record));
    store.record_present[nist::TypeSlot(type)] = 1;
    return *store.List(type).back();
  }
  nist::TransactionStore store;
  nist::StoreScope scope;
};

void BM_Type2ValueByMnemonic(benchmark::State& state) {
  BenchStore b;
  nist::FieldCatalogue names(nist::kType2RowCount);
  names.Set(16000, "NAM", "Name");
  b.Add(2, 1, &names, nist::kType2RowCount).field_table.SetValue(16000, "SMITH");
  for (auto _ : state) {
    for (int i = 0; i < kCallsPerIteration; ++i) benchmark::DoNotOptimize(nist::GetFieldValue(2, 1, -1, "NAM"));
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}
BENCHMARK(BM_Type2ValueByMnemonic)->Unit(benchmark::kMillisecond);

void BM_Type10ValueByMnemonicAmong1000(benchmark::State& state) {
  BenchStore b;
  const nist::FieldCatalogue* catalogue = nist::TaggedFieldCatalogue(10);
  for (int idc = 1; idc <= 1000; ++idc)
    b.Add(10, idc, catalogue, nist::kTaggedRowCount).field_table.SetValue(998, "geo");
  for (auto _ : state) {
    for (int i = 0; i < kCallsPerIteration; ++i) benchmark::DoNotOptimize(nist::GetFieldValue(10, 1000, -1, "GEO"));
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}
BENCHMARK(BM_Type10ValueByMnemonicAmong1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
