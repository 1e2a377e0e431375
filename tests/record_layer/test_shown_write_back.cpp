// Every value the record layer shows, written back unchanged through the
// set-field entry, leaves the transaction's bytes as they were: small XML and
// traditional fixtures, an XML transaction made with every record type the
// encoding can create, and the sample transactions when present.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "image_codecs/raster_platform_formats.h"
#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/field_edit_setup.h"
#include "record_layer/numbers.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/record_query.h"
#include "record_layer/record_types.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/need_rows.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_image_writer.h"
#include "support/store_fixture.h"
#include "support/synthetic_images.h"
#include "support/transaction_builder.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Xml;

namespace {

const std::filesystem::path kSamples = PELLOMAR_SAMPLES_DIR;
const std::string kRs(1, '\x1E');

// One value as the window shows it: a field's value, or (XML, a field the
// dialog edits as a grid) one subfield's text.
struct ShownValue {
  int type;
  int idc;
  int field;
  std::string mnemonic;
  std::string value;
};

// What writing every shown value of a transaction back found.
struct Sweep {
  int writes = 0;
  std::vector<std::string> changed;  // answered success, yet the bytes changed
  std::vector<std::string> refused;  // refused, bytes unchanged, with the message
  std::vector<std::string> damaged;  // refused and the bytes changed
};

class ShownWriteBackTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }

  std::string Bytes() {
    if (S().current_encoding == Encoding::kXml) return dom::SaveDocument(*S().xml_document);
    return std::string(S().transaction_buffer.begin(), S().transaction_buffer.end());
  }

  // The values of one field table: a grid field's non-empty subfield texts,
  // any other field's value when it has one.
  void AddShown(std::vector<ShownValue>& shown, int type, int index, int idc, const FieldTable& table) {
    const bool xml = S().current_encoding == Encoding::kXml;
    for (int field = 1; field < table.RowCount(); ++field) {
      if (table.Value(field).empty() || IsReadOnlyField(type, field)) continue;
      const std::span<const SubfieldEntry> entries = xml ? SubfieldEntries(type, field) : std::span<const SubfieldEntry>();
      if (entries.empty()) {
        shown.push_back({type, idc, field, "", std::string(table.Value(field))});
        continue;
      }
      for (const SubfieldEntry& entry : entries) {
        const std::optional<std::string> text = StoredSubfieldText(type, index, entry.mnemonic);
        if (text && !text->empty()) shown.push_back({type, idc, field, std::string(entry.mnemonic), *text});
      }
    }
  }

  std::vector<ShownValue> Shown() {
    std::vector<ShownValue> shown;
    AddShown(shown, 1, 0, 0, S().type1_grid);
    for (int type : kRecordTypes) {
      if (type == 1) continue;
      const RecordList& list = S().List(type);
      std::set<int> idcs;
      for (size_t i = 0; i < list.size(); ++i) {
        // A record whose IDC an earlier record of its type holds too is not
        // the one the set-field entry finds by that IDC.
        const int idc = static_cast<int>(IntegerOr(list[i]->IDC, -1));
        if (idcs.insert(idc).second) AddShown(shown, type, static_cast<int>(i), idc, list[i]->field_table);
      }
    }
    return shown;
  }

  Sweep WriteEachBack(const std::string& name) {
    Sweep sweep;
    for (const ShownValue& v : Shown()) {
      const std::string before = Bytes();
      const EditResult result = SetRecordField(v.type, v.idc, v.field, v.mnemonic, v.value);
      ++sweep.writes;
      const std::string what = name + ": Type-" + std::to_string(v.type) + " IDC " + std::to_string(v.idc) +
                               " field " + std::to_string(v.field) + (v.mnemonic.empty() ? "" : " " + v.mnemonic) +
                               " \"" + v.value + "\"";
      const bool same = Bytes() == before;
      if (result.ok() && !same) sweep.changed.push_back(what);
      if (!result.ok()) (same ? sweep.refused : sweep.damaged).push_back(what + ": " + S().last_error);
    }
    return sweep;
  }

  // Writes every shown value of the open transaction back and expects no
  // change; refusals (values held in a form the setter does not take) must
  // number `refusals`.
  void ExpectWriteBackKeepsBytes(const std::string& name, size_t refusals = 0) {
    const Sweep sweep = WriteEachBack(name);
    EXPECT_GT(sweep.writes, 0) << name;
    std::string listed;
    for (const auto* list : {&sweep.changed, &sweep.damaged, &sweep.refused})
      for (const std::string& line : *list) listed += line + "\n";
    EXPECT_TRUE(sweep.changed.empty()) << listed;
    EXPECT_TRUE(sweep.damaged.empty()) << listed;
    EXPECT_EQ(sweep.refused.size(), refusals) << listed;
  }

  std::string Png(const std::string& name) {
    const std::vector<uint8_t> bytes = fixture::RidgePng(16, 12);
    const std::string path = dir_.File(name);
    fixture::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }

  fixture::TempDir dir_;
};

