// Layout of the fingerprint pages' hands view.
#include <gtest/gtest.h>

#include "display/hands_view.h"
#include "display/qt_image.h"
#include "record_layer/record_slots.h"
#include "support/store_fixture.h"

using namespace nist;
namespace t = nist::slot::t3to6;

namespace {

// Fixture for the layout tests. Records go straight into the store's list for their type, without
// reading a file, so a test chooses the exact text of the four fields set here.
class HandsTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  void Add(int type, std::string fgp, std::string hll, std::string vll, std::string imp = "1") {
    auto r = std::make_unique<NistRecord>(type);
    r->Slot(t::kFGP1) = std::move(fgp);
    r->Slot(t::kHLL) = std::move(hll);
    r->Slot(t::kVLL) = std::move(vll);
    r->Slot(t::kIMP) = std::move(imp);
    // The position a record gets in this list is the index that finger_slot_record reports, so the
    // order of Add calls matters.
    S().List(type).push_back(std::move(r));
  }
};

TEST(HandsView, ThumbnailSizes) {
  struct Case {
    const char *hll, *vll;
    display::ThumbSize size;
  };
  // The longer side becomes 100 and the other keeps the ratio: 750 * 100 / 800 = 93.75 gives 94,
  // and 416 * 100 / 480 = 86.7 gives 87. A zero height falls back to a full square, a zero width
  // stays 0, and text that is not a number, such as 12A, gives the same result as 0.
  const Case cases[] = {{"800", "750", {100, 94}}, {"500", "500", {100, 100}}, {"416", "480", {87, 100}},
                        {"800", "0", {100, 100}},  {"0", "500", {0, 100}},     {"12A", "500", {0, 100}}};
  for (const Case& c : cases) EXPECT_EQ(display::FingerThumbSize(c.hll, c.vll), c.size) << c.hll << "x" << c.vll;
}

TEST_F(HandsTest, FourteenFingersFillEverySlotAndTheLastRecordWins) {
  for (int k = 1; k <= 14; ++k) Add(4, std::to_string(k), "800", "750");
  // A second record for finger 3, at index 14. It must replace index 2 in the layout.
  Add(4, "3", "500", "500", "0");
  // Finger 0 at index 15 takes no slot, so entry 0 stays -1, yet the record still counts towards
  // the 16 in the message.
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
  // The slot's place on the page is fixed and needs no record.
  EXPECT_EQ(display::FingerSlot(13).left, 528);
  EXPECT_TRUE(messages.empty());
}

}  // namespace

TEST(HandsView, ThumbnailsAverageTheAreaTheyCover) {
  nist::RecordImage grey;
  grey.format = nist::RecordImage::Format::Grey8;
  grey.width = 4;
  grey.height = 2;
  // Two rows of four. Shrinking to 2 x 1 gives each output pixel a 2 x 2 block, small enough that
  // every sample in it counts.
  grey.pixels = {0, 10, 100, 200, 20, 30, 0, 100};
  const QImage t = display::Thumbnail(grey, 2, 1);
  ASSERT_EQ(t.size(), QSize(2, 1));
  EXPECT_EQ(qGray(t.pixel(0, 0)), 15);   // (0 + 10 + 20 + 30) / 4
  EXPECT_EQ(qGray(t.pixel(1, 0)), 100);  // (100 + 200 + 0 + 100) / 4
  // A zero target width, or a source without pixels, gives a null image.
  EXPECT_TRUE(display::Thumbnail(grey, 0, 5).isNull());
  EXPECT_TRUE(display::Thumbnail(nist::RecordImage{}, 2, 2).isNull());
}

// Each thumbnail pixel is the mean of the samples the rule picks: for a source
// span [a, b) of an output pixel, every max(1, (b - a) / 2)-th row and column
// from a. Checked pixel by pixel on grey and colour images at uneven ratios,
// down and up.
TEST(HandsView, ThumbnailsTakeTheSamplesTheRuleNames) {
  // Integer bounds of one output pixel: 37 to 13 gives [0, 2), then [2, 5). When enlarging, 7 to
  // 100 starts with 0 and 0, so the max keeps the span one sample wide and count never reaches
  // zero.
  auto span = [](int t, int source, int target) {
    const int a = static_cast<int>(int64_t{t} * source / target);
    return std::pair<int, int>(a, std::max(a + 1, static_cast<int>(int64_t{t + 1} * source / target)));
  };
  struct Case {
    nist::RecordImage::Format format;
    int width, height, thumb_width, thumb_height;
  };
  const Case cases[] = {{nist::RecordImage::Format::Grey8, 804, 752, 100, 94},
                        {nist::RecordImage::Format::Grey8, 37, 101, 13, 100},
                        {nist::RecordImage::Format::Rgb24, 250, 199, 100, 80},
                        {nist::RecordImage::Format::Grey8, 7, 5, 100, 71}};
  for (const Case& c : cases) {
    nist::RecordImage image;
    image.format = c.format;
    image.width = c.width;
    image.height = c.height;
    image.pixels.resize(static_cast<size_t>(image.stride()) * static_cast<size_t>(c.height));
    // Scattered but repeatable values, so that reading a neighbouring sample is likely to change
    // the mean.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    const QImage t = display::Thumbnail(image, c.thumb_width, c.thumb_height);
    ASSERT_EQ(t.size(), QSize(c.thumb_width, c.thumb_height));
    const int channels = image.bytes_per_pixel();
    // Mismatches are counted and checked once per case, which keeps a failure to one line instead
    // of thousands.
    int wrong = 0;
    for (int ty = 0; ty < c.thumb_height; ++ty) {
      const auto [y0, y1] = span(ty, c.height, c.thumb_height);
      for (int tx = 0; tx < c.thumb_width; ++tx) {
        const auto [x0, x1] = span(tx, c.width, c.thumb_width);
        for (int ch = 0; ch < channels; ++ch) {
          int sum = 0, count = 0;
          // A span of 8 steps by 4 and reads 2 samples; a span of 5 steps by 2 and reads 3.
          for (int y = y0; y < y1; y += std::max(1, (y1 - y0) / 2))
            for (int x = x0; x < x1; x += std::max(1, (x1 - x0) / 2), ++count)
              sum += image.pixels[static_cast<size_t>(y) * image.stride() + static_cast<size_t>(x * channels + ch)];
          // The mean is truncated, not rounded. The thumbnail must keep the source's channel count
          // and order for this index to match.
          wrong += t.constScanLine(ty)[tx * channels + ch] != sum / count;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << " to " << c.thumb_width << "x" << c.thumb_height;
  }
}
