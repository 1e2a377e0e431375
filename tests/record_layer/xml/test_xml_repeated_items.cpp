// Features a Type-9 record holds many of (minutiae, cores, deltas, ridge
// counts and the like) read whole, in document order, RS between the items
// as in the traditional encoding; a write of item k edits the k-th element.
// And documents of another schema refused on open, the held transaction kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/field_edit_setup.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/record.h"
#include "record_layer/store.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Xml;
using fixture::XmlPackage;

namespace {

const std::string kRs(1, '\x1E');
constexpr const char* kType9 = "itl:PackageMinutiaeRecord";

std::string Minutia(const std::string& id, const std::string& x, const std::string& y, const std::string& theta,
                    const std::string& neighbour = "", const std::string& count = "") {
  std::string inner = Xml("biom:PositionHorizontalCoordinateValue", x) + Xml("biom:PositionVerticalCoordinateValue", y) +
                      Xml("biom:MinutiaIdentification/nc:IdentificationID", id) +
                      Xml("biom:PositionThetaAngleMeasure", theta);
  if (!neighbour.empty())
    inner += Xml("biom:MinutiaRidgeCount", Xml("biom:RidgeCountReferenceIdentification/nc:IdentificationID",
                                               neighbour) + Xml("biom:RidgeCountValue", count));
  return Xml("itl:MinutiaDetail", inner);
}

std::string Point(const std::string& element, const std::string& x, const std::string& y) {
  return Xml(element, Xml("biom:PositionHorizontalCoordinateValue", x) + Xml("biom:PositionVerticalCoordinateValue", y));
}

// A Type-9 record of IDC 1 with the given minutiae, cores and deltas below
// itl:Minutiae, and whatever else the record holds.
std::string MinutiaeRecord(const std::string& minutiae, const std::string& cores_and_deltas,
                           const std::string& rest = "") {
  return Xml(kType9, Xml("biom:RecordCategoryCode", "9") +
                         Xml("biom:ImageReferenceIdentification/nc:IdentificationID", "1") +
                         Xml("biom:MinutiaeFormatNISTStandardIndicator", "true") +
                         Xml("itl:Minutiae", Xml("itl:MinutiaeNISTStandard",
                                                 minutiae + Xml("biom:MinutiaeQuantity", "3") +
                                                     Xml("biom:MinutiaeRidgeCountIndicator", "true")) +
                                                 cores_and_deltas) +
                         rest);
}

const std::string kThreeMinutiae = Minutia("1", "0100", "0200", "045", "2", "5") + Minutia("2", "0300", "0400", "090") +
                                   Minutia("3", "0500", "0600", "135", "1", "7");
const std::string kCoresAndDeltas =
    Point("biom:MinutiaeFingerCorePosition", "0110", "0220") + Point("biom:MinutiaeFingerCorePosition", "0330", "0440") +
    Point("biom:MinutiaeFingerDeltaPosition", "0550", "0660") + Point("biom:MinutiaeFingerDeltaPosition", "0770", "0880");
const std::string kIncitsAndEfs =
    Xml("biom:INCITSMinutiae",
        Xml("biom:INCITSMinutia", Xml("biom:MinutiaIdentification/nc:IdentificationID", "7") +
                                      Xml("biom:INCITSMinutiaLocation/biom:PositionHorizontalCoordinateValue", "11")) +
            Xml("biom:INCITSMinutia", Xml("biom:MinutiaIdentification/nc:IdentificationID", "8") +
                                          Xml("biom:INCITSMinutiaLocation/biom:PositionHorizontalCoordinateValue", "12")) +
            Xml("biom:FingerprintPatternCoreLocation", Xml("biom:PositionHorizontalCoordinateValue", "21")) +
            Xml("biom:FingerprintPatternCoreLocation", Xml("biom:PositionHorizontalCoordinateValue", "22"))) +
    Xml("biom:ExtendedFeatureSetMinutiae",
        Xml("biom:MinutiaeCore", Xml("biom:ImageLocationHorizontalCoordinateMeasure", "31")) +
            Xml("biom:MinutiaeCore", Xml("biom:ImageLocationHorizontalCoordinateMeasure", "32")) +
            Xml("biom:EFSMinutia", Xml("biom:ImageLocationHorizontalCoordinateMeasure", "41")) +
            Xml("biom:EFSMinutia", Xml("biom:ImageLocationHorizontalCoordinateMeasure", "42")) +
            Xml("biom:EFSMinutia", Xml("biom:ImageLocationHorizontalCoordinateMeasure", "43")));

// A write of some items of a field, and the one change it makes in the saved document.
struct ItemWrite {
  int type;
  int idc;
  int field;
  const char* mnemonic;
  std::string value;
  std::string from, to;
  std::string shown = {};  // what the text shows after, "" the value
};

class XmlRepeatedItemsTest : public fixture::XmlStoreTest {
 protected:
  void SetUp() override { Init(); }
  // Each write, in order, changes only its one element and reads back as written.
  void ExpectEachWriteChangesOnly(std::span<const ItemWrite> writes) {
    for (const ItemWrite& w : writes) {
      std::string expected = Saved();
      const size_t at = expected.find(w.from);
      ASSERT_NE(at, std::string::npos) << w.from;
      expected.replace(at, w.from.size(), w.to);
      ASSERT_EQ(XmlSetRecordField(w.type, w.idc, w.field, w.mnemonic, w.value), w.idc) << w.mnemonic;
      EXPECT_EQ(Saved(), expected) << w.mnemonic;
      EXPECT_EQ(Shown(w.type, w.idc, w.mnemonic), w.shown.empty() ? w.value : w.shown) << w.mnemonic;
    }
  }
  const NistRecord& Minutiae() { return *S().List(9).front(); }
  std::string Text(std::string_view name) { return std::string(Minutiae().Slot(XmlTextSlot(9, name))); }
  std::string Row(int row) { return std::string(Minutiae().field_table.Value(row)); }
};

TEST_F(XmlRepeatedItemsTest, EveryItemIsReadInDocumentOrder) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(MinutiaeRecord(kThreeMinutiae, kCoresAndDeltas, kIncitsAndEfs))));
  // Each subfield text holds every item; an item without the element gives an empty piece.
  const std::pair<const char*, std::string> texts[] = {
      {"MRC_001", "1" + kRs + "2" + kRs + "3"},
      {"MRC_002X", "0100" + kRs + "0300" + kRs + "0500"},
      {"MRC_002T", "045" + kRs + "090" + kRs + "135"},
      {"MRC_005", "2" + kRs + kRs + "1"},
      {"MRC_006", "5" + kRs + kRs + "7"},
      {"CRP_MXC", "0110" + kRs + "0330"},
      {"CRP_MYC", "0220" + kRs + "0440"},
      {"DLT_MXC", "0550" + kRs + "0770"},
      {"FMD_MAN", "7" + kRs + "8"},
      {"FMD_MXC", "11" + kRs + "12"},
      {"CIN_XCC", "21" + kRs + "22"},
      {"COR_CXC", "31" + kRs + "32"},
      {"MIN_MXC", "41" + kRs + "42" + kRs + "43"},
  };
  for (const auto& [name, value] : texts) EXPECT_EQ(Text(name), value) << name;
  // Rows: each item's fixed join, the items joined with RS as the traditional field shows them.
  EXPECT_EQ(Row(12), "1, 0100, 0200, 045, , , 2, 5" + kRs + "2, 0300, 0400, 090, , , , " + kRs +
                         "3, 0500, 0600, 135, , , 1, 7");
  EXPECT_EQ(Row(8), "0110, 0220" + kRs + "0330, 0440");
  EXPECT_EQ(Row(9), "0550, 0660" + kRs + "0770, 0880");
  EXPECT_EQ(Row(137), "7, 11, , , , " + kRs + "8, 12, , , , ");
  // Single-valued fields keep the first of their name.
  EXPECT_EQ(Row(10), "3");
  EXPECT_EQ(Row(4), "true");

  // The minutiae table (which the overlay draws) has a row per minutia.
  ASSERT_TRUE(Minutiae().minutiae_table);
  const TextGrid& table = *Minutiae().minutiae_table;
  ASSERT_EQ(table.RowCount(), 4);
  EXPECT_EQ(table.Cell(1, 2), "0300");
  EXPECT_EQ(table.Cell(2, 3), "0600");
  EXPECT_EQ(table.Cell(3, 3), "135");
  EXPECT_EQ(table.Cell(6, 1), "2,5");
  EXPECT_EQ(table.Cell(6, 2), "");

  // An unchanged re-read shows the same.
  const std::string row12 = Row(12);
  fixture::RereadXml();
  EXPECT_EQ(Row(12), row12);
}

