// Record images into bitmaps by compression code, the Type-9 overlay, and
// the record text, binary and image queries.
#include <gtest/gtest.h>

#include "display/minutiae_overlay.h"
#include "display/qt_image.h"
#include "display/record_decoding.h"
#include "display/record_image_query.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/jpeg2000.h"
#include "image_codecs/raster_platform_formats.h"
#include "record_layer/record_query.h"
#include "record_layer/record_slots.h"
#include "support/store_fixture.h"

using namespace nist;
namespace slot = nist::slot;

namespace {

// Neighbouring pixels differ, so a shifted or transposed picture is noticed. Values wrap at 256;
// in a 20 wide image index 25 is column 5, row 1, giving 5 x 7 + 13 = 48.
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
    // The header texts sit in different slots depending on the record type, so their places are
    // looked up, not fixed.
    const slot::ImageHeaderSlots header = slot::ImageHeaderSlotsOf(type);
    r->Slot(header.hll) = std::to_string(hll);
    r->Slot(header.vll) = std::to_string(vll);
    r->Slot(header.compression) = std::move(code);
    r->own_data = std::move(data);
    // image_data points into own_data and owns nothing. A test that later replaces own_data must
    // set the pointer and the length again.
    r->image_data = r->own_data.empty() ? nullptr : r->own_data.data();
    r->image_length = static_cast<int64_t>(r->own_data.size());
    r->has_bitmap = true;
    r->field_table = FieldTable(nullptr, type == 2 ? kType2RowCount : kTaggedRowCount);
    S().record_present[TypeSlot(type)] = 1;
    S().List(type).push_back(std::move(r));
    // The list holds its records by pointer, so this reference stays good while more records are
    // added.
    return *S().List(type).back();
  }
  // The density of 500 and the comment travel inside the WSQ stream; the decoder is expected to
  // bring both back into the record.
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
  // -1 stands for no match. Type-4 takes digits only, Type-7 digits and labels, Type-14 labels
  // only, and plain "WSQ" is good for Types 15 and 20 but not 13. The comparison is exact: lower
  // case, a trailing blank or a leading zero each fail.
  const Case cases[] = {
      {4, "1", 1},      {4, "WSQ20", -1}, {3, "6", 6},      {7, "WSQ20", 1},   {7, "2", 2},
      {14, "1", -1},    {14, "JPEGB", 2}, {13, "WSQ", -1},  {15, "WSQ", 1},    {20, "WSQ", 1},
      {10, "JP2L", 5},  {13, "wsq20", -1}, {13, "WSQ20 ", -1}, {4, "01", -1},  {17, "NONE", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(display::MatchCompressionCode(c.type, c.text), c.code) << c.type << c.text;
}

TEST_F(DecodeTest, UncompressedGreyCopiesOnlyTheBytesHeld) {
  NistRecord& full = Add(4, 1, 3, 2, "0", {0, 128, 255, 10, 20, 30});
  // Four bytes for 3 x 2 = 6 pixels: the record is still decoded, and the two pixels without data
  // come out as 0.
  NistRecord& shortr = Add(4, 2, 3, 2, "0", {9, 9, 9, 9});
  display::DecodeTypeImages(4);
  EXPECT_EQ(full.bitmap.width, 3);
  EXPECT_EQ(full.bitmap.pixels, (std::vector<uint8_t>{0, 128, 255, 10, 20, 30}));
  EXPECT_EQ(shortr.bitmap.pixels, (std::vector<uint8_t>{9, 9, 9, 9, 0, 0}));
  // Raw bytes carry no density, which is recorded as -1.
  EXPECT_EQ(full.image_ppi, -1);
  EXPECT_EQ(full.image_bits, 8);
  EXPECT_EQ(S().images_created[TypeSlot(4)], 1);
  EXPECT_TRUE(messages.empty());
}

// Data the end of the file cut short (reported by the reader) is not
// decoded, even where what is held would fill a picture; whole records
// beside it are.
TEST_F(DecodeTest, DataCutShortByTheEndOfTheFileIsNotDecoded) {
  // One type with digit codes and one with labels, so that both ways into the decoder honour the
  // missing bytes.
  for (int type : {4, 14}) {
    SCOPED_TRACE(type);
    const std::string code = type == 4 ? "0" : "NONE";
    NistRecord& cut = Add(type, 1, 3, 2, code, {0, 128, 255, 10, 20, 30});
    // The six bytes held are enough for 3 x 2 pixels, so this count alone must stop the decoding.
    // Short data without it is padded with zeros, as in the test above.
    cut.missing_bytes = 100;
    NistRecord& whole = Add(type, 2, 3, 2, code, {0, 128, 255, 10, 20, 30});
    display::DecodeTypeImages(type);
    EXPECT_TRUE(cut.bitmap.empty());
    EXPECT_EQ(whole.bitmap.pixels, (std::vector<uint8_t>{0, 128, 255, 10, 20, 30}));
  }
}

// A decoder's whole image becomes the bitmap without a copy; any other size
// gives exactly what the copying form gives.
TEST(TakeBitmapFromGrey, WholeImagesAreTakenOthersCopiedAsBefore) {
  // The buffer is taken over only when the byte count equals width x height and both are positive.
  // 4 x 3 with 12 bytes qualifies, 10 or 15 bytes do not, and -4 x -3 also multiplies to 12, so
  // the product alone is not enough to go by.
  struct Case {
    int width, height;
    size_t bytes;
    bool taken;
  };
  const Case cases[] = {
      {4, 3, 12, true}, {4, 3, 10, false}, {4, 3, 15, false}, {0, 3, 0, false}, {4, 0, 12, false},
      {-4, -3, 12, false}, {1 << 14, 1 << 13, 0, false},  // 2^27 pixels: above the decode limit
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> grey(c.bytes);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 17 + 1);
    RecordImage copied;
    copied.format = RecordImage::Format::Rgb24;  // an earlier picture never survives
    // The copying form has to run first, because the taking form may empty grey.
    display::FillBitmapFromGrey(copied, grey, c.width, c.height, c.width);
    RecordImage taken;
    taken.format = RecordImage::Format::Rgb24;
    // A moved vector keeps its storage, so finding this address again in the bitmap proves that
    // nothing was copied. The pointer is only compared, never read through.
    const uint8_t* block = grey.data();
    display::TakeBitmapFromGrey(taken, std::move(grey), c.width, c.height);
    EXPECT_EQ(taken.format, copied.format) << c.width << "x" << c.height << " " << c.bytes;
    EXPECT_EQ(taken.width, copied.width);
    EXPECT_EQ(taken.height, copied.height);
    EXPECT_EQ(taken.pixels, copied.pixels);
    // For an empty result the address means nothing, hence the check for pixels first.
    EXPECT_EQ(c.taken, !taken.pixels.empty() && taken.pixels.data() == block) << c.width << "x" << c.height;
  }
}

