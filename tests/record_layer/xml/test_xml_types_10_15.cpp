// The XML readers of Types 10 to 15: each type's particular rules (runs,
// joins, containers, user-defined rows) on small documents built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Base64Of;
using fixture::Xml;
using fixture::XmlPackage;
using fixture::XmlRecordHeader;
using fixture::XmlVertex;

namespace {

// Looks the element up by type number, so tests that loop over several types can build each record
// in the same way.
std::string_view ElementOf(int type) { return XmlRecordElementName(type); }

// Adds no header of its own; callers put XmlRecordHeader in front of their children, which keeps
// the order of the parts visible in each test.
std::string Record(int type, std::string_view children) { return Xml(ElementOf(type), children); }

// Writes the path once per value as siblings. The values 1 and 2 give two elements next to each
// other, which is the form the readers gather into a run.
std::string Repeat(std::string_view path, std::vector<std::string_view> values) {
  std::string out;
  for (std::string_view value : values) out += Xml(path, value);
  return out;
}

// The usual path of a test is to build a record as text, Open it as a package, and compare rows
// (what the user sees) with texts (the slots behind them). The two can differ for the same
// element, so many tests check both.
class XmlTypes10To15Test : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }

  // Only the records are passed in; the package around them is added here.
  bool Open(std::string_view records) { return fixture::OpenXml(XmlPackage(records)); }
  // The at() call throws when the record was not read, so a failed read ends the test instead of
  // touching memory outside the list.
  NistRecord& Rec(int type, size_t i = 0) { return *S().List(type).at(i); }
  // The optional index picks among several records of a type and defaults to the first.
  std::string Row(int type, int row, size_t i = 0) { return std::string(Rec(type, i).field_table.Value(row)); }
  // The record's text of a subfield mnemonic or field code.
  std::string Text(int type, std::string_view name, size_t i = 0) {
    // Resolves the name through the type's own table, so the same mnemonic can sit in different
    // slots for different types. A slot must be above 0; a misspelled mnemonic is thus reported
    // with its name rather than being taken for an empty text.
    const XmlRecordSpec* spec = XmlRecordSpecOf(type);
    const int slot = spec->resolve(name);
    EXPECT_GT(slot, 0) << name;
    return std::string(Rec(type, i).Slot(slot));
  }
  // Copies the image bytes into a string, so that they compare directly with the text that was
  // encoded into the document.
  std::string Data(int type, size_t i = 0) {
    auto data = Rec(type, i).Data();
    return std::string(data.begin(), data.end());
  }
};

// ---------------------------------------------------------------------------
// The tables themselves

TEST_F(XmlTypes10To15Test, TablesAreSoundAndFitTheRecordSlots) {
  // Covers each type this file reads. The other helpers use the spec pointer without checking it,
  // and rely on what is asserted here.
  for (int type = 10; type <= 15; ++type) {
    SCOPED_TRACE(type);
    const XmlRecordSpec* spec = XmlRecordSpecOf(type);
    ASSERT_NE(spec, nullptr);
    // The check returns its complaint as text, and an empty text means the table is sound.
    EXPECT_EQ(CheckXmlRecordSpec(*spec), "");
    EXPECT_EQ(spec->row_count, kTaggedRowCount);
    auto check = [&](std::string_view name) {
      // These names are not mnemonics with a slot to resolve: an absent name, the two header
      // names, and names that begin with a dollar sign. The rest must lead to a slot.
      if (name.empty() || name == "IDC" || name == "RCC" || name[0] == '$') return;
      const int slot = spec->resolve(name);
      // Slots run from 1 up to and including the type's count. A name that falls outside would
      // make a step write beyond the texts the record has.
      EXPECT_GE(slot, 1) << name;
      EXPECT_LE(slot, SubfieldSlotCount(type)) << name;
    };
    // The lambda receives itself as a parameter because a lambda can't name itself while it is
    // being defined. It calls itself for the group of a step, and an empty group ends the
    // recursion.
    auto check_steps = [&](auto& self, std::span<const XmlStep> steps) -> void {
      for (const XmlStep& step : steps) {
        check(step.text);
        check(step.join);
        for (const XmlField& field : step.fields) check(field.text);
        // The parts are mnemonics in one string, separated by single spaces; "A B C" is checked as
        // A, then B, then C.
        std::string_view parts = step.parts;
        while (!parts.empty()) {
          const size_t cut = parts.find(' ');
          check(parts.substr(0, cut));
          // The break is needed for the last part. Without a space left, cut is npos, cut + 1
          // wraps round to 0, and removing no characters would repeat the loop forever.
          if (cut == std::string_view::npos) break;
          parts.remove_prefix(cut + 1);
        }
        self(self, step.group);
      }
    };
    check_steps(check_steps, spec->steps);
  }
  // The field editing dialog reaches the same texts.
  EXPECT_EQ(XmlTextSlot(10, "HLL"), kSlotHLL);
  EXPECT_EQ(XmlTextSlot(14, "CGA"), kSlotCGA);
  // These mnemonics have no named constant, so the lookup by type is compared with the slot the
  // spec resolves.
  EXPECT_EQ(XmlTextSlot(11, "SCC_T2C"), XmlRecordSpecOf(11)->resolve("SCC_T2C"));
  EXPECT_EQ(XmlTextSlot(12, "GEO_OCV"), XmlRecordSpecOf(12)->resolve("GEO_OCV"));
  // An unknown mnemonic gives -1, which the caller can tell from a real slot.
  EXPECT_EQ(XmlTextSlot(13, "NOPE"), -1);
  // Types without such a table give a null pointer; 0 and 23 are examples.
  EXPECT_EQ(XmlRecordSpecOf(0), nullptr);
  EXPECT_EQ(XmlRecordSpecOf(23), nullptr);
}

