// Reading a transaction from a file or a memory block: the encoding is chosen
// from the name or the first bytes, and the bytes handed to its reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "record_layer/store.h"

namespace nist {

// 1 when the file was read and handed to a reader, 0 otherwise (reported).
int ReadTransactionFile(const std::string& path);
// The same, reading into `block` (its memory reused) and leaving there the
// store's former block, emptied, for the next read.
int ReadTransactionFile(const std::string& path, TransactionBytes& block);
// 1 when the block was recognised and handed to a reader, 0 otherwise.
int ReadTransactionBuffer(std::span<const uint8_t> bytes);
// The same, taking a traditional transaction's block over instead of copying
// it (kept where it is when it has room for one more byte). A block that is
// refused, or read as XML, stays with the caller.
int ReadTransactionBuffer(TransactionBytes&& bytes);

}  // namespace nist
