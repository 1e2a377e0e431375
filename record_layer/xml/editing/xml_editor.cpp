// The setter engine of the XML encoding: the setter tables, row matching and
// the dispatch of an edit (its rows checked, written into the record found
// or made, the document re-read). Every change is journaled (EditJournal), so
// a call that fails half-way leaves the document as it was.
#include "record_layer/xml/editing/xml_editor.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <span>
#include <tuple>
#include <type_traits>
#include <vector>

#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/numbers.h"
#include "record_layer/query_messages.h"
#include "record_layer/record.h"
#include "record_layer/record_types.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/xml/schema/child_order.h"
#include "record_layer/xml/editing/container_judge.h"
#include "record_layer/xml/editing/edit_journal.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/schema/required_children.h"
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/usual_prefixes.h"
#include "record_layer/xml/schema/value_forms.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/editing/write_rows.h"
#include "record_layer/xml/editing/edit_rows.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/editing/xml_record_creation.h"
#include "record_layer/xml/editing/xml_row_writes.h"

namespace nist {

using namespace xml_edit;

namespace {

// The registry of setter tables, one line per type. A type without a table
// (nullptr) still finds and creates records and writes nothing.
struct SetterEntry {
  // Compared with the type asked for in XmlSetterTableOf; the entries may stand in any order,
  // since the search goes through them one by one.
  int record_type;
  // Kept as a function pointer, so the array can be constexpr while each table is defined in a
  // file of its own; the table is fetched when a lookup calls it.
  const XmlSetterTable& (*table)();
};
// clang-format off
constexpr SetterEntry kSetterTables[] = {
  {1,  Type1XmlSetter},
  {2,  Type2XmlSetter},
  {3,  Type3XmlSetter},
  {4,  Type4XmlSetter},
  {5,  Type5XmlSetter},
  {6,  Type6XmlSetter},
  {7,  Type7XmlSetter},
  {8,  Type8XmlSetter},
  // Types 9 to 13.
  {9,  Type9XmlSetter},
  {10, Type10XmlSetter},
  {11, Type11XmlSetter},
  {12, Type12XmlSetter},
  {13, Type13XmlSetter},

  // Types 14 to 99.
  {14, Type14XmlSetter},
  {15, Type15XmlSetter},
  {16, Type16XmlSetter},
  {17, Type17XmlSetter},
  {18, Type18XmlSetter},
  {19, Type19XmlSetter},
  {20, Type20XmlSetter},
  {21, Type21XmlSetter},
  {22, Type22XmlSetter},
  {98, Type98XmlSetter},
  {99, Type99XmlSetter},

};
// clang-format on

// Re-reads the document after a change; a re-read that fails leaves the
// record objects as they were, and the change is undone.
void Reread(EditJournal& journal) {
  // Catches whatever is thrown, because the handlers of the callers take std::exception alone. The
  // rethrow lets them report the failure, and they then call Rollback once more on this same
  // journal.
  try {
    ParseXmlTransaction();
  } catch (...) {
    journal.Rollback();
    throw;
  }
}

// The registered table of a type, or one without rows.
XmlSetterTable TableOf(int record_type) {
  // The answer is a copy whose span still points at the registered rows, so row pointers taken
  // from it do not depend on the copy. A type without a table keeps its number, which the lookup
  // and creation of records go by.
  const XmlSetterTable* table = XmlSetterTableOf(record_type);
  return table ? *table : XmlSetterTable{record_type, {}};
}

// Types 2 to 99: lookup or creation once, every row into that record, one
// re-read; the record's object is then what a fresh read gives.
XmlSetOutcome SetRecordFields(const XmlSetterTable& table, int idc, std::span<const EditRow> rows,
                              EditJournal& journal) {
  const int record_type = table.record_type;
  // -1 asks for a new record, so smaller numbers have no meaning. Nothing is journaled yet, and
  // this refusal reports no message.
  if (idc < -1) return {XmlSetStatus::kRefused, 0};
  pugi::xml_node record;
  int result = idc;
  bool changed = false;
  if (idc == -1) {
    // CreateRecord puts the new IDC into `result`, which replaces the -1 copied from `idc`. The
    // creation counts as a change by itself, so a call whose rows write nothing still ends in a
    // re-read.
    record = CreateRecord(record_type, result, journal);
    changed = true;
  } else if (record_type == 9) {
    // Takes `changed` along, so that a record joined on the way to this IDC is re-read even when
    // no row writes anything.
    record = FindOrLinkMinutiae(idc, changed, journal);
    if (!record) return {XmlSetStatus::kNotFound, -1};
  } else {
    record = XmlFindRecordElement(record_type, idc);
    if (!record) return {XmlSetStatus::kNotFound, -1};
  }
  std::string note;
  // WriteRows must stay left of the ||. For a new record `changed` is already true, and with the
  // operands swapped the short circuit would skip the rows altogether.
  changed = WriteRows(table, record, rows, journal, &note) || changed;
  if (changed) {
    // The re-read comes first because it can still fail and undo the edit; the clean-up of
    // declarations then runs for an edit that stands.
    Reread(journal);
    DropUnusedEditDeclarations(journal);
  }
  return {XmlSetStatus::kDone, result, std::move(note)};
}

// Type-1: every Type-1 element, no IDC, never created; a document without
// one refuses the edit.
XmlSetOutcome SetType1Fields(const XmlSetterTable& table, std::span<const EditRow> rows, EditJournal& journal) {
  // Both flags span all Type-1 elements: `found` tells a document without one from an edit that
  // changed nothing, and `wrote` gathers the changes for a single re-read after the loop.
  bool wrote = false;
  bool found = false;
  std::string note;
  for (pugi::xml_node node = Root().first_child(); node; node = node.next_sibling()) {
    if (!dom::HasName(node, kPackageInformation)) continue;
    found = true;
    // A Type-1 element without its category code gets it, and a
    // biom:Transaction unless it has one (the reader reads the first only).
    if (!dom::FirstChild(node, kRecordCategory)) {
      // Added before the rows are written, so WriteRows already meets the element with its
      // category code and its transaction.
      AppendWithText(node, kRecordCategory, "1", journal);
      if (!dom::FirstChild(node, kTransaction)) AppendNamed(node, kTransaction, journal);
    }
    std::string needs;
    // As in SetRecordFields, the call stands left of the || so that a second Type-1 element is
    // written after the first one has changed. The first note that is not empty is the one
    // answered.
    wrote = WriteRows(table, node, rows, journal, &needs) || wrote;
    if (note.empty()) note = std::move(needs);
  }
  if (!found) {
    ReportError(TypeMissingMessage(1));
    return {XmlSetStatus::kNotFound, -1};
  }
  if (wrote) {
    Reread(journal);
    DropUnusedEditDeclarations(journal);
  }
  return {XmlSetStatus::kDone, 0, std::move(note)};
}

// A value XML can carry; a field of repeated items also takes RS between
// its items, which never reaches the document.
bool ValueFitsXml(const XmlSetterTable& table, const XmlSetterRow& row, std::string_view value) {
  // The whole value is tried first, which settles plain text. A value "1", RS, "2" fails here
  // because RS is a control character, and passes below when its row belongs to repeated items,
  // since "1" and "2" are each valid text.
  if (dom::IsXmlText(value)) return true;
  if (!ItemOfRow(table, row)) return false;
  return std::ranges::all_of(ItemsOfValue(value), [](std::string_view piece) { return dom::IsXmlText(piece); });
}

// The refusal of a change: the journal puts it back, or the answer says it
// could not. A report that cannot be made for want of memory is cut to a
// few words. A message sink's own failure reaches the caller, except
// from the rows of a subfield edit, which answer it as the traditional form
// does (`field` names the field there).
XmlSetOutcome Refuse(EditJournal& journal, int record_type, const char* why, std::optional<int> field = {}) {
  // The rollback runs before any message is built, so neither a lack of memory nor a failing
  // message sink can keep the document from being put back.
  const bool put_back = journal.Rollback();
  try {
    if (put_back) {
      ReportError("Error: unable to change the Type-" + std::to_string(record_type) + " record of the XML document: " +
                  why + ".\nUnable to Insert Record");
    } else {
      ReportError("Error: the Type-" + std::to_string(record_type) +
                  " record could not be put back as it was after a refused change: " + why +
                  ".\nThe transaction may hold part of the change: check the record before saving.");
    }
  } catch (const std::bad_alloc&) {
    ReportNoMemory();
  } catch (...) {
    // Without a field the sink's exception goes on to the caller, the document having been rolled
    // back already. With one, std::current_exception() is the sink's failure and not the error
    // that `why` describes.
    if (!field) throw;
    const EditResult answer = ReportStoppedSubfieldEdit(record_type, *field, std::current_exception(), put_back);
    return {answer.status == EditStatus::kNotPutBack ? XmlSetStatus::kNotPutBack : XmlSetStatus::kRefused, 0};
  }
  return {put_back ? XmlSetStatus::kRefused : XmlSetStatus::kNotPutBack, 0};
}

// Every setter's head: each row one the table has, of a value XML can carry;
// then the change, undone whole when any row fails. `texts` are rows as a
// caller gives them (XmlFieldText, ChangedSubfield).
template <typename Text>
XmlSetOutcome GuardedSet(const XmlSetterTable& table, int idc, int field, std::span<const Text> texts) {
  const int record_type = table.record_type;
  TransactionStore& s = Store();
  // A copy of the create flags, since making a record sets the flag of its type. The handler below
  // restores it, so a refused creation does not leave the flag set for a later re-read.
  const auto flags = s.create_record_objects;
  // Declared outside the try block, because the handler needs the journal to undo what was written
  // before the exception.
  EditJournal journal;
  try {
    if (!s.xml_document || !Root()) {
      ReportError(std::string(kNotLoadedMessage));
      return {XmlSetStatus::kNotLoaded, 0};
    }
    // All rows are matched and checked before the first write, so the refusals inside this loop
    // return without a rollback: a bad third row leaves the first two unwritten.
    std::vector<EditRow> rows;
    for (const Text& text : texts) {
      const std::string_view mnemonic = text.mnemonic;
      // The mnemonic as messages show it, for example " (ADA_ANG2)"; with an empty mnemonic the
      // messages name the field by its number alone.
      const std::string named = mnemonic.empty() ? std::string() : " (" + std::string(mnemonic) + ")";
      const XmlSetterRow* row = MatchSetterRow(table, field, mnemonic);
      // A new record is made whatever field creates it (the insert dialog
      // gives field 3 empty); a field without a row then writes nothing.
      if (!row && idc == -1 && record_type != 1 && text.text.empty()) continue;
      // A row that does not exist is named as such, whatever the value holds.
      if (!row) {
        ReportError("Error: Type-" + std::to_string(record_type) + " record has no field " + std::to_string(field) +
                    named + " that can be set.\nUnable to Insert Type-" + std::to_string(record_type) + " Record");
        return {XmlSetStatus::kRefused, 0};
      }
      if (!ValueFitsXml(table, *row, text.text)) {
        ReportError("Error: the value for field " + std::to_string(field) + named + " of Type-" +
                    std::to_string(record_type) +
                    " holds a character that an XML document cannot carry (a control character such as a separator, "
                    "or bytes that are not UTF-8).\nUnable to Insert Record");
        return {XmlSetStatus::kRefused, 0};
      }
      // The pointer leads into the rows of `table`, which outlive this call's use of them.
      rows.push_back({row, text.text});
    }
    // Type-1 goes its own way and ignores `idc`, as its elements are found by name and not by IDC.
    if (record_type == 1) return SetType1Fields(table, rows, journal);
    return SetRecordFields(table, idc, rows, journal);
  } catch (const std::exception& error) {
    // The flags are put back before Refuse, which may itself throw when the message sink fails.
    s.create_record_objects = flags;
    // Set just for edits given as ChangedSubfield rows. Refuse then answers a failing message sink
    // with a status; for a single field the sink's exception reaches the caller.
    std::optional<int> subfield_edit;
    if constexpr (std::is_same_v<Text, ChangedSubfield>) subfield_edit = field;
    return Refuse(journal, record_type, error.what(), subfield_edit);
  }
}

// Wraps one value as a span of one, so single and multiple sets share the same checks and the same
// undo. `text` is local, but the span is used only during the call.
XmlSetOutcome GuardedSet(const XmlSetterTable& table, int idc, int field, std::string_view mnemonic,
                         std::string_view value) {
  const XmlFieldText text{mnemonic, value};
  return GuardedSet(table, idc, field, std::span(&text, 1));
}

bool Matches(const XmlSetterRow& row, int field, std::string_view given, std::string_view upper) {
  // A plain row needs one of its keys: Plain(3, "IMT") matches field 3 with whatever mnemonic, and
  // "IMT" with whatever number. A plain row placed before a subfield row of the same number would
  // therefore take its calls.
  switch (row.match) {
    case XmlMatch::kPlain:
      // The test for an empty alternative is needed: without it a call with an empty mnemonic
      // would match the first plain row that has no alternative, whatever its field number.
      return field == row.field || upper == row.mnemonic || (!row.alternative.empty() && upper == row.alternative);
    case XmlMatch::kSubfield:
      return field == row.field && upper == row.mnemonic;
    case XmlMatch::kExact:
      // Compares the mnemonic as the caller gave it, so a difference in case is a mismatch here.
      return given == row.mnemonic;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables

const XmlSetterTable* XmlSetterTableOf(int record_type) {
  // The tables are returned by reference from their functions, so the address taken here does not
  // point into the registry entry.
  for (const SetterEntry& entry : kSetterTables)
    if (entry.record_type == record_type) return &entry.table();
  return nullptr;
}

const XmlSetterRow* MatchSetterRow(const XmlSetterTable& table, int field, std::string_view mnemonic) {
  // Upper-cased once for all rows; the original spelling is passed along as well, for the exact
  // rows.
  const std::string upper = Upper(mnemonic);
  for (const XmlSetterRow& row : table.rows)
    if (Matches(row, field, mnemonic, upper)) return &row;
  return nullptr;
}

std::string SetterRowPath(const XmlSetterTable& table, const XmlSetterRow& row) {
  switch (row.write) {
    case XmlWrite::kText:
      // The order of these tests matters: a path with kBelowImage is relative to the image element
      // and must be resolved as such before a non-empty path is returned as it stands. The
      // reader's path is used when the row has none.
      if ((row.flags & kBelowImage) != 0) return ImagePathOf(table.record_type, row.path);
      if (!row.path.empty()) return std::string(row.path);
      return XmlElementPathOf(table.record_type, row.field, row.reads.empty() ? row.mnemonic : row.reads);
    case XmlWrite::kItem:
    case XmlWrite::kRepeated:
      // The slash is added only after a parent: "biom:FaceImage" and
      // "biom:FaceImageLightingArtifactsCode" are joined by one, while an item directly below the
      // record gets no leading slash.
      return std::string(row.path) + (row.path.empty() ? "" : "/") + std::string(row.item);
    case XmlWrite::kNothing:
    // A join has one path per part and no single answer, so it yields "" here; SetterRowPaths
    // lists its paths.
    case XmlWrite::kJoin:
    case XmlWrite::kNoPlace:
      break;
  }
  return {};
}

std::vector<std::string> SetterRowPaths(const XmlSetterTable& table, const XmlSetterRow& row) {
  // Asks the reader for its alternative paths of a text and lets WritablePaths choose among them,
  // so a row without a path of its own may yield several.
  auto of_text = [&](std::string_view text) {
    return WritablePaths(table.record_type, XmlElementPathAlternativesOf(table.record_type, row.field, text));
  };
  std::vector<std::string> paths;
  // Three cases: a join collects the paths of each part in turn, a text that follows the reader
  // takes all its alternatives, and a row with an explicit place gives the one path of
  // SetterRowPath.
  if (row.write == XmlWrite::kJoin) {
    for (std::string_view part : SplitBlanks(row.parts))
      for (std::string& path : of_text(part)) paths.push_back(std::move(path));
  } else if (row.write == XmlWrite::kText && row.path.empty() && (row.flags & kBelowImage) == 0) {
    paths = of_text(row.reads.empty() ? row.mnemonic : row.reads);
  } else if (row.write != XmlWrite::kNothing && row.write != XmlWrite::kNoPlace) {
    paths.push_back(SetterRowPath(table, row));
  }
  return paths;
}

std::string CheckXmlSetterTable(const XmlSetterTable& table) {
  std::string problems;
  // Checks a path step by step, and within a step each of its choices, so "a|b/c" is tested as a,
  // b and c. Problems are gathered instead of stopping at the first.
  auto check_path = [&](const XmlSetterRow& row, const std::string& path) {
    if (path.empty()) problems += std::string(row.mnemonic) + ": no element path\n";
    ForEachName(path, [&](std::string_view choices) {
      for (std::string_view name : SplitChoices(choices)) {
        if (!dom::IsValidElementName(name)) problems += std::string(row.mnemonic) + ": bad name " + std::string(name) + "\n";
        // A name without a prefix passes. The int-i prefix is looked up in the store, so a table
        // using it is reported while the store holds no namespace for it.
        if (!dom::PrefixOf(name).empty() && XmlNamespaceOf(dom::PrefixOf(name)).empty())
          problems += std::string(row.mnemonic) + ": unknown prefix of " + std::string(name) + "\n";
      }
    });
  };
  for (const XmlSetterRow& row : table.rows) {
    // Matches compares the row with an upper-cased mnemonic, so a row spelled "Imt" could never be
    // found by its mnemonic. Exact rows compare the given spelling and are exempt.
    if (row.match != XmlMatch::kExact && Upper(row.mnemonic) != row.mnemonic)
      problems += std::string(row.mnemonic) + ": mnemonic not upper case\n";
    switch (row.write) {
      case XmlWrite::kNothing:
      case XmlWrite::kNoPlace:
        break;
      case XmlWrite::kText:
      case XmlWrite::kRepeated:
        check_path(row, SetterRowPath(table, row));
        break;
      case XmlWrite::kItem:
        check_path(row, SetterRowPath(table, row));
        // Positions count from 1, so an index left at its default of 0 is reported.
        if (row.index < 1 || row.index > 99) problems += std::string(row.mnemonic) + ": item index out of range\n";
        break;
      case XmlWrite::kJoin:
        if (row.parts.empty()) problems += std::string(row.mnemonic) + ": no parts\n";
        // SetterRowPath answers "" for a join, so each part is resolved on its own; a part the
        // reader has no path for is reported under the row's mnemonic.
        for (std::string_view part : SplitBlanks(row.parts))
          check_path(row, XmlElementPathOf(table.record_type, row.field, part));
        break;
    }
  }
  return problems;
}

std::string XmlNamespaceOf(std::string_view prefix) {
  // This namespace comes from the store and not from the fixed list, so the answer can differ from
  // one transaction to another.
  if (prefix == kIntIPrefix) return Store().xml_int_i_namespace;
  for (const UsualPrefix& known : kFixedUsualPrefixes)
    if (known.prefix == prefix) return std::string(known.uri);
  return {};
}

// ---------------------------------------------------------------------------
// Operations

XmlSetOutcome XmlSetRecordFieldOutcome(int record_type, int idc, int field, std::string_view mnemonic,
                                       std::string_view value) {
  // Checked before TableOf, which would answer an unknown number with an empty table and let the
  // edit go on.
  if (!IsRecordType(record_type)) {
    ReportError("Error: record_type_number " + std::to_string(record_type) + " is invalid.\nUnable to Insert Record");
    return {XmlSetStatus::kRefused, 0};
  }
  return GuardedSet(TableOf(record_type), idc, field, mnemonic, value);
}

XmlSetOutcome XmlSetRecordFieldsOutcome(int record_type, int idc, int field, std::span<const ChangedSubfield> rows) {
  if (!IsRecordType(record_type)) {
    ReportError("Error: record_type_number " + std::to_string(record_type) + " is invalid.\nUnable to Insert Record");
    return {XmlSetStatus::kRefused, 0};
  }
  // An empty `rows` is not refused: the record is still looked up, or created for IDC -1, and
  // nothing is written into it.
  return GuardedSet(TableOf(record_type), idc, field, rows);
}

EditResult EditResultOf(XmlSetOutcome outcome) {
  // The note is moved out and passed on for kDone alone. The other states carry just a status,
  // their messages having been left to the code that refused.
  switch (outcome.status) {
    case XmlSetStatus::kDone:
      return EditResult::Done(outcome.value, std::move(outcome.note));
    case XmlSetStatus::kNotFound:
      return EditResult::Failed(EditStatus::kNotFound);
    case XmlSetStatus::kNotLoaded:
      return EditResult::Failed(EditStatus::kNotLoaded);
    case XmlSetStatus::kNotPutBack:
      return EditResult::Failed(EditStatus::kNotPutBack);
    case XmlSetStatus::kRefused:
      break;
  }
  return EditResult::Failed(EditStatus::kRefused);
}

EditResult XmlSetRecordFieldEdit(int record_type, int idc, int field, std::string_view mnemonic,
                                 std::string_view value) {
  return EditResultOf(XmlSetRecordFieldOutcome(record_type, idc, field, mnemonic, value));
}

int XmlSetRecordField(int record_type, int idc, int field, const std::string& mnemonic, const std::string& value) {
  // The plain number cannot tell all outcomes apart: 0 may be a record of IDC 0, a refusal, or a
  // change that could not be put back. Callers that must know use XmlSetRecordFieldOutcome.
  return XmlSetRecordFieldOutcome(record_type, idc, field, mnemonic, value).value;
}

int XmlSetFieldWithTable(const XmlSetterTable& table, int idc, int field, const std::string& mnemonic,
                         const std::string& value) {
  // The table comes from the caller and not from the registry, so its record type is checked here.
  if (!IsRecordType(table.record_type)) {
    ReportError("Error: record_type_number " + std::to_string(table.record_type) +
                " is invalid.\nUnable to Insert Record");
    return 0;
  }
  return GuardedSet(table, idc, field, mnemonic, value).value;
}

int XmlSetType1RecordField(int field, const std::string& mnemonic, const std::string& value) {
  // The 0 is a placeholder: SetType1Fields is not given an IDC, and -1 has no creating effect for
  // this type.
  return GuardedSet(TableOf(1), 0, field, mnemonic, value).value;
}
int XmlSetType2RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(2), idc, field, mnemonic, value).value;
}
int XmlSetType3RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(3), idc, field, mnemonic, value).value;
}
int XmlSetType4RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(4), idc, field, mnemonic, value).value;
}
int XmlSetType5RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(5), idc, field, mnemonic, value).value;
}
int XmlSetType6RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(6), idc, field, mnemonic, value).value;
}
int XmlSetType7RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(7), idc, field, mnemonic, value).value;
}
int XmlSetType8RecordField(int idc, int field, const std::string& mnemonic, const std::string& value) {
  return GuardedSet(TableOf(8), idc, field, mnemonic, value).value;
}

