// Every caption of the dialogs fits its text at the default font: each
// dialog is laid out offscreen and no label is narrower than its text or
// reaches past the dialog's edge.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <vector>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLayout>

#include "display/batch_conversion.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/window_test_support.h"
#include "windows/field_dialog/insert_text_into_nist_file_form.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/record_dialogs/insert_record_into_nist_file_form.h"
#include "windows/record_dialogs/insert_type_4_record_form.h"
#include "windows/batch_export/nist_batch_extractor_form.h"
#include "windows/viewer/lumatrel_main_form.h"
#include "windows/viewer/wsq_properties_form.h"

namespace {

// Shared checks for forms whose captions are placed by hand. Both text checks compare each
// caption's real width with its size hint, which Qt derives from the text and the current font, so
// a font change or a longer text shows up as a failure here. StoreTest supplies the record store
// that the forms work on.
class DialogTextFits : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  // Walks the labels at every depth under the dialog. A label counts only while it is really on
  // screen, so the dialog must be shown before the call; in a hidden dialog every label is skipped
  // and the count below fails.
  static void ExpectTextFits(const QWidget& dialog) {
    SCOPED_TRACE(dialog.metaObject()->className());
    int checked = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      // A word-wrapped label may be narrower than its text on one line, so its width hint proves
      // nothing.
      if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) continue;
      const QWidget* parent = label->parentWidget();
      // Labels managed by a layout get their size from it; only those placed by hand can be cut
      // off by fixed coordinates.
      if (parent->layout() && parent->layout()->indexOf(const_cast<QLabel*>(label)) >= 0) continue;
      const QString text = label->text();
      EXPECT_GE(label->width(), label->sizeHint().width()) << text.toStdString();
      EXPECT_GE(label->height(), label->fontMetrics().height()) << text.toStdString();
      // The label may sit inside a nested container, so its right edge is first mapped into the
      // dialog's own coordinates.
      EXPECT_LE(label->mapTo(&dialog, QPoint(label->width(), 0)).x(), dialog.width()) << text.toStdString();
      ExpectUncovered(*label, label->sizeHint().width());
      ++checked;
    }
    // Guards against passing without having looked at a single label.
    EXPECT_GT(checked, 0);
    for (const QDateTimeEdit* picker : dialog.findChildren<QDateTimeEdit*>()) {
      if (!picker->isVisible()) continue;
      EXPECT_GE(picker->width(), picker->sizeHint().width());
    }
  }
  // No shown sibling lies across the middle of the text's line.
  static void ExpectUncovered(const QWidget& caption, int text_width) {
    // A strip one pixel high at mid-height: a caption at y 10 with height 20 is probed at y 20. It
    // is as wide as the text, not the label, so a neighbour may overlap the label's empty end.
    // Both rectangles are in the parent's coordinates.
    const QRect line(caption.x(), caption.y() + caption.height() / 2, text_width, 1);
    for (const QWidget* other : caption.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == &caption || !other->isVisible()) continue;
      EXPECT_FALSE(line.intersects(other->geometry()))
          << caption.objectName().toStdString() << " under " << other->objectName().toStdString();
    }
  }
  // Check boxes and captions placed by hand on a page show their whole text.
  static void ExpectPageTextFits(const QWidget& page) {
    SCOPED_TRACE(page.objectName().toStdString());
    int checked = 0;
    for (const QWidget* w : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const bool caption = qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w);
      // Leaves labels, check boxes and other plain buttons; push and tool buttons are not held to
      // this rule.
      if (!caption || qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w)) continue;
      EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
      ExpectUncovered(*w, w->sizeHint().width());
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
  wtest::FakeUiScope ui_;
  fixture::TempDir dir_;
};

TEST_F(DialogTextFits, EveryDialogsCaptionsFit) {
  const std::string path = dir_.File("t.an2");
  fixture::WriteFile(path, fixture::TransactionBuilder().Type1Fields({{2, "0502"}, {4, "T"}, {5, "20240101"}, {14, "20240101101010Z"}})
                               .Tagged(2, 1, {{18, "X"}}).BuildString());
  TMainNISTForm form;
  form.FileOpen1Accept(QString::fromStdString(path));
  ui_->messages.clear();

  // The field dialog with its date picker, then its GMT picker.
  for (int field : {5, 14}) {
    form.ActivatePage(1);
    form.StringGridClick(1, field);
    // Fatal, because the checks below mean nothing for a dialog that did not open.
    ASSERT_TRUE(form.FieldDialog()->isVisible());
    ExpectTextFits(*form.FieldDialog());
    form.FieldDialog()->reject();
  }

  form.MenuInsertRecordClick();
  TInsertRecordIntoNistForm* insert = form.InsertRecordForm();
  ASSERT_TRUE(insert->isVisible());
  for (int index : {6, 12}) {  // a binary type shows every caption; an image type its own
    insert->RecordTypeComboBox()->setCurrentIndex(index);
    // The change handler is called directly, so the captions are arranged for the chosen type
    // before they are measured.
    insert->RecordTypeComboBoxChange();
    ExpectTextFits(*insert);
  }
  insert->reject();

  windows::FingerprintRequest request;
  request.idc = -1;
  request.header.record_type = 4;
  QImage preview(40, 40, QImage::Format_Grayscale8);  // a record's picture beside the captions
  preview.fill(90);
  request.preview = preview;
  // Emits the form's own signal, so the dialog opens through the connected handler with a request
  // built here instead of one read from a record.
  emit form.FingerprintDialogRequested(request);
  ASSERT_TRUE(form.Type4RecordForm()->isVisible());
  ExpectTextFits(*form.Type4RecordForm());
  form.Type4RecordForm()->reject();

  TWSQpropertiesForm wsq;
  wsq.show();
  ExpectTextFits(wsq);
}

