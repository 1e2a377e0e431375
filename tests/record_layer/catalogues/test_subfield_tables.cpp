// The subfield tables: invariants over every entry of every type, spot rows
// with their exact texts, and the cutting of real and edge values into
// repeated pieces and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/catalogues/fixed_layout_catalogues.h"
#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/catalogues/type1_catalogue.h"
#include "record_layer/record.h"
#include "record_layer/record_query.h"
#include "record_layer/record_types.h"
#include "record_layer/store.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/store_fixture.h"

namespace nist {
namespace {

// In UTF-8 each of these three marks takes three bytes, which is the width IsPlainText compares.
// These strings must stay above kSpotRows: that table concatenates them while it is being
// initialised, and globals in one file are initialised in the order they are written.
const std::string kEnDash = "\u2013";
const std::string kLeftQuote = "\u2018";
const std::string kRightQuote = "\u2019";
// Separators are held as one-character strings so that the edge cases can join them to text with
// +.
const std::string kRs(1, static_cast<char>(RS));
const std::string kUs(1, static_cast<char>(US));

// Printable ASCII, or an en dash or typographic single quote.
bool IsPlainText(std::string_view text) {
  // The loop moves one byte for ASCII and three for a mark. A mark cut short at the end of the
  // text makes substr return fewer than three bytes, which equals none of the marks, so the text
  // is refused. An empty text passes, which is why the caller checks for emptiness separately.
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) continue;
    const std::string_view three = text.substr(i, 3);
    if (three != kEnDash && three != kLeftQuote && three != kRightQuote) return false;
    // Two more bytes are skipped here and the third by the loop's own ++i, so the next pass starts
    // just after the mark.
    i += 2;
  }
  return true;
}

// The code the type's field catalogue gives the field (Type-2: the
// INTERPOL names of the XML encoding).
std::string CatalogueCode(int type, int field) {
  // Types 1, 2 and 9 are looked up in catalogues of their own before the general lookup is tried.
  // A type without a tagged catalogue gives an empty string, which the entry test turns into a
  // failure through its ASSERT_FALSE on the code.
  if (type == 1) return std::string(Type1Catalogue().Code(field));
  if (type == 2) return std::string(Type2ProfileCatalogue(1, 1).Code(field));
  if (type == 9) return std::string(Type9Catalogue()->Code(field));
  const FieldCatalogue* catalogue = TaggedFieldCatalogue(type);
  return catalogue ? std::string(catalogue->Code(field)) : std::string();
}

struct TypeSize {
  int fields;
  int entries;
};
// Expected field and entry counts, keyed by record type. The columns add up to the 243 fields and
// 1131 entries asserted in the size test, so adding a subfield row means raising both the type's
// number here and the total there.
const std::map<int, TypeSize> kSizes = {
    {1, {5, 12}},   {2, {21, 91}},  {9, {52, 200}}, {10, {23, 108}}, {11, {25, 147}}, {12, {11, 64}},
    {13, {11, 53}}, {14, {14, 58}}, {15, {9, 40}},  {16, {6, 29}},   {17, {14, 58}},  {18, {13, 86}},
    {19, {10, 44}}, {20, {8, 37}},  {21, {7, 37}},  {22, {7, 33}},   {98, {1, 5}},    {99, {6, 29}},
};

TEST(SubfieldTables, SizesPerTypeAndInAll) {
  std::map<int, TypeSize> sizes;
  int fields = 0;
  int entries = 0;
  for (const SubfieldTypeTable& table : SubfieldTypeTables()) {
    // This has to run before the operator[] below, which creates the key and would make the count
    // 1 for a type seen for the first time.
    EXPECT_EQ(sizes.count(table.record_type), 0u) << "one table per type";
    // A new key starts with both counts at zero, so entries can be summed straight into it.
    TypeSize& size = sizes[table.record_type];
    size.fields = static_cast<int>(table.fields.size());
    for (const SubfieldField& listed : table.fields) size.entries += static_cast<int>(listed.entries.size());
    fields += size.fields;
    entries += size.entries;
  }
  EXPECT_EQ(fields, 243);
  EXPECT_EQ(entries, 1131);
  // With as many types as expected, and a nonzero count required for each expected type, there is
  // no room for an extra one. The loop below relies on this check coming first, because
  // sizes[type] inserts a zero entry when a type is missing and would change the size.
  ASSERT_EQ(sizes.size(), kSizes.size());
  for (const auto& [type, size] : kSizes) {
    EXPECT_EQ(sizes[type].fields, size.fields) << "Type-" << type;
    EXPECT_EQ(sizes[type].entries, size.entries) << "Type-" << type;
  }
}