TEST_F(XmlRepeatedItemsTest, OneItemReadsAsBeforeAndNoMinutiaeMakeNoTable) {
  ASSERT_TRUE(fixture::OpenXml(
      XmlPackage(MinutiaeRecord(Minutia("1", "0100", "0200", "045"), Point("biom:MinutiaeFingerCorePosition", "1", "2")))));
  EXPECT_EQ(Row(12), "1, 0100, 0200, 045, , , , ");
  EXPECT_EQ(Text("MRC_002X"), "0100");
  EXPECT_EQ(Row(8), "1, 2");
  ASSERT_TRUE(Minutiae().minutiae_table);
  EXPECT_EQ(Minutiae().minutiae_table->RowCount(), 2);

  ASSERT_TRUE(fixture::OpenXml(XmlPackage(MinutiaeRecord("", ""))));
  EXPECT_EQ(Row(12), ", , , , , , , ");
  EXPECT_FALSE(Minutiae().minutiae_table);
}

// Every field the XML reader reads item by item is one whose traditional form
// repeats (its subfield table says so), and the other way round.
TEST_F(XmlRepeatedItemsTest, ReadItemByItemExactlyWhereTheSubfieldTablesRepeat) {
  for (const SubfieldTypeTable& table : SubfieldTypeTables()) {
    const XmlRecordSpec* spec = XmlRecordSpecOf(table.record_type);
    ASSERT_NE(spec, nullptr);
    for (const SubfieldField& field : table.fields)
      EXPECT_EQ(field.repeated, !XmlRepeatedItemOf(*spec, field.field).empty())
          << "Type-" << table.record_type << " field " << field.field;
    for (const XmlRepeatedItem& item : spec->repeated_items)
      EXPECT_TRUE(SubfieldRepeated(table.record_type, item.row)) << item.row;
  }
}

// The traditional encoding and the XML one show the same field in the same
// form: as many RS pieces as items, in the field table and in the field
// dialog (the traditional plain edit lists them; the XML grid holds them).
TEST_F(XmlRepeatedItemsTest, TraditionalAndXmlShowTheItemsAlike) {
  using fixture::kRS;
  using fixture::kUS;
  const std::string field12 = "1" + kUS + "01000200045" + kUS + "63" + kUS + "A" + kRS + "2" + kUS + "03000400090" +
                              kUS + "63" + kUS + "B" + kRS + "3" + kUS + "05000600135" + kUS + "63" + kUS + "A";
  const std::vector<uint8_t> traditional =
      fixture::TransactionBuilder()
          .Tagged(9, 1, {{3, "0"}, {4, "S"}, {5, "AFIS" + kUS + "SYS"}, {6, "1"}, {10, "3"}, {11, "0"}, {12, field12}})
          .Build();
  ASSERT_EQ(ReadTransactionBuffer(std::span<const uint8_t>(traditional)), 1);
  const std::string traditional_row = Row(12);
  const FieldEditSetup traditional_edit = PlanFieldEdit({Encoding::kTraditional, 9, 12, traditional_row, {}});

  ASSERT_TRUE(fixture::OpenXml(XmlPackage(MinutiaeRecord(kThreeMinutiae, ""))));
  const std::string xml_row = Row(12);
  const FieldEditSetup xml_edit =
      PlanFieldEdit({Encoding::kXml, 9, 12, xml_row, [&](std::string_view name) { return Text(name); }});

  EXPECT_EQ(SplitRepeatedSubfields(traditional_row).size(), 3u);
  EXPECT_EQ(SplitRepeatedSubfields(xml_row).size(), 3u);
  EXPECT_EQ(traditional_edit.pieces.size(), 3u);
  ASSERT_EQ(xml_edit.mode, FieldEditMode::kGrid);
  for (const SubfieldGridRow& row : xml_edit.grid_rows) {
    if (row.code != "MRC_003" && row.code != "MRC_004") {
      EXPECT_EQ(SplitRepeatedSubfields(row.value).size(), 3u) << row.code;
    }
  }
}

TEST_F(XmlRepeatedItemsTest, WriteOfItemKEditsTheKthElement) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(MinutiaeRecord(kThreeMinutiae, kCoresAndDeltas))));
  const std::string before = Saved();
  auto expect_saved = [&](std::string expected, const std::string& from, const std::string& to) {
    const size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
    EXPECT_EQ(Saved(), expected);
  };

  // Item 2 of three: that element alone changes.
  ASSERT_EQ(XmlSetRecordField(9, 1, 12, "MRC_002X", "0100" + kRs + "0350" + kRs + "0500"), 1);
  expect_saved(before, ">0300<", ">0350<");
  EXPECT_EQ(Text("MRC_002X"), "0100" + kRs + "0350" + kRs + "0500");
  EXPECT_EQ(Minutiae().minutiae_table->Cell(1, 2), "0350");

  // The second core, through the whole list.
  const std::string after_minutia = Saved();
  ASSERT_EQ(XmlSetRecordField(9, 1, 8, "CRP_MYC", "0220" + kRs + "0444"), 1);
  expect_saved(after_minutia, ">0440<", ">0444<");

  // A fourth item takes a value in every subfield its kind requires: the
  // index alone is refused; with them it is made after the third, before
  // the minutiae count.
  const std::string held_three = Saved();
  EXPECT_EQ(XmlSetRecordField(9, 1, 12, "MRC_001", "1" + kRs + "2" + kRs + "3" + kRs + "4"), 0);
  EXPECT_EQ(Saved(), held_three);
  const ChangedSubfield fourth[] = {{"MRC_001", "1" + kRs + "2" + kRs + "3" + kRs + "4"},
                                 {"MRC_002X", "0100" + kRs + "0350" + kRs + "0500" + kRs + "0700"},
                                 {"MRC_002Y", "0200" + kRs + "0400" + kRs + "0600" + kRs + "0800"},
                                 {"MRC_002T", "045" + kRs + "090" + kRs + "135" + kRs + "180"}};
  ASSERT_EQ(XmlSetRecordFieldsOutcome(9, 1, 12, fourth).value, 1);
  pugi::xml_node standard = Root().child(kType9).child("itl:Minutiae").child("itl:MinutiaeNISTStandard");
  std::vector<std::string> names;
  for (pugi::xml_node child = standard.first_child(); child; child = child.next_sibling()) names.push_back(child.name());
  EXPECT_EQ(names, (std::vector<std::string>{"itl:MinutiaDetail", "itl:MinutiaDetail", "itl:MinutiaDetail",
                                             "itl:MinutiaDetail", "biom:MinutiaeQuantity",
                                             "biom:MinutiaeRidgeCountIndicator"}));
  EXPECT_EQ(Text("MRC_001"), "1" + kRs + "2" + kRs + "3" + kRs + "4");
  EXPECT_EQ(Text("MRC_002X"), "0100" + kRs + "0350" + kRs + "0500" + kRs + "0700");
  EXPECT_EQ(Text("MRC_003"), kRs + kRs + kRs);

  // A value of one item leaves one minutia when every subfield leaves the
  // others out; one row alone leaves the others' Y empty, which is refused.
  EXPECT_EQ(XmlSetRecordField(9, 1, 12, "MRC_002Y", "0222"), 0);
  std::vector<ChangedSubfield> one;
  for (const SubfieldEntry& entry : SubfieldEntries(9, 12))
    one.push_back({std::string(entry.mnemonic),
                   entry.mnemonic == "MRC_002Y" ? "0222" : Text(entry.mnemonic).substr(0, Text(entry.mnemonic).find(kRs))});
  ASSERT_EQ(XmlSetRecordFieldsOutcome(9, 1, 12, one).value, 1);
  EXPECT_EQ(Text("MRC_002Y"), "0222");
  EXPECT_EQ(Text("MRC_001"), "1");

  // A piece XML cannot carry is refused, the document byte-identical.
  const std::string held = Saved();
  EXPECT_EQ(XmlSetRecordField(9, 1, 12, "MRC_002X", "1" + kRs + "\x1F"), 0);
  EXPECT_EQ(Saved(), held);
  // So is RS in a field whose items do not repeat.
  EXPECT_EQ(XmlSetRecordField(9, 1, 10, "", "1" + kRs + "2"), 0);
  EXPECT_EQ(Saved(), held);
}

// ---------------------------------------------------------------------------
// Items nested in an item, further Type-9 features, Type-10 occlusions and the
// shared annotation, context and source lists of the other types.

std::string RidgeCount(const std::string& neighbour, const std::string& count) {
  return Xml("biom:MinutiaRidgeCount", Xml("biom:RidgeCountReferenceIdentification/nc:IdentificationID", neighbour) +
                                           Xml("biom:RidgeCountValue", count));
}
// A minutia of IDC 1 with two ridge counts.
const std::string kMinutiaOfTwoCounts =
    Xml("itl:MinutiaDetail", Xml("biom:PositionHorizontalCoordinateValue", "0100") +
                                 Xml("biom:PositionVerticalCoordinateValue", "0200") +
                                 Xml("biom:MinutiaIdentification/nc:IdentificationID", "1") +
                                 Xml("biom:PositionThetaAngleMeasure", "045") + RidgeCount("21", "5") +
                                 RidgeCount("31", "7"));

