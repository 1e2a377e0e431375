// Layout of the fingerprint pages' hands view.
#include <gtest/gtest.h>

#include "display/hands_view.h"
#include "display/qt_image.h"
#include "record_layer/record_slots.h"
#include "support/store_fixture.h"

using namespace nist;
namespace t = nist::slot::t3to6;

namespace {

class HandsTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  void Add(int type, std::string fgp, std::string hll, std::string vll, std::string imp = "1") {
    auto r = std::make_unique<NistRecord>(type);
    r->Slot(t::kFGP1) = std::move(fgp);
    r->Slot(t::kHLL) = std::move(hll);
    r->Slot(t::kVLL) = std::move(vll);
    r->Slot(t::kIMP) = std::move(imp);
    S().List(type).push_back(std::move(r));
  }
};

TEST(HandsView, ThumbnailSizes) {
  struct Case {
    const char *hll, *vll;
    display::ThumbSize size;
  };
  const Case cases[] = {{"800", "750", {100, 94}}, {"500", "500", {100, 100}}, {"416", "480", {87, 100}},
                        {"800", "0", {100, 100}},  {"0", "500", {0, 100}},     {"12A", "500", {0, 100}}};
  for (const Case& c : cases) EXPECT_EQ(display::FingerThumbSize(c.hll, c.vll), c.size) << c.hll << "x" << c.vll;
}

TEST_F(HandsTest, FourteenFingersFillEverySlotAndTheLastRecordWins) {
  for (int k = 1; k <= 14; ++k) Add(4, std::to_string(k), "800", "750");
  Add(4, "3", "500", "500", "0");
  Add(4, "0", "500", "500");
  const display::HandsLayout layout = display::LayoutHandsPage(4);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: list_type4_high_resolution_grayscale_fingerprint_image.Count = 16");
  for (int k = 1; k <= 14; ++k) EXPECT_EQ(layout.finger_slot_record[k], k == 3 ? 14 : k - 1);
  EXPECT_EQ(layout.finger_slot_record[0], -1);
  EXPECT_EQ(layout.fingers[2].caption, "Right index finger\nLive-scan rolled\n800x750");
  EXPECT_EQ(layout.fingers[3].width, 100);
  EXPECT_EQ(layout.fingers[2].height, 94);
}

TEST_F(HandsTest, EmptyPageKeepsTheFingerNames) {
  const display::HandsLayout layout = display::LayoutHandsPage(3);
  EXPECT_EQ(layout.fingers[14].caption, "Plain left four fingers");
  EXPECT_EQ(layout.fingers[14].record, -1);
  EXPECT_EQ(display::FingerSlot(13).left, 528);
  EXPECT_TRUE(messages.empty());
}

}  // namespace

TEST(HandsView, ThumbnailsAverageTheAreaTheyCover) {
  nist::RecordImage grey;
  grey.format = nist::RecordImage::Format::Grey8;
  grey.width = 4;
  grey.height = 2;
  grey.pixels = {0, 10, 100, 200, 20, 30, 0, 100};
  const QImage t = display::Thumbnail(grey, 2, 1);
  ASSERT_EQ(t.size(), QSize(2, 1));
  EXPECT_EQ(qGray(t.pixel(0, 0)), 15);   // (0 + 10 + 20 + 30) / 4
  EXPECT_EQ(qGray(t.pixel(1, 0)), 100);  // (100 + 200 + 0 + 100) / 4
  EXPECT_TRUE(display::Thumbnail(grey, 0, 5).isNull());
  EXPECT_TRUE(display::Thumbnail(nist::RecordImage{}, 2, 2).isNull());
}
