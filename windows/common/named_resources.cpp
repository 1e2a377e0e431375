/*
 * Draws the cursors and arrow bitmaps with QPainter and keeps them by name in one registry shared
 * by registration and lookups. RegisterNamedResources has to run first, once the GUI application
 * exists, because QBitmap needs it; until then the lookups give only their fallbacks.
 */
#include "windows/common/named_resources.h"

#include <QBitmap>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace windows {

namespace {

struct Registry {
  QHash<QString, QCursor> cursors;
  QHash<QString, QImage> bitmaps;
};

Registry& Resources() {
  static Registry registry;
  return registry;
}

// A 32 x 32 one-bit cursor from a drawing: black outline on white, the rest
// transparent.
QCursor MakeCursor(const QPainterPath& shape, int hot_x, int hot_y) {
  // QCursor shows a pixel black where both bitmaps are set, white where only the mask is, and
  // transparent where neither is.
  QBitmap bits(32, 32), mask(32, 32);
  bits.fill(Qt::color0);
  mask.fill(Qt::color0);
  {
    QPainter p(&mask);
    // Wider than the outline's pen of 1, so a white rim surrounds the black line and keeps it
    // visible on dark ground.
    p.setPen(QPen(Qt::color1, 3));
    p.setBrush(Qt::color1);
    p.drawPath(shape);
  }
  {
    QPainter p(&bits);
    p.setPen(QPen(Qt::color1, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
  }
  return QCursor(bits, mask, hot_x, hot_y);
}

QPainterPath Hand(bool closed) {
  QPainterPath path;
  path.addRoundedRect(8, 14, 16, 14, 4, 4);  // palm
  const int finger_height = closed ? 4 : 10;
  // Open fingers start at y 4 and closed ones at y 10. Both end at y 16, inside the palm that
  // starts at 14, so simplified can merge them into one outline.
  for (int i = 0; i < 4; ++i) path.addRoundedRect(8 + i * 4, 14 - finger_height, 4, finger_height + 2, 2, 2);
  path.addRoundedRect(3, 17, 6, 4, 2, 2);  // thumb
  return path.simplified();
}

QPainterPath Magnifier(bool plus) {
  QPainterPath path;
  path.addEllipse(4, 4, 20, 20);
  path.moveTo(21, 21);
  path.lineTo(30, 30);
  path.moveTo(9, 14);
  path.lineTo(19, 14);
  if (plus) {
    path.moveTo(14, 9);
    path.lineTo(14, 19);
  }
  return path;
}

QImage Arrow(bool down) {
  QImage image(16, 6, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const QPolygon triangle = down ? QPolygon({QPoint(4, 1), QPoint(12, 1), QPoint(8, 5)})
                                 : QPolygon({QPoint(4, 5), QPoint(12, 5), QPoint(8, 1)});
  p.drawPolygon(triangle);
  return image;
}

}  // namespace

void RegisterNamedResources() {
  Registry& r = Resources();
  // One call fills both maps, so testing the cursors is enough.
  if (!r.cursors.isEmpty()) return;
  r.cursors.insert(QStringLiteral("HAND_GRABBER"), MakeCursor(Hand(false), 16, 16));
  r.cursors.insert(QStringLiteral("HAND_GRABBER_FIST"), MakeCursor(Hand(true), 16, 16));
  // The hot spot is the centre of the lens, whose circle runs from 4 to 24.
  r.cursors.insert(QStringLiteral("ZOOM_IN"), MakeCursor(Magnifier(true), 14, 14));
  r.cursors.insert(QStringLiteral("ZOOM_OUT"), MakeCursor(Magnifier(false), 14, 14));
  r.bitmaps.insert(QStringLiteral("MORE_SETTINGS_ARROW_DOWN"), Arrow(true));
  r.bitmaps.insert(QStringLiteral("MORE_SETTINGS_ARROW_UP"), Arrow(false));
}

QCursor NamedCursor(const QString& name) { return Resources().cursors.value(name, QCursor(Qt::ArrowCursor)); }

QImage NamedBitmap(const QString& name) { return Resources().bitmaps.value(name); }

}  // namespace windows
