// The XML transaction reader of Types 1 to 9: the walk, create and refill
// mode, the record images, and each type's table.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "record_layer/record_slots.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/schema/child_order.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Base64Of;
using fixture::Xml;
using fixture::XmlPackage;

namespace {

// The walk matches these names exactly, prefix and case included, so "ITL:" or "x:" before the
// same local name makes no record. A test document has to use them as they stand.
constexpr std::string_view kType1 = "itl:PackageInformationRecord";
constexpr std::string_view kType2 = "itl:PackageDescriptiveTextRecord";
constexpr std::string_view kType4 = "itl:PackageHighResolutionGrayscaleImageRecord";
constexpr std::string_view kType5 = "itl:PackageLowResolutionBinaryImageRecord";
constexpr std::string_view kType7 = "itl:PackageUserDefinedImageRecord";
constexpr std::string_view kType8 = "itl:PackageSignatureImageRecord";
constexpr std::string_view kType9 = "itl:PackageMinutiaeRecord";

// The slash makes two nested elements, the identification inside the reference. Called inside a
// content summary entry, the same fragment gives the IDC that the entry refers to.
std::string Idc(std::string_view idc) { return Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc); }

// A Type-4 record with an IDC, a line length and image bytes.
std::string Type4(std::string_view idc, std::string_view hll = "8", std::string_view image = "IMAGE") {
  // The image bytes and the line length are both children of the one biom:FingerprintImage
  // container, where the reader looks for them. The category is written "04", and elements left
  // out here, such as the vertical line length, come out as empty rows.
  return Xml(kType4, Xml("biom:RecordCategoryCode", "04") + Idc(idc) +
                         Xml("biom:FingerprintImage", Xml("nc:BinaryBase64Object", Base64Of(image)) +
                                                          Xml("biom:ImageHorizontalLineLengthPixelQuantity", hll)));
}

// Gives the tests short access to the store after a read. Row numbers are field numbers, and i
// counts the records of one type from 0 in document order, not by IDC: with IDCs 1 and 3 in the
// document, Rec(4, 1) is the record with IDC 3.
class XmlReaderTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  NistRecord& Rec(int type, size_t i = 0) { return *S().List(type).at(i); }
  // The text is copied into a string of its own, so a value taken before a re-read can still be
  // compared after the table has been filled again.
  std::string Value(int type, int row, size_t i = 0) { return std::string(Rec(type, i).field_table.Value(row)); }
  std::string Type1Value(int row) { return std::string(S().type1_grid.Value(row)); }
  std::string ImageOf(int type, size_t i = 0) {
    auto data = Rec(type, i).Data();
    return std::string(data.begin(), data.end());
  }
  // Looks at the flag of every type, not just those in the document, because a read has to leave
  // none of them set.
  bool AllCreateFlags(int value) {
    for (int flag : S().create_record_objects)
      if (flag != value) return false;
    return true;
  }
};

// ---------------------------------------------------------------------------
// The walk

TEST_F(XmlReaderTest, PassesOverCommentsOtherNamesAndOtherPrefixes) {
  // Of the Type-4 look-alikes only the two with the exact "itl:" name count. The "x:" element
  // carries IDC 7 so that a wrongly accepted record would show up in the list size and the IDCs
  // below.
  const std::string doc = XmlPackage(
      "<!-- a comment -->" + Type4("1") + "<other:Thing/>" + Xml("ITL:PackageHighResolutionGrayscaleImageRecord") +
      Xml("x:PackageHighResolutionGrayscaleImageRecord", Idc("7")) + Xml(kType9, Idc("1")) + "<?pi data?>" +
      Type4("3") + Xml(kType9, Idc("3")));
  ASSERT_TRUE(fixture::OpenXml(doc));
  ASSERT_EQ(S().List(4).size(), 2u);
  EXPECT_EQ(Rec(4, 0).IDC, "1");
  EXPECT_EQ(Rec(4, 1).IDC, "3");
  ASSERT_EQ(S().List(9).size(), 2u);
  EXPECT_EQ(Rec(9, 1).IDC, "3");
  // record_present is a flag and stays at 1 for two records, while record_index below holds their
  // number, 2.
  EXPECT_EQ(S().record_present[TypeSlot(4)], 1);
  EXPECT_EQ(S().record_present[TypeSlot(9)], 1);
  EXPECT_EQ(S().record_present[TypeSlot(1)], 0);
  EXPECT_EQ(S().record_index[TypeSlot(4)], 2);
  // A read clears the create flags when it is done. The next read therefore refills the existing
  // objects unless a caller sets a flag again.
  EXPECT_TRUE(AllCreateFlags(0));
  EXPECT_TRUE(messages.empty());
}

TEST_F(XmlReaderTest, RootWithoutRecordsAndNoDocumentGiveNothing) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage("<!-- none -->")));
  for (int flag : S().record_present) EXPECT_EQ(flag, 0);
  EXPECT_TRUE(AllCreateFlags(0));

  // With the document gone but all flags set, the reader has nothing to walk and still must clear
  // the flags. Left at 1, they would turn the next read into create mode for every type.
  S().xml_document.reset();
  SetAllRecordTypeFlags(1);
  ParseXmlTransaction();
  EXPECT_TRUE(AllCreateFlags(0));
}

