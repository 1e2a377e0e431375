// The field editor of the XML encoding: one setter engine over per-type
// tables, the record frame every writer shares (lookup by IDC, creation with
// its content-summary entry), the element-path setter and the set-field
// dispatch.
//
// Adding a record type's setter table
// -----------------------------------
// 1. Write the rows in setter_typeN.cpp, one XmlSetterRow per line inside
//    `// clang-format off`, in the order the rows are tested (first match
//    wins), and answer them from `const XmlSetterTable& TypeNXmlSetter()`:
//
//      constexpr XmlSetterRow kType10Rows[] = {
//        Plain(3,  "IMT"),                                 // the reader's path of IMT
//        Plain(6,  "HLL"),
//        Subfield(20, "POS_X"),                            // field 20 and "POS_X" together
//        Plain(27, "LAF", Repeated("biom:FaceImage", "biom:FaceImageLightingArtifactsCode")),
//        Plain(4,  "IMD", Nothing()),                      // matches, writes nothing
//      };
//
//    A text row names no path: it writes where the type's reader reads the
//    row's mnemonic (XmlElementPathOf), so setter and reader cannot drift.
//    Give the reader's text with ReaderText("GCA") when it is named
//    otherwise, or an explicit path with At("a/b/c") only where the reader
//    keeps the value in no text of its own.
// 2. Add the type's line {N, TypeNXmlSetter} to the registry kSetterTables
//    in xml_editor.cpp, under its group's comment (TypeNXmlSetter is
//    declared below already); a type without a table creates and finds
//    records and writes nothing.
// 3. The generic round-trip test (tests/record_layer/xml/test_xml_editor.cpp,
//    XmlSetterRoundTrip) takes every writable row of every registered table:
//    add the type number to its list of types and it sets a unique value,
//    re-reads, and checks the reader's text and row show it, then clears it.
//    CheckXmlSetterTable() finds rows whose path no reader step reads.
//
// Kinds of writes (XmlWrite): a text at a path; nothing; the n-th item of
// repeated elements (finger positions); repeated items, one element per item
// of a list value; a fixed join whose parts go to their own elements.
//
// Where the reader takes the first of several names that exists ("a|b", as
// the media of Types 20 and 21), a write goes into the one the record holds
// and creates the first only when it holds none; explicit paths may name
// such choices too. Likewise every name finds an element the schemas let
// stand in for it (substitution_groups.h), which is edited in place.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/edit_result.h"
#include "record_layer/field_edit_setup.h"

