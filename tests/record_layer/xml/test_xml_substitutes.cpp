// A transaction of the INT-I profile, whose elements stand in for the names
// the readers and setters use (int-i:TransactionDestinationOrganization for
// biom:..., int-i:DomainDefinedDescriptiveDetail for the abstract
// itl:DomainDefinedDescriptiveDetail, itl:FingerprintImage for
// biom:FingerImpressionImage): it reads as the same transaction written with
// those names, edits go into the elements it holds, and an image replaced
// stays one image. Validated by xmllint when the published schemas are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_image_writer.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"
#include "support/xml_schema_check.h"

using namespace nist;
using fixture::Xml;

namespace {

// The profile's elements and the names they stand in for.
struct StandIn {
  // Element name as ProfileTransaction writes it, prefix included.
  std::string_view profile;
  // Name the readers and setters ask for; the edit test expects to find no element of this name in
  // the document.
  std::string_view named;
};
// The table serves two tests. NamedTransaction rewrites the text from the first column to the
// second, and the edit test counts the second column in the edited document and expects zero. Some
// names are the start of others, such as itl:FingerprintImage and
// itl:FingerprintImageSegmentPositionPolygon, so a search by name has to match the whole tag.
constexpr StandIn kStandIns[] = {
    {"int-i:TransactionDestinationOrganization", "biom:TransactionDestinationOrganization"},
    {"int-i:TransactionOriginatingOrganization", "biom:TransactionOriginatingOrganization"},
    {"int-i:TransactionCategoryCode", "biom:TransactionCategoryCode"},
    {"int-i:DomainDefinedDescriptiveDetail", "itl:DomainDefinedDescriptiveDetail"},
    {"itl:FingerprintImage", "biom:FingerImpressionImage"},
    {"itl:FingerprintImageSegmentPositionPolygon", "biom:FingerprintImageSegmentPositionPolygon"},
    {"itl:PositionPolygonVertexQuantity", "biom:PositionPolygonVertexQuantity"},
    {"itl:PositionPolygonVertex", "biom:PositionPolygonVertex"},
};

// The IDC appears both in a summary entry and in the record it announces, so both are built here
// and have the same shape.
std::string Idc(std::string_view idc) { return Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc); }
// Only the outer element differs between destination and originator. The identifier and the name
// are read back as separate Type-1 texts, for example DEST01 as DAI and "Destination agency" as
// ANM_DAN.
std::string Organization(std::string_view element, std::string_view id, std::string_view name,
                         std::string_view country) {
  return Xml(element, Xml("nc:OrganizationIdentification/nc:IdentificationID", id) + Xml("nc:OrganizationName", name) +
                          Xml("int-i:LocationCountryISO3166Alpha3Code", country));
}
// Passes the itl: element name in place of the default one, because the profile's polygon holds
// its vertices under that name.
std::string Vertex(std::string_view h, std::string_view v) {
  return fixture::XmlVertex(h, v, "itl:PositionPolygonVertex");
}

