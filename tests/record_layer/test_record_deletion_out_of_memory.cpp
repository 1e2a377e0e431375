// Memory that runs out at any one allocation of a record deletion, the XML
// library's own included (once, or staying out): nothing leaves DeleteRecord,
// and either the record is deleted as with memory enough, or nothing is and
// the transaction is as it was, its record objects as a fresh read gives
// them while memory comes back.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "record_layer/record_deletion.h"
#include "record_layer/store.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "support/out_of_memory/failing_allocations.h"
#include "support/record_helpers.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Xml;
using Shortage = fixture::FailingAllocations::Shortage;

namespace {

// Counts the XML library's allocations and those that failed, through the
// functions installed before it (made after, and gone before, the failing ones).
class XmlAllocationCount {
 public:
  XmlAllocationCount() : next_(pugi::get_memory_allocation_function()) {
    calls_ = failed_ = 0;
    forward_ = next_;
    pugi::set_memory_management_functions(Count, pugi::get_memory_deallocation_function());
  }
  ~XmlAllocationCount() { pugi::set_memory_management_functions(next_, pugi::get_memory_deallocation_function()); }
  XmlAllocationCount(const XmlAllocationCount&) = delete;
  XmlAllocationCount& operator=(const XmlAllocationCount&) = delete;
  static int Calls() { return calls_; }
  static int Failed() { return failed_; }

 private:
  static void* Count(size_t size) {
    ++calls_;
    void* p = forward_(size);
    if (!p) ++failed_;
    return p;
  }
  void* (*next_)(size_t);
  static inline void* (*forward_)(size_t) = nullptr;
  static inline int calls_ = 0;
  static inline int failed_ = 0;
};

std::string Entry(const std::string& type, const std::string& idc) {
  return Xml("biom:ContentRecordSummary", Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc) +
                                              Xml("biom:RecordCategoryCode", type));
}

// Type-2 and two Type-14 records, with or without a content summary; the
// comments in the Type-2 record take room in the XML library's page, so
// that the deletion's first new node needs another page. Alone: the first
// Type-14 record is the only record besides Type-1. With references: the
// Type-2 record's category names an element of each Type-14 record
// (s:metadata), and an element of it holding nothing else one of the first
// (s:ref). Freed: the first Type-14 record's category alone names the
// Type-2 record's offence (2.056), which an edit empties before the
// deletion.
std::string XmlTransaction(bool summary, int comments, bool alone = false, bool references = false,
                           bool freed = false) {
  std::string listed;
  if (summary)
    listed = Xml("biom:TransactionContentSummary", Xml("biom:ContentFirstRecordCategoryCode", "1") +
                                                       Xml("biom:ContentRecordQuantity", "3") + Entry("2", "0") +
                                                       Entry("14", "1") + Entry("14", "2"));
  const std::string type1 =
      Xml("itl:PackageInformationRecord", Xml("biom:RecordCategoryCode", "1") +
                                              Xml("biom:Transaction", Xml("biom:TransactionMajorVersionValue", "05") +
                                                                          Xml("biom:TransactionMinorVersionValue", "00") +
                                                                          listed));
  std::string padding;
  for (int i = 0; i < comments; ++i) padding += "<!---->";
  if (alone) return fixture::XmlPackage(type1 + fixture::XmlRecord("itl:PackageFingerprintImageRecord",
                                                                   fixture::XmlRecordHeader("14", "1")));
  std::string type2 =
      fixture::XmlRecord("itl:PackageDescriptiveTextRecord", fixture::XmlRecordHeader("2", "0") + padding);
  std::string first = fixture::XmlRecord("itl:PackageFingerprintImageRecord", fixture::XmlRecordHeader("14", "1"));
  std::string second = fixture::XmlRecord("itl:PackageFingerprintImageRecord", fixture::XmlRecordHeader("14", "2"));
  if (!references && !freed) return fixture::XmlPackage(type1 + type2 + first + second);
  const auto attribute = [](std::string& record, const std::string& text) {
    const std::string_view code = "<biom:RecordCategoryCode";
    record.insert(record.find(code) + code.size(), " " + text);
  };
  if (references) {
    attribute(type2, "s:metadata=\"r1 r2\"");
    type2.insert(type2.rfind("</"), "<itl:UserDefinedDescriptiveDetail s:ref=\"r1\"/>");
    attribute(first, "s:id=\"r1\"");
    attribute(second, "s:id=\"r2\"");
  }
  if (freed) {
    attribute(first, "s:metadata=\"u1\"");
    const auto date = [](const char* name, const char* day) { return Xml(name, Xml("nc:Date", day)); };
    type2.insert(type2.rfind("</"),
                 Xml("itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail",
                     "<int-i:RecordOffence s:id=\"u1\">" +
                         Xml("int-i:OffenceDateTimeRange",
                             date("nc:StartDate", "2020-01-02") + date("nc:EndDate", "2020-01-03")) +
                         "</int-i:RecordOffence>"));
  }
  std::string text = fixture::XmlPackage(type1 + type2 + first + second);
  const std::string_view root = "<itl:NISTBiometricInformationExchangePackage";
  const std::string int_i = freed ? " xmlns:int-i=\"http://interpol.gov/int-i/1.0\"" : "";
  text.insert(text.find(root) + root.size(), " xmlns:s=\"http://niem.gov/niem/structures/2.0\"" + int_i);
  return text;
}

