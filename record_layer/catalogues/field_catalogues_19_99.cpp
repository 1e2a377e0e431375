// Field catalogues of Types 19 (plantar), 20 (source representation),
// 21 (associated context), 22 (non-photographic imagery), 98 (information
// assurance) and 99 (CBEFF biometric data).
#include "record_layer/catalogues/field_catalogues.h"

namespace nist {

namespace {

// The two kinds select the text in BuildFieldCatalogue; the tables below hold no description for
// their numbered runs.
constexpr NumberedRowKind R = NumberedRowKind::kReserved;
constexpr NumberedRowKind U = NumberedRowKind::kUserDefined;

// clang-format off
// Plantar records print the mnemonic itself as the description of the
// trailing fields (901 .. 904, 993 .. 998); field 31 has an en dash
// (UTF-8 E2 80 93), fields 19 and 24 plain hyphens.
constexpr CatalogueRow kType19Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Image designation character"},
  {3,   "IMP",  "Impression type"},
  {4,   "SRC",  "Source agency"},
  {5,   "PCD",  "Plantar capture date"},
  {6,   "HLL",  "Horizontal line length"},
  {7,   "VLL",  "Vertical line length"},
  {8,   "SLC",  "Scale units"},
  {9,   "THPS", "Transmitted horizontal pixel scale"},
  {10,  "TVPS", "Transmitted vertical pixel scale"},
  {11,  "CGA",  "Compression algorithm"},
  {12,  "BPX",  "Bits per pixel"},
  {13,  "FGP",  "Friction ridge (plantar) generalized position"},
  {16,  "SHPS", "Scanned horizontal pixel scale"},
  {17,  "SVPS", "Scanned vertical pixel scale"},
  {18,  "AMP",  "Amputated or bandaged"},
  {19,  "FSP",  "Friction ridge - toe segment position(s)"},
  {20,  "COM",  "Comment"},
  {21,  "SEG",  "Plantar segment position"},
  {24,  "FQM",  "Friction ridge - plantar print quality metric"},
  {30,  "DMM",  "Device monitoring mode"},
  {31,  "TAP",  "Subject acquisition profile \xE2\x80\x93 toe and plantar print"},
  {46,  "SUB",  "Image subject condition"},
  {47,  "CON",  "Capture organization name"},
  {901, "FCT",  "FCT"},
  {902, "ANN",  "ANN"},
  {903, "DUI",  "DUI"},
  {904, "MMS",  "MMS"},
  {993, "SAN",  "SAN"},
  {994, "EFR",  "EFR"},
  {995, "ASC",  "ASC"},
  {996, "HAS",  "HAS"},
  {997, "SOR",  "SOR"},
  {998, "GEO",  "GEO"},
};
// Named fields break the reserved area below 200 into five runs: 14 to 15, 22 to 23, 25 to 29, 32
// to 45 and 48 to 199. The run 905 to 992 is reserved, whereas the same numbers in Type 13 are
// user-defined, so the tail of one friction ridge table cannot be copied to the other.
constexpr NumberedRange kType19Ranges[] = {
  {14,  15,  R},
  {22,  23,  R},
  {25,  29,  R},
  {32,  45,  R},
  {48,  199, R},
  {200, 900, U},
  {905, 992, R},
};

// Fields 1 to 22 are all named, so the first run starts at 23. Field numbers shift against the
// image types: SHPS and SVPS are 17 and 18 here but 16 and 17 in Type 19, so code must not reuse a
// field number across types on the strength of its mnemonic.
constexpr CatalogueRow kType20Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Information designation character"},
  {3,   "CAR",  "SRN cardinality"},
  {4,   "SRC",  "Source agency"},
  {5,   "SRD",  "Source representation date"},
  {6,   "HLL",  "Horizontal line length"},
  {7,   "VLL",  "Vertical line length"},
  {8,   "SLC",  "Scale units"},
  {9,   "THPS", "Transmitted horizontal pixel scale"},
  {10,  "TVPS", "Transmitted vertical pixel scale"},
  {11,  "CGA",  "Compression algorithm"},
  {12,  "BPX",  "Bits per pixel"},
  {13,  "CSP",  "Color space"},
  {14,  "AQS",  "Acquisition source"},
  {15,  "SFT",  "Source representation format"},
  {16,  "SEG",  "Segments"},
  {17,  "SHPS", "Scanned horizontal pixel scale"},
  {18,  "SVPS", "Scanned vertical pixel scale"},
  {19,  "TIX",  "Time index"},
  {20,  "COM",  "Comment"},
  {21,  "SRN",  "Source representation number"},
  {22,  "ICDR", "Imagery capture date range estimate"},
  {902, "ANN",  "Annotation information"},
  {903, "DUI",  "Device unique identifier"},
  {904, "MMS",  "Make/model/serial number"},
  {993, "SAN",  "Source agency name"},
  {994, "EFR",  "External file reference"},
  {995, "ASC",  "Associated context"},
  {996, "HAS",  "Hash"},
  {998, "GEO",  "Geographic sample acquisition location"},
};
// User-defined fields begin at 100, not at 200 as in Type 19. Field 997 is a run of one between
// the named rows 996 and 998.
constexpr NumberedRange kType20Ranges[] = {
  {23,  99,  R},
  {100, 900, U},
  {901, 901, R},
  {905, 992, R},
  {997, 997, R},
};