std::string EfsPoint(const std::string& x, const std::string& y) {
  return Xml("biom:ImageLocationHorizontalCoordinateMeasure", x) + Xml("biom:ImageLocationVerticalCoordinateMeasure", y);
}
std::string Segment(const std::vector<std::pair<std::string, std::string>>& vertices) {
  std::string inner;
  for (const auto& [x, y] : vertices) inner += Xml("biom:ImageSegmentVertex", EfsPoint(x, y));
  return Xml("biom:MinutiaeRidgePathSegment", inner);
}
std::string Annotation(const std::string& n) {
  return Xml("biom:ProcessAnnotation", Xml("biom:ProcessUTCDate/nc:DateTime", "2020-01-0" + n + "T00:00:00Z") +
                                           Xml("biom:ProcessName", "alg" + n) + Xml("biom:ProcessOwnerText", "own" + n) +
                                           Xml("biom:ProcessDescriptionText", "pro" + n));
}
std::string Occlusion(const std::string& opacity, const std::string& category, const std::string& x3) {
  return Xml("biom:FaceImageOcclusion", Xml("biom:FaceImageOcclusionOpacityCode", opacity) +
                                            Xml("biom:FaceImageOcclusionCategoryCode", category) +
                                            Xml("biom:PositionPolygonVertexQuantity", "3") + fixture::XmlVertex("1", "2") +
                                            fixture::XmlVertex("5", "6") + fixture::XmlVertex(x3, "8"));
}
// A 2D or 3D feature point (its category by a member of the abstract
// category element) and a contour of three vertices, children in schema order.
std::string FeaturePoint(const std::string& element, const std::string& type, const std::string& code,
                         const std::string& x, const std::string& y, const std::string& z = "") {
  return Xml(element, Xml("biom:FeaturePointHorizontalCoordinateValue", x) +
                          Xml("biom:FeaturePointIdentification/nc:IdentificationID", code) +
                          Xml("biom:FeaturePointCategoryCode", type) +
                          Xml("biom:FeaturePointVerticalCoordinateValue", y) +
                          (z.empty() ? "" : Xml("biom:FeaturePointZCoordinateValue", z)));
}
std::string Contour(const std::string& category, const std::string& x3) {
  return Xml("biom:FaceImageContour", Xml("biom:FaceImageContourCategoryCode", category) +
                                          Xml("biom:PositionPolygonVertexQuantity", "3") + fixture::XmlVertex("1", "2") +
                                          fixture::XmlVertex("5", "6") + fixture::XmlVertex(x3, "8"));
}
std::string Face(const std::string& image, const std::string& rest = "") {
  return Xml("itl:PackageFacialAndSMTImageRecord",
             fixture::XmlRecordHeader("10", "3") + rest + Xml("biom:FaceImage", image));
}

// A polygon of EFS vertices.
std::string EfsPolygon(const std::vector<std::pair<std::string, std::string>>& vertices) {
  std::string inner;
  for (const auto& [x, y] : vertices) inner += Xml("biom:ImageSegmentVertex", EfsPoint(x, y));
  return Xml("biom:ImageSegmentPolygon", inner);
}
// Two local quality issues (the second without its comment) and two areas
// of correspondence, each with its own polygon.
const std::string kEfsAreas =
    Xml("biom:MinutiaeLocalQualityIssues",
        Xml("biom:MinutiaeLocalQualityIssuesCategoryCode", "SMEAR") + EfsPolygon({{"1", "2"}, {"3", "4"}, {"5", "6"}}) +
            Xml("biom:MinutiaeCommentText", "q1")) +
    Xml("biom:MinutiaeLocalQualityIssues",
        Xml("biom:MinutiaeLocalQualityIssuesCategoryCode", "TAPE") + EfsPolygon({{"7", "8"}, {"9", "10"}, {"11", "12"}})) +
    Xml("biom:FrictionRidgeImageAreaOfCorrespondence",
        Xml("biom:ImageReferenceIdentification/nc:IdentificationID", "21") +
            EfsPolygon({{"21", "22"}, {"23", "24"}, {"25", "26"}})) +
    Xml("biom:FrictionRidgeImageAreaOfCorrespondence",
        Xml("biom:ImageReferenceIdentification/nc:IdentificationID", "22") +
            EfsPolygon({{"31", "32"}, {"33", "34"}, {"35", "36"}}) + Xml("biom:MinutiaeCommentText", "a2"));

const std::string kEfsLinesAndPaths =
    Xml("biom:ExtendedFeatureSetMinutiae",
        kEfsAreas +
        Xml("biom:MinutiaeImageRidgePathRepresentation",
            Segment({{"1", "11"}, {"2", "12"}}) + Segment({{"3", "13"}, {"4", "14"}, {"5", "15"}})) +
            Xml("biom:EFSTemporaryLine", EfsPoint("10", "11") + EfsPoint("20", "21") +
                                             Xml("biom:FeatureLineColorValue", "FF0000") +
                                             Xml("biom:FeatureLineThicknessValue", "2")) +
            Xml("biom:EFSTemporaryLine", EfsPoint("30", "31")));
// Two NIST qualities and two finger qualities (the first without its
// algorithm), below the image element of a Type-14 record of IDC 4.
std::string Quality(const std::string& element, const std::string& position, const std::string& value,
                    const std::string& vendor = "") {
  std::string inner = Xml("biom:FingerPositionCode", position) + Xml(element == "biom:FingerprintImageNISTQuality"
                                                                         ? "biom:NISTQualityMeasure"
                                                                         : "biom:QualityValue",
                                                                     value);
  if (!vendor.empty()) inner += Xml("biom:QualityAlgorithmVendorIdentification/nc:IdentificationID", vendor);
  return Xml(element, inner);
}
std::string Fingerprint(const std::string& rest) {
  return Xml("itl:PackageFingerprintImageRecord",
             fixture::XmlRecordHeader("14", "4") + rest +
                 Xml("biom:FingerImpressionImage",
                     Quality("biom:FingerprintImageNISTQuality", "2", "30") +
                         Quality("biom:FingerprintImageNISTQuality", "3", "40") +
                         Quality("biom:FingerprintImageQuality", "2", "50") +
                         Quality("biom:FingerprintImageQuality", "3", "60", "11")));
}

// A latent record of IDC 9 with two finger qualities (the first without its algorithm).
const std::string kLatentOfTwoQualities =
    Xml("itl:PackageLatentImageRecord",
        fixture::XmlRecordHeader("13", "9") +
            Xml("biom:FingerImpressionImage", Quality("biom:FingerprintImageQuality", "2", "52") +
                                                  Quality("biom:FingerprintImageQuality", "3", "62", "11")));

const std::string kTwoContexts =
    Xml("biom:AssociatedContext", Xml("biom:ContextIdentification/nc:IdentificationID", "1") +
                                      Xml("biom:ImageSegmentIdentification/nc:IdentificationID", "3")) +
    Xml("biom:AssociatedContext", Xml("biom:ContextIdentification/nc:IdentificationID", "2") +
                                      Xml("biom:ImageSegmentIdentification/nc:IdentificationID", "4"));
const std::string kTwoSources =
    Xml("biom:SourceRepresentation", Xml("biom:SourceIdentification/nc:IdentificationID", "S1") +
                                         Xml("biom:ImageSegmentIdentification/nc:IdentificationID", "P1")) +
    Xml("biom:SourceRepresentation", Xml("biom:SourceIdentification/nc:IdentificationID", "S2") +
                                         Xml("biom:ImageSegmentIdentification/nc:IdentificationID", "P2"));

