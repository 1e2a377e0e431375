#include "display/hands_view.h"

#include <cmath>

#include "record_layer/catalogues/code_tables.h"
#include "record_layer/numbers.h"
#include "record_layer/record_slots.h"
#include "record_layer/store.h"

namespace display {

namespace {

// clang-format off
constexpr FingerSlotPlace kSlots[kFingerSlots + 1] = {
  {0,   0,   ""},
  {384, 160, "Right thumb"},
  {408, 24,  "Right index finger"},
  {512, 0,   "Right middle finger"},
  {616, 32,  "Right ring finger"},
  {664, 136, "Right little finger"},
  {280, 160, "Left thumb"},
  {256, 24,  "Left index finger"},
  {152, 0,   "Left middle finger"},
  {48,  32,  "Left ring finger"},
  {0,   136, "Left little finger"},
  {384, 264, "Plain right thumb"},
  {280, 264, "Plain left thumb"},
  {528, 232, "Plain right four fingers"},
  {136, 232, "Plain left four fingers"},
};
// clang-format on

const char* ListName(int record_type) {
  switch (record_type) {
    case 3: return "list_type3_low_resolution_grayscale_fingerprint_image";
    case 4: return "list_type4_high_resolution_grayscale_fingerprint_image";
    case 5: return "list_type5_low_resolution_binary_fingerprint_image";
    default: return "list_type6_high_resolution_binary_fingerprint_image";
  }
}

}  // namespace

// A number outside 1 to 14 gives entry 0, with an empty caption, so the reference is valid for any
// argument.
const FingerSlotPlace& FingerSlot(int slot) { return kSlots[(slot >= 1 && slot <= kFingerSlots) ? slot : 0]; }

ThumbSize FingerThumbSize(std::string_view hll, std::string_view vll) {
  // A text that is no number reads as 0: one damaged record must not stop the page.
  const double v = nist::FloatOr(vll, 0);
  // The ratio is width to height: 400 x 500 gives 0.8 and so 80 x 100, while 800 x 750 gives about
  // 1.067 and so 100 x 94.
  const double r = v != 0 ? nist::FloatOr(hll, 0) / v : 1.0;
  if (r <= 1) return {nist::RoundHalfEven(100 * r), 100};
  return {100, nist::RoundHalfEven(100 / r)};
}

HandsLayout LayoutHandsPage(int record_type) {
  HandsLayout layout;
  layout.finger_slot_record.fill(-1);
  for (int k = 1; k <= kFingerSlots; ++k) layout.fingers[k].caption = kSlots[k].caption;
  const auto& list = nist::Store().List(record_type);
  if (list.size() > kFingerSlots)
    nist::ReportError(std::string("Error: ") + ListName(record_type) + ".Count = " + std::to_string(list.size()));
  namespace slot = nist::slot::t3to6;
  for (size_t i = 0; i < list.size(); ++i) {
    const nist::NistRecord& r = *list[i];
    const int k = static_cast<int>(nist::IntegerOr(r.Slot(slot::kFGP1), 0));
    // A position that is unreadable, 0 or above 14 has no slot here; its record is left out of the
    // page.
    if (k < 1 || k > kFingerSlots) continue;
    const ThumbSize size = FingerThumbSize(r.Slot(slot::kHLL), r.Slot(slot::kVLL));
    FingerSlotContent& c = layout.fingers[k];
    c.record = static_cast<int>(i);
    c.width = size.width;
    c.height = size.height;
    c.caption = nist::FingerPositionName(r.Slot(slot::kFGP1)) + "\n" + nist::ImpressionTypeName(r.Slot(slot::kIMP)) +
                "\n" + std::string(r.Slot(slot::kHLL)) + "x" + std::string(r.Slot(slot::kVLL));
    // Holds the list index, not the finger position, and must agree with c.record. A later record
    // of the same finger replaces both.
    layout.finger_slot_record[k] = static_cast<int>(i);
  }
  return layout;
}

}  // namespace display
