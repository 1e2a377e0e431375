// The field splice, insert and setters of the tagged records: exact bytes
// of small records, the refusals that leave the transaction untouched, and
// the record objects read again after each edit.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "record_layer/record_query.h"
#include "record_layer/traditional/tagged_editor.h"
#include "support/framing_oracle.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

namespace {

using fixture::Field;
using fixture::kFS;
using fixture::kGS;
using fixture::TaggedRecord;
using fixture::TransactionBuilder;

class TaggedEditorTest : public fixture::TraditionalEditTest {
 protected:
  // The transaction holding one record of the type, listed under IDC 1.
  void Open(int type, const std::string& record, int idc = 1) {
    head_ = TransactionBuilder().Raw(type, idc, "").BuildString().size();
    ASSERT_EQ(Read(TransactionBuilder().Raw(type, idc, record).BuildString()), 1);
    messages.clear();
  }
  // The bytes after the Type-1 record of the last Open.
  std::string Tail() const { return Bytes().substr(head_); }
  const nist::NistRecord& Record(int type, size_t i = 0) { return *nist::Store().List(type).at(i); }

  size_t head_ = 0;
};

// The record of Type-10 "10.001:32 10.002:01 10.003:FACE" changed three times.
TEST_F(TaggedEditorTest, SplicesFieldsAndRecountsLen) {
  Open(10, "10.001:32" + kGS + "10.002:01" + kGS + "10.003:FACE" + kFS);
  ASSERT_EQ(nist::InsertType10RecordField(1, 3, nullptr, "SMT"), 1);
  EXPECT_EQ(Tail(), "10.001:31" + kGS + "10.002:01" + kGS + "10.003:SMT" + kFS);
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  ASSERT_EQ(nist::InsertType10RecordField(1, 3, nullptr, "FACE"), 1);
  ASSERT_EQ(nist::InsertType10RecordField(1, 6, nullptr, "480"), 1);
  EXPECT_EQ(Tail(),
            "10.001:43" + kGS + "10.002:01" + kGS + "10.003:FACE" + kGS + "10.006:480" + kFS);
            EXPECT_TRUE(fixture::StoreFramingIsSound());
  ASSERT_EQ(nist::InsertType10RecordField(1, -1, "SRC", "X"), 1);
  EXPECT_EQ(Tail(),
            "10.001:52" + kGS + "10.002:01" + kGS + "10.003:FACE" + kGS + "10.004:X" + kGS + "10.006:480" + kFS);
            EXPECT_TRUE(fixture::StoreFramingIsSound());
  EXPECT_EQ(Record(10).field_table.Value(4), "X");
  EXPECT_EQ(Record(10).field_table.Value(6), "480");
  EXPECT_TRUE(messages.empty());
}

// A record of Type-10 without data (IDC 4) and its fields.
const std::vector<Field> kPlain = {{2, "4"}, {5, "BB"}, {7, "CCC"}, {9, "D"}};
// The same with data in field 999 holding separator bytes of its own.
const std::string kData = std::string("\x00\x1C\x1D\xFF\x1E", 5) + "pixels";

struct EditCase {
  const char* what;
  int field;
  const char* mnemonic;
  std::string value;
  std::vector<Field> expected;  // the record's fields after the edit
};

// clang-format off
const EditCase kEdits[] = {
  {"set first",        5,  nullptr, "x",         {{2, "4"}, {5, "x"}, {7, "CCC"}, {9, "D"}}},
  {"set middle empty", 7,  nullptr, "",          {{2, "4"}, {5, "BB"}, {7, ""}, {9, "D"}}},
  {"set last longer",  9,  nullptr, "DDDDDDDD",  {{2, "4"}, {5, "BB"}, {7, "CCC"}, {9, "DDDDDDDD"}}},
  {"insert before",    3,  nullptr, "FACE",      {{2, "4"}, {3, "FACE"}, {5, "BB"}, {7, "CCC"}, {9, "D"}}},
  {"insert between",   6,  nullptr, "480",       {{2, "4"}, {5, "BB"}, {6, "480"}, {7, "CCC"}, {9, "D"}}},
  {"insert after",     998, nullptr, "z",        {{2, "4"}, {5, "BB"}, {7, "CCC"}, {9, "D"}, {998, "z"}}},
  {"by mnemonic",      -1, "SLC",   "1",         {{2, "4"}, {5, "BB"}, {7, "CCC"}, {8, "1"}, {9, "D"}}},
  {"by number text",   -1, "52",    "n",         {{2, "4"}, {5, "BB"}, {7, "CCC"}, {9, "D"}, {52, "n"}}},
  {"subfields kept",   7,  nullptr, "a\x1E" "b\x1F" "c", {{2, "4"}, {5, "BB"}, {7, "a\x1E" "b\x1F" "c"}, {9, "D"}}},
};
// clang-format on

// Records without data go through the insert (answer: the IDC), records with
// data are rewritten in place (answer 1) and keep field 999 last and intact.
TEST_F(TaggedEditorTest, EditsTableOnRecordsWithAndWithoutData) {
  for (const bool with_data : {false, true}) {
    for (const EditCase& c : kEdits) {
      SCOPED_TRACE(std::string(c.what) + (with_data ? " with data" : ""));
      const auto data = with_data ? std::optional<std::string>(kData) : std::nullopt;
      Open(10, TaggedRecord(10, kPlain, data), 4);
      EXPECT_EQ(nist::SetType10RecordField(4, c.field, c.mnemonic, c.value.c_str()), with_data ? 1 : 4);
      EXPECT_EQ(Tail(), TaggedRecord(10, c.expected, data));
      EXPECT_TRUE(fixture::StoreFramingIsSound());
      const int row = c.field == -1 ? Record(10).field_table.FindCode(c.mnemonic) : c.field;
      EXPECT_EQ(Record(10).field_table.Value(row), c.value);
      if (with_data) {
        EXPECT_EQ(std::string(Record(10).Data().begin(), Record(10).Data().end()), kData);
      }
      EXPECT_TRUE(messages.empty()) << messages.front();
    }
  }
}

// The image types also know rows 9 and 10 as "HPS" and "VPS", but only on
// the in-place road; the row search comes first.
TEST_F(TaggedEditorTest, PixelScaleAliasesOnRecordsWithData) {
  Open(10, TaggedRecord(10, {{2, "1"}, {6, "480"}}, kData));
  EXPECT_EQ(nist::SetType10RecordField(1, -1, "HPS", "300"), 1);
  EXPECT_EQ(nist::SetType10RecordField(1, -1, "VPS", "301"), 1);
  EXPECT_EQ(Tail(), TaggedRecord(10, {{2, "1"}, {6, "480"}, {9, "300"}, {10, "301"}}, kData));
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  EXPECT_EQ(nist::SetType10RecordField(1, -1, "THPS", "500"), 1);
  EXPECT_EQ(Record(10).field_table.Value(9), "500");

  Open(10, TaggedRecord(10, {{2, "1"}, {6, "480"}}));
  const std::string before = Bytes();
  EXPECT_EQ(nist::SetType10RecordField(1, -1, "HPS", "300"), 0);
  EXPECT_EQ(messages.back(), "Error: Type-10 record with name HPS was not found in NIST file.\nUnable to Insert Type10 Record");
  EXPECT_EQ(Bytes(), before);

  Open(11, TaggedRecord(11, {{2, "1"}}, kData));
  EXPECT_EQ(nist::SetType11RecordField(1, -1, "HPS", "300"), 0);
  EXPECT_EQ(messages.back(), "Error: Type-11 record with name HPS was not found in NIST file.\nUnable to Insert Type11 Record");
}

struct RefusalCase {
  int idc;
  int field;
  const char* mnemonic;
  std::string value;
  std::string message;  // the whole text, or its start for our own messages
};

const std::string kInvalid = "Error: Type-10 record with supplied record_field_number ";
const std::string kInsertLine = " number is invalid.\nUnable to Insert Type10 Record";

// clang-format off
const RefusalCase kRefusals[] = {
  {4, 0,    nullptr, "x", kInvalid + "0" + kInsertLine},
  {4, 1,    nullptr, "9", kInvalid + "1" + kInsertLine},
  {4, -1,   "LEN",   "9", kInvalid + "-1" + kInsertLine},
  {4, -1,   "Code",  "x", kInvalid + "-1" + kInsertLine},
  {4, 999,  nullptr, "x", kInvalid + "999" + kInsertLine},
  {4, -2,   "IMT",   "x", kInvalid + "-2" + kInsertLine},
  {4, 2,    nullptr, "5", "Error: Type-10 record field 2 (IDC) cannot be changed"},
  {4, -1,   "IDC",   "5", "Error: Type-10 record field 2 (IDC) cannot be changed"},
  {4, 5,    nullptr, "a\x1D" "b", "Error: Type-10 record field 5: the value contains a field or group separator"},
  {4, 998,  nullptr, "a\x1C", "Error: Type-10 record field 998: the value contains a field or group separator"},
  {4, -1,   "idc",   "5", "Error: Type-10 record with name idc was not found in NIST file.\nUnable to Insert Type10 Record"},
  {4, -1,   "",      "5", "Error: Type-10 record with name  was not found in NIST file.\nUnable to Insert Type10 Record"},
  {7, 5,    nullptr, "x", "Error: Type-10 record with supplied IDC (Image Designation Character) = 7 was not found in NIST file.\nUnable to Read Type-10 Record"},
};
// clang-format on

// Every refusal reports and leaves the transaction's bytes as they were.
TEST_F(TaggedEditorTest, RefusalsLeaveTheBytesIdentical) {
  for (const bool with_data : {false, true}) {
    for (const RefusalCase& c : kRefusals) {
      SCOPED_TRACE(c.message + (with_data ? " with data" : ""));
      Open(10, TaggedRecord(10, kPlain, with_data ? std::optional<std::string>(kData) : std::nullopt), 4);
      const std::string before = Bytes();
      EXPECT_EQ(nist::SetType10RecordField(c.idc, c.field, c.mnemonic, c.value.c_str()), 0);
      EXPECT_EQ(Bytes(), before);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages.back().substr(0, c.message.size()), c.message);
      EXPECT_EQ(nist::Store().last_error, messages.back());
    }
  }
}

