#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "windows/common/page_layout.h"

#include "record_layer/numbers.h"

using windows::FitImageToBox;
using windows::LayoutPage;
using windows::PageLayout;
using windows::Size;

namespace {

constexpr int kMargin = 20;  // a scroll bar of 15 + 5

struct LayoutCase {
  const char* name;
  int type;
  int width;
  int height;
  int grid_width;
  int code, value, description;
  int right_column_left;
  int image_width, image_height;  // the box; 0 x 0 when the page has no image
};

// clang-format off
const LayoutCase kLayoutCases[] = {
  // Design size: the narrow layout on every page.
  {"design type 10",     10, 784, 658, 374, 40, 100, 300, 380, 396, 442},
  {"design type 2",       2, 784, 658, 374, 40, 100, 300, 380,   0,   0},
  // 1000 wide: half excess 108, column 2 round(10.8) + 300.
  {"wide 1000 type 14",  14, 1000, 700, 482, 40, 482 - 40 - 311 - kMargin, 311, 488, 504, 484},
  // 785 and 800: the wide case with little excess; column 1 keeps the narrow layout's 100.
  {"wide 785 type 7",     7, 785, 658, 374, 40, 100, 300, 380, 397, 442},
  {"wide 800 type 2",     2, 800, 658, 382, 40, 100, 301, 388,   0,   0},
  // Page 1 narrower than the design: half excess -42, column 2 round(-4.2) + 300.
  {"type 1 at 700",       1, 700, 600, 332, 40, 700 - 40 - 296 - kMargin, 296, 332, 0, 0},
  {"type 1 at 1000",      1, 1000, 600, 482, 40, 1000 - 40 - 311 - kMargin, 311, 482, 0, 0},
  // A tab lower than the image top gives an empty box, not a negative one.
  {"short tab",           13, 784, 100, 374, 40, 100, 300, 380, 396,   0},
  // A tab so narrow that page 1's value column would be negative.
  {"type 1 at 100",       1, 100, 100, 32, 40, 0, 266, 32, 0, 0},
  // A tab narrower than the right column's left edge.
  {"narrow tab",          20, 300, 300, 374, 40, 100, 300, 380,   0,  84},
};
// clang-format on

TEST(PageLayoutTest, LaysOutEachCase) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    PageLayout layout;
    const auto g = LayoutPage(c.type, c.width, c.height, 40, kMargin, layout);
    EXPECT_EQ(g.grid_width, c.grid_width);
    EXPECT_EQ(g.code_column, c.code);
    EXPECT_EQ(g.value_column, c.value);
    EXPECT_EQ(g.description_column, c.description);
    EXPECT_EQ(g.right_column_left, c.right_column_left);
    EXPECT_EQ(g.image_width, c.image_width);
    EXPECT_EQ(g.image_height, c.image_height);
    EXPECT_EQ(g.has_image, c.type >= 3);
  }
}

// Codes wider than the design's column get their width in every layout;
// on a wide tab the values give up the room.
TEST(PageLayoutTest, TheCodeColumnHoldsTheCodes) {
  for (int type : {1, 2, 10}) {
    for (int width : {700, 784, 1000}) {
      SCOPED_TRACE(std::to_string(type) + " at " + std::to_string(width));
      PageLayout narrow_codes, wide_codes;
      const auto narrow = LayoutPage(type, width, 700, 40, kMargin, narrow_codes);
      const auto wide = LayoutPage(type, width, 700, 75, kMargin, wide_codes);
      EXPECT_EQ(wide.code_column, 75);
      EXPECT_EQ(wide.description_column, narrow.description_column);
      if (type == 1 || width > windows::kDesignWidth) {
        EXPECT_EQ(wide.value_column, std::max(type == 1 ? 0 : 100, narrow.value_column - 35));
      }
    }
  }
  PageLayout layout;
  EXPECT_EQ(LayoutPage(10, 784, 658, 10, kMargin, layout).code_column, 40);  // never below the design's
}

TEST(PageLayoutTest, NarrowLayoutKeepsThePreviousShare) {
  PageLayout layout;
  LayoutPage(10, 1000, 700, 40, kMargin, layout);
  EXPECT_EQ(layout.half_excess, 108);
  EXPECT_EQ(layout.right_column_left, 482);
  LayoutPage(10, 700, 700, 40, kMargin, layout);
  EXPECT_EQ(layout.half_excess, 108);
  EXPECT_EQ(layout.right_column_left, 482);
  EXPECT_EQ(layout.image_left, 380);
  // Page 2 sets only the box width.
  layout.image_box_height = 77;
  LayoutPage(2, 900, 700, 40, kMargin, layout);
  EXPECT_EQ(layout.image_box_width, 900 - (374 + 58 + 6) - windows::kImageMargin);
  EXPECT_EQ(layout.image_box_height, 77);
}

struct FitCase {
  double ratio;
  int box_width, box_height;
  Size expected;
};

TEST(PageLayoutTest, FitsImagesToTheBox) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // clang-format off
  const FitCase cases[] = {
    {2.0, 400, 300, {400, 200}},   // wider than the box: width limits
    {0.5, 200, 400, {200, 400}},   // first branch, height just fits
    {1.0, 404, 450, {404, 404}},   // the start ratio: a square of the smaller side
    {1.0, 300, 200, {200, 200}},
    {0.75, 404, 450, {338, 450}},  // round(337.5) is even 338
    {0.0, 300, 200, {200, 200}},   // a bitmap of width 0 counts as square
    {-2.0, 300, 200, {200, 200}},
    {inf, 300, 200, {200, 200}},
    {nan, 300, 200, {200, 200}},
    {1e-12, 300, 200, {0, 200}},   // extreme but finite: bounded by the box
    {1e12, 300, 200, {300, 0}},
    {1.5, -10, 100, {0, 0}},       // a negative box gives nothing
    {1.5, 0, 0, {0, 0}},
  };
  // clang-format on
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ratio << " in " << c.box_width << "x" << c.box_height);
    const Size s = FitImageToBox(c.ratio, c.box_width, c.box_height);
    EXPECT_EQ(s.width, c.expected.width);
    EXPECT_EQ(s.height, c.expected.height);
  }
}

TEST(PageLayoutTest, RoundsHalvesToEven) {
  EXPECT_EQ(windows::RoundHalfEven(10.8), 11);
  EXPECT_EQ(windows::RoundHalfEven(-4.2), -4);
  EXPECT_EQ(windows::RoundHalfEven(2.5), 2);
  EXPECT_EQ(windows::RoundHalfEven(3.5), 4);
  EXPECT_EQ(windows::RoundHalfEven(-2.5), -2);
  EXPECT_EQ(windows::RoundHalfEven(std::nan("")), 0);
}

}  // namespace
