// Types 3 to 8 of the XML encoding: the setter rows of the fixed-layout
// image records. Types 3 to 6 share their rows but for the compression
// mnemonic; their finger positions are the repeated biom:FingerPositionCode
// elements, set one by one by "FGP1" .. "FGP6".
#include <array>

#include "record_layer/xml/editing/xml_editor.h"

namespace nist {

namespace {

constexpr std::string_view kPositions = "biom:FingerprintImage/biom:FingerprintImagePosition";
constexpr std::string_view kPositionCode = "biom:FingerPositionCode";
// A position is only written into a record that has its image element; an
// unknown position ("255") is what a missing one reads as.
constexpr uint8_t kPositionFlags = kUnknownPosition | kInExistingImage;

// The finger-position rows match their mnemonic alone, as given; they come
// after IMP and before ISR. The reader keeps BCA in the text it calls GCA.
constexpr std::array<XmlSetterRow, 11> FingerprintRows(std::string_view compression) {
  // clang-format off
  return {{
    Plain(3, "IMP"),
    Exact("FGP1", Item(kPositions, kPositionCode, 1, kPositionFlags)),
    Exact("FGP2", Item(kPositions, kPositionCode, 2, kPositionFlags)),
    Exact("FGP3", Item(kPositions, kPositionCode, 3, kPositionFlags)),
    Exact("FGP4", Item(kPositions, kPositionCode, 4, kPositionFlags)),
    Exact("FGP5", Item(kPositions, kPositionCode, 5, kPositionFlags)),
    Exact("FGP6", Item(kPositions, kPositionCode, 6, kPositionFlags)),
    Plain(5, "ISR"),
    Plain(6, "HLL"),
    Plain(7, "VLL"),
    Plain(8, compression, ReaderText("GCA")),
  }};
  // clang-format on
}
constexpr auto kGreyscaleRows = FingerprintRows("GCA");
constexpr auto kBinaryRows = FingerprintRows("BCA");

// clang-format off
constexpr XmlSetterRow kType7Rows[] = {
  Plain(3, "IMT"),
  Plain(4, "IMD", Nothing()),
  Plain(5, "PCN", Nothing()),
  Plain(6, "IMR", Nothing()),
  Plain(7, "HLL"),
  Plain(8, "VLL"),
  Plain(9, "GCA"),
};

constexpr XmlSetterRow kType8Rows[] = {
  Plain(3, "SIG"),
  Plain(4, "SRT"),
  Plain(5, "ISR"),
  Plain(6, "HLL"),
  Plain(7, "VLL"),
};
// clang-format on

}  // namespace

const XmlSetterTable& Type3XmlSetter() {
  static constexpr XmlSetterTable kTable{3, kGreyscaleRows};
  return kTable;
}
const XmlSetterTable& Type4XmlSetter() {
  static constexpr XmlSetterTable kTable{4, kGreyscaleRows};
  return kTable;
}
const XmlSetterTable& Type5XmlSetter() {
  static constexpr XmlSetterTable kTable{5, kBinaryRows};
  return kTable;
}
const XmlSetterTable& Type6XmlSetter() {
  static constexpr XmlSetterTable kTable{6, kBinaryRows};
  return kTable;
}
const XmlSetterTable& Type7XmlSetter() {
  static constexpr XmlSetterTable kTable{7, kType7Rows};
  return kTable;
}
const XmlSetterTable& Type8XmlSetter() {
  static constexpr XmlSetterTable kTable{8, kType8Rows};
  return kTable;
}

}  // namespace nist
