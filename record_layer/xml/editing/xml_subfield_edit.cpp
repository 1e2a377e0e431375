/*
 * Hands the changed subfields of one field to XmlSetRecordFieldsOutcome and turns the outcome it
 * returns into an EditResult.
 */
#include "record_layer/xml/editing/xml_subfield_edit.h"

#include "record_layer/xml/editing/xml_editor.h"

namespace nist {

EditResult XmlSetRecordSubfields(int record_type, int idc, int field_number,
                                 std::span<const ChangedSubfield> subfields) {
  return EditResultOf(XmlSetRecordFieldsOutcome(record_type, idc, field_number, subfields));
}

}  // namespace nist
