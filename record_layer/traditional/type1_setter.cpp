// The Type-1 field setter: one field of the transaction information record
// replaced or inserted by the field splice. LEN and CNT are the editors' own.
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/traditional/edit_messages.h"
#include "record_layer/traditional/edit_protocol.h"
#include "record_layer/traditional/field_setters.h"

namespace nist {

EditResult SetType1RecordField(int /*idc*/, int field_number, std::string_view mnemonic, std::string_view value) {
  if (!BeginTraditionalEdit()) return EditResult::Failed(EditStatus::kNotLoaded);
  const TransactionStore& s = Store();
  const int rows = s.type1_grid.RowCount();
  int field = field_number;
  if (field_number != -1) {
    if (field < 1 || field == 1 || field == 3 || field >= rows) {
      ReportError(edit_messages::Type1FieldInvalid(field));
      return EditResult::Failed(EditStatus::kRefused);
    }
  } else {
    field = s.type1_grid.FindCode(mnemonic);
    if (field < 0) {
      ReportError(edit_messages::Type1NameNotFound(mnemonic));
      return EditResult::Failed(EditStatus::kNotFound);
    }
    if (field <= 1 || field == 3) {
      ReportError(edit_messages::Type1NamedFieldInvalid(field_number));
      return EditResult::Failed(EditStatus::kRefused);
    }
  }
  if (!CheckFieldValue(1, field, value)) return EditResult::Failed(EditStatus::kRefused);
  const EditStatus status = SpliceTaggedField(Type1Place(), field, Type1FieldPlace(field), Type1FieldTag(field), value);
  if (status != EditStatus::kDone) return EditResult::Failed(status);
  return EditResult::Done(1);
}

}  // namespace nist
