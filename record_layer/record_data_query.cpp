// Whole records as text and their binary data, by record type and IDC.
#include "record_layer/numbers.h"
#include "record_layer/query_messages.h"
#include "record_layer/record_query.h"
#include "record_layer/transaction_api.h"

namespace nist {

namespace {

// The record of the IDC; nullptr, reported, when there is none.
const NistRecord* RecordOfIdc(int32_t record_type, int32_t idc) {
  const NistRecord* record = FindRecordByIdc(record_type, idc);
  if (!record) ReportError(IdcMissingMessage(record_type, idc));
  return record;
}

// The image record a Type-9 record links to, the search selection kept.
const NistRecord* LinkedImageKeepingSelection(const NistRecord& minutiae_record, int32_t idc) {
  // Both callers have just found the Type-9 record through FindRecordByIdc, so the index saved
  // here is that record's and not the image's.
  const int32_t selected = SearchState().selected_record_index;
  const NistRecord* linked = LinkedImageRecord(minutiae_record, idc);
  SearchState().selected_record_index = selected;
  return linked;
}

}  // namespace

bool RecordQueryHead(int32_t record_type) {
  // Checked first, so that with no transaction loaded the query stops before it asks for the type.
  if (!RequireTransaction()) return false;
  if (IsRecordTypePresent(record_type) == 0) {
    ReportError(TypeMissingMessage(record_type));
    return false;
  }
  return true;
}

std::string FieldTableText(const FieldTable& table) { return table.RowsText(); }

const NistRecord* LinkedImageRecord(const NistRecord& minutiae_record, int32_t idc) {
  const TransactionStore& s = Store();
  // The match uses the record's own IDC text; the idc argument only fills the message. The
  // fallbacks differ, so an unreadable IDC here (0) does not match an unreadable one on an image
  // (1).
  const int64_t wanted = IntegerOr(minutiae_record.IDC, 0);
  for (int type : {4, 13, 14}) {
    if (!s.Present(type)) continue;
    for (const auto& r : s.List(type))
      if (IntegerOr(r->IDC, 1) == wanted) return r.get();
  }
  ReportError("Error: Type-9 record with supplied IDC (Image Designation Character) = " + std::to_string(idc) +
              " number was not found in NIST file.\nUnable to Read Type-9 Record");
  return nullptr;
}

const char* GetRecordText(int32_t record_type, int32_t idc) {
  if (!RecordQueryHead(record_type)) return nullptr;
  RecordTextCache& cache = Store().record_text_cache;
  // Emptied before the lookup, so a record that is not found leaves a text of length 0 for
  // GetRecordTextLength to measure.
  cache.text.clear();
  cache.record_type = record_type;
  cache.idc = idc;
  if (record_type == 1) {
    cache.text = FieldTableText(Store().type1_grid);
    return cache.text.c_str();
  }
  const NistRecord* record = RecordOfIdc(record_type, idc);
  if (!record) return nullptr;
  // The link is only a condition here: the text still comes from the Type-9 record's own table.
  if (record_type == 9 && !LinkedImageKeepingSelection(*record, idc)) return nullptr;
  cache.text = FieldTableText(record->field_table);
  return cache.text.c_str();
}

int32_t GetRecordTextLength(int32_t record_type, int32_t idc) {
  // Needed although GetRecordText checks the same: that function returns before emptying the cache
  // when the check fails, and the size read below would be that of an earlier text.
  if (!RecordQueryHead(record_type)) return 0;
  GetRecordText(record_type, idc);
  return static_cast<int32_t>(Store().record_text_cache.text.size());
}

const uint8_t* GetRecordBinaryData(int32_t record_type, int32_t idc) {
  if (!RecordQueryHead(record_type)) return nullptr;
  BinaryDataCache& cache = Store().binary_data_cache;
  // A hit answers without a search, so the search state stays as it was. The cached pointer views
  // the record's bytes and holds only while they stay in place.
  if (cache.record_type == record_type && cache.idc == idc) return cache.data;
  // The key is kept before the lookup: a repeated failing query stays quiet.
  cache = BinaryDataCache{nullptr, 0, record_type, idc};
  // Not an error: nothing is reported, and the cache keeps a null pointer and a count of 0 under
  // this key.
  if (record_type == 1 || record_type == 2) return nullptr;
  const NistRecord* record = RecordOfIdc(record_type, idc);
  if (record && record_type == 9) record = LinkedImageKeepingSelection(*record, idc);
  if (!record) return nullptr;
  cache.data = record->image_data;
  cache.count = record->image_length;
  return cache.data;
}

int32_t GetRecordBinaryDataLength(int32_t record_type, int32_t idc) {
  if (!RecordQueryHead(record_type)) return 0;
  BinaryDataCache& cache = Store().binary_data_cache;
  // Unlike the text length, this reuses a matching entry; after a failed lookup the count is still
  // the 0 set by the reset.
  if (cache.record_type != record_type || cache.idc != idc) GetRecordBinaryData(record_type, idc);
  return static_cast<int32_t>(cache.count);
}

}  // namespace nist