TEST_F(XmlRepeatedItemsTest, NestedItemsAndTheItemsOfFurtherFieldsAreReadWhole) {
  const std::string two_annotations = Annotation("1") + Annotation("2");
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(
      MinutiaeRecord(kMinutiaOfTwoCounts, "", kEfsLinesAndPaths + two_annotations) +
      Face(FeaturePoint("biom:FaceImageFeaturePoint", "1", "8.1", "10", "20") +
               FeaturePoint("biom:FaceImageFeaturePoint", "2", "8.2", "30", "40") +
               FeaturePoint("biom:FaceImage3DFeaturePoint", "1", "9.1", "11", "21", "31") +
               FeaturePoint("biom:FaceImage3DFeaturePoint", "2", "9.2", "12", "22", "32") +
               Contour("eyetop", "9") + Contour("chin", "7") + Occlusion("T", "H", "9") + Occlusion("I", "S", "7") +
               Xml("biom:PhysicalFeatureReferenceIdentification/nc:IdentificationID", "7"),
           two_annotations + kTwoContexts + kTwoSources) +
      Fingerprint(two_annotations + kTwoSources) + kLatentOfTwoQualities)));
  const std::string annotations = "2020-01-01T00:00:00Z, alg1, own1, pro1" + kRs + "2020-01-02T00:00:00Z, alg2, own2, pro2";
  struct Case {
    int type;
    const char* text;  // "" the row alone
    int row;
    std::string value;
  };
  const Case cases[] = {
      // A minutia of two ridge counts: each list whole, as one piece of its item.
      {9, "MRC_005", 0, "21, 31"},
      {9, "MRC_006", 0, "5, 7"},
      {9, "", 12, "1, 0100, 0200, 045, , , 21, 31, 5, 7"},
      // Ridge paths: each segment an item, its vertices a list.
      {9, "RPS_HPO", 0, "1, 2" + kRs + "3, 4, 5"},
      {9, "", 373, "1, 2, 11, 12" + kRs + "3, 4, 5, 13, 14, 15"},
      // Temporary lines: the second point of a line of one pair repeats its first.
      {9, "TPL_TXA", 0, "10" + kRs + "30"},
      {9, "TPL_TYB", 0, "21" + kRs + "31"},
      {9, "", 380, "10, 11, 20, 21, FF0000, 2" + kRs + "30, 31, 30, 31, , "},
      // Local quality issues and areas of correspondence: each item its own polygon.
      {9, "LQI_LQP", 0, "1, 2, 3, 4, 5, 6" + kRs + "7, 8, 9, 10, 11, 12"},
      {9, "", 357, "SMEAR, 1, 2, 3, 4, 5, 6, q1" + kRs + "TAPE, 7, 8, 9, 10, 11, 12, "},
      {9, "AOC_CAC", 0, kRs + "a2"},
      {9, "", 360, "21, 21, 22, 23, 24, 25, 26, " + kRs + "22, 31, 32, 33, 34, 35, 36, a2"},
      {9, "ANN_NAV", 0, "alg1" + kRs + "alg2"},
      {9, "", 902, annotations},
      // Feature points and contours: each item's parts in the traditional order.
      {10, "FFP_FPT", 0, "1" + kRs + "2"},
      {10, "FFP_FPC", 0, "8.1" + kRs + "8.2"},
      {10, "", 29, "1, 8.1, 10, 20" + kRs + "2, 8.2, 30, 40"},
      {10, "3DF_HCZ", 0, "31" + kRs + "32"},
      {10, "", 32, "1, 9.1, 11, 21, 31" + kRs + "2, 9.2, 12, 22, 32"},
      {10, "FEC_HPO", 0, "1, 5, 9" + kRs + "1, 5, 7"},
      {10, "", 33, "eyetop, 3, 1, 5, 9, 2, 6, 8" + kRs + "chin, 3, 1, 5, 7, 2, 6, 8"},
      // Occlusions: every part of each, the vertices as lists.
      {10, "OCC_OCY", 0, "T" + kRs + "I"},
      {10, "OCC_HPO", 0, "1, 5, 9" + kRs + "1, 5, 7"},
      {10, "", 45, "T, H, 3, 1, 5, 9, 2, 6, 8" + kRs + "I, S, 3, 1, 5, 7, 2, 6, 8"},
      {10, "T10", 39, "7"},
      {10, "", 902, annotations},
      {10, "ASC_ACN", 0, "1" + kRs + "2"},
      {10, "", 995, "1, 3" + kRs + "2, 4"},
      {10, "", 997, "S1, P1" + kRs + "S2, P2"},
      {14, "ANN_OWN", 0, "own1" + kRs + "own2"},
      {14, "", 902, annotations},
      {14, "", 997, "S1, P1" + kRs + "S2, P2"},
      // Append joins: each item its own join, an absent element adding nothing.
      {14, "NQM_IQS", 0, "30" + kRs + "40"},
      {14, "", 22, "2, 30" + kRs + "3, 40"},
      {14, "FQM_QAV", 0, kRs + "11"},
      {14, "", 24, "2, 50" + kRs + "3, 60, 11"},
      {13, "LQM_QVU", 0, "52" + kRs + "62"},
      {13, "", 24, "2, 52" + kRs + "3, 62, 11"},
  };
  for (const Case& c : cases) {
    const NistRecord& record = *S().List(c.type).front();
    if (c.text[0] != '\0') {
      EXPECT_EQ(record.Slot(XmlTextSlot(c.type, c.text)), c.value) << c.type << " " << c.text;
    }
    if (c.row > 0) {
      EXPECT_EQ(record.field_table.Value(c.row), c.value) << c.type << " row " << c.row;
    }
  }
  // The minutiae table holds the ridge count data as the traditional one does.
  ASSERT_TRUE(Minutiae().minutiae_table);
  EXPECT_EQ(Minutiae().minutiae_table->Cell(6, 1), "21,5 31,7");

  // One annotation, and a reference in the form earlier documents hold, read as before.
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(
      Face(Xml("biom:PhysicalFeatureReferenceIdentification", "5"), Annotation("1")))));
  EXPECT_EQ(RowShown(10, 3, 39), "5");
  EXPECT_EQ(RowShown(10, 3, 902), "2020-01-01T00:00:00Z, alg1, own1, pro1");
  EXPECT_EQ(RowShown(10, 3, 45), "");
}

TEST_F(XmlRepeatedItemsTest, NestedItemsAndPartsAreWrittenWhereTheyStand) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(MinutiaeRecord(kMinutiaOfTwoCounts, "", Xml("biom:ExtendedFeatureSetMinutiae", kEfsAreas)) +
                                          Face(Occlusion("T", "H", "9") + Occlusion("I", "S", "97"), Annotation("1") + Annotation("2")) +
                                          Fingerprint("") + kLatentOfTwoQualities)));
  // Each write changes the one element its piece names.
  const ItemWrite writes[] = {
      {9, 1, 12, "MRC_005", "21, 41", ">31<", ">41<"},
      {9, 1, 357, "LQI_LQT", "SMEAR" + kRs + "OTHER", ">TAPE<", ">OTHER<"},
      {10, 3, 45, "OCC_OCY", "T" + kRs + "L", "OpacityCode>I<", "OpacityCode>L<"},
      {10, 3, 45, "OCC_HPO", "1, 5, 9" + kRs + "1, 5, 70", ">97<", ">70<"},
      {10, 3, 902, "ANN_NAV", "alg1" + kRs + "algX", ">alg2<", ">algX<"},
      {14, 4, 22, "NQM_IQS", "30" + kRs + "45", ">40<", ">45<"},
      {13, 9, 24, "LQM_QVU", "52" + kRs + "67", ">62<", ">67<"},
  };
  ExpectEachWriteChangesOnly(writes);

  // The polygon of the second area alone (its vertices written anew).
  const std::string areas = "21, 22, 23, 24, 25, 26" + kRs + "31, 32, 33, 34, 35, 96";
  ASSERT_EQ(XmlSetRecordField(9, 1, 360, "AOC_AOP", areas), 1);
  EXPECT_EQ(Shown(9, 1, "AOC_AOP"), areas);
  EXPECT_EQ(RowShown(9, 1, 360), "21, 21, 22, 23, 24, 25, 26, " + kRs + "22, 31, 32, 33, 34, 35, 96, a2");

  // A third ridge count takes its neighbour with its count, in one edit:
  // the count alone is refused, byte-identical.
  const std::string two_counts = Saved();
  EXPECT_EQ(XmlSetRecordField(9, 1, 12, "MRC_006", "5, 7, 9"), 0);
  EXPECT_EQ(Saved(), two_counts);
  const ChangedSubfield third[] = {{"MRC_005", "21, 41, 51"}, {"MRC_006", "5, 7, 9"}};
  ASSERT_EQ(XmlSetRecordFieldsOutcome(9, 1, 12, third).value, 1) << S().last_error;
  EXPECT_EQ(Text("MRC_006"), "5, 7, 9");
  EXPECT_EQ(Minutiae().minutiae_table->Cell(6, 1), "21,5 41,7 51,9");
  const pugi::xml_node minutia =
      Root().child(kType9).child("itl:Minutiae").child("itl:MinutiaeNISTStandard").child("itl:MinutiaDetail");
  std::vector<std::string> counts;
  for (pugi::xml_node count = minutia.child("biom:MinutiaRidgeCount"); count;
       count = count.next_sibling("biom:MinutiaRidgeCount"))
    counts.push_back(count.child_value("biom:RidgeCountValue"));
  EXPECT_EQ(counts, (std::vector<std::string>{"5", "7", "9"}));

  // A list piece whose value the element cannot hold is refused, byte-identical.
  const std::string held = Saved();
  EXPECT_EQ(XmlSetRecordField(9, 1, 12, "MRC_006", "5, x"), 0);
  EXPECT_EQ(Saved(), held);
  // Emptying the field leaves the minutia no ridge count.
  ASSERT_EQ(XmlSetRecordField(9, 1, 12, "MRC_005", ""), 1);
  EXPECT_EQ(Text("MRC_005"), "");
  EXPECT_FALSE(Root().child(kType9).child("itl:Minutiae").child("itl:MinutiaeNISTStandard").child("itl:MinutiaDetail")
                   .child("biom:MinutiaRidgeCount"));

  // The reference is written as its identification.
  ASSERT_EQ(XmlSetRecordField(10, 3, 39, "", "12"), 3);
  EXPECT_STREQ(Root()
                   .child("itl:PackageFacialAndSMTImageRecord")
                   .child("biom:FaceImage")
                   .child("biom:PhysicalFeatureReferenceIdentification")
                   .child_value("nc:IdentificationID"),
               "12");
  EXPECT_EQ(RowShown(10, 3, 39), "12");
}