// The image texts have fixed slot constants shared by these types, so decoders can fetch them
// without knowing the record type. The test fills the same header under each type's container and
// reads it back by constant.
TEST_F(XmlTypes10To15Test, ImageHeaderTextsSitWhereTheDecodersReadThem) {
  struct Case {
    int type;
    // The image element differs by type while the elements inside it have the same names.
    std::string_view container;
  };
  for (const Case& c : {Case{10, "biom:FaceImage"}, Case{13, "biom:FingerImpressionImage"},
                        Case{14, "biom:FingerImpressionImage"}, Case{15, "biom:PalmprintImage"}}) {
    SCOPED_TRACE(c.type);
    // The values are chosen to differ, 640 against 480 and 500 against 501, so that a swap of
    // width and height or of the two densities can't pass unnoticed.
    ASSERT_TRUE(Open(Record(c.type, XmlRecordHeader("x", "5") +
                                        Xml(c.container, Xml("biom:ImageHorizontalLineLengthPixelQuantity", "640") +
                                                             Xml("biom:ImageVerticalLineLengthPixelQuantity", "480") +
                                                             Xml("biom:ImageScaleUnitsCode", "1") +
                                                             Xml("biom:ImageHorizontalPixelDensityValue", "500") +
                                                             Xml("biom:ImageVerticalPixelDensityValue", "501") +
                                                             Xml("biom:ImageCompressionAlgorithmText", "JPEGB") +
                                                             Xml("nc:BinaryBase64Object", Base64Of("PIXELS"))))));
    NistRecord& r = Rec(c.type);
    EXPECT_EQ(r.IDC, "5");
    // The length stays 0, although the record does hold image data.
    EXPECT_EQ(r.LEN, 0);
    EXPECT_EQ(r.Slot(kSlotHLL), "640");
    EXPECT_EQ(r.Slot(kSlotVLL), "480");
    EXPECT_EQ(r.Slot(kSlotSLC), "1");
    EXPECT_EQ(r.Slot(kSlotTHPS), "500");
    EXPECT_EQ(r.Slot(kSlotTVPS), "501");
    EXPECT_EQ(r.Slot(kSlotCGA), "JPEGB");
    EXPECT_EQ(Data(c.type), "PIXELS");
    // Set along with the image data, so a record with data is marked as having something to
    // display.
    EXPECT_TRUE(r.has_bitmap);
    EXPECT_EQ(r.field_table.Code(1), "RCC");
    EXPECT_EQ(r.field_table.Description(1), "Record header");
    // The presence entry of the type is set to 1 by the read of this single record.
    EXPECT_EQ(S().record_present[TypeSlot(c.type)], 1);
  }
}

// ---------------------------------------------------------------------------
// User-defined rows, every type

struct UserDefinedCase {
  // Record type the case applies to.
  int type;
  // Row of the first user-defined element; later ones are placed relative to it.
  int first_row;
};
// Type-11 starts its run at row 100 and the other types at row 200, which also decides how many
// siblings fit before the fixed rows.
constexpr UserDefinedCase kUserDefinedCases[] = {{10, 200}, {11, 100}, {12, 200}, {13, 200}, {14, 200}, {15, 200}};

// A user-defined element is placed by its position among the siblings, not by its number among the
// user-defined ones. Counted from the first one, a is 0, b is 1, the comment 2, c is 3, biom:Other
// 4 and the last element 5. The comment and the foreign element take up a position too, so their
// rows stay empty.
TEST_F(XmlTypes10To15Test, UserDefinedRowsCountEverySibling) {
  for (const UserDefinedCase& c : kUserDefinedCases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(Open(Record(c.type, XmlRecordHeader("x", "1") + Xml("itl:UserDefinedFields", "a") +
                                        Xml("itl:UserDefinedFields", "b") + "<!-- note -->" +
                                        Xml("itl:UserDefinedFields", "c") + Xml("biom:Other", "z") +
                                        Xml("itl:UserDefinedFields", Xml("x:Deep", "d")))));
    EXPECT_EQ(Row(c.type, c.first_row), "a");
    EXPECT_EQ(Row(c.type, c.first_row + 1), "b");
    EXPECT_EQ(Row(c.type, c.first_row + 2), "");
    EXPECT_EQ(Row(c.type, c.first_row + 3), "c");
    EXPECT_EQ(Row(c.type, c.first_row + 4), "");
    // The value lies one element deeper here, and the row shows the text found inside.
    EXPECT_EQ(Row(c.type, c.first_row + 5), "d");
  }
}

// Rows above 900 belong to fixed content such as the annotation join, so a long run has to stop
// before it reaches them.
TEST_F(XmlTypes10To15Test, EightHundredUserDefinedSiblingsStayOutOfTheFixedRows) {
  std::string many;
  // Each value carries its own number, so a row's text tells which sibling landed there.
  for (int i = 0; i < 800; ++i) many += Xml("itl:UserDefinedFields", "U" + std::to_string(i));
  for (const UserDefinedCase& c : kUserDefinedCases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(Open(Record(c.type, XmlRecordHeader("x", "1") + many)));
    NistRecord& r = Rec(c.type);
    // Position 799 is the last sibling; from base 200 the run stops at row 900.
    const int last_row = std::min(900, c.first_row + 799);
    EXPECT_EQ(Row(c.type, c.first_row), "U0");
    // From base 200 the run would reach row 999 and is cut at 900, which shows U700. Type-11
    // starts at 100, so its last sibling lands on row 899 and shows U799 without being cut.
    EXPECT_EQ(Row(c.type, last_row), "U" + std::to_string(last_row - c.first_row));
    // No user-defined text may show up between the end of the run and row 998; the letter U marks
    // those texts and is looked for in each row.
    for (int row = 901; row <= 998; ++row)
      EXPECT_EQ(r.field_table.Value(row).find('U'), std::string_view::npos) << row;
    EXPECT_EQ(Row(c.type, 902), ", , , ");  // the annotation join, not a user-defined text
  }
}

// ---------------------------------------------------------------------------
// Type-10

std::string Face(std::string_view children) { return Record(10, XmlRecordHeader("10", "3") + Xml("biom:FaceImage", children)); }

// Some rows are joined even when none of their parts is present, and then show separators only.
// Others stay empty without their container. The table fixes which row does what, so a change in a
// join is noticed even for a record with almost no content.
TEST_F(XmlTypes10To15Test, Type10WithoutContainerWritesOnlyTextRowsAndJoins) {
  ASSERT_TRUE(Open(Record(10, XmlRecordHeader("10", "3") + Xml("itl:UserDefinedFields", "u"))));
  struct RowCase {
    int row;
    std::string_view value;
  };
  // A join of n absent parts shows n - 1 separators: row 902 joins four parts and shows three, row
  // 995 joins two and shows one. The empty entries are rows that need the image container or an
  // element that is not there.
  for (const RowCase& c : {RowCase{1, "10"}, {2, "3"}, {3, ""}, {6, ""}, {7, ""}, {8, ""}, {11, ""},
                           {13, ""}, {14, ", , , , "}, {15, ", , "}, {18, ", , "}, {19, ""}, {23, ""},
                           {46, ""}, {200, "u"}, {902, ", , , "}, {995, ", "}, {997, ", "}, {998, ""}}) {
    EXPECT_EQ(Row(10, c.row), c.value) << c.row;
  }
  // The line lengths show empty; their texts read 0 for the decoders.
  EXPECT_EQ(Rec(10).Slot(XmlTextSlot(10, "HLL")), "0");
  EXPECT_EQ(Rec(10).Slot(XmlTextSlot(10, "VLL")), "0");
  EXPECT_EQ(Rec(10).image_length, 0);
}

