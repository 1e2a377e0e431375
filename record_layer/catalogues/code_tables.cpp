/*
 * Turns the numeric codes held in records into names for display. Compression codes arrive as
 * integers and index an array directly after a range check, while finger and impression codes
 * arrive as text and are searched for in tables of pairs. The tables are compile-time constants,
 * so the lookups share no mutable state and need no set-up, and each returns a string of its own.
 */
#include "record_layer/catalogues/code_tables.h"

#include <array>

namespace nist {

namespace {

// One code and its name.
struct CodeName {
  // Compared as text, not as a number: "01" or " 1" does not find the row "1".
  std::string_view code;  // the code as decimal text, as the records hold it
  std::string_view name;  // shown to the user, byte for byte
};

// clang-format off
constexpr std::array<std::string_view, 7> kCompressionNames = {
    "Uncompressed",
    "WSQ",
    "JPEG ISO/IEC 10918 (Lossy)",
    "JPEG ISO/IEC 10918 (Lossless)",
    "JPEG 2000 ISO/IEC 15444-1 (Lossy)",
    "JPEG 2000 ISO/IEC 15444-1 (Lossless)",
    "Portable Network Graphics",
};

// The position is the code, so reordering or inserting an entry renames the codes after it.
constexpr std::array<std::string_view, 2> kBinaryCompressionNames = {
    "Binary uncompressed",
    "Facsimile ANSI/EIA 538-1988 (TIFF CCITT Group 4)",
};

// The codes have gaps (14 is followed by 19, then 255), so each row carries its own code instead
// of relying on its position.
constexpr CodeName kFingerPositions[] = {
    {"0",   "Unknown"},
    {"1",   "Right thumb"},
    {"2",   "Right index finger"},
    {"3",   "Right middle finger"},
    {"4",   "Right ring finger"},
    {"5",   "Right little finger"},
    {"6",   "Left thumb"},
    {"7",   "Left index finger"},
    {"8",   "Left middle finger"},
    {"9",   "Left ring finger"},
    {"10",  "Left little finger"},
    {"11",  "Plain right thumb"},
    {"12",  "Plain left thumb"},
    {"13",  "Plain right four fingers"},
    {"14",  "Plain left four fingers"},
    {"19",  "EJI or tip"},
    {"255", "Empty"},
};

constexpr CodeName kImpressionTypes[] = {
    {"0",  "Live-scan plain"},
    {"1",  "Live-scan rolled"},
    {"2",  "Nonlive-scan plain"},
    {"3",  "Nonlive-scan rolled"},
    {"4",  "Latent impression"},
    {"5",  "Latent tracing"},
    {"6",  "Latent photo"},
    {"7",  "Latent lift"},
    {"8",  "Live-scan vertical swipe"},
    {"10", "Live-scan palm"},
    {"11", "Nonlive-scan palm"},
    {"12", "Latent palm impression"},
    {"13", "Latent palm tracing"},
    {"14", "Latent palm photo"},
    {"15", "Latent palm lift"},
    {"20", "Live-scan optical contact plain"},
    {"21", "Live-scan optical contact rolled"},
    {"22", "Live-scan non-optical contact plain"},
    {"23", "Live-scan non-optical contact rolled"},
    {"24", "Live-scan optical contactless plain"},
    {"25", "Live-scan optical contactless rolled"},
    {"26", "Live-scan non-optical contactless plain"},
    {"27", "Live-scan non-optical contactless rolled"},
    {"28", "Other"},
    {"29", "Unknown"},
};
// clang-format on

template <size_t N>
std::string NameOf(const CodeName (&table)[N], std::string_view code) {
  for (const CodeName& row : table)
    if (row.code == code) return std::string(row.name);
  // An unlisted code gives an empty string, which a caller can tell from the listed name
  // "Unknown": finger position "0" gives "Unknown", "15" gives "".
  return {};
}

}  // namespace

std::string CompressionAlgorithmName(int code) {
  // Both bounds are tested before the cast, since -1 as size_t would become a huge index. Code 6
  // is the last with a name; 7 gives "Unknown".
  if (code < 0 || code >= static_cast<int>(kCompressionNames.size())) return "Unknown";
  return std::string(kCompressionNames[static_cast<size_t>(code)]);
}

std::string BinaryCompressionName(int code) {
  if (code < 0 || code >= static_cast<int>(kBinaryCompressionNames.size())) return "Unknown";
  return std::string(kBinaryCompressionNames[static_cast<size_t>(code)]);
}

std::string FingerPositionName(std::string_view code) { return NameOf(kFingerPositions, code); }

std::string ImpressionTypeName(std::string_view code) { return NameOf(kImpressionTypes, code); }

}  // namespace nist
