// The Help menu: the update check through the window (a scripted fetcher and
// a loopback server, never a real host) and the About page.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "record_layer/store.h"
#include "support/store_fixture.h"
#include "support/window_test_support.h"
#include "windows/main_form/pellomar_main_form.h"

namespace {

using windows::Answer;
using windows::Buttons;

// The fake services, also keeping the addresses the window asked to open.
class UrlRecordingUi : public wtest::FakeUi {
 public:
  // Addresses are kept in call order and compared as a whole vector, so a second or repeated open
  // fails a test just as a wrong address does.
  std::vector<QString> urls;
  bool OpenUrl(const QString& url) override {
    // Only recorded: no browser starts, and the window is told that the address did open.
    urls.push_back(url);
    return true;
  }
};

class HelpMenuTest : public fixture::StoreTest {
 protected:
  // The fake goes in before the form is built, so whatever the form shows while it is constructed
  // already reaches it. ui_ is taken before ownership moves into SetUiServices and may be used
  // only until TearDown.
  void SetUp() override {
    Init();
    auto ui = std::make_unique<UrlRecordingUi>();
    ui_ = ui.get();
    previous_ui_ = windows::SetUiServices(std::move(ui));
    form_ = std::make_unique<TMainNISTForm>();
    // Pinned so that the version comparisons below do not depend on the version of the build under
    // test.
    form_->help_sources.product_version = QStringLiteral("6.0.0");
  }
  void TearDown() override {
    // The form goes first, while the fake services it may still call are installed; ui_ must not
    // be used once the next line has run.
    form_.reset();
    windows::SetUiServices(std::move(previous_ui_));
  }

  TMainNISTForm& F() { return *form_; }
  // Goes through the action found by its object name, so the menu connection is tested along with
  // the handler. The name has to exist, because the result is used without a check.
  void Trigger(const char* action) { F().findChild<QAction*>(action)->trigger(); }
  std::string IniPath() const { return Home() + "/.config/Halvory/Pellomar/Pellomar.ini"; }
  // The split keeps empty lines, so an index is the line number in the memo. The memo is read anew
  // on each call, which lets a test compare the page before and after a refill.
  QStringList SysInfoLines() {
    return F().findChild<QPlainTextEdit*>("SysInfoMemo")->toPlainText().split(QLatin1Char('\n'));
  }

  UrlRecordingUi* ui_ = nullptr;
  std::unique_ptr<windows::UiServices> previous_ui_;
  std::unique_ptr<TMainNISTForm> form_;
};

const QString kError = QStringLiteral("Error: unable to get latest version information from server.");
const QString kLatest = QStringLiteral("You have the latest version of \"Pellomar\".");

TEST_F(HelpMenuTest, UpdateCheckAnswersEveryReply) {
  struct Case {
    std::optional<std::string> body;
    QString message;  // none: nothing is shown
    Buttons buttons;
    bool cancelled = false;  // the user cancelled the wait
  };
  // Against the pinned 6.0.0, 5.9 is older by its first number (5 < 6) and 6.1 is newer by its
  // second (1 > 0). A missing body is an error unless the wait was cancelled, which stays silent.
  const Case cases[] = {
      {"<v><version>6.0.0</version></v>", kLatest, Buttons::Ok},
      {"<v><version>5.9</version></v>", kLatest, Buttons::Ok},
      {"<v><version>6.1</version></v>",
       QStringLiteral("Newer version 6.1 is available for download\nPress OK to download the installer"),
       Buttons::OkCancel},
      {"garbage", kError, Buttons::Ok},
      {std::nullopt, kError, Buttons::Ok},
      {std::nullopt, QString(), Buttons::Ok, true},
  };
  std::vector<std::string> asked;
  for (const Case& c : cases) {
    // Holds references to this round's case and to asked; it is replaced in the next round, and
    // once more after the loop, before the check runs again.
    F().help_sources.version_fetcher = [&](const std::string& url) {
      asked.push_back(url);
      return c.cancelled ? windows::VersionReply::Cancelled() : windows::VersionReply(c.body);
    };
    ui_->messages.clear();
    Trigger("MenuCheckForNISTUpdates");  // the question is cancelled
    if (c.message.isEmpty()) {
      EXPECT_TRUE(ui_->messages.empty());
      continue;
    }
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text, c.message);
    EXPECT_EQ(ui_->messages[0].buttons, c.buttons);
    // The pages must be usable again once the check has ended, whatever the reply was.
    EXPECT_TRUE(F().PageControl()->isEnabled());
  }
  // Six cases give six equal entries: failed and cancelled checks ask exactly once too, so a
  // silent retry would show here.
  EXPECT_EQ(asked, std::vector<std::string>(6, "https://www.halvory.example/downloads/NIST/Pellomar_version.xml"));
  EXPECT_TRUE(ui_->urls.empty());

  // Queued before the trigger, because the question is asked and answered inside it.
  ui_->answers.push_back(Answer::Ok);
  F().help_sources.version_fetcher = [](const std::string&) { return std::optional<std::string>("<v><version>7</version></v>"); };
  Trigger("MenuCheckForNISTUpdates");
  EXPECT_EQ(ui_->urls, std::vector<QString>{"https://www.halvory.example/index.php?page=download_pellomar"});
}

