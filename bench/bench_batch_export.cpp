// Batch export of a tree of transactions beside the copies of the same tree
// that do the least work for as many bytes: `cp -r` run as a process, and a
// copy of its files on as many threads as the export has workers. The tree
// holds copies of the public samples, spread over a few subfolders;
// PELLOMAR_BENCH_TRANSACTIONS sets how many (default 60, about 35 MB; 200
// gives the full-size run). Bytes processed are the input bytes. The export
// runs on 1, 2, 4 and 8 workers, through the library and through the batch
// window's Start button (offscreen, its progress shown per file). Each
// iteration runs the export and then both copies, so the three share the
// machine's load alike; the counters x_cp and x_copy are the export's real
// time over theirs.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "record_layer/batch_export.h"
#include "record_layer/store.h"
#include "support/bench_gui_support.h"
#include "windows/batch_export/nist_batch_extractor_form.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSamples = PELLOMAR_SAMPLES_DIR;

struct Tree {
  fs::path root;
  fs::path input;
  int64_t bytes = 0;
  int files = 0;
  std::vector<fs::path> inputs;  // below input
};

int TransactionCount() {
  const char* text = std::getenv("PELLOMAR_BENCH_TRANSACTIONS");
  const int n = text ? std::atoi(text) : 60;
  return n > 0 ? n : 60;
}

