#include "record_layer/xml/editing/xml_item_edit.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record_layer/numbers.h"
#include "record_layer/store.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/editing/xml_row_writes.h"
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/schema/substitution_groups.h"

namespace nist::xml_edit {

std::optional<ItemPlace> ItemPlaceOf(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row) {
  const XmlRepeatedItem* repeated = ItemOfRow(table, row);
  if (!repeated || row.write == XmlWrite::kJoin) return std::nullopt;
  const bool text = row.write == XmlWrite::kText;
  const std::string choices = text ? TextRowChoices(table, record, row, {}) : std::string(row.path);
  const std::string path = ResolveAlternatives(table, record, choices);
  std::string_view to_parent, inside;
  if (!SplitAtItem(path, repeated->item, to_parent, inside) || (!text && !inside.empty())) return std::nullopt;
  return ItemPlace{std::string(to_parent), std::string(ItemStepOf(path, to_parent, inside)), repeated->item,
                   std::string(text ? InsideChoices(choices, path, inside, repeated->item.find('|') != std::string_view::npos)
                                    : row.item)};
}

std::optional<PolygonCount> PolygonCountOf(pugi::xml_node polygon) {
  for (const auto& [count, vertex] : kPolygonCounts)
    if (pugi::xml_node stated = polygon ? dom::FirstOrSubstitute(polygon, count) : pugi::xml_node())
      return PolygonCount{dom::TextContent(stated), ChildrenNamed(polygon, vertex).size()};
  return std::nullopt;
}
// A count its vertices disagree with (a polygon of no vertices yet, as one
// whose vertices no row writes, takes any).
bool StatesOtherCount(const PolygonCount& polygon) {
  const std::optional<int64_t> stated = ParseInteger(polygon.stated);
  return polygon.vertices > 0 && (!stated || *stated != static_cast<int64_t>(polygon.vertices));
}

// The number of items a row's value gives (an empty value none). A join's
// value of empty parts only, as the field shows when it holds none, counts
// one: its write empties the first item, which then goes as any item left
// holding no value, and those after it go as beyond the count.
size_t ItemCount(std::string_view value) {
  return value.empty() ? 0 : ItemsOfValue(value).size();
}

// The first step of a path, its choices kept.
std::string_view FirstStep(std::string_view path) { return path.substr(0, path.find('/')); }

}  // namespace nist::xml_edit
