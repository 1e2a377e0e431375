// Containers whose required children belong to several fields, begun in a
// record that holds all the schemas require: the edit is accepted, its answer
// names the fields the record still needs, and giving them (field by field,
// as the field dialog writes) gives a document the published schemas accept.
// Children the edited field's own rows give are still required in the same
// edit, every missing one named at once.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/xml_dom.h"
#include "record_layer/xml/xml_editor.h"
#include "record_layer/xml/xml_image_writer.h"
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
    return XmlSetRecordFieldsOutcome(edit.type, IdcOf(edit.type), edit.field, edit.rows);
  }
  int IdcOf(int type) const { return type == 1 ? 0 : type == 2 ? idc2_ : idc9_; }

  fixture::TempDir dir_;
  int idc2_ = 0;
  int idc9_ = 0;
};

// A block begun: the first edit is accepted with an answer naming the
// fields still needed (`needs`), each later edit is accepted, and once all
// are given the answer names nothing and the document validates. `before`
// are edits made first (a complete block the case adds to).
struct BlockCase {
  const char* what;
  std::vector<Edit> before;
  Edit begin;
  std::vector<std::string> needs;  // words the first answer holds
  std::vector<Edit> rest;
};

TEST_F(XmlBlocksTest, ABlockOfSeveralFieldsIsBegunWithTheFieldsItNeedsNamedAndValidatesOnceGiven) {
  Build();
  const std::string fixture_text = Saved();
  ASSERT_EQ(fixture::SchemaErrors(fixture_text), "") << "the fixture validates";
  std::vector<Edit> incits = kIncitsHead;
  incits.push_back(kIncitsMinutia);
  const std::vector<Edit> incits_after_126(kIncitsHead.begin() + 1, kIncitsHead.end());
  std::vector<Edit> incits_after_minutia = kIncitsHead;
  const BlockCase cases[] = {
      {"the INCITS block begun with a whole minutia",
       {},
       kIncitsMinutia,
       {"field 126 (CBI_CFO, CBI_CFT, CBI_CPI)", "field 133 (FVW)", "field 135 (", "field 136 (NOM)",
        "field 134 (M1_FGP)"},
       incits_after_minutia},
      {"the INCITS block begun with its format owner",
       {},
       kIncitsHead.front(),
       {"field 133 (FVW)", "field 136 (NOM)", "field 137 (FMD_MAN"},
       [&] {
         std::vector<Edit> rest = incits_after_126;
         rest.push_back(kIncitsMinutia);
         return rest;
       }()},
      {"a delta in a complete INCITS block, its first angle given",
       incits,
       {9, 140, {{"DIN_XCD", "10"}, {"DIN_YCD", "10"}, {"DIN_ANG1", "5"}}},
       {"field 141 (ADA_ANG2, ADA_ANG3)"},
       {{9, 141, {{"ADA_ANG2", "6"}, {"ADA_ANG3", "7"}}}}},
      {"the legacy block begun with its minutiae count",
       {},
       {9, 10, {{"", "1"}}},
       {"field 11 (RDG)", "field 12 (MRC_001"},
       {{9, 12, {{"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}, {"MRC_002T", "90"}}},
        {9, 11, {{"", "false"}}}}},
      {"the legacy block begun with a minutia",
       {},
       {9, 12, {{"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}, {"MRC_002T", "90"}}},
       {"field 10 (MIN)", "field 11 (RDG)"},
       {{9, 10, {{"", "1"}}}, {9, 11, {{"", "false"}}}}},
      {"other minutiae begun with their owner",
       {},
       {9, 176, {{"", "OWNER"}}},
       {"field 177 (PAG_PAN"},
       {{9, 177, {{"PAG_PAN", "ALGO"}, {"PAG_PAV", "1"}}}}},
  };
  // Each case on its own: a failed step ends only its case.
  auto check = [&](const BlockCase& c) {
    ASSERT_TRUE(fixture::OpenXml(fixture_text));
    for (const Edit& edit : c.before) ASSERT_EQ(Set(edit).status, XmlSetStatus::kDone) << S().last_error;
    ASSERT_EQ(fixture::SchemaErrors(Saved()), "") << "a complete record before the edit";
    const XmlSetOutcome begun = Set(c.begin);
    ASSERT_EQ(begun.status, XmlSetStatus::kDone) << S().last_error;
    EXPECT_TRUE(begun.note.starts_with("The XML schemas still need in this record: ")) << begun.note;
    for (const std::string& words : c.needs) EXPECT_NE(begun.note.find(words), std::string::npos) << begun.note;
    for (size_t i = 0; i < c.rest.size(); ++i) {
      const XmlSetOutcome given = Set(c.rest[i]);
      ASSERT_EQ(given.status, XmlSetStatus::kDone) << c.rest[i].field << ": " << S().last_error;
      // The last gives what was missing: nothing is left to name.
      EXPECT_EQ(given.note.empty(), i + 1 == c.rest.size()) << c.rest[i].field << ": " << given.note;
    }
    EXPECT_EQ(fixture::SchemaErrors(Saved()), "");
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    check(c);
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
