// WSQ decode and encode beside libjpeg-turbo on the same pixels, its JPEG encoded to about the
// same size: the tenprint card's 14 prints as stored (the JPEG made from the reference decodes
// where the sample folder has them, else from this decoder's pixels), the same prints coded
// again at 0.75 and 2.25 bit/pixel, the slap and palm samples, and a synthetic 4000 x 5000
// image for size. Each iteration runs WSQ and then the peer on the same thread, and "x jpeg" is
// WSQ thread CPU time over the peer's from the same run (other work on the machine moves both
// alike). The heap is the C library's as shipped. OpenJPEG (irreversible 9/7 at the same rate)
// is measured the same way beside libjpeg-turbo.
#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <openjpeg.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/support/heap_counter.h"
#include "image_codecs/codec_state.h"
#include "image_codecs/wsq.h"
#include "image_codecs/wsq_transform.h"
#include "support/synthetic_images.h"


namespace {
using Bytes = std::vector<uint8_t>;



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

// Decodes into `out`, kept between calls (the peer's least work: no fresh, zero-filled image).
void jpeg_decode_into(Bytes& out, const Bytes& data, int w, int h) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  out.resize(static_cast<size_t>(w) * h);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = out.data() + static_cast<size_t>(d.output_scanline) * w;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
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

// ---- Inputs ------------------------------------------------------------------------------------
double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Image {
  Bytes px;
  int w = 0, h = 0;
};

Image wsq_decode(const Bytes& s) {
  codec::wsq_image img;
  if (codec::wsq_decode_mem(img, s) != 0) std::abort();
  return {std::move(img.pixels), img.width, img.height};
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

Bytes read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// The WSQ streams of a public sample transaction, in file order.
std::vector<Bytes> sample_streams(const char* name) {
  const Bytes d = read_file(samples_folder() / name);
  std::vector<Bytes> out;
  for (size_t i = 0; i + 4 <= d.size(); ++i) {
    if (!(d[i] == 0xFF && d[i + 1] == 0xA0 && d[i + 2] == 0xFF && d[i + 3] >= 0xA4 && d[i + 3] <= 0xA8)) continue;
    const size_t len = stream_length(d.data() + i, d.size() - i);
    if (len) out.emplace_back(d.begin() + static_cast<ptrdiff_t>(i), d.begin() + static_cast<ptrdiff_t>(i + len));
  }
  return out;
}

// An 8-bit binary PGM (empty when absent or of another kind).
Image read_pgm(const std::filesystem::path& p) {
  const Bytes d = read_file(p);
  Image out;
  int maxval = 0, used = 0;
  const std::string head(d.begin(), d.begin() + static_cast<ptrdiff_t>(std::min<size_t>(d.size(), 64)));
  if (std::sscanf(head.c_str(), "P5 %d %d %d%n", &out.w, &out.h, &maxval, &used) != 3 || maxval != 255) return {};
  const size_t start = static_cast<size_t>(used) + 1, n = static_cast<size_t>(out.w) * static_cast<size_t>(out.h);
  if (start + n > d.size()) return {};
  out.px.assign(d.begin() + static_cast<ptrdiff_t>(start), d.begin() + static_cast<ptrdiff_t>(start + n));
  return out;
}

// The tenprint card's streams and the pixels of each print: the reference decode where the
// sample folder has one (prints 1 and 12, the first and twelfth stream), else this decoder's.
struct Card {
  std::vector<Bytes> streams;
  std::vector<Image> prints;
};
const Card& card() {
  static const Card c = [] {
    Card k;
    k.streams = sample_streams("type-4-tpcard.an2");
    for (size_t i = 0; i < k.streams.size(); ++i) {
      Image img = wsq_decode(k.streams[i]);
      const char* ref = i == 0 ? "type-4-tpcard-idc01.pgm" : (i == 11 ? "type-4-tpcard-idc12.pgm" : nullptr);
      if (ref) {
        Image r = read_pgm(samples_folder() / "reference" / ref);
        if (r.w == img.w && r.h == img.h) img = std::move(r);
      }
      k.prints.push_back(std::move(img));
    }
    return k;
  }();
  return c;
}

const Image& ridges_4000x5000() {
  static const Image img{fixture::RidgeImage(4000, 5000), 4000, 5000};
  return img;
}
float setting_for(const Image& img, float bits);
// The encoder's setting for the large image at the bit rate in hundredths.
float large_setting(int64_t hundredths) {
  static std::map<int64_t, float> cache;
  auto [it, fresh] = cache.try_emplace(hundredths, 0.0f);
  if (fresh) it->second = setting_for(ridges_4000x5000(), static_cast<float>(hundredths) / 100.0f);
  return it->second;
}

// ---- Side by side ------------------------------------------------------------------------------
// A WSQ stream beside a JPEG of `pixels` (what it decodes to) at about its size.
struct Pair {
  Bytes wsq, jpeg;
  int w = 0, h = 0;
};
Pair pair_of(Bytes wsq, const Image& pixels) {
  Pair p;
  p.w = pixels.w;
  p.h = pixels.h;
  p.jpeg = jpeg_encode(pixels.px, p.w, p.h, jpeg_quality_for(pixels.px, p.w, p.h, wsq.size()));
  p.wsq = std::move(wsq);
  return p;
}
Pair pair_of(Bytes wsq) {
  const Image img = wsq_decode(wsq);
  return pair_of(std::move(wsq), img);
}

// ours() and then peer() in every iteration, each timed in thread CPU time.
template <class Ours, class Peer>
void time_both(benchmark::State& st, double& ours_s, double& peer_s, Ours ours, Peer peer) {
  for (auto _ : st) {
    const double t0 = thread_cpu_seconds();
    ours();
    const double t1 = thread_cpu_seconds();
    peer();
    const double t2 = thread_cpu_seconds();
    ours_s += t1 - t0;
    peer_s += t2 - t1;
  }
}
void ratio_counters(benchmark::State& st, const char* ours, double ours_s, double peer_s, double pixels) {
  const double n = static_cast<double>(st.iterations());
  st.counters[std::string(ours) + " ms"] = 1e3 * ours_s / n;
  st.counters["jpeg ms"] = 1e3 * peer_s / n;
  st.counters["x jpeg"] = ours_s / peer_s;
  st.counters["MP"] = pixels / 1e6;
}

void decode_side_by_side(benchmark::State& st, const std::vector<Pair>& pairs) {
  if (pairs.empty()) {
    st.SkipWithError("no streams (sample folder absent?)");
    return;
  }
  double wsq_s = 0.0, jpeg_s = 0.0, pixels = 0.0, bytes = 0.0, jpeg_bytes = 0.0, peak = 0.0;
  for (const auto& p : pairs) {
    pixels += p.w * static_cast<double>(p.h);
    bytes += static_cast<double>(p.wsq.size());
    jpeg_bytes += static_cast<double>(p.jpeg.size());
  }
  Bytes jpeg_out;
  time_both(
      st, wsq_s, jpeg_s,
      [&] {
        for (const auto& p : pairs) {
          const int64_t base = static_cast<int64_t>(fixture::HeapLive());
          fixture::ResetHeapPeak();
          codec::wsq_image img;
          if (codec::wsq_decode_mem(img, p.wsq) != 0) std::abort();
          benchmark::DoNotOptimize(img.pixels.data());
          // The float image (4 B/px, not from operator new) is added by hand.
          peak = std::max(peak, static_cast<double>(static_cast<int64_t>(fixture::HeapPeak()) - base) /
                                    (p.w * static_cast<double>(p.h)) + 4.0);
        }
      },
      [&] {
        for (const auto& p : pairs) {
          jpeg_decode_into(jpeg_out, p.jpeg, p.w, p.h);
          benchmark::DoNotOptimize(jpeg_out.data());
        }
      });
  ratio_counters(st, "wsq", wsq_s, jpeg_s, pixels);
  st.counters["bits/px"] = 8.0 * bytes / pixels;
  st.counters["jpeg bits/px"] = 8.0 * jpeg_bytes / pixels;
  st.counters["peak B/px"] = peak;
}

// Encode of the same pixels to about the same size, WSQ then libjpeg-turbo in every iteration;
// "PSNR dB" is the WSQ round trip's over all the images.
void encode_side_by_side(benchmark::State& st, const std::vector<const Image*>& images,
                         const std::vector<float>& rate) {
  if (images.empty()) {
    st.SkipWithError("no images (sample folder absent?)");
    return;
  }
  std::vector<int> quality;
  double pixels = 0.0, se = 0.0, bytes = 0.0, jpeg_bytes = 0.0;
  for (const Image* img : images) {
    const Bytes s = wsq_encode(img->px, img->w, img->h, rate[quality.size()]);
    quality.push_back(jpeg_quality_for(img->px, img->w, img->h, s.size()));
    const Image back = wsq_decode(s);
    for (size_t i = 0; i < img->px.size(); ++i) {
      const double d = double(img->px[i]) - back.px[i];
      se += d * d;
    }
    pixels += img->w * static_cast<double>(img->h);
    bytes += static_cast<double>(s.size());
  }
  double wsq_s = 0.0, jpeg_s = 0.0;
  Bytes jpeg_room;
  time_both(
      st, wsq_s, jpeg_s,
      [&] {
        for (size_t i = 0; i < images.size(); ++i)
          benchmark::DoNotOptimize(wsq_encode(images[i]->px, images[i]->w, images[i]->h, rate[i]).data());
      },
      [&] {
        jpeg_bytes = 0.0;
        for (size_t i = 0; i < images.size(); ++i)
          jpeg_bytes += static_cast<double>(
              jpeg_encode_into(jpeg_room, images[i]->px, images[i]->w, images[i]->h, quality[i]));
      });
  ratio_counters(st, "wsq", wsq_s, jpeg_s, pixels);
  st.counters["bits/px"] = 8.0 * bytes / pixels;
  st.counters["jpeg bits/px"] = 8.0 * jpeg_bytes / pixels;
  st.counters["PSNR dB"] = 10.0 * std::log10(255.0 * 255.0 * pixels / se);
}

std::vector<const Image*> card_images() {
  std::vector<const Image*> out;
  for (const Image& img : card().prints) out.push_back(&img);
  return out;
}
float rate_arg(const benchmark::State& st, int i) { return static_cast<float>(st.range(i)) / 100.0f; }

// The encoder's rate setting is a target its bin widths aim at; real prints come out well below
// it. The setting whose stream holds `bits` bit/pixel (within 1 %), found by halving.
float setting_for(const Image& img, float bits) {
  const double want = bits * img.w * static_cast<double>(img.h) / 8.0;
  float lo = 0.05f, hi = 8.0f;
  for (int i = 0; i < 30; ++i) {
    const float mid = 0.5f * (lo + hi);
    const double got = static_cast<double>(wsq_encode(img.px, img.w, img.h, mid).size());
    if (std::fabs(got - want) <= 0.01 * want) return mid;
    (got < want ? lo : hi) = mid;
  }
  return 0.5f * (lo + hi);
}
// Per card print, the setting for the bit rate in hundredths.
const std::vector<float>& card_settings(int64_t hundredths) {
  static std::map<int64_t, std::vector<float>> cache;
  auto& v = cache[hundredths];
  if (v.empty())
    for (const Image& img : card().prints) v.push_back(setting_for(img, static_cast<float>(hundredths) / 100.0f));
  return v;
}

// ---- Benchmarks ----------------------------------------------------------------------------------
// The card's 14 prints as stored (about 0.54 bit/pixel).
void BM_WsqVsJpegDecode_Card(benchmark::State& st) {
  static const std::vector<Pair> pairs = [] {
    std::vector<Pair> v;
    for (size_t i = 0; i < card().streams.size(); ++i) v.push_back(pair_of(card().streams[i], card().prints[i]));
    return v;
  }();
  decode_side_by_side(st, pairs);
}

// The card's 14 prints coded again at the bit rate in hundredths of a bit per pixel (range 0).
void BM_WsqVsJpegDecode_CardAt(benchmark::State& st) {
  static std::map<int64_t, std::vector<Pair>> cache;
  auto& pairs = cache[st.range(0)];
  if (pairs.empty())
    for (size_t i = 0; i < card().prints.size(); ++i) {
      const Image& img = card().prints[i];
      pairs.push_back(pair_of(wsq_encode(img.px, img.w, img.h, card_settings(st.range(0))[i])));
    }
  decode_side_by_side(st, pairs);
}

void BM_WsqVsJpegDecode_Samples(benchmark::State& st, const char* file) {
  static std::map<std::string, std::vector<Pair>> cache;
  auto& pairs = cache[file];
  if (pairs.empty())
    for (auto& s : sample_streams(file)) pairs.push_back(pair_of(std::move(s)));
  decode_side_by_side(st, pairs);
}

// A synthetic 4000 x 5000 print at the bit rate of range 0.
void BM_WsqVsJpegDecode_Large(benchmark::State& st) {
  static std::map<int64_t, std::vector<Pair>> cache;
  auto& pairs = cache[st.range(0)];
  const Image& img = ridges_4000x5000();
  if (pairs.empty()) pairs.push_back(pair_of(wsq_encode(img.px, img.w, img.h, large_setting(st.range(0)))));
  decode_side_by_side(st, pairs);
}

void BM_WsqVsJpegEncode_Card(benchmark::State& st) {
  encode_side_by_side(st, card_images(), card_settings(st.range(0)));
}
void BM_WsqVsJpegEncode_Large(benchmark::State& st) {
  encode_side_by_side(st, {&ridges_4000x5000()}, {large_setting(st.range(0))});
}

// OpenJPEG (irreversible 9/7 at the same rate) beside libjpeg-turbo at its size, on the card's
// prints: decode, then encode.
void BM_OpenJpegVsJpegDecode_Card(benchmark::State& st) {
  static std::map<int64_t, std::vector<Pair>> cache;  // the JPEG 2000 stream in Pair::wsq
  auto& pairs = cache[st.range(0)];
  if (card().prints.empty()) {
    st.SkipWithError("no images (sample folder absent?)");
    return;
  }
  if (pairs.empty())
    for (const Image& img : card().prints) {
      Bytes j2k = j2k_encode(img.px, img.w, img.h, rate_arg(st, 0));
      const Image back{j2k_decode(j2k), img.w, img.h};
      pairs.push_back(pair_of(std::move(j2k), back));
    }
  double ours = 0.0, peer = 0.0, pixels = 0.0;
  for (const auto& p : pairs) pixels += p.w * static_cast<double>(p.h);
  Bytes jpeg_out;
  time_both(
      st, ours, peer, [&] { for (const auto& p : pairs) benchmark::DoNotOptimize(j2k_decode(p.wsq).data()); },
      [&] {
        for (const auto& p : pairs) jpeg_decode_into(jpeg_out, p.jpeg, p.w, p.h);
      });
  ratio_counters(st, "openjpeg", ours, peer, pixels);
}
void BM_OpenJpegVsJpegEncode_Card(benchmark::State& st) {
  const float rate = rate_arg(st, 0);
  if (card().prints.empty()) {
    st.SkipWithError("no images (sample folder absent?)");
    return;
  }
  std::vector<int> quality;
  double pixels = 0.0;
  for (const Image& img : card().prints) {
    quality.push_back(jpeg_quality_for(img.px, img.w, img.h, j2k_encode(img.px, img.w, img.h, rate).size()));
    pixels += img.w * static_cast<double>(img.h);
  }
  double ours = 0.0, peer = 0.0;
  Bytes room;
  time_both(
      st, ours, peer,
      [&] {
        for (const Image& img : card().prints) benchmark::DoNotOptimize(j2k_encode(img.px, img.w, img.h, rate).data());
      },
      [&] {
        for (size_t i = 0; i < card().prints.size(); ++i) {
          const Image& img = card().prints[i];
          jpeg_encode_into(room, img.px, img.w, img.h, quality[i]);
        }
      });
  ratio_counters(st, "openjpeg", ours, peer, pixels);
}

// A side-by-side benchmark with the hot loops capped at the build its last argument names (0
// baseline, 1 AVX2, 2 AVX-512): each build's speed on one machine.
template <void (*Bench)(benchmark::State&)>
void on_build(benchmark::State& st) {
  const auto build = static_cast<codec::wsq_build>(st.range(1));
  if (build > codec::wsq_best_build()) {
    st.SkipWithError("the processor lacks this build");
    return;
  }
  codec::CodecState capped = codec::CurrentCodecState().SettingsOnly();
  capped.wsq.most_build = build;
  const codec::CodecStateScope scope(capped);
  Bench(st);
}
void rates(benchmark::internal::Benchmark* b) { b->Arg(75)->Arg(225)->Unit(benchmark::kMillisecond); }
void each_build(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{75}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
}
}  // namespace

BENCHMARK(BM_WsqVsJpegDecode_Card)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WsqVsJpegDecode_CardAt)->Apply(rates);
BENCHMARK_CAPTURE(BM_WsqVsJpegDecode_Samples, slaps, "type-4-14-slaps.an2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WsqVsJpegDecode_Samples, palms, "type-15-palms.an2")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WsqVsJpegDecode_Large)->Apply(rates);
BENCHMARK(BM_WsqVsJpegEncode_Card)->Apply(rates);
BENCHMARK(BM_WsqVsJpegEncode_Large)->Apply(rates);
BENCHMARK(on_build<BM_WsqVsJpegDecode_CardAt>)->Name("BM_WsqVsJpegDecode_CardAtOnBuild")->Apply(each_build);
BENCHMARK(on_build<BM_WsqVsJpegEncode_Card>)->Name("BM_WsqVsJpegEncode_CardOnBuild")->Apply(each_build);
BENCHMARK(BM_OpenJpegVsJpegDecode_Card)->Apply(rates);
BENCHMARK(BM_OpenJpegVsJpegEncode_Card)->Apply(rates);

BENCHMARK_MAIN();