// The row and the texts arrange the same vertices differently. The row goes vertex by vertex,
// while each text gathers one coordinate across the vertices.
TEST_F(XmlTypes10To15Test, Type10VertexListJoinsAllCoordinatesOnEveryRead) {
  // The comment between the first and second vertex must neither end the list nor add an empty
  // entry to it.
  ASSERT_TRUE(Open(Face(Xml("biom:FaceImageBoundary", Xml("biom:FaceImageBoundaryShapeCode", "2") +
                                                         Xml("biom:PositionPolygonVertexQuantity", "3") +
                                                         XmlVertex("10", "20") + "<!-- c -->" + XmlVertex("30", "40") +
                                                         XmlVertex("50", "60")))));
  EXPECT_EQ(Row(10, 15), "2, 3, 10, 20, 30, 40, 50, 60");
  // Each coordinate's list, as the field dialog writes it back.
  EXPECT_EQ(Text(10, "FPFI_HPO"), "10, 30, 50");
  EXPECT_EQ(Text(10, "FPFI_VPO"), "20, 40, 60");
  // A second read refills the same record object, so pointers to it stay valid. The row must come
  // out the same length; if it were not started afresh, the six coordinates would be added a
  // second time.
  NistRecord* first = &Rec(10);
  fixture::RereadXml();
  EXPECT_EQ(&Rec(10), first);
  EXPECT_EQ(Row(10, 15), "2, 3, 10, 20, 30, 40, 50, 60");
}

// Each case puts one arrangement of elements into the face container and checks one row. An absent
// part keeps its place in a join as an empty entry, whereas repeated elements add one entry for
// each that is present.
TEST_F(XmlTypes10To15Test, Type10RunsAndAppendJoins) {
  // The name goes into the trace, so a failure tells which arrangement broke.
  struct Case {
    std::string name;
    std::string container_children;
    int row;
    std::string_view expected;
  };
  const std::string kSmd = "biom:PhysicalFeatureDescriptionDetail";
  const std::string kCid = "biom:CheiloscopicImageInformation";
  // The lip case shows how the two kinds combine. Width 5 alone gives the fixed four-part join "5,
  // , , ". The codes U1 and U2 and the medium M are then appended, each with its own separator,
  // which makes "5, , , , U1, U2, M". When they are absent nothing is appended, so the row with
  // only the width stays shorter.
  const Case cases[] = {
      {"lighting run", Repeat("biom:FaceImageLightingArtifactsCode", {"1", "2", "3"}), 19, "1, 2, 3"},
      {"description codes", Repeat("biom:FaceImageDescriptionCode", {"A", "B"}), 26, "A, B"},
      {"description texts replace codes",
       Repeat("biom:FaceImageDescriptionCode", {"A", "B"}) + Xml("biom:FaceImageDescriptionText", "T"), 26, "T"},
      {"one feature point: its parts in the traditional order",
       Xml("biom:FaceImageFeaturePoint", Xml("biom:FeaturePointHorizontalCoordinateValue", "10") +
                                             Xml("biom:FeaturePointIdentification/nc:IdentificationID", "8.1") +
                                             Xml("biom:FeaturePointCategoryCode", "1") +
                                             Xml("biom:FeaturePointVerticalCoordinateValue", "20")),
       29, "1, 8.1, 10, 20"},
      {"one contour: its vertices as lists",
       Xml("biom:FaceImageContour", Xml("biom:FaceImageContourCategoryCode", "eyetop") +
                                        Xml("biom:PositionPolygonVertexQuantity", "3") + XmlVertex("1", "2") +
                                        XmlVertex("5", "6") + XmlVertex("9", "8")),
       33, "eyetop, 3, 1, 5, 9, 2, 6, 8"},
      {"secondary colours without primary",
       Xml(kSmd + "/biom:PhysicalFeatureColorDetail", Repeat("biom:PhysicalFeatureSecondaryColorCode", {"RED", "BLU"})),
       43, ", RED, BLU"},
      {"primary and secondary colours",
       Xml(kSmd + "/biom:PhysicalFeatureColorDetail", Xml("biom:PhysicalFeaturePrimaryColorCode", "BLK") +
                                                          Xml("biom:PhysicalFeatureSecondaryColorCode", "RED")),
       43, "BLK, RED"},
      {"injury code and text",
       Xml("biom:PatternedInjuryDetail",
           Xml("biom:PatternedInjuryADAReferenceCodeList/biom:PatternedInjuryADAReferenceCodeText", "K") +
               Xml("biom:PatternedInjuryDescriptiveText", "bite")),
       48, "K, bite"},
      {"injury text only", Xml("biom:PatternedInjuryDetail", Xml("biom:PatternedInjuryDescriptiveText", "bite")), 48,
       ", bite"},
      {"lip width only", Xml(kCid, Xml("biom:LipPrintWidth", "5")), 49, "5, , , "},
      {"lip width and upper lip codes",
       Xml(kCid, Xml("biom:LipPrintWidth", "5") +
                     Xml("biom:UpperLipCharacterizationCodeList", Repeat("biom:LipCharacterizationCode", {"U1", "U2"})) +
                     Xml("biom:LipPrintMediumCode", "M")),
       49, "5, , , , U1, U2, M"},
      {"smd from the first detail only",
       Xml(kSmd, Xml("biom:PhysicalFeatureCategoryCode", "TAT")) + Xml(kSmd, Xml("biom:PhysicalFeatureCategoryCode", "SCAR")),
       42, "TAT, , , "},
      {"no capture detail: location has fourteen separators", "", 998, ", , , , , , , , , , , , , , "},
      {"geodetic code before name",
       Xml("biom:ImageCaptureDetail/biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate",
           Xml("biom:GeodeticDatumCoordinateSystemName", "N") + Xml("biom:GeodeticDatumCoordinateSystemCode", "WGS84")),
       998, ", , , , , , , , WGS84, , , , , , "},
  };
  // The second check reads the same document again. Rows built by appending must begin empty, or
  // "1, 2, 3" would grow with each read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(Face(c.container_children)));
    EXPECT_EQ(Row(10, c.row), c.expected);
    fixture::RereadXml();
    EXPECT_EQ(Row(10, c.row), c.expected) << "after a refill";
  }
  // Checks the texts behind two of the joined rows, which the loop above has only seen as rows.
  ASSERT_TRUE(Open(Face(Xml("biom:PatternedInjuryDetail", Xml("biom:PatternedInjuryDescriptiveText", "bite")) +
                        Xml("biom:CheiloscopicImageInformation",
                            Xml("biom:UpperLipCharacterizationCodeList",
                                Repeat("biom:LipCharacterizationCode", {"U1", "U2"}))))));
  // With only the descriptive text present, the reference code stays empty and the value does not
  // slip into the code's text.
  EXPECT_EQ(Text(10, "PID_PADT"), "bite");
  EXPECT_EQ(Text(10, "PID_PARC"), "");
  // The text keeps the last of the repeated codes, while the row of the same element shows each of
  // them.
  EXPECT_EQ(Text(10, "CID_ULCL"), "U2");
}

