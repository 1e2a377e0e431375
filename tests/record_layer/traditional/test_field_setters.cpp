// Setting fields of Type-1 and Type-2 records through the dispatch: the exact
// bytes written, the refusals that leave the bytes as they were, and the
// framing after every edit.
#include <gtest/gtest.h>

#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "support/framing_oracle.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;
using fixture::kFS;
using fixture::kGS;
using fixture::kRS;
using fixture::kUS;

namespace {

class FieldSetterTest : public fixture::TraditionalReadTest {
 protected:
  std::string Bytes() const {
    const TransactionStore& s = Store();
    return std::string(reinterpret_cast<const char*>(s.transaction_buffer.data()), static_cast<size_t>(s.buffer_length));
  }
  void Open(const std::string& bytes) {
    ASSERT_EQ(Read(bytes), 1);
    ASSERT_TRUE(fixture::FramingIsSound(bytes)) << "fixture";
    messages.clear();
  }
};

TEST_F(FieldSetterTest, Type1FieldReplacedWithLenRecomputed) {
  const std::string t1 = fixture::TaggedRecord(1, {{2, "0502"}, {3, "1" + kUS + "0"}, {5, "20240101"}});
  Open(t1);
  const EditResult r = SetRecordField(1, 7, 5, "", "2025");
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 1);
  EXPECT_EQ(Bytes(), fixture::TaggedRecord(1, {{2, "0502"}, {3, "1" + kUS + "0"}, {5, "2025"}}));
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

TEST_F(FieldSetterTest, NewType2RecordEntersContentField) {
  Open(fixture::TaggedRecord(1, {{2, "0502"}, {3, "1" + kUS + "0"}, {5, "20240101"}}));
  const EditResult r = SetRecordField(2, -1, 3, "", "");
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(S().type1_cnt, "1" + kUS + "1" + kRS + "2" + kUS + "0");
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

}  // namespace
