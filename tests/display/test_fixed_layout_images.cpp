// Type-3 to Type-8 records created from small images of every kind each type
// allows, read back through the traditional reader and the record image
// decoder: size, compression, and the pixels themselves for lossless kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/record_decoding.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/binary_image.h"
#include "image_codecs/fax_g4.h"
#include "image_codecs/jpeg2000.h"
#include "image_codecs/raster_platform_formats.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/record_query.h"
#include "record_layer/set_field.h"
#include "record_layer/transaction_api.h"
#include "support/framing_oracle.h"
#include "support/lossless_jpeg_encoder.h"
#include "support/record_helpers.h"
#include "support/synthetic_images.h"

using namespace nist;

namespace {

constexpr int kW = 40, kH = 30;        // grey kinds (1200 pixels: JPEG 2000 stays lossless)
constexpr int kBinW = 45, kBinH = 20;  // binary kinds (rows not a whole number of bytes)

struct Kind {
  const char* name;
  int code;           // as PutBinaryData gets it
  bool lossless;
  bool measured;      // the record's size comes from the data, not the caller
  std::vector<uint8_t> data;
};

std::vector<uint8_t> Grey() { return fixture::RidgeImage(kW, kH, 3); }

// Black (0) and white (255) pixels with an uneven pattern.
std::vector<uint8_t> BiLevel() {
  std::vector<uint8_t> px(static_cast<size_t>(kBinW) * kBinH);
  for (int y = 0; y < kBinH; ++y)
    for (int x = 0; x < kBinW; ++x) px[static_cast<size_t>(y) * kBinW + x] = ((x / 6 + y / 4) % 3 == 0 || x == y) ? 0 : 255;
  return px;
}
// Rows of whole bytes, a set bit black, first pixel in the high bit.
std::vector<uint8_t> PackedBits(const std::vector<uint8_t>& px) {
  const int stride = (kBinW + 7) / 8;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * kBinH, 0);
  for (int y = 0; y < kBinH; ++y)
    for (int x = 0; x < kBinW; ++x)
      if (px[static_cast<size_t>(y) * kBinW + x] == 0) bits[static_cast<size_t>(y * stride + x / 8)] |= 0x80 >> (x % 8);
  return bits;
}

std::vector<Kind> GreyKinds() {
  const std::vector<uint8_t> grey = Grey();
  std::vector<Kind> kinds;
  kinds.push_back({"raw grey", 0, true, false, grey});
  std::vector<uint8_t> wsq;
  EXPECT_EQ(codec::wsq_encode_buffer(grey, kW, kH, 2.25, 500, "", wsq), 1);
  kinds.push_back({"WSQ", 1, false, true, wsq});
  std::vector<uint8_t> jpeg;
  EXPECT_TRUE(codec::encode_jpeg_memory(grey.data(), kW, kH, 1, 95, jpeg));
  kinds.push_back({"JPEG", 2, false, true, jpeg});
  kinds.push_back({"lossless JPEG", 3, true, true,
                   testsupport::encode_lossless_jpeg({std::vector<uint16_t>(grey.begin(), grey.end())}, kW, kH, {})});
  std::vector<uint8_t> planar;
  for (int i = 0; i < 3; ++i) planar.insert(planar.end(), grey.begin(), grey.end());
  std::vector<uint8_t> jp2;
  EXPECT_EQ(codec::jp2_encode_buffer(planar, kW, kH, jp2, "jp2"), 0);
  kinds.push_back({"JPEG 2000", 4, true, true, jp2});
  std::vector<uint8_t> png;
  EXPECT_TRUE(codec::encode_png_memory(grey.data(), kW, kH, 1, png));
  kinds.push_back({"PNG", 6, true, true, png});
  return kinds;
}

