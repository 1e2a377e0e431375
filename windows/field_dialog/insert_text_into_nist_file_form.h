// The field editing dialog: edits one field of the selected record as text,
// as a list of repeated subfields, as a date, as a GMT date and time, or (XML
// encoding) as a grid of named subfields, and writes it back.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "windows/common/dialog_values.h"
#include "windows/field_dialog/field_write_back.h"

class QCalendarWidget;
class QComboBox;
class QDateTimeEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

class TInsertTextIntoINistForm : public QDialog {
  Q_OBJECT

 public:
  // Where the dialog writes a field or the changed subfields of one and
  // reads a field's text; by default straight to the record layer.
  struct Services {
    windows::SetFieldCall set_field;
    std::function<std::string(int record_type, int idc, int field_number)> load_field_text;
    windows::SetSubfieldsCall set_subfields;
  };

  explicit TInsertTextIntoINistForm(QWidget* parent = nullptr);

  void SetServices(Services services);
  void SetGridRightMargin(int margin) { grid_right_margin_ = margin; }

  // What a record page click hands over: the record, the field, its text and
  // the field list; fills the combo when the list differs, selects the
  // field and lays the dialog out (FormShow). The caller then shows it.
  void Prepare(const windows::SelectedField& field);

  // --- Handlers (public so tests drive them as the user would).
  void FormShow();
  void TextFieldComboBoxChange();
  void AddSubFieldButtonClick();
  void ReplaceSubFieldButtonClick();
  void DeleteSubfieldButtonClick();
  void SubFieldListBoxClick();
  void UpdateTxtRecordDateTimePickerExit();
  void CloseButtonClick();
  void InsertTextRecordButtonClick();

  // What FillSubfieldGrid chose.
  bool SubfieldMode() const { return subfield_mode_; }
  int DateFieldMode() const { return date_field_mode_; }
  int GmtFieldMode() const { return gmt_field_mode_; }
  int MaxValueLength() const { return max_value_length_; }
  int ValueKind() const { return value_kind_; }
  const std::vector<std::string>& SubfieldValues() const { return values_; }
  int FieldNumber() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillSubfieldGrid();
  void FitGridColumns();
  void ClearLists();
  void RenumberList();
  void SetControlsEnabled(bool enabled);
  // True when the key must not reach the edit or cell editor.
  bool RefuseKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers, bool character);
  // A date picker's own keys: clearing the whole text empties it, and a
  // step or a digit at no date starts from the default date. True when the
  // key is used up.
  bool PickerKey(const QKeyEvent& event);
  // The date picker at its minimum, shown as the text of no date.
  bool NoDateShown() const;
  void PlaceAnchored();

  QLabel* field_number_label_;
  QComboBox* field_combo_;
  QLabel* field_label_;
  QLineEdit* edit_;
  QDateTimeEdit* picker_;
  QCalendarWidget* calendar_ = nullptr;  // the picker's drop-down
  QTableWidget* grid_;
  QListWidget* list_;
  QPushButton* add_button_;
  QPushButton* replace_button_;
  QPushButton* delete_button_;
  QPushButton* close_button_;
  QPushButton* insert_button_;

  Services services_;
  int grid_right_margin_ = 0;
  int record_type_ = 1;
  int idc_ = -1;
  std::string current_field_text_;
  std::vector<std::string> values_;  // the repeated subfields, as listed
  int subfield_count_ = 1;
  bool subfield_mode_ = false;
  int date_field_mode_ = 0;
  int gmt_field_mode_ = 0;
  int max_value_length_ = 3;
  int value_kind_ = 1;
  QDateTime default_date_;
  QDateTime default_utc_time_;
  QDateTime picker_start_;    // what the picker showed for the stored value
  std::string picked_text_;   // that stored value, empty when there was none
  bool busy_ = false;
};
