// The hands view of the fingerprint pages: view modes, the finger slots of
// each page, presses on the fingers, and the finger popup's commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "display/qt_image.h"
#include "image_codecs/codec_api.h"
#include "record_layer/store.h"
#include "support/framing_oracle.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/window_test_support.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/record_dialogs/insert_type_4_record_form.h"
#include "record_layer/record_query.h"

namespace {

using fixture::FingerprintHeader;
using fixture::FixedRecord;

// Each pixel is 13 brighter than the one before, so 4 x 2 gives 40, 53, 66, up to 131 and no two
// pixels are alike: a picture shifted or turned in the decode fails the comparisons below. From
// the 18th pixel on (40 + 13 * 17 = 261) the value no longer fits a byte and the shades wrap.
std::string Grey(int width, int height) {
  std::string pixels;
  for (int i = 0; i < width * height; ++i) pixels.push_back(static_cast<char>(40 + 13 * i));
  return pixels;
}

// Encodes a 64 x 64 pattern into a genuine WSQ stream for the fixture's compressed finger. WSQ is
// lossy, so the tests compare this stream byte for byte and never the pattern's pixels.
std::string WsqStream() {
  std::vector<uint8_t> pixels(64 * 64);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) % 251);
  std::vector<uint8_t> out;
  // EXPECT and not ASSERT: an ASSERT returns without a value and does not compile in a function
  // that returns a string.
  EXPECT_EQ(codec::wsq_encode_buffer(pixels, 64, 64, 0.75, 500, "", out), 1);
  return std::string(out.begin(), out.end());
}

// Opens one transaction with fingers on three of the four fingerprint pages, and Type-6 left
// without records. Finger 7 is filled in both Type-3 and Type-4 but finger 2 in Type-4 alone, so a
// page that reads another page's slot map gives a wrong answer in the tests.
class HandsViewTest : public fixture::StoreTest {
 protected:
  // The header arguments run IDC, impression, finger positions, scanning resolution, width,
  // height, compression. The lists keep the order of the Raw calls, so the Type-4 record with IDC
  // 2 has index 0 and the one with IDC 3 has index 1. The Type-5 image has one bit per pixel: 8 x
  // 2 pixels fill exactly two bytes.
  void SetUp() override {
    Init();
    wsq_ = WsqStream();
    // Type-3 finger 7; Type-4 fingers 7 (uncompressed) and 2 (WSQ); Type-5 finger 1.
    const std::string bytes =
        fixture::TransactionBuilder()
            .Raw(3, 4, FixedRecord(FingerprintHeader(4, 3, {7}, 0, 2, 2, 0), Grey(2, 2)))
            .Raw(4, 2, FixedRecord(FingerprintHeader(2, 1, {7}, 1, 4, 2, 0), Grey(4, 2)))
            .Raw(4, 3, FixedRecord(FingerprintHeader(3, 0, {2, 3}, 1, 64, 64, 1), wsq_))
            .Raw(5, 5, FixedRecord(FingerprintHeader(5, 1, {1}, 0, 8, 2, 0), std::string("\xF0\x0F", 2)))
            .BuildString();
    const std::string path = dir_.File("hands.an2");
    fixture::WriteFile(path, bytes);
    form_ = std::make_unique<TMainNISTForm>();
    form_->FileOpen1Accept(QString::fromStdString(path));
    // Whatever the open reported is dropped, so a test that expects no messages judges its own
    // actions alone.
    ui_->messages.clear();
  }

  TMainNISTForm& F() { return *form_; }
  const nist::NistRecord& Record(int type, size_t index) { return *S().List(type)[index]; }
  // Looks the action up by object name. A wrong name gives null, and the callers use the result
  // unchecked.
  QAction* Item(const char* name) { return F().FingerPopup()->findChild<QAction*>(name); }
  // Shows the hands view of the page, makes it active and presses finger `slot`.
  void Press(int type, int slot, Qt::MouseButton button = Qt::RightButton) {
    // The file opens in the IDC view, where the finger pictures are hidden. Mode 0 brings them up
    // before the press.
    F().ComboBox(type)->setCurrentIndex(0);
    F().ActivatePage(type);
    QTest::mousePress(F().FingerImage(type, slot), button, {}, QPoint(5, 5));
    QTest::mouseRelease(F().FingerImage(type, slot), button, {}, QPoint(5, 5));
  }

