// Values an INT-I transaction holds in parts: the names of the subject's
// father and mother and each alias edited part by part (a value that does
// not fit the parts refused), and a latent's delta angles and finger
// location read from the elements the schemas put them in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"
#include "support/xml_schema_check.h"

using namespace nist;
using fixture::Xml;

namespace {

const std::string kRs(1, '\x1E');

std::string Name(const std::string& element, const std::string& given, const std::string& surname) {
  return Xml(element, Xml("nc:PersonGivenName", given) + Xml("nc:PersonSurName", surname));
}

class XmlIntIPartsTest : public fixture::XmlStoreTest {
 protected:
  void SetUp() override {
    Init();
    S().show_error_messages = true;
  }

  // A valid INT-I transaction whose Type-2 record (IDC `idc`) holds two
  // aliases, the subject's sex and the father's name (`father`: his
  // element's content).
  std::string TransactionWithNames(const std::string& father) {
    EXPECT_EQ(NewXmlTransaction(), 1);
    for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CPS"}})
      EXPECT_EQ(XmlSetRecordField(1, 0, field, "", value), 0);
    idc = XmlSetRecordField(2, -1, 39, "", "M");
    EXPECT_GE(idc, 0);
    std::string text = Saved();
    const std::string sex = "<int-i:PersonSexCode>M</int-i:PersonSexCode>";
    const size_t at = text.find(sex);
    EXPECT_NE(at, std::string::npos);
    text.insert(at + sex.size(), Xml("int-i:PersonFather", father));
    text.insert(at, Xml("int-i:PersonAliases",
                        Name("int-i:PersonName", "Al", "Ias") + Name("int-i:PersonName", "Bo", "Nym")));
    return text;
  }
  int idc = 0;
};

TEST_F(XmlIntIPartsTest, NamesEditPartByPartAndAliasByAlias) {
  const std::string saved =
      TransactionWithNames(Xml("nc:PersonGivenName", "Jean") + Xml("nc:PersonSurName", "Dupont"));
  const std::string sep = S().list_separator;
  auto name = [&](const std::string& given, const std::string& surname) {
    return sep + given + sep + sep + surname + sep + sep + sep;
  };
  struct Edit {
    const char* what;
    int field;
    const char* mnemonic;
    std::string value;
    std::string from, to;  // the one change in the document
  };
  const Edit edits[] = {
      {"a typed name goes into its part", 75, "FFN_NM2", "Sabine Meyer-Huber", ">Jean<", ">Sabine Meyer-Huber<"},
      {"the second alias's part", 34, "AKA_NM4", "Ias" + kRs + "Nymm", ">Nym<", ">Nymm<"},
      {"the second alias whole", 34, "", name("Al", "Ias") + kRs + name("Bob", "Nym"), ">Bo<", ">Bob<"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    ASSERT_TRUE(fixture::OpenXml(saved));
    std::string expected = Saved();
    ASSERT_NE(expected.find(e.from), std::string::npos);
    expected.replace(expected.find(e.from), e.from.size(), e.to);
    EXPECT_EQ(XmlSetRecordField(2, idc, e.field, e.mnemonic, e.value), idc);
    EXPECT_EQ(Saved(), expected);
    if (const auto errors = fixture::SchemaErrors(Saved())) {
      EXPECT_EQ(*errors, "");
    }
  }
  EXPECT_TRUE(messages.empty()) << messages.front();

  // Every alias shows, one item each, in its parts and in the row.
  ASSERT_TRUE(fixture::OpenXml(saved));
  EXPECT_EQ(Shown(2, idc, "AKA_NM2"), "Al" + kRs + "Bo");
  EXPECT_EQ(RowShown(2, idc, 34), name("Al", "Ias") + kRs + name("Bo", "Nym"));
  EXPECT_EQ(Shown(2, idc, "FFN_NM4"), "Dupont");

  // Shown values written back change nothing; a value that does not fit
  // the parts is refused with a message naming them.
  struct Refusal {
    int field;
    std::string value;
  };
  for (const Refusal& w : {Refusal{34, RowShown(2, idc, 34)}, Refusal{75, RowShown(2, idc, 75)}}) {
    const std::string before = Saved();
    EXPECT_EQ(XmlSetRecordField(2, idc, w.field, "", w.value), idc);
    EXPECT_EQ(Saved(), before);
  }
  for (const Refusal& r : {Refusal{75, "Sabine Meyer-Huber"}, Refusal{34, name("Al", "Ias") + kRs + "Bo Nym"}}) {
    SCOPED_TRACE(r.value);
    const std::string before = Saved();
    messages.clear();
    EXPECT_EQ(XmlSetRecordField(2, idc, r.field, "", r.value), 0);
    EXPECT_EQ(Saved(), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Person given name"), std::string::npos) << messages[0];
  }

  // An earlier editor's whole name in the father's element, as text or as a
  // CDATA section, gives way to the part typed, and the document stays valid.
  for (const std::string whole : {"Jean Dupont", "<![CDATA[Jean Dupont]]>"}) {
    SCOPED_TRACE(whole);
    ASSERT_TRUE(fixture::OpenXml(TransactionWithNames(whole)));
    EXPECT_EQ(XmlSetRecordField(2, idc, 75, "FFN_NM2", "Sabine"), idc);
    EXPECT_EQ(Shown(2, idc, "FFN_NM2"), "Sabine");
    EXPECT_EQ(Saved().find("Jean Dupont"), std::string::npos);
    if (const auto errors = fixture::SchemaErrors(Saved())) {
      EXPECT_EQ(*errors, "");
    }
  }
}

std::string Delta(const std::string& x, const std::string& angles) {
  std::string inner = Xml("biom:PositionHorizontalCoordinateValue", x) + Xml("biom:PositionVerticalCoordinateValue", x);
  for (char angle : angles) inner += Xml("biom:ImageLocationThetaAngleMeasure", std::string(2, angle));
  return Xml("biom:FingerprintPatternDeltaLocation", inner);
}

std::string Vertex(const std::string& x, const std::string& y) {
  return Xml("biom:ImageSegmentVertex", Xml("biom:ImageLocationHorizontalCoordinateMeasure", x) +
                                             Xml("biom:ImageLocationVerticalCoordinateMeasure", y));
}

// A latent's INCITS deltas with their three angles each, and its finger
// position in the schemas' finger-location element.
TEST_F(XmlIntIPartsTest, DeltaAnglesAndFingerLocationRead) {
  const std::string efs =
      Xml("biom:MinutiaeFingerLocation",
          Xml("biom:FingerPositionCode", "2") +
              Xml("biom:ImageSegmentPolygon", Vertex("1", "2") + Vertex("3", "4") + Vertex("5", "6")));
  ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(
      Xml("itl:PackageMinutiaeRecord", fixture::XmlRecordHeader("9", "1") +
                                           Xml("biom:INCITSMinutiae", Delta("10", "123") + Delta("20", "456")) +
                                           Xml("biom:ExtendedFeatureSetMinutiae", efs)))));
  const std::string sep = S().list_separator;
  EXPECT_EQ(Shown(9, 1, "DIN_ANG1"), "11" + kRs + "44");
  EXPECT_EQ(Shown(9, 1, "ADA_ANG2"), "22" + kRs + "55");
  EXPECT_EQ(Shown(9, 1, "ADA_ANG3"), "33" + kRs + "66");
  EXPECT_EQ(RowShown(9, 1, 141), "22" + sep + "33" + kRs + "55" + sep + "66");
  EXPECT_EQ(Shown(9, 1, "FPP_FGP"), "2");
  EXPECT_EQ(Shown(9, 1, "FPP_SGP"), "1" + sep + "2" + sep + "3" + sep + "4" + sep + "5" + sep + "6");

  // The second delta's second angle is written where it is read; the shown
  // value written back changes nothing; a value of the wrong form is refused.
  std::string expected = Saved();
  expected.replace(expected.find(">55<"), 4, ">65<");
  EXPECT_EQ(XmlSetRecordField(9, 1, 141, "ADA_ANG2", "22" + kRs + "65"), 1);
  EXPECT_EQ(Saved(), expected);
  EXPECT_EQ(RowShown(9, 1, 141), "22" + sep + "33" + kRs + "65" + sep + "66");
  EXPECT_EQ(XmlSetRecordField(9, 1, 141, "ADA_ANG3", Shown(9, 1, "ADA_ANG3")), 1);
  EXPECT_EQ(Saved(), expected);
  EXPECT_EQ(XmlSetRecordField(9, 1, 141, "ADA_ANG3", "33" + kRs + "x"), 0);
  EXPECT_EQ(Saved(), expected);
  EXPECT_EQ(XmlSetRecordField(9, 1, 141, "ADA_ANG3", "33" + kRs + "360"), 0);  // the schemas' bound: 359
  EXPECT_EQ(Saved(), expected);

  // A part the finger location lacks goes into it, not into a second location.
  EXPECT_EQ(XmlSetRecordField(9, 1, 302, "FPP_FSM", "DST"), 1);
  const pugi::xml_node features = Root().child("itl:PackageMinutiaeRecord").child("biom:ExtendedFeatureSetMinutiae");
  EXPECT_STREQ(dom::FindPath(features, "biom:MinutiaeFingerLocation/biom:SegmentLocationCode").child_value(), "DST");
  EXPECT_FALSE(features.child("biom:MinutiaeFrictionRidgeLocation"));
}

}  // namespace