TEST_F(DecodeTest, WsqImagesAndFailures) {
  // The header says 0 x 0 in all four records; the size has to come from the WSQ stream.
  NistRecord& good = Add(4, 1, 0, 0, "1", Wsq(64, 48, "user comment"));
  std::vector<uint8_t> cut = Wsq(64, 48);
  // Half a stream must fail to decode. That leaves the bitmap empty and the density at -1, but
  // adds no message.
  cut.resize(cut.size() / 2);
  NistRecord& damaged = Add(4, 2, 0, 0, "1", cut);
  // This record follows the one with a user comment, so a comment carried over from one record to
  // the next would show up here.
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
  // The only message comes from the record labelled "WSQ20", since Type-4 knows codes by digit.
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
  // A digit is no valid code for Type-14. Unlike the unknown Type-4 code in the test above, it
  // leaves the record without a picture and without a message.
  NistRecord& wsq_label = Add(14, 4, 0, 0, "1", Wsq(32, 32));
  display::DecodeTypeImages(10);
  display::DecodeTypeImages(14);
  // JPEG is lossy, so only the size is compared; the PNG and the JPEG 2000 picture are compared by
  // value.
  EXPECT_EQ(j.bitmap.width, 20);
  EXPECT_EQ(p.bitmap.pixels, grey);
  EXPECT_EQ(k.bitmap.format, RecordImage::Format::Rgb24);
  // The three planes come back interleaved, three bytes a pixel, so the first channel of pixel 25
  // is at byte 75.
  EXPECT_EQ(k.bitmap.pixels[3 * 25], grey[25]);
  EXPECT_TRUE(wsq_label.bitmap.empty());
  EXPECT_TRUE(messages.empty());
  // Damaged JPEG data keeps the earlier picture.
  j.own_data.assign(10, 0x55);
  // The vector, the pointer and the length are changed together, as the decoder reads through the
  // last two.
  j.image_data = j.own_data.data();
  j.image_length = 10;
  display::DecodeTypeImages(10);
  EXPECT_EQ(j.bitmap.width, 20);
}

