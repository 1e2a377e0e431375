// Makes the README's picture of the main window: a transaction built here (a
// Type-2 record, a WSQ fingerprint and its minutiae record) opened in the
// window on the offscreen platform, the minutiae page shown and the window
// written as a PNG. Usage: window_picture <file.png>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "image_codecs/codec_api.h"
#include "support/quiet_ui.h"
#include "support/synthetic_images.h"
#include "support/transaction_builder.h"
#include "windows/common/named_resources.h"
#include "windows/common/ui_services.h"
#include "windows/main_form/pellomar_main_form.h"

namespace {

constexpr int kSide = 320;  // pixels, at 500 ppi: a fingertip of 16 mm
constexpr double kPixelsPerHundredth = 500 * 0.00039;  // as the overlay scales a 500 ppi print

// The test ridges faded to paper outside an oval, so that they read as a
// fingertip's impression.
std::vector<uint8_t> Fingertip() {
  std::vector<uint8_t> px = fixture::RidgeImage(kSide, kSide);
  const double cx = kSide * 0.5, cy = kSide * 0.5, rx = kSide * 0.40, ry = kSide * 0.47;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
      const double keep = std::clamp((1.08 - d) / 0.16, 0.0, 1.0);
      uint8_t& p = px[static_cast<size_t>(y) * kSide + x];
      p = static_cast<uint8_t>(std::lround(255.0 - (255.0 - p) * keep));
    }
  return px;
}

// A position in the minutiae's units (hundredths of a millimetre, Y up from
// the bottom edge), four digits each.
std::string Position(double x, double y) {
  char text[16];
  std::snprintf(text, sizeof text, "%04ld%04ld", std::lround(x / kPixelsPerHundredth),
                std::lround((kSide - y) / kPixelsPerHundredth));
  return text;
}

// Minutiae on dark ridges of the rings around RidgeImage's centre, each
// pointing along its ring; index US XXXXYYYYTTT US quality US type, items
// RS-separated.
std::string MinutiaeItems(int& count) {
  const double cx = kSide * 0.45, cy = kSide * 0.55;
  struct Mark {
    int ring;  // ridge number counted out from the centre
    double degrees;
  };
  static constexpr Mark kMarks[] = {{2, 20}, {3, 200}, {4, 100}, {5, 310}, {6, 160}, {7, 40},
                                    {8, 250}, {9, 95},  {10, 340}, {11, 210}, {12, 130}, {12, 15}};
  std::string items;
  count = 0;
  for (const Mark& m : kMarks) {
    const double r = 9.0 * (m.ring + 0.75);  // the darkest line of the ring
    const double a = m.degrees * std::numbers::pi / 180.0;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a) / 1.2;
    // The ring's tangent on screen, as the overlay's stroke angle (pi - theta).
    const double along = std::atan2(std::cos(a) / 1.2, -std::sin(a)) * 180.0 / std::numbers::pi;
    const long theta = (std::lround(180.0 - along) % 360 + 360) % 360;
    char text[64];
    std::snprintf(text, sizeof text, "%d%c%s%03ld%c%d%c%c", count + 1, fixture::kUS[0], Position(x, y).c_str(), theta,
                  fixture::kUS[0], 60 + (count * 7) % 35, fixture::kUS[0], count % 3 == 0 ? 'B' : 'A');
    if (count > 0) items += fixture::kRS;
    items += text;
    ++count;
  }
  return items;
}

std::string Transaction() {
  std::vector<uint8_t> wsq;
  if (codec::wsq_encode_buffer(Fingertip(), kSide, kSide, 0.75, 500, "", wsq) != 1) return {};
  int minutiae = 0;
  const std::string items = MinutiaeItems(minutiae);
  fixture::TransactionBuilder b;
  b.Type1Fields({{2, "0502"}, {4, "CAR"}, {5, "20260312"}, {7, "DAI000000"}, {8, "ORI000000"},
                 {9, "TCN-0001"}, {11, "19.69"}, {12, "19.69"}});
  b.Tagged(2, 0, {{3, "0400"}, {18, "SMITH, JANE"}, {22, "19800101"}, {24, "F"}});
  b.Raw(4, 1,
        fixture::FixedRecord(fixture::FingerprintHeader(1, 0, {2}, 1, kSide, kSide, 1),
                             std::string(wsq.begin(), wsq.end())));
  b.Tagged(9, 1,
           {{3, "0"},
            {4, "S"},
            {5, "AFIS" + fixture::kUS + "PELLOMAR"},
            {6, "2"},
            {7, "T" + fixture::kUS + "WU"},
            {8, Position(kSide * 0.45, kSide * 0.55)},
            {9, Position(kSide * 0.70, kSide * 0.84)},
            {10, std::to_string(minutiae)},
            {11, "0"},
            {12, items}});
  return b.BuildString();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
    return 2;
  }
  const std::string out = std::filesystem::absolute(argv[1]).string();
  // The window reads and writes its settings under the home folder: a fresh
  // one, never the user's; and it is drawn headless, the same everywhere.
  const std::string home = fixture::MakeHeadlessHome();
  if (home.empty()) return 1;
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  qputenv("QT_QPA_PLATFORM", "offscreen");

  int rc = 1;
  {
    QApplication::setApplicationName(QStringLiteral("Pellomar"));
    QApplication app(argc, argv);
    windows::RegisterNamedResources();
    // Any message box means the transaction did not open as built: it is
    // printed and the picture is not written.
    fixture::QuietUi::messages = 0;
    auto previous = windows::SetUiServices(std::make_unique<fixture::QuietUi>(windows::Answer::Cancel));
    const std::string bytes = Transaction();
    const std::string file = home + "/tenprint.an2";
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    {
      TMainNISTForm form;
      form.show();
      QCoreApplication::processEvents();
      if (!bytes.empty()) form.FileOpen1Accept(QString::fromStdString(file));
      form.SelectRecordInTab(9, 1);
      QCoreApplication::processEvents();
      if (bytes.empty() || fixture::QuietUi::messages > 0 || form.ActivePageType() != 9) {
        std::fprintf(stderr, "the transaction did not open on its minutiae page\n");
      } else {
        // A palette of 256 colours keeps the file small; the window's greys
        // and the few overlay colours lose nothing that shows.
        const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        QImageWriter writer(QString::fromStdString(out), "png");
        writer.setQuality(0);  // for PNG: the strongest compression
        if (writer.write(shot)) {
          rc = 0;
        } else {
          std::fprintf(stderr, "%s: %s\n", out.c_str(), qPrintable(writer.errorString()));
        }
      }
    }
    windows::SetUiServices(std::move(previous));
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return rc;
}
