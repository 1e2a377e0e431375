// Faults met on real transactions in the record pages and the main window:
// the tab bar with hidden pages, the Type-9 minutiae grid, separators in the
// grids, the fingerprint dialog's preview, the hands view's controls and a
// refused signature image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QSet>
#include <filesystem>

#include "display/hands_view.h"
#include "display/qt_image.h"
#include "image_codecs/codec_api.h"
#include "record_layer/store.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/xml_builder.h"
#include "support/window_test_support.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/common/field_table_model.h"
#include "windows/main_form/main_form_texts.h"

namespace {

using fixture::FingerprintHeader;
using fixture::FixedRecord;

const std::string kSamples = PELLOMAR_SAMPLES_DIR;

// Each test puts a transaction into a file and opens it through the form's own open handler, so
// reading, storing and display run together. The form is a local of the test, so it is destroyed
// before the fake UI scope and the temporary folder that it relies on.
class RecordPageFaults : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  QString Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.File(name);
    fixture::WriteFile(path, bytes);
    return QString::fromStdString(path);
  }
  // The page control also holds pages that are not shown, so a valid current index does not prove
  // that the user sees the page. This asks for the visibility of the current one.
  static bool CurrentPageShown(const TMainNISTForm& form) {
    return form.PageControl()->isTabVisible(form.PageControl()->currentIndex());
  }
  wtest::FakeUiScope ui_;
  fixture::TempDir dir_;
};

