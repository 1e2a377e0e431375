// The Type-9 record: catalogue, header copies, vendor labels and the
// minutiae table.
#include <gtest/gtest.h>

#include "record_layer/catalogues/fixed_layout_catalogues.h"
#include "record_layer/record_slots.h"
#include "record_layer/set_field.h"
#include "record_layer/traditional/traditional_reader.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;
using fixture::Field;
using fixture::kFS;
using fixture::kGS;
using fixture::kRS;
using fixture::kUS;

namespace {

// One minutia: index, XXXXYYYYTTT, quality, type, then ridge count items.
std::string Minutia(const std::string& index, const std::string& xyt, const std::string& quality,
                    const std::string& type, std::vector<std::string> ridges = {}) {
  // Each ridge item brings its own leading US, so a minutia without ridge counts ends in its type
  // with no separator after it.
  std::string m = index + kUS + xyt + kUS + quality + kUS + type;
  for (const std::string& r : ridges) m += kUS + r;
  return m;
}

// RS goes between minutiae and not after the last; tests that need a leading or trailing RS add it
// themselves.
std::string Join(const std::vector<std::string>& minutiae) {
  std::string out;
  for (size_t i = 0; i < minutiae.size(); ++i) out += (i ? kRS : "") + minutiae[i];
  return out;
}

// Fixture for the Type-9 tests. A record shows its content in several places that must agree: the
// field table for display, the slots with the values as read, the header copies of fields 1 to 12
// with their positions, and the minutiae table split out of field 12. The helpers build records
// that fill these and turn a table row into one string.
class Type9Test : public fixture::TraditionalReadTest {
 protected:
  ParseStatus ParseAlone(const std::string& bytes) { return ParseAloneWith(bytes, ParseType9Record); }
  // The newest Type-9 record. The list must not be empty, so tests check the read first.
  const NistRecord& Last() { return *S().List(9).back(); }
  // A bar follows each cell, the last included, so an empty row of seven columns reads "|||||||".
  static std::string Row(const TextGrid& g, int row) {
    std::string out;
    for (int c = 0; c < g.ColumnCount(); ++c) out += std::string(g.Cell(c, row)) + "|";
    return out;
  }
  // A legacy record: fields 2 to 12, FMT and MIN as given.
  static std::vector<Field> Legacy(const std::string& fmt, const std::string& min, const std::string& mrc) {
    // LEN and the IDC are missing here because Tagged adds them. MIN goes to field 10 and the
    // minutiae to field 12.
    return {{3, "0"}, {4, fmt}, {5, "AFIS"}, {6, "1"}, {7, "T" + kUS + "AU"}, {8, "01000200"},
            {9, "03000400"}, {10, min}, {11, "1"}, {12, mrc}};
  }
};

TEST_F(Type9Test, StandardFormatFillsTheMinutiaeTable) {
  // The second item is cut by position: "01230456090" gives X 0123, Y 0456 and theta 090.
  const std::string mrc = Join({Minutia("1", "01230456090", "60", "A", {"2,3"}),
                                Minutia("2", "02000300180", "50", "B", {"1,3"})});
  const std::string t = fixture::TransactionBuilder().Tagged(9, 4, Legacy("S", "2", mrc)).BuildString();
  ASSERT_EQ(Read(t), 1);
  EXPECT_TRUE(messages.empty()) << messages.front();
  const NistRecord& r = Last();
  EXPECT_EQ(r.IDC, "4");
  EXPECT_EQ(r.Slot(slot::t9::kFMT), "S");
  EXPECT_EQ(r.Slot(slot::t9::kMIN), "2");
  // The slot keeps field 12 unsplit, with its RS and US separators; the table is built beside it
  // and does not replace it.
  EXPECT_EQ(r.Slot(slot::t9::kMRC), mrc);
  EXPECT_EQ(r.Slot(slot::t9::kFPC), "T" + kUS + "AU");
  // The header copies repeat positions that FieldStart and FieldEnd also answer, and the two must
  // not drift apart.
  for (int f = 1; f <= 12; ++f) {
    EXPECT_EQ(r.header_present[f], 1) << f;
    EXPECT_EQ(r.header_value_start[f], r.FieldStart(f)) << f;
    EXPECT_EQ(r.header_value_end[f], r.FieldEnd(f)) << f;
  }
  EXPECT_EQ(S().minutiae_table_present, 1);
  ASSERT_TRUE(r.minutiae_table);
  const TextGrid& g = *r.minutiae_table;
  // Row 0 holds the headings, so two minutiae make three rows and minutia n is found in row n.
  ASSERT_EQ(g.RowCount(), 3);
  EXPECT_EQ(Row(g, 0), "Index number|X coordinate|Y coordinate|Theta value|Quality measure|Minutia type designation|"
                       "Ridge count data|");
  EXPECT_EQ(Row(g, 1), "1|0123|0456|090|60|A|2,3|");
  EXPECT_EQ(Row(g, 2), "2|0200|0300|180|50|B|1,3|");
  EXPECT_EQ(r.field_table.Value(4), "S");
  EXPECT_TRUE(r.has_bitmap);
  EXPECT_EQ(r.record_end, static_cast<int64_t>(t.size()));
}

// Only the standard format's minutiae have a table to show: any other format
// gets the heading row's place and no row per subfield.
TEST_F(Type9Test, UserFormatGetsAnEmptyTable) {
  const std::string t =
      fixture::TransactionBuilder().Tagged(9, 1, Legacy("U", "2", Join({Minutia("1", "0", "0", "A"), Minutia("2", "0", "0", "A")})))
          .BuildString();
  ASSERT_EQ(Read(t), 1);
  ASSERT_TRUE(Last().minutiae_table);
  EXPECT_EQ(Last().minutiae_table->RowCount(), 1);
  EXPECT_EQ(Row(*Last().minutiae_table, 0), "|||||||");
  // The flag is set for format U as well. It stays 0 in the vendor label test, whose records have
  // no field 12.
  EXPECT_EQ(S().minutiae_table_present, 1);
}

// The table has a row for every minutia the field holds, whatever MIN says,
// and keeps every item within its column.
TEST_F(Type9Test, MinutiaeTableEdgeCases) {
  struct Case {
    const char* name;
    std::string min;
    std::string mrc;
    std::vector<std::string> rows;  // rows 1 .. n
  };
  // Short items fill columns from the left: "00010" gives X 0001 and Y 0, and the rest stays
  // empty. Several ridge counts share the last cell, joined by spaces. In the separator case the
  // field splits into an empty subfield, a minutia, an empty one, one of two US, and a minutia;
  // just the two with content become rows.
  const Case cases[] = {
      {"more minutiae than MIN", "1",
       Join({Minutia("1", "00010002003", "9", "A", {"2,1"}), Minutia("2", "00040005006", "8", "B", {"1,1"}),
             Minutia("3", "00070008009", "7", "C", {"1,2"})}),
       {"1|0001|0002|003|9|A|2,1|", "2|0004|0005|006|8|B|1,1|", "3|0007|0008|009|7|C|1,2|"}},
      {"MIN not a number", "x", Minutia("1", "00010002003", "9", "A", {"2,1"}), {"1|0001|0002|003|9|A|2,1|"}},
      {"no ridge counts", "2", Join({Minutia("1", "00010002003", "9", "A"), Minutia("2", "00040005006", "8", "B")}),
       {"1|0001|0002|003|9|A||", "2|0004|0005|006|8|B||"}},
      {"several ridge counts", "1", Minutia("1", "00010002003", "9", "A", {"2,1", "3,4", "5,6"}),
       {"1|0001|0002|003|9|A|2,1 3,4 5,6|"}},
      {"short position item", "1", "1" + kUS + "00010", {"1|0001|0|||||"}},
      {"ends in item 1", "1", "7", {"7|||||||"}},
      {"trailing RS", "1", Minutia("1", "00010002003", "9", "A", {"2,1"}) + kRS, {"1|0001|0002|003|9|A|2,1|"}},
      {"subfields of separators only", "2",
       kRS + Minutia("1", "00010002003", "9", "A") + kRS + kRS + kUS + kUS + kRS + Minutia("2", "00040005006", "8", "B"),
       {"1|0001|0002|003|9|A||", "2|0004|0005|006|8|B||"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(9, 1, Legacy("S", c.min, c.mrc)).BuildString()), 1);
    const TextGrid& g = *Last().minutiae_table;
    // ASSERT, because the loop below reads rows by number and needs them to exist. The extra 1 is
    // the heading row.
    ASSERT_EQ(g.RowCount(), static_cast<int>(c.rows.size()) + 1) << c.name;
    for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(Row(g, static_cast<int>(i) + 1), c.rows[i]) << c.name;
  }
}

TEST_F(Type9Test, VendorLabelsReplaceTheShownFormat) {
  struct Case {
    std::vector<int> fields;
    const char* label;
  };
  // The last vendor field in the record decides the label: 126 followed by 901 gives the unknown
  // vendor, while 901 followed by 126 gives the label of 126. Without a vendor field the plain "U"
  // is shown.
  const Case cases[] = {
      {{}, "U"},
      {{13}, "U (IAFIS)"},
      {{30, 31}, "U (Cogent Systems)"},
      {{56}, "U (Motorola)"},
      {{99}, "U (Sagem Morpho)"},
      {{125}, "U (NEC)"},
      {{126, 128, 137, 141}, "U (M1-378)"},
      {{150}, "U (M1-378)"},
      {{151}, "U (Identix)"},
      {{176}, "U (Unknown Vendor)"},
      {{126, 901}, "U (Unknown Vendor)"},
      {{901, 126}, "U (M1-378)"},
  };
  for (const Case& c : cases) {
    // The vendor fields follow FMT in the order the case lists them, since that order is part of
    // what is tested.
    std::vector<Field> fields = {{4, "U"}};
    for (int f : c.fields) fields.push_back({f, "v"});
    ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(9, 1, fields).BuildString()), 1);
    EXPECT_EQ(Last().field_table.Value(4), c.label);
    // The label exists for display alone. Code that needs the real format has to take it from the
    // slot, which still holds "U".
    EXPECT_EQ(Last().Slot(slot::t9::kFMT), "U");
  }
  EXPECT_EQ(S().minutiae_table_present, 0);
}

