// Type-22 (non-photographic imagery) records of the XML encoding. The subject
// condition and the capture detail lie inside biom:NonPhotographicImageryDetail,
// and the external file reference counts only for records that have it.
#include "record_layer/xml/reader_types16_99.h"

namespace nist {

namespace {

// clang-format off
constexpr std::string_view kType22Texts[] = {
  "ICD", "SRC", "ICDR", "BIC", "COM", NIST_XML_SUB_NAMES, "CON", "ITYP", "IFMT",
  "DRID_RGS", "DRID_RIS", "DRID_RIIS", "DRID_RIIT", "DUI", NIST_XML_MMS_NAMES, "T2C", "SAN", "EFR", "HAS",
  NIST_XML_ANN_NAMES, NIST_XML_ASC_NAMES, NIST_XML_SOR_NAMES, NIST_XML_GEO_NAMES,
};

#define RADIOGRAPH "biom:DentalRadiographImageInformation/"
#define BCD "biom:BiometricCaptureDetail/"

// Paths of InContainer steps start at biom:NonPhotographicImageryDetail.
constexpr XmlStep kType22Steps[] = {
  NIST_XML_RECORD_OPENING,
  Text(992, "T2C", "biom:Type2CrossReferenceIdentification/nc:IdentificationID"),
  NIST_XML_ASC_TEXTS(AtRecord),
  Join(995, "", kAscParts),
  Text(996, "HAS", "biom:ImageHashValue"),
  NIST_XML_SOR_TEXTS(AtRecord),
  Join(997, "", kSorParts),

  InContainer(Text(6,   "BIC",  "biom:ImageCategoryCode")),
  InContainer(Text(20,  "COM",  "biom:NonPhotographicImageryCommentText")),
  NIST_XML_SUB_TEXTS(InContainer),
  InContainer(Join(46, "", kSubParts)),
  InContainer(Text(101, "ITYP", "biom:NonPhotographicImageTypeCode")),
  InContainer(Text(102, "IFMT", "biom:NonPhotographicImageFormatCode")),
  XML_IN_JOIN_FIRST(103, "DRID_RGS",  RADIOGRAPH "biom:RadiographSize"),
  XML_IN_JOIN_MORE(103,  "DRID_RIS",  RADIOGRAPH "biom:RadiographImageSeries"),
  XML_IN_JOIN_MORE(103,  "DRID_RIIS", RADIOGRAPH "biom:RadiographImageSeriesText"),
  XML_IN_JOIN_MORE(103,  "DRID_RIIT", RADIOGRAPH "biom:RadiographImageInformationText"),

  InContainer(Text(3,   "ICD",  BCD "biom:CaptureDate/nc:Date")),
  InContainer(Text(5,   "ICDR", BCD "biom:ImageCaptureDateEstimateRange")),
  InContainer(Text(903, "DUI",  BCD "biom:CaptureDeviceIdentification/nc:IdentificationID")),
  NIST_XML_MMS_TEXTS(InContainer, BCD),
  When("biom:BiometricCaptureDetail", InContainer(Join(904, "", kMmsParts))),
  InContainer(Text(4,   "SRC",  BCD "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")),
  InContainer(Text(47,  "CON",  BCD "biom:CaptureOrganization/nc:OrganizationUnitName")),
  InContainer(Text(993, "SAN",  BCD "biom:CaptureOrganization/nc:OrganizationName")),
  NIST_XML_GEO_TEXTS(InContainer, BCD),
  InContainer(Join(998, "", kGeoParts)),
  // Under the record element, but only for a record with the container.
  When("biom:NonPhotographicImageryDetail",
       Text(994, "EFR", "biom:SourceExternalAnalogFileReferenceText|biom:SourceExternalDigitalImageReferenceText")),
};
#undef RADIOGRAPH
#undef BCD
// clang-format on

}  // namespace

const XmlRecordSpec& Type22XmlSpec() {
  static const XmlRecordSpec spec = MakeTaggedXmlSpec<22>("biom:NonPhotographicImageryDetail", kType22Steps,
                                                          &SlotInNames<kType22Texts>);
  return spec;
}

}  // namespace nist