namespace nist {

// How a row matches the call's field number and upper-cased mnemonic.
enum class XmlMatch : uint8_t {
  kPlain,     // the field number, or the mnemonic (or its alternative)
  kSubfield,  // the field number and the mnemonic together
  kExact,     // the mnemonic alone, as given (not upper-cased), whatever the number
};

// What a matching row writes.
enum class XmlWrite : uint8_t {
  kText,      // the value as the text of the element at the path (created as needed)
  kNothing,   // nothing; the tests end
  kItem,      // the value into the index-th `item` element below the path (padded with empty ones)
  kRepeated,  // one `item` element below the path per item of the value (split at the list
              // separator), in place of the run that was there
  kJoin,      // the value split at the list separator into `parts`, each a text of the reader
  kNoPlace,   // refused: the schemas have no element for it where the record keeps it
};

// Flags of a row.
inline constexpr uint8_t kUnknownPosition = 1;  // kItem: "255" adds no item (a missing one reads 255)
inline constexpr uint8_t kInExistingImage = 2;  // kItem: writes nothing when the path's first element is absent
inline constexpr uint8_t kBelowImage = 4;       // kText: the path is below the type's image element
inline constexpr uint8_t kInEachItem = 8;       // kItem: the parent ends in the item element of a field read
                                                // item by item: piece k of the value (RS between) into item k

// One row of a setter table.
struct XmlSetterRow {
  int field = 0;                // field number, 0 none (kExact rows)
  std::string_view mnemonic;    // upper case as the rows compare it
  std::string_view alternative; // a second mnemonic of a plain row, "" none
  XmlMatch match = XmlMatch::kPlain;
  XmlWrite write = XmlWrite::kText;
  std::string_view reads;       // kText: the reader's text whose path is written ("" the mnemonic)
  std::string_view path;        // kText: a path of its own ("" the reader's); kItem, kRepeated: the parent
  std::string_view item;        // kItem, kRepeated: the item element (kRepeated: "a/b" an item with a leaf)
  int index = 0;                // kItem: 1-based position
  std::string_view partner;     // kItem: the element items alternate with (x, y, x, y), "" none
  std::string_view parts;       // kJoin: the reader's texts, separated by blanks
  uint8_t flags = 0;
};

// How a row writes, for the row helpers below.
struct XmlWriteSpec {
  XmlWrite write = XmlWrite::kText;
  std::string_view reads, path, item, parts, partner;
  int index = 0;
  uint8_t flags = 0;
};
constexpr XmlWriteSpec Nothing() {
  XmlWriteSpec how;
  how.write = XmlWrite::kNothing;
  return how;
}
// A field the reader reads where the schemas have no element for it: a
// set is refused, the document unchanged.
constexpr XmlWriteSpec NoPlace() {
  XmlWriteSpec how;
  how.write = XmlWrite::kNoPlace;
  return how;
}
constexpr XmlWriteSpec ReaderText(std::string_view text) {
  XmlWriteSpec how;
  how.reads = text;
  return how;
}
constexpr XmlWriteSpec At(std::string_view path) {
  XmlWriteSpec how;
  how.path = path;
  return how;
}
// A path below the image element the record holds (the type's first one
// when it holds none), where the schemas put it though the reader also
// reads it below the record.
constexpr XmlWriteSpec BelowImage(std::string_view path) {
  XmlWriteSpec how;
  how.path = path;
  how.flags = kBelowImage;
  return how;
}
constexpr XmlWriteSpec Item(std::string_view parent, std::string_view item, int index, uint8_t flags = 0) {
  XmlWriteSpec how;
  how.write = XmlWrite::kItem;
  how.path = parent;
  how.item = item;
  how.index = index;
  how.flags = flags;
  return how;
}
// An item of points whose coordinates alternate (x, y, x, y): a new item goes
// after the item before it and the partner element right after that.
constexpr XmlWriteSpec PointItem(std::string_view parent, std::string_view item, std::string_view partner, int index,
                                 uint8_t flags = 0) {
  XmlWriteSpec how = Item(parent, item, index, flags);
  how.partner = partner;
  return how;
}
constexpr XmlWriteSpec Repeated(std::string_view parent, std::string_view item) {
  XmlWriteSpec how;
  how.write = XmlWrite::kRepeated;
  how.path = parent;
  how.item = item;
  return how;
}
constexpr XmlWriteSpec JoinOf(std::string_view parts) {
  XmlWriteSpec how;
  how.write = XmlWrite::kJoin;
  how.parts = parts;
  return how;
}

constexpr XmlSetterRow MakeRow(int field, std::string_view mnemonic, XmlMatch match, XmlWriteSpec how) {
  XmlSetterRow row;
  row.field = field;
  row.mnemonic = mnemonic;
  row.match = match;
  row.write = how.write;
  row.reads = how.reads;
  row.path = how.path;
  row.item = how.item;
  row.index = how.index;
  row.parts = how.parts;
  row.partner = how.partner;
  row.flags = how.flags;
  return row;
}
constexpr XmlSetterRow Plain(int field, std::string_view mnemonic, XmlWriteSpec how = {}) {
  return MakeRow(field, mnemonic, XmlMatch::kPlain, how);
}
constexpr XmlSetterRow PlainEither(int field, std::string_view mnemonic, std::string_view alternative,
                                   XmlWriteSpec how = {}) {
  XmlSetterRow row = MakeRow(field, mnemonic, XmlMatch::kPlain, how);
  row.alternative = alternative;
  return row;
}
constexpr XmlSetterRow Subfield(int field, std::string_view mnemonic, XmlWriteSpec how = {}) {
  return MakeRow(field, mnemonic, XmlMatch::kSubfield, how);
}
constexpr XmlSetterRow Exact(std::string_view mnemonic, XmlWriteSpec how) {
  return MakeRow(0, mnemonic, XmlMatch::kExact, how);
}

// The setter table of a record type.
struct XmlSetterTable {
  int record_type = 0;
  std::span<const XmlSetterRow> rows;
  // Where a path offers alternatives ("a|b", the reader takes the first
  // present), a write goes into the one the record holds; when it holds none,
  // into the one named here (blank-separated), else the first.
  std::string_view new_elements = {};
};

// The table of a type; nullptr when the type has none yet.
const XmlSetterTable* XmlSetterTableOf(int record_type);

const XmlSetterTable& Type1XmlSetter();
const XmlSetterTable& Type2XmlSetter();
const XmlSetterTable& Type3XmlSetter();
const XmlSetterTable& Type4XmlSetter();
const XmlSetterTable& Type5XmlSetter();
const XmlSetterTable& Type6XmlSetter();
const XmlSetterTable& Type7XmlSetter();
const XmlSetterTable& Type8XmlSetter();
// Defined with their tables, registered in kSetterTables (xml_editor.cpp).
const XmlSetterTable& Type9XmlSetter();
const XmlSetterTable& Type10XmlSetter();
const XmlSetterTable& Type11XmlSetter();
const XmlSetterTable& Type12XmlSetter();
const XmlSetterTable& Type13XmlSetter();
const XmlSetterTable& Type14XmlSetter();
const XmlSetterTable& Type15XmlSetter();
const XmlSetterTable& Type16XmlSetter();
const XmlSetterTable& Type17XmlSetter();
const XmlSetterTable& Type18XmlSetter();
const XmlSetterTable& Type19XmlSetter();
const XmlSetterTable& Type20XmlSetter();
const XmlSetterTable& Type21XmlSetter();
const XmlSetterTable& Type22XmlSetter();
const XmlSetterTable& Type98XmlSetter();
const XmlSetterTable& Type99XmlSetter();

// The first row of a table that a call matches; nullptr when none does.
const XmlSetterRow* MatchSetterRow(const XmlSetterTable& table, int field, std::string_view mnemonic);

// The element path a text or item row writes, below the record element: its
// own path, or the path the type's reader reads the row's text from ("" for
// rows that write nothing, or when the reader reads no element for it).
std::string SetterRowPath(const XmlSetterTable& table, const XmlSetterRow& row);

// Every path a text or join row may write, below the record element, with
// the choices among single names kept ("a|b" steps): one per whole-path
// alternative of the reader that the schemas have a place for (a join row:
// those of each part). Empty for rows that write nothing.
std::vector<std::string> SetterRowPaths(const XmlSetterTable& table, const XmlSetterRow& row);

// Table problems (rows whose path no reader step reads, invalid element
// names, items out of range), one line each; empty when the table is sound.
std::string CheckXmlSetterTable(const XmlSetterTable& table);

// ---------------------------------------------------------------------------
// Operations

// Sets one field or subfield of one record of an XML transaction: finds the
// record by IDC (-1 creates one; a Type-9 record through the image record of
// its IDC, joining it when it has none), writes the first matching row of the
// type's table (the items of a field read item by item as
// XmlSetRecordFieldsOutcome says) and re-reads the document. Answers the
// record's IDC (the new one after a creation; Type-1: 0), -1 when the IDC is
// not found (or the document holds no Type-1 record), 0 when the call is
// refused (no such type, a field no row of the type's table matches, a value
// XML cannot carry, a new record of Type 3, 5 or 6, a document that cannot
// be changed), in which case the document is as it was.
int XmlSetRecordField(int record_type, int idc, int field, const std::string& mnemonic, const std::string& value);

// The same with its outcome told apart, for callers that must tell a new
// record of IDC 0 or a Type-1 set (value 0) from a refusal (value 0).
enum class XmlSetStatus : uint8_t {
  kDone,      // value: the IDC written (Type-1: 0)
  kNotFound,  // value -1, the not-found message reported
  kRefused,   // value 0; nothing changed (reported, but for an IDC below -1)
  kNotLoaded, // value 0; there is no XML document (reported)
  kNotPutBack, // value 0; refused, and what was written could not be undone (reported)
};
struct XmlSetOutcome {
  XmlSetOutcome(XmlSetStatus status, int value, std::string note = {})
      : status(status), value(value), note(std::move(note)) {}
  XmlSetStatus status;
  int value;
  // kDone: what the whole record still needs, by the fields that give it
  // ("The XML schemas still need in this record: field 126 (CBI_CFO), ...",
  // need_rows.h); empty exactly when it holds all the schemas require.
  std::string note;
};
XmlSetOutcome XmlSetRecordFieldOutcome(int record_type, int idc, int field, std::string_view mnemonic,
                                       std::string_view value);
// Several subfields of one field of one record set as one edit: each row
// as XmlSetRecordFieldOutcome sets it, into the record found (or made, IDC
// -1) once, one re-read at the end. The items of a field read item by item
// follow one rule whatever the order of the rows: the field holds as many
// items as the longest of its rows as they then stand (a row the edit does
// not give keeps the items the field holds); a row of fewer items leaves its
// pieces of the others empty, which removes an element its item may go
// without and is refused for one the schemas require; a new item takes a
// value in every subfield its kind requires; an item every row leaves out
// goes, with the containers it leaves empty. A refusal of any row leaves the
// document and the record objects as they were.
XmlSetOutcome XmlSetRecordFieldsOutcome(int record_type, int idc, int field, std::span<const ChangedSubfield> rows);
// An outcome as the front end's edit status.
EditResult EditResultOf(XmlSetOutcome outcome);
// The same as the set-field dispatch of the front end calls it.
EditResult XmlSetRecordFieldEdit(int record_type, int idc, int field, std::string_view mnemonic,
                                 std::string_view value);

// The same with a table of the caller's (a type's table before it is
// registered, or a test's), for a record of `table.record_type`.
int XmlSetFieldWithTable(const XmlSetterTable& table, int idc, int field, const std::string& mnemonic,
                         const std::string& value);

// The setters of Types 1 to 8, as the dispatch calls them.
int XmlSetType1RecordField(int field, const std::string& mnemonic, const std::string& value);
int XmlSetType2RecordField(int idc, int field, const std::string& mnemonic, const std::string& value);
int XmlSetType3RecordField(int idc, int field, const std::string& mnemonic, const std::string& value);
int XmlSetType4RecordField(int idc, int field, const std::string& mnemonic, const std::string& value);
int XmlSetType5RecordField(int idc, int field, const std::string& mnemonic, const std::string& value);
int XmlSetType6RecordField(int idc, int field, const std::string& mnemonic, const std::string& value);
int XmlSetType7RecordField(int idc, int field, const std::string& mnemonic, const std::string& value);
int XmlSetType8RecordField(int idc, int field, const std::string& mnemonic, const std::string& value);

// Finds or creates each element of `names` below `parent` (first child of
// each name), sets the leaf's text (replacing it when the leaf holds text,
// else appending a text node) and re-reads the document. False, with the
// document as it was, when an element cannot be made.
bool XmlSetElementPath(pugi::xml_node parent, std::string_view value, std::span<const std::string_view> names);

// The record frame. The record element of a type whose IDC reads as `idc`
// (the first in document order); an empty handle, with the not-found message
// reported, when there is none.
pugi::xml_node XmlFindRecordElement(int record_type, int idc);
// The IDC of a record element or content-summary entry as the lookup by IDC
// reads it (blanks before it and a sign allowed), -1 when it is no number;
// every lookup of a record by IDC in the document uses it.
int64_t XmlRecordIdc(pugi::xml_node element);
// A new record element of the type, placed among the root's records as the
// schemas order them, with its category code and a new IDC, listed in the
// content summary (Types 3, 5 and 6, which the schemas do not have, are
// refused); the type's create flag
// is set for the next re-read, which the caller runs. An empty handle, with
// the document as it was, when it cannot be made. `new_idc` receives the IDC.
pugi::xml_node XmlCreateRecordElement(int record_type, int& new_idc);
// The IDC a new record gets: one above highest_idc and every IDC the
// document holds (record elements and content-summary entries).
int XmlNextIdc();

// The namespace name the editor declares for a prefix the document does not
// bind ("" for a prefix it does not know).
std::string XmlNamespaceOf(std::string_view prefix);

// The image-record writers' frame. One element a writer puts into its
// record's image element: `path` ("a/b") below it, the leaf holding `text`
// as its one text node (also when empty).
enum class XmlImageUse : uint8_t {
  kValue,    // written in a new record; set in an existing one (created when absent)
  kDefault,  // written in a new record only; an existing record keeps its own
  kRemove,   // nothing in a new record; removed from an existing one
  kPresent,  // written in a new record; created in an existing one that lacks it, else kept as it is
};
struct XmlNewElement {
  std::string_view path;
  std::string_view text;
  XmlImageUse use = XmlImageUse::kValue;
  // Below the record element: where an existing record may hold the element
  // instead (a place an earlier editor used); it is edited or removed there.
  std::string_view also_at = {};
  // The path is below the record element, not the image element.
  bool below_record = false;
};
// Writes an image into a record of the type. IDC -1: a new record (listed in
// the content summary) with its category code, identity and, when anything
// goes into it, the image element: the first of `containers` ("a|b"; ""
// the record element itself) holding `elements`, each at its schema place. An
// existing IDC: the first of `containers` the record holds, or an element
// standing in for it (else the first, made when needed), gets each element as
// its use says, an element it holds edited in place (kRemove takes every one
// the path finds); every other element of the record stays as it is. One
// re-read with the type's create flag set. The note names the references
// that went with what kRemove took out (ReferencesTakenOut).
// kNotFound (reported) when no record has the IDC, or it is below -1;
// kRefused (reported) with the document as it was when it cannot be changed,
// or when kRemove would take out what a reference names.
XmlSetOutcome XmlPutImageRecord(int record_type, int idc, std::string_view containers,
                                std::span<const XmlNewElement> elements);

}  // namespace nist
