// Decoders of every record type's images into the records' bitmaps, by the
// compression code or label each type accepts.
#include "display/record_decoding.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "display/decode_pool.h"
#include "display/image_readers.h"
#include "display/minutiae_overlay.h"
#include "image_codecs/binary_image.h"
#include "image_codecs/byte_reader.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/codec_state.h"
#include "image_codecs/jpeg2000.h"
#include "platform/failure_text.h"
#include "record_layer/numbers.h"
#include "record_layer/record_slots.h"
#include "record_layer/record_types.h"
#include "record_layer/report_error.h"
#include "record_layer/store_edits.h"

namespace display {

using nist::NistRecord;
using nist::RecordImage;
namespace slot = nist::slot;

namespace {

constexpr std::array<std::string_view, 7> kDigits = {"0", "1", "2", "3", "4", "5", "6"};
constexpr std::array<std::string_view, 7> kLabels = {"NONE", "WSQ20", "JPEGB", "JPEGL", "JP2", "JP2L", "PNG"};

// Which images a decoded type shows, and what a decode sets in the record.
nist::CompressionField CompressionOf(int t) {
  const auto info = nist::RecordTypeOf(t);
  return info ? info->compression : nist::CompressionField::kNone;
}
// Types 3 and 4 write a digit; Type-7 takes a digit as well as a label.
bool TakesDigits(int t) {
  const auto info = nist::RecordTypeOf(t);
  return info && (info->compression == nist::CompressionField::kDigit ||
                  (info->layout == nist::RecordLayout::kFixedBinary && info->compression == nist::CompressionField::kLabel));
}
bool IsBinaryType(int t) { return CompressionOf(t) == nist::CompressionField::kBinaryCode; }
bool TakesPlainWsq(int t) {
  const auto info = nist::RecordTypeOf(t);
  return info && info->accepts_plain_wsq;
}
bool KeepsDecodeFields(int t) { return t != 10; }  // Type-10 records have no ppi, bits or comment

int Number(std::string_view text) { return static_cast<int>(nist::IntegerOr(text, 0)); }

// Empty when the size is not one the decode limits allow.
bool SizeAllowed(int width, int height) {
  return width > 0 && height > 0 && codec::default_decode_limits().allows(width, height);
}

}  // namespace

int MatchCompressionCode(int record_type, std::string_view text) {
  const bool digits = TakesDigits(record_type);
  const bool labels = CompressionOf(record_type) == nist::CompressionField::kLabel;
  for (int code = 0; code < 7; ++code) {
    if (digits && text == kDigits[code]) return code;
    if (labels && text == kLabels[code]) return code;
  }
  if (TakesPlainWsq(record_type) && text == "WSQ") return 1;
  return -1;
}

void FillBitmapFromGrey(RecordImage& out, std::span<const uint8_t> grey, int width, int height, int64_t row_length) {
  out.clear();
  if (!SizeAllowed(width, height) || row_length < width) return;
  out.format = RecordImage::Format::Grey8;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  // Only the bytes the data holds are copied; missing pixels stay black.
  for (int y = 0; y < height; ++y) {
    const uint64_t start = static_cast<uint64_t>(y) * static_cast<uint64_t>(row_length);
    if (start >= grey.size()) break;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(width, grey.size() - start));
    std::copy_n(grey.data() + start, n, out.pixels.begin() + static_cast<ptrdiff_t>(y) * width);
  }
}

void TakeBitmapFromGrey(RecordImage& out, std::vector<uint8_t>&& grey, int width, int height) {
  if (!SizeAllowed(width, height) || grey.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    FillBitmapFromGrey(out, grey, width, height, width);
    return;
  }
  out.clear();
  out.format = RecordImage::Format::Grey8;
  out.width = width;
  out.height = height;
  out.pixels = std::move(grey);
}

void FillBitmapFromPlanarRgb(RecordImage& out, std::span<const uint8_t> planar, int width, int height) {
  out.clear();
  if (!SizeAllowed(width, height)) return;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (planar.size() < 3 * n) return;
  out.format = RecordImage::Format::Rgb24;
  out.width = width;
  out.height = height;
  out.pixels.resize(3 * n);
  for (size_t i = 0; i < n; ++i) {
    out.pixels[3 * i] = planar[i];
    out.pixels[3 * i + 1] = planar[n + i];
    out.pixels[3 * i + 2] = planar[2 * n + i];
  }
}

