// The tagged types' field catalogues: invariants over every row of every
// catalogue, then the rows and look-ups where the types differ.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "record_layer/catalogues/field_catalogues.h"

namespace nist {
namespace {

// Checks the catalogues at two levels: the written spec of each tagged type, made of rows and
// numbered ranges, and the built catalogue that answers for a code and a description by row.
// Tables of expected rows and look-ups then pin the places where the types differ. The later tests
// turn to the classes themselves: a FieldTable is driven at random beside a std::map that models
// it, and a sparsely filled FieldCatalogue is compared with one whose rows were all set by hand.
constexpr int kTaggedTypes[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 98, 99};
const std::string kReserved(kReservedField);
const std::string kUser(kUserDefinedField);
const std::string kEnDash = "\xE2\x80\x93";

// Accepts three or four capitals and digits with at least one letter, so T2C passes and 199 does
// not. That letter is what keeps a mnemonic apart from a row that has only its number as code.
bool IsMnemonic(std::string_view code) {
  if (code.size() < 3 || code.size() > 4) return false;
  bool has_letter = false;
  for (char c : code) {
    if (c >= 'A' && c <= 'Z')
      has_letter = true;
    else if (c < '0' || c > '9')
      return false;
  }
  return has_letter;
}

// ASCII, or the en dash some acquisition profiles print.
bool IsPlainText(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) continue;
    // substr shortens at the end of the text, so a dash cut off after one or two bytes compares
    // unequal and fails.
    if (text.substr(i, 3) != kEnDash) return false;
    // Together with the loop's own step this passes over the three bytes of the dash.
    i += 2;
  }
  return true;
}

// Counts how often each field from 1 to 998 is named by a row or lies in a range. A count of 0 is
// a gap in the spec, and 2 or more means that a range overlaps a row or another range.
TEST(FieldCatalogues, WrittenRowsAndRangesCoverEveryFieldOnce) {
  for (int type : kTaggedTypes) {
    SCOPED_TRACE("Type-" + std::to_string(type));
    const TaggedCatalogueSpec* spec = TaggedCatalogueSpecOf(type);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->record_type, type);
    std::vector<int> uses(kTaggedCatalogueRows, 0);
    int previous = 0;
    for (const CatalogueRow& row : spec->rows) {
      // The bounds are asserted, not just expected, because the field number indexes the counters
      // below.
      ASSERT_GE(row.field, 1);
      ASSERT_LE(row.field, 998);
      EXPECT_GT(row.field, previous) << "rows in field order";
      previous = row.field;
      ++uses[row.field];
      EXPECT_TRUE(IsMnemonic(row.code)) << row.field << " " << row.code;
    }
    for (const NumberedRange& range : spec->ranges) {
      ASSERT_LE(range.first, range.last);
      ASSERT_GE(range.first, 1);
      ASSERT_LE(range.last, 998);
      for (int field = range.first; field <= range.last; ++field) ++uses[field];
    }
    for (int field = 1; field <= 998; ++field) EXPECT_EQ(uses[field], 1) << "field " << field;
  }
}

