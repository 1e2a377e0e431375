// Reading a transaction from a file or a memory block: the encoding is chosen
// from the name or the first bytes, and the bytes handed to its reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace nist {

// 1 when the file was read and handed to a reader, 0 otherwise (reported).
int ReadTransactionFile(const std::string& path);
// 1 when the block was recognised and handed to a reader, 0 otherwise.
int ReadTransactionBuffer(std::span<const uint8_t> bytes);

}  // namespace nist
