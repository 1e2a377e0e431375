// Type-10 facial and SMT image records of the XML encoding: the setter
// rows, most of them below the image element the record holds.
#include "record_layer/xml/editing/setter_shared_rows.h"
#include "record_layer/xml/editing/xml_editor.h"

namespace nist {

namespace {

// The face's boundary in the full image; a physical feature image has none.
constexpr std::string_view kFaceBoundary = "biom:FaceImage/biom:FaceImageBoundary";

// clang-format off
constexpr auto kType10Rows = JoinRows(
  Rows({
    Plain(3, "IMT"),
    Plain(4, "SRC"),
    Plain(5, "PHD"),
    Plain(6, "HLL"),
    Plain(7, "VLL"),
    Plain(8, "SLC"),
    PlainEither(9, "THPS", "HPS"),
    PlainEither(10, "TVPS", "VPS"),
    Plain(11, "CGA"),
    Plain(12, "CSP"),
    Plain(13, "SAP"),
    Subfield(14, "FIP_LHC"),
    Subfield(14, "FIP_RHC"),
    Subfield(14, "FIP_TVC"),
    Subfield(14, "FIP_BVC"),
    Subfield(14, "FIP_BBC"),
    Subfield(15, "FPFI_BYC"),
    Subfield(15, "FPFI_NOP"),
    Subfield(15, "FPFI_HPO", Repeated(kFaceBoundary, kVertexX)),
    Subfield(15, "FPFI_VPO", Repeated(kFaceBoundary, kVertexY)),
    Plain(16, "SHPS"),
    Plain(17, "SVPS"),
    Subfield(18, "DIST_IDK"),
    Subfield(18, "DIST_IDM"),
    Subfield(18, "DIST_DSC"),
    Plain(19, "LAF", Repeated("biom:FaceImage|biom:PhysicalFeatureImage", "biom:FaceImageLightingArtifactsCode")),
    Plain(20, "POS"),
    Plain(21, "POA"),
    Plain(22, "PXS", NoPlace()),
    Subfield(23, "PAS_PAC"),
    Subfield(23, "PAS_VSD"),
    Subfield(24, "SQS_QVU"),
    Subfield(24, "SQS_QAV"),
    Subfield(24, "SQS_QAP"),
    Subfield(25, "SPA_YAW"),
    Subfield(25, "SPA_PIT"),
    Subfield(25, "SPA_ROL"),
    Subfield(25, "SPA_YAWU"),
    Subfield(25, "SPA_PITU"),
    Subfield(25, "SPA_ROLU"),
    Plain(26, "SXS", Repeated("biom:FaceImage|biom:PhysicalFeatureImage", "biom:FaceImageDescriptionCode")),
    Plain(27, "SEC"),
    Plain(28, "SHC", Repeated("biom:FaceImage|biom:PhysicalFeatureImage", "biom:FaceImageHairColorAttributeCode")),
    Plain(30, "DMM", NoPlace()),
    Plain(31, "TMC"),
    Plain(34, "ICDR", NoPlace()),
    Plain(38, "COM"),
    Plain(39, "T10", At("biom:FaceImage|biom:PhysicalFeatureImage/biom:PhysicalFeatureReferenceIdentification/nc:IdentificationID")),
    Plain(40, "SMT", Repeated("biom:FaceImage|biom:PhysicalFeatureImage", "biom:PhysicalFeatureNCICCode")),
    Subfield(41, "SMS_HGT"),
    Subfield(41, "SMS_WID"),
    Subfield(42, "SMD_SMI"),
    Subfield(42, "SMD_TAC"),
    Subfield(42, "SMD_TSC"),
    Subfield(42, "SMD_TDS"),
    Subfield(43, "COL_TC1", ReaderText("COL")),
    Plain(44, "ITX", Repeated("biom:FaceImage|biom:PhysicalFeatureImage", "biom:ImageTransformationCode")),
    Subfield(45, "OCC_OCY"),
    Subfield(45, "OCC_OCT"),
    Subfield(45, "OCC_NOP"),
    Subfield(45, "OCC_HPO"),
    Subfield(45, "OCC_VPO"),
  }),
  kSubSetterRows,
  Rows({
    Plain(47, "CON", NoPlace()),
    Subfield(48, "PID_PARC"),
    Subfield(49, "CID_LPW", At("biom:FaceImage|biom:PhysicalFeatureImage/biom:CheiloscopicImageInformation/biom:LipPrintWidth")),
    Subfield(49, "CID_LPH", At("biom:FaceImage|biom:PhysicalFeatureImage/biom:CheiloscopicImageInformation/biom:LipPrintHeight")),
    Subfield(49, "CID_PHW", At("biom:FaceImage|biom:PhysicalFeatureImage/biom:CheiloscopicImageInformation/biom:PhiltrumWidth")),
    Subfield(49, "CID_PHH", At("biom:FaceImage|biom:PhysicalFeatureImage/biom:CheiloscopicImageInformation/biom:PhiltrumHeight")),
    Subfield(49, "CID_ULCL", Repeated("biom:FaceImage|biom:PhysicalFeatureImage/biom:CheiloscopicImageInformation/biom:UpperLipCharacterizationCodeList", "biom:LipCharacterizationCode")),
    Subfield(50, "VID_VIVC"),
    Subfield(50, "VID_VIDT"),
    Subfield(50, "VID_VICD"),
    Subfield(51, "RSP_RSU"),
    Subfield(51, "RSP_RSM"),
    Subfield(51, "RSP_RSO"),
  }),
  kAnnSetterRows,
  Rows({
    Plain(903, "DUI"),
  }),
  kMmsSetterRows,
  Rows({
    Plain(992, "T2C", At("biom:Type2CrossReferenceIdentification/nc:IdentificationID")),
    Plain(993, "SAN"),
    Plain(994, "EFR", BelowImage("biom:SourceExternalFileReferenceText")),
  }),
  kAscSetterRows,
  Rows({
    Plain(996, "HAS"),
  }),
  kSorSetterRows,
  kGeoSetterRows);
// clang-format on

}  // namespace

// Hands out one constant table by reference, so a caller may keep that reference for as long as
// the program runs. Its rows are eleven groups that JoinRows strings together: 62 rows for fields
// 3 to 45, the 3 shared subject condition rows, 13 for fields 47 to 51, then the groups for fields
// 902 to 998, 109 rows in all. JoinRows copies the groups as given and sorts nothing, so a new row
// has to go where the field numbers keep rising. Fields 6 to 12 are listed one by one because
// field 12 is CSP here, while kImageHeaderSetterRows has BPX there.
const XmlSetterTable& Type10XmlSetter() {
  // Being constexpr, the table is complete before any code runs, so a call from another file's
  // static initializer finds it ready. kType10Rows stands at namespace scope and so has static
  // storage: the rows outlive every use of the table, even if it holds only a view of them. The
  // Type-13 table passes a third value, the elements to make when a record holds no image element;
  // this one leaves that value at its default.
  static constexpr XmlSetterTable kTable{10, kType10Rows};
  // The reference stays valid only because kTable is static; as an ordinary local it would be gone
  // when the function returns.
  return kTable;
}

}  // namespace nist