TEST_F(XmlReaderTest, RecordElementNamesMapBothWays) {
  EXPECT_EQ(XmlRecordElementName(9), "itl:PackageMinutiaeRecord");
  // The lookup by name is case-sensitive and answers 0 for a name it doesn't know; the lookup by
  // type answers an empty name for a type without an element, such as 23.
  EXPECT_EQ(XmlRecordTypeOf("itl:PackageCBEFFBiometricDataRecord"), 99);
  EXPECT_EQ(XmlRecordTypeOf("itl:packageminutiaerecord"), 0);
  EXPECT_EQ(XmlRecordElementName(23), "");
}

// ---------------------------------------------------------------------------
// Create mode, refill mode and the images

TEST_F(XmlReaderTest, RefillKeepsObjectsAndDecodesNoImageAgain) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Type4("1", "8", "FIRST") + Xml(kType9, Idc("1")))));
  NistRecord* type4 = &Rec(4);
  NistRecord* type9 = &Rec(9);
  // The raw addresses are kept on purpose: comparing them after the re-read tells a refilled
  // object from a new one with equal content, and a kept buffer from one decoded again.
  const uint8_t* bytes = type4->image_data;
  EXPECT_EQ(ImageOf(4), "FIRST");
  EXPECT_EQ(type4->own_data.size(), 6u);  // one spare byte
  EXPECT_TRUE(type4->has_bitmap);

  // A field edit: the line length changes. The Base64 text is changed too,
  // which a refill must not notice.
  pugi::xml_node image = dom::FindPath(S().xml_document->document_element(), std::string(kType4) + "/biom:FingerprintImage");
  dom::SetText(dom::FirstChild(image, "biom:ImageHorizontalLineLengthPixelQuantity"), "16");
  dom::SetText(dom::FirstChild(image, "nc:BinaryBase64Object"), Base64Of("OTHER"));
  // The first read left all create flags at 0, so this re-read is a refill: header texts come from
  // the document again, but the image buffer isn't touched.
  fixture::RereadXml();
  EXPECT_EQ(&Rec(4), type4);
  EXPECT_EQ(&Rec(9), type9);
  EXPECT_EQ(Rec(4).image_data, bytes);
  EXPECT_EQ(ImageOf(4), "FIRST");
  EXPECT_EQ(Value(4, 6), "16");

  // An image put sets its type's flag: that type is made anew, others refilled.
  S().create_record_objects[TypeSlot(4)] = 1;
  // Only now is the changed Base64 text decoded. The Type-4 object may have been replaced, so the
  // old type4 pointer must not be used from here on; the Type-9 flag was still 0, so that object
  // stays.
  fixture::RereadXml();
  EXPECT_EQ(ImageOf(4), "OTHER");
  EXPECT_EQ(&Rec(9), type9);
}

// A field edit reads the document again: the record keeps its object and
// every part of its decoded image, the decoder's findings included.
TEST_F(XmlReaderTest, FieldEditKeepsTheDecodedImageWhole) {
  const std::string type14 = fixture::XmlRecord(
      "itl:PackageFingerprintImageRecord",
      fixture::XmlRecordHeader("14", "1") +
          Xml("biom:FingerImpressionImage",
              Xml("nc:BinaryBase64Object", Base64Of("PIXELS")) + Xml("biom:ImageCommentText", "first")));
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(type14)));
  NistRecord* record = &Rec(14);
  ASSERT_EQ(ImageOf(14), "PIXELS");
  // What a decoder leaves in the object.
  record->image_ppi = 500;
  record->image_bits = 8;
  record->image_comment = "decoded";
  // Two pixels for a 2 by 1 grey image, one byte each. All these members are set by hand to values
  // that the bytes "PIXELS" would not give, so a member reset by the edit is noticed below.
  record->bitmap = RecordImage{RecordImage::Format::Grey8, 2, 1, {7, 9}};
  record->has_bitmap = true;
  record->missing_bytes = 3;
  // Address and length are taken before the edit: the checks afterwards want the same buffer, not
  // just equal bytes.
  const uint8_t* own = record->own_data.data();
  const uint8_t* data = record->image_data;
  const int64_t length = record->image_length;

  ASSERT_TRUE(SetRecordField(14, 1, 20, "", "second").ok()) << S().last_error;
  // This must be an ASSERT: if the edit had made a new object, record would point to a destroyed
  // one and the checks below would read through it.
  ASSERT_EQ(&Rec(14), record);
  EXPECT_EQ(Value(14, 20), "second");
  EXPECT_EQ(record->own_data.data(), own);
  EXPECT_EQ(record->image_data, data);
  EXPECT_EQ(record->image_length, length);
  EXPECT_EQ(record->missing_bytes, 3);
  EXPECT_EQ(record->image_ppi, 500);
  EXPECT_EQ(record->image_bits, 8);
  EXPECT_EQ(record->image_comment, "decoded");
  EXPECT_EQ(record->bitmap.format, RecordImage::Format::Grey8);
  EXPECT_EQ(record->bitmap.width, 2);
  EXPECT_EQ(record->bitmap.height, 1);
  EXPECT_EQ(record->bitmap.pixels, (std::vector<uint8_t>{7, 9}));
  EXPECT_TRUE(record->has_bitmap);
}

