// The batch export window beside the main window: a run with a slow reader,
// stopped half way; runs on several workers; the record-type rows; the
// checks before a run.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <filesystem>

#include "record_layer/transaction_file.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/window_test_support.h"
#include "windows/batch_export/nist_batch_extractor_form.h"
#include "windows/main_form/main_form_texts.h"
#include "windows/main_form/pellomar_main_form.h"

namespace {

namespace fs = std::filesystem;

std::string Transaction(const std::string& text) {
  return fixture::TransactionBuilder().Tagged(2, 0, {{3, text}}).Tagged(10, 1, {{11, "JPEGB"}}, "jpeg").BuildString();
}

class BatchFormTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    Init();
    form_ = std::make_unique<TMainNISTForm>();
    const std::string own = dir_.File("own.an2");
    fixture::WriteFile(own, Transaction("main window"));
    form_->FileOpen1Accept(QString::fromStdString(own));
    ui_->messages.clear();
    form_->findChild<QAction*>("MenuFileConverterNIST")->trigger();
    batch_ = form_->BatchExtractorForm();
  }
  template <class T>
  T* Child(const char* name) {
    return batch_->findChild<T*>(QString::fromLatin1(name));
  }
  QPushButton* Button(const char* name) { return Child<QPushButton>(name); }
  void SetDirectories(const fs::path& in, const fs::path& out) {
    Child<QLineEdit>("InputDirectoryEdit")->setText(QString::fromStdString(in.string()));
    Child<QLineEdit>("OutputDirectoryEdit")->setText(QString::fromStdString(out.string()));
  }

  wtest::FakeUiScope ui_;
  fixture::TempDir dir_;
  std::unique_ptr<TMainNISTForm> form_;
  TNISTbatchExtractorForm* batch_ = nullptr;
};

TEST_F(BatchFormTest, StopsHalfWayAndLeavesTheMainTransactionAlone) {
  ASSERT_TRUE(batch_->isVisible());
  EXPECT_EQ(batch_->windowTitle(), QStringLiteral("NIST batch extractor"));
  const fs::path in = fs::path(dir_.path()) / "in";
  const fs::path out = fs::path(dir_.path()) / "out";
  for (int i = 0; i < 6; ++i) fixture::WriteFile((in / ("f" + std::to_string(i) + ".nist")).string(), Transaction("run"));
  fs::create_directories(out);
  SetDirectories(in, out);
  const int64_t own_length = S().buffer_length;
  form_->setWindowModified(true);  // Save has something to save

  int reads = 0;
  bool checked_during_run = false;
  batch_->SetTransactionReader([&](const std::string& path) {
    if (++reads == 1) {
      // During the run: nothing may replace or save the main window's transaction.
      EXPECT_NE(&nist::Store(), &S());
      EXPECT_FALSE(form_->findChild<QAction*>("FileOpen1")->isEnabled());
      EXPECT_FALSE(form_->findChild<QAction*>("MenuSaveNIST")->isEnabled());
      EXPECT_FALSE(form_->findChild<QAction*>("FileSaveAs1")->isEnabled());
      EXPECT_FALSE(Button("StartConversionButton")->isEnabled());
      EXPECT_TRUE(Button("StopConversionButton")->isEnabled());
    }
    if (reads == 2) {
      // Pressed while the second file is in hand: handled at the next pump.
      QTimer::singleShot(0, batch_, [&] {
        Button("StopConversionButton")->click();
        EXPECT_TRUE(batch_->Running());
        EXPECT_FALSE(Button("StartConversionButton")->isEnabled());  // not before the run has ended
        EXPECT_TRUE(Button("CloseButton")->isEnabled());
        EXPECT_FALSE(Button("StopConversionButton")->isEnabled());
        checked_during_run = true;
      });
    }
    return nist::ReadTransactionFile(path);
  });
  QSignalSpy progress(Child<QProgressBar>("ProgressBar"), &QProgressBar::valueChanged);

  Button("StartConversionButton")->click();

  EXPECT_TRUE(checked_during_run);
  EXPECT_EQ(reads, 2);
  ASSERT_EQ(progress.count(), 2);
  EXPECT_EQ(progress[0][0].toInt(), 16);
  EXPECT_EQ(progress[1][0].toInt(), 33);
  EXPECT_EQ(Child<QLabel>("ProgressLabel")->text(), QStringLiteral("33 %"));
  EXPECT_TRUE(batch_->LastSummary().stopped);
  EXPECT_EQ(batch_->LastSummary().files_exported, 2);
  int folders = 0;
  for (const auto& e : fs::directory_iterator(out)) folders += fs::exists(e.path() / "type10_1.jpg") ? 1 : 0;
  EXPECT_EQ(folders, 2);

  EXPECT_FALSE(batch_->Running());
  EXPECT_TRUE(Button("StartConversionButton")->isEnabled());
  EXPECT_TRUE(form_->findChild<QAction*>("FileOpen1")->isEnabled());
  EXPECT_TRUE(form_->findChild<QAction*>("MenuSaveNIST")->isEnabled());
  EXPECT_EQ(&nist::Store(), &S());
  EXPECT_EQ(S().buffer_length, own_length);
  ASSERT_EQ(S().List(2).size(), 1u);
  EXPECT_EQ(S().List(2)[0]->field_table.Value(3), "main window");
  // The run says it was stopped, in the image converter's words.
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, QStringLiteral("Conversion stopped.\nNumber of converted files: 2"));
  EXPECT_EQ(ui_->messages[0].kind, windows::DialogKind::Information);

  // Stop before the first file (at the run's first pump): nothing exported, and said so.
  ui_->messages.clear();
  reads = 0;
  QTimer::singleShot(0, batch_, [&] { Button("StopConversionButton")->click(); });
  Button("StartConversionButton")->click();
  EXPECT_EQ(reads, 0);
  EXPECT_TRUE(batch_->LastSummary().stopped);
  EXPECT_EQ(batch_->LastSummary().files_exported, 0);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, QStringLiteral("Conversion stopped.\nNumber of converted files: 0"));
}