// A row of fewer items than the field leaves its pieces of the others empty:
// an empty piece removes an element its item may go without and is refused
// for one the schemas require, the bytes unchanged.
TEST_F(XmlRepeatedItemsTest, AShorterRowLeavesItsPiecesEmptyAndAnEmptyRequiredPieceIsRefused) {
  struct Case {
    const char* mnemonic;
    std::string value;
    bool refused;
    std::string minutiae;      // MRC_001 after
    std::string neighbours;    // MRC_005 after
  };
  const Case cases[] = {
      {"MRC_002X", "0100" + kRs + "0350", true, "1" + kRs + "2" + kRs + "3", "2" + kRs + kRs + "1"},
      {"MRC_006", "5" + kRs + kRs, false, "1" + kRs + "2" + kRs + "3", "2" + kRs + kRs},
      // The shown text of an element no minutia holds, written back.
      {"MRC_003", kRs + kRs, false, "1" + kRs + "2" + kRs + "3", "2" + kRs + kRs + "1"},
      {"MRC_002X", "0100" + kRs + "0350" + kRs, true, "1" + kRs + "2" + kRs + "3", "2" + kRs + kRs + "1"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(fixture::OpenXml(XmlPackage(MinutiaeRecord(kThreeMinutiae, ""))));
    const std::string before = Saved();
    messages.clear();
    EXPECT_EQ(XmlSetRecordField(9, 1, 12, c.mnemonic, c.value), c.refused ? 0 : 1) << c.mnemonic;
    EXPECT_EQ(Text("MRC_001"), c.minutiae) << c.mnemonic;
    EXPECT_EQ(Text("MRC_005"), c.neighbours) << c.mnemonic;
    if (c.refused) {
      EXPECT_EQ(Saved(), before);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages.front().find("item 3 cannot be empty"), std::string::npos) << messages.front();
    } else {
      EXPECT_EQ(Text(c.mnemonic), c.value) << c.mnemonic;
      EXPECT_TRUE(messages.empty());
    }
  }
}

// A joined field whose item holds no value shows that item's parts empty:
// the text written back keeps the item as the file holds it, alone or
// beside another (an item goes only when the edit empties it).
TEST_F(XmlRepeatedItemsTest, AnItemHoldingNoValueStaysWhenItsShownTextIsWrittenBack) {
  const auto document = [](const std::string& aliases) {
    return XmlPackage(Xml("itl:PackageDescriptiveTextRecord",
                          fixture::XmlRecordHeader("2", "2") +
                              Xml("itl:UserDefinedDescriptiveDetail",
                                  Xml("int-i:DomainDefinedDescriptiveDetail",
                                      Xml("int-i:RecordSubject", Xml("int-i:PersonAliases", aliases))))));
  };
  const std::string empty = "<int-i:PersonName></int-i:PersonName>";
  const std::string commented = "<int-i:PersonName><!-- none --></int-i:PersonName>";
  const std::string named = Xml("int-i:PersonName", Xml("nc:PersonGivenName", "C"));
  for (const std::string& aliases : {empty, commented, named + empty}) {
    SCOPED_TRACE(aliases);
    ASSERT_TRUE(fixture::OpenXml(document(aliases)));
    const std::string before = Saved();
    const std::string shown = RowShown(2, 2, 34);
    EXPECT_EQ(shown.substr(shown.size() - 12), ", , , , , , ");
    messages.clear();
    EXPECT_EQ(XmlSetRecordFieldOutcome(2, 2, 34, "AKA", shown).status, XmlSetStatus::kDone) << S().last_error;
    EXPECT_EQ(Saved(), before);
    EXPECT_TRUE(messages.empty());
  }
}

// A field whose items are elements of several kinds (a latent record's
// finger and palm qualities) shows each in document order; item k edits
// the k-th, at its own kind's elements.
TEST_F(XmlRepeatedItemsTest, ItemsOfSeveralKindsAreShownAndWrittenInDocumentOrder) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Xml(
      "itl:PackageLatentImageRecord",
      fixture::XmlRecordHeader("13", "9") +
          Xml("biom:FingerImpressionImage",
              Xml("biom:FingerprintImageQuality", Xml("biom:FingerPositionCode", "2") + Xml("biom:QualityValue", "52")) +
                  Xml("biom:PalmprintImageQuality",
                      Xml("biom:PalmPositionCode", "22") + Xml("biom:QualityValue", "62")))))));
  EXPECT_EQ(RowShown(13, 9, 24), "2, 52" + kRs + "22, 62");
  const ItemWrite writes[] = {
      {13, 9, 24, "LQM_QVU", "52" + kRs + "67", ">62<", ">67<"},
      {13, 9, 24, "LQM_FRMP", "2" + kRs + "23", "PalmPositionCode>22<", "PalmPositionCode>23<"},
  };
  ExpectEachWriteChangesOnly(writes);
}

// ---------------------------------------------------------------------------
// Fields of several polygons: each item its own vertices, x then y per vertex.

// A polygon of two vertices whose head elements come first.
std::string Polygon(const std::string& element, const std::string& head, const std::string& x1, const std::string& y1,
                    const std::string& x2, const std::string& y2) {
  return Xml(element, head + Xml("biom:PositionPolygonVertexQuantity", "2") + fixture::XmlVertex(x1, y1) +
                          fixture::XmlVertex(x2, y2));
}
std::string MediaSegment(const std::string& id, const std::string& internal, const std::string& x1,
                         const std::string& y1, const std::string& x2, const std::string& y2) {
  return Polygon("biom:ImageSegment",
                 Xml("biom:ImageSegmentIdentification/nc:IdentificationID", id) +
                     Xml("biom:ImageSegmentInternalIdentification/nc:IdentificationID", internal),
                 x1, y1, x2, y2);
}
std::string IrisOcclusion(const std::string& opacity, const std::string& category, const std::string& x1,
                          const std::string& y1, const std::string& x2, const std::string& y2) {
  return Xml("biom:IrisImageOcclusion", Xml("biom:IrisImageOcclusionOpacityCode", opacity) +
                                            Xml("biom:IrisImageOcclusionCategoryCode", category) +
                                            Xml("biom:ImageFeatureVertexQuantity", "2") +
                                            fixture::XmlVertex(x1, y1, "biom:ImageFeatureVertex") +
                                            fixture::XmlVertex(x2, y2, "biom:ImageFeatureVertex"));
}
// A record of the given category and IDC whose image element holds `items`.
std::string ImageRecord(const std::string& record, const std::string& rcc, const std::string& idc,
                        const std::string& image, const std::string& items) {
  return Xml(record, fixture::XmlRecordHeader(rcc, idc) + Xml(image, items));
}
// Type-14 (IDC 4), Type-19 (IDC 5), Type-20 (IDC 6) and Type-21 (IDC 7)
// records of two polygons each, a Type-17 record (IDC 8) of two occlusions.
const std::string kFingerPolygon = "biom:FingerprintImageSegmentPositionPolygon";
const std::string kPlantarPolygon = "biom:PlantarImageSegmentPositionPolygon";
const std::string kTwoPolygonRecords =
    ImageRecord("itl:PackageIrisImageRecord", "17", "8", "biom:IrisImage",
                IrisOcclusion("T", "H", "51", "52", "53", "54") + IrisOcclusion("I", "S", "55", "56", "57", "58")) +
    ImageRecord("itl:PackageFingerprintImageRecord", "14", "4", "biom:FingerImpressionImage",
                Polygon(kFingerPolygon, Xml("biom:FingerPositionCode", "2"), "41", "42", "43", "44") +
                    Polygon(kFingerPolygon, Xml("biom:FingerPositionCode", "3"), "45", "46", "47", "48")) +
    ImageRecord("itl:PackagePlantarImageRecord", "19", "5", "biom:PlantarImage",
                Polygon(kPlantarPolygon, Xml("biom:PlantarPositionCode", "61"), "11", "12", "13", "14") +
                    Polygon(kPlantarPolygon, Xml("biom:PlantarPositionCode", "62"), "15", "16", "17", "18")) +
    ImageRecord("itl:PackageSourceRepresentationRecord", "20", "6", "biom:SourceImage",
                MediaSegment("1", "s1", "21", "22", "23", "24") + MediaSegment("2", "s2", "25", "26", "27", "28")) +
    ImageRecord("itl:PackageAssociatedContextRecord", "21", "7", "biom:ContextImage",
                MediaSegment("3", "c1", "31", "32", "33", "34") + MediaSegment("4", "c2", "35", "36", "37", "38"));

