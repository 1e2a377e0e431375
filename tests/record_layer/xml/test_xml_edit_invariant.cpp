// The invariant of every XML edit, over every row of every setter table on a
// small valid transaction made through the editor (a record of each kind,
// finger, palm, plantar and face images among them): an edit is refused with
// the document byte-identical, or it gives a document the published schemas
// accept, or one short of elements only, which its answer names exactly
// (each field it names outside a "one of" is needed; giving them all
// completes the record or leaves it lacking less). Each row takes a value of
// its form, is emptied, and, where it is of items, gains one. What a user
// gives is taken out again, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/field_edit_setup.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/record_query.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/editing/need_rows.h"
#include "record_layer/xml/schema/required_children.h"
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/schema/value_forms.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_image_writer.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/store_fixture.h"
#include "support/synthetic_images.h"
#include "support/xml_builder.h"
#include "support/xml_schema_check.h"
#include "support/xml_value_samples.h"

using namespace nist;

namespace {

constexpr char kRS = '\x1E';

// The last step of a path, the first of its choices.
std::string_view LeafName(std::string_view path) {
  std::string_view leaf = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  return leaf.substr(0, leaf.find('|'));
}

// The text's pieces between separators.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

// A value the element's form takes.
std::string ValueOfForm(std::string_view element) {
  if (const XmlVertexList* list = XmlVertexListOf(element)) return list->least > 2 ? "1, 5, 9" : "1, 5";
  const XmlElementForm* entry = XmlFormOf(element);
  return entry ? fixture::ValueOfForm(*entry) : "A1";
}

// The fields no edit of their own completes in the fixture: the iris
// lighting spectrum takes its bounds from field 27.
constexpr std::pair<int, int> kNotJudged[] = {{17, 25}};

// A vertex list of the least vertices a polygon holds.
constexpr const char* kTriangle = "1, 1, 9, 1, 9, 9";

// True when the row writes a vertex list.
bool OfVertices(const XmlSetterTable& table, const XmlSetterRow& row) {
  return std::ranges::any_of(SetterRowPaths(table, row),
                             [](const std::string& path) { return XmlVertexListOf(LeafName(path)) != nullptr; });
}

// True when the row writes a polygon's vertex count.
bool OfVertexCount(const XmlSetterTable& table, const XmlSetterRow& row) {
  return std::ranges::any_of(SetterRowPaths(table, row), [](const std::string& path) {
    return LeafName(path) == "biom:PositionPolygonVertexQuantity" || LeafName(path) == "biom:ImageFeatureVertexQuantity";
  });
}

// Reads the text into `document` as the editor reads a document.
bool Read(pugi::xml_document& document, const std::string& text) {
  if (!document.load_string(text.c_str(), dom::kLoadOptions)) return false;
  dom::DropLayoutText(document);
  return true;
}

// The first value of `document` (the character data of an element holding
// no element, in document order) that `text`, read by pugixml with all its
// character data, holds otherwise; "" when it holds each as the document.
std::string ValueHeldOtherwise(pugi::xml_node document, const std::string& text) {
  pugi::xml_document read;
  if (!read.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments |
                                          pugi::parse_pi))
    return "the text does not parse";
  const auto values = [](pugi::xml_node root) {
    std::vector<std::string> found;
    dom::ForEachInSubtree(root, [&](pugi::xml_node node) {
      if (node.type() == pugi::node_element &&
          !node.find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; }))
        found.push_back(std::string(node.name()) + " \"" + dom::TextContent(node) + "\"");
      return true;
    });
    return found;
  };
  const std::vector<std::string> held = values(document), saved = values(read);
  for (size_t k = 0; k < std::max(held.size(), saved.size()); ++k)
    if (k >= held.size() || k >= saved.size() || held[k] != saved[k])
      return (k < held.size() ? held[k] : "nothing") + " as " + (k < saved.size() ? saved[k] : "nothing");
  return "";
}

// The elements on the paths the field's rows write, or only those its
// values go into (defined below).
std::vector<std::string> OwnElements(const XmlSetterTable& table, int field, bool values_only);

// True when the row writes a field of items (defined below).
bool OfItems(int type, const XmlSetterRow& row);

// Values of the row's form (defined below).
std::vector<std::string> ValuesOfRow(const XmlSetterTable& table, const XmlSetterRow& row, std::string_view separator);

class XmlEditInvariantTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    PELLOMAR_REQUIRE_XML_SCHEMAS();
    Init();
  }

  // The document as saved, which holds every value as the document does.
  std::string Saved() {
    std::string text = dom::SaveDocument(*S().xml_document);
    EXPECT_EQ(ValueHeldOtherwise(*S().xml_document, text), "") << "a value saved otherwise";
    return text;
  }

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
    rows(2, 56, {{"DOR_SDA", "2020-01-02"}, {"DOR_EDA", "2020-01-03"}});  // one alternative of an optional choice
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
    // A line of two points: its sequence names each coordinate twice.
    rows(9, 380, {{"TPL_TXA", "1"}, {"TPL_TYA", "2"}, {"TPL_TXB", "3"}, {"TPL_TYB", "4"}, {"TPL_TLC", "FF0000"},
                  {"TPL_TLT", "3"}});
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

  // The field's subfield rows with one item more, each after the items it
  // holds: `row` gives `value`, every other row of the field one of its form.
  std::vector<ChangedSubfield> WithNewItem(const XmlSetterTable& table, int idc, const XmlSetterRow& row,
                                           const std::string& value) {
    std::vector<ChangedSubfield> item;
    for (const XmlSetterRow& other : table.rows) {
      if (other.field != row.field || (&other != &row && (other.match != XmlMatch::kSubfield ||
                                                          other.write == XmlWrite::kNothing ||
                                                          other.write == XmlWrite::kNoPlace)))
        continue;
      const std::string given = &other == &row ? value : ValuesOfRow(table, other, S().list_separator).front();
      const std::string held = Shown(table.record_type, idc, other.mnemonic);
      item.push_back({std::string(other.mnemonic), held.empty() ? given : held + kRS + given});
    }
    return item;
  }

  // The field's subfield rows, `row` given `value`, each other one what the
  // record holds or, holding nothing, a value of its form (`polygon` 1: a list
  // of coordinates as many as a polygon least holds, three vertices where
  // they are one per item, and a vertex count of as many; 2: each item such
  // a list).
  std::vector<ChangedSubfield> WithSiblings(const XmlSetterTable& table, int idc, const XmlSetterRow& row,
                                            const std::string& value, int polygon) {
    std::vector<ChangedSubfield> rows;
    for (const XmlSetterRow& other : table.rows) {
      if (&other != &row && (other.field != row.field || other.match != XmlMatch::kSubfield ||
                             other.write == XmlWrite::kNothing || other.write == XmlWrite::kNoPlace))
        continue;
      const std::string held = Shown(table.record_type, idc, other.mnemonic);
      std::string given = held.empty() ? ValuesOfRow(table, other, S().list_separator).front() : held;
      if (held.empty() && OfVertices(table, other)) given = kTriangle;
      if (polygon > 0 && held.empty() &&
          (other.write == XmlWrite::kRepeated || (polygon == 2 && OfItems(table.record_type, other))))
        given += S().list_separator + given + S().list_separator + given;
      if (polygon == 1 && held.empty() && OfVertexCount(table, other)) given = "3";
      rows.push_back({std::string(other.mnemonic), &other == &row ? value : given});
    }
    return rows;
  }

  // True when the edit is accepted and leaves a valid document; the
  // document is put back to `baseline` after it.
  bool Takes(int type, int idc, int field, const std::vector<ChangedSubfield>& edit, const std::string& baseline) {
    const bool done = XmlSetRecordFieldsOutcome(type, idc, field, edit).status == XmlSetStatus::kDone;
    const bool valid = done && fixture::SchemaErrors(Saved()) == "";
    if (Saved() != baseline) {
      EXPECT_TRUE(fixture::OpenXml(baseline));
    }
    return valid;
  }

  // The first edit that gives `row` one of `goods`, alone or with the other
  // rows of its field (WithSiblings), and is taken into a valid document;
  // empty when none is.
  std::vector<ChangedSubfield> TakenEdit(const XmlSetterTable& table, int idc, const XmlSetterRow& row,
                                         const std::vector<std::string>& goods, const std::string& baseline) {
    const int type = table.record_type;
    const std::string mnemonic(row.mnemonic);
    for (const std::string& good : goods) {
      if (Takes(type, idc, row.field, {{mnemonic, good}}, baseline)) return {{mnemonic, good}};
      for (const int polygon : {0, 1, 2})
        if (std::vector<ChangedSubfield> with = WithSiblings(table, idc, row, good, polygon);
            with.size() > 1 && Takes(type, idc, row.field, with, baseline))
          return with;
    }
    return {};
  }

  // Why no edit TakenEdit tries is taken: the answer to the row given
  // `value` alone; "" when the record cannot judge the row (it has no place
  // for it, or holds another alternative of a choice its element is one of).
  std::string WhyNotTaken(const XmlSetterTable& table, int idc, const XmlSetterRow& row, const std::string& value,
                          const std::string& baseline) {
    const XmlSetOutcome alone = XmlSetRecordFieldOutcome(table.record_type, idc, row.field, row.mnemonic, value);
    const std::string why = alone.status == XmlSetStatus::kDone ? alone.note : S().last_error;
    if (Saved() != baseline) {
      EXPECT_TRUE(fixture::OpenXml(baseline));
    }
    if (row.write == XmlWrite::kNoPlace || why.find("has no element in the XML schemas") != std::string::npos ||
        why.find("has no place in this record") != std::string::npos ||
        std::ranges::find(kNotJudged, std::pair{table.record_type, row.field}) != std::end(kNotJudged))
      return "";
    return why.empty() ? "accepted, the document invalid" : why;
  }

  // The number of elements the record lacks (record_needs.h).
  size_t Lacking(int type, int idc) { return xml_edit::RecordNeeds(XmlFindRecordElement(type, idc)).size(); }

  // A field an answer names, with the rows it names ("field 126 (CBI_CFO,
  // CBI_CFT)"; a row of no field number by its mnemonic, field 0).
  struct Named {
    int field = 0;
    std::vector<std::string> rows;
  };
  // The fields an answer names outside a "one of", and the alternatives of
  // each "one of" (elements no row gives, named in words, left out).
  struct Answer {
    std::vector<Named> fields;
    std::vector<std::vector<Named>> choices;
  };
  static Answer ParseAnswer(std::string_view note) {
    constexpr std::string_view kStart = "The XML schemas still need in this record: ";
    Answer answer;
    if (!note.starts_with(kStart)) return answer;
    note.remove_prefix(kStart.size());
    if (note.ends_with('.')) note.remove_suffix(1);
    // Terms go apart by semicolons where a choice is among them.
    const bool choices = note.find("one of ") != std::string_view::npos;
    for (std::string_view rest = note; !rest.empty();) {
      std::string_view term = choices ? rest.substr(0, rest.find("; ")) : rest;
      rest.remove_prefix(std::min(rest.size(), term.size() + 2));
      const bool one_of = term.starts_with("one of ");
      if (one_of) term.remove_prefix(7);
      std::vector<Named> named;
      while (!term.empty()) {
        if (term.starts_with("field ")) {
          const size_t open = term.find(" ("), close = term.find(')');
          Named field{std::stoi(std::string(term.substr(6, open - 6))), {}};
          for (std::string_view rows = term.substr(open + 2, close - open - 2); !rows.empty();) {
            const std::string_view row = rows.substr(0, rows.find(", "));
            field.rows.emplace_back(row);
            rows.remove_prefix(std::min(rows.size(), row.size() + 2));
          }
          named.push_back(std::move(field));
          term.remove_prefix(close + 1);
        } else {
          const std::string_view token = term.substr(0, term.find(", "));
          if (token.find_first_of(" :") == std::string_view::npos) named.push_back({0, {std::string(token)}});
          term.remove_prefix(token.size());
        }
        if (term.starts_with(", ")) term.remove_prefix(2);
      }
      if (one_of) answer.choices.push_back(std::move(named));
      else answer.fields.insert(answer.fields.end(), named.begin(), named.end());
    }
    return answer;
  }

  // Values of the row's form to give where an answer names it (one for each
  // choice of its leaf): a polygon's list of three vertices, and their count.
  std::vector<std::string> ValuesToGive(const XmlSetterTable& table, const XmlSetterRow& row) {
    if (OfVertices(table, row)) return {kTriangle};
    if (OfVertexCount(table, row)) return {"3"};
    std::vector<std::string> values = ValuesOfRow(table, row, S().list_separator);
    const bool coordinates = row.item.find("Vertex/") != std::string_view::npos ||
                             std::ranges::any_of(SetterRowPaths(table, row), [](const std::string& path) {
                               return path.find("Vertex/") != std::string::npos;
                             });
    if (coordinates)
      for (std::string& value : values) value += S().list_separator + value + S().list_separator + value;
    return values;
  }

  // Gives the rows a named field names values of their form, in one edit:
  // the first of each, else the next where the record's element takes
  // another choice's.
  void Give(int type, int idc, const Named& named) {
    const XmlSetterTable& table = *XmlSetterTableOf(type);
    for (size_t k = 0; k < 4; ++k) {
      std::vector<ChangedSubfield> rows;
      bool more = false;
      for (const std::string& mnemonic : named.rows)
        if (const XmlSetterRow* row = MatchSetterRow(table, named.field, mnemonic)) {
          const std::vector<std::string> values = ValuesToGive(table, *row);
          std::string value = values[std::min(k, values.size() - 1)];
          // In a field of items, each item that lacks it.
          if (const std::string held = Shown(type, idc, mnemonic);
              OfItems(type, *row) && held.find(kRS) != std::string::npos) {
            std::string pieces;
            for (const std::string& piece : Split(held, kRS))
              pieces += (pieces.empty() ? "" : std::string(1, kRS)) + (piece.empty() ? value : piece);
            value = pieces;
          }
          rows.push_back({mnemonic, value});
          more = more || k + 1 < values.size();
        }
      if (XmlSetRecordFieldsOutcome(type, idc, named.field, rows).status == XmlSetStatus::kDone || !more) return;
    }
  }

  // The answer is exact: each field it names outside a "one of" is needed
  // (given every other field it names, and the first alternative of each
  // choice, without it the document does not validate), and giving them all
  // makes the document valid or the record lack strictly less. "" when it
  // is, else what is not; the document is then as it was.
  std::string ExactAnswer(int type, int idc, const std::string& note) {
    const Answer answer = ParseAnswer(note);
    const std::string before = Saved();
    const size_t lacking = Lacking(type, idc);
    std::string failed;
    for (size_t without = 0; without <= answer.fields.size(); ++without) {
      for (size_t i = 0; i < answer.fields.size(); ++i)
        if (i != without) Give(type, idc, answer.fields[i]);
      for (const std::vector<Named>& choice : answer.choices) Give(type, idc, choice.front());
      const bool valid = fixture::SchemaErrors(Saved()) == "";
      if (without < answer.fields.size() && valid)
        failed += "field " + std::to_string(answer.fields[without].field) + " " + answer.fields[without].rows.front() +
                  " is named, yet the record validates without it; ";
      if (without == answer.fields.size() && !valid && Lacking(type, idc) >= lacking)
        failed += "the fields named leave the record lacking as much; ";
      if (Saved() != before) {
        EXPECT_TRUE(fixture::OpenXml(before));
      }
    }
    return failed;
  }

  // Every writable subfield of the field given a value of its form (a field
  // without subfields its one value), in one edit.
  void GiveField(int type, int idc, int field) {
    const XmlSetterTable& table = *XmlSetterTableOf(type);
    std::vector<ChangedSubfield> rows;
    for (const SubfieldEntry& entry : SubfieldEntries(type, field))
      if (const XmlSetterRow* row = MatchSetterRow(table, field, entry.mnemonic);
          row && row->field == field && row->write != XmlWrite::kNothing && row->write != XmlWrite::kNoPlace)
        rows.push_back({std::string(entry.mnemonic), ValuesToGive(table, *row).front()});
    if (rows.empty())
      if (const XmlSetterRow* row = MatchSetterRow(table, field, "")) rows.push_back({"", ValuesToGive(table, *row).front()});
    EXPECT_EQ(XmlSetRecordFieldsOutcome(type, idc, field, rows).status, XmlSetStatus::kDone)
        << "Type-" << type << " " << field << ": " << S().last_error;
  }

  // Build's records, the Type-9 record holding every block: the INCITS block
  // with its ridge counts, core and delta; the legacy block; other minutiae;
  // extended features with several point fields.
  std::map<int, int> BuildEveryBlock() {
    std::map<int, int> idcs = Build();
    for (const int field : {138, 139, 176, 177, 178, 331, 340, 341, 342}) GiveField(9, idcs.at(9), field);
    return idcs;
  }

  // True when the record shows a value in the field (not separators only,
  // as a join shows one it does not hold).
  bool Holds(int type, int idc, int field) {
    return FieldShown(type, idc, field).find_first_not_of(S().list_separator + kRS) != std::string::npos;
  }

  // The field's value as the record's grid shows it.
  std::string FieldShown(int type, int idc, int field) {
    const NistRecord* record = type == 1 ? nullptr : FindRecordByIdc(type, idc);
    return std::string(type == 1 ? S().type1_grid.Value(field)
                       : record  ? record->field_table.Value(field)
                                 : std::string_view());
  }

  // The numbers of the fields the type's table writes, in table order.
  static std::vector<int> FieldsOf(const XmlSetterTable& table) {
    std::vector<int> fields;
    for (const XmlSetterRow& row : table.rows)
      if (row.field > 0 && std::ranges::find(fields, row.field) == fields.end()) fields.push_back(row.field);
    return fields;
  }

  // The mnemonics of the field's subfields a row writes, as the dialog lists them.
  std::vector<std::string> WritableSubfields(int type, int field) {
    const XmlSetterTable& table = *XmlSetterTableOf(type);
    std::vector<std::string> mnemonics;
    for (const SubfieldEntry& entry : SubfieldEntries(type, field))
      if (const XmlSetterRow* row = MatchSetterRow(table, field, entry.mnemonic);
          row && row->field == field && row->write != XmlWrite::kNothing && row->write != XmlWrite::kNoPlace)
        mnemonics.emplace_back(entry.mnemonic);
    return mnemonics;
  }

  // The number of items the field's cells show.
  size_t ItemsShown(int type, int idc, int field) {
    size_t count = 0;
    for (const std::string& mnemonic : WritableSubfields(type, field))
      if (const std::string stored = StoredSubfieldText(type, RecordIndexOfIdc(type, idc), mnemonic).value_or("");
          !stored.empty())
        count = std::max(count, Split(stored, kRS).size());
    return count;
  }

  // One item more, after the items the field holds (or item `at`, from 0,
  // where the cells show fewer): a value of its form in every subfield, or
  // in the first only (the others' cells then show no piece of it, and the
  // dialog leaves them alone).
  std::vector<ChangedSubfield> OneItemMore(int type, int idc, int field, bool every, size_t at = SIZE_MAX) {
    const XmlSetterTable& table = *XmlSetterTableOf(type);
    const size_t held = ItemsShown(type, idc, field);
    at = std::min(at, held);
    std::vector<ChangedSubfield> item;
    for (const std::string& mnemonic : WritableSubfields(type, field)) {
      if (!every && !item.empty()) break;
      std::vector<std::string> pieces =
          Split(StoredSubfieldText(type, RecordIndexOfIdc(type, idc), mnemonic).value_or(""), kRS);
      pieces.resize(std::max(held, at + 1));
      pieces[at] = ValuesToGive(table, *MatchSetterRow(table, field, mnemonic)).front();
      std::string text;
      for (size_t k = 0; k < pieces.size(); ++k) text += (k ? std::string(1, kRS) : "") + pieces[k];
      item.push_back({mnemonic, text});
    }
    return item;
  }

  // The field's last item cut as the field dialog cuts it: each cell that
  // shows a piece of it without that piece, the changed ones sent.
  XmlSetOutcome CutLastItem(int type, int idc, int field) {
    const size_t shown = ItemsShown(type, idc, field);
    return DialogEdit(type, idc, field, [&](const std::string& stored) {
      const std::vector<std::string> pieces = stored.empty() ? std::vector<std::string>() : Split(stored, kRS);
      if (pieces.size() < shown) return stored;
      return pieces.size() == 1 ? std::string() : stored.substr(0, stored.rfind(kRS));
    });
  }

  // A new record of the type, made as the insert dialog makes it: from an
  // image file, of raw rows (Type-8), or field 3 given empty (Types 2, 9,
  // 18, 98, and any type `empty`); its IDC, -1 when refused.
  int NewRecord(int type, bool empty = false) {
    if (empty) return EditResultOf(XmlSetRecordFieldOutcome(type, -1, 3, "", "")).value;
    if (type == 8) {
      const std::vector<uint8_t> rows(32 * 24, 0x80);
      const EditResult made = PutBinaryData(8, -1, rows.data(), static_cast<int64_t>(rows.size()), {}, 0, 32, 24);
      return made.ok() ? made.value : -1;
    }
    const bool image = type != 2 && type != 9 && type != 18 && type != 98;
    const EditResult made = image ? XmlInsertImageFile(type, -1, Image(std::to_string(type) + ".png"))
                                  : EditResultOf(XmlSetRecordFieldOutcome(type, -1, 3, "", ""));
    return made.ok() ? made.value : -1;
  }

  // A new transaction whose Type-1 record holds what the schemas require;
  // its text.
  std::string StartTransaction() {
    EXPECT_EQ(NewXmlTransaction(), 1);
    for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
      EXPECT_EQ(XmlSetRecordField(1, 0, field, "", value), 0) << S().last_error;
    return Saved();
  }

  // What the record still needs, as an edit's answer names it.
  std::string NeedsOf(int type, int idc) {
    const pugi::xml_node record = XmlFindRecordElement(type, idc);
    return xml_edit::NeedsNote(*XmlSetterTableOf(type), record, xml_edit::RecordNeeds(record));
  }

  // Gives what the answer names: each field, and the first alternative of
  // each choice.
  void GiveNamed(int type, int idc, const std::string& note) {
    const Answer named = ParseAnswer(note);
    for (const Named& field : named.fields) Give(type, idc, field);
    for (const std::vector<Named>& choice : named.choices) Give(type, idc, choice.front());
  }

  // True when a refusal to empty the field names an element of its own the
  // record must keep ("... cannot be empty: the XML schemas require X in"):
  // its value, or an element that, left empty, the schemas refuse.
  bool RefusedForItsOwnValue(const XmlSetterTable& table, int field, const std::string& said) {
    constexpr std::string_view kRequire = "cannot be empty: the XML schemas require ";
    const size_t at = said.find(kRequire);
    if (at == std::string::npos) return false;
    std::string named(std::string_view(said).substr(at + kRequire.size()));
    named = named.substr(0, named.find_first_of(" ,;)"));
    const auto own = [&](bool values_only) {
      const std::vector<std::string> elements = OwnElements(table, field, values_only);
      return std::ranges::find(elements, named) != elements.end();
    };
    if (own(true)) return true;
    if (!own(false)) return false;
    pugi::xml_document document;
    EXPECT_TRUE(Read(document, Saved()));
    dom::ForEachInSubtree(document.document_element(), [&](pugi::xml_node node) {
      if (named == node.name())
        while (node.first_child()) node.remove_child(node.first_child());
      return true;
    });
    const std::string local = named.substr(named.find(':') + 1);
    return fixture::SchemaErrors(dom::SaveDocument(document)).value_or("").find(local + "': Missing child element") !=
           std::string::npos;
  }

  // The last message, or the store's last error.
  std::string Said() { return messages.empty() ? S().last_error : messages.back(); }

  // The field dialog's write-back: each writable subfield's cell is
  // cell(stored text), and those that differ from what is stored go in one
  // edit (a field without subfields its one value, when it changes).
  XmlSetOutcome DialogEdit(int type, int idc, int field, const std::function<std::string(const std::string&)>& cell) {
    const int index = RecordIndexOfIdc(type, idc);
    const auto entries = SubfieldEntries(type, field);
    if (entries.empty()) {
      const std::string held(type == 1 ? S().type1_grid.Value(field) : FindRecordByIdc(type, idc)->field_table.Value(field));
      const std::string value = cell(held);
      return value == held ? XmlSetOutcome(XmlSetStatus::kDone, idc) : XmlSetRecordFieldOutcome(type, idc, field, "", value);
    }
    const XmlSetterTable& table = *XmlSetterTableOf(type);
    std::vector<ChangedSubfield> changed;
    for (const SubfieldEntry& entry : entries) {
      const XmlSetterRow* row = MatchSetterRow(table, field, entry.mnemonic);
      if (!row || row->write == XmlWrite::kNothing) continue;
      const std::string stored = StoredSubfieldText(type, index, entry.mnemonic).value_or("");
      if (std::string value = cell(stored); value != stored) changed.push_back({std::string(entry.mnemonic), value});
    }
    return changed.empty() ? XmlSetOutcome(XmlSetStatus::kDone, idc) : XmlSetRecordFieldsOutcome(type, idc, field, changed);
  }

  // The first edit of the field that is accepted and changes the document:
  // one of its rows given a value of its form, alone or with the field's
  // other rows (WithSiblings). The document is the one the edit gave; empty,
  // the document `baseline`, when none is.
  std::vector<ChangedSubfield> GivenEdit(const XmlSetterTable& table, int idc, int field, const std::string& baseline) {
    for (const XmlSetterRow& row : table.rows) {
      if (row.field != field || row.write == XmlWrite::kNothing || row.write == XmlWrite::kNoPlace) continue;
      std::vector<std::string> goods = ValuesOfRow(table, row, S().list_separator);
      if (OfVertices(table, row)) goods.insert(goods.begin(), kTriangle);
      for (const std::string& good : goods) {
        std::vector<std::vector<ChangedSubfield>> edits = {{{std::string(row.mnemonic), good}}};
        for (const int polygon : {0, 1, 2}) edits.push_back(WithSiblings(table, idc, row, good, polygon));
        for (const std::vector<ChangedSubfield>& edit : edits) {
          const bool done = XmlSetRecordFieldsOutcome(table.record_type, idc, field, edit).status == XmlSetStatus::kDone;
          if (done && Saved() != baseline) return edit;
          if (Saved() != baseline) {
            EXPECT_TRUE(fixture::OpenXml(baseline));
          }
        }
      }
    }
    return {};
  }

  // Takes the step a refusal names ("; give field 140 first", "; empty
  // field 4 first", "; cut item 2 of field 141 first", "; empty item 1 of
  // field 141 first") as the field dialog takes it, then `again`, the edit
  // refused: what failed, "" when both are accepted or no step is named.
  // `followed` counts the steps taken.
  std::string FollowNamedStep(int type, int idc, const std::string& said, const std::function<bool()>& again,
                              int& followed) {
    static const std::regex kStep("; (give|empty|cut) (?:item ([0-9]+) of )?field ([0-9]+) first");
    std::smatch step;
    if (!std::regex_search(said, step, kStep)) return "";
    ++followed;
    const std::string verb = step[1].str();
    const int field = std::stoi(step[3].str());
    const size_t item = step[2].matched ? std::stoul(step[2].str()) : 0;
    messages.clear();
    const XmlSetOutcome taken =
        verb == "give"
            ? XmlSetRecordFieldsOutcome(type, idc, field, OneItemMore(type, idc, field, true, item > 0 ? item - 1 : 0))
            : DialogEdit(type, idc, field, [&](const std::string& stored) {
                std::vector<std::string> pieces = stored.empty() ? std::vector<std::string>() : Split(stored, kRS);
                if (item == 0) return std::string();
                if (pieces.size() < item) return stored;
                if (verb == "cut") pieces.resize(item - 1);
                else pieces[item - 1].clear();
                std::string text;
                for (size_t k = 0; k < pieces.size(); ++k) text += (k ? std::string(1, kRS) : "") + pieces[k];
                return text;
              });
    if (taken.status != XmlSetStatus::kDone) return "the step named (" + step.str() + ") refused: " + Said();
    messages.clear();
    if (!again()) return "refused after the step named (" + step.str() + "): " + Said();
    return "";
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
  auto check = [&](const std::string& what, int type, int idc, auto&& edit) {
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
    // only with the answer naming them, and short of nothing else; the
    // answer is exact (ExactAnswer).
    if (!errors.empty() && outcome.note.starts_with("The XML schemas still need in this record: ") &&
        ShortOnly(errors)) {
      if (const std::string inexact = ExactAnswer(type, idc, outcome.note); !inexact.empty())
        failures += what + ": " + inexact + outcome.note + "\n";
      current = Saved();
      return false;
    }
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
        if (!check(name + " = " + value, type, idc, set(value))) restore();
        check(name + " emptied", type, idc, set(""));
        restore();
      }
      if (!OfItems(type, row)) continue;
      // A new item, the field's other subfields given one too: each row
      // as it stands with one more item.
      for (const std::string& value : values) {
        const std::vector<ChangedSubfield> item = WithNewItem(*table, idc, row, value);
        check(name + " new item " + value, type, idc, [&, type = type, idc = idc] {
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
      // (The schemas require the date's element, of optional content only:
      // it stays, empty.)
      {"a required date emptied", 1, 5, {{"DAT", ""}}, "", "", "DAT "},
      {"an optional date takes its start date with it", 2, 56, {{"DOR_SDA", ""}}, "", "nc:StartDate"},
      {"a lip print in a face image", 10, 49, {{"CID_ULCL", "I"}}, "has no element", ""},
      {"a lip print in a face image, rows the other way", 10, 49, {{"CID_PHH", "1"}, {"CID_ULCL", "I"}},
       "has no element", ""},
      {"a lip print in a face image, rows this way", 10, 49, {{"CID_ULCL", "I"}, {"CID_PHH", "1"}}, "has no element",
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
       "FGP1 cannot be empty: the XML schemas require biom:FingerPositionCode in biom:FingerprintImagePosition", ""},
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

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The INCITS minutiae quality is a field of items, one biom:MinutiaeQuality
// each: a document holding two shows both, and an edit of items writes one
// element per item.
TEST_F(XmlEditInvariantTest, MinutiaeQualitiesAreReadAndWrittenAsItems) {
  const int idc = Build().at(9);
  const std::string baseline = Saved();
  const std::string rs(1, kRS);
  const std::string open = "<biom:MinutiaeQuality>", close = "</biom:MinutiaeQuality>";
  ASSERT_EQ(Count(baseline, open), 1u);

  // Read: the quality held twice, the second of other values.
  const size_t from = baseline.find(open), to = baseline.find(close) + close.size();
  std::string second = baseline.substr(from, to - from);
  second.replace(second.find(">50<"), 4, ">60<");
  std::string two = baseline;
  two.insert(to, second);
  ASSERT_EQ(fixture::SchemaErrors(two), "");
  ASSERT_TRUE(fixture::OpenXml(two));
  EXPECT_EQ(Shown(9, idc, "FQD_QVU"), "50" + rs + "60");
  EXPECT_EQ(Shown(9, idc, "FQD_QAV"), "1" + rs + "1");
  const NistRecord* record = FindRecordByIdc(9, idc);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(SplitRepeatedSubfields(record->field_table.Value(135)).size(), 2u);

  // Write: three items from the document of one, each its own element.
  ASSERT_TRUE(fixture::OpenXml(baseline));
  const ChangedSubfield three[] = {{"FQD_QVU", "50" + rs + "60" + rs + "70"},
                                   {"FQD_QAV", "1" + rs + "2" + rs + "3"},
                                   {"FQD_QAP", "1" + rs + "4" + rs + "5"}};
  ASSERT_EQ(XmlSetRecordFieldsOutcome(9, idc, 135, three).status, XmlSetStatus::kDone) << S().last_error;
  const std::string written = Saved();
  EXPECT_EQ(Count(written, open), 3u);
  EXPECT_EQ(fixture::SchemaErrors(written), "");
  ASSERT_TRUE(fixture::OpenXml(written));
  for (const ChangedSubfield& item : three) EXPECT_EQ(Shown(9, idc, item.mnemonic), item.text) << item.mnemonic;
}

// Every field written as joined parts, given a value of its form (two items
// where the field is of items) and then the text it shows when it holds
// none, is emptied byte for byte as by an empty value; that text written
// back to the emptied field changes nothing.
TEST_F(XmlEditInvariantTest, AJoinGivenTheTextItShowsEmptyIsEmptied) {
  const std::map<int, int> idcs = Build();
  const std::string baseline = Saved();
  int joins = 0;
  for (const auto& [type, idc] : idcs) {
    const XmlSetterTable* table = XmlSetterTableOf(type);
    ASSERT_NE(table, nullptr) << type;
    for (const XmlSetterRow& row : table->rows) {
      if (row.write != XmlWrite::kJoin) continue;
      SCOPED_TRACE("Type-" + std::to_string(type) + " " + std::to_string(row.field) + " " + std::string(row.mnemonic));
      ++joins;
      const auto set = [&, type = type, idc = idc](const std::string& value) {
        EXPECT_EQ(XmlSetRecordFieldOutcome(type, idc, row.field, row.mnemonic, value).status, XmlSetStatus::kDone)
            << "\"" << value << "\": " << S().last_error;
        return Saved();
      };
      ASSERT_TRUE(fixture::OpenXml(baseline));
      const std::string value = ValuesOfRow(*table, row, S().list_separator).front();
      const std::string held = set(OfItems(type, row) ? value + kRS + value : value);
      EXPECT_NE(held, baseline);
      const std::string emptied = set("");
      const char* text = GetFieldValue(type, idc, row.field, "");
      const std::string shown = text ? text : "";
      EXPECT_FALSE(Holds(type, idc, row.field)) << shown;
      EXPECT_EQ(set(shown), emptied) << "\"" << shown << "\" written back to the emptied field";
      ASSERT_TRUE(fixture::OpenXml(held));
      EXPECT_EQ(set(shown), emptied) << "\"" << shown << "\" given";
    }
  }
  EXPECT_GE(joins, 4);
}

}  // namespace

namespace {

// The most items the schemas let a row of one element per item give where
// the record keeps them (its parent's first choice that has a place for the
// item); 0 when they do not say, or allow more than a test writes.
size_t MostItems(const XmlSetterRow& row) {
  std::string_view parents = row.path.substr(row.path.rfind('/') == std::string_view::npos ? 0 : row.path.rfind('/') + 1);
  for (const std::string_view item = row.item.substr(0, row.item.find('/'));;) {
    if (const dom::ChildCount count = dom::MostOf(parents.substr(0, parents.find('|')), item); !count.kind.empty())
      return count.most <= 999 ? count.most : 0;
    if (parents.find('|') == std::string_view::npos) return 0;
    parents.remove_prefix(parents.find('|') + 1);
  }
}

// Choices, counts and names a sequence holds twice, each from the fixture
// (after the edits that set it up, each accepted): refused naming what the
// schemas allow, the document byte-identical, or accepted and valid. Every
// row of one element per item takes the most items the schemas allow, and
// is refused one past them.
TEST_F(XmlEditInvariantTest, ChoicesCountsAndRepeatedNamesFollowTheSchemas) {
  const std::map<int, int> idcs = Build();
  const std::string baseline = Saved();
  ASSERT_EQ(fixture::SchemaErrors(baseline), "");
  struct Edit {
    int type;
    int field;
    std::vector<ChangedSubfield> rows;
  };
  struct Case {
    const char* what;
    std::vector<Edit> before;
    Edit edit;
    const char* refusal;  // words of the message; "" accepted
  };
  // n items of a field read item by item (RS between), or of a list.
  const auto items = [](std::string_view item, size_t n, std::string_view separator = "\x1E") {
    std::string value;
    for (size_t k = 0; k < n; ++k) value += (k ? std::string(separator) : "") + std::string(item);
    return value;
  };
  const auto segments = [&](size_t n) {
    return Edit{14, 21, {{"SEG_FRSP", items("2", n)}, {"SEG_LHC", items("1", n)}, {"SEG_RHC", items("9", n)},
                         {"SEG_TVC", items("1", n)}, {"SEG_BVC", items("9", n)}}};
  };
  // The palm record holds its segments itself, at most 17.
  const auto palm_segments = [&](size_t n) {
    return Edit{15, 21, {{"SEG_FRSP", items("22", n)}, {"SEG_LHC", items("1", n)}, {"SEG_RHC", items("9", n)},
                         {"SEG_TVC", items("1", n)}, {"SEG_BVC", items("9", n)}}};
  };
  const Edit offence_range{2, 56, {{"DOR_SDA", "2020-01-02"}, {"DOR_EDA", "2020-01-03"}}};
  const Edit no_offence_range{2, 56, {{"DOR_SDA", ""}, {"DOR_EDA", ""}}};
  const Case cases[] = {
      {"an offence date beside its held range", {}, {2, 55, {{"DOO", "2020-01-02T10:11:12Z"}}},
       "not both, and it holds int-i:OffenceDateTimeRange"},
      {"an offence range beside its held date", {no_offence_range, {2, 55, {{"DOO", "2020-01-02T10:11:12Z"}}}},
       offence_range, "not both, and it holds int-i:OffenceDateTime"},
      {"an offence date in place of its range", {no_offence_range}, {2, 55, {{"DOO", "2020-01-02T10:11:12Z"}}}, ""},
      {"three lighting artifacts", {}, {10, 19, {{"LAF", "F, H, R"}}}, ""},
      {"four lighting artifacts", {}, {10, 19, {{"LAF", "F, H, R, F"}}},
       "4 of biom:FaceImageLightingArtifactsCode, where the XML schemas allow at most 3"},
      {"five segments", {}, segments(5), ""},
      {"a sixth segment", {segments(5)}, segments(6),
       "6 of biom:FingerprintImageSegmentPositionSquare, where the XML schemas allow at most 5"},
      {"six segments at once", {}, segments(6), "allow at most 5"},
      // Where the record element is what holds them, the record is named as this record.
      {"an 18th segment of a palm", {palm_segments(17)}, palm_segments(18),
       "field 21 (SEG_FRSP) gives this record 18 of biom:FrictionRidgeImageSegmentPositionSquare, where the XML "
       "schemas allow at most 17"},
      {"a file reference beside the image data the record holds", {}, {22, 994, {{"", "x.png"}}},
       "has no place in this record: the XML schemas let this record hold nc:BinaryBase64Object or "},
      {"a line's second point emptied", {}, {9, 380, {{"TPL_TXB", ""}, {"TPL_TYB", ""}}},
       "cannot be empty: the XML schemas require"},
      {"a line's second point changed", {}, {9, 380, {{"TPL_TXB", "7"}, {"TPL_TYB", "8"}}}, ""},
      {"a line emptied whole", {},
       {9, 380, {{"TPL_TXA", ""}, {"TPL_TYA", ""}, {"TPL_TXB", ""}, {"TPL_TYB", ""}, {"TPL_TLC", ""}, {"TPL_TLT", ""}}},
       ""},
  };
  const auto apply = [&](const Edit& edit) {
    return XmlSetRecordFieldsOutcome(edit.type, idcs.at(edit.type), edit.field, edit.rows).status;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fixture::OpenXml(baseline));
    for (const Edit& edit : c.before) ASSERT_EQ(apply(edit), XmlSetStatus::kDone) << S().last_error;
    const std::string before = Saved();
    messages.clear();
    const XmlSetStatus status = apply(c.edit);
    const std::string after = Saved();
    if (*c.refusal) {
      EXPECT_EQ(status, XmlSetStatus::kRefused);
      EXPECT_TRUE(after == before) << "the refused edit changed the document";
      const std::string said = messages.empty() ? "" : messages.back();
      EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
    } else {
      EXPECT_EQ(status, XmlSetStatus::kDone) << S().last_error;
      EXPECT_TRUE(after != before) << "the accepted edit changed nothing";
      EXPECT_EQ(fixture::SchemaErrors(after), "");
    }
  }

  int accepted = 0;  // rows given their most items, accepted
  for (const auto& [type, idc] : idcs) {
    for (const XmlSetterRow& row : XmlSetterTableOf(type)->rows) {
      const size_t most = row.write == XmlWrite::kRepeated ? MostItems(row) : 0;
      if (most == 0) continue;
      SCOPED_TRACE("Type-" + std::to_string(type) + " " + std::to_string(row.field) + " " + std::string(row.mnemonic));
      // The field's other subfields given too: n items in a list of the
      // same most (a polygon's other coordinates), n in a vertex count.
      const auto edit_of = [&, type = type](size_t n) {
        Edit edit{type, row.field, {}};
        for (const XmlSetterRow& other : XmlSetterTableOf(type)->rows) {
          if (&other != &row && (other.field != row.field || row.match != XmlMatch::kSubfield ||
                                 other.match != XmlMatch::kSubfield || other.write == XmlWrite::kNothing ||
                                 other.write == XmlWrite::kNoPlace))
            continue;
          std::string value = ValuesOfRow(*XmlSetterTableOf(type), other, S().list_separator).front();
          if (other.write == XmlWrite::kRepeated && MostItems(other) == most)
            value = items(ValueOfForm(LeafName(other.item)), n, S().list_separator);
          else if (LeafName(SetterRowPath(*XmlSetterTableOf(type), other)).ends_with("VertexQuantity"))
            value = std::to_string(n);
          edit.rows.push_back({std::string(other.mnemonic), value});
        }
        return edit;
      };
      for (const size_t n : {most, most + 1}) {
        ASSERT_TRUE(fixture::OpenXml(baseline));
        messages.clear();
        if (apply(edit_of(n)) != XmlSetStatus::kDone) {
          EXPECT_TRUE(Saved() == baseline) << n << " items: refused, but the document changed";
        } else {
          EXPECT_LE(n, most) << "one item past the most was accepted";
          accepted += n == most;
          EXPECT_EQ(fixture::SchemaErrors(Saved()), "") << n << " items";
        }
      }
    }
  }
  EXPECT_GE(accepted, 20);
}

}  // namespace

namespace {

// Values of another form than the row's elements take, from the generated
// table: for a join one part's at a time (the other parts of their form),
// else each leaf choice's.
std::vector<std::string> RefusedOfRow(const XmlSetterTable& table, const XmlSetterRow& row, std::string_view separator) {
  std::vector<std::string> paths = SetterRowPaths(table, row);
  if (row.write != XmlWrite::kJoin && (row.write == XmlWrite::kRepeated || paths.empty()))
    paths = {std::string(row.item.empty() ? row.path : row.item)};
  std::vector<std::string> values;
  for (size_t i = 0; i < paths.size(); ++i) {
    std::string_view choices = std::string_view(paths[i]).substr(paths[i].rfind('/') + 1);
    for (size_t bar = 0; bar != std::string_view::npos; choices.remove_prefix(bar + 1)) {
      bar = choices.find('|');
      const XmlElementForm* form = XmlFormOf(choices.substr(0, bar));
      for (const std::string& refused : form ? fixture::ValuesRefusedBy(*form) : std::vector<std::string>()) {
        std::string value = refused;
        if (row.write == XmlWrite::kJoin) {
          value.clear();
          for (size_t j = 0; j < paths.size(); ++j)
            value += (j ? std::string(separator) : "") + (j == i ? refused : ValueOfForm(LeafName(paths[j])));
        }
        if (std::ranges::find(values, value) == values.end()) values.push_back(value);
      }
      if (bar == std::string_view::npos) break;
    }
  }
  return values;
}

// Every row given values of another form than its elements take, whole and
// as a new item: each is refused with the document byte-identical, or
// accepted and valid (a value another member of a union takes). A row is
// given with the other rows of its field that its container requires, each
// of its form, so that its value's form alone can refuse the edit: the
// row's own value of its form, so given, leaves a valid document.

TEST_F(XmlEditInvariantTest, EveryRowRefusesValuesOfAnotherForm) {
  const std::map<int, int> idcs = Build();
  const std::string baseline = Saved();
  ASSERT_EQ(fixture::SchemaErrors(baseline), "") << "the fixture validates";
  std::string failures, unplaced;
  int edits = 0, refused = 0;
  auto check = [&](const std::string& what, const XmlSetOutcome& outcome) {
    ++edits;
    const std::string after = Saved();
    if (outcome.status != XmlSetStatus::kDone) {
      ++refused;
      if (after != baseline) failures += what + ": refused, but the document changed\n";
    } else if (after != baseline) {
      const std::string errors = fixture::SchemaErrors(after).value_or("");
      if (!errors.empty()) failures += what + ": " + errors.substr(0, errors.find('\n')) + "\n";
    }
    if (after != baseline) {
      ASSERT_TRUE(fixture::OpenXml(baseline));
    }
  };
  for (const auto& [type, idc] : idcs) {
    const XmlSetterTable* table = XmlSetterTableOf(type);
    ASSERT_NE(table, nullptr) << type;
    for (const XmlSetterRow& row : table->rows) {
      if (row.write == XmlWrite::kNothing) continue;
      const std::string mnemonic(row.mnemonic);
      const std::string name = "Type-" + std::to_string(type) + " " + std::to_string(row.field) + " " + mnemonic;
      const std::vector<std::string> values = RefusedOfRow(*table, row, S().list_separator);
      if (values.empty()) continue;
      // The row alone or with the other subfields of its field, given a
      // value of its form, else what the record holds: the first such edit
      // taken into a valid document is the one the values are tried in.
      std::vector<std::string> goods = ValuesOfRow(*table, row, S().list_separator);
      if (const std::string held = Shown(type, idc, mnemonic); !held.empty()) goods.push_back(held);
      if (OfVertices(*table, row)) goods.push_back(kTriangle);
      if (OfVertexCount(*table, row)) goods.push_back("3");  // the vertices WithSiblings gives
      if (row.write == XmlWrite::kRepeated || OfItems(type, row))
        goods.push_back(goods.front() + S().list_separator + goods.front() + S().list_separator + goods.front());
      std::vector<ChangedSubfield> edit = TakenEdit(*table, idc, row, goods, baseline);
      if (edit.empty()) {
        if (const std::string why = WhyNotTaken(*table, idc, row, goods.front(), baseline); !why.empty())
          unplaced += name + ": " + why + "\n";
        edit = {{mnemonic, goods.front()}};
      }
      const size_t at = static_cast<size_t>(std::ranges::find(edit, mnemonic, &ChangedSubfield::mnemonic) - edit.begin());
      // In a list of several items (a polygon's coordinates) the value
      // takes the first item's place.
      const std::string good = edit[at].text;
      const size_t separator = row.write == XmlWrite::kJoin ? std::string::npos
                                                               : good.find(S().list_separator);
      for (const std::string& value : values) {
        edit[at].text = separator == std::string::npos ? value : value + good.substr(separator);
        check(name + " = " + edit[at].text, XmlSetRecordFieldsOutcome(type, idc, row.field, edit));
      }
      if (!OfItems(type, row)) continue;
      // A new item of the first such value, the field's other subfields
      // given one of their form.
      const std::vector<ChangedSubfield> item = WithNewItem(*table, idc, row, values.front());
      check(name + " new item " + values.front(), XmlSetRecordFieldsOutcome(type, idc, row.field, item));
    }
  }
  EXPECT_EQ(failures, "") << edits << " edits, " << refused << " refused";
  EXPECT_EQ(unplaced, "") << "rows no value of their form is taken in";
  // (Values the value space takes, a code's number spelled with a sign or
  // zeros, are accepted and valid.)
  EXPECT_GT(refused, edits * 8 / 10) << "most values of another form are refused";
}

// True when the element holds a date, a date and time or a duration.
bool OfTemporalForm(std::string_view element) {
  const XmlElementForm* form = XmlFormOf(element);
  return form && std::ranges::all_of(form->types, [](const dom::SchemaSimpleType& t) {
           return t.builtin == "date" || t.builtin == "dateTime" || t.builtin == "duration";
         });
}

// Every row whose element holds a date, a date and time or a duration,
// given one with blanks around it (each such part of a join, the others of
// their form), alone or with the rows of its field its container requires:
// accepted, the document valid, the value written without the blanks.
TEST_F(XmlEditInvariantTest, DatesTimesAndDurationsAreWrittenWithoutTheBlanksAroundThem) {
  const std::map<int, int> idcs = Build();
  const std::string baseline = Saved();
  ASSERT_EQ(fixture::SchemaErrors(baseline), "") << "the fixture validates";
  const std::string separator = S().list_separator;
  std::string failures;
  int taken = 0;
  for (const auto& [type, idc] : idcs) {
    const XmlSetterTable* table = XmlSetterTableOf(type);
    ASSERT_NE(table, nullptr) << type;
    for (const XmlSetterRow& row : table->rows) {
      if (row.write == XmlWrite::kNothing) continue;
      const std::string name = "Type-" + std::to_string(type) + " " + std::to_string(row.field) + " " +
                               std::string(row.mnemonic);
      // (given, written): each leaf choice of a temporal form, each part of a join.
      std::vector<std::pair<std::string, std::string>> values;
      const std::vector<std::string> paths = SetterRowPaths(*table, row);
      for (size_t i = 0; i < paths.size(); ++i) {
        std::string_view choices = std::string_view(paths[i]).substr(paths[i].rfind('/') + 1);
        for (size_t bar = 0; bar != std::string_view::npos; choices.remove_prefix(bar + 1)) {
          bar = choices.find('|');
          const std::string_view leaf = choices.substr(0, bar);
          if (OfTemporalForm(leaf)) {
            std::string given, written;
            for (size_t j = 0; j < paths.size(); ++j) {
              if (row.write != XmlWrite::kJoin && j != i) continue;
              const std::string value = j == i ? ValueOfForm(leaf) : ValueOfForm(LeafName(paths[j]));
              const std::string lead = given.empty() ? "" : separator;
              given += lead + (j == i ? " " + value + " \t" : value);
              written += lead + value;
            }
            values.emplace_back(given, written);
          }
          if (bar == std::string_view::npos) break;
        }
      }
      for (const auto& [given, written] : values) {
        std::vector<ChangedSubfield> edit = TakenEdit(*table, idc, row, {given}, baseline);
        if (edit.empty()) {
          if (const std::string why = WhyNotTaken(*table, idc, row, given, baseline); !why.empty())
            failures += name + " = \"" + given + "\": " + why + "\n";
          continue;
        }
        ++taken;
        ASSERT_EQ(XmlSetRecordFieldsOutcome(type, idc, row.field, edit).status, XmlSetStatus::kDone);
        const std::string shown = Shown(type, idc, row.reads.empty() ? row.mnemonic : row.reads);
        if (shown != written) failures += name + " = \"" + given + "\": shows \"" + shown + "\"\n";
        ASSERT_TRUE(fixture::OpenXml(baseline));
      }
    }
  }
  EXPECT_EQ(failures, "");
  EXPECT_GE(taken, 30) << "rows of dates, times and durations";
}

// A field whose element is a date or a date and time takes a value of
// either form in one edit, in place of the one it holds: accepted, the
// document valid, the field showing the value.
TEST_F(XmlEditInvariantTest, AFieldOfADateOrADateAndTimeTakesEitherInOneEdit) {
  const std::map<int, int> idcs = Build();
  const int idc = idcs.at(2);
  // The offence's time range and time are alternatives: the range goes first.
  const std::vector<ChangedSubfield> no_range = {{"DOR_SDA", ""}, {"DOR_EDA", ""}};
  ASSERT_EQ(XmlSetRecordFieldsOutcome(2, idc, 56, no_range).status, XmlSetStatus::kDone) << S().last_error;
  struct Case {
    int field;
    const char* mnemonic;
    const char* held;
    const char* given;
  };
  const Case cases[] = {
      {55, "DOO", "2020-01-02T10:11:12Z", "2020-02-29"},
      {55, "DOO", "2020-02-29", "2020-01-02T10:11:12Z"},
      {19, "DPR", "2020-01-02T10:11:12Z", "2020-02-29"},
      {4, "DAR", "2020-01-02T10:11:12Z", "2020-02-29"},
      {4, "DAR", "2020-02-29", "2020-01-02T10:11:12Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mnemonic) + " holding " + c.held + " given " + c.given);
    ASSERT_EQ(XmlSetRecordFieldOutcome(2, idc, c.field, c.mnemonic, c.held).status, XmlSetStatus::kDone)
        << S().last_error;
    EXPECT_EQ(XmlSetRecordFieldOutcome(2, idc, c.field, c.mnemonic, c.given).status, XmlSetStatus::kDone)
        << S().last_error;
    EXPECT_EQ(fixture::SchemaErrors(Saved()), "");
    EXPECT_EQ(Shown(2, idc, c.mnemonic), c.given);
  }
}

// An edit of several values out of their forms is refused naming each of
// them, the document byte-identical; the same rows take values of their form.
TEST_F(XmlEditInvariantTest, ARefusalNamesEveryValueOutOfItsForm) {
  const std::map<int, int> idcs = Build();
  const std::string baseline = Saved();
  const XmlSetterTable& table = *XmlSetterTableOf(2);
  std::vector<ChangedSubfield> taken;
  for (const char* mnemonic : {"RLS_CSI", "RLS_MVI", "RLS_CTQ", "RLS_CAC", "RLS_SRC"}) {
    const XmlSetterRow* row = MatchSetterRow(table, 64, mnemonic);
    ASSERT_NE(row, nullptr) << mnemonic;
    taken.push_back({mnemonic, ValuesOfRow(table, *row, S().list_separator).front()});
  }
  std::vector<ChangedSubfield> refused = taken;
  refused[1].text = "maybe", refused[2].text = "x", refused[3].text = "?";
  messages.clear();
  EXPECT_EQ(XmlSetRecordFieldsOutcome(2, idcs.at(2), 64, refused).status, XmlSetStatus::kRefused);
  EXPECT_TRUE(Saved() == baseline) << "the refused edit changed the document";
  const std::string message = messages.empty() ? "" : messages.back();
  for (const char* named : {"(RLS_MVI) takes", "(RLS_CTQ) takes", "(RLS_CAC) takes", "\"maybe\"", "\"x\"", "\"?\""})
    EXPECT_NE(message.find(named), std::string::npos) << named << " in " << message;
  EXPECT_EQ(XmlSetRecordFieldsOutcome(2, idcs.at(2), 64, taken).status, XmlSetStatus::kDone) << S().last_error;
  EXPECT_EQ(fixture::SchemaErrors(Saved()), "");
}

// The values measured written though the schemas refuse them: each refused
// naming the form, the document byte-identical; and the same rows take a
// value of their form.
TEST_F(XmlEditInvariantTest, ValuesTheSchemasRefuseAreRefusedNamingTheirForm) {
  const std::map<int, int> idcs = Build();
  ASSERT_EQ(XmlSetRecordFieldOutcome(2, idcs.at(2), 74, "ERM_ECO", "001").status, XmlSetStatus::kDone)
      << S().last_error;
  const std::string baseline = Saved();
  ASSERT_EQ(fixture::SchemaErrors(baseline), "");
  struct Case {
    int type;
    int field;
    std::vector<ChangedSubfield> refused;
    const char* words;  // of the message
    std::vector<ChangedSubfield> taken;  // of the form, accepted and valid
  };
  const std::string hash(64, 'a');
  const Case cases[] = {
      {1, 5, {{"DAT", "2020-02-30"}}, "takes a date", {{"DAT", "2020-02-29"}}},
      {1, 5, {{"DAT", "2021-02-29"}}, "takes a date", {{"DAT", "2021-02-28"}}},
      {1, 5, {{"DAT", "2020-04-31"}}, "takes a date", {{"DAT", "2020-04-30"}}},
      {2, 4, {{"DAR", "2020-02-30T10:11:12Z"}}, "takes a date and time", {{"DAR", "2020-02-29T10:11:12Z"}}},
      {2, 74, {{"ERM_ECO", "1"}}, "takes one of the codes 001", {{"ERM_ECO", "101"}}},
      {2, 74, {{"ERM_ECO", "+1"}}, "takes one of the codes 001", {{"ERM_ECO", "002"}}},
      {2, 74, {{"ERM_ECO", "0001"}}, "takes one of the codes 001", {{"ERM_ECO", "003"}}},
      {2, 7, {{"CNO_CN1", "x"}, {"CNO_CN2", "A1"}}, "takes one of the codes", {{"CNO_CN1", "FRA"}, {"CNO_CN2", "A1"}}},
      {10, 19, {{"LAF", "x"}}, "takes one of the codes F H R", {{"LAF", "H"}}},
      {10, 19, {{"LAF", "F, 1"}}, "takes one of the codes F H R", {{"LAF", "F, H"}}},
      {11, 32, {{"SGEO_SIL", "1"}, {"SGEO_LTD", "255"}}, "a decimal number, from -90 to 90",
       {{"SGEO_SIL", "1"}, {"SGEO_LTD", "45"}}},
      {11, 32, {{"SGEO_SIL", "1"}, {"SGEO_LTM", "60"}}, "a decimal number, from 0, below 60",
       {{"SGEO_SIL", "1"}, {"SGEO_LTD", "45"}, {"SGEO_LTM", "59.5"}}},
      {10, 996, {{"HAS", "1"}}, "([0-9a-fA-F]){64}", {{"HAS", hash}}},
      {20, 22, {{"ICDR", "x"}}, "takes a duration", {{"ICDR", "P1D"}}},
      {22, 5, {{"ICDR", "1D"}}, "takes a duration", {{"ICDR", "PT2H30M"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "." + std::to_string(c.field) + " " + c.refused.back().mnemonic + " = " +
                 c.refused.back().text);
    ASSERT_TRUE(fixture::OpenXml(baseline));
    messages.clear();
    EXPECT_EQ(XmlSetRecordFieldsOutcome(c.type, idcs.at(c.type), c.field, c.refused).status, XmlSetStatus::kRefused);
    EXPECT_TRUE(Saved() == baseline) << "the refused edit changed the document";
    EXPECT_NE((messages.empty() ? "" : messages.back()).find(c.words), std::string::npos) << S().last_error;
    ASSERT_TRUE(fixture::OpenXml(baseline));
    EXPECT_EQ(XmlSetRecordFieldsOutcome(c.type, idcs.at(c.type), c.field, c.taken).status, XmlSetStatus::kDone)
        << S().last_error;
    EXPECT_EQ(fixture::SchemaErrors(Saved()), "");
  }
}

}  // namespace

namespace {

// Temporary lines are items, every row one value per line, as many lines as
// the schemas allow. Each case from the fixture (one line held), after the
// edits that set it up: refused naming the row and what it lacks, the
// document byte-identical, or accepted, valid, and read back as given.
TEST_F(XmlEditInvariantTest, TemporaryLinesAreItemsEachRowOneValuePerLine) {
  const int idc = Build().at(9);
  const std::string baseline = Saved();
  ASSERT_EQ(fixture::SchemaErrors(baseline), "");
  constexpr const char* kLineRows[] = {"TPL_TXA", "TPL_TYA", "TPL_TXB", "TPL_TYB", "TPL_TLC", "TPL_TLT"};
  // n lines, the coordinates of line k (from 0) 100k + 1 to 100k + 4; the
  // row `left_out` has no value for the last line.
  const auto lines = [&](size_t n, std::string_view left_out = "") {
    std::vector<ChangedSubfield> rows;
    for (size_t r = 0; r < std::size(kLineRows); ++r) {
      std::string value;
      for (size_t k = 0; k < n; ++k) {
        if (k > 0) value += kRS;
        if (kLineRows[r] == left_out && k + 1 == n) continue;
        value += r == 4 ? "FF0000" : r == 5 ? "3" : std::to_string(100 * k + r + 1);
      }
      rows.push_back({kLineRows[r], value});
    }
    return rows;
  };
  const std::string rs(1, kRS);
  const size_t most = dom::MostOf("biom:ExtendedFeatureSetMinutiae", "biom:EFSTemporaryLine").most;
  ASSERT_EQ(most, 999u);
  struct Case {
    const char* what;
    std::vector<std::vector<ChangedSubfield>> before;
    std::vector<ChangedSubfield> edit;
    std::string refusal;  // words of the message; "" accepted
  };
  const Case cases[] = {
      {"two lines in place of the one", {}, lines(2), ""},
      {"two lines where none was", {lines(0)}, lines(2), ""},
      {"the second line's second point changed", {lines(2)}, {{"TPL_TXB", "3" + rs + "7"}}, ""},
      {"a new line without its first x", {}, lines(2, "TPL_TXA"), "(TPL_TXA) item 2"},
      {"a new line without its first y", {}, lines(2, "TPL_TYA"), "(TPL_TYA) item 2"},
      {"a new line without its second x", {}, lines(2, "TPL_TXB"), "(TPL_TXB) item 2"},
      {"a new line without its second y", {}, lines(2, "TPL_TYB"), "(TPL_TYB) item 2"},
      {"a held line without its first x", {lines(2)}, lines(2, "TPL_TXA"), "(TPL_TXA) item 2"},
      {"a held line without its first y", {lines(2)}, lines(2, "TPL_TYA"), "(TPL_TYA) item 2"},
      {"a held line without its second x", {lines(2)}, lines(2, "TPL_TXB"), "(TPL_TXB) item 2"},
      {"a held line without its second y", {lines(2)}, lines(2, "TPL_TYB"), "(TPL_TYB) item 2"},
      {"the most lines", {}, lines(most), ""},
      {"one line past the most", {}, lines(most + 1),
       std::to_string(most + 1) + " of biom:EFSTemporaryLine, where the XML schemas allow at most " +
           std::to_string(most)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fixture::OpenXml(baseline));
    for (const auto& edit : c.before)
      ASSERT_EQ(XmlSetRecordFieldsOutcome(9, idc, 380, edit).status, XmlSetStatus::kDone) << S().last_error;
    const std::string before = Saved();
    messages.clear();
    const XmlSetOutcome outcome = XmlSetRecordFieldsOutcome(9, idc, 380, c.edit);
    const std::string after = Saved();
    if (!c.refusal.empty()) {
      EXPECT_EQ(outcome.status, XmlSetStatus::kRefused);
      EXPECT_TRUE(after == before) << "the refused edit changed the document";
      const std::string said = messages.empty() ? "" : messages.back();
      EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
      continue;
    }
    EXPECT_EQ(outcome.status, XmlSetStatus::kDone) << S().last_error;
    if (outcome.status != XmlSetStatus::kDone) continue;
    EXPECT_EQ(outcome.note, "");
    EXPECT_EQ(fixture::SchemaErrors(after), "");
    ASSERT_TRUE(fixture::OpenXml(after));
    for (const ChangedSubfield& row : c.edit) EXPECT_EQ(Shown(9, idc, row.mnemonic), row.text) << row.mnemonic;
  }
  // Every value missing from every new line named in one refusal.
  ASSERT_TRUE(fixture::OpenXml(baseline));
  std::vector<ChangedSubfield> two_short = lines(3);
  two_short[1].text = "2" + rs + rs + "302";       // TPL_TYA: the second line has none
  two_short[2].text = "3" + rs + "103" + rs;       // TPL_TXB: the third line has none
  messages.clear();
  EXPECT_EQ(XmlSetRecordFieldsOutcome(9, idc, 380, two_short).status, XmlSetStatus::kRefused);
  EXPECT_TRUE(Saved() == baseline) << "the refused edit changed the document";
  const std::string said = messages.empty() ? "" : messages.back();
  for (const char* named : {"(TPL_TYA) item 2 must be given", "(TPL_TXB) item 3 must be given"})
    EXPECT_NE(said.find(named), std::string::npos) << named << " in " << said;
}

}  // namespace

namespace {

// What a variant of a document adds between and on the elements of its
// records, none of it a value, as real files carry them (Annotated).
enum Additions : unsigned {
  kComments = 1,      // a comment before every element
  kInstructions = 2,  // a processing instruction first in every element of elements
  kBlanks = 4,        // blank text (a tab among it) in every element of elements that holds nothing
  kIds = 8,           // a structures id on every element of elements
  kDeclarations = 16, // its own prefix declared again on every element of elements
  kInValues = 32,     // comments and instructions at the start, between two pieces and at the end of every value
};

// True when the element holds elements, or holds nothing and has no value form.
bool OfElements(pugi::xml_node element) {
  if (element.find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; })) return true;
  return !element.first_child() && XmlFormOf(element.name()) == nullptr && XmlVertexListOf(element.name()) == nullptr;
}

// Notes at the start, between two pieces and at the end of a value, a
// comment or an instruction by turns (`n` says which first), one piece
// plain text and the other a CDATA section.
void AnnotateValue(pugi::xml_node element, int n) {
  const std::string value = dom::TextContent(element);
  while (element.first_child()) element.remove_child(element.first_child());
  const auto note = [&](int k) {
    if (k % 2) {
      element.append_child(pugi::node_comment).set_value(" note ");
    } else {
      pugi::xml_node instruction = element.append_child(pugi::node_pi);
      instruction.set_name("note");
      instruction.set_value("x");
    }
  };
  const auto piece = [&](const std::string& text, bool cdata) {
    if (!text.empty()) element.append_child(cdata ? pugi::node_cdata : pugi::node_pcdata).set_value(text.c_str());
  };
  note(n);
  piece(value.substr(0, value.size() / 2), n % 2 == 0);
  note(n + 1);
  piece(value.substr(value.size() / 2), n % 2 == 1);
  note(n);
}

// The text with the additions in its records (each record element among
// the elements of elements).
std::string Annotated(const std::string& text, unsigned additions) {
  pugi::xml_document document;
  EXPECT_TRUE(Read(document, text));
  std::vector<pugi::xml_node> elements;
  for (pugi::xml_node record : document.document_element().children())
    dom::ForEachInSubtree(record, [&](pugi::xml_node node) {
      if (node.type() == pugi::node_element) elements.push_back(node);
      return true;
    });
  int id = 0, values = 0;
  for (pugi::xml_node element : elements) {
    if ((additions & kComments) && element.parent() != document.document_element())
      element.parent().insert_child_before(pugi::node_comment, element).set_value(" note ");
    if (!OfElements(element)) {
      if ((additions & kInValues) && dom::HasTextChild(element)) AnnotateValue(element, ++values);
      continue;
    }
    const bool empty = !element.first_child();
    if ((additions & kInstructions) && !empty) {
      pugi::xml_node instruction = element.prepend_child(pugi::node_pi);
      instruction.set_name("note");
      instruction.set_value("x");
    }
    if ((additions & kBlanks) && empty) element.append_child(pugi::node_pcdata).set_value("\n\t");
    if (additions & kIds) element.append_attribute("s:id").set_value(("x" + std::to_string(++id)).c_str());
    const std::string_view prefix = dom::PrefixOf(element.name());
    if ((additions & kDeclarations) && !prefix.empty()) {
      const std::string declaration = "xmlns:" + std::string(prefix);
      for (pugi::xml_node bound = element; bound; bound = bound.parent())
        if (const pugi::xml_attribute uri = bound.attribute(declaration.c_str())) {
          element.append_attribute(declaration.c_str()).set_value(uri.value());
          break;
        }
    }
  }
  return dom::SaveDocument(document);
}

// The text with a comment before every element inside the records.
std::string WithComments(const std::string& text) { return Annotated(text, kComments); }

// Each text of the elements below `top` that hold no element, for which
// `retyped` answers true, as character data of the other kind (plain text
// as a CDATA section, or the reverse), its characters the same.
template <typename Retyped>
void Retype(pugi::xml_node top, Retyped&& retyped) {
  std::vector<pugi::xml_node> texts;
  dom::ForEachInSubtree(top, [&](pugi::xml_node node) {
    if ((node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) && retyped(node) &&
        !node.parent().find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; }))
      texts.push_back(node);
    return true;
  });
  for (pugi::xml_node text : texts) {
    const auto kind = text.type() == pugi::node_pcdata ? pugi::node_cdata : pugi::node_pcdata;
    text.parent().insert_child_before(kind, text).set_value(text.value());
    text.parent().remove_child(text);
  }
}

// The text with every value of its records (the text of each element that
// holds no element, image data included) written as a CDATA section.
std::string WithCdata(const std::string& text) {
  pugi::xml_document document;
  EXPECT_TRUE(Read(document, text));
  for (pugi::xml_node record : document.document_element().children())
    Retype(record, [](pugi::xml_node node) { return node.type() == pugi::node_pcdata; });
  return dom::SaveDocument(document);
}

// The document and its variants with additions (named), and with its values
// as CDATA sections.
std::vector<std::pair<std::string, std::string>> Variants(const std::string& plain) {
  return {{"no additions", plain},
          {"comments", WithComments(plain)},
          {"instructions, blanks, s:id, declarations, notes in values",
           Annotated(plain, kInstructions | kBlanks | kIds | kDeclarations | kInValues)},
          {"values as CDATA", WithCdata(plain)}};
}

// The text without what Annotated adds: comments, processing instructions,
// blank text in elements of elements, structures attributes and namespace
// declarations below the root; CDATA sections as the plain text they hold.
std::string Stripped(const std::string& text) {
  pugi::xml_document document;
  EXPECT_TRUE(Read(document, text));
  Retype(document.document_element(), [](pugi::xml_node node) { return node.type() == pugi::node_cdata; });
  std::vector<pugi::xml_node> gone;
  dom::ForEachInSubtree(document.document_element(), [&](pugi::xml_node node) {
    const bool blank = node.type() == pugi::node_pcdata &&
                       std::string_view(node.value()).find_first_not_of(" \t\r\n") == std::string_view::npos &&
                       XmlFormOf(node.parent().name()) == nullptr;
    if (node.type() == pugi::node_comment || node.type() == pugi::node_pi || blank) gone.push_back(node);
    if (node.type() == pugi::node_element)
      for (const char* name : {"s:id", "s:metadata", "s:ref"}) node.remove_attribute(name);
    if (node.type() == pugi::node_element && node != document.document_element())
      node.remove_attribute(("xmlns:" + std::string(dom::PrefixOf(node.name()))).c_str());
    return true;
  });
  for (pugi::xml_node node : gone) node.parent().remove_child(node);
  return dom::SaveDocument(document);
}

// The line of `text` where it first differs from `other` (of a long line,
// the part about the difference).
std::string FirstDifference(const std::string& text, const std::string& other) {
  const size_t at = static_cast<size_t>(std::ranges::mismatch(text, other).in1 - text.begin());
  const size_t line = text.rfind('\n', at == 0 ? 0 : at - 1);
  size_t start = line == std::string::npos ? 0 : line + 1;
  size_t end = std::min(text.find('\n', at), text.size());
  if (end - start > 160) start = std::max(start, at > 60 ? at - 60 : 0), end = std::min(end, at + 100);
  return text.substr(start, end - start);
}

// Every field a record does not hold, given (the first edit of it that is
// accepted) and then emptied as the field dialog empties it (every cell
// cleared, the changed ones sent), gives back the document byte for byte:
// every block of a minutiae record among them, and with a comment before
// every element, as real files hold them.
TEST_F(XmlEditInvariantTest, EveryFieldGivenAndEmptiedAgainGivesBackTheBytes) {
  const std::map<int, int> idcs = BuildEveryBlock();
  const std::string plain = Saved();
  ASSERT_EQ(fixture::SchemaErrors(plain), "") << "the fixture validates";
  for (const auto& [what, baseline] : Variants(plain)) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(fixture::OpenXml(baseline));
    ASSERT_EQ(fixture::SchemaErrors(baseline), "");
    ASSERT_TRUE(Saved() == baseline) << "the variant reads back as written";
    std::string failures;
    int given = 0;
    for (const auto& [type, idc] : idcs) {
      const XmlSetterTable& table = *XmlSetterTableOf(type);
      for (const int field : FieldsOf(table)) {
        if (Holds(type, idc, field) || GivenEdit(table, idc, field, baseline).empty()) continue;
        ++given;
        const std::string name = "Type-" + std::to_string(type) + " " + std::to_string(field);
        const XmlSetOutcome emptied = DialogEdit(type, idc, field, [](const std::string&) { return std::string(); });
        if (emptied.status != XmlSetStatus::kDone) failures += name + ": emptying refused: " + S().last_error + "\n";
        else if (Saved() != baseline) failures += name + ": emptied, differs at \"" + FirstDifference(Saved(), baseline) + "\"\n";
        if (Saved() != baseline) {
          ASSERT_TRUE(fixture::OpenXml(baseline));
        }
      }
    }
    EXPECT_EQ(failures, "");
    EXPECT_GE(given, 200) << "fields given";
  }
}

// Every optional block of a minutiae record (another block beside it), taken
// out field by field, each field's cells cleared as the field dialog clears
// them: in several orders, each of its fields last once (a field of a nested
// container among them), and for a block of few fields in every order. Each
// step is accepted; in the first two orders its answer names nothing exactly
// when the document validates; once its last field goes the block is gone
// and the document valid. With and without comments between the elements.
TEST_F(XmlEditInvariantTest, EveryOptionalBlockIsTakenOutFieldByFieldInAnyOrder) {
  const int idc = BuildEveryBlock().at(9);
  const std::string plain = Saved();
  const XmlSetterTable& table = *XmlSetterTableOf(9);
  int orders = 0;
  for (const auto& [what, baseline] : Variants(plain)) {
    SCOPED_TRACE(what);
    for (const char* block : {"biom:INCITSMinutiae", "itl:Minutiae", "biom:OtherMinutiae", "biom:ExtendedFeatureSetMinutiae"}) {
      SCOPED_TRACE(block);
      ASSERT_TRUE(fixture::OpenXml(baseline));
      std::vector<int> fields;
      for (const XmlSetterRow* row :
           xml_edit::RowsWritingIn(table, XmlFindRecordElement(9, idc), XmlFindRecordElement(9, idc).child(block)))
        if (row->field > 0 && Holds(9, idc, row->field) && std::ranges::find(fields, row->field) == fields.end())
          fields.push_back(row->field);
      ASSERT_GE(fields.size(), 3u);
      std::vector<std::vector<int>> each = {fields, {fields.rbegin(), fields.rend()}};
      if (fields.size() <= 4) {
        std::vector<int> order = fields;
        std::ranges::sort(order);
        while (std::ranges::next_permutation(order).found) each.push_back(order);
      } else {
        for (size_t last = 0; last + 1 < fields.size(); ++last) {
          std::vector<int> order = fields;
          std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(last) + 1, order.end());
          each.push_back(order);
        }
      }
      for (size_t k = 0; k < each.size(); ++k) {
        std::string order;
        for (const int field : each[k]) order += " " + std::to_string(field);
        SCOPED_TRACE("order" + order);
        ASSERT_TRUE(fixture::OpenXml(baseline));
        ++orders;
        // (A failed step ends only its order.)
        [&] {
          std::vector<int> emptied;
          const auto empty = [&](int field) {
            const XmlSetOutcome outcome = DialogEdit(9, idc, field, [](const std::string&) { return std::string(); });
            if (outcome.status == XmlSetStatus::kDone) emptied.push_back(field);
            return outcome;
          };
          for (const int field : each[k]) {
            if (std::ranges::find(emptied, field) != emptied.end()) continue;
            XmlSetOutcome outcome = empty(field);
            // A step refused names a step that is accepted (a delta's first
            // angle goes after the later ones), and is then accepted.
            if (const size_t named = S().last_error.find("empty field ");
                outcome.status != XmlSetStatus::kDone && named != std::string::npos) {
              const int first = std::stoi(S().last_error.substr(named + 12));
              ASSERT_NE(std::ranges::find(fields, first), fields.end()) << field << ": " << S().last_error;
              ASSERT_EQ(empty(first).status, XmlSetStatus::kDone) << first << ": " << S().last_error;
              outcome = empty(field);
            }
            ASSERT_EQ(outcome.status, XmlSetStatus::kDone) << field << ": " << S().last_error;
            if (k < 2) {
              EXPECT_EQ(outcome.note.empty(), fixture::SchemaErrors(Saved()) == "")
                  << field << ": " << outcome.note << fixture::SchemaErrors(Saved()).value_or("");
            }
          }
          EXPECT_EQ(XmlFindRecordElement(9, idc).child(block), pugi::xml_node()) << "the block stays";
          EXPECT_EQ(fixture::SchemaErrors(Saved()), "");
        }();
      }
    }
  }
  EXPECT_GE(orders, 60);
}