TEST(SubfieldTables, EveryEntryIsWellFormedAndReachesItsStoredText) {
  for (const SubfieldTypeTable& table : SubfieldTypeTables()) {
    const int type = table.record_type;
    SCOPED_TRACE("Type-" + std::to_string(type));
    ASSERT_TRUE(IsRecordType(type));
    // Starting from 0 also demands that the first field number be positive.
    int previous = 0;
    // Made afresh for each type, so mnemonics have to be unique within a type but not across
    // types: FQM_QAV belongs to both Type-14 and Type-19.
    std::map<std::string, int> field_of_mnemonic;
    for (const SubfieldField& listed : table.fields) {
      SCOPED_TRACE("field " + std::to_string(listed.field));
      EXPECT_GT(listed.field, previous) << "fields in increasing order, each once";
      previous = listed.field;
      ASSERT_GE(listed.entries.size(), 1u);
      // The upper bound is the length of the longest list, 10.049 with 18 rows. A longer list
      // needs this limit raised.
      ASSERT_LE(listed.entries.size(), 18u);
      // Type-17 keeps its device in field 19 and reserves 904; the rows of
      // 904 show field 19's texts.
      const std::string code = type == 17 && listed.field == 904 ? "MMS" : CatalogueCode(type, listed.field);
      ASSERT_FALSE(code.empty());
      // Guards against a code that is merely the field's number in digits, since the prefix check
      // below would then be comparing mnemonics with a number.
      EXPECT_NE(code, std::to_string(listed.field)) << "a field with a mnemonic";
      for (const SubfieldEntry& entry : listed.entries) {
        const std::string mnemonic(entry.mnemonic);
        // rfind with position 0 can only match at the very start, so this is a prefix test. For
        // field code MN1, MN1_MN1T passes and a mnemonic that has MN1_ further in does not.
        EXPECT_EQ(mnemonic.rfind(code + "_", 0), 0u) << mnemonic << " is not a subfield of " << code;
        // Something must follow the underscore: with code MN1 a bare "MN1_" has 4 characters, and
        // more than 3 + 1 are required.
        EXPECT_GT(mnemonic.size(), code.size() + 1) << mnemonic;
        for (char c : mnemonic) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') << mnemonic;
        EXPECT_FALSE(entry.description.empty()) << mnemonic;
        EXPECT_TRUE(IsPlainText(entry.description)) << mnemonic;
        EXPECT_NE(entry.description.back(), ' ') << mnemonic;
        // Each row has a stored text of its own, inside the record's texts.
        const int slot = XmlTextSlot(type, entry.mnemonic);
        // Type-1 texts are numbered from 0 up to kType1ValueTexts - 1, the other types' from 1 up
        // to and including SubfieldSlotCount(type). That is why both the lower bound and the + 1
        // in the upper bound depend on the type.
        EXPECT_GE(slot, type == 1 ? 0 : 1) << mnemonic;
        EXPECT_LT(slot, type == 1 ? kType1ValueTexts : SubfieldSlotCount(type) + 1) << mnemonic;
        // emplace leaves an existing entry alone, so on a repeat the iterator still points at the
        // field that listed the mnemonic first. For the Type-17 device that is 19, because fields
        // come in increasing order and 19 precedes 904.
        const auto [it, inserted] = field_of_mnemonic.emplace(mnemonic, listed.field);
        // Type-17 fields 19 and 904 name one device and share their texts.
        if (!inserted) {
          EXPECT_TRUE(type == 17 && it->second == 19 && listed.field == 904) << mnemonic << " twice";
        }
      }
    }
  }
}

TEST(SubfieldTables, UnlistedFieldsHaveNoEntries) {
  // Pairs of type and field. Some types here, such as 0, 3 and 23, have no table at all, and the
  // lookup must still answer with an empty list. Others have a table but not this field: 904 is
  // listed for Type-17 and not for Type-18 or Type-21.
  const int unlisted[][2] = {{1, 1}, {1, 3}, {1, 11}, {1, 14}, {3, 4}, {4, 3}, {7, 3}, {8, 2}, {9, 6},
                             {10, 5}, {12, 997}, {13, 5}, {14, 20}, {18, 4}, {18, 13}, {18, 904}, {18, 997},
                             {19, 20}, {20, 997}, {21, 904}, {21, 995}, {98, 6}, {99, 101}, {23, 2}, {0, 2}};
  for (const auto& [type, field] : unlisted) EXPECT_TRUE(SubfieldEntries(type, field).empty()) << type << "." << field;
}

