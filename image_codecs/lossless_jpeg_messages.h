// Every diagnostic text of the lossless JPEG codec, in one catalogue; they go out through codec_diag.
#pragma once

#include "image_codecs/codec_diagnostics.h"

namespace codec::ljpeg_msg {
// clang-format off
// Markers, segments and tables
inline constexpr const char* no_soi                 = "ERROR : getc_marker_jpegl : No SOI marker. {%d}";
// The placeholder takes an int, as in the SOI text above. A text's placeholders fix the number,
// order and type of the arguments passed with it, so change both together.
inline constexpr const char* no_app0                = "ERROR : getc_marker_jpegl : No APP0 (JFIF) marker. {%d}";
inline constexpr const char* no_sof3_table          = "ERROR : getc_marker_jpegl : No DHT, COM, or SOF3 markers.";
inline constexpr const char* no_sos_table           = "ERROR : getc_marker_jpegl : No DHT, COM, or SOS markers.";
inline constexpr const char* no_marker              = "ERROR : getc_marker_jpegl : no marker found {%04X}";
// Unlike no_marker, this pads with spaces instead of zeros: a value of 0xD8 prints as "  D8" here
// and as "00D8" there.
inline constexpr const char* invalid_marker_set     = "ERROR : getc_marker_jpegl : Invalid marker -> {%4X}";
inline constexpr const char* not_jfif               = "ERROR : getc_jfif_header : Not a JFIF Header";
inline constexpr const char* thumbnails             = "ERROR : getc_jfif_header : Can't handle thumbnails";
inline constexpr const char* put_not_jfif           = "ERROR : putc_jfif_header : Not a JFIF Header";
inline constexpr const char* put_thumbnails         = "ERROR : putc_jfif_header : Can't handle thumbnails";
// Takes the component count first and the upper limit second. The frame_components text differs in
// its prefix alone, which tells setting up a header from reading one.
inline constexpr const char* setup_frame_components = "ERROR : setup_frame_header_jpegl : number of components %d not in range 1 - %d";
inline constexpr const char* frame_components       = "ERROR : getc_frame_header_jpegl : number of components %d not in range 1 - %d";
// Takes the length, then the component count. In JPEG a frame header is 8 + 3 * n bytes long, so
// three components need 17.
inline constexpr const char* frame_length           = "ERROR : getc_frame_header_jpegl : frame header length %d does not match %d components";
inline constexpr const char* scan_component_missing = "ERROR : setup_scan_header : component %d not in image";
inline constexpr const char* scan_components        = "ERROR : getc_scan_header : number of components %d not in range 1 - %d";
// Same argument order as frame_length, but a scan header is 6 + 2 * n bytes long, so three
// components need 12.
inline constexpr const char* scan_length            = "ERROR : getc_scan_header : scan header length %d does not match %d components";
// The placeholder is unsigned, unlike the int ones around it.
inline constexpr const char* invalid_table          = "ERROR: getc_table_jpegl : Invalid table defined -> {%u}";
inline constexpr const char* huff_no_bytes          = "ERROR : getc_huffman_table : no huffman table bytes remaining";
inline constexpr const char* huff_too_many          = "ERROR : getc_huffman_table : num_hufvals (%d) is larger than MAX_HUFFCOUNTS (%d)";
inline constexpr const char* huff_extra_bytes       = "ERROR : getc_huffman_table_jpegl : extra bytes after huffman table ID = %d";
// Takes the index, then the lowest and highest allowed index. The text spans three output lines,
// and as a warning it announces that decoding goes on, where huff_bad_index reports the same
// finding as an error.
inline constexpr const char* huff_index_assumed     = "WARNING : getc_huffman_table_jpegl : huffman table index %d not in range %d - %d\nAttempting to decode with given table index.\n Assuming index values 0-3 are being used.";
inline constexpr const char* huff_bad_index         = "ERROR : getc_huffman_table_jpegl : huffman table index %d not in range %d - %d";
inline constexpr const char* huff_redefined         = "ERROR : jpegl_decode_mem : huffman table %d illegally redefined";
// In lossless JPEG a Huffman value is a difference category, the number of bits a difference
// needs, which is why the range ends at 16.
inline constexpr const char* huff_bad_value         = "ERROR : getc_huffman_table_jpegl : huffman value %d not in range 0 - 16";
// Code lengths are invalid when they ask for more codes than the bits can form: three codes of
// length 1 cannot exist, as one bit gives two.
inline constexpr const char* huff_overfull          = "ERROR : getc_huffman_table_jpegl : code lengths of huffman table %d are invalid";
inline constexpr const char* add_comment_empty      = "ERROR : add_comment_jpegl : empty comment passed";
// Decoder; the reasons below go into decode_failed
inline constexpr const char* huff_undefined         = "ERROR : jpegl_decode_mem : huffman table {%d} undefined.";
// The one %s takes a reason from the list below. Those reasons are inserted as an argument, not
// read as a format, so a placeholder added to one of them would not be filled in.
inline constexpr const char* decode_failed          = "ERROR : jpegl_decode_mem : %s";
inline constexpr const char* two_frames             = "more than one frame";
inline constexpr const char* bad_precision          = "sample precision not in range 2 - 16";
inline constexpr const char* empty_image            = "image of no lines or no samples";
inline constexpr const char* subsampled             = "subsampled components are not supported";
inline constexpr const char* component_twice        = "component id used twice";
inline constexpr const char* too_large              = "image too large";
inline constexpr const char* scan_before_frame      = "scan before the frame header";
inline constexpr const char* bad_predictor          = "predictor or point transform out of range";
inline constexpr const char* scan_component_unknown = "scan component not in the frame";
inline constexpr const char* scan_component_twice   = "scan component listed twice";
// JPEG counts the interval in MCUs. With one component and 100 samples a line, 200 means two lines
// and is whole, while 150 ends in the middle of a line.
inline constexpr const char* restart_interval       = "restart interval is not a whole number of lines";
inline constexpr const char* restart_missing        = "restart marker missing";
// Category 16 is the highest in lossless coding, where differences are taken modulo 65536.
inline constexpr const char* category_above_16      = "difference category above 16";
inline constexpr const char* data_ends              = "data ends early";
inline constexpr const char* restart_segment_length = "restart interval segment of wrong length";
inline constexpr const char* not_lossless           = "not a lossless (SOF3) stream";
inline constexpr const char* no_frame               = "no frame header";
// Components may be spread over several scans, so the end of one scan does not yet mean that the
// image is complete.
inline constexpr const char* components_missing     = "data ends before every component is decoded";
// clang-format on
}  // namespace codec::ljpeg_msg
