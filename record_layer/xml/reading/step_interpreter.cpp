// The interpreter of the XML record tables: element look-ups, the three ways
// of joining values, the record object, and the record image.
#include "record_layer/xml/reading/step_interpreter.h"

#include <algorithm>
#include <vector>

#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/numbers.h"
#include "record_layer/record.h"
#include "record_layer/xml/dom/base64.h"
#include "record_layer/store.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/schema/value_forms.h"
#include "record_layer/xml/dom/xml_dom.h"

namespace nist {

namespace {

// Splits "a b c" (blanks) or "a|b" into its pieces, calling fn for each.
template <typename Fn>
void ForEachPiece(std::string_view list, char separator, Fn&& fn) {
  while (!list.empty()) {
    const size_t cut = list.find(separator);
    const std::string_view piece = list.substr(0, cut);
    if (!piece.empty()) fn(piece);
    if (cut == std::string_view::npos) break;
    list.remove_prefix(cut + 1);
  }
}

size_t CountPieces(std::string_view list) {
  size_t n = 0;
  ForEachPiece(list, ' ', [&](std::string_view) { ++n; });
  return n;
}

// The first element that one of the "|" alternatives of `path` finds; each
// step also takes the elements the schemas let stand in for its name.
pugi::xml_node FindFirstOf(pugi::xml_node base, std::string_view path) {
  pugi::xml_node found;
  ForEachPiece(path, '|', [&](std::string_view alternative) {
    if (!found) found = dom::FindPathOrSubstitute(base, alternative);
  });
  return found;
}

// The element whose children a run walks: an empty path names the base
// itself (items that are direct children of the record or its container).
pugi::xml_node RunParent(pugi::xml_node base, std::string_view path) {
  return path.empty() ? base : FindFirstOf(base, path);
}

// True when a step's place ends in the item element of a field read item
// by item (an item of several kinds: the place names them all, "a|b").
bool PlaceIsItem(const XmlPlace& place, const XmlRepeatedItem& repeated) {
  std::string_view to_parent, inside;
  return place.under == repeated.item || (SplitAtItem(place.under, repeated.item, to_parent, inside) && inside.empty());
}

// The elements of an item of one kind or of several ("a|b"), each kind with
// the elements that stand in for it, in document order.
class ItemKinds {
 public:
  explicit ItemKinds(std::string_view kinds) {
    ForEachPiece(kinds, '|', [&](std::string_view kind) { kinds_.emplace_back(kind); });
  }
  bool Matches(pugi::xml_node node) const {
    return std::ranges::any_of(kinds_, [node](const dom::NameOrSubstitutes& kind) { return kind.Matches(node); });
  }
  pugi::xml_node FirstIn(pugi::xml_node parent) const {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
      if (Matches(child)) return child;
    return {};
  }
  pugi::xml_node NextAfter(pugi::xml_node node) const {
    for (pugi::xml_node next = node.next_sibling(); next; next = next.next_sibling())
      if (Matches(next)) return next;
    return {};
  }

 private:
  std::vector<dom::NameOrSubstitutes> kinds_;
};

int ResolveName(const XmlRecordSpec& spec, std::string_view name) {
  if (name.empty()) return kTextNone;
  if (name.size() == 2 && name[0] == '$' && name[1] >= '0' && name[1] < '0' + kScratchTexts)
    return kTextScratch - (name[1] - '0');
  const int slot = spec.resolve ? spec.resolve(name) : kTextUnknown;
  if (slot != kTextUnknown) return slot;
  if (name == "IDC") return kTextIdc;
  if (name == "RCC") return kTextRcc;
  return kTextUnknown;
}

// Calls fn for every step of `steps`, and of the groups among them, in table order.
template <typename Fn>
void ForEachStep(std::span<const XmlStep> steps, Fn&& fn) {
  for (const XmlStep& step : steps) {
    fn(step);
    ForEachStep(step.group, fn);
  }
}

// The text an append step builds, "" for other steps.
std::string_view AppendedText(const XmlStep& step) {
  if (step.op == XmlOp::kJoinFirst || step.op == XmlOp::kJoinNext) return step.join;
  return step.op == XmlOp::kRunAppend ? step.text : std::string_view();
}

// A sibling run: visits the first `item` child of `parent` and every later
// sibling; calls take(node, ordinal) for each node of that name.
template <typename Take>
void WalkRun(pugi::xml_node parent, const XmlStep& step, Take&& take) {
  if (!parent) return;
  const bool by_visit = (step.flags & kCountVisited) != 0;
  const dom::NameOrSubstitutes item(step.item);
  int ordinal = 0;
  int taken = 0;
  for (pugi::xml_node node = item.FirstIn(parent); node; node = node.next_sibling()) {
    if (item.Matches(node)) {
      if (step.limit > 0 && taken >= step.limit) break;
      if (!take(node, ordinal)) break;
      ++taken;
      ++ordinal;
    } else if (by_visit) {
      ++ordinal;
    }
  }
}

class StepRunner {
 public:
  explicit StepRunner(XmlReadContext& context) : c_(context) {}

