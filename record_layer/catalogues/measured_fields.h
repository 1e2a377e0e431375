// The fields of each tagged image record type whose values are measured
// from the record's data and that a new image does not state: segment and
// feature positions, quality scores, the scanned pixel scales, the data's
// hash. A new image makes them wrong, so a record whose data is replaced
// drops them, takes what the new image states (StatedFieldsOf) and keeps
// what describes the subject and the capture.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nist {

class FieldTable;

struct MeasuredField {
  int field;              // field number
  std::string_view code;  // its mnemonic in the type's field catalogue
};

// The type's measured fields in increasing number; empty for a type that has
// none listed.
std::span<const MeasuredField> MeasuredFieldsOf(int record_type);

// What an image's headers state beyond its size.
struct ImageHeaderValues {
  int ppi = -1;             // density in pixels per inch; -1: not stated
  int bits_per_pixel = -1;  // -1: not stated
  int components = 0;       // colour components; 0: not stated
};

// What a new image gives a record: its line lengths and compression label,
// and what its headers state.
struct StatedImageValues {
  bool line_lengths = false;  // hll, vll and label are to be written
  int hll = 0, vll = 0;
  std::string_view label;
  ImageHeaderValues header;
  bool data = false;                // the record gets data: its file type follows the label
  const FieldTable* held = nullptr;  // the record's fields before the write; nullptr for a new record
};

// One field a record takes from its new image.
struct StatedField {
  int field;
  std::string_view code;  // HLL, VLL, SLC, THPS, TVPS, CGA, BPX, CSP, SFT or AFT
  std::string value;
  // Non-empty: value is the field's first information item alone, named so
  // (SFT_FTY, the file type); the field's other items stay.
  std::string_view first_item = {};
};

// The fields of the type that the image gives values for, in increasing
// number: only where the type's catalogue has a field of that mnemonic, so
// a type whose fields 6, 7 or 11 mean something else keeps them. New and
// replaced records take the same.
std::vector<StatedField> StatedFieldsOf(int record_type, const StatedImageValues& image);

// The type's external file reference field (EFR), 0 for a type without one.
// Data written into a record take the place of the file it names.
int ExternalFileReferenceFieldOf(int record_type);

// What a replace tells the user it left out: the measured fields the record
// held and the external file reference, when one was held, that the data
// now stand in place of. "" when there is nothing to name.
std::string ReplacedImageMessage(int record_type, int idc, std::span<const MeasuredField> dropped,
                                 bool reference_dropped);

}  // namespace nist
