// Field catalogues (code and description per row, constant and shared by every
// record of a type) and the per-record field table that pairs one with values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/byte_buffer.h"

namespace nist {

// Column indices of a field table.
inline constexpr int kCodeColumn = 0;
inline constexpr int kValueColumn = 1;
inline constexpr int kDescriptionColumn = 2;

// The code and description of every row of one record type's field table.
// Row 0 holds the headings; row n stands for field n. A row without a
// mnemonic answers its field number in decimal as its code. Only the rows up
// to the highest one set are held (as views of constant texts where they
// can be); the rows past them answer their number and the catalogue's
// description for numbered rows (or both empty after ResetToBlanks), so a
// catalogue of thousands of numbered rows costs what its named rows cost.
class FieldCatalogue {
 public:
  explicit FieldCatalogue(int row_count = 0);
  FieldCatalogue(const FieldCatalogue& other);
  FieldCatalogue& operator=(const FieldCatalogue& other);
  FieldCatalogue(FieldCatalogue&&) noexcept = default;
  FieldCatalogue& operator=(FieldCatalogue&&) noexcept = default;

  int RowCount() const { return row_count_; }
  std::string_view Code(int row) const;
  std::string_view Description(int row) const;
  // Sets one row; rows outside the catalogue are refused.
  bool Set(int row, std::string code, std::string description);
  // The same with texts that outlive the catalogue (constants): kept as views.
  bool SetConstant(int row, std::string_view code, std::string_view description);
  // The row's number as its code, beside a constant description.
  bool SetNumbered(int row, std::string_view description);
  // Row of the first occurrence of the code (rows in increasing order), or -1.
  int FindCode(std::string_view code) const;
  // Every row (row 0's headings apart) back to its number as code and the
  // constant `description` (empty by default).
  void ResetToNumbers(std::string_view description = {});
  // Every row (row 0's headings apart) to an empty code and description.
  void ResetToBlanks();

 private:
  struct OwnedRow {
    std::string code;
    std::string description;
  };
  // Holds rows 0 .. row explicitly, the new ones as numbered rows.
  void HoldThrough(int row);
  void Reindex() const;
  void PointAtOwnedRows();
  int row_count_ = 0;
  bool numbered_ = true;  // rows past the held ones answer their number (else nothing)
  std::string_view numbered_description_;
  std::vector<std::string_view> codes_;
  std::vector<std::string_view> descriptions_;
  // Texts given by Set; map nodes keep their place, so the views stay valid
  // when the catalogue moves.
  std::map<int, OwnedRow> owned_;
  mutable std::unordered_map<std::string, int> index_;
  mutable bool index_valid_ = false;
};

// The rows of a table that hold a value, in increasing row order.
using FieldValues = std::vector<std::pair<int, std::string>>;

// One record's three-column table: code, value, description. Codes and
// descriptions come from a shared catalogue; a record holds only its values
// (sparse, so a 16384-row Type-2 table costs what its fields cost, and in one
// block: a reader sets rows in increasing order, each one appended) and the
// few rows whose code or description it has changed (the XML readers do).
//
// A value is either a text of its own or, as the traditional reader sets it,
// where it lies in the transaction's block: read there, never copied. Such a
// value answers what the block holds at that place now: before the bytes
// change, a record that is not made anew by the next read gets its values as
// texts of their own (OwnBlockValues). One past the block's end answers "".
// A copy of the table owns all its values.
class FieldTable {
 public:
  FieldTable() = default;
  FieldTable(const FieldCatalogue* catalogue, int row_count);
  FieldTable(const FieldTable& other);
  FieldTable& operator=(const FieldTable& other);
  FieldTable(FieldTable&&) noexcept = default;
  FieldTable& operator=(FieldTable&&) noexcept = default;

  int RowCount() const { return row_count_; }
  const FieldCatalogue* Catalogue() const { return catalogue_; }
  void SetCatalogue(const FieldCatalogue* catalogue) { catalogue_ = catalogue; }
  void SetRowCount(int row_count);

  // Out-of-range rows or columns answer "" and are never written.
  std::string_view Cell(int column, int row) const;
  bool SetCell(int column, int row, std::string text);
  std::string_view Value(int row) const { return Cell(kValueColumn, row); }
  bool SetValue(int row, std::string text) { return SetCell(kValueColumn, row, std::move(text)); }
  // The value as the `length` bytes at `offset` of `block`, kept as that place.
  bool SetValueInBlock(int row, const platform::ByteBuffer* block, int64_t offset, int64_t length) {
    // A reader's next row in the block the table keeps: appended in place.
    if (block == block_ && block && row < row_count_ && !values_.empty() && values_.back().row < row &&
        offset >= 0 && length > 0 && length <= int64_t{UINT32_MAX} && static_cast<uint64_t>(offset) <= block->size() &&
        static_cast<uint64_t>(length) <= block->size() - static_cast<uint64_t>(offset)) {
      values_.push_back({row, static_cast<uint32_t>(length), offset});
      return true;
    }
    return SetValueInBlockTheGeneralWay(row, block, offset, length);
  }
  std::string_view Code(int row) const { return Cell(kCodeColumn, row); }
  std::string_view Description(int row) const { return Cell(kDescriptionColumn, row); }

  // Row of the first occurrence of the code, or -1.
  int FindCode(std::string_view code) const;
  // The table as a new one of the catalogue would be, its value list's block kept.
  void Reset(const FieldCatalogue* catalogue, int row_count);
  // Empties every value (row 0's included); codes and descriptions stay.
  void ClearValues();
  // Empties the values kept as places in the block; texts of their own stay.
  void ClearBlockValues();
  // Makes the values kept as places in the block texts of their own.
  void OwnBlockValues();
  // Makes this a copy of other that keeps each value as other holds it,
  // places in the block included (a copy by assignment owns them all): for
  // a table read again over the same block.
  void AssignAsHeld(const FieldTable& other);
  // Drops the per-record code and description overrides.
  void ClearOverrides() { overrides_.clear(); }
  // A copy of the rows that hold a non-empty value, in increasing order.
  FieldValues Values() const;
  // "code,value" and a line feed for each row from 1 on (a record's text).
  std::string RowsText() const;

 private:
  struct Override {
    std::string code;
    std::string description;
    bool has_code = false;
    bool has_description = false;
  };
  // A value: `where` >= 0 is its offset in block_ (`length` bytes); < 0 is
  // ~index of its text in texts_.
  struct Entry {
    int32_t row = 0;
    uint32_t length = 0;
    int64_t where = 0;
  };
  bool SetValueInBlockTheGeneralWay(int row, const platform::ByteBuffer* block, int64_t offset, int64_t length);
  std::string_view TextOf(const Entry& entry) const;
  const Entry* FindEntry(int row) const;
  // Where the row's entry is, or goes when absent (held: it is there).
  std::vector<Entry>::iterator Place(int row, bool& held);
  // Frees the entry's own text, if it has one.
  void ReleaseText(Entry& entry);

  const FieldCatalogue* catalogue_ = nullptr;
  int row_count_ = 0;
  std::vector<Entry> values_;
  std::vector<std::string> texts_;
  const platform::ByteBuffer* block_ = nullptr;
  std::map<int, Override> overrides_;
};

}  // namespace nist
