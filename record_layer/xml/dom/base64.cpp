// Table-driven Base64: decoding one lookup per character, three bytes per
// clean group; encoding two characters per lookup.
#include "record_layer/xml/dom/base64.h"

#include <array>
#include <bit>
#include <cstring>

namespace nist {

namespace {

// Converts between bytes and Base64 text through lookup tables built at compile time. Decoding
// appends to the caller's vector: it grows the vector to an upper bound, writes through a raw
// pointer, then trims to what was written. The lenient decoder skips foreign characters and
// supplies missing padding, while the strict one throws on either; both hand padded groups to
// PutGroup. Encoding writes into a buffer sized beforehand, in steps of six bytes, then three,
// then a padded remainder.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Alphabet values fill 0 to 63, so both markers have a bit of 0xC0 set, which the fast path of
// DecodeLenient tests.
constexpr uint8_t kPad = 64;
constexpr uint8_t kSkip = 255;

constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> table{};
  // A zero left in the table would read as a valid 'A', so every entry starts as kSkip.
  for (auto& v : table) v = kSkip;
  for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
  table['='] = kPad;
  return table;
}
constexpr std::array<uint8_t, 256> kTable = MakeTable();

// The two characters of every twelve bits, for the encoder.
constexpr std::array<std::array<char, 2>, 4096> kPairs = [] {
  std::array<std::array<char, 2>, 4096> pairs{};
  // The high six bits pick the first character: 1040 is 16 * 64 + 16 and gives "QQ".
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return pairs;
}();

// Decodes one group of four values; false when decoding ends with it.
bool PutGroup(const uint8_t v[4], uint8_t*& out) {
  // The first byte needs bits from both leading values, so a pad in either yields nothing.
  if (v[0] == kPad || v[1] == kPad) return false;
  *out++ = static_cast<uint8_t>(v[0] << 2 | v[1] >> 4);
  if (v[2] == kPad) return false;
  *out++ = static_cast<uint8_t>(v[1] << 4 | v[2] >> 2);
  if (v[3] == kPad) return false;
  *out++ = static_cast<uint8_t>(v[2] << 6 | v[3]);
  return true;
}

void DecodeLenient(std::vector<uint8_t>& target, std::string_view text) {
  const size_t start = target.size();
  // An upper bound: three bytes per whole group, plus room for a partial one. Skipped characters
  // merely leave more to trim.
  target.resize(start + text.size() / 4 * 3 + 3);
  uint8_t* const begin = target.data() + start;
  uint8_t* out = begin;
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  size_t alphabet_count = 0;  // padding is made up from these only
  uint8_t group[4];
  int filled = 0;
  bool ended = false;
  while (i < n && !ended) {
    // Fast path: four clean characters at a group boundary.
    if (filled == 0) {
      while (i + 4 <= n) {
        const uint8_t a = kTable[in[i]], b = kTable[in[i + 1]], c = kTable[in[i + 2]], d = kTable[in[i + 3]];
        // One test covers all four: a pad or skipped character sends the group to the slow path
        // below.
        if ((a | b | c | d) & 0xC0) break;
        const uint32_t word = uint32_t{a} << 18 | uint32_t{b} << 12 | uint32_t{c} << 6 | d;
        out[0] = static_cast<uint8_t>(word >> 16);
        out[1] = static_cast<uint8_t>(word >> 8);
        out[2] = static_cast<uint8_t>(word);
        out += 3;
        i += 4;
        alphabet_count += 4;
      }
      if (i >= n) break;
    }
    const uint8_t v = kTable[in[i++]];
    if (v == kSkip) continue;
    if (v != kPad) ++alphabet_count;
    group[filled++] = v;
    if (filled == 4) {
      filled = 0;
      // A padded group ends decoding, and any text after it is ignored.
      ended = !PutGroup(group, out);
    }
  }
  if (!ended && filled > 0) {
    // The text was not padded: "=" up to the next multiple of four alphabet
    // characters (line breaks do not count, so no byte is lost to them).
    size_t padding = (4 - alphabet_count % 4) % 4;
    while (filled < 4 && padding > 0) {
      group[filled++] = kPad;
      --padding;
    }
    if (filled == 4) PutGroup(group, out);
  }
  target.resize(start + static_cast<size_t>(out - begin));
}

void DecodeStrict(std::vector<uint8_t>& target, std::string_view text) {
  if (text.size() % 4 != 0) throw Base64Error("Base64 text ends inside a group");
  const size_t start = target.size();
  target.resize(start + text.size() / 4 * 3);
  uint8_t* const begin = target.data() + start;
  uint8_t* out = begin;
  for (size_t i = 0; i < text.size(); i += 4) {
    uint8_t v[4];
    for (int k = 0; k < 4; ++k) {
      v[k] = kTable[static_cast<uint8_t>(text[i + k])];
      if (v[k] == kSkip) throw Base64Error("character outside the Base64 alphabet");
    }
    // Padding is accepted in the final group alone, as "xx==" or "xxx=".
    const bool last = i + 4 == text.size();
    const bool padded = v[2] == kPad || v[3] == kPad;
    if (v[0] == kPad || v[1] == kPad || (v[2] == kPad && v[3] != kPad) || (padded && !last))
      throw Base64Error("misplaced Base64 padding");
    PutGroup(v, out);
  }
  target.resize(start + static_cast<size_t>(out - begin));
}

}  // namespace

