// Qt's own message box: details given with a message are in the box as a
// text to scroll, select and copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>

#include "support/window_test_support.h"

namespace {

TEST(QtUiServices, DetailsAreAScrollableTextInTheBox) {
  auto previous = windows::SetUiServices(nullptr);  // Qt's own
  QString details_shown, text_shown;
  bool read_only = false;
  for (const QString& details : {QStringLiteral("a.nist:\nbad\n\nb.nist:\nworse"), QString()}) {
    details_shown = QStringLiteral("unset");
    QTimer::singleShot(0, [&] {  // runs in the box's own event loop
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      text_shown = box->text();
      details_shown = box->detailedText();
      if (auto* edit = box->findChild<QTextEdit*>()) read_only = edit->isReadOnly();
      box->accept();
    });
    windows::Ui().ShowMessage(nullptr, QStringLiteral("t"), QStringLiteral("Files that failed: 2 of 2"),
                              windows::DialogKind::Error, windows::Buttons::Ok, details);
    EXPECT_EQ(text_shown, QStringLiteral("Files that failed: 2 of 2"));
    EXPECT_EQ(details_shown, details);
    if (!details.isEmpty()) {
      EXPECT_TRUE(read_only);
    }
  }
  windows::SetUiServices(std::move(previous));
}

}  // namespace
