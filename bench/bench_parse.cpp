// Parse cost of the traditional reader: Type-2 records of growing field
// counts (the cost per record follows its fields, not its 16384-row table),
// a file of many minimal records (the cost per record object), real-size
// print records at 10 to 80 MB, and a 50 MB transaction of large records
// read from a memory block and from a file, each beside its plain-copy peer
// in the same run, re-parsed in refill mode and copied.
//
// ratio_to_copy is the read's time over a memcpy of the same bytes into a
// block already touched, ratio_to_new_copy over a copy into a new vector, and
// ratio_to_read (file reads) over a plain fread of the same file into a fresh
// block: the first touch of a new 50 MB block costs many times the copy
// itself, so reads that need one are set beside a peer that needs one too.
// The peers run in turn with the read in every iteration. peak_ratio is the
// most the heap grew during one open of the transaction into an empty store, over the transaction's size (a block the
// caller holds or hands over not counted).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_file.h"
#include "bench/support/bench_prints.h"
#include "support/bench_support.h"
#include "bench/support/heap_counter.h"

namespace {

using fixture::BenchStore;
using fixture::Data;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

const std::string kGS(1, '\x1D');
const std::string kFS(1, '\x1C');
const std::string kUS(1, '\x1F');
const std::string kRS(1, '\x1E');

struct Field {
  int number;
  std::string value;
};

std::string Tag(int type, int field) { return std::to_string(type) + "." + (field < 10 ? "00" : field < 100 ? "0" : "") + std::to_string(field) + ":"; }

// A tagged record whose LEN counts its own digits; data becomes field 999.
std::string TaggedRecord(int type, const std::vector<Field>& fields, const std::string* data = nullptr) {
  std::string body;
  for (size_t i = 0; i < fields.size(); ++i) {
    body += Tag(type, fields[i].number) + fields[i].value;
    body += (i + 1 == fields.size() && !data) ? kFS : kGS;
  }
  if (data) body += Tag(type, 999) + *data + kFS;
  const std::string head = Tag(type, 1);
  size_t len = head.size() + body.size() + 2;
  for (;;) {
    const size_t total = head.size() + std::to_string(len).size() + 1 + body.size();
    if (total == len) break;
    len = total;
  }
  return head + std::to_string(len) + kGS + body;
}

struct Entry {
  int type;
  std::string bytes;
};

std::vector<uint8_t> Transaction(const std::vector<Entry>& entries) {
  std::string cnt = "1" + kUS + std::to_string(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) cnt += kRS + std::to_string(entries[i].type) + kUS + std::to_string(i);
  std::string out = TaggedRecord(1, {{2, "0502"}, {3, cnt}, {4, "BENCH"}, {5, "20240101"}});
  for (const Entry& e : entries) out += e.bytes;
  return std::vector<uint8_t>(out.begin(), out.end());
}

// Field 2 (IDC) and field_count - 1 text fields spread over the field numbers.
std::string Type2Record(int idc, int field_count) {
  std::vector<Field> fields = {{2, std::to_string(idc)}};
  for (int k = 1; k < field_count; ++k) fields.push_back({2 + k * (16000 / field_count), "VALUE " + std::to_string(k)});
  return TaggedRecord(2, fields);
}

void BM_Type2Records(benchmark::State& state) {
  BenchStore store;
  const int fields = static_cast<int>(state.range(0));
  std::vector<Entry> entries;
  for (int i = 0; i < 50; ++i) entries.push_back({2, Type2Record(i, fields)});
  const std::vector<uint8_t> bytes = Transaction(entries);
  for (auto _ : state) benchmark::DoNotOptimize(nist::ReadTransactionBuffer(bytes));
  state.counters["per_record_ns"] =
      benchmark::Counter(50, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Type2Records)->Arg(2)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// 20,000 minimal Type-10 records (LEN and IDC only, about 26 bytes each): what
// a record object costs beside its bytes. Each read goes into an empty
// store made outside the timing, beside a memcpy of the bytes into a block
// already touched (ratio_to_copy). heap_MB is the heap the open transaction
// holds after the read.
void BM_MinimalRecords(benchmark::State& state) {
  const std::vector<uint8_t> bytes = [] {
    std::vector<Entry> entries;
    for (int i = 0; i < 20000; ++i) entries.push_back({10, TaggedRecord(10, {{2, std::to_string(i % 100)}})});
    return Transaction(entries);
  }();
  fixture::MemcpyPeer peer(bytes);
  double held = 0, read = 0, copy = 0;
  for (auto _ : state) {
    {
      BenchStore store;
      const size_t before = fixture::HeapLive();
      const auto t = Clock::now();
      benchmark::DoNotOptimize(nist::ReadTransactionBuffer(bytes));
      const double s = Seconds(t);
      state.SetIterationTime(s);
      read += s;
      held = static_cast<double>(fixture::HeapLive() - before) / (1 << 20);
    }
    copy += peer.Run();
  }
  state.counters["ratio_to_copy"] = read / copy;
  state.counters["heap_MB"] = held;
  state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MinimalRecords)->UseManualTime()->Unit(benchmark::kMillisecond);

// Type-1, a Type-2, 14 Type-14 records of 3 MB and 10 Type-10 records: 50 MB.
const std::vector<uint8_t>& LargeTransaction() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<Entry> entries = {{2, Type2Record(0, 20)}};
    const std::string print = Data(3'000'000);
    for (int i = 0; i < 14; ++i)
      entries.push_back({14, TaggedRecord(14, {{2, std::to_string(i + 1)}, {3, "1"}, {11, "WSQ20"}}, &print)});
    const std::string face = Data(800'000);
    for (int i = 0; i < 10; ++i)
      entries.push_back({10, TaggedRecord(10, {{2, std::to_string(i + 15)}, {3, "FACE"}, {11, "JPEGB"}}, &face)});
    return Transaction(entries);
  }();
  return bytes;
}

// How much the heap grows at most while open() runs, over size. The field
// catalogues are built for the process on first use (about 1 MB, whatever
// the file's size): one read before the first measure keeps them out of it.
template <typename Open>
double PeakRatio(size_t size, Open open) {
  static const bool catalogues_built = [] {
    BenchStore store;
    return nist::ReadTransactionBuffer(LargeTransaction()) == 1;
  }();
  benchmark::DoNotOptimize(catalogues_built);
  const size_t before = fixture::HeapLive();
  fixture::ResetHeapPeak();
  open();
  return static_cast<double>(fixture::HeapPeak() - before) / static_cast<double>(size);
}

// The large transaction as a file, written once and removed at exit.
const std::string& LargeFile() {
  struct File {
    std::string path;
    File() {
      path = (std::filesystem::temp_directory_path() / ("pellomar-bench-parse-" + std::to_string(getpid()) + ".an2"))
                 .string();
      const auto& bytes = LargeTransaction();
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
      std::fclose(f);
    }
    ~File() { std::filesystem::remove(path); }
  };
  static const File file;
  return file.path;
}

// A plain read of a whole file into a fresh block (not zero-filled).
size_t PlainFileRead(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  std::fseek(f, 0, SEEK_END);
  const auto size = static_cast<size_t>(std::ftell(f));
  std::rewind(f);
  std::unique_ptr<uint8_t[]> block(new uint8_t[size + 1]);
  const size_t n = std::fread(block.get(), 1, size, f);
  std::fclose(f);
  benchmark::DoNotOptimize(block.get());
  return n;
}

using CopyPeer = fixture::MemcpyPeer;

// The bytes read through the span form in every iteration, beside the copy
// peer; answers the reads' time over the copies'.
double ReadsOverCopies(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  CopyPeer peer(bytes);
  double read = 0, copy = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    benchmark::DoNotOptimize(nist::ReadTransactionBuffer(bytes));
    const double s = Seconds(t);
    state.SetIterationTime(s);
    read += s;
    copy += peer.Run();
  }
  return read / copy;
}

