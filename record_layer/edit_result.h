// The outcome of an edit: an explicit status and, on success, the value the
// caller asked for (1, or the IDC of the record changed or created). An IDC
// of 0 is a valid result, so success is never read from the value.
#pragma once

#include <string>
#include <utility>

namespace nist {

enum class EditStatus {
  kDone,          // the edit was made (a write-back of an unchanged value included)
  kNotLoaded,     // no transaction is open
  kNotFound,      // the record type, the record or the field name is not there
  kRefused,       // field number or value not accepted; nothing changed
  kTooLarge,      // a record would exceed the 32-bit length, or an IDC 255
  kNoMemory,      // the next transaction could not be allocated
  kNotPutBack,    // refused, and what was written before the refusal could not be undone
                  // (reported): the transaction is changed and must be shown again
};

struct EditResult {
  EditStatus status = EditStatus::kRefused;
  int value = 0;  // meaningful only when ok()
  // On success, what the user should know of the edit (an XML edit of a
  // record short of elements: the fields the schemas still need in it);
  // empty otherwise.
  std::string note;

  bool ok() const { return status == EditStatus::kDone; }
  static EditResult Done(int value, std::string note = {}) { return {EditStatus::kDone, value, std::move(note)}; }
  static EditResult Failed(EditStatus status) { return {status, 0, {}}; }
};

}  // namespace nist
