/*
 * Checks how the main form's settings travel between an ini file and memory. Reading fills in
 * defaults and corrects values out of range; closing compares a CloseState with the stored values
 * and plans a write for each difference; storing applies that plan to a file on disk. The first
 * two steps run on ini text parsed in memory, and the last one uses a temporary folder to show
 * what happens to the file itself.
 */
#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "support/store_fixture.h"
#include "windows/main_form/main_settings.h"

using windows::CloseState;
using windows::SettingWrite;

namespace {

platform::IniFile IniOf(const std::string& text) {
  platform::IniFile ini;
  ini.Parse(text);
  return ini;
}

struct ReadCase {
  // Ini text to parse, followed by the four values expected from it. names_as_read keeps the raw
  // number while names holds the corrected one, so the two part ways when the number is out of
  // range: 7 gives 7 and 0.
  const char* text;
  int names_as_read, names, view4, active_page;
};

TEST(MainSettingsTest, ReadsDefaultsAndCorrectsOutOfRangeValues) {
  // clang-format off
  const ReadCase cases[] = {
    {"",                                             1, 1, 0, 1},
    {"[Type2]\nType2FieldNames=2\n",                 2, 2, 0, 1},
    {"[Type2]\nType2FieldNames=7\n",                 7, 0, 0, 1},   // template as read, then 0
    {"[Type2]\nType2FieldNames=-1\n",               -1, 0, 0, 1},
    {"[Type2]\nType2FieldNames=abc\n",               1, 1, 0, 1},   // not a number: the default
    {"[Type4]\nType4ScreenViewType=1\n",             1, 1, 1, 1},
    {"[Type4]\nType4ScreenViewType=3\n",             1, 1, 0, 1},
    {"[View]\nactive_page=98\n",                     1, 1, 0, 98},
    {"[View]\nactive_page=99\n",                     1, 1, 0, 99},
    {"[View]\nactive_page=22\n",                     1, 1, 0, 22},
    {"[View]\nactive_page=23\n",                     1, 1, 0, 1},
    {"[View]\nactive_page=0\n",                      1, 1, 0, 1},
    {"[View]\nactive_page=97\n",                     1, 1, 0, 1},
  };
  // clang-format on
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto s = windows::ReadMainSettings(IniOf(c.text));
    EXPECT_EQ(s.type2_names_as_read, c.names_as_read);
    EXPECT_EQ(s.type2_field_names, c.names);
    // Index 1 is the Type-4 entry; a stored 1 is kept, while 3 falls back to 0.
    EXPECT_EQ(s.view_modes[1], c.view4);
    // 22, 98 and 99 are accepted, but 0, 23 and 97 fall back to page 1, so the valid pages are not
    // one unbroken range.
    EXPECT_EQ(s.active_page, c.active_page);
  }
}

TEST(MainSettingsTest, PlansOnlyChangedValuesOfPresentTypes) {
  CloseState none;  // nothing present, page 1, defaults
  EXPECT_TRUE(windows::PlanSettingsWrite(IniOf(""), none).empty());

  CloseState page;
  page.active_page_setting = 14;
  EXPECT_EQ(windows::PlanSettingsWrite(IniOf(""), page), (std::vector<SettingWrite>{{"View", "active_page", 14}}));
  // The file already holds 14, so the same state that needed a write against an empty file now
  // needs none.
  EXPECT_TRUE(windows::PlanSettingsWrite(IniOf("[View]\nactive_page=14\n"), page).empty());

  // Type-4 present with the mode untouched (2) against the stored default 0.
  CloseState type4;
  type4.hands_present = {false, true, false, false};
  // 0 differs from the default 1 that an empty file reads as, so it is the missing Type-2 record,
  // not equality, that keeps this value out of the plan.
  type4.type2_field_names = 0;  // Type-2 not present: not written
  EXPECT_EQ(windows::PlanSettingsWrite(IniOf("[Type4]\nType4ScreenViewType=1\n"), type4),
            (std::vector<SettingWrite>{{"Type4", "Type4ScreenViewType", 2}}));

  CloseState type2;
  type2.type2_present = true;
  type2.type2_field_names = 2;
  type2.hands_present = {true, true, true, true};
  type2.hands_view_mode = {0, 0, 0, 0};  // equal to the stored defaults
  EXPECT_EQ(windows::PlanSettingsWrite(IniOf(""), type2), (std::vector<SettingWrite>{{"Type2", "Type2FieldNames", 2}}));
  // 1 is what a missing key reads as. An absent key therefore counts as equal to its default, and
  // nothing is planned even though Type-2 is present.
  type2.type2_field_names = 1;
  EXPECT_TRUE(windows::PlanSettingsWrite(IniOf(""), type2).empty());
}

TEST(MainSettingsTest, StoreKeepsForeignSectionsAndWritesNothingWithoutAFolder) {
  fixture::TempDir dir;
  const std::string path = dir.File("Pellomar.ini");
  const std::string original = "[Directories]\nSource=/data/in\nTarget=/data/out\n[View]\nactive_page=1\n";
  fixture::WriteFile(path, original);

  CloseState same;
  // Success means that the settings are in order, not that a write took place: with nothing to
  // change, the call still returns true.
  EXPECT_TRUE(windows::StoreMainSettings(path, same));
  EXPECT_EQ(fixture::ReadFile(path), original);  // nothing differs: the file is not rewritten

  CloseState page;
  page.active_page_setting = 10;
  EXPECT_TRUE(windows::StoreMainSettings(path, page));
  // Opened afresh from disk, so the checks below see what was really written. The two directory
  // entries belong to no field of CloseState and must survive the rewrite.
  const platform::IniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("View", "active_page", 1), 10);
  EXPECT_EQ(ini.ReadString("Directories", "Source", ""), "/data/in");
  EXPECT_EQ(ini.ReadString("Directories", "Target", ""), "/data/out");

  // The state does hold a change here (page 10), so the false result comes from the empty path
  // alone. Loading from an empty path still works and yields the defaults.
  EXPECT_FALSE(windows::StoreMainSettings("", page));  // no settings folder: nothing written
  EXPECT_EQ(windows::LoadMainSettings("").active_page, 1);
}

}  // namespace
