// The arithmetic of the record pages' layout: how the extra width of a wide
// tab is shared between the field table and the right column, and how a
// record image is fitted into the space below the record list. No widgets here.
#pragma once

#include "record_layer/numbers.h"

namespace windows {

// Design of a record page (tab client size 784 x 658).
inline constexpr int kDesignWidth = 784;
inline constexpr int kGridWidth = 374;
inline constexpr int kDesignRightColumnLeft = 380;
inline constexpr int kGap = kDesignRightColumnLeft - kGridWidth;
inline constexpr int kImageTop = 208;
inline constexpr int kListTop = 19;
inline constexpr int kComboTop = 176;
// Column widths of a field grid in the narrow layout.
inline constexpr int kCodeColumnWidth = 40;
inline constexpr int kValueColumnWidth = 100;
inline constexpr int kDescriptionColumnWidth = 300;
// Room kept between a record image and the tab's right and bottom edges.
inline constexpr int kImageMargin = 8;

// The layout values kept for the whole window between resizes.
struct PageLayout {
  int half_excess = 0;
  int right_column_left = kGridWidth;
  int image_left = kDesignRightColumnLeft;
  int image_box_width = 258;
  int image_box_height = 258;
};

// What one resize decides for the active page.
struct PageGeometry {
  int grid_width = kGridWidth;
  int code_column = kCodeColumnWidth;
  int value_column = kValueColumnWidth;
  int description_column = kDescriptionColumnWidth;
  int right_column_left = kDesignRightColumnLeft;  // Left of the IDC label, list and combo
  bool has_image = false;                          // pages 3 .. 99
  int image_left = kDesignRightColumnLeft;
  int image_width = 0;  // the box; FitImage gives the picture's size in it
  int image_height = 0;
};

// Lays out page record_type (1 .. 22, 98, 99) on a tab of client size
// width x height. code_column is the width the codes need (never less than
// the design's);
// grid_right_margin the scroll-bar width + 5. Updates the kept values as a
// resize does. No size comes out negative.
PageGeometry LayoutPage(int record_type, int width, int height, int code_column, int grid_right_margin,
                        PageLayout& layout);

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// The largest size of the given width/height ratio that fits the box (the
// picture keeps its top left corner). A ratio of 0 or not finite counts as
// 1.0; sizes never go below 0.
Size FitImageToBox(double ratio, int box_width, int box_height);

// Halves to the even neighbour (the record layer's rounding).
using nist::RoundHalfEven;

}  // namespace windows
