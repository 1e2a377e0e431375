// JPEG 2000 bridge over OpenJPEG: memory streams, component checks, planar copy.
#include "image_codecs/jpeg2000.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "image_codecs/byte_reader.h"

namespace codec {
namespace {

// Decoded components beyond this many bytes (32-bit samples) are refused
// right after the header, before OpenJPEG allocates them.
constexpr uint64_t kMemoryLimit = 1073741824;
// Stream buffer: record images are small, and OpenJPEG allocates it per call.
constexpr OPJ_SIZE_T kStreamChunk = 64 * 1024;

void quiet(const char*, void*) {}

struct MemoryIn {
  std::span<const uint8_t> data;
  uint64_t pos = 0;
};

OPJ_SIZE_T mem_read(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<MemoryIn*>(user);
  if (m->pos >= m->data.size()) return static_cast<OPJ_SIZE_T>(-1);
  const uint64_t count = std::min<uint64_t>(n, m->data.size() - m->pos);
  std::memcpy(buffer, m->data.data() + m->pos, static_cast<size_t>(count));
  m->pos += count;
  return static_cast<OPJ_SIZE_T>(count);
}

OPJ_OFF_T mem_skip(OPJ_OFF_T n, void* user) {
  auto* m = static_cast<MemoryIn*>(user);
  if (n < 0) {
    const uint64_t back = std::min<uint64_t>(static_cast<uint64_t>(-n), m->pos);
    m->pos -= back;
    return -static_cast<OPJ_OFF_T>(back);
  }
  const uint64_t ahead = std::min<uint64_t>(static_cast<uint64_t>(n), m->data.size() - std::min<uint64_t>(m->pos, m->data.size()));
  m->pos += ahead;
  return static_cast<OPJ_OFF_T>(ahead);
}

OPJ_BOOL mem_seek(OPJ_OFF_T pos, void* user) {
  auto* m = static_cast<MemoryIn*>(user);
  if (pos < 0 || static_cast<uint64_t>(pos) > m->data.size()) return OPJ_FALSE;
  m->pos = static_cast<uint64_t>(pos);
  return OPJ_TRUE;
}

// A growing output stream; OpenJPEG seeks back to fill in box lengths.
struct MemoryOut {
  std::vector<uint8_t> bytes;
  uint64_t pos = 0;
};

OPJ_SIZE_T out_write(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<MemoryOut*>(user);
  if (m->pos + n > m->bytes.size()) m->bytes.resize(static_cast<size_t>(m->pos + n));
  std::memcpy(m->bytes.data() + m->pos, buffer, n);
  m->pos += n;
  return n;
}

OPJ_OFF_T out_skip(OPJ_OFF_T n, void* user) {
  auto* m = static_cast<MemoryOut*>(user);
  if (n < 0 && static_cast<uint64_t>(-n) > m->pos) return -1;
  m->pos = static_cast<uint64_t>(static_cast<OPJ_OFF_T>(m->pos) + n);
  if (m->pos > m->bytes.size()) m->bytes.resize(static_cast<size_t>(m->pos));
  return n;
}

OPJ_BOOL out_seek(OPJ_OFF_T pos, void* user) {
  auto* m = static_cast<MemoryOut*>(user);
  if (pos < 0) return OPJ_FALSE;
  m->pos = static_cast<uint64_t>(pos);
  if (m->pos > m->bytes.size()) m->bytes.resize(static_cast<size_t>(m->pos));
  return OPJ_TRUE;
}

struct CodecDeleter {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using CodecPtr = std::unique_ptr<opj_codec_t, CodecDeleter>;
using StreamPtr = std::unique_ptr<opj_stream_t, StreamDeleter>;
using ImagePtr = std::unique_ptr<opj_image_t, ImageDeleter>;

bool codec_format(std::string_view name, OPJ_CODEC_FORMAT& format) {
  if (name == "jp2") {
    format = OPJ_CODEC_JP2;
  } else if (name == "jpc") {
    format = OPJ_CODEC_J2K;
  } else {
    return false;
  }
  return true;
}

void silence(opj_codec_t* c) {
  opj_set_info_handler(c, quiet, nullptr);
  opj_set_warning_handler(c, quiet, nullptr);
  opj_set_error_handler(c, quiet, nullptr);
}

// A bare code stream starts with SOC and SIZ.
bool is_code_stream(std::span<const uint8_t> data) {
  return data.size() >= 4 && data[0] == 0xFF && data[1] == 0x4F && data[2] == 0xFF && data[3] == 0x51;
}

// The components that make the picture: the one grey component, or red,
// green and blue; empty when the image is of another kind.
std::vector<int> chosen_components(const opj_image_t& image) {
  switch (image.color_space) {
    case OPJ_CLRSPC_GRAY:
      return image.numcomps >= 1 ? std::vector<int>{0} : std::vector<int>{};
    case OPJ_CLRSPC_SRGB:
      return image.numcomps >= 3 ? std::vector<int>{0, 1, 2} : std::vector<int>{};
    case OPJ_CLRSPC_UNKNOWN:
    case OPJ_CLRSPC_UNSPECIFIED:
      // Code streams carry no colour space: three or more components are
      // taken as RGB, fewer as grey.
      if (image.numcomps >= 3) return {0, 1, 2};
      if (image.numcomps >= 1) return {0};
      return {};
    default:  // sYCC, e-YCC, CMYK
      return {};
  }
}

// Offset of the code stream: the data itself, or the body of the first
// top-level "jp2c" box of a JP2 file; nothing when there is none.
std::optional<size_t> code_stream_offset(std::span<const uint8_t> data) {
  if (is_code_stream(data)) return 0;
  ByteReader in(data);
  while (in.remaining() >= 8) {
    const size_t box = in.position();
    uint32_t length32 = 0, type = 0;
    if (!in.read_u32be(length32) || !in.read_u32be(type)) break;
    uint64_t length = length32;
    if (length32 == 1) {
      uint32_t high = 0, low = 0;
      if (!in.read_u32be(high) || !in.read_u32be(low)) break;
      length = uint64_t(high) << 32 | low;
    }
    if (type == 0x6A703263) return in.position();  // "jp2c"
    if (length32 == 0 || length < in.position() - box || !in.seek(box) || !in.skip(length)) break;
  }
  return std::nullopt;
}

// OpenJPEG sets up every tile of every component while reading the header,
// at a cost far above the pixels' for small tiles; record images use one
// tile or a few large ones.
constexpr uint64_t kMaxTileComponents = 1024;
// OpenJPEG keeps state for every quality layer of every code block; tens of
// thousands of layers in a tiny image kept it busy for seconds. Real
// encoders write a few dozen at most.
constexpr uint16_t kMaxQualityLayers = 64;

// The image area and tiling the SIZ segment declares, checked before
// OpenJPEG sees the stream: its header reading alone can run for minutes
// on a size of billions of pixels or on tens of thousands of tiles.
bool declared_size_allowed(std::span<const uint8_t> data) {
  const std::optional<size_t> start = code_stream_offset(data);
  if (!start) return false;
  ByteReader in(data.subspan(*start));
  uint16_t soc = 0, siz = 0, length = 0, capabilities = 0, components = 0;
  uint32_t x1 = 0, y1 = 0, x0 = 0, y0 = 0, tile_w = 0, tile_h = 0, tile_x0 = 0, tile_y0 = 0;
  if (!in.read_u16be(soc) || !in.read_u16be(siz) || soc != 0xFF4F || siz != 0xFF51 || !in.read_u16be(length) ||
      !in.read_u16be(capabilities) || !in.read_u32be(x1) || !in.read_u32be(y1) || !in.read_u32be(x0) ||
      !in.read_u32be(y0) || !in.read_u32be(tile_w) || !in.read_u32be(tile_h) || !in.read_u32be(tile_x0) ||
      !in.read_u32be(tile_y0) || !in.read_u16be(components))
    return false;
  if (x1 <= x0 || y1 <= y0 || tile_w == 0 || tile_h == 0 || tile_x0 >= x1 || tile_y0 >= y1) return false;
  if (!default_decode_limits().allows(x1 - x0, y1 - y0, 3)) return false;
  const uint64_t tiles = (uint64_t(x1 - tile_x0) + tile_w - 1) / tile_w * ((uint64_t(y1 - tile_y0) + tile_h - 1) / tile_h);
  if (tiles * components > kMaxTileComponents) return false;

  // The rest of the main header, up to the first tile: the layer count of
  // the coding style.
  if (length < 2 || !in.seek(4 + size_t(length))) return false;
  for (;;) {
    uint16_t marker = 0, segment = 0;
    if (!in.read_u16be(marker) || marker == 0xFF90 || !in.read_u16be(segment) || segment < 2) return true;
    const size_t next = in.position() + segment - 2;
    uint8_t style = 0, order = 0;
    uint16_t layers = 0;
    if (marker == 0xFF52 && in.read_u8(style) && in.read_u8(order) && in.read_u16be(layers) &&
        layers > kMaxQualityLayers)
      return false;
    if (!in.seek(next)) return true;
  }
}

uint8_t to_byte(OPJ_INT32 v, OPJ_UINT32 precision) {
  if (precision > 8) v >>= (precision - 8);
  return static_cast<uint8_t>(std::clamp<OPJ_INT32>(v, 0, 255));
}

}  // namespace

double jp2_encode_rate(int width, int height) {
  const double pixels = static_cast<double>(width) * static_cast<double>(height);
  if (pixels <= 2500) return 1.0;
  const int n = 3;
  const double s = pixels * 3 * n;
  const double h = 550 + 142 * (n - 1);
  return (s * (4.0 / 9.0) + h) / s;
}

std::string jp2_encode_options(int width, int height) {
  char text[64];
  std::snprintf(text, sizeof text, "rate=%g", jp2_encode_rate(width, height));
  return text;
}

int jp2_decode_buffer(std::span<const uint8_t> data, std::vector<uint8_t>& planar, int& width, int& height,
                      std::string_view format) {
  OPJ_CODEC_FORMAT codec_kind;
  if (!codec_format(format, codec_kind) || data.empty()) return -1;
  if (codec_kind == OPJ_CODEC_JP2 && is_code_stream(data)) codec_kind = OPJ_CODEC_J2K;
  if (!declared_size_allowed(data)) return -1;

  MemoryIn in{data, 0};
  StreamPtr stream(opj_stream_create(kStreamChunk, OPJ_TRUE));
  if (!stream) return -1;
  opj_stream_set_read_function(stream.get(), mem_read);
  opj_stream_set_skip_function(stream.get(), mem_skip);
  opj_stream_set_seek_function(stream.get(), mem_seek);
  opj_stream_set_user_data(stream.get(), &in, nullptr);
  opj_stream_set_user_data_length(stream.get(), data.size());

  CodecPtr codec(opj_create_decompress(codec_kind));
  if (!codec) return -1;
  silence(codec.get());
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) return -1;

