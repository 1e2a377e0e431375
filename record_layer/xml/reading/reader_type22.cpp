// Type-22 (non-photographic imagery) records of the XML encoding. The subject
// condition and the capture detail lie inside biom:NonPhotographicImageryDetail,
// and the external file reference counts only for records that have it.
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

// clang-format off
constexpr std::string_view kType22Texts[] = {
  "ICD", "SRC", "ICDR", "BIC", "COM", kSubParts, "CON", "ITYP", "IFMT",
  "DRID_RGS", "DRID_RIS", "DRID_RIIS", "DRID_RIIT", "DUI", kMmsParts, "T2C", "SAN", "EFR", "HAS",
  kAnnParts, kAscParts, kSorParts, kGeoParts,
};

// The groups below the image container.
constexpr XmlPlace kBiometricCapture{XmlBase::kContainer, "biom:BiometricCaptureDetail"};
constexpr XmlPlace kRadiograph{XmlBase::kContainer, "biom:DentalRadiographImageInformation"};

// The image container is biom:NonPhotographicImageryDetail.
constexpr XmlStep kType22Steps[] = {
  Steps(kRecordOpeningSteps),
  Text(992, "T2C", "biom:Type2CrossReferenceIdentification/nc:IdentificationID"),
  Fields(kAscFields),
  Join(995, "", kAscParts),
  Text(996, "HAS", "biom:ImageHashValue"),
  Fields(kSorFields),
  Join(997, "", kSorParts),

  At(kInContainer, Text(6,   "BIC",  "biom:ImageCategoryCode")),
  At(kInContainer, Text(20,  "COM",  "biom:NonPhotographicImageryCommentText")),
  At(kInContainer, Fields(kSubFields)),
  At(kInContainer, Join(46, "", kSubParts)),
  At(kInContainer, Text(101, "ITYP", "biom:NonPhotographicImageTypeCode")),
  At(kInContainer, Text(102, "IFMT", "biom:NonPhotographicImageFormatCode")),
  At(kRadiograph, JoinFirst(103, "DRID_RGS", kJoinScratch, "biom:RadiographSize")),
  At(kRadiograph, JoinNext(103, "DRID_RIS", kJoinScratch, "biom:RadiographImageSeries")),
  At(kRadiograph, JoinNext(103, "DRID_RIIS", kJoinScratch, "biom:RadiographImageSeriesText")),
  At(kRadiograph, JoinNext(103, "DRID_RIIT", kJoinScratch, "biom:RadiographImageInformationText")),

  At(kBiometricCapture, Text(3,   "ICD",  "biom:CaptureDate/nc:Date")),
  At(kBiometricCapture, Text(5,   "ICDR", "biom:ImageCaptureDateEstimateRange")),
  At(kBiometricCapture, Text(903, "DUI",  "biom:CaptureDeviceIdentification/nc:IdentificationID")),
  At(kBiometricCapture, Fields(kMmsFields)),
  At(kBiometricCapture, Join(904, "", kMmsParts)),
  At(kBiometricCapture, Text(4,   "SRC",  "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  At(kBiometricCapture, Text(47,  "CON",  "biom:CaptureOrganization/nc:OrganizationUnitName")),
  At(kBiometricCapture, Text(993, "SAN",  "biom:CaptureOrganization/nc:OrganizationName")),
  At(kBiometricCapture, Fields(kGeoFields)),
  At(kInContainer, Join(998, "", kGeoParts)),
  // Under the record element, but only for a record with the container.
  When("biom:NonPhotographicImageryDetail",
       Text(994, "EFR", "biom:SourceExternalAnalogFileReferenceText|biom:SourceExternalDigitalImageReferenceText")),
};
// clang-format on

}  // namespace

const XmlRecordSpec& Type22XmlSpec() {
  static const XmlRecordSpec spec = [] {
    XmlRecordSpec made =
        MakeTaggedXmlSpec<22>("biom:NonPhotographicImageryDetail", kType22Steps, &SlotInNames<kType22Texts>);
    // The schema keeps the data in the record itself; earlier documents hold
    // it in the detail element.
    made.image_also_in_record = true;
    return made;
  }();
  return spec;
}

// An absent element reads nothing and makes no record.
void ParseXmlType22Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type22XmlSpec(), element);
}

}  // namespace nist