TEST_F(XmlRepeatedItemsTest, EachPolygonOfAFieldShowsItsOwnVertices) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(kTwoPolygonRecords)));
  struct Case {
    int type;
    int idc;
    int field;
    const char* text;  // "" the row alone
    std::string value;
  };
  const Case cases[] = {
      // Type-14 lists all horizontal coordinates of a polygon, then all vertical ones.
      {14, 4, 25, "", "2, 2, 41, 43, 42, 44" + kRs + "3, 2, 45, 47, 46, 48"},
      {14, 4, 25, "ASEG_HPO", "41, 43" + kRs + "45, 47"},
      {14, 4, 25, "ASEG_FRAS", "2" + kRs + "3"},
      {17, 8, 37, "", "T, H, 2, 51, 53, 52, 54" + kRs + "I, S, 2, 55, 57, 56, 58"},
      {17, 8, 37, "NEO_HPO", "51, 53" + kRs + "55, 57"},
      {17, 8, 37, "NEO_OCT", "H" + kRs + "S"},
      {19, 5, 19, "", "61, 2, 11, 12, 13, 14" + kRs + "62, 2, 15, 16, 17, 18"},
      {19, 5, 19, "FSP_FRSP", "61" + kRs + "62"},
      // The coordinate texts of Types 19 to 21 list each polygon's vertices.
      {19, 5, 19, "FSP_HPO", "11, 13" + kRs + "15, 17"},
      {19, 5, 19, "FSP_VPO", "12, 14" + kRs + "16, 18"},
      {20, 6, 16, "", "1, s1, 2, 21, 22, 23, 24" + kRs + "2, s2, 2, 25, 26, 27, 28"},
      {20, 6, 16, "SEG_HPO", "21, 23" + kRs + "25, 27"},
      {21, 7, 16, "", "3, c1, 2, 31, 32, 33, 34" + kRs + "4, c2, 2, 35, 36, 37, 38"},
      {21, 7, 16, "SEG_VPO", "32, 34" + kRs + "36, 38"},
  };
  for (const Case& c : cases) {
    if (c.text[0] == '\0') {
      EXPECT_EQ(RowShown(c.type, c.idc, c.field), c.value) << c.type << " row " << c.field;
    } else {
      EXPECT_EQ(Shown(c.type, c.idc, c.text), c.value) << c.type << " " << c.text;
    }
  }

  // A write of item k's list changes that polygon alone.
  const ItemWrite writes[] = {
      {14, 4, 25, "ASEG_VPO", "42, 44" + kRs + "46, 90", ">48<", ">90<"},
      {14, 4, 25, "ASEG_FRAS", "2" + kRs + "4", "FingerPositionCode>3<", "FingerPositionCode>4<"},
      {17, 8, 37, "NEO_VPO", "52, 54" + kRs + "56, 95", ">58<", ">95<"},
      {19, 5, 19, "FSP_HPO", "11, 13" + kRs + "15, 70", "Value>17<", "Value>70<"},
      {19, 5, 19, "FSP_FRSP", "61" + kRs + "63", ">62<", ">63<"},
      {20, 6, 16, "SEG_VPO", "22, 24" + kRs + "26, 80", ">28<", ">80<"},
      {21, 7, 16, "SEG_IPT", "c1" + kRs + "c9", ">c2<", ">c9<"},
  };
  ExpectEachWriteChangesOnly(writes);
  EXPECT_EQ(RowShown(19, 5, 19), "61, 2, 11, 12, 13, 14" + kRs + "63, 2, 15, 16, 70, 18");

  // One polygon reads as before: its row, and the texts its vertices.
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(
      ImageRecord("itl:PackagePlantarImageRecord", "19", "5", "biom:PlantarImage",
                  Polygon(kPlantarPolygon, Xml("biom:PlantarPositionCode", "61"), "11", "12", "13", "14")))));
  EXPECT_EQ(RowShown(19, 5, 19), "61, 2, 11, 12, 13, 14");
  EXPECT_EQ(Shown(19, 5, "FSP_HPO"), "11, 13");
}

// ---------------------------------------------------------------------------
// One rule for a field's items whatever the order of its rows.

// A record for each field the cases write: Type-2 of two aliases (IDC 2)
// and of none (IDC 3), Type-9 of three INCITS minutiae and two areas of
// correspondence (IDC 1), Type-13 of two finger qualities and two
// annotations (IDC 9), Type-14 of two annotations and two sources but no
// contexts (IDC 4), Type-17 of a pupil boundary of three vertices (IDC 8),
// Type-20 of two segments (IDC 6).
std::string RowOrderDocument() {
  auto name = [](const std::string& given, const std::string& other_element, const std::string& other) {
    return Xml("int-i:PersonName", Xml("nc:PersonGivenName", given) + Xml(other_element, other));
  };
  auto descriptive = [](const std::string& idc, const std::string& aliases) {
    return Xml("itl:PackageDescriptiveTextRecord",
               fixture::XmlRecordHeader("2", idc) +
                   Xml("itl:UserDefinedDescriptiveDetail",
                       Xml("int-i:DomainDefinedDescriptiveDetail",
                           Xml("int-i:RecordSubject", Xml("int-i:PersonBirthDate/nc:Date", "1960-01-01") + aliases))));
  };
  auto incits = [](const std::string& id, const std::string& x) {
    return Xml("biom:INCITSMinutia", Xml("biom:MinutiaIdentification/nc:IdentificationID", id) +
                                         Xml("biom:INCITSMinutiaLocation", Xml("biom:PositionHorizontalCoordinateValue", x) +
                                                                               Xml("biom:PositionVerticalCoordinateValue", x)) +
                                         Xml("biom:INCITSMinutiaCategoryCode", "0") + Xml("biom:MinutiaQualityValue", "50"));
  };
  auto quality = [](const std::string& position, const std::string& value) {
    return Xml("biom:FingerprintImageQuality",
               Xml("biom:FingerPositionCode", position) +
                   Xml("biom:QualityAlgorithmProductIdentification/nc:IdentificationID", "7") +
                   Xml("biom:QualityAlgorithmVendorIdentification/nc:IdentificationID", "11") +
                   Xml("biom:QualityValue", value));
  };
  return XmlPackage(
      descriptive("2", Xml("int-i:PersonAliases", name("A", "nc:PersonSurName", "B") +
                                                    name("C", "nc:PersonMaidenName", "D"))) +
      descriptive("3", "") +
      MinutiaeRecord(kThreeMinutiae, "",
                     Xml("biom:INCITSMinutiae", incits("1", "1") + incits("2", "2") + incits("3", "3")) +
                         Xml("biom:ExtendedFeatureSetMinutiae", kEfsAreas)) +
      Xml("itl:PackageLatentImageRecord",
          fixture::XmlRecordHeader("13", "9") + Annotation("1") + Annotation("2") +
              Xml("biom:FingerImpressionImage", quality("2", "52") + quality("3", "62"))) +
      Fingerprint(Annotation("1") + Annotation("2") + kTwoSources) +
      ImageRecord("itl:PackageIrisImageRecord", "17", "8", "biom:IrisImage",
                  Xml("biom:IrisImageIrisPupilBoundary",
                      Xml("biom:IrisBoundaryShapeCode", "P") + Xml("biom:ImageFeatureVertexQuantity", "3") +
                          fixture::XmlVertex("1", "4", "biom:ImageFeatureVertex") +
                          fixture::XmlVertex("2", "5", "biom:ImageFeatureVertex") +
                          fixture::XmlVertex("3", "6", "biom:ImageFeatureVertex"))) +
      ImageRecord("itl:PackageSourceRepresentationRecord", "20", "6", "biom:SourceImage",
                  MediaSegment("1", "s1", "21", "22", "23", "24") + MediaSegment("2", "s2", "25", "26", "27", "28")));
}

