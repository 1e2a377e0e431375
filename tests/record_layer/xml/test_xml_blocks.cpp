// Containers whose required children belong to several fields, begun in a
// record that holds all the schemas require: the edit is accepted, its answer
// names the fields the record still needs (those the schemas require, no
// optional one), and giving them as the answers name them (field by field,
// as the field dialog writes) gives a document the published schemas accept.
// Such a block is taken back or taken out field by field as well, every step
// answered. Children the edited field's own rows give are still required in
// the same edit, every missing one named at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_image_writer.h"
#include "record_layer/xml/editing/need_rows.h"
#include "record_layer/xml/editing/transaction_needs.h"
#include "support/store_fixture.h"
#include "support/synthetic_images.h"
#include "support/xml_builder.h"
#include "support/xml_schema_check.h"

using namespace nist;

namespace {

// One edit of one field of the Type-9 record (or of Types 1 and 2).
struct Edit {
  int type;
  int field;
  std::vector<ChangedSubfield> rows;
};

// The INCITS block without its minutiae, field by field.
const std::vector<Edit> kIncitsHead = {
    {9, 126, {{"CBI_CFO", "27"}, {"CBI_CFT", "513"}, {"CBI_CPI", "1"}}},
    {9, 128, {{"HLL", "100"}}},
    {9, 129, {{"VLL", "100"}}},
    {9, 130, {{"SLC", "1"}}},
    {9, 131, {{"THPS", "500"}}},
    {9, 132, {{"TVPS", "500"}}},
    {9, 133, {{"FVW", "0"}}},
    {9, 134, {{"M1_FGP", "1"}}},
    {9, 135, {{"FQD_QVU", "50"}, {"FQD_QAV", "1"}, {"FQD_QAP", "1"}}},
    {9, 136, {{"NOM", "1"}}},
};
const Edit kIncitsMinutia = {
    9, 137, {{"FMD_MAN", "1"}, {"FMD_MXC", "10"}, {"FMD_MYC", "10"}, {"FMD_MAV", "10"}, {"FMD_M1M", "1"},
             {"FMD_QOM", "50"}}};

class XmlBlocksTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    PELLOMAR_REQUIRE_XML_SCHEMAS();
    Init();
  }

  std::string Saved() { return dom::SaveDocument(*S().xml_document); }

  // A valid transaction: Type-1, a Type-2, a finger image and the Type-9
  // record of its minutiae with what the schemas require of it and nothing
  // else (the INCITS block, the legacy block and other minutiae left out).
  void Build() {
    ASSERT_EQ(NewXmlTransaction(), 1);
    for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
      ASSERT_EQ(XmlSetRecordField(1, 0, field, "", value), 0) << S().last_error;
    const XmlSetOutcome type2 = XmlSetRecordFieldOutcome(2, -1, 4, "", "2020-01-02T10:11:12Z");
    ASSERT_EQ(type2.status, XmlSetStatus::kDone) << S().last_error;
    idc2_ = type2.value;
    const std::vector<uint8_t> png = fixture::RidgePng(32, 24);
    fixture::WriteFile(dir_.File("14.png"), std::string(png.begin(), png.end()));
    const EditResult image = XmlInsertImageFile(14, -1, dir_.File("14.png"));
    ASSERT_TRUE(image.ok()) << S().last_error;
    idc9_ = image.value;
    for (auto [type, field, value] : {std::tuple{14, 3, "0"}, {14, 13, "1"}, {9, 4, "true"}, {9, 3, "0"}})
      ASSERT_EQ(XmlSetRecordField(type, idc9_, field, "", value), idc9_) << S().last_error;
    ASSERT_EQ(Set({9, 300, {{"ROI_EWI", "100"}, {"ROI_EHI", "100"}, {"ROI_ROP", "1, 1, 9, 1, 9, 9"}}}).status,
              XmlSetStatus::kDone)
        << S().last_error;
  }

  XmlSetOutcome Set(const Edit& edit) {
    XmlSetOutcome outcome = XmlSetRecordFieldsOutcome(edit.type, IdcOf(edit.type), edit.field, edit.rows);
    if (edit.type == 21 && outcome.status == XmlSetStatus::kDone) idc21_ = outcome.value;
    return outcome;
  }
  // (A Type-21 record is made by the case's first edit of it.)
  int IdcOf(int type) const {
    return type == made_type_ ? made_idc_ : type == 1 ? 0 : type == 2 ? idc2_ : type == 21 ? idc21_ : idc9_;
  }

  // A new transaction of its Type-1 record and a new record of the type,
  // made as the insert dialog makes it (from an image, or field 3 given
  // empty), which Set then edits.
  void NewRecord(int type) {
    ASSERT_EQ(NewXmlTransaction(), 1);
    for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
      ASSERT_EQ(XmlSetRecordField(1, 0, field, "", value), 0) << S().last_error;
    const std::vector<uint8_t> png = fixture::RidgePng(32, 24);
    fixture::WriteFile(dir_.File("new.png"), std::string(png.begin(), png.end()));
    const bool image = type != 2 && type != 9 && type != 18 && type != 98;
    const EditResult made = image ? XmlInsertImageFile(type, -1, dir_.File("new.png"))
                                  : EditResultOf(XmlSetRecordFieldOutcome(type, -1, 3, "", ""));
    ASSERT_TRUE(made.ok()) << S().last_error;
    made_type_ = type;
    made_idc_ = made.value;
  }

  fixture::TempDir dir_;
  int idc2_ = 0;
  int idc9_ = 0;
  int idc21_ = -1;
  int made_type_ = 0;  // NewRecord's
  int made_idc_ = -1;
};

