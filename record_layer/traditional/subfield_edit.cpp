// Several subfields of one traditional field as one edit, without a copy of
// the transaction. A row with a field number sets the whole field (the
// Type-1, Type-2 and tagged setters take the number and pass over the
// mnemonic), so such rows are each checked as their setter checks a value
// and only the last is written: one splice, as one field edit. Rows named by
// mnemonic may name different fields, and the fixed-layout setters let a
// mnemonic pick a part of a field: those rows are written one after the
// other, each write's small undo kept, and put back the last first when a
// row is refused.
#include "record_layer/traditional/subfield_edit.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "record_layer/record_types.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/traditional/edit_protocol.h"

namespace nist {

namespace {

// Whether every row sets the same whole field, whatever its mnemonic.
bool RowsSetOneWholeField(int record_type, int field_number) {
  if (field_number == -1) return false;
  const auto info = RecordTypeOf(record_type);
  return !info || info->layout != RecordLayout::kFixedBinary;
}

// What the rows wrote, to be put back when a later one is refused or an
// exception stops them: each write's undo in the order made, and the IDC
// counter a new record raises (a check of one raises it too).
class WrittenRows {
 public:
  WrittenRows() : highest_idc_(Store().highest_idc) {}
  // Room for the undos of as many writes, before the first.
  void Reserve(size_t rows) { undos_.reserve(rows); }

  // Takes the undo of the write just made, if it left one (a refused write
  // has put itself back). Each row writes once: the room is there.
  void Keep() noexcept {
    RebuildUndo& undo = Store().rebuild_undo;
    if (undo.valid && undos_.size() < undos_.capacity()) undos_.push_back(std::move(undo));
    undo = RebuildUndo{};
  }

  // Puts back what was written; the exception that stopped it when it could
  // not complete.
  std::exception_ptr PutBack() noexcept {
    Store().highest_idc = highest_idc_;
    std::exception_ptr failure;
    try {
      RevertRebuilds(undos_);
    } catch (...) {
      failure = std::current_exception();
    }
    undos_.clear();
    return failure;
  }

 private:
  int highest_idc_;
  std::vector<RebuildUndo> undos_;
};

}  // namespace

EditResult TraditionalSetRecordSubfields(int record_type, int idc, int field_number,
                                         std::span<const ChangedSubfield> subfields) {
  TransactionStore& s = Store();
  WrittenRows written;
  EditResult result = EditResult::Done(1);
  std::exception_ptr stopped;
  try {
    written.Reserve(subfields.size());
    std::span<const ChangedSubfield> rows = subfields;
    if (subfields.size() > 1 && RowsSetOneWholeField(record_type, field_number)) {
      // Each row but the last is checked as its setter checks it; the last is written.
      const RebuildChecksOnly checks;
      for (const ChangedSubfield& row : subfields.first(subfields.size() - 1)) {
        result = SetRecordField(record_type, idc, field_number, row.mnemonic, row.text);
        if (!result.ok()) break;
      }
      rows = result.ok() ? subfields.last(1) : std::span<const ChangedSubfield>();
    }
    int target = idc;
    for (const ChangedSubfield& row : rows) {
      result = SetRecordField(record_type, target, field_number, row.mnemonic, row.text);
      written.Keep();
      if (!result.ok()) break;
      if (target == -1 && record_type != 1) target = result.value;  // the record the first row made
    }
  } catch (...) {
    stopped = std::current_exception();
    written.Keep();  // a rebuild the exception stopped after its swap
  }
  if (!stopped && result.ok()) return result;

  // The refusal's message is the one the edit leaves, whatever the re-read reports.
  std::string message = std::move(s.last_error);
  if (const std::exception_ptr failure = written.PutBack())
    return ReportStoppedSubfieldEdit(record_type, field_number, failure, false);
  if (stopped) return ReportStoppedSubfieldEdit(record_type, field_number, stopped, true);
  s.last_error = std::move(message);
  return result;
}

}  // namespace nist
