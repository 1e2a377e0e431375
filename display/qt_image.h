// A record bitmap as a QImage for the windows.
#pragma once

#include <QImage>

#include "record_layer/record_image.h"

namespace display {

// Shares the pixels where the layout allows (the QImage must not outlive the
// record image); use ToQImageCopy when it must.
QImage ToQImage(const nist::RecordImage& image);
QImage ToQImageCopy(const nist::RecordImage& image);
// A small copy of the image, each pixel the average of a few evenly spread samples
// of the source area it covers (a thumbnail without a full-size
// intermediate); null for an empty image or size.
QImage Thumbnail(const nist::RecordImage& image, int width, int height);
// A QImage as a record image (grey when every pixel is grey, else RGB).
nist::RecordImage FromQImage(const QImage& image);

}  // namespace display
