// What the two record insertion dialogs share: the image file filter, the
// size edits' number and key rules, and fitting a preview into its box.
#pragma once

#include <QKeyEvent>
#include <QLineEdit>
#include <QSize>
#include <QString>
#include <cmath>
#include <cstdint>

#include "display/preview_loader.h"
#include "windows/common/key_filters.h"

namespace windows {

inline const QString kImageFileFilter = QStringLiteral(
    "All files(*.*)|*.*|FBI Wavelet Scalar Quantization (*.wsq)|*.wsq|JPG images (*.jpg)|*.jpg|JPEG images "
    "(*.jpeg)|*.jpeg|JP2 - JPEG-2000 Part-1 (*.jp2)|*.jp2|JPC - JPEG-2000 Code Stream (*.jpc)|*.jpc|Portable network "
    "graphic images (*.png)|*.png");

// The edit's number, 0 when empty or not a number.
inline int EditNumber(const QLineEdit* edit) {
  bool ok = false;
  const int value = edit->text().toInt(&ok);
  return ok ? value : 0;
}

// Bytes of uncompressed one-bit rows that start on byte boundaries.
inline int64_t UncompressedBinaryLength(int width, int height) {
  return (int64_t{width} + 7) / 8 * 8 * height / 8;
}

// The picture's proportions with its long side at box pixels (halves to even).
inline QSize FitToBox(int width, int height, int box) {
  const double r = static_cast<double>(height) / width;
  if (r < 1) return {box, static_cast<int>(std::nearbyint(box * r))};
  return {static_cast<int>(std::nearbyint(box / r)), box};
}

// False, the decoder's message reported, for a file named as a picture
// that does not decode as one: it would become a record without a picture.
inline bool NamedPictureDecodes(const QString& file_name) {
  const std::string name = file_name.toStdString();
  if (!display::IsFormattedImageFile(name)) return true;
  nist::RecordImage picture;
  return display::LoadPreviewImageFile(name, 0, 0, display::RawPreviewKind::kBySize, picture) ==
         display::PreviewStatus::kShown;
}

// Editing keys pass; at most four digits of the main keyboard or keypad.
inline bool SizeEditCharacterPasses(int key, const QString& text) {
  return text.size() <= 3 && key >= Qt::Key_0 && key <= Qt::Key_9;
}
inline bool SizeEditKeyPasses(const QKeyEvent& key, const QString& text) {
  return !TypesACharacter(key) || SizeEditCharacterPasses(key.key(), text);
}
// A size edit whose pasted text is judged as typed digits.
inline void JudgeSizeEditText(QLineEdit* edit) { JudgeTextAsTyped(edit, SizeEditCharacterPasses); }

}  // namespace windows
