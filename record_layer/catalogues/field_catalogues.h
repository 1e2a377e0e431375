// The constant field catalogues of the tagged record types 10 to 22, 98 and
// 99: the standard's mnemonic and description of every field number, written
// once as rows plus range rules and shared by every record of the type.
#pragma once

#include <span>
#include <string_view>

#include "record_layer/field_table.h"

namespace nist {

// Descriptions of the rows that have no mnemonic; their code is the field
// number in decimal.
inline constexpr std::string_view kReservedField = "Reserved for future definition";
inline constexpr std::string_view kUserDefinedField = "User-defined field";

// Row 1 of a table read from, or built for, the traditional encoding.
inline constexpr std::string_view kLenCode = "LEN";
inline constexpr std::string_view kLenDescription = "Logical record length";

// One field that has a mnemonic.
struct CatalogueRow {
  int field;                     // field number, 1 .. 998
  std::string_view code;         // the mnemonic ("IDC", "T2C", "VRSO")
  std::string_view description;  // shown beside the value, stored byte for byte
};

// What a run of rows without mnemonic is described as.
enum class NumberedRowKind {
  kReserved,     // kReservedField
  kUserDefined,  // kUserDefinedField
};

// A run of rows whose code is their number.
struct NumberedRange {
  int first;             // first field number of the run
  int last;              // last field number, inclusive
  NumberedRowKind kind;  // which of the two descriptions they carry
};

// A record type's catalogue as written: its rows with a mnemonic and the
// runs of numbered rows. Together they cover rows 1 .. 998 exactly once.
struct TaggedCatalogueSpec {
  int record_type;
  std::span<const CatalogueRow> rows;
  std::span<const NumberedRange> ranges;
};

// Rows of the tagged tables: 0 (headings) .. 998; field 999 (the data) has none.
inline constexpr int kTaggedCatalogueRows = 999;

// The written catalogue of a tagged type (10 .. 22, 98, 99), nullptr otherwise.
const TaggedCatalogueSpec* TaggedCatalogueSpecOf(int record_type);

// The shared 999-row catalogue of a tagged type (10 .. 22, 98, 99), built on
// first use and kept for the life of the process; nullptr for other numbers.
// Row 1 reads "LEN" / "Logical record length".
const FieldCatalogue* TaggedFieldCatalogue(int record_type);

// Builds a catalogue of row_count rows from a written one; rows it does
// not name keep their number as code and an empty description.
FieldCatalogue BuildFieldCatalogue(const TaggedCatalogueSpec& spec, int row_count);

// The catalogue spec of record_type among specs, nullptr when none is.
inline const TaggedCatalogueSpec* FindCatalogueSpec(std::span<const TaggedCatalogueSpec> specs, int record_type) {
  for (const TaggedCatalogueSpec& spec : specs)
    if (spec.record_type == record_type) return &spec;
  return nullptr;
}

// The specs by file (each defined beside its tables).
const TaggedCatalogueSpec* CatalogueSpec10To13(int record_type);
const TaggedCatalogueSpec* CatalogueSpec14To18(int record_type);
const TaggedCatalogueSpec* CatalogueSpec19To99(int record_type);

}  // namespace nist
