// Setting fields of Type-1 and Type-2 records through the dispatch: the exact
// bytes written, the refusals that leave the bytes as they were, and the
// framing after every edit.
#include <gtest/gtest.h>

#include <cstring>

#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/traditional/edit_protocol.h"
#include "record_layer/traditional/field_setters.h"
#include "support/framing_oracle.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;
using fixture::Field;
using fixture::kFS;
using fixture::kGS;
using fixture::kRS;
using fixture::kUS;
using fixture::TaggedRecord;

namespace {

// The content field of a transaction with no record behind Type-1: the first item is 1, the second
// counts the records that follow, here 0.
const std::string kCnt0 = "1" + kUS + "0";

// Each test opens a transaction it built itself, edits it and compares whole byte strings. The
// expected bytes come from the same builder as the input, so LEN, tags and separators are checked
// along with the value.
class FieldSetterTest : public fixture::TraditionalEditTest {
 protected:
  // Puts a known transaction in the store and proves the starting point before the edit: the store
  // holds exactly these bytes and their framing is sound. A later mismatch then comes from the
  // edit and not from the fixture.
  void Open(const std::string& bytes) {
    // The result of Read is not checked, because one test opens a record with field 1.020, which
    // the reader refuses. The bytes are in the store all the same, and the next line checks that.
    Read(bytes);
    ASSERT_EQ(Bytes(), bytes);
    ASSERT_TRUE(fixture::FramingIsSound(bytes)) << "fixture";
    // Messages of the read are dropped, so what is collected afterwards belongs to the edit.
    messages.clear();
  }
  // A refused edit: the status, the exact message, and not one byte changed.
  void ExpectRefused(const EditResult& r, EditStatus status, const std::string& message, const std::string& before) {
    // The status and the message are compared separately, since several refusals share one status
    // and differ only in their text.
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(S().last_error, message);
    EXPECT_EQ(Bytes(), before);
  }
};

// ---- Type-1 ----

const std::vector<Field> kType1 = {{2, "0502"}, {3, kCnt0}, {4, "TEST"}, {5, "20240101"}, {8, "ORI"}, {11, "19.69"}};

// Gives the field list expected after an edit. The list is taken by value, so the shared constants
// stay as they are for the next case. It must be in ascending order of field number, as the
// insertion point depends on that.
std::vector<Field> With(std::vector<Field> fields, int number, const std::string& value) {
  for (Field& f : fields)
    if (f.number == number) {
      // A field already there keeps its place and only its value changes.
      f.value = value;
      return fields;
    }
  // An absent field goes in front of the first higher number. In kType1, field 6 lands between 5
  // and 8, while field 17 passes 11, reaches the end and becomes the last field.
  auto at = fields.begin();
  while (at != fields.end() && at->number < number) ++at;
  fields.insert(at, Field{number, value});
  return fields;
}

// Covers replacing, growing, shrinking, emptying and inserting. TaggedRecord builds the expected
// record from the changed list, so an edit that got the value right but the LEN or a separator
// wrong would fail here.
TEST_F(FieldSetterTest, Type1EditsGiveExactBytes) {
  struct Case {
    const char* what;
    int field;
    const char* mnemonic;
    std::string value;
  };
  // The cases that touch the end of the record matter most: when field 17 is added behind field
  // 11, the FS that closed field 11 has to become a GS and the new field takes the FS.
  const Case cases[] = {
      {"first field", 2, "", "0400"},
      {"last field grows", 11, "", "19.6850000"},
      {"version", 2, "", "0300"},
      {"field shrinks", 4, "", "T"},
      {"empty value keeps the tag", 8, "", ""},
      {"absent field between present ones", 6, "", "1"},
      {"absent field after the last takes FS", 17, "", "Agency"},
      {"mnemonic", -1, "DAT", "20260101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the same bytes, so no case depends on the edit before it.
    Open(TaggedRecord(1, kType1));
    // No record has IDC 123. The edit succeeds all the same, which shows that the IDC argument
    // does not select anything for Type-1.
    const EditResult r = SetRecordField(1, 123, c.field, c.mnemonic, c.value);
    ASSERT_TRUE(r.ok()) << S().last_error;
    EXPECT_EQ(r.value, 1);
    // Field -1 means that the mnemonic chooses the field. The one such case uses DAT, which is
    // field 5.
    const int number = c.field == -1 ? 5 : c.field;
    EXPECT_EQ(Bytes(), TaggedRecord(1, With(kType1, number, c.value)));
    // The grid must show the new value as well: the edit changes the bytes and what was read from
    // them together.
    EXPECT_EQ(S().type1_grid.Value(number), c.value);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

// Each way of being refused has its own text, and the text is compared in full, including the line
// break before its last part.
TEST_F(FieldSetterTest, Type1RefusalsLeaveBytesAsTheyWere) {
  struct Case {
    int field;
    const char* mnemonic;
    std::string value;
    EditStatus status;
    std::string message;
  };
  // Fields 1 and 3 are refused by number and by name, with different messages; by name the text
  // reports -1, the number that was passed. Names are matched with their case: "dat" is not found,
  // while "DAT" works in the test above.
  const Case cases[] = {
      {19, "", "x", EditStatus::kRefused, "Error: Type-1 record with record_field_number := 19 is invalid.\nUnable to Insert Type-1 Record"},
      {1, "", "99", EditStatus::kRefused, "Error: Type-1 record with record_field_number := 1 is invalid.\nUnable to Insert Type-1 Record"},
      {3, "", "1", EditStatus::kRefused, "Error: Type-1 record with record_field_number := 3 is invalid.\nUnable to Insert Type-1 Record"},
      {0, "", "1", EditStatus::kRefused, "Error: Type-1 record with record_field_number := 0 is invalid.\nUnable to Insert Type-1 Record"},
      {-1, "dat", "1", EditStatus::kNotFound, "Error: Type-1 record with name dat was not found in NIST file.\nUnable to Insert Type1 Record"},
      {-1, "CNT", "1", EditStatus::kRefused, "Error: Type-1 record with supplied record_field_number -1 number is invalid.\nUnable to Insert Type1 Record"},
      {-1, "LEN", "1", EditStatus::kRefused, "Error: Type-1 record with supplied record_field_number -1 number is invalid.\nUnable to Insert Type1 Record"},
      {8, "", "A" + kGS + "B", EditStatus::kRefused, "Error: Type-1 record field 8: the value contains a field or group separator (0x1C, 0x1D), which would split the record.\nUnable to Set Type-1 Record Field"},
      {8, "", "A" + kFS, EditStatus::kRefused, "Error: Type-1 record field 8: the value contains a field or group separator (0x1C, 0x1D), which would split the record.\nUnable to Set Type-1 Record Field"},
      // VER, NSR and NTR take only values of their form.
      {2, "", "05a2", EditStatus::kRefused, "Error: Type-1 record field 2 (VER) value \"05a2\" is not four digits.\nUnable to Insert Type1 Record"},
      {2, "", "502", EditStatus::kRefused, "Error: Type-1 record field 2 (VER) value \"502\" is not four digits.\nUnable to Insert Type1 Record"},
      {-1, "VER", "", EditStatus::kRefused, "Error: Type-1 record field 2 (VER) value \"\" is not four digits.\nUnable to Insert Type1 Record"},
      {11, "", "19,69", EditStatus::kRefused, "Error: Type-1 record field 11 (NSR) value \"19,69\" is not a decimal number.\nUnable to Insert Type1 Record"},
      {11, "", "1.9.6", EditStatus::kRefused, "Error: Type-1 record field 11 (NSR) value \"1.9.6\" is not a decimal number.\nUnable to Insert Type1 Record"},
      {-1, "NTR", ".", EditStatus::kRefused, "Error: Type-1 record field 12 (NTR) value \".\" is not a decimal number.\nUnable to Insert Type1 Record"},
      {12, "", "abc", EditStatus::kRefused, "Error: Type-1 record field 12 (NTR) value \"abc\" is not a decimal number.\nUnable to Insert Type1 Record"},
  };
  const std::string before = TaggedRecord(1, kType1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Open(before);
    // The edit runs while the arguments are evaluated, so the error text and the bytes that
    // ExpectRefused compares are those left after it.
    ExpectRefused(SetRecordField(1, 0, c.field, c.mnemonic, c.value), c.status, c.message, before);
  }
}

TEST_F(FieldSetterTest, Type1InsertedTagFollowsTheSettings) {
  Open(TaggedRecord(1, kType1));
  // With this setting an inserted tag carries two digits, "1.12:" where the builder's own form is
  // "1.012:". The tags already in the record are not what this test looks at.
  S().type1_record_1_01 = 1;
  ASSERT_TRUE(SetRecordField(1, 0, 12, "", "20").ok());
  // Field 12 comes after the last field, so the match also covers the separators: a GS now follows
  // 19.69 and the FS has moved behind the new value.
  EXPECT_NE(Bytes().find("19.69" + kGS + "1.12:20" + kFS), std::string::npos);
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// Fields beyond the table (here 1.020) stand after the highest field the
// table knows: the value's closing byte is the one that stood there, so the
// record keeps its FS at its end. The reader refuses such a record, so the
// setter is called directly.
TEST_F(FieldSetterTest, Type1FieldsAboveTheTableKeepTheirSeparators) {
  const std::vector<Field> fields = {{2, "0502"}, {3, kCnt0}, {5, "20240101"}, {18, "G"}, {20, "EXTRA"}};
  // Field 18 is present and gets a new value in front of 1.020, so a GS must close it. Field 15 is
  // absent and goes in between fields 5 and 18.
  for (int field : {18, 15}) {
    SCOPED_TRACE(field);
    Open(TaggedRecord(1, fields));
    ASSERT_TRUE(SetType1RecordField(0, field, "", "NEW").ok()) << S().last_error;
    EXPECT_EQ(Bytes(), TaggedRecord(1, With(fields, field, "NEW")));
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

// ---- Type-2 ----

std::string Type1With(const std::string& cnt) { return TaggedRecord(1, {{2, "0502"}, {3, cnt}, {5, "20240101"}}); }
// One record follows Type-1: the count is 1, and the entry behind the RS names record type 2 with
// IDC 0. That IDC has to agree with field 2 of kType2.
const std::string kCntOneType2 = "1" + kUS + "1" + kRS + "2" + kUS + "0";
const std::vector<Field> kType2 = {{2, "0"}, {3, "ABC"}, {12, "XYZ"}};

// The same check for a Type-2 record, which stands behind a Type-1 record that must come through
// unchanged.
TEST_F(FieldSetterTest, Type2EditsGiveExactBytes) {
  struct Case {
    const char* what;
    int field;
    std::string value;
  };
  // US and RS may stand inside a value, because they divide a field and do not end it. Only FS and
  // GS are refused, as the next test shows. Tag 1000 covers a field number that no longer fits
  // three digits.
  const Case cases[] = {
      {"first field", 3, "ABCDEF"},
      {"last field to empty", 12, ""},
      {"absent field between present ones", 9, "NINE"},
      {"absent field after the last takes FS", 20, "TWENTY"},
      {"four-digit tag", 1000, "K"},
      {"subfield and item separators stay", 3, "A" + kUS + "B" + kRS + "C"},
  };
  const std::string type1 = Type1With(kCntOneType2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(type1 + TaggedRecord(2, kType2));
    const EditResult r = SetRecordField(2, 0, c.field, "", c.value);
    ASSERT_TRUE(r.ok()) << S().last_error;
    // For Type-2 the value returned is the IDC of the record edited, here 0; a Type-1 edit returns
    // 1.
    EXPECT_EQ(r.value, 0);
    // The Type-1 part is expected as it was: editing a record that CNT already lists changes no
    // entry there.
    EXPECT_EQ(Bytes(), type1 + TaggedRecord(2, With(kType2, c.field, c.value)));
    ASSERT_EQ(S().List(2).size(), 1u);
    EXPECT_EQ(S().List(2)[0]->field_table.Value(c.field), c.value);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

// Refused edits stand next to write-backs that succeed without changing anything. Both must leave
// the bytes alone, and only the status and the message tell them apart.
TEST_F(FieldSetterTest, Type2RefusalsAndWriteBacksLeaveBytesAsTheyWere) {
  const std::string before = Type1With(kCntOneType2) + TaggedRecord(2, kType2);
  const std::string invalid = "Error: Type-2 record with supplied record_field_number ";
  struct Case {
    int field;
    const char* mnemonic;
    std::string value;
    EditStatus status;  // kDone: a write-back that changes nothing
    std::string message;
  };
  // The IDC may be written back with its present value but not changed from 0 to 7, since the CNT
  // entry would then name another record. Any value for LEN is accepted and ignored: 12345 is not
  // written, as the length is counted from the record.
  const Case cases[] = {
      {16384, "", "x", EditStatus::kRefused, invalid + "16384 number is invalid.\nUnable to Insert Type2 Record"},
      {0, "", "x", EditStatus::kRefused, invalid + "0 number is invalid.\nUnable to Insert Type2 Record"},
      {-1, "Code", "x", EditStatus::kRefused, invalid + "-1 number is invalid.\nUnable to Insert Type2 Record"},
      {-1, "nope", "x", EditStatus::kNotFound, "Error: Type-2 record with name nope was not found in NIST file.\nUnable to Insert Type2 Record"},
      {2, "", "7", EditStatus::kRefused, "Error: Type-2 record field 2 (IDC) cannot be changed from 0 to 7.\nUnable to Insert Type2 Record"},
      {3, "", "A" + kGS, EditStatus::kRefused, "Error: Type-2 record field 3: the value contains a field or group separator (0x1C, 0x1D), which would split the record.\nUnable to Set Type-2 Record Field"},
      {1, "", "12345", EditStatus::kDone, "OK. No error"},
      {2, "", "0", EditStatus::kDone, "OK. No error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Open(before);
    const EditResult r = SetRecordField(2, 0, c.field, c.mnemonic, c.value);
    // ExpectRefused does not fit here, because two of the cases end in kDone.
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(S().last_error, c.message);
    EXPECT_EQ(Bytes(), before);
  }
}

// Both edits make an earlier record longer, so the starts and ends of the records behind it shift.
// Reading those records afterwards shows that the store follows the shift.
TEST_F(FieldSetterTest, EditedRecordMovesTheRecordsBehindIt) {
  // A binary record at the end is the sharpest check: it has no separators to find it by, so its
  // place depends on the lengths in front of it.
  const std::string t4 = fixture::FixedRecord(fixture::FingerprintHeader(1, 0, {1}, 0, 2, 2, 0), "abcd");
  fixture::TransactionBuilder b;
  b.Tagged(2, 0, {{3, "A"}}).Tagged(2, 1, {{3, "B"}}).Raw(4, 1, t4);
  Open(b.BuildString());
  ASSERT_TRUE(SetRecordField(2, 0, 3, "", std::string(40, 'x')).ok());
  // This second edit grows the first record of the transaction and so moves both Type-2 records
  // and the Type-4 record once more.
  ASSERT_TRUE(SetRecordField(1, 0, 8, "", "ORIGIN").ok());
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  ASSERT_EQ(S().List(2).size(), 2u);
  EXPECT_EQ(S().List(2)[1]->field_table.Value(3), "B");
  ASSERT_EQ(S().List(4).size(), 1u);
  // The image pointer is taken from the store after both edits. A pointer kept from before them
  // could refer to bytes that have moved or been released.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(S().List(4)[0]->image_data), 4), "abcd");
}

// LEN includes its own digits, so a longer number makes the record longer again. The cases sit on
// both sides of 100 and 1000, where this feedback shows.
TEST_F(FieldSetterTest, LenCountsItsOwnDigitsAcrossPowersOfTen) {
  // A Type-2 record of fields 1, 2 ("0") and 3 holding k bytes has 22 + k
  // bytes besides its LEN digits. A changed record keeps as many digits as
  // still fit: LEN 101 that loses a byte becomes 100, not 99.
  struct Case {
    size_t before;
    size_t after;
    const char* len;
  };
  // With 75 bytes the record has 97 + 2 = 99. With 76 it has 98 besides the digits, and three
  // digits give 101, so LEN steps over 100. In the same way 974 bytes give 996 + 3 = 999, and 975
  // give 997 + 4 = 1001.
  const Case cases[] = {{75, 76, "101"}, {74, 76, "101"}, {974, 975, "1001"}, {974, 973, "998"}, {76, 75, "100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.len);
    const std::string type1 = Type1With(kCntOneType2);
    Open(type1 + TaggedRecord(2, {{2, "0"}, {3, std::string(c.before, 'v')}}));
    ASSERT_TRUE(SetRecordField(2, 0, 3, "", std::string(c.after, 'w')).ok());
    // The piece compared is the six characters of "2.001:", the digits and the GS. Including the
    // GS makes sure that no further digit follows.
    EXPECT_EQ(Bytes().substr(type1.size(), 6 + std::strlen(c.len) + 1), "2.001:" + std::string(c.len) + kGS);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

// A LEN written with leading zeros still counts its record: the digits as
// written go, the new LEN is written plainly (Type-2 by a field edit, Type-1
// by a new record's CNT entry).
TEST_F(FieldSetterTest, LenWrittenWithLeadingZerosIsRecountedFromItsBytes) {
  // Puts two zeros in front of the digits of LEN and raises the number by 2 for the two added
  // bytes. The Type-2 record below goes from 29 to 0031. This holds as long as the raised number
  // has as many digits as before.
  const auto zero_padded = [](std::string record, const std::string& tag) {
    const size_t at = record.find(tag) + tag.size();
    const size_t end = record.find(kGS, at);
    const size_t len = std::stoul(record.substr(at, end - at)) + 2;
    return record.replace(at, end - at, "00" + std::to_string(len));
  };
  const std::string type1 = zero_padded(Type1With(kCntOneType2), "1.001:");
  Open(type1 + zero_padded(TaggedRecord(2, {{2, "0"}, {3, "value"}}), "2.001:"));
  ASSERT_TRUE(SetRecordField(2, 0, 3, "", "longer value").ok()) << S().last_error;
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  // The expected record is built with a plain LEN, so the comparison fails if the leading zeros
  // survive. The new record has 22 + 12 + 2 = 36 bytes.
  EXPECT_EQ(Bytes().substr(type1.size()), TaggedRecord(2, {{2, "0"}, {3, "longer value"}}));
  // IDC -1 asks for a new record. Its CNT entry makes Type-1 longer, and so the padded LEN of that
  // record is recounted too.
  ASSERT_TRUE(SetRecordField(2, -1, 3, "", "new").ok()) << S().last_error;
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// A new record changes the transaction in two places, the end of the file and the content field of
// Type-1. Both are compared in one byte string.
TEST_F(FieldSetterTest, NewType2RecordIsAppendedWithItsContentEntry) {
  struct Case {
    const char* what;
    int idc;
    int field;
    const char* mnemonic;
    std::string value;
  };
  // In the second case the caller asks for IDC 5, but the record gets 1, the IDC after the highest
  // one in use. An empty value still creates field 3 with its tag.
  const Case cases[] = {
      {"empty record of the insertion dialog", -1, 3, "", ""},
      {"an IDC CNT does not list gets the next IDC", 5, 3, "", ""},
      {"named field", -1, -1, "*", "V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Type1With(kCntOneType2) + TaggedRecord(2, kType2);
    Open(before);
    // "*": the template's name of field 3 in the profile the reader set.
    const std::string mnemonic = c.mnemonic == std::string("*") ? std::string(S().type2_template_grid.Code(3)) : c.mnemonic;
    // The same call edits or adds: an IDC that CNT lists selects that record, while -1 or an
    // unlisted one appends.
    const EditResult r = SetRecordField(2, c.idc, c.field, mnemonic, c.value);
    ASSERT_TRUE(r.ok()) << S().last_error;
    EXPECT_EQ(r.value, 1);
    // The count rises from 1 to 2, and an entry for type 2 with IDC 1 joins at the end. The entry
    // that was there keeps its place.
    const std::string cnt = "1" + kUS + "2" + kRS + "2" + kUS + "0" + kRS + "2" + kUS + "1";
    EXPECT_EQ(Bytes(), Type1With(cnt) + TaggedRecord(2, kType2) + TaggedRecord(2, {{2, "1"}, {3, c.value}}));
    EXPECT_EQ(S().List(2).size(), 2u);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

// The comparison covers the whole transaction, so a CNT entry written before the field is refused
// would be caught here.
TEST_F(FieldSetterTest, NewType2RecordRefusalsAddNothingToTheContentField) {
  const std::string before = Type1With(kCntOneType2) + TaggedRecord(2, kType2);
  const std::string invalid = "Error: Type-2 record with supplied record_field_number ";
  struct Case {
    int field;
    const char* mnemonic;
    std::string value;
    std::string message;
  };
  // Fields 1 and 2 are refused outright for a new record, unlike the write-backs on an existing
  // one: its LEN is counted and its IDC is assigned, so neither is the caller's to give.
  const Case cases[] = {
      {2, "", "3", invalid + "2 number is invalid.\nUnable to Insert Type2 Record"},
      {1, "", "3", invalid + "1 number is invalid.\nUnable to Insert Type2 Record"},
      {-1, "Code", "3", invalid + "-1 number is invalid.\nUnable to Insert Type2 Record"},
      {3, "", kFS, "Error: Type-2 record field 3: the value contains a field or group separator (0x1C, 0x1D), which would split the record.\nUnable to Set Type-2 Record Field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Open(before);
    const EditResult r = SetRecordField(2, -1, c.field, c.mnemonic, c.value);
    ExpectRefused(r, EditStatus::kRefused, c.message, before);
  }
}

TEST_F(FieldSetterTest, TwoDigitIdcSettingWritesNewIdcsWithTwoDigits) {
  const std::string cnt = "1" + kUS + "1" + kRS + "2" + kUS + "6";
  Open(Type1With(cnt) + TaggedRecord(2, {{2, "6"}}));
  // Set after the read, so the transaction starts with the one-digit IDC 6 and the edit meets a
  // mixture of both forms.
  S().type1_record_1_01_IDC_double_digit = 1;
  const EditResult r = SetRecordField(2, -1, 3, "", "");
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 7);
  EXPECT_NE(Bytes().find(kGS + "2.002:07" + kGS), std::string::npos);
  // The old entry is rewritten along with the new one: 6 becomes 06 although only 07 was added.
  // The IDC returned is the plain number 7.
  EXPECT_EQ(S().type1_cnt, "1" + kUS + "2" + kRS + "2" + kUS + "06" + kRS + "2" + kUS + "07");
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// The limit is reached by changing a copy of the record's place, so no transaction of two
// gigabytes has to be built.
TEST_F(FieldSetterTest, RecordPassingTheLargestLenIsRefused) {
  Open(Type1With(kCntOneType2) + TaggedRecord(2, kType2));
  const NistRecord& record = *S().List(2)[0];
  TaggedRecordPlace place = RecordPlace(record);
  // Replacing ABC with LONGER adds three bytes: 2147483645 + 3 is 2147483648, one more than a
  // record may have.
  place.len = kMaxRecordLength - 2;  // as if the record were that long
  const std::string before = Bytes();
  // The splice is called directly, because SetRecordField takes no place from its caller and would
  // not see the changed length.
  EXPECT_EQ(SpliceTaggedField(place, 3, RecordFieldPlace(record, 3), FieldTag(2, 3), "LONGER"), EditStatus::kTooLarge);
  EXPECT_EQ(S().last_error,
            "Error: Type-2 record would exceed the largest record length (2147483647 bytes).\nUnable to Insert Type-2 Record");
  EXPECT_EQ(Bytes(), before);
}

}  // namespace
