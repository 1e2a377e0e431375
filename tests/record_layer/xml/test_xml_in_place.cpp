// Documents parsed inside the bytes they were read from: the same document
// as pugixml's own parse of a copy, the file's bytes kept by the document,
// edits, undo, moves and saves on such a document, and failed loads that
// leave the open transaction as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Xml;
using fixture::XmlPackage;

namespace {

platform::ByteBuffer BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Texts whose ends, encodings and kept parts a parse in place must treat as
// a parse of a copy does: the same document, or the same refusal.
TEST(XmlInPlace, SameDocumentAsPugixmlsParseOfACopy) {
  const std::string utf16 = std::string("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 16);
  const std::string cases[] = {
      "<a/>",
      "<a>text at the very end</a>",
      "\xEF\xBB\xBF<a>bom</a>",
      utf16,
      "<?xml version=\"1.0\"?>\r\n<!DOCTYPE a [<!ENTITY e \"x\">]>\r\n<?pi data?><a>l1\r\nl2&amp;&#233;&amp;e;</a><!-- after -->",
      "<a><![CDATA[<raw> & ]]><b x='1' y=\"&lt;\"/>   <c>  </c></a>",
      "<a>x</a>trailing",
      "<a/><b/>",
      "<a><b>x</b>",
      "<a",
      "<!-- only -->",
      "",
      // Another entity's reference only where none is read: no value uses it.
      "<a b=\"&amp;tcn;\"><!-- &tcn; --><![CDATA[&tcn;]]><?p &tcn;?>&amp;tcn;&#38;tcn; &amp; T</a>",
      // XML's own five are read, wherever they stand.
      "<a b=\"&apos;&quot;\">&apos;<!--c-->&lt;&gt;&quot;&amp;</a>",
      "<a>\x01</a>",
      // Parsed without looking for blanks beside markup, which none stands in:
      // layout, a value of blanks, blanks around a value.
      "<?xml version=\"1.0\"?>\n<a>\n  <b>  </b>\n  <c> x </c>\n  <d/>\n</a>\n",
      "\xEF\xBB\xBF<?xml version=\"1.0\"?><a>\n  <b>\t</b>\n</a>",
      // The same with markup in a value: its blanks are kept beside it.
      "<?xml version=\"1.0\"?>\n<a>\n  <b>  <!--c--></b>\n  <c> <?p?>x </c>\n</a>\n",
      "<?xml version=\"1.0\"?>\n<a>\n  <c> <?p?>x </c>\n</a>\n",  // an instruction, and no comment
      "<a>\n  <b> <![CDATA[x]]> </b>\n</a>",
      std::string("\xFF\xFE<\0a\0>\0 \0<\0!\0-\0-\0c\0-\0-\0>\0<\0/\0a\0>\0", 34),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    pugi::xml_document copy;
    const bool parsed = copy.load_buffer(text.data(), text.size(), dom::kLoadOptions, pugi::encoding_auto) &&
                        copy.document_element();
    dom::DropLayoutText(copy);
    OwnedXmlDocument in_place = dom::LoadDocument(BytesOf(text));
    ASSERT_EQ(static_cast<bool>(in_place), parsed);
    if (parsed) {
      EXPECT_EQ(dom::SaveDocument(*in_place), dom::SaveDocument(copy));
    }
  }
}

// The scan before the parse finds a reference to another entity, and markup
// that can stand in a value, wherever it lies in the bytes: at every offset
// of the blocks it reads at once, and past the last whole block.
TEST(XmlInPlace, TheScanBeforeTheParseFindsWhatItLooksForAtEveryOffset) {
  for (size_t pad = 0; pad < 200; ++pad) {
    SCOPED_TRACE(pad);
    const std::string filler(pad, 'A');
    std::string refusal;
    EXPECT_FALSE(dom::LoadDocument(BytesOf("<a>" + filler + "&amp;&#38;&tcn;</a>"), &refusal));
    EXPECT_EQ(refusal, "uses the entity &tcn;, which this program does not read");
    OwnedXmlDocument read = dom::LoadDocument(BytesOf("<a><b>" + filler + "</b><c> <?p?>x </c></a>"), &refusal);
    ASSERT_TRUE(read);
    EXPECT_EQ(dom::TextContent(read->document_element().child("c")), " x ") << "blanks beside the instruction kept";
  }
}

std::string Idc(std::string_view idc) { return Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc); }

std::string Transaction(std::string_view sex) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE x>\n<!-- note -->\n" +
         XmlPackage(Xml("itl:PackageInformationRecord",
                        Xml("biom:RecordCategoryCode", "1") +
                            Xml("biom:Transaction/biom:TransactionContentSummary",
                                Xml("biom:ContentFirstRecordCategoryCode", "1") +
                                    Xml("biom:ContentRecordQuantity", "1") +
                                    Xml("biom:ContentRecordSummary", Idc("1") + Xml("biom:RecordCategoryCode", "2")))) +
                    Xml("itl:PackageDescriptiveTextRecord",
                        Idc("1") + Xml("itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/"
                                        "int-i:RecordSubject/int-i:PersonSexCode",
                                        sex)));
}

class XmlInPlaceStoreTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    Init();
    S().show_error_messages = true;
  }
  std::string Saved() { return dom::SaveDocument(S().xml_document); }
  std::string Sex() { return std::string(S().List(2).at(0)->Slot(XmlTextSlot(2, "SEX"))); }
  fixture::TempDir dir;
};

// The file's bytes become the document's: its names lie inside them. An XML
// text under another name is read the same way.
TEST_F(XmlInPlaceStoreTest, OpenKeepsTheFilesBytesAndParsesInThem) {
  const std::string text = Transaction("MALE");
  for (const char* file : {"t.xml", "t.an2"}) {
    SCOPED_TRACE(file);
    fixture::WriteFile(dir.File(file), text);
    ASSERT_EQ(ReadTransactionFile(dir.File(file)), 1);
    EXPECT_EQ(S().current_encoding, Encoding::kXml);
    const std::span<const uint8_t> source = S().xml_document.Source();
    ASSERT_EQ(source.size(), text.size());
    const auto* name = reinterpret_cast<const uint8_t*>(S().xml_document->document_element().name());
    EXPECT_TRUE(name >= source.data() && name < source.data() + source.size());
    EXPECT_EQ(Sex(), "MALE");
  }
}

// Shorter values are written into the file's bytes, longer ones elsewhere;
// a change that fails half-way is undone; moving the document keeps every
// handle; the save and a reopen show what was set.
TEST_F(XmlInPlaceStoreTest, EditsUndoMovesAndSaveOnADocumentReadInPlace) {
  fixture::WriteFile(dir.File("t.xml"), Transaction("MALE"));
  ASSERT_EQ(ReadTransactionFile(dir.File("t.xml")), 1);
  // (The sex code is one letter: the shorter value is a code. An empty one
  // takes the element out, as the schemas refuse an empty code.)
  ASSERT_EQ(XmlSetRecordField(2, 1, 39, "", "M"), 1);
  EXPECT_EQ(Sex(), "M");

  const std::string before = Saved();
  S().xml_int_i_namespace.clear();
  EXPECT_EQ(XmlSetRecordField(2, -1, 39, "", "F"), 0);  // a new record, then no namespace for int-i
  EXPECT_EQ(Saved(), before);
  S().xml_int_i_namespace = std::string(kDefaultIntINamespace);

  OwnedXmlDocument moved = std::move(S().xml_document);
  EXPECT_FALSE(S().xml_document);
  S().xml_document = std::move(moved);
  EXPECT_EQ(Saved(), before);
  ASSERT_EQ(XmlSetRecordField(2, 1, 39, "", "X"), 1);

  ASSERT_EQ(SaveTransactionToFile(dir.File("saved.xml")), 1);
  const std::string saved = fixture::ReadFile(dir.File("saved.xml"));
  EXPECT_EQ(saved, Saved());
  for (const char* kept : {"<!DOCTYPE x>", "<!-- note -->", "<int-i:PersonSexCode>X</int-i:PersonSexCode>"})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept;
  ASSERT_EQ(ReadTransactionFile(dir.File("saved.xml")), 1);
  EXPECT_EQ(Sex(), "X");
  EXPECT_TRUE(messages.size() == 1) << messages.size();  // the refused change only
}