// A record holding two blocks of its choice (the legacy block and extended
// features), its fields emptied as the field dialog empties them in every
// order: each step is accepted, its answer naming nothing exactly when the
// document validates, or refused with the document as it was, and only where
// the block left is complete (one the record keeps, not being filled in).
// Every order whose steps are all accepted ends in one document,
// neither block left, the answer naming the choice. The orders are walked as
// the documents they reach: those reaching one with the same fields left go
// on as one.
TEST_F(XmlEditInvariantTest, TwoBlocksOfTheRecordsChoiceEmptiedInAnyOrderEndInOneDocument) {
  const int idc = Build(false).at(9);
  const std::vector<int> fields = {6, 10, 11, 12, 300, 380};
  for (const int field : fields) ASSERT_TRUE(Holds(9, idc, field)) << field;
  const unsigned all = (1u << fields.size()) - 1;
  for (const auto& [what, baseline] : Variants(Saved())) {
    SCOPED_TRACE(what);
    std::set<std::pair<unsigned, std::string>> seen;
    std::vector<std::pair<unsigned, std::string>> reached = {{0u, baseline}};
    std::set<std::pair<std::string, std::string>> ends;  // the document and the last answer
    std::set<int> lasts;                                 // the fields that end an order
    while (!reached.empty()) {
      const auto [done, document] = reached.back();
      reached.pop_back();
      for (size_t k = 0; k < fields.size(); ++k) {
        if (done & (1u << k)) continue;
        SCOPED_TRACE("field " + std::to_string(fields[k]) + " after " + std::to_string(done));
        ASSERT_TRUE(fixture::OpenXml(document));
        const XmlSetOutcome outcome = DialogEdit(9, idc, fields[k], [](const std::string&) { return std::string(); });
        if (outcome.status != XmlSetStatus::kDone) {
          EXPECT_TRUE(Saved() == document) << "a refused step changed the document";
          EXPECT_EQ(fixture::SchemaErrors(document), "")
              << "refused where a block was being filled in: " << S().last_error;
          continue;
        }
        const std::string now = Saved();
        EXPECT_EQ(outcome.note.empty(), fixture::SchemaErrors(now) == "")
            << outcome.note << fixture::SchemaErrors(now).value_or("");
        const unsigned next = done | (1u << k);
        if (next != all) {
          if (seen.insert({next, now}).second) reached.emplace_back(next, now);
          continue;
        }
        ends.insert({now, outcome.note});
        lasts.insert(fields[k]);
      }
    }
    ASSERT_EQ(ends.size(), 1u) << "the orders end in different documents";
    const auto& [end, note] = *ends.begin();
    EXPECT_EQ(end.find("<itl:Minutiae"), std::string::npos);
    EXPECT_EQ(end.find("<biom:ExtendedFeatureSetMinutiae"), std::string::npos);
    EXPECT_NE(note.find("one of field 10 (MIN)"), std::string::npos) << note;
    EXPECT_GE(lasts.size(), 4u) << "orders ending in most fields";
  }
}

