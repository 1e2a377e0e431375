// The one entry through which the rest of the system sets a field of a
// record, whatever the record type and the encoding: XML transactions go to
// the XML editor, traditional ones to the setter of the record's type, after
// the loaded test and the presence test. The dispatch changes nothing itself.
#pragma once

#include <exception>
#include <new>
#include <span>
#include <string_view>

#include "record_layer/edit_result.h"
#include "record_layer/field_edit_setup.h"

namespace nist {

// A field is named by its number (mnemonic empty) or by its mnemonic (field
// -1); idc -1 asks the setters that can create records for a new one
// (Type-1 ignores it). On success value is the setter's result: 1, or the
// IDC of the record changed or created. No exception leaves it: memory that
// runs out is answered as a failed edit, reported when there is room for it.
EditResult SetRecordField(int record_type, int idc, int field_number, std::string_view mnemonic,
                          std::string_view value);

// Sets several subfields of one field of one record, all or nothing: each
// (mnemonic, text) is set as SetRecordField sets it, in the order given, and
// when one is refused the transaction (its bytes or its document), the record
// objects and the stored subfield texts are put back as they were before the
// first, so that only the refusal's own message is reported and nothing
// written stays. In the XML encoding the rows are one edit of the document
// (XmlSetRecordFieldsOutcome): the record's objects are then what a fresh
// read gives; in the traditional encoding a row with a field number sets the
// whole field. On success the last setter's result; with no subfields,
// Done(1) and nothing changes. No exception leaves it: when what was written
// could not be put back, kNotPutBack (reported), and the transaction may hold
// part of the edit.
EditResult SetRecordSubfields(int record_type, int idc, int field_number, std::span<const ChangedSubfield> subfields);

// An edit of several subfields that an exception stopped, reported without
// letting the report's own failure leave: put_back says whether what the
// rows wrote is back as it was. When it is, the failure's status (kNoMemory
// for a shortage, else kRefused) with a message naming the failure; when it
// is not, kNotPutBack with a message saying that the record could not be put
// back and the transaction may hold part of the change.
EditResult ReportStoppedSubfieldEdit(int record_type, int field_number, const std::exception_ptr& failure,
                                     bool put_back) noexcept;

// Runs one edit of the traditional encoding, whose editors throw before
// anything changes: memory that runs out is reported as
// ReportStoppedSubfieldEdit reports a failure put back. What the error sink
// throws (a dialog that failed) reaches the caller, as from every edit.
template <typename Edit>
EditResult RunTraditionalEdit(int record_type, int field_number, Edit&& edit) {
  try {
    return edit();
  } catch (const std::bad_alloc&) {
    return ReportStoppedSubfieldEdit(record_type, field_number, std::current_exception(), true);
  }
}

// Position of the first record of the type with this IDC, -1 when there is
// none (Type-1: 0).
int RecordIndexOfIdc(int record_type, int idc);

// The signature every setter of the dispatch has.
using RecordFieldSetter = EditResult (*)(int idc, int field_number, std::string_view mnemonic,
                                         std::string_view value);

}  // namespace nist
