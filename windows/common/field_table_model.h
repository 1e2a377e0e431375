// Item models over the record layer's tables, so the field grids show a
// record's FieldTable (16384 rows for Type-2) without copying it into items.
#pragma once

#include <QAbstractTableModel>

#include "record_layer/field_table.h"
#include "record_layer/text_grid.h"

namespace windows {

// Rows of the model are the table's rows 1 .. n-1 (model row r is field
// r + 1); the table's row 0 holds the headings and becomes the header.
class FieldTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit FieldTableModel(QObject* parent = nullptr);

  // Shows a copy of the table (values are sparse, so a copy is cheap and the
  // grid survives the store releasing the record). names, when given, supplies
  // the Code and Description columns instead of the table (the Type-2 page
  // shows the names of the current style); it must outlive the model's use.
  void SetTable(const nist::FieldTable& table, const nist::FieldCatalogue* names = nullptr);
  void Clear();
  // Puts one value again (the Type-1 CNT after an edit).
  void RefreshValue(int field_number, std::string value);
  const nist::FieldTable& Table() const { return table_; }

  // The table row (field number) of a model row and back.
  static int FieldNumberOfRow(int model_row) { return model_row + 1; }
  static int RowOfFieldNumber(int field_number) { return field_number - 1; }
  // The text of a cell by table row, as the record holds it (the grid's
  // display shows the separators as visible marks).
  QString CellText(int column, int table_row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  nist::FieldTable table_;
  const nist::FieldCatalogue* names_ = nullptr;
  // The XML list separator of the table's values; empty for the traditional encoding.
  std::string join_separator_;
};

// A TextGrid (the Type-9 minutiae table); its row 0 is the header.
class TextGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TextGridModel(QObject* parent = nullptr);
  void SetGrid(const nist::TextGrid& grid);
  void Clear();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  nist::TextGrid grid_;
};

}  // namespace windows