TEST_F(RecordPageFaults, TabBarScrollsBothWaysAndTheWheelSkipsHiddenPages) {
  TMainNISTForm form;
  form.show();
  form.FileOpen1Accept(Write("tabs.an2", fixture::TransactionBuilder()
                                             .Tagged(2, 1, {{18, "SMITH, JOHN"}})
                                             .Tagged(10, 3, {{3, "FACE"}})
                                             .BuildString()));
  QTabBar* tabs = form.PageTabs();
  ASSERT_EQ(tabs->count(), 3);  // pages 1, 2 and 10 only
  // The two widgets count differently: the tab bar numbers the shown pages without gaps, so
  // Type-10 is at 2, while the page control keeps it at its type slot. Comparing the texts ties
  // the two positions together.
  EXPECT_EQ(tabs->tabText(2), form.PageControl()->tabText(nist::TypeSlot(10)));
  form.ActivatePage(1);
  // A precondition for the rest: if the three tabs fitted, there would be nothing to scroll and
  // the button checks would prove nothing.
  ASSERT_GT(tabs->tabRect(2).right(), tabs->width());  // the tabs overflow

  QToolButton* right = tabs->findChild<QToolButton*>(QStringLiteral("ScrollRightButton"));
  QToolButton* left = tabs->findChild<QToolButton*>(QStringLiteral("ScrollLeftButton"));
  ASSERT_TRUE(right && left);
  EXPECT_TRUE(right->isEnabled());
  // Clicks until the button disables itself at the end. The limit of five turns a button that
  // stays enabled into a failed check below instead of an endless loop.
  for (int i = 0; i < 5 && right->isEnabled(); ++i) right->click();
  EXPECT_LT(tabs->tabRect(0).left(), 0);
  EXPECT_LE(tabs->tabRect(2).right(), tabs->width());
  EXPECT_TRUE(left->isEnabled());
  for (int i = 0; i < 5 && left->isEnabled(); ++i) left->click();
  EXPECT_EQ(tabs->tabRect(0).left(), 0);
  EXPECT_EQ(form.ActivePageType(), 1);  // scrolling selects nothing

  // Each wheel step down goes to the next shown page, and up comes back.
  auto wheel = [&](int delta) {
    // 120 is one notch of a common mouse wheel in Qt's angle units, and a negative value turns it
    // down. The event is sent straight to the tab bar, so the result does not depend on where the
    // real pointer is.
    QWheelEvent event(QPointF(20, 5), tabs->mapToGlobal(QPointF(20, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tabs, &event);
    EXPECT_TRUE(CurrentPageShown(form));
    return form.ActivePageType();
  };
  EXPECT_EQ(wheel(-120), 2);
  EXPECT_EQ(wheel(-120), 10);
  // A step past the last shown page stays there; it neither wraps round to page 1 nor lands on a
  // hidden page. The first step up then has to give 2 at once.
  EXPECT_EQ(wheel(-120), 10);
  EXPECT_EQ(wheel(120), 2);
  EXPECT_EQ(wheel(120), 1);

  // Selecting a page from code follows in the tab bar; the saved page is a shown one.
  form.ActivatePage(10);
  EXPECT_EQ(tabs->currentIndex(), 2);
  form.close();
  // Read after close(), because this test is after the page that is remembered when the window
  // closes.
  EXPECT_EQ(form.RememberedPage(), 10);
}

TEST_F(RecordPageFaults, MinutiaeGridHasRoomForHeadingsAndRidgeCounts) {
  const std::string us = fixture::kUS;
  TMainNISTForm form;
  // The Type-9 record carries a single minutia whose parts are separated by US. The grid has to be
  // visible for it, which the assertions below make sure of before any width is measured.
  form.FileOpen1Accept(Write("minutiae.an2", fixture::TransactionBuilder()
                                                 .Tagged(9, 1, {{3, "0"}, {4, "S"}, {12, "1" + us + "01000200045" + us + "10"}})
                                                 .BuildString()));
  form.ActivatePage(9);
  QTableView* minutiae = form.findChild<QTableView*>(QStringLiteral("Type9MinutiaStringGrid"));
  ASSERT_TRUE(minutiae);
  ASSERT_FALSE(minutiae->isHidden());
  ASSERT_EQ(minutiae->model()->columnCount(), 7);
  // Least widths per column. They are lower bounds, because a wide header font may need more room
  // than these numbers give.
  const int widths[] = {80, 80, 80, 80, 80, 120, 600};
  // Each heading whole, with the header's margins on both sides.
  const QHeaderView* header = minutiae->horizontalHeader();
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int c = 0; c < 7; ++c) {
    const QString heading = minutiae->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_GE(minutiae->columnWidth(c), widths[c]) << c;
    // Measured with the header's own font, since the font of the cells could give another width
    // and hide a heading that is cut off.
    EXPECT_GE(minutiae->columnWidth(c), QFontMetrics(header->font()).horizontalAdvance(heading) + margins)
        << heading.toStdString();
  }
}

TEST_F(RecordPageFaults, SeparatorsShowAsMarksAndCopyAsStored) {
  TMainNISTForm form;
  form.show();
  // Inside a field only US and RS can stand; the model test covers GS and FS.
  const std::string value = "A" + fixture::kUS + "B" + fixture::kRS + "C";
  form.FileOpen1Accept(Write("seps.an2", fixture::TransactionBuilder().Tagged(10, 3, {{3, value}}).BuildString()));
  form.ActivatePage(10);
  const windows::FieldTableModel* model = form.GridModel(10);
  // Column 1 holds the value. The row comes from the field number through the model's own mapping,
  // so the test does not depend on the order of rows.
  const QModelIndex cell = model->index(windows::FieldTableModel::RowOfFieldNumber(3), 1);
  EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString::fromUtf8("A\u25B8B\u25C6C"));
  // The grid's font draws every mark (no empty box), and they differ.
  const QFontMetrics metrics(form.Grid(10)->font());
  for (const char16_t mark : windows::kSeparatorMarks) {
    // A glyph missing from the font would show as the same box for different separators. Together
    // with the letter test, this keeps a mark from being unreadable or mistaken for data.
    EXPECT_TRUE(metrics.inFont(QChar(mark))) << std::hex << int(mark) << " " << form.Grid(10)->font().family().toStdString();
    EXPECT_FALSE(QChar(mark).isLetterOrNumber());
  }
  // A set drops duplicates, so a size of 4 proves that no two separators share a mark.
  EXPECT_EQ(QSet<char16_t>(std::begin(windows::kSeparatorMarks), std::end(windows::kSeparatorMarks)).size(), 4);
  // The marks exist in the display role alone. The edit role, CellText and the store must return
  // the real US and RS bytes; otherwise an edit could write the marks back into the record.
  EXPECT_EQ(cell.data(Qt::EditRole).toString(), QString::fromStdString(value));
  EXPECT_EQ(model->CellText(1, 3), QString::fromStdString(value));
  EXPECT_EQ(S().List(10)[0]->field_table.Value(3), value);

  // Copy puts the stored text on the clipboard and opens no dialog.
  QSignalSpy dialog(&form, &TMainNISTForm::FieldDialogRequested);
  QTableView* grid = form.Grid(10);
  grid->setCurrentIndex(cell);
  // Emptied first, so that text left from earlier cannot pass for the result of this copy.
  QGuiApplication::clipboard()->clear();
  QTest::keySequence(grid, QKeySequence::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(value));
  EXPECT_EQ(dialog.size(), 0);
}

