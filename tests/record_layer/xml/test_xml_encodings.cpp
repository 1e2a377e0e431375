// Transactions in every encoding the open reads: each opens with the values
// of its UTF-8 twin, and an edit and a save write UTF-8 under a declaration
// that says so, which libxml2 reads back with every value and the schemas
// accept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "support/record_helpers.h"
#include "support/store_fixture.h"
#include "support/xml_schema_check.h"

using namespace nist;

namespace {

// The code points of a UTF-8 text.
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? c : c & (0x7F >> length);
    for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(point);
    i += static_cast<size_t>(length);
  }
  return out;
}

std::string Latin1(const std::string& utf8) {
  std::string out;
  for (const char32_t c : CodePoints(utf8)) out += static_cast<char>(c);
  return out;
}

std::string Utf16(const std::string& utf8, bool big_endian, bool mark) {
  std::string out;
  const auto unit = [&](unsigned u) {
    out += static_cast<char>(big_endian ? u >> 8 : u & 0xFF);
    out += static_cast<char>(big_endian ? u & 0xFF : u >> 8);
  };
  if (mark) unit(0xFEFF);
  for (const char32_t c : CodePoints(utf8)) unit(c);  // (the fixture stays in the basic plane)
  return out;
}

std::string Utf32LittleEndian(const std::string& utf8) {
  std::string out;
  std::vector<char32_t> points = CodePoints(utf8);
  points.insert(points.begin(), 0xFEFF);
  for (const char32_t c : points)
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((c >> shift) & 0xFF);
  return out;
}

