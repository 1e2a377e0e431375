// Edits of a traditional-encoding transaction: the input's transaction (a
// new one when it holds none that reads), then the edits the rest of the
// input chooses. The content list agrees with the records when the framing
// is sound: LEN of every record its extent, CNT listing the records in order.
#include <cstdint>
#include <string>
#include <vector>

#include "edit_steps.h"
#include "fuzz_support.h"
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
  return fuzz::run_editor_input<std::vector<uint8_t>>(data, size, open, {transaction_bytes, framing_fault, reads});
}
