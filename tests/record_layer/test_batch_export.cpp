// Batch export: a tree of real transactions exported headless into a mirrored
// tree of folders, checked by listing and content; the walk's masks, items and
// folder mapping as tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "image_codecs/wsq.h"
#include "record_layer/batch_export.h"
#include "record_layer/transaction_file.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/xml_builder.h"

// Address and thread sanitizers allocate from a heap of their own (GCC says
// so by its macros, clang by __has_feature).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZER_HEAP 1
#endif
#endif

#if defined(SANITIZER_HEAP)
// The sanitizers' allocator interface (its header does not ship with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace nist;
namespace fs = std::filesystem;

namespace {

const fs::path kSamples = PELLOMAR_SAMPLES_DIR;

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every regular file below root, as "relative/path" strings.
std::set<std::string> Listing(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.insert(e.path().lexically_relative(root).string());
  return out;
}

struct Pgm {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// 8-bit binary PGM with one whitespace byte after the maximum value.
Pgm ReadPgm(const fs::path& p) {
  const std::vector<uint8_t> d = ReadBytes(p);
  std::istringstream head(std::string(d.begin(), d.begin() + std::min<ptrdiff_t>(64, std::ssize(d))));
  std::string magic;
  int maxval = 0;
  Pgm out;
  head >> magic >> out.width >> out.height >> maxval;
  if (magic != "P5" || maxval != 255 || !head) return {};
  const size_t start = static_cast<size_t>(head.tellg()) + 1;
  out.pixels.assign(d.begin() + static_cast<ptrdiff_t>(start), d.end());
  return out;
}

// Two Type-14 records and two Type-2 records sharing their IDCs, each with
// its own content, and a Type-9 record without an image of its IDC.
std::string DuplicateIdcTransaction() {
  return fixture::TransactionBuilder()
      .Tagged(2, 0, {{3, "first"}})
      .Tagged(2, 0, {{3, "second"}})
      .Tagged(14, 1, {{11, "NONE"}}, std::string("\x01\x02\x03", 3))
      .Tagged(14, 1, {{11, "PNG"}}, std::string("\x04\x05", 2))
      .Tagged(9, 7, {{3, "0"}})
      .BuildString();
}

class BatchExportTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }

  BatchExportSummary Run(const fs::path& in, const fs::path& out, std::string_view extensions, bool subdirs = true,
                         unsigned threads = 1) {
    BatchExportCallbacks callbacks;
    callbacks.include_subdirectories = [subdirs] { return subdirs; };
    callbacks.threads = threads;
    return RunBatchExport(run_store, in.string(), out.string(), extensions, callbacks);
  }

  TransactionStore run_store;
  fixture::TempDir tmp;
};

// Every file of both trees, with its bytes.
std::map<std::string, std::vector<uint8_t>> Contents(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> out;
  for (const std::string& name : Listing(root)) out[name] = ReadBytes(root / name);
  return out;
}

// The tree test runs on 1, 2, 4 and 8 workers: the same files and bytes, the
// same messages in the same order as on one.
class BatchExportThreads : public BatchExportTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  // Five files, four exported; the damaged one failed. The messages: the
  // damaged file's, and the Type-9 record's that no image record has the IDC of.
  void ExpectFiveFilesOneDamaged(const BatchExportSummary& summary) {
    EXPECT_EQ(summary.files_found, 5);
    EXPECT_EQ(summary.files_exported, 4);
    EXPECT_EQ(summary.files_failed, 1);
    EXPECT_FALSE(summary.stopped);
    std::vector<std::string> sorted = messages;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{
                          "Error: Type-9 record with supplied IDC (Image Designation Character) = 7 number was not "
                          "found in NIST file.\nUnable to Read Type-9 Record",
                          "Error: file does not contain valid NIST data.",
                      }));
  }
  // One worker over the same input gives the same tree, byte for byte, and
  // the same messages in order.
  void ExpectAsOneWorker(const fs::path& in, const fs::path& out, const std::vector<std::string>& in_order,
                         const BatchExportSummary& summary) {
    const fs::path single = fs::path(tmp.path()) / "single";
    fs::create_directories(single);
    messages.clear();
    TransactionStore single_store;
    BatchExportCallbacks one;
    one.include_subdirectories = [] { return true; };
    one.threads = 1;
    const BatchExportSummary reference = RunBatchExport(single_store, in.string(), single.string(), "an2", one);
    EXPECT_EQ(messages, in_order);
    EXPECT_EQ(reference.files_exported, summary.files_exported);
    EXPECT_EQ(reference.files_failed, summary.files_failed);
    EXPECT_EQ(Contents(out), Contents(single));
    EXPECT_EQ(run_store.last_error, single_store.last_error);
  }
};
INSTANTIATE_TEST_SUITE_P(Workers, BatchExportThreads, ::testing::Values(1u, 2u, 4u, 8u));

