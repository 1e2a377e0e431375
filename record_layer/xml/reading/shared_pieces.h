// Pieces that many XML record tables share: the subfield lists and element
// paths of the geographic sample location, process annotation, associated
// context, source representation, capture device and subject condition; the
// capture detail and image header of the image records; the steps most tagged
// records open with; the user-defined rows; and the custom steps for vertex
// lists and images that the interpreter's own steps do not cover.
//
// How to use them in a record table (step_interpreter.h)
// ------------------------------------------------------
// Value slots: put the *Parts lists into the type's name list, e.g.
//
//   constexpr std::string_view kType14Texts[] = {
//     "IMP", "SRC", ..., kAnnParts, kGeoParts};
//
// Steps: read a field list at its place, then write the row with a Join over
// the matching *Parts list, with the type's own condition:
//
//   Fields(kAnnFields),
//   Join(902, "", kAnnParts),                                  // always
//   At(kImageCaptureDetail, Fields(kGeoFields)),
//   At(kInContainer, Join(998, "", kGeoParts)),                // with the container
//
// User-defined rows: Custom(UserDefinedRowsFrom200) (or ...From100): the
// sibling run of itl:UserDefinedFields with its position counted over every
// sibling node. Rows from 901 on are never written by it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/xml/reading/step_interpreter.h"

