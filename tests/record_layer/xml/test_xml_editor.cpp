// The field editor of the XML encoding: every writable row of the setter
// tables read back by the readers, the element-path setter, the record frame,
// the dispatch, and the refusals that leave the document untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/dom/base64.h"
#include "record_layer/xml/schema/schema_facts.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/schema/value_forms.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"
#include "support/xml_schema_check.h"
#include "support/xml_value_samples.h"

using namespace nist;
using fixture::Xml;
using fixture::XmlPackage;

namespace {

// The types whose tables the round trip covers.
constexpr int kEditedTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 98, 99};

std::string Idc(std::string_view idc) { return Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc); }

// A Type-1 record with a content summary listing the given (type, IDC) pairs.
std::string Type1(const std::vector<std::pair<std::string, std::string>>& entries, std::string_view quantity) {
  std::string summary = Xml("biom:ContentFirstRecordCategoryCode", "1");
  if (!quantity.empty()) summary += Xml("biom:ContentRecordQuantity", quantity);
  for (const auto& [type, idc] : entries)
    summary += Xml("biom:ContentRecordSummary", Idc(idc) + Xml("biom:RecordCategoryCode", type));
  return Xml("itl:PackageInformationRecord",
             Xml("biom:RecordCategoryCode", "1") + Xml("biom:Transaction/biom:TransactionContentSummary", summary));
}

class XmlEditorTest : public fixture::XmlStoreTest {
 protected:
  void SetUp() override {
    Init();
    S().show_error_messages = true;
  }
  // The reader's text of a row after the last re-read.
  std::string Shown(int type, int idc, std::string_view text) {
    const int slot = XmlTextSlot(type, text);
    if (slot < 0) return "<no text " + std::string(text) + ">";
    if (type == 1) return S().type1_subfield_values[static_cast<size_t>(slot)];
    NistRecord* record = Record(type, idc);
    return record ? std::string(record->Slot(slot)) : "<no record>";
  }
  std::string RowShown(int type, int idc, int row) {
    if (type == 1) return std::string(S().type1_grid.Value(row));
    NistRecord* record = Record(type, idc);
    return record ? std::string(record->field_table.Value(row)) : "<no record>";
  }
};

// The call that selects a row the way the field dialog does: plain rows by
// number alone, subfield rows by number and mnemonic, exact rows by mnemonic.
int SetByRow(int type, int idc, const XmlSetterRow& row, const std::string& value) {
  switch (row.match) {
    case XmlMatch::kPlain:
      return XmlSetRecordField(type, idc, row.field, "", value);
    case XmlMatch::kSubfield:
      return XmlSetRecordField(type, idc, row.field, std::string(row.mnemonic), value);
    case XmlMatch::kExact:
      break;
  }
  return XmlSetRecordField(type, idc, -1, std::string(row.mnemonic), value);
}

// The reader's text a row fills and the field-table row that shows it.
// (A fixed join: its first part, which a value without separator fills.)
std::string_view TextOfRow(const XmlSetterRow& row) {
  if (row.write == XmlWrite::kJoin) return row.mnemonic;
  return row.reads.empty() ? row.mnemonic : row.reads;
}
// A join whose parts each have a row of their own, which writes them.
bool PartsHaveRows(const XmlSetterTable& table, const XmlSetterRow& row) {
  const std::string_view first = row.parts.substr(0, row.parts.find(' '));
  return row.write == XmlWrite::kJoin && MatchSetterRow(table, row.field, first) != &row;
}
// (The finger positions, items without a field number of their own: row 4.)
int TableRowOf(const XmlSetterRow& row) { return row.write == XmlWrite::kItem && row.field == 0 ? 4 : row.field; }
// Two text rows that write one element by design.
bool SharePath(const XmlSetterTable& table, const XmlSetterRow& a, const XmlSetterRow& b) {
  return a.write == XmlWrite::kText && b.write == XmlWrite::kText && SetterRowPath(table, a) == SetterRowPath(table, b);
}

// The end of the run of rows from `i` that go in one edit, as the field
// dialog's grid sends them: the subfield rows of one field (the rows of a
// field stand together).
size_t InOneEdit(const std::vector<const XmlSetterRow*>& rows, size_t i) {
  size_t end = i + 1;
  if (rows[i]->match != XmlMatch::kSubfield) return end;
  while (end < rows.size() && rows[end]->match == XmlMatch::kSubfield && rows[end]->field == rows[i]->field) ++end;
  return end;
}
// A row that writes a polygon's vertex count.
bool IsVertexCount(const XmlSetterTable& table, const XmlSetterRow& row) {
  const std::vector<std::string> paths = SetterRowPaths(table, row);
  return !paths.empty() && (paths.front().ends_with("biom:PositionPolygonVertexQuantity") ||
                            paths.front().ends_with("biom:ImageFeatureVertexQuantity"));
}