// The face image is used when both containers are present, even though the physical feature image
// comes first in the document. The latter is read only when it is the sole container.
TEST_F(XmlTypes10To15Test, Type10ContainerChoiceAndCaptureRows) {
  ASSERT_TRUE(Open(Record(10, XmlRecordHeader("10", "3") + Xml("biom:PhysicalFeatureImage", Xml("biom:ImageCategoryCode", "SMT")) +
                                  Xml("biom:FaceImage", Xml("biom:ImageCategoryCode", "FACE")))));
  EXPECT_EQ(Row(10, 3), "FACE");
  ASSERT_TRUE(Open(Record(10, XmlRecordHeader("10", "3") + Xml("biom:PhysicalFeatureImage", Xml("biom:ImageCategoryCode", "SMT")))));
  EXPECT_EQ(Row(10, 3), "SMT");

  // Without a capture detail none of its rows is written.
  ASSERT_TRUE(Open(Face(Xml("biom:ImageCategoryCode", "FACE"))));
  // These rows need the capture detail and stay blank without it. Row 998 behaves differently: it
  // shows its separators as soon as there is a container.
  for (int row : {4, 5, 16, 17, 47, 903, 904, 993}) EXPECT_EQ(Row(10, row), "") << row;

  // Only the make of the device is given, so row 904 appears as a three-part join with two empty
  // places, "Mk, , ".
  ASSERT_TRUE(Open(Face(Xml("biom:ImageCaptureDetail",
                            Xml("biom:CaptureOrganization", Xml("nc:OrganizationIdentification/nc:IdentificationID", "ORI") +
                                                                Xml("nc:OrganizationName", "Agency")) +
                                Xml("biom:CaptureDate/nc:Date", "2020-01-02") +
                                Xml("biom:CaptureDeviceMakeText", "Mk")))));
  EXPECT_EQ(Row(10, 4), "ORI");
  EXPECT_EQ(Row(10, 993), "Agency");
  EXPECT_EQ(Row(10, 5), "2020-01-02");
  EXPECT_EQ(Row(10, 904), "Mk, , ");
}

// ---------------------------------------------------------------------------
// Type-11

std::string Voice(std::string_view detail, std::string_view more = {}) {
  // The additional children go in front of the voice detail, so a test can place a source
  // representation before it and check which of two competing values is kept.
  return Record(11, XmlRecordHeader("11", "3") + std::string(more) + Xml("biom:ForensicInvestigatoryVoiceDetail", detail));
}

// Type-11 writes its joins without any detail element present. Note row 997, which is empty here
// while the same row of an empty Type-10 or Type-13 record shows a separator.
TEST_F(XmlTypes10To15Test, Type11HeaderOnlyGivesSeparatorRows) {
  ASSERT_TRUE(Open(Record(11, XmlRecordHeader("11", "3"))));
  struct RowCase {
    int row;
    std::string value;
  };
  // The list first gives the rows that are joins of absent parts and then the rows that stay
  // empty, so both kinds are pinned down for a bare header.
  const RowCase cases[] = {
      {1, "11"},          {2, "3"},
      {5, ", , , "},      {6, ", , "},
      {12, ", , , , , , "}, {14, std::string(", , , , , , , ")},
      {32, ", , , , , , , , , , , , , , , "}, {35, ", "},
      {902, ", , , "},    {995, ", "},
      {997, ""},          {3, ""}, {4, ""}, {9, ""}, {10, ""}, {34, ""}, {51, ""}, {993, ""}, {994, ""}, {996, ""},
  };
  for (const RowCase& c : cases) EXPECT_EQ(Row(11, c.row), c.value) << c.row;
  EXPECT_EQ(Rec(11).image_length, 0);
}

// Where two elements feed the same text, the later one is kept, and lists of identifiers are
// treated differently from field to field. The document contains one example of each so that the
// differences stand side by side.
TEST_F(XmlTypes10To15Test, Type11LastPresentWinsAndRuns) {
  // Both country codes feed one text. The three-letter code comes second and is kept, so the
  // result is USA and not US.
  const std::string setting = Xml("biom:RecordingSettingDetail", Xml("biom:RecordingSourceCategoryCode", "CAT") +
                                                                   Xml("biom:RecordingSourceCountryISO3166Alpha2Code", "US") +
                                                                   Xml("biom:RecordingSourceCountryGENCAlpha3Code", "USA"));
  // Code and name of the datum share one text as well, and the name is kept here. Of the two
  // segment identifiers only the first, 7, arrives in its text.
  const std::string location = Xml(
      "biom:SegmentGeographicalLocation",
      Xml("biom:SegmentIdentifierList", Repeat("biom:SegmentIdentifier", {"7", "8"})) +
          Xml("biom:LocationTwoDimensionalGeographicCoordinate", Xml("biom:GeodeticDatumCoordinateSystemCode", "C") +
                                                                    Xml("biom:GeodeticDatumCoordinateSystemName", "N")));
  // Unlike the geographical location, this list keeps both identifiers, joined as "4, 5", and the
  // priority value follows them in the row.
  const std::string priority =
      Xml("biom:SegmentProcessingPriorityInformation",
          Xml("biom:SegmentIdentifierList", Repeat("biom:SegmentIdentifier", {"4", "5"})) +
              Xml("biom:ProcessingPriorityValue", "1"));
  // The comment between the two tracks must not split the list.
  const std::string media = Xml("biom:PhysicalMediaObject",
                                Xml("biom:MediaCategoryText", "T") +
                                    Xml("biom:SpeakerTrackList", Xml("biom:TrackID", "1") + "<!-- x -->" + Xml("biom:TrackID", "2")));
  // The first cross reference has no identifier in it. It still takes a place in the list, which
  // is why the text begins with a separator and reads ", 9".
  const std::string speakers = Xml(
      "biom:SegmentSpeakerCharacteristicsInformation",
      Xml("biom:SegmentIdentifierList", Repeat("biom:SegmentIdentifier", {"1", "2"})) +
          Xml("biom:Type2CrossReferenceIdentificationList",
              Xml("biom:Type2CrossReferenceIdentification", Xml("biom:Other", "q")) +
                  Xml("biom:Type2CrossReferenceIdentification/nc:IdentificationID", "9")));
  const std::string channel = Xml("biom:SegmentChannelInformation",
                                  Xml("biom:SegmentIdentifierList", Repeat("biom:SegmentIdentifier", {"3", "4"})));
  // The source representation is written before the detail, and both carry a descriptor code.
  ASSERT_TRUE(Open(Voice(Xml("biom:AudioObjectDescriptorCode", "DETAIL") + setting + location + priority + media +
                             speakers + channel,
                         Xml("biom:SourceRepresentation", Xml("biom:AudioObjectDescriptorCode", "SOURCE") +
                                                              Xml("nc:BinaryBase64Object", Base64Of("AUDIO")) +
                                                              Xml("biom:SourceIdentification/nc:IdentificationID", "S1")))));
  // The first pass checks the fresh read. The reread at the end of the loop body then refills the
  // record, and the second pass expects the same values, so no list may have grown.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "create" : "refill");
    // The descriptor of the detail replaces the one from the source representation.
    EXPECT_EQ(Row(11, 3), "DETAIL");
    EXPECT_EQ(Text(11, "VRSO_STC"), "CAT");
    EXPECT_EQ(Text(11, "VRSO_CSC"), "USA");
    EXPECT_EQ(Text(11, "SGEO_GDC"), "N");
    EXPECT_EQ(Text(11, "SGEO_SIL"), "7");
    EXPECT_EQ(Text(11, "PPY_SIL"), "4, 5");
    EXPECT_EQ(Row(11, 35), "4, 5, 1");
    EXPECT_EQ(Text(11, "PMO_STK"), "1, 2");
    // The two tracks count as one part of the join: T, four empty parts, the list "1, 2", and one
    // empty part at the end.
    EXPECT_EQ(Row(11, 12), "T, , , , , 1, 2, ");
    EXPECT_EQ(Text(11, "SCC_SIL"), "1, 2");
    EXPECT_EQ(Text(11, "SCH_SIL"), "3, 4");
    EXPECT_EQ(Text(11, "SCC_T2C"), ", 9");
    EXPECT_EQ(Row(11, 997), "S1");
    // The audio comes from the source representation and has to be still there after the refill.
    EXPECT_EQ(Data(11), "AUDIO");
    fixture::RereadXml();
  }
}

