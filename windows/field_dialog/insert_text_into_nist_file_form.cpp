// The field editing dialog.
#include "windows/field_dialog/insert_text_into_nist_file_form.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <algorithm>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QHeaderView>

#include "record_layer/field_edit_setup.h"
#include "record_layer/record_query.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "windows/common/fit_text.h"
#include "windows/common/handler_guard.h"
#include "windows/common/key_filters.h"
#include "windows/common/ui_services.h"
#include "windows/main_form/main_form_texts.h"

namespace {

// The size the fixed coordinates are drawn for; PlaceAnchored moves and stretches widgets by the
// difference from it.
constexpr int kDesignWidth = 792;
constexpr int kDesignHeight = 336;
const QColor kDescriptionBackground(0xF0, 0xF0, 0xF0);
// A date picker's minimum, the day before the first date it offers, stands
// for no date and shows this text.
const QDate kFirstDate(1752, 10, 1);
const QDate kNoDate = kFirstDate.addDays(-1);
const QString kNoDateText = QStringLiteral("NULL");

// Separators are shown and typed as their marks, and written as themselves.
QString FromBytes(const std::string& s) {
  // The length is passed explicitly, so a zero byte inside the text does not end it.
  return windows::VisibleSeparators(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
}
std::string ToBytes(const QString& s) { return windows::SeparatorsFromMarks(s).toUtf8().toStdString(); }

// Qt's key as the platform key number the filter rules are written in.
int PlatformKey(int key, Qt::KeyboardModifiers modifiers) {
  using namespace windows::key_code;
  const bool keypad = modifiers & Qt::KeypadModifier;
  // A 5 on the keypad becomes 96 + 5 = 101, on the main row 48 + 5 = 53.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return (keypad ? kPad0 : kDigit0) + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // the same numbers
  switch (key) {
    case Qt::Key_Backspace: return kBackspace;
    case Qt::Key_Tab: case Qt::Key_Backtab: return kTab;
    case Qt::Key_Return: case Qt::Key_Enter: return kReturn;
    case Qt::Key_End: return kEnd;
    case Qt::Key_Home: return kHome;
    case Qt::Key_Left: return kLeft;
    case Qt::Key_Right: return kRight;
    case Qt::Key_Delete: return kDelete;
    case Qt::Key_Period: return keypad ? kPadDecimal : kPeriod;
    case Qt::Key_Comma: return kComma;
    default: return 255;  // no key the rules let through
  }
}

// Cell editors that hand their keys to the dialog's filter, and their
// pasted texts to its judge.
class FilteredCellDelegate : public QStyledItemDelegate {
 public:
  FilteredCellDelegate(QObject* filter, std::function<bool(const QString&)> judge, QObject* parent)
      : QStyledItemDelegate(parent), filter_(filter), judge_(std::move(judge)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() != 1) return nullptr;  // only values are edited
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) editor->installEventFilter(filter_);
    // The validator covers what the key filter does not see, such as a paste, and belongs to the
    // editor it judges.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setValidator(new windows::TextJudgeValidator(judge_, line));
    return editor;
  }

 private:
  // Not owned. It is the dialog, which is also the parent of the grid that owns this delegate.
  QObject* filter_;
  std::function<bool(const QString&)> judge_;
};

// A code wider than its column (a long subfield mnemonic) is shown whole: the
// column takes the room from the descriptions beside it.
void KeepCodesWhole(QTableWidget* grid) {
  // The room beside the text: the style's margin plus one pixel on both sides, and one more for
  // the grid line when it is drawn.
  const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) +
                      (grid->showGrid() ? 1 : 0);
  int needed = 0;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (const QTableWidgetItem* code = grid->item(r, 0))
      needed = std::max(needed, grid->fontMetrics().horizontalAdvance(code->text()) + margins);
  // Measured against the present width, so callers set the column widths first. With a column of
  // 70 and a code needing 95, Code grows by 25 and a description of 300 shrinks to 275; the Value
  // column keeps its width.
  const int extra = needed - grid->columnWidth(0);
  if (extra <= 0) return;
  grid->setColumnWidth(0, needed);
  grid->setColumnWidth(2, std::max(0, grid->columnWidth(2) - extra));
}

}  // namespace

