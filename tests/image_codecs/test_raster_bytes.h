// Byte-by-byte builder for raster file fixtures.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace codec::test {

// Builds a file image byte by byte; each appending call returns the builder, so a header reads as
// one chain. Values keep their low bits only: le16(0x0102) stores 02 01, be16 stores 01 02. at()
// overwrites one byte, zero-filling any gap when it must grow.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& u8(int x) { v.push_back(uint8_t(x)); return *this; }
  Bytes& u8s(std::initializer_list<int> xs) { for (int x : xs) u8(x); return *this; }
  Bytes& le16(uint32_t x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
  Bytes& le32(uint32_t x) { return le16(x & 0xFFFF).le16(x >> 16); }
  Bytes& be16(uint32_t x) { return u8((x >> 8) & 0xFF).u8(x & 0xFF); }
  Bytes& be32(uint32_t x) { return be16(x >> 16).be16(x & 0xFFFF); }
  Bytes& str(const char* s) { v.insert(v.end(), s, s + std::strlen(s)); return *this; }
  Bytes& fill(size_t n, int x) { v.insert(v.end(), n, uint8_t(x)); return *this; }
  Bytes& at(size_t pos, int x) { if (v.size() <= pos) v.resize(pos + 1); v[pos] = uint8_t(x); return *this; }
  size_t size() const { return v.size(); }
};

}  // namespace codec::test