// The fields an answer names, in its order ("field 126 (" gives 126).
std::vector<int> FieldsNamed(const std::string& note) {
  std::vector<int> fields;
  for (size_t at = note.find("field "); at != std::string::npos; at = note.find("field ", at + 1)) {
    size_t end = at + 6;
    while (end < note.size() && note[end] >= '0' && note[end] <= '9') ++end;
    if (end > at + 6) fields.push_back(std::stoi(note.substr(at + 6, end - at - 6)));
  }
  return fields;
}

// A block begun: each edit of `begin` is accepted with an answer, the last
// one's holding `needs` (and no answer `not_named`: optional fields); then,
// while an answer names fields, the first of them `pool` has a value for is
// given (each once), as a user follows the answers, until the answer names
// nothing and the document validates. No pool: the answer alone is checked.
struct BlockCase {
  const char* what;
  std::vector<Edit> before;  // edits made first (a complete block the case adds to)
  std::vector<Edit> begin;
  std::vector<std::string> needs;
  std::vector<std::string> not_named;
  std::vector<Edit> pool;
};

TEST_F(XmlBlocksTest, ABlockOfSeveralFieldsIsBegunAndFollowingItsAnswersGivesAValidDocument) {
  Build();
  const std::string fixture_text = Saved();
  ASSERT_EQ(fixture::SchemaErrors(fixture_text), "") << "the fixture validates";
  std::vector<Edit> incits = kIncitsHead;
  incits.push_back(kIncitsMinutia);
  const std::vector<std::string> optional_image = {"field 127", "field 128", "field 129", "field 130", "field 131",
                                                   "field 132"};
  const Edit legacy_minutia = {9, 12, {{"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}, {"MRC_002T", "90"}}};
  const std::vector<Edit> legacy = {{9, 10, {{"", "1"}}}, {9, 11, {{"", "false"}}}, legacy_minutia};
  const BlockCase cases[] = {
      {"the INCITS block begun with a whole minutia",
       {},
       {kIncitsMinutia},
       {"field 126 (CBI_CFO, CBI_CFT, CBI_CPI)", "field 133 (FVW)", "field 134 (M1_FGP)", "field 135 (",
        "field 136 (NOM)"},
       optional_image,
       incits},
      {"the INCITS block begun with a minutia, then given as its first answers named",
       {},
       {kIncitsMinutia, kIncitsHead[0], {9, 128, {{"HLL", "680"}}}, {9, 133, {{"FVW", "0"}}}, kIncitsHead[8],
        kIncitsHead[9]},
       {"field 134 (M1_FGP)"},
       optional_image,
       incits},
      {"the INCITS block begun with its format owner",
       {},
       {kIncitsHead.front()},
       {"field 133 (FVW)", "field 134 (M1_FGP)", "field 136 (NOM)", "field 137 (FMD_MAN"},
       optional_image,
       incits},
      {"a delta in a complete INCITS block, its first angle given (the angle held is not named)",
       incits,
       {{9, 140, {{"DIN_XCD", "10"}, {"DIN_YCD", "10"}, {"DIN_ANG1", "5"}}}},
       {"field 141 (ADA_ANG2, ADA_ANG3)"},
       {"field 140"},
       {{9, 141, {{"ADA_ANG2", "6"}, {"ADA_ANG3", "7"}}}}},
      {"the legacy block begun with its minutiae count",
       {},
       {legacy[0]},
       {"field 11 (RDG)", "field 12 (MRC_001, MRC_002X, MRC_002Y, MRC_002T)"},
       {"MRC_003", "MRC_004", "MRC_005", "MRC_006"},
       legacy},
      {"the legacy block begun with a minutia", {}, {legacy_minutia}, {"field 10 (MIN)", "field 11 (RDG)"}, {}, legacy},
      {"other minutiae begun with their owner",
       {},
       {{9, 176, {{"", "OWNER"}}}},
       {"field 177 (PAG_PAN"},
       {},
       {{9, 177, {{"PAG_PAN", "ALGO"}, {"PAG_PAV", "1"}}}}},
      {"a new Type-21 record given its source: what the record element needs",
       {},
       {{21, 4, {{"", "SOURCE"}}}},
       {"field 15 (AFT_FTY)", "field 21 (ACN)"},
       {},
       {}},
  };
  // Each case on its own: a failed step ends only its case.
  auto check = [&](const BlockCase& c) {
    ASSERT_TRUE(fixture::OpenXml(fixture_text));
    idc21_ = -1;
    for (const Edit& edit : c.before) ASSERT_EQ(Set(edit).status, XmlSetStatus::kDone) << S().last_error;
    ASSERT_EQ(fixture::SchemaErrors(Saved()), "") << "a complete record before the edit";
    std::string note;
    for (const Edit& edit : c.begin) {
      const XmlSetOutcome begun = Set(edit);
      ASSERT_EQ(begun.status, XmlSetStatus::kDone) << edit.field << ": " << S().last_error;
      EXPECT_TRUE(begun.note.starts_with("The XML schemas still need in this record: ")) << begun.note;
      note = begun.note;
    }
    for (const std::string& words : c.needs) EXPECT_NE(note.find(words), std::string::npos) << note;
    if (c.pool.empty()) return;
    std::vector<int> given;
    while (!note.empty()) {
      for (const std::string& words : c.not_named) EXPECT_EQ(note.find(words), std::string::npos) << note;
      const Edit* next = nullptr;
      for (const int field : FieldsNamed(note)) {
        const auto in_pool = std::ranges::find(c.pool, field, &Edit::field);
        if (in_pool != c.pool.end() && std::ranges::find(given, field) == given.end()) {
          next = &*in_pool;
          break;
        }
      }
      ASSERT_NE(next, nullptr) << "the answer names no field left to give: " << note;
      given.push_back(next->field);
      const XmlSetOutcome outcome = Set(*next);
      ASSERT_EQ(outcome.status, XmlSetStatus::kDone) << next->field << ": " << S().last_error;
      note = outcome.note;
      // The answer names nothing exactly when the document is complete.
      EXPECT_EQ(note.empty(), fixture::SchemaErrors(Saved()) == "") << next->field << ": " << note;
    }
    EXPECT_EQ(fixture::SchemaErrors(Saved()), "");
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    check(c);
  }
}

// Fields emptied, judged by the container they leave short. Each step of a
// case is accepted with an answer that names nothing exactly when the
// document validates (`named`: the answer, or a refusal, holds these
// words); `as_before`: the document ends byte-identical to where it began.
struct TakeCase {
  const char* what;
  std::vector<Edit> before;
  std::vector<std::pair<Edit, const char*>> steps;
  bool as_before;
};

TEST_F(XmlBlocksTest, ABlockIsTakenOutFieldByFieldAndNoRemovalLeavesTheRecordShortUnsaid) {
  Build();
  const std::string fixture_text = Saved();
  std::vector<Edit> incits = kIncitsHead;
  incits.push_back(kIncitsMinutia);
  auto emptied = [](Edit edit) {
    for (ChangedSubfield& row : edit.rows) row.text = "";
    return std::pair<Edit, const char*>(edit, "");
  };
  std::vector<std::pair<Edit, const char*>> incits_out = {emptied(kIncitsMinutia)};
  for (const Edit& edit : kIncitsHead) incits_out.push_back(emptied(edit));
  const TakeCase cases[] = {
      {"a begun INCITS block taken back", {}, {{kIncitsMinutia, "field 126"}, emptied(kIncitsMinutia)}, true},
      {"a begun INCITS block taken back from its format owner",
       {},
       {{kIncitsHead[0], "field 137"}, emptied(kIncitsHead[0])},
       true},
      {"begun other minutiae taken back", {}, {{{9, 176, {{"", "OWNER"}}}, "field 177"}, emptied({9, 176, {{"", "OWNER"}}})},
       true},
      {"a begun legacy block taken back", {}, {{{9, 10, {{"", "1"}}}, "field 11"}, emptied({9, 10, {{"", "1"}}})}, true},
      {"an optional complete INCITS block taken out field by field", incits, incits_out, false},
      {"the only INCITS minutia emptied while other minutiae are begun",
       incits,
       {{{9, 176, {{"", "OWNER"}}}, "field 177"},
        {emptied(kIncitsMinutia).first, "field 137"},
        {{9, 177, {{"PAG_PAN", "ALGO"}, {"PAG_PAV", "1"}}}, ""}},
       false},
  };
  auto check = [&](const TakeCase& c) {
    ASSERT_TRUE(fixture::OpenXml(fixture_text));
    for (const Edit& edit : c.before) ASSERT_EQ(Set(edit).status, XmlSetStatus::kDone) << S().last_error;
    const std::string start = Saved();
    ASSERT_EQ(fixture::SchemaErrors(start), "");
    for (const auto& [edit, named] : c.steps) {
      messages.clear();
      const std::string held = Saved();
      const XmlSetOutcome outcome = Set(edit);
      if (outcome.status != XmlSetStatus::kDone) {
        // Refused: only where the case allows it, naming the field.
        ASSERT_TRUE(*named && !messages.empty()) << edit.field << ": " << S().last_error;
        EXPECT_NE(messages.back().find(named), std::string::npos) << messages.back();
        EXPECT_TRUE(Saved() == held) << "the refused edit changed the document";
        continue;
      }
      EXPECT_NE(outcome.note.find(named), std::string::npos) << edit.field << ": " << outcome.note;
      EXPECT_EQ(outcome.note.empty(), fixture::SchemaErrors(Saved()) == "") << edit.field << ": " << outcome.note;
    }
    if (c.as_before) {
      EXPECT_TRUE(Saved() == start) << Saved();
    }
  };
  for (const TakeCase& c : cases) {
    SCOPED_TRACE(c.what);
    check(c);
  }
  // Taken out whole: once its last field goes, the block leaves nothing.
  ASSERT_TRUE(fixture::OpenXml(fixture_text));
  for (const Edit& edit : incits) ASSERT_EQ(Set(edit).status, XmlSetStatus::kDone) << S().last_error;
  for (const auto& [edit, named] : incits_out) ASSERT_EQ(Set(edit).status, XmlSetStatus::kDone) << S().last_error;
  EXPECT_EQ(Saved().find("INCITSMinutiae"), std::string::npos);
  EXPECT_EQ(fixture::SchemaErrors(Saved()), "");
}

// A point of an extended feature set given without one coordinate: the
// element the edit makes lacks what only the edit's own row gives, so the
// edit is refused naming that row (not a row of another field that writes
// an element of the same name elsewhere), the document byte-identical.
TEST_F(XmlBlocksTest, APointWithoutACoordinateIsRefusedNamingItsRow) {
  Build();
  const std::string fixture_text = Saved();
  const std::string rs(1, '\x1E');
  const Edit ridge = {9, 341, {{"INR_X1C", "1"}, {"INR_Y1C", "1"}, {"INR_X2C", "5"}, {"INR_Y2C", "5"}}};
  struct Case {
    const char* what;
    std::vector<Edit> before;
    Edit edit;
    const char* row;  // named in the refusal
  };
  const Case cases[] = {
      {"an incipient ridge without its second vertical coordinate",
       {},
       {9, 341, {{"INR_X1C", "1"}, {"INR_Y1C", "1"}, {"INR_X2C", "1"}}},
       "INR_Y2C"},
      {"a second incipient ridge without its second vertical coordinate",
       {ridge},
       {9, 341, {{"INR_X1C", "1" + rs + "2"}, {"INR_Y1C", "1" + rs + "2"}, {"INR_X2C", "5" + rs + "6"},
                 {"INR_Y2C", "5"}}},
       "INR_Y2C"},
      {"a crease without its second vertical coordinate",
       {},
       {9, 342, {{"CLD_X1D", "1"}, {"CLD_Y1D", "1"}, {"CLD_X2D", "5"}, {"CLD_TPD", "DIP"}}},
       "CLD_Y2D"},
      {"a ridge count confidence without its first vertical coordinate",
       {},
       {9, 335, {{"RCC_ACX", "1"}, {"RCC_BCX", "5"}, {"RCC_BCY", "5"}, {"RCC_MORC", "T"}, {"RCC_MCV", "1"}}},
       "RCC_ACY"},
  };
  // Each case on its own: a failed step ends only its case. Each also in a
  // record being filled in (other minutiae begun): the refusal does not
  // depend on what else the record lacks.
  auto check = [&](const Case& c, bool begun) {
    ASSERT_TRUE(fixture::OpenXml(fixture_text));
    for (const Edit& edit : c.before) ASSERT_EQ(Set(edit).status, XmlSetStatus::kDone) << S().last_error;
    if (begun) {
      ASSERT_EQ(Set({9, 176, {{"", "OWNER"}}}).status, XmlSetStatus::kDone) << S().last_error;
    }
    const std::string before = Saved();
    ASSERT_EQ(fixture::SchemaErrors(before) == "", !begun) << "complete, unless other minutiae are begun";
    messages.clear();
    EXPECT_EQ(Set(c.edit).status, XmlSetStatus::kRefused);
    EXPECT_TRUE(Saved() == before) << "the refused edit changed the document";
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find(c.row), std::string::npos) << messages.back();
    for (const char* other : {"RCC_BCY", "CLD_Y2D", "INR_Y2C", "RCC_ACY"}) {
      if (std::string_view(other) != c.row) {
        EXPECT_EQ(messages.back().find(other), std::string::npos) << messages.back();
      }
    }
  };
  for (const Case& c : cases)
    for (const bool begun : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (begun ? ", other minutiae begun" : ""));
      check(c, begun);
    }
}

// A field whose own rows give what the element it makes requires: every
// missing row named in one refusal, the document byte-identical; with all
// its rows the edit is accepted.
TEST_F(XmlBlocksTest, AFieldsOwnRowsAreRequiredInTheSameEditEveryMissingOneNamed) {
  Build();
  const std::string fixture_text = Saved();
  struct Case {
    const char* what;
    Edit short_edit;
    std::vector<std::string> named;  // every row the refusal names
    Edit whole;
  };
  const Case cases[] = {
      {"an application profile of its name only",
       {1, 16, {{"APS_APN", "NAME"}}},
       {"APS_APO", "APS_APV"},
       {1, 16, {{"APS_APN", "NAME"}, {"APS_APO", "ORG"}, {"APS_APV", "1"}}}},
      {"a candidate list of a sequence number only",
       {2, 64, {{"RLS_CSI", "1"}}},
       {"RLS_MVI", "RLS_CTQ", "RLS_CAC", "RLS_SRC"},
       {2, 64, {{"RLS_CSI", "1"}, {"RLS_MVI", "true"}, {"RLS_CTQ", "1"}, {"RLS_CAC", "CPS"}, {"RLS_SRC", "I"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fixture::OpenXml(fixture_text));
    messages.clear();
    EXPECT_EQ(Set(c.short_edit).status, XmlSetStatus::kRefused);
    EXPECT_TRUE(Saved() == fixture_text) << "the refused edit changed the document";
    ASSERT_FALSE(messages.empty());
    for (const std::string& row : c.named) EXPECT_NE(messages.back().find(row), std::string::npos) << messages.back();
    EXPECT_NE(messages.back().find("in the same edit"), std::string::npos) << messages.back();
    const XmlSetOutcome whole = Set(c.whole);
    EXPECT_EQ(whole.status, XmlSetStatus::kDone) << S().last_error;
    EXPECT_EQ(whole.note, "");
    EXPECT_EQ(fixture::SchemaErrors(Saved()), "");
  }
}

}  // namespace
namespace {

// A row of a table of the test's own that writes a text into an element of
// element content: the text takes the place of every child, so in a record
// that holds all the schemas require the edit is refused, naming the first
// child the element then lacks, the document byte-identical. Rows of their
// own that make or take out a child of the record element itself are
// refused naming it as this record.
TEST_F(XmlBlocksTest, AnElementWhoseChildrenAWriteReplacesKeepsWhatTheSchemasRequire) {
  // A text written into the region; a Type-12 record's cross references
  // given the Type-9 record; one item of a field of two kinds, the record's
  // category code and its reference, where it holds both.
  static constexpr XmlSetterRow kRegion[] = {
      Plain(300, "ROI", At("biom:ExtendedFeatureSetMinutiae/biom:FrictionRidgeImageRegionOfInterest"))};
  static constexpr XmlSetterRow kCrossReference[] = {
      Plain(990, "T10C", Repeated("", "biom:Type10CrossReferenceIdentification/nc:IdentificationID"))};
  static constexpr XmlSetterRow kTwoKinds[] = {
      Plain(300, "RCR", Repeated("", "biom:RecordCategoryCode|biom:ImageReferenceIdentification"))};
  const struct {
    const char* what;
    std::span<const XmlSetterRow> rows;
    const char* value;
    std::string refusal;
  } cases[] = {
      {"a text in place of the region's children", kRegion, "x",
       "takes biom:ImageSegmentWidthMeasure out of biom:FrictionRidgeImageRegionOfInterest"},
      {"an element the record has no place for, made in the record element", kCrossReference, "1",
       "field 990 (T10C) has no element in the XML schemas where this record keeps it "
       "(biom:Type10CrossReferenceIdentification in this record)"},
      {"a child the record requires taken out of the record element", kTwoKinds, "9",
       "field 300 (RCR) takes biom:ImageReferenceIdentification out of this record, which the XML schemas require "
       "there"},
  };
  Build();
  // The region holds a text of its own beside its children (no schema
  // allows it; the facts of required children do not judge it).
  std::string text = Saved();
  const std::string region = "<biom:FrictionRidgeImageRegionOfInterest>";
  ASSERT_NE(text.find(region), std::string::npos);
  text.insert(text.find(region) + region.size(), "note");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fixture::OpenXml(text));
    const std::string before = Saved();
    const XmlSetterTable table{9, c.rows};
    messages.clear();
    EXPECT_EQ(XmlSetFieldWithTable(table, idc9_, c.rows.front().field, std::string(c.rows.front().mnemonic), c.value),
              0);
    EXPECT_TRUE(Saved() == before) << "the refused edit changed the document";
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find(c.refusal), std::string::npos) << messages.back();
  }
}

}  // namespace

