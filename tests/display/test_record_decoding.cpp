// Record images into bitmaps by compression code, the Type-9 overlay, and
// the record text, binary and image queries.
#include <gtest/gtest.h>

#include "display/minutiae_overlay.h"
#include "display/qt_image.h"
#include "display/record_decoding.h"
#include "display/record_image_query.h"
#include "image_codecs/image_api.h"
#include "image_codecs/jpeg2000.h"
#include "image_codecs/platform_images.h"
#include "record_layer/record_query.h"
#include "record_layer/record_slots.h"
#include "support/store_fixture.h"

using namespace nist;
namespace slot = nist::slot;

namespace {

std::vector<uint8_t> Gradient(int w, int h) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
  return p;
}

class DecodeTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    Init();
    SetTransactionBytes({'1', '.', '0'});  // a transaction is loaded
  }
  // A record of the type with its header texts and its own data bytes.
  NistRecord& Add(int type, int idc, int hll, int vll, std::string code, std::vector<uint8_t> data) {
    auto r = std::make_unique<NistRecord>(type);
    r->IDC = std::to_string(idc);
    const slot::ImageHeaderSlots header = slot::ImageHeaderSlotsOf(type);
    r->Slot(header.hll) = std::to_string(hll);
    r->Slot(header.vll) = std::to_string(vll);
    r->Slot(header.compression) = std::move(code);
    r->own_data = std::move(data);
    r->image_data = r->own_data.empty() ? nullptr : r->own_data.data();
    r->image_length = static_cast<int64_t>(r->own_data.size());
    r->has_bitmap = true;
    r->field_table = FieldTable(nullptr, type == 2 ? kType2RowCount : kTaggedRowCount);
    S().record_present[TypeSlot(type)] = 1;
    S().List(type).push_back(std::move(r));
    return *S().List(type).back();
  }
  std::vector<uint8_t> Wsq(int w, int h, std::string_view comment = {}) {
    std::vector<uint8_t> out;
    EXPECT_EQ(codec::wsq_encode_buffer(Gradient(w, h), w, h, 2.25, 500, comment, out), 1);
    return out;
  }
};

