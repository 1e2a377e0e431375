// The subfield tables: for every field of Types 1, 2, 9 to 22, 98 and 99 that
// the field editing dialog shows as named subfields (XML encoding only), its
// subfields in grid-row order, each with its mnemonic and description; and
// the pure pair that cuts a field's value into its repeated pieces (RS) and
// joins them back, as the dialog's plain editing does.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nist {

// One subfield, one grid row.
struct SubfieldEntry {
  std::string_view mnemonic;     // field mnemonic, "_", subfield code ("GEO_LTD", "CID_LPCT_2");
                                 // also the name of its stored text and of the set-field call
  std::string_view description;  // the grid's Description cell, byte for byte (UTF-8)
};

// One field made of named subfields.
struct SubfieldField {
  int field;                               // field number within its record type
  std::span<const SubfieldEntry> entries;  // 1 .. 18 rows, in grid order
  bool repeated = false;                   // its traditional form holds one subfield per item
                                           // (minutiae, cores, ...): the texts hold every item, RS between
};

// The listed fields of one record type, in increasing field number.
struct SubfieldTypeTable {
  int record_type;
  std::span<const SubfieldField> fields;
};

// The subfields of (record type, field) in grid order; empty when the field
// is not listed (Types 3 to 8 list none).
std::span<const SubfieldEntry> SubfieldEntries(int record_type, int field);

// True when the listed field holds repeated items (SubfieldField::repeated).
bool SubfieldRepeated(int record_type, int field);

// Every record type with listed fields, in record type order.
std::span<const SubfieldTypeTable> SubfieldTypeTables();

// The pieces of a value cut at every RS, in order and empty ones included (the
// one before the first and after the last RS too); none for a value without RS,
// which stays whole.
std::vector<std::string> SplitRepeatedSubfields(std::string_view value);

// The items of a value of repeated items, cut at every RS; a value without
// RS (an empty one too) is one item. Views into `value`.
std::vector<std::string_view> ItemsOfValue(std::string_view value);

// The inverse: one piece is the value itself, several are joined with RS
// between them, and without pieces the value is whole_value (the edit's text).
// JoinRepeatedSubfields(SplitRepeatedSubfields(v), pieces empty ? v : "") == v.
std::string JoinRepeatedSubfields(std::span<const std::string> pieces, std::string_view whole_value);

// The tables as each file writes them.
std::span<const SubfieldTypeTable> SubfieldTables1To9();
std::span<const SubfieldTypeTable> SubfieldTables10To17();
std::span<const SubfieldTypeTable> SubfieldTables18To99();

}  // namespace nist
