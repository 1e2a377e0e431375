// The element path of a field as the XML readers read it, looked up for the
// setters: one path per field, checked against the paths the setters of the
// published field maps write.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "record_layer/xml/reading/xml_reader.h"

using namespace nist;

namespace {

struct PathCase {
  int type;
  int field;
  std::string_view mnemonic;
  std::string_view path;  // below the record element; "" the reader reads no element
};

// clang-format off
constexpr PathCase kPathCases[] = {
  // A field below the fixed place of its group.
  {1,  2,   "VER_MAJ",  "biom:Transaction/biom:TransactionMajorVersionValue"},
  {1,  17,  "ANM_OAN",  "biom:Transaction/biom:TransactionOriginatingOrganization/nc:OrganizationName"},
  {2,  30,  "NAM_NM4",  "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/int-i:RecordSubject/int-i:PersonName/nc:PersonSurName"},
  {3,  5,   "ISR",      "biom:FingerprintImage/biom:ImageCaptureDetail/biom:CaptureResolutionCode"},
  {6,  3,   "IMP",      "biom:FingerprintImage/biom:FingerprintImageImpressionCaptureCategoryCode"},
  {7,  3,   "IMT",      "biom:BiometricImage/biom:ImageCategoryCode"},
  {8,  4,   "SRT",      "biom:SignatureImage/biom:SignatureRepresentationCode"},
  // Below the image container: its first name is the one the setters write.
  {10, 14,  "FIP_LHC",  "biom:FaceImage/biom:FaceImageBoundingSquare/biom:SegmentLeftHorizontalCoordinateValue"},
  {10, 22,  "PXS",      "biom:FaceImage/biom:ImageReferenceIdentification/nc:IdentificationID"},
  {10, 5,   "PHD",      "biom:FaceImage/biom:ImageCaptureDetail/biom:CaptureDate/nc:Date"},
  {10, 9,   "THPS",     "biom:FaceImage/biom:ImageHorizontalPixelDensityValue"},
  {20, 6,   "HLL",      "biom:SourceImage/biom:ImageHorizontalLineLengthPixelQuantity"},
  // Shared lists: the geographic location (first of its two datum elements),
  // the capture device and the annotation.
  {10, 998, "GEO_GDC",  "biom:FaceImage/biom:ImageCaptureDetail/biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate/biom:GeodeticDatumCoordinateSystemCode"},
  {10, 904, "MMS_SER",  "biom:FaceImage/biom:ImageCaptureDetail/biom:CaptureDeviceSerialNumberText"},
  {10, 902, "ANN_NAV",  "biom:ProcessAnnotation/biom:ProcessName"},
  {10, 995, "ASC_ACN",  "biom:AssociatedContext/biom:ContextIdentification/nc:IdentificationID"},
  // An item of an append join.
  {20, 14,  "AQS_A2D",  "biom:SourceAcquisition/biom:AcquisitionDigitalConversionDescriptionText"},
  {14, 15,  "PPC_LOS",  "biom:FingerImpressionImage/biom:FingerprintImageMajorCasePrint/biom:MajorCasePrintSegmentOffset/biom:SegmentLocationCode"},
  // A part of a repeated item, through the head of a substitution group.
  {10, 29,  "FFP_FPT",  "biom:FaceImage/biom:FaceImageFeaturePoint/biom:FeaturePointCategory"},
  // A sibling run: where its first item stands.
  {10, 19,  "LAF",      "biom:FaceImage/biom:FaceImageLightingArtifactsCode"},
  {10, 26,  "SXS",      "biom:FaceImage/biom:FaceImageDescriptionCode"},
  // A field the reader keeps in no text is found by its number.
  {10, 994, "EFR",      "biom:SourceExternalFileReferenceText"},
  // Fields without an element.
  {7,  4,   "IMD",      ""},
  {1,  3,   "CNT",      ""},
  {10, 49,  "CID_LPAT", ""},
  {10, 14,  "NOPE",     ""},
  {0,  3,   "IMP",      ""},
};
// clang-format on

TEST(XmlElementPaths, OnePathPerFieldAsTheSettersWriteIt) {
  for (const PathCase& c : kPathCases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::string(c.mnemonic));
    EXPECT_EQ(XmlElementPathOf(c.type, c.field, c.mnemonic), c.path);
  }
}

}  // namespace
