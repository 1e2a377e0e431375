// The small changes the windows make to the store: which encoding a new or
// opened transaction has, the Type-2 name style, the selected record. Window
// code calls these instead of writing store fields itself.
#pragma once

#include "record_layer/store.h"

namespace nist {

Encoding CurrentEncoding();
void SetCurrentEncoding(Encoding encoding);

// A new transaction of the encoding (only the default Type-1 record), with
// its Type-1 marked present. 1 on success.
int StartNewTransaction(Encoding encoding);

// Empties the values of the Type-1 grid; the codes and descriptions stay.
void ClearType1GridValues();

// The Type-2 name style the pages show (0 numbers, 1 and 2 the two name lists).
void SetType2FieldNames(int style);

// The record the queries answer for: list position in its type.
void SelectRecordIndex(int index);

// The type's records hold decoded bitmaps.
void MarkImagesCreated(int record_type);

}  // namespace nist
