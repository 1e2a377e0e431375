// Subfield tables of Types 10 (face, scars, marks, tattoos), 11 (voice),
// 12 (forensic dental), 13 (latent), 14 (fingerprint), 15 (palm print),
// 16 (user-defined testing image) and 17 (iris).
#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/catalogues/subfield_tables_shared.h"

namespace nist {

namespace {

using namespace subfield_shared;

// clang-format off
// ---- Type-10 ----
constexpr SubfieldEntry kFip[] = {
  {"FIP_LHC", "Left horizontal coordinate value"},
  {"FIP_RHC", "Right horizontal coordinate value"},
  {"FIP_TVC", "Top vertical coordinate value"},
  {"FIP_BVC", "Bottom vertical coordinate value"},
  {"FIP_BBC", "Bounding box head position code"},
};
// Shares its last three codes with kFec, but kType10Fields lists it without kItems, so
// SubfieldRepeated(10, 15) is false while field 33 is marked.
constexpr SubfieldEntry kFpfi[] = {
  {"FPFI_BYC", "Boundary code"},
  {"FPFI_NOP", "Number of points"},
  {"FPFI_HPO", "Horizontal point offset"},
  {"FPFI_VPO", "Vertical point offset"},
};
// The field prefix is part of the stored name: it keeps DIST_DSC apart from DSI_DSC in Type-12,
// which ends in the same code but means a subject's status.
constexpr SubfieldEntry kDist[] = {
  {"DIST_IDK", "Distortion code"},
  {"DIST_IDM", "Distortion measurement code"},
  {"DIST_DSC", "Distortion severity code"},
};
constexpr SubfieldEntry kPas[] = {
  {"PAS_PAC", "Photo attribute code"},
  {"PAS_VSD", "Vendor-specific description"},
};
// The three quality rows return as kUqs in Type-16 and kIqs in Type-17. Those two are marked
// kItems and this one is not, so its texts count as single values.
constexpr SubfieldEntry kSqs[] = {
  {"SQS_QVU", "Quality value"},
  {"SQS_QAV", "Algorithm vendor identification"},
  {"SQS_QAP", "Algorithm product identification"},
};
// The three angles come first and their uncertainties follow in the same order, three rows further
// down: counted from 0, SPA_PIT is row 1 and SPA_PITU row 4.
constexpr SubfieldEntry kSpa[] = {
  {"SPA_YAW",  "Yaw angle"},
  {"SPA_PIT",  "Pitch angle"},
  {"SPA_ROL",  "Roll angle"},
  {"SPA_YAWU", "Uncertainty in degrees for yaw"},
  {"SPA_PITU", "Uncertainty in degrees for pitch"},
  {"SPA_ROLU", "Uncertainty in degrees for roll"},
};
constexpr SubfieldEntry kFfp[] = {
  {"FFP_FPT", "Feature point type"},
  {"FFP_FPC", "Feature point code"},
  {"FFP_HCX", "X coordinate"},
  {"FFP_HCY", "Y coordinate"},
};
// The rows of kFfp with a Z coordinate added at the end, so the first four rows of both tables
// line up.
constexpr SubfieldEntry k3df[] = {
  {"3DF_FPT", "Feature point type"},
  {"3DF_FPC", "Feature point code"},
  {"3DF_HCX", "X coordinate"},
  {"3DF_HCY", "Y coordinate"},
  {"3DF_HCZ", "Z coordinate"},
};
// Field 33 is marked kItems, so each text holds the values of every contour with RS between them:
// for two contours of 3 and 4 points, FEC_NOP is 3, RS, 4.
constexpr SubfieldEntry kFec[] = {
  {"FEC_FCC", "Feature contour code"},
  {"FEC_NOP", "Number of points"},
  {"FEC_HPO", "Horizontal point offset"},
  {"FEC_VPO", "Vertical point offset"},
};
constexpr SubfieldEntry kSms[] = {
  {"SMS_HGT", "Height"},
  {"SMS_WID", "Width"},
};
// TAC means the tattoo class here and the transcript authority in VSCD_TAC of Type-11, so a
// subfield code says nothing without its field prefix.
constexpr SubfieldEntry kSmd[] = {
  {"SMD_SMI", "SMT code indicator"},
  {"SMD_TAC", "Tattoo class"},
  {"SMD_TSC", "Tattoo subclass"},
  {"SMD_TDS", "Tattoo description"},
};
// Six numbered rows stand for up to six colors, in place of one repeated item. Field 43 is
// therefore listed without kItems, and each color has a stored text of its own.
constexpr SubfieldEntry kCol[] = {
  {"COL_TC1", "Tattoo color code 1"},
  {"COL_TC2", "Tattoo color code 2"},
  {"COL_TC3", "Tattoo color code 3"},
  {"COL_TC4", "Tattoo color code 4"},
  {"COL_TC5", "Tattoo color code 5"},
  {"COL_TC6", "Tattoo color code 6"},
};
// Has the same five codes in the same order as kNeo in Type-17, but other descriptions. Since
// descriptions are shown byte for byte, one table cannot stand in for the other.
constexpr SubfieldEntry kOcc[] = {
  {"OCC_OCY", "Occlusion opacity"},
  {"OCC_OCT", "Occlusion type"},
  {"OCC_NOP", "Number of points"},
  {"OCC_HPO", "Horizontal point offset"},
  {"OCC_VPO", "Vertical point offset"},
};
constexpr SubfieldEntry kPid[] = {
  {"PID_PARC", "Patterned injury - reference code list"},
  {"PID_PADT", "Patterned injury - additional descriptive text"},
};
// Two subfields named LPCT: the characterization and the comparison text.
constexpr SubfieldEntry kCid[] = {
  {"CID_LPW",    "Lip print width"},
  {"CID_LPH",    "Lip print height"},
  {"CID_PHW",    "Philtrum width"},
  {"CID_PHH",    "Philtrum height"},
  {"CID_ULCL",   "Upper lip characterization code list"},
  {"CID_LLCL",   "Lower lip characterization code list"},
  {"CID_LCLD",   "Lip characterization description"},
  {"CID_LPCT",   "Lip print characterization text"},
  {"CID_LPPL",   "Lip print pathology code list"},
  {"CID_LPPT",   "Lip print pathology text"},
  {"CID_LPSL",   "Lip print surface code list"},
  {"CID_LPST",   "Lip print surface text"},
  {"CID_LPMC",   "Lip print medium code"},
  {"CID_LPMT",   "Lip print medium text"},
  {"CID_FHDT",   "Facial hair description text"},
  {"CID_LPDT",   "Lip print position and tension text"},
  {"CID_LPAT",   "Lip print additional descriptive text"},
  {"CID_LPCT_2", "Lip print comparison descriptive text"},
};
// VIVC is the view and VICD the capture device. The two codes are easily swapped, and a swap would
// store each value under the other's name.
constexpr SubfieldEntry kVid[] = {
  {"VID_VIVC", "Visual image view code"},
  {"VID_VIDT", "Visual image descriptive text"},
  {"VID_VICD", "Visual image capture device code"},
};
// Type-13 has the longer kRsp13 with a form number row. Adding that row here would show it for
// Type-10 as well.
constexpr SubfieldEntry kRsp10[] = {
  {"RSP_RSU", "Ruler or scale units"},
  {"RSP_RSM", "Ruler or scale make"},
  {"RSP_RSO", "Ruler or scale model"},
};
// Each row ties a field number to its subfields. The third value sets SubfieldField::repeated,
// which stays false where it is left out. SubfieldEntries(10, 43), for example, passes over the
// rows before 43 and returns the six entries of kCol. A field number may stand here only once,
// because ListedField stops at the first match, and the numbers must rise, as SubfieldTypeTable
// promises. kSub, kAnn, kMms, kAsc, kSor and kGeo are used by other types below too, so a change
// to one of them reaches every type that lists it.
constexpr SubfieldField kType10Fields[] = {
  {14, kFip}, {15, kFpfi}, {18, kDist}, {23, kPas}, {24, kSqs}, {25, kSpa}, {29, kFfp, kItems}, {32, k3df, kItems},
  {33, kFec, kItems}, {41, kSms}, {42, kSmd}, {43, kCol}, {45, kOcc, kItems}, {46, kSub}, {48, kPid}, {49, kCid},
  {50, kVid}, {51, kRsp10}, {902, kAnn, kItems}, {904, kMms}, {995, kAsc, kItems}, {997, kSor, kItems}, {998, kGeo},
};

// ---- Type-11 ----
constexpr SubfieldEntry kVrso[] = {
  {"VRSO_STC", "Source type code"},
  {"VRSO_SON", "Source organization name"},
  {"VRSO_POC", "Point of contact"},
  {"VRSO_CSC", "Country code"},
};
// COM is a common last row in the Type-11 tables. Each needs its own prefix, as VRC_COM does, or
// comments of different fields would share one stored name.
constexpr SubfieldEntry kVrc[] = {
  {"VRC_AVI", "Audio visual indicator"},
  {"VRC_SPC", "Speaker content code"},
  {"VRC_COM", "Comment"},
};
constexpr SubfieldEntry kArec[] = {
  {"AREC_RDD", "Recording device description"},
  {"AREC_MAK", "Make"},
  {"AREC_MOD", "Model"},
  {"AREC_SER", "Serial number"},
};
// AQS_AQC and AQS_AQSC differ by one letter: the first is the source code, the second the special
// characteristics. The source code of a segment is a separate text, SCH_AQC in kSch.
constexpr SubfieldEntry kAqs11[] = {
  {"AQS_AQC",  "Acquisition source code"},
  {"AQS_A2D",  "Analog to digital conversion"},
  {"AQS_FDN",  "Radio transmission format description"},
  {"AQS_AQSC", "Acquisition special characteristics"},
};
constexpr SubfieldEntry kTrd[] = {
  {"TRD_TIM", "Voice recording time"},
  {"TRD_CBY", "Calculated by"},
  {"TRD_TSM", "Time source method"},
};
// PMO_RSU is the unit of the speed in PMO_RSP just above it. The ruler tables also have an RSU
// row, under the prefix RSP, so RSP is a subfield code here and a field mnemonic there.
constexpr SubfieldEntry kPmo[] = {
  {"PMO_MTD", "Media type description"},
  {"PMO_RSP", "Recording speed"},
  {"PMO_RSU", "Recording speed measurement units description text"},
  {"PMO_EQD", "Equalization description"},
  {"PMO_TRC", "Track count"},
  {"PMO_STK", "Speaker track number"},
  {"PMO_COM", "Comment"},
};
constexpr SubfieldEntry kCont[] = {
  {"CONT_CONC", "Container code"},
  {"CONT_ECON", "External container description"},
  {"CONT_COM",  "Comment"},
};
// CDC_CHC counts the channels of the coded data, while the track count of the medium is PMO_TRC in
// kPmo. The two are stored apart and neither is derived from the other here.
constexpr SubfieldEntry kCdc[] = {
  {"CDC_CODC", "Codec code"},
  {"CDC_SRTN", "Sampling rate"},
  {"CDC_BITD", "Bit depth"},
  {"CDC_ENDC", "Endianness code"},
  {"CDC_NFMT", "Number format"},
  {"CDC_CHC",  "Channel count"},
  {"CDC_ECOD", "External codec description"},
  {"CDC_COM",  "Comment"},
};
// Fields 21 to 28 go in pairs: the odd field says whether something applies and on whose
// authority, the even one after it locates the segments. Here kRed is followed by kRdd; the other
// pairs are kDis11 with kDcd, kVoc with kVcd, and kOcon with kOcd.
constexpr SubfieldEntry kRed[] = {
  {"RED_RDI", "Redaction indicator"},
  {"RED_RDA", "Redaction authority"},
  {"RED_COM", "Comment"},
};
// These five rows, from segment identifier to comment, are also the whole of kDcd and the first
// five of kVcd and kOcd, in each case under the field's own prefix.
constexpr SubfieldEntry kRdd[] = {
  {"RDD_SID", "Segment identifier"},
  {"RDD_TRK", "Track list"},
  {"RDD_RST", "Relative start time"},
  {"RDD_RET", "Relative end time"},
  {"RDD_COM", "Comment"},
};
// DIS_COM reads "Comments" where RED_COM reads "Comment". Both spellings occur among the Type-11
// tables, and the grid shows each as written.
constexpr SubfieldEntry kDis11[] = {
  {"DIS_DCI", "Discontinuity indicator"},
  {"DIS_CTA", "Cutting authority organization name"},
  {"DIS_COM", "Comments"},
};
constexpr SubfieldEntry kDcd[] = {
  {"DCD_SID", "Segment identifier"},
  {"DCD_TRK", "Track list"},
  {"DCD_RST", "Relative start time"},
  {"DCD_RET", "Relative end time"},
  {"DCD_COM", "Comment"},
};
// Has the same codes as kOcon, DII, DAU and COM, but the DAU descriptions differ: only this one
// ends in "organization name".
constexpr SubfieldEntry kVoc[] = {
  {"VOC_DII", "Diarization indicator"},
  {"VOC_DAU", "Diarization authority organization name"},
  {"VOC_COM", "Comments"},
};
// Thirteen rows: the five segment rows of kRdd, then eight about timing. VCD_COM comments on the
// segment and VCD_TCOM on its timing, so both are needed.
constexpr SubfieldEntry kVcd[] = {
  {"VCD_SID",  "Segment identifier"},
  {"VCD_TRK",  "Track list"},
  {"VCD_RST",  "Relative start time"},
  {"VCD_RET",  "Relative end time"},
  {"VCD_COM",  "Comment"},
  {"VCD_TDT",  "Timing data type"},
  {"VCD_TST",  "Timing start time"},
  {"VCD_TET",  "Timing end time"},
  {"VCD_ORD",  "Timing order"},
  {"VCD_SRT",  "Timing start reference"},
  {"VCD_END",  "Timing end reference"},
  {"VCD_TMD",  "Timing method"},
  {"VCD_TCOM", "Timing comments"},
};
constexpr SubfieldEntry kOcon[] = {
  {"OCON_DII", "Diarization indicator"},
  {"OCON_DAU", "Diarization authority"},
  {"OCON_COM", "Comments"},
};
// Matches kVcd row for row, so the same row index means the same subfield in fields 26 and 28. A
// row added to only one of them ends that.
constexpr SubfieldEntry kOcd[] = {
  {"OCD_SID",  "Segment identifier"},
  {"OCD_TRK",  "Track list"},
  {"OCD_RST",  "Relative start time"},
  {"OCD_RET",  "Relative end time"},
  {"OCD_COM",  "Comment"},
  {"OCD_TDT",  "Timing data type"},
  {"OCD_TST",  "Timing start time"},
  {"OCD_TET",  "Timing end time"},
  {"OCD_ORD",  "Timing order"},
  {"OCD_SRT",  "Timing start reference"},
  {"OCD_END",  "Timing end reference"},
  {"OCD_TMD",  "Timing method"},
  {"OCD_TCOM", "Timing comments"},
};
// Latitude and longitude take three neighbouring rows each, for degrees, minutes and seconds: 48
// degrees 30 minutes 15 seconds north fills SGEO_LTD, SGEO_LTM and SGEO_LTS with 48, 30 and 15.
// The Mercator rows and the two rows for another system express a position in other ways. The SGEO
// prefix keeps these texts apart from those of the GEO field.
constexpr SubfieldEntry kSgeo[] = {
  {"SGEO_SIL", "Segment identifier list"},
  {"SGEO_SCT", "Segment cell phone tower code"},
  {"SGEO_LTD", "Latitude degree value"},
  {"SGEO_LTM", "Latitude minute value"},
  {"SGEO_LTS", "Latitude second value"},
  {"SGEO_LGD", "Longitude degree value"},
  {"SGEO_LGM", "Longitude minute value"},
  {"SGEO_LGS", "Longitude second value"},
  {"SGEO_ELE", "Elevation"},
  {"SGEO_GDC", "Geodetic datum code"},
  {"SGEO_GCM", "Geographic coordinate universal transverse Mercator zone"},
  {"SGEO_GCE", "Geographic coordinate universal transverse Mercator easting"},
  {"SGEO_GCN", "Geographic coordinate universal transverse Mercator northing"},
  {"SGEO_GRT", "Geographic reference text"},
  {"SGEO_OSI", "Geographic coordinate other system identifier (or landmark)"},
  {"SGEO_OCV", "Geographic coordinate other system value"},
};
// The quality value with its vendor and product, as in kSqs, set between the segments it applies
// to and a comment. MeasuredFieldsOf(11) names this field by the same number, 33, so the two lists
// must stay in step.
constexpr SubfieldEntry kSqv[] = {
  {"SQV_SIL", "Segment identifier list"},
  {"SQV_QVU", "Quality value"},
  {"SQV_QAV", "Algorithm vendor identification"},
  {"SQV_QAP", "Algorithm product identification"},
  {"SQV_COM", "Comments"},
};
constexpr SubfieldEntry kPpy[] = {
  {"PPY_SIL", "Segment identifier list"},
  {"PPY_PTY", "Physical properties type code"},
};
// Each of the first three texts is followed by the row that qualifies it: transcript and language,
// phonetic transcript and convention, translation and language. The authority for the transcript
// comes last, after the comments.
constexpr SubfieldEntry kVscd[] = {
  {"VSCD_SIL", "Segment identifier list"},
  {"VSCD_TRN", "Transcript text"},
  {"VSCD_LNG", "Transcript language"},
  {"VSCD_PTT", "Phonetic transcript text"},
  {"VSCD_PTC", "Phonetic transcript convention"},
  {"VSCD_TLT", "Translation text"},
  {"VSCD_TLG", "Translation language"},
  {"VSCD_COM", "Segment content comments"},
  {"VSCD_TAC", "Transcript authority"},
};
// SCC_T2C is a reference to a Type-2 record, unlike the rows around it, which describe the
// speakers and their speech.
constexpr SubfieldEntry kScc[] = {
  {"SCC_SIL", "Segment identifier list"},
  {"SCC_SPL", "Speaker list"},
  {"SCC_T2C", "Type-2 record cross reference"},
  {"SCC_IMP", "Impersonation"},
  {"SCC_DSL", "Dialect"},
  {"SCC_LPS", "Language proficiency"},
  {"SCC_STY", "Speech style"},
  {"SCC_INT", "Intelligibility"},
  {"SCC_FDC", "Fluency and disfluency code"},
  {"SCC_HCM", "Health condition"},
  {"SCC_EMC", "Emotional condition"},
  {"SCC_VES", "Vocal effort"},
  {"SCC_VSC", "Vocal style characteristic"},
  {"SCC_RAI", "Reading aloud indicator"},
  {"SCC_SCR", "Scripted speech"},
  {"SCC_COM", "Comments"},
};
// SCH_ACD describes the acoustic environment and SCH_ENV the environment in general. They are two
// stored texts, not two names for one.
constexpr SubfieldEntry kSch[] = {
  {"SCH_SIL", "Segment identifier list"},
  {"SCH_ACD", "Acoustic environment description"},
  {"SCH_MTC", "Microphone type code"},
  {"SCH_ENV", "Environment description"},
  {"SCH_DST", "Transducer distance"},
  {"SCH_AQC", "Acquisition source code"},
  {"SCH_VMT", "Voice modification description text"},
  {"SCH_COM", "Comments"},
};
// Type-11's source representation has no segment position.
constexpr SubfieldEntry kSor11[] = {
  {"SOR_SRN", "Source representation number"},
};
// Fields 6, 7 and 11 hold VRC, AREC and TRD here, not the line lengths and compression label of an
// image. StatedFieldsOf therefore compares mnemonics and does not go by number alone. Only fields
// 902 and 995 are marked as repeated; 997 has the one-row kSor11 and is unmarked, unlike 997 in
// Type-10. There is no field 998, as positions belong to segments and stand in field 32.
constexpr SubfieldField kType11Fields[] = {
  {5, kVrso}, {6, kVrc}, {7, kArec}, {8, kAqs11}, {11, kTrd}, {12, kPmo}, {13, kCont}, {14, kCdc},
  {21, kRed}, {22, kRdd}, {23, kDis11}, {24, kDcd}, {25, kVoc}, {26, kVcd}, {27, kOcon}, {28, kOcd},
  {32, kSgeo}, {33, kSqv}, {35, kPpy}, {36, kVscd}, {37, kScc}, {38, kSch},
  {902, kAnn, kItems}, {995, kAsc, kItems}, {997, kSor11},
};

// ---- Type-12 ----
// The en dashes of six descriptions and the hyphens of the others are as
// the dialog has always shown them.
constexpr SubfieldEntry kFds[] = {
  {"FDS_FACC", "Forensic analyst category code"},
  {"FDS_FOPC", "Forensic organization primary contact information"},
  {"FDS_FSCC", "Forensic source country code"},
};
constexpr SubfieldEntry kDsi[] = {
  {"DSI_DSC",  "Subject - status code"},
  {"DSI_DLCD", "Subject - last contact date"},
  {"DSI_DRLC", "Subject - remains location code"},
  {"DSI_DPBD", "Subject - probable birth date"},
  {"DSI_DRBD", "Subject - reported birth date"},
  {"DSI_DPET", "Subject - postmortem estimate text"},
  {"DSI_DRAC", "DNA records availability code"},
  {"DSI_DCLD", "Subject - clinical data date"},
  {"DSI_DEDD", "Subject - estimated death date"},
  {"DSI_DRDE", "Subject - reported death estimate"},
  {"DSI_DTER", "Subject \u2013 death time estimate rationale text"},
  {"DSI_DEAT", "Subject \u2013 death age estimate text"},
};
// kTdes repeats these five rows for the transmittal system, with T in place of the first O of each
// code: ODES_OTPC here is TDES_TTPC there.
constexpr SubfieldEntry kOdes[] = {
  {"ODES_OSNC", "Original morphology - system name code"},
  {"ODES_OSVT", "Original morphology - system version text"},
  {"ODES_OTPC", "Original morphology - tooth position code"},
  {"ODES_ORDG", "Original morphology - recording date"},
  {"ODES_OMPN", "Original morphology \u2013 positional numbering code"},
};
constexpr SubfieldEntry kTdes[] = {
  {"TDES_TSNC", "Transmittal morphology - system name code"},
  {"TDES_TSVT", "Transmittal morphology - system version text"},
  {"TDES_TTPC", "Transmittal morphology - tooth position code"},
  {"TDES_TRDG", "Transmittal morphology - recording date"},
  {"TDES_TMPN", "Transmittal morphology \u2013 positional numbering code"},
};
// A code list with a free text beside it. The same pair, ARC and ADT with one letter in front,
// returns within kTdd and kMdd.
constexpr SubfieldEntry kHdd[] = {
  {"HDD_HARC", "History data - ADA reference code list"},
  {"HDD_HADT", "History data - additional descriptive text"},
};
// TDD_TOET and TDD_TTET hold the tooth data as encoded in the original and in the transmittal
// system, the two systems that kOdes and kTdes name in fields 7 and 8. Field 10 is not marked
// kItems, so SubfieldRepeated(12, 10) is false although the rows speak of one tooth.
constexpr SubfieldEntry kTdd[] = {
  {"TDD_TDR",  "Tooth data - date of recording"},
  {"TDD_TDRR", "Tooth data - recording reason"},
  {"TDD_TID",  "Tooth data - tooth identifier"},
  {"TDD_TOET", "Tooth data \u2013 original system data encoding text"},
  {"TDD_TARC", "Tooth data \u2013 ADA reference code list"},
  {"TDD_TTET", "Tooth data - transmittal system data encoding text"},
  {"TDD_TICC", "Tooth data - image cross reference code"},
  {"TDD_TADT", "Tooth data - additional descriptive text"},
};
constexpr SubfieldEntry kMdd[] = {
  {"MDD_MDR",  "Mouth data - date of recording"},
  {"MDD_MDRR", "Mouth data - recording reason"},
  {"MDD_MARC", "Mouth data - ADA reference code list"},
  {"MDD_MADT", "Mouth data - additional descriptive text"},
};
// Follows the order of kMdd, date, reason, code and text, but DSTI_SRC is a single reference code
// where MDD_MARC is a code list.
constexpr SubfieldEntry kDsti[] = {
  {"DSTI_SDR",  "Dental study and tooth imprints - date of recording"},
  {"DSTI_SDRR", "Dental study and tooth imprints - recording reason"},
  {"DSTI_SRC",  "Dental study and tooth imprints - reference code"},
  {"DSTI_SADT", "Dental study and tooth imprints - additional descriptive text"},
};
// Neither 904 nor 997 is listed for Type-12, so SubfieldEntries(12, 997) is empty and
// SubfieldRepeated(12, 997) false. Callers must treat that as a field without named subfields.
constexpr SubfieldField kType12Fields[] = {
  {3, kFds}, {6, kDsi}, {7, kOdes}, {8, kTdes}, {9, kHdd}, {10, kTdd}, {11, kMdd}, {12, kDsti},
  {902, kAnn, kItems}, {995, kAsc, kItems}, {998, kGeo},
};

// ---- Types 13 to 17 ----
constexpr SubfieldEntry kPpc[] = {
  {"PPC_FVC", "Full finger view code"},
  {"PPC_LOS", "Location of segment"},
  {"PPC_LHC", "Left horizontal coordinate"},
  {"PPC_RHC", "Right horizontal coordinate"},
  {"PPC_TVC", "Top vertical coordinate"},
  {"PPC_BVC", "Bottom vertical coordinate"},
};
// The counterpart of kPpd in Type-14, also field 14. Its first code is PDF, for a probable
// position, against DFP there: the same letters in another order.
constexpr SubfieldEntry kSpd[] = {
  {"SPD_PDF", "Probable decimal finger position code"},
  {"SPD_FIC", "Finger image code"},
};
// The three rows of kRsp10 and a form number. The shared rows have equal mnemonics in both types,
// so a new name for one of them must be made in both tables.
constexpr SubfieldEntry kRsp13[] = {
  {"RSP_RSU", "Ruler or scale units"},
  {"RSP_RSM", "Ruler or scale make"},
  {"RSP_RSO", "Ruler or scale model"},
  {"RSP_RSF", "Standard fingerprint form number"},
};
// The known length has its unit in the next row. The scale points follow as x and y pairs, A
// before B, so each x stands directly above its y.
constexpr SubfieldEntry kRem[] = {
  {"REM_MDR", "Resolution method"},
  {"REM_KSL", "Known scale length"},
  {"REM_KSU", "Known scale units"},
  {"REM_SXA", "Scale point A x coordinate"},
  {"REM_SYA", "Scale point A y coordinate"},
  {"REM_SXB", "Scale point B x coordinate"},
  {"REM_SYB", "Scale point B y coordinate"},
  {"REM_COM", "Comment"},
};
// LQM_QAV reads "vendor ID" where the other quality tables of this group write "vendor
// identification". It is the text the grid shows, so making it uniform would be a visible change.
constexpr SubfieldEntry kLqm[] = {
  {"LQM_FRMP", "Friction ridge metric position"},
  {"LQM_QVU",  "Quality value"},
  {"LQM_QAV",  "Algorithm vendor ID"},
  {"LQM_QAP",  "Algorithm product identification"},
};
// Field 14 is a single set of subfields, while 15 and 24 are repeated. Those two also stand in
// MeasuredFieldsOf(13), under the same numbers.
constexpr SubfieldField kType13Fields[] = {
  {14, kSpd}, {15, kPpc, kItems}, {18, kRsp13}, {19, kRem}, {24, kLqm, kItems}, {46, kSub},
  {902, kAnn, kItems}, {904, kMms}, {995, kAsc, kItems}, {997, kSor, kItems}, {998, kGeo},
};

constexpr SubfieldEntry kPpd[] = {
  {"PPD_DFP", "Decimal finger position code"},
  {"PPD_FIC", "Finger image code"},
};
// Type-14 has this table of its own for field 21, while Type-15 takes kSegPosition. The sides run
// left, right, top, bottom, as in kFip and kPpc.
constexpr SubfieldEntry kSeg14[] = {
  {"SEG_FRSP", "Friction ridge segment"},
  {"SEG_LHC",  "Left horizontal coordinate"},
  {"SEG_RHC",  "Right horizontal coordinate"},
  {"SEG_TVC",  "Top vertical coordinate"},
  {"SEG_BVC",  "Bottom vertical coordinate"},
};
// Only a position and a score: unlike kSqm and kFqm14, this table has no rows for the algorithm's
// vendor and product.
constexpr SubfieldEntry kNqm[] = {
  {"NQM_FRNP", "Friction ridge NFIQ position"},
  {"NQM_IQS",  "Image quality score"},
};
// Differs from kFqm14 in its prefix and first row: the position is FRQP here and FRMP there. The
// other three rows have the same codes and descriptions.
constexpr SubfieldEntry kSqm[] = {
  {"SQM_FRQP", "Friction ridge segment quality position"},
  {"SQM_QVU",  "Quality value"},
  {"SQM_QAV",  "Algorithm vendor identification"},
  {"SQM_QAP",  "Algorithm product identification"},
};
constexpr SubfieldEntry kFqm14[] = {
  {"FQM_FRMP", "Friction ridge metric position"},
  {"FQM_QVU",  "Quality value"},
  {"FQM_QAV",  "Algorithm vendor identification"},
  {"FQM_QAP",  "Algorithm product identification"},
};
// Gives a segment by its points, where kSeg14 gives four sides. Several segments share each text,
// RS between them, because field 25 is marked kItems.
constexpr SubfieldEntry kAseg[] = {
  {"ASEG_FRAS", "Friction ridge alternate segment position"},
  {"ASEG_NOP",  "Number of points"},
  {"ASEG_HPO",  "Horizontal point offset"},
  {"ASEG_VPO",  "Vertical point offset"},
};
// Fields 15 and 21 to 25 are also the ones MeasuredFieldsOf(14) lists, together with the scales
// and the hash, which have no subfields here. All six are marked kItems, so each of their texts
// can hold one value per finger or segment.
constexpr SubfieldField kType14Fields[] = {
  {14, kPpd}, {15, kPpc, kItems}, {18, kAmp, kItems}, {21, kSeg14, kItems}, {22, kNqm, kItems}, {23, kSqm, kItems}, {24, kFqm14, kItems}, {25, kAseg, kItems},
  {46, kSub}, {902, kAnn, kItems}, {904, kMms}, {995, kAsc, kItems}, {997, kSor, kItems}, {998, kGeo},
};

// The truncated last word of PQM_QAP is the dialog's long-standing text.
constexpr SubfieldEntry kPqm[] = {
  {"PQM_FRMP", "Friction ridge metric position"},
  {"PQM_QVU",  "Quality value"},
  {"PQM_QAV",  "Algorithm vendor identification"},
  {"PQM_QAP",  "Algorithm product identificatio"},
};
// Field 15 has no entry, though Types 13 and 14 list kPpc there, so SubfieldEntries(15, 15) is
// empty. Field 21 takes the shared kSegPosition, not kSeg14.
constexpr SubfieldField kType15Fields[] = {
  {18, kAmp, kItems}, {21, kSegPosition, kItems}, {24, kPqm, kItems}, {46, kSub},
  {902, kAnn, kItems}, {904, kMms}, {995, kAsc, kItems}, {997, kSor, kItems}, {998, kGeo},
};

// The leading blank of UQS_QVU is the dialog's long-standing text.
constexpr SubfieldEntry kUqs[] = {
  {"UQS_QVU", " Quality value"},
  {"UQS_QAV", "Algorithm vendor identification"},
  {"UQS_QAP", "Algorithm product identification"},
};
// The shortest list of the group: besides its quality field it names only general fields from 902
// up. Field 46, which Types 13 to 15 list, is absent.
constexpr SubfieldField kType16Fields[] = {
  {24, kUqs, kItems}, {902, kAnn, kItems}, {904, kMms}, {995, kAsc, kItems}, {997, kSor, kItems}, {998, kGeo},
};

// Each description ends in its own subfield code after a slash. That is part of the text shown in
// the grid.
constexpr SubfieldEntry kIpc[] = {
  {"IPC_IHO", "Horizontal orientation code / IHO"},
  {"IPC_IVO", "Vertical orientation code / IVO"},
  {"IPC_IST", "Specific scan type / IST"},
};
constexpr SubfieldEntry kIqs[] = {
  {"IQS_QVU", "Quality value"},
  {"IQS_QAV", "Algorithm vendor identification"},
  {"IQS_QAP", "Algorithm product identification"},
};
// The lower bound comes first. Swapping the rows would change only the display, since a text is
// stored by mnemonic, not by row.
constexpr SubfieldEntry kSsv[] = {
  {"SSV_LOW", "Lower spectrum bound"},
  {"SSV_HIG", "Upper spectrum bound"},
};
// kIpb, kIsb, kUeb and kLeb have the same codes and descriptions row for row. They are still four
// tables, because an entry holds the whole mnemonic: with one shared table, fields 33 to 36 would
// all store their points under the same names and overwrite each other.
constexpr SubfieldEntry kIpb[] = {
  {"IPB_BYC", "Iris boundary shape code"},
  {"IPB_NOP", "Image feature vertex quantity"},
  {"IPB_HPO", "Position horizontal coordinate value"},
  {"IPB_VPO", "Position vertical coordinate value"},
};
constexpr SubfieldEntry kIsb[] = {
  {"ISB_BYC", "Iris boundary shape code"},
  {"ISB_NOP", "Image feature vertex quantity"},
  {"ISB_HPO", "Position horizontal coordinate value"},
  {"ISB_VPO", "Position vertical coordinate value"},
};
constexpr SubfieldEntry kUeb[] = {
  {"UEB_BYC", "Iris boundary shape code"},
  {"UEB_NOP", "Image feature vertex quantity"},
  {"UEB_HPO", "Position horizontal coordinate value"},
  {"UEB_VPO", "Position vertical coordinate value"},
};
constexpr SubfieldEntry kLeb[] = {
  {"LEB_BYC", "Iris boundary shape code"},
  {"LEB_NOP", "Image feature vertex quantity"},
  {"LEB_HPO", "Position horizontal coordinate value"},
  {"LEB_VPO", "Position vertical coordinate value"},
};
// Opacity and category come before the point rows, so NEO_NOP is row 2, counted from 0, where
// IPB_NOP is row 1. Field 37 is marked kItems, unlike the four boundary fields before it.
constexpr SubfieldEntry kNeo[] = {
  {"NEO_OCY", "Iris image occlusion opacity code"},
  {"NEO_OCT", "Iris image occlusion category code"},
  {"NEO_NOP", "Image feature vertex quantity"},
  {"NEO_HPO", "Position horizontal coordinate value"},
  {"NEO_VPO", "Position vertical coordinate value"},
};
// Fields 19 and 904 name the same device: their rows share mnemonics and so
// show and store the same three texts.
constexpr SubfieldField kType17Fields[] = {
  {16, kIpc}, {19, kMms}, {24, kIqs, kItems}, {27, kSsv}, {33, kIpb}, {34, kIsb}, {35, kUeb}, {36, kLeb},
  {37, kNeo, kItems}, {902, kAnn, kItems}, {904, kMms}, {995, kAsc, kItems}, {997, kSor, kItems}, {998, kGeo},
};

// One row per type, in rising order. The rows are only spans, so the arrays they name must outlive
// every caller; being constexpr at namespace scope, they last as long as the program. A new type
// needs a row here, or ListedField finds none of its fields.
constexpr SubfieldTypeTable kTables[] = {
  {10, kType10Fields},
  {11, kType11Fields},
  {12, kType12Fields},
  {13, kType13Fields},
  {14, kType14Fields},
  {15, kType15Fields},
  {16, kType16Fields},
  {17, kType17Fields},
};
// clang-format on

}  // namespace

// The span takes its length from the array, eight rows at present, so a new row needs no change
// here. SubfieldTypeTables copies these rows into its list, but the copies still view the field
// arrays above.
std::span<const SubfieldTypeTable> SubfieldTables10To17() { return kTables; }

}  // namespace nist
