// The hand-over of a clicked record image to the single-image viewer: the
// status line's three forms by table, and clicks on record pages and on the
// hands view of the public samples.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <filesystem>

#include "display/qt_image.h"
#include "record_layer/store.h"
#include "support/store_fixture.h"
#include "support/window_test_support.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/main_form/viewer_handover.h"
#include "windows/viewer/lumatrel_main_form.h"

namespace fs = std::filesystem;

namespace {

// The form depends on record type and compression code together. A known code on Types 4, 13 and
// 14 gives one dpi value and the comment; Type-10, and codes that are unknown or empty, give both
// resolutions and no comment; Type-6 gives neither. The same code "1" reads as WSQ for Type-4 and
// as facsimile for Type-6.
TEST(ViewerHandOverText, StatusLineForms) {
  struct Row {
    windows::HandOverImage image;
    const char* expected;
  };
  const auto image = [](int type, const char* code, int ppi, const char* comment, const char* depth) {
    windows::HandOverImage d;
    d.record_type = type;
    d.compression = QString::fromLatin1(code);
    // -1 stands for an unknown resolution: the Type-14 row with WSQ then says "dpi unknown"
    // instead of printing the number.
    d.ppi = ppi;
    // Two slightly different values, so that a swap of horizontal and vertical would show up in
    // the expected text.
    d.horizontal_resolution = QStringLiteral("19.69");
    d.vertical_resolution = QStringLiteral("19.70");
    d.comment = QString::fromLatin1(comment);
    d.width = 8;
    d.height = 2;
    // The Type-6 row passes "8 bits" and still expects "1 bit", so for that type the depth does
    // not come from this field.
    d.depth = QString::fromLatin1(depth);
    return d;
  };
  // clang-format off
  const Row rows[] = {
    {image(4, "1", 500, "", "8 bits"),
     "   Image info: width = 8, height = 2, compression = WSQ, depth = 8 bits, dpi = 500, Comments: "},
    {image(14, "WSQ", -1, "c", "8 bits"),
     "   Image info: width = 8, height = 2, compression = WSQ, depth = 8 bits, dpi unknown, Comments: c"},
    {image(13, "NONE", 1000, "", "8 bits"),
     "   Image info: width = 8, height = 2, compression = None, depth = 8 bits, dpi = 1000, Comments: "},
    {image(10, "JPEGB", -1, "ignored", "24 bits"),
     "   Image info: width = 8, height = 2, compression = JPEG ISO/IEC 10918 (Lossy), horizontal dpi = 19.69, "
     "vertical dpi = 19.70, depth = 24 bits"},
    {image(6, "1", 500, "ignored", "8 bits"),
     "   Image info: width = 8, height = 2, compression = ANSI/EIA-538-1988 facsimile compression algorithm "
     "(FAX Group 4 standard), depth = 1 bit"},
    {image(14, "wsq20", -1, "", "8 bits"),
     "   Image info: width = 8, height = 2, compression = Unknown, horizontal dpi = 19.69, vertical dpi = 19.70, "
     "depth = 8 bits"},
    {image(9, "", 500, "", "8 bits"),
     "   Image info: width = 8, height = 2, compression = , horizontal dpi = 19.69, vertical dpi = 19.70, "
     "depth = 8 bits"},
  };
  // clang-format on
  for (const Row& r : rows)
    EXPECT_EQ(windows::HandOverStatusLine(r.image), QString::fromLatin1(r.expected)) << r.expected;
}

class ViewerHandOver : public fixture::StoreTest {
 protected:
  void SetUp() override {
    // A skip in SetUp returns before the form exists and keeps the test body from running, so F()
    // and V() are not reached with a null form_.
    if (!fs::is_directory(PELLOMAR_SAMPLES_DIR)) GTEST_SKIP() << "no samples folder";
    Init();
    // Made after Init(), so the store is set up before the main window is built.
    form_ = std::make_unique<TMainNISTForm>();
  }
  TMainNISTForm& F() { return *form_; }
  TLumatrelMainForm& V() { return *form_->Viewer(); }
  void Open(const char* sample) {
    F().FileOpen1Accept(QString::fromStdString(std::string(PELLOMAR_SAMPLES_DIR) + "/" + sample));
  }
  // Selects record `row` of the page and clicks the page's image.
  void ClickPageImage(int type, int row) {
    F().ActivatePage(type);
    // The page image follows the selected record, so the row must be set before the click. The
    // click is sent to the label itself, two pixels in from its corner.
    F().ListBox(type)->setCurrentRow(row);
    QLabel* image = F().PageImageLabel(type);
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(2, 2));
  }
  const nist::NistRecord& Record(int type, int index) { return *S().List(type)[static_cast<size_t>(index)]; }

