// The XML readers of Types 16 to 22, 98 and 99: one document per type checked
// row by row, refill mode, the container and capture-detail choices, the
// Type-22 file reference, prefixes, Base64 data and the user-defined rows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Base64Of;
using fixture::Xml;
using fixture::XmlPackage;
using fixture::XmlRecordHeader;
using fixture::XmlVertex;

namespace {

// Turns the library's element name for the type into an owned string, so the tests open records
// under the same names the readers look up and hold no second list of them.
std::string Element(int type) { return std::string(XmlRecordElementName(type)); }
// Encodes raw bytes into the element the readers decode, so a test compares the plain text it
// passed in with the bytes held by the record.
std::string Data(std::string_view bytes) { return Xml("nc:BinaryBase64Object", Base64Of(bytes)); }

// Four empty parts joined by ", ": n parts give n - 1 separators, so an absent annotation still
// leaves three of them in row 902. The joined constants below follow the same count.
const std::string kNoAnnotation = ", , , ";
const std::string kTwoEmpty = ", ";
const std::string kNoLocation = ", , , , , , , , , , , , , , ";  // fifteen empty parts

using Rows = std::map<int, std::string>;
using Texts = std::vector<std::pair<std::string, std::string>>;

// Copies the table's values into an ordered map so that one comparison covers the whole record: a
// row too many fails as surely as a missing or wrong one.
Rows RowsOf(const NistRecord& record) {
  const FieldValues values = record.field_table.Values();
  return Rows(values.begin(), values.end());
}

// One document with what its read must leave behind. The rows are compared as a complete set, so a
// new row in a reader has to be added here too; the texts are a chosen selection and may name
// slots expected to be empty.
struct TypeCase {
  const char* name;
  int type;
  std::string children;  // of the record element
  Rows rows;             // every row holding a value after the read
  Texts texts;           // value slots by name
  std::string data;      // the decoded data block
};

// clang-format off
std::vector<TypeCase> TypeCases() {
  // The comment node between the two elements uses up a row number. With Type 16 starting at row
  // 200, "a" lands in 200 and "b" in 202, and 201 is absent from the expected rows.
  const std::string ud = Xml("itl:UserDefinedFields", "a") + "<!--c-->" + Xml("itl:UserDefinedFields", "b");
  std::vector<TypeCase> cases;

  // Absent parts keep their place in a join. Row 24 is ", V, P" because no quality value is given,
  // and row 904 is "mk, , sn" without a model. In row 998 the latitude degree is part 2, the
  // longitude degree part 5 and the datum part 9 of fifteen. Slots hold the single parts, so
  // UQS_QVU is empty while UQS_QAV is "V".
  cases.push_back({"Type16", 16,
    XmlRecordHeader("16", "3") + ud +
    Xml("biom:ProcessAnnotation/biom:ProcessName", "alg") +
    Xml("biom:SourceExternalFileReferenceText", "ref") + Xml("biom:ImageHashValue", "h") +
    Xml("biom:SourceRepresentation/biom:SourceIdentification/nc:IdentificationID", "5") +
    Xml("biom:TestImage",
        Data("PIXELS") + Xml("nc:BinaryDescriptionText", "udi") +
        Xml("biom:ImageHorizontalLineLengthPixelQuantity", "640") +
        Xml("biom:ImageVerticalLineLengthPixelQuantity", "480") + Xml("biom:ImageScaleUnitsCode", "1") +
        Xml("biom:ImageHorizontalPixelDensityValue", "500") + Xml("biom:ImageVerticalPixelDensityValue", "501") +
        Xml("biom:ImageCompressionAlgorithmText", "WSQ20") + Xml("biom:ImageBitsPerPixelQuantity", "8") +
        Xml("biom:ImageColorSpaceCode", "GRAY") + Xml("biom:ImageCommentText", "note") +
        Xml("biom:ImageQuality",
            Xml("biom:QualityAlgorithmVendorIdentification/nc:IdentificationID", "V") +
            Xml("biom:QualityAlgorithmProductIdentification/nc:IdentificationID", "P")) +
        Xml("biom:ImageCaptureDetail",
            Xml("biom:CaptureOrganization", Xml("nc:OrganizationIdentification/nc:IdentificationID", "ORG1") +
                                                Xml("nc:OrganizationName", "Agency")) +
            Xml("biom:CaptureDate/nc:Date", "2024-01-02") +
            Xml("biom:CaptureHorizontalPixelDensityValue", "600") +
            Xml("biom:CaptureVerticalPixelDensityValue", "601") +
            Xml("biom:CaptureDeviceMonitoringModeCode", "ASSISTED") +
            Xml("biom:CaptureDeviceIdentification/nc:IdentificationID", "dev") +
            Xml("biom:CaptureDeviceMakeText", "mk") + Xml("biom:CaptureDeviceSerialNumberText", "sn") +
            Xml("biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate",
                Xml("nc:GeographicCoordinateLatitude/nc:LatitudeDegreeValue", "40") +
                Xml("nc:GeographicCoordinateLongitude/nc:LongitudeDegreeValue", "74") +
                Xml("biom:GeodeticDatumCoordinateSystemName", "WGS84")))),
    {{1, "16"}, {2, "3"}, {3, "udi"}, {4, "ORG1"}, {5, "2024-01-02"}, {6, "640"}, {7, "480"}, {8, "1"},
     {9, "500"}, {10, "501"}, {11, "WSQ20"}, {12, "8"}, {13, "GRAY"}, {16, "600"}, {17, "601"}, {20, "note"},
     {24, ", V, P"}, {30, "ASSISTED"}, {200, "a"}, {202, "b"}, {902, ", alg, , "}, {903, "dev"},
     {904, "mk, , sn"}, {993, "Agency"}, {994, "ref"}, {995, kTwoEmpty}, {996, "h"}, {997, "5, "},
     {998, ", 40, , , 74, , , , WGS84, , , , , , "}},
    {{"HLL", "640"}, {"VLL", "480"}, {"SLC", "1"}, {"THPS", "500"}, {"TVPS", "501"}, {"CGA", "WSQ20"},
     {"UQS_QVU", ""}, {"UQS_QAV", "V"}, {"UQS_QAP", "P"}, {"GEO_GDC", "WGS84"}, {"ANN_NAV", "alg"}},
    "PIXELS"});

  // Row 33 lists shape, vertex count, then all horizontal values before all vertical ones:
  // vertices (10,20) and (30,40) give "1, 2, 10, 30, 20, 40". The comment and the foreign element
  // between the vertices are passed over, and the second pupil boundary with shape 7 leaves no
  // trace. A present but empty boundary still yields ", , ". The eye colour stands beside the
  // container instead of inside it, so no row holds it.
  cases.push_back({"Type17", 17,
    XmlRecordHeader("17", "1") +
    Xml("biom:IrisImage",
        Data("IRIS") + Xml("biom:IrisEyePositionCode", "1") +
        Xml("biom:ImageHorizontalLineLengthPixelQuantity", "640") +
        Xml("biom:ImageVerticalLineLengthPixelQuantity", "480") +
        Xml("biom:ImageCompressionAlgorithmText", "JP2") +
        Xml("biom:IrisImageCapture/biom:IrisImageVerticalOrientationCode", "2") +
        Xml("biom:ImageQuality/biom:QualityValue", "90") +
        Xml("biom:IrisImageAcquisitionLightingSpectrum",
            Xml("biom:AcquisitionLightingSpectrumCode", "NIR") +
            Xml("biom:AcquisitionLightingSpectrumLowerMeasure", "700") +
            Xml("biom:AcquisitionLightingSpectrumUpperMeasure", "900")) +
        Xml("biom:IrisImageIrisPupilBoundary",
            Xml("biom:IrisBoundaryShapeCode", "1") + Xml("biom:ImageFeatureVertexQuantity", "2") +
            XmlVertex("10", "20", "biom:ImageFeatureVertex") + "<!--x--><biom:Other>9</biom:Other>" +
            XmlVertex("30", "40", "biom:ImageFeatureVertex")) +
        Xml("biom:IrisImageIrisPupilBoundary", Xml("biom:IrisBoundaryShapeCode", "7")) +
        Xml("biom:IrisImageIrisScleraBoundary") +
        Xml("biom:IrisImageIrisUpperEyelidBoundary",
            XmlVertex("", "20", "biom:ImageFeatureVertex") + XmlVertex("30", "40", "biom:ImageFeatureVertex")) +
        Xml("biom:IrisImageOcclusion",
            Xml("biom:IrisImageOcclusionOpacityCode", "O") + Xml("biom:IrisImageOcclusionCategoryCode", "C")) +
        Xml("biom:ImageCaptureDetail/biom:CaptureDeviceModelText", "mod")) +
    Xml("biom:IrisEyeColorAttributeCode", "outside the container"),
    {{1, "17"}, {2, "1"}, {3, "1"}, {6, "640"}, {7, "480"}, {11, "JP2"}, {16, ", 2"}, {19, ", mod"},
     {24, "90"}, {25, "NIR"}, {27, "700, 900"}, {33, "1, 2, 10, 30, 20, 40"}, {34, ", , "},
     {35, ", , 30, 20, 40"}, {37, "O, C, , "}, {902, kNoAnnotation}, {995, kTwoEmpty}, {997, kTwoEmpty},
     {998, kNoLocation}},
    {{"IPC_IHO", ""}, {"IPC_IVO", "2"}, {"IPB_BYC", "1"}, {"IPB_HPO", "10, 30"}, {"IPB_VPO", "20, 40"},
     {"UEB_HPO", ", 30"}, {"UEB_VPO", "20, 40"}, {"MMS_MOD", "mod"}, {"CGA", "JP2"}, {"SSV_HIG", "900"}},
    "IRIS"});

  // Repeats are handled in two ways here. Both scope codes are joined into row 3, giving "V, A, B"
  // inside it, while of the two STR profiles just the first reaches row 16. The electropherogram
  // stays as Base64 text with its line break in row 19; the sample's own binary object is the one
  // that gets decoded into the data block. This type has no row 997.
  cases.push_back({"Type18", 18,
    XmlRecordHeader("18", "2") + Xml("biom:Type2CrossReferenceIdentification/nc:IdentificationID", "5") +
    Xml("biom:DNASample",
        Data("DNA") +
        Xml("biom:DNALaboratory",
            Xml("biom:DNALaboratoryUnitCategoryCode", "U") + Xml("biom:DNALaboratoryCategoryCode", "L") +
            Xml("biom:DNALaboratoryAccreditation",
                Xml("biom:DNALaboratoryAccreditationLevelCode", "V") +
                Xml("biom:DNALaboratoryAccreditationScopeCode", "A") + "<!--x-->" +
                Xml("biom:DNALaboratoryAccreditationScopeCode", "B")) +
            Xml("biom:DNALaboratoryProcessingCountryISO3166Alpha2Code", "US") +
            Xml("biom:DNALaboratoryProcessingCountryGENCAlpha3Code", "USA")) +
        Xml("biom:DNADonor/nc:PersonBirthDate/nc:Date", "2000-01-01") +
        Xml("biom:DNAPedigree/biom:DNAPedigreeIdentification/nc:IdentificationID", "P1") +
        Xml("biom:DNASTRProfile/biom:DNASTRProfileCategoryCode", "1") +
        Xml("biom:DNASTRProfile/biom:DNASTRProfileCategoryCode", "2") +
        Xml("biom:DNAElectropherogram/biom:DNAElectropherogramBinaryObject", "QUJD\nREVG") +
        Xml("biom:DNACommentText", "c")),
    {{1, "18"}, {2, "2"}, {3, "U, L, V, A, B, US, USA"}, {6, ", 2000-01-01"}, {9, "P1"}, {16, "1"},
     {19, ", QUJD\nREVG"}, {22, "c"}, {902, kNoAnnotation}, {992, "5"}, {995, kTwoEmpty}, {998, kNoLocation}},
    {{"DLS_ACC", "V, A, B"}, {"DLS_CSC", "USA"}, {"SDI_DOB", "2000-01-01"}, {"PED_PID", "P1"},
     {"STR_DST", "1"}, {"EPD_ELPD", "QUJD\nREVG"}},
    "DNA"});

  // Row 24 separates repeated quality entries with the byte 0x1E, and an entry without a position
  // keeps its empty part: "60, 80", the separator, then ", 10". In the literal the comma also ends
  // the hex escape; a hex digit placed there would be taken into it. Row 13 takes the container's
  // own position 60, not the polygon's 71. The missing vertical length leaves slot VLL at "0" but
  // no row 7.
  cases.push_back({"Type19", 19,
    XmlRecordHeader("19", "4") +
    Xml("biom:FrictionRidgeImageSegmentPositionSquare",
        Xml("biom:SegmentLeftHorizontalCoordinateValue", "1") + Xml("biom:SegmentRightHorizontalCoordinateValue", "2") +
        Xml("biom:SegmentTopVerticalCoordinateValue", "3") + Xml("biom:SegmentBottomVerticalCoordinateValue", "4")) +
    Xml("biom:SubjectExistentialDetails/biom:SubjectExistentialStatusCode", "S") +
    Xml("biom:PlantarImage",
        Xml("biom:FrictionRidgeCaptureTechnology", "2") + Data("SOLE") +
        Xml("biom:FrictionRidgeImageImpressionCaptureCategoryCode", "0") +
        Xml("biom:ImageHorizontalLineLengthPixelQuantity", "100") + Xml("biom:PlantarPositionCode", "60") +
        Xml("biom:PlantarImageSegmentPositionPolygon",
            Xml("biom:PlantarPositionCode", "71") + Xml("biom:PositionPolygonVertexQuantity", "3") +
            XmlVertex("10", "20") + "<!--x-->" + XmlVertex("30", "40") + Xml("biom:Other", "9") + XmlVertex("50", "60")) +
        Xml("biom:PlantarImageQuality", Xml("biom:PlantarPositionCode", "60") + Xml("biom:QualityValue", "80")) +
        Xml("biom:PlantarImageQuality", Xml("biom:QualityValue", "10")) +
        Xml("biom:FingerprintImageAcquisitionProfileCode", "20")),
    {{1, "19"}, {2, "4"}, {3, "0"}, {6, "100"}, {13, "60"}, {19, "71, 3, 10, 20, 30, 40, 50, 60"},
     {21, ", 1, 2, 3, 4"}, {24, "60, 80\x1E, 10"}, {31, "20"}, {46, "S, , "}, {901, "2"}, {902, kNoAnnotation},
     {995, kTwoEmpty}, {997, kTwoEmpty}, {998, kNoLocation}},
    {{"HLL", "100"}, {"VLL", "0"}, {"FSP_HPO", "10, 30, 50"}, {"FSP_VPO", "20, 40, 60"}, {"SEG_FRSP", ""}, {"SEG_BVC", "4"}},
    "SOLE"});

  // The video comes first in the document, yet data and sizes come from the image: row 6 is 64,
  // not 1. The biometric capture detail likewise displaces the image one, so "ImgOrg" is in no
  // row. Row 16 lists vertices pair by pair, "10, 20, 11, 21, 12, 22", unlike the grouped boundary
  // rows of Type 17, while the slots SEG_HPO and SEG_VPO still gather each axis on its own.
  cases.push_back({"Type20", 20,
    XmlRecordHeader("20", "5") + Xml("biom:SourceRecordCardinalityCode", "D") +
    Xml("biom:SourceAcquisition/biom:AcquisitionFormatDescriptionText", "X") +
    Xml("biom:SourceFileFormat",
        Xml("biom:SourceFileCategoryText", "mp4") + Xml("biom:SourceFileDecodingInstructionsText", "codec")) +
    Xml("biom:SourceCommentText", "sc") + Xml("biom:SourceIdentification/nc:IdentificationID", "9") +
    Xml("itl:UserDefinedFields", "u") +
    Xml("biom:AssociatedContext/biom:ContextIdentification/nc:IdentificationID", "7") +
    Xml("biom:SourceVideo", Data("VIDEO") + Xml("biom:ImageHorizontalLineLengthPixelQuantity", "1")) +
    Xml("biom:SourceImage",
        Data("SRCIMG") + Xml("biom:ImageHorizontalLineLengthPixelQuantity", "64") +
        Xml("biom:ImageVerticalLineLengthPixelQuantity", "48") + Xml("biom:ImageCompressionAlgorithmText", "PNG") +
        Xml("biom:ImageSegment",
            Xml("biom:ImageSegmentIdentification/nc:IdentificationID", "1") +
            Xml("biom:ImageSegmentInternalIdentification/nc:IdentificationID", "7") +
            Xml("biom:PositionPolygonVertexQuantity", "3") + XmlVertex("10", "20") + XmlVertex("11", "21") +
            XmlVertex("12", "22")) +
        Xml("biom:TimeSegment/biom:TimeSegmentEndTimeValue", "e") +
        Xml("biom:ImageCaptureDetail/biom:CaptureOrganization/nc:OrganizationName", "ImgOrg") +
        Xml("biom:BiometricCaptureDetail",
            Xml("biom:CaptureDate/nc:Date", "2020-02-02") + Xml("biom:CaptureHorizontalPixelDensityValue", "300") +
            Xml("biom:CaptureVerticalPixelDensityValue", "301") + Xml("biom:CaptureDeviceMakeText", "mk"))),
    {{1, "20"}, {2, "5"}, {3, "D"}, {5, "2020-02-02"}, {6, "64"}, {7, "48"}, {11, "PNG"},
     {14, ", X"}, {15, "mp4, codec"}, {16, "1, 7, 3, 10, 20, 11, 21, 12, 22"}, {17, "300"}, {18, "301"},
     {19, ", e"}, {20, "sc"}, {21, "9"}, {100, "u"}, {902, kNoAnnotation}, {904, "mk, , "}, {995, "7, "},
     {998, kNoLocation}},
    {{"HLL", "64"}, {"CGA", "PNG"}, {"SEG_HPO", "10, 11, 12"}, {"SEG_VPO", "20, 21, 22"}, {"AQS_AQT", ""}, {"AQS_FDN", "X"},
     {"SAN", ""}},
    "SRCIMG"});

  // Audio is taken over video although the video stands first. Of the context identification just
  // the ID is read, so the "x" of its sibling element must not show up in row 21.
  cases.push_back({"Type21", 21,
    XmlRecordHeader("21", "6") + Xml("biom:MedicalDeviceInformation/nc:CommentText", "C") +
    Xml("biom:ContextIdentification", Xml("nc:IdentificationID", "7") + Xml("nc:Other", "x")) +
    Xml("biom:ContextExternalFileReferenceText", "f") +
    Xml("biom:ContextVideo", Data("VID")) +
    Xml("biom:ContextAudio",
        Data("AUD") + Xml("biom:TimeSegment", Xml("biom:TimeSegmentStartTimeValue", "s") +
                                                  Xml("biom:TimeSegmentEndTimeValue", "e")) +
        Xml("biom:ImageCaptureDetail/biom:CaptureOrganization/nc:OrganizationUnitName", "unit")),
    {{1, "21"}, {2, "6"}, {6, ", C"}, {19, "s, e"}, {21, "7"}, {46, ", , "}, {47, "unit"},
     {902, kNoAnnotation}, {994, "f"}, {998, kNoLocation}},
    {{"MDI_COM", "C"}, {"ACN", "7"}, {"TIX_TIS", "s"}, {"CON", "unit"}},
    "AUD"});

  // The existential status sits outside the container and must not be read, so row 46 keeps three
  // empty parts and SUB_SSC is empty. The estimate range has child elements instead of plain text;
  // their texts run together, "1" and "2" giving "12" in row 5.
  cases.push_back({"Type22", 22,
    XmlRecordHeader("22", "7") + Xml("biom:SubjectExistentialDetails/biom:SubjectExistentialStatusCode", "outside") +
    Xml("biom:SourceExternalDigitalImageReferenceText", "dig") +
    Xml("biom:SourceExternalAnalogFileReferenceText", "ana") +
    Xml("biom:NonPhotographicImageryDetail",
        Data("XRAY") + Xml("biom:ImageCategoryCode", "B") + Xml("biom:NonPhotographicImageTypeCode", "T") +
        Xml("biom:NonPhotographicImageFormatCode", "F") +
        Xml("biom:DentalRadiographImageInformation",
            Xml("biom:RadiographSize", "s") + Xml("biom:RadiographImageSeries", "r") +
            Xml("biom:RadiographImageSeriesText", "rt") + Xml("biom:RadiographImageInformationText", "it")) +
        Xml("biom:BiometricCaptureDetail",
            Xml("biom:ImageCaptureDateEstimateRange", "<a>1</a><b>2</b>") +
            Xml("biom:CaptureOrganization/nc:OrganizationName", "org"))),
    {{1, "22"}, {2, "7"}, {5, "12"}, {6, "B"}, {46, ", , "}, {101, "T"}, {102, "F"}, {103, "s, r, rt, it"},
     {902, kNoAnnotation}, {904, ", , "}, {993, "org"}, {994, "ana"}, {995, kTwoEmpty}, {997, kTwoEmpty},
     {998, kNoLocation}},
    {{"ICDR", "12"}, {"EFR", "ana"}, {"SUB_SSC", ""}, {"DRID_RIIT", "it"}},
    "XRAY"});

  // This type has no media container and no data block, and none of the fixed joins such as 902,
  // 995 or 998. Only the first log entry fills row 900; "E2" from the second one must not appear.
  cases.push_back({"Type98", 98,
    XmlRecordHeader("98", "8") + Xml("biom:AssuranceFormatOwnerIdentification/nc:IdentificationID", "o") +
    Xml("biom:AssuranceOrganization/nc:OrganizationName", "n") + Xml("biom:AssuranceDateTime/nc:DateTime", "t") +
    Xml("itl:UserDefinedFields", "u") +
    Xml("biom:AssuranceLogEntry", Xml("biom:AssuranceLogEventCode", "E") + Xml("biom:AssuranceLogAgentText", "A")) +
    Xml("biom:AssuranceLogEntry", Xml("biom:AssuranceLogEventCode", "E2")) +
    Xml("biom:AssuranceAuditRevisionIdentification/nc:IdentificationID", "r"),
    {{1, "98"}, {2, "8"}, {3, "o"}, {6, "t"}, {200, "u"}, {900, "E, A"}, {901, "r"}, {993, "n"}},
    {{"ALF_EVT", "E"}, {"ALF_AGT", "A"}, {"ALF_EVR", ""}, {"DCD", "t"}},
    ""});

  // The Base64 text mixes line feeds, a carriage return and a space, and ends without padding. The
  // groups decode as "CBE", "FF-", "DAT" and, from the two characters QQ, "A", which together make
  // "CBEFF-DATA".
  cases.push_back({"Type99", 99,
    XmlRecordHeader("99", "9") +
    Xml("biom:CBEFFImage",
        Xml("nc:BinaryBase64Object", "Q0JF\nRkYt\r\nREFU QQ") + Xml("biom:CBEFFCategoryCode", "b") +
        Xml("biom:ImageQuality/biom:QualityAlgorithmVendorIdentification/nc:IdentificationID", "V")),
    {{1, "99"}, {2, "9"}, {101, "b"}, {102, ", V"}, {902, kNoAnnotation}, {995, kTwoEmpty}, {997, kTwoEmpty},
     {998, kNoLocation}},
    {{"BTY", "b"}, {"BDQ_QAV", "V"}},
    "CBEFF-DATA"});

  // Records holding only their header: the fixed joins outside any container.
  const std::pair<int, Rows> bare[] = {
    {16, {{902, kNoAnnotation}, {995, kTwoEmpty}, {997, kTwoEmpty}}},
    {17, {{902, kNoAnnotation}, {995, kTwoEmpty}, {997, kTwoEmpty}}},
    {18, {{902, kNoAnnotation}, {995, kTwoEmpty}}},
    {19, {{46, ", , "}, {902, kNoAnnotation}, {995, kTwoEmpty}, {997, kTwoEmpty}}},
    {20, {{902, kNoAnnotation}, {995, kTwoEmpty}}},
    {21, {{46, ", , "}, {902, kNoAnnotation}}},
    {22, {{902, kNoAnnotation}, {995, kTwoEmpty}, {997, kTwoEmpty}}},
    {98, {}},
    {99, {{902, kNoAnnotation}, {995, kTwoEmpty}, {997, kTwoEmpty}}},
  };
  // Rows 1 and 2 follow from the header and are added here, so the table above lists just what a
  // type writes on its own. Row 998 is in none of these sets because the location join needs a
  // container or its capture detail.
  for (const auto& [type, rows] : bare) {
    Rows all = rows;
    all[1] = std::to_string(type);
    all[2] = "1";
    cases.push_back({"HeaderOnly", type, XmlRecordHeader(std::to_string(type), "1"), all, {}, ""});
  }
  return cases;
}
// clang-format on

class XmlTypes16To99Test : public fixture::StoreTest {
 protected:
  // Sets up the store through the fixture before each test, so no test depends on records opened
  // by another one.
  void SetUp() override { Init(); }
  // Returns a reference to the object held in the store's list, not a copy. Tests compare its
  // address before and after a reread to tell whether the record was kept or replaced.
  NistRecord& Rec(int type, size_t i = 0) { return *S().List(type).at(i); }
  // Reads one named part, where the field table holds the joined row. The name must belong to the
  // type: XmlTextSlot answers -1 for one that does not, as with "HLL" in Type 21.
  std::string Text(int type, std::string_view name, size_t i = 0) {
    return std::string(Rec(type, i).Slot(XmlTextSlot(type, name)));
  }
  // Copies the bytes by range instead of as a C string, so zero bytes would not cut them short and
  // the result does not depend on the record's buffer afterwards.
  std::string DataOf(int type, size_t i = 0) {
    auto data = Rec(type, i).Data();
    return std::string(data.begin(), data.end());
  }
  // Wraps the children in a single record element inside a package and opens it. Tests call this
  // again and again in one body; each open replaces the earlier records, which is why index 0 is
  // the right default elsewhere.
  bool Open(int type, const std::string& children) {
    return fixture::OpenXml(XmlPackage(Xml(Element(type), children)));
  }
};

// Checks the reader tables without any document. A misspelt or out-of-range slot name is found
// here directly, instead of as a wrong value in one of the document tests.
TEST_F(XmlTypes16To99Test, TablesAreSoundAndFitTheRecordSlots) {
  for (int type : {16, 17, 18, 19, 20, 21, 22, 98, 99}) {
    SCOPED_TRACE(type);
    const XmlRecordSpec* spec = XmlRecordSpecOf(type);
    // An assertion and not an expectation, since the lines below dereference the pointer.
    ASSERT_NE(spec, nullptr);
    // The check answers with a description of the first thing it objects to, or an empty string
    // when the table is consistent, so a failure prints the reason.
    EXPECT_EQ(CheckXmlRecordSpec(*spec), "");
    EXPECT_EQ(spec->row_count, 999);
    // Checks the upper bound of the slot a name resolves to. Steps and fields without a name are
    // mapped to -1 and skipped, as is any result of zero or below.
    auto check = [&](std::string_view name) {
      const int slot = name.empty() ? -1 : spec->resolve(name);
      if (slot > 0) {
        EXPECT_LE(slot, SubfieldSlotCount(type)) << name;
      }
    };
    // Steps nest through their groups, so the walk has to recurse. A lambda cannot name itself,
    // hence it receives itself as the first argument; the explicit void return type is needed
    // because the call inside happens before a return type could be deduced.
    auto check_steps = [&](auto& self, std::span<const XmlStep> steps) -> void {
      for (const XmlStep& step : steps) {
        check(step.text);
        for (const XmlField& field : step.fields) check(field.text);
        // Ends by itself at a step whose group is empty, since the loop then has nothing to visit.
        self(self, step.group);
      }
    };
    check_steps(check_steps, spec->steps);
  }
  // The image decoders read these header slots of Types 16, 17, 19 and 20.
  for (int type : {16, 17, 19, 20}) {
    // Each type resolves the name through its own table, yet all four must arrive at the same
    // shared constant. Moving a slot in one type therefore means moving it in all of them and in
    // the constant.
    EXPECT_EQ(XmlRecordSpecOf(type)->resolve("HLL"), kSlotHLL);
    EXPECT_EQ(XmlRecordSpecOf(type)->resolve("VLL"), kSlotVLL);
    EXPECT_EQ(XmlRecordSpecOf(type)->resolve("SLC"), kSlotSLC);
    EXPECT_EQ(XmlRecordSpecOf(type)->resolve("THPS"), kSlotTHPS);
    EXPECT_EQ(XmlRecordSpecOf(type)->resolve("TVPS"), kSlotTVPS);
    EXPECT_EQ(XmlRecordSpecOf(type)->resolve("CGA"), kSlotCGA);
  }
  // A type number without a reader yields a null pointer, so callers can test for support before
  // using the table.
  EXPECT_EQ(XmlRecordSpecOf(23), nullptr);
}

// Runs each case through a fresh read and then through refills, and holds both to the same
// expectations. Any difference between the two modes shows up as a failure in the second half of
// the loop.
TEST_F(XmlTypes16To99Test, EachTypeFillsItsRowsAndRefillGivesTheSame) {
  for (const TypeCase& c : TypeCases()) {
    // Several cases share the name "HeaderOnly", so the type number is needed to tell which one
    // failed.
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.type));
    // A failed assertion leaves the whole test, so later cases do not run; the expectations below
    // let the loop go on.
    ASSERT_TRUE(Open(c.type, c.children));
    ASSERT_EQ(S().List(c.type).size(), 1u);
    // Kept for the identity check after the rereads: a refill has to write into this same object,
    // as other holders of the pointer would otherwise be left with a stale one.
    NistRecord* record = &Rec(c.type);
    EXPECT_EQ(RowsOf(*record), c.rows);
    EXPECT_EQ(record->field_table.Code(1), "RCC");
    EXPECT_EQ(record->field_table.Description(1), "Record header");
    EXPECT_EQ(record->field_table.RowCount(), 999);
    EXPECT_EQ(record->LEN, 0);
    // Uses at() on the expected rows, so each case must list rows 1 and 2; a case without them
    // throws here.
    EXPECT_EQ(record->IDC, c.rows.at(2));
    EXPECT_EQ(record->RCC, c.rows.at(1));
    for (const auto& [name, value] : c.texts) EXPECT_EQ(Text(c.type, name), value) << name;
    EXPECT_EQ(DataOf(c.type), c.data);
    EXPECT_EQ(S().record_present[TypeSlot(c.type)], 1);