// The record with another LEN text (a two-digit record type).
std::string with_len(std::string record, int len) {
  const size_t digits = record.find(kGS) - 7;
  return record.replace(7, digits, std::to_string(len));
}

// A record of `size` bytes whose field 3 is padding. 100 bytes take a
// three-digit LEN over the 97 bytes of a record whose LEN would be 99.
std::string RecordOfSize(int size) {
  if (size == 100) return with_len(RecordOfSize(99), 100);
  for (int pad = 0;; ++pad) {
    const std::string r = TaggedRecord(10, {{2, "1"}, {3, std::string(static_cast<size_t>(pad), 'p')}});
    if (static_cast<int>(r.size()) >= size) return r;
  }
}

// LEN counts its own digits also where they carry into one more digit.
TEST_F(TaggedEditorTest, LenCountsItsOwnDigitsAcrossPowersOfTen) {
  struct Case {
    int size, growth, expected_len;
  };
  for (const Case c : {Case{99, 1, 101}, Case{100, -1, 98}, Case{95, 904, 1001}, Case{1001, -902, 97}}) {
    SCOPED_TRACE(c.size);
    const std::string record = RecordOfSize(c.size);
    ASSERT_EQ(static_cast<int>(record.size()), c.size);
    Open(10, record);
    const std::string pad(Record(10).field_table.Value(3).size() + static_cast<size_t>(c.growth), 'p');
    ASSERT_EQ(nist::InsertType10RecordField(1, 3, nullptr, pad.c_str()), 1);
    EXPECT_EQ(Tail().size(), static_cast<size_t>(c.expected_len));
    EXPECT_TRUE(fixture::StoreFramingIsSound());
    EXPECT_EQ(Tail().substr(0, 7 + std::to_string(c.expected_len).size() + 1),
              "10.001:" + std::to_string(c.expected_len) + kGS);
  }
}