  void Run() {
    ForEachStep(c_.spec.steps, [&](const XmlStep& step) {
      if (!AppendedText(step).empty()) Text(AppendedText(step)).clear();
    });
    for (const XmlStep& step : c_.spec.steps) RunStep(step);
    WriteParts();
  }

 private:
  std::string& Text(std::string_view name) { return c_.TextOf(name); }
  void WriteRow(int row, std::string text) {
    if (row > 0) c_.table.SetValue(row, std::move(text));
  }

  // The value an item of a run gives: the item's own text or that of its
  // `leaf`; false when the leaf is missing.
  bool ItemValue(pugi::xml_node item, const XmlStep& step, std::string& value) {
    pugi::xml_node source = step.leaf.empty() ? item : dom::FindPathOrSubstitute(item, step.leaf);
    if (!source) return false;
    value = dom::TextContent(source);
    return true;
  }

  pugi::xml_node PlaceNode(const XmlPlace& place) {
    const pugi::xml_node base = place.base == XmlBase::kContainer ? c_.container : c_.record_element;
    return base && !place.under.empty() ? FindFirstOf(base, place.under) : base;
  }

  void ReadText(pugi::xml_node base, int row, std::string_view text, std::string_view path) {
    std::string value;
    if (!c_.Lookup(base, path, value)) return;
    if (!text.empty()) Text(text) = value;
    WriteRow(row, std::move(value));
  }

  void RunStep(const XmlStep& step) {
    // An append join starts from nothing, whether or not its first item's place exists.
    if (step.op == XmlOp::kJoinFirst) Text(step.join).clear();
    const pugi::xml_node base = PlaceNode(step.place);
    if (!base) return;
    if (!step.when.empty() && !FindFirstOf(base, step.when)) return;

    std::string value;
    switch (step.op) {
      case XmlOp::kText:
        if (!ReadItems(base, step.row, step.text, step.path, true)) ReadText(base, step.row, step.text, step.path);
        return;
      case XmlOp::kPart:
        if (ReadItems(base, step.row, step.text, step.path, false)) return;
        if (c_.Lookup(base, step.path, value) && !step.text.empty()) Text(step.text) = value;
        return;
      case XmlOp::kFields:
        for (const XmlField& field : step.fields)
          if (!ReadItems(base, field.row, field.text, field.path, true)) ReadText(base, field.row, field.text, field.path);
        return;
      case XmlOp::kSteps:
        for (const XmlStep& inner : step.group) RunStep(inner);
        return;
      case XmlOp::kDefault:
        if (!step.text.empty()) Text(step.text) = std::string(step.path);
        WriteRow(step.row, std::string(step.path));
        return;
      case XmlOp::kCopy:
        WriteRow(step.row, Text(step.text));
        return;
      case XmlOp::kJoin: {
        std::string joined;
        if (!XmlRepeatedItemOf(c_.spec, step.row).empty()) {
          std::vector<std::string_view> names;
          ForEachPiece(step.parts, ' ', [&](std::string_view name) { names.push_back(name); });
          joined = JoinItems(names);
        } else {
          joined = c_.JoinTexts(step.parts);
        }
        if (!step.text.empty()) Text(step.text) = joined;
        WriteRow(step.row, std::move(joined));
        return;
      }
      case XmlOp::kJoinMore: {
        if (step.row <= 0) return;
        std::string row_text(c_.table.Value(step.row));
        row_text += c_.separator;
        row_text += c_.JoinTexts(step.parts);
        WriteRow(step.row, std::move(row_text));
        return;
      }
      case XmlOp::kJoinFirst:
      case XmlOp::kJoinNext: {
        if (JoinItems(step, base)) return;
        if (!c_.Lookup(base, step.path, value)) return;
        if (!step.text.empty()) Text(step.text) = value;
        std::string& joined = Text(step.join);
        if (step.op == XmlOp::kJoinNext) joined += c_.separator;
        joined += value;
        WriteRow(step.row, joined);
        return;
      }
      case XmlOp::kRun: {
        std::vector<std::string_view> targets;
        ForEachPiece(step.parts, ' ', [&](std::string_view name) { targets.push_back(name); });
        if (RunItems(step, base, targets)) return;
        WalkRun(RunParent(base, step.path), step, [&](pugi::xml_node item, int ordinal) {
          if (ordinal >= static_cast<int>(targets.size())) return false;
          if (ItemValue(item, step, value)) Text(targets[static_cast<size_t>(ordinal)]) = value;
          return true;
        });
        return;
      }
      case XmlOp::kRunAppend: {
        if (RunAppendItems(step, base)) return;
        std::string& text = Text(step.text);
        WalkRun(RunParent(base, step.path), step, [&](pugi::xml_node item, int ordinal) {
          if (!ItemValue(item, step, value)) return true;
          if (ordinal == 0 && (step.flags & kAppendAll) == 0) {
            text = value;
          } else {
            text += c_.separator;
            text += value;
          }
          WriteRow(step.row, text);
          return true;
        });
        return;
      }
      case XmlOp::kRunRows:
        WalkRun(RunParent(base, step.path), step, [&](pugi::xml_node item, int ordinal) {
          if (step.row + ordinal >= c_.table.RowCount()) return false;  // no row left to fill
          if (ItemValue(item, step, value)) WriteRow(step.row + ordinal, value);
          return true;
        });
        return;
      case XmlOp::kCount: {
        int count = 0;
        WalkRun(RunParent(base, step.path), step, [&](pugi::xml_node, int) {
          ++count;
          return true;
        });
        if (!step.text.empty()) Text(step.text) = std::to_string(count);
        WriteRow(step.row, std::to_string(count));
        return;
      }
      case XmlOp::kCustom:
        if (step.custom) step.custom(c_);
        return;
    }
  }

