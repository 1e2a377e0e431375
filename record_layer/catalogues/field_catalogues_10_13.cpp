// Field catalogues of Types 10 (face, scars, marks, tattoos), 11 (voice),
// 12 (forensic dental) and 13 (latent friction ridge), and the lookup that
// builds every tagged type's shared catalogue on first use.
#include <array>

#include "record_layer/catalogues/built_once.h"
#include "record_layer/catalogues/field_catalogues.h"

namespace nist {

namespace {

// Short names keep the columns of the range tables narrow. They sit in the unnamed namespace, as
// kSpecs does, so the sibling catalogue file can define the same names without a clash at link
// time.
constexpr NumberedRowKind R = NumberedRowKind::kReserved;
constexpr NumberedRowKind U = NumberedRowKind::kUserDefined;

// clang-format off
constexpr CatalogueRow kType10Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Image designation character"},
  {3,   "IMT",  "Image type"},
  {4,   "SRC",  "Source agency"},
  {5,   "PHD",  "Photo capture date"},
  {6,   "HLL",  "Horizontal line length"},
  {7,   "VLL",  "Vertical line length"},
  {8,   "SLC",  "Scale units"},
  {9,   "THPS", "Transmitted horizontal pixel scale"},
  {10,  "TVPS", "Transmitted vertical pixel scale"},
  {11,  "CGA",  "Compression algorithm"},
  {12,  "CSP",  "Color space"},
  {13,  "SAP",  "Subject acquisition profile"},
  {14,  "FIP",  "Face image bounding box coordinates in full image"},
  {15,  "FPFI", "Face image path coordinates in full image"},
  {16,  "SHPS", "Scanned horizontal pixel scale"},
  {17,  "SVPS", "Scanned vertical pixel scale"},
  {18,  "DIST", "Distortion"},
  {19,  "LAF",  "Lighting Artifacts"},
  {20,  "POS",  "Subject pose"},
  {21,  "POA",  "Pose offset angle"},
  {22,  "PXS",  "Photo description (legacy field)"},
  {23,  "PAS",  "Photo acquisition source"},
  {24,  "SQS",  "Subject quality score"},
  {25,  "SPA",  "Subject pose angles"},
  {26,  "SXS",  "Subject facial description"},
  {27,  "SEC",  "Subject eye color"},
  {28,  "SHC",  "Subject hair color"},
  {29,  "FFP",  "2d facial feature points"},
  {30,  "DMM",  "Device monitoring mode"},
  {31,  "TMC",  "Tiered markup collection"},
  {32,  "3DF",  "3d facial feature points"},
  {33,  "FEC",  "Feature contours"},
  {34,  "ICDR", "Image capture date range estimate"},
  {38,  "COM",  "Comment"},
  {39,  "T10",  "Type-10 reference number"},
  {40,  "SMT",  "NCIC SMT Code"},
  {41,  "SMS",  "SMT size or size of injury or identifying characteristic"},
  {42,  "SMD",  "SMT descriptors"},
  {43,  "COL",  "Tattoo color"},
  {44,  "ITX",  "Image transform"},
  {45,  "OCC",  "Occlusions"},
  {46,  "SUB",  "Image subject condition"},
  {47,  "CON",  "Capture organization name"},
  {48,  "PID",  "Suspected patterned injury detail"},
  {49,  "CID",  "Cheiloscopic image description"},
  {50,  "VID",  "Dental visual image data information"},
  {51,  "RSP",  "Ruler or scale presence"},
  {902, "ANN",  "Annotation information"},
  {903, "DUI",  "Device unique identifier"},
  {904, "MMS",  "Make/model/serial number"},
  {992, "T2C",  "Type-2 record cross reference"},
  {993, "SAN",  "Source agency name"},
  {994, "EFR",  "External file reference"},
  {995, "ASC",  "Associated context"},
  {996, "HAS",  "Hash"},
  {997, "SOR",  "Source representation"},
  {998, "GEO",  "Geographic sample acquisition location"},
};
// The runs fill exactly the gaps that kType10Rows leaves: 1 to 34 are named, 35 to 37 a run, 38 to
// 51 named, 52 to 901 runs, 902 to 904 named, 905 to 991 a run, 992 to 998 named. Giving field 35
// a mnemonic therefore also means shortening the first run to 36 to 37. Neighbouring runs such as
// 52 to 199 and 200 to 900 stay apart because their kinds differ.
constexpr NumberedRange kType10Ranges[] = {
  {35,  37,  R},
  {52,  199, R},
  {200, 900, U},
  {901, 901, R},
  {905, 991, R},
};

// Numbers seen in other types do not carry over: 903, 904, 992 and 998 are reserved here, while
// Type 10 names all four. The geographical field of a voice record is 32, not 998.
constexpr CatalogueRow kType11Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Image designation character"},
  {3,   "AOD",  "Audio object descriptor code"},
  {4,   "SRC",  "Source agency"},
  {5,   "VRSO", "Voice recording source organization"},
  {6,   "VRC",  "Voice recording content descriptor"},
  {7,   "AREC", "Audio recording device"},
  {8,   "AQS",  "Acquisition source"},
  {9,   "RCD",  "Record creation date"},
  {10,  "VRD",  "Voice recording creation date"},
  {11,  "TRD",  "Total recording duration"},
  {12,  "PMO",  "Physical media object"},
  {13,  "CONT", "Container"},
  {14,  "CDC",  "Codec"},
  {21,  "RED",  "Redaction"},
  {22,  "RDD",  "Redaction diary"},
  {23,  "DIS",  "Discontinuities"},
  {24,  "DCD",  "Discontinuities diary"},
  {25,  "VOC",  "Vocal content"},
  {26,  "VCD",  "Vocal content diary"},
  {27,  "OCON", "Other content"},
  {28,  "OCD",  "Other content diary"},
  {32,  "SGEO", "Vocal segment geographical information"},
  {33,  "SQV",  "Vocal segment quality values"},
  {34,  "VCI",  "Vocal segment collision identifier"},
  {35,  "PPY",  "Vocal segment processing priority"},
  {36,  "VSCD", "Vocal segment content description"},
  {37,  "SCC",  "Vocal segment speaker characteristics"},
  {38,  "SCH",  "Vocal segment channel"},
  {51,  "COM",  "COM"},  // printed with the mnemonic as its description
  {902, "ANN",  "Annotation information"},
  {993, "SAN",  "Source agency name"},
  {994, "EFR",  "External file reference"},
  {995, "ASC",  "Associated context"},
  {996, "HAS",  "Hash"},
  {997, "SOR",  "Source representation"},
};
// Voice records leave fields 100 on to the user, not 200 on.
constexpr NumberedRange kType11Ranges[] = {
  {15,  20,  R},
  {29,  31,  R},
  {39,  50,  R},
  {52,  99,  R},
  {100, 900, U},
  {901, 901, R},
  {903, 992, R},
  {998, 998, R},
};

