// The XML field setters of Types 14 to 22, 98 and 99 beyond the generic round
// trip: which row a call selects, writes into the element the reader takes
// where it takes the first of several, vertex lists, the data block of
// Type-99, and field numbers no row names.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Xml;
using fixture::XmlPackage;

namespace {

std::string Idc(std::string_view idc) { return Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc); }

std::string Type1Listing(std::string_view type, std::string_view idc) {
  return Xml("itl:PackageInformationRecord",
             Xml("biom:RecordCategoryCode", "1") +
                 Xml("biom:Transaction/biom:TransactionContentSummary",
                     Xml("biom:ContentFirstRecordCategoryCode", "1") + Xml("biom:ContentRecordQuantity", "1") +
                         Xml("biom:ContentRecordSummary", Idc(idc) + Xml("biom:RecordCategoryCode", type))));
}

std::vector<std::string> ChildNames(pugi::xml_node element) {
  std::vector<std::string> names;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) names.push_back(child.name());
  return names;
}

class XmlEditorTypes14To99Test : public fixture::XmlStoreTest {
 protected:
  void SetUp() override {
    Init();
    S().show_error_messages = true;
  }
};

// Which row a call selects: first match in table order; plain rows by
// number or upper-cased mnemonic, subfield rows by both.
TEST_F(XmlEditorTypes14To99Test, CallsSelectTheFirstMatchingRow) {
  struct Case {
    int type;
    int field;
    const char* mnemonic;
    const char* shows;  // the reader's text that receives the value; "" nothing written
    const char* value = "v9";
  };
  const Case cases[] = {
      {14, 11, "HLL", "HLL", "9"},     {14, 14, "COM", "COM"},   {14, -1, "PPD_DFP", ""}, {14, -1, "TCD", ""},
      {14, -1, "fcd", "TCD", "2020-01-02"},     {14, 25, "ASEG", ""},     {15, 21, "DMM", "DMM", "CONTROLLED"},  {15, -1, "PLP", ""},
      {15, 13, "", "PLP", "21"},        {16, 24, "DMM", "DMM", "CONTROLLED"},   {16, 901, "", ""},       {17, 21, "GUI", ""},
      {17, 18, "ELR", "ELR", "1"},     {17, 16, "DUI", "DUI"},   {17, 904, "MMS_MAK", ""}, {17, 18, "", ""},
      {18, -1, "src", "SRC"},     {18, 4, "NAL", "SRC"},    {18, 3, "DLS", ""},      {18, -1, "DLS_UTY", ""},
      {19, 16, "HPS", "THPS", "9"},    {19, 9, "SHPS", "THPS", "9"},  {20, 21, "SRC", "SRC"},  {20, 997, "SOR_SRN", ""},
      {21, 6, "MDI", ""},         {21, 6, "SRC", "SRC"},    {21, -1, "acn", "ACN"},  {22, 103, "SRC", "SRC"},
      {22, 103, "DRID", ""},      {22, -1, "ITYP", "ITYP"}, {98, 900, "ALF", ""},    {98, -1, "dfo", "DFO"},
      {99, -1, "hdv", "HDV"},     {99, 998, "GEO", ""},     {99, 2, "IDC", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.field) + " " + c.mnemonic);
    ASSERT_EQ(NewXmlTransaction(), 1);
    int idc = -1;
    ASSERT_TRUE(XmlCreateRecordElement(c.type, idc));
    fixture::RereadXml();
    ASSERT_GE(idc, 0);
    const std::string before = Saved();
    // A call no row matches is refused with a message.
    const bool matched = MatchSetterRow(*XmlSetterTableOf(c.type), c.field, c.mnemonic) != nullptr;
    messages.clear();
    EXPECT_EQ(XmlSetRecordField(c.type, idc, c.field, c.mnemonic, c.value), matched ? idc : 0);
    EXPECT_EQ(messages.size(), matched ? 0u : 1u);
    if (std::string_view(c.shows).empty()) {
      EXPECT_EQ(Saved(), before);
    } else {
      EXPECT_EQ(Shown(c.type, idc, c.shows), c.value);
    }
  }
}