  wtest::FakeUiScope ui_;
  fixture::TempDir dir_;
  std::string wsq_;
  // Declared last and so destroyed first: the window is gone before the fake user interface and
  // the temporary folder are.
  std::unique_ptr<TMainNISTForm> form_;
};

TEST_F(HandsViewTest, ViewModesShowAndHideThePageParts) {
  // Opening applies the start mode 2: the IDC view.
  EXPECT_EQ(F().ComboBox(5)->currentIndex(), 2);
  // isHidden tells what was set on the widget itself. isVisible would also be false for any widget
  // on a page that is not in front, whatever the view mode.
  EXPECT_FALSE(F().ListBox(5)->isHidden());
  EXPECT_TRUE(F().FingerImage(5, 1)->isHidden());

  struct Row {
    int mode;
    bool idc_parts, hands, fingers, captions;
  };
  const Row rows[] = {{0, false, true, true, false}, {1, false, true, true, true}, {2, true, false, false, false}};
  // Type-6 has no records here, yet its page must switch its parts like the others.
  for (int type : {3, 4, 5, 6}) {
    for (const Row& r : rows) {
      F().ComboBox(type)->setCurrentIndex(r.mode);
      SCOPED_TRACE(testing::Message() << "Type-" << type << " mode " << r.mode);
      EXPECT_EQ(F().HandsViewMode(type), r.mode);
      const QString prefix = QStringLiteral("Type%1").arg(type);
      for (const char* part : {"IDCLabel", "Image", "ListBox", "StringGrid"})
        EXPECT_EQ(!F().findChild<QWidget*>(prefix + QLatin1String(part))->isHidden(), r.idc_parts) << part;
      for (const char* part : {"LeftHandImage", "RightHandImage"}) {
        QLabel* hand = F().findChild<QLabel*>(prefix + QLatin1String(part));
        EXPECT_EQ(!hand->isHidden(), r.hands) << part;
        // The hand drawings keep their size in the IDC view too, where they are hidden.
        EXPECT_EQ(hand->pixmap().size(), QSize(305, 385));
      }
      for (int k = 1; k <= 14; ++k) {
        EXPECT_EQ(!F().FingerImage(type, k)->isHidden(), r.fingers) << k;
        EXPECT_EQ(!F().FingerLabel(type, k)->isHidden(), r.captions) << k;
      }
    }
  }
}

// With captions shown, no caption lies over a picture, its own or a neighbour's.
TEST_F(HandsViewTest, CaptionsLeaveThePicturesFree) {
  for (int type : {3, 4, 5, 6}) {
    F().ComboBox(type)->setCurrentIndex(1);
    for (int k = 1; k <= 14; ++k) {
      const QLabel* caption = F().FingerLabel(type, k);
      ASSERT_FALSE(caption->isHidden());
      // The area the text takes, not the whole label: the label may be larger than its text, and
      // its empty part may reach over a picture.
      const QRect text(caption->pos(), caption->sizeHint().boundedTo(caption->size()));
      // The caption's own slot is not skipped, so its own picture counts as well.
      for (int other = 1; other <= 14; ++other)
        EXPECT_FALSE(text.intersects(F().FingerImage(type, other)->geometry()))
            << "Type-" << type << " caption " << k << " over picture " << other;
    }
  }
}