TEST_F(BatchFormTest, BadFilesAreReportedTogetherAtTheEndEachByName) {
  const fs::path in = fs::path(dir_.path()) / "in";
  const fs::path out = fs::path(dir_.path()) / "out";
  fixture::WriteFile((in / "a.nist").string(), "not a transaction");
  fixture::WriteFile((in / "b.nist").string(), Transaction("run"));
  fixture::WriteFile((in / "c.nist").string(), "neither is this");
  fs::create_directories(out);
  SetDirectories(in, out);
  Button("StartConversionButton")->click();
  EXPECT_EQ(batch_->LastSummary().files_found, 3);
  EXPECT_EQ(batch_->LastSummary().files_exported, 1);
  EXPECT_EQ(batch_->LastSummary().files_failed, 2);
  ASSERT_EQ(ui_->messages.size(), 1u);  // one box, after the run
  const QString text = ui_->messages[0].text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("Files that failed: 2 of 3"))) << text.toStdString();
  for (const char* bad : {"a.nist", "c.nist"})
    EXPECT_TRUE(text.contains(QString::fromStdString((in / bad).string()))) << bad << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("b.nist"))) << text.toStdString();
  EXPECT_TRUE(Button("StartConversionButton")->isEnabled());
}

// Closing the main window while an export runs asks whether to stop it.
// Yes: the run stops after the file in hand, then every window closes. No:
// the main window closes and the extractor stays, on its own, until the run
// has written every file, then closes too. Cancel: nothing closes.
// Closing the extractor itself asks whether to stop the export and close:
// Yes stops it as Stop does, with its notice, and the extractor closes when
// the run has ended; No keeps the extractor and the run. The run never goes
// on out of sight, from its first pump on, and the main window's file
// commands come back at its end.
TEST_F(BatchFormTest, ClosingAWindowDuringARunAsksWhetherToStopIt) {
  const QString stop_and_close =
      QStringLiteral("The export is still running.\nDo you want to stop the conversion and close this window?");
  struct Case {
    bool extractor;  // the window closed: the extractor, or the main window
    windows::Answer answer;
    int closed_at_read;  // 0: at the run's first pump, before any file
    bool closed_at_once;  // what close() gave
    int exported;
    bool main_open_after_run;
    bool extractor_open_after_run;
  };
  const Case cases[] = {
      {false, windows::Answer::Yes, 2, false, 2, false, false},
      {false, windows::Answer::No, 2, true, 6, false, false},
      {false, windows::Answer::Cancel, 2, false, 6, true, true},
      {true, windows::Answer::Yes, 2, false, 2, true, false},
      {true, windows::Answer::No, 2, false, 6, true, true},
      {true, windows::Answer::Yes, 0, false, 0, true, false},
  };
  for (const Case& c : cases) {
    const std::string name =
        (c.extractor ? "extractor" : "main") + std::to_string(int(c.answer)) + "_" + std::to_string(c.closed_at_read);
    SCOPED_TRACE(name);
    form_.reset();
    SetUp();  // a fresh main window with its extractor shown
    form_->show();
    const fs::path in = fs::path(dir_.path()) / ("in" + name);
    const fs::path out = fs::path(dir_.path()) / ("out" + name);
    for (int i = 0; i < 6; ++i) fixture::WriteFile((in / ("f" + std::to_string(i) + ".nist")).string(), Transaction("run"));
    fs::create_directories(out);
    SetDirectories(in, out);
    ui_->answers = {c.answer};
    int reads = 0;
    bool closed = false, main_shown = true, main_enabled = true, alone = false, shown = false, shown_later = false;
    const auto close_now = [&] {
      closed = c.extractor ? batch_->close() : form_->close();
      main_shown = form_->isVisible();
      main_enabled = form_->isEnabled();
      alone = batch_->isVisible() && batch_->isWindow() && batch_->parentWidget() == nullptr;
      shown = batch_->isVisible();
    };
    batch_->SetTransactionReader([&](const std::string& path) {
      if (++reads == c.closed_at_read) close_now();
      if (reads == 5) shown_later = batch_->isVisible();
      return nist::ReadTransactionFile(path);
    });
    if (c.closed_at_read == 0) QTimer::singleShot(0, batch_, close_now);
    Button("StartConversionButton")->click();
    EXPECT_EQ(closed, c.closed_at_once);
    EXPECT_EQ(main_shown, !c.closed_at_once);
    EXPECT_EQ(main_enabled, c.extractor || c.answer != windows::Answer::Yes);  // Yes: nothing changes while the run ends
    EXPECT_EQ(alone, !c.extractor && c.answer == windows::Answer::No);
    EXPECT_TRUE(shown);
    if (c.exported == 6) {
      EXPECT_TRUE(shown_later);
    }
    EXPECT_EQ(batch_->LastSummary().files_exported, c.exported);
    int folders = 0;
    for (const auto& e : fs::directory_iterator(out)) folders += fs::exists(e.path() / "type10_1.jpg") ? 1 : 0;
    EXPECT_EQ(folders, c.exported);
    // The extractor's own Yes is a Stop: its notice says so.
    const bool notice = c.extractor && c.answer == windows::Answer::Yes;
    ASSERT_EQ(ui_->messages.size(), notice ? 2u : 1u);
    EXPECT_EQ(ui_->messages[0].text, c.extractor ? stop_and_close : windows::kBatchRunningQuestion);
    EXPECT_EQ(ui_->messages[0].buttons, c.extractor ? windows::Buttons::YesNo : windows::Buttons::YesNoCancel);
    if (notice) {
      EXPECT_EQ(ui_->messages[1].text,
                QStringLiteral("Conversion stopped.\nNumber of converted files: ") + QString::number(c.exported));
    }

    QCoreApplication::processEvents();  // the close that waited for the run's end
    EXPECT_FALSE(batch_->Running());
    EXPECT_EQ(form_->isVisible(), c.main_open_after_run);
    EXPECT_EQ(batch_->isVisible(), c.extractor_open_after_run);
    EXPECT_TRUE(form_->isEnabled());
    for (const char* action : {"FileOpen1", "FileSaveAs1"})
      EXPECT_TRUE(form_->findChild<QAction*>(action)->isEnabled()) << action;
    EXPECT_EQ(ui_->messages.size(), notice ? 2u : 1u);
  }
}

