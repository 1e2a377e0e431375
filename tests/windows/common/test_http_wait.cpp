// The update check's wait: a server that accepts and never answers keeps
// the program's events going, and the user's Cancel ends the wait at once,
// with nothing more shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTcpServer>
#include <QTimer>

#include "record_layer/store.h"
#include "support/store_fixture.h"
#include "support/window_test_support.h"
#include "windows/main_form/pellomar_main_form.h"

namespace {

class HttpWaitTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  wtest::FakeUiScope ui_;
};

TEST_F(HttpWaitTest, AServerThatNeverAnswersCanBeCancelled) {
  QTcpServer silent;  // accepts, reads nothing, answers nothing
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  TMainNISTForm form;
  form.show();
  const std::string ini = nist::Store().window_ini_path;
  ASSERT_FALSE(ini.empty());
  fixture::WriteFile(ini, "[Update]\nserver_address=http://127.0.0.1:" + std::to_string(silent.serverPort()) + "\n");

  bool shown = false;
  int ticks = 0;
  QTimer tick;  // the program's own events while the request waits
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(20);
  QTimer::singleShot(800, [&] {
    // Over the active window when there is one, else on its own.
    QProgressDialog* wait = form.findChild<QProgressDialog*>(QStringLiteral("HttpWaitDialog"));
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!wait && w->objectName() == QStringLiteral("HttpWaitDialog")) wait = qobject_cast<QProgressDialog*>(w);
    ASSERT_NE(wait, nullptr);
    shown = wait->isVisible();
    wait->cancel();
  });
  QElapsedTimer clock;
  clock.start();
  form.findChild<QAction*>("MenuCheckForNISTUpdates")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_GT(ticks, 10);
  EXPECT_TRUE(ui_->messages.empty());  // a cancel is no server failure: nothing more is shown
  EXPECT_TRUE(form.isEnabled());
}

}  // namespace
