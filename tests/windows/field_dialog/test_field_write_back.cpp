// The field dialog's decisions without a window: the key filter, the grid's
// column widths, the value a plain edit writes, and the subfield write-back
// against a real XML transaction (the real set-field call re-reads it).
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "record_layer/field_edit_setup.h"
#include "record_layer/record.h"
#include "record_layer/set_field.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"
#include "windows/field_dialog/field_write_back.h"

namespace windows {
namespace {

using fixture::Xml;
using nist::Encoding;
using namespace key_code;

constexpr int kA = 65;

TEST(FieldKeyFilter, Table) {
  const struct {
    int key, kind, limit;
    std::string text;
    bool selected, passes;
  } cases[] = {
      {kA, nist::kAnyText, 0, "long text", false, true},       // free text: everything
      {kComma, nist::kAnyText, 3, "", false, true},
      {'4', nist::kDigitsOnly, 3, "123", false, true},          // the limit is passed by one
      {'5', nist::kDigitsOnly, 3, "1234", false, false},
      {'5', nist::kDigitsOnly, 3, "1234", true, true},          // a selection is replaced
      {kA, nist::kDigitsOnly, 3, "", false, false},
      {kPad0 + 7, nist::kDigitsOnly, 3, "", false, true},
      {kReturn, nist::kDigitsOnly, 3, "", false, false},
      {'3', nist::kDigitsOnly, 1, "12", false, false},          // version rows: two digits
      {kPeriod, nist::kDecimalNumber, 20, "", false, true},
      {kPeriod, nist::kDecimalNumber, 20, "1.5", false, false},
      {kPadDecimal, nist::kDecimalNumber, 20, "1.5", false, false},
      {kPadDecimal, nist::kDecimalNumber, 20, "15", false, true},
      {kComma, nist::kDecimalNumber, 20, "1", false, false},
      {kA, nist::kDecimalNumber, 20, "1", false, false},
      {'9', nist::kDecimalNumber, 20, std::string(21, '1'), false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyPasses(c.key, c.kind, c.limit, c.text, c.selected), c.passes)
        << c.key << " kind " << c.kind << " text '" << c.text << "'";
  // Editing keys pass whatever the text holds.
  for (int key : {kHome, kEnd, kTab, kDelete, kBackspace, kLeft, kRight})
    EXPECT_TRUE(KeyPasses(key, nist::kDigitsOnly, 1, "123456", false)) << key;
}

TEST(FieldKeyFilter, TypingDigitsOneToFiveKeepsFourDigits) {
  std::string text;
  for (char c = '1'; c <= '5'; ++c)
    if (KeyPasses(c, nist::kDigitsOnly, 3, text, false)) text += c;
  EXPECT_EQ(text, "1234");
}

TEST(FieldDialogLayout, GridColumnWidths) {
  EXPECT_EQ(SubfieldGridColumnWidths(792, 22), (std::array<int, 3>{70, 406 - 22, 300}));
  EXPECT_EQ(SubfieldGridColumnWidths(992, 22), (std::array<int, 3>{80, 586 - 22, 310}));
  EXPECT_EQ(SubfieldGridColumnWidths(842, 0)[0], 72);   // e = 25: 2.5 rounds to 2
  EXPECT_EQ(SubfieldGridColumnWidths(862, 0)[0], 74);   // e = 35: 3.5 rounds to 4
}

TEST(FieldDialogWriteBack, PlainValues) {
  const std::string rs(1, static_cast<char>(nist::RS));
  PlainWriteBack gmt{Encoding::kTraditional, false, true, {2024, 2, 20}, {2, 37, 2}, {}, "ignored", ""};
  EXPECT_EQ(PlainWriteBackValue(gmt), "20240220023702Z");
  gmt.encoding = Encoding::kXml;
  EXPECT_EQ(PlainWriteBackValue(gmt), "2024-02-20T02:37:02Z");
  PlainWriteBack date{Encoding::kXml, true, false, {2024, 2, 20}, {2, 37, 2}, {}, "ignored", ""};
  EXPECT_EQ(PlainWriteBackValue(date), "2024-02-20");
  date.encoding = Encoding::kTraditional;
  EXPECT_EQ(PlainWriteBackValue(date), "20240220");
  date.no_date = true;  // the field is emptied
  EXPECT_EQ(PlainWriteBackValue(date), "");
  date.no_date = false;
  PlainWriteBack plain{Encoding::kTraditional, false, false, {}, {}, {"A", "B", "C"}, "edit", ""};
  EXPECT_EQ(PlainWriteBackValue(plain), "A" + rs + "B" + rs + "C");
  plain.pieces = {"A"};
  EXPECT_EQ(PlainWriteBackValue(plain), "A");
  plain.pieces.clear();
  EXPECT_EQ(PlainWriteBackValue(plain), "edit");
  date.pieces = {"listed"};  // the list wins over the picker
  EXPECT_EQ(PlainWriteBackValue(date), "listed");
}

using Call = std::tuple<int, int, int, std::string, std::string>;

class SubfieldWriteBackTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    Init();
    const std::string type1 = Xml("itl:PackageInformationRecord",
                                  Xml("biom:RecordCategoryCode", "1") +
                                      Xml("biom:Transaction", Xml("biom:TransactionMajorVersionValue", "05") +
                                                                  Xml("biom:TransactionMinorVersionValue", "00")));
    auto type2 = [](const char* idc) {
      return Xml("itl:PackageDescriptiveTextRecord",
                 Xml("biom:RecordCategoryCode", "2") + Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc));
    };
    ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(type1 + type2("4") + type2("7"))));
  }
  // Writes through the real set-subfields call, recording each subfield sent.
  std::vector<Call> WriteBack(int type, int idc, int field, const std::vector<std::string>& cells) {
    std::vector<Call> calls;
    WriteBackSubfields(type, idc, field, cells,
                       [&](int t, int i, int f, std::span<const nist::ChangedSubfield> subfields) {
                         for (const nist::ChangedSubfield& row : subfields) calls.emplace_back(t, i, f, row.mnemonic, row.text);
                         return nist::SetRecordSubfields(t, i, f, subfields);
                       });
    return calls;
  }
  static std::string Stored(int type, int idc, std::string_view m) {
    return nist::StoredSubfieldText(type, RecordIndexOfIdc(type, idc), m).value_or("<none>");
  }
};

