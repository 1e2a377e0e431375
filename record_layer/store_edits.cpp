/*
 * Edits the state reached through Store() and SearchState(), which the rest of the record layer
 * shares. Starting a transaction stores the encoding first, then builds the default transaction
 * for it and marks Type-1 present.
 */
#include "record_layer/store_edits.h"

#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"

namespace nist {

Encoding CurrentEncoding() { return Store().current_encoding; }

void SetCurrentEncoding(Encoding encoding) { Store().current_encoding = encoding; }

int StartNewTransaction(Encoding encoding) {
  SetCurrentEncoding(encoding);
  const int done = encoding == Encoding::kXml ? NewXmlTransaction() : NewTraditionalTransaction();
  Store().record_present[TypeSlot(1)] = true;
  return done;
}

void ClearType1GridValues() { Store().type1_grid.ClearValues(); }

void SetType2FieldNames(int style) { Store().type2_field_names = style; }

void SelectRecordIndex(int index) { SearchState().selected_record_index = index; }

void MarkImagesCreated(int record_type) {
  const int slot = TypeSlot(record_type);
  // A type without a slot gives a negative index, which must not reach the array.
  if (slot >= 0) Store().images_created[slot] = true;
}

}  // namespace nist
