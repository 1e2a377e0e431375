// Removing one record, named by type and IDC, from the open transaction in
// either encoding, with the Type-1 content list kept in step: CNT in the
// traditional encoding, the content summary in XML. Either way the whole
// transaction is read again, the deleted record's type with its objects
// built anew.
#pragma once

#include <string>
#include <string_view>

namespace nist {

// Results of both deletions.
inline constexpr int kRecordDeleted = 1;
inline constexpr int kNothingDeleted = 0;  // also: not loaded, Type-1, not listed, refused
inline constexpr int kRecordNotFound = -1;  // reported

// Deletes the record. XML transactions go to XmlDeleteRecord. Traditional:
// the record's bytes leave the transaction, the first CNT entry of the type
// and IDC leaves CNT and its count drops by one (entries of unknown types
// stay), Type-1's LEN follows, and the result is swapped in and re-read.
// kNothingDeleted without a message when CNT does not list the record;
// kRecordNotFound (reported) when CNT lists it but no record object of the
// type has the IDC. On any failure the transaction is as it was.
int DeleteRecord(int record_type, int idc);

// The XML twin: removes the first record element of the type whose IDC
// reads as idc and its first content-summary entry, lowers the record
// quantity when an entry went, and re-reads the document.
// kRecordDeleted when the element was removed; kNothingDeleted for Type-1
// or a number that is no record type, and (reported, document unchanged) for
// the only record besides Type-1; kRecordNotFound (reported, document
// unchanged) when no element has the IDC. Memory that runs out at any step,
// a refusal's report included: kNothingDeleted, reported when there is room
// for the message, the document as it was; no exception leaves.
int XmlDeleteRecord(int record_type, int idc);
// The same with what the user should know of it. A structures reference
// (s:ref, s:metadata, s:linkMetadata) elsewhere in the document that names
// an element of the deleted record loses that id, and goes when it names no
// other; an element it leaves holding no value goes as an emptied one does.
// An id naming an element outside the record stays.
struct XmlDeletionOutcome {
  int result = kNothingDeleted;
  // kRecordDeleted: the records whose references went ("References to the
  // deleted record went from: Type-9 record, IDC 1."), then what each of them
  // still needs ("The XML schemas still need in the Type-9 record, IDC 1:
  // field 126 (...)."); empty when no reference named the record.
  std::string note;
};
XmlDeletionOutcome XmlDeleteRecordOutcome(int record_type, int idc);

// The CNT value without the first entry of (record_type, idc) and with the
// count one lower, each entry written as its digits ("type" US "idc",
// joined by RS, leading zeros kept). Pure.
struct ContentRemoval {
  enum class Outcome { kRemoved, kNotListed, kUnreadable };  // unreadable: an entry without digits
  Outcome outcome = Outcome::kNotListed;
  std::string value;  // the new CNT value when kRemoved
};
ContentRemoval ContentFieldWithout(std::string_view cnt, int record_type, int idc);

}  // namespace nist
