// The field queries over records built in code: one table of cases for the
// lookup's paths and messages, then the search state, the returned text and
// one transaction read from bytes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/record_query.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_file.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"

namespace nist {
namespace {

// One entry per public query function. Those ending in Length answer a number, the others a text
// pointer.
enum class Query { kValue, kValueLength, kCode, kCodeLength, kDescription, kDescriptionLength };

// What one call answered: a text (nullopt for a null pointer) or a length.
struct Answer {
  // Keeps a null pointer apart from an empty text: a failed lookup gives the first, a field
  // without a value the second.
  std::optional<std::string> text;
  int32_t length = 0;
};

// Turns a row of the case table into a call. GetFieldCode takes no mnemonic, so for kCode that
// argument is dropped, and field -1 is then simply an invalid number.
Answer Ask(Query q, int type, int idc, int field, const char* mnemonic) {
  Answer a;
  // The text is copied at once, since the returned pointer is good only until the next query.
  auto text = [&](const char* t) {
    if (t) a.text = std::string(t);
  };
  switch (q) {
    case Query::kValue: text(GetFieldValue(type, idc, field, mnemonic)); break;
    case Query::kValueLength: a.length = GetFieldValueLength(type, idc, field, mnemonic); break;
    case Query::kCode: text(GetFieldCode(type, idc, field)); break;
    case Query::kCodeLength: a.length = GetFieldCodeLength(type, idc, field, mnemonic); break;
    case Query::kDescription: text(GetFieldDescription(type, idc, field, mnemonic)); break;
    case Query::kDescriptionLength: a.length = GetFieldDescriptionLength(type, idc, field, mnemonic); break;
  }
  return a;
}

bool IsTextQuery(Query q) { return q == Query::kValue || q == Query::kCode || q == Query::kDescription; }

class FieldQueryTest : public fixture::StoreTest {
 protected:
  // Puts the records into the store by hand, without a reader, so that the cases can rely on
  // oddities such as shared codes, equal IDCs and an IDC that is not a number.
  void SetUp() override {
    Init();
    // Later tests compare the search state exactly, so each one has to start from the default
    // values.
    SearchState() = {};

    // A Type-2 name list in which two rows share a code.
    type2_catalogue_.Set(2, "IDC", "Information designation character");
    // The first argument is the row, which is also the field number used by a query. Rows 30 and
    // 40 share a code, so a lookup by "DUP" has to choose, and it answers the lower one.
    type2_catalogue_.Set(20, "NAM", "Name");
    type2_catalogue_.Set(30, "DUP", "First of two");
    type2_catalogue_.Set(40, "DUP", "Second of two");
    // A fixed-layout header table: row 3 IMP, 4 FGP, 8 GCA, row 7 left without a code.
    fixed_catalogue_.Set(3, "IMP", "Impression type");
    fixed_catalogue_.Set(4, "FGP", "Finger position");
    // The empty code gives an empty mnemonic something to find. In the tagged catalogues the same
    // lookup fails, because there no row lacks a code.
    fixed_catalogue_.Set(7, "", "No code");
    fixed_catalogue_.Set(8, "GCA", "Compression algorithm");

    // Type-1 values live in a grid of their own rather than in a record list, which is why Type-1
    // queries pay no heed to the IDC.
    S().type1_grid.SetValue(2, "0502");
    MarkPresent(1);

    NistRecord& t2 = Add(2, "1", &type2_catalogue_, kType2RowCount);
    t2.field_table.SetValue(20, "SMITH");
    t2.field_table.SetValue(30, "first");
    t2.field_table.SetValue(40, "second");
    // The last row a Type-2 table has. The cases ask for it and for 16384, one further, which must
    // be refused.
    t2.field_table.SetValue(16383, "last");

    // Nine rows make 8 the highest field number, so field 9 is the first invalid one for this
    // record.
    NistRecord& t4 = Add(4, "3", &fixed_catalogue_, 9);
    t4.field_table.SetValue(3, "0");
    t4.field_table.SetValue(4, "2,255,255,255,255,255");
    t4.field_table.SetValue(8, "1");
    const char* fingers[] = {"2", "255", "255", "255", "255", "255"};
    // The six finger positions once more, one to a slot, beside the joined list in row 4. Position
    // n is in slot n + 2, so FGP1 is "2" in slot 3 and FGP2 is "255" in slot 4.
    for (int i = 0; i < 6; ++i) t4.Slot(3 + i) = fingers[i];

    // Type-10: "01" answers IDC 1; two records share IDC 2.
    NistRecord& a = AddTagged(10, "01");
    // Rows 9 and 10 are the ones that the short names HPS and VPS lead to; different values show
    // that the two are not mixed up.
    a.field_table.SetValue(9, "500");
    a.field_table.SetValue(10, "600");
    AddTagged(10, "2").field_table.SetValue(3, "FACE");
    AddTagged(10, "2").field_table.SetValue(3, "SMT");

    // Type-11: an IDC that is not a number answers IDC 1.
    AddTagged(11, "X").field_table.SetValue(3, "voice");
    // This record has no scale values. It serves the cases that ask for codes and descriptions,
    // which come from the catalogue and need no value in the row.
    AddTagged(14, "1").field_table.SetValue(3, "0");

    // Queries refuse to answer while the transaction bytes are empty. Any text will do here, as
    // the records above are already in place and these bytes are not read into records.
    SetTransactionBytes(fixture::Bytes("loaded"));
    messages.clear();
  }

