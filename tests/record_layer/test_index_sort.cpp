// Index-carrying sorts and the replace-candidate list built on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "record_layer/index_sort.h"
#include "record_layer/replace_candidates.h"
#include "record_layer/store.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;

namespace {

// Checks that the sorts move an index array in step with its keys, and that the IDCs offered for
// replacement come out in numeric order. Index arrays start as 0, 1, 2 and so on, so after a sort
// each entry names the place its key came from. Looking that place up in a copy of the input must
// give the key back. The candidate test reads a built transaction first, then asks for one record
// type after another.
std::vector<int32_t> Iota(size_t n) {
  std::vector<int32_t> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

TEST(IndexSort, KnownCases) {
  std::vector<int32_t> keys = {10, 2, 7};
  std::vector<int32_t> indexes = Iota(3);
  SortIntegersWithIndex(keys, 3, indexes);
  EXPECT_EQ(keys, (std::vector<int32_t>{2, 7, 10}));
  // Key 2 came from position 1, key 7 from position 2 and key 10 from position 0.
  EXPECT_EQ(indexes, (std::vector<int32_t>{1, 2, 0}));

  std::vector<int32_t> none;
  SortIntegersWithIndex(none, 0, none);
  std::vector<int32_t> one = {5}, one_index = {0};
  SortIntegersWithIndex(one, 1, one_index);
  EXPECT_EQ(one, std::vector<int32_t>{5});

  // Up to 16 entries only the insertion pass acts: equal keys keep their order.
  std::vector<int32_t> equal = {3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1};
  std::vector<int32_t> equal_index = Iota(16);
  SortIntegersWithIndex(equal, 16, equal_index);
  EXPECT_EQ(equal_index, (std::vector<int32_t>{1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4, 6, 8, 10, 12, 14}));

  // Seventeen with the largest key in the middle: the upward scan runs to
  // the end without reading past it (the sanitizers would see).
  std::vector<int32_t> seventeen = {5, 3, 9, 1, 4, 8, 2, 6, 99, 7, 0, 11, 13, 12, 10, 15, 14};
  std::vector<int32_t> seventeen_index = Iota(17);
  const std::vector<int32_t> original = seventeen;
  SortIntegersWithIndex(seventeen, 17, seventeen_index);
  EXPECT_TRUE(std::is_sorted(seventeen.begin(), seventeen.end()));
  for (size_t i = 0; i < 17; ++i) EXPECT_EQ(seventeen[i], original[static_cast<size_t>(seventeen_index[i])]);
}

TEST(IndexSort, RandomArraysComeOutAscendingWithTheirIndexes) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    // Lengths run from 0 to 299, so rounds can fall on both sides of the 16-entry limit.
    const size_t n = rng() % 300;
    std::vector<int32_t> keys(n);
    std::vector<double> doubles(n);
    for (size_t i = 0; i < n; ++i) {
      // Only 50 different keys, -25 to 24, so longer arrays must hold duplicates. Their halves are
      // exact in a double, so equality can be used below.
      keys[i] = static_cast<int32_t>(rng() % 50) - 25;
      doubles[i] = keys[i] * 0.5;
    }
    const std::vector<int32_t> original = keys;
    std::vector<int32_t> indexes = Iota(n), double_indexes = Iota(n), plain_indexes = Iota(n);
    std::vector<int32_t> plain = keys;
    SortIntegersWithIndex(keys, static_cast<int>(n), indexes);
    SortDoublesWithIndex(doubles, static_cast<int>(n), double_indexes);
    // Takes the first and last positions, both included, instead of a count; an empty round passes
    // 0 and -1.
    QuickSortIntegersWithIndex(plain, 0, static_cast<int>(n) - 1, plain_indexes);
    std::vector<int32_t> expected = original;
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(keys, expected);
    ASSERT_EQ(plain, expected);
    for (size_t i = 0; i < n; ++i) {
      // Equal keys may land in different orders, so an index is checked by the key it points to.
      ASSERT_EQ(original[static_cast<size_t>(indexes[i])], keys[i]);
      ASSERT_EQ(original[static_cast<size_t>(plain_indexes[i])], plain[i]);
      ASSERT_EQ(original[static_cast<size_t>(double_indexes[i])] * 0.5, doubles[i]);
    }
  }
}

class ReplaceCandidatesTest : public fixture::TraditionalReadTest {
 protected:
  static std::string Fixed(int idc) {
    return fixture::FixedRecord(fixture::FingerprintHeader(idc, 0, {1}, 0, 2, 2, 0), "ab");
  }
};

TEST_F(ReplaceCandidatesTest, NumericOrderAndTheMinutiaeLinks) {
  fixture::TransactionBuilder b;
  // IDCs go in as 10, 2, 7 because a sort by text would put 10 before 2.
  b.Tagged(2, 4, {{3, "A"}}).Tagged(2, 0, {{3, "B"}}).Raw(4, 10, Fixed(10)).Raw(4, 2, Fixed(2)).Raw(4, 7, Fixed(7));
  b.Tagged(14, 3, {{3, "x"}}).Tagged(9, 2, {{3, "x"}});
  Read(b.BuildString());

  // The argument is not the record type number: 2 asks for Type-4 here.
  const ReplaceCandidates t4 = PrepareReplaceCandidates(2);
  EXPECT_EQ(t4.idcs, (std::vector<std::string>{"2", "7", "10"}));
  EXPECT_EQ(t4.selected, 0);
  EXPECT_TRUE(t4.show_replace_choice);
  EXPECT_TRUE(t4.show_file_controls);
  EXPECT_EQ(t4.label_caption, "Replace record which has IDC number");

  const ReplaceCandidates t9 = PrepareReplaceCandidates(7);
  // Type-4 gives 2, 7 and 10, and Type-14 gives 3. The Type-9 record's own IDC 2 adds no second
  // entry.
  EXPECT_EQ(t9.idcs, (std::vector<std::string>{"2", "3", "7", "10"}));
  EXPECT_EQ(t9.label_caption, "Replace or link to Type-4, 13, 14, 15, 19 record which has IDC number:");
  EXPECT_EQ(t9.replace_caption, "Replace or link to record");
  EXPECT_FALSE(t9.show_file_controls);

  const ReplaceCandidates t2 = PrepareReplaceCandidates(0);
  EXPECT_EQ(t2.idcs, (std::vector<std::string>{"0", "4"}));
  // Two Type-2 records exist, yet replacing is not offered and inserting a new one is preselected.
  EXPECT_FALSE(t2.show_replace_choice);
  EXPECT_TRUE(t2.insert_new_checked);

  const ReplaceCandidates t10 = PrepareReplaceCandidates(8);
  EXPECT_TRUE(t10.idcs.empty());
  // 0 would mean the first entry, so an empty list needs -1.
  EXPECT_EQ(t10.selected, -1);
  EXPECT_TRUE(t10.insert_new_checked);
  EXPECT_FALSE(t10.show_replace_choice);
  EXPECT_FALSE(t10.show_list);
}

}  // namespace
