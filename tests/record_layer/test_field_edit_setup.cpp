// The field editing dialog's set-up as data: which mode a field gets in each
// encoding, the key limits, the grid rows with the texts the XML reader
// stored, the picker values, the plain pieces, and the rows the write-back
// sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_layer/field_edit_setup.h"
#include "record_layer/record.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"

namespace nist {
namespace {

using fixture::Xml;
using fixture::XmlPackage;

// RS parts the repeated subfields of a traditional value. It is held as a string so that it can be
// joined to the texts of the cases with plus.
const std::string kRs(1, static_cast<char>(RS));
constexpr Encoding kTrad = Encoding::kTraditional;
constexpr Encoding kXml = Encoding::kXml;

// Names the arguments of a plan request so that the case tables stay short. With `stored` left
// null no text is looked up, yet a grid still gets its rows, which is what the mode table counts.
FieldEditSetup Plan(Encoding encoding, int type, int field, std::string_view value = "",
                    std::function<std::string(std::string_view)> stored = nullptr) {
  return PlanFieldEdit({encoding, type, field, value, std::move(stored)});
}

// Keeps the order of the rows, so a comparison checks the order of the grid as well as its codes.
std::vector<std::string> Codes(const FieldEditSetup& setup) {
  std::vector<std::string> codes;
  for (const auto& row : setup.grid_rows) codes.push_back(row.code);
  return codes;
}

// The mode hangs on encoding, type and field together, so the value stays empty here. Field 1.2,
// for example, is a grid of two rows in XML and one plain text in the traditional encoding, while
// 99.5 gets the date picker in the traditional encoding too.
TEST(FieldEditSetup, GridOnlyInTheXmlEncodingAndOnlyForListedFields) {
  const struct {
    Encoding encoding;
    int type, field;
    FieldEditMode mode;
    size_t rows;
  } cases[] = {
      {kXml, 1, 2, FieldEditMode::kGrid, 2},    {kTrad, 1, 2, FieldEditMode::kPlain, 0},
      {kXml, 10, 49, FieldEditMode::kGrid, 18}, {kTrad, 10, 49, FieldEditMode::kPlain, 0},
      {kXml, 11, 5, FieldEditMode::kGrid, 4},   {kXml, 10, 5, FieldEditMode::kDate, 0},
      {kXml, 13, 998, FieldEditMode::kGrid, 15}, {kXml, 13, 15, FieldEditMode::kGrid, 6},
      {kXml, 18, 13, FieldEditMode::kPlain, 0}, {kXml, 98, 6, FieldEditMode::kGmt, 0},
      {kXml, 98, 900, FieldEditMode::kGrid, 5}, {kXml, 7, 3, FieldEditMode::kPlain, 0},
      {kXml, 1, 11, FieldEditMode::kPlain, 0},  {kXml, 22, 3, FieldEditMode::kDate, 0},
      {kTrad, 1, 14, FieldEditMode::kGmt, 0},   {kTrad, 99, 5, FieldEditMode::kDate, 0},
      {kTrad, 2, 5, FieldEditMode::kPlain, 0},  {kTrad, 11, 5, FieldEditMode::kPlain, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "." + std::to_string(c.field) + (c.encoding == kXml ? " XML" : " trad"));
    const FieldEditSetup setup = Plan(c.encoding, c.type, c.field);
    EXPECT_EQ(setup.mode, c.mode);
    // The expected count is 0 for each case that is not a grid, so this also checks that the other
    // modes leave no rows behind.
    EXPECT_EQ(setup.grid_rows.size(), c.rows);
    // Grid mode leaves the picker flags as they were; the other modes set them.
    EXPECT_EQ(setup.date_field_mode.has_value(), c.mode != FieldEditMode::kGrid);
    EXPECT_EQ(setup.gmt_field_mode.has_value(), c.mode != FieldEditMode::kGrid);
  }
}

// The limit is one less than the number of characters that fit: 1 lets two digits into a version
// row, and 3 lets four into the whole traditional version. Field 1.2 therefore changes its limit
// with the encoding.
TEST(FieldEditSetup, KeyLimits) {
  const struct {
    Encoding encoding;
    int type, field;
    int max_length, kind;
  } cases[] = {
      {kXml, 1, 2, 1, kDigitsOnly},       // two digits per version row
      {kTrad, 1, 2, 3, kDigitsOnly},      // four digits for the whole version
      {kXml, 1, 11, 20, kDecimalNumber},  {kTrad, 1, 12, 20, kDecimalNumber},
      {kXml, 1, 15, 3, kAnyText},         {kTrad, 1, 7, 3, kAnyText},
      {kXml, 9, 5, 3, kAnyText},          {kTrad, 2, 2, 3, kAnyText},
  };
  for (const auto& c : cases) {
    const FieldEditSetup setup = Plan(c.encoding, c.type, c.field);
    EXPECT_EQ(setup.max_value_length, c.max_length) << c.type << "." << c.field;
    EXPECT_EQ(setup.value_kind, c.kind) << c.type << "." << c.field;
  }
}

// A traditional value is split at each RS, so n separators give n + 1 pieces: "A" followed by one
// RS gives "A" and an empty second piece. Without a separator there is no list, and the whole
// value goes into the edit text instead.
TEST(FieldEditSetup, PlainPiecesListsAndWriteBack) {
  const struct {
    Encoding encoding;
    std::string value;
    std::vector<std::string> items;
    std::string edit_text;
    bool list_visible;
  } cases[] = {
      {kTrad, "A" + kRs + "B" + kRs + "C", {"Subfield #1: A", "Subfield #2: B", "Subfield #3: C"}, "", true},
      {kTrad, "A" + kRs, {"Subfield #1: A", "Subfield #2: "}, "", true},
      {kTrad, "whole", {}, "whole", false},
      {kTrad, "", {}, "", false},
      {kXml, "A" + kRs + "B", {}, "A" + kRs + "B", false},  // an RS in XML text stays in the text
  };
  for (const auto& c : cases) {
    const FieldEditSetup setup = Plan(c.encoding, 2, 54, c.value);  // offence text: no subfield rows
    ASSERT_EQ(setup.mode, FieldEditMode::kPlain);
    EXPECT_EQ(setup.list_items, c.items);
    // The list items are the pieces with a numbered label in front. Both must have the same
    // length, since the pieces, not the labelled items, are what is joined again on writing back.
    EXPECT_EQ(setup.pieces.size(), c.items.size());
    EXPECT_EQ(setup.edit_text, c.edit_text);
    EXPECT_EQ(setup.list_visible, c.list_visible);
    // The button follows the encoding and not the list: "whole" shows no list in the traditional
    // encoding, yet a further subfield can be added to it.
    EXPECT_EQ(setup.add_button_visible, c.encoding == kTrad);
    // Written back unchanged, the value is the one it came from.
    EXPECT_EQ(JoinRepeatedSubfields(setup.pieces, setup.edit_text), c.value);
  }
}

// The same answer is asked of the predicate and of the plan, so the two cannot drift apart. Field
// 2 is locked in the Types 2, 4 and 14 tried here, where it carries the IDC, but stays open in
// Type 1, where it is the version.
TEST(FieldEditSetup, ReadOnlyFields) {
  const struct {
    int type, field;
    bool read_only;
  } cases[] = {{1, 1, true}, {1, 3, true}, {1, 2, false}, {2, 1, true}, {2, 2, true}, {14, 2, true},
               {99, 1, true}, {14, 3, false}, {4, 2, true}, {2, 3, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsReadOnlyField(c.type, c.field), c.read_only) << c.type << "." << c.field;
    EXPECT_EQ(Plan(kTrad, c.type, c.field, "x").read_only, c.read_only) << c.type << "." << c.field;
  }
}

// Date and time fail separately, but in one direction only: a bad time leaves the date standing,
// while a bad date takes the time with it. Missing parts are filled in, so "2019" becomes 1
// January 2019.
TEST(FieldEditSetup, PickerValues) {
  using D = PickerDate;
  using T = PickerTime;
  const struct {
    std::string value;
    Encoding encoding;
    bool with_time;
    std::optional<D> date;
    std::optional<T> time;
  } cases[] = {
      {"20190115", kTrad, false, D{2019, 1, 15}, std::nullopt},
      {"2019-01-15", kXml, false, D{2019, 1, 15}, std::nullopt},
      {"2019", kTrad, false, D{2019, 1, 1}, std::nullopt},
      {"20191315", kTrad, false, std::nullopt, std::nullopt},    // month 13
      {"20190230", kTrad, false, std::nullopt, std::nullopt},    // 30 February
      {"20000229", kTrad, false, D{2000, 2, 29}, std::nullopt},  // leap year
      {"19000229", kTrad, false, std::nullopt, std::nullopt},
      {"ab", kTrad, false, D{2000, 1, 1}, std::nullopt},         // not a number: defaults
      {"20010808120000Z", kTrad, true, D{2001, 8, 8}, T{12, 0, 0}},
      {"2001-08-08T23:59:58Z", kXml, true, D{2001, 8, 8}, T{23, 59, 58}},
      {"2019-01-15", kXml, true, D{2019, 1, 15}, T{0, 0, 0}},    // a date without time
      {"20190115246000Z", kTrad, true, D{2019, 1, 15}, std::nullopt},  // hour 24
      {"20191315120000Z", kTrad, true, std::nullopt, std::nullopt},    // no time without a date
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const PickerValue picker = ParsePickerValue(c.value, c.encoding, c.with_time);
    // Empty means that there was no text at all. A text that no picker can show, such as month 13,
    // is not empty; it has no date instead.
    EXPECT_FALSE(picker.empty);
    EXPECT_EQ(picker.date, c.date);
    EXPECT_EQ(picker.time, c.time);
  }
  EXPECT_TRUE(ParsePickerValue("", kTrad, false).empty);
  EXPECT_TRUE(Plan(kXml, 1, 14, "").picker.empty);
  // The parentheses around the date are needed: the macro would otherwise split its arguments at
  // the commas inside the braces.
  EXPECT_EQ(Plan(kTrad, 10, 5, "20190115").picker.date, (D{2019, 1, 15}));
}

// Cells are matched to entries by position, and each entry's mnemonic fetches the stored text to
// compare with. Only the third cell differs ("sub-2" against "sub"), so a single row is sent;
// equal cells give an empty list.
TEST(FieldEditSetup, ChangedRowsOnly) {
  const auto entries = SubfieldEntries(9, 5);
  const std::vector<std::string> cells = {"M", "name", "sub-2"};
  auto stored = [](std::string_view mnemonic) -> std::string {
    if (mnemonic == "OFR_001") return "M";
    if (mnemonic == "OFR_002") return "name";
    return "sub";
  };
  EXPECT_EQ(ChangedSubfieldRows(entries, cells, stored), (std::vector<ChangedSubfield>{{"OFR_003", "sub-2"}}));
  const std::vector<std::string> same = {"M", "name", "sub"};
  EXPECT_TRUE(ChangedSubfieldRows(entries, same, stored).empty());
}

// The grid shows what the XML reader stored for each row, and the stored
// text the write-back replaces is the one the next grid shows.
class FieldEditStoreTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  // Plans an XML grid against the open transaction. `index` is the zero-based place of the record
  // among those of its type, not its IDC. A missing text becomes an empty row here, so tests that
  // must tell missing from empty call StoredSubfieldText themselves.
  FieldEditSetup PlanStored(int type, int field, int index = 0) {
    return Plan(kXml, type, field, "",
                [=](std::string_view m) { return StoredSubfieldText(type, index, m).value_or(""); });
  }
  static std::vector<std::string> Values(const FieldEditSetup& setup) {
    std::vector<std::string> values;
    for (const auto& row : setup.grid_rows) values.push_back(row.value);
    return values;
  }
};

// Follows texts from the document through the reader into the grid, then through a store into the
// next grid. The document is opened once; each PlanStored call asks the store afresh.
TEST_F(FieldEditStoreTest, GridRowsShowTheStoredTexts) {
  const std::string type1 =
      Xml("itl:PackageInformationRecord",
          Xml("biom:RecordCategoryCode", "1") +
              Xml("biom:Transaction", Xml("biom:TransactionMajorVersionValue", "05") +
                                          Xml("biom:TransactionMinorVersionValue", "00")));
  const std::string reading = Xml("itl:Minutiae/itl:MinutiaeNISTStandard/biom:MinutiaeReadingSystem",
                                  Xml("biom:ReadingSystemCodingMethodCode", "A") +
                                      Xml("biom:ReadingSystemName", "Reader") +
                                      Xml("biom:ReadingSystemSubsystemIdentification/nc:IdentificationID", "S7"));
  // Only the reference point of the crease is given, so of the five rows of 9.342 just the third
  // and fourth have a text, 30 and 40.
  const std::string crease =
      Xml("biom:ExtendedFeatureSetMinutiae/biom:MinutiaeFlexionCrease",
          Xml("biom:MinutiaLocationReferencePoint", Xml("biom:ImageLocationHorizontalCoordinateMeasure", "30") +
                                                        Xml("biom:ImageLocationVerticalCoordinateMeasure", "40")));
  const std::string type9 =
      Xml("itl:PackageMinutiaeRecord",
          Xml("biom:ImageReferenceIdentification/nc:IdentificationID", "1") + reading + crease);
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(type1 + type9)));

  const FieldEditSetup version = PlanStored(1, 2);
  EXPECT_EQ(Codes(version), (std::vector<std::string>{"VER_MAJ", "VER_MIN"}));
  // The leading zeros must survive: the rows carry the text of the document, not a number made
  // from it.
  EXPECT_EQ(Values(version), (std::vector<std::string>{"05", "00"}));
  EXPECT_EQ(version.grid_rows[0].description, "Major version number");

  EXPECT_EQ(Values(PlanStored(9, 5)), (std::vector<std::string>{"A", "Reader", "S7"}));
  EXPECT_EQ(Values(PlanStored(9, 342)), (std::vector<std::string>{"", "", "30", "40", ""}));
  // Never read from the document: empty rows, code and description filled.
  const FieldEditSetup rci = PlanStored(9, 138);
  EXPECT_EQ(rci.grid_rows[1].value, "");
  EXPECT_EQ(rci.grid_rows[1].code, "RCI_FI1");
  EXPECT_EQ(rci.grid_rows[1].description, "Filler 1");

  // The write-back stores the changed row; the next grid shows it.
  ASSERT_TRUE(StoreSubfieldText(9, 0, "OFR_003", "S8"));
  // Only the third row changes; the other two still show what the document gave.
  EXPECT_EQ(Values(PlanStored(9, 5)), (std::vector<std::string>{"A", "Reader", "S8"}));
  ASSERT_TRUE(StoreSubfieldText(1, 0, "VER_MIN", "01"));
  EXPECT_EQ(Values(PlanStored(1, 2)), (std::vector<std::string>{"05", "01"}));

  // No such record or text.
  EXPECT_FALSE(StoredSubfieldText(9, 1, "OFR_001").has_value());
  // An index below zero is answered like one past the last record, with no text.
  EXPECT_FALSE(StoredSubfieldText(9, -1, "OFR_001").has_value());
  EXPECT_FALSE(StoredSubfieldText(10, 0, "FIP_LHC").has_value());
  EXPECT_FALSE(StoredSubfieldText(9, 0, "NOPE").has_value());
  // A store to a record or mnemonic that does not exist is refused; it does not create one.
  EXPECT_FALSE(StoreSubfieldText(9, 1, "OFR_001", "x"));
  EXPECT_FALSE(StoreSubfieldText(9, 0, "NOPE", "x"));
}

// One text stored under MMS_MAK has to appear in the grids of both fields. Two records are opened
// so that the test also shows which of them was changed: index 1, the one with IDC 2.
TEST_F(FieldEditStoreTest, IrisDeviceRowsOfFields19And904AreOneText) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(
      Xml("itl:PackageIrisImageRecord", Xml("biom:ImageReferenceIdentification/nc:IdentificationID", "1")) +
      Xml("itl:PackageIrisImageRecord", Xml("biom:ImageReferenceIdentification/nc:IdentificationID", "2")))));
  ASSERT_TRUE(StoreSubfieldText(17, 1, "MMS_MAK", "Make B"));
  EXPECT_EQ(Values(PlanStored(17, 904, 1)), (std::vector<std::string>{"Make B", "", ""}));
  // Only the values are compared, so this says nothing about the codes of the two grids.
  EXPECT_EQ(Values(PlanStored(17, 19, 1)), Values(PlanStored(17, 904, 1)));
  EXPECT_EQ(Values(PlanStored(17, 904, 0)), (std::vector<std::string>{"", "", ""}));  // the other record's own
}

}  // namespace
}  // namespace nist
