// The record pages: filling them from the store, record selection in the
// lists, field clicks that hand the selection to the dialogs, and the Type-2
// field-name style.
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>

#include "display/qt_image.h"
#include "record_layer/numbers.h"
#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/catalogues/type1_catalogue.h"
#include "windows/Pellomar_main_form.h"
#include "windows/field_table_model.h"
#include "windows/pellomar_main_form_guard.h"

namespace {

// IDC of a list item; 1 when the text is not a number.
int IdcOfItem(const QListWidget* list) {
  const QListWidgetItem* item = list ? list->currentItem() : nullptr;
  if (!item) return 1;
  return static_cast<int>(nist::IntegerOr(item->text().toStdString(), 1));
}

int IntegerOfField(int type, int idc, int field, const char* mnemonic) {
  const char* text = nist::GetFieldValue(type, idc, field, mnemonic);
  return text ? static_cast<int>(nist::IntegerOr(text, 1)) : 1;
}

}  // namespace

// --- display::RecordPagesView ----------------------------------------------------

void TMainNISTForm::LoadType1Grid() { LoadType1GridFromTemplate(); }

// SyncHandsViewMode and LayoutHandsPage are the hands pages' own
// (pellomar_main_form_hands.cpp).

void TMainNISTForm::SetRecordList(int record_type, const QStringList& idcs) {
  QListWidget* list = ListBox(record_type);
  if (!list) return;
  const QSignalBlocker block(list);
  list->clear();
  list->addItems(idcs);
}

void TMainNISTForm::ShowRecordFields(int record_type, int index) {
  Page* p = PageOf(record_type);
  const nist::RecordList& records = nist::Store().List(record_type);
  if (!p || index < 0 || index >= static_cast<int>(records.size())) return;
  const nist::NistRecord& record = *records[static_cast<size_t>(index)];
  // Type-2 shows the names of the current style beside the record's values;
  // a read resets the style, so the combo is made to name the style shown.
  p->model->SetTable(record.field_table, record_type == 2 ? &nist::Store().type2_template_grid : nullptr);
  if (record_type == 2 && p->combo->currentIndex() != nist::Store().type2_field_names) {
    const QSignalBlocker block(p->combo);
    p->combo->setCurrentIndex(nist::Store().type2_field_names);
  }
  if (record_type != 9) return;
  if (record.minutiae_table) {
    minutiae_model_->SetGrid(*record.minutiae_table);
    // Wide enough for the headings and a whole ridge-count list.
    static constexpr int kMinutiaeColumnWidths[] = {80, 80, 80, 80, 80, 120, 600};
    for (int column = 0; column < minutiae_model_->columnCount() && column < 7; ++column)
      minutiae_grid_->setColumnWidth(column, kMinutiaeColumnWidths[column]);
    minutiae_grid_->show();
  } else {
    minutiae_grid_->hide();  // a record without a table must not show another's
  }
}

void TMainNISTForm::SetPageImage(int record_type, const QImage& image) {
  QLabel* label = PageImageLabel(record_type);
  if (!label) return;
  if (image.isNull())
    label->clear();
  else
    label->setPixmap(QPixmap::fromImage(image));
}

void TMainNISTForm::SelectListItem(int record_type, int index) {
  QListWidget* list = ListBox(record_type);
  if (!list) return;
  const QSignalBlocker block(list);
  list->setCurrentRow(index);
}

void TMainNISTForm::ShowTab(int record_type) {
  const int slot = nist::TypeSlot(record_type);
  SetPageTabVisible(slot, true);
  page_control_->setCurrentIndex(slot);
}

bool TMainNISTForm::TabVisible(int record_type) const {
  const int slot = nist::TypeSlot(record_type);
  return slot >= 0 && page_control_->isTabVisible(slot);
}

void TMainNISTForm::ActivatePage(int record_type) {
  const int slot = nist::TypeSlot(record_type);
  if (slot >= 0) page_control_->setCurrentIndex(slot);
}

QString TMainNISTForm::Caption() const { return windowTitle(); }
void TMainNISTForm::SetCaption(const QString& caption) { setWindowTitle(caption); }

