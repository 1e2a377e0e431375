// The viewer's Help pieces without the window: the update check's answers,
// the system lines of the About page, and the half turn of the WSQ test.
#include <gtest/gtest.h>

#include "support/store_fixture.h"
#include "windows/viewer/viewer_help.h"

namespace {

using Kind = windows::UpdateCheckResult::Kind;

// Table test: the body goes in through a fake fetcher, and the kind and message that come back are
// compared with the row. The rows pin the comparison rule: versions compare part by part as
// numbers, so 5.1.10 counts as newer although as text it would sort before 5.1.4. A missing part
// and a stray line break ("5.1\n") are tolerated.
TEST(ViewerHelp, UpdateCheckAnswers) {
  struct Case {
    // nullopt stands for a fetch that brought no answer; it must give the same error as a body
    // without a version element.
    std::optional<std::string> body;
    Kind kind;
    std::string message;
  };
  const std::string latest = "You have the latest version of \"Lumatrel\".";
  const std::string error = "Error: unable to get latest version information from server.";
  const Case cases[] = {
      {"<l><version>5.1.4</version></l>", Kind::Latest, latest},
      {"<l><version>5.1.3</version></l>", Kind::Latest, latest},
      {"<l><version>5.1\n</version></l>", Kind::Latest, latest},
      {"<l><version>5.1.10</version></l>", Kind::Newer,
       "Newer version 5.1.10 is available for download\nPress OK to download the installer"},
      {"garbage", Kind::Error, error},
      {"<l><other>9</other></l>", Kind::Error, error},
      {std::nullopt, Kind::Error, error},
  };
  for (const Case& c : cases) {
    std::string asked;
    // The fetcher replaces the network. It keeps the URL it was asked for, so the path appended to
    // the server address can be checked as well.
    const auto r = viewer::CheckViewerUpdates("https://h.example/", viewer::kViewerVersion, [&](const std::string& url) {
      asked = url;
      return c.body;
    });
    EXPECT_EQ(asked, "https://h.example/downloads/WSQ/Lumatrel_version.xml");
    EXPECT_EQ(r.kind, c.kind) << c.body.value_or("(none)");
    EXPECT_EQ(r.message, c.message);
    if (r.kind == Kind::Newer) {
      EXPECT_EQ(r.download_url, "https://h.example/index.php?page=download_lumatrel");
    }
  }
}

TEST(ViewerHelp, SystemLines) {
  fixture::TempDir dir;
  // Both system files are handed in by path, so the result does not depend on the machine. The
  // memory line follows MemFree, not MemTotal: 2097152 / 1024 is 2048 and the expected figure sits
  // just below it, while MemTotal would give a value near 4,096.
  fixture::WriteFile(dir.File("meminfo"), "MemTotal: 4194304 kB\nMemFree:         2097152 kB\n");
  fixture::WriteFile(dir.File("os-release"), "PRETTY_NAME=\"Testix 4.2\"\n");
  const QStringList lines = viewer::SystemInfoLines(QStringLiteral("/home/u/.config/Halvory/Lumatrel/Lumatrel.ini"),
                                                    {dir.File("meminfo"), dir.File("os-release")});
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], QStringLiteral("FBI certified WSQ implementation number: 20547"));
  // The compilation date changes with each build, so only the text before it is compared.
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Lumatrel compiled for Linux 64-bit, compilation date: ")));
  EXPECT_EQ(lines[2], QStringLiteral("INI file location:"));
  EXPECT_EQ(lines[3], QStringLiteral("/home/u/.config/Halvory/Lumatrel/Lumatrel.ini"));
  EXPECT_EQ(lines[4], QStringLiteral("Available memory: 2,047 Mb"));
  EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Testix 4.2"))) << lines[5].toStdString();
}

TEST(ViewerHelp, HalfTurn) {
  const std::vector<uint8_t> image = {1, 2, 3,  //
                                      4, 5, 6};
  // Turning by 180 degrees reverses the row-major buffer: the 1 at column 0, row 0 ends at column
  // 2, row 1.
  EXPECT_EQ(viewer::HalfTurn(image, 3, 2), (std::vector<uint8_t>{6, 5, 4, 3, 2, 1}));
  // 4 x 2 needs 8 bytes but the buffer holds 6; a size that does not fit the data gives an empty
  // result.
  EXPECT_TRUE(viewer::HalfTurn(image, 4, 2).empty());
  EXPECT_TRUE(viewer::HalfTurn({}, 0, 0).empty());
}

}  // namespace
