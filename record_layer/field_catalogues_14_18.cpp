// Field catalogues of Types 14 (fingerprint), 15 (palm print), 16 (user-defined
// testing image), 17 (iris) and 18 (DNA).
#include "record_layer/field_catalogues.h"

namespace nist {

namespace {

// Marks field numbers that are reserved. With U below it gives every unnamed number in the range
// tables its kind. Both names are private to this source file.
constexpr NumberedRowKind R = NumberedRowKind::kReserved;
// Marks field numbers left to the user. The same number can be of one kind in one record type and
// of the other in the next, so ranges cannot be shared between types.
constexpr NumberedRowKind U = NumberedRowKind::kUserDefined;

// The acquisition-profile descriptions use an en dash (UTF-8 E2 80 93), as
// the standard prints them.
// clang-format off
constexpr CatalogueRow kType14Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Image designation character"},
  {3,   "IMP",  "Impression type"},
  {4,   "SRC",  "Source agency"},
  {5,   "TCD",  "Tenprint capture date"},
  {6,   "HLL",  "Horizontal line length"},
  {7,   "VLL",  "Vertical line length"},
  {8,   "SLC",  "Scale units"},
  {9,   "THPS", "Transmitted horizontal pixel scale"},
  {10,  "TVPS", "Transmitted vertical pixel scale"},
  {11,  "CGA",  "Compression algorithm"},
  {12,  "BPX",  "Bits per pixel"},
  {13,  "FGP",  "Finger position"},
  {14,  "PPD",  "Print position descriptors"},
  {15,  "PPC",  "Print position coordinates"},
  {16,  "SHPS", "Scanned horizontal pixel scale"},
  {17,  "SVPS", "Scanned vertical pixel scale"},
  {18,  "AMP",  "Amputated or bandaged"},
  {20,  "COM",  "Comment"},
  {21,  "SEG",  "Finger segment position"},
  {22,  "NQM",  "NIST quality metric"},
  {23,  "SQM",  "Segmentation quality metric"},
  {24,  "FQM",  "Fingerprint quality metric"},
  {25,  "ASEG", "Alternate finger segment position(s)"},
  {26,  "SCF",  "Simultaneous capture"},
  {27,  "SIF",  "Stitched image flag"},
  {30,  "DMM",  "Device monitoring mode"},
  {31,  "FAP",  "Subject acquisition profile \xE2\x80\x93 fingerprint"},
  {46,  "SUB",  "Image subject condition"},
  {47,  "CON",  "Capture organization name"},
  {901, "FCT",  "Friction ridge capture technology"},
  {902, "ANN",  "Annotation information"},
  {903, "DUI",  "Device unique identifier"},
  {904, "MMS",  "Make/model/serial number"},
  {993, "SAN",  "Source agency name"},
  {994, "EFR",  "External file reference"},
  {995, "ASC",  "Associated context"},
  {996, "HAS",  "Hash"},
  {997, "SOR",  "Source representation"},
  {998, "GEO",  "Geographic sample acquisition location"},
};
// Both ends of a range are included, so {19, 19} is the single field 19. The ranges fill exactly
// the gaps in the named rows: together they cover 1 to 998 once each, and 999 is in neither table.
// When a field gets a name, its number has to leave the range, for example by splitting 32 to 45
// in two.
constexpr NumberedRange kType14Ranges[] = {
  {19,  19,  R},
  {28,  29,  U},
  {32,  45,  R},
  {48,  199, R},
  {200, 900, U},
  {905, 992, U},
};

// Much of this table matches Type-14, but a number does not always mean the same thing. Field 13
// is "PLP" here and "FGP" there, field 24 is "PQM" instead of "FQM", and fields 14, 15, 22 and 23
// have no name here. Copying rows between the two tables needs a check of each number.
constexpr CatalogueRow kType15Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Image designation character"},
  {3,   "IMP",  "Impression type"},
  {4,   "SRC",  "Source agency"},
  {5,   "PCD",  "Palmprint capture date"},
  {6,   "HLL",  "Horizontal line length"},
  {7,   "VLL",  "Vertical line length"},
  {8,   "SLC",  "Scale units"},
  {9,   "THPS", "Transmitted horizontal pixel scale"},
  {10,  "TVPS", "Transmitted vertical pixel scale"},
  {11,  "CGA",  "Compression algorithm"},
  {12,  "BPX",  "Bits per pixel"},
  {13,  "PLP",  "Friction ridge generalized position"},
  {16,  "SHPS", "Scanned horizontal pixel scale"},
  {17,  "SVPS", "Scanned vertical pixel scale"},
  {18,  "AMP",  "Amputated or bandaged"},
  {20,  "COM",  "Comment"},
  {21,  "SEG",  "Palm segment position"},
  {24,  "PQM",  "Palmprint quality metric"},
  {30,  "DMM",  "Device monitoring mode"},
  {31,  "PAP",  "Subject acquisition profile \xE2\x80\x93 palm print"},
  {46,  "SUB",  "Subject condition"},
  {47,  "CON",  "Capture organization name"},
  {901, "FCT",  "Friction ridge capture technology"},
  {902, "ANN",  "Annotation information"},
  {903, "DUI",  "Device unique identifier"},
  {904, "MMS",  "Make/model/serial number"},
  {993, "SAN",  "Source agency name"},
  {994, "EFR",  "External file reference"},
  {995, "ASC",  "Associated context"},
  {996, "HAS",  "Hash"},
  {997, "SOR",  "Source representation"},
  {998, "GEO",  "Geographic sample acquisition location"},
};
// Again covers each number from 1 to 998 that has no name above. Two kinds differ from what the
// Type-14 table might suggest: field 19 is user-defined here and reserved there, and 905 to 992
// are reserved here and user-defined there.
constexpr NumberedRange kType15Ranges[] = {
  {14,  15,  R},
  {19,  19,  U},
  {22,  23,  R},
  {25,  29,  R},
  {32,  45,  R},
  {48,  199, R},
  {200, 900, U},
  {905, 992, R},
};