std::vector<Kind> BinaryKinds(int type) {
  const std::vector<uint8_t> bits = PackedBits(BiLevel());
  std::vector<uint8_t> g4;
  codec::grp4_encode_image(bits, kBinW, kBinH, g4);
  // Raw signature rows follow the library's own packer, whose bit sense is a
  // setting of its own.
  std::vector<uint8_t> raw = bits;
  if (type == 8) {
    EXPECT_EQ(codec::pack_type8_image(BiLevel(), kBinW, kBinH, raw), 1);
  }
  return {{"raw binary", 0, true, false, raw}, {"group 4", 1, true, false, g4}};
}

// The first channel of every pixel.
std::vector<uint8_t> FirstChannel(const RecordImage& image) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < image.pixels.size(); i += static_cast<size_t>(image.bytes_per_pixel()))
    out.push_back(image.pixels[i]);
  return out;
}

double MeanError(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / static_cast<double>(a.size());
}

class FixedLayoutImageTest : public fixture::TraditionalReadTest {};

TEST_F(FixedLayoutImageTest, EachTypeAndKindReadsBack) {
  struct TypeCase {
    int type;
    int compression_row;  // 0: the type keeps no compression
    bool binary;
  };
  const TypeCase types[] = {{3, 8, false}, {4, 8, false}, {7, 9, false}, {5, 8, true}, {6, 8, true}, {8, 0, true}};
  for (const TypeCase& t : types) {
    for (const Kind& kind : t.binary ? BinaryKinds(t.type) : GreyKinds()) {
      SCOPED_TRACE("Type-" + std::to_string(t.type) + " " + kind.name);
      ASSERT_EQ(NewTraditionalTransaction(), 1);
      messages.clear();
      const int w = t.binary ? kBinW : kW, h = t.binary ? kBinH : kH;
      // Unmeasured kinds take the caller's size; measured ones are given a wrong one.
      const int given_w = kind.measured ? 1 : w, given_h = kind.measured ? 1 : h;
      const EditResult r = PutBinaryData(t.type, -1, kind.data.data(), static_cast<int64_t>(kind.data.size()), "",
                                         kind.code, given_w, given_h);
      ASSERT_TRUE(r.ok()) << S().last_error;
      if (t.type == 8) {
        ASSERT_TRUE(SetRecordField(8, r.value, -1, "SRT", std::to_string(kind.code)).ok());
      }
      EXPECT_TRUE(fixture::StoreFramingIsSound());

      const int hll_row = t.type == 7 ? 7 : 6;
      EXPECT_EQ(std::string(GetFieldValue(t.type, r.value, hll_row, "")), std::to_string(w));
      EXPECT_EQ(std::string(GetFieldValue(t.type, r.value, hll_row + 1, "")), std::to_string(h));
      if (t.compression_row) {
        EXPECT_EQ(std::string(GetFieldValue(t.type, r.value, t.compression_row, "")), std::to_string(kind.code));
      }
      if (t.type <= 6) {
        EXPECT_EQ(std::string(GetFieldValue(t.type, r.value, 5, "")), "1");  // native resolution
      }
      const NistRecord* record = FindRecordByIdc(t.type, r.value);
      ASSERT_NE(record, nullptr);
      ASSERT_EQ(record->image_length, static_cast<int64_t>(kind.data.size()));
      EXPECT_TRUE(std::equal(kind.data.begin(), kind.data.end(), record->image_data));

      display::DecodeTypeImages(t.type);
      const RecordImage& image = FindRecordByIdc(t.type, r.value)->bitmap;
      ASSERT_EQ(image.width, w);
      ASSERT_EQ(image.height, h);
      const std::vector<uint8_t> pixels = FirstChannel(image);
      const std::vector<uint8_t> original = t.binary ? BiLevel() : Grey();
      if (kind.lossless)
        EXPECT_EQ(pixels, original);
      else
        EXPECT_LT(MeanError(pixels, original), 6.0);
      EXPECT_TRUE(messages.empty()) << messages.front();
    }
  }
}

}  // namespace
