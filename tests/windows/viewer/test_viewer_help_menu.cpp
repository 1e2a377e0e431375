// The viewer's Help menu and diagnostics through the window: the update
// check against a loopback server (never a real host), the About page, the
// key help, and the in-memory WSQ test.
#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <fstream>

#include "image_codecs/codec_api.h"
#include "viewer_test_support.h"
#include "windows/viewer/viewer_help.h"

namespace {

// Keeps the addresses the viewer asks to open instead of starting a browser, and reports success
// so the caller goes on as if the page had opened.
class UrlUi : public wtest::FakeUi {
 public:
  std::vector<QString> urls;
  bool OpenUrl(const QString& url) override {
    urls.push_back(url);
    return true;
  }
};

class HelpMenuTest : public vtest::ViewerTest {
 protected:
  // The base fixture is set up first, then its UI services are swapped for the recording ones. The
  // raw pointer must be taken before the move, as ui is empty afterwards.
  void SetUp() override {
    ViewerTest::SetUp();
    auto ui = std::make_unique<UrlUi>();
    url_ui_ = ui.get();
    previous_ = windows::SetUiServices(std::move(ui));
  }
  // Puts the earlier services back before the base fixture tears down. The recording object is
  // given up here, so url_ui_ must not be used after this call.
  void TearDown() override {
    windows::SetUiServices(std::move(previous_));
    ViewerTest::TearDown();
  }
  // The name must be the object name of an action in the window, since the result is used without
  // a null check.
  void Trigger(const char* name) { V().findChild<QAction*>(name)->trigger(); }
  UrlUi* url_ui_ = nullptr;
  std::unique_ptr<windows::UiServices> previous_;
};

// Answers every request with the given body; an empty body closes at once.
class VersionServer {
 public:
  explicit VersionServer(QByteArray body) : body_(std::move(body)) {
    // No port is given, so the system picks a free one and parallel runs do not collide; Port()
    // tells which. The replies are sent from signal handlers, so they go out only while an event
    // loop runs in this thread.
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* s = server_.nextPendingConnection();
      // The socket is also the context object, which ends the connection when the socket is
      // destroyed.
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
        requests_ += s->readAll();
        // With an empty body no byte is written and the client sees the connection close without a
        // reply. Otherwise Content-Length is computed from the body, so the client knows where the
        // answer ends.
        if (!body_.isEmpty())
          s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body_.size()) +
                   "\r\nConnection: close\r\n\r\n" + body_);
        // A graceful close: Qt sends the bytes still waiting in the write buffer before it
        // disconnects.
        s->disconnectFromHost();
      });
    });
  }
  quint16 Port() const { return server_.serverPort(); }
  const QByteArray& Requests() const { return requests_; }

 private:
  QByteArray body_;
  QByteArray requests_;
  // Declared last and so destroyed first: its handlers use body_ and requests_, which must outlive
  // it.
  QTcpServer server_;
};

TEST_F(HelpMenuTest, UpdateCheckAgainstLoopback) {
  const QString latest = QStringLiteral("You have the latest version of \"Lumatrel\".");
  const QString error = QStringLiteral("Error: unable to get latest version information from server.");
  struct Case {
    QByteArray body;
    QString message;
    windows::Buttons buttons;
  };
  // 5.2 is newer although it has fewer parts than 5.1.4, and a server that offers an older
  // version, 4.9.9, still gives the "latest" message. Only the newer version offers Cancel.
  const Case cases[] = {
      {"<lumatrel><version>5.2</version></lumatrel>",
       QStringLiteral("Newer version 5.2 is available for download\nPress OK to download the installer"),
       windows::Buttons::OkCancel},
      {"<lumatrel><version>5.1.4</version></lumatrel>", latest, windows::Buttons::Ok},
      {"<lumatrel><version>4.9.9</version></lumatrel>", latest, windows::Buttons::Ok},
      {"garbage", error, windows::Buttons::Ok},
      {"", error, windows::Buttons::Ok},  // the server closes without an answer
  };
  for (const Case& c : cases) {
    VersionServer server(c.body);
    // The port differs for each server, so the INI file is rewritten before each trigger; the
    // check has to pick up the address at that moment.
    fixture::WriteFile(V().ViewerIniPath().toStdString(),
                       "[Update]\nserver_address=http://127.0.0.1:" + std::to_string(server.Port()) + "\n");
    url_ui_->messages.clear();
    // The answer is queued before the trigger because the message box is answered while the action
    // runs. It is cleared at the end of the pass so that it cannot carry over to the next case.
    url_ui_->answers.push_back(windows::Answer::Ok);
    Trigger("MenuCheckForWSQUpdates");
    // An assertion, since the next lines index the first message.
    ASSERT_EQ(url_ui_->messages.size(), 1u);
    EXPECT_EQ(url_ui_->messages[0].text, c.message);
    EXPECT_EQ(url_ui_->messages[0].buttons, c.buttons);
    EXPECT_TRUE(server.Requests().startsWith("GET /downloads/WSQ/Lumatrel_version.xml HTTP/1.1\r\n"));
    url_ui_->answers.clear();
  }
  // Counted over all five cases: OK opens the download page for the newer version only, not after
  // the "latest" or error messages.
  ASSERT_EQ(url_ui_->urls.size(), 1u);
  EXPECT_TRUE(url_ui_->urls[0].endsWith(QStringLiteral("/index.php?page=download_lumatrel")));
}

