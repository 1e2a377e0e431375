/*
 * Holds the field tables of records: a catalogue supplies the codes and descriptions of the rows,
 * and a table adds its own values and overrides on top. The catalogue stores views, into constant
 * texts or into strings it owns, and works out rows past the held ones on demand. The table keeps
 * its values in a vector sorted by row, where an entry names either a stretch of a shared byte
 * block or a text the table owns. Lookups try the table's own data first and the catalogue last.
 * The block and the catalogue are only pointed at, so they must outlive the tables that use them.
 */
#include "record_layer/field_table.h"

#include <algorithm>
#include <cstring>

#include "record_layer/record.h"

namespace nist {

namespace {
constexpr std::string_view kHeadings[3] = {"Code", "Value", "Description"};

// The decimal texts of the row numbers below kNumberTexts, made at compile
// time: the codes of numbered rows point here.
constexpr int kNumberTexts = kType2RowCount;
// The lengths are stored beside the digits so that a view can be made without counting characters.
struct NumberTexts {
  char digits[kNumberTexts][6];
  unsigned char length[kNumberTexts];
};
constexpr NumberTexts MakeNumberTexts() {
  NumberTexts t{};
  for (int n = 0; n < kNumberTexts; ++n) {
    char reversed[6] = {};
    int count = 0;
    int rest = n;
    // A do loop, so that 0 still yields one digit. Digits come out lowest first: 507 is gathered
    // as 7, 0, 5 and turned round below.
    do {
      reversed[count++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest > 0);
    for (int i = 0; i < count; ++i) t.digits[n][i] = reversed[count - 1 - i];
    t.length[n] = static_cast<unsigned char>(count);
  }
  return t;
}
constexpr NumberTexts kNumberTextTable = MakeNumberTexts();

// The number's text when it is a constant; empty otherwise.
std::string_view NumberText(int n) {
  // Callers take the empty result as the sign that a row needs a text of its own.
  if (n < 0 || n >= kNumberTexts) return {};
  return {kNumberTextTable.digits[n], kNumberTextTable.length[n]};
}
}  // namespace

FieldCatalogue::FieldCatalogue(int row_count) : row_count_(std::max(row_count, 0)) { ResetToNumbers(); }

FieldCatalogue::FieldCatalogue(const FieldCatalogue& other)
    : row_count_(other.row_count_),
      numbered_(other.numbered_),
      numbered_description_(other.numbered_description_),
      codes_(other.codes_),
      descriptions_(other.descriptions_),
      owned_(other.owned_) {
  // Until this runs, the copied views still point into the other catalogue's strings.
  PointAtOwnedRows();
}

FieldCatalogue& FieldCatalogue::operator=(const FieldCatalogue& other) {
  if (this == &other) return *this;
  row_count_ = other.row_count_;
  numbered_ = other.numbered_;
  numbered_description_ = other.numbered_description_;
  codes_ = other.codes_;
  descriptions_ = other.descriptions_;
  owned_ = other.owned_;
  PointAtOwnedRows();
  return *this;
}

// A copy's owned rows are its own strings: its views must point at them.
void FieldCatalogue::PointAtOwnedRows() {
  for (const auto& [row, texts] : owned_) {
    codes_[static_cast<size_t>(row)] = texts.code;
    descriptions_[static_cast<size_t>(row)] = texts.description;
  }
  // The index is dropped rather than copied; the next FindCode rebuilds it.
  index_.clear();
  index_valid_ = false;
}

// Only the heading row is held afterwards. The rows behind it answer empty texts because numbering
// is off and the shared description is blank.
void FieldCatalogue::ResetToBlanks() {
  owned_.clear();
  numbered_ = false;
  numbered_description_ = {};
  codes_.clear();
  descriptions_.clear();
  if (row_count_ > 0) {
    codes_.push_back(kHeadings[0]);
    descriptions_.push_back(kHeadings[2]);
  }
  index_valid_ = false;
}

// Costs the same for any row count up to kNumberTexts, since rows behind the heading are not
// stored but answered by Code and Description.
void FieldCatalogue::ResetToNumbers(std::string_view description) {
  owned_.clear();
  numbered_ = true;
  numbered_description_ = description;
  codes_.clear();
  descriptions_.clear();
  if (row_count_ > 0) {
    codes_.push_back(kHeadings[0]);
    descriptions_.push_back(kHeadings[2]);
  }
  // Rows without a constant number text are held with their own.
  if (row_count_ > kNumberTexts) {
    HoldThrough(kNumberTexts - 1);
    // HoldThrough gives these rows an empty code, as no constant exists for them; Set then
    // replaces it with an owned number.
    for (int row = kNumberTexts; row < row_count_; ++row) Set(row, std::to_string(row), std::string(description));
  }
  index_valid_ = false;
}

// Extends the held rows without changing what any row answers: with only row 0 held,
// HoldThrough(3) on a numbered catalogue stores "1", "2" and "3". It has to run before a single
// row is written, because held rows form an unbroken run from 0.
void FieldCatalogue::HoldThrough(int row) {
  const size_t held = codes_.size();
  if (static_cast<size_t>(row) < held) return;
  codes_.resize(static_cast<size_t>(row) + 1);
  descriptions_.resize(static_cast<size_t>(row) + 1, numbered_description_);
  if (numbered_)
    for (size_t r = held; r < codes_.size(); ++r) codes_[r] = NumberText(static_cast<int>(r));
}

std::string_view FieldCatalogue::Code(int row) const {
  if (row < 0 || row >= row_count_) return {};
  if (static_cast<size_t>(row) < codes_.size()) return codes_[row];
  return numbered_ ? NumberText(row) : std::string_view();
}

std::string_view FieldCatalogue::Description(int row) const {
  if (row < 0 || row >= row_count_) return {};
  if (static_cast<size_t>(row) < descriptions_.size()) return descriptions_[row];
  return numbered_description_;
}

bool FieldCatalogue::Set(int row, std::string code, std::string description) {
  if (row < 0 || row >= row_count_) return false;
  HoldThrough(row);
  // The strings go into owned_ first and the views are taken from there. Elements of owned_ must
  // therefore stay in place while their views are held.
  OwnedRow& texts = owned_[row];
  texts.code = std::move(code);
  texts.description = std::move(description);
  codes_[row] = texts.code;
  descriptions_[row] = texts.description;
  index_valid_ = false;
  return true;
}

// Keeps the views as given, so the characters behind them must outlive the catalogue and its
// copies.
bool FieldCatalogue::SetConstant(int row, std::string_view code, std::string_view description) {
  if (row < 0 || row >= row_count_) return false;
  HoldThrough(row);
  codes_[row] = code;
  descriptions_[row] = description;
  // Erased only after the row's views point elsewhere, so none is left on a freed string.
  owned_.erase(row);
  index_valid_ = false;
  return true;
}

bool FieldCatalogue::SetNumbered(int row, std::string_view description) {
  if (row < 0 || row >= row_count_) return false;
  // A row past the held ones already answers its number and this description.
  if (static_cast<size_t>(row) >= codes_.size() && numbered_ && description == numbered_description_) return true;
  const std::string_view number = NumberText(row);
  if (number.empty()) return Set(row, std::to_string(row), std::string(description));
  return SetConstant(row, number, description);
}

// Runs from the last held row to the first so that a lower row overwrites a higher one with the
// same code. Rows past the held ones are not indexed; FindCode works those out.
void FieldCatalogue::Reindex() const {
  index_.clear();
  for (int row = static_cast<int>(codes_.size()) - 1; row >= 0; --row)
    index_[std::string(codes_[row])] = row;  // first occurrence wins
  index_valid_ = true;
}

int FieldCatalogue::FindCode(std::string_view code) const {
  if (!index_valid_) Reindex();
  auto it = index_.find(std::string(code));
  if (it != index_.end()) return it->second;
  // Without numbering, the rows past the held ones all have an empty code, so the first of them
  // answers an empty search.
  if (!numbered_) return code.empty() && static_cast<int>(codes_.size()) < row_count_ ? static_cast<int>(codes_.size()) : -1;
  // Past the held rows every code is its row's number.
  int row = 0;
  for (char c : code) {
    // Stopping once the number exceeds the row count keeps a long digit string from overflowing
    // the int.
    if (c < '0' || c > '9' || row > row_count_) return -1;
    row = row * 10 + (c - '0');
  }
  // Comparing with the row's own text rejects other spellings: "012" parses to 12 but is not "12".
  // A held row is refused because the index has already spoken for it; once row 5 is renamed, "5"
  // no longer finds it.
  if (row < static_cast<int>(codes_.size()) || row >= row_count_ || NumberText(row) != code) return -1;
  return row;
}

FieldTable::FieldTable(const FieldCatalogue* catalogue, int row_count)
    : catalogue_(catalogue), row_count_(std::max(row_count, 0)) {}

FieldTable::FieldTable(const FieldTable& other) { *this = other; }

// The copy holds every value as its own text: it may outlive the block.
FieldTable& FieldTable::operator=(const FieldTable& other) {
  if (this == &other) return *this;
  catalogue_ = other.catalogue_;
  row_count_ = other.row_count_;
  overrides_ = other.overrides_;
  // No block is needed, since the loop below turns every entry into an owned text.
  block_ = nullptr;
  values_.clear();
  texts_.clear();
  values_.reserve(other.values_.size());
  texts_.reserve(other.values_.size());
  for (const Entry& entry : other.values_) {
    texts_.emplace_back(other.TextOf(entry));
    // An owned text is named by the complement of its index, which is always negative: index 0
    // becomes -1, index 1 becomes -2. Zero and above remain free for offsets into a block.
    values_.push_back({entry.row, 0, ~static_cast<int64_t>(texts_.size() - 1)});
  }
  return *this;
}

// Unlike operator=, this shares the block, so the block must outlive this table too. The entries
// can be copied unchanged because texts_ is copied whole and its indexes still match.
void FieldTable::AssignAsHeld(const FieldTable& other) {
  catalogue_ = other.catalogue_;
  row_count_ = other.row_count_;
  values_ = other.values_;
  texts_ = other.texts_;
  block_ = other.block_;
  overrides_ = other.overrides_;
}

void FieldTable::Reset(const FieldCatalogue* catalogue, int row_count) {
  catalogue_ = catalogue;
  row_count_ = std::max(row_count, 0);
  ClearValues();
  overrides_.clear();
}

void FieldTable::ClearValues() {
  values_.clear();
  texts_.clear();
  block_ = nullptr;
}

// Drops the values that lie in the block and keeps the owned ones. With no owned texts, every
// entry must be a block entry, so the whole vector can go.
void FieldTable::ClearBlockValues() {
  if (texts_.empty())
    values_.clear();
  else
    std::erase_if(values_, [](const Entry& entry) { return entry.where >= 0; });
}

// Must run while block_ still points at the old block, because TextOf reads through it. The text
// is copied before the entry's offset is overwritten.
void FieldTable::OwnBlockValues() {
  for (Entry& entry : values_)
    if (entry.where >= 0) {
      texts_.emplace_back(TextOf(entry));
      entry.where = ~static_cast<int64_t>(texts_.size() - 1);
      entry.length = 0;
    }
}

void FieldTable::SetRowCount(int row_count) {
  row_count_ = std::max(row_count, 0);
  std::erase_if(overrides_, [&](const auto& kv) { return kv.first >= row_count_; });
  std::erase_if(values_, [&](const Entry& entry) { return entry.row >= row_count_; });
  // Only the texts still named are kept.
  std::vector<std::string> kept;
  // Each owned text is named by exactly one entry, so it can be moved out and the entry
  // renumbered. This closes the gaps left by the rows cut off above.
  for (Entry& entry : values_) {
    if (entry.where >= 0) continue;
    kept.push_back(std::move(texts_[static_cast<size_t>(~entry.where)]));
    entry.where = ~static_cast<int64_t>(kept.size() - 1);
  }
  texts_ = std::move(kept);
}

// A missing block, or one now too short for the entry, gives an empty text. The offset is compared
// with the size first, so the subtraction that follows cannot wrap.
std::string_view FieldTable::TextOf(const Entry& entry) const {
  if (entry.where < 0) return texts_[static_cast<size_t>(~entry.where)];
  if (!block_ || entry.where > static_cast<int64_t>(block_->size()) ||
      entry.length > block_->size() - static_cast<size_t>(entry.where))
    return {};
  return {reinterpret_cast<const char*>(block_->data()) + entry.where, entry.length};
}

const FieldTable::Entry* FieldTable::FindEntry(int row) const {
  auto it = std::lower_bound(values_.begin(), values_.end(), row,
                             [](const Entry& entry, int r) { return entry.row < r; });
  return it != values_.end() && it->row == row ? &*it : nullptr;
}

// Finds where a row's entry is or belongs; held tells which. Inserting at this position is what
// keeps values_ sorted, as the binary searches and RowsText require.
std::vector<FieldTable::Entry>::iterator FieldTable::Place(int row, bool& held) {
  held = false;
  // A reader's rows come in increasing order: appended, nothing searched.
  if (values_.empty() || values_.back().row < row) return values_.end();
  auto it = std::lower_bound(values_.begin(), values_.end(), row,
                             [](const Entry& entry, int r) { return entry.row < r; });
  held = it != values_.end() && it->row == row;
  return it;
}

void FieldTable::ReleaseText(Entry& entry) {
  if (entry.where >= 0) return;
  // The last text moves into the freed place; the entry naming it follows.
  const auto index = static_cast<size_t>(~entry.where);
  // Removes without shifting the others: with three texts, freeing index 0 moves text 2 there, and
  // the entry holding -3 is changed to -1.
  const size_t last = texts_.size() - 1;
  if (index != last) {
    texts_[index] = std::move(texts_[last]);
    for (Entry& other : values_)
      if (other.where == ~static_cast<int64_t>(last)) other.where = ~static_cast<int64_t>(index);
  }
  texts_.pop_back();
  // The entry is left as a placeholder; the caller has to overwrite or erase it at once.
  entry.where = 0;
}

// For codes and descriptions an override wins, then the heading on row 0, then the catalogue. An
// override of one column leaves the other to fall through.
std::string_view FieldTable::Cell(int column, int row) const {
  if (row < 0 || row >= row_count_ || column < 0 || column > 2) return {};
  if (column == kValueColumn) {
    if (const Entry* entry = FindEntry(row)) return TextOf(*entry);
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

FieldValues FieldTable::Values() const {
  FieldValues out;
  out.reserve(values_.size());
  for (const Entry& entry : values_) out.emplace_back(entry.row, std::string(TextOf(entry)));
  return out;
}

std::string FieldTable::RowsText() const {
  // A Type-2 table has 16383 rows and a few values: the values are walked
  // beside the rows rather than looked up for each one.
  size_t size = 0;
  for (const Entry& entry : values_) size += TextOf(entry).size();
  std::string text;
  // The eight bytes a row are only an estimate to limit reallocation; longer texts still fit.
  text.reserve(size + static_cast<size_t>(std::max(row_count_ - 1, 0)) * 8);
  // Starts at row 1 because the headings row is not written, even if it has a value of its own.
  auto value = std::lower_bound(values_.begin(), values_.end(), 1,
                                [](const Entry& entry, int r) { return entry.row < r; });
  // Rows are a few bytes each: gathered in a chunk and appended a chunk at a
  // time, not a call per piece.
  char chunk[4096];
  size_t used = 0;
  auto put = [&](std::string_view piece) {
    if (piece.empty()) return;  // an empty view may have no data to copy from
    // The chunk is flushed before anything longer is appended, so the pieces stay in order. A
    // piece of 5000 bytes exceeds the chunk itself and goes straight to the text.
    if (piece.size() > sizeof chunk - used) {
      text.append(chunk, used);
      used = 0;
      if (piece.size() > sizeof chunk) {
        text += piece;
        return;
      }
    }
    std::memcpy(chunk + used, piece.data(), piece.size());
    used += piece.size();
  };
  for (int row = 1; row < row_count_; ++row) {
    put(Cell(kCodeColumn, row));
    put(",");
    // The iterator moves on only when its row is reached. It cannot fall behind, since values_ is
    // sorted and has one entry per row.
    if (value != values_.end() && value->row == row) {
      put(TextOf(*value));
      ++value;
    }
    put("\n");
  }
  text.append(chunk, used);
  return text;
}

// Records a view of the bytes instead of copying them, so the block must stay alive and unchanged
// while the value is held.
bool FieldTable::SetValueInBlockTheGeneralWay(int row, const platform::ByteBuffer* block, int64_t offset,
                                               int64_t length) {
  if (row < 0 || row >= row_count_) return false;
  // The offset is tested before it is subtracted, so the length check cannot wrap around.
  const bool inside = block && offset >= 0 && length >= 0 && static_cast<uint64_t>(offset) <= block->size() &&
                      static_cast<uint64_t>(length) <= block->size() - static_cast<uint64_t>(offset);
  // A range outside the block, or an empty one, clears the value through SetCell and still returns
  // true. A length beyond 32 bits does not fit an Entry and is copied instead.
  if (!inside || length == 0 || length > int64_t{UINT32_MAX}) {
    return SetCell(kValueColumn, row,
                   inside ? std::string(reinterpret_cast<const char*>(block->data()) + offset,
                                        static_cast<size_t>(length))
                          : std::string());
  }
  if (block != block_) {
    // A table points at one block at a time, so values from the former block become owned texts
    // before the pointer changes.
    OwnBlockValues();  // values kept in another block
    block_ = block;
  }
  const Entry view{row, static_cast<uint32_t>(length), offset};
  bool held = false;
  const auto it = Place(row, held);
  if (!held) {
    values_.insert(it, view);
  } else {
    // An owned text has to be freed before its entry is overwritten, or nothing would name it any
    // more.
    ReleaseText(*it);
    *it = view;
  }
  return true;
}

bool FieldTable::SetCell(int column, int row, std::string text) {
  if (row < 0 || row >= row_count_ || column < 0 || column > 2) return false;
  if (column == kValueColumn) {
    bool held = false;
    const auto it = Place(row, held);
    // An empty value is stored as no entry at all, so on row 0 clearing it brings the heading
    // back.
    if (text.empty()) {
      if (held) {
        ReleaseText(*it);
        values_.erase(it);
      }
    } else if (held && it->where < 0) {
      // Reusing the text's place keeps its index, so the entry needs no change.
      texts_[static_cast<size_t>(~it->where)] = std::move(text);
    } else {
      // This covers a new row and one that showed block bytes; the latter has no owned text to
      // release.
      texts_.push_back(std::move(text));
      const Entry entry{row, 0, ~static_cast<int64_t>(texts_.size() - 1)};
      if (held)
        *it = entry;
      else
        values_.insert(it, entry);
    }
    return true;
  }
  // The flags record that a column was set, so an empty override still hides the catalogue's text.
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
  // Stopping at the first match gives the lowest row only if overrides_ is walked in row order.
  for (const auto& [row, o] : overrides_)
    if (o.has_code && o.code == code) {
      best = row;
      break;
    }
  if (catalogue_) {
    int row = catalogue_->FindCode(code);
    // A catalogue hit does not count when this table gave the row another code. If "X" stands on
    // rows 3 and 7 and row 3 is overridden with "Y", the search goes on to 7.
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
    // The catalogue may have more rows than the table; a hit beyond the table's end counts as
    // none.
    if (row >= row_count_) row = -1;
    if (row >= 0 && (best < 0 || row < best)) best = row;
  }
  // Covers a table without a catalogue, whose row 0 still shows the heading in Cell.
  if (best < 0 && code == kHeadings[0] && row_count_ > 0) best = 0;
  return best;
}

}  // namespace nist
