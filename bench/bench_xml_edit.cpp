// Setting one Type-2 field of an XML transaction that holds 100 image records
// of 256 KB Base64 each, beside the refill re-read alone that every field set
// ends with. The edit must cost at most twice the re-read and decode no image
// ("images_decoded" 0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/xml/dom/base64.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/bench_support.h"

namespace {

// The summary in Transaction() states its record count as the literal 101, these 100 image records
// plus one Type-2 record, so the two must change together.
constexpr size_t kRecords = 100;
// 262,144 characters at 3 bytes per 4 give 196,608 bytes, a multiple of 3, so the Base64 ends
// without padding.
constexpr size_t kImageBytes = 256 * 1024 / 4 * 3;  // 256 KB of Base64 per record
// Image records take the numbers 1 to kRecords, so this one must stay above that range to be
// unique.
constexpr int kType2Idc = 1000;

using fixture::RandomBytes;
using fixture::UseScratchHome;

// Builds the XML text in memory. One random image is encoded once and its Base64 repeated in every
// image record, about 26 MB of text in all.
std::string Transaction() {
  const std::string base64 = nist::EncodeBytesBase64(RandomBytes(kImageBytes));
  std::string text =
      "<itl:NISTBiometricInformationExchangePackage xmlns:itl=\"i\" xmlns:biom=\"b\" xmlns:nc=\"n\" "
      "xmlns:int-i=\"x\"><itl:PackageInformationRecord><biom:RecordCategoryCode>1</biom:RecordCategoryCode>"
      "<biom:Transaction><biom:TransactionContentSummary><biom:ContentRecordQuantity>101"
      "</biom:ContentRecordQuantity>";
  for (size_t i = 1; i <= kRecords; ++i)
    text += "<biom:ContentRecordSummary><biom:ImageReferenceIdentification><nc:IdentificationID>" +
            std::to_string(i) +
            "</nc:IdentificationID></biom:ImageReferenceIdentification><biom:RecordCategoryCode>4"
            "</biom:RecordCategoryCode></biom:ContentRecordSummary>";
  text += "<biom:ContentRecordSummary><biom:ImageReferenceIdentification><nc:IdentificationID>" +
          std::to_string(kType2Idc) +
          "</nc:IdentificationID></biom:ImageReferenceIdentification><biom:RecordCategoryCode>2"
          "</biom:RecordCategoryCode></biom:ContentRecordSummary>"
          "</biom:TransactionContentSummary></biom:Transaction></itl:PackageInformationRecord>";
  // The Type-2 record starts with only its category code and number, so the first edit finds no
  // name to replace.
  text += "<itl:PackageDescriptiveTextRecord><biom:RecordCategoryCode>2</biom:RecordCategoryCode>"
          "<biom:ImageReferenceIdentification><nc:IdentificationID>" +
          std::to_string(kType2Idc) + "</nc:IdentificationID></biom:ImageReferenceIdentification>"
          "</itl:PackageDescriptiveTextRecord>";
  for (size_t i = 1; i <= kRecords; ++i)
    text += "<itl:PackageHighResolutionGrayscaleImageRecord><biom:RecordCategoryCode>4</biom:RecordCategoryCode>"
            "<biom:ImageReferenceIdentification><nc:IdentificationID>" + std::to_string(i) +
            "</nc:IdentificationID></biom:ImageReferenceIdentification><biom:FingerprintImage>"
            "<nc:BinaryBase64Object>" + base64 +
            "</nc:BinaryBase64Object><biom:ImageHorizontalLineLengthPixelQuantity>512"
            "</biom:ImageHorizontalLineLengthPixelQuantity></biom:FingerprintImage>"
            "</itl:PackageHighResolutionGrayscaleImageRecord>";
  return text + "</itl:NISTBiometricInformationExchangePackage>";
}

// A store holding the transaction, read once as an open does.
struct OpenTransaction {
  OpenTransaction() : scope(store) {
    UseScratchHome();
    nist::InitLibraryState();
    store.show_error_messages = false;
    const std::string text = Transaction();
    nist::SetTransactionBytes(std::vector<uint8_t>(1, 0));
    nist::ReadAsXmlTransaction(
        nist::LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    // Keeps each Type-4 record's image pointer as it stands after the first read, the baseline for
    // ImagesDecoded().
    for (const auto& record : store.List(4)) images.push_back(record->image_data);
  }
  // Counts the records whose image pointer differs from the one kept at the same position.
  // Addresses are compared, not pixels, and the list must still hold those records in the same
  // order.
  int ImagesDecoded() const {
    int changed = 0;
    for (size_t i = 0; i < images.size(); ++i) changed += store.List(4)[i]->image_data != images[i];
    return changed;
  }
  // Declared before scope, which is constructed from it: members are built in this order and
  // destroyed in reverse, so the store outlives its scope.
  nist::TransactionStore store;
  nist::StoreScope scope;
  std::vector<const uint8_t*> images;
};

// The baseline: building the transaction and counting changed pointers happen outside the loop, so
// only the re-read is timed.
void BM_RefillReread(benchmark::State& state) {
  OpenTransaction open;
  for (auto _ : state) nist::ParseXmlTransaction();
  state.counters["images_decoded"] = open.ImagesDecoded();
}
BENCHMARK(BM_RefillReread)->Unit(benchmark::kMillisecond);

void BM_SetType2Field(benchmark::State& state) {
  OpenTransaction open;
  // Two values take turns (SMITH, JONES, SMITH), so no edit sets the value already there.
  const std::string values[] = {"SMITH", "JONES"};
  size_t n = 0;
  for (auto _ : state) {
    // A successful set answers the record's own number, here 1000. After SkipWithError the loop
    // must be left explicitly.
    if (nist::XmlSetRecordField(2, kType2Idc, 30, "NAM_NM4", values[n++ % 2]) != kType2Idc) {
      state.SkipWithError("the set failed");
      break;
    }
  }
  state.counters["images_decoded"] = open.ImagesDecoded();
}
BENCHMARK(BM_SetType2Field)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
