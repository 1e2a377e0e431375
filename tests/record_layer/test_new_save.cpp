// New transactions in both encodings, saving, and the record-type queries.
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>

#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"

using namespace nist;
using fixture::kFS;
using fixture::kGS;
using fixture::kUS;

namespace {

// 2024-03-01 23:30 UTC.
std::chrono::system_clock::time_point FixedTime() { return std::chrono::system_clock::from_time_t(1709335800); }

// Each test starts from Init with the clock pinned, so the dates written into new records, and the
// exact bytes compared below, are the same on every run.
class NewSaveTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    Init();
    SetClock(FixedTime);
  }
  std::string Buffer() {
    auto b = GetTransactionBuffer();
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
  }
};

TEST_F(NewSaveTest, DefaultTraditionalRecordsAreExact) {
  ASSERT_EQ(NewTraditionalTransaction(), 1);
  const std::string expected = "1.001:97" + kGS + "1.002:0300" + kGS + "1.003:1" + kUS + "0" + kGS + "1.004:" + kGS +
                               "1.005:20240301" + kGS + "1.007:" + kGS + "1.008:" + kGS + "1.009:" + kGS +
                               "1.011:19.69" + kGS + "1.012:19.69" + kFS;
  EXPECT_EQ(Buffer(), expected);
  // The length field counts the whole record, including its own digits, the separators and the
  // closing FS. Both the number inside the text and the buffer length must therefore be 97.
  EXPECT_EQ(GetTransactionBufferLength(), 97);
  EXPECT_EQ(S().type1_grid.Value(1), "97");
  EXPECT_EQ(S().type1_grid.Value(5), "20240301");
  EXPECT_EQ(S().record_present[0], 1);

  // This flag shortens the field numbers from three digits to two. Ten fields lose one character
  // each, so the length drops from 97 to 87.
  S().type1_record_1_01 = 1;
  ASSERT_EQ(NewTraditionalTransaction(), 1);
  const std::string two = "1.01:87" + kGS + "1.02:0300" + kGS + "1.03:1" + kUS + "0" + kGS + "1.04:" + kGS +
                          "1.05:20240301" + kGS + "1.07:" + kGS + "1.08:" + kGS + "1.09:" + kGS + "1.11:19.69" + kGS +
                          "1.12:19.69" + kFS;
  EXPECT_EQ(Buffer(), two);
  EXPECT_EQ(S().type1_grid.Value(1), "87");
  EXPECT_TRUE(messages.empty());
}

TEST_F(NewSaveTest, NewXmlDocument) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  EXPECT_EQ(S().current_encoding, Encoding::kXml);
  ASSERT_TRUE(S().xml_document);
  pugi::xml_node root = S().xml_document->document_element();
  EXPECT_STREQ(root.name(), "itl:NISTBiometricInformationExchangePackage");
  EXPECT_EQ(std::distance(root.attributes_begin(), root.attributes_end()), 12);
  pugi::xml_node t = root.child("itl:PackageInformationRecord").child("biom:Transaction");
  EXPECT_STREQ(t.child("biom:TransactionContentSummary").child_value("biom:ContentRecordQuantity"), "0");
  // The clock stands at 23:30 UTC, so a local time half an hour or more ahead would already give 2
  // March. The plain date is expected to be the same day as the UTC one.
  EXPECT_STREQ(t.child("biom:TransactionDate").child_value("nc:Date"), "2024-03-01");
  EXPECT_STREQ(t.child("biom:TransactionUTCDate").child_value("nc:DateTime"), "2024-03-01T23:30:00Z");
  // The XML text is made once per state of the document.
  const auto first = GetTransactionBuffer();
  // Comparing addresses shows that the second call reused the stored text; equal contents alone
  // would not prove that.
  EXPECT_EQ(GetTransactionBuffer().data(), first.data());
  // A new "traditional" transaction while XML is open makes a new XML one.
  EXPECT_EQ(NewTraditionalTransaction(), 1);
  EXPECT_EQ(S().current_encoding, Encoding::kXml);
}

TEST_F(NewSaveTest, ReadThenSaveIsByteIdentical) {
  fixture::TempDir dir;
  const std::string t = fixture::TransactionBuilder().Tagged(10, 1, {{6, "1"}}, "IMAGE").Tagged(99, 2, {}).BuildString();
  fixture::WriteFile(dir.File("in.an2"), t);
  ASSERT_EQ(ReadTransactionFile(dir.File("in.an2")), 1);
  ASSERT_EQ(SaveTransactionToFile(dir.File("deep/er/out.an2")), 1);  // folders are made
  // The saved bytes must be the ones that were read, image data included.
  EXPECT_EQ(fixture::ReadFile(dir.File("deep/er/out.an2")), t);
}