  // A type needs this flag besides its records. Type 13 is never marked, so the cases can use it
  // as the type that the transaction lacks.
  void MarkPresent(int type) { S().record_present[TypeSlot(type)] = 1; }

  // Appends a record and marks its type present. The returned reference stays good when more
  // records follow, because the list holds pointers and the record itself does not move.
  NistRecord& Add(int type, std::string idc, const FieldCatalogue* catalogue, int rows) {
    auto record = std::make_unique<NistRecord>(type);
    record->IDC = idc;
    record->field_table = FieldTable(catalogue, rows);
    record->field_table.SetValue(0, "Value");  // the readers write the headings row
    // The IDC is kept twice, as the record's own member and as the text of field 2, so that a
    // search by IDC and a query for field 2 agree.
    record->field_table.SetValue(2, idc);
    S().List(type).push_back(std::move(record));
    MarkPresent(type);
    return *S().List(type).back();
  }

  // For the types whose catalogue is the built-in one, where fields run from 1 to 998 and 999 has
  // no row.
  NistRecord& AddTagged(int type, std::string idc) {
    return Add(type, std::move(idc), TaggedFieldCatalogue(type), kTaggedRowCount);
  }

  FieldCatalogue type2_catalogue_{kType2RowCount};
  // Rows 0 to 8, the same count that the Type-4 table is given.
  FieldCatalogue fixed_catalogue_{9};
};

constexpr const char* kOk = nullptr;  // the call succeeds: last_error "OK. No error", no message

// One call and what it must answer. Only one of `text` and `length` is looked at, depending on the
// query; the other is a filler. A message stands for a failure and is expected both as the last
// error and as the one message shown.
struct Case {
  const char* what;
  Query query;
  int type;
  int idc;
  int field;
  const char* mnemonic;
  const char* text;  // text queries: the answer, nullptr for a null pointer
  int32_t length;    // length queries: the answer
  const char* message;
};

using Q = Query;

// clang-format off
const Case kCases[] = {
  {"type 23 is not a record type", Q::kValue, 23, 1, 2, "", nullptr, 0,
   "Error: Record Type-23 was not found in NIST file.\nUnable to Read Record"},
  {"type 0", Q::kValueLength, 0, 1, 2, "", nullptr, 0,
   "Error: Record Type-0 was not found in NIST file.\nUnable to Read Record"},
  {"type -1", Q::kDescription, -1, 1, 2, "", nullptr, 0,
   "Error: Record Type--1 was not found in NIST file.\nUnable to Read Record"},
  {"a type the transaction lacks", Q::kCode, 13, 1, 2, nullptr, nullptr, 0,
   "Error: Record Type-13 was not found in NIST file.\nUnable to Read Record"},

  {"Type-1 ignores IDC 0", Q::kValue, 1, 0, 2, "", "0502", 0, kOk},
  {"Type-1 ignores IDC -5", Q::kValue, 1, -5, 2, "", "0502", 0, kOk},
  {"Type-1 ignores IDC 99999", Q::kValue, 1, 99999, 2, "", "0502", 0, kOk},
  {"Type-1 unknown mnemonic", Q::kValue, 1, 1, -1, "XYZ", nullptr, 0,
   "Error: Type-1 record with name XYZ was not found in NIST file.\nUnable to Read Type-1 Record"},
  {"Type-1 ends at its row count", Q::kValue, 1, 1, 19, "", nullptr, 0,
   "Error: Type-1 record field number 19 is invalid.\nUnable to Read Type-1 Record"},

  {"first of two equal IDCs answers", Q::kValue, 10, 2, 3, "", "FACE", 0, kOk},
  {"IDC text 01 answers 1", Q::kValue, 10, 1, 9, "", "500", 0, kOk},
  {"non-numeric IDC text answers 1", Q::kValue, 11, 1, 3, "", "voice", 0, kOk},
  {"missing IDC wins over a bad field", Q::kValue, 10, 7, 0, "", nullptr, 0,
   "Error: Type-10 record with supplied IDC (Image Designation Character) = 7 was not found in NIST file.\n"
   "Unable to Read Type-10 Record"},

  {"field 0", Q::kValue, 10, 1, 0, "", nullptr, 0,
   "Error: Type-10 record field number 0 is invalid.\nUnable to Read Type-10 Record"},
  {"field 999 has no row", Q::kCode, 10, 1, 999, nullptr, nullptr, 0,
   "Error: Type-10 record field number 999 is invalid.\nUnable to Read Type-10 Record"},
  {"field 998 is the last row", Q::kCode, 10, 1, 998, nullptr, "GEO", 0, kOk},
  {"Type-2 row 16383", Q::kValue, 2, 1, 16383, "", "last", 0, kOk},
  {"Type-2 row 16384", Q::kValue, 2, 1, 16384, "", nullptr, 0,
   "Error: Type-2 record field number 16384 is invalid.\nUnable to Read Type-2 Record"},
  {"Type-4 field 8 is the compression", Q::kValue, 4, 3, 8, "", "1", 0, kOk},
  {"Type-4 field 9", Q::kValue, 4, 3, 9, "", nullptr, 0,
   "Error: Type-4 record field number 9 is invalid.\nUnable to Read Type-4 Record"},
  {"GetFieldCode knows no mnemonic", Q::kCode, 10, 1, -1, nullptr, nullptr, 0,
   "Error: Type-10 record field number -1 is invalid.\nUnable to Read Type-10 Record"},
  {"a mnemonic beside a number is ignored", Q::kValue, 10, 1, 9, "TVPS", "500", 0, kOk},

  {"headings row by Code: value", Q::kValue, 10, 1, -1, "Code", "Value", 0, kOk},
  {"headings row by Code: description", Q::kDescription, 10, 1, -1, "Code", "Description", 0, kOk},
  {"empty mnemonic where every row has a code", Q::kValue, 10, 1, -1, "", nullptr, 0,
   "Error: Type-10 record with name  was not found in NIST file.\nUnable to Read Type-10 Record"},
  {"null mnemonic is the empty one", Q::kValueLength, 10, 1, -1, nullptr, nullptr, 0,
   "Error: Type-10 record with name  was not found in NIST file.\nUnable to Read Type-10 Record"},
  {"empty mnemonic finds the row without code", Q::kDescription, 4, 3, -1, "", "No code", 0, kOk},
  {"a shared code answers its lower row", Q::kValue, 2, 1, -1, "DUP", "first", 0, kOk},
  {"the higher row only by number", Q::kValue, 2, 1, 40, "", "second", 0, kOk},
  {"mnemonics are case-sensitive", Q::kValue, 10, 1, -1, "idc", nullptr, 0,
   "Error: Type-10 record with name idc was not found in NIST file.\nUnable to Read Type-10 Record"},
  {"mnemonic finds its row", Q::kValue, 2, 1, -1, "NAM", "SMITH", 0, kOk},

  {"HPS is row 9", Q::kValue, 10, 1, -1, "HPS", "500", 0, kOk},
  {"VPS is row 10", Q::kValue, 10, 1, -1, "VPS", "600", 0, kOk},
  {"HPS code length is THPS's", Q::kCodeLength, 10, 1, -1, "HPS", nullptr, 4, kOk},
  {"HPS description", Q::kDescription, 14, 1, -1, "VPS", "Transmitted vertical pixel scale", 0, kOk},
  {"no HPS on Type-11", Q::kValue, 11, 1, -1, "HPS", nullptr, 0,
   "Error: Type-11 record with name HPS was not found in NIST file.\nUnable to Read Type-11 Record"},
  {"FGP2 is the second finger position", Q::kValue, 4, 3, -1, "FGP2", "255", 0, kOk},
  {"FGP6", Q::kValue, 4, 3, -1, "FGP6", "255", 0, kOk},
  {"FGP1", Q::kValue, 4, 3, -1, "FGP1", "2", 0, kOk},
  {"FGP7 is no finger position", Q::kValue, 4, 3, -1, "FGP7", nullptr, 0,
   "Error: Type-4 record with name FGP7 was not found in NIST file.\nUnable to Read Type-4 Record"},
  {"the value length knows no FGP2", Q::kValueLength, 4, 3, -1, "FGP2", nullptr, 0,
   "Error: Type-4 record with name FGP2 was not found in NIST file.\nUnable to Read Type-4 Record"},
  {"FGP is the row", Q::kValue, 4, 3, -1, "FGP", "2,255,255,255,255,255", 0, kOk},
  {"no finger positions on Type-10", Q::kValue, 10, 1, -1, "FGP1", nullptr, 0,
   "Error: Type-10 record with name FGP1 was not found in NIST file.\nUnable to Read Type-10 Record"},

  {"an empty field is an empty text", Q::kValue, 10, 1, 5, "", "", 0, kOk},
  {"an empty field has length 0", Q::kValueLength, 10, 1, 5, "", nullptr, 0, kOk},
  {"value length", Q::kValueLength, 10, 1, 9, "", nullptr, 3, kOk},
  {"value length by mnemonic", Q::kValueLength, 2, 1, -1, "NAM", nullptr, 5, kOk},
  {"LEN code length on Type-14", Q::kCodeLength, 14, 1, -1, "LEN", nullptr, 3, kOk},
  {"code by number", Q::kCode, 14, 1, 5, nullptr, "TCD", 0, kOk},
  {"description by number", Q::kDescription, 10, 1, 250, "", "User-defined field", 0, kOk},
  {"description length", Q::kDescriptionLength, 10, 1, 2, "", nullptr, 27, kOk},
  {"description length by mnemonic", Q::kDescriptionLength, 10, 1, -1, "SAN", nullptr, 18, kOk},
  {"description length of a bad number", Q::kDescriptionLength, 10, 1, 1000, "", nullptr, 0,
   "Error: Type-10 record field number 1000 is invalid.\nUnable to Read Type-10 Record"},
};
// clang-format on

TEST_F(FieldQueryTest, EachCaseAnswersAndReportsAsExpected) {
  // The cases share one set of records, as the queries do not alter them. Only the messages and
  // the last error are reset between cases, so a case may be added or moved freely as long as it
  // does not count on the search state.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    // A successful call must overwrite this with the OK text; were it left out, a query that never
    // touched the last error could pass on the result of the case before.
    S().last_error = "stale";
    const Answer a = Ask(c.query, c.type, c.idc, c.field, c.mnemonic);
    if (IsTextQuery(c.query)) {
      if (c.text)
        EXPECT_EQ(a.text, std::optional<std::string>(c.text));
      else
        EXPECT_EQ(a.text, std::nullopt);
    } else {
      EXPECT_EQ(a.length, c.length);
    }
    if (c.message) {
      EXPECT_EQ(S().last_error, c.message);
      // Exactly one message per failed call. The assertion also stops the test before the next
      // line reads an element that is not there.
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], c.message);
    } else {
      EXPECT_EQ(S().last_error, kOkNoError);
      EXPECT_TRUE(messages.empty());
    }
  }
}