// A unique value (where the form allows) of the form the row's element
// takes: text, or a number, date or boolean where the schemas ask for one.
std::string ValueFor(const XmlSetterTable& table, const XmlSetterRow& row, size_t i) {
  const std::string text = std::to_string(table.record_type) + "." + std::string(row.mnemonic) + " " +
                           std::to_string(i) + " \u00e9";
  const std::vector<std::string> paths = SetterRowPaths(table, row);
  if (paths.empty()) return text;
  // A joined value gives each of its parts, which the schemas may require
  // together.
  if (row.write == XmlWrite::kJoin) {
    std::string joined;
    for (size_t part = 0; part < paths.size(); ++part) {
      std::string_view leaf = paths[part];
      leaf = leaf.substr(leaf.rfind('/') + 1);
      const XmlElementForm* form = XmlFormOf(leaf.substr(0, leaf.find('|')));
      joined += (part ? Store().list_separator : "") +
                (form ? fixture::ValueOfForm(*form, i) : part ? std::to_string(part) : text);
    }
    return joined;
  }
  std::string_view leaf = paths.front();
  leaf = leaf.substr(leaf.rfind('/') + 1);
  if (XmlVertexListOf(leaf)) {
    std::string vertices = std::to_string(i);
    for (int k = 1; k < 6; ++k) vertices += Store().list_separator + std::to_string(k);
    return vertices;
  }
  const XmlElementForm* form = XmlFormOf(leaf.substr(0, leaf.find('|')));
  if (!form) return text;
  // Binary values carry the text, so each edit is told apart.
  if (form->types.front().builtin == "base64Binary" && form->types.front().enumeration.empty())
    return EncodeBytesBase64(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return fixture::ValueOfForm(*form, i);
}

// ---------------------------------------------------------------------------
// Every writable row, set, read back, saved and reopened, cleared.

TEST_F(XmlEditorTest, EveryWritableRowReadsBackSurvivesSaveAndClears) {
  fixture::TempDir dir;
  for (int type : kEditedTypes) {
    SCOPED_TRACE("Type-" + std::to_string(type));
    ASSERT_EQ(NewXmlTransaction(), 1);
    const XmlSetterTable* table = XmlSetterTableOf(type);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CheckXmlSetterTable(*table), "");
    std::vector<const XmlSetterRow*> writable;
    for (const XmlSetterRow& row : table->rows)
      if (row.write != XmlWrite::kNothing && row.write != XmlWrite::kNoPlace && !PartsHaveRows(*table, row))
        writable.push_back(&row);
    ASSERT_FALSE(writable.empty());

    // A new record, made with its last field's rows in one edit (the last
    // row creates the image element that the finger positions need; a field
    // whose rows make an element needs them all together).
    int idc = 0;
    size_t last = writable.size() - 1;
    while (last > 0 && InOneEdit(writable, last - 1) == writable.size()) --last;
    if (type == 3 || type == 5 || type == 6) {
      // No XML element of their own: records that files hold are edited.
      std::string text = Saved();
      text.insert(text.rfind("</itl:NISTBiometricInformationExchangePackage>"),
                  Xml(XmlRecordElementName(type), Xml("biom:RecordCategoryCode", std::to_string(type)) + Idc("1")));
      ASSERT_TRUE(fixture::OpenXml(text));
      idc = SetByRow(type, 1, *writable.back(), ValueFor(*table, *writable.back(), 0));
      ASSERT_EQ(idc, 1);
    } else if (type != 1 && last + 1 == writable.size()) {
      idc = SetByRow(type, -1, *writable.back(), ValueFor(*table, *writable.back(), 0));
      ASSERT_GE(idc, 0);
    } else if (type != 1) {
      std::vector<ChangedSubfield> rows;
      for (size_t j = last; j < writable.size(); ++j)
        rows.push_back({std::string(writable[j]->mnemonic), ValueFor(*table, *writable[j], 0)});
      const XmlSetOutcome made = XmlSetRecordFieldsOutcome(type, -1, writable.back()->field, rows);
      ASSERT_EQ(made.status, XmlSetStatus::kDone) << S().last_error;
      idc = made.value;
    }
    std::vector<std::string> values;
    for (size_t i = 0; i < writable.size(); ++i) {
      const XmlSetterRow& row = *writable[i];
      SCOPED_TRACE(std::string(row.mnemonic));
      // The subfields of a field go in one edit: a new item of a field of
      // items takes every subfield its kind requires.
      const size_t end = InOneEdit(writable, i);
      for (size_t j = i; j < end; ++j) values.push_back(ValueFor(*table, *writable[j], j));
      // A polygon's vertex count is the number of vertices its lists give:
      // one, or the least count the schemas let it state.
      if (end > i + 1)
        for (size_t j = i; j < end; ++j) {
          if (!IsVertexCount(*table, *writable[j])) continue;
          const std::string count = SetterRowPaths(*table, *writable[j]).front();
          const dom::SchemaValueBounds* bounds = dom::SchemaValueBoundsOf(count.substr(count.rfind('/') + 1));
          const int64_t vertices = bounds && bounds->least ? std::max<int64_t>(1, *bounds->least) : 1;
          values[j] = std::to_string(vertices);
          for (size_t k = i; k < end; ++k) {
            if (writable[k]->write != XmlWrite::kRepeated || writable[k]->item.find("Vertex") == std::string_view::npos)
              continue;
            const std::string one = values[k];
            for (int64_t n = 1; n < vertices; ++n) values[k] += S().list_separator + one;
          }
        }
      int result = 0;
      if (end == i + 1) {
        result = SetByRow(type, idc, row, values.back());
      } else {
        std::vector<ChangedSubfield> rows;
        for (size_t j = i; j < end; ++j) rows.push_back({std::string(writable[j]->mnemonic), values[j]});
        result = XmlSetRecordFieldsOutcome(type, idc, row.field, rows).value;
      }
      // A container that needs other fields' values cannot be begun in a
      // record that holds all it requires, nor a list's later value without
      // the one before it (another field's), nor the other alternative of a
      // choice another field wrote: the field's rows are refused, left out.
      if (result == 0 && type != 1 && !messages.empty() &&
          (messages.back().find("in which the XML schemas require") != std::string::npos ||
           messages.back().find("without a value before a later one") != std::string::npos ||
           messages.back().find(", not both, and it holds") != std::string::npos)) {
        messages.pop_back();
        values.resize(i);
        writable.erase(writable.begin() + static_cast<std::ptrdiff_t>(i),
                       writable.begin() + static_cast<std::ptrdiff_t>(end));
        --i;
        continue;
      }
      // Rows of the other image element of the type (a face row in a
      // feature image) have no place in this record: refused, left out.
      if (result == 0 && type != 1 && !messages.empty() &&
          messages.back().find("has no element in the XML schemas") != std::string::npos) {
        size_t refused = i;
        for (size_t j = i; j < end; ++j)
          if (messages.back().find(std::string("(").append(writable[j]->mnemonic).append(")")) != std::string::npos)
            refused = j;
        messages.pop_back();
        values.resize(i);
        writable.erase(writable.begin() + static_cast<std::ptrdiff_t>(refused));
        --i;
        continue;
      }
      EXPECT_EQ(result, type == 1 ? 0 : idc);
      for (size_t j = i; j < end; ++j) {
        // (Of rows of one edit that share an element, the last stands.)
        size_t last = j;
        for (size_t k = j + 1; k < end; ++k)
          if (SharePath(*table, *writable[j], *writable[k])) last = k;
        EXPECT_EQ(Shown(type, idc, TextOfRow(*writable[j])), values[last]) << writable[j]->mnemonic;
        EXPECT_NE(RowShown(type, idc, TableRowOf(*writable[j])).find(values[last]), std::string::npos)
            << writable[j]->mnemonic;
      }
      i = end - 1;
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
    // No row wrote over another's element (but for rows that share one by
    // design, where the last value written stands).
    for (size_t i = 0; i < writable.size(); ++i) {
      size_t last = i;
      for (size_t j = i + 1; j < writable.size(); ++j)
        if (SharePath(*table, *writable[i], *writable[j])) last = j;
      EXPECT_EQ(Shown(type, idc, TextOfRow(*writable[i])), values[last]) << writable[i]->mnemonic;
    }

    // Saved, the document is well-formed for an independent parser, and a
    // fresh open shows every value.
    const std::string file = dir.File("edited" + std::to_string(type) + ".xml");
    ASSERT_EQ(SaveXmlTransactionToFile(file), 1);
    const std::string text = fixture::ReadFile(file);
    pugi::xml_document independent;
    EXPECT_TRUE(independent.load_string(text.c_str()));
    // Namespace-aware: every prefix the editor wrote is declared.
    fixture::ExpectXmllintReads(file);
    ASSERT_TRUE(fixture::OpenXml(text));
    for (size_t i = 0; i < writable.size(); ++i) {
      size_t last = i;
      for (size_t j = i + 1; j < writable.size(); ++j)
        if (SharePath(*table, *writable[i], *writable[j])) last = j;
      EXPECT_EQ(Shown(type, idc, TextOfRow(*writable[i])), values[last]) << writable[i]->mnemonic;
    }

    // Cleared, the reader shows nothing (the subfields of a field together:
    // an item goes when every subfield leaves it out), but for a value the
    // schemas require, which is refused and kept.
    for (size_t i = 0; i < writable.size(); ++i) {
      const size_t end = InOneEdit(writable, i);
      const std::string before = Saved();
      if (end == i + 1) {
        SetByRow(type, idc, *writable[i], "");
      } else {
        std::vector<ChangedSubfield> rows;
        for (size_t j = i; j < end; ++j) rows.push_back({std::string(writable[j]->mnemonic), ""});
        XmlSetRecordFieldsOutcome(type, idc, writable[i]->field, rows);
      }
      // (A finger position, or a delta's first angle, goes only from the end:
      // the next would take its place.)
      if (!messages.empty() && (messages.back().find("cannot be empty: the XML schemas require") != std::string::npos ||
                                messages.back().find("while a later position is given") != std::string::npos ||
                                messages.back().find("without a value before a later one") != std::string::npos)) {
        EXPECT_TRUE(Saved() == before) << writable[i]->mnemonic;
        messages.pop_back();
      } else {
        // An emptied value takes its element out; the reader may then show
        // what it shows for a record without it (a default).
        const pugi::xml_node record =
            type == 1 ? dom::FirstChild(Root(), "itl:PackageInformationRecord") : XmlFindRecordElement(type, idc);
        for (size_t j = i; j < end; ++j) {
          const std::string shown = Shown(type, idc, TextOfRow(*writable[j]));
          // (A join of parts the record does not hold shows their separators.)
          if (shown.find_first_not_of(", ") == std::string::npos) continue;
          // Position n is the n-th code: those before it stay.
          if ((writable[j]->flags & kUnknownPosition) != 0) {
            const std::string code(writable[j]->item);
            const auto codes = dom::FindPathOrSubstitute(record, writable[j]->path).children(code.c_str());
            EXPECT_LT(std::distance(codes.begin(), codes.end()), writable[j]->index)
                << writable[j]->mnemonic << " shows " << shown;
            continue;
          }
          EXPECT_FALSE(dom::FindPathOrSubstitute(record, SetterRowPath(*table, *writable[j])))
              << writable[j]->mnemonic << " shows " << shown;
        }
      }
      i = end - 1;
    }
  }
}

// ---------------------------------------------------------------------------
// The element-path setter

TEST_F(XmlEditorTest, ElementPathSetterFollowsFirstChildrenAndTheLeafRule) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(
      Xml("a", Xml("b", "old") + Xml("sibling", "s") + Xml("b", "second")) + Xml("mixed", "t<x/>") +
      Xml("cdata", "<![CDATA[raw]]>") + "<two/>")));
  pugi::xml_node root = Root();
  auto set = [&](std::string_view value, std::vector<std::string_view> names) {
    EXPECT_TRUE(XmlSetElementPath(root, value, names));
  };
  set("new", {"a", "b"});
  EXPECT_EQ(dom::TextContent(dom::FindPath(root, "a/b")), "new");
  EXPECT_EQ(dom::TextContent(dom::FirstChild(root, "a")), "newssecond");  // the second b untouched
  set("v", {"two", "c", "d"});
  EXPECT_EQ(dom::TextContent(dom::FindPath(root, "two/c/d")), "v");
  set("only", {"mixed"});
  pugi::xml_node mixed = dom::FirstChild(root, "mixed");
  EXPECT_EQ(mixed.first_child().type(), pugi::node_pcdata);
  EXPECT_FALSE(mixed.first_child().next_sibling());
  set("", {"mixed"});
  EXPECT_FALSE(mixed.first_child());
  set("again", {"mixed"});
  EXPECT_EQ(dom::TextContent(mixed), "again");
  set("text", {"cdata"});  // a CDATA section is text: the value takes its place, as plain text
  pugi::xml_node cdata = dom::FirstChild(root, "cdata");
  EXPECT_EQ(cdata.first_child().type(), pugi::node_pcdata);
  EXPECT_FALSE(cdata.first_child().next_sibling());
  EXPECT_EQ(dom::TextContent(cdata), "text");
  set("", {"fresh"});  // a new leaf holds an empty text node
  EXPECT_EQ(dom::FirstChild(root, "fresh").first_child().type(), pugi::node_pcdata);
}

