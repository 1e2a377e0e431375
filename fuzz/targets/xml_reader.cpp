// XML transactions: a read from memory, a refill re-read of the document, a
// few queries of every record, and the save to memory.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "transaction_queries.h"
#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"

// One store for the whole run, as the application keeps one across opens
// (building a store's catalogues per input would cost more than the read).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::private_home();
  nist::InitLibraryState();
  nist::SetShowErrorMessages(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nist::TransactionStore& store = nist::Store();
  if (size < 3 || data[0] != '<') return -1;
  if (!nist::ReadTransactionBuffer({data, size}) || !store.xml_document) return 0;

  nist::ParseXmlTransaction();

  fuzz::query_records();
  if (store.xml_document) {
    const std::string saved = nist::dom::SaveDocument(*store.xml_document);
    (void)saved;
  }
  return 0;
}