// Walks the built catalogue, where each row must be one of two kinds: its own number as code with
// the reserved or user-defined text, or a mnemonic with a description of its own.
TEST(FieldCatalogues, EveryRowHasACodeAndADescriptionAndCodesAreUnique) {
  for (int type : kTaggedTypes) {
    SCOPED_TRACE("Type-" + std::to_string(type));
    const FieldCatalogue* catalogue = TaggedFieldCatalogue(type);
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(TaggedFieldCatalogue(type), catalogue) << "built once and shared";
    // Row 0 holds the column heading and rows 1 to 998 the fields, which makes 999.
    ASSERT_EQ(catalogue->RowCount(), 999);
    EXPECT_EQ(catalogue->Code(0), "Code");
    EXPECT_EQ(catalogue->Code(1), kLenCode);
    EXPECT_EQ(catalogue->Description(1), kLenDescription);
    EXPECT_EQ(catalogue->Code(2), "IDC");
    for (int row = 1; row <= 998; ++row) {
      const std::string code(catalogue->Code(row));
      const std::string description(catalogue->Description(row));
      ASSERT_FALSE(code.empty()) << row;
      ASSERT_FALSE(description.empty()) << row;
      EXPECT_TRUE(IsPlainText(description)) << row;
      if (code == std::to_string(row)) {
        EXPECT_TRUE(description == kReserved || description == kUser) << row << " " << description;
      } else {
        EXPECT_TRUE(IsMnemonic(code)) << row << " " << code;
        EXPECT_NE(description, kReserved) << row;
        EXPECT_NE(description, kUser) << row;
      }
      // A code found by look-up is this row: no code occurs twice.
      EXPECT_EQ(catalogue->FindCode(code), row) << code;
    }
  }
}

// The numbers just outside the tagged types, such as 9, 23, 97 and 100, must give a null pointer
// from both look-ups.
TEST(FieldCatalogues, OnlyTaggedTypesHaveOne) {
  for (int type : {-1, 0, 1, 2, 3, 8, 9, 23, 97, 100}) {
    EXPECT_EQ(TaggedFieldCatalogue(type), nullptr) << type;
    EXPECT_EQ(TaggedCatalogueSpecOf(type), nullptr) << type;
  }
}

// One expected row of one type's catalogue. The description is a std::string because some rows
// join kEnDash into their text; those constants must stay defined above the table, since it copies
// them while it is initialised.
struct SpotRow {
  int type;
  int row;
  const char* code;
  std::string description;
};

