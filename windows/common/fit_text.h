// Dialogs laid out at fixed design sizes: captions grow to their text at the
// font in use, and the dialog grows to hold them, so no caption is cut off.
#pragma once

#include <QLabel>
#include <QLayout>
#include <QWidget>
#include <algorithm>

namespace windows {

// Every label of root that no layout places and whose text is wider or
// taller than the label is widened (never shrunk) to its size hint; root
// then grows to hold the widened labels with its own margin of 8 pixels.
inline void FitLabelsToText(QWidget* root) {
  int right = 0;
  for (QLabel* label : root->findChildren<QLabel*>()) {
    if (label->text().isEmpty() || label->wordWrap()) continue;
    const QWidget* parent = label->parentWidget();
    if (parent && parent->layout() && parent->layout()->indexOf(label) >= 0) continue;
    const QSize hint = label->sizeHint();
    if (label->width() >= hint.width() && label->height() >= hint.height()) continue;
    label->resize(std::max(label->width(), hint.width()), std::max(label->height(), hint.height()));
    if (label->parentWidget() == root) right = std::max(right, label->geometry().right() + 1);
  }
  if (right + 8 > root->width()) root->resize(right + 8, root->height());
}

// A status line placed by hand: as tall as its font needs, never below the
// design's 23 pixels.
inline int StatusLineHeight(const QWidget& bar) { return std::max(23, bar.sizeHint().height()); }

}  // namespace windows
