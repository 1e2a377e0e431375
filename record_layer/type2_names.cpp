#include "record_layer/store.h"
#include "record_layer/type1_catalogue.h"

namespace nist {

// The three naming profiles of Type-2 fields.
void FillType2FieldTemplate(int profile) {
  TransactionStore& s = Store();
  s.type2_field_names = profile;
  s.type2_template_grid.ResetToNumbers();
  s.type2_template_grid.Set(1, "LEN", "Logical record length");
  s.type2_template_grid.Set(2, "IDC", "Image designation character");
}

}  // namespace nist
