// The record tables of the XML readers of Types 1 to 9 (tests check them;
// XmlTextSlot resolves names through them).
#pragma once

#include "record_layer/xml/step_interpreter.h"

namespace nist {

const XmlRecordSpec& Type1XmlSpec();
const XmlRecordSpec& Type2XmlSpec();
// Types 3 to 8; nullptr for other numbers.
const XmlRecordSpec* FixedLayoutXmlSpec(int record_type);
const XmlRecordSpec& Type9XmlSpec();

}  // namespace nist
