// WSQ encoder: normalisation, forward transform, quantisation for a bit rate, the NISTCOM comment, tables and the three coded blocks.
#include <array>
#include <cmath>
#include <cstdio>
#include <new>

#include "image_codecs/wsq.h"
#include "image_codecs/wsq_huffman.h"
#include "image_codecs/wsq_messages.h"
#include "image_codecs/wsq_quant.h"
#include "image_codecs/wsq_stream.h"
#include "image_codecs/wsq_transform.h"

namespace codec {

// Turns 8-bit grey pixels into a complete WSQ stream in memory. wsq_encode_1 drives the work: it
// checks its arguments, transforms the scaled pixels into a float image, quantises that to 16-bit
// coefficients and cuts them into three blocks, each Huffman-coded behind its own header. On the
// way putc_nistcom_wsq writes the comments, with combine_wsq_nistcom filling in the feature list
// that describes the image. Each step returns 0 or an error code, which is passed straight up.
int combine_wsq_nistcom(std::optional<FeatureList>& list, int width, int height, int depth, int ppi,
                        int lossy, float bit_rate) {
  // Noted before combine_nistcom can fill the list: a later failure then drops a list begun here
  // but leaves one the caller passed in, perhaps with some entries already updated.
  const bool created = !list;
  if (int rc = combine_nistcom(list, width, height, depth, ppi, lossy)) return rc;
  auto fail = [&](int rc) {
    if (created) list.reset();
    return rc;
  };
  char rate[64];
  std::snprintf(rate, sizeof rate, "%f", static_cast<double>(bit_rate));
  if (int rc = updatefet_ret("COLORSPACE", "GRAY", *list)) return fail(rc);
  if (int rc = updatefet_ret("COMPRESSION", "WSQ", *list)) return fail(rc);
  if (int rc = updatefet_ret("WSQ_BITRATE", rate, *list)) return fail(rc);
  // Comes last, so that the count includes entries the updates above have added.
  if (int rc = updatefet_ret("NIST_COM", std::to_string(list->count()), *list)) return fail(rc);
  return 0;
}

int putc_nistcom_wsq(std::string_view comment, int width, int height, int depth, int ppi, int lossy,
                     float bit_rate, std::vector<uint8_t>& out) {
  std::optional<FeatureList> list;
  bool plain = false;
  if (!comment.empty()) {
    // A comment that starts this way is parsed and merged into the feature list; other text is
    // written unchanged as a second comment segment after it.
    if (comment.substr(0, 8) == "NIST_COM") {
      if (int rc = string2fet(list, comment)) return rc;
    } else {
      plain = true;
    }
  }
  if (int rc = combine_wsq_nistcom(list, width, height, depth, ppi, lossy, bit_rate)) return rc;
  std::string text;
  if (int rc = fet2string(text, *list)) return rc;
  if (int rc = putc_comment(COM_WSQ, text, out)) return rc;
  if (plain)
    if (int rc = putc_comment(COM_WSQ, comment, out)) return rc;
  return 0;
}

int wsq_encode_1(std::vector<uint8_t>& stream, float bit_rate, std::span<const uint8_t> pixels,
                 int width, int height, int /*depth*/, int ppi, std::string_view comment) {
  // The signs are tested before the casts, since a negative size would become a huge unsigned one.
  const uint64_t n = (width > 0 && height > 0) ? uint64_t(width) * uint64_t(height) : 0;
  if (n == 0 || width > 0xFFFF || height > 0xFFFF || pixels.size() < n ||
      n > default_decode_limits().max_pixels) {
    codec_diag(wsq_msg::encode_bad_args, width, height, pixels.size());
    return -15;
  }
  // Written as a negated comparison so that NaN is refused too.
  if (!(bit_rate > 0.0f) || !std::isfinite(bit_rate)) {
    codec_diag(wsq_msg::encode_bad_bitrate, static_cast<double>(bit_rate));
    return -14;
  }
  wavelet_tree w_tree;
  quant_tree q_tree;
  build_wsq_trees(w_tree, q_tree, width, height);
  if (!wsq_trees_usable(w_tree, q_tree)) {
    codec_diag(wsq_msg::encode_degenerate, width, height);
    return -16;
  }

  float m_shift = 0.0f, r_scale = 1.0f;
  wsq_quant_values qv;
  int count = 0;
  // Both uninitialised (every value is written first), and kept for the thread's next call; the
  // coefficients' room is the transform's scratch first.
  work_image coeff_room = take_work_image(static_cast<size_t>((n + 1) / 2));
  if (!coeff_room) {
    codec_diag("%s", wsq_msg::sip_alloc);
    return -90;
  }
  // Will view coeff_room, whose (n + 1) / 2 floats give every pixel a 16-bit slot: n = 5 takes 3
  // floats, room for 6 values.
  std::span<int16_t> coeffs;
  {
    const work_image work = take_work_image(static_cast<size_t>(n));
    if (!work) {
      codec_diag("%s", wsq_msg::fdata_alloc);
      return -10;
    }
    const std::span<float> image(work.get(), static_cast<size_t>(n));
    std::array<float, 256> of_value;
    // The decoder turns a value back into a pixel as v * r_scale + m_shift, so these same two
    // numbers must reach the frame header.
    pixel_scaling(m_shift, r_scale, of_value, pixels.first(static_cast<size_t>(n)));
    const pixel_rows from{pixels.first(static_cast<size_t>(n)), of_value.data()};
    if (int rc = wsq_decompose(image, width, height, w_tree, wsq_analysis_hifilt, WSQ_HIFILT_LEN,
                               wsq_analysis_lofilt, WSQ_LOFILT_LEN, &from,
                               std::span<float>(coeff_room.get(), static_cast<size_t>((n + 1) / 2))))
      return rc;
    qv.bitrate = bit_rate;
    subband_variances(qv, q_tree, image, width);
    // The room held floats of the transform until now.
    coeffs = std::span<int16_t>(coeff_room.as_int16(static_cast<size_t>(n)), static_cast<size_t>(n));
    if (int rc = quantize_wsq(coeffs, count, qv, q_tree, image, width, height)) return rc;
  }
  int size1 = 0, size2 = 0, size3 = 0;
  block_sizes_from_quant(size1, size2, size3, qv, w_tree, q_tree);
  // The sizes are derived from the quantiser's values and the trees, while count is what was
  // really stored. The block spans below are cut by both, so they have to agree.
  if (size1 + size2 + size3 != count) {
    codec_diag("%s", wsq_msg::block_sizes);
    return -11;
  }

  std::vector<uint8_t> out;
  try {
    // Only a starting size, as the vector can grow: 512 x 512 pixels at 0.75 bits give 24576 +
    // 2048 bytes.
    out.reserve(static_cast<size_t>(static_cast<double>(n) * bit_rate / 8.0) + 2048);
    putc_u16(SOI_WSQ, out);
    if (int rc = putc_nistcom_wsq(comment, width, height, 8, ppi, 1, bit_rate, out)) return rc;
    if (int rc = putc_transform_table(wsq_analysis_lofilt, WSQ_LOFILT_LEN, wsq_analysis_hifilt,
                                      WSQ_HIFILT_LEN, out))
      return rc;
    // With this table ahead of the first block, wsq_decode_mem can dequantise straight into its
    // float image instead of keeping all coefficients first.
    if (int rc = putc_quantization_table(qv.Q, qv.Z, out)) return rc;
    putc_frame_header_wsq(width, height, m_shift, r_scale, out);

    const std::span<const int16_t> all(coeffs.data(), static_cast<size_t>(count));
    const std::span<const int16_t> block1 = all.subspan(0, static_cast<size_t>(size1));
    const std::span<const int16_t> block2 = all.subspan(static_cast<size_t>(size1), static_cast<size_t>(size2));
    const std::span<const int16_t> block3 = all.subspan(static_cast<size_t>(size1 + size2));

    code_table table{};
    std::array<uint8_t, 16> bits16{};
    std::array<uint8_t, MAX_HUFFCOUNTS_WSQ + 1> values{};
    const std::span<const int16_t> first[] = {block1};
    // Table 0 is built from the counts of block 1 alone; blocks 2 and 3 share table 1, counted
    // over both.
    if (int rc = make_block_huffman_table(table, bits16, values, first)) return rc;
    putc_dht_segment(DHT_WSQ, 0, bits16.data(), values.data(), out);
    putc_sob_header(0, out);
    {
      wsq_bit_writer writer(out);
      compress_block(writer, block1, table);
    }
    const std::span<const int16_t> rest[] = {block2, block3};
    // Overwrites table, bits16 and values, so block 1 must already be coded and its table written.
    if (int rc = make_block_huffman_table(table, bits16, values, rest)) return rc;
    putc_dht_segment(DHT_WSQ, 1, bits16.data(), values.data(), out);
    // An empty block still gets its header, so the stream holds three blocks, the number after
    // which decode_blocks accepts trailing comments.
    for (const auto& block : rest) {
      putc_sob_header(1, out);
      wsq_bit_writer writer(out);
      compress_block(writer, block, table);
    }
    putc_u16(EOI_WSQ, out);
  } catch (const std::bad_alloc&) {
    codec_diag("%s", wsq_msg::wsq_data_alloc);
    return -12;
  }
  // Reached only on success, so a failed call leaves the caller's stream as it was.
  stream = std::move(out);
  return 0;
}

}  // namespace codec
