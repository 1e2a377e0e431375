// Images of every kind put into XML transactions, saved, opened again and
// decoded through the record image decoder: sizes, header fields, the bytes
// themselves, and the pixels for lossless kinds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/record_decoding.h"
#include "image_codecs/binary_image.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/fax_g4.h"
#include "image_codecs/jpeg2000.h"
#include "image_codecs/raster_platform_formats.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/record_query.h"
#include "record_layer/record_types.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/lossless_jpeg_encoder.h"
#include "support/store_fixture.h"
#include "support/synthetic_images.h"
#include "support/xml_builder.h"
#include "support/xml_schema_check.h"

using namespace nist;

namespace {

constexpr int kW = 40, kH = 30;        // grey kinds (JPEG 2000 stays lossless at this size)
// A row of 45 pixels takes 6 bytes and leaves 3 padding bits, so a mistake in row rounding shows
// up as shifted pixels.
constexpr int kBinW = 45, kBinH = 20;  // binary kinds (rows not a whole number of bytes)

// One encoded image with what the record should say about it. The data is compared byte for byte
// after the reopen, and lossless chooses between an exact pixel match and a bound on the mean
// error.
struct Kind {
  const char* name;
  const char* file;   // inserted as this file; nullptr: given as data with its size
  int code;
  const char* label;  // what the record's compression text reads
  bool lossless;
  std::vector<uint8_t> data;
};

std::vector<uint8_t> Grey() { return fixture::RidgeImage(kW, kH, 5); }
// Gives one byte per pixel, 0 for black and 255 for white, as blocks 5 wide and 3 high crossed by
// a diagonal. Pixel (0,0) is black; (5,0) gives 1 % 3 = 1 off the diagonal, so it is white.
std::vector<uint8_t> BiLevel() {
  std::vector<uint8_t> px(static_cast<size_t>(kBinW) * kBinH);
  for (int y = 0; y < kBinH; ++y)
    for (int x = 0; x < kBinW; ++x) px[static_cast<size_t>(y) * kBinW + x] = ((x / 5 + y / 3) % 3 == 0 || x == y) ? 0 : 255;
  return px;
}

std::vector<Kind> GreyKinds() {
  const std::vector<uint8_t> grey = Grey();
  std::vector<Kind> kinds;
  std::vector<uint8_t> wsq, jpeg, jp2, png;
  EXPECT_EQ(codec::wsq_encode_buffer(grey, kW, kH, 2.25, 500, "", wsq), 1);
  EXPECT_TRUE(codec::encode_jpeg_memory(grey.data(), kW, kH, 1, 95, jpeg));
  // The JPEG 2000 encoder is handed three whole planes one after another, 3 x 1200 bytes. All
  // three are the same grey, so the first channel of the decoded picture can be compared with the
  // grey original.
  std::vector<uint8_t> planar;
  for (int i = 0; i < 3; ++i) planar.insert(planar.end(), grey.begin(), grey.end());
  EXPECT_EQ(codec::jp2_encode_buffer(planar, kW, kH, jp2, "jp2"), 0);
  EXPECT_TRUE(codec::encode_png_memory(grey.data(), kW, kH, 1, png));
  kinds.push_back({"WSQ", "print.wsq", 1, "WSQ20", false, wsq});
  kinds.push_back({"JPEG", "print.jpg", 2, "JPEGB", false, jpeg});
  kinds.push_back({"JPEG 2000", "print.jp2", 4, "JP2", true, jp2});
  kinds.push_back({"PNG", "print.png", 6, "PNG", true, png});
  // The lossless encoder takes 16-bit samples, one vector for each component, so the grey bytes
  // are widened first.
  kinds.push_back({"lossless JPEG", nullptr, 3, "JPEGL", true,
                   testsupport::encode_lossless_jpeg({std::vector<uint16_t>(grey.begin(), grey.end())}, kW, kH, {})});
  kinds.push_back({"raw grey", nullptr, 0, "NONE", true, grey});
  return kinds;
}

std::vector<Kind> BinaryKinds(int type) {
  const int stride = (kBinW + 7) / 8;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * kBinH, 0);
  const std::vector<uint8_t> px = BiLevel();
  // Black sets a bit, leftmost pixel in the highest bit: x = 10 lands in byte 1 as 0x80 >> 2 =
  // 0x20. White and the padding bits stay 0 from the fill above.
  for (int y = 0; y < kBinH; ++y)
    for (int x = 0; x < kBinW; ++x)
      if (px[static_cast<size_t>(y) * kBinW + x] == 0) bits[static_cast<size_t>(y * stride + x / 8)] |= 0x80 >> (x % 8);
  std::vector<uint8_t> g4;
  codec::grp4_encode_image(bits, kBinW, kBinH, g4);
  std::vector<uint8_t> raw = bits;
  // Raw Type-8 data does not use the plain bit rows; it is packed from the byte-per-pixel pattern
  // instead. The group 4 data comes from the bit rows for every binary type.
  if (type == 8) {
    EXPECT_EQ(codec::pack_type8_image(px, kBinW, kBinH, raw), 1);
  }
  return {{"raw binary", nullptr, 0, "0", true, raw}, {"group 4", nullptr, 1, "1", true, g4}};
}