// Field 13 holds the color space here, not a position as in Types 14 and 15, and field 3 is the
// image type instead of the impression type. Field 901 has no name in this type, although 902 to
// 904 do.
constexpr CatalogueRow kType16Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Image designation character"},
  {3,   "UDI",  "User-defined image type"},
  {4,   "SRC",  "Source agency"},
  {5,   "UTD",  "User-defined image test capture date"},
  {6,   "HLL",  "Horizontal line length"},
  {7,   "VLL",  "Vertical line length"},
  {8,   "SLC",  "Scale units"},
  {9,   "THPS", "Transmitted horizontal pixel scale"},
  {10,  "TVPS", "Transmitted vertical pixel scale"},
  {11,  "CGA",  "Compression algorithm"},
  {12,  "BPX",  "Bits per pixel"},
  {13,  "CSP",  "Color space"},
  {16,  "SHPS", "Scanned horizontal pixel scale"},
  {17,  "SVPS", "Scanned vertical pixel scale"},
  {20,  "COM",  "Comment"},
  {24,  "UQS",  "User-defined image quality metric"},
  {30,  "DMM",  "Device monitoring mode"},
  {902, "ANN",  "Annotation information"},
  {903, "DUI",  "Device unique identifier"},
  {904, "MMS",  "Make/model/serial number"},
  {993, "SAN",  "Source agency name"},
  {994, "EFR",  "External file reference"},
  {995, "ASC",  "Associated context"},
  {996, "HAS",  "Hash"},
  {997, "SOR",  "Source representation"},
  {998, "GEO",  "Geographic sample acquisition location"},
};
// The single-number range for 901 keeps the cover of 1 to 998 complete: 200 to 900 end just before
// it and the named fields 902 to 904 follow it. It is reserved, while the numbers on both sides of
// that group are user-defined.
constexpr NumberedRange kType16Ranges[] = {
  {14,  15,  R},
  {18,  19,  R},
  {21,  23,  R},
  {25,  29,  R},
  {31,  199, R},
  {200, 900, U},
  {901, 901, R},
  {905, 992, U},
};

// Iris records print a few descriptions with other capitals ("Eye Label",
// "Horizontal Line Length", "Make/Model/Serial number"); kept as printed.
constexpr CatalogueRow kType17Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Image designation character"},
  {3,   "ELR",  "Eye Label"},
  {4,   "SRC",  "Source agency"},
  {5,   "ICD",  "Iris capture date"},
  {6,   "HLL",  "Horizontal Line Length"},
  {7,   "VLL",  "Vertical line length"},
  {8,   "SLC",  "Scale units"},
  {9,   "THPS", "Transmitted horizontal pixel scale"},
  {10,  "TVPS", "Transmitted vertical pixel scale"},
  {11,  "CGA",  "Compression algorithm"},
  {12,  "BPX",  "Bits per pixel"},
  {13,  "CSP",  "Color space"},
  {14,  "RAE",  "Rotation angle of eye"},
  {15,  "RAU",  "Rotation uncertainty"},
  {16,  "IPC",  "Image property code"},
  {17,  "DUI",  "Device unique identifier"},
  {18,  "GUI",  "Global unique identifier (deprecated)"},
  {19,  "MMS",  "Make/Model/Serial number"},
  {20,  "ECL",  "Eye color"},
  {21,  "COM",  "Comment"},
  {22,  "SHPS", "Scanned horizontal pixel scale"},
  {23,  "SVPS", "Scanned vertical pixel scale"},
  {24,  "IQS",  "Image quality score"},
  {25,  "EAS",  "Effective acquisition spectrum"},
  {26,  "IRD",  "Iris diameter"},
  {27,  "SSV",  "Specified spectrum values"},
  {28,  "DME",  "Damaged or missing eye"},
  {30,  "DMM",  "Device monitoring mode"},
  {31,  "IAP",  "Subject acquisition profile \xE2\x80\x93 iris"},
  {32,  "ISF",  "Iris storage format"},
  {33,  "IPB",  "Iris pupil boundary"},
  {34,  "ISB",  "Iris sclera boundary"},
  {35,  "UEB",  "Upper eyelid boundary"},
  {36,  "LEB",  "Lower eyelid boundary"},
  {37,  "NEO",  "Non-eyelid occlusions"},
  {40,  "RAN",  "Range"},
  {41,  "GAZ",  "Frontal gaze"},
  {902, "ANN",  "Annotation information"},
  {993, "SAN",  "Source agency name"},
  {994, "EFR",  "External file reference"},
  {995, "ASC",  "Associated context"},
  {996, "HAS",  "Hash"},
  {997, "SOR",  "Source representation"},
  {998, "GEO",  "Geographic sample acquisition location"},
};
// Fields 903 and 904 fall into the last reserved range because this type names the device
// identifier and the make and model at 17 and 19 instead. Field 29 is the one unnamed number below
// 200 that is user-defined.
constexpr NumberedRange kType17Ranges[] = {
  {29,  29,  U},
  {38,  39,  R},
  {42,  199, R},
  {200, 900, U},
  {901, 901, R},
  {903, 992, R},
};

