// The whole-record queries on transactions read from bytes: record text,
// binary data, the Type-9 link to its image record, and the types that hold
// no image.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "record_layer/field_table.h"
#include "record_layer/record.h"
#include "record_layer/record_query.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_api.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;
using fixture::BigEndian;
using fixture::FingerprintHeader;
using fixture::FixedRecord;

namespace {

class RecordDataTest : public fixture::TraditionalReadTest {
 protected:
  static std::string Text(const char* text) { return text ? std::string(text) : std::string("<null>"); }
  static std::string Bytes(const uint8_t* data, int32_t length) {
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length)) : "<null>";
  }
  static std::string LinkMessage(int idc) {
    return "Error: Type-9 record with supplied IDC (Image Designation Character) = " + std::to_string(idc) +
           " number was not found in NIST file.\nUnable to Read Type-9 Record";
  }
};

std::string Type4(int idc, const std::string& image) {
  return FixedRecord(FingerprintHeader(idc, 0, {2}, 0, 1, 1, 0), image);
}

// A Type-9 record gives its own table's text and the image bytes of the
// record with its IDC among Types 4, 13 and 14, in that order; a Type-15
// record with the IDC does not count, and no link means no text and no data.
TEST_F(RecordDataTest, Type9LinkDecidesTextAndData) {
  const std::string t = fixture::TransactionBuilder()
                            .Tagged(9, 1, {{4, "S"}})
                            .Tagged(9, 2, {{4, "U"}})
                            .Tagged(9, 3, {{4, "S"}})
                            .Raw(4, 1, Type4(1, "FOUR"))
                            .Tagged(14, 1, {}, "FOURTEEN")
                            .Tagged(14, 2, {}, "SECOND")
                            .Tagged(15, 3, {}, "PALM")
                            .BuildString();
  ASSERT_EQ(Read(t), 1);
  ASSERT_TRUE(messages.empty()) << messages.front();

  const std::string own = Text(GetRecordText(9, 1));
  EXPECT_EQ(own, FieldTableText(S().List(9)[0]->field_table));
  EXPECT_NE(own.find("\nFMT,S\n"), std::string::npos);
  EXPECT_EQ(own.find("FOUR"), std::string::npos);  // no field of the image record enters
  EXPECT_EQ(GetRecordBinaryDataLength(9, 1), 4);
  EXPECT_EQ(Bytes(GetRecordBinaryData(9, 1), 4), "FOUR");  // Type-4 wins over Type-14
  EXPECT_EQ(Bytes(GetRecordBinaryData(9, 2), GetRecordBinaryDataLength(9, 2)), "SECOND");
  EXPECT_TRUE(messages.empty());

  // The link search keeps the position of the Type-9 record it started from.
  EXPECT_NE(GetRecordText(9, 2), nullptr);
  EXPECT_EQ(SearchState().selected_record_index, 1);

  EXPECT_EQ(GetRecordText(9, 3), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], LinkMessage(3));
  EXPECT_EQ(GetRecordTextLength(9, 3), 0);
  EXPECT_EQ(GetRecordBinaryDataLength(9, 3), 0);
  EXPECT_EQ(GetRecordBinaryData(9, 3), nullptr);
  EXPECT_EQ(messages.size(), 3u);  // text twice, binary once: the binary key is kept
  EXPECT_EQ(messages.back(), LinkMessage(3));
}

// Type-1's text is its table, one "code,value" line per row, whatever IDC.
TEST_F(RecordDataTest, Type1TextIsItsTableForEveryIdc) {
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(10, 1, {}).BuildString()), 1);
  const std::string text = Text(GetRecordText(1, 0));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), S().type1_grid.RowCount() - 1);
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
            "LEN," + std::string(S().type1_grid.Value(1)) + "\nVER,0502\n");
  EXPECT_NE(text.find("\nCNT,1\x1F" "1\x1E" "10\x1F" "1\n"), std::string::npos);
  EXPECT_NE(text.find("\nGNS,\n"), std::string::npos);  // an empty field keeps its line
  for (int idc : {-1, 1, 77}) EXPECT_EQ(Text(GetRecordText(1, idc)), text) << idc;
  EXPECT_EQ(GetRecordTextLength(1, 5), static_cast<int32_t>(text.size()));
}