// A small INT-I transaction that the profile's schema accepts: Type-1, a
// Type-2 record (IDC 0) and a Type-14 record (IDC 1).
std::string ProfileTransaction() {
  // The quantity 2 counts the two summary entries below it, IDC 00 for Type-2 and IDC 01 for
  // Type-14. Adding a record to the package means changing the quantity and the entries together,
  // or the summary no longer describes the records.
  const std::string summary =
      Xml("biom:ContentFirstRecordCategoryCode", "1") + Xml("biom:ContentRecordQuantity", "2") +
      Xml("biom:ContentRecordSummary", Idc("00") + Xml("biom:RecordCategoryCode", "02")) +
      Xml("biom:ContentRecordSummary", Idc("01") + Xml("biom:RecordCategoryCode", "14"));
  // The two organizations and the category code are the Type-1 parts written under profile names.
  // Their values are repeated as expected texts in the read test, so a change here has to be made
  // there too.
  const std::string transaction =
      Xml("biom:TransactionDate/nc:Date", "2024-05-01") +
      Organization("int-i:TransactionDestinationOrganization", "DEST01", "Destination agency", "FRA") +
      Organization("int-i:TransactionOriginatingOrganization", "ORIG01", "Originating agency", "DEU") +
      Xml("biom:TransactionControlIdentification/nc:IdentificationID", "TCN1") +
      Xml("biom:TransactionImageResolutionDetails", Xml("biom:NativeScanningResolutionValue", "19.69") +
                                                        Xml("biom:NominalTransmittingResolutionValue", "19.69")) +
      Xml("biom:TransactionMajorVersionValue", "05") + Xml("biom:TransactionMinorVersionValue", "00") +
      Xml("int-i:TransactionCategoryCode", "CPS") + Xml("biom:TransactionContentSummary", summary);
  const std::string detail =
      Xml("int-i:RecordSubject", Xml("int-i:PersonName", Xml("nc:PersonGivenName", "Ada") +
                                                              Xml("nc:PersonSurName", "Lovelace")) +
                                     Xml("int-i:PersonSexCode", "F")) +
      Xml("int-i:RecordMetadata/int-i:MiscellaneousIdentification/int-i:InterpolReferenceNumber", "IRN-7");
  // The Base64 text has eight characters, two of them padding, which gives 8 / 4 * 3 - 2 = 4
  // bytes. The read test expects that as image_length. The polygon has three vertices, so its
  // horizontal list reads 1, 2, 3, and its quantity is 3 to match.
  const std::string image =
      Xml("nc:BinaryBase64Object", "AQIDBA==") + Xml("biom:ImageCaptureDetail/biom:CaptureDate/nc:Date", "2024-04-30") +
      Xml("biom:ImageCompressionAlgorithmText", "NONE") + Xml("biom:ImageHorizontalLineLengthPixelQuantity", "2") +
      Xml("biom:ImageVerticalLineLengthPixelQuantity", "2") +
      Xml("biom:FingerprintImageImpressionCaptureCategoryCode", "0") + Xml("biom:FingerPositionCode", "2") +
      Xml("itl:FingerprintImageSegmentPositionPolygon",
          Xml("biom:FingerPositionCode", "2") + Xml("itl:PositionPolygonVertexQuantity", "3") + Vertex("1", "4") +
              Vertex("2", "5") + Vertex("3", "6"));
  // The elements are written without attributes; only the root carries the namespace declarations.
  // NamedTransaction depends on that, since it searches for tags that close directly after the
  // name.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<itl:NISTBiometricInformationExchangePackage xmlns:itl=\"http://biometrics.nist.gov/standard/2011\" "
         "xmlns:biom=\"http://niem.gov/niem/biometrics/1.0\" xmlns:nc=\"http://niem.gov/niem/niem-core/2.0\" "
         "xmlns:int-i=\"http://interpol.gov/int-i/1.0\">" +
         Xml("itl:PackageInformationRecord",
             Xml("biom:RecordCategoryCode", "01") + Xml("biom:Transaction", transaction)) +
         Xml("itl:PackageDescriptiveTextRecord", Xml("biom:RecordCategoryCode", "02") + Idc("00") +
                                                     Xml("itl:UserDefinedDescriptiveDetail",
                                                         Xml("int-i:DomainDefinedDescriptiveDetail", detail))) +
         Xml("itl:PackageFingerprintImageRecord",
             Xml("biom:RecordCategoryCode", "14") + Idc("01") + Xml("itl:FingerprintImage", image)) +
         "</itl:NISTBiometricInformationExchangePackage>";
}

// The same transaction with every stand-in written under the name it stands in for.
std::string NamedTransaction() {
  // Starting from the profile text means that the two transactions can differ in element names
  // only, so a difference in what is shown must come from the names.
  std::string text = ProfileTransaction();
  for (const StandIn& s : kStandIns)
    for (const std::string_view bracket : {"<", "</"}) {
      // The closing ">" makes the match cover the whole name. Without it "<itl:FingerprintImage"
      // would also match the start of "<itl:FingerprintImageSegmentPositionPolygon" and corrupt
      // that tag, whatever the order of the table.
      const std::string from = std::string(bracket) + std::string(s.profile) + ">";
      const std::string to = std::string(bracket) + std::string(s.named) + ">";
      // The search resumes behind the text just inserted, so a replacement is not scanned again
      // and the loop ends once no further tag is found.
      for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    }
  return text;
}