// ---------------------------------------------------------------------------
// The record frame

TEST_F(XmlEditorTest, NewRecordIsAppendedAndListedInTheSummary) {
  ASSERT_TRUE(fixture::OpenXml(
      XmlPackage(Type1({{"2", "4"}}, "1") + Xml("itl:PackageDescriptiveTextRecord", Xml("biom:RecordCategoryCode", "2") + Idc("4")))));
  EXPECT_EQ(XmlSetRecordField(7, -1, 3, "", "FACE"), 5);
  pugi::xml_node last = Root().last_child();
  EXPECT_STREQ(last.name(), "itl:PackageUserDefinedImageRecord");
  EXPECT_EQ(dom::TextContent(dom::FirstChild(last, "biom:RecordCategoryCode")), "7");
  EXPECT_EQ(dom::TextContent(dom::FindPath(last, "biom:ImageReferenceIdentification/nc:IdentificationID")), "5");
  pugi::xml_node summary = dom::FindPath(Root(), "itl:PackageInformationRecord/biom:Transaction/biom:TransactionContentSummary");
  EXPECT_EQ(dom::TextContent(dom::FirstChild(summary, "biom:ContentRecordQuantity")), "2");
  pugi::xml_node entry = summary.last_child();
  EXPECT_EQ(dom::TextContent(dom::FindPath(entry, "biom:ImageReferenceIdentification/nc:IdentificationID")), "5");
  EXPECT_EQ(dom::TextContent(dom::FirstChild(entry, "biom:RecordCategoryCode")), "7");
  EXPECT_EQ(Shown(7, 5, "IMT"), "FACE");
  // The counter is shared by all types.
  EXPECT_EQ(XmlSetRecordField(2, -1, 3, "", ""), 6);
  EXPECT_TRUE(messages.empty());
}

