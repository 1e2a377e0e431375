// The readers of Types 16 to 22, 98 and 99 (each one table for the
// interpreter) and the table pieces only these types use.
#include "record_layer/xml/reader_types16_99.h"

#include "record_layer/xml/xml_dom.h"
#include "record_layer/xml/xml_reader.h"

namespace nist {

// Runs the steps of a block as a small record of their own, with the chosen node in the role of
// the record element. If the base or all alternatives are absent, the rows and texts stay as they
// are.
void RunXmlBlock(XmlReadContext& context, const XmlBlock& block) {
  const pugi::xml_node base = block.base == XmlBase::kContainer ? context.container : context.record_element;
  if (!base) return;
  pugi::xml_node node;
  std::string_view names = block.node;
  // For "a|b" the first pass looks for "a" and leaves "b"; the second finds no bar, takes the
  // whole rest and empties the list, which ends the loop. A node found earlier ends it at once.
  while (!node && !names.empty()) {
    const size_t cut = names.find('|');
    node = dom::FirstChild(base, names.substr(0, cut));
    names = cut == std::string_view::npos ? std::string_view() : names.substr(cut + 1);
  }
  if (!node) return;
  // Row count and resolver come from the running spec, so the block reaches the same rows and text
  // slots as the steps around it.
  XmlRecordSpec spec;
  spec.record_type = context.spec.record_type;
  spec.row_count = context.spec.row_count;
  spec.steps = block.steps;
  spec.resolve = context.spec.resolve;
  RunXmlSteps(spec, node, context.table, context.texts);
}

void RunVertexWalk(XmlReadContext& context, const XmlVertexWalk& walk) {
  const pugi::xml_node parent = dom::FindPath(context.container, walk.parent);
  if (!context.container || !parent) return;
  constexpr std::string_view kVertex = "biom:PositionPolygonVertex";
  // Not emptied here: it already holds the items of the join that the vertices continue.
  std::string& row_text = context.TextOf("$0");
  bool added = false;
  std::string value;
  for (pugi::xml_node vertex = dom::FirstChild(parent, kVertex); vertex; vertex = vertex.next_sibling()) {
    // next_sibling steps to a sibling of whatever name, so other elements between the vertices
    // must be skipped, not taken as the end.
    if (!dom::HasName(vertex, kVertex)) continue;
    const std::pair<std::string_view, std::string_view> coordinates[] = {
        {"biom:PositionHorizontalCoordinateValue", walk.horizontal_text},
        {"biom:PositionVerticalCoordinateValue", walk.vertical_text}};
    for (const auto& [leaf, text] : coordinates) {
      // The coordinates are handled one by one, so a vertex with only one of them adds a single
      // item.
      if (!context.Lookup(vertex, leaf, value)) continue;
      context.TextOf(text) = value;
      row_text += context.separator;
      row_text += value;
      added = true;
    }
  }
  // Without any coordinate the row keeps what the earlier join steps wrote.
  if (added) context.table.SetValue(walk.row, row_text);
}

// Unlike the vertex walk, this adds the separator and writes the row unconditionally.
void RunJoinTail(XmlReadContext& context, const XmlJoinTail& tail) {
  std::string& row_text = context.TextOf("$0");
  row_text += context.separator;
  row_text += context.JoinTexts(tail.parts);
  context.table.SetValue(tail.row, row_text);
}

// Returns the address of a shared static table, which the caller does not own.
const XmlRecordSpec* TaggedXmlSpec16To99(int record_type) {
  switch (record_type) {
    case 16: return &Type16XmlSpec();
    case 17: return &Type17XmlSpec();
    case 18: return &Type18XmlSpec();
    case 19: return &Type19XmlSpec();
    case 20: return &Type20XmlSpec();
    case 21: return &Type21XmlSpec();
    case 22: return &Type22XmlSpec();
    case 98: return &Type98XmlSpec();
    case 99: return &Type99XmlSpec();
    default: return nullptr;
  }
}

// An absent element reads nothing and makes no record.
void ParseXmlType16Record(pugi::xml_node element) {
  // An empty pugi node converts to false.
  if (element) ReadXmlRecord(Type16XmlSpec(), element);
}
void ParseXmlType17Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type17XmlSpec(), element);
}
void ParseXmlType18Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type18XmlSpec(), element);
}
void ParseXmlType19Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type19XmlSpec(), element);
}
void ParseXmlType20Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type20XmlSpec(), element);
}
void ParseXmlType21Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type21XmlSpec(), element);
}
void ParseXmlType22Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type22XmlSpec(), element);
}
void ParseXmlType98Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type98XmlSpec(), element);
}
void ParseXmlType99Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type99XmlSpec(), element);
}

}  // namespace nist