// The last item of every field of items, one more given and then cut as the
// field dialog cuts it (each cell that shows a piece of it without that
// piece, the changed ones sent), gives back the document byte for byte,
// also where the new item holds a value in its first subfield only: an item
// goes once the subfields holding a value in it leave it out.
TEST_F(XmlEditInvariantTest, AnItemGivenAndCutAgainAsTheDialogCutsItGivesBackTheBytes) {
  const std::map<int, int> idcs = BuildEveryBlock();
  for (const auto& [what, baseline] : Variants(Saved())) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(fixture::OpenXml(baseline));
    std::string failures;
    std::vector<std::pair<int, int>> cut;
    for (const auto& [type, idc] : idcs) {
      const XmlSetterTable& table = *XmlSetterTableOf(type);
      std::vector<int> fields;
      for (const XmlSetterRow& row : table.rows)
        if (row.field > 0 && row.write != XmlWrite::kNothing && row.write != XmlWrite::kNoPlace &&
            row.match == XmlMatch::kSubfield && OfItems(type, row) &&
            std::ranges::find(fields, row.field) == fields.end())
          fields.push_back(row.field);
      for (const int field : fields) {
        for (const bool every : {true, false}) {
          if (XmlSetRecordFieldsOutcome(type, idc, field, OneItemMore(type, idc, field, every)).status !=
                  XmlSetStatus::kDone ||
              Saved() == baseline) {
            if (Saved() != baseline) {
              ASSERT_TRUE(fixture::OpenXml(baseline));
            }
            continue;
          }
          const std::string name = "Type-" + std::to_string(type) + " " + std::to_string(field) +
                                   (every ? "" : " (" + WritableSubfields(type, field).front() + " only)");
          const XmlSetOutcome outcome = CutLastItem(type, idc, field);
          cut.emplace_back(type, field);
          if (outcome.status != XmlSetStatus::kDone) failures += name + ": the cut refused: " + S().last_error + "\n";
          else if (Saved() != baseline) failures += name + ": cut, differs at \"" + FirstDifference(Saved(), baseline) + "\"\n";
          if (Saved() != baseline) {
            ASSERT_TRUE(fixture::OpenXml(baseline));
          }
        }
      }
    }
    EXPECT_EQ(failures, "");
    // Among them the fields whose items the dialog could not cut.
    std::vector<std::pair<int, int>> expected = {{16, 24}, {17, 24}, {99, 102}, {9, 135}, {9, 324}};
    for (const auto& [type, idc] : idcs)
      for (const int field : {995, 997})
        if (const XmlSetterRow* row = MatchSetterRow(*XmlSetterTableOf(type), field, field == 995 ? "ASC_ACN" : "SOR_SRN");
            row && OfItems(type, *row))
          expected.emplace_back(type, field);
    EXPECT_GE(expected.size(), 26u);
    for (const auto& field : expected)
      EXPECT_NE(std::ranges::find(cut, field), cut.end()) << "Type-" << field.first << " " << field.second << " not cut";
  }
}