// Without a voice detail nothing replaces the source's descriptor, so it is shown.
TEST_F(XmlTypes10To15Test, Type11SourceDescriptorWithoutDetailAndCollisionList) {
  ASSERT_TRUE(Open(Record(11, XmlRecordHeader("11", "3") + Xml("biom:SourceRepresentation/biom:AudioObjectDescriptorCode", "SRC"))));
  EXPECT_EQ(Row(11, 3), "SRC");
  ASSERT_TRUE(Open(Voice(Xml("biom:VocalCollisionIdentifierList", Repeat("biom:SegmentIdentifier", {"1", "2"})))));
  EXPECT_EQ(Row(11, 34), "1, 2");
  // An empty list element gives an empty row, not a separator.
  ASSERT_TRUE(Open(Voice(Xml("biom:VocalCollisionIdentifierList"))));
  EXPECT_EQ(Row(11, 34), "");
}

// ---------------------------------------------------------------------------
// Type-12

std::string Dental(std::string_view children) { return Record(12, XmlRecordHeader("12", "4") + std::string(children)); }

// A bare header fixes the number of parts in each join, so adding or losing a part changes a count
// here.
TEST_F(XmlTypes10To15Test, Type12SeparatorCounts) {
  ASSERT_TRUE(Open(Dental("")));
  struct RowCase {
    int row;
    // Number of separators, which is one less than the number of parts the row joins.
    size_t separators;
  };
  for (const RowCase& c : {RowCase{3, 2}, {6, 11}, {7, 4}, {8, 4}, {9, 1}, {10, 7}, {11, 3}, {12, 3}, {902, 3}, {995, 1}}) {
    // Building the text from a count avoids long literals in which a missing separator is hard to
    // see. Row 6 with 11 separators is a join of twelve parts.
    std::string expected;
    for (size_t i = 0; i < c.separators; ++i) expected += ", ";
    EXPECT_EQ(Row(12, c.row), expected) << c.row;
  }
  // These rows have no separators to show when their elements are absent; row 998 joins them here
  // because there is no oral detail yet.
  for (int row : {4, 20, 47, 990, 991, 992, 993, 994, 996, 998}) EXPECT_EQ(Row(12, row), "") << row;
  EXPECT_EQ(Row(12, 1), "12");
  EXPECT_EQ(Row(12, 2), "4");
  EXPECT_EQ(Rec(12).image_length, 0);

  // An oral detail is enough to bring out the location row with its fourteen separators, even
  // though it has no capture detail inside.
  ASSERT_TRUE(Open(Dental(Xml("biom:ForensicDentalOralDetail", Xml("biom:ForensicDentalCommentText", "c")))));
  EXPECT_EQ(Row(12, 998), ", , , , , , , , , , , , , , ");
  EXPECT_EQ(Row(12, 20), "c");
}

// References of one type are gathered into one row. A reference without identifier is dropped when
// it stands later in the run, but leaves a leading separator when it is the first.
TEST_F(XmlTypes10To15Test, Type12CrossReferenceRuns) {
  // An empty id builds a reference element that is present but has no identifier in it, which is
  // not the same as leaving the reference out.
  auto ref = [](std::string_view id) {
    return Xml("biom:Type10CrossReferenceIdentification",
               id.empty() ? Xml("biom:Other") : Xml("nc:IdentificationID", id));
  };
  struct Case {
    std::string children;
    std::string_view expected;
  };
  // Compare the second and third cases: 1, none, 3 gives "1, 3", while none, 2, 3 gives ", 2, 3".
  // In the last case a comment and a Type-22 reference stand between two references, and the run
  // continues past them.
  const Case cases[] = {
      {ref("1") + ref("2") + ref("3"), "1, 2, 3"},
      {ref("1") + ref("") + ref("3"), "1, 3"},
      {ref("") + ref("2") + ref("3"), ", 2, 3"},
      {ref("1") + "<!-- c -->" + Xml("biom:Type22CrossReferenceIdentification/nc:IdentificationID", "7") + ref("3"),
       "1, 3"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Open(Dental(c.children)));
    EXPECT_EQ(Row(12, 990), c.expected);
    fixture::RereadXml();
    EXPECT_EQ(Row(12, 990), c.expected) << "after a refill";
  }
  // Uses the document of the last case, which is still open. Its Type-22 reference goes to a row
  // of its own.
  EXPECT_EQ(Row(12, 991), "7");
}

// The two rules point in opposite directions: of the two countries the second is kept, but of
// datum code and name the code is kept. Type-11 keeps the name in its geographical location, so
// the readers can't share one rule here.
TEST_F(XmlTypes10To15Test, Type12LastCountryWinsAndDatumCodeFirst) {
  const std::string setting = Xml("biom:ForensicDentalSetting",
                                  Xml("biom:ForensicAnalystCategoryCode", "A") +
                                      Xml("biom:ForensicSourceCountryISO3166Alpha2Code", "US") +
                                      Xml("biom:ForensicSourceCountryGENCAlpha3Code", "USA"));
  const std::string capture = Xml("biom:DentalCaptureDetail/biom:CaptureLocation/biom:LocationTwoDimensionalGeographicCoordinate",
                                  Xml("biom:GeodeticDatumCoordinateSystemCode", "C") +
                                      Xml("biom:GeodeticDatumCoordinateSystemName", "N"));
  ASSERT_TRUE(Open(Dental(Xml("biom:ForensicDentalOralDetail", setting + capture))));
  EXPECT_EQ(Text(12, "FDS_FSCC"), "USA");
  // The middle part is absent and keeps its place between the analyst category and the country.
  EXPECT_EQ(Row(12, 3), "A, , USA");
  EXPECT_EQ(Text(12, "GEO_GDC"), "C");
}