// The description is a std::string because some rows are built by joining in a dash or quote mark,
// while the mnemonic can stay a plain literal.
struct SpotRow {
  int type;
  int field;
  // Must be at least 1. The test reads entries[row - 1], and a row of 0 would pass its size check
  // and then wrap around to a huge index.
  size_t row;  // counted from 1, as in the grid
  const char* mnemonic;
  std::string description;
};

// clang-format off
const SpotRow kSpotRows[] = {
  {1,  2,   1,  "VER_MAJ",    "Major version number"},
  {1,  15,  3,  "DCS_CSV",    "Character encoding version"},
  {1,  17,  2,  "ANM_OAN",    "Originating agency name"},
  {2,  12,  1,  "MN1_MN1T",   "Miscellaneous identification number 1 " + kEnDash + " Type"},
  {2,  16,  2,  "MN5_MN5V",   "Miscellaneous identification number 5 " + kEnDash + " Value"},
  {2,  23,  11, "OBU_OB11",   "Postal code"},
  {2,  37,  2,  "POB_X2",     "Structured address form"},
  {2,  56,  2,  "DOR_EDA",    "Max date"},
  {2,  77,  2,  "LMP_LMC",    "Latent matching position " + kEnDash + " candidate"},
  {9,  5,   1,  "OFR_001",    "Method by which the minutiae data was read, encoded, and recorded"},
  {9,  5,   3,  "OFR_003",    "User-generated subsystem designator that uniquely identifies the originator's equipment"},
  {9,  12,  4,  "MRC_002T",   "Theta value"},
  {9,  12,  8,  "MRC_006",    "Ridge count data - ridge count"},
  {9,  138, 3,  "RCI_FI2",    "Filler 2"},
  {9,  335, 6,  "RCC_MCV",    "Confidence value"},
  {9,  340, 1,  "DOT_DOX",    "Dot " + kLeftQuote + "x" + kRightQuote + " coordinate"},
  {9,  341, 4,  "INR_Y2C",    "y2"},
  {9,  342, 2,  "CLD_Y1D",    "dy1"},
  {9,  342, 5,  "CLD_TPD",    "Type"},
  {9,  381, 1,  "FCC_FTF",    "Feature - field number"},
  {9,  381, 4,  "FCC_COM",    "Feature " + kEnDash + " comment"},
  {9,  902, 2,  "ANN_NAV",    "Processing algorithm name / version"},
  {10, 14,  5,  "FIP_BBC",    "Bounding box head position code"},
  {10, 32,  5,  "3DF_HCZ",    "Z coordinate"},
  {10, 49,  8,  "CID_LPCT",   "Lip print characterization text"},
  {10, 49,  18, "CID_LPCT_2", "Lip print comparison descriptive text"},
  {10, 997, 2,  "SOR_RSP",    "Reference segment position"},
  {10, 998, 14, "GEO_OSI",    "Geographic coordinate other system identifier"},
  {11, 5,   3,  "VRSO_POC",   "Point of contact"},
  {11, 26,  13, "VCD_TCOM",   "Timing comments"},
  {11, 32,  15, "SGEO_OSI",   "Geographic coordinate other system identifier (or landmark)"},
  {11, 37,  3,  "SCC_T2C",    "Type-2 record cross reference"},
  {11, 38,  7,  "SCH_VMT",    "Voice modification description text"},
  {12, 3,   1,  "FDS_FACC",   "Forensic analyst category code"},
  {12, 6,   11, "DSI_DTER",   "Subject " + kEnDash + " death time estimate rationale text"},
  {12, 6,   2,  "DSI_DLCD",   "Subject - last contact date"},
  {12, 10,  5,  "TDD_TARC",   "Tooth data " + kEnDash + " ADA reference code list"},
  {12, 12,  3,  "DSTI_SRC",   "Dental study and tooth imprints - reference code"},
  {13, 14,  1,  "SPD_PDF",    "Probable decimal finger position code"},
  {13, 18,  4,  "RSP_RSF",    "Standard fingerprint form number"},
  {13, 24,  3,  "LQM_QAV",    "Algorithm vendor ID"},
  {14, 21,  1,  "SEG_FRSP",   "Friction ridge segment"},
  {14, 24,  3,  "FQM_QAV",    "Algorithm vendor identification"},
  {14, 25,  4,  "ASEG_VPO",   "Vertical point offset"},
  {15, 21,  1,  "SEG_FRSP",   "Friction ridge segment position"},
  {15, 24,  4,  "PQM_QAP",    "Algorithm product identificatio"},
  {16, 24,  1,  "UQS_QVU",    " Quality value"},
  {16, 998, 12, "GEO_GCN",    "Geographic coordinate universal transverse Mercator northing"},
  {17, 16,  3,  "IPC_IST",    "Specific scan type / IST"},
  {17, 37,  2,  "NEO_OCT",    "Iris image occlusion category code"},
  {17, 37,  5,  "NEO_VPO",    "Position vertical coordinate value"},
  {17, 904, 3,  "MMS_SER",    "Serial number"},
  {18, 3,   6,  "DLS_CSC",    "ISO-3166-1 code of the sending country"},
  {18, 9,   1,  "PED_PID",    "Pedigree ID"},
  {18, 16,  15, "STR_KDS",    "Description of the kit (with part or catalog number)"},
  {18, 17,  8,  "DMD_BCT",    "Base composition T length"},
  {18, 23,  4,  "EPL_LEPD",   "Ladder electropherogram data"},
  {19, 19,  1,  "FSP_FRSP",   "Friction ridge segment position"},
  {19, 24,  3,  "FQM_QAV",    "Algorithm vendor ID"},
  {20, 14,  3,  "AQS_FDN",    "Radio transmission format description"},
  {20, 16,  1,  "SEG_RSP",    "Image segment identification"},
  {21, 6,   6,  "MDI_COM",    "Comment"},
  {21, 16,  1,  "SEG_ASP",    "Image segment identification"},
  {22, 103, 3,  "DRID_RIIS",  "Radiograph image in series text"},
  {98, 900, 5,  "ALF_OLD",    "Old value"},
  {99, 102, 2,  "BDQ_QAV",    "Algorithm vendor identification"},
  {99, 998, 8,  "GEO_ELE",    "Elevation"},
};
// clang-format on

