// Traditional-encoding transactions: a read from memory, a refill re-read of
// the same bytes, a few queries of every record, and the save to memory.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "transaction_queries.h"
#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"

// One store for the whole run, as the application keeps one across opens
// (building a store's catalogues per input would cost more than the read).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::private_home();
  nist::InitLibraryState();
  nist::SetShowErrorMessages(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Only the traditional encoding: the XML reader has its own target.
  if (size >= 3 && data[0] == '<') return -1;
  if (!nist::ReadTransactionBuffer({data, size})) return 0;

  // A re-read after an edit refills the objects in place.
  nist::CopyTransactionBytes({data, size});
  nist::ParseTraditionalTransaction();

  fuzz::query_records();
  const auto saved = nist::GetTransactionBuffer();
  std::vector<uint8_t> copy(saved.begin(), saved.end());
  return 0;
}