// Several descriptions differ slightly from those of other types, such as "(IDC)" in field 2 or
// the hyphen in "cross-reference". They are shown exactly as written, so making them uniform would
// change the output.
constexpr CatalogueRow kType12Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Image designation character (IDC)"},
  {3,   "FDS",  "Forensic dental setting"},
  {4,   "SRC",  "Source agency identification ID"},
  {6,   "DSI",  "Dental subject information"},
  {7,   "ODES", "Original dental encoding system information"},
  {8,   "TDES", "Transmittal dental encoding system information"},
  {9,   "HDD",  "Dental history data detail"},
  {10,  "TDD",  "Tooth data detail"},
  {11,  "MDD",  "Mouth data detail"},
  {12,  "DSTI", "Dental study and tooth imprints"},
  {20,  "COM",  "Comment"},
  {47,  "CON",  "Capture organization name"},
  {902, "ANN",  "Annotation information"},
  {990, "T10C", "Type-10 record cross-reference"},
  {991, "T22C", "Type-22 record cross-reference"},
  {992, "T2C",  "Type-2 record cross-reference"},
  {993, "SAN",  "Source agency name"},
  {994, "EFR",  "External file reference"},
  {995, "ASC",  "Associated context"},
  {996, "HAS",  "Hash"},
  {998, "GEO",  "Geographic sample acquisition location"},
};
// A run may hold a single field, with first equal to last, as for 5, 901 and 997. The run 903 to
// 989 includes 903 and 904, which have no mnemonic in this type, and stops before the three
// cross-references at 990 to 992.
constexpr NumberedRange kType12Ranges[] = {
  {5,   5,   R},
  {13,  19,  R},
  {21,  46,  R},
  {48,  199, R},
  {200, 900, U},
  {901, 901, R},
  {903, 989, R},
  {997, 997, R},
};

