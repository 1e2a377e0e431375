// The item rule of an XML edit: what an edit of several rows does to the
// items of the fields read item by item, planned before the first row is
// written, checked and tidied after the last (ItemEdit).
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "record_layer/xml/editing/edit_journal.h"
#include "record_layer/xml/editing/edit_rows.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_row_writes.h"
#include "record_layer/xml/schema/element_values.h"

namespace nist::xml_edit {

// Where a row writes the pieces of a field read item by item: the path to
// the items' parent, the kind a new item is made as (the kind the row's path
// names), the kinds the field's items are ("a|b"), and the path inside an
// item of what the row writes, its choices kept ("" the item itself).
struct ItemPlace {
  std::string to_parent;
  std::string item;
  std::string_view kinds;
  std::string inside;
};

std::optional<ItemPlace> ItemPlaceOf(const XmlSetterTable& table, pugi::xml_node record, const XmlSetterRow& row);

// A polygon's stated vertex count and the vertices it holds; nullopt for an
// element that states no count.
struct PolygonCount {
  std::string stated;
  size_t vertices = 0;
  bool operator==(const PolygonCount&) const = default;
};
// clang-format off
constexpr std::pair<std::string_view, std::string_view> kPolygonCounts[] = {
  // count element                          vertex element
  {"biom:PositionPolygonVertexQuantity",    "biom:PositionPolygonVertex"},
  {"biom:ImageFeatureVertexQuantity",       "biom:ImageFeatureVertex"},
};
// clang-format on
std::optional<PolygonCount> PolygonCountOf(pugi::xml_node polygon);
// A count its vertices disagree with (a polygon of no vertices yet, as one
// whose vertices no row writes, takes any).
bool StatesOtherCount(const PolygonCount& polygon);

// Items of several kinds whose kind their position code decides: a new item
// is made as the first kind whose code element takes its code.
// clang-format off
constexpr std::pair<std::string_view, std::string_view> kKindsByCode[] = {
  // item kind                        its code element
  {"biom:PalmprintImageQuality",      "biom:PalmPositionCode"},
  {"biom:FingerprintImageQuality",    "biom:FingerPositionCode"},
  {"biom:PlantarImageQuality",        "biom:PlantarPositionCode"},
  {"biom:FrictionRidgeImageQuality",  "biom:FrictionRidgePositionCode"},
};
// clang-format on

// The number of items a row's value gives (an empty value none). A join's
// value of empty parts only, as the field shows when it holds none, counts
// one: its write empties the first item, which then goes as any item left
// holding no value, and those after it go as beyond the count.
size_t ItemCount(std::string_view value);

// The first step of a path, its choices kept.
std::string_view FirstStep(std::string_view path);

// What an edit does to the items of the fields read item by item that its
// rows write (FieldItems), and to the polygons they state the vertex count
// of: planned before the first row is written, checked and tidied after the
// last.
class ItemEdit {
 public:
  // Codes out of their form are kept in `forms`, so the edit names them
  // with every other value out of its form. `references` are the edit's
  // (dom::HoldsNoValue).
  ItemEdit(const XmlSetterTable& table, pugi::xml_node record, std::span<const EditRow> rows, FormRefusals& forms,
           dom::ReferencedIds& references);

  // Told of each item the edit's tidying takes out: the row, the item and
  // the parent it left.
  using Gone = std::function<void(const XmlSetterRow& row, pugi::xml_node item, pugi::xml_node parent)>;

  // The plan of the row's field; nullptr for a row that writes no items.
  const FieldItems* Of(const XmlSetterRow& row) const;

  // After the last row: every element its kind requires in each new item
  // (refused naming every one missing, the rows given or not), and in every
  // polygon the edit changed a vertex count its vertices agree with; an
  // item the edit left holding no value goes, gone(row, item, parent) told
  // of each (whatever rows the edit names: an item follows what it holds);
  // a required piece the edit emptied in an item that still holds a value
  // of the field refuses the edit (one left with other fields' values only
  // is judged as any container). True when it removed something.
  bool Finish(EditJournal& journal, const Gone& gone);

 private:
  struct Field {
    FieldItems items;
    std::vector<EditRow> given;
    std::vector<std::pair<const XmlSetterRow*, ItemPlace>> rows;  // every row of the field that writes items
    std::vector<bool> filled;                                     // of each item held: it held something
    std::vector<std::optional<PolygonCount>> counts;              // of each item held
  };

  Field& FieldOf(int number);

  pugi::xml_node ParentOf(const Field& field) const;
  std::vector<pugi::xml_node> ItemsOf(const Field& field) const;

  void Plan(Field& field);

  // A new item of several kinds takes the kind its code decides, among the
  // kinds the items' parent (the record's image element) may hold: a code
  // of another kind is refused.
  void PlanKinds(Field& field);

  // A row outside any item that writes a polygon's count or vertices: the
  // polygon's count as it stands before the edit.
  void NotePolygon(const XmlSetterRow& row);

  // The field's vertex count, as messages name it.
  std::string CountNamed(int field) const;
  [[noreturn]] static void RefuseCount(const std::string& what, const PolygonCount& polygon);

  // Appends to `missing` what a new item lacks, and a new item left empty
  // before a later one, "; " between.
  void CheckItems(const Field& field, std::string& missing) const;

  // True when the item holds `nth` children of the name, the last one a
  // container or holding a value.
  bool Holds(pugi::xml_node item, std::string_view name, size_t nth) const;

  // The elements of the item that the field's rows write.
  static std::unordered_set<pugi::xml_node_struct*> OwnElements(const Field& field, pugi::xml_node item);

  // True when the item holds a value no row of the field writes.
  bool HoldsOtherValue(const Field& field, pugi::xml_node item) const;

  // True when the item holds a value that a row of the field writes.
  bool HoldsValueOf(int number, pugi::xml_node item) const;

  bool RemoveEmptied(const Field& field, EditJournal& journal, const Gone& gone) const;

  bool HoldsNoValue(pugi::xml_node node) const { return dom::HoldsNoValue(node, &references_); }

  const XmlSetterTable& table_;
  pugi::xml_node record_;
  FormRefusals& forms_;
  dom::ReferencedIds& references_;
  ItemRefusals later_;
  std::vector<Field> fields_;
  std::vector<std::tuple<const XmlSetterRow*, std::string, std::optional<PolygonCount>>> polygons_;
};

}  // namespace nist::xml_edit
