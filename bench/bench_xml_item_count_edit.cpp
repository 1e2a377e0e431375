// Edits of the minutiae of a complete Type-9 record (its INCITS block and
// everything the schemas require, made through the editor), one
// SetRecordSubfields of 9.137 giving all six subfields N items, side by side:
// "change" retypes every X of N items, "add" gives N items to a record of one
// minutia, "add_refused" does the same with the last item's number left out
// (refused after every item was written), "cut" gives N/2 items to a record of
// N. N runs from 600 to 9,600 (16x; the schemas allow at most 9,999
// minutiae). "x_600" is a case's time over the 600-item case of the same
// kind, measured in the same run (goal: at most 20 at 9,600). "OneValue" edits one
// value (9.011) of a record of N minutiae beside the re-read of the
// transaction the editor does after it ("x_reread", goal: at most 2: the
// edit's own work costs no more than the re-read). Times are the thread's
// processor time. With PELLOMAR_BENCH_KEEP_XML=prefix set, each starting
// transaction is written to prefix-N.xml, to be checked against the schemas.
// Measured (Release, two runs on a busy 8-core machine), x_600 at 9,600 items:
// change 18.3-20.0, add 12.4-20.2, add_refused 11.5, cut 16.6: the edits grow
// about linearly with the items (16x). x_reread of one value 1.6 to 1.8.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/schema/required_children.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/bench_support.h"

namespace {

constexpr int kMinutiaeField = 137;
constexpr int kSmallest = 600;
const std::string kRs(1, '\x1E');

// The six subfields of n minutiae; every X moved by `shift`; the last
// item's number left out when `gap`.
std::vector<nist::ChangedSubfield> Minutiae(int n, int shift = 0, bool gap = false) {
  std::string man, mxc, myc, mav, m1m, qom;
  for (int i = 1; i <= n; ++i) {
    const bool first = i == 1;
    auto add = [first](std::string& to, const std::string& value) { to += (first ? "" : kRs) + value; };
    add(man, gap && i == n ? "" : std::to_string(i));
    add(mxc, std::to_string(10 + i % 5000 + shift));
    add(myc, std::to_string(10 + i % 4000));
    add(mav, std::to_string(i % 360));
    add(m1m, std::to_string(1 + i % 2));
    add(qom, std::to_string(i % 101));
  }
  return {{"FMD_MAN", man}, {"FMD_MXC", mxc}, {"FMD_MYC", myc}, {"FMD_MAV", mav}, {"FMD_M1M", m1m}, {"FMD_QOM", qom}};
}

using fixture::Abandon;

// A transaction made through the editor: its Type-1 and one Type-9 record
// that holds every element the schemas require, with its INCITS block of
// one minutia; answers the record's IDC.
int MakeRecord() {
  fixture::NewXmlTransactionWithType1();
  const int idc = nist::XmlSetRecordField(9, -1, 4, "", "true");
  if (idc < 0) Abandon("the Type-9 record");
  auto set = [idc](int field, const char* mnemonic, const char* value) {
    if (nist::XmlSetRecordField(9, idc, field, mnemonic, value) != idc) Abandon(std::to_string(field));
  };
  auto rows = [idc](int field, std::vector<nist::ChangedSubfield> subfields) {
    if (!nist::SetRecordSubfields(9, idc, field, subfields).ok()) Abandon(std::to_string(field));
  };
  set(6, "", "1"), set(3, "", "0");
  rows(126, {{"CBI_CFO", "27"}, {"CBI_CFT", "513"}, {"CBI_CPI", "1"}});
  rows(127, {{"CEI_AFS", "APPF"}, {"CEI_CID", "1"}});
  set(128, "", "100"), set(129, "", "100"), set(130, "", "1"), set(131, "", "500");
  set(132, "", "500"), set(133, "", "0"), set(134, "M1_FGP", "1");
  rows(135, {{"FQD_QVU", "50"}, {"FQD_QAV", "1"}, {"FQD_QAP", "1"}});
  set(136, "", "1");
  rows(140, {{"DIN_XCD", "10"}, {"DIN_YCD", "10"}, {"DIN_ANG1", "5"}});
  rows(141, {{"ADA_ANG2", "6"}, {"ADA_ANG3", "7"}});
  rows(kMinutiaeField, Minutiae(1));
  rows(12, {{"MRC_002T", "90"}, {"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}});
  set(11, "", "false"), set(10, "", "1");
  rows(300, {{"ROI_EWI", "100"}, {"ROI_EHI", "100"}, {"ROI_ROP", "1, 1, 9, 1, 9, 9"}});
  const pugi::xml_node record = nist::XmlFindRecordElement(9, idc);
  if (!record || !nist::dom::HoldsEveryRequiredChild(record)) Abandon("a complete record");
  return idc;
}

// The document of the transaction with a record of n minutiae, made once
// per size; `idc` its record's.
const std::string& Document(int n, int& idc) {
  static std::map<int, std::string> documents;
  static int made_idc = 0;
  std::string& text = documents[n];
  if (text.empty()) {
    fixture::BenchStore store;
    made_idc = MakeRecord();
    if (n > 1 && !nist::SetRecordSubfields(9, made_idc, kMinutiaeField, Minutiae(n)).ok()) Abandon("the minutiae");
    text = nist::dom::SaveDocument(*nist::Store().xml_document);
    if (const char* keep = std::getenv("PELLOMAR_BENCH_KEEP_XML")) {
      if (FILE* out = fopen((std::string(keep) + "-" + std::to_string(n) + ".xml").c_str(), "wb")) {
        fwrite(text.data(), 1, text.size(), out);
        fclose(out);
      }
    }
  }
  idc = made_idc;
  return text;
}

// The current store reads the document afresh, as an open does.
void Open(const std::string& text) {
  nist::Store().xml_document =
      nist::LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  nist::Store().current_encoding = nist::Encoding::kXml;
  nist::SetTransactionBytes(std::vector<uint8_t>(1, 0));
  nist::SetAllRecordTypeFlags(1);
  nist::ParseXmlTransaction();
}

enum class Kind { kChange, kAdd, kAddRefused, kCut };

// Seconds of one edit of its kind at n items; the store holds what the edit
// starts from (for a change, the record of n minutiae, edited in turn).
double OneEdit(Kind kind, int n, size_t round, const std::string& start, int idc) {
  if (kind != Kind::kChange || round == 0) Open(start);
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
  return Document(kind == Kind::kAdd || kind == Kind::kAddRefused ? 1 : n, idc);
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

// One value of a record of n minutiae, and beside it the re-read of the
// transaction the editor does after each accepted edit.
void BM_OneValue(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fixture::BenchStore store;
  int idc = 0;
  Open(Document(n, idc));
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
