// The insert-record dialog's own rules: the type list and its groups, raw
// image detection from a side file and the file's length, the size edits'
// key filter and the Type-9 link caption.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/window_test_support.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/record_dialogs/insert_record_into_nist_file_form.h"

namespace {

// The dialog is already open when a test starts, over the transaction the window holds at that
// moment. TearDown closes it while the window that owns it still exists.
class InsertRecordFormTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    Init();
    form_ = std::make_unique<TMainNISTForm>();
    form_->MenuInsertRecordClick();
  }
  void TearDown() override { D()->reject(); }
  TInsertRecordIntoNistForm* D() const { return form_->InsertRecordForm(); }
  // Setting the index is followed by a direct call of the change handler, which regroups the
  // controls for the new type.
  void SelectType(int index) {
    D()->RecordTypeComboBox()->setCurrentIndex(index);
    D()->RecordTypeComboBoxChange();
  }
  // Opens the transaction in the main window and the dialog again over it.
  void OpenTransaction(const fixture::TransactionBuilder& builder) {
    const std::string path = dir_.File("open.an2");
    fixture::WriteFile(path, builder.BuildString());
    // The dialog is closed first and opened again after the file is loaded, so that it starts from
    // the records of the new transaction.
    D()->reject();
    form_->FileOpen1Accept(QString::fromStdString(path));
    form_->MenuInsertRecordClick();
  }
  // The content is all zero bytes, since the tests that use it depend on a file's name and length
  // and not on a picture.
  std::string Raw(const std::string& name, size_t bytes) {
    const std::string path = dir_.File(name);
    fixture::WriteFile(path, std::string(bytes, '\0'));
    return path;
  }

  wtest::FakeUiScope ui_;
  fixture::TempDir dir_;
  std::unique_ptr<TMainNISTForm> form_;
};