bool XmlSetElementPath(pugi::xml_node parent, std::string_view value, std::span<const std::string_view> names) {
  EditJournal journal;
  try {
    // Thrown instead of returned, so that bad arguments take the same reporting path as a failed
    // write; the journal is still empty then. At most nine names are accepted.
    if (!parent || names.empty() || names.size() > 9 || !dom::IsXmlText(value))
      throw EditFailed("nothing can be written there");
    WritePath(parent, value, names, journal);
    Reread(journal);
    return true;
  } catch (const std::exception& error) {
    // The rollback runs inside this expression, and its result chooses the wording. The answer is
    // false either way, so a document that could not be put back shows only in the message.
    ReportError(std::string(journal.Rollback() ? "Error: unable to change the XML document: "
                                               : "Error: the XML document could not be put back as it was: ") +
                error.what() + ".");
    return false;
  }
}

XmlSetOutcome XmlPutImageRecord(int record_type, int idc, std::string_view containers,
                                std::span<const XmlNewElement> elements) {
  TransactionStore& s = Store();
  if (!s.xml_document || !Root()) {
    ReportError(std::string(kNotLoadedMessage));
    return {XmlSetStatus::kNotLoaded, 0};
  }
  // Unlike the field setters, which refuse such an IDC silently, this reports it as not found.
  if (idc < -1) {
    ReportNotFound(record_type, idc);
    return {XmlSetStatus::kNotFound, -1};
  }
  EditJournal journal;
  try {
    if (XmlRecordElementName(record_type).empty() || record_type == 1) throw EditFailed("no such record type");
    // Without a '|' find gives npos and substr keeps the whole text: "a|b" yields "a", "a" yields
    // "a", and "" stays empty, which stands for the record element itself.
    const std::string_view first_container = containers.substr(0, containers.find('|'));
    // Walks the path by appending at each step and does not look for elements already there. That
    // is why the branch for an existing record finds or creates the parents first and hands over
    // the leaf alone.
    auto create = [&](pugi::xml_node parent, const XmlNewElement& element) {
      pugi::xml_node node = parent;
      ForEachName(element.path, [&](std::string_view name) { node = AppendNamed(node, name, journal); });
      AppendTextNode(node, element.text, journal);
    };
    int result = idc;
    pugi::xml_node record;
    pugi::xml_node holder;
    if (idc == -1) {
      record = CreateRecord(record_type, result, journal);
      for (const XmlNewElement& element : elements) {
        // A new record holds nothing to remove. Skipping the element before the holder is made
        // also keeps a list of removals from producing an empty image element.
        if (element.use == XmlImageUse::kRemove) continue;
        if (element.below_record) {
          create(record, element);
          continue;
        }
        // (An image element of optional content only is made with the record.)
        if (!holder) holder = first_container.empty() ? record : ChoiceChild(record, containers);
        // Made when the first element needs it, then reused for the rest, so a record given no
        // image content gets no container from this loop.
        if (!holder) holder = AppendNamed(record, first_container, journal);
        create(holder, element);
      }
    } else {
      // A record that is not found returns before anything is journaled, so there is nothing to
      // undo.
      record = XmlFindRecordElement(record_type, idc);
      if (!record) return {XmlSetStatus::kNotFound, -1};
      // Its identity in plain decimal ("05" reads 5 and is written 5).
      for (auto [path, text] : {std::pair{kRecordCategory, std::to_string(record_type)},
                                std::pair{std::string_view("biom:ImageReferenceIdentification/nc:IdentificationID"),
                                          std::to_string(idc)}})
        if (pugi::xml_node node = dom::FindPath(record, path); node && dom::TextContent(node) != text)
          ReplaceText(node, text, journal);
      // The image element the record holds, whichever member of its
      // substitution group it is: a replaced image never stands beside the old.
      holder = first_container.empty() ? record : ChoiceChild(record, containers);
      // Set up before the loop below removes or rewrites elements, and handed to the check after
      // it, which compares it with what the journal says was taken out.
      dom::ReferencedIds references(Root());
      for (const XmlNewElement& element : elements) {
        // An existing record is left alone for a default, whether or not it holds the element.
        if (element.use == XmlImageUse::kDefault) continue;
        // Looks in the image element first and then at `also_at` below the record; a path below
        // the record is sought there alone. It captures by reference, and `holder` may still be
        // empty when nothing has been made yet.
        auto find = [&] {
          if (element.below_record) return FindChoicePath(record, element.path);
          pugi::xml_node found = holder ? FindChoicePath(holder, element.path) : pugi::xml_node();
          if (!found && !element.also_at.empty()) found = FindChoicePath(record, element.also_at);
          return found;
        };
        pugi::xml_node old = find();
        if (element.use == XmlImageUse::kRemove) {
          // Searches again after each removal, so repeated elements all go, and once the image
          // element has none left the search moves on to `also_at`. Each pass takes out the node
          // it found, which ends the loop.
          for (; old; old = find()) journal.Remove(old);
          continue;
        }
        if (old) {
          // kValue overwrites the text in place, also when the element was found at `also_at`;
          // kPresent leaves it as it is.
          if (element.use != XmlImageUse::kPresent) ReplaceText(old, element.text, journal);
          continue;
        }
        if (!element.below_record && !holder) holder = AppendNamed(record, first_container, journal);
        pugi::xml_node base = element.below_record ? record : holder;
        // Splits off the leaf: "a/b/c" gives the parent path "a/b", found or created, and the leaf
        // "c". A path without a slash is a leaf placed directly in the base.
        const size_t slash = element.path.rfind('/');
        pugi::xml_node parent =
            slash == std::string_view::npos ? base : FindOrCreate(base, element.path.substr(0, slash), journal);
        const std::string_view leaf_name = slash == std::string_view::npos ? element.path : element.path.substr(slash + 1);
        create(parent, {leaf_name, element.text, element.use});
      }
      // What a reference names stays until the reference goes, as at every edit.
      RefuseTakingOutWhatAReferenceNames(record, journal, 0, journal.Size(), references,
                                         [](const EditJournal::TakenOut& taken) {
                                           // The journal records removed elements and removed text
                                           // alike. An element is named itself; for text the
                                           // parent is named, since that is the element left
                                           // empty.
                                           return taken.node.type() == pugi::node_element
                                                      ? std::string("the new image takes ") + taken.node.name() + " out"
                                                      : std::string("the new image empties ") + taken.parent.name();
                                         });
    }
    // Set for an existing record as well as a new one, and before the re-read, which is what acts
    // on it.
    s.create_record_objects[static_cast<size_t>(TypeSlot(record_type))] = true;
    // Collected from the journal while the edited tree is still as the edit left it, ahead of the
    // re-read.
    std::string went = ReferencesTakenOut(record, journal, 0);
    Reread(journal);
    return {XmlSetStatus::kDone, result, std::move(went)};
  } catch (const std::exception& error) {
    // No field is passed, so a failing message sink reaches the caller once the rollback has been
    // tried.
    return Refuse(journal, record_type, error.what());
  }
}

}  // namespace nist