// More failures than the box's text holds: the text counts the rest, the
// box's details hold every message, each by its file, to read and copy.
TEST_F(BatchFormTest, EveryFailureIsInTheBoxDetails) {
  const fs::path in = fs::path(dir_.path()) / "in";
  const fs::path out = fs::path(dir_.path()) / "out";
  constexpr int kBad = 23;
  for (int i = 0; i < kBad; ++i) fixture::WriteFile((in / ("bad" + std::to_string(i) + ".nist")).string(), "not one");
  fs::create_directories(out);
  SetDirectories(in, out);
  Button("StartConversionButton")->click();
  ASSERT_EQ(ui_->messages.size(), 1u);
  const wtest::FakeUi::Message& box = ui_->messages[0];
  EXPECT_TRUE(box.text.endsWith(QStringLiteral("... and 18 more messages (all of them in the details)."))) << box.text.toStdString();
  for (int i = 0; i < kBad; ++i)
    EXPECT_TRUE(box.details.contains(QString::fromStdString((in / ("bad" + std::to_string(i) + ".nist")).string()) +
                                     QStringLiteral(":\n")))
        << i << "\n" << box.details.toStdString();
}

// On several workers the window shows what it shows on one: every progress
// position in order (painted or not), the same failures in the same box, the
// same files; after the run the bar and its label are painted again.
TEST_F(BatchFormTest, WorkersGiveTheProgressAndMessagesOfOne) {
  const fs::path in = fs::path(dir_.path()) / "in";
  constexpr int kFiles = 12;
  for (int i = 0; i < kFiles; ++i)
    fixture::WriteFile((in / ("f" + std::to_string(i) + ".nist")).string(),
                       i % 5 == 2 ? "not a transaction" : Transaction("file " + std::to_string(i)));
  std::vector<int> expected;
  for (int k = 0; k < kFiles; ++k) expected.push_back(nist::ProgressPercent(k, kFiles));
  auto* bar = Child<QProgressBar>("ProgressBar");
  QString first_text;
  for (unsigned threads : {1u, 2u, 4u, 8u}) {
    const fs::path out = fs::path(dir_.path()) / ("out" + std::to_string(threads));
    fs::create_directories(out);
    SetDirectories(in, out);
    batch_->SetWorkerCount(threads);
    ui_->messages.clear();
    QSignalSpy progress(bar, &QProgressBar::valueChanged);
    Button("StartConversionButton")->click();
    std::vector<int> shown;
    for (const auto& args : progress) shown.push_back(args[0].toInt());
    if (!shown.empty() && shown.front() == 0) shown.erase(shown.begin());  // the start's reset
    EXPECT_EQ(shown, expected) << threads;
    EXPECT_EQ(Child<QLabel>("ProgressLabel")->text(), QStringLiteral("100 %")) << threads;
    EXPECT_TRUE(bar->updatesEnabled()) << threads;
    EXPECT_TRUE(Child<QLabel>("ProgressLabel")->updatesEnabled()) << threads;
    EXPECT_EQ(batch_->LastSummary().files_exported, kFiles - 2) << threads;
    ASSERT_EQ(ui_->messages.size(), 1u) << threads;
    if (threads == 1) first_text = ui_->messages[0].text;
    EXPECT_EQ(ui_->messages[0].text, first_text) << threads;
    int folders = 0;
    for (const auto& e : fs::directory_iterator(out)) folders += fs::exists(e.path() / "type2_0.txt") ? 1 : 0;
    EXPECT_EQ(folders, kFiles - 2) << threads;
  }
}

