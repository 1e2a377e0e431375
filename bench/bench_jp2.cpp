// JPEG 2000 bridge overhead: our encode and decode against bare OpenJPEG on
// the same image and settings.
#include <benchmark/benchmark.h>
#include <openjpeg.h>

#include <cstring>
#include <vector>

#include "image_codecs/jpeg2000.h"

namespace {

constexpr int kW = 800, kH = 750;

const std::vector<uint8_t>& planes() {
  static const std::vector<uint8_t> p = [] {
    std::vector<uint8_t> v(static_cast<size_t>(kW) * kH * 3);
    // A ramp along each 800-sample row, a slower one down the rows and a multiplicative hash as
    // noise; the cast keeps the low 8 bits of the sum. No random generator is involved, so the
    // image is the same in every run.
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>((i % kW) / 4 + (i / kW) % 64 + (i * 2654435761u >> 28));
    return v;
  }();
  return p;
}

// Read position over a borrowed stream; the vector has to outlive the OpenJPEG stream that uses
// it.
struct Mem {
  const std::vector<uint8_t>* data;
  size_t pos = 0;
};
OPJ_SIZE_T rd(void* b, OPJ_SIZE_T n, void* u) {
  auto* m = static_cast<Mem*>(u);
  // OpenJPEG expects -1, not 0, at the end of the data. The test also keeps the subtraction below
  // from wrapping when a skip has moved pos past the end.
  if (m->pos >= m->data->size()) return static_cast<OPJ_SIZE_T>(-1);
  // A short read is allowed: with 30 bytes left and 64 asked for, 30 are copied and the next call
  // reports the end.
  n = std::min(n, m->data->size() - m->pos);
  std::memcpy(b, m->data->data() + m->pos, n);
  m->pos += n;
  return n;
}
OPJ_OFF_T sk(OPJ_OFF_T n, void* u) {
  auto* m = static_cast<Mem*>(u);
  // A negative n wraps in the cast, and the unsigned addition then moves pos back by that amount.
  m->pos += static_cast<size_t>(n);
  return n;
}
OPJ_BOOL se(OPJ_OFF_T n, void* u) {
  static_cast<Mem*>(u)->pos = static_cast<size_t>(n);
  return OPJ_TRUE;
}
void quiet(const char*, void*) {}

void BM_BridgeEncode(benchmark::State& state) {
  std::vector<uint8_t> out;
  for (auto _ : state) static_cast<void>(codec::jp2_encode_buffer(planes(), kW, kH, out, "jp2"));
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_BridgeEncode)->Unit(benchmark::kMillisecond);

void BM_BridgeDecode(benchmark::State& state) {
  std::vector<uint8_t> code, out;
  // The same encoder call feeds BM_OpenJpegDecode, so both decoders work on a stream made from the
  // same image in the same way.
  static_cast<void>(codec::jp2_encode_buffer(planes(), kW, kH, code, "jp2"));
  int w, h;
  for (auto _ : state) static_cast<void>(codec::jp2_decode_buffer(code, out, w, h, "jp2"));
}
BENCHMARK(BM_BridgeDecode)->Unit(benchmark::kMillisecond);

// Bare OpenJPEG: header, decode, nothing copied out.
void BM_OpenJpegDecode(benchmark::State& state) {
  std::vector<uint8_t> code;
  static_cast<void>(codec::jp2_encode_buffer(planes(), kW, kH, code, "jp2"));
  for (auto _ : state) {
    // A fresh position for each iteration; a decoder and stream serve one image, so their set-up
    // and teardown are inside the timing too.
    Mem m{&code};
    opj_stream_t* s = opj_stream_create(64 * 1024, OPJ_TRUE);
    opj_stream_set_read_function(s, rd);
    opj_stream_set_skip_function(s, sk);
    opj_stream_set_seek_function(s, se);
    // No free function is passed, because m lives on the stack.
    opj_stream_set_user_data(s, &m, nullptr);
    // The callbacks cannot tell OpenJPEG the total length, which it uses to work out how many
    // bytes remain.
    opj_stream_set_user_data_length(s, code.size());
    opj_codec_t* c = opj_create_decompress(OPJ_CODEC_JP2);
    opj_set_info_handler(c, quiet, nullptr);
    opj_dparameters_t p;
    opj_set_default_decoder_parameters(&p);
    opj_setup_decoder(c, &p);
    opj_image_t* img = nullptr;
    // Allocates img, which the caller owns and has to destroy apart from the codec; opj_decode
    // then fills in its samples.
    opj_read_header(s, c, &img);
    opj_decode(c, s, img);
    opj_end_decompress(c, s);
    benchmark::DoNotOptimize(img->comps[0].data);
    opj_image_destroy(img);
    opj_destroy_codec(c);
    opj_stream_destroy(s);
  }
}
BENCHMARK(BM_OpenJpegDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