// Elements of the name at or below `node`.
int CountNamed(pugi::xml_node node, std::string_view name) {
  return static_cast<int>(node.select_nodes((".//*[name()='" + std::string(name) + "']").c_str()).size());
}

// Shown gives one flat list for comparing two whole transactions, while Text fetches a single
// value by its mnemonic for checks against known numbers. Both copy into strings, so a result
// stays valid after another transaction is opened.
class XmlSubstitutesTest : public fixture::XmlStoreTest {
 protected:
  // Messages are switched on so that a complaint from the reader or a setter can reach the
  // messages list, which the tests expect to be empty.
  void SetUp() override {
    Init();
    S().show_error_messages = true;
  }
  // Everything a reader shows of the transaction: the Type-1 rows, and the
  // rows and image sizes of the Type-2 and Type-14 records.
  std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    // Row 0 is skipped here and in the record tables below; the values compared start at row 1.
    for (int row = 1; row < S().type1_grid.RowCount(); ++row) shown.emplace_back(S().type1_grid.Value(row));
    // The pairs are type and IDC, and match the two records that ProfileTransaction builds after
    // the Type-1 record.
    for (const auto& [type, idc] : {std::pair{2, 0}, std::pair{14, 1}}) {
      const NistRecord* record = FindRecordByIdc(type, idc);
      // A missing record becomes an entry of its own instead of a null access, so the comparison
      // fails with a readable line and still covers the other record.
      if (!record) {
        shown.push_back("no Type-" + std::to_string(type));
        continue;
      }
      // The type and row number go in front of the value, so that a failed comparison names the
      // row. Row 6 of the Type-14 record, for example, starts with "14.6 ".
      for (int row = 1; row < record->field_table.RowCount(); ++row)
        shown.push_back(std::to_string(type) + "." + std::to_string(row) + " " +
                        std::string(record->field_table.Value(row)));
      shown.push_back("image " + std::to_string(record->image_length));
    }
    return shown;
  }
  // Type-1 texts live in the store itself and the other types' texts in the slots of their record,
  // so the same slot number leads to different places. For Type-1 the IDC is ignored. The two
  // bracketed results keep an unknown mnemonic and a missing record apart from a text that is
  // merely empty.
  std::string Text(int type, int idc, std::string_view name) {
    const int slot = XmlTextSlot(type, name);
    if (slot < 0) return "<no text>";
    if (type == 1) return S().type1_subfield_values[static_cast<size_t>(slot)];
    const NistRecord* record = FindRecordByIdc(type, idc);
    return record ? std::string(record->Slot(slot)) : "<no record>";
  }
};

