// The image codec library's entry points for the rest of the system: WSQ in memory, the process-wide WSQ settings and small accessors.
#include "image_codecs/codec_api.h"

#include <atomic>

#include "image_codecs/codec_state.h"
#include "image_codecs/wsq_stream.h"

namespace codec {

namespace {
// Looked up afresh on each call, so the functions below follow whichever codec state is current.
WsqSettings& wsq_settings() { return CurrentCodecState().wsq; }
// Record images decode on several threads, and every WSQ decode notes its
// software number.
std::atomic_ref<int> wsq_software() { return std::atomic_ref<int>(wsq_settings().software); }
TiffSettings& tiff() { return CurrentCodecState().tiff; }

// The text of the last COM segment before the first block goes to comment. Only the first
// two marker reads report failure; any later failing read just ends the scan.
int scan_comments(std::span<const uint8_t> stream, std::optional<std::string>& comment) {
  ByteReader cursor(stream);
  uint16_t marker = 0;
  if (int rc = getc_marker_wsq(marker, marker_set_soi, cursor)) return rc;
  if (int rc = getc_marker_wsq(marker, marker_set_any, cursor)) return rc;
  // The scan stops at the first block marker. Each COM segment on the way overwrites the one
  // before, so of two comments the second is returned.
  while (marker != SOB_WSQ) {
    if (marker == COM_WSQ) {
      std::string text;
      // The text is read into a local string first, so a COM segment that fails to read ends the
      // scan with 0 and leaves the last whole comment in place.
      if (getc_comment(text, cursor)) return 0;
      comment = std::move(text);
    } else if (getc_skip_marker_segment(marker, cursor)) {
      return 0;
    }
    if (getc_marker_wsq(marker, marker_set_any, cursor)) return 0;
  }
  return 0;
}
}  // namespace

int wsq_encode_buffer(std::span<const uint8_t> pixels, int width, int height, double bit_rate, int ppi,
                      std::string_view comment, std::vector<uint8_t>& out) {
  std::vector<uint8_t> stream;
  // The encoder writes to a local stream, which replaces out only after success, so a failed
  // encode cannot spoil what the caller holds.
  const int rc = wsq_encode_1(stream, static_cast<float>(bit_rate), pixels, width, height, 8, ppi, comment);
  if (rc < 0) return rc;
  out = std::move(stream);
  return 1;
}

int wsq_decode_buffer(std::span<const uint8_t> stream, std::vector<uint8_t>& pixels, int& width,
                      int& height, int& ppi, std::optional<std::string>& comment) {
  // Zeroed before the decode starts, so after a failed decode the number reads 0 and not that of
  // an earlier stream.
  wsq_software().store(0, std::memory_order_relaxed);
  comment.reset();  // a comment of an earlier decode never passes for this stream's
  wsq_image image;
  const int rc = wsq_decode_mem(image, stream);
  if (rc < 0) {
    pixels.clear();
    width = height = 0;
    ppi = -1;
    return rc;
  }
  wsq_software().store(image.software, std::memory_order_relaxed);
  pixels = std::move(image.pixels);
  width = image.width;
  height = image.height;
  ppi = image.ppi;
  // The pixels and sizes are already handed over here, so a nonzero code from the scan can come
  // back together with a complete image. load_wsq_stream tells this case from a failed decode by
  // looking at the pixels and the size.
  if (int scan = scan_comments(stream, comment)) return scan;
  return 1;
}

int wsq_read_header(std::span<const uint8_t> stream, int& width, int& height, int& ppi,
                    std::optional<std::string>& comment) {
  comment.reset();
  wsq_tables tables;
  ByteReader cursor(stream);
  uint16_t marker = 0;
  if (int rc = getc_marker_wsq_hdr(marker, marker_set_soi, cursor)) return rc;
  for (;;) {
    if (int rc = getc_marker_wsq_hdr(marker, marker_set_tables_sof, cursor)) return rc;
    if (marker == SOF_WSQ) break;
    // Tables ahead of the frame header are read to bring the cursor to the next marker.
    if (int rc = getc_table_wsq_hdr(marker, tables, cursor)) return rc;
  }
  if (int rc = getc_frame_header_wsq(tables.frame, cursor)) return rc;
  width = tables.frame.width;
  height = tables.frame.height;
  ppi = -1;
  return scan_comments(stream, comment);
}

void set_wsq_bitrate(double bit_rate) { wsq_settings().bit_rate = bit_rate; }
double get_wsq_bitrate() { return wsq_settings().bit_rate; }
void set_wsq_ppi(int ppi) { wsq_settings().ppi = ppi; }
int get_wsq_ppi() { return wsq_settings().ppi; }
int get_wsq_depth() { return wsq_settings().depth; }
// Empty text still counts as a comment that is set; free_wsq_comment brings back std::nullopt.
void set_wsq_comment(std::string_view text) { wsq_settings().comment = std::string(text); }
// Refers to the stored value itself, so a later set or free changes what the caller sees.
const std::optional<std::string>& get_wsq_comment() { return wsq_settings().comment; }
void free_wsq_comment() { wsq_settings().comment.reset(); }
int get_wsq_software() { return wsq_software().load(std::memory_order_relaxed); }
void set_wsq_software(int software) { wsq_software().store(software, std::memory_order_relaxed); }

int image_library_ready() { return 1; }
void codec_no_op() {}
int get_tiff_compression() { return tiff().compression; }
void set_tiff_compression(int compression) { tiff().compression = compression; }
int get_tiff_compression_kind() {
  if (tiff().compression == 9) return 2;
  if (tiff().compression == 13) return 1;
  return 0;
}
// Kind 1 also sets the predictor to 2, while the other kinds leave it as it was: kind 1 followed
// by kind 2 gives compression 9 with predictor 2.
void set_tiff_compression_kind(int kind) {
  if (kind == 1) {
    tiff().compression = 13;
    tiff().predictor = 2;
  } else if (kind == 2) {
    tiff().compression = 9;
  } else {
    tiff().compression = 0;
  }
}
uint16_t get_tiff_predictor() { return tiff().predictor; }
int get_tiff_predictor_value() { return tiff().predictor; }
void set_tiff_predictor(uint16_t predictor) { tiff().predictor = predictor; }
// For example, 65538 is stored as 2 and -1 as 65535.
void set_tiff_predictor_int(int predictor) { tiff().predictor = static_cast<uint16_t>(predictor & 0xFFFF); }
void set_tiff_option(int option) { tiff().option = option; }

}  // namespace codec