TEST_P(BatchExportThreads, SampleTreeExportsIntoMirroredFolders) {
  if (!fs::is_directory(kSamples)) GTEST_SKIP() << "no sample folder at " << kSamples;
  const fs::path in = fs::path(tmp.path()) / "in";
  const fs::path out = in / "out";  // inside the input: never walked
  fs::create_directories(in / "sub" / "deep");
  fs::create_directories(out);
  fs::copy_file(kSamples / "type-4-tpcard.an2", in / "card.an2");
  fs::copy_file(kSamples / "type-10-sap10.an2", in / "sub" / "FACE.AN2");
  fs::copy_file(kSamples / "type-8-sig.an2", in / "sub" / "deep" / "sig.An2");
  fixture::WriteFile((in / "damaged.an2").string(), "not a transaction at all");
  fixture::WriteFile((in / "dup.an2").string(), DuplicateIdcTransaction());
  fs::copy_file(kSamples / "README.md", in / "README");
  fs::create_directory_symlink("..", in / "sub" / "loop");  // back to the input

  // The main window's transaction, which the run must leave alone.
  ASSERT_EQ(ReadTransactionFile((kSamples / "type-5.an2").string()), 1);
  const int64_t own_length = S().buffer_length;
  const size_t own_records = S().List(5).size();
  messages.clear();

  // Typed in a form that is not the simplest.
  const BatchExportSummary summary = Run(in.string() + "/./", out.string() + "/", "an2", true, GetParam());
  const std::vector<std::string> in_order = messages;

  ExpectFiveFilesOneDamaged(summary);

  std::set<std::string> expected = {
      "dup.an2/type1.txt",        "dup.an2/type2_0.txt",      "dup.an2/type2_0_2.txt",
      "dup.an2/type14_1.txt",     "dup.an2/type14_1.bin",     "dup.an2/type14_1_2.txt",
      "dup.an2/type14_1_2.png",   "sub/FACE.AN2/type1.txt",   "sub/FACE.AN2/type2_0.txt",
      "sub/FACE.AN2/type10_1.txt", "sub/FACE.AN2/type10_1.jpg", "sub/deep/sig.An2/type1.txt",
      "sub/deep/sig.An2/type2_0.txt", "sub/deep/sig.An2/type8_1.txt", "sub/deep/sig.An2/type8_1.bin",
  };
  for (int idc = 1; idc <= 14; ++idc) {
    expected.insert("card.an2/type4_" + std::to_string(idc) + ".txt");
    expected.insert("card.an2/type4_" + std::to_string(idc) + ".wsq");
  }
  expected.insert("card.an2/type1.txt");
  expected.insert("card.an2/type2_0.txt");
  EXPECT_EQ(Listing(out), expected);

  // Field texts as the files' own headers give them.
  EXPECT_EQ(fixture::ReadFile((out / "card.an2/type4_1.txt").string()),
            "LEN,42315\nIDC,1\nIMP,3\nFGP,1,255,255,255,255,255\nISR,0\nHLL,804\nVLL,752\nGCA,1\n");
  EXPECT_EQ(fixture::ReadFile((out / "sub/deep/sig.An2/type8_1.txt").string()),
            "LEN,48474\nIDC,1\nSIG,0\nSRT,0\nISR,1\nHLL,1968\nVLL,197\n");
  const std::string type1 = fixture::ReadFile((out / "card.an2/type1.txt").string());
  EXPECT_EQ(type1.rfind("LEN,250\nVER,0400\n", 0), 0u);
  EXPECT_NE(type1.find("\nTCN,jck t4 tenprint card\n"), std::string::npos);
  // The signature is the last record: its 1968 / 8 x 197 raw bytes end the file.
  const std::vector<uint8_t> sig_file = ReadBytes(kSamples / "type-8-sig.an2");
  const std::vector<uint8_t> sig_bin = ReadBytes(out / "sub/deep/sig.An2/type8_1.bin");
  ASSERT_EQ(sig_bin.size(), 246u * 197u);
  EXPECT_TRUE(std::equal(sig_bin.begin(), sig_bin.end(), sig_file.end() - std::ssize(sig_bin)));

  // Duplicate IDCs: each record's own content under its own name.
  EXPECT_EQ(fixture::ReadFile((out / "dup.an2/type14_1.bin").string()), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(fixture::ReadFile((out / "dup.an2/type14_1_2.png").string()), std::string("\x04\x05", 2));
  EXPECT_NE(fixture::ReadFile((out / "dup.an2/type2_0.txt").string()).find("\nSYS,first\n"), std::string::npos);
  EXPECT_NE(fixture::ReadFile((out / "dup.an2/type2_0_2.txt").string()).find("\nSYS,second\n"), std::string::npos);

  // WSQ prints decode to the pixels an independent decoder gives.
  for (const auto& [idc, reference] : {std::pair{1, "type-4-tpcard-idc01.pgm"}, {12, "type-4-tpcard-idc12.pgm"}}) {
    const Pgm ref = ReadPgm(kSamples / "reference" / reference);
    codec::wsq_image decoded;
    ASSERT_EQ(codec::wsq_decode_mem(decoded, ReadBytes(out / "card.an2" / ("type4_" + std::to_string(idc) + ".wsq"))), 0);
    ASSERT_EQ(decoded.width, ref.width);
    ASSERT_EQ(decoded.height, ref.height);
    ASSERT_EQ(decoded.pixels.size(), ref.pixels.size());
    int worst = 0;
    for (size_t i = 0; i < ref.pixels.size(); ++i) worst = std::max(worst, std::abs(decoded.pixels[i] - ref.pixels[i]));
    EXPECT_LE(worst, 1) << reference;
  }

  // The main window's store is untouched; on one worker the run's keeps the
  // block of the last file read (on several, the first worker's, if it read
  // one), its transaction let go.
  EXPECT_EQ(&Store(), &S());
  EXPECT_EQ(S().buffer_length, own_length);
  EXPECT_EQ(S().List(5).size(), own_records);
  EXPECT_EQ(run_store.buffer_length, 0);
  if (GetParam() == 1) {
    EXPECT_GT(run_store.transaction_buffer.capacity(), 1u);
  }

  ExpectAsOneWorker(in, out, in_order, summary);
}

// The same on a tree built here, so it runs without the samples: binary
// fingerprint records, tagged image records, a damaged file, duplicate IDCs,
// a link back into the tree; every worker count gives the tree, the bytes
// and the messages, in order, of one worker.
TEST_P(BatchExportThreads, BuiltTreeExportsAsOneWorkerDoes) {
  const fs::path in = fs::path(tmp.path()) / "in";
  const fs::path out = in / "out";  // inside the input: never walked
  fs::create_directories(in / "sub" / "deep");
  fs::create_directories(out);
  fixture::TransactionBuilder card;
  card.Tagged(2, 0, {{18, "SMITH, JOHN"}});
  for (int idc = 1; idc <= 6; ++idc)
    card.Raw(4, idc,
             fixture::FixedRecord(fixture::FingerprintHeader(idc, 3, {idc}, 0, 16, 8, 1),
                                  std::string(static_cast<size_t>(20 + idc), static_cast<char>('a' + idc))));
  fixture::WriteFile((in / "card.an2").string(), card.BuildString());
  fixture::WriteFile((in / "sub" / "FACE.AN2").string(),
                     fixture::TransactionBuilder()
                         .Tagged(2, 0, {{18, "DOE, JANE"}})
                         .Tagged(10, 1, {{3, "FACE"}, {11, "JPEGB"}}, std::string("jpeg bytes"))
                         .BuildString());
  fixture::WriteFile((in / "sub" / "deep" / "print.An2").string(),
                     fixture::TransactionBuilder().Tagged(14, 1, {{11, "WSQ20"}}, std::string("wsq bytes")).BuildString());
  fixture::WriteFile((in / "damaged.an2").string(), "not a transaction at all");
  fixture::WriteFile((in / "dup.an2").string(), DuplicateIdcTransaction());
  fixture::WriteFile((in / "README").string(), "not matched");
  fs::create_directory_symlink("..", in / "sub" / "loop");  // back to the input

  // The main window's transaction, which the run must leave alone.
  const std::string own = fixture::TransactionBuilder().Tagged(2, 5, {{18, "OWN"}}).BuildString();
  ASSERT_EQ(ReadTransactionBuffer(fixture::Bytes(own)), 1);
  messages.clear();

  const BatchExportSummary summary = Run(in.string() + "/./", out.string() + "/", "an2", true, GetParam());
  const std::vector<std::string> in_order = messages;
  ExpectFiveFilesOneDamaged(summary);
  std::set<std::string> expected = {
      "dup.an2/type1.txt",         "dup.an2/type2_0.txt",         "dup.an2/type2_0_2.txt",
      "dup.an2/type14_1.txt",      "dup.an2/type14_1.bin",        "dup.an2/type14_1_2.txt",
      "dup.an2/type14_1_2.png",    "sub/FACE.AN2/type1.txt",      "sub/FACE.AN2/type2_0.txt",
      "sub/FACE.AN2/type10_1.txt", "sub/FACE.AN2/type10_1.jpg",   "sub/deep/print.An2/type1.txt",
      "sub/deep/print.An2/type14_1.txt", "sub/deep/print.An2/type14_1.wsq", "card.an2/type1.txt",
      "card.an2/type2_0.txt",
  };
  for (int idc = 1; idc <= 6; ++idc) {
    expected.insert("card.an2/type4_" + std::to_string(idc) + ".txt");
    expected.insert("card.an2/type4_" + std::to_string(idc) + ".wsq");
  }
  EXPECT_EQ(Listing(out), expected);
  EXPECT_EQ(fixture::ReadFile((out / "card.an2/type4_2.txt").string()),
            "LEN,40\nIDC,2\nIMP,3\nFGP,2,255,255,255,255,255\nISR,0\nHLL,16\nVLL,8\nGCA,1\n");
  EXPECT_EQ(fixture::ReadFile((out / "card.an2/type4_2.wsq").string()), std::string(22, 'c'));
  EXPECT_EQ(fixture::ReadFile((out / "sub/FACE.AN2/type10_1.jpg").string()), "jpeg bytes");

  // The main window's store is untouched.
  EXPECT_EQ(&Store(), &S());
  EXPECT_EQ(fixture::Bytes(own), std::vector<uint8_t>(S().transaction_buffer.begin(),
                                                      S().transaction_buffer.begin() + S().buffer_length));
  ASSERT_EQ(S().List(2).size(), 1u);
  EXPECT_EQ(S().List(2).front()->IDC, "5");

  ExpectAsOneWorker(in, out, in_order, summary);
}

// Workers kept from run to run (their stores' blocks, one store with the
// error of a damaged file) give each run what new workers give: the same
// files, messages and last error.
TEST_P(BatchExportThreads, KeptWorkersExportAsNewOnesDo) {
  const fs::path first = fs::path(tmp.path()) / "first", second = fs::path(tmp.path()) / "second";
  for (int i = 0; i < 12; ++i) {
    std::string name = "f";
    name += std::to_string(100 + i);
    name += ".an2";
    fixture::WriteFile((first / name).string(), i % 3 == 2 ? std::string("not a transaction") : DuplicateIdcTransaction());
    fixture::WriteFile((second / name).string(),
                       fixture::TransactionBuilder()
                           .Tagged(2, 0, {{18, "DOE, JANE " + std::to_string(i)}})
                           .Tagged(10, 1, {{3, "FACE"}, {11, "JPEGB"}}, std::string(static_cast<size_t>(50 * i + 1), 'j'))
                           .BuildString());
  }
  BatchWorkers workers;
  auto run = [&](const fs::path& in, const fs::path& out, BatchWorkers* kept, TransactionStore& store) {
    fs::create_directories(out);
    messages.clear();
    BatchExportCallbacks callbacks;
    callbacks.threads = GetParam();
    callbacks.workers = kept;
    return RunBatchExport(store, in.string(), out.string(), "an2", callbacks);
  };
  for (const fs::path& in : {first, second}) {
    const std::string leaf = in.filename().string();
    const BatchExportSummary kept = run(in, fs::path(tmp.path()) / ("kept-" + leaf), &workers, run_store);
    const std::vector<std::string> kept_messages = messages;
    TransactionStore fresh_store;
    const BatchExportSummary fresh = run(in, fs::path(tmp.path()) / ("fresh-" + leaf), nullptr, fresh_store);
    EXPECT_EQ(kept.files_exported, fresh.files_exported) << leaf;
    EXPECT_EQ(kept.files_failed, fresh.files_failed) << leaf;
    EXPECT_EQ(kept_messages, messages) << leaf;
    EXPECT_EQ(Contents(fs::path(tmp.path()) / ("kept-" + leaf)), Contents(fs::path(tmp.path()) / ("fresh-" + leaf)))
        << leaf;
    EXPECT_EQ(run_store.last_error, fresh_store.last_error) << leaf;
  }
  EXPECT_EQ(workers.blocks.size(), GetParam());
  EXPECT_EQ(workers.stores.size(), GetParam() - 1);
}

// What the program holds as its allocator sees it: the bytes in use and,
// on glibc's heap, the anonymous resident set, which shows freed memory the
// heap kept from the system. Under a sanitizer only the bytes in use, as its
// allocator counts them: its own heap holds freed blocks back a while on
// purpose, and its shadow memory is resident too.
struct HeldMemory {
  int64_t in_use = -1;    // -1: not measured
  int64_t resident = -1;
};

HeldMemory MeasureHeldMemory() {
  HeldMemory held;
#if defined(SANITIZER_HEAP)
  held.in_use = static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  held.in_use = static_cast<int64_t>(info.uordblks + info.hblkhd);
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("RssAnon:", 0) == 0) held.resident = std::stoll(line.substr(8)) << 10;  // in kB
#endif
  return held;
}