TEST_F(DialogTextFits, ThePagesCaptionsAndStatusLinesFit) {
  // At a font larger than the design's, which the status lines' 23 pixels do not hold.
  const QFont design_font = QApplication::font();
  // Puts the application font back however the test ends. It is declared before the form, so it is
  // destroyed after it and the forms never see the font change back.
  struct FontBack {
    QFont font;
    ~FontBack() { QApplication::setFont(font); }
  } font_back{design_font};
  QFont large = design_font;
  large.setPointSizeF(design_font.pointSizeF() * 1.5);
  // Must come before the form is built, so that its widgets are created and laid out with the
  // large font; a 10 point design font becomes 15.
  QApplication::setFont(large);
  TMainNISTForm form;
  form.MenuFileConverterNISTClick();
  ExpectPageTextFits(*form.BatchExtractorForm());

  TLumatrelMainForm& viewer = *form.Viewer();
  viewer.show();
  viewer.MenuFileConverterClick();
  viewer.MenuNISTType8DataConverterClick();
  for (const char* page : {"TabSheetConverter", "TabSheetNISTType8Data"})
    ExpectPageTextFits(*viewer.findChild<QWidget*>(QString::fromLatin1(page)));
  // The converter's progress line holds its longest text.
  const QLabel* progress = viewer.findChild<QLabel*>(QStringLiteral("ConvertProgressLabel"));
  // Measures the text itself, since the label need not be showing it at this moment.
  EXPECT_GE(progress->width(),
            progress->fontMetrics().horizontalAdvance(QString::fromStdString(display::ProgressText(100, "jpeg"))));
  for (const char* name : {"BottomStatusBar", "ConverterStatusBar", "NIST8StatusBar"}) {
    const QStatusBar* bar = viewer.findChild<QStatusBar*>(QString::fromLatin1(name));
    EXPECT_GE(bar->height(), bar->sizeHint().height()) << name;
  }
}

// A larger window gives the converter page's lists, edits and bars the room.
TEST_F(DialogTextFits, TheConverterPageStretchesWithTheWindow) {
  TMainNISTForm form;
  TLumatrelMainForm& viewer = *form.Viewer();
  viewer.show();
  viewer.MenuFileConverterClick();
  QWidget* page = viewer.findChild<QWidget*>(QStringLiteral("TabSheetConverter"));
  // QRect::right() is x + width - 1, so a widget that touches the page's right edge has a gap of
  // 1, not 0.
  const auto right_gap = [&](const char* name) {
    return page->width() - viewer.findChild<QWidget*>(QString::fromLatin1(name))->geometry().right();
  };
  const char* const wide[] = {"InputFileFormatsCheckListBox", "InputDirectoryNameEdit", "OutputDirectoryNameEdit",
                              "OutputFileTypeComboBox", "ConvertProgressBar", "ConverterStatusBar"};
  viewer.resize(viewer.width() + 100, viewer.height() + 100);  // larger than the page's design
  std::vector<int> gaps;
  // The gaps are taken after the first enlargement, so the second one is compared with a page
  // already past its design size.
  for (const char* name : wide) gaps.push_back(right_gap(name));
  const QSize before = page->size();
  viewer.resize(viewer.width() + 300, viewer.height() + 200);
  // The page has to take up the whole growth; if it stayed the same size, equal gaps would prove
  // nothing about stretching.
  ASSERT_EQ(page->width(), before.width() + 300);
  ASSERT_EQ(page->height(), before.height() + 200);
  // An unchanged gap on a page 300 pixels wider means the widget's right edge moved by 300 as
  // well.
  for (size_t i = 0; i < std::size(wide); ++i) EXPECT_EQ(right_gap(wide[i]), gaps[i]) << wide[i];
  // The status line sits at the bottom, the rest keeps its order under the grown list.
  const QWidget* status = viewer.findChild<QWidget*>(QStringLiteral("ConverterStatusBar"));
  // QRect::bottom() is likewise the last row inside the widget, so a bar flush with the page ends
  // at height - 1.
  EXPECT_EQ(status->geometry().bottom(), page->height() - 1);
  const QWidget* list = viewer.findChild<QWidget*>(QStringLiteral("InputFileFormatsCheckListBox"));
  EXPECT_LT(list->geometry().bottom(), viewer.findChild<QWidget*>(QStringLiteral("InputDirectoryNameEdit"))->y());
  EXPECT_LT(viewer.findChild<QWidget*>(QStringLiteral("ConvertProgressBar"))->geometry().bottom(), status->y());
}

}  // namespace