// ---------------------------------------------------------------------------
// Small XML documents.

std::string Polygon(const std::string& element, const std::string& head, const std::string& x1, const std::string& y1,
                    const std::string& x2, const std::string& y2) {
  return Xml(element, head + Xml("biom:PositionPolygonVertexQuantity", "2") + fixture::XmlVertex(x1, y1) +
                          fixture::XmlVertex(x2, y2));
}
std::string MediaSegment(const std::string& id, const std::string& x1, const std::string& y1, const std::string& x2,
                         const std::string& y2) {
  return Polygon("biom:ImageSegment", Xml("biom:ImageSegmentIdentification/nc:IdentificationID", id), x1, y1, x2, y2);
}
std::string ImageRecord(const std::string& record, const std::string& rcc, const std::string& idc,
                        const std::string& image, const std::string& items) {
  return Xml(record, fixture::XmlRecordHeader(rcc, idc) + Xml(image, items));
}
std::string RoiVertex(const std::string& x, const std::string& y) {
  return Xml("biom:ImageSegmentVertex", Xml("biom:ImageLocationHorizontalCoordinateMeasure", x) +
                                            Xml("biom:ImageLocationVerticalCoordinateMeasure", y));
}

// Fields of two polygons each (Types 14, 19, 20, 21), and a region of
// interest whose polygon holds comments between its vertices.
const std::string kPolygons = fixture::XmlPackage(
    Xml("itl:PackageInformationRecord", Xml("biom:RecordCategoryCode", "1")) +
    ImageRecord("itl:PackageFingerprintImageRecord", "14", "4", "biom:FingerImpressionImage",
                Polygon("biom:FingerprintImageSegmentPositionPolygon", Xml("biom:FingerPositionCode", "2"), "41", "42",
                        "43", "44") +
                    Polygon("biom:FingerprintImageSegmentPositionPolygon", Xml("biom:FingerPositionCode", "3"), "45",
                            "46", "47", "48")) +
    ImageRecord("itl:PackagePlantarImageRecord", "19", "5", "biom:PlantarImage",
                Polygon("biom:PlantarImageSegmentPositionPolygon", Xml("biom:PlantarPositionCode", "61"), "11", "12",
                        "13", "14") +
                    Polygon("biom:PlantarImageSegmentPositionPolygon", Xml("biom:PlantarPositionCode", "62"), "15",
                            "16", "17", "18")) +
    ImageRecord("itl:PackageSourceRepresentationRecord", "20", "6", "biom:SourceImage",
                MediaSegment("1", "21", "22", "23", "24") + MediaSegment("2", "25", "26", "27", "28")) +
    ImageRecord("itl:PackageAssociatedContextRecord", "21", "7", "biom:ContextImage",
                MediaSegment("3", "31", "32", "33", "34") + MediaSegment("4", "35", "36", "37", "38")) +
    Xml("itl:PackageMinutiaeRecord",
        fixture::XmlRecordHeader("9", "4") + Xml("biom:MinutiaeFormatNISTStandardIndicator", "false") +
            Xml("biom:ExtendedFeatureSetMinutiae",
                Xml("biom:FrictionRidgeImageRegionOfInterest",
                    Xml("biom:ImageSegmentWidthMeasure", "100") + Xml("biom:ImageSegmentHeightMeasure", "90") +
                        Xml("biom:ImageSegmentPolygon", "<!--from the examiner-->" + RoiVertex("1", "1") +
                                                            RoiVertex("9", "1") + "<!--last-->" +
                                                            RoiVertex("9", "9"))))));

TEST_F(ShownWriteBackTest, XmlFixturesKeepTheirBytes) {
  ASSERT_TRUE(fixture::OpenXml(kPolygons));
  ExpectWriteBackKeepsBytes("polygons");
}