// Field 3 has no mnemonic in this type and appears as a reserved run instead. The numbers jump
// from 6 to 15 and from 16 to 19, and each jump needs its own run in kType21Ranges.
constexpr CatalogueRow kType21Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Image designation character"},
  {4,   "SRC",  "Source agency"},
  {5,   "ACD",  "Associated context date"},
  {6,   "MDI",  "Medical device information"},
  {15,  "AFT",  "Associated context format"},
  {16,  "SEG",  "Segments"},
  {19,  "TIX",  "Time index"},
  {20,  "COM",  "Comment"},
  {21,  "ACN",  "Associated context number"},
  {22,  "ICDR", "Imagery capture date range estimate"},
  {46,  "SUB",  "Image subject condition"},
  {47,  "CON",  "Capture organization name"},
  {902, "ANN",  "Annotation information"},
  {993, "SAN",  "Source agency name"},
  {994, "EFR",  "External file reference"},
  {996, "HAS",  "Hash"},
  {998, "GEO",  "Geographic sample acquisition location"},
};
// The most broken-up list of this file: 995 and 997 are single reserved fields that alternate with
// the named 994, 996 and 998. Merging them into one run would cover 996 a second time.
constexpr NumberedRange kType21Ranges[] = {
  {3,   3,   R},
  {7,   14,  R},
  {17,  18,  R},
  {23,  45,  R},
  {48,  99,  R},
  {100, 900, U},
  {901, 901, R},
  {903, 992, R},
  {995, 995, R},
  {997, 997, R},
};

// The capitals in "Information Designation Character" and "Type-2 Record cross reference" differ
// from the other tables. The text is shown as it stands, so keep the spelling when editing nearby
// rows.
constexpr CatalogueRow kType22Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Information Designation Character"},
  {3,   "ICD",  "Imagery capture date"},
  {4,   "SRC",  "Source agency"},
  {5,   "ICDR", "Imagery capture date range estimate"},
  {6,   "BIC",  "Body image code"},
  {20,  "COM",  "Comment"},
  {46,  "SUB",  "Image subject condition"},
  {47,  "CON",  "Capture organization name"},
  {101, "ITYP", "Non-photographic imagery type code"},
  {102, "IFMT", "Non-photographic imagery data format code"},
  {103, "DRID", "Dental radiograph image data"},
  {902, "ANN",  "Annotation information"},
  {903, "DUI",  "Device unique identifier"},
  {904, "MMS",  "Make/model/serial number"},
  {992, "T2C",  "Type-2 Record cross reference"},
  {993, "SAN",  "Source agency name"},
  {994, "EFR",  "External file reference"},
  {995, "ASC",  "Associated context"},
  {996, "HAS",  "Hash"},
  {997, "SOR",  "Source representation"},
  {998, "GEO",  "Geographic sample acquisition location"},
};
// The reserved run goes on to 100 because the first named field of the next block is 101. After
// 103 the fields are reserved again up to 199, so the user-defined part starts at 200, unlike in
// Types 20 and 21.
constexpr NumberedRange kType22Ranges[] = {
  {7,   19,  R},
  {21,  45,  R},
  {48,  100, R},
  {104, 199, R},
  {200, 900, U},
  {901, 901, R},
  {905, 991, R},
};

