// The queries both transaction reader targets run after a read.
#pragma once

#include "record_layer/record_query.h"
#include "record_layer/transaction_api.h"

namespace fuzz {

// Queries every record type the readers fill, the way the record pages and
// the batch export ask them after a read.
inline void query_records() {
  for (int type : {1, 2, 4, 9, 10, 13, 14, 17}) {
    const int count = nist::GetRecordCount(type);
    for (int n = 0; n < count && n < 4; ++n) {
      const int idc = nist::GetRecordIDC(type, n);
      nist::GetRecordText(type, idc);
      nist::GetRecordBinaryData(type, idc);
      for (int field : {1, 2, 3, 12, 999}) {
        nist::GetFieldValue(type, idc, field, "");
        nist::GetFieldDescription(type, idc, field, "");
      }
    }
  }
}

}  // namespace fuzz
