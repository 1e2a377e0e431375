#include "support/record_helpers.h"

#include <cstdint>

#include "record_layer/store.h"
#include "record_layer/transaction_file.h"
#include "support/transaction_builder.h"

namespace fixture {

int TraditionalReadTest::Read(const std::string& bytes) {
  return nist::ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

void TraditionalReadTest::Load(const std::string& bytes) {
  nist::SetTransactionBytes(Bytes(bytes));
  cursor_.emplace(S());
}

nist::ParseStatus TraditionalReadTest::ParseAloneWith(const std::string& bytes,
                                                      nist::ParseStatus (*parse)(nist::ParseCursor&)) {
  nist::ClearTransactionState();
  Load(bytes);
  return parse(Cursor());
}

std::string TraditionalEditTest::Bytes() const {
  const nist::TransactionStore& s = nist::Store();
  return std::string(reinterpret_cast<const char*>(s.transaction_buffer.data()), static_cast<size_t>(s.buffer_length));
}

std::string Damaged(const std::string& base, int i, std::mt19937& rng,
                    const std::function<void(std::string&)>& other) {
  std::string m = base;
  switch (i % 3) {
    case 0:
      m.resize(rng() % (m.size() + 1));
      break;
    case 1:
      for (int k = 0; k < 3; ++k) m[rng() % m.size()] = static_cast<char>(rng() & 0xFF);
      break;
    default:
      other(m);
  }
  return m;
}

}  // namespace fixture
