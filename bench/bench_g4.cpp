// Group-4 encode and decode of a scanned-like 2000 x 2000 page, beside
// libtiff's CCITT G4 codec on the same bits (libtiff through a temporary file).
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "image_codecs/fax_g4.h"

namespace {

// With 2000 pixels a row packs into exactly 250 bytes, and the + 7 rounds a partly filled last
// byte up. All four benchmarks share this geometry, so their items per second (pixels) compare
// directly.
constexpr int kSide = 2000;
constexpr size_t kRowBytes = (kSide + 7) / 8;

// Text-like blobs and ruled lines on white.
const std::vector<uint8_t>& page() {
  // Built once, on the first call, from a fixed seed, so every benchmark and every run codes the
  // same 500,000 bytes.
  static const std::vector<uint8_t> rows = [] {
    std::vector<uint8_t> r(kRowBytes * kSide, 0);
    std::mt19937 rng(1);
    // The leftmost pixel is the high bit and 1 is black: x = 10 sets 0x20 in byte 1 of its row.
    auto set = [&](int x, int y) { r[y * kRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); };
    // The margins keep blobs on the page without a bounds check in set: the last x is below 1850
    // and a blob is at most 6 wide, the last line is 1860 and a blob at most 23 high.
    for (int line = 100; line < kSide - 100; line += 40) {
      for (int x = 150; x < kSide - 150; x += 9 + static_cast<int>(rng() % 6)) {
        const int w = 2 + static_cast<int>(rng() % 5), h = 8 + static_cast<int>(rng() % 16);
        for (int y = line; y < line + h; ++y)
          for (int xx = x; xx < x + w; ++xx) set(xx, y);
      }
    }
    for (int y = 60; y < kSide; y += 500)
      for (int x = 0; x < kSide; ++x) set(x, y);
    return r;
  }();
  return rows;
}

void BM_G4Encode(benchmark::State& state) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    codec::grp4_encode_image(page(), kSide, kSide, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_G4Encode)->Unit(benchmark::kMillisecond);

// The page is coded once before the loop, so only decoding is timed; out keeps its storage between
// iterations.
void BM_G4Decode(benchmark::State& state) {
  std::vector<uint8_t> code, out;
  codec::grp4_encode_image(page(), kSide, kSide, code);
  for (auto _ : state) {
    static_cast<void>(codec::grp4_decode_image(code, kSide, kSide, out));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_G4Decode)->Unit(benchmark::kMillisecond);

const std::string kPath = "/tmp/bench_g4_libtiff.tif";

void write_libtiff(const std::vector<uint8_t>& rows) {
  TIFF* t = TIFFOpen(kPath.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kSide);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, kSide);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  // One strip holds the whole page, which is why strip 0 alone is written here, measured for size
  // and read back.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kSide);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  // Matches the page's bits, where 0 is white.
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  // libtiff takes a non-const buffer, so it gets a copy and the shared page stays as it is.
  std::vector<uint8_t> copy = rows;
  TIFFWriteEncodedStrip(t, 0, copy.data(), static_cast<tmsize_t>(copy.size()));
  TIFFClose(t);
}

void BM_LibtiffG4Encode(benchmark::State& state) {
  // Each timed pass covers the copy, file creation, tags and closing as well as the coding.
  for (auto _ : state) write_libtiff(page());
  TIFF* t = TIFFOpen(kPath.c_str(), "r");
  // The coded size of the strip alone, without the TIFF header and directory, to set against the
  // bytes of BM_G4Encode.
  state.counters["bytes"] = static_cast<double>(TIFFRawStripSize(t, 0));
  TIFFClose(t);
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_LibtiffG4Encode)->Unit(benchmark::kMillisecond);

void BM_LibtiffG4Decode(benchmark::State& state) {
  // Writes its own file, so this benchmark also runs when a filter leaves the encode one out.
  write_libtiff(page());
  std::vector<uint8_t> rows(kRowBytes * kSide);
  for (auto _ : state) {
    TIFF* t = TIFFOpen(kPath.c_str(), "r");
    TIFFReadEncodedStrip(t, 0, rows.data(), static_cast<tmsize_t>(rows.size()));
    TIFFClose(t);
    benchmark::DoNotOptimize(rows.data());
  }
  std::remove(kPath.c_str());
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_LibtiffG4Decode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