void DecodeRecordImage(NistRecord& record, int record_type, int code) {
  const slot::ImageHeaderSlots header = slot::ImageHeaderSlotsOf(record_type);
  const std::span<const uint8_t> data = record.Data();
  const bool sets_fields = KeepsDecodeFields(record_type);
  switch (code) {
    case 0: {
      const int width = Number(std::as_const(record).Slot(header.hll));
      const int height = Number(std::as_const(record).Slot(header.vll));
      FillBitmapFromGrey(record.bitmap, data, width, height, width);
      if (sets_fields) {
        // An uncompressed image says nothing of its resolution.
        record.image_ppi = -1;
        record.image_bits = 8;
        record.image_comment.clear();
      }
      return;
    }
    case 1: {
      std::vector<uint8_t> grey;
      int width = 0, height = 0, ppi = -1;
      std::optional<std::string> comment;
      if (codec::wsq_decode_buffer(data, grey, width, height, ppi, comment) < 0) {
        width = height = 0;
        ppi = -1;
        comment.reset();
      }
      TakeBitmapFromGrey(record.bitmap, std::move(grey), width, height);
      if (sets_fields) {
        record.image_ppi = ppi;
        record.image_bits = 8;
        record.image_comment = comment.value_or(std::string());  // never an earlier image's comment
      }
      return;
    }
    case 2:
    case 3:
    case 6: {
      // Data the reader rejects leaves the earlier picture in place.
      RecordImage decoded;
      if (code == 6 ? DecodePngImage(data, decoded) : DecodeJpegImage(data, decoded)) record.bitmap = std::move(decoded);
      return;
    }
    case 4:
    case 5: {
      std::vector<uint8_t> planar;
      int width = 0, height = 0;
      if (codec::jp2_decode_buffer(data, planar, width, height, "jp2") != 0) width = height = 0;
      FillBitmapFromPlanarRgb(record.bitmap, planar, width, height);
      return;
    }
    default:
      if (TakesDigits(record_type))
        nist::ReportError("Error: Type-" + std::to_string(record_type) +
                          " record grayscale compression algorithm is unknown");
      record.bitmap.clear();
      return;
  }
}

namespace {

void DecodeBinaryRecord(NistRecord& record, int record_type) {
  const slot::ImageHeaderSlots header = slot::ImageHeaderSlotsOf(record_type);
  const std::string type_name = "Type-" + std::to_string(record_type);
  // Read only: a record being decoded ahead may be shown meanwhile.
  const NistRecord& fields = record;
  const std::string_view code = fields.Slot(header.compression);
  int width = Number(fields.Slot(header.hll));
  int height = Number(fields.Slot(header.vll));
  if (code == "2") {
    nist::ReportError("Error: " + type_name + " record Vectorized image data is not supported");
    record.bitmap.clear();
    return;
  }
  if (code != "0" && code != "1") {
    nist::ReportError("Error: " + type_name + " record Unknown image data compression algorithm");
    record.bitmap.clear();
    return;
  }
  const std::span<const uint8_t> data = record.Data();
  const int64_t padded_width = width > 0 ? (int64_t{width} + 7) / 8 * 8 : 0;
  const int64_t expected = height > 0 ? padded_width * height / 8 : 0;
  const bool larger = static_cast<int64_t>(data.size()) > expected;
  const uint8_t* grey = nullptr;
  int64_t row_length = width;
  if (record_type == 8) {
    if (larger)
      nist::ReportError("Error in record with IDC = " + record.IDC +
                        "\nType-8 binary data size larger than expected.\n"
                        "Most probably image width or height should be bigger than currently set.");
    if (code == "1") {
      // The converter draws whatever rows a damaged stream reaches, so the
      // decoder is asked first: a stream it refuses shows no picture at all.
      std::vector<uint8_t> rows;
      if (codec::grp4_decode_image(data, width, height, rows) == codec::kGrp4Ok)
        grey = codec::decode_type8_image(data, width, height);
      if (!grey) nist::ReportError("Error: failed to decode Type-8 record ANSI/EIA-538-1988 facsimile compression");
    } else if (static_cast<int64_t>(data.size()) >= expected) {
      grey = codec::unpack_type8_image(data.first(static_cast<size_t>(expected)), width, height);
    } else {
      nist::ReportError("Error in record with IDC = " + record.IDC +
                        "\nType-8 binary data size smaller than expected.\n"
                        "Most probably image width or height should be smaller than currently set.");
      width = height = 0;
    }
  } else {
    if (larger)
      nist::ReportError("Error: " + type_name + " byte array size larger than expected.\n" +
                        "Most probably image width or height should be bigger than currently set.");
    if (code == "0") {
      grey = codec::unpack_type6_image(data, width, height);
      row_length = padded_width;
    } else {
      grey = codec::decode_type8_image(data, width, height);
    }
  }
  if (grey)
    FillBitmapFromGrey(record.bitmap,
                       std::span<const uint8_t>(grey, static_cast<size_t>(row_length) * static_cast<size_t>(height)),
                       width, height, row_length);
  else
    record.bitmap.clear();
  record.image_ppi = -1;
  record.image_bits = 1;
  record.image_comment.clear();
}

void DecodeOneRecord(NistRecord& record, int record_type) {
  // Data cut short by the end of the file (reported on open) shows no picture.
  if (record.missing_bytes > 0) {
    record.bitmap.clear();
    return;
  }
  if (IsBinaryType(record_type)) {
    DecodeBinaryRecord(record, record_type);
    return;
  }
  const int code =
      MatchCompressionCode(record_type, std::as_const(record).Slot(slot::ImageHeaderSlotsOf(record_type).compression));
  if (code < 0 && !TakesDigits(record_type)) {
    record.bitmap.clear();  // tagged types drop an unknown label silently
    return;
  }
  DecodeRecordImage(record, record_type, code);
}

std::string DecodeFailedMessage(int record_type, const NistRecord& record, std::string_view detail) {
  return "Error: unable to decode the image of Type-" + std::to_string(record_type) + " record with IDC = " +
         record.IDC + "\n" + std::string(detail);
}

void DecodeOneRecordGuarded(NistRecord& record, int record_type) {
  try {
    DecodeOneRecord(record, record_type);
  } catch (const std::exception& e) {
    // One damaged record must not stop the others.
    record.bitmap.clear();
    nist::ReportError(DecodeFailedMessage(record_type, record, e.what()));
  }
}

}  // namespace

