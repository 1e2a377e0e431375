/*
 * Replaces the global new and delete with malloc and free wrappers that keep two atomics, the
 * bytes live now and their peak.
 */
#include "bench/support/heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_heap_live{0};
std::atomic<size_t> g_heap_peak{0};

void* CountedAllocation(size_t n) {
  // malloc(0) may return null, which would be taken for exhaustion below.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const size_t live = g_heap_live += malloc_usable_size(p);
  size_t peak = g_heap_peak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak: with live 300 and peak 200, another thread's 350 ends the
  // loop.
  while (live > peak && !g_heap_peak.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void CountedRelease(void* p) noexcept {
  if (!p) return;
  // The size must be read before free, and matches what the allocation added.
  g_heap_live -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(size_t n) { return CountedAllocation(n); }
void* operator new[](size_t n) { return CountedAllocation(n); }
void operator delete(void* p) noexcept { CountedRelease(p); }
void operator delete[](void* p) noexcept { CountedRelease(p); }
void operator delete(void* p, size_t) noexcept { CountedRelease(p); }
void operator delete[](void* p, size_t) noexcept { CountedRelease(p); }

namespace fixture {

size_t HeapLive() { return g_heap_live.load(); }
void ResetHeapPeak() { g_heap_peak = g_heap_live.load(); }
size_t HeapPeak() { return g_heap_peak.load(); }

}  // namespace fixture
