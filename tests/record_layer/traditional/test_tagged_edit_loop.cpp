// A seeded run of random field edits (set, insert, clear) on the tagged
// records of public sample files, through the set-field dispatch: after
// every step the framing oracle holds, the field reads back as written, and
// the record's image data is untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/numbers.h"
#include "record_layer/set_field.h"
#include "record_layer/traditional/tagged_editor.h"
#include "support/framing_oracle.h"
#include "support/record_helpers.h"

namespace {

const std::filesystem::path kSamples = PELLOMAR_SAMPLES_DIR;

// Sample files that hold tagged records of many kinds (minutiae, face,
// latent, print, iris; with and without image data), and the steps on each:
// fewer on the larger files, as each step copies and re-reads the whole
// transaction.
struct SampleRun {
  const char* file;
  int steps;
};
const SampleRun kRuns[] = {
    {"type-10-branded-tattoo-mark.an2", 1800},
    {"type-17-iris.an2", 500},
    {"type-13-tip-eji-wsq.an2", 150},
    {"type-9-14-std.an2", 150},  // Types 9 and 14
};

class TaggedEditLoopTest : public fixture::TraditionalReadTest {};

// A fingerprint of the bytes, so that large image data is not copied per step.
size_t Hash(std::span<const uint8_t> bytes) {
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string RandomValue(std::mt19937& rng) {
  static const std::string alphabet = "ABCXYZ0123456789 .-\x1E\x1F";
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string value(static_cast<size_t>(length(rng)), ' ');
  for (char& c : value) c = alphabet[pick(rng)];
  return value;
}

TEST_F(TaggedEditLoopTest, RandomEditsOnSampleRecordsKeepFramingAndReadBack) {
  if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no sample folder at " << kSamples;
  std::mt19937 rng(20240611);
  int steps = 0;
  for (const SampleRun& run : kRuns) {
    SCOPED_TRACE(run.file);
    ASSERT_EQ(Read(fixture::ReadFile((kSamples / run.file).string())), 1);
    messages.clear();
    for (int i = 0; i < run.steps; ++i, ++steps) {
      // A random tagged record of the transaction.
      std::vector<std::pair<int, size_t>> records;
      for (const nist::RecordTypeInfo& info : nist::kRecordTypeTable)
        if (info.layout == nist::RecordLayout::kTagged)
          for (size_t r = 0; r < nist::Store().List(info.number).size(); ++r) records.push_back({info.number, r});
      ASSERT_FALSE(records.empty());
      const auto [type, index] = records[std::uniform_int_distribution<size_t>(0, records.size() - 1)(rng)];
      const nist::NistRecord& before = *nist::Store().List(type)[index];
      const int idc = static_cast<int>(nist::IntegerOr(before.IDC, 1));
      // The first record of the type under that IDC is the one edited.
      const size_t edited = static_cast<size_t>(nist::FindRecordByIdc(nist::Store().List(type), idc));
      const nist::NistRecord& target = *nist::Store().List(type)[edited];
      const size_t data = Hash(target.Data());
      const size_t data_size = target.Data().size();

      // Set a field it holds, insert one it may lack, or clear one.
      std::vector<int> present;
      for (const auto& [row, value] : target.field_table.Values())
        if (row >= 3 && row < 999) present.push_back(row);
      const int op = std::uniform_int_distribution<int>(0, 9)(rng);
      int field = std::uniform_int_distribution<int>(3, 998)(rng);
      if (op < 6 && !present.empty())
        field = present[std::uniform_int_distribution<size_t>(0, present.size() - 1)(rng)];
      const std::string value = op == 9 ? std::string() : RandomValue(rng);

      SCOPED_TRACE("step " + std::to_string(i) + ": Type-" + std::to_string(type) + " IDC " + std::to_string(idc) +
                   " field " + std::to_string(field));
      const nist::EditResult result = nist::SetRecordField(type, idc, field, "", value);
      ASSERT_TRUE(result.ok()) << (messages.empty() ? "" : messages.back());
      ASSERT_TRUE(fixture::StoreFramingIsSound());
      const nist::NistRecord& after = *nist::Store().List(type).at(edited);
      // The bytes where the reader now finds the field, and its table cell
      // (Type-9 shows its vendor label in field 4).
      const int64_t start = after.FieldStart(field), end = after.FieldEnd(field);
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(nist::Store().Bytes()) + start,
                            static_cast<size_t>(end - start - 1)),
                value);
      if (type != 9 || field != 4) {
        ASSERT_EQ(after.field_table.Value(field), value);
      }
      ASSERT_EQ(after.Data().size(), data_size);
      ASSERT_EQ(Hash(after.Data()), data);
    }
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(steps, 2600);
}

}  // namespace