// An XML transaction whose trees and records hold several times what its
// many small face records take in the file, and one large face image.
std::string ManyFacesXmlTransaction(int records, size_t large_image) {
  std::string body = fixture::Xml("itl:PackageInformationRecord");
  for (int idc = 1; idc <= records; ++idc) {
    const std::string image(idc == 1 ? large_image : 300, static_cast<char>(idc));
    body += fixture::XmlRecord("itl:PackageFacialAndSMTImageRecord",
                               fixture::XmlRecordHeader("10", std::to_string(idc)) +
                                   fixture::Xml("biom:FaceImage/nc:BinaryBase64Object", fixture::Base64Of(image)));
  }
  return fixture::XmlPackage(body);
}

// After runs of large files of either encoding on several workers, what the
// idle run keeps (the run's store, the workers' blocks and stores) stays
// within the bound as the allocator counts it, and is what the count says:
// the documents and records of the stores included, the freed memory given
// back to the system. After a run of small files their blocks stay for the
// next run to read into.
TEST_F(BatchExportTest, KeptMemoryStaysWithinItsBoundAsTheAllocatorCountsIt) {
  constexpr int kWorkers = 4, kFiles = 2 * kWorkers;  // every worker's two blocks filled
  // The allocator's count is exact but for the stores' tables; the resident
  // set also holds each thread heap's top (up to 1 MiB) and thread stacks.
  constexpr int64_t kInUseSlack = int64_t{1} << 20, kResidentSlack = int64_t{8} << 20;
  const struct {
    const char* what;
    const char* extension;
    std::string content;
  } rows[] = {
      {"XML", "xml", ManyFacesXmlTransaction(500, size_t{4} << 20)},
      // Eight blocks of over 12 MiB: more than the bound, so some are let go.
      {"traditional", "an2",
       fixture::TransactionBuilder().Tagged(10, 1, {{3, "FACE"}, {11, "NONE"}}, std::string(size_t{12} << 20, 'd'))
           .BuildString()},
  };
  RecordTypeChoice type1_only{};
  type1_only[static_cast<size_t>(TypeSlot(1))] = true;  // little to write: the reads are what is measured
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path in = fs::path(tmp.path()) / row.what, out = fs::path(tmp.path()) / ("out-" + std::string(row.what));
    const std::string first = std::string("f0.") + row.extension;
    fixture::WriteFile((in / first).string(), row.content);
    for (int i = 1; i < kFiles; ++i)
      // Built by appends: GCC's -Wrestrict misreads a literal + string in an optimised build.
      fs::create_hard_link(in / first,
                           in / std::string("f").append(std::to_string(i)).append(".").append(row.extension));
    BatchWorkers workers;
    BatchExportCallbacks callbacks;
    callbacks.threads = kWorkers;
    callbacks.workers = &workers;
    callbacks.record_types = [&] { return type1_only; };
#if defined(__GLIBC__) && !defined(SANITIZER_HEAP)
    malloc_trim(0);  // what building the files freed is not counted as held
#endif
    const HeldMemory before = MeasureHeldMemory();
    if (before.in_use < 0) GTEST_SKIP() << "no allocator count on this platform";
    for (int run = 0; run < 2; ++run) {  // the second reads into what the first kept
      fs::create_directories(out);
      EXPECT_EQ(RunBatchExport(run_store, in.string(), out.string(), row.extension, callbacks).files_exported, kFiles);
      fs::remove_all(out);
    }
    const HeldMemory after = MeasureHeldMemory();
    const auto kept = static_cast<int64_t>(workers.KeptBytes(run_store));
    EXPECT_LE(kept, static_cast<int64_t>(BatchWorkers::kKeptBytes));
    EXPECT_LE(after.in_use - before.in_use, kept + kInUseSlack);
    if (after.resident >= 0) {
      EXPECT_LE(after.resident - before.resident, kept + kResidentSlack);
    }
    workers = BatchWorkers{};
    TransactionBytes(1, 0).swap(run_store.transaction_buffer);  // the next row starts from nothing kept
  }

  const fs::path small = fs::path(tmp.path()) / "small";
  for (const char* name : {"a.an2", "b.an2"}) fixture::WriteFile((small / name).string(), DuplicateIdcTransaction());
  BatchWorkers workers;
  BatchExportCallbacks callbacks;
  callbacks.threads = 1;
  callbacks.workers = &workers;
  const fs::path out = fs::path(tmp.path()) / "out-small";
  fs::create_directories(out);
  EXPECT_EQ(RunBatchExport(run_store, small.string(), out.string(), "an2", callbacks).files_exported, 2);
  EXPECT_FALSE(run_store.Present(1));  // its transaction let go, its block kept
  EXPECT_GE(workers.KeptBytes(run_store), 2 * fs::file_size(small / "a.an2"));
}

