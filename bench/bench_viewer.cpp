// The single-image viewer on a 4000 x 5000 grey print: opening and showing a
// WSQ (0.75 bit/pixel) and a PNG file beside the bare decode of the same file
// (target: at most 1.5 times it), and one zoom or pan step repainted (target:
// under 16 ms; only the visible part is scaled).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "image_codecs/codec_api.h"
#include "image_codecs/raster_platform_formats.h"
#include "support/bench_gui_support.h"
#include "support/synthetic_images.h"
#include "windows/common/ui_services.h"
#include "windows/viewer/lumatrel_main_form.h"
#include "windows/viewer/scaled_image_view.h"

namespace {

using fixture::QuietUi;

constexpr int kWidth = 4000;
constexpr int kHeight = 5000;

std::string g_home;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The print written once in both formats.
const std::string& PrintFile(bool wsq) {
  static const std::pair<std::string, std::string> files = [] {
    const std::vector<uint8_t> grey = fixture::RidgeImage(kWidth, kHeight);
    std::vector<uint8_t> wsq_bytes, png_bytes;
    static_cast<void>(codec::wsq_encode_buffer(grey, kWidth, kHeight, 0.75, 500, "", wsq_bytes));
    static_cast<void>(codec::encode_png_memory(grey.data(), kWidth, kHeight, 1, png_bytes));
    const std::string w = g_home + "/print.wsq", p = g_home + "/print.png";
    std::ofstream(w, std::ios::binary).write(reinterpret_cast<const char*>(wsq_bytes.data()), std::streamsize(wsq_bytes.size()));
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png_bytes.data()), std::streamsize(png_bytes.size()));
    return std::make_pair(w, p);
  }();
  return wsq ? files.first : files.second;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The file read and decoded by the codec alone, nothing more.
bool BareDecode(const std::string& path, bool wsq) {
  const std::vector<uint8_t> bytes = ReadAll(path);
  if (wsq) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0, ppi = 0;
    std::optional<std::string> comment;
    return codec::wsq_decode_buffer(bytes, pixels, w, h, ppi, comment) == 1 && w == kWidth;
  }
  codec::DecodedImage image;
  return codec::decode_png_memory(bytes, image) && image.width == kWidth;
}

std::unique_ptr<TLumatrelMainForm> ShownViewer() {
  auto viewer = std::make_unique<TLumatrelMainForm>();
  viewer->show();
  QCoreApplication::processEvents();
  return viewer;
}

// Opening through the viewer (status line, 1:1 view, painted) beside the
// bare decode, in turn within each iteration; ratio is open / decode.
void BM_OpenAndShow(benchmark::State& state) {
  const bool wsq = state.range(0) == 1;
  state.SetLabel(wsq ? "WSQ 0.75" : "PNG");
  QuietUi::messages = 0;
  const std::string& path = PrintFile(wsq);
  const auto viewer = ShownViewer();
  double decode = 0, open = 0;
  bool ok = true;
  for (auto _ : state) {
    auto start = Clock::now();
    ok = BareDecode(path, wsq) && ok;
    decode += Seconds(start);
    start = Clock::now();
    ok = viewer->OpenFile(QString::fromStdString(path)) && ok;
    viewer->ScrollBox()->viewport()->repaint();
    const double t = Seconds(start);
    open += t;
    state.SetIterationTime(t);
  }
  if (!ok || QuietUi::messages > 0 || viewer->ImageWidth() != kWidth) state.SkipWithError("the print did not open");
  const double n = double(state.iterations());
  state.counters["decode_ms"] = decode / n * 1e3;
  state.counters["open_ms"] = open / n * 1e3;
  state.counters["ratio"] = decode > 0 ? open / decode : 0;
}
BENCHMARK(BM_OpenAndShow)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// One zoom step and the repaint it causes, alternating in and out about a
// large display size (the image drawn at about 3000 x 3800 and 2300 x 2900).
void BM_ZoomStep(benchmark::State& state) {
  QuietUi::messages = 0;
  const auto viewer = ShownViewer();
  if (!viewer->OpenFile(QString::fromStdString(PrintFile(false)))) {
    state.SkipWithError("the print did not open");
    return;
  }
  viewer->FitViewSpeedButtonClick();
  for (int i = 0; i < 30; ++i) viewer->ZoomInSpeedButtonClick();
  double worst = 0;
  bool in = false;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (in)
      viewer->ZoomInSpeedButtonClick();
    else
      viewer->ZoomOutSpeedButtonClick();
    viewer->ScrollBox()->viewport()->repaint();
    worst = std::max(worst, Seconds(start));
    in = !in;
  }
  state.counters["display_height"] = viewer->DisplayHeight();
  state.counters["worst_ms"] = worst * 1e3;
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

// One pan step (a mouse move with the left button held on the image, 1:1)
// and its repaint.
void BM_PanStep(benchmark::State& state) {
  QuietUi::messages = 0;
  const auto viewer = ShownViewer();
  if (!viewer->OpenFile(QString::fromStdString(PrintFile(false)))) {
    state.SkipWithError("the print did not open");
    return;
  }
  QWidget* image = viewer->OutputImage();
  const QPointF at(100, 100);
  QMouseEvent press(QEvent::MouseButtonPress, at, image->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(image, &press);
  double worst = 0;
  int step = 0;
  for (auto _ : state) {
    const QPointF to(100 + (step % 2 ? 12 : -12), 100 + (step % 2 ? 8 : -8));
    ++step;
    const auto start = Clock::now();
    QMouseEvent move(QEvent::MouseMove, to, image->mapToGlobal(at) + (to - at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(image, &move);
    viewer->ScrollBox()->viewport()->repaint();
    worst = std::max(worst, Seconds(start));
  }
  state.counters["worst_ms"] = worst * 1e3;
}
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_home = fixture::MakeHeadlessHome();
  if (g_home.empty()) return 1;
  fixture::RunGuiBenchmarks(argc, argv, windows::Answer::Ok);
  std::error_code ec;
  std::filesystem::remove_all(g_home, ec);
  return 0;
}
