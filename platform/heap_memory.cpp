/*
 * Sets glibc's process-wide malloc thresholds once, then lowers the trim threshold for as long as
 * a scope object lives. Without glibc the same functions are empty.
 */
#include "platform/heap_memory.h"

#include <cstdlib>  // defines __GLIBC__ where glibc is the C library
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

#if defined(__GLIBC__)

namespace {
constexpr int kMapFrom = 16 << 20;
constexpr int kTrimPast = 32 << 20;
constexpr int kTrimPastWhileReturning = 1 << 20;
}  // namespace

void FixHeapThresholds() {
  static std::once_flag fixed;
  std::call_once(fixed, [] {
    mallopt(M_MMAP_THRESHOLD, kMapFrom);
    mallopt(M_TRIM_THRESHOLD, kTrimPast);
  });
}

HeapReturnScope::HeapReturnScope() {
  // Runs first, so the once-only setup cannot come later and put 32 MiB back over the 1 MiB set
  // below.
  FixHeapThresholds();
  mallopt(M_TRIM_THRESHOLD, kTrimPastWhileReturning);
}

HeapReturnScope::~HeapReturnScope() {
  malloc_trim(0);
  mallopt(M_TRIM_THRESHOLD, kTrimPast);
}

#else

void FixHeapThresholds() {}
HeapReturnScope::HeapReturnScope() = default;
HeapReturnScope::~HeapReturnScope() = default;

#endif

}  // namespace platform
