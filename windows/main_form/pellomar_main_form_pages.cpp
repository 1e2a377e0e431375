// The record pages: filling them from the store, record selection in the
// lists, field clicks that hand the selection to the dialogs, and the Type-2
// field-name style.
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <optional>

#include "display/qt_image.h"
#include "record_layer/numbers.h"
#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/catalogues/type1_catalogue.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/field_dialog/insert_text_into_nist_file_form.h"
#include "windows/common/field_table_model.h"
#include "windows/common/handler_guard.h"

namespace {

// IDC of a list item; 1 when the text is not a number.
int IdcOfItem(const QListWidget* list) {
  const QListWidgetItem* item = list ? list->currentItem() : nullptr;
  if (!item) return 1;
  return static_cast<int>(nist::IntegerOr(item->text().toStdString(), 1));
}

}  // namespace

// Puts the caption back whatever happens inside the decoder.
class TMainNISTForm::WaitCaption {
 public:
  WaitCaption(TMainNISTForm& form, const QString& wait) : form_(form), saved_(form.windowTitle()) {
    form_.setWindowTitle(wait);
    form_.PumpEvents();
  }
  ~WaitCaption() {
    form_.setWindowTitle(saved_);
    form_.PumpEvents();
  }
  WaitCaption(const WaitCaption&) = delete;
  WaitCaption& operator=(const WaitCaption&) = delete;

 private:
  TMainNISTForm& form_;
  QString saved_;
};

// --- Filling the pages -------------------------------------------------------------

void TMainNISTForm::ShowTransactionPages() {
  const nist::TransactionStore& s = nist::Store();
  auto filled = [&](int type) {
    const int slot = nist::TypeSlot(type);
    return slot >= 0 && s.record_present[slot] == 1 && type != 1 &&
           (pages_[slot].fields_stale || pages_[slot].images_stale);
  };
  // The first page with images starts decoding them while the pages before
  // it are filled (none of those waits for events).
  std::optional<display::DecodeAhead> ahead;
  int ahead_type = 0;
  for (int type : display::kPageFillOrder) {
    if (!filled(type) || !pages_[nist::TypeSlot(type)].images_stale || !display::HasImageStep(type)) continue;
    ahead.emplace(type);
    ahead_type = type;
    break;
  }
  for (int type : display::kPageFillOrder) {
    const int slot = nist::TypeSlot(type);
    if (slot < 0 || s.record_present[slot] != 1) continue;
    const Page& p = pages_[slot];
    if (type == 1) {
      if (p.fields_stale) LoadType1Grid();
    } else if (filled(type)) {
      FillPage(type, type == ahead_type && ahead ? &*ahead : nullptr);
    }
    ShowTab(type);
  }
  const int remembered = nist::TypeSlot(remembered_page_);
  if (remembered >= 0 && page_control_->isTabVisible(remembered)) page_control_->setCurrentIndex(remembered);
  SetAllStale(false);
}

void TMainNISTForm::FillPage(int record_type, display::DecodeAhead* ahead) {
  Page& p = *PageOf(record_type);
  if (nist::Store().List(record_type).empty()) return;  // a present type always has records
  if (nist::RecordTypeOf(record_type)->hands_view) SyncHandsViewMode(record_type, p.hands_view_mode);
  SetRecordList(record_type, display::RecordIdcs(record_type));
  nist::SelectRecordIndex(0);
  ShowRecordFields(record_type, 0);
  if (p.images_stale && display::HasImageStep(record_type)) {
    display::DecodedPage decoded;
    {
      // The first images decode while the wait caption is being shown.
      std::optional<display::DecodeAhead> own;
      if (!ahead) ahead = &own.emplace(record_type);
      WaitCaption wait(*this, display::WaitCaption(record_type));
      decoded = display::DecodePage(record_type, [this] { PumpEvents(); }, ahead);
      if (decoded.hands) ApplyHandsLayout(record_type, *decoded.hands);
    }
    ShowPageImage(record_type, decoded.first);
  } else if (nist::HasHandsView(record_type)) {
    // Only fields changed: the prints are placed and captioned again from
    // the images already decoded.
    LayoutHandsPage(record_type);
  }
  SelectListItem(record_type, 0);
}

void TMainNISTForm::ShowTab(int record_type) {
  const int slot = nist::TypeSlot(record_type);
  SetPageTabVisible(slot, true);
  page_control_->setCurrentIndex(slot);
}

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
    // Wide enough for the headings (at the font in use) and a whole ridge-count list.
    static constexpr int kMinutiaeColumnWidths[] = {80, 80, 80, 80, 80, 120, 600};
    for (int column = 0; column < minutiae_model_->columnCount() && column < 7; ++column)
      minutiae_grid_->setColumnWidth(column, std::max(kMinutiaeColumnWidths[column],
                                                      minutiae_grid_->horizontalHeader()->sectionSizeHint(column)));
    minutiae_grid_->show();
  } else {
    minutiae_grid_->hide();  // a record without a table must not show another's
  }
}

