/*
 * Finds one record's decoded image and hands it out either as the stored bitmap or as three colour
 * planes. Both ways in go through FindBitmap, which turns away types without images before any
 * decoding. It then decodes the type and only afterwards searches the store, so a bitmap is looked
 * at after its decoding step.
 */
#include "display/record_image_query.h"

#include "display/record_decoding.h"
#include "record_layer/query_messages.h"
#include "record_layer/record_query.h"
#include "record_layer/record_types.h"

namespace display {

namespace {

// Types whose queries decode; every other type answers nothing, unlooked-up.
bool QueriesDecode(int t) {
  const auto info = nist::RecordTypeOf(t);
  return info && info->image_query;
}

const nist::RecordImage* FindBitmap(int32_t record_type, int32_t idc) {
  if (!nist::RecordQueryHead(record_type)) return nullptr;
  if (!QueriesDecode(record_type)) return nullptr;
  EnsureTypeImagesDecoded(record_type);
  const nist::NistRecord* record = nist::FindRecordByIdc(record_type, idc);
  if (!record) {
    nist::ReportError(nist::IdcMissingMessage(record_type, idc));
    return nullptr;
  }
  return &record->bitmap;
}

}  // namespace

const nist::RecordImage* GetRecordBitmapHandle(int32_t record_type, int32_t idc) {
  return FindBitmap(record_type, idc);
}

int32_t GetRecordImageRGB(int32_t record_type, int32_t idc, int32_t& width, int32_t& height,
                          std::vector<uint8_t>& buffer) {
  const nist::RecordImage* image = FindBitmap(record_type, idc);
  if (!image) return 0;
  const int w = image->empty() ? 0 : image->width;
  const int h = image->empty() ? 0 : image->height;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  // Byte 0 stays zero and the planes start at 1. With w * h = 6 the buffer has 19 bytes: red at 1
  // to 6, green at 7 to 12, blue at 13 to 18. An empty image gives a single byte and still counts
  // as success.
  std::vector<uint8_t> out(3 * n + 1, 0);
  const bool rgb = image->format == nist::RecordImage::Format::Rgb24;
  for (size_t i = 0; i < n; ++i) {
    out[i + 1] = rgb ? image->pixels[3 * i] : image->pixels[i];
    out[n + i + 1] = rgb ? image->pixels[3 * i + 1] : image->pixels[i];
    out[2 * n + i + 1] = rgb ? image->pixels[3 * i + 2] : image->pixels[i];
  }
  width = w;
  height = h;
  buffer = std::move(out);
  return 1;
}

}  // namespace display
