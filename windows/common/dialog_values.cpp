/*
 * Collects the header values of one fingerprint record by asking the record layer for them one at
 * a time and turning each answering text into an integer.
 */
#include "windows/common/dialog_values.h"

#include "record_layer/numbers.h"
#include "record_layer/record_query.h"
#include "record_layer/store.h"

namespace windows {

namespace {

int IntegerOfField(int type, int idc, int field, const char* mnemonic) {
  const char* text = nist::GetFieldValue(type, idc, field, mnemonic);
  return text ? static_cast<int>(nist::IntegerOr(text, 1)) : 1;
}

}  // namespace

FingerprintHeader ReadFingerprintHeader(int record_type, int idc) {
  FingerprintHeader h;
  h.record_type = record_type;
  h.imp = IntegerOfField(record_type, idc, 3, "");
  static constexpr const char* kFgp[6] = {"FGP1", "FGP2", "FGP3", "FGP4", "FGP5", "FGP6"};
  // Asked for by mnemonic with field number -1, unlike the values around it. An absent one becomes
  // 1, so the 255 that FingerprintHeader starts with does not survive.
  for (size_t i = 0; i < h.fgp.size(); ++i) h.fgp[i] = IntegerOfField(record_type, idc, -1, kFgp[i]);
  h.isr = IntegerOfField(record_type, idc, 5, "");
  h.hll = IntegerOfField(record_type, idc, 6, "");
  h.vll = IntegerOfField(record_type, idc, 7, "");
  h.gca = IntegerOfField(record_type, idc, 8, "");
  return h;
}

}  // namespace windows
