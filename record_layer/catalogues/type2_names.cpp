// The Type-2 field names. Type-2 content is set by the receiving agency, so
// its names follow a chosen profile: 0 field numbers only, 1 the INTERPOL
// INT-I names, 2 the FBI EBTS names. The template holds the current profile
// (what the record pages show); a fill rewrites only the rows that change.
// Each record's table keeps the constant catalogue of the profile it was read
// with, so a later profile switch does not rename its fields.
#include <array>
#include <span>
#include <string>

#include "record_layer/catalogues/built_once.h"
#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/store.h"
#include "record_layer/catalogues/type1_catalogue.h"

namespace nist {

namespace {

// clang-format off
// Profile 1, INTERPOL INT-I. Row 84 has its number as code; rows 75 and 76
// carry a typographic apostrophe (U+2019), row 31 two blanks.
constexpr CatalogueRow kInterpolRows[] = {
    {2,  "IDC", "Information designation character"},
    {3,  "SYS", "System information (deprecated)"},
    {4,  "DAR", "Date of record"},
    {5,  "DLU", "Date of last update"},
    {6,  "SCT", "Send copy to (deprecated)"},
    {7,  "CNO", "Case number / Case reference"},
    {8,  "SQN", "Sequence number / Evidence identifier"},
    {9,  "MID", "Latent identifier"},
    {10, "CRN", "Criminal reference number"},
    {11, "ORN", "Other reference number / Business reference number"},
    {12, "MN1", "Miscellaneous identification number 1"},
    {13, "MN2", "Miscellaneous identification number 2"},
    {14, "MN3", "Miscellaneous identification number 3"},
    {15, "MN4", "Miscellaneous identification number 4"},
    {16, "MN5", "Miscellaneous identification number 5"},
    {17, "FNU", "Finger number (deprecated)"},
    {18, "FIB", "Fingerprint identification byte (deprecated)"},
    {19, "DPR", "Date fingerprinted / Date (and time) fingerprinted"},
    {20, "TOF", "Time of fingerprinting (deprecated)"},
    {21, "RFP", "Reason fingerprinted / Offence description code"},
    {22, "POA", "Place of arrest"},
    {23, "OBU", "Owning bureau / Capture organization information"},
    {24, "DON", "Date of notice (deprecated)"},
    {25, "SIM", "Station inputting latent (deprecated)"},
    {26, "QLM", "Quality measure (deprecated)"},
    {27, "CCP", "Coarse classification of patterns (deprecated)"},
    {28, "FCP", "Fine classification of patterns (deprecated)"},
    {29, "NLF", "Nominal file (deprecated)"},
    {30, "NAM", "Name"},
    {31, "MNA", "Maiden name  (deprecated)"},
    {32, "ADD", "Address (deprecated)"},
    {33, "TRU", "True identity (deprecated)"},
    {34, "AKA", "Aliases"},
    {35, "DOB", "Date of birth"},
    {36, "DBR", "Date of birth range"},
    {37, "POB", "Place of birth"},
    {38, "NAT", "Nationality"},
    {39, "SEX", "Sex"},
    {40, "COL", "Color (deprecated)"},
    {41, "HGT", "Height (deprecated)"},
    {42, "BLD", "Build (deprecated)"},
    {43, "HAI", "Hair (deprecated)"},
    {44, "FAC", "Face (deprecated)"},
    {45, "LAN", "Languages spoken (deprecated)"},
    {46, "PHO", "Photograph number (deprecated)"},
    {47, "PSP", "Passport number (deprecated)"},
    {48, "MAR", "Marks etc (deprecated)"},
    {49, "OCC", "Occupation (deprecated)"},
    {50, "WNG", "Warning (deprecated)"},
    {51, "MDO", "Modus operandi (deprecated)"},
    {52, "GAC", "Geographical area of crime (deprecated)"},
    {53, "GSA", "Geographical search area (deprecated)"},
    {54, "OTY", "Offence type / Offence description text"},
    {55, "DOO", "Date of offence / Date (and time) of offence"},
    {56, "DOR", "Date of offence range"},
    {57, "DSR", "Date of offence search range (deprecated)"},
    {63, "INF", "Additional contact information"},
    {64, "RLS", "Respondents list"},
    {65, "COU", "Recipient countries (deprecated)"},
    {66, "RES", "Result (deprecated)"},
    {67, "ALF", "Alert flag (deprecated)"},
    {68, "TCF", "Target criminal flag (deprecated)"},
    {69, "IDF", "Identified flag (deprecated)"},
    {70, "MPF", "Latent priority flag (deprecated)"},
    {71, "TUF", "Tie up flag (deprecated)"},
    {72, "RNK", "Rank (deprecated)"},
    {73, "DSG", "Date signature (deprecated)"},
    {74, "ERM", "Status / Error message field / Error message"},
    {75, "FFN", "Father\u2019s name"},
    {76, "MMN", "Mother\u2019s family name"},
    {77, "LMP", "Latent matching position"},
    {80, "BRT", "Broadcast request to (deprecated)"},
    {83, "FPR", "Finger present (deprecated)"},
    {84, "84",  "User-defined field (deprecated)"},
    {85, "ARI", "Additional response information (deprecated)"},
    {90, "IRN", "INTERPOL reference number"},
    {91, "NPI", "National person inquiry identifier"},
    {92, "EXP", "Record expiration date"},
    {93, "LID", "Latent unique identifier"},
    {94, "RDM", "Result determination mode"},
    {95, "CRF", "Civil description code"},
    {96, "COT", "Civil description text"},
};

// Profile 2, FBI EBTS. Rows 33 and 34 share "FPC"; "*tbd" stands for names
// the standard has not settled.
constexpr CatalogueRow kEbtsRows[] = {
    {2,    "IDC",      "Image designation character"},
    {3,    "FFN",      "FBI file number"},
    {4,    "QDD",      "Query depth of detail"},
    {5,    "RET",      "Retention code"},
    {6,    "ATN",      "Attention indicator"},
    {7,    "SCO",      "Send copy to"},
    {9,    "OCA",      "Originating agency case number"},
    {10,   "CIN",      "Contributor case identifier number"},
    {11,   "CIX",      "Contributor case identifier extension"},
    {12,   "LCN",      "FBI latent case number"},
    {13,   "LCX",      "FBI latent case extension"},
    {14,   "FBI",      "FBI number"},
    {15,   "SID",      "State identification number"},
    {16,   "SOC",      "Social security account number"},
    {17,   "MNU",      "Miscellaneous identification number"},
    {18,   "NAM",      "Name"},
    {19,   "AKA",      "Aliases"},
    {20,   "POB",      "Place of birth"},
    {21,   "CTZ",      "Country of citizenship"},
    {22,   "DOB",      "Date of birth"},
    {23,   "AGR",      "Age range"},
    {24,   "SEX",      "Sex"},
    {25,   "RAC",      "Race"},
    {26,   "SMT",      "Scars, marks, and tattoos"},
    {27,   "HGT",      "Height"},
    {28,   "HTR",      "Height range"},
    {29,   "WGT",      "Weight"},
    {30,   "WTR",      "Weight range"},
    {31,   "EYE",      "Color eyes"},
    {32,   "HAI",      "Hair color"},
    {33,   "FPC",      "NCIC fingerprint classification"},
    {34,   "FPC",      "Pattern level classifications set"},
    {35,   "PPA",      "Palm prints available indicator"},
    {36,   "PHT",      "Photo available indicator"},
    {37,   "RFP",      "Reason fingerprinted"},
    {38,   "DPR",      "Date printed"},
    {39,   "EAD",      "Employer and address"},
    {40,   "OCP",      "Occupation"},
    {41,   "RES",      "Residence of person fingerprinted"},
    {42,   "MIL",      "Military code"},
    {43,   "TSR",      "Type of search requested"},
    {44,   "GEO",      "Geographical area of search"},
    {45,   "DOA",      "Date of arrest"},
    {46,   "DOS",      "Date of arrest-suffix"},
    {47,   "ASL",      "Arrest segment literal set"},
    {48,   "CSR",      "Civil search requested indicator"},
    {49,   "EID",      "Employee identification number"},
    {51,   "CSL",      "Court segment literal set"},
    {52,   "*tbd",     "Request for rap back service"},
    {53,   "OFC",      "Offense category"},
    {54,   "SSD",      "Custody or supervisory status - start date"},
    {55,   "SLE",      "Custody or supervisory status literal"},
    {56,   "ICO",      "Identification comments"},
    {57,   "FNR",      "Finger number(s) requested"},
    {58,   "ITD",      "Image record type desired"},
    {59,   "SRF",      "Search results findings"},
    {60,   "MSG",      "Status/error message"},
    {61,   "CST",      "Case title"},
    {62,   "IMT",      "Image type"},
    {63,   "PTD",      "Person type designator"},
    {64,   "CAN",      "Candidate list set"},
    {65,   "RSR",      "Repository statistics response"},
    {67,   "IMA",      "Image capture equipment set"},
    {69,   "ETC",      "Estimated time to complete"},
    {70,   "RAP",      "Request for electronic rap sheet"},
    {71,   "ACN",      "Action to be taken"},
    {72,   "FIU",      "Fingerprint image(s) updated"},
    {73,   "CRI",      "Controlling agency identifier"},
    {74,   "FGP",      "Finger position"},
    {75,   "ERS",      "Electronic rap sheet"},
    {76,   "PRI",      "Priority"},
    {77,   "CFS",      "Cancel friction ridge search"},
    {78,   "PEN",      "Penetration query response"},
    {79,   "NCR",      "Number of candidates' images returned"},
    {80,   "EXP",      "Response explanation"},
    {81,   "UCN",      "Universal control number (future capability)"},
    {82,   "REC",      "Response code"},
    {83,   "ULF",      "Unsolved latent file"},
    {84,   "AMP",      "Amputated or bandaged set"},
    {85,   "CRN",      "Civil record number"},
    {86,   "SCNA",     "AFIS segment control number"},
    {87,   "TAA",      "Treat as adult"},
    {88,   "NOT",      "Note Field"},
    {89,   "MSC",      "Matchscore"},
    {91,   "RCD1",     "Ridge core delta one for subpattern classification"},
    {92,   "RCD2",     "Ridge core delta two for subpattern classification"},
    {93,   "SPCN",     "Special population cognizant file number (future capability)"},
    {94,   "CCN",      "Court case number (future capability)"},
    {95,   "RFR",      "Request features record (future capability)"},
    {96,   "RPR",      "Request photo record"},
    {98,   "NDR",      "Name of designated repository"},
    {99,   "SAN",      "State arrest number (future capability)"},
    {2001, "NAM1",     "Name-one (future capability)"},
    {2002, "NAM2",     "Name-two (future capability)"},
    {2003, "NAM3",     "Name-three (future capability)"},
    {2004, "NAM4",     "Name-four (future capability)"},
    {2005, "NAM5",     "Name-five (future capability)"},
    {2006, "CSF",      "Cascaded search flag (future capability)"},
    {2007, "SDOB",     "Submitted date of birth (future capability)"},
    {2008, "SNAM",     "Submitted name (future capability)"},
    {2009, "PTY",      "Photo type (future capability)"},
    {2010, "NIR",      "Number of images requested (future capability)"},
    {2011, "*tbd",     "Rap back verification status (future capability)"},
    {2012, "IIR",      "Iris images requested (future capability)"},
    {2013, "DMI",      "Disposition maintenance indicator (future capability)"},
    {2014, "*tbd",     "Rap back eligibility (future capability)"},
    {2015, "*tbd",     "Rap back expiration date (future capability)"},
    {2016, "DNAF",     "DNA flag (future capability)"},
    {2017, "DORI",     "DNA location (future capability)"},
    {2018, "DNAC",     "DNA in codis flag (future capability)"},
    {2019, "SEAL",     "Seal arrest flag (future capability)"},
    {2020, "*tbd",     "Rap back recipient (future capability)"},
    {2021, "IFS",      "Identification firearms sales (future capability)"},
    {2022, "CIDN",     "Contributor assigned identification number"},
    {2023, "SII",      "Supplementary identity information"},
    {2024, "HTI",      "Hit type indicator"},
    {2025, "GEO_TIME", "Geographic coordinate date time stamp (future capability)"},
    {2026, "GEO_CORD", "Geographic coordinate location (future capability)"},
    {2027, "DATUM_ID", "Geographic coordinate datum (future capability)"},
};
// clang-format on

std::span<const CatalogueRow> ProfileRows(int profile) {
  // Profile 0 and unknown numbers give an empty span, so a loop over the result simply does
  // nothing. The spans point into tables with static storage, so nothing is copied and they do not
  // expire. Neither table has an entry for row 1, whose text depends on the encoding; code that
  // writes or resets a profile must handle row 1 itself.
  switch (profile) {
    case 1: return kInterpolRows;
    case 2: return kEbtsRows;
    default: return {};
  }
}

// Gives one row the same number and default description that ResetToNumbers gives the whole table.
// The two must agree, because a profile switch resets single rows with this and relies on the
// untouched rows still holding what the full reset left.
void SetDefaultPair(FieldCatalogue& t, int row) { t.SetNumbered(row, kUserDefinedField); }

// The rows a profile names, over rows that already hold the default pair.
void WriteProfileRows(FieldCatalogue& t, int style, int encoding) {
  // The description of row 1 follows the encoding alone, not the profile. Any encoding value other
  // than 1 counts as traditional. A style that reaches the default case below does not use it.
  const std::string_view row1_description = encoding == 1 ? std::string_view("Record header") : kLenDescription;
  switch (style) {
    case 0:
      // Profile 0 keeps the plain numbers as codes and changes only the two descriptions. These
      // rows are in no table that ProfileRows returns for profile 0, so a later switch away from
      // it has to reset them by name.
      t.SetConstant(1, "1", row1_description);
      t.SetConstant(2, "2", "Image designation character");
      break;
    case 1:
    case 2:
      // Rows missing from the table are not touched, which is why they must hold the default pair
      // beforehand. With profile 1, for example, rows 58 to 62 are not listed and stay numbered,
      // while row 63 becomes "INF".
      for (const CatalogueRow& row : ProfileRows(style)) t.SetConstant(row.field, row.code, row.description);
      // In traditional encoding both profiles use kLenCode. In XML, profile 1 gives "RCC" and
      // profile 2 gives an empty code, so an empty code in row 1 is a deliberate value here and
      // not a row left unfilled.
      t.SetConstant(1, encoding == 1 ? (style == 1 ? "RCC" : "") : kLenCode, row1_description);
      break;
    default:
      break;  // every row holds its number and "User-defined field"
  }
}

}  // namespace

// Returns a reference into a fixed set of seven shared catalogues: three profiles in two
// encodings, and one for all other styles. Records keep using these objects after the template has
// moved to another profile, so a catalogue must not be altered once it is built.
const FieldCatalogue& Type2ProfileCatalogue(int style, int encoding) {
  // Styles other than 0 to 2 all name every row by its number, in either encoding.
  const bool known = style >= 0 && style <= 2;
  // Each known style takes two neighbouring slots, traditional first and XML second. Style 1 in
  // XML gives 1 * 2 + 1 = 3, and style 2 in traditional encoding gives 4. The known styles fill
  // slots 0 to 5, so slot 6 is free for the rest. Another profile would need a larger array, a new
  // number for the last slot and a wider range in the check above.
  const size_t index = known ? static_cast<size_t>(style * 2 + (encoding == 1 ? 1 : 0)) : 6;
  // Each built on its first use; readers on several threads may ask at once.
  static std::array<BuiltOnce<FieldCatalogue>, 7> catalogues;
  // The builder starts from a fully numbered table because WriteProfileRows fills in only the
  // named rows. An unknown style is passed on as -1, which matches no case there, so the numbered
  // rows stay as they are and one slot can serve every such style.
  return catalogues[index].Get([&] {
    // The highest row written is 2027, from the EBTS table; the INTERPOL table ends at 96. The row
    // count has to cover the larger of the two, whichever profile is being built.
    FieldCatalogue t(kType2RowCount);
    t.ResetToNumbers(kUserDefinedField);
    WriteProfileRows(t, known ? style : -1, encoding);
    return t;
  });
}

// Follows the pair recorded by the last fill, not the encoding the store has now. If the current
// encoding changes, the result stays the same until FillType2FieldTemplate runs again, so a caller
// that needs the new names has to fill first.
const FieldCatalogue& CurrentType2Catalogue() {
  const TransactionStore& s = Store();
  // A negative recorded profile, as the store holds before a first fill, is not a known style and
  // therefore selects the shared catalogue in which every row is numbered.
  return Type2ProfileCatalogue(s.type2_template_profile, s.type2_template_encoding);
}

// Brings the store's own grid to a profile by changing it in place, unlike Type2ProfileCatalogue,
// which hands out finished constant tables. Both write their names through WriteProfileRows, so
// for the same profile and encoding the template and the shared catalogue get the same text. The
// steps are to undo the previous profile, write the new one, then record what was written.
void FillType2FieldTemplate(int style) {
  TransactionStore& s = Store();
  FieldCatalogue& t = s.type2_template_grid;
  const int encoding = s.current_encoding == Encoding::kXml ? 1 : 0;  // the profile tables index by 0 and 1
  // Both values must match before the work is skipped. Going from profile 1 traditional to profile
  // 1 XML still needs a fill, because row 1 changes from kLenCode to "RCC". A repeated call with
  // the same pair does not restore rows that other code has changed in the grid.
  if (s.type2_template_profile == style && s.type2_template_encoding == encoding) return;

  // Every row back to its number and "User-defined field": after the first
  // fill only the rows the previous profile named differ from that.
  if (s.type2_template_profile < 0 && s.type2_template_encoding < 0) {
    // Taken only while both recorded values are negative, so nothing is known about the rows yet.
    // Every fill records an encoding of 0 or 1, so later calls take the shorter path below, even
    // after a fill with a negative profile.
    t.ResetToNumbers(kUserDefinedField);
  } else {
    // Rows 1 and 2 are reset by name because the loop below cannot be relied on for them: row 1 is
    // in neither table, and for profile 0 the loop has no rows at all.
    SetDefaultPair(t, 1);
    SetDefaultPair(t, 2);
    // This must use the previous profile, not the new one, or old names would survive. Going from
    // profile 2 to profile 1, row 2027 loses "DATUM_ID" and stays numbered, while row 18 goes from
    // "NAM" through its number to "FIB".
    for (const CatalogueRow& row : ProfileRows(s.type2_template_profile)) SetDefaultPair(t, row.field);
  }

  // At this point every row the previous profile named holds its default pair again, which is the
  // state WriteProfileRows expects.
  WriteProfileRows(t, style, encoding);
  // Recorded last, since the reset above still needs the old profile. CurrentType2Catalogue reads
  // this pair too, so it must describe what the grid really holds.
  s.type2_template_profile = style;
  s.type2_template_encoding = encoding;
}

}  // namespace nist