// Mend: the media element and the capture detail of Types 20 and 21 are the
// ones the record holds (the reader takes the first of several names that
// exists); an edit never adds a second one that would hide the first, and the
// record's children keep their order.
TEST_F(XmlEditorTypes14To99Test, SourceAndContextEditsKeepTheirMediaAndCaptureDetail) {
  struct Case {
    int type;
    const char* record;
    const char* media;
    const char* detail;
    const char* leading;  // a record-level element before the media
    int date_field;
    const char* date_text;
  };
  const Case cases[] = {
      {20, "itl:PackageSourceRepresentationRecord", "biom:SourceAudio", "biom:ImageCaptureDetail",
       "biom:SourceRecordCardinalityCode", 5, "SRD"},
      {20, "itl:PackageSourceRepresentationRecord", "biom:SourceVideo", "biom:BiometricCaptureDetail",
       "biom:SourceCommentText", 5, "SRD"},
      {21, "itl:PackageAssociatedContextRecord", "biom:ContextVideo", "biom:ImageCaptureDetail",
       "biom:ContextCommentText", 5, "ACD"},
      {21, "itl:PackageAssociatedContextRecord", "biom:ContextAudio", "biom:BiometricCaptureDetail",
       "biom:ContextCommentText", 5, "ACD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.media) + " " + c.detail);
    const std::string type = std::to_string(c.type);
    const std::string organisation = "biom:CaptureOrganization/nc:OrganizationIdentification/nc:IdentificationID";
    ASSERT_TRUE(fixture::OpenXml(XmlPackage(
        Type1Listing(type, "1") +
        Xml(c.record, Xml("biom:RecordCategoryCode", type) + Idc("1") + Xml(c.leading, "x") +
                          Xml(c.media, Xml("biom:ImageHorizontalLineLengthPixelQuantity", "8") +
                                           Xml(std::string(c.detail) + "/" + organisation, "ORG"))))));
    ASSERT_EQ(Shown(c.type, 1, "SRC"), "ORG");
    pugi::xml_node record = dom::FirstChild(Root(), c.record);
    const std::vector<std::string> order = ChildNames(record);

    EXPECT_EQ(XmlSetRecordField(c.type, 1, c.date_field, "", "2020-02-02"), 1);
    // A polygon segment, where the schemas give the media one (video): its
    // identifications and vertices in one edit.
    const bool video = std::string_view(c.media).ends_with("Video");
    if (video) {
      const ChangedSubfield segment_rows[] = {{c.type == 20 ? "SEG_RSP" : "SEG_ASP", "1"}, {"SEG_IPT", "s"},
                                              {"SEG_HPO", "1, 2, 3"}, {"SEG_VPO", "4, 5, 6"}};
      EXPECT_EQ(XmlSetRecordFieldsOutcome(c.type, 1, 16, segment_rows).value, 1) << S().last_error;
    }
    EXPECT_EQ(ChildNames(record), order);  // no media element added, none moved
    pugi::xml_node media = dom::FirstChild(record, c.media);
    EXPECT_EQ(std::distance(media.children(c.detail).begin(), media.children(c.detail).end()), 1);
    EXPECT_EQ(dom::TextContent(dom::FindPath(media, std::string(c.detail) + "/biom:CaptureDate/nc:Date")),
              "2020-02-02");
    EXPECT_EQ(Shown(c.type, 1, "SRC"), "ORG");
    EXPECT_EQ(Shown(c.type, 1, c.date_text), "2020-02-02");
    if (video) {
      pugi::xml_node segment = dom::FirstChild(media, "biom:ImageSegment");
      EXPECT_EQ(std::distance(segment.children("biom:PositionPolygonVertex").begin(),
                              segment.children("biom:PositionPolygonVertex").end()),
                3);
      EXPECT_NE(RowShown(c.type, 1, 16).find("1, 4, 2, 5, 3, 6"), std::string::npos) << RowShown(c.type, 1, 16);
    }
    EXPECT_TRUE(messages.empty());
  }
}

// Mend: vertex lists are one vertex element per item, as the reader lists
// them, not a list inside the first vertex.
TEST_F(XmlEditorTypes14To99Test, VertexListsAreOneVertexPerItem) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  const int iris = XmlSetRecordField(17, -1, 3, "", "1");
  ASSERT_GE(iris, 0);
  const ChangedSubfield boundary_rows[] = {{"IPB_BYC", "C"}, {"IPB_NOP", "3"}, {"IPB_HPO", "10, 20, 30"},
                                           {"IPB_VPO", "11, 21, 31"}};
  ASSERT_EQ(XmlSetRecordFieldsOutcome(17, iris, 33, boundary_rows).status, XmlSetStatus::kDone) << S().last_error;
  pugi::xml_node boundary =
      dom::FindPath(Root().last_child(), "biom:IrisImage/biom:IrisImageIrisPupilBoundary");
  EXPECT_EQ(std::distance(boundary.children("biom:ImageFeatureVertex").begin(),
                          boundary.children("biom:ImageFeatureVertex").end()),
            3);
  EXPECT_EQ(Shown(17, iris, "IPB_HPO"), "10, 20, 30");
  EXPECT_EQ(Shown(17, iris, "IPB_VPO"), "11, 21, 31");
  // A shorter list alone would leave a vertex without the coordinate the
  // schemas require: refused, both lists whole; with the other list, fewer
  // vertices.
  EXPECT_EQ(XmlSetRecordField(17, iris, 33, "IPB_HPO", "10, 20"), 0);
  EXPECT_EQ(Shown(17, iris, "IPB_HPO"), "10, 20, 30");
  EXPECT_EQ(Shown(17, iris, "IPB_VPO"), "11, 21, 31");
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("biom:PositionHorizontalCoordinateValue"), std::string::npos) << messages.back();
  messages.clear();
  const ChangedSubfield shorter[] = {{"IPB_NOP", "2"}, {"IPB_HPO", "10, 20"}, {"IPB_VPO", "11, 21"}};
  ASSERT_EQ(XmlSetRecordFieldsOutcome(17, iris, 33, shorter).status, XmlSetStatus::kDone) << S().last_error;
  EXPECT_EQ(Shown(17, iris, "IPB_HPO"), "10, 20");
  EXPECT_EQ(Shown(17, iris, "IPB_VPO"), "11, 21");

  const int finger = XmlSetRecordField(14, -1, 3, "", "0");
  const ChangedSubfield polygon_rows[] = {{"ASEG_FRAS", "2"}, {"ASEG_NOP", "4"}, {"ASEG_HPO", "1, 2, 3, 4"},
                                          {"ASEG_VPO", "5, 6, 7, 8"}};
  EXPECT_EQ(XmlSetRecordFieldsOutcome(14, finger, 25, polygon_rows).value, finger) << S().last_error;
  EXPECT_EQ(Shown(14, finger, "ASEG_HPO"), "1, 2, 3, 4");
  EXPECT_EQ(Shown(14, finger, "ASEG_VPO"), "5, 6, 7, 8");
  // The datum has no element in the schemas' capture location: refused.
  const std::string before = Saved();
  EXPECT_EQ(XmlSetRecordField(14, finger, 998, "GEO_GDC", "WGS84"), 0);
  EXPECT_EQ(Saved(), before);
  messages.clear();
  // An unknown finger position reads back as 255.
  XmlSetRecordField(14, finger, 13, "", "255");
  EXPECT_EQ(Shown(14, finger, "FGP"), "255");
  EXPECT_TRUE(messages.empty());
}

