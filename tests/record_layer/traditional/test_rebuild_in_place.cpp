// The rebuild of a traditional transaction: splices applied in the block the
// transaction lies in (or in a new one when it lacks room) give the bytes a
// plain copy with the spans replaced gives, and the previous bytes can be
// put back byte for byte; a refused edit after an edit made in place
// changes nothing and leaves nothing to put back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/traditional/edit_protocol.h"
#include "support/framing_oracle.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;

namespace {

class RebuildInPlaceTest : public fixture::TraditionalEditTest {
 protected:
  void SetUp() override {
    TraditionalEditTest::SetUp();
    fixture::TransactionBuilder b;
    b.Tagged(2, 0, {{3, "FIRST"}, {4, "SECOND"}});
    b.Tagged(14, 1, {{3, "1"}, {11, "WSQ20"}}, std::string(3000, 'a'));
    b.Tagged(14, 2, {{3, "1"}, {11, "WSQ20"}}, std::string(2000, 'b'));
    b.Tagged(9, 3, {{3, "0"}, {4, "S"}});
    original = b.BuildString();
    ASSERT_EQ(Read(original), 1);
    messages.clear();
  }
  std::string original;
};


struct Splice {
  int64_t start;
  int64_t end;
  std::string bytes;
};

// The reference: a copy of the bytes with the spans replaced.
std::string Spliced(const std::string& bytes, const std::vector<Splice>& splices) {
  std::string out;
  size_t at = 0;
  for (const Splice& s : splices) {
    out.append(bytes, at, static_cast<size_t>(s.start) - at);
    out += s.bytes;
    at = static_cast<size_t>(s.end);
  }
  out.append(bytes, at);
  return out;
}

TEST_F(RebuildInPlaceTest, SplicesGiveTheBytesOfACopyAndRevertGivesThePreviousOnes) {
  const auto n = static_cast<int64_t>(original.size());
  const std::string grown(5000, 'g');  // more than the room an opened block has
  struct Case {
    const char* name;
    std::vector<Splice> splices;
  };
  const Case cases[] = {
      {"grow past the block", {{100, 110, grown}}},
      {"grow in place", {{100, 110, std::string(30, 'x')}}},
      {"shrink", {{100, 140, "y"}}},
      {"grow then shrink", {{20, 22, "LONGER"}, {300, 400, "z"}}},
      {"shrink then grow", {{20, 40, "s"}, {300, 301, std::string(90, 'w')}}},
      {"adjacent spans", {{50, 60, "AB"}, {60, 60, "CDEFGHIJKLMN"}, {60, 70, ""}}},
      {"insert at the start", {{0, 0, "HEAD"}}},
      {"append at the end", {{n, n, "TAIL"}}},
      {"remove a span", {{10, 2000, ""}}},
      {"three spans over the whole", {{0, 5, "a"}, {n / 2, n / 2 + 7, "bbbbbbbbbbbbbbbbbbbb"}, {n - 3, n, "c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Read(original), 1);
    const std::string objects = fixture::ObjectsSummary();
    std::vector<ByteSplice> splices;
    for (const Splice& s : c.splices) splices.push_back({s.start, s.end, s.bytes});
    ASSERT_EQ(RebuildTransaction(splices), EditStatus::kDone);
    EXPECT_EQ(Bytes(), Spliced(original, c.splices));
    EXPECT_EQ(S().transaction_buffer.size(), static_cast<size_t>(S().buffer_length) + 1);
    EXPECT_EQ(S().transaction_buffer.back(), 0);
    ASSERT_TRUE(RevertLastRebuild());
    EXPECT_EQ(Bytes(), original);
    EXPECT_EQ(fixture::ObjectsSummary(), objects);
    EXPECT_FALSE(RevertLastRebuild());  // put back once
  }
}

// Once an edit has given the block room, the edits after it keep the block.
TEST_F(RebuildInPlaceTest, EditsWithinTheRoomKeepTheBlock) {
  ASSERT_TRUE(SetRecordField(2, 0, 3, "", std::string(100, 'L')).ok());
  const uint8_t* block = S().transaction_buffer.data();
  for (const char* value : {"S", "LONGER VALUE", "", "MEDIUM"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(SetRecordField(2, 0, 3, "", value).ok());
    EXPECT_EQ(S().transaction_buffer.data(), block);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
    EXPECT_EQ(S().List(2).front()->field_table.Value(3), value);
  }
}

// Each edit put back: the bytes and every object as before, fields the edit
// added gone from the tables again.
TEST_F(RebuildInPlaceTest, EditsMadeInPlaceArePutBackByteForByte) {
  ASSERT_TRUE(SetRecordField(2, 0, 3, "", std::string(100, 'L')).ok());
  struct Case {
    int type, idc, field;
    const char* value;
  };
  const Case cases[] = {
      {1, 0, 8, "AGENCY"},     // a Type-1 field added: every record moves
      {2, 0, 3, "S"},          // a value shrinks
      {2, 0, 200, "NEW"},      // a field added behind the last
      {14, 1, 5, "20240202"},  // a field added to an image record
      {9, 3, 5, "0"},          // a header field added to a minutiae record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 1000 + c.field);
    const std::string before = Bytes();
    const std::string objects = fixture::ObjectsSummary();
    const uint8_t* block = S().transaction_buffer.data();
    ASSERT_TRUE(SetRecordField(c.type, c.idc, c.field, "", c.value).ok());
    ASSERT_EQ(S().transaction_buffer.data(), block);
    ASSERT_NE(Bytes(), before);
    ASSERT_TRUE(RevertLastRebuild());
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(fixture::ObjectsSummary(), objects);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

// A refused edit after an edit made in place: nothing changes, and the
// refusal leaves nothing to put back (the edit before it stays).
TEST_F(RebuildInPlaceTest, RefusalsAfterAnEditInPlaceChangeNothing) {
  ASSERT_TRUE(SetRecordField(2, 0, 3, "", std::string(100, 'L')).ok());
  ASSERT_TRUE(SetRecordField(2, 0, 4, "", "IN PLACE").ok());
  const std::string after = Bytes();
  struct Case {
    int type, idc, field;
    std::string value;
  };
  const Case cases[] = {
      {2, 0, 3, "A" + fixture::kGS + "B"},
      {2, 0, 16384, "x"},
      {14, 7, 5, "20240202"},
      {14, 1, 5, "A" + fixture::kFS},
      {1, 0, 3, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 100000 + c.field);
    EXPECT_FALSE(SetRecordField(c.type, c.idc, c.field, "", c.value).ok());
    EXPECT_EQ(Bytes(), after);
    EXPECT_FALSE(RevertLastRebuild());
    EXPECT_EQ(Bytes(), after);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

}  // namespace