namespace {

// New records, each made by its first edit (as the insert dialog makes one,
// or by a field of a record the schemas stand another element in for), told
// what they need: a required choice once, as "one of" its alternatives, each
// by what begins it; an element of optional content only by what begins it;
// no field the writer cannot place here (20.019 TIX) and none whose value is
// held. Where the first edit lacks what its own rows give, it is refused
// naming them.
TEST_F(XmlBlocksTest, NewRecordsAreToldWhatBeginsWhatTheyNeed) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
    ASSERT_EQ(XmlSetRecordField(1, 0, field, "", value), 0) << S().last_error;
  const std::string start = Saved();
  struct Case {
    const char* what;
    int type;
    std::vector<Edit> edits;  // the first makes the record
    std::string answer;       // after the last, "" refused
    std::string refusal = {}; // in the refusal of the last
  };
  const std::string need = "The XML schemas still need in this record: ";
  const Case cases[] = {
      {"a minutiae record of its impression and format", 9, {{9, 3, {{"", "0"}}}, {9, 4, {{"", "false"}}}},
       need + "one of field 10 (MIN), field 126 (CBI_CFO, CBI_CFT, CBI_CPI), field 176 (OOD), field 300 (ROI_EWI, ROI_EHI)."},
      {"a minutiae record of its impression only", 9, {{9, 3, {{"", "0"}}}},
       need + "field 4 (FMT); one of field 10 (MIN), field 126 (CBI_CFO, CBI_CFT, CBI_CPI), field 176 (OOD), field 300 "
              "(ROI_EWI, ROI_EHI)."},
      {"an associated context of its number and format", 21, {{21, 21, {{"", "1"}}}, {21, 15, {{"AFT_FTY", "PNG"}}}},
       need + "field 4 (SRC)."},
      {"a voice record of its hash", 11, {{11, 996, {{"", std::string(64, 'a')}}}}, need + "field 3 (AOD)."},
      {"a fingerprint record of its impression", 4, {{4, 3, {{"", "0"}}}}, need + "FGP1."},
      {"a dental record of its analyst category", 12, {{12, 3, {{"FDS_FACC", "M"}}}},
       need + "field 4 (SRC), field 6 (DSI_DSC)."},
      // (Its organisation and date, of optional content only, are made with it.)
      {"an assurance record", 98, {{98, 3, {{"", ""}}}}, need + "field 3 (DFO), field 5 (DFT)."},
      {"a source representation of its category", 20, {{20, 3, {{"", "S"}}}},
       need + "field 4 (SRC), field 14 (AQS_AQT), field 15 (SFT_FTY), field 21 (SRN)."},
      // Fields that write an element standing in for the one the schemas name.
      {"a fingerprint record of its scanning resolution", 4, {{4, 5, {{"", "0"}}}}, need + "field 3 (IMP), FGP1."},
      {"a latent record of its source agency", 13, {{13, 4, {{"", "ORG"}}}}, need + "field 3 (IMP), field 13 (FGP)."},
      {"a face record of its vendor-specific pose", 10, {{10, 23, {{"PAS_VSD", "X"}}}}, "",
       "in which the XML schemas require biom:CaptureSource (field 23 (PAS_PAC)): give it in the same edit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fixture::OpenXml(start));
    int idc = -1;
    XmlSetOutcome outcome(XmlSetStatus::kRefused, 0);
    for (const Edit& edit : c.edits) {
      messages.clear();
      outcome = XmlSetRecordFieldsOutcome(c.type, idc, edit.field, edit.rows);
      if (idc == -1 && outcome.status == XmlSetStatus::kDone) idc = outcome.value;
    }
    if (c.answer.empty()) {
      EXPECT_EQ(outcome.status, XmlSetStatus::kRefused);
      EXPECT_TRUE(Saved() == start) << "the refused edit changed the document";
      ASSERT_FALSE(messages.empty());
      EXPECT_NE(messages.back().find(c.refusal), std::string::npos) << messages.back();
      continue;
    }
    ASSERT_EQ(outcome.status, XmlSetStatus::kDone) << S().last_error;
    EXPECT_EQ(outcome.note, c.answer);
  }
}

// What no row gives is named in words: a transaction of its Type-1 record
// only lacks the content summary's record entries, in the answer and in the
// save's warning. A value given and emptied again in a new transaction (its
// Type-1 record being filled in) gives back the bytes.
TEST_F(XmlBlocksTest, WhatNoRowGivesIsNamedAndAValueGivenInANewTransactionIsTakenBack) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  const std::string fresh = Saved();
  const XmlSetOutcome given = XmlSetRecordFieldOutcome(1, 0, 4, "", "CAR");
  ASSERT_EQ(given.status, XmlSetStatus::kDone) << S().last_error;
  const XmlSetOutcome emptied = XmlSetRecordFieldOutcome(1, 0, 4, "", "");
  ASSERT_EQ(emptied.status, XmlSetStatus::kDone) << S().last_error;
  EXPECT_TRUE(Saved() == fresh) << Saved();
  EXPECT_NE(emptied.note.find("field 4 (TOT)"), std::string::npos) << emptied.note;

