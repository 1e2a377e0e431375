// The code-to-name tables of the fingerprint records.
#include <gtest/gtest.h>

#include "record_layer/catalogues/code_tables.h"

using namespace nist;

namespace {

// Checks the look-ups that turn codes into display names, with the expected answers of two tables
// side by side for each code. The compression look-ups take a number and answer Unknown for a code
// they do not hold, while the finger and impression look-ups take text and answer with an empty
// string.
TEST(CodeTables, CompressionNames) {
  struct Case {
    int code;
    const char* grey;
    const char* binary;
  };
  // One code can differ between the tables: 1 is WSQ in the grey column and Group 4 in the binary
  // one.
  const Case cases[] = {
      {0, "Uncompressed", "Binary uncompressed"},
      {1, "WSQ", "Facsimile ANSI/EIA 538-1988 (TIFF CCITT Group 4)"},
      {2, "JPEG ISO/IEC 10918 (Lossy)", "Unknown"},
      {5, "JPEG 2000 ISO/IEC 15444-1 (Lossless)", "Unknown"},
      {6, "Portable Network Graphics", "Unknown"},
      {7, "Unknown", "Unknown"},
      {-1, "Unknown", "Unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompressionAlgorithmName(c.code), c.grey) << c.code;
    EXPECT_EQ(BinaryCompressionName(c.code), c.binary) << c.code;
  }
}

// Codes are exact texts: no leading zeros or blanks, and a gap in a table
// names nothing rather than a neighbour.
TEST(CodeTables, FingerPositionAndImpressionNames) {
  struct Case {
    const char* code;
    const char* finger;
    const char* impression;
  };
  // Unknown is a real entry here, for finger code 0 and impression code 29, and is not the same as
  // the empty answer.
  const Case cases[] = {
      {"0", "Unknown", "Live-scan plain"},
      {"1", "Right thumb", "Live-scan rolled"},
      {"8", "Left middle finger", "Live-scan vertical swipe"},
      {"9", "Left ring finger", ""},
      {"10", "Left little finger", "Live-scan palm"},
      {"14", "Plain left four fingers", "Latent palm photo"},
      {"15", "", "Latent palm lift"},
      {"19", "EJI or tip", ""},
      {"27", "", "Live-scan non-optical contactless rolled"},
      {"28", "", "Other"},
      {"29", "", "Unknown"},
      {"255", "Empty", ""},
      {"-1", "", ""},
      {"01", "", ""},
      {" 1", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FingerPositionName(c.code), c.finger) << c.code;
    EXPECT_EQ(ImpressionTypeName(c.code), c.impression) << c.code;
  }
}

}  // namespace