TEST_F(DecodeTest, BinaryRecordsAndTheirSizeMessages) {
  NistRecord& t5 = Add(5, 1, 10, 2, "0", {0xFF, 0xC0, 0x00, 0x00});
  // Rows of 10 pixels take 2 bytes, so 4 are expected. The fifth byte brings a message, yet the
  // picture is still made.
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
  // 16 x 2 pixels take 4 bytes. With 3 there is a message and no picture; with 6 there is a
  // message and a picture from the first part of the data.
  NistRecord& small = Add(8, 7, 16, 2, "0", {1, 2, 3});
  NistRecord& large = Add(8, 8, 16, 2, "0", {1, 2, 3, 4, 5, 6});
  Add(8, 9, 16, 2, "2", {1});
  Add(8, 10, 16, 2, "3", {1});
  display::DecodeTypeImages(8);
  EXPECT_TRUE(small.bitmap.empty());
  EXPECT_EQ(large.bitmap.width, 16);
  // One message for each record, in list order. The two about size name the IDC, the two about the
  // compression code do not.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0],
            "Error in record with IDC = 7\nType-8 binary data size smaller than expected.\nMost probably image width "
            "or height should be smaller than currently set.");
  EXPECT_EQ(messages[1].rfind("Error in record with IDC = 8\nType-8 binary data size larger than expected.", 0), 0u);
  EXPECT_EQ(messages[2], "Error: Type-8 record Vectorized image data is not supported");
  EXPECT_EQ(messages[3], "Error: Type-8 record Unknown image data compression algorithm");
}

TEST(OverlayMapping, PureCases) {
  // Unit 1 multiplies the density by 0.00039 (500 gives 0.195), unit 2 by 0.001 (197 gives 0.197),
  // and unit 0 uses it unchanged.
  EXPECT_DOUBLE_EQ(display::AxisFactor(1, 500), 0.195);
  EXPECT_DOUBLE_EQ(display::AxisFactor(2, 197), 0.197);
  EXPECT_DOUBLE_EQ(display::AxisFactor(0, 1), 1.0);
  const double f = display::AxisFactor(1, 500);
  // Heights count from the bottom edge: 2000 x 0.195 = 390, which in an image 800 high is row 800
  // - 390 = 410.
  EXPECT_EQ(display::MapOverlayPoint("1000", "2000", f, f, 800), (display::OverlayPoint{195, 800 - 390}));
  // Text that is not a number counts as 0, which puts the point in the bottom left corner.
  EXPECT_EQ(display::MapOverlayPoint("", "x", f, f, 800), (display::OverlayPoint{0, 800}));
  // The stroke is 12 pixels long and runs opposite to the angle: 0 degrees goes left, 90 degrees
  // goes down, as rows grow downwards.
  EXPECT_EQ(display::MinutiaStroke("0"), (display::OverlayPoint{-12, 0}));
  EXPECT_EQ(display::MinutiaStroke("90"), (display::OverlayPoint{0, 12}));
  EXPECT_TRUE(display::PositionItems("").empty());
  // The literal is split after \x1F because the digits that follow would otherwise be read as part
  // of the escape. Each item is cut after four characters, so the second, one digit short, still
  // yields "0300" and "040".
  const auto items = display::PositionItems("01000200\x1F" "0300040");  // 17 characters: two cores
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (std::pair<std::string, std::string>{"0100", "0200"}));
  EXPECT_EQ(items[1], (std::pair<std::string, std::string>{"0300", "040"}));
}

