// An image file decoded for the record insertion dialogs' preview, before
// the file becomes a record. WSQ, JPEG, JPEG 2000 and PNG files go by their
// extension; any other file is raw one-bit image rows of the given size,
// uncompressed or group 4.
#pragma once

#include <string>

#include "record_layer/record_image.h"

namespace display {

// How raw data (any other extension) is read: by its length against the
// size of uncompressed rows, or as the dialog's choice.
enum class RawPreviewKind { kBySize, kUncompressed, kGroup4 };

enum class PreviewStatus { kShown, kNotFound, kNotReadable, kBadSize, kNotDecoded };

// Reads the file once (bounded by the transaction size limit) and replaces
// preview with its picture on kShown. Every other status is reported
// through the record layer's error reporter and leaves preview as it was.
PreviewStatus LoadPreviewImageFile(const std::string& file_name, int width, int height, RawPreviewKind kind,
                                   nist::RecordImage& preview);

// True for the extensions decoded by their format (".wsq", ".jpg", ".jpeg",
// ".jp2", ".png", compared in lower case).
bool IsFormattedImageFile(const std::string& file_name);

}  // namespace display
