// About-page facts from fixture files.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/settings_folder.h"

#include "platform/os_info.h"
#include "support/store_fixture.h"

// Runs the readers of free memory and system name mostly on small fixture files, so the results do
// not depend on the machine. For memory, a missing file or one without a MemFree line gives an
// empty optional, while a missing os-release file still gives some name.
TEST(OsInfo, MemoryFromMeminfo) {
  fixture::TempDir dir;
  fixture::WriteFile(dir.File("meminfo"), "MemTotal:       16000000 kB\nMemFree:         8388608 kB\n");
  const auto bytes = platform::AvailableMemory(dir.File("meminfo"));
  ASSERT_TRUE(bytes);
  // 8388608 kB times 1024 is 8192 << 20 bytes.
  EXPECT_EQ(*bytes, 8192ull << 20);
  EXPECT_EQ(platform::AvailableMemoryText(bytes), "8,191");
  fixture::WriteFile(dir.File("empty"), "MemTotal: 1 kB\n");
  EXPECT_FALSE(platform::AvailableMemory(dir.File("empty")));
  EXPECT_FALSE(platform::AvailableMemory(dir.File("missing")));
  EXPECT_EQ(platform::AvailableMemoryText(std::nullopt), "unknown");
}

TEST(OsInfo, NameFromOsRelease) {
  fixture::TempDir dir;
  fixture::WriteFile(dir.File("os-release"), "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  // rfind from position 0 tests only the start of the name. PRETTY_NAME wins although NAME stands
  // first, and its quotes are gone.
  EXPECT_EQ(platform::OperatingSystemName(dir.File("os-release")).rfind("Debian GNU/Linux 12 (bookworm) (", 0), 0u);
  fixture::WriteFile(dir.File("plain"), "NAME=Alpine\n");
  EXPECT_EQ(platform::OperatingSystemName(dir.File("plain")).rfind("Alpine (", 0), 0u);
  EXPECT_FALSE(platform::OperatingSystemName(dir.File("missing")).empty());
}

// Files whose size the system reports as 0 (/proc) are read to their end.
TEST(OsInfo, FilesReportedEmptyAreReadToTheirEnd) {
  if (!std::filesystem::exists("/proc/meminfo")) GTEST_SKIP() << "no /proc/meminfo here";
  ASSERT_EQ(std::filesystem::file_size("/proc/meminfo"), 0u);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(platform::ReadWholeFile("/proc/meminfo", bytes), platform::ReadStatus::Ok);
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("MemFree:"), std::string::npos);
  EXPECT_TRUE(platform::AvailableMemory("/proc/meminfo"));
  // A real empty file stays empty.
  fixture::TempDir dir;
  fixture::WriteFile(dir.File("empty"), "");
  // Old bytes in the vector show that reading an empty file clears it.
  bytes.assign(3, 1);
  ASSERT_EQ(platform::ReadWholeFile(dir.File("empty"), bytes), platform::ReadStatus::Ok);
  EXPECT_TRUE(bytes.empty());
}