// The data is looked for directly below the record and then in the face image. The direct child
// wins whichever comes first in the document, and data below another element is ignored.
TEST_F(XmlTypes10To15Test, Type12DataPlaces) {
  struct Case {
    std::string name;
    std::string children;
    std::string_view expected;
  };
  const Case cases[] = {
      {"direct child", Xml("nc:BinaryBase64Object", Base64Of("DIRECT")), "DIRECT"},
      {"where the editor writes it", Xml("biom:FaceImage/nc:BinaryBase64Object", Base64Of("EDITED")), "EDITED"},
      {"direct child first",
       Xml("biom:FaceImage/nc:BinaryBase64Object", Base64Of("EDITED")) + Xml("nc:BinaryBase64Object", Base64Of("DIRECT")),
       "DIRECT"},
      {"anywhere else is not seen", Xml("biom:Other/nc:BinaryBase64Object", Base64Of("OTHER")), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(Dental(c.children)));
    EXPECT_EQ(Data(12), c.expected);
    fixture::RereadXml();
    // The data must be unchanged once the record has been refilled.
    EXPECT_EQ(Data(12), c.expected) << "kept by a refill";
  }
}

// ---------------------------------------------------------------------------
// Type-13

TEST_F(XmlTypes10To15Test, Type13ContainerOrderAndPositionCodes) {
  // A name for the trace, the children below the record header, and the one row to look at with
  // its text.
  struct Case {
    std::string name;
    std::string children;
    int row;
    std::string_view expected;
  };
  // The container is chosen by a fixed order, not by document order: finger before palm, palm
  // before friction ridge. The two position rules differ as well, since the position row prefers
  // the palm code and the quality row the finger code. Several cases write the losing element
  // first, so a reader that simply took the first one would fail.
  const Case cases[] = {
      {"palm before friction ridge",
       Xml("biom:FrictionRidgeImage", Xml("biom:ImageCommentText", "FR")) +
           Xml("biom:PalmprintImage", Xml("biom:ImageCommentText", "PALM")),
       20, "PALM"},
      {"finger before palm",
       Xml("biom:PalmprintImage", Xml("biom:ImageCommentText", "PALM")) +
           Xml("biom:FingerImpressionImage", Xml("biom:ImageCommentText", "FINGER")),
       20, "FINGER"},
      {"position: palm code first",
       Xml("biom:PlantarImage", Xml("biom:FingerPositionCode", "1") + Xml("biom:PalmPositionCode", "22")), 13, "22"},
      {"quality: finger code first",
       Xml("biom:FingerImpressionImage",
           Xml("biom:PalmprintImageQuality", Xml("biom:PalmPositionCode", "22") + Xml("biom:FingerPositionCode", "1") +
                                                 Xml("biom:QualityValue", "80"))),
       24, "1, 80"},
      {"quality without position code",
       Xml("biom:FingerImpressionImage", Xml("biom:FingerprintImageQuality", Xml("biom:QualityValue", "80"))), 24,
       ", 80"},
      {"case print code only",
       Xml("biom:FingerImpressionImage", Xml("biom:FingerprintImageMajorCasePrint/biom:MajorCasePrintCode", "3")), 14,
       ", 3"},
      {"resolution method",
       Xml("biom:FingerImpressionImage", Xml("biom:ResolutionMethodInformation",
                                             Xml("biom:ResolutionMeansCode", "2") + Xml("biom:ResolutionCommentText", "x"))),
       19, "2, x"},
      {"no capture detail", Xml("biom:FingerImpressionImage"), 998, ", , , , , , , , , , , , , , "},
      {"no subject condition", Xml("biom:FingerImpressionImage"), 46, ", , "},
      {"no capture detail, no device row", Xml("biom:FingerImpressionImage"), 904, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(Record(13, XmlRecordHeader("13", "2") + c.children)));
    EXPECT_EQ(Row(13, c.row), c.expected);
    // The refill must give the same row, which for joined rows means that the old content was
    // dropped first.
    fixture::RereadXml();
    EXPECT_EQ(Row(13, c.row), c.expected) << "after a refill";
  }
  EXPECT_EQ(Text(13, "SPD_FIC"), "");  // the last case has no case print
}

// Rows fed from elements directly below the record, such as the hash in row 996, are written even
// when there is no image container.
TEST_F(XmlTypes10To15Test, Type13WithoutContainer) {
  ASSERT_TRUE(Open(Record(13, XmlRecordHeader("13", "2") + Xml("biom:ImageHashValue", "H"))));
  EXPECT_EQ(Row(13, 902), ", , , ");
  EXPECT_EQ(Row(13, 995), ", ");
  EXPECT_EQ(Row(13, 997), ", ");
  EXPECT_EQ(Row(13, 996), "H");
  // Row 46 is empty for this type without a container, whereas Type-14 shows ", , " there in the
  // same situation.
  for (int row : {6, 7, 14, 24, 46, 998}) EXPECT_EQ(Row(13, row), "") << row;
  // The line lengths read as "0" and not as an empty text, so that a decoder finds a number.
  EXPECT_EQ(Rec(13).Slot(kSlotHLL), "0");
  EXPECT_EQ(Rec(13).Slot(kSlotVLL), "0");
  EXPECT_EQ(Rec(13).image_length, 0);
}

// ---------------------------------------------------------------------------
// Type-14

std::string Fingerprint(std::string_view container_children, std::string_view more = {}) {
  // The second argument goes behind the container as a sibling, for elements that belong to the
  // record and not to the image.
  return Record(14, XmlRecordHeader("14", "6") + Xml("biom:FingerImpressionImage", container_children) + std::string(more));
}
// Turning with_head off leaves out both the finger code and the vertex count, so only the vertices
// remain.
std::string Polygon(std::string_view vertices, bool with_head = true) {
  std::string head = with_head ? Xml("biom:FingerPositionCode", "2") + Xml("biom:PositionPolygonVertexQuantity", "3") : "";
  return Xml("biom:FingerprintImageSegmentPositionPolygon", head + std::string(vertices));
}

// The polygon row lists the code, the count, then the horizontal coordinates together and the
// vertical ones together. Type-10's boundary row differs: it alternates the two for each vertex.
TEST_F(XmlTypes10To15Test, Type14PolygonRow) {
  struct Case {
    std::string name;
    std::string polygon;
    std::string_view row;
    std::string_view horizontal;
    std::string_view vertical;
  };
  // A vertex without a horizontal value keeps an empty place, so ", 30, 50" still lines up with
  // "20, 40, 60" entry by entry. With no vertex both lists are empty and their separators remain,
  // "2, 3, , ". With neither code nor count a single separator leads the row.
  const Case cases[] = {
      {"three vertices", Polygon(XmlVertex("10", "20") + XmlVertex("30", "40") + XmlVertex("50", "60")),
       "2, 3, 10, 30, 50, 20, 40, 60", "10, 30, 50", "20, 40, 60"},
      {"no vertex", Polygon(""), "2, 3, , ", "", ""},
      {"first vertex without horizontal", Polygon(XmlVertex("", "20") + XmlVertex("30", "40") + XmlVertex("50", "60")),
       "2, 3, , 30, 50, 20, 40, 60", ", 30, 50", "20, 40, 60"},
      {"no code or count", Polygon(XmlVertex("1", "2"), false), ", 1, 2", "1", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(Fingerprint(c.polygon)));
    // The reread at the end of the first pass makes the second pass a check of the refilled
    // record, where the coordinate lists must not have doubled.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(Row(14, 25), c.row);
      EXPECT_EQ(Text(14, "ASEG_HPO"), c.horizontal);
      EXPECT_EQ(Text(14, "ASEG_VPO"), c.vertical);
      fixture::RereadXml();
    }
  }
}

