// Edits on the public sample transactions: a seeded loop of random sets,
// inserts and clears with the framing checked after every step, and a
// Type-2 value set and set back that saves byte for byte as the original.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "support/framing_oracle.h"
#include "support/store_fixture.h"

using namespace nist;

namespace {

const std::filesystem::path kSamples = PELLOMAR_SAMPLES_DIR;

class EditSamplesTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no sample folder at " << kSamples;
    Init();
    S().show_error_messages = false;
    for (const auto& entry : std::filesystem::directory_iterator(kSamples))
      if (entry.path().extension() == ".an2") files_.push_back(entry.path());
    std::sort(files_.begin(), files_.end());
    ASSERT_FALSE(files_.empty());
  }
  std::string Bytes() const {
    const TransactionStore& s = Store();
    return std::string(reinterpret_cast<const char*>(s.transaction_buffer.data()),
                       static_cast<size_t>(s.buffer_length));
  }
  std::vector<std::filesystem::path> files_;
};

std::string RandomValue(std::mt19937& rng) {
  static const std::string kChars = "ABCXYZ0123456789 .-\x1E\x1F";
  std::string value(rng() % 24, ' ');
  for (char& c : value) c = kChars[rng() % kChars.size()];
  return value;
}

TEST_F(EditSamplesTest, RandomEditsKeepTheFramingSound) {
  std::mt19937 rng(2026);
  int total_steps = 0;
  int edits_done = 0;
  for (const auto& path : files_) {
    SCOPED_TRACE(path.filename().string());
    ASSERT_EQ(ReadTransactionFile(path.string()), 1);
    ASSERT_TRUE(fixture::StoreFramingIsSound()) << "as read";
    // Every step copies and re-reads the whole file: small files take many
    // steps, large ones a few, so the loop stays quick under the sanitizers.
    const int steps = static_cast<int>(std::clamp<int64_t>(6'000'000 / S().buffer_length, 4, 1200));
    total_steps += steps;
    for (int step = 0; step < steps; ++step) {
      // A fresh start now and then, so records added by earlier steps do not
      // pile up in a small file.
      if (step > 0 && step % 100 == 0) {
        ASSERT_EQ(ReadTransactionFile(path.string()), 1);
      }
      const size_t type2_records = S().List(2).size();
      const unsigned kind = rng() % 10;
      std::string value = RandomValue(rng);
      std::string before;
      if (kind == 0) {
        value.push_back(static_cast<char>(rng() % 2 ? 0x1C : 0x1D));  // refused
        before = Bytes();
      }
      if (kind == 1) value.clear();
      EditResult r;
      int record_type = 1;
      int field = 0;
      int idc = 0;
      if (kind < 5 || type2_records == 0) {
        // Not VER and TOT, which steer the reading of some records, nor NSR
        // and NTR, which take only decimal numbers.
        field = 5 + static_cast<int>(rng() % 14);
        if (field == 11 || field == 12) field += 3;
        r = SetRecordField(1, 0, field, "", value);
      } else if (kind < 9) {
        record_type = 2;
        const NistRecord& record = *S().List(2)[rng() % type2_records];
        idc = static_cast<int>(std::stoi(record.IDC));
        field = 3 + static_cast<int>(rng() % 60);
        r = SetRecordField(2, idc, field, "", value);
      } else {
        record_type = 2;
        field = 3 + static_cast<int>(rng() % 40);
        r = SetRecordField(2, -1, field, "", value);
        idc = r.value;
      }
      ASSERT_TRUE(fixture::StoreFramingIsSound()) << "step " << step << ": " << S().last_error;
      if (kind == 0) {
        ASSERT_EQ(r.status, EditStatus::kRefused);
        ASSERT_EQ(Bytes(), before);
        continue;
      }
      ASSERT_TRUE(r.ok()) << "step " << step << ": " << S().last_error;
      ++edits_done;
      if (record_type == 1) {
        ASSERT_EQ(S().type1_grid.Value(field), value);
      } else {
        const auto& list = S().List(2);
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& rec) { return std::stoi(rec->IDC) == idc; });
        ASSERT_NE(it, list.end());
        ASSERT_EQ((*it)->field_table.Value(field), value);
      }
    }
  }
  EXPECT_GT(total_steps, 2500);
  EXPECT_GT(edits_done, total_steps * 3 / 4);
}

TEST_F(EditSamplesTest, Type2ValueSetAndSetBackSavesTheOriginalBytes) {
  fixture::TempDir dir;
  int checked = 0;
  for (const auto& path : files_) {
    SCOPED_TRACE(path.filename().string());
    ASSERT_EQ(ReadTransactionFile(path.string()), 1);
    if (S().List(2).empty()) continue;
    const NistRecord& record = *S().List(2)[0];
    const int idc = std::stoi(record.IDC);
    int field = 0;
    std::string original;
    for (const auto& [row, value] : record.field_table.Values())
      if (row >= 3) {
        field = row;
        original = value;
        break;
      }
    if (field == 0) continue;
    ASSERT_TRUE(SetRecordField(2, idc, field, "", "A NEW VALUE" + original + "!").ok()) << S().last_error;
    ASSERT_TRUE(SetRecordField(2, idc, field, "", original).ok()) << S().last_error;
    const std::string saved = dir.File("saved.an2");
    ASSERT_EQ(SaveTransactionToFile(saved), 1);
    ASSERT_EQ(fixture::ReadFile(saved), fixture::ReadFile(path.string()));
    ++checked;
  }
  EXPECT_GT(checked, 5);
}

}  // namespace
