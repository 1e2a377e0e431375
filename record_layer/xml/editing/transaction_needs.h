// What the records of the XML transaction held still need before the
// published schemas accept the document, as the save tells the user.
#pragma once

#include <string>

namespace nist {

// A line a record that still needs fields ("Type-9 record, IDC 1: field 126
// (CBI_CFO, CBI_CFT, CBI_CPI), field 136 (NOM)"), in document order; empty
// when every record holds all the schemas require, or no XML transaction is
// held. Never throws: a shortage of memory answers what it could not check.
std::string XmlTransactionStillNeeds();

}  // namespace nist
