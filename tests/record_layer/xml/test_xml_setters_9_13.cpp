// The XML field setters of Types 9 to 13 beyond the generic round trip: the
// Type-9 record found through its image record, writes into the image
// element a record holds, repeated lists, and edits of whole transactions
// that leave every other field as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/record.h"
#include "record_layer/store.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Xml;
using fixture::XmlRecordHeader;

namespace {

// Name of the Type-9 record element. The same constant builds the test documents and looks the
// records up again, so the two can't drift apart.
constexpr std::string_view kMinutiae = "itl:PackageMinutiaeRecord";
// Path from the package element down to the content summary. It is meant for FindPath with Root()
// as the start.
constexpr std::string_view kSummaryPath =
    "itl:PackageInformationRecord/biom:Transaction/biom:TransactionContentSummary";

// A package with its namespaces declared, as files carry them, and a Type-1
// record whose content summary lists the (type, IDC) pairs.
std::string Package(const std::vector<std::pair<std::string, std::string>>& entries, std::string_view records) {
  // The quantity counts the entries passed in, so the Type-1 record itself is not part of it: four
  // entries give "4". Nothing here compares the entries with `records`, so a caller has to keep
  // the two lists in step by hand.
  std::string summary = Xml("biom:ContentFirstRecordCategoryCode", "1") +
                        Xml("biom:ContentRecordQuantity", std::to_string(entries.size()));
  // One summary element per entry, in the caller's order. The IDC stands before the record type
  // inside each of them.
  for (const auto& [type, idc] : entries)
    summary += Xml("biom:ContentRecordSummary", Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc) +
                                                    Xml("biom:RecordCategoryCode", type));
  const std::string type1 = Xml("itl:PackageInformationRecord",
                                Xml("biom:RecordCategoryCode", "1") +
                                    Xml("biom:Transaction/biom:TransactionContentSummary", summary));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<itl:NISTBiometricInformationExchangePackage xmlns:itl=\"http://biometrics.nist.gov/standard/2011\" "
         "xmlns:biom=\"http://niem.gov/niem/biometrics/1.0\" xmlns:nc=\"http://niem.gov/niem/niem-core/2.0\">" +
         type1 + std::string(records) + "</itl:NISTBiometricInformationExchangePackage>";
}

// Helpers that look at an edit from two sides: Shown, Row and AllRows read the store's records,
// Elements and Count read the XML document. A setter has to keep both in agreement, so the tests
// usually check one of each after a call. The helpers look their record or elements up anew at
// each call and therefore give the state after the latest edit.
class XmlSetters9To13Test : public fixture::XmlStoreTest {
 protected:
  void SetUp() override { Init(); }
  std::string Shown(int type, int idc, std::string_view text) {
    NistRecord* record = Record(type, idc);
    const int slot = XmlTextSlot(type, text);
    return record && slot >= 0 ? std::string(record->Slot(slot)) : "<none>";
  }
  // Reads one row of the field table by number. Unlike Shown it gives the whole row, so a field of
  // several subfields comes back joined, as in "S1, R1". The row number is passed on unchecked.
  std::string Row(int type, int idc, int row) {
    NistRecord* record = Record(type, idc);
    return record ? std::string(record->field_table.Value(row)) : "<none>";
  }
  // The record elements of a type whose IDC reads as `idc`.
  std::vector<pugi::xml_node> Elements(std::string_view name, std::string_view idc) {
    // Walks the direct children of the package and collects every match instead of stopping at the
    // first. That lets a test demand a size of 1 and so notice a second record element made by
    // mistake. Callers that need the node use at(0), which throws on an empty list instead of
    // handing back a null node.
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node node = Root().first_child(); node; node = node.next_sibling())
      if (dom::HasName(node, name) &&
          dom::TextContent(dom::FindPath(node, "biom:ImageReferenceIdentification/nc:IdentificationID")) == idc)
        found.push_back(node);
    return found;
  }
  // Counts direct children, not deeper descendants. A null parent has no children in pugixml and
  // counts as 0, so an expected 0 says something about an element only where another check shows
  // that the parent exists.
  int Count(pugi::xml_node parent, std::string_view name) {
    int count = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
      count += dom::HasName(child, name) ? 1 : 0;
    return count;
  }
  // Every row of every record of Types 9 to 14: (type, IDC, row) -> value.
  std::map<std::tuple<int, std::string, int>, std::string> AllRows() {
    // Rows start at 1, and a row's number is its field number here. Empty rows are left out, so a
    // field that gains or loses its value shows up as an added or missing key when two maps are
    // compared. The IDC is part of the key as text; two records of one type with the same IDC
    // would share their keys.
    std::map<std::tuple<int, std::string, int>, std::string> rows;
    for (int type = 9; type <= 14; ++type)
      for (const auto& record : S().List(type))
        for (int row = 1; row < record->field_table.RowCount(); ++row)
          if (!record->field_table.Value(row).empty())
            rows[{type, record->IDC, row}] = std::string(record->field_table.Value(row));
    return rows;
  }
};

