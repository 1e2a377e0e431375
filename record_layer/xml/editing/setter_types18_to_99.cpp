// Types 18 to 22, 98 and 99 of the XML encoding: the setter rows of the DNA,
// plantar, source representation, associated context, non-photographic
// imagery, information assurance and CBEFF records. Rows without a path
// write where the type's reader reads their text; where the reader takes
// the first of several elements that exists (the media of Types 20 and 21,
// their capture detail, the file reference of Type-22), the write goes into
// the one the document holds.
#include "record_layer/xml/editing/setter_shared_rows.h"

namespace nist {

namespace {


// clang-format off
constexpr auto kType18Rows = JoinRows(
  Rows({
    Subfield(3,  "DLS_UTY"),
    Subfield(3,  "DLS_LTY"),
    // The reader composes the accreditation from its level and scopes.
    Subfield(3,  "DLS_ACC", At("biom:DNASample/biom:DNALaboratory/biom:DNALaboratoryAccreditation/"
                               "biom:DNALaboratoryAccreditationLevelCode")),
    Subfield(3,  "DLS_NOO"),
    Subfield(3,  "DLS_POC", NoPlace()),
    Subfield(3,  "DLS_CSC"),
    Subfield(3,  "DLS_ION"),
    Plain(4,  "SRC"),
    Plain(5,  "NAL"),
    Subfield(6,  "SDI_DSD"),
    Subfield(6,  "SDI_GID", NoPlace()),
    Subfield(6,  "SDI_DLC"),
    Subfield(6,  "SDI_DOB"),
    Subfield(6,  "SDI_EGP", NoPlace()),
    Subfield(6,  "SDI_DRA"),
    Subfield(6,  "SDI_LLC"),
    Subfield(6,  "SDI_SDS"),
    Plain(7,  "COPR"),
    Plain(8,  "VRS"),
    Subfield(9,  "PED_PID"),
    Subfield(9,  "PED_PMI"),
    Subfield(9,  "PED_PMS"),
    Subfield(9,  "PED_SID"),
    Subfield(9,  "PED_FID"),
    Subfield(9,  "PED_MID"),
    Subfield(9,  "PED_PCM"),
    Subfield(10, "STY_SCT"),
    Subfield(10, "STY_SMO"),
    Plain(11, "STI"),
    Plain(12, "SCM"),
    Plain(13, "SCD"),
    Plain(14, "PSD"),
    Subfield(15, "DPD_PTP"),
    Subfield(15, "DPD_RES"),
    Subfield(15, "DPD_PRF"),
    Subfield(15, "DPD_SUP"),
    Subfield(15, "DPD_DPC"),
    Subfield(16, "STR_DST"),
    Subfield(16, "STR_DLR"),
    Subfield(16, "STR_ALL"),
    Subfield(16, "STR_LAI"),
    Subfield(16, "STR_PCDT"),
    Subfield(16, "STR_AL1"),
    Subfield(16, "STR_AL2"),
    Subfield(16, "STR_AL3"),
    Subfield(16, "STR_BID"),
    Subfield(16, "STR_ECR"),
    Subfield(16, "STR_LCR"),
    Subfield(16, "STR_KID"),
    Subfield(16, "STR_KNM"),
    Subfield(16, "STR_KMF"),
    Subfield(16, "STR_KDS"),
    Subfield(17, "DMD_MT1"),
    Subfield(17, "DMD_MT2"),
    Subfield(17, "DMD_BSP"),
    Subfield(17, "DMD_BEP"),
    Subfield(17, "DMD_BCA"),
    Subfield(17, "DMD_BCG"),
    Subfield(17, "DMD_BCC"),
    Subfield(17, "DMD_BCT"),
    Plain(18, "UDP", NoPlace()),  // abstract, and the published schemas give it no member
    Subfield(19, "EPD_EIR"),
    Subfield(19, "EPD_EST"),
    Subfield(19, "EPD_IDD"),
    Subfield(19, "EPD_ELPD"),
    Subfield(19, "EPD_EPS"),
    Plain(20, "DGD"),
    Subfield(21, "GAP_GLR"),
    Subfield(21, "GAP_ALP"),
    Subfield(21, "GAP_GNW"),
    Plain(22, "COM"),
    Subfield(23, "EPL_LIR"),
    Subfield(23, "EPL_LST"),
    Subfield(23, "EPL_LDD"),
    Subfield(23, "EPL_LEPD"),
    Subfield(23, "EPL_LES"),
  }),
  kAnnSetterRows,
  Rows({
    Plain(992, "T2C"),
    Plain(993, "SAN"),
  }),
  kAscSetterRows,
  kGeoSetterRows);

// The parent of field 19's vertex list. Its points are biom:PositionPolygonVertex elements, so it
// is paired with kVertexX and kVertexY.
constexpr std::string_view kPlantarPolygon = "biom:PlantarImage/biom:PlantarImageSegmentPositionPolygon";

// The rows for fields 994 to 997 are written out as EFR, kAscSetterRows, HAS and kSorSetterRows,
// because the constant that joins them for Types 14 to 17 is local to that file. A change to that
// order or to the EFR path has to be made in both places. Field 31 (TAP) and field 47 (CON) have
// no place to write to. The groups add up to 66 rows.
constexpr auto kType19Rows = JoinRows(
  Rows({
    Plain(3,  "IMP"),
    Plain(4,  "SRC"),
    Plain(5,  "PCD"),
  }),
  kImageHeaderSetterRows,
  Rows({
    Plain(13, "FGP"),
    Plain(16, "SHPS"),
    Plain(17, "SVPS"),
    Subfield(18, "AMP_FRAP"),
    Subfield(18, "AMP_ABC"),
    Subfield(19, "FSP_FRSP"),
    Subfield(19, "FSP_NOP"),
    Subfield(19, "FSP_HPO", Repeated(kPlantarPolygon, kVertexX)),
    Subfield(19, "FSP_VPO", Repeated(kPlantarPolygon, kVertexY)),
    Plain(20, "COM"),
    Subfield(21, "SEG_FRSP"),
    Subfield(21, "SEG_LHC"),
    Subfield(21, "SEG_RHC"),
    Subfield(21, "SEG_TVC"),
    Subfield(21, "SEG_BVC"),
    Subfield(24, "FQM_FRMP"),
    Subfield(24, "FQM_QVU"),
    Subfield(24, "FQM_QAV"),
    Subfield(24, "FQM_QAP"),
    Plain(30, "DMM"),
    Plain(31, "TAP", NoPlace()),
  }),
  kSubSetterRows,
  Rows({
    Plain(47,  "CON", NoPlace()),
    Plain(901, "FCT"),
  }),
  kAnnSetterRows,
  Rows({Plain(903, "DUI")}),
  kMmsSetterRows,
  Rows({
    Plain(993, "SAN"),
    Plain(994, "EFR", BelowImage("biom:SourceExternalFileReferenceText")),
  }),
  kAscSetterRows,
  Rows({Plain(996, "HAS")}),
  kSorSetterRows,
  kGeoSetterRows);

// The media element of Types 20 and 21: whichever of them the record holds.
constexpr std::string_view kSourceSegment = "biom:SourceImage|biom:SourceAudio|biom:SourceVideo/biom:ImageSegment";

// Field 16 holds the segments here, which moves SHPS and SVPS to fields 17 and 18, one higher than
// in Types 14 to 16 and 19. SRN is a field of its own (21), and the shared rows for field 997 are
// not joined. The header rows fill indexes 3 to 9, so CSP (13) is at index 10 of 57.
constexpr auto kType20Rows = JoinRows(
  Rows({
    Plain(3,  "CAR"),
    Plain(4,  "SRC"),
    Plain(5,  "SRD"),
  }),
  kImageHeaderSetterRows,
  Rows({
    Plain(13, "CSP"),
    Subfield(14, "AQS_AQT"),
    Subfield(14, "AQS_A2D"),
    Subfield(14, "AQS_FDN"),
    Subfield(14, "AQS_AQSC"),
    Subfield(15, "SFT_FTY"),
    Subfield(15, "SFT_DEI"),
    Subfield(16, "SEG_RSP"),
    Subfield(16, "SEG_IPT"),
    Subfield(16, "SEG_NOP"),
    Subfield(16, "SEG_HPO", Repeated(kSourceSegment, kVertexX)),
    Subfield(16, "SEG_VPO", Repeated(kSourceSegment, kVertexY)),
    Plain(17, "SHPS"),
    Plain(18, "SVPS"),
    Subfield(19, "TIX_TIS"),
    Subfield(19, "TIX_TIE"),
    Plain(20, "COM"),
    Plain(21, "SRN"),
    Plain(22, "ICDR"),
  }),
  kAnnSetterRows,
  Rows({Plain(903, "DUI")}),
  kMmsSetterRows,
  Rows({
    Plain(993, "SAN"),
    Plain(994, "EFR"),
  }),
  kAscSetterRows,
  Rows({Plain(996, "HAS")}),
  kGeoSetterRows);

// The bars separate alternatives for a single step and the slash goes one level down: an image,
// audio or video element first, then the biom:ImageSegment inside it. The path for Type-20 has the
// same shape but names the Source elements, so the two types cannot share one constant.
constexpr std::string_view kContextSegment = "biom:ContextImage|biom:ContextAudio|biom:ContextVideo/biom:ImageSegment";

// The image header rows must not be joined here: field 6 is MDI with six items, where those rows
// have HLL, and fields 7 to 14 have no row at all. Fields 993, 994 and 996 stand in one group
// because no associated context rows come between them; a row for field 995 would have to split
// that group. The groups add up to 46 rows.
constexpr auto kType21Rows = JoinRows(
  Rows({
    Plain(4,  "SRC"),
    Plain(5,  "ACD"),
    Subfield(6,  "MDI_TYP"),
    Subfield(6,  "MDI_MFG"),
    Subfield(6,  "MDI_MAK"),
    Subfield(6,  "MDI_MOD"),
    Subfield(6,  "MDI_SER"),
    Subfield(6,  "MDI_COM"),
    Subfield(15, "AFT_FTY"),
    Subfield(15, "AFT_DEI"),
    Subfield(16, "SEG_ASP"),
    Subfield(16, "SEG_IPT"),
    Subfield(16, "SEG_NOP"),
    Subfield(16, "SEG_HPO", Repeated(kContextSegment, kVertexX)),
    Subfield(16, "SEG_VPO", Repeated(kContextSegment, kVertexY)),
    Subfield(19, "TIX_TIS"),
    Subfield(19, "TIX_TIE"),
    Plain(20, "COM"),
    Plain(21, "ACN"),
    Plain(22, "ICDR"),
  }),
  kSubSetterRows,
  Rows({Plain(47, "CON", NoPlace())}),
  kAnnSetterRows,
  Rows({
    Plain(993, "SAN"),
    Plain(994, "EFR"),
    Plain(996, "HAS"),
  }),
  kGeoSetterRows);

// The field numbers jump from 6 to 20, then to 46, 47 and 101 to 103, so kSubSetterRows (46) has
// to stand between COM and CON. The sum is 5 + 3 + 7 + 4 + 1 + 3 + 3 + 2 + 1 + 2 + 15 = 46 rows.
constexpr auto kType22Rows = JoinRows(
  Rows({
    Plain(3,  "ICD"),
    Plain(4,  "SRC"),
    Plain(5,  "ICDR"),
    Plain(6,  "BIC"),
    Plain(20, "COM"),
  }),
  kSubSetterRows,
  Rows({
    Plain(47,  "CON", NoPlace()),
    Plain(101, "ITYP"),
    Plain(102, "IFMT"),
    Subfield(103, "DRID_RGS"),
    Subfield(103, "DRID_RIS"),
    Subfield(103, "DRID_RIIS"),
    Subfield(103, "DRID_RIIT"),
  }),
  kAnnSetterRows,
  Rows({Plain(903, "DUI")}),
  kMmsSetterRows,
  Rows({
    Plain(992, "T2C"),
    Plain(993, "SAN"),
    Plain(994, "EFR"),
  }),
  kAscSetterRows,
  Rows({Plain(996, "HAS")}),
  kSorSetterRows,
  kGeoSetterRows);

// One audit log entry: each item goes into the first biom:AssuranceLogEntry.
constexpr XmlSetterRow kType98Rows[] = {
  Plain(3,   "DFO"),
  Plain(4,   "SRC"),
  Plain(5,   "DFT"),
  Plain(6,   "DCD"),
  Subfield(900, "ALF_EVT"),
  Subfield(900, "ALF_EVR"),
  Subfield(900, "ALF_IID"),
  Subfield(900, "ALF_AGT"),
  Subfield(900, "ALF_OLD"),
  Plain(901, "ARN"),
  Plain(993, "SAN"),
};

// Starts at field 4, with no row for field 3. Fields 100 to 104 are the type's own, and everything
// from 902 on is shared groups or single rows set between them: 9 + 4 + 1 + 3 + 1 + 2 + 1 + 2 + 15
// = 38 rows.
constexpr auto kType99Rows = JoinRows(
  Rows({
    Plain(4,   "SRC"),
    Plain(5,   "BCD"),
    Plain(100, "HDV"),
    Plain(101, "BTY"),
    Subfield(102, "BDQ_QVU"),
    Subfield(102, "BDQ_QAV"),
    Subfield(102, "BDQ_QAP"),
    Plain(103, "BFO"),
    Plain(104, "BFT"),
  }),
  kAnnSetterRows,
  Rows({Plain(903, "DUI")}),
  kMmsSetterRows,
  Rows({Plain(993, "SAN")}),
  kAscSetterRows,
  Rows({Plain(996, "HAS")}),
  kSorSetterRows,
  kGeoSetterRows);
// clang-format on

}  // namespace

// The largest table of this file with 99 rows, 76 of them for fields 3 to 23. It joins no image
// header, device or source representation rows, so fields 903, 904, 996 and 997 have no row.
const XmlSetterTable& Type18XmlSetter() {
  static constexpr XmlSetterTable kTable{18, kType18Rows};
  return kTable;
}
// Each function of this file owns a separate static table, and repeated calls return the same
// object, so its address can serve to tell the tables apart.
const XmlSetterTable& Type19XmlSetter() {
  static constexpr XmlSetterTable kTable{19, kType19Rows};
  return kTable;
}
const XmlSetterTable& Type20XmlSetter() {
  static constexpr XmlSetterTable kTable{20, kType20Rows};
  return kTable;
}
const XmlSetterTable& Type21XmlSetter() {
  static constexpr XmlSetterTable kTable{21, kType21Rows};
  return kTable;
}
// Joins the device rows (904) and the source representation rows (997), which the Type-21 table
// leaves out.
const XmlSetterTable& Type22XmlSetter() {
  static constexpr XmlSetterTable kTable{22, kType22Rows};
  return kTable;
}
const XmlSetterTable& Type98XmlSetter() {
  // kType98Rows is a plain array where the other types have a std::array from JoinRows; the table
  // takes either. With none of the shared groups in it there is nothing to join, and its 11 rows
  // stand in field order as written.
  static constexpr XmlSetterTable kTable{98, kType98Rows};
  return kTable;
}
const XmlSetterTable& Type99XmlSetter() {
  // kType99Rows has internal linkage, so this function is the only way for other files to reach
  // the rows.
  static constexpr XmlSetterTable kTable{99, kType99Rows};
  return kTable;
}

}  // namespace nist
