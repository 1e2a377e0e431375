// The messages of record deletion in one place, so the exact texts can be
// checked and found. Deletion also reports the record queries' messages
// (query_messages.h) for an absent type or IDC.
#pragma once

#include <string>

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

}  // namespace nist::deletion_messages
