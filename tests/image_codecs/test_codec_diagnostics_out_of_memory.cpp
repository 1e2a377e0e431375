// The codecs' diagnostic sink first reached by a decode worker whose memory
// has run out: the default sink is there without an allocation, so the
// worker's line is written, and a thread after it writes through it too.
// The only test of its program: the sink must not have been used before it.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "image_codecs/codec_diagnostics.h"
#include "support/out_of_memory/failing_allocations.h"

namespace {

using fixture::FailingAllocations;

TEST(CodecDiagnosticsOutOfMemory, AWorkerFirstToReachTheSinkWritesWithoutAllocating) {
  ::testing::internal::CaptureStderr();
  bool threw = false;
  bool allocated = false;
  {
    const FailingAllocations shortage(1, FailingAllocations::Threads::kOthers,
                                      FailingAllocations::Shortage::kStaysOut);
    std::thread([&threw] {
      try {
        codec::codec_diag("first %d", 1);  // short: the line itself needs no allocation
      } catch (...) {
        threw = true;
      }
    }).join();
    allocated = shortage.Failed();
  }
  std::thread([] { codec::codec_diag("second %d", 2); }).join();
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(threw);
  EXPECT_FALSE(allocated);
  EXPECT_NE(written.find("first 1\n"), std::string::npos) << written;
  EXPECT_NE(written.find("second 2\n"), std::string::npos) << written;
}

}  // namespace