  opj_image_t* raw_image = nullptr;
  const bool header_ok = opj_read_header(stream.get(), codec.get(), &raw_image);
  ImagePtr image(raw_image);
  if (!header_ok || !image) return -1;

  if (image->x1 <= image->x0 || image->y1 <= image->y0) return -1;
  const uint64_t w = image->x1 - image->x0;
  const uint64_t h = image->y1 - image->y0;
  if (w * h * image->numcomps * sizeof(OPJ_INT32) > kMemoryLimit) return -1;
  if (!default_decode_limits().allows(w, h, 3)) return -1;

  const std::vector<int> chosen = chosen_components(*image);
  if (chosen.empty()) return -1;
  for (int c : chosen) {
    const opj_image_comp_t& comp = image->comps[c];
    if (comp.w != w || comp.h != h || comp.x0 != 0 || comp.y0 != 0 || comp.dx != 1 || comp.dy != 1 ||
        comp.sgnd != 0 || comp.prec == 0) {
      return -1;
    }
  }

  if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get())) {
    return -1;
  }
  // The decoder may change components (palettes, for one): check again.
  const std::vector<int> after = chosen_components(*image);
  if (after != chosen) return -1;
  for (int c : chosen) {
    const opj_image_comp_t& comp = image->comps[c];
    if (comp.data == nullptr || comp.w != w || comp.h != h || comp.sgnd != 0) return -1;
  }

  const size_t plane = static_cast<size_t>(w * h);
  std::vector<uint8_t> result(plane * 3);
  for (int p = 0; p < 3; ++p) {
    const opj_image_comp_t& comp = image->comps[chosen.size() == 1 ? chosen[0] : chosen[p]];
    uint8_t* dst = result.data() + plane * p;
    for (size_t i = 0; i < plane; ++i) dst[i] = to_byte(comp.data[i], comp.prec);
  }
  planar = std::move(result);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return 0;
}

