/*
 * Drives the main window through its actions, handlers and synthetic key events, then compares
 * captions, pages and grids with the library's store, reached by S(), and with the bytes on disk.
 * Messages and file dialogs go to a scripted ui_: answers and file choices are queued before the
 * step that needs them, while shown messages and dialogs pile up until a test clears them. The
 * usual path is to write a sample into the temporary folder, open it with FileOpen1Accept, act,
 * and read the result back. The store is shared by successive forms, so what one form leaves there
 * is still there for the next. The XML tests edit the store's document directly and save it
 * through the window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <optional>
#include <tuple>

#include "platform/ini_file.h"
#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "display/record_pages.h"
#include "image_codecs/codec_api.h"
#include "support/synthetic_images.h"
#include "support/window_test_support.h"
#include "support/xml_builder.h"
#include "support/xml_schema_check.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/schema/element_values.h"
#include "record_layer/record_deletion.h"
#include "windows/batch_export/nist_batch_extractor_form.h"
#include "windows/field_dialog/insert_text_into_nist_file_form.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/viewer/lumatrel_main_form.h"
#include "windows/common/field_table_model.h"
#include "windows/main_form/main_form_texts.h"

namespace {

using windows::Answer;
using windows::FileChoice;

const QString kTitle = QStringLiteral("Halvory Pellomar (ANSI/NIST-ITL 1-2000)");

class MainFormTest : public fixture::StoreTest {
 protected:
  // The form is not built here: several tests must write the INI file or a sample before a window
  // reads it.
  void SetUp() override { Init(); }

  std::string IniPath() const { return Home() + "/.config/Halvory/Pellomar/Pellomar.ini"; }

  // A transaction with Type-2, two Type-10 records (IDC 3 and 5) and a Type-8.
  std::string Sample() const {
    // Field 3 differs between the two Type-10 records (FACE and SMT), so a grid cell tells which
    // one is shown. Field 600 of the Type-2 record gives the tests a value far down that page's
    // long grid.
    return fixture::TransactionBuilder()
        .Tagged(2, 1, {{18, "SMITH, JOHN"}, {600, "far"}})
        .Tagged(10, 3, {{3, "FACE"}, {5, "20240101"}})
        .Tagged(10, 5, {{3, "SMT"}, {5, "20240202"}})
        .BuildString();
  }
  QString WriteSample(const std::string& name) {
    const std::string path = dir_.File(name);
    fixture::WriteFile(path, Sample());
    return QString::fromStdString(path);
  }

  // Gives record types in tab order, not tab indexes: index 9 gives 10 and index 23 gives 99. The
  // About page, at index kTypeCount, comes out as 0, so it cannot be mistaken for a record type.
  std::vector<int> VisibleTabs(const TMainNISTForm& form) const {
    std::vector<int> out;
    for (int i = 0; i < form.PageControl()->count(); ++i)
      if (form.PageControl()->isTabVisible(i)) out.push_back(i < nist::kTypeCount ? nist::kRecordTypes[i] : 0);
    return out;
  }

  // As members, the scripted services and the folder outlive the forms that tests create as
  // locals, so a message shown while a form closes still has somewhere to go.
  wtest::FakeUiScope ui_;
  fixture::TempDir dir_;
};

TEST_F(MainFormTest, StartsWithAnEmptyTraditionalTransaction) {
  // Stored view modes are read but never take effect.
  fixture::WriteFile(IniPath(), "[Type4]\nType4ScreenViewType=1\n[Type2]\nType2FieldNames=7\n");
  TMainNISTForm form;
  EXPECT_EQ(wtest::ShownCaption(form), kTitle);
  EXPECT_EQ(VisibleTabs(form), std::vector<int>{1});
  EXPECT_EQ(form.PageControl()->tabText(0), QStringLiteral("1 Transaction information record"));
  EXPECT_EQ(form.PageControl()->tabText(23), QStringLiteral("99 CBEFF biometric data record"));
  EXPECT_FALSE(form.isWindowModified());
  // The stored value for Type-4 was 1, yet Types 3 to 6 all start in mode 2.
  for (int t = 3; t <= 6; ++t) EXPECT_EQ(form.HandsViewMode(t), 2) << t;
  EXPECT_EQ(S().type2_field_names, 0);
  EXPECT_EQ(form.ComboBox(2)->currentIndex(), 0);
  EXPECT_EQ(form.ComboBox(4)->currentIndex(), 1);

  const windows::FieldTableModel* type1 = form.GridModel(1);
  ASSERT_EQ(type1->rowCount(), 18);  // 19 rows, the first one the header
  // CellText takes the column first and then the row, and counts the header as row 0, so row 2 is
  // field 2. The model's own rowCount leaves the header out, hence 18.
  EXPECT_EQ(type1->CellText(1, 2), QStringLiteral("0300"));
  // The literal is split after \x1F because a hex escape takes in every hex digit that follows;
  // written as one piece, the 0 would become part of the escape.
  EXPECT_EQ(type1->CellText(1, 3), QStringLiteral("1\x1F" "0"));
  EXPECT_EQ(type1->CellText(0, 3), QStringLiteral("CNT"));
  EXPECT_EQ(type1->CellText(1, 11), QStringLiteral("19.69"));

  // A finger without a print still has a picture, a 100 by 100 placeholder, so the label is not
  // blank.
  const QImage empty_finger = form.FingerImage(4, 1)->pixmap().toImage();
  EXPECT_EQ(empty_finger.size(), QSize(100, 100));
  EXPECT_EQ(empty_finger.pixelColor(1, 1), QColor(0, 128, 0));
  const windows::FingerprintHeader& header = form.FingerprintRequest().header;
  EXPECT_EQ(header.imp, 29);
  EXPECT_EQ(header.fgp[1], 255);
  EXPECT_EQ(header.record_type, 4);
  EXPECT_TRUE(form.SelectedField().field_list.isEmpty());
  // The delayed open is armed only for a window that was given a path.
  EXPECT_FALSE(form.OpenTimer()->isActive());
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_TRUE(form.findChild<QAction*>("MenuInsertRecord")->isEnabled());
}

TEST_F(MainFormTest, OpensTheCommandLineFileAfterASecond) {
  const QString path = WriteSample("first.an2");
  // The constructor only arms the timer. Neither the file nor an empty transaction is in the store
  // yet, as the zero buffer length shows.
  TMainNISTForm form(path);
  EXPECT_TRUE(form.OpenTimer()->isActive());
  EXPECT_EQ(form.OpenTimer()->interval(), 1000);
  EXPECT_TRUE(form.OpenTimer()->isSingleShot());
  EXPECT_EQ(S().buffer_length, 0);  // nothing is created at start
  EXPECT_EQ(VisibleTabs(form), std::vector<int>{1});

  // The second is the timer's; its expiry is brought forward, not waited for.
  form.OpenTimer()->start(0);
  while (form.OpenTimer()->isActive()) QCoreApplication::processEvents();
  // A single-shot timer turns inactive just before it calls its handler, and both happen within
  // one processEvents call, so the open has finished when the loop above ends.
  EXPECT_EQ(wtest::ShownCaption(form), kTitle + QStringLiteral(" - first.an2"));
  EXPECT_EQ(VisibleTabs(form), (std::vector<int>{1, 2, 10}));
  EXPECT_EQ(form.ListBox(10)->count(), 2);
  EXPECT_EQ(form.ListBox(10)->item(1)->text(), QStringLiteral("5"));
  // Opening does not make the file the save target, which is why the first Save after an open asks
  // for a name.
  EXPECT_TRUE(form.CurrentFileName().isEmpty());
  EXPECT_TRUE(form.PageControl()->isEnabled());
}

TEST_F(MainFormTest, FailedOpenLeavesAnEmptyTransaction) {
  const std::string cut = dir_.File("cut.an2");
  // Thirty bytes end inside the Type-1 record, so the file looks like a traditional transaction
  // but its first record is incomplete.
  fixture::WriteFile(cut, Sample().substr(0, 30));
  const std::pair<std::string, QString> refused[] = {
      {cut, QStringLiteral("Error: Type-1 record cannot be read: ")},
      {dir_.File("missing.nist"), QStringLiteral("Error: file not found. Unable to read file:\n")},
  };
  std::unique_ptr<TMainNISTForm> started;
  for (const auto& [path, message] : refused) {
    SCOPED_TRACE(path);
    ui_->messages.clear();
    started.reset();  // one main window at a time: each installs its message sink
    started = std::make_unique<TMainNISTForm>(QString::fromStdString(path));
    // Calls the timer's handler directly, so the test does not wait for the second to pass.
    started->DelayedOpenFileTimerTimer();
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_TRUE(ui_->messages[0].text.startsWith(message)) << ui_->messages[0].text.toStdString();
    EXPECT_EQ(wtest::ShownCaption(*started), kTitle + windows::kUntitledTraditional);
    EXPECT_EQ(VisibleTabs(*started), std::vector<int>{1});
    // Tells this state from the one before the timer fires, when the length is 0: after a refused
    // file a new empty transaction has been created.
    EXPECT_GT(S().buffer_length, 0);
  }
  // The form from the last round, which holds the untitled transaction left by the missing file.
  TMainNISTForm& form = *started;

  // An ".xml" name that fails to read gives its one message, no warning.
  ui_->messages.clear();
  const std::string bad = dir_.File("SAMPLE.XML");
  fixture::WriteFile(bad, "<not closed");
  form.FileOpen1Accept(QString::fromStdString(bad));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_TRUE(ui_->messages[0].text.startsWith(QStringLiteral("Error")));
  EXPECT_EQ(wtest::ShownCaption(form), kTitle + windows::kUntitledTraditional);
  // The name alone must not switch the encoding: the file could not be read, so the traditional
  // transaction stays.
  EXPECT_EQ(S().current_encoding, nist::Encoding::kTraditional);
}

// A file that is refused leaves the held transaction, edited or not, as it
// was: its bytes, its unsaved changes, its caption and its pages.
TEST_F(MainFormTest, RefusedOpenKeepsTheHeldTransaction) {
  const std::string refused_2008 = dir_.File("old.xml");
  fixture::WriteFile(refused_2008,
                     "<ansi-nist:NISTBiometricInformationExchangePackage "
                     "xmlns:ansi-nist=\"http://niem.gov/niem/ansi-nist/2.0\"/>");
  const std::string junk = dir_.File("junk.nist");
  fixture::WriteFile(junk, "not a transaction");
  // Both start as a traditional transaction does; neither Type-1 can be read.
  const std::string cut = dir_.File("cut.an2");
  fixture::WriteFile(cut, Sample().substr(0, 30));
  const std::string tagless = dir_.File("tagless.an2");
  fixture::WriteFile(tagless, "1.0 this is not a transaction");
  const std::string held_xml = dir_.File("held.xml");
  fixture::WriteFile(held_xml, fixture::XmlPackage(""));
  // One held file for each encoding, since the two are kept in different forms and either could be
  // damaged by a refused read.
  const QString held[] = {WriteSample("held.an2"), QString::fromStdString(held_xml)};
  for (const QString& file : held) {
    SCOPED_TRACE(file.toStdString());
    TMainNISTForm form;
    form.FileOpen1Accept(file);
    // Set by hand, so that an open which clears the mark on its way to failing is noticed.
    form.setWindowModified(true);
    // Copies the bytes out, so the snapshot does not change with the library's buffer when a
    // refused open touches it.
    const auto transaction = [] {
      const auto bytes = nist::GetTransactionBuffer();
      return std::string(bytes.begin(), bytes.end());
    };
    const std::string bytes = transaction();
    const QString caption = wtest::ShownCaption(form);
    const std::vector<int> tabs = VisibleTabs(form);
    const nist::Encoding encoding = S().current_encoding;
    // All five files are refused one after another by the same form, so a small loss in one round
    // would also fail the rounds after it.
    for (const std::string& refused : {refused_2008, junk, cut, tagless, dir_.File("missing.nist")}) {
      SCOPED_TRACE(refused);
      ui_->messages.clear();
      // This is the step after a file has been chosen. It does not ask about unsaved changes, as
      // FileOpen1Execute does, so the single message is the refusal itself.
      form.FileOpen1Accept(QString::fromStdString(refused));
      ASSERT_EQ(ui_->messages.size(), 1u);
      EXPECT_TRUE(ui_->messages[0].text.startsWith(QStringLiteral("Error"))) << ui_->messages[0].text.toStdString();
      EXPECT_EQ(transaction(), bytes);
      EXPECT_TRUE(form.isWindowModified());
      EXPECT_EQ(wtest::ShownCaption(form), caption);
      EXPECT_EQ(VisibleTabs(form), tabs);
      EXPECT_EQ(S().current_encoding, encoding);
    }
  }
}

TEST_F(MainFormTest, NewCommandsSetCaptionAndEncoding) {
  TMainNISTForm form;
  form.MenuNewXMLencodingClick();
  EXPECT_EQ(wtest::ShownCaption(form), kTitle + QStringLiteral(" - untitled.xml"));
  EXPECT_EQ(S().current_encoding, nist::Encoding::kXml);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text,
            QStringLiteral("Warning:\nThe support of NIEM-conformant XML files is only partial and incomplete.\n"
                           "Subfields which have repeating sets of information items are not supported yet.\n"
                           "Please download newer version of Pellomar.\n\nWe advise to use traditional format files."));
  // Save after New asks for a name, with the XML filter.
  form.MenuSaveNISTClick();
  // No choice was queued, so nothing is written; the recorded dialog is enough to show which
  // filter the XML encoding leads to.
  ASSERT_EQ(ui_->file_dialogs.size(), 1u);
  EXPECT_EQ(ui_->file_dialogs[0].filter, windows::kSaveAsFilterXml);

  form.MenuNewTraditionalEncodingClick();
  EXPECT_EQ(wtest::ShownCaption(form), kTitle + windows::kUntitledTraditional);
  // The encoding has to go back as well, or the next save would offer the XML filter for a
  // traditional transaction.
  EXPECT_EQ(S().current_encoding, nist::Encoding::kTraditional);
}

TEST_F(MainFormTest, SaveAsThenSaveWritesTheBytesUnchanged) {
  const QString source = WriteSample("in.an2");
  TMainNISTForm form;
  form.FileOpen1Accept(source);

  // Save right after Open asks for a name, offering the opened file's; the
  // second filter gives ".an2".
  ui_->files.push_back(FileChoice{QString::fromStdString(dir_.File("out/case1")), 2});
  EXPECT_TRUE(form.MenuSaveNISTClick());
  ASSERT_EQ(ui_->file_dialogs.size(), 1u);
  EXPECT_EQ(ui_->file_dialogs[0].filter, windows::kSaveAsFilterTraditional);
  // The opened path is only offered as a suggestion; it becomes the current file only when a save
  // succeeds under it.
  EXPECT_EQ(ui_->file_dialogs[0].file_name, source);
  const std::string written = dir_.File("out/case1.an2");
  EXPECT_EQ(fixture::ReadFile(written), Sample());
  // From here on the file has a name that was confirmed in a dialog, which is what lets the next
  // Save go without one.
  EXPECT_EQ(form.CurrentFileName(), QString::fromStdString(written));
  EXPECT_EQ(wtest::ShownCaption(form), kTitle + QStringLiteral(" - case1.an2"));

  // Now Save writes silently to the same file.
  std::filesystem::remove(written);
  // Different content is put in place first, so the comparison after Save proves that the file was
  // written again and not merely left alone.
  fixture::WriteFile(written, "old");
  form.setWindowModified(true);
  EXPECT_EQ(wtest::ShownCaption(form), kTitle + QStringLiteral(" - case1.an2*"));
  EXPECT_TRUE(form.MenuSaveNISTClick());
  // The count is still 1: the second Save opened no dialog.
  EXPECT_EQ(ui_->file_dialogs.size(), 1u);
  EXPECT_EQ(fixture::ReadFile(written), Sample());
  EXPECT_EQ(wtest::ShownCaption(form), kTitle + QStringLiteral(" - case1.an2"));
}

// Filter 1 stands for .nist, 2 for .an2 and 3 for .eft, and is used only when the name has no
// extension. "b.EFT" with filter 2 stays as typed, case included; "d" becomes "d.an2"; "e." counts
// as having none and gains "eft" without a second dot.
TEST_F(MainFormTest, SaveAsKeepsATypedExtensionAndAddsTheFiltersToANameWithout) {
  const struct {
    const char* typed;
    int filter_index;
    const char* written;
  } cases[] = {{"a.an2", 1, "a.an2"}, {"b.EFT", 2, "b.EFT"}, {"c.x.nist", 3, "c.x.nist"}, {"d", 2, "d.an2"},
               {"e.", 3, "e.eft"}};
  // A folder of its own, so that the count at the end sees nothing but the files saved here: five
  // cases, five files.
  std::filesystem::create_directory(dir_.File("as"));
  TMainNISTForm form;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui_->files.push_back(FileChoice{QString::fromStdString(dir_.File(std::string("as/") + c.typed)), c.filter_index});
    ASSERT_TRUE(form.FileSaveAs1Execute());
    EXPECT_EQ(form.CurrentFileName(), QString::fromStdString(dir_.File(std::string("as/") + c.written)));
  }
  // Those files and no others.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.File("as")), std::filesystem::directory_iterator()),
            std::ssize(cases));
}

TEST_F(MainFormTest, StandardKeysAndSaveOnlyWithChanges) {
  TMainNISTForm form;
  const struct {
    const char* action;
    QKeySequence::StandardKey key;
  } keys[] = {{"FileOpen1", QKeySequence::Open},
              {"MenuSaveNIST", QKeySequence::Save},
              {"FileSaveAs1", QKeySequence::SaveAs},
              {"FileExit1", QKeySequence::Quit}};
  // The expected key is asked of Qt instead of being written out, because the standard bindings
  // differ between platforms.
  for (const auto& k : keys) {
    const QAction* action = form.findChild<QAction*>(k.action);
    ASSERT_NE(action, nullptr) << k.action;
    // Where the platform binds no key to Save As, Ctrl+Shift+S stands in.
    const QKeySequence standard(k.key);
    EXPECT_EQ(action->shortcut(), standard.isEmpty() && k.key == QKeySequence::SaveAs
                                      ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)
                                      : standard)
        << k.action;
  }
  EXPECT_FALSE(form.findChild<QAction*>("FileSaveAs1")->shortcut().isEmpty());
  QAction* save = form.findChild<QAction*>("MenuSaveNIST");
  // A new transaction has nothing to save. The action follows the window's modified mark both
  // ways: on when the mark is set, off again once Save As has cleared it.
  EXPECT_FALSE(save->isEnabled());
  form.setWindowModified(true);
  EXPECT_TRUE(save->isEnabled());
  ui_->files.push_back(FileChoice{QString::fromStdString(dir_.File("saved")), 1});
  ASSERT_TRUE(form.FileSaveAs1Execute());
  EXPECT_FALSE(save->isEnabled());

  // Escape closes the batch extractor like a dialog.
  form.findChild<QAction*>("MenuFileConverterNIST")->trigger();
  ASSERT_TRUE(form.BatchExtractorForm()->isVisible());
  // The key goes to the extractor window itself, so the main window has no part in closing it.
  QTest::keyClick(form.BatchExtractorForm(), Qt::Key_Escape);
  EXPECT_FALSE(form.BatchExtractorForm()->isVisible());
}

TEST_F(MainFormTest, CtrlTabAndCtrlPageKeysStepThroughTheShownPages) {
  TMainNISTForm form;
  form.FileOpen1Accept(WriteSample("pages.an2"));
  form.show();
  form.activateWindow();
  QCoreApplication::processEvents();  // the platform's activation is queued
  ASSERT_TRUE(form.isActiveWindow());
  // The bar holds only the shown pages, whereas the page control keeps one for each record type
  // and hides the rest, so the two count differently.
  ASSERT_EQ(form.PageTabs()->count(), 3);  // Types 1, 2 and 10
  form.ActivatePage(1);
  QWidget* focus = form.Grid(1);
  focus->setFocus();
  // Each step starts from the page the last one reached, so the order matters. Forward from
  // Type-10 wraps to Type-1 and Shift+Ctrl+Tab from there wraps back, while hidden pages are
  // skipped throughout.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int page;
  } steps[] = {{Qt::Key_Tab, Qt::ControlModifier, 2},
               {Qt::Key_PageDown, Qt::ControlModifier, 10},
               {Qt::Key_Tab, Qt::ControlModifier, 1},  // round to the first
               {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 10},
               {Qt::Key_PageUp, Qt::ControlModifier, 2},
               {Qt::Key_PageUp, Qt::ControlModifier, 1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.page);
    // Focus may move with the page, so the key goes to whatever holds it now, as a real one would;
    // the first grid is used only if nothing does.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus, step.key, step.modifiers);
    EXPECT_EQ(form.ActivePageType(), step.page);
    // Ties the two numberings together: for Type-10 the bar's own index is 2, while the data
    // stored on that tab is 9, its index in the page control.
    EXPECT_EQ(form.PageTabs()->tabData(form.PageTabs()->currentIndex()).toInt(), form.PageControl()->currentIndex());
  }
  // No page key opens the field dialog.
  EXPECT_FALSE(form.FieldDialog()->isVisible());
}

// Every code of a page's grid shows whole, whichever names the Type-2 page uses.
TEST_F(MainFormTest, TheCodeColumnHoldsTheLongestCode) {
  TMainNISTForm form;
  form.FileOpen1Accept(WriteSample("codes.an2"));
  form.show();
  // Finds the row with the widest code by font measure, then compares the column with that cell's
  // size hint. The hint includes the cell's margins, so a column just as wide as the text would
  // still fail.
  const auto expect_codes_fit = [&](int type) {
    form.ActivatePage(type);
    QTableView* grid = form.Grid(type);
    const windows::FieldTableModel* model = form.GridModel(type);
    int widest = 0, widest_row = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
      const int w = grid->fontMetrics().horizontalAdvance(model->index(row, 0).data().toString());
      if (w > widest) std::tie(widest, widest_row) = std::tuple(w, row);
    }
    EXPECT_GE(grid->columnWidth(0), grid->sizeHintForIndex(model->index(widest_row, 0)).width())
        << model->index(widest_row, 0).data().toString().toStdString();
  };
  // Opening a file with a Type-2 record already selects 1, so the first round checks the width the
  // open left behind; the rounds for 2 and 0 check it after a change of names.
  for (int names : {1, 2, 0}) {
    SCOPED_TRACE(names);
    form.ComboBox(2)->setCurrentIndex(names);
    expect_codes_fit(2);
  }
  for (int type : {1, 10}) {
    SCOPED_TRACE(type);
    expect_codes_fit(type);
  }
}

TEST_F(MainFormTest, ClosingTheMainWindowClosesTheOthers) {
  TMainNISTForm form;
  form.show();
  // The viewer exists from the start and is only shown or hidden, so it can still be asked for its
  // state after the main window has closed.
  ASSERT_NE(form.Viewer(), nullptr);
  form.Viewer()->show();
  form.findChild<QAction*>("MenuFileConverterNIST")->trigger();
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(form.Viewer()->isVisible());
  EXPECT_FALSE(form.BatchExtractorForm()->isVisible());
  // No window is left open to keep the program running.
  for (const QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible()) << w->metaObject()->className() << " " << w->objectName().toStdString();
  // Nothing was changed, so closing asks no question; an unexpected one could keep the window
  // open.
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(MainFormTest, ValueColumnTakesTheRoomAndAboutLeavesTheWidthFree) {
  TMainNISTForm form;
  form.FileOpen1Accept(WriteSample("v.an2"));
  form.show();
  form.ActivatePage(2);
  // Measured before the About page is first shown, as the figure to compare with once that page
  // has been laid out.
  const int narrowest = form.minimumSizeHint().width();
  // Events are processed so that the new size reaches the layout before FormResize divides the
  // width; without that the column would be computed from the old size.
  auto value_column = [&](int width) {
    form.resize(width, 760);
    QApplication::processEvents();
    form.FormResize();
    return form.Grid(2)->columnWidth(1);
  };
  int previous = 0;
  // The widths must rise, because each column is compared with the one before it. The small steps
  // from 800 to 830 would reveal a jump backwards near the narrow end.
  for (int width : {800, 810, 830, 900, 1200}) {
    const int column = value_column(width);
    EXPECT_GE(column, 100) << width;
    EXPECT_GE(column, previous) << width;  // more room never gives less
    previous = column;
  }
  // The column has to grow as well: one that stayed at its floor of 100 would pass each check in
  // the loop.
  EXPECT_GT(previous, 150);
  // Showing the page and leaving it again lays out its contents, and those must not raise the
  // least width of the whole window.
  form.MenuAboutNISTClick();
  form.findChild<QPushButton*>("NISTAboutOkButton")->click();
  form.ActivatePage(2);
  // The heading wraps: the window may still be narrower than its design.
  EXPECT_LT(form.minimumSizeHint().width(), 500) << narrowest;
  EXPECT_LE(form.minimumWidth(), narrowest);
  EXPECT_GE(value_column(810), 100);
  // A window held open by a larger minimum would have ignored the resize to 810 made in the line
  // above.
  EXPECT_EQ(form.width(), 810);
}

TEST_F(MainFormTest, FailedSaveAsChangesNothing) {
  TMainNISTForm form;
  form.setWindowModified(true);
  // A name without a folder is refused before anything is written, so the modified mark, the
  // current name and the caption all stay as they were.
  EXPECT_FALSE(form.FileSaveAs1Accept(QStringLiteral("no-folder-name"), 1));
  EXPECT_TRUE(form.isWindowModified());
  EXPECT_TRUE(form.CurrentFileName().isEmpty());
  EXPECT_EQ(wtest::ShownCaption(form), kTitle + QStringLiteral("*"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, QStringLiteral("Error: invalid filename for file saving."));
}

// One way of answering the question at closing, with what must follow. closes and written are
// separate because No closes without writing, whereas a cancelled dialog or a failed save keeps
// the window open.
struct CloseCase {
  const char* name;
  std::vector<Answer> answers;
  // When false, no file choice is queued, and the dialog then counts as cancelled.
  bool dialog_confirms;
  // Uses a name without a folder, which Save As refuses, so the failure comes from the save itself
  // and not from the dialog.
  bool save_fails;
  bool closes;
  bool written;
};

TEST_F(MainFormTest, CloseWithUnsavedChangesFollowsTheAnswer) {
  // clang-format off
  const CloseCase cases[] = {
    {"cancel",                {Answer::Cancel}, false, false, false, false},
    {"no",                    {Answer::No},     false, false, true,  false},
    {"yes, dialog cancelled", {Answer::Yes},    false, false, false, false},
    {"yes, saved",            {Answer::Yes},    true,  false, true,  true},
    {"yes, save fails",       {Answer::Yes},    true,  true,  false, false},
  };
  // clang-format on
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Files and settings of the round before are removed; otherwise a file left by "yes, saved"
    // would make the later failing case look as if it had written.
    std::filesystem::remove_all(dir_.File("saved"));
    std::filesystem::remove(IniPath());
    ui_->messages.clear();
    ui_->file_dialogs.clear();
    TMainNISTForm form;
    form.ActivatePage(1);
    // Index 9 is the Type-10 page. An empty transaction hides it, so it has to be shown before it
    // can become the active page that closing stores.
    form.PageControl()->setTabVisible(9, true);
    form.ActivatePage(10);  // a page to remember
    form.setWindowModified(true);
    for (Answer a : c.answers) ui_->answers.push_back(a);
    const std::string target = c.save_fails ? "relative-name" : dir_.File("saved/kept");
    if (c.dialog_confirms) ui_->files.push_back(FileChoice{QString::fromStdString(target), 1});

    EXPECT_EQ(form.close(), c.closes);
    // At least one, not exactly one: a save that fails adds its own message after the question.
    ASSERT_GE(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].title, QStringLiteral("Tarnwick"));
    EXPECT_EQ(ui_->messages[0].text,
              QStringLiteral("File has been not saved.\nDo you want to save the changes to the file?"));
    EXPECT_EQ(ui_->messages[0].buttons, windows::Buttons::YesNoCancel);
    // Only Yes leads to a file dialog. Closing has its own filter text, separate from that of Save
    // As.
    if (c.answers[0] == Answer::Yes) {
      ASSERT_EQ(ui_->file_dialogs.size(), 1u);
      EXPECT_EQ(ui_->file_dialogs[0].filter, windows::kCloseSaveFilterTraditional);
    }
    // The chosen name has no extension, so the first filter makes it "kept.nist".
    EXPECT_EQ(std::filesystem::exists(dir_.File("saved/kept.nist")), c.written);
    // The settings are written whatever the answer.
    EXPECT_EQ(platform::IniFile(IniPath()).ReadInteger("View", "active_page", 0), 10);
    // Answers or choices that a case did not use must not be taken by the next one.
    ui_->answers.clear();
    ui_->files.clear();
    form.setWindowModified(false);  // let the destructor's window go
  }
}

TEST_F(MainFormTest, CloseWithoutChangesAsksNothingAndKeepsForeignSettings) {
  fixture::WriteFile(IniPath(), "[Directories]\nLastDir=/data\n[View]\nactive_page=98\n");
  {
    TMainNISTForm form;
    // The stored page is kept as read, although a new transaction does not show a Type-98 page.
    EXPECT_EQ(form.RememberedPage(), 98);
    form.PageControl()->setTabVisible(nist::kTypeCount, true);
    // This index belongs to no record type, so closing here must write back the stored 98 and not
    // something derived from the About page.
    form.PageControl()->setCurrentIndex(nist::kTypeCount);  // the About tab keeps the stored page
    EXPECT_TRUE(form.close());
  }
  EXPECT_TRUE(ui_->messages.empty());
  // Compared as whole text, so a reordered, dropped or added line fails too, the section the
  // window does not own included.
  EXPECT_EQ(fixture::ReadFile(IniPath()), "[Directories]\nLastDir=/data\n[View]\nactive_page=98\n");
}

TEST_F(MainFormTest, NewAndOpenAskAboutUnsavedChanges) {
  TMainNISTForm form;
  form.setWindowModified(true);
  ui_->answers.push_back(Answer::Cancel);
  // Execute is the full command: it asks first and opens the file dialog only if the answer allows
  // it.
  form.FileOpen1Execute();
  EXPECT_TRUE(ui_->file_dialogs.empty());  // Cancel keeps everything
  EXPECT_TRUE(form.isWindowModified());

  ui_->answers.push_back(Answer::No);
  form.MenuNewTraditionalEncodingClick();
  EXPECT_FALSE(form.isWindowModified());
  // One question for each command. No lets New discard the changes, and the new transaction then
  // starts unmodified.
  EXPECT_EQ(ui_->messages.size(), 2u);
}

TEST_F(MainFormTest, RecordPageClicksHandTheSelectionToTheDialogs) {
  TMainNISTForm form;
  form.FileOpen1Accept(WriteSample("pages.an2"));
  QSignalSpy dialog(&form, &TMainNISTForm::FieldDialogRequested);

  // A list click shows the chosen record.
  form.ActivatePage(10);
  // Row 1 is the second Type-10 record, IDC 5. The selection has to reach the library's search
  // state as well as the grid, because later calls read the record from there.
  form.ListBox(10)->setCurrentRow(1);
  EXPECT_EQ(nist::SearchState().selected_record_index, 1);
  EXPECT_EQ(form.GridModel(10)->CellText(1, 3), QStringLiteral("SMT"));

  form.StringGridClick(10, 3);
  ASSERT_EQ(dialog.size(), 1);
  const auto field = qvariant_cast<windows::SelectedField>(dialog.at(0).at(0));
  EXPECT_EQ(field.record_type, 10);
  EXPECT_EQ(field.idc, 5);
  EXPECT_EQ(field.field_number, 3);
  EXPECT_EQ(field.text, "SMT");
  EXPECT_FALSE(field.binary);
  // The list leaves out the header row, so field 3 stands at index 2; in the same way field 600 of
  // the Type-2 page stands at 599.
  EXPECT_EQ(field.field_list_index, 2);
  EXPECT_EQ(field.field_list.size(), nist::kTaggedRowCount - 1);
  EXPECT_TRUE(field.field_list[2].startsWith(QStringLiteral("3, Code = ")));
  // The same type again keeps the list (the same shared list, not a refill).
  form.StringGridClick(10, 5);
  // isSharedWith is true only while both lists use the same storage; refilling with equal text
  // would give a new list and fail here.
  EXPECT_TRUE(form.SelectedField().field_list.isSharedWith(field.field_list));

  form.StringGridClick(1, 3);
  // A Type-1 record has no IDC, which is passed on as -1. The change of type also replaces the
  // list, now 18 entries long.
  EXPECT_EQ(form.SelectedField().idc, -1);
  EXPECT_EQ(form.SelectedField().record_type, 1);
  EXPECT_EQ(form.SelectedField().field_list.size(), 18);

  // Type-2 as every page: every row of its grid, up to the last, whichever
  // row was clicked; a later click keeps the list.
  const int type2_rows = form.GridModel(2)->Table().RowCount();
  // Makes sure that entry 599 and field 600 below lie well inside the list.
  ASSERT_GT(type2_rows, 700);
  form.StringGridClick(2, 5);
  const QStringList type2_list = form.SelectedField().field_list;
  ASSERT_EQ(type2_list.size(), type2_rows - 1);
  EXPECT_TRUE(type2_list.front().startsWith(QStringLiteral("1, Code = ")));
  EXPECT_TRUE(type2_list[599].startsWith(QStringLiteral("600, Code = ")));
  EXPECT_TRUE(type2_list.back().startsWith(QString::number(type2_rows - 1) + QStringLiteral(", Code = ")));
  form.StringGridClick(2, 600);
  EXPECT_TRUE(form.SelectedField().field_list.isSharedWith(type2_list));
  EXPECT_EQ(form.SelectedField().field_list_index, 599);
  EXPECT_EQ(form.SelectedField().text, "far");

  // A typed key opens the dialog and changes no cell.
  form.ActivatePage(10);
  QTableView* grid = form.Grid(10);
  // Puts the current cell on the value of field 3, because a typed key acts on the current cell
  // and not on an earlier click.
  grid->setCurrentIndex(form.GridModel(10)->index(windows::FieldTableModel::RowOfFieldNumber(3), 1));
  const int before = dialog.size();
  QTest::keyClick(grid, Qt::Key_A);
  EXPECT_EQ(dialog.size(), before + 1);
  EXPECT_EQ(form.GridModel(10)->CellText(1, 3), QStringLiteral("SMT"));
}

TEST_F(MainFormTest, DecodingShowsTheWaitCaptionThenPutsTheFileCaptionBack) {
  TMainNISTForm form;
  QStringList titles;
  // The wait caption is gone again when the open returns, so each title has to be caught as it is
  // set.
  QObject::connect(&form, &QWidget::windowTitleChanged, [&titles](const QString& title) { titles << title; });
  form.FileOpen1Accept(WriteSample("wait.an2"));
  EXPECT_TRUE(titles.contains(display::WaitCaption(10)));
  EXPECT_EQ(wtest::ShownCaption(form), kTitle + QStringLiteral(" - wait.an2"));
  EXPECT_FALSE(form.isWindowModified());
}

// An open that fires inside another open's repaint (as the delayed open of a
// file named on the command line can) while that one's prints decode: the
// prints it replaces are left alone until they are done, and the window ends
// with the later file's prints decoded.
TEST_F(MainFormTest, AnOpenInsideAnOpensRepaintWaitsForItsDecode) {
  // Builds a ten-finger card with every print compressed at the given size. All ten records share
  // one image, so the size alone tells which file a decoded print came from.
  auto card = [&](const std::string& name, int width, int height) {
    std::vector<uint8_t> wsq;
    EXPECT_EQ(codec::wsq_encode_buffer(fixture::RidgeImage(width, height), width, height, 0.75, 500, "", wsq), 1);
    fixture::TransactionBuilder b;
    b.Tagged(2, 0, {{18, "SMITH, JOHN"}});
    for (int finger = 1; finger <= 10; ++finger)
      b.Raw(4, finger,
            fixture::FixedRecord(fixture::FingerprintHeader(finger, 0, {finger}, 1, width, height, 1),
                                 std::string(wsq.begin(), wsq.end())));
    const std::string path = dir_.File(name);
    fixture::WriteFile(path, b.BuildString());
    return QString::fromStdString(path);
  };
  // The first card has 1,320,000 pixels in each print and the second 12,000, so the decode that
  // gets interrupted is the long one.
  const QString first = card("first.an2", 1200, 1100), second = card("second.an2", 120, 100);
  TMainNISTForm form;
  form.show();
  // Lets the inner open happen once. That open can show the same wait caption and process events
  // itself, and without the flag the timer would keep starting further opens.
  bool nested = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (nested || form.windowTitle() != display::WaitCaption(4)) return;
    nested = true;
    form.FileOpen1Accept(second);
  });
  // A zero interval fires whenever events are processed, so during the open below it can run only
  // from inside the window's own repaint.
  watch.start(0);
  form.FileOpen1Accept(first);
  watch.stop();
  // Without this the test could pass with no inner open at all, having merely read one file.
  ASSERT_TRUE(nested);
  EXPECT_TRUE(ui_->messages.empty());
  const nist::RecordList& prints = S().List(4);
  ASSERT_EQ(prints.size(), 10u);
  for (const auto& r : prints) {
    // These are the second card's measures. The bitmap size also shows that the inner file's
    // prints were decoded and were not overwritten when the outer open resumed.
    EXPECT_EQ(r->bitmap.width, 120);
    EXPECT_EQ(r->bitmap.height, 100);
  }
}

TEST_F(MainFormTest, Type2NameStyleRelabelsTheShownRecord) {
  TMainNISTForm form;
  form.FileOpen1Accept(WriteSample("names.an2"));
  form.ActivatePage(2);
  EXPECT_EQ(form.ComboBox(2)->currentIndex(), 1);  // every Type-2 read sets the INTERPOL names
  form.ComboBox(2)->setCurrentIndex(0);  // Numbers
  EXPECT_EQ(S().type2_field_names, 0);
  // With plain numbers the code column repeats the field number, while the value column must not
  // change with the naming.
  EXPECT_EQ(form.GridModel(2)->CellText(0, 18), QStringLiteral("18"));
  EXPECT_EQ(form.GridModel(2)->CellText(1, 18), QStringLiteral("SMITH, JOHN"));
  form.ComboBox(2)->setCurrentIndex(1);  // INTERPOL names
  // The expected name is read from the library's template, so the test follows the template's
  // wording. The code is passed as pointer and length, so it need not end in a null.
  EXPECT_EQ(form.GridModel(2)->CellText(0, 18), QString::fromUtf8(S().type2_template_grid.Code(18).data(),
                                                                    S().type2_template_grid.Code(18).size()));
  EXPECT_EQ(form.GridModel(2)->CellText(0, 2), QStringLiteral("IDC"));
  // A change of names relabels rows without adding or hiding any; the header is the one not
  // counted.
  EXPECT_EQ(form.GridModel(2)->rowCount(), nist::kType2RowCount - 1);
}

TEST_F(MainFormTest, OpensASampleAndSavesItByteForByte) {
  const std::string sample = std::string(PELLOMAR_SAMPLES_DIR) + "/type-4-14-slaps.an2";
  // Skipped, not failed, where the sample folder has not been supplied.
  if (!std::filesystem::exists(sample)) GTEST_SKIP() << "samples not present";
  TMainNISTForm form;
  form.FileOpen1Accept(QString::fromStdString(sample));
  EXPECT_EQ(wtest::ShownCaption(form), kTitle + QStringLiteral(" - type-4-14-slaps.an2"));
  const auto tabs = VisibleTabs(form);
  EXPECT_NE(std::find(tabs.begin(), tabs.end(), 14), tabs.end());
  EXPECT_GT(form.ListBox(14)->count(), 0);
  // The picture must be there straight after the open, before any record is clicked.
  EXPECT_FALSE(form.PageImageLabel(14)->pixmap().isNull());

  // A Type-4 field click hands the whole record to the fingerprint dialog.
  QSignalSpy fingerprint(&form, &TMainNISTForm::FingerprintDialogRequested);
  // The same handler as for other types, but a Type-4 click sends the fingerprint request with the
  // record's header in place of a single selected field.
  form.StringGridClick(4, 6);
  ASSERT_EQ(fingerprint.size(), 1);
  const auto request = qvariant_cast<windows::FingerprintRequest>(fingerprint.at(0).at(0));
  EXPECT_EQ(request.header.record_type, 4);
  EXPECT_EQ(request.field_number, 6);
  EXPECT_FALSE(request.binary);
  EXPECT_GT(request.header.hll, 1);
  // No record was chosen by hand, so the request has to be about the first one in the list.
  EXPECT_EQ(request.idc, form.ListBox(4)->item(0)->text().toInt());
  EXPECT_TRUE(form.FileSaveAs1Accept(QString::fromStdString(dir_.File("copy")), 2));
  // Compared with the sample itself: opening, decoding and clicking through a record must not
  // alter one byte of what is saved.
  EXPECT_EQ(fixture::ReadFile(dir_.File("copy.an2")), fixture::ReadFile(sample));
}

}  // namespace

namespace {

// Only a printable character typed without Ctrl, Alt or Meta opens the
// field dialog from a page's grid; Escape, control characters and shortcuts
// do not.
TEST_F(MainFormTest, OnlyTypedCharactersOpenTheFieldDialogFromAGrid) {
  TMainNISTForm form;
  form.FileOpen1Accept(WriteSample("keys.an2"));
  form.ActivatePage(10);
  QTableView* grid = form.Grid(10);
  // The dialog opens for the current cell, so one is set before the keys are sent.
  grid->setCurrentIndex(form.GridModel(10)->index(windows::FieldTableModel::RowOfFieldNumber(3), 1));
  const QString cell = form.GridModel(10)->CellText(1, 3);
  QSignalSpy dialog(&form, &TMainNISTForm::FieldDialogRequested);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool opens;
  };
  // Text and modifiers vary separately. Ctrl+B carries a control character and fails on either
  // count, whereas Ctrl+X carries a plain "x" and can be turned away only for its modifier. Shift
  // and the keypad flag do not count as shortcuts.
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true},
      {Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), true},
      {Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"), true},
      {Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), false},
      {Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"), false},
      {Qt::Key_X, Qt::ControlModifier, QStringLiteral("x"), false},
      {Qt::Key_F, Qt::AltModifier, QStringLiteral("f"), false},
      {Qt::Key_S, Qt::MetaModifier, QStringLiteral("s"), false},
      {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), false},
      {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), false},
  };
  for (const Case& c : cases) {
    const qsizetype before = dialog.size();
    // Built by hand because the pairing of key and text matters here; a simulated key click would
    // choose the text itself.
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
    QCoreApplication::sendEvent(grid, &press);
    EXPECT_EQ(dialog.size() - before, c.opens ? 1 : 0) << c.key << " " << int(c.modifiers);
    // Closes the dialog a key has opened, so the next key meets the same state as the first.
    if (auto* d = form.findChild<TInsertTextIntoINistForm*>()) d->reject();
  }
  EXPECT_EQ(form.GridModel(10)->CellText(1, 3), cell);  // no key went into the grid
}

// The field dialog's list of Type-2 fields follows the naming profile: after
// the combo changes it, the list names each row as the grid does.
TEST_F(MainFormTest, Type2FieldListFollowsTheNamingProfile) {
  TMainNISTForm form;
  form.FileOpen1Accept(WriteSample("profile.an2"));
  form.ActivatePage(2);
  // The list belongs to the field dialog and is found through the main window, so the dialog is a
  // child that exists before it is first shown.
  auto* fields = form.findChild<QComboBox*>(QStringLiteral("TextFieldComboBox"));
  ASSERT_NE(fields, nullptr);
  // Built from the grid's own cells, so the test holds whatever the names are, for example "18,
  // Code = ..., Description = ...".
  const auto expected = [&](int row) {
    return QString::number(row) + QStringLiteral(", Code = ") + form.GridModel(2)->CellText(nist::kCodeColumn, row) +
           QStringLiteral(", Description = ") + form.GridModel(2)->CellText(nist::kDescriptionColumn, row);
  };
  // Goes away from the names and back again: a list that is kept because the record type is the
  // same would still show the old profile in the second or third round.
  for (int profile : {1, 0, 1}) {
    form.ComboBox(2)->setCurrentIndex(profile);
    form.StringGridClick(2, 18);
    ASSERT_EQ(fields->count(), form.GridModel(2)->Table().RowCount() - 1) << profile;
    for (int row : {2, 18, 600}) EXPECT_EQ(fields->itemText(row - 1), expected(row)) << profile << " " << row;
    // Field 18 is entry 17, as the list has no entry for the header.
    EXPECT_EQ(fields->currentIndex(), 17);
    if (auto* d = form.findChild<TInsertTextIntoINistForm*>()) d->reject();
  }
  EXPECT_NE(form.GridModel(2)->CellText(nist::kCodeColumn, 18), QStringLiteral("18"));  // the names are back
}

}  // namespace

namespace {

// The warning after a save, if one was shown since `from`.
std::optional<QString> StillNeededWarning(const wtest::FakeUi& ui, size_t from) {
  for (size_t i = from; i < ui.messages.size(); ++i)
    if (ui.messages[i].text.startsWith(windows::StillNeededText(QString()))) return ui.messages[i].text;
  return std::nullopt;
}

}  // namespace

TEST_F(MainFormTest, SavingAnIncompleteXmlTransactionWritesItAndNamesTheFieldsStillNeeded) {
  PELLOMAR_REQUIRE_XML_SCHEMAS();
  TMainNISTForm form;
  form.MenuNewXMLencodingClick();
  const std::string path = dir_.File("new.xml");
  // Each save path, on a transaction the schemas refuse and then on one they
  // accept: the file is written either way, and the warning comes exactly
  // when the written file does not validate.
  const auto save = [&](int how) {
    // Set each time because the save before it cleared the mark, and MaybeSave has nothing to ask
    // about without it.
    form.setWindowModified(true);
    const size_t from = ui_->messages.size();
    switch (how) {
      case 0: EXPECT_TRUE(form.FileSaveAs1Accept(QString::fromStdString(path), 1)); break;
      // Relies on case 0 having run first: that save gave the window its file name, so this one
      // needs no dialog.
      case 1: EXPECT_TRUE(form.MenuSaveNISTClick()); break;
      default:
        // The third path goes through the question about unsaved changes, and needs both an answer
        // and a file choice queued.
        ui_->answers.push_back(Answer::Yes);
        ui_->files.push_back(FileChoice{QString::fromStdString(path), 1});
        EXPECT_TRUE(form.MaybeSave());
    }
    EXPECT_FALSE(form.isWindowModified());
    const std::optional<std::string> errors = fixture::SchemaErrors(fixture::ReadFile(path));
    // Whatever the schemas say, the file is exactly the document held in the store; an incomplete
    // one is neither trimmed nor filled in.
    EXPECT_EQ(fixture::ReadFile(path), nist::dom::SaveDocument(S().xml_document));
    return std::pair{StillNeededWarning(*ui_, from), errors.value_or("")};
  };
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    const auto [warning, errors] = save(how);
    EXPECT_NE(errors, "");
    ASSERT_TRUE(warning);
    // The new Type-1 record lacks its agency and control numbers.
    EXPECT_TRUE(warning->contains(QStringLiteral("Type-1 record"))) << warning->toStdString();
    EXPECT_TRUE(warning->contains(QStringLiteral("field 7 (DAI)"))) << warning->toStdString();
  }
  // Supplies the Type-1 fields that the warning asked for. The same form is used on, so the second
  // loop differs from the first only in the content.
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
    ASSERT_EQ(nist::XmlSetRecordField(1, 0, field, "", value), 0) << S().last_error;
  // An IDC of -1 asks for a new record, here a Type-2 that already has its date.
  ASSERT_EQ(nist::XmlSetRecordFieldOutcome(2, -1, 4, "", "2020-01-02T10:11:12Z").status, nist::XmlSetStatus::kDone);
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    const auto [warning, errors] = save(how);
    EXPECT_EQ(errors, "");
    EXPECT_FALSE(warning) << warning->toStdString();
  }
}

// A complete Type-1 record followed by two records that are not: the warning
// names each of the short ones, with its IDC, and not the complete one.
TEST_F(MainFormTest, TheSaveWarningNamesEveryShortRecordWithItsIdc) {
  PELLOMAR_REQUIRE_XML_SCHEMAS();
  TMainNISTForm form;
  form.MenuNewXMLencodingClick();
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
    ASSERT_EQ(nist::XmlSetRecordField(1, 0, field, "", value), 0) << S().last_error;
  ASSERT_EQ(nist::XmlSetRecordFieldOutcome(2, -1, 4, "", "2020-01-02T10:11:12Z").status, nist::XmlSetStatus::kDone);
  // Each call creates a record holding a single field, which leaves it short of what the schemas
  // require. The outcome's value is the new record's IDC, used below to look for it in the
  // warning.
  const nist::XmlSetOutcome minutiae = nist::XmlSetRecordFieldOutcome(9, -1, 3, "", "0");
  const nist::XmlSetOutcome context = nist::XmlSetRecordFieldOutcome(21, -1, 20, "", "a comment");
  ASSERT_EQ(minutiae.status, nist::XmlSetStatus::kDone) << S().last_error;
  ASSERT_EQ(context.status, nist::XmlSetStatus::kDone) << S().last_error;

  const std::string path = dir_.File("short.xml");
  const size_t from = ui_->messages.size();
  ASSERT_TRUE(form.FileSaveAs1Accept(QString::fromStdString(path), 1));
  // Confirms that the file really is incomplete, so that a warning is due at all.
  EXPECT_NE(fixture::SchemaErrors(fixture::ReadFile(path)).value_or(""), "");
  const std::optional<QString> warning = StillNeededWarning(*ui_, from);
  ASSERT_TRUE(warning);
  // Loosely: a line names the record's type and its IDC, whatever words
  // the list of what it needs takes.
  const QStringList lines = warning->split(QLatin1Char('\n'));
  // Both parts must stand on one line, so a type from one record and an IDC from another do not
  // count as a match. The space after the number keeps "Type-2 " from matching "Type-21 ".
  const auto named = [&](int type, int idc) {
    return std::ranges::any_of(lines, [&](const QString& line) {
      return line.contains(QStringLiteral("Type-%1 ").arg(type)) && line.contains(QStringLiteral("IDC %1").arg(idc));
    });
  };
  EXPECT_TRUE(named(9, minutiae.value)) << warning->toStdString();
  EXPECT_TRUE(named(21, context.value)) << warning->toStdString();
  // The trailing space matters here too: without it a line about a Type-10 or Type-18 record would
  // count as naming the Type-1.
  EXPECT_FALSE(std::ranges::any_of(lines, [](const QString& line) { return line.contains(QStringLiteral("Type-1 ")); }))
      << warning->toStdString();
}

// An XML deletion that takes out references to the deleted record says so,
// naming the records they were in; one that takes out none says nothing.
TEST_F(MainFormTest, AnXmlDeletionThatTakesOutReferencesNamesTheRecordsTheyWereIn) {
  TMainNISTForm form;
  form.MenuNewXMLencodingClick();
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
    ASSERT_EQ(nist::XmlSetRecordField(1, 0, field, "", value), 0) << S().last_error;
  // Three Type-2 records with separate parts: the first is referred to, the second refers to it,
  // and the third has no link to either.
  int idcs[3] = {};
  for (int& idc : idcs) {
    const nist::XmlSetOutcome made = nist::XmlSetRecordFieldOutcome(2, -1, 4, "", "2020-01-02T10:11:12Z");
    ASSERT_EQ(made.status, nist::XmlSetStatus::kDone) << S().last_error;
    idc = made.value;
  }
  // The second record's date names the first's.
  pugi::xml_node dates[3];
  int n = 0;
  // Walks the records in document order, which is the order they were made in, so dates[i] belongs
  // to the record with idcs[i].
  for (pugi::xml_node record : S().xml_document->document_element().children())
    if (nist::XmlRecordTypeOf(record.name()) == 2 && n < 3) dates[n++] = record.find_node([](pugi::xml_node node) {
      return std::string_view(node.name()) == "nc:DateTime";
    });
  ASSERT_EQ(n, 3);
  // The attributes below are added by their literal names, so the prefix s has to be bound to the
  // structures namespace or they would not count as an id and a reference.
  ASSERT_STREQ(S().xml_document->document_element().attribute("xmlns:s").value(),
               std::string(nist::dom::kStructuresNamespace).c_str());
  // The reference is made by equal text: s:id="d1" in the first record and s:metadata="d1" in the
  // second.
  dates[0].append_attribute("s:id").set_value("d1");
  dates[1].append_attribute("s:metadata").set_value("d1");
  const std::string path = dir_.File("referring.xml");
  // The document was edited behind the window's back, so it is saved and opened again to let the
  // pages and the store start from the same content.
  fixture::WriteFile(path, nist::dom::SaveDocument(*S().xml_document));
  form.FileOpen1Accept(QString::fromStdString(path));
  ui_->messages.clear();

  ASSERT_EQ(form.DeleteRecordAndRefresh(2, idcs[0]), nist::kRecordDeleted) << S().last_error;
  ASSERT_EQ(ui_->messages.size(), 1u);
  const std::string shown = ui_->messages[0].text.toStdString();
  // The message names the record that lost the reference, not the deleted one, which is the record
  // the caller asked about.
  EXPECT_NE(shown.find("Type-2 record, IDC " + std::to_string(idcs[1])), std::string::npos) << shown;
  // Only one such attribute was added, so its absence from the whole document shows that the
  // reference itself was taken out and not left pointing at nothing.
  EXPECT_EQ(nist::dom::SaveDocument(*S().xml_document).find("s:metadata"), std::string::npos);

  // The third record is still found under its old IDC after the first has gone. Nothing referred
  // to it, so the message count stays at 1.
  ASSERT_EQ(form.DeleteRecordAndRefresh(2, idcs[2]), nist::kRecordDeleted) << S().last_error;
  EXPECT_EQ(ui_->messages.size(), 1u);
}
