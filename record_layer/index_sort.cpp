/*
 * Sorts int32_t or double keys ascending and repeats each move on the index array, so a key and
 * its index stay paired. The public functions are thin wrappers over shared templates: those
 * taking n cut it to the arrays, those taking first and last do nothing when the range does not
 * fit. Sort runs PartialQuickSort, which leaves short stretches unordered, and then InsertionSort
 * over all n entries, so the two must keep that order.
 */
#include "record_layer/index_sort.h"

#include <algorithm>
#include <utility>

namespace nist {

namespace {

// Ranges outside the arrays are cut to them, so a wrong n cannot write past an end.
template <typename Key>
int Fit(std::span<Key> keys, std::span<int32_t> indexes, int n) {
  return std::clamp(n, 0, static_cast<int>(std::min(keys.size(), indexes.size())));
}

template <typename Key>
void SwapEntries(std::span<Key> keys, std::span<int32_t> indexes, int a, int b) {
  std::swap(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
  std::swap(indexes[static_cast<size_t>(a)], indexes[static_cast<size_t>(b)]);
}

template <typename Key>
void PartialQuickSort(std::span<Key> keys, int first, int last, std::span<int32_t> indexes) {
  // Positions 0 to 15 (16 entries) are left as they are; 0 to 16 is still partitioned.
  if (last - first <= kSortCutoff) return;
  const int middle = (first + last) / 2;
  // The middle key becomes the pivot and waits at first, where it stops the downward scan; keys
  // already in order then split evenly.
  SwapEntries(keys, indexes, first, middle);
  const Key pivot = keys[static_cast<size_t>(first)];
  int i = first;
  int j = last + 1;
  for (;;) {
    // Position last + 1 counts as a key not less than the pivot and is never read.
    do {
      ++i;
    } while (i <= last && keys[static_cast<size_t>(i)] < pivot);
    do {
      --j;
    } while (keys[static_cast<size_t>(j)] > pivot);  // stops at first, where the pivot stands
    if (j < i) break;
    SwapEntries(keys, indexes, i, j);
  }
  // Position j holds a key not above the pivot, so this swap puts the pivot in its final place.
  // Positions between j and i, if any, equal the pivot and need no more sorting.
  SwapEntries(keys, indexes, first, j);
  PartialQuickSort(keys, first, j - 1, indexes);
  PartialQuickSort(keys, i, last, indexes);
}

template <typename Key>
void InsertionSort(std::span<Key> keys, int n, std::span<int32_t> indexes) {
  for (int i = 1; i < n; ++i) {
    const Key v = keys[static_cast<size_t>(i)];
    const int32_t w = indexes[static_cast<size_t>(i)];
    int j = i;
    // Strictly greater, so equal keys never pass each other here.
    while (j > 0 && keys[static_cast<size_t>(j - 1)] > v) {
      keys[static_cast<size_t>(j)] = keys[static_cast<size_t>(j - 1)];
      indexes[static_cast<size_t>(j)] = indexes[static_cast<size_t>(j - 1)];
      --j;
    }
    keys[static_cast<size_t>(j)] = v;
    indexes[static_cast<size_t>(j)] = w;
  }
}

template <typename Key>
void QuickSort(std::span<Key> keys, int first, int last, std::span<int32_t> indexes) {
  if (last - first <= 0) return;
  // Copied, because the swaps move the pivot's entry. Keys {3, 1, 2} have pivot 1: the first swap
  // gives {1, 3, 2}, then the range 1 to 2 is sorted to {1, 2, 3}, and indexes {0, 1, 2} end as
  // {1, 2, 0}.
  const Key pivot = keys[static_cast<size_t>((first + last) / 2)];
  int i = first;
  int j = last;
  while (i <= j) {
    while (keys[static_cast<size_t>(i)] < pivot) ++i;
    while (keys[static_cast<size_t>(j)] > pivot) --j;
    if (i <= j) {
      SwapEntries(keys, indexes, i, j);
      ++i;
      --j;
    }
  }
  if (first < j) QuickSort(keys, first, j, indexes);
  if (i < last) QuickSort(keys, i, last, indexes);
}

template <typename Key>
bool RangeFits(std::span<Key> keys, std::span<int32_t> indexes, int first, int last) {
  // With 10 entries, last 9 passes (9 < 10), while last 10 is cut to 10 and refused.
  return first >= 0 && last < Fit(keys, indexes, last + 1);
}

template <typename Key>
void Sort(std::span<Key> keys, int n, std::span<int32_t> indexes) {
  n = Fit(keys, indexes, n);
  PartialQuickSort(keys, 0, n - 1, indexes);
  InsertionSort(keys, n, indexes);
}

}  // namespace

void SortIntegersWithIndex(std::span<int32_t> keys, int n, std::span<int32_t> indexes) { Sort(keys, n, indexes); }
void PartialQuickSortIntegersWithIndex(std::span<int32_t> keys, int first, int last, std::span<int32_t> indexes) {
  if (RangeFits(keys, indexes, first, last)) PartialQuickSort(keys, first, last, indexes);
}
void InsertionSortIntegersWithIndex(std::span<int32_t> keys, int n, std::span<int32_t> indexes) {
  InsertionSort(keys, Fit(keys, indexes, n), indexes);
}
void QuickSortIntegersWithIndex(std::span<int32_t> keys, int first, int last, std::span<int32_t> indexes) {
  if (RangeFits(keys, indexes, first, last)) QuickSort(keys, first, last, indexes);
}

void SortDoublesWithIndex(std::span<double> keys, int n, std::span<int32_t> indexes) { Sort(keys, n, indexes); }
void PartialQuickSortDoublesWithIndex(std::span<double> keys, int first, int last, std::span<int32_t> indexes) {
  if (RangeFits(keys, indexes, first, last)) PartialQuickSort(keys, first, last, indexes);
}
void InsertionSortDoublesWithIndex(std::span<double> keys, int n, std::span<int32_t> indexes) {
  InsertionSort(keys, Fit(keys, indexes, n), indexes);
}
void QuickSortDoublesWithIndex(std::span<double> keys, int first, int last, std::span<int32_t> indexes) {
  if (RangeFits(keys, indexes, first, last)) QuickSort(keys, first, last, indexes);
}

}  // namespace nist
