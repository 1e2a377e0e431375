// Every diagnostic text of the WSQ codec, in one catalogue; they go out through codec_diag.
#pragma once

#include "image_codecs/codec_diagnostics.h"

namespace codec {

namespace wsq_msg {
// clang-format off
// Byte primitives
inline constexpr const char* getc_byte_end         = "ERROR : getc_byte : premature End Of Buffer";
// A text without conversions is passed as the argument of "%s", as unquantize does, so a percent
// sign added to it later would print as itself. The texts with conversions are format strings and
// need matching arguments.
inline constexpr const char* getc_bytes_end        = "ERROR : getc_bytes : premature End Of Buffer";
// Markers and segments
inline constexpr const char* no_soi                = "ERROR : getc_marker_wsq : No SOI marker. {%04X}";
inline constexpr const char* no_sof_table          = "ERROR : getc_marker_wsq : No SOF, Table, or comment markers.";
// The braces are literal characters in this printf-style text; only %04X is replaced, zero-padded
// to four hex digits.
inline constexpr const char* no_sob_table          = "ERROR : getc_marker_wsq : No SOB, Table, or comment markers.{%04X}";
inline constexpr const char* no_marker             = "ERROR : getc_marker_wsq : no marker found {%04X}";
inline constexpr const char* not_valid_marker      = "ERROR : getc_marker_wsq : {%04X} not a valid marker";
// %4X pads with spaces where the other marker texts pad with zeros: 0xA4 prints as "{  A4}" here
// and as "{00A4}" there.
inline constexpr const char* invalid_marker_set    = "ERROR : getc_marker_wsq : Invalid marker -> {%4X}";
inline constexpr const char* invalid_table         = "ERROR: getc_table_wsq : Invalid table defined -> {%u}";
inline constexpr const char* huff_no_bytes         = "ERROR : getc_huffman_table : no huffman table bytes remaining";
inline constexpr const char* huff_too_many         = "ERROR : getc_huffman_table : num_hufvals (%d) is largerthan MAX_HUFFCOUNTS (%d)";
inline constexpr const char* huff_bad_id           = "ERROR : getc_huffman_table : table id %d is not one of 0 to 7";
// There are only 2^n codes of n bits, so counts that ask for three 1-bit codes, for example,
// cannot form a table.
inline constexpr const char* huff_overfull         = "ERROR : getc_huffman_table : code lengths over-fill the table";
inline constexpr const char* comment_alloc         = "ERROR : getc_comment : malloc : comment";
// The segment length counts its own two bytes: five characters of text have length 7, and a length
// below 2 would leave a negative text size.
inline constexpr const char* comment_short         = "ERROR : getc_comment : comment length %d is shorter than its length field";
// The marker is printed in decimal, so 0xFFA8 appears as 65448.
inline constexpr const char* skip_end              = "ERROR : getc_skip_marker_segment : unexpected end of buffer when parsing marker %d segment of length %d";
// A data byte 0xFF is followed by a zero byte in the coded stream, which keeps it apart from the
// start of a marker.
inline constexpr const char* no_stuffed_zeros      = "ERROR: getc_nextbits_wsq : No stuffed zeros";
inline constexpr const char* lofilt_high           = "ERROR: putc_transform_table : lofilt[%d] to high at %f";
inline constexpr const char* hifilt_high           = "ERROR: putc_transform_table : hifilt[%d] to high at %f";
// Index first, then the width. quantize_wsq sets both Q and Z of a subband to 0 when either is not
// below DQT_WIDTH_LIMIT, so such a subband is left uncoded there.
inline constexpr const char* q_high                = "ERROR : putc_quantization_table : Q[%d] to high at %f";
inline constexpr const char* z_high                = "ERROR : putc_quantization_table : Z[%d] to high at %f";
// The length field has 16 bits and includes its own two bytes, which leaves at most 65533 bytes of
// text.
inline constexpr const char* comment_too_long      = "ERROR : putc_comment : comment of %zu bytes does not fit a segment";
inline constexpr const char* add_comment_empty     = "ERROR : add_comment_wsq : empty comment passed";
// Decoder
inline constexpr const char* feature_not_found     = "ERROR : extractfet_ret : feature %s not found";
inline constexpr const char* qdata_alloc           = "ERROR: wsq_decode_mem : malloc : qdata1";
inline constexpr const char* cdata_alloc           = "ERROR: wsq_decode_mem : malloc : cdata";
// %llu needs an unsigned long long argument; cast a uint64_t, which is unsigned long on some
// platforms. The limit is wider than int because 65535 x 65535 is 4294836225 pixels.
inline constexpr const char* frame_too_large       = "ERROR : wsq_decode_mem : frame of %d x %d pixels exceeds the limit of %llu pixels";
inline constexpr const char* frame_degenerate      = "ERROR : wsq_decode_mem : frame of %d x %d pixels is too small for the subband layout";
inline constexpr const char* huff_undefined        = "ERROR : huffman_decode_data_mem : huffman table {%d} undefined.";
// The four texts differ only in the bracketed number, which tells the reports apart; keep it
// unique.
inline constexpr const char* past_image_1          = "ERROR : huffman_decode_data_mem [1]: Decoded data extends past image buffer. Encoded data appears corrupt or non-standard.";
inline constexpr const char* past_image_2          = "ERROR : huffman_decode_data_mem [2]: Decoded data extends past image buffer. Encoded data appears corrupt or non-standard.";
inline constexpr const char* past_image_3          = "ERROR : huffman_decode_data_mem [3]: Decoded data extends past image buffer. Encoded data appears corrupt or non-standard.";
inline constexpr const char* past_image_4          = "ERROR : huffman_decode_data_mem [4]: Decoded data extends past image buffer. Encoded data appears corrupt or non-standard.";
// The arguments differ in type: a long long count, then a size_t.
inline constexpr const char* data_too_short        = "ERROR : huffman_decode_data_mem : %lld coefficients cannot be coded in the %zu bytes left";
inline constexpr const char* invalid_code          = "ERROR: huffman_decode_data_mem : Invalid code %d (%x).";
inline constexpr const char* code_unresolved       = "ERROR : decode_symbol_wsq : code longer than 16 bits";
inline constexpr const char* huffsizes_alloc       = "ERROR : build_huffsizes : calloc : huffcode_table";
inline constexpr const char* fip_alloc             = "ERROR : unquantize : calloc : fip";
// unquantize reports this and returns -92 before it creates the subband_writer, so the image is
// left untouched.
inline constexpr const char* no_quant_table        = "ERROR: unquantize : quantization table parameters not defined!";
inline constexpr const char* no_lopass             = "ERROR: wsq_reconstruct : Lopass filter coefficients not defined";
inline constexpr const char* no_hipass             = "ERROR: wsq_reconstruct : Hipass filter coefficients not defined";
inline constexpr const char* work_area_alloc       = "ERROR : wsq_reconstruct : malloc : fdata1";
inline constexpr const char* filter_unsupported    = "ERROR : wsq_reconstruct : filter lengths %d and %d are not odd lengths of 1 to 31";
// The bin widths must be known before coefficients are placed: subband_writer takes them from the
// quantisation table as it enters each subband.
inline constexpr const char* no_dtt_dqt            = "ERROR: Didn't find DTT and DQT before DHT";
// Encoder
inline constexpr const char* fdata_alloc           = "ERROR : wsq_encode_1 : malloc : fdata";
// quantize_wsq counts the coefficients it writes, while block_sizes_from_quant takes subband areas
// and subtracts those with Q of 0. Both must skip the same subbands for the totals to agree.
inline constexpr const char* block_sizes           = "ERROR : wsq_encode_1 : problem w/quantization block sizes";
inline constexpr const char* wsq_data_alloc        = "ERROR : wsq_encode_1 : malloc : wsq_data";
inline constexpr const char* encode_bad_args       = "ERROR : wsq_encode_1 : image of %d x %d pixels with %zu bytes cannot be encoded";
inline constexpr const char* encode_degenerate     = "ERROR : wsq_encode_1 : image of %d x %d pixels is too small for the subband layout";
// quantize_wsq divides the rate by the active subbands' share to get an exponent: rate 0.75 over
// share 0.75 gives 2^0 / 2.5 = 0.4 before the variance term. A higher rate raises q and so narrows
// the bins.
inline constexpr const char* encode_bad_bitrate    = "ERROR : wsq_encode_1 : bit rate %f is not a positive number";
inline constexpr const char* sip_alloc             = "ERROR : quantize_wsq : calloc : sip";
// The table stores 16 counts, one for each length from 1 to 16, so a longer code has no place in
// it.
inline constexpr const char* code_too_long         = "ERROR : sort_huffbits : Code length of %d is greater than 16.";
// compress_block fills its last byte with 1 bits, and a code made only of 1 bits could be read out
// of that padding. find_all_ones_code returns -1 for such a table.
inline constexpr const char* all_ones_code         = "ERROR: This huffcode warning is an error for the encoder.";
// clang-format on
}  // namespace wsq_msg

}  // namespace codec
