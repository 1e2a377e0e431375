// Whole-file reads into a plain vector and into a block that is not
// zero-filled first: the same bytes and answers either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/settings_folder.h"
#include "support/store_fixture.h"

namespace {

template <typename Bytes>
std::string Read(const std::string& path, platform::ReadStatus expected) {
  Bytes bytes(5, 7);  // whatever a block held before is replaced
  EXPECT_EQ(platform::ReadWholeFile(path, bytes), expected) << path;
  return std::string(bytes.begin(), bytes.end());
}

TEST(ReadWholeFile, BothBlockKindsReadTheSame) {
  fixture::TempDir dir;
  std::string binary(70000, '\0');
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 131 % 256);
  fixture::WriteFile(dir.File("binary"), binary);
  fixture::WriteFile(dir.File("empty"), "");
  struct Case {
    std::string path;
    platform::ReadStatus status;
    std::string bytes;  // expected when read
  };
  const Case cases[] = {
      {dir.File("binary"), platform::ReadStatus::Ok, binary},
      {dir.File("empty"), platform::ReadStatus::Ok, ""},
      {dir.File("missing"), platform::ReadStatus::NotFound, "\7\7\7\7\7"},
  };
  for (const Case& c : cases) {
    const std::string plain = Read<std::vector<uint8_t>>(c.path, c.status);
    const std::string block = Read<platform::ByteBuffer>(c.path, c.status);
    EXPECT_EQ(plain, block) << c.path;
    if (c.status == platform::ReadStatus::Ok) {
      EXPECT_EQ(block, c.bytes) << c.path;
    }
  }
  // Files the system reports as empty are read to their end into either kind.
  if (std::filesystem::exists("/proc/self/cmdline")) {
    EXPECT_FALSE(Read<platform::ByteBuffer>("/proc/self/cmdline", platform::ReadStatus::Ok).empty());
  }
}

// The block has room for the one byte the transaction store adds.
TEST(ReadWholeFile, BlockLeavesRoomForOneMoreByte) {
  fixture::TempDir dir;
  fixture::WriteFile(dir.File("f"), std::string(4097, 'x'));
  platform::ByteBuffer bytes;
  ASSERT_EQ(platform::ReadWholeFile(dir.File("f"), bytes), platform::ReadStatus::Ok);
  EXPECT_EQ(bytes.size(), 4097u);
  EXPECT_GE(bytes.capacity(), 4098u);
}

}  // namespace