// The caller's block read through the span form: the store copies it, into
// the block it already holds after the first read (the peak is taken then).
void BM_Large_FreshRead(benchmark::State& state) {
  const auto& bytes = LargeTransaction();
  BenchStore store;
  const double peak =
      PeakRatio(bytes.size(), [&] { benchmark::DoNotOptimize(nist::ReadTransactionBuffer(bytes)); });
  state.counters["ratio_to_copy"] = ReadsOverCopies(state, bytes);
  state.counters["peak_ratio"] = peak;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Large_FreshRead)->UseManualTime()->Unit(benchmark::kMillisecond);

// The span form into an empty store, which must first get a block of its
// own: beside a copy of the bytes into a new vector (the same page faults).
void BM_Large_ReadIntoEmptyStore(benchmark::State& state) {
  const auto& bytes = LargeTransaction();
  CopyPeer peer(bytes);
  double read = 0, fresh_copy = 0, copy = 0;
  for (auto _ : state) {
    {
      BenchStore store;
      const auto t = Clock::now();
      benchmark::DoNotOptimize(nist::ReadTransactionBuffer(bytes));
      const double s = Seconds(t);
      state.SetIterationTime(s);
      read += s;
    }
    const auto t = Clock::now();
    {
      std::vector<uint8_t> fresh(bytes);
      benchmark::DoNotOptimize(fresh.data());
      fresh_copy += Seconds(t);
    }
    copy += peer.Run();
  }
  state.counters["ratio_to_new_copy"] = read / fresh_copy;
  state.counters["ratio_to_copy"] = read / copy;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Large_ReadIntoEmptyStore)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The caller hands its block over (with room for the spare byte): no copy.
