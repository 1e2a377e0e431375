// Raw Type-8 data files: the side file, the size rules, the compression
// guess by length, and both directions on generated bitmaps and on the
// Type-8 records of the public samples.
#include "image_codecs/binary_image_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "image_codecs/binary_image.h"
#include "record_layer/record_slots.h"
#include "record_layer/transaction_file.h"
#include "support/store_fixture.h"

namespace {

using codec::SideFileStatus;
using codec::Type8Opened;
using codec::Type8Params;
using Status = Type8Opened::Status;

TEST(Type8SideFile, ReadsThreeLeadingIntegers) {
  struct Case {
    const char* text;
    SideFileStatus status;
    Type8Params params;
  };
  const Case cases[] = {
      {"1\n640\n480\n", SideFileStatus::Ok, {1, 640, 480}},
      {"0\r\n10\r\n2\r\n", SideFileStatus::Ok, {0, 10, 2}},
      {"  1 facsimile\n\n 5 wide\n6", SideFileStatus::Ok, {1, 5, 6}},
      {"7\n-3\n0\n", SideFileStatus::Ok, {7, -3, 0}},  // read as written; the caller checks the values
      {"x\n1\n1\n", SideFileStatus::Unreadable, {}},
      {"1\n2\n", SideFileStatus::Unreadable, {}},
      {"1\n99999999999\n2\n", SideFileStatus::Unreadable, {}},
      {"", SideFileStatus::Unreadable, {}},
      // A Type-8 record's text, as the batch export writes it under the side file's name.
      {"LEN,48474\nIDC,1\nSIG,0\nSRT,1\nISR,1\nHLL,1968\nVLL,197\n", SideFileStatus::Ok, {1, 1968, 197}},
      {"RCC,8\nIDC,2\nSRT,0\nHLL,10 \r\nVLL,2", SideFileStatus::Ok, {0, 10, 2}},
      {"LEN,40\nIDC,1\nSRT,0\nHLL,10\n", SideFileStatus::Unreadable, {}},  // no VLL
      {"SRT,\nHLL,10\nVLL,2\n", SideFileStatus::Unreadable, {}},
      {"SRT,1x\nHLL,10\nVLL,2\n", SideFileStatus::Unreadable, {}},
      {"hll,10\nvll,2\nsrt,0\n", SideFileStatus::Unreadable, {}},
  };
  fixture::TempDir dir;
  for (const Case& c : cases) {
    fixture::WriteFile(dir.File("s.txt"), c.text);
    Type8Params read{9, 9, 9};
    EXPECT_EQ(codec::read_type8_side_file(dir.File("s.txt"), read), c.status) << c.text;
    if (c.status != SideFileStatus::Ok) continue;
    EXPECT_EQ(read.compression, c.params.compression) << c.text;
    EXPECT_EQ(read.width, c.params.width) << c.text;
    EXPECT_EQ(read.height, c.params.height) << c.text;
  }
  Type8Params read;
  EXPECT_EQ(codec::read_type8_side_file(dir.File("none.txt"), read), SideFileStatus::Missing);
  EXPECT_EQ(codec::type8_side_file_text({1, 10, 2}), "1\n10\n2\n");
}

TEST(Type8Params, LimitsAndSizes) {
  EXPECT_TRUE(codec::type8_params_valid({0, 4000, 4000}));
  EXPECT_TRUE(codec::type8_params_valid({1, 1, 1}));
  for (const Type8Params& bad : {Type8Params{0, 0, 10}, Type8Params{0, 4001, 10}, Type8Params{0, 10, 4001},
                                 Type8Params{2, 10, 10}, Type8Params{-1, 10, 10}})
    EXPECT_FALSE(codec::type8_params_valid(bad)) << bad.compression << " " << bad.width << " " << bad.height;
  EXPECT_EQ(codec::type8_padded_width(10), 16);
  EXPECT_EQ(codec::type8_padded_width(16), 16);
  EXPECT_EQ(codec::type8_expected_size(10, 2), 4);
  EXPECT_EQ(codec::type8_expected_size(4000, 4000), 2000000);
}

// Width 10, height 2: two rows of two bytes; a set bit is black, the
// leftmost pixel in the high bit, the last 6 bits of each row padding.
TEST(Type8Open, SizeRulesAndDetectionByLength) {
  const std::vector<uint8_t> rows = {0xC0, 0x40, 0x00, 0xFF};
  const std::vector<uint8_t> expected = {0,   0,   255, 255, 255, 255, 255, 255, 255, 0,  //
                                         255, 255, 255, 255, 255, 255, 255, 255, 0,   0};
  struct Case {
    size_t length;
    bool detect;
    int stated;
    Status status;
    int used;
    bool larger;
  };
  const Case cases[] = {
      {4, true, 1, Status::Ok, 0, false},          // the exact size is uncompressed
      {5, true, 1, Status::Ok, 0, true},           // larger: decoded from the first 4 bytes
      {3, true, 0, Status::Ok, 1, false},          // shorter: taken as group-4 data
      {3, false, 0, Status::ShortData, 0, false},  // shorter and stated uncompressed: refused
      {4, false, 2, Status::BadCompression, 2, false},
  };
  std::vector<uint8_t> data = rows;
  data.push_back(0x00);
  for (const Case& c : cases) {
    const Type8Opened r = codec::open_type8_data(std::span(data).first(c.length), {c.stated, 10, 2}, c.detect, false);
    EXPECT_EQ(r.status, c.status) << c.length;
    EXPECT_EQ(r.compression, c.used) << c.length;
    EXPECT_EQ(r.larger_than_expected, c.larger) << c.length;
    if (c.status == Status::Ok && c.used == 0) {
      EXPECT_EQ(r.grey, expected) << c.length;
    }
    if (c.status != Status::Ok) {
      EXPECT_TRUE(r.grey.empty()) << c.length;
    }
  }

  std::vector<uint8_t> inverted = expected;
  for (uint8_t& g : inverted) g = 255 - g;
  EXPECT_EQ(codec::open_type8_data(rows, {0, 10, 2}, false, true).grey, inverted);

  for (const Type8Params& bad : {Type8Params{0, 0, 2}, Type8Params{0, 4001, 2}, Type8Params{0, 10, 0},
                                 Type8Params{1, 10, 4001}})
    EXPECT_EQ(codec::open_type8_data(rows, bad, true, false).status, Status::BadSize);
}

// A generated signature-like bitmap through both stored forms and back.
TEST(Type8Open, GeneratedBitmapsBothForms) {
  const int w = 203, h = 61;
  std::vector<uint8_t> grey(size_t(w) * h, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (std::abs(y - 30 - (x % 40) / 2) < 2 || (x > 50 && x < 54)) grey[size_t(y) * w + x] = 0;

  std::vector<uint8_t> raw, fax;
  ASSERT_EQ(codec::pack_type8_image(grey, w, h, raw), 1);
  ASSERT_EQ(codec::encode_type8_image(grey, w, h, fax), 1);
  ASSERT_EQ(raw.size(), size_t(codec::type8_expected_size(w, h)));
  ASSERT_LT(fax.size(), raw.size());

  const Type8Opened from_raw = codec::open_type8_data(raw, {1, w, h}, true, false);
  ASSERT_EQ(from_raw.status, Status::Ok);
  EXPECT_EQ(from_raw.compression, 0);
  EXPECT_EQ(from_raw.grey, grey);
  const Type8Opened from_fax = codec::open_type8_data(fax, {0, w, h}, true, false);
  ASSERT_EQ(from_fax.status, Status::Ok);
  EXPECT_EQ(from_fax.compression, 1);
  EXPECT_EQ(from_fax.grey, grey);
}

// The public samples' Type-8 records with the record's size and
// representation type: every one opens to both colours; the uncompressed
// data packed again give the stored bytes back (padding bits aside). One
// sample stores more bytes than its size needs: only the first are used.
class Type8Samples : public fixture::StoreTest {};

TEST_F(Type8Samples, RecordsOfThePublicSamples) {
  const std::filesystem::path dir = PELLOMAR_SAMPLES_DIR;
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no samples folder";
  Init();
  struct Case {
    const char* name;
    Type8Params params;
    bool larger;
  };
  const Case cases[] = {{"type-8-sig.an2", {0, 1968, 197}, false}, {"type-8-sig-raw.an2", {0, 200, 60}, true}};
  for (const Case& c : cases) {
    ASSERT_EQ(nist::ReadTransactionFile((dir / c.name).string()), 1) << c.name;
    ASSERT_EQ(S().List(8).size(), 1u) << c.name;
    const nist::NistRecord& r = *S().List(8)[0];
    auto number = [&r](int slot) { return std::stoi(std::string(r.Slot(slot))); };
    const Type8Params params{number(nist::slot::t8::kSRT), number(nist::slot::t8::kHLL), number(nist::slot::t8::kVLL)};
    EXPECT_EQ(params.compression, c.params.compression) << c.name;
    EXPECT_EQ(params.width, c.params.width) << c.name;
    EXPECT_EQ(params.height, c.params.height) << c.name;
    ASSERT_TRUE(r.image_data) << c.name;
    const std::span<const uint8_t> data(r.image_data, size_t(r.image_length));
    const Type8Opened opened = codec::open_type8_data(data, params, true, false);
    ASSERT_EQ(opened.status, Status::Ok) << c.name;
    EXPECT_EQ(opened.compression, 0) << c.name;
    EXPECT_EQ(opened.larger_than_expected, c.larger) << c.name;
    ASSERT_EQ(opened.grey.size(), size_t(params.width) * size_t(params.height));
    const auto white = std::count(opened.grey.begin(), opened.grey.end(), uint8_t(255));
    EXPECT_GT(white, 0) << c.name;
    EXPECT_LT(white, int64_t(opened.grey.size())) << c.name;

    std::vector<uint8_t> packed;
    ASSERT_EQ(codec::pack_type8_image(opened.grey, params.width, params.height, packed), 1);
    ASSERT_EQ(int64_t(packed.size()), codec::type8_expected_size(params.width, params.height));
    const size_t row = size_t(codec::type8_padded_width(params.width) / 8);
    const uint8_t last_mask = uint8_t(0xFF << (codec::type8_padded_width(params.width) - params.width));
    for (size_t i = 0; i < packed.size(); ++i) {
      const uint8_t mask = i % row == row - 1 ? last_mask : 0xFF;
      ASSERT_EQ(packed[i] & mask, data[i] & mask) << c.name << " byte " << i;
    }
  }
}

}  // namespace