// Stop asked after the first file: no file is started afterwards, the ones
// already started finish, and the progress stops at the first file.
TEST_P(BatchExportThreads, StopEndsTheRunAfterTheCurrentFiles) {
  const fs::path in = fs::path(tmp.path()) / "in";
  const fs::path out = fs::path(tmp.path()) / "out";
  constexpr int kFiles = 24;
  for (int i = 0; i < kFiles; ++i) {
    std::string name = "f";  // built by appends: GCC's -Wrestrict misreads literal + string
    name += std::to_string(100 + i);
    name += ".nist";
    fixture::WriteFile((in / name).string(), DuplicateIdcTransaction());
  }
  fs::create_directories(out);
  bool stop = false;
  std::vector<int> progress;
  BatchExportCallbacks callbacks;
  callbacks.threads = GetParam();
  callbacks.stop_requested = [&] { return stop; };
  callbacks.file_done = [&](int k, int) {
    progress.push_back(k);
    stop = true;
  };
  const BatchExportSummary summary = RunBatchExport(run_store, in.string(), out.string(), "nist", callbacks);
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(progress, std::vector<int>{0});
  const int done = summary.files_exported + summary.files_failed;
  EXPECT_GE(done, 1);
  // At most the files handed out before Stop was seen.
  EXPECT_LE(done, GetParam() == 1 ? 1 : static_cast<int>(2 * GetParam()) + 1);
  int folders = 0;
  for (const auto& e : fs::directory_iterator(out)) folders += e.is_directory() ? 1 : 0;
  EXPECT_EQ(folders, done);
}

}  // namespace