  XmlSetOutcome last(XmlSetStatus::kRefused, 0);
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}}) {
    last = XmlSetRecordFieldOutcome(1, 0, field, "", value);
    ASSERT_EQ(last.status, XmlSetStatus::kDone) << S().last_error;
  }
  const std::string words = "biom:ContentRecordSummary in biom:TransactionContentSummary";
  EXPECT_EQ(last.note, "The XML schemas still need in this record: " + words + ".");
  EXPECT_EQ(XmlTransactionStillNeeds(), "Type-1 record: " + words + ".");
  EXPECT_NE(fixture::SchemaErrors(Saved()), "");
}

}  // namespace

namespace {

// A value the record holds is never named: of a field whose rows give each
// of a delta's three angles (a table of the test's own), the answer names
// the two the delta lacks.
TEST_F(XmlBlocksTest, AValueTheRecordHoldsIsNeverNamed) {
  Build();
  for (const Edit& edit : kIncitsHead) ASSERT_EQ(Set(edit).status, XmlSetStatus::kDone) << S().last_error;
  ASSERT_EQ(Set(kIncitsMinutia).status, XmlSetStatus::kDone) << S().last_error;
  ASSERT_EQ(Set({9, 140, {{"DIN_XCD", "10"}, {"DIN_YCD", "10"}, {"DIN_ANG1", "5"}}}).status, XmlSetStatus::kDone)
      << S().last_error;
  constexpr std::string_view kDelta = "biom:INCITSMinutiae/biom:FingerprintPatternDeltaLocation";
  constexpr std::string_view kAngle = "biom:ImageLocationThetaAngleMeasure";
  static constexpr XmlSetterRow kRows[] = {Subfield(141, "ANG1", Item(kDelta, kAngle, 1, kInEachItem)),
                                           Subfield(141, "ANG2", Item(kDelta, kAngle, 2, kInEachItem)),
                                           Subfield(141, "ANG3", Item(kDelta, kAngle, 3, kInEachItem))};
  const XmlSetterTable table{9, kRows};
  const pugi::xml_node record = XmlFindRecordElement(9, idc9_);
  EXPECT_EQ(xml_edit::NeedsNamed(table, record, xml_edit::RecordNeeds(record)), "field 141 (ANG2, ANG3)");
}

}  // namespace