// Each block is made, and the one the store held released, outside the timing.
void BM_Large_MoveRead(benchmark::State& state) {
  const auto& bytes = LargeTransaction();
  BenchStore store;
  auto block_of = [&] {
    nist::TransactionBytes block;
    block.reserve(bytes.size() + 1);
    block.assign(bytes.begin(), bytes.end());
    return block;
  };
  nist::TransactionBytes block = block_of();
  const double peak =
      PeakRatio(bytes.size(), [&] { benchmark::DoNotOptimize(nist::ReadTransactionBuffer(std::move(block))); });
  CopyPeer peer(bytes);
  double read = 0, copy = 0;
  for (auto _ : state) {
    nist::SetTransactionBytes({});
    block = block_of();
    const auto t = Clock::now();
    benchmark::DoNotOptimize(nist::ReadTransactionBuffer(std::move(block)));
    const double s = Seconds(t);
    state.SetIterationTime(s);
    read += s;
    copy += peer.Run();
  }
  state.counters["ratio_to_copy"] = read / copy;
  state.counters["peak_ratio"] = peak;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
// A fixed count: the timed part is short beside the copy each iteration makes.
BENCHMARK(BM_Large_MoveRead)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// The same transaction opened from a file, as File > Open does.
void BM_Large_FileRead(benchmark::State& state) {
  const auto& bytes = LargeTransaction();
  const std::string& path = LargeFile();
  double peak = 0;
  {
    BenchStore fresh;
    peak = PeakRatio(bytes.size(), [&] { benchmark::DoNotOptimize(nist::ReadTransactionFile(path)); });
  }
  BenchStore store;
  CopyPeer peer(bytes);
  double read = 0, plain = 0, copy = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    benchmark::DoNotOptimize(nist::ReadTransactionFile(path));
    const double s = Seconds(t);
    state.SetIterationTime(s);
    read += s;
    t = Clock::now();
    benchmark::DoNotOptimize(PlainFileRead(path));
    plain += Seconds(t);
    copy += peer.Run();
  }
  state.counters["ratio_to_read"] = read / plain;
  state.counters["ratio_to_copy"] = read / copy;
  state.counters["peak_ratio"] = peak;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Large_FileRead)->UseManualTime()->Unit(benchmark::kMillisecond);

// Real-size print records (the card's prints, 22 to 113 KB each) at 10 to
// 80 MB, read through the span form into a store that holds a transaction
// already (its block reused), beside a memcpy of the bytes into a block
// already touched, in turn within every iteration.
void BM_SamplePrints(benchmark::State& state) {
  const std::vector<uint8_t> bytes =
      fixture::PrintTransaction(fixture::TransactionBuilder(), 1, static_cast<int>(state.range(0)));
  if (bytes.empty()) {
    state.SkipWithError("no samples folder");
    return;
  }
  BenchStore store;
  nist::ReadTransactionBuffer(bytes);
  state.counters["ratio_to_copy"] = ReadsOverCopies(state, bytes);
  state.counters["records"] = static_cast<double>(nist::Store().List(14).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SamplePrints)->Arg(10)->Arg(20)->Arg(40)->Arg(50)->Arg(80)->UseManualTime()->Unit(benchmark::kMillisecond);

// The re-parse after every edit: flags at 0, the objects refilled in place.
void BM_Large_RefillParse(benchmark::State& state) {
  BenchStore store;
  const auto& bytes = LargeTransaction();
  nist::ReadTransactionBuffer(bytes);
  for (auto _ : state) {
    nist::SetAllRecordTypeFlags(0);
    nist::ParseTraditionalTransaction();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Large_RefillParse)->Unit(benchmark::kMillisecond);

// What a plain copy of the same bytes costs, for comparison.
void BM_Large_Memcpy(benchmark::State& state) {
  const auto& bytes = LargeTransaction();
  std::vector<uint8_t> copy(bytes.size() + 1);
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Large_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
