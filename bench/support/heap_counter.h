// Heap accounting for the benchmarks' peak-memory figures: a program that
// links heap_counter.cpp has every operator new block counted by its usable
// size while it lives.
#pragma once

#include <cstddef>

namespace fixture {

// Bytes the counted blocks hold now.
size_t HeapLive();
// Starts a new peak at what is held now; HeapPeak answers the most held since.
void ResetHeapPeak();
size_t HeapPeak();

}  // namespace fixture