std::string Traditional() {
  return fixture::TransactionBuilder()
      .Tagged(2, 0, {{18, "SMITH, JOHN"}})
      .Tagged(14, 1, {{3, "0"}}, "data")
      .Tagged(14, 2, {{3, "1"}}, "more")
      .BuildString();
}

constexpr int kNotHeld = 9;  // an IDC no record has

struct DeletionCase {
  const char* name;
  Encoding encoding;
  bool summary = true;
  // The deletion is refused with memory enough: the Type-14 record is the
  // only record besides Type-1, or the IDC names no record.
  bool alone = false;
  int idc = 1;
  bool references = false;
  int type = 14;
  // The Type-2 record's 2.056 given before the deletion, the edit declaring
  // the int-i prefix, which only that record uses.
  bool edit_declared = false;
  // An element of the Type-2 record that only the deleted record names,
  // emptied by an edit.
  bool freed = false;
};
void PrintTo(const DeletionCase& c, std::ostream* os) { *os << c.name; }

const DeletionCase kCases[] = {
    // The record and its entry taken out, the count's text replaced.
    {"xml", Encoding::kXml},
    // A summary made where the transaction had none.
    {"xml without a summary", Encoding::kXml, false},
    {"traditional", Encoding::kTraditional},
    // Refused before the document changes: the refusal's report allocates.
    {"xml only record", Encoding::kXml, true, true},
    {"xml record not held", Encoding::kXml, true, false, kNotHeld},
    // References to the record's elements lose their ids, one whole (the
    // element holding it, held empty, stays).
    {"xml with references", Encoding::kXml, true, false, 1, true},
    // The edit's declaration goes with its last user, once nothing can fail.
    {"xml with an edit's declaration", Encoding::kXml, true, false, 0, false, 2, true},
    // An element an edit emptied that only the record named goes with it.
    {"xml naming an element outside", Encoding::kXml, true, false, 1, false, 14, false, true},
};

class DeletionUnderShortage : public fixture::XmlStoreTest, public ::testing::WithParamInterface<DeletionCase> {
 protected:
  void SetUp() override { Init(); }
  void Open(const std::string& bytes) {
    SetAllRecordTypeFlags(true);
    ASSERT_EQ(ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}), 1);
    if (GetParam().edit_declared) {
      const std::vector<ChangedSubfield> given = {{"DOR_SDA", "2020-01-02"}, {"DOR_EDA", "2020-01-03"}};
      ASSERT_EQ(XmlSetRecordFieldsOutcome(2, 0, 56, given).status, XmlSetStatus::kDone) << S().last_error;
      ASSERT_NE(Saved().find("xmlns:int-i"), std::string::npos);
    }
    if (GetParam().freed) {
      const std::vector<ChangedSubfield> emptied = {{"DOR_SDA", ""}, {"DOR_EDA", ""}};
      ASSERT_EQ(XmlSetRecordFieldsOutcome(2, 0, 56, emptied).status, XmlSetStatus::kDone) << S().last_error;
      ASSERT_NE(Saved().find("<int-i:RecordOffence s:id=\"u1\" />"), std::string::npos) << Saved();
    }
  }
  std::string Bytes() {
    if (S().current_encoding == Encoding::kXml) return Saved();
    return std::string(reinterpret_cast<const char*>(S().Bytes()), static_cast<size_t>(S().buffer_length));
  }
  // The deletion under the allocation count, `first` failing as `shortage` says.
  int Delete(int idc, int64_t first, Shortage shortage, bool& failed, int& xml_calls, int& xml_failed) {
    int result = -2;
    const fixture::XmlLibraryAllocations xml_library;
    const XmlAllocationCount count;
    const fixture::FailingAllocations failing(first, fixture::FailingAllocations::Threads::kThis, shortage);
    try {
      result = DeleteRecord(GetParam().type, idc);
    } catch (...) {
      ADD_FAILURE() << "an exception left the deletion";
    }
    failed = failing.Failed();
    xml_calls = XmlAllocationCount::Calls();
    xml_failed = XmlAllocationCount::Failed();
    return result;
  }
  // The transaction in which the deletion makes an allocation of the XML library.
  std::string Transaction(const DeletionCase& c) {
    if (c.encoding == Encoding::kTraditional) return Traditional();
    if (c.alone || c.idc == kNotHeld) return XmlTransaction(c.summary, 0, c.alone);
    for (int comments = 0; comments < 2000; ++comments) {
      const std::string text = XmlTransaction(c.summary, comments, false, c.references, c.freed);
      Open(text);
      bool failed = false;
      int calls = 0, xml_failed = 0;
      if (Delete(c.idc, int64_t{1} << 40, Shortage::kOnce, failed, calls, xml_failed) == kRecordDeleted && calls > 0)
        return text;
    }
    ADD_FAILURE() << "no deletion needed a page of the XML library";
    return {};
  }
};