// The label names the vendor of a user-defined feature set, so it stands
// only for FMT "U"; any other FMT shows its own value, and a value set
// there reads back.
TEST_F(Type9Test, VendorLabelOnlyForTheUserFormat) {
  struct Case {
    std::vector<Field> fields;
    const char* shown;
  };
  // The label does not depend on whether FMT comes before or after the vendor field. The match is
  // exact, so a lower-case "u" gets no label, and a record without FMT shows an empty field 4
  // despite its vendor field.
  const Case cases[] = {
      {{{4, "S"}, {13, "v"}}, "S"},
      {{{4, "U"}, {13, "v"}}, "U (IAFIS)"},
      {{{13, "v"}, {4, "U"}}, "U (IAFIS)"},
      {{{4, "u"}, {126, "v"}}, "u"},
      {{{3, "0"}, {13, "v"}}, ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(9, 1, c.fields).BuildString()), 1);
    EXPECT_EQ(Last().field_table.Value(4), c.shown);
  }
  for (const char* format : {"S", "U"}) {
    // Reading again in each round makes both formats start from a record that already shows a
    // label.
    ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(9, 1, {{4, "U"}, {13, "v"}}).BuildString()), 1);
    ASSERT_TRUE(SetRecordField(9, 1, 4, "", format).ok()) << S().last_error;
    EXPECT_EQ(Last().Slot(slot::t9::kFMT), format);
    // Setting S removes the label and setting U shows it, since field 13 is still there. Wrapping
    // "U" in std::string compares text instead of pointers.
    EXPECT_EQ(Last().field_table.Value(4), format == std::string("U") ? "U (IAFIS)" : format);
  }
}