// An image record of each kind a Type-9 record may belong to, and others.
std::string LinkedTransaction() {
  // Each IDC stands for one situation: 5 has a Type-14 image and no Type-9 record yet, 6 has just
  // a Type-10 record, and 7 has both a Type-4 image and a Type-9 record. The summary lists the
  // same four records, which gives a starting quantity of 4.
  return Package({{"14", "5"}, {"10", "6"}, {"4", "7"}, {"9", "7"}},
                 Xml("itl:PackageFingerprintImageRecord", XmlRecordHeader("14", "5")) +
                     Xml("itl:PackageFacialAndSMTImageRecord", XmlRecordHeader("10", "6")) +
                     Xml("itl:PackageHighResolutionGrayscaleImageRecord", XmlRecordHeader("4", "7")) +
                     Xml(kMinutiae, XmlRecordHeader("9", "7") + Xml("biom:MinutiaeFormatNISTStandardIndicator", "S")));
}

TEST_F(XmlSetters9To13Test, Type9RecordIsFoundThroughTheImageRecordOfItsIdc) {
  ASSERT_TRUE(fixture::OpenXml(LinkedTransaction()));
  // The saved text serves as the reference for the refused call below: comparing whole documents
  // also catches a stray record element or summary entry.
  const std::string before = Saved();

  // Only a Type-10 record holds IDC 6: no record, the document as it was.
  EXPECT_EQ(XmlSetRecordField(9, 6, 3, "", "x"), -1);
  // ASSERT rather than EXPECT, because the next check indexes messages[0].
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Error: Type-4 or Type-9 or Type-13 or Type-14 or Type-15 or Type-19\nrecord with supplied IDC (Image "
            "Designation Character) = 6 was not found in NIST file.\nUnable to Read Type-9 Record");
  EXPECT_EQ(Saved(), before);

  // IDC 5 belongs to a Type-14 record only: a Type-9 record joins it.
  EXPECT_EQ(XmlSetRecordField(9, 5, 3, "", ""), 5);
  // The new record is appended at the end of the package, so the last child is the one just made.
  // The handle is kept and read again after the next edit.
  pugi::xml_node linked = Root().last_child();
  EXPECT_EQ(std::string(linked.name()), kMinutiae);
  EXPECT_EQ(dom::TextContent(dom::FindPath(linked, "biom:ImageReferenceIdentification/nc:IdentificationID")), "5");
  EXPECT_EQ(dom::TextContent(dom::FirstChild(linked, "biom:RecordCategoryCode")), "9");
  // An empty value makes no element (the schemas refuse an empty code).
  EXPECT_FALSE(dom::FirstChild(linked, "biom:MinutiaeImpressionCaptureCategoryCode"));
  // Adding a record also has to keep the Type-1 summary true: the quantity goes from 4 to 5, and
  // the new entry, with IDC 5 and type 9, comes last.
  pugi::xml_node summary = dom::FindPath(Root(), kSummaryPath);
  EXPECT_EQ(dom::TextContent(dom::FirstChild(summary, "biom:ContentRecordQuantity")), "5");
  EXPECT_EQ(dom::TextContent(dom::FindPath(summary.last_child(), "biom:ImageReferenceIdentification/nc:IdentificationID")), "5");
  EXPECT_EQ(dom::TextContent(dom::FirstChild(summary.last_child(), "biom:RecordCategoryCode")), "9");
  // The record must exist in the store as well as in the document.
  ASSERT_NE(Record(9, 5), nullptr);

  // The same IDC again finds that record; an unknown finger reads back as 255.
  EXPECT_EQ(XmlSetRecordField(9, 5, 6, "", "255"), 5);
  // Still one element for IDC 5: the second call wrote into the record that the first one made.
  EXPECT_EQ(Elements(kMinutiae, "5").size(), 1u);
  EXPECT_EQ(Shown(9, 5, "FGP"), "255");
  EXPECT_EQ(dom::TextContent(dom::FindPath(linked, "itl:Minutiae/biom:MinutiaeFingerPositionCode")), "255");

  // IDC 7 is held by a Type-4 and a Type-9 record: the Type-9 element is written.
  EXPECT_EQ(XmlSetRecordField(9, 7, 4, "", "false"), 7);
  EXPECT_EQ(Elements(kMinutiae, "7").size(), 1u);
  EXPECT_EQ(Shown(9, 7, "FMT"), "false");
  // The earliest matching row wins; subfield rows need their number.
  EXPECT_EQ(XmlSetRecordField(9, 7, 10, "fgp", "3"), 7);
  // The call named row 10 together with "fgp". FGP, the row that field 6 wrote above, comes
  // earlier and takes the 3, while MIN stays empty. The lower-case spelling is accepted too.
  EXPECT_EQ(Shown(9, 7, "FGP"), "3");
  EXPECT_EQ(Shown(9, 7, "MIN"), "");
  // Neither of the next two calls may change the document, yet they return different values: 0 for
  // the first and the IDC, 7, for the second. A return value equal to the IDC is therefore no
  // proof that something was written. Together they add one message to the one from the start of
  // the test, which makes two.
  const std::string unchanged = Saved();
  // A call no row matches is refused with its message.
  EXPECT_EQ(XmlSetRecordField(9, 7, -1, "OFR_001", "x"), 0);
  EXPECT_EQ(XmlSetRecordField(9, 7, 138, "RCI_FI1", "x"), 7);
  EXPECT_EQ(Saved(), unchanged);
  EXPECT_EQ(messages.size(), 2u);
}