// Field 901 is a named row here, so kType13Ranges has no entry for 901, unlike the other tables of
// this file. Adding one would cover that field twice.
constexpr CatalogueRow kType13Rows[] = {
  {1,   "LEN",  "Logical record length"},
  {2,   "IDC",  "Image designation character"},
  {3,   "IMP",  "Impression type"},
  {4,   "SRC",  "Source agency"},
  {5,   "LCD",  "Latent capture date"},
  {6,   "HLL",  "Horizontal line length"},
  {7,   "VLL",  "Vertical line length"},
  {8,   "SLC",  "Scale units"},
  {9,   "THPS", "Transmitted horizontal pixel scale"},
  {10,  "TVPS", "Transmitted vertical pixel scale"},
  {11,  "CGA",  "Compression algorithm"},
  {12,  "BPX",  "Bits per pixel"},
  {13,  "FGP",  "Friction ridge generalized position"},
  {14,  "SPD",  "Search position descriptors"},
  {15,  "PPC",  "Print position coordinates"},
  {16,  "SHPS", "Scanned horizontal pixel scale"},
  {17,  "SVPS", "Scanned vertical pixel scale"},
  {18,  "RSP",  "Ruler or scale presence"},
  {19,  "REM",  "Resolution method"},
  {20,  "COM",  "Comment"},
  {24,  "LQM",  "Latent quality metric"},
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
// Latent records have no Type-2 cross reference: 992 is user-defined.
constexpr NumberedRange kType13Ranges[] = {
  {21,  23,  R},
  {25,  45,  R},
  {48,  199, R},
  {200, 900, U},
  {905, 992, U},
};

// Each entry views its tables through spans that take their length from the arrays, so a new row
// or run needs no count to be updated. The arrays have static storage, which keeps the spans and
// any pointer to an entry valid for the whole run of the program.
constexpr TaggedCatalogueSpec kSpecs[] = {
  {10, kType10Rows, kType10Ranges},
  {11, kType11Rows, kType11Ranges},
  {12, kType12Rows, kType12Ranges},
  {13, kType13Rows, kType13Ranges},
};
// clang-format on

// Every tagged type in the order of its catalogue slot.
constexpr std::array<int, 15> kTaggedTypes = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 98, 99};

// Maps a type number to a dense index, so that 98 and 99 need no empty places after 22: 10 gives
// 0, 22 gives 12, 98 gives 13 and 99 gives 14. The index is used only to pick the cache entry in
// TaggedFieldCatalogue.
int TaggedSlot(int record_type) {
  for (size_t i = 0; i < kTaggedTypes.size(); ++i)
    if (kTaggedTypes[i] == record_type) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Returns a pointer into kSpecs, not to a copy, so the caller must not free it. It is outside the
// unnamed namespace because the header declares it beside its two siblings.
const TaggedCatalogueSpec* CatalogueSpec10To13(int record_type) { return FindCatalogueSpec(kSpecs, record_type); }

// Asks the three groups in turn and takes the first that knows the type. For 98 the first two
// return nullptr and the third finds it; for 9 all three fail and the nullptr of the last call is
// the result.
const TaggedCatalogueSpec* TaggedCatalogueSpecOf(int record_type) {
  if (const auto* spec = CatalogueSpec10To13(record_type)) return spec;
  if (const auto* spec = CatalogueSpec14To18(record_type)) return spec;
  return CatalogueSpec19To99(record_type);
}

// Writes the runs first and the named rows second into a catalogue whose rows already carry their
// numbers. Since a spec covers each field once, neither loop touches what the other wrote. Row 0
// belongs to no run or named row and keeps its initial state.
FieldCatalogue BuildFieldCatalogue(const TaggedCatalogueSpec& spec, int row_count) {
  FieldCatalogue catalogue(row_count);  // every row starts as its number
  for (const NumberedRange& range : spec.ranges) {
    // Only kReserved is tested, so a further NumberedRowKind would be described as user-defined
    // until this choice is extended.
    const std::string_view text = range.kind == NumberedRowKind::kReserved ? kReservedField : kUserDefinedField;
    // The second condition cuts a run at the end of a shorter catalogue: with 100 rows, the run 52
    // to 199 stops after 99. With the usual 999 rows it cuts nothing, as the highest field is 998.
    for (int field = range.first; field <= range.last && field < row_count; ++field)
      catalogue.SetNumbered(field, text);
  }
  for (const CatalogueRow& row : spec.rows)
    catalogue.SetConstant(row.field, row.code, row.description);
  return catalogue;
}

// The slot is checked before anything else because it guards both the array index and the
// dereference of the spec below. Each number in kTaggedTypes must therefore have a spec in one of
// the three groups. A type that has a spec but is missing from kTaggedTypes gets nullptr here,
// although TaggedCatalogueSpecOf finds it.
const FieldCatalogue* TaggedFieldCatalogue(int record_type) {
  const int slot = TaggedSlot(record_type);
  if (slot < 0) return nullptr;
  // One entry per slot, sized from kTaggedTypes so the two cannot drift apart. Types are built
  // independently: asking for Type 10 does not build the other fourteen.
  static std::array<BuiltOnce<FieldCatalogue>, kTaggedTypes.size()> built;
  // The builder captures record_type by reference, which is enough because it is needed only
  // during this call. The returned address points into the static array, so it stays the same for
  // later calls with the same type.
  return &built[slot].Get(
      [&] { return BuildFieldCatalogue(*TaggedCatalogueSpecOf(record_type), kTaggedCatalogueRows); });
}

}  // namespace nist