TEST_F(DecodeTest, Type9TakesTheLinkedImageWithItsMinutiae) {
  std::vector<uint8_t> white(200 * 200, 255);
  NistRecord& t14 = Add(14, 1, 200, 200, "NONE", white);
  // Unit 0 with a density of 1 makes the factor 1, so the coordinates below are plain pixels.
  t14.Slot(kSlotSLC) = "0";
  t14.Slot(kSlotTHPS) = "1";
  t14.Slot(kSlotTVPS) = "1";
  auto t9 = std::make_unique<NistRecord>(9);
  // The link compares numbers: "01" finds the image whose IDC is "1".
  t9->IDC = "01";
  t9->Slot(slot::t9::kFMT) = "S";
  t9->Slot(slot::t9::kCRP) = "01500050";
  // The constructor takes rows, then columns, while SetCell takes the column first, then the row.
  // Minutiae start at row 1; columns 1, 2 and 3 hold X, Y and the angle.
  t9->minutiae_table = std::make_unique<TextGrid>(2, 7);
  t9->minutiae_table->SetCell(1, 1, "100");
  t9->minutiae_table->SetCell(2, 1, "100");
  t9->minutiae_table->SetCell(3, 1, "0");
  // Taken before the move below; only the pointer changes hands, so the reference stays good.
  NistRecord& m = *t9;
  S().List(9).push_back(std::move(t9));
  auto plain = std::make_unique<NistRecord>(9);
  plain->IDC = "1";
  plain->Slot(slot::t9::kFMT) = "S";  // but no table, as read from XML
  NistRecord& p = *plain;
  S().List(9).push_back(std::move(plain));
  S().record_present[TypeSlot(9)] = 1;

  // The Type-14 image has not been decoded yet, so decoding Type-9 has to see to that as well.
  display::DecodeTypeImages(9);
  const QImage img = display::ToQImage(m.bitmap);
  ASSERT_EQ(img.width(), 200);
  // The minutia is at column 100, row 200 - 100 = 100. This pixel is two rows above, clear of the
  // stroke, which runs from column 100 to 88.
  EXPECT_EQ(img.pixelColor(101, 98), QColor(255, 255, 0));   // inside the minutia circle, filled yellow
  EXPECT_EQ(img.pixelColor(96, 100).red(), 255);               // the stroke runs left in red
  EXPECT_EQ(img.pixelColor(96, 100).green(), 0);
  EXPECT_EQ(img.pixelColor(10, 10), QColor(255, 255, 255));
  EXPECT_EQ(p.bitmap.pixels, t14.bitmap.pixels);  // plain copy
  EXPECT_EQ(S().images_created[TypeSlot(9)], 1);
}

TEST_F(DecodeTest, RecordTextAndBinaryQueries) {
  NistRecord& r = Add(10, 1, 0, 0, "NONE", {1, 2, 3});
  // The queries below ask for IDC 1 and must find the record by number, despite the leading zero.
  r.IDC = "01";
  r.field_table.SetValue(2, "01");
  r.field_table.SetValue(5, "a,b");
  const char* text = GetRecordText(10, 1);
  ASSERT_NE(text, nullptr);
  // Copied at once, so the checks do not depend on how long the returned pointer stays good.
  const std::string t(text);
  EXPECT_EQ(GetRecordTextLength(10, 1), static_cast<int32_t>(t.size()));
  // Only two values were set here, so empty fields get a line too.
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 998);
  EXPECT_NE(t.find(",a,b\n"), std::string::npos);  // values are copied as they are, commas included
  EXPECT_EQ(GetRecordBinaryDataLength(10, 1), 3);
  // The query hands out the record's own pointer, not a copy, so it is good only as long as the
  // record keeps its data.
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
  // One leading byte and three planes of 3 x 2 = 6 bytes: 1 + 18 = 19.
  ASSERT_EQ(buffer.size(), 19u);
  // Skip the leading byte, the red plane of 6 and one row of 3: 1 + 6 + 3 = 10. A grey image has
  // the same value in all planes, here the fourth data byte, 3.
  EXPECT_EQ(buffer[10], 3);  // green of column 0, row 1
  EXPECT_EQ(display::GetRecordImageRGB(4, 9, w, h, buffer), 0);
  // A failed query leaves the earlier width as it was.
  EXPECT_EQ(w, 3);
  EXPECT_EQ(display::GetRecordImageRGB(19, 1, w, h, buffer), 0);
}