TEST_F(XmlReaderTest, RefillFollowsTheElementCount) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Type4("1", "8", "ONE"))));
  NistRecord* first = &Rec(4);
  pugi::xml_node root = S().xml_document->document_element();

  // One more element than objects: the missing object is made, image and all.
  pugi::xml_document scratch;
  const std::string more = Type4("2", "9", "TWO");
  // The fragment is parsed in a document of its own, then append_copy makes a deep copy inside the
  // package. The package owns the new element, and scratch may go away without harm.
  ASSERT_TRUE(scratch.load_string(more.c_str()));
  root.append_copy(scratch.document_element());
  fixture::RereadXml();
  // The create flag for Type 4 is still 0, so the first object is only refilled. The second
  // element has no object yet, and for it alone the refill also decodes the image.
  ASSERT_EQ(S().List(4).size(), 2u);
  EXPECT_EQ(&Rec(4, 0), first);
  EXPECT_EQ(ImageOf(4, 1), "TWO");
  EXPECT_EQ(Rec(4, 1).IDC, "2");

  // Fewer elements than objects: the objects behind the last one go.
  root.remove_child(root.first_child());
  // Removing the first element leaves only the one with IDC 2. Objects are paired with elements by
  // position, so the object at index 0 now takes that element's texts and the one at index 1 is
  // dropped.
  fixture::RereadXml();
  ASSERT_EQ(S().List(4).size(), 1u);
  EXPECT_EQ(Rec(4).IDC, "2");
}

TEST_F(XmlReaderTest, ImageEdgeCases) {
  // Decoded in groups of four: QUJD gives ABC, REVG gives DEF, and the last two characters Rw
  // carry 12 bits, of which the first 8 are G. That makes the seven bytes expected below.
  const std::string wrapped = "QUJD\nREVG\nRw";  // unpadded, with line breaks
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(
      Xml(kType4, Idc("1") + Xml("biom:FingerprintImage/nc:BinaryBase64Object", wrapped)) +
      Xml(kType4, Idc("2") + Xml("biom:FingerprintImage/nc:BinaryBase64Object")) +
      Xml(kType4, Idc("3") + Xml("biom:FingerprintImage/nc:BinaryBase64Object", " \n*")) +
      Xml(kType4, Idc("4") + Xml("nc:BinaryBase64Object", "QUJD")))));
  EXPECT_EQ(ImageOf(4, 0), "ABCDEFG");
  // An empty element, one with only blanks and a character outside the Base64 alphabet, and one in
  // the wrong place all end with length 0. The records themselves are still made, which is why
  // they can be indexed here.
  EXPECT_EQ(Rec(4, 1).image_length, 0);
  EXPECT_EQ(Rec(4, 2).image_length, 0);
  EXPECT_EQ(Rec(4, 3).image_length, 0);  // not inside the container
}

TEST_F(XmlReaderTest, HighestIdcStartsOverAtEveryFreshRead) {
  const std::string summary =
      Xml(kType1, Xml("biom:Transaction/biom:TransactionContentSummary",
                      Xml("biom:ContentRecordQuantity", "1") +
                          Xml("biom:ContentRecordSummary", Xml("biom:RecordCategoryCode", "4") + Idc("5"))));
  // Summary and record both name IDC 5. The next document has no Type-1 record and goes no higher
  // than 2, so a 5 carried over from this read would be caught.
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(summary + Type4("5"))));
  EXPECT_EQ(S().highest_idc, 5);

  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Type4("2") + Xml(kType9, Idc("2")))));
  EXPECT_EQ(S().highest_idc, 2);
  ASSERT_TRUE(fixture::OpenXml(XmlPackage("")));
  // A document that names no IDC leaves -1, which keeps "none seen" apart from a real IDC of 0.
  EXPECT_EQ(S().highest_idc, -1);
}

// ---------------------------------------------------------------------------
// Type-1

std::string ContentSummary(std::string_view count, std::initializer_list<std::pair<const char*, const char*>> entries) {
  // These two texts become the first two parts of row 3; the entries then add a category and IDC
  // pair each.
  std::string inner = Xml("biom:ContentFirstRecordCategoryCode", "1") + Xml("biom:ContentRecordQuantity", count);
  // A null idc leaves the reference element out altogether, which is not the same as an empty one.
  // The blanks around CAR further down are there to show that the reader doesn't trim values.
  for (const auto& [category, idc] : entries)
    inner += Xml("biom:ContentRecordSummary", Xml("biom:RecordCategoryCode", category) + (idc ? Idc(idc) : ""));
  return Xml(kType1, Xml("biom:RecordCategoryCode", "1") +
                         Xml("biom:Transaction", Xml("biom:TransactionContentSummary", inner) +
                                                     Xml("biom:TransactionCategoryCode", " CAR ")));
}