// Builds the widgets once, with fixed texts and rules. Which of them are visible, and what they
// hold, is settled later by Prepare through FillSubfieldGrid, so the dialog is to be prepared
// before it is shown.
TInsertTextIntoINistForm::TInsertTextIntoINistForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Insert text record into nist file"));
  resize(kDesignWidth, kDesignHeight);
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  field_number_label_ = new QLabel(QStringLiteral("Text field number (and description)"), this);
  named(field_number_label_, "TextFieldNumberLabel")->setGeometry(8, 8, 185, 15);
  field_combo_ = new QComboBox(this);
  named(field_combo_, "TextFieldComboBox");
  field_label_ = new QLabel(QStringLiteral("Text field data"), this);
  named(field_label_, "TextFieldLabel")->setGeometry(8, 72, 73, 15);
  edit_ = new QLineEdit(QStringLiteral("TextFieldDataEdit"), this);
  named(edit_, "TextFieldDataEdit");
  picker_ = new QDateTimeEdit(this);
  named(picker_, "UpdateTxtRecordDateTimePicker")->setGeometry(8, 91, 83, 23);
  picker_->setCalendarPopup(true);
  // In UTC no hour is skipped or repeated by summer time, so each stored time can be shown as it
  // stands.
  picker_->setTimeSpec(Qt::UTC);
  picker_->setDateRange(kNoDate, QDate(9999, 12, 31));
  picker_->setSpecialValueText(kNoDateText);
  picker_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  picker_->setDateTime(QDateTime(QDate(2024, 2, 20), QTime(0, 0), Qt::UTC));
  // Qt hands out a calendar only while the pop-up is switched on and the format has a date
  // section, so this follows those calls.
  calendar_ = picker_->calendarWidget();
  if (calendar_) calendar_->window()->installEventFilter(this);
  grid_ = new QTableWidget(0, 3, this);
  named(grid_, "SubFieldStringGrid");
  grid_->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Value"), QStringLiteral("Description")});
  grid_->verticalHeader()->hide();
  // A pasted value is judged as the key filter judges typed characters.
  const auto judge = [this](const QString& text) {
    // The kind and the length limit are read when a text is judged, not when the lambda is made.
    // FillSubfieldGrid can therefore change them per field without new validators.
    return value_kind_ == nist::kAnyText || windows::PassesAsTyped(text, [this](int key, const QString& before) {
             return windows::KeyPasses(PlatformKey(key, Qt::NoModifier), value_kind_, max_value_length_,
                                       ToBytes(before), false);
           });
  };
  edit_->setValidator(new windows::TextJudgeValidator(judge, edit_));
  grid_->setItemDelegate(new FilteredCellDelegate(this, judge, grid_));
  grid_->installEventFilter(this);
  list_ = new QListWidget(this);
  named(list_, "SubFieldListBox")->setGeometry(8, 128, 489, 193);
  add_button_ = new QPushButton(QStringLiteral("Add subfield"), this);
  named(add_button_, "AddSubFieldButton");
  replace_button_ = new QPushButton(QStringLiteral("Replace subfield"), this);
  named(replace_button_, "ReplaceSubFieldButton")->hide();
  delete_button_ = new QPushButton(QStringLiteral("Delete subfield"), this);
  named(delete_button_, "DeleteSubfieldButton");
  close_button_ = new QPushButton(QStringLiteral("Close"), this);
  named(close_button_, "CloseButton");
  insert_button_ = new QPushButton(QStringLiteral("Insert text record"), this);
  named(insert_button_, "InsertTextRecordButton");
  // Enter in the dialog presses this button, which is why RefuseKey stops Return inside a cell
  // editor.
  insert_button_->setDefault(true);
  edit_->installEventFilter(this);
  picker_->installEventFilter(this);

  setTabOrder(insert_button_, close_button_);
  setTabOrder(close_button_, edit_);
  setTabOrder(edit_, field_combo_);
  setTabOrder(field_combo_, picker_);
  setTabOrder(picker_, add_button_);
  setTabOrder(add_button_, list_);
  setTabOrder(list_, replace_button_);
  setTabOrder(replace_button_, delete_button_);
  setTabOrder(delete_button_, grid_);

  // Turns a member handler into a slot that runs inside RunGuarded, with this dialog as its
  // parent.
  auto guarded = [this](void (TInsertTextIntoINistForm::*handler)()) {
    return [this, handler] { windows::RunGuarded(this, [&] { (this->*handler)(); }); };
  };
  connect(field_combo_, &QComboBox::currentIndexChanged, this, guarded(&TInsertTextIntoINistForm::TextFieldComboBoxChange));
  connect(add_button_, &QPushButton::clicked, this, guarded(&TInsertTextIntoINistForm::AddSubFieldButtonClick));
  connect(replace_button_, &QPushButton::clicked, this, guarded(&TInsertTextIntoINistForm::ReplaceSubFieldButtonClick));
  connect(delete_button_, &QPushButton::clicked, this, guarded(&TInsertTextIntoINistForm::DeleteSubfieldButtonClick));
  connect(list_, &QListWidget::itemClicked, this, guarded(&TInsertTextIntoINistForm::SubFieldListBoxClick));
  connect(close_button_, &QPushButton::clicked, this, guarded(&TInsertTextIntoINistForm::CloseButtonClick));
  // The write-back has its own guard.
  connect(insert_button_, &QPushButton::clicked, this, &TInsertTextIntoINistForm::InsertTextRecordButtonClick);

  SetServices({});
  // Needed although resizeEvent does the same: Qt holds back the resize event of a hidden window
  // until it is shown.
  PlaceAnchored();
}

