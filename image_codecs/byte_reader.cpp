#include "image_codecs/byte_reader.h"

namespace codec {

DecodeLimits& default_decode_limits() {
  static DecodeLimits limits;
  return limits;
}

}  // namespace codec