// Works on the substitution table alone, so it needs neither the fixture nor an open transaction.
TEST(SubstitutionGroups, MembersOfMembersStandInAndPlainNamesHaveNone) {
  EXPECT_TRUE(SubstitutesOf("biom:TransactionCategoryCode").empty());
  EXPECT_TRUE(SubstitutesOf("nc:IdentificationID").empty());
  const auto images = SubstitutesOf("biom:BiometricImage");
  EXPECT_NE(std::ranges::find(images, "itl:FingerprintImage"), images.end());  // through biom:FingerImpressionImage
  EXPECT_NE(std::ranges::find(images, "itl:UserDefinedImage"), images.end());
  // The size is checked before the element is indexed, and exactly one member is expected for the
  // abstract detail.
  const auto detail = SubstitutesOf("itl:DomainDefinedDescriptiveDetail");
  ASSERT_EQ(detail.size(), 1u);
  EXPECT_EQ(detail[0], "int-i:DomainDefinedDescriptiveDetail");
  // Walks the whole table, so a newly added row is covered without touching this test: both names
  // must be well formed, a name may not stand in for itself, and looking up the head must return
  // the member.
  for (const SubstitutionRow& row : SubstitutionRows()) {
    EXPECT_TRUE(dom::IsValidElementName(row.head) && dom::IsValidElementName(row.member)) << row.member;
    EXPECT_NE(row.head, row.member);
    const auto members = SubstitutesOf(row.head);  // every head passes the quick filter
    EXPECT_NE(std::ranges::find(members, row.member), members.end()) << row.head;
  }
  // Document order decides among the members present, as among exact names.
  pugi::xml_document doc;
  // The unrelated x element comes first and must be passed over. The int-i: element stands before
  // the nc: one, so position and exact name disagree about which to return.
  ASSERT_TRUE(doc.load_string("<r><x/><int-i:PersonName>a</int-i:PersonName><nc:PersonName>b</nc:PersonName></r>"));
  EXPECT_EQ(dom::TextContent(dom::FirstOrSubstitute(doc.first_child(), "nc:PersonName")), "a");
  EXPECT_EQ(dom::TextContent(dom::FirstOrSubstitute(doc.first_child(), "int-i:PersonName")), "a");
  // The name asked for only begins like the elements present, and that must not count as a match.
  EXPECT_FALSE(dom::FirstOrSubstitute(doc.first_child(), "nc:PersonNameText"));
}

TEST_F(XmlSubstitutesTest, ProfileTransactionReadsAsUnderTheNamesItStandsFor) {
  // Checks the fixture text first: if the builder's own transaction were invalid, the comparisons
  // below would prove little about real ones.
  fixture::ExpectSchemaValid(ProfileTransaction());
  // The names stood in for make no valid transaction (one is abstract).
  if (const auto errors = fixture::SchemaErrors(NamedTransaction())) {
    EXPECT_NE(errors->find("DomainDefinedDescriptiveDetail"), std::string::npos) << *errors;
  }
  // The named form is read first and its rows are copied into a vector, because opening the second
  // transaction replaces the content of the store.
  ASSERT_TRUE(fixture::OpenXml(NamedTransaction()));
  const std::vector<std::string> named = Shown();
  ASSERT_TRUE(fixture::OpenXml(ProfileTransaction()));
  EXPECT_EQ(Shown(), named);
  // The streamed front() is evaluated only when the expectation fails, that is when the list has
  // at least one entry.
  EXPECT_TRUE(messages.empty()) << messages.front();
  // Not vacuous: the values that only the stand-ins hold are shown.
  const std::pair<std::string_view, std::string> values[] = {
      {"DAI", "DEST01"}, {"ORI", "ORIG01"}, {"TOT", "CPS"}, {"ANM_DAN", "Destination agency"}};
  for (const auto& [name, value] : values) EXPECT_EQ(Text(1, 0, name), value) << name;
  EXPECT_EQ(Text(2, 0, "NAM_NM4"), "Lovelace");
  EXPECT_EQ(Text(2, 0, "SEX"), "F");
  EXPECT_EQ(Text(2, 0, "IRN"), "IRN-7");
  EXPECT_EQ(Text(14, 1, "HLL"), "2");
  // The three vertices are (1,4), (2,5) and (3,6); this text collects their first coordinates in
  // document order, joined by the store's list separator.
  EXPECT_EQ(Text(14, 1, "ASEG_HPO"), "1" + S().list_separator + "2" + S().list_separator + "3");
  EXPECT_EQ(Text(14, 1, "ASEG_NOP"), "3");
  ASSERT_NE(FindRecordByIdc(14, 1), nullptr);
  EXPECT_EQ(FindRecordByIdc(14, 1)->image_length, 4);
}

