// NISTCOM feature lists: operations, text form, growth, the common-field builders and whole files.
#include <gtest/gtest.h>

#include <filesystem>

#include "image_codecs/nistcom.h"

using namespace codec;

namespace {
// Takes feature lists through parsing and printing, single-feature edits, the builders that fill
// in the common fields, and raw file reads and writes. Failing calls report on stderr, so
// stderr_of runs them with that stream captured, either to compare the message or to keep expected
// errors out of the test output. pairs_of turns a list into plain pairs that a table row can be
// compared with.
template <typename F>
std::string stderr_of(F&& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// The value stays optional, so a feature without a value differs from one whose value is an empty
// string.
std::vector<std::pair<std::string, std::optional<std::string>>> pairs_of(const FeatureList& l) {
  std::vector<std::pair<std::string, std::optional<std::string>>> out;
  for (const auto& f : l.features) out.emplace_back(f.name, f.value);
  return out;
}
}  // namespace

TEST(Nistcom, TextFormParsesAndPrints) {
  using P = std::vector<std::pair<std::string, std::optional<std::string>>>;
  // The rows fix the parsing rules. A repeated name keeps one feature with the later value. A name
  // alone has no value and prints with a trailing space. Spaces inside and at the end of a value
  // survive, while blank lines and tabs before the next name are skipped. A space at the very
  // start of the text is an error.
  struct Row {
    const char* text;
    int rc;
    P features;
    const char* printed;  // fet2string of the result
  };
  // clang-format off
  const Row rows[] = {
    {"NIST_COM 3\nPPI 500\nLOSSY 1", 0, {{"NIST_COM", "3"}, {"PPI", "500"}, {"LOSSY", "1"}}, "NIST_COM 3\nPPI 500\nLOSSY 1"},
    {"A 1\nA 2",                     0, {{"A", "2"}},                                      "A 2"},
    {"A\nB 2",                       0, {{"A", std::nullopt}, {"B", "2"}},                 "A \nB 2"},
    {"H a b  c \n\n\tX\t 9",         0, {{"H", "a b  c "}, {"X", "9"}},                    "H a b  c \nX 9"},
    {"",                             0, {},                                                ""},
    {" PPI 500",                    -2, {},                                                ""},
  };
  // clang-format on
  for (const auto& r : rows) {
    std::optional<FeatureList> list;
    int rc = 0;
    stderr_of([&] { rc = string2fet(list, r.text); });
    EXPECT_EQ(rc, r.rc) << r.text;
    // A failed parse must leave no half-filled list behind, so there is nothing further to
    // compare.
    if (rc) {
      EXPECT_FALSE(list);
      continue;
    }
    EXPECT_EQ(pairs_of(*list), r.features) << r.text;
    std::string text;
    ASSERT_EQ(fet2string(text, *list), 0);
    EXPECT_EQ(text, r.printed);
  }
  // Long names and values have no fixed limit.
  std::optional<FeatureList> list;
  const std::string big(5000, 'v');
  ASSERT_EQ(string2fet(list, "HISTORY " + big), 0);
  EXPECT_EQ(list->features[0].value, big);
}

TEST(Nistcom, ListOperationsAndGrowth) {
  std::optional<FeatureList> list;
  // Ten features fit exactly, and the eleventh makes the full list grow to 20. At 200 the step is
  // 20, giving 220, so growth is neither a fixed amount nor a doubling.
  ASSERT_EQ(allocfet_ret(list, 10), 0);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(updatefet_ret("F" + std::to_string(i), "v", *list), 0);
  EXPECT_EQ(list->capacity, 10);
  ASSERT_EQ(updatefet_ret("F10", std::nullopt, *list), 0);
  EXPECT_EQ(list->capacity, 20);
  ASSERT_EQ(reallocfet_ret(list, 200), 0);
  for (int i = 11; i < 200; ++i) ASSERT_EQ(updatefet_ret("F" + std::to_string(i), "v", *list), 0);
  ASSERT_EQ(updatefet_ret("F200", "v", *list), 0);
  EXPECT_EQ(list->capacity, 220);

  // Filled beforehand to show that a miss leaves the output alone. A hit on F10, stored without a
  // value, returns 1 and clears it, so the return code is what tells the two apart.
  std::optional<std::string> value = "untouched";
  EXPECT_EQ(lookupfet(value, "missing", *list), 0);
  EXPECT_EQ(value, "untouched");
  EXPECT_EQ(lookupfet(value, "F10", *list), 1);
  EXPECT_FALSE(value);
  // Unlike lookupfet, which answers 0, extractfet_ret treats a missing feature as an error and
  // prints it.
  std::string err = stderr_of([&] { EXPECT_EQ(extractfet_ret(value, "PPI", *list), -2); });
  EXPECT_EQ(err, "ERROR : extractfet_ret : feature PPI not found\n");
  ASSERT_EQ(deletefet_ret("F0", *list), 0);
  // Later features move down to close the gap, so indexes taken before a delete no longer hold.
  // The count goes from 201 to 200.
  EXPECT_EQ(list->features[0].name, "F1");
  EXPECT_EQ(list->count(), 200);
  stderr_of([&] { EXPECT_EQ(deletefet_ret("F0", *list), -2); });
  free_feature_list(list);
  EXPECT_FALSE(list);
}

TEST(Nistcom, CommonFieldBuilders) {
  std::optional<FeatureList> list;
  // Given an empty optional, the builder creates the list itself. NIST_COM is 6 because it counts
  // its own entry.
  ASSERT_EQ(combine_nistcom(list, 500, 600, 8, 500, 1), 0);
  std::string text;
  ASSERT_EQ(fet2string(text, *list), 0);
  EXPECT_EQ(text, "NIST_COM 6\nPIX_WIDTH 500\nPIX_HEIGHT 600\nPIX_DEPTH 8\nPPI 500\nLOSSY 1");

  // Once lossy, always lossy.
  std::string err = stderr_of([&] { ASSERT_EQ(combine_nistcom(list, 1, 1, 8, 1, 0), 0); });
  EXPECT_EQ(err, "WARNING : combine_nistcom : request to unset lossy flag ignored\n");
  std::optional<std::string> lossy;
  ASSERT_EQ(lookupfet(lossy, "LOSSY", *list), 1);
  EXPECT_EQ(lossy, "1");
  std::optional<FeatureList> lossless;
  // The other direction is allowed: a lossless list turns lossy when the request says so.
  ASSERT_EQ(string2fet(lossless, "LOSSY 0"), 0);
  ASSERT_EQ(combine_nistcom(lossless, 1, 1, 8, 1, 1), 0);
  ASSERT_EQ(lookupfet(lossy, "LOSSY", *lossless), 1);
  EXPECT_EQ(lossy, "1");
  // NIST_COM appended to a list without it counts the features before the append.
  ASSERT_EQ(lookupfet(lossy, "NIST_COM", *lossless), 1);
  EXPECT_EQ(lossy, "5");

  std::optional<FeatureList> jpeg;
  ASSERT_EQ(combine_jpegb_nistcom(jpeg, 10, 20, 24, 500, 1, "YCbCr", 3, 1, 75), 0);
  ASSERT_EQ(fet2string(text, *jpeg), 0);
  EXPECT_EQ(text,
            "NIST_COM 12\nPIX_WIDTH 10\nPIX_HEIGHT 20\nPIX_DEPTH 24\nPPI 500\nLOSSY 1\nCOLORSPACE YCbCr\n"
            "NUM_COMPONENTS 3\nHV_FACTORS 2,2:1,1:1,1\nINTERLEAVE 1\nCOMPRESSION JPEGB\nJPEGB_QUALITY 75");
  // Two features go, and the stored count is brought down with them from 12 to 10.
  ASSERT_EQ(strip_jpegb_nistcom(*jpeg), 0);
  ASSERT_EQ(fet2string(text, *jpeg), 0);
  EXPECT_EQ(text.find("COMPRESSION"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("NIST_COM 10\n", 0), 0u);
  stderr_of([&] { EXPECT_EQ(strip_wsq_nistcom(*jpeg), -2); });

  std::optional<FeatureList> bad;
  stderr_of([&] { EXPECT_EQ(combine_jpegb_nistcom(bad, 1, 1, 24, 1, 1, "CMYK", 4, 1, 75), -2); });
  EXPECT_FALSE(bad);  // a list the builder created is released on failure
}

TEST(Nistcom, WholeFiles) {
  const auto dir = std::filesystem::temp_directory_path() / "pellomar_nistcom_test";
  std::filesystem::create_directories(dir);
  const std::string empty = (dir / "empty.bin").string();
  const std::string data = (dir / "data.bin").string();
  const std::vector<uint8_t> bytes = {1, 2, 3, 0xFF};
  ASSERT_EQ(write_raw_from_memsize(empty, {}), 0);
  ASSERT_EQ(write_raw_from_memsize(data, bytes), 0);
  std::vector<uint8_t> read;
  // Starts at -1 so that the 0 for the empty file must have been written by the call.
  int size = -1;
  ASSERT_EQ(read_raw_from_filesize(empty, read, size), 0);
  EXPECT_EQ(size, 0);
  ASSERT_EQ(read_raw_from_filesize(data, read, size), 0);
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(filesize(data), 4);
  stderr_of([&] {
    EXPECT_EQ(filesize((dir / "missing").string()), -2);
    // The writer does not create missing parent directories; it fails with -2.
    EXPECT_EQ(write_raw_from_memsize((dir / "no" / "such" / "dir").string(), bytes), -2);
  });
  std::filesystem::remove_all(dir);
}
