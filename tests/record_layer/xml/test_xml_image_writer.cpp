// Images put into records of an XML transaction: the shape each writer
// gives a record, an image replaced in a record that keeps its other
// fields, the measuring of the intake, the file insertion, and every refusal
// leaving the document byte-identical.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "image_codecs/codec_api.h"
#include "image_codecs/raster_platform_formats.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/record_query.h"
#include "record_layer/record_types.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/dom/base64.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_image_writer.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/library_image_headers.h"
#include "support/store_fixture.h"
#include "support/synthetic_images.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Xml;

namespace {

// Base64 turns 01 02 03 into "AQID" and the lone 04 into "BA==", which is the literal the expected
// bodies below spell out. The four bytes are no image of a known format, so tests that pass them
// to the writers give the sizes themselves instead of having them measured.
const std::vector<uint8_t> kBytes = {1, 2, 3, 4};  // "AQIDBA=="

std::vector<uint8_t> Png(int w, int h) { return fixture::RidgePng(w, h); }
// A failed encode is reported by EXPECT, not ASSERT, because ASSERT returns without a value and
// cannot stand in a function that returns one. The test then goes on with whatever the vector
// holds, so look at this failure first when later checks on a WSQ image fail too.
std::vector<uint8_t> Wsq(int w, int h) {
  std::vector<uint8_t> wsq;
  EXPECT_EQ(codec::wsq_encode_buffer(fixture::RidgeImage(w, h), w, h, 2.25, 500, "", wsq), 1);
  return wsq;
}

// GoogleTest builds a new fixture object for each test, so the temporary directory and the empty
// transaction made in SetUp are fresh every time. Tests that need existing records open their own
// package over that transaction, and the helpers ask the store anew at each call, so they then
// read the opened document.
class XmlImageWriterTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    Init();
    ASSERT_EQ(NewXmlTransaction(), 1);
  }
  // Fetched from the store at each call and not kept, since a node handle belongs to one document:
  // after a test opens another package, a stored root would still point into the former one.
  pugi::xml_node Root() { return S().xml_document->document_element(); }
  std::string Saved() { return dom::SaveDocument(*S().xml_document); }
  // The record's children after its category code and identity, unindented.
  std::string Body(pugi::xml_node record) {
    std::ostringstream out;
    int k = 0;
    // The count runs over nodes of every kind, comments and text included, so the first two nodes
    // must be the category code and the identity. A comment standing before them would shift what
    // is skipped. A record with nothing after those two gives an empty string, as the Type-9 case
    // expects.
    for (pugi::xml_node child = record.first_child(); child; child = child.next_sibling())
      if (++k > 2) child.print(out, "", pugi::format_raw);
    return out.str();
  }
  std::string Text(int type, int idc, std::string_view name) {
    const NistRecord* record = FindRecordByIdc(type, idc);
    // A missing record gives a text of its own instead of an empty one, so a comparison with an
    // empty value cannot pass because the record was not found.
    return record ? std::string(record->Slot(XmlTextSlot(type, name))) : "<no record>";
  }
  std::string Quantity() {
    return dom::TextContent(dom::FindPath(
        Root(), "itl:PackageInformationRecord/biom:Transaction/biom:TransactionContentSummary/biom:ContentRecordQuantity"));
  }
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir_.File(name);
    // The string is built from the iterator pair, so zero bytes inside an image are kept. The call
    // must be qualified: inside the class the plain name finds this member first and hides the
    // fixture's function.
    fixture::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }
  fixture::TempDir dir_;
};

// ---------------------------------------------------------------------------
// What each writer puts into a new record

TEST_F(XmlImageWriterTest, NewType4RecordIsLastWithItsImageInSchemaOrderAndSummaryEntry) {
  // An IDC of -1 asks for a new record, which takes the number after the highest one in use. With
  // 4 set here the record gets 4 + 1 = 5, and that number must show up in the returned value, the
  // record's identity and the summary entry alike.
  S().highest_idc = 4;
  const EditResult r = XmlPutType4BinaryData(-1, kBytes.data(), 4, 1, 800, 750);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 5);
  pugi::xml_node record = Root().last_child();
  std::ostringstream out;
  record.print(out, "", pugi::format_raw);
  // The whole record is compared as one string, so a change of element order fails here even when
  // every value is right. It also fixes what the writer fills in unasked: capture resolution,
  // finger position and impression category are written as 0, while 1, 800 and 750 are the
  // arguments passed in.
  EXPECT_EQ(out.str(),
            "<itl:PackageHighResolutionGrayscaleImageRecord><biom:RecordCategoryCode>4</biom:RecordCategoryCode>"
            "<biom:ImageReferenceIdentification><nc:IdentificationID>5</nc:IdentificationID>"
            "</biom:ImageReferenceIdentification><biom:FingerprintImage>"
            "<nc:BinaryBase64Object>AQIDBA==</nc:BinaryBase64Object>"
            "<biom:ImageCaptureDetail><biom:CaptureResolutionCode>0"
            "</biom:CaptureResolutionCode></biom:ImageCaptureDetail>"
            "<biom:ImageCompressionAlgorithmCode>1</biom:ImageCompressionAlgorithmCode>"
            "<biom:ImageHorizontalLineLengthPixelQuantity>800</biom:ImageHorizontalLineLengthPixelQuantity>"
            "<biom:ImageVerticalLineLengthPixelQuantity>750</biom:ImageVerticalLineLengthPixelQuantity>"
            "<biom:FingerprintImagePosition><biom:FingerPositionCode>0</biom:FingerPositionCode>"
            "</biom:FingerprintImagePosition>"
            "<biom:FingerprintImageImpressionCaptureCategoryCode>0</biom:FingerprintImageImpressionCaptureCategoryCode>"
            "</biom:FingerprintImage></itl:PackageHighResolutionGrayscaleImageRecord>");
  EXPECT_EQ(Quantity(), "1");
  pugi::xml_node entry = dom::FindPath(
      Root(), "itl:PackageInformationRecord/biom:Transaction/biom:TransactionContentSummary/biom:ContentRecordSummary");
  EXPECT_EQ(dom::TextContent(entry), "54");  // IDC 5, category 4
}

