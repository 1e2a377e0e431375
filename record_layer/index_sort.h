// Sorts that order keys ascending and carry an index array along with every
// move, so the caller learns where each key came from: fill indexes with
// 0 .. n-1, sort, and indexes[i] is the old position of the i-th smallest
// key. A quicksort leaves sub-ranges of up to 16 entries alone and one
// insertion pass finishes them; equal keys keep their order up to 16 entries.
#pragma once

#include <cstdint>
#include <span>

namespace nist {

// Sub-ranges whose last minus first position is this or less go to the insertion pass.
inline constexpr int kSortCutoff = 15;

// keys and indexes must have at least n entries; positions past them are never touched.
void SortIntegersWithIndex(std::span<int32_t> keys, int n, std::span<int32_t> indexes);
void PartialQuickSortIntegersWithIndex(std::span<int32_t> keys, int first, int last, std::span<int32_t> indexes);
void InsertionSortIntegersWithIndex(std::span<int32_t> keys, int n, std::span<int32_t> indexes);
void QuickSortIntegersWithIndex(std::span<int32_t> keys, int first, int last, std::span<int32_t> indexes);

void SortDoublesWithIndex(std::span<double> keys, int n, std::span<int32_t> indexes);
void PartialQuickSortDoublesWithIndex(std::span<double> keys, int first, int last, std::span<int32_t> indexes);
void InsertionSortDoublesWithIndex(std::span<double> keys, int n, std::span<int32_t> indexes);
void QuickSortDoublesWithIndex(std::span<double> keys, int first, int last, std::span<int32_t> indexes);

}  // namespace nist
