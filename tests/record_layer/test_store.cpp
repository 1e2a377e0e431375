// Store life cycle and the settings of "Quendral.ini".
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/settings_folder.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/record_query.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"

using namespace nist;

namespace {

class StoreLifeTest : public fixture::StoreTest {
 protected:
  std::string Folder() const { return Home() + "/.config/Halvory/Pellomar/"; }
};

TEST_F(StoreLifeTest, FirstStartCreatesTheFolderAndTakesDefaults) {
  Init();
  EXPECT_TRUE(std::filesystem::is_directory(Folder()));
  EXPECT_EQ(S().library_ini_path, Folder() + "Quendral.ini");
  EXPECT_EQ(S().window_ini_path, Folder() + "Pellomar.ini");
  EXPECT_FALSE(std::filesystem::exists(S().library_ini_path));
  EXPECT_EQ(S().type1_grid.RowCount(), 19);
  EXPECT_EQ(S().type1_record_1_01, 0);
  EXPECT_EQ(S().last_error, "OK. No error");
  EXPECT_TRUE(S().library_initialised);
}

TEST_F(StoreLifeTest, QuendralSettingsAndTheirBounds) {
  struct Case {
    std::string ini;
    int rows, tags, idc;
  };
  const Case cases[] = {
      {"[Quendral]\ntype1_record_number_of_fields=25\n", 25, 0, 0},
      {"[Quendral]\ntype1_record_number_of_fields=abc\ntype1_record_1_01=1\n", 19, 1, 0},
      {"[Quendral]\ntype1_record_number_of_fields=0\ntype1_record_1_01_IDC_double_digit=1\n", 2, 0, 1},
      {"[Quendral]\ntype1_record_number_of_fields=5000\n", 1025, 0, 0},
      {"[Other]\ntype1_record_number_of_fields=30\n", 19, 0, 0},
  };
  for (const Case& c : cases) {
    fixture::WriteFile(Folder() + "Quendral.ini", c.ini);
    Init();
    EXPECT_EQ(S().type1_grid.RowCount(), c.rows) << c.ini;
    EXPECT_EQ(S().type1_record_1_01, c.tags) << c.ini;
    EXPECT_EQ(S().type1_record_1_01_IDC_double_digit, c.idc) << c.ini;
  }
}

// Rows past the 18 named Type-1 fields (a larger row count in the settings)
// show no code and no description, before and after a read, and a field
// read into such a row keeps its value.
TEST_F(StoreLifeTest, Type1RowsPastTheNamedOnesHaveNoCode) {
  fixture::WriteFile(Folder() + "Quendral.ini", "[Quendral]\ntype1_record_number_of_fields=25\n");
  Init();
  const auto t = fixture::TransactionBuilder().Type1Fields({{2, "0502"}, {18, "GNS"}, {21, "extra"}}).Build();
  for (bool read : {false, true}) {
    if (read) {
      ASSERT_EQ(ReadTransactionBuffer(t), 1);
    }
    EXPECT_EQ(S().type1_grid.Code(18), "GNS") << read;
    for (int row = 19; row < 25; ++row) {
      EXPECT_EQ(S().type1_grid.Code(row), "") << row;
      EXPECT_EQ(S().type1_grid.Description(row), "") << row;
    }
  }
  EXPECT_EQ(S().type1_grid.Value(21), "extra");
}

TEST_F(StoreLifeTest, FolderThatCannotBeMadeGivesDefaultsSilently) {
  fixture::WriteFile(Home() + "/.config", "a file where the folder should be");
  Init();
  EXPECT_TRUE(S().library_ini_path.empty());
  EXPECT_EQ(S().type1_grid.RowCount(), 19);
  EXPECT_TRUE(messages.empty());
}

TEST_F(StoreLifeTest, ClearKeepsObjectsOfTypesInRefillMode) {
  Init();
  const auto t = fixture::TransactionBuilder().Tagged(10, 1, {}).Tagged(10, 2, {}).Tagged(10, 3, {}).Build();
  ASSERT_EQ(ReadTransactionBuffer(t), 1);
  ASSERT_EQ(S().create_record_objects[TypeSlot(10)], 0);
  ClearTransactionState();
  EXPECT_EQ(S().List(10).size(), 3u);
  EXPECT_EQ(S().record_index[TypeSlot(10)], 0);
  EXPECT_EQ(S().record_present[TypeSlot(10)], 0);
  EXPECT_GT(S().buffer_length, 0);
  SetAllRecordTypeFlags(1);
  ClearTransactionState();
  EXPECT_TRUE(S().List(10).empty());
  for (auto* p : S().current_record_object) EXPECT_EQ(p, nullptr);
}

// A batch job works on a store of its own: its searches and field queries
// leave what the main store has selected and answered as they were.
TEST_F(StoreLifeTest, ABatchStoreLeavesTheMainSelectionAlone) {
  Init();
  ASSERT_EQ(ReadTransactionBuffer(fixture::TransactionBuilder().Tagged(10, 1, {}).Tagged(10, 2, {{3, "main"}}).Build()),
            1);
  const char* main_text = GetFieldValue(10, 2, 3, nullptr);
  ASSERT_NE(main_text, nullptr);
  ASSERT_EQ(SearchState().selected_record_index, 1);
  {
    TransactionStore batch;
    StoreScope scope(batch);
    InitLibraryState();
    ASSERT_EQ(ReadTransactionBuffer(fixture::TransactionBuilder().Tagged(10, 5, {{3, "batch"}}).Build()), 1);
    EXPECT_STREQ(GetFieldValue(10, 5, 3, nullptr), "batch");
    EXPECT_EQ(SearchState().selected_record_index, 0);
    EXPECT_EQ(FindRecordByIdc(10, 9), nullptr);
    EXPECT_FALSE(SearchState().record_found);
  }
  EXPECT_EQ(SearchState().selected_record_index, 1);
  EXPECT_TRUE(SearchState().record_found);
  EXPECT_EQ(SearchState().search_idc, 2);
  EXPECT_STREQ(main_text, "main");
}

// A hold that leaves the store alone keeps only the texts; the hold it was
// nested in takes over again, marking and recording as before.
TEST_F(StoreLifeTest, AHoldLeavingTheStoreAloneKeepsOnlyTheTexts) {
  Init();
  S().last_error = "before";
  std::vector<HeldReport> inner, outer;
  {
    const ReportHold outer_hold(outer);
    {
      const ReportHold hold(inner, ReportHold::StoreUse::kNone);
      ReportError("first");
      ReportError("second");
      EXPECT_EQ(S().last_error, "before");
    }
    ReportError("third");
  }
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(inner[0].message, "first");
  EXPECT_EQ(inner[1].message, "second");
  EXPECT_FALSE(inner[0].shown || inner[1].shown);
  ASSERT_EQ(outer.size(), 1u);
  EXPECT_EQ(outer[0].message, "third");
  EXPECT_TRUE(outer[0].shown);
  EXPECT_EQ(S().last_error, "third");
  ReplayReports(inner);  // nothing was to be shown
  EXPECT_TRUE(messages.empty());
  ReplayReports(outer);
  EXPECT_EQ(messages, std::vector<std::string>{"third"});
}

// The error sink and the clock replaced while threads, each on a store of
// its own, report and ask the time: every message reaches exactly one sink,
// every time comes from one of the clocks, and a sink or clock being called
// is never freed under it (each holds a name on the heap).
TEST(InstalledHooks, ReplacedWhileOtherThreadsCallThem) {
  constexpr int kThreads = 4, kCalls = 300, kInstalls = 200;
  std::atomic<int> reported{0}, wrong_time{0};
  auto sink = [&reported](int k) {
    return ErrorSink([&reported, name = "error sink number " + std::to_string(k)](const std::string& message) {
      if (!name.empty() && message == "worker message") reported.fetch_add(1);
    });
  };
  auto clock = [](int k) {
    return Clock([name = "clock number " + std::to_string(k), k] {
      return std::chrono::system_clock::time_point(std::chrono::hours(name.empty() ? -1 : k));
    });
  };
  {
    const fixture::ErrorSinkScope sink_scope(sink(0));
    const fixture::ClockScope clock_scope(clock(0));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        TransactionStore store;
        StoreScope scope(store);
        store.show_error_messages = true;
        for (int i = 0; i < kCalls; ++i) {
          ReportError("worker message");
          const auto hours = std::chrono::duration_cast<std::chrono::hours>(Now().time_since_epoch()).count();
          if (hours < 0 || hours >= kInstalls) wrong_time.fetch_add(1);
        }
      });
    for (int k = 1; k < kInstalls; ++k) {
      SetErrorSink(sink(k));
      SetClock(clock(k));
      std::this_thread::yield();
    }
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_EQ(reported.load(), kThreads * kCalls);
  EXPECT_EQ(wrong_time.load(), 0);
}

TEST(SettingsFolder, FollowsXdgConfigHome) {
  fixture::TempDir dir;
  const fixture::EnvScope xdg("XDG_CONFIG_HOME", dir.path().c_str());
  EXPECT_EQ(platform::SettingsFolderFor("Lumatrel"), dir.path() + "/Halvory/Lumatrel/");
}

}  // namespace
