// Type-7 of the XML encoding: the user-defined image record. Its header
// texts are what the image decoders read.
#include "record_layer/record_slots.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

int Type7Slot(std::string_view name) {
  using namespace slot::t7;
  static constexpr NamedSlot kSlots[] = {
      {"IMT", kIMT}, {"IMD", kIMD}, {"PCN", kPCN}, {"IMR", kIMR}, {"HLL", kHLL}, {"VLL", kVLL}, {"GCA", kGCA}};
  return SlotInPairs(kSlots, name);
}

// clang-format off
constexpr XmlPlace kBiometricImage{XmlBase::kRecord, "biom:BiometricImage"};

// IMD, PCN and IMR have no element: their rows stay empty. A line length
// the record lacks shows empty too; its text reads 0 for the decoders.
constexpr XmlStep kType7Steps[] = {
  Default("HLL", "0"),
  Default("VLL", "0"),
  Text(0, "RCC", "biom:RecordCategoryCode"),
  Text(0, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  At(kBiometricImage, Text(0, "IMT", "biom:ImageCategoryCode")),
  At(kBiometricImage, Text(7, "HLL", "biom:ImageHorizontalLineLengthPixelQuantity")),
  At(kBiometricImage, Text(8, "VLL", "biom:ImageVerticalLineLengthPixelQuantity")),
  At(kBiometricImage, Text(0, "GCA", "biom:ImageCompressionAlgorithmCode")),
  Copy(1, "RCC"),
  Copy(2, "IDC"),
  Copy(3, "IMT"),
  Copy(4, "IMD"),
  Copy(5, "PCN"),
  Copy(6, "IMR"),
  Copy(9, "GCA"),
};
// clang-format on

}  // namespace

const XmlRecordSpec& Type7XmlSpec() {
  static const XmlRecordSpec spec = FixedLayoutXmlSpec(7, kType7Steps, "biom:BiometricImage", Type7Slot);
  return spec;
}

void ParseXmlType7Record(pugi::xml_node record_element) { ReadXmlRecord(Type7XmlSpec(), record_element); }

}  // namespace nist