  // A path of a field read item by item: its element in every item, the
  // values joined with RS, an item without it giving an empty piece (a path
  // through the nested element: all of them joined with the separator).
  // Nothing is written when no item holds it (the text keeps its value, as
  // for any absent element); with `with_row` the row gets the text too.
  // False for paths read the usual way.
  bool ReadItems(pugi::xml_node base, int row, std::string_view text, std::string_view path, bool with_row) {
    const XmlRepeatedItem* repeated = XmlRepeatedItemEntry(c_.spec, row);
    std::string_view to_parent, inside;
    if (!repeated || text.empty() || !SplitAtItem(path, repeated->item, to_parent, inside)) return false;
    std::string_view to_nested, in_nested;
    const bool nested = SplitAtItem(inside, repeated->nested, to_nested, in_nested);
    const pugi::xml_node parent = to_parent.empty() ? base : FindFirstOf(base, to_parent);
    if (!parent) return true;
    std::string joined;
    bool any = false;
    bool first = true;
    const ItemKinds named(repeated->item);
    for (pugi::xml_node node = named.FirstIn(parent); node; node = named.NextAfter(node)) {
      if (!first) joined += static_cast<char>(RS);
      first = false;
      if (nested) {
        any = AppendNested(node, repeated->nested, to_nested, in_nested, joined) || any;
        continue;
      }
      const pugi::xml_node element = inside.empty() ? node : dom::FindPathOrSubstitute(node, inside);
      if (!element) continue;
      any = true;
      AppendXmlValue(element, c_.separator, joined);
    }
    if (!any) {
      // Several items, none holding it: an empty piece each, so the text
      // still counts the items (a text another step filled stays).
      if (!joined.empty() && Text(text).empty()) Text(text) = std::move(joined);
      return true;
    }
    if (with_row) WriteRow(row, joined);
    Text(text) = std::move(joined);
    return true;
  }

