// Subfield tables of Type-1, Type-2 (the INTERPOL field names the XML reader
// uses) and Type-9 (legacy minutiae, INCITS 378, other feature sets and the
// Extended Feature Set).
#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/catalogues/subfield_tables_shared.h"

namespace nist {

namespace {

using namespace subfield_shared;

// clang-format off
// ---- Type-1 ----
constexpr SubfieldEntry kVer[] = {
  {"VER_MAJ", "Major version number"},
  {"VER_MIN", "Minor revision number"},
};
constexpr SubfieldEntry kDom[] = {
  {"DOM_DNM", "Domain name"},
  {"DOM_DVN", "Domain version number"},
};
// Only the first character set of the directory has rows.
constexpr SubfieldEntry kDcs[] = {
  {"DCS_CSI", "Character encoding index"},
  {"DCS_CSN", "Character encoding name"},
  {"DCS_CSV", "Character encoding version"},
};
constexpr SubfieldEntry kAps[] = {
  {"APS_APO", "Application profile organization"},
  {"APS_APN", "Application profile name"},
  {"APS_APV", "Application profile version number"},
};
constexpr SubfieldEntry kAnm[] = {
  {"ANM_DAN", "Destination agency name"},
  {"ANM_OAN", "Originating agency name"},
};
// None of these rows passes kItems. For field 15 this agrees with the note on kDcs, which gives
// rows to a single character set.
constexpr SubfieldField kType1Fields[] = {
  {2, kVer}, {13, kDom}, {15, kDcs}, {16, kAps}, {17, kAnm},
};

// ---- Type-2 ----
constexpr SubfieldEntry kCno[] = {
  {"CNO_CN1", "Case reference country"},
  {"CNO_CN2", "Case reference identifier"},
};
constexpr SubfieldEntry kCrn[] = {
  {"CRN_CR1", "Country code of the criminal reference number"},
  {"CRN_CR2", "Criminal reference number value"},
};
// Same shape as kCno and kCrn, a country part followed by the reference itself, with a separate
// list for the ORN prefix.
constexpr SubfieldEntry kOrn[] = {
  {"ORN_OR1", "Country code of the business reference number"},
  {"ORN_OR2", "Business reference number value"},
};
// The first of five lists that differ only in their digit. The digit stands in the prefix, in the
// suffix and in the description, so a copied list needs all three changed. The field number is the
// digit plus 11: MN1 is field 12 and MN5 is field 16.
constexpr SubfieldEntry kMn1[] = {
  {"MN1_MN1T", "Miscellaneous identification number 1 \u2013 Type"},
  {"MN1_MN1V", "Miscellaneous identification number 1 \u2013 Value"},
};
constexpr SubfieldEntry kMn2[] = {
  {"MN2_MN2T", "Miscellaneous identification number 2 \u2013 Type"},
  {"MN2_MN2V", "Miscellaneous identification number 2 \u2013 Value"},
};
constexpr SubfieldEntry kMn3[] = {
  {"MN3_MN3T", "Miscellaneous identification number 3 \u2013 Type"},
  {"MN3_MN3V", "Miscellaneous identification number 3 \u2013 Value"},
};
constexpr SubfieldEntry kMn4[] = {
  {"MN4_MN4T", "Miscellaneous identification number 4 \u2013 Type"},
  {"MN4_MN4V", "Miscellaneous identification number 4 \u2013 Value"},
};
constexpr SubfieldEntry kMn5[] = {
  {"MN5_MN5T", "Miscellaneous identification number 5 \u2013 Type"},
  {"MN5_MN5V", "Miscellaneous identification number 5 \u2013 Value"},
};
// Two whole-address rows come before the seven address parts, so the part number is not the row
// number: POA_PA1 is the third row. kPob has the same layout with PB suffixes but words its first
// two descriptions differently.
constexpr SubfieldEntry kPoa[] = {
  {"POA_X1",  "Free-text-form address"},
  {"POA_X2",  "Structured-form address"},
  {"POA_PA1", "Street number"},
  {"POA_PA2", "Street name"},
  {"POA_PA3", "City name"},
  {"POA_PA4", "County name"},
  {"POA_PA5", "State name"},
  {"POA_PA6", "Country code"},
  {"POA_PA7", "Postal code"},
};
// Two organization rows, then the nine address rows of kPoa. Part PAn there is OB(n+4) here, so
// the city is POA_PA3 and OBU_OB7. Take the order from the table and not from sorted mnemonics,
// since OBU_OB10 sorts before OBU_OB2 as text.
constexpr SubfieldEntry kObu[] = {
  {"OBU_OB1",  "Organization identification"},
  {"OBU_OB2",  "Organization name"},
  {"OBU_OB3",  "Free-text-form address"},
  {"OBU_OB4",  "Structured-form address"},
  {"OBU_OB5",  "Street number"},
  {"OBU_OB6",  "Street name"},
  {"OBU_OB7",  "City name"},
  {"OBU_OB8",  "County name"},
  {"OBU_OB9",  "State name"},
  {"OBU_OB10", "Country code"},
  {"OBU_OB11", "Postal code"},
};
// The NM1 to NM7 suffixes return in kAka, kFfn and kMmn, so only the prefix tells whose name a
// part belongs to. A change to one of the four lists usually has to be made in the others too.
constexpr SubfieldEntry kNam[] = {
  {"NAM_NM1", "Person prefix name"},
  {"NAM_NM2", "Person given name"},
  {"NAM_NM3", "Person middle name"},
  {"NAM_NM4", "Person surname"},
  {"NAM_NM5", "Person suffix name"},
  {"NAM_NM6", "Person maiden name"},
  {"NAM_NM7", "Person extended name"},
};
// The aliases, the father's and the mother's name hold the same seven
// parts as the subject's name.
constexpr SubfieldEntry kAka[] = {
  {"AKA_NM1", "Person prefix name"},
  {"AKA_NM2", "Person given name"},
  {"AKA_NM3", "Person middle name"},
  {"AKA_NM4", "Person surname"},
  {"AKA_NM5", "Person suffix name"},
  {"AKA_NM6", "Person maiden name"},
  {"AKA_NM7", "Person extended name"},
};
constexpr SubfieldEntry kFfn[] = {
  {"FFN_NM1", "Person prefix name"},
  {"FFN_NM2", "Person given name"},
  {"FFN_NM3", "Person middle name"},
  {"FFN_NM4", "Person surname"},
  {"FFN_NM5", "Person suffix name"},
  {"FFN_NM6", "Person maiden name"},
  {"FFN_NM7", "Person extended name"},
};
constexpr SubfieldEntry kMmn[] = {
  {"MMN_NM1", "Person prefix name"},
  {"MMN_NM2", "Person given name"},
  {"MMN_NM3", "Person middle name"},
  {"MMN_NM4", "Person surname"},
  {"MMN_NM5", "Person suffix name"},
  {"MMN_NM6", "Person maiden name"},
  {"MMN_NM7", "Person extended name"},
};
// The suffixes SDA and EDA are the lower and upper end of a date range. kDor holds the same pair
// under its own prefix.
constexpr SubfieldEntry kDbr[] = {
  {"DBR_SDA", "Min date"},
  {"DBR_EDA", "Max date"},
};
constexpr SubfieldEntry kPob[] = {
  {"POB_X1",  "Free text form"},
  {"POB_X2",  "Structured address form"},
  {"POB_PB1", "Street number"},
  {"POB_PB2", "Street name"},
  {"POB_PB3", "City name"},
  {"POB_PB4", "County name"},
  {"POB_PB5", "State name"},
  {"POB_PB6", "Country code"},
  {"POB_PB7", "Postal code"},
};
constexpr SubfieldEntry kDor[] = {
  {"DOR_SDA", "Min date"},
  {"DOR_EDA", "Max date"},
};
constexpr SubfieldEntry kInf[] = {
  {"INF_TEL", "Telephone number for the additional contact information"},
  {"INF_ONM", "Organization name for the additional contact information"},
  {"INF_PFN", "Person full name for the additional contact information"},
  {"INF_ACI", "Additional contact information text"},
};
// The suffix CSI also occurs in DCS_CSI of Type-1 with another meaning, so look rows up by the
// full mnemonic and never by the suffix alone.
constexpr SubfieldEntry kRls[] = {
  {"RLS_CSI", "Candidate list search identifier"},
  {"RLS_MVI", "Matching verification indicator"},
  {"RLS_CTQ", "Candidates total quantity"},
  {"RLS_CAC", "Candidate attribute code"},
  {"RLS_SRC", "Search result code"},
};
constexpr SubfieldEntry kErm[] = {
  {"ERM_ECO", "Error code"},
  {"ERM_EFM", "Error field mnemonic code"},
  {"ERM_EMT", "Error message text"},
};
constexpr SubfieldEntry kLmp[] = {
  {"LMP_LMS", "Latent matching position \u2013 search"},
  {"LMP_LMC", "Latent matching position \u2013 candidate"},
};
// Rows follow the field number and not the subject, so the father's and mother's names (75 and 76)
// stand far from the subject's name (30). Only the aliases in field 34 are marked as repeating,
// although kAka has the same seven parts as the three other name lists.
constexpr SubfieldField kType2Fields[] = {
  {7, kCno}, {10, kCrn}, {11, kOrn}, {12, kMn1}, {13, kMn2}, {14, kMn3}, {15, kMn4}, {16, kMn5},
  {22, kPoa}, {23, kObu}, {30, kNam}, {34, kAka, kItems}, {36, kDbr}, {37, kPob}, {56, kDor}, {63, kInf},
  {64, kRls}, {74, kErm}, {75, kFfn}, {76, kMmn}, {77, kLmp},
};

// ---- Type-9: legacy minutiae ----
// OFR_001 is the coding method and OFR_002 the system name, as the XML
// elements hold them.
constexpr SubfieldEntry kOfr[] = {
  {"OFR_001", "Method by which the minutiae data was read, encoded, and recorded"},
  {"OFR_002", "Name for the particular fingerprint or palmprint reading system"},
  {"OFR_003", "User-generated subsystem designator that uniquely identifies the originator's equipment"},
};
// The suffix is a plain number here, as in kOfr and kMrc, so code that handles mnemonics must
// accept digits after the underscore as well as letters.
constexpr SubfieldEntry kFpc[] = {
  {"FPC_001", "Pattern classification code source"},
  {"FPC_002", "Pattern classification code"},
  {"FPC_003", "Pattern classification text"},
};
constexpr SubfieldEntry kCrp[] = {
  {"CRP_MXC", "Core \u2018X\u2019 coordinate"},
  {"CRP_MYC", "Core \u2018Y\u2019 coordinate"},
};
constexpr SubfieldEntry kDlt[] = {
  {"DLT_MXC", "Delta \u2018X\u2019 coordinate"},
  {"DLT_MYC", "Delta \u2018Y\u2019 coordinate"},
};
// The minutia position is one traditional item, three XML elements.
constexpr SubfieldEntry kMrc[] = {
  {"MRC_001",  "Index number"},
  {"MRC_002X", "X value"},
  {"MRC_002Y", "Y value"},
  {"MRC_002T", "Theta value"},
  {"MRC_003",  "Quality measure"},
  {"MRC_004",  "Minutia type designation"},
  {"MRC_005",  "Ridge count data - minutia number"},
  {"MRC_006",  "Ridge count data - ridge count"},
};

// ---- Type-9: INCITS 378 ----
constexpr SubfieldEntry kCbi[] = {
  {"CBI_CFO", "CBEFF format owner"},
  {"CBI_CFT", "CBEFF format type"},
  {"CBI_CPI", "CBEFF product identifier"},
};
constexpr SubfieldEntry kCei[] = {
  {"CEI_AFS", "Capture equipment compliance"},
  {"CEI_CID", "Capture equipment identification"},
};
// The descriptions equal those of kFqm9 and of kBdq in Type-99. Only the prefix differs, and it is
// part of the stored string, so each field needs its own list.
constexpr SubfieldEntry kFqd[] = {
  {"FQD_QVU", "Quality value"},
  {"FQD_QAV", "Algorithm vendor identification"},
  {"FQD_QAP", "Algorithm product identification"},
};
// Unlike kMin of the Extended Feature Set, this list starts with an index row, and it names the
// angle MAV where kMin has MTD.
constexpr SubfieldEntry kFmd[] = {
  {"FMD_MAN", "Minutia index number"},
  {"FMD_MXC", "\u2018X\u2019 coordinate"},
  {"FMD_MYC", "\u2018Y\u2019 coordinate"},
  {"FMD_MAV", "Minutia angle value"},
  {"FMD_M1M", "Minutia type"},
  {"FMD_QOM", "Quality of minutia"},
};
// The two fillers have rows of their own, which keeps the center minutia index in fourth place.
// Dropping them as unused would move the three index and count rows up by two.
constexpr SubfieldEntry kRci[] = {
  {"RCI_REM", "Ridge count extraction method"},
  {"RCI_FI1", "Filler 1"},
  {"RCI_FI2", "Filler 2"},
  {"RCI_CMI", "Center minutia index"},
  {"RCI_NMN", "Neighboring minutia index"},
  {"RCI_NRC", "Number of ridges crossed"},
};
constexpr SubfieldEntry kCin[] = {
  {"CIN_XCC",  "Core \u2018X\u2019 coordinate"},
  {"CIN_YCC",  "Core \u2018Y\u2019 coordinate"},
  {"CIN_ANGC", "Core angle"},
};
// Holds only the first delta angle. Angles 2 and 3 are in kAda, which is a separate field (141),
// so the full set of angles for a delta is spread over fields 140 and 141.
constexpr SubfieldEntry kDin[] = {
  {"DIN_XCD",  "Delta \u2018X\u2019 coordinate"},
  {"DIN_YCD",  "Delta \u2018Y\u2019 coordinate"},
  {"DIN_ANG1", "Delta angle 1"},
};
constexpr SubfieldEntry kAda[] = {
  {"ADA_ANG2", "Delta angle 2"},
  {"ADA_ANG3", "Delta angle 3"},
};

// ---- Type-9: other feature sets ----
constexpr SubfieldEntry kPag[] = {
  {"PAG_PAN", "Processing algorithm name"},
  {"PAG_PAV", "Processing algorithm version"},
};
constexpr SubfieldEntry kSod[] = {
  {"SOD_OFN", "System or device name"},
  {"SOD_OFV", "System or device version"},
};

// ---- Type-9: Extended Feature Set ----
constexpr SubfieldEntry kRoi[] = {
  {"ROI_EWI", "Region of interest width"},
  {"ROI_EHI", "Region of interest height"},
  {"ROI_EHO", "Region of interest horizontal offset"},
  {"ROI_EVO", "Region of interest vertical offset"},
  {"ROI_ROP", "Region of interest polygon"},
};
constexpr SubfieldEntry kOrt[] = {
  {"ORT_EOD", "Direction"},
  {"ORT_EUC", "Uncertainty"},
};
// The segment polygon is one row, however many points it has. The region of interest, distinctive
// feature, quality issue and correspondence polygons are listed the same way. kFsp of Type-19
// instead splits a polygon into a point count and two offsets.
constexpr SubfieldEntry kFpp[] = {
  {"FPP_FGP", "Friction ridge generalized position"},
  {"FPP_FSM", "Finger segment"},
  {"FPP_OCF", "Off-center fingerprint"},
  {"FPP_SGP", "Segment polygon"},
};
constexpr SubfieldEntry kPat[] = {
  {"PAT_GCF", "General class"},
  {"PAT_SUB", "Subclass"},
  {"PAT_WDR", "Whorl - delta relationship"},
};
constexpr SubfieldEntry kRqf[] = {
  {"RQF_GSZ", "Grid size"},
  {"RQF_RDF", "Representation format"},
};
constexpr SubfieldEntry kRff[] = {
  {"RFF_SFQ", "Sampling frequency"},
  {"RFF_RDF", "Representation format"},
};
// The counterpart of kRqf and kRff, but its format row is RWF_FDF where those two end in RDF. The
// size suffix differs in all three lists as well (GSZ, SFQ, FWS).
constexpr SubfieldEntry kRwf[] = {
  {"RWF_FWS", "Grid size"},
  {"RWF_FDF", "Representation format"},
};
// Three rows without a position, unlike kFqm19, which uses the same FQM prefix for Type-19. The
// digit in the constant's name is the record type.
constexpr SubfieldEntry kFqm9[] = {
  {"FQM_QVU", "Quality value"},
  {"FQM_QAV", "Algorithm vendor identification"},
  {"FQM_QAP", "Algorithm product identification"},
};
constexpr SubfieldEntry kPgs[] = {
  {"PGS_TGS", "Type of growth or shrinkage"},
  {"PGS_CGS", "Growth or shrinkage comment"},
};
constexpr SubfieldEntry kCor[] = {
  {"COR_CXC", "Core \u2018X\u2019 coordinate"},
  {"COR_CYC", "Core \u2018Y\u2019 coordinate"},
  {"COR_CDI", "Core direction"},
  {"COR_RPU", "Radius of position uncertainty"},
  {"COR_DUY", "Direction uncertainty"},
};
// The three directions in rows 3 to 5 have their uncertainties five rows further down, in the same
// order: up is rows 3 and 8, left 4 and 9, right 5 and 10. The delta type and the position radius
// stand between the two groups, so keep both groups in step when editing.
constexpr SubfieldEntry kDel[] = {
  {"DEL_DXC", "Delta \u2018X\u2019 coordinate"},
  {"DEL_DYC", "Delta \u2018Y\u2019 coordinate"},
  {"DEL_DUP", "Direction up"},
  {"DEL_DLF", "Direction left"},
  {"DEL_DRT", "Direction right"},
  {"DEL_DTP", "Delta type"},
  {"DEL_RPU", "Radius of position uncertainty"},
  {"DEL_DUU", "Direction uncertainty up"},
  {"DEL_DUL", "Direction uncertainty left"},
  {"DEL_DUR", "Direction uncertainty right"},
};
// Links a core to a delta by index and gives the ridge count as a range. The two limits have
// four-letter suffixes that differ only in the second letter, MNRC for the minimum and MXRC for
// the maximum.
constexpr SubfieldEntry kCdr[] = {
  {"CDR_CIX",  "Core index"},
  {"CDR_DIX",  "Delta index"},
  {"CDR_MNRC", "Minimum ridge count"},
  {"CDR_MXRC", "Maximum ridge count"},
};
constexpr SubfieldEntry kCpr[] = {
  {"CPR_CPM", "Method"},
  {"CPR_PXC", "Point \u2018X\u2019 coordinate"},
  {"CPR_PYC", "Point \u2018Y\u2019 coordinate"},
  {"CPR_CRU", "Radius of position uncertainty"},
};
constexpr SubfieldEntry kDis9[] = {
  {"DIS_DIT", "Distinctive feature type"},
  {"DIS_DFP", "Distinctive feature polygon"},
  {"DIS_DFC", "Distinctive feature comment"},
};
// Has no index row, whereas kMrcEfs refers to minutiae by index A and B.
constexpr SubfieldEntry kMin[] = {
  {"MIN_MXC", "Minutia \u2018X\u2019 coordinate"},
  {"MIN_MYC", "Minutia \u2018Y\u2019 coordinate"},
  {"MIN_MTD", "Minutia theta"},
  {"MIN_MTY", "Minutia type"},
  {"MIN_MRU", "Radius of position uncertainty"},
  {"MIN_MDU", "Direction uncertainty"},
};
// Shares the MRC prefix with kMrc, and both belong to Type-9: field 12 has the numbered suffixes,
// field 333 has these. The prefix therefore does not identify the field. The full mnemonics do,
// since none occurs in both lists.
constexpr SubfieldEntry kMrcEfs[] = {
  {"MRC_MIA", "Minutia index A"},
  {"MRC_MIB", "Minutia index B"},
  {"MRC_MIR", "Ridge count"},
  {"MRC_MRN", "Reference number"},
  {"MRC_MRS", "Residual"},
};
// The first four rows are the coordinates of two points, a and b, each with x before y. Do not
// confuse this list with kRrc, whose prefix differs by one letter and which holds the relative
// rotation in field 363.
constexpr SubfieldEntry kRcc[] = {
  {"RCC_ACX",  "ax"},
  {"RCC_ACY",  "ay"},
  {"RCC_BCX",  "bx"},
  {"RCC_BCY",  "by"},
  {"RCC_MORC", "Method of ridge counting"},
  {"RCC_MCV",  "Confidence value"},
};
constexpr SubfieldEntry kDot[] = {
  {"DOT_DOX", "Dot \u2018x\u2019 coordinate"},
  {"DOT_DOY", "Dot \u2018y\u2019 coordinate"},
  {"DOT_DOL", "Dot length"},
};
constexpr SubfieldEntry kInr[] = {
  {"INR_X1C", "x1"},
  {"INR_Y1C", "y1"},
  {"INR_X2C", "x2"},
  {"INR_Y2C", "y2"},
};
// Same order of four values as kInr, but as dx and dy, with a type row added. The suffixes end in
// D here and in C there.
constexpr SubfieldEntry kCld[] = {
  {"CLD_X1D", "dx1"},
  {"CLD_Y1D", "dy1"},
  {"CLD_X2D", "dx2"},
  {"CLD_Y2D", "dy2"},
  {"CLD_TPD", "Type"},
};
constexpr SubfieldEntry kRef[] = {
  {"REF_CLX", "Ridge edge feature \u2018x\u2019 coordinate"},
  {"REF_CLY", "Ridge edge feature \u2018y\u2019 coordinate"},
  {"REF_CLT", "Ridge edge feature type"},
};
constexpr SubfieldEntry kPor[] = {
  {"POR_POX", "Pore \u2018x\u2019 coordinate"},
  {"POR_POY", "Pore \u2018y\u2019 coordinate"},
};
// One list serves both automatic and manual work: the algorithm rows and the examiner rows stand
// side by side, after the number of the field they describe.
constexpr SubfieldEntry kMfd[] = {
  {"MFD_FIE", "Field number"},
  {"MFD_FME", "Method"},
  {"MFD_FAV", "Algorithm vendor"},
  {"MFD_FAL", "Algorithm"},
  {"MFD_ESN", "Examiner surname"},
  {"MFD_EGN", "Examiner given name"},
  {"MFD_EAF", "Examiner affiliation"},
  {"MFD_EMT", "Date and time"},
  {"MFD_NTS", "Notes"},
};
// Names the examiner by last and first name, as kEcd does, while kMfd says surname and given name.
// The suffixes differ as well: ALN here, ELN in kEcd, ESN in kMfd.
constexpr SubfieldEntry kEaa[] = {
  {"EAA_AAV", "Value assessment code"},
  {"EAA_ALN", "Examiner last name"},
  {"EAA_AFN", "Examiner first name"},
  {"EAA_AAF", "Examiner affiliation"},
  {"EAA_AMT", "Date and time"},
  {"EAA_ACM", "Comment"},
  {"EAA_CXF", "Analysis complexity flag"},
};
// The mnemonics are string literals, so the EOF macro of the C library does not touch them. The k
// prefix keeps the constant's name clear of it too.
constexpr SubfieldEntry kEof[] = {
  {"EOF_FRA", "Fraud type"},
  {"EOF_CFD", "Comment"},
};
constexpr SubfieldEntry kLsb[] = {
  {"LSB_CLS", "Code for latent substrate"},
  {"LSB_OSD", "Object or substrate description"},
};
constexpr SubfieldEntry kLmt[] = {
  {"LMT_TOM", "Type of matrix"},
  {"LMT_CLA", "Comment"},
};
constexpr SubfieldEntry kLqi[] = {
  {"LQI_LQT", "Type of quality issue"},
  {"LQI_LQP", "Polygon"},
  {"LQI_LQC", "Comment"},
};
constexpr SubfieldEntry kAoc[] = {
  {"AOC_CIR", "Corresponding image reference"},
  {"AOC_AOP", "Area of correspondence polygon"},
  {"AOC_CAC", "Comment"},
};
// A corresponding feature can be described by field number and occurrence together, or by a pair
// of coordinates. The list holds rows for both forms. kFcc uses the same pair of number and
// occurrence to point at a feature.
constexpr SubfieldEntry kCpf[] = {
  {"CPF_COL", "Corresponding point or feature label"},
  {"CPF_TOC", "Type of correspondence"},
  {"CPF_CFN", "Corresponding field number"},
  {"CPF_FOC", "Corresponding field occurrence"},
  {"CPF_CXC", "Corresponding \u2018X\u2019 coordinate"},
  {"CPF_CYC", "Corresponding \u2018Y\u2019 coordinate"},
  {"CPF_COC", "Comment"},
};
constexpr SubfieldEntry kEcd[] = {
  {"ECD_EDC", "Compared image reference"},
  {"ECD_EDE", "Examiner determination"},
  {"ECD_WIP", "Work in progress"},
  {"ECD_ELN", "Examiner last name"},
  {"ECD_EFN", "Examiner first name"},
  {"ECD_EAF", "Examiner affiliation"},
  {"ECD_DTG", "Date and time of determination"},
  {"ECD_CZZ", "Comment"},
  {"ECD_CCF", "Complex comparison flag"},
};
constexpr SubfieldEntry kRrc[] = {
  {"RRC_RIR", "Corresponding image reference"},
  {"RRC_ROR", "Relative rotation"},
};
// There is no row for a number of points, unlike the other lists with HPO and VPO offsets. Field
// 373 is marked as repeating instead, so one item is one point.
constexpr SubfieldEntry kRps[] = {
  {"RPS_HPO", "Horizontal point offset"},
  {"RPS_VPO", "Vertical point offset"},
};
// Two end points, A before B and X before Y in each, followed by the color and thickness of the
// line.
constexpr SubfieldEntry kTpl[] = {
  {"TPL_TXA", "Point A \u2018X\u2019 coordinate"},
  {"TPL_TYA", "Point A \u2018Y\u2019 coordinate"},
  {"TPL_TXB", "Point B \u2018X\u2019 coordinate"},
  {"TPL_TYB", "Point B \u2018Y\u2019 coordinate"},
  {"TPL_TLC", "Line color"},
  {"TPL_TLT", "Line thickness"},
};
constexpr SubfieldEntry kFcc[] = {
  {"FCC_FTF", "Feature - field number"},
  {"FCC_FTO", "Feature \u2013 field occurrence"},
  {"FCC_FTC", "Feature \u2013 color"},
  {"FCC_COM", "Feature \u2013 comment"},
};
// Ties the Type-9 lists to their fields in ascending order, block by block: legacy minutiae up to
// 12, INCITS 378 from 126 to 141, other feature sets at 177 and 178, the Extended Feature Set from
// 300 to 381, then the two shared lists. The MRC prefix appears twice, at 12 and 333. A list
// defined above is not reachable until it has a row here, and a wrong or missing kItems changes
// how its field is treated without any compile error.
constexpr SubfieldField kType9Fields[] = {
  {5, kOfr}, {7, kFpc}, {8, kCrp, kItems}, {9, kDlt, kItems}, {12, kMrc, kItems},
  {126, kCbi}, {127, kCei}, {135, kFqd, kItems}, {137, kFmd, kItems}, {138, kRci, kItems}, {139, kCin, kItems},
  {140, kDin, kItems}, {141, kAda, kItems},
  {177, kPag}, {178, kSod},
  {300, kRoi}, {301, kOrt}, {302, kFpp}, {307, kPat}, {309, kRqf}, {311, kRff}, {313, kRwf}, {316, kFqm9},
  {317, kPgs}, {320, kCor, kItems}, {321, kDel, kItems}, {322, kCdr, kItems}, {323, kCpr}, {324, kDis9, kItems},
  {331, kMin, kItems}, {333, kMrcEfs, kItems},
  {335, kRcc, kItems}, {340, kDot, kItems}, {341, kInr, kItems}, {342, kCld, kItems}, {343, kRef, kItems}, {345, kPor, kItems},
  {350, kMfd}, {353, kEaa},
  {354, kEof}, {355, kLsb}, {356, kLmt}, {357, kLqi, kItems}, {360, kAoc, kItems}, {361, kCpf, kItems}, {362, kEcd}, {363, kRrc},
  {373, kRps, kItems}, {380, kTpl, kItems}, {381, kFcc, kItems},
  {902, kAnn, kItems}, {904, kMms},
};

// The first member is the record type and the second its field array, whose length is taken from
// the array itself. Adding a field to an existing type therefore needs no change here; adding a
// type does.
constexpr SubfieldTypeTable kTables[] = {
  {1, kType1Fields},
  {2, kType2Fields},
  {9, kType9Fields},
};
// clang-format on

}  // namespace

// Gives access to the tables, which are otherwise local to this source file. It returns a view of
// three rows in static storage, so callers need not copy or free anything.
std::span<const SubfieldTypeTable> SubfieldTables1To9() { return kTables; }

}  // namespace nist
