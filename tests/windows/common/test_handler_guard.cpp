// The handler guard answers whether its handler finished and reports what
// ended it early; the refresh guard reports the same as a refresh failure.
#include "windows/common/handler_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/store_fixture.h"

namespace {

class HandlerGuardTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
};

TEST_F(HandlerGuardTest, AnswersWhetherTheHandlerFinishedAndReportsWhatEndedIt) {
  struct Case {
    const char* name;
    std::function<void(int&)> handler;  // may set the answer before it ends
    bool refresh;                       // run behind the refresh guard
    bool finished;
    std::vector<std::string> reported;
  };
  const std::string refresh_failed(windows::kRefreshFailed);
  const Case cases[] = {
      {"finishes", [](int& answer) { answer = 1; }, false, true, {}},
      {"throws after setting its answer",
       [](int& answer) {
         answer = 1;
         throw std::runtime_error("dialog failed");
       },
       false, false, {"Error: dialog failed"}},
      {"runs out of memory", [](int&) { throw std::bad_alloc(); }, false, false, {"Error: std::bad_alloc"}},
      {"throws what is no exception", [](int&) { throw 7; }, false, false, {"Error: unexpected failure."}},
      {"refresh finishes", [](int& answer) { answer = 1; }, true, true, {}},
      {"refresh throws", [](int&) { throw std::runtime_error("no page"); }, true, false, {refresh_failed + "no page"}},
      {"refresh throws what is no exception", [](int&) { throw 7; }, true, false,
       {refresh_failed + "unexpected failure."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    int answer = 0;
    const bool finished = c.refresh ? windows::RunRefreshGuarded([&] { c.handler(answer); })
                                    : windows::RunGuarded(nullptr, [&] { c.handler(answer); });
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(messages, c.reported);
  }
}

}  // namespace
