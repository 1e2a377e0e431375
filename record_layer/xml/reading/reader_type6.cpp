// Type-6 of the XML encoding: a fingerprint image record read by the table
// that Types 3 to 6 share; its header texts are what the image decoders and
// the hands view read.
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

const XmlRecordSpec& Type6XmlSpec() {
  static const XmlRecordSpec spec = FingerprintImageXmlSpec(6);
  return spec;
}

void ParseXmlType6Record(pugi::xml_node record_element) { ReadXmlRecord(Type6XmlSpec(), record_element); }

}  // namespace nist
