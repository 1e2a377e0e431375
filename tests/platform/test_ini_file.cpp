// The ini layer keeps what it does not own and writes only when something changed.
#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "support/store_fixture.h"

using platform::IniFile;

// Parses ini text held in memory and reads it back through typed getters, then changes a file on
// disk and compares the whole saved text. Section and key names match whatever their case, and a
// value that is not wholly a number, such as 12x, gives the caller's default.
TEST(IniFile, ReadsWithDefaults) {
  IniFile ini;
  ini.Parse("; comment\n[Main]\nwidth = 640\nflag=true\nbad=12x\n[Directories]\nlast=/data\n");
  EXPECT_EQ(ini.ReadInteger("Main", "width", 1), 640);
  EXPECT_EQ(ini.ReadInteger("main", "WIDTH", 1), 640);
  EXPECT_EQ(ini.ReadInteger("Main", "bad", 7), 7);
  EXPECT_EQ(ini.ReadInteger("Main", "missing", 3), 3);
  EXPECT_TRUE(ini.ReadBool("Main", "flag", false));
  EXPECT_EQ(ini.ReadString("Directories", "last", ""), "/data");
}

TEST(IniFile, WritesOnlyChangesAndKeepsForeignSections) {
  fixture::TempDir dir;
  const std::string path = dir.File("a.ini");
  fixture::WriteFile(path, "; kept\n[Directories]\nlast=/data\n\n[Main]\nwidth=640\n");
  IniFile ini(path);
  // Writing the value the file already has does not count as a change.
  ini.WriteInteger("Main", "width", 640);
  EXPECT_FALSE(ini.modified());
  ini.WriteInteger("Main", "height", 480);
  ini.WriteBool("View", "grid", true);
  EXPECT_TRUE(ini.modified());
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(fixture::ReadFile(path),
            "; kept\n[Directories]\nlast=/data\n\n[Main]\nwidth=640\nheight=480\n[View]\ngrid=1\n");
}