    // A field edit re-reads in refill mode: same object, same rows (append
    // joins not doubled), same texts, and the data bytes kept.
    fixture::RereadXml();
    // The second reread starts from what the first refill left behind. A join that appends to its
    // old value, or a data block dropped on the way, would show up after it.
    fixture::RereadXml();
    ASSERT_EQ(S().List(c.type).size(), 1u);
    EXPECT_EQ(&Rec(c.type), record);
    EXPECT_EQ(RowsOf(*record), c.rows);
    for (const auto& [name, value] : c.texts) EXPECT_EQ(Text(c.type, name), value) << name;
    EXPECT_EQ(DataOf(c.type), c.data);
  }
  // Checked once after all cases, so it covers every open and reread made above.
  EXPECT_TRUE(messages.empty());
}

// Separates the two views of an absent size: the slot reads "0", so that code taking a number from
// it finds one, while the table row stays empty and shows no size that the document never gave.
TEST_F(XmlTypes16To99Test, HeaderSlotsStartAtZeroWhileTheirRowsStayEmpty) {
  for (int type : {16, 17, 19, 20}) {
    // The category text "x" matches no type on purpose. The element name alone decides which
    // reader runs, so the record is still found under its type.
    ASSERT_TRUE(Open(type, XmlRecordHeader("x", "1")));
    EXPECT_EQ(Text(type, "HLL"), "0");
    EXPECT_EQ(Text(type, "VLL"), "0");
    EXPECT_EQ(Rec(type).field_table.Value(6), "");
  }
  ASSERT_TRUE(Open(21, XmlRecordHeader("21", "1")));
  // Type 21 has no such slot at all, so there is no zero to start from.
  EXPECT_EQ(XmlTextSlot(21, "HLL"), -1);
}