TEST(SubfieldTables, SpotRowsCarryTheirExactTexts) {
  for (const SpotRow& spot : kSpotRows) {
    // Names the failing row in the form "9.12 row 4", since the comparisons below print only the
    // two texts.
    SCOPED_TRACE(std::to_string(spot.type) + "." + std::to_string(spot.field) + " row " + std::to_string(spot.row));
    const auto entries = SubfieldEntries(spot.type, spot.field);
    // An ASSERT rather than an EXPECT, because the two lines below index the list. A list that is
    // too short ends the test here, and the remaining spot rows are not checked.
    ASSERT_GE(entries.size(), spot.row);
    EXPECT_EQ(entries[spot.row - 1].mnemonic, spot.mnemonic);
    // The comparison is exact, blanks included: row 1 of 16.024 begins with a space and has to be
    // matched with it.
    EXPECT_EQ(entries[spot.row - 1].description, spot.description);
  }
}

TEST(SubfieldTables, RowCountsWhereTypesDiffer) {
  // Pins list lengths where the same field number differs by type, for example field 24 with 4
  // rows in Type-13 and 3 in Type-16, or field 997 with 2 rows in Type-10 and 1 in Type-11.
  const struct {
    int type, field;
    size_t rows;
  } cases[] = {{10, 49, 18}, {18, 16, 15}, {11, 32, 16}, {13, 998, 15}, {13, 15, 6}, {11, 995, 2}, {10, 997, 2},
               {11, 997, 1}, {11, 5, 4},   {13, 24, 4},  {14, 24, 4},   {15, 24, 4}, {16, 24, 3},  {17, 24, 3},
               {19, 24, 4},  {99, 102, 3}, {18, 10, 2},  {98, 900, 5},  {1, 2, 2},   {2, 23, 11}};
  for (const auto& c : cases) EXPECT_EQ(SubfieldEntries(c.type, c.field).size(), c.rows) << c.type << "." << c.field;

  // 20.016 and 21.016 differ in their first row only.
  const auto seg20 = SubfieldEntries(20, 16);
  const auto seg21 = SubfieldEntries(21, 16);
  // The loop below bounds its index by seg20 alone, so equal sizes must be established first.
  ASSERT_EQ(seg20.size(), seg21.size());
  EXPECT_NE(seg20[0].mnemonic, seg21[0].mnemonic);
  EXPECT_EQ(seg20[0].description, seg21[0].description);
  for (size_t i = 1; i < seg20.size(); ++i) {
    EXPECT_EQ(seg20[i].mnemonic, seg21[i].mnemonic);
    EXPECT_EQ(seg20[i].description, seg21[i].description);
  }
  // 17.019 and 17.904 are one device.
  const auto device = SubfieldEntries(17, 19);
  const auto mms = SubfieldEntries(17, 904);
  ASSERT_EQ(device.size(), 3u);
  ASSERT_EQ(mms.size(), 3u);
  // Compares the slots rather than the mnemonics: what matters is that both fields lead to the
  // same stored texts.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(XmlTextSlot(17, device[i].mnemonic), XmlTextSlot(17, mms[i].mnemonic));
}

