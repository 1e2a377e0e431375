/*
 * Assembles transactions as raw bytes, so tests can state exactly what a reader is given. The
 * builder turns each added record into bytes at once and keeps them with their type and IDC.
 * Building then writes the Type-1 record, whose CNT comes from that list, and appends the records
 * in the order they were added. Fixed-layout records are made separately and go in through Raw.
 */
#include "support/transaction_builder.h"

#include <cstdio>

namespace fixture {

std::string Tag(int record_type, int field) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%03d:", record_type, field);
  return text;
}

std::string TaggedRecord(int record_type, const std::vector<Field>& fields, const std::optional<std::string>& data) {
  std::string body;
  for (size_t i = 0; i < fields.size(); ++i) {
    body += Tag(record_type, fields[i].number) + fields[i].value;
    // FS ends the whole record and GS only a field, so the last field takes GS when field 999
    // still follows.
    const bool last = i + 1 == fields.size() && !data;
    body += last ? kFS : kGS;
  }
  if (data) body += Tag(record_type, 999) + *data + kFS;
  if (fields.empty() && !data) body.clear();
  const std::string head = Tag(record_type, 1);
  const std::string sep = (fields.empty() && !data) ? kFS : kGS;
  // LEN counts its own digits: grow until the length is stable.
  size_t len = head.size() + sep.size() + body.size() + 1;
  // For Type 2 with the single field 2 = "0", the parts without the LEN digits take 15 bytes and
  // the first guess is 16. Two digits make the total 17, and the next pass confirms 17.
  for (;;) {
    const size_t total = head.size() + std::to_string(len).size() + sep.size() + body.size();
    if (total == len) break;
    len = total;
  }
  return head + std::to_string(len) + sep + body;
}

TransactionBuilder& TransactionBuilder::Type1Fields(std::vector<Field> fields) {
  type1_fields_ = std::move(fields);
  return *this;
}

TransactionBuilder& TransactionBuilder::Tagged(int record_type, int idc, std::vector<Field> fields,
                                               std::optional<std::string> data) {
  fields.insert(fields.begin(), Field{2, std::to_string(idc)});
  entries_.push_back({record_type, idc, TaggedRecord(record_type, fields, data)});
  return *this;
}

TransactionBuilder& TransactionBuilder::Raw(int record_type, int idc, std::string bytes) {
  entries_.push_back({record_type, idc, std::move(bytes)});
  return *this;
}

std::string TransactionBuilder::BuildString() const {
  // The first pair holds the number of added records, then each record adds its own pair. One
  // Type-2 record with IDC 0 gives 1 US 1 RS 2 US 0.
  std::string cnt = "1" + kUS + std::to_string(entries_.size());
  for (const Entry& e : entries_) cnt += kRS + std::to_string(e.type) + kUS + std::to_string(e.idc);
  std::vector<Field> fields;
  bool cnt_placed = false;
  for (const Field& f : type1_fields_) {
    // CNT goes in before the first field numbered above 3, so the default fields come out as 2, 3,
    // 4, 5. When no field is above 3 it is added after the loop.
    if (!cnt_placed && f.number > 3) {
      fields.push_back({3, cnt});
      cnt_placed = true;
    }
    fields.push_back(f);
  }
  if (!cnt_placed) fields.push_back({3, cnt});
  std::string out = TaggedRecord(1, fields);
  for (const Entry& e : entries_) out += e.bytes;
  return out;
}

std::vector<uint8_t> TransactionBuilder::Build() const { return Bytes(BuildString()); }

// 300 in width 2 gives the bytes 01 2C. Higher bytes that do not fit are dropped, and the width
// must not exceed 4, since a 32-bit value cannot be shifted by 32 or more.
std::string BigEndian(uint32_t value, int width) {
  std::string out;
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

std::string FixedRecord(const std::string& header_after_len, const std::string& image) {
  const auto len = static_cast<uint32_t>(4 + header_after_len.size() + image.size());
  return BigEndian(len, 4) + header_after_len + image;
}

std::string FingerprintHeader(int idc, int imp, const std::vector<int>& fgp, int isr, int hll, int vll,
                              int compression) {
  std::string h;
  h.push_back(static_cast<char>(idc));
  h.push_back(static_cast<char>(imp));
  // Six position bytes are always written: missing ones become 255 and any past the sixth are
  // ignored. This keeps the header at 14 bytes.
  for (size_t i = 0; i < 6; ++i) h.push_back(static_cast<char>(i < fgp.size() ? fgp[i] : 255));
  h.push_back(static_cast<char>(isr));
  h += BigEndian(static_cast<uint32_t>(hll), 2) + BigEndian(static_cast<uint32_t>(vll), 2);
  h.push_back(static_cast<char>(compression));
  return h;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace fixture