// One edit of a field under each stand-in: it changes the element the
// transaction holds, adds none under the name it stands in for, and the
// transaction still validates.
TEST_F(XmlSubstitutesTest, EditsGoIntoTheStandInsTheTransactionHolds) {
  // Holds one horizontal value for each of the three vertices of the polygon, so the edit changes
  // coordinates without changing their number.
  const std::string list = "7" + Store().list_separator + "8" + Store().list_separator + "9";
  struct Edit {
    int type, idc, field;
    const char* mnemonic;
    // What is written is also what Text must return afterwards, so one value serves as both input
    // and expected result.
    std::string value;
    const char* text;        // the reader's text that shows it
    std::string_view held;   // the stand-in, present once before and after
  };
  // An empty mnemonic addresses the field as a whole, and a filled one picks a single item of it,
  // such as the surname inside the name field.
  const Edit edits[] = {
      {1, 0, 7, "", "DEST02", "DAI", "int-i:TransactionDestinationOrganization"},
      {1, 0, 17, "ANM_OAN", "Other agency", "ANM_OAN", "int-i:TransactionOriginatingOrganization"},
      {1, 0, 4, "", "MPS", "TOT", "int-i:TransactionCategoryCode"},
      {2, 0, 39, "", "M", "SEX", "int-i:DomainDefinedDescriptiveDetail"},
      {2, 0, 30, "NAM_NM4", "Byron", "NAM_NM4", "int-i:DomainDefinedDescriptiveDetail"},
      {2, 0, 90, "", "IRN-8", "IRN", "int-i:DomainDefinedDescriptiveDetail"},
      {14, 1, 6, "", "3", "HLL", "itl:FingerprintImage"},
      // absent: created inside the stand-in at the place its sequence gives
      {14, 1, 8, "", "1", "SLC", "itl:FingerprintImage"},
      {14, 1, 25, "ASEG_NOP", "3", "ASEG_NOP", "itl:PositionPolygonVertexQuantity"},
      {14, 1, 25, "ASEG_HPO", list, "ASEG_HPO", "itl:FingerprintImageSegmentPositionPolygon"},
  };
  // Each edit starts from a freshly opened transaction, so it can't depend on an earlier one and a
  // failure belongs to the edit named in the trace.
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.text);
    ASSERT_TRUE(fixture::OpenXml(ProfileTransaction()));
    ASSERT_EQ(CountNamed(Root(), e.held), 1);
    // Cleared after opening, so that the check below sees only what the edit itself reports.
    messages.clear();
    // On success the setter returns the IDC of the record it changed, which is 0 for the Type-1
    // and Type-2 edits and 1 for the Type-14 ones.
    EXPECT_EQ(XmlSetRecordField(e.type, e.idc, e.field, e.mnemonic, e.value), e.idc);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(Text(e.type, e.idc, e.text), e.value);
    EXPECT_EQ(CountNamed(Root(), e.held), 1);
    for (const StandIn& s : kStandIns) EXPECT_EQ(CountNamed(Root(), s.named), 0) << s.named;
    fixture::ExpectSchemaValid(Saved());
  }
}

TEST_F(XmlSubstitutesTest, ReplacedImageStaysOneImageInTheStandIn) {
  ASSERT_TRUE(fixture::OpenXml(ProfileTransaction()));
  // Five bytes against the four of the original image, so the length alone shows which of the two
  // the record holds.
  const std::vector<uint8_t> bytes = {9, 8, 7, 6, 5};
  ASSERT_TRUE(XmlPutBinaryData(14, 1, bytes.data(), 5, "NONE", 0, 2, 2).ok()) << S().last_error;
  const pugi::xml_node record = XmlFindRecordElement(14, 1);
  // Counts over the whole record, so an old image left behind in another container would be found
  // as well.
  EXPECT_EQ(CountNamed(record, "nc:BinaryBase64Object"), 1);
  EXPECT_EQ(CountNamed(record, "biom:FingerImpressionImage"), 0);
  EXPECT_EQ(dom::TextContent(dom::FindPath(record, "itl:FingerprintImage/nc:BinaryBase64Object")),
            fixture::Base64Of("\x09\x08\x07\x06\x05"));
  // The record in memory must follow the document: its length goes from 4 to 5 without the
  // transaction being opened again by the test.
  ASSERT_NE(FindRecordByIdc(14, 1), nullptr);
  EXPECT_EQ(FindRecordByIdc(14, 1)->image_length, 5);
  fixture::ExpectSchemaValid(Saved());
}

}  // namespace
