#include "display/qt_image.h"

#include <algorithm>
#include <vector>

namespace display {

QImage ToQImage(const nist::RecordImage& image) {
  if (image.empty()) return {};
  const QImage::Format format =
      image.format == nist::RecordImage::Format::Rgb24 ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
  return QImage(image.pixels.data(), image.width, image.height, static_cast<qsizetype>(image.stride()), format);
}

QImage ToQImageCopy(const nist::RecordImage& image) { return ToQImage(image).copy(); }

QImage Thumbnail(const nist::RecordImage& image, int width, int height) {
  if (image.empty() || width <= 0 || height <= 0) return {};
  const int channels = image.bytes_per_pixel();
  QImage out(width, height, channels == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
  // At most 2 x 2 evenly spread samples of the area an output pixel covers:
  // a smooth thumbnail at a fixed cost, whatever the source size.
  constexpr int kSamples = 2;
  auto span_of = [](int t, int source, int target) {
    const int a = static_cast<int>(int64_t{t} * source / target);
    const int b = std::max(a + 1, static_cast<int>(int64_t{t + 1} * source / target));
    return std::pair<int, int>(a, b);
  };
  for (int ty = 0; ty < height; ++ty) {
    const auto [y0, y1] = span_of(ty, image.height, height);
    const int ystep = std::max(1, (y1 - y0) / kSamples);
    uchar* row = out.scanLine(ty);
    for (int tx = 0; tx < width; ++tx) {
      const auto [x0, x1] = span_of(tx, image.width, width);
      const int xstep = std::max(1, (x1 - x0) / kSamples);
      for (int c = 0; c < channels; ++c) {
        uint32_t sum = 0, count = 0;
        for (int y = y0; y < y1; y += ystep) {
          const uint8_t* src = image.pixels.data() + static_cast<size_t>(y) * image.stride();
          for (int x = x0; x < x1; x += xstep, ++count) sum += src[static_cast<size_t>(x) * channels + c];
        }
        row[tx * channels + c] = static_cast<uchar>(sum / count);
      }
    }
  }
  return out;
}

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
