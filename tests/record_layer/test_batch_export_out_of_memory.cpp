// A batch export whose workers run out of memory at any point, and stay out:
// the run never throws and never ends the process; every file is counted as
// exported or failed, and every failed file has a message after its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "record_layer/batch_export.h"
#include "support/out_of_memory/failing_allocations.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"

using namespace nist;
namespace fs = std::filesystem;

namespace {

class BatchExportOutOfMemoryTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  fixture::TempDir tmp;
};

TEST_F(BatchExportOutOfMemoryTest, WorkersOutOfMemoryFailTheirFilesAndTheRunGoesOn) {
  const fs::path in = fs::path(tmp.path()) / "in";
  fs::create_directories(in / "sub");
  const std::vector<fs::path> files = {in / "a.an2", in / "b.an2", in / "sub" / "c.an2", in / "sub" / "d.an2"};
  for (size_t i = 0; i < files.size(); ++i)
    fixture::WriteFile(files[i].string(), fixture::TransactionBuilder()
                                              .Tagged(2, 0, {{3, "record " + std::to_string(i)}})
                                              .Tagged(14, 1, {{11, "NONE"}}, std::string(40, 'p'))
                                              .BuildString());
  bool passed_the_end = false;
  // Each of the first allocations, then ever wider steps through the rest.
  for (int64_t first = 1; !passed_the_end && first < 100000; first += 1 + first / 16) {
    SCOPED_TRACE(first);
    const fs::path out = fs::path(tmp.path()) / ("out" + std::to_string(first));
    fs::create_directories(out);
    messages.clear();
    std::map<std::string, int> messages_of;  // file -> messages given after its name
    std::string current;
    TransactionStore run_store;
    BatchExportCallbacks callbacks;
    callbacks.include_subdirectories = [] { return true; };
    callbacks.threads = 3;
    callbacks.file_reporting = [&](const std::string& file) {
      current = file;
      messages_of[file] += 0;
      messages.clear();
    };
    callbacks.file_done = [&](int, int) { messages_of[current] += static_cast<int>(messages.size()); };
    BatchExportSummary summary;
    bool threw = false;
    {
      const fixture::FailingAllocations shortage(first, fixture::FailingAllocations::Threads::kOthers,
                                                 fixture::FailingAllocations::Shortage::kStaysOut);
      try {
        summary = RunBatchExport(run_store, in.string(), out.string(), "an2", callbacks);
      } catch (...) {
        threw = true;
      }
      passed_the_end = !shortage.Failed();
    }
    ASSERT_FALSE(threw);
    ASSERT_EQ(summary.files_found, 4);
    ASSERT_EQ(summary.files_exported + summary.files_failed, 4);
    ASSERT_EQ(messages_of.size(), 4u);
    int with_messages = 0;
    for (const auto& [file, count] : messages_of) with_messages += count > 0 ? 1 : 0;
    ASSERT_GE(with_messages, summary.files_failed);
    if (passed_the_end) {
      EXPECT_EQ(summary.files_exported, 4);
    }
  }
  EXPECT_TRUE(passed_the_end);
}

}  // namespace