// DNA records have no image size, scale or compression fields, so numbers from 3 upward carry
// other meanings than in the image types, apart from the source agency at 4. The comment field is
// 22 here, against 21 in Type-17 and 20 in Types 14 to 16.
constexpr CatalogueRow kType18Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Image designation character"},
  {3,   "DLS",  "DNA laboratory setting"},
  {4,   "SRC",  "Source agency"},
  {5,   "NAL",  "Number of analyses flag"},
  {6,   "SDI",  "Sample donor information"},
  {7,   "COPR", "Claimed or purported relationship"},
  {8,   "VRS",  "Validated relationship"},
  {9,   "PED",  "Pedigree information"},
  {10,  "STY",  "Sample type"},
  {11,  "STI",  "Sample typing information"},
  {12,  "SCM",  "Sample collection method"},
  {13,  "SCD",  "Sample collection date"},
  {14,  "PSD",  "Profile storage date"},
  {15,  "DPD",  "DNA profile data"},
  {16,  "STR",  "Autosomal STR, X-STR and Y-STR"},
  {17,  "DMD",  "Mitochondrial DNA data"},
  {18,  "UDP",  "DNA user-defined profile data"},
  {19,  "EPD",  "Electropherogram description"},
  {20,  "DGD",  "DNA genotype distribution"},
  {21,  "GAP",  "DNA genotype allele pair"},
  {22,  "COM",  "Comment"},
  {23,  "EPL",  "Electropherogram ladder"},
  {902, "ANN",  "Annotation information"},
  {992, "T2C",  "Type-2 Record cross reference"},
  {993, "SAN",  "Source agency name"},
  {995, "ASC",  "Associated context"},
  {998, "GEO",  "Geographic sample acquisition location"},
};
// The high numbers are split more finely than in the other types because 992 has a name and 994,
// 996 and 997 do not. Field 994 is user-defined between two named fields, while 996 and 997 are
// reserved, so these cannot be merged into one range.
constexpr NumberedRange kType18Ranges[] = {
  {24,  199, R},
  {200, 900, U},
  {901, 901, R},
  {903, 991, R},
  {994, 994, U},
  {996, 997, R},
};

// Joins each record type to its named rows and its ranges. The two tables in an entry must belong
// to the same type, since the ranges fit only the gaps of their own rows. A type left out of this
// list cannot be found by the lookup, even if its tables exist.
constexpr TaggedCatalogueSpec kSpecs[] = {
  {14, kType14Rows, kType14Ranges},
  {15, kType15Rows, kType15Ranges},
  {16, kType16Rows, kType16Ranges},
  {17, kType17Rows, kType17Ranges},
  {18, kType18Rows, kType18Ranges},
};
// clang-format on

}  // namespace

// Searches by record type, so the order of the entries does not matter. Type 16 passes over the
// entries for 14 and 15 and returns the address of the third. The result points into a constant
// table with static storage: it stays valid and the caller must not free it.
const TaggedCatalogueSpec* CatalogueSpec14To18(int record_type) {
  // The loop variable has to be a reference, because its address is returned. With a copy, the
  // pointer would refer to a local object that is gone when the function ends.
  for (const auto& spec : kSpecs)
    if (spec.record_type == record_type) return &spec;
  // Any type outside 14 to 18, such as 13, ends here, so a caller must test for null before using
  // the result.
  return nullptr;
}

}  // namespace nist