// clang-format off
const SpotRow kSpotRows[] = {
  // Types 10 to 13
  {10, 35,  "35",   kReserved},
  {10, 250, "250",  kUser},
  {10, 199, "199",  kReserved},
  {10, 200, "200",  kUser},
  {10, 19,  "LAF",  "Lighting Artifacts"},
  {10, 901, "901",  kReserved},
  {10, 992, "T2C",  "Type-2 record cross reference"},
  {11, 99,  "99",   kReserved},
  {11, 100, "100",  kUser},
  {11, 51,  "COM",  "COM"},
  {11, 998, "998",  kReserved},
  {12, 2,   "IDC",  "Image designation character (IDC)"},
  {12, 5,   "5",    kReserved},
  {12, 199, "199",  kReserved},
  {12, 200, "200",  kUser},
  {12, 992, "T2C",  "Type-2 record cross-reference"},
  {12, 997, "997",  kReserved},
  {13, 199, "199",  kReserved},
  {13, 200, "200",  kUser},
  {13, 901, "FCT",  "Friction ridge capture technology"},
  {13, 905, "905",  kUser},
  {13, 992, "992",  kUser},
  // Types 14 to 18
  {14, 5,   "TCD",  "Tenprint capture date"},
  {14, 19,  "19",   kReserved},
  {14, 28,  "28",   kUser},
  {14, 29,  "29",   kUser},
  {14, 31,  "FAP",  "Subject acquisition profile " + kEnDash + " fingerprint"},
  {14, 901, "FCT",  "Friction ridge capture technology"},
  {14, 904, "MMS",  "Make/model/serial number"},
  {14, 905, "905",  kUser},
  {14, 992, "992",  kUser},
  {15, 19,  "19",   kUser},
  {15, 25,  "25",   kReserved},
  {15, 31,  "PAP",  "Subject acquisition profile " + kEnDash + " palm print"},
  {15, 901, "FCT",  "Friction ridge capture technology"},
  {15, 905, "905",  kReserved},
  {15, 992, "992",  kReserved},
  {16, 901, "901",  kReserved},
  {16, 905, "905",  kUser},
  {16, 992, "992",  kUser},
  {17, 3,   "ELR",  "Eye Label"},
  {17, 6,   "HLL",  "Horizontal Line Length"},
  {17, 19,  "MMS",  "Make/Model/Serial number"},
  {17, 31,  "IAP",  "Subject acquisition profile " + kEnDash + " iris"},
  {17, 901, "901",  kReserved},
  {17, 903, "903",  kReserved},
  {17, 992, "992",  kReserved},
  {18, 901, "901",  kReserved},
  {18, 992, "T2C",  "Type-2 Record cross reference"},
  {18, 994, "994",  kUser},
  {18, 996, "996",  kReserved},
  {18, 997, "997",  kReserved},
  // Types 19 to 22, 98, 99
  {19, 2,   "IDC",  "Image designation character"},
  {19, 13,  "FGP",  "Friction ridge (plantar) generalized position"},
  {19, 14,  "14",   kReserved},
  {19, 15,  "15",   kReserved},
  {19, 16,  "SHPS", "Scanned horizontal pixel scale"},
  {19, 19,  "FSP",  "Friction ridge - toe segment position(s)"},
  {19, 24,  "FQM",  "Friction ridge - plantar print quality metric"},
  {19, 31,  "TAP",  "Subject acquisition profile " + kEnDash + " toe and plantar print"},
  {19, 100, "100",  kReserved},
  {19, 902, "ANN",  "ANN"},
  {19, 992, "992",  kReserved},
  {20, 2,   "IDC",  "Information designation character"},
  {20, 100, "100",  kUser},
  {20, 150, "150",  kUser},
  {20, 902, "ANN",  "Annotation information"},
  {20, 992, "992",  kReserved},
  {21, 2,   "IDC",  "Image designation character"},
  {21, 3,   "3",    kReserved},
  {21, 100, "100",  kUser},
  {21, 992, "992",  kReserved},
  {22, 2,   "IDC",  "Information Designation Character"},
  {22, 100, "100",  kReserved},
  {22, 902, "ANN",  "Annotation information"},
  {22, 992, "T2C",  "Type-2 Record cross reference"},
  {98, 2,   "IDC",  "Information designation character"},
  {98, 100, "100",  kReserved},
  {98, 899, "899",  kUser},
  {98, 900, "ALF",  "Audit log"},
  {98, 901, "ARN",  "Audit revision number"},
  {98, 992, "992",  kReserved},
  {98, 994, "994",  kReserved},
  {98, 998, "998",  kReserved},
  {99, 2,   "IDC",  "Image designation character"},
  {99, 100, "HDV",  "CBEFF header version"},
  {99, 902, "ANN",  "Annotation information"},
  {99, 992, "992",  kReserved},
};
// clang-format on

TEST(FieldCatalogues, SpotRowsReadExactlyAsPrinted) {
  for (const SpotRow& spot : kSpotRows) {
    const FieldCatalogue* catalogue = TaggedFieldCatalogue(spot.type);
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->Code(spot.row), spot.code) << "Type-" << spot.type << " row " << spot.row;
    EXPECT_EQ(catalogue->Description(spot.row), spot.description) << "Type-" << spot.type << " row " << spot.row;
  }
}

// Looks at the bytes one by one, so the check does not rest on kEnDash, which the other tests use
// on their expected side.
TEST(FieldCatalogues, EnDashIsStoredAsUtf8Bytes) {
  const std::string_view description = TaggedFieldCatalogue(14)->Description(31);
  const size_t dash = description.find('\xE2');
  // The indexing below needs a found position.
  ASSERT_NE(dash, std::string_view::npos);
  EXPECT_EQ(static_cast<unsigned char>(description[dash + 1]), 0x80);
  EXPECT_EQ(static_cast<unsigned char>(description[dash + 2]), 0x93);
}

// One look-up by code in one type's catalogue. The same code can have different answers: T2C is
// row 992 in Type-10 but is not found in Type-13, where row 992 is user-defined and has the code
// 992.
struct CodeLookup {
  int type;
  const char* code;
  int row;  // -1: not found
};

