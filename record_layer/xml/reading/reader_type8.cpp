// Type-8 of the XML encoding: the signature image record. Its header texts
// are what the image decoders read.
#include "record_layer/record_slots.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

int Type8Slot(std::string_view name) {
  using namespace slot::t8;
  static constexpr NamedSlot kSlots[] = {
      {"SIG", kSIG}, {"SRT", kSRT}, {"ISR", kISR}, {"HLL", kHLL}, {"VLL", kVLL}};
  return SlotInPairs(kSlots, name);
}

// clang-format off
constexpr XmlPlace kSignatureImage{XmlBase::kRecord, "biom:SignatureImage"};

// An element the record lacks shows empty; the texts the decoders read
// (code and line lengths) start as unknown and 0. A record without IDC is
// found by IDC -1.
constexpr XmlStep kType8Steps[] = {
  Default("IDC", "-1", 2),
  Default("SRT", "-1"),
  Default("HLL", "0"),
  Default("VLL", "0"),
  Text(0, "RCC", "biom:RecordCategoryCode"),
  Text(0, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  At(kSignatureImage, Text(0, "SIG", "biom:SignatureCategoryCode")),
  At(kSignatureImage, Text(4, "SRT", "biom:SignatureRepresentationCode")),
  At(kSignatureImage, Text(0, "ISR", "biom:ImageCaptureDetail/biom:CaptureResolutionCode")),
  At(kSignatureImage, Text(6, "HLL", "biom:ImageHorizontalLineLengthPixelQuantity")),
  At(kSignatureImage, Text(7, "VLL", "biom:ImageVerticalLineLengthPixelQuantity")),
  Copy(1, "RCC"),
  Copy(2, "IDC"),
  Copy(3, "SIG"),
  Copy(5, "ISR"),
};
// clang-format on

}  // namespace

const XmlRecordSpec& Type8XmlSpec() {
  static const XmlRecordSpec spec = FixedLayoutXmlSpec(8, kType8Steps, "biom:SignatureImage", Type8Slot);
  return spec;
}

void ParseXmlType8Record(pugi::xml_node record_element) { ReadXmlRecord(Type8XmlSpec(), record_element); }

}  // namespace nist
