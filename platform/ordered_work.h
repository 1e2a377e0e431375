// Work items run side by side on a few threads while the calling thread sees
// them begin and end in item order, as a loop on one thread would.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

struct OrderedWork {
  // On the calling thread, in order, before item k is handed to a worker:
  // false stops the run (no item is handed out or started any more).
  std::function<bool(size_t k)> hand_out;
  // On a worker: item k, with the worker's number (0 .. threads - 1).
  std::function<void(size_t k, unsigned worker)> work;
  // On the calling thread, in order, after item k has been done.
  std::function<void(size_t k)> done;
};

// Runs items 0 .. count - 1 on `threads` workers, handing items out a few
// ahead of the one the calling thread waits for; with one worker, all on the
// calling thread, one item after another. Items started before a stop
// are finished and get their done call. Answers false when hand_out stopped
// the run. What work throws ends the run as on one worker: it is thrown on
// the calling thread in place of that item's done call. Whatever ends the
// run, every worker has ended when this returns or throws.
bool RunOrderedWork(size_t count, unsigned threads, const OrderedWork& run);

// The worker count for `asked` (0: one per core), never more than the items.
unsigned WorkerCount(unsigned asked, size_t items);

}  // namespace platform