// Checks choice by kind against document order. The containers are written as video, audio, image,
// the reverse of the preference, so a reader that took the first one it met would return "V".
TEST_F(XmlTypes16To99Test, SourceImageAndBiometricCaptureDetailComeFirstInType20) {
  const std::string detail = Xml("biom:CaptureOrganization/nc:OrganizationName", "image detail");
  ASSERT_TRUE(Open(20, XmlRecordHeader("20", "1") + Xml("biom:SourceVideo", Data("V") + Xml("biom:ImageCaptureDetail", detail)) +
                           Xml("biom:SourceAudio", Data("A")) +
                           Xml("biom:SourceImage", Data("I") + Xml("biom:ImageCaptureDetail", detail) +
                                                       Xml("biom:BiometricCaptureDetail"))));
  EXPECT_EQ(DataOf(20), "I");
  EXPECT_EQ(Rec(20).field_table.Value(993), "");  // the empty biometric detail wins
  // The empty detail still counts as present and writes its device row: three empty parts for
  // make, model and serial number.
  EXPECT_EQ(Rec(20).field_table.Value(904), ", , ");

  // With no image present, audio is preferred to the earlier video. Without a biometric detail the
  // image capture detail is used, so the organization name appears this time.
  ASSERT_TRUE(Open(20, XmlRecordHeader("20", "1") + Xml("biom:SourceVideo", Data("V")) +
                           Xml("biom:SourceAudio", Data("A") + Xml("biom:ImageCaptureDetail", detail))));
  EXPECT_EQ(DataOf(20), "A");
  EXPECT_EQ(Rec(20).field_table.Value(993), "image detail");
}

