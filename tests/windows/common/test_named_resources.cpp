// The resources registered at start, by name.
#include <gtest/gtest.h>

#include <QApplication>

#include "windows/common/named_resources.h"

TEST(NamedResources, CursorsAndBitmapsByName) {
  // QApplication keeps a reference to argc, so the variable has to outlive it. The application
  // itself must exist before any cursor or pixmap is made.
  int argc = 0;
  QApplication app(argc, nullptr);
  windows::RegisterNamedResources();
  windows::RegisterNamedResources();  // once is enough; again changes nothing
  const QCursor hand = windows::NamedCursor(QStringLiteral("HAND_GRABBER"));
  EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
  EXPECT_EQ(hand.hotSpot(), QPoint(16, 16));
  EXPECT_EQ(windows::NamedCursor(QStringLiteral("ZOOM_OUT")).hotSpot(), QPoint(14, 14));
  EXPECT_EQ(windows::NamedCursor(QStringLiteral("HAND_GRABBER_FIST")).bitmap().size(), QSize(32, 32));
  // An unknown name is no error: a cursor falls back to the arrow, and a bitmap comes back null.
  EXPECT_EQ(windows::NamedCursor(QStringLiteral("NONE")).shape(), Qt::ArrowCursor);
  EXPECT_EQ(windows::NamedBitmap(QStringLiteral("MORE_SETTINGS_ARROW_UP")).size(), QSize(16, 6));
  EXPECT_TRUE(windows::NamedBitmap(QStringLiteral("OTHER")).isNull());
}
