// A record bitmap as a QImage for the windows.
#pragma once

#include <QImage>

#include "record_layer/record_image.h"

namespace display {

// Shares the pixels where the layout allows (the QImage must not outlive the
// record image); use ToQImageCopy when it must.
QImage ToQImage(const nist::RecordImage& image);
QImage ToQImageCopy(const nist::RecordImage& image);
// A QImage as a record image (grey when every pixel is grey, else RGB).
nist::RecordImage FromQImage(const QImage& image);

}  // namespace display