// Empty members are filled with the record layer's own functions, so a caller may replace just one
// of them, and the handlers can call all three without a test.
void TInsertTextIntoINistForm::SetServices(Services services) {
  if (!services.set_field)
    services.set_field = [](int type, int idc, int field, const std::string& mnemonic, const std::string& value) {
      return nist::SetRecordField(type, idc, field, mnemonic, value);
    };
  if (!services.set_subfields)
    services.set_subfields = [](int type, int idc, int field, std::span<const nist::ChangedSubfield> subfields) {
      return nist::SetRecordSubfields(type, idc, field, subfields);
    };
  if (!services.load_field_text)
    services.load_field_text = [](int type, int idc, int field) {
      const char* value = nist::GetFieldValue(type, idc, field, "");
      // Constructing a string from a null pointer is undefined, so a field without a value reads
      // as empty here.
      return std::string(value ? value : "");
    };
  services_ = std::move(services);
}

// The combo is positional: its first entry is field 1, whatever its text says. With nothing
// selected, index -1 gives 0.
int TInsertTextIntoINistForm::FieldNumber() const { return field_combo_->currentIndex() + 1; }

// Fills the combo, the record and the text before calling FormShow, which builds the layout from
// all three.
void TInsertTextIntoINistForm::Prepare(const windows::SelectedField& field) {
  QStringList items;
  for (int i = 0; i < field_combo_->count(); ++i) items << field_combo_->itemText(i);
  {
    // Without it, changing the entries would run TextFieldComboBoxChange, which would load a text
    // with the type and IDC of the previous record.
    const QSignalBlocker block(field_combo_);
    if (!field.field_list.isEmpty() && items != field.field_list) {
      field_combo_->clear();
      field_combo_->addItems(field.field_list);
    }
    // Without a list, the combo still names the field by its number.
    while (field_combo_->count() < field.field_number) field_combo_->addItem(QString::number(field_combo_->count() + 1));
    // The loop above has made the index valid: for field 5 and a combo of three entries it adds
    // "4" and "5".
    field_combo_->setCurrentIndex(field.field_number - 1);
  }
  record_type_ = field.record_type;
  // A Type-1 record carries no IDC, so -1 goes in its place whatever the selection holds.
  idc_ = field.record_type == 1 ? -1 : field.idc;
  // Kept besides being shown: the write-back compares its value with this text to see whether
  // there is anything to write.
  current_field_text_ = field.text;
  FormShow();
}

