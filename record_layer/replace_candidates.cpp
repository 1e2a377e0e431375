/*
 * Works out what can be offered when a record of a chosen type is to be inserted: the IDCs of
 * records it could replace or link to, with the captions and flags that go with them. The combo
 * index becomes a record type, the store's lists of the matching types supply the IDC texts, and
 * these are sorted by number before the first is selected. The store is only read.
 */
#include "record_layer/replace_candidates.h"

#include <algorithm>

#include "record_layer/index_sort.h"
#include "record_layer/numbers.h"
#include "record_layer/store.h"

namespace nist {

namespace {

constexpr const char* kReplaceLabel = "Replace record which has IDC number";
constexpr const char* kReplaceChoice = "Replace record";
constexpr const char* kLinkLabel = "Replace or link to Type-4, 13, 14, 15, 19 record which has IDC number:";
constexpr const char* kLinkChoice = "Replace or link to record";
// Minutiae records link to these, in this order.
constexpr int kLinkTypes[] = {4, 9, 13, 14, 15, 19};

// With unique set, IDCs are compared as text, so "1" and "01" both stay. Without it there is one
// entry per record, repeated IDCs included.
void AddIdcs(const TransactionStore& s, int record_type, std::vector<std::string>& idcs, bool unique) {
  for (const auto& record : s.List(record_type)) {
    if (unique && std::find(idcs.begin(), idcs.end(), record->IDC) != idcs.end()) continue;
    idcs.push_back(record->IDC);
  }
}

void SortByNumber(std::vector<std::string>& idcs) {
  const int n = static_cast<int>(idcs.size());
  std::vector<int32_t> keys(idcs.size());
  std::vector<int32_t> indexes(idcs.size());
  for (int i = 0; i < n; ++i) {
    const int64_t value = IntegerOr(idcs[static_cast<size_t>(i)], 0);
    // Clamped because a plain cast could wrap: 3000000000 would become negative, while here it
    // becomes INT32_MAX.
    keys[static_cast<size_t>(i)] = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    indexes[static_cast<size_t>(i)] = i;
  }
  SortIntegersWithIndex(keys, n, indexes);
  std::vector<std::string> sorted(idcs.size());
  // The indexes moved along with their keys, so each original text is fetched unchanged, leading
  // zeros included.
  for (size_t i = 0; i < idcs.size(); ++i) sorted[i] = idcs[static_cast<size_t>(indexes[i])];
  idcs = std::move(sorted);
}

}  // namespace

// Index 0 gives Type 2 and index 20 gives Type 22; 98 and 99 follow. Any other index, such as -1,
// gives 0, which PrepareReplaceCandidates treats as having nothing to replace.
int RecordTypeOfComboIndex(int item_index) {
  if (item_index >= 0 && item_index <= 20) return item_index + 2;
  if (item_index == 21) return 98;
  if (item_index == 22) return 99;
  return 0;
}

ReplaceCandidates PrepareReplaceCandidates(int item_index) {
  const TransactionStore& s = Store();
  const int type = RecordTypeOfComboIndex(item_index);
  ReplaceCandidates c;
  c.label_caption = kReplaceLabel;
  c.replace_caption = kReplaceChoice;
  // These types are inserted without an image file.
  c.show_file_controls = !(type == 2 || type == 9 || type == 18 || type == 98);
  if (type == 9) {
    const bool any = std::any_of(std::begin(kLinkTypes), std::end(kLinkTypes), [&](int t) { return s.Present(t); });
    if (any) {
      c.label_caption = kLinkLabel;
      c.replace_caption = kLinkChoice;
      // Several types can share an IDC, so each text is listed once.
      for (int t : kLinkTypes)
        if (s.Present(t)) AddIdcs(s, t, c.idcs, true);
      c.show_replace_choice = true;
    } else {
      c.insert_new_checked = true;
    }
  } else if (type != 0 && s.Present(type)) {
    AddIdcs(s, type, c.idcs, false);
    // A Type-2 record is always inserted as a new one: the replace choice is
    // not offered, and not left checked from another type either, where the
    // list would offer a replacement the insertion never makes.
    c.show_replace_choice = type != 2;
    c.insert_new_checked = type == 2;
  } else {
    c.insert_new_checked = true;
  }
  SortByNumber(c.idcs);
  if (!c.idcs.empty()) c.selected = 0;
  // Derived last, once the branches have settled insert_new_checked; for Type 2 the list therefore
  // stays hidden even though IDCs were collected.
  c.show_list = !c.insert_new_checked;
  return c;
}

}  // namespace nist