// Type 21 follows the same two choices as Type 20, shown here by the capture date in row 5. The
// image detail is written before the biometric one, so position cannot explain the result.
TEST_F(XmlTypes16To99Test, ContextImageAndBiometricCaptureDetailComeFirstInType21) {
  const std::string by_image = Xml("biom:ImageCaptureDetail/biom:CaptureDate/nc:Date", "image");
  const std::string by_biometric = Xml("biom:BiometricCaptureDetail/biom:CaptureDate/nc:Date", "biometric");
  ASSERT_TRUE(Open(21, XmlRecordHeader("21", "1") + Xml("biom:ContextAudio", Data("A")) +
                           Xml("biom:ContextImage", Data("I") + by_image + by_biometric)));
  EXPECT_EQ(DataOf(21), "I");
  EXPECT_EQ(Rec(21).field_table.Value(5), "biometric");

  // Covers the last fallback for both choices at once: video as the sole container, and the image
  // capture detail as its sole detail.
  ASSERT_TRUE(Open(21, XmlRecordHeader("21", "1") + Xml("biom:ContextVideo", Data("V") + by_image)));
  EXPECT_EQ(DataOf(21), "V");
  EXPECT_EQ(Rec(21).field_table.Value(5), "image");

  // Without a media container nothing below one is read.
  ASSERT_TRUE(Open(21, XmlRecordHeader("21", "1") + by_biometric));
  EXPECT_EQ(Rec(21).field_table.Value(5), "");
  // Empty, not fifteen empty parts: even the fixed location join is skipped when there is no
  // container.
  EXPECT_EQ(Rec(21).field_table.Value(998), "");
  EXPECT_EQ(Rec(21).image_length, 0);
}