// A Type-9 record in the standard format, with the minutiae given as X, Y
// texts (theta 0) and an optional core position text.
NistRecord& AddMinutiae(TransactionStore& s, const std::string& idc, const std::string& fmt,
                        const std::vector<std::pair<std::string, std::string>>& minutiae, const std::string& crp = "",
                        bool with_table = true) {
  auto t9 = std::make_unique<NistRecord>(9);
  t9->IDC = idc;
  t9->Slot(slot::t9::kFMT) = fmt;
  t9->Slot(slot::t9::kCRP) = crp;
  if (with_table) {
    // With no minutiae the table still exists, with just row 0; only with_table = false leaves the
    // pointer null. The tests use both cases.
    t9->minutiae_table = std::make_unique<TextGrid>(static_cast<int>(minutiae.size()) + 1, 7);
    for (size_t k = 0; k < minutiae.size(); ++k) {
      t9->minutiae_table->SetCell(1, static_cast<int>(k) + 1, minutiae[k].first);
      t9->minutiae_table->SetCell(2, static_cast<int>(k) + 1, minutiae[k].second);
      t9->minutiae_table->SetCell(3, static_cast<int>(k) + 1, "0");
    }
  }
  s.record_present[TypeSlot(9)] = 1;
  s.List(9).push_back(std::move(t9));
  return *s.List(9).back();
}

TEST_F(DecodeTest, Type9TakesTheLastMatchByTypeOrderThenListOrder) {
  // Sizes and grey levels tell the candidates apart.
  auto grey = [](int side, uint8_t level) { return std::vector<uint8_t>(static_cast<size_t>(side) * side, level); };
  // The IDC is changed after Add, which writes numbers only. As Type-15 comes last in the order,
  // this 20 x 20 image must win over the three others with IDC 1.
  Add(15, 1, 20, 20, "NONE", grey(20, 50)).IDC = "y";  // not a number: counts as IDC 1
  Add(4, 1, 10, 10, "0", grey(10, 10));
  Add(13, 1, 18, 18, "NONE", grey(18, 20));
  Add(14, 1, 14, 14, "NONE", grey(14, 30));
  Add(14, 2, 16, 16, "NONE", grey(16, 40));
  Add(14, 2, 8, 8, "NONE", grey(8, 60));  // later in the list than the other IDC 2
  Add(4, 3, 6, 6, "0", grey(6, 70));
  Add(14, 3, 12, 12, "NONE", grey(12, 80));  // Type-14 comes after Type-4
  // The images are decoded before the two values below are set by hand; decoding them afterwards
  // would overwrite those.
  for (int type : {4, 13, 14, 15}) display::DecodeTypeImages(type);
  // Index 2 is the third Type-14 record added, the 8 x 8 one that record two must link to.
  S().List(14)[2]->image_comment = "second IDC 2";
  S().List(14)[2]->image_ppi = 1000;

  NistRecord& one = AddMinutiae(S(), "01", "s", {{"1", "1"}});  // lower case: a plain copy
  NistRecord& two = AddMinutiae(S(), "2", "S", {}, "", false);  // no table: a plain copy
  NistRecord& three = AddMinutiae(S(), "3", "XML true", {});
  NistRecord& none = AddMinutiae(S(), "x", "S", {});  // not a number: IDC 0, matches nothing
  // Marker values: with no image to link to, decoding must leave all of them as they are.
  none.image_ppi = 77;
  none.image_bits = 3;
  none.image_comment = "kept";
  display::DecodeTypeImages(9);

  struct Row {
    const NistRecord* record;
    int side;
    uint8_t level;
  };
  for (const Row& r : {Row{&one, 20, 50}, Row{&two, 8, 60}, Row{&three, 12, 80}}) {
    SCOPED_TRACE(r.record->IDC);
    EXPECT_EQ(r.record->bitmap.width, r.side);
    EXPECT_EQ(r.record->bitmap.height, r.side);
    EXPECT_EQ(r.record->bitmap.pixels, std::vector<uint8_t>(static_cast<size_t>(r.side) * r.side, r.level));
  }
  // The link brings over comment, density and bit depth along with the pixels.
  EXPECT_EQ(two.image_comment, "second IDC 2");
  EXPECT_EQ(two.image_ppi, 1000);
  EXPECT_EQ(two.image_bits, 8);
  EXPECT_TRUE(none.bitmap.empty());
  EXPECT_EQ(none.image_ppi, 77);
  EXPECT_EQ(none.image_bits, 3);
  EXPECT_EQ(none.image_comment, "kept");
  EXPECT_EQ(S().images_created[TypeSlot(9)], 1);
}

