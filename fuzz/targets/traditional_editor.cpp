// Edits of a traditional-encoding transaction: the input's transaction (a
// new one when it holds none that reads), then the edits the rest of the
// input chooses. A refused edit leaves the bytes as they were; an accepted
// one leaves bytes that a fresh store reads, and framing that stays sound
// (LEN of every record its extent, CNT listing the records in order) when it
// was sound before.
#include <cstdint>
#include <vector>

#include "edit_steps.h"
#include "fuzz_support.h"
#include "record_layer/store.h"
#include "record_layer/store_edits.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "support/framing_oracle.h"

namespace {

// A second store re-reads what every accepted edit left.
nist::TransactionStore* fresh = nullptr;

std::vector<uint8_t> transaction_bytes() {
  const auto bytes = nist::GetTransactionBuffer();
  return {bytes.begin(), bytes.end()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fresh = &fuzz::editor_stores();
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

  for (int n = 0; n < fuzz::kMostEdits && !params.done(); ++n) {
    const std::vector<uint8_t> before = transaction_bytes();
    const bool sound = static_cast<bool>(fixture::FramingIsSound(std::span<const uint8_t>(before)));
    const fuzz::EditStep step = fuzz::run_edit(params);
    const std::vector<uint8_t> after = transaction_bytes();
    if (!step.accepted) {
      if (after != before) fuzz::edit_broke(step, "the bytes changed");
      continue;
    }
    if (sound) {
      if (auto framing = fixture::FramingIsSound(std::span<const uint8_t>(after)); !framing)
        fuzz::edit_broke(step, framing.message());
    }
    nist::StoreScope scope(*fresh);
    if (!nist::ReadTransactionBuffer(after)) fuzz::edit_broke(step, "the bytes do not read again");
  }
  return 0;
}