// The two reference elements are siblings of the container, and yet they are read just when it
// exists. The third case has both references but no container and must give nothing.
TEST_F(XmlTypes16To99Test, Type22FileReferenceNeedsTheContainerAndPrefersAnalog) {
  const std::string analog = Xml("biom:SourceExternalAnalogFileReferenceText", "analog");
  const std::string digital = Xml("biom:SourceExternalDigitalImageReferenceText", "digital");
  const std::string detail = Xml("biom:NonPhotographicImageryDetail");
  // The first two cases place the container after and before the references, so its position does
  // not matter. In the first one the digital reference is written ahead of the analog one and
  // still loses.
  const struct {
    std::string children;
    const char* expected;
  } cases[] = {
      {digital + analog + detail, "analog"},
      {detail + digital, "digital"},
      {analog + digital, ""},
      {detail, ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Open(22, XmlRecordHeader("22", "1") + c.children));
    // Row and slot are filled with the same single value, so both have to follow the choice.
    EXPECT_EQ(Rec(22).field_table.Value(994), c.expected);
    EXPECT_EQ(Text(22, "EFR"), c.expected);
  }
}

TEST_F(XmlTypes16To99Test, ElementsUnderAnotherPrefixAreNotRead) {
  // "bio:" is bound to the same namespace as "biom:", but names are compared as written.
  const std::string doc =
      "<itl:NISTBiometricInformationExchangePackage xmlns:itl=\"i\" xmlns:biom=\"b\" xmlns:bio=\"b\" xmlns:nc=\"n\">" +
      Xml(Element(17), Xml("bio:RecordCategoryCode", "17") + XmlRecordHeader("17", "1") +
                           Xml("bio:IrisImage", Data("X") + Xml("biom:IrisEyePositionCode", "1")) +
                           Xml("biom:IrisImage", Xml("bio:IrisEyePositionCode", "2"))) +
      Xml("itl:PackageirisImageRecord", XmlRecordHeader("17", "2")) + Xml("ITL:PackageCBEFFBiometricDataRecord", XmlRecordHeader("99", "3")) +
      "</itl:NISTBiometricInformationExchangePackage>";
  // The document is built by hand because the package helper would not declare the second prefix.
  ASSERT_TRUE(fixture::OpenXml(doc));
  // The second record element differs from the right name in the case of one letter. Finding one
  // record and not two shows that case counts in element names.
  ASSERT_EQ(S().List(17).size(), 1u);
  // Neither eye position may be read: one has the right prefix inside a container with the wrong
  // one, the other the reverse. A match is needed at each level of the path.
  EXPECT_EQ(Rec(17).field_table.Value(3), "");
  EXPECT_EQ(Rec(17).image_length, 0);
  EXPECT_EQ(Rec(17).field_table.Value(998), kNoLocation);  // the biom: container was found
  EXPECT_TRUE(S().List(99).empty());
  // The upper-case prefix keeps the Type 99 element from being recognised, so the type is not
  // marked as present either.
  EXPECT_EQ(S().record_present[TypeSlot(99)], 0);
}

