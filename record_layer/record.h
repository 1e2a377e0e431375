// One record of a transaction: the data holder every record type 2 to 99
// fills, and the separators of the traditional encoding it is read from.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/field_table.h"
#include "record_layer/record_image.h"
#include "record_layer/text_grid.h"

namespace nist {

// Separators of the traditional encoding.
inline constexpr uint8_t US = 0x1F;  // between items, and type/IDC in CNT
inline constexpr uint8_t RS = 0x1E;  // between repeated subfields
inline constexpr uint8_t GS = 0x1D;  // between fields of a tagged record
inline constexpr uint8_t FS = 0x1C;  // after the last field of a tagged record

// Rows of the tagged tables and the field position arrays.
inline constexpr int kTaggedRowCount = 999;
inline constexpr int kType2RowCount = 16384;
inline constexpr int kFieldPositionCount = 1025;         // entries 0 .. 1024
inline constexpr int kType2FieldPositionCount = 16385;  // entries 0 .. 16384

// What a traditional read sets in a record object, but for its field table
// and minutiae table: plain values, copied whole when the bytes are read
// again while the objects held keep a copy (NistRecord::AssignReadValues).
struct RecordReadValues {
  int32_t LEN = 0;
  std::string RCC;
  std::string IDC;
  // Index = slot, 1-based; grows to the highest slot written (read through Slot).
  std::vector<std::string> subfield_values;

  // Record data (field 999 or the fixed-layout image): a view into
  // transaction_buffer for traditional reads, or into own_data for XML reads.
  const uint8_t* image_data = nullptr;
  int64_t image_length = 0;
  // Bytes LEN counts past the end of the file (traditional reads): the data
  // is cut short and is neither decoded nor exported.
  int64_t missing_bytes = 0;

  int64_t len_value_start = 0, len_value_end = 0;
  int64_t data_value_start = 0, data_value_end = 0;

  int64_t record_start = 0, record_end = 0;
  // Tagged types only: where each field the record holds stands, in
  // increasing field order, one entry per field present (a record may name
  // any of thousands of fields but holds few). Read them through FieldStart
  // / FieldEnd, which answer for every field number: an absent field has the
  // end of the nearest lower field present as its start and end.
  struct FieldPosition {
    int field = 0;
    int64_t start = 0;  // first byte of the value
    int64_t end = 0;    // just past its separator
  };
  std::vector<FieldPosition> positions;

  // Type-9 only.
  std::array<int64_t, 13> header_value_start{}, header_value_end{};
  std::array<int32_t, 13> header_present{};
};

// One parsed record of any type 2 to 99 (one data holder for every type;
// what a type does not use stays empty).
struct NistRecord : RecordReadValues {
  explicit NistRecord(int type);

  int record_type = 0;
  // The data of an XML read (image_data views it).
  std::vector<uint8_t> own_data;

  // Decoded image and what the decoder found.
  int image_ppi = 0;
  int image_bits = 0;
  std::string image_comment;
  RecordImage bitmap;
  bool has_bitmap = false;

  FieldTable field_table;

  // Type-9 only.
  std::unique_ptr<TextGrid> minutiae_table;

  // Makes this a new record of the type, as the constructor would, keeping
  // the blocks of the lists a read fills again.
  void Recycle(int type);
  // Makes this object hold what a traditional read set in `held`, its field
  // table as held (values kept as places in the bytes stay so), and no
  // minutiae table: a read of the bytes into it gives what a read into
  // `held` would. Its own decoded image and XML data are left as they are
  // (a copy holds none). Reuses the blocks this object holds.
  void AssignReadValues(const NistRecord& held);
  // Exchanges the read values and the field table with such a copy; the
  // decoded image and the minutiae table stay. Allocates nothing.
  void SwapReadValues(NistRecord& copy) noexcept;

  std::string& Slot(int slot);
  std::string_view Slot(int slot) const;
  int64_t FieldStart(int field) const { return PositionOf(field, true); }
  int64_t FieldEnd(int field) const { return PositionOf(field, false); }
  std::span<const uint8_t> Data() const {
    return image_data ? std::span<const uint8_t>(image_data, static_cast<size_t>(image_length))
                      : std::span<const uint8_t>();
  }

 private:
  int64_t PositionOf(int field, bool start) const {
    if (field < 0) return 0;
    auto it = std::upper_bound(positions.begin(), positions.end(), field,
                               [](int f, const FieldPosition& p) { return f < p.field; });
    if (it == positions.begin()) return 0;
    --it;
    return it->field == field && start ? it->start : it->end;
  }
};

using RecordList = std::vector<std::unique_ptr<NistRecord>>;

}  // namespace nist