// Covers repeated segments, a join whose first part is absent, and rows that depend on the
// container, all on one record.
TEST_F(XmlTypes10To15Test, Type14ItemsAndAppendJoins) {
  // Only the finger position varies; the four coordinates stay 1 to 4, so the position identifies
  // the segment in the result.
  auto square = [](std::string_view position) {
    return Xml("biom:FingerprintImageSegmentPositionSquare",
               Xml("biom:FingerPositionCode", position) + Xml("biom:SegmentLeftHorizontalCoordinateValue", "1") +
                   Xml("biom:SegmentRightHorizontalCoordinateValue", "2") +
                   Xml("biom:SegmentTopVerticalCoordinateValue", "3") +
                   Xml("biom:SegmentBottomVerticalCoordinateValue", "4"));
  };
  ASSERT_TRUE(Open(Fingerprint(square("2") + square("3") + square("4") + square("5") +
                               Xml("biom:FingerprintImageMajorCasePrint/biom:MajorCasePrintCode", "3") +
                               Xml("biom:FingerPositionCode", "7"))));
  // Every segment, RS between them, as the traditional field shows them.
  const std::string rs(1, '\x1E');
  EXPECT_EQ(Row(14, 21), "2, 1, 2, 3, 4" + rs + "3, 1, 2, 3, 4" + rs + "4, 1, 2, 3, 4" + rs + "5, 1, 2, 3, 4");
  // The text behind the row repeats the same separator, with one position for each segment.
  EXPECT_EQ(Text(14, "SEG_FRSP"), "2" + rs + "3" + rs + "4" + rs + "5");
  // Only the second part of this join is present, so the separator comes first. The code must land
  // in PPD_FIC and leave PPD_DFP empty.
  EXPECT_EQ(Row(14, 14), ", 3");
  EXPECT_EQ(Text(14, "PPD_FIC"), "3");
  EXPECT_EQ(Text(14, "PPD_DFP"), "");
  // The container's own position is read, and not one of the positions inside the four squares.
  EXPECT_EQ(Row(14, 13), "7");
  EXPECT_EQ(Row(14, 998), ", , , , , , , , , , , , , , ");
  EXPECT_EQ(Row(14, 904), "");
  EXPECT_EQ(Row(14, 46), ", , ");
  // A join that appends to its row has to start empty again, or the code 3 would appear twice.
  fixture::RereadXml();
  EXPECT_EQ(Row(14, 14), ", 3");

  ASSERT_TRUE(Open(Record(14, XmlRecordHeader("14", "6") + Xml("biom:ImageHashValue", "H"))));
  // Without the image container these rows stay blank, including 998, which showed separators
  // above. Row 46 keeps its separators in both documents.
  for (int row : {6, 7, 14, 21, 25, 998}) EXPECT_EQ(Row(14, row), "") << row;
  EXPECT_EQ(Row(14, 46), ", , ");
  EXPECT_EQ(Row(14, 996), "H");
  EXPECT_EQ(Rec(14).Slot(kSlotHLL), "0");
}

// A reread after an edit refreshes rows and texts but leaves the image data alone, and it does so
// in the same record object.
TEST_F(XmlTypes10To15Test, Type14RefillKeepsImageAndRebuildsRows) {
  ASSERT_TRUE(Open(Fingerprint(Xml("nc:BinaryBase64Object", Base64Of("INK")) +
                               Xml("biom:FingerprintImageFingerMissing", Xml("biom:FingerMissingCode", "XX")))));
  NistRecord* first = &Rec(14);
  // The missing-finger code is the second part of its join, which is why the row starts with a
  // separator. This is the value that must be gone after the edit.
  EXPECT_EQ(Row(14, 18), ", XX");
  // A field edit removes the missing-finger element and changes the Base64 text.
  pugi::xml_node container = dom::FindPath(S().xml_document->document_element(),
                                           std::string(ElementOf(14)) + "/biom:FingerImpressionImage");
  // Changes the document directly and not through a setter, so the record learns of it only
  // through the reread.
  container.remove_child(dom::FirstChild(container, "biom:FingerprintImageFingerMissing"));
  // The new text differs from the old one, so the data check shows whether the refill decoded the
  // image again.
  dom::SetText(dom::FirstChild(container, "nc:BinaryBase64Object"), Base64Of("NEW"));
  fixture::RereadXml();
  EXPECT_EQ(&Rec(14), first);
  // Still the image of the first read; a refill does not take over changed Base64 text.
  EXPECT_EQ(Data(14), "INK");
  EXPECT_EQ(Row(14, 18), "");             // append rows start empty at every read
  EXPECT_EQ(Text(14, "AMP_ABC"), "");     // so do the texts of absent elements, as in a fresh read
}

// ---------------------------------------------------------------------------
// Type-15

TEST_F(XmlTypes10To15Test, Type15SegmentPositionBelowTheRecord) {
  // Three of the parts are given, and the row shows just these three: "25, 1, 9".
  const std::string segment = Xml("biom:FrictionRidgeImageSegmentPositionSquare",
                                  Xml("biom:PalmPositionCode", "25") + Xml("biom:SegmentLeftHorizontalCoordinateValue", "1") +
                                      Xml("biom:SegmentBottomVerticalCoordinateValue", "9"));
  struct Case {
    std::string name;
    std::string children;
    std::string_view row21;
  };
  // The position counts only as a direct child of the record, whether or not there is a container
  // beside it. The same element inside the palm print image gives an empty row.
  const Case cases[] = {
      {"below the record without container", segment, "25, 1, 9"},
      {"below the record with container", Xml("biom:PalmprintImage") + segment, "25, 1, 9"},
      {"inside the palm print image is not read", Xml("biom:PalmprintImage", segment), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(Record(15, XmlRecordHeader("15", "8") + c.children)));
    EXPECT_EQ(Row(15, 21), c.row21);
    // The subject row shows its separators in each of the three cases, so it does not depend on
    // the container.
    EXPECT_EQ(Row(15, 46), ", , ");
  }
  // Refers to the last case, in which the segment was not read, so its text is empty and holds
  // nothing from the documents opened earlier.
  EXPECT_EQ(Text(15, "SEG_FRSP"), "");
}