// ---- Repeated pieces ----

// The value the dialog writes back for a value it was given unchanged.
std::string RoundTrip(const std::string& value) {
  // An empty list means the value has no record separator. It is then handed to Join as the edit's
  // text and comes back as it was. Otherwise the second argument is empty, so the result has to be
  // rebuilt from the pieces alone.
  const auto pieces = SplitRepeatedSubfields(value);
  return JoinRepeatedSubfields(pieces, pieces.empty() ? value : "");
}

TEST(RepeatedSubfields, EdgeValues) {
  // The rule behind the rows is that n separators give n + 1 pieces, with empty ones kept at the
  // start, middle and end, while no separator gives an empty list instead of one piece. So "A",
  // RS, RS, "C" cuts into "A", "" and "C", and dropping the empty piece would lose a separator
  // when joining.
  const struct {
    std::string value;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", {}},
      {"single", {}},
      {"a" + kUs + "b", {}},  // items of one subfield stay together
      {"A" + kRs + "B" + kRs + "C", {"A", "B", "C"}},
      {"A" + kRs, {"A", ""}},
      {kRs + "A", {"", "A"}},
      {kRs, {"", ""}},
      {kRs + kRs, {"", "", ""}},
      {"A" + kRs + kRs + "C", {"A", "", "C"}},
      {"1" + kUs + "2" + kUs + kRs + "3" + kUs + kUs + "4", {"1" + kUs + "2" + kUs, "3" + kUs + kUs + "4"}},
  };
  for (const auto& c : cases) {
    const std::string shown = "[" + c.value + "]";
    EXPECT_EQ(SplitRepeatedSubfields(c.value), c.pieces) << shown;
    EXPECT_EQ(RoundTrip(c.value), c.value) << shown;
  }
  // One piece left in the list is the value; an empty list gives the edit's text.
  const std::vector<std::string> one = {"only"};
  // Join is called directly here because none of the splits above yields exactly one piece, so
  // RoundTrip would not reach this case.
  EXPECT_EQ(JoinRepeatedSubfields(one, "ignored"), "only");
  EXPECT_EQ(JoinRepeatedSubfields({}, "typed"), "typed");
}

class SampleSubfields : public fixture::StoreTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so without the folder neither Init nor the test body runs,
    // and the test is reported as skipped instead of failed.
    if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no sample folder at " << kSamples;
    Init();
  }
  // Fixed at compile time by the macro and initialised with the fixture object, so it is ready
  // when SetUp reads it.
  const std::filesystem::path kSamples = PELLOMAR_SAMPLES_DIR;
};

