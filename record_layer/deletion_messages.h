// The messages of record deletion in one place, so the exact texts can be
// checked and found. Deletion also reports the record queries' messages
// (query_messages.h) for an absent type or IDC.
#pragma once

#include <string>
#include <string_view>

namespace nist::deletion_messages {

// A CNT entry the reader could not have used either: nothing is deleted.
inline std::string ContentEntryUnreadable(int record_type) {
  return "Error: Type-1 record field 3 (CNT) holds an entry without a record type or IDC.\nUnable to Delete Type-" +
         std::to_string(record_type) + " Record";
}

// The XML content summary lists one record at least: the last record besides
// Type-1 stays.
inline std::string LastXmlRecord(int record_type) {
  return "Error: the Type-" + std::to_string(record_type) +
         " record is the only record besides Type-1; an XML transaction holds one at least.\nUnable to Delete Type-" +
         std::to_string(record_type) + " Record";
}

// An XML deletion that could not complete: the document is as it was.
inline std::string XmlDeletionFailed(int record_type, std::string_view why) {
  return "Error: the Type-" + std::to_string(record_type) + " record could not be deleted from the XML document: " +
         std::string(why) + "; the document is as it was.\nUnable to Delete Type-" + std::to_string(record_type) +
         " Record";
}

// The document is as it was, but its records could not be read from it again.
inline std::string XmlNotReadAgain(int record_type, std::string_view why) {
  return "Error: the Type-" + std::to_string(record_type) + " record could not be deleted from the XML document: " +
         std::string(why) +
         "; the document is as it was, but its records could not be read again: open the transaction again before "
         "editing it.\nUnable to Delete Type-" + std::to_string(record_type) + " Record";
}

// The journal could not put the document back: it may hold part of the deletion.
inline std::string XmlNotPutBack(int record_type, std::string_view why) {
  return "Error: the XML document could not be put back as it was after a failed deletion of the Type-" +
         std::to_string(record_type) + " record: " + std::string(why) +
         ".\nThe transaction may hold part of the change: check the record before saving.";
}

}  // namespace nist::deletion_messages
