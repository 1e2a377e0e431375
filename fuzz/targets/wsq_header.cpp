// WSQ streams through the readers that stop before the image: the header
// read, the frame information, the resolution and the NISTCOM search.
#include <cstdint>
#include <optional>
#include <string>

#include "image_codecs/codec_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> stream(data, size);
  int width = 0, height = 0, ppi = 0;
  std::optional<std::string> comment;
  static_cast<void>(codec::wsq_read_header(stream, width, height, ppi, comment));
  double r_scale = 0, m_shift = 0;
  static_cast<void>(codec::read_wsq_frame_info(stream, width, height, r_scale, m_shift));
  static_cast<void>(codec::getc_ppi_wsq(ppi, stream));
  std::optional<codec::FeatureList> list;
  static_cast<void>(codec::find_nistcom_wsq(list, stream));
  return 0;
}