TEST_F(Type9Test, Field999IsOutOfRange) {
  // As the last field: result 4.
  const std::string last = fixture::TaggedRecord(9, {{2, "1"}, {4, "U"}, {999, "x"}});
  EXPECT_EQ(ParseAlone(last), ParseStatus::kBadField);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Type-9 record Error detected on tag_tf 999");
  // Although rejected, field 999 still counts as a vendor field for the label, and the record is
  // kept.
  EXPECT_EQ(Last().field_table.Value(4), "U (Unknown Vendor)");
  EXPECT_EQ(S().List(9).size(), 1u);
  // In the middle: reported once, the record reads.
  messages.clear();
  // The status follows the last field: field 5 reads well after the bad one, so the result is
  // kRead and the message is the one trace left. A Type-2 record returns kBadField in the same
  // situation.
  EXPECT_EQ(ParseAlone(fixture::TaggedRecord(9, {{2, "1"}, {999, "x"}, {5, "OFR"}})), ParseStatus::kRead);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(Last().field_table.Value(5), "OFR");
}

TEST_F(Type9Test, RecordEnds) {
  // Only field 1: completed like any other.
  const std::string only = "9.001:8" + kFS;
  ASSERT_EQ(only.size(), 8u);
  EXPECT_EQ(ParseAlone(only + "XYZ"), ParseStatus::kRead);
  EXPECT_EQ(S().record_index[TypeSlot(9)], 1);
  EXPECT_EQ(S().List(9).size(), 1u);
  // The cursor stops at byte 8, so the "XYZ" behind the record is left unread.
  EXPECT_EQ(Cursor().position, 8);
  // No FS: runs into the next record's tag, silently.
  std::string rec = fixture::TaggedRecord(9, {{2, "1"}, {5, "x"}});
  // Overwriting the FS keeps the record's length, so LEN is still right and the next record begins
  // at rec.size(). Where the Type-2 parser returns kForeignTag with a message, this one returns
  // kRead.
  rec.back() = kGS[0];
  EXPECT_EQ(ParseAlone(rec + fixture::TaggedRecord(10, {{2, "2"}})), ParseStatus::kRead);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(Cursor().position, static_cast<int64_t>(rec.size()));
  // Still one record: the second ParseAlone does not add to what the first left in the list.
  EXPECT_EQ(S().List(9).size(), 1u);
}