// One row per writer and situation, all adding new records to the same document. Each writer is
// called directly, without the intake, so nothing is measured and the sizes and codes arrive in
// the record as given. The record just added is taken as the root's last child, which relies on
// new records going to the end.
TEST_F(XmlImageWriterTest, EachWriterShapesItsRecord) {
  const std::string b64 = "<nc:BinaryBase64Object>AQIDBA==</nc:BinaryBase64Object>";
  // The width of -1 is no possible size, yet the writers put it down as passed. Range checks
  // belong to the path through XmlPutBinaryData, where the refusal test below meets them.
  const std::string lines = "<biom:ImageHorizontalLineLengthPixelQuantity>-1</biom:ImageHorizontalLineLengthPixelQuantity>"
                            "<biom:ImageVerticalLineLengthPixelQuantity>7</biom:ImageVerticalLineLengthPixelQuantity>";
  struct Case {
    int type;
    bool data;
    int code;
    const char* label;  // nullptr: absent
    std::string body;
  };
  // The rows with and without data differ in the base64 element alone for Type-14, while Types 11
  // and 12 write nothing at all without data. For Type-8 neither code 2 nor code -1 stores the
  // bytes: 2 adds an empty vector element, -1 just the code. Type-9 takes the call and writes no
  // body even when data are given.
  const Case cases[] = {
      {14, true, 0, "WSQ20", "<biom:FingerImpressionImage>" + b64 +
                                 "<biom:ImageCompressionAlgorithmText>WSQ20</biom:ImageCompressionAlgorithmText>" +
                                 lines + "</biom:FingerImpressionImage>"},
      {14, false, 0, "WSQ20", "<biom:FingerImpressionImage>"
                              "<biom:ImageCompressionAlgorithmText>WSQ20</biom:ImageCompressionAlgorithmText>" +
                                  lines + "</biom:FingerImpressionImage>"},
      {10, false, 0, nullptr, "<biom:FaceImage><biom:ImageCompressionAlgorithmText></biom:ImageCompressionAlgorithmText>" + lines + "</biom:FaceImage>"},
      {7, true, 4, nullptr, "<biom:TestImage>" + b64 +
                                "<biom:ImageCompressionAlgorithmCode>4</biom:ImageCompressionAlgorithmCode>" + lines +
                                "</biom:TestImage>"},
      {8, true, 2, nullptr, "<biom:SignatureImage>" + lines + "<biom:SignatureImageVectorRepresentation></biom:SignatureImageVectorRepresentation>"
                                "<biom:SignatureRepresentationCode>2</biom:SignatureRepresentationCode>"
                                "</biom:SignatureImage>"},
      {8, true, -1, nullptr, "<biom:SignatureImage>" + lines +
                                 "<biom:SignatureRepresentationCode>-1</biom:SignatureRepresentationCode>"
                                 "</biom:SignatureImage>"},
      {9, true, 0, "PNG", ""},
      {11, true, 0, "PNG", b64},
      {11, false, 0, "PNG", ""},
      {12, true, 0, "PNG", b64},
      {12, false, 0, "PNG", ""},
      // The file type follows the label of the data.
      {21, true, 0, "PNG",
       "<biom:ContextFileFormat><biom:ContextFileCategoryText>PNG</biom:ContextFileCategoryText></biom:ContextFileFormat>"
       "<biom:ContextImage>" + b64 + "</biom:ContextImage>"},
      {99, false, 0, "PNG", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Type-" + std::to_string(c.type) + (c.data ? " with data" : " without data"));
    // A string_view must not be built from a null pointer, since it would look for the terminating
    // zero there. Rows with an absent label therefore pass an empty view, which the Type-10 row
    // expects to see written as an empty compression element.
    const std::string_view label = c.label ? c.label : std::string_view();
    // Rows without data pass a null pointer while the length argument stays 4 in the calls below.
    // A writer has to go by the pointer: one that trusted the length would read through null.
    const uint8_t* data = c.data ? kBytes.data() : nullptr;
    EditResult r;
    // Types 7 and 8 take the numeric code, the others the label. The last branch catches whatever
    // is left and calls the Type-99 writer, so a row for a further type needs its own branch here
    // or it would be written as Type-99.
    if (c.type == 7) r = XmlPutType7BinaryData(-1, data, 4, c.code, -1, 7);
    else if (c.type == 8) r = XmlPutType8BinaryData(-1, data, 4, c.code, -1, 7);
    else if (c.type == 9) r = XmlPutType9BinaryData(-1, data, 4, label, -1, 7);
    else if (c.type == 10) r = XmlPutType10BinaryData(-1, data, 4, label, -1, 7);
    else if (c.type == 11) r = XmlPutType11BinaryData(-1, data, 4, label, -1, 7);
    else if (c.type == 12) r = XmlPutType12BinaryData(-1, data, 4, label, -1, 7);
    else if (c.type == 14) r = XmlPutType14BinaryData(-1, data, 4, label, -1, 7);
    else if (c.type == 21) r = XmlPutType21BinaryData(-1, data, 4, label, -1, 7);
    else r = XmlPutType99BinaryData(-1, data, 4, label, -1, 7);
    ASSERT_TRUE(r.ok()) << S().last_error;
    pugi::xml_node record = Root().last_child();
    EXPECT_EQ(record.name(), XmlRecordElementName(c.type));
    EXPECT_EQ(Body(record), c.body);
    // The reader finds the data where the writer put it.
    const NistRecord* read = FindRecordByIdc(c.type, r.value);
    ASSERT_NE(read, nullptr);
    // Works out whether the bytes must be readable again. Type-9 holds none, and Type-8 holds them
    // for codes 0 and 1 alone. So Type-14 with data expects a length of 4, and Type-8 with code 2
    // expects 0 although data were passed.
    const bool kept = c.data && c.type != 9 && !(c.type == 8 && c.code != 0 && c.code != 1);
    EXPECT_EQ(read->image_length, kept ? 4 : 0);
  }
  // The messages are not cleared between rows, so this one check covers the whole table: none of
  // the writers may report anything, not even for the odd width or the dropped bytes.
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Type-13: the image goes into the element the reader looks for first, so
// the setters, which write there too, never split a record in two.
TEST_F(XmlImageWriterTest, ImageElementIsTheReadersFirstContainer) {
  // Where the reader reads the line lengths of every image type.
  for (const RecordTypeInfo& info : kRecordTypeTable) {
    if (!info.has_image) continue;
    const std::string_view element = XmlImageElementOf(info.number);
    EXPECT_EQ(XmlElementPathOf(info.number, 0, "HLL"), std::string(element) + "/biom:ImageHorizontalLineLengthPixelQuantity")
        << info.number;
  }
  const EditResult r = XmlPutType13BinaryData(-1, kBytes.data(), 4, "PNG", 3, 4);
  ASSERT_TRUE(r.ok());
  // The path is put together from the writer's own element name, so the check is that the data lie
  // directly inside that element. FindPath gives a null node when a step is absent, and a null
  // node counts as false.
  EXPECT_TRUE(dom::FindPath(Root().last_child(), std::string(XmlImageElementOf(13)) + "/nc:BinaryBase64Object"));
  EXPECT_EQ(FindRecordByIdc(13, r.value)->image_length, 4);
  EXPECT_EQ(Text(13, r.value, "HLL"), "3");
}

// ---------------------------------------------------------------------------
// Replacing the image of an existing record

TEST_F(XmlImageWriterTest, ReplacedImageKeepsEveryOtherFieldAndRecord) {
  // The IDC is written "05" here and "5" in the twin below, and both read as 5. The old values
  // (width 9, height 9, compression NONE) differ from what the new image will give, so a value
  // left over from the old image cannot pass for a new one.
  const std::string type14 =
      Xml("itl:PackageFingerprintImageRecord",
          fixture::XmlRecordHeader("14", "05") + Xml("biom:SourceExternalFileReferenceText", "ref.wsq") +
              "<!-- kept -->" +
              Xml("biom:FingerImpressionImage",
                  Xml("nc:BinaryBase64Object", "AAAA") + Xml("biom:FingerPositionCode", "3") +
                      Xml("biom:FingerprintImageImpressionCaptureCategoryCode", "1") +
                      Xml("biom:ImageHorizontalLineLengthPixelQuantity", "9") +
                      Xml("biom:ImageVerticalLineLengthPixelQuantity", "9") +
                      Xml("biom:ImageCompressionAlgorithmText", "NONE") + Xml("biom:ImageCommentText", "note")));
  // A second Type-14 record with the same IDC. A lookup by type and IDC has to settle on the first
  // in document order, and the twin's text is compared later to show that the replacement did not
  // reach it.
  const std::string twin = Xml("itl:PackageFingerprintImageRecord",
                               fixture::XmlRecordHeader("14", "5") + Xml("biom:FingerImpressionImage",
                                   Xml("nc:BinaryBase64Object", "AAAA")));
  const std::string type2 = Xml("itl:PackageDescriptiveTextRecord", fixture::XmlRecordHeader("2", "1"));
  // The quantity of 0 does not match the three records that follow the Type-1 record. A
  // replacement that recounted or rewrote the summary would change this text and so fail the
  // comparison with the Type-1 record's saved form.
  const std::string summary = Xml("biom:ContentRecordQuantity", "0");
  ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(
      Xml("itl:PackageInformationRecord",
          Xml("biom:RecordCategoryCode", "1") + Xml("biom:Transaction/biom:TransactionContentSummary", summary)) +
      type2 + type14 + twin)));
  // Opening the package may have left messages of its own. They are dropped so that the exact
  // comparison below sees just what the replacement reports.
  messages.clear();
  const NistRecord* before = FindRecordByIdc(14, 5);
  ASSERT_NE(before, nullptr);
  // A copy and not a reference: the replacement changes the record's field table, and through a
  // reference the loop at the end would compare the new values with themselves.
  const FieldTable fields_before = before->field_table;
  auto serial = [](pugi::xml_node node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
  };
  // This handle is kept across the replacement on purpose. Two pugixml handles are equal when they
  // point to the same node, so the later comparison shows that the record was edited in place and
  // not taken out and built again, even with the same text.
  pugi::xml_node first14 = dom::FirstChild(Root(), "itl:PackageFingerprintImageRecord");
  const std::string type1_text = serial(Root().first_child());
  const std::string type2_text = serial(Root().first_child().next_sibling());
  const std::string twin_text = serial(first14.next_sibling());

  const std::vector<uint8_t> png = Png(21, 13);
  // Code 6 with sizes 0 and 0: the width and height have to come from the PNG itself, so 21 and 13
  // are expected in place of the old 9 and 9.
  const EditResult r = XmlPutBinaryData(14, 5, png.data(), static_cast<int64_t>(png.size()), "PNG", 6, 0, 0);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 5);
  // The data take the place of the file the record named.
  EXPECT_EQ(messages, std::vector<std::string>{"Type-14 record with IDC = 5: the data it now holds replace the "
                                               "external file reference 14.994 (EFR)."});
  EXPECT_EQ(Saved().find("ref.wsq"), std::string::npos);

  // In place; other records and the summary as they were.
  EXPECT_EQ(dom::FirstChild(Root(), "itl:PackageFingerprintImageRecord"), first14);
  EXPECT_EQ(serial(Root().first_child()), type1_text);
  EXPECT_EQ(serial(Root().first_child().next_sibling()), type2_text);
  EXPECT_EQ(serial(first14.next_sibling()), twin_text);
  // The new image, sizes and compression; every other row as before.
  const NistRecord* after = FindRecordByIdc(14, 5);
  ASSERT_NE(after, nullptr);
  // The length is asserted before the bytes are compared. std::equal is given the end of the PNG
  // alone, so with a shorter stored image it would read past the end of image_data.
  ASSERT_EQ(after->image_length, static_cast<int64_t>(png.size()));
  EXPECT_TRUE(std::equal(png.begin(), png.end(), after->image_data));
  EXPECT_EQ(Text(14, 5, "HLL"), "21");
  EXPECT_EQ(Text(14, 5, "VLL"), "13");
  EXPECT_EQ(Text(14, 5, "CGA"), "PNG");
  // The old record had no bit depth at all, so this value is added and not replaced. That is why
  // the row of BPX is among those left out of the comparison with the old fields.
  EXPECT_EQ(Text(14, 5, "BPX"), "8");
  EXPECT_EQ(dom::TextContent(dom::FindPath(first14, "biom:ImageReferenceIdentification/nc:IdentificationID")), "5");
  EXPECT_EQ(after->field_table.Value(994), "");
  // Rows the replacement may change. The IDC counts among them because the identity is rewritten
  // from "05" to "5"; row 994 is left out in the condition too, since the file reference has gone.
  // If a replacement comes to set another field, its row belongs here.
  const int idc_row = 2, hll_row = 6, vll_row = 7, cga_row = 11, bpx_row = 12;  // the IDC written plainly
  // The counts must match before the loop, which runs over the old table's rows and reads the same
  // row numbers from the new one. Fields outside the exempted rows, such as the finger position,
  // are compared value by value.
  ASSERT_EQ(after->field_table.RowCount(), fields_before.RowCount());
  for (int row = 1; row < fields_before.RowCount(); ++row)
    if (row != idc_row && row != hll_row && row != vll_row && row != cga_row && row != bpx_row && row != 994) {
      EXPECT_EQ(after->field_table.Value(row), fields_before.Value(row)) << "row " << row;
    }
  EXPECT_NE(serial(first14).find("<!-- kept -->"), std::string::npos);
  EXPECT_NE(serial(first14).find("<biom:ImageCommentText>note</biom:ImageCommentText>"), std::string::npos);
}