TEST_F(XmlReaderTest, Type1ContentRowAndHighestIdc) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(ContentSummary("3", {{"2", "1"}, {"04", "2"}, {"14", "5"}}))));
  // First category 1, count 3, then the pairs 2 and 1, 4 and 2, 14 and 5. Category "04" comes out
  // as 4, so the entries are shown as numbers and not as the text of the element.
  EXPECT_EQ(Type1Value(3), "1, 3, 2, 1, 4, 2, 14, 5");
  EXPECT_EQ(S().highest_idc, 5);
  EXPECT_EQ(S().xml_content_count, 3);
  EXPECT_EQ(Type1Value(4), " CAR ");
  EXPECT_EQ(Type1Value(1), "1");
  EXPECT_EQ(S().type1_subfield_values[type1_text::kTOT], " CAR ");
  EXPECT_EQ(S().record_present[TypeSlot(1)], 1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(XmlReaderTest, Type1CountMismatchIsReportedAndTheRowFollowsTheDeclaredCount) {
  struct Case {
    const char* declared;
    std::string row;
    std::string message_end;
  };
  // The document has three entries each time. Declared 2, the row ends after two pairs; declared
  // 4, the third pair is "14, 0" because its IDC is absent, and a fourth pair "0, 0" fills up to
  // the count.
  const Case cases[] = {
      {"2", "1, 2, 2, 1, 4, 2", "2 vs. 3"},
      {"4", "1, 4, 2, 1, 4, 2, 14, 0, 0, 0", "4 vs. 3"},
  };
  for (const auto& c : cases) {
    // The fixture gathers messages across reads, so without this the second case would also count
    // the message of the first.
    messages.clear();
    ASSERT_TRUE(fixture::OpenXml(XmlPackage(ContentSummary(c.declared, {{"2", "1"}, {"4", "2"}, {"14", nullptr}}))));
    EXPECT_EQ(Type1Value(3), c.row);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string(kContentCountMismatch) + c.message_end);
    EXPECT_EQ(S().highest_idc, 2);  // the entry without an IDC does not raise it
  }
}

TEST_F(XmlReaderTest, Type1ContentTableStopsAtItsEntries) {
  // The entries carry IDCs 0 to 1004, in order, so the highest IDC read tells how far the table
  // was filled.
  std::string inner = Xml("biom:ContentRecordQuantity", "1005");
  for (int i = 0; i < 1005; ++i)
    inner += Xml("biom:ContentRecordSummary", Xml("biom:RecordCategoryCode", "4") + Idc(std::to_string(i)));
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Xml(kType1, Xml("biom:Transaction/biom:TransactionContentSummary", inner)))));
  // The declared number is compared with the entries found in the document, 1005 on both sides,
  // and not with the number the table can hold. That is why there is no message although some
  // entries are left out.
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(S().highest_idc, 1000);  // the last entry the table holds
  const std::string row = Type1Value(3);
  // One comma parts the empty first category from the count, and each of the 1001 entries held, 0
  // to 1000, adds two more: 2003 in all.
  EXPECT_EQ(std::count(row.begin(), row.end(), ','), 1 + 2 * 1001);

  // The quantity comes first in the text and no IDC goes beyond 1004, so the first match is the
  // declared count. The message must then give the true number of entries, 1005, not the 1001
  // held.
  inner.replace(inner.find("1005"), 4, "3");
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Xml(kType1, Xml("biom:Transaction/biom:TransactionContentSummary", inner)))));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].ends_with("3 vs. 1005"));
}

TEST_F(XmlReaderTest, Type1WithoutTransactionElement) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Xml(kType1, Xml("biom:RecordCategoryCode", "1")))));
  EXPECT_EQ(Type1Value(1), "1");
  // A row made of several parts keeps its separators when all its parts are missing: two parts
  // give one, three give two. In row 3 the count is a number, so it shows 0 where the first
  // category is empty.
  EXPECT_EQ(Type1Value(2), ", ");
  EXPECT_EQ(Type1Value(3), ", 0");
  EXPECT_EQ(Type1Value(15), ", , ");
  EXPECT_EQ(Type1Value(18), "");
  // Codes and descriptions come from the type's table and not from the document, so they are there
  // even for fields without an element.
  EXPECT_EQ(S().type1_grid.Code(1), "RCC");
  EXPECT_EQ(S().type1_grid.Description(3), "Transaction content");
  EXPECT_EQ(S().type1_grid.Description(15), "Character encoding");
  EXPECT_EQ(S().type1_grid.Code(18), "GNS");
  EXPECT_TRUE(messages.empty());
}

TEST_F(XmlReaderTest, SecondType1ElementReadsOverTheFirst) {
  const std::string first = Xml(kType1, Xml("biom:Transaction", Xml("biom:TransactionCategoryCode", "A") +
                                                                  Xml("biom:TransactionPriorityValue", "1")));
  const std::string second = Xml(kType1, Xml("biom:Transaction/biom:TransactionCategoryCode", "B"));
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(first + second)));
  EXPECT_EQ(Type1Value(4), "B");
  // The second element has no priority, and nothing is cleared between the two elements, so the
  // first one's value stays. Only fields that the later element has are overwritten.
  EXPECT_EQ(Type1Value(6), "1");
}

// ---------------------------------------------------------------------------
// Type-2

constexpr std::string_view kDetail = "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/";

std::string Type2(std::string_view inner) {
  // kDetail ends in a slash so that it can be put before a path; here it is the path itself, and
  // the slash has to come off or an element with an empty name would follow.
  return Xml(kType2, Xml("biom:RecordCategoryCode", "2") + Idc("1") +
                         Xml(std::string(kDetail.substr(0, kDetail.size() - 1)), inner));
}