TEST_F(XmlEditorTest, LookupReadsTheIdcAsANumberAndTakesTheFirstMatch) {
  const std::string t8 = "itl:PackageSignatureImageRecord";
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Type1({}, "0") + Xml(t8, Idc("03")) + Xml(t8, Idc("3")) + Xml(t8, Idc("x")))));
  EXPECT_EQ(XmlSetRecordField(8, 3, 3, "", "1"), 3);
  pugi::xml_node first = dom::FirstChild(Root(), t8);
  EXPECT_EQ(dom::TextContent(dom::FindPath(first, "biom:SignatureImage/biom:SignatureCategoryCode")), "1");
  EXPECT_FALSE(dom::FirstChild(first.next_sibling(), "biom:SignatureImage"));
  // A missing IDC: message, -1, nothing written even though the row matches.
  const std::string before = Saved();
  EXPECT_EQ(XmlSetRecordField(8, 9, 3, "", "1"), -1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Error: Type-8 record with supplied IDC (Image Designation Character) = 9 was not found in NIST "
            "file.\nUnable to Read Type-8 Record");
  EXPECT_EQ(Saved(), before);
}

// Mends: a summary the editor makes carries its count; an odd count text
// restarts at 1; a new IDC stays above every IDC in the document, listed or not.
TEST_F(XmlEditorTest, SummaryCountAndNewIdcsStayConsistent) {
  struct Case {
    std::string type1;
    std::string records;
    int new_idc;
    std::string quantity;  // after the creation, "" none
  };
  const std::string t2 = "itl:PackageDescriptiveTextRecord";
  const Case cases[] = {
      {Xml("itl:PackageInformationRecord", Xml("biom:Transaction")), "", 0, "1"},
      {Type1({{"2", "1"}}, "abc"), Xml(t2, Idc("1")), 2, "1"},
      {Type1({{"2", "2"}}, "1"), Xml(t2, Idc("7")) + Xml(t2, Idc("2")), 8, "2"},  // 7 unlisted, read first
      {Type1({{"2", "12"}}, ""), "", 13, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type1 + c.records);
    ASSERT_TRUE(fixture::OpenXml(XmlPackage(c.type1 + c.records)));
    messages.clear();
    EXPECT_EQ(XmlSetRecordField(2, -1, 39, "", "M"), c.new_idc);
    pugi::xml_node summary =
        dom::FindPath(Root(), "itl:PackageInformationRecord/biom:Transaction/biom:TransactionContentSummary");
    pugi::xml_node quantity = dom::FirstChild(summary, "biom:ContentRecordQuantity");
    EXPECT_EQ(quantity ? dom::TextContent(quantity) : "", c.quantity);
    EXPECT_EQ(Shown(2, c.new_idc, "SEX"), "M");
  }
}

