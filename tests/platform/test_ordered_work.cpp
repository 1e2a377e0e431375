// Ordered work on a few threads: done calls come in item order; a stop starts
// nothing that was handed out but not yet taken; a throwing hand-out, done or
// work ends the run on the calling thread with every worker ended. Workers
// are held at gates the calling thread opens, so each row happens the same
// way on every run, whatever the timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ordered_work.h"

namespace {

// What the run did, seen from every thread.
class Probe {
 public:
  void Started(size_t k) {
    const std::lock_guard lock(mutex_);
    started_.push_back(k);
    ++active_;
  }
  void Ended() {
    const std::lock_guard lock(mutex_);
    --active_;
  }
  // A worker waits here until Open; the waiting ones are counted.
  void Hold() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
    --waiting_;
  }
  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // The calling thread waits until n workers are held.
  void AwaitHeld(int n) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ == n; });
  }
  std::vector<size_t> StartedSorted() {
    const std::lock_guard lock(mutex_);
    std::vector<size_t> out = started_;
    std::sort(out.begin(), out.end());
    return out;
  }
  int Active() {
    const std::lock_guard lock(mutex_);
    return active_;
  }
  std::vector<size_t> done;  // the calling thread's alone

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<size_t> started_;
  int active_ = 0;
  int waiting_ = 0;
  bool open_ = false;
};

std::vector<size_t> Items(size_t first, size_t end) {
  std::vector<size_t> out;
  for (size_t k = first; k < end; ++k) out.push_back(k);
  return out;
}

TEST(OrderedWork, DoneOrderStopsAndThrowsOnEveryWorkerCount) {
  struct Row {
    const char* name;
    unsigned threads;
    size_t count;
    std::function<bool(Probe&, size_t)> hand_out;  // empty: every item is handed out
    std::function<void(Probe&, size_t)> work;      // empty: returns at once
    std::function<void(Probe&, size_t)> done;      // called after the item is recorded as done
    std::optional<bool> answer;                    // empty: the run throws `thrown`
    std::string thrown;
    std::optional<std::vector<size_t>> started;    // empty: not checked (timing decides)
    std::vector<size_t> done_order;
  };
  const Row rows[] = {
      {"in order, one worker", 1, 12, {}, {}, {}, true, "", Items(0, 12), Items(0, 12)},
      {"in order, four workers", 4, 30, {}, {}, {}, true, "", Items(0, 30), Items(0, 30)},
      {"stop at item 3, one worker", 1, 12, [](Probe&, size_t k) { return k != 3; }, {}, {}, false, "",
       Items(0, 3), Items(0, 3)},
      // Three workers hold items 2, 3 and 4 while item 5 waits handed out;
      // the stop comes at item 6, and item 5 must never start.
      {"stop with an item handed out but not taken", 3, 20, [](Probe&, size_t k) { return k != 6; },
       [](Probe& p, size_t k) {
         if (k >= 2) p.Hold();
       },
       [](Probe& p, size_t k) {
         if (k == 0) p.AwaitHeld(3);
         if (k == 1) p.Open();
       },
       false, "", Items(0, 5), Items(0, 5)},
      {"a throwing hand-out", 3, 20,
       [](Probe& p, size_t k) {
         if (k < 3) return true;
         p.AwaitHeld(3);
         p.Open();
         throw std::runtime_error("hand-out 3");
       },
       [](Probe& p, size_t) { p.Hold(); }, {}, std::nullopt, "hand-out 3", Items(0, 3), {}},
      {"a throwing done", 3, 4, {},
       [](Probe& p, size_t k) {
         if (k >= 1) p.Hold();
       },
       [](Probe& p, size_t k) {
         if (k != 0) return;
         p.AwaitHeld(3);
         p.Open();
         throw std::runtime_error("done 0");
       },
       std::nullopt, "done 0", Items(0, 4), {0}},
      {"a throwing work, one worker", 1, 12, {},
       [](Probe&, size_t k) {
         if (k == 3) throw std::runtime_error("work 3");
       },
       {}, std::nullopt, "work 3", Items(0, 4), Items(0, 3)},
      {"a throwing work, three workers", 3, 12, {},
       [](Probe&, size_t k) {
         if (k == 3) throw std::runtime_error("work 3");
       },
       {}, std::nullopt, "work 3", std::nullopt, Items(0, 3)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Probe probe;
    platform::OrderedWork run;
    run.hand_out = [&](size_t k) { return row.hand_out ? row.hand_out(probe, k) : true; };
    run.work = [&](size_t k, unsigned worker) {
      EXPECT_LT(worker, row.threads);
      probe.Started(k);
      struct End {
        Probe& p;
        ~End() { p.Ended(); }
      } end{probe};
      if (row.work) row.work(probe, k);
    };
    run.done = [&](size_t k) {
      probe.done.push_back(k);
      if (row.done) row.done(probe, k);
    };
    std::optional<bool> answer;
    std::string thrown;
    try {
      answer = platform::RunOrderedWork(row.count, row.threads, run);
    } catch (const std::runtime_error& e) {
      thrown = e.what();
    }
    // However the run ended, no work is still running.
    EXPECT_EQ(probe.Active(), 0);
    EXPECT_EQ(answer, row.answer);
    EXPECT_EQ(thrown, row.thrown);
    if (row.started) {
      EXPECT_EQ(probe.StartedSorted(), *row.started);
    }
    EXPECT_EQ(probe.done, row.done_order);
  }
}

TEST(OrderedWork, WorkerCountFollowsTheItems) {
  EXPECT_EQ(platform::WorkerCount(4, 2), 2u);
  EXPECT_EQ(platform::WorkerCount(4, 10), 4u);
  EXPECT_GE(platform::WorkerCount(0, 1000), 1u);
  EXPECT_EQ(platform::WorkerCount(0, 1), 1u);
}

}  // namespace
