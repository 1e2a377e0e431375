// WSQ encode and decode speed on synthetic ridge images, beside libjpeg-turbo (grey, quality
// chosen for about the same compressed size) and OpenJPEG (irreversible 9/7 at the same rate)
// on the same pixels; the WSQ decode also reports its peak heap use per pixel ("peak B/px"
// counts operator new; the decoder's float image, 4 bytes a pixel from posix_memalign and alive
// for the whole decode, is added by hand). BM_WsqVsJpegDecode decodes a WSQ stream and a JPEG
// of the same pixels and size one after the other in every iteration, on the public sample
// prints and on ridge images, and reports WSQ time over JPEG time ("x jpeg") from the same run;
// BM_WsqVsJpegEncode does the same for encoding.
#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <malloc.h>
#include <openjpeg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <new>
#include <random>
#include <tuple>
#include <vector>

#include "bench/support/heap_counter.h"
#include "image_codecs/codec_state.h"
#include "image_codecs/wsq.h"
#include "image_codecs/wsq_transform.h"
#include "support/synthetic_images.h"


namespace {
using Bytes = std::vector<uint8_t>;


const Bytes& image_of(int w, int h) {
  static std::map<std::pair<int, int>, Bytes> cache;
  auto& img = cache[{w, h}];
  if (img.empty()) img = fixture::RidgeImage(w, h);
  return img;
}

Bytes wsq_encode(const Bytes& px, int w, int h, float rate) {
  Bytes s;
  if (codec::wsq_encode_1(s, rate, px, w, h, 8, 500, "") != 0) std::abort();
  return s;
}

// ---- libjpeg-turbo -------------------------------------------------------------------------
// Encodes into `room`, kept between calls: the library writes into memory
// already there instead of growing a buffer from 4 KB and copying it out,
// as the WSQ encoder writes into room reserved once.
size_t jpeg_encode_into(Bytes& room, const Bytes& px, int w, int h, int quality) {
  if (room.size() < px.size() + 4096) room.resize(px.size() + 4096);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = room.data();
  unsigned long size = room.size();
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(px.data() + static_cast<size_t>(c.next_scanline) * w);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  if (buf != room.data()) {  // the library outgrew the room
    room.assign(buf, buf + size);
    std::free(buf);
  }
  return size;
}

Bytes jpeg_encode(const Bytes& px, int w, int h, int quality) {
  Bytes out;
  out.resize(jpeg_encode_into(out, px, w, h, quality));
  return out;
}

Bytes jpeg_decode(const Bytes& data, int w, int h) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  Bytes out(static_cast<size_t>(w) * h);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = out.data() + static_cast<size_t>(d.output_scanline) * w;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return out;
}