// FS is written only where the replaced span ended the record: in a record
// whose highest field is not its last, that field keeps GS.
TEST_F(TaggedEditorTest, FieldsOutOfOrderKeepTheirSeparators) {
  Open(10, TaggedRecord(10, {{2, "1"}, {7, "A"}, {5, "B"}}));
  ASSERT_EQ(nist::InsertType10RecordField(1, 7, nullptr, "AA"), 1);
  ASSERT_EQ(nist::InsertType10RecordField(1, 9, nullptr, "C"), 1);
  ASSERT_EQ(nist::InsertType10RecordField(1, 5, nullptr, "BB"), 1);
  EXPECT_EQ(Tail(), TaggedRecord(10, {{2, "1"}, {7, "AA"}, {9, "C"}, {5, "BB"}}));
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// Records are found by their IDC as a number, the first in file order.
TEST_F(TaggedEditorTest, FirstRecordWithTheIdcIsChanged) {
  ASSERT_EQ(Read(TransactionBuilder()
                     .Raw(10, 7, TaggedRecord(10, {{2, "07"}, {3, "A"}}))
                     .Raw(10, 7, TaggedRecord(10, {{2, "7"}, {3, "B"}}))
                     .BuildString()),
            1);
  ASSERT_EQ(nist::SetType10RecordField(7, 3, nullptr, "X"), 7);
  EXPECT_EQ(Record(10, 0).field_table.Value(3), "X");
  EXPECT_EQ(Record(10, 1).field_table.Value(3), "B");
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// A LEN written with leading zeros is replaced whole.
TEST_F(TaggedEditorTest, LenWithLeadingZerosIsRewrittenWhole) {
  Open(10, "10.001:0034" + kGS + "10.002:01" + kGS + "10.003:FACE" + kFS);
  ASSERT_EQ(nist::InsertType10RecordField(1, 3, nullptr, "SMT"), 1);
  EXPECT_EQ(Tail(), "10.001:31" + kGS + "10.002:01" + kGS + "10.003:SMT" + kFS);
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// Records the splice cannot rebuild are refused whole: a LEN that is not the
// record's length (too long, too short, cutting into the data) and a field
// standing before LEN.
TEST_F(TaggedEditorTest, RecordsWithWrongFramingAreRefused) {
  const std::string good = TaggedRecord(10, {{2, "1"}, {3, "FACE"}});
  const std::string with_data = TaggedRecord(10, {{2, "1"}, {3, "FACE"}}, kData);
  struct Case {
    std::string record;
    std::string message_start;
  };
  const std::string mismatch = "Error: Type-10 record with IDC 1: its LEN (";
  const Case cases[] = {
      {with_len(good, static_cast<int>(good.size()) + 5), mismatch},
      {with_len(good, static_cast<int>(good.size()) - 2), mismatch},
      {with_len(with_data, static_cast<int>(with_data.size()) - 3), mismatch},
      {"10.003:A" + kGS + "10.001:28" + kGS + "10.002:1" + kFS, "Error: Type-10 record with IDC 1 holds a field before its LEN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    Open(10, c.record);
    ASSERT_FALSE(nist::Store().List(10).empty());
    const std::string before = Bytes();
    messages.clear();
    EXPECT_EQ(nist::SetType10RecordField(1, 3, nullptr, "SMT"), 0);
    EXPECT_EQ(Bytes(), before);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().substr(0, c.message_start.size()), c.message_start);
  }
}

}  // namespace
