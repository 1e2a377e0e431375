// The viewer's display: fit, 1:1 and zoom about the view's centre, placing
// and panning the image, the keys and the mouse wheel that step through the
// folder, and the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "windows/common/ui_services.h"
#include "windows/viewer/lumatrel_main_form.h"
#include "windows/viewer/scaled_image_view.h"
#include "windows/viewer/viewer_texts.h"

using namespace viewer;

namespace {

// Zoom steps end where a side would leave this range.
constexpr int kMinZoomSide = 101;
constexpr int kMaxZoomSide = 4083;

// Key preview off and the zoom tool bar disabled while a display step runs.
class DisplayStep {
 public:
  // Holds a reference and a pointer, so flag and panel must outlive the step. The end switches
  // both on whatever their state was before, so steps must not be nested: the inner one would do
  // it too early. ZoomImage therefore runs under its caller's step and makes none of its own.
  DisplayStep(bool& key_preview, QWidget* panel) : key_preview_(key_preview), panel_(panel) {
    key_preview_ = false;
    panel_->setEnabled(false);
  }
  ~DisplayStep() {
    panel_->setEnabled(true);
    key_preview_ = true;
  }
  DisplayStep(const DisplayStep&) = delete;
  DisplayStep& operator=(const DisplayStep&) = delete;

 private:
  bool& key_preview_;
  QWidget* panel_;
};

}  // namespace

// Counted from the visible area's top left corner, as last given to PlaceImage; negative when the
// image starts left of or above it.
QPoint TLumatrelMainForm::ImagePosition() const { return image_pos_; }

void TLumatrelMainForm::PlaceImage(int left, int top) {
  // The canvas covers the visible area and the image, so scrolling reaches
  // every part of an image larger than the box; it is scrolled so the
  // visible area's corner stays where the positions count from.
  image_pos_ = QPoint(left, top);
  const QSize view = scroll_box_->viewport()->size();
  // With a view of 800 x 600 and an image of 1000 x 500 at (-100, 50), min_x is -100 and max_x
  // 900, so the canvas is 1000 wide, the image sits at 0 and the bar at 100. Vertically min_y is 0
  // and max_y 600: the image sits at 50 with no scrolling.
  const int min_x = std::min(0, left), min_y = std::min(0, top);
  const int max_x = std::max(view.width(), left + output_image_->width());
  const int max_y = std::max(view.height(), top + output_image_->height());
  // Sized before the bars are set, since their range follows the canvas and setValue cuts a value
  // to that range.
  canvas_->resize(max_x - min_x, max_y - min_y);
  output_image_->move(left - min_x, top - min_y);
  scroll_box_->horizontalScrollBar()->setValue(-min_x);
  scroll_box_->verticalScrollBar()->setValue(-min_y);
}

// Resizes before calling PlaceImage, which reads the control's size. A fit in a very small box can
// give negative sides, which become 0 here. The callers record display_width_ and display_height_
// themselves.
void TLumatrelMainForm::DrawAt(int width, int height, int left, int top) {
  output_image_->resize(std::max(0, width), std::max(0, height));
  output_image_->SetPicture(source_bitmap_);
  PlaceImage(left, top);
}

void TLumatrelMainForm::FitViewSpeedButtonClick() {
  if (!ShowsImage()) return;
  const DisplayStep step(key_preview_, zoom_panel_);
  const int bw = scroll_box_->width(), bh = scroll_box_->height();
  // A margin of 20 is kept in each direction, the width being tried first. With a box of 820 x 620
  // and an aspect ratio of 1, w and h start as 800; only 600 is free in height, so both become 600
  // and the image is placed at (110, 10).
  int w = bw - 20;
  int h = int(std::floor(w / aspect_ratio_));
  if (bh - 20 < h) {
    h = bh - 20;
    w = int(std::floor(h * aspect_ratio_));
  }
  DrawAt(w, h, (bw - w) / 2, (bh - h) / 2);
  display_width_ = w;
  display_height_ = h;
}

void TLumatrelMainForm::OriginalSizeSpeedButtonClick() {
  if (!ShowsImage()) return;
  const DisplayStep step(key_preview_, zoom_panel_);
  const int w = source_bitmap_.width(), h = source_bitmap_.height();
  // Centred in the page when it fits; otherwise scrolled to the middle.
  const int x = (image_page_->width() - w) / 2;
  const int y = (image_page_->height() - h) / 2;
  const QSize view = scroll_box_->viewport()->size();
  // With a page 820 wide, a view 800 wide and an image of 1000, x is -90, so the left edge goes to
  // -(200 / 2) = -100 and 100 pixels are hidden on each side.
  DrawAt(w, h, x > 0 ? x : -((w - view.width()) / 2), y > 0 ? y : -((h - view.height()) / 2));
  display_width_ = w;
  display_height_ = h;
}

