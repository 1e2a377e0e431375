// A small rows x columns grid of texts (the Type-9 minutiae table).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace nist {

class TextGrid {
 public:
  TextGrid() = default;
  TextGrid(int rows, int columns) { Resize(rows, columns); }

  int RowCount() const { return rows_; }
  int ColumnCount() const { return columns_; }
  // Keeps the cells that still fit; new cells are empty.
  void Resize(int rows, int columns) {
    rows = rows < 0 ? 0 : rows;
    columns = columns < 0 ? 0 : columns;
    std::vector<std::string> cells(static_cast<size_t>(rows) * columns);
    // Cells lie row by row, so a new column count moves them: going from 3 to 4 columns, the first
    // cell of row 1 moves from index 3 to 4. The old sizes must stay in rows_ and columns_ until
    // this loop ends.
    for (int r = 0; r < std::min(rows, rows_); ++r)
      for (int c = 0; c < std::min(columns, columns_); ++c)
        cells[static_cast<size_t>(r) * columns + c] = std::move(cells_[static_cast<size_t>(r) * columns_ + c]);
    cells_ = std::move(cells);
    rows_ = rows;
    columns_ = columns;
  }
  // The view points into the stored string, so use it before the next SetCell or Resize. A
  // position outside the grid reads like an empty cell.
  std::string_view Cell(int column, int row) const {
    if (!Contains(column, row)) return {};
    return cells_[static_cast<size_t>(row) * columns_ + column];
  }
  bool SetCell(int column, int row, std::string text) {
    // The grid never grows here: call Resize first.
    if (!Contains(column, row)) return false;
    cells_[static_cast<size_t>(row) * columns_ + column] = std::move(text);
    return true;
  }

 private:
  bool Contains(int column, int row) const { return column >= 0 && column < columns_ && row >= 0 && row < rows_; }
  int rows_ = 0;
  int columns_ = 0;
  std::vector<std::string> cells_;
};

}  // namespace nist