TEST_F(BatchFormTest, RecordTypeRows) {
  auto* list = Child<QListWidget>("ExportCheckListBox");
  ASSERT_EQ(list->count(), 25);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(list->item(row)->checkState(), Qt::Checked) << row;
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("Type 2 - User-defined descriptive text record"));

  list->setCurrentRow(2);
  list->item(2)->setCheckState(Qt::Unchecked);
  batch_->ExportCheckListBoxClick();
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  EXPECT_FALSE(batch_->RecordTypeFlags()[nist::TypeSlot(2)]);
  EXPECT_TRUE(batch_->RecordTypeFlags()[nist::TypeSlot(99)]);

  list->setCurrentRow(0);
  list->item(0)->setCheckState(Qt::Checked);
  batch_->ExportCheckListBoxClick();
  for (int row = 1; row < 25; ++row) EXPECT_EQ(list->item(row)->checkState(), Qt::Checked) << row;
  for (bool flag : batch_->RecordTypeFlags()) EXPECT_TRUE(flag);
}

TEST_F(BatchFormTest, ChecksBeforeARun) {
  const fs::path in = fs::path(dir_.path()) / "in";
  fixture::WriteFile((in / "a.nist").string(), Transaction("run"));
  const struct {
    fs::path output;
    std::vector<windows::Answer> answers;
    QString message;
  } cases[] = {
      {"", {}, QStringLiteral("Please enter output directory.")},
      {fs::path(dir_.path()) / "new", {windows::Answer::Cancel},
       QStringLiteral("Selected output directory does not exist.\nDo you want to create this directory?")},
      {fs::path(dir_.path()) / "no" / "parent", {windows::Answer::Ok},
       QStringLiteral("Error: output directory cannot be created.")},
  };
  for (const auto& c : cases) {
    ui_->messages.clear();
    ui_->answers.assign(c.answers.begin(), c.answers.end());
    SetDirectories(in, c.output);
    Button("StartConversionButton")->click();
    ASSERT_FALSE(ui_->messages.empty()) << c.output;
    EXPECT_EQ(ui_->messages.back().text, c.message);
    EXPECT_TRUE(Button("StartConversionButton")->isEnabled());
    EXPECT_FALSE(Button("StopConversionButton")->isEnabled());
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);  // own.an2, in

  // The settings follow the window: written when it closes, read when it is shown.
  SetDirectories(in, "/somewhere");
  batch_->close();
  Child<QLineEdit>("InputDirectoryEdit")->clear();
  form_->findChild<QAction*>("MenuFileConverterNIST")->trigger();
  EXPECT_EQ(Child<QLineEdit>("InputDirectoryEdit")->text().toStdString(), in.string());
  EXPECT_EQ(Child<QLineEdit>("OutputDirectoryEdit")->text(), QStringLiteral("/somewhere"));
}

}  // namespace
