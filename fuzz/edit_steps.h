// Body of the editor targets: a transaction from the input, then a run of
// edits the input chooses (set a field, put binary data, delete a record),
// each through the dispatch the windows use, whatever the encoding. After
// every edit: a refused edit leaves the transaction as it was; an accepted
// one leaves one that a fresh store reads, and whose content list still
// agrees with its records when it did before.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/record_deletion.h"
#include "record_layer/record_types.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"

namespace fuzz {

enum class EditKind { kSetField, kPutBinaryData, kDelete };

struct EditStep {
  EditKind kind = EditKind::kSetField;
  int type = 0;
  int idc = 0;
  bool accepted = false;
  // A set field's name and value, and the setter's answer when accepted.
  int field = 0;
  std::string mnemonic;
  std::string value;
  int result = 0;
};

// One store for the whole run, as the application keeps one across opens
// (made ready by the first call), and a second one, answered, in which the
// checks read a transaction again.
inline nist::TransactionStore& editor_stores() {
  static nist::TransactionStore& fresh = [] () -> nist::TransactionStore& {
    private_home();
    nist::InitLibraryState();
    nist::SetShowErrorMessages(0);
    static nist::TransactionStore store;
    nist::StoreScope scope(store);
    nist::InitLibraryState();
    nist::SetShowErrorMessages(0);
    return store;
  }();
  return fresh;
}

// What an input may hold for a transaction's edits.
inline constexpr int kMostEdits = 12;

// A record type: mostly one of the table's, sometimes any number.
inline int pick_type(Params& p) {
  const uint8_t b = p.byte();
  if (b < 0xF0) return nist::kRecordTypeTable[b % nist::kRecordTypeTable.size()].number;
  return int(int8_t(p.byte())) * 3;  // negative, 0, or beyond the table
}

// An IDC: mostly one the type's records hold, else -1 (a new record) or any.
inline int pick_idc(Params& p, int type) {
  const uint8_t b = p.byte();
  const int count = type >= 1 && type <= 99 ? nist::GetRecordCount(type) : 0;
  if (b < 0xC0 && count > 0) return nist::GetRecordIDC(type, b % count + 1);  // records count from 1
  if (b < 0xE0) return -1;
  return int(p.byte()) - (b & 1 ? 0 : 1000);
}

inline std::string_view text_of(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// One edit from the input. The compression labels are the known ones and,
// now and then, any short text.
inline EditStep run_edit(Params& p) {
  static constexpr std::array<std::string_view, 10> kLabels = {"NONE", "WSQ20", "WSQ", "JPEGB", "JPEGL",
                                                               "JP2",  "JP2L",  "PNG", "0",   "1"};
  EditStep step;
  step.kind = EditKind(p.byte() % 3);
  step.type = pick_type(p);
  step.idc = pick_idc(p, step.type);
  switch (step.kind) {
    case EditKind::kSetField: {
      step.field = int(int16_t(p.u16()));
      step.mnemonic = text_of(p.take(p.byte() % 12));
      step.value = text_of(p.take(p.u16() % 512));
      const nist::EditResult set = nist::SetRecordField(step.type, step.idc, step.field, step.mnemonic, step.value);
      step.accepted = set.ok();
      step.result = set.value;
      break;
    }
    case EditKind::kPutBinaryData: {
      const uint8_t which = p.byte();
      const std::string label(which < 0xF0 ? kLabels[which % kLabels.size()] : text_of(p.take(which & 7)));
      const int code = int(int8_t(p.byte()));
      const int hll = p.u16(), vll = p.u16();
      const auto data = p.take(p.u16() % 2048);
      step.accepted =
          nist::PutBinaryData(step.type, step.idc, data.data(), int64_t(data.size()), label, code, hll, vll).ok();
      break;
    }
    case EditKind::kDelete:
      step.accepted = nist::DeleteRecord(step.type, step.idc) == nist::kRecordDeleted;
      break;
  }
  return step;
}

// Names the edit in a failed check and stops the run there.
[[noreturn]] inline void edit_broke(const EditStep& step, const std::string& what) {
  static constexpr const char* kKinds[] = {"set field", "put binary data", "delete"};
  std::fprintf(stderr, "%s of Type-%d IDC %d (%s): %s\n", kKinds[int(step.kind)], step.type, step.idc,
               step.accepted ? "accepted" : "refused", what.c_str());
  std::abort();
}

// What an editor target knows of its encoding.
template <typename Snapshot>
struct EditorChecks {
  Snapshot (*snapshot)();                   // the open transaction as it stands
  std::string (*disagreement)(const Snapshot&);  // how the content list and the records disagree; "" they agree
  bool (*reads)(const Snapshot&);           // read into the current store
  // How an accepted set does not read back from the open transaction; ""
  // when it does. nullptr: not checked.
  std::string (*unread)(const EditStep&) = nullptr;
};

// The input's edits on the open transaction, each checked.
template <typename Snapshot>
void run_edits(Params& params, const EditorChecks<Snapshot>& checks) {
  for (int n = 0; n < kMostEdits && !params.done(); ++n) {
    const Snapshot before = checks.snapshot();
    const bool agreed = checks.disagreement(before).empty();
    const EditStep step = run_edit(params);
    const Snapshot after = checks.snapshot();
    if (!step.accepted) {
      if (after != before) edit_broke(step, "the transaction changed");
      continue;
    }
    if (agreed)
      if (const std::string why = checks.disagreement(after); !why.empty()) edit_broke(step, why);
    if (checks.unread && step.kind == EditKind::kSetField)
      if (const std::string why = checks.unread(step); !why.empty()) edit_broke(step, why);
    nist::StoreScope scope(editor_stores());
    if (!checks.reads(after)) edit_broke(step, "the transaction does not read again");
  }
}

// An editor target's input: the transaction (its length in two bytes
// first), which `open` opens or refuses (-1), then the edits. The stores
// are made ready on the first input.
template <typename Snapshot>
int run_editor_input(const uint8_t* data, size_t size, bool (*open)(std::span<const uint8_t>),
                     const EditorChecks<Snapshot>& checks) {
  editor_stores();
  Params params(data, size);
  if (!open(params.take(params.u16()))) return -1;
  run_edits(params, checks);
  return 0;
}

}  // namespace fuzz
