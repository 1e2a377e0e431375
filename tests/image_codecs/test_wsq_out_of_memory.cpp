// A WSQ decode that runs out of memory at any one allocation fails cleanly or decodes right, and
// leaves nothing half made on its thread: the next decode there gives the right pixels.
#include <gtest/gtest.h>

#include <new>
#include <thread>
#include <vector>

#include "image_codecs/wsq.h"
#include "support/out_of_memory/failing_allocations.h"
#include "support/synthetic_images.h"

namespace {

using fixture::FailingAllocations;

TEST(WsqDecodeOutOfMemory, AShortDecodeLeavesTheNextOneOnItsThreadRight) {
  // A new width for every shortage, so that each decode makes its plans afresh; every level
  // of these sizes takes the lifting steps, all levels row by row.
  constexpr int kSizes = 120, kHeight = 80;
  std::vector<std::vector<uint8_t>> streams(kSizes);
  std::vector<std::vector<uint8_t>> want(kSizes);
  // The pixels from another thread, whose kept plans and storage are its own.
  std::thread([&] {
    for (int k = 0; k < kSizes; ++k) {
      const int w = 96 + k;
      ASSERT_EQ(codec::wsq_encode_1(streams[k], 0.75f, fixture::RidgeImage(w, kHeight), w, kHeight, 8, 500, ""), 0);
      codec::wsq_image img;
      ASSERT_EQ(codec::wsq_decode_mem(img, streams[k]), 0);
      want[k] = img.pixels;
    }
  }).join();
  bool passed_the_end = false;
  int k = 0;
  for (int64_t first = 1; !passed_the_end && first < 100000 && k < kSizes; first += 1 + first / 16, ++k) {
    SCOPED_TRACE(first);
    {
      const FailingAllocations shortage(first, FailingAllocations::Threads::kThis, FailingAllocations::Shortage::kOnce);
      codec::wsq_image img;
      int rc = -1;
      try {
        rc = codec::wsq_decode_mem(img, streams[k]);
      } catch (const std::bad_alloc&) {
      }
      if (rc == 0) {
        EXPECT_EQ(img.pixels, want[k]);
      }
      passed_the_end = !shortage.Failed();
    }
    codec::wsq_image again;
    ASSERT_EQ(codec::wsq_decode_mem(again, streams[k]), 0);
    EXPECT_EQ(again.pixels, want[k]);
  }
  EXPECT_TRUE(passed_the_end);
}

}  // namespace
