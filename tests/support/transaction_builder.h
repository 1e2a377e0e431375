// Builds small traditional-encoding transactions in code: tagged records
// with a LEN that counts its own digits, and a Type-1 CNT that lists them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fixture {

inline const std::string kGS(1, '\x1D');
inline const std::string kFS(1, '\x1C');
inline const std::string kUS(1, '\x1F');
inline const std::string kRS(1, '\x1E');

struct Field {
  int number;
  std::string value;
};

// "T.NNN:" with three-digit field numbers.
std::string Tag(int record_type, int field);

// A tagged record: LEN first (computed), then the fields in the given order,
// then field 999 when data is given. LEN includes its own digits.
std::string TaggedRecord(int record_type, const std::vector<Field>& fields,
                         const std::optional<std::string>& data = std::nullopt);

// Bytes of an unsigned number, most significant first.
std::string BigEndian(uint32_t value, int width);

// A fixed-layout record (Types 3 to 8): a 4-byte LEN counting the whole
// record, then the header bytes after LEN (from the IDC byte on), then the image.
std::string FixedRecord(const std::string& header_after_len, const std::string& image);

// The header bytes after LEN of a Type-3 to Type-6 record.
std::string FingerprintHeader(int idc, int imp, const std::vector<int>& fgp, int isr, int hll, int vll,
                              int compression);

class TransactionBuilder {
 public:
  // Type-1 fields besides LEN and CNT (default: VER 0502, DAT).
  TransactionBuilder& Type1Fields(std::vector<Field> fields);
  // A tagged record with IDC as field 2 followed by the given fields.
  TransactionBuilder& Tagged(int record_type, int idc, std::vector<Field> fields,
                             std::optional<std::string> data = std::nullopt);
  // Any record's bytes as they are, listed in CNT with the given IDC.
  TransactionBuilder& Raw(int record_type, int idc, std::string bytes);
  std::string BuildString() const;
  std::vector<uint8_t> Build() const;

 private:
  struct Entry {
    int type;
    int idc;
    std::string bytes;
  };
  std::vector<Field> type1_fields_{{2, "0502"}, {4, "TEST"}, {5, "20240101"}};
  std::vector<Entry> entries_;
};

std::vector<uint8_t> Bytes(const std::string& s);

}  // namespace fixture