// The check for a loaded transaction comes before any search. The records are still in their
// lists, so only the empty bytes can be what refuses the three calls, the Type-1 one included.
TEST_F(FieldQueryTest, NoTransactionReportsAndLeavesTheSearchStateAlone) {
  // Leaves index 1 and found 1 behind, values that differ from the defaults, so that a reset by
  // the refused calls would show.
  FindRecordByIdc(10, 2);
  SetTransactionBytes({});
  messages.clear();
  EXPECT_EQ(GetFieldValue(10, 1, 3, ""), nullptr);
  EXPECT_EQ(GetFieldValueLength(10, 1, 3, ""), 0);
  EXPECT_EQ(GetFieldCode(1, 1, 2), nullptr);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], kNotLoadedMessage);
  EXPECT_EQ(S().last_error, kNotLoadedMessage);
  EXPECT_EQ(SearchState().selected_record_index, 1);
  EXPECT_EQ(SearchState().record_found, 1);
}

// The Type-10 records carry the IDC texts "01", "2" and "2" at indexes 0, 1 and 2. A search for 2
// stops at index 1 and never reaches the third record.
TEST_F(FieldQueryTest, SearchStateFollowsTheLastSearch) {
  ASSERT_NE(GetFieldValue(10, 2, 3, ""), nullptr);
  EXPECT_EQ(SearchState().selected_record_index, 1) << "the first of the two records with IDC 2";
  EXPECT_EQ(SearchState().record_found, 1);
  EXPECT_EQ(SearchState().search_idc, 2);
  EXPECT_EQ(SearchState().search_idc_text, "2");
  EXPECT_EQ(SearchState().candidate_idc_text, "2");

  // A found record stays selected whatever later step fails.
  EXPECT_EQ(GetFieldValue(10, 2, 0, ""), nullptr);
  // Field 0 is refused only after the record has been found, so the selection stays.
  EXPECT_EQ(SearchState().selected_record_index, 1);
  EXPECT_EQ(SearchState().record_found, 1);

  EXPECT_EQ(GetFieldValue(10, -4, 3, ""), nullptr);
  // Index 0 is also the place of the first record. It means "none" only together with record_found
  // being 0, so the two have to be read as a pair.
  EXPECT_EQ(SearchState().selected_record_index, 0);
  EXPECT_EQ(SearchState().record_found, 0);
  EXPECT_EQ(SearchState().search_idc, -4);
  EXPECT_EQ(SearchState().search_idc_text, "-4");
  EXPECT_EQ(SearchState().candidate_idc_text, "2") << "the last record compared";

  // Type-1 queries and absent types leave it as it was.
  SearchState().selected_record_index = 2;
  // Index 2 is planted by hand: no search for IDC 2 would select it, so any search run by the next
  // two calls would be noticed.
  SearchState().record_found = 1;
  EXPECT_NE(GetFieldValue(1, 5, 2, ""), nullptr);
  EXPECT_EQ(GetFieldValue(13, 1, 2, ""), nullptr);
  EXPECT_EQ(SearchState().selected_record_index, 2);
  EXPECT_EQ(SearchState().record_found, 1);
}