void TInsertTextIntoINistForm::FormShow() {
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->geometry();
    move((area.width() - width()) / 2, (area.height() - height()) / 2);
  }
  windows::FitLabelsToText(this);
  subfield_count_ = 1;
  // Comes before FillSubfieldGrid, which plans the layout from the text in the edit, not from
  // current_field_text_. The lists are emptied before it as well, because it appends to them.
  edit_->setText(FromBytes(current_field_text_));
  ClearLists();
  FillSubfieldGrid();
  // Follows the filling, which sets the columns to fixed design widths.
  FitGridColumns();
}

void TInsertTextIntoINistForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceAnchored();
  FitGridColumns();
}

// A window of 892 by 386 gives dx = 100 and dy = 50: the combo and the edit become 876 wide, the
// grid also grows to a height of 223, and the insert button moves to 748, 322 with its size
// unchanged.
void TInsertTextIntoINistForm::PlaceAnchored() {
  const int dx = width() - kDesignWidth;
  const int dy = height() - kDesignHeight;
  field_combo_->setGeometry(8, 32, 776 + dx, 23);
  edit_->setGeometry(8, 91, 776 + dx, 23);
  grid_->setGeometry(8, 91, 776 + dx, 173 + dy);
  add_button_->setGeometry(648 + dx, 128 + dy, 121, 49);
  replace_button_->setGeometry(512 + dx, 128 + dy, 121, 49);
  delete_button_->setGeometry(512 + dx, 191 + dy, 121, 50);
  close_button_->setGeometry(512 + dx, 272 + dy, 121, 49);
  insert_button_->setGeometry(648 + dx, 272 + dy, 121, 49);
}

void TInsertTextIntoINistForm::FitGridColumns() {
  const auto widths = windows::SubfieldGridColumnWidths(width(), grid_right_margin_);
  for (int c = 0; c < 3; ++c) grid_->setColumnWidth(c, widths[static_cast<size_t>(c)]);
  // Runs after the widths are set, because it only corrects a Code column that turned out too
  // narrow.
  KeepCodesWhole(grid_);
}

// Row i of the list shows values_[i], and the click handlers index one by the other, so both are
// emptied together.
void TInsertTextIntoINistForm::ClearLists() {
  values_.clear();
  list_->clear();
}

void TInsertTextIntoINistForm::TextFieldComboBoxChange() {
  edit_->clear();
  current_field_text_ = services_.load_field_text(record_type_, idc_, FieldNumber());
  edit_->setText(FromBytes(current_field_text_));
  // The grid and date layouts do not assign values_, so pieces left from the previous field would
  // be written in place of the picked date.
  ClearLists();
  FillSubfieldGrid();
}

