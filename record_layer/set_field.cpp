#include "record_layer/set_field.h"

#include <pugixml.hpp>

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "record_layer/numbers.h"
#include "record_layer/query_messages.h"
#include "record_layer/record_types.h"
#include "record_layer/report_error.h"
#include "record_layer/store.h"
#include "record_layer/traditional/edit_messages.h"
#include "record_layer/traditional/edit_protocol.h"
#include "record_layer/traditional/field_setters.h"
// Editors of Types 3 to 8:
#include "record_layer/traditional/fixed_layout_editor.h"
#include "record_layer/traditional/subfield_edit.h"

// Editors of Types 9 to 99:
#include "record_layer/traditional/tagged_editor.h"

// The XML editor:
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/editing/xml_subfield_edit.h"

namespace nist {

namespace {

// The XML editor's twin of SetRecordField; it makes its own checks.
using XmlFieldSetter = EditResult (*)(int record_type, int idc, int field_number, std::string_view mnemonic,
                                      std::string_view value);
constexpr XmlFieldSetter kXmlSetRecordField = XmlSetRecordFieldEdit;

struct SetterRow {
  int record_type;
  RecordFieldSetter setter;
  bool may_create;  // called even when the transaction holds no record of the type
};

// clang-format off
constexpr SetterRow kSetters[] = {
  // type  setter                                may_create
  {1,   SetType1RecordField,                     false},
  {2,   SetType2RecordField,                     true},

  // Types 3 to 8: header fields in place.
  {3,   SetType3RecordField,                     false},
  {4,   SetType4RecordField,                     false},
  {5,   SetType5RecordField,                     false},
  {6,   SetType6RecordField,                     false},
  {7,   SetType7RecordField,                     false},
  {8,   SetType8RecordField,                     false},

  // Types 9 to 99: the tagged-record editors.
  {9,   TaggedRecordFieldSetter<9>,              true},
  {10,  TaggedRecordFieldSetter<10>,             false},
  {11,  TaggedRecordFieldSetter<11>,             false},
  {12,  TaggedRecordFieldSetter<12>,             false},
  {13,  TaggedRecordFieldSetter<13>,             false},
  {14,  TaggedRecordFieldSetter<14>,             false},
  {15,  TaggedRecordFieldSetter<15>,             false},
  {16,  TaggedRecordFieldSetter<16>,             false},
  {17,  TaggedRecordFieldSetter<17>,             false},
  {18,  TaggedRecordFieldSetter<18>,             true},
  {19,  TaggedRecordFieldSetter<19>,             false},
  {20,  TaggedRecordFieldSetter<20>,             false},
  {21,  TaggedRecordFieldSetter<21>,             false},
  {22,  TaggedRecordFieldSetter<22>,             false},
  {98,  TaggedRecordFieldSetter<98>,             true},
  {99,  TaggedRecordFieldSetter<99>,             false},
};
// clang-format on

const SetterRow* SetterOf(int record_type) {
  for (const SetterRow& row : kSetters)
    if (row.record_type == record_type) return &row;
  return nullptr;
}

}  // namespace

int RecordIndexOfIdc(int record_type, int idc) {
  if (record_type == 1) return 0;
  const RecordList& list = Store().List(record_type);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] && IntegerOr(list[i]->IDC, -1) == idc) return static_cast<int>(i);
  return -1;
}

EditResult SetRecordField(int record_type, int idc, int field_number, std::string_view mnemonic,
                          std::string_view value) {
  TransactionStore& s = Store();
  if (s.current_encoding == Encoding::kXml) return kXmlSetRecordField(record_type, idc, field_number, mnemonic, value);
  return RunTraditionalEdit(record_type, field_number, [&] {
    if (s.buffer_length < 1) {
      ReportError(std::string(kNotLoadedMessage));
      return EditResult::Failed(EditStatus::kNotLoaded);
    }
    s.last_error = std::string(kOkNoError);
    const SetterRow* row = SetterOf(record_type);
    // A number that is no record type ends here with the same message as an
    // absent type.
    if (!row || (!row->may_create && !s.Present(record_type))) {
      ReportError(TypeMissingMessage(record_type));
      return EditResult::Failed(EditStatus::kNotFound);
    }
    return row->setter(idc, field_number, mnemonic, value);
  });
}

EditResult SetRecordSubfields(int record_type, int idc, int field_number, std::span<const ChangedSubfield> subfields) {
  if (subfields.empty()) return EditResult::Done(1);
  try {
    if (Store().current_encoding == Encoding::kXml)
      return XmlSetRecordSubfields(record_type, idc, field_number, subfields);
    return TraditionalSetRecordSubfields(record_type, idc, field_number, subfields);
  } catch (...) {
    // Each form puts back what it wrote before it answers: an exception
    // that leaves one has stopped that, so the transaction is not known to
    // be as it was.
    return ReportStoppedSubfieldEdit(record_type, field_number, std::current_exception(), false);
  }
}

EditResult ReportStoppedSubfieldEdit(int record_type, int field_number, const std::exception_ptr& failure,
                                     bool put_back) noexcept {
  EditStatus status = EditStatus::kRefused;
  std::string why = "unknown error";
  try {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc& error) {
      status = EditStatus::kNoMemory;
      why = error.what();
    } catch (const std::length_error& error) {
      status = EditStatus::kNoMemory;
      why = error.what();
    } catch (const std::exception& error) {
      status = EditStatus::kRefused;
      why = error.what();
    } catch (...) {
      status = EditStatus::kRefused;
    }
    const std::string type = "Type-" + std::to_string(record_type);
    const std::string field = field_number >= 0 ? " field " + std::to_string(field_number) : std::string(" a field");
    if (put_back) {
      ReportError("Error: unable to change" + field + " of the " + type + " record: " + why +
                  ".\nUnable to Insert Record");
    } else {
      ReportError("Error: the " + type + " record could not be put back as it was after a refused change of" +
                  field + ": " + why + ".\nThe transaction may hold part of the change: check the record before saving.");
    }
  } catch (const std::bad_alloc&) {
    // No memory even for the message: a few words say what happened.
    ReportNoMemory();
  } catch (...) {
    // A sink that failed: the answer says what happened.
  }
  if (!put_back) status = EditStatus::kNotPutBack;
  return EditResult::Failed(status);
}


}  // namespace nist