// A bad data block must not spoil the rest of the record: the length is 0, the header is still
// read, and neither a message nor an error code is left. Type 98 is not among the holders because
// it carries no data.
TEST_F(XmlTypes16To99Test, Base64ThatDoesNotDecodeGivesNoBytesAndNoMessage) {
  const struct {
    int type;
    const char* container;
  } holders[] = {{16, "biom:TestImage"},  {17, "biom:IrisImage"},   {18, "biom:DNASample"},
                 {19, "biom:PlantarImage"}, {20, "biom:SourceImage"}, {21, "biom:ContextImage"},
                 {22, "biom:NonPhotographicImageryDetail"}, {99, "biom:CBEFFImage"}};
  // The texts stand for characters outside the alphabet, padding at the start, padding in the
  // middle, and no text at all.
  for (const char* text : {"%%%%", "=QUJD", "A=BC", ""}) {
    for (const auto& h : holders) {
      SCOPED_TRACE(std::to_string(h.type) + " " + text);
      ASSERT_TRUE(Open(h.type, XmlRecordHeader("x", "4") + Xml(h.container, Xml("nc:BinaryBase64Object", text))));
      EXPECT_EQ(Rec(h.type).image_length, 0);
      EXPECT_EQ(Rec(h.type).IDC, "4");
      EXPECT_EQ(Rec(h.type).field_table.Value(2), "4");
    }
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(S().last_error, kOkNoError);
}

// A refill pairs elements with existing objects by position. The first object must be kept and
// refilled, and the element left over gets a new object at the end of the list.
TEST_F(XmlTypes16To99Test, RefillWithMoreElementsThanObjectsMakesTheMissingOnes) {
  auto cbeff = [](std::string_view idc, std::string_view data) {
    return Xml(Element(99), XmlRecordHeader("99", idc) + Xml("biom:CBEFFImage", Data(data)));
  };
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(cbeff("1", "first"))));
  // Remembers the address so the check below can tell a refill of the old object from a complete
  // rebuild of the list.
  NistRecord* first = &Rec(99);
  // An edit that added a record element without setting the type's create flag.
  ASSERT_TRUE(fixture::LoadXml(XmlPackage(cbeff("1", "first") + cbeff("2", "second"))));
  fixture::RereadXml();
  ASSERT_EQ(S().List(99).size(), 2u);
  EXPECT_EQ(&Rec(99, 0), first);
  EXPECT_EQ(DataOf(99, 0), "first");
  EXPECT_EQ(Rec(99, 1).IDC, "2");
  EXPECT_EQ(DataOf(99, 1), "second");
  // An object made during a refill needs its row codes as well as its values, the same as one made
  // by a normal open.
  EXPECT_EQ(Rec(99, 1).field_table.Code(1), "RCC");
}

