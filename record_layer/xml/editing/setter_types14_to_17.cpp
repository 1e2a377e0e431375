// Types 14 to 17 of the XML encoding: the setter rows of the fingerprint,
// palm print, testing and iris image records. Rows without a path write
// where the type's reader reads their text, so a field lands below the
// record element or the image element exactly as the reader looks for it;
// vertex coordinates are one vertex element per item of the list.
#include "record_layer/xml/editing/setter_shared_rows.h"

namespace nist {

namespace {

// Iris points sit in biom:ImageFeatureVertex, not in the biom:PositionPolygonVertex of kVertexX,
// so the two pairs of paths cannot stand in for each other. A list of three horizontal values
// means three vertex elements.
constexpr std::string_view kFeatureX = "biom:ImageFeatureVertex/biom:PositionHorizontalCoordinateValue";
// Starts with the same vertex element as kFeatureX and differs only in the child, since both
// coordinates of a point belong to one vertex. Rename the element in both paths or in neither.
constexpr std::string_view kFeatureY = "biom:ImageFeatureVertex/biom:PositionVerticalCoordinateValue";

// clang-format off
// The record-level fixed fields 994 to 997 of the image records.
constexpr std::array<XmlSetterRow, 6> kRecordLevelRows = JoinRows(
  Rows({Plain(994, "EFR", BelowImage("biom:SourceExternalFileReferenceText"))}), kAscSetterRows, Rows({Plain(996, "HAS")}), kSorSetterRows);

// The parent of field 25's vertex list; kVertexX and kVertexY name what each item of the list has
// below it.
constexpr std::string_view kFingerPolygon = "biom:FingerImpressionImage/biom:FingerprintImageSegmentPositionPolygon";

// The order of the arguments alone keeps the field numbers rising: 3 rows for fields 3 to 5, the
// header rows for fields 6 to 12 from index 3, field 13 at index 10, and so on to 82 rows.
// kRecordLevelRows covers fields 994 to 997, so it has to stand after SAN (993) and before the
// location rows (998).
constexpr auto kType14Rows = JoinRows(
  Rows({
    Plain(3,  "IMP"),
    Plain(4,  "SRC"),
    Plain(5,  "FCD", ReaderText("TCD")),
  }),
  kImageHeaderSetterRows,
  Rows({
    Plain(13, "FGP"),
    Subfield(14, "PPD_DFP"),
    Subfield(14, "PPD_FIC"),
    Subfield(15, "PPC_FVC"),
    Subfield(15, "PPC_LOS"),
    Subfield(15, "PPC_LHC"),
    Subfield(15, "PPC_RHC"),
    Subfield(15, "PPC_TVC"),
    Subfield(15, "PPC_BVC"),
    Plain(16, "SHPS"),
    Plain(17, "SVPS"),
    Subfield(18, "AMP_FRAP"),
    Subfield(18, "AMP_ABC"),
    Plain(20, "COM"),
    Subfield(21, "SEG_FRSP"),
    Subfield(21, "SEG_LHC"),
    Subfield(21, "SEG_RHC"),
    Subfield(21, "SEG_TVC"),
    Subfield(21, "SEG_BVC"),
    Subfield(22, "NQM_FRNP"),
    Subfield(22, "NQM_IQS"),
    Subfield(23, "SQM_FRQP"),
    Subfield(23, "SQM_QVU"),
    Subfield(23, "SQM_QAV"),
    Subfield(23, "SQM_QAP"),
    Subfield(24, "FQM_FRMP"),
    Subfield(24, "FQM_QVU"),
    Subfield(24, "FQM_QAV"),
    Subfield(24, "FQM_QAP"),
    Subfield(25, "ASEG_FRAS"),
    Subfield(25, "ASEG_NOP"),
    Subfield(25, "ASEG_HPO", Repeated(kFingerPolygon, kVertexX)),
    Subfield(25, "ASEG_VPO", Repeated(kFingerPolygon, kVertexY)),
    Plain(26, "SCF"),
    Plain(27, "SIF"),
    Plain(30, "DMM"),
    Plain(31, "FAP"),
  }),
  kSubSetterRows,
  Rows({
    Plain(47,  "CON", NoPlace()),
    Plain(901, "FCT"),
  }),
  kAnnSetterRows,
  Rows({Plain(903, "DUI")}),
  kMmsSetterRows,
  Rows({Plain(993, "SAN")}),
  kRecordLevelRows,
  kGeoSetterRows);

// Field 13 is called FGP as in Type-14 but takes its place from the reader's PLP text. Field 31
// (PAP) has no place to write to, whereas FAP, the same field of Type-14, has one. The groups add
// up to 62 rows.
constexpr auto kType15Rows = JoinRows(
  Rows({
    Plain(3,  "IMP"),
    Plain(4,  "SRC"),
    Plain(5,  "PCD"),
  }),
  kImageHeaderSetterRows,
  Rows({
    Plain(13, "FGP", ReaderText("PLP")),
    Plain(16, "SHPS"),
    Plain(17, "SVPS"),
    Subfield(18, "AMP_FRAP"),
    Subfield(18, "AMP_ABC"),
    Plain(20, "COM"),
    Subfield(21, "SEG_FRSP"),
    Subfield(21, "SEG_LHC"),
    Subfield(21, "SEG_RHC"),
    Subfield(21, "SEG_TVC"),
    Subfield(21, "SEG_BVC"),
    Subfield(24, "PQM_FRMP"),
    Subfield(24, "PQM_QVU"),
    Subfield(24, "PQM_QAV"),
    Subfield(24, "PQM_QAP"),
    Plain(30, "DMM"),
    Plain(31, "PAP", NoPlace()),
  }),
  kSubSetterRows,
  Rows({
    Plain(47,  "CON", NoPlace()),
    Plain(901, "FCT"),
  }),
  kAnnSetterRows,
  Rows({Plain(903, "DUI")}),
  kMmsSetterRows,
  Rows({Plain(993, "SAN")}),
  kRecordLevelRows,
  kGeoSetterRows);

// Joins no subject condition rows and has no row for fields 47 and 901, so DMM (30) is followed
// directly by field 902. The sum is 3 + 7 + 8 + 4 + 1 + 3 + 1 + 6 + 15 = 48 rows.
constexpr auto kType16Rows = JoinRows(
  Rows({
    Plain(3,  "UDI"),
    Plain(4,  "SRC"),
    Plain(5,  "UTD"),
  }),
  kImageHeaderSetterRows,
  Rows({
    Plain(13, "CSP"),
    Plain(16, "SHPS"),
    Plain(17, "SVPS"),
    Plain(20, "COM"),
    Subfield(24, "UQS_QVU"),
    Subfield(24, "UQS_QAV"),
    Subfield(24, "UQS_QAP"),
    Plain(30, "DMM"),
  }),
  kAnnSetterRows,
  Rows({Plain(903, "DUI")}),
  kMmsSetterRows,
  Rows({Plain(993, "SAN")}),
  kRecordLevelRows,
  kGeoSetterRows);

// This and the next four paths are the parents of the point lists in fields 33 to 37. The HPO and
// VPO rows of one field must name the same parent, or the two coordinates of a point would end up
// below different elements.
constexpr std::string_view kPupil = "biom:IrisImage/biom:IrisImageIrisPupilBoundary";
constexpr std::string_view kSclera = "biom:IrisImage/biom:IrisImageIrisScleraBoundary";
constexpr std::string_view kUpperLid = "biom:IrisImage/biom:IrisImageIrisUpperEyelidBoundary";
constexpr std::string_view kLowerLid = "biom:IrisImage/biom:IrisImageIrisLowerEyelidBoundary";
// Used by field 37, which has five rows where the four boundary fields have four: OCY, OCT and NOP
// come before its two coordinate lists.
constexpr std::string_view kOcclusion = "biom:IrisImage/biom:IrisImageOcclusion";

// The iris record numbers its device and capture fields apart from the
// other image records; field 18 (the device's unique identifier) has no
// element and matches without writing.
constexpr auto kType17Rows = JoinRows(
  Rows({
    Plain(3,  "ELR"),
    Plain(4,  "SRC"),
    Plain(5,  "ICD"),
  }),
  kImageHeaderSetterRows,
  Rows({
    Plain(13, "CSP"),
    Plain(14, "RAE"),
    Plain(15, "RAU"),
    Subfield(16, "IPC_IHO"),
    Subfield(16, "IPC_IVO"),
    Subfield(16, "IPC_IST"),
    Plain(17, "DUI"),
    Plain(18, "GUI", Nothing()),
    Subfield(19, "MMS_MAK"),
    Subfield(19, "MMS_MOD"),
    Subfield(19, "MMS_SER"),
    Plain(20, "ECL"),
    Plain(21, "COM"),
    Plain(22, "SHPS"),
    Plain(23, "SVPS"),
    Subfield(24, "IQS_QVU"),
    Subfield(24, "IQS_QAV"),
    Subfield(24, "IQS_QAP"),
    Plain(25, "EAS"),
    Plain(26, "IRD"),
    Subfield(27, "SSV_LOW"),
    Subfield(27, "SSV_HIG"),
    Plain(28, "DME"),
    Plain(30, "DMM"),
    Plain(31, "IAP"),
    Plain(32, "ISF"),
    Subfield(33, "IPB_BYC"),
    Subfield(33, "IPB_NOP"),
    Subfield(33, "IPB_HPO", Repeated(kPupil, kFeatureX)),
    Subfield(33, "IPB_VPO", Repeated(kPupil, kFeatureY)),
    Subfield(34, "ISB_BYC"),
    Subfield(34, "ISB_NOP"),
    Subfield(34, "ISB_HPO", Repeated(kSclera, kFeatureX)),
    Subfield(34, "ISB_VPO", Repeated(kSclera, kFeatureY)),
    Subfield(35, "UEB_BYC"),
    Subfield(35, "UEB_NOP"),
    Subfield(35, "UEB_HPO", Repeated(kUpperLid, kFeatureX)),
    Subfield(35, "UEB_VPO", Repeated(kUpperLid, kFeatureY)),
    Subfield(36, "LEB_BYC"),
    Subfield(36, "LEB_NOP"),
    Subfield(36, "LEB_HPO", Repeated(kLowerLid, kFeatureX)),
    Subfield(36, "LEB_VPO", Repeated(kLowerLid, kFeatureY)),
    Subfield(37, "NEO_OCY"),
    Subfield(37, "NEO_OCT"),
    Subfield(37, "NEO_NOP"),
    Subfield(37, "NEO_HPO", Repeated(kOcclusion, kFeatureX)),
    Subfield(37, "NEO_VPO", Repeated(kOcclusion, kFeatureY)),
    Plain(40, "RAN"),
    Plain(41, "GAZ"),
  }),
  kAnnSetterRows,
  Rows({Plain(993, "SAN")}),
  kRecordLevelRows,
  kGeoSetterRows);
// clang-format on

}  // namespace

// JoinRows copied the shared groups into each type's own array, so a change to kAnnSetterRows
// reaches all four tables of this file on the next build.
const XmlSetterTable& Type14XmlSetter() {
  static constexpr XmlSetterTable kTable{14, kType14Rows};
  return kTable;
}
const XmlSetterTable& Type15XmlSetter() {
  static constexpr XmlSetterTable kTable{15, kType15Rows};
  return kTable;
}
const XmlSetterTable& Type16XmlSetter() {
  static constexpr XmlSetterTable kTable{16, kType16Rows};
  return kTable;
}
// A change to kMmsSetterRows does not reach this table: make, model and serial number are written
// out under field 19 and DUI is field 17, so fields 903 and 904 have no row. The table has 85
// rows.
const XmlSetterTable& Type17XmlSetter() {
  // The number and the row array belong together; the arrays differ in length (82, 62, 48 and 85
  // rows for Types 14 to 17), and the table takes any of them.
  static constexpr XmlSetterTable kTable{17, kType17Rows};
  return kTable;
}

}  // namespace nist
