// Pieces that many XML record tables share: the geographic sample location,
// process annotations, associated context, source representation, capture
// device and subject condition, the user-defined rows, and images found in
// places the interpreter's container rule does not cover.
//
// How to use them in a record table (xml_paths.h)
// -----------------------------------------------
// Value slots: put the name macros into the type's name list, e.g.
//
//   constexpr std::string_view kType14Texts[] = {
//     "IMP", "SRC", ..., NIST_XML_ANN_NAMES, NIST_XML_GEO_NAMES};
//
// Steps: the *_TEXTS macros expand to one Text(0, name, path) line per
// subfield (no row written). WRAP is applied to every line: ::nist::AtRecord
// for paths below the record element, ::nist::InContainer for paths below the
// image container. D is a string literal prefix ending in "/" ("" for none),
// e.g. the capture detail "biom:ImageCaptureDetail/". Then write the row with
// a Join over the matching k*Parts list, with the type's own condition:
//
//   NIST_XML_ANN_TEXTS(::nist::AtRecord),
//   Join(902, "", kAnnParts),                                  // always
//   NIST_XML_GEO_TEXTS(::nist::InContainer, "biom:ImageCaptureDetail/"),
//   InContainer(Join(998, "", kGeoParts)),                     // with the container
//
// The image records share more: NIST_XML_IMAGE_RECORD_OPENING starts their
// tables, and the capture detail and image header groups
// (NIST_XML_CAPTURE_ORG_TEXTS, NIST_XML_CAPTURE_DEVICE_TEXTS,
// NIST_XML_IMAGE_HEADER_TEXTS) write their rows as well as their texts.
//
// Append joins whose items are also subfield texts: NIST_XML_APPEND_FIRST and
// NIST_XML_APPEND_MORE into an accumulating text, then Copy(row, that text).
//
// User-defined rows: Custom(UserDefinedRowsFrom200) (or ...From100): the
// sibling run of itl:UserDefinedFields with its position counted over every
// sibling node. Rows from 901 on are never written by it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/xml_paths.h"