TEST_F(Type9Test, LenNotAnIntegerFailsTheRecord) {
  const std::string rec = "9.001:12A" + kGS + "9.002:1" + kFS;
  // Raw puts the bytes in unchanged, which Tagged could not do for a wrong LEN. Read still returns
  // 1, so the failure shows only in the messages and in the missing record.
  ASSERT_EQ(Read(fixture::TransactionBuilder().Raw(9, 1, rec).BuildString()), 1);
  // The first and the last message are fixed; others may stand between them.
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], "\"12A\" is an invalid integer");
  EXPECT_EQ(messages.back(), "Error: unable to decode Record Type = 9, IDC = 1\nExiting...");
  EXPECT_TRUE(S().List(9).empty());
}

TEST_F(Type9Test, RefillRebuildsTheMinutiaeTable) {
  const std::string one = Minutia("1", "00010002003", "9", "A", {"2,1"});
  const std::string two = Join({one, Minutia("2", "00040005006", "8", "B", {"1,1"})});
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(9, 1, Legacy("S", "1", one)).BuildString()), 1);
  const NistRecord* object = &Last();
  // The new bytes are parsed over the existing records, so the same object must come back with a
  // new table. A table left from the first parse would have 2 rows instead of 3.
  SetTransactionBytes(fixture::Bytes(fixture::TransactionBuilder().Tagged(9, 1, Legacy("S", "1", two)).BuildString()));
  ParseTraditionalTransaction();
  ASSERT_EQ(&Last(), object);
  EXPECT_EQ(object->minutiae_table->RowCount(), 3);
  EXPECT_EQ(Row(*object->minutiae_table, 2), "2|0004|0005|006|8|B|1,1|");
}

TEST_F(Type9Test, CursorAtTheEnd) {
  Load("9.001:5");
  Cursor().position = S().buffer_length;
  // A cursor equal to buffer_length counts as the end, and the parser reports it before reading
  // anything.
  EXPECT_EQ(ParseType9Record(Cursor()), ParseStatus::kAtEnd);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: nil pointer to Type-9 record");
}

TEST_F(Type9Test, Catalogue) {
  const FieldCatalogue& c = *Type9Catalogue();
  struct Case {
    int row;
    const char* code;
    const char* description;
  };
  // Rows with a mnemonic have it as code, and the others use their own number, as rows 13, 60 and
  // 998 do.
  const Case cases[] = {
      {1, "LEN", "Logical record length"},
      {12, "MRC", "Minutiae and ridge count data"},
      {13, "13", "Reserved for FBI / IAFIS feature set"},
      {60, "60", "Reserved for MorphoTrak (legacy Motorola) feature set"},
      {134, "M1_FGP", "M1 friction ridge generalized position"},
      {145, "145", "Reserved for future definition"},
      {176, "OOD", "Other feature sets - owner or developer"},
      {179, "DTX", "Other feature sets \u2013 contact information"},
      {200, "200", "Other feature sets \u2013 user-defined fields"},
      {250, "250", "Reserved for future definition"},
      {335, "RCC", "EFS minutiae ridge count confidence"},
      {904, "MMS", "Make/model/serial number"},
      {998, "998", "Reserved for future definition"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.Code(k.row), k.code) << k.row;
    EXPECT_EQ(c.Description(k.row), k.description) << k.row;
  }
  // The count includes row 0, so the usable field numbers are 1 to 998.
  EXPECT_EQ(c.RowCount(), 999);
  EXPECT_EQ(c.FindCode("MIN"), 10);  // the legacy row before the EFS one
  for (int row = 1; row < c.RowCount(); ++row) EXPECT_FALSE(c.Description(row).empty()) << row;
}

