// Subfield tables of Types 18 (DNA), 19 (plantar), 20 (source
// representation), 21 (associated context), 22 (non-photographic imagery),
// 98 (information assurance) and 99 (CBEFF biometric data).
#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/catalogues/subfield_tables_shared.h"

namespace nist {

namespace {

using namespace subfield_shared;

// clang-format off
// ---- Type-18 ----
constexpr SubfieldEntry kDls[] = {
  {"DLS_UTY", "Unit type"},
  {"DLS_LTY", "Lab type"},
  {"DLS_ACC", "Accreditation information"},
  {"DLS_NOO", "Name of organization"},
  {"DLS_POC", "Point of contact"},
  {"DLS_CSC", "ISO-3166-1 code of the sending country"},
  {"DLS_ION", "International organization name"},
};
constexpr SubfieldEntry kSdi[] = {
  {"SDI_DSD", "DNA sample donor"},
  {"SDI_GID", "Gender ID"},
  {"SDI_DLC", "Date of last contact"},
  {"SDI_DOB", "Date of birth"},
  {"SDI_EGP", "Ethnic group"},
  {"SDI_DRA", "Date remains recovered"},
  {"SDI_LLC", "Location of last contact"},
  {"SDI_SDS", "Sample donor status"},
};
// Field 9 of Type-18. The pedigree and the member come first, and the father and mother are rows
// of the same list, so one subfield carries a member together with both parent links.
constexpr SubfieldEntry kPed[] = {
  {"PED_PID", "Pedigree ID"},
  {"PED_PMI", "Pedigree member ID"},
  {"PED_PMS", "Pedigree member status"},
  {"PED_SID", "Sample identifier"},
  {"PED_FID", "Father identifier"},
  {"PED_MID", "Mother identifier"},
  {"PED_PCM", "Pedigree comment"},
};
constexpr SubfieldEntry kSty[] = {
  {"STY_SCT", "Sample cellular type"},
  {"STY_SMO", "Sample typing technology"},
};
constexpr SubfieldEntry kDpd[] = {
  {"DPD_PTP", "Profile type"},
  {"DPD_RES", "Result"},
  {"DPD_PRF", "Profile ID"},
  {"DPD_SUP", "Supplemental message"},
  {"DPD_DPC", "DNA profile comment"},
};
// The suffix after the underscore is not of fixed length: STR_DST has three letters, STR_PCDT has
// four. Split a mnemonic at the underscore, not at a fixed offset. The three alleles are rows of
// their own beside the allele call, and the last four rows all describe the kit.
constexpr SubfieldEntry kStr[] = {
  {"STR_DST",  "DNA STR type"},
  {"STR_DLR",  "DNA locus reference"},
  {"STR_ALL",  "Allele call"},
  {"STR_LAI",  "Locus analysis indicator"},
  {"STR_PCDT", "Precise call determination"},
  {"STR_AL1",  "Allele 1"},
  {"STR_AL2",  "Allele 2"},
  {"STR_AL3",  "Allele 3"},
  {"STR_BID",  "Batch ID"},
  {"STR_ECR",  "Electropherogram cross reference"},
  {"STR_LCR",  "Ladder cross reference"},
  {"STR_KID",  "Kit ID"},
  {"STR_KNM",  "Kit name"},
  {"STR_KMF",  "Manufacturer"},
  {"STR_KDS",  "Description of the kit (with part or catalog number)"},
};
// The base composition lengths run A, G, C, T, not alphabetically. Check the letter in the
// mnemonic when editing, because BCG and BCC are easy to swap.
constexpr SubfieldEntry kDmd[] = {
  {"DMD_MT1", "Mito control region 1"},
  {"DMD_MT2", "Mito control region 2"},
  {"DMD_BSP", "Base start position"},
  {"DMD_BEP", "Base end position"},
  {"DMD_BCA", "Base composition A length"},
  {"DMD_BCG", "Base composition G length"},
  {"DMD_BCC", "Base composition C length"},
  {"DMD_BCT", "Base composition T length"},
};
constexpr SubfieldEntry kEpd[] = {
  {"EPD_EIR",  "Electropherogram identifier reference"},
  {"EPD_EST",  "Electropherogram storage type"},
  {"EPD_IDD",  "Image data description"},
  {"EPD_ELPD", "Electropherogram data"},
  {"EPD_EPS",  "Electropherogram screenshot"},
};
constexpr SubfieldEntry kGap[] = {
  {"GAP_GLR", "Genotype locus reference"},
  {"GAP_ALP", "Allele pair"},
  {"GAP_GNW", "Genotype numerical weight"},
};
// Matches kEpd row for row: identifier reference, storage type, image description, data,
// screenshot. The suffixes do not follow one pattern (EPD_ELPD pairs with EPL_LEPD, EPD_EPS with
// EPL_LES), so one list cannot be derived from the other by changing the prefix.
constexpr SubfieldEntry kEpl[] = {
  {"EPL_LIR",  "Ladder identifier reference"},
  {"EPL_LST",  "Ladder storage type"},
  {"EPL_LDD",  "Ladder image data description"},
  {"EPL_LEPD", "Ladder electropherogram data"},
  {"EPL_LES",  "Ladder electropherogram screenshot"},
};
// Pairs each field number with its list. A number has meaning only within its record type: field
// 16 is kStr here but kSeg20 in Type-20, and field 6 is kSdi here but kMdi in Type-21. Rows
// without kItems take the default of that member from subfield_tables.h.
constexpr SubfieldField kType18Fields[] = {
  {3, kDls}, {6, kSdi}, {9, kPed}, {10, kSty}, {15, kDpd}, {16, kStr}, {17, kDmd}, {19, kEpd},
  {21, kGap}, {23, kEpl}, {902, kAnn, kItems}, {995, kAsc, kItems}, {998, kGeo},
};

// ---- Type-19 ----
constexpr SubfieldEntry kFsp[] = {
  {"FSP_FRSP", "Friction ridge segment position"},
  {"FSP_NOP",  "Number of points"},
  {"FSP_HPO",  "Horizontal point offset"},
  {"FSP_VPO",  "Vertical point offset"},
};
// Type-19 has its own FQM list because a position row precedes the three quality rows. FQM_QVU
// also occurs in kFqm9 of Type-9, so a mnemonic alone does not tell which record type it belongs
// to.
constexpr SubfieldEntry kFqm19[] = {
  {"FQM_FRMP", "Friction ridge metric position"},
  {"FQM_QVU",  "Quality value"},
  {"FQM_QAV",  "Algorithm vendor ID"},
  {"FQM_QAP",  "Algorithm product identification"},
};
// The lists not defined above come from subfield_shared through the using directive. A list of the
// same name declared in this unnamed namespace would hide the shared one without a compile error,
// so keep local names distinct.
constexpr SubfieldField kType19Fields[] = {
  {18, kAmp, kItems}, {19, kFsp, kItems}, {21, kSegPosition, kItems}, {24, kFqm19, kItems}, {46, kSub},
  {902, kAnn, kItems}, {904, kMms}, {995, kAsc, kItems}, {997, kSor, kItems}, {998, kGeo},
};

// ---- Types 20 and 21 ----
constexpr SubfieldEntry kTix[] = {
  {"TIX_TIS", "Time index start"},
  {"TIX_TIE", "Time index end"},
};
constexpr SubfieldEntry kAqs20[] = {
  {"AQS_AQT",  "Acquisition source type"},
  {"AQS_A2D",  "Analog to digital conversion"},
  {"AQS_FDN",  "Radio transmission format description"},
  {"AQS_AQSC", "Acquisition special characteristics"},
};
constexpr SubfieldEntry kSft[] = {
  {"SFT_FTY", "File type"},
  {"SFT_DEI", "Decoding instructions"},
};
// Differs from kSeg21 only in the first row, SEG_RSP here and SEG_ASP there. That one mnemonic is
// why the two types cannot share a list.
constexpr SubfieldEntry kSeg20[] = {
  {"SEG_RSP", "Image segment identification"},
  {"SEG_IPT", "Image segment internal identification"},
  {"SEG_NOP", "Number of points"},
  {"SEG_HPO", "Horizontal point offset"},
  {"SEG_VPO", "Vertical point offset"},
};
// Field 19 uses kTix, which Type-21 uses under the same number. Fields 904 and 995 are listed here
// but not for Type-21.
constexpr SubfieldField kType20Fields[] = {
  {14, kAqs20}, {15, kSft}, {16, kSeg20, kItems}, {19, kTix, kItems},
  {902, kAnn, kItems}, {904, kMms}, {995, kAsc, kItems}, {998, kGeo},
};

// Repeats the make, model and serial number of kMms under the MDI prefix, since the prefix is part
// of each stored mnemonic, and adds type, manufacturer and comment. Manufacturer and make are
// separate rows.
constexpr SubfieldEntry kMdi[] = {
  {"MDI_TYP", "Type of device"},
  {"MDI_MFG", "Manufacturer"},
  {"MDI_MAK", "Make"},
  {"MDI_MOD", "Model"},
  {"MDI_SER", "Serial number"},
  {"MDI_COM", "Comment"},
};
// Same two rows as kSft of Type-20, kept apart because the prefix differs.
constexpr SubfieldEntry kAft[] = {
  {"AFT_FTY", "File type"},
  {"AFT_DEI", "Decoding instructions"},
};
constexpr SubfieldEntry kSeg21[] = {
  {"SEG_ASP", "Image segment identification"},
  {"SEG_IPT", "Image segment internal identification"},
  {"SEG_NOP", "Number of points"},
  {"SEG_HPO", "Horizontal point offset"},
  {"SEG_VPO", "Vertical point offset"},
};
constexpr SubfieldField kType21Fields[] = {
  {6, kMdi}, {15, kAft}, {16, kSeg21, kItems}, {19, kTix, kItems}, {46, kSub}, {902, kAnn, kItems}, {998, kGeo},
};

// ---- Type-22 ----
constexpr SubfieldEntry kDrid[] = {
  {"DRID_RGS",  "Radiograph size"},
  {"DRID_RIS",  "Radiograph image series"},
  {"DRID_RIIS", "Radiograph image in series text"},
  {"DRID_RIIT", "Radiograph image in series type"},
};
constexpr SubfieldField kType22Fields[] = {
  {46, kSub}, {103, kDrid}, {902, kAnn, kItems}, {904, kMms}, {995, kAsc, kItems}, {997, kSor, kItems}, {998, kGeo},
};

// ---- Type-98 ----
constexpr SubfieldEntry kAlf[] = {
  {"ALF_EVT", "Event"},
  {"ALF_EVR", "Event reason"},
  {"ALF_IID", "Information identifier"},
  {"ALF_AGT", "Agent"},
  {"ALF_OLD", "Old value"},
};
// A single field still goes in an array, so that Type-98 fits into kTables in the same form as the
// other types.
constexpr SubfieldField kType98Fields[] = {
  {900, kAlf},
};

// ---- Type-99 ----
constexpr SubfieldEntry kBdq[] = {
  {"BDQ_QVU", "Quality value"},
  {"BDQ_QAV", "Algorithm vendor identification"},
  {"BDQ_QAP", "Algorithm product identification"},
};
constexpr SubfieldField kType99Fields[] = {
  {102, kBdq, kItems}, {902, kAnn, kItems}, {904, kMms}, {995, kAsc, kItems}, {997, kSor, kItems}, {998, kGeo},
};

// One row per record type. A new field array has no effect until it is named here. The other
// tables file also has a kTables in namespace nist; the unnamed namespaces keep the two from
// clashing.
constexpr SubfieldTypeTable kTables[] = {
  {18, kType18Fields},
  {19, kType19Fields},
  {20, kType20Fields},
  {21, kType21Fields},
  {22, kType22Fields},
  {98, kType98Fields},
  {99, kType99Fields},
};
// clang-format on

}  // namespace

// The span views the constexpr array without copying it. The array has static storage, so the
// result stays valid for the whole run, and its length of seven follows from the array.
std::span<const SubfieldTypeTable> SubfieldTables18To99() { return kTables; }

}  // namespace nist
