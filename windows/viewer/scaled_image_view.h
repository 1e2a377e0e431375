// The viewer's image control: shows its picture drawn at the control's size.
// Only the part that is exposed is scaled when it paints, so a zoom or pan
// step on a large image costs what the visible area costs, not the image.
#pragma once

#include <QImage>
#include <QWidget>

namespace viewer {

class ScaledImageView : public QWidget {
 public:
  explicit ScaledImageView(QWidget* parent = nullptr);

  // The picture (shared, not copied); a null image clears it.
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  bool HasPicture() const { return !picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace viewer