// Scales the distance from the box's centre to the image's corner by the same factor as the size,
// so the picture point at the centre stays there. With a box 800 wide, an image 400 wide at 200
// and a factor of 1.5, dx goes from -200 to -300 and the width to 600; ZoomImage then places it at
// 100, still centred on 400.
void TLumatrelMainForm::ZoomInSpeedButtonClick() {
  if (!ShowsImage()) return;
  const DisplayStep step(key_preview_, zoom_panel_);
  const double f = zoom_factor_;
  const int dx = image_pos_.x() - scroll_box_->width() / 2;
  const int dy = image_pos_.y() - scroll_box_->height() / 2;
  zoom_offset_x_ = int(std::floor(dx * f));
  zoom_offset_y_ = int(std::floor(dy * f));
  pending_zoom_ = QSize(int(std::floor(display_width_ * f)), int(std::floor(display_height_ * f)));
  ZoomImage();
}

// Mirrors zooming in by division, but rounding down means the two are not exact opposites: a width
// of 333 at factor 1.5 goes to 499 and comes back as 332.
void TLumatrelMainForm::ZoomOutSpeedButtonClick() {
  if (!ShowsImage()) return;
  const DisplayStep step(key_preview_, zoom_panel_);
  const double f = zoom_factor_;
  const int dx = image_pos_.x() - scroll_box_->width() / 2;
  const int dy = image_pos_.y() - scroll_box_->height() / 2;
  zoom_offset_x_ = int(std::floor(dx / f));
  zoom_offset_y_ = int(std::floor(dy / f));
  pending_zoom_ = QSize(int(std::floor(display_width_ / f)), int(std::floor(display_height_ / f)));
  ZoomImage();
}

// Works on zoom_offset_x_, zoom_offset_y_ and pending_zoom_, which the caller must have set just
// before. A refused step leaves the display as it was: a width of 3000 at factor 1.5 would be
// 4500, and it is not cut to 4083.
void TLumatrelMainForm::ZoomImage() {
  const int w = pending_zoom_.width(), h = pending_zoom_.height();
  // A step that would leave the range is refused as a whole.
  if (w < kMinZoomSide || w > kMaxZoomSide || h < kMinZoomSide || h > kMaxZoomSide) return;
  DrawAt(w, h, zoom_offset_x_ + scroll_box_->width() / 2, zoom_offset_y_ + scroll_box_->height() / 2);
  display_width_ = w;
  display_height_ = h;
}

// Centres the image at its present size; the size itself is not changed. An image larger than the
// box gets a negative position, so both sides are cut alike.
void TLumatrelMainForm::RestoreOriginalSize() {
  if (!ShowsImage()) return;
  PlaceImage((scroll_box_->width() - output_image_->width()) / 2,
             (scroll_box_->height() - output_image_->height()) / 2);
}

// --- Zoom value ------------------------------------------------------------------------

bool TLumatrelMainForm::ZoomEditChange() {
  // The result is true only when the text became the new zoom_factor_. Empty or unfinished text is
  // left as typed, while a number outside 1 to 2 is reported and replaced by zoom_edit_value_.
  const QString text = zoom_edit_->text();
  if (text.isEmpty()) return false;
  bool ok = false;
  const double value = QLocale().toDouble(text, &ok);
  if (!ok) return false;  // not a number yet: the edit keeps the text
  const QString restored = QLocale().toString(zoom_edit_value_, 'g', QLocale::FloatingPointShortest);
  if (value < 1) {
    windows::Ui().ShowMessage(this, QString::fromLatin1(kCaption), QString::fromLatin1(kMsgZoomTooSmall),
                              windows::DialogKind::Information, windows::Buttons::Ok);
    zoom_edit_->setText(restored);
    return false;
  }
  if (value > 2) {
    windows::Ui().ShowMessage(this, QString::fromLatin1(kCaption), QString::fromLatin1(kMsgZoomTooLarge),
                              windows::DialogKind::Information, windows::Buttons::Ok);
    zoom_edit_->setText(restored);
    return false;
  }
  const QSignalBlocker block(zoom_track_bar_);
  // The bar counts tenths above 1. In binary, 1.2 - 1 comes out slightly under 0.2, and without
  // the small addend 1.2 would give 1 and not 2. A value of 1 gives 0, which is raised to 1, while
  // zoom_factor_ keeps the exact value.
  zoom_track_bar_->setValue(std::clamp(int(std::floor((value - 1) * 10 + 1e-9)), 1, 10));
  zoom_factor_ = value;
  return true;
}

bool TLumatrelMainForm::ZoomEditKeyAccepted(int key, const QString& text) const {
  switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    default:
      break;
  }
  if (text.size() > 61) return false;
  const QChar separator = QLocale().decimalPoint().at(0);
  if (key == Qt::Key_Comma || key == Qt::Key_Period) {
    const QChar typed = key == Qt::Key_Comma ? QLatin1Char(',') : QLatin1Char('.');
    // The locale's own separator is taken, and once: where it is a comma, a period is refused.
    return typed == separator && !text.contains(separator);
  }
  return key >= Qt::Key_0 && key <= Qt::Key_9;
}

// --- Keys and browsing -----------------------------------------------------------------

