#include <gtest/gtest.h>

#include <QGuiApplication>
#include <map>
#include <string>
#include <vector>

#include "display/record_pages.h"
#include "support/store_fixture.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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

// Records what the fill does to the pages, as "call:type" lines.
class FakePages : public display::RecordPagesView {
 public:
  std::vector<std::string> calls;
  std::map<int, QStringList> lists;
  std::map<int, QImage> images;
  std::vector<QString> captions;
  std::map<int, bool> visible;
  int active = 1;
  QString caption = QStringLiteral("Please wait... Processing file - x.an2");

  void LoadType1Grid() override { calls.push_back("type1"); }
  void SyncHandsViewMode(int t, int mode) override { calls.push_back("mode:" + std::to_string(t) + "=" + std::to_string(mode)); }
  void SetRecordList(int t, const QStringList& idcs) override {
    lists[t] = idcs;
    calls.push_back("list:" + std::to_string(t));
  }
  void ShowRecordFields(int t, int i) override { calls.push_back("fields:" + std::to_string(t) + "/" + std::to_string(i)); }
  void SetPageImage(int t, const QImage& image) override {
    images[t] = image;
    calls.push_back("image:" + std::to_string(t));
  }
  void LayoutHandsPage(int t) override { calls.push_back("hands:" + std::to_string(t)); }
  void SelectListItem(int t, int i) override { calls.push_back("select:" + std::to_string(t) + "/" + std::to_string(i)); }
  void ShowTab(int t) override {
    visible[t] = true;
    active = t;
  }
  bool TabVisible(int t) const override {
    auto it = visible.find(t);
    return it != visible.end() && it->second;
  }
  void ActivatePage(int t) override { active = t; }
  QString Caption() const override { return caption; }
  void SetCaption(const QString& c) override {
    caption = c;
    captions.push_back(c);
  }
  void PumpEvents() override {}
  void Relayout() override { calls.push_back("relayout"); }

  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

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
    S().record_present[nist::TypeSlot(type)] = 1;
    S().List(type).push_back(std::move(record));
    return *S().List(type).back();
  }
  display::PageState state_;
  FakePages view_;
};

TEST_F(RecordPagesTest, PureParts) {
  EXPECT_EQ(display::AspectSlot(3), 1);
  EXPECT_EQ(display::AspectSlot(22), 20);
  EXPECT_EQ(display::AspectSlot(98), 21);
  EXPECT_EQ(display::AspectSlot(99), 22);
  EXPECT_EQ(display::AspectSlot(2), -1);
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

TEST_F(RecordPagesTest, FillsStalePagesInOrderWithType9Last) {
  Add(9, "1");
  Add(14, "1", 300, 150);
  Add(14, "2", 10, 10);
  Add(11, "3");
  S().record_present[nist::TypeSlot(1)] = 1;
  state_.SetAllStale(1);
  state_.active_page_setting = 14;
  display::ShowTransactionPages(view_, state_);

  const std::vector<std::string> expected_order = {"type1", "list:11", "list:14", "list:9"};
  std::vector<std::string> order;
  for (const auto& c : view_.calls)
    if (c == "type1" || c.rfind("list:", 0) == 0) order.push_back(c);
  EXPECT_EQ(order, expected_order);
  EXPECT_EQ(view_.lists[14], (QStringList{"1", "2"}));
  EXPECT_EQ(view_.images[14].size(), QSize(300, 150));  // the first record's image
  EXPECT_EQ(view_.images.count(11), 0u);                // no image step for Type-11
  EXPECT_DOUBLE_EQ(state_.tab_aspect_ratio[display::AspectSlot(14)], 2.0);
  EXPECT_DOUBLE_EQ(state_.tab_aspect_ratio[display::AspectSlot(9)], 1.0);  // height 0
  // Each decoder ran under its wait caption, and the caption came back.
  EXPECT_EQ(view_.captions.front(), display::WaitCaption(14));
  EXPECT_EQ(view_.caption, QStringLiteral("Please wait... Processing file - x.an2"));
  EXPECT_EQ(view_.active, 14);  // the remembered page, since its tab is shown
  for (int v : state_.page_images_stale) EXPECT_EQ(v, 0);
  for (int v : state_.page_fields_stale) EXPECT_EQ(v, 0);
  EXPECT_EQ(view_.Count("select:14/0"), 1);
}

TEST_F(RecordPagesTest, CleanPagesOnlyShowTheirTabs) {
  Add(10, "1", 4, 4);
  Add(9, "1");
  state_.active_page_setting = 23;  // not a page: the loop's last page stays active
  display::ShowTransactionPages(view_, state_);
  EXPECT_EQ(view_.Count("list:"), 0);
  EXPECT_EQ(view_.Count("image:"), 0);
  EXPECT_TRUE(view_.TabVisible(10));
  EXPECT_EQ(view_.active, 9);

  // Fields stale only: list and grid, no decode.
  state_.page_fields_stale[nist::TypeSlot(10)] = 1;
  state_.active_page_setting = 7;  // a type the transaction lacks
  display::ShowTransactionPages(view_, state_);
  EXPECT_EQ(view_.Count("list:10"), 1);
  EXPECT_EQ(view_.Count("image:"), 0);
  EXPECT_EQ(view_.active, 9);
}

TEST_F(RecordPagesTest, HandsModeFollowsTheState) {
  Add(4, "1", 8, 8);
  state_.SetAllStale(1);
  state_.hands_view_mode[1] = 2;
  display::ShowTransactionPages(view_, state_);
  EXPECT_EQ(view_.Count("mode:4=2"), 1);
  EXPECT_EQ(view_.Count("hands:4"), 1);
}

}  // namespace