// A file or block that does not load leaves the open document, its bytes,
// its records and the mode as they were.
TEST_F(XmlInPlaceStoreTest, FailedLoadLeavesTheOpenTransaction) {
  fixture::WriteFile(dir.File("t.xml"), Transaction("MALE"));
  ASSERT_EQ(ReadTransactionFile(dir.File("t.xml")), 1);
  ASSERT_EQ(XmlSetRecordField(2, 1, 39, "", "F"), 1);
  const pugi::xml_document* document = S().xml_document.get();
  const uint8_t* bytes = S().xml_document.Source().data();
  const std::string text = Saved();
  const NistRecord* record = S().List(2).at(0).get();

  std::string deep;
  for (int i = 0; i <= S().xml_max_nesting_depth; ++i) deep += "<a>";
  for (int i = 0; i <= S().xml_max_nesting_depth; ++i) deep += "</a>";
  struct Case {
    const char* what;
    std::string bytes;
    bool as_file;
    std::string message_start;
  };
  const Case cases[] = {
      {"malformed file", "<itl:Package><unclosed>", true, "Error: file does not contain valid NIST data."},
      {"empty file", "", true, "Error: file does not contain valid NIST data."},
      {"too deep", deep, true, "Error: XML document nested deeper than"},
      {"malformed block", "<?xml version=\"1.0\"?><a", false, "Error: file does not contain valid NIST data."},
      // What a save could not give back: the value would become the reference's text.
      {"an entity declared and used", "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY tcn \"TCN1\">]>\n<a>&tcn;</a>",
       true, "Error: the XML document uses the entity &tcn;, which this program does not read. Unable to read it."},
      {"an entity nothing declares", "<a><b>TCN1&nbsp;</b><c>&amp;x;</c></a>", false,
       "Error: the XML document uses the entity &nbsp;, which this program does not read. Unable to read it."},
      {"an entity in an attribute value", "<a><b s:id=\"&amp;&id;\"/></a>", true,
       "Error: the XML document uses the entity &id;, which this program does not read. Unable to read it."},
      // Whatever characters of a name it is written with, in any piece of a value.
      {"an entity named with a hyphen and a digit", "<a><b>&e-1;</b></a>", true,
       "Error: the XML document uses the entity &e-1;, which this program does not read. Unable to read it."},
      {"an entity named from a colon", "<!DOCTYPE a [<!ENTITY :x \"y\">]><a>&:x;</a>", true,
       "Error: the XML document uses the entity &:x;, which this program does not read. Unable to read it."},
      {"an entity after a comment in a value", "<a><b>x<!--c-->&tcn;</b></a>", true,
       "Error: the XML document uses the entity &tcn;, which this program does not read. Unable to read it."},
      // Named as the file's own encoding spells it, in UTF-8 as every message.
      {"an entity in ISO-8859-1 under a name the parser does not know",
       "<?xml version=\"1.0\" encoding=\"l1\"?><a>&caf\xE9;</a>", true,
       "Error: the XML document uses the entity &caf\xC3\xA9;, which this program does not read. Unable to read it."},
      {"an entity in UTF-16", std::string("\xFF\xFE<\0a\0>\0&\0e\0;\0<\0/\0a\0>\0", 22), true,
       "Error: the XML document uses the entity &e;, which this program does not read. Unable to read it."},
      // (Other readers follow the label, the parser the mark.)
      {"UTF-8's byte-order mark under another label",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA9</a>", true,
       "Error: the XML document begins with UTF-8's byte-order mark but is declared in the encoding ISO-8859-1. "
       "Unable to read it."},
      {"an encoding the parser cannot convert", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80</a>", true,
       "Error: the XML document is declared in the encoding windows-1252, which this program does not read. Unable "
       "to read it."},
      // A name is compared whole: ISO-8859-15's 0xA4 is the euro sign.
      {"a name that begins with one the program reads",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><a>\xA4</a>", true,
       "Error: the XML document is declared in the encoding ISO-8859-15, which this program does not read. Unable "
       "to read it."},
      // libxml2 reads this name through iconv as IBM1004, whose 0x9F is U+0178.
      {"OS2LATIN1, another code page than ISO-8859-1",
       "<?xml version=\"1.0\" encoding=\"OS2LATIN1\"?><a>\x9F</a>", true,
       "Error: the XML document is declared in the encoding OS2LATIN1, which this program does not read. Unable "
       "to read it."},
      {"a name that is the start of one the program reads", "<?xml version=\"1.0\" encoding=\"UTF\"?><a>x</a>", true,
       "Error: the XML document is declared in the encoding UTF, which this program does not read. Unable to read "
       "it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    int read = 0;
    if (c.as_file) {
      fixture::WriteFile(dir.File("bad.xml"), c.bytes);
      read = ReadTransactionFile(dir.File("bad.xml"));
    } else {
      read = ReadTransactionBuffer(BytesOf(c.bytes));
    }
    EXPECT_EQ(read, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(c.message_start, 0), 0u) << messages[0];
    EXPECT_EQ(S().current_encoding, Encoding::kXml);
    EXPECT_EQ(S().xml_document.get(), document);
    EXPECT_EQ(S().xml_document.Source().data(), bytes);
    EXPECT_EQ(Saved(), text);
    ASSERT_EQ(S().List(2).size(), 1u);
    EXPECT_EQ(S().List(2).at(0).get(), record);
    EXPECT_EQ(Sex(), "F");
  }
}

}  // namespace
