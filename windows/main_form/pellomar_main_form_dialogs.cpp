// The record insertion dialogs: created hidden with the window, shown modal
// by the Insert menu and by the fingerprint pages; both hand their work to
// the window's editing operations.
#include <QAction>
#include <QRadioButton>
#include <QTableView>

#include "windows/common/field_table_model.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/record_dialogs/insert_record_into_nist_file_form.h"
#include "windows/record_dialogs/insert_type_4_record_form.h"

void TMainNISTForm::CreateRecordDialogs() {
  insert_form_ = new TInsertRecordIntoNistForm(this);
  insert_form_->setWindowModality(Qt::ApplicationModal);
  insert_form_->SetInsertOperation(
      [this](int type, int idc, const QString& file, int compression, int width, int height) {
        return InsertRecordFromFile(type, idc, file, compression, width, height);
      });
  // After the dialog closes: the Type-9 button caption follows the list, and
  // a new record's field 3 opens as if clicked.
  connect(insert_form_, &QDialog::finished, this, [this] {
    windows::RunGuarded(this, [this] {
      if (insert_form_->ReplaceRecordRadioButton()->isChecked()) insert_form_->SelectRecordForReplacingListBoxClick();
      if (insert_form_->LastInsertWasNew() != 1) return;
      const int type = ActivePageType();
      QTableView* grid = type ? Grid(type) : nullptr;
      if (!grid || !grid->model()) return;
      const int row = windows::FieldTableModel::RowOfFieldNumber(3);
      if (row < grid->model()->rowCount()) grid->setCurrentIndex(grid->model()->index(row, 0));
      StringGridClick(type, 3);
    });
  });

  type4_form_ = new TType4RecordForm(this);
  type4_form_->setWindowModality(Qt::ApplicationModal);
  type4_form_->SetOperations(
      [this](int type, int idc, const QString& file, int compression, int width, int height) {
        return InsertRecordFromFile(type, idc, file, compression, width, height);
      },
      [this](int type, int idc, const std::array<int, 11>& v) {
        return SetFingerprintRecordFields(type, idc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                                          v[10]);
      });
  connect(this, &TMainNISTForm::FingerprintDialogRequested, this,
          [this](const windows::FingerprintRequest& request) { ShowFingerprintDialog(request); });
}

void TMainNISTForm::MenuInsertRecordClick() {
  if (insert_form_->isVisible()) return;
  insert_form_->RecordTypeComboBoxChange();
  insert_form_->open();
}

void TMainNISTForm::ShowFingerprintDialog(const windows::FingerprintRequest& request) {
  if (type4_form_->isVisible()) return;
  type4_form_->SetRequest(request);
  type4_form_->open();
}