// A changed coordinate of one polygon changes that coordinate only.
TEST_F(ShownWriteBackTest, AChangedPolygonItemChangesThatItemOnly) {
  ASSERT_TRUE(fixture::OpenXml(kPolygons));
  const std::string sep = S().list_separator;
  const std::optional<std::string> shown = StoredSubfieldText(19, 0, "FSP_HPO");
  ASSERT_EQ(shown, "11" + sep + "13" + kRs + "15" + sep + "17");
  std::string expected = Bytes();
  const std::string old_x = "<biom:PositionHorizontalCoordinateValue>17<";
  ASSERT_NE(expected.find(old_x), std::string::npos);
  expected.replace(expected.find(old_x), old_x.size(), "<biom:PositionHorizontalCoordinateValue>70<");
  ASSERT_TRUE(SetRecordField(19, 5, 19, "FSP_HPO", "11" + sep + "13" + kRs + "15" + sep + "70").ok()) << S().last_error;
  EXPECT_EQ(Bytes(), expected);
  EXPECT_EQ(StoredSubfieldText(19, 0, "FSP_HPO"), "11" + sep + "13" + kRs + "15" + sep + "70");
}

// A transaction made edit by edit with a record of every type the XML
// encoding creates (Types 3, 5 and 6 it does not), their repeated and
// polygon fields holding two items.
TEST_F(ShownWriteBackTest, XmlTransactionOfEveryRecordTypeKeepsItsBytes) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  const std::string sep = S().list_separator;
  auto list = [&](std::initializer_list<const char*> values) {
    std::string text;
    for (const char* v : values) text += (text.empty() ? "" : sep) + std::string(v);
    return text;
  };
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
    ASSERT_TRUE(SetRecordField(1, 0, field, "", value).ok()) << S().last_error;
  // One edit each: a field's value, or subfields of one field together (a
  // new item takes every subfield its kind requires).
  struct Set {
    int type;
    int field;
    std::vector<ChangedSubfield> rows;
  };
  const std::string two_polygons_x = list({"1", "5", "9"}) + kRs + list({"2", "6", "8"});
  const std::string two_polygons_y = list({"2", "6", "8"}) + kRs + list({"3", "7", "9"});
  const std::string two_threes = "3" + kRs + "3";
  const std::vector<Set> sets = {
      {2, 4, {{"", "2020-01-02T10:11:12Z"}}},
      {4, 4, {{"FGP1", "1"}}},
      {7, 3, {{"", "OTHER"}}},
      {8, 3, {{"", "0"}}}, {8, 4, {{"", "0"}}}, {8, 5, {{"", "0"}}},
      {9, 4, {{"", "true"}}},
      {9, 12, {{"MRC_001", "1" + kRs + "2"}, {"MRC_002X", "10" + kRs + "20"}, {"MRC_002Y", "12" + kRs + "22"},
               {"MRC_002T", "0" + kRs + "0"}}},
      {9, 300, {{"ROI_EWI", "100"}, {"ROI_EHI", "100"}, {"ROI_ROP", list({"1", "1", "9", "1", "9", "9"})}}},
      {10, 15, {{"FPFI_BYC", "P"}, {"FPFI_NOP", "3"}, {"FPFI_HPO", list({"1", "5", "9"})},
                {"FPFI_VPO", list({"2", "6", "8"})}}},
      {10, 45, {{"OCC_OCY", "T" + kRs + "L"}, {"OCC_OCT", "H" + kRs + "S"}, {"OCC_NOP", two_threes},
                {"OCC_HPO", two_polygons_x}, {"OCC_VPO", two_polygons_y}}},
      {11, 4, {{"", "ORG"}}},
      {12, 3, {{"FDS_FACC", "M"}}},
      {13, 24, {{"LQM_FRMP", "2" + kRs + "3"}, {"LQM_QVU", "50" + kRs + "60"}, {"LQM_QAV", "1" + kRs + "1"},
                {"LQM_QAP", "2" + kRs + "2"}}},
      {14, 25, {{"ASEG_FRAS", "2" + kRs + "3"}, {"ASEG_NOP", two_threes}, {"ASEG_HPO", two_polygons_x},
                {"ASEG_VPO", two_polygons_y}}},
      {15, 13, {{"", "21"}}},
      {16, 3, {{"", "T"}}},
      {17, 37, {{"NEO_OCY", "T" + kRs + "I"}, {"NEO_OCT", "H" + kRs + "S"}, {"NEO_NOP", two_threes},
                {"NEO_HPO", two_polygons_x}, {"NEO_VPO", two_polygons_y}}},
      {18, 4, {{"", "ORG"}}},
      {19, 19, {{"FSP_FRSP", "60" + kRs + "61"}, {"FSP_NOP", two_threes}, {"FSP_HPO", two_polygons_x},
                {"FSP_VPO", two_polygons_y}}},
      {20, 16, {{"SEG_RSP", "1" + kRs + "2"}, {"SEG_IPT", "a" + kRs + "b"}, {"SEG_HPO", two_polygons_x},
                {"SEG_VPO", two_polygons_y}}},
      {21, 16, {{"SEG_ASP", "1" + kRs + "2"}, {"SEG_IPT", "a" + kRs + "b"}, {"SEG_HPO", two_polygons_x},
                {"SEG_VPO", two_polygons_y}}},
      {22, 3, {{"", "2020-01-02"}}},
      {98, 3, {{"", "ABCD"}}},
      {99, 100, {{"", "0101"}}},
  };
  std::map<int, int> idcs;
  for (const Set& set : sets) {
    SCOPED_TRACE("Type-" + std::to_string(set.type) + " field " + std::to_string(set.field) + " " +
                 set.rows.front().mnemonic);
    const bool one = set.rows.size() == 1;
    if (!idcs.contains(set.type)) {
      const bool image = set.type >= 4 && set.type <= 22 && set.type != 9 && set.type != 18;
      const EditResult made =
          image ? XmlInsertImageFile(set.type, -1, Png("r" + std::to_string(set.type) + ".png"))
                : SetRecordField(set.type, -1, set.field, set.rows.front().mnemonic, set.rows.front().text);
      ASSERT_TRUE(made.ok()) << S().last_error;
      idcs[set.type] = made.value;
    }
    const EditResult result =
        one ? SetRecordField(set.type, idcs[set.type], set.field, set.rows.front().mnemonic, set.rows.front().text)
            : SetRecordSubfields(set.type, idcs[set.type], set.field, set.rows);
    ASSERT_TRUE(result.ok()) << S().last_error;
  }
  // Type-4's finger positions (field 4) are set one by one (FGP1 ..
  // FGP6), not as the one value the field shows: refused, unchanged.
  ExpectWriteBackKeepsBytes("every record type", 1);
}

