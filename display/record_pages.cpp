/*
 * Gathers what a record page displays from the store. DecodePage runs the decode first, either the
 * one already started ahead or a new one, and afterwards reads the first record's bitmap and, for
 * types with a hands view, the layout. PageImageOf pairs a Qt copy of a bitmap with its aspect
 * ratio.
 */
#include "display/record_pages.h"

#include <QFont>
#include <QPainter>

#include "display/qt_image.h"
#include "record_layer/store.h"

namespace display {

bool HasImageStep(int record_type) {
  const auto info = nist::RecordTypeOf(record_type);
  return info && info->page_image;
}

double AspectRatioOf(const nist::RecordImage& image) {
  // Avoids a division by zero. Only the height is tested, so an image of width 0 and height 10
  // gives 0.0.
  if (image.height == 0) return 1.0;
  return static_cast<double>(image.width) / static_cast<double>(image.height);
}

QString WaitCaption(int record_type) {
  return QStringLiteral("Please wait... Creating Type-%1 images... It might take several minutes...").arg(record_type);
}

QImage MakePlaceholderBitmap(int record_type) {
  QImage image(100, 100, QImage::Format_RGB888);
  image.fill(QColor(0, 128, 0));
  int size = 15, y = 35;
  if (record_type == 5) y = 55;
  if (record_type == 6) {
    size = 16;
    y = 66;
  }
  QPainter painter(&image);
  QFont font = painter.font();
  font.setPixelSize(size);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // The design places the text's top at y.
  painter.drawText(QRect(20, y, 80, 100 - y), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Empty"));
  return image;
}

QStringList RecordIdcs(int record_type) {
  const nist::RecordList& list = nist::Store().List(record_type);
  QStringList idcs;
  idcs.reserve(static_cast<qsizetype>(list.size()));
  for (const auto& record : list) idcs << QString::fromUtf8(record->IDC.data(), static_cast<qsizetype>(record->IDC.size()));
  return idcs;
}

PageImage PageImageOf(const nist::RecordImage& bitmap) { return {ToQImageCopy(bitmap), AspectRatioOf(bitmap)}; }

DecodedPage DecodePage(int record_type, const EventPump& pump, DecodeAhead* ahead) {
  // Either branch has to end before the list is read below. With ahead given, record_type plays no
  // part in the decode, so both must stand for the same type.
  if (ahead)
    ahead->Finish(pump);
  else
    DecodeTypeImages(record_type, pump);
  DecodedPage page;
  const nist::RecordList& list = nist::Store().List(record_type);
  if (!list.empty()) page.first = PageImageOf(list.front()->bitmap);
  if (nist::HasHandsView(record_type)) page.hands = LayoutHandsPage(record_type);
  return page;
}

}  // namespace display
