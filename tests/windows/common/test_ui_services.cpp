// Qt's own message box: details given with a message are in the box as a
// text to scroll, select and copy.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <string>
#include <vector>

#include "support/window_test_support.h"
#include "windows/common/batch_failures.h"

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

// A run's failure summary of many long messages fits the screen it opens
// on, with its details shown too, and the details hold every message whole.
TEST(QtUiServices, FailureSummaryFitsTheScreenWithItsDetailsOpen) {
  auto previous = windows::SetUiServices(nullptr);
  std::vector<std::string> messages;
  for (int i = 0; i < 40; ++i)
    messages.push_back(windows::NamedByFile(
        "/home/someone/transactions/of/a/long/folder/name/transaction_" + std::to_string(i) + ".nist",
        "Error: Type-14 record with IDC " + std::to_string(i) +
            " is cut short: the file ends 1234 bytes before the record does, and its image cannot be read.\n"
            "Unable to decode Record Type = 14\nExiting..."));
  const windows::BatchFailures summary = windows::BatchFailuresText(40, 60, messages);
  int available = 0, closed = 0, open = 0;
  QString details;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    available = box->screen()->availableGeometry().height();
    closed = box->frameGeometry().height();
    for (QAbstractButton* button : box->buttons())
      if (box->buttonRole(button) == QMessageBox::ActionRole) button->click();
    QApplication::processEvents();
    open = box->frameGeometry().height();
    details = box->detailedText();
    box->accept();
  });
  windows::Ui().ShowMessage(nullptr, QStringLiteral("t"), QString::fromStdString(summary.text),
                            windows::DialogKind::Error, windows::Buttons::Ok, QString::fromStdString(summary.details));
  EXPECT_GT(available, 0);
  EXPECT_LE(closed, available);
  EXPECT_GT(open, closed);  // the details did open
  EXPECT_LE(open, available);
  for (const std::string& message : messages) EXPECT_TRUE(details.contains(QString::fromStdString(message)));
  windows::SetUiServices(std::move(previous));
}

}  // namespace
