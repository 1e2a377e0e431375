// The converter's run over a folder of 100 fingerprint-like PNGs (800 x 750)
// to WSQ: through the viewer window's Start button (offscreen; the settings
// dialog closed at once), through the bare run with the codec library's
// whole-file load and save, and the WSQ encode of the same pixels alone. Each
// reports files per second. Then, for the formats ImageMagick shares, the bare
// run and the window's Start on 1, 2, 4 and 8 workers, each beside `mogrify`
// over the same folder (when it is installed).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/batch_conversion.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/codec_image_files.h"
#include "image_codecs/codec_state.h"
#include "image_codecs/raster_platform_formats.h"
#include "platform/settings_folder.h"
#include "support/bench_gui_support.h"
#include "support/synthetic_images.h"
#include "windows/common/ui_services.h"
#include "windows/viewer/lumatrel_main_form.h"
#include "windows/viewer/wsq_properties_form.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 100, kWidth = 800, kHeight = 750;

struct Folder {
  fs::path root = fs::temp_directory_path() / "pellomar-bench-convert";
  std::vector<std::vector<uint8_t>> greys;
  Folder() {
    fs::remove_all(root);
    fs::create_directories(root / "in");
    for (int i = 0; i < kFiles; ++i) {
      greys.push_back(fixture::RidgeImage(kWidth, kHeight, uint32_t(i + 1)));
      std::vector<uint8_t> png;
      if (!codec::encode_png_memory(greys.back().data(), kWidth, kHeight, 1, png)) std::abort();
      const std::string name = (root / "in" / ("print" + std::to_string(i) + ".png")).string();
      if (!platform::WriteFileAtomically(name, png.data(), png.size())) std::abort();
    }
  }
  ~Folder() { fs::remove_all(root); }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

void BM_ConvertFolderToWsq(benchmark::State& state) {
  Folder& folder = TheFolder();
  int width = 0, height = 0;
  const uint8_t* planar = nullptr;
  display::BatchHooks hooks;
  hooks.open = [&](const std::string& path) {
    return codec::load_image_file(path, &width, &height, &planar) == 1 && width > 0;
  };
  hooks.save = [&](const std::string& path) {
    return codec::save_image_file(path, codec::kFormatWsq, width, height, planar) == 1;
  };
  const display::BatchRequest request{(folder.root / "in").string(), (folder.root / "out").string(), {"png"}, false,
                                      ".wsq"};
  for (auto _ : state) {
    const display::BatchResult result = display::RunBatchConversion(request, hooks);
    if (result.converted != kFiles) state.SkipWithError("not every file was converted");
  }
  state.counters["files/s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConvertFolderToWsq)->Unit(benchmark::kMillisecond)->UseRealTime();

// Through the viewer window's Start on `threads` workers, to the output row.
void RunViewerConverter(benchmark::State& state, int output_row) {
  Folder& folder = TheFolder();
  fs::create_directories(folder.root / "window-out");  // no "will be created" note
  TLumatrelMainForm viewer;
  viewer.SetConverterThreads(static_cast<unsigned>(state.range(0)));
  viewer.findChild<QLineEdit*>("InputDirectoryNameEdit")->setText(QString::fromStdString((folder.root / "in").string()));
  viewer.findChild<QLineEdit*>("OutputDirectoryNameEdit")
      ->setText(QString::fromStdString((folder.root / "window-out").string()));
  auto* formats = viewer.findChild<QListWidget*>("InputFileFormatsCheckListBox");
  formats->setCurrentRow(5);
  formats->item(5)->setCheckState(Qt::Checked);  // PNG
  viewer.findChild<QComboBox*>("OutputFileTypeComboBox")->setCurrentIndex(output_row);
  QPushButton* start = viewer.findChild<QPushButton*>("StartBatchConversionButton");
  for (auto _ : state) {
    // The settings dialog opens once at Start; closed unchanged.
    std::function<void()> close_dialog = [&] {
      if (auto* form = qobject_cast<TWSQpropertiesForm*>(QApplication::activeModalWidget())) {
        form->close();
        return;
      }
      QTimer::singleShot(1, close_dialog);
    };
    if (output_row == 0) QTimer::singleShot(0, close_dialog);
    start->click();
    if (viewer.ConvertedFileCount() != kFiles) state.SkipWithError("not every file was converted");
  }
  state.counters["files/s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
  fs::remove_all(folder.root / "window-out");
}

void BM_ViewerConverterToWsq(benchmark::State& state) { RunViewerConverter(state, 0); }
BENCHMARK(BM_ViewerConverterToWsq)->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WsqEncodeAlone(benchmark::State& state) {
  Folder& folder = TheFolder();
  std::vector<uint8_t> stream;
  for (auto _ : state) {
    for (const auto& grey : folder.greys) {
      if (codec::wsq_encode_buffer(grey, kWidth, kHeight, 0.75, 500, "", stream) != 1) state.SkipWithError("encode");
      benchmark::DoNotOptimize(stream.data());
    }
  }
  state.counters["files/s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WsqEncodeAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

struct SharedFormat {
  const char* name;
  int format;
  const char* extension;
  const char* mogrify_options;  // the same output as ours: quality, no compression
  int output_row;               // in the viewer's output list
};
constexpr SharedFormat kShared[] = {
    {"Jpg", codec::kFormatJpg, ".jpg", "-quality 90", 4}, {"Tif", codec::kFormatTif, ".tif", "-compress none", 2},
    {"Bmp", codec::kFormatBmp, ".bmp", "-type TrueColor", 1}, {"Png", codec::kFormatPng, ".png", "", 3},
    {"Tga", codec::kFormatTga, ".tga", "", 6},           {"Ppm", codec::kFormatPpm, ".ppm", "", 11},
};

// Each file loaded and saved by the codec library on a state of its own.
void BM_ConvertFolderOnWorkers(benchmark::State& state, SharedFormat shared) {
  Folder& folder = TheFolder();
  display::BatchHooks hooks;
  hooks.convert = [&](const std::string& input, const std::string& output, std::vector<std::string>& messages) {
    codec::CodecState codec_state;
    const codec::CodecStateScope scope(codec_state);
    int width = 0, height = 0;
    const uint8_t* planar = nullptr;
    if (codec::load_image_file(input, &width, &height, &planar) != 1 || width <= 0) {
      messages.push_back("not opened: " + input);
      return false;
    }
    return codec::save_image_file(output, shared.format, width, height, planar) == 1;
  };
  hooks.threads = static_cast<unsigned>(state.range(0));
  const fs::path out = folder.root / (std::string("workers-") + shared.name);
  const display::BatchRequest request{(folder.root / "in").string(), out.string(), {"png"}, false, shared.extension};
  for (auto _ : state) {
    const display::BatchResult result = display::RunBatchConversion(request, hooks);
    if (result.converted != kFiles) state.SkipWithError("not every file was converted");
  }
  state.counters["files/s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
  fs::remove_all(out);
}

void BM_Mogrify(benchmark::State& state, SharedFormat shared) {
  if (std::system("command -v mogrify > /dev/null 2>&1") != 0) return state.SkipWithError("mogrify not installed");
  Folder& folder = TheFolder();
  const fs::path out = folder.root / (std::string("mogrify-") + shared.name);
  fs::create_directories(out);
  const std::string command = "mogrify -path '" + out.string() + "' -format " + std::string(shared.extension + 1) +
                              " " + shared.mogrify_options + " '" + (folder.root / "in").string() + "'/*.png";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("mogrify failed");
  state.counters["files/s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
  fs::remove_all(out);
}

void RegisterSharedFormats() {
  for (const SharedFormat& shared : kShared) {
    benchmark::RegisterBenchmark((std::string("BM_ConvertFolderOnWorkers/") + shared.name).c_str(),
                                 BM_ConvertFolderOnWorkers, shared)
        ->ArgName("threads")
        ->Arg(1)->Arg(2)->Arg(4)->Arg(8)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("BM_ViewerConverter/") + shared.name).c_str(),
                                 [row = shared.output_row](benchmark::State& state) { RunViewerConverter(state, row); })
        ->ArgName("threads")
        ->Arg(1)->Arg(2)->Arg(4)->Arg(8)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("BM_Mogrify/") + shared.name).c_str(), BM_Mogrify, shared)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterSharedFormats();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string home = fixture::MakeGuiBenchHome();
  if (home.empty()) return 1;
  fixture::RunGuiBenchmarks(argc, argv, windows::Answer::Ok);
  fs::remove_all(home);
  return 0;
}
