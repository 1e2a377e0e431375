// An INT-I transaction whose Type-2 fields stand where the published schema
// puts them: every value read, each edit valid and confined to its element;
// and the setters' refusals (no place in the schemas, a value of the wrong
// form), each leaving the document byte-identical.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"
#include "support/xml_schema_check.h"

using namespace nist;
using fixture::Xml;

namespace {

class XmlIntITest : public fixture::XmlStoreTest {
 protected:
  void SetUp() override {
    Init();
    S().show_error_messages = true;
  }
};

std::string Name(const std::string& element, const std::string& given, const std::string& surname) {
  return Xml(element, Xml("nc:PersonGivenName", given) + Xml("nc:PersonSurName", surname));
}

// The Type-2 record of an INT-I transaction, every field of its own element
// where int-i.xsd has it.
std::string Type2Record() {
  const std::string subject =
      Xml("int-i:PersonAliases", Name("int-i:PersonName", "Al", "Ias")) +
      Xml("int-i:PersonBirthDateRange",
          Xml("nc:StartDate", Xml("nc:Date", "1970-01-01")) + Xml("nc:EndDate", Xml("nc:Date", "1971-12-31"))) +
      Name("int-i:PersonFather", "Jean", "Dupont") + Name("int-i:PersonMother", "Anne", "Martin");
  const std::string offence = Xml("int-i:OffenceDateTimeRange", Xml("nc:StartDate", Xml("nc:Date", "2019-05-01")) +
                                                                  Xml("nc:EndDate", Xml("nc:Date", "2019-05-09")));
  const std::string metadata =
      Xml("int-i:MiscellaneousIdentification",
          Xml("int-i:NationalPersonInquiryIdentifier",
              Xml("int-i:LocationCountryISO3166Alpha3Code", "FRA") + Xml("nc:IdentificationID", "NPI1")) +
              Xml("int-i:LatentCaseEvidenceIdentifier", "SQN1") + Xml("int-i:LatentIdentifier", "MID1") +
              Xml("int-i:LatentUniqueIdentifier", "LID1")) +
      Xml("int-i:RecordCreationDate", Xml("nc:Date", "2020-01-01")) +
      Xml("int-i:RecordLastUpdateDate", Xml("nc:DateTime", "2020-01-02T03:04:05Z"));
  const std::string detail =
      Xml("int-i:RecordActivity", Xml("biom:RecordCreationDate", Xml("nc:Date", "2019-12-31"))) +
      Xml("int-i:RecordSubject", subject) + Xml("int-i:RecordOffence", offence) + Xml("int-i:RecordMetadata", metadata);
  return Xml("itl:PackageDescriptiveTextRecord",
             fixture::XmlRecordHeader("2", "7") +
                 Xml("itl:UserDefinedDescriptiveDetail", Xml("int-i:DomainDefinedDescriptiveDetail", detail)));
}

TEST_F(XmlIntITest, Type2FieldsAtTheSchemaPlacesReadAndEditInPlace) {
  // Types 1, 9 and 14 by the editor (an INT-I TOT takes the INT-I element),
  // a second minutia beside the first, then the hand-made Type-2 record.
  ASSERT_EQ(NewXmlTransaction(), 1);
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CPS"}})
    ASSERT_EQ(XmlSetRecordField(1, 0, field, "", value), 0);
  const int t14 = XmlSetRecordField(14, -1, 13, "", "1");
  ASSERT_GE(t14, 0);
  ASSERT_EQ(XmlSetRecordField(14, t14, 3, "", "0"), t14);
  for (auto [field, mnemonic, value] : {std::tuple{4, "", "true"}, {6, "", "1"}, {3, "", "0"}})
    ASSERT_EQ(XmlSetRecordField(9, t14, field, mnemonic, value), t14) << field << mnemonic;
  const ChangedSubfield minutia_rows[] = {{"MRC_002T", "90"}, {"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}};
  ASSERT_EQ(XmlSetRecordFieldsOutcome(9, t14, 12, minutia_rows).value, t14) << S().last_error;
  for (auto [field, value] : {std::pair{11, "false"}, {10, "2"}}) ASSERT_EQ(XmlSetRecordField(9, t14, field, "", value), t14);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(dom::FindPathOrSubstitute(Root().child("itl:PackageInformationRecord"),
                                        "biom:Transaction/int-i:TransactionCategoryCode"));
  std::string text = Saved();
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(text.c_str()));
  pugi::xml_node minutia = document.select_node("//itl:MinutiaDetail").node();
  ASSERT_TRUE(minutia);
  minutia.parent().insert_copy_after(minutia, minutia).child("biom:MinutiaIdentification").child("nc:IdentificationID").text().set("2");
  std::ostringstream out;
  document.save(out, "", pugi::format_raw);
  text = out.str();
  text.insert(text.find("<itl:PackageFingerprintImageRecord"), Type2Record());
  ASSERT_TRUE(fixture::OpenXml(text));
  const auto errors = fixture::SchemaErrors(Saved());
  if (errors) {
    ASSERT_EQ(*errors, "");
  }

  // Every value reads, the joins with the grid's separator.
  const std::string sep = S().list_separator;
  auto name = [&](const std::string& given, const std::string& surname) {
    return sep + given + sep + sep + surname + sep + sep + sep;
  };
  struct Read {
    int row;
    std::string shown;
  };
  const Read reads[] = {
      {4, "2020-01-01"},           {5, "2020-01-02T03:04:05Z"},  {8, "SQN1"},
      {9, "MID1"},                 {19, "2019-12-31"},           {34, name("Al", "Ias")},
      {36, "1970-01-01" + sep + "1971-12-31"}, {56, "2019-05-01" + sep + "2019-05-09"},
      {75, name("Jean", "Dupont")}, {76, name("Anne", "Martin")}, {91, "FRA" + sep + "NPI1"},
      {93, "LID1"},
  };
  for (const Read& r : reads) EXPECT_EQ(RowShown(2, 7, r.row), r.shown) << r.row;
  EXPECT_EQ(RowShown(9, t14, 12).substr(0, 1), "1");

  // Each edit changes its element's text and nothing else, and validates.
  struct Edit {
    int field;
    const char* mnemonic;
    std::string value;
    const char* was;  // the element text it replaces
    const char* now;
  };
  const Edit edits[] = {
      {4, "", "2020-01-03", "2020-01-01", "2020-01-03"},  // nc:Date kept: the record holds it
      {5, "", "2021-02-03T04:05:06Z", "2020-01-02T03:04:05Z", "2021-02-03T04:05:06Z"},
      {8, "", "SQN2", "SQN1", "SQN2"},
      {9, "", "MID2", "MID1", "MID2"},
      {93, "", "LID2", "LID1", "LID2"},
      {19, "", "2019-12-30", "2019-12-31", "2019-12-30"},
      {36, "DBR_SDA", "1970-02-02", "1970-01-01", "1970-02-02"},
      {36, "DBR_EDA", "1971-11-30", "1971-12-31", "1971-11-30"},
      {56, "DOR_SDA", "2019-04-01", "2019-05-01", "2019-04-01"},
      {56, "DOR_EDA", "2019-06-09", "2019-05-09", "2019-06-09"},
      {75, "", name("Jacques", "Dupont"), "Jean", "Jacques"},
      {76, "", name("Anne", "Durand"), "Martin", "Durand"},
      {34, "", name("Al", "Ibis"), "Ias", "Ibis"},
      {91, "", "FRA" + sep + "NPI2", "NPI1", "NPI2"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(std::to_string(e.field) + " " + e.mnemonic);
    std::string expected = Saved();
    const std::string was = std::string(">") + e.was + "<";
    ASSERT_EQ(expected.find(was), expected.rfind(was));
    expected.replace(expected.find(was), was.size(), std::string(">") + e.now + "<");
    ASSERT_EQ(XmlSetRecordField(2, 7, e.field, e.mnemonic, e.value), 7);
    EXPECT_EQ(Saved(), expected);
    const auto after = fixture::SchemaErrors(Saved());
    if (after) {
      EXPECT_EQ(*after, "");
    }
  }
  EXPECT_TRUE(messages.empty()) << messages.front();

  // An earlier editor's whole name as the element's own text reads as it
  // is; a set writes the parts in its place, and the document validates.
  struct Old {
    const char* element;
    int field;
    std::string value;
  };
  const Old olds[] = {{"int-i:PersonFather", 75, name("Jean", "Dupont")},
                      {"int-i:PersonMother", 76, name("Anne", "Martin")},
                      {"int-i:PersonAliases", 34, name("Al", "Ias")}};
  ASSERT_TRUE(document.load_string(Saved().c_str()));
  for (const Old& old : olds) {
    pugi::xml_node element = document.select_node(("//" + std::string(old.element)).c_str()).node();
    while (element.first_child()) element.remove_child(element.first_child());
    element.text().set("Whole Name");
  }
  out.str("");
  document.save(out, "", pugi::format_raw);
  ASSERT_TRUE(fixture::OpenXml(out.str()));
  for (const Old& old : olds) {
    SCOPED_TRACE(old.element);
    EXPECT_EQ(RowShown(2, 7, old.field), "Whole Name");
    ASSERT_EQ(XmlSetRecordField(2, 7, old.field, "", old.value), 7);
    EXPECT_EQ(RowShown(2, 7, old.field), old.value);
  }
  EXPECT_EQ(Saved().find("Whole Name"), std::string::npos);
  if (const auto after = fixture::SchemaErrors(Saved())) {
    EXPECT_EQ(*after, "");
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Earlier files hold these values where the field maps put them: read.
TEST_F(XmlIntITest, ValuesAtTheEarlierPlacesStillRead) {
  const std::string detail =
      Xml("int-i:RecordSubject", Xml("int-i:PersonBirthDateRange", Xml("nc:StartDate", "1970-01-01")) +
                                     Xml("int-i:PersonFather", "Jean Dupont")) +
      Xml("int-i:RecordMetadata", Xml("int-i:LatentCaseEvidenceIdentifier", "SQN0") +
                                      Xml("int-i:MiscellaneousIdentification",
                                          Xml("int-i:NationalPersonInquiryIdentifier", "NPI0")));
  ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(
      Xml("itl:PackageDescriptiveTextRecord",
          fixture::XmlRecordHeader("2", "1") +
              Xml("itl:UserDefinedDescriptiveDetail", Xml("int-i:DomainDefinedDescriptiveDetail", detail))))));
  EXPECT_EQ(RowShown(2, 1, 8), "SQN0");
  EXPECT_EQ(RowShown(2, 1, 36).substr(0, 10), "1970-01-01");
  EXPECT_EQ(RowShown(2, 1, 75), "Jean Dupont");
  EXPECT_EQ(RowShown(2, 1, 91), "NPI0");
  // A write goes to the schema's place, which the reader takes first.
  ASSERT_EQ(XmlSetRecordField(2, 1, 8, "", "SQN1"), 1);
  EXPECT_TRUE(dom::FindPathOrSubstitute(Root().child("itl:PackageDescriptiveTextRecord"),
                                        "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/"
                                        "int-i:RecordMetadata/int-i:MiscellaneousIdentification/"
                                        "int-i:LatentCaseEvidenceIdentifier"));
  EXPECT_EQ(RowShown(2, 1, 8), "SQN1");
}

// A date without time goes to nc:Date, with time to nc:DateTime; a new
// transaction's TOT goes to the element whose code list holds it (a code of
// neither list is refused: see below).
TEST_F(XmlIntITest, NewElementsFollowTheValuesForm) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  const int idc = XmlSetRecordField(2, -1, 4, "", "2020-01-01");
  ASSERT_GE(idc, 0);
  ASSERT_EQ(XmlSetRecordField(2, idc, 5, "", "2020-01-01T01:02:03"), idc);
  const pugi::xml_node metadata = dom::FindPathOrSubstitute(
      Root().child("itl:PackageDescriptiveTextRecord"),
      "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/int-i:RecordMetadata");
  EXPECT_STREQ(metadata.child("int-i:RecordCreationDate").first_child().name(), "nc:Date");
  EXPECT_STREQ(metadata.child("int-i:RecordLastUpdateDate").first_child().name(), "nc:DateTime");
  struct Tot {
    const char* value;
    const char* element;
  };
  for (const Tot& t : {Tot{"CPS", "int-i:TransactionCategoryCode"}, Tot{"CAR", "biom:TransactionCategoryCode"}}) {
    ASSERT_EQ(NewXmlTransaction(), 1);
    ASSERT_EQ(XmlSetRecordField(1, 0, 4, "", t.value), 0);
    const pugi::xml_node transaction = Root().child("itl:PackageInformationRecord").child("biom:Transaction");
    EXPECT_STREQ(transaction.child(t.element).child_value(), t.value);
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Refusals: a field with no element where the record keeps it, a value its
// element's type cannot hold. The message names the field; nothing changes.
TEST_F(XmlIntITest, RefusalsLeaveTheDocumentByteIdentical) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  const int t14 = XmlSetRecordField(14, -1, 13, "", "1");
  const int t10 = XmlSetRecordField(10, -1, 3, "", "FACE");
  const int t2 = XmlSetRecordField(2, -1, 35, "", "1980-01-01");
  ASSERT_GE(t14, 0);
  ASSERT_GE(t10, 0);
  ASSERT_GE(t2, 0);
  ASSERT_EQ(XmlSetRecordField(9, t14, 4, "", "true"), t14);
  struct Refusal {
    int type, idc, field;
    const char* mnemonic;
    const char* value;
    const char* names;  // in the message
  };
  const Refusal refusals[] = {
      {14, t14, 998, "GEO_GRT", "by the river", "GEO_GRT"},
      {14, t14, 998, "GEO_LTD", "12", "GEO_LTD"},
      {10, t10, 50, "VID_VIVC", "EFNS", "VID_VIVC"},
      {9, t14, 4, "", "S", "a boolean"},
      {2, t2, 35, "", "1980-13-01", "a date"},
      {2, t2, 4, "", "yesterday", "a date"},
      {14, t14, 6, "", "4O", "an integer"},
      {14, t14, 13, "", "77", "one of the codes"},
      {14, -1, 13, "", "77", "field 13"},
      {18, -1, 18, "", "profile", "UDP"},  // abstract, no member in the schemas
      {1, 0, 4, "", "XYZ", "(TOT) takes one of the codes AMN"},  // in neither list of transaction codes
      // Long code lists and codes with blanks.
      {2, t2, 22, "POA_PA6", "XYZ", "(POA_PA6) takes one of the codes of its list (244 codes"},
      {11, -1, 36, "VSCD_LNG", "zz9", "(VSCD_LNG) takes one of the codes of its list (7589 codes, such as sns), not \"zz9\"."},
      {10, t10, 3, "", "RIGHTLEG", "RIGHT LEG|LEFT LEG"},
      // A polygon: 3 to 99 vertices, x and y each, all integers.
      {9, t14, 300, "ROI_ROP", "1, 2, 3, 4", "ROI_ROP"},
      {9, t14, 302, "FPP_SGP", "1, 2, 3, 4, 5", "vertices"},
      {9, t14, 324, "DIS_DFP", "1, 2, 3, 4, 5, x", "DIS_DFP"},
      {9, t14, 357, "LQI_LQP", "1,2-3,4-5,6", "LQI_LQP"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(std::string(r.mnemonic) + " " + r.value);
    const std::string before = Saved();
    messages.clear();
    EXPECT_EQ(XmlSetRecordField(r.type, r.idc, r.field, r.mnemonic, r.value), 0);
    EXPECT_EQ(Saved(), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(r.names), std::string::npos) << messages[0];
  }
  // A code of those lists is written, blanks collapsed as the schemas do.
  EXPECT_EQ(XmlSetRecordField(2, t2, 22, "POA_PA6", "FRA"), t2);
  EXPECT_EQ(XmlSetRecordField(10, t10, 3, "", "RIGHT  LEG"), t10);
}

// A value the document holds already, written back as it stands, writes
// nothing and is not refused, even where its element's type refuses it.
TEST_F(XmlIntITest, AHeldValueWrittenBackIsNotJudged) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  ASSERT_EQ(XmlSetRecordField(1, 0, 4, "", "CAR"), 0);
  std::string text = Saved();
  const size_t at = text.find(">CAR<");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 1, 3, "XYZ");
  ASSERT_TRUE(fixture::OpenXml(text));
  const std::string before = Saved();
  messages.clear();
  EXPECT_EQ(XmlSetRecordFieldOutcome(1, 0, 4, "", "XYZ").status, XmlSetStatus::kDone);
  EXPECT_EQ(Saved(), before);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(XmlSetRecordFieldOutcome(1, 0, 4, "", "XYY").status, XmlSetStatus::kRefused);
  EXPECT_EQ(Saved(), before);
}

}  // namespace
