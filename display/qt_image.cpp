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
  struct Samples {
    int first, end, step;
  };
  auto samples_of = [](int t, int source, int target) {
    const int a = static_cast<int>(int64_t{t} * source / target);
    const int b = std::max(a + 1, static_cast<int>(int64_t{t + 1} * source / target));
    return Samples{a, b, std::max(1, (b - a) / kSamples)};
  };
  // Every row takes its samples from the same columns: each sample's byte in
  // a source row and the output byte it adds to, so that a sampled row is one
  // pass without branches that depend on the column.
  const size_t out_bytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
  std::vector<uint32_t> target, offset, per_output(out_bytes);
  for (int tx = 0; tx < width; ++tx) {
    const Samples cols = samples_of(tx, image.width, width);
    for (int c = 0; c < channels; ++c) {
      const size_t o = static_cast<size_t>(tx) * channels + c;
      for (int x = cols.first; x < cols.end; x += cols.step, ++per_output[o]) {
        target.push_back(static_cast<uint32_t>(o));
        offset.push_back(static_cast<uint32_t>(x * channels + c));
      }
    }
  }
  const size_t stride = static_cast<size_t>(image.stride());
  std::vector<uint32_t> sums(out_bytes);
  for (int ty = 0; ty < height; ++ty) {
    const Samples rows = samples_of(ty, image.height, height);
    std::fill(sums.begin(), sums.end(), 0);
    uint32_t sampled_rows = 0;
    for (int y = rows.first; y < rows.end; y += rows.step, ++sampled_rows) {
      const uint8_t* src = image.pixels.data() + static_cast<size_t>(y) * stride;
      for (size_t k = 0; k < target.size(); ++k) sums[target[k]] += src[offset[k]];
    }
    uchar* row = out.scanLine(ty);
    for (size_t o = 0; o < out_bytes; ++o) row[o] = static_cast<uchar>(sums[o] / (sampled_rows * per_output[o]));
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
