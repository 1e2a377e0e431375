// The converter's run over a folder of 100 fingerprint-like PNGs (800 x 750)
// to WSQ, through the codec library's whole-file load and save as the
// viewer's open and save use them, beside the WSQ encode of the same pixels
// alone. Both report files per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/batch_conversion.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/codec_image_files.h"
#include "image_codecs/raster_platform_formats.h"
#include "platform/settings_folder.h"
#include "support/synthetic_images.h"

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

}  // namespace

BENCHMARK_MAIN();
