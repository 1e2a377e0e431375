// The viewer's opening and saving of one image file, without the window: what
// it reads or writes and the message it would show. The batch converter runs
// these on several threads at once, each thread with a codec state of its own.
#pragma once

#include <QImage>
#include <QString>
#include <optional>

#include "windows/common/ui_services.h"

namespace viewer {

// A message box the window shows for a file that failed.
struct FileMessage {
  QString caption;
  QString text;
  windows::DialogKind kind = windows::DialogKind::Information;
};

// The raw Type-8 values: compression (0 raw, 1 facsimile), width, height.
struct Type8Values {
  int compression = 0;
  int width = 0;
  int height = 0;
};

struct OpenedImage {
  QImage image;                        // null when the open failed
  std::optional<FileMessage> failure;  // set when the open failed
  std::optional<Type8Values> type8;    // a ".bin" file's side-file values (zero when unreadable)
};

struct SavedImage {
  bool ok = false;  // the file is complete under its name
  std::optional<FileMessage> failure;
  std::optional<Type8Values> type8;  // written as raw Type-8 data
};

// Save codes, equal to the Save filter's index.
inline constexpr int kSaveType8Raw = 13;
inline constexpr int kSaveType8Fax = 14;

// The name's part from its last "." on, as written; empty without one.
QString ExtensionOf(const QString& path);
QString ReplaceExtension(const QString& path, const QString& extension);
// Extensions the platform's picture classes read and write.
bool IsPlatformExtension(const QString& extension);

OpenedImage OpenImageFile(const QString& path);

// "Error: unable to save file: ..." for `path`.
FileMessage SaveFailureMessage(const QString& path);

// `source_file` names the image's file in the message for an empty image;
// `invert_type8` inverts the pixels of raw Type-8 output.
SavedImage SaveImageFile(const QImage& image, const QString& path, int save_code, bool invert_type8,
                         const QString& source_file);

}  // namespace viewer