  wtest::FakeUiScope ui_;
  // Declared after ui_, so it is destroyed first and the window still has the fake UI around it
  // while it closes down.
  std::unique_ptr<TMainNISTForm> form_;
};

TEST_F(ViewerHandOver, ViewerIsCreatedHiddenWithTheMainWindow) {
  ASSERT_NE(F().Viewer(), nullptr);
  // The viewer already exists once the main window is built, and it stays out of sight until a
  // click hands it an image.
  EXPECT_FALSE(V().isVisible());
}

TEST_F(ViewerHandOver, WsqPrintFromItsPage) {
  Open("type-4-tpcard.an2");
  ClickPageImage(4, 0);
  const nist::NistRecord& r = Record(4, 0);
  // Fixes which record the sample lists first; the sizes below belong to that one.
  ASSERT_EQ(r.IDC, "1");
  EXPECT_TRUE(V().isVisible());
  EXPECT_EQ(V().ImageWidth(), 804);
  EXPECT_EQ(V().ImageHeight(), 752);
  EXPECT_DOUBLE_EQ(V().AspectRatio(), 804.0 / 752.0);
  // The end of the line is taken from the record, so the test checks that the comment is passed on
  // without repeating its wording here.
  EXPECT_EQ(V().StatusText(), QStringLiteral("   Image info: width = 804, height = 752, compression = WSQ, depth = 8 bits, "
                                             "dpi = 500, Comments: ") +
                                  QString::fromStdString(r.image_comment));
  // Fitted into the view, keeping the ratio.
  EXPECT_NEAR(double(V().DisplayWidth()) / V().DisplayHeight(), 804.0 / 752.0, 0.01);
  EXPECT_EQ(V().windowTitle(), QStringLiteral("Halvory Lumatrel"));
}

TEST_F(ViewerHandOver, JpegTwoThousandPalmFromItsPage) {
  Open("type-15-palms.an2");
  int row = -1;
  // Looks the palm up by its compression code instead of a fixed position. With several matches
  // the last one wins, and with none row stays at -1 and the assertion stops the test before the
  // click.
  for (int i = 0; i < static_cast<int>(S().List(15).size()); ++i)
    if (Record(15, i).Slot(nist::kSlotCGA) == "JP2L") row = i;
  ASSERT_GE(row, 0);
  ClickPageImage(15, row);
  // The decoded bitmap and the viewer are checked apart, so a failure shows whether the decoding
  // or the hand-over got the size wrong.
  EXPECT_EQ(Record(15, row).bitmap.width, 2750);
  EXPECT_EQ(V().ImageWidth(), 2750);
  EXPECT_EQ(V().ImageHeight(), 2750);
  // The palm decodes to a colour bitmap; its record states 1000 pixels per inch both ways.
  EXPECT_EQ(V().StatusText(), QStringLiteral("   Image info: width = 2750, height = 2750, compression = JPEG 2000 "
                                             "ISO/IEC 15444-1 (Lossless), horizontal dpi = 1000, vertical dpi = 1000, "
                                             "depth = 24 bits"));
}

TEST_F(ViewerHandOver, BinaryFingerFromTheHandsView) {
  Open("type-6.an2");
  F().ActivatePage(6);
  // Mode 0 is a hands layout, in which records are shown by finger slot and not through the page's
  // single image.
  F().ComboBox(6)->setCurrentIndex(0);
  int slot = 0;
  // Stops at the first slot that holds a record; a negative result marks an empty slot. Slots
  // count from 1, so 0 can stand for "none found".
  for (int k = 1; k <= 14 && slot == 0; ++k)
    if (F().FingerSlotRecord(6, k) >= 0) slot = k;
  ASSERT_GT(slot, 0);
  const nist::NistRecord& r = Record(6, F().FingerSlotRecord(6, slot));
  // Clicks the finger's own image, so the viewer must find the record through the slot and not
  // through the list selection.
  QTest::mouseClick(F().FingerImage(6, slot), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_TRUE(V().isVisible());
  EXPECT_EQ(V().ImageWidth(), 804);
  EXPECT_EQ(V().ImageHeight(), 752);
  // Compares the pixels, because another finger of the same size would pass the width and height
  // checks.
  EXPECT_TRUE(display::ToQImageCopy(r.bitmap) == V().SourceBitmap());
  // The sample's header states compression 0 for its one-bit finger.
  EXPECT_EQ(V().StatusText(),
            QStringLiteral("   Image info: width = 804, height = 752, compression = None, depth = 1 bit"));
}

}  // namespace