// A new record of every type, made as the insert dialog makes it (from an
// image file, or field 3 given empty), then given what its answers name,
// the first alternative of each choice: every answer is exact (ExactAnswer)
// and the document ends valid.
TEST_F(XmlEditInvariantTest, ANewRecordOfEveryTypeFollowsItsAnswersToAValidDocument) {
  const std::string start = StartTransaction();
  int answered = 0;
  // (The insert dialog makes a Type-8 record of raw rows and the code they
  // are in, a case of its own.)
  for (const int type : {2, 4, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 98, 99}) {
    SCOPED_TRACE("Type-" + std::to_string(type));
    ASSERT_TRUE(fixture::OpenXml(start));
    const int idc = NewRecord(type);
    ASSERT_GE(idc, 0) << S().last_error;
    std::string note = NeedsOf(type, idc);
    answered += !note.empty();
    for (int step = 0; step < 6 && !note.empty(); ++step) {
      EXPECT_EQ(ExactAnswer(type, idc, note), "") << note;
      GiveNamed(type, idc, note);
      note = NeedsOf(type, idc);
    }
    EXPECT_EQ(note, "");
    EXPECT_EQ(fixture::SchemaErrors(Saved()), "");
  }
  EXPECT_GE(answered, 10) << "new records that need more";
}


// The elements on the paths the field's rows write (each choice of a step;
// the item of a field of items), or only those its values go into.
std::vector<std::string> OwnElements(const XmlSetterTable& table, int field, bool values_only) {
  std::vector<std::string> elements;
  for (const XmlSetterRow& row : table.rows) {
    if (row.field != field) continue;
    std::vector<std::string> paths = SetterRowPaths(table, row);
    if (!row.item.empty()) paths.push_back(std::string(row.path) + "/" + std::string(row.item));
    for (const std::string& path : paths) {
      const std::vector<std::string> steps = Split(path, '/');
      for (size_t k = values_only ? steps.size() - 1 : 0; k < steps.size(); ++k)
        for (const std::string& choice : Split(steps[k], '|')) elements.push_back(choice);
    }
  }
  return elements;
}

// A new record of every type, made as the insert dialog makes it, and the
// same record once given what its answers name: every field it does not
// hold, given (the first edit of it accepted) and emptied as the field
// dialog empties it, gives back the document byte for byte, or is refused
// naming a value of its own the record must keep. With and without
// additions between and on the elements (a failure listed once, with the
// first variant it is seen in). Each field the record given what it needs
// holds, emptied, is accepted or refused with the document as it was; a
// refusal that names a step names one that is then accepted, and the edit
// after it.
TEST_F(XmlEditInvariantTest, EveryFieldGivenToANewRecordAndEmptiedAgainGivesBackTheBytes) {
  const std::string start = StartTransaction();
  std::string failures;
  std::vector<std::string> seen;
  int given = 0, followed = 0;
  // (Image records also as the insert dialog makes one without its image.)
  std::vector<std::pair<int, bool>> made;
  for (const int type : {2, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 98, 99}) made.emplace_back(type, false);
  for (const int type : {10, 13, 14, 15, 16, 17, 19, 20, 21}) made.emplace_back(type, true);
  for (const auto& [type, empty] : made) {
    ASSERT_TRUE(fixture::OpenXml(start));
    const int idc = NewRecord(type, empty);
    ASSERT_GE(idc, 0) << "Type-" << type << ": " << S().last_error;
    const XmlSetterTable& table = *XmlSetterTableOf(type);
    std::vector<std::string> records = {Saved()};
    for (int step = 0; step < 6 && !NeedsOf(type, idc).empty(); ++step) GiveNamed(type, idc, NeedsOf(type, idc));
    if (Saved() != records.front()) records.push_back(Saved());
    for (const std::string& record : records)
      for (const auto& [what, baseline] : Variants(record)) {
        ASSERT_TRUE(fixture::OpenXml(baseline));
        ASSERT_TRUE(Saved() == baseline) << what << ": the variant reads back as written";
        const std::string name_end = std::string(empty ? " without its image" : "") +
                                     (record == records.front() ? " as made" : " given what it needs");
        for (const int field : FieldsOf(table)) {
          if (Holds(type, idc, field) || GivenEdit(table, idc, field, baseline).empty()) continue;
          ++given;
          std::string failed;
          messages.clear();
          const std::string given_document = Saved();
          const auto empty_again = [&, type = type, idc = idc, field = field] {
            return DialogEdit(type, idc, field, [](const std::string&) { return std::string(); }).status ==
                   XmlSetStatus::kDone;
          };
          const XmlSetOutcome emptied = DialogEdit(type, idc, field, [](const std::string&) { return std::string(); });
          if (emptied.status != XmlSetStatus::kDone) {
            if (!RefusedForItsOwnValue(table, field, Said())) failed = ": emptying refused: " + Said();
            else if (Saved() != given_document) failed = ": refused, but the document changed";
            else if (const std::string after = FollowNamedStep(type, idc, Said(), empty_again, followed); !after.empty())
              failed = ": " + after;
          } else if (Saved() != baseline) {
            failed = ": emptied, differs at \"" + FirstDifference(Saved(), baseline) + "\"";
          }
          const std::string name = "Type-" + std::to_string(type) + " " + std::to_string(field) + name_end;
          if (!failed.empty() && std::ranges::find(seen, name + failed) == seen.end()) {
            seen.push_back(name + failed);
            failures += name + " (" + what + ")" + failed + "\n";
          }
          if (Saved() != baseline) {
            ASSERT_TRUE(fixture::OpenXml(baseline));
          }
        }
      }
    // Each field the record given what it needs holds, emptied: accepted, or
    // refused with the document as it was.
    for (const int field : records.size() > 1 ? FieldsOf(table) : std::vector<int>()) {
      ASSERT_TRUE(fixture::OpenXml(records.back()));
      if (!Holds(type, idc, field)) continue;
      messages.clear();
      const auto empty_again = [&, type = type, idc = idc, field = field] {
        return DialogEdit(type, idc, field, [](const std::string&) { return std::string(); }).status ==
               XmlSetStatus::kDone;
      };
      if (empty_again()) continue;
      const std::string name = "Type-" + std::to_string(type) + " " + std::to_string(field) +
                               (empty ? " without its image" : "") + " held, emptied: ";
      if (Saved() != records.back()) failures += name + "refused, but the document changed\n";
      else if (const std::string failed = FollowNamedStep(type, idc, Said(), empty_again, followed); !failed.empty())
        failures += name + failed + "\n";
    }
  }
  EXPECT_EQ(failures, "");
  EXPECT_GE(given, 1000) << "fields given";
  EXPECT_GE(followed, 2) << "steps named";
}

// Every field a record holds, emptied as the field dialog empties it, takes
// out its own values only: refused with the document as it was, or
// accepted with every other field of the record showing what it showed; a
// refusal that names a step names one that is then accepted, and the edit
// after it. With additions between and on the elements the edit is judged
// the same and gives, the additions aside, the same document.
TEST_F(XmlEditInvariantTest, EveryHeldFieldEmptiedTakesOutItsOwnValuesOnlyWhateverLiesBetweenTheElements) {
  const std::map<int, int> idcs = BuildEveryBlock();
  const std::string plain = Saved();
  // Without additions: each emptied field's (accepted, document).
  std::map<std::pair<int, int>, std::pair<bool, std::string>> judged;
  std::string failures;
  int emptied = 0, followed = 0;
  for (const auto& [what, baseline] : Variants(plain)) {
    ASSERT_TRUE(fixture::OpenXml(baseline));
    ASSERT_EQ(fixture::SchemaErrors(baseline), "") << what;
    for (const auto& [type, idc] : idcs) {
      const std::vector<int> fields = FieldsOf(*XmlSetterTableOf(type));
      std::map<int, std::string> before;
      for (const int field : fields) before[field] = FieldShown(type, idc, field);
      for (const int field : fields) {
        if (!Holds(type, idc, field)) continue;
        ++emptied;
        const std::string name = "Type-" + std::to_string(type) + " " + std::to_string(field) + " emptied";
        messages.clear();
        const bool done =
            DialogEdit(type, idc, field, [](const std::string&) { return std::string(); }).status == XmlSetStatus::kDone;
        const std::string after = Saved();
        if (!done && after != baseline) failures += name + " (" + what + "): refused, but the document changed\n";
        for (const int other : fields)
          if (done && other != field && FieldShown(type, idc, other) != before[other])
            failures += name + " (" + what + "): field " + std::to_string(other) + " showed \"" + before[other] +
                        "\", now \"" + FieldShown(type, idc, other) + "\"\n";
        if (what == Variants(plain).front().first) {
          judged[{type, field}] = {done, after};
        } else if (const auto& [plain_done, plain_after] = judged[{type, field}]; done != plain_done) {
          failures += name + " (" + what + "): " + (done ? "accepted" : "refused: " + Said()) + ", " +
                      (plain_done ? "accepted" : "refused") + " without them\n";
        } else if (const std::string stripped = Stripped(after); done && stripped != Stripped(plain_after)) {
          failures += name + " (" + what + "): differs from without them at \"" +
                      FirstDifference(stripped, Stripped(plain_after)) + "\"\n";
        }
        // A refusal that names a step names one that is then accepted, and
        // the edit after it.
        if (!done && what == Variants(plain).front().first)
          if (const std::string failed = FollowNamedStep(type, idc, Said(), [&, type = type, idc = idc, field = field] {
                return DialogEdit(type, idc, field, [](const std::string&) { return std::string(); }).status ==
                       XmlSetStatus::kDone;
              }, followed);
              !failed.empty())
            failures += name + ": " + failed + "\n";
        if (Saved() != baseline) {
          ASSERT_TRUE(fixture::OpenXml(baseline));
        }
      }
    }
  }
  EXPECT_EQ(failures, "");
  EXPECT_GE(emptied, 360) << "fields emptied";
  EXPECT_GE(followed, 1) << "steps named";
}