TEST_F(HelpMenuTest, UpdateCheckOverLoopbackFromTheServerSetting) {
  QTcpServer server;
  // No port is given, so the system picks a free one; the setting written below takes it from
  // serverPort().
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QByteArray request;
  // The server lives in the test's own thread, so it can answer only while the window's wait for
  // the reply lets events run.
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = server.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, s, [&request, s] {
      request += s->readAll();
      const QByteArray body = "<?xml version=\"1.0\"?><pellomar><version>6.2.1</version></pellomar>";
      s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body);
      // Closes only after the pending bytes have been written, so the reply is not cut short.
      s->disconnectFromHost();
    });
  });
  const std::string server_address = "http://127.0.0.1:" + std::to_string(server.serverPort());
  // The form already exists at this point, so the address has to be read when the check runs, not
  // when the window is built.
  fixture::WriteFile(IniPath(), "[Update]\nserver_address=" + server_address + "\n");

  ui_->answers.push_back(Answer::Ok);
  Trigger("MenuCheckForNISTUpdates");  // the window's own network fetcher
  // The setting replaces only the scheme, host and port; the path is the same one that the
  // scripted test expects after the default host.
  EXPECT_TRUE(request.startsWith("GET /downloads/NIST/Pellomar_version.xml HTTP/1.1\r\n"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text,
            QStringLiteral("Newer version 6.2.1 is available for download\nPress OK to download the installer"));
  EXPECT_EQ(ui_->urls, std::vector<QString>{QString::fromStdString(server_address) +
                                            QStringLiteral("/index.php?page=download_pellomar")});
}

TEST_F(HelpMenuTest, AboutPageShowsBuildSettingsAndSystem) {
  fixture::TempDir dir;
  // The expected memory figure follows MemFree, not MemTotal: 8388608 kB / 1024 is 8192, and the
  // page is pinned at 8,191, where the total would give about twice that.
  fixture::WriteFile(dir.File("meminfo"), "MemTotal:       16777216 kB\nMemFree:         8388608 kB\n");
  fixture::WriteFile(dir.File("os-release"), "NAME=\"Testix\"\nPRETTY_NAME=\"Testix 4.2 (Quiet)\"\n");
  F().help_sources.meminfo_path = dir.File("meminfo");
  F().help_sources.os_release_path = dir.File("os-release");
  Trigger("MenuAboutNIST");

  // The index stays good for the whole test, since the page is shown and hidden but not removed.
  const int about = F().PageControl()->indexOf(F().AboutTab());
  EXPECT_TRUE(F().PageControl()->isTabVisible(about));
  EXPECT_EQ(F().PageControl()->currentIndex(), about);
  EXPECT_EQ(F().findChild<QLabel*>("PellomarAboutLabel")->text(),
            QStringLiteral("Halvory Pellomar (ANSI/NIST-ITL 1-2000) v.6.0.0"));
  const QStringList lines = SysInfoLines();
  // Asserted, not just expected, because the fixed indexes below would run past a shorter list.
  ASSERT_EQ(lines.size(), 8);
  // Only the shape is matched, as the date and time change with each build.
  EXPECT_TRUE(QRegularExpression(QStringLiteral(
                  "^Pellomar compiled for Linux 64-bit, compilation date: \\d{4}/\\d\\d/\\d\\d, time: \\d\\d:\\d\\d$"))
                  .match(lines[0])
                  .hasMatch())
      << lines[0].toStdString();
  EXPECT_EQ(lines[1], QString());
  EXPECT_EQ(lines[2], QStringLiteral("INI file location:"));
  EXPECT_EQ(lines[3].toStdString(), S().library_ini_path);
  EXPECT_EQ(lines[4].toStdString(), S().window_ini_path);
  EXPECT_EQ(lines[6], QStringLiteral("Available memory: 8,191 Mb"));
  EXPECT_TRUE(lines[7].startsWith(QStringLiteral("Operating system: Testix 4.2 (Quiet) ("))) << lines[7].toStdString();

  const QStringList about_lines =
      F().findChild<QPlainTextEdit*>("AboutMemo")->toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(about_lines.size(), 11);
  EXPECT_EQ(about_lines[1], QStringLiteral("https://www.halvory.example/"));
  EXPECT_EQ(about_lines[10], QStringLiteral("We advise to use traditional format files."));

  // Figures that cannot be read do not keep the page from showing.
  F().NISTAboutOkButtonClick();
  F().help_sources.meminfo_path = dir.File("none");
  F().help_sources.os_release_path = dir.File("none");
  // The page was hidden by OK just before, so this trigger has to show it again and refill both
  // figures from the new paths.
  Trigger("MenuAboutNIST");
  EXPECT_TRUE(F().PageControl()->isTabVisible(about));
  EXPECT_EQ(SysInfoLines()[6], QStringLiteral("Available memory: unknown"));
  EXPECT_TRUE(SysInfoLines()[7].startsWith(QStringLiteral("Operating system: ")));
}

TEST_F(HelpMenuTest, OkHidesTheAboutTab) {
  Trigger("MenuAboutNIST");
  const int about = F().PageControl()->indexOf(F().AboutTab());
  ASSERT_EQ(F().PageControl()->currentIndex(), about);
  // A real mouse click, so the button's connection is tested and not only the handler behind it.
  QTest::mouseClick(F().findChild<QPushButton*>("NISTAboutOkButton"), Qt::LeftButton);
  EXPECT_FALSE(F().PageControl()->isTabVisible(about));
  EXPECT_NE(F().PageControl()->currentIndex(), about);
  // Hiding the current page must land on one that is shown, not on the hidden page of a record
  // type the transaction lacks.
  EXPECT_TRUE(F().PageControl()->isTabVisible(F().PageControl()->currentIndex()));

  // New and Open hide it too.
  Trigger("MenuAboutNIST");
  F().MenuNewTraditionalEncodingClick();
  EXPECT_FALSE(F().PageControl()->isTabVisible(about));
}

}  // namespace
