/*
 * Checks the item models that put a record's field table and a text grid into Qt views. A test
 * fills a table or grid, hands it to the model and reads it back through the model's roles,
 * headers and indexes. Field numbers and grid rows are shifted by one against model rows, because
 * row 0 of the source is the header. Stored text stays raw throughout; only what is displayed is
 * altered. Where a model tester is used, it is attached before the data is set, so it also watches
 * the change from empty to filled.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "support/window_test_support.h"
#include "record_layer/store.h"
#include "windows/common/field_table_model.h"

namespace {

using windows::FieldTableModel;

TEST(FieldTableModelTest, ShowsAType2TableWithoutItems) {
  nist::FieldCatalogue names(nist::kType2RowCount);
  names.Set(18, "NAM", "Name");
  nist::FieldTable table(&names, nist::kType2RowCount);
  table.SetValue(2, "7");
  table.SetValue(18, "SMITH, JOHN");

  FieldTableModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetTable(table);
  ASSERT_EQ(model.rowCount(), nist::kType2RowCount - 1);  // row 0 is the header
  EXPECT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Description"));

  // Field n is at row n - 1, so field 18 is at row 17.
  const int row = FieldTableModel::RowOfFieldNumber(18);
  EXPECT_EQ(FieldTableModel::FieldNumberOfRow(row), 18);
  EXPECT_EQ(model.data(model.index(row, 0)).toString(), QStringLiteral("NAM"));
  EXPECT_EQ(model.data(model.index(row, 1)).toString(), QStringLiteral("SMITH, JOHN"));
  EXPECT_EQ(model.data(model.index(row, 2)).toString(), QStringLiteral("Name"));
  // The last row belongs to field kType2RowCount - 1. It has no name in the catalogue, so its
  // number stands in as the code.
  EXPECT_EQ(model.data(model.index(nist::kType2RowCount - 2, 0)).toString(), QStringLiteral("16383"));
  EXPECT_FALSE(model.data(model.index(row, 1), Qt::DecorationRole).isValid());
  EXPECT_FALSE(model.index(nist::kType2RowCount - 1, 0).isValid());

  // Another style's names beside the same values.
  nist::FieldCatalogue other(nist::kType2RowCount);
  other.Set(18, "NAME", "Person name");
  // The catalogue given here takes precedence over the one the table was built with; the values
  // still come from the table.
  model.SetTable(table, &other);
  EXPECT_EQ(model.data(model.index(row, 0)).toString(), QStringLiteral("NAME"));
  EXPECT_EQ(model.data(model.index(row, 1)).toString(), QStringLiteral("SMITH, JOHN"));
  EXPECT_EQ(model.data(model.index(row, 2)).toString(), QStringLiteral("Person name"));
  // CellText takes the column first and then the field number, not the model row.
  EXPECT_EQ(model.CellText(nist::kDescriptionColumn, 18), QStringLiteral("Person name"));

  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(FieldTableModelTest, RefreshesOneValueAndKeepsItsOwnCopy) {
  nist::FieldCatalogue names(19);
  auto table = std::make_unique<nist::FieldTable>(&names, 19);
  // The literal is split because a hex escape takes in every hex digit after it; "\x1F0" would be
  // read as one character.
  table->SetValue(3, "1\x1F" "0");
  FieldTableModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetTable(*table);
  table.reset();  // the record goes away; the grid still shows its copy
  EXPECT_EQ(model.data(model.index(FieldTableModel::RowOfFieldNumber(3), 1), Qt::EditRole).toString(),
            QStringLiteral("1\x1F" "0"));

  // The spy starts after SetTable, so it counts only what RefreshValue signals.
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  model.RefreshValue(3, "1\x1F" "1");
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
  EXPECT_EQ(model.Table().Value(3), "1\x1F" "1");
  model.RefreshValue(40, "x");  // outside the table: refused, nothing signalled
  EXPECT_EQ(changed.size(), 1);
}

TEST(FieldTableModelTest, SeparatorsShowAsControlPicturesOnly) {
  nist::FieldCatalogue names(19);
  nist::FieldTable table(&names, 19);
  // 0x1B lies just below the four separators 0x1C to 0x1F, so it tests the edge of the replaced
  // range. The literals are split because b, c, d and e are hex digits too.
  const std::string stored = std::string("a\x1C" "b\x1D" "c\x1E" "d\x1F" "e\x1B");
  table.SetValue(5, stored);
  FieldTableModel model;
  model.SetTable(table);
  const QModelIndex cell = model.index(FieldTableModel::RowOfFieldNumber(5), 1);
  // FS, GS, RS, US become their marks; other control characters stay.
  EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString::fromUtf8("a\u25A0b\u25B2c\u25C6d\u25B8e\x1B"));
  EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), cell.data(Qt::DisplayRole).toString());
  // Editing must get the stored bytes, or the marks would be written back into the record.
  EXPECT_EQ(cell.data(Qt::EditRole).toString(), QString::fromStdString(stored));
  EXPECT_EQ(model.CellText(1, 5), QString::fromStdString(stored));
  EXPECT_EQ(model.Table().Value(5), stored);

  nist::TextGrid grid(2, 2);
  grid.SetCell(0, 0, "X");
  grid.SetCell(1, 1, "1\x1F" "2");
  windows::TextGridModel minutiae;
  minutiae.SetGrid(grid);
  // Grid row 0 serves as the header, so grid cell (1, 1) is found at model index (0, 1).
  EXPECT_EQ(minutiae.index(0, 1).data(Qt::DisplayRole).toString(), QString::fromUtf8("1\u25B82"));
  EXPECT_EQ(minutiae.index(0, 1).data(Qt::EditRole).toString(), QStringLiteral("1\x1F" "2"));
}

TEST(FieldTableModelTest, MinutiaeGridHeaderIsItsFirstRow) {
  nist::TextGrid grid(3, 7);
  grid.SetCell(0, 0, "Index");
  grid.SetCell(1, 1, "120");
  windows::TextGridModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetGrid(grid);
  // Three grid rows give two model rows, since the first supplies the header texts.
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.columnCount(), 7);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Index"));
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("120"));
  model.Clear();
  EXPECT_EQ(model.columnCount(), 0);
}

}  // namespace
