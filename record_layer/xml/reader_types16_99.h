// The record tables of the XML readers of Types 16 to 22, 98 and 99, and the
// few table pieces only they use: append joins whose items keep their own
// texts, blocks read below a node chosen among alternatives, and the polygon
// vertex walks. Tests check the tables; XmlTextSlot resolves names through them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "record_layer/xml/step_interpreter.h"
#include "record_layer/xml/shared_pieces.h"

namespace nist {

// The table of a type 16 .. 22, 98 or 99; nullptr for other numbers.
const XmlRecordSpec* TaggedXmlSpec16To99(int record_type);

// The tables, one per type.
const XmlRecordSpec& Type16XmlSpec();
const XmlRecordSpec& Type17XmlSpec();
const XmlRecordSpec& Type18XmlSpec();
const XmlRecordSpec& Type19XmlSpec();
const XmlRecordSpec& Type20XmlSpec();
const XmlRecordSpec& Type21XmlSpec();
const XmlRecordSpec& Type22XmlSpec();
const XmlRecordSpec& Type98XmlSpec();
const XmlRecordSpec& Type99XmlSpec();

// ---------------------------------------------------------------------------
// Append joins whose items keep their own texts. The row is built in the
// scratch text "$0" (emptied by the first item, so every join starts from
// nothing), while each item's value also goes to its own text: the field
// editing dialog shows those as the field's subfields. An absent item adds
// nothing; when no item is present the row keeps its text.
#define XML_JOIN_FIRST(row, text, path) \
  Default("$0", ""), Text(0, text, path), AppendFirst(row, "$0", path)
#define XML_JOIN_MORE(row, text, path) Text(0, text, path), Append(row, "$0", path)
// The same below the image container.
#define XML_IN_JOIN_FIRST(row, text, path) \
  Default("$0", ""), InContainer(Text(0, text, path)), InContainer(AppendFirst(row, "$0", path))
#define XML_IN_JOIN_MORE(row, text, path) InContainer(Text(0, text, path)), InContainer(Append(row, "$0", path))

// ---------------------------------------------------------------------------
// A group of steps read below one node: the first child of the container
// (or of the record element) among the "a|b" alternatives, so that a later
// alternative is read only when no earlier one exists at all.
struct XmlBlock {
  std::string_view node;            // "a|b": first that exists
  XmlBase base;                     // where the node is looked for
  std::span<const XmlStep> steps;   // paths below the node; record texts and rows
};

void RunXmlBlock(XmlReadContext& context, const XmlBlock& block);
template <const XmlBlock& kBlock>
void ReadXmlBlock(XmlReadContext& context) {
  RunXmlBlock(context, kBlock);
}

// ---------------------------------------------------------------------------
// A polygon whose vertices are further items of the append join in "$0":
// for each biom:PositionPolygonVertex below `parent` (other siblings passed
// over) its horizontal and then its vertical coordinate, when present, go to
// the row; the two texts end with the last vertex's coordinates.
struct XmlVertexWalk {
  int row;
  std::string_view parent;           // below the container
  std::string_view horizontal_text;
  std::string_view vertical_text;
};

void RunVertexWalk(XmlReadContext& context, const XmlVertexWalk& walk);
template <const XmlVertexWalk& kWalk>
void WalkPolygonVertices(XmlReadContext& context) {
  RunVertexWalk(context, kWalk);
}

// Adds the fixed join of `parts` to the append join in "$0" as one more
// item, present or not, and writes the row.
struct XmlJoinTail {
  int row;
  std::string_view parts;
};

void RunJoinTail(XmlReadContext& context, const XmlJoinTail& tail);
template <const XmlJoinTail& kTail>
void AppendJoinTail(XmlReadContext& context) {
  RunJoinTail(context, kTail);
}

}  // namespace nist
