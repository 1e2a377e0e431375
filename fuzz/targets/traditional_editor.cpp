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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::editor_stores();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Params params(data, size);
  const auto transaction = params.take(params.u16());
  // XML documents are the other editor target's.
  if (!transaction.empty() && transaction[0] == '<') return -1;
  if (transaction.empty() || !nist::ReadTransactionBuffer(transaction) ||
      nist::CurrentEncoding() != nist::Encoding::kTraditional) {
    nist::SetCurrentEncoding(nist::Encoding::kTraditional);
    nist::NewTraditionalTransaction();
  }
  fuzz::run_edits<std::vector<uint8_t>>(params, {transaction_bytes, framing_fault, reads});
  return 0;
}