TEST_F(XmlTypes16To99Test, UserDefinedRowsBeyondTheTableAreIgnored) {
  std::string many;
  // More elements than there are rows to take them: in Type 16, counting on from row 200, the last
  // would fall on row 1049 of a table with 999.
  for (int i = 0; i < 850; ++i) many += Xml("itl:UserDefinedFields", std::to_string(i));
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Xml(Element(16), XmlRecordHeader("16", "1") + many) +
                                          Xml(Element(20), XmlRecordHeader("20", "2") + many) +
                                          Xml(Element(99), XmlRecordHeader("99", "3")))));
  EXPECT_EQ(Rec(16).field_table.Value(200), "0");
  // Element i goes to row 200 + i, so "700" is the last one kept, in row 900. "701" would fall on
  // 901, which stays empty, and row 902 holds the annotation join instead of "702".
  EXPECT_EQ(Rec(16).field_table.Value(900), "700");
  EXPECT_EQ(Rec(16).field_table.Value(901), "");
  EXPECT_EQ(Rec(16).field_table.Value(902), kNoAnnotation);
  EXPECT_EQ(Rec(16).field_table.Value(998), "");
  EXPECT_EQ(Rec(20).field_table.Value(100), "0");
  // Type 20 starts at row 100, so the same upper end is reached later: row 900 holds "800".
  EXPECT_EQ(Rec(20).field_table.Value(900), "800");
  EXPECT_EQ(Rec(20).field_table.Value(995), kTwoEmpty);
  // The open went on past them.
  ASSERT_EQ(S().List(99).size(), 1u);
  EXPECT_EQ(Rec(99).IDC, "3");
}

