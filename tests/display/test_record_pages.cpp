/*
 * Checks how a record's page is prepared for display: caption and aspect-ratio helpers, the
 * placeholder picture, the fill order of the pages, and what decoding a page returns. The decoding
 * tests put records straight into the shared store through Add, and DecodePage then works from
 * that store. One QGuiApplication serves the whole run and is created before the first test,
 * because Qt needs it to draw text.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <string>
#include <vector>

#include "display/record_pages.h"
#include "support/store_fixture.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The offscreen plugin lets the tests run on a machine with no display server; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv for its whole life, so these must
    // outlive SetUp.
    static int argc = 1;
    static char arg0[] = "display_test";
    static char* argv[] = {arg0, nullptr};
    if (!QGuiApplication::instance()) app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QGuiApplication> app_;
};
::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

class RecordPagesTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }

  // A record of the type with the IDC and a w x h grey bitmap.
  nist::NistRecord& Add(int type, const std::string& idc, int w = 0, int h = 0) {
    auto record = std::make_unique<nist::NistRecord>(type);
    record->IDC = idc;
    if (w > 0 || h > 0) {
      record->bitmap.format = nist::RecordImage::Format::Grey8;
      record->bitmap.width = w;
      record->bitmap.height = h;
      record->bitmap.pixels.assign(static_cast<size_t>(w) * h, 200);
    }
    // No reader runs here, so the presence flag that goes with the list is set by hand.
    S().record_present[nist::TypeSlot(type)] = 1;
    S().List(type).push_back(std::move(record));
    // The list owns the record through a pointer, so this reference stays good when a later Add
    // grows the list.
    return *S().List(type).back();
  }
};

TEST_F(RecordPagesTest, PureParts) {
  EXPECT_EQ(display::WaitCaption(14),
            QStringLiteral("Please wait... Creating Type-14 images... It might take several minutes..."));
  nist::RecordImage image;
  EXPECT_EQ(display::AspectRatioOf(image), 1.0);  // nothing decoded
  image.width = 300;
  image.height = 200;
  EXPECT_EQ(display::AspectRatioOf(image), 1.5);
  for (int t : {11, 12, 18, 21, 22, 98, 1, 2}) EXPECT_FALSE(display::HasImageStep(t)) << t;
  for (int t : {3, 7, 8, 9, 10, 13, 19, 20, 99}) EXPECT_TRUE(display::HasImageStep(t)) << t;
}

TEST_F(RecordPagesTest, PlaceholderIsGreenAndSaysEmpty) {
  for (int t = 3; t <= 6; ++t) {
    const QImage p = display::MakePlaceholderBitmap(t);
    EXPECT_EQ(p.size(), QSize(100, 100));
    EXPECT_EQ(p.pixelColor(2, 2), QColor(0, 128, 0));
    bool has_text = false;
    for (int y = 0; y < 100 && !has_text; ++y)
      for (int x = 20; x < 100 && !has_text; ++x) has_text = p.pixelColor(x, y) != QColor(0, 128, 0);
    EXPECT_TRUE(has_text) << t;
  }
}

TEST_F(RecordPagesTest, Type9IsFilledLastAfterEveryOtherType) {
  const auto& order = display::kPageFillOrder;
  EXPECT_EQ(order.front(), 1);
  EXPECT_EQ(order.back(), 9);
  // Checking the back alone would let a second 9 slip in earlier in the order.
  EXPECT_EQ(std::count(order.begin(), order.end(), 9), 1);
  for (int t : {2, 8, 10, 22, 98, 99}) EXPECT_EQ(std::count(order.begin(), order.end(), t), 1) << t;
}

TEST_F(RecordPagesTest, DecodedPageShowsTheFirstRecordsImage) {
  Add(14, "1", 300, 150);
  Add(14, "2", 10, 10);
  EXPECT_EQ(display::RecordIdcs(14), (QStringList{"1", "2"}));
  int pumps = 0;
  const display::DecodedPage page = display::DecodePage(14, [&pumps] { ++pumps; });
  EXPECT_EQ(page.first.image.size(), QSize(300, 150));
  EXPECT_DOUBLE_EQ(page.first.aspect_ratio, 2.0);
  EXPECT_FALSE(page.hands.has_value());
  EXPECT_EQ(pumps, 2);  // once per record
  EXPECT_EQ(S().images_created[nist::TypeSlot(14)], 1);

  Add(9, "1");
  EXPECT_DOUBLE_EQ(display::DecodePage(9, {}).first.aspect_ratio, 1.0);  // nothing to draw over: height 0
}

TEST_F(RecordPagesTest, FingerprintPagesComeWithTheirHandsLayout) {
  Add(4, "1", 8, 8);
  const display::DecodedPage page = display::DecodePage(4, {});
  // Stops the test here when the layout is absent, since the next line dereferences the optional.
  ASSERT_TRUE(page.hands.has_value());
  EXPECT_EQ(page.hands->fingers[1].caption, "Right thumb");
}

}  // namespace