// clang-format off
const CodeLookup kLookups[] = {
  {13, "T2C",  -1},
  {10, "T2C",  992},
  {12, "T2C",  992},
  {10, "901",  901},
  {11, "998",  998},
  {10, "998",  -1},   // GEO there
  {14, "TCD",  5},
  {15, "25",   25},
  {15, "025",  -1},
  {19, "FQM",  24},
  {20, "150",  150},
  {20, "0150", -1},
  {10, "idc",  -1},
  {10, "Code", 0},
};
// clang-format on

TEST(FieldCatalogues, LookUpByCodeIsExact) {
  for (const CodeLookup& lookup : kLookups)
    EXPECT_EQ(TaggedFieldCatalogue(lookup.type)->FindCode(lookup.code), lookup.row)
        << "Type-" << lookup.type << " " << lookup.code;
}

// A table joins a shared catalogue with values of its own. A row without a value reads as empty
// text, and so does a cell past the last row: 999 rows end at 998.
TEST(FieldCatalogues, FieldTableShowsTheCatalogueBesideItsValues) {
  FieldTable table(TaggedFieldCatalogue(10), 999);
  table.SetValue(250, "x");
  EXPECT_EQ(table.Code(250), "250");
  EXPECT_EQ(table.Description(250), kUser);
  EXPECT_EQ(table.Value(250), "x");
  EXPECT_EQ(table.Code(6), "HLL");
  EXPECT_EQ(table.Value(6), "");
  EXPECT_EQ(table.Cell(kCodeColumn, 999), "") << "field 999 has no row";
}

