// The table-driven reader of XML record elements. Every record type of the
// NIEM encoding is read by the same interpreter; what differs per type is a
// constant table that says, step by step, which element value goes to which
// text of the record object and which row of its field table.
//
// Describing a record type
// ------------------------
// An XmlRecordSpec names the record type, the row count and captions of its
// field table, the image container (if any) and a list of steps. Each step is
// one line made with the constexpr helpers below, for example
//
//   Text(2, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
//   At(kPositions, Run("FGP1 FGP2 FGP3 FGP4 FGP5 FGP6", "", "biom:FingerPositionCode")),
//   Join(4, "FGP", "FGP1 FGP2 FGP3 FGP4 FGP5 FGP6"),
//
// - A step's paths start at its place (XmlPlace): the record element, the
//   image container, or a path below either, named once as a constant
//   (constexpr XmlPlace kQuality{XmlBase::kContainer, "biom:ImageQuality"})
//   and given to the step with At(place, step). A step whose place is absent
//   does nothing. Each "/" step takes the first direct child of exactly that
//   qualified name or of an element the schemas let stand in for it
//   (substitution_groups.h: itl:FingerprintImage for
//   biom:FingerImpressionImage). "a|b" tries a, then b (a date element that
//   holds nc:DateTime or nc:Date). A value is the element's whole text content.
// - Element paths that several types share are constant lists of XmlField
//   rows ({row, text, path}), read at a place by one Fields() step; a run of
//   steps that many types open with is one constant list, run by Steps().
// - Texts are named by the mnemonics of the field editing dialog ("OFR_001")
//   or by the field code ("FGP", "HLL"); the record table's resolver turns a name into
//   the record object's value slot. "IDC" and "RCC" are the object's own IDC
//   and record-category texts. "$0" .. "$3" are scratch texts of one read
//   (start empty) for values kept nowhere, such as a vertex list.
// - Steps run in table order. After the last one, every row named by Part()
//   steps receives the fixed join of its parts (in table order), rows in
//   ascending order: a whole record can be written as Part() lines only.
// - Every read fills a new object, so a text whose element is absent stays
//   empty; only the decoded image of a record read again at its place is
//   kept, and its object (XmlImagesKept).
// - The element path of a text, as the setters write it, is found with
//   XmlElementPath(): one path per field, the reader's own.
// - Types with odd rules add Custom() steps: a function over XmlReadContext.
//
// The interpreter makes the record object, writes the steps, decodes the
// image container's nc:BinaryBase64Object unless the image is kept, and
// finishes the object (bitmap, list, record_index).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/field_table.h"
#include "record_layer/record_types.h"