namespace {

TEST(BatchExportTables, ExtensionItems) {
  const struct {
    const char* text;
    std::vector<std::string> items;
  } cases[] = {
      {"nist", {"nist"}},
      {"nist;an2", {"nist", "an2"}},
      {"nist an2", {"nist", "an2"}},
      {"  nist \t an2  ", {"nist", "an2"}},
      {"nist ; an2", {"nist", "an2"}},
      {"nist;;an2", {"nist", "", "an2"}},
      {"nist;", {"nist", ""}},
      {"\"a b;c\";d", {"a b;c", "d"}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtensionItems(c.text), c.items) << "[" << c.text << "]";
}

TEST(BatchExportTables, MasksMatchWithoutRegardToCase) {
  const struct {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"a.nist", "*.nist", true},     {"b.NIST", "*.nist", true},    {"a.nist.bak", "*.nist", false},
      {"a.an2", "*.nist", false},     {".nist", "*.nist", true},     {"README", "*.*", false},
      {"a.b", "*.*", true},           {"x.an2", "*.a?2", true},      {"x.an22", "*.a?2", false},
      {"x.an2", "*.an[0-9]", true},   {"x.anx", "*.an[0-9]", false}, {"x.AN2", "*.[a]n2", true},
      {"x.a[n", "*.a[n", true},       {"abc", "a*c", true},          {"ac", "a*b*c", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(BatchExportTables, ExtensionsOfCompressionValues) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", ".bin"},    {"NONE", ".bin"},  {"1", ".wsq"},  {"WSQ20", ".wsq"}, {"WSQ", ".wsq"},
      {"2", ".jpg"},    {"JPEGB", ".jpg"}, {"3", ".jpg"},  {"JPEGL", ".jpg"}, {"4", ".jp2"},
      {"JP2", ".jp2"},  {"5", ".jp2"},     {"JP2L", ".jp2"}, {"6", ".png"},   {"PNG", ".png"},
      {"jpegb", ".bin"}, {"JPEGB ", ".bin"}, {"7", ".bin"}, {"", ".bin"},
  };
  for (const auto& [value, extension] : cases) EXPECT_EQ(ExtensionOfCompression(value), extension) << value;
}

TEST(BatchExportTables, FoldersStayInsideTheOutputTree) {
  const struct {
    const char* file;
    const char* folder;  // empty: refused
  } cases[] = {
      {"/in/a.nist", "/out/a.nist"},
      {"/in/sub/b.NIST", "/out/sub/b.NIST"},
      {"/in/../x.nist", ""},
      {"/other/a.nist", ""},
      {"/in", ""},
      {"/in/sub/../../x.nist", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExportFolderFor(fs::path(c.file).lexically_normal(), "/in", "/out"), fs::path(c.folder)) << c.file;
}

TEST(BatchExportTables, ProgressSteps) {
  EXPECT_EQ(ProgressPercent(0, 3), 33);
  EXPECT_EQ(ProgressPercent(1, 3), 66);
  EXPECT_EQ(ProgressPercent(2, 3), 100);
  EXPECT_EQ(ProgressPercent(0, 7), 14);
}

// A data file that cannot be written takes its text along: neither is left,
// the failure is reported and the transaction is not counted as done.
TEST_F(BatchExportTest, FailedDataFileLeavesNoTextAndCountsAsFailure) {
  const fs::path in = fs::path(tmp.path()) / "in";
  const fs::path out = fs::path(tmp.path()) / "out";
  fixture::WriteFile((in / "dup.nist").string(), DuplicateIdcTransaction());
  fs::create_directories(out / "dup.nist" / "type14_1.bin");  // in the data file's way
  const BatchExportSummary summary = Run(in, out, "nist");
  EXPECT_EQ(summary.files_exported, 0);
  EXPECT_EQ(summary.files_failed, 1);
  EXPECT_FALSE(fs::exists(out / "dup.nist" / "type14_1.txt"));
  EXPECT_TRUE(fs::exists(out / "dup.nist" / "type14_1_2.png"));  // the others are still written
  EXPECT_TRUE(fs::exists(out / "dup.nist" / "type14_1_2.txt"));
  const auto failed = std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
    return m.rfind("String could not be written. Details: filesystem_error: ", 0) == 0 &&
           m.find("type14_1.bin") != std::string::npos;
  });
  EXPECT_EQ(failed, 1) << ::testing::PrintToString(messages);
  for (const auto& e : fs::directory_iterator(out / "dup.nist"))
    EXPECT_NE(e.path().extension(), ".part") << "a half-written file is left: " << e.path();
}

// A record whose image field is there but empty gets its text and no data
// file; a record with data beside it keeps its pair.
TEST_F(BatchExportTest, EmptyImageDataWritesNoDataFile) {
  const std::string transaction = fixture::TransactionBuilder()
                                      .Tagged(14, 1, {{11, "WSQ20"}}, std::string())
                                      .Tagged(10, 3, {{11, "JPEGB"}}, std::string())
                                      .Tagged(17, 4, {{11, "NONE"}}, std::string())
                                      .Tagged(14, 5, {{11, "PNG"}}, std::string("\x89PNG", 4))
                                      .BuildString();
  ASSERT_EQ(ReadTransactionBuffer(fixture::Bytes(transaction)), 1) << S().last_error;
  const fs::path out = fs::path(tmp.path()) / "out";
  EXPECT_TRUE(ExtractTransactionToFolder(out.string()).Complete());
  EXPECT_EQ(Listing(out), (std::set<std::string>{"type1.txt", "type10_3.txt", "type14_1.txt", "type17_4.txt",
                                                 "type14_5.txt", "type14_5.png"}));
  EXPECT_EQ(fixture::ReadFile((out / "type14_5.png").string()), std::string("\x89PNG", 4));
}

// A folder that is a regular file: reported, the file left as it was.
TEST_F(BatchExportTest, FolderThatIsAFileIsReported) {
  ASSERT_EQ(ReadTransactionBuffer(fixture::Bytes(DuplicateIdcTransaction())), 1);
  const std::string blocked = tmp.File("blocked");
  fixture::WriteFile(blocked, "keep");
  messages.clear();
  EXPECT_FALSE(ExtractTransactionToFolder(blocked).Complete());
  EXPECT_EQ(messages, std::vector<std::string>{"Error: cannot create \n" + blocked + "\n directory."});
  EXPECT_EQ(fixture::ReadFile(blocked), "keep");
}

// Only the chosen types, and the walk with and without subdirectories.
TEST_F(BatchExportTest, ChosenTypesAndSubdirectories) {
  const fs::path in = fs::path(tmp.path()) / "in";
  const fs::path out = fs::path(tmp.path()) / "out";
  fixture::WriteFile((in / "a.nist").string(), DuplicateIdcTransaction());
  fixture::WriteFile((in / "sub" / "b.NIST").string(), DuplicateIdcTransaction());
  BatchExportCallbacks callbacks;
  callbacks.record_types = [] {
    RecordTypeChoice chosen{};
    chosen[static_cast<size_t>(TypeSlot(1))] = true;
    return chosen;
  };
  const BatchExportSummary summary = RunBatchExport(run_store, in.string(), out.string(), "nist", callbacks);
  EXPECT_EQ(summary.files_exported, 1);
  EXPECT_EQ(Listing(out), std::set<std::string>{"a.nist/type1.txt"});
}

// A folder the walk cannot read is reported and skipped; the rest is found.
TEST_F(BatchExportTest, UnreadableFolderIsSkipped) {
  const fs::path in = fs::path(tmp.path()) / "in";
  fixture::WriteFile((in / "a.nist").string(), DuplicateIdcTransaction());
  fixture::WriteFile((in / "locked" / "b.nist").string(), DuplicateIdcTransaction());
  fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(in, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(in / "locked", fs::perms::none);
  auto walk_ok = [&] {
    const WalkResult walk = FindMatchingFiles(in, "*.nist", WalkOptions{true, {}});
    return walk.unreadable_folders == 1 && walk.files == std::vector<fs::path>{in / "a.nist"};
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(walk_ok());
  } else {
    // Permissions do not bind the superuser: the walk runs as nobody.
    EXPECT_EXIT(
        {
          if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
          ::_exit(walk_ok() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
  fs::permissions(in / "locked", fs::perms::owner_all);
}

}  // namespace

namespace {
// A file whose image record the end of the file cuts short counts as failed
// and is named; the cut record gets no file, the records before it do, and
// the other files of the run are exported.
TEST_F(BatchExportTest, FileWithARecordCutShortCountsAsFailed) {
  const fs::path in = fs::path(tmp.path()) / "in";
  const fs::path out = fs::path(tmp.path()) / "out";
  std::string cut = fixture::TransactionBuilder()
                        .Tagged(2, 1, {{3, "kept"}})
                        .Tagged(14, 2, {{11, "NONE"}}, std::string(64, '\x40'))
                        .BuildString();
  cut.resize(cut.size() - 20);
  fixture::WriteFile((in / "cut.nist").string(), cut);
  fixture::WriteFile((in / "good.nist").string(), DuplicateIdcTransaction());
  const BatchExportSummary summary = Run(in, out, "nist");
  EXPECT_EQ(summary.files_exported, 1);
  EXPECT_EQ(summary.files_failed, 1);
  EXPECT_EQ(Listing(out / "cut.nist"), (std::set<std::string>{"type1.txt", "type2_1.txt"}));
  EXPECT_TRUE(fs::exists(out / "good.nist" / "type14_1.bin"));
  const std::string named = (in / "cut.nist").string();
  const auto reported = std::count_if(messages.begin(), messages.end(), [&](const std::string& m) {
    return m.find("cut short") != std::string::npos && m.find(named) != std::string::npos;
  });
  EXPECT_EQ(reported, 1) << ::testing::PrintToString(messages);
}

// A file that starts as a transaction but whose Type-1 record cannot be read
// holds nothing to export: it counts as failed, with the read's message.
TEST_F(BatchExportTest, FileWithoutReadableType1CountsAsFailed) {
  const fs::path in = fs::path(tmp.path()) / "in";
  const fs::path out = fs::path(tmp.path()) / "out";
  fixture::WriteFile((in / "bad.nist").string(), "1.001:9");
  fixture::WriteFile((in / "good.nist").string(), DuplicateIdcTransaction());
  const BatchExportSummary summary = Run(in, out, "nist");
  EXPECT_EQ(summary.files_exported, 1);
  EXPECT_EQ(summary.files_failed, 1);
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Error: Type-1 invalid message type = -1"), messages.end())
      << ::testing::PrintToString(messages);
  EXPECT_FALSE(fs::exists(out / "bad.nist"));
  EXPECT_TRUE(fs::exists(out / "good.nist"));
}
}  // namespace