namespace {

// The take-outs measured, each from the fixture or (`made`) from a new
// transaction holding a new record of that type: after `before` (each
// accepted), each step is accepted, its answer naming nothing exactly when
// the document validates, or the last refused naming `refused` (the
// document as it was), and then each of `then` accepted (the step the
// refusal names, the refused edit after it). `as_before`: the steps give
// back the document as it was after `before`, byte for byte; `kept`: an
// element it then holds; `absent`: text it does not hold.
struct MeasuredCase {
  const char* what;
  int made;
  std::vector<Edit> before;
  std::vector<Edit> steps;
  std::vector<std::string> refused = {};
  bool as_before = false;
  const char* kept = "";
  const char* absent = "";
  std::vector<Edit> then = {};
};

TEST_F(XmlBlocksTest, AValueGivenAndEmptiedIsTakenOutAloneAndARefusalNamesTheRule) {
  std::vector<Edit> incits = kIncitsHead;
  incits.push_back(kIncitsMinutia);
  const Edit capture = {9, 127, {{"CEI_AFS", "APPF"}, {"CEI_CID", "1"}}};
  const auto emptied = [](Edit edit) {
    for (ChangedSubfield& row : edit.rows) row.text = "";
    return edit;
  };
  const Edit legacy_minutia = {9, 12, {{"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}, {"MRC_002T", "90"}}};
  const std::string rs(1, '\x1E');
  const Edit delta = {9, 140, {{"DIN_XCD", "10"}, {"DIN_YCD", "10"}, {"DIN_ANG1", "5"}}};
  const Edit angles = {9, 141, {{"ADA_ANG2", "6"}, {"ADA_ANG3", "7"}}};
  const Edit deltas = {9, 140, {{"DIN_XCD", "10" + rs + "20"}, {"DIN_YCD", "10" + rs + "20"}, {"DIN_ANG1", "5" + rs + "8"}}};
  const Edit two_angles = {9, 141, {{"ADA_ANG2", "6" + rs + "9"}, {"ADA_ANG3", "7" + rs + "9"}}};
  std::vector<Edit> incits_delta = incits;
  incits_delta.push_back(delta), incits_delta.push_back(angles);
  const Edit context_number = {21, 21, {{"", "1"}}};
  const Edit context_format = {21, 15, {{"AFT_FTY", "PNG"}}};
  const Edit context_source = {21, 4, {{"", "ORG"}}};
  const Edit region = {9, 300, {{"ROI_EWI", "100"}, {"ROI_EHI", "100"}, {"ROI_ROP", "1, 1, 9, 1, 9, 9"}}};
  const Edit line = {9, 380, {{"TPL_TXA", "1"}, {"TPL_TYA", "2"}, {"TPL_TXB", "3"}, {"TPL_TYB", "4"}, {"TPL_TLC", "FF0000"}, {"TPL_TLT", "3"}}};
  const std::string later = " leaves biom:ImageLocationThetaAngleMeasure without a value before a later one: the XML "
                            "element lists its values in order, and the next would take its place; ";
  const MeasuredCase cases[] = {
      {"9.127 given and emptied in a valid INCITS block keeps its biom:ImageCaptureDetail", 0, incits,
       {capture, emptied(capture)}, {}, true, "<biom:ImageCaptureDetail"},
      {"11.004 given and emptied in a new Type-11 record of its data kind", 11, {{11, 3, {{"", "0"}}}},
       {{11, 4, {{"", "ORG"}}}, {11, 4, {{"", ""}}}}, {}, true},
      {"22.993 given and emptied in a new Type-22 record of its kind and format", 22,
       {{22, 102, {{"", "PNG"}}}, {22, 101, {{"", "1"}}}}, {{22, 993, {{"", "ORG"}}}, {22, 993, {{"", ""}}}}, {},
       true},
      {"the only minutiae block emptied: refused naming the record's choice and each value", 0, {},
       {emptied({9, 300, {{"ROI_EWI", ""}, {"ROI_EHI", ""}, {"ROI_ROP", ""}}})},
       {"ROI_EWI", "ROI_EHI", "the XML schemas require one of", "in this record"}},
      {"an INT-I value given and emptied where the root declared no int-i", 2, {},
       {{2, 56, {{"DOR_SDA", "2020-01-02"}, {"DOR_EDA", "2020-01-03"}}}, {2, 56, {{"DOR_SDA", ""}, {"DOR_EDA", ""}}}},
       {}, true},
      {"a new Type-9 record's legacy block made short and emptied", 9,
       {{9, 11, {{"", "false"}}}, {9, 6, {{"", "1"}}}, {9, 176, {{"", "OWNER"}}},
        {9, 177, {{"PAG_PAN", "ALGO"}, {"PAG_PAV", "1"}}}, {9, 10, {{"", "1"}}}},
       {emptied(legacy_minutia), {9, 10, {{"", ""}}}, {9, 11, {{"", ""}}}, {9, 6, {{"", ""}}}}, {}, false, "",
       "<itl:Minutiae"},
      // A refusal names the step that is then accepted, and every value it
      // leaves missing.
      {"a delta's later angles given before the delta", 0, incits, {angles},
       {"field 141 (ADA_ANG2)" + later + "give field 140 first."}, true, "", "", {delta, angles, emptied(angles),
                                                                                   emptied(delta)}},
      {"a second delta cut before its later angles: only their item is cut first", 0, incits_delta,
       {deltas, two_angles, delta}, {"field 140 (DIN_ANG1)" + later + "cut item 2 of field 141 first."}, true, "", "",
       {angles, delta}},
      {"a new context record's number emptied: its source, which alone makes the media, first", 0,
       {{21, 3, {{"", ""}}}}, {context_number, context_format, context_source, emptied(context_number)},
       {"field 21 (ACN) cannot be empty: the XML schemas require nc:IdentificationID in biom:ContextIdentification; "
        "empty field 4 first."},
       true, "", "", {emptied(context_source), emptied(context_number), emptied(context_format)}},
      {"a new context record's format emptied: its source first", 0, {{21, 3, {{"", ""}}}},
       {context_number, context_format, context_source, emptied(context_format)},
       {"field 15 (AFT_FTY) cannot be empty: the XML schemas require biom:ContextFileCategoryText in "
        "biom:ContextFileFormat; empty field 4 first."},
       true, "", "", {emptied(context_source), emptied(context_format), emptied(context_number)}},
      {"a context record's number emptied where its image makes the media: only a change", 21, {},
       {context_number, context_format, emptied(context_number)},
       {"field 21 (ACN) cannot be empty: the XML schemas require nc:IdentificationID in biom:ContextIdentification; "
        "change the value instead."},
       false, "", "", {{21, 21, {{"", "2"}}}}},
      {"the region of the only minutiae block emptied beside its other fields: each value it lacks named", 0, {line},
       {emptied(region)},
       {"field 300 (ROI_EWI, ROI_EHI) cannot be empty: the XML schemas require biom:ImageSegmentWidthMeasure, "
        "biom:ImageSegmentHeightMeasure in biom:FrictionRidgeImageRegionOfInterest; change the value instead."},
       false, "", "", {{9, 300, {{"ROI_EWI", "90"}, {"ROI_EHI", "90"}}}}},
      // A record is named as a record, not by its element.
      {"a value the record requires emptied: the refusal names this record", 0, {}, {{9, 4, {{"", ""}}}},
       {"field 4 (FMT) cannot be empty: the XML schemas require biom:MinutiaeFormatNISTStandardIndicator in this "
        "record; change the value instead."}},
  };
  auto check = [&](const MeasuredCase& c) {
    idc21_ = -1;
    if (c.made) {
      NewRecord(c.made);
    } else {
      made_type_ = 0;
      Build();
    }
    for (const Edit& edit : c.before) ASSERT_EQ(Set(edit).status, XmlSetStatus::kDone) << edit.field << ": " << S().last_error;
    const std::string start = Saved();
    for (size_t k = 0; k < c.steps.size(); ++k) {
      const Edit& edit = c.steps[k];
      const std::string held = Saved();
      messages.clear();
      const XmlSetOutcome outcome = Set(edit);
      if (!c.refused.empty() && k + 1 == c.steps.size()) {
        ASSERT_EQ(outcome.status, XmlSetStatus::kRefused) << edit.field << ": accepted";
        EXPECT_TRUE(Saved() == held) << "the refused edit changed the document";
        const std::string said = messages.empty() ? "" : messages.back();
        std::string missing;
        for (const std::string& words : c.refused)
          if (said.find(words) == std::string::npos) missing += "\"" + words + "\" ";
        EXPECT_EQ(missing, "") << "not in: " << said;
        break;
      }
      ASSERT_EQ(outcome.status, XmlSetStatus::kDone) << edit.field << ": " << S().last_error;
      EXPECT_EQ(outcome.note.empty(), fixture::SchemaErrors(Saved()) == "") << edit.field << ": " << outcome.note;
    }
    for (const Edit& edit : c.then) {
      const XmlSetOutcome outcome = Set(edit);
      ASSERT_EQ(outcome.status, XmlSetStatus::kDone) << "then " << edit.field << ": " << S().last_error;
      EXPECT_EQ(outcome.note.empty(), fixture::SchemaErrors(Saved()) == "") << edit.field << ": " << outcome.note;
    }
    if (c.as_before) {
      const std::string now = Saved();
      const size_t at = static_cast<size_t>(std::ranges::mismatch(now, start).in1 - now.begin());
      EXPECT_TRUE(now == start) << "differs at \"" << now.substr(at > 60 ? at - 60 : 0, 160) << "\"";
    }
    if (*c.kept) {
      EXPECT_NE(Saved().find(c.kept), std::string::npos) << c.kept << " gone";
    }
    if (*c.absent) {
      EXPECT_EQ(Saved().find(c.absent), std::string::npos) << c.absent << " stays";
    }
  };
  for (const MeasuredCase& c : cases) {
    SCOPED_TRACE(c.what);
    check(c);
  }
}

}  // namespace
