// What the XML editor writes, checked against the published schemas with
// xmllint: a transaction built edit by edit gains no schema error it did not
// have, and validates once the values the schemas require are given; an
// element created where a later sibling is present lands before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include "image_codecs/codec_api.h"
#include "image_codecs/raster_platform_formats.h"
#include "record_layer/record_deletion.h"
#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_image_writer.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/library_image_headers.h"
#include "support/store_fixture.h"
#include "support/synthetic_images.h"
#include "support/xml_builder.h"
#include "support/xml_schema_check.h"

using namespace nist;

namespace {

const std::string kSchema = std::string(PELLOMAR_XML_SCHEMAS_DIR) + "/XMLschemas/int-i/1.0/int-i.xsd";

// The path of an element from the root, each step with its position among
// the siblings of its name.
std::string PathOf(pugi::xml_node node) {
  std::string path;
  for (; node && node.type() == pugi::node_element; node = node.parent()) {
    int position = 1;
    for (pugi::xml_node s = node.previous_sibling(node.name()); s; s = s.previous_sibling(node.name())) ++position;
    path = "/" + std::string(node.name()) + "[" + std::to_string(position) + "]" + path;
  }
  return path;
}

class XmlSchemaValidTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    PELLOMAR_REQUIRE_XML_SCHEMAS();
    Init();
  }

  // The schema errors of the open document, keyed by the element whose
  // content or value is wrong (an unexpected child counts against its
  // parent), so an error that moves along one content model stays one.
  std::map<std::string, std::string> SchemaErrors() {
    const std::string file = dir_.File("t.xml"), log = dir_.File("t.log");
    EXPECT_EQ(SaveXmlTransactionToFile(file), 1);
    const std::string command = "xmllint --noout --schema '" + kSchema + "' '" + file + "' 2> '" + log + "'";
    const int status = std::system(command.c_str());
    const std::string text = fixture::ReadFile(file);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text.c_str()));
    std::map<int, pugi::xml_node> by_line;
    for (const pugi::xpath_node& found : document.select_nodes("//*")) {
      const pugi::xml_node node = found.node();
      const auto offset = static_cast<size_t>(node.offset_debug());
      by_line[1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'))] = node;
    }
    std::map<std::string, std::string> errors;
    std::istringstream lines(fixture::ReadFile(log));
    for (std::string line; std::getline(lines, line);) {
      if (line.find(" validates") != std::string::npos) continue;
      const size_t colon = line.find(':', file.size());
      const size_t second = line.find(':', colon + 1);
      if (line.rfind(file, 0) != 0 || colon == std::string::npos || second == std::string::npos) {
        errors["?" + line] = line;
        continue;
      }
      pugi::xml_node node = by_line[std::atoi(line.c_str() + colon + 1)];
      if (line.find("This element is not expected") != std::string::npos) node = node.parent();
      errors[PathOf(node)] = line.substr(second + 1);
    }
    if (status != 0 && errors.empty()) errors["xmllint"] = "exit status " + std::to_string(status);
    return errors;
  }

  std::string Image(const std::string& name) {
    const std::vector<uint8_t> bytes = fixture::RidgePng(32, 24);
    const std::string path = dir_.File(name);
    fixture::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }

  // A new transaction with a Type-14 record and a Type-9 record of its IDC
  // holding what the schemas require; answers the IDC (-1 on failure).
  int MinutiaeRecord() {
    if (NewXmlTransaction() != 1) return -1;
    for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
      if (XmlSetRecordField(1, 0, field, "", value) != 0) return -1;
    const EditResult image = XmlInsertImageFile(14, -1, Image("f.png"));
    if (!image.ok()) return -1;
    const int idc = image.value;
    const std::pair<int, std::string> values[] = {{3, "0"}, {13, "1"}};
    for (const auto& [field, value] : values)
      if (XmlSetRecordField(14, idc, field, "", value) != idc) return -1;
    const std::pair<int, std::string> minutiae[] = {{4, "true"}, {6, "1"}, {3, "0"}, {11, "false"}, {10, "3"}};
    for (const auto& [field, value] : minutiae)
      if (XmlSetRecordField(9, idc, field, "", value) != idc) return -1;
    return idc;
  }

  fixture::TempDir dir_;
};

std::string Listed(const std::map<std::string, std::string>& errors) {
  std::string text;
  for (const auto& [where, what] : errors) text += where + ":" + what + "\n";
  return text;
}

// ---------------------------------------------------------------------------