// A Type-2 record's text has a line for each of its 16383 rows, absent
// fields included, and values are copied as they are.
TEST_F(RecordDataTest, Type2TextHasEveryRow) {
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(2, 4, {{30, "LEE, ANN"}, {16383, "last"}}).BuildString()), 1);
  const int32_t length = GetRecordTextLength(2, 4);
  const std::string text = Text(GetRecordText(2, 4));
  EXPECT_EQ(length, static_cast<int32_t>(text.size()));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16383);
  EXPECT_NE(text.find("\nIDC,4\nSYS,\n"), std::string::npos);
  EXPECT_NE(text.find("\nNAM,LEE, ANN\n"), std::string::npos);
  EXPECT_NE(text.find("\n500,\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 12), "\n16383,last\n");
}

// A table's text is "code,value" for each row from 1, whatever order its
// values were set in, cleared or cut off, and whatever codes it overrides.
TEST(FieldTableTextTest, LineForEveryRowFromItsCells) {
  FieldCatalogue catalogue(kType2RowCount);
  catalogue.SetConstant(1, "LEN", "");
  catalogue.Set(3, "SYS", "");
  struct Case {
    const char* name;
    const FieldCatalogue* catalogue;
    int rows;
    std::vector<std::pair<int, std::string>> values;  // set in this order; "" clears
    std::vector<std::pair<int, std::string>> codes;   // overrides
    int cut = 0;                                      // rows kept at the end, when set
  };
  const std::vector<Case> cases = {
      {"in order", &catalogue, kType2RowCount, {{1, "57"}, {3, "x"}, {kType2RowCount - 1, "last"}}, {}},
      {"out of order", &catalogue, 40, {{30, "c"}, {2, "a"}, {0, "head"}, {7, "b"}, {2, ""}, {39, "end"}}, {}},
      {"overridden codes", &catalogue, 12, {{4, "v"}}, {{4, "MINE"}, {0, "CODE"}, {11, ""}}},
      {"cut off", &catalogue, 50, {{5, "kept"}, {45, "gone"}}, {{48, "X"}}, 20},
      {"no catalogue", nullptr, 6, {{2, "only"}}, {{3, "OWN"}}},
      {"empty", &catalogue, 0, {}, {}},
      {"headings only", &catalogue, 1, {{0, "v"}}, {}},
      {"long pieces", &catalogue, 3000, {{10, std::string(5000, 'v')}, {11, std::string(4095, 'w')}, {2999, "z"}},
       {{12, std::string(4097, 'c')}}},
  };
  for (const Case& c : cases) {
    FieldTable table(c.catalogue, c.rows);
    for (const auto& [row, value] : c.values) table.SetValue(row, value);
    for (const auto& [row, code] : c.codes) table.SetCell(kCodeColumn, row, code);
    if (c.cut > 0) table.SetRowCount(c.cut);
    std::string expected;
    for (int row = 1; row < table.RowCount(); ++row)
      expected += std::string(table.Code(row)) + "," + std::string(table.Value(row)) + "\n";
    EXPECT_EQ(FieldTableText(table), expected) << c.name;
  }
}

// Types 1 and 2 hold no image: nil and 0 without a message. Records of
// image types that hold no image bytes answer nil and 0 too, and quietly.
TEST_F(RecordDataTest, RecordsWithoutImageBytes) {
  const std::string short_type4 = BigEndian(18, 4) + std::string(14, '\x01');  // header only
  const std::string t = fixture::TransactionBuilder()
                            .Tagged(2, 1, {{3, "x"}})
                            .Tagged(10, 2, {{3, "FACE"}})
                            .Raw(4, 3, short_type4)
                            .Tagged(99, 4, {})
                            .BuildString();
  ASSERT_EQ(Read(t), 1);
  messages.clear();  // the header-only Type-4 record was reported at the read
  struct Case {
    int type, idc;
  };
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{10, 2}, Case{4, -1}, Case{99, 4}}) {
    EXPECT_EQ(GetRecordBinaryDataLength(c.type, c.idc), 0) << c.type;
    EXPECT_EQ(GetRecordBinaryData(c.type, c.idc), nullptr) << c.type;
    EXPECT_STREQ(GetLastErrorText(), "OK. No error") << c.type;
    EXPECT_NE(GetRecordText(c.type, c.idc), nullptr) << c.type;
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
