// Field catalogues the store itself needs: Type-1, and the Type-2 name template.
#pragma once

#include "record_layer/field_table.h"

namespace nist {

// The Type-1 codes and descriptions (row 1 "LEN" .. row 18 "GNS"); rows
// beyond have an empty code and description.
const FieldCatalogue& Type1Catalogue();
// Rows 1 .. kType1NamedRows carry a mnemonic.
inline constexpr int kType1NamedRows = 18;

// Fills Store().type2_template_grid with the Type-2 names of a profile:
// 0 field numbers only, 1 INTERPOL INT-I names, 2 FBI EBTS names.
void FillType2FieldTemplate(int profile);
// The constant catalogue of one profile in one encoding (0 traditional, 1
// XML), shared by every Type-2 record read with it; built on first use.
const FieldCatalogue& Type2ProfileCatalogue(int profile, int encoding);
// The catalogue of the profile and encoding the template was last filled for.
const FieldCatalogue& CurrentType2Catalogue();

}  // namespace nist