namespace nist {

// Row 1 of every XML field table.
inline constexpr XmlRowCaption kRecordHeaderCaption[] = {{1, "RCC", "Record header"}};

// The tagged catalogue of a type, as the nullary function XmlRecordSpec wants.
template <int kType>
const FieldCatalogue* TaggedCatalogueOf() {
  return TaggedFieldCatalogue(kType);
}

// The fields of the shared lists a record holds many of (annotations,
// associated contexts, source representations), each item one element.
inline constexpr XmlRepeatedItem kSharedRepeatedItems[] = {
  {902, "biom:ProcessAnnotation"},
  {995, "biom:AssociatedContext"},
  {997, "biom:SourceRepresentation"},
};

// A type's own repeated items (rows ascending, below 902) followed by the
// shared ones its steps read item by item.
std::vector<XmlRepeatedItem> TaggedRepeatedItems(std::span<const XmlStep> steps,
                                                 std::span<const XmlRepeatedItem> own);

// The record table of a tagged type: 999 rows, the type's catalogue with row 1
// "RCC" / "Record header", the image container ("" none), the type's own
// repeated items and the shared ones.
template <int kType>
XmlRecordSpec MakeTaggedXmlSpec(std::string_view image_container, std::span<const XmlStep> steps,
                                XmlSlotResolver resolve, std::span<const XmlRepeatedItem> own_items = {}) {
  static const std::vector<XmlRepeatedItem> items = TaggedRepeatedItems(steps, own_items);
  XmlRecordSpec spec;
  spec.repeated_items = items;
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
// Subfield lists: the slots of a name list and the parts of a fixed join.

inline constexpr std::string_view kGeoParts =
    "GEO_UTE GEO_LTD GEO_LTM GEO_LTS GEO_LGD GEO_LGM GEO_LGS GEO_ELE GEO_GDC GEO_GCM GEO_GCE GEO_GCN GEO_GRT GEO_OSI GEO_OCV";
inline constexpr std::string_view kAnnParts = "ANN_GMT ANN_NAV ANN_OWN ANN_PRO";
inline constexpr std::string_view kAscParts = "ASC_ACN ASC_ASP";
inline constexpr std::string_view kSorParts = "SOR_SRN SOR_RSP";
inline constexpr std::string_view kMmsParts = "MMS_MAK MMS_MOD MMS_SER";
inline constexpr std::string_view kSubParts = "SUB_SSC SUB_SBSC SUB_SBCC";

// ---------------------------------------------------------------------------
// Element paths.

// The capture detail and the quality of many image records, below the image container.
inline constexpr XmlPlace kImageCaptureDetail{XmlBase::kContainer, "biom:ImageCaptureDetail"};
inline constexpr XmlPlace kImageQuality{XmlBase::kContainer, "biom:ImageQuality"};

// clang-format off
// Geographic sample acquisition location (field 998), below a capture detail:
// fifteen texts; the datum is its code, or its name when the code is absent.
inline constexpr XmlField kGeoFields[] = {
  {0, "GEO_UTE", "biom:CaptureUTCDateTime/nc:DateTime"},
  {0, "GEO_LTD", "biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate/nc:GeographicCoordinateLatitude/nc:LatitudeDegreeValue"},
  {0, "GEO_LTM", "biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate/nc:GeographicCoordinateLatitude/nc:LatitudeMinuteValue"},
  {0, "GEO_LTS", "biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate/nc:GeographicCoordinateLatitude/nc:LatitudeSecondValue"},
  {0, "GEO_LGD", "biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate/nc:GeographicCoordinateLongitude/nc:LongitudeDegreeValue"},
  {0, "GEO_LGM", "biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate/nc:GeographicCoordinateLongitude/nc:LongitudeMinuteValue"},
  {0, "GEO_LGS", "biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate/nc:GeographicCoordinateLongitude/nc:LongitudeSecondValue"},
  {0, "GEO_ELE", "biom:CaptureLocation/nc:LocationGeographicElevation/nc:MeasurePointValue"},
  {0, "GEO_GDC", "biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate/biom:GeodeticDatumCoordinateSystemCode|"
                 "biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate/biom:GeodeticDatumCoordinateSystemName"},
  {0, "GEO_GCM", "biom:CaptureLocation/nc:LocationUTMCoordinate/nc:UTMGridZoneID"},
  {0, "GEO_GCE", "biom:CaptureLocation/nc:LocationUTMCoordinate/nc:UTMEastingValue"},
  {0, "GEO_GCN", "biom:CaptureLocation/nc:LocationUTMCoordinate/nc:UTMNorthingValue"},
  {0, "GEO_GRT", "biom:CaptureLocation/nc:LocationDescriptionText"},
  {0, "GEO_OSI", "biom:CaptureLocation/biom:LocationAlternateGeographicSystemValue/biom:GeographicLocationSystemName"},
  {0, "GEO_OCV", "biom:CaptureLocation/biom:LocationAlternateGeographicSystemValue/biom:GeographicLocationText"},
};

// Process annotation (field 902) below the record element, every
// biom:ProcessAnnotation (the row is written by a Join of kAnnParts).
inline constexpr XmlField kAnnFields[] = {
  {902, "ANN_GMT", "biom:ProcessAnnotation/biom:ProcessUTCDate/nc:DateTime"},
  {902, "ANN_NAV", "biom:ProcessAnnotation/biom:ProcessName"},
  {902, "ANN_OWN", "biom:ProcessAnnotation/biom:ProcessOwnerText"},
  {902, "ANN_PRO", "biom:ProcessAnnotation/biom:ProcessDescriptionText"},
};

// Associated context (field 995) below the record element.
inline constexpr XmlField kAscFields[] = {
  {995, "ASC_ACN", "biom:AssociatedContext/biom:ContextIdentification/nc:IdentificationID"},
  {995, "ASC_ASP", "biom:AssociatedContext/biom:ImageSegmentIdentification/nc:IdentificationID"},
};

// Source representation (field 997) below the record element.
inline constexpr XmlField kSorFields[] = {
  {997, "SOR_SRN", "biom:SourceRepresentation/biom:SourceIdentification/nc:IdentificationID"},
  {997, "SOR_RSP", "biom:SourceRepresentation/biom:ImageSegmentIdentification/nc:IdentificationID"},
};

// Capture device make, model and serial number (field 904) below a capture detail.
inline constexpr XmlField kMmsFields[] = {
  {0, "MMS_MAK", "biom:CaptureDeviceMakeText"},
  {0, "MMS_MOD", "biom:CaptureDeviceModelText"},
  {0, "MMS_SER", "biom:CaptureDeviceSerialNumberText"},
};

// Image subject condition (field 46).
inline constexpr XmlField kSubFields[] = {
  {0, "SUB_SSC",  "biom:SubjectExistentialDetails/biom:SubjectExistentialStatusCode"},
  {0, "SUB_SBSC", "biom:SubjectExistentialDetails/biom:SubjectBodyStatusCode"},
  {0, "SUB_SBCC", "biom:SubjectExistentialDetails/biom:SubjectBodyClassCode"},
};

// Capture organization and sampling densities (fields 4, 47, 993, 16, 17)
// below the capture detail; the capture date (field 5) has each type's own
// code and a step of its own.
inline constexpr XmlField kCaptureOrganizationFields[] = {
  {4,   "SRC",  "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID"},
  {47,  "CON",  "biom:CaptureOrganization/nc:OrganizationUnitName"},
  {993, "SAN",  "biom:CaptureOrganization/nc:OrganizationName"},
  {16,  "SHPS", "biom:CaptureHorizontalPixelDensityValue"},
  {17,  "SVPS", "biom:CaptureVerticalPixelDensityValue"},
};

// Capture device identification (field 903) and make, model and serial
// number (field 904) below the capture detail.
inline constexpr XmlField kCaptureDeviceFields[] = {
  {903, "DUI",     "biom:CaptureDeviceIdentification/nc:IdentificationID"},
  {0,   "MMS_MAK", "biom:CaptureDeviceMakeText"},
  {0,   "MMS_MOD", "biom:CaptureDeviceModelText"},
  {0,   "MMS_SER", "biom:CaptureDeviceSerialNumberText"},
};

// Image size, scale, densities, compression and depth (fields 6 to 12) below
// the image container, in the header slots the image decoders read.
inline constexpr XmlField kImageHeaderFields[] = {
  {6,  "HLL",  "biom:ImageHorizontalLineLengthPixelQuantity"},
  {7,  "VLL",  "biom:ImageVerticalLineLengthPixelQuantity"},
  {8,  "SLC",  "biom:ImageScaleUnitsCode"},
  {9,  "THPS", "biom:ImageHorizontalPixelDensityValue"},
  {10, "TVPS", "biom:ImageVerticalPixelDensityValue"},
  {11, "CGA",  "biom:ImageCompressionAlgorithmText"},
  {12, "BPX",  "biom:ImageBitsPerPixelQuantity"},
};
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

// clang-format off
// The capture device rows 903 and 904 below the capture detail; 904 is
// written whenever the capture detail exists.
inline constexpr XmlStep kCaptureDeviceSteps[] = {
  At(kImageCaptureDetail, Fields(kCaptureDeviceFields)),
  At(kImageCaptureDetail, Join(904, "", kMmsParts)),
};

// The opening of most tagged record tables: record category and IDC,
// user-defined rows from 200 and the annotation row 902 (always written).
inline constexpr XmlStep kRecordOpeningSteps[] = {
  Text(1, "RCC", "biom:RecordCategoryCode"),
  Text(2, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  Custom(UserDefinedRowsFrom200),
  Fields(kAnnFields),
  Join(902, "", kAnnParts),
};

// The opening of the image records of Types 13 to 17 and 19: header
// defaults, the record opening, and the record-level fixed rows 994 to 997,
// each written at every read.
inline constexpr XmlStep kImageRecordOpeningSteps[] = {
  Default("HLL", "0"),
  Default("VLL", "0"),
  Steps(kRecordOpeningSteps),
  // The schemas keep the reference in the image element; earlier documents
  // hold it below the record. The image element's wins.
  Text(994, "EFR", "biom:SourceExternalFileReferenceText"),
  At(kInContainer, Text(994, "EFR", "biom:SourceExternalFileReferenceText")),
  Fields(kAscFields),
  Join(995, "", kAscParts),
  Text(996, "HAS", "biom:ImageHashValue"),
  Fields(kSorFields),
  Join(997, "", kSorParts),
};
// clang-format on

// clang-format off
// The friction-ridge image records of Types 13 to 15: capture technology
// (field 901), capture detail, impression type and image header below the
// image container. The capture date (field 5) has each type's own code.
inline constexpr XmlStep kFrictionRidgeCaptureSteps[] = {
  At(kInContainer, Text(901, "FCT", "biom:FrictionRidgeCaptureTechnology")),
  At(kImageCaptureDetail, Fields(kCaptureOrganizationFields)),
  Steps(kCaptureDeviceSteps),
  At(kImageCaptureDetail, Fields(kGeoFields)),
  At(kInContainer, Join(998, "", kGeoParts)),
  At(kInContainer, Text(3, "IMP", "biom:FingerprintImageImpressionCaptureCategoryCode")),
  At(kInContainer, Fields(kImageHeaderFields)),
};

// The major case print segment offset (field 15 of Types 13 and 14), an
// append join built in "PPC" and written by the type.
inline constexpr XmlPlace kMajorCasePrint{XmlBase::kContainer, "biom:FingerprintImageMajorCasePrint"};
inline constexpr XmlPlace kMajorCaseSegment{XmlBase::kContainer,
                                            "biom:FingerprintImageMajorCasePrint/biom:MajorCasePrintSegmentOffset"};
inline constexpr XmlStep kMajorCaseSegmentSteps[] = {
  At(kMajorCaseSegment, JoinFirst(15, "PPC_FVC", "PPC", "biom:SegmentFingerViewCode")),
  At(kMajorCaseSegment, JoinNext(15, "PPC_LOS", "PPC", "biom:SegmentLocationCode")),
  At(kMajorCaseSegment, JoinNext(15, "PPC_LHC", "PPC", "biom:SegmentLeftHorizontalCoordinateValue")),
  At(kMajorCaseSegment, JoinNext(15, "PPC_RHC", "PPC", "biom:SegmentRightHorizontalCoordinateValue")),
  At(kMajorCaseSegment, JoinNext(15, "PPC_TVC", "PPC", "biom:SegmentTopVerticalCoordinateValue")),
  At(kMajorCaseSegment, JoinNext(15, "PPC_BVC", "PPC", "biom:SegmentBottomVerticalCoordinateValue")),
};
// clang-format on

// Create mode only: decodes the Base64 text of `element` (lenient) into the
// record's own image buffer (count + 1 bytes). Nothing happens for an empty
// handle, for a record that keeps its image, or without a record object; a failure leaves the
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

// ---------------------------------------------------------------------------
// A polygon whose vertices are further items of the append join in "$0":
// for each biom:PositionPolygonVertex below `parent` (other siblings passed
// over) its horizontal and then its vertical coordinate, when present, go to
// the row; the two texts list every vertex's horizontal and vertical
// coordinates. A field read item by item: each of its polygons adds its
// vertices to its own item, RS between the items of the row and the texts.
struct XmlVertexWalk {
  int row;
  std::string_view parent;           // below the container
  std::string_view horizontal_text;
  std::string_view vertical_text;
};

void RunVertexWalk(XmlReadContext& context, const XmlVertexWalk& walk);
template <const XmlVertexWalk& kWalk>
void WalkPolygonVertices(XmlReadContext& context) {
  RunVertexWalk(context, kWalk);
}

// Adds the fixed join of `parts` to the append join in "$0" as one more
// item, present or not, and writes the row.
struct XmlJoinTail {
  int row;
  std::string_view parts;
};

void RunJoinTail(XmlReadContext& context, const XmlJoinTail& tail);
template <const XmlJoinTail& kTail>
void AppendJoinTail(XmlReadContext& context) {
  RunJoinTail(context, kTail);
}

// The fingerprint image records of Types 3 to 6 share one table; what
// differs is the type's catalogue and its captions (row 8 names GCA or BCA).
XmlRecordSpec FingerprintImageXmlSpec(int record_type);

// A fixed-layout record table (Types 3 to 8): the type's catalogue rows as
// its captions, row 1 reading "RCC" / "Record header".
XmlRecordSpec FixedLayoutXmlSpec(int record_type, std::span<const XmlStep> steps, std::string_view container,
                                 XmlSlotResolver resolve);

// The value slot of a name in a list of {name, slot} pairs; kTextUnknown for none.
using NamedSlot = std::pair<std::string_view, int>;
int SlotInPairs(std::span<const NamedSlot> slots, std::string_view name);

}  // namespace nist