const Tree& SampleTree() {
  static const Tree tree = [] {
    Tree t;
    std::vector<fs::path> samples;
    if (fs::is_directory(kSamples))
      for (const auto& e : fs::directory_iterator(kSamples))
        if (e.path().extension() == ".an2") samples.push_back(e.path());
    if (samples.empty()) return t;
    std::string pattern = (fs::temp_directory_path() / "pellomar-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return t;
    t.root = pattern;
    t.input = t.root / "in";
    const int count = TransactionCount();
    for (int i = 0; i < count; ++i) {
      const fs::path& sample = samples[static_cast<size_t>(i) % samples.size()];
      const fs::path folder = t.input / ("part" + std::to_string(i % 8));
      fs::create_directories(folder);
      const fs::path target = folder / (std::to_string(i) + "-" + sample.filename().string());
      fs::copy_file(sample, target);
      t.inputs.push_back(target.lexically_relative(t.input));
      t.bytes += static_cast<int64_t>(fs::file_size(target));
      ++t.files;
    }
    return t;
  }();
  return tree;
}

void RemoveOutput(const fs::path& out) {
  std::error_code ec;
  fs::remove_all(out, ec);
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// `cp -r` of the tree as a process; the seconds it took, or a negative
// value when it failed.
double CopyByProcess(const Tree& tree, const fs::path& out) {
  const std::string command = "cp -r '" + tree.input.string() + "' '" + out.string() + "'";
  const Clock::time_point start = Clock::now();
  const bool ok = std::system(command.c_str()) == 0;
  const double seconds = SecondsSince(start);
  RemoveOutput(out);
  return ok ? seconds : -1;
}

// The tree's files copied on `threads` threads, each taking the next file.
double CopyOnThreads(const Tree& tree, const fs::path& out, unsigned threads) {
  const Clock::time_point start = Clock::now();
  for (int part = 0; part < 8; ++part) fs::create_directories(out / ("part" + std::to_string(part)));
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto copy = [&] {
    for (size_t k = next++; k < tree.inputs.size(); k = next++) {
      std::error_code ec;
      if (!fs::copy_file(tree.input / tree.inputs[k], out / tree.inputs[k], ec)) failed = true;
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(copy);
  copy();
  for (std::thread& worker : workers) worker.join();
  const double seconds = SecondsSince(start);
  RemoveOutput(out);
  return failed ? -1 : seconds;
}

// The export's time beside both copies, summed over the iterations.
struct Peers {
  double export_seconds = 0, cp_seconds = 0, copy_seconds = 0;
  void Measure(benchmark::State& state, const Tree& tree, double seconds, unsigned threads) {
    export_seconds += seconds;
    const double cp = CopyByProcess(tree, tree.root / "cp");
    const double copy = CopyOnThreads(tree, tree.root / "threads", threads);
    if (cp < 0 || copy < 0) state.SkipWithError("the copy failed");
    cp_seconds += cp;
    copy_seconds += copy;
  }
  void Report(benchmark::State& state) const {
    if (cp_seconds > 0) state.counters["x_cp"] = export_seconds / cp_seconds;
    if (copy_seconds > 0) state.counters["x_copy"] = export_seconds / copy_seconds;
  }
};

void BM_PlainRecursiveCopy(benchmark::State& state) {
  const Tree& tree = SampleTree();
  if (tree.files == 0) return state.SkipWithError("no sample folder");
  const fs::path out = tree.root / "copy";
  for (auto _ : state) {
    fs::copy(tree.input, out, fs::copy_options::recursive);
    state.PauseTiming();
    RemoveOutput(out);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * tree.bytes);
  state.counters["files"] = tree.files;
}

void BM_BatchExport(benchmark::State& state) {
  const Tree& tree = SampleTree();
  if (tree.files == 0) return state.SkipWithError("no sample folder");
  const fs::path out = tree.root / "export";
  nist::TransactionStore store;
  store.show_error_messages = false;
  nist::BatchExportCallbacks callbacks;
  callbacks.include_subdirectories = [] { return true; };
  callbacks.threads = static_cast<unsigned>(state.range(0));
  nist::BatchWorkers workers;  // kept from run to run, as the window keeps them
  callbacks.workers = &workers;
  int exported = 0;
  Peers peers;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    fs::create_directories(out);
    exported = nist::RunBatchExport(store, tree.input.string(), out.string(), "an2", callbacks).files_exported;
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    RemoveOutput(out);
    peers.Measure(state, tree, seconds, callbacks.threads);
    state.ResumeTiming();
  }
  peers.Report(state);
  state.SetBytesProcessed(state.iterations() * tree.bytes);
  state.counters["files"] = exported;
  state.counters["threads"] = static_cast<double>(state.range(0));
}

// The same run as a user starts it: the window shown, its fields filled in,
// Start clicked; the click returns when the run has ended.
void BM_BatchExportWindow(benchmark::State& state) {
  const Tree& tree = SampleTree();
  if (tree.files == 0) return state.SkipWithError("no sample folder");
  const fs::path out = tree.root / "window";
  TNISTbatchExtractorForm form;
  form.show();
  form.findChild<QLineEdit*>("InputDirectoryEdit")->setText(QString::fromStdString(tree.input.string()));
  form.findChild<QLineEdit*>("OutputDirectoryEdit")->setText(QString::fromStdString(out.string()));
  form.findChild<QLineEdit*>("nist_file_extensionEdit")->setText(QStringLiteral("an2"));
  form.findChild<QCheckBox*>("IncludeSubdirectoriesCheckBox")->setChecked(true);
  form.SetWorkerCount(static_cast<unsigned>(state.range(0)));
  QPushButton* start = form.findChild<QPushButton*>("StartConversionButton");
  Peers peers;
  for (auto _ : state) {
    const Clock::time_point begin = Clock::now();
    fs::create_directories(out);
    start->click();
    const double seconds = SecondsSince(begin);
    state.PauseTiming();
    if (form.LastSummary().files_exported != tree.files) state.SkipWithError("not every file was exported");
    RemoveOutput(out);
    peers.Measure(state, tree, seconds, static_cast<unsigned>(state.range(0)));
    state.ResumeTiming();
  }
  peers.Report(state);
  state.SetBytesProcessed(state.iterations() * tree.bytes);
  state.counters["files"] = form.LastSummary().files_exported;
  state.counters["threads"] = static_cast<double>(state.range(0));
}

// CPU time is the whole process's, every worker's included: on a loaded
// machine it shows the work done where the real time shows the share of the
// cores the run got.
void Timed(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}
void OnWorkers(benchmark::internal::Benchmark* b) { Timed(b->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(8)); }

BENCHMARK(BM_PlainRecursiveCopy)->Apply(Timed);
BENCHMARK(BM_BatchExport)->Apply(OnWorkers);
BENCHMARK(BM_BatchExportWindow)->Apply(OnWorkers);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string home = fixture::MakeHeadlessHome();
  if (home.empty()) return 1;
  fixture::RunGuiBenchmarks(argc, argv, windows::Answer::Ok);
  std::error_code ec;
  fs::remove_all(home, ec);
  if (!SampleTree().root.empty()) fs::remove_all(SampleTree().root, ec);
  return 0;
}
