// NISTCOM comment texts: parse, write back, and the strippers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image_codecs/nistcom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<codec::FeatureList> list;
  // The view carries the length because the input has no terminating NUL and may hold NULs inside.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Past this line the list is known to be set, which each *list below relies on.
  if (codec::string2fet(list, text) != 0 || !list) return 0;
  std::string back;
  static_cast<void>(codec::fet2string(back, *list));
  std::optional<std::string> value;
  static_cast<void>(codec::lookupfet(value, "PIX_WIDTH", *list));
  static_cast<void>(codec::strip_wsq_nistcom(*list));
  codec::free_feature_list(list);
  return 0;
}