// ---------------------------------------------------------------------------
// Types 1 to 8

TEST_F(XmlEditorTest, Type1RowsMatchAsTheirKindSaysAndResultIsZero) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  EXPECT_EQ(XmlSetRecordField(1, 42, 2, "VER_MAJ", "07"), 0);
  EXPECT_EQ(Shown(1, 0, "VER_MAJ"), "07");
  const std::string before = Saved();
  XmlSetRecordField(1, 0, -1, "VER_MAJ", "08");  // a subfield needs its number
  XmlSetRecordField(1, 0, 2, "VER", "08");
  XmlSetRecordField(1, 0, 3, "TCN", "08");  // CNT is the frame's
  EXPECT_EQ(Saved(), before);
  XmlSetRecordField(1, 0, -1, "tcn", "T-1");
  EXPECT_EQ(Shown(1, 0, "TCN"), "T-1");
}

// Mend: a Type-1 element without its category code gets it once, and a
// second biom:Transaction is never added.
TEST_F(XmlEditorTest, Type1WithoutCategoryCodeGetsItOnceAndOneTransaction) {
  const std::string tx = Xml("biom:Transaction", Xml("biom:TransactionControlIdentification/nc:IdentificationID", "A"));
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Xml("itl:PackageInformationRecord", tx))));
  XmlSetRecordField(1, 0, 4, "", "CAR");
  XmlSetRecordField(1, 0, 9, "", "B");
  pugi::xml_node type1 = dom::FirstChild(Root(), "itl:PackageInformationRecord");
  EXPECT_EQ(std::distance(type1.children("biom:RecordCategoryCode").begin(), type1.children("biom:RecordCategoryCode").end()), 1);
  EXPECT_EQ(std::distance(type1.children("biom:Transaction").begin(), type1.children("biom:Transaction").end()), 1);
  EXPECT_EQ(Shown(1, 0, "TOT"), "CAR");
  EXPECT_EQ(Shown(1, 0, "TCN"), "B");
  // Without either element: the code, then the transaction holding the value.
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Xml("itl:PackageInformationRecord"))));
  XmlSetRecordField(1, 0, 4, "", "CAR");
  type1 = dom::FirstChild(Root(), "itl:PackageInformationRecord");
  EXPECT_STREQ(type1.first_child().name(), "biom:RecordCategoryCode");
  EXPECT_EQ(dom::TextContent(dom::FindPath(type1, "biom:Transaction/biom:TransactionCategoryCode")), "CAR");
}