TEST_F(XmlReaderTest, Type2NameDatesAndProfile) {
  // Set to 0 first, so that the 1 expected below can only come from the read.
  S().type2_field_names = 0;
  const std::string inner =
      Xml("int-i:RecordSubject/int-i:PersonName",
          Xml("nc:PersonGivenName", "Ann") + Xml("nc:PersonSurName", "Lee")) +
      Xml("int-i:RecordMetadata",
          Xml("int-i:RecordCreationDate", Xml("nc:Date", "2024-01-02") + Xml("nc:DateTime", "2024-01-02T10:00:00Z")) +
              Xml("int-i:RecordLastUpdateDate/nc:Date", "2024-02-03")) +
      // a second metadata element is never looked into
      Xml("int-i:RecordMetadata/int-i:LatentIdentifier", "unseen") +
      Xml("int-i:TransactionResponseData/int-i:RespondentsList",
          Xml("int-i:TransactionCandidate/int-i:CandidateSequenceID/nc:IdentificationID", "1") +
              Xml("int-i:TransactionCandidate/int-i:CandidateSequenceID/nc:IdentificationID", "2"));
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Type2(inner))));
  EXPECT_EQ(S().type2_field_names, 1);
  EXPECT_EQ(Value(2, 1), "2");
  EXPECT_EQ(Value(2, 2), "1");
  // Seven parts, with the given name in the second and the surname in the fourth. Parts without an
  // element stay empty but hold their place, so the position of a part always tells which one it
  // is.
  EXPECT_EQ(Value(2, 30), ", Ann, , Lee, , , ");
  // The creation date has both forms, and the date with time wins over the plain date. The update
  // date in row 5 has only the plain form, which is then taken.
  EXPECT_EQ(Value(2, 4), "2024-01-02T10:00:00Z");
  EXPECT_EQ(Value(2, 5), "2024-02-03");
  // The latent identifier sits in the second metadata element only. The reader goes down into the
  // first element of a name and does not try the next one when something is missing there.
  EXPECT_EQ(Value(2, 9), "");
  // Two candidates are in the document, but this row shows the first alone, followed by its four
  // empty parts.
  EXPECT_EQ(Value(2, 64), "1, , , , ");
  EXPECT_EQ(Value(2, 22), ", , , , , , , ");   // 8 parts
  EXPECT_EQ(Value(2, 23), ", , , , , , , , , ");  // 10 parts
  EXPECT_EQ(Rec(2).field_table.Code(1), "RCC");
  EXPECT_EQ(Rec(2).field_table.Description(1), "Record header");
  EXPECT_FALSE(Rec(2).has_bitmap);
  // Each part of a row also has its own text slot; this is the second part of row 30.
  EXPECT_EQ(Rec(2).subfield_values[XmlTextSlot(2, "NAM_NM2")], "Ann");
}

// ---------------------------------------------------------------------------
// Types 3 to 8

std::string FingerPositions(std::string_view codes) {
  return Xml("biom:FingerprintImage/biom:FingerprintImagePosition", codes);
}

TEST_F(XmlReaderTest, FingerPositionRunsAndDefaults) {
  struct Case {
    const char* name;
    std::string image;
    std::string fgp;
  };
  // The row has six places. The first is empty without a code, the other five fall back to 255,
  // and a seventh code is dropped. Comments and other elements between the codes don't end the
  // run, but a code counts only inside the position element.
  const std::string code = "biom:FingerPositionCode";
  const Case cases[] = {
      {"one code", FingerPositions(Xml(code, "2")), "2, 255, 255, 255, 255, 255"},
      {"no code", FingerPositions(""), ", 255, 255, 255, 255, 255"},
      {"seven codes, others between",
       FingerPositions(Xml(code, "1") + "<!-- c -->" + Xml(code, "2") + Xml("biom:Other", "x") + Xml(code, "3") +
                       Xml(code, "4") + Xml(code, "5") + Xml(code, "6") + Xml(code, "7")),
       "1, 2, 3, 4, 5, 6"},
      {"codes outside the position element", Xml("biom:FingerprintImage/" + code, "9"),
       ", 255, 255, 255, 255, 255"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(fixture::OpenXml(XmlPackage(Xml(kType4, Idc("1") + c.image))));
    EXPECT_EQ(Value(4, 4), c.fgp) << c.name;
    // The slot holds the whole joined text, defaults included, and not just the first code.
    EXPECT_EQ(Rec(4).subfield_values[slot::t3to6::kFGP], c.fgp) << c.name;
  }
}

TEST_F(XmlReaderTest, FixedLayoutWithoutImageElementAndRow8Captions) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Xml(kType4, Idc("1")) + Xml(kType5, Idc("2")))));
  EXPECT_EQ(Value(4, 3), "");
  EXPECT_EQ(Value(4, 6), "");  // no element: shown empty, decoded as 0
  EXPECT_EQ(Value(4, 7), "");
  EXPECT_EQ(Value(4, 8), "");
  EXPECT_EQ(Rec(4).image_length, 0);
  // Rows 0 to 8: the layout is fixed by the type and doesn't shrink when elements are missing.
  // Only the caption of row 8 differs between Types 4 and 5.
  EXPECT_EQ(Rec(4).field_table.RowCount(), 9);
  EXPECT_EQ(Rec(4).field_table.Code(8), "GCA");
  EXPECT_EQ(Rec(4).field_table.Description(8), "Grayscale compression algorithm");
  EXPECT_EQ(Rec(5).field_table.Code(8), "BCA");
  EXPECT_EQ(Rec(5).field_table.Description(8), "Binary compression algorithm");
  EXPECT_EQ(Rec(4).field_table.Code(1), "RCC");
}