TEST_P(DeletionUnderShortage, CompletesOrLeavesTheTransactionAsItWas) {
  const DeletionCase& c = GetParam();
  const std::string transaction = Transaction(c);
  ASSERT_FALSE(transaction.empty());
  Open(transaction);
  const std::string before = Bytes();
  const std::string objects_before = fixture::ObjectsSummary();
  const int answer = DeleteRecord(c.type, c.idc);
  ASSERT_EQ(answer, c.alone ? kNothingDeleted : c.idc == kNotHeld ? kRecordNotFound : kRecordDeleted);
  const std::string deleted = Bytes();
  if (c.references) {
    EXPECT_EQ(deleted.find("r1"), std::string::npos) << deleted;
    EXPECT_NE(deleted.find("<itl:UserDefinedDescriptiveDetail />"), std::string::npos) << deleted;
    EXPECT_NE(deleted.find("s:metadata=\"r2\""), std::string::npos) << deleted;
  }
  if (c.edit_declared) {
    EXPECT_EQ(deleted.find("xmlns:int-i"), std::string::npos) << deleted;
  }
  if (c.freed) {
    EXPECT_EQ(deleted.find("int-i:RecordOffence"), std::string::npos) << deleted;
  }
  const std::string objects_deleted = fixture::ObjectsSummary();

  for (const Shortage shortage : {Shortage::kOnce, Shortage::kStaysOut}) {
    SCOPED_TRACE(shortage == Shortage::kOnce ? "once" : "stays out");
    int xml_failures = 0;
    bool passed_the_end = false;
    for (int64_t first = 1; !passed_the_end && first < 100000; ++first) {
      SCOPED_TRACE(first);
      Open(transaction);
      bool failed = false;
      int xml_calls = 0, xml_failed = 0;
      const int result = Delete(c.idc, first, shortage, failed, xml_calls, xml_failed);
      passed_the_end = !failed;
      xml_failures += xml_failed;
      if (result == answer && answer != kNothingDeleted) {
        ASSERT_EQ(Bytes(), deleted);
        ASSERT_EQ(fixture::ObjectsSummary(), objects_deleted);
        continue;
      }
      ASSERT_EQ(result, kNothingDeleted);
      ASSERT_EQ(Bytes(), before);
      // Memory that stays out may leave no room to read the records again.
      if (shortage == Shortage::kOnce) {
        ASSERT_EQ(fixture::ObjectsSummary(), objects_before);
        // Memory came back: the refusal says so.
        ASSERT_NE(S().last_error.find(c.encoding == Encoding::kXml
                                          ? "Unable to Delete Type-" + std::to_string(c.type) + " Record"
                                          : "malloc"),
                  std::string::npos)
            << S().last_error;
      }
    }
    EXPECT_TRUE(passed_the_end);
    if (c.encoding == Encoding::kXml && answer == kRecordDeleted) {
      EXPECT_GT(xml_failures, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletionUnderShortage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DeletionCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
