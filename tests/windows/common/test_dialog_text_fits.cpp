// Every caption of the dialogs fits its text at the default font: each
// dialog is laid out offscreen and no label is narrower than its text or
// reaches past the dialog's edge.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLayout>

#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/window_test_support.h"
#include "windows/field_dialog/insert_text_into_nist_file_form.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/record_dialogs/insert_record_into_nist_file_form.h"
#include "windows/record_dialogs/insert_type_4_record_form.h"
#include "windows/viewer/wsq_properties_form.h"

namespace {

class DialogTextFits : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  static void ExpectTextFits(const QWidget& dialog) {
    SCOPED_TRACE(dialog.metaObject()->className());
    int checked = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) continue;
      const QWidget* parent = label->parentWidget();
      if (parent->layout() && parent->layout()->indexOf(const_cast<QLabel*>(label)) >= 0) continue;
      const QString text = label->text();
      EXPECT_GE(label->width(), label->sizeHint().width()) << text.toStdString();
      EXPECT_GE(label->height(), label->fontMetrics().height()) << text.toStdString();
      EXPECT_LE(label->mapTo(&dialog, QPoint(label->width(), 0)).x(), dialog.width()) << text.toStdString();
      ++checked;
    }
    EXPECT_GT(checked, 0);
    for (const QDateTimeEdit* picker : dialog.findChildren<QDateTimeEdit*>()) {
      if (!picker->isVisible()) continue;
      EXPECT_GE(picker->width(), picker->sizeHint().width());
    }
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
    ASSERT_TRUE(form.FieldDialog()->isVisible());
    ExpectTextFits(*form.FieldDialog());
    form.FieldDialog()->reject();
  }

  form.MenuInsertRecordClick();
  TInsertRecordIntoNistForm* insert = form.InsertRecordForm();
  ASSERT_TRUE(insert->isVisible());
  for (int index : {6, 12}) {  // a binary type shows every caption; an image type its own
    insert->RecordTypeComboBox()->setCurrentIndex(index);
    insert->RecordTypeComboBoxChange();
    ExpectTextFits(*insert);
  }
  insert->reject();

  windows::FingerprintRequest request;
  request.idc = -1;
  request.header.record_type = 4;
  emit form.FingerprintDialogRequested(request);
  ASSERT_TRUE(form.Type4RecordForm()->isVisible());
  ExpectTextFits(*form.Type4RecordForm());
  form.Type4RecordForm()->reject();

  TWSQpropertiesForm wsq;
  wsq.show();
  ExpectTextFits(wsq);
}

}  // namespace
