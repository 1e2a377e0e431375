// Base64 of the XML encoding: the lenient decoder of the readers, strict
// decoding and the editors' encoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "record_layer/xml/dom/base64.h"
#include "support/store_fixture.h"

using namespace nist;

namespace {

// Copies the decoded bytes into a string so that they compare directly with the literals of the
// table. Calling without the strict argument takes the lenient path.
std::string Decoded(std::string_view text) {
  const std::vector<uint8_t> bytes = Base64Decode(text);
  return std::string(bytes.begin(), bytes.end());
}

struct LenientCase {
  const char* name;
  std::string text;
  std::string bytes;
};

TEST(Base64, LenientDecodingTable) {
  // Each character carries six bits and only whole bytes come out: "QUJDRA" holds 36 bits, so four
  // bytes and four bits dropped, while the lone "R" of "QUJDR" holds too few for a byte. Skipped
  // characters do not count towards a group of four, but padding ends the decoding wherever it
  // stands.
  const LenientCase cases[] = {
      {"empty", "", ""},
      {"one byte padded", "QQ==", "A"},
      {"two bytes padded", "QUI=", "AB"},
      {"three bytes", "QUJD", "ABC"},
      {"six characters padded to eight", "QUJDRA", "ABCD"},
      {"two characters unpadded", "QQ", "A"},
      {"line breaks every four", "QUJD\nREVG\r\nR0g=", "ABCDEFGH"},
      {"unpadded with line break keeps its last bytes", "QUJD\nRA", "ABCD"},
      {"unpadded with blanks keeps its last bytes", " QUJ DRA ", "ABCD"},
      {"only non-alphabet characters", "\n\t -*!", ""},
      {"padding in first place ends at once", "=QUJD", ""},
      {"padding in second place ends at once", "Q=JD", ""},
      {"padding in third place gives one byte and ends", "QQ==QUJD", "A"},
      {"padding in fourth place gives two bytes and ends", "QUI=QUJD", "AB"},
      {"lone trailing character gives nothing", "QUJDR", "ABC"},
      {"characters outside the alphabet are skipped", "Q*U@J#D", "ABC"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.text), c.bytes) << c.name;
}

TEST(Base64, LineBreaksEvery76CharactersChangeNothing) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(1000);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  const std::string plain = EncodeBytesBase64(bytes);
  std::string wrapped;
  // 1000 bytes encode to 1336 characters, giving 17 full lines and a last one of 44, which substr
  // cuts short by itself.
  for (size_t i = 0; i < plain.size(); i += 76) wrapped += plain.substr(i, 76) + "\n";
  EXPECT_EQ(Base64Decode(wrapped), bytes);
  EXPECT_EQ(Base64Decode(plain), bytes);
}

TEST(Base64, DecodingAppendsToTheTarget) {
  std::vector<uint8_t> target = {9};
  Base64DecodeToStream(target, "QUI=");
  EXPECT_EQ(target, (std::vector<uint8_t>{9, 'A', 'B'}));
  // Empty input must leave the three bytes already held, neither clearing the target nor adding to
  // it.
  Base64DecodeToStream(target, "");
  EXPECT_EQ(target.size(), 3u);
}

TEST(Base64, StrictDecodingRefusesWhatLenientSkips) {
  std::vector<uint8_t> out;
  EXPECT_NO_THROW(Base64DecodeToStream(out, "QUI=", true));
  // In turn: a group left without its padding, a line break, data after the padding, three padding
  // characters, and a character outside the alphabet.
  const char* bad[] = {"QUI", "QU\nI=", "QQ==QUJD", "Q===", "QUJ*"};
  for (const char* text : bad) {
    std::vector<uint8_t> target;
    EXPECT_THROW(Base64DecodeToStream(target, text, true), Base64Error) << text;
  }
}

TEST(Base64, EncodingPadsTheLastGroup) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"A", "QQ=="}, {"AB", "QUI="}, {"ABC", "QUJD"}, {"ABCD", "QUJDRA=="}};
  for (const auto& [bytes, text] : cases)
    EXPECT_EQ(EncodeBytesBase64(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())), text);
}

TEST(Base64, RoundTripOfEveryLengthUpTo64) {
  std::mt19937 random(11);
  for (size_t n = 0; n <= 64; ++n) {
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    const std::string text = EncodeBytesBase64(bytes);
    // Integer division rounds up to whole groups of three bytes: n = 4 gives 6 / 3 * 4 = 8
    // characters, and n = 0 gives none.
    EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(Base64Decode(text), bytes) << n;
  }
}

// Against the system's own encoder, over lengths that end the fast path at
// every offset and a block long enough to run it.
TEST(Base64, EncodingMatchesTheSystemEncoder) {
  if (std::system("command -v base64 > /dev/null 2>&1") != 0) GTEST_SKIP() << "no base64 command";
  fixture::TempDir dir;
  std::mt19937 random(13);
  for (size_t n : {1, 5, 6, 7, 8, 9, 13, 14, 15, 16, 4099}) {
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    fixture::WriteFile(dir.File("in"), std::string(bytes.begin(), bytes.end()));
    // The option -w 0 turns off line wrapping, since the encoder under test writes no line breaks
    // and the texts are compared whole.
    const std::string command = "base64 -w 0 '" + dir.File("in") + "' > '" + dir.File("out") + "'";
    // Stops the test here, as a failed command could leave the previous length's output to be
    // compared.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(EncodeBytesBase64(bytes), fixture::ReadFile(dir.File("out"))) << n;
  }
}

}  // namespace