TEST_F(XmlReaderTest, Type4HeaderTexts) {
  const std::string image = Xml("biom:FingerprintImage",
                                Xml("biom:FingerprintImageImpressionCaptureCategoryCode", "0") +
                                    Xml("biom:ImageCaptureDetail/biom:CaptureResolutionCode", "1") +
                                    Xml("biom:ImageHorizontalLineLengthPixelQuantity", "800") +
                                    Xml("biom:ImageVerticalLineLengthPixelQuantity", "750") +
                                    Xml("biom:ImageCompressionAlgorithmCode", "1"));
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Xml(kType4, Xml("biom:RecordCategoryCode", "4") + Idc("3") + image))));
  const NistRecord& r = Rec(4);
  EXPECT_EQ(r.IDC, "3");
  // No element in this record gives a length, so LEN stays at 0.
  EXPECT_EQ(r.LEN, 0);
  EXPECT_EQ(r.subfield_values[slot::t3to6::kHLL], "800");
  EXPECT_EQ(r.subfield_values[slot::t3to6::kVLL], "750");
  EXPECT_EQ(r.subfield_values[slot::t3to6::kGCA], "1");
  // The entry at index 0 is a filler so that the index equals the field number. Row 4 has no
  // position element, hence the empty first place and the five 255 defaults.
  const char* rows[] = {"", "4", "3", "0", ", 255, 255, 255, 255, 255", "1", "800", "750", "1"};
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(Value(4, row), rows[row]) << row;
}

TEST_F(XmlReaderTest, Type7And8RowsAndDefaults) {
  // No row takes the description text, so rows 4 to 8 must stay empty. The compression code
  // belongs in row 9.
  const std::string type7 = Xml(kType7, Idc("1") + Xml("biom:BiometricImage",
                                                       Xml("biom:ImageCategoryCode", "FACE") +
                                                           Xml("biom:ImageDescriptionText", "ignored") +
                                                           Xml("biom:ImageCompressionAlgorithmCode", "2")));
  const std::string type8 = Xml(kType8, Xml("biom:SignatureImage/biom:SignatureCategoryCode", "1"));
  // The last Type-8 element is quite empty and must still give a record, the one read as Rec(8, 1)
  // below.
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(type7 + type8 + Xml(kType8))));
  const char* rows7[] = {"", "", "1", "FACE", "", "", "", "", "", "2"};
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(Value(7, row), rows7[row]) << row;
  EXPECT_EQ(Rec(7).field_table.Description(9), "Gray-scale compression algorithm");
  // A header element the record lacks shows empty; a record without IDC
  // is found by IDC -1.
  const char* rows8[] = {"", "", "-1", "1", "", "", "", ""};
  // Row 1 is empty because the category element is missing, but row 2 shows -1: the IDC is the one
  // header value that gets a default in the table as well.
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(Value(8, row), rows8[row]) << row;
  EXPECT_EQ(Rec(8, 1).IDC, "-1");
  EXPECT_EQ(Value(8, 3, 1), "");
  // The texts the decoders read keep their defaults.
  EXPECT_EQ(Rec(7).Slot(slot::t7::kHLL), "0");
  // Table and slots part ways here: a missing element shows as an empty row, while its slot keeps
  // a numeric text that a decoder can convert.
  EXPECT_EQ(Rec(8).Slot(slot::t8::kSRT), "-1");
  EXPECT_EQ(Rec(8).Slot(slot::t8::kVLL), "0");
}

// ---------------------------------------------------------------------------
// Type-9

TEST_F(XmlReaderTest, Type9EmptyRecordShowsItsSeparators) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Xml(kType9, Xml("biom:RecordCategoryCode", "9") + Idc("1")))));
  // An empty row still shows how many parts its field has, always one more than its separators:
  // row 12 has seven, so eight parts. Row 200 stands for numbers without a field and is plainly
  // empty.
  const std::pair<int, const char*> rows[] = {
      {1, "9"},         {2, "1"},      {3, ""},         {4, ""},        {5, ", , "},
      {6, ""},          {7, ", , "},   {8, ", "},       {9, ", "},      {10, ""},
      {11, ""},         {12, ", , , , , , , "},         {126, ", , "},  {127, ", "},
      {128, ""},        {134, ""},     {135, ", , "},   {136, ""},      {137, ", , , , , "},
      {138, ", , , "},  {139, ", , "}, {140, ", , "},   {141, ", "},    {176, ""},
      {177, ", "},      {178, ", "},   {179, ""},       {300, ", , , , "}, {301, ", "},
      {302, ", , , "},  {303, ""},     {321, ", , , , , , , , , "},     {325, ""},
      {350, ", , , , , , , , "},       {362, ", , , , , , , , "},       {372, ""},
      {380, ", , , , , "}, {902, ", , , "}, {904, ", , "}, {200, ""},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(Value(9, row), text) << row;
  EXPECT_EQ(Rec(9).field_table.Code(1), "RCC");
  EXPECT_EQ(Rec(9).field_table.Code(349), "NREF");
  EXPECT_EQ(Rec(9).field_table.Code(350), "MFD");
  EXPECT_EQ(Rec(9).field_table.RowCount(), 999);
  // Type 9 has this set although there is no image and the length is 0, unlike Type 2, where it
  // stays false.
  EXPECT_TRUE(Rec(9).has_bitmap);
  EXPECT_EQ(Rec(9).image_length, 0);
}

