// What the records of the XML transaction held still need before the
// published schemas accept the document, as the save tells the user.
#pragma once

#include <pugixml.hpp>

#include <string>

namespace nist {

// The record as the answers name it: "Type-9 record, IDC 1" ("Type-1
// record" for the transaction's own; "the transaction" for the root; the
// element's name for one of no type).
std::string XmlRecordName(pugi::xml_node record);

// The record element that holds `node` (a child of the root of a record
// type), or the root: for the root itself, and for what no record holds.
pugi::xml_node XmlRecordHolding(pugi::xml_node node);

// An element as a refusal names it, with the record it is in: "this record"
// (`record`, the one edited), "biom:X in this record", "the Type-2 record,
// IDC 0", "biom:X in the Type-2 record, IDC 0", "the transaction" (the
// root), "nc:X in the transaction".
std::string XmlElementWhere(pugi::xml_node element, pugi::xml_node record);

// The fields the record element still needs, in the words of the edits'
// answers ("field 126 (CBI_CFO, ...), field 136 (NOM)"); empty when it holds
// all the schemas require, or is of a type no table writes.
std::string XmlRecordStillNeeds(pugi::xml_node record);

// A line a record that still needs fields ("Type-9 record, IDC 1: field 126
// (CBI_CFO, CBI_CFT, CBI_CPI), field 136 (NOM)"), in document order; empty
// when every record holds all the schemas require, or no XML transaction is
// held. Never throws: a shortage of memory answers what it could not check.
std::string XmlTransactionStillNeeds();

}  // namespace nist
