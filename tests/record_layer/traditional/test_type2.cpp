// The Type-2 record and its field-name profiles.
#include <gtest/gtest.h>

#include "record_layer/record_query.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/catalogues/type1_catalogue.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;
using fixture::kFS;
using fixture::kGS;

namespace {

// Fixture for the Type-2 reading tests. Read takes a whole transaction through the reader, while
// ParseAlone hands bare record bytes to ParseType2Record, so that a test can check the returned
// status and where the cursor stops. What was read is found in shared state: S() holds the records
// and the field-name template, Cursor() the position and messages the reported errors.
class Type2Test : public fixture::TraditionalReadTest {
 protected:
  // Loads bytes as the transaction and parses one Type-2 record at the start.
  ParseStatus ParseAlone(const std::string& bytes) { return ParseAloneWith(bytes, ParseType2Record); }
  // Joining code and description lets one comparison check both. An empty code still leaves the
  // separator, as in " / Record header".
  std::string Row(int row) {
    const FieldCatalogue& t = S().type2_template_grid;
    return std::string(t.Code(row)) + " / " + std::string(t.Description(row));
  }
};

TEST_F(Type2Test, ProfilesInBothEncodings) {
  struct Case {
    int style;
    int encoding;
    int row;
    const char* expected;
  };
  // Style picks the profile and encoding 1 means XML, so row 1 of style 1 is LEN in one encoding
  // and RCC in the other. Style 5 has no names of its own: a row gets its number as code and
  // "User-defined field" as description, as row 58 of style 1 does too.
  const Case cases[] = {
      {0, 0, 1, "1 / Logical record length"},
      {0, 0, 2, "2 / Image designation character"},
      {0, 0, 3, "3 / User-defined field"},
      {0, 1, 1, "1 / Record header"},
      {1, 0, 1, "LEN / Logical record length"},
      {1, 1, 1, "RCC / Record header"},
      {1, 0, 2, "IDC / Information designation character"},
      {1, 0, 31, "MNA / Maiden name  (deprecated)"},
      {1, 0, 58, "58 / User-defined field"},
      {1, 0, 75, "FFN / Father\u2019s name"},
      {1, 0, 84, "84 / User-defined field (deprecated)"},
      {1, 0, 96, "COT / Civil description text"},
      {1, 0, 97, "97 / User-defined field"},
      {2, 0, 1, "LEN / Logical record length"},
      {2, 1, 1, " / Record header"},
      {2, 0, 2, "IDC / Image designation character"},
      {2, 0, 8, "8 / User-defined field"},
      {2, 0, 33, "FPC / NCIC fingerprint classification"},
      {2, 0, 34, "FPC / Pattern level classifications set"},
      {2, 0, 52, "*tbd / Request for rap back service"},
      {2, 0, 57, "FNR / Finger number(s) requested"},
      {2, 0, 2000, "2000 / User-defined field"},
      {2, 1, 2027, "DATUM_ID / Geographic coordinate datum (future capability)"},
      {2, 0, 16383, "16383 / User-defined field"},
      {5, 0, 1, "1 / User-defined field"},
      {5, 1, 2, "2 / User-defined field"},
  };
  // Filled in this order, each case also shows that no name of the previous
  // profile is left behind.
  for (const Case& c : cases) {
    // The fill is passed the style alone and takes the encoding from shared state, so the encoding
    // must be set first.
    S().current_encoding = c.encoding == 1 ? Encoding::kXml : Encoding::kTraditional;
    FillType2FieldTemplate(c.style);
    EXPECT_EQ(Row(c.row), c.expected) << "style " << c.style << " encoding " << c.encoding;
  }
  // Several rows share the placeholder code "*tbd", so in this profile a code does not identify a
  // single row.
  for (int row : {2011, 2014, 2015, 2020}) {
    S().current_encoding = Encoding::kTraditional;
    FillType2FieldTemplate(2);
    EXPECT_EQ(S().type2_template_grid.Code(row), "*tbd");
  }
  // Profile 1 goes in first so that there are names to overwrite; the fill with 5 must then reset
  // the whole table.
  FillType2FieldTemplate(1);
  FillType2FieldTemplate(5);
  // Field numbers start at 1, so row 0 is left out. ASSERT stops at the first wrong row instead of
  // reporting thousands.
  for (int row = 1; row < kType2RowCount; ++row) {
    ASSERT_EQ(S().type2_template_grid.Code(row), std::to_string(row));
    ASSERT_EQ(S().type2_template_grid.Description(row), "User-defined field");
  }
}

TEST_F(Type2Test, FieldsUpToTheLastRow) {
  // One field with a name in the profile, one without, and the last row of the table. The builder
  // adds LEN and the IDC, here 3.
  const std::string t =
      fixture::TransactionBuilder().Tagged(2, 3, {{30, "DOE, JOHN"}, {500, "five hundred"}, {16383, "last"}}).BuildString();
  ASSERT_EQ(Read(t), 1);
  // The streamed front() is evaluated only when the expectation fails, which means there is a
  // message to show.
  EXPECT_TRUE(messages.empty()) << messages.front();
  ASSERT_EQ(S().List(2).size(), 1u);
  const NistRecord& r = *S().List(2)[0];
  EXPECT_EQ(r.IDC, "3");
  EXPECT_EQ(r.field_table.RowCount(), kType2RowCount);
  EXPECT_EQ(r.field_table.Value(30), "DOE, JOHN");
  EXPECT_EQ(r.field_table.Code(30), "NAM");
  EXPECT_EQ(r.field_table.Value(500), "five hundred");
  EXPECT_EQ(r.field_table.Code(500), "500");
  EXPECT_EQ(r.field_table.Description(500), "User-defined field");
  EXPECT_EQ(r.field_table.Value(16383), "last");
  EXPECT_EQ(r.field_table.Code(16384), "");  // no such row
  EXPECT_FALSE(r.has_bitmap);
  // Positions: the value of field 30 and an absent field after it.
  const std::string nam = "2.030:DOE, JOHN";
  // The search includes the tag, and 6 skips "2.030:" to reach the first byte of the value.
  const int64_t at = static_cast<int64_t>(t.find(nam)) + 6;
  EXPECT_EQ(r.FieldStart(30), at);
  // The value has 9 characters, so an end of at + 10 lies just past the separator that closes the
  // field.
  EXPECT_EQ(r.FieldEnd(30), at + 10);
  // Absent fields 31 to 499 have no bytes of their own and answer with the end of field 30.
  EXPECT_EQ(r.FieldStart(31), at + 10);
  EXPECT_EQ(r.FieldEnd(499), at + 10);
  EXPECT_EQ(r.FieldStart(16384), r.FieldEnd(16383));
  EXPECT_EQ(r.len_value_start, r.FieldStart(1));
  EXPECT_EQ(r.record_end, static_cast<int64_t>(t.size()));
  // LEN counts the whole record, from its first tag through the closing FS.
  EXPECT_EQ(r.record_end - r.record_start, r.LEN);
}

TEST_F(Type2Test, FieldNumbersOutsideTheTable) {
  struct Case {
    int field;
    ParseStatus result;
  };
  // Far above the table, the first number past its last row 16383, and 0, which is below the first
  // field.
  for (const Case& c : {Case{20000, ParseStatus::kBadField}, Case{16384, ParseStatus::kBadField},
                        Case{0, ParseStatus::kBadField}}) {
    messages.clear();
    // The bad field stands between two good ones: it is dropped, field 4 after it is still stored,
    // and the status nevertheless stays kBadField.
    const std::string rec =
        fixture::TaggedRecord(2, {{2, "1"}, {c.field, "dropped"}, {4, "kept"}});
    EXPECT_EQ(ParseAlone(rec), c.result) << c.field;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error: Type-2 record invalid tag_tf = " + std::to_string(c.field));
    const NistRecord& r = *S().List(2).back();
    EXPECT_EQ(r.field_table.Value(4), "kept");
    // A bad field does not hold the cursor back; it ends behind the record, where a next one would
    // start.
    EXPECT_EQ(Cursor().position, static_cast<int64_t>(rec.size()));
  }
}

TEST_F(Type2Test, MissingFsRunsIntoTheNextRecord) {
  std::string rec = fixture::TaggedRecord(2, {{2, "1"}, {5, "x"}});
  rec.back() = kGS[0];  // the FS becomes a GS
  const std::string next = fixture::TaggedRecord(10, {{2, "2"}});
  // With no FS the parser reads on, meets the tag of a Type-10 record and stops. The cursor goes
  // back to the start of that tag, and the Type-2 record read so far is kept.
  EXPECT_EQ(ParseAlone(rec + next), ParseStatus::kForeignTag);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: Type-2 invalid message type = 10");
  EXPECT_EQ(Cursor().position, static_cast<int64_t>(rec.size()));
  EXPECT_EQ(S().List(2).size(), 1u);
}

TEST_F(Type2Test, WithoutLenTheCursorReturns) {
  const std::string rec = "2.002:1" + kGS + "2.005:x" + kFS;
  EXPECT_EQ(ParseAlone(rec), ParseStatus::kRead);
  const NistRecord& r = *S().List(2).back();
  EXPECT_EQ(r.LEN, 0);
  EXPECT_EQ(r.IDC, "1");
  // Both fields were read, yet with LEN 0 the cursor is left at the start of the record.
  EXPECT_EQ(Cursor().position, 0);
}

TEST_F(Type2Test, ReadingSetsProfileOne) {
  // Setting and template both start on profile 2, so the 1 expected below can only come from the
  // read.
  S().type2_field_names = 2;
  FillType2FieldTemplate(2);
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(2, 1, {{3, "x"}}).BuildString()), 1);
  EXPECT_EQ(S().type2_field_names, 1);
  const NistRecord& r = *S().List(2)[0];
  EXPECT_EQ(r.field_table.Code(3), "SYS");
  // The record keeps the names it was read with; a profile switch renames
  // the template (what a new record would get), not the record.
  FillType2FieldTemplate(2);
  EXPECT_EQ(r.field_table.Code(3), "SYS");
  EXPECT_EQ(S().type2_template_grid.Code(3), "FFN");
  EXPECT_EQ(r.field_table.Value(3), "x");
}