// Values kept as places in a block, mixed with texts of the table's own in
// any order of sets, replacements, removals and cuts, read as a map of the
// same texts; a copy owns them, and so does the table once told to.
TEST(FieldCatalogues, ValuesKeptInABlockReadAsTextsSetOneByOne) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  platform::ByteBuffer block(letters.begin(), letters.end());
  // The reversed block has a different character at every offset, so a place read from the wrong
  // block shows at once: offset 0 with length 3 is abc in one and 987 in the other.
  platform::ByteBuffer other(letters.rbegin(), letters.rend());
  FieldTable table(TaggedFieldCatalogue(10), 40);
  std::map<int, std::string> expected;
  std::map<int, int> kept_in;  // per row: 0 its own text, else the block (1, 2) it is a place in
  int current = 0;              // the block the table's places are in
  // The fixed seed and the plain remainder in pick give the same steps on every run, so a step
  // number in a failure message can be reached again.
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto read = [](const FieldTable& t) {
    const FieldValues values = t.Values();
    return std::map<int, std::string>(values.begin(), values.end());
  };
  // Applies one set to the model. An empty text means no value, so the row leaves both maps
  // instead of staying with an empty string.
  auto expect = [&](int row, const std::string& text, int place) {
    if (text.empty()) {
      expected.erase(row);
      kept_in.erase(row);
    } else {
      expected[row] = text;
      kept_in[row] = place;
    }
  };
  for (int step = 0; step < 3000; ++step) {
    const int row = pick(40);
    const int op = pick(10);
    if (op < 4) {
      // The largest offset, 29, and the largest length, 6, end at 35, inside the 36 bytes of
      // either block.
      const int offset = pick(30);
      const int length = pick(7);  // 0 removes the value
      const int in = op == 3 ? 2 : 1;
      const platform::ByteBuffer& from = in == 2 ? other : block;
      table.SetValueInBlock(row, &from, offset, length);
      // A table has places in one block at a time. A set from the other block first turns the
      // earlier places into texts of the table's own, and a set of length 0 does not cause that
      // switch.
      if (length > 0 && in != current) {
        for (auto& [r, place] : kept_in) place = 0;  // the places in the block before became texts
        current = in;
      }
      expect(row, std::string(reinterpret_cast<const char*>(from.data()) + offset, static_cast<size_t>(length)), in);
    } else if (op < 8) {
      // Operations 4 to 6 set up to 19 letters E, F or G. Operation 7, or a length of 0, removes
      // the value.
      const std::string text = op == 7 ? "" : std::string(static_cast<size_t>(pick(20)), static_cast<char>('A' + op));
      table.SetValue(row, text);
      expect(row, text, 0);
    } else if (op == 8 && step % 5 == 0) {
      // Drops only the values that are still places in a block. Texts of the table's own stay, and
      // so do places that became texts when the block changed, which the model marks with 0.
      table.ClearBlockValues();
      for (auto it = kept_in.begin(); it != kept_in.end();) {
        if (it->second == 0) {
          ++it;
          continue;
        }
        expected.erase(it->first);
        it = kept_in.erase(it);
      }
    } else if (op == 9 && step % 10 == 0) {
      // Between 20 and 39 rows remain, so each cut takes off at least one row.
      const int rows = 20 + pick(20);
      table.SetRowCount(rows);
      std::erase_if(expected, [&](const auto& kv) { return kv.first >= rows; });
      std::erase_if(kept_in, [&](const auto& kv) { return kv.first >= rows; });
      // Growing back to 40 rows must not bring back the values that were cut off; the model has
      // already forgotten them.
      table.SetRowCount(40);
    }
    // The values are read in two ways, by iterating over all of them and row by row through Value.
    ASSERT_EQ(read(table), expected) << "step " << step;
    for (const auto& [r, text] : expected) ASSERT_EQ(table.Value(r), text) << "step " << step << " row " << r;
  }
  // The copies are made while the table may still have places in a block, by construction and by
  // assignment, so that both ways have to take over the texts.
  const FieldTable copy = table;
  FieldTable assigned;
  assigned = table;
  table.OwnBlockValues();
  // Overwriting both blocks would turn any value still read from them into # characters. This has
  // to come after OwnBlockValues, because until then the table itself may read from a block.
  std::fill(block.begin(), block.end(), uint8_t{'#'});
  std::fill(other.begin(), other.end(), uint8_t{'#'});
  const FieldTable* tables[] = {&table, &copy, &assigned};
  for (const FieldTable* t : tables) EXPECT_EQ(read(*t), expected);
}

// A catalogue holds only the rows up to the highest one set; the rows past
// them must read, and be found, exactly as rows set one by one with their
// own strings would.
TEST(FieldCatalogues, RowsPastTheHeldOnesReadAsRowsSetOneByOne) {
  // Far more rows than the test sets by hand: the highest one set in the sparse catalogue is 43,
  // so nearly all reads and look-ups fall past it.
  constexpr int kRows = 16384;
  FieldCatalogue sparse(kRows);
  sparse.ResetToNumbers(kUserDefinedField);
  sparse.SetConstant(2, "IDC", "Image designation character");
  sparse.SetNumbered(30, kReservedField);
  // Two rows could now answer to 500, this one by its set code and row 500 by its number. The
  // look-up must give 40, while 501 still finds row 501.
  sparse.Set(40, "500", "a code that is another row's number");
  sparse.Set(41, "DUP", "first");
  sparse.SetConstant(42, "DUP", "second");
  sparse.SetNumbered(43, kUserDefinedField);
  // Replacing the first DUP must leave the second one to be found, so DUP now gives row 42 and not
  // 41.
  sparse.Set(41, "NEW", "set again");

  FieldCatalogue dense(kRows);
  for (int row = 1; row < kRows; ++row) dense.Set(row, std::to_string(row), kUser);
  dense.Set(2, "IDC", "Image designation character");
  dense.Set(30, "30", kReserved);
  dense.Set(40, "500", "a code that is another row's number");
  dense.Set(41, "NEW", "set again");
  dense.Set(42, "DUP", "second");

  ASSERT_EQ(sparse.RowCount(), dense.RowCount());
  // Starts one row before the first and ends one past the last, so both catalogues must also agree
  // outside their range.
  for (int row = -1; row <= kRows; ++row) {
    ASSERT_EQ(sparse.Code(row), dense.Code(row)) << row;
    ASSERT_EQ(sparse.Description(row), dense.Description(row)) << row;
  }
  // Besides real codes, these are texts that a look-up by number could take wrongly: 16384 is one
  // past the last row, 007 has leading zeros, 12a has a letter at its end, and the long one does
  // not fit in 32 bits.
  for (const std::string code : {"Code", "IDC", "500", "501", "16383", "16384", "0", "007", "", "DUP", "NEW",
                                 "30", "9999999999999", "-1", "12a"})
    EXPECT_EQ(sparse.FindCode(code), dense.FindCode(code)) << code;
  // Fixed answers, because the comparison above would also pass if both catalogues were wrong in
  // the same way.
  EXPECT_EQ(sparse.FindCode("500"), 40);
  EXPECT_EQ(sparse.FindCode("16383"), 16383);
}