TEST_F(SubfieldWriteBackTest, ChangedRowsOnlyInRowOrder) {
  EXPECT_EQ(WriteBack(1, -1, 15, {"1", "ASCII", "1.0"}),
            (std::vector<Call>{{1, -1, 15, "DCS_CSI", "1"}, {1, -1, 15, "DCS_CSN", "ASCII"},
                               {1, -1, 15, "DCS_CSV", "1.0"}}));
  EXPECT_EQ(Stored(1, -1, "DCS_CSI"), "1");  // as the re-read document holds it
  EXPECT_EQ(Stored(1, -1, "DCS_CSV"), "1.0");
  EXPECT_TRUE(WriteBack(1, -1, 15, {"1", "ASCII", "1.0"}).empty());  // nothing changed
  // (The index is a code of the schemas' list.) A trailing blank counts; an emptied cell writes the empty
  // text, which the index, required beside the name, refuses.
  EXPECT_EQ(WriteBack(1, -1, 15, {"2", "ASCII", "1.0 "}),
            (std::vector<Call>{{1, -1, 15, "DCS_CSI", "2"}, {1, -1, 15, "DCS_CSV", "1.0 "}}));
  EXPECT_EQ(WriteBack(1, -1, 15, {"", "ASCII", "1.0 "}), (std::vector<Call>{{1, -1, 15, "DCS_CSI", ""}}));
  EXPECT_EQ(Stored(1, -1, "DCS_CSI"), "2");
}

TEST_F(SubfieldWriteBackTest, EachRowGoesToTheRecordOfItsIdcAfterEveryReread) {
  // Every write re-reads the document and replaces the record objects; the
  // rows after it must still reach record 7 (the sanitizers watch the rest).
  EXPECT_EQ(WriteBack(2, 7, 7, {"USA", "C-1"}),
            (std::vector<Call>{{2, 7, 7, "CNO_CN1", "USA"}, {2, 7, 7, "CNO_CN2", "C-1"}}));
  EXPECT_EQ(Stored(2, 7, "CNO_CN1"), "USA");
  EXPECT_EQ(Stored(2, 7, "CNO_CN2"), "C-1");
  EXPECT_EQ(Stored(2, 4, "CNO_CN1"), "");
}

TEST_F(SubfieldWriteBackTest, MissingRecordSendsNothingAndSaysSo) {
  EXPECT_TRUE(WriteBack(2, 9, 7, {"USA", "C-1"}).empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("IDC 9"), std::string::npos);
}

TEST_F(SubfieldWriteBackTest, RowsNoSetterWritesAreNeverSent) {
  // The heading of the structured address has no element to go to.
  ASSERT_FALSE(SubfieldWritable(2, 22, "POA_X2"));
  EXPECT_TRUE(SubfieldWritable(2, 22, "POA_X1"));
  EXPECT_EQ(WriteBack(2, 4, 22, {"", "heading", "", "", "", "", "", "", ""}), std::vector<Call>{});
}

}  // namespace
}  // namespace windows