// A mnemonic lookup after a profile switch answers with the record's own
// field numbers: "NAM" is field 30 in the INTERPOL names the record was read
// with, not field 18 of the FBI names now shown.
TEST_F(Type2Test, LookupsFollowTheRecordsProfile) {
  // Field 18 is filled as well, so a lookup that used the wrong profile would return "eighteen"
  // rather than nothing.
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(2, 1, {{18, "eighteen"}, {30, "LEE, ANN"}}).BuildString()), 1);
  for (int style : {2, 0, 1}) {
    S().type2_field_names = style;
    FillType2FieldTemplate(style);
    // The field number -1 leaves the choice of field to the mnemonic. STREQ compares the text of
    // the returned C strings, not their addresses.
    EXPECT_STREQ(GetFieldValue(2, 1, -1, "NAM"), "LEE, ANN") << style;
    EXPECT_STREQ(GetFieldCode(2, 1, 18), "FIB") << style;
    EXPECT_STREQ(GetFieldDescription(2, 1, 30, nullptr), "Name") << style;
  }
  // A record read after the switch takes the profile its read sets (1), in
  // the encoding of the read, and shares its catalogue with the first.
  FillType2FieldTemplate(2);
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(2, 1, {{30, "B"}}).BuildString()), 1);
  // Comparing addresses shows that the record points to the shared catalogue and holds no copy of
  // the names.
  EXPECT_EQ(S().List(2)[0]->field_table.Catalogue(), &Type2ProfileCatalogue(1, 0));
  EXPECT_EQ(S().List(2)[0]->field_table.Code(1), "LEN");
  EXPECT_EQ(Type2ProfileCatalogue(1, 1).Code(1), "RCC");
  EXPECT_EQ(Type2ProfileCatalogue(2, 1).Code(1), "");
  // An unknown profile number such as 7 gets the generic names.
  EXPECT_EQ(Type2ProfileCatalogue(7, 0).Code(1), "1");
  EXPECT_EQ(Type2ProfileCatalogue(7, 0).Description(1), "User-defined field");
}