TEST_F(XmlTypes10To15Test, Type15ContainerRows) {
  // Both entries use the same palm code and differ in the value only, so the result shows that
  // they are kept apart and in order.
  auto quality = [](std::string_view value) {
    return Xml("biom:PalmprintImageQuality", Xml("biom:PalmPositionCode", "21") + Xml("biom:QualityValue", value));
  };
  // Contains a missing area with a reason but no position, two quality entries, and single codes,
  // to cover the row forms of the palm container at once.
  ASSERT_TRUE(Open(Record(15, XmlRecordHeader("15", "8") +
                                  Xml("biom:PalmprintImage",
                                      Xml("biom:PalmprintImageMissingArea/biom:PalmMissingAreaReasonCode", "XX") +
                                          quality("50") + quality("60") + Xml("biom:PalmPositionCode", "21") +
                                          Xml("biom:FingerprintImageAcquisitionProfileCode", "P1")))));
  // The position part is absent, so the row begins with a separator and AMP_FRAP stays empty.
  EXPECT_EQ(Row(15, 18), ", XX");
  EXPECT_EQ(Text(15, "AMP_FRAP"), "");
  // The literal is split behind the escape on purpose: a hexadecimal escape takes in as many hex
  // digits as follow, so "\x1E21" would be read as one character code.
  EXPECT_EQ(Row(15, 24), "21, 50\x1E" "21, 60");
  EXPECT_EQ(Text(15, "PQM_QVU"), "50\x1E" "60");
  EXPECT_EQ(Row(15, 13), "21");
  EXPECT_EQ(Row(15, 31), "P1");
  EXPECT_EQ(Row(15, 998), ", , , , , , , , , , , , , , ");
  EXPECT_EQ(Row(15, 904), "");
  fixture::RereadXml();
  EXPECT_EQ(Row(15, 18), ", XX");

  ASSERT_TRUE(Open(Record(15, XmlRecordHeader("15", "8"))));
  // The rows that come from the container are blank without it, while the ones below are joined
  // from the record and keep their separators.
  for (int row : {6, 7, 18, 24, 998}) EXPECT_EQ(Row(15, row), "") << row;
  EXPECT_EQ(Row(15, 902), ", , , ");
  EXPECT_EQ(Row(15, 995), ", ");
  EXPECT_EQ(Row(15, 997), ", ");
  EXPECT_EQ(Rec(15).Slot(kSlotVLL), "0");
}

// ---------------------------------------------------------------------------
// Shared pieces

std::string FullLocation() {
  // Each value is the place it should take in the joined location row, from 1 to 15. The elements
  // are written in a different order, with 9 before 8 and 11 before 10, so the row comes out
  // counting upwards only if the reader orders the parts itself.
  const std::string g = Xml("nc:GeographicCoordinateLatitude", Xml("nc:LatitudeDegreeValue", "2") +
                                                                   Xml("nc:LatitudeMinuteValue", "3") +
                                                                   Xml("nc:LatitudeSecondValue", "4")) +
                        Xml("nc:GeographicCoordinateLongitude", Xml("nc:LongitudeDegreeValue", "5") +
                                                                    Xml("nc:LongitudeMinuteValue", "6") +
                                                                    Xml("nc:LongitudeSecondValue", "7")) +
                        Xml("biom:GeodeticDatumCoordinateSystemName", "9");
  const std::string l = Xml("biom:LocationTwoDimensionalGeographicCoordinate", g) +
                        Xml("nc:LocationGeographicElevation/nc:MeasurePointValue", "8") +
                        Xml("nc:LocationUTMCoordinate", Xml("nc:UTMEastingValue", "11") + Xml("nc:UTMGridZoneID", "10") +
                                                            Xml("nc:UTMNorthingValue", "12")) +
                        Xml("nc:LocationDescriptionText", "13") +
                        Xml("biom:LocationAlternateGeographicSystemValue",
                            Xml("biom:GeographicLocationSystemName", "14") + Xml("biom:GeographicLocationText", "15"));
  // The capture time is the first part of the location row although it lies outside the location
  // element.
  return Xml("biom:CaptureUTCDateTime/nc:DateTime", "1") + Xml("biom:CaptureLocation", l);
}

// Annotation, context, source, subject, device and location are filled completely and compared as
// whole rows. Each value is distinct, so a part in the wrong place shows.
TEST_F(XmlTypes10To15Test, SharedPiecesFillTheirRows) {
  const std::string kLocation = "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15";
  // These four elements belong directly below the record. The capture detail with the location and
  // device goes into the image container further down.
  const std::string record_parts =
      Xml("biom:ProcessAnnotation", Xml("biom:ProcessUTCDate/nc:DateTime", "T") + Xml("biom:ProcessName", "N") +
                                        Xml("biom:ProcessOwnerText", "O") + Xml("biom:ProcessDescriptionText", "P")) +
      Xml("biom:AssociatedContext", Xml("biom:ContextIdentification/nc:IdentificationID", "C1") +
                                        Xml("biom:ImageSegmentIdentification/nc:IdentificationID", "S1")) +
      Xml("biom:SourceRepresentation", Xml("biom:SourceIdentification/nc:IdentificationID", "R1") +
                                           Xml("biom:ImageSegmentIdentification/nc:IdentificationID", "R2")) +
      Xml("biom:SubjectExistentialDetails", Xml("biom:SubjectExistentialStatusCode", "X") +
                                                Xml("biom:SubjectBodyStatusCode", "Y") +
                                                Xml("biom:SubjectBodyClassCode", "Z"));
  ASSERT_TRUE(Open(Record(14, XmlRecordHeader("14", "6") + record_parts +
                                  Xml("biom:FingerImpressionImage",
                                      Xml("biom:ImageCaptureDetail",
                                          FullLocation() + Xml("biom:CaptureDeviceMakeText", "MK") +
                                              Xml("biom:CaptureDeviceModelText", "MD") +
                                              Xml("biom:CaptureDeviceSerialNumberText", "SN"))))));
  EXPECT_EQ(Row(14, 998), kLocation);
  EXPECT_EQ(Row(14, 902), "T, N, O, P");
  EXPECT_EQ(Row(14, 995), "C1, S1");
  EXPECT_EQ(Row(14, 997), "R1, R2");
  EXPECT_EQ(Row(14, 46), "X, Y, Z");
  EXPECT_EQ(Row(14, 904), "MK, MD, SN");
  // The easting is written ahead of the zone but is the eleventh part of the row; its text must
  // hold the same value as that part.
  EXPECT_EQ(Text(14, "GEO_GCE"), "11");

  // The same location under Type-12's own capture path must give the identical row.
  ASSERT_TRUE(Open(Record(12, XmlRecordHeader("12", "4") + Xml("biom:ForensicDentalOralDetail/biom:DentalCaptureDetail",
                                                       FullLocation()))));
  EXPECT_EQ(Row(12, 998), kLocation);
}

// The data can't be decoded, since "!" is not a Base64 character. The record is still read: it
// ends up with image length 0, and the comment that follows the bad element in the document is
// filled in as usual.
TEST_F(XmlTypes10To15Test, BadBase64LeavesNoImageAndReadsAllFields) {
  ASSERT_TRUE(Open(Record(15, XmlRecordHeader("15", "8") + Xml("biom:PalmprintImage", Xml("nc:BinaryBase64Object", "!!!!") +
                                                                               Xml("biom:ImageCommentText", "ok")))));
  EXPECT_EQ(Rec(15).image_length, 0);
  EXPECT_EQ(Row(15, 20), "ok");
}

}  // namespace