TEST_F(HandsViewTest, EachPageLaysOutItsOwnRecords) {
  // The map holds the index in the page's own list, not the IDC, and -1 for an empty slot. Finger
  // 7 gives 0 on both pages, though the records have IDC 4 and IDC 2.
  EXPECT_EQ(F().FingerSlotRecord(3, 7), 0);  // Type-3
  EXPECT_EQ(F().FingerSlotRecord(4, 7), 0);  // Type-4, first record
  EXPECT_EQ(F().FingerSlotRecord(4, 2), 1);
  EXPECT_EQ(F().FingerSlotRecord(3, 2), -1);
  EXPECT_EQ(F().FingerSlotRecord(5, 1), 0);  // Type-5
  EXPECT_EQ(F().FingerSlotRecord(6, 1), -1);

  ASSERT_FALSE(Record(4, 0).bitmap.empty());
  ASSERT_FALSE(Record(4, 1).bitmap.empty());  // the WSQ finger decoded too
  QLabel* seven = F().FingerImage(4, 7);
  // The scale is 100 / 4 = 25, so the height becomes 2 * 25 = 50. The pixmap itself stays at 4 x
  // 2, as the next check shows, and the label does the stretching.
  EXPECT_EQ(seven->geometry(), QRect(256, 24, 100, 50));  // 4 x 2 pixels: the long side 100
  EXPECT_EQ(seven->pixmap().toImage(), display::ToQImageCopy(Record(4, 0).bitmap).convertToFormat(
                                           seven->pixmap().toImage().format()));
  EXPECT_EQ(F().FingerLabel(4, 7)->text(), QStringLiteral("Left index finger\nLive-scan rolled\n4x2"));
  EXPECT_EQ(F().FingerLabel(4, 7)->pos(), QPoint(266, 34));
  // An empty slot names only its finger, with no impression or size line.
  EXPECT_EQ(F().FingerLabel(4, 1)->text(), QStringLiteral("Right thumb"));
  EXPECT_EQ(F().FingerImage(4, 1)->pixmap().toImage().pixelColor(1, 1), QColor(0, 128, 0));

  // A press reads the map of its own page only.
  Press(3, 7);
  EXPECT_EQ(F().SelectedFingerRecord(), 0);
  EXPECT_EQ(F().LastFingerSlot(3), 7);
  Press(4, 2);
  EXPECT_EQ(F().SelectedFingerRecord(), 1);
  Press(3, 2);
  // Finger 2 is empty on Type-3 but holds record 1 on Type-4, which was selected just before. A
  // press on an empty slot must clear that selection and still note the slot pressed.
  EXPECT_EQ(F().SelectedFingerRecord(), -1);
  EXPECT_EQ(F().LastFingerSlot(3), 2);
  Press(4, 2, Qt::LeftButton);  // a click selects too (the viewer is not part of this build)
  EXPECT_EQ(F().SelectedFingerRecord(), 1);
  Press(4, 1, Qt::LeftButton);
  EXPECT_EQ(F().SelectedFingerRecord(), -1);

  // A new transaction empties every map and puts the Type-4 placeholders back at 100 x 100.
  F().MenuNewTraditionalEncodingClick();
  for (int type : {3, 4, 5, 6})
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(F().FingerSlotRecord(type, k), -1);
  EXPECT_EQ(F().FingerImage(4, 7)->size(), QSize(100, 100));
  EXPECT_EQ(F().FingerImage(4, 7)->pixmap().toImage().pixelColor(1, 1), QColor(0, 128, 0));
  EXPECT_EQ(F().FingerImage(4, 7)->size(), QSize(100, 100));  // the empty slot's own shape, not the print's
}