namespace nist {

struct NistRecord;
struct XmlReadContext;

// What one step does.
enum class XmlOp : uint8_t {
  kText,       // element found: its value -> text (when named) and row (when given); absent: nothing
  kPart,       // as kText without the row write; the text is a part of the row's fixed join, written
               // after the last step (empty path: a part that no element feeds)
  kDefault,    // text (and row, when given) := the constant in `path`; a record header default
  kCopy,       // row := text, every read (a header text written into its row)
  kJoin,       // text (when named) and row (when given) := fixed join of the texts in `parts`; always
  kJoinMore,   // row := row + separator + fixed join of the texts in `parts`; always
  kJoinFirst,  // append join, first item: `join` := "" (even where the place is absent); element
               // found: value -> text (when named), `join` := value, row := `join`
  kJoinNext,   // append join, later item: element found: value -> text (when named),
               // `join` += separator + value, row := `join`
  kRun,        // sibling run: the n-th taken item's value -> n-th text of `parts` (the run stops there);
               // with a row read item by item and its item element as the place, item by item
  kRunAppend,  // sibling run into one text: first ordinal sets, later ones append; row := text each time
  kRunRows,    // sibling run into rows: row + ordinal := item value
  kCount,      // sibling run: number of taken items in decimal -> text and row
  kFields,     // each row of `fields` as a kText step at this step's place
  kSteps,      // the steps of `group`, each at its own place (a run of steps many types open with)
  kCustom,     // calls `custom` with the read's context
};

// Where a step's paths start.
enum class XmlBase : uint8_t {
  kRecord,     // the record element
  kContainer,  // the image container; the step is skipped when the record has none
};

// The element a step's paths start at: its base, then `under` below it ("a|b":
// the first that exists). A step whose place is absent does nothing.
struct XmlPlace {
  XmlBase base = XmlBase::kRecord;
  std::string_view under;  // "" the base itself
};
inline constexpr XmlPlace kInContainer{XmlBase::kContainer, {}};

// The element path of one field or subfield below a place: the row it
// writes (0 none) and the text it fills ("" none).
struct XmlField {
  int row;
  std::string_view text;
  std::string_view path;
};

// Flags of a step.
inline constexpr uint8_t kCountVisited = 1;  // runs: the ordinal counts every visited sibling (comments too)
inline constexpr uint8_t kAppendAll = 2;     // kRunAppend: the first item appends too (after an append join's first)

using XmlCustomStep = void (*)(XmlReadContext& context);

// One step of a record type's table.
struct XmlStep {
  XmlOp op = XmlOp::kText;
  int row = 0;                        // field-table row written, 0 none
  std::string_view text;              // the text written (mnemonic, field code, "IDC", "RCC", "$n"), "" none
  std::string_view path;              // element path (runs: the parent of the items, "" the place itself);
                                      // kDefault: the constant
  std::string_view item;              // runs: the item element name
  std::string_view parts;             // kJoin, kJoinMore, kRun: texts separated by blanks
  std::string_view join;              // kJoinFirst, kJoinNext: the text the append join builds
  std::string_view leaf;              // runs: path inside an item whose value is taken ("" the item itself);
                                      // an item without it adds nothing
  std::string_view when;              // the step runs only when this path below its place exists ("" always)
  XmlPlace place;                     // where `path` and `when` start
  std::span<const XmlField> fields;   // kFields
  std::span<const XmlStep> group;     // kSteps
  uint8_t flags = 0;                  // kCountVisited, kAppendAll
  int limit = 0;                      // runs: most items taken, 0 no limit
  XmlCustomStep custom = nullptr;     // kCustom
};

// A caption of the XML field table that differs from the type's catalogue
// (row 1 "RCC" "Record header" everywhere; whole tables for Types 3 to 8).
struct XmlRowCaption {
  int row;
  std::string_view code;
  std::string_view description;
};

// Value slot of a text name, or one of these.
inline constexpr int kTextNone = -1;     // no text
inline constexpr int kTextIdc = -2;      // NistRecord::IDC
inline constexpr int kTextRcc = -3;      // NistRecord::RCC
inline constexpr int kTextScratch = -10; // "$0" .. "$3" are kTextScratch - n
inline constexpr int kScratchTexts = 4;
inline constexpr int kTextUnknown = -100;
using XmlSlotResolver = int (*)(std::string_view name);

// The slots of a list of names, counted from `first`: an entry of several
// names separated by blanks (a shared subfield list such as kGeoParts) takes
// one slot per name; an empty entry holds a slot that no table names (a
// whole-field text the XML encoding leaves empty).
std::unordered_map<std::string_view, int> IndexSlotNames(std::span<const std::string_view> names, int first);

// The usual resolver: the slot of the name in a constant list, counted from
// kFirst (value slots count from 1).
//   inline constexpr std::string_view kType7Texts[] = {"IMT", "IMD", ...};
//   spec.resolve = &SlotInNames<kType7Texts>;
template <const auto& kNames, int kFirst = 1>
int SlotInNames(std::string_view name) {
  static const std::unordered_map<std::string_view, int> index = IndexSlotNames(kNames, kFirst);
  const auto it = index.find(name);
  return it == index.end() ? kTextUnknown : it->second;
}

// A field whose items repeat (its traditional form holds one subfield per
// item): the row and the element of one item as a step of its paths. A
// Part(), Text() or Fields() path of the row through that step reads its
// element in every item, in document order, the values joined with RS (one
// item: its value alone, as ever); the row (Part() rows, a Join() of the
// row) is then each item's fixed join, the items joined with RS. Paths of
// the row without that step read one element, as ever. An append join of the
// row whose place ends in the item element joins each item on its own when
// the record holds several; so does a sibling run into one text there (a
// polygon's coordinate list, one list per item). `nested`: an element one
// item holds several of (a minutia's ridge counts, a path's vertices):
// a path through it joins the values of all of them with the list
// separator, as one piece of the item.
struct XmlRepeatedItem {
  int row;
  std::string_view item;  // "a|b": an item of several kinds, the place of its append joins named the same
  std::string_view nested = {};
};

// A whole record type.
struct XmlRecordSpec {
  int record_type = 0;
  int row_count = 0;                               // rows of a new field table (row 0 the headings)
  const FieldCatalogue* (*catalogue)() = nullptr;  // codes and descriptions, nullptr: captions only
  std::span<const XmlRowCaption> captions;         // per-record caption overrides, create mode
  std::string_view image_container;                // "a|b": first that exists; "" no image
  std::string_view image_element = "nc:BinaryBase64Object";  // inside the container
  bool image_without_container = false;            // Base64 element directly under the record
  bool image_also_in_record = false;               // found in the record when the container holds none
  std::span<const XmlStep> steps;
  XmlSlotResolver resolve = nullptr;               // text name -> slot (see above)
  bool bitmap = true;                              // new objects get an empty bitmap (Type-2: false)
  std::span<const XmlRepeatedItem> repeated_items; // fields read item by item, rows ascending
};

// The item element of a field read item by item, "" for other fields.
std::string_view XmlRepeatedItemOf(const XmlRecordSpec& spec, int row);
// The same entry whole (with its nested element); nullptr for other fields.
const XmlRepeatedItem* XmlRepeatedItemEntry(const XmlRecordSpec& spec, int row);
// True when a Part(), Text() or Fields() path of the entry's row goes
// through its item element, or an append join of the row has it as its place.
bool XmlReadsItemByItem(std::span<const XmlStep> steps, const XmlRepeatedItem& repeated);
// A path split around its step `item` (or one of its kinds "a|b"): the path
// to the items' parent and the path inside one item ("" the item itself).
// False when no step is `item` or the path offers alternatives.
bool SplitAtItem(std::string_view path, std::string_view item, std::string_view& to_parent,
                 std::string_view& inside);

// Step helpers, one table line each.
constexpr XmlStep MakeStep(XmlOp op, int row, std::string_view text, std::string_view path = {}) {
  XmlStep step;
  step.op = op;
  step.row = row;
  step.text = text;
  step.path = path;
  return step;
}
constexpr XmlStep Text(int row, std::string_view text, std::string_view path) {
  return MakeStep(XmlOp::kText, row, text, path);
}
constexpr XmlStep Part(int row, std::string_view text, std::string_view path) {
  return MakeStep(XmlOp::kPart, row, text, path);
}
constexpr XmlStep Default(std::string_view text, std::string_view value, int row = 0) {
  return MakeStep(XmlOp::kDefault, row, text, value);
}
constexpr XmlStep Copy(int row, std::string_view text) { return MakeStep(XmlOp::kCopy, row, text); }
constexpr XmlStep Join(int row, std::string_view text, std::string_view parts) {
  XmlStep step = MakeStep(XmlOp::kJoin, row, text);
  step.parts = parts;
  return step;
}
constexpr XmlStep JoinMore(int row, std::string_view parts) {
  XmlStep step = MakeStep(XmlOp::kJoinMore, row, {});
  step.parts = parts;
  return step;
}
// The items of an append join built in `join`; each item's value also goes
// to its own `text` (when named), which the field editing dialog shows.
constexpr XmlStep JoinFirst(int row, std::string_view text, std::string_view join, std::string_view path) {
  XmlStep step = MakeStep(XmlOp::kJoinFirst, row, text, path);
  step.join = join;
  return step;
}
constexpr XmlStep JoinNext(int row, std::string_view text, std::string_view join, std::string_view path) {
  XmlStep step = MakeStep(XmlOp::kJoinNext, row, text, path);
  step.join = join;
  return step;
}
// The scratch text that the append joins of Types 16 to 99 build their rows in.
inline constexpr std::string_view kJoinScratch = "$0";
constexpr XmlStep Run(std::string_view parts, std::string_view parent, std::string_view item, uint8_t flags = 0,
                      int row = 0) {
  XmlStep step = MakeStep(XmlOp::kRun, row, {}, parent);
  step.item = item;
  step.parts = parts;
  step.flags = flags;
  return step;
}
constexpr XmlStep RunAppend(int row, std::string_view text, std::string_view parent, std::string_view item,
                            uint8_t flags = 0, std::string_view leaf = {}) {
  XmlStep step = MakeStep(XmlOp::kRunAppend, row, text, parent);
  step.item = item;
  step.leaf = leaf;
  step.flags = flags;
  return step;
}
constexpr XmlStep RunRows(int first_row, std::string_view parent, std::string_view item,
                          uint8_t flags = kCountVisited) {
  XmlStep step = MakeStep(XmlOp::kRunRows, first_row, {}, parent);
  step.item = item;
  step.flags = flags;
  return step;
}
constexpr XmlStep Count(int row, std::string_view text, std::string_view parent, std::string_view item) {
  XmlStep step = MakeStep(XmlOp::kCount, row, text, parent);
  step.item = item;
  return step;
}
constexpr XmlStep Fields(std::span<const XmlField> fields) {
  XmlStep step = MakeStep(XmlOp::kFields, 0, {});
  step.fields = fields;
  return step;
}
constexpr XmlStep Steps(std::span<const XmlStep> group) {
  XmlStep step = MakeStep(XmlOp::kSteps, 0, {});
  step.group = group;
  return step;
}
constexpr XmlStep Custom(XmlCustomStep fn) {
  XmlStep step = MakeStep(XmlOp::kCustom, 0, {});
  step.custom = fn;
  return step;
}
// A run step with a limit on the items taken.
constexpr XmlStep Limit(int most, XmlStep step) {
  step.limit = most;
  return step;
}
// Modifiers: a step whose paths start at `place`; a step that runs only when
// `path` exists below its place.
constexpr XmlStep At(XmlPlace place, XmlStep step) {
  step.place = place;
  return step;
}
constexpr XmlStep When(std::string_view path, XmlStep step) {
  step.when = path;
  return step;
}

// What a Custom() step sees.
struct XmlReadContext {
  XmlReadContext(const XmlRecordSpec& spec, pugi::xml_node record_element, FieldTable& table,
                 std::string_view separator)
      : spec(spec), record_element(record_element), table(table), separator(separator) {}

