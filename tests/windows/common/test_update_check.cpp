// The update check: version comparison, the version file, and a real GET
// against a loopback server (never a real host).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <thread>

#include "support/store_fixture.h"
#include "windows/common/http_get.h"
#include "windows/common/update_check.h"

using windows::CheckForUpdates;
using windows::CompareVersions;
using Kind = windows::UpdateCheckResult::Kind;

TEST(UpdateCheck, CompareVersions) {
  struct Case {
    const char *own, *newest;
    int result;
  };
  // The result is the sign of own against newest: -1 means an update is there. Parts compare as
  // numbers, not text, so "6.0.9" is below "6.0.10". A part that is absent counts as zero, which
  // makes "6.0" equal to "6.0.0", and "x" in "6.x.1" counts as zero too.
  const Case cases[] = {{"6.0.0", "6.0.0", 0}, {"6.0.0", "5.9", 1},  {"6.0.0", "6.1", -1}, {"6.0", "6.0.0", 0},
                        {"6.0.9", "6.0.10", -1}, {"6.0.0", "7.", -1}, {"6.x.1", "6.0.1", 0}, {"6 1", "6.0", 1},
                        // Line breaks separate parts too, and blanks around parts are dropped.
                        {"5.1.4", "5.1.5\n", -1}, {"6.0", "6\n", 0}, {"5.9", "6\n", -1}, {"6.0.0", " 6.1", -1},
                        {"6.0.0", "6.1\r\n", -1}, {"6.1", "6.1\r\n", 0}, {"6.9", "6.10", -1},
                        {"6.1", "\n    6.1\n  ", 0}, {"6.0.0", "\n    6.1\n  ", -1}, {"6.0.0", "\t6 . 1 ", -1},
                        {"6.0.0", "6..1", -1}};
  for (const Case& c : cases) EXPECT_EQ(CompareVersions(c.own, c.newest), c.result) << c.own << " " << c.newest;
}

TEST(UpdateCheck, MessagesForEachAnswer) {
  // Builds a fake fetch function that yields a fixed body, with nullopt standing for a failed
  // request. The body is captured by value because the returned lambda outlives this call's
  // parameter. The URL expectation inside runs on each fetch and pins how server address and path
  // are joined.
  auto answer = [](std::optional<std::string> body) {
    return [body](const std::string& url) {
      EXPECT_EQ(url, "https://h.example/downloads/NIST/Pellomar_version.xml");
      return body;
    };
  };
  auto check = [&](std::optional<std::string> body) {
    return CheckForUpdates("https://h.example/", "downloads/NIST/Pellomar_version.xml", "Pellomar", "6.0.0",
                           "index.php?page=download_pellomar", answer(body));
  };
  auto r = check("<v><version>6.0.0</version></v>");
  EXPECT_EQ(r.kind, Kind::Latest);
  EXPECT_EQ(r.message, "You have the latest version of \"Pellomar\".");
  r = check("<v><version>7</version></v>");
  EXPECT_EQ(r.kind, Kind::Newer);
  EXPECT_EQ(r.message, "Newer version 7 is available for download\nPress OK to download the installer");
  EXPECT_EQ(r.download_url, "https://h.example/index.php?page=download_pellomar");
  EXPECT_EQ(check("<v>\n  <version>\n    6.0.1\n  </version>\n</v>\n").kind, Kind::Newer);  // pretty-printed
  // Four ways to have no version: no reply, text that is not XML, XML without the element, and an
  // empty element. All must end in the same message.
  for (auto bad : {std::optional<std::string>(), std::optional<std::string>("garbage"),
                   std::optional<std::string>("<v><other>1</other></v>"), std::optional<std::string>("<v><version/></v>")}) {
    r = check(bad);
    EXPECT_EQ(r.kind, Kind::Error);
    EXPECT_EQ(r.message, "Error: unable to get latest version information from server.");
  }
}

TEST(UpdateCheck, ServerAddressSetting) {
  fixture::TempDir dir;
  // This file was never written, so the built-in default address is expected.
  EXPECT_EQ(windows::UpdateServerAddress(dir.File("none.ini")), "https://www.halvory.example/");
  fixture::WriteFile(dir.File("p.ini"), "[Update]\nserver_address=http://127.0.0.1:8080\n");
  // The setting has no trailing slash; the result gains one, so that relative paths can be
  // appended directly.
  EXPECT_EQ(windows::UpdateServerAddress(dir.File("p.ini")), "http://127.0.0.1:8080/");
}

namespace {
// Answers one request on loopback with the given raw reply (or nothing).
class OneShotServer {
 public:
  explicit OneShotServer(QByteArray reply) : reply_(std::move(reply)) {
    // With no port given, the system picks a free one, which Url() reads back.
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* s = server_.nextPendingConnection();
      // The socket is the context object, so this connection ends with it.
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
        s->readAll();
        if (!reply_.isEmpty()) {
          s->write(reply_);
          // Closes only after the pending reply bytes are written.
          s->disconnectFromHost();
        }
      });
    });
  }
  QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/v.xml").arg(server_.serverPort())); }

 private:
  QByteArray reply_;
  QTcpServer server_;
};
}  // namespace

TEST(UpdateCheck, HttpGetAgainstLoopback) {
  int argc = 0;
  // The server has no thread of its own: its handlers run on this thread, while HttpGet waits and
  // events are processed.
  QCoreApplication app(argc, nullptr);
  const QByteArray body = "<v><version>9.1</version></v>";
  OneShotServer ok("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                   "\r\nConnection: close\r\n\r\n" + body);
  auto reply = windows::HttpGet(ok.Url(), 5000);
  ASSERT_TRUE(reply.ok) << reply.error.toStdString();
  EXPECT_EQ(reply.body, body);

  // An empty reply leaves the connection open and unanswered, so HttpGet has to give up by itself.
  OneShotServer silent("");
  reply = windows::HttpGet(silent.Url(), 300);
  EXPECT_FALSE(reply.ok);

  // The reply is well formed with status 200; its 102400 bytes are what must make it fail.
  const QByteArray big(100 * 1024, 'x');
  OneShotServer huge("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(big.size()) + "\r\n\r\n" + big);
  reply = windows::HttpGet(huge.Url(), 5000);
  EXPECT_FALSE(reply.ok);

  // Plain HTTP to anything but loopback is refused before any traffic.
  reply = windows::HttpGet(QUrl("http://www.halvory.example/v.xml"), 100);
  EXPECT_FALSE(reply.ok);
  // The exact text tells a refusal from an ordinary network failure, which would also leave ok
  // false.
  EXPECT_EQ(reply.error, "refused address");
}
