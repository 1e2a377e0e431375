// Memory that runs out at any one allocation of a public call that edits,
// makes or saves a transaction (once, or staying out), refusals and their
// reports included, in either encoding: no exception leaves the call; one
// that answers a failure leaves the transaction's bytes, its XML document and
// its record objects as they were, and says so; one that answers done holds
// the objects a fresh read of its transaction gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "record_layer/put_binary_data.h"
#include "record_layer/record_deletion.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/out_of_memory/failing_allocations.h"
#include "support/record_helpers.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/xml_builder.h"

using namespace nist;
using Shortage = fixture::FailingAllocations::Shortage;

namespace {

const uint8_t kData[4] = {1, 2, 3, 4};
// A path whose folder cannot be made, even by root: it lies under a
// regular file (made in SetUp).
std::string g_under_a_file;
// A transaction file of the other encoding than the one held (made in
// SetUp), so that an open half made shows.
std::string g_other_file;
// An XML transaction whose value is written with an entity (made in SetUp).
std::string g_entity_file;
// An XML transaction file (made in SetUp), opened over an XML one.
std::string g_xml_file;

// A Type-2 and a Type-14 record, and a fingerprint record of each of Types 3
// to 6 (IDC 1, a small uncompressed image).
std::string Traditional() {
  fixture::TransactionBuilder builder;
  builder.Tagged(2, 0, {{18, "SMITH, JOHN"}}).Tagged(14, 1, {{3, "0"}}, "data");
  for (int type = 3; type <= 6; ++type) {
    const bool binary = type >= 5;
    builder.Raw(type, 1,
                fixture::FixedRecord(fixture::FingerprintHeader(1, 0, {1}, 1, binary ? 8 : 2, 2, 0),
                                     binary ? std::string("\x0F\xF0", 2) : std::string("\x01\x02\x03\x04", 4)));
  }
  return builder.BuildString();
}

// `offence`: the Type-2 record holds an offence that only the Type-14
// record names, which an edit of 2.056 can empty.
std::string XmlTransaction(bool offence = false) {
  const std::string date_range =
      fixture::Xml("int-i:OffenceDateTimeRange", fixture::Xml("nc:StartDate/nc:Date", "2020-01-02") +
                                                     fixture::Xml("nc:EndDate/nc:Date", "2020-01-03"));
  std::string records =
      fixture::XmlRecord("itl:PackageDescriptiveTextRecord",
                         fixture::XmlRecordHeader("2", "0") +
                             (offence ? fixture::Xml("itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail",
                                                     "<int-i:RecordOffence s:id=\"u1\">" + date_range +
                                                         "</int-i:RecordOffence>")
                                      : "")) +
      fixture::XmlRecord("itl:PackageFingerprintImageRecord", fixture::XmlRecordHeader("14", "1"));
  // Finger positions are written into a record's image element only.
  for (int type = 3; type <= 6; ++type)
    records += fixture::XmlRecord(XmlRecordElementName(type),
                                  fixture::XmlRecordHeader(std::to_string(type), "1") +
                                      fixture::Xml("biom:FingerprintImage/biom:FingerprintImagePosition/"
                                                   "biom:FingerPositionCode",
                                                   "1"));
  std::string text = fixture::XmlPackage(records);
  if (offence) {
    const std::string_view root = "<itl:NISTBiometricInformationExchangePackage";
    text.insert(text.find(root) + root.size(),
                " xmlns:s=\"http://niem.gov/niem/structures/2.0\" xmlns:int-i=\"http://interpol.gov/int-i/1.0\"");
    const std::string_view print = "<itl:PackageFingerprintImageRecord";
    text.insert(text.find(print) + print.size(), " s:metadata=\"u1\"");
  }
  return text;
}

enum class Encodings { kTraditional, kXml, kBoth };

struct EntryCase {
  std::string name;
  Encodings encodings;
  std::function<bool()> call;  // whether the call answered done
  bool refused = false;        // it answers a failure whatever memory there is
  bool says_memory = false;    // its failure for want of memory says so
  std::string refusal = "";    // what its failure names when memory does not run out
  // The held XML transaction's offence, which only its Type-14 record
  // names, emptied by an edit first: a failure keeps the record of that, so
  // a deletion of the Type-14 record still takes the offence out.
  bool emptied = false;
};

std::vector<EntryCase> Cases() {
  std::vector<EntryCase> cases = {
      {"set field", Encodings::kBoth, [] { return SetRecordField(14, 1, 20, "", "comment").ok(); }},
      {"set field of an absent type", Encodings::kBoth, [] { return SetRecordField(10, 1, 3, "", "1").ok(); }},
      {"set field of an absent record", Encodings::kBoth, [] { return SetRecordField(14, 9, 3, "", "1").ok(); }},
      {"put data", Encodings::kBoth, [] { return PutBinaryData(14, 1, kData, 4, "NONE", -1, 2, 2).ok(); }},
      {"put data into a text record", Encodings::kTraditional,
       [] { return PutBinaryData(2, 0, kData, 4, "NONE", -1, 2, 2).ok(); }},
      {"insert a missing file", Encodings::kBoth, [] { return InsertImageFile(14, 1, g_under_a_file).ok(); }, true},
      {"new transaction", Encodings::kTraditional, [] { return NewTraditionalTransaction() == 1; }},
      {"save to a missing folder", Encodings::kBoth, [] { return SaveTransactionToFile(g_under_a_file) == 1; }, true},
      {"new record of no type", Encodings::kXml,
       [] {
         int idc = -1;
         return static_cast<bool>(XmlCreateRecordElement(23, idc));
       }},
      {"new XML transaction", Encodings::kBoth, [] { return NewXmlTransaction() == 1; }},
      {"delete a record", Encodings::kBoth, [] { return DeleteRecord(14, 1) == kRecordDeleted; }},
      {"open a file", Encodings::kBoth, [] { return ReadTransactionFile(g_other_file) == 1; }, false, true},
      {"open a file in two steps", Encodings::kBoth,
       [] {
         PendingTransaction pending;
         return PrepareTransactionFile(g_other_file, pending) == 1 && TakePendingTransaction(pending) == 1;
       },
       false, true},
      // Never read with the reference as its text, whatever allocation fails.
      {"open a file using an entity", Encodings::kBoth, [] { return ReadTransactionFile(g_entity_file) == 1; }, true,
       true, "uses the entity &fgp;"},
      {"open an XML file over an edited one", Encodings::kXml, [] { return ReadTransactionFile(g_xml_file) == 1; },
       false, true, "", true},
  };
  // The impression and the finger positions: a list, and one alone (XML
  // sets them one by one and refuses the list).
  for (int type = 3; type <= 6; ++type) {
    const std::string name = "Type " + std::to_string(type) + " field ";
    cases.push_back({name + "3", Encodings::kBoth, [type] { return SetRecordField(type, 1, 3, "", "1").ok(); }});
    cases.push_back(
        {name + "4", Encodings::kBoth, [type] { return SetRecordField(type, 1, 4, "", "2, 3, 255").ok(); }});
    cases.push_back(
        {name + "FGP2", Encodings::kBoth, [type] { return SetRecordField(type, 1, -1, "FGP2", "7").ok(); }});
  }
  return cases;
}

struct EntryRun {
  EntryCase entry;
  bool xml;
};
void PrintTo(const EntryRun& run, std::ostream* os) { *os << run.entry.name << (run.xml ? " (XML)" : ""); }

std::vector<EntryRun> Runs() {
  std::vector<EntryRun> runs;
  for (const EntryCase& entry : Cases()) {
    if (entry.encodings != Encodings::kXml) runs.push_back({entry, false});
    if (entry.encodings != Encodings::kTraditional) runs.push_back({entry, true});
  }
  return runs;
}

// What a store holds of its transaction: the bytes, the XML document as
// saved (of an XML transaction), the record objects, and the ids its edits
// recorded as keeping what they emptied.
struct Held {
  std::string bytes;
  std::string document;
  std::string objects;
  std::string emptied;
};

Held HeldNow() {
  const TransactionStore& s = Store();
  std::vector<std::string> ids(s.xml_ids_keeping_emptied.begin(), s.xml_ids_keeping_emptied.end());
  std::ranges::sort(ids);
  std::string emptied;
  for (const std::string& id : ids) emptied += id + " ";
  return {std::string(reinterpret_cast<const char*>(s.Bytes()), static_cast<size_t>(s.buffer_length)),
          s.current_encoding == Encoding::kXml && s.xml_document ? dom::SaveDocument(*s.xml_document) : std::string(),
          fixture::ObjectsSummary(), emptied};
}

// The record objects a fresh read of the held transaction gives, in a
// store of its own.
std::string ObjectsOfAFreshRead(const Held& held, bool xml) {
  TransactionStore fresh;
  const StoreScope scope(fresh);
  InitLibraryOnceIfNeeded();
  fresh.show_error_messages = false;
  if (xml) {
    EXPECT_TRUE(fixture::LoadXml(held.document));
    // The bytes beside the document, as held.
    SetTransactionBytes(fixture::Bytes(held.bytes));
    SetAllRecordTypeFlags(true);
    ParseXmlTransaction();
  } else {
    EXPECT_EQ(ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(held.bytes.data()), held.bytes.size()}), 1);
  }
  return fixture::ObjectsSummary();
}