  // An append join of a field read item by item whose place is its item
  // element, when the record holds several: each item's join built from its
  // own element, the items joined with RS (an absent element adds nothing to
  // its item; the text gets an empty piece). False for one item, which joins
  // as ever, and for other steps.
  bool JoinItems(const XmlStep& step, pugi::xml_node first_item) {
    const XmlRepeatedItem* repeated = XmlRepeatedItemEntry(c_.spec, step.row);
    if (!repeated || !PlaceIsItem(step.place, *repeated)) return false;
    // Items of every kind, in document order.
    const ItemKinds named(repeated->item);
    first_item = named.FirstIn(first_item.parent());
    if (!first_item || !named.NextAfter(first_item)) return false;
    std::string& joined = Text(step.join);
    const std::string before = step.op == XmlOp::kJoinNext ? joined : std::string();
    const std::vector<std::string_view> pieces = ItemsOfValue(before);
    std::string values;
    std::string value;
    bool any = false;
    size_t k = 0;
    joined.clear();
    for (pugi::xml_node node = first_item; node; node = named.NextAfter(node), ++k) {
      if (k > 0) {
        joined += static_cast<char>(RS);
        values += static_cast<char>(RS);
      }
      if (step.op == XmlOp::kJoinNext && k < pieces.size()) joined += pieces[k];
      if (!c_.Lookup(node, step.path, value)) continue;
      any = true;
      if (step.op == XmlOp::kJoinNext) joined += c_.separator;
      joined += value;
      values += value;
    }
    if (!any) {
      joined = before;  // nothing to add: the join stays as it was
      if (!step.text.empty() && Text(step.text).empty()) Text(step.text) = std::move(values);  // a piece per item
      return true;
    }
    if (!step.text.empty()) Text(step.text) = std::move(values);
    WriteRow(step.row, joined);
    return true;
  }

  // A sibling run into one text whose place is the item element of a field
  // read item by item, when the record holds several: each item's run on its
  // own, as one piece (RS between the pieces). False for one item, which
  // runs as ever, and for other steps.
  bool RunAppendItems(const XmlStep& step, pugi::xml_node first_item) {
    const XmlRepeatedItem* repeated = XmlRepeatedItemEntry(c_.spec, step.row);
    if (!repeated || (step.flags & kAppendAll) != 0 || !PlaceIsItem(step.place, *repeated)) return false;
    const ItemKinds named(repeated->item);
    first_item = named.FirstIn(first_item.parent());
    if (!first_item || !named.NextAfter(first_item)) return false;
    std::string joined;
    std::string value;
    for (pugi::xml_node node = first_item; node; node = named.NextAfter(node)) {
      if (node != first_item) joined += static_cast<char>(RS);
      WalkRun(RunParent(node, step.path), step, [&](pugi::xml_node item, int ordinal) {
        if (!ItemValue(item, step, value)) return true;
        if (ordinal > 0) joined += c_.separator;
        joined += value;
        return true;
      });
    }
    WriteRow(step.row, joined);
    Text(step.text) = std::move(joined);
    return true;
  }

  // A sibling run into several texts whose place is the item element of a
  // field read item by item, when the record holds several: each item's run
  // on its own, its n-th value the item's piece of the n-th text (RS between
  // the pieces; a text no item feeds keeps its value). False for one item,
  // which runs as ever, and for other steps.
  bool RunItems(const XmlStep& step, pugi::xml_node first_item, std::span<const std::string_view> targets) {
    const XmlRepeatedItem* repeated = XmlRepeatedItemEntry(c_.spec, step.row);
    if (!repeated || !PlaceIsItem(step.place, *repeated)) return false;
    const ItemKinds named(repeated->item);
    if (!named.NextAfter(first_item)) return false;
    std::vector<std::string> joined(targets.size());
    std::vector<bool> any(targets.size(), false);
    std::string value;
    for (pugi::xml_node node = first_item; node; node = named.NextAfter(node)) {
      if (node != first_item)
        for (std::string& text : joined) text += static_cast<char>(RS);
      WalkRun(RunParent(node, step.path), step, [&](pugi::xml_node item, int ordinal) {
        if (ordinal >= static_cast<int>(targets.size())) return false;
        const size_t n = static_cast<size_t>(ordinal);
        if (ItemValue(item, step, value)) {
          joined[n] += value;
          any[n] = true;
        }
        return true;
      });
    }
    for (size_t n = 0; n < targets.size(); ++n)
      if (any[n]) Text(targets[n]) = std::move(joined[n]);
    return true;
  }

  // The values at `inside` of every `nested` element of one item, joined
  // with the separator; false when none holds it.
  bool AppendNested(pugi::xml_node item, std::string_view nested, std::string_view to_nested,
                    std::string_view inside, std::string& joined) {
    const pugi::xml_node holder = to_nested.empty() ? item : dom::FindPathOrSubstitute(item, to_nested);
    if (!holder) return false;
    bool any = false;
    const dom::NameOrSubstitutes named(nested);
    for (pugi::xml_node node = named.FirstIn(holder); node; node = named.NextAfter(node)) {
      const pugi::xml_node element = inside.empty() ? node : dom::FindPathOrSubstitute(node, inside);
      if (!element) continue;
      if (any) joined += c_.separator;
      any = true;
      dom::AppendTextContent(element, joined);
    }
    return any;
  }