void TMainNISTForm::ShowPageImage(int record_type, const display::PageImage& image) {
  Page* p = PageOf(record_type);
  if (!p || !p->image) return;
  if (image.image.isNull())
    p->image->clear();
  else
    p->image->setPixmap(QPixmap::fromImage(image.image));
  p->aspect_ratio = image.aspect_ratio;
  FormResize();
}

void TMainNISTForm::SelectListItem(int record_type, int index) {
  QListWidget* list = ListBox(record_type);
  if (!list) return;
  const QSignalBlocker block(list);
  list->setCurrentRow(index);
}

void TMainNISTForm::PumpEvents() {
  // Repaint only: the controls are off, and no typed or clicked input may
  // start another command in the middle of this one.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- Record selection ------------------------------------------------------------------

void TMainNISTForm::ListBoxClick(int record_type) {
  Page* p = PageOf(record_type);
  if (!p || !p->list) return;
  const int index = p->list->currentRow();
  const nist::RecordList& records = nist::Store().List(record_type);
  if (index < 0 || index >= static_cast<int>(records.size())) return;
  windows::WaitCursor wait;
  nist::SelectRecordIndex(index);
  if (p->image) ShowPageImage(record_type, display::PageImageOf(records[static_cast<size_t>(index)]->bitmap));
  ShowRecordFields(record_type, index);
  FormResize();
}

void TMainNISTForm::Type2ComboBoxChange(int index) {
  nist::SetType2FieldNames(index);
  nist::FillType2FieldTemplate(index);
  ListBoxClick(2);
}

// --- Field clicks --------------------------------------------------------------------------

void TMainNISTForm::RefillFieldCombo(int record_type, int first_row, int end_row) {
  const windows::FieldTableModel* model = GridModel(record_type);
  QStringList& items = selected_field_.field_list;
  items.clear();
  for (int row = first_row; row < end_row; ++row) {
    items << QString::number(row) + QStringLiteral(", Code = ") + model->CellText(nist::kCodeColumn, row) +
                 QStringLiteral(", Description = ") + model->CellText(nist::kDescriptionColumn, row);
  }
  field_list_record_type_ = record_type;
  field_list_type2_names_ = nist::Store().type2_field_names;
}

void TMainNISTForm::StringGridClick(int record_type, int field_number) {
  if (nist::RecordTypeOf(record_type) && nist::RecordTypeOf(record_type)->hands_view) {
    FingerprintGridClick(record_type, field_number);
    return;
  }
  const windows::FieldTableModel* model = GridModel(record_type);
  if (!model) return;
  windows::SelectedField& field = selected_field_;
  const int idc = record_type == 1 ? -1 : IdcOfItem(ListBox(record_type));
  field.field_number = field_number;
  field.binary = record_type == 8;  // the signature record is the binary one with fields
  const char* value = nist::GetFieldValue(record_type, idc, field_number, "");
  field.text = value ? value : "";

  const int row_count = model->Table().RowCount();
  // Every row of the grid, the Type-2 grid's thousands too.
  // Type-2 codes and descriptions follow the naming profile (the combo, a read).
  if (field_list_record_type_ != record_type ||
      (record_type == 2 && field_list_type2_names_ != nist::Store().type2_field_names))
    RefillFieldCombo(record_type, 1, row_count);
  field.field_list_index = field_number - 1;
  field.record_type = record_type;
  field.idc = idc;
  emit FieldDialogRequested(field);
  // Modal to the main window, without blocking the caller's event loop.
  field_dialog_->Prepare(field);
  field_dialog_->open();
}

void TMainNISTForm::FingerprintGridClick(int record_type, int field_number) {
  windows::FingerprintRequest& request = fingerprint_request_;
  request.field_number = field_number;
  request.binary = nist::RecordTypeOf(record_type)->compression == nist::CompressionField::kBinaryCode;
  request.idc = IdcOfItem(ListBox(record_type));
  request.header = windows::ReadFingerprintHeader(record_type, request.idc);
  // The dialog previews the record shown on the page, with its comment.
  const nist::RecordList& records = nist::Store().List(record_type);
  const int index = ListBox(record_type) ? ListBox(record_type)->currentRow() : -1;
  if (index >= 0 && index < static_cast<int>(records.size())) {
    const nist::NistRecord& record = *records[static_cast<size_t>(index)];
    request.preview = display::ToQImageCopy(record.bitmap);
    request.comment = record.image_comment;
  }
  emit FingerprintDialogRequested(request);
}
