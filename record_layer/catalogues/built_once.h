#pragma once
// A catalogue built on its first use, shared by every thread. A build that
// throws (out of memory) leaves nothing behind, so the next caller builds
// again. std::call_once is not used: under ThreadSanitizer its guard stays
// taken after a throwing initialiser and every later caller waits forever.
#include <atomic>
#include <memory>
#include <mutex>

namespace nist {

template <class T>
class BuiltOnce {
 public:
  template <class Build>
  const T& Get(Build&& build) {
    if (const T* ready = ready_.load(std::memory_order_acquire)) return *ready;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!owned_) owned_ = std::make_unique<const T>(build());
    ready_.store(owned_.get(), std::memory_order_release);
    return *owned_;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<const T> owned_;
  std::atomic<const T*> ready_{nullptr};
};

}  // namespace nist