  // The row of a field read item by item: the fixed join of each item's
  // pieces (a text of fewer pieces gives empty ones), the items joined with
  // RS. A single item is the plain fixed join.
  std::string JoinItems(std::span<const std::string_view> names) {
    // Only a text of several items holds RS.
    if (std::string joined = JoinParts(names); joined.find(static_cast<char>(RS)) == std::string::npos) return joined;
    std::vector<std::vector<std::string_view>> pieces;
    size_t items = 1;
    for (std::string_view name : names) {
      items = std::max(items, pieces.emplace_back(ItemsOfValue(Text(name))).size());
    }
    std::string joined;
    for (size_t k = 0; k < items; ++k) {
      if (k > 0) joined += static_cast<char>(RS);
      for (size_t p = 0; p < pieces.size(); ++p) {
        if (p > 0) joined += c_.separator;
        if (k < pieces[p].size()) joined += pieces[p][k];
      }
    }
    return joined;
  }

  // The fixed join of the texts of a row's Part() steps.
  std::string JoinParts(std::span<const std::string_view> names) {
    std::string joined;
    for (size_t p = 0; p < names.size(); ++p) {
      if (p > 0) joined += c_.separator;
      joined += Text(names[p]);
    }
    return joined;
  }

  // Rows made of Part() steps: the fixed join of their texts, in ascending
  // row order, every read.
  void WriteParts() {
    std::vector<const XmlStep*> parts;
    ForEachStep(c_.spec.steps, [&](const XmlStep& step) {
      if (step.op == XmlOp::kPart && step.row > 0) parts.push_back(&step);
    });
    if (parts.empty()) return;
    std::stable_sort(parts.begin(), parts.end(), [](const XmlStep* a, const XmlStep* b) { return a->row < b->row; });
    std::vector<std::string_view> names;
    for (size_t i = 0; i < parts.size();) {
      const int row = parts[i]->row;
      names.clear();
      for (; i < parts.size() && parts[i]->row == row; ++i) names.push_back(parts[i]->text);
      WriteRow(row, XmlRepeatedItemOf(c_.spec, row).empty() ? JoinParts(names) : JoinItems(names));
    }
  }

