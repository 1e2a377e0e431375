// Reading a transaction from a file or a memory block: the encoding is chosen
// from the name or the first bytes, and the bytes handed to its reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "record_layer/store.h"

namespace nist {

// 1 when the file was read and handed to a reader, 0 otherwise (reported;
// a shortage of memory too, the store as it was).
int ReadTransactionFile(const std::string& path);
// The same, reading into `block` (its memory reused) and leaving there the
// store's former block, emptied, for the next read.
int ReadTransactionFile(const std::string& path, TransactionBytes& block);
// The same, but a shortage of memory leaves as std::bad_alloc (the store as
// it was), for a worker whose caller reports it where memory is to be had.
int ReadTransactionFileLettingShortageOut(const std::string& path, TransactionBytes& block);
// A file read and checked, not yet the transaction: an open that must keep
// the transaction held when the file is refused reads into one first.
struct PendingTransaction {
  TransactionBytes bytes;     // a traditional transaction's bytes
  OwnedXmlDocument document;  // or an XML document (then bytes is empty)
};
// 1 when the file holds a transaction (a traditional one with a Type-1
// record that can be read); 0 when it is missing, unreadable, refused or
// too large for the memory left (reported). The store is not changed.
int PrepareTransactionFile(const std::string& path, PendingTransaction& pending);
// Makes the prepared file the transaction, as ReadTransactionFile would;
// 1 when done, 0 (reported) when memory runs out, the store as it was.
int TakePendingTransaction(PendingTransaction& pending);
// 1 when the block was recognised and handed to a reader, 0 otherwise.
int ReadTransactionBuffer(std::span<const uint8_t> bytes);
// The same, taking a traditional transaction's block over instead of copying
// it (kept where it is when it has room for one more byte). A block that is
// refused, or read as XML, stays with the caller.
int ReadTransactionBuffer(TransactionBytes&& bytes);

}  // namespace nist