TEST_F(XmlSetters9To13Test, MinutiaeAndExtendedFeatureFieldsOfALinkedRecord) {
  ASSERT_TRUE(fixture::OpenXml(LinkedTransaction()));
  // A `field` of -1 leaves the search to the mnemonic, and an empty mnemonic leaves it to the
  // field number. `text` is the name under which Shown reads the value back, which may differ from
  // the mnemonic given: field 134 with "" reads back as M1_FGP. `path` starts at the Type-9 record
  // element.
  struct Case {
    int field;
    const char* mnemonic;
    const char* value;
    const char* text;
    const char* path;
    std::vector<ChangedSubfield> also = {};  // what else a new item of the field requires, in the same edit
  };
  // The cases run in order on one document. The first one creates the Type-9 record of IDC 5 and
  // the later ones add to it, so each case also has to cope with what the earlier ones left. The
  // last case passes field 351 with FMT, and the value goes to the same indicator element that
  // field 4 writes.
  const Case cases[] = {
      {12, "MRC_002X", "0100", "MRC_002X", "itl:Minutiae/itl:MinutiaeNISTStandard/itl:MinutiaDetail/biom:PositionHorizontalCoordinateValue",
       {{"MRC_001", "1"}, {"MRC_002Y", "0200"}, {"MRC_002T", "045"}}},
      {134, "", "255", "M1_FGP", "biom:INCITSMinutiae/biom:FingerImpressionImage/biom:FingerPositionCode"},
      {-1, "rwm", "1 2 3", "RWM", "biom:ExtendedFeatureSetMinutiae/biom:MinutiaeRidgeWavelengthMap/biom:MinutiaeRidgeWavelengthMapRowText"},
      {331, "MIN_MXC", "17", "MIN_MXC", "biom:ExtendedFeatureSetMinutiae/biom:EFSMinutia/biom:ImageLocationHorizontalCoordinateMeasure",
       {{"MIN_MYC", "18"}, {"MIN_MTD", "90"}, {"MIN_MTY", "E"}}},
      {333, "MRC_MIB", "2", "MRC_MIB", "biom:ExtendedFeatureSetMinutiae/biom:EFSRidgeCountItem/biom:MinutiaReferenceIdentification/nc:IdentificationID",
       {{"MRC_MIA", "1"}, {"MRC_MIR", "3"}}},
      {-1, "ULA", "note", "ULA", "biom:MinutiaeUniversalLatentWorkstationAnnotationText"},
      {-1, "DUI", "dev", "DUI", "biom:BiometricCaptureDetail/biom:CaptureDeviceIdentification/nc:IdentificationID"},
      {351, "FMT", "true", "FMT", "biom:MinutiaeFormatNISTStandardIndicator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // An item with required companions goes through the call that takes several rows, so that it
    // is complete within a single edit. The other cases use the plain single-field setter, which
    // covers both entry points.
    if (c.also.empty()) {
      EXPECT_EQ(XmlSetRecordField(9, 5, c.field, c.mnemonic, c.value), 5);
    } else {
      // The row under test comes first and its companions follow.
      std::vector<ChangedSubfield> rows = {{c.mnemonic, c.value}};
      rows.insert(rows.end(), c.also.begin(), c.also.end());
      EXPECT_EQ(XmlSetRecordFieldsOutcome(9, 5, c.field, rows).value, 5) << S().last_error;
    }
    // The value is checked on both sides: in the store's text slot and at the expected place in
    // the XML.
    EXPECT_EQ(Shown(9, 5, c.text), c.value);
    EXPECT_EQ(dom::TextContent(dom::FindPath(Elements(kMinutiae, "5").at(0), c.path)), c.value);
  }
  // The two endpoints of a temporary line each have their own elements, in
  // the schema's order x, y, x, y whatever the order of the rows.
  const ChangedSubfield line_rows[] = {{"TPL_TXA", "10"}, {"TPL_TYB", "21"}, {"TPL_TYA", "11"},
                                       {"TPL_TXB", "20"}, {"TPL_TLC", "FF0000"}, {"TPL_TLT", "2"}};
  // The rows are passed as TXA, TYB, TYA, TXB on purpose, so an editor that just appended elements
  // in the order of the rows would fail the comparison below.
  EXPECT_EQ(XmlSetRecordFieldsOutcome(9, 5, 380, line_rows).value, 5) << S().last_error;
  pugi::xml_node line = dom::FindPath(Elements(kMinutiae, "5").at(0), "biom:ExtendedFeatureSetMinutiae/biom:EFSTemporaryLine");
  std::string order;
  // Joins name and text of each child in document order, so one string comparison covers the
  // names, the values, their sequence and the absence of extra elements.
  for (pugi::xml_node child : line.children()) order += std::string(child.name()) + "=" + child.text().get() + " ";
  EXPECT_EQ(order,
            "biom:ImageLocationHorizontalCoordinateMeasure=10 biom:ImageLocationVerticalCoordinateMeasure=11 "
            "biom:ImageLocationHorizontalCoordinateMeasure=20 biom:ImageLocationVerticalCoordinateMeasure=21 "
            "biom:FeatureLineColorValue=FF0000 biom:FeatureLineThicknessValue=2 ");
  // Both endpoints use the same two element names, so position alone tells A from B. Reading all
  // four back shows that the first x, y pair goes to A and the second to B.
  EXPECT_EQ(Shown(9, 5, "TPL_TXA") + " " + Shown(9, 5, "TPL_TYA") + " " + Shown(9, 5, "TPL_TXB") + " " +
                Shown(9, 5, "TPL_TYB"),
            "10 11 20 21");
  EXPECT_TRUE(messages.empty());
}

// A polygon's value is its vertices, x and y each, as the grid separates
// items: written as one vertex element per pair, in place of what the
// polygon held (an earlier editor's text too), and read back as set.
TEST_F(XmlSetters9To13Test, PolygonsAreWrittenAsTheirVertices) {
  const std::string efs = "biom:ExtendedFeatureSetMinutiae/";
  ASSERT_TRUE(fixture::OpenXml(Package(
      {{"14", "5"}, {"9", "5"}},
      Xml("itl:PackageFingerprintImageRecord", XmlRecordHeader("14", "5")) +
          Xml(kMinutiae, XmlRecordHeader("9", "5") +
                             Xml(efs + "biom:FrictionRidgeImageRegionOfInterest/biom:ImageSegmentPolygon",
                                 "10,20-30,40-50,60")))));
  EXPECT_EQ(Shown(9, 5, "ROI_ROP"), "10,20-30,40-50,60");  // the earlier text reads as it is
  // The separator is taken from the store instead of being written out, since the values must be
  // split and joined with the one in use there.
  const std::string sep = S().list_separator;
  // The negative last coordinate checks that a minus sign stays part of its number. The earlier
  // text form, "10,20-30,40", used the same character between vertices.
  const std::string triangle = "10" + sep + "20" + sep + "30" + sep + "40" + sep + "50" + sep + "-60";
  const std::string square = "1" + sep + "2" + sep + "3" + sep + "4" + sep + "5" + sep + "6" + sep + "7" + sep + "8";
  // RS separates the repeated items of a field. In the DIS_DFP case it divides two polygons,
  // square then triangle, and in DIS_DIT it divides the two codes that go with them.
  const std::string rs(1, static_cast<char>(RS));
  struct Case {
    int field;
    const char* mnemonic;
    const char* polygon;  // below the EFS element
    std::string value;
    int vertices;  // in the first polygon
  };
  // ROI_ROP is set twice in a row. The triangle replaces the text the document came with, then the
  // square replaces the triangle; a total of 4 vertices instead of 7 shows that the old ones were
  // removed.
  const Case cases[] = {
      {300, "ROI_ROP", "biom:FrictionRidgeImageRegionOfInterest/biom:ImageSegmentPolygon", triangle, 3},
      {300, "ROI_ROP", "biom:FrictionRidgeImageRegionOfInterest/biom:ImageSegmentPolygon", square, 4},
      {302, "FPP_SGP", "biom:MinutiaeFrictionRidgeLocation/biom:ImageSegmentPolygon", square, 4},
      {324, "DIS_DFP", "biom:MinutiaeDistinctiveFeature/biom:ImageSegmentPolygon", square + rs + triangle, 4},
      {357, "LQI_LQP", "biom:MinutiaeLocalQualityIssues/biom:ImageSegmentPolygon", triangle, 3},
      {360, "AOC_AOP", "biom:FrictionRidgeImageAreaOfCorrespondence/biom:ImageSegmentPolygon", triangle, 3},
  };
  // What a new element of each field requires beside its polygon.
  const std::map<int, ChangedSubfield> also = {{302, {"FPP_FGP", "1"}},
                                               {324, {"DIS_DIT", "SCAR" + rs + "WART"}},
                                               {357, {"LQI_LQT", "SMEAR"}},
                                               {360, {"AOC_CIR", "1"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mnemonic + std::string(" ") + std::to_string(c.vertices));
    std::vector<ChangedSubfield> rows = {{c.mnemonic, c.value}};
    // Field 300 has no entry in the map, so its polygon is sent by itself.
    if (also.contains(c.field)) rows.push_back(also.at(c.field));
    ASSERT_EQ(XmlSetRecordFieldsOutcome(9, 5, c.field, rows).value, 5) << S().last_error;
    EXPECT_EQ(Shown(9, 5, c.mnemonic), c.value);
    const pugi::xml_node polygon = dom::FindPath(Elements(kMinutiae, "5").at(0), efs + c.polygon);
    // Lists every child node, not just the elements. A text node has an empty name in pugixml and
    // would still add a space, so leftover text such as "10,20-30,40-50,60" makes the comparison
    // fail.
    std::string held;
    for (pugi::xml_node child = polygon.first_child(); child; child = child.next_sibling())
      held += std::string(child.name()) + " ";
    std::string expected;
    for (int k = 0; k < c.vertices; ++k) expected += "biom:ImageSegmentVertex ";
    EXPECT_EQ(held, expected);
    // The first child of the first vertex must hold x, which is the value up to the first
    // separator: "10" for the triangle, "1" for the square. The next check finds y as the last
    // child of that vertex.
    EXPECT_EQ(dom::TextContent(polygon.first_child().first_child()), c.value.substr(0, c.value.find(sep)));
    EXPECT_STREQ(polygon.first_child().last_child().name(), "biom:ImageLocationVerticalCoordinateMeasure");
  }
  // The streamed part is evaluated only when the check fails, that is, when there is at least one
  // message, so front() is not called on an empty list.
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(XmlSetters9To13Test, ImageRowsWriteIntoTheImageElementTheRecordHolds) {
  ASSERT_TRUE(fixture::OpenXml(Package(
      {{"10", "1"}, {"13", "2"}},
      Xml("itl:PackageFacialAndSMTImageRecord",
          XmlRecordHeader("10", "1") + Xml("biom:PhysicalFeatureImage", Xml("biom:ImageCategoryCode", "TATTOO"))) +
          Xml("itl:PackageLatentImageRecord",
              XmlRecordHeader("13", "2") +
                  Xml("biom:FingerImpressionImage", Xml("biom:FingerPositionCode", "2") +
                                                        Xml("biom:FingerprintImageQuality/biom:QualityValue", "40"))))));
  // This handle is taken before the edits and read after them, so the checks below look at the
  // element the document was opened with.
  pugi::xml_node face = Elements("itl:PackageFacialAndSMTImageRecord", "1").at(0);
  // Overwrites the "TATTOO" inside the existing feature image.
  EXPECT_EQ(XmlSetRecordField(10, 1, 3, "", "SCAR"), 1);
  // A feature image has no place for lighting artifacts: refused.
  EXPECT_EQ(XmlSetRecordField(10, 1, 19, "", "F, H"), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("field 19 (LAF) has no element in the XML schemas"), std::string::npos) << messages[0];
  // Cleared after each expected refusal so that the check at the end of the test covers just the
  // calls that should succeed.
  messages.clear();
  // Nor for the face's boundary, its vertices among it (they would make a
  // face image beside the feature image).
  const std::string before = dom::SaveDocument(*S().xml_document);
  // A complete boundary of three vertices, (1, 2), (5, 6) and (9, 8), so the refusal can't be put
  // down to missing companions. It has to come from the kind of image the record holds.
  const ChangedSubfield boundary[] = {
      {"FPFI_BYC", "P"}, {"FPFI_NOP", "3"}, {"FPFI_HPO", "1, 5, 9"}, {"FPFI_VPO", "2, 6, 8"}};
  EXPECT_EQ(XmlSetRecordFieldsOutcome(10, 1, 15, boundary).status, XmlSetStatus::kRefused);
  EXPECT_EQ(dom::SaveDocument(*S().xml_document), before);
  // The same subfield through the single-field setter: it reports the refusal by returning 0 and
  // by a message, where the other call gives a status.
  EXPECT_EQ(XmlSetRecordField(10, 1, 15, "FPFI_HPO", "1, 5, 9"), 0);
  EXPECT_EQ(dom::SaveDocument(*S().xml_document), before);
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("field 15 (FPFI_HPO) has no place in this record"), std::string::npos)
      << messages.back();
  messages.clear();
  EXPECT_FALSE(dom::FirstChild(face, "biom:FaceImage"));
  // This also proves that the feature image exists, without which the count of 0 on the next line
  // would say nothing.
  EXPECT_EQ(dom::TextContent(dom::FindPath(face, "biom:PhysicalFeatureImage/biom:ImageCategoryCode")), "SCAR");
  EXPECT_EQ(Count(dom::FirstChild(face, "biom:PhysicalFeatureImage"), "biom:FaceImageLightingArtifactsCode"), 0);
  EXPECT_EQ(Shown(10, 1, "IMT"), "SCAR");
  EXPECT_EQ(Row(10, 1, 19), "");

  // This record came with a finger impression image. Both edits must replace the values in it, 2
  // by 255 and 40 by 77, and must not start a friction-ridge image beside it.
  pugi::xml_node latent = Elements("itl:PackageLatentImageRecord", "2").at(0);
  EXPECT_EQ(XmlSetRecordField(13, 2, 13, "", "255"), 2);
  EXPECT_EQ(XmlSetRecordField(13, 2, 24, "LQM_QVU", "77"), 2);
  EXPECT_FALSE(dom::FirstChild(latent, "biom:FrictionRidgeImage"));
  EXPECT_EQ(dom::TextContent(dom::FindPath(latent, "biom:FingerImpressionImage/biom:FingerPositionCode")), "255");
  EXPECT_EQ(Shown(13, 2, "FGP"), "255");
  EXPECT_EQ(dom::TextContent(dom::FindPath(latent, "biom:FingerImpressionImage/biom:FingerprintImageQuality/biom:QualityValue")), "77");
  EXPECT_EQ(Shown(13, 2, "LQM_QVU"), "77");

  // A new latent record takes the friction-ridge kind of each element.
  const int idc = XmlSetRecordField(13, -1, -1, "hps", "500");
  ASSERT_GT(idc, 2);
  // The results of this call and of the quality edit are not looked at here; the checks of the
  // document below would show a failure of either.
  XmlSetRecordField(13, idc, -1, "FGP", "1");
  const ChangedSubfield quality[] = {{"LQM_FRMP", "2"}, {"LQM_QVU", "50"}, {"LQM_QAV", "1"}, {"LQM_QAP", "2"}};
  XmlSetRecordFieldsOutcome(13, idc, 24, quality);
  pugi::xml_node created = Root().last_child();
  EXPECT_EQ(dom::TextContent(dom::FindPath(created, "biom:FrictionRidgeImage/biom:ImageHorizontalPixelDensityValue")), "500");
  // The position code occurs twice in the new record, directly under the image and again inside
  // its quality element. FGP is set to 1 and LQM_FRMP to 2 so that a mix-up of the two places
  // can't go unnoticed.
  EXPECT_EQ(dom::TextContent(dom::FindPath(created, "biom:FrictionRidgeImage/biom:FrictionRidgePositionCode")), "1");
  EXPECT_EQ(dom::TextContent(dom::FindPath(created, "biom:FrictionRidgeImage/biom:FrictionRidgeImageQuality/biom:FrictionRidgePositionCode")), "2");
  // Three separate edits must share one image element.
  EXPECT_EQ(Count(created, "biom:FrictionRidgeImage"), 1);
  EXPECT_EQ(Shown(13, idc, "FGP"), "1");
  EXPECT_EQ(Shown(13, idc, "LQM_FRMP"), "2");
  EXPECT_TRUE(messages.empty());
}

TEST_F(XmlSetters9To13Test, RepeatedItemsAreOneElementEach) {
  ASSERT_TRUE(fixture::OpenXml(Package(
      {{"10", "1"}, {"11", "2"}, {"12", "3"}},
      Xml("itl:PackageFacialAndSMTImageRecord", XmlRecordHeader("10", "1")) +
          // (The speaker characteristics hold the segments they require.)
          Xml("itl:PackageVoiceDataRecord",
              XmlRecordHeader("11", "2") +
                  Xml("biom:ForensicInvestigatoryVoiceDetail/biom:SegmentSpeakerCharacteristicsInformation/"
                      "biom:SegmentIdentifierList/biom:SegmentIdentifier",
                      "1")) +
          Xml("itl:PackageForensicDentalDataRecord", XmlRecordHeader("12", "3")))));
  // `parent` is the path from the record to the element that holds the items, and "" means the
  // record itself. `item` is the name of the repeated element, and `row` the field-table row that
  // shows the list. The default letters serve where any text will do; a case overrides them where
  // its element needs codes or numbers.
  struct Case {
    int type, idc, field;
    const char* mnemonic;
    const char* parent;
    const char* item;
    int row;
    // Three items of the element's form, the middle one, and one other.
    const char* three = "P, Q, R";
    const char* middle = "Q";
    const char* other = "Z";
  };
  const Case cases[] = {
      {10, 1, 44, "", "biom:FaceImage", "biom:ImageTransformationCode", 44, "AGE, CROP, GRAY", "CROP", "AXIS"},  // (10.028 takes two hair colours at most)
      {11, 2, 34, "", "biom:ForensicInvestigatoryVoiceDetail/biom:VocalCollisionIdentifierList", "biom:SegmentIdentifier", 34,
       "7, 8, 9", "8", "5"},
      {11, 2, 37, "SCC_T2C",
       "biom:ForensicInvestigatoryVoiceDetail/biom:SegmentSpeakerCharacteristicsInformation/"
       "biom:Type2CrossReferenceIdentificationList",
       "biom:Type2CrossReferenceIdentification", 37},
      {12, 3, 990, "", "", "biom:Type10CrossReferenceIdentification", 990},
  };
  // A face image has no place for a lip print: refused, the document as it was.
  const std::string before = dom::SaveDocument(*S().xml_document);
  EXPECT_EQ(XmlSetRecordField(10, 1, 49, "CID_ULCL", "P, Q, R"), 0);
  EXPECT_TRUE(dom::SaveDocument(*S().xml_document) == before);
  ASSERT_EQ(messages.size(), 1u);
  messages.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "." + std::to_string(c.field) + c.mnemonic);
    // Looks the parent up again at each use. Elements such as biom:FaceImage are not in the
    // package text above and come into being with the first edit, so a node fetched beforehand
    // would be null.
    auto parent = [&] {
      pugi::xml_node record = S().xml_document->document_element().first_child();
      while (record && XmlRecordTypeOf(record.name()) != c.type) record = record.next_sibling();
      return *c.parent ? dom::FindPath(record, c.parent) : record;
    };
    // Three items in one value must become three elements, not one element holding the whole list.
    EXPECT_EQ(XmlSetRecordField(c.type, c.idc, c.field, c.mnemonic, c.three), c.idc);
    EXPECT_EQ(Count(parent(), c.item), 3);
    // Searches within the row instead of comparing it whole, since a row may show other subfields
    // too, as field 37 does with its segment identifiers.
    EXPECT_NE(Row(c.type, c.idc, c.row).find(c.three), std::string::npos);
    // A shorter list replaces the longer one: one element is left, and the middle item is gone
    // from the row as well.
    EXPECT_EQ(XmlSetRecordField(c.type, c.idc, c.field, c.mnemonic, c.other), c.idc);
    EXPECT_EQ(Count(parent(), c.item), 1);
    EXPECT_EQ(Row(c.type, c.idc, c.row).find(c.middle), std::string::npos);
    EXPECT_NE(Row(c.type, c.idc, c.row).find(c.other), std::string::npos);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(XmlSetters9To13Test, RecordLevelFieldsKeepTheirIdentificationElement) {
  ASSERT_TRUE(fixture::OpenXml(Package(
      {{"10", "1"}, {"11", "2"}},
      Xml("itl:PackageFacialAndSMTImageRecord",
          XmlRecordHeader("10", "1") + Xml("biom:Type2CrossReferenceIdentification/nc:IdentificationID", "8")) +
          Xml("itl:PackageVoiceDataRecord",
              XmlRecordHeader("11", "2") +
                  Xml("biom:SourceRepresentation/biom:SourceIdentification/nc:IdentificationID", "S1")))));
  // The new reference must replace the 8 inside nc:IdentificationID and not become direct text of
  // the element around it.
  EXPECT_EQ(XmlSetRecordField(10, 1, 992, "", "9"), 1);
  EXPECT_EQ(Shown(10, 1, "T2C"), "9");
  EXPECT_EQ(dom::TextContent(dom::FindPath(Elements("itl:PackageFacialAndSMTImageRecord", "1").at(0),
                                           "biom:Type2CrossReferenceIdentification/nc:IdentificationID")),
            "9");
  EXPECT_EQ(Row(11, 2, 997), "S1");
  // Setting the second subfield must leave the first alone: the row goes from "S1" to "S1, R1".
  EXPECT_EQ(XmlSetRecordField(11, 2, 997, "SOR_RSP", "R1"), 2);
  EXPECT_EQ(Row(11, 2, 997), "S1, R1");
  EXPECT_EQ(XmlSetRecordField(11, 2, 994, "", "file.wav"), 2);
  EXPECT_EQ(Shown(11, 2, "EFR"), "file.wav");
  EXPECT_TRUE(messages.empty());
}

// A transaction as files carry it (comments, namespaces, several kinds of
// records); one field of each type edited, every other row stays.
TEST_F(XmlSetters9To13Test, EditsLeaveEveryOtherFieldOfATransactionAsItWas) {
  // One record of each type from 9 to 14, each with content of its own, so that damage done by an
  // edit to a neighbouring record has something to show on. The comment stands between two record
  // elements, where a rewrite of the package could lose it.
  const std::string records =
      "<!-- minutiae of the slap -->" +
      Xml("itl:PackageFingerprintImageRecord",
          XmlRecordHeader("14", "1") + Xml("biom:FingerprintImage/biom:ImageHorizontalLineLengthPixelQuantity", "800")) +
      Xml(kMinutiae, XmlRecordHeader("9", "1") + Xml("biom:MinutiaeImpressionCaptureCategoryCode", "0") +
                         Xml("biom:MinutiaeFormatNISTStandardIndicator", "U") +
                         Xml("biom:INCITSMinutiae/biom:MinutiaeQuantity", "12")) +
      Xml("itl:PackageFacialAndSMTImageRecord",
          XmlRecordHeader("10", "2") + Xml("biom:FaceImage", Xml("biom:ImageCategoryCode", "FACE") +
                                                                 Xml("biom:ImageColorSpaceCode", "SRGB"))) +
      Xml("itl:PackageVoiceDataRecord", XmlRecordHeader("11", "3") +
                                            Xml("biom:ForensicInvestigatoryVoiceDetail/biom:RecordCreationDate", "2020")) +
      Xml("itl:PackageForensicDentalDataRecord",
          XmlRecordHeader("12", "4") + Xml("biom:ForensicDentalOralDetail/biom:ForensicDentalCommentText", "c")) +
      Xml("itl:PackageLatentImageRecord",
          XmlRecordHeader("13", "5") + Xml("biom:FrictionRidgeImage", Xml("biom:ImageCommentText", "latent") +
                                                                          Xml("biom:FrictionRidgePositionCode", "0")));
  ASSERT_TRUE(fixture::OpenXml(
      Package({{"14", "1"}, {"9", "1"}, {"10", "2"}, {"11", "3"}, {"12", "4"}, {"13", "5"}}, records)));
  struct Edit {
    int type, idc, field;
    const char* mnemonic;
    const char* value;
  };
  // One edit for each of the types 9 to 13. The Type-14 record is not edited, but AllRows covers
  // it, so it must stay the same throughout.
  const Edit edits[] = {
      {9, 1, 136, "", "13"}, {10, 2, 13, "", "12"}, {11, 2 + 1, 9, "", "2021-03-04"},
      {12, 4, 20, "", "d"},  {13, 5, 11, "", "WSQ20"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.type);
    // The expected state is the map from before the edit with one key set, or added if that row
    // was empty. Comparing whole maps then proves both that the value arrived and that no other
    // row of any listed record moved.
    auto rows = AllRows();
    rows[{e.type, std::to_string(e.idc), e.field}] = e.value;
    EXPECT_EQ(XmlSetRecordField(e.type, e.idc, e.field, e.mnemonic, e.value), e.idc);
    EXPECT_EQ(AllRows(), rows);
  }
  // Well-formed for an independent parser, comment kept, read back the same.
  const std::string text = Saved();
  // Loaded with pugixml directly, without the program's own reader. The default options of pugixml
  // drop comments, so the comment is looked for in the saved text instead.
  pugi::xml_document independent;
  ASSERT_TRUE(independent.load_string(text.c_str()));
  EXPECT_NE(text.find("<!-- minutiae of the slap -->"), std::string::npos);
  // Up to here the rows come from the records kept up to date by the edits. Opening the saved text
  // builds them anew from the XML, so equal maps mean that the edited records and the written
  // document say the same.
  const auto before = AllRows();
  ASSERT_TRUE(fixture::OpenXml(text));
  EXPECT_EQ(AllRows(), before);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
