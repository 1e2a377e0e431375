/*
 * Works out a record page's column widths and image box from the tab's size, and the size of a
 * picture within a box. LayoutPage has two results: the returned geometry for this page, and the
 * caller's PageLayout, where a value that the branch taken does not set keeps what an earlier call
 * left.
 */
#include "windows/common/page_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace windows {

namespace {
int NonNegative(int v) { return v < 0 ? 0 : v; }
}  // namespace

PageGeometry LayoutPage(int record_type, int width, int height, int code_column, int grid_right_margin,
                        PageLayout& layout) {
  PageGeometry g;
  g.code_column = std::max(kCodeColumnWidth, code_column);
  // The value column below must subtract the raised width, not the one passed in.
  code_column = g.code_column;
  if (record_type == 1) {
    // The Type-1 grid fills its tab; only its columns follow the width.
    layout.half_excess = (width - kDesignWidth) / 2;
    layout.right_column_left = kGridWidth + layout.half_excess;
    g.grid_width = NonNegative(layout.right_column_left);
    // half_excess may be negative here: a tab 584 wide gives -100 and a description column of 290.
    g.description_column = NonNegative(RoundHalfEven(layout.half_excess * 0.1) + kDescriptionColumnWidth);
    g.value_column = NonNegative(width - code_column - g.description_column - grid_right_margin);
    g.right_column_left = layout.right_column_left;
    return g;
  }
  if (width > kDesignWidth) {
    // The grid gets half of the extra width. A tab 984 wide gives a grid of 474 and a description
    // column of 310; with 40 for the codes and a margin of 20, the values get 104.
    layout.half_excess = (width - kDesignWidth) / 2;
    layout.right_column_left = kGridWidth + layout.half_excess;
    g.grid_width = layout.right_column_left;
    g.description_column = RoundHalfEven(layout.half_excess * 0.1) + kDescriptionColumnWidth;
    // The values keep at least the narrow layout's column and take any room beyond it.
    g.value_column = std::max(kValueColumnWidth,
                              layout.right_column_left - code_column - g.description_column - grid_right_margin);
    g.right_column_left = layout.right_column_left + kGap;
  } else {
    g.grid_width = kGridWidth;
    g.value_column = kValueColumnWidth;
    g.description_column = kDescriptionColumnWidth;
    g.right_column_left = kDesignRightColumnLeft;
  }
  layout.image_left = g.right_column_left;
  g.image_left = layout.image_left;
  layout.image_box_width = NonNegative(width - layout.image_left - kImageMargin);
  // This page has no picture: has_image stays false and the kept box height is not touched.
  if (record_type == 2) return g;
  layout.image_box_height = NonNegative(height - kImageTop - kImageMargin);
  g.has_image = true;
  g.image_width = layout.image_box_width;
  g.image_height = layout.image_box_height;
  return g;
}

Size FitImageToBox(double ratio, int box_width, int box_height) {
  // Written as a negation so that NaN, which fails every comparison, is caught too.
  if (!(ratio > 0.0) || !std::isfinite(ratio)) ratio = 1.0;
  const double bw = std::max(box_width, 0);
  const double bh = std::max(box_height, 0);
  double w, h;
  // Fills the box's shorter side first and turns to the other if that overflows. In a box of 300 x
  // 400, ratio 0.5 makes width 300 need height 600, so the result is 200 x 400.
  if (bw < bh) {
    w = bw;
    h = RoundHalfEven(bw / ratio);
    if (h > bh) {
      h = bh;
      w = RoundHalfEven(bh * ratio);
    }
  } else {
    h = bh;
    w = RoundHalfEven(bh * ratio);
    if (w > bw) {
      w = bw;
      h = RoundHalfEven(bw / ratio);
    }
  }
  // Rounding may step one pixel past the box; the box is the limit.
  return {static_cast<int>(std::clamp(w, 0.0, bw)), static_cast<int>(std::clamp(h, 0.0, bh))};
}

}  // namespace windows
