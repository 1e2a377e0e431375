// The set-field dispatch: the guards before any setter runs, and which
// setter a request reaches.
#include <gtest/gtest.h>

#include "record_layer/set_field.h"
#include "record_layer/transaction_api.h"
#include "record_layer/store.h"
#include "record_layer/store_edits.h"
#include "support/framing_oracle.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;

namespace {

// Calls SetRecordField on a store in different states (a traditional transaction read, nothing
// loaded, an XML transaction) and tells from the status, the exact S().last_error and the stored
// result which path the request took. The class adds nothing to its base, so each test brings the
// store into the state it needs before its first edit.
class SetFieldTest : public fixture::TraditionalReadTest {};

TEST_F(SetFieldTest, GuardsAndRoutes) {
  const std::string bytes = fixture::TransactionBuilder().Tagged(2, 0, {{3, "A"}}).BuildString();
  const std::string missing10 = "Error: Record Type-10 was not found in NIST file.\nUnable to Read Record";
  struct Case {
    int type;
    int idc;
    EditStatus status;
    std::string message;
    // Cases that leave it out ask for field 3; the last three give 1, which makes the setter's own
    // refusal show that it was reached.
    int field = 3;
  };
  const Case cases[] = {
      {10, 1, EditStatus::kNotFound, missing10},
      {23, 1, EditStatus::kNotFound, "Error: Record Type-23 was not found in NIST file.\nUnable to Read Record"},
      {0, 1, EditStatus::kNotFound, "Error: Record Type-0 was not found in NIST file.\nUnable to Read Record"},
      // Types that may be created reach their setter without records of the
      // type: the tagged editor, which refuses field 1 (LEN) as its own.
      {18, -1, EditStatus::kRefused, "Error: Type-18 record with supplied record_field_number 1 number is invalid.\nUnable to Insert Type18 Record", 1},
      {9, -1, EditStatus::kRefused, "Error: Type-9 record with supplied record_field_number 1 number is invalid.\nUnable to Insert Type9 Record", 1},
      {98, -1, EditStatus::kRefused, "Error: Type-98 record with supplied record_field_number 1 number is invalid.\nUnable to Insert Type98 Record", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Read again for each case, so that no case starts from what another left.
    Read(bytes);
    const EditResult r = SetRecordField(c.type, c.idc, c.field, "", "x");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(S().last_error, c.message);
    // The buffer holds one byte beyond the transaction, left out of the comparison by end() - 1.
    EXPECT_EQ(std::string(S().transaction_buffer.begin(), S().transaction_buffer.end() - 1), bytes);
  }
}

TEST_F(SetFieldTest, Type1IgnoresTheIdc) {
  Read(fixture::TransactionBuilder().BuildString());
  // Each IDC writes a different text (ORI-1, ORI0, ORI77), so a pass cannot come from the value an
  // earlier round left.
  for (int idc : {-1, 0, 77}) {
    const EditResult r = SetRecordField(1, idc, 8, "", "ORI" + std::to_string(idc));
    ASSERT_TRUE(r.ok()) << S().last_error;
    EXPECT_EQ(S().type1_grid.Value(8), "ORI" + std::to_string(idc));
  }
  // Checked after texts of 5, 4 and 5 characters, so the framing has followed the record both
  // shrinking and growing.
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

TEST_F(SetFieldTest, NothingLoaded) {
  const EditResult r = SetRecordField(1, 0, 5, "", "20250101");
  EXPECT_EQ(r.status, EditStatus::kNotLoaded);
  EXPECT_EQ(S().last_error, std::string(kNotLoadedMessage));
}

TEST_F(SetFieldTest, XmlTransactionsGoToTheXmlEditor) {
  SetCurrentEncoding(Encoding::kXml);
  // Choosing the encoding alone loads nothing, so even a request for a new record (IDC -1) is
  // answered as not loaded.
  EXPECT_EQ(SetRecordField(2, -1, 3, "", "x").status, EditStatus::kNotLoaded);
  EXPECT_EQ(S().last_error, std::string(kNotLoadedMessage));
  ASSERT_EQ(NewXmlTransaction(), 1);
  // The first record of a new transaction gets IDC 0: success is the status.
  const EditResult made = SetRecordField(2, -1, 39, "", "M");
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.value, 0);
  // The record exists, so this refusal is about the value, a control character; the next line has
  // a good value but an IDC that no record holds, and gets kNotFound.
  EXPECT_EQ(SetRecordField(2, made.value, 39, "", "\x1c").status, EditStatus::kRefused);
  EXPECT_EQ(SetRecordField(2, 7, 39, "", "F").status, EditStatus::kNotFound);
}

}  // namespace