// Every character past ASCII as a character reference.
std::string AsciiWithReferences(const std::string& utf8) {
  std::string out;
  for (const char32_t c : CodePoints(utf8))
    out += c < 0x80 ? std::string(1, static_cast<char>(c)) : "&#" + std::to_string(c) + ";";
  return out;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class XmlEncodingsTest : public fixture::XmlStoreTest {
 protected:
  void SetUp() override {
    Init();
    S().show_error_messages = true;
  }
  fixture::TempDir dir;
};

// Each row's bytes and the UTF-8 text a save of them writes. An edit of
// 1.007 and a save give that text with the edit in it, byte for byte:
// every value as before, in UTF-8, declared so.
TEST_F(XmlEncodingsTest, EveryEncodingReadOpensAndSavesAsUtf8SayingSo) {
  PELLOMAR_REQUIRE_XML_SCHEMAS();
  // A transaction with characters past ASCII in a value and in a comment.
  ASSERT_EQ(NewXmlTransaction(), 1);
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CPS"}})
    ASSERT_EQ(XmlSetRecordField(1, 0, field, "", value), 0);
  const int idc = XmlSetRecordField(2, -1, 30, "NAM_NM4", "Müller-José");
  ASSERT_GE(idc, 0) << S().last_error;
  std::string base = Replaced(Saved(), "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  base.insert(base.find("<itl:PackageDescriptiveTextRecord>"), "<!-- Prüfung, Straße -->\n  ");
  ASSERT_EQ(fixture::SchemaErrors(base), "");
  ASSERT_EQ(base.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
  const auto labelled = [&](std::string_view encoding) {
    return Replaced(base, "encoding=\"UTF-8\"", "encoding=\"" + std::string(encoding) + "\"");
  };
  const auto declared = [&](std::string_view declaration) {
    return Replaced(base, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", declaration);
  };
  const std::string with_doctype =
      Replaced(base, "?>\n", "?>\n<!DOCTYPE itl:NISTBiometricInformationExchangePackage [<!ENTITY tcn \"TCN1\">]>\n");

  struct Row {
    std::string what;
    std::string bytes;
    std::string utf8;  // what a save writes
    bool libxml2_reads = true;
  };
  const std::string ascii_utf8 = Replaced(base, "Prüfung, Straße", "Pr&#252;fung, Stra&#223;e");
  std::vector<Row> rows = {
      {"UTF-8", base, base},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + base, base},
      {"ISO-8859-1", Latin1(labelled("ISO-8859-1")), base},
      {"UTF-16, little-endian, with a byte-order mark", Utf16(labelled("UTF-16"), false, true), base},
      {"UTF-16, big-endian, with a byte-order mark", Utf16(labelled("UTF-16"), true, true), base},
      {"UTF-16, little-endian, without a byte-order mark", Utf16(labelled("UTF-16"), false, false), base},
      // (libxml2 2.9 reads no UTF-32: the program's values alone are compared.)
      {"UTF-32, little-endian, with a byte-order mark", Utf32LittleEndian(labelled("UTF-32")), base, false},
      // (A comment holds no reference: its text is kept as written.)
      {"US-ASCII, other characters as references", AsciiWithReferences(labelled("US-ASCII")), ascii_utf8},
      // A UTF-8 file keeps its declaration as it is.
      {"UTF-8 declared in lower case, standalone",
       Replaced(base, "encoding=\"UTF-8\"", "encoding=\"utf-8\" standalone=\"yes\""),
       Replaced(base, "encoding=\"UTF-8\"", "encoding=\"utf-8\" standalone=\"yes\"")},
      // ... byte for byte, as Python writes it, with blanks, or under no encoding.
      {"utf8 in single quotes", declared("<?xml version='1.0' encoding='utf8'?>"),
       declared("<?xml version='1.0' encoding='utf8'?>")},
      {"utf8 with blanks, standalone", declared("<?xml  version = \"1.0\" encoding= 'utf8'\tstandalone ='yes' ?>"),
       declared("<?xml  version = \"1.0\" encoding= 'utf8'\tstandalone ='yes' ?>")},
      {"no encoding, single quotes", declared("<?xml version='1.0'?>"), declared("<?xml version='1.0'?>")},
      // ... but not one that says other than it reads: libxml2 refuses a reference there.
      {"utf8 written with a reference", declared("<?xml version=\"1.0\" encoding=\"utf&#56;\"?>"),
       declared("<?xml version=\"1.0\" encoding=\"utf8\"?>"), false},
      // Python's spelling, and blanks around "=": rewritten as UTF-8.
      {"latin_1 in single quotes", Latin1(declared("<?xml version='1.0' encoding='latin_1'?>")), base},
      {"l1 with blanks around =", Latin1(Replaced(base, "encoding=\"UTF-8\"", "encoding = \"l1\"")), base},
      {"iso_8859_1_1987 in single quotes, as Python writes it",
       Latin1(declared("<?xml version='1.0' encoding='iso_8859_1_1987'?>")), base},
      {"a document type declaring an entity no value uses", with_doctype, with_doctype},
      // What an older save wrote: libxml2 refuses it, the program reads the bytes for what they are.
      {"UTF-16 declared over UTF-8 bytes", labelled("UTF-16"), base, false},
  };
  // Every other name the encodings are registered under, and the spellings
  // libxml2 and Python write, as other readers read them. (libxml2 refuses
  // the colon of ISO_8859-1:1987 and ISO_646.irv:1991, and csUTF8 in any
  // case: a save writes that one as UTF-8.)
  for (const char* name : {"UTF8", "utf8", "utf_8", "x-utf-8", "unicode-1-1-utf-8"})
    rows.push_back({name, labelled(name), labelled(name)});
  rows.push_back({"csUTF8", labelled("csUTF8"), base, false});
  for (const char* name : {"ASCII", "ANSI_X3.4-1968", "ANSI_X3.4-1986", "ISO_646.irv:1991", "ISO646-US", "us",
                           "us-ascii", "us_ascii", "IBM367", "cp367", "csASCII", "iso-ir-6", "ANSI_X3.4",
                           "ansi_x3_4_1968", "iso_646.irv_1991"})
    rows.push_back(
        {name, AsciiWithReferences(labelled(name)), ascii_utf8, std::string_view(name) != "ISO_646.irv:1991"});
  for (const char* name : {"iso-8859-1", "ISO_8859-1", "ISO8859-1", "ISO_8859-1:1987", "latin1", "latin-1", "L1",
                           "iso-ir-100", "CP819", "IBM819", "csISOLatin1", "ISO-LATIN-1", "ISO88591", "iso_8859_1",
                           "iso8859_1", "x-iso-8859-1"})
    rows.push_back({name, Latin1(labelled(name)), base, std::string_view(name) != "ISO_8859-1:1987"});
  std::string twin;  // what the UTF-8 row read
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string file = dir.File("in.xml"), saved_file = dir.File("saved.xml");
    fixture::WriteFile(file, row.bytes);
    messages.clear();
    ASSERT_EQ(ReadTransactionFile(file), 1) << S().last_error;
    if (twin.empty()) twin = fixture::ObjectsSummary();
    EXPECT_EQ(fixture::ObjectsSummary(), twin);
    EXPECT_NE(RowShown(2, idc, 30).find("Müller-José"), std::string::npos) << RowShown(2, idc, 30);
    // What libxml2 reads of the row's own bytes, the edit's value in it.
    std::optional<std::vector<std::string>> values = fixture::Libxml2Values(row.libxml2_reads ? row.bytes : row.utf8);
    ASSERT_TRUE(values);
    ASSERT_EQ(std::ranges::count_if(*values, [](const std::string& value) { return value.ends_with(" = DAI1"); }), 1);
    for (std::string& value : *values)
      if (value.ends_with(" = DAI1")) value.back() = '2';

    ASSERT_EQ(SaveTransactionToFile(saved_file), 1);
    EXPECT_EQ(fixture::ReadFile(saved_file), row.utf8) << "saved unedited";
    ASSERT_EQ(XmlSetRecordField(1, 0, 7, "", "DAI2"), 0);
    ASSERT_EQ(SaveTransactionToFile(saved_file), 1);
    const std::string saved = fixture::ReadFile(saved_file);
    EXPECT_EQ(saved, Replaced(row.utf8, ">DAI1<", ">DAI2<"));
    fixture::ExpectXmllintReads(saved_file);
    EXPECT_EQ(fixture::SchemaErrors(saved), "");
    const std::optional<std::vector<std::string>> read_back = fixture::Libxml2Values(saved);
    ASSERT_TRUE(read_back);
    EXPECT_EQ(*read_back, *values);
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
}

// Bytes not in the encoding they declare are no XML others read: the
// program reads them as they are and writes them back unchanged, an edit
// changing its own value only.
TEST_F(XmlEncodingsTest, BytesNotInTheDeclaredEncodingAreSavedAsTheyCame) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CPS"}})
    ASSERT_EQ(XmlSetRecordField(1, 0, field, "", value), 0);
  ASSERT_GE(XmlSetRecordField(2, -1, 30, "NAM_NM4", "Müller-José"), 0) << S().last_error;
  const std::string base = Saved();
  for (const std::string& declaration : {std::string("<?xml version=\"1.0\"?>"),
                                         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")}) {
    SCOPED_TRACE(declaration);
    const std::string bytes = Latin1(Replaced(base, "<?xml version=\"1.0\"?>", declaration));
    ASSERT_EQ(fixture::Libxml2Values(bytes), std::nullopt) << "others read it";
    const std::string file = dir.File("in.xml"), saved_file = dir.File("saved.xml");
    fixture::WriteFile(file, bytes);
    ASSERT_EQ(ReadTransactionFile(file), 1) << S().last_error;
    ASSERT_EQ(SaveTransactionToFile(saved_file), 1);
    EXPECT_TRUE(fixture::ReadFile(saved_file) == bytes);
    ASSERT_EQ(XmlSetRecordField(1, 0, 7, "", "DAI2"), 0);
    ASSERT_EQ(SaveTransactionToFile(saved_file), 1);
    EXPECT_TRUE(fixture::ReadFile(saved_file) == Replaced(bytes, ">DAI1<", ">DAI2<"));
  }
}

}  // namespace