int jp2_encode_buffer(std::span<const uint8_t> planar, int width, int height, std::vector<uint8_t>& out,
                      std::string_view format) {
  if (width <= 0 || height <= 0) return -1;
  const uint64_t plane = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (plane * 3 > planar.size() || plane * 3 * sizeof(OPJ_INT32) > kMemoryLimit) return -1;

  opj_image_cmptparm_t parts[3];
  std::memset(parts, 0, sizeof parts);
  for (auto& p : parts) {
    p.dx = 1;
    p.dy = 1;
    p.w = static_cast<OPJ_UINT32>(width);
    p.h = static_cast<OPJ_UINT32>(height);
    p.prec = 8;
    p.sgnd = 0;
  }
  ImagePtr image(opj_image_create(3, parts, OPJ_CLRSPC_SRGB));
  if (!image) return -1;
  image->x0 = 0;
  image->y0 = 0;
  image->x1 = static_cast<OPJ_UINT32>(width);
  image->y1 = static_cast<OPJ_UINT32>(height);
  for (int c = 0; c < 3; ++c) {
    const uint8_t* src = planar.data() + plane * c;
    OPJ_INT32* dst = image->comps[c].data;
    for (uint64_t i = 0; i < plane; ++i) dst[i] = src[i];
  }

  out.clear();
  OPJ_CODEC_FORMAT codec_kind;
  if (!codec_format(format, codec_kind)) return -2;

  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.cp_disto_alloc = 1;
  const double rate = jp2_encode_rate(width, height);
  // OpenJPEG takes a compression ratio; 0 asks for the lossless layer.
  parameters.tcp_rates[0] = rate >= 1.0 ? 0.0f : static_cast<float>(1.0 / rate);
  parameters.irreversible = 0;
  parameters.tcp_mct = 1;
  // Small images cannot have the default six resolution levels.
  const int smaller = std::min(width, height);
  while (parameters.numresolution > 1 && (1 << (parameters.numresolution - 1)) > smaller) {
    --parameters.numresolution;
  }

  CodecPtr codec(opj_create_compress(codec_kind));
  if (!codec) return -2;
  silence(codec.get());
  MemoryOut sink;
  StreamPtr stream(opj_stream_create(kStreamChunk, OPJ_FALSE));
  if (!stream) return -2;
  opj_stream_set_write_function(stream.get(), out_write);
  opj_stream_set_skip_function(stream.get(), out_skip);
  opj_stream_set_seek_function(stream.get(), out_seek);
  opj_stream_set_user_data(stream.get(), &sink, nullptr);

  bool ok = opj_setup_encoder(codec.get(), &parameters, image.get()) &&
            opj_start_compress(codec.get(), image.get(), stream.get()) &&
            opj_encode(codec.get(), stream.get()) && opj_end_compress(codec.get(), stream.get());
  stream.reset();  // flushes what OpenJPEG still buffers
  out = std::move(sink.bytes);
  return ok ? 0 : -2;
}

}  // namespace codec
