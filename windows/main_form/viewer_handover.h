// What the main window tells the single-image viewer about a record image it
// hands over: the compression's name and the one-line description.
#pragma once

#include <QString>

namespace windows {

// The compression name of a record's compression text, by record type;
// "Unknown" for a text a type's table does not hold, empty for a type
// without a table.
QString HandOverCompressionName(int record_type, const QString& code);

struct HandOverImage {
  int record_type = 0;
  QString compression;  // as stored: a digit for Types 3 to 8, a label for tagged types
  int ppi = -1;         // -1 when the record carries none
  QString horizontal_resolution;
  QString vertical_resolution;
  QString comment;
  int width = 0;
  int height = 0;
  QString depth;  // bit depth name of the handed-over picture
};

// The viewer's status line for a handed-over image.
QString HandOverStatusLine(const HandOverImage& image);

}  // namespace windows
