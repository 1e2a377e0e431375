/*
 * Presents two kinds of record layer table to Qt's views. Both models hold their own copy, serve
 * its row 0 as the horizontal header and replace it between beginResetModel and endResetModel, so
 * that views drop their old indexes. The edit role answers with the stored text and the display
 * role with separators made visible. FieldTableModel can also take its names from a catalogue it
 * does not own.
 */
#include "windows/common/field_table_model.h"

#include "record_layer/store.h"
#include "windows/main_form/main_form_texts.h"

namespace windows {

namespace {

// An XML value joined from several elements of which none holds anything
// is only its list separators; it is shown as the empty value it is.
bool OnlySeparators(std::string_view value, std::string_view separator) {
  // An empty separator has to leave first, since the remainder would divide by zero. With a
  // separator of 2 bytes, a value of 6 is compared in three pieces and one of 5 is refused at
  // once.
  if (separator.empty() || value.empty() || value.size() % separator.size() != 0) return false;
  for (size_t i = 0; i < value.size(); i += separator.size())
    if (value.substr(i, separator.size()) != separator) return false;
  return true;
}

}  // namespace

FieldTableModel::FieldTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void FieldTableModel::SetTable(const nist::FieldTable& table, const nist::FieldCatalogue* names) {
  beginResetModel();
  table_ = table;
  names_ = names;
  // Read from the store once; data judges by this copy until the next SetTable or Clear.
  join_separator_ = nist::Store().current_encoding == nist::Encoding::kXml ? nist::Store().list_separator : "";
  endResetModel();
}

void FieldTableModel::Clear() {
  beginResetModel();
  table_ = nist::FieldTable();
  names_ = nullptr;
  join_separator_.clear();
  endResetModel();
}

void FieldTableModel::RefreshValue(int field_number, std::string value) {
  // The value goes to the table before the number is tested. Field 1 is model row 0, so a number
  // below 1 has no cell to announce.
  if (!table_.SetValue(field_number, std::move(value)) || field_number < 1) return;
  const QModelIndex cell = index(RowOfFieldNumber(field_number), nist::kValueColumn);
  emit dataChanged(cell, cell, {Qt::DisplayRole});
}

QString FieldTableModel::CellText(int column, int table_row) const {
  // Headings and values come from the table even when a catalogue is given.
  if (names_ && column != nist::kValueColumn && table_row > 0) {
    return TextFromBytes(column == nist::kCodeColumn ? names_->Code(table_row) : names_->Description(table_row));
  }
  return TextFromBytes(table_.Cell(column, table_row));
}

int FieldTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // An empty table and one with headings alone both give 0 rows, never -1.
  return table_.RowCount() > 1 ? table_.RowCount() - 1 : 0;
}

int FieldTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant FieldTableModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  // The edit role is the stored text, which a copy of the cell takes.
  if (role == Qt::EditRole) return CellText(index.column(), FieldNumberOfRow(index.row()));
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const int row = FieldNumberOfRow(index.row());
  // Judged on the stored bytes, before the separators become visible marks. The edit role has
  // returned by now, so a copy of the cell still takes the separators.
  if (index.column() == nist::kValueColumn && OnlySeparators(table_.Value(row), join_separator_)) return QString();
  return VisibleSeparators(CellText(index.column(), row));
}

QVariant FieldTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return FieldNumberOfRow(section);
  if (section < 0 || section > 2) return {};
  return TextFromBytes(table_.Cell(section, 0));
}

TextGridModel::TextGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TextGridModel::SetGrid(const nist::TextGrid& grid) {
  beginResetModel();
  grid_ = grid;
  endResetModel();
}

void TextGridModel::Clear() {
  beginResetModel();
  grid_ = nist::TextGrid();
  endResetModel();
}

int TextGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return grid_.RowCount() > 1 ? grid_.RowCount() - 1 : 0;
}

int TextGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.ColumnCount(); }

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  // Model row 0 reads grid row 1, as the grid's row 0 is the header.
  if (role == Qt::EditRole) return TextFromBytes(grid_.Cell(index.column(), index.row() + 1));
  if (role != Qt::DisplayRole) return {};
  return VisibleSeparators(TextFromBytes(grid_.Cell(index.column(), index.row() + 1)));
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= grid_.ColumnCount()) return {};
  return TextFromBytes(grid_.Cell(section, 0));
}

}  // namespace windows
