// The "hands" view of the fingerprint pages (Types 3 to 6): fourteen finger
// slots around two hand pictures, each showing the record of its finger
// position as a thumbnail whose long side is 100 pixels.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace display {

inline constexpr int kFingerSlots = 14;

// Where slot K (1 .. 14) sits on the page, and its caption while empty.
struct FingerSlotPlace {
  int left;
  int top;
  const char* caption;
};
const FingerSlotPlace& FingerSlot(int slot);

// What the layout puts into one slot.
struct FingerSlotContent {
  int record = -1;  // list position of the record shown, -1 for the placeholder
  int width = 100;
  int height = 100;
  std::string caption;
};

// The layout of one page: fingers[0] is unused; finger_slot_record[K] is the
// record slot K shows (-1 empty). Each page keeps its own.
struct HandsLayout {
  std::array<FingerSlotContent, kFingerSlots + 1> fingers;
  std::array<int, kFingerSlots + 1> finger_slot_record;
};

// Thumbnail size of an image of hll x vll pixels (long side 100; a VLL of
// 0 or a text that is no number gives the ratio 1).
struct ThumbSize {
  int width;
  int height;
  bool operator==(const ThumbSize&) const = default;
};
ThumbSize FingerThumbSize(std::string_view hll, std::string_view vll);

// Lays out the page of a fingerprint type from its records (in list order;
// the last record of a finger position wins). Reports the type's message
// when it holds more than 14 records.
HandsLayout LayoutHandsPage(int record_type);

}  // namespace display
