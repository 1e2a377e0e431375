// Reading the public reference transactions: every walk completes and a few
// values read from the files' own headers come out right.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "record_layer/numbers.h"
#include "record_layer/record_slots.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_file.h"
#include "support/record_helpers.h"
#include "support/store_fixture.h"

using namespace nist;

namespace {

// Checks the reader against a folder of real .an2 files, and each read puts its result in the
// store behind S(), replacing what the read before it left there. Two tests walk the whole folder,
// comparing each file with its own CNT list or with a second read of the same bytes; the other two
// open files by name and compare fixed values. Whatever a test needs from one read must therefore
// be checked or copied before the next read. Without the folder the tests are skipped, not failed.
const std::filesystem::path kSamples = PELLOMAR_SAMPLES_DIR;

class SamplesTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so Init does not run, and GoogleTest then leaves the test
    // body out as well.
    if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no sample folder at " << kSamples;
    Init();
  }
  // Record counts by type as the Type-1 CNT field lists them.
  std::map<int, size_t> CntCounts() {
    // Splits the text at US and RS: US ends a type, RS ends an entry. The first entry is passed
    // over, so "1 US 2 RS 2 US 00 RS 14 US 01" gives {2: 1, 14: 1}.
    std::map<int, size_t> counts;
    std::string type;
    std::string field;
    bool first = true;
    // The RS added at the end closes the last entry, which has no separator of its own and would
    // otherwise go uncounted.
    for (char c : S().type1_cnt + static_cast<char>(RS)) {
      if (c == static_cast<char>(US)) {
        type = field;
        field.clear();
      } else if (c == static_cast<char>(RS)) {
        if (!first) ++counts[static_cast<int>(IntegerOr(type, -1))];
        first = false;
        field.clear();
      } else {
        field.push_back(c);
      }
    }
    return counts;
  }
};

TEST_F(SamplesTest, EveryWalkCompletes) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSamples)) {
    if (entry.path().extension() != ".an2") continue;
    ++files;
    // Emptied for each file, so that a decoding message is blamed on the file that caused it.
    messages.clear();
    const std::string name = entry.path().filename().string();
    PendingTransaction pending;  // the window's open takes each one too
    EXPECT_EQ(PrepareTransactionFile(entry.path().string(), pending), 1) << name;
    ASSERT_EQ(ReadTransactionFile(entry.path().string()), 1) << name;
    for (const std::string& m : messages) EXPECT_EQ(m.find("unable to decode"), std::string::npos) << name << ": " << m;
    EXPECT_EQ(S().create_record_objects[TypeSlot(2)], 0) << name;  // a complete walk resets the flags
    const auto counts = CntCounts();
    // An empty map would let the loop below pass without comparing anything.
    EXPECT_FALSE(counts.empty()) << name;
    for (const auto& [type, count] : counts) EXPECT_EQ(S().List(type).size(), count) << name << " Type-" << type;
  }
  // An exact count, so that an empty or partly copied folder cannot pass; adding or removing a
  // sample means changing it.
  EXPECT_EQ(files, 29);
}

// The file reader hands its block over and a caller may move one in: both
// read every sample exactly as a copy of the same bytes reads.
TEST_F(SamplesTest, MovedBlocksReadAsCopiedOnes) {
  for (const auto& entry : std::filesystem::directory_iterator(kSamples)) {
    if (entry.path().extension() != ".an2") continue;
    const std::string name = entry.path().filename().string();
    const std::string bytes = fixture::ReadFile(entry.path().string());
    messages.clear();
    ASSERT_EQ(ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}), 1) << name;
    // Kept as text because the two reads that follow overwrite the store it describes.
    const std::string copied = fixture::ReadSummary();
    const auto copied_messages = messages;

    messages.clear();
    ASSERT_EQ(ReadTransactionBuffer(TransactionBytes(bytes.begin(), bytes.end())), 1) << name;
    EXPECT_EQ(fixture::ReadSummary(), copied) << name;
    EXPECT_EQ(messages, copied_messages) << name;

    messages.clear();
    ASSERT_EQ(ReadTransactionFile(entry.path().string()), 1) << name;
    EXPECT_EQ(fixture::ReadSummary(), copied) << name;
    EXPECT_EQ(messages, copied_messages) << name;
    // Equality, not a lower bound: a buffer that grew by the vector's own policy would show here
    // even though its contents were right.
    EXPECT_EQ(S().transaction_buffer.capacity(), bytes.size() + 1 + TransactionRoom(bytes.size())) << name;
  }
}

