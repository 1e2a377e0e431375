// Several subfields of one field of an XML record set as one edit (see
// SetRecordSubfields in set_field.h).
#pragma once

#include <span>

#include "record_layer/edit_result.h"
#include "record_layer/field_edit_setup.h"

namespace nist {

EditResult XmlSetRecordSubfields(int record_type, int idc, int field_number,
                                 std::span<const ChangedSubfield> subfields);

}  // namespace nist