// Mend: the Type-22 file reference goes into the element the reader takes
// (the analog one, else the digital one the record holds); a Type-99 field
// lands beside the data block, which stays as it was.
// Mend: writing one coordinate list of a polygon changes only that list;
// a list that would leave a vertex with one coordinate (fewer or no values
// alone) is refused, the document as it was, and both lists go together.
// Every polygon row pair, each way round (the field dialog writes the cells
// that changed). A polygon is made with what it requires, and one that
// states its vertex count is given it with each list; it keeps a vertex
// where the schemas require one beside what the edit leaves in it.
TEST_F(XmlEditorTypes14To99Test, OneCoordinateListLeavesTheOtherWhole) {
  struct Polygon {
    int type, field;
    const char* horizontal;
    const char* vertical;
    std::vector<ChangedSubfield> item = {};  // what a new polygon requires beside its vertices
    const char* count = "";                  // its vertex count, "" a polygon stating none
    bool keeps_vertex = false;               // the schemas require a vertex where it keeps the rest
  };
  const Polygon polygons[] = {
      {14, 25, "ASEG_HPO", "ASEG_VPO", {{"ASEG_FRAS", "2"}}, "ASEG_NOP", true},
      {17, 33, "IPB_HPO", "IPB_VPO", {{"IPB_BYC", "C"}}, "IPB_NOP", true},
      {17, 34, "ISB_HPO", "ISB_VPO", {{"ISB_BYC", "C"}}, "ISB_NOP", true},
      {17, 35, "UEB_HPO", "UEB_VPO", {{"UEB_BYC", "C"}}, "UEB_NOP", true},
      {17, 36, "LEB_HPO", "LEB_VPO", {{"LEB_BYC", "C"}}, "LEB_NOP", true},
      {17, 37, "NEO_HPO", "NEO_VPO", {{"NEO_OCY", "T"}, {"NEO_OCT", "H"}}, "NEO_NOP", true},
      {19, 19, "FSP_HPO", "FSP_VPO", {{"FSP_FRSP", "60"}}, "FSP_NOP", true},
      {20, 16, "SEG_HPO", "SEG_VPO", {{"SEG_RSP", "1"}, {"SEG_IPT", "s"}}, "SEG_NOP"},
      {21, 16, "SEG_HPO", "SEG_VPO", {{"SEG_ASP", "1"}, {"SEG_IPT", "s"}}, "SEG_NOP"},
  };
  // Each step from the polygon 1,2,3,0 / 4,5,6,0 as the step before left it:
  // the lists it writes (nullptr: not in the edit), then what it leaves.
  struct Step {
    const char* first;
    const char* second;
    bool accepted;
    const char* first_after;
    const char* second_after;
    size_t vertices;
  };
  const Step steps[] = {
      {"1, 2, 3", nullptr, false, "1, 2, 3, 0", "4, 5, 6, 0", 4},
      {"7, 8, 3, 5", nullptr, true, "7, 8, 3, 5", "4, 5, 6, 0", 4},
      {nullptr, "", false, "7, 8, 3, 5", "4, 5, 6, 0", 4},
      {nullptr, "4, 9, 7, 1", true, "7, 8, 3, 5", "4, 9, 7, 1", 4},
      {"1, 2, 3", "4, 9, 7", true, "1, 2, 3", "4, 9, 7", 3},
      {"", "", true, "", "", 0},
  };
  for (const Polygon& p : polygons) {
    for (const bool horizontal_first : {true, false}) {
      const char* first = horizontal_first ? p.horizontal : p.vertical;
      const char* second = horizontal_first ? p.vertical : p.horizontal;
      SCOPED_TRACE("Type-" + std::to_string(p.type) + " " + first);
      ASSERT_EQ(NewXmlTransaction(), 1);
      const bool counted = p.count[0] != '\0';
      std::vector<ChangedSubfield> made = p.item;
      made.insert(made.end(), {{first, "1, 2, 3, 0"}, {second, "4, 5, 6, 0"}});
      if (counted) made.push_back({p.count, "4"});
      const XmlSetOutcome record = XmlSetRecordFieldsOutcome(p.type, -1, p.field, made);
      ASSERT_EQ(record.status, XmlSetStatus::kDone) << S().last_error;
      const int idc = record.value;
      const XmlSetterRow* first_row = MatchSetterRow(*XmlSetterTableOf(p.type), p.field, first);
      const XmlSetterRow* second_row = MatchSetterRow(*XmlSetterTableOf(p.type), p.field, second);
      ASSERT_TRUE(first_row && second_row);
      const std::string_view vertex = first_row->item.substr(0, first_row->item.find('/'));
      // A coordinate list as the document holds it: the leaf of each vertex that has one.
      auto list = [&](pugi::xml_node polygon, const XmlSetterRow& row) {
        const std::string_view leaf = row.item.substr(row.item.find('/') + 1);
        std::string joined;
        for (pugi::xml_node v = dom::FirstChild(polygon, vertex); v; v = v.next_sibling())
          if (pugi::xml_node coordinate = dom::FirstChild(v, leaf))
            joined += (joined.empty() ? "" : ", ") + dom::TextContent(coordinate);
        return joined;
      };
      for (const Step& step : steps) {
        SCOPED_TRACE(std::string(first) + " := \"" + (step.first ? step.first : "-") + "\", " + second + " := \"" +
                     (step.second ? step.second : "-") + "\"");
        std::vector<ChangedSubfield> rows;
        if (step.first) rows.push_back({first, step.first});
        if (step.second) rows.push_back({second, step.second});
        if (counted) rows.push_back({p.count, step.vertices == 0 ? "" : std::to_string(step.vertices)});
        const std::string before = Saved();
        messages.clear();
        const bool accepted = XmlSetRecordFieldsOutcome(p.type, idc, p.field, rows).status == XmlSetStatus::kDone;
        if (!step.accepted || (p.keeps_vertex && step.vertices == 0)) {
          // Refused, unchanged (an item that requires a vertex keeps one).
          EXPECT_FALSE(accepted);
          EXPECT_EQ(Saved(), before);
          if (!step.accepted) {
            EXPECT_FALSE(messages.empty());
          }
          messages.clear();
          continue;
        }
        ASSERT_TRUE(accepted) << S().last_error;
        // The polygon's path may offer choices ("a|b"): the one the record holds.
        pugi::xml_node polygon = XmlFindRecordElement(p.type, idc);
        std::string_view path = first_row->path;
        while (polygon && !path.empty()) {
          std::string_view choices = path.substr(0, path.find('/'));
          path.remove_prefix(std::min(path.size(), choices.size() + 1));
          pugi::xml_node next;
          while (!next && !choices.empty()) {
            const size_t bar = choices.find('|');
            next = dom::FirstChild(polygon, choices.substr(0, bar));
            choices = bar == std::string_view::npos ? std::string_view() : choices.substr(bar + 1);
          }
          polygon = next;
        }
        EXPECT_EQ(list(polygon, *first_row), step.first_after);
        EXPECT_EQ(list(polygon, *second_row), step.second_after);
        const std::vector<std::string> names = ChildNames(polygon);
        EXPECT_EQ(static_cast<size_t>(std::ranges::count(names, std::string(vertex))), step.vertices);
        // The reader agrees where it keeps each whole list in a text of its own.
        if (p.type == 14 || p.type == 17) {
          EXPECT_EQ(Shown(p.type, idc, first), step.first_after);
          EXPECT_EQ(Shown(p.type, idc, second), step.second_after);
        }
      }
    }
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(XmlEditorTypes14To99Test, FileReferenceAndDataBlockFollowTheReader) {
  const std::string t22 = "itl:PackageNonPhotographicImageryRecord";
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(
      Type1Listing("22", "1") +
      Xml(t22, Xml("biom:RecordCategoryCode", "22") + Idc("1") +
                   Xml("biom:NonPhotographicImageryDetail/biom:ImageCategoryCode", "X") +
                   Xml("biom:SourceExternalDigitalImageReferenceText", "old")))));
  ASSERT_EQ(Shown(22, 1, "EFR"), "old");
  EXPECT_EQ(XmlSetRecordField(22, 1, 994, "EFR", "new"), 1);
  pugi::xml_node record = dom::FirstChild(Root(), t22);
  EXPECT_FALSE(dom::FirstChild(record, "biom:SourceExternalAnalogFileReferenceText"));
  EXPECT_EQ(dom::TextContent(dom::FirstChild(record, "biom:SourceExternalDigitalImageReferenceText")), "new");
  EXPECT_EQ(Shown(22, 1, "EFR"), "new");

  const std::string t99 = "itl:PackageCBEFFBiometricDataRecord";
  const std::string bytes = "CBEFF\x01\x02";
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(
      Type1Listing("99", "1") + Xml(t99, Xml("biom:RecordCategoryCode", "99") + Idc("1") +
                                             Xml("biom:CBEFFImage/nc:BinaryBase64Object", fixture::Base64Of(bytes))))));
  EXPECT_EQ(XmlSetRecordField(99, 1, 100, "", "2.0"), 1);
  const std::string hash(64, 'c');  // 64 hexadecimal digits, as the schemas type it
  EXPECT_EQ(XmlSetRecordField(99, 1, 996, "", hash), 1);
  record = dom::FirstChild(Root(), t99);
  pugi::xml_node image = dom::FirstChild(record, "biom:CBEFFImage");
  EXPECT_EQ(std::distance(record.children("biom:CBEFFImage").begin(), record.children("biom:CBEFFImage").end()), 1);
  EXPECT_EQ(ChildNames(image), (std::vector<std::string>{"nc:BinaryBase64Object", "biom:CBEFFVersionIdentification"}));
  EXPECT_EQ(dom::TextContent(dom::FirstChild(record, "biom:ImageHashValue")), hash);
  EXPECT_EQ(Shown(99, 1, "HDV"), "2.0");
  NistRecord* cbeff = Record(99, 1);
  ASSERT_NE(cbeff, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cbeff->Data().data()), cbeff->Data().size()), bytes);
  EXPECT_TRUE(messages.empty());
}