// Values taken once from the files' own headers.
TEST_F(SamplesTest, Type4FingerprintCard) {
  ASSERT_EQ(ReadTransactionFile((kSamples / "type-4-tpcard.an2").string()), 1);
  struct Print {
    size_t index;
    const char* idc;
    int32_t len;
    const char* imp;
    const char* fgp1;
    const char* hll;
    const char* vll;
  };
  const Print prints[] = {
      {0, "1", 42315, "3", "1", "804", "752"},
      {3, "4", 38976, "3", "4", "776", "752"},
      {10, "11", 104277, "2", "14", "1608", "1000"},
      {13, "14", 112535, "2", "13", "1572", "1000"},
  };
  // Must stop the test when it fails, since the loop indexes up to 13.
  ASSERT_EQ(S().List(4).size(), 14u);
  for (const Print& p : prints) {
    const NistRecord& r = *S().List(4)[p.index];
    EXPECT_EQ(r.IDC, p.idc);
    EXPECT_EQ(r.LEN, p.len) << p.idc;
    EXPECT_EQ(r.Slot(slot::t3to6::kIMP), p.imp) << p.idc;
    EXPECT_EQ(r.Slot(slot::t3to6::kFGP1), p.fgp1) << p.idc;
    EXPECT_EQ(r.Slot(slot::t3to6::kFGP2), "255") << p.idc;
    EXPECT_EQ(r.field_table.Value(6), p.hll) << p.idc;
    EXPECT_EQ(r.field_table.Value(7), p.vll) << p.idc;
    EXPECT_EQ(r.field_table.Value(8), "1") << p.idc;  // WSQ
    // For the first print 42315 - 18 = 42297 bytes of image. The assertion also comes before the
    // two byte reads, so a wrong length ends the test first.
    ASSERT_EQ(r.image_length, p.len - 18);
    EXPECT_EQ(r.image_data[0], 0xFF);  // the WSQ start-of-image marker
    EXPECT_EQ(r.image_data[1], 0xA0);
  }
}

TEST_F(SamplesTest, Type8AndType9) {
  ASSERT_EQ(ReadTransactionFile((kSamples / "type-8-sig-fax.an2").string()), 1);
  ASSERT_EQ(S().List(8).size(), 1u);
  EXPECT_EQ(S().List(8)[0]->LEN, 455);
  EXPECT_EQ(S().List(8)[0]->Slot(slot::t8::kSRT), "1");  // group 4
  EXPECT_EQ(S().List(8)[0]->Slot(slot::t8::kHLL), "200");
  EXPECT_EQ(S().List(8)[0]->Slot(slot::t8::kVLL), "60");

  ASSERT_EQ(ReadTransactionFile((kSamples / "type-9-13-std.an2").string()), 1);
  // Refers into the store, so it is used only until the next ReadTransactionFile. With an empty
  // list, at(0) throws and the test fails instead of reading out of range.
  const NistRecord& standard = *S().List(9).at(0);
  EXPECT_EQ(standard.Slot(slot::t9::kMIN), "48");
  ASSERT_TRUE(standard.minutiae_table);
  // One row more than the 48 of kMIN: the minutia numbered "001" stands in row 1, not row 0. Cell
  // takes the column first.
  EXPECT_EQ(standard.minutiae_table->RowCount(), 49);
  EXPECT_EQ(standard.minutiae_table->Cell(0, 1), "001");
  EXPECT_EQ(standard.minutiae_table->Cell(1, 1), "2499");
  EXPECT_EQ(standard.minutiae_table->Cell(5, 1), "D");

  ASSERT_EQ(ReadTransactionFile((kSamples / "type-9-4-iafis.an2").string()), 1);
  EXPECT_EQ(S().List(9).at(0)->field_table.Value(4), "U (IAFIS)");
  ASSERT_EQ(ReadTransactionFile((kSamples / "type-9-14-m1.an2").string()), 1);
  EXPECT_EQ(S().List(9).at(0)->field_table.Value(4), "U (M1-378)");
}

}  // namespace
