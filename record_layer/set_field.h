// The one entry through which the rest of the system sets a field of a
// record, whatever the record type and the encoding: XML transactions go to
// the XML editor, traditional ones to the setter of the record's type, after
// the loaded test and the presence test. The dispatch changes nothing itself.
#pragma once

#include <string_view>

#include "record_layer/edit_result.h"

namespace nist {

// A field is named by its number (mnemonic empty) or by its mnemonic (field
// -1); idc -1 asks the setters that can create records for a new one
// (Type-1 ignores it). On success value is the setter's result: 1, or the
// IDC of the record changed or created.
EditResult SetRecordField(int record_type, int idc, int field_number, std::string_view mnemonic,
                          std::string_view value);

// The signature every setter of the dispatch has.
using RecordFieldSetter = EditResult (*)(int idc, int field_number, std::string_view mnemonic,
                                         std::string_view value);

// Stand-ins for editors not built yet: they report that editing the type is
// not available and change nothing. Each is wired into the one table in
// set_field.cpp and replaced there when its editor lands.
EditResult ReportEditorNotAvailable(int record_type);
template <int RecordType>
EditResult FixedLayoutSetterNotAvailable(int, int, std::string_view, std::string_view) {
  return ReportEditorNotAvailable(RecordType);
}
template <int RecordType>
EditResult TaggedSetterNotAvailable(int, int, std::string_view, std::string_view) {
  return ReportEditorNotAvailable(RecordType);
}
// Stand-in of the XML editor's twin of SetRecordField (same arguments).
EditResult XmlSetRecordFieldNotAvailable(int record_type, int idc, int field_number, std::string_view mnemonic,
                                         std::string_view value);

}  // namespace nist
