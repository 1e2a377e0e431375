// The invariant of every XML edit, over every row of every setter table on a
// small valid transaction made through the editor (a record of each kind,
// finger, palm, plantar and face images among them): an edit is refused with
// the document byte-identical, or it gives a document the published schemas
// accept. Each row takes a value of its form, is emptied, and, where it is of
// items, gains one.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/reader_specs.h"
#include "record_layer/xml/required_children.h"
#include "record_layer/xml/step_interpreter.h"
#include "record_layer/xml/value_forms.h"
#include "record_layer/xml/xml_dom.h"
#include "record_layer/xml/xml_editor.h"
#include "record_layer/xml/xml_image_writer.h"
#include "record_layer/xml/xml_reader.h"
#include "support/store_fixture.h"
#include "support/synthetic_images.h"
#include "support/xml_builder.h"
#include "support/xml_schema_check.h"

using namespace nist;

namespace {

constexpr char kRS = '\x1E';

// The last step of a path, the first of its choices.
std::string_view LeafName(std::string_view path) {
  std::string_view leaf = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  return leaf.substr(0, leaf.find('|'));
}

// Values of the types the forms table leaves as text (patterns, durations),
// as their schema types take them.
const std::map<std::string_view, std::string_view> kTypedValues = {
    {"biom:ImageHashValue", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"},
    {"biom:DigitalAudioRecordHashValue", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"},
    {"biom:SubjectLastContactDateEstimateRange", "P1D"},
    {"biom:SubjectBirthDateEstimateRange", "P1D"},
    {"biom:SubjectDeathDateRange", "P1D"},
    {"biom:ToothDataRecordingDateEstimateRange", "P1D"},
    {"biom:MouthDataRecordingDateEstimateRange", "P1D"},
    {"biom:DentalStudyRecordingDateEstimateRange", "P1D"},
    {"biom:ImageCaptureDateEstimateRange", "P1D"},
    {"int-i:LocationCountryISO3166Alpha3Code", "AUS"},
    {"int-i:LatentMatchingPositionSearch", "1"},
};

// A value the element's form takes.
std::string ValueOfForm(std::string_view element) {
  if (const auto typed = kTypedValues.find(element); typed != kTypedValues.end()) return std::string(typed->second);
  if (const XmlVertexList* list = XmlVertexListOf(element)) return list->least > 2 ? "1, 5, 9" : "1, 5";
  const XmlElementForm* entry = XmlFormOf(element);
  if (!entry) return "A1";
  switch (entry->form) {
    case XmlValueForm::kText:
      return "A1";
    case XmlValueForm::kBoolean:
      return "true";
    case XmlValueForm::kInteger:
    case XmlValueForm::kNonNegativeInteger:
    case XmlValueForm::kPositiveInteger:
    case XmlValueForm::kDecimal:
      return "1";
    case XmlValueForm::kDate:
      return "2020-01-02";
    case XmlValueForm::kDateTime:
      return "2020-01-02T10:11:12Z";
    case XmlValueForm::kBase64Binary:
      return "QUJD";
    case XmlValueForm::kCode:
      for (std::string_view code : XmlCodesOf(*entry))
        if (!code.empty()) return std::string(code);
      return "A1";
  }
  return "A1";
}

class XmlEditInvariantTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    if (!fixture::SchemasAvailable()) GTEST_SKIP() << "the XML schemas are not available";
    Init();
  }

  std::string Saved() { return dom::SaveDocument(*S().xml_document); }

  std::string Image(const std::string& name) {
    const std::vector<uint8_t> bytes = fixture::RidgePng(32, 24);
    const std::string path = dir_.File(name);
    fixture::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }

  // One record of each type the editor makes, with what the schemas require
  // and a few items in the fields of items (the Type-9 record with its INCITS
  // block or without); answers the IDC of each type.
  std::map<int, int> Build(bool incits = true) {
    std::map<int, int> idcs{{1, 0}};
    EXPECT_EQ(NewXmlTransaction(), 1);
    int idc = 0;
    auto set = [&](int type, int field, const char* mnemonic, const char* value) {
      EXPECT_EQ(XmlSetRecordField(type, type == 1 ? 0 : idc, field, mnemonic, value), type == 1 ? 0 : idc)
          << "Type-" << type << " " << field << " " << mnemonic << ": " << S().last_error;
    };
    auto rows = [&](int type, int field, std::vector<ChangedSubfield> subfields) {
      EXPECT_EQ(XmlSetRecordFieldsOutcome(type, idc, field, subfields).value, idc)
          << "Type-" << type << " " << field << ": " << S().last_error;
    };
    auto insert = [&](int type) {
      std::string name = std::to_string(type);
      name += ".png";
      const EditResult r = XmlInsertImageFile(type, -1, Image(name));
      EXPECT_TRUE(r.ok()) << S().last_error;
      idcs[type] = idc = r.value;
    };
    for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}}) set(1, field, "", value);
    idcs[2] = idc = XmlSetRecordField(2, -1, 4, "", "2020-01-02T10:11:12Z");
    insert(4), set(4, 4, "FGP1", "1");
    insert(7);
    insert(8), set(8, 4, "", "0"), set(8, 3, "", "0");
    insert(10);
    rows(10, 45, {{"OCC_OCY", "T"}, {"OCC_OCT", "H"}, {"OCC_NOP", "3"}, {"OCC_HPO", "1, 5, 9"}, {"OCC_VPO", "2, 6, 8"}});
    insert(11), set(11, 9, "", "2020-01-02"), set(11, 4, "", "ORG"), set(11, 3, "", "1");
    insert(12), set(12, 3, "FDS_FACC", "M"), set(12, 6, "DSI_DSC", "X"), set(12, 994, "", "x.jpg"), set(12, 4, "", "ORG");
    insert(13), set(13, 13, "", "0"), set(13, 3, "", "4");
    rows(13, 24, {{"LQM_FRMP", "2"}, {"LQM_QVU", "50"}, {"LQM_QAV", "11"}, {"LQM_QAP", "21"}});
    insert(14), set(14, 3, "", "0"), set(14, 13, "", "1");
    rows(14, 22, {{"NQM_IQS", "1"}, {"NQM_FRNP", "2"}});
    rows(14, 25, {{"ASEG_FRAS", "2"}, {"ASEG_NOP", "3"}, {"ASEG_HPO", "1, 5, 9"}, {"ASEG_VPO", "2, 6, 8"}});
    rows(14, 995, {{"ASC_ASP", "3"}, {"ASC_ACN", "1"}});
    set(9, 4, "", "true"), set(9, 6, "", "1"), set(9, 3, "", "0");
    // The INCITS block and other containers of several fields, which the
    // record takes only while it is being filled in.
    if (incits) {
      rows(9, 126, {{"CBI_CFO", "27"}, {"CBI_CFT", "513"}, {"CBI_CPI", "1"}});
      rows(9, 127, {{"CEI_AFS", "APPF"}, {"CEI_CID", "1"}});
      set(9, 128, "", "100"), set(9, 129, "", "100"), set(9, 130, "", "1"), set(9, 131, "", "500");
      set(9, 132, "", "500"), set(9, 133, "", "0"), set(9, 134, "M1_FGP", "1");
      rows(9, 135, {{"FQD_QVU", "50"}, {"FQD_QAV", "1"}, {"FQD_QAP", "1"}});
      set(9, 136, "", "1");
      rows(9, 140, {{"DIN_XCD", "10"}, {"DIN_YCD", "10"}, {"DIN_ANG1", "5"}});
      rows(9, 141, {{"ADA_ANG2", "6"}, {"ADA_ANG3", "7"}});
      set(9, 308, "", "A1"), rows(9, 309, {{"RQF_GSZ", "1"}, {"RQF_RDF", "UNC"}});
      set(9, 310, "", "A1"), rows(9, 311, {{"RFF_SFQ", "1"}, {"RFF_RDF", "UNC"}});
      set(9, 312, "", "A1"), rows(9, 313, {{"RWF_FWS", "1"}, {"RWF_FDF", "UNC"}});
      rows(9, 137, {{"FMD_MAN", "1"}, {"FMD_MXC", "10"}, {"FMD_MYC", "10"}, {"FMD_MAV", "10"}, {"FMD_M1M", "1"},
                    {"FMD_QOM", "50"}});
    }
    rows(9, 12, {{"MRC_002T", "90"}, {"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}});
    set(9, 11, "", "false"), set(9, 10, "", "1");
    rows(9, 300, {{"ROI_EWI", "100"}, {"ROI_EHI", "100"}, {"ROI_ROP", "1, 1, 9, 1, 9, 9"}});
    idcs[9] = idc;
    insert(15), set(15, 13, "", "21"), set(15, 3, "", "0");
    insert(16);
    insert(17), set(17, 3, "", "1");
    insert(19), set(19, 13, "", "60"), set(19, 3, "", "0");
    rows(19, 19, {{"FSP_FRSP", "60"}, {"FSP_NOP", "3"}, {"FSP_HPO", "1, 5, 9"}, {"FSP_VPO", "2, 6, 8"}});
    insert(20), set(20, 994, "", "s.png"), set(20, 21, "", "1"), set(20, 15, "SFT_FTY", "PNG");
    set(20, 14, "AQS_AQT", "1"), set(20, 3, "", "S");
    insert(21), set(21, 15, "AFT_FTY", "PNG"), set(21, 21, "", "1");
    insert(22), set(22, 102, "", "PNG"), set(22, 101, "", "1"), set(22, 3, "", "2020-01-02");
    insert(99), set(99, 104, "", "1"), set(99, 103, "", "1"), set(99, 101, "", "1"), set(99, 100, "", "0101");
    return idcs;
  }

  // The row's text in the record as the reader shows it.
  std::string Shown(int type, int idc, std::string_view mnemonic) {
    const int slot = XmlTextSlot(type, mnemonic);
    if (slot < 0) return "";
    if (type == 1) return S().type1_subfield_values[static_cast<size_t>(slot)];
    const NistRecord* record = FindRecordByIdc(type, idc);
    return record ? std::string(record->Slot(slot)) : "";
  }

  fixture::TempDir dir_;
};

// Values of the row's form: each part's for a join (list separator
// between), the item's leaf for a list of items; one for each choice of the
// leaf ("a|b", as an item of several kinds), where their forms differ.
std::vector<std::string> ValuesOfRow(const XmlSetterTable& table, const XmlSetterRow& row, std::string_view separator) {
  if (row.write == XmlWrite::kJoin) {
    std::string value;
    for (const std::string& path : SetterRowPaths(table, row))
      value += (value.empty() ? "" : std::string(separator)) + ValueOfForm(LeafName(path));
    return {value};
  }
  std::vector<std::string> paths = SetterRowPaths(table, row);
  if (row.write == XmlWrite::kRepeated || paths.empty()) paths = {std::string(row.item.empty() ? row.path : row.item)};
  std::vector<std::string> values;
  for (const std::string& path : paths) {
    std::string_view choices = std::string_view(path).substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    for (;;) {
      const std::string value = ValueOfForm(choices.substr(0, choices.find('|')));
      if (std::ranges::find(values, value) == values.end()) values.push_back(value);
      if (choices.find('|') == std::string_view::npos) break;
      choices.remove_prefix(choices.find('|') + 1);
    }
  }
  return values;
}

// True when every complaint of the validator is of an element short of a
// child (or holding a later one where it is wanted).
bool ShortOnly(const std::string& errors) {
  for (size_t at = 0; at < errors.size();) {
    const size_t end = std::min(errors.find('\n', at), errors.size());
    const std::string_view line = std::string_view(errors).substr(at, end - at);
    if (line.find("Missing child element(s)") == std::string_view::npos &&
        line.find("This element is not expected. Expected is") == std::string_view::npos)
      return false;
    at = end + 1;
  }
  return true;
}

bool OfItems(int type, const XmlSetterRow& row) {
  if (row.write == XmlWrite::kRepeated || row.write == XmlWrite::kItem) return true;
  const XmlRecordSpec* spec = XmlRecordSpecOf(type);
  return spec && std::ranges::any_of(spec->repeated_items, [&](const XmlRepeatedItem& i) { return i.row == row.field; });
}

TEST_F(XmlEditInvariantTest, EveryRowRefusedByteIdenticalOrGivesAValidDocument) {
  const std::map<int, int> idcs = Build();
  const std::string baseline = Saved();
  ASSERT_EQ(fixture::SchemaErrors(baseline), "") << "the fixture validates";
  messages.clear();

  std::string failures;
  int edits = 0, accepted = 0;
  std::string current = baseline;
  auto restore = [&] {
    if (current == baseline) return;
    ASSERT_TRUE(fixture::OpenXml(baseline));
    current = baseline;
  };
  // One edit from the document as it stands: refused and byte-identical, or
  // valid. True when it was accepted and left a valid document.
  auto check = [&](const std::string& what, auto&& edit) {
    ++edits;
    const XmlSetOutcome outcome = edit();
    const std::string after = Saved();
    if (outcome.status != XmlSetStatus::kDone) {
      if (after != current) failures += what + ": refused, but the document changed\n";
      current = after;
      return false;
    }
    ++accepted;
    const bool changed = after != current;
    current = after;
    if (!changed) return true;
    const std::string errors = fixture::SchemaErrors(after).value_or("");
    if (errors.empty() && outcome.note.empty()) return true;
    // A container begun whose required children other fields give: accepted
    // only with the answer naming them, and short of nothing else.
    if (!errors.empty() && outcome.note.starts_with("The XML schemas still need in this record: ") &&
        ShortOnly(errors))
      return false;
    failures += what + ": " +
                (errors.empty() ? "valid, yet answered " + outcome.note : errors.substr(0, errors.find('\n'))) + "\n";
    return false;
  };

  for (const auto& [type, idc] : idcs) {
    const XmlSetterTable* table = XmlSetterTableOf(type);
    ASSERT_NE(table, nullptr) << type;
    for (const XmlSetterRow& row : table->rows) {
      if (row.write == XmlWrite::kNothing) continue;
      const std::string mnemonic(row.mnemonic);
      const std::string name = "Type-" + std::to_string(type) + " " + std::to_string(row.field) + " " + mnemonic;
      const std::vector<std::string> values = ValuesOfRow(*table, row, S().list_separator);
      auto set = [&, type = type, idc = idc](const std::string& text) {
        return [&, type, idc, text] { return XmlSetRecordFieldOutcome(type, idc, row.field, mnemonic, text); };
      };
      // A value of its form, then emptied: from the value's document when
      // it left a valid one, else from the fixture.
      for (const std::string& value : values) {
        if (!check(name + " = " + value, set(value))) restore();
        check(name + " emptied", set(""));
        restore();
      }
      if (!OfItems(type, row)) continue;
      // A new item, the field's other subfields given one too: each row
      // as it stands with one more item.
      auto more = [&, type = type, idc = idc](const XmlSetterRow& of, const std::string& value) {
        const std::string held = Shown(type, idc, of.mnemonic);
        return ChangedSubfield{std::string(of.mnemonic), held.empty() ? value : held + kRS + value};
      };
      for (const std::string& value : values) {
        std::vector<ChangedSubfield> item{more(row, value)};
        for (const XmlSetterRow& other : table->rows)
          if (&other != &row && other.field == row.field && other.match == XmlMatch::kSubfield &&
              other.write != XmlWrite::kNothing && other.write != XmlWrite::kNoPlace)
            item.push_back(more(other, ValuesOfRow(*table, other, S().list_separator).front()));
        check(name + " new item " + value, [&, type = type, idc = idc] {
          return XmlSetRecordFieldsOutcome(type, idc, row.field, item);
        });
        restore();
      }
    }
  }
  EXPECT_EQ(failures, "") << edits << " edits, " << accepted << " accepted";
}

}  // namespace

