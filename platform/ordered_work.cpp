#include "platform/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

bool RunOrderedWork(size_t count, unsigned threads, const OrderedWork& run) {
  if (threads <= 1) {
    // One worker is the calling thread itself: a plain loop.
    for (size_t k = 0; k < count; ++k) {
      if (!run.hand_out(k)) return false;
      run.work(k, 0);
      run.done(k);
    }
    return true;
  }
  std::mutex mutex;
  std::condition_variable work_ready, item_done;
  std::vector<char> finished(count, 0);
  std::vector<std::exception_ptr> failures(count);  // taken without memory, thrown in item order
  size_t handed_out = 0;  // items [0, handed_out) may be taken
  size_t taken = 0;
  size_t awaited = count;  // the item the calling thread waits for, if any
  bool closing = false;

  auto worker = [&](unsigned number) {
    for (;;) {
      size_t k = 0;
      {
        std::unique_lock lock(mutex);
        work_ready.wait(lock, [&] { return taken < handed_out || closing; });
        if (taken >= handed_out) return;
        k = taken++;
      }
      std::exception_ptr failure;
      try {
        run.work(k, number);
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard lock(mutex);
      finished[k] = 1;
      failures[k] = std::move(failure);
      // Only the awaited item wakes the calling thread: the others would
      // wake it for nothing.
      if (k == awaited) item_done.notify_one();
    }
  };
  std::vector<std::thread> workers;
  // The workers end and are joined however this thread leaves, an exception
  // from hand_out or done included: what no worker has started stays undone.
  struct Closer {
    std::mutex& mutex;
    std::condition_variable& work_ready;
    size_t& handed_out;
    size_t& taken;
    bool& closing;
    std::vector<std::thread>& workers;
    ~Closer() {
      {
        std::lock_guard lock(mutex);
        handed_out = taken;
        closing = true;
        work_ready.notify_all();
      }
      for (std::thread& w : workers) w.join();
    }
  } closer{mutex, work_ready, handed_out, taken, closing, workers};
  for (unsigned w = 0; w < threads; ++w) workers.emplace_back(worker, w);

  bool stopped = false;
  const size_t ahead = 2 * size_t{threads};
  auto hand_out_until = [&](size_t limit) {
    while (!stopped && handed_out < std::min(limit, count)) {
      if (!run.hand_out(handed_out)) {
        stopped = true;
        std::lock_guard lock(mutex);
        handed_out = taken;  // what no worker has started stays undone
        return;
      }
      std::lock_guard lock(mutex);
      ++handed_out;
      work_ready.notify_one();
    }
  };
  for (size_t k = 0; k < count; ++k) {
    hand_out_until(k + ahead);
    {
      std::unique_lock lock(mutex);
      if (k >= handed_out) break;
      awaited = k;
      item_done.wait(lock, [&] { return finished[k] != 0; });
      awaited = count;
      if (failures[k]) std::rethrow_exception(failures[k]);
    }
    run.done(k);
  }
  return !stopped;
}

unsigned WorkerCount(unsigned asked, size_t items) {
  const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
  const unsigned threads = asked == 0 ? cores : asked;
  return static_cast<unsigned>(std::min<size_t>(threads, items));
}

}  // namespace platform
