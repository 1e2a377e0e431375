// CNT upkeep: which IDC a new record gets, the CNT value after adding it,
// and the one commit that adds Type-1's new CNT and the record together.
#include <gtest/gtest.h>

#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/traditional/content_field.h"
#include "record_layer/traditional/edit_messages.h"
#include "record_layer/traditional/edit_protocol.h"
#include "support/framing_oracle.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;
using fixture::kGS;
using fixture::kRS;
using fixture::kUS;
using fixture::TaggedRecord;

namespace {

// CNT written with "|" for RS and "^" for US.
std::string Cnt(std::string text) {
  // Each mark is swapped for exactly one separator byte, so the text keeps its length and a case
  // table can show CNT in readable form.
  for (char& c : text) {
    if (c == '|') c = kRS[0];
    if (c == '^') c = kUS[0];
  }
  return text;
}

class ContentFieldTest : public fixture::TraditionalEditTest {
 protected:
  // The four data bytes fill the 2 by 2 image the header describes, one byte per pixel.
  std::string Fixed4(int idc) {
    return fixture::FixedRecord(fixture::FingerprintHeader(idc, 0, {1}, 0, 2, 2, 0), "abcd");
  }
};

TEST_F(ContentFieldTest, NextIdcAndTheValueAfterAdding) {
  struct Case {
    std::string cnt;
    int type;
    // When 1, single-digit IDCs are written with a leading zero. That covers the entries already
    // listed as well as the new one, while the count in the first entry stays unpadded.
    int two_digit;
    int next;
    std::string after;
  };
  // The first pair holds the record count, which goes up by one, and is left out of the search for
  // the highest IDC. With "1^2|2^0|4^1" the highest IDC is 1, so the next is 2 and the count
  // becomes 3. New entries go last even when their type number is lower, as 10 after 12 shows.
  // With the flag off, an existing "03" keeps its zero.
  const Case cases[] = {
      {"1^0", 2, 0, 0, "1^1|2^0"},
      {"1^2|2^0|4^1", 4, 0, 2, "1^3|2^0|4^1|4^2"},
      {"1^2|2^0|4^1", 4, 1, 2, "1^3|2^00|4^01|4^02"},
      {"1^2|2^0|12^5", 10, 0, 6, "1^3|2^0|12^5|10^6"},
      {"1^2|2^0|50^9", 2, 0, 10, "1^3|2^0|50^9|2^10"},  // unknown types kept, their IDCs counted
      {"1^1|2^03", 2, 0, 4, "1^2|2^03|2^4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    S().type1_cnt = Cnt(c.cnt);
    // ContentFieldWithEntry has no parameter for the digit width, so the flag has to be in the
    // store before the call.
    S().type1_record_1_01_IDC_double_digit = c.two_digit;
    const EditResult next = NextRecordIdc(c.type, -1);
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(next.value, c.next);
    // type1_cnt can be passed again here because working out the next IDC leaves it unchanged.
    EXPECT_EQ(ContentFieldWithEntry(S().type1_cnt, c.type, next.value), Cnt(c.after));
  }
}

TEST_F(ContentFieldTest, ListedTypeAndIdcAreComparedAsNumbers) {
  S().type1_cnt = Cnt("1^2|2^0|4^01");
  EXPECT_TRUE(IsListedInContentField(4, 1));
  EXPECT_TRUE(IsListedInContentField(2, 0));
  EXPECT_FALSE(IsListedInContentField(4, 7));
  EXPECT_FALSE(IsListedInContentField(1, 2));  // the count is no IDC
}

TEST_F(ContentFieldTest, MinutiaeRecordTakesTheIdcOfItsImageRecord) {
  fixture::TransactionBuilder b;
  // IDCs 1 and 3 leave a gap at 2, which separates "highest plus one" from "first free".
  b.Tagged(2, 0, {{3, "A"}}).Raw(4, 1, Fixed4(1)).Raw(4, 3, Fixed4(3));
  Open(b.BuildString());
  EditResult r = NextRecordIdc(9, 3);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value, 3);
  // Without a named image record the highest listed IDC counts: 3 + 1 = 4, and the gap at 2 is not
  // filled.
  r = NextRecordIdc(9, -1);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value, 4);
  const std::string before = Bytes();
  r = NextRecordIdc(9, 7);
  EXPECT_EQ(r.status, EditStatus::kNotFound);
  EXPECT_EQ(S().last_error,
            "Error: Type-4 or Type-9 or Type-13 or Type-14 or Type-15 or Type-19\nrecord with supplied IDC "
            "(Image Designation Character) = 7 was not found in NIST file.\nUnable to Read Type-9 Record");
  EXPECT_EQ(Bytes(), before);
}

TEST_F(ContentFieldTest, IdcAbove255IsRefusedBeforeAnyChange) {
  // 255 is the highest IDC accepted, so asking for the next one yields 256.
  const std::string before = fixture::TransactionBuilder().Tagged(2, 255, {{3, "A"}}).BuildString();
  Open(before);
  const EditResult r = SetRecordField(2, -1, 3, "", "B");
  EXPECT_EQ(r.status, EditStatus::kTooLarge);
  EXPECT_EQ(S().last_error,
            "Error: Type-2 record IDC (Image Designation Character) = 256 is above 255.\nUnable to Insert Type-2 Record");
  EXPECT_EQ(Bytes(), before);
}

