/*
 * Returned by reference, so a caller's change stays in the codec state.
 */
#include "image_codecs/byte_reader.h"

#include "image_codecs/codec_state.h"

namespace codec {

DecodeLimits& default_decode_limits() { return CurrentCodecState().limits; }

}  // namespace codec
