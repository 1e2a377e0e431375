// Shared by the viewer's window tests: a viewer with its own home folder and
// scripted dialogs, and small images made in code.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>

#include "support/store_fixture.h"
#include "support/synthetic_images.h"
#include "support/window_test_support.h"
#include "windows/viewer/lumatrel_main_form.h"
#include "windows/viewer/scaled_image_view.h"

namespace vtest {

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { viewer_ = std::make_unique<TLumatrelMainForm>(); }
  void TearDown() override { viewer_.reset(); }
  TLumatrelMainForm& V() { return *viewer_; }
  // Recreates the window, as the next program start does.
  void Restart(const QString& command_line_file = QString()) {
    viewer_.reset();
    viewer_ = std::make_unique<TLumatrelMainForm>(command_line_file);
  }

  fixture::TempDir home_;
  fixture::EnvScope home_env_{"HOME", home_.path().c_str()};
  fixture::EnvScope xdg_env_{"XDG_CONFIG_HOME", nullptr};
  fixture::TempDir dir_;
  wtest::FakeUiScope ui_;
  std::unique_ptr<TLumatrelMainForm> viewer_;
};

// Colour pixels that differ in every channel from their neighbours.
inline QImage ColourImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y + 97) % 256));
  return image;
}

inline QImage RidgeGrey(int width, int height) {
  const std::vector<uint8_t> px = fixture::RidgeImage(width, height);
  QImage image(width, height, QImage::Format_Grayscale8);
  for (int y = 0; y < height; ++y) std::copy_n(px.data() + size_t(y) * width, width, image.scanLine(y));
  return image;
}

// Peak signal-to-noise ratio of two grey pictures of one size.
inline double Psnr(const QImage& a, const QImage& b) {
  const QImage ga = a.convertToFormat(QImage::Format_Grayscale8), gb = b.convertToFormat(QImage::Format_Grayscale8);
  double se = 0;
  for (int y = 0; y < ga.height(); ++y)
    for (int x = 0; x < ga.width(); ++x) {
      const double d = double(ga.constScanLine(y)[x]) - double(gb.constScanLine(y)[x]);
      se += d * d;
    }
  const double mse = se / (double(ga.width()) * ga.height());
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// True when both pictures hold the same colours at every pixel.
inline bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  const QImage ra = a.convertToFormat(QImage::Format_RGB888), rb = b.convertToFormat(QImage::Format_RGB888);
  for (int y = 0; y < ra.height(); ++y)
    if (!std::equal(ra.constScanLine(y), ra.constScanLine(y) + 3 * ra.width(), rb.constScanLine(y))) return false;
  return true;
}

}  // namespace vtest