TEST_F(NewSaveTest, SaveFailuresLeaveExistingFilesIntact) {
  // A save needs an open transaction; without one it would fail for another reason than the file
  // name tested here.
  ASSERT_EQ(NewTraditionalTransaction(), 1);
  EXPECT_EQ(SaveTransactionToFile("bare.an2"), 0);
  EXPECT_EQ(messages.back(), "Error: invalid filename for file saving.");
  EXPECT_FALSE(std::filesystem::exists("bare.an2"));

  fixture::TempDir dir;
  // The target is a folder: the write cannot replace it.
  std::filesystem::create_directories(dir.File("taken"));
  EXPECT_EQ(SaveTransactionToFile(dir.File("taken")), 0);
  EXPECT_EQ(messages.back(), "Error: unable to write file:\n" + dir.File("taken"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken")));
  // The one entry left is the folder itself. The empty braces make the end iterator for the count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST_F(NewSaveTest, XmlSaveAndReopen) {
  fixture::TempDir dir;
  ASSERT_EQ(NewXmlTransaction(), 1);
  ASSERT_EQ(SaveTransactionToFile(dir.File("t.xml")), 1);
  ASSERT_EQ(ReadTransactionFile(dir.File("t.xml")), 1);
  EXPECT_EQ(S().current_encoding, Encoding::kXml);
  EXPECT_NE(fixture::ReadFile(dir.File("t.xml")).find("biom:ContentRecordQuantity"), std::string::npos);
}

// An XML transaction saved under a bare file name goes to the current
// folder; a traditional one is refused as before.
TEST_F(NewSaveTest, XmlSaveUnderABareNameWritesInTheCurrentFolder) {
  fixture::TempDir dir;
  // Bare names resolve against the current folder, which belongs to the whole process, so it is
  // remembered here and put back before the results are checked.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  ASSERT_EQ(NewXmlTransaction(), 1);
  const int xml_result = SaveTransactionToFile("bare.xml");
  ASSERT_EQ(NewTraditionalTransaction(), 1);  // XML mode: an XML one
  // The 0 turns XML mode off, so the next new transaction is a traditional one.
  SetStandardVersion(2011, 0);
  ASSERT_EQ(NewTraditionalTransaction(), 1);
  const int traditional_result = SaveTransactionToFile("bare.an2");
  std::filesystem::current_path(previous);
  EXPECT_EQ(xml_result, 1);
  EXPECT_NE(fixture::ReadFile(dir.File("bare.xml")).find("biom:ContentRecordQuantity"), std::string::npos);
  EXPECT_EQ(traditional_result, 0);
  EXPECT_EQ(messages.back(), "Error: invalid filename for file saving.");
  EXPECT_FALSE(std::filesystem::exists(dir.File("bare.an2")));
}

TEST_F(NewSaveTest, QueriesWithoutTransaction) {
  const std::string not_loaded =
      "Error: NIST file is not yet created or read.\nPlease create or read NIST file at first.";
  EXPECT_EQ(IsRecordTypePresent(1), 0);
  EXPECT_EQ(GetRecordCount(1), 0);
  // Failure is -1 and not 0, because 0 is a usable IDC.
  EXPECT_EQ(GetRecordIDC(14, 1), -1);
  EXPECT_TRUE(GetTransactionBuffer().empty());
  // The path names a folder, so only the missing transaction is under test, not the bare-name
  // rule.
  EXPECT_EQ(SaveTransactionToFile("/tmp/x.an2"), 0);
  // Each of the five calls above reports once, whatever kind of empty answer it returns.
  ASSERT_EQ(messages.size(), 5u);
  for (const auto& m : messages) EXPECT_EQ(m, not_loaded);
  // XML mode with no document (set by the library entry point) reports too.
  SetStandardVersion(2011, 1);
  EXPECT_TRUE(GetTransactionBuffer().empty());
  EXPECT_EQ(messages.back(), not_loaded);
}

TEST_F(NewSaveTest, RecordTypeQueries) {
  const auto t = fixture::TransactionBuilder()
                     .Tagged(14, 1, {})
                     .Tagged(14, 2, {})
                     .Raw(14, 7, fixture::TaggedRecord(14, {{2, "07"}}))
                     .Raw(10, 1, fixture::TaggedRecord(10, {{2, "A"}}))
                     .Build();
  // Messages are off for the read and the list is cleared after it, so the empty check further
  // down covers only the queries.
  SetShowErrorMessages(0);
  ASSERT_EQ(ReadTransactionBuffer(t), 1);
  SetShowErrorMessages(1);
  messages.clear();
  // An absent type is a normal answer of 0 here and leaves no error, unlike GetRecordCount below,
  // which reports it.
  EXPECT_EQ(IsRecordTypePresent(23), 0);
  EXPECT_EQ(S().last_error, "OK. No error");
  EXPECT_EQ(GetRecordCount(1), 1);
  EXPECT_EQ(GetRecordCount(14), 3);
  EXPECT_EQ(GetRecordIDC(14, 1), 1);
  // Positions count from 1 in the order the records were added, and the third record's text "07"
  // is read as the number 7.
  EXPECT_EQ(GetRecordIDC(14, 3), 7);
  // Positions 0 and 4 lie just outside the three records, and both give -1 without a message.
  EXPECT_EQ(GetRecordIDC(14, 0), -1);
  EXPECT_EQ(GetRecordIDC(14, 4), -1);
  EXPECT_EQ(GetRecordIDC(1, 1), -1);
  // The IDC text "A" is not a number, so the record is found but has no IDC to return.
  EXPECT_EQ(GetRecordIDC(10, 1), -1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(GetRecordCount(13), 0);
  EXPECT_EQ(messages.back(), "Error: Record Type-13 was not found in NIST file.\nUnable to Read Record");
  // Choosing the standard version also sets this flag: 1993 turns it on, and 2011 must turn it off
  // again.
  SetStandardVersion(1993, 0);
  EXPECT_EQ(S().type1_record_1_01_IDC_double_digit, 1);
  SetStandardVersion(2011, 0);
  EXPECT_EQ(S().type1_record_1_01_IDC_double_digit, 0);
}

}  // namespace
