// The record tables of the XML readers, one per record type (each defined in
// its reader_typeN.cpp), and the registry that finds them by type number.
#pragma once

#include "record_layer/xml/reading/step_interpreter.h"

namespace nist {

// The table of a record type; nullptr for numbers that are no type.
const XmlRecordSpec* XmlRecordSpecOf(int record_type);

const XmlRecordSpec& Type1XmlSpec();
const XmlRecordSpec& Type2XmlSpec();
const XmlRecordSpec& Type3XmlSpec();
const XmlRecordSpec& Type4XmlSpec();
const XmlRecordSpec& Type5XmlSpec();
const XmlRecordSpec& Type6XmlSpec();
const XmlRecordSpec& Type7XmlSpec();
const XmlRecordSpec& Type8XmlSpec();
const XmlRecordSpec& Type9XmlSpec();
const XmlRecordSpec& Type10XmlSpec();
const XmlRecordSpec& Type11XmlSpec();
const XmlRecordSpec& Type12XmlSpec();
const XmlRecordSpec& Type13XmlSpec();
const XmlRecordSpec& Type14XmlSpec();
const XmlRecordSpec& Type15XmlSpec();
const XmlRecordSpec& Type16XmlSpec();
const XmlRecordSpec& Type17XmlSpec();
const XmlRecordSpec& Type18XmlSpec();
const XmlRecordSpec& Type19XmlSpec();
const XmlRecordSpec& Type20XmlSpec();
const XmlRecordSpec& Type21XmlSpec();
const XmlRecordSpec& Type22XmlSpec();
const XmlRecordSpec& Type98XmlSpec();
const XmlRecordSpec& Type99XmlSpec();

}  // namespace nist