// The quality whose stream size comes closest to the target.
int jpeg_quality_for(const Bytes& px, int w, int h, size_t target) {
  int lo = 1, hi = 100;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (jpeg_encode(px, w, h, mid).size() <= target) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// ---- OpenJPEG ------------------------------------------------------------------------------
struct MemStream {
  Bytes data;
  size_t pos = 0;
};
OPJ_SIZE_T mem_read(void* buf, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<MemStream*>(user);
  if (m->pos >= m->data.size()) return static_cast<OPJ_SIZE_T>(-1);
  n = std::min<OPJ_SIZE_T>(n, m->data.size() - m->pos);
  std::memcpy(buf, m->data.data() + m->pos, n);
  m->pos += n;
  return n;
}
OPJ_SIZE_T mem_write(void* buf, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<MemStream*>(user);
  if (m->pos + n > m->data.size()) m->data.resize(m->pos + n);
  std::memcpy(m->data.data() + m->pos, buf, n);
  m->pos += n;
  return n;
}
OPJ_OFF_T mem_skip(OPJ_OFF_T n, void* user) {
  auto* m = static_cast<MemStream*>(user);
  m->pos = static_cast<size_t>(static_cast<OPJ_OFF_T>(m->pos) + n);
  return n;
}
OPJ_BOOL mem_seek(OPJ_OFF_T n, void* user) {
  static_cast<MemStream*>(user)->pos = static_cast<size_t>(n);
  return OPJ_TRUE;
}
opj_stream_t* mem_stream(MemStream& m, bool input) {
  opj_stream_t* s = opj_stream_create(1 << 20, input ? OPJ_TRUE : OPJ_FALSE);
  opj_stream_set_user_data(s, &m, nullptr);
  opj_stream_set_user_data_length(s, m.data.size());
  opj_stream_set_read_function(s, mem_read);
  opj_stream_set_write_function(s, mem_write);
  opj_stream_set_skip_function(s, mem_skip);
  opj_stream_set_seek_function(s, mem_seek);
  return s;
}

Bytes j2k_encode(const Bytes& px, int w, int h, float rate) {
  opj_cparameters_t p;
  opj_set_default_encoder_parameters(&p);
  p.tcp_numlayers = 1;
  p.tcp_rates[0] = 8.0f / rate;  // compression ratio
  p.cp_disto_alloc = 1;
  p.irreversible = 1;
  opj_image_cmptparm_t cp{};
  cp.dx = cp.dy = 1;
  cp.w = static_cast<OPJ_UINT32>(w);
  cp.h = static_cast<OPJ_UINT32>(h);
  cp.prec = 8;
  cp.sgnd = 0;
  opj_image_t* img = opj_image_create(1, &cp, OPJ_CLRSPC_GRAY);
  img->x1 = static_cast<OPJ_UINT32>(w);
  img->y1 = static_cast<OPJ_UINT32>(h);
  for (size_t i = 0; i < px.size(); ++i) img->comps[0].data[i] = px[i];
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
  opj_setup_encoder(codec, &p, img);
  MemStream m;
  opj_stream_t* s = mem_stream(m, false);
  if (!opj_start_compress(codec, img, s) || !opj_encode(codec, s) || !opj_end_compress(codec, s)) std::abort();
  opj_stream_destroy(s);
  opj_destroy_codec(codec);
  opj_image_destroy(img);
  m.data.resize(m.pos);
  return std::move(m.data);
}

Bytes j2k_decode(const Bytes& data) {
  MemStream m{data, 0};
  opj_stream_t* s = mem_stream(m, true);
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
  opj_dparameters_t dp;
  opj_set_default_decoder_parameters(&dp);
  opj_setup_decoder(codec, &dp);
  opj_image_t* img = nullptr;
  if (!opj_read_header(s, codec, &img) || !opj_decode(codec, s, img) || !opj_end_decompress(codec, s)) std::abort();
  const size_t n = static_cast<size_t>(img->comps[0].w) * img->comps[0].h;
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(std::clamp(img->comps[0].data[i], 0, 255));
  opj_image_destroy(img);
  opj_destroy_codec(codec);
  opj_stream_destroy(s);
  return out;
}

// ---- Benchmarks: args are width, height and the bit rate in hundredths -------------------------
struct Case {
  int w, h;
  float rate;
  const Bytes& px;
};
Case case_of(const benchmark::State& st) {
  const int w = static_cast<int>(st.range(0)), h = static_cast<int>(st.range(1));
  return {w, h, static_cast<float>(st.range(2)) / 100.0f, image_of(w, h)};
}
void report(benchmark::State& st, const Case& c, size_t bytes) {
  st.counters["MP/s"] = benchmark::Counter(c.w * static_cast<double>(c.h) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  st.counters["bits/px"] = 8.0 * static_cast<double>(bytes) / (c.w * static_cast<double>(c.h));
}

void BM_WsqEncode(benchmark::State& st) {
  const Case c = case_of(st);
  size_t bytes = 0;
  for (auto _ : st) bytes = wsq_encode(c.px, c.w, c.h, c.rate).size();
  report(st, c, bytes);
}

void BM_WsqDecode(benchmark::State& st) {
  const Case c = case_of(st);
  const Bytes s = wsq_encode(c.px, c.w, c.h, c.rate);
  double peak_per_px = 0.0;
  for (auto _ : st) {
    const int64_t base = static_cast<int64_t>(fixture::HeapLive());
    fixture::ResetHeapPeak();
    codec::wsq_image img;
    if (codec::wsq_decode_mem(img, s) != 0) std::abort();
    // The float image (4 B/px) lives beside everything operator new hands out.
    peak_per_px = static_cast<double>(static_cast<int64_t>(fixture::HeapPeak()) - base) / (c.w * static_cast<double>(c.h)) + 4.0;
    benchmark::DoNotOptimize(img.pixels.data());
  }
  report(st, c, s.size());
  st.counters["peak B/px"] = peak_per_px;
}

void BM_JpegEncode(benchmark::State& st) {
  const Case c = case_of(st);
  const int q = jpeg_quality_for(c.px, c.w, c.h, wsq_encode(c.px, c.w, c.h, c.rate).size());
  size_t bytes = 0;
  Bytes room;
  for (auto _ : st) bytes = jpeg_encode_into(room, c.px, c.w, c.h, q);
  report(st, c, bytes);
  st.counters["quality"] = q;
}

void BM_JpegDecode(benchmark::State& st) {
  const Case c = case_of(st);
  const int q = jpeg_quality_for(c.px, c.w, c.h, wsq_encode(c.px, c.w, c.h, c.rate).size());
  const Bytes data = jpeg_encode(c.px, c.w, c.h, q);
  for (auto _ : st) benchmark::DoNotOptimize(jpeg_decode(data, c.w, c.h).data());
  report(st, c, data.size());
  st.counters["quality"] = q;
}

void BM_OpenJpegEncode(benchmark::State& st) {
  const Case c = case_of(st);
  size_t bytes = 0;
  for (auto _ : st) bytes = j2k_encode(c.px, c.w, c.h, c.rate).size();
  report(st, c, bytes);
}

void BM_OpenJpegDecode(benchmark::State& st) {
  const Case c = case_of(st);
  const Bytes data = j2k_encode(c.px, c.w, c.h, c.rate);
  for (auto _ : st) benchmark::DoNotOptimize(j2k_decode(data).data());
  report(st, c, data.size());
}

// ---- WSQ against libjpeg-turbo, side by side -------------------------------------------------
struct Pair {
  Bytes wsq, jpeg;
  int w = 0, h = 0;
};

Pair pair_of(Bytes wsq) {
  Pair p;
  codec::wsq_image img;
  if (codec::wsq_decode_mem(img, wsq) != 0) std::abort();
  p.w = img.width;
  p.h = img.height;
  p.jpeg = jpeg_encode(img.pixels, p.w, p.h, jpeg_quality_for(img.pixels, p.w, p.h, wsq.size()));
  p.wsq = std::move(wsq);
  return p;
}

// Length of the WSQ stream at the start of d: segments by their lengths, entropy-coded data up
// to the next marker, up to and with EOI; 0 when it does not end inside d.
size_t stream_length(const uint8_t* d, size_t n) {
  size_t i = 2;
  while (i + 2 <= n) {
    const unsigned marker = (d[i] << 8) | d[i + 1];
    i += 2;
    if (marker == 0xFFA1) return i;
    if (i + 2 > n) return 0;
    i += (d[i] << 8) | d[i + 1];
    if (marker != 0xFFA3) continue;
    while (i + 1 < n && !(d[i] == 0xFF && d[i + 1] != 0)) ++i;
  }
  return 0;
}

// The sample folder beside the source tree: found from this source file's path, which is
// relative to the build folder when the compiler was given a relative one (compiler caches do
// that), or else from the program's own place (<tree>/<build>/bench/bench_wsq).
std::filesystem::path samples_folder() {
  std::error_code ec;
  const std::filesystem::path from_source = std::filesystem::path(__FILE__).parent_path() / "../../shared/samples";
  if (std::filesystem::is_directory(from_source, ec)) return from_source;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? from_source : exe.parent_path() / "../../../shared/samples";
}

// The WSQ streams of a public sample transaction.
std::vector<Bytes> sample_streams(const char* name) {
  const std::filesystem::path file = samples_folder() / name;
  std::ifstream in(file, std::ios::binary);
  const Bytes d((std::istreambuf_iterator<char>(in)), {});
  std::vector<Bytes> out;
  for (size_t i = 0; i + 4 <= d.size(); ++i) {
    if (!(d[i] == 0xFF && d[i + 1] == 0xA0 && d[i + 2] == 0xFF && d[i + 3] >= 0xA4 && d[i + 3] <= 0xA8)) continue;
    const size_t len = stream_length(d.data() + i, d.size() - i);
    if (len) out.emplace_back(d.begin() + static_cast<ptrdiff_t>(i), d.begin() + static_cast<ptrdiff_t>(i + len));
  }
  return out;
}

void side_by_side(benchmark::State& st, const std::vector<Pair>& pairs) {
  if (pairs.empty()) {
    st.SkipWithError("no streams (sample folder absent?)");
    return;
  }
  using clock = std::chrono::steady_clock;
  double wsq_s = 0.0, jpeg_s = 0.0, pixels = 0.0, bytes = 0.0, jpeg_bytes = 0.0;
  for (const auto& p : pairs) {
    pixels += p.w * static_cast<double>(p.h);
    bytes += static_cast<double>(p.wsq.size());
    jpeg_bytes += static_cast<double>(p.jpeg.size());
  }
  for (auto _ : st) {
    for (const auto& p : pairs) {
      const auto t0 = clock::now();
      codec::wsq_image img;
      if (codec::wsq_decode_mem(img, p.wsq) != 0) std::abort();
      benchmark::DoNotOptimize(img.pixels.data());
      const auto t1 = clock::now();
      benchmark::DoNotOptimize(jpeg_decode(p.jpeg, p.w, p.h).data());
      const auto t2 = clock::now();
      wsq_s += std::chrono::duration<double>(t1 - t0).count();
      jpeg_s += std::chrono::duration<double>(t2 - t1).count();
    }
  }
  const double n = static_cast<double>(st.iterations());
  st.counters["wsq ms"] = 1e3 * wsq_s / n;
  st.counters["jpeg ms"] = 1e3 * jpeg_s / n;
  st.counters["x jpeg"] = wsq_s / jpeg_s;
  st.counters["bits/px"] = 8.0 * bytes / pixels;
  st.counters["jpeg bits/px"] = 8.0 * jpeg_bytes / pixels;
}

void BM_WsqVsJpegDecode_Samples(benchmark::State& st, const char* file) {
  static std::map<std::string, std::vector<Pair>> cache;
  auto& pairs = cache[file];
  if (pairs.empty())
    for (auto& s : sample_streams(file)) pairs.push_back(pair_of(std::move(s)));
  side_by_side(st, pairs);
}

void BM_WsqVsJpegDecode_Ridges(benchmark::State& st) {
  const Case c = case_of(st);
  static std::map<std::tuple<int, int, int>, std::vector<Pair>> cache;
  auto& pairs = cache[{c.w, c.h, static_cast<int>(st.range(2))}];
  if (pairs.empty()) pairs.push_back(pair_of(wsq_encode(c.px, c.w, c.h, c.rate)));
  side_by_side(st, pairs);
}

// Encode of the same pixels to about the same size, WSQ then libjpeg-turbo in every iteration;
// "x jpeg" is WSQ time over JPEG time, "PSNR dB" the WSQ round trip's.
void BM_WsqVsJpegEncode_Ridges(benchmark::State& st) {
  const Case c = case_of(st);
  const Bytes wsq = wsq_encode(c.px, c.w, c.h, c.rate);
  const size_t wsq_bytes = wsq.size();
  const int q = jpeg_quality_for(c.px, c.w, c.h, wsq_bytes);
  codec::wsq_image img;
  if (codec::wsq_decode_mem(img, wsq) != 0) std::abort();
  double se = 0.0;
  for (size_t i = 0; i < c.px.size(); ++i) se += (double(c.px[i]) - img.pixels[i]) * (double(c.px[i]) - img.pixels[i]);
  using clock = std::chrono::steady_clock;
  double wsq_s = 0.0, jpeg_s = 0.0;
  size_t jpeg_bytes = 0;
  Bytes jpeg_room;
  for (auto _ : st) {
    const auto t0 = clock::now();
    benchmark::DoNotOptimize(wsq_encode(c.px, c.w, c.h, c.rate).data());
    const auto t1 = clock::now();
    jpeg_bytes = jpeg_encode_into(jpeg_room, c.px, c.w, c.h, q);
    const auto t2 = clock::now();
    wsq_s += std::chrono::duration<double>(t1 - t0).count();
    jpeg_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(st.iterations()), pixels = c.w * static_cast<double>(c.h);
  st.counters["wsq ms"] = 1e3 * wsq_s / n;
  st.counters["jpeg ms"] = 1e3 * jpeg_s / n;
  st.counters["x jpeg"] = wsq_s / jpeg_s;
  st.counters["bits/px"] = 8.0 * static_cast<double>(wsq_bytes) / pixels;
  st.counters["jpeg bits/px"] = 8.0 * static_cast<double>(jpeg_bytes) / pixels;
  st.counters["PSNR dB"] = 10.0 * std::log10(255.0 * 255.0 * pixels / se);
}

// A smaller image and the 4000 x 5000 one, each at 0.75 and 2.25 bit/pixel.
void size_grid(benchmark::internal::Benchmark* b, std::pair<int, int> smaller) {
  for (auto [w, h] : {smaller, std::pair{4000, 5000}})
    for (int rate : {75, 225}) b->Args({w, h, rate});
  b->Unit(benchmark::kMillisecond);
}
void side_by_side_sizes(benchmark::internal::Benchmark* b) { size_grid(b, {1508, 1008}); }

// A side-by-side benchmark with the hot loops capped at the build its last argument names (0
// baseline, 1 AVX2, 2 AVX-512): each build's speed on one machine.
template <void (*Bench)(benchmark::State&)>
void on_build(benchmark::State& st) {
  const auto build = static_cast<codec::wsq_build>(st.range(3));
  if (build > codec::wsq_best_build()) {
    st.SkipWithError("the processor lacks this build");
    return;
  }
  codec::CodecState capped = codec::CurrentCodecState().SettingsOnly();
  capped.wsq.most_build = build;
  const codec::CodecStateScope scope(capped);
  Bench(st);
}
void each_build(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{1508}, {1008}, {75}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
}
void sizes(benchmark::internal::Benchmark* b) { size_grid(b, {800, 750}); }
}  // namespace

BENCHMARK_CAPTURE(BM_WsqVsJpegDecode_Samples, tpcard_14_prints, "type-4-tpcard.an2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WsqVsJpegDecode_Samples, slaps, "type-4-14-slaps.an2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WsqVsJpegDecode_Samples, palms, "type-15-palms.an2")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WsqVsJpegDecode_Ridges)->Apply(side_by_side_sizes);
BENCHMARK(BM_WsqVsJpegEncode_Ridges)->Apply(side_by_side_sizes);
BENCHMARK(on_build<BM_WsqVsJpegDecode_Ridges>)->Name("BM_WsqVsJpegDecode_RidgesOnBuild")->Apply(each_build);
BENCHMARK(on_build<BM_WsqVsJpegEncode_Ridges>)->Name("BM_WsqVsJpegEncode_RidgesOnBuild")->Apply(each_build);
BENCHMARK(BM_WsqDecode)->Apply(sizes);
BENCHMARK(BM_JpegDecode)->Apply(sizes);
BENCHMARK(BM_OpenJpegDecode)->Apply(sizes);
BENCHMARK(BM_WsqEncode)->Apply(sizes);
BENCHMARK(BM_JpegEncode)->Apply(sizes);
BENCHMARK(BM_OpenJpegEncode)->Apply(sizes);

int main(int argc, char** argv) {
  // Every block from the heap, never handed back: otherwise whether a decoder's buffers come
  // from fresh pages (a fault every 4 KiB) depends on what the other decoder freed last, and
  // the side-by-side ratios swing by a factor of three on the same code.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
