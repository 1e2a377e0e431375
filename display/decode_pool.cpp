/*
 * Spreads the numbered tasks of a run over waiting worker threads and the calling thread. Start
 * publishes the run under mutex_ and raises generation_, by which sleeping workers notice it; they
 * and Finish then take indices from next_ until it reaches count_. run_mutex_ is locked in Start
 * and unlocked in Finish, so both belong on the same thread.
 */
#include "display/decode_pool.h"

#include <algorithm>
#include <utility>

namespace display {

DecodePool::DecodePool(unsigned threads) {
  // The caller is one of the threads: 4 makes three workers, 0 and 1 make none.
  const unsigned extra = std::max(threads, 1u) - 1;
  workers_.reserve(extra);
  for (unsigned i = 0; i < extra; ++i) workers_.emplace_back([this] { Work(); });
}

DecodePool::~DecodePool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a worker about to sleep cannot miss the wake-up.
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

DecodePool& DecodePool::Shared() {
  static DecodePool pool(std::max(std::thread::hardware_concurrency(), 1u));
  return pool;
}

void DecodePool::Run(size_t count, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  if (workers_.empty() || count == 1) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  Start(count, task);
  Finish();
}

void DecodePool::Start(size_t count, const std::function<void(size_t)>& task) {
  run_mutex_.lock();
  started_ = true;
  started_task_ = &task;
  started_count_ = count;
  if (workers_.empty() || count <= 1) return;  // Finish runs it on this thread
  {
    std::lock_guard lock(mutex_);
    task_ = &task;
    count_ = count;
    next_ = 0;
    error_ = nullptr;
    ++generation_;
  }
  wake_.notify_all();
}

void DecodePool::Finish() {
  if (!started_) return;
  const std::function<void(size_t)>* task = std::exchange(started_task_, nullptr);
  const size_t count = std::exchange(started_count_, 0);
  std::exception_ptr error;
  if (workers_.empty() || count <= 1) {
    try {
      for (size_t i = 0; i < count; ++i) (*task)(i);
    } catch (...) {
      error = std::current_exception();
    }
  } else {
    Drain();
    // Every task is taken once Drain returns; wait for the workers still on one.
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return busy_ == 0; });
    task_ = nullptr;
    error = std::exchange(error_, nullptr);
  }
  started_ = false;
  // Released before the rethrow; otherwise a failed task would block every later run.
  run_mutex_.unlock();
  if (error) std::rethrow_exception(error);
}

void DecodePool::Work() {
  uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) return;
    seen = generation_;
    if (!task_) continue;  // woke after its run had finished
    // Counted under the lock still held since the wake-up, so Finish cannot see zero while this
    // worker is joining.
    ++busy_;
    lock.unlock();
    Drain();
    lock.lock();
    if (--busy_ == 0) finished_.notify_all();
  }
}

void DecodePool::Drain() {
  std::unique_lock lock(mutex_);
  while (next_ < count_) {
    const size_t i = next_++;
    const std::function<void(size_t)>& task = *task_;
    lock.unlock();
    std::exception_ptr error;
    try {
      task(i);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    // Keeps the first error only; the remaining tasks still run.
    if (error && !error_) error_ = error;
  }
}

}  // namespace display
