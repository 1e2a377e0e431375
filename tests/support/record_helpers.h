// A store test for the traditional readers: transactions given as byte
// strings, read whole or one record at a time.
#pragma once

#include <functional>
#include <optional>
#include <random>
#include <string>

#include "record_layer/traditional/traditional_reader.h"
#include "support/store_fixture.h"

namespace fixture {

class TraditionalReadTest : public StoreTest {
 protected:
  void SetUp() override { Init(); }

  // Reads the bytes as a whole transaction; ReadTransactionBuffer's answer.
  int Read(const std::string& bytes);
  // Loads the bytes as the transaction without walking it; a new cursor
  // stands at their start.
  void Load(const std::string& bytes);
  // Clears the transaction, loads the bytes and parses one record at the
  // start with `parse` (ParseType2Record, ...); its answer.
  nist::ParseStatus ParseAloneWith(const std::string& bytes, nist::ParseStatus (*parse)(nist::ParseCursor&));
  // The cursor of the last Load: where a parse stopped and the IDC it read.
  nist::ParseCursor& Cursor() { return *cursor_; }

 private:
  std::optional<nist::ParseCursor> cursor_;
};

// A read test whose edits are checked against the transaction's bytes.
class TraditionalEditTest : public TraditionalReadTest {
 protected:
  // The transaction's bytes as they stand.
  std::string Bytes() const;
  // Reads the bytes, checks they are held as given, and forgets the read's
  // messages, so a test sees only what its edits report.
  void Open(const std::string& bytes) {
    Read(bytes);
    ASSERT_EQ(Bytes(), bytes);
    messages.clear();
  }
};

// What a read left in the store, as text: the Type-1 table, and per record
// its framing, values, positions and where its data lies in the buffer
// (as an offset, so reads into different blocks compare equal; "own" for a
// record's own block).
std::string ReadSummary();
// The same without the last message: what a read left in the objects,
// whatever message the read or an edit gave.
std::string ObjectsSummary();

// Round i of a damage loop over `base`: a random truncation (i % 3 == 0),
// three random byte flips (1), or what `other` does to a copy (2).
std::string Damaged(const std::string& base, int i, std::mt19937& rng,
                    const std::function<void(std::string&)>& other);

}  // namespace fixture