// Checks how a list nested in a row is joined. The accreditation has its own slot text, level
// first and then the scope codes, and that text is placed as one item after the unit and the
// category.
TEST_F(XmlTypes16To99Test, Type18AccreditationIsOneItemOfTheLaboratoryRow) {
  auto accreditation = [](std::string_view inner) { return Xml("biom:DNALaboratoryAccreditation", inner); };
  const std::string scope_a = Xml("biom:DNALaboratoryAccreditationScopeCode", "A");
  // With scope A alone the item is ", A" because the level is empty. Set straight after the ", "
  // of the empty unit and category it gives ", , A"; the item's own leading separator serves as
  // the joint. An empty accreditation adds nothing, so the row stays ", ".
  const struct {
    std::string laboratory;
    const char* row3;
    const char* accreditation;
  } cases[] = {
      {accreditation(scope_a), ", , A", ", A"},
      {accreditation(""), ", ", ""},
      {Xml("biom:DNALaboratoryCategoryCode", "L"), ", L", ""},
      {Xml("biom:DNALaboratoryUnitCategoryCode", "U") + accreditation(scope_a + scope_a), "U, , A, A", ", A, A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row3);
    ASSERT_TRUE(Open(18, XmlRecordHeader("18", "1") + Xml("biom:DNASample/biom:DNALaboratory", c.laboratory)));
    // The first pass checks the fresh read and the second the refill, where appending to the old
    // item would double the scope codes.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(Rec(18).field_table.Value(3), c.row3);
      EXPECT_EQ(Text(18, "DLS_ACC"), c.accreditation);
      fixture::RereadXml();
    }
  }
}

// A refill must clear as well as write. Otherwise a value whose element was removed would live on
// in the row and the slot although the document no longer has it.
TEST_F(XmlTypes16To99Test, AbsentElementsLeaveNothingOfTheEarlierRead) {
  ASSERT_TRUE(Open(98, XmlRecordHeader("98", "1") + Xml("biom:AssuranceLogEntry/biom:AssuranceLogEventReasonText", "R") +
                           Xml("biom:AssuranceDateTime/nc:DateTime", "t")));
  // Confirms that the first read did fill the row, without which the empty values below would
  // prove nothing. The leading separator is the place of the absent event code.
  EXPECT_EQ(Rec(98).field_table.Value(900), ", R");
  // The document loses elements; a refill holds what a fresh read gives.
  ASSERT_TRUE(fixture::LoadXml(XmlPackage(Xml(Element(98), XmlRecordHeader("98", "1")))));
  fixture::RereadXml();
  EXPECT_EQ(Rec(98).field_table.Value(900), "");
  EXPECT_EQ(Rec(98).field_table.Value(6), "");
  EXPECT_EQ(Text(98, "ALF_EVR"), "");
}

}  // namespace
