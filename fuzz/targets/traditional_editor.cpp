// Edits of a traditional-encoding transaction: the input's transaction (a
// new one when it holds none that reads), then the edits the rest of the
// input chooses. The content list agrees with the records when the framing
// is sound: LEN of every record its extent, CNT listing the records in order.
#include <cstdint>
#include <string>
#include <vector>

#include "edit_steps.h"
#include "fuzz_support.h"
#include "record_layer/numbers.h"
#include "record_layer/record_query.h"
#include "record_layer/record_slots.h"
#include "record_layer/record_types.h"
#include "record_layer/store.h"
#include "record_layer/store_edits.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "support/framing_oracle.h"

namespace {

std::vector<uint8_t> transaction_bytes() {
  const auto bytes = nist::GetTransactionBuffer();
  return {bytes.begin(), bytes.end()};
}

std::string framing_fault(const std::vector<uint8_t>& bytes) {
  const auto framing = fixture::FramingIsSound(std::span<const uint8_t>(bytes));
  return framing ? std::string() : std::string("framing: ") + framing.message();
}

bool reads(const std::vector<uint8_t>& bytes) { return nist::ReadTransactionBuffer(bytes) != 0; }

// A value set reads back as given, or in the form its setter promises: the
// fixed-layout setters store binary numbers (their texts are the reader's
// decimal form), LEN is every edit's own, and FMT "U" of a Type-9 record
// with vendor fields shows the vendor's label while the record's FMT text
// holds the value.
std::string unread(const fuzz::EditStep& step) {
  const auto info = nist::RecordTypeOf(step.type);
  if (!info || info->layout == nist::RecordLayout::kFixedBinary || step.field == 1) return {};
  // The record named, when it is there; else the new record the answer
  // names (an edit in place of a record with data answers 1, not its IDC).
  const int idc = step.idc != -1 && nist::FindRecordByIdc(step.type, step.idc) ? step.idc : step.result;
  if (step.type != 1) {
    // Records whose IDC texts read as one number: the lookup may name another.
    int same = 0;
    for (const auto& record : nist::Store().List(step.type)) same += nist::IntegerOr(record->IDC, 1) == idc;
    if (same != 1) return {};
  }
  const char* name = step.field == -1 ? step.mnemonic.c_str() : "";
  const char* text = nist::GetFieldValue(step.type, idc, step.field, name);
  if (!text) return "the value set cannot be read back: " + nist::Store().last_error;
  const std::string shown(text, static_cast<size_t>(nist::GetFieldValueLength(step.type, idc, step.field, name)));
  if (shown == step.value) return {};
  if (step.type == 9 && step.value == "U" && shown.rfind("U (", 0) == 0) {
    const nist::NistRecord* record = nist::FindRecordByIdc(9, idc);
    if (record && record->Slot(nist::slot::t9::kFMT) == "U") return {};
  }
  return "the value set reads back as \"" + shown + "\", not as \"" + step.value + "\"";
}

// The input's transaction, or a new one when it holds none that reads; XML
// documents are the other editor target's.
bool open(std::span<const uint8_t> transaction) {
  if (!transaction.empty() && transaction[0] == '<') return false;
  if (transaction.empty() || !nist::ReadTransactionBuffer(transaction) ||
      nist::CurrentEncoding() != nist::Encoding::kTraditional) {
    nist::SetCurrentEncoding(nist::Encoding::kTraditional);
    nist::NewTraditionalTransaction();
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::run_editor_input<std::vector<uint8_t>>(data, size, open, {transaction_bytes, framing_fault, reads, unread});
}
