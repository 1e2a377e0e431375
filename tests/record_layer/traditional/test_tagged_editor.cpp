// The field splice, insert and setters of the tagged records: exact bytes
// of small records, the refusals that leave the transaction untouched, and
// the record objects read again after each edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_layer/record_query.h"
#include "record_layer/traditional/tagged_editor.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

namespace {

using fixture::Field;
using fixture::kFS;
using fixture::kGS;
using fixture::TaggedRecord;
using fixture::TransactionBuilder;

class TaggedEditorTest : public fixture::TraditionalReadTest {
 protected:
  std::string Bytes() const {
    const auto& s = nist::Store();
    return std::string(s.transaction_buffer.begin(), s.transaction_buffer.begin() + s.buffer_length);
  }
  // The transaction holding one record of the type, listed under IDC 1.
  void Open(int type, const std::string& record) {
    head_ = TransactionBuilder().Raw(type, 1, "").BuildString().size();
    ASSERT_EQ(Read(TransactionBuilder().Raw(type, 1, record).BuildString()), 1);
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
  ASSERT_EQ(nist::InsertType10RecordField(1, 3, nullptr, "FACE"), 1);
  ASSERT_EQ(nist::InsertType10RecordField(1, 6, nullptr, "480"), 1);
  EXPECT_EQ(Tail(),
            "10.001:43" + kGS + "10.002:01" + kGS + "10.003:FACE" + kGS + "10.006:480" + kFS);
  ASSERT_EQ(nist::InsertType10RecordField(1, -1, "SRC", "X"), 1);
  EXPECT_EQ(Tail(),
            "10.001:52" + kGS + "10.002:01" + kGS + "10.003:FACE" + kGS + "10.004:X" + kGS + "10.006:480" + kFS);
  EXPECT_EQ(Record(10).field_table.Value(4), "X");
  EXPECT_EQ(Record(10).field_table.Value(6), "480");
  EXPECT_TRUE(messages.empty());
}

}  // namespace