TEST_F(XmlEditorTest, Type2RowsByInterpolNamesInTableOrder) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  const int idc = XmlSetRecordField(2, -1, 3, "", "");
  ASSERT_GE(idc, 0);
  pugi::xml_node record = dom::FirstChild(Root(), "itl:PackageDescriptiveTextRecord");
  EXPECT_FALSE(dom::FirstChild(record, "itl:UserDefinedDescriptiveDetail"));  // SYS writes nothing
  const std::string subject = "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/int-i:RecordSubject/";
  XmlSetRecordField(2, idc, -1, "nat", "FRA");
  // The detail is written as its INT-I substitute; the path finds it.
  EXPECT_EQ(dom::TextContent(dom::FindPathOrSubstitute(record, subject + "nc:PersonCitizenshipISO3166Alpha3Code")),
            "FRA");
  XmlSetRecordField(2, idc, 35, "DAR", "2020-01-01T00:00:00Z");  // DAR's row comes first
  EXPECT_EQ(Shown(2, idc, "DAR"), "2020-01-01T00:00:00Z");
  EXPECT_EQ(Shown(2, idc, "DOB"), "");
  const std::string before = Saved();
  XmlSetRecordField(2, idc, -1, "NAM_NM4", "X");
  XmlSetRecordField(2, idc, 30, "", "X");
  XmlSetRecordField(2, idc, 3, "DOB", "X");
  XmlSetRecordField(2, idc, 22, "POA_X2", "X");
  XmlSetRecordField(2, idc, 97, "", "X");
  EXPECT_EQ(Saved(), before);
  XmlSetRecordField(2, idc, 55, "", "2020-01-01");
  XmlSetRecordField(2, idc, 55, "", "2020-01-02");
  pugi::xml_node offence = dom::FindPathOrSubstitute(record, "itl:UserDefinedDescriptiveDetail/itl:DomainDefinedDescriptiveDetail/int-i:RecordOffence/int-i:OffenceDateTime");
  EXPECT_EQ(std::distance(offence.children().begin(), offence.children().end()), 1);
  EXPECT_EQ(Shown(2, idc, "DOO"), "2020-01-02");
  // Mend: the int-i prefix that a new transaction leaves unbound is declared.
  EXPECT_STREQ(Root().attribute("xmlns:int-i").value(), S().xml_int_i_namespace.c_str());
  // The names the editor would declare are those a new transaction declares.
  for (const char* prefix : {"itl", "biom", "nc"})
    EXPECT_EQ(Root().attribute(("xmlns:" + std::string(prefix)).c_str()).value(), XmlNamespaceOf(prefix)) << prefix;
}