TEST_F(ContentFieldTest, Type1LenCrossesAPowerOfTen) {
  ASSERT_EQ(NewTraditionalTransaction(), 1);
  // The new CNT entry adds four bytes (RS, "2", US, "0"), giving 101. LEN itself then needs three
  // digits instead of two, which makes 102.
  ASSERT_EQ(S().type1_len, 97);
  const EditResult r = SetRecordField(2, -1, 3, "", "");
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(S().type1_len, 102);
  EXPECT_EQ(S().highest_idc, 0);
  ASSERT_EQ(S().List(2).size(), 1u);
  // Offsets start at 0, so a Type-1 record of 102 bytes puts its successor at 102.
  EXPECT_EQ(S().List(2)[0]->record_start, 102);
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// The new entry and the new record arrive in one buffer; the byte that ended
// CNT stays, also when CNT was Type-1's last field. Behind a record of a type
// the program does not know the reader cannot find a new record: the commit
// is undone and answers the refusal, the transaction as it was.
TEST_F(ContentFieldTest, CommitKeepsWhatItDoesNotOwn) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;  // empty: refused, nothing changed
  };
  const std::string unknown = TaggedRecord(50, {{2, "4"}, {3, "U"}});
  const Case cases[] = {
      {"CNT is Type-1's last field",
       TaggedRecord(1, {{2, "0502"}, {3, Cnt("1^0")}}),
       TaggedRecord(1, {{2, "0502"}, {3, Cnt("1^1|2^0")}}) + TaggedRecord(2, {{2, "0"}, {3, "N"}})},
      {"a repeated LEN tag, not the record's length",
       TaggedRecord(1, {{1, "0502"}, {3, Cnt("1^0")}}),
       TaggedRecord(1, {{1, "0502"}, {3, Cnt("1^1|2^0")}}) + TaggedRecord(2, {{2, "0"}, {3, "N"}})},
      {"unknown record type", TaggedRecord(1, {{2, "0502"}, {3, Cnt("1^1|50^4")}, {5, "20240101"}}) + unknown, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.before);
    // Checking the input first means that unsound framing after the edit can only come from the
    // edit.
    ASSERT_TRUE(fixture::FramingIsSound(c.before));
    const EditResult r = SetRecordField(2, -1, 3, "", "N");
    if (c.after.empty()) {
      EXPECT_EQ(r.status, EditStatus::kRefused);
      EXPECT_EQ(S().last_error, edit_messages::RecordNotReadBack(2));
      EXPECT_EQ(Bytes(), c.before);
      // The parsed CNT must be rolled back along with the bytes, or the next edit would start from
      // an entry that has no record.
      EXPECT_EQ(S().type1_cnt, Cnt("1^1|50^4"));
      continue;
    }
    ASSERT_TRUE(r.ok()) << S().last_error;
    EXPECT_EQ(Bytes(), c.after);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

TEST_F(ContentFieldTest, Type1WithoutContentFieldTakesNoNewRecord) {
  // With no CNT there is nowhere to list a new record, so the refusal concerns Type-1 although the
  // edit named Type-2.
  const std::string before = TaggedRecord(1, {{2, "0502"}, {5, "20240101"}});
  Open(before);
  const EditResult r = SetRecordField(2, -1, 3, "", "x");
  EXPECT_EQ(r.status, EditStatus::kRefused);
  EXPECT_EQ(S().last_error,
            "Error: Type-1 record was not read completely, so it cannot be edited.\nUnable to Set Type-1 Record Field");
  EXPECT_EQ(Bytes(), before);
}

TEST_F(ContentFieldTest, OracleCatchesBrokenFraming) {
  const std::string good = fixture::TransactionBuilder().Tagged(2, 0, {{3, "A"}}).BuildString();
  ASSERT_TRUE(fixture::FramingIsSound(good));
  std::string wrong_len = good;
  // The extra byte lands inside the last field's value, before "A" and the closing separator, so
  // only LEN is wrong, by one.
  wrong_len.insert(wrong_len.size() - 2, "x");
  std::string wrong_idc = good;
  // Offset 6 skips "2.002:" and hits the digit: the record now says IDC 1 while CNT lists 0.
  wrong_idc[wrong_idc.find("2.002:0") + 6] = '1';
  // Cutting before the Type-2 record leaves CNT listing a record that is absent.
  const std::string missing_record = good.substr(0, good.find("2.001:"));
  std::string wrong_separator = good;
  // Swapping the final byte keeps every length right, so only a check of the separator can notice.
  wrong_separator.back() = kGS[0];
  for (const std::string& bad : {wrong_len, wrong_idc, missing_record, wrong_separator, good + "!"})
    EXPECT_FALSE(fixture::FramingIsSound(bad));
}

}  // namespace
