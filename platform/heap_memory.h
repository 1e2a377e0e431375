// How the heap gives freed memory back to the system, for a program that
// states a bound on what it holds between jobs (the batch export's idle
// workers). glibc only; elsewhere these do nothing.
#pragma once

namespace platform {

// Fixes glibc's heap thresholds at the values its own scheme reaches once
// a block of 16 MiB has been freed: blocks of 16 MiB or more are mapped on
// their own and unmapped when freed, and a heap's top goes back to the
// system past 32 MiB. The scheme's way there (every block over 128 KiB
// mapped on its own until a large one is freed) is left out, and
// HeapReturnScope has known values to come back to. Once for the process:
// the program calls it at start, before any thread; later calls do nothing.
void FixHeapThresholds();

// While it lives, a heap's top goes back to the system as soon as freeing
// makes it pass 1 MiB: a worker thread's heap gives back only its top, and
// only as memory is freed (malloc_trim never reaches it). At its end the
// free pages inside every heap go back too, and the fixed thresholds return.
class HeapReturnScope {
 public:
  HeapReturnScope();
  ~HeapReturnScope();
  HeapReturnScope(const HeapReturnScope&) = delete;
  HeapReturnScope& operator=(const HeapReturnScope&) = delete;
};

}  // namespace platform
