// A value refused because it is not among the codes of a long list, beside
// an accepted edit of the same value in the same record: 11.036 VSCD_LNG (a
// transcript language, one of 7,589 codes) in a complete voice record of one
// minute of telephone audio (8 kHz, 16 bits: 960,000 bytes), made through the
// editor. "Refused" gives a code the list lacks, which the answer describes
// (the list's size and one code); "Accepted" gives a listed code, in turn, and
// the editor re-reads the transaction after it. "x_accepted" is the refusal's
// time over the accepted edit's, measured in the same run (goal: at most 1).
// Times are the thread's processor time.
// Measured (Release, three runs on a busy 8-core machine): refused 0.036 to
// 0.061 ms, accepted 0.058 to 0.093 ms, x_accepted 0.61 to 0.75. With the
// codes de-duplicated by a search of those already listed on every refusal:
// refused 65 to 68 ms, x_accepted 770 to 860; with a set of those seen, still
// on every refusal: 0.43 ms, x_accepted 7.4, hence a list's words are made
// once per thread (the warm-up refusal).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_image_writer.h"
#include "record_layer/xml/schema/required_children.h"
#include "support/bench_support.h"

namespace {

constexpr int kContentField = 36;
constexpr size_t kAudioBytes = 60 * 8000 * 2;

using fixture::Abandon;

// A transaction of its Type-1 and one complete voice record with its
// segment content; answers the record's IDC.
int MakeRecord() {
  fixture::NewXmlTransactionWithType1();
  const std::vector<uint8_t> audio = fixture::RandomBytes(kAudioBytes);
  const nist::EditResult voice =
      nist::XmlPutType11BinaryData(-1, audio.data(), static_cast<int64_t>(audio.size()), "", 0, 0);
  if (!voice.ok()) Abandon("the voice record");
  const int idc = voice.value;
  for (auto [field, value] : {std::pair{9, "2020-01-02"}, {4, "ORG"}, {3, "1"}})
    if (nist::XmlSetRecordField(11, idc, field, "", value) != idc) Abandon(std::to_string(field));
  const nist::ChangedSubfield content[] = {{"VSCD_SIL", "1"}, {"VSCD_TRN", "hello"}, {"VSCD_LNG", "eng"}};
  if (!nist::SetRecordSubfields(11, idc, kContentField, content).ok()) Abandon("the segment content");
  if (!nist::dom::HoldsEveryRequiredChild(nist::XmlFindRecordElement(11, idc))) Abandon("a complete record");
  return idc;
}

// Seconds of one edit of the language, which must be accepted or refused
// as `refused` says.
double OneEdit(int idc, const char* language, bool refused) {
  const nist::ChangedSubfield rows[] = {{"VSCD_LNG", language}};
  const double begin = fixture::ThreadSeconds();
  const bool ok = nist::SetRecordSubfields(11, idc, kContentField, rows).ok();
  const double seconds = fixture::ThreadSeconds() - begin;
  if (ok == refused) Abandon(ok ? "an edit that should be refused" : "an accepted edit");
  return seconds;
}

const char* Listed(size_t round) { return round % 2 ? "eng" : "fra"; }
constexpr const char* kUnlisted = "zz9";

// Seconds per accepted edit, over `edits` of them after one that warms up.
double AcceptedSeconds(int idc, size_t edits) {
  OneEdit(idc, Listed(0), false);
  double seconds = 0;
  for (size_t round = 1; round <= edits; ++round) seconds += OneEdit(idc, Listed(round), false);
  return seconds / static_cast<double>(edits);
}

void BM_Refused(benchmark::State& state) {
  fixture::BenchStore store;
  const int idc = MakeRecord();
  OneEdit(idc, kUnlisted, true);
  double refused = 0;
  for (auto _ : state) {
    const double each = OneEdit(idc, kUnlisted, true);
    refused += each;
    state.SetIterationTime(each);
  }
  if (state.iterations() == 0) return;
  const double accepted = AcceptedSeconds(idc, 50);
  state.counters["accepted_ms"] = accepted * 1e3;
  state.counters["x_accepted"] = refused / static_cast<double>(state.iterations()) / accepted;
}
BENCHMARK(BM_Refused)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Accepted(benchmark::State& state) {
  fixture::BenchStore store;
  const int idc = MakeRecord();
  size_t round = 0;
  OneEdit(idc, Listed(round++), false);
  for (auto _ : state) state.SetIterationTime(OneEdit(idc, Listed(round++), false));
}
BENCHMARK(BM_Accepted)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
