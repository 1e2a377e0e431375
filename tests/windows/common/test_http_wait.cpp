// The update check's wait: a server that accepts and never answers keeps
// the program's events going, and the user's Cancel ends the wait. Nothing
// here is timed: each step is an event handled while the request waits, and
// the time-outs are long enough that only the cancel can end the wait.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProgressDialog>
#include <QTcpServer>
#include <QTimer>

#include "record_layer/store.h"
#include "support/store_fixture.h"
#include "support/window_test_support.h"
#include "windows/common/http_get.h"
#include "windows/main_form/pellomar_main_form.h"

namespace {

class HttpWaitTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    Init();
    ASSERT_TRUE(silent_.listen(QHostAddress::LocalHost));  // accepts, reads nothing, answers nothing
  }
  QUrl SilentUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent_.serverPort())); }

  wtest::FakeUiScope ui_;
  QTcpServer silent_;
};

TEST_F(HttpWaitTest, APostedEventIsHandledWhileTheRequestWaitsAndItsCancelEndsTheWait) {
  bool handled = false;
  bool cancel = false;
  // Posted before the request starts: only the request's own event loop can handle it.
  QTimer::singleShot(0, [&] {
    handled = true;
    cancel = true;
  });
  const windows::HttpReply reply =
      windows::HttpGet(SilentUrl(), 60000, 64 * 1024, [&] { return cancel; });
  EXPECT_TRUE(handled);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, QStringLiteral("cancelled"));
}

// Handled again and again while a request waits, until its note is up;
// then the note's Cancel is pressed.
class PressCancelOnTheNote {
 public:
  void Post() { QTimer::singleShot(0, [this] { Look(); }); }
  bool shown = false;
  int looks = 0;

 private:
  void Look() {
    ++looks;
    QProgressDialog* wait = nullptr;
    for (QWidget* w : QApplication::allWidgets())
      if (w->objectName() == QStringLiteral("HttpWaitDialog")) wait = qobject_cast<QProgressDialog*>(w);
    if (!wait || !wait->isVisible()) {
      QTimer::singleShot(10, [this] { Look(); });
      return;
    }
    shown = true;
    wait->cancel();
  }
};

TEST_F(HttpWaitTest, TheWaitNoteOfTheUpdateCheckCancelsTheRequest) {
  TMainNISTForm form;
  form.show();
  form.activateWindow();
  QCoreApplication::processEvents();  // the platform's activation is queued

  // The note's Cancel ends the request itself (its time-out is 30 s).
  PressCancelOnTheNote direct;
  direct.Post();
  const windows::HttpReply reply = windows::HttpGetCancellable(SilentUrl());
  EXPECT_TRUE(direct.shown);
  EXPECT_EQ(reply.error, QStringLiteral("cancelled"));

  // From the Help menu: the note comes up and, cancelled, leaves the window usable.
  const std::string ini = nist::Store().window_ini_path;
  ASSERT_FALSE(ini.empty());
  fixture::WriteFile(ini, "[Update]\nserver_address=" + SilentUrl().toString().toStdString() + "\n");
  PressCancelOnTheNote from_menu;
  from_menu.Post();
  form.findChild<QAction*>("MenuCheckForNISTUpdates")->trigger();
  EXPECT_TRUE(from_menu.shown);
  EXPECT_TRUE(ui_->messages.empty());  // a cancel says nothing more
  EXPECT_TRUE(form.isEnabled());
}

}  // namespace