// Field 900 is the audit log, so the user-defined run stops at 899.
constexpr CatalogueRow kType98Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Information designation character"},
  {3,   "DFO",  "IA data format owner"},
  {4,   "SRC",  "Source agency"},
  {5,   "DFT",  "IA data format type"},
  {6,   "DCD",  "IA data creation date"},
  {900, "ALF",  "Audit log"},
  {901, "ARN",  "Audit revision number"},
  {993, "SAN",  "Source agency name"},
};
// Field 901 is named in this type, so the run after it starts at 902 and there is no single run
// for 901. Field 993 is the only named one above 901 and splits the rest into 902 to 992 and 994
// to 998.
constexpr NumberedRange kType98Ranges[] = {
  {7,   199, R},
  {200, 899, U},
  {902, 992, R},
  {994, 998, R},
};

// Mnemonics identify a field only within one type: DCD is field 6 in Type 98 and field 24 in Type
// 11, and SEG is 21 in Type 19 but 16 in Types 20 and 21. A search by mnemonic needs the record
// type as well.
constexpr CatalogueRow kType99Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Image designation character"},
  {4,   "SRC",  "Source agency"},
  {5,   "BCD",  "Biometric creation date"},
  {100, "HDV",  "CBEFF header version"},
  {101, "BTY",  "Biometric type"},
  {102, "BDQ",  "Biometric data quality"},
  {103, "BFO",  "BDB format owner"},
  {104, "BFT",  "BDB format type"},
  {902, "ANN",  "Annotation information"},
  {903, "DUI",  "Device unique identifier"},
  {904, "MMS",  "Make/model/serial number"},
  {993, "SAN",  "Source agency name"},
  {995, "ASC",  "Associated context"},
  {996, "HAS",  "Hash"},
  {997, "SOR",  "Source representation"},
  {998, "GEO",  "Geographic sample acquisition location"},
};
// Fields 100 to 104 are named, so the reserved fields below 200 form two long runs, 6 to 99 and
// 105 to 199. Field 994 is reserved here although its neighbours 993 and 995 are named.
constexpr NumberedRange kType99Ranges[] = {
  {3,   3,   R},
  {6,   99,  R},
  {105, 199, R},
  {200, 900, U},
  {901, 901, R},
  {905, 992, R},
  {994, 994, R},
};

// Entries are found by comparing record_type, not by position, so the jump from 22 to 98 needs no
// filler and the order is free. A type number must occur once, since the search stops at the first
// match.
constexpr TaggedCatalogueSpec kSpecs[] = {
  {19, kType19Rows, kType19Ranges},
  {20, kType20Rows, kType20Ranges},
  {21, kType21Rows, kType21Ranges},
  {22, kType22Rows, kType22Ranges},
  {98, kType98Rows, kType98Ranges},
  {99, kType99Rows, kType99Ranges},
};
// clang-format on

}  // namespace

// Gives nullptr for a type outside this group. TaggedCatalogueSpecOf asks this group last and
// passes that nullptr on as its own answer.
const TaggedCatalogueSpec* CatalogueSpec19To99(int record_type) { return FindCatalogueSpec(kSpecs, record_type); }

}  // namespace nist
