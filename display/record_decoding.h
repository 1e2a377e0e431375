// Turning every record's image bytes into its bitmap, by compression code,
// and drawing the Type-9 minutiae over the image they annotate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/store.h"

namespace display {

// Called once per record while a type decodes, so the windows can repaint.
using EventPump = std::function<void()>;

// Decodes every record image of one type into its record's bitmap and marks
// the type's images_created. Types without images do nothing. Type-9 takes
// the image of the record each minutiae record annotates (decoding that type
// first when needed) and draws the minutiae over it.
void DecodeTypeImages(int record_type, const EventPump& pump = {});

// Decodes a type only when its images_created flag is not set.
void EnsureTypeImagesDecoded(int record_type, const EventPump& pump = {});

struct DecodeBatch;

// The first records of a type decoding on the pool while this thread goes on
// (to repaint, say). Finish then decodes the type as DecodeTypeImages does,
// with the same pumps and messages in the same order, taking over what was
// decoded ahead. Types that decode one record at a time start nothing here.
// Until Finish the started records must stay in the store: whatever clears or
// replaces them calls Settle first (DecodeTypeImages on this thread does so
// itself), which waits and keeps nothing, so Finish decodes the type afresh.
class DecodeAhead {
 public:
  explicit DecodeAhead(int record_type);
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  void Finish(const EventPump& pump);
  void Settle();

 private:
  int record_type_;
  std::unique_ptr<DecodeBatch> batch_;
};

// Settles the decode started ahead on this thread, if any.
void SettleDecodeAhead();

// What the decode of a type reads of each of its records: the object, its
// compression and line lengths, the size of its data. Taken before an edit
// and again after it, it tells whether the decoded images still hold.
struct DecodeInputs {
  struct Record {
    const nist::NistRecord* object = nullptr;
    std::string compression;
    std::string hll;
    std::string vll;
    int64_t data_length = 0;
    bool operator==(const Record&) const = default;
  };
  bool decoded = false;  // the type's images_created
  std::vector<Record> records;
  bool operator==(const DecodeInputs&) const = default;
};
DecodeInputs DecodeInputsOf(int record_type);

// Whether the type's records, read again after an edit, keep bitmaps that a
// new decode would give alike: decoded, the same objects, and nothing the
// decode reads changed since `before`. Only types with a decoder of their
// own can answer true.
bool DecodedImagesHold(int record_type, const DecodeInputs& before);

}  // namespace display

namespace display {

// The CompressionCode (0 .. 6) a record's compression text gives for a type,
// or -1: Types 3 and 4 take the digits, Type-7 digits and labels, the tagged
// image types the labels (Types 15 to 20 also "WSQ").
int MatchCompressionCode(int record_type, std::string_view text);
// Decodes one record image by code into its bitmap (-1: unknown code).
void DecodeRecordImage(nist::NistRecord& record, int record_type, int code);
// Grey rows of row_length bytes (only the bytes given are read; missing
// pixels are black) and planar R, G, B planes into a bitmap.
void FillBitmapFromGrey(nist::RecordImage& out, std::span<const uint8_t> grey, int width, int height,
                        int64_t row_length);
void FillBitmapFromPlanarRgb(nist::RecordImage& out, std::span<const uint8_t> planar, int width, int height);
// A decoder's grey rows of width bytes: a whole image is taken over without
// a copy, anything else is copied as FillBitmapFromGrey does.
void TakeBitmapFromGrey(nist::RecordImage& out, std::vector<uint8_t>&& grey, int width, int height);

}  // namespace display
