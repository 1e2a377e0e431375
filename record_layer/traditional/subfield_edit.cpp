// Several subfields of one traditional field as one edit, without a copy of
// the transaction. A row with a field number sets the whole field (the
// Type-1, Type-2 and tagged setters take the number and pass over the
// mnemonic), so such rows are each checked as their setter checks a value
// and only the last is written: one splice, as one field edit. Rows named by
// mnemonic may name different fields of a record: each is checked as its
// setter checks it, and the splices the setters would make are joined into
// one rebuild. Where they cannot be (a field named twice, a new record, the
// fixed-layout setters, which let a mnemonic pick a part of a field), the
// rows are written one after the other, each write's small undo kept, and
// put back the last first when a row is refused.
#include "record_layer/traditional/subfield_edit.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "record_layer/record_types.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/traditional/content_field.h"
#include "record_layer/traditional/edit_protocol.h"

namespace nist {

namespace {

// Whether every row sets the same whole field, whatever its mnemonic.
bool RowsSetOneWholeField(int record_type, int field_number) {
  if (field_number == -1) return false;
  const auto info = RecordTypeOf(record_type);
  return !info || info->layout != RecordLayout::kFixedBinary;
}

// Whether the rows name fields of one record the transaction holds by
// mnemonic, each row a field splice of that record.
bool RowsNameFieldsOfOneRecord(int record_type, int idc, int field_number) {
  if (field_number != -1) return false;
  const auto info = RecordTypeOf(record_type);
  if (!info || info->layout == RecordLayout::kFixedBinary) return false;
  return record_type == 1 || NamesExistingRecord(record_type, idc);
}

using PlannedSplice = PlannedRebuild::Splice;

// A field splice inserts a field the record lacks when it replaces the
// separator of the field before with GS, tag, value and separator (a value
// holds no GS: its setter refuses one); otherwise it replaces the value and
// separator of a field the record holds.
bool InsertsField(const PlannedSplice& splice) {
  return splice.end - splice.start == 1 && splice.bytes.size() > 1 && splice.bytes[0] == static_cast<char>(GS);
}

int64_t Growth(const PlannedSplice& splice) {
  return static_cast<int64_t>(splice.bytes.size()) - (splice.end - splice.start);
}

// The one rebuild that leaves the bytes the planned field splices leave
// when made one after the other, each planned on the transaction as it is:
// LEN and each field splice of one record, each field named once. Fields
// inserted behind the same field follow it in field-number order, as each
// insert goes behind the nearest lower field; that field's separator
// becomes GS and the last of them takes the separator the inserts end
// with. LEN is worked out as each rebuild in turn would write it. False
// when the rebuilds are not of that form.
bool JoinFieldRebuilds(std::span<const PlannedRebuild> planned, std::vector<PlannedSplice>& joined,
                       WrittenRecord& written) {
  const PlannedRebuild& first = planned.front();
  for (const PlannedRebuild& p : planned) {
    if (p.splices.size() != 2 || p.recreate_type != 0 || p.written.field <= 0 ||
        p.written.record_type != first.written.record_type || p.written.start != first.written.start ||
        p.splices[0].start != first.splices[0].start || p.splices[0].end != first.splices[0].end ||
        p.splices[1].start < p.splices[0].end)
      return false;
    for (const PlannedRebuild& q : planned)
      if (&q != &p && q.written.field == p.written.field) return false;
  }

  // LEN's digits as the last rebuild of the turn would write them.
  const int64_t first_len = first.written.end - first.written.start;
  int64_t rest = first_len - DecimalDigits(first_len) - Growth(first.splices[1]);
  int64_t digits = first.splices[0].end - first.splices[0].start;
  int64_t len = first_len;
  for (const PlannedRebuild& p : planned) {
    rest += Growth(p.splices[1]);
    len = LenOfChangedRecord(rest, digits);
    if (len > kMaxRecordLength) return false;  // refused on the way: the turn says where
    digits = DecimalDigits(len);
  }

  std::vector<const PlannedRebuild*> order;
  order.reserve(planned.size());
  for (const PlannedRebuild& p : planned) order.push_back(&p);
  std::sort(order.begin(), order.end(), [](const PlannedRebuild* a, const PlannedRebuild* b) {
    if (a->splices[1].start != b->splices[1].start) return a->splices[1].start < b->splices[1].start;
    return a->written.field < b->written.field;
  });
  joined.clear();
  joined.push_back({first.splices[0].start, first.splices[0].end, std::to_string(len)});
  int64_t inserts_at = -1;  // where the last inserts made so far go
  for (size_t i = 0; i < order.size(); ++i) {
    const PlannedSplice& splice = order[i]->splices[1];
    const bool inserts_behind = i + 1 < order.size() && InsertsField(order[i + 1]->splices[1]) &&
                                order[i + 1]->splices[1].start == splice.end - 1;
    if (!InsertsField(splice)) {
      // The separator goes to the inserts behind, if any.
      if (inserts_behind)
        joined.push_back({splice.start, splice.end - 1, splice.bytes.substr(0, splice.bytes.size() - 1)});
      else
        joined.push_back(splice);
      continue;
    }
    if (inserts_at == splice.start) {
      // One more insert behind the same field: before the separator they end with.
      std::string& bytes = joined.back().bytes;
      bytes.insert(bytes.size() - 1, std::string_view(splice.bytes).substr(0, splice.bytes.size() - 1));
    } else {
      joined.push_back(splice);
      inserts_at = splice.start;
    }
  }
  for (size_t k = 1; k < joined.size(); ++k)
    if (joined[k].start < joined[k - 1].end) return false;
  written = {first.written.record_type, first.written.start, first.written.start + len, 0};
  return true;
}

// What the rows wrote, to be put back when a later one is refused or an
// exception stops them: each write's undo in the order made, and the IDC
// counter a new record raises (a check of one raises it too).
class WrittenRows {
 public:
  WrittenRows() : highest_idc_(Store().highest_idc) {}
  // Room for the undos of as many writes, before the first.
  void Reserve(size_t rows) { undos_.reserve(rows); }