// Every value a record holds, as plain text and as CDATA sections: each held
// field written back as the field dialog shows it, every subfield in one
// edit, changes no byte; each value (a subfield's, or a field's without
// subfields) given with a character more is judged the same either way
// and, accepted, shows exactly what was typed, every field of the record
// showing the same and the documents the same but for the CDATA left in
// the values the edit did not touch.
TEST_F(XmlEditInvariantTest, EveryValueAsTextOrAsCdataIsWrittenBackAndChangedAlike) {
  const std::map<int, int> idcs = BuildEveryBlock();
  const std::string plain = Saved();
  const std::string cdata = WithCdata(plain);
  ASSERT_NE(cdata.find("<![CDATA[TCN1]]>"), std::string::npos);
  ASSERT_EQ(fixture::SchemaErrors(cdata), "");
  // Without CDATA: each change's (accepted, fields shown, document).
  std::map<std::string, std::tuple<bool, std::string, std::string>> judged;
  std::vector<std::string> accepted;
  std::string failures;
  for (const std::string* baseline : {&plain, &cdata}) {
    const std::string what = baseline == &plain ? " (text)" : " (CDATA)";
    ASSERT_TRUE(fixture::OpenXml(*baseline));
    ASSERT_TRUE(Saved() == *baseline) << what << ": the document reads back as written";
    for (const auto& [type, idc] : idcs) {
      const XmlSetterTable& table = *XmlSetterTableOf(type);
      const std::vector<int> fields = FieldsOf(table);
      const auto all_shown = [&, type = type, idc = idc] {
        std::string shown;
        for (const int field : fields) shown += std::to_string(field) + "=" + FieldShown(type, idc, field) + "\n";
        return shown;
      };
      const auto restore = [&] {
        if (Saved() != *baseline) {
          ASSERT_TRUE(fixture::OpenXml(*baseline));
        }
      };
      for (const int field : fields) {
        if (!Holds(type, idc, field)) continue;
        const std::string name = "Type-" + std::to_string(type) + " " + std::to_string(field);
        // Each value: (mnemonic, shown); "" for a field without subfields.
        std::vector<std::pair<std::string, std::string>> values;
        for (const SubfieldEntry& entry : SubfieldEntries(type, field))
          if (const XmlSetterRow* row = MatchSetterRow(table, field, entry.mnemonic);
              row && row->write != XmlWrite::kNothing)
            values.emplace_back(entry.mnemonic,
                                StoredSubfieldText(type, RecordIndexOfIdc(type, idc), entry.mnemonic).value_or(""));
        const bool whole = SubfieldEntries(type, field).empty();
        if (const XmlSetterRow* row = MatchSetterRow(table, field, ""); whole && row && row->write != XmlWrite::kNothing)
          values.emplace_back("", FieldShown(type, idc, field));
        if (values.empty()) continue;
        const auto edit = [&, type = type, idc = idc](const std::vector<std::pair<std::string, std::string>>& rows) {
          messages.clear();
          if (whole) return XmlSetRecordFieldOutcome(type, idc, field, "", rows.front().second).status;
          std::vector<ChangedSubfield> changed;
          for (const auto& [mnemonic, value] : rows) changed.push_back({mnemonic, value});
          return XmlSetRecordFieldsOutcome(type, idc, field, changed).status;
        };
        if (const XmlSetStatus status = edit(values); status != XmlSetStatus::kDone || Saved() != *baseline)
          failures += name + what + ": written back as shown, " +
                      (status != XmlSetStatus::kDone ? "refused: " + Said()
                                                     : "differs at \"" + FirstDifference(Saved(), *baseline) + "\"") +
                      "\n";
        restore();
        for (const auto& [mnemonic, held] : values) {
          if (held.empty()) continue;
          const std::string typed = held + "X";
          const std::string change = name + (mnemonic.empty() ? "" : " " + mnemonic) + " \"" + held + "\" to \"" + typed + "\"";
          const bool done = edit({{mnemonic, typed}}) == XmlSetStatus::kDone;
          const std::string after = Saved();
          const std::string shown =
              whole ? FieldShown(type, idc, field)
                    : StoredSubfieldText(type, RecordIndexOfIdc(type, idc), mnemonic).value_or("");
          if (!done && after != *baseline) failures += change + what + ": refused, but the document changed\n";
          if (done && shown != typed) failures += change + what + ": shows \"" + shown + "\"\n";
          if (baseline == &plain) {
            judged[change] = {done, all_shown(), after};
            if (done) accepted.push_back(change);
          } else if (const auto& [plain_done, plain_shown, plain_after] = judged[change]; done != plain_done) {
            failures += change + what + ": " + (done ? "accepted" : "refused: " + Said()) + ", " +
                        (plain_done ? "accepted" : "refused") + " as text\n";
          } else if (done && all_shown() != plain_shown) {
            failures += change + what + ": the record shows \"" + FirstDifference(all_shown(), plain_shown) +
                        "\", as text \"" + FirstDifference(plain_shown, all_shown()) + "\"\n";
          } else if (done && Stripped(after) != Stripped(plain_after)) {
            failures += change + what + ": differs from as text at \"" +
                        FirstDifference(Stripped(after), Stripped(plain_after)) + "\"\n";
          }
          restore();
        }
      }
    }
  }
  EXPECT_EQ(failures, "");
  // Free texts among them: the transaction's control number, and a Type-9's.
  EXPECT_NE(std::ranges::find(accepted, "Type-1 9 \"TCN1\" to \"TCN1X\""), accepted.end());
  EXPECT_TRUE(std::ranges::any_of(accepted, [](const std::string& change) { return change.starts_with("Type-9 "); }));
  EXPECT_GE(accepted.size(), 20u) << "changes accepted";
}

// Two fields whose values are all an element holds (found from the setter
// tables: the lowest element below a record that rows of exactly two held
// fields write into, one the record may do without; a delta's position and
// angles among them), each emptied first, in both orders, as the field
// dialog empties it: each step accepted, the other field showing what it
// showed after the first, the element gone after the second and the document
// valid. Where both are fields of items, each given a second item, the last
// item of either cut as the dialog cuts it keeps the other's. With and
// without additions between and on the elements, the same documents once
// the additions are stripped.
TEST_F(XmlEditInvariantTest, TwoFieldsOfOneElementAreEachEmptiedOrCutKeepingTheOthersValues) {
  const std::map<int, int> idcs = BuildEveryBlock();
  const std::string plain = Saved();
  struct Shared {
    int type;
    int a, b;
    std::string element;
  };
  std::vector<Shared> shared;
  for (const auto& [type, idc] : idcs) {
    const pugi::xml_node record = XmlFindRecordElement(type, idc);
    const auto fields_in = [&, type = type, idc = idc](pugi::xml_node element) {
      std::vector<int> fields;
      for (const XmlSetterRow* row : xml_edit::RowsWritingIn(*XmlSetterTableOf(type), record, element))
        if (row->field > 0 && Holds(type, idc, row->field) && std::ranges::find(fields, row->field) == fields.end())
          fields.push_back(row->field);
      std::ranges::sort(fields);
      return fields;
    };
    dom::ForEachInSubtree(record, [&, type = type](pugi::xml_node element) {
      if (element == record || element.type() != pugi::node_element || !OfElements(element) ||
          dom::IsRequiredChild(element.parent(), element))
        return true;
      const std::vector<int> fields = fields_in(element);
      if (fields.size() != 2 || std::ranges::any_of(element.children(), [&](pugi::xml_node child) {
            return child.type() == pugi::node_element && OfElements(child) && fields_in(child) == fields;
          }))
        return true;
      if (std::ranges::none_of(shared, [&](const Shared& s) { return s.type == type && s.a == fields[0] && s.b == fields[1]; }))
        shared.push_back({type, fields[0], fields[1], element.name()});
      return true;
    });
  }
  ASSERT_TRUE(std::ranges::any_of(shared, [](const Shared& s) { return s.type == 9 && s.a == 140 && s.b == 141; }))
      << "9.140 and 9.141 share the delta";
  // The record's elements of the name.
  const auto count = [](pugi::xml_node record, const std::string& name) {
    size_t n = 0;
    dom::ForEachInSubtree(record, [&](pugi::xml_node node) { return n += name == node.name(), true; });
    return n;
  };
  std::string failures;
  std::map<std::string, std::string> ends;  // without additions: each sequence's document
  for (const auto& [what, baseline] : Variants(plain)) {
    const bool first = what == Variants(plain).front().first;
    for (const Shared& pair : shared) {
      const int type = pair.type, idc = idcs.at(type);
      const std::string element = "Type-" + std::to_string(type) + " " + pair.element + " ";
      for (const auto& [one, other] : {std::pair{pair.a, pair.b}, {pair.b, pair.a}}) {
        const std::string name = element + std::to_string(one) + " then " + std::to_string(other) + " emptied (" + what + ")";
        ASSERT_TRUE(fixture::OpenXml(baseline));
        const size_t held = count(XmlFindRecordElement(type, idc), pair.element);
        const std::string shown = FieldShown(type, idc, other);
        const auto empty = [&](int field) {
          messages.clear();
          return DialogEdit(type, idc, field, [](const std::string&) { return std::string(); }).status ==
                 XmlSetStatus::kDone;
        };
        // A refusal may only name the other field as the step to take
        // first (a delta's first angle goes after the later ones).
        const bool first_done = empty(one);
        if (!first_done && Said().find("empty field " + std::to_string(other) + " first") == std::string::npos) {
          failures += name + ": " + std::to_string(one) + " refused: " + Said() + "\n";
          continue;
        }
        if (first_done && FieldShown(type, idc, other) != shown)
          failures += name + ": after " + std::to_string(one) + ", field " + std::to_string(other) + " showed \"" +
                      shown + "\", now \"" + FieldShown(type, idc, other) + "\"\n";
        const std::string one_shown = FieldShown(type, idc, one);
        if (!empty(other)) {
          failures += name + ": " + std::to_string(other) + " refused: " + Said() + "\n";
          continue;
        }
        if (!first_done && FieldShown(type, idc, one) != one_shown)
          failures += name + ": after " + std::to_string(other) + ", field " + std::to_string(one) + " showed \"" +
                      one_shown + "\", now \"" + FieldShown(type, idc, one) + "\"\n";
        if (!first_done && !empty(one)) {
          failures += name + ": " + std::to_string(one) + " refused after " + std::to_string(other) + ": " + Said() + "\n";
          continue;
        }
        const std::string errors = fixture::SchemaErrors(Saved()).value_or("");
        const std::string plain_end = first ? Saved() : Stripped(ends[name.substr(0, name.rfind(" ("))]);
        if (first) ends[name.substr(0, name.rfind(" ("))] = Saved();
        if (count(XmlFindRecordElement(type, idc), pair.element) != held - 1)
          failures += name + ": " + pair.element + " stays\n";
        else if (!errors.empty())
          failures += name + ": invalid: " + errors.substr(0, errors.find('\n')) + "\n";
        else if (!first && Stripped(Saved()) != plain_end)
          failures += name + ": differs from without them at \"" + FirstDifference(Stripped(Saved()), plain_end) + "\"\n";
      }
      // Cut by item: both fields given a second item.
      const auto of_items = [&](int field) {
        return std::ranges::any_of(XmlSetterTableOf(type)->rows,
                                   [&](const XmlSetterRow& row) { return row.field == field && OfItems(type, row); });
      };
      if (!of_items(pair.a) || !of_items(pair.b)) continue;
      ASSERT_TRUE(fixture::OpenXml(baseline));
      bool two = true;
      for (const int field : {pair.a, pair.b}) {
        messages.clear();
        if (XmlSetRecordFieldsOutcome(type, idc, field, OneItemMore(type, idc, field, true, 1)).status !=
            XmlSetStatus::kDone) {
          failures += element + std::to_string(field) + " (" + what + "): a second item refused: " + Said() + "\n";
          two = false;
        }
      }
      if (!two) continue;
      const std::string items = Saved();
      for (const auto& [one, other] : {std::pair{pair.a, pair.b}, {pair.b, pair.a}}) {
        ASSERT_TRUE(fixture::OpenXml(items));
        const std::string shown = FieldShown(type, idc, other);
        messages.clear();
        const std::string name = element + std::to_string(one) + "'s second item cut (" + what + ")";
        const bool done = CutLastItem(type, idc, one).status == XmlSetStatus::kDone;
        // (A refusal names the other field's cut of its item as the step to
        // take first.)
        if (!done && Said().find("cut item " + std::to_string(ItemsShown(type, idc, other)) + " of field " +
                                 std::to_string(other) + " first") != std::string::npos) {
          const std::string one_shown = FieldShown(type, idc, one);
          messages.clear();
          if (CutLastItem(type, idc, other).status != XmlSetStatus::kDone)
            failures += name + ": the other's cut refused: " + Said() + "\n";
          else if (FieldShown(type, idc, one) != one_shown)
            failures += name + ": the other's cut changed field " + std::to_string(one) + "\n";
          else if (messages.clear(); CutLastItem(type, idc, one).status != XmlSetStatus::kDone)
            failures += name + ": refused after the other's cut: " + Said() + "\n";
        } else if (!done)
          failures += name + ": refused: " + Said() + "\n";
        else if (FieldShown(type, idc, other) != shown)
          failures += name + ": field " + std::to_string(other) + " showed \"" + shown + "\", now \"" +
                      FieldShown(type, idc, other) + "\"\n";
      }
    }
  }
  EXPECT_EQ(failures, "");
  EXPECT_GE(shared.size(), 4u);
}

// The text with s:id="d1" on the minutiae record's first delta and
// s:metadata="d1" on its first element of the name (`referrer`), the
// structures namespace declared on the root where it is not.
std::string WithDeltaReferred(const std::string& text, const char* referrer,
                              const char* named = "biom:FingerprintPatternDeltaLocation") {
  pugi::xml_document document;
  EXPECT_TRUE(Read(document, text));
  pugi::xml_node root = document.document_element();
  if (!root.attribute("xmlns:s")) root.append_attribute("xmlns:s").set_value("http://niem.gov/niem/structures/2.0");
  const pugi::xml_node record = root.child("itl:PackageMinutiaeRecord");
  EXPECT_TRUE(record);
  const auto first = [&](const char* name) {
    pugi::xml_node found;
    dom::ForEachInSubtree(record, [&](pugi::xml_node node) {
      if (std::string_view(node.name()) == name) found = node;
      return !found;
    });
    EXPECT_TRUE(found) << name;
    return found;
  };
  first(named).append_attribute("s:id").set_value("d1");
  first(referrer).append_attribute("s:metadata").set_value("d1");
  return dom::SaveDocument(document);
}

// An element whose s:id another element's structures reference names holds
// a value: the delta emptied field by field stays, short, the answer naming
// what it needs, and the reference keeps naming it; once the reference goes
// (its field emptied) the delta goes too, in any order of the same
// emptyings, ending as the same emptyings end without the reference. A value
// so named is not emptied.
TEST_F(XmlEditInvariantTest, AnElementAReferenceNamesStaysUntilTheReferenceGoes) {
  const int idc = Build().at(9);
  const std::string plain = Saved();
  const auto empty = [&](int field) {
    SCOPED_TRACE("field " + std::to_string(field));
    const XmlSetOutcome outcome = DialogEdit(9, idc, field, [](const std::string&) { return std::string(); });
    EXPECT_EQ(outcome.status, XmlSetStatus::kDone) << S().last_error;
    EXPECT_EQ(outcome.note.find("still need") == std::string::npos, fixture::SchemaErrors(Saved()) == "")
        << outcome.note << fixture::SchemaErrors(Saved()).value_or("");
    return outcome;
  };
  // The record's impression code, which the record keeps, names the delta.
  const std::string referred = WithDeltaReferred(plain, "biom:MinutiaeImpressionCaptureCategoryCode");
  ASSERT_EQ(fixture::SchemaErrors(referred), "");
  ASSERT_TRUE(fixture::OpenXml(referred));
  empty(141);
  const XmlSetOutcome last = empty(140);
  EXPECT_NE(Saved().find("s:id=\"d1\""), std::string::npos) << "the delta named went";
  EXPECT_EQ(fixture::SchemaErrors(Saved()).value_or("").find("names no element"), std::string::npos);
  EXPECT_NE(last.note.find("field 140"), std::string::npos) << last.note;
  // The finger position, an optional field, names it: every order ends alike.
  ASSERT_TRUE(fixture::OpenXml(plain));
  for (const int field : {141, 140, 6}) empty(field);
  const std::string without = Saved();
  const std::string named = WithDeltaReferred(plain, "biom:MinutiaeFingerPositionCode");
  ASSERT_EQ(fixture::SchemaErrors(named), "");
  for (const std::vector<int>& order : {std::vector<int>{141, 140, 6}, {141, 6, 140}, {6, 141, 140}}) {
    SCOPED_TRACE("order " + std::to_string(order[0]) + " " + std::to_string(order[1]) + " " + std::to_string(order[2]));
    ASSERT_TRUE(fixture::OpenXml(named));
    // The reference goes with the finger position, and the answer says so.
    for (const int field : order)
      EXPECT_EQ(empty(field).note.starts_with("The reference s:metadata \"d1\" of biom:MinutiaeFingerPositionCode in "
                                              "the Type-9 record, IDC " + std::to_string(idc) + " went with it."),
                field == 6);
    EXPECT_EQ(Saved().find("s:id=\"d1\""), std::string::npos) << "the delta stays";
    EXPECT_EQ(Stripped(Saved()), Stripped(without));
  }
  // A value another element names cannot be emptied (an element of a value
  // cannot stay empty): refused, the document as it was.
  const std::string value =
      WithDeltaReferred(plain, "biom:MinutiaeImpressionCaptureCategoryCode", "biom:MinutiaeFingerPositionCode");
  ASSERT_EQ(fixture::SchemaErrors(value), "");
  ASSERT_TRUE(fixture::OpenXml(value));
  EXPECT_EQ(DialogEdit(9, idc, 6, [](const std::string&) { return std::string(); }).status, XmlSetStatus::kRefused);
  EXPECT_TRUE(Saved() == value) << "the refused edit changed the document";
  EXPECT_NE(S().last_error.find("s:id \"d1\""), std::string::npos) << S().last_error;
  // The schema check sees a reference that names no element.
  std::string dangling = referred;
  dangling.replace(dangling.find("s:id=\"d1\""), 9, "s:id=\"d2\"");
  EXPECT_NE(fixture::SchemaErrors(dangling).value_or("").find("\"d1\" names no element"), std::string::npos);
}

// An s:id given to the nth element of the name below the record of the type
// (the record element itself by its own name), or another attribute so given.
struct IdGiven {
  int type;
  const char* element;
  size_t nth;
  const char* id;  // the attribute's value
  const char* attribute = "s:id";
};

// The record element of the type in the document (the first).
pugi::xml_node RecordOfType(pugi::xml_node root, int type) {
  for (pugi::xml_node record = root.first_child(); record; record = record.next_sibling())
    if (std::string_view(record.child("biom:RecordCategoryCode").text().get()) == std::to_string(type)) return record;
  return {};
}

// The structures namespace, as IdGiven declares it on an element.
constexpr const char* kStructures = "http://niem.gov/niem/structures/2.0";

// The text with each s:id of `ids` given and `attribute`="`names`" on the
// first `referrer` of the record of type `from` (0: of the root, the root
// itself first) where one is given, and on the first `also` of the record
// of type `also_from` where one is given, the structures namespace declared
// on the root where it is not, or, `below`, only where `ids` declare it.
std::string WithReference(const std::string& text, const std::vector<IdGiven>& ids, int from, const char* referrer,
                          const char* attribute, const char* names, int also_from, const char* also,
                          bool below = false) {
  pugi::xml_document document;
  EXPECT_TRUE(Read(document, text));
  pugi::xml_node root = document.document_element();
  if (below) root.remove_attribute("xmlns:s");
  if (!below && !root.attribute("xmlns:s")) root.append_attribute("xmlns:s").set_value(kStructures);
  const auto nth = [&](int type, const char* name, size_t n) {
    pugi::xml_node found;
    dom::ForEachInSubtree(type == 0 ? root : RecordOfType(root, type), [&](pugi::xml_node node) {
      if (std::string_view(node.name()) == name && --n == 0) found = node;
      return !found;
    });
    EXPECT_TRUE(found) << "Type-" << type << " " << name;
    return found;
  };
  for (const IdGiven& given : ids)
    nth(given.type, given.element, given.nth).append_attribute(given.attribute).set_value(given.id);
  if (referrer) nth(from, referrer, 1).append_attribute(attribute).set_value(names);
  if (also) nth(also_from, also, 1).append_attribute(attribute).set_value(names);
  return dom::SaveDocument(document);
}