// Mend: no row writes a user-defined field, nor a field number past the
// record's table: such calls change nothing and leave the rows as they were.
TEST_F(XmlEditorTypes14To99Test, UserDefinedAndOutOfTableFieldsAreRefused) {
  const std::string t20 = "itl:PackageSourceRepresentationRecord";
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Type1Listing("20", "1") +
                                          Xml(t20, Xml("biom:RecordCategoryCode", "20") + Idc("1") +
                                                       Xml("itl:UserDefinedFields", "u100")))));
  ASSERT_EQ(RowShown(20, 1, 100), "u100");
  const std::string before = Saved();
  for (int field : {100, 101, 200, 900, 999, 1000, 100000, -5}) {
    SCOPED_TRACE(field);
    messages.clear();
    EXPECT_EQ(XmlSetRecordField(20, 1, field, "", "x"), 0);
    EXPECT_EQ(XmlSetRecordField(20, 1, field, "UDF", "x"), 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("no field " + std::to_string(field) + " (UDF)"), std::string::npos) << messages[1];
  }
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(RowShown(20, 1, 100), "u100");
}

// IDC -1 makes a record of any type, whichever field it names (the insert
// dialog gives field 3 empty): a field without a row then writes nothing.
// An existing record still refuses that field, and a value for it refuses
// the new record, the document unchanged.
TEST_F(XmlEditorTypes14To99Test, AFieldWithoutARowMakesANewRecordAndNothingMore) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  int without_row = 0;
  for (const int type : {2, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 98, 99}) {
    SCOPED_TRACE(type);
    messages.clear();
    const XmlSetOutcome made = XmlSetRecordFieldOutcome(type, -1, 3, "", "");
    ASSERT_EQ(made.status, XmlSetStatus::kDone) << (messages.empty() ? "" : messages.back());
    ASSERT_EQ(S().List(type).size(), 1u);
    EXPECT_EQ(S().List(type).front()->IDC, std::to_string(made.value));
    const XmlSetterTable* table = XmlSetterTableOf(type);
    if (table && MatchSetterRow(*table, 3, "")) continue;
    ++without_row;
    const std::string before = Saved();
    EXPECT_EQ(XmlSetRecordFieldOutcome(type, made.value, 3, "", "").status, XmlSetStatus::kRefused);
    EXPECT_EQ(XmlSetRecordFieldOutcome(type, -1, 3, "", "x").status, XmlSetStatus::kRefused);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(S().List(type).size(), 1u);
  }
  EXPECT_GE(without_row, 4);  // Types 12, 18, 21 and 99 at least
}

}  // namespace
