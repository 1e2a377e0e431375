#include "display/qt_image.h"

namespace display {

QImage ToQImage(const nist::RecordImage& image) {
  if (image.empty()) return {};
  const QImage::Format format =
      image.format == nist::RecordImage::Format::Rgb24 ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
  return QImage(image.pixels.data(), image.width, image.height, static_cast<qsizetype>(image.stride()), format);
}

QImage ToQImageCopy(const nist::RecordImage& image) { return ToQImage(image).copy(); }

nist::RecordImage FromQImage(const QImage& source) {
  nist::RecordImage out;
  if (source.isNull()) return out;
  const bool grey = source.isGrayscale();
  const QImage img = source.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  out.format = grey ? nist::RecordImage::Format::Grey8 : nist::RecordImage::Format::Rgb24;
  out.width = img.width();
  out.height = img.height();
  out.pixels.resize(static_cast<size_t>(out.stride()) * out.height);
  for (int y = 0; y < out.height; ++y)
    std::copy_n(img.constScanLine(y), out.stride(), out.pixels.begin() + static_cast<ptrdiff_t>(y * out.stride()));
  return out;
}

}  // namespace display