// The value of every listed field that the public samples hold comes back
// unchanged, and cuts into as many pieces as it has repeats.
TEST_F(SampleSubfields, EveryListedFieldOfTheSamplesRoundTrips) {
  // Findings are gathered over all files and judged after the loop, because directory_iterator
  // visits files in no specified order and no single file has to hold every expected field.
  std::set<std::pair<int, int>> seen;
  int values = 0;
  for (const auto& file : std::filesystem::directory_iterator(kSamples)) {
    // The match is exact, so a file ending in ".AN2" is passed over.
    if (file.path().extension() != ".an2") continue;
    ASSERT_EQ(ReadTransactionFile(file.path().string()), 1) << file.path();
    for (const SubfieldTypeTable& table : SubfieldTypeTables()) {
      for (const SubfieldField& listed : table.fields) {
        // Checks one field of one record. It captures by reference and is called only within this
        // pass of the loop, while the file, table and field it refers to are still current.
        auto check = [&](const FieldTable& fields) {
          // Rows are addressed by field number, so a record whose table ends before the listed
          // field simply does not hold it.
          if (listed.field >= fields.RowCount()) return;
          const std::string value(fields.Value(listed.field));
          if (value.empty()) return;
          seen.emplace(table.record_type, listed.field);
          ++values;
          const auto pieces = SplitRepeatedSubfields(value);
          const auto repeats = std::count(value.begin(), value.end(), static_cast<char>(RS));
          // The expected count comes from counting separators independently of the splitter: three
          // of them mean four pieces, and none means an empty list.
          EXPECT_EQ(pieces.size(), repeats == 0 ? 0u : static_cast<size_t>(repeats) + 1) << file.path();
          EXPECT_EQ(RoundTrip(value), value) << file.path() << " " << table.record_type << "." << listed.field;
        };
        // The Type-1 grid is a single table held directly in the store, so it is checked once and
        // the record list is not consulted for it.
        if (table.record_type == 1) {
          check(S().type1_grid);
          continue;
        }
        for (const auto& record : S().List(table.record_type)) check(record->field_table);
      }
    }
  }
  // What the samples hold of the listed fields (known from the files).
  const std::set<std::pair<int, int>> expected = {
      {1, 2},    {1, 13},   {1, 15},   {9, 5},    {9, 7},    {9, 8},   {9, 9},   {9, 12},  {9, 126}, {9, 127},
      {9, 135},  {9, 137},  {9, 138},  {9, 139},  {9, 140},  {10, 42}, {13, 14}, {13, 15}, {14, 14}, {14, 15},
      {14, 18},  {14, 22}};
  // Only absence fails. Listed fields found beyond this set are allowed, so adding sample files
  // does not break the test, while an empty folder does.
  for (const auto& field : expected)
    EXPECT_TRUE(seen.count(field)) << field.first << "." << field.second << " not found in the samples";
  // The set above has 22 fields, so a floor of 30 also requires that some of them were read from
  // more than one record.
  EXPECT_GE(values, 30);
}

// Values read from the files with an independent parser: the piece count
// and the first and last piece, items shown with "|" for US.
TEST_F(SampleSubfields, KnownRepeatedValues) {
  // A case with 0 pieces, such as 14.022 of the record with idc 10, stands for a value without a
  // record separator. Its first and last texts are left empty and are not compared.
  const struct {
    const char* file;
    int type, idc, field;
    size_t pieces;
    std::string first, last;
  } cases[] = {
      {"type-14-tpcard-nqm.an2", 14, 11, 22, 4, "7|2", "10|3"},
      {"type-14-tpcard-nqm.an2", 14, 10, 22, 0, "", ""},
      {"type-9-13-9-14-m1.an2", 9, 1, 137, 48, "001|492|260|137|0|100", "048|492|315|134|0|100"},
      {"type-9-13-9-14-m1.an2", 9, 1, 138, 385, "0|0|0", "048|027|04"},
      {"type-9-10-14.an2", 9, 1, 12, 48, "001|21952030101|00|D|033,04|255,15|255,15|009,06|005,01|047,02|002,02|045,03",
       "048|19712223085|00|D|044,01|046,01|255,15|004,03|007,01|003,02|032,06|030,04"},
  };
  // Takes the piece by value, so the replacement changes a copy and the cut pieces stay as they
  // were. "7", US, "2" is shown as "7|2".
  auto shown = [](std::string piece) {
    std::replace(piece.begin(), piece.end(), static_cast<char>(US), '|');
    return piece;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.type) + "." + std::to_string(c.field));
    // The file is read again for each case, even when the previous case used the same one, so no
    // case depends on what an earlier one left loaded.
    ASSERT_EQ(ReadTransactionFile((kSamples / c.file).string()), 1);
    const NistRecord* record = FindRecordByIdc(c.type, c.idc);
    ASSERT_NE(record, nullptr);
    const std::string value(record->field_table.Value(c.field));
    const auto pieces = SplitRepeatedSubfields(value);
    ASSERT_EQ(pieces.size(), c.pieces);
    // front() and back() are undefined on an empty vector, so the cases with 0 pieces must skip
    // them.
    if (!pieces.empty()) {
      EXPECT_EQ(shown(pieces.front()), c.first);
      EXPECT_EQ(shown(pieces.back()), c.last);
    }
    EXPECT_EQ(RoundTrip(value), value);
  }
}

}  // namespace
}  // namespace nist
