// A Type-9 record of an XML transaction, edited field by field, still takes
// the picture of the image record it belongs to. (A record read from XML
// has no minutiae table, so the picture shows without marks.)
#include <gtest/gtest.h>

#include <string>

#include "display/minutiae_overlay.h"
#include "display/record_decoding.h"
#include "record_layer/store.h"
#include "record_layer/xml/xml_editor.h"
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
  // minutiae are set one by one.
  EXPECT_EQ(XmlSetRecordField(9, 1, 3, "", ""), 1);
  EXPECT_EQ(XmlSetRecordField(9, 1, 4, "", "true"), 1);
  EXPECT_EQ(XmlSetRecordField(9, 1, 12, "MRC_002X", "0100"), 1);
  EXPECT_EQ(XmlSetRecordField(9, 1, 12, "MRC_002Y", "0200"), 1);
  EXPECT_EQ(XmlSetRecordField(9, 1, 8, "CRP_MXC", "0010"), 1);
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

}  // namespace