// An image sets the depth, colour space, density and file type its headers
// state, where the type holds them: in a new record, and in a replaced one
// over the old image's values, where a colour space of the image's kind
// stays. The values stated are those libpng and libjpeg read.
TEST_F(XmlImageWriterTest, ReplacedImageTakesWhatItsHeadersState) {
  const int w = 40, h = 30;
  const std::vector<uint8_t> grey = fixture::RidgeImage(w, h);
  std::vector<uint8_t> rgb;
  // Each grey value v becomes the pixel (v, 255 - v, 9), for example (200, 55, 9). The channels
  // differ, so the JPEG is truly a colour image and its colour space cannot be mistaken for that
  // of the grey PNG.
  for (uint8_t v : grey) rgb.insert(rgb.end(), {v, static_cast<uint8_t>(255 - v), 9});
  const std::vector<uint8_t> png = fixture::PngWithDensity(grey, w, h, 1, 500);
  const std::vector<uint8_t> jpeg = fixture::JpegWithDensity(rgb, w, h, 3, 300);
  // Expected depth, colour and density are read from the files by libpng and libjpeg, not by the
  // program's own header code, so a mistake there cannot hide by appearing on both sides of a
  // comparison.
  const fixture::LibraryHeader png_read = fixture::PngHeaderByLibpng(png), jpeg_read = fixture::JpegHeaderByLibjpeg(jpeg);
  // Guards the test images themselves. The two densities must really be in the files and must
  // differ, or a record still holding the former image's 500 would look right after the JPEG with
  // 300 was put in.
  ASSERT_EQ(png_read.ppi, 500);
  ASSERT_EQ(jpeg_read.ppi, 300);
  const std::string png_ppi = std::to_string(png_read.ppi), png_bpx = std::to_string(png_read.bits_per_pixel);
  const std::string jpeg_ppi = std::to_string(jpeg_read.ppi), jpeg_bpx = std::to_string(jpeg_read.bits_per_pixel);
  using Slots = std::vector<std::pair<const char*, std::string>>;  // slot, value
  const Slots print_png = {{"BPX", png_bpx}, {"SLC", "1"}, {"THPS", png_ppi}, {"TVPS", png_ppi}, {"CGA", "PNG"}};
  const Slots print_jpeg = {{"BPX", jpeg_bpx}, {"SLC", "1"}, {"THPS", jpeg_ppi}, {"TVPS", jpeg_ppi}, {"CGA", "JPEGB"}};
  struct Case {
    int type;
    Slots after_png, after_jpeg;
  };
  // Each row lists slots its record type holds, so they differ: Type-21 shows the change through
  // its file type alone, and Type-20 writes JPG there although the label passed in is JPEGB.
  const Case cases[] = {
      {10, {{"CSP", png_read.color}, {"SLC", "1"}, {"THPS", png_ppi}, {"TVPS", png_ppi}},
       {{"CSP", jpeg_read.color}, {"SLC", "1"}, {"THPS", jpeg_ppi}, {"TVPS", jpeg_ppi}}},
      {13, print_png, print_jpeg},
      {14, print_png, print_jpeg},
      {15, print_png, print_jpeg},
      {19, print_png, print_jpeg},
      {17, {{"BPX", png_bpx}, {"CSP", png_read.color}, {"THPS", png_ppi}},
       {{"BPX", jpeg_bpx}, {"CSP", jpeg_read.color}, {"THPS", jpeg_ppi}}},
      {20, {{"BPX", png_bpx}, {"CSP", png_read.color}, {"TVPS", png_ppi}, {"SFT_FTY", "PNG"}},
       {{"BPX", jpeg_bpx}, {"CSP", jpeg_read.color}, {"TVPS", jpeg_ppi}, {"SFT_FTY", "JPG"}}},
      {21, {{"AFT_FTY", "PNG"}}, {{"AFT_FTY", "JPG"}}},
  };
  auto put = [&](int type, int idc, const std::vector<uint8_t>& image) {
    // The label is chosen by comparing addresses, not contents. The lambda must therefore be given
    // the variables png or jpeg themselves; a copy of the PNG bytes would be labelled JPEGB. The
    // code of -1 leaves the choice of format to the label, and the sizes of 0 leave the dimensions
    // to measuring.
    const EditResult r = XmlPutBinaryData(type, idc, image.data(), static_cast<int64_t>(image.size()),
                                          &image == &png ? "PNG" : "JPEGB", -1, 0, 0);
    EXPECT_TRUE(r.ok()) << S().last_error;
    return r.value;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // New, then replaced twice: each time what the image states.
    const int idc = put(c.type, -1, png);
    for (const auto& [slot, value] : c.after_png) EXPECT_EQ(Text(c.type, idc, slot), value) << "new record: " << slot;
    put(c.type, idc, jpeg);
    for (const auto& [slot, value] : c.after_jpeg) EXPECT_EQ(Text(c.type, idc, slot), value) << slot;
    put(c.type, idc, png);
    for (const auto& [slot, value] : c.after_png) EXPECT_EQ(Text(c.type, idc, slot), value) << slot;
  }
  // A colour space of the image's kind stays; one of another kind does not.
  const int face = put(10, -1, jpeg);
  // Puts a more precise colour space into the record by hand. The next JPEG is also in colour, so
  // SRGB must survive it; the grey PNG after it contradicts SRGB, so the value has to turn to
  // GRAY.
  ASSERT_EQ(XmlSetRecordField(10, face, 12, "", "SRGB"), face);
  put(10, face, jpeg);
  EXPECT_EQ(Text(10, face, "CSP"), "SRGB");
  put(10, face, png);
  EXPECT_EQ(Text(10, face, "CSP"), "GRAY");
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Data put into a record that named an external file take the place of the
// reference, wherever the record held it, named in one message; the file
// type follows the data and the decoding instructions stay.
TEST_F(XmlImageWriterTest, DataTakeThePlaceOfAnExternalFileReference) {
  const std::vector<uint8_t> png = Png(21, 13);
  struct Case {
    const char* what;
    int type;
    std::string body;  // after the category code and identity
    std::vector<std::pair<const char*, const char*>> after;  // slot, value
  };
  // Rows differ in where the reference stands: within the image element, beside the context file
  // format, as the alternative to the data, and inside the dental detail. The context row also
  // starts with file type DAT, which must become PNG, while its decoding text "raw" must remain.
  const Case cases[] = {
      {"in the image element", 14,
       Xml("biom:FingerImpressionImage", Xml("biom:SourceExternalFileReferenceText", "old.wsq")), {{"CGA", "PNG"}}},
      {"context file", 21,
       Xml("biom:ContextFileFormat", Xml("biom:ContextFileCategoryText", "DAT") +
                                         Xml("biom:ContextFileDecodingInstructionsText", "raw")) +
           Xml("biom:ContextExternalFileReferenceText", "old.dat"),
       {{"AFT_FTY", "PNG"}, {"AFT_DEI", "raw"}}},
      {"the schemas' choice of data or reference", 22,
       Xml("biom:NonPhotographicImageryDetail", "") + Xml("biom:SourceExternalDigitalImageReferenceText", "old.tif"),
       {}},
      {"dental", 12, Xml("biom:ForensicDentalOralDetail/biom:SourceExternalDigitalImageReferenceText", "old.jpg"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(
        Xml("itl:PackageInformationRecord", Xml("biom:RecordCategoryCode", "1")) +
        Xml(XmlRecordElementName(c.type), fixture::XmlRecordHeader(std::to_string(c.type), "1") + c.body))));
    // Makes sure the reader found the reference in this place to begin with. Without it, the later
    // check that field 994 is empty would also pass for a reference that was never recognised.
    ASSERT_NE(FindRecordByIdc(c.type, 1)->field_table.Value(994), "");
    messages.clear();
    const EditResult r = XmlPutBinaryData(c.type, 1, png.data(), static_cast<int64_t>(png.size()), "PNG", 6, 0, 0);
    ASSERT_TRUE(r.ok()) << S().last_error;
    // The old file names all begin with "old.", so searching for that text right after a tag's
    // closing bracket covers the rows whatever element held the name.
    EXPECT_EQ(Saved().find(">old."), std::string::npos);
    const NistRecord* read = FindRecordByIdc(c.type, 1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->field_table.Value(994), "");
    EXPECT_EQ(read->image_length, static_cast<int64_t>(png.size()));
    for (const auto& [slot, value] : c.after) EXPECT_EQ(Text(c.type, 1, slot), value) << slot;
    const std::string type = std::to_string(c.type);
    // Comparing the whole vector demands exactly one message as well as its wording, so reporting
    // the same reference twice would fail.
    EXPECT_EQ(messages, std::vector<std::string>{"Type-" + type + " record with IDC = 1: the data it now holds "
                                                 "replace the external file reference " + type + ".994 (EFR)."});
  }
}

// What a new image takes out goes as at every edit: one a reference names
// stays, the image refused naming the reference, the document and every
// value as they were; a reference it holds goes with it, and is named.
TEST_F(XmlImageWriterTest, ANewImageTakesOutNoElementAReferenceNamesAndNamesTheReferencesThatGo) {
  const std::vector<uint8_t> png = Png(21, 13);
  struct Case {
    const char* what;
    const char* on_reference;  // the attribute of the element the new image takes out
    const char* on_type2;      // the attribute of the Type-2 record
    std::string refusal;       // "" when accepted
    std::string went;          // the reference the message names
    const char* file = "old.wsq";  // the file reference's text ("": held empty, the message the reference alone)
    int type = 14;  // 12: a dental record, the structures prefix declared above each attribute, not on the root
  };
  // The first row has the Type-2 record pointing at the element to be removed, which must stop the
  // edit. In the others the direction is reversed: the removed element points at the Type-2
  // record, so the edit goes through and the lost reference is told.
  const Case cases[] = {
      {"named by another record", " s:id=\"f1\"", " s:metadata=\"f1\"",
       "Error: unable to change the Type-14 record of the XML document: the new image takes "
       "biom:SourceExternalFileReferenceText out: the Type-2 record, IDC 1 refers to "
       "biom:SourceExternalFileReferenceText by its s:id \"f1\"; take that reference out first.\nUnable to Insert "
       "Record",
       ""},
      {"holding a reference", " s:linkMetadata=\"f1\"", " s:id=\"f1\"", "",
       "The reference s:linkMetadata \"f1\" of biom:SourceExternalFileReferenceText in the Type-14 record, IDC 1 "
       "went with it."},
      {"held empty, holding a reference", " s:linkMetadata=\"f1\"", " s:id=\"f1\"", "",
       "The reference s:linkMetadata \"f1\" of biom:SourceExternalFileReferenceText in the Type-14 record, IDC 1 "
       "went with it.",
       ""},
      {"a dental record's, holding a reference, the prefix declared above it", " s:linkMetadata=\"f1\"",
       " s:id=\"f1\"", "",
       "The reference s:linkMetadata \"f1\" of biom:SourceExternalDigitalImageReferenceText in the Type-12 record, "
       "IDC 1 went with it.",
       "old.wsq", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool dental = c.type == 12;
    const char* reference =
        dental ? "<biom:SourceExternalDigitalImageReferenceText" : "<biom:SourceExternalFileReferenceText";
    std::string text = fixture::XmlPackage(
        Xml("itl:PackageInformationRecord", Xml("biom:RecordCategoryCode", "1")) +
        Xml("itl:PackageDescriptiveTextRecord", fixture::XmlRecordHeader("2", "1")) +
        (dental ? Xml("itl:PackageForensicDentalDataRecord",
                      fixture::XmlRecordHeader("12", "1") +
                          Xml("biom:ForensicDentalOralDetail/biom:SourceExternalDigitalImageReferenceText", c.file))
                : Xml("itl:PackageFingerprintImageRecord",
                      fixture::XmlRecordHeader("14", "1") +
                          Xml("biom:FingerImpressionImage", Xml("biom:SourceExternalFileReferenceText", c.file)))));
    // Inserts the text straight after the element's name at its first occurrence, which gives for
    // example <biom:SourceExternalFileReferenceText s:id="f1">. The values therefore begin with a
    // blank. The ASSERT inside leaves the lambda alone, not the test, so after a failure the loop
    // goes on with the text unchanged.
    const auto attribute = [&](std::string_view element, std::string_view value) {
      ASSERT_NE(text.find(element), std::string::npos) << element;
      text.insert(text.find(element) + element.size(), value);
    };
    const std::string structures = " xmlns:s=\"http://niem.gov/niem/structures/2.0\"";
    // A prefix has to be declared on the element that uses it or on one above it. The dental row
    // declares it on the parent of the reference and not on the root, so code that looked at the
    // root or at the element itself would not find the meaning of "s".
    attribute(dental ? "<biom:ForensicDentalOralDetail" : "<itl:NISTBiometricInformationExchangePackage", structures);
    attribute(reference, c.on_reference);
    attribute("<itl:PackageDescriptiveTextRecord", c.on_type2);
    // With the declaration sitting inside the dental record, nothing above the Type-2 record
    // declares the prefix, so that record needs one of its own for its s:id. Without it the
    // document would not be well-formed as to namespaces.
    if (dental) attribute("<itl:PackageDescriptiveTextRecord", structures);
    ASSERT_TRUE(fixture::OpenXml(text));
    // Taken from the opened document and not from the text that was built, so that both sides of
    // the later comparison went through the same writer and differ just by what the edit did.
    const std::string before = Saved();
    // Both tables are copied before the edit. After a refusal the values read must be unchanged as
    // well as the document, since records that no longer agree with their XML would mislead the
    // next edit.
    const FieldTable type2 = FindRecordByIdc(2, 1)->field_table;
    const FieldTable imaged = FindRecordByIdc(c.type, 1)->field_table;
    messages.clear();
    const EditResult r = XmlPutBinaryData(c.type, 1, png.data(), static_cast<int64_t>(png.size()), "PNG", 6, 0, 0);
    if (!c.refusal.empty()) {
      EXPECT_FALSE(r.ok());
      EXPECT_EQ(messages, std::vector<std::string>{c.refusal});
      EXPECT_EQ(Saved(), before);
      EXPECT_EQ(FindRecordByIdc(2, 1)->field_table.Values(), type2.Values());
      EXPECT_EQ(FindRecordByIdc(c.type, 1)->field_table.Values(), imaged.Values());
      continue;
    }
    ASSERT_TRUE(r.ok()) << S().last_error;
    const std::string type = std::to_string(c.type);
    const std::string replaced = "Type-" + type + " record with IDC = 1: the data it now holds replace the external "
                                 "file reference " + type + ".994 (EFR).\n";
    // The notice on the file reference and the notice on the lost link come as one message, joined
    // by the line break that ends the first. When the element held no text, *c.file is the
    // terminating zero and the first part drops out: there was no file name to replace, yet the
    // link still has to be named.
    EXPECT_EQ(messages, std::vector<std::string>{(*c.file ? replaced : "") + c.went});
    EXPECT_EQ(Saved().find("old.wsq"), std::string::npos);
    EXPECT_EQ(Saved().find("s:linkMetadata"), std::string::npos);
    EXPECT_EQ(FindRecordByIdc(2, 1)->field_table.Values(), type2.Values());
  }
}

// An existing record's image is replaced where the record holds it, whichever
// member of its substitution group (or an earlier editor's place) that is:
// never a second image beside the old one. Code 2 gives an existing
// signature record the vector element a new one gets, keeping vectors it has.
TEST_F(XmlImageWriterTest, ReplacementEditsTheImageWhereTheRecordHoldsIt) {
  // These sizes, 3 and 4, are the ones most of the put calls pass in again, so elements that
  // already hold them are expected to come through untouched.
  const std::string lines = Xml("biom:ImageHorizontalLineLengthPixelQuantity", "3") +
                            Xml("biom:ImageVerticalLineLengthPixelQuantity", "4");
  const std::string vectors = Xml("biom:SignatureImageVectorRepresentation/biom:SignatureImageVector",
                                  Xml("biom:VectorPenPressureValue", "7"));
  struct Case {
    const char* what;
    int type;
    std::string body;  // after the category code and identity
    std::function<EditResult()> put;
    std::string body_after;
  };
  // In the row with CDATA beside text the width is 3 before and after, so its CDATA section stays,
  // while the height goes from 5 to 4 and is written anew as plain text. The rows that remove data
  // leave the face image in place with its comment text; just the base64 element goes.
  const Case cases[] = {
      {"signature image, code 2", 8,
       Xml("biom:SignatureImage",
           Xml("nc:BinaryBase64Object", "AAAA") + lines + Xml("biom:SignatureRepresentationCode", "0")),
       [&] { return XmlPutType8BinaryData(1, kBytes.data(), 4, 2, 3, 4); },
       Xml("biom:SignatureImage",
           lines + "<biom:SignatureImageVectorRepresentation></biom:SignatureImageVectorRepresentation>" +
               Xml("biom:SignatureRepresentationCode", "2"))},
      {"signature vectors kept, code 2", 8,
       Xml("biom:SignatureImage", vectors + lines + Xml("biom:SignatureRepresentationCode", "2")),
       [&] { return XmlPutType8BinaryData(1, kBytes.data(), 4, 2, 3, 4); },
       Xml("biom:SignatureImage", vectors + lines + Xml("biom:SignatureRepresentationCode", "2"))},
      {"deprecated fingerprint element", 14,
       Xml("itl:FingerprintImage", Xml("nc:BinaryBase64Object", "AAAA") + lines),
       [&] { return XmlPutType14BinaryData(1, kBytes.data(), 4, "NONE", 3, 4); },
       Xml("itl:FingerprintImage", Xml("nc:BinaryBase64Object", "AQIDBA==") +
                                       Xml("biom:ImageCompressionAlgorithmText", "NONE") + lines)},
      {"dental data in the face image", 12, Xml("biom:FaceImage/nc:BinaryBase64Object", "AAAA"),
       [&] { return XmlPutType12BinaryData(1, kBytes.data(), 4, "", 0, 0); },
       Xml("biom:FaceImage/nc:BinaryBase64Object", "AQIDBA==")},
      // Data held as CDATA (whole, or partly beside text) is replaced whole,
      // the values the image leaves as they were kept as they are written.
      {"image data as CDATA", 12, Xml("biom:FaceImage/nc:BinaryBase64Object", "<![CDATA[AAAA]]>"),
       [&] { return XmlPutType12BinaryData(1, kBytes.data(), 4, "", 0, 0); },
       Xml("biom:FaceImage/nc:BinaryBase64Object", "AQIDBA==")},
      {"image data as CDATA beside text", 14,
       Xml("itl:FingerprintImage", Xml("nc:BinaryBase64Object", "<![CDATA[AA]]>AA<![CDATA[]]>") +
                                       Xml("biom:ImageHorizontalLineLengthPixelQuantity", "<![CDATA[3]]>") +
                                       Xml("biom:ImageVerticalLineLengthPixelQuantity", "<![CDATA[5]]>")),
       [&] { return XmlPutType14BinaryData(1, kBytes.data(), 4, "NONE", 3, 4); },
       Xml("itl:FingerprintImage", Xml("nc:BinaryBase64Object", "AQIDBA==") +
                                       Xml("biom:ImageCompressionAlgorithmText", "NONE") +
                                       Xml("biom:ImageHorizontalLineLengthPixelQuantity", "<![CDATA[3]]>") +
                                       Xml("biom:ImageVerticalLineLengthPixelQuantity", "4"))},
      {"dental data as CDATA removed from the face image", 12,
       Xml("biom:FaceImage", Xml("nc:BinaryBase64Object", "<![CDATA[AAAA]]>") +
                                 Xml("biom:ImageCommentText", "<![CDATA[kept]]>")),
       [&] { return XmlPutType12BinaryData(1, nullptr, 0, "", 0, 0); },
       Xml("biom:FaceImage", Xml("biom:ImageCommentText", "<![CDATA[kept]]>"))},
      {"dental data removed from the face image", 12,
       Xml("biom:FaceImage", Xml("nc:BinaryBase64Object", "AAAA") + Xml("biom:ImageCommentText", "kept")),
       [&] { return XmlPutType12BinaryData(1, nullptr, 0, "", 0, 0); },
       Xml("biom:FaceImage", Xml("biom:ImageCommentText", "kept"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(
        Xml("itl:PackageInformationRecord", Xml("biom:RecordCategoryCode", "1")) +
        Xml(XmlRecordElementName(c.type), fixture::XmlRecordHeader(std::to_string(c.type), "1") + c.body))));
    messages.clear();
    const EditResult r = c.put();
    ASSERT_TRUE(r.ok()) << S().last_error;
    // The record under test is the last one in the package, and its whole body is compared. A
    // second image element, or one moved to the usual place for the type, would show up at once.
    EXPECT_EQ(Body(Root().last_child()), c.body_after);
    const NistRecord* read = FindRecordByIdc(c.type, 1);
    ASSERT_NE(read, nullptr);
    // The expected length is derived from the expected body: 4 where the new base64 text stands in
    // it, 0 where the data were removed. The Type-8 rows use code 2, which holds vectors and no
    // bytes, so they expect 0.
    const bool data = c.type != 8 && c.body_after.find("AQIDBA==") != std::string::npos;
    EXPECT_EQ(read->image_length, data ? 4 : 0);
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
}

// ---------------------------------------------------------------------------
// The intake: measuring by the compression key

TEST_F(XmlImageWriterTest, IntakeMeasuresByTheKeyAndHandsOnTheLabel) {
  const std::vector<uint8_t> wsq = Wsq(64, 48);
  // Code 1 with the label "PNG": measured as WSQ, written with the label.
  EditResult r = XmlPutBinaryData(14, -1, wsq.data(), static_cast<int64_t>(wsq.size()), "PNG", 1, 0, 0);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(Text(14, r.value, "HLL"), "64");
  EXPECT_EQ(Text(14, r.value, "VLL"), "48");
  EXPECT_EQ(Text(14, r.value, "CGA"), "PNG");
  // Raw data keeps the caller's sizes; so does every Type-8 image, measured never.
  r = XmlPutBinaryData(4, -1, kBytes.data(), 4, "", 0, 2, 2);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(Text(4, r.value, "HLL"), "2");
  // Neither "JUNK" nor code 9 is a known format, and for another type that would be reported.
  // Type-8 skips measuring, so the call succeeds without a message, the sizes 8 and 6 stay and the
  // code goes into SRT as 9.
  r = XmlPutBinaryData(8, -1, wsq.data(), static_cast<int64_t>(wsq.size()), "JUNK", 9, 8, 6);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(Text(8, r.value, "HLL"), "8");
  EXPECT_EQ(Text(8, r.value, "SRT"), "9");
  // Measuring switched off: 0 x 0.
  S().measure_image_dimensions = 0;
  // The data could be measured and the caller also offers 5 by 5, yet the record gets 0: with the
  // switch off, neither source is used for a format that would otherwise be measured.
  r = XmlPutBinaryData(14, -1, wsq.data(), static_cast<int64_t>(wsq.size()), "WSQ20", 1, 5, 5);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(Text(14, r.value, "HLL"), "0");
  // Switched on again before the following calls, so that their zero sizes are due to the absent
  // data and not to this setting.
  S().measure_image_dimensions = 1;
  // No data: code, sizes 0, the label as passed.
  r = XmlPutBinaryData(14, -1, nullptr, 9, "JP2", 4, 5, 5);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(Text(14, r.value, "HLL"), "0");
  EXPECT_EQ(Text(14, r.value, "CGA"), "JP2");
  EXPECT_TRUE(messages.empty()) << messages.front();
  // An unknown key on a new record: reported, the record made without data.
  r = XmlPutBinaryData(14, -1, wsq.data(), static_cast<int64_t>(wsq.size()), "wsq20", -1, 3, 3);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(FindRecordByIdc(14, r.value)->image_length, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: grayscale compression algorithm is unknown");
}

TEST_F(XmlImageWriterTest, FileInsertionLabelsByExtensionAndKeepsTheLastIdcOnFailure) {
  const std::vector<uint8_t> wsq = Wsq(32, 40);
  // The extension is in capitals and still gives the label WSQ20, so it is matched without regard
  // to case. The bytes are then measured, 32 wide.
  EditResult r = XmlInsertImageFile(14, -1, WriteFile("print.WSQ", wsq));
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(S().last_inserted_idc, r.value);
  EXPECT_EQ(Text(14, r.value, "CGA"), "WSQ20");
  EXPECT_EQ(Text(14, r.value, "HLL"), "32");
  // Any other extension: "NONE", the bytes handed on, the sizes 0.
  const EditResult tif = XmlInsertImageFile(14, -1, WriteFile("print.tif", wsq));
  ASSERT_TRUE(tif.ok());
  EXPECT_EQ(Text(14, tif.value, "CGA"), "NONE");
  EXPECT_EQ(FindRecordByIdc(14, tif.value)->image_length, static_cast<int64_t>(wsq.size()));
  // Type-10 without a name: a record without data; Type-4: not found.
  const EditResult face = XmlInsertImageFile(10, -1, "");
  ASSERT_TRUE(face.ok());
  // Inserting without a file name still makes a record here, so it counts as the last insertion.
  // The two failures that follow must leave this number standing.
  EXPECT_EQ(S().last_inserted_idc, face.value);
  messages.clear();
  EXPECT_EQ(XmlInsertImageFile(4, -1, "").status, EditStatus::kNotFound);
  const std::string missing = dir_.File("missing.png");
  EXPECT_EQ(XmlInsertImageFile(14, -1, missing).status, EditStatus::kNotFound);
  // Two failures give two messages with the same opening. The first ends after the line break
  // because there is no name to add; the second carries the path that was looked for.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Error: file not found. Unable to read file:\n");
  EXPECT_EQ(messages[1], "Error: file not found. Unable to read file:\n" + missing);
  EXPECT_EQ(S().last_inserted_idc, face.value);
}

// ---------------------------------------------------------------------------
// Refusals: the message, and the document byte-identical

TEST_F(XmlImageWriterTest, RefusalsLeaveTheDocumentByteIdentical) {
  const std::vector<uint8_t> png = Png(10, 10);
  const EditResult made = XmlInsertImageFile(14, -1, WriteFile("print.png", png));
  ASSERT_TRUE(made.ok());
  // The one record in the document. Rows that aim at an existing record use its IDC, and since it
  // was the last insertion, the same number must still be recorded as such after each refusal.
  const int idc = made.value;
  const std::string empty = WriteFile("empty.png", {});
  const std::string huge = dir_.File("huge.png");
  fixture::WriteFile(huge, "x");
  std::filesystem::resize_file(huge, static_cast<uintmax_t>(kMaxXmlImageBytes) + 1);  // sparse: never read
  // The widths lie on either side of two limits: 70000 is over 65535 but within five digits, so
  // Type-4 refuses it for its two-byte field, and 100000 is the first number over the 99999
  // Type-14 can hold.
  const std::vector<uint8_t> wide = Png(70000, 1), wider = Png(100000, 1);
  const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'P', 'N', 'G'};
  auto put = [&](int type, int at, const std::vector<uint8_t>& data, std::string_view label, int code) {
    // The image is captured by reference to avoid copying it into each row, so the vectors have to
    // outlive the table, as the locals above do. The other arguments are copied, since they are
    // gone once this lambda returns; the label view points at a string literal, which stays valid.
    return [=, &data] { return XmlPutBinaryData(type, at, data.data(), static_cast<int64_t>(data.size()), label, code, 0, 0); };
  };
  struct Case {
    const char* what;
    std::function<EditResult()> call;
    std::string message_start;
  };
  // Several rows are wrong in two ways at once, such as a type without binary data given an
  // unknown label or an oversized file. Their expected text fixes which check speaks first, so
  // changing the order of checks in the intake shows up here.
  const Case cases[] = {
      {"unknown label, existing record", put(14, idc, png, "wsq20", -1),
       "Error: grayscale compression algorithm is unknown\nUnable to Insert Type-14 Record"},
      {"unknown code, existing record", put(14, idc, png, "PNG", 7),
       "Error: grayscale compression algorithm is unknown\nUnable to Insert Type-14 Record"},
      {"size unreadable", put(14, -1, junk, "PNG", 6), "Error: grayscale compression algorithm is unknown\nThe image"},
      {"size unreadable, existing record", put(14, idc, junk, "", 1), "Error: grayscale compression algorithm is unknown"},
      {"width beyond a two-byte header", put(4, -1, wide, "PNG", 6),
       "Error: Type-4 record HLL = 70000 does not fit its field (1 to 65535)"},
      {"width beyond five digits", put(14, -1, wider, "PNG", 6),
       "Error: Type-14 record HLL = 100000 does not fit its field (1 to 99999)"},
      {"empty file", [&] { return XmlInsertImageFile(14, idc, empty); },
       "Error: file not accessible. Unable to read file:\n" + empty + "\nThe file is empty."},
      {"file too large", [&] { return XmlInsertImageFile(14, -1, huge); },
       "Error: file not accessible. Unable to read file:\n" + huge + "\nThe file is larger"},
      {"Type-2", put(2, -1, png, "PNG", 6), "Error: Type-2 cannot contain binary data field"},
      {"Type-18", put(18, -1, png, "PNG", 6), "Error: Type-18 cannot contain binary data field"},
      // A refused type is told first, before any size or format message.
      {"Type-2, unknown label", put(2, idc, png, "wsq20", -1), "Error: Type-2 cannot contain binary data field"},
      {"Type-98, size unreadable", put(98, -1, junk, "PNG", 6), "Error: Type-98 cannot contain binary data field"},
      {"Type-18, too wide", put(18, -1, wider, "PNG", 6), "Error: Type-18 cannot contain binary data field"},
      {"Type-23, unknown code", put(23, -1, png, "PNG", 7), "Error: Type-23 record is not supported"},
      {"Type-1 file too large", [&] { return XmlInsertImageFile(1, -1, huge); },
       "Error: Type-1 cannot contain binary data field"},
      {"Type-23", put(23, -1, png, "PNG", 6), "Error: Type-23 record is not supported"},
      {"IDC not there", put(14, 77, png, "PNG", 6),
       "Error: Type-14 record with supplied IDC (Image Designation Character) = 77 was not found in NIST file.\n"
       "Unable to Read Type-14 Record"},
      {"IDC below -1", put(14, -2, png, "PNG", 6), "Error: Type-14 record with supplied IDC"},
  };
  const std::string before = Saved();
  // A refused new record must not use up a number. If the highest IDC were raised before the
  // checks, the document would look the same but the next record would skip an IDC.
  const int highest = S().highest_idc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    EXPECT_FALSE(c.call().ok());
    // One message per refusal, even where the text joins the cause and the outcome on separate
    // lines. Code that reported the two parts separately would fail here.
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 tries the start of the message alone, so this is a prefix test: the
    // rows may leave out the rest of a long message.
    EXPECT_EQ(messages[0].rfind(c.message_start, 0), 0u) << messages[0];
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(S().highest_idc, highest);
    EXPECT_EQ(S().last_inserted_idc, idc);
    // Nothing is left marked for rebuilding: the next edit keeps decoded images.
    for (bool rebuild : S().create_record_objects) EXPECT_FALSE(rebuild);
  }
  // No transaction: refused before anything is looked at.
  auto document = std::move(S().xml_document);
  messages.clear();
  // Both calls carry a second fault, an empty file here and a PNG cut to one byte below. A status
  // other than not loaded would mean that the file or the data were examined before the check for
  // a transaction.
  EXPECT_EQ(XmlInsertImageFile(14, -1, empty).status, EditStatus::kNotLoaded);
  EXPECT_EQ(XmlPutBinaryData(14, -1, png.data(), 1, "PNG", 6, 0, 0).status, EditStatus::kNotLoaded);
  EXPECT_EQ(messages, std::vector<std::string>(2, std::string(kNotLoadedMessage)));
}

}  // namespace