// Blank rows past the held ones read and are found as rows set blank.
TEST(FieldCatalogues, BlankRowsReadAsRowsSetBlank) {
  FieldCatalogue sparse(40);
  sparse.ResetToBlanks();
  sparse.SetConstant(3, "TOT", "Type of transaction");
  FieldCatalogue dense(40);
  for (int row = 1; row < 40; ++row) dense.Set(row, "", "");
  dense.Set(3, "TOT", "Type of transaction");
  for (int row = -1; row <= 40; ++row) {
    EXPECT_EQ(sparse.Code(row), dense.Code(row)) << row;
    EXPECT_EQ(sparse.Description(row), dense.Description(row)) << row;
  }
  for (const std::string code : {"", "TOT", "4", "Code"}) EXPECT_EQ(sparse.FindCode(code), dense.FindCode(code)) << code;
  // Row 20 lies well past row 3, the highest set so far. The rows around it must stay blank, and a
  // look-up of the empty code gives the lowest blank row, which is 1.
  sparse.SetNumbered(20, "numbered");
  EXPECT_EQ(sparse.Code(20), "20");
  EXPECT_EQ(sparse.Code(21), "");
  EXPECT_EQ(sparse.FindCode(""), 1);
}

// A copy's rows are its own: they outlive the catalogue they came from.
TEST(FieldCatalogues, CopiesKeepTheirOwnTexts) {
  FieldCatalogue copy;
  // Starts with 3 rows, so the assignment must also replace the row count with 50.
  FieldCatalogue assigned(3);
  {
    FieldCatalogue original(50);
    // Texts of 40 characters do not fit in the space that common std::string implementations keep
    // inside the object, so they lie in memory that ends with their owner.
    original.Set(7, std::string(40, 'c'), std::string(40, 'd'));
    original.SetConstant(8, "K", "constant");
    // A copy of a copy: both the original and this one are gone when the rows are read after the
    // block.
    FieldCatalogue constructed(original);
    copy = constructed;
    assigned = original;
    // The move comes after the copies are taken, since the original is not to be read once it has
    // been moved from.
    FieldCatalogue moved = std::move(original);
    EXPECT_EQ(moved.Code(7), std::string(40, 'c'));
  }
  for (const FieldCatalogue* c : {&copy, &assigned}) {
    EXPECT_EQ(c->RowCount(), 50);
    EXPECT_EQ(c->Code(7), std::string(40, 'c'));
    EXPECT_EQ(c->Description(7), std::string(40, 'd'));
    EXPECT_EQ(c->Code(8), "K");
    EXPECT_EQ(c->FindCode(std::string(40, 'c')), 7);
    // A row that was never set reads as its own number, up to the last one.
    EXPECT_EQ(c->Code(49), "49");
  }
}

}  // namespace
}  // namespace nist