bool TLumatrelMainForm::FormKeyDown(int key) {
  key_preview_ = false;
  struct Restore {
    bool& flag;
    ~Restore() { flag = true; }
  } restore{key_preview_};
  // Handled before the page test, so Escape closes the window from every page; the keys below act
  // on the image page only.
  if (key == Qt::Key_Escape) {
    close();
    return true;
  }
  if (page_control_->currentWidget() != image_page_) return false;
  switch (key) {
    case Qt::Key_O:
      OpenButtonClick();
      return true;
    case Qt::Key_S:
      if (!ShowsImage()) return false;
      SaveButtonClick();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        showNormal();
      else
        showMaximized();
      return true;
    case Qt::Key_F1:
    case Qt::Key_Help:
      MenuItemHelpContentsClick();
      return true;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
    case Qt::Key_Right:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      BrowseStep(key);
      return true;
    default:
      return false;
  }
}

void TLumatrelMainForm::BrowseStep(int key) {
  if (!browse_list_valid_) GetListOfImagesInCurrentDirectory();
  const int count = int(browse_list_.size());
  if (count < 2) return;
  switch (key) {
    case Qt::Key_Home: browse_index_ = 0; break;
    case Qt::Key_End: browse_index_ = count - 1; break;
    case Qt::Key_Left:
    // Steps wrap round: with 5 files, Left at 0 goes to 4 and Right at 4 goes to 0.
    case Qt::Key_PageUp: browse_index_ = browse_index_ - 1 < 0 ? count - 1 : browse_index_ - 1; break;
    default: browse_index_ = browse_index_ + 1 > count - 1 ? 0 : browse_index_ + 1; break;
  }
  // A file that does not open shows its message and keeps the image shown;
  // the position moves on all the same.
  if (browse_index_ != browse_shown_index_) OpenFile(browse_list_[browse_index_]);
  browse_shown_index_ = browse_index_;
}

// Goes through FormKeyDown, so a click obeys the same page test and key preview handling as the
// key.
void TLumatrelMainForm::NextImageButtonClick() { FormKeyDown(Qt::Key_Right); }

void TLumatrelMainForm::PreviousImageButtonClick() { FormKeyDown(Qt::Key_Left); }

// Files are sorted by name within each extension, not across the whole list: b.png comes before
// a.bmp if png is listed first.
void TLumatrelMainForm::GetListOfImagesInCurrentDirectory() {
  // Every input format but the raw Type-8 data, which needs its side file.
  QStringList extensions;
  for (qsizetype i = 0; i + 1 < input_extensions_.size(); ++i)
    extensions << input_extensions_[i].split(QLatin1Char(';'), Qt::SkipEmptyParts);
  browse_index_ = 0;
  browse_shown_index_ = -1;
  browse_list_.clear();
  if (!browse_folder_.isEmpty()) {
    // Extensions match whatever their case ("A.PNG" is a PNG image).
    const QDir folder(browse_folder_);
    for (const QString& extension : extensions) {
      const QStringList names = folder.entryList({QStringLiteral("*.") + extension}, QDir::Files | QDir::Readable,
                                                 QDir::Name);
      // No separator is put between the two, so browse_folder_ must end with one.
      for (const QString& name : names) browse_list_ << browse_folder_ + name;
    }
  }
  const QString chosen = chosen_file_name_.isEmpty() ? QString() : QFileInfo(chosen_file_name_).absoluteFilePath();
  const qsizetype at = browse_list_.indexOf(chosen);
  if (at >= 0) browse_index_ = int(at);
  // Set for an empty list too, so a folder without images is not read again at every key.
  browse_list_valid_ = true;
}

// --- Clipboard -------------------------------------------------------------------------

void TLumatrelMainForm::CopyButtonClick() {
  if (!ShowsImage()) return;
  QGuiApplication::clipboard()->setImage(source_bitmap_);
  paste_button_->setEnabled(true);
}

void TLumatrelMainForm::PasteButtonClick() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasImage()) return;
  const QImage pasted = QGuiApplication::clipboard()->image();
  if (pasted.isNull()) return;
  source_bitmap_ = pasted.allGray() ? pasted.convertToFormat(QImage::Format_Grayscale8)
                                    : pasted.convertToFormat(QImage::Format_RGB888);
  image_width_ = source_bitmap_.width();
  image_height_ = source_bitmap_.height();
  aspect_ratio_ = image_height_ != 0 ? double(image_width_) / image_height_ : 1.0;
  output_image_->resize(image_width_, image_height_);
  output_image_->SetPicture(source_bitmap_);
  // Zoom steps start from the pasted image's own size.
  display_width_ = image_width_;
  display_height_ = image_height_;
  depth_text_ = DepthTextOf(source_bitmap_, depth_text_);
  SetStatusText(QStringLiteral("Image info: width = ") + QString::number(image_width_) + QStringLiteral(", height = ") +
                QString::number(image_height_) + QStringLiteral(", depth := ") + depth_text_);
  // Must follow the resize above, because it centres by the control's current size.
  RestoreOriginalSize();
  page_control_->setCurrentWidget(image_page_);
}