// The field holds as many items as its longest row as the rows then stand
// (a row not given holds the items the field holds); a shorter row leaves
// its pieces of the others empty: an optional element goes, a required one
// refuses the edit (the document byte-identical); a new item takes every
// subfield its kind requires; an item every row leaves out goes, with the
// containers it leaves empty. Each case in both orders of its rows, which
// leave the same document. Also: a new latent quality takes the kind its
// position code names, and a polygon's vertex count agrees with its
// vertices.
TEST_F(XmlRepeatedItemsTest, ItemsFollowTheLongestRowWhateverTheOrderOfTheRows) {
  const std::string x3 = "1" + kRs + "2" + kRs + "3";
  struct Case {
    int type, idc, field;
    std::vector<ChangedSubfield> rows;
    std::vector<std::pair<const char*, std::string>> texts;  // after an accepted edit
    std::string refused = {};                                 // in the message, "" accepted
    std::vector<std::string> holds = {}, lacks = {};          // in the saved document after
  };
  const Case cases[] = {
      // Two contexts where there were none, whichever row comes first.
      {14, 4, 995, {{"ASC_ACN", "1" + kRs + "2"}, {"ASC_ASP", "3"}}, {{"ASC_ACN", "1" + kRs + "2"}, {"ASC_ASP", "3" + kRs}}},
      {2, 3, 34, {{"AKA_NM2", "Max" + kRs + "Moritz"}, {"AKA_NM4", "Muster"}},
       {{"AKA_NM2", "Max" + kRs + "Moritz"}, {"AKA_NM4", "Muster" + kRs}}},
      // One row of one item leaves the second alias, without that row's part.
      {2, 2, 34, {{"AKA_NM6", "Q"}}, {{"AKA_NM2", "A" + kRs + "C"}, {"AKA_NM6", "Q" + kRs}}, "", {}, {">D<"}},
      // Every row cleared: no alias, and no container left empty.
      {2, 2, 34, {{"AKA_NM1", ""}, {"AKA_NM2", ""}, {"AKA_NM3", ""}, {"AKA_NM4", ""}, {"AKA_NM5", ""}, {"AKA_NM6", ""},
                  {"AKA_NM7", ""}},
       {{"AKA_NM2", ""}}, "", {"int-i:PersonBirthDate"}, {"int-i:PersonName", "int-i:PersonAliases"}},
      // The whole field of one item, or of none (empty, or as it shows then): the items beyond go.
      {2, 2, 34, {{"AKA", ", X, , Y, , , "}}, {{"AKA_NM2", "X"}, {"AKA_NM4", "Y"}}, "", {}, {">C<", ">D<"}},
      {2, 2, 34, {{"AKA", ""}}, {{"AKA_NM2", ""}}, "", {"int-i:PersonBirthDate"}, {"int-i:PersonName", "int-i:PersonAliases"}},
      {2, 2, 34, {{"AKA", ", , , , , , "}}, {{"AKA_NM2", ""}}, "", {"int-i:PersonBirthDate"},
       {"int-i:PersonName", "int-i:PersonAliases"}},
      // A shorter X empties a required piece; a longer X alone makes an item without its Y.
      {9, 1, 137, {{"FMD_MXC", "1" + kRs + "2"}, {"FMD_MYC", "1" + kRs + "2" + kRs + "9"}}, {}, "(FMD_MXC) item 3 cannot be empty"},
      {9, 1, 137, {{"FMD_MXC", x3 + kRs + "50"}}, {}, "(FMD_MAN) item 4 must be given"},
      {9, 1, 137, {{"FMD_MAN", x3 + kRs + "4"}, {"FMD_MXC", x3 + kRs + "50"}, {"FMD_MYC", x3 + kRs + "51"},
                   {"FMD_MAV", kRs + kRs + kRs + "45"},
                   {"FMD_M1M", "0" + kRs + "0" + kRs + "0" + kRs + "0"}, {"FMD_QOM", "50" + kRs + "50" + kRs + "50" + kRs + "60"}},
       {{"FMD_MXC", x3 + kRs + "50"}, {"FMD_MYC", x3 + kRs + "51"}}},
      // A new item left empty before a later one would let the later one take its place.
      {9, 1, 137, {{"FMD_MAN", x3 + kRs + "4" + kRs + kRs + "6"}, {"FMD_MXC", x3 + kRs + "50" + kRs + kRs + "52"},
                   {"FMD_MYC", x3 + kRs + "51" + kRs + kRs + "53"}, {"FMD_MAV", kRs + kRs + kRs + "45" + kRs + kRs + "46"},
                   {"FMD_M1M", "0" + kRs + "0" + kRs + "0" + kRs + "0" + kRs + kRs + "0"},
                   {"FMD_QOM", "50" + kRs + "50" + kRs + "50" + kRs + "60" + kRs + kRs + "60"}},
       {}, "field 137 item 5 cannot be empty"},
      // An empty last one makes none.
      {9, 1, 137, {{"FMD_MAN", x3 + kRs + "4" + kRs}, {"FMD_MXC", x3 + kRs + "50" + kRs}, {"FMD_MYC", x3 + kRs + "51" + kRs},
                   {"FMD_MAV", kRs + kRs + kRs + "45" + kRs}, {"FMD_M1M", "0" + kRs + "0" + kRs + "0" + kRs + "0" + kRs},
                   {"FMD_QOM", "50" + kRs + "50" + kRs + "50" + kRs + "60" + kRs}},
       {{"FMD_MXC", x3 + kRs + "50"}, {"FMD_MYC", x3 + kRs + "51"}}},
      // An optional comment goes from the second area; a third area needs its polygon.
      {9, 1, 360, {{"AOC_CIR", "21" + kRs + "22"}, {"AOC_CAC", "c"}}, {{"AOC_CIR", "21" + kRs + "22"}, {"AOC_CAC", "c" + kRs}}},
      {9, 1, 360, {{"AOC_CAC", "x" + kRs + "y" + kRs + "z"}, {"AOC_CIR", "21" + kRs + "22" + kRs + "23"}}, {},
       "(AOC_AOP) item 3 must be given"},
      {13, 9, 24, {{"LQM_QVU", "52" + kRs + "67"}, {"LQM_QAV", "9"}}, {}, "(LQM_QAV) item 2 cannot be empty"},
      // New qualities in a finger image are finger qualities: a palm code is refused.
      {13, 9, 24, {{"LQM_FRMP", "2" + kRs + "3" + kRs + "22" + kRs + "36"}, {"LQM_QVU", "52" + kRs + "62" + kRs + "70" + kRs + "80"},
                   {"LQM_QAV", "11" + kRs + "11" + kRs + "11" + kRs + "11"}, {"LQM_QAP", "7" + kRs + "7" + kRs + "7" + kRs + "7"}},
       {}, "(LQM_FRMP) item 3 takes"},
      // Every code of another kind named at once.
      {13, 9, 24, {{"LQM_FRMP", "2" + kRs + "3" + kRs + "22" + kRs + "21"}, {"LQM_QVU", "52" + kRs + "62" + kRs + "70" + kRs + "80"},
                   {"LQM_QAV", "11" + kRs + "11" + kRs + "11" + kRs + "11"}, {"LQM_QAP", "7" + kRs + "7" + kRs + "7" + kRs + "7"}},
       {}, "not \"22\"; field 24 (LQM_FRMP) item 4 takes one of the codes 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 33 36 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 255, not \"21\""},
      {13, 9, 24, {{"LQM_FRMP", "2" + kRs + "3" + kRs + "4" + kRs + "36"}, {"LQM_QVU", "52" + kRs + "62" + kRs + "70" + kRs + "80"},
                   {"LQM_QAV", "11" + kRs + "11" + kRs + "11" + kRs + "11"}, {"LQM_QAP", "7" + kRs + "7" + kRs + "7" + kRs + "7"}},
       {{"LQM_FRMP", "2" + kRs + "3" + kRs + "4" + kRs + "36"}}, "",
       {"<biom:FingerPositionCode>4<", "<biom:FingerPositionCode>36<"}, {"<biom:PalmPositionCode>"}},
      {13, 9, 902, {{"ANN_NAV", "a" + kRs + "b" + kRs + "c"}, {"ANN_OWN", "o"}}, {}, "(ANN_OWN) item 2 cannot be empty"},
      {14, 4, 902, {{"ANN_PRO", "p" + kRs + "q" + kRs + "r"}, {"ANN_OWN", "o" + kRs + "o" + kRs + "o"},
                    {"ANN_NAV", "a" + kRs + "b" + kRs + "c"}, {"ANN_GMT", "2020-01-01T00:00:00Z" + kRs + "2020-01-02T00:00:00Z" + kRs + "2020-01-03T00:00:00Z"}},
       {{"ANN_NAV", "a" + kRs + "b" + kRs + "c"}, {"ANN_PRO", "p" + kRs + "q" + kRs + "r"}}},
      {14, 4, 997, {{"SOR_SRN", "S1" + kRs + "S2"}, {"SOR_RSP", "P9"}}, {{"SOR_SRN", "S1" + kRs + "S2"}, {"SOR_RSP", "P9" + kRs}}},
      {20, 6, 16, {{"SEG_IPT", "s1" + kRs + "s2" + kRs + "s3"}, {"SEG_RSP", "1" + kRs + "2"}}, {}, "(SEG_RSP) item 3 must be given"},
      {20, 6, 16, {{"SEG_IPT", "t1"}, {"SEG_RSP", "1" + kRs + "2"}}, {}, "(SEG_IPT) item 2 cannot be empty"},
      // Refused after a later row removed the ridge count an earlier one made.
      {9, 1, 12, {{"MRC_006", "5, 9" + kRs + kRs + "7"}, {"MRC_005", "2" + kRs + kRs + "1"},
                  {"MRC_002X", "x" + kRs + "0300" + kRs + "0500"}}, {}, "(MRC_002X) takes"},
      // A vertex count is the number of vertices given.
      {20, 6, 16, {{"SEG_NOP", "5" + kRs + "2"}}, {}, "(SEG_NOP) item 1 states 5 vertices where its polygon holds 2"},
      {20, 6, 16, {{"SEG_NOP", "3" + kRs + "2"}, {"SEG_HPO", "21, 23, 29" + kRs + "25, 27"}, {"SEG_VPO", "22, 24, 30" + kRs + "26, 28"}},
       {{"SEG_NOP", "3" + kRs + "2"}}},
      {17, 8, 33, {{"IPB_NOP", "4"}}, {}, "(IPB_NOP) states 4 vertices where its polygon holds 3"},
      {17, 8, 33, {{"IPB_HPO", "1, 2"}, {"IPB_VPO", "4, 5"}, {"IPB_NOP", "2"}}, {{"IPB_NOP", "2"}, {"IPB_HPO", "1, 2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Type-" + std::to_string(c.type) + " field " + std::to_string(c.field) + " " + c.rows.front().mnemonic);
    std::string first_order;
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(reversed ? "rows reversed" : "rows in order");
      ASSERT_TRUE(fixture::OpenXml(RowOrderDocument()));
      const std::string before = Saved();
      std::vector<ChangedSubfield> rows = c.rows;
      if (reversed) std::ranges::reverse(rows);
      messages.clear();
      const XmlSetOutcome result = XmlSetRecordFieldsOutcome(c.type, c.idc, c.field, rows);
      if (!c.refused.empty()) {
        EXPECT_EQ(result.status, XmlSetStatus::kRefused);
        EXPECT_EQ(Saved(), before);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.refused), std::string::npos) << messages[0];
        continue;
      }
      ASSERT_EQ(result.status, XmlSetStatus::kDone) << S().last_error;
      for (const auto& [text, value] : c.texts) EXPECT_EQ(Shown(c.type, c.idc, text), value) << text;
      // The record answers what a fresh read of the document gives.
      auto everything = [&] {
        const NistRecord* record = Record(c.type, c.idc);
        return record ? std::pair(record->field_table.Values(), record->subfield_values)
                      : std::pair(FieldValues(), std::vector<std::string>());
      };
      const auto held = everything();
      ASSERT_TRUE(fixture::OpenXml(Saved()));
      EXPECT_EQ(held.first, everything().first);
      EXPECT_EQ(held.second, everything().second);
      const std::string saved = Saved();
      for (const std::string& held : c.holds) EXPECT_NE(saved.find(held), std::string::npos) << held;
      for (const std::string& gone : c.lacks) EXPECT_EQ(saved.find(gone), std::string::npos) << gone;
      if (reversed) {
        EXPECT_EQ(saved, first_order);
      } else {
        first_order = saved;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Documents of another schema.

TEST_F(XmlRepeatedItemsTest, OtherSchemasAreRefusedAndTheHeldTransactionStays) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(MinutiaeRecord(kThreeMinutiae, ""))));
  const std::string held = Saved();
  const std::string row12 = Row(12);
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"<ansi-nist:NISTBiometricInformationExchangePackage xmlns:ansi-nist=\"http://niem.gov/niem/ansi-nist/2.0\">"
       "<ansi-nist:PackageMinutiaeRecord/></ansi-nist:NISTBiometricInformationExchangePackage>",
       "XML of the 2008 schema is not supported"},
      {"<ansi-nist:NISTBiometricInformationExchangePackage/>", "XML of the 2008 schema is not supported"},
      {"<NISTBiometricInformationExchangePackage xmlns=\"http://niem.gov/niem/ansi-nist/2.0\"/>",
       "XML of the 2008 schema is not supported"},
      {"<itl:NISTBiometricInformationExchangePackage xmlns:itl=\"urn:other\"/>",
       "XML of the namespace \"urn:other\" is not supported"},
      // No transaction: an unbound prefix other than itl's, no namespace, another root.
      {"<biom:X/>", "the prefix \"biom\" of the root element biom:X is bound to no namespace; only XML of the 2011"},
      {"<ansi:NISTBiometricInformationExchangePackage/>", "the prefix \"ansi\" of the root element"},
      {"<NISTBiometricInformationExchangePackage/>", "XML of the namespace \"\" is not supported"},
      {"<itl:X xmlns:itl=\"http://biometrics.nist.gov/standard/2011\"/>", "is not supported (root element itl:X)"},
  };
  for (const Case& c : cases) {
    messages.clear();
    const std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
    EXPECT_EQ(ReadTransactionBuffer(std::span<const uint8_t>(bytes)), 0) << c.text;
    ASSERT_EQ(messages.size(), 1u) << c.text;
    EXPECT_NE(messages.front().find(c.message), std::string::npos) << messages.front();
    EXPECT_EQ(S().current_encoding, Encoding::kXml);
    EXPECT_EQ(Saved(), held);
    ASSERT_EQ(S().List(9).size(), 1u);
    EXPECT_EQ(Row(12), row12);
  }
  // A prefix the readers use for one namespace, bound to another where a name
  // of the first needs it, is renamed out of the way: these read.
  const std::string rebound[] = {
      "<ansi:NISTBiometricInformationExchangePackage xmlns:ansi=\"http://biometrics.nist.gov/standard/2011\" "
      "xmlns:itl=\"urn:other\"/>",
      "<itl:NISTBiometricInformationExchangePackage xmlns:itl=\"http://biometrics.nist.gov/standard/2011\">"
      "<x:PackageMinutiaeRecord xmlns:x=\"http://biometrics.nist.gov/standard/2011\" xmlns:itl=\"urn:other\"/>"
      "</itl:NISTBiometricInformationExchangePackage>",
  };
  for (size_t i = 0; i < std::size(rebound); ++i) {
    messages.clear();
    const std::vector<uint8_t> bytes(rebound[i].begin(), rebound[i].end());
    EXPECT_EQ(ReadTransactionBuffer(std::span<const uint8_t>(bytes)), 1) << rebound[i];
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(S().List(9).size(), i) << rebound[i];
    EXPECT_NE(Saved().find("xmlns:itl1=\"urn:other\""), std::string::npos) << Saved();
  }
  // The 2011 namespace, declared or not, reads.
  const std::string declared =
      "<itl:NISTBiometricInformationExchangePackage xmlns:itl=\"http://biometrics.nist.gov/standard/2011\">" +
      MinutiaeRecord(Minutia("1", "1", "2", "3"), "") + "</itl:NISTBiometricInformationExchangePackage>";
  messages.clear();
  const std::vector<uint8_t> declared_bytes(declared.begin(), declared.end());
  EXPECT_EQ(ReadTransactionBuffer(std::span<const uint8_t>(declared_bytes)), 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Row(12), "1, 1, 2, 3, , , , ");
  // So does a document binding biom and nc to each other's namespace.
  std::string swapped = MinutiaeRecord(Minutia("4", "5", "6", "7"), "");
  for (auto [from, to] : {std::pair{"biom:", "@:"}, {"nc:", "biom:"}, {"@:", "nc:"}})
    for (size_t at = swapped.find(from); at != std::string::npos; at = swapped.find(from, at + std::strlen(to)))
      swapped.replace(at, std::strlen(from), to);
  swapped = "<itl:NISTBiometricInformationExchangePackage xmlns:itl=\"http://biometrics.nist.gov/standard/2011\" "
            "xmlns:nc=\"http://niem.gov/niem/biometrics/1.0\" xmlns:biom=\"http://niem.gov/niem/niem-core/2.0\">" +
            swapped + "</itl:NISTBiometricInformationExchangePackage>";
  const std::vector<uint8_t> swapped_bytes(swapped.begin(), swapped.end());
  EXPECT_EQ(ReadTransactionBuffer(std::span<const uint8_t>(swapped_bytes)), 1);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(Row(12), "4, 5, 6, 7, , , , ");
}

// A document an edit saved reads again: the root's itl prefix, left unbound,
// is bound to the 2011 namespace by the edit that needs it.
TEST_F(XmlRepeatedItemsTest, ADocumentAnEditSavedReadsAgain) {
  ASSERT_TRUE(fixture::OpenXml("<itl:NISTBiometricInformationExchangePackage/>"));
  ASSERT_TRUE(PutBinaryData(20, -1, nullptr, 0, "NONE", 0, 0, 0).ok()) << S().last_error;
  const std::string saved = Saved();
  ASSERT_NE(saved.find("xmlns:itl=\"http://biometrics.nist.gov/standard/2011\""), std::string::npos) << saved;
  messages.clear();
  const std::vector<uint8_t> bytes(saved.begin(), saved.end());
  EXPECT_EQ(ReadTransactionBuffer(std::span<const uint8_t>(bytes)), 1);
  EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
  EXPECT_EQ(S().List(20).size(), 1u);
}

}  // namespace