namespace {

// The measured cases, each from the fixture: refused naming the field and
// the element the schemas require (document byte-identical), or accepted
// and valid with what it took out gone.
TEST_F(XmlEditInvariantTest, EmptiedValuesPlacesAndQualityKindsFollowTheSchemas) {
  const std::map<int, int> idcs = Build(/*incits=*/false);
  ASSERT_EQ(XmlSetRecordFieldsOutcome(2, idcs.at(2), 56, std::vector<ChangedSubfield>{{"DOR_SDA", "2020-01-02"},
                                                                                      {"DOR_EDA", "2020-01-03"}})
                .status,
            XmlSetStatus::kDone)
      << S().last_error;
  const std::string baseline = Saved();
  ASSERT_EQ(fixture::SchemaErrors(baseline), "");
  struct Case {
    const char* what;
    int type;
    int field;
    std::vector<ChangedSubfield> rows;
    const char* refusal;    // words of the message; "" accepted
    const char* gone;       // accepted: an element the edit took out, if any
    const char* shown = "";  // accepted: "MNEMONIC text" the reader then shows
  };
  const Case cases[] = {
      {"a required value emptied", 1, 4, {{"TOT", ""}}, "field 4 (TOT) cannot be empty", ""},
      {"a required date emptied", 1, 5, {{"DAT", ""}}, "field 5 (DAT) cannot be empty", ""},
      {"an optional date takes its start date with it", 2, 56, {{"DOR_SDA", ""}}, "", "nc:StartDate"},
      {"a lip print in a face image", 10, 49, {{"CID_ULCL", "1"}}, "has no element", ""},
      {"a lip print in a face image, rows the other way", 10, 49, {{"CID_PHH", "1"}, {"CID_ULCL", "1"}},
       "has no element", ""},
      {"a lip print in a face image, rows this way", 10, 49, {{"CID_ULCL", "1"}, {"CID_PHH", "1"}}, "has no element",
       ""},
      {"a palm quality in a finger image", 13, 24,
       {{"LQM_FRMP", "2\x1E" "22"}, {"LQM_QVU", "50\x1E" "60"}, {"LQM_QAV", "11\x1E" "12"}, {"LQM_QAP", "21\x1E" "22"}},
       "\"22\"", ""},
      {"a palm position in a finger image", 13, 13, {{"FGP", "22"}}, "\"22\"", ""},
      {"an emptied vertex list takes its polygon with it", 9, 300, {{"ROI_ROP", ""}}, "", "biom:ImageSegmentPolygon"},
      {"a character set index without its name", 1, 15, {{"DCS_CSI", "1"}}, "biom:CharacterSetCommonNameCode", ""},
      {"a profile without its version", 1, 16, {{"APS_APO", "ORG"}, {"APS_APN", "NAME"}},
       "biom:ApplicationProfileVersionIdentification", ""},
      {"a candidate list without its count", 2, 64, {{"RLS_CSI", "1"}},
       "int-i:TransactionCandidatesTotalQuantity", ""},
      {"a shorter coordinate list alone", 19, 19, {{"FSP_HPO", "1, 5"}}, "biom:PositionHorizontalCoordinateValue", ""},
      {"a code of the other element of a choice", 1, 4, {{"TOT", "CPS"}}, "(TOT) takes one of the codes AMN", ""},
      {"the only finger position emptied", 4, 0, {{"FGP1", ""}},
       "FGP1 cannot be empty: the XML schemas require biom:FingerprintImagePosition", ""},
      {"a finger position after one not given", 4, 0, {{"FGP3", "7"}}, "", "", "FGP 1, 255, 7, 255, 255, 255"},
      {"a finger position emptied before a later one", 4, 0, {{"FGP3", "7"}, {"FGP2", ""}},
       "FGP2 cannot be emptied while a later position is given", ""},
      {"a file reference where the record holds its image", 22, 994, {{"EFR", "A1"}},
       "and it holds nc:BinaryBase64Object", ""},
      {"a polygon of one vertex", 17, 37,
       {{"NEO_OCY", "T"}, {"NEO_OCT", "L"}, {"NEO_NOP", "1"}, {"NEO_HPO", "1"}, {"NEO_VPO", "1"}},
       "(NEO_NOP) takes a whole number of 0 or more, from 2 to 99, not \"1\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fixture::OpenXml(baseline));
    messages.clear();
    const XmlSetOutcome outcome = XmlSetRecordFieldsOutcome(c.type, idcs.at(c.type), c.field, c.rows);
    const std::string after = Saved();
    if (*c.refusal) {
      EXPECT_EQ(outcome.status, XmlSetStatus::kRefused);
      EXPECT_TRUE(after == baseline) << "the refused edit changed the document";
      ASSERT_FALSE(messages.empty());
      EXPECT_NE(messages.back().find(c.refusal), std::string::npos) << messages.back();
    } else {
      EXPECT_EQ(outcome.status, XmlSetStatus::kDone) << S().last_error;
      EXPECT_EQ(fixture::SchemaErrors(after), "");
      if (*c.gone) {
        EXPECT_EQ(after.find(std::string("<") + c.gone + ">"), std::string::npos);
        EXPECT_NE(baseline.find(std::string("<") + c.gone + ">"), std::string::npos);
      }
      if (const std::string_view shown = c.shown; !shown.empty()) {
        const size_t blank = shown.find(' ');
        EXPECT_EQ(Shown(c.type, idcs.at(c.type), shown.substr(0, blank)), shown.substr(blank + 1));
      }
    }
  }
}

}  // namespace
