// Edits of the minutiae of a complete Type-9 record (its INCITS block and
// everything the schemas require, made through the editor), one
// SetRecordSubfields of 9.137 giving all six subfields N items, side by side:
// "change" retypes every X of N items, "add" gives N items to a record of one
// minutia, "add_refused" does the same with the last item's number left out
// (refused after every item was written), "cut" gives N/2 items to a record of
// N. N runs from 600 to 9,600 (16x; the schemas allow at most 9,999
// minutiae). "x_600" is a case's time over the 600-item case of the same
// kind, measured in the same run (goal: at most 20 at 9,600). One value of
// such a record beside its re-read: bench_xml_one_value_edit. Times are the
// thread's processor time. With PELLOMAR_BENCH_KEEP_XML=prefix set, each
// starting transaction is written to prefix-N.xml, to be checked against the
// schemas.
// Measured (Release, two runs on a busy 8-core machine), x_600 at 9,600 items:
// change 18.3-20.0, add 12.4-20.2, add_refused 11.5, cut 16.6: the edits grow
// about linearly with the items (16x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/support/bench_minutiae_record.h"
#include "record_layer/set_field.h"
#include "support/bench_support.h"

namespace {

using fixture::Abandon;
using fixture::kMinutiaeField;
using fixture::Minutiae;

constexpr int kSmallest = 600;

enum class Kind { kChange, kAdd, kAddRefused, kCut };

// Seconds of one edit of its kind at n items; the store holds what the edit
// starts from (for a change, the record of n minutiae, edited in turn).
double OneEdit(Kind kind, int n, size_t round, const std::string& start, int idc) {
  if (kind != Kind::kChange || round == 0) fixture::OpenXmlText(start);
  const std::vector<nist::ChangedSubfield> rows =
      kind == Kind::kCut ? Minutiae(n / 2)
                         : Minutiae(n, kind == Kind::kChange ? 1 + static_cast<int>(round % 2) : 0,
                                    kind == Kind::kAddRefused);
  const double begin = fixture::ThreadSeconds();
  const bool ok = nist::SetRecordSubfields(9, idc, kMinutiaeField, rows).ok();
  const double seconds = fixture::ThreadSeconds() - begin;
  if (ok == (kind == Kind::kAddRefused)) Abandon(ok ? "an edit that should be refused" : "an edit");
  return seconds;
}

// The edit's starting document: n minutiae, or one for an add.
const std::string& Start(Kind kind, int n, int& idc) {
  return fixture::MinutiaeDocument(kind == Kind::kAdd || kind == Kind::kAddRefused ? 1 : n, idc);
}

// Seconds per edit of its kind at n items, over about 64,000 items.
double EditSeconds(Kind kind, int n) {
  fixture::BenchStore store;
  int idc = 0;
  const std::string& start = Start(kind, n, idc);
  const size_t edits = std::max<size_t>(3, 64000 / static_cast<size_t>(n)) + 1;
  double seconds = 0;
  for (size_t round = 0; round < edits; ++round) {
    const double each = OneEdit(kind, n, round, start, idc);
    if (round > 0) seconds += each;  // the first warms up
  }
  return seconds / static_cast<double>(edits - 1);
}

void Edit(benchmark::State& state, Kind kind) {
  const int n = static_cast<int>(state.range(0));
  const double smallest = EditSeconds(kind, kSmallest);
  fixture::BenchStore store;
  int idc = 0;
  const std::string& start = Start(kind, n, idc);
  size_t round = 0;
  for (auto _ : state) state.SetIterationTime(OneEdit(kind, n, round++, start, idc));
  state.counters["x_600"] = EditSeconds(kind, n) / smallest;
}

void BM_Change(benchmark::State& state) { Edit(state, Kind::kChange); }
void BM_Add(benchmark::State& state) { Edit(state, Kind::kAdd); }
void BM_AddRefused(benchmark::State& state) { Edit(state, Kind::kAddRefused); }
void BM_Cut(benchmark::State& state) { Edit(state, Kind::kCut); }
BENCHMARK(BM_Change)->Arg(600)->Arg(2400)->Arg(9600)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Add)->Arg(600)->Arg(2400)->Arg(9600)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddRefused)->Arg(600)->Arg(2400)->Arg(9600)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cut)->Arg(600)->Arg(2400)->Arg(9600)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