TEST_F(XmlSchemaValidTest, TransactionBuiltEditByEditGainsNoErrorAndEndsValid) {
  // One step: a group of calls, as the user makes a record and gives what it needs.
  using Call = std::function<void()>;
  int idc = 0;
  auto set = [&](int type, int field, const char* mnemonic, const char* value) {
    return [=, &idc] {
      const int result = XmlSetRecordField(type, type == 1 ? 0 : idc, field, mnemonic, value);
      EXPECT_EQ(result, type == 1 ? 0 : idc) << "Type-" << type << " " << field << " " << mnemonic;
    };
  };
  auto insert = [&](int type, const char* file) {
    return [=, &idc, this] {
      const EditResult r = XmlInsertImageFile(type, -1, file[0] ? Image(file) : std::string());
      ASSERT_TRUE(r.ok()) << S().last_error;
      idc = r.value;
    };
  };
  // Every image record's image replaced by a colour one of stated density:
  // the depth, colour space and scales it takes land in their places.
  auto replace_images = [this] {
    const int w = 32, h = 24;
    std::vector<uint8_t> rgb;
    for (uint8_t v : fixture::RidgeImage(w, h)) rgb.insert(rgb.end(), {v, static_cast<uint8_t>(255 - v), 9});
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(codec::encode_jpeg_memory(rgb.data(), w, h, 3, 90, jpeg));
    jpeg[13] = 1, jpeg[14] = 0x01, jpeg[15] = 0xF4;  // JFIF density: 500 per inch
    const std::string path = dir_.File("r.jpg");
    fixture::WriteFile(path, std::string(jpeg.begin(), jpeg.end()));
    for (int type : {10, 13, 14, 15, 16, 17, 19, 20}) {
      ASSERT_FALSE(S().List(type).empty()) << type;
      const EditResult r = XmlInsertImageFile(type, std::stoi(S().List(type).front()->IDC), path);
      ASSERT_TRUE(r.ok()) << S().last_error;
    }
    // The source's file reference gave way to its data, and the user is told.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("the data it now holds replace the external file reference 20.994 (EFR)"),
              std::string::npos);
    messages.clear();
  };
  // Several subfields of one field in one edit, in the order given: a new
  // item takes every subfield its kind requires.
  auto rows = [&](int type, int field, std::vector<ChangedSubfield> subfields) {
    return [=, this, &idc] {
      const XmlSetOutcome result = XmlSetRecordFieldsOutcome(type, idc, field, subfields);
      EXPECT_EQ(result.value, idc) << "Type-" << type << " " << field << ": " << S().last_error;
    };
  };
  auto new_record = [&](int type, int field, const char* mnemonic, const char* value) {
    return [=, &idc] {
      idc = XmlSetRecordField(type, -1, field, mnemonic, value);
      EXPECT_GE(idc, 0);
    };
  };
  struct Step {
    const char* what;
    std::vector<Call> calls;
  };
  const Step steps[] = {
      {"Type-1 values", {set(1, 7, "", "DAI1"), set(1, 8, "", "ORI1"), set(1, 9, "", "TCN1"), set(1, 4, "", "CAR")}},
      {"Type-2", {new_record(2, 4, "", "2020-01-02T10:11:12Z")}},
      // Rows out of grid order and of unequal counts: both aliases stay whole.
      {"Type-2 aliases", {rows(2, 34, {{"AKA_NM4", "Muster"}, {"AKA_NM2", "Max\x1EMoritz"}})}},
      {"Type-4", {insert(4, "f.png"), set(4, 4, "FGP1", "1")}},
      {"Type-7", {insert(7, "u.png")}},
      {"Type-8", {insert(8, "s.png"), set(8, 4, "", "0"), set(8, 3, "", "0")}},
      {"Type-10", {insert(10, "face.png")}},
      // Two occlusions written part by part (RS between the items), the
      // reference as its identification.
      {"Type-10 occlusions",
       {rows(10, 45, {{"OCC_OCY", "T\x1EL"}, {"OCC_OCT", "H\x1ES"}, {"OCC_NOP", "3\x1E" "3"},
                      {"OCC_HPO", "1, 5, 9\x1E" "2, 6, 8"}, {"OCC_VPO", "2, 6, 8\x1E" "3, 7, 9"}}),
        set(10, 39, "", "7")}},
      {"Type-11", {insert(11, "v.png"), set(11, 9, "", "2020-01-02"), set(11, 4, "", "ORG"), set(11, 3, "", "1")}},
      {"Type-12",
       {insert(12, "d.png"), set(12, 3, "FDS_FACC", "M"), set(12, 6, "DSI_DSC", "X"), set(12, 994, "", "x.jpg"),
        set(12, 4, "", "ORG")}},
      {"Type-13", {insert(13, "l.png"), set(13, 13, "", "0"), set(13, 3, "", "4")}},
      {"Type-13 qualities",
       {rows(13, 24, {{"LQM_FRMP", "2\x1E" "3"}, {"LQM_QVU", "50\x1E" "60"}, {"LQM_QAV", "11\x1E" "12"},
                      {"LQM_QAP", "21\x1E" "22"}})}},
      {"Type-14", {insert(14, "f.png"), set(14, 3, "", "0"), set(14, 13, "", "1")}},
      {"Type-14 qualities", {rows(14, 22, {{"NQM_IQS", "1\x1E" "4"}, {"NQM_FRNP", "2\x1E" "3"}})}},
      {"Type-14 polygons",
       {rows(14, 25, {{"ASEG_FRAS", "2\x1E" "3"}, {"ASEG_NOP", "3\x1E" "3"}, {"ASEG_HPO", "1, 5, 9\x1E" "2, 6, 8"},
                      {"ASEG_VPO", "2, 6, 8\x1E" "3, 7, 9"}})}},
      // Rows of unequal counts, the longer one last: two contexts.
      {"Type-14 contexts", {rows(14, 995, {{"ASC_ASP", "3"}, {"ASC_ACN", "1\x1E" "2"}})}},
      {"Type-9",
       {set(9, 4, "", "true"), set(9, 6, "", "1"), set(9, 3, "", "0"),
        rows(9, 12, {{"MRC_002T", "90"}, {"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}}),
        set(9, 11, "", "false"), set(9, 10, "", "1")}},
      {"Type-15", {insert(15, "p.png"), set(15, 13, "", "21"), set(15, 3, "", "0")}},
      {"Type-16", {insert(16, "t.png")}},
      {"Type-17", {insert(17, "i.png"), set(17, 3, "", "1")}},
      {"Type-17 occlusions",
       {rows(17, 37, {{"NEO_OCY", "T\x1E" "I"}, {"NEO_OCT", "H\x1E" "S"}, {"NEO_NOP", "3\x1E" "3"},
                      {"NEO_HPO", "1, 5, 9\x1E" "2, 6, 8"}, {"NEO_VPO", "2, 6, 8\x1E" "3, 7, 9"}})}},
      {"Type-19", {insert(19, "pl.png"), set(19, 13, "", "60"), set(19, 3, "", "0")}},
      // Two polygons each: the coordinate lists of each item into its own polygon.
      {"Type-19 polygons",
       {rows(19, 19, {{"FSP_FRSP", "60\x1E" "61"}, {"FSP_NOP", "3\x1E" "3"}, {"FSP_HPO", "1, 5, 9\x1E" "2, 6, 8"},
                      {"FSP_VPO", "2, 6, 8\x1E" "3, 7, 9"}})}},
      {"Type-20",
       {insert(20, "src.png"), set(20, 994, "", "s.png"), set(20, 21, "", "1"), set(20, 15, "SFT_FTY", "PNG"),
        set(20, 14, "AQS_AQT", "1"), set(20, 3, "", "S")}},
      {"Type-20 segments",
       {rows(20, 16, {{"SEG_RSP", "1\x1E" "2"}, {"SEG_IPT", "a\x1E" "b"}, {"SEG_NOP", "3\x1E" "3"},
                      {"SEG_HPO", "1, 5, 9\x1E" "2, 6, 8"}, {"SEG_VPO", "2, 6, 8\x1E" "3, 7, 9"}})}},
      {"Type-21", {insert(21, "ctx.png"), set(21, 15, "AFT_FTY", "PNG"), set(21, 21, "", "1")}},
      {"Type-21 segments",
       {rows(21, 16, {{"SEG_ASP", "1\x1E" "2"}, {"SEG_IPT", "a\x1E" "b"}, {"SEG_NOP", "3\x1E" "3"},
                      {"SEG_HPO", "1, 5, 9\x1E" "2, 6, 8"}, {"SEG_VPO", "2, 6, 8\x1E" "3, 7, 9"}})}},
      {"Type-22", {insert(22, "n.png"), set(22, 102, "", "PNG"), set(22, 101, "", "1"), set(22, 3, "", "2020-01-02")}},
      {"Type-99",
       {insert(99, "c.png"), set(99, 104, "", "1"), set(99, 103, "", "1"), set(99, 101, "", "1"), set(99, 100, "", "0101")}},
      {"Images replaced", {replace_images}},
  };
  ASSERT_EQ(NewXmlTransaction(), 1);
  std::map<std::string, std::string> before = SchemaErrors();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (const Call& call : step.calls) call();
    const std::map<std::string, std::string> after = SchemaErrors();
    // xmllint checks nothing below a child that breaks its parent's
    // content: an error found there now was not looked for before.
    auto checked_before = [&](const std::string& where) {
      for (const auto& [path, what] : before)
        if (where.rfind(path + "/", 0) == 0) return false;
      return true;
    };
    std::map<std::string, std::string> gained;
    for (const auto& [where, what] : after)
      if (!before.contains(where) && checked_before(where)) gained[where] = what;
    EXPECT_TRUE(gained.empty()) << Listed(gained);
    before = after;
  }
  EXPECT_TRUE(before.empty()) << Listed(before);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// New image records made from a WSQ, a PNG and a JPEG (each stating 500
// ppi) take every value their image states: with nothing typed, a record
// validates where the schemas ask nothing else of it; elsewhere it does once
// the values only the user can give are there, and none the image states.
TEST_F(XmlSchemaValidTest, NewImageRecordsFromTheirImagesAloneValidate) {
  const int w = 48, h = 40;
  const std::vector<uint8_t> grey = fixture::RidgeImage(w, h);
  std::vector<uint8_t> rgb;
  for (uint8_t v : grey) rgb.insert(rgb.end(), {v, static_cast<uint8_t>(255 - v), 9});
  std::vector<uint8_t> wsq;
  ASSERT_EQ(codec::wsq_encode_buffer(grey, w, h, 0.75, 500, "", wsq), 1);
  const std::pair<const char*, std::vector<uint8_t>> images[] = {
      {"print.wsq", wsq},
      {"print.png", fixture::PngWithDensity(grey, w, h, 1, 500)},
      {"face.jpg", fixture::JpegWithDensity(rgb, w, h, 3, 500)},
  };
  // The values only the user can give that the schemas require, by type:
  // impression and position of a print, the eye, the source's cardinality,
  // acquisition and number, the context's number. Faces and test images
  // need none.
  struct Typed {
    int field;
    const char* mnemonic;
    const char* value;
  };
  const std::vector<std::pair<int, std::vector<Typed>>> types = {
      {10, {}},
      {13, {{3, "", "4"}, {13, "", "0"}}},
      {14, {{3, "", "0"}, {13, "", "1"}}},
      {15, {{3, "", "0"}, {13, "", "21"}}},
      {16, {}},
      {17, {{3, "", "1"}}},
      {19, {{3, "", "0"}, {13, "", "60"}}},
      {20, {{3, "", "S"}, {14, "AQS_AQT", "1"}, {21, "", "1"}}},
      {21, {{21, "", "1"}}},
  };
  for (const auto& [name, bytes] : images) {
    SCOPED_TRACE(name);
    ASSERT_EQ(NewXmlTransaction(), 1);
    for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
      ASSERT_EQ(XmlSetRecordField(1, 0, field, "", value), 0);
    const std::string path = dir_.File(name);
    fixture::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    for (const auto& [type, typed] : types) {
      const EditResult r = XmlInsertImageFile(type, -1, path);
      ASSERT_TRUE(r.ok()) << S().last_error;
      for (const Typed& t : typed) ASSERT_EQ(XmlSetRecordField(type, r.value, t.field, t.mnemonic, t.value), r.value);
    }
    const std::map<std::string, std::string> errors = SchemaErrors();
    EXPECT_TRUE(errors.empty()) << Listed(errors);
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Minutiae written item by item (RS between the items, as the reader shows
// them): the transaction validates with three minutiae, a write of the
// second item's X changes that element alone and still validates, and so
// does a write of two items, which leaves two minutiae.
TEST_F(XmlSchemaValidTest, MinutiaeWrittenItemByItemValidate) {
  const int idc = MinutiaeRecord();
  ASSERT_GE(idc, 0);
  const std::string rs(1, '\x1E');
  const ChangedSubfield items[] = {
      {"MRC_002T", "90" + rs + "180" + rs + "270"},
      {"MRC_001", "1" + rs + "2" + rs + "3"},
      {"MRC_002X", "10" + rs + "20" + rs + "30"},
      {"MRC_002Y", "12" + rs + "22" + rs + "32"},
  };
  ASSERT_EQ(XmlSetRecordFieldsOutcome(9, idc, 12, items).value, idc) << S().last_error;
  EXPECT_TRUE(SchemaErrors().empty()) << Listed(SchemaErrors());

  const std::string before = fixture::ReadFile(dir_.File("t.xml"));
  ASSERT_EQ(XmlSetRecordField(9, idc, 12, "MRC_002X", "10" + rs + "25" + rs + "30"), idc);
  EXPECT_TRUE(SchemaErrors().empty()) << Listed(SchemaErrors());
  std::string expected = before;
  const std::string old_x = "<biom:PositionHorizontalCoordinateValue>20<";
  ASSERT_NE(expected.find(old_x), std::string::npos);
  expected.replace(expected.find(old_x), old_x.size(), "<biom:PositionHorizontalCoordinateValue>25<");
  EXPECT_EQ(fixture::ReadFile(dir_.File("t.xml")), expected);
  EXPECT_EQ(S().List(9).front()->Slot(XmlTextSlot(9, "MRC_002X")), "10" + rs + "25" + rs + "30");
  // Two items in every subfield leave two minutiae, still valid.
  const ChangedSubfield two[] = {{"MRC_002T", "90" + rs + "180"}, {"MRC_001", "1" + rs + "2"},
                                 {"MRC_002X", "10" + rs + "25"}, {"MRC_002Y", "12" + rs + "22"},
                                 {"MRC_003", rs}, {"MRC_004", rs}, {"MRC_005", rs}, {"MRC_006", rs}};
  ASSERT_EQ(XmlSetRecordFieldsOutcome(9, idc, 12, two).value, idc) << S().last_error;
  EXPECT_EQ(S().List(9).front()->Slot(XmlTextSlot(9, "MRC_001")), "1" + rs + "2");
  EXPECT_TRUE(SchemaErrors().empty()) << Listed(SchemaErrors());
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Polygons written as their vertices (x, y each, as the grid separates
// items), with the values their groups require: valid, and read as set.
TEST_F(XmlSchemaValidTest, PolygonsWrittenAsVerticesValidate) {
  const int idc = MinutiaeRecord();
  ASSERT_GE(idc, 0);
  const std::string sep = S().list_separator, rs(1, '\x1E');
  auto polygon = [&](std::vector<int> coordinates) {
    std::string value;
    for (int c : coordinates) value += (value.empty() ? "" : sep) + std::to_string(c);
    return value;
  };
  const std::string triangle = polygon({10, 20, 30, 40, 50, 60}), square = polygon({1, 1, 9, 1, 9, 9, 1, 9});
  // One edit per field, its subfields together.
  const std::pair<int, std::vector<ChangedSubfield>> sets[] = {
      {12, {{"MRC_002T", "90"}, {"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}}},
      {300, {{"ROI_EWI", "100"}, {"ROI_EHI", "100"}, {"ROI_ROP", square}}},
      {302, {{"FPP_FGP", "1"}, {"FPP_SGP", triangle}}},
      {324, {{"DIS_DIT", "SCAR" + rs + "WART"}, {"DIS_DFP", triangle + rs + square}}},
      {357, {{"LQI_LQT", "SMEAR"}, {"LQI_LQP", square}}},
      {360, {{"AOC_CIR", "1"}, {"AOC_AOP", triangle}}},
      {300, {{"ROI_ROP", triangle}}},  // a second write replaces the vertices
  };
  for (const auto& [field, rows] : sets)
    ASSERT_EQ(XmlSetRecordFieldsOutcome(9, idc, field, rows).value, idc) << field << ": " << S().last_error;
  EXPECT_TRUE(SchemaErrors().empty()) << Listed(SchemaErrors());
  const NistRecord& record = *S().List(9).front();
  const std::pair<const char*, std::string> shown[] = {{"ROI_ROP", triangle}, {"FPP_SGP", triangle},
                                                      {"DIS_DFP", triangle + rs + square}, {"LQI_LQP", square},
                                                      {"AOC_AOP", triangle}};
  for (const auto& [mnemonic, value] : shown) EXPECT_EQ(record.Slot(XmlTextSlot(9, mnemonic)), value) << mnemonic;
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// The face's boundary (10.015) on a complete face record, its vertices one
// per item as every vertex list: valid and read back (row 15 lists every
// vertex; the vertex texts keep the last one's, as the reader fills them); a
// count its vertices disagree with is refused, the document unchanged; the
// field emptied gives the document back byte for byte.
TEST_F(XmlSchemaValidTest, FaceBoundaryWrittenAsVerticesValidates) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
    ASSERT_EQ(XmlSetRecordField(1, 0, field, "", value), 0);
  const EditResult face = XmlInsertImageFile(10, -1, Image("face.png"));
  ASSERT_TRUE(face.ok()) << S().last_error;
  const int idc = face.value;
  ASSERT_TRUE(SchemaErrors().empty()) << Listed(SchemaErrors());
  const std::string before = dom::SaveDocument(*S().xml_document);
  const std::string sep = S().list_separator;
  auto record = [&] { return FindRecordByIdc(10, idc); };

  const std::vector<ChangedSubfield> miscounted = {
      {"FPFI_BYC", "P"}, {"FPFI_NOP", "4"}, {"FPFI_HPO", "10" + sep + "30" + sep + "50"},
      {"FPFI_VPO", "20" + sep + "40" + sep + "60"}};
  EXPECT_EQ(XmlSetRecordFieldsOutcome(10, idc, 15, miscounted).status, XmlSetStatus::kRefused);
  EXPECT_NE(S().last_error.find("holds 3"), std::string::npos) << S().last_error;
  EXPECT_EQ(dom::SaveDocument(*S().xml_document), before);
  messages.clear();

  std::vector<ChangedSubfield> boundary = miscounted;
  boundary[1].text = "3";
  ASSERT_EQ(XmlSetRecordFieldsOutcome(10, idc, 15, boundary).status, XmlSetStatus::kDone) << S().last_error;
  EXPECT_TRUE(SchemaErrors().empty()) << Listed(SchemaErrors());
  ASSERT_NE(record(), nullptr);
  const std::string row = "P" + sep + "3" + sep + "10" + sep + "20" + sep + "30" + sep + "40" + sep + "50" + sep + "60";
  EXPECT_EQ(record()->field_table.Value(15), row);
  EXPECT_EQ(record()->Slot(XmlTextSlot(10, "FPFI_HPO")), boundary[2].text);
  EXPECT_EQ(record()->Slot(XmlTextSlot(10, "FPFI_VPO")), boundary[3].text);
  const pugi::xml_node polygon =
      dom::FindPath(XmlFindRecordElement(10, idc), "biom:FaceImage/biom:FaceImageBoundary");
  EXPECT_EQ(std::distance(polygon.children("biom:PositionPolygonVertex").begin(),
                          polygon.children("biom:PositionPolygonVertex").end()),
            3);

  for (ChangedSubfield& given : boundary) given.text.clear();
  ASSERT_EQ(XmlSetRecordFieldsOutcome(10, idc, 15, boundary).status, XmlSetStatus::kDone) << S().last_error;
  EXPECT_EQ(dom::SaveDocument(*S().xml_document), before);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// ---------------------------------------------------------------------------
// Without the schemas: where a new element goes, what is refused, what a
// save keeps.

class XmlCreatedElementsTest : public fixture::XmlStoreTest {
 protected:
  void SetUp() override { Init(); }
  // The names of the element's children, in order.
  static std::string Children(pugi::xml_node element) {
    std::string names;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
      if (child.type() == pugi::node_element) names += std::string(names.empty() ? "" : " ") + child.name();
    return names;
  }
};

TEST_F(XmlCreatedElementsTest, AbsentElementLandsBeforeALaterSiblingAndPresentOnesStay) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  const int t14 = XmlSetRecordField(14, -1, 13, "", "1");  // the finger position makes the image element
  ASSERT_GE(t14, 0);
  pugi::xml_node record = Root().last_child();
  pugi::xml_node image = record.child("biom:FingerImpressionImage");
  ASSERT_TRUE(image);
  // Later siblings first, then earlier ones: each lands before them.
  EXPECT_EQ(XmlSetRecordField(14, t14, 6, "", "40"), t14);            // HLL
  EXPECT_EQ(XmlSetRecordField(14, t14, 11, "", "WSQ20"), t14);        // compression, before HLL
  EXPECT_EQ(XmlSetRecordField(14, t14, 994, "", "f.wsq"), t14);       // inside the image element
  EXPECT_EQ(XmlSetRecordField(14, t14, 3, "", "0"), t14);             // impression, before the position
  EXPECT_EQ(Children(image),
            "biom:SourceExternalFileReferenceText biom:ImageCompressionAlgorithmText "
            "biom:ImageHorizontalLineLengthPixelQuantity biom:FingerprintImageImpressionCaptureCategoryCode "
            "biom:FingerPositionCode");
  // An element already there is edited where it is, even out of order.
  pugi::xml_node hll = image.child("biom:ImageHorizontalLineLengthPixelQuantity");
  image.prepend_move(hll);
  EXPECT_EQ(XmlSetRecordField(14, t14, 6, "", "41"), t14);
  EXPECT_EQ(image.first_child(), hll);
  EXPECT_STREQ(hll.child_value(), "41");
  // Type-1: the destination goes before the date the new transaction holds
  // after it, and the control number after both.
  EXPECT_EQ(XmlSetRecordField(1, 0, 9, "", "TCN"), 0);
  EXPECT_EQ(XmlSetRecordField(1, 0, 7, "", "DAI"), 0);
  pugi::xml_node transaction = Root().child("itl:PackageInformationRecord").child("biom:Transaction");
  EXPECT_EQ(Children(transaction).rfind("biom:TransactionDate biom:TransactionDestinationOrganization "
                                        "biom:TransactionUTCDate biom:TransactionControlIdentification ",
                                        0),
            0u)
      << Children(transaction);
  // A new Type-2 record goes before the data records, with the INT-I
  // substitute of the abstract detail under the published namespace.
  const int t2 = XmlSetRecordField(2, -1, 9, "", "M1");
  ASSERT_GE(t2, 0);
  EXPECT_EQ(Children(Root()), "itl:PackageInformationRecord itl:PackageDescriptiveTextRecord itl:PackageFingerprintImageRecord");
  EXPECT_TRUE(Root().child("itl:PackageDescriptiveTextRecord").first_element_by_path(
      "itl:UserDefinedDescriptiveDetail/int-i:DomainDefinedDescriptiveDetail/int-i:RecordMetadata"));
  EXPECT_STREQ(Root().attribute("xmlns:int-i").value(), "http://interpol.gov/int-i/1.0");
  EXPECT_EQ(XmlSetRecordField(2, t2, 9, "", "M2"), t2);  // found again, edited in place
  EXPECT_EQ(Saved().find("itl:DomainDefinedDescriptiveDetail"), std::string::npos);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(XmlCreatedElementsTest, RefusalsLeaveTheDocumentByteIdentical) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  const std::vector<uint8_t> bytes = {1, 2, 3, 4};
  fixture::TempDir dir;
  const std::string file = dir.File("f.png");
  fixture::WriteFile(file, std::string(bytes.begin(), bytes.end()));
  const int t2 = XmlSetRecordField(2, -1, 9, "", "M");
  ASSERT_GE(t2, 0);
  struct Refusal {
    const char* what;
    std::function<bool()> call;  // true: refused
    const char* message;         // the message names this
  };
  const Refusal refusals[] = {
      {"Type-3 image", [&] { return !XmlPutBinaryData(3, -1, bytes.data(), 4, "", 0, 8, 8).ok(); }, "Type-3"},
      {"Type-5 file", [&] { return !XmlInsertImageFile(5, -1, file).ok(); }, "Type-5"},
      {"Type-6 record", [&] { int idc = -1; return !XmlCreateRecordElement(6, idc); }, "Type-6"},
      {"Type-6 field", [&] { return XmlSetRecordField(6, -1, 3, "", "1") == 0; }, "Type-6"},
      {"unknown field", [&] { return XmlSetRecordField(2, t2, 0, "", "x") == 0; }, "field 0"},
      {"unknown mnemonic", [&] { return XmlSetRecordField(1, 0, -5, "XYZ", "x") == 0; }, "(XYZ)"},
      {"last record", [&] { return XmlDeleteRecord(2, t2) == kNothingDeleted; }, "only record besides Type-1"},
  };
  const std::string before = Saved();
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    messages.clear();
    EXPECT_TRUE(r.call());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(r.message), std::string::npos) << messages[0];
    EXPECT_EQ(Saved(), before);
  }
  // With a second record, one of them goes.
  const int t8 = XmlSetRecordField(8, -1, 3, "", "0");
  EXPECT_EQ(XmlDeleteRecord(2, t2), kRecordDeleted);
  EXPECT_EQ(XmlDeleteRecord(8, t8), kNothingDeleted);
}

// Data and file references that earlier documents keep where the schemas
// do not put them still read; a new image leaves one image, where the
// schemas put it.
TEST_F(XmlCreatedElementsTest, EarlierPlacesStillReadAndANewImageReplacesThem) {
  using fixture::Xml;
  const std::string old_data = Xml("nc:BinaryBase64Object", "AQID");  // 3 bytes
  ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(
      Xml("itl:PackageInformationRecord", Xml("biom:RecordCategoryCode", "1")) +
      Xml("itl:PackageNonPhotographicImageryRecord",
          fixture::XmlRecordHeader("22", "1") + Xml("biom:NonPhotographicImageryDetail", old_data)) +
      Xml("itl:PackageVoiceDataRecord", fixture::XmlRecordHeader("11", "2") + Xml("biom:SourceRepresentation", old_data)) +
      Xml("itl:PackageFingerprintImageRecord",
          fixture::XmlRecordHeader("14", "3") + Xml("biom:SourceExternalFileReferenceText", "old.wsq") +
          Xml("biom:FingerImpressionImage", old_data)))));
  for (auto [type, idc] : {std::pair{22, 1}, std::pair{11, 2}, std::pair{14, 3}})
    EXPECT_EQ(Record(type, idc)->image_length, 3) << type;
  EXPECT_EQ(Record(14, 3)->field_table.Value(994), "old.wsq");
  auto old_images = [this] {
    const std::string text = Saved();
    size_t n = 0;
    for (size_t at = text.find(">AQID<"); at != std::string::npos; at = text.find(">AQID<", at + 1)) ++n;
    return n;
  };
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  size_t left = 3;
  for (auto [type, idc] : {std::pair{22, 1}, std::pair{11, 2}}) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(XmlPutBinaryData(type, idc, bytes, 5, "", 0, 0, 0).ok()) << S().last_error;
    EXPECT_EQ(Record(type, idc)->image_length, 5);
    EXPECT_EQ(old_images(), --left);  // the old data went
  }
  // The reference set anew goes into the image element, and is the one read.
  EXPECT_EQ(XmlSetRecordField(14, 3, 994, "", "new.wsq"), 3);
  EXPECT_EQ(Record(14, 3)->field_table.Value(994), "new.wsq");
  EXPECT_TRUE(Root().last_child().first_element_by_path("biom:FingerImpressionImage/biom:SourceExternalFileReferenceText"));
}

// Whatever the prolog holds (a document type whose subset holds a ">" before
// an instruction's or a comment's start), a value's carriage returns are
// written as references, which libxml2 reads back; a comment keeps its own.
TEST_F(XmlCreatedElementsTest, CarriageReturnsAndBlanksSurviveSaveAndReopen) {
  const std::string prologs[] = {
      "",
      "<!DOCTYPE itl:NISTBiometricInformationExchangePackage [<!ENTITY x \"a>b<!--\">]>\n",
      "<!DOCTYPE itl:NISTBiometricInformationExchangePackage [\n<!-- c > d <?p -->\n]>\n",
      // A file of CR LF lines: the subset's own carriage returns are no value's.
      "<!DOCTYPE itl:NISTBiometricInformationExchangePackage [\r\n<!ENTITY x \"y\">\r\n]>\r\n",
  };
  for (const std::string& prolog : prologs) {
    SCOPED_TRACE(prolog);
    ASSERT_EQ(NewXmlTransaction(), 1);
    if (!prolog.empty()) {
      std::string text = Saved();
      text.insert(text.find('\n') + 1, prolog);
      ASSERT_TRUE(fixture::OpenXml(text));
    }
    const int t2 = XmlSetRecordField(2, -1, 9, "", "a\r\nb\rc");
    ASSERT_GE(t2, 0);
    ASSERT_EQ(XmlSetRecordField(2, t2, 8, "", "   "), t2);
    // A value holding a comment beside its carriage return, as a file can.
    ASSERT_EQ(XmlSetRecordField(2, t2, 30, "NAM_NM4", "v\rw"), t2);
    pugi::xml_node name;
    dom::ForEachInSubtree(Root(), [&](pugi::xml_node node) {
      if (std::string_view(node.value()) == "v\rw") name = node.parent();
      return !name;
    });
    ASSERT_TRUE(name);
    name.append_child(pugi::node_comment).set_value("c");
    name.append_child(pugi::node_pcdata).set_value("x");
    // A comment and CDATA keep their own carriage return, read as a line feed.
    Root().append_child(pugi::node_comment).set_value("x\ry");
    const std::string saved = Saved();
    EXPECT_NE(saved.find("a&#13;\nb&#13;c"), std::string::npos) << saved;
    EXPECT_NE(saved.find(">v&#13;w<!--c-->x</"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<!--x\ry-->"), std::string::npos);
    const std::optional<std::vector<std::string>> values = fixture::Libxml2Values(saved);
    ASSERT_TRUE(values);
    EXPECT_EQ(std::ranges::count_if(*values, [](const std::string& value) { return value.ends_with(" = a\r\nb\rc"); }),
              1);
    EXPECT_EQ(std::ranges::count_if(*values, [](const std::string& value) { return value.ends_with(" = v\rwx"); }), 1);
    ASSERT_TRUE(fixture::OpenXml(saved));
    const NistRecord* record = Record(2, t2);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->field_table.Value(9), "a\r\nb\rc");
    EXPECT_EQ(record->field_table.Value(8), "   ");
    EXPECT_EQ(Shown(2, t2, "NAM_NM4"), "v\rwx");
    std::string reread = saved;
    reread.replace(reread.find("x\ry"), 3, "x\ny");  // a parser reads a comment's one as a line feed
    EXPECT_EQ(Saved(), reread);
  }
}

}  // namespace
