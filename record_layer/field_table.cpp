#include "record_layer/field_table.h"

#include <algorithm>

namespace nist {

namespace {
constexpr std::string_view kHeadings[3] = {"Code", "Value", "Description"};
}

FieldCatalogue::FieldCatalogue(int row_count) {
  const int rows = std::max(row_count, 0);
  codes_.resize(rows);
  descriptions_.resize(rows);
  ResetToNumbers();
}

void FieldCatalogue::ResetToNumbers() {
  for (size_t row = 0; row < codes_.size(); ++row) {
    codes_[row] = row == 0 ? std::string(kHeadings[0]) : std::to_string(row);
    descriptions_[row] = row == 0 ? std::string(kHeadings[2]) : std::string();
  }
  index_valid_ = false;
}

std::string_view FieldCatalogue::Code(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  return codes_[row];
}

std::string_view FieldCatalogue::Description(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  return descriptions_[row];
}

bool FieldCatalogue::Set(int row, std::string code, std::string description) {
  if (row < 0 || row >= RowCount()) return false;
  codes_[row] = std::move(code);
  descriptions_[row] = std::move(description);
  index_valid_ = false;
  return true;
}

void FieldCatalogue::Reindex() const {
  index_.clear();
  for (int row = RowCount() - 1; row >= 0; --row) index_[codes_[row]] = row;  // first occurrence wins
  index_valid_ = true;
}

int FieldCatalogue::FindCode(std::string_view code) const {
  if (!index_valid_) Reindex();
  auto it = index_.find(std::string(code));
  return it == index_.end() ? -1 : it->second;
}

FieldTable::FieldTable(const FieldCatalogue* catalogue, int row_count)
    : catalogue_(catalogue), row_count_(std::max(row_count, 0)) {}

void FieldTable::SetRowCount(int row_count) {
  row_count_ = std::max(row_count, 0);
  std::erase_if(values_, [&](const auto& kv) { return kv.first >= row_count_; });
  std::erase_if(overrides_, [&](const auto& kv) { return kv.first >= row_count_; });
}

std::string_view FieldTable::Cell(int column, int row) const {
  if (row < 0 || row >= row_count_ || column < 0 || column > 2) return {};
  if (column == kValueColumn) {
    auto it = values_.find(row);
    if (it != values_.end()) return it->second;
    return row == 0 ? kHeadings[1] : std::string_view();  // every table's row 0 shows the headings
  }
  if (auto it = overrides_.find(row); it != overrides_.end()) {
    if (column == kCodeColumn && it->second.has_code) return it->second.code;
    if (column == kDescriptionColumn && it->second.has_description) return it->second.description;
  }
  if (row == 0) return kHeadings[column];
  if (!catalogue_) return {};
  return column == kCodeColumn ? catalogue_->Code(row) : catalogue_->Description(row);
}

bool FieldTable::SetCell(int column, int row, std::string text) {
  if (row < 0 || row >= row_count_ || column < 0 || column > 2) return false;
  if (column == kValueColumn) {
    if (text.empty())
      values_.erase(row);
    else
      values_[row] = std::move(text);
    return true;
  }
  Override& o = overrides_[row];
  if (column == kCodeColumn) {
    o.code = std::move(text);
    o.has_code = true;
  } else {
    o.description = std::move(text);
    o.has_description = true;
  }
  return true;
}

int FieldTable::FindCode(std::string_view code) const {
  // Overridden rows are few; the catalogue's index answers the rest.
  int best = -1;
  for (const auto& [row, o] : overrides_)
    if (o.has_code && o.code == code) {
      best = row;
      break;
    }
  if (catalogue_) {
    int row = catalogue_->FindCode(code);
    while (row >= 0 && row < row_count_) {
      auto it = overrides_.find(row);
      if (it == overrides_.end() || !it->second.has_code) break;
      // overridden: fall back to a scan of the catalogue beyond this row
      int next = -1;
      for (int r = row + 1; r < std::min(row_count_, catalogue_->RowCount()); ++r)
        if (catalogue_->Code(r) == code) {
          auto o = overrides_.find(r);
          if (o == overrides_.end() || !o->second.has_code) {
            next = r;
            break;
          }
        }
      row = next;
    }
    if (row >= row_count_) row = -1;
    if (row >= 0 && (best < 0 || row < best)) best = row;
  }
  if (best < 0 && code == kHeadings[0] && row_count_ > 0) best = 0;
  return best;
}

}  // namespace nist
