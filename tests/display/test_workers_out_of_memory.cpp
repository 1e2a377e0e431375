// Workers that run out of memory at any point, and stay out: the viewer's
// batch conversion counts each file as converted or failed, a failed one
// named in a message, and the page decode on the pool leaves a record
// without its picture; neither run throws nor ends the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/batch_conversion.h"
#include "display/decode_pool.h"
#include "display/record_decoding.h"
#include "image_codecs/codec_api.h"
#include "record_layer/record_slots.h"
#include "support/out_of_memory/failing_allocations.h"
#include "support/store_fixture.h"
#include "support/synthetic_images.h"

using namespace nist;
namespace fs = std::filesystem;

namespace {

using fixture::FailingAllocations;

class WorkersOutOfMemoryTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  fixture::TempDir tmp;
};

// Each of the first allocations, then ever wider steps through the rest,
// until a run needs fewer than the one that would fail.
template <typename Run>
void SweepShortages(Run run) {
  bool passed_the_end = false;
  for (int64_t first = 1; !passed_the_end && first < 100000; first += 1 + first / 16) {
    SCOPED_TRACE(first);
    passed_the_end = run(first);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_TRUE(passed_the_end);
}

TEST_F(WorkersOutOfMemoryTest, ConversionCountsEveryFileAndNamesTheFailedOnes) {
  const fs::path in = fs::path(tmp.path()) / "in";
  const std::vector<fs::path> inputs = {in / "a.raw", in / "b.raw", in / "sub" / "c.raw", in / "sub" / "d.raw"};
  fs::create_directories(in / "sub");
  for (const fs::path& input : inputs) {
    std::string bytes(300, 'r');  // built by appends: GCC's -Wrestrict misreads string + string
    bytes += input.string();
    fixture::WriteFile(input.string(), bytes);
  }
  SweepShortages([&](int64_t first) {
    display::BatchRequest request;
    request.input_folder = in.string();
    request.output_folder = (fs::path(tmp.path()) / ("out" + std::to_string(first))).string();
    fs::create_directories(request.output_folder);
    request.extensions = {"raw"};
    request.include_subfolders = true;
    request.output_extension = ".copy";
    std::vector<std::string> reported;
    display::BatchHooks hooks;
    hooks.report = [&](const std::string& message) { reported.push_back(message); };
    hooks.threads = 3;
    hooks.convert = [](const std::string& input, const std::string& output, std::vector<std::string>&) {
      fixture::WriteFile(output, fixture::ReadFile(input));
      return true;
    };
    display::BatchResult result;
    bool threw = false;
    bool failed = false;
    {
      const FailingAllocations shortage(first, FailingAllocations::Threads::kOthers,
                                        FailingAllocations::Shortage::kStaysOut);
      try {
        result = display::RunBatchConversion(request, hooks);
      } catch (...) {
        threw = true;
      }
      failed = shortage.Failed();
    }
    EXPECT_FALSE(threw);
    EXPECT_EQ(result.converted + result.failed, 4);
    int named = 0;
    for (const fs::path& input : inputs)
      for (const std::string& message : reported)
        if (message.find(input.string()) != std::string::npos) {
          ++named;
          break;
        }
    EXPECT_GE(named, result.failed);
    return !failed;
  });
}

TEST_F(WorkersOutOfMemoryTest, PageDecodeOnThePoolLeavesTheRecordWithoutItsPicture) {
  if (display::DecodePool::Shared().Threads() < 2) GTEST_SKIP() << "one core: every record decodes on this thread";
  const size_t records = 2 * size_t{display::DecodePool::Shared().Threads()};
  std::vector<uint8_t> wsq;
  ASSERT_EQ(codec::wsq_encode_buffer(fixture::RidgeImage(40, 30), 40, 30, 2.25, 500, "", wsq), 1);
  const slot::ImageHeaderSlots header = slot::ImageHeaderSlotsOf(4);
  for (size_t i = 0; i < records; ++i) {
    auto r = std::make_unique<NistRecord>(4);
    r->IDC = std::to_string(i + 1);
    // Assigned as strings: GCC's -Wrestrict misreads a literal assigned here.
    r->Slot(header.hll) = std::to_string(40);
    r->Slot(header.vll) = std::to_string(30);
    r->Slot(header.compression) = std::to_string(1);
    r->own_data = wsq;
    r->image_data = r->own_data.data();
    r->image_length = static_cast<int64_t>(r->own_data.size());
    S().List(4).push_back(std::move(r));
  }
  S().record_present[TypeSlot(4)] = 1;
  SweepShortages([&](int64_t first) {
    bool threw = false;
    bool failed = false;
    {
      const FailingAllocations shortage(first, FailingAllocations::Threads::kOthers,
                                        FailingAllocations::Shortage::kStaysOut);
      try {
        display::DecodeTypeImages(4);
      } catch (...) {
        threw = true;
      }
      failed = shortage.Failed();
    }
    EXPECT_FALSE(threw);
    for (const auto& r : S().List(4)) {
      if (!r->bitmap.empty()) {
        EXPECT_EQ(r->bitmap.width * r->bitmap.height, 40 * 30) << "IDC " << r->IDC;
      }
    }
    return !failed;
  });
}

}  // namespace