// Takes the first byte of each pixel, so grey and colour results both become one byte per pixel
// and compare with the same original.
std::vector<uint8_t> FirstChannel(const RecordImage& image) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < image.pixels.size(); i += static_cast<size_t>(image.bytes_per_pixel()))
    out.push_back(image.pixels[i]);
  return out;
}

// Loops over the size of a and divides by it, so a must not be empty and b must be at least as
// long. The caller asserts the picture's width and height first.
double MeanError(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / static_cast<double>(a.size());
}

class XmlImageRoundTripTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  // Reads a header field as text: which is 0 for the width, 1 for the height, anything else for
  // the compression. The record must exist, as the lookup is dereferenced unchecked.
  std::string Header(int type, int idc, int which) {
    const slot::ImageHeaderSlots slots = slot::ImageHeaderSlotsOf(type);
    const int at = which == 0 ? slots.hll : which == 1 ? slots.vll : slots.compression;
    return std::string(FindRecordByIdc(type, idc)->Slot(at));
  }
};

// Takes each kind through insert, save, reopen and decode for every type that fits it. The stored
// bytes and header fields are checked before decoding, so a failure there points to the XML side
// and a later one to the decoder.
TEST_F(XmlImageRoundTripTest, EachKindSurvivesSaveReopenAndDecodes) {
  fixture::TempDir dir;
  const int grey_types[] = {3, 4, 7, 10, 13, 14, 15, 17};
  const int binary_types[] = {5, 6, 8};
  std::vector<std::pair<int, bool>> types;
  for (int t : grey_types) types.push_back({t, false});
  for (int t : binary_types) types.push_back({t, true});
  for (const auto& [type, binary] : types) {
    for (const Kind& kind : binary ? BinaryKinds(type) : GreyKinds()) {
      SCOPED_TRACE("Type-" + std::to_string(type) + " " + kind.name);
      ASSERT_EQ(NewXmlTransaction(), 1);
      // Types 3, 5 and 6 have no XML element of their own: the image goes
      // into a record a file holds.
      int idc = -1;
      if (type == 3 || type == 5 || type == 6) {
        std::string text = dom::SaveDocument(*S().xml_document);
        // Searching from the end finds the package's own closing tag, so the new record becomes
        // its last child. The edited text is opened again, and the image then goes into IDC 1.
        text.insert(text.rfind("</itl:NISTBiometricInformationExchangePackage>"),
                    fixture::Xml(XmlRecordElementName(type), fixture::XmlRecordHeader(std::to_string(type), "1")));
        ASSERT_TRUE(fixture::OpenXml(text));
        idc = 1;
      }
      // Drops what the setup reported, so the check at the end covers the steps from the insert to
      // the decode.
      messages.clear();
      const int w = binary ? kBinW : kW, h = binary ? kBinH : kH;
      EditResult r;
      if (kind.file) {
        const std::string path = dir.File(kind.file);
        fixture::WriteFile(path, std::string(kind.data.begin(), kind.data.end()));
        r = InsertImageFile(type, idc, path);
      } else {
        // Types 3 and 4 name the compression by its digit, the others by label.
        const bool digit = type <= 8;
        // The compression is given one way only: by code with an empty label up to Type-8, by
        // label with code -1 above that. Width and height are passed because these kinds do not
        // come from a file.
        r = PutBinaryData(type, idc, kind.data.data(), static_cast<int64_t>(kind.data.size()),
                          digit ? std::string_view() : std::string_view(kind.label), digit ? kind.code : -1, w, h);
      }
      ASSERT_TRUE(r.ok()) << S().last_error;

      const std::string file = dir.File("out.xml");
      ASSERT_EQ(SaveTransactionToFile(file), 1);
      fixture::ExpectXmllintReads(file);
      ASSERT_EQ(ReadTransactionFile(file), 1);
      // The IDC returned by the insert is what finds the record again after the file has been
      // reread.
      const NistRecord* record = FindRecordByIdc(type, r.value);
      ASSERT_NE(record, nullptr);
      // Must stop the test on a mismatch, because the comparison below reads as many bytes from
      // the record as the kind holds.
      ASSERT_EQ(record->image_length, static_cast<int64_t>(kind.data.size()));
      EXPECT_TRUE(std::equal(kind.data.begin(), kind.data.end(), record->image_data));
      EXPECT_EQ(Header(type, r.value, 0), std::to_string(w));
      EXPECT_EQ(Header(type, r.value, 1), std::to_string(h));
      EXPECT_EQ(Header(type, r.value, 2), type <= 8 ? std::to_string(kind.code) : std::string(kind.label));

      display::DecodeTypeImages(type);
      const RecordImage& image = FindRecordByIdc(type, r.value)->bitmap;
      ASSERT_EQ(image.width, w);
      ASSERT_EQ(image.height, h);
      const std::vector<uint8_t> pixels = FirstChannel(image);
      const std::vector<uint8_t> original = binary ? BiLevel() : Grey();
      // Lossy kinds may differ from the original by less than 6 grey levels on average; the others
      // must match in every pixel.
      if (kind.lossless)
        EXPECT_EQ(pixels, original);
      else
        EXPECT_LT(MeanError(pixels, original), 6.0);
      // The streamed part runs only when the check fails, which means there is a first message to
      // show.
      EXPECT_TRUE(messages.empty()) << messages.front();
    }
  }
}

}  // namespace
