// The writers of the tagged image records: a new record is a fixed skeleton
// of header fields (HLL, VLL, compression label, and what the image's headers
// state, where the type has them) with the data in field 999, appended with
// its CNT entry in one step; a record replaced keeps its place and the
// fields that describe subject and capture, drops those measured from the old
// data, and takes what the new image gives, as a new record does.
#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "record_layer/catalogues/measured_fields.h"
#include "record_layer/numbers.h"
#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/traditional/content_field.h"
#include "record_layer/traditional/edit_messages.h"
#include "record_layer/traditional/edit_protocol.h"
#include "record_layer/traditional/tagged_edit_shared.h"
#include "record_layer/traditional/tagged_editor.h"

namespace nist {

using namespace tagged_edit;

namespace {

enum class WriterKind {
  kCreateOnly,  // only empty records (IDC -1, no data)
  kShapeA,      // without data: fields 3 to 12, HLL, VLL and label included
  kShapeB,      // without data: fields 3 to 5, empty
};

struct WriterRow {
  int record_type;
  WriterKind kind;
  int empty_field;  // the field an empty record holds: EFR (994), or the first after IDC
};

// clang-format off
constexpr WriterRow kWriters[] = {
  {9,  WriterKind::kCreateOnly, 3},
  {10, WriterKind::kShapeA,     994},
  {11, WriterKind::kShapeB,     994},
  {12, WriterKind::kShapeB,     994},
  {13, WriterKind::kShapeA,     994},
  {14, WriterKind::kShapeB,     994},
  {15, WriterKind::kShapeB,     994},
  {16, WriterKind::kShapeA,     994},
  {17, WriterKind::kShapeB,     994},
  {18, WriterKind::kCreateOnly, 3},
  {19, WriterKind::kShapeB,     994},
  {20, WriterKind::kShapeB,     994},
  {21, WriterKind::kShapeB,     994},
  {22, WriterKind::kShapeB,     994},
  {98, WriterKind::kCreateOnly, 3},
  {99, WriterKind::kShapeB,     3},
};
// clang-format on

const WriterRow* WriterOf(int record_type) {
  for (const WriterRow& row : kWriters)
    if (row.record_type == record_type) return &row;
  return nullptr;
}

EditResult Refuse(const std::string& message, EditStatus status = EditStatus::kRefused) {
  ReportError(message);
  return EditResult::Failed(status);
}

// Puts what the image states into a record's fields, each in place of the
// field's value; a file type replaces only the field's first item.
void PutStatedFields(std::map<int, std::string_view>& fields, std::vector<StatedField>& stated) {
  for (StatedField& field : stated) {
    if (const auto held = fields.find(field.field); !field.first_item.empty() && held != fields.end()) {
      const char separators[] = {static_cast<char>(US), static_cast<char>(RS), 0};
      if (const size_t end = held->second.find_first_of(separators); end != std::string_view::npos)
        field.value += held->second.substr(end);
    }
    fields[field.field] = field.value;
  }
}

std::vector<TaggedField> FieldList(const std::map<int, std::string_view>& fields, bool with_data, std::string_view data) {
  std::vector<TaggedField> list;
  list.reserve(fields.size() + 1);
  for (const auto& [number, value] : fields) list.push_back({number, value});
  if (with_data) list.push_back({999, data});
  return list;
}

// The record's bytes: fields 3 to 12 (those the user fills left empty) and
// the data in field 999, or without data the shorter skeleton of its shape
// ending in an empty field; what the image states in its fields. Line
// lengths and label come with the stated fields, so they land only where the
// type's catalogue has HLL, VLL and CGA.
TaggedRecordPieces SkeletonRecord(const WriterRow& writer, int idc, std::string_view data, bool with_data,
                                  std::vector<StatedField>& stated) {
  std::map<int, std::string_view> fields;
  if (with_data || writer.kind == WriterKind::kShapeA) {
    fields = {{3, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {10, ""}, {11, ""}, {12, ""}};
  } else {
    fields = {{3, ""}, {4, ""}, {5, ""}};
  }
  PutStatedFields(fields, stated);
  return BuildTaggedRecordPieces(writer.record_type, idc, FieldList(fields, with_data, data));
}

// The record with its own fields (values as written, its IDC field
// included) but those measured from the old data, and those the new image
// gives in their place or added in number order; field 999 holds the new
// data or goes, and new data take the place of an external file reference.
// dropped: the measured fields the record held; reference_dropped: whether
// it named an external file.
std::string ReplacedRecord(const NistRecord& record, const StatedImageValues& image, bool with_data,
                           std::string_view data, std::vector<MeasuredField>& dropped, bool& reference_dropped) {
  const uint8_t* bytes = Store().Bytes();
  std::map<int, std::string_view> fields;
  for (const NistRecord::FieldPosition& p : record.positions) {
    if (p.field < 2 || p.field >= 999) continue;
    fields[p.field] = std::string_view(reinterpret_cast<const char*>(bytes + p.start), static_cast<size_t>(p.end - 1 - p.start));
  }
  for (const MeasuredField& measured : MeasuredFieldsOf(record.record_type))
    if (fields.erase(measured.field) > 0) dropped.push_back(measured);
  if (const int reference = ExternalFileReferenceFieldOf(record.record_type); reference && with_data)
    if (const auto held = fields.find(reference); held != fields.end()) {
      reference_dropped = !held->second.empty();
      fields.erase(held);
    }
  std::vector<StatedField> stated = StatedFieldsOf(record.record_type, image);
  PutStatedFields(fields, stated);
  // A record found without an IDC field of its own gets the one it was found by.
  const std::string idc = fields.contains(2) ? std::string(fields[2]) : IdcText(static_cast<int>(IntegerOr(record.IDC, 1)));
  fields.erase(2);
  return BuildTaggedRecord(record.record_type, idc, FieldList(fields, with_data, data));
}

// What the writer's record takes from its image: line lengths and label
// where its skeleton has room for them, and with data what the headers state.
StatedImageValues ImageValues(const WriterRow& writer, bool with_data, int hll, int vll, std::string_view label,
                              const ImageHeaderValues& stated, const FieldTable* held) {
  return {.line_lengths = with_data || writer.kind == WriterKind::kShapeA, .hll = hll, .vll = vll, .label = label,
          .header = with_data ? stated : ImageHeaderValues{}, .data = with_data, .held = held};
}

}  // namespace

EditResult PutTaggedBinaryData(int record_type, int32_t idc, const uint8_t* data, int64_t count,
                               std::string_view label, int32_t hll, int32_t vll, const ImageHeaderValues& stated) {
  const WriterRow* writer = WriterOf(record_type);
  if (!writer) return EditResult::Failed(EditStatus::kNotFound);
  if (!BeginTraditionalEdit()) return EditResult::Failed(EditStatus::kNotLoaded);
  if (count < 0) return Refuse(NegativeCount(record_type, count));
  // A count without bytes has nothing to write.
  if (!data) count = 0;
  if (idc == -1 && !data) return InsertTaggedRecordField(record_type, -1, writer->empty_field, "", "");
  // Saying "done" for data that was not placed would lose it unseen.
  if (writer->kind == WriterKind::kCreateOnly) return Refuse(CannotHoldData(record_type));
  if (!CheckFieldValue(record_type, 11, label)) return EditResult::Failed(EditStatus::kRefused);
  if (count > kMaxRecordLength) return Refuse(edit_messages::RecordTooLong(record_type), EditStatus::kTooLarge);

  const std::string_view bytes(reinterpret_cast<const char*>(data), static_cast<size_t>(count));
  if (NamesExistingRecord(record_type, idc)) {
    // The record keeps its place, its CNT entry and its other fields.
    const NistRecord* record = FindRecordByIdc(record_type, idc);
    if (!record) return Refuse(NotFoundIdc(record_type, idc), EditStatus::kNotFound);
    // Bytes past a LEN that overstates the record belong to the next one.
    if (std::string refusal = FramingRefusal(record_type, *record); !refusal.empty()) return Refuse(refusal);
    if (!RecordEndIsConfirmed(*record)) return Refuse(LenMismatch(record_type, record->IDC, record->LEN));
    std::vector<MeasuredField> dropped;
    bool reference_dropped = false;
    const std::string next =
        ReplacedRecord(*record, ImageValues(*writer, data != nullptr, hll, vll, label, stated, &record->field_table),
                       data != nullptr, bytes, dropped, reference_dropped);
    if (static_cast<int64_t>(next.size()) > kMaxRecordLength)
      return Refuse(edit_messages::RecordTooLong(record_type), EditStatus::kTooLarge);
    const EditStatus status = ReplaceRecordBytes(*record, next);
    if (status != EditStatus::kDone) return EditResult::Failed(status);
    if (std::string left_out = ReplacedImageMessage(record_type, idc, dropped, reference_dropped); !left_out.empty())
      ReportError(left_out);
    return EditResult::Done(idc);
  }
  const EditResult new_idc = NextRecordIdc(record_type, idc);
  if (!new_idc.ok()) return new_idc;
  // The data go into the new transaction from where they lie: no record copy between.
  std::vector<StatedField> image =
      StatedFieldsOf(record_type, ImageValues(*writer, data != nullptr, hll, vll, label, stated, nullptr));
  const TaggedRecordPieces next =
      SkeletonRecord(*writer, new_idc.value, bytes, data != nullptr, image);
  const std::string_view pieces[] = {next.head, next.last_value, next.Tail()};
  const EditStatus status = CommitNewRecord(record_type, new_idc.value, pieces);
  return status == EditStatus::kDone ? EditResult::Done(new_idc.value) : EditResult::Failed(status);
}

// clang-format off
int PutType9BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(9, i, d, n, TextOf(c), h, v)); }
int PutType10BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(10, i, d, n, TextOf(c), h, v)); }
int PutType11BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(11, i, d, n, TextOf(c), h, v)); }
int PutType12BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(12, i, d, n, TextOf(c), h, v)); }
int PutType13BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(13, i, d, n, TextOf(c), h, v)); }
int PutType14BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(14, i, d, n, TextOf(c), h, v)); }
int PutType15BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(15, i, d, n, TextOf(c), h, v)); }
int PutType16BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(16, i, d, n, TextOf(c), h, v)); }
int PutType17BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(17, i, d, n, TextOf(c), h, v)); }
int PutType18BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(18, i, d, n, TextOf(c), h, v)); }
int PutType19BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(19, i, d, n, TextOf(c), h, v)); }
int PutType20BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(20, i, d, n, TextOf(c), h, v)); }
int PutType21BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(21, i, d, n, TextOf(c), h, v)); }
int PutType22BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(22, i, d, n, TextOf(c), h, v)); }
int PutType98BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(98, i, d, n, TextOf(c), h, v)); }
int PutType99BinaryData(int32_t i, const uint8_t* d, int64_t n, const char* c, int32_t h, int32_t v) { return IntResult(PutTaggedBinaryData(99, i, d, n, TextOf(c), h, v)); }
// clang-format on

}  // namespace nist