// Repeated features show every item, RS between them; single-valued
// elements keep the first of their name.
TEST_F(XmlReaderTest, Type9ReadsRepeatedFeaturesWholeAndOtherElementsFirst) {
  const std::string nist = "itl:Minutiae/itl:MinutiaeNISTStandard";
  // The two details fill different parts, a position in the first and a quality in the second, so
  // a value that slips into the other item or into the wrong place shows in row 12.
  const std::string detail1 = Xml("itl:MinutiaDetail", Xml("biom:MinutiaIdentification/nc:IdentificationID", "1") +
                                                           Xml("biom:PositionHorizontalCoordinateValue", "0010"));
  const std::string detail2 = Xml("itl:MinutiaDetail", Xml("biom:MinutiaIdentification/nc:IdentificationID", "2") +
                                                           Xml("biom:MinutiaQualityValue", "63"));
  const std::string efs =
      Xml("biom:ExtendedFeatureSetMinutiae",
          Xml("biom:EFSTemporaryLine", Xml("biom:ImageLocationHorizontalCoordinateMeasure", "10") +
                                           Xml("biom:ImageLocationVerticalCoordinateMeasure", "20") +
                                           Xml("biom:FeatureLineColorValue", "red") +
                                           Xml("biom:FeatureLineThicknessValue", "2")) +
              Xml("biom:MinutiaeCore", Xml("biom:ImageLocationHorizontalCoordinateMeasure", "1")) +
              Xml("biom:MinutiaeCore", Xml("biom:ImageLocationHorizontalCoordinateMeasure", "2")));
  const std::string record =
      Xml(kType9, Idc("1") + Xml("biom:MinutiaeFormatNISTStandardIndicator", "true") +
                      Xml(nist, Xml("biom:MinutiaeQuantity", "2") + detail1 + detail2) + efs +
                      Xml("biom:ProcessAnnotation/biom:ProcessName", "proc") +
                      Xml("biom:BiometricCaptureDetail",
                          Xml("biom:CaptureDeviceIdentification/nc:IdentificationID", "dev") +
                              Xml("biom:CaptureDeviceMakeText", "mk") + Xml("biom:CaptureDeviceModelText", "md") +
                              Xml("biom:CaptureDeviceSerialNumberText", "sn")));
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(record)));
  EXPECT_EQ(Value(9, 4), "true");
  EXPECT_EQ(Rec(9).subfield_values[slot::t9::kFMT], "true");
  EXPECT_EQ(Value(9, 10), "2");
  // Item 1 has parts 1 and 2, item 2 has parts 1 and 5, and both are padded to eight. "0010" keeps
  // its zeros because the value stays text. The literal is split after \x1E since the following 2
  // would otherwise be read as part of the hex escape.
  EXPECT_EQ(Value(9, 12), "1, 0010, , , , , , \x1E" "2, , , , 63, , , ");
  EXPECT_EQ(Value(9, 380), "10, 20, 10, 20, red, 2");
  // The two cores become two items of five parts, though each has only its horizontal position.
  EXPECT_EQ(Value(9, 320), "1, , , , \x1E" "2, , , , ");
  EXPECT_EQ(Value(9, 902), ", proc, , ");
  EXPECT_EQ(Value(9, 903), "dev");
  EXPECT_EQ(Value(9, 904), "mk, md, sn");
  EXPECT_EQ(Rec(9).subfield_values[slot::t9::kMIN], "2");

  // An unchanged re-read gives the same table.
  std::vector<std::string> before;
  // Row 1 goes to index 0, hence the row - 1 when comparing. Repeated items are the risk here: a
  // refill that added to the old text would show each of them twice.
  for (int row = 1; row < 999; ++row) before.emplace_back(Value(9, row));
  fixture::RereadXml();
  for (int row = 1; row < 999; ++row) EXPECT_EQ(Value(9, row), before[static_cast<size_t>(row - 1)]) << row;
}

TEST_F(XmlReaderTest, Type9RefillHoldsWhatAFreshReadGives) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Xml(kType9, Idc("1")))));
  NistRecord* type9 = &Rec(9);
  const std::string angles = Value(9, 141);
  const std::string references = Value(9, 5);
  // These two texts are put straight into the slots and not into the document, so the re-read
  // finds no element for them and has to empty them. Left in place, they would turn up in rows 141
  // and 5.
  Rec(9).subfield_values[XmlTextSlot(9, "ADA_ANG2")] = "45";
  Rec(9).subfield_values[XmlTextSlot(9, "OFR_002")] = "edited";
  fixture::RereadXml();
  // The same object, without the texts no element feeds.
  EXPECT_EQ(&Rec(9), type9);
  EXPECT_EQ(Rec(9).Slot(XmlTextSlot(9, "ADA_ANG2")), "");
  EXPECT_EQ(Value(9, 141), angles);
  EXPECT_EQ(Value(9, 5), references);
}

// ---------------------------------------------------------------------------
// The document adapter

// A new element given the sibling it follows goes right after it (the next
// item of a run), its name checked as any; a sibling of another parent is
// refused, and nothing is added.
TEST(XmlDom, InsertElementAfterASibling) {
  pugi::xml_document doc;
  // pugixml accepts a second element at the top level. That gives a sibling, s, whose parent is
  // the document and not root.
  ASSERT_TRUE(doc.load_string("<r><a/><b/><c/></r><s/>"));
  pugi::xml_node root = doc.document_element();
  EXPECT_TRUE(dom::InsertElement(root, "x", root.child("b")));
  // Following the last child is the same as appending. With x placed after b before, the order
  // becomes a, b, x, c, y, and the two refused calls below must not change it.
  EXPECT_TRUE(dom::InsertElement(root, "y", root.last_child()));
  EXPECT_FALSE(dom::InsertElement(root, "1a", root.child("a")));
  EXPECT_FALSE(dom::InsertElement(root, "z", doc.child("s")));
  std::string names;
  for (pugi::xml_node child : root.children()) names += child.name();
  EXPECT_EQ(names, "abxcy");
}