TEST_F(RecordPageFaults, EmptyXmlCompositesShowEmptyBeforeAndAfterAnEdit) {
  using fixture::Xml;
  const std::string type1 = Xml("itl:PackageInformationRecord",
                                Xml("biom:RecordCategoryCode", "1") +
                                    Xml("biom:Transaction", Xml("biom:TransactionMajorVersionValue", "05") +
                                                                Xml("biom:TransactionMinorVersionValue", "00")));
  const std::string type2 = Xml("itl:PackageDescriptiveTextRecord", fixture::XmlRecordHeader("2", "4"));
  const std::string type10 = Xml("itl:PackageFacialAndSMTImageRecord", fixture::XmlRecordHeader("10", "9"));
  TMainNISTForm form;
  form.FileOpen1Accept(Write("empty.xml", fixture::XmlPackage(type1 + type2 + type10)));
  // Drops whatever was reported while opening the file, so the final check speaks for the page
  // changes and the edit alone.
  ui_->messages.clear();
  auto shown = [&](int type) {
    // The page is activated before its model is read, so the values are those a user would see on
    // going there. Column 1 is gathered from top to bottom, which lets two calls be compared as
    // whole lists.
    form.ActivatePage(type);
    std::vector<QString> values;
    const windows::FieldTableModel* model = form.GridModel(type);
    for (int r = 0; r < model->rowCount(); ++r) values.push_back(model->index(r, 1).data().toString());
    return values;
  };
  // The stored value keeps its four ", " separators even though every part is empty. This makes
  // sure that the case under test is present before the displayed text is checked.
  ASSERT_EQ(S().List(10)[0]->field_table.Value(14), ", , , , ");  // five empty parts, as stored
  const auto type1_before = shown(1), type10_before = shown(10);
  EXPECT_EQ(type10_before[windows::FieldTableModel::RowOfFieldNumber(14)], QString());
  // Matches text made of nothing but ", " pairs. A composite with at least one filled part does
  // not match, and neither does an empty cell.
  const QRegularExpression only_separators(QStringLiteral("^(, )+$"));
  for (const auto* values : {&type1_before, &type10_before})
    for (const QString& v : *values) EXPECT_FALSE(only_separators.match(v).hasMatch()) << v.toStdString();
  // The edit goes to the Type-2 record on purpose: the refresh it triggers must leave the cells of
  // the Type-1 and Type-10 pages as they were, with no bare separators coming back.
  ASSERT_TRUE(form.SetRecordFieldAndRefresh(2, 4, 18, "", "X").ok());
  EXPECT_EQ(shown(1), type1_before);
  EXPECT_EQ(shown(10), type10_before);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(RecordPageFaults, FingerprintFieldClickPreviewsTheShownRecord) {
  std::vector<uint8_t> pixels(64 * 64);
  // A changing pattern instead of a flat grey, so that the decoded print cannot be confused with
  // the even grey of the first record.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) % 251);
  std::vector<uint8_t> wsq;
  // The comment is embedded in the WSQ data itself, which is how the second record comes to have
  // an image comment and the raw first one does not. A result of 1 means that the encoding
  // succeeded.
  ASSERT_EQ(codec::wsq_encode_buffer(pixels, 64, 64, 0.75, 500, "scanned at desk 3", wsq), 1);
  // Eight bytes for an uncompressed 4 x 2 image at one byte per pixel. The size must agree with
  // the header below.
  std::string grey(8, '\x50');
  TMainNISTForm form;
  form.FileOpen1Accept(Write(
      "prints.an2", fixture::TransactionBuilder()
                        .Raw(4, 2, FixedRecord(FingerprintHeader(2, 1, {7}, 1, 4, 2, 0), grey))
                        .Raw(4, 3, FixedRecord(FingerprintHeader(3, 0, {2}, 1, 64, 64, 1),
                                               std::string(wsq.begin(), wsq.end())))
                        .BuildString()));
  const nist::NistRecord& second = *S().List(4)[1];
  // Both guards matter: with an empty bitmap or comment, the comparisons below could hold without
  // the dialog having received anything.
  ASSERT_FALSE(second.bitmap.empty());
  ASSERT_FALSE(second.image_comment.empty());

  // The list row picks the record and the click then opens the field. Row 1 is the second record,
  // so a preview that always used the first one would fail here.
  form.ListBox(4)->setCurrentRow(1);
  form.StringGridClick(4, 3);
  EXPECT_EQ(form.FingerprintRequest().preview, display::ToQImageCopy(second.bitmap));
  EXPECT_EQ(form.FingerprintRequest().comment, second.image_comment);

  form.ListBox(4)->setCurrentRow(0);
  form.StringGridClick(4, 6);
  EXPECT_EQ(form.FingerprintRequest().preview, display::ToQImageCopy(S().List(4)[0]->bitmap));
  // Going back to the first record must also clear the comment, or the second record's text would
  // stay beside the wrong print.
  EXPECT_TRUE(form.FingerprintRequest().comment.empty());
}

TEST_F(RecordPageFaults, HandsViewControlsLeaveEveryFingerUncovered) {
  std::string bytes;
  {
    fixture::TransactionBuilder b;
    // The width shrinks by 20 per finger, from 780 for finger 1 to 520 for finger 14, at a fixed
    // height of 750. The images thus differ in shape, and the layout is tried with 14 proportions.
    // The data length repeats the same product, one byte per pixel.
    for (int finger = 1; finger <= 14; ++finger)
      b.Raw(4, finger, FixedRecord(FingerprintHeader(finger, 1, {finger}, 1, 800 - 20 * finger, 750, 0),
                                   std::string(static_cast<size_t>((800 - 20 * finger) * 750), '\x60')));
    // One Type-5 record of 8 x 2 pixels at one bit each, hence two bytes. It covers a single
    // finger, yet the loop below expects 14 visible finger images on this page too.
    b.Raw(5, 20, FixedRecord(FingerprintHeader(20, 1, {1}, 0, 8, 2, 0), std::string("\xF0\x0F", 2)));
    bytes = b.BuildString();
  }
  TMainNISTForm form;
  form.show();
  form.FileOpen1Accept(Write("hands.an2", bytes));
  for (int type : {4, 5}) {
    form.ActivatePage(type);
    // Each mode is entered twice, so that a control left behind by the other mode's layout is
    // caught as well as a wrong first layout.
    for (int mode : {0, 1, 0, 1}) {
      form.ComboBox(type)->setCurrentIndex(mode);
      SCOPED_TRACE(testing::Message() << "Type-" << type << " mode " << mode);
      for (int k = 1; k <= 14; ++k) {
        const QRect finger = form.FingerImage(type, k)->geometry();
        // An assertion rather than an expectation, since the geometry of a hidden image says
        // nothing about overlap.
        ASSERT_FALSE(form.FingerImage(type, k)->isHidden());
        EXPECT_FALSE(form.ComboBox(type)->geometry().intersects(finger)) << "combo over slot " << k;
        for (int j = 1; j <= 14; ++j) {
          const QLabel* caption = form.FingerLabel(type, j);
          // A hidden caption covers nothing, whatever geometry it still has. Visible ones are
          // compared with every finger, not just their own, because a long caption can reach into
          // a neighbouring slot.
          if (caption->isHidden()) continue;
          EXPECT_FALSE(caption->geometry().intersects(finger)) << "caption " << j << " over slot " << k;
        }
      }
      // Each finger stays within its slot's 100 x 100 box.
      for (int k = 1; k <= 14; ++k) {
        // The slot table gives the top left corner. An image smaller than the box passes, as one
        // that keeps its proportions will not fill a square; an image that sticks out on any side
        // fails.
        const QRect box(display::FingerSlot(k).left, display::FingerSlot(k).top, 100, 100);
        EXPECT_TRUE(box.contains(form.FingerImage(type, k)->geometry())) << k;
      }
    }
    // The IDC view puts the combo back under the record list.
    form.ComboBox(type)->setCurrentIndex(2);
    EXPECT_EQ(form.ComboBox(type)->y(), 176);
  }
  // Mode 1 on the Type-4 page shows every caption, in full.
  form.ActivatePage(4);
  // The loop above left this page in mode 2, so the mode has to be chosen again before the
  // captions are read.
  form.ComboBox(4)->setCurrentIndex(1);
  // The last line is the pixel size from the record: finger 2 gives 800 - 20 * 2 = 760 by 750.
  EXPECT_EQ(form.FingerLabel(4, 2)->text(), QStringLiteral("Right index finger\nLive-scan rolled\n760x750"));
  EXPECT_FALSE(form.FingerLabel(4, 2)->isHidden());
}

TEST_F(RecordPageFaults, RefusedSignatureIsReportedAndShowsNoPicture) {
  const std::string sample = kSamples + "/type-8-sig-fax.an2";
  // The samples may be absent on a machine, in which case the test is skipped and not failed.
  if (!std::filesystem::exists(sample)) GTEST_SKIP() << "samples not present";
  TMainNISTForm form;
  form.FileOpen1Accept(QString::fromStdString(sample));
  // Compares the whole list of messages, so a second report of the same failure would fail the
  // test just as a missing one would.
  EXPECT_EQ(ui_->Texts(), std::vector<QString>{QStringLiteral(
                              "Error: failed to decode Type-8 record ANSI/EIA-538-1988 facsimile compression")});
  EXPECT_TRUE(form.PageImageLabel(8)->pixmap().isNull());
  // The record stays listed although its image was refused: the failure costs the picture, not the
  // record.
  EXPECT_EQ(form.ListBox(8)->count(), 1);
}

}  // namespace
