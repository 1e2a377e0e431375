/*
 * On the first call, builds one table of Type-1 codes and descriptions; later calls get the same
 * object by const reference. The table starts blank and the eighteen known rows are written over
 * it, so the blanking has to come first. Callers can read it but not change it.
 */
#include "record_layer/catalogues/type1_catalogue.h"

#include "record_layer/store.h"

namespace nist {

namespace {
struct CatalogueRow {
  int field;
  const char* code;
  const char* description;
};
// clang-format off
constexpr CatalogueRow kType1Rows[] = {
  {1,  "LEN", "Logical record length"},
  {2,  "VER", "Version number"},
  {3,  "CNT", "File content"},
  {4,  "TOT", "Type of transaction"},
  {5,  "DAT", "Date"},
  {6,  "PRY", "Priority"},
  {7,  "DAI", "Destination agency identifier"},
  {8,  "ORI", "Originating agency identifier"},
  {9,  "TCN", "Transaction control number"},
  {10, "TCR", "Transaction control reference"},
  {11, "NSR", "Native scanning resolution"},
  {12, "NTR", "Nominal transmitting resolution"},
  {13, "DOM", "Domain name"},
  {14, "GMT", "Greenwich mean time"},
  {15, "DCS", "Directory of character sets"},
  {16, "APS", "Application profile specifications"},
  {17, "ANM", "Agency names"},
  {18, "GNS", "Geographic name set"},
};
// clang-format on
}  // namespace

const FieldCatalogue& Type1Catalogue() {
  // C++ runs this initializer once even when several threads call together, and the reference
  // stays valid until static objects are destroyed.
  static const FieldCatalogue catalogue = [] {
    FieldCatalogue c(kFieldPositionCount);
    // Rows past the named ones (a larger row count in the settings) show
    // neither code nor description.
    c.ResetToBlanks();
    for (const auto& row : kType1Rows) c.SetConstant(row.field, row.code, row.description);
    return c;
  }();
  return catalogue;
}

}  // namespace nist
