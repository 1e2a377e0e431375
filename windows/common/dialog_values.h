// What the windows hand to the record dialogs and get back from them: the
// selected field, and the header values of a fingerprint record.
#pragma once

#include <QImage>
#include <QMetaType>
#include <QStringList>
#include <array>
#include <string>

namespace windows {

// The field a record page click selected, as the field dialog takes it.
struct SelectedField {
  int record_type = 1;
  int idc = 0;  // -1 for the Type-1 record
  int field_number = 0;
  bool binary = false;  // a Type-8 record
  std::string text;     // bytes as the record holds them
  // The dialog's field list ("N, Code = ..., Description = ...") and the row to select.
  QStringList field_list;
  int field_list_index = -1;
};

// The header values of a fingerprint record (Types 3 to 6).
struct FingerprintHeader {
  int record_type = 4;
  int imp = 29;
  std::array<int, 6> fgp{0, 255, 255, 255, 255, 255};
  int isr = 0;
  int hll = 0;
  int vll = 0;
  int gca = 0;
};

// The header of record idc of a fingerprint type, as the queries answer;
// a value that is missing or no number reads as 1.
FingerprintHeader ReadFingerprintHeader(int record_type, int idc);

// What the fingerprint dialog takes: the record (idc -1 for a new one), its
// header values, its picture and comment.
struct FingerprintRequest {
  int idc = 0;
  int field_number = 0;
  bool binary = false;  // Types 5 and 6
  FingerprintHeader header;
  QImage preview;
  std::string comment;
};

}  // namespace windows

Q_DECLARE_METATYPE(windows::SelectedField)
Q_DECLARE_METATYPE(windows::FingerprintRequest)
