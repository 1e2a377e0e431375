// The fixed-layout image records of the XML encoding: Types 3 to 6 (one
// reader, four captions of row 8), Type-7 and Type-8. Their header texts are
// what the image decoders and the hands view read.
#include <span>
#include <utility>
#include <vector>

#include "record_layer/catalogues/fixed_layout_catalogues.h"
#include "record_layer/record_slots.h"
#include "record_layer/xml_paths.h"
#include "record_layer/xml_reader.h"
#include "record_layer/xml_reader_specs.h"
#include "record_layer/xml_shared_pieces.h"

namespace nist {

namespace {

using NamedSlot = std::pair<std::string_view, int>;

// Scans the table from the front and returns the slot of the first entry whose text equals the
// name, compared exactly and with case. The array length is deduced, so a name can be added to a
// table without changing a count. A name that is not listed yields kTextUnknown.
template <size_t kCount>
int SlotIn(const NamedSlot (&slots)[kCount], std::string_view name) {
  for (const auto& [text, slot] : slots)
    if (text == name) return slot;
  return kTextUnknown;
}

// Value slots by name (record_slots.h); BCA is the slot of GCA.
int Types3To6Slot(std::string_view name) {
  using namespace slot::t3to6;
  // FGP1 to FGP6 hold the single finger positions and FGP holds their joined text, so they need
  // slots of their own. GCA and BCA name one slot: a value stored under either name is found under
  // the other.
  static constexpr NamedSlot kSlots[] = {
      {"IMP", kIMP},   {"FGP", kFGP},   {"FGP1", kFGP1}, {"FGP2", kFGP2}, {"FGP3", kFGP3},
      {"FGP4", kFGP4}, {"FGP5", kFGP5}, {"FGP6", kFGP6}, {"ISR", kISR},   {"HLL", kHLL},
      {"VLL", kVLL},   {"GCA", kGCA},   {"BCA", kBCA}};
  return SlotIn(kSlots, name);
}
// IMD, PCN and IMR need slots here although no step reads an element into them, because the Copy
// steps for rows 4 to 6 name them.
int Type7Slot(std::string_view name) {
  using namespace slot::t7;
  static constexpr NamedSlot kSlots[] = {
      {"IMT", kIMT}, {"IMD", kIMD}, {"PCN", kPCN}, {"IMR", kIMR}, {"HLL", kHLL}, {"VLL", kVLL}, {"GCA", kGCA}};
  return SlotIn(kSlots, name);
}
int Type8Slot(std::string_view name) {
  using namespace slot::t8;
  static constexpr NamedSlot kSlots[] = {
      {"SIG", kSIG}, {"SRT", kSRT}, {"ISR", kISR}, {"HLL", kHLL}, {"VLL", kVLL}};
  return SlotIn(kSlots, name);
}

// The captions of a type's XML field table: its catalogue rows, with row 1
// reading "RCC" / "Record header".
template <int kType>
std::span<const XmlRowCaption> CaptionsOf() {
  // Each kType gets its own static list, built on the first call. The returned span points into
  // that list, so the list must stay unchanged and live as long as the specs that hold the span.
  static const std::vector<XmlRowCaption> captions = [] {
    std::vector<XmlRowCaption> list;
    for (const CatalogueRow& row : FixedLayoutRows(kType)) list.push_back({row.field, row.code, row.description});
    // Replaces whatever caption the catalogue gives its first row. front() needs a non-empty list,
    // so the catalogue of the type must have at least one row.
    list.front() = kRecordHeaderCaption[0];
    return list;
  }();
  return captions;
}

// clang-format off
#define FI "biom:FingerprintImage/"
// Row 0 means that a step fills only a named text; the Copy steps at the end write the table rows.
// Order matters: the defaults come before the reads of the same names, and the Join must follow
// the Run, or FGP would be built from the defaults 0, 255, 255, 255, 255, 255 instead of the
// positions read.
constexpr XmlStep kTypes3To6Steps[] = {
  Default("HLL",  "0"),
  Default("VLL",  "0"),
  Default("FGP1", "0"),
  Default("FGP2", "255"),
  Default("FGP3", "255"),
  Default("FGP4", "255"),
  Default("FGP5", "255"),
  Default("FGP6", "255"),
  Text(0, "RCC", "biom:RecordCategoryCode"),
  Text(0, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  Text(0, "IMP", FI "biom:FingerprintImageImpressionCaptureCategoryCode"),
  Run("FGP1 FGP2 FGP3 FGP4 FGP5 FGP6", FI "biom:FingerprintImagePosition", "biom:FingerPositionCode"),
  Text(0, "ISR", FI "biom:ImageCaptureDetail/biom:CaptureResolutionCode"),
  Text(0, "HLL", FI "biom:ImageHorizontalLineLengthPixelQuantity"),
  Text(0, "VLL", FI "biom:ImageVerticalLineLengthPixelQuantity"),
  Text(0, "GCA", FI "biom:ImageCompressionAlgorithmCode"),
  Join(0, "FGP", "FGP1 FGP2 FGP3 FGP4 FGP5 FGP6"),
  Copy(1, "RCC"),
  Copy(2, "IDC"),
  Copy(3, "IMP"),
  Copy(4, "FGP"),
  Copy(5, "ISR"),
  Copy(6, "HLL"),
  Copy(7, "VLL"),
  Copy(8, "GCA"),
};
#undef FI

// IMD, PCN and IMR have no element: their rows stay empty.
#define BI "biom:BiometricImage/"
// The three fields without an element still take rows 4 to 6, so HLL, VLL and GCA land in rows 7,
// 8 and 9, not in 6, 7 and 8 as for Types 3 to 6.
constexpr XmlStep kType7Steps[] = {
  Default("HLL", "0"),
  Default("VLL", "0"),
  Text(0, "RCC", "biom:RecordCategoryCode"),
  Text(0, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  Text(0, "IMT", BI "biom:ImageCategoryCode"),
  Text(0, "HLL", BI "biom:ImageHorizontalLineLengthPixelQuantity"),
  Text(0, "VLL", BI "biom:ImageVerticalLineLengthPixelQuantity"),
  Text(0, "GCA", BI "biom:ImageCompressionAlgorithmCode"),
  Copy(1, "RCC"),
  Copy(2, "IDC"),
  Copy(3, "IMT"),
  Copy(4, "IMD"),
  Copy(5, "PCN"),
  Copy(6, "IMR"),
  Copy(7, "HLL"),
  Copy(8, "VLL"),
  Copy(9, "GCA"),
};
#undef BI

#define SI "biom:SignatureImage/"
// Unlike the two tables above, the defaults here also carry a row number. It must agree with the
// row of the later Copy of the same name: SRT, for example, has 4 in both places.
constexpr XmlStep kType8Steps[] = {
  Default("IDC", "-1", 2),
  Default("SIG", "0",  3),
  Default("SRT", "-1", 4),
  Default("ISR", "0",  5),
  Default("HLL", "0",  6),
  Default("VLL", "0",  7),
  Text(0, "RCC", "biom:RecordCategoryCode"),
  Text(0, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  Text(0, "SIG", SI "biom:SignatureCategoryCode"),
  Text(0, "SRT", SI "biom:SignatureRepresentationCode"),
  Text(0, "ISR", SI "biom:ImageCaptureDetail/biom:CaptureResolutionCode"),
  Text(0, "HLL", SI "biom:ImageHorizontalLineLengthPixelQuantity"),
  Text(0, "VLL", SI "biom:ImageVerticalLineLengthPixelQuantity"),
  Copy(1, "RCC"),
  Copy(2, "IDC"),
  Copy(3, "SIG"),
  Copy(4, "SRT"),
  Copy(5, "ISR"),
  Copy(6, "HLL"),
  Copy(7, "VLL"),
};
#undef SI
// clang-format on

template <int kType>
const FieldCatalogue* CatalogueOf() {
  return FixedLayoutCatalogue(kType);
}

// Fills a spec from its parts. The spans are views, so steps and captions must outlive the spec;
// the callers pass constexpr tables and static lists. The catalogue is handed over as a function
// and is not called here.
XmlRecordSpec MakeSpec(int type, const FieldCatalogue* (*catalogue)(), std::span<const XmlRowCaption> captions,
                       std::span<const XmlStep> steps, std::string_view container, XmlSlotResolver resolve) {
  XmlRecordSpec s;
  s.record_type = type;
  // One more than the captions, so that row numbers from 1 can serve directly as indexes and 0
  // stays free to mean no row. Eight captions give a count of 9, with 8 as the last valid row.
  s.row_count = static_cast<int>(captions.size()) + 1;
  s.catalogue = catalogue;
  s.captions = captions;
  s.steps = steps;
  s.image_container = container;
  s.resolve = resolve;
  return s;
}

}  // namespace

const XmlRecordSpec* FixedLayoutXmlSpec(int record_type) {
  // Built once, on the first call, so the returned pointers stay valid until the program ends.
  // Types 3 to 6 share steps, container and resolver and differ only in number, catalogue and
  // captions.
  static const XmlRecordSpec kSpecs[] = {
      MakeSpec(3, CatalogueOf<3>, CaptionsOf<3>(), kTypes3To6Steps, "biom:FingerprintImage", Types3To6Slot),
      MakeSpec(4, CatalogueOf<4>, CaptionsOf<4>(), kTypes3To6Steps, "biom:FingerprintImage", Types3To6Slot),
      MakeSpec(5, CatalogueOf<5>, CaptionsOf<5>(), kTypes3To6Steps, "biom:FingerprintImage", Types3To6Slot),
      MakeSpec(6, CatalogueOf<6>, CaptionsOf<6>(), kTypes3To6Steps, "biom:FingerprintImage", Types3To6Slot),
      MakeSpec(7, CatalogueOf<7>, CaptionsOf<7>(), kType7Steps, "biom:BiometricImage", Type7Slot),
      MakeSpec(8, CatalogueOf<8>, CaptionsOf<8>(), kType8Steps, "biom:SignatureImage", Type8Slot),
  };
  if (record_type < 3 || record_type > 8) return nullptr;
  // The entries above must stay in type order without gaps, because the position is computed from
  // the number: Type 7 is entry 4.
  return &kSpecs[record_type - 3];
}

// These six readers dereference the spec without a null check; their constants lie within 3 to 8,
// the range for which the lookup returns a table.
void ParseXmlType3Record(pugi::xml_node record_element) { ReadXmlRecord(*FixedLayoutXmlSpec(3), record_element); }
void ParseXmlType4Record(pugi::xml_node record_element) { ReadXmlRecord(*FixedLayoutXmlSpec(4), record_element); }
void ParseXmlType5Record(pugi::xml_node record_element) { ReadXmlRecord(*FixedLayoutXmlSpec(5), record_element); }
void ParseXmlType6Record(pugi::xml_node record_element) { ReadXmlRecord(*FixedLayoutXmlSpec(6), record_element); }
void ParseXmlType7Record(pugi::xml_node record_element) { ReadXmlRecord(*FixedLayoutXmlSpec(7), record_element); }
void ParseXmlType8Record(pugi::xml_node record_element) { ReadXmlRecord(*FixedLayoutXmlSpec(8), record_element); }

}  // namespace nist