// A field 12 of a megabyte of separators: no row per separator, whatever
// the format (the table follows the minutiae the field really holds).
TEST_F(Type9Test, FieldOfSeparatorsBuildsNoRows) {
  // 1 << 20 is 1,048,576 bytes of RS; the loop then turns bytes 0, 3, 6 and so on into US, so the
  // subfields are either empty or a lone US.
  std::string separators(1 << 20, '\x1E');
  for (size_t i = 0; i < separators.size(); i += 3) separators[i] = '\x1F';
  for (const char* format : {"U", "S"}) {
    ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(9, 1, Legacy(format, "9", separators)).BuildString()), 1);
    ASSERT_TRUE(Last().minutiae_table) << format;
    // The single row is the one kept for the headings, although MIN claims 9 minutiae.
    EXPECT_EQ(Last().minutiae_table->RowCount(), 1) << format;
    // The raw value is kept at full length even though it yields no rows.
    EXPECT_EQ(Last().Slot(slot::t9::kMRC).size(), separators.size());
  }
  // One real minutia among the separators is the one row.
  const std::string one = separators + kRS + Minutia("1", "00010002003", "9", "A") + kRS + separators;
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(9, 1, Legacy("S", "1", one)).BuildString()), 1);
  ASSERT_EQ(Last().minutiae_table->RowCount(), 2);
  EXPECT_EQ(Row(*Last().minutiae_table, 1), "1|0001|0002|003|9|A||");
}

// A Type-9 record without field 1 has no length to be kept by: it is
// reported and skipped, and the records after it are read.
TEST_F(Type9Test, RecordWithoutLenIsSkipped) {
  const std::string no_len = "9.002:3" + kGS + "9.003:0" + kGS + "9.004:S" + kFS;
  // The record without LEN stands between good ones of its own type and before one of another
  // type, so both kinds of continuation are tested.
  const std::string t = fixture::TransactionBuilder()
                            .Tagged(9, 1, Legacy("S", "0", ""))
                            .Raw(9, 3, no_len)
                            .Tagged(9, 4, Legacy("U", "0", ""))
                            .Tagged(10, 5, {{3, "FACE"}})
                            .BuildString();
  ASSERT_EQ(Read(t), 1);
  ASSERT_EQ(messages.size(), 1u) << messages.back();
  EXPECT_EQ(messages[0], "Error: Type-9 record without field 1 (LEN) skipped");
  ASSERT_EQ(S().List(9).size(), 2u);
  EXPECT_EQ(S().List(9)[0]->IDC, "1");
  // The skipped record leaves no gap: IDC 4 moves up to index 1, so an index in the list need not
  // match the order in the transaction.
  EXPECT_EQ(S().List(9)[1]->IDC, "4");
  ASSERT_EQ(S().List(10).size(), 1u);
  EXPECT_EQ(S().List(10)[0]->field_table.Value(3), "FACE");
  EXPECT_EQ(S().create_record_objects[TypeSlot(9)], 0);  // the walk reached the end of CNT
}

// Positions are kept for the fields a record holds, and every field number
// still answers: an absent one with the end of the field before it.
TEST_F(Type9Test, PositionsFollowTheFieldsPresent) {
  const std::string t = fixture::TransactionBuilder().Tagged(9, 1, {{3, "0"}, {4, "U"}, {7, "x"}}).BuildString();
  ASSERT_EQ(Read(t), 1);
  const NistRecord& r = Last();
  EXPECT_EQ(r.positions.size(), 5u);  // LEN, IDC, 3, 4 and 7
  EXPECT_EQ(r.FieldStart(5), r.FieldEnd(4));
  EXPECT_EQ(r.FieldEnd(5), r.FieldEnd(4));
  // Just after the last field, far after it, the last catalogue row, and a number beyond the
  // catalogue: each falls back to the end of field 7.
  for (int f : {8, 500, 998, 1024}) {
    EXPECT_EQ(r.FieldStart(f), r.FieldEnd(7)) << f;
    EXPECT_EQ(r.FieldEnd(f), r.FieldEnd(7)) << f;
  }
  // The end of a field includes its separator, here the FS, so the last field ends where the
  // record does.
  EXPECT_EQ(r.FieldEnd(7), r.record_end);
  // Positions count from the start of the transaction, not of the record, so they index t
  // directly.
  EXPECT_EQ(t.substr(static_cast<size_t>(r.FieldStart(7)), 1), "x");
}

}  // namespace