TEST_F(HandsViewTest, PopupOffersWhatTheSlotAllows) {
  EXPECT_FALSE(Item("MenuDeleteType4")->isVisible());
  struct Row {
    int type, slot;
    const char* edit;
    bool record_items;
  };
  const Row rows[] = {{4, 1, "Insert", false}, {4, 7, "Edit", true}, {3, 7, "Edit", true}, {3, 2, "Insert", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "Type-" << r.type << " slot " << r.slot);
    Press(r.type, r.slot);
    // The items are set when the menu is about to show, so it has to be opened before they are
    // read, and hidden again at the end of each round for the next one to open it anew.
    F().FingerPopup()->popup(QPoint(0, 0));  // about to show: the popup handler runs
    EXPECT_EQ(Item("MenuEditType4")->text(), QString::fromLatin1(r.edit));
    for (const char* name : {"MenuDeleteType4", "MenuCopyType4", "MenuSaveAsWSQType4", "MenuSaveAsBMPType4"})
      EXPECT_EQ(Item(name)->isVisible(), r.record_items) << name;
    F().FingerPopup()->hide();
  }
  // Only the Type-3 and Type-4 fingers carry the popup.
  EXPECT_EQ(F().FingerImage(4, 1)->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_NE(F().FingerImage(5, 1)->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(HandsViewTest, InsertAndEditHandTheFingerToTheFingerprintDialog) {
  QSignalSpy requested(&F(), &TMainNISTForm::FingerprintDialogRequested);
  Press(4, 1);
  Item("MenuEditType4")->trigger();
  ASSERT_EQ(requested.count(), 1);
  const auto insert = qvariant_cast<windows::FingerprintRequest>(requested.at(0).at(0));
  // An IDC of -1 marks a record yet to be made. The pressed finger fills the first position, and
  // 255 marks the other positions as unused.
  EXPECT_EQ(insert.idc, -1);
  EXPECT_FALSE(insert.binary);
  EXPECT_EQ(insert.header.record_type, 4);
  EXPECT_EQ(insert.header.imp, 0);
  EXPECT_EQ(insert.header.fgp[0], 1);
  for (size_t i = 1; i < insert.header.fgp.size(); ++i) EXPECT_EQ(insert.header.fgp[i], 255);
  EXPECT_EQ(insert.header.isr, 1);
  EXPECT_EQ(insert.header.gca, 1);
  EXPECT_EQ(insert.preview, display::MakePlaceholderBitmap(4));

  Press(3, 7);
  Item("MenuEditType4")->trigger();
  ASSERT_EQ(requested.count(), 2);
  // The second emission carries the stored header of the Type-3 record, IDC 4, and not the
  // defaults of an insert.
  const auto edit = qvariant_cast<windows::FingerprintRequest>(requested.at(1).at(0));
  EXPECT_EQ(edit.header.record_type, 3);
  EXPECT_EQ(edit.idc, 4);
  EXPECT_EQ(edit.header.imp, 3);
  EXPECT_EQ(edit.header.fgp[0], 7);
  EXPECT_EQ(edit.header.fgp[1], 255);
  EXPECT_EQ(edit.header.isr, 0);
  EXPECT_EQ(edit.header.hll, 2);
  EXPECT_EQ(edit.header.vll, 2);
  EXPECT_EQ(edit.header.gca, 0);
  EXPECT_EQ(edit.preview, display::ToQImageCopy(Record(3, 0).bitmap));
  EXPECT_TRUE(F().isEnabled());
}

TEST_F(HandsViewTest, AChangedFingerPositionMovesThePrintAtOnce) {
  Press(4, 7);  // IDC 2, left index finger
  Item("MenuEditType4")->trigger();
  TType4RecordForm* dialog = F().Type4RecordForm();
  ASSERT_TRUE(dialog->isVisible());
  // The list index equals the position code, so index 9 is stored as "9".
  dialog->FGPComboBox(1)->setCurrentIndex(9);
  dialog->OKButtonClick();
  ASSERT_STREQ(nist::GetFieldValue(4, 2, -1, "FGP1"), "9");
  EXPECT_EQ(F().FingerSlotRecord(4, 7), -1);
  // Still index 0: the record keeps its place in the list and only the slot that points to it
  // changes.
  EXPECT_EQ(F().FingerSlotRecord(4, 9), 0);
  EXPECT_EQ(F().FingerImage(4, 9)->size(), QSize(100, 50));
  EXPECT_EQ(F().FingerImage(4, 7)->pixmap().toImage().pixelColor(1, 1), QColor(0, 128, 0));
  EXPECT_EQ(F().FingerImage(4, 7)->size(), QSize(100, 100));  // the empty slot's own shape, not the print's
  EXPECT_EQ(F().FingerSlotRecord(4, 2), 1);  // the other print stays
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(HandsViewTest, DeleteRemovesThePressedFingersRecord) {
  Press(4, 2);  // the WSQ finger, IDC 3
  Item("MenuDeleteType4")->trigger();
  ASSERT_EQ(S().List(4).size(), 1u);
  // IDC 3 was at index 1, so the record left at index 0 is the one with IDC 2. The selection must
  // be dropped with the deleted record, as its index no longer points to anything.
  EXPECT_EQ(Record(4, 0).IDC, "2");
  EXPECT_EQ(F().FingerSlotRecord(4, 2), -1);  // the page laid out again
  EXPECT_EQ(F().FingerSlotRecord(4, 7), 0);
  EXPECT_EQ(F().SelectedFingerRecord(), -1);
  EXPECT_TRUE(F().isWindowModified());
  EXPECT_TRUE(F().PageControl()->isEnabled());
  EXPECT_TRUE(fixture::StoreFramingIsSound());

  Press(4, 7);  // the type's last record: its page goes too
  Item("MenuDeleteType4")->trigger();
  EXPECT_FALSE(S().Present(4));
  // The tab index is the type's slot, not the type number.
  EXPECT_FALSE(F().PageControl()->isTabVisible(nist::TypeSlot(4)));
  EXPECT_NE(F().ActivePageType(), 4);
  EXPECT_EQ(F().ListBox(4)->count(), 0);
  EXPECT_EQ(S().List(3).size(), 1u);
  EXPECT_EQ(S().List(5).size(), 1u);
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(HandsViewTest, CopyPutsTheRecordImageOnTheClipboard) {
  // The clipboard is shared by the whole process, so an image left there earlier would spoil the
  // check for an empty one.
  QGuiApplication::clipboard()->clear();
  Press(3, 2);  // empty: nothing to copy
  // The popup hides this item on an empty slot, so the handler is called directly to show that it
  // checks the selection itself.
  F().MenuCopyType4Click();
  EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

  Press(3, 7);
  Item("MenuCopyType4")->trigger();
  const QImage expected = display::ToQImageCopy(Record(3, 0).bitmap);
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  // QImage equality also compares the format, which the clipboard may change, so both sides are
  // converted first.
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
}

TEST_F(HandsViewTest, SaveAsWsqWritesTheRecordBytesOrRefuses) {
  const std::string old_file = dir_.File("seven.wsq");
  fixture::WriteFile(old_file, "old");
  Press(4, 7);  // uncompressed
  // Queues the answer the fake file dialog will give: a file name and the chosen filter.
  ui_->files.push_back({QString::fromStdString(dir_.File("seven.wsq")), 1});
  Item("MenuSaveAsWSQType4")->trigger();
  ASSERT_EQ(ui_->Texts(), std::vector<QString>{"Cannot save as WSQ file. Original image is not in WSQ format."});
  // The refusal must leave a file already at the chosen name as it was.
  EXPECT_EQ(fixture::ReadFile(old_file), "old");
  EXPECT_EQ(ui_->file_dialogs.back().filter, QStringLiteral("FBI Wavelet Scalar Quantization (*.wsq) or *.wsq"));
  EXPECT_TRUE(ui_->file_dialogs.back().save);

  ui_->messages.clear();
  Press(4, 2);  // WSQ
  ui_->files.push_back({QString::fromStdString(dir_.File("two.png")), 1});
  Item("MenuSaveAsWSQType4")->trigger();
  EXPECT_TRUE(ui_->messages.empty());
  // The chosen name ended in .png, but the file is written as two.wsq. Its content equals the
  // record's stream: the image is not encoded again, which would lose quality and change the
  // bytes.
  EXPECT_EQ(fixture::ReadFile(dir_.File("two.wsq")), wsq_);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("two.png")));

  // Cancel writes nothing; a folder that cannot take the file is reported.
  Item("MenuSaveAsWSQType4")->trigger();
  EXPECT_TRUE(ui_->messages.empty());
  // The folder "missing" is never created, so opening the file for writing fails.
  ui_->files.push_back({QString::fromStdString(dir_.File("missing/x.wsq")), 1});
  Item("MenuSaveAsWSQType4")->trigger();
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_TRUE(ui_->messages[0].text.startsWith(QStringLiteral("String could not be written. Details: ")));
}

TEST_F(HandsViewTest, SaveAsBmpReplacesTheExtension) {
  Press(4, 7);
  ui_->files.push_back({QString::fromStdString(dir_.File("finger.png")), 1});
  Item("MenuSaveAsBMPType4")->trigger();
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(ui_->file_dialogs.back().filter, QStringLiteral("Windows bitmaps (*.bmp)|*.bmp"));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("finger.png")));
  QImage written(QString::fromStdString(dir_.File("finger.bmp")), "BMP");
  ASSERT_FALSE(written.isNull());
  // A BMP keeps the pixels exactly, so the saved picture can be compared with the decoded record
  // directly.
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
            display::ToQImageCopy(Record(4, 0).bitmap).convertToFormat(QImage::Format_RGB32));

  // An empty slot offers no save.
  Press(4, 1);
  F().MenuSaveAsBMPType4Click();
  // Still the one dialog of the save above: with no record selected, the handler returns before it
  // asks for a name.
  EXPECT_EQ(ui_->file_dialogs.size(), 1u);
}

}  // namespace