  // Takes the undo of the write just made, if it left one (a refused write
  // has put itself back). Each row writes once: the room is there.
  void Keep() noexcept {
    RebuildUndo& undo = Store().rebuild_undo;
    if (undo.valid && undos_.size() < undos_.capacity()) undos_.push_back(std::move(undo));
    undo = RebuildUndo{};
  }

  // Puts back what was written; the exception that stopped it when it could
  // not complete.
  std::exception_ptr PutBack() noexcept {
    Store().highest_idc = highest_idc_;
    std::exception_ptr failure;
    try {
      RevertRebuilds(undos_);
    } catch (...) {
      failure = std::current_exception();
    }
    undos_.clear();
    return failure;
  }

 private:
  int highest_idc_;
  std::vector<RebuildUndo> undos_;
};

}  // namespace

EditResult TraditionalSetRecordSubfields(int record_type, int idc, int field_number,
                                         std::span<const ChangedSubfield> subfields) {
  TransactionStore& s = Store();
  WrittenRows written;
  EditResult result = EditResult::Done(1);
  std::exception_ptr stopped;
  try {
    written.Reserve(subfields.size());
    std::span<const ChangedSubfield> rows = subfields;
    if (subfields.size() > 1 && RowsSetOneWholeField(record_type, field_number)) {
      // Each row but the last is checked as its setter checks it; the last is written.
      const RebuildChecksOnly checks;
      for (const ChangedSubfield& row : subfields.first(subfields.size() - 1)) {
        result = SetRecordField(record_type, idc, field_number, row.mnemonic, row.text);
        if (!result.ok()) break;
      }
      rows = result.ok() ? subfields.last(1) : std::span<const ChangedSubfield>();
    } else if (subfields.size() > 1 && RowsNameFieldsOfOneRecord(record_type, idc, field_number)) {
      // Every row checked as its setter checks it, then one rebuild for all.
      std::vector<PlannedRebuild> planned;
      {
        const RebuildChecksOnly checks(&planned);
        for (const ChangedSubfield& row : subfields) {
          result = SetRecordField(record_type, idc, field_number, row.mnemonic, row.text);
          if (!result.ok()) break;
        }
      }
      std::vector<PlannedSplice> joined;
      WrittenRecord record;
      if (!result.ok() || planned.empty()) {
        rows = {};
      } else if (JoinFieldRebuilds(planned, joined, record)) {
        rows = {};
        std::vector<ByteSplice> splices;
        splices.reserve(joined.size());
        for (const PlannedSplice& splice : joined) splices.push_back({splice.start, splice.end, splice.bytes});
        const EditStatus status = RebuildTransaction(splices, 0, record);
        written.Keep();
        if (status != EditStatus::kDone) result = EditResult::Failed(status);
      }
    }
    int target = idc;
    for (const ChangedSubfield& row : rows) {
      result = SetRecordField(record_type, target, field_number, row.mnemonic, row.text);
      written.Keep();
      if (!result.ok()) break;
      if (target == -1 && record_type != 1) target = result.value;  // the record the first row made
    }
  } catch (...) {
    stopped = std::current_exception();
    written.Keep();  // a rebuild the exception stopped after its swap
  }
  if (!stopped && result.ok()) return result;

  // The refusal's message is the one the edit leaves, whatever the re-read reports.
  std::string message = std::move(s.last_error);
  if (const std::exception_ptr failure = written.PutBack())
    return ReportStoppedSubfieldEdit(record_type, field_number, failure, false);
  if (stopped) return ReportStoppedSubfieldEdit(record_type, field_number, stopped, true);
  s.last_error = std::move(message);
  return result;
}

}  // namespace nist