TEST_F(Type2Test, RefillDropsFieldsTheRecordLost) {
  const std::string before = fixture::TransactionBuilder().Tagged(2, 1, {{5, "old"}, {7, "seven"}}).BuildString();
  const std::string after = fixture::TransactionBuilder().Tagged(2, 1, {{7, "SEVEN"}}).BuildString();
  ASSERT_EQ(Read(before), 1);
  // The address is kept to show that the second parse refills the same record object, which is
  // where a stale field 5 could survive.
  const NistRecord* object = S().List(2)[0].get();
  SetTransactionBytes(fixture::Bytes(after));
  ParseTraditionalTransaction();
  ASSERT_EQ(S().List(2).size(), 1u);
  EXPECT_EQ(S().List(2)[0].get(), object);
  EXPECT_EQ(object->field_table.Value(5), "");
  EXPECT_EQ(object->field_table.Value(7), "SEVEN");
  // With fields 1, 2 and 7 present, the nearest field before 5 is 2, so the position of 5 falls
  // back to its end.
  EXPECT_EQ(object->FieldStart(5), object->FieldEnd(2));
}

TEST_F(Type2Test, CursorAtTheEnd) {
  // Starting from 0 shows that the parser sets profile 1 even when it finds nothing to read and
  // adds no record.
  S().type2_field_names = 0;
  Load("2.001:5");
  Cursor().position = S().buffer_length;
  EXPECT_EQ(ParseType2Record(Cursor()), ParseStatus::kAtEnd);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error reading Type-2 record: position_in_buffer >= buffer_length");
  EXPECT_TRUE(S().List(2).empty());
  EXPECT_EQ(S().type2_field_names, 1);
}

}  // namespace
