// The constant field catalogues of the fixed-layout Types 3 to 8 and of
// Type-9, shared by every record of the type (a record holds only values).
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/field_table.h"

namespace nist {

// Header size of a fixed-layout type: 18 (Types 3 to 6), 33 (7), 12 (8); 0 otherwise.
int FixedLayoutHeaderSize(int record_type);
// Rows of a fixed-layout field table, headings included: 9 (Types 3 to 6), 10 (7), 8 (8); 0 otherwise.
int FixedLayoutRowCount(int record_type);
// The rows 1 .. n of a fixed-layout type (empty for other numbers).
std::span<const CatalogueRow> FixedLayoutRows(int record_type);
// The shared catalogue of Types 3 to 8, nullptr for other numbers.
const FieldCatalogue* FixedLayoutCatalogue(int record_type);

// Type-9: rows 0 .. 998; row 1 reads "LEN" / "Logical record length" (a
// record read from XML overrides it with "RCC" / "Record header").
const FieldCatalogue* Type9Catalogue();
// The Type-9 rows that have a mnemonic, in field order.
std::span<const CatalogueRow> Type9NamedRows();

// The label every Type-9 field numbered 13 or more shows in place of FMT;
// empty below 13.
std::string_view Type9VendorLabel(int field_number);

}  // namespace nist

namespace nist {

// The Type-9 minutiae table: 7 columns; with FMT "S" row 0 holds these
// headings and the columns take these widths (pixels).
inline constexpr int kMinutiaeColumns = 7;
inline constexpr std::array<std::string_view, kMinutiaeColumns> kMinutiaeHeadings = {
    "Index number",    "X coordinate",             "Y coordinate",    "Theta value",
    "Quality measure", "Minutia type designation", "Ridge count data"};
inline constexpr std::array<int, kMinutiaeColumns> kMinutiaeColumnWidths = {80, 80, 80, 80, 80, 120, 600};

}  // namespace nist
