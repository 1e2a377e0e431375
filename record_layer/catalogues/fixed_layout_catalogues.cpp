/*
 * Supplies the field names of record types 3 to 9 from constant tables, plus the header sizes and
 * row counts of types 3 to 8 and the vendor labels of Type-9 fields. For types 3 to 8 a type
 * number selects a row table and a row count, from which a catalogue is built on first request and
 * then shared. Type 9 has its own path, because its catalogue also needs numbered runs with many
 * different descriptions. The vendor labels come from a separate block table and do not depend on
 * any catalogue. Unknown type numbers give 0, an empty span or nullptr instead of an error.
 */
#include "record_layer/catalogues/fixed_layout_catalogues.h"

#include <array>
#include <string>

#include "record_layer/catalogues/built_once.h"

namespace nist {

namespace {

// clang-format off
// Types 3 to 6 share one layout; row 8 names the compression.
#define ROWS_3_TO_6(code8, description8)         \
    {1, "LEN", "Logical record length"},         \
    {2, "IDC", "Image designation character"},   \
    {3, "IMP", "Impression type"},               \
    {4, "FGP", "Finger position"},               \
    {5, "ISR", "Image scanning resolution"},     \
    {6, "HLL", "Horizontal line length"},        \
    {7, "VLL", "Vertical line length"},          \
    {8, code8, description8}
// Types 3 and 4 both use this table. Only row 8 differs from kType5Rows, so a change to one of the
// first seven rows belongs in the macro and reaches all four types.
constexpr CatalogueRow kType3Rows[] = {ROWS_3_TO_6("GCA", "Grayscale compression algorithm")};
// Types 5 and 6 are binary images.
constexpr CatalogueRow kType5Rows[] = {ROWS_3_TO_6("BCA", "Binary compression algorithm")};
#undef ROWS_3_TO_6

// "Gray-scale" is spelled so here only.
constexpr CatalogueRow kType7Rows[] = {
    {1, "LEN", "Logical record length"},
    {2, "IDC", "Image designation character"},
    {3, "IMT", "Image type"},
    {4, "IMD", "Image description"},
    {5, "PCN", "Pattern classification"},
    {6, "IMR", "Image capture resolution"},
    {7, "HLL", "Horizontal line length"},
    {8, "VLL", "Vertical line length"},
    {9, "GCA", "Gray-scale compression algorithm"},
};

// There is no compression row, so the table ends at 7. The line lengths are fields 6 and 7 as in
// types 3 to 6, while Type 7 has them at 8 and one before it, because it places other fields
// first.
constexpr CatalogueRow kType8Rows[] = {
    {1, "LEN", "Logical record length"},
    {2, "IDC", "Image designation character"},
    {3, "SIG", "Signature type"},
    {4, "SRT", "Signature representation type"},
    {5, "ISR", "Image scanning resolution"},
    {6, "HLL", "Horizontal line length"},
    {7, "VLL", "Vertical line length"},
};

// Type-9: legacy fields 1 to 12, INCITS 378 (M1) 126 to 141, other feature
// sets 176 to 179, Extended Feature Set 300 to 381, annotation and device
// fields 901 to 904. Rows 176 to 178 carry a hyphen-minus, 179 an en dash.
constexpr CatalogueRow kType9Rows[] = {
    {1,   "LEN",    "Logical record length"},
    {2,   "IDC",    "Image designation character"},
    {3,   "IMP",    "Impression type"},
    {4,   "FMT",    "Minutiae format"},
    {5,   "OFR",    "Originating fingerprint reading system"},
    {6,   "FGP",    "Finger position"},
    {7,   "FPC",    "Fingerprint pattern classification"},
    {8,   "CRP",    "Core position"},
    {9,   "DLT",    "Delta(s) position"},
    {10,  "MIN",    "Number of minutiae"},
    {11,  "RDG",    "Minutiae ridge count indicator"},
    {12,  "MRC",    "Minutiae and ridge count data"},
    {126, "CBI",    "M1 CBEFF information"},
    {127, "CEI",    "M1 capture equipment identification"},
    {128, "HLL",    "M1 horizontal line length"},
    {129, "VLL",    "M1 vertical line length"},
    {130, "SLC",    "M1 scale units"},
    {131, "THPS",   "M1 transmitted horizontal pixel scale"},
    {132, "TVPS",   "M1 transmitted vertical pixel scale"},
    {133, "FVW",    "M1 finger view"},
    {134, "M1_FGP", "M1 friction ridge generalized position"},
    {135, "FQD",    "M1 friction ridge quality data"},
    {136, "NOM",    "M1 number of minutiae"},
    {137, "FMD",    "M1 finger minutiae data"},
    {138, "RCI",    "M1 ridge count information"},
    {139, "CIN",    "M1 core information"},
    {140, "DIN",    "M1 delta information"},
    {141, "ADA",    "M1 additional delta angles"},
    {176, "OOD",    "Other feature sets - owner or developer"},
    {177, "PAG",    "Other feature sets - processing algorithm"},
    {178, "SOD",    "Other feature sets - system or device"},
    {179, "DTX",    "Other feature sets \u2013 contact information"},
    {300, "ROI",    "EFS region of interest"},
    {301, "ORT",    "EFS orientation"},
    {302, "FPP",    "EFS finger - palm - plantar position"},
    {303, "FSP",    "EFS feature set profile"},
    {307, "PAT",    "EFS pattern classification"},
    {308, "RQM",    "EFS ridge quality/confidence map"},
    {309, "RQF",    "EFS ridge quality map format"},
    {310, "RFM",    "EFS ridge flow map"},
    {311, "RFF",    "EFS ridge flow map format"},
    {312, "RWM",    "EFS ridge wavelength map"},
    {313, "RWF",    "EFS ridge wavelength map format"},
    {314, "TRV",    "EFS tonal reversal"},
    {315, "PLR",    "EFS possible lateral reversal"},
    {316, "FQM",    "EFS friction ridge quality metric"},
    {317, "PGS",    "EFS possible growth or shrinkage"},
    {320, "COR",    "EFS cores"},
    {321, "DEL",    "EFS deltas"},
    {322, "CDR",    "EFS core delta ridge counts"},
    {323, "CPR",    "EFS center point of reference"},
    {324, "DIS",    "EFS distinctive features"},
    {325, "NCOR",   "EFS no cores present"},
    {326, "NDEL",   "EFS no deltas present"},
    {327, "NDIS",   "EFS no distinctive features present"},
    {331, "MIN",    "EFS minutiae"},
    {332, "MRA",    "EFS minutiae ridge count algorithm"},
    {333, "MRC",    "EFS minutiae ridge counts"},
    {334, "NMIN",   "EFS no minutiae present"},
    {335, "RCC",    "EFS minutiae ridge count confidence"},
    {340, "DOT",    "EFS dots"},
    {341, "INR",    "EFS incipient ridges"},
    {342, "CLD",    "EFS creases and linear discontinuities"},
    {343, "REF",    "EFS ridge edge features"},
    {344, "NPOR",   "EFS no pores present"},
    {345, "POR",    "EFS pores"},
    {346, "NDOT",   "EFS no dots present"},
    {347, "NINR",   "EFS no incipient ridges present"},
    {348, "NCLD",   "EFS no creases or linear discontinuities present"},
    {349, "NREF",   "EFS no ridge edge features present"},
    {350, "MFD",    "EFS method of feature detection"},
    {351, "COM",    "EFS comments"},
    {352, "LPM",    "EFS latent processing method"},
    {353, "EAA",    "EFS examiner analysis assessment"},
    {354, "EOF",    "EFS evidence of fraud"},
    {355, "LSB",    "EFS latent substrate"},
    {356, "LMT",    "EFS latent matrix"},
    {357, "LQI",    "EFS local quality issues"},
    {360, "AOC",    "EFS area of correspondence"},
    {361, "CPF",    "EFS corresponding points or features"},
    {362, "ECD",    "EFS examiner comparison determination"},
    {363, "RRC",    "EFS relative rotation of corresponding print"},
    {372, "SIM",    "EFS skeletonized image"},
    {373, "RPS",    "EFS ridge path segments"},
    {380, "TPL",    "EFS temporary lines"},
    {381, "FCC",    "EFS feature color and comment"},
    {901, "ULA",    "Universal latent workstation annotation information"},
    {902, "ANN",    "Annotation information"},
    {903, "DUI",    "Device unique identifier"},
    {904, "MMS",    "Make/model/serial number"},
};

// A run of Type-9 rows without mnemonic and what they are described as.
struct Type9NumberedRange {
  int first;                     // first field number of the run
  int last;                      // last field number, inclusive
  std::string_view description;  // every row of the run
};

// Has the same wording as kReservedField but is a separate constant, so editing one does not
// change the other. Type-9 runs hold their text directly, as the two values of NumberedRowKind
// could not tell the vendor descriptions apart.
constexpr std::string_view kFutureDefinition = "Reserved for future definition";

// Listed in field order; the named rows fill the gaps between them.
constexpr Type9NumberedRange kType9Ranges[] = {
    {13,  30,  "Reserved for FBI / IAFIS feature set"},
    {31,  55,  "Reserved for 3M (Cogent) feature set"},
    {56,  70,  "Reserved for MorphoTrak (legacy Motorola) feature set"},
    {71,  99,  "Reserved for MorphoTrak feature set"},
    {100, 125, "Reserved for NEC feature set"},
    {142, 150, kFutureDefinition},
    {151, 175, "Reserved for L1-Identix feature set"},
    {180, 225, "Other feature sets \u2013 user-defined fields"},
    {226, 299, kFutureDefinition},
    {304, 306, kFutureDefinition},
    {318, 319, kFutureDefinition},
    {328, 330, kFutureDefinition},
    {336, 339, kFutureDefinition},
    {358, 359, kFutureDefinition},
    {364, 371, kFutureDefinition},
    {374, 379, kFutureDefinition},
    {382, 900, kFutureDefinition},
    {905, 998, kFutureDefinition},
};

// Vendor blocks of the Type-9 fields from 13 on; 176 and above belong to no
// single vendor.
struct VendorBlock {
  int last;                // last field number of the block
  std::string_view label;  // written into the FMT value cell
};
// Must stay in rising order of last, because Type9VendorLabel takes the first block that reaches
// the field. Each block starts where the one before it ends: the block ending at 150 covers 126 to
// 150, which includes the named rows 126 to 141 and the reserved run 142 to 150. The labels are
// worded independently of the descriptions in kType9Ranges.
constexpr VendorBlock kVendorBlocks[] = {
    {30,  "U (IAFIS)"},
    {55,  "U (Cogent Systems)"},
    {70,  "U (Motorola)"},
    {99,  "U (Sagem Morpho)"},
    {125, "U (NEC)"},
    {150, "U (M1-378)"},
    {175, "U (Identix)"},
};
constexpr std::string_view kUnknownVendor = "U (Unknown Vendor)";
// clang-format on

constexpr int kType9Rows999 = 999;

// Rows missing from the table keep the state the FieldCatalogue constructor gave them. For types 3
// to 8 that is row 0 alone; for Type 9 it also includes the numbered runs, which Type9Catalogue
// fills in afterwards.
FieldCatalogue BuildFromRows(std::span<const CatalogueRow> rows, int row_count) {
  FieldCatalogue catalogue(row_count);
  for (const CatalogueRow& row : rows) catalogue.SetConstant(row.field, row.code, row.description);
  return catalogue;
}

// Moves types 3 to 8 down to slots 0 to 5, which matches the six entries of the cache in
// FixedLayoutCatalogue. Extending the range of types means enlarging that array too.
int FixedSlot(int record_type) { return record_type >= 3 && record_type <= 8 ? record_type - 3 : -1; }

}  // namespace

// The size is a constant of each type and is not computed from the row tables, so a change to a
// table has no effect on it. A result of 0 marks a type that this function does not cover.
int FixedLayoutHeaderSize(int record_type) {
  switch (record_type) {
    case 3: case 4: case 5: case 6: return 18;
    case 7: return 33;
    case 8: return 12;
    default: return 0;
  }
}

// The count is one more than the highest field number, because row 0 is counted as well: types 3
// to 6 end at field 8 and have 9 rows, Type 7 ends at 9 and has 10, Type 8 ends at 7 and has 8.
// Adding a row to a table requires raising its count here.
int FixedLayoutRowCount(int record_type) {
  switch (record_type) {
    case 3: case 4: case 5: case 6: return 9;
    case 7: return 10;
    case 8: return 8;
    default: return 0;
  }
}

// The spans refer to static tables and stay valid after the call. Other types give an empty span,
// so a loop over the result simply does nothing.
std::span<const CatalogueRow> FixedLayoutRows(int record_type) {
  switch (record_type) {
    case 3: case 4: return kType3Rows;
    case 5: case 6: return kType5Rows;
    case 7: return kType7Rows;
    case 8: return kType8Rows;
    default: return {};
  }
}

// Rejects other types before the array is indexed. Types that share a row table still have their
// own slots, so 3 and 4 return different catalogue objects with equal contents; compare the
// contents, not the addresses.
const FieldCatalogue* FixedLayoutCatalogue(int record_type) {
  const int slot = FixedSlot(record_type);
  if (slot < 0) return nullptr;
  static std::array<BuiltOnce<FieldCatalogue>, 6> built;
  return &built[static_cast<size_t>(slot)].Get(
      [&] { return BuildFromRows(FixedLayoutRows(record_type), FixedLayoutRowCount(record_type)); });
}

// Returns only the rows with a mnemonic, without the numbered runs; the full set of rows is in
// Type9Catalogue.
std::span<const CatalogueRow> Type9NamedRows() { return kType9Rows; }

// Builds the whole table inside the initializer of a static local, which the language runs once,
// on the first call, even if several threads arrive together. Later calls only return the address.
const FieldCatalogue* Type9Catalogue() {
  static const FieldCatalogue catalogue = [] {
    FieldCatalogue c = BuildFromRows(kType9Rows, kType9Rows999);
    // Adds the rows without mnemonic after the named ones. The loop does not check the table size,
    // so each run must end at 998 or lower, and it must not overlap a named row.
    for (const Type9NumberedRange& range : kType9Ranges)
      for (int field = range.first; field <= range.last; ++field)
        c.SetNumbered(field, range.description);
    return c;
  }();
  return &catalogue;
}

std::string_view Type9VendorLabel(int field_number) {
  // The fields below 13 belong to no vendor and give an empty label, which also applies to zero
  // and negative numbers. Without this test they would match the first block, which stores only
  // its upper end.
  if (field_number < 13) return {};
  // Takes the first block whose end is not below the field: 31 passes the block ending at 30 and
  // stops at 55, giving "U (Cogent Systems)", while 140 stops at 150 and gives "U (M1-378)".
  for (const VendorBlock& block : kVendorBlocks)
    if (field_number <= block.last) return block.label;
  // Reached from 176 on, without an upper limit, so named fields such as 300 also get this label.
  return kUnknownVendor;
}

}  // namespace nist
