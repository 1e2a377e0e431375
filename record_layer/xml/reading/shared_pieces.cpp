// The custom steps that many XML record tables share, and the table of the
// fingerprint image records of Types 3 to 6.
#include "record_layer/xml/reading/shared_pieces.h"

#include <algorithm>
#include <array>
#include <vector>

#include "record_layer/catalogues/fixed_layout_catalogues.h"
#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/record.h"
#include "record_layer/record_slots.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/xml_dom.h"

namespace nist {

namespace {
constexpr std::string_view kUserDefinedFields = "itl:UserDefinedFields";
}  // namespace

void WriteUserDefinedRows(XmlReadContext& context, int first_row) {
  // Rows from 901 on belong to fixed fields, and no row lies past the table;
  // positions only grow, so the first one out of range ends the run.
  const int end_row = std::min(kFirstFixedRow, context.table.RowCount());
  int row = first_row;
  // Matching goes through the substitution groups, so an element standing in for
  // itl:UserDefinedFields is taken like the element itself.
  const dom::NameOrSubstitutes fields(kUserDefinedFields);
  // The row advances with the sibling, not with the match. Starting at 200, a field, a comment and
  // another field fill rows 200 and 202, and row 201 is left alone. If no field exists, the first
  // handle is null and no row changes.
  for (pugi::xml_node node = fields.FirstIn(context.record_element); node; node = node.next_sibling(), ++row) {
    if (row >= end_row) break;
    if (fields.Matches(node)) context.table.SetValue(row, dom::TextContent(node));
  }
}

// A custom step receives only the context, so the first row is fixed here. From 200 the run has
// room for at most 701 positions, rows 200 to 900.
void UserDefinedRowsFrom200(XmlReadContext& context) { WriteUserDefinedRows(context, 200); }
void UserDefinedRowsFrom100(XmlReadContext& context) { WriteUserDefinedRows(context, 100); }

void DecodeRecordImageElement(XmlReadContext& context, pugi::xml_node element) {
  if (!context.create_mode || !context.record || !element) return;
  DecodeImageElement(*context.record, element);
}

bool AppendRunWithChild(XmlReadContext& context, pugi::xml_node parent, std::string_view item,
                        std::string_view required_child, std::string& text) {
  const dom::NameOrSubstitutes items(item);
  pugi::xml_node first = items.FirstIn(parent);
  if (!first) return false;
  for (pugi::xml_node node = first; node; node = node.next_sibling()) {
    // An item without the required child adds neither its text nor a separator.
    if (!items.Matches(node) || !dom::FirstOrSubstitute(node, required_child)) continue;
    if (node == first) {
      text = dom::TextContent(node);
    } else {
      text += context.separator;
      dom::AppendTextContent(node, text);
    }
  }
  // The answer tells that an item exists, not that text was taken: if every item lacks the
  // required child, it is still true and the text stays as it was.
  return true;
}

void AppendChildRun(XmlReadContext& context, pugi::xml_node parent, std::string_view item, int row,
                    std::string& text) {
  const dom::NameOrSubstitutes items(item);
  pugi::xml_node first = items.FirstIn(parent);
  // Without any item the loop does not run, so neither the text nor the row is touched. That is
  // why the caller has to empty the text beforehand.
  for (pugi::xml_node node = first; node; node = node.next_sibling()) {
    if (!items.Matches(node)) continue;
    if (node == first) {
      text = dom::TextContent(node);
    } else {
      text += context.separator;
      dom::AppendTextContent(node, text);
    }
    // The row is rewritten with the whole text so far, so the last write holds the full run: items
    // a and b give first a, then a, separator, b. Row 0 means that only the text is wanted.
    if (row > 0) context.table.SetValue(row, text);
  }
}

void RunVertexWalk(XmlReadContext& context, const XmlVertexWalk& walk) {
  // A refilled record must not keep the coordinates of vertices now gone.
  std::string& horizontal = context.TextOf(walk.horizontal_text);
  std::string& vertical = context.TextOf(walk.vertical_text);
  horizontal.clear();
  vertical.clear();
  const pugi::xml_node first = dom::FindPathOrSubstitute(context.container, walk.parent);
  // Leaving here keeps the row and the join scratch as the earlier steps left them; only the two
  // coordinate texts have been emptied.
  if (!context.container || !first) return;
  // A field of several polygons: each item of the join gets its own vertices.
  std::vector<pugi::xml_node> polygons{first};
  // Only a row listed among the spec's repeated items collects further polygons, searched among
  // the siblings after the first. For any other row the first polygon alone is read.
  if (const XmlRepeatedItem* repeated = XmlRepeatedItemEntry(context.spec, walk.row)) {
    const dom::NameOrSubstitutes named(repeated->item);
    for (pugi::xml_node node = named.NextAfter(first); node; node = named.NextAfter(node)) polygons.push_back(node);
  }
  const dom::NameOrSubstitutes vertices("biom:PositionPolygonVertex");
  std::string& row_text = context.TextOf(kJoinScratch);
  // These are views of the items already joined for the row, so row_text must stay unchanged until
  // the loop has finished; the new value grows in a separate string.
  const std::vector<std::string_view> held = ItemsOfValue(row_text);
  std::string joined;
  std::string xs;
  std::string ys;
  bool added = false;
  std::string value;
  // Example with "/" as separator: the row holds A RS B, the first polygon has vertices (1,2) and
  // (3,4), the second has (5,6). The row becomes A/1/2/3/4 RS B/5/6, the horizontal text 1/3 RS 5
  // and the vertical text 2/4 RS 6.
  for (size_t k = 0; k < polygons.size(); ++k) {
    // RS goes in even when a polygon turns out to have no vertices, so item k of the row and of
    // both texts keeps belonging to polygon k.
    if (k > 0) {
      joined += static_cast<char>(RS);
      xs += static_cast<char>(RS);
      ys += static_cast<char>(RS);
    }
    if (k < held.size()) joined += held[k];
    // Each item's texts list the coordinates of all its vertices, as the
    // setter takes them back: one vertex per item of the list.
    bool first_vertex = true;
    for (pugi::xml_node vertex = vertices.FirstIn(polygons[k]); vertex; vertex = vertex.next_sibling()) {
      if (!vertices.Matches(vertex)) continue;
      // The order of this list is the order in the row: horizontal before vertical for each
      // vertex.
      const std::pair<std::string_view, std::string*> coordinates[] = {
          {"biom:PositionHorizontalCoordinateValue", &xs}, {"biom:PositionVerticalCoordinateValue", &ys}};
      for (const auto& [leaf, list] : coordinates) {
        if (!context.Lookup(vertex, leaf, value)) continue;
        if (!first_vertex) *list += context.separator;
        *list += value;
        // In the row a coordinate follows the item's earlier parts, so it takes a separator even
        // at the first vertex, unlike in the two lists.
        joined += context.separator;
        joined += value;
        added = true;
      }
      // Cleared only after both coordinates, because each of the two lists starts its item without
      // a separator.
      first_vertex = false;
    }
  }
  horizontal = std::move(xs);
  vertical = std::move(ys);
  row_text = std::move(joined);
  // If no coordinate was found, the table row keeps what an earlier step wrote.
  if (added) context.table.SetValue(walk.row, row_text);
}

void RunJoinTail(XmlReadContext& context, const XmlJoinTail& tail) {
  std::string& row_text = context.TextOf(kJoinScratch);
  // A field read item by item whose texts hold several items: each item's
  // parts go to its own item.
  std::vector<std::vector<std::string_view>> parts;
  // A row that is not read item by item counts as one item, and the parts are simply added at its
  // end.
  size_t items = 1;
  if (XmlRepeatedItemEntry(context.spec, tail.row)) {
    items = ItemsOfValue(row_text).size();
    std::string_view names = tail.parts;
    while (!names.empty()) {
      const size_t blank = names.find(' ');
      // The item count grows to the longest part, so a value beyond the items already in the row
      // still gets an item of its own. For the last name no blank is found: substr takes the rest,
      // and the next line empties the list and ends the loop.
      items = std::max(items, parts.emplace_back(ItemsOfValue(context.TextOf(names.substr(0, blank)))).size());
      names.remove_prefix(blank == std::string_view::npos ? names.size() : blank + 1);
    }
  }
  if (items == 1) {
    row_text += context.separator;
    row_text += context.JoinTexts(tail.parts);
  } else {
    const std::vector<std::string_view> held = ItemsOfValue(row_text);
    std::string joined;
    for (size_t k = 0; k < items; ++k) {
      if (k > 0) joined += static_cast<char>(RS);
      if (k < held.size()) joined += held[k];
      for (const std::vector<std::string_view>& part : parts) {
        // The separator is written even where a part has no item k, which keeps each part at its
        // fixed position. With "/" as separator, row A RS B and parts 1 RS 2 and 3 give A/1/3 RS
        // B/2/ with an empty last part.
        joined += context.separator;
        if (k < part.size()) joined += part[k];
      }
    }
    // Replaced only now, since the views in held read from row_text during the loop.
    row_text = std::move(joined);
  }
  context.table.SetValue(tail.row, row_text);
}

int SlotInPairs(std::span<const NamedSlot> slots, std::string_view name) {
  // The first pair with the name wins, so a duplicate further down has no effect.
  for (const auto& [text, slot] : slots)
    if (text == name) return slot;
  return kTextUnknown;
}

namespace {

// Value slots by name (record_slots.h); BCA is the slot of GCA.
int FingerprintImageSlot(std::string_view name) {
  using namespace slot::t3to6;
  // RCC and IDC have no entry, so the lookup answers kTextUnknown for them.
  static constexpr NamedSlot kSlots[] = {
      {"IMP", kIMP},   {"FGP", kFGP},   {"FGP1", kFGP1}, {"FGP2", kFGP2}, {"FGP3", kFGP3},
      {"FGP4", kFGP4}, {"FGP5", kFGP5}, {"FGP6", kFGP6}, {"ISR", kISR},   {"HLL", kHLL},
      {"VLL", kVLL},   {"GCA", kGCA},   {"BCA", kBCA}};
  return SlotInPairs(kSlots, name);
}

// clang-format off
// Paths below the record element's biom:FingerprintImage.
constexpr XmlPlace kFingerprintImage{XmlBase::kRecord, "biom:FingerprintImage"};
// An element the record lacks shows empty (the line lengths' texts read 0
// for the decoders); a finger position after the last one it holds reads
// as unknown (255), as the editor writes and takes it.
constexpr XmlStep kFingerprintImageSteps[] = {
  Default("HLL",  "0"),
  Default("VLL",  "0"),
  Default("FGP2", "255"),
  Default("FGP3", "255"),
  Default("FGP4", "255"),
  Default("FGP5", "255"),
  Default("FGP6", "255"),
  Text(0, "RCC", "biom:RecordCategoryCode"),
  Text(0, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  At(kFingerprintImage, Text(0, "IMP", "biom:FingerprintImageImpressionCaptureCategoryCode")),
  At(kFingerprintImage, Run("FGP1 FGP2 FGP3 FGP4 FGP5 FGP6", "biom:FingerprintImagePosition", "biom:FingerPositionCode")),
  At(kFingerprintImage, Text(0, "ISR", "biom:ImageCaptureDetail/biom:CaptureResolutionCode")),
  At(kFingerprintImage, Text(6, "HLL", "biom:ImageHorizontalLineLengthPixelQuantity")),
  At(kFingerprintImage, Text(7, "VLL", "biom:ImageVerticalLineLengthPixelQuantity")),
  At(kFingerprintImage, Text(0, "GCA", "biom:ImageCompressionAlgorithmCode")),
  Join(0, "FGP", "FGP1 FGP2 FGP3 FGP4 FGP5 FGP6"),
  Copy(1, "RCC"),
  Copy(2, "IDC"),
  Copy(3, "IMP"),
  Copy(4, "FGP"),
  Copy(5, "ISR"),
  Copy(8, "GCA"),
};
// clang-format on

template <int kType>
const FieldCatalogue* FixedLayoutCatalogueOf() {
  // Binding the type as a template argument gives each type a function without parameters, which
  // is the form the table of catalogue functions holds.
  return FixedLayoutCatalogue(kType);
}

}  // namespace

// The record type must lie between 3 and 8, because it is used directly as an index: Type 3 takes
// entry 0 and Type 8 entry 5 of both tables.
XmlRecordSpec FixedLayoutXmlSpec(int record_type, std::span<const XmlStep> steps, std::string_view container,
                                 XmlSlotResolver resolve) {
  constexpr int kFirst = 3;
  using CatalogueFn = const FieldCatalogue* (*)();
  // The order must follow the type numbers from kFirst on, matching the captions below.
  static constexpr CatalogueFn kCatalogues[] = {
      FixedLayoutCatalogueOf<3>, FixedLayoutCatalogueOf<4>, FixedLayoutCatalogueOf<5>,
      FixedLayoutCatalogueOf<6>, FixedLayoutCatalogueOf<7>, FixedLayoutCatalogueOf<8>};
  // The catalogue rows of each type as captions, row 1 reading "RCC" / "Record header".
  static const std::array<std::vector<XmlRowCaption>, 6> kCaptions = [] {
    // Built once, on the first call, for all six types together; later calls only pick their
    // entry.
    std::array<std::vector<XmlRowCaption>, 6> all;
    for (int type = kFirst; type < kFirst + 6; ++type) {
      std::vector<XmlRowCaption>& list = all[static_cast<size_t>(type - kFirst)];
      for (const CatalogueRow& row : FixedLayoutRows(type)) list.push_back({row.field, row.code, row.description});
      // Relies on each type having at least one catalogue row, the first being row 1.
      list.front() = kRecordHeaderCaption[0];
    }
    return all;
  }();
  const size_t index = static_cast<size_t>(record_type - kFirst);
  XmlRecordSpec spec;
  spec.record_type = record_type;
  // Rows count from 1, so the row count is one more than the number of captions: eight captions
  // give 9, with row 8 as the last.
  spec.row_count = static_cast<int>(kCaptions[index].size()) + 1;
  spec.catalogue = kCatalogues[index];
  spec.captions = kCaptions[index];
  spec.steps = steps;
  spec.image_container = container;
  spec.resolve = resolve;
  return spec;
}

XmlRecordSpec FingerprintImageXmlSpec(int record_type) {
  // The container named here is the element that kFingerprintImage points the steps to, so the two
  // have to change together.
  return FixedLayoutXmlSpec(record_type, kFingerprintImageSteps, "biom:FingerprintImage", FingerprintImageSlot);
}

std::vector<XmlRepeatedItem> TaggedRepeatedItems(std::span<const XmlStep> steps,
                                                 std::span<const XmlRepeatedItem> own) {
  std::vector<XmlRepeatedItem> items(own.begin(), own.end());
  // The shared rows 902, 995 and 997 are added in ascending order after the type's own lower rows,
  // so the result stays sorted. An own row 102 with steps that read 902 and 995 item by item gives
  // 102, 902, 995.
  for (const XmlRepeatedItem& shared : kSharedRepeatedItems)
    if (XmlReadsItemByItem(steps, shared)) items.push_back(shared);
  return items;
}

}  // namespace nist