TEST_F(DecodeTest, OverlayScaleFollowsTheImageRecordsDensity) {
  // Only the Type-4 case with "1" as its scanning resolution uses this value: 39.37 x 25.4 is
  // about 1000 pixels per inch.
  S().type1_grid.SetValue(11, "39.37");  // native scanning resolution, pixels per millimetre
  struct Case {
    int type;
    const char *slc, *thps, *tvps, *isr;
    const char *x, *y;
    int px, py_from_bottom;
  };
  // The expected points are factor x coordinate. For Type-15 the axes differ: 1000 x 0.00039 x 200
  // = 78 across and 500 x 0.00039 x 400 = 78 up, so swapped densities would miss the spot.
  const Case cases[] = {
      {14, "1", "500", "500", "", "1000", "2000", 195, 390},  // pixels per inch: density x 0.00039
      {14, "2", "197", "197", "", "1000", "500", 197, 98},    // pixels per cm: 98.5 rounds to even
      {14, "0", "1", "1", "", "50", "60", 50, 60},            // no unit: the density itself
      {15, "1", "1000", "500", "", "200", "400", 78, 78},     // each axis its own density
      {4, "", "", "", "0", "1000", "1000", 195, 195},         // Type-4 scanned at the minimum: 500 ppi
      {4, "", "", "", "1", "1000", "500", 390, 195},          // at the native 39.37 per mm: 1000 ppi
  };
  // Large enough for the farthest point, 390, and the pixel checked 12 beyond it.
  constexpr int kSide = 420;
  std::vector<NistRecord*> minutiae;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // A separate IDC for each case ties every minutiae record to exactly one image.
    const int idc = static_cast<int>(i) + 1;
    NistRecord& image = Add(c.type, idc, kSide, kSide, c.type == 4 ? "0" : "NONE",
                            std::vector<uint8_t>(kSide * kSide, 255));
    if (c.type == 4) {
      image.Slot(slot::t3to6::kISR) = c.isr;
    } else {
      image.Slot(kSlotSLC) = c.slc;
      image.Slot(kSlotTHPS) = c.thps;
      image.Slot(kSlotTVPS) = c.tvps;
    }
    minutiae.push_back(&AddMinutiae(S(), std::to_string(idc), "S", {{c.x, c.y}}));
  }
  display::DecodeTypeImages(9);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    const QImage img = display::ToQImage(minutiae[i]->bitmap);
    ASSERT_EQ(img.height(), kSide);
    const int y = kSide - c.py_from_bottom;
    // Just above the centre lies inside the yellow circle, clear of the stroke.
    EXPECT_EQ(img.pixelColor(c.px + 1, y - 2), QColor(255, 255, 0));
    // Twelve columns right and twelve rows up is outside the circle, so a fill that spread too far
    // would be caught.
    EXPECT_EQ(img.pixelColor(c.px + 12, y - 12), QColor(255, 255, 255));
  }
}

