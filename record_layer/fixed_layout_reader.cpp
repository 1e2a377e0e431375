/*
 * Answers each request to parse a record of Type-2 to Type-9 by reporting that the type is not
 * supported and returning 1; no input is read and no record is touched.
 */
#include "record_layer/traditional_reader.h"

namespace nist {

namespace {
int NotYetReadable(int type) {
  ReportError("Error reading Type-" + std::to_string(type) + " record: record type not supported");
  return 1;
}
}  // namespace

int ParseType2Record() { return NotYetReadable(2); }
int ParseType3Record() { return NotYetReadable(3); }
int ParseType4Record() { return NotYetReadable(4); }
int ParseType5Record() { return NotYetReadable(5); }
int ParseType6Record() { return NotYetReadable(6); }
int ParseType7Record() { return NotYetReadable(7); }
int ParseType8Record() { return NotYetReadable(8); }
int ParseType9Record() { return NotYetReadable(9); }

}  // namespace nist