// One batch of records decoding side by side, each task touching only its own
// record and keeping its messages for the calling thread.
struct DecodeBatch {
  std::vector<NistRecord*> records;
  std::vector<std::vector<nist::HeldReport>> messages;
  // What a task could not even report (memory ran out): the calling thread does.
  std::vector<std::exception_ptr> failures;
  std::function<void(size_t)> task;
  codec::CodecState settings;  // the calling thread's, taken when filled

  void Fill(nist::RecordList& list, size_t first, size_t end, int record_type) {
    settings = codec::CurrentCodecState().SettingsOnly();
    records.clear();
    for (size_t i = first; i < end; ++i) records.push_back(list[i].get());
    messages.assign(records.size(), {});
    failures.assign(records.size(), nullptr);
    task = [this, record_type](size_t k) {
      NistRecord& record = *records[k];
      if (!record.image_data) return;
      try {
        // The store is the calling thread's: the messages wait for it.
        const nist::ReportHold hold(messages[k], nist::ReportHold::StoreUse::kNone);
        // Each task decodes on a state of its own, so no two share a buffer.
        codec::CodecState state = settings.SettingsOnly();
        const codec::CodecStateScope scope(state);
        DecodeOneRecordGuarded(record, record_type);
      } catch (...) {
        record.bitmap.clear();
        failures[k] = std::current_exception();
      }
    };
  }

  // On the calling thread, in record order: record k's messages.
  void Report(size_t k, int record_type) const {
    for (const nist::HeldReport& held : messages[k]) nist::ReportError(held.message);
    if (failures[k])
      nist::ReportError(DecodeFailedMessage(record_type, *records[k], platform::FailureText(failures[k])));
  }
};

namespace {

// Every image type decodes on the pool: each task has a codec state of its own.
bool DecodesInParallel(int) { return DecodePool::Shared().Threads() > 1; }

void DecodeRecordsInOrder(nist::RecordList& list, int record_type, const EventPump& pump) {
  const size_t count = list.size();
  for (size_t i = 0; i < count && i < list.size(); ++i) {
    if (pump) pump();
    NistRecord& record = *list[i];
    if (record.image_data) DecodeOneRecordGuarded(record, record_type);
  }
}

size_t BatchSize(const DecodePool& pool) { return 2 * size_t{pool.Threads()}; }

// Batches of records decode side by side; then, on this thread and in record
// order, the pump runs and each record's messages are reported, as a decode in
// order would have done. The pump never runs while a batch decodes, and the
// list is looked at again between batches. A first batch decoded ahead (from
// the list's start) takes the place of the first one.
void DecodeRecordsInParallel(nist::RecordList& list, int record_type, const EventPump& pump, DecodeBatch* decoded) {
  DecodePool& pool = DecodePool::Shared();
  const size_t count = list.size();
  DecodeBatch own;
  for (size_t first = 0; first < count && first < list.size();) {
    DecodeBatch& batch = first == 0 && decoded ? *decoded : own;
    if (&batch != decoded) {
      batch.Fill(list, first, std::min({count, list.size(), first + BatchSize(pool)}), record_type);
      pool.Run(batch.records.size(), batch.task);
    }
    for (size_t k = 0; k < batch.records.size(); ++k) {
      if (pump) pump();
      batch.Report(k, record_type);
    }
    first += batch.records.size();
  }
}

// The decode started ahead on this thread, if any: a decode of any type here
// settles it first, so the pool never has two runs of one thread.
thread_local DecodeAhead* t_ahead = nullptr;

void SettleAhead() {
  if (t_ahead) t_ahead->Settle();
}

void DecodeTypeImagesWith(int record_type, const EventPump& pump, DecodeBatch* decoded);

bool HasDecoder(int t) {
  const auto info = nist::RecordTypeOf(t);
  return info && info->has_image;
}

}  // namespace