  const XmlRecordSpec& spec;
  pugi::xml_node record_element;
  pugi::xml_node container;     // empty when the record has none
  NistRecord* record = nullptr; // nullptr for Type-1, which writes the store
  FieldTable& table;
  bool create_mode = false;     // the image is decoded (not kept from the read before)
  std::string_view separator;   // list_separator

  // The text a name stands for (a scratch text for unknown names, so a
  // wrong name never writes elsewhere).
  std::string& TextOf(std::string_view name);
  std::string& TextAt(int slot);
  // Value of the element at `path` from `base`; false when absent.
  bool Lookup(pugi::xml_node base, std::string_view path, std::string& value) const;
  // Texts joined with the separator (fixed join).
  std::string JoinTexts(std::string_view names);

  std::span<std::string> texts;   // the value slots, indexed by the resolver's numbers
  std::string* idc = nullptr;      // "IDC" (records only)
  std::string* rcc = nullptr;      // "RCC" (records only)
  std::array<std::string, kScratchTexts> scratch;
  std::string discard;             // what a name without a text writes to
};

// Reads one record element by its spec into a new object appended to the
// type's list, and decodes its image unless XmlImagesKept says the object read
// before at its place keeps it; an image that cannot be decoded leaves the
// record without one. Answers the object.
NistRecord* ReadXmlRecord(const XmlRecordSpec& spec, pugi::xml_node record_element);

// For the length of a read that replaces the objects read before
// (ParseXmlTransaction): the first kept[slot] records of each type are read
// without decoding their image. The object read before at the same place,
// which keeps its image, takes what was read once the read completes.
class XmlImagesKept {
 public:
  explicit XmlImagesKept(const std::array<size_t, kTypeCount>& kept);
  ~XmlImagesKept();
  XmlImagesKept(const XmlImagesKept&) = delete;
  XmlImagesKept& operator=(const XmlImagesKept&) = delete;

