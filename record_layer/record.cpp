#include "record_layer/record.h"

#include <type_traits>
#include <utility>

#include "record_layer/record_types.h"

namespace nist {

// The value texts grow to the highest slot written: the traditional readers
// write a few of a type's slots, so a record costs what it holds.
NistRecord::NistRecord(int type) : record_type(type) {}

void NistRecord::Recycle(int type) {
  NistRecord fresh(type);
  subfield_values.clear();
  fresh.subfield_values.swap(subfield_values);
  positions.clear();
  fresh.positions.swap(positions);
  field_table.Reset(nullptr, 0);
  fresh.field_table = std::move(field_table);
  *this = std::move(fresh);
}

void NistRecord::AssignReadValues(const NistRecord& held) {
  record_type = held.record_type;
  static_cast<RecordReadValues&>(*this) = held;
  field_table.AssignAsHeld(held.field_table);
  minutiae_table.reset();
}

void NistRecord::SwapReadValues(NistRecord& copy) noexcept {
  static_assert(std::is_nothrow_swappable_v<RecordReadValues> && std::is_nothrow_swappable_v<FieldTable>);
  std::swap(static_cast<RecordReadValues&>(*this), static_cast<RecordReadValues&>(copy));
  std::swap(field_table, copy.field_table);
}

std::string& NistRecord::Slot(int slot) {
  if (slot < 0 || slot > SubfieldSlotCount(record_type)) {
    static thread_local std::string sink;
    sink.clear();
    return sink;  // out-of-range slots are never stored
  }
  if (slot >= static_cast<int>(subfield_values.size())) subfield_values.resize(static_cast<size_t>(slot) + 1);
  return subfield_values[slot];
}

std::string_view NistRecord::Slot(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(subfield_values.size())) return {};
  return subfield_values[slot];
}

}  // namespace nist
