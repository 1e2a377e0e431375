/*
 * Checks that each code list keeps two parallel arrays, in which entry i of the codes belongs to
 * entry i of the texts. The first test walks a table of lists for size, unique codes and the form
 * of the text; the second goes the other way, from a code to its item index, where -1 means the
 * code is not offered.
 */
#include <gtest/gtest.h>

#include <set>

#include "windows/record_dialogs/fingerprint_code_lists.h"

namespace {

using windows::CodeList;

struct ListCase {
  const char* name;
  CodeList list;
  size_t size;
  // Index and code part ways where a code is left out: item 9 of the IMP list is code 10, because
  // 9 is not offered.
  std::vector<std::pair<int, std::string>> known;  // item index, text
};

TEST(FingerprintCodeLists, EachListHasUniqueCodesAndNamedItems) {
  const ListCase cases[] = {
      {"IMP", windows::ImpressionTypeList(), 25,
       {{0, "Live-scan plain (Code = 0)"}, {9, "Live-scan palm (Code = 10)"},
        {15, "Live-scan optical contact plain (Code = 20)"}, {24, "Unknown (Code = 29)"}}},
      {"FGP1", windows::FingerPositionList(false), 16,
       {{0, "Unknown (Code = 0)"}, {1, "Right thumb (Code = 1)"}, {15, "EJI or tip (Code = 19)"}}},
      {"FGP2-6", windows::FingerPositionList(true), 17, {{16, "Empty (Code = 255)"}}},
      {"ISR", windows::ScanningResolutionList(), 2, {{1, "Native scanning resolution (Code = 1)"}}},
      {"GCA", windows::CompressionList(false), 7,
       {{1, "WSQ (Code = 1)"}, {6, "Portable Network Graphics (Code = 6)"}}},
      {"BCA", windows::CompressionList(true), 2,
       {{1, "Facsimile ANSI/EIA 538-1988 (TIFF CCITT Group 4) (Code = 1)"}}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.list.codes.size(), c.size);
    ASSERT_EQ(c.list.texts.size(), c.size);
    EXPECT_LE(c.size, 64u);  // the dialog's code tables hold 64 entries
    // A set drops duplicates, so its size equals the list's only while no code repeats.
    EXPECT_EQ(std::set<int>(c.list.codes.begin(), c.list.codes.end()).size(), c.size);
    for (size_t i = 0; i < c.size; ++i) {
      const std::string suffix = " (Code = " + std::to_string(c.list.codes[i]) + ")";
      const std::string& text = c.list.texts[i];
      // A text longer than its suffix has a name before it, and the substr start below cannot wrap
      // round.
      ASSERT_GT(text.size(), suffix.size()) << "item " << i << " has no name";
      EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
    }
    for (const auto& [index, text] : c.known) EXPECT_EQ(c.list.texts[static_cast<size_t>(index)], text);
  }
}

TEST(FingerprintCodeLists, UnofferedCodesHaveNoItem) {
  const CodeList imp = windows::ImpressionTypeList();
  for (int code : {9, 16, 17, 18, 19, 30}) EXPECT_EQ(windows::ItemOfCode(imp, code), -1) << code;
  const CodeList fgp1 = windows::FingerPositionList(false);
  for (int code : {15, 16, 17, 18, 255}) EXPECT_EQ(windows::ItemOfCode(fgp1, code), -1) << code;
  EXPECT_EQ(windows::ItemOfCode(windows::FingerPositionList(true), 255), 16);
  EXPECT_EQ(windows::ItemOfCode(imp, 20), 15);
}

}  // namespace