TEST_F(XmlEditorTest, FingerPositionsAreTheRepeatedCodes) {
  const std::string t4 = "itl:PackageHighResolutionGrayscaleImageRecord";
  const std::string image = Xml("biom:FingerprintImage", Xml("biom:ImageHorizontalLineLengthPixelQuantity", "8"));
  const std::string six = Xml("biom:FingerprintImage/biom:FingerprintImagePosition",
                              Xml("biom:FingerPositionCode", "1") + Xml("biom:FingerPositionCode", "2") +
                                  Xml("biom:FingerPositionCode", "3") + Xml("biom:FingerPositionCode", "4") +
                                  Xml("biom:FingerPositionCode", "5") + Xml("biom:FingerPositionCode", "6"));
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Type1({}, "0") + Xml(t4, Idc("1") + image) + Xml(t4, Idc("2") + six))));
  // The positions before a new one are unknown (255), as a missing one reads.
  EXPECT_EQ(XmlSetRecordField(4, 1, -1, "FGP3", "7"), 1);
  pugi::xml_node positions = dom::FindPath(dom::FirstChild(Root(), t4), "biom:FingerprintImage/biom:FingerprintImagePosition");
  EXPECT_EQ(std::distance(positions.children().begin(), positions.children().end()), 3);
  EXPECT_EQ(Shown(4, 1, "FGP"), "255, 255, 7, 255, 255, 255");
  XmlSetRecordField(4, 1, -1, "FGP5", "255");  // absent, reads 255: nothing added
  EXPECT_EQ(std::distance(positions.children().begin(), positions.children().end()), 3);
  EXPECT_EQ(Shown(4, 1, "FGP5"), "255");
  XmlSetRecordField(4, 2, -1, "FGP4", "9");
  EXPECT_EQ(Shown(4, 2, "FGP"), "1, 2, 3, 9, 5, 6");
  // The last position emptied goes; one before it is refused (the next would
  // take its place).
  EXPECT_EQ(XmlSetRecordField(4, 2, -1, "FGP6", ""), 2);
  EXPECT_EQ(Shown(4, 2, "FGP"), "1, 2, 3, 9, 5, 255");
  const std::string five = Saved();
  EXPECT_EQ(XmlSetRecordField(4, 2, -1, "FGP4", ""), 0);
  EXPECT_EQ(Saved(), five);
  ASSERT_EQ(messages.size(), 1u);
  messages.clear();
  EXPECT_EQ(XmlSetRecordField(4, 2, -1, "FGP6", "6"), 2);
  // An unknown position over a known one shows unknown afterwards.
  XmlSetRecordField(4, 2, -1, "FGP2", "255");
  EXPECT_EQ(Shown(4, 2, "FGP2"), "255");
  XmlSetRecordField(4, 2, -1, "FGP1", "255");
  EXPECT_EQ(Shown(4, 2, "FGP1"), "255");
  // Position mnemonics match as written, before ISR and after IMP.
  EXPECT_EQ(XmlSetRecordField(4, 1, -1, "fgp1", "3"), 0);  // no row: refused
  EXPECT_EQ(Shown(4, 1, "FGP1"), "255");
  ASSERT_EQ(messages.size(), 1u);
  messages.clear();
  XmlSetRecordField(4, 1, 3, "FGP1", "2");
  EXPECT_EQ(Shown(4, 1, "IMP"), "2");
  XmlSetRecordField(4, 1, 5, "FGP2", "4");
  EXPECT_EQ(Shown(4, 1, "FGP2"), "4");
  XmlSetRecordField(4, 1, -1, "hll", "16");
  EXPECT_EQ(Shown(4, 1, "HLL"), "16");
  // A new record has no image element yet: a position writes nothing.
  const int idc = XmlSetRecordField(4, -1, -1, "FGP1", "2");
  EXPECT_EQ(idc, 3);  // mend: the dispatch passes the new IDC on
  EXPECT_FALSE(dom::FirstChild(Root().last_child(), "biom:FingerprintImage"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(XmlEditorTest, CompressionMnemonicAndRowsWithoutElements) {
  ASSERT_TRUE(fixture::OpenXml(XmlPackage(Type1({{"5", "1"}}, "1") +
                                          Xml("itl:PackageLowResolutionBinaryImageRecord",
                                              Xml("biom:RecordCategoryCode", "5") + Idc("1")))));
  const int t5 = XmlSetRecordField(5, 1, -1, "BCA", "1");
  EXPECT_EQ(Shown(5, t5, "GCA"), "1");
  const std::string before = Saved();
  EXPECT_EQ(XmlSetRecordField(5, t5, -1, "GCA", "0"), 0);  // Type-5 names it BCA
  EXPECT_EQ(Saved(), before);
  const int t7 = XmlSetRecordField(7, -1, 3, "", "SCAR");
  const std::string after_t7 = Saved();
  EXPECT_EQ(XmlSetRecordField(7, t7, 5, "PCN", "9"), t7);
  EXPECT_EQ(Saved(), after_t7);
  EXPECT_NE(before, after_t7);
}

// ---------------------------------------------------------------------------
// The dispatch and its refusals

TEST_F(XmlEditorTest, RefusedSetsLeaveTheDocumentByteIdentical) {
  ASSERT_TRUE(fixture::OpenXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE x>\n<?app keep?>\n<!-- note -->\n" +
                               XmlPackage(Type1({{"2", "1"}}, "1") +
                                          Xml("itl:PackageDescriptiveTextRecord", Idc("1"))).substr(39)));
  struct Refusal {
    const char* what;
    int type, idc, field;
    std::string mnemonic, value;
    int result;
    std::string message_start;
  };
  const Refusal refusals[] = {
      {"no such type", 23, 1, 3, "", "x", 0, "Error: record_type_number 23 is invalid.\nUnable to Insert Record"},
      {"type 0", 0, 1, 3, "", "x", 0, "Error: record_type_number 0 is invalid."},
      {"separator", 2, 1, 39, "", "M\x1d", 0, "Error: the value for field 39 of Type-2 holds"},
      {"control byte", 2, 1, 39, "SEX", std::string("a\0b", 3), 0, "Error: the value for field 39 (SEX)"},
      {"bad UTF-8", 2, -1, 39, "", "\xC3\x28", 0, "Error: the value"},
      {"overlong", 2, 1, 39, "", "\xC0\xAF", 0, "Error: the value"},
      {"surrogate", 1, 0, 9, "", "\xED\xA0\x80", 0, "Error: the value"},
      {"not a character", 2, 1, 39, "", "\xEF\xBF\xBE", 0, "Error: the value"},
      {"unknown IDC", 2, 2147483647, 39, "", "M", -1, "Error: Type-2 record with supplied IDC"},
      {"IDC below -1", 2, -2147483647 - 1, 39, "", "M", 0, ""},
      {"no row", 2, 1, -2147483647 - 1, "", "M", 0, "Error: Type-2 record has no field -2147483648 that"},
      {"unknown mnemonic", 2, 1, 1000, "NOPE", "M", 0, "Error: Type-2 record has no field 1000 (NOPE)"},
      {"subfield without its number, items", 2, 1, -1, "CNO_CN1", "a\x1e" "b", 0,
       "Error: Type-2 record has no field -1 (CNO_CN1) that"},
      {"unknown Type-1 field", 1, 0, 19, "", "M", 0, "Error: Type-1 record has no field 19"},
      {"new record, unknown field", 2, -1, 1000, "", "M", 0, "Error: Type-2 record has no field 1000 that"},
      {"new Type-3 record", 3, -1, 3, "", "1", 0, "Error: unable to change the Type-3 record"},
      {"new Type-6 record", 6, -1, 3, "", "1", 0, "Error: unable to change the Type-6 record"},
  };
  const std::string before = Saved();
  EXPECT_NE(before.find("<!DOCTYPE x>"), std::string::npos);
  EXPECT_NE(before.find("<?app keep?>"), std::string::npos);
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    messages.clear();
    EXPECT_EQ(XmlSetRecordField(r.type, r.idc, r.field, r.mnemonic, r.value), r.result);
    if (r.message_start.empty()) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].rfind(r.message_start, 0), 0u) << messages[0];
    }
    EXPECT_EQ(Saved(), before);
  }
  // A change that fails half-way (a new record, then a prefix no namespace
  // is known for) is undone whole, the IDC counter included.
  S().xml_int_i_namespace.clear();
  const int highest = S().highest_idc;
  messages.clear();
  EXPECT_EQ(XmlSetRecordField(2, -1, 39, "", "M"), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("int-i"), std::string::npos) << messages[0];
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(S().highest_idc, highest);
  // What XML carries is accepted: tab, line breaks, any Unicode character.
  S().xml_int_i_namespace = std::string(kDefaultIntINamespace);
  EXPECT_EQ(XmlSetRecordField(2, 1, 54, "", "a\tb\r\nc é \xF0\x9F\x98\x80"), 1);
  EXPECT_EQ(Shown(2, 1, "OTY"), "a\tb\r\nc é \xF0\x9F\x98\x80");
  // The kept document parts survive an edit and a save.
  const std::string edited = Saved();
  for (const char* kept : {"<?xml version=\"1.0\"", "<!DOCTYPE x>", "<?app keep?>", "<!-- note -->"})
    EXPECT_NE(edited.find(kept), std::string::npos) << kept;
}