  XmlReadContext& c_;
};

pugi::xml_node FindContainer(const XmlRecordSpec& spec, pugi::xml_node record_element) {
  pugi::xml_node found;
  ForEachPiece(spec.image_container, '|', [&](std::string_view name) {
    if (!found) found = dom::FirstOrSubstitute(record_element, name);
  });
  return found;
}

// Create mode only: the image element of the record table into the record's own
// buffer; no element leaves no image.
void DecodeRecordImage(const XmlRecordSpec& spec, pugi::xml_node record_element, pugi::xml_node container,
                       NistRecord& record) {
  pugi::xml_node holder = spec.image_without_container ? record_element : container;
  pugi::xml_node element;
  if (holder && !spec.image_element.empty()) element = dom::FirstOrSubstitute(holder, spec.image_element);
  if (!element && spec.image_also_in_record) element = dom::FirstOrSubstitute(record_element, spec.image_element);
  DecodeImageElement(record, element);
}

}  // namespace

void DecodeImageElement(NistRecord& record, pugi::xml_node element) {
  record.own_data.clear();
  record.image_data = nullptr;
  record.image_length = 0;
  if (!element) return;
  // The lenient decode takes any text: only memory can run out here, and
  // that fails the read (which puts back what it replaces) rather than
  // leaving a record without the image its element holds.
  std::string scratch;
  const std::string_view text = dom::TextContentView(element, scratch);
  Base64DecodeToStream(record.own_data, text, false);
  const int64_t count = static_cast<int64_t>(record.own_data.size());
  record.own_data.push_back(0);
  record.image_data = record.own_data.data();
  record.image_length = count;
}

void AppendXmlValue(pugi::xml_node element, std::string_view separator, std::string& out) {
  // Leaves hold text: only an element with element children can be a list.
  pugi::xml_node child = element.first_child();
  while (child && child.type() != pugi::node_element) child = child.next_sibling();
  const XmlVertexList* list = child ? XmlVertexListOf(element.name()) : nullptr;
  if (!list) {
    dom::AppendTextContent(element, out);
    return;
  }
  bool first = true;
  for (const pugi::xml_node vertex : element.children()) {
    if (!dom::HasName(vertex, list->vertex)) continue;
    for (const std::string_view coordinate : {list->x, list->y}) {
      if (!first) out += separator;
      first = false;
      dom::AppendTextContent(dom::FirstChild(vertex, coordinate), out);
    }
  }
}

std::string& XmlReadContext::TextAt(int slot) {
  if (slot >= 0 && slot < static_cast<int>(texts.size())) return texts[static_cast<size_t>(slot)];
  if (slot == kTextIdc && idc) return *idc;
  if (slot == kTextRcc && rcc) return *rcc;
  if (slot <= kTextScratch && slot > kTextScratch - kScratchTexts) return scratch[static_cast<size_t>(kTextScratch - slot)];
  discard.clear();
  return discard;
}

std::string& XmlReadContext::TextOf(std::string_view name) { return TextAt(ResolveName(spec, name)); }

bool XmlReadContext::Lookup(pugi::xml_node base, std::string_view path, std::string& value) const {
  pugi::xml_node node = FindFirstOf(base, path);
  if (!node) return false;
  value.clear();
  AppendXmlValue(node, separator, value);
  return true;
}

std::string XmlReadContext::JoinTexts(std::string_view names) {
  std::string joined;
  bool first = true;
  ForEachPiece(names, ' ', [&](std::string_view name) {
    if (!first) joined += separator;
    first = false;
    joined += TextOf(name);
  });
  return joined;
}

namespace {

// The records of each type, counted from the first, whose images the objects
// read before keep for the read in progress (XmlImagesKept).
thread_local const std::array<size_t, kTypeCount>* t_images_kept = nullptr;

}  // namespace

XmlImagesKept::XmlImagesKept(const std::array<size_t, kTypeCount>& kept) : previous_(t_images_kept) {
  t_images_kept = &kept;
}
XmlImagesKept::~XmlImagesKept() { t_images_kept = previous_; }

NistRecord* ReadXmlRecord(const XmlRecordSpec& spec, pugi::xml_node record_element) {
  TransactionStore& s = Store();
  const int slot = TypeSlot(spec.record_type);
  if (slot < 0) return nullptr;
  RecordList& list = s.record_lists[slot];
  const int index = s.record_index[slot];
  const bool image_kept =
      t_images_kept && index >= 0 && static_cast<size_t>(index) < (*t_images_kept)[static_cast<size_t>(slot)];

  auto record = std::make_unique<NistRecord>(spec.record_type);
  record->field_table = FieldTable(spec.catalogue ? spec.catalogue() : nullptr, spec.row_count);
  for (const XmlRowCaption& caption : spec.captions) {
    record->field_table.SetCell(kCodeColumn, caption.row, std::string(caption.code));
    record->field_table.SetCell(kDescriptionColumn, caption.row, std::string(caption.description));
  }

  XmlReadContext context(spec, record_element, record->field_table, s.list_separator);
  context.container = FindContainer(spec, record_element);
  context.record = record.get();
  context.create_mode = !image_kept;
  record->subfield_values.resize(static_cast<size_t>(SubfieldSlotCount(record->record_type) + 1));  // every slot the steps may name
  context.texts = std::span<std::string>(record->subfield_values);
  context.idc = &record->IDC;
  context.rcc = &record->RCC;
  StepRunner(context).Run();

  if (!image_kept) {
    if (!spec.image_container.empty() || spec.image_without_container)
      DecodeRecordImage(spec, record_element, context.container, *record);
    record->has_bitmap = spec.bitmap;
  }
  NistRecord* read = record.get();
  list.push_back(std::move(record));
  s.current_record_object[slot] = read;
  ++s.record_index[slot];
  return read;
}

void RunXmlSteps(const XmlRecordSpec& spec, pugi::xml_node record_element, FieldTable& table,
                 std::span<std::string> texts) {
  XmlReadContext context(spec, record_element, table, Store().list_separator);
  context.container = FindContainer(spec, record_element);
  context.texts = texts;
  StepRunner(context).Run();
}

std::string CheckXmlRecordSpec(const XmlRecordSpec& spec) {
  std::string problems;
  auto check_name = [&](const XmlStep& step, std::string_view name) {
    if (ResolveName(spec, name) == kTextUnknown)
      problems += "Type-" + std::to_string(spec.record_type) + " row " + std::to_string(step.row) +
                  ": unknown text " + std::string(name) + "\n";
  };
  ForEachStep(spec.steps, [&](const XmlStep& step) {
    if (step.row < 0 || step.row >= spec.row_count)
      problems += "Type-" + std::to_string(spec.record_type) + ": row " + std::to_string(step.row) +
                  " outside the table\n";
    if (!step.text.empty()) check_name(step, step.text);
    if (!step.join.empty()) check_name(step, step.join);
    ForEachPiece(step.parts, ' ', [&](std::string_view name) { check_name(step, name); });
    for (const XmlField& field : step.fields) {
      if (!field.text.empty()) check_name(step, field.text);
      if (field.row < 0 || field.row >= spec.row_count)
        problems += "Type-" + std::to_string(spec.record_type) + ": row " + std::to_string(field.row) +
                    " outside the table\n";
    }
    if ((step.op == XmlOp::kJoinFirst || step.op == XmlOp::kJoinNext) && step.join.empty())
      problems += "Type-" + std::to_string(spec.record_type) + " row " + std::to_string(step.row) +
                  ": append join without its text\n";
    const bool run = step.op == XmlOp::kRun || step.op == XmlOp::kRunAppend || step.op == XmlOp::kRunRows ||
                     step.op == XmlOp::kCount;
    if (run && step.item.empty())
      problems += "Type-" + std::to_string(spec.record_type) + " row " + std::to_string(step.row) +
                  ": run without an item\n";
    if ((step.op == XmlOp::kJoin || step.op == XmlOp::kJoinMore || step.op == XmlOp::kRun) &&
        CountPieces(step.parts) == 0)
      problems += "Type-" + std::to_string(spec.record_type) + " row " + std::to_string(step.row) +
                  ": no parts\n";
    if (step.op == XmlOp::kCustom && !step.custom)
      problems += "Type-" + std::to_string(spec.record_type) + ": custom step without a function\n";
  });
  if (!std::ranges::is_sorted(spec.repeated_items, {}, &XmlRepeatedItem::row))
    problems += "Type-" + std::to_string(spec.record_type) + ": repeated items out of row order\n";
  for (const XmlRepeatedItem& repeated : spec.repeated_items) {
    if (!XmlReadsItemByItem(spec.steps, repeated))
      problems += "Type-" + std::to_string(spec.record_type) + " row " + std::to_string(repeated.row) +
                  ": no part is read item by item\n";
  }
  return problems;
}

bool XmlReadsItemByItem(std::span<const XmlStep> steps, const XmlRepeatedItem& repeated) {
  bool named = false;
  ForEachStep(steps, [&](const XmlStep& step) {
    std::string_view to_parent, inside;
    named = named || ((step.op == XmlOp::kPart || step.op == XmlOp::kText) && step.row == repeated.row &&
                      SplitAtItem(step.path, repeated.item, to_parent, inside));
    named = named || ((step.op == XmlOp::kJoinFirst || step.op == XmlOp::kJoinNext || step.op == XmlOp::kRun) &&
                      step.row == repeated.row && PlaceIsItem(step.place, repeated));
    for (const XmlField& field : step.fields)
      named = named || (field.row == repeated.row && SplitAtItem(field.path, repeated.item, to_parent, inside));
  });
  return named;
}

std::unordered_map<std::string_view, int> IndexSlotNames(std::span<const std::string_view> names, int first) {
  std::unordered_map<std::string_view, int> index;
  int slot = first;
  for (std::string_view entry : names) {
    if (entry.empty()) ++slot;
    ForEachPiece(entry, ' ', [&](std::string_view name) { index.emplace(name, slot++); });
  }
  return index;
}

namespace {

enum class Choices { kFirst, kSingleNames, kAll };

// The place and path pieces of the step that reads a text, in order
// (container, place, path); empty when no step reads an element into it.
std::vector<std::string_view> ElementPiecesOf(const XmlRecordSpec& spec, int field, std::string_view text) {
  auto reads = [&](int row, std::string_view step_text) {
    return step_text.empty() ? row > 0 && row == field : step_text == text;
  };
  std::vector<std::string_view> found;
  ForEachStep(spec.steps, [&](const XmlStep& step) {
    if (!found.empty()) return;
    const bool path_step = step.op == XmlOp::kText || step.op == XmlOp::kPart || step.op == XmlOp::kJoinFirst ||
                           step.op == XmlOp::kJoinNext;
    std::string_view path;
    if (path_step && !step.path.empty() && reads(step.row, step.text)) path = step.path;
    for (const XmlField& item : step.fields)
      if (path.empty() && reads(item.row, item.text)) path = item.path;
    if (path.empty()) return;
    if (step.place.base == XmlBase::kContainer) found.push_back(spec.image_container);
    found.push_back(step.place.under);
    found.push_back(path);
  });
  return found;
}

std::string ElementPathOf(const XmlRecordSpec& spec, int field, std::string_view text, Choices choices) {
  // Choices among single names are kept for a writer that takes the one the
  // record holds; of choices among whole paths the first is taken unless all
  // are asked for.
  auto first_of = [choices](std::string_view alternatives) {
    if (choices == Choices::kAll) return alternatives;
    if (choices == Choices::kSingleNames && alternatives.find('/') == std::string_view::npos) return alternatives;
    return alternatives.substr(0, alternatives.find('|'));
  };
  auto path_of = [&](const XmlPlace& place, std::string_view path) {
    std::string full;
    auto add = [&](std::string_view piece) {
      if (piece.empty()) return;
      if (!full.empty()) full += '/';
      full += first_of(piece);
    };
    if (place.base == XmlBase::kContainer) add(spec.image_container);
    add(place.under);
    add(path);
    return full;
  };
  // A step that names a text is found by it; a text-less one by its row.
  auto reads = [&](int row, std::string_view step_text) {
    return step_text.empty() ? row > 0 && row == field : step_text == text;
  };
  std::string found;
  ForEachStep(spec.steps, [&](const XmlStep& step) {
    if (!found.empty()) return;
    const bool path_step = step.op == XmlOp::kText || step.op == XmlOp::kPart || step.op == XmlOp::kJoinFirst ||
                           step.op == XmlOp::kJoinNext;
    if (path_step && !step.path.empty() && reads(step.row, step.text)) found = path_of(step.place, step.path);
    // A run into one text: the first item (or its leaf) is where the text starts.
    if (step.op == XmlOp::kRunAppend && reads(step.row, step.text)) {
      std::string item(step.path);
      for (std::string_view piece : {step.item, step.leaf})
        if (!piece.empty()) {
          if (!item.empty()) item += '/';
          item += piece;
        }
      found = path_of(step.place, item);
    }
    for (const XmlField& item : step.fields)
      if (found.empty() && reads(item.row, item.text)) found = path_of(step.place, item.path);
  });
  return found;
}

}  // namespace

std::string XmlElementPath(const XmlRecordSpec& spec, int field, std::string_view text, bool alternatives) {
  return ElementPathOf(spec, field, text, alternatives ? Choices::kAll : Choices::kFirst);
}

std::string XmlElementPathChoices(const XmlRecordSpec& spec, int field, std::string_view text) {
  return ElementPathOf(spec, field, text, Choices::kSingleNames);
}

const XmlRepeatedItem* XmlRepeatedItemEntry(const XmlRecordSpec& spec, int row) {
  // The entries are in ascending row order.
  const auto found = std::lower_bound(spec.repeated_items.begin(), spec.repeated_items.end(), row,
                                      [](const XmlRepeatedItem& entry, int r) { return entry.row < r; });
  return found != spec.repeated_items.end() && found->row == row ? &*found : nullptr;
}

std::string_view XmlRepeatedItemOf(const XmlRecordSpec& spec, int row) {
  const XmlRepeatedItem* repeated = XmlRepeatedItemEntry(spec, row);
  return repeated ? repeated->item : std::string_view();
}

bool SplitAtItem(std::string_view path, std::string_view item, std::string_view& to_parent,
                 std::string_view& inside) {
  if (item.empty() || path.find('|') != std::string_view::npos) return false;
  auto is_item = [item](std::string_view step) {
    bool found = false;
    ForEachPiece(item, '|', [&](std::string_view choice) { found = found || choice == step; });
    return found;
  };
  for (size_t start = 0; start <= path.size();) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (is_item(path.substr(start, end - start))) {
      to_parent = start == 0 ? std::string_view() : path.substr(0, start - 1);
      inside = end == path.size() ? std::string_view() : path.substr(end + 1);
      return true;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return false;
}

std::vector<std::string> XmlElementPathAlternatives(const XmlRecordSpec& spec, int field, std::string_view text) {
  const std::vector<std::string_view> pieces = ElementPiecesOf(spec, field, text);
  if (pieces.empty()) return {XmlElementPathChoices(spec, field, text)};
  std::vector<std::string> paths{std::string()};
  for (std::string_view piece : pieces) {
    if (piece.empty()) continue;
    std::vector<std::string_view> options;
    if (piece.find('/') == std::string_view::npos) {
      options.push_back(piece);  // a choice among single names stays one step
    } else {
      ForEachPiece(piece, '|', [&](std::string_view alternative) { options.push_back(alternative); });
    }
    std::vector<std::string> next;
    for (const std::string& head : paths)
      for (std::string_view option : options) next.push_back(head.empty() ? std::string(option) : head + "/" + std::string(option));
    paths = std::move(next);
  }
  return paths;
}

int XmlInteger(std::string_view text) { return static_cast<int>(IntegerOr(text, 0)); }

}  // namespace nist