// The fields an edit's answer names ("field 3 (SIG), field 126 (CBI_CFO,
// CBI_CFT)", "one of ..."): each field with the names in its parentheses.
std::vector<std::pair<int, std::vector<std::string>>> FieldsNamed(std::string_view note) {
  std::vector<std::pair<int, std::vector<std::string>>> named;
  for (size_t at = note.find("field "); at != std::string_view::npos; at = note.find("field ", at)) {
    const size_t open = note.find(" (", at), close = note.find(')', at);
    if (open == std::string_view::npos || close == std::string_view::npos || open > close) break;
    std::vector<std::string> names;
    for (std::string_view rows = note.substr(open + 2, close - open - 2); !rows.empty();) {
      const std::string_view name = rows.substr(0, rows.find(", "));
      names.emplace_back(name);
      rows.remove_prefix(std::min(rows.size(), name.size() + 2));
    }
    named.emplace_back(std::stoi(std::string(note.substr(at + 6, open - at - 6))), std::move(names));
    at = close;
  }
  return named;
}

// A new record of every type, made as the editor makes it (from an image
// file, from raw rows with their code and size, or field 3 given empty for a
// record without data): every field its answer names shows empty, whatever
// the decoders take in its place, and every value shown written back
// changes nothing.
TEST_F(ShownWriteBackTest, ANewXmlRecordShowsEmptyWhatItLacks) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
    ASSERT_TRUE(SetRecordField(1, 0, field, "", value).ok()) << S().last_error;
  enum class Made { kImageFile, kRawRows, kNoData };
  struct Case {
    int type;
    Made made;
  };
  std::vector<Case> cases = {{8, Made::kRawRows}, {4, Made::kImageFile}};
  for (const int type : {2, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 98, 99}) {
    const bool image = type != 2 && type != 9 && type != 18 && type != 98;
    if (image) cases.push_back({type, Made::kImageFile});
    cases.push_back({type, Made::kNoData});
  }
  const std::vector<uint8_t> rows(16 * 12 / 8, 0x5A);  // 16 x 12 pixels, one bit each
  int named = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("Type-" + std::to_string(c.type) + " made " + std::to_string(static_cast<int>(c.made)));
    const EditResult made =
        c.made == Made::kImageFile ? InsertImageFile(c.type, -1, Png("n" + std::to_string(c.type) + ".png"))
        : c.made == Made::kRawRows
            ? PutBinaryData(c.type, -1, rows.data(), static_cast<int64_t>(rows.size()), {}, 0, 16, 12)
            : SetRecordField(c.type, -1, 3, "", "");
    ASSERT_TRUE(made.ok()) << S().last_error;
    // What the record still needs, as the answer of an edit names it (an
    // image write answers nothing).
    const pugi::xml_node element = XmlFindRecordElement(c.type, made.value);
    const std::string note = xml_edit::NeedsNote(*XmlSetterTableOf(c.type), element, xml_edit::RecordNeeds(element));
    if (c.made == Made::kNoData) {
      EXPECT_EQ(made.note, note);
    }
    const RecordList& list = S().List(c.type);
    const auto held = std::ranges::find_if(list, [&](const auto& r) { return IntegerOr(r->IDC, -1) == made.value; });
    ASSERT_NE(held, list.end());
    const int index = static_cast<int>(held - list.begin());
    for (const auto& [field, names] : FieldsNamed(note)) {
      const std::span<const SubfieldEntry> entries = SubfieldEntries(c.type, field);
      for (const std::string& name : names) {
        ++named;
        if (std::ranges::any_of(entries, [&](const SubfieldEntry& e) { return e.mnemonic == name; })) {
          EXPECT_EQ(StoredSubfieldText(c.type, index, name).value_or(""), "") << field << " " << name;
          continue;
        }
        const char* shown = GetFieldValue(c.type, made.value, field, nullptr);
        ASSERT_NE(shown, nullptr) << field;
        EXPECT_STREQ(shown, "") << field << " " << name << ": " << note;
        EXPECT_EQ((*held)->field_table.Value(field), "") << field;
      }
    }
  }
  EXPECT_GE(named, 30) << "fields the answers name";
  // Type-4's finger positions are set one by one: refused, unchanged.
  ExpectWriteBackKeepsBytes("new records", 1);
}