void TMainNISTForm::PumpEvents() {
  // Repaint only: the controls are off, and no typed or clicked input may
  // start another command in the middle of this one.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMainNISTForm::Relayout() { FormResize(); }

// --- Record selection ------------------------------------------------------------------

void TMainNISTForm::ListBoxClick(int record_type) {
  Page* p = PageOf(record_type);
  if (!p || !p->list) return;
  const int index = p->list->currentRow();
  const nist::RecordList& records = nist::Store().List(record_type);
  if (index < 0 || index >= static_cast<int>(records.size())) return;
  windows::WaitCursor wait;
  nist::SearchState().selected_record_index = index;
  const nist::NistRecord& record = *records[static_cast<size_t>(index)];
  if (record_type == 2) {
    pages.tab_aspect_ratio[0] = 1.0;
    ShowRecordFields(2, index);
    FormResize();
    return;
  }
  SetPageImage(record_type, display::ToQImageCopy(record.bitmap));
  const double ratio = display::AspectRatioOf(record.bitmap);
  pages.tab_aspect_ratio[0] = ratio;
  const int slot = display::AspectSlot(record_type);
  if (slot > 0) pages.tab_aspect_ratio[slot] = ratio;
  FormResize();
  ShowRecordFields(record_type, index);
  FormResize();
}

void TMainNISTForm::Type2ComboBoxChange(int index) {
  nist::TransactionStore& s = nist::Store();
  s.type2_field_names = index;
  nist::FillType2FieldTemplate(index);
  ListBoxClick(2);
}

// --- Field clicks --------------------------------------------------------------------------

void TMainNISTForm::RefillFieldCombo(int record_type, int first_row, int end_row) {
  const windows::FieldTableModel* model = GridModel(record_type);
  TextFieldComboItems.clear();
  for (int row = first_row; row < end_row; ++row) {
    TextFieldComboItems << QString::number(row) + QStringLiteral(", Code = ") + model->CellText(nist::kCodeColumn, row) +
                               QStringLiteral(", Description = ") + model->CellText(nist::kDescriptionColumn, row);
  }
  field_list_record_type = record_type;
}

void TMainNISTForm::StringGridClick(int record_type, int field_number) {
  if (record_type >= 3 && record_type <= 6) {
    FingerprintGridClick(record_type, field_number);
    return;
  }
  const windows::FieldTableModel* model = GridModel(record_type);
  if (!model) return;
  const int idc = record_type == 1 ? -1 : IdcOfItem(ListBox(record_type));
  CurrentFieldNumber = field_number;
  if (record_type >= 7) CurrentRecordIsBinary = record_type == 8 ? 1 : 0;
  const char* value = nist::GetFieldValue(record_type, idc, field_number, "");
  CurrentFieldText = value ? value : "";

  const int row_count = model->Table().RowCount();
  if (record_type == 2) {
    // Only the rows up to 99 past the clicked one; refilled also when the
    // clicked row lies beyond what the list holds.
    if (field_list_record_type != 2 || field_number - 1 >= TextFieldComboItems.size())
      RefillFieldCombo(2, 1, std::min(field_number + 100, row_count));
  } else if (field_list_record_type != record_type) {
    RefillFieldCombo(record_type, 1, row_count);
  }
  TextFieldComboIndex = field_number - 1;
  CurrentRecordType = record_type;
  CurrentRecordIDC = idc;
  emit FieldDialogRequested();
}

void TMainNISTForm::FingerprintGridClick(int record_type, int field_number) {
  FingerprintEditValues[kFpRecordType] = record_type;
  CurrentFieldNumber = field_number;
  CurrentRecordIsBinary = record_type >= 5 ? 1 : 0;
  CurrentRecordIDC = IdcOfItem(ListBox(record_type));
  const int idc = CurrentRecordIDC;
  FingerprintEditValues[kFpIMP] = IntegerOfField(record_type, idc, 3, "");
  static constexpr const char* kFgp[6] = {"FGP1", "FGP2", "FGP3", "FGP4", "FGP5", "FGP6"};
  for (int i = 0; i < 6; ++i) FingerprintEditValues[kFpFGP1 + i] = IntegerOfField(record_type, idc, -1, kFgp[i]);
  FingerprintEditValues[kFpISR] = IntegerOfField(record_type, idc, 5, "");
  FingerprintEditValues[kFpHLL] = IntegerOfField(record_type, idc, 6, "");
  FingerprintEditValues[kFpVLL] = IntegerOfField(record_type, idc, 7, "");
  FingerprintEditValues[kFpGCA] = IntegerOfField(record_type, idc, 8, "");
  // The dialog previews the record shown on the page, with its comment.
  const nist::RecordList& records = nist::Store().List(record_type);
  const int index = ListBox(record_type) ? ListBox(record_type)->currentRow() : -1;
  if (index >= 0 && index < static_cast<int>(records.size())) {
    const nist::NistRecord& record = *records[static_cast<size_t>(index)];
    preview_bitmap = display::ToQImageCopy(record.bitmap);
    FingerprintPreviewComment = record.image_comment;
  }
  emit FingerprintDialogRequested();
}