TEST(XmlDom, TextContentSetTextAndNames) {
  const std::string text = "<?xml version=\"1.0\"?><!-- top --><r><a>x<b>y<c>z</c></b><![CDATA[w]]></a><a>2</a>"
                           "<e>  </e></r>";
  auto doc = LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  ASSERT_TRUE(doc);
  pugi::xml_node root = doc->document_element();
  // The text is gathered in document order through all levels: x, then y and z from the nested
  // elements, then w from the CDATA section. The second a plays no part.
  EXPECT_EQ(dom::TextContent(dom::FirstChild(root, "a")), "xyzw");
  EXPECT_EQ(dom::TextContent(dom::FindPath(root, "a/b/c")), "z");
  // Each step of a path looks at direct children only; c lies below b and isn't found straight
  // under a.
  EXPECT_FALSE(dom::FindPath(root, "a/c"));
  EXPECT_EQ(dom::TextContent(dom::FirstChild(root, "e")), "  ");  // a value of blanks is kept
  EXPECT_TRUE(dom::SetText(dom::FirstChild(root, "a"), "new"));
  // Setting the text replaces the whole content: the nested elements and the CDATA section are
  // gone, not just the first piece of text.
  EXPECT_EQ(dom::TextContent(dom::FirstChild(root, "a")), "new");
  EXPECT_TRUE(dom::SetText(dom::FirstChild(root, "a"), ""));
  // An empty value leaves the element without any child, not with an empty text node.
  EXPECT_FALSE(dom::FirstChild(root, "a").first_child());
  EXPECT_TRUE(dom::InsertElement(root, "biom:Good-Name.1"));
  // A name may have one prefix with something on both sides of the colon, and neither blanks nor
  // markup in it. A name starting with a digit is refused as well.
  for (const char* bad : {"", "1a", "a:b:c", ":a", "a:", "a b", "a<"}) EXPECT_FALSE(dom::InsertElement(root, bad)) << bad;
  const std::string saved = dom::SaveDocument(*doc);
  // The declaration and the comment before the root have to survive loading and saving, so that an
  // edited package keeps what stood around its records.
  EXPECT_NE(saved.find("<?xml"), std::string::npos);
  EXPECT_NE(saved.find("<!-- top -->"), std::string::npos);
  const std::string dtd = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>";
  auto with_dtd = LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(dtd.data()), dtd.size()));
  // Refusing a document with a DTD is as good as loading it. If it is loaded, the external entity
  // must not be replaced by the content of the file it names.
  if (with_dtd) {
    EXPECT_EQ(dom::TextContent(with_dtd->document_element()).find("root:"), std::string::npos);
  }
  const std::string broken = "<r><a></r>";
  EXPECT_FALSE(LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(broken.data()), broken.size())));
}

// ---------------------------------------------------------------------------
// Tables

TEST(XmlReaderTables, EveryTableIsSound) {
  // The check returns an empty string for a sound table and otherwise a text, which the failed
  // comparison then prints.
  EXPECT_EQ(CheckXmlRecordSpec(Type1XmlSpec()), "");
  EXPECT_EQ(CheckXmlRecordSpec(Type2XmlSpec()), "");
  for (int type = 3; type <= 8; ++type) EXPECT_EQ(CheckXmlRecordSpec(*XmlRecordSpecOf(type)), "") << type;
  EXPECT_EQ(CheckXmlRecordSpec(Type9XmlSpec()), "");
}

TEST(XmlReaderTables, TextSlotsMatchTheRecordClasses) {
  for (int field = 3; field <= 12; ++field) {
    // Indexed by field number. Fields with an empty code are skipped, so the comparison covers 3,
    // 4, 6, 10 and 11.
    const std::string_view codes[] = {"", "", "", "IMP", "FMT", "", "FGP", "", "", "", "MIN", "RDG", ""};
    if (!codes[field].empty()) {
      EXPECT_EQ(XmlTextSlot(9, codes[field]), slot::t9::kSlotOfField[field]) << field;
    }
  }
  EXPECT_EQ(XmlTextSlot(9, "OFR_001"), slot::t9::kOFR + 1);
  EXPECT_EQ(XmlTextSlot(9, "MRC_001"), slot::t9::kMRC + 1);
  // The first slot behind those the record class counts itself: texts that only the XML form has
  // are placed after them, so the class's own slot numbers don't move.
  EXPECT_EQ(XmlTextSlot(9, "MMS_SER"), SubfieldSlotCount(9));
  EXPECT_EQ(XmlTextSlot(5, "BCA"), slot::t3to6::kBCA);
  EXPECT_EQ(XmlTextSlot(1, "GNS"), type1_text::kGNS);
  EXPECT_EQ(XmlTextSlot(1, "VER_MIN"), type1_text::kMinorVersion);
  // An unknown code gives -1, which must not be used as an index.
  EXPECT_EQ(XmlTextSlot(9, "NOPE"), -1);
  EXPECT_LT(XmlTextSlot(2, "COT"), SubfieldSlotCount(2) + 1);
}

}  // namespace