TEST_F(DecodeTest, CoresAreFilledOnlyAfterAMinutiaWasDrawn) {
  for (int idc : {1, 2}) {
    NistRecord& image = Add(14, idc, 200, 200, "NONE", std::vector<uint8_t>(200 * 200, 255));
    image.Slot(kSlotSLC) = "0";
    image.Slot(kSlotTHPS) = "1";
    image.Slot(kSlotTVPS) = "1";
  }
  // No minutiae, but a core at "0100", "0100", which with a factor of 1 in a 200 high image is
  // column 100, row 100.
  NistRecord& bare = AddMinutiae(S(), "1", "S", {}, "01000100");
  // The minutia sits at column 20, row 180, far from the core, so yellow at the core cannot come
  // from its own circle.
  NistRecord& with_minutia = AddMinutiae(S(), "2", "S", {{"20", "20"}}, "01000100");
  display::DecodeTypeImages(9);
  const QImage outline = display::ToQImage(bare.bitmap);
  const QImage filled = display::ToQImage(with_minutia.bitmap);
  // Without a minutia drawn first, the square is an outline and the white image shows through its
  // middle.
  EXPECT_EQ(outline.pixelColor(100, 100), QColor(255, 255, 255));
  EXPECT_EQ(outline.pixelColor(104, 100).red(), 255);  // the red square's edge
  EXPECT_EQ(outline.pixelColor(104, 100).green(), 0);
  EXPECT_EQ(filled.pixelColor(100, 100), QColor(255, 255, 0));
}

TEST_F(DecodeTest, BitmapHandleDecodesOnceAndIsTheRecordsOwnBitmap) {
  // A type that is present but has no images, needed for the first failure case at the end.
  Add(2, 1, 0, 0, "", {});
  NistRecord& r = Add(4, 3, 3, 2, "0", {0, 1, 2, 3, 4, 5});
  ASSERT_EQ(S().images_created[TypeSlot(4)], 0);
  // Nothing has been decoded so far; asking for the handle must do it for the whole type and set
  // its flag.
  const RecordImage* handle = display::GetRecordBitmapHandle(4, 3);
  // The handle is the address of the record's own bitmap, so it must not be freed by the caller or
  // used after the record is gone.
  ASSERT_EQ(handle, &r.bitmap);
  EXPECT_EQ(handle->width, 3);
  EXPECT_EQ(handle->height, 2);
  EXPECT_EQ(handle->pixels, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(S().images_created[TypeSlot(4)], 1);
  // Decoded once: new bytes do not reach the bitmap until the type decodes again.
  r.own_data = {9, 9, 9, 9, 9, 9};
  r.image_data = r.own_data.data();
  EXPECT_EQ(display::GetRecordBitmapHandle(4, 3)->pixels[0], 0);
  EXPECT_TRUE(messages.empty());

  // A Type-9 handle is the linked picture.
  AddMinutiae(S(), "03", "s", {});
  const RecordImage* linked = display::GetRecordBitmapHandle(9, 3);
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->pixels, r.bitmap.pixels);
  EXPECT_EQ(S().images_created[TypeSlot(9)], 1);

  // Failures: a missing IDC and a missing type are reported; a type without
  // images answers nothing and reports nothing.
  EXPECT_EQ(display::GetRecordBitmapHandle(2, 1), nullptr);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(display::GetRecordBitmapHandle(4, 9), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Error: Type-4 record with supplied IDC (Image Designation Character) = 9 was not found in NIST "
            "file.\nUnable to Read Type-4 Record");
  EXPECT_EQ(display::GetRecordBitmapHandle(13, 1), nullptr);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "Error: Record Type-13 was not found in NIST file.\nUnable to Read Record");
}

}  // namespace