class EntryPointUnderShortage : public fixture::StoreTest, public ::testing::WithParamInterface<EntryRun> {
 protected:
  void SetUp() override {
    Init();
    fixture::WriteFile(Home() + "/a-file", "not a folder");
    g_under_a_file = Home() + "/a-file/folder/image.raw";
    g_other_file = Home() + (GetParam().xml ? "/other.an2" : "/other.xml");
    fixture::WriteFile(g_other_file, GetParam().xml ? Traditional() : XmlTransaction());
    std::string with_entity = XmlTransaction();
    with_entity.insert(with_entity.find('\n') + 1, "<!DOCTYPE x [<!ENTITY fgp \"1\">]>\n");
    with_entity.replace(with_entity.find("<biom:FingerPositionCode>1<") + 25, 1, "&fgp;");
    g_entity_file = Home() + "/entity.xml";
    fixture::WriteFile(g_entity_file, with_entity);
    g_xml_file = Home() + "/transaction.xml";
    fixture::WriteFile(g_xml_file, XmlTransaction());
  }
};

TEST_P(EntryPointUnderShortage, AFailureChangesNothing) {
  const EntryRun& run = GetParam();
  const std::string transaction = run.xml ? XmlTransaction(run.entry.emptied) : Traditional();
  const auto open = [&] {
    if (!run.xml)
      return ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(transaction.data()), transaction.size()}) == 1;
    if (!fixture::OpenXml(transaction)) return false;
    if (!run.entry.emptied) return true;
    const std::vector<ChangedSubfield> emptied = {{"DOR_SDA", ""}, {"DOR_EDA", ""}};
    return XmlSetRecordFieldsOutcome(2, 0, 56, emptied).status == XmlSetStatus::kDone &&
           !S().xml_ids_keeping_emptied.empty();
  };
  for (const Shortage shortage : {Shortage::kOnce, Shortage::kStaysOut}) {
    SCOPED_TRACE(shortage == Shortage::kOnce ? "once" : "stays out");
    bool passed_the_end = false;
    for (int64_t first = 1; !passed_the_end && first < 20000; ++first) {
      SCOPED_TRACE(first);
      ASSERT_TRUE(open());
      // (An XML open keeps the bytes of a traditional transaction read before.)
      const Held before = HeldNow();
      S().last_error = std::string(kOkNoError);
      bool done = false;
      {
        const fixture::XmlLibraryAllocations xml_library;
        const fixture::FailingAllocations failing(first, fixture::FailingAllocations::Threads::kThis, shortage);
        try {
          done = run.entry.call();
        } catch (...) {
          ADD_FAILURE() << "an exception left the call";
        }
        passed_the_end = !failing.Failed();
      }
      const Held after = HeldNow();
      if (run.entry.refused) {
        ASSERT_FALSE(done);
      }
      if (done) {
        // Made whole: the objects are what the held transaction reads as.
        ASSERT_EQ(after.objects, ObjectsOfAFreshRead(after, S().current_encoding == Encoding::kXml));
        continue;
      }
      ASSERT_NE(S().last_error, kOkNoError) << "a failure with no word of it";
      if (run.entry.says_memory) {
        EXPECT_TRUE(S().last_error.find("memory") != std::string::npos ||
                    (!run.entry.refusal.empty() && S().last_error.find(run.entry.refusal) != std::string::npos))
            << S().last_error;
      }
      ASSERT_EQ(after.bytes, before.bytes);
      ASSERT_EQ(after.document, before.document);
      ASSERT_EQ(after.objects, before.objects);
      ASSERT_EQ(after.emptied, before.emptied);
      if (run.entry.emptied) {
        ASSERT_EQ(DeleteRecord(14, 1), kRecordDeleted) << S().last_error;
        ASSERT_EQ(HeldNow().document.find("int-i:RecordOffence"), std::string::npos) << "the emptied offence stays";
      }
    }
    EXPECT_TRUE(passed_the_end);
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(Home() + "/a-file"));
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryPointUnderShortage, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<EntryRun>& info) {
                           std::string name;
                           for (const char c : info.param.entry.name)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name + (info.param.xml ? "Xml" : "");
                         });

}  // namespace
