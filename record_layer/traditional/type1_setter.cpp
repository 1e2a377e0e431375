// The Type-1 field setter: one field of the transaction information record
// replaced or inserted by the field splice. LEN and CNT are the editors' own.
#include <string>
#include <string_view>

#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/traditional/edit_messages.h"
#include "record_layer/traditional/edit_protocol.h"
#include "record_layer/traditional/field_setters.h"

namespace nist {

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The traditional encoding gives VER four digits (major and minor version)
// and NSR and NTR a decimal number (pixels per millimetre); the field dialog
// lets only such values be typed.
bool Type1ValueHasItsForm(int field, std::string_view value) {
  switch (field) {
    case 2: return value.size() == 4 && AllDigits(value);
    case 11:
    case 12: {
      std::string digits(value);  // at most one point, and some digits
      if (const size_t point = digits.find('.'); point != std::string::npos) digits.erase(point, 1);
      return AllDigits(digits);
    }
    default: return true;
  }
}

}  // namespace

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
  if (!Type1ValueHasItsForm(field, value)) {
    ReportError(edit_messages::Type1ValueForm(field, field == 2 ? "VER" : field == 11 ? "NSR" : "NTR", value,
                                              field == 2 ? "four digits" : "a decimal number"));
    return EditResult::Failed(EditStatus::kRefused);
  }
  const EditStatus status = SpliceTaggedField(Type1Place(), field, Type1FieldPlace(field), Type1FieldTag(field), value);
  if (status != EditStatus::kDone) return EditResult::Failed(status);
  return EditResult::Done(1);
}

}  // namespace nist