// A polygon takes an even count of coordinates, 3 to 99 vertices; any other
// list is refused and leaves the document as it was.
TEST_F(XmlEditorTest, VertexListsTakeThreeTo99Vertices) {
  auto coordinates = [](int count) {
    std::string list = "1";
    for (int k = 1; k < count; ++k) list += Store().list_separator + std::to_string(k + 1);
    return list;
  };
  ASSERT_EQ(NewXmlTransaction(), 1);
  // (The region of interest takes its width and height with its polygon.)
  const std::vector<ChangedSubfield> region = {{"ROI_EWI", "100"}, {"ROI_EHI", "100"}, {"ROI_ROP", coordinates(6)}};
  const int idc = XmlSetRecordFieldsOutcome(9, -1, 300, region).value;
  ASSERT_GE(idc, 0);
  ASSERT_TRUE(messages.empty()) << messages.front();
  struct Case {
    int coordinates;
    bool accepted;
  };
  const Case cases[] = {{4, false}, {6, true}, {7, false}, {198, true}, {200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coordinates) + " coordinates");
    messages.clear();
    const std::string before = Saved();
    const std::string value = coordinates(c.coordinates);
    const int result = XmlSetRecordField(9, idc, 300, "ROI_ROP", value);
    if (c.accepted) {
      EXPECT_EQ(result, idc);
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(Shown(9, idc, "ROI_ROP"), value);
    } else {
      EXPECT_EQ(result, 0);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("takes 3 to 99 vertices"), std::string::npos) << messages[0];
      EXPECT_EQ(Saved(), before);
    }
  }
}

TEST_F(XmlEditorTest, OutcomeTellsANewIdcZeroFromARefusal) {
  const XmlSetOutcome none = XmlSetRecordFieldOutcome(2, -1, 39, "", "M");
  EXPECT_EQ(none.status, XmlSetStatus::kNotLoaded);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], std::string(kNotLoadedMessage));
  ASSERT_EQ(NewXmlTransaction(), 1);
  const XmlSetOutcome made = XmlSetRecordFieldOutcome(2, -1, 39, "", "M");
  EXPECT_EQ(made.status, XmlSetStatus::kDone);
  EXPECT_EQ(made.value, 0);  // the summary of a new transaction lists nothing
  EXPECT_EQ(XmlSetRecordFieldOutcome(2, 5, 39, "", "M").status, XmlSetStatus::kNotFound);
  EXPECT_EQ(XmlSetRecordFieldOutcome(2, 0, 39, "", "\x1e").status, XmlSetStatus::kRefused);
}

// ---------------------------------------------------------------------------
// The other kinds of writes, on tables of the test's own.

TEST_F(XmlEditorTest, RepeatedItemsAndFixedJoinsReadBackThroughTheReaders) {
  ASSERT_EQ(NewXmlTransaction(), 1);
  // Type-10 lighting artifacts: a run of one element per item.
  constexpr XmlSetterRow kFaceRows[] = {
      Plain(19, "LAF", Repeated("biom:FaceImage", "biom:FaceImageLightingArtifactsCode")),
  };
  const XmlSetterTable face{10, kFaceRows};
  EXPECT_EQ(CheckXmlSetterTable(face), "");
  const int idc = XmlSetFieldWithTable(face, -1, 19, "", "F, H, R");
  ASSERT_GE(idc, 0);
  pugi::xml_node image = dom::FindPath(Root().last_child(), "biom:FaceImage");
  EXPECT_EQ(std::distance(image.children().begin(), image.children().end()), 3);
  EXPECT_EQ(Shown(10, idc, "LAF"), "F, H, R");
  XmlSetFieldWithTable(face, idc, 19, "", "R");
  EXPECT_EQ(std::distance(image.children().begin(), image.children().end()), 1);
  EXPECT_EQ(Shown(10, idc, "LAF"), "R");
  XmlSetFieldWithTable(face, idc, 19, "", "");
  EXPECT_FALSE(image.first_child());
  EXPECT_EQ(Shown(10, idc, "LAF"), "");
  // Type-1 version: one field of two subfield elements.
  constexpr XmlSetterRow kVersionRows[] = {Plain(2, "VER", JoinOf("VER_MAJ VER_MIN"))};
  const XmlSetterTable version{1, kVersionRows};
  EXPECT_EQ(CheckXmlSetterTable(version), "");
  XmlSetFieldWithTable(version, 0, 2, "", "06, 01");
  EXPECT_EQ(Shown(1, 0, "VER_MAJ"), "06");
  EXPECT_EQ(Shown(1, 0, "VER_MIN"), "01");
  EXPECT_EQ(RowShown(1, 0, 2), "06, 01");
  EXPECT_TRUE(messages.empty());
}

TEST(XmlSetterTables, RowsWithoutAReaderPathAreFound) {
  constexpr XmlSetterRow kRows[] = {Plain(3, "NOPE"), Plain(4, "bad"), Plain(5, "X", At("1bad/x"))};
  EXPECT_EQ(CheckXmlSetterTable(XmlSetterTable{7, kRows}),
            "NOPE: no element path\nbad: mnemonic not upper case\nbad: no element path\nX: bad name 1bad\n");
}

}  // namespace