TEST(CompressionCodes, EachTypeTakesItsOwnForms) {
  struct Case {
    int type;
    const char* text;
    int code;
  };
  const Case cases[] = {
      {4, "1", 1},      {4, "WSQ20", -1}, {3, "6", 6},      {7, "WSQ20", 1},   {7, "2", 2},
      {14, "1", -1},    {14, "JPEGB", 2}, {13, "WSQ", -1},  {15, "WSQ", 1},    {20, "WSQ", 1},
      {10, "JP2L", 5},  {13, "wsq20", -1}, {13, "WSQ20 ", -1}, {4, "01", -1},  {17, "NONE", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(display::MatchCompressionCode(c.type, c.text), c.code) << c.type << c.text;
}

TEST_F(DecodeTest, UncompressedGreyCopiesOnlyTheBytesHeld) {
  NistRecord& full = Add(4, 1, 3, 2, "0", {0, 128, 255, 10, 20, 30});
  NistRecord& shortr = Add(4, 2, 3, 2, "0", {9, 9, 9, 9});
  display::DecodeTypeImages(4);
  EXPECT_EQ(full.bitmap.width, 3);
  EXPECT_EQ(full.bitmap.pixels, (std::vector<uint8_t>{0, 128, 255, 10, 20, 30}));
  EXPECT_EQ(shortr.bitmap.pixels, (std::vector<uint8_t>{9, 9, 9, 9, 0, 0}));
  EXPECT_EQ(full.image_ppi, -1);
  EXPECT_EQ(full.image_bits, 8);
  EXPECT_EQ(S().images_created[TypeSlot(4)], 1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(DecodeTest, WsqImagesAndFailures) {
  NistRecord& good = Add(4, 1, 0, 0, "1", Wsq(64, 48, "user comment"));
  std::vector<uint8_t> cut = Wsq(64, 48);
  cut.resize(cut.size() / 2);
  NistRecord& damaged = Add(4, 2, 0, 0, "1", cut);
  NistRecord& plain = Add(4, 3, 0, 0, "1", Wsq(40, 40));
  NistRecord& label = Add(4, 4, 0, 0, "WSQ20", Wsq(40, 40));
  display::DecodeTypeImages(4);
  EXPECT_EQ(good.bitmap.width, 64);
  EXPECT_EQ(good.bitmap.height, 48);
  EXPECT_EQ(good.image_bits, 8);
  EXPECT_EQ(good.image_ppi, 500);
  EXPECT_EQ(good.image_comment, "user comment");
  EXPECT_TRUE(damaged.bitmap.empty());
  EXPECT_EQ(damaged.image_ppi, -1);
  EXPECT_EQ(plain.bitmap.width, 40);
  EXPECT_EQ(plain.image_comment.rfind("NIST_COM", 0), 0u);  // its own NISTCOM text, not the earlier comment
  EXPECT_TRUE(label.bitmap.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: Type-4 record grayscale compression algorithm is unknown");
}

TEST_F(DecodeTest, TaggedLabelsJpegPngAndJpeg2000) {
  const std::vector<uint8_t> grey = Gradient(20, 10);
  std::vector<uint8_t> jpeg, png, jp2;
  ASSERT_TRUE(codec::encode_jpeg_memory(grey.data(), 20, 10, 1, 90, jpeg));
  ASSERT_TRUE(codec::encode_png_memory(grey.data(), 20, 10, 1, png));
  std::vector<uint8_t> planar;
  for (int k = 0; k < 3; ++k) planar.insert(planar.end(), grey.begin(), grey.end());
  ASSERT_EQ(codec::jp2_encode_buffer(planar, 20, 10, jp2, "jp2"), 0);
  NistRecord& j = Add(10, 1, 0, 0, "JPEGB", jpeg);
  NistRecord& p = Add(10, 2, 0, 0, "PNG", png);
  NistRecord& k = Add(10, 3, 0, 0, "JP2L", jp2);
  NistRecord& wsq_label = Add(14, 4, 0, 0, "1", Wsq(32, 32));
  display::DecodeTypeImages(10);
  display::DecodeTypeImages(14);
  EXPECT_EQ(j.bitmap.width, 20);
  EXPECT_EQ(p.bitmap.pixels, grey);
  EXPECT_EQ(k.bitmap.format, RecordImage::Format::Rgb24);
  EXPECT_EQ(k.bitmap.pixels[3 * 25], grey[25]);
  EXPECT_TRUE(wsq_label.bitmap.empty());
  EXPECT_TRUE(messages.empty());
  // Damaged JPEG data keeps the earlier picture.
  j.own_data.assign(10, 0x55);
  j.image_data = j.own_data.data();
  j.image_length = 10;
  display::DecodeTypeImages(10);
  EXPECT_EQ(j.bitmap.width, 20);
}

TEST_F(DecodeTest, BinaryRecordsAndTheirSizeMessages) {
  NistRecord& t5 = Add(5, 1, 10, 2, "0", {0xFF, 0xC0, 0x00, 0x00});
  NistRecord& t5_long = Add(5, 2, 10, 2, "0", {0xFF, 0xC0, 0x00, 0x00, 0x00});
  display::DecodeTypeImages(5);
  EXPECT_EQ(t5.bitmap.width, 10);
  EXPECT_EQ(t5.bitmap.height, 2);
  EXPECT_EQ(t5.image_bits, 1);
  EXPECT_EQ(t5.image_ppi, -1);
  EXPECT_EQ(t5_long.bitmap.width, 10);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Error: Type-5 byte array size larger than expected.\nMost probably image width or height should be "
            "bigger than currently set.");
  messages.clear();
  NistRecord& small = Add(8, 7, 16, 2, "0", {1, 2, 3});
  NistRecord& large = Add(8, 8, 16, 2, "0", {1, 2, 3, 4, 5, 6});
  Add(8, 9, 16, 2, "2", {1});
  Add(8, 10, 16, 2, "3", {1});
  display::DecodeTypeImages(8);
  EXPECT_TRUE(small.bitmap.empty());
  EXPECT_EQ(large.bitmap.width, 16);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0],
            "Error in record with IDC = 7\nType-8 binary data size smaller than expected.\nMost probably image width "
            "or height should be smaller than currently set.");
  EXPECT_EQ(messages[1].rfind("Error in record with IDC = 8\nType-8 binary data size larger than expected.", 0), 0u);
  EXPECT_EQ(messages[2], "Error: Type-8 record Vectorized image data is not supported");
  EXPECT_EQ(messages[3], "Error: Type-8 record Unknown image data compression algorithm");
}

TEST(OverlayMapping, PureCases) {
  EXPECT_DOUBLE_EQ(display::AxisFactor(1, 500), 0.195);
  EXPECT_DOUBLE_EQ(display::AxisFactor(2, 197), 0.197);
  EXPECT_DOUBLE_EQ(display::AxisFactor(0, 1), 1.0);
  const double f = display::AxisFactor(1, 500);
  EXPECT_EQ(display::MapOverlayPoint("1000", "2000", f, f, 800), (display::OverlayPoint{195, 800 - 390}));
  EXPECT_EQ(display::MapOverlayPoint("", "x", f, f, 800), (display::OverlayPoint{0, 800}));
  EXPECT_EQ(display::MinutiaStroke("0"), (display::OverlayPoint{-12, 0}));
  EXPECT_EQ(display::MinutiaStroke("90"), (display::OverlayPoint{0, 12}));
  EXPECT_TRUE(display::PositionItems("").empty());
  const auto items = display::PositionItems("01000200\x1F" "0300040");  // 17 characters: two cores
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (std::pair<std::string, std::string>{"0100", "0200"}));
  EXPECT_EQ(items[1], (std::pair<std::string, std::string>{"0300", "040"}));
}

TEST_F(DecodeTest, Type9TakesTheLinkedImageWithItsMinutiae) {
  std::vector<uint8_t> white(200 * 200, 255);
  NistRecord& t14 = Add(14, 1, 200, 200, "NONE", white);
  t14.Slot(kSlotSLC) = "0";
  t14.Slot(kSlotTHPS) = "1";
  t14.Slot(kSlotTVPS) = "1";
  auto t9 = std::make_unique<NistRecord>(9);
  t9->IDC = "01";
  t9->Slot(slot::t9::kFMT) = "S";
  t9->Slot(slot::t9::kCRP) = "01500050";
  t9->minutiae_table = std::make_unique<TextGrid>(2, 7);
  t9->minutiae_table->SetCell(1, 1, "100");
  t9->minutiae_table->SetCell(2, 1, "100");
  t9->minutiae_table->SetCell(3, 1, "0");
  NistRecord& m = *t9;
  S().List(9).push_back(std::move(t9));
  auto plain = std::make_unique<NistRecord>(9);
  plain->IDC = "1";
  plain->Slot(slot::t9::kFMT) = "S";  // but no table, as read from XML
  NistRecord& p = *plain;
  S().List(9).push_back(std::move(plain));
  S().record_present[TypeSlot(9)] = 1;

  display::DecodeTypeImages(9);
  const QImage img = display::ToQImage(m.bitmap);
  ASSERT_EQ(img.width(), 200);
  EXPECT_EQ(img.pixelColor(101, 98), QColor(255, 255, 0));   // inside the minutia circle, filled yellow
  EXPECT_EQ(img.pixelColor(96, 100).red(), 255);               // the stroke runs left in red
  EXPECT_EQ(img.pixelColor(96, 100).green(), 0);
  EXPECT_EQ(img.pixelColor(10, 10), QColor(255, 255, 255));
  EXPECT_EQ(p.bitmap.pixels, t14.bitmap.pixels);  // plain copy
  EXPECT_EQ(S().images_created[TypeSlot(9)], 1);
}

TEST_F(DecodeTest, RecordTextAndBinaryQueries) {
  NistRecord& r = Add(10, 1, 0, 0, "NONE", {1, 2, 3});
  r.IDC = "01";
  r.field_table.SetValue(2, "01");
  r.field_table.SetValue(5, "a,b");
  const char* text = GetRecordText(10, 1);
  ASSERT_NE(text, nullptr);
  const std::string t(text);
  EXPECT_EQ(GetRecordTextLength(10, 1), static_cast<int32_t>(t.size()));
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 998);
  EXPECT_NE(t.find(",a,b\n"), std::string::npos);  // values are copied as they are, commas included
  EXPECT_EQ(GetRecordBinaryDataLength(10, 1), 3);
  EXPECT_EQ(GetRecordBinaryData(10, 1), r.image_data);
  // Binary data of a missing IDC: reported once, then quiet.
  EXPECT_EQ(GetRecordBinaryData(10, 5), nullptr);
  EXPECT_EQ(GetRecordBinaryData(10, 5), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Error: Type-10 record with supplied IDC (Image Designation Character) = 5 was not found in NIST "
            "file.\nUnable to Read Type-10 Record");
  EXPECT_EQ(GetRecordText(23, 1), nullptr);
  EXPECT_EQ(messages.back(), "Error: Record Type-23 was not found in NIST file.\nUnable to Read Record");
}

TEST_F(DecodeTest, ImageQueryPlanesAfterOneLeadingByte) {
  Add(4, 1, 3, 2, "0", {0, 1, 2, 3, 4, 5});
  int32_t w = -1, h = -1;
  std::vector<uint8_t> buffer;
  ASSERT_EQ(display::GetRecordImageRGB(4, 1, w, h, buffer), 1);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  ASSERT_EQ(buffer.size(), 19u);
  EXPECT_EQ(buffer[10], 3);  // green of column 0, row 1
  EXPECT_EQ(display::GetRecordImageRGB(4, 9, w, h, buffer), 0);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(display::GetRecordImageRGB(19, 1, w, h, buffer), 0);
}

}  // namespace