TEST_F(FieldQueryTest, ReturnedTextLastsUntilTheNextQueryAndIsCopied) {
  const char* code = GetFieldCode(10, 1, 6);
  ASSERT_NE(code, nullptr);
  EXPECT_STREQ(code, "HLL");
  // Copied before the next query, after which `code` must no longer be read.
  const std::string kept = code;
  const char* value = GetFieldValue(10, 1, 9, "");
  EXPECT_STREQ(value, "500");
  EXPECT_EQ(kept, "HLL");
  // The answer is a copy: changing it does not change the table.
  const_cast<char*>(value)[0] = '9';
  // The write above turned the returned "500" into "900". A second query copies the value from the
  // table again and so gives "500".
  EXPECT_STREQ(GetFieldValue(10, 1, 9, ""), "500");
}

// The order matters: the failure comes first so that there is an error for the successful query to
// clear.
TEST_F(FieldQueryTest, FailureThenSuccessResetsLastError) {
  EXPECT_EQ(GetFieldValue(10, 1, 0, ""), nullptr);
  EXPECT_NE(S().last_error, kOkNoError);
  EXPECT_NE(GetFieldValue(10, 1, 9, ""), nullptr);
  EXPECT_EQ(S().last_error, kOkNoError);
}

TEST_F(FieldQueryTest, MessagesAreStoredEvenWhenNotShown) {
  // The flag governs only whether a message is shown. The last error is written either way, so a
  // silent caller can still learn why a query failed.
  S().show_error_messages = false;
  EXPECT_EQ(GetFieldValue(10, 1, 0, ""), nullptr);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(S().last_error, "Error: Type-10 record field number 0 is invalid.\nUnable to Read Type-10 Record");
}