namespace nist {

// A step whose paths start at the record element (the identity; the
// counterpart of InContainer for the macros' WRAP argument).
constexpr XmlStep AtRecord(XmlStep step) { return step; }

// Row 1 of every XML field table.
inline constexpr XmlRowCaption kRecordHeaderCaption[] = {{1, "RCC", "Record header"}};

// The tagged catalogue of a type, as the nullary function XmlRecordSpec wants.
template <int kType>
const FieldCatalogue* TaggedCatalogueOf() {
  return TaggedFieldCatalogue(kType);
}

// The record table of a tagged type: 999 rows, the type's catalogue with row 1
// "RCC" / "Record header", the image container ("" none).
template <int kType>
XmlRecordSpec MakeTaggedXmlSpec(std::string_view image_container, std::span<const XmlStep> steps,
                                XmlSlotResolver resolve) {
  XmlRecordSpec spec;
  spec.record_type = kType;
  spec.row_count = kTaggedCatalogueRows;
  spec.catalogue = &TaggedCatalogueOf<kType>;
  spec.captions = kRecordHeaderCaption;
  spec.image_container = image_container;
  spec.steps = steps;
  spec.resolve = resolve;
  return spec;
}

// First row of the fixed fields after the user-defined range (901 .. 998).
inline constexpr int kFirstFixedRow = 901;

// ---------------------------------------------------------------------------
// Subfield names (slot lists) and the parts of their fixed joins.

// clang-format off
#define NIST_XML_GEO_NAMES                                                      \
  "GEO_UTE", "GEO_LTD", "GEO_LTM", "GEO_LTS", "GEO_LGD", "GEO_LGM", "GEO_LGS", \
  "GEO_ELE", "GEO_GDC", "GEO_GCM", "GEO_GCE", "GEO_GCN", "GEO_GRT", "GEO_OSI", "GEO_OCV"
#define NIST_XML_ANN_NAMES "ANN_GMT", "ANN_NAV", "ANN_OWN", "ANN_PRO"
#define NIST_XML_ASC_NAMES "ASC_ACN", "ASC_ASP"
#define NIST_XML_SOR_NAMES "SOR_SRN", "SOR_RSP"
#define NIST_XML_MMS_NAMES "MMS_MAK", "MMS_MOD", "MMS_SER"
#define NIST_XML_SUB_NAMES "SUB_SSC", "SUB_SBSC", "SUB_SBCC"

inline constexpr std::string_view kGeoParts =
    "GEO_UTE GEO_LTD GEO_LTM GEO_LTS GEO_LGD GEO_LGM GEO_LGS GEO_ELE GEO_GDC GEO_GCM GEO_GCE GEO_GCN GEO_GRT GEO_OSI GEO_OCV";
inline constexpr std::string_view kAnnParts = "ANN_GMT ANN_NAV ANN_OWN ANN_PRO";
inline constexpr std::string_view kAscParts = "ASC_ACN ASC_ASP";
inline constexpr std::string_view kSorParts = "SOR_SRN SOR_RSP";
inline constexpr std::string_view kMmsParts = "MMS_MAK MMS_MOD MMS_SER";
inline constexpr std::string_view kSubParts = "SUB_SSC SUB_SBSC SUB_SBCC";

// ---------------------------------------------------------------------------
// Step lines.

// Geographic sample acquisition location below the capture detail D: fifteen
// texts; the datum is its code, or its name when the code is absent.
#define NIST_XML_GEO_L_ "biom:CaptureLocation/"
#define NIST_XML_GEO_G_ "biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate/"
#define NIST_XML_GEO_TEXTS(WRAP, D)                                                                            \
  WRAP(::nist::Text(0, "GEO_UTE", D "biom:CaptureUTCDateTime/nc:DateTime")),                                   \
  WRAP(::nist::Text(0, "GEO_LTD", D NIST_XML_GEO_G_ "nc:GeographicCoordinateLatitude/nc:LatitudeDegreeValue")), \
  WRAP(::nist::Text(0, "GEO_LTM", D NIST_XML_GEO_G_ "nc:GeographicCoordinateLatitude/nc:LatitudeMinuteValue")), \
  WRAP(::nist::Text(0, "GEO_LTS", D NIST_XML_GEO_G_ "nc:GeographicCoordinateLatitude/nc:LatitudeSecondValue")), \
  WRAP(::nist::Text(0, "GEO_LGD", D NIST_XML_GEO_G_ "nc:GeographicCoordinateLongitude/nc:LongitudeDegreeValue")), \
  WRAP(::nist::Text(0, "GEO_LGM", D NIST_XML_GEO_G_ "nc:GeographicCoordinateLongitude/nc:LongitudeMinuteValue")), \
  WRAP(::nist::Text(0, "GEO_LGS", D NIST_XML_GEO_G_ "nc:GeographicCoordinateLongitude/nc:LongitudeSecondValue")), \
  WRAP(::nist::Text(0, "GEO_ELE", D NIST_XML_GEO_L_ "nc:LocationGeographicElevation/nc:MeasurePointValue")),   \
  WRAP(::nist::Text(0, "GEO_GDC", D NIST_XML_GEO_G_ "biom:GeodeticDatumCoordinateSystemCode|"                  \
                                  D NIST_XML_GEO_G_ "biom:GeodeticDatumCoordinateSystemName")),                \
  WRAP(::nist::Text(0, "GEO_GCM", D NIST_XML_GEO_L_ "nc:LocationUTMCoordinate/nc:UTMGridZoneID")),             \
  WRAP(::nist::Text(0, "GEO_GCE", D NIST_XML_GEO_L_ "nc:LocationUTMCoordinate/nc:UTMEastingValue")),           \
  WRAP(::nist::Text(0, "GEO_GCN", D NIST_XML_GEO_L_ "nc:LocationUTMCoordinate/nc:UTMNorthingValue")),          \
  WRAP(::nist::Text(0, "GEO_GRT", D NIST_XML_GEO_L_ "nc:LocationDescriptionText")),                            \
  WRAP(::nist::Text(0, "GEO_OSI", D NIST_XML_GEO_L_ "biom:LocationAlternateGeographicSystemValue/biom:GeographicLocationSystemName")), \
  WRAP(::nist::Text(0, "GEO_OCV", D NIST_XML_GEO_L_ "biom:LocationAlternateGeographicSystemValue/biom:GeographicLocationText"))

// Process annotation (field 902), first biom:ProcessAnnotation only.
#define NIST_XML_ANN_TEXTS(WRAP)                                                         \
  WRAP(::nist::Text(0, "ANN_GMT", "biom:ProcessAnnotation/biom:ProcessUTCDate/nc:DateTime")), \
  WRAP(::nist::Text(0, "ANN_NAV", "biom:ProcessAnnotation/biom:ProcessName")),               \
  WRAP(::nist::Text(0, "ANN_OWN", "biom:ProcessAnnotation/biom:ProcessOwnerText")),          \
  WRAP(::nist::Text(0, "ANN_PRO", "biom:ProcessAnnotation/biom:ProcessDescriptionText"))

// Associated context (field 995).
#define NIST_XML_ASC_TEXTS(WRAP)                                                                        \
  WRAP(::nist::Text(0, "ASC_ACN", "biom:AssociatedContext/biom:ContextIdentification/nc:IdentificationID")), \
  WRAP(::nist::Text(0, "ASC_ASP", "biom:AssociatedContext/biom:ImageSegmentIdentification/nc:IdentificationID"))

// Source representation (field 997).
#define NIST_XML_SOR_TEXTS(WRAP)                                                                            \
  WRAP(::nist::Text(0, "SOR_SRN", "biom:SourceRepresentation/biom:SourceIdentification/nc:IdentificationID")), \
  WRAP(::nist::Text(0, "SOR_RSP", "biom:SourceRepresentation/biom:ImageSegmentIdentification/nc:IdentificationID"))

// Capture device make, model and serial number (field 904) below D.
#define NIST_XML_MMS_TEXTS(WRAP, D)                                  \
  WRAP(::nist::Text(0, "MMS_MAK", D "biom:CaptureDeviceMakeText")),  \
  WRAP(::nist::Text(0, "MMS_MOD", D "biom:CaptureDeviceModelText")), \
  WRAP(::nist::Text(0, "MMS_SER", D "biom:CaptureDeviceSerialNumberText"))

// Image subject condition (field 46).
#define NIST_XML_SUB_TEXTS(WRAP)                                                              \
  WRAP(::nist::Text(0, "SUB_SSC",  "biom:SubjectExistentialDetails/biom:SubjectExistentialStatusCode")), \
  WRAP(::nist::Text(0, "SUB_SBSC", "biom:SubjectExistentialDetails/biom:SubjectBodyStatusCode")),        \
  WRAP(::nist::Text(0, "SUB_SBCC", "biom:SubjectExistentialDetails/biom:SubjectBodyClassCode"))

// The capture detail of most image records, below "biom:ImageCaptureDetail/".
#define NIST_XML_CAPTURE_ "biom:ImageCaptureDetail/"

// Capture organization, date and sampling densities (fields 4, 47, 993, 5,
// 16, 17); DATE is the type's own code of field 5.
#define NIST_XML_CAPTURE_ORG_TEXTS(WRAP, DATE)                                                                \
  WRAP(::nist::Text(4,   "SRC",  NIST_XML_CAPTURE_ "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID")), \
  WRAP(::nist::Text(47,  "CON",  NIST_XML_CAPTURE_ "biom:CaptureOrganization/nc:OrganizationUnitName")),       \
  WRAP(::nist::Text(993, "SAN",  NIST_XML_CAPTURE_ "biom:CaptureOrganization/nc:OrganizationName")),           \
  WRAP(::nist::Text(5,   DATE,   NIST_XML_CAPTURE_ "biom:CaptureDate/nc:Date")),                               \
  WRAP(::nist::Text(16,  "SHPS", NIST_XML_CAPTURE_ "biom:CaptureHorizontalPixelDensityValue")),                \
  WRAP(::nist::Text(17,  "SVPS", NIST_XML_CAPTURE_ "biom:CaptureVerticalPixelDensityValue"))

// Capture device identification (field 903) and make, model and serial
// number (field 904, written when the capture detail exists).
#define NIST_XML_CAPTURE_DEVICE_TEXTS(WRAP)                                                                   \
  WRAP(::nist::Text(903, "DUI", NIST_XML_CAPTURE_ "biom:CaptureDeviceIdentification/nc:IdentificationID")),   \
  NIST_XML_MMS_TEXTS(WRAP, NIST_XML_CAPTURE_),                                                                \
  WRAP(::nist::When("biom:ImageCaptureDetail", ::nist::Join(904, "", ::nist::kMmsParts)))

// Image size, scale, densities, compression and depth (fields 6 to 12), in
// the header slots the image decoders read.
#define NIST_XML_IMAGE_HEADER_TEXTS(WRAP)                                     \
  WRAP(::nist::Text(6,  "HLL",  "biom:ImageHorizontalLineLengthPixelQuantity")), \
  WRAP(::nist::Text(7,  "VLL",  "biom:ImageVerticalLineLengthPixelQuantity")),   \
  WRAP(::nist::Text(8,  "SLC",  "biom:ImageScaleUnitsCode")),                    \
  WRAP(::nist::Text(9,  "THPS", "biom:ImageHorizontalPixelDensityValue")),       \
  WRAP(::nist::Text(10, "TVPS", "biom:ImageVerticalPixelDensityValue")),         \
  WRAP(::nist::Text(11, "CGA",  "biom:ImageCompressionAlgorithmText")),          \
  WRAP(::nist::Text(12, "BPX",  "biom:ImageBitsPerPixelQuantity"))

// The opening of most tagged record tables: record category and IDC,
// user-defined rows from 200 and the annotation row 902 (always written).
#define NIST_XML_RECORD_OPENING                                                    \
  ::nist::Text(1, "RCC", "biom:RecordCategoryCode"),                               \
  ::nist::Text(2, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"), \
  ::nist::Custom(::nist::UserDefinedRowsFrom200),                                  \
  NIST_XML_ANN_TEXTS(::nist::AtRecord),                                            \
  ::nist::Join(902, "", ::nist::kAnnParts)

// The opening of the image records of Types 13 to 17 and 19: header
// defaults, the record opening, and the record-level fixed rows 994 to 997,
// each written at every read.
#define NIST_XML_IMAGE_RECORD_OPENING                                              \
  ::nist::Default("HLL", "0"),                                                     \
  ::nist::Default("VLL", "0"),                                                     \
  NIST_XML_RECORD_OPENING,                                                         \
  ::nist::Text(994, "EFR", "biom:SourceExternalFileReferenceText"),                \
  NIST_XML_ASC_TEXTS(::nist::AtRecord),                                            \
  ::nist::Join(995, "", ::nist::kAscParts),                                        \
  ::nist::Text(996, "HAS", "biom:ImageHashValue"),                                 \
  NIST_XML_SOR_TEXTS(::nist::AtRecord),                                            \
  ::nist::Join(997, "", ::nist::kSorParts)

// One item of an append join that is also kept as its own subfield text: the
// element's value goes to TEXT and starts (FIRST) or extends (MORE) the
// accumulating text ACC. Write the row from ACC with Copy() after the last
// item; ACC starts empty at every read because append steps build it.
#define NIST_XML_APPEND_FIRST(WRAP, TEXT, ACC, PATH) \
  WRAP(::nist::Text(0, TEXT, PATH)), WRAP(::nist::AppendFirst(0, ACC, PATH))
#define NIST_XML_APPEND_MORE(WRAP, TEXT, ACC, PATH) \
  WRAP(::nist::Text(0, TEXT, PATH)), WRAP(::nist::Append(0, ACC, PATH))
// clang-format on

// ---------------------------------------------------------------------------
// Custom steps and helpers.

// The user-defined rows: from the first itl:UserDefinedFields child of the
// record element on, every sibling node (comments included) takes one
// position; each itl:UserDefinedFields writes its text into row
// first_row + position. Positions that would reach row 901 or the end of the
// table are skipped, so the fixed rows 901 to 998 keep their own values.
void WriteUserDefinedRows(XmlReadContext& context, int first_row);
void UserDefinedRowsFrom200(XmlReadContext& context);
void UserDefinedRowsFrom100(XmlReadContext& context);

// Create mode only: decodes the Base64 text of `element` (lenient) into the
// record's own image buffer (count + 1 bytes). Nothing happens for an empty
// handle, in refill mode, or without a record object; a failure leaves the
// record without image bytes. For images the record table's container cannot
// place; such specs leave image_container empty so that the interpreter does
// not decode (and clear) the image again.
void DecodeRecordImageElement(XmlReadContext& context, pugi::xml_node element);

// A sibling run appending to one text, for items that are taken only when
// they hold `required_child` and whose value is their whole text: the first
// visited node (always an item) puts its value, later items add
// separator + value. Answers whether `parent` holds any item.
bool AppendRunWithChild(XmlReadContext& context, pugi::xml_node parent, std::string_view item,
                        std::string_view required_child, std::string& text);

// A sibling run over the `item` children of `parent` appending to `text`:
// the first item puts its whole text, later ones add separator + text, and
// the row (when > 0) receives the text after each item. For items that are
// direct children of the record element or the container, which a run
// step's path cannot name. The caller empties `text` at the start of a read.
void AppendChildRun(XmlReadContext& context, pugi::xml_node parent, std::string_view item, int row,
                    std::string& text);

// The record tables of the readers of Types 10 to 15; nullptr for other
// numbers (XmlTextSlot resolves names through them).
const XmlRecordSpec* TaggedXmlSpec10To15(int record_type);
const XmlRecordSpec& Type10XmlSpec();
const XmlRecordSpec& Type11XmlSpec();
const XmlRecordSpec& Type12XmlSpec();
const XmlRecordSpec& Type13XmlSpec();
const XmlRecordSpec& Type14XmlSpec();
const XmlRecordSpec& Type15XmlSpec();

}  // namespace nist