// Asks PlanFieldEdit how the field is to be edited and sets up one of three layouts: the subfield
// grid, the date picker, or the edit with its list. The first two return early. Each layout shows
// its own widgets and hides the others, since the previous field may have used a different one.
void TInsertTextIntoINistForm::FillSubfieldGrid() {
  const nist::Encoding encoding = nist::Store().current_encoding;
  const int type = record_type_;
  const int field = FieldNumber();
  const std::string text = ToBytes(edit_->text());
  const int record_index = windows::RecordIndexOfIdc(type, idc_);
  const nist::FieldEditSetup setup = nist::PlanFieldEdit(
      {encoding, type, field, text, [&](std::string_view mnemonic) {
         return nist::StoredSubfieldText(type, record_index, mnemonic).value_or("");
       }});
  // The insert handler tests this before the date modes, which keep their former values while a
  // grid is shown.
  subfield_mode_ = setup.mode == nist::FieldEditMode::kGrid;
  max_value_length_ = setup.max_value_length;
  value_kind_ = setup.value_kind;

  if (subfield_mode_) {
    const QSignalBlocker block(grid_);
    // Going through zero rows drops the cells of the previous field.
    grid_->setRowCount(0);
    grid_->setRowCount(static_cast<int>(setup.grid_rows.size()));
    for (int c = 0; c < 3; ++c) grid_->setColumnWidth(c, nist::kSubfieldGridColumnWidths[static_cast<size_t>(c)]);
    for (int r = 0; r < grid_->rowCount(); ++r) {
      const nist::SubfieldGridRow& row = setup.grid_rows[static_cast<size_t>(r)];
      auto* code = new QTableWidgetItem(FromBytes(row.code));
      // Flags are taken away one by one, so the cell can still be selected and its text is not
      // greyed.
      code->setFlags(code->flags() & ~Qt::ItemIsEditable);
      auto* value = new QTableWidgetItem(FromBytes(row.value));
      // A row no setter can write stays visible but cannot be changed.
      if (!windows::SubfieldWritable(type, field, row.code)) {
        value->setFlags(value->flags() & ~Qt::ItemIsEditable);
        value->setBackground(kDescriptionBackground);
        value->setToolTip(QStringLiteral("This subfield cannot be written back."));
      }
      auto* description = new QTableWidgetItem(FromBytes(row.description));
      description->setFlags(description->flags() & ~Qt::ItemIsEditable);
      description->setBackground(kDescriptionBackground);
      // The grid takes ownership of the items, which is why they are not deleted here.
      grid_->setItem(r, 0, code);
      grid_->setItem(r, 1, value);
      grid_->setItem(r, 2, description);
    }
    KeepCodesWhole(grid_);
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid_->show();
    edit_->hide();
    picker_->hide();
    list_->hide();
    add_button_->hide();
    replace_button_->hide();
    delete_button_->hide();
    // A read-only field shown before may have left the button disabled.
    insert_button_->setEnabled(true);
    return;
  }

  default_date_ = QDateTime::currentDateTime();
  // Derived from the same clock reading, so both values name one instant: the local date serves
  // date fields, the UTC time serves GMT fields.
  default_utc_time_ = default_date_.toUTC();
  date_field_mode_ = setup.date_field_mode.value_or(0);
  gmt_field_mode_ = setup.gmt_field_mode.value_or(0);
  grid_->hide();
  if (setup.mode == nist::FieldEditMode::kDate || setup.mode == nist::FieldEditMode::kGmt) {
    const bool gmt = setup.mode == nist::FieldEditMode::kGmt;
    // Only a date field can be emptied: its picker goes down to no date.
    picker_->setSpecialValueText(gmt ? QString() : kNoDateText);
    // For a GMT field this also lifts a picker that the previous field left at no date up to the
    // first real one.
    picker_->setMinimumDate(gmt ? kFirstDate : kNoDate);
    picker_->setDisplayFormat(gmt ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    // The design's width, or more when the text needs it.
    picker_->setGeometry(8, 91, std::max(gmt ? 160 : 83, picker_->sizeHint().width()), 23);
    QDateTime shown = picker_->dateTime();
    // A date has no time: at midnight, the minimum is exactly no date.
    if (!gmt) shown.setTime(QTime(0, 0));
    if (setup.picker.empty) {
      // A GMT field without a value starts at the current UTC date and time,
      // a date field at no date.
      shown = gmt ? QDateTime(default_utc_time_.date(), default_utc_time_.time(), Qt::UTC)
                  : picker_->minimumDateTime();
    } else if (setup.picker.date) {
      // The parts the plan does not give keep what the picker showed before.
      shown.setDate(QDate(setup.picker.date->year, setup.picker.date->month, setup.picker.date->day));
      if (setup.picker.time)
        shown.setTime(QTime(setup.picker.time->hour, setup.picker.time->minute, setup.picker.time->second));
    }
    picker_->setDateTime(shown);
    // Read back from the picker rather than copied from shown, because the picker keeps its value
    // within its range. A later comparison then reports only what the user changed.
    picker_start_ = picker_->dateTime();
    // Empty means that the field had no value. The insert handler uses it to recognise a stored
    // date left alone, and to find the zone to keep.
    picked_text_ = setup.picker.empty ? std::string() : text;
    picker_->show();
    edit_->hide();
    list_->hide();
    add_button_->hide();
    replace_button_->hide();
    delete_button_->hide();
    insert_button_->setEnabled(true);
    picker_->setFocus();
    return;
  }

  picker_->hide();
  edit_->show();
  edit_->setText(FromBytes(setup.edit_text));
  // The pieces are kept as bytes; the list shows them with the separators turned into marks.
  values_ = setup.pieces;
  for (const std::string& item : setup.list_items) list_->addItem(FromBytes(item));
  list_->setVisible(setup.list_visible);
  add_button_->setVisible(setup.add_button_visible);
  // Replacing and deleting need a chosen row, so both buttons stay hidden until
  // SubFieldListBoxClick.
  replace_button_->hide();
  delete_button_->hide();
  const bool editable = !setup.read_only;
  edit_->setEnabled(editable);
  add_button_->setEnabled(editable);
  replace_button_->setEnabled(editable);
  delete_button_->setEnabled(editable);
  insert_button_->setEnabled(editable);
  // A disabled edit cannot take the focus. The combo stays enabled, so the user can go on to
  // another field.
  if (editable) edit_->setFocus();
  else field_combo_->setFocus();
}

void TInsertTextIntoINistForm::AddSubFieldButtonClick() {
  list_->show();
  // From the first entry on, PlainWriteBackValue joins the pieces and leaves out the text standing
  // in the edit.
  values_.push_back(ToBytes(edit_->text()));
  subfield_count_ = static_cast<int>(values_.size());
  // The typed text is put in last, so a percent sign with a digit inside it is not taken for a
  // placeholder.
  list_->addItem(QStringLiteral("Subfield #%1: %2").arg(subfield_count_).arg(edit_->text()));
  edit_->clear();
}

void TInsertTextIntoINistForm::SubFieldListBoxClick() {
  replace_button_->show();
  delete_button_->show();
  const int i = list_->currentRow();
  // Overwrites what was being typed, so that the chosen piece can be changed and put back with
  // Replace.
  if (i >= 0 && i < static_cast<int>(values_.size())) edit_->setText(FromBytes(values_[static_cast<size_t>(i)]));
}

void TInsertTextIntoINistForm::ReplaceSubFieldButtonClick() {
  const int i = list_->currentRow();
  if (i < 0 || i >= static_cast<int>(values_.size())) return;
  values_[static_cast<size_t>(i)] = ToBytes(edit_->text());
  // No other row changes its number, so this one is relabelled in place.
  list_->item(i)->setText(QStringLiteral("Subfield #%1: %2").arg(i + 1).arg(edit_->text()));
  edit_->clear();
}

// Used after a deletion, when the rows behind the gap take new numbers: with the second of three
// gone, "#3" becomes "#2". Clearing the list also loses the current row, which the caller sets
// again.
void TInsertTextIntoINistForm::RenumberList() {
  list_->clear();
  for (size_t k = 0; k < values_.size(); ++k)
    list_->addItem(QStringLiteral("Subfield #%1: %2").arg(k + 1).arg(FromBytes(values_[k])));
}

void TInsertTextIntoINistForm::DeleteSubfieldButtonClick() {
  const int i = list_->currentRow();
  int select = 0;
  if (i >= 0 && i < static_cast<int>(values_.size())) {
    values_.erase(values_.begin() + i);
    // The row before the deleted one is chosen, or the new first row when the first was deleted.
    // With no current row nothing is erased, and the first one is chosen.
    select = i > 0 ? i - 1 : 0;
  }
  RenumberList();
  if (!values_.empty()) list_->setCurrentRow(select);
  // Selecting a row from code does not raise itemClicked, so the edit stays empty although a row
  // is current.
  edit_->clear();
}

void TInsertTextIntoINistForm::UpdateTxtRecordDateTimePickerExit() {
  const windows::WaitCursor wait;
  const QDate date = picker_->date();
  const nist::PickerDate d{date.year(), date.month(), date.day()};
  // A picker also loses the focus by being hidden, and its date must not land in the edit of a
  // field of another kind.
  if (picker_->isHidden()) return;
  edit_->setText(NoDateShown() ? QString() : FromBytes(windows::DateValueText(d, nist::Store().current_encoding)));
}

bool TInsertTextIntoINistForm::NoDateShown() const {
  // A GMT picker has no special text and so is never at no date. Comparing the whole moment works
  // because a date field's time is kept at midnight, as the minimum's is.
  return date_field_mode_ == 1 && !picker_->specialValueText().isEmpty() &&
         picker_->dateTime() == picker_->minimumDateTime();
}

void TInsertTextIntoINistForm::CloseButtonClick() { reject(); }

// Switching on does not restore earlier states. That is enough here, because the insert button can
// be clicked only while enabled, and in the edit layout it is enabled together with the edit.
void TInsertTextIntoINistForm::SetControlsEnabled(bool enabled) {
  field_combo_->setEnabled(enabled);
  edit_->setEnabled(enabled);
  insert_button_->setEnabled(enabled);
  close_button_->setEnabled(enabled);
  setEnabled(enabled);
}

void TInsertTextIntoINistForm::InsertTextRecordButtonClick() {
  // A message box shown during the write runs its own event loop, in which another press could
  // arrive.
  if (busy_) return;
  busy_ = true;
  // Stays false unless a path below succeeds, so a write that fails keeps the dialog open.
  bool done = false;
  std::string note;  // what the record still needs after the write
  {
    // The enclosing block ends the wait cursor before the note is shown or the dialog closes.
    const windows::WaitCursor wait;
    // The cell being typed into belongs to the values written.
    if (subfield_mode_) grid_->setCurrentIndex(QModelIndex());
    SetControlsEnabled(false);
    windows::RunGuarded(this, [&] {
      const int field = FieldNumber();
      if (subfield_mode_) {
        // Read-only rows are collected too, because WriteBackSubfields matches cells to subfields
        // by position.
        std::vector<std::string> cells;
        // By now the text of an open editor is in its item: taking the current index away made the
        // view commit it.
        for (int r = 0; r < grid_->rowCount(); ++r) {
          const QTableWidgetItem* item = grid_->item(r, 1);
          cells.push_back(item ? ToBytes(item->text()) : std::string());
        }
        const nist::EditResult result =
            windows::WriteBackSubfields(record_type_, idc_, field, cells, services_.set_subfields);
        done = result.ok();
        note = result.note;
      } else {
        windows::PlainWriteBack edit;
        edit.encoding = nist::Store().current_encoding;
        edit.date_mode = date_field_mode_ == 1;
        edit.gmt_mode = gmt_field_mode_ == 1;
        const QDateTime at = picker_->dateTime();
        // A date field is compared without its time, which it does not write.
        const bool untouched = edit.gmt_mode ? at == picker_start_ : at.date() == picker_start_.date();
        // An empty GMT field is preset to the current time and has no picked_text_, so pressing
        // insert without a change still writes the time shown.
        if ((edit.gmt_mode || edit.date_mode) && values_.empty() && !picked_text_.empty() && untouched) {
          done = true;  // a stored date the user left alone is not rewritten
          return;
        }
        // At no date a date field sends the empty text, which empties it (or
        // is the field as it stands, and so is not written).
        edit.no_date = edit.date_mode && NoDateShown();
        // Taken from the stored text: "2024-02-20+01:00" moved to the 21st is written as
        // "2024-02-21+01:00". The traditional encoding gives an empty zone.
        edit.zone = windows::ZoneOfValue(picked_text_, edit.encoding, edit.gmt_mode);
        edit.date = {at.date().year(), at.date().month(), at.date().day()};
        edit.time = {at.time().hour(), at.time().minute(), at.time().second()};
        edit.pieces = values_;
        edit.edit_text = ToBytes(edit_->text());
        const std::string value = windows::PlainWriteBackValue(edit);
        // A field sent back as it stands is not written: it would change no
        // byte of a traditional file, and would give an XML document empty
        // elements for a field it lacks. Nothing is marked changed.
        if (value == current_field_text_) {
          done = true;
          return;
        }
        // An empty mnemonic addresses the field as a whole, not one of its subfields.
        const nist::EditResult result = services_.set_field(record_type_, idc_, field, "", value);
        done = result.ok();
        note = result.note;
      }
    });
    SetControlsEnabled(true);
  }
  busy_ = false;
  // A refused value has been reported (and so has an edit whose undo could
  // not complete, which the main window shows again); the dialog stays open
  // with what the user typed, to be mended rather than typed again. A write
  // that began a block of several fields says which the record still needs.
  if (done && !note.empty())
    windows::Ui().ShowMessage(this, windowTitle(), QString::fromStdString(note), windows::DialogKind::Information,
                              windows::Buttons::Ok);
  if (done) accept();
}

// True means the key is swallowed. Cell editors get special handling of Return and the arrows
// first; then typed characters in either kind of line edit are put to KeyPasses.
bool TInsertTextIntoINistForm::RefuseKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers, bool character) {
  using namespace windows::key_code;
  QLineEdit* line = qobject_cast<QLineEdit*>(watched);
  // The dialog filters no line edits other than edit_ and the editors made by the grid's delegate.
  const bool cell_editor = line && line != edit_;
  // The keypad flag says where the key sits, not that a modifier is held.
  const bool plain = (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (cell_editor && plain) {
    // Passed on, Return could reach the dialog and press its default button, which writes the
    // record.
    if (key == kReturn) return true;
    // With the whole value selected, the first arrow only drops the selection and puts the cursor
    // at the end; further arrows move it as usual. An empty cell has no selection and is left to
    // Qt.
    if ((key == kLeft || key == kRight) && line->hasSelectedText() && line->selectedText().size() == line->text().size()) {
      line->deselect();
      line->end(false);
      return true;
    }
  }
  if (!line || !character) return false;  // no cell editor to measure, or no character typed: the key passes
  // The length is measured in bytes as they would be written, after marks have become separators,
  // so a character outside ASCII counts more than once.
  return !windows::KeyPasses(key, value_kind_, max_value_length_, ToBytes(line->text()), line->hasSelectedText());
}

// Lets a date field be emptied and filled from the keyboard. True means the key has been dealt
// with and the picker does not see it.
bool TInsertTextIntoINistForm::PickerKey(const QKeyEvent& event) {
  if (date_field_mode_ != 1 || picker_->isHidden()) return false;
  if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  const int key = event.key();
  if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
    const auto* line = picker_->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    // With just a section selected, such as the month, the key is left to Qt, which edits that
    // section.
    if (!line || line->text().isEmpty() || line->selectedText() != line->text()) return false;
    picker_->setDateTime(picker_->minimumDateTime());
    return true;
  }
  // From here on the keys matter only for leaving the state of no date.
  if (!NoDateShown()) return false;
  const bool step = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
  const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
  if (!step && !digit) return false;
  // Starts from today at midnight instead of the day after the minimum. An arrow or page key is
  // used up by this, so the first press shows today and the next one steps.
  picker_->setDateTime(QDateTime(default_date_.date(), QTime(0, 0), Qt::UTC));
  picker_->setSelectedSection(QDateTimeEdit::YearSection);
  return step;  // a digit goes on into the year
}

// Returning true keeps an event from the watched widget. The pop-up calendar and the loss of focus
// are only observed, and their events travel on.
bool TInsertTextIntoINistForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == picker_ && PickerKey(*static_cast<QKeyEvent*>(event)))
    return true;
  // The drop-down opens at no date on the default date's month.
  if (event->type() == QEvent::Show && calendar_ && watched == calendar_->window() && NoDateShown())
    calendar_->setCurrentPage(default_date_.date().year(), default_date_.date().month());
  // The picker is left out because its keys follow PickerKey and Qt's own section editing, not the
  // rules for line edits.
  if (event->type() == QEvent::KeyPress && watched != picker_) {
    auto* key_event = static_cast<QKeyEvent*>(event);
    const int key = PlatformKey(key_event->key(), key_event->modifiers());
    if (RefuseKey(watched, key, key_event->modifiers(), windows::TypesACharacter(*key_event))) return true;
  }
  if (event->type() == QEvent::FocusOut && watched == picker_)
    windows::RunGuarded(this, [&] { UpdateTxtRecordDateTimePickerExit(); });
  return QDialog::eventFilter(watched, event);
}