 private:
  const std::array<size_t, kTypeCount>* previous_;
};

// The Base64 text of `element` (lenient) into the record's own buffer
// (count + 1 bytes, the last 0) as its image. An empty handle leaves the
// record without image bytes; memory that runs out throws.
void DecodeImageElement(NistRecord& record, pugi::xml_node element);

// Runs the steps of a spec against a table and a set of texts that are not a
// record object (Type-1: the store's table and texts). `texts` are indexed by
// the resolver's slots.
void RunXmlSteps(const XmlRecordSpec& spec, pugi::xml_node record_element, FieldTable& table,
                 std::span<std::string> texts);

// Table problems (unknown text names, rows outside the table, runs without an
// item), one line each; empty when the record table is sound. For tests.
std::string CheckXmlRecordSpec(const XmlRecordSpec& spec);

// The element path of a text (or, for a text-less step, of its row `field`)
// below the record element, as the setters write it: the image container, the
// step's place and path joined by "/", the first alternative of each "a|b"
// (a sibling run into one text: the path of its items). "" when no step of
// the record table reads an element into it. With `alternatives`, each
// "a|b" is kept whole, for a writer that picks the one a record holds.
std::string XmlElementPath(const XmlRecordSpec& spec, int field, std::string_view text, bool alternatives = false);
// The same with only the choices among single names ("a|b") kept whole, for a
// writer that takes the one the document holds, as the reader does.
std::string XmlElementPathChoices(const XmlRecordSpec& spec, int field, std::string_view text);
// Every whole path a text's element may have, in the reader's order: a
// step's choices among whole paths ("a/b|c") each make a path of their own,
// choices among single names stay "a|b" steps.
std::vector<std::string> XmlElementPathAlternatives(const XmlRecordSpec& spec, int field, std::string_view text);

// The value of an element as the readers show it: its whole text content; a
// vertex list (value_forms.h) that holds vertex elements, the coordinates
// x, y of each vertex in order, joined with `separator` (a missing one
// empty).
void AppendXmlValue(pugi::xml_node element, std::string_view separator, std::string& out);

// Reads an IDC or count the way the XML readers do: 0 when not a whole number.
int XmlInteger(std::string_view text);

}  // namespace nist
