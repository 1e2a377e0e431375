// Memory that runs out at any point of a rebuild, once or staying out: the
// edit answers the shortage (or is done), never throws, and a failed edit
// leaves the previous transaction byte for byte and its record objects as
// they were, also when it is undone after a re-read that could not find the
// record written. The undo puts the bytes back with no memory at all. Only a message that finds no memory once the transaction
// is back as it was may leave as the shortage itself.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/traditional/edit_protocol.h"
#include "support/out_of_memory/failing_allocations.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;

namespace {

class EditOutOfMemoryTest : public fixture::TraditionalEditTest {};


std::string Spliced(const std::string& bytes, int64_t start, int64_t end, std::string_view with) {
  return bytes.substr(0, static_cast<size_t>(start)) + std::string(with) + bytes.substr(static_cast<size_t>(end));
}

TEST_F(EditOutOfMemoryTest, ShortageAnywhereLeavesThePreviousTransaction) {
  fixture::TransactionBuilder b;
  b.Tagged(2, 0, {{3, "FIRST"}, {4, "SECOND"}});
  b.Tagged(14, 1, {{3, "1"}, {11, "WSQ20"}}, std::string(10000, 'a'));
  const std::string original = b.BuildString();
  const auto n = static_cast<int64_t>(original.size());
  const std::string grown(5000, 'g');  // more than the room of the block a read gives
  struct Case {
    const char* name;
    int64_t start, end;
    // The new bytes are a view of the block's own: a new block, which shrinks
    // by more than the room it is given besides its bytes.
    bool own_bytes;
    std::string_view bytes;
    bool checked;    // the written record is looked for where it cannot be: undone after the re-read
  };
  const Case cases[] = {
      {"in place", 60, 70, false, "xyz", false},
      {"a new block that grows", 60, 70, false, grown, false},
      {"a new block that shrinks", 100, n - 10, true, {}, false},
      {"in place, not read back", 60, 70, false, "xyz", true},
      {"a new block that shrinks, not read back", 100, n - 10, true, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto lasting : {fixture::FailingAllocations::Shortage::kOnce,
                                fixture::FailingAllocations::Shortage::kStaysOut}) {
      SCOPED_TRACE(lasting == fixture::FailingAllocations::Shortage::kOnce ? "once" : "stays out");
      bool passed_the_end = false;
      for (int64_t first = 1; !passed_the_end && first < 100000; ++first) {
        SCOPED_TRACE(first);
        ASSERT_EQ(Read(original), 1);
        const std::string objects = fixture::ObjectsSummary();
        const std::string_view bytes =
            c.own_bytes ? std::string_view(reinterpret_cast<const char*>(S().transaction_buffer.data()) + 20, 30)
                        : c.bytes;
        const std::string after = Spliced(original, c.start, c.end, bytes);
        const ByteSplice splice{c.start, c.end, bytes};
        const WrittenRecord nowhere{2, 1, 2};
        EditStatus status = EditStatus::kDone;
        bool threw = false;
        {
          const fixture::FailingAllocations shortage(first, fixture::FailingAllocations::Threads::kThis, lasting);
          try {
            status = c.checked ? RebuildTransaction({&splice, 1}, 2, nowhere) : RebuildTransaction({&splice, 1}, 0);
          } catch (...) {
            threw = true;
          }
          passed_the_end = !shortage.Failed();
        }
        if (threw) {
          ASSERT_EQ(Bytes(), original);
          ASSERT_EQ(fixture::ObjectsSummary(), objects);
          continue;
        }
        if (status == EditStatus::kDone) {
          ASSERT_FALSE(c.checked);
          ASSERT_EQ(Bytes(), after);
        } else {
          ASSERT_EQ(status, passed_the_end ? EditStatus::kRefused : EditStatus::kNoMemory);
          ASSERT_EQ(Bytes(), original);
          ASSERT_EQ(fixture::ObjectsSummary(), objects);
        }
      }
      EXPECT_TRUE(passed_the_end);
    }

    if (c.checked) continue;
    // The same edit done, then undone when no memory is left: the re-read
    // after the undo fails, the bytes are back all the same.
    ASSERT_EQ(Read(original), 1);
    const std::string_view bytes =
        c.own_bytes ? std::string_view(reinterpret_cast<const char*>(S().transaction_buffer.data()) + 20, 30) : c.bytes;
    const ByteSplice splice{c.start, c.end, bytes};
    ASSERT_EQ(RebuildTransaction({&splice, 1}, 0), EditStatus::kDone);
    bool reverted = false;
    {
      const fixture::FailingAllocations none_left(1, fixture::FailingAllocations::Threads::kThis,
                                                  fixture::FailingAllocations::Shortage::kStaysOut);
      try {
        reverted = RevertLastRebuild();
      } catch (const std::bad_alloc&) {
        reverted = true;  // by the re-read, after the bytes
      }
    }
    EXPECT_TRUE(reverted);
    EXPECT_EQ(Bytes(), original);
  }
}

}  // namespace
