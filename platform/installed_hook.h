// A function the program or a test installs (an error sink, a clock) and any
// thread may call. A call uses the one installed when it began, kept alive
// for the call, so installing another meanwhile never pulls it away.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace platform {

template <typename Fn>
class InstalledHook {
 public:
  InstalledHook() = default;
  explicit InstalledHook(Fn initial) : current_(std::make_shared<const Fn>(std::move(initial))) {}

  // Installs fn; answers the one it replaces (empty when there was none).
  Fn Install(Fn fn) {
    auto next = std::make_shared<const Fn>(std::move(fn));
    std::shared_ptr<const Fn> previous;
    {
      const std::lock_guard lock(mutex_);
      previous = std::exchange(current_, std::move(next));
    }
    return previous ? *previous : Fn();
  }

  // The installed function, or null when none is.
  std::shared_ptr<const Fn> Get() const {
    const std::lock_guard lock(mutex_);
    return current_ && *current_ ? current_ : nullptr;
  }

 private:
  // A lock rather than std::atomic<std::shared_ptr>: the hooks are called
  // rarely, and the library's atomic form is not one ThreadSanitizer follows.
  mutable std::mutex mutex_;
  std::shared_ptr<const Fn> current_;
};

}  // namespace platform
