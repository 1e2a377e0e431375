// Memory that runs out at any one allocation of a public call that edits,
// makes or saves a transaction (once, or staying out), refusals and their
// reports included: no exception leaves the call, and one that answers a
// failure leaves the transaction's bytes as they were.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "record_layer/put_binary_data.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "support/out_of_memory/failing_allocations.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/xml_builder.h"

using namespace nist;
using Shortage = fixture::FailingAllocations::Shortage;

namespace {

const std::string kMissingFile = "/nonexistent/folder/image.raw";
const uint8_t kData[4] = {1, 2, 3, 4};

std::string Traditional() {
  return fixture::TransactionBuilder().Tagged(2, 0, {{18, "SMITH, JOHN"}}).Tagged(14, 1, {{3, "0"}}, "data").BuildString();
}

std::string XmlTransaction() {
  return fixture::XmlPackage(
      fixture::XmlRecord("itl:PackageDescriptiveTextRecord", fixture::XmlRecordHeader("2", "0")) +
      fixture::XmlRecord("itl:PackageFingerprintImageRecord", fixture::XmlRecordHeader("14", "1")));
}

struct EntryCase {
  const char* name;
  bool xml;
  bool (*call)();  // whether the call answered done
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

const EntryCase kCases[] = {
    {"set field", false, [] { return SetRecordField(14, 1, 20, "", "comment").ok(); }},
    {"set field of an absent type", false, [] { return SetRecordField(10, 1, 3, "", "1").ok(); }},
    {"set field of an absent record", false, [] { return SetRecordField(14, 9, 3, "", "1").ok(); }},
    {"put data", false, [] { return PutBinaryData(14, 1, kData, 4, "NONE", -1, 2, 2).ok(); }},
    {"put data into a text record", false, [] { return PutBinaryData(2, 0, kData, 4, "NONE", -1, 2, 2).ok(); }},
    {"insert a missing file", false, [] { return InsertImageFile(14, 1, kMissingFile).ok(); }},
    {"new traditional transaction", false, [] { return NewTraditionalTransaction() == 1; }},
    {"save to a missing folder", false, [] { return SaveTransactionToFile(kMissingFile) == 1; }},
    {"new record of no type", true, [] {
       int idc = -1;
       return static_cast<bool>(XmlCreateRecordElement(23, idc));
     }},
    {"new XML transaction", true, [] { return NewXmlTransaction() == 1; }},
};

class EntryPointUnderShortage : public fixture::StoreTest, public ::testing::WithParamInterface<EntryCase> {
 protected:
  void SetUp() override { Init(); }
  std::string Bytes() {
    return std::string(reinterpret_cast<const char*>(S().Bytes()), static_cast<size_t>(S().buffer_length));
  }
};

TEST_P(EntryPointUnderShortage, NothingLeavesTheCall) {
  const EntryCase& c = GetParam();
  const std::string transaction = c.xml ? XmlTransaction() : Traditional();
  for (const Shortage shortage : {Shortage::kOnce, Shortage::kStaysOut}) {
    SCOPED_TRACE(shortage == Shortage::kOnce ? "once" : "stays out");
    bool passed_the_end = false;
    for (int64_t first = 1; !passed_the_end && first < 20000; ++first) {
      SCOPED_TRACE(first);
      if (c.xml) {
        ASSERT_TRUE(fixture::OpenXml(transaction));
      } else {
        ASSERT_EQ(ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(transaction.data()), transaction.size()}), 1);
      }
      const std::string before = Bytes();
      bool done = false;
      {
        const fixture::XmlLibraryAllocations xml_library;
        const fixture::FailingAllocations failing(first, fixture::FailingAllocations::Threads::kThis, shortage);
        try {
          done = c.call();
        } catch (...) {
          ADD_FAILURE() << "an exception left the call";
        }
        passed_the_end = !failing.Failed();
      }
      if (!done) {
        ASSERT_EQ(Bytes(), before);
      }
    }
    EXPECT_TRUE(passed_the_end);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryPointUnderShortage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