// An element a structures reference names, at any depth, is kept by every
// edit until the reference goes: emptying it, or what holds it, is refused
// naming the s:id, the element that names it and that step, the document as
// it was; a refusal it causes names no other step. Each reference is found
// however it is written (an id among several, s:linkMetadata), and one held
// by an element that goes lets what it named go. Every case ends with no
// reference naming nothing.
TEST_F(XmlEditInvariantTest, AnElementAReferenceNamesIsKeptAtAnyDepthAndARefusalNamesTheReference) {
  const std::map<int, int> idcs = Build();
  const std::string plain = Saved();
  // The same with every block of the Type-9 record.
  for (const int field : {138, 139, 176, 177, 178}) GiveField(9, idcs.at(9), field);
  const std::string every_block = Saved();
  // A field emptied as the field dialog empties it (or its last item cut,
  // or the subfields given changed): accepted, its answer naming the
  // references that went with what it took out (`went`, one a line), or
  // refused naming each of `refused`.
  struct Step {
    int type;
    int field;
    std::vector<std::string> refused = {};
    bool cut = false;
    std::vector<ChangedSubfield> subfields = {};
    std::string went = {};
    std::string value = {};  // given in place of emptying
  };
  struct Case {
    const char* what;
    std::vector<IdGiven> ids;
    int from;
    const char* referrer;  // null: none beyond those `ids` give
    const char* attribute;
    const char* names;
    std::vector<Step> steps;
    const char* absent = "";  // text the document then no longer holds
    bool every = false;       // on the records with every Type-9 block
    int also_from = 0;        // a second referrer, of the record of this type, naming the same
    const char* also = nullptr;
    const std::string* base = nullptr;  // the records it starts from, where not Build's
    bool held_empty = false;            // the start holds a value empty, which the schemas refuse
    bool below = false;                 // the structures prefix declared only where `ids` declare it
  };
  const std::string take_out = "take that reference out";
  // The referrer named with the record that holds it.
  const std::string in_this = " in this record refers to";
  const std::string type2 = "the Type-2 record, IDC " + std::to_string(idcs.at(2)) + " refers to";
  // The answer's line for a reference that went with its element.
  const auto went = [&](const char* reference, int type, const char* element) {
    return std::string("The reference ") + reference + " of " + element + " in the Type-" + std::to_string(type) +
           " record, IDC " + std::to_string(idcs.at(type)) + " went with it.";
  };
  // 2.055 holding the value in place of 2.056's range (its choice's other alternative).
  const auto offence_at = [&](const char* when) {
    EXPECT_TRUE(fixture::OpenXml(plain));
    EXPECT_EQ(DialogEdit(2, idcs.at(2), 56, [](const std::string&) { return std::string(); }).status,
              XmlSetStatus::kDone);
    EXPECT_EQ(XmlSetRecordField(2, idcs.at(2), 55, "", when), idcs.at(2)) << S().last_error;
    return Saved();
  };
  const std::string dated = offence_at("2016-12-17T10:00:00Z"), dated_day = offence_at("2016-12-17");
  // The Type-9 record with its core position (9.8), its vertical held
  // empty, as real files hold some values.
  const std::string cored = [&] {
    EXPECT_TRUE(fixture::OpenXml(plain));
    const std::vector<ChangedSubfield> core = {{"CRP_MXC", "3"}, {"CRP_MYC", "44"}};
    EXPECT_EQ(XmlSetRecordFieldsOutcome(9, idcs.at(9), 8, core).status, XmlSetStatus::kDone) << S().last_error;
    std::string text = Saved();
    const std::string vertical = "<biom:PositionVerticalCoordinateValue>44</biom:PositionVerticalCoordinateValue>";
    EXPECT_NE(text.find(vertical), std::string::npos);
    return text.replace(text.find(vertical), vertical.size(), "<biom:PositionVerticalCoordinateValue/>");
  }();
  // The Type-2 record with two aliases, the second's surname held empty.
  const std::string aliased = [&] {
    EXPECT_TRUE(fixture::OpenXml(plain));
    const std::vector<ChangedSubfield> aliases = {{"AKA_NM2", std::string("A") + kRS + "B"},
                                                  {"AKA_NM4", std::string("X") + kRS + "Y"}};
    EXPECT_EQ(XmlSetRecordFieldsOutcome(2, idcs.at(2), 34, aliases).status, XmlSetStatus::kDone) << S().last_error;
    std::string text = Saved();
    const std::string surname = "<nc:PersonSurName>Y</nc:PersonSurName>";
    EXPECT_NE(text.find(surname), std::string::npos);
    return text.replace(text.find(surname), surname.size(), "<nc:PersonSurName></nc:PersonSurName>");
  }();
  // The region of interest's polygon given anew (it holds three vertices).
  const std::vector<ChangedSubfield> new_polygon = {{"ROI_ROP", "2, 2, 8, 2, 8, 8"}};
  // The structures prefix declared where it is needed, not on the root: on
  // the Type-14 record and on the minutiae record's delta.
  const std::vector<IdGiven> declared_below = {{14, "itl:PackageFingerprintImageRecord", 1, kStructures, "xmlns:s"},
                                               {9, "biom:FingerprintPatternDeltaLocation", 1, kStructures, "xmlns:s"}};
  const auto joined = [](std::vector<IdGiven> ids, const std::vector<IdGiven>& more) {
    ids.insert(ids.end(), more.begin(), more.end());
    return ids;
  };
  // The delta's angles 2 and 3, naming two elements of the Type-14 record,
  // go with 141: named in that order.
  const std::vector<IdGiven> angles_naming = {{14, "biom:PositionHorizontalCoordinateValue", 1, "q1"},
                                              {14, "biom:FingerPositionCode", 1, "q2"},
                                              {9, "biom:ImageLocationThetaAngleMeasure", 3, "q1", "s:metadata"},
                                              {9, "biom:ImageLocationThetaAngleMeasure", 4, "q2", "s:metadata"}};
  const std::vector<Step> angles_emptied = {
      {9, 141, {}, false, {}, went("s:metadata \"q1\"", 9, "biom:ImageLocationThetaAngleMeasure") + "\n" +
                              went("s:metadata \"q2\"", 9, "biom:ImageLocationThetaAngleMeasure")}};
  // The delta's horizontal (a first child), vertical and angle 1, each
  // naming the Type-14 record, go with the delta once 141 and then 140 are
  // emptied: named in that order.
  const std::vector<IdGiven> delta_naming = {{14, "itl:PackageFingerprintImageRecord", 1, "r14"},
                                             {9, "biom:PositionHorizontalCoordinateValue", 3, "r14", "s:metadata"},
                                             {9, "biom:PositionVerticalCoordinateValue", 3, "r14", "s:metadata"},
                                             {9, "biom:ImageLocationThetaAngleMeasure", 2, "r14", "s:metadata"}};
  const std::vector<Step> delta_emptied = {
      {9, 141},
      {9, 140, {}, false, {}, went("s:metadata \"r14\"", 9, "biom:PositionHorizontalCoordinateValue") + "\n" +
                              went("s:metadata \"r14\"", 9, "biom:PositionVerticalCoordinateValue") + "\n" +
                              went("s:metadata \"r14\"", 9, "biom:ImageLocationThetaAngleMeasure")}};
  const auto written_in_place = [&](const char* written, const char* named, const char* id) {
    return std::string("field 55 (DOO) cannot write ") + written + " in place of " + named +
           ": biom:FingerImpressionImage in the Type-13 record, IDC " + std::to_string(idcs.at(13)) + " refers to " +
           named + " by its s:id \"" + id + "\"; " + take_out + " first.";
  };
  const std::string type2_and_13 = "the Type-2 record, IDC " + std::to_string(idcs.at(2)) +
                                   " and biom:RecordCategoryCode in the Type-13 record, IDC " +
                                   std::to_string(idcs.at(13)) +
                                   " refer to biom:ImageLocationThetaAngleMeasure by its s:id \"a2\"";
  const Case cases[] = {
      {"a value inside an item: the item's field emptied", {{14, "biom:PositionHorizontalCoordinateValue", 1, "q1"}},
       14, "biom:FingerprintImageImpressionCaptureCategoryCode", "s:metadata", "q1",
       {{14, 25, {"s:id \"q1\"", "biom:FingerprintImageImpressionCaptureCategoryCode" + in_this, take_out}},
        {14, 25, {"s:id \"q1\"", "biom:FingerprintImageImpressionCaptureCategoryCode" + in_this, take_out}, true}}},
      {"a delta's later angle named among several ids: its field, and the delta's, refused naming it",
       {{9, "itl:PackageMinutiaeRecord", 1, "r9"}, {9, "biom:ImageLocationThetaAngleMeasure", 3, "a2"}}, 9,
       "biom:MinutiaeImpressionCaptureCategoryCode", "s:metadata", "r9 a2",
       {{9, 141, {"s:id \"a2\"", "biom:MinutiaeImpressionCaptureCategoryCode" + in_this, take_out}},
        {9, 140, {"s:id \"a2\"", "biom:MinutiaeImpressionCaptureCategoryCode" + in_this, take_out}}}},
      {"a delta's later angle named from another record: the refusal names that record",
       {{9, "biom:ImageLocationThetaAngleMeasure", 3, "a2"}}, 2, "itl:PackageDescriptiveTextRecord", "s:metadata",
       "a2", {{9, 141, {"s:id \"a2\"", type2 + " biom:ImageLocationThetaAngleMeasure", take_out}}}},
      {"a delta's later angle named from the root: the refusal names the transaction",
       {{9, "biom:ImageLocationThetaAngleMeasure", 3, "a2"}}, 0, "itl:NISTBiometricInformationExchangePackage",
       "s:metadata", "a2", {{9, 141, {"s:id \"a2\"", "the transaction refers to", take_out}}}},
      {"a delta's later angle named from the record element itself: the refusal names this record",
       {{9, "biom:ImageLocationThetaAngleMeasure", 3, "a2"}}, 9, "itl:PackageMinutiaeRecord", "s:metadata", "a2",
       {{9, 141, {": this record refers to biom:ImageLocationThetaAngleMeasure", take_out}}}},
      // (Each names the id twice: each is named once.)
      {"a delta's later angle named from two records: one refusal names both, in document order",
       {{9, "biom:ImageLocationThetaAngleMeasure", 3, "a2"}}, 2, "itl:PackageDescriptiveTextRecord", "s:metadata",
       "a2 a2",
       {{9, 141, {type2_and_13 + "; take those references out first"}},
        {9, 140, {type2_and_13 + ": take those references out, then empty field 141 first"}}},
       "", false, 13, "biom:RecordCategoryCode"},
      {"an INCITS minutia named: its cut refused naming it", {{9, "biom:INCITSMinutia", 1, "m1"}}, 9,
       "biom:MinutiaeImpressionCaptureCategoryCode", "s:metadata", "m1",
       {{9, 137, {"s:id \"m1\"", "biom:MinutiaeImpressionCaptureCategoryCode" + in_this, take_out}, true}}},
      // A container that names the element the reference keeps: a refusal
      // for want of a required value of it names no reference.
      {"a vertex of the region of interest named: its width emptied, refused naming the width",
       {{9, "biom:ImageSegmentVertex", 1, "v1"}}, 9, "biom:MinutiaeImpressionCaptureCategoryCode", "s:metadata",
       "v1", {{9, 300, {"biom:ImageSegmentWidthMeasure", "change the value instead"}, false, {{"ROI_EWI", ""}}}}},
      {"a delta named by s:linkMetadata stays while the reference does",
       {{9, "biom:FingerprintPatternDeltaLocation", 1, "d1"}}, 9, "biom:MinutiaeImpressionCaptureCategoryCode",
       "s:linkMetadata", "d1", {{9, 141}, {9, 140}}},
      {"a delta named from inside a minutia that goes: it goes after it",
       {{9, "biom:FingerprintPatternDeltaLocation", 1, "d1"}}, 9, "biom:MinutiaIdentification", "s:metadata", "d1",
       {{9, 141}, {9, 140}, {9, 12, {}, false, {}, went("s:metadata \"d1\"", 9, "biom:MinutiaIdentification")}},
       "s:id=\"d1\""},
      {"a delta named from a block the judge takes out: it goes after it",
       {{9, "biom:FingerprintPatternDeltaLocation", 1, "d1"}}, 9, "biom:OtherMinutiae", "s:metadata", "d1",
       {{9, 141}, {9, 140}, {9, 176}, {9, 177},
        {9, 178, {}, false, {}, went("s:metadata \"d1\"", 9, "biom:OtherMinutiae")}},
       "s:id=\"d1\"", true},
      // No window writes an attribute: a reference goes only with the
      // element an edit leaves holding no value, and the answer says so.
      {"an element holding a reference emptied: the reference goes with it, named",
       {{9, "biom:ImageLocationThetaAngleMeasure", 3, "a2"}}, 2, "int-i:RecordOffence", "s:linkMetadata", "a2",
       {{2, 56, {}, false, {}, went("s:linkMetadata \"a2\"", 2, "int-i:RecordOffence")}}, "s:linkMetadata"},
      {"an element and one inside it, each holding a reference, taken out: both named, in document order",
       {{14, "itl:PackageFingerprintImageRecord", 1, "r14"}}, 14, "biom:FingerprintImageSegmentPositionPolygon",
       "s:metadata", "r14",
       {{14, 25, {}, false, {},
         went("s:metadata \"r14\"", 14, "biom:FingerprintImageSegmentPositionPolygon") + "\n" +
             went("s:metadata \"r14\"", 14, "biom:PositionPolygonVertex")}},
       "s:metadata", false, 14, "biom:PositionPolygonVertex"},
      // (Between them a vertex holding none, taken out on its own.)
      {"an element and a value two levels inside it, each holding a reference, taken out: both named, in document "
       "order",
       {{14, "itl:PackageFingerprintImageRecord", 1, "r14"}}, 14, "biom:FingerprintImageSegmentPositionPolygon",
       "s:metadata", "r14",
       {{14, 25, {}, false, {},
         went("s:metadata \"r14\"", 14, "biom:FingerprintImageSegmentPositionPolygon") + "\n" +
             went("s:metadata \"r14\"", 14, "biom:PositionHorizontalCoordinateValue")}},
       "s:metadata", false, 14, "biom:PositionHorizontalCoordinateValue"},
      // (The position goes whole, its empty vertical in it.)
      {"an element taken out holding two references: both named, the container's first",
       {{9, "itl:PackageMinutiaeRecord", 1, "r9"}, {9, "biom:PositionVerticalCoordinateValue", 2, "r9", "s:metadata"}},
       9, "biom:MinutiaeFingerCorePosition", "s:linkMetadata", "r9",
       {{9, 8, {}, false, {}, went("s:linkMetadata \"r9\"", 9, "biom:MinutiaeFingerCorePosition") + "\n" +
                              went("s:metadata \"r9\"", 9, "biom:PositionVerticalCoordinateValue")}},
       "s:linkMetadata", false, 0, nullptr, &cored, true},
      // Values of one name go last first: named as the document holds them.
      {"a delta's angles 2 and 3 each holding a reference, emptied in the dialog's order: angle 2's named first",
       angles_naming, 0, nullptr, nullptr, nullptr, angles_emptied, "s:metadata"},
      // The same, the structures prefix declared below the root; and the
      // delta's first child among those named, the delta going with them,
      // the prefix declared on it or on the root.
      {"a delta's angles 2 and 3 each holding a reference, the prefix declared on the delta: named",
       joined(declared_below, angles_naming), 0, nullptr, nullptr, nullptr, angles_emptied, "s:metadata", false, 0,
       nullptr, nullptr, false, true},
      {"the same, another prefix of the structures namespace declared on the block above the delta: named",
       {{14, "itl:PackageFingerprintImageRecord", 1, kStructures, "xmlns:st"},
        {14, "biom:PositionHorizontalCoordinateValue", 1, "q1", "st:id"},
        {14, "biom:FingerPositionCode", 1, "q2", "st:id"},
        {9, "biom:INCITSMinutiae", 1, kStructures, "xmlns:st"},
        {9, "biom:ImageLocationThetaAngleMeasure", 3, "q1", "st:metadata"},
        {9, "biom:ImageLocationThetaAngleMeasure", 4, "q2", "st:metadata"}},
       0, nullptr, nullptr, nullptr,
       {{9, 141, {}, false, {}, went("st:metadata \"q1\"", 9, "biom:ImageLocationThetaAngleMeasure") + "\n" +
                                went("st:metadata \"q2\"", 9, "biom:ImageLocationThetaAngleMeasure")}},
       "st:metadata", false, 0, nullptr, nullptr, false, true},
      {"a delta's horizontal, vertical and angle 1 each holding a reference, 141 then 140 emptied: named in order",
       delta_naming, 0, nullptr, nullptr, nullptr, delta_emptied, "s:metadata"},
      {"the same, the prefix declared on the delta that goes with them: named in order",
       joined(declared_below, delta_naming), 0, nullptr, nullptr, nullptr, delta_emptied, "s:metadata", false, 0,
       nullptr, nullptr, false, true},
      {"references in two vertices of a polygon taken out: named in document order",
       {{14, "itl:PackageFingerprintImageRecord", 1, "r14"},
        {14, "biom:PositionVerticalCoordinateValue", 1, "r14", "s:metadata"},
        {14, "biom:PositionHorizontalCoordinateValue", 2, "r14", "s:metadata"}},
       0, nullptr, nullptr, nullptr,
       {{14, 25, {}, false, {}, went("s:metadata \"r14\"", 14, "biom:PositionVerticalCoordinateValue") + "\n" +
                                went("s:metadata \"r14\"", 14, "biom:PositionHorizontalCoordinateValue")}},
       "s:metadata"},
      {"one element holding s:metadata and s:linkMetadata taken out: both named",
       {{9, "itl:PackageMinutiaeRecord", 1, "r9"}, {9, "biom:ImageLocationThetaAngleMeasure", 3, "r9", "s:metadata"},
        {9, "biom:ImageLocationThetaAngleMeasure", 3, "r9", "s:linkMetadata"}},
       0, nullptr, nullptr, nullptr,
       {{9, 141, {}, false, {}, went("s:metadata \"r9\"", 9, "biom:ImageLocationThetaAngleMeasure") + "\n" +
                                went("s:linkMetadata \"r9\"", 9, "biom:ImageLocationThetaAngleMeasure")}},
       "s:linkMetadata"},
      // A vertex list given a new value replaces its vertices: one named
      // stays, the edit refused; references they hold go, each named.
      {"a vertex named, its vertex list given a new value: refused naming the reference",
       {{9, "biom:ImageSegmentVertex", 1, "v1"}}, 20, "itl:PackageSourceRepresentationRecord", "s:metadata", "v1",
       {{9, 300,
         {"field 300 (ROI_ROP) cannot replace biom:ImageSegmentVertex: the Type-20 record, IDC " +
              std::to_string(idcs.at(20)) + " refers to biom:ImageSegmentVertex by its s:id \"v1\"; " + take_out +
              " first",
          take_out},
         false, new_polygon}}},
      {"references on a vertex list's vertices, the list given a new value: each named, in document order",
       {{9, "itl:PackageMinutiaeRecord", 1, "r9"}, {9, "biom:MinutiaeImpressionCaptureCategoryCode", 1, "c9"},
        {9, "biom:ImageSegmentVertex", 1, "c9", "s:metadata"}, {9, "biom:ImageSegmentVertex", 2, "r9", "s:metadata"},
        {9, "biom:ImageSegmentVertex", 3, "c9", "s:linkMetadata"}},
       0, nullptr, nullptr, nullptr,
       {{9, 300, {}, false, new_polygon,
         went("s:metadata \"c9\"", 9, "biom:ImageSegmentVertex") + "\n" +
             went("s:metadata \"r9\"", 9, "biom:ImageSegmentVertex") + "\n" +
             went("s:linkMetadata \"c9\"", 9, "biom:ImageSegmentVertex")}},
       "s:metadata"},
      // An item cut with its field takes out what it holds: a value held
      // empty that a reference names keeps it.
      {"an item holding a named surname held empty: its field emptied, and cut to one item, refused",
       {{2, "nc:PersonSurName", 2, "sn"}}, 2, "itl:PackageDescriptiveTextRecord", "s:metadata", "sn",
       {{2, 34, {"field 34 (", ": this record refers to nc:PersonSurName by its s:id \"sn\"", take_out}},
        {2, 34, {"field 34 (", ": this record refers to nc:PersonSurName by its s:id \"sn\"", take_out}, true}},
       "", false, 0, nullptr, &aliased},
      // A value given that writes another alternative in place of the named
      // one is refused in those words, not as an emptying.
      {"a date given in place of a named date and time: refused naming the write",
       {{2, "nc:DateTime", 1, "odt"}}, 13, "biom:FingerImpressionImage", "s:metadata", "odt",
       {{2, 55, {written_in_place("nc:Date", "nc:DateTime", "odt"), take_out}, false, {}, {}, "2016-12-17"}}, "",
       false, 0, nullptr, &dated},
      {"a date and time given in place of a named date: refused naming the write", {{2, "nc:Date", 1, "od"}}, 13,
       "biom:FingerImpressionImage", "s:metadata", "od",
       {{2, 55, {written_in_place("nc:DateTime", "nc:Date", "od"), take_out}, false, {}, {}, "2016-12-17T10:00:00Z"}},
       "", false, 0, nullptr, &dated_day},
  };
  const auto check = [&](const Case& c) {
    const std::string start = WithReference(c.base ? *c.base : c.every ? every_block : plain, c.ids, c.from,
                                            c.referrer, c.attribute, c.names, c.also_from, c.also, c.below);
    if (!c.held_empty) {
      ASSERT_EQ(fixture::SchemaErrors(start), "");
    }
    ASSERT_TRUE(fixture::OpenXml(start));
    for (const Step& step : c.steps) {
      SCOPED_TRACE("Type-" + std::to_string(step.type) + " " + std::to_string(step.field) + (step.cut ? " cut" : ""));
      const std::string before = Saved();
      messages.clear();
      const int idc = idcs.at(step.type);
      const XmlSetOutcome outcome =
          !step.subfields.empty() ? XmlSetRecordFieldsOutcome(step.type, idc, step.field, step.subfields)
          : step.cut              ? CutLastItem(step.type, idc, step.field)
                     : DialogEdit(step.type, idc, step.field, [&](const std::string&) { return step.value; });
      if (step.refused.empty()) {
        ASSERT_EQ(outcome.status, XmlSetStatus::kDone) << Said();
        std::string references;
        std::istringstream lines(outcome.note);
        for (std::string line; std::getline(lines, line);)
          if (line.starts_with("The reference ")) references += (references.empty() ? "" : "\n") + line;
        EXPECT_EQ(references, step.went) << outcome.note;
      } else {
        ASSERT_EQ(outcome.status, XmlSetStatus::kRefused) << "accepted";
        EXPECT_TRUE(Saved() == before) << "the refused edit changed the document";
        std::string missing;
        for (const std::string& words : step.refused)
          if (Said().find(words) == std::string::npos) missing += "\"" + words + "\" ";
        EXPECT_EQ(missing, "") << "not in: " << Said();
        // A reference is named only where it is the cause.
        if (std::ranges::find(step.refused, take_out) == step.refused.end()) {
          EXPECT_EQ(Said().find(take_out), std::string::npos) << Said();
        }
        // Any other step it names is then accepted.
        int followed = 0;
        EXPECT_EQ(FollowNamedStep(step.type, idc, Said(), [] { return true; }, followed), "");
        EXPECT_EQ(followed, 0) << Said();
      }
      EXPECT_EQ(fixture::SchemaErrors(Saved()).value_or("").find("names no element"), std::string::npos)
          << fixture::SchemaErrors(Saved()).value_or("");
    }
    if (*c.absent) {
      EXPECT_EQ(Saved().find(c.absent), std::string::npos) << c.absent << " stays";
    }
    // The value held empty went with what held it.
    if (c.held_empty) {
      EXPECT_EQ(fixture::SchemaErrors(Saved()), "");
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    check(c);
  }
}

// The text with an s:id on every other element of elements of each record
// (from the first or the second, `from` 0 or 1), all of them named, in one
// list of ids, by s:metadata on the record's biom:RecordCategoryCode; the
// elements named (by local name) in `without`, which take no s:id in the
// schemas, are left out.
std::string WithContainersReferred(const std::string& text, size_t from, const std::set<std::string>& without) {
  pugi::xml_document document;
  EXPECT_TRUE(Read(document, text));
  pugi::xml_node root = document.document_element();
  if (!root.attribute("xmlns:s")) root.append_attribute("xmlns:s").set_value("http://niem.gov/niem/structures/2.0");
  int id = 0;
  for (pugi::xml_node record = root.first_child(); record; record = record.next_sibling()) {
    pugi::xml_node referrer = record.child("biom:RecordCategoryCode");
    if (!referrer) continue;
    std::string names;
    size_t k = 0;
    dom::ForEachInSubtree(record, [&](pugi::xml_node node) {
      if (node.type() != pugi::node_element || node == record || !OfElements(node) ||
          without.contains(std::string(node.name()).substr(std::string(node.name()).find(':') + 1)) ||
          k++ % 2 != from)
        return true;
      const std::string named = "v" + std::to_string(++id);
      node.append_attribute("s:id").set_value(named.c_str());
      names += (names.empty() ? "" : " ") + named;
      return true;
    });
    if (!names.empty()) referrer.append_attribute("s:metadata").set_value(names.c_str());
  }
  return dom::SaveDocument(document);
}

// Every held field emptied where references name every other container: refused
// with the document as it was, a step it names then accepted and the edit
// after it, or accepted leaving no reference that names nothing.
TEST_F(XmlEditInvariantTest, EveryHeldFieldEmptiedWhereReferencesNameContainersKeepsThemAndNamesOnlyStepsAccepted) {
  const std::map<int, int> idcs = BuildEveryBlock();
  const std::string plain = Saved();
  std::string failures;
  int refused = 0, followed = 0;
  for (const size_t from : {0u, 1u}) {
    // Elements the schemas give no s:id are left out.
    std::set<std::string> without;
    std::string baseline = WithContainersReferred(plain, from, without);
    static const std::regex kNoId("Element '\\{[^}]*\\}([^']+)', attribute '\\{[^}]*structures[^}]*\\}id': "
                                  "The attribute .* is not allowed");
    for (std::smatch match;;) {
      const std::string errors = fixture::SchemaErrors(baseline).value_or("");
      if (!std::regex_search(errors, match, kNoId)) break;
      without.insert(match[1].str());
      baseline = WithContainersReferred(plain, from, without);
    }
    ASSERT_EQ(fixture::SchemaErrors(baseline), "");
    ASSERT_TRUE(fixture::OpenXml(baseline));
    for (const auto& [type, idc] : idcs) {
      for (const int field : FieldsOf(*XmlSetterTableOf(type))) {
        if (!Holds(type, idc, field)) continue;
        const std::string name = "Type-" + std::to_string(type) + " " + std::to_string(field) + " emptied (from " +
                                 std::to_string(from) + ")";
        const auto empty = [&, type = type, idc = idc, field = field] {
          return DialogEdit(type, idc, field, [](const std::string&) { return std::string(); }).status ==
                 XmlSetStatus::kDone;
        };
        messages.clear();
        if (empty()) {
          if (const std::string errors = fixture::SchemaErrors(Saved()).value_or("");
              errors.find("names no element") != std::string::npos)
            failures += name + ": " + errors;
        } else if (Saved() != baseline) {
          failures += name + ": refused, but the document changed\n";
        } else {
          refused += Said().find("take that reference out") != std::string::npos;
          if (const std::string failed = FollowNamedStep(type, idc, Said(), empty, followed); !failed.empty())
            failures += name + ": " + failed + "\n";
        }
        if (Saved() != baseline) {
          ASSERT_TRUE(fixture::OpenXml(baseline));
        }
      }
    }
  }
  EXPECT_EQ(failures, "");
  EXPECT_GE(refused, 40) << "refusals naming a reference";
  EXPECT_GE(followed, 1) << "steps named";
}

// A blank value beside an emptied one (9.177's version a blank, its name
// emptied, in one edit or after it): the blank is kept, or the edit is
// refused with the document as it was; never lost.
TEST_F(XmlEditInvariantTest, ABlankBesideAnEmptiedValueIsKeptOrTheEditRefused) {
  const int idc = BuildEveryBlock().at(9);
  const std::string baseline = Saved();
  const std::vector<std::vector<ChangedSubfield>> cases[] = {
      {{{"PAG_PAN", ""}, {"PAG_PAV", " "}}},
      {{{"PAG_PAV", " "}, {"PAG_PAN", ""}}},
      {{{"PAG_PAV", " "}}, {{"PAG_PAN", ""}}},
  };
  for (const auto& edits : cases) {
    ASSERT_TRUE(fixture::OpenXml(baseline));
    for (size_t k = 0; k < edits.size(); ++k) {
      SCOPED_TRACE("case of " + std::to_string(edits.size()) + " edits, " + edits[0][0].mnemonic + " first; step " +
                   std::to_string(k + 1));
      const std::string before = Saved();
      messages.clear();
      if (XmlSetRecordFieldsOutcome(9, idc, 177, edits[k]).status != XmlSetStatus::kDone) {
        EXPECT_TRUE(Saved() == before) << "the refused edit changed the document";
        break;
      }
      EXPECT_EQ(Shown(9, idc, "PAG_PAV"), " ") << "field 177 shows \"" << FieldShown(9, idc, 177) << "\"";
    }
  }
}

// A file whose values hold comments, as a producer may write them, opened
// and saved with no edit gives back its bytes, and after an edit of 1.007
// alone differs from them by that value only, valid either way: a comment
// first in a value or last in it, and a value of blanks beside a comment.
TEST_F(XmlEditInvariantTest, ValuesHoldingCommentsAreSavedAsHeldEditedOrNot) {
  BuildEveryBlock();
  const std::string plain = Saved();
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> changes;
  } rows[] = {
      {"a comment first in 1.009 and last in a Type-22 code",
       {{">TCN1<", "><!-- from the live scanner -->TCN1<"},
        {"<biom:NonPhotographicImageTypeCode>1<", "<biom:NonPhotographicImageTypeCode>1<!-- code table 2 --><"}}},
      {"1.009 a value of blanks beside a comment", {{">TCN1<", ">  <!-- none yet --><"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::string text = plain;
    for (const auto& [from, to] : row.changes) {
      ASSERT_EQ(text.find(from), text.rfind(from)) << from;
      ASSERT_NE(text.find(from), std::string::npos) << from;
      text.replace(text.find(from), from.size(), to);
    }
    ASSERT_EQ(fixture::SchemaErrors(text), "");
    ASSERT_TRUE(fixture::OpenXml(text));
    EXPECT_TRUE(Saved() == text) << "saved with no edit, differs at \"" << FirstDifference(Saved(), text) << "\"";
    ASSERT_EQ(XmlSetRecordField(1, 0, 7, "", "DAI2"), 0) << S().last_error;
    std::string edited = text;
    edited.replace(edited.find(">DAI1<"), 6, ">DAI2<");
    EXPECT_TRUE(Saved() == edited) << "1.007 edited, differs at \"" << FirstDifference(Saved(), edited) << "\"";
    EXPECT_EQ(fixture::SchemaErrors(Saved()), "");
    // The value that held the comment, edited, is one text: the comment
    // went with its old value.
    ASSERT_EQ(XmlSetRecordField(1, 0, 9, "", "TCN2"), 0) << S().last_error;
    edited.replace(edited.find(row.changes[0].second), row.changes[0].second.size(), ">TCN2<");
    EXPECT_TRUE(Saved() == edited) << "1.009 edited, differs at \"" << FirstDifference(Saved(), edited) << "\"";
  }
}

// Where no element holds character data beside other nodes, a save lays the
// document out as pugixml's indented save does: the fixture, its variants
// with additions between the elements and with CDATA values, and texts and
// attribute values of every escape.
TEST_F(XmlEditInvariantTest, ElementsOfElementContentAreLaidOutAsPugixmlLaysThemOut) {
  BuildEveryBlock();
  const std::string plain = Saved();
  const std::string texts[] = {
      plain,
      WithComments(plain),
      Annotated(plain, kInstructions | kBlanks | kIds | kDeclarations),
      WithCdata(plain),
      "<!DOCTYPE r><!--k--><r a=\"&#9;&#10;&#13;&#1;&lt;&amp;&quot;'>\"><b c='x'/><!--k--><?p q?><d>1 &lt;&amp;&gt;&#1;\"'&#9;&#10;x</d><e>  </e>"
      "<f><g/></f></r><?after?>",
  };
  for (const std::string& text : texts) {
    pugi::xml_document document;
    ASSERT_TRUE(Read(document, text));
    std::ostringstream pugixml;
    document.save(pugixml, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string saved = dom::SaveDocument(document);
    EXPECT_TRUE(saved == pugixml.str()) << "differs at \"" << FirstDifference(saved, pugixml.str()) << "\"";
  }
}

// An element the file held empty goes when a value given to it is emptied
// again, as every element holding no value goes: the file comes back
// without it, and only without it, whether what holds it goes too (1.010's
// container, left holding nothing) or stays, holding other values (1.006 in
// biom:Transaction).
TEST_F(XmlEditInvariantTest, AnElementTheFileHeldEmptyGoesWhenAValueGivenToItIsEmptiedAgain) {
  BuildEveryBlock();
  const std::string plain = Saved();
  const struct {
    int field;
    const char* held_empty;
    const char* before;   // where the file holds it
    const char* element;  // the one held empty
    const char* value;
  } rows[] = {
      {10,
       "<biom:TransactionControlReferenceIdentification><nc:IdentificationID/>"
       "</biom:TransactionControlReferenceIdentification>",
       "<biom:TransactionImageResolutionDetails>", "nc:IdentificationID", "TCR1"},
      {6, "<biom:TransactionPriorityValue/>", "<biom:TransactionCategoryCode>", "biom:TransactionPriorityValue", "1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("field " + std::to_string(row.field));
    std::string text = plain;
    ASSERT_NE(text.find(row.before), std::string::npos) << row.before;
    text.insert(text.find(row.before), row.held_empty);
    ASSERT_TRUE(fixture::OpenXml(text));
    ASSERT_NE(Saved().find(std::string("<") + row.element + " />"), std::string::npos);
    ASSERT_EQ(XmlSetRecordField(1, 0, row.field, "", row.value), 0) << S().last_error;
    ASSERT_NE(Saved().find(std::string("<") + row.element + ">" + row.value + "<"), std::string::npos);
    ASSERT_EQ(XmlSetRecordField(1, 0, row.field, "", ""), 0) << S().last_error;
    EXPECT_TRUE(Saved() == plain) << "differs at \"" << FirstDifference(Saved(), plain) << "\"";
  }
}

// A value the schemas require of a record the user makes, alone in what
// holds it, once given, is changed, never emptied: the record does not come
// back bare, and the refusal says what to do. A required block still being
// filled in goes with its last value, the answer naming what it needs.
TEST_F(XmlEditInvariantTest, ARequiredValueOfANewRecordIsChangedNotEmptied) {
  struct Row {
    int type, field;
    const char* mnemonic;
    const char* value;
    const char* other;
    const char* refusal;  // "": accepted
    const char* answer;
  };
  const Row rows[] = {
      {14, 13, "", "1", "2",
       "field 13 (FGP) cannot be empty: the XML schemas require biom:FingerPositionCode in "
       "biom:FingerImpressionImage; change the value instead",
       ""},
      {17, 3, "", "0", "1",
       "field 3 (ELR) cannot be empty: the XML schemas require biom:IrisEyePositionCode in biom:IrisImage; change "
       "the value instead",
       ""},
      // (The dental detail, which also requires its capture, was short from the start.)
      {12, 6, "DSI_DSC", "X", "A", "",
       "The XML schemas still need in this record: field 4 (SRC), field 6 (DSI_DSC)."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.type) + "." + std::to_string(row.field));
    ASSERT_EQ(NewXmlTransaction(), 1);
    const std::string bare = Saved();
    messages.clear();
    const int idc = XmlSetRecordField(row.type, -1, row.field, row.mnemonic, row.value);
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_EQ(S().List(row.type).size(), 1u);
    const std::string made = Saved();
    const XmlSetOutcome emptied =
        XmlSetRecordFieldsOutcome(row.type, idc, row.field, std::vector<ChangedSubfield>{{row.mnemonic, ""}});
    if (*row.refusal) {
      EXPECT_EQ(emptied.status, XmlSetStatus::kRefused);
      EXPECT_TRUE(Saved() == made) << "the refused edit changed the document";
      ASSERT_FALSE(messages.empty());
      EXPECT_NE(messages.back().find(row.refusal), std::string::npos) << messages.back();
      EXPECT_EQ(XmlSetRecordField(row.type, idc, row.field, row.mnemonic, row.other), idc) << S().last_error;
    } else {
      EXPECT_EQ(emptied.status, XmlSetStatus::kDone) << S().last_error;
      EXPECT_EQ(emptied.note, row.answer);
      EXPECT_NE(Saved(), bare) << "the record stays";
    }
  }
}

}  // namespace




