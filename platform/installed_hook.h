// A function the program or a test installs (an error sink, a clock) and any
// thread may call. A call uses the one installed when it began, kept alive
// for the call, so installing another meanwhile never pulls it away.
//
// A hook is constant-initialised (declare it constinit at namespace scope):
// no guard and no allocation stand between a thread and its first call, so
// a worker that first reaches it while memory runs out leaves nothing
// half-built. A default is made on first use, under the lock, in the hook
// itself.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

template <typename Fn>
class InstalledHook {
 public:
  constexpr InstalledHook() = default;
  // make_default: makes the function in place until one is installed (a
  // std::function of a plain function: built without allocating).
  constexpr explicit InstalledHook(Fn (*make_default)()) : make_default_(make_default) {}
  InstalledHook(const InstalledHook&) = delete;
  InstalledHook& operator=(const InstalledHook&) = delete;

  // Installs fn; answers the one it replaces (empty when there was none).
  Fn Install(Fn fn) {
    auto next = std::make_shared<const Fn>(std::move(fn));
    std::shared_ptr<const Fn> previous;
    const Fn* fallback = nullptr;
    {
      const std::lock_guard lock(mutex_);
      previous = std::exchange(current_, std::move(next));
      if (!previous) fallback = MadeDefault();
    }
    // The default, once made, never changes: copied outside the lock.
    return previous ? *previous : fallback ? *fallback : Fn();
  }

  // The installed function, or null when none is.
  std::shared_ptr<const Fn> Get() const {
    const std::lock_guard lock(mutex_);
    if (current_) return *current_ ? current_ : nullptr;
    const Fn* fallback = MadeDefault();
    // The default lives as long as the hook: a pointer that owns nothing.
    return fallback && *fallback ? std::shared_ptr<const Fn>(std::shared_ptr<const Fn>(), fallback) : nullptr;
  }

 private:
  // Under the lock.
  const Fn* MadeDefault() const {
    if (!default_ && make_default_) default_.emplace(make_default_());
    return default_ ? &*default_ : nullptr;
  }

  // A lock rather than std::atomic<std::shared_ptr>: the hooks are called
  // rarely, and the library's atomic form is not one ThreadSanitizer follows.
  mutable std::mutex mutex_;
  std::shared_ptr<const Fn> current_;  // null until one is installed
  Fn (*make_default_)() = nullptr;
  mutable std::optional<Fn> default_;
};

}  // namespace platform
