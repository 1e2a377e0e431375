// The custom steps that many XML record tables share.
#include "record_layer/xml/shared_pieces.h"

#include <algorithm>

#include "record_layer/xml/xml_dom.h"

namespace nist {

namespace {
constexpr std::string_view kUserDefinedFields = "itl:UserDefinedFields";
}  // namespace

// The row follows the position among the siblings, counted from the first match: with first_row
// 200, a sibling of another name between two matches leaves row 201 alone and the second match
// goes to 202.
void WriteUserDefinedRows(XmlReadContext& context, int first_row) {
  // Rows from 901 on belong to fixed fields, and no row lies past the table;
  // positions only grow, so the first one out of range ends the run.
  const int end_row = std::min(kFirstFixedRow, context.table.RowCount());
  int row = first_row;
  for (pugi::xml_node node = dom::FirstChild(context.record_element, kUserDefinedFields); node;
       node = node.next_sibling(), ++row) {
    if (row >= end_row) break;
    if (dom::HasName(node, kUserDefinedFields)) context.table.SetValue(row, dom::TextContent(node));
  }
}

void UserDefinedRowsFrom200(XmlReadContext& context) { WriteUserDefinedRows(context, 200); }
void UserDefinedRowsFrom100(XmlReadContext& context) { WriteUserDefinedRows(context, 100); }

void DecodeRecordImageElement(XmlReadContext& context, pugi::xml_node element) {
  // Decoding needs create mode, a record to fill and an element that was found; without any one of
  // them the call does nothing.
  if (!context.create_mode || !context.record || !element) return;
  DecodeImageElement(*context.record, element);
}

// True says that the parent holds an item of that name, not that `text` was written: items without
// the required child are passed over.
bool AppendRunWithChild(XmlReadContext& context, pugi::xml_node parent, std::string_view item,
                        std::string_view required_child, std::string& text) {
  pugi::xml_node first = dom::FirstChild(parent, item);
  if (!first) return false;
  for (pugi::xml_node node = first; node; node = node.next_sibling()) {
    if (!dom::HasName(node, item) || !dom::FirstChild(node, required_child)) continue;
    if (node == first) {
      text = dom::TextContent(node);
    } else {
      text += context.separator;
      dom::AppendTextContent(node, text);
    }
  }
  return true;
}

// The first item replaces what `text` held and later ones follow a separator. The row is set after
// each item, so items A, B and C write A, then A and B, then all three. A row of 0 or less leaves
// the table alone, and without items `text` keeps its content.
void AppendChildRun(XmlReadContext& context, pugi::xml_node parent, std::string_view item, int row,
                    std::string& text) {
  pugi::xml_node first = dom::FirstChild(parent, item);
  for (pugi::xml_node node = first; node; node = node.next_sibling()) {
    if (!dom::HasName(node, item)) continue;
    if (node == first) {
      text = dom::TextContent(node);
    } else {
      text += context.separator;
      dom::AppendTextContent(node, text);
    }
    if (row > 0) context.table.SetValue(row, text);
  }
}

// Other record types give nullptr, which the caller has to test for.
const XmlRecordSpec* TaggedXmlSpec10To15(int record_type) {
  switch (record_type) {
    case 10: return &Type10XmlSpec();
    case 11: return &Type11XmlSpec();
    case 12: return &Type12XmlSpec();
    case 13: return &Type13XmlSpec();
    case 14: return &Type14XmlSpec();
    case 15: return &Type15XmlSpec();
    default: return nullptr;
  }
}

}  // namespace nist