// The table takes types from each group: those without a file, Type 8 with a file and size edits,
// and those with a file only. Up to row 20 the rows shown are the type less 2; rows 21 and 22 jump
// to Types 98 and 99.
TEST_F(InsertRecordFormTest, TypeListAndGroups) {
  ASSERT_EQ(D()->RecordTypeComboBox()->count(), 23);
  EXPECT_EQ(D()->windowTitle(), QStringLiteral("Insert new record into nist file"));
  const struct {
    int index, type;
    bool file, size;
    const char* second_compression;
  } cases[] = {
      {0, 2, false, false, ""},
      {6, 8, true, true, "Facsimile ANSI/EIA 538-1988 (TIFF CCITT Group 4)"},
      {7, 9, false, false, ""},
      {12, 14, true, false, "Grayscale uncompressed"},
      {20, 22, true, false, "Grayscale uncompressed"},
      {21, 98, false, false, ""},
      {22, 99, true, false, "Grayscale uncompressed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SelectType(c.index);
    EXPECT_EQ(D()->RecordTypeOfIndex(c.index), c.type);
    EXPECT_EQ(D()->FileNameEdit()->isVisible(), c.file);
    EXPECT_EQ(D()->CompressionComboBox()->isVisible(), c.file);
    EXPECT_EQ(D()->WidthEdit()->isVisible(), c.size);
    // Without a file the compression list is hidden, so its entries are not looked at.
    if (c.file) {
      EXPECT_EQ(D()->CompressionComboBox()->itemText(1), QString::fromLatin1(c.second_compression));
    }
  }
  // A ".jpc" file counts as raw data: the second entry, with the size edits.
  SelectType(12);
  ui_->files.push_back({QString::fromStdString(Raw("stream.jpc", 10)), 1});
  D()->OpenFileButtonClick();
  EXPECT_EQ(D()->CompressionComboBox()->currentIndex(), 1);
  EXPECT_TRUE(D()->WidthEdit()->isVisible());
}

// For raw data the file's length decides the compression in the end. A file shorter than the
// uncompressed size gets entry 1, compressed, and one of that size or more gets entry 0. The last
// two cases show it overruling the side file both ways: code 1 becomes 0 at 1040 bytes, and code 0
// becomes 1 at 1000.
TEST_F(InsertRecordFormTest, RawDetectionBySideFileAndLength) {
  SelectType(6);  // Type 8
  struct Case {
    const char* name;
    size_t bytes;
    const char* side;  // nullptr: none
    const char* width;
    int compression;
  };
  // 100 x 80 one-bit pixels fill 104 * 80 / 8 = 1040 bytes uncompressed.
  const Case cases[] = {
      {"short.raw", 1000, nullptr, "100", 1},
      {"exact.raw", 1040, nullptr, "100", 0},
      {"longer.raw", 1100, nullptr, "100", 0},
      {"sided.raw", 1040, "1 compression\n100 width\n80\n", "", 0},  // the size test overrides code 1
      {"noext", 1000, "0\n100\n80\n", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Raw(c.name, c.bytes);
    if (c.side) {
      // The extension is cut only if the last dot comes after the last slash. A dot in a folder's
      // name must not count, so "noext" keeps its whole path and its side file is "noext.txt".
      const std::string base = path.substr(0, path.rfind('.') == std::string::npos || path.rfind('.') < path.rfind('/')
                                                  ? path.size()
                                                  : path.rfind('.'));
      fixture::WriteFile(base + ".txt", c.side);
    }
    // With a side file both edits start empty, so the 100 and 80 checked below can only have come
    // from it; without one they are typed here.
    D()->WidthEdit()->setText(QString::fromLatin1(c.width));
    D()->HeightEdit()->setText(c.side ? QString() : QStringLiteral("80"));
    ui_->files.push_back({QString::fromStdString(path), 1});
    D()->OpenFileButtonClick();
    EXPECT_EQ(D()->WidthEdit()->text(), QStringLiteral("100"));
    EXPECT_EQ(D()->HeightEdit()->text(), QStringLiteral("80"));
    EXPECT_EQ(D()->CompressionComboBox()->currentIndex(), c.compression);
  }
  EXPECT_TRUE(ui_->messages.empty());

  // An empty width asks for it; a side file giving 0 stops the preview silently.
  D()->FileNameEdit()->setText(QString::fromStdString(dir_.File("short.raw")));
  // short.raw has no side file, so nothing can fill in the missing width and the dialog has to
  // ask.
  D()->WidthEdit()->clear();
  D()->PreviewButtonClick();
  EXPECT_EQ(ui_->Texts(), std::vector<QString>{QStringLiteral("Please enter width of image.")});
  ui_->messages.clear();
  const std::string zero = Raw("zero.raw", 10);
  // The lines are compression, width and height, so this gives a width of 0 and a height of 5.
  fixture::WriteFile(dir_.File("zero.txt"), "0\n0\n5\n");
  D()->FileNameEdit()->setText(QString::fromStdString(zero));
  D()->PreviewButtonClick();
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(D()->WidthEdit()->text(), QStringLiteral("0"));
  EXPECT_FALSE(D()->RecordImage()->isVisible());
  EXPECT_TRUE(D()->PreviewButton()->isEnabled());
}

// The filter is tested with real key events, because setText would go past it.
TEST_F(InsertRecordFormTest, SizeEditsTakeFourDigitsAndPaste) {
  SelectType(6);
  QLineEdit* width = D()->WidthEdit();
  width->clear();
  // The letter is refused and so is the 5, as a fifth digit, which leaves 1234.
  QTest::keyClicks(width, QStringLiteral("12a345"));
  EXPECT_EQ(width->text(), QStringLiteral("1234"));
  QTest::keyClick(width, Qt::Key_Backspace);
  EXPECT_EQ(width->text(), QStringLiteral("123"));
  // Copy and paste by keyboard have to pass the key filter although C and V are letters.
  width->selectAll();
  QTest::keyClick(width, Qt::Key_C, Qt::ControlModifier);
  width->clear();
  QTest::keyClick(width, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(width->text(), QStringLiteral("123"));
  // A pasted text is judged as typed digits: letters or a fifth digit leave the edit as it was.
  for (const char* pasted : {"12a", "12345", "-1", " 12"}) {
    QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
    QTest::keyClick(width, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(width->text(), QStringLiteral("123")) << pasted;
  }
  // The edit is emptied first, because the four digits would not fit behind the 123 already there.
  width->clear();
  QGuiApplication::clipboard()->setText(QStringLiteral("4096"));
  QTest::keyClick(width, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(width->text(), QStringLiteral("4096"));
}

TEST_F(InsertRecordFormTest, MinutiaeLinkOrReplaceByTheChosenIdc) {
  // The IDCs are added out of order, and 100 belongs to both a Type-14 and a Type-9 record. The
  // list must show it once and sort by number, giving 9, 10, 100, where sorting as text would give
  // 10, 100, 9.
  OpenTransaction(fixture::TransactionBuilder()
                      .Tagged(14, 10, {{3, "0"}})
                      .Tagged(14, 9, {{3, "0"}})
                      .Tagged(14, 100, {{3, "0"}})
                      .Tagged(9, 100, {{3, "0"}}));
  SelectType(7);
  ASSERT_TRUE(D()->ReplaceRecordRadioButton()->isVisible());
  EXPECT_EQ(D()->ReplaceRecordRadioButton()->text(), QStringLiteral("Replace or link to record"));
  D()->ReplaceRecordRadioButton()->setChecked(true);
  D()->ReplaceRecordRadioButtonClick();
  QListWidget* list = D()->SelectRecordForReplacingListBox();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text() + list->item(1)->text() + list->item(2)->text(), QStringLiteral("910100"));
  EXPECT_EQ(D()->InsertRecordButton()->text(), QStringLiteral("Link to record"));
  // Row 2 is IDC 100, which already has a Type-9 record, so the caption changes from linking to
  // replacing.
  list->setCurrentRow(2);
  D()->SelectRecordForReplacingListBoxClick();
  EXPECT_EQ(D()->InsertRecordButton()->text(), QStringLiteral("Replace record"));
  D()->InsertNewRecordRadioButton()->setChecked(true);
  D()->InsertNewRecordRadioButtonClick();
  EXPECT_EQ(D()->InsertRecordButton()->text(), QStringLiteral("Insert record"));
  EXPECT_FALSE(list->isVisible());
}

// The list of records to replace shows exactly when insert-new is not
// checked, across type changes: a type whose records are never replaced
// (Type-2) leaves insert-new checked, so its list never offers a replacement.
TEST_F(InsertRecordFormTest, ReplaceListShowsUnlessInsertNewIsChecked) {
  // The transaction does hold a Type-2 record, so replacing is withheld for that type itself,
  // whereas Type 12 is not offered it because no such record is present.
  OpenTransaction(fixture::TransactionBuilder()
                      .Tagged(2, 1, {{3, "A"}})
                      .Tagged(10, 2, {{3, "FACE"}})
                      .Tagged(10, 3, {{3, "FACE"}}));
  QListWidget* list = D()->SelectRecordForReplacingListBox();
  QRadioButton* replace = D()->ReplaceRecordRadioButton();
  QRadioButton* insert_new = D()->InsertNewRecordRadioButton();
  auto choose_replace = [&] {
    replace->setChecked(true);
    D()->ReplaceRecordRadioButtonClick();
  };
  // The steps run in order and each starts from the state the one before left, so they cannot be
  // reordered or run alone: Type 2 is tested right after replace was chosen for Type 10.
  const struct Step {
    const char* what;
    std::function<void()> act;
    bool replace_offered, insert_new_checked, list_shown;
    const char* button;
  } steps[] = {
      {"Type-10", [&] { SelectType(8); }, true, true, false, "Insert record"},
      {"Type-10, replace", choose_replace, true, false, true, "Replace record"},
      {"Type-2 after replace", [&] { SelectType(0); }, false, true, false, "Insert record"},
      {"Type-10 again", [&] { SelectType(8); }, true, true, false, "Insert record"},
      {"Type-10, replace again", choose_replace, true, false, true, "Replace record"},
      {"Type-12 (none present)", [&] { SelectType(10); }, false, true, false, "Insert record"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(replace->isVisible(), step.replace_offered);
    EXPECT_EQ(insert_new->isChecked(), step.insert_new_checked);
    EXPECT_EQ(list->isVisible(), step.list_shown);
    EXPECT_EQ(D()->ReplaceRecordLabel()->isVisible(), step.list_shown);
    EXPECT_EQ(D()->InsertRecordButton()->text(), QString::fromLatin1(step.button));
  }
  // The two Type-10 entries of the step before must be gone, not merely hidden with the list.
  EXPECT_EQ(list->count(), 0);  // Type-12: nothing to replace
}

}  // namespace