// A transaction read from bytes answers through the catalogues the reader wrote.
class FieldQueryReadTest : public fixture::StoreTest {};

// The fixture above fills its tables by hand; here the reader does it, so this checks that the
// rows and codes it leaves are the ones that the queries look for.
TEST_F(FieldQueryReadTest, ReadRecordsAnswerByNumberAndMnemonic) {
  Init();
  // Two Type-14 records with different finger positions, "2" and "7", show which one an IDC
  // selects.
  const auto bytes = fixture::TransactionBuilder()
                         .Tagged(14, 1, {{3, "0"}, {9, "500"}, {13, "2"}}, std::string("data"))
                         .Tagged(14, 2, {{3, "1"}, {13, "7"}}, std::string("more"))
                         .Tagged(18, 3, {{3, "0"}})
                         .Build();
  // The first message, if there is one, is added to the failure text. The check for an empty list
  // is needed because the operands are evaluated only on failure, when no message may have been
  // given.
  ASSERT_EQ(ReadTransactionBuffer(bytes), 1) << (messages.empty() ? "" : messages[0]);
  EXPECT_STREQ(GetFieldValue(14, 2, -1, "FGP"), "7");
  EXPECT_EQ(SearchState().selected_record_index, 1);
  EXPECT_STREQ(GetFieldValue(14, 1, -1, "HPS"), "500");
  EXPECT_STREQ(GetFieldCode(14, 1, 5), "TCD");
  EXPECT_STREQ(GetFieldDescription(18, 3, -1, "T2C"), "Type-2 Record cross reference");
  EXPECT_EQ(GetFieldCodeLength(14, 1, -1, "LEN"), 3);
  // Field 2 holds the IDC as text, here "3", which is one character long.
  EXPECT_EQ(GetFieldValueLength(18, 3, 2, ""), 1);
  EXPECT_EQ(S().last_error, kOkNoError);
}

}  // namespace
}  // namespace nist