TEST_F(HelpMenuTest, CancelledUpdateCheckShowsNothing) {
  // A cancelled fetch is a result of its own. Unlike a failed one, which shows the error message,
  // it must end without a message or a browser page.
  V().help_sources.version_fetcher = [](const std::string&) { return windows::VersionReply::Cancelled(); };
  url_ui_->messages.clear();
  Trigger("MenuCheckForWSQUpdates");
  EXPECT_TRUE(url_ui_->messages.empty());
  EXPECT_TRUE(url_ui_->urls.empty());
}

TEST_F(HelpMenuTest, AboutPageAndKeyHelp) {
  fixture::WriteFile(dir_.File("meminfo"), "MemFree:         2097152 kB\n");
  V().help_sources.system.meminfo_path = dir_.File("meminfo");
  Trigger("MenuAboutLumatrel");
  EXPECT_EQ(V().PageControl()->currentWidget()->objectName(), QStringLiteral("TabSheetAbout"));
  // The memo holds one entry per line, so splitting at line breaks gives back the same six lines
  // that the system information test checks.
  const QStringList lines = V().findChild<QPlainTextEdit*>("SysInfoMemo")->toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[3], V().ViewerIniPath());
  EXPECT_EQ(lines[4], QStringLiteral("Available memory: 2,047 Mb"));
  EXPECT_TRUE(V().findChild<QPlainTextEdit*>("AboutMemo")->toPlainText().contains(
      QStringLiteral("BIN - ANSI/NIST-ITL 1-2000 Type-8 signature")));
  V().findChild<QPushButton*>("AboutOkButton")->click();
  // OK hides the tab, not just switches away from it.
  EXPECT_FALSE(V().PageControl()->isTabVisible(V().PageControl()->indexOf(V().findChild<QWidget*>("TabSheetAbout"))));

  Trigger("MenuItemHelpContents");
  // The messages were not cleared before, so a count of one also shows that the About page raised
  // no message of its own.
  ASSERT_EQ(url_ui_->messages.size(), 1u);
  EXPECT_TRUE(url_ui_->messages[0].text.startsWith(QStringLiteral("To open image press \u201cO\u201d key.")));
}

TEST_F(HelpMenuTest, HelpKeysShowTheKeyHelpOnTheImagePageOnly) {
  for (const Qt::Key key : {Qt::Key_F1, Qt::Key_Help}) {
    SCOPED_TRACE(key);
    // Each pass ends on another page, so the image page is selected again before the key is sent.
    V().PageControl()->setCurrentWidget(V().findChild<QWidget*>("TabSheetImage"));
    url_ui_->messages.clear();
    QTest::keyClick(&V(), key);
    ASSERT_EQ(url_ui_->messages.size(), 1u);
    EXPECT_EQ(url_ui_->messages[0].text, viewer::KeyHelpText());
    Trigger("MenuFileConverter");  // another page: the key does nothing there
    url_ui_->messages.clear();
    QTest::keyClick(&V(), key);
    EXPECT_TRUE(url_ui_->messages.empty());
  }
}

// Encodes a ridge pattern, sends it through the two stream buttons, then decodes the saved file
// and compares it with the turned original.
TEST_F(HelpMenuTest, WsqThroughMemoryStreamsTurnsTheImage) {
  const int w = 300, h = 200;
  const std::vector<uint8_t> ridge = fixture::RidgeImage(w, h);
  std::vector<uint8_t> stream;
  ASSERT_EQ(codec::wsq_encode_buffer(ridge, w, h, 2.25, 500, "", stream), 1);
  const std::string in = dir_.File("in.wsq"), out = dir_.File("out.wsq");
  // The temporary stream is closed at the end of the statement, so the whole file is on disk
  // before the viewer reads it.
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()), std::streamsize(stream.size()));
  // File choices are queued before the click, which takes the next one in place of a real dialog.
  url_ui_->files.push_back({QString::fromStdString(in), 1});
  V().findChild<QPushButton*>("WSQtoStreamButton")->click();
  // The second button must be enabled by the first step; a click on a disabled button does nothing
  // and no output would be written.
  EXPECT_TRUE(V().findChild<QPushButton*>("StreamToWSQButton")->isEnabled());
  url_ui_->files.push_back({QString::fromStdString(out), 1});
  V().findChild<QPushButton*>("StreamToWSQButton")->click();

  std::ifstream f(out, std::ios::binary);
  const std::vector<uint8_t> written{std::istreambuf_iterator<char>(f), {}};
  std::vector<uint8_t> pixels;
  int ow = 0, oh = 0, ppi = 0;
  std::optional<std::string> comment;
  ASSERT_EQ(codec::wsq_decode_buffer(written, pixels, ow, oh, ppi, comment), 1);
  EXPECT_EQ(ow, w);
  EXPECT_EQ(oh, h);
  EXPECT_EQ(ppi, 500);
  EXPECT_EQ(comment, std::optional<std::string>("Halvory"));
  // The decoded image is the original turned by 180 degrees (within WSQ's loss).
  double se = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Output pixel (0, 0) is compared with original pixel (299, 199), index 199 * 300 + 299 =
      // 59999, the last one. Without the turn the ridges would not line up.
      const double d = double(pixels[size_t(y) * w + x]) - ridge[size_t(h - 1 - y) * w + (w - 1 - x)];
      se += d * d;
    }
  // WSQ is lossy, so the mean squared error is bounded instead of asking for equal pixels; 60 is a
  // typical deviation of about 7.7 grey levels.
  EXPECT_LT(se / (w * h), 60.0);
}

}  // namespace
