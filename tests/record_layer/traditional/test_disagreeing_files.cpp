// Edits of files whose parts disagree, as real files from elsewhere do: bytes
// after the last record, a record whose own IDC is not the one CNT lists it
// by, a LEN larger than the record, a refusal half-way through an image
// insertion. No edit may answer success for bytes it cannot read back, put a
// second record beside the one named, or touch bytes of another record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "record_layer/put_binary_data.h"
#include "record_layer/record_deletion.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/store_edits.h"
#include "record_layer/traditional/content_field.h"
#include "record_layer/traditional/edit_messages.h"
#include "support/framing_oracle.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;
using fixture::BigEndian;
using fixture::FingerprintHeader;
using fixture::FixedRecord;
using fixture::kFS;
using fixture::TaggedRecord;
using fixture::TransactionBuilder;

namespace {

using Edit = std::function<EditResult()>;

const uint8_t* Data(const std::string& bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }
int64_t Count(const std::string& bytes) { return static_cast<int64_t>(bytes.size()); }

class DisagreeingFileTest : public fixture::TraditionalEditTest {
 protected:
  // Stands in for the pages' decoding: every record of the type holds a
  // 1 x 1 picture, and the type counts as decoded.
  static void Decode(int type) {
    for (const auto& record : Store().List(type)) record->bitmap = {RecordImage::Format::Grey8, 1, 1, {42}};
    MarkImagesCreated(type);
  }
  static std::vector<const NistRecord*> Objects(int type) {
    std::vector<const NistRecord*> objects;
    for (const auto& record : Store().List(type)) objects.push_back(record.get());
    return objects;
  }
  // The same objects as before, their pictures kept.
  static ::testing::AssertionResult StillDecoded(int type, const std::vector<const NistRecord*>& before) {
    if (Objects(type) != before) return ::testing::AssertionFailure() << "Type-" << type << " objects were rebuilt";
    for (const auto& record : Store().List(type))
      if (record->bitmap.empty()) return ::testing::AssertionFailure() << "a Type-" << type << " picture was lost";
    if (!Store().images_created[static_cast<size_t>(TypeSlot(type))])
      return ::testing::AssertionFailure() << "Type-" << type << " no longer counts as decoded";
    return ::testing::AssertionSuccess();
  }
  static bool AnyRebuildPending() {
    for (bool flag : Store().create_record_objects)
      if (flag) return true;
    return false;
  }
};

const std::string kImage = "abcdefgh";
const std::string kRaw16x8(16, '\x0F');

// Every way a record is added, each on a transaction that ends with bytes
// after its last record: the record goes in front of them, they stay last.
TEST_F(DisagreeingFileTest, NewRecordsGoInFrontOfBytesAfterTheLastRecord) {
  const std::string body =
      TransactionBuilder().Tagged(2, 1, {{3, "OLD"}}).Tagged(14, 2, {{3, "0"}}, std::string("img")).BuildString();
  struct Case {
    int type;
    Edit edit;
  };
  const Case cases[] = {
      {2, [] { return SetRecordField(2, -1, 3, "", "NEW"); }},
      {2, [] { return SetRecordField(2, 7, 3, "", "NEW"); }},  // an IDC CNT does not list
      {9, [] { return SetRecordField(9, 2, 3, "", "0"); }},    // linked to the Type-14 record
      {18, [] { return SetRecordField(18, -1, 3, "", "x"); }},
      {98, [] { return SetRecordField(98, -1, 3, "", "x"); }},
      {10, [] { return PutBinaryData(10, -1, nullptr, 0, "", 0, 0, 0); }},
      {14, [] { return PutBinaryData(14, -1, Data(kImage), Count(kImage), "NONE", -1, 4, 2); }},
      {4, [] { return PutBinaryData(4, -1, Data(kImage), Count(kImage), "", 0, 4, 2); }},
      {6, [] { return PutBinaryData(6, -1, Data(kRaw16x8), Count(kRaw16x8), "", 0, 16, 8); }},
  };
  for (const std::string& tail : {kFS, kFS + kFS + "\r\n"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("Type-" + std::to_string(c.type) + ", " + std::to_string(tail.size()) + " bytes after");
      Open(body + tail);
      const EditResult r = c.edit();
      ASSERT_TRUE(r.ok()) << S().last_error;
      EXPECT_EQ(S().last_error, std::string(kOkNoError));
      const std::string after = Bytes();
      ASSERT_GT(after.size(), body.size() + tail.size());
      EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
      const std::string records = after.substr(0, after.size() - tail.size());
      EXPECT_TRUE(fixture::FramingIsSound(records));
      const std::vector<ContentEntry> entries = ReadContentEntries(S().type1_cnt);
      EXPECT_EQ(entries.back().record_type, c.type);
      EXPECT_EQ(entries.back().idc, r.value);
      // Read back where it was put: the last record before the kept bytes.
      ASSERT_FALSE(S().List(c.type).empty());
      EXPECT_EQ(S().List(c.type).back()->record_end, Count(records));
      EXPECT_EQ(S().List(2).front()->field_table.Value(3), "OLD");
    }
  }
}

// Behind a record the reader cannot pass, a new record cannot be read back:
// the edit is undone, the objects of its type are the ones of before with
// their pictures, and nothing is left marked for rebuilding.
TEST_F(DisagreeingFileTest, NewRecordTheReReadCannotFindIsUndone) {
  const std::string unknown = TaggedRecord(50, {{2, "3"}, {3, "U"}});
  const std::string before = TransactionBuilder()
                                 .Tagged(2, 1, {{3, "OLD"}})
                                 .Tagged(14, 2, {{3, "0"}}, std::string("img"))
                                 .Raw(50, 3, unknown)
                                 .BuildString();
  struct Case {
    int type;
    Edit edit;
  };
  const Case cases[] = {
      {2, [] { return SetRecordField(2, -1, 3, "", "NEW"); }},
      {14, [] { return PutBinaryData(14, -1, Data(kImage), Count(kImage), "NONE", -1, 4, 2); }},
      {4, [] { return PutBinaryData(4, -1, Data(kImage), Count(kImage), "", 0, 4, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Open(before);
    Decode(14);
    const std::vector<const NistRecord*> prints = Objects(14), texts = Objects(2);
    const EditResult r = c.edit();
    EXPECT_EQ(r.status, EditStatus::kRefused);
    EXPECT_EQ(S().last_error, edit_messages::RecordNotReadBack(c.type));
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(StillDecoded(14, prints));
    EXPECT_EQ(Objects(2), texts);
    EXPECT_EQ(S().List(2).front()->field_table.Value(3), "OLD");
    EXPECT_EQ(S().List(14).front()->Data().size(), 3u);  // a view into the bytes as they are again
    EXPECT_FALSE(AnyRebuildPending());
  }
}

// A record CNT lists by IDC 0 whose own IDC field says 1: the record the
// caller names by its own IDC is edited in place; CNT's IDC finds nothing.
// Never a second record.
TEST_F(DisagreeingFileTest, RecordNamedByItsOwnIdcIsEditedNotDuplicated) {
  const std::string fixed_old = FixedRecord(FingerprintHeader(1, 0, {1}, 0, 2, 2, 0), "wxyz");
  struct Case {
    int type;
    std::string old_record;
    Edit edit;
    std::string new_record;  // empty: refused, nothing changed
  };
  const Case cases[] = {
      {2, TaggedRecord(2, {{2, "1"}, {3, "OLD"}}), [] { return SetRecordField(2, 1, 3, "", "NEW"); },
       TaggedRecord(2, {{2, "1"}, {3, "NEW"}})},
      {2, TaggedRecord(2, {{2, "1"}, {3, "OLD"}}), [] { return SetRecordField(2, 0, 3, "", "NEW"); }, ""},
      {9, TaggedRecord(9, {{2, "1"}, {3, "0"}}), [] { return SetRecordField(9, 1, 3, "", "1"); },
       TaggedRecord(9, {{2, "1"}, {3, "1"}})},
      {10, TaggedRecord(10, {{2, "1"}, {3, "OLD"}}), [] { return SetRecordField(10, 1, 3, "", "NEW"); },
       TaggedRecord(10, {{2, "1"}, {3, "NEW"}})},
      {10, TaggedRecord(10, {{2, "1"}, {3, "OLD"}}), [] { return SetRecordField(10, 0, 3, "", "NEW"); }, ""},
      {14, TaggedRecord(14, {{2, "1"}, {3, "0"}}, std::string("old")),
       [] { return PutBinaryData(14, 1, Data(kImage), Count(kImage), "NONE", -1, 4, 2); },
       TaggedRecord(14, {{2, "1"}, {3, "0"}, {6, "4"}, {7, "2"}, {11, "NONE"}}, kImage)},
      {4, fixed_old, [] { return PutBinaryData(4, 1, Data(kImage), Count(kImage), "", 0, 4, 2); },
       FixedRecord(FingerprintHeader(1, 0, {1}, 1, 4, 2, 0), kImage)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Type-" + std::to_string(c.type) + (c.new_record.empty() ? ", CNT's IDC" : ""));
    const std::string before = TransactionBuilder().Raw(c.type, 0, c.old_record).BuildString();
    Open(before);
    const std::string cnt = S().type1_cnt;
    const EditResult r = c.edit();
    EXPECT_EQ(S().type1_cnt, cnt);
    EXPECT_EQ(S().List(c.type).size(), 1u);
    if (c.new_record.empty()) {
      EXPECT_EQ(r.status, EditStatus::kNotFound);
      EXPECT_EQ(Bytes(), before);
      continue;
    }
    ASSERT_TRUE(r.ok()) << S().last_error;
    EXPECT_EQ(Bytes(), TransactionBuilder().Raw(c.type, 0, c.new_record).BuildString());
    EXPECT_TRUE(fixture::StoreFramingIsSound(false));
  }
}

// A LEN larger than the record reaches into the next one: replacing the
// record is refused, as the field splice refuses it, and the next record's
// bytes stay.
TEST_F(DisagreeingFileTest, ReplacementOfARecordWhoseLenOverstatesItIsRefused) {
  const std::string next = TaggedRecord(2, {{2, "2"}, {3, "NEXT"}});
  std::string print = TaggedRecord(14, {{2, "1"}, {3, "0"}}, std::string("img"));
  // "14.001:" and the LEN digits; four more gives as many digits.
  print.replace(7, std::to_string(print.size()).size(), std::to_string(print.size() + 4));
  std::string fixed = FixedRecord(FingerprintHeader(1, 0, {1}, 0, 2, 2, 0), "wxyz");
  fixed.replace(0, 4, BigEndian(static_cast<uint32_t>(fixed.size() + 3), 4));
  struct Case {
    int type;
    std::string record;
    Edit edit;
  };
  const Case cases[] = {
      {14, print, [] { return PutBinaryData(14, 1, Data(kImage), Count(kImage), "NONE", -1, 4, 2); }},
      {14, print, [] { return PutBinaryData(14, 1, nullptr, 0, "", 0, 0, 0); }},
      {4, fixed, [] { return PutBinaryData(4, 1, Data(kImage), Count(kImage), "", 0, 4, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string before = TransactionBuilder().Raw(c.type, 1, c.record).Raw(2, 2, next).BuildString();
    Open(before);
    const EditResult r = c.edit();
    EXPECT_EQ(r.status, EditStatus::kRefused);
    EXPECT_NE(S().last_error.find("is not the record's length"), std::string::npos) << S().last_error;
    EXPECT_EQ(Bytes(), before);
  }
}

// An image insertion refused at any of its checks leaves no type marked for
// rebuilding: the next edit, of another type, keeps every decoded picture.
TEST_F(DisagreeingFileTest, RefusedImageInsertionLeavesOtherPagesDecoded) {
  const std::string before = TransactionBuilder()
                                 .Tagged(2, 255, {{3, "OLD"}})
                                 .Raw(4, 1, FixedRecord(FingerprintHeader(1, 0, {1}, 0, 2, 2, 0), "wxyz"))
                                 .Tagged(14, 2, {{3, "0"}}, std::string("img"))
                                 .BuildString();
  const std::string empty;
  struct Case {
    const char* what;
    Edit edit;
  };
  const Case cases[] = {
      {"empty fixed-layout file", [&] { return PutBinaryData(4, -1, Data(empty), 0, "", 0, 0, 0); }},
      {"fixed-layout IDC above 255", [] { return PutBinaryData(4, -1, Data(kImage), Count(kImage), "", 0, 4, 2); }},
      {"tagged IDC above 255", [] { return PutBinaryData(14, -1, Data(kImage), Count(kImage), "NONE", -1, 4, 2); }},
      {"negative count", [] { return PutBinaryData(14, 2, Data(kImage), -1, "NONE", -1, 4, 2); }},
      {"fixed-layout HLL beyond two bytes", [] { return PutBinaryData(4, 1, Data(kImage), Count(kImage), "", 0, 70000, 2); }},
      {"binary compression beyond a byte", [] { return PutBinaryData(6, -1, Data(kRaw16x8), Count(kRaw16x8), "", 300, 16, 8); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(before);
    Decode(4);
    Decode(14);
    const std::vector<const NistRecord*> fours = Objects(4), prints = Objects(14);
    EXPECT_FALSE(c.edit().ok());
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(AnyRebuildPending());
    ASSERT_TRUE(SetRecordField(2, 255, 3, "", "EDITED").ok()) << S().last_error;
    EXPECT_TRUE(StillDecoded(4, fours));
    EXPECT_TRUE(StillDecoded(14, prints));
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

}  // namespace

namespace {

// A record holding a second LEN keeps its first one (the one edits rewrite),
// and the second is reported; a new record then goes behind it, where CNT
// lists it.
TEST_F(DisagreeingFileTest, SecondLenIsReportedAndTheFirstHolds) {
  const std::string gs = fixture::kGS;
  struct Case {
    int type;
    std::string record;
    Edit edit;
  };
  const Case cases[] = {
      {2, "2.001:26" + gs + "2.002:00" + gs + "2.001:x" + kFS, [] { return SetRecordField(2, -1, -1, "NAM", "X"); }},
      {2, "2.001:27" + gs + "2.002:00" + gs + "2.001:99" + kFS, [] { return SetRecordField(2, -1, 3, "", "X"); }},
      {9, "9.001:26" + gs + "9.002:00" + gs + "9.001:3" + kFS, [] { return SetRecordField(9, -1, 3, "", "0"); }},
      {10, "10.001:29" + gs + "10.002:00" + gs + "10.001:x" + kFS, [] { return SetRecordField(10, -1, 3, "", "FACE"); }},
      {14, "14.001:40" + gs + "14.002:00" + gs + "14.001:x" + gs + "14.999:img" + kFS,
       [] { return PutBinaryData(14, -1, Data(kImage), Count(kImage), "NONE", -1, 4, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const std::string before = TransactionBuilder().Raw(c.type, 0, c.record).BuildString();
    Open(before);
    ASSERT_EQ(S().List(c.type).size(), 1u);
    const NistRecord& read = *S().List(c.type).front();
    EXPECT_EQ(read.LEN, Count(c.record));
    EXPECT_EQ(read.IDC, "00");
    EXPECT_EQ(read.record_end - read.record_start, Count(c.record));
    EXPECT_NE(S().last_error.find("second LEN field"), std::string::npos) << S().last_error;
    const EditResult r = c.edit();
    ASSERT_TRUE(r.ok()) << S().last_error;
    EXPECT_TRUE(fixture::StoreFramingIsSound());
    ASSERT_EQ(S().List(c.type).size(), 2u);
    const size_t kept_at = Bytes().find(c.record);
    ASSERT_NE(kept_at, std::string::npos);
    EXPECT_EQ(S().List(c.type)[1]->record_start, Count(c.record) + static_cast<int64_t>(kept_at));
  }
}

// The Type-1 record a fuzzer found (its first CNT lists no record, its second
// is empty, and a field number lies outside the table) and one whose two CNTs
// both list a Type-2 record.
std::string Type1WithCntTwice(bool listing) {
  const std::string gs = fixture::kGS, us = fixture::kUS, rs = fixture::kRS;
  if (!listing)
    return "1.001:97" + gs + "1.002:0300" + gs + "1.003:1" + us + "0" + gs + "1.004:" + gs + "1.0999:0240101" + gs +
           "1.003:" + gs + "1.008:" + gs + "1.009:" + gs + "1.011:19.69" + gs + "1.012:19.69" + kFS;
  const std::string cnt = "1" + us + "1" + rs + "2" + us + "0";
  const std::string rest = gs + "1.002:0502" + gs + "1.003:" + cnt + gs + "1.003:" + cnt + kFS;
  return "1.001:" + std::to_string(8 + rest.size()) + rest + TaggedRecord(2, {{2, "0"}, {3, "A"}});
}

// A Type-1 holding CNT twice: readers differ in the copy they take (this one
// the last), so no record is added or taken out and the bytes stay, the
// refusal the last error. An edit that lists no record is made.
TEST_F(DisagreeingFileTest, Type1HoldingCntTwiceGetsNoRecordAddedOrTakenOut) {
  struct Case {
    const char* what;
    bool listing;
    std::function<bool()> accepted;
    std::string message;
  };
  const Case cases[] = {
      {"a new Type-9 record", false, [] { return SetRecordField(9, -1, 5, "", "TEST").ok(); },
       edit_messages::ContentFieldTwice(9, "Insert")},
      {"a new Type-2 record", true, [] { return SetRecordField(2, -1, 3, "", "B").ok(); },
       edit_messages::ContentFieldTwice(2, "Insert")},
      {"a deletion", true, [] { return DeleteRecord(2, 0) == kRecordDeleted; },
       edit_messages::ContentFieldTwice(2, "Delete")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Type1WithCntTwice(c.listing);
    Open(before);
    EXPECT_FALSE(c.accepted());
    EXPECT_EQ(S().last_error, c.message);
    EXPECT_EQ(Bytes(), before);
  }
  Open(Type1WithCntTwice(false));
  ASSERT_TRUE(SetRecordField(1, -1, 8, "", "X").ok()) << S().last_error;
  EXPECT_NE(Bytes().find("1.008:X"), std::string::npos);
}

// A listed record whose LEN is 0 or ends inside its own fields leaves the end
// of the listed records unknown: a new record, which would land in front of or
// inside it, is refused and the bytes stay.
TEST_F(DisagreeingFileTest, NewRecordIsRefusedWhereTheListedRecordsEndIsUnknown) {
  const std::string gs = fixture::kGS;
  const std::string records[] = {
      "2.002:00" + gs + "2.001:0" + kFS,
      "2.001:10" + gs + "2.002:00" + gs + "2.003:ABCDEFGH" + kFS,
      "10.002:00" + gs + "10.001:0" + kFS,
      "10.001:12" + gs + "10.002:00" + gs + "10.003:FACE" + kFS,
  };
  for (const std::string& record : records) {
    SCOPED_TRACE(record);
    const int type = record[0] == '2' ? 2 : 10;
    const std::string before = TransactionBuilder().Raw(type, 0, record).BuildString();
    Open(before);
    const EditResult r = SetRecordField(type, -1, 3, "", "NEW");
    EXPECT_EQ(r.status, EditStatus::kRefused);
    EXPECT_NE(S().last_error.find("not known where the listed records end"), std::string::npos) << S().last_error;
    EXPECT_EQ(Bytes(), before);
  }
}

// A record whose LEN runs past the end of the file is reported with its
// type, IDC and the bytes missing, and kept with the records before it.
TEST_F(DisagreeingFileTest, RecordCutByTheEndOfTheFileIsReportedAndKept) {
  struct Case {
    int type;
    std::string record;
    int64_t cut;
  };
  const Case cases[] = {
      {4, FixedRecord(FingerprintHeader(7, 0, {1}, 0, 2, 2, 0), "wxyzWXYZ"), 5},
      {14, TaggedRecord(14, {{2, "7"}, {11, "NONE"}}, std::string("abcdefgh")), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::string bytes = TransactionBuilder().Tagged(2, 1, {{3, "OLD"}}).Raw(c.type, 7, c.record).BuildString();
    bytes.resize(bytes.size() - static_cast<size_t>(c.cut));
    messages.clear();
    ASSERT_EQ(Read(bytes), 1) << S().last_error;
    const std::string expected = CutRecordMessage(c.type, "7", c.cut);
    EXPECT_NE(std::find(messages.begin(), messages.end(), expected), messages.end())
        << ::testing::PrintToString(messages);
    EXPECT_NE(expected.find("Type-" + std::to_string(c.type)), std::string::npos);
    EXPECT_NE(expected.find(std::to_string(c.cut) + " bytes"), std::string::npos);
    ASSERT_EQ(S().List(c.type).size(), 1u);
    EXPECT_EQ(S().List(c.type).front()->IDC, "7");
    EXPECT_EQ(S().List(c.type).front()->missing_bytes, c.cut);
    EXPECT_EQ(S().List(2).front()->field_table.Value(3), "OLD");
  }
  // A whole record reports nothing.
  messages.clear();
  ASSERT_EQ(Read(TransactionBuilder().Raw(4, 7, cases[0].record).BuildString()), 1);
  EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
  EXPECT_EQ(S().List(4).front()->missing_bytes, 0);
}

// Type-1 and Type-2 report a LEN past the end of the file, and keep what
// they read; Type-1, which has no IDC, says its fields are shown.
TEST_F(DisagreeingFileTest, Type1AndType2CutByTheEndOfTheFileAreReported) {
  const std::string gs = fixture::kGS;
  // A lone Type-1 of 53 bytes whose LEN says 99.
  const std::string type1 = "1.001:99" + gs + "1.002:0502" + gs + "1.003:1" + fixture::kUS + "0" + gs +
                            "1.004:AGENCY" + gs + "1.007:ABC" + kFS;
  ASSERT_EQ(type1.size(), 53u);
  std::string type2 = TransactionBuilder().Tagged(2, 7, {{4, "AGENCY" + std::string(60, 'A')}}).BuildString();
  type2.resize(type2.size() - 42);
  struct Case {
    std::string bytes;
    int type;
    std::string idc;
    int64_t missing;
  };
  const Case cases[] = {{type1, 1, "", 46}, {type2, 2, "7", 42}};
  ASSERT_EQ(CutType1Message(46), "Error: Type-1 record is cut short: its LEN runs 46 bytes past the end of the file; "
                                 "the fields read before the end are shown.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    messages.clear();
    ASSERT_EQ(Read(c.bytes), 1) << S().last_error;
    const std::string expected = c.type == 1 ? CutType1Message(c.missing) : CutRecordMessage(c.type, c.idc, c.missing);
    EXPECT_NE(expected.find(std::to_string(c.missing) + " bytes"), std::string::npos);
    EXPECT_NE(std::find(messages.begin(), messages.end(), expected), messages.end())
        << ::testing::PrintToString(messages);
    const FieldTable& table = c.type == 1 ? S().type1_grid : S().List(2).front()->field_table;
    EXPECT_EQ(table.Value(4).substr(0, 6), "AGENCY");
  }
  ASSERT_EQ(S().List(2).size(), 1u);
  EXPECT_EQ(S().List(2).front()->IDC, "7");
}

}  // namespace

namespace {

// A LEN that ends before a field of its record would be recounted into a
// wrong length (0 gave -4, and Type-1 no longer read): a field edit of such a
// record is refused and the bytes stay.
TEST_F(DisagreeingFileTest, FieldEditOfARecordWhoseLenEndsBeforeItsFieldsIsRefused) {
  const std::string gs = fixture::kGS;
  const std::string type1 = "1.001:0" + kFS;  // LEN its only field
  const std::string type2 = TransactionBuilder().Raw(2, 0, "2.001:10" + gs + "2.002:00" + gs + "2.003:ABCDEFGH" + kFS).BuildString();
  struct Case {
    std::string before;
    Edit edit;
  };
  const Case cases[] = {
      {type1, [] { return SetRecordField(1, 0, 4, "", "AGENCY"); }},
      {type2, [] { return SetRecordField(2, 0, 3, "", "X"); }},
      {type2, [] { return SetRecordField(2, 0, 5, "", "X"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Open(c.before);
    const EditResult r = c.edit();
    EXPECT_EQ(r.status, EditStatus::kRefused);
    EXPECT_NE(S().last_error.find("cannot be edited"), std::string::npos) << S().last_error;
    EXPECT_EQ(Bytes(), c.before);
  }
}

}  // namespace