// ---------------------------------------------------------------------------
// Traditional transactions.

TEST_F(ShownWriteBackTest, TraditionalTransactionKeepsItsBytes) {
  using fixture::kUS;
  const std::string bytes =
      fixture::TransactionBuilder()
          .Tagged(2, 0, {{3, "A"}, {4, "B" + fixture::kRS + "C"}})
          .Tagged(9, 1, {{3, "0"}, {4, "U"}, {13, "x"}})  // FMT shows "U (IAFIS)"
          .Tagged(10, 2, {{3, "FACE"}, {5, "20240101"}, {6, "16"}, {7, "12"}, {11, "NONE"}})
          .Tagged(14, 3, {{3, "0"}, {5, "20240101"}, {13, "1"},
                          {25, "2" + kUS + "3" + kUS + "1" + kUS + "5" + kUS + "9" + kUS + "2" + kUS + "6" + kUS + "8"}})
          .Tagged(19, 4, {{3, "0"}, {13, "60"},
                          {19, "60" + kUS + "2" + kUS + "11" + kUS + "12" + kUS + "13" + kUS + "14" + fixture::kRS +
                                   "61" + kUS + "2" + kUS + "15" + kUS + "16" + kUS + "17" + kUS + "18"}})
          .Tagged(20, 5, {{3, "S"}, {16, "1" + kUS + "a" + kUS + "2" + kUS + "21" + kUS + "22" + kUS + "23" + kUS + "24"}})
          .Tagged(21, 6, {{15, "PNG" + kUS + "x"}})
          .Tagged(98, 7, {{3, "ABCD"}})
          .Tagged(99, 8, {{100, "0101"}})
          .BuildString();
  const std::vector<uint8_t> block = fixture::Bytes(bytes);
  ASSERT_EQ(ReadTransactionBuffer(std::span<const uint8_t>(block)), 1);
  ExpectWriteBackKeepsBytes("built");
}

// The sample transactions up to 620,000 bytes, every field of every record
// (the larger ones hold the same kinds of records and take long to decode).
// A Type-7 header of the latent sample holds bytes that are no digits of
// its field: shown as their numbers, they are too long for it and refused.
TEST_F(ShownWriteBackTest, SampleTransactionsKeepTheirBytes) {
  if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no sample folder at " << kSamples;
  const std::map<std::string, size_t> kRefusals = {{"type-7-latent.an2", 2}};
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kSamples))
    if ((entry.path().extension() == ".an2" || entry.path().extension() == ".xml") && entry.file_size() <= 620000)
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    ASSERT_EQ(ReadTransactionFile(file.string()), 1);
    const auto refused = kRefusals.find(file.filename().string());
    ExpectWriteBackKeepsBytes(file.filename().string(), refused == kRefusals.end() ? 0 : refused->second);
  }
}

}  // namespace