void Base64DecodeToStream(std::vector<uint8_t>& target, std::string_view text, bool strict) {
  if (text.empty()) return;
  if (strict)
    DecodeStrict(target, text);
  else
    DecodeLenient(target, text);
}

std::vector<uint8_t> Base64Decode(std::string_view text) {
  std::vector<uint8_t> bytes;
  Base64DecodeToStream(bytes, text, false);
  return bytes;
}

std::string EncodeBytesBase64(std::span<const uint8_t> bytes) {
  std::string text;
  text.resize(Base64Length(bytes.size()));
  EncodeBytesBase64To(bytes, text.data());
  return text;
}

void EncodeBytesBase64To(std::span<const uint8_t> bytes, char* out) {
  const uint8_t* in = bytes.data();
  const size_t n = bytes.size();
  size_t i = 0;
  // Six bytes at a time from one eight-byte load: four lookups of two
  // characters each.
  for (; i + 8 <= n; i += 6) {
    uint64_t word;
    std::memcpy(&word, in + i, 8);
    // Puts the first input byte in the top bits, so the shifts take twelve-bit pieces in text
    // order; the low 16 bits go unused.
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(out, kPairs[word >> 52 & 0xFFF].data(), 2);
    std::memcpy(out + 2, kPairs[word >> 40 & 0xFFF].data(), 2);
    std::memcpy(out + 4, kPairs[word >> 28 & 0xFFF].data(), 2);
    std::memcpy(out + 6, kPairs[word >> 16 & 0xFFF].data(), 2);
    out += 8;
  }
  for (; i + 3 <= n; i += 3) {
    const uint32_t word = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
    out[0] = kAlphabet[word >> 18];
    out[1] = kAlphabet[word >> 12 & 63];
    out[2] = kAlphabet[word >> 6 & 63];
    out[3] = kAlphabet[word & 63];
    out += 4;
  }
  // One or two bytes remain: 65 alone becomes "QQ==", and 65, 66 become "QUI=". The second byte is
  // read only when it exists.
  if (const size_t rest = n - i; rest > 0) {
    const uint32_t word = uint32_t{in[i]} << 16 | (rest == 2 ? uint32_t{in[i + 1]} << 8 : 0u);
    out[0] = kAlphabet[word >> 18];
    out[1] = kAlphabet[word >> 12 & 63];
    out[2] = rest == 2 ? kAlphabet[word >> 6 & 63] : '=';
    out[3] = '=';
  }
}

}  // namespace nist
