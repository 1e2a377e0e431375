// What a record page shows after an open, new transaction or edit: the IDCs
// of its records, and once its images are decoded the first record's image,
// its aspect ratio and, on the fingerprint pages, the hands layout. The main
// window decides which pages are stale and applies these values.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "display/hands_view.h"
#include "display/record_decoding.h"
#include "record_layer/record_image.h"
#include "record_layer/record_types.h"

namespace display {

// Record types in the order the pages are filled: Type-9 last, because its
// records take the images of the types they annotate.
inline constexpr std::array<int, nist::kRecordTypeTable.size()> kPageFillOrder = [] {
  std::array<int, nist::kRecordTypeTable.size()> order{};
  size_t n = 0;
  for (const nist::RecordTypeInfo& info : nist::kRecordTypeTable)
    if (info.number != 9) order[n++] = info.number;
  order[n] = 9;
  return order;
}();

// Whether the page of a type decodes and shows an image.
bool HasImageStep(int record_type);

// Width / height of a bitmap, 1.0 when it has no height.
double AspectRatioOf(const nist::RecordImage& image);

// "Please wait... Creating Type-14 images... It might take several minutes..."
QString WaitCaption(int record_type);

// The picture of an empty finger slot of Types 3, 4, 5, 6: 100 x 100, green,
// "Empty" written on it.
QImage MakePlaceholderBitmap(int record_type);

// The IDCs of a type's records, in list order.
QStringList RecordIdcs(int record_type);

// A record's image as the page shows it, with its aspect ratio.
struct PageImage {
  QImage image;
  double aspect_ratio = 1.0;
};
PageImage PageImageOf(const nist::RecordImage& bitmap);

// What a page shows once its type's images are decoded.
struct DecodedPage {
  PageImage first;                   // of the first record
  std::optional<HandsLayout> hands;  // pages with the hands view
};

// Decodes the type's images (pump runs once per record) and reads what its
// page shows. Expects records of the type in the store. With a decode started
// ahead for the type, that one is finished instead.
DecodedPage DecodePage(int record_type, const EventPump& pump, DecodeAhead* ahead = nullptr);

}  // namespace display
