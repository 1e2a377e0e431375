// A small pool of threads that decodes the records of a page side by side.
// Created once and reused; the calling thread takes part in every run.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace display {

class DecodePool {
 public:
  // threads counts the calling thread: 1 runs everything inline.
  explicit DecodePool(unsigned threads);
  ~DecodePool();
  DecodePool(const DecodePool&) = delete;
  DecodePool& operator=(const DecodePool&) = delete;

  // The process's pool, one thread per core.
  static DecodePool& Shared();

  unsigned Threads() const { return static_cast<unsigned>(workers_.size()) + 1; }

  // Runs task(0) .. task(count - 1), each once, on the pool and the calling
  // thread, and returns when all have finished. The first exception a task
  // throws is thrown here after the others are done. Runs from several
  // threads take turns; a task must not start a run of its own.
  void Run(size_t count, const std::function<void(size_t)>& task);

  // Run in two halves, so the calling thread can do other work meanwhile:
  // Start hands the tasks to the pool and returns; Finish takes part in what
  // is left, returns when all have finished and throws as Run does. The task
  // must live until Finish, which the same thread calls before any other run
  // of its own; runs from other threads wait until then.
  void Start(size_t count, const std::function<void(size_t)>& task);
  void Finish();

 private:
  void Work();
  void Drain();

  std::vector<std::thread> workers_;
  std::mutex run_mutex_;  // one run at a time
  bool started_ = false;  // run_mutex_ is held from Start to Finish
  const std::function<void(size_t)>* started_task_ = nullptr;
  size_t started_count_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  bool stop_ = false;
  uint64_t generation_ = 0;
  const std::function<void(size_t)>* task_ = nullptr;
  size_t count_ = 0;
  size_t next_ = 0;  // under mutex_: the tasks are whole record decodes, far longer than a lock
  unsigned busy_ = 0;
  std::exception_ptr error_;
};

}  // namespace display
