// A Type-9 record of an XML transaction, edited field by field, still takes
// the picture of the image record it belongs to (plainly, while its format
// indicator is not the XML boolean true); with the indicator true, every
// minutia it holds is drawn over that picture.
#include <gtest/gtest.h>

#include <string>

#include "display/minutiae_overlay.h"
#include "display/qt_image.h"
#include "display/record_decoding.h"
#include "record_layer/store.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Xml;
using fixture::XmlRecordHeader;

namespace {

class XmlMinutiaeEditTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
};

TEST_F(XmlMinutiaeEditTest, EditedMinutiaeRecordKeepsItsImageRecordsPicture) {
  std::string pixels;
  for (int k = 0; k < 12; ++k) pixels += static_cast<char>(20 * k);
  const std::string summary =
      Xml("biom:ContentRecordQuantity", "1") +
      Xml("biom:ContentRecordSummary",
          Xml("biom:ImageReferenceIdentification/nc:IdentificationID", "1") + Xml("biom:RecordCategoryCode", "14"));
  const std::string image = Xml("biom:FingerImpressionImage",
                                Xml("nc:BinaryBase64Object", fixture::Base64Of(pixels)) +
                                    Xml("biom:ImageHorizontalLineLengthPixelQuantity", "4") +
                                    Xml("biom:ImageVerticalLineLengthPixelQuantity", "3") +
                                    Xml("biom:ImageCompressionAlgorithmText", "NONE"));
  ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(
      Xml("itl:PackageInformationRecord",
          Xml("biom:RecordCategoryCode", "1") + Xml("biom:Transaction/biom:TransactionContentSummary", summary)) +
      Xml("itl:PackageFingerprintImageRecord", XmlRecordHeader("14", "1") + image))));

  // The front end gives the image record its minutiae record, then the
  // minutia is set, its subfields in one edit.
  EXPECT_EQ(XmlSetRecordField(9, 1, 3, "", ""), 1);
  // A format other than the standard one draws no marks, so the copy of the
  // picture can be compared as it is.
  EXPECT_EQ(XmlSetRecordField(9, 1, 4, "", "false"), 1);
  const ChangedSubfield minutia[] = {{"MRC_001", "1"}, {"MRC_002X", "0100"}, {"MRC_002Y", "0200"}, {"MRC_002T", "0"}};
  EXPECT_EQ(XmlSetRecordFieldsOutcome(9, 1, 12, minutia).value, 1);
  const ChangedSubfield core[] = {{"CRP_MXC", "0010"}, {"CRP_MYC", "0020"}};
  EXPECT_EQ(XmlSetRecordFieldsOutcome(9, 1, 8, core).value, 1);
  ASSERT_EQ(S().List(9).size(), 1u);
  ASSERT_EQ(S().List(14).size(), 1u);

  display::DecodeType9Images();
  const NistRecord& minutiae = *S().List(9).front();
  const NistRecord& fingerprint = *S().List(14).front();
  ASSERT_FALSE(fingerprint.bitmap.empty());
  EXPECT_EQ(minutiae.bitmap.width, 4);
  EXPECT_EQ(minutiae.bitmap.height, 3);
  EXPECT_EQ(minutiae.bitmap.pixels, fingerprint.bitmap.pixels);
  EXPECT_TRUE(messages.empty());
}

TEST_F(XmlMinutiaeEditTest, EveryMinutiaOfAnXmlRecordIsDrawn) {
  constexpr int kSide = 64;
  const std::string pixels(kSide * kSide, static_cast<char>(128));
  const std::string summary =
      Xml("biom:ContentRecordQuantity", "2") +
      Xml("biom:ContentRecordSummary",
          Xml("biom:ImageReferenceIdentification/nc:IdentificationID", "1") + Xml("biom:RecordCategoryCode", "14")) +
      Xml("biom:ContentRecordSummary",
          Xml("biom:ImageReferenceIdentification/nc:IdentificationID", "1") + Xml("biom:RecordCategoryCode", "9"));
  // 1000 pixels per centimetre: a hundredth of a millimetre is one pixel.
  const std::string image = Xml("biom:FingerImpressionImage",
                                Xml("nc:BinaryBase64Object", fixture::Base64Of(pixels)) +
                                    Xml("biom:ImageHorizontalLineLengthPixelQuantity", std::to_string(kSide)) +
                                    Xml("biom:ImageHorizontalPixelDensityValue", "1000") +
                                    Xml("biom:ImageScaleUnitsCode", "2") +
                                    Xml("biom:ImageVerticalLineLengthPixelQuantity", std::to_string(kSide)) +
                                    Xml("biom:ImageVerticalPixelDensityValue", "1000") +
                                    Xml("biom:ImageCompressionAlgorithmText", "NONE"));
  const std::pair<int, int> points[] = {{10, 12}, {32, 40}, {50, 20}};
  std::string minutiae;
  for (const auto& [x, y] : points)
    minutiae += Xml("itl:MinutiaDetail", Xml("biom:PositionHorizontalCoordinateValue", std::to_string(x)) +
                                             Xml("biom:PositionVerticalCoordinateValue", std::to_string(y)) +
                                             Xml("biom:PositionThetaAngleMeasure", "0"));
  ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(
      Xml("itl:PackageInformationRecord",
          Xml("biom:RecordCategoryCode", "1") + Xml("biom:Transaction/biom:TransactionContentSummary", summary)) +
      Xml("itl:PackageFingerprintImageRecord", XmlRecordHeader("14", "1") + image) +
      Xml("itl:PackageMinutiaeRecord", XmlRecordHeader("9", "1") +
                                           Xml("biom:MinutiaeFormatNISTStandardIndicator", "true") +
                                           Xml("itl:Minutiae/itl:MinutiaeNISTStandard", minutiae)))));
  ASSERT_EQ(S().List(9).size(), 1u);

  display::DecodeType9Images();
  const QImage drawn = display::ToQImageCopy(S().List(9).front()->bitmap);
  ASSERT_EQ(drawn.width(), kSide);
  ASSERT_EQ(drawn.height(), kSide);
  // Each minutia's place is marked (red outline and stroke, yellow fill: no
  // grey left), a place far from all of them is not.
  for (const auto& [x, y] : points) {
    const QColor mark = drawn.pixelColor(x, kSide - y);
    EXPECT_EQ(mark.red(), 255) << x << "," << y;
    EXPECT_EQ(mark.blue(), 0) << x << "," << y;
  }
  EXPECT_EQ(drawn.pixelColor(2, 2), QColor(128, 128, 128));
  EXPECT_TRUE(messages.empty());
}

}  // namespace
