// One value (9.011) of a complete Type-9 record of N INCITS minutiae (its
// INCITS block and everything the schemas require, made through the editor),
// N from 600 to 9,600, beside the re-read of the transaction the editor does
// after each accepted edit: "reread_ms" is the re-read's time, "x_reread" the
// edit's time over it (goal: at most 2: the edit's own work costs no more than
// the re-read). A program of its own beside bench_xml_item_count_edit, whose
// cases report another counter: the CSV format takes only a program whose
// cases report the same ones. Times are the thread's processor time. With
// PELLOMAR_BENCH_KEEP_XML=prefix set, each starting transaction is written to
// prefix-N.xml, to be checked against the schemas.
// Measured (Release, two runs on a busy 8-core machine): x_reread 1.6 to 1.8.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/support/bench_minutiae_record.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/bench_support.h"

namespace {

using fixture::Abandon;

void BM_OneValue(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fixture::BenchStore store;
  int idc = 0;
  fixture::OpenXmlText(fixture::MinutiaeDocument(n, idc));
  double edit = 0, reread = 0;
  size_t round = 0;
  for (auto _ : state) {
    const double begin = fixture::ThreadSeconds();
    if (!nist::XmlSetRecordFieldEdit(9, idc, 11, "", round++ % 2 ? "false" : "true").ok()) Abandon("one value");
    const double middle = fixture::ThreadSeconds();
    nist::SetAllRecordTypeFlags(1);
    nist::ParseXmlTransaction();
    const double end = fixture::ThreadSeconds();
    edit += middle - begin;
    reread += end - middle;
    state.SetIterationTime(middle - begin);
  }
  if (state.iterations() == 0) return;
  state.counters["reread_ms"] = reread * 1e3 / static_cast<double>(state.iterations());
  state.counters["x_reread"] = edit / reread;
}
BENCHMARK(BM_OneValue)->Arg(600)->Arg(2400)->Arg(9600)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
