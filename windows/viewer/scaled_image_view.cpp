/*
 * Paints a picture stretched over the widget: SetPicture stores it and asks for a repaint, and
 * paintEvent then fills the exposed area with the background, copies pixels one to one when the
 * sizes match, or scales just the source pixels behind that area.
 */
#include "windows/viewer/scaled_image_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace viewer {

ScaledImageView::ScaledImageView(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the background, so paintEvent must cover the exposed area itself, even
  // without a picture.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void ScaledImageView::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void ScaledImageView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect exposed = event->rect() & rect();
  if (picture_.isNull() || width() <= 0 || height() <= 0) {
    painter.fillRect(exposed, palette().window());
    return;
  }
  if (picture_.size() == size()) {
    painter.drawImage(exposed.topLeft(), picture_, exposed);
    return;
  }
  // The source pixels behind the exposed part, widened to whole pixels so
  // neighbouring paints meet without seams.
  const double sx = double(picture_.width()) / width();
  const double sy = double(picture_.height()) / height();
  const int x0 = std::clamp(int(std::floor(exposed.left() * sx)), 0, picture_.width() - 1);
  const int y0 = std::clamp(int(std::floor(exposed.top() * sy)), 0, picture_.height() - 1);
  const int x1 = std::clamp(int(std::ceil((exposed.right() + 1) * sx)), x0 + 1, picture_.width());
  const int y1 = std::clamp(int(std::ceil((exposed.bottom() + 1) * sy)), y0 + 1, picture_.height());
  // With a picture 100 wide in a widget of 300 and columns 100 to 148 exposed, x0 is 33 and x1 is
  // 50, so the target runs from 99 to 150 and the clip trims the excess.
  const QRectF target(x0 / sx, y0 / sy, (x1 - x0) / sx, (y1 - y0) / sy);
  painter.setClipRect(exposed);
  painter.drawImage(target, picture_, QRectF(x0, y0, x1 - x0, y1 - y0));
}

}  // namespace viewer
