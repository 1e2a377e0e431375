// The converter's run over a folder of 100 PNGs of real prints (the sample
// tenprint card's 14 prints, decoded from its WSQ records, taken in turn) to
// WSQ: through the viewer window's Start button (offscreen; the settings
// dialog closed at once), through the bare run with the codec library's
// whole-file load and save, and the WSQ encode of the same pixels alone. Each
// reports files per second. Then, for the formats ImageMagick shares, the bare
// run and the window's Start on 1, 2, 4 and 8 workers, each iteration followed
// by `mogrify` on the same cores: the files split over as many processes, each
// on one thread. The counter x_mogrify is our real time over mogrify's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "display/batch_conversion.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/codec_image_files.h"
#include "image_codecs/codec_state.h"
#include "image_codecs/raster_platform_formats.h"
#include "platform/settings_folder.h"
#include "record_layer/store.h"
#include "record_layer/transaction_file.h"
#include "support/bench_gui_support.h"
#include "windows/common/ui_services.h"
#include "windows/viewer/lumatrel_main_form.h"
#include "windows/viewer/wsq_properties_form.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 100;
const fs::path kCard = fs::path(PELLOMAR_SAMPLES_DIR) / "type-4-tpcard.an2";

struct Print {
  int width = 0, height = 0;
  std::vector<uint8_t> grey;
};

// The card's prints: its Type-4 records' WSQ images decoded (empty without
// the samples folder).
std::vector<Print> CardPrints() {
  std::vector<Print> prints;
  nist::TransactionStore store;
  store.show_error_messages = false;
  const nist::StoreScope scope(store);
  if (!fs::exists(kCard) || nist::ReadTransactionFile(kCard.string()) != 1) return prints;
  for (const auto& record : store.List(4)) {
    Print print;
    int ppi = -1;
    std::optional<std::string> comment;
    if (codec::wsq_decode_buffer(record->Data(), print.grey, print.width, print.height, ppi, comment) == 1 &&
        print.width > 0)
      prints.push_back(std::move(print));
  }
  return prints;
}

struct Folder {
  fs::path root = fs::temp_directory_path() / "pellomar-bench-convert";
  std::vector<Print> prints;  // one per file
  std::vector<std::string> names;
  Folder() {
    const std::vector<Print> decodes = CardPrints();
    if (decodes.empty()) return;
    fs::remove_all(root);
    fs::create_directories(root / "in");
    for (int i = 0; i < kFiles; ++i) {
      prints.push_back(decodes[size_t(i) % decodes.size()]);
      const Print& print = prints.back();
      std::vector<uint8_t> png;
      if (!codec::encode_png_memory(print.grey.data(), print.width, print.height, 1, png)) std::abort();
      names.push_back("print" + std::to_string(i) + ".png");
      if (!platform::WriteFileAtomically((root / "in" / names.back()).string(), png.data(), png.size())) std::abort();
    }
  }
  ~Folder() { fs::remove_all(root); }
  bool Ready() const { return !prints.empty(); }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

void BM_ConvertFolderToWsq(benchmark::State& state) {
  Folder& folder = TheFolder();
  if (!folder.Ready()) return state.SkipWithError("no sample card");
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

bool HaveMogrify() { return std::system("command -v mogrify > /dev/null 2>&1") == 0; }

using Clock = std::chrono::steady_clock;

// mogrify over the folder's files split into `processes` slices run side by
// side, each process on one thread; the seconds it took, negative on failure.
double MogrifySplit(const Folder& folder, const SharedFormat& shared, const fs::path& out, int processes) {
  fs::create_directories(out);
  std::string command = "cd '" + (folder.root / "in").string() + "' && (";
  for (int p = 0; p < processes; ++p) {
    command += "mogrify -limit thread 1 -path '" + out.string() + "' -format " + std::string(shared.extension + 1) +
               " " + shared.mogrify_options;
    for (size_t k = size_t(p); k < folder.names.size(); k += size_t(processes)) command += " " + folder.names[k];
    command += " & ";
  }
  command += "wait) && test $(ls '" + out.string() + "' | wc -l) -eq " + std::to_string(folder.names.size());
  const Clock::time_point start = Clock::now();
  const bool ok = std::system(command.c_str()) == 0;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  fs::remove_all(out);
  return ok ? seconds : -1;
}

// Our run's real time beside mogrify's on as many processes, summed.
struct MogrifyPeer {
  double ours = 0, theirs = 0;
  void Measure(benchmark::State& state, const Folder& folder, const SharedFormat& shared, double seconds) {
    if (!HaveMogrify()) return;
    const double mogrify = MogrifySplit(folder, shared, folder.root / (std::string("mogrify-") + shared.name),
                                        static_cast<int>(state.range(0)));
    if (mogrify < 0) return state.SkipWithError("mogrify failed");
    ours += seconds;
    theirs += mogrify;
  }
  void Report(benchmark::State& state) const {
    if (theirs > 0) state.counters["x_mogrify"] = ours / theirs;
  }
};

// Through the viewer window's Start on `threads` workers, to the output row.
// With a shared format, each iteration is followed by mogrify's.
void RunViewerConverter(benchmark::State& state, int output_row, const SharedFormat* shared) {
  Folder& folder = TheFolder();
  if (!folder.Ready()) return state.SkipWithError("no sample card");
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
  MogrifyPeer peer;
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
    const Clock::time_point begin = Clock::now();
    start->click();
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    state.PauseTiming();
    if (viewer.ConvertedFileCount() != kFiles) state.SkipWithError("not every file was converted");
    if (shared) peer.Measure(state, folder, *shared, seconds);
    state.ResumeTiming();
  }
  peer.Report(state);
  state.counters["files/s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
  fs::remove_all(folder.root / "window-out");
}

void BM_ViewerConverterToWsq(benchmark::State& state) { RunViewerConverter(state, 0, nullptr); }
BENCHMARK(BM_ViewerConverterToWsq)->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WsqEncodeAlone(benchmark::State& state) {
  Folder& folder = TheFolder();
  if (!folder.Ready()) return state.SkipWithError("no sample card");
  std::vector<uint8_t> stream;
  for (auto _ : state) {
    for (const Print& print : folder.prints) {
      if (codec::wsq_encode_buffer(print.grey, print.width, print.height, 0.75, 500, "", stream) != 1)
        state.SkipWithError("encode");
      benchmark::DoNotOptimize(stream.data());
    }
  }
  state.counters["files/s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WsqEncodeAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each file loaded and saved by the codec library on a state of its own.
void BM_ConvertFolderOnWorkers(benchmark::State& state, SharedFormat shared) {
  Folder& folder = TheFolder();
  if (!folder.Ready()) return state.SkipWithError("no sample card");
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
  MogrifyPeer peer;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const display::BatchResult result = display::RunBatchConversion(request, hooks);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    if (result.converted != kFiles) state.SkipWithError("not every file was converted");
    peer.Measure(state, folder, shared, seconds);
    state.ResumeTiming();
  }
  peer.Report(state);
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
                                 [&shared](benchmark::State& state) { RunViewerConverter(state, shared.output_row, &shared); })
        ->ArgName("threads")
        ->Arg(1)->Arg(2)->Arg(4)->Arg(8)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterSharedFormats();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string home = fixture::MakeHeadlessHome();
  if (home.empty()) return 1;
  fixture::RunGuiBenchmarks(argc, argv, windows::Answer::Ok);
  fs::remove_all(home);
  return 0;
}