void DecodeTypeImages(int record_type, const EventPump& pump) {
  SettleAhead();
  DecodeTypeImagesWith(record_type, pump, nullptr);
}

namespace {

void DecodeTypeImagesWith(int record_type, const EventPump& pump, DecodeBatch* decoded) {
  nist::TransactionStore& s = nist::Store();
  const int slot = nist::TypeSlot(record_type);
  if (slot < 0) return;
  if (record_type == 9) {
    DecodeType9Images(pump);
    return;
  }
  if (!HasDecoder(record_type)) return;
  auto& list = s.record_lists[slot];
  if (DecodesInParallel(record_type))
    DecodeRecordsInParallel(list, record_type, pump, decoded);
  else
    DecodeRecordsInOrder(list, record_type, pump);
  nist::MarkImagesCreated(record_type);
}

}  // namespace

DecodeAhead::DecodeAhead(int record_type) : record_type_(record_type) {
  SettleAhead();
  const int slot = nist::TypeSlot(record_type);
  if (slot < 0 || record_type == 9 || !HasDecoder(record_type) || !DecodesInParallel(record_type)) return;
  nist::RecordList& list = nist::Store().record_lists[slot];
  DecodePool& pool = DecodePool::Shared();
  batch_ = std::make_unique<DecodeBatch>();
  batch_->Fill(list, 0, std::min(list.size(), BatchSize(pool)), record_type);
  pool.Start(batch_->records.size(), batch_->task);
  t_ahead = this;
}

DecodeAhead::~DecodeAhead() { Settle(); }

void SettleDecodeAhead() { SettleAhead(); }

void DecodeAhead::Settle() {
  if (!batch_) return;
  if (t_ahead == this) t_ahead = nullptr;
  try {
    DecodePool::Shared().Finish();
  } catch (...) {
    // Each decode reports its own faults; nothing of this run is kept.
  }
  batch_.reset();
}

void DecodeAhead::Finish(const EventPump& pump) {
  if (!batch_) {
    DecodeTypeImages(record_type_, pump);
    return;
  }
  if (t_ahead == this) t_ahead = nullptr;
  const std::unique_ptr<DecodeBatch> decoded = std::move(batch_);
  DecodePool::Shared().Finish();
  DecodeTypeImagesWith(record_type_, pump, decoded.get());
}

DecodeInputs DecodeInputsOf(int record_type) {
  DecodeInputs inputs;
  const int slot = nist::TypeSlot(record_type);
  if (slot < 0) return inputs;
  const nist::TransactionStore& s = nist::Store();
  inputs.decoded = s.images_created[static_cast<size_t>(slot)];
  const slot::ImageHeaderSlots header = slot::ImageHeaderSlotsOf(record_type);
  const nist::RecordList& list = s.List(record_type);
  inputs.records.reserve(list.size());
  for (const auto& record : list) {
    const NistRecord& r = *record;
    inputs.records.push_back({&r, std::string(r.Slot(header.compression)), std::string(r.Slot(header.hll)),
                              std::string(r.Slot(header.vll)), r.image_data ? r.image_length : -1});
  }
  return inputs;
}

bool DecodedImagesHold(int record_type, const DecodeInputs& before) {
  if (!HasDecoder(record_type)) return false;
  return before.decoded && DecodeInputsOf(record_type) == before;
}

void EnsureTypeImagesDecoded(int record_type, const EventPump& pump) {
  const int slot = nist::TypeSlot(record_type);
  if (slot >= 0 && nist::Store().images_created[slot] != 1) DecodeTypeImages(record_type, pump);
}

}  // namespace display
