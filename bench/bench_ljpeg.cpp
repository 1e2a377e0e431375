// Lossless-JPEG decode throughput of an 800 x 750 8-bit image, beside
// libjpeg-turbo's baseline decode of the same pixels.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdio>
#include <random>
#include <vector>

#include "image_codecs/lossless_jpeg.h"
#include "support/lossless_jpeg_encoder.h"

namespace {

constexpr int kW = 800, kH = 750;

// 16-bit samples because the lossless encoder is given them that way, but the values stay within 0
// to 255, so baseline_stream can narrow them to bytes without loss.
const std::vector<uint16_t>& grey() {
  static const std::vector<uint16_t> g = [] {
    std::vector<uint16_t> v(static_cast<size_t>(kW) * kH);
    std::mt19937 rng(3);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) v[static_cast<size_t>(y) * kW + x] = static_cast<uint16_t>((x / 3 + y / 5 + rng() % 12) & 0xFF);
    return v;
  }();
  return g;
}

void BM_LosslessJpegDecode(benchmark::State& state) {
  testsupport::LosslessJpegOptions o;
  // The benchmark argument picks the JPEG predictor: 1 is the left neighbour, 4 is left + above -
  // upper left, 7 is the mean of left and above.
  o.predictor = static_cast<int>(state.range(0));
  const std::vector<uint8_t> stream = testsupport::encode_lossless_jpeg({grey()}, kW, kH, o);
  std::vector<uint8_t> pixels;
  int w, h, d, ppi;
  for (auto _ : state) static_cast<void>(codec::jpegl_decode_mem(stream, pixels, w, h, d, ppi));
  // Megapixels over all iterations, which kIsRate divides by the measured time: 100 iterations of
  // 0.6 MP in 0.5 s give 120 MP/s.
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kW) * kH / 1e6 * state.iterations(),
                                              benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_LosslessJpegDecode)->Arg(1)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> baseline_stream() {
  std::vector<uint8_t> bytes(grey().begin(), grey().end());
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager has to be in place before jpeg_create_compress, which may already report
  // through it; the standard one ends the process on a fatal error.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // Starting from a null pointer, libjpeg allocates the output and enlarges it as needed, and the
  // caller frees it.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = kW;
  c.image_height = kH;
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  // Derives its settings from in_color_space, so that is set first, and quality comes after
  // because the defaults would overwrite it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = bytes.data() + static_cast<size_t>(c.next_scanline) * kW;
    jpeg_write_scanlines(&c, &row, 1);
  }
  // Flushes the last bytes and stores the final out and size, so neither is read before this call.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> result(out, out + size);
  free(out);
  return result;
}

void BM_LibjpegBaselineDecode(benchmark::State& state) {
  const std::vector<uint8_t> stream = baseline_stream();
  std::vector<uint8_t> pixels(static_cast<size_t>(kW) * kH);
  for (auto _ : state) {
    // Built anew for each image, so creating and destroying the decoder count in the time.
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, stream.data(), stream.size());
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // output_height is valid only after jpeg_start_decompress, and every row has to be read before
    // jpeg_finish_decompress. One byte per pixel suffices as the stream is greyscale.
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = pixels.data() + static_cast<size_t>(d.output_scanline) * kW;
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
  }
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kW) * kH / 1e6 * state.iterations(),
                                              benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_LibjpegBaselineDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
